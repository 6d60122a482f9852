#pragma once

#include <cstdint>

// Millisecond counters are signed 32-bit and wrap after about 24.8 days. Their differences are
// taken modulo 2^32, so a reading just past the wrap still lies a few milliseconds after one
// just before it, and nothing overflows.

// A count of milliseconds as the counter shows it: its low 32 bits, read as signed.
constexpr std::int32_t wrappedMs(std::uint32_t bits) {
    return bits <= 0x7FFFFFFFu ? static_cast<std::int32_t>(bits)
                               : -static_cast<std::int32_t>(~bits) - 1;
}

constexpr std::int32_t wrappedMs(std::int64_t count) {
    return wrappedMs(static_cast<std::uint32_t>(count));
}

// How far later reading is than earlier, for readings less than 2^31 ms apart.
constexpr std::int32_t msBetween(std::int32_t earlier, std::int32_t later) {
    return wrappedMs(static_cast<std::uint32_t>(later) - static_cast<std::uint32_t>(earlier));
}
