// Wrappers pushed over the installed binding nest in any order and come off again in the
// reverse one; a wrapper popped out of its turn ends the program.

#include "platform/platform.h"

#include <gtest/gtest.h>

namespace {

std::int32_t lowerClock() {
    return 1;
}

// A wrapper like every other: it reads what it wraps, replaces one member, passes the rest on.
Platform wrapperOver(std::int32_t (*clock)()) {
    Platform wrapper = installedPlatform();
    wrapper.readClockMs = clock;
    return wrapper;
}

std::int32_t upperClock() {
    return 3;
}

TEST(BindingStack, eachPopPutsBackExactlyWhatWasBelow) {
    const Platform base = installedPlatform();
    const BindingLevel lower = pushBinding(wrapperOver(lowerClock));
    const BindingLevel upper = pushBinding(wrapperOver(upperClock));
    EXPECT_EQ(readClockMs(), 3);
    // The members the wrappers do not replace reach the base.
    EXPECT_EQ(installedPlatform().drainEvents, base.drainEvents);
    EXPECT_EQ(installedPlatform().flipScreen, base.flipScreen);
    popBinding(upper);
    EXPECT_EQ(readClockMs(), 1);
    popBinding(lower);
    EXPECT_EQ(installedPlatform().readClockMs, base.readClockMs);
    EXPECT_EQ(installedPlatform().gameEnds, base.gameEnds);
}

TEST(BindingStack, aWrapperPoppedOutOfOrderEndsTheProgram) {
    EXPECT_EXIT(
        {
            const BindingLevel lower = pushBinding(wrapperOver(lowerClock));
            pushBinding(wrapperOver(upperClock));
            popBinding(lower);
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(
        {
            const BindingLevel level = pushBinding(wrapperOver(upperClock));
            popBinding(level);
            popBinding(level);
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "");
}

TEST(BindingStack, aBaseInstalledUnderAWrapperEndsTheProgram) {
    EXPECT_EXIT(
        {
            pushBinding(wrapperOver(upperClock));
            installPlatform(installedPlatform());
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "");
}

} // namespace
