#include "draw/bmp_claim.h"

#include <cstdint>
#include <cstdio>

namespace {

// The fields of the file header and of the two kinds of information header that SDL reads:
// the 12-byte one of old with 16-bit sizes, and the 40-byte one and its longer successors.
constexpr int fileHeaderBytes = 14;
constexpr int oldInfoHeaderBytes = 12;
// Of the longer ones, the fields up to the compression: size, width, height, planes, bits.
constexpr int readBytes = fileHeaderBytes + 20;
constexpr std::uint32_t uncompressed = 0;
constexpr std::uint32_t bitFields = 3;

std::uint32_t littleEndian(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

std::int64_t signed32(std::uint32_t value) {
    return value < 0x80000000u ? std::int64_t{value}
                               : std::int64_t{value} - (std::int64_t{1} << 32);
}

std::int64_t magnitude(std::int64_t value) {
    return value < 0 ? -value : value;
}

} // namespace

std::string oversizedBmpClaim(const char* path) {
    // C's streams rather than file streams, which would add some 10 KB to the program that
    // every visitor of the page downloads.
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return "";
    }
    unsigned char header[readBytes] = {};
    const std::int64_t got = static_cast<std::int64_t>(std::fread(header, 1, readBytes, file));
    const bool sized = std::fseek(file, 0, SEEK_END) == 0;
    const std::int64_t fileSize = sized ? std::ftell(file) : -1;
    std::fclose(file);
    if (fileSize < 0) {
        return "";
    }
    if (got < fileHeaderBytes + 4 || header[0] != 'B' || header[1] != 'M') {
        return "";
    }
    const unsigned char* info = header + fileHeaderBytes;
    const bool oldHeader = littleEndian(info, 4) == oldInfoHeaderBytes;
    if (got < (oldHeader ? fileHeaderBytes + oldInfoHeaderBytes : readBytes)) {
        return "";
    }
    // A negative height stands for rows stored top to bottom; a negative width SDL rejects on
    // its own. Here either counts by its size.
    const std::int64_t width =
        oldHeader ? littleEndian(info + 4, 2) : magnitude(signed32(littleEndian(info + 4, 4)));
    const std::int64_t height =
        oldHeader ? littleEndian(info + 6, 2) : magnitude(signed32(littleEndian(info + 8, 4)));
    const std::int64_t bitsPerPixel = littleEndian(info + (oldHeader ? 10 : 14), 2);
    const std::uint32_t compression = oldHeader ? uncompressed : littleEndian(info + 16, 4);

    const std::string claim = std::string(path) + " claims " + std::to_string(width) + " x " +
                              std::to_string(height) + " pixels";
    if (width > largestSpriteSide || height > largestSpriteSide) {
        return claim + ", more than " + std::to_string(largestSpriteSide) + " a side";
    }
    // A compressed file may be tiny and still unpack into the whole image.
    if (width * height > largestSpritePixels) {
        return claim + ", more than " + std::to_string(largestSpritePixels) + " in all";
    }
    // Uncompressed rows are padded to whole 32-bit words. Compressed ones can be any shorter,
    // so for them the pixel count alone is checked.
    if (compression == uncompressed || compression == bitFields) {
        const std::int64_t pixelBytes = (width * bitsPerPixel + 31) / 32 * 4 * height;
        if (pixelBytes > fileSize) {
            return claim + " of " + std::to_string(bitsPerPixel) + " bits, " +
                   std::to_string(pixelBytes) + " bytes, in a file of " + std::to_string(fileSize) +
                   " bytes";
        }
    }
    return "";
}
