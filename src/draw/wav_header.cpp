/*
 * Walks the chunks at the front of a WAV file and gives the first reason not to load it, or an
 * empty text once the sound data is reached with nothing wrong. soundFileProblem reads the opening
 * bytes and the file's size, then hands both to wavHeaderProblem, which touches no file itself.
 * The sizes the header claims are held against the real size, and the sound's length against the
 * format chunk that must come before it.
 */
#include "draw/wav_header.h"

#include "draw/data_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t riffHeaderBytes = 12;
constexpr std::size_t chunkHeaderBytes = 8;
constexpr std::size_t formatBytes = 16;

// The formats whose bytes per second follow from rate, channels and bits: integer PCM, IEEE
// floats, A-law, mu-law, and the extensible header that names one of them.
constexpr unsigned sampledFormats[] = {0x0001, 0x0003, 0x0006, 0x0007, 0xFFFE};

// Starts from the last byte, which weighs most: 44 AC 00 00 gives 0xAC44, or 44100. Four bytes are
// the most that fit the result.
std::uint32_t littleEndian(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

bool isSampledFormat(unsigned tag) {
    for (unsigned format : sampledFormats) {
        if (format == tag) {
            return true;
        }
    }
    return false;
}

struct Format {
    unsigned tag;
    std::int64_t channels;
    std::int64_t rate;
    std::int64_t bits;
};

std::string formatProblem(const Format& format) {
    if (!isSampledFormat(format.tag)) {
        return "a sound format (" + std::to_string(format.tag) + ") without plain samples";
    }
    if (format.channels < 1 || format.channels > mostSoundChannels) {
        return std::to_string(format.channels) + " channels";
    }
    if (format.rate < lowestSoundRate || format.rate > highestSoundRate) {
        return "a sample rate of " + std::to_string(format.rate) + " Hz";
    }
    // Whole bytes only: 24 bits pass, 12 do not.
    if (format.bits < 8 || format.bits > 64 || format.bits % 8 != 0) {
        return std::to_string(format.bits) + " bits a sample";
    }
    return "";
}

} // namespace

std::string wavHeaderProblem(const unsigned char* bytes, std::size_t count, std::int64_t fileSize) {
    if (count < riffHeaderBytes || std::memcmp(bytes, "RIFF", 4) != 0 ||
        std::memcmp(bytes + 8, "WAVE", 4) != 0) {
        return "not a RIFF/WAVE file";
    }
    // The RIFF size leaves out its own first eight bytes, so a 44-byte file states 36. In 64 bits
    // the sum cannot wrap for a size near 4 GiB.
    const std::int64_t riffEnd = std::int64_t{littleEndian(bytes + 4, 4)} + 8;
    if (riffEnd > fileSize) {
        return "a RIFF size of " + std::to_string(riffEnd - 8) + " bytes in a file of " +
               std::to_string(fileSize);
    }
    bool formatFound = false;
    Format format{};
    std::size_t at = riffHeaderBytes;
    while (at + chunkHeaderBytes <= count) {
        const unsigned char* chunk = bytes + at;
        const std::int64_t size = littleEndian(chunk + 4, 4);
        // Counts the eight header bytes too, so the walk moves forward even past a chunk of size
        // 0.
        const std::int64_t end = static_cast<std::int64_t>(at + chunkHeaderBytes) + size;
        if (end > riffEnd) {
            return "a chunk of " + std::to_string(size) + " bytes past the end of the file";
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // size is what the chunk claims and count what was read; both must cover the 16 bytes
            // used here.
            if (size < static_cast<std::int64_t>(formatBytes) ||
                at + chunkHeaderBytes + formatBytes > count) {
                return "a format chunk too short";
            }
            const unsigned char* fields = chunk + chunkHeaderBytes;
            format = Format{littleEndian(fields, 2), littleEndian(fields + 2, 2),
                            littleEndian(fields + 4, 4), littleEndian(fields + 14, 2)};
            const std::string problem = formatProblem(format);
            if (!problem.empty()) {
                return problem;
            }
            formatFound = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!formatFound) {
                return "sound data before its format";
            }
            // For example, 44100 Hz, 2 channels and 16 bits make 176400 bytes a second.
            const std::int64_t bytesPerSecond = format.rate * format.channels * format.bits / 8;
            if (size > longestSoundSeconds * bytesPerSecond) {
                return "more than " + std::to_string(longestSoundSeconds) + " seconds of sound";
            }
            // Chunks after the sound data go unread.
            return "";
        }
        // Chunks are padded to an even length.
        at = static_cast<std::size_t>(end + (size & 1));
    }
    return "no sound data in its first " + std::to_string(count) + " bytes";
}

std::string soundFileProblem(const char* path) {
    const std::string notRegular = notRegularFileReason(path);
    if (!notRegular.empty()) {
        // Leaves out the path that notRegular carries.
        return "not a regular file";
    }
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return std::strerror(errno);
    }
    std::vector<unsigned char> bytes(soundHeaderBytes);
    // A short file fills only part of the buffer, so got, not the buffer's size, bounds the
    // parsing.
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    const bool sized = std::fseek(file, 0, SEEK_END) == 0;
    const std::int64_t fileSize = sized ? std::ftell(file) : -1;
    std::fclose(file);
    if (fileSize < 0) {
        return "its size cannot be read";
    }
    return wavHeaderProblem(bytes.data(), got, fileSize);
}
