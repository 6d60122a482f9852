#pragma once

#include "net/wire.h"
#include "platform/platform.h"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>

// Symmetric delay-based lockstep, as pure functions: in frame k each side sends its input for
// frame k + d and plays frame k once it has both inputs for it. Nothing here waits, sends or
// reads a clock; the net binding does, and the tests drive this alone.

// Frames of a match a second, and so of its clock.
constexpr int matchFps = 60;

// The input delay for a measured round trip: the frames a message needs one way, with 8 ms to
// spare, at least 1. Above maxInputDelay the link is too slow for a match.
int inputDelayFor(std::int32_t roundTripMs);

// Every clock reading of frame k (0: before the first drain) of a match with this base.
std::int32_t matchClockMs(std::int32_t base, std::uint32_t frame);

// A side's own input from its keys, pads folded in, and its drain: each player steers with
// whatever they have, ship 1's keys or ship 2's (src/policy/ship_keys.h).
std::uint8_t localButtons(const Uint8* keys, const DrainedEvents& drained);

// What both games read in a frame: the host's directions on ship 1's keys, the guest's on
// ship 2's, and P, Escape, a quit or a lost focus from either. The table has SDLK_LAST entries.
void combinedKeys(std::uint8_t hostButtons, std::uint8_t guestButtons, Uint8* table);
DrainedEvents combinedDrain(std::uint8_t hostButtons, std::uint8_t guestButtons);

// Inputs and digests are kept for a window of frames around the current one, wide enough for
// the other side's lead (at most 2d ahead) and the check of d + 1 frames back.
constexpr std::uint32_t lockstepWindow = 32;
static_assert(lockstepWindow > 2 * maxInputDelay + 2, "the window holds every frame in play");

struct Lockstep {
    int inputDelay = 1;
    Role role = Role::host;
    std::uint32_t frame = 0;           // frames begun: the drains of this match
    std::uint32_t lastRemoteFrame = 0; // the latest input from the other side
    std::array<std::uint8_t, lockstepWindow> localButtons{};
    std::array<Input, lockstepWindow> remoteInputs{};
    std::array<std::uint64_t, lockstepWindow> digests{}; // this side's, by frame
    // This side's lag against the other's, over the latest frames (see docs/online-protocol.md).
    std::array<int, 16> lagDifferences{};
    int lagSum = 0;
    std::uint8_t lastLag = 0;
};

void beginLockstep(Lockstep& lockstep, Role role, int inputDelay);

// Frame k begins (k is lockstep.frame after the call): this side's input for frame k + d, to
// send now, with its lag and its check of frame k - 1.
Input beginFrame(Lockstep& lockstep, std::uint8_t buttons);

// An input from the other side: empty, or the reason it breaks the protocol.
std::string takeRemoteInput(Lockstep& lockstep, const Input& input);

// True once both inputs for the current frame are there.
bool frameReady(const Lockstep& lockstep);

struct FrameInputs {
    std::uint8_t host = 0;
    std::uint8_t guest = 0;
    // The first frame whose digests differ, found with this frame's input; 0: none.
    std::uint32_t desyncFrame = 0;
    bool peerLeft = false; // the other side's Escape or quit request ends the match now
};
// Both inputs of the current frame; only once frameReady.
FrameInputs frameInputs(Lockstep& lockstep);

// The game's numbers after the current frame.
void noteFrameDone(Lockstep& lockstep, const std::int32_t* state, int count);
std::uint64_t frameDigest(const std::int32_t* state, int count);

// How much longer this side's next frame should be: 1 ms while it runs ahead of the other side
// by more than about half a frame, else 0.
int slowdownMs(const Lockstep& lockstep);
