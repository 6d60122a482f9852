/*
 * Keeps two sides playing the same match by exchanging button inputs a fixed delay ahead.
 * Beginning a frame stores the local buttons and yields the input for the other side; the other
 * side's inputs are taken until the frame is ready, and then both sets of buttons are combined for
 * play. Noting the finished frame stores its digest, which the next input carries so that the
 * sides can compare results. The stored values lie in rings indexed by frame number.
 */
#include "net/lockstep.h"

#include "platform/wrapping_ms.h"
#include "policy/ship_keys.h"
#include "replay/digest.h"

#include <algorithm>
#include <cmath>

namespace {

// Frames a window apart share a slot. With delay d, remote inputs can wait for frames k to k + 2d
// + 2, so the window needs at least 2d + 3 slots.
std::uint32_t slot(std::uint32_t frame) {
    return frame % lockstepWindow;
}

std::uint8_t buttonIf(bool held, std::uint8_t bit) {
    return held ? bit : 0;
}

void steer(std::uint8_t buttons, Uint8* table, const ShipKeys& keys) {
    table[keys.up] = (buttons & button::up) != 0;
    table[keys.down] = (buttons & button::down) != 0;
    table[keys.right] = (buttons & button::right) != 0;
    table[keys.left] = (buttons & button::left) != 0;
}

bool eitherHeld(const Uint8* keys, SDLKey ship1Key, SDLKey ship2Key) {
    return keys[ship1Key] != 0 || keys[ship2Key] != 0;
}

} // namespace

int inputDelayFor(std::int32_t roundTripMs) {
    // A round trip of 100 ms counts as 58 ms one way, then rounds up to whole frames. A negative
    // round trip counts as 0.
    const double oneWayMs = std::max(roundTripMs, 0) / 2.0 + 8.0;
    return std::max(1, static_cast<int>(std::ceil(oneWayMs * matchFps / 1000.0)));
}

std::int32_t matchClockMs(std::int32_t base, std::uint32_t frame) {
    // Widened first, because frame * 1000 passes 32 bits after about 4.29 million frames. Working
    // from the frame number keeps rounding from adding up.
    const std::uint64_t ms = static_cast<std::uint64_t>(frame) * 1000 / matchFps;
    return wrappedMs(static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(ms));
}

std::uint8_t localButtons(const Uint8* keys, const DrainedEvents& drained) {
    // Either ship's keys steer the local player, whichever ship that is.
    return buttonIf(eitherHeld(keys, ship1Keys.up, ship2Keys.up), button::up) |
           buttonIf(eitherHeld(keys, ship1Keys.down, ship2Keys.down), button::down) |
           buttonIf(eitherHeld(keys, ship1Keys.right, ship2Keys.right), button::right) |
           buttonIf(eitherHeld(keys, ship1Keys.left, ship2Keys.left), button::left) |
           buttonIf(keys[SDLK_p], button::pause) | buttonIf(keys[SDLK_ESCAPE], button::escape) |
           buttonIf(drained.quitRequested, button::quit) |
           buttonIf(drained.focusLost, button::focusLost);
}

void combinedKeys(std::uint8_t hostButtons, std::uint8_t guestButtons, Uint8* table) {
    // The table must have room for SDLK_LAST entries; a key not set below reads as released.
    std::fill(table, table + SDLK_LAST, 0);
    steer(hostButtons, table, ship1Keys);
    steer(guestButtons, table, ship2Keys);
    const std::uint8_t either = hostButtons | guestButtons;
    table[SDLK_p] = (either & button::pause) != 0;
    table[SDLK_ESCAPE] = (either & button::escape) != 0;
}

DrainedEvents combinedDrain(std::uint8_t hostButtons, std::uint8_t guestButtons) {
    const std::uint8_t either = hostButtons | guestButtons;
    DrainedEvents drained;
    drained.quitRequested = (either & button::quit) != 0;
    drained.focusLost = (either & button::focusLost) != 0;
    return drained;
}

void beginLockstep(Lockstep& lockstep, Role role, int inputDelay) {
    lockstep = Lockstep{};
    lockstep.role = role;
    lockstep.inputDelay = inputDelay;
    // Frames 1 to d have no inputs on either side: nothing is held.
    lockstep.lastRemoteFrame = static_cast<std::uint32_t>(inputDelay);
}

