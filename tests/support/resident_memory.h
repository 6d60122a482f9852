#pragma once

#include <cstdint>

// The process's resident memory in bytes, as the kernel counts it now.
std::int64_t residentBytes();

// AddressSanitizer keeps freed memory in quarantine, so under it resident memory says nothing
// about leaks.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool residentMemoryIsMeaningful = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool residentMemoryIsMeaningful = false;
#else
constexpr bool residentMemoryIsMeaningful = true;
#endif
#else
constexpr bool residentMemoryIsMeaningful = true;
#endif
