/*
 * Checks two text policies on fixed examples: which player names are accepted, and how a line of
 * text is made fit to print. Both work on UTF-8 and count characters, not bytes.
 */
#include "policy/player_name.h"
#include "policy/printable.h"

#include <gtest/gtest.h>

namespace {

TEST(PlayerName, takesOneToSixteenCharactersOfTheBoardsKinds) {
    // Each name is paired with the exact message expected, where an empty message means accepted.
    // The literal ending in \xae is split before its "a" because a hex escape would otherwise take
    // that letter as another digit.
    const std::pair<std::string, std::string> cases[] = {
        {"A", ""},
        {"Ada Lovelace", ""},
        {"Jürgen-Öß", ""},        // letters beyond ASCII count as one character each
        {"ÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄ", ""}, // sixteen of them, 32 bytes
        {"星の雨 ★ 42!", ""},
        {"", "the name is empty"},
        {"ÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄ", "the name is longer than 16 characters"},
        {" Ada", "the name begins or ends with a space"},
        {"Ada ", "the name begins or ends with a space"},
        {"Ad\ta", "the name holds a character that is no letter, digit, mark, punctuation, "
                  "symbol or plain space"},
        {"Ada\xc2\xa0L", "the name holds a character that is no letter, digit, mark, punctuation, "
                         "symbol or plain space"}, // a space that does not break
        {"Ad\xe2\x80\xae"
         "a",
         "the name holds a character that is no letter, digit, mark, "
         "punctuation, symbol or plain space"}, // turns the text around
        {"Ad\xee\x80\x80", "the name holds a character that is no letter, digit, mark, "
                           "punctuation, symbol or plain space"}, // private use
        {"Ad\xc3", "the name is not UTF-8"},
        {"Ad\xc0\xa1", "the name is not UTF-8"},     // overlong
        {"Ad\xed\xa0\x80", "the name is not UTF-8"}, // a surrogate
    };
    for (const auto& [name, problem] : cases) {
        EXPECT_EQ(playerNameProblem(name), problem) << name;
    }
}

TEST(PrintableLine, keepsUtf8AndEscapesWhatWouldSteerTheTerminal) {
    EXPECT_EQ(printableLine("Schon verbraucht: Äpfel", 100), "Schon verbraucht: Äpfel");
    // The bytes c2 85 are well-formed UTF-8 but encode the control character U+0085, so they are
    // escaped byte by byte, like the stray ff.
    EXPECT_EQ(printableLine("a\x1b[2Jb\n\xff\xc2\x85", 100), "a\\x1b[2Jb\\x0a\\xff\\xc2\\x85");
    // Four characters are kept, eight bytes here, and the dots come on top of the limit.
    EXPECT_EQ(printableLine("äöüäöü", 4), "äöüä...");
}

} // namespace
