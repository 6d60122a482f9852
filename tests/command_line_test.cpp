#include "shell/command_line.h"

#include <gtest/gtest.h>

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
        ArgumentsCase{{"--window", "--version", "x"}, Action::printVersion, true, {"x"}}));

TEST(UsageText, NamesEveryOptionKeyAndVariableItStandsFor) {
    const std::string usage = usageText;
    for (const char* word :
         {"--window", "--fullscreen", "--help", "--version", "Alt+Enter", "Escape", "arrow keys",
          "W S D A", "STERNREGEN_MAX_FPS", "SDL12COMPAT_SYNC_TO_VBLANK", "SDL12COMPAT_SCALE_METHOD",
          "SDL12COMPAT_WINDOW_SCALING", "M", "Gamepads", "STERNREGEN_SOUND", "STERNREGEN_RENDER",
          "SDL12COMPAT_USE_GAME_CONTROLLERS"}) {
        EXPECT_NE(usage.find(word), std::string::npos) << word;
    }
    EXPECT_EQ(usage.back(), '\n');
}

} // namespace
