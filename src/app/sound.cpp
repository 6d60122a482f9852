#include "app/sound.h"

#include <SDL_mixer.h>

#include <array>
#include <iostream>
#include <string>

namespace {

// Low enough for the 8-bit clips to need no resampling work beyond doubling, short enough a
// buffer that an effect starts within a frame or two.
constexpr int mixRate = 22050;
constexpr int mixBufferSamples = 512;
// Enough for a tick, two hits, a push and a catch at once; a ninth effect is dropped.
constexpr int mixChannels = 8;

constexpr std::array<const char*, soundEffectCount> soundFiles{
    "data/sounds/menu_choice.wav",    "data/sounds/bonus_catch.wav",
    "data/sounds/explosion.wav",      "data/sounds/game_over.wav",
    "data/sounds/asteroid_hit.wav",   "data/sounds/ships_pushed.wav",
    "data/sounds/countdown_tick.wav", "data/sounds/winner.wav",
};

std::array<Mix_Chunk*, soundEffectCount> chunks{};
bool on = true;
bool mixerOpen = false;
bool warned = false;
void (*switchedHook)(bool) = nullptr;

void warnOnce(const std::string& what) {
    if (!warned) {
        warned = true;
        std::cerr << "sternregen: playing without sound: " << what << ": " << Mix_GetError()
                  << '\n';
    }
}

} // namespace

void openSound(bool soundOn) {
    on = soundOn;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == -1) {
        warnOnce("no audio");
        return;
    }
    if (Mix_OpenAudio(mixRate, AUDIO_S16SYS, 1, mixBufferSamples) == -1) {
        warnOnce("the mixer does not open");
        return;
    }
    mixerOpen = true;
    Mix_AllocateChannels(mixChannels);
    for (int i = 0; i < soundEffectCount; ++i) {
        // One effect that does not load leaves the others playing.
        chunks[i] = Mix_LoadWAV(soundFiles[i]);
        if (chunks[i] == nullptr) {
            warnOnce(soundFiles[i]);
        }
    }
}

void closeSound() {
    for (Mix_Chunk*& chunk : chunks) {
        Mix_FreeChunk(chunk);
        chunk = nullptr;
    }
    if (mixerOpen) {
        Mix_CloseAudio();
        mixerOpen = false;
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    warned = false;
}

void playLoadedSound(SoundEffect effect) {
    Mix_Chunk* chunk = chunks[static_cast<int>(effect)];
    if (on && chunk != nullptr) {
        Mix_PlayChannel(-1, chunk, 0);
    }
}

void toggleSoundOnKey(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_m) {
        toggleSound();
    }
}

void toggleSound() {
    on = !on;
    if (!on && mixerOpen) {
        Mix_HaltChannel(-1);
    }
    if (switchedHook != nullptr) {
        switchedHook(on);
    }
}

bool soundIsOn() {
    return on;
}

void setSoundSwitchedHook(void (*hook)(bool soundOn)) {
    switchedHook = hook;
}

bool soundSetting(const char* value) {
    return value == nullptr || std::string(value) != "0";
}
