#include "sdl/sound.h"

#include "draw/display.h"
#include "sdl/sdl_platform.h"
#include "support/asset_folder.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Through the SDL binding's drain, as a key press in any screen reaches the sound.
void sendKey(Uint8 type, SDLKey key) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
    sdlPlatform().drainEvents();
}

// The shipped effects on the dummy driver, which plays nothing aloud.
class SoundSwitch : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::copy(fs::path(STERNREGEN_DATA_DIR) / "sounds", "data/sounds");
        openDisplay();
        openSound(true);
    }
    void TearDown() override {
        closeSound();
        setSoundSwitchedHook(nullptr);
    }
    AssetFolder assets;
};

TEST_F(SoundSwitch, KeyMSilencesWhatPlaysAndWhatComesThenBringsItBack) {
    static int switches = 0;
    static bool lastState = true;
    setSoundSwitchedHook([](bool on) {
        ++switches;
        lastState = on;
    });
    playLoadedSound(SoundEffect::winner);
    EXPECT_EQ(Mix_Playing(-1), 1);

    // Only a press of M counts: not its release, not another key.
    sendKey(SDL_KEYUP, SDLK_m);
    sendKey(SDL_KEYDOWN, SDLK_n);
    EXPECT_TRUE(soundIsOn());
    EXPECT_EQ(switches, 0);

    sendKey(SDL_KEYDOWN, SDLK_m);
    EXPECT_FALSE(soundIsOn());
    EXPECT_EQ(Mix_Playing(-1), 0) << "the winner's fanfare still plays";
    playLoadedSound(SoundEffect::explosion);
    EXPECT_EQ(Mix_Playing(-1), 0);

    sendKey(SDL_KEYDOWN, SDLK_m);
    EXPECT_TRUE(soundIsOn());
    playLoadedSound(SoundEffect::explosion);
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_EQ(switches, 2);
    EXPECT_TRUE(lastState);
}

TEST_F(SoundSwitch, StartedSilentKeyMTurnsItOn) {
    closeSound();
    openSound(false);
    playLoadedSound(SoundEffect::menuChoice);
    EXPECT_EQ(Mix_Playing(-1), 0);
    sendKey(SDL_KEYDOWN, SDLK_m);
    playLoadedSound(SoundEffect::menuChoice);
    EXPECT_EQ(Mix_Playing(-1), 1);
}

} // namespace
