// The desktop's client of the board of best scores: what it makes of the board's answers, and a
// ranked game played against a board in this process (place, refusal, no answer in time).

#include "board/board_answers.h"
#include "board/board_client.h"
#include "board/ranked_binding.h"
#include "board/ranked_play.h"
#include "shell/game_keeping.h"
#include "shell/play_game.h"
#include "support/asset_folder.h"
#include "support/fake_board.h"
#include "support/scripted_platform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <sstream>

namespace {

HttpAnswer answered(long status, const std::string& body) {
    HttpAnswer answer;
    answer.answered = true;
    answer.status = status;
    answer.body = body;
    return answer;
}

// Thirty-two lowercase hex digits. The seed tests expect it back unchanged, and a ranked game must
// send it on in the address it submits to.
const std::string seedId = "5f0c2a9e8d7b46c1a3e0f1b2c3d4e5f6";

TEST(BoardAnswers, aSeedIsTakenOnlyWhole) {
    struct Case {
        long status;
        std::string body;
        bool ok;
        std::string reason; // the start of it
    };
    // The accepted seeds include the top of the range, 2^30 - 1 = 1073741823; one more is refused.
    // The seed becomes a game's first clock reading, so even the highest leaves 2^30 ms, about
    // 12.4 days, before a signed 32-bit counter wraps.
    const Case cases[] = {
        {201, R"({"id":")" + seedId + R"(","seed":734129385})", true, ""},
        {201, R"({"id":")" + seedId + R"(","seed":1073741823})", true, ""},
        // Out of the range the board promises: no wrap of the clock in a game.
        {201, R"({"id":")" + seedId + R"(","seed":1073741824})", false, "the board's seed is"},
        {201, R"({"id":")" + seedId + R"(","seed":0})", false, "the board's seed is"},
        {201, R"({"id":")" + seedId + R"(","seed":7.5})", false, "the board's seed is"},
        {201, R"({"id":"5F0C","seed":7})", false, "the board's seed is"},
        {201, R"({"seed":7})", false, "the board's seed is"},
        // One answer, one meaning.
        {201, R"({"id":")" + seedId + R"(","seed":7,"seed":8})", false, "the board answered 201"},
        {201, "[1]", false, "the board answered 201 without"},
        {201, "<html>", false, "the board answered 201 without"},
        {429, R"({"error":"rate-limited","reason":"Zu viele Anfragen. Bitte später."})", false,
         "Zu viele Anfragen. Bitte später. (rate-limited)"},
        {500, "{}", false, "the board answered 500 without a reason"},
    };
    for (const Case& c : cases) {
        const SeedAnswer answer = readSeedAnswer(answered(c.status, c.body));
        EXPECT_EQ(answer.ok, c.ok) << c.body;
        // rfind from position 0 can match only at the very start, which makes this a prefix check.
        // The accepted rows expect an empty prefix, which fits every text, so they say nothing
        // about the reason.
        EXPECT_EQ(answer.reason.rfind(c.reason, 0), 0u) << c.body << ": " << answer.reason;
        if (c.ok) {
            EXPECT_EQ(answer.id, seedId);
        }
    }
}

TEST(BoardAnswers, aRefusalsReasonReachesTheTerminalAsOneHarmlessLine) {
    const SubmitAnswer answer = readSubmitAnswer(answered(
        409,
        R"({"error":"seed-used\u001b[2J","reason":"Schon gespielt.\n\u001b]0;x\u0007 Äpfel"})"));
    EXPECT_FALSE(answer.ranked);
    EXPECT_EQ(answer.reason, "Schon gespielt.\\x0a\\x1b]0;x\\x07 Äpfel (seed-used\\x1b[2J)");
    const SubmitAnswer longOne = readSubmitAnswer(
        answered(422, R"({"error":"damaged","reason":")" + std::string(5000, 'x') + R"("})"));
    EXPECT_LT(longOne.reason.size(), 300u);
}

TEST(BoardAnswers, aPlaceIsTakenWithinItsTotal) {
    const SubmitAnswer ranked = readSubmitAnswer(answered(
        201, R"({"id":42,"place":3,"total":118,"score":123,"name":"Ada","lengthMs":61234,)"
             R"("frames":3612,"date":"2027-01-05T00:12:31Z","replay":"/board/replays/42"})"));
    EXPECT_TRUE(ranked.ranked);
    EXPECT_EQ(ranked.place, 3);
    EXPECT_EQ(ranked.total, 118);
    EXPECT_EQ(ranked.score, 123);
    // The bodies come with status 201, so only their content can refuse them: place 119 lies past
    // a total of 118, places count from 1, a score below zero is no score, and a place must be a
    // number, not a string.
    for (const char* body :
         {R"({"place":119,"total":118,"score":1})", R"({"place":0,"total":118,"score":1})",
          R"({"place":1,"total":1,"score":-1})", R"({"place":"1"})"}) {
        const SubmitAnswer answer = readSubmitAnswer(answered(201, body));
        EXPECT_FALSE(answer.ranked) << body;
        EXPECT_EQ(answer.reason, "the board's answer has no place and score") << body;
    }
}

std::string entry(int place, const std::string& name, const std::string& date) {
    return R"({"place":)" + std::to_string(place) + R"(,"id":7,"name":")" + name +
           R"(","score":412,"lengthMs":812340,"frames":48700,"date":")" + date +
           R"(","replay":"/board/replays/7"})";
}

