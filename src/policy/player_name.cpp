#include "policy/player_name.h"

#include <cstdint>

namespace {

// The code point that starts at bytes[at], moving at past it; -1 for bytes that are no
// UTF-8 (a stray continuation byte, a cut or overlong sequence, a surrogate, beyond U+10FFFF).
std::int32_t nextCodePoint(const std::string& bytes, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(bytes[at++]);
    if (lead < 0x80) {
        return lead;
    }
    int more = 0;
    std::int32_t point = 0;
    std::int32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        more = 1, point = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        more = 2, point = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        more = 3, point = lead & 0x07, least = 0x10000;
    } else {
        return -1;
    }
    for (; more > 0; --more) {
        if (at == bytes.size() || (static_cast<unsigned char>(bytes[at]) & 0xC0) != 0x80) {
            return -1;
        }
        point = point << 6 | (static_cast<unsigned char>(bytes[at++]) & 0x3F);
    }
    const bool surrogate = point >= 0xD800 && point <= 0xDFFF;
    return point < least || surrogate || point > 0x10FFFF ? -1 : point;
}

// Control characters of either block, and the line and paragraph separators, which would
// break a line of the board wherever it is shown.
bool printable(std::int32_t point) {
    return point >= 0x20 && point != 0x7F && !(point >= 0x80 && point < 0xA0) && point != 0x2028 &&
           point != 0x2029;
}

} // namespace

std::string playerNameProblem(const std::string& name) {
    if (name.empty()) {
        return "the name is empty";
    }
    int chars = 0;
    for (std::size_t at = 0; at < name.size();) {
        const std::int32_t point = nextCodePoint(name, at);
        if (point < 0) {
            return "the name is not UTF-8";
        }
        if (!printable(point)) {
            return "the name holds a character that is not printable";
        }
        ++chars;
    }
    if (chars > playerNameMaxChars) {
        return "the name is longer than 16 characters";
    }
    return "";
}
