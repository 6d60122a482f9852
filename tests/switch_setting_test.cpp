/*
 * Checks both readings of a switch's text against one table, null included.
 */
#include "policy/switch_setting.h"

#include <gtest/gtest.h>

namespace {

TEST(SwitchSetting, OnUnlessZeroAndOnOnlyAtOne) {
    // Both compare the whole text: 00 is not 0, and 1 after a blank is not 1.
    const struct {
        const char* value;
        bool unlessZero;
        bool atOne;
    } cases[] = {
        {nullptr, true, false}, {"1", true, true},   {"", true, false},
        {"00", true, false},    {"0", false, false}, {" 1", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        EXPECT_EQ(onUnlessZero(c.value), c.unlessZero);
        EXPECT_EQ(onOnlyAtOne(c.value), c.atOne);
    }
}

} // namespace
