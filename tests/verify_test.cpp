// The board's verifier: a recorded game played again with the game's own rules reproduces
// itself and says how its clock went; a file changed anywhere that matters does not.

#include "modes/single_player_game.h"
#include "replay/recorder.h"
#include "support/asset_folder.h"
#include "support/scripted_platform.h"
#include "verify/verdict.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

Replay lastRecorded;

void keepRecorded(const Replay& replay) {
    lastRecorded = replay;
}

// A player who steers about for a while; the quit request ends the game unless a crash does.
Replay recordGame(std::int32_t flipCostMs, std::int32_t seed = 734129385,
                  std::function<void(Script&)> change = nullptr) {
    Script script;
    script.startMs = seed;
    script.flipCostMs = flipCostMs;
    script.keys = {{SDLK_LEFT, seed + 500, seed + 2000}, {SDLK_RIGHT, seed + 2500, seed + 4000}};
    script.quitRequests = {seed + 6000};
    if (change) {
        change(script);
    }
    ScriptedPlatform platform(script);
    startRecording(RecordingSetup{"1.0.0", "desktop", "data", keepRecorded});
    SinglePlayerGame();
    stopRecording();
    return lastRecorded;
}

class VerifyTest : public ::testing::Test {
  protected:
    void SetUp() override { assets.useShippedSprites(); }
    AssetFolder assets;
};

TEST_F(VerifyTest, aRecordedGameReproducesItselfWithItsEndFramesAndClock) {
    const Replay game = recordGame(8);
    const Verdict verdict = verifyReplay(encodeReplay(game), "1.0.0", 50);
    ASSERT_EQ(verdict.refusal, "") << verdict.reason;
    EXPECT_EQ(verdict.end.outcome.score1, game.outcome.score1);
    EXPECT_EQ(verdict.end.frames, static_cast<int>(game.readings.quits.size()) + 1);
    EXPECT_EQ(verdict.replay.readings.clock.front(), 734129385);
    // A frame is the 1 ms pause and the 8 ms flip; the time in play is the whole game's.
    EXPECT_EQ(verdict.steps.backwards, 0);
    EXPECT_EQ(verdict.steps.longFrames, 0);
    EXPECT_EQ(verdict.steps.playMs, game.lengthMs);
    const std::string json = verdictJson(verdict);
    EXPECT_NE(json.find("\"verified\":true"), std::string::npos) << json;
    EXPECT_NE(json.find("\"firstReading\":734129385"), std::string::npos) << json;
}

TEST_F(VerifyTest, longFramesAreCountedButNotThoseOfAPause) {
    const Verdict slow = verifyReplay(encodeReplay(recordGame(79)), "1.0.0", 50);
    ASSERT_EQ(slow.refusal, "") << slow.reason;
    // Every frame but the first, whose reading follows the clock's start at once, and the end
    // picture, which reads none.
    EXPECT_EQ(slow.steps.longFrames, slow.end.frames - 2);
    EXPECT_EQ(slow.steps.longFrameMs, slow.steps.playMs);

    // Away for 20 s, then P: the game's clock stood still, and so the time is not play.
    const std::int32_t seed = 1000;
    const Replay paused = recordGame(8, seed, [](Script& script) {
        script.focusLosses = {seed + 1000};
        script.keys.push_back({SDLK_p, seed + 21000, seed + 21100});
        script.quitRequests = {seed + 30000};
    });
    const Verdict verdict = verifyReplay(encodeReplay(paused), "1.0.0", 50);
    ASSERT_EQ(verdict.refusal, "") << verdict.reason;
    EXPECT_EQ(verdict.steps.longFrames, 0);
    EXPECT_LT(verdict.steps.playMs, paused.lengthMs - 19000);
    EXPECT_GT(verdict.steps.playMs, 3000); // it went on after the pause
}

TEST_F(VerifyTest, aClockThatRunsBackIsCounted) {
    Replay game = recordGame(8);
    // In the first second nothing is due, so the game goes as before.
    std::vector<std::int32_t>& clock = game.readings.clock;
    clock[20] = clock[19] - 5;
    const Verdict verdict = verifyReplay(encodeReplay(game), "1.0.0", 50);
    ASSERT_EQ(verdict.refusal, "") << verdict.reason;
    EXPECT_EQ(verdict.steps.backwards, 1);
}

TEST_F(VerifyTest, theDigestCoversTheReadingsAlone) {
    const Replay game = recordGame(8);
    Replay copy = game;
    copy.date = "2030-01-01T00:00:00Z";
    copy.build = "browser";
    const std::uint64_t digest = verifyReplay(encodeReplay(game), "1.0.0", 50).digest;
    EXPECT_EQ(verifyReplay(encodeReplay(copy), "1.0.0", 50).digest, digest);
    EXPECT_NE(verifyReplay(encodeReplay(recordGame(8, 734129386)), "1.0.0", 50).digest, digest);
}

TEST_F(VerifyTest, whatItRefusesAndWhy) {
    const Replay game = recordGame(8);
    // Each case: the file's bytes, made from a copy of the game.
    const auto changed = [&game](std::function<void(Replay&)> change) {
        Replay copy = game;
        change(copy);
        return encodeReplay(copy);
    };
    std::string flipped = encodeReplay(game);
    flipped[flipped.size() / 2] ^= 1;
    const struct {
        const char* what;
        std::string bytes;
        const char* refusal;
    } cases[] = {
        {"another result", changed([](Replay& r) { r.outcome.score1 += 5; }), "reproduce"},
        // The reader refuses a length line that is not its clock's span.
        {"fewer readings", changed([](Replay& r) { r.readings.clock.pop_back(); }), "damaged"},
        {"another length", changed([](Replay& r) { r.lengthMs += 1; }), "damaged"},
        {"another version", changed([](Replay& r) { r.gameVersion = "0.9.0"; }), "version"},
        {"other sprites", changed([](Replay& r) { r.sprites[2].digest ^= 1; }), "sprites"},
        {"a changed byte", flipped, "damaged"},
        {"no bytes", "", "damaged"},
    };
    for (const auto& c : cases) {
        const Verdict verdict = verifyReplay(c.bytes, "1.0.0", 50);
        EXPECT_EQ(verdict.refusal, c.refusal) << c.what << ": " << verdict.reason;
        EXPECT_FALSE(verdict.reason.empty()) << c.what;
        EXPECT_NE(verdictJson(verdict).find("\"verified\":false"), std::string::npos) << c.what;
    }
}

} // namespace
