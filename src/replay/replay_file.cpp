/*
 * Turns a replay into the bytes of its file and back, and compares its sprites with those in a
 * data folder. The file is a run of text lines, then four coded streams, each behind a text line
 * giving its count and byte size, then a check line over all that comes before. Writer and reader
 * go through these parts in the same fixed order, so a change to one needs the same change in the
 * other. The reader settles the format and the check sum before it parses the rest, and the first
 * thing wrong ends it with a reason.
 */
#include "replay/digest.h"
#include "replay/drain_coding.h"
#include "replay/replay.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// Sprite lines are written in this order when the digests come from currentSpriteDigests. Changing
// the list makes spriteMismatch report replays recorded with the old one.
const char* const replaySpriteNames[5] = {"Ship.bmp", "Ship2.bmp", "Asteroid.bmp", "Explosion.bmp",
                                          "Bonus.bmp"};

namespace {

constexpr const char* magicLine = "sternregen replay";
// A day of play at 1000 frames a second: more readings than any real game takes, so that no
// claimed count makes the reader take memory it has no bytes for.
constexpr std::size_t maxReadings = 1000u * 60 * 60 * 24;
constexpr std::size_t checkLineSize = 23; // "check " + 16 hex digits + "\n"

// Clock readings: each as its difference from the one before (the first from 0), wrapping.
std::string encodeClock(const std::vector<std::int32_t>& clock) {
    std::string out;
    DrainCoder coder;
    for (const std::int32_t reading : clock) {
        putClockReading(coder, reading, out);
    }
    return out;
}

// One flag for each drain: the lengths of the alternating runs of 0 and 1, starting with 0.
std::string encodeFlags(const std::vector<std::uint8_t>& flags) {
    std::string out;
    std::uint8_t value = 0;
    std::uint32_t run = 0;
    for (const std::uint8_t flag : flags) {
        if (flag != value) {
            putVarint(out, run);
            value = flag;
            run = 0;
        }
        ++run;
    }
    // The last run has no change of value after it to write it out. With no flags at all this
    // writes a single run of 0.
    putVarint(out, run);
    return out;
}

// Key tables: groups of (unchanged drains, a drain's key changes), a group with no changes
// ending the stream.
std::string encodeKeys(const Readings& readings) {
    std::string out;
    std::uint32_t unchanged = 0;
    ReadingsCursor cursor;
    DrainReadings drain;
    while (nextDrain(readings, cursor, drain)) {
        if (drain.changedKeys.empty()) {
            ++unchanged;
            continue;
        }
        putVarint(out, unchanged);
        putKeyChanges(drain.changedKeys, out);
        unchanged = 0;
    }
    if (unchanged > 0) {
        putVarint(out, unchanged);
        putKeyChanges({}, out);
    }
    return out;
}

// The byte size lets the reader step over the coded bytes, which may themselves hold a newline.
// Nothing separates them from the next line, which starts right after the last byte.
void putStream(std::string& out, const char* name, const char* coding, std::size_t count,
               const std::string& bytes) {
    out += std::string("stream ") + name + " " + coding + " " + std::to_string(count) + " " +
           std::to_string(bytes.size()) + "\n" + bytes;
}

const char* modeName(GameMode mode) {
    return mode == GameMode::single ? "single" : "match";
}

// Reads the file from the front, never past its end.
struct Cursor {
    const std::string& bytes;
    std::size_t at = 0;
    std::size_t end; // where the check line begins

    // Takes the line without its newline and moves past it. A newline at or beyond end does not
    // count, so at never passes end; on false both at and out stay as they were.
    bool line(std::string& out) {
        const std::size_t newline = bytes.find('\n', at);
        if (newline == std::string::npos || newline >= end) {
            return false;
        }
        out = bytes.substr(at, newline - at);
        at = newline + 1;
        return true;
    }
};

// Needs a fresh coder, as encodeClock uses, because each reading builds on the one before. Bytes
// left over after count readings are refused like too few.
bool decodeClock(const char* at, const char* end, std::size_t count,
                 std::vector<std::int32_t>& clock) {
    DrainCoder coder;
    clock.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::int32_t reading = 0;
        if (!takeClockReading(coder, at, end, reading)) {
            return false;
        }
        clock.push_back(reading);
    }
    return at == end;
}

bool decodeFlags(const char* at, const char* end, std::size_t count,
                 std::vector<std::uint8_t>& flags) {
    std::uint8_t value = 0;
    while (at != end) {
        std::uint32_t run = 0;
        // A run is held against the room left before it is inserted, so flags never grows past
        // count and the subtraction cannot wrap.
        if (!takeVarint(at, end, run) || run > count - flags.size()) {
            return false;
        }
        flags.insert(flags.end(), run, value);
        value ^= 1;
    }
    return flags.size() == count;
}

