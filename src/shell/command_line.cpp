/*
 * Turns the arguments into one CommandLine with a single action, and holds the texts printed for
 * help and version. One pass over argv gathers values and flags without acting on them. The
 * board's options are then checked together, and a fixed order of tests picks the action, so
 * "--fast --replay best" and "--replay best --fast" give the same result. A mistake found on the
 * way does not stop the pass: its message waits in misuse, and only help and version win over it.
 */
#include "shell/command_line.h"

#include "policy/player_name.h"
#include "policy/ship_keys.h"
#include "policy/whole_number.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// rfind with start position 0 can match only at the front, so this is a prefix test that does not
// search the rest of the text. Case counts, and nothing after the scheme is looked at.
bool webAddress(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// Why the board's options cannot be followed as given; empty when they can. A ranked game
// needs a name, and a name goes nowhere without a board, so neither alone is taken quietly.
std::string boardMisuse(const CommandLine& line, bool scores) {
    // The order of the tests decides which message is given, since only the first problem found is
    // returned. An empty string means that the option was not given, because the parser refuses
    // empty values.
    if (!line.boardUrl.empty() && !webAddress(line.boardUrl)) {
        return "--board needs an address that starts with http:// or https://";
    }
    // At most two characters, all digits: "7" and "42" pass, "100" and "-1" do not. An empty text
    // passes too, which is why the next test asks for a non-empty one first. Whether such a game
    // exists is not known here.
    const bool place = line.submitWhat.size() <= 2 &&
                       line.submitWhat.find_first_not_of("0123456789") == std::string::npos;
    if (!line.submitWhat.empty() && line.submitWhat != "best" && !place) {
        return "--submit takes best or N, a place among the kept games";
    }
    // Without a board only the name can be wrong here; --submit alone is accepted.
    if (line.boardUrl.empty()) {
        return line.playerName.empty() ? "" : "--name goes with --board";
    }
    // Only --scores, --replay and --submit let a board go without a name.
    if (line.playerName.empty()) {
        const bool playing = !scores && line.replayWhat.empty() && line.submitWhat.empty();
        return playing ? "--board needs --name to play ranked" : "";
    }
    // Reached only with both a board and a name, so the name's characters are judged last.
    const std::string problem = playerNameProblem(line.playerName);
    return problem.empty() ? "" : "--name: " + problem + " (1 to 16 printable characters)";
}

// 0 (any free port) to 65535, in digits alone.
bool isPort(const char* text) {
    // Filled by wholeNumber and dropped: only the verdict counts here, and the caller converts the
    // text again.
    long port = 0;
    return wholeNumber(text, 0, 65535, port);
}

// Tells a relay's address after --host from an argument of its own. It takes the ws schemes
// besides the two that webAddress knows.
bool isAddress(const char* text) {
    for (const char* scheme : {"ws://", "wss://", "http://", "https://"}) {
        if (std::strncmp(text, scheme, std::strlen(scheme)) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

// Expects argv[0] to be the program's name and starts after it. The values are copied into
// strings, so the result does not depend on argv afterwards.
CommandLine parseCommandLine(int argc, const char* const argv[]) {
    CommandLine result;
    // These three are only noted in the loop, since a later argument can still change which action
    // wins.
    bool help = false;
    bool version = false;
    bool scores = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        // The one bounds check for all options with a required value: the branches below read
        // argv[++i] without looking again. A new option of this kind must be added here as well as
        // given its branch.
        const bool takesValue =
            std::strcmp(argument, "--record") == 0 || std::strcmp(argument, "--replay") == 0 ||
            std::strcmp(argument, "--join") == 0 || std::strcmp(argument, "--watch") == 0 ||
            std::strcmp(argument, "--board") == 0 || std::strcmp(argument, "--name") == 0 ||
            std::strcmp(argument, "--submit") == 0;
        // The next argument is taken as the value whatever it looks like: "--record --fast"
        // records into a file named --fast and does not set fast.
        if (takesValue && (i + 1 == argc || argv[i + 1][0] == '\0')) {
            result.misuse = std::string(argument) + " needs a value";
            // Steps over an empty value, so that it does not turn up among the ignored arguments;
            // at the end of the line there is nothing to step over.
            i += i + 1 < argc ? 1 : 0;
        } else if (std::strcmp(argument, "--record") == 0) {
            result.recordPath = argv[++i];
        } else if (std::strcmp(argument, "--replay") == 0) {
            result.replayWhat = argv[++i];
        } else if (std::strcmp(argument, "--board") == 0) {
            result.boardUrl = argv[++i];
        } else if (std::strcmp(argument, "--name") == 0) {
            result.playerName = argv[++i];
        } else if (std::strcmp(argument, "--submit") == 0) {
            result.submitWhat = argv[++i];
        } else if (std::strcmp(argument, "--join") == 0) {
            result.joinAddress = argv[++i];
        } else if (std::strcmp(argument, "--watch") == 0) {
            result.watchAddress = argv[++i];
        } else if (std::strcmp(argument, "--host") == 0) {
            result.host = true;
            // The port is optional: a number right after it, or a relay's address.
            if (i + 1 < argc && isPort(argv[i + 1])) {
                // isPort has already held the text to digits from 0 to 65535, so atoi cannot
                // overflow. Any other text is left for the next round: after "--host 70000" the
                // port stays at its default and 70000 is listed as ignored.
                result.hostPort = std::atoi(argv[++i]);
            } else if (i + 1 < argc && isAddress(argv[i + 1])) {
                result.hostRelay = argv[++i];
            }
        } else if (std::strcmp(argument, "--fast") == 0) {
            result.fast = true;
        } else if (std::strcmp(argument, "--scores") == 0) {
            scores = true;
        } else if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
            help = true;
        } else if (std::strcmp(argument, "--version") == 0 || std::strcmp(argument, "-V") == 0) {
            version = true;
        } else if (std::strcmp(argument, "--window") == 0) {
            result.window = true;
        } else if (std::strcmp(argument, "--fullscreen") == 0) {
            result.window = false;
        } else {
            result.ignored.push_back(argument);
        }
    }
    // Only after the loop, because the board's options depend on each other and may come in any
    // order. A missing value found in the loop keeps its message.
    if (result.misuse.empty()) {
        result.misuse = boardMisuse(result, scores);
    }
    // As with most programs, --help wins over --version wherever each stands.
    if (help) {
        result.action = CommandLine::Action::printHelp;
    } else if (version) {
        result.action = CommandLine::Action::printVersion;
    } else if (!result.misuse.empty()) {
        result.action = CommandLine::Action::misuse;
    } else if (scores) {
        // Chosen before the count below, so --scores together with --host and --join still prints
        // the scores.
        result.action = CommandLine::Action::printScores;
    } else if ((result.host ? 1 : 0) + (result.joinAddress.empty() ? 0 : 1) +
                   (result.watchAddress.empty() ? 0 : 1) + (result.replayWhat.empty() ? 0 : 1) >
               1) {
        // The sum counts how many of the four were given: "--host --join ADDRESS" makes 2 and is
        // refused. --submit is not part of it.
        result.action = CommandLine::Action::misuse;
        result.misuse = "--host, --join, --watch and --replay go one at a time";
    } else if (!result.submitWhat.empty()) {
        // Comes before replay, so --submit together with --replay submits.
        result.action = CommandLine::Action::submit;
    } else if (!result.replayWhat.empty()) {
        result.action = CommandLine::Action::replay;
    } else if (result.host) {
        result.action = CommandLine::Action::host;
    } else if (!result.joinAddress.empty()) {
        result.action = CommandLine::Action::join;
    } else if (!result.watchAddress.empty()) {
        result.action = CommandLine::Action::watch;
    } else if (result.fast) {
        // Reached only when no action above was chosen; with --replay the replay branch has
        // already been taken and fast stays set for it.
        result.action = CommandLine::Action::misuse;
        result.misuse = "--fast goes with --replay";
    }
    // With none of the branches taken, the action is still play, its initial value.
    return result;
}

namespace {

// A line of the help's keys: the keys' names, then what they do from the 17th column.
std::string keysLine(const std::string& keys, const char* what) {
    // Two spaces and a field of 14 put the text in column 17: 10 characters of keys get 4 spaces.
    // From 14 characters on a single space keeps the two apart, and the text moves right.
    return "  " + keys + std::string(keys.size() < 14 ? 14 - keys.size() : 1, ' ') + what + "\n";
}

// In the form of GNU's programs, which help2man turns into a man page: every line shorter than
// 80 columns.
const std::string usage =
    "Usage: sternregen [OPTION]...\n"
    "Dodge falling asteroids alone or with two players at one keyboard.\n"
    "\n"
    "Options:\n"
    "      --window      play in a window of 1024 x 768 (smaller on a small screen)\n"
    "      --fullscreen  play on the whole screen (the default)\n"
    "      --record FILE\n"
    "                    record every game into FILE, FILE.2, FILE.3, ...\n"
    "      --replay FILE|best|N|last-match\n"
    "                    show a recorded game at its pace, then exit; Escape, 3 or\n"
    "                    closing the window end it early; best, N (a place among\n"
    "                    the best) or last-match: a kept game\n"
    "      --fast        with --replay: as fast as it goes, then print the frames,\n"
    "                    the time and the frames a second\n"
    "      --scores      print the best games and the last matches kept, and exit;\n"
    "                    with --board also the board's best 20\n"
    "      --board URL   play single-player games ranked on the board of best\n"
    "                    scores at URL (with --name): each asks it for a seed, and\n"
    "                    its replay goes there at the end; without an answer within\n"
    "                    a second a game is not ranked. Nothing is sent without it\n"
    "      --name NAME   the name on the board: 1 to 16 letters, digits, marks,\n"
    "                    punctuation, symbols or spaces, no space first or last\n"
    "      --submit N|best\n"
    "                    say why a kept game cannot go to a board: it ranks only\n"
    "                    games played against its own seed\n"
    "      --host [PORT] wait for another player on PORT (default 47500) and play\n"
    "                    a match with them; prints the address to give them\n"
    "      --host RELAY  the same in a room made on the relay at RELAY (the page's\n"
    "                    server: http://HOST:PORT/); prints the link to watch it too\n"
    "      --join ADDRESS\n"
    "                    play a match with the player at ADDRESS: what --host\n"
    "                    printed, or the link of a room on the page's server\n"
    "      --watch ADDRESS\n"
    "                    watch the matches of a room on a relay: any address to\n"
    "                    join it, or the link to watch it (HOST:PORT/?watch=CODE);\n"
    "                    Escape, 3 or closing the window end watching\n"
    "  -h, --help        display this help and exit\n"
    "  -V, --version     output version information and exit\n"
    "Other arguments are named on standard error and ignored.\n"
    "\n"
    "Keys:\n"
    "  1, 2, 3       in the menu: one player, two players, end the program\n" +
    keysLine(shipKeysName(ship1Keys), "steer the ship alone, or ship 1 of two") +
    keysLine(shipKeysName(ship2Keys), "steer ship 2 up, down, right and left") +
    "  Escape        leave a running game; the menu comes back after 3 seconds\n"
    "  P             pause a running game and resume it (a lost focus pauses it too)\n"
    "  Alt+Enter     switch between a window and the whole screen\n"
    "  M             switch the sound off and on again\n"
    "Online (--host, --join): each steers their own ship with the " +
    shipKeysName(ship1Keys) + ",\n" + shipKeysName(ship2Keys) +
    " or a pad; P, Escape or a lost focus on either side act on both.\n"
    "After the match 1 or Space asks for another one, 3 or Escape ends.\n"
    "Gamepads: the first steers ship 1, the second ship 2 (after key 1 every pad\n"
    "steers the ship); the stick or the d-pad steer, A, B and Y act as 1, 2 and 3,\n"
    "Start or Back as Escape; in a game A also acts as P.\n"
    "\n"
    "Environment:\n"
    "  STERNREGEN_MAX_FPS          most frames a second, 1 to 1000 (default 60);\n"
    "                              0: the display's pace (no limit only with the\n"
    "                              next also 0)\n"
    "  STERNREGEN_SOUND            0: start silent\n"
    "  STERNREGEN_KEEP             0: keep no games in $XDG_STATE_HOME/sternregen\n"
    "                              (default ~/.local/state/sternregen)\n"
    "  STERNREGEN_REPLAY_TRACE     1: a replay prints each frame's positions and\n"
    "                              scores\n"
    "  STERNREGEN_RENDER           accelerated or software: how frames reach the\n"
    "                              screen; unset: software where OpenGL runs on the\n"
    "                              processor\n"
    "  SDL12COMPAT_SYNC_TO_VBLANK  1: the flip waits for the screen's refresh (the\n"
    "                              default); 0: it does not\n"
    "  SDL12COMPAT_SCALE_METHOD    nearest or linear; unset: nearest on the software\n"
    "                              path beyond 1920 x 1200 pixels\n"
    "  SDL12COMPAT_WINDOW_SCALING  the window's scale; unset: fitted to the screen\n"
    "  SDL12COMPAT_USE_GAME_CONTROLLERS\n"
    "                              0: pads without SDL's one layout of buttons\n"
    "  SDL_VIDEO_ALLOW_SCREENSAVER\n"
    "                              1: the screen saver may start in a game too;\n"
    "                              0: not in the menu either; unset: in the menu\n"
    "\n"
    "Report bugs to: <https://github.com/sternregen/sternregen/issues>\n"
    "sternregen home page: <https://github.com/sternregen/sternregen>\n";

} // namespace

// The pointer stays valid until the program's statics are destroyed. The string is put together at
// run time during static initialization, so it must not be asked for from another file's static
// initializer.
const char* usageText() {
    return usage.c_str();
}

// A const at namespace scope is local to its file by default; the extern declaration in the header
// is what lets other files link to it.
const char* const versionNotice =
    "Copyright (C) 2026 sternregen developers\n"
    "License Expat: <https://opensource.org/license/mit>\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";
