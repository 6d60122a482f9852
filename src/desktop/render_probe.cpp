#include "desktop/render_probe.h"

#include "policy/render_path.h"
#include "sdl/sdl2_library.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>

namespace {

// SDL 2's own names and values: its headers would clash with SDL 1.2's, so the few functions
// needed are resolved by name from the library already loaded.
constexpr std::uint32_t sdl2InitVideo = 0x20;
constexpr std::uint32_t sdl2WindowOpenGL = 0x2;
constexpr std::uint32_t sdl2WindowHidden = 0x8;
constexpr unsigned glRenderer = 0x1F01;

// The probe's answer is read when the credits wait ends, which it usually beats by far (it
// takes under 100 ms on a quiet machine). One that has not come a moment later counts as no
// answer, so that the first frame is not held back by it.
constexpr int answerGraceMs = 5;
// How long an ended child is given to be reaped; one that takes longer is left, never waited for.
constexpr int reapChildMs = 20;

struct Sdl2 {
    int (*initSubSystem)(std::uint32_t);
    void* (*createWindow)(const char*, int, int, int, int, std::uint32_t);
    void* (*createContext)(void*);
    void* (*getProcAddress)(const char*);
};

template <typename Function> bool resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

bool loadSdl2(Sdl2& sdl) {
    void* library = dlopen(sdl2Library, RTLD_LAZY | RTLD_NOLOAD);
    if (library == nullptr) {
        return false;
    }
    const bool complete = resolve(library, "SDL_InitSubSystem", sdl.initSubSystem) &&
                          resolve(library, "SDL_CreateWindow", sdl.createWindow) &&
                          resolve(library, "SDL_GL_CreateContext", sdl.createContext) &&
                          resolve(library, "SDL_GL_GetProcAddress", sdl.getProcAddress);
    // The handle only counts up the reference that the SDL 1.2 layer holds.
    dlclose(library);
    return complete;
}

char digitOf(RendererProbe::Outcome outcome) {
    return static_cast<char>('0' + outcome);
}

// The probe's answer as one line: the outcome's digit, then the renderer string. Nothing is
// cleaned up: the child ends right after, and the display server drops its window then.
std::string askRenderer() {
    Sdl2 sdl{};
    if (!loadSdl2(sdl) || sdl.initSubSystem(sdl2InitVideo) != 0) {
        return {digitOf(RendererProbe::failed), '\n'};
    }
    void* window = sdl.createWindow("", 0, 0, 1, 1, sdl2WindowOpenGL | sdl2WindowHidden);
    void* context = window != nullptr ? sdl.createContext(window) : nullptr;
    using GetString = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<GetString>(sdl.getProcAddress("glGetString"));
    const unsigned char* renderer =
        context != nullptr && getString != nullptr ? getString(glRenderer) : nullptr;
    if (renderer == nullptr) {
        return {digitOf(RendererProbe::noOpenGL), '\n'};
    }
    std::string line =
        digitOf(RendererProbe::found) + std::string(reinterpret_cast<const char*>(renderer));
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line + '\n';
}

// The child's one line, or nothing when it ends without one or has not sent it within
// answerGraceMs.
std::string readAnswer(int from) {
    std::string line;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(answerGraceMs);
    while (line.empty() || line.back() != '\n') {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{from, POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            return std::string();
        }
        char buffer[256];
        const ssize_t got = read(from, buffer, sizeof buffer);
        if (got == 0 || (got < 0 && errno != EINTR)) {
            return std::string();
        }
        line.append(buffer, static_cast<size_t>(got > 0 ? got : 0));
    }
    line.pop_back();
    return line;
}

// The probe under way: its child and the read end of its answer.
pid_t probeChild = -1;
int probeAnswer = -1;

RenderEnvironment currentEnvironment() {
    return RenderEnvironment{std::getenv("SDL_RENDER_DRIVER"),
                             std::getenv("SDL_FRAMEBUFFER_ACCELERATION"),
                             std::getenv("SDL_VIDEODRIVER"), std::getenv("STERNREGEN_RENDER")};
}

// In a child process, so that it runs while the menu gets ready: the OpenGL libraries also
// stay mapped once loaded (tens of MiB with a software rasteriser), and a driver that crashes
// or hangs takes only the child with it.
void startProbe() {
    int answer[2];
    if (pipe(answer) != 0) {
        return;
    }
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        // A driver that hangs must not outlive a game that was killed meanwhile.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) {
            _exit(1);
        }
        close(answer[0]);
        // The game's standard streams stay the game's: a reader waiting for its output to end
        // must not wait for a hung child too, and the libraries' complaints about a missing
        // display or driver are no news to the player.
        const int nowhere = open("/dev/null", O_RDWR);
        if (nowhere >= 0) {
            dup2(nowhere, STDIN_FILENO);
            dup2(nowhere, STDOUT_FILENO);
            dup2(nowhere, STDERR_FILENO);
        }
        if (nowhere > STDERR_FILENO) {
            close(nowhere);
        }
        const std::string line = askRenderer();
        const ssize_t written = write(answer[1], line.data(), line.size());
        _exit(written == static_cast<ssize_t>(line.size()) ? 0 : 1);
    }
    close(answer[1]);
    if (child < 0) {
        close(answer[0]);
        return;
    }
    probeChild = child;
    probeAnswer = answer[0];
}

// Killed, then reaped if it goes at once; a child stuck in its driver is left to the system
// rather than holding up the game.
void endChild(pid_t child) {
    kill(child, SIGKILL);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(reapChildMs);
    while (waitpid(child, nullptr, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline) {
        const timespec moment{0, 200000};
        nanosleep(&moment, nullptr);
    }
}

RendererProbe finishProbe() {
    if (probeChild < 0) {
        return RendererProbe{};
    }
    const std::string line = readAnswer(probeAnswer);
    close(probeAnswer);
    endChild(probeChild);
    probeChild = -1;
    RendererProbe probe;
    if (!line.empty() && line[0] >= '0' && line[0] <= digitOf(RendererProbe::found)) {
        probe.outcome = static_cast<RendererProbe::Outcome>(line[0] - '0');
        probe.renderer = line.substr(1);
    }
    return probe;
}

bool settled = false;

} // namespace

void settlePresentPath() {
    if (settled) {
        return;
    }
    settled = true;
    const RenderChoice choice = choosePresentPath(currentEnvironment(), finishProbe);
    if (!choice.warning.empty()) {
        std::cerr << choice.warning << std::endl;
    }
    for (const EnvironmentSetting& setting : choice.settings) {
        setenv(setting.name.c_str(), setting.value.c_str(), 1);
    }
}

void startPresentPathChoice() {
    if (probeNeeded(currentEnvironment())) {
        startProbe();
    }
}