bool decodeKeys(const char* at, const char* end, std::size_t count, KeyChanges& changes) {
    while (changes.counts.size() < count) {
        std::uint32_t unchanged = 0;
        std::vector<std::uint16_t> keys;
        // A group of no unchanged drains and no changes would cover nothing. encodeKeys writes
        // none, and it is refused here.
        if (!takeVarint(at, end, unchanged) || unchanged > count - changes.counts.size() ||
            !takeKeyChanges(at, end, keys) || (unchanged == 0 && keys.empty())) {
            return false;
        }
        changes.counts.insert(changes.counts.end(), unchanged, 0);
        if (keys.empty()) {
            break;
        }
        // The unchanged drains have already filled the count, which leaves no place for the drain
        // these keys belong to.
        if (changes.counts.size() == count) {
            return false;
        }
        changes.counts.push_back(static_cast<std::uint16_t>(keys.size()));
        changes.keys.insert(changes.keys.end(), keys.begin(), keys.end());
    }
    return at == end && changes.counts.size() == count;
}

// "key rest": true with rest when the line starts so.
bool field(const std::string& line, const char* key, std::string& rest) {
    const std::size_t length = std::strlen(key);
    // The size test comes before line[length] is read, and the space keeps a longer word that
    // merely starts with key from matching. "format 1" leaves "1"; a key followed by its space
    // alone leaves an empty rest.
    if (line.compare(0, length, key) != 0 || line.size() <= length || line[length] != ' ') {
        return false;
    }
    rest = line.substr(length + 1);
    return true;
}

bool number(const std::string& text, long long low, long long high, long long& value) {
    if (text.empty() || text.size() > 20) {
        return false;
    }
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    // The whole text must be used up. strtoll clamps a number too large for it, which the callers'
    // much narrower ranges then refuse. A minus sign passes where low allows negative values.
    return *end == '\0' && value >= low && value <= high && text[0] != '+' && text[0] != ' ';
}

bool hex64(const std::string& text, std::uint64_t& value) {
    // Checked before the conversion because strtoull would also take a sign, a 0x prefix or fewer
    // digits. Sixteen digits fill 64 bits exactly, so it cannot overflow.
    if (text.size() != 16 || text.find_first_not_of("0123456789abcdef") != std::string::npos) {
        return false;
    }
    value = std::strtoull(text.c_str(), nullptr, 16);
    return true;
}

// A printable text of the header's own: no control characters, a bounded length.
bool plainText(const std::string& text) {
    if (text.empty() || text.size() > 64) {
        return false;
    }
    for (const char c : text) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
        // text would be refused. The bound of 64 counts bytes, not characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            return false;
        }
    }
    return true;
}

bool fail(std::string& reason, const std::string& why) {
    reason = why;
    return false;
}

bool splitStream(const std::string& rest, std::string& name, std::string& coding, long long& count,
                 long long& size) {
    const std::size_t a = rest.find(' ');
    // A missing space is carried along as npos, so one test after the third search covers all
    // three. "clock delta 3 5" splits at 5, 11 and 13; a further space would land in the size
    // text, which number refuses.
    const std::size_t b = a == std::string::npos ? a : rest.find(' ', a + 1);
    const std::size_t c = b == std::string::npos ? b : rest.find(' ', b + 1);
    if (c == std::string::npos) {
        return false;
    }
    name = rest.substr(0, a);
    coding = rest.substr(a + 1, b - a - 1);
    return number(rest.substr(b + 1, c - b - 1), 0, maxReadings, count) &&
           number(rest.substr(c + 1), 0, 0x7FFFFFFF, size);
}

} // namespace

// Texts go in as they are, so the caller keeps them to what decodeReplay takes: no control
// characters, at most 64 bytes for a line's text, no space in the build or in a sprite's name, and
// a length that is not negative.
std::string encodeReplay(const Replay& replay) {
    const GameOutcome& outcome = replay.outcome;
    std::string out = std::string(magicLine) + "\n";
    out += "format " + std::to_string(replayFormat) + "\n";
    out += "game " + replay.gameVersion + " " + replay.build + "\n";
    out += std::string("mode ") + modeName(outcome.mode) + "\n";
    out += "date " + replay.date + "\n";
    out += "length " + std::to_string(replay.lengthMs) + "\n";
    out += "result " + std::to_string(outcome.score1) + " " + std::to_string(outcome.score2) + " " +
           std::to_string(outcome.winner) + "\n";
    for (const SpriteDigest& sprite : replay.sprites) {
        out += "sprite " + sprite.name + " " + hexDigest(sprite.digest) + "\n";
    }
    const Readings& readings = replay.readings;
    putStream(out, "clock", "delta", readings.clock.size(), encodeClock(readings.clock));
    putStream(out, "quits", "runs", readings.quits.size(), encodeFlags(readings.quits));
    putStream(out, "focus", "runs", readings.focusLosses.size(), encodeFlags(readings.focusLosses));
    putStream(out, "keys", "changes", readings.keys.counts.size(), encodeKeys(readings));
    // The sum is taken before this line is appended, so it covers every byte in front of "check ".
    out += "check " + hexDigest(fnv1a64(out.data(), out.size())) + "\n";
    return out;
}

