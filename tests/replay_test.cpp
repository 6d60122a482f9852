// A game recorded through the recorder and played back through the replayer draws the same
// frames, byte for byte, and ends the same way.

#include "draw/text.h"
#include "modes/single_player_game.h"
#include "modes/two_player_game.h"
#include "platform/platform.h"
#include "replay/recorder.h"
#include "replay/replayer.h"
#include "support/asset_folder.h"
#include "support/screen_pixels.h"
#include "support/scripted_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <vector>

namespace {

constexpr std::int32_t forever = 1 << 30;

Replay lastRecorded;
int gamesRecorded = 0;

void keepRecorded(const Replay& replay) {
    lastRecorded = replay;
    ++gamesRecorded;
}

// Every byte of the frame counts; the library's hash keeps a long game quick in a debug build.
std::size_t frameDigest(SDL_Surface* screen) {
    const auto* pixels = static_cast<const char*>(screen->pixels);
    return std::hash<std::string_view>{}(
        std::string_view(pixels, static_cast<std::size_t>(screen->pitch) * screen->h));
}

struct Played {
    std::vector<std::size_t> frames;
    std::vector<Uint16> endPicture;
    std::vector<Cue> cues;
};

void playMode(GameMode mode) {
    if (mode == GameMode::single) {
        SinglePlayerGame();
    } else {
        TwoPlayerGame();
    }
}

// A player who steers about, and in a match a second one; the game ends on its own (a crash,
// the countdown) or at the quit request.
Script playerScript(Played& played) {
    Script script;
    script.startMs = 54321;
    script.flipCostMs = 15;
    script.clockReadCostMs = 1;
    script.keys = {{SDLK_LEFT, 55000, 57000}, {SDLK_UP, 56000, 56500}, {SDLK_RIGHT, 58000, 61000},
                   {SDLK_a, 55500, 57500},    {SDLK_s, 57000, 60000},  {SDLK_DOWN, 60000, 62000}};
    script.quitRequests = {54321 + 60000};
    // A pause from a lost focus, ended with P, and one from P itself.
    script.focusLosses = {56200};
    script.keys.push_back({SDLK_p, 56800, 56900});
    script.keys.push_back({SDLK_p, 59000, 59100});
    script.keys.push_back({SDLK_p, 60000, 60100});
    script.onFlip = [&played](SDL_Surface* screen) {
        played.frames.push_back(frameDigest(screen));
    };
    return script;
}

Played record(GameMode mode) {
    Played played;
    ScriptedPlatform platform(playerScript(played));
    startRecording(RecordingSetup{"test", "desktop", "data", keepRecorded});
    playMode(mode);
    stopRecording();
    played.endPicture = copyOf(SDL_GetVideoSurface()).pixels;
    played.cues = platform.cues();
    return played;
}

// The viewer's own world: another clock, and keys of its own that must not steer.
Played replay(const Replay& recorded, bool fast, ReplayEnd& end,
              std::vector<KeyHold> viewerKeys = {{SDLK_RIGHT, 0, forever}},
              std::ostream* trace = nullptr) {
    // The trace goes to standard output, which the desktop's build writes through std::cout.
    std::streambuf* console = trace != nullptr ? std::cout.rdbuf(trace->rdbuf()) : nullptr;
    Played played;
    Script viewer;
    viewer.startMs = 7;
    viewer.flipCostMs = 3;
    viewer.keys = std::move(viewerKeys);
    viewer.onFlip = [&played](SDL_Surface* screen) {
        played.frames.push_back(frameDigest(screen));
    };
    ScriptedPlatform platform(viewer);
    startReplay(recorded, fast, trace != nullptr);
    holdScreenSaver(true);
    playMode(recorded.outcome.mode);
    holdScreenSaver(false);
    end = stopReplay();
    // The screen saver's switch reaches the viewer's binding.
    const std::vector<bool>& held = platform.screenSaverHeldAtFlips();
    EXPECT_EQ(std::count(held.begin(), held.end(), false), 0);
    if (trace != nullptr) {
        std::cout.rdbuf(console);
    }
    played.endPicture = copyOf(SDL_GetVideoSurface()).pixels;
    played.cues = platform.cues();
    return played;
}

class ReplayTest : public ::testing::TestWithParam<GameMode> {
  protected:
    void SetUp() override { assets.useShippedSprites(); }
    AssetFolder assets;
};

TEST_P(ReplayTest, aRecordedGamePlaysBackFrameForFrameThroughItsFile) {
    gamesRecorded = 0;
    const Played original = record(GetParam());
    ASSERT_EQ(gamesRecorded, 1);
    ASSERT_GT(original.frames.size(), 100u);
    // Each ends on its own: the crash, or the countdown with a winner.
    EXPECT_EQ(lastRecorded.outcome.winner != 0, GetParam() == GameMode::match);
    EXPECT_LT(lastRecorded.lengthMs, 60000);
    const std::vector<std::uint8_t>& focus = lastRecorded.readings.focusLosses;
    EXPECT_EQ(std::count(focus.begin(), focus.end(), 1), 1); // the pause is in the recording
    Replay fromFile;
    std::string reason;
    const std::string bytes = encodeReplay(lastRecorded);
    ASSERT_TRUE(decodeReplay(bytes, fromFile, reason)) << reason;
    // Well under 20 KB a minute.
    const double bytesPerMinute = bytes.size() * 60000.0 / lastRecorded.lengthMs;
    EXPECT_LT(bytesPerMinute, 20000.0);
    RecordProperty("bytes_per_minute", static_cast<int>(bytesPerMinute));
    EXPECT_EQ(spriteMismatch(fromFile, "data"), "");

    std::string traces[2];
    for (const bool fast : {false, true}) {
        ReplayEnd end;
        std::ostringstream trace;
        const Played again = replay(fromFile, fast, end, {{SDLK_RIGHT, 0, forever}}, &trace);
        traces[fast] = trace.str();
        EXPECT_EQ(again.frames, original.frames) << "fast " << fast;
        EXPECT_EQ(again.endPicture, original.endPicture);
        // Fast, a replay is silent.
        EXPECT_EQ(again.cues, fast ? std::vector<Cue>{} : original.cues);
        EXPECT_FALSE(end.wentDifferently);
        EXPECT_FALSE(end.endedEarly);
        EXPECT_EQ(end.frames, static_cast<int>(original.frames.size()));
        EXPECT_EQ(end.outcome.score1, fromFile.outcome.score1);
        EXPECT_EQ(end.outcome.score2, fromFile.outcome.score2);
        EXPECT_EQ(end.outcome.winner, fromFile.outcome.winner);
    }
    // The trace: a line for every frame of play, the same at either pace.
    EXPECT_EQ(std::count(traces[0].begin(), traces[0].end(), '\n'),
              static_cast<long>(original.frames.size()) - 1);
    EXPECT_EQ(traces[0].rfind("frame 1 ", 0), 0u);
    EXPECT_EQ(traces[0], traces[1]);
}

TEST_P(ReplayTest, theViewersEscapeOrQuitEndsItEarly) {
    record(GetParam());
    for (const SDLKey key : {SDLK_ESCAPE, SDLK_3}) {
        ReplayEnd end;
        const Played cut = replay(lastRecorded, false, end, {{key, 500, forever}});
        EXPECT_TRUE(end.endedEarly);
        EXPECT_FALSE(end.wentDifferently);
        EXPECT_LT(cut.frames.size(), 100u);
    }
}

TEST_P(ReplayTest, aReplayThatRunsOutOfReadingsEndsAndSaysSo) {
    record(GetParam());
    Replay cut = lastRecorded;
    cut.readings.clock.resize(cut.readings.clock.size() / 2);
    ReplayEnd end;
    replay(cut, true, end);
    EXPECT_TRUE(end.wentDifferently);

    Replay otherEnd = lastRecorded;
    otherEnd.outcome.score1 += 1;
    replay(otherEnd, true, end);
    EXPECT_TRUE(end.wentDifferently);
}

// The keeper on top of a binding that hands the game its readings (the replayer here, a match's
// network binding next) keeps what the game read: the streams it was handed.
TEST_P(ReplayTest, aKeeperOverTheReplayerKeepsTheReplayedGamesStreams) {
    record(GetParam());
    const Replay original = lastRecorded;
    gamesRecorded = 0;
    Played played;
    Script viewer;
    viewer.startMs = 7;
    ScriptedPlatform platform(viewer);
    startReplay(original, true);
    startRecording(RecordingSetup{"test", "desktop", "data", keepRecorded});
    playMode(original.outcome.mode);
    stopRecording();
    const ReplayEnd end = stopReplay();
    EXPECT_FALSE(end.wentDifferently) << end.howItWent;
    ASSERT_EQ(gamesRecorded, 1);
    const Readings& kept = lastRecorded.readings;
    EXPECT_EQ(kept.clock, original.readings.clock);
    EXPECT_EQ(kept.quits, original.readings.quits);
    EXPECT_EQ(kept.focusLosses, original.readings.focusLosses);
    EXPECT_EQ(kept.keys.counts, original.readings.keys.counts);
    EXPECT_EQ(kept.keys.keys, original.readings.keys.keys);
    EXPECT_EQ(lastRecorded.lengthMs, original.lengthMs);
    Replay keptCopy = lastRecorded;
    keptCopy.date = original.date;
    EXPECT_EQ(encodeReplay(keptCopy), encodeReplay(original));
}

INSTANTIATE_TEST_SUITE_P(BothModes, ReplayTest,
                         ::testing::Values(GameMode::single, GameMode::match));

TEST(Recording, keepsOnlyTheGamesNotTheMenuAndChangesNothingItPassesOn) {
    AssetFolder assets;
    Played played;
    Script script = playerScript(played);
    ScriptedPlatform platform(script);
    gamesRecorded = 0;
    startRecording(RecordingSetup{"test", "desktop", "data", keepRecorded});
    // Readings outside a game go through untouched and unkept.
    const std::int32_t before = readClockMs();
    drainEvents();
    EXPECT_EQ(gamesRecorded, 0);
    holdScreenSaver(true);
    SinglePlayerGame();
    holdScreenSaver(false);
    stopRecording();
    // The screen saver's switch reaches the binding beneath.
    const std::vector<bool>& held = platform.screenSaverHeldAtFlips();
    EXPECT_EQ(std::count(held.begin(), held.end(), false), 0);
    EXPECT_EQ(gamesRecorded, 1);
    EXPECT_EQ(lastRecorded.readings.clock.front(), before + 1); // the next reading of the clock
    EXPECT_EQ(lastRecorded.readings.quits.size(), lastRecorded.readings.keys.counts.size());
    EXPECT_EQ(lastRecorded.outcome.mode, GameMode::single);
    EXPECT_EQ(lastRecorded.sprites.size(), 5u);
    EXPECT_GT(lastRecorded.lengthMs, 0);
}

// A recorded match kept as a file (tests/fixtures/match.replay, a scripted match with the
// shipped sprites): it plays on the desktop to its recorded end. The page's test plays the same
// file and counts the same frames (web/tests/replays.test.mjs).
constexpr int fixtureFrames = 3003;

TEST(ReplayFixture, playsToItsRecordedEnd) {
    AssetFolder assets;
    assets.useShippedSprites();
    std::ifstream file(STERNREGEN_FIXTURE_DIR "/match.replay", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    Replay fixture;
    std::string reason;
    ASSERT_TRUE(decodeReplay(bytes, fixture, reason)) << reason;
    ASSERT_EQ(spriteMismatch(fixture, "data"), "") << "record the fixture again";
    ReplayEnd end;
    replay(fixture, true, end);
    EXPECT_FALSE(end.wentDifferently);
    EXPECT_EQ(end.frames, fixtureFrames);
    EXPECT_EQ(end.outcome.winner, 1);
    EXPECT_EQ(end.outcome.score1, -143);
    EXPECT_EQ(end.outcome.score2, -680);
}

} // namespace
