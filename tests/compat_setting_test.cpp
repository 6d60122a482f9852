/*
 * Checks compatSettingOn against a table of texts in which the leading number decides: "-1" and
 * "1x" are on, while "true", "0x1" and null are off.
 */
#include "policy/compat_setting.h"

#include <gtest/gtest.h>

TEST(CompatSettingTest, ReadsABooleanAsTheSdlLayerDoes) {
    const struct {
        const char* value;
        bool on;
    } cases[] = {{nullptr, false}, {"", false},    {"0", false},  {"00", false},
                 {"true", false},  {"yes", false}, {"1", true},   {" 2", true},
                 {"-1", true},     {"1x", true},   {"0x1", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(compatSettingOn(c.value), c.on) << (c.value ? c.value : "(unset)");
    }
}