bool decodeReplay(const std::string& bytes, Replay& replay, std::string& reason) {
    // Nothing of an earlier replay stays behind. After a false return it may be partly filled, so
    // it is only to be used after true.
    replay = Replay{};
    if (bytes.empty()) {
        return fail(reason, "the file is empty");
    }
    Cursor cursor{bytes, 0, bytes.size()};
    std::string line;
    if (!cursor.line(line) || line != magicLine) {
        return fail(reason,
                    std::string("not a replay: its first line is not \"") + magicLine + "\"");
    }
    std::string rest;
    long long format = 0;
    if (!cursor.line(line)) {
        return fail(reason, "cut short before its format line");
    }
    if (!field(line, "format", rest) || !number(rest, 1, 1000000, format)) {
        return fail(reason, "damaged: no format version in its second line");
    }
    // Tested ahead of the check line, so that a file in a newer format gets this reason whatever
    // its end looks like.
    if (format > replayFormat) {
        return fail(reason, "recorded in format " + std::to_string(format) +
                                ", newer than this build reads (format " +
                                std::to_string(replayFormat) + ")");
    }
    // Everything after the format line is checked at once: any change in it shows.
    const std::size_t checkAt = bytes.size() - std::min(bytes.size(), checkLineSize);
    std::uint64_t check = 0;
    // The first test keeps the check line from overlapping the lines already read. In a file of
    // 1000 bytes it begins at 977, its digits fill 983 to 998 and the newline is byte 999.
    if (bytes.size() < cursor.at + checkLineSize || bytes.back() != '\n' ||
        bytes.compare(checkAt, 6, "check ") != 0 || !hex64(bytes.substr(checkAt + 6, 16), check)) {
        return fail(reason, "cut short: no check line at its end");
    }
    if (fnv1a64(bytes.data(), checkAt) != check) {
        return fail(reason, "damaged: its check sum does not match its contents");
    }
    // Header lines and streams now have to end before the check line, and can take none of its
    // bytes.
    cursor.end = checkAt;

    // From here on the bytes are as written, by this program or one that follows the format.
    const auto expect = [&](const char* key) {
        // Each call overwrites line and rest, so a value has to be copied out before the next one
        // is asked for.
        return cursor.line(line) && field(line, key, rest);
    };
    const std::string malformed = "damaged: a malformed ";
    if (!expect("game") || rest.find(' ') == std::string::npos || !plainText(rest)) {
        return fail(reason, malformed + "game line");
    }
    // Split at the last space, so a version may hold spaces and a build may not: "1.2 beta
    // desktop" gives "1.2 beta" and "desktop".
    replay.gameVersion = rest.substr(0, rest.rfind(' '));
    replay.build = rest.substr(rest.rfind(' ') + 1);
    if (!expect("mode") || (rest != "single" && rest != "match")) {
        return fail(reason, malformed + "mode line");
    }
    replay.outcome.mode = rest == "single" ? GameMode::single : GameMode::match;
    if (!expect("date") || !plainText(rest)) {
        return fail(reason, malformed + "date line");
    }
    replay.date = rest;
    long long value = 0;
    if (!expect("length") || !number(rest, 0, 0x7FFFFFFF, value)) {
        return fail(reason, malformed + "length line");
    }
    replay.lengthMs = static_cast<std::int32_t>(value);
    long long score1 = 0;
    long long score2 = 0;
    long long winner = 0;
    if (!expect("result")) {
        return fail(reason, malformed + "result line");
    }
    const std::size_t firstSpace = rest.find(' ');
    const std::size_t secondSpace =
        firstSpace == std::string::npos ? firstSpace : rest.find(' ', firstSpace + 1);
    // Both scores may be negative. The winner is 0 for none, or the number of the player; "120 80
    // 1" has its spaces at 3 and 6.
    if (secondSpace == std::string::npos ||
        !number(rest.substr(0, firstSpace), INT32_MIN, INT32_MAX, score1) ||
        !number(rest.substr(firstSpace + 1, secondSpace - firstSpace - 1), INT32_MIN, INT32_MAX,
                score2) ||
        !number(rest.substr(secondSpace + 1), 0, 2, winner)) {
        return fail(reason, malformed + "result line");
    }
    replay.outcome.score1 = static_cast<std::int32_t>(score1);
    replay.outcome.score2 = static_cast<std::int32_t>(score2);
    replay.outcome.winner = static_cast<int>(winner);
    // Ends at the first line that is no sprite line and leaves it in line for the clock stream
    // below. If the lines run out, line still holds the last one read, which then fails as a
    // stream line.
    while (cursor.line(line) && field(line, "sprite", rest)) {
        const std::size_t space = rest.find(' ');
        SpriteDigest sprite{};
        // The seventeenth sprite line is refused, so a file cannot make the list grow without end.
        if (space == std::string::npos || !plainText(rest.substr(0, space)) ||
            !hex64(rest.substr(space + 1), sprite.digest) || replay.sprites.size() >= 16) {
            return fail(reason, malformed + "sprite line");
        }
        sprite.name = rest.substr(0, space);
        replay.sprites.push_back(sprite);
    }
    // The streams, in their fixed order; the line just read is the first one's.
    struct Expected {
        const char* name;
        const char* coding;
    };
    const Expected streams[] = {
        {"clock", "delta"}, {"quits", "runs"}, {"focus", "runs"}, {"keys", "changes"}};
    bool first = true;
    for (const Expected& expected : streams) {
        std::string name;
        std::string coding;
        long long count = 0;
        long long size = 0;
        // Only the first stream skips the read, as its line was taken by the sprite loop. Name and
        // coding must both be the expected ones, so streams that are swapped or coded otherwise
        // are refused.
        if ((!first && !cursor.line(line)) || !field(line, "stream", rest) ||
            !splitStream(rest, name, coding, count, size) || name != expected.name ||
            coding != expected.coding) {
            return fail(reason, malformed + expected.name + " stream");
        }
        first = false;
        // Compared with the bytes left instead of adding size to at. The size is not negative and
        // at is never past end, so neither the cast nor the subtraction wraps.
        if (static_cast<std::size_t>(size) > cursor.end - cursor.at) {
            return fail(reason, std::string("damaged: its ") + expected.name +
                                    " stream claims more bytes than the file holds");
        }
        const char* from = bytes.data() + cursor.at;
        const char* to = from + size;
        cursor.at += static_cast<std::size_t>(size);
        const auto n = static_cast<std::size_t>(count);
        Readings& r = replay.readings;
        // Each decoder must use up exactly the bytes from here to the stream's end and yield
        // exactly n entries.
        const bool decoded = name == "clock"   ? decodeClock(from, to, n, r.clock)
                             : name == "quits" ? decodeFlags(from, to, n, r.quits)
                             : name == "focus" ? decodeFlags(from, to, n, r.focusLosses)
                                               : decodeKeys(from, to, n, r.keys);
        if (!decoded) {
            return fail(reason, std::string("damaged: its ") + expected.name +
                                    " stream does not hold what its line claims");
        }
    }
    if (cursor.at != cursor.end) {
        return fail(reason, "damaged: bytes after its last stream");
    }
    // Each drain has one entry in all three streams. The clock has a count of its own, which
    // readingsDisagreement weighs against the drains.
    if (replay.readings.quits.size() != replay.readings.keys.counts.size() ||
        replay.readings.quits.size() != replay.readings.focusLosses.size()) {
        return fail(reason, "damaged: its streams disagree on the number of drains");
    }
    return true;
}

