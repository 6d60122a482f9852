#include "draw/display.h"
#include "platform/platform.h"
#include "sdl/pad_watch.h"
#include "sdl/sdl2_library.h"
#include "sdl/sdl_pads.h"
#include "sdl/sdl_platform.h"
#include "support/held_keys.h"

#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The SDL binding's pads through SDL's real joystick path: SDL 2, under the SDL 1.2 layer, can
// attach virtual pads from inside the process. Its functions share their names with SDL 1.2's,
// so they are looked up in the SDL 2 library that the layer has loaded.

namespace {

constexpr Uint32 sdl2InitJoystick = 0x00000200u;
constexpr Uint32 sdl2InitGameController = 0x00002000u;
constexpr int sdl2JoystickTypeGameController = 1;
// SDL 2's game-controller numbering, which its virtual pads with 6 axes and 15 buttons follow.
constexpr int axisLeftX = 0;
constexpr int axisLeftY = 1;
constexpr int buttonA = 0;
constexpr int buttonB = 1;
constexpr int buttonY = 3;
constexpr int buttonBack = 4;
constexpr int buttonStart = 6;
constexpr int buttonDpadUp = 11;
constexpr int buttonDpadRight = 14;

struct Sdl2 {
    int (*initSubSystem)(Uint32);
    int (*attachVirtual)(int type, int axes, int buttons, int hats);
    int (*detachVirtual)(int deviceIndex);
    void* (*open)(int deviceIndex);
    void (*close)(void* joystick);
    int (*setAxis)(void* joystick, int axis, Sint16 value);
    int (*setButton)(void* joystick, int button, Uint8 value);
};

template <typename Function> void lookUp(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    ASSERT_NE(function, nullptr) << name;
}

std::string heldNames() {
    return heldKeyNames(heldKeys());
}

// A drain and a flip, as the menu does frame after frame; without a cap nothing waits.
void frame() {
    drainEvents();
    flipScreen(SDL_GetVideoSurface());
}

// Frames until the table shows what is wanted; two seconds of them, far more than a pad just
// plugged in needs to be found.
bool drainUntilHeld(const std::string& wanted) {
    for (int drain = 0; drain < 120; ++drain) {
        frame();
        if (heldNames() == wanted) {
            return true;
        }
    }
    return false;
}

// The folder the binding watches in place of /dev/input: a device node is a file here.
const std::filesystem::path& deviceFolder() {
    static const std::filesystem::path folder = [] {
        char name[] = "/tmp/sternregen-pads-XXXXXX";
        return std::filesystem::path(mkdtemp(name));
    }();
    return folder;
}

void createDeviceNode(const std::string& name) {
    std::ofstream(deviceFolder() / name).put('\0');
}

class SdlPadsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", "1", 1);
        // SDL 2 takes pad input only for a window with the keyboard focus, which the dummy
        // display never has.
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        SDL_Init(SDL_INIT_NOPARACHUTE);
        openDisplay();
        ASSERT_TRUE(watchPadFolder(deviceFolder().c_str()));
        // The desktop's binding, without a cap so that nothing waits.
        SdlBindingParts parts;
        parts.maxFps = 0;
        parts.padPlugWatch = padDeviceAppeared;
        installPlatform(setUpSdlBinding(parts));
    }

    static void TearDownTestSuite() { std::filesystem::remove_all(deviceFolder()); }

    void SetUp() override {
        void* library = dlopen(sdl2Library, RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(library, nullptr) << "SDL 2 is not loaded under SDL 1.2";
        lookUp(library, "SDL_InitSubSystem", sdl2.initSubSystem);
        lookUp(library, "SDL_JoystickAttachVirtual", sdl2.attachVirtual);
        lookUp(library, "SDL_JoystickDetachVirtual", sdl2.detachVirtual);
        lookUp(library, "SDL_JoystickOpen", sdl2.open);
        lookUp(library, "SDL_JoystickClose", sdl2.close);
        lookUp(library, "SDL_JoystickSetVirtualAxis", sdl2.setAxis);
        lookUp(library, "SDL_JoystickSetVirtualButton", sdl2.setButton);
        // Virtual pads last only while SDL 2's joystick subsystem runs; the binding stops and
        // starts SDL 1.2's when it looks for new pads, so the test keeps SDL 2's running.
        ASSERT_EQ(sdl2.initSubSystem(sdl2InitJoystick | sdl2InitGameController), 0);
    }

    // A pad plugged in: SDL 2's device index and a handle to move its controls. Its node
    // appears in the device folder, as the kernel's would.
    void* plugIn(int& deviceIndex) {
        deviceIndex = sdl2.attachVirtual(sdl2JoystickTypeGameController, 6, 15, 0);
        EXPECT_GE(deviceIndex, 0);
        createDeviceNode("event" + std::to_string(nodes++));
        return sdl2.open(deviceIndex);
    }

    static inline int nodes = 0;

    Sdl2 sdl2{};
};

