#include "desktop/display_connection.h"
#include "desktop/render_probe.h"
#include "desktop/screen_saver.h"
#include "desktop/window_identity.h"
#include "desktop/window_placement.h"
#include "draw/display_mode.h"
#include "platform/platform.h"
#include "policy/frame_cap.h"
#include "policy/sound_setting.h"
#include "sdl/sdl_platform.h"
#include "sdl/sound.h"
#include "sdl/termination.h"
#include "shell/command_line.h"
#include "shell/sdl_entry.h"

#include <csignal>
#include <cstdlib>
#include <iostream>

namespace {

// At every drain and sleep slice: the X display's connection, and a new window's place.
void watchDesktop() {
    checkDisplayConnection();
    centreNewWindowFrame();
}

} // namespace

// SDL 1.2 has no entry wrapper on Linux, so the process entry does its work.
int main(int argc, char* argv[]) {
    // A standard output whose reader has gone must not end the game unseen: the write fails
    // instead, and a fatal message then goes to standard error.
    std::signal(SIGPIPE, SIG_IGN);
    const CommandLine commandLine = parseCommandLine(argc, argv);
    for (const std::string& argument : commandLine.ignored) {
        std::cerr << "sternregen: ignoring the argument " << argument << "\n";
    }
    switch (commandLine.action) {
    case CommandLine::Action::printHelp:
        std::cout << usageText;
        return 0;
    case CommandLine::Action::printVersion:
        std::cout << "sternregen " STERNREGEN_VERSION "\n" << versionNotice;
        return 0;
    case CommandLine::Action::play:
        break;
    }
    chooseDisplayMode(commandLine.window ? DisplayMode::window : DisplayMode::fullScreen);
    // Every movement is counted per frame. Waiting for the display's refresh keeps the frames
    // even; the player may still set this to 0.
    setenv("SDL12COMPAT_SYNC_TO_VBLANK", "1", 0);
    // Pads of every make with one layout: SDL 2's game controllers. The player may turn it off.
    setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", "1", 0);
    SdlBindingParts parts;
    // A display that refreshes faster than 60 times a second, or a flip that does not wait for
    // it, would make the game too fast: the flip holds frames back to this rate.
    parts.maxFps = maxFpsSetting(std::getenv("STERNREGEN_MAX_FPS"));
    // Where OpenGL is drawn by the processor, SDL's software path shows the same frame for a
    // fraction of the processor time. The question runs while the menu gets ready, and the
    // answer is taken just before the display first opens.
    startPresentPathChoice();
    parts.prepareDisplay = settlePresentPath;
    parts.checkDisplay = watchDesktop;
    parts.holdScreenSaver = takeOverScreenSaver();
    installPlatform(setUpSdlBinding(parts));
    catchTerminationSignals();
    guardDisplayConnection();
    nameWindow();
    // Loaded once before anything is shown, so that no effect ever waits for its file.
    openSound(soundSetting(std::getenv("STERNREGEN_SOUND")));
    runSdlMain(argc, argv);
    return 0;
}
