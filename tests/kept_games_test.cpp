// The kept games: the ten best and the last ten matches, each in a file of its own, so that
// nothing a failing write or a second process does can take the old list with it.

#include "replay/kept_games.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

Replay game(GameMode mode, std::int32_t score, int minute, std::int32_t lengthMs = 30000) {
    Replay replay;
    replay.gameVersion = "1.0.0";
    replay.build = "desktop";
    char date[32];
    std::snprintf(date, sizeof date, "2026-12-31T10:%02d:00Z", minute);
    replay.date = date;
    replay.lengthMs = lengthMs;
    replay.outcome =
        GameOutcome{mode, score, mode == GameMode::match ? 3 : 0, mode == GameMode::match ? 1 : 0};
    replay.sprites = {{"Ship.bmp", 1}};
    replay.readings.clock = {1000, 1000 + lengthMs / 2, 1000 + lengthMs};
    replay.readings.quits = {0, 1};
    replay.readings.focusLosses = {0, 0};
    replay.readings.keys.counts = {0, 0};
    return replay;
}

class KeptGames : public ::testing::Test {
  protected:
    KeptGames() {
        folder = (fs::temp_directory_path() / ("kept-games-" + std::to_string(getpid()))).string();
        fs::remove_all(folder);
    }
    ~KeptGames() override { fs::remove_all(folder); }

    void keep(const Replay& replay) {
        std::string error;
        ASSERT_TRUE(keepGame(folder, replay, complaints, error)) << error;
    }

    std::vector<std::int32_t> bestScores() {
        std::vector<std::int32_t> scores;
        for (const KeptGame& kept : readKeptGames(folder, complaints).best) {
            scores.push_back(kept.replay.outcome.score1);
        }
        return scores;
    }

    std::size_t filesInFolder() {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }

    std::string folder;
    std::string complaints;
};

TEST_F(KeptGames, keepsTheTenBestInOrderAndTheEleventhBetterPushesOutTheWorst) {
    const std::int32_t scores[] = {50, 10, 70, 30, 90, 20, 60, 40, 80, 100};
    for (int i = 0; i < 10; ++i) {
        keep(game(GameMode::single, scores[i], i));
    }
    EXPECT_EQ(bestScores(), (std::vector<std::int32_t>{100, 90, 80, 70, 60, 50, 40, 30, 20, 10}));
    keep(game(GameMode::single, 5, 20)); // worse than all: not kept
    keep(game(GameMode::single, 65, 21));
    EXPECT_EQ(bestScores(), (std::vector<std::int32_t>{100, 90, 80, 70, 65, 60, 50, 40, 30, 20}));
    // At equal scores the longer game ranks first, and at equal lengths the earlier one.
    keep(game(GameMode::single, 90, 22, 40000));
    keep(game(GameMode::single, 90, 23, 30000));
    const KeptLists lists = readKeptGames(folder, complaints);
    EXPECT_EQ(lists.best[1].replay.lengthMs, 40000);
    EXPECT_EQ(lists.best[2].replay.date, "2026-12-31T10:04:00Z");
    EXPECT_EQ(filesInFolder(), keptPerList);
    EXPECT_EQ(complaints, "");
}

TEST_F(KeptGames, keepsTheLastTenMatchesBesideTheBestGames) {
    for (int minute = 0; minute < 12; ++minute) {
        keep(game(GameMode::match, minute, minute));
    }
    keep(game(GameMode::single, 7, 30));
    const KeptLists lists = readKeptGames(folder, complaints);
    ASSERT_EQ(lists.matches.size(), keptPerList);
    EXPECT_EQ(lists.matches.front().replay.outcome.score1, 11);
    EXPECT_EQ(lists.matches.back().replay.outcome.score1, 2);
    EXPECT_EQ(lists.best.size(), 1u);
    const std::string table = scoreTable(lists);
    EXPECT_NE(table.find("  1       7  2026-12-31 10:30  0:30"), std::string::npos) << table;
    EXPECT_NE(table.find("player 1 won"), std::string::npos) << table;
}

TEST_F(KeptGames, skipsACorruptEntryWithOneLineAndNeverDeletesIt) {
    fs::create_directories(folder);
    const std::string corrupt = folder + "/single-broken.replay";
    std::ofstream(corrupt) << "sternregen replay\nformat 1\ncut off here";
    for (int i = 0; i < 12; ++i) {
        keep(game(GameMode::single, 10 * i, i));
    }
    EXPECT_EQ(bestScores().size(), keptPerList);
    EXPECT_TRUE(fs::exists(corrupt));
    std::string lines;
    readKeptGames(folder, lines);
    EXPECT_EQ(lines, "sternregen: skipping the kept game " + corrupt +
                         ": cut short: no check line at its end\n");
}

TEST_F(KeptGames, aWriteThatFailsHalfWayLeavesTheOldListWhole) {
    for (int i = 0; i < 3; ++i) {
        keep(game(GameMode::single, 10 * i, i));
    }
    // Files may grow to 64 bytes: the next kept game's write stops part of the way through.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &small);
    std::string error;
    const bool kept = keepGame(folder, game(GameMode::single, 99, 9), complaints, error);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, SIG_DFL);

    EXPECT_FALSE(kept);
    EXPECT_NE(error.find("File too large"), std::string::npos) << error;
    EXPECT_EQ(bestScores(), (std::vector<std::int32_t>{20, 10, 0}));
    EXPECT_EQ(filesInFolder(), 3u); // the part written went again
    EXPECT_EQ(complaints, "");
}

