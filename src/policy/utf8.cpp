/*
 * Decodes UTF-8 one code point at a time and tells which points would break or steer a line.
 */
#include "policy/utf8.h"

std::int32_t nextCodePoint(const std::string& bytes, std::size_t& at) {
    const std::size_t start = at;
    // at must be below bytes.size() on entry, or it would move beyond the end.
    const auto lead = static_cast<unsigned char>(bytes[at++]);
    if (lead < 0x80) {
        return lead;
    }
    int more = 0;
    std::int32_t point = 0;
    // The smallest point that needs this length: C0 80 decodes to 0, below 0x80, and is refused as
    // overlong.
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
            // The byte that did not continue the sequence is read again as a lead: E2 41 gives -1,
            // then "A".
            at = start + 1;
            return -1;
        }
        point = point << 6 | (static_cast<unsigned char>(bytes[at++]) & 0x3F);
    }
    const bool surrogate = point >= 0xD800 && point <= 0xDFFF;
    if (point < least || surrogate || point > 0x10FFFF) {
        at = start + 1;
        return -1;
    }
    return point;
}

bool breaksALine(std::int32_t point) {
    return point < 0x20 || point == 0x7F || (point >= 0x80 && point < 0xA0) || point == 0x2028 ||
           point == 0x2029;
}
