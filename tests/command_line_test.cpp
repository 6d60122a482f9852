#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using Action = CommandLine::Action;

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
    argv.push_back(nullptr);
    const CommandLine result = parseCommandLine(static_cast<int>(argv.size()) - 1, argv.data());
    EXPECT_EQ(result.action, c.action);
    EXPECT_EQ(result.window, c.window);
    EXPECT_EQ(result.ignored, c.ignored);
}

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

TEST(UsageText, NamesEveryOptionKeyAndVariableItStandsFor) {
    const std::string usage = usageText;
    for (const char* word :
         {"--window", "--fullscreen", "--help", "--version", "Alt+Enter", "Escape", "arrow keys",
          "W S D A", "STERNREGEN_MAX_FPS", "SDL12COMPAT_SYNC_TO_VBLANK", "SDL12COMPAT_SCALE_METHOD",
          "SDL12COMPAT_WINDOW_SCALING", "M", "Gamepads", "STERNREGEN_SOUND", "STERNREGEN_RENDER",
          "SDL12COMPAT_USE_GAME_CONTROLLERS", "SDL_VIDEO_ALLOW_SCREENSAVER", "-h, --help",
          "-V, --version"}) {
        EXPECT_NE(usage.find(word), std::string::npos) << word;
    }
    EXPECT_EQ(usage.back(), '\n');
}

// help2man reads the first line as the usage and the last ones for bug reports and the home
// page; terminals and man pages want every line below 80 columns.
TEST(UsageText, HasTheGnuFormWithLinesBelow80Columns) {
    for (const char* text : {usageText, versionNotice}) {
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            EXPECT_LT(line.size(), 80u) << line;
        }
    }
    const std::string usage = usageText;
    EXPECT_EQ(usage.rfind("Usage: sternregen [OPTION]...\n", 0), 0u);
    EXPECT_NE(usage.find("\nReport bugs to: <https://"), std::string::npos);
    EXPECT_NE(usage.find("\nsternregen home page: <https://"), std::string::npos);
    const std::string version = versionNotice;
    EXPECT_EQ(version.rfind("Copyright (C) ", 0), 0u);
    EXPECT_NE(version.find("\nLicense "), std::string::npos);
}

} // namespace
