#include "policy/render_path.h"

#include "policy/printable.h"

#include <algorithm>
#include <cctype>
#include <strings.h>

namespace {

// Lower-case parts of GL_RENDERER that only processor-drawn OpenGL reports. A GPU's string may
// name LLVM (the compiler of its shaders), so "llvm" alone is no sign.
constexpr const char* softwareRenderers[] = {
    "llvmpipe",
    "softpipe",
    "swrast",
    "software rasterizer",
    "swiftshader",
    "gdi generic",
    "apple software renderer",
};

bool isSet(const char* value) {
    return value != nullptr && *value != '\0';
}

bool namesDriver(const char* value, const char* driver) {
    return value != nullptr && strcasecmp(value, driver) == 0;
}

// SDL's software renderer drawing on the window's own framebuffer: the first setting alone
// would still put an OpenGL texture behind the window.
RenderChoice softwareChoice() {
    return RenderChoice{PresentPath::software,
                        {{"SDL_RENDER_DRIVER", "software"}, {"SDL_FRAMEBUFFER_ACCELERATION", "0"}},
                        ""};
}

} // namespace

bool isSoftwareRasteriser(const std::string& renderer) {
    std::string lower = renderer;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::any_of(std::begin(softwareRenderers), std::end(softwareRenderers),
                       [&](const char* name) { return lower.find(name) != std::string::npos; });
}

bool probeNeeded(const RenderEnvironment& environment) {
    return !isSet(environment.renderDriver) && !isSet(environment.framebufferAcceleration) &&
           !namesDriver(environment.gameRender, "accelerated") &&
           !namesDriver(environment.gameRender, "software") &&
           !namesDriver(environment.videoDriver, "dummy") &&
           !namesDriver(environment.videoDriver, "offscreen");
}

RenderChoice choosePresentPath(const RenderEnvironment& environment, RendererProbe (*probe)()) {
    const bool playerChose =
        isSet(environment.renderDriver) || isSet(environment.framebufferAcceleration);
    RenderChoice choice;
    if (isSet(environment.gameRender) && !namesDriver(environment.gameRender, "accelerated") &&
        !namesDriver(environment.gameRender, "software")) {
        choice.warning = std::string("sternregen: STERNREGEN_RENDER=\"") +
                         shownValue(environment.gameRender) +
                         "\" is neither accelerated nor software; choosing the path by itself";
    }
    if (playerChose) {
        choice.path = PresentPath::playersOwn;
        return choice;
    }
    if (namesDriver(environment.gameRender, "accelerated")) {
        return choice;
    }
    if (namesDriver(environment.gameRender, "software")) {
        return softwareChoice();
    }
    if (!probeNeeded(environment)) {
        return choice;
    }
    // Only a GPU's OpenGL, found and answering in time, keeps SDL's default. Without an answer
    // (a driver missing, crashing or hanging, an error, no answer by the end of the credits) the
    // driver never reaches the game's own process: the software path shows the same picture.
    const RendererProbe found = probe();
    if (found.outcome == RendererProbe::found && !isSoftwareRasteriser(found.renderer)) {
        return choice;
    }
    RenderChoice chosen = softwareChoice();
    chosen.warning = choice.warning;
    return chosen;
}
