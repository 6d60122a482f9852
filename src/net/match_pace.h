#pragma once

#include <cstdint>

// The pace of a match's frames, 60 a second from an anchor, for the players' and the watcher's
// bindings alike. Nothing here reads a clock or waits; the bindings do.
struct MatchPace {
    bool anchored = false;
    std::int32_t anchorMs = 0;
    std::uint32_t anchorFrame = 0;
};

// How long frame `frame` has still to wait at nowMs (0 or less: it is due). The first frame
// asked for anchors the pace.
std::int32_t msUntilDue(MatchPace& pace, std::uint32_t frame, std::int32_t nowMs);

// Frame `frame` begins at nowMs: more than a frame late (a slow frame of its own), it moves the
// anchor, so that the frames after it do not race to catch up.
void frameBegins(MatchPace& pace, std::uint32_t frame, std::int32_t nowMs);

// The frames after a wait of ms (or a slowdown by it) keep to the pace from where it ended.
void movePaceOn(MatchPace& pace, std::int32_t ms);
