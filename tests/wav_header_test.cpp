/*
 * Builds small WAV files in memory, valid or flawed, and compares the exact text the header check
 * returns with the text expected, empty meaning accepted. Each row of headers becomes bytes in
 * wavBytes and one run of the parameterised test. Two plain tests add a file cut short and the
 * sound files that ship with the game.
 */
#include "draw/wav_header.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// A RIFF/WAVE header written field by field; dataBytes of silence follow unless cut short.
struct Header {
    // Also the test's name, so it must be unique and hold only letters, digits or underscores.
    const char* name;
    const char* riff = "RIFF";
    const char* wave = "WAVE";
    unsigned format = 1;
    std::uint32_t channels = 1;
    std::uint32_t rate = 11025;
    std::uint32_t bits = 8;
    std::uint32_t dataBytes = 1000;
    std::int64_t riffSizeChange = 0; // added to the true RIFF size
    std::uint32_t dataSizeClaim = 0; // the data chunk's size field, when not dataBytes
    bool dataBeforeFormat = false;
    const char* problem = ""; // what is said of it; empty: it loads
};

// GoogleTest finds this through Header's namespace; without it a failure would show the struct's
// raw bytes.
void PrintTo(const Header& header, std::ostream* out) {
    *out << header.name;
}

void put(std::string& bytes, std::uint64_t value, int count) {
    // Lowest byte first, as RIFF stores numbers; bits beyond count bytes are dropped. 1036 in four
    // bytes becomes 0C 04 00 00.
    for (int i = 0; i < count; ++i) {
        bytes += static_cast<char>(value >> (8 * i) & 0xFF);
    }
}

std::string wavBytes(const Header& h) {
    std::string format = "fmt ";
    put(format, 16, 4);
    put(format, h.format, 2);
    put(format, h.channels, 2);
    put(format, h.rate, 4);
    // Bytes a second, widened to 64 bits before multiplying; stereo 16-bit at 48000 Hz gives
    // 192000, one second of that row's data.
    put(format, std::uint64_t{h.rate} * h.channels * h.bits / 8, 4);
    put(format, h.channels * h.bits / 8, 2);
    put(format, h.bits, 2);
    std::string data = "data";
    put(data, h.dataSizeClaim != 0 ? h.dataSizeClaim : h.dataBytes, 4);
    data += std::string(h.dataBytes, '\x80');
    const std::string chunks = h.dataBeforeFormat ? data + format : format + data;
    std::string bytes = h.riff;
    // The RIFF size leaves out the first eight bytes of the file: 4 for the WAVE mark, 24 of
    // format chunk and 8 + 1000 of data chunk make 1036, in a file of 1044.
    put(bytes,
        static_cast<std::uint64_t>(4 + static_cast<std::int64_t>(chunks.size()) + h.riffSizeChange),
        4);
    return bytes + h.wave + chunks;
}

// At 8000 bytes a second, 80000 bytes last ten seconds and pass, 88000 do not. The claim
// 0xfffffff8 plus the chunk's 8-byte header is exactly 2^32, which a 32-bit sum would wrap to 0.
const Header headers[] = {
    {"ShortEightBitEffect"},
    {"StereoSixteenBitAtFortyEightKilohertz", "RIFF", "WAVE", 1, 2, 48000, 16, 192000},
    {"TenSecondsExactly", "RIFF", "WAVE", 1, 1, 8000, 8, 80000},
    {"NotRiff", "FORM", "AIFF", 1, 1, 11025, 8, 1000, 0, 0, false, "not a RIFF/WAVE file"},
    {"RiffWithoutWave", "RIFF", "AVI ", 1, 1, 11025, 8, 1000, 0, 0, false, "not a RIFF/WAVE file"},
    {"OneHertz", "RIFF", "WAVE", 1, 1, 1, 8, 4000, 0, 0, false, "a sample rate of 1 Hz"},
    {"OneMegahertz", "RIFF", "WAVE", 1, 1, 1000000, 8, 1000, 0, 0, false,
     "a sample rate of 1000000 Hz"},
    {"NoChannels", "RIFF", "WAVE", 1, 0, 11025, 8, 1000, 0, 0, false, "0 channels"},
    {"ManyChannels", "RIFF", "WAVE", 1, 300, 11025, 8, 1000, 0, 0, false, "300 channels"},
    {"OddBits", "RIFF", "WAVE", 1, 1, 11025, 12, 1000, 0, 0, false, "12 bits a sample"},
    {"Compressed", "RIFF", "WAVE", 2, 1, 11025, 4, 1000, 0, 0, false,
     "a sound format (2) without plain samples"},
    {"ElevenSeconds", "RIFF", "WAVE", 1, 1, 8000, 8, 88000, 0, 0, false,
     "more than 10 seconds of sound"},
    {"RiffLongerThanTheFile", "RIFF", "WAVE", 1, 1, 11025, 8, 1000, 1, 0, false,
     "a RIFF size of 1037 bytes in a file of 1044"},
    {"HugeDataClaim", "RIFF", "WAVE", 1, 1, 11025, 8, 1000, 0, 0xfffffff8, false,
     "a chunk of 4294967288 bytes past the end of the file"},
    {"DataBeforeFormat", "RIFF", "WAVE", 1, 1, 11025, 8, 1000, 0, 0, true,
     "sound data before its format"},
};

class WavHeader : public ::testing::TestWithParam<Header> {};

TEST_P(WavHeader, IsCheckedBeforeTheMixerReadsIt) {
    const std::string bytes = wavBytes(GetParam());
    EXPECT_EQ(wavHeaderProblem(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                               static_cast<std::int64_t>(bytes.size())),
              GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(Headers, WavHeader, ::testing::ValuesIn(headers),
                         [](const ::testing::TestParamInfo<Header>& info) {
                             return std::string(info.param.name);
                         });

TEST(WavHeader, ACutFileAndAnEmptyOneAreRefused) {
    const std::string whole = wavBytes(Header{"Whole"});
    const auto* bytes = reinterpret_cast<const unsigned char*>(whole.data());
    // The first 30 bytes still hold both marks and the RIFF size, so the size is what is reported,
    // not the cut format chunk.
    EXPECT_EQ(wavHeaderProblem(bytes, 30, 30), "a RIFF size of 1036 bytes in a file of 30");
    EXPECT_EQ(wavHeaderProblem(bytes, 0, 0), "not a RIFF/WAVE file");
}

TEST(WavHeader, EveryShippedEffectPasses) {
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(STERNREGEN_DATA_DIR) / "sounds")) {
        EXPECT_EQ(soundFileProblem(entry.path().c_str()), "") << entry.path();
        ++checked;
    }
    // An empty folder would otherwise pass with nothing checked.
    EXPECT_GT(checked, 0);
}

} // namespace
