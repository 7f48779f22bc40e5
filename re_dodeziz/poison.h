#pragma once
// Marks memory a pool owns but has not handed out, so that AddressSanitizer reports
// any access to it (an overrun of a pooled block, a use after it went back). Does
// nothing in builds without the sanitizer. Regions are poisoned and unpoisoned in
// 8-byte granules; a region that starts on a granule may end anywhere.

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define BL_HAS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BL_HAS_ASAN 1
#endif
#endif

#if defined(BL_HAS_ASAN)
#include <sanitizer/asan_interface.h>
namespace bl {
// GCC takes the sanitizer's const pointer parameter for a read of fresh memory.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
inline void PoisonMemory(const void* p, std::size_t n) {
    __asan_poison_memory_region(p, n);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
inline void UnpoisonMemory(const void* p, std::size_t n) {
    __asan_unpoison_memory_region(p, n);
}
inline bool IsPoisoned(const void* p) {
    return __asan_address_is_poisoned(p) != 0;
}
inline constexpr bool kPoisoningMemory = true;
} // namespace bl
#else
namespace bl {
inline void PoisonMemory(const void*, std::size_t) {}
inline void UnpoisonMemory(const void*, std::size_t) {}
inline bool IsPoisoned(const void*) {
    return false;
}
inline constexpr bool kPoisoningMemory = false;
} // namespace bl
#endif