TEST_F(KeptGames, twoProcessesEndingGamesAtOnceBothKeepTheirs) {
    keep(game(GameMode::single, 1, 0));
    std::vector<pid_t> children;
    for (int child = 0; child < 2; ++child) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::string quiet;
            std::string error;
            // Both in the same second, with the same score and length.
            const bool kept = keepGame(folder, game(GameMode::single, 50, 5), quiet, error);
            _exit(kept ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(bestScores(), (std::vector<std::int32_t>{50, 50, 1}));
}

// The folder may be shared with the player's own replays: only the game's names are its own.
TEST_F(KeptGames, listsAndLetsGoOfOnlyTheGamesOwnFiles) {
    fs::create_directories(folder);
    for (int i = 0; i < 15; ++i) {
        std::ofstream(folder + "/mine-" + std::to_string(i) + ".replay")
            << encodeReplay(game(GameMode::single, 1000 + i, i));
    }
    for (int i = 0; i < 12; ++i) {
        keep(game(GameMode::single, 10 * i, i));
    }
    EXPECT_EQ(bestScores(), (std::vector<std::int32_t>{110, 100, 90, 80, 70, 60, 50, 40, 30, 20}));
    for (int i = 0; i < 15; ++i) {
        EXPECT_TRUE(fs::exists(folder + "/mine-" + std::to_string(i) + ".replay")) << i;
    }
    EXPECT_EQ(complaints, "");
}

// A clock that was once wrong left ten matches dated in the future: each new match is kept,
// and it is they that fall out.
TEST_F(KeptGames, matchesDatedInTheFutureNeverKeepANewOneOut) {
    for (int i = 0; i < 10; ++i) {
        Replay wrong = game(GameMode::match, 100 + i, i);
        wrong.date = "2099-01-01T10:0" + std::to_string(i) + ":00Z";
        keep(wrong);
    }
    for (int i = 0; i < 3; ++i) {
        keep(game(GameMode::match, i, i));
    }
    const KeptLists lists = readKeptGames(folder, complaints);
    ASSERT_EQ(lists.matches.size(), keptPerList);
    EXPECT_EQ(lists.matches[0].replay.outcome.score1, 2);
    EXPECT_EQ(lists.matches[1].replay.outcome.score1, 1);
    EXPECT_EQ(lists.matches[2].replay.outcome.score1, 0);
    // Behind them the wrongly dated, latest first, the three earliest gone.
    EXPECT_EQ(lists.matches[3].replay.outcome.score1, 109);
    EXPECT_EQ(lists.matches.back().replay.outcome.score1, 103);
}

// A file gone between the listing and the reading (another game let go of it) is no damaged
// file; thousands of damaged ones cost four lines, not thousands.
TEST_F(KeptGames, aVanishedFileIsSilentAndManyDamagedOnesAreCounted) {
    fs::create_directories(folder);
    fs::create_symlink(folder + "/gone", folder + "/single-vanished.replay");
    keep(game(GameMode::single, 5, 1));
    EXPECT_EQ(complaints, "");
    for (int i = 0; i < 1000; ++i) {
        std::ofstream(folder + "/match-broken-" + std::to_string(1000 + i) + ".replay") << "x";
    }
    std::string lines;
    readKeptGames(folder, lines);
    const std::string damaged = ": not a replay: its first line is not \"sternregen replay\"\n";
    EXPECT_EQ(lines, "sternregen: skipping the kept game " + folder + "/match-broken-1000.replay" +
                         damaged + "sternregen: skipping the kept game " + folder +
                         "/match-broken-1001.replay" + damaged +
                         "sternregen: skipping the kept game " + folder +
                         "/match-broken-1002.replay" + damaged +
                         "sternregen: skipping 997 more kept games that are no replay\n");
}

// A temporary file left by a game killed in its write goes at the next game's end once it is
// old; a fresh one may be another game's write under way and stays, as do the player's files.
TEST_F(KeptGames, anOldTemporaryFileLeftByAKilledGameGoes) {
    keep(game(GameMode::single, 5, 1));
    const std::string old = folder + "/single-2026-12-31T100000Z-99-1.replay.tmp-99-1";
    const std::string fresh = folder + "/match-2026-12-31T100000Z-98-1.replay.tmp-98-1";
    const std::string players = folder + "/notes.replay.tmp-1-1";
    for (const std::string& path : {old, fresh, players}) {
        std::ofstream(path) << "part of a replay";
    }
    const auto twoHoursAgo = fs::file_time_type::clock::now() - std::chrono::hours(2);
    fs::last_write_time(old, twoHoursAgo);
    fs::last_write_time(players, twoHoursAgo);
    keep(game(GameMode::single, 6, 2));
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_TRUE(fs::exists(players));
}

TEST(KeptGamesFolder, followsXdgStateHomeThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* folder;
    };
    const Case cases[] = {
        {"/state", "/home/p", "/state/sternregen"},
        {nullptr, "/home/p", "/home/p/.local/state/sternregen"},
        {"", "/home/p", "/home/p/.local/state/sternregen"},
        {"relative/state", "/home/p", "/home/p/.local/state/sternregen"},
        {nullptr, nullptr, ""},
        {nullptr, "relative", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keptGamesFolder(c.xdg, c.home), c.folder)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}

} // namespace
