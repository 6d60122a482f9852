/*
 * Passes each finished game on to the places named in the setup: a record file, the kept folder
 * and a sender. startKeepingGames stores the setup, and beginKeeping hands keepFinishedGame to the
 * recorder, which endKeeping stops. The setup must therefore come first.
 */
#include "shell/game_keeping.h"

#include "platform/console.h"
#include "replay/kept_games.h"
#include "replay/recorder.h"

namespace {

KeepingSetup keeping;
bool keepingOn = false;
int recordedGames = 0;

// A game that cannot be kept costs one line, and play goes on.
void keepFinishedGame(const Replay& replay) {
    std::string error;
    if (!keeping.recordPath.empty()) {
        // Counted before writing, so a failed write still uses up its number: the third game goes
        // to FILE.3 even if FILE.2 failed.
        ++recordedGames;
        const std::string path = recordedGames == 1
                                     ? keeping.recordPath
                                     : keeping.recordPath + "." + std::to_string(recordedGames);
        if (!writeFileWhole(path, encodeReplay(replay), error)) {
            writeStandardError("sternregen: can't record the game: " + error + "\n");
        }
    }
    if (!keeping.keptFolder.empty()) {
        std::string skipped;
        const bool kept = keepGame(keeping.keptFolder, replay, skipped, error);
        writeStandardError(skipped);
        if (!kept) {
            writeStandardError("sternregen: can't keep the game: " + error + "\n");
        }
    }
    if (keeping.afterEachGame != nullptr) {
        keeping.afterEachGame();
    }
    if (keeping.sendGame != nullptr) {
        keeping.sendGame(replay);
    }
}

} // namespace

void startKeepingGames(const KeepingSetup& setup) {
    keeping = setup;
    // afterEachGame alone does not turn keeping on.
    keepingOn = !setup.recordPath.empty() || !setup.keptFolder.empty() || setup.sendGame != nullptr;
    recordedGames = 0;
}

void beginKeeping() {
    if (keepingOn) {
        startRecording(
            RecordingSetup{keeping.gameVersion, keeping.build, "data", keepFinishedGame});
    }
}

void endKeeping() {
    if (keepingOn) {
        stopRecording();
    }
}
