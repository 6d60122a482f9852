/*
 * Checks and queues both players' inputs for a watched match and hands them out frame by frame. An
 * accepted input waits in its sender's queue until the game reaches its frame; then one is taken
 * from each side and its digest compared with the one noted here. For each match beginWatchFeed
 * comes first, then for each frame beginWatchedFrame, watchedFrameReady until it holds,
 * watchedFrameInputs and noteWatchedFrameDone.
 */
#include "net/watch_feed.h"

#include <algorithm>

namespace {

std::size_t side(Role role) {
    return role == Role::host ? 0 : 1;
}

const char* roleName(Role role) {
    return role == Role::host ? "the host" : "the guest";
}

} // namespace

bool decodeWatchedMessage(const std::string& bytes, WatchedMessage& watched, std::string& reason) {
    if (bytes.empty()) {
        reason = "an empty message";
        return false;
    }
    // The one byte over the limit is the sender's, in front of the message.
    if (bytes.size() > maxMessageBytes + 1) {
        reason = "a message of " + std::to_string(bytes.size()) + " bytes";
        return false;
    }
    const std::uint8_t sender = static_cast<std::uint8_t>(bytes[0]);
    if (sender > 1) {
        reason = "a message from sender " + std::to_string(sender);
        return false;
    }
    watched.sender = sender == 0 ? Role::host : Role::guest;
    const auto* message = reinterpret_cast<const std::uint8_t*>(bytes.data()) + 1;
    if (!decodeMessage(message, bytes.size() - 1, watched.message, reason)) {
        reason = std::string(roleName(watched.sender)) + " sent " + reason;
        return false;
    }
    return true;
}

void beginWatchFeed(WatchFeed& feed, int inputDelay) {
    feed = WatchFeed{};
    feed.inputDelay = inputDelay;
    // Frames 1 to d have no inputs: nothing is held.
    feed.lastFrame.fill(static_cast<std::uint32_t>(inputDelay));
}

// Returns what is wrong, or an empty string once the input is queued; a refused input leaves the
// feed unchanged.
std::string takeWatchedInput(WatchFeed& feed, Role sender, const Input& input) {
    const std::size_t s = side(sender);
    const std::uint32_t expected = feed.lastFrame[s] + 1;
    const std::string who = roleName(sender);
    if (input.frame != expected) {
        return who + " sent an input for frame " + std::to_string(input.frame) + " where frame " +
               std::to_string(expected) + " was due";
    }
    const std::uint32_t d = static_cast<std::uint32_t>(feed.inputDelay);
    // With d = 3 the first input, for frame 4, must name frame 0, which means nothing to check
    // yet; the one for frame 5 checks frame 1.
    if (input.checkedFrame + d + 1 != input.frame) {
        return who + " sent an input for frame " + std::to_string(input.frame) +
               " that checks frame " + std::to_string(input.checkedFrame);
    }
    if (feed.queued[s].size() >= watchedInputLimit) {
        return who + " sent more than " + std::to_string(watchedInputLimit) +
               " inputs ahead of the watched game";
    }
    feed.queued[s].push_back(input);
    feed.lastFrame[s] = input.frame;
    return "";
}

void beginWatchedFrame(WatchFeed& feed) {
    ++feed.frame;
}

// The side further behind decides: with inputs up to frames 9 and 7, frame 7 is ready and frame 8
// is not.
bool watchedFrameReady(const WatchFeed& feed) {
    return std::min(feed.lastFrame[0], feed.lastFrame[1]) >= feed.frame;
}

std::uint32_t framesAhead(const WatchFeed& feed) {
    const std::uint32_t reach = std::min(feed.lastFrame[0], feed.lastFrame[1]);
    // Unsigned, so a plain difference would wrap to a huge lead when the inputs are behind.
    return reach > feed.frame ? reach - feed.frame : 0;
}

// Call it once a frame and only when the frame is ready: past the delay it pops both queues, and
// neither may be empty.
FrameInputs watchedFrameInputs(WatchFeed& feed) {
    FrameInputs inputs;
    if (feed.frame <= static_cast<std::uint32_t>(feed.inputDelay)) {
        return inputs;
    }
    std::uint8_t buttons[2] = {};
    for (std::size_t s = 0; s < 2; ++s) {
        const Input input = feed.queued[s].front();
        feed.queued[s].pop_front();
        buttons[s] = input.buttons;
        // Each player's check of frame k - d - 1, which this game has played too.
        if (input.checkedFrame > 0 &&
            input.digest != feed.digests[input.checkedFrame % lockstepWindow]) {
            inputs.desyncFrame = input.checkedFrame;
        }
    }
    inputs.host = buttons[0];
    inputs.guest = buttons[1];
    return inputs;
}

void noteWatchedFrameDone(WatchFeed& feed, const std::int32_t* state, int count) {
    // Must be stored before frame + d + 1 compares it; the slot is reused lockstepWindow frames
    // later.
    feed.digests[feed.frame % lockstepWindow] = frameDigest(state, count);
}
