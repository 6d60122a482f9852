#include "board/board_client.h"
#include "board/ranked_play.h"
#include "desktop/display_connection.h"
#include "desktop/display_refresh.h"
#include "desktop/render_probe.h"
#include "desktop/screen_saver.h"
#include "desktop/standard_streams.h"
#include "desktop/websocket_link.h"
#include "desktop/window_identity.h"
#include "desktop/window_placement_x11.h"
#include "draw/display_mode.h"
#include "platform/platform.h"
#include "policy/compat_setting.h"
#include "policy/frame_cap.h"
#include "policy/printable.h"
#include "policy/start_folder.h"
#include "policy/switch_setting.h"
#include "replay/kept_games.h"
#include "sdl/pad_presence.h"
#include "sdl/pad_watch.h"
#include "sdl/sdl_platform.h"
#include "sdl/sound.h"
#include "sdl/termination.h"
#include "shell/command_line.h"
#include "shell/game_keeping.h"
#include "shell/online_match.h"
#include "shell/online_watch.h"
#include "shell/replay_command.h"
#include "shell/sdl_entry.h"

#include <csignal>
#include <cstdlib>
#include <iostream>

namespace {

void announceHostAddress(const std::string& address) {
    std::cout << "sternregen: waiting for the other player; give them this address:\n"
              << address << std::endl;
}

void announceRelayRoom(const std::string& address, const std::string& watchAddress) {
    announceHostAddress(address);
    std::cout << "sternregen: the matches can be watched at " << watchAddress << std::endl;
}

// No room to play or watch in: the program ends before its SDL has started, so SDL_Quit is not
// yet among the exit handlers. The mixer's thread is stopped here, or it would run on into the
// libraries being unloaded and crash the exit.
int endWithoutRoom(const std::string& why) {
    std::cerr << "sternregen: " << why << "\n";
    closeSound();
    return 1;
}

} // namespace