TEST_F(SdlPadsTest, PadsPluggedInAtTheMenuSteerAndOnePulledOutLetsGoAtOnce) {
    // No pad: the table is the keyboard's, and nothing is said about pads.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(drainUntilHeld("never"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    int firstIndex = -1;
    void* first = plugIn(firstIndex);
    ASSERT_NE(first, nullptr);
    sdl2.setAxis(first, axisLeftX, 20000);
    ASSERT_TRUE(drainUntilHeld("right")) << "the pad plugged in was not found";

    struct Controls {
        const char* what;
        Sint16 x, y;
        int button;
        const char* held;
    };
    const Controls cases[] = {
        {"stick inside the dead zone", 10000, -10000, -1, ""},
        {"stick up and left past it", -12000, -12000, -1, "up left"},
        {"d-pad up with the stick right", 32767, 0, buttonDpadUp, "up right"},
        {"d-pad right", 0, 0, buttonDpadRight, "right"},
        {"Start", 0, 0, buttonStart, "esc"},
        {"Back", 0, 0, buttonBack, "esc"},
        {"A", 0, 0, buttonA, "1 p"},
        {"B", 0, 0, buttonB, "2"},
        {"Y", 0, 0, buttonY, "3"},
    };
    for (const Controls& c : cases) {
        sdl2.setAxis(first, axisLeftX, c.x);
        sdl2.setAxis(first, axisLeftY, c.y);
        if (c.button >= 0) {
            sdl2.setButton(first, c.button, 1);
        }
        drainEvents();
        EXPECT_EQ(heldNames(), c.held) << c.what;
        if (c.button >= 0) {
            sdl2.setButton(first, c.button, 0);
        }
    }

    // A second pad, found while the first lies still, steers ship 2.
    sdl2.setAxis(first, axisLeftX, 0);
    sdl2.setAxis(first, axisLeftY, 0);
    int secondIndex = -1;
    void* second = plugIn(secondIndex);
    ASSERT_NE(second, nullptr);
    sdl2.setButton(second, buttonDpadRight, 1);
    ASSERT_TRUE(drainUntilHeld("d")) << "the second pad was not found";

    // Both held, then the first pulled out: its direction goes in the very next drain.
    sdl2.setAxis(first, axisLeftX, -32768);
    drainEvents();
    EXPECT_EQ(heldNames(), "left d");
    sdl2.close(first);
    ASSERT_EQ(sdl2.detachVirtual(firstIndex), 0);
    drainEvents();
    EXPECT_EQ(heldNames(), "d");
    // The list is not taken afresh while a pad is held, so the second pad keeps ship 2, even
    // when another device appears meanwhile.
    createDeviceNode("js0");
    EXPECT_FALSE(drainUntilHeld("right")) << "the second pad took ship 1 while held";

    sdl2.close(second);
    sdl2.detachVirtual(0);
    drainEvents();
    EXPECT_EQ(heldNames(), "");
}

// Ten minutes of frames with two pads lying still take the list of pads not once; a device
// that appears takes it once, however many of its nodes appear and change together, after
// they have settled and within a second. Names that are no pad's take it never.
TEST_F(SdlPadsTest, TakesTheListOfPadsOnlyWhenADeviceAppears) {
    int firstIndex = -1;
    int secondIndex = -1;
    void* first = plugIn(firstIndex);
    void* second = plugIn(secondIndex);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    sdl2.setButton(second, buttonA, 1);
    ASSERT_TRUE(drainUntilHeld("1 p")) << "the pads plugged in were not found";
    sdl2.setButton(second, buttonA, 0);
    frame();

    // A flip a second is enough: a list due is taken at the next one.
    const int scans = padScans();
    for (int drain = 0; drain < 10 * 60 * 60; ++drain) {
        drainEvents();
        if (drain % 60 == 0) {
            flipScreen(SDL_GetVideoSurface());
        }
    }
    EXPECT_EQ(padScans(), scans) << "the list was taken while nothing was plugged in";

    const struct {
        std::vector<std::string> nodes;
        int scans;
    } cases[] = {
        {{"event20"}, 1},
        {{"js4", "event21", "event22"}, 1},
        {{"mice", "mouse3", "by-id"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nodes.front());
        const int before = padScans();
        for (const std::string& node : c.nodes) {
            createDeviceNode(node);
            frame();
        }
        // udev gives the node its permissions a moment after it appears.
        chmod((deviceFolder() / c.nodes.front()).c_str(), 0660);
        for (int drain = 0; drain < 60; ++drain) {
            frame();
        }
        EXPECT_EQ(padScans() - before, c.scans);
    }

    sdl2.close(first);
    sdl2.close(second);
    sdl2.detachVirtual(1);
    sdl2.detachVirtual(0);
    drainEvents();
}

} // namespace
