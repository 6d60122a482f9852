#include "sdl/sound.h"

#include "draw/wav_header.h"
#include "platform/console.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// Low enough for the 8-bit clips to need no resampling work beyond doubling, short enough a
// buffer that an effect starts within a frame or two.
constexpr int mixRate = 22050;
constexpr int mixBufferSamples = 512;
// Enough for a tick, two hits, a push and a catch at once; a ninth effect is dropped.
constexpr int mixChannels = 8;

std::array<Mix_Chunk*, soundEffectCount> chunks{};
bool on = true;
bool mixerOpen = false;
void (*switchedHook)(bool) = nullptr;

// The audio libraries below SDL write their own complaints to standard error, several lines of
// them when there is no sound card. While the mixer opens they go nowhere; the game says what
// happened in its own one line afterwards.
class QuietStandardError {
  public:
    QuietStandardError() : saved_(dup(STDERR_FILENO)) {
        const int nowhere = open("/dev/null", O_WRONLY);
        if (saved_ != -1 && nowhere != -1) {
            dup2(nowhere, STDERR_FILENO);
        }
        if (nowhere != -1) {
            close(nowhere);
        }
    }
    ~QuietStandardError() {
        if (saved_ != -1) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

  private:
    int saved_;
};

// The first thing that went wrong, with SDL's word for it; empty if all went well.
std::string openMixerAndLoad() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == -1) {
        return std::string("no audio: ") + SDL_GetError();
    }
    if (Mix_OpenAudio(mixRate, AUDIO_S16SYS, 1, mixBufferSamples) == -1) {
        return std::string("the mixer does not open: ") + Mix_GetError();
    }
    mixerOpen = true;
    Mix_AllocateChannels(mixChannels);
    std::string problem;
    for (int i = 0; i < soundEffectCount; ++i) {
        // One effect that does not load leaves the others playing.
        std::string why;
        chunks[i] = loadSoundEffect(soundEffectFiles[i].path, why);
        if (chunks[i] == nullptr && problem.empty()) {
            problem = std::string(soundEffectFiles[i].path) + ": " + why;
        }
    }
    return problem;
}

} // namespace

Mix_Chunk* loadSoundEffect(const char* path, std::string& problem) {
    problem = soundFileProblem(path);
    SDL_RWops* file = problem.empty() ? SDL_RWFromFile(path, "rb") : nullptr;
    Mix_Chunk* chunk = file != nullptr ? Mix_LoadWAV_RW(file, 1) : nullptr;
    if (chunk == nullptr && problem.empty()) {
        problem = Mix_GetError();
    }
    return chunk;
}

void openSound(bool soundOn) {
    on = soundOn;
    std::string problem;
    {
        QuietStandardError quiet;
        problem = openMixerAndLoad();
    }
    if (!problem.empty()) {
        writeStandardError("sternregen: playing without sound: " + problem + "\n");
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
}

void playLoadedSound(SoundEffect effect) {
    Mix_Chunk* chunk = chunks[static_cast<int>(effect)];
    if (on && chunk != nullptr) {
        Mix_PlayChannel(-1, chunk, 0);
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