// SDL 1.2 has no entry wrapper on Linux, so the process entry does its work.
int main(int argc, char* argv[]) {
    // Before anything opens a file: a closed standard stream's number must not go to the
    // display's connection, where a fatal message would be written into it.
    takeClosedStandardStreams();
    // A standard output whose reader has gone must not end the game unseen: the write fails
    // instead, and a fatal message then goes to standard error.
    std::signal(SIGPIPE, SIG_IGN);
    const CommandLine commandLine = parseCommandLine(argc, argv);
    for (const std::string& argument : commandLine.ignored) {
        std::cerr << "sternregen: ignoring the argument \"" << shownValue(argument.c_str())
                  << "\"\n";
    }
    switch (commandLine.action) {
    case CommandLine::Action::printHelp:
        return writeInformation(usageText());
    case CommandLine::Action::printVersion:
        return writeInformation(
            (std::string("sternregen " STERNREGEN_VERSION "\n") + versionNotice).c_str());
    case CommandLine::Action::misuse:
        std::cerr << "sternregen: " << commandLine.misuse << "\n";
        return 2;
    case CommandLine::Action::printScores:
    case CommandLine::Action::replay:
    case CommandLine::Action::submit:
    case CommandLine::Action::host:
    case CommandLine::Action::join:
    case CommandLine::Action::watch:
    case CommandLine::Action::play:
        break;
    }
    const std::string keptFolder =
        keptGamesFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
    // The player's paths belong to the folder they started the game in, which the launcher
    // names when it runs the game beside its data.
    const char* startFolder = std::getenv("STERNREGEN_START_FOLDER");
    const std::string recordPath = fromStartFolder(commandLine.recordPath, startFolder);
    const std::string replayWhat = namesKeptGame(commandLine.replayWhat)
                                       ? commandLine.replayWhat
                                       : fromStartFolder(commandLine.replayWhat, startFolder);
    if (commandLine.action == CommandLine::Action::printScores) {
        std::string skipped;
        const KeptLists lists = readKeptGames(keptFolder, skipped);
        std::cerr << skipped;
        if (commandLine.boardUrl.empty()) {
            return writeInformation(scoreTable(lists).c_str());
        }
        const TopAnswer top = boardTop(commandLine.boardUrl);
        if (!top.ok) {
            std::cerr << "sternregen: can't read the board: " << top.reason << "\n";
        }
        const int status =
            writeInformation((scoreTable(lists) + (top.ok ? boardTable(top.entries) : "")).c_str());
        return top.ok ? status : 1;
    }
    if (commandLine.action == CommandLine::Action::submit) {
        std::cerr << "sternregen: can't submit the kept game " << commandLine.submitWhat << ": "
                  << keptGamesNotTaken << "\n";
        return 1;
    }
    const bool replay = commandLine.action == CommandLine::Action::replay;
    // A replay that cannot be played is refused before anything is shown.
    Replay replayToShow;
    if (replay && !loadReplay(replayWhat, keptFolder, replayToShow)) {
        return 1;
    }
    // So is a file that --record could not write, before any game is played for it.
    const std::string unwritable = recordPath.empty() ? "" : unwritablePathReason(recordPath);
    if (!replay && !unwritable.empty()) {
        std::cerr << "sternregen: can't record into " << recordPath << ": " << unwritable << "\n";
        return 1;
    }
    const bool fast = replay && commandLine.fast;
    if (fast) {
        // No display wait and no cap: the replay is a benchmark made of real play.
        setenv("SDL12COMPAT_SYNC_TO_VBLANK", "0", 1);
    }
    chooseDisplayMode(commandLine.window ? DisplayMode::window : DisplayMode::fullScreen);
    // Every movement is counted per frame. Waiting for the display's refresh keeps the frames
    // even; the player may still set this to 0.
    setenv("SDL12COMPAT_SYNC_TO_VBLANK", "1", 0);
    // Pads of every make with one layout: SDL 2's game controllers. The player may turn it off.
    setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", "1", 0);
    SdlBindingParts parts;
    // A display that refreshes faster than 60 times a second, or a flip that does not wait for
    // it, would make the game too fast: the flip holds frames back to this rate. Without a cap
    // the display still paces the game, unless the player turned the flip's wait off too.
    std::string maxFpsWarning;
    parts.maxFps = fast ? 0 : maxFpsSetting(std::getenv("STERNREGEN_MAX_FPS"), maxFpsWarning);
    if (!maxFpsWarning.empty()) {
        std::cerr << maxFpsWarning << "\n";
    }
    if (parts.maxFps == 0 && compatSettingOn(std::getenv("SDL12COMPAT_SYNC_TO_VBLANK"))) {
        parts.refreshHz = displayRefreshHz;
    }
    // Pads plugged in later are looked for when the kernel shows a new device.
    if (watchPadFolder("/dev/input")) {
        parts.padPlugWatch = padDeviceAppeared;
    }
    parts.padPresence = PadPresence{notePadList, padStillPlugged};
    // Where OpenGL is drawn by the processor, SDL's software path shows the same frame for a
    // fraction of the processor time. The question runs while the menu gets ready, and the
    // answer is taken just before the display first opens.
    startPresentPathChoice();
    parts.prepareDisplay = settlePresentPath;
    // Until the display is open there is nothing to undo, so SIGTERM, SIGINT and SIGHUP keep
    // their default action: they end the game even in a load that blocks, and no window opens
    // after them. SDL is kept from taking them meanwhile.
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
    parts.displayOpened = catchTerminationSignals;
    parts.checkDisplay = checkDisplayConnection;
    parts.placeWindow = centreWindowInWorkArea;
    parts.holdScreenSaver = takeOverScreenSaver();
    installPlatform(setUpSdlBinding(parts));
    guardDisplayConnection();
    nameWindow();
    // Loaded once before anything is shown, so that no effect ever waits for its file.
    openSound(onUnlessZero(std::getenv("STERNREGEN_SOUND")));
    if (replay) {
        return showReplay(replayToShow, commandLine.fast);
    }
    KeepingSetup keeping{recordPath, onUnlessZero(std::getenv("STERNREGEN_KEEP")) ? keptFolder : "",
                         STERNREGEN_VERSION, "desktop"};
    // Only a player who named a board sends anything off the machine. The keeper goes above
    // the ranked binding, so it keeps the readings the ranked game was played with.
    if (!commandLine.boardUrl.empty()) {
        startRankedPlay(commandLine.boardUrl, commandLine.playerName);
        keeping.sendGame = submitIfRanked;
    }
    startKeepingGames(keeping);
    if (commandLine.action == CommandLine::Action::watch) {
        // The room is found first, in the terminal; the window opens to watch it.
        std::string why;
        NetLink link;
        if (!watchOnlineRoom(commandLine.watchAddress, link, why)) {
            return endWithoutRoom(why);
        }
        return runWatch(link);
    }
    const bool hosting = commandLine.action == CommandLine::Action::host;
    if (hosting || commandLine.action == CommandLine::Action::join) {
        // The other player is found first, in the terminal; the window opens for the match.
        std::string why;
        NetLink link;
        bool linked = false;
        if (hosting && !commandLine.hostRelay.empty()) {
            linked = hostOnRelay(commandLine.hostRelay, announceRelayRoom, link, why);
        } else if (hosting) {
            linked = hostOnlineRoom(commandLine.hostPort, announceHostAddress, link, why);
        } else {
            linked = joinOnlineRoom(commandLine.joinAddress, link, why);
        }
        if (!linked) {
            return endWithoutRoom(why);
        }
        return runOnline(link, hosting ? Role::host : Role::guest);
    }
    runSdlMain(argc, argv);
    return 0;
}
