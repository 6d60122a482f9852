/*
 * Computes FNV-1a digests of memory or whole files and writes them as text.
 */
#include "replay/digest.h"

#include "replay/file_bytes.h"

#include <cstdio>

std::uint64_t fnv1a64(const void* bytes, std::size_t size) {
    constexpr std::uint64_t offsetBasis = 0xcbf29ce484222325u;
    constexpr std::uint64_t prime = 0x100000001b3u;
    std::uint64_t state = offsetBasis;
    const auto* byte = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i) {
        // The product wraps modulo 2^64, as the hash requires.
        state = (state ^ byte[i]) * prime;
    }
    return state;
}

std::optional<std::uint64_t> fileDigest(const std::string& path, std::size_t limit) {
    std::string bytes;
    std::string reason;
    // An empty file counts as whole, and its digest is the offset basis.
    if (readFileBytes(path, limit, bytes, reason) != FileRead::whole) {
        return std::nullopt;
    }
    return fnv1a64(bytes.data(), bytes.size());
}

std::string hexDigest(std::uint64_t digest) {
    // Sixteen digits and the closing null; the padding keeps leading zeros, so the length is
    // constant.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest));
    return text;
}
