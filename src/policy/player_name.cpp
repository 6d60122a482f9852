/*
 * Checks a name in one pass over its code points and returns the first problem found. Length is
 * counted in characters, not bytes: 16 two-byte letters take 32 bytes and still fit.
 */
#include "policy/player_name.h"

#include "policy/utf8.h"

#include <cstdint>

namespace {

struct Range {
    // Both ends belong to the range, so a single code point has first equal to last.
    std::int32_t first;
    std::int32_t last;
};

// Spaces other than the plain one, format characters and private use: never part of a name.
constexpr Range refused[] = {
    {0x00A0, 0x00A0}, {0x00AD, 0x00AD},   {0x0600, 0x0605},    {0x061C, 0x061C}, {0x06DD, 0x06DD},
    {0x070F, 0x070F}, {0x1680, 0x1680},   {0x180E, 0x180E},    {0x2000, 0x200F}, {0x2028, 0x202F},
    {0x205F, 0x2064}, {0x2066, 0x206F},   {0x3000, 0x3000},    {0xE000, 0xF8FF}, {0xFEFF, 0xFEFF},
    {0xFFF9, 0xFFFB}, {0xE0001, 0xE007F}, {0xF0000, 0x10FFFF},
};

bool nameCharacter(std::int32_t point) {
    if (breaksALine(point)) {
        return false;
    }
    for (const Range& range : refused) {
        if (point >= range.first && point <= range.last) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string playerNameProblem(const std::string& name) {
    if (name.empty()) {
        return "the name is empty";
    }
    int chars = 0;
    // nextCodePoint moves at on, so the loop has no step of its own.
    for (std::size_t at = 0; at < name.size();) {
        const std::int32_t point = nextCodePoint(name, at);
        if (point < 0) {
            return "the name is not UTF-8";
        }
        if (!nameCharacter(point)) {
            return "the name holds a character that is no letter, digit, mark, punctuation, "
                   "symbol or plain space";
        }
        ++chars;
    }
    if (chars > playerNameMaxChars) {
        return "the name is longer than 16 characters";
    }
    // The empty name has already returned, so front and back exist. Looking at bytes is enough, as
    // UTF-8 never uses 0x20 inside a longer character.
    if (name.front() == ' ' || name.back() == ' ') {
        return "the name begins or ends with a space";
    }
    return "";
}
