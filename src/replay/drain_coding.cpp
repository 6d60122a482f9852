/*
 * Carries a game's readings between three forms: units collected while the game runs, the parallel
 * lists of Readings, and bytes. The collector gathers clock readings until a drain closes the
 * unit, and remembers the key table so that only changes are stored. Units appended to Readings
 * are taken back through a cursor whose clock and drain positions move independently. In bytes,
 * clock readings are differences, so both ends must start from equal DrainCoder states and handle
 * the same units in the same order.
 */
#include "replay/drain_coding.h"

#include "replay/key_numbering.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Moves the sign to the lowest bit, so that small differences of either sign give short varints:
// 0, -1, 1, -2 become 0, 1, 2, 3.
std::uint32_t zigzag(std::int32_t value) {
    return (static_cast<std::uint32_t>(value) << 1) ^ static_cast<std::uint32_t>(value >> 31);
}

// The negated low bit makes a mask of all zeros or all ones: 3 gives 1 ^ 0xFFFFFFFF, which is -2.
std::int32_t unzigzag(std::uint32_t value) {
    return static_cast<std::int32_t>((value >> 1) ^ (~(value & 1) + 1));
}

// These bits are written to the stream, so encoder and decoder must agree on them.
enum DrainFlag : std::uint8_t { quitFlag = 1, focusFlag = 2, drainedFlag = 4 };

} // namespace

void collectClockReading(DrainCollector& collector, std::int32_t reading) {
    collector.pending.clock.push_back(reading);
}

// Keys are compared only between drains: one pressed and released again since the drain before
// leaves no change.
DrainReadings collectDrain(DrainCollector& collector, const DrainedEvents& drained,
                           const Uint8* heldKeys) {
    DrainReadings unit = std::move(collector.pending);
    // A moved-from unit has unspecified lists, so the next one is started afresh explicitly.
    collector.pending = DrainReadings{};
    unit.drained = true;
    unit.quitRequested = drained.quitRequested;
    unit.focusLost = drained.focusLost;
    std::array<Uint8, SDLK_LAST>& last = collector.lastKeys;
    // Most drains change nothing: one comparison of the whole table.
    if (std::memcmp(heldKeys, last.data(), last.size()) != 0) {
        for (int key = 0; key < SDLK_LAST; ++key) {
            // Kept as 0 and 1: a table whose keys read other than 1 when held compares unequal
            // each time, and costs only this loop.
            const Uint8 held = heldKeys[key] != 0;
            // A key with a negative replay number is not recorded, but its state is still
            // remembered below.
            const int replayKey = held != last[key] ? replayKeyOf(key) : -1;
            if (replayKey >= 0) {
                unit.changedKeys.push_back(static_cast<std::uint16_t>(replayKey));
            }
            last[key] = held;
        }
        // Ascending in the replay's numbering, which need not follow this build's.
        std::sort(unit.changedKeys.begin(), unit.changedKeys.end());
    }
    return unit;
}

DrainReadings collectRest(DrainCollector& collector) {
    DrainReadings unit = std::move(collector.pending);
    collector.pending = DrainReadings{};
    // A fresh unit has drained set; left so, appendDrain would record a drain that never happened.
    unit.drained = false;
    return unit;
}

void appendDrain(Readings& readings, const DrainReadings& unit) {
    readings.clock.insert(readings.clock.end(), unit.clock.begin(), unit.clock.end());
    // Quits, focus losses and key counts each grow by one entry per drain, so one index serves all
    // three.
    if (unit.drained) {
        readings.quits.push_back(unit.quitRequested);
        readings.focusLosses.push_back(unit.focusLost);
        readings.keys.counts.push_back(static_cast<std::uint16_t>(unit.changedKeys.size()));
        readings.keys.keys.insert(readings.keys.keys.end(), unit.changedKeys.begin(),
                                  unit.changedKeys.end());
    }
}

bool nextClockReading(const Readings& readings, ReadingsCursor& cursor, std::int32_t& reading) {
    if (cursor.clockAt >= readings.clock.size()) {
        return false;
    }
    reading = readings.clock[cursor.clockAt++];
    return true;
}

bool nextDrain(const Readings& readings, ReadingsCursor& cursor, DrainReadings& unit) {
    const std::size_t at = cursor.drainAt;
    // Everything is checked before anything is taken, so a false result leaves cursor and unit
    // unchanged. The subtraction cannot wrap while keyAt moves only by counts that passed this
    // check on the same Readings.
    if (at >= readings.quits.size() || at >= readings.focusLosses.size() ||
        at >= readings.keys.counts.size() ||
        readings.keys.counts[at] > readings.keys.keys.size() - cursor.keyAt) {
        return false;
    }
    unit = DrainReadings{};
    unit.quitRequested = readings.quits[at] != 0;
    unit.focusLost = readings.focusLosses[at] != 0;
    const std::uint16_t changed = readings.keys.counts[at];
    const auto first = readings.keys.keys.begin() + static_cast<std::ptrdiff_t>(cursor.keyAt);
    unit.changedKeys.assign(first, first + changed);
    cursor.keyAt += changed;
    ++cursor.drainAt;
    return true;
}