// Call once per frame, after the previous frame's digest is noted, as the input returned carries
// that digest.
Input beginFrame(Lockstep& lockstep, std::uint8_t buttons) {
    const std::uint32_t k = ++lockstep.frame;
    const std::uint32_t d = static_cast<std::uint32_t>(lockstep.inputDelay);
    lockstep.localButtons[slot(k + d)] = buttons;
    // How far this side is ahead of the other's frame at its latest input.
    const std::int64_t otherFrame = static_cast<std::int64_t>(lockstep.lastRemoteFrame) - d;
    // With d = 3, frame 10 and a latest remote input for frame 11, the other side was at frame 8,
    // so the lag is 2. Before its first input the lag is 0.
    const std::int64_t lag = lockstep.lastRemoteFrame > d ? k - otherFrame : 0;
    lockstep.lastLag = static_cast<std::uint8_t>(std::clamp<std::int64_t>(lag, 0, 255));
    Input input;
    input.frame = k + d;
    input.buttons = buttons;
    input.lag = lockstep.lastLag;
    input.checkedFrame = k - 1;
    // Frame 1 has no finished frame before it: it sends checked frame 0, which the comparison
    // skips.
    input.digest = k > 1 ? lockstep.digests[slot(k - 1)] : 0;
    return input;
}

std::string takeRemoteInput(Lockstep& lockstep, const Input& input) {
    const std::uint32_t expected = lockstep.lastRemoteFrame + 1;
    // Inputs must arrive in order, without gaps or repeats. A refused input changes nothing here.
    if (input.frame != expected) {
        return "an input for frame " + std::to_string(input.frame) + " where frame " +
               std::to_string(expected) + " was due";
    }
    const std::uint32_t d = static_cast<std::uint32_t>(lockstep.inputDelay);
    // Having local inputs only up to k + d, the other side can begin frame k + d + 1 at most,
    // whose input is for k + 2d + 1. The bound leaves one frame more and keeps unread slots from
    // being overwritten.
    if (input.frame > lockstep.frame + 2 * d + 2) {
        return "an input for frame " + std::to_string(input.frame) + ", too far ahead of frame " +
               std::to_string(lockstep.frame);
    }
    // Both sides must use the same delay: with d = 3, the input for frame 13 is made in frame 10
    // and checks frame 9.
    if (input.checkedFrame + d + 1 != input.frame) {
        return "an input for frame " + std::to_string(input.frame) + " that checks frame " +
               std::to_string(input.checkedFrame);
    }
    lockstep.remoteInputs[slot(input.frame)] = input;
    lockstep.lastRemoteFrame = input.frame;
    // Both sides' lags, compared: a side ahead of the other by x frames lags x more, the other
    // x less.
    const int difference = static_cast<int>(lockstep.lastLag) - static_cast<int>(input.lag);
    // The new difference replaces the one a full ring older, so the sum follows the window without
    // being added up anew.
    int& oldest = lockstep.lagDifferences[input.frame % lockstep.lagDifferences.size()];
    lockstep.lagSum += difference - oldest;
    oldest = difference;
    return "";
}

bool frameReady(const Lockstep& lockstep) {
    return lockstep.lastRemoteFrame >= lockstep.frame;
}

// Call only once the frame is ready; before that, the remote slot may still hold an older frame's
// input.
FrameInputs frameInputs(Lockstep& lockstep) {
    const std::uint32_t k = lockstep.frame;
    const std::uint32_t d = static_cast<std::uint32_t>(lockstep.inputDelay);
    FrameInputs inputs;
    std::uint8_t remote = 0;
    if (k > d) {
        const Input& input = lockstep.remoteInputs[slot(k)];
        remote = input.buttons;
        // The digest is for frame k - d - 1, already played here: with d = 3, a difference in
        // frame 6 shows in frame 10.
        if (input.checkedFrame > 0 && input.digest != lockstep.digests[slot(input.checkedFrame)]) {
            inputs.desyncFrame = input.checkedFrame;
        }
    }
    const std::uint8_t local = lockstep.localButtons[slot(k)];
    const bool hosting = lockstep.role == Role::host;
    // The host's buttons go first on both sides, so both feed the same ships the same keys.
    inputs.host = hosting ? local : remote;
    inputs.guest = hosting ? remote : local;
    inputs.peerLeft = (remote & (button::escape | button::quit)) != 0;
    return inputs;
}

// The numbers' bytes as they lie in memory are their little-endian form on every build.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the digest reads the numbers in place");

std::uint64_t frameDigest(const std::int32_t* state, int count) {
    return fnv1a64(state, sizeof(std::int32_t) * static_cast<std::size_t>(std::max(count, 0)));
}

// Must run before the next frame begins, while the counter still names the frame just played.
void noteFrameDone(Lockstep& lockstep, const std::int32_t* state, int count) {
    lockstep.digests[slot(lockstep.frame)] = frameDigest(state, count);
}

// A steady lead of one frame makes each difference 2, so a full window sums to twice its length
// and gives 1. A side that is behind has a negative sum and gives 0.
int slowdownMs(const Lockstep& lockstep) {
    // The difference of the lags is twice the lead: half a frame ahead on average over the
    // window is a sum above the window's length.
    return lockstep.lagSum > static_cast<int>(lockstep.lagDifferences.size()) ? 1 : 0;
}
