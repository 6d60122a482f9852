/*
 * Runs the number parser over accepted and refused texts with the inclusive range 0 to 65535,
 * checking both its answer and its output value.
 */
#include "policy/whole_number.h"

#include <gtest/gtest.h>

namespace {

TEST(WholeNumber, takesDigitsAloneWithinTheRange) {
    const struct {
        const char* text;
        bool taken;
        long value;
    } cases[] = {
        {"0", true, 0},      {"65535", true, 65535}, {"007", true, 7},
        {"65536", false, 0}, {"", false, 0},         {" 5", false, 0},
        {"+5", false, 0},    {"-1", false, 0},       {"5 ", false, 0},
        {"5x", false, 0},    {nullptr, false, 0},    {"99999999999999999999", false, 0},
    };
    for (const auto& c : cases) {
        // Outside the range on purpose: a refused text must leave it at -1.
        long value = -1;
        EXPECT_EQ(wholeNumber(c.text, 0, 65535, value), c.taken) << (c.text ? c.text : "null");
        EXPECT_EQ(value, c.taken ? c.value : -1) << (c.text ? c.text : "null");
    }
}

} // namespace