TEST(BoardAnswers, theListIsTakenWholeOrNotAtAll) {
    const TopAnswer top = readTopAnswer(
        answered(200, R"({"total":2,"entries":[)" + entry(1, "Ada", "2027-01-04T21:03:11Z") + "," +
                          entry(2, "Jürgen 2", "2027-01-04T21:04:11Z") + "]}"));
    ASSERT_TRUE(top.ok) << top.reason;
    ASSERT_EQ(top.entries.size(), 2u);
    EXPECT_EQ(top.entries[1].name, "Jürgen 2");
    // Names line up by their characters, not their bytes.
    EXPECT_EQ(boardTable(top.entries), "The board (place, name, score, date UTC, length)\n"
                                       "  1  Ada                  412  2027-01-04 21:03  13:32\n"
                                       "  2  Jürgen 2             412  2027-01-04 21:04  13:32\n");
    EXPECT_EQ(boardTable({}), "The board (place, name, score, date UTC, length)\n  none yet\n");

    // Twenty-one entries, each sound by itself, so only their count can cause the refusal.
    std::string tooMany;
    for (int place = 1; place <= 21; ++place) {
        tooMany += (place > 1 ? "," : "") + entry(place, "Ada", "2027-01-04T21:03:11Z");
    }
    // Each row pairs a body with the full reason expected. The dates must have the T, the seconds
    // and the Z: the short form in the last row is damaged, although the table prints dates that
    // way.
    const std::pair<std::string, std::string> refused[] = {
        {R"({"entries":[)" + tooMany + "]}", "the board's list is no list of at most 20 entries"},
        {R"({"entries":{}})", "the board's list is no list of at most 20 entries"},
        {R"({"entries":[)" + entry(1, "a\\u0007b", "2027-01-04T21:03:11Z") + "]}",
         "entry 1 of the board's list is damaged"},
        {R"({"entries":[)" + entry(1, "seventeen letters", "2027-01-04T21:03:11Z") + "]}",
         "entry 1 of the board's list is damaged"},
        {R"({"entries":[)" + entry(1, "Ada", "2027-01-04T21:03:11Z") + "," +
             entry(2, "Bob", "2027-01-04 21:03") + "]}",
         "entry 2 of the board's list is damaged"},
    };
    for (const auto& [body, reason] : refused) {
        const TopAnswer answer = readTopAnswer(answered(200, body));
        EXPECT_FALSE(answer.ok);
        // No partial list comes out: the last body has a sound first entry, which must be dropped
        // along with the damaged second one.
        EXPECT_TRUE(answer.entries.empty());
        EXPECT_EQ(answer.reason, reason);
    }
}

TEST(HttpExchange, anAnswerBeyondItsSizeOrTimeIsNoAnswer) {
    // One handler serves both requests: its 100000 bytes exceed the limit of 65536 set below, and
    // only the silent path holds the answer back. url() already ends in /board, hence the target
    // compared here.
    FakeBoard board([](const FakeRequest& request) {
        FakeAnswer answer;
        answer.body = std::string(100000, 'x');
        answer.silent = request.target == "/board/silent";
        return answer;
    });
    HttpRequest request;
    request.url = board.url() + "/large";
    request.maxAnswerBytes = 65536;
    const HttpAnswer large = httpExchange(request);
    EXPECT_FALSE(large.answered);
    EXPECT_EQ(large.failure, "the answer is larger than 65536 bytes");
    EXPECT_TRUE(large.body.empty());

    request.url = board.url() + "/silent";
    request.timeoutMs = 300;
    const HttpAnswer silent = httpExchange(request);
    EXPECT_FALSE(silent.answered);
    EXPECT_EQ(silent.failure, "no answer within 300 ms");

    // Nothing but the web's own two schemes, whatever address a player gives.
    request.url = "file:///etc/passwd";
    EXPECT_FALSE(httpExchange(request).answered);
}

