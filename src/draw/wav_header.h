#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The mixer picks its loader by a file's first bytes, and some of those loaders hang or take
// hundreds of megabytes on a few damaged bytes (an AIFF chunk of length 0xfffffff8 loops for
// ever, a rate of 1 Hz is resampled into gigabytes). So a sound effect reaches the mixer only
// when its header is a RIFF/WAVE whose every size stays inside the file, with a sample rate,
// channel count and length that a short effect has.
constexpr std::int64_t lowestSoundRate = 8000;
constexpr std::int64_t highestSoundRate = 192000;
constexpr std::int64_t mostSoundChannels = 8;
constexpr std::int64_t longestSoundSeconds = 10;
// The header's chunks up to the sound data are looked for in this many first bytes.
constexpr std::size_t soundHeaderBytes = 65536;

// Why the file's first bytes (count of them, of a file of fileSize bytes) are no short
// RIFF/WAVE effect, or an empty text when they are.
std::string wavHeaderProblem(const unsigned char* bytes, std::size_t count, std::int64_t fileSize);

// The same for the file at path, which must also be a regular file that can be read.
std::string soundFileProblem(const char* path);
