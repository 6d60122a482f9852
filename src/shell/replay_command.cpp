/*
 * Finds a replay by file or by its place among the kept games, checks it, and plays it on the
 * screen. loadReplay fills the Replay that showReplay later takes by reference. showReplay puts it
 * into file-level variables for showGivenReplay, since runSdlProgram takes a function without
 * parameters, and reads the status back from there.
 */
#include "shell/replay_command.h"

#include "draw/text.h"
#include "platform/console.h"
#include "policy/switch_setting.h"
#include "replay/file_bytes.h"
#include "replay/kept_games.h"
#include "replay/replayer.h"
#include "shell/play_game.h"
#include "shell/sdl_entry.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

// Expects best, last-match or a text that isPlace accepts; std::stoul would throw on other words.
bool keptPath(const std::string& what, const std::string& keptFolder, std::string& path) {
    if (keptFolder.empty()) {
        writeStandardError("sternregen: can't play the kept game " + what +
                           ": neither XDG_STATE_HOME nor HOME names a folder\n");
        return false;
    }
    std::string skipped;
    const KeptLists lists = readKeptGames(keptFolder, skipped);
    writeStandardError(skipped);
    const std::vector<KeptGame>& list = what == "last-match" ? lists.matches : lists.best;
    // Places count from 1: "best" and "last-match" mean the first of their lists, "7" the seventh.
    // "0" passes isPlace but is turned down by the range check below.
    const std::size_t place = what == "last-match" || what == "best" ? 1 : std::stoul(what);
    if (place < 1 || place > list.size()) {
        writeStandardError("sternregen: can't play the kept game " + what +
                           ": there is no such game in " + keptFolder + "\n");
        return false;
    }
    path = list[place - 1].path;
    return true;
}

// Two digits at most keep the number well within range, and "100" is taken as a file name. A file
// that is itself named "7" needs a path such as "./7".
bool isPlace(const std::string& what) {
    return !what.empty() && what.size() <= 2 &&
           what.find_first_not_of("0123456789") == std::string::npos;
}

} // namespace

bool loadReplay(const std::string& what, const std::string& keptFolder, Replay& replay) {
    std::string path = what;
    if ((what == "best" || what == "last-match" || isPlace(what)) &&
        !keptPath(what, keptFolder, path)) {
        return false;
    }
    std::string bytes;
    // An empty reason stands for success below, so this relies on decodeReplay giving one whenever
    // it fails.
    std::string reason;
    if (!readFileBytes(path, bytes)) {
        reason = "it cannot be read";
    } else if (decodeReplay(bytes, replay, reason)) {
        reason = spriteMismatch(replay, "data");
    }
    if (!reason.empty()) {
        writeStandardError("sternregen: can't play the replay " + path + ": " + reason + "\n");
        return false;
    }
    return true;
}

namespace {

// What runSdlProgram runs: the replay showReplay was given.
const Replay* shownReplay = nullptr;
bool shownFast = false;
int replayStatus = 0;

void showGivenReplay() {
    const Replay& replay = *shownReplay;
    const bool fast = shownFast;
    initText();
    openDisplayForTheFirstTime();
    // Taken after the text and the display are set up, so the measured time leaves them out.
    const auto start = std::chrono::steady_clock::now();
    // A debug switch: each frame's positions and scores, to compare two runs of one game.
    const bool trace = onOnlyAtOne(std::getenv("STERNREGEN_REPLAY_TRACE"));
    startReplay(replay, fast, trace);
    // Watched as a game is played, the screen saver held off as for one.
    playGame(replay.outcome.mode);
    const ReplayEnd end = stopReplay();
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    if (fast) {
        char line[128];
        // The lower bound keeps the division from a zero time. For example, 6000 frames in 1.5 s
        // print as 4000 frames a second.
        std::snprintf(line, sizeof line, "%d frames in %.3f s: %.0f frames a second\n", end.frames,
                      wall.count(), end.frames / std::max(wall.count(), 1e-9));
        writeStandardOutput(line);
    }
    if (end.wentDifferently) {
        writeStandardError(
            "sternregen: the replay went otherwise than it was recorded: " + end.howItWent + "\n");
        replayStatus = 1;
    }
}

} // namespace

int showReplay(const Replay& replay, bool fast) {
    // Points at the caller's replay, which must outlive the run; cleared afterwards.
    shownReplay = &replay;
    shownFast = fast;
    replayStatus = 0;
    runSdlProgram(showGivenReplay);
    shownReplay = nullptr;
    return replayStatus;
}
