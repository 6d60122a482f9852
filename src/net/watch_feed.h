#pragma once

#include "net/lockstep.h"
#include "net/wire.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

// What a watcher of a room makes of the players' messages, as pure functions: each message
// checked as it comes, both players' inputs queued in order, and frame k played with both
// inputs for k, each checking the watcher's own digest of the frame it names. Nothing here
// waits or reads a clock; the watch binding does, and the tests drive this alone.

// One message of the relay's to a watcher: who sent it, and the message.
struct WatchedMessage {
    Role sender = Role::host;
    Message message;
};

// The relay's bytes read: false with the reason they are no message of a player.
bool decodeWatchedMessage(const std::string& bytes, WatchedMessage& watched, std::string& reason);

// The most inputs of one player a watcher holds ahead of its game: a relay sends a late watcher
// at most 32,768 kept messages at once, and the inputs of one player are about half of them.
constexpr std::size_t watchedInputLimit = 40000;

struct WatchFeed {
    int inputDelay = 1;
    std::uint32_t frame = 0;                             // frames begun
    std::array<std::uint32_t, 2> lastFrame{};            // each player's latest input, by role
    std::array<std::deque<Input>, 2> queued;             // each player's inputs not yet played
    std::array<std::uint64_t, lockstepWindow> digests{}; // the watcher's own, by frame
};

void beginWatchFeed(WatchFeed& feed, int inputDelay);

// A player's input: empty, or the reason it breaks the protocol.
std::string takeWatchedInput(WatchFeed& feed, Role sender, const Input& input);

// Frame k begins (k is feed.frame after the call).
void beginWatchedFrame(WatchFeed& feed);

// True once both inputs for the current frame are there.
bool watchedFrameReady(const WatchFeed& feed);

// The frames both players' inputs reach beyond the current one.
std::uint32_t framesAhead(const WatchFeed& feed);

// Both inputs of the current frame, taken off the queues; only once watchedFrameReady.
FrameInputs watchedFrameInputs(WatchFeed& feed);

// The game's numbers after the current frame.
void noteWatchedFrameDone(WatchFeed& feed, const std::int32_t* state, int count);
