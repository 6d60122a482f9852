/*
 * Checks how foldPads merges a keyboard table and a list of pads into one table of held keys.
 * Small builders make the inputs, fold runs one merge into a fresh table, and heldNames turns the
 * result into text that is compared with the expected key names. What outlasts a merge is the
 * PadFold the caller passes in: it remembers the choice between one and two players. Tests of a
 * single merge therefore start with a new PadFold, while tests of a sequence pass the same one
 * through their merges in order.
 */
#include "policy/gamepad.h"

#include "support/held_keys.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using KeyTable = std::array<Uint8, SDLK_LAST>;

// The order of the names comes from the table, not from the order of pressing: left on the
// keyboard plus right on a pad reads "right left". Expected strings must follow that order.
std::string heldNames(const KeyTable& table) {
    return heldKeyNames(table.data());
}

KeyTable keysHeld(std::initializer_list<SDLKey> keys) {
    KeyTable table{};
    for (SDLKey key : keys) {
        table[key] = 1;
    }
    return table;
}

// The output starts all zero, so a key can be held only through this call's inputs or what state
// carries over.
KeyTable fold(const KeyTable& keyboard, const std::vector<PadState>& pads, PadFold& state) {
    KeyTable table{};
    foldPads(keyboard.data(), pads, state, table.data());
    return table;
}

// Values must fit 16 bits, from -32768 to 32767, or the casts change them. Positive y means down.
PadState stick(int x, int y) {
    PadState pad;
    pad.stickX = static_cast<std::int16_t>(x);
    pad.stickY = static_cast<std::int16_t>(y);
    return pad;
}

PadState dpad(bool up, bool down, bool right, bool left) {
    PadState pad;
    pad.up = up;
    pad.down = down;
    pad.right = right;
    pad.left = left;
    return pad;
}

struct OnePadCase {
    const char* what;
    PadState pad;
    const char* held; // by the first pad, in the two-player routing
};

TEST(GamepadTest, OnePadHoldsTheKeysOfItsControls) {
    PadState start;
    start.escape = true;
    PadState menu;
    menu.menu1 = true;
    menu.menu3 = true;
    // The dead zone includes its limit: a deflection of exactly stickDeadZone holds nothing, one
    // unit more holds a key.
    const OnePadCase cases[] = {
        {"stick centred", stick(0, 0), ""},
        {"stick inside the dead zone", stick(stickDeadZone, -stickDeadZone), ""},
        {"stick just past it", stick(stickDeadZone + 1, -stickDeadZone - 1), "up right"},
        {"stick full left and down", stick(-32768, 32767), "down left"},
        {"stick pushed far on one axis only", stick(-20000, 9000), "left"},
        {"d-pad up", dpad(true, false, false, false), "up"},
        {"d-pad down and right", dpad(false, true, true, false), "down right"},
        {"d-pad up and left", dpad(true, false, false, true), "up left"},
        {"d-pad and stick the same way",
         [] {
             PadState pad = stick(30000, 0);
             pad.right = true;
             return pad;
         }(),
         "right"},
        {"d-pad and stick opposite",
         [] {
             PadState pad = stick(-30000, 0);
             pad.right = true;
             return pad;
         }(),
         "right left"},
        {"Start or Back", start, "esc"},
        {"menu buttons, the one for 1 also pausing", menu, "1 3 p"},
    };
    for (const OnePadCase& c : cases) {
        // A new state for each row keeps a menu button in one row from changing the routing of the
        // next.
        PadFold state;
        EXPECT_EQ(heldNames(fold({}, {c.pad}, state)), c.held) << c.what;
    }
}

TEST(GamepadTest, TwoPadsSteerTheTwoShipsAndAFurtherPadNothing) {
    PadFold state;
    // The third stick is pushed fully down, so it would add a key if it were routed to either
    // ship.
    const std::vector<PadState> pads{stick(32767, 0), dpad(true, false, false, false),
                                     stick(0, 32767)};
    EXPECT_EQ(heldNames(fold({}, pads, state)), "right w");
}

TEST(GamepadTest, KeysAndPadsOfOneShipAddUpAsHeldKeysDo) {
    PadFold state;
    // The keyboard's right arrow and the pad's right: one held key, not two.
    EXPECT_EQ(heldNames(fold(keysHeld({SDLK_RIGHT, SDLK_a}), {stick(32767, 0)}, state)), "right a");
    // Opposite directions from the two are both held, as two opposite keys are.
    EXPECT_EQ(heldNames(fold(keysHeld({SDLK_LEFT}), {stick(32767, 0)}, state)), "right left");
    // The keyboard's other keys come through untouched.
    const KeyTable table = fold(keysHeld({SDLK_SPACE, SDLK_KP1}), {stick(0, 0)}, state);
    EXPECT_TRUE(table[SDLK_SPACE] && table[SDLK_KP1]);
}

TEST(GamepadTest, APadRemovedWhileHeldReleasesItsKeysAtOnce) {
    PadFold state;
    EXPECT_EQ(heldNames(fold({}, {stick(0, 0), stick(-32768, 32767)}, state)), "s a");
    // With the second pad gone its "a" is released, but "s" stays because the keyboard now holds
    // it.
    EXPECT_EQ(heldNames(fold(keysHeld({SDLK_s}), {stick(0, 0)}, state)), "s");
    EXPECT_EQ(heldNames(fold({}, {}, state)), "");
}

TEST(GamepadTest, AfterKeyOneEveryPadSteersTheSinglePlayerShip) {
    PadState button1;
    button1.menu1 = true;
    PadState button2;
    button2.menu2 = true;
    const PadState right = stick(32767, 0);
    const PadState down = dpad(false, true, false, false);
    struct Step {
        const char* what;
        KeyTable keyboard;
        std::vector<PadState> pads;
        const char* held;
    };
    // The rows build on each other and must stay in order. After key 1 the second pad holds the
    // first ship's key as well as its own, so its down gives "down s" instead of "s". In the last
    // row 1 was already held in the row before, so the two-player routing stays and down gives
    // only "s".
    const Step steps[] = {
        {"before any choice: two players", {}, {right, down}, "right s"},
        {"key 1 on the keyboard", keysHeld({SDLK_1}), {right, down}, "down right s 1"},
        {"the choice lasts", {}, {stick(0, 0), down}, "down s"},
        {"button 2 of the second pad", {}, {PadState{}, button2}, "2"},
        {"two players again", {}, {right, down}, "right s"},
        {"button 1 of the first pad", {}, {button1, PadState{}}, "1 p"},
        {"the second pad steers the single ship", {}, {PadState{}, right}, "right d"},
        {"1 and 2 pressed at once: two players",
         keysHeld({SDLK_1, SDLK_2}),
         {PadState{}, down},
         "s 1 2"},
        {"1 still held from before is no new choice",
         keysHeld({SDLK_1}),
         {PadState{}, down},
         "s 1"},
    };
    // Declared outside the loop so that each choice carries into the following steps.
    PadFold state;
    for (const Step& step : steps) {
        EXPECT_EQ(heldNames(fold(step.keyboard, step.pads, state)), step.held) << step.what;
    }
}

} // namespace
