/*
 * Checks how the way of presenting frames is chosen: which OpenGL renderer names count as software
 * rasterisers, and which path, SDL settings and warning follow from the environment and a renderer
 * probe. Both rules are driven by tables of cases. The choice asks through fakeProbe, which hands
 * out probeAnswer and counts its calls in probes. These two are shared by the tests, so a test
 * sets them before it calls choosePresentPath if its result depends on them. The last two tests
 * pin the exact wording of the warning.
 */
#include "policy/render_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

RendererProbe probeAnswer;
int probes = 0;

RendererProbe fakeProbe() {
    ++probes;
    return probeAnswer;
}

RendererProbe found(const char* renderer) {
    return RendererProbe{RendererProbe::found, renderer};
}

// Compared entry by entry in the table test below, so the order of the two settings counts as well
// as their text.
const std::vector<EnvironmentSetting> softwareSettings{{"SDL_RENDER_DRIVER", "software"},
                                                       {"SDL_FRAMEBUFFER_ACCELERATION", "0"}};

struct RendererCase {
    const char* renderer;
    bool software;
};

// Real GL_RENDERER strings. GPU drivers may name LLVM, their shader compiler, too.
const RendererCase rendererCases[] = {
    {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
    {"Gallium 0.4 on llvmpipe (LLVM 3.4, 128 bits)", true},
    {"softpipe", true},
    {"Gallium 0.4 on softpipe", true},
    {"Software Rasterizer", true},
    {"Mesa X11 swrast", true},
    {"Google SwiftShader", true},
    {"GDI Generic", true},
    {"Apple Software Renderer", true},
    {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
    {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
    {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
    {"virgl (Mesa Intel(R) Xe Graphics (TGL GT2))", false},
    {"SVGA3D; build: RELEASE;  LLVM;", false},
    {"Apple M1", false},
    {"", false},
};

TEST(RenderPath, TellsSoftwareRasterisersFromGpus) {
    for (const RendererCase& c : rendererCases) {
        EXPECT_EQ(isSoftwareRasteriser(c.renderer), c.software) << c.renderer;
    }
}

// In a row with probed false, the probe holds the answer that would lead to another path if it
// were used. Forced software, for example, is paired with an NVIDIA renderer, which alone would
// give sdlDefault.
struct ChoiceCase {
    const char* what;
    RenderEnvironment environment;
    RendererProbe probe;
    bool probed;
    PresentPath path;
    bool warns;
};

// In the order the rows below fill them: the player's renderer, the player's framebuffer setting,
// the video driver and the game's own setting. Null means not set; the row "empty player settings"
// demands that "" from the player counts the same.
const RenderEnvironment unset{nullptr, nullptr, nullptr, nullptr};

RenderEnvironment gameRender(const char* value) {
    return RenderEnvironment{nullptr, nullptr, nullptr, value};
}

// A player's setting beats the game's own. An unknown game setting only adds a warning and leaves
// the choice to the probe: "fast" with llvmpipe gives software, "opengl" with a GPU gives
// sdlDefault.
const ChoiceCase choiceCases[] = {
    {"llvmpipe", unset, found("llvmpipe (LLVM 15.0.6, 256 bits)"), true, PresentPath::software,
     false},
    {"a GPU", unset, found("Mesa Intel(R) UHD Graphics 620"), true, PresentPath::sdlDefault, false},
    {"windows but no OpenGL", unset, RendererProbe{RendererProbe::noOpenGL, ""}, true,
     PresentPath::software, false},
    // No answer, for whatever reason (no display, a driver that is missing, crashes or hangs,
    // an answer too late): the driver must not reach the game's own process.
    {"no answer", unset, RendererProbe{}, true, PresentPath::software, false},
    {"an empty renderer", unset, found(""), true, PresentPath::sdlDefault, false},
    {"the dummy driver",
     {nullptr, nullptr, "dummy", nullptr},
     found("llvmpipe"),
     false,
     PresentPath::sdlDefault,
     false},
    {"the offscreen driver",
     {nullptr, nullptr, "Offscreen", nullptr},
     found("llvmpipe"),
     false,
     PresentPath::sdlDefault,
     false},
    {"an X11 driver named",
     {nullptr, nullptr, "x11", nullptr},
     found("llvmpipe"),
     true,
     PresentPath::software,
     false},
    {"the player's renderer",
     {"opengl", nullptr, nullptr, nullptr},
     found("llvmpipe"),
     false,
     PresentPath::playersOwn,
     false},
    {"the player's framebuffer",
     {nullptr, "1", nullptr, nullptr},
     found("llvmpipe"),
     false,
     PresentPath::playersOwn,
     false},
    {"the player's renderer over the game's",
     {"opengles2", nullptr, nullptr, "software"},
     found("llvmpipe"),
     false,
     PresentPath::playersOwn,
     false},
    {"empty player settings",
     {"", "", nullptr, nullptr},
     found("llvmpipe"),
     true,
     PresentPath::software,
     false},
    {"forced software on a GPU", gameRender("software"), found("NVIDIA GeForce"), false,
     PresentPath::software, false},
    {"forced accelerated on llvmpipe", gameRender("accelerated"), found("llvmpipe"), false,
     PresentPath::sdlDefault, false},
    {"forced in capitals", gameRender("SOFTWARE"), found("NVIDIA GeForce"), false,
     PresentPath::software, false},
    {"an unknown value", gameRender("fast"), found("llvmpipe"), true, PresentPath::software, true},
    {"an unknown value on a GPU", gameRender("opengl"), found("NVIDIA GeForce"), true,
     PresentPath::sdlDefault, true},
};

TEST(RenderPath, ChoosesThePathFromTheEnvironmentAndTheProbe) {
    for (const ChoiceCase& c : choiceCases) {
        probeAnswer = c.probe;
        // The counter outlives the row, so without this reset the calls of earlier rows would be
        // added to this one's. The check below also refuses a second probe for the same choice.
        probes = 0;
        const RenderChoice choice = choosePresentPath(c.environment, fakeProbe);
        EXPECT_EQ(probes, c.probed ? 1 : 0) << c.what;
        EXPECT_EQ(choice.path, c.path) << c.what;
        const std::vector<EnvironmentSetting> expected =
            c.path == PresentPath::software ? softwareSettings : std::vector<EnvironmentSetting>{};
        // Must stop the test on a mismatch, since the loop indexes choice.settings up to the
        // expected size.
        ASSERT_EQ(choice.settings.size(), expected.size()) << c.what;
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(choice.settings[i].name, expected[i].name) << c.what;
            EXPECT_EQ(choice.settings[i].value, expected[i].value) << c.what;
        }
        EXPECT_EQ(!choice.warning.empty(), c.warns) << c.what;
    }
}

TEST(RenderPath, NamesTheUnknownValueInItsWarning) {
    // Replaces what the table test left behind with the default probe, which stands for no answer.
    probeAnswer = RendererProbe{};
    const RenderChoice choice = choosePresentPath(gameRender("fast"), fakeProbe);
    EXPECT_EQ(choice.warning, "sternregen: STERNREGEN_RENDER=\"fast\" is neither accelerated nor "
                              "software; choosing the path by itself");
}

// A value from outside is shown escaped and cut short: no terminal sequence, no line of its own.
TEST(RenderPath, ShowsTheUnknownValueEscapedAndShort) {
    // The escape character must come out as the four characters \x1b and the newline as \x0a,
    // while the run of x ends in three dots. That the value contains "software" must not make it
    // count as that setting.
    const std::string value = "\x1b[2J\nsoftware" + std::string(100000, 'x');
    const RenderChoice choice = choosePresentPath(gameRender(value.c_str()), fakeProbe);
    EXPECT_EQ(choice.warning,
              "sternregen: STERNREGEN_RENDER=\"\\x1b[2J\\x0asoftwarexxxxxxxxxxxxxxxxxx..."
              "\" is neither accelerated nor software; choosing the path by itself");
}

} // namespace
