/*
 * Runs a whole single-player game and a whole match for each of several sound setups, working or
 * broken, and checks that both modes still reach their ends. A case damages a copied sounds folder
 * or names an audio driver, then sound is opened once and serves both games. Standard error is
 * caught from before that opening until after the match, so a complaint repeated by a later game
 * would be counted too. The driver settings are environment variables shared by the whole process,
 * so they are put back after each case.
 */
#include "modes/single_player_game.h"
#include "modes/two_player_game.h"
#include "sdl/sound.h"
#include "support/asset_folder.h"
#include "support/scripted_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Everything the process writes to standard error meanwhile, SDL's own writes included.
class StderrCapture {
  public:
    // Redirecting the descriptor, not the stream, also catches code that writes to descriptor 2
    // directly. The flush comes first so that text buffered earlier still goes to the old target.
    StderrCapture() : file_(std::tmpfile()), saved_(dup(STDERR_FILENO)) {
        std::fflush(stderr);
        dup2(fileno(file_), STDERR_FILENO);
    }
    ~StderrCapture() {
        restore();
        std::fclose(file_);
    }
    // Ends the capture: what is written after the first call goes to the real standard error
    // again.
    std::string text() {
        restore();
        std::string result;
        std::rewind(file_);
        for (int c = std::fgetc(file_); c != EOF; c = std::fgetc(file_)) {
            result += static_cast<char>(c);
        }
        return result;
    }

  private:
    void restore() {
        // Both text() and the destructor come here; -1 marks the descriptor as already put back
        // and closed. The flush must precede dup2, or buffered text would miss the file.
        if (saved_ != -1) {
            std::fflush(stderr);
            dup2(saved_, STDERR_FILENO);
            close(saved_);
            saved_ = -1;
        }
    }
    std::FILE* file_;
    int saved_;
};

struct FailureCase {
    const char* name;
    const char* audioDriver;
    const char* diskAudioFile;    // for the disk driver; nullptr: unset
    std::function<void()> damage; // done to a copy of the shipped sounds
    int stderrLines;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

class SoundFailures : public ::testing::TestWithParam<FailureCase> {
  protected:
    void SetUp() override {
        fs::copy(fs::path(STERNREGEN_DATA_DIR) / "sounds", "data/sounds");
        // Wide, flat asteroids: both modes come to their ends by hits, a crash and a winner,
        // and drawing them costs little.
        assets.writeSprite("Asteroid.bmp", 1000, 8);
    }
    void TearDown() override {
        closeSound();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("SDL_DISKAUDIOFILE");
    }
    AssetFolder assets;
};

Script realMixer() {
    Script script;
    // Frames of a second: the match is decided after 51 of them and the crash comes sooner;
    // what the cases check does not depend on a frame's length.
    script.flipCostMs = 999;
    script.onSound = playLoadedSound;
    // The match is decided about 51000 ms after its start, so this bound leaves it some 49 seconds
    // of virtual time.
    script.quitRequests = {1000 + 100000}; // a bound in case no end comes
    return script;
}

TEST_P(SoundFailures, LeaveBothModesPlayingToTheirEndWithOneLineAtMost) {
    const FailureCase& c = GetParam();
    // The damage must be done before openSound, and the copy it works on is made in SetUp.
    c.damage();
    setenv("SDL_AUDIODRIVER", c.audioDriver, 1);
    if (c.diskAudioFile != nullptr) {
        setenv("SDL_DISKAUDIOFILE", c.diskAudioFile, 1);
    }
    StderrCapture errors;
    openSound(true);
    std::vector<Cue> singleCues;
    {
        ScriptedPlatform platform(realMixer());
        SinglePlayerGame();
        singleCues = platform.cues();
    }
    std::vector<Cue> matchCues;
    {
        ScriptedPlatform platform(realMixer());
        TwoPlayerGame();
        matchCues = platform.cues();
    }
    const std::string text = errors.text();

    auto played = [](const std::vector<Cue>& cues, SoundEffect effect) {
        return std::any_of(cues.begin(), cues.end(),
                           [effect](const Cue& cue) { return cue.effect == effect; });
    };
    // A quit request also leads to "GAME OVER", so only the explosion proves that the game ended
    // by a crash.
    EXPECT_TRUE(played(singleCues, SoundEffect::explosion)) << "the game ended without a crash";
    EXPECT_TRUE(played(singleCues, SoundEffect::gameOver));
    EXPECT_TRUE(played(matchCues, SoundEffect::winner)) << "the match ended without a winner";
    // Every newline counts, so an extra message from a library fails the case as well.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), c.stderrLines) << text;
    if (c.stderrLines == 1) {
        EXPECT_EQ(text.rfind("sternregen: playing without sound: ", 0), 0u) << text;
    }
}

const auto nothing = [] {};

INSTANTIATE_TEST_SUITE_P(
    Cases, SoundFailures,
    ::testing::Values(FailureCase{"AllWell", "dummy", nullptr, nothing, 0},
                      FailureCase{"NoAudioDevice", "no-such-driver", nullptr, nothing, 1},
                      FailureCase{"MixerDoesNotOpen", "disk", "no-such-folder/audio.raw", nothing,
                                  1},
                      FailureCase{"SoundsFolderMissing", "dummy", nullptr,
                                  [] { fs::remove_all("data/sounds"); }, 1},
                      FailureCase{"DamagedFile", "dummy", nullptr,
                                  [] {
                                      // The temporary stream closes at the end of this statement,
                                      // so the file is complete before sound opens.
                                      std::ofstream("data/sounds/explosion.wav", std::ios::binary)
                                          << "RIFF but no wave in it";
                                  },
                                  1},
                      FailureCase{"TruncatedFile", "dummy", nullptr,
                                  [] { fs::resize_file("data/sounds/winner.wav", 30); }, 1},
                      FailureCase{"UnreadableFile", "dummy", nullptr,
                                  [] {
                                      // A directory under the effect's name cannot be read as a
                                      // file even by root, whom permission bits would not stop.
                                      fs::remove("data/sounds/bonus_catch.wav");
                                      fs::create_directory("data/sounds/bonus_catch.wav");
                                  },
                                  1},
                      // The mixer's AIFF loader would loop for ever on this chunk length.
                      FailureCase{"LoopingAiff", "dummy", nullptr,
                                  [] {
                                      // The literal is split because \x4c followed by A would be
                                      // read as one longer hex escape. The big-endian size 0x4c is
                                      // 76, which with the 8 bytes before it gives the 84 of the
                                      // resize below.
                                      std::string aiff("FORM\0\0\0\x4c"
                                                       "AIFF",
                                                       12);
                                      // The length is 0xfffffff8, or -8 when signed: adding the
                                      // 8-byte chunk header gives 0 in 32 bits, so a reader
                                      // skipping ahead by it stays at the same chunk.
                                      aiff += std::string("SSND\xff\xff\xff\xf8", 8);
                                      aiff.resize(84, '\0');
                                      std::ofstream("data/sounds/explosion.wav", std::ios::binary)
                                          << aiff;
                                  },
                                  1},
                      // Read, it would block the start for ever.
                      FailureCase{"Fifo", "dummy", nullptr,
                                  [] {
                                      // mkfifo fails on a name that exists, so the copied file has
                                      // to go first.
                                      fs::remove("data/sounds/game_over.wav");
                                      mkfifo("data/sounds/game_over.wav", 0600);
                                  },
                                  1}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

} // namespace
