// Damaged sound effects at start: a few thousand mutations of the shipped files, each loaded the
// way the game loads its effects, in a child of its own with a time limit, so that a loader that
// loops or resamples into gigabytes fails the test instead of hanging it.
#include "sdl/sound.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int cases = 3000;
constexpr unsigned limitSeconds = 5;
// Far above what a short effect costs, far below what the damaged files cost before their
// headers were checked (hundreds of megabytes); the sanitizer's own share included.
constexpr long mostKilobytes = 400 * 1024;

std::vector<std::string> shippedSounds() {
    std::vector<std::string> sounds;
    for (const auto& entry : fs::directory_iterator(fs::path(STERNREGEN_DATA_DIR) / "sounds")) {
        std::ifstream file(entry.path(), std::ios::binary);
        sounds.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    return sounds;
}

void put32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4 && at + i < bytes.size(); ++i) {
        bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
    }
}

// One damage of the kinds that reach a loader: bytes flipped in the header, a size or rate set
// to an edge value, the file cut short, another format's magic, noise anywhere.
std::string mutate(std::string bytes, std::mt19937& random) {
    const auto pick = [&random](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    constexpr std::uint32_t edges[] = {0,          1,          2,       0x7fffffff, 0x80000000,
                                       0xfffffff8, 0xffffffff, 1000000, 8000,       192001};
    constexpr const char* magics[] = {"FORM", "Crea", "RIFX", "RF64", "OggS", "fLaC"};
    // The RIFF size, the format's tag, channels, rate, bytes a second, alignment and bits, the
    // data chunk's size.
    constexpr std::size_t fields[] = {4, 16, 20, 22, 24, 28, 32, 34, 40};
    constexpr const char* chunkNames[] = {"COMM", "SSND", "MARK", "INST"};
    const int kinds = 1 + static_cast<int>(pick(3));
    for (int k = 0; k < kinds; ++k) {
        switch (pick(6)) {
        case 0:
            for (std::size_t n = 1 + pick(8); n > 0; --n) {
                bytes[pick(std::min<std::size_t>(bytes.size(), 64))] ^=
                    static_cast<char>(1 << pick(8));
            }
            break;
        case 1:
            put32(bytes, fields[pick(std::size(fields))], edges[pick(std::size(edges))]);
            break;
        case 2:
            bytes.resize(pick(bytes.size()));
            break;
        case 3:
            bytes.replace(0, std::min<std::size_t>(bytes.size(), 4),
                          magics[pick(std::size(magics))]);
            break;
        case 4: {
            // Another container around the samples, with a chunk or block of an edge length.
            static const std::string aiff("FORM\0\0\0\0AIFF", 12);
            static const std::string voc("Creative Voice File\x1a\x1a\0\x0a\x01\x29\x11", 26);
            const bool isAiff = pick(2) == 0;
            std::string head = isAiff ? aiff : voc;
            if (isAiff) {
                put32(head, 4, static_cast<std::uint32_t>(bytes.size()));
                head += chunkNames[pick(std::size(chunkNames))];
                head += std::string(4, '\0');
                put32(head, 16, __builtin_bswap32(edges[pick(std::size(edges))]));
            } else {
                head += std::string(1, static_cast<char>(1 + pick(8)));
                head += std::string(3, '\xff');
            }
            bytes = head + bytes.substr(std::min<std::size_t>(bytes.size(), 12));
            break;
        }
        default:
            for (std::size_t n = 1 + pick(32); n > 0 && !bytes.empty(); --n) {
                bytes[pick(bytes.size())] = static_cast<char>(pick(256));
            }
        }
        if (bytes.empty()) {
            bytes = "R";
        }
    }
    return bytes;
}

TEST(SoundFuzz, NoDamagedEffectHangsOrBloatsTheStart) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 1, 512), 0) << Mix_GetError();
    const std::vector<std::string> sounds = shippedSounds();
    ASSERT_FALSE(sounds.empty());
    const fs::path folder = fs::temp_directory_path() / ("sound_fuzz." + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / "effect.wav").string();
    std::mt19937 random(20261231);
    int loaded = 0;
    for (int n = 0; n < cases; ++n) {
        const std::string bytes = mutate(sounds[n % sounds.size()], random);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        const pid_t child = fork();
        if (child == 0) {
            alarm(limitSeconds);
            std::string problem;
            Mix_Chunk* chunk = loadSoundEffect(path.c_str(), problem);
            _exit(chunk != nullptr ? 0 : 3);
        }
        int status = 0;
        rusage usage{};
        ASSERT_EQ(wait4(child, &status, 0, &usage), child);
        const bool ended =
            WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 3);
        if (!ended || usage.ru_maxrss > mostKilobytes) {
            const fs::path kept =
                fs::temp_directory_path() / ("sound_fuzz_case_" + std::to_string(n) + ".wav");
            fs::copy_file(path, kept, fs::copy_options::overwrite_existing);
            ADD_FAILURE() << "case " << n << " (kept in " << kept << "): "
                          << (WIFSIGNALED(status)
                                  ? "killed by signal " + std::to_string(WTERMSIG(status))
                                  : "status " + std::to_string(WEXITSTATUS(status)))
                          << ", " << usage.ru_maxrss << " kB at most";
            break;
        }
        loaded += WEXITSTATUS(status) == 0 ? 1 : 0;
    }
    fs::remove_all(folder);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Some damage leaves a file the loader still plays; most is refused.
    std::cout << loaded << " of " << cases << " damaged effects still load\n";
}

} // namespace
