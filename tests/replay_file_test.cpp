// Replay files: what the writer writes the reader reads back, and every damaged file is
// refused with its reason, never a crash or a hang.

#include "platform/platform.h"
#include "replay/digest.h"
#include "replay/replay.h"
#include "replay/replayer.h"
#include "support/asset_folder.h"
#include "support/resident_memory.h"
#include "support/scripted_platform.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <string>

namespace {

// The sample most tests here start from. The damage tests search its encoded form for literal text
// such as "length 80", "result 12 -3 1" and "stream keys changes 5 12", so a value changed here
// must be changed there too.
Replay smallReplay() {
    Replay replay;
    replay.gameVersion = "1.0.0";
    replay.build = "desktop";
    replay.date = "2026-12-31T22:42:01Z";
    // Must equal the span of the clock below: 48 ms from 2147483600 up to the wrap at 2^31, then
    // 32 ms from -2147483648 to -2147483616, 80 in all. The reader refuses a file where the two
    // differ.
    replay.lengthMs = 80;
    replay.outcome = GameOutcome{GameMode::match, 12, -3, 1};
    replay.sprites = {{"Ship.bmp", 0x0123456789abcdefu}, {"Bonus.bmp", 42}};
    Readings& r = replay.readings;
    // Readings across the wrap of the 32-bit counter, backwards steps and a quit at the end;
    // the last is 80 ms after the first.
    r.clock = {2147483600,  2147483640,  -2147483630, -2147483614,
               -2147483620, -2147483620, -2147483625, -2147483616};
    // One entry for each drain of the events, so quits, focusLosses and keys.counts must have the
    // same length, here 5. The runs of this one are 2, 1, 1 and 1 long, the bytes \x02\x01\x01\x01
    // that the damage tests look for.
    r.quits = {0, 0, 1, 0, 1};
    r.focusLosses = {0, 0, 0, 1, 0};
    // Each count says how many entries of keys belong to that drain, so the counts must add up to
    // the length of keys. Here the first drain takes SDLK_LEFT, the third SDLK_a and SDLK_LEFT,
    // the fifth SDLK_ESCAPE.
    r.keys.counts = {1, 0, 2, 0, 1};
    r.keys.keys = {SDLK_LEFT, SDLK_a, SDLK_LEFT, SDLK_ESCAPE};
    return replay;
}

const std::string checkLinePrefix = "check ";

// The file with its last line written anew for what comes before it.
std::string resealed(std::string bytes) {
    const std::size_t at = bytes.rfind(checkLinePrefix);
    // A whole check line is 23 bytes: 6 of prefix, 16 hex digits and the newline. Anything else
    // after the last prefix stays in place as content, and the new line is added behind it.
    if (at != std::string::npos && bytes.size() - at == 23) {
        bytes.resize(at);
    }
    return bytes + checkLinePrefix + hexDigest(fnv1a64(bytes.data(), bytes.size())) + "\n";
}

// Changes the first occurrence only, and from need not be a whole line. A text that is not found
// is reported by name before replace throws std::out_of_range at npos.
std::string replacedLine(const std::string& bytes, const std::string& from, const std::string& to) {
    std::string changed = bytes;
    const std::size_t at = changed.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return changed.replace(at, from.size(), to);
}

// "accepted" matches none of the reasons in the damage table, so a damaged file that is read after
// all fails its case there.
std::string refusal(const std::string& bytes) {
    Replay replay;
    std::string reason;
    return decodeReplay(bytes, replay, reason) ? "accepted" : reason;
}

TEST(ReplayFile, readsBackWhatItWrote) {
    const Replay original = smallReplay();
    const std::string bytes = encodeReplay(original);
    Replay read;
    std::string reason;
    ASSERT_TRUE(decodeReplay(bytes, read, reason)) << reason;
    EXPECT_EQ(read.gameVersion, "1.0.0");
    EXPECT_EQ(read.build, "desktop");
    EXPECT_EQ(read.date, original.date);
    EXPECT_EQ(read.lengthMs, 80);
    EXPECT_EQ(read.outcome.mode, GameMode::match);
    EXPECT_EQ(read.outcome.score1, 12);
    EXPECT_EQ(read.outcome.score2, -3);
    EXPECT_EQ(read.outcome.winner, 1);
    ASSERT_EQ(read.sprites.size(), 2u);
    // The digest has bits set above the lower 32, so one cut to 32 bits on the way would not
    // compare equal.
    EXPECT_EQ(read.sprites[0].digest, 0x0123456789abcdefu);
    EXPECT_EQ(read.readings.clock, original.readings.clock);
    EXPECT_EQ(read.readings.quits, original.readings.quits);
    EXPECT_EQ(read.readings.focusLosses, original.readings.focusLosses);
    EXPECT_EQ(read.readings.keys.counts, original.readings.keys.counts);
    EXPECT_EQ(read.readings.keys.keys, original.readings.keys.keys);
}

TEST(ReplayFile, aMinuteOfSteadyPlayIsSmall) {
    Replay replay = smallReplay();
    Readings& r = replay.readings;
    // Clears the streams only; the version, sprite and result lines of the sample still count
    // towards the size.
    r = Readings{};
    for (int frame = 0; frame < 3600; ++frame) {
        // The steps are not quite even: 1000, 1017, 1034, 1048, so 17, 17 and 14 ms in turn. 3600
        // frames of about 16 ms make nearly a minute.
        r.clock.push_back(1000 + frame * 16 + frame % 3);
        r.quits.push_back(0);
        r.focusLosses.push_back(0);
        // A key pressed or let go every half second.
        const bool change = frame % 30 == 0;
        r.keys.counts.push_back(change ? 1 : 0);
        if (change) {
            r.keys.keys.push_back(SDLK_LEFT);
        }
    }
    // The clock alone has 3600 readings, which would take 14400 bytes as plain 32-bit numbers. The
    // limit thus holds only if steady steps and long runs without events are packed tightly.
    EXPECT_LT(encodeReplay(replay).size(), 5000u);
}

struct Damage {
    const char* what;
    std::string bytes;
    const char* reason; // the start of the reason it is refused with
};

TEST(ReplayFile, refusesEveryDamagedFileWithItsReason) {
    const std::string good = encodeReplay(smallReplay());
    const std::string magic = "sternregen replay\n";
    // Cases without resealed must be refused before the check sum is compared, or by it. That
    // "format 2" is named as a newer format, although its check sum no longer fits, shows that the
    // format is looked at first. The resealed cases carry a matching check sum, so only the
    // reading of the fields can refuse them.
    std::vector<Damage> damages = {
        {"empty", "", "the file is empty"},
        {"another kind of file", "BM6\x0c\0\0", "not a replay"},
        {"cut in its first line", good.substr(0, 9), "not a replay"},
        {"cut after its first line", magic, "cut short before its format line"},
        {"cut in its format line", good.substr(0, magic.size() + 4), "cut short before its format"},
        {"a future format", replacedLine(good, "format 1", "format 2"),
         "recorded in format 2, newer than this build reads (format 1)"},
        {"the other build's future format",
         resealed(replacedLine(replacedLine(good, "format 1", "format 7"), "1.0.0 desktop",
                               "3.0.0 browser")),
         "recorded in format 7"},
        {"no format number", replacedLine(good, "format 1", "format one"), "damaged: no format"},
        {"a bit flipped in a stream",
         [&] {
             std::string flipped = good;
             // Two bytes ahead of the keys line lies the data of the stream before it. The headers
             // stay intact and the file is not resealed, so the check sum has to notice the
             // change.
             flipped[good.find("stream keys") - 2] ^= 0x10;
             return flipped;
         }(),
         "damaged: its check sum does not match"},
        {"a bit flipped in the score", replacedLine(good, "result 12", "result 13"),
         "damaged: its check sum does not match"},
        {"a huge claimed length",
         resealed(replacedLine(good, "stream clock delta 8 ", "stream clock delta 8 99999999")),
         "damaged: a malformed clock stream"},
        {"a length past the end",
         resealed(replacedLine(good, "stream quits runs 5 4", "stream quits runs 5 400")),
         "damaged: its quits stream claims more bytes than the file holds"},
        {"a huge claimed count",
         resealed(replacedLine(good, "stream keys changes 5 ", "stream keys changes 86400000 ")),
         "damaged: its keys stream claims more drains than its clock allows"},
        {"more clock readings than bytes",
         resealed(replacedLine(good, "stream clock delta 8 ", "stream clock delta 86400000 ")),
         "damaged: its clock stream does not hold what its line claims"},
        {"a length its clock does not span", resealed(replacedLine(good, "length 80", "length 81")),
         "damaged: its length line says 81 ms, its clock 80 ms"},
        // Numbers as the format writes them, and nothing else.
        {"a leading tab", resealed(replacedLine(good, "length 80", "length \t80")),
         "damaged: a malformed length line"},
        {"a leading zero", resealed(replacedLine(good, "length 80", "length 080")),
         "damaged: a malformed length line"},
        {"a minus zero", resealed(replacedLine(good, "result 12 -3 1", "result -0 -3 1")),
         "damaged: a malformed result line"},
        {"a plus sign", resealed(replacedLine(good, "result 12 -3 1", "result +12 -3 1")),
         "damaged: a malformed result line"},
        {"an embedded NUL",
         resealed(replacedLine(good, "length 80", std::string("length 80\0", 10))),
         "damaged: a malformed length line"},
        {"a count beyond any game",
         resealed(replacedLine(good, "stream clock delta 8 ", "stream clock delta 999999999999 ")),
         "damaged: a malformed clock stream"},
        {"streams that disagree",
         resealed(replacedLine(good, "stream quits runs 5 4\n\x02\x01\x01\x01",
                               "stream quits runs 4 3\n\x02\x01\x01")),
         "damaged: its streams disagree"},
        {"a mode it does not know", resealed(replacedLine(good, "mode match", "mode triple")),
         "damaged: a malformed mode line"},
        {"a key beyond the table",
         resealed(replacedLine(
             replacedLine(good, "stream keys changes 5 12", "stream keys changes 5 13"),
             std::string("\x01\x01\x1b", 3), std::string("\x01\x01\xc3\x02", 4))),
         "damaged: its keys stream does not hold what its line claims"},
    };
    // Cut short at the end of every line after the format line, and in the middle of each.
    for (std::size_t at = good.find('\n', magic.size()) + 1; at < good.size();
         at = good.find('\n', at) + 1) {
        // Here at is the start of a line, so the last round drops the whole check line. The file
        // ends in a newline, which brings at to good.size() and ends the loop; without that
        // newline, npos + 1 would wrap to 0 and start it over.
        damages.push_back({"cut short at a line's end", good.substr(0, at), "cut short: no check"});
        // Three bytes into the line, so even the last case, which ends in "che", has no complete
        // check line.
        damages.push_back({"cut short in a line", good.substr(0, at + 3), "cut short: no check"});
    }
    for (const Damage& damage : damages) {
        const std::string reason = refusal(damage.bytes);
        // Only the start is compared, as many reasons go on with details; rfind from position 0
        // matches nowhere else.
        EXPECT_EQ(reason.rfind(damage.reason, 0), 0u)
            << damage.what << ": " << reason << " (wanted " << damage.reason << ")";
    }
}

// A few bytes of run lengths or counts may claim a day of drains: such a file is refused before
// the reader takes the memory, here under a cap of 64 MiB over what the test holds already.
TEST(ReplayFile, refusesInflatedStreamsUnderAMemoryCap) {
    const std::string good = encodeReplay(smallReplay());
    // Seven bits to a byte, lowest first: 0 + 56 * 128 + 25 * 16384 + 41 * 2097152 = 86,400,000.
    const std::string aDay = "\x80\xb8\x99\x29"; // 86,400,000 as a varint
    // The first replaces four bytes of runs with the four of aDay, so its byte count stays true.
    // The second cuts off the real keys stream with the old check line and claims 5 bytes, four of
    // aDay and a zero. The third claims a day of clock readings over the few bytes of the sample.
    const std::string inflated[] = {
        resealed(replacedLine(good, "stream quits runs 5 4\n\x02\x01\x01\x01",
                              "stream quits runs 86400000 4\n" + aDay)),
        resealed(good.substr(0, good.find("stream keys")) + "stream keys changes 86400000 5\n" +
                 aDay + std::string(1, '\0')),
        resealed(replacedLine(good, "stream clock delta 8 ", "stream clock delta 86400000 ")),
    };
    // The limit is set in a child process, so it cannot starve the tests that run afterwards.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The sanitizers reserve far more address space than any cap would allow.
        if (residentMemoryIsMeaningful) {
            // The first number in statm is the whole address space in pages, the same quantity
            // that RLIMIT_AS limits.
            long pages = 0;
            std::ifstream("/proc/self/statm") >> pages;
            const rlim_t cap = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (64u << 20);
            const rlimit limit{cap, cap};
            setrlimit(RLIMIT_AS, &limit);
        }
        for (const std::string& bytes : inflated) {
            Replay replay;
            std::string reason;
            if (decodeReplay(bytes, replay, reason) || reason.find("damaged: ") != 0) {
                // _exit leaves without running the exit handlers or flushing the buffers copied
                // from the parent, so no test output appears twice.
                _exit(1);
            }
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal fails here too, as WIFEXITED is then false.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(ReplayFile, refusesAReplayOfOtherSprites) {
    AssetFolder assets;
    Replay replay = smallReplay();
    replay.sprites = currentSpriteDigests("data");
    EXPECT_EQ(spriteMismatch(replay, "data"), "");
    // One flipped bit is enough, and the message must name the sprite at that index.
    replay.sprites[2].digest ^= 1;
    EXPECT_EQ(spriteMismatch(replay, "data"),
              "recorded with other sprites: data/Asteroid.bmp differs");
    // Taken afresh before each change, so that the difference made next is the only one.
    replay.sprites = currentSpriteDigests("data");
    // This time the file changes and the recorded digest stays as it was.
    assets.writeSprite("Ship.bmp", 65, 64);
    EXPECT_EQ(spriteMismatch(replay, "data"), "recorded with other sprites: data/Ship.bmp differs");
    replay.sprites = currentSpriteDigests("data");
    replay.sprites.pop_back();
    EXPECT_EQ(spriteMismatch(replay, "data").rfind("recorded with other sprites", 0), 0u);
}

// Mutated files, most of them sealed again so that the mutations reach the reader behind the
// check: each is refused or read, and one that is read plays back past its end without harm.
TEST(ReplayFile, survivesThousandsOfMutatedFiles) {
    const std::string good = encodeReplay(smallReplay());
    // A fixed seed, used through plain remainders, gives the same mutations on every run, so a
    // failure can be repeated.
    std::mt19937 random(2026);
    ScriptedPlatform platform(Script{});
    int accepted = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string bytes = good;
        const int mutations = 1 + static_cast<int>(random() % 4);
        for (int m = 0; m < mutations; ++m) {
            // May equal the size, so that bytes can be inserted at the very end; the + 1 also
            // keeps the divisor above zero once a file is empty. The two cases that change a byte
            // in place must therefore test at first.
            const std::size_t at = random() % (bytes.size() + 1);
            switch (random() % 5) {
            case 0:
                if (at < bytes.size()) {
                    bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random() % 8)));
                }
                break;
            case 1:
                if (at < bytes.size()) {
                    bytes[at] = static_cast<char>(random());
                }
                break;
            case 2:
                bytes.insert(at, 1 + random() % 8, static_cast<char>(random()));
                break;
            case 3:
                bytes.erase(at, 1 + random() % 8);
                break;
            default:
                bytes.resize(at);
                break;
            }
        }
        // About one file in four keeps its old check line, or what is left of it, so the check
        // itself is tried as well.
        if (random() % 4 != 0) {
            bytes = resealed(bytes);
        }
        Replay replay;
        std::string reason;
        if (!decodeReplay(bytes, replay, reason)) {
            EXPECT_FALSE(reason.empty());
            continue;
        }
        ++accepted;
        startReplay(replay, true);
        // The sample holds 8 clock readings and 5 drains, so 20 rounds run past the end of both
        // unless a mutation has lengthened them.
        for (int i = 0; i < 20; ++i) {
            readClockMs();
            drainEvents();
            heldKeys();
        }
        // Ends this playback before replay goes out of scope and the next round starts another.
        stopReplay();
    }
    // If no mutated file were read, the playback above would never have run and the test would
    // show nothing about it.
    EXPECT_GT(accepted, 0);
}

} // namespace
