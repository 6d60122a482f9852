#pragma once

#include "platform/platform.h"
#include "support/net_world.h"

#include <cstdint>

// Where the keeper would be, above the binding under test: a wrapper that writes what the game
// read during a game (its frames, clock readings, drains and keys, its outcome) into a
// SideRecord. One at a time on each thread; nowMs is the test's clock for the frames' times.
BindingLevel pushReadingRecorder(SideRecord& record, std::int64_t (*nowMs)());
void popReadingRecorder(BindingLevel level);

// The two games read the same, frame for frame, and ended the same way.
void expectSameReadings(const SideRecord& seen, const SideRecord& played);
