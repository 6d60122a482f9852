#pragma once

#include <string>
#include <vector>

// What the player asked for on the command line. The game takes only a few options; anything
// else is named on standard error and otherwise ignored, so a launcher that passes arguments of
// its own still starts the game.
// The port --host waits on when it is given none.
constexpr int defaultHostPort = 47500;

struct CommandLine {
    enum class Action {
        play,
        printHelp,
        printVersion,
        printScores,
        replay,
        host,
        join,
        watch,
        submit,
        misuse
    };
    Action action = Action::play;
    bool window = false;              // --window; the last of --window and --fullscreen holds
    std::string recordPath;           // --record FILE; empty: no file of the games
    std::string replayWhat;           // --replay FILE, best, N or last-match
    bool fast = false;                // --fast: a replay as fast as it goes
    std::string boardUrl;             // --board URL: the board of best scores; empty: none
    std::string playerName;           // --name NAME: who plays ranked or submits
    std::string submitWhat;           // --submit N or best: a kept game for the board
    bool host = false;                // --host [PORT]: wait for another player
    int hostPort = defaultHostPort;   // 0: any free port
    std::string hostRelay;            // --host RELAY: make a room there instead
    std::string joinAddress;          // --join ADDRESS: play with the player there
    std::string watchAddress;         // --watch ADDRESS: watch the room's matches
    std::string misuse;               // why the arguments cannot be followed
    std::vector<std::string> ignored; // the arguments not understood, in their order
};

CommandLine parseCommandLine(int argc, const char* const argv[]);

// What --help and -h print: the options, the keys and the environment variables, in one place so
// that each new one adds its line here.
const char* usageText();

// What --version and -V print after the line with the name and version: copyright and licence.
extern const char* const versionNotice;
