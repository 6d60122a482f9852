/*
 * Checks how parseCommandLine turns an argument vector into a CommandLine, and what usageText and
 * versionNotice print. The parser tests share one pattern: a table row gives the words after the
 * program's name, the test puts a name in front, parses once and compares the fields of the
 * result. The last three tests treat the printed texts as data, searching them for words or
 * splitting them into lines. Nothing is kept between cases, so rows can be added or moved freely
 * as long as they meet the needs of the loop that reads them.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using Action = CommandLine::Action;

// One command line and the whole result expected from it; the ignored words must match in order as
// well as in content, because the vectors are compared as a whole.
struct ArgumentsCase {
    std::vector<const char*> arguments; // after the program's name
    Action action;
    bool window;
    std::vector<std::string> ignored;
};

class ParseCommandLine : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(ParseCommandLine, GivesTheActionTheDisplayModeAndWhatItIgnored) {
    const ArgumentsCase& c = GetParam();
    std::vector<const char*> argv{"sternregen"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    // The array ends in a null pointer, as the one given to main does, and the count leaves it
    // out: for {"--window"} the vector has three entries and the count passed is 2.
    argv.push_back(nullptr);
    const CommandLine result = parseCommandLine(static_cast<int>(argv.size()) - 1, argv.data());
    EXPECT_EQ(result.action, c.action);
    EXPECT_EQ(result.window, c.window);
    EXPECT_EQ(result.ignored, c.ignored);
}

// Every row becomes a test of its own. The last one shows that an action such as printVersion does
// not stop the reading: the window choice before it holds and the stray word after it is still
// reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseCommandLine,
    ::testing::Values(
        ArgumentsCase{{}, Action::play, false, {}},
        ArgumentsCase{{"--help"}, Action::printHelp, false, {}},
        ArgumentsCase{{"--version"}, Action::printVersion, false, {}},
        ArgumentsCase{{"-h"}, Action::printHelp, false, {}},
        ArgumentsCase{{"-V"}, Action::printVersion, false, {}},
        // Short options are not bundled and are told apart by case.
        ArgumentsCase{{"-hV", "-v", "-H"}, Action::play, false, {"-hV", "-v", "-H"}},
        ArgumentsCase{{"--window"}, Action::play, true, {}},
        ArgumentsCase{{"--fullscreen"}, Action::play, false, {}},
        // Of the two display options the last one holds.
        ArgumentsCase{{"--window", "--fullscreen"}, Action::play, false, {}},
        ArgumentsCase{{"--fullscreen", "--window"}, Action::play, true, {}},
        // Unknown arguments are kept in order for the warning and change nothing else, even
        // ones that look like an option or hold one; an empty argument counts too.
        ArgumentsCase{
            {"-w", "--window=1", "", "%u"}, Action::play, false, {"-w", "--window=1", "", "%u"}},
        ArgumentsCase{
            {"--WINDOW", "--window", "file.txt"}, Action::play, true, {"--WINDOW", "file.txt"}},
        // --help wins over --version wherever each stands, and the rest is still read.
        ArgumentsCase{{"--version", "--help"}, Action::printHelp, false, {}},
        ArgumentsCase{{"-V", "-h"}, Action::printHelp, false, {}},
        ArgumentsCase{{"--window", "--version", "x"}, Action::printVersion, true, {"x"}}));

// Action and misuse are expected separately, since a message can be set while another action wins:
// "--help" with a bare "--replay" prints the help and still carries the complaint.
struct ReplayOptionsCase {
    std::vector<const char*> arguments;
    Action action;
    std::string recordPath;
    std::string replayWhat;
    bool fast;
    std::string misuse;
};

// An option that needs a value takes the next word whatever it looks like, so "--record --fast"
// records to a path named "--fast" and leaves fast off. An empty value counts as a missing one,
// and of two "--replay" values the last holds.
TEST(ParseCommandLine, ReadsTheReplayOptionsAndTheirValues) {
    const ReplayOptionsCase cases[] = {
        {{"--record", "games.replay"}, Action::play, "games.replay", "", false, ""},
        {{"--window", "--record", "--fast"}, Action::play, "--fast", "", false, ""},
        {{"--replay", "best"}, Action::replay, "", "best", false, ""},
        {{"--fast", "--replay", "3"}, Action::replay, "", "3", true, ""},
        {{"--replay", "a", "--replay", "b"}, Action::replay, "", "b", false, ""},
        {{"--scores", "--replay", "a"}, Action::printScores, "", "a", false, ""},
        {{"--replay"}, Action::misuse, "", "", false, "--replay needs a value"},
        {{"--record", ""}, Action::misuse, "", "", false, "--record needs a value"},
        {{"--fast"}, Action::misuse, "", "", true, "--fast goes with --replay"},
        {{"--help", "--replay"}, Action::printHelp, "", "", false, "--replay needs a value"},
    };
    for (const ReplayOptionsCase& c : cases) {
        std::vector<const char*> argv{"sternregen"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        // Here the vector has no null at its end and the count is its full size, so the parser
        // must compare with the count before it takes a value: in the row {"--replay"} there is
        // nothing to read after the option.
        const CommandLine result = parseCommandLine(static_cast<int>(argv.size()), argv.data());
        // The last word labels a failure, as one loop runs all rows; the check for an empty row is
        // needed because back() must not be called on an empty vector.
        const std::string shown = c.arguments.empty() ? "" : c.arguments.back();
        EXPECT_EQ(result.action, c.action) << shown;
        EXPECT_EQ(result.recordPath, c.recordPath) << shown;
        EXPECT_EQ(result.replayWhat, c.replayWhat) << shown;
        EXPECT_EQ(result.fast, c.fast) << shown;
        EXPECT_EQ(result.misuse, c.misuse) << shown;
        // A word used up as an option's value must not be listed as ignored too.
        EXPECT_TRUE(result.ignored.empty()) << shown;
    }
}

// Playing ranked needs the board and the name together, in either order, and each alone is a
// misuse with its own message. "--scores" takes a board without a name, and "--submit" works with
// or without a board. The name "seventeen letters" is 17 characters long, the space included, so
// it is one over the limit of 16.
TEST(ParseCommandLine, TakesABoardOnlyWithWhatItNeeds) {
    struct Case {
        std::vector<const char*> arguments;
        Action action;
        std::string misuse;
    };
    const Case cases[] = {
        {{"--board", "http://127.0.0.1:8000/board", "--name", "Ada"}, Action::play, ""},
        {{"--name", "Jürgen", "--board", "https://example.org/board/"}, Action::play, ""},
        {{"--scores", "--board", "http://127.0.0.1:8000/board"}, Action::printScores, ""},
        {{"--submit", "best"}, Action::submit, ""},
        {{"--submit", "3", "--board", "http://b/board"}, Action::submit, ""},
        {{"--board", "http://b/board"}, Action::misuse, "--board needs --name to play ranked"},
        {{"--name", "Ada"}, Action::misuse, "--name goes with --board"},
        {{"--board", "ftp://b/board", "--name", "Ada"},
         Action::misuse,
         "--board needs an address that starts with http:// or https://"},
        {{"--board", "http://b", "--name", "seventeen letters"},
         Action::misuse,
         "--name: the name is longer than 16 characters (1 to 16 printable characters)"},
        {{"--board", "http://b", "--name", ""}, Action::misuse, "--name needs a value"},
        {{"--submit", "last-match"},
         Action::misuse,
         "--submit takes best or N, a place among the kept games"},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv{"sternregen"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const CommandLine result = parseCommandLine(static_cast<int>(argv.size()), argv.data());
        // The second word is the label, so each row needs at least two arguments; a shorter one
        // would read past the end of its vector.
        EXPECT_EQ(result.action, c.action) << c.arguments[1];
        EXPECT_EQ(result.misuse, c.misuse) << c.arguments[1];
    }
}

// "--host" has an optional value: it takes the next word only if that is a port or a relay's
// address. After "--host", "0" and "47601" become the port, "--window" is left to be read as an
// option, and "65536", one above the largest port, ends up among the ignored words.
TEST(ParseCommandLine, ReadsTheOnlineOptions) {
    struct OnlineCase {
        std::vector<const char*> arguments;
        Action action;
        int hostPort;
        // The address is kept even when the line is refused, so the rows that mix "--join" with
        // another mode still expect "x" here.
        std::string joinAddress;
        std::string misuse;
        // How many words are ignored, not which ones.
        std::size_t ignored;
    };
    const OnlineCase cases[] = {
        {{"--host"}, Action::host, defaultHostPort, "", "", 0},
        {{"--host", "0"}, Action::host, 0, "", "", 0},
        {{"--host", "47601", "--window"}, Action::host, 47601, "", "", 0},
        // Not a port: the host waits on its own, and the word is ignored.
        {{"--host", "65536"}, Action::host, defaultHostPort, "", "", 1},
        {{"--host", "--window"}, Action::host, defaultHostPort, "", "", 0},
        {{"--host", "http://relay:8080/"}, Action::host, defaultHostPort, "", "", 0},
        {{"--join", "ws://a:1/relay?room=ABCD"},
         Action::join,
         defaultHostPort,
         "ws://a:1/relay?room=ABCD",
         "",
         0},
        {{"--join"}, Action::misuse, defaultHostPort, "", "--join needs a value", 0},
        {{"--host", "--join", "x"},
         Action::misuse,
         defaultHostPort,
         "x",
         "--host, --join, --watch and --replay go one at a time",
         0},
        {{"--join", "x", "--replay", "best"},
         Action::misuse,
         defaultHostPort,
         "x",
         "--host, --join, --watch and --replay go one at a time",
         0},
    };
    for (const OnlineCase& c : cases) {
        std::vector<const char*> argv{"sternregen"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const CommandLine result = parseCommandLine(static_cast<int>(argv.size()), argv.data());
        const std::string shown = c.arguments.back();
        EXPECT_EQ(result.action, c.action) << shown;
        EXPECT_EQ(result.hostPort, c.hostPort) << shown;
        EXPECT_EQ(result.joinAddress, c.joinAddress) << shown;
        EXPECT_EQ(result.misuse, c.misuse) << shown;
        EXPECT_EQ(result.ignored.size(), c.ignored) << shown;
    }
    // The table has no column for the relay, so its address is checked here; it must arrive
    // unchanged, with its final slash.
    const char* relay[] = {"sternregen", "--host", "https://relay.example/"};
    EXPECT_EQ(parseCommandLine(3, relay).hostRelay, "https://relay.example/");
}

// Each row pairs the arguments with the expected misuse text, and an empty text marks a line that
// must be accepted. Combining "--watch" with another mode is refused whichever of the two comes
// first.
TEST(ParseCommandLine, ReadsWatchOnItsOwn) {
    const std::pair<std::vector<const char*>, std::string> cases[] = {
        {{"--watch", "http://a:8080/?watch=ABCD"}, ""},
        {{"--window", "--watch", "ws://a:1/relay?room=ABCD"}, ""},
        {{"--watch"}, "--watch needs a value"},
        {{"--watch", ""}, "--watch needs a value"},
        {{"--watch", "x", "--join", "y"}, "--host, --join, --watch and --replay go one at a time"},
        {{"--host", "--watch", "x"}, "--host, --join, --watch and --replay go one at a time"},
        {{"--watch", "x", "--replay", "1"},
         "--host, --join, --watch and --replay go one at a time"},
    };
    for (const auto& [arguments, misuse] : cases) {
        std::vector<const char*> argv{"sternregen"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        const CommandLine result = parseCommandLine(static_cast<int>(argv.size()), argv.data());
        const std::string shown = arguments.back();
        EXPECT_EQ(result.misuse, misuse) << shown;
        if (misuse.empty()) {
            EXPECT_EQ(result.action, Action::watch) << shown;
            // The expected address is the row's last word, so an accepted row has to end with the
            // address.
            EXPECT_EQ(result.watchAddress, arguments.back()) << shown;
        } else {
            EXPECT_EQ(result.action, Action::misuse) << shown;
        }
    }
}

// The search finds a word anywhere in the text, so entries such as "-h, --help" stand beside the
// plain "--help" to fix the exact spelling of the pair.
TEST(UsageText, NamesEveryOptionKeyAndVariableItStandsFor) {
    const std::string usage = usageText();
    for (const char* word : {"--window",
                             "--fullscreen",
                             "--help",
                             "--version",
                             "Alt+Enter",
                             "Escape",
                             "arrow keys",
                             "W S D A",
                             "STERNREGEN_MAX_FPS",
                             "SDL12COMPAT_SYNC_TO_VBLANK",
                             "SDL12COMPAT_SCALE_METHOD",
                             "SDL12COMPAT_WINDOW_SCALING",
                             "M",
                             "Gamepads",
                             "STERNREGEN_SOUND",
                             "STERNREGEN_RENDER",
                             "SDL12COMPAT_USE_GAME_CONTROLLERS",
                             "SDL_VIDEO_ALLOW_SCREENSAVER",
                             "-h, --help",
                             "-V, --version",
                             "--record",
                             "--replay",
                             "--fast",
                             "--scores",
                             "--board",
                             "--name",
                             "--submit",
                             "--host [PORT]",
                             "--host RELAY",
                             "--join ADDRESS",
                             "--watch ADDRESS",
                             "last-match",
                             "STERNREGEN_KEEP",
                             "XDG_STATE_HOME",
                             "STERNREGEN_REPLAY_TRACE"}) {
        EXPECT_NE(usage.find(word), std::string::npos) << word;
    }
    EXPECT_EQ(usage.back(), '\n');
}

// help2man reads the first line as the usage and the last ones for bug reports and the home
// page; terminals and man pages want every line below 80 columns.
TEST(UsageText, HasTheGnuFormWithLinesBelow80Columns) {
    for (const char* text : {usageText(), versionNotice}) {
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            // The length is in bytes and without the line break: 79 passes, 80 fails, and a letter
            // outside ASCII counts more than once in UTF-8.
            EXPECT_LT(line.size(), 80u) << line;
        }
    }
    const std::string usage = usageText();
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // test for a prefix.
    EXPECT_EQ(usage.rfind("Usage: sternregen [OPTION]...\n", 0), 0u);
    // The line break in front ties the phrase to the beginning of a line.
    EXPECT_NE(usage.find("\nReport bugs to: <https://"), std::string::npos);
    EXPECT_NE(usage.find("\nsternregen home page: <https://"), std::string::npos);
    const std::string version = versionNotice;
    EXPECT_EQ(version.rfind("Copyright (C) ", 0), 0u);
    EXPECT_NE(version.find("\nLicense "), std::string::npos);
}

// help2man takes a name and its text apart at two spaces or more: a variable's text either
// stands two spaces or more after it or on the lines below.
TEST(UsageText, SetsEveryVariableTwoSpacesApartFromItsText) {
    std::istringstream lines(usageText());
    std::string line;
    bool environment = false;
    int variables = 0;
    while (std::getline(lines, line)) {
        // Once the heading is seen the flag stays set, so every later line with this indent is
        // held to the rule.
        environment = environment || line == "Environment:";
        // A variable's line has exactly two spaces before its name; deeper lines are explanations
        // and are skipped. The length is tested first so that the third character exists when it
        // is read.
        if (!environment || line.size() < 3 || line.compare(0, 2, "  ") != 0 || line[2] == ' ') {
            continue;
        }
        ++variables;
        // Finds the end of the name. In "  ABC  text" that is position 5, where two spaces follow
        // and the line passes; "  ABC text" fails, and a name alone on its line has no end to find
        // and passes.
        const std::size_t end = line.find(' ', 2);
        EXPECT_TRUE(end == std::string::npos || line.compare(end, 2, "  ") == 0) << line;
    }
    // Without a lower bound the test would pass on a text where the heading was renamed and no
    // line was looked at.
    EXPECT_GE(variables, 10);
}

} // namespace
