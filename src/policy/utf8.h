#pragma once

#include <cstdint>
#include <string>

// The code point that starts at bytes[at], moving at past it; -1 for bytes that are no UTF-8
// (a stray continuation byte, a cut or overlong sequence, a surrogate, beyond U+10FFFF), and
// then at moves past the first of them alone.
std::int32_t nextCodePoint(const std::string& bytes, std::size_t& at);

// A control character of either block, or a line or paragraph separator: what would break a
// line of the terminal, or steer it, wherever it is shown.
bool breaksALine(std::int32_t point);
