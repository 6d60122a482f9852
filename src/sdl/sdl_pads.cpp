#include "sdl/sdl_pads.h"

#include "policy/compat_setting.h"
#include "sdl/pad_reading.h"

#include <array>
#include <cstdlib>
#include <vector>

// SDL 1.2 learns of pads only when its joystick subsystem starts, so the list is taken at the
// first drain and afresh only when the plug watch tells of a new device, once the device has
// settled and every pad lies still: soon enough that a pad plugged in at the menu works within
// about a second, and never while a pad is held, which would drop out for a moment. A quiet
// drain thus only reads the pads it knows. A pad pulled out reads as centred with nothing
// pressed: its directions are released at once. A fresh list numbers the pads anew, so the pads
// stay where they are in a match for as long as someone steers.

namespace {

// Half a second at 60 frames a second: a device node gets the permissions that let the game
// open it a moment after it appears, and one pad brings several nodes.
constexpr int settleDrains = 30;

// The layout sdl12-compat gives every pad when SDL12COMPAT_USE_GAME_CONTROLLERS is on: SDL 2's
// game-controller axes and buttons, the d-pad as buttons.
constexpr PadLayout controllerLayout{
    0,  1,  -1,     // left stick x and y; no hat
    11, 12, 14, 13, // d-pad up, down, right, left
    6,  4,          // Start, Back
    0,  1,  3,      // the bottom, right and top face buttons (A, B, Y) for 1, 2 and 3
};

// Any other joystick: its first two axes and its first hat steer; its buttons have no known
// meaning.
constexpr PadLayout rawLayout{0, 1, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1};

struct DesktopPads {
    bool started = false; // the joystick subsystem, by this binding
    int scans = 0;
    std::vector<SDL_Joystick*> joysticks;
    PadLayout layout = rawLayout;
    bool plugged = false; // a device appeared after the last list was taken
    int drainsSincePlug = 0;
    PadPlugWatch plugWatch = nullptr;
    PadPresence presence;
};

DesktopPads desktop;

struct Fold {
    PadReader reader;
    std::vector<PadState> states;
    PadFold fold;
    std::array<Uint8, SDLK_LAST> table{};
};

void scan() {
    ++desktop.scans;
    desktop.plugged = false;
    for (SDL_Joystick* joystick : desktop.joysticks) {
        SDL_JoystickClose(joystick);
    }
    desktop.joysticks.clear();
    if (desktop.started) {
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    // Without a joystick subsystem the game simply has no pads.
    desktop.started = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    if (!desktop.started) {
        return;
    }
    // The drain reads the pads' state itself; their events would only crowd the queue, which
    // holds the key presses too, during the pause at a game's end.
    SDL_JoystickEventState(SDL_IGNORE);
    const bool controllers = compatSettingOn(std::getenv("SDL12COMPAT_USE_GAME_CONTROLLERS"));
    desktop.layout = controllers ? controllerLayout : rawLayout;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_Joystick* joystick = SDL_JoystickOpen(i)) {
            desktop.joysticks.push_back(joystick);
        }
    }
    // Only where every pad opened does the list match the library's devices one for one.
    if (desktop.presence.listed != nullptr) {
        const int opened = static_cast<int>(desktop.joysticks.size());
        desktop.presence.listed(SDL_NumJoysticks() == opened ? opened : 0, controllers);
    }
}

bool anyPadInUse(const std::vector<PadState>& pads) {
    std::array<Uint8, SDLK_LAST> none{};
    std::array<Uint8, SDLK_LAST> held{};
    PadFold fold;
    foldPads(none.data(), pads, fold, held.data());
    return held != none;
}

void readDesktopPads(std::vector<PadState>& pads) {
    if (desktop.plugWatch != nullptr && desktop.plugWatch()) {
        desktop.plugged = true;
        desktop.drainsSincePlug = 0;
    } else if (desktop.plugged) {
        ++desktop.drainsSincePlug;
    }
    // The first list has every device that appeared before it.
    if (desktop.scans == 0) {
        scan();
    }
    if (!desktop.joysticks.empty()) {
        SDL_JoystickUpdate();
    }
    pads.clear();
    for (std::size_t i = 0; i < desktop.joysticks.size(); ++i) {
        // A pad pulled out lets go of everything at once, whatever the library reads for it.
        const bool plugged =
            desktop.presence.plugged == nullptr || desktop.presence.plugged(static_cast<int>(i));
        pads.push_back(plugged ? readPad(desktop.joysticks[i], desktop.layout) : PadState{});
    }
}

Fold fold{readDesktopPads, {}, {}, {}};

} // namespace

void foldPadsIntoKeys() {
    fold.reader(fold.states);
    foldPads(SDL_GetKeyState(nullptr), fold.states, fold.fold, fold.table.data());
}

const Uint8* heldKeysWithPads() {
    return fold.table.data();
}

void usePadReader(PadReader reader) {
    fold.reader = reader != nullptr ? reader : readDesktopPads;
}

void usePadPlugWatch(PadPlugWatch watch) {
    desktop.plugWatch = watch;
}

void usePadPresence(PadPresence presence) {
    desktop.presence = presence;
}

void scanPadsIfPlugged() {
    if (desktop.plugged && desktop.drainsSincePlug >= settleDrains && !anyPadInUse(fold.states)) {
        scan();
    }
}

int padScans() {
    return desktop.scans;
}