std::vector<SpriteDigest> currentSpriteDigests(const std::string& dataFolder) {
    std::vector<SpriteDigest> digests;
    for (const char* name : replaySpriteNames) {
        // A sprite that cannot be read has digest 0: the game would not start without it.
        digests.push_back(SpriteDigest{name, fileDigest(dataFolder + "/" + name).value_or(0)});
    }
    return digests;
}

std::string spriteMismatch(const Replay& replay, const std::string& dataFolder) {
    const std::vector<SpriteDigest> current = currentSpriteDigests(dataFolder);
    for (const SpriteDigest& recorded : replay.sprites) {
        bool same = false;
        for (const SpriteDigest& here : current) {
            // Matched by name, so the order of the sprite lines does not matter. A sprite that
            // cannot be read now has digest 0 and so differs from one recorded with another
            // digest.
            same = same || (here.name == recorded.name && here.digest == recorded.digest);
        }
        if (!same) {
            return "recorded with other sprites: " + dataFolder + "/" + recorded.name + " differs";
        }
    }
    // The loop looks only at sprites the replay names. One naming four of the five, all matching,
    // gets through it and is caught here.
    if (replay.sprites.size() != current.size()) {
        return "recorded with other sprites: it names " + std::to_string(replay.sprites.size()) +
               " of the " + std::to_string(current.size());
    }
    return "";
}