// A ranked game from its seed to its place, against a board in this process.
class RankedPlay : public ::testing::Test {
  protected:
    void SetUp() override { assets.useShippedSprites(); }

    // One single-player game with the board in play, the keeper above the ranked binding as the
    // desktop stacks them; what the game wrote to standard error.
    std::string playRanked(const std::string& url) {
        // Standard error is captured until after stopRanking. The old buffer must be put back
        // before errors goes out of scope, or std::cerr would go on writing into a destroyed
        // buffer.
        std::ostringstream errors;
        std::streambuf* old = std::cerr.rdbuf(errors.rdbuf());
        Script script;
        script.startMs = 1000;
        script.flipCostMs = 15;
        script.quitRequests = {6000};
        // The platform has to be in place before anything is pushed over it, since installing a
        // base under a wrapper ends the program. Ranking then starts before keeping, so the keeper
        // on top records the readings the ranked binding gives out, the seed included.
        ScriptedPlatform platform(script);
        startRankedPlay(url, "Ada");
        KeepingSetup keeping{"", "", "1.0.0", "desktop"};
        // The lambda captures nothing, so it writes to a static member. It stores the game before
        // submitting it, which lets a test compare what the board received with what was kept, and
        // look at the game even when nothing was sent.
        keeping.sendGame = [](const Replay& replay) {
            lastGame = replay;
            submitIfRanked(replay);
        };
        startKeepingGames(keeping);
        playGame(GameMode::single);
        stopRanking();
        std::cerr.rdbuf(old);
        return errors.str();
    }

    static Replay lastGame;
    AssetFolder assets;
};

Replay RankedPlay::lastGame;

FakeAnswer seedAnswer() {
    return {201, R"({"id":")" + seedId + R"(","seed":734129385})"};
}

TEST_F(RankedPlay, theGameGoesToTheBoardWithItsSeedAndThePlaceIsSaid) {
    FakeBoard board([](const FakeRequest& request) {
        if (request.target == "/board/seeds") {
            return seedAnswer();
        }
        return FakeAnswer{201, R"({"id":42,"place":3,"total":118,"score":2,"name":"Ada",)"
                               R"("lengthMs":5000,"frames":300,"date":"2027-01-05T00:12:31Z",)"
                               R"("replay":"/board/replays/42"})"};
    });
    EXPECT_EQ(playRanked(board.url() + "/"), // a slash at the end is dropped
              "sternregen: the board ranked the game: place 3 of 118 with 2 points\n");
    const std::vector<FakeRequest> requests = board.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/board/seeds");
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].target, "/board/games?seed=" + seedId + "&name=Ada");
    // The file exactly as the keeper has it, whose first reading is the seed.
    EXPECT_EQ(requests[1].body, encodeReplay(lastGame));
    // front() on an empty vector is undefined, so an empty one stops the test here. The scripted
    // clock starts at 1000; finding the seed as the first reading shows that the ranked binding
    // replaced it.
    ASSERT_FALSE(lastGame.readings.clock.empty());
    EXPECT_EQ(lastGame.readings.clock.front(), 734129385);
}

TEST_F(RankedPlay, theBoardsRefusalIsSaidWithItsReason) {
    // The seed is granted, so the game is played as a ranked one and the refusal comes only when
    // it is submitted.
    FakeBoard board([](const FakeRequest& request) {
        if (request.target == "/board/seeds") {
            return seedAnswer();
        }
        return FakeAnswer{409, R"({"error":"seed-used","reason":"Dieser Startwert ist schon )"
                               R"(verbraucht."})"};
    });
    EXPECT_EQ(playRanked(board.url()), "sternregen: the board refused the game: Dieser Startwert "
                                       "ist schon verbraucht. (seed-used)\n");
}

TEST_F(RankedPlay, aBoardThatDoesNotAnswerInASecondLeavesTheGameUnrankedWithOneLine) {
    // The third field is silent: the board takes the request but holds back its answer.
    FakeBoard board([](const FakeRequest&) { return FakeAnswer{0, "", true}; });
    // The wait for the seed passes in real time while the game follows the scripted clock, so this
    // measures the time-out of one second plus the work of playing. The limit of 3 s leaves room
    // for a slow machine.
    const auto start = std::chrono::steady_clock::now();
    const std::string errors = playRanked(board.url());
    const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(errors, "sternregen: the board " + board.url() +
                          " gave no seed (no answer within 1000 ms); this game is not ranked\n");
    EXPECT_LT(waited.count(), 3.0);
    // Nothing else was sent, and the game ran on its own clock.
    EXPECT_EQ(board.requests().size(), 1u);
    EXPECT_EQ(lastGame.readings.clock.front(), 1000);
}

} // namespace
