#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// FNV-1a, 64 bits: a replay's check sum and its sprites' digests. Each step is a bijection of
// the state, so any one changed byte changes the digest.
std::uint64_t fnv1a64(const void* bytes, std::size_t size);
// The digest of a whole file's bytes; nothing if it cannot be read, is not a regular file or
// holds more than limit bytes.
std::optional<std::uint64_t> fileDigest(const std::string& path, std::size_t limit);
// Sixteen lower-case hex digits.
std::string hexDigest(std::uint64_t digest);
