// A game's readings a drain at a time: the units the recorder collects, a stream carries and
// the file holds give back the same readings, and the file the same bytes.

#include "replay/drain_coding.h"
#include "replay/key_numbering.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

std::string fixtureBytes() {
    std::ifstream file(STERNREGEN_FIXTURE_DIR "/match.replay", std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void expectSameReadings(const Readings& got, const Readings& expected) {
    EXPECT_EQ(got.clock, expected.clock);
    EXPECT_EQ(got.quits, expected.quits);
    EXPECT_EQ(got.focusLosses, expected.focusLosses);
    EXPECT_EQ(got.keys.counts, expected.keys.counts);
    EXPECT_EQ(got.keys.keys, expected.keys.keys);
}

TEST(DrainCoding, aDecodedFixtureEncodesToItsOwnBytes) {
    const std::string bytes = fixtureBytes();
    Replay fixture;
    std::string reason;
    ASSERT_TRUE(decodeReplay(bytes, fixture, reason)) << reason;
    EXPECT_EQ(encodeReplay(fixture), bytes);
}

// The fixture cut into units as a stream would carry them (a few clock readings before each
// drain, the rest after the last), each coded on its own and read back in turn.
TEST(DrainCoding, aGameSentUnitByUnitArrivesWhole) {
    Replay fixture;
    std::string reason;
    ASSERT_TRUE(decodeReplay(fixtureBytes(), fixture, reason)) << reason;
    const Readings& readings = fixture.readings;
    ReadingsCursor cursor;
    DrainCoder sender;
    std::string wire;
    DrainReadings unit;
    int units = 0;
    while (nextDrain(readings, cursor, unit)) {
        for (int i = 0; i < units % 3; ++i) {
            std::int32_t reading = 0;
            if (nextClockReading(readings, cursor, reading)) {
                unit.clock.push_back(reading);
            }
        }
        encodeDrain(sender, unit, wire);
        ++units;
    }
    DrainReadings rest;
    rest.drained = false;
    for (std::int32_t reading = 0; nextClockReading(readings, cursor, reading);) {
        rest.clock.push_back(reading);
    }
    ASSERT_FALSE(rest.clock.empty());
    encodeDrain(sender, rest, wire);

    DrainCoder receiver;
    Replay received = fixture;
    received.readings = Readings{};
    const char* at = wire.data();
    const char* const end = at + wire.size();
    while (at != end) {
        DrainReadings got;
        ASSERT_TRUE(decodeDrain(receiver, at, end, got));
        appendDrain(received.readings, got);
    }
    expectSameReadings(received.readings, readings);
    EXPECT_EQ(encodeReplay(received), fixtureBytes());
}

TEST(DrainCoding, theCollectorKeepsWhatTheGameReadAsUnits) {
    DrainCollector collector;
    std::array<Uint8, SDLK_LAST> table{};
    collectClockReading(collector, 100);
    collectClockReading(collector, 116);
    // A table that reads other than 1 for a held key, and keys out of the replay's order.
    table[SDLK_s] = 7;
    table[SDLK_LEFT] = 1;
    DrainReadings first = collectDrain(collector, DrainedEvents{false, true}, table.data());
    EXPECT_EQ(first.clock, (std::vector<std::int32_t>{100, 116}));
    EXPECT_TRUE(first.drained);
    EXPECT_TRUE(first.focusLost);
    EXPECT_FALSE(first.quitRequested);
    const std::vector<std::uint16_t> pressed = {static_cast<std::uint16_t>(replayKeyOf(SDLK_s)),
                                                static_cast<std::uint16_t>(replayKeyOf(SDLK_LEFT))};
    EXPECT_EQ(first.changedKeys, pressed);
    // Nothing changed, then a quit; then the readings after the last drain.
    table[SDLK_s] = 1;
    EXPECT_TRUE(collectDrain(collector, DrainedEvents{}, table.data()).changedKeys.empty());
    table[SDLK_LEFT] = 0;
    collectClockReading(collector, 132);
    const DrainReadings quit = collectDrain(collector, DrainedEvents{true, false}, table.data());
    EXPECT_EQ(quit.changedKeys, std::vector<std::uint16_t>{pressed[1]});
    EXPECT_TRUE(quit.quitRequested);
    collectClockReading(collector, 3132);
    const DrainReadings rest = collectRest(collector);
    EXPECT_FALSE(rest.drained);
    EXPECT_EQ(rest.clock, std::vector<std::int32_t>{3132});

    // The replayer's table follows the changes back.
    std::array<Uint8, SDLK_LAST> replayed{};
    applyKeyChanges(replayed, first.changedKeys);
    EXPECT_EQ(replayed[SDLK_s], 1);
    EXPECT_EQ(replayed[SDLK_LEFT], 1);
    applyKeyChanges(replayed, quit.changedKeys);
    EXPECT_EQ(replayed[SDLK_LEFT], 0);
}

// What a peer sends is untrusted: every malformed unit is refused, and the coder and the
// place in the bytes stay as they were, so nothing half-read is taken.
TEST(DrainCoding, refusesEveryMalformedUnit) {
    DrainReadings good;
    good.clock = {2147483600, -2147483630, 5};
    good.focusLost = true;
    good.changedKeys = {4, 273, 322};
    DrainCoder coder;
    coder.lastClock = 77;
    std::string bytes;
    DrainCoder writer = coder;
    encodeDrain(writer, good, bytes);

    const auto refused = [&coder](const std::string& unit) {
        DrainCoder reader = coder;
        const char* at = unit.data();
        DrainReadings got;
        const bool taken = decodeDrain(reader, at, unit.data() + unit.size(), got);
        return !taken && at == unit.data() && reader.lastClock == coder.lastClock;
    };
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        EXPECT_TRUE(refused(bytes.substr(0, cut))) << "cut at " << cut;
    }
    const std::size_t flagsAt = bytes.size() - 1 - 1 - 1 - 2 - 2; // flags, count, keys 4, 273, 322
    ASSERT_EQ(bytes[flagsAt], 6);                                 // focus lost, drained
    const auto withFlags = [&](char flags) {
        std::string changed = bytes;
        changed[flagsAt] = flags;
        return changed;
    };
    const std::string head = bytes.substr(0, flagsAt + 1);
    std::string tooMany;
    putVarint(tooMany, maxClockReadingsPerDrain + 1);
    const std::string cases[] = {
        withFlags(8),                                       // a flag nobody knows
        withFlags(1),                                       // answers without a drain
        head + "\x02\x05\x04",                              // keys out of order
        head + "\x02\x04\x04",                              // a key twice
        head + std::string("\x01\xC3\x02"),                 // key 323, beyond the table
        tooMany,                                            // more readings than a drain can have
        std::string("\x01\xFF\xFF\xFF\xFF\x7F\x04\x00", 8), // a varint longer than 32 bits
    };
    for (const std::string& unit : cases) {
        EXPECT_TRUE(refused(unit)) << testing::PrintToString(unit);
    }

    DrainReadings got;
    const char* at = bytes.data();
    DrainCoder reader = coder;
    ASSERT_TRUE(decodeDrain(reader, at, bytes.data() + bytes.size(), got));
    EXPECT_EQ(at, bytes.data() + bytes.size());
    EXPECT_EQ(got.clock, good.clock);
    EXPECT_EQ(got.changedKeys, good.changedKeys);
    EXPECT_TRUE(got.drained && got.focusLost && !got.quitRequested);
}

} // namespace