// A change is a flip, not a state: the table must stand as it was after the drain before, and
// applying the same unit twice undoes it. Numbers without a key in this build's table are skipped.
void applyKeyChanges(std::array<Uint8, SDLK_LAST>& table, const std::vector<std::uint16_t>& keys) {
    for (const std::uint16_t replayKey : keys) {
        const int key = buildKeyOf(replayKey);
        if (key >= 0 && key < SDLK_LAST) {
            table[key] = table[key] == 0 ? 1 : 0;
        }
    }
}

// For example, 300 is written as AC 02: its low seven bits with the high bit set, then 300 >> 7.
void putVarint(std::string& out, std::uint32_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

// On failure at may already have moved into the number, which is why decodeDrain reads through a
// copy.
bool takeVarint(const char*& at, const char* end, std::uint32_t& value) {
    value = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        if (at == end) {
            return false;
        }
        const auto byte = static_cast<unsigned char>(*at++);
        // The fifth byte has room for bits 28 to 31 only; a larger value would overflow 32 bits or
        // announce a sixth byte.
        if (shift == 28 && byte > 0x0F) {
            return false;
        }
        value |= std::uint32_t{byte & 0x7Fu} << shift;
        if ((byte & 0x80) == 0) {
            return true;
        }
    }
    return false;
}

void putClockReading(DrainCoder& coder, std::int32_t reading, std::string& out) {
    const auto bits = static_cast<std::uint32_t>(reading);
    // The unsigned difference wraps where a signed one could overflow, and the decoder's addition
    // wraps back. From a new coder, readings 1000 and 1016 are coded as 2000 and 32.
    putVarint(out, zigzag(static_cast<std::int32_t>(bits - coder.lastClock)));
    coder.lastClock = bits;
}

bool takeClockReading(DrainCoder& coder, const char*& at, const char* end, std::int32_t& reading) {
    std::uint32_t coded = 0;
    if (!takeVarint(at, end, coded)) {
        return false;
    }
    coder.lastClock += static_cast<std::uint32_t>(unzigzag(coded));
    reading = static_cast<std::int32_t>(coder.lastClock);
    return true;
}

void putKeyChanges(const std::vector<std::uint16_t>& keys, std::string& out) {
    putVarint(out, static_cast<std::uint32_t>(keys.size()));
    for (const std::uint16_t key : keys) {
        putVarint(out, key);
    }
}

bool takeKeyChanges(const char*& at, const char* end, std::vector<std::uint16_t>& keys) {
    std::uint32_t count = 0;
    if (!takeVarint(at, end, count) || count > replayKeyCount) {
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t key = 0;
        // Strictly ascending order also refuses duplicates, which would flip a key back; i > 0
        // keeps back() from an empty list.
        if (!takeVarint(at, end, key) || key >= replayKeyCount || (i > 0 && key <= keys.back())) {
            return false;
        }
        keys.push_back(static_cast<std::uint16_t>(key));
    }
    return true;
}

// From a new coder, a drained unit with readings 1000 and 1016 and no key changes becomes 02 D0 0F
// 20 04 00.
void encodeDrain(DrainCoder& coder, const DrainReadings& unit, std::string& out) {
    putVarint(out, static_cast<std::uint32_t>(unit.clock.size()));
    for (const std::int32_t reading : unit.clock) {
        putClockReading(coder, reading, out);
    }
    out.push_back(static_cast<char>((unit.quitRequested ? quitFlag : 0) |
                                    (unit.focusLost ? focusFlag : 0) |
                                    (unit.drained ? drainedFlag : 0)));
    putKeyChanges(unit.changedKeys, out);
}

bool decodeDrain(DrainCoder& coder, const char*& at, const char* end, DrainReadings& unit) {
    // Decoding works on copies that are handed over only at the end, so after a failure the caller
    // can try again from the same place with more bytes.
    DrainCoder next = coder;
    const char* from = at;
    DrainReadings decoded;
    std::uint32_t readings = 0;
    if (!takeVarint(from, end, readings) || readings > maxClockReadingsPerDrain) {
        return false;
    }
    for (std::uint32_t i = 0; i < readings; ++i) {
        std::int32_t reading = 0;
        if (!takeClockReading(next, from, end, reading)) {
            return false;
        }
        decoded.clock.push_back(reading);
    }
    if (from == end) {
        return false;
    }
    const auto flags = static_cast<std::uint8_t>(*from++);
    if ((flags & ~(quitFlag | focusFlag | drainedFlag)) != 0 ||
        !takeKeyChanges(from, end, decoded.changedKeys)) {
        return false;
    }
    decoded.quitRequested = (flags & quitFlag) != 0;
    decoded.focusLost = (flags & focusFlag) != 0;
    decoded.drained = (flags & drainedFlag) != 0;
    // A unit without a drain answers nothing.
    if (!decoded.drained && (flags != 0 || !decoded.changedKeys.empty())) {
        return false;
    }
    coder = next;
    at = from;
    unit = std::move(decoded);
    return true;
}
