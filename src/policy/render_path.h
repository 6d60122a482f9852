#pragma once

#include <string>
#include <vector>

// How SDL 2, under the SDL 1.2 layer, shows the 16-bit screen. Its default draws through an
// OpenGL renderer, which hands the work to the GPU and waits for the refresh; where OpenGL is
// itself a software rasteriser, that costs several times more than SDL's own software path
// (its software renderer on a plain window framebuffer), which draws the same picture.
enum class PresentPath {
    sdlDefault, // OpenGL where SDL finds it, with its wait for the refresh
    software,
    playersOwn, // the player's own SDL_RENDER_DRIVER or SDL_FRAMEBUFFER_ACCELERATION
};

// What the probe learnt of OpenGL through a short-lived hidden window.
struct RendererProbe {
    enum Outcome {
        failed,   // no video at all (no display), or no answer: nothing learnt
        noOpenGL, // a window, but no OpenGL context
        found,    // renderer holds GL_RENDERER
    };
    Outcome outcome = failed;
    std::string renderer;
};

// The environment that the choice reads; null where a variable is unset.
struct RenderEnvironment {
    const char* renderDriver;            // SDL_RENDER_DRIVER, the player's own
    const char* framebufferAcceleration; // SDL_FRAMEBUFFER_ACCELERATION, the player's own
    const char* videoDriver;             // SDL_VIDEODRIVER
    const char* gameRender;              // STERNREGEN_RENDER: accelerated or software
};

struct EnvironmentSetting {
    std::string name;
    std::string value;
};

struct RenderChoice {
    PresentPath path = PresentPath::sdlDefault;
    std::vector<EnvironmentSetting> settings; // to set before SDL opens its first window
    std::string warning;                      // for standard error; empty when all is well
};

// True for the renderer strings of OpenGL drawn by the processor (Mesa's llvmpipe, softpipe
// and swrast, and the like).
bool isSoftwareRasteriser(const std::string& renderer);

// Whether the choice needs the probe's answer at all.
bool probeNeeded(const RenderEnvironment& environment);

// The path to use. The player's own SDL settings always win; STERNREGEN_RENDER forces a path;
// otherwise the probe, run only when its answer matters, tells a software rasteriser from a
// GPU. Only a GPU found keeps SDL's default; a probe without an answer (failed, crashed, hung,
// too late) takes the software path. A display without OpenGL windows (dummy, offscreen) keeps
// SDL's default without asking.
RenderChoice choosePresentPath(const RenderEnvironment& environment, RendererProbe (*probe)());
