#pragma once

#include "replay/replay.h"

#include "platform/platform.h"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A game's readings as a stream, a drain at a time: what the recorder keeps, the replayer hands
// back, the replay file holds and a binding over the network sends, each frame's worth as it
// comes.
//
// One unit: a drain of the events, with the clock readings the game took since the drain
// before. A game's last unit may be only clock readings (those after its last drain).
struct DrainReadings {
    std::vector<std::int32_t> clock; // since the drain before; the first unit: since the start
    bool drained = true;             // false: no drain ends this unit (the game's last)
    bool quitRequested = false;
    bool focusLost = false;
    std::vector<std::uint16_t> changedKeys; // replay numbers (key_numbering.h), ascending
};

// --- From the seam: the units a game's readings make, as the game takes them. ---
struct DrainCollector {
    DrainReadings pending;
    std::array<Uint8, SDLK_LAST> lastKeys{}; // the table after the drain before, as 0 and 1
};
void collectClockReading(DrainCollector& collector, std::int32_t reading);
// Ends the pending unit with the drain's answers and the held keys after it (this build's
// table), and gives it; the next unit starts empty.
DrainReadings collectDrain(DrainCollector& collector, const DrainedEvents& drained,
                           const Uint8* heldKeys);
// The clock readings after the last drain, as a last unit; empty clock when there were none.
DrainReadings collectRest(DrainCollector& collector);

// --- A game's readings in memory (Readings), a unit at a time. ---
void appendDrain(Readings& readings, const DrainReadings& unit);
// Where a reader of Readings stands. The clock readings and the drains are taken apart, as
// the game asks for them: the file does not say which readings came before which drain.
struct ReadingsCursor {
    std::size_t clockAt = 0;
    std::size_t drainAt = 0;
    std::size_t keyAt = 0;
};
// False when every reading of the kind has been taken.
bool nextClockReading(const Readings& readings, ReadingsCursor& cursor, std::int32_t& reading);
// The next drain's answers and key changes (the unit's clock left empty).
bool nextDrain(const Readings& readings, ReadingsCursor& cursor, DrainReadings& unit);
// Applies a unit's key changes to a table of held keys in this build's numbering.
void applyKeyChanges(std::array<Uint8, SDLK_LAST>& table, const std::vector<std::uint16_t>& keys);

// --- The units' bytes. ---
// Each clock reading is coded against the one before (the stream's first against 0), on
// both ends of a stream: the coder holds that reading.
struct DrainCoder {
    std::uint32_t lastClock = 0;
};
// The numbers are varints: 7 bits a byte, lowest first, the high bit set when more follow.
void putVarint(std::string& out, std::uint32_t value);
bool takeVarint(const char*& at, const char* end, std::uint32_t& value);
// A clock reading as its difference from the one before, zigzag-coded, as a varint.
void putClockReading(DrainCoder& coder, std::int32_t reading, std::string& out);
bool takeClockReading(DrainCoder& coder, const char*& at, const char* end, std::int32_t& reading);
// A drain's key changes: their count, then the keys ascending, each a varint.
void putKeyChanges(const std::vector<std::uint16_t>& keys, std::string& out);
// False for more keys than the table has, a key beyond it, or keys out of order.
bool takeKeyChanges(const char*& at, const char* end, std::vector<std::uint16_t>& keys);

// One unit on its own, as a stream over the network carries it: the number of clock readings
// and each reading, a byte of flags (1 quit, 2 focus lost, 4 drained), then the key changes.
void encodeDrain(DrainCoder& coder, const DrainReadings& unit, std::string& out);
// Takes one unit from the front of the bytes. False, with the coder as it was, when they hold
// no whole unit or a malformed one; a unit claims at most maxClockReadingsPerDrain readings.
constexpr std::uint32_t maxClockReadingsPerDrain = 65535;
bool decodeDrain(DrainCoder& coder, const char*& at, const char* end, DrainReadings& unit);
