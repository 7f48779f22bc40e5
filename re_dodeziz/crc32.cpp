#include "re_dodeziz/crc32.h"

#include <zlib.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define Q4_CRC32_FOLDING 1
#endif

namespace {

#ifdef Q4_CRC32_FOLDING

// Sixteen bytes carried 128 bits on (by the pair of powers of x in k) onto the next.
__attribute__((target("pclmul,sse4.1"))) __m128i Crc32Fold(__m128i x, __m128i k, __m128i next) {
    const __m128i lo = _mm_clmulepi64_si128(x, k, 0x00);
    const __m128i hi = _mm_clmulepi64_si128(x, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(lo, hi), next);
}

__m128i Crc32Load(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The CRC register (not inverted) carried over size bytes, size at least 64 and a
// multiple of 16.
__attribute__((target("pclmul,sse4.1"))) uint32_t Crc32Folded(uint32_t crc, const uint8_t* p, size_t size) {
    // The powers of x modulo the reflected polynomial that carry a lane over four lanes
    // (k1, k2) and over one (k3, k4), k5 for the last 64 bits, then P and mu for the
    // Barrett reduction to 32 bits.
    const __m128i k1k2 = _mm_set_epi64x(0x1c6e41596LL, 0x154442bd4LL);
    const __m128i k3k4 = _mm_set_epi64x(0x0ccaa009eLL, 0x1751997d0LL);
    const __m128i k5 = _mm_set_epi64x(0, 0x163cd6124LL);
    const __m128i poly = _mm_set_epi64x(0x1f7011641LL, 0x1db710641LL);
    const __m128i mask32 = _mm_set_epi32(0, 0, 0, -1);

    __m128i x1 = _mm_xor_si128(Crc32Load(p), _mm_cvtsi32_si128(int(crc)));
    __m128i x2 = Crc32Load(p + 16), x3 = Crc32Load(p + 32), x4 = Crc32Load(p + 48);
    p += 64;
    size -= 64;
    for (; size >= 64; p += 64, size -= 64) {
        x1 = Crc32Fold(x1, k1k2, Crc32Load(p));
        x2 = Crc32Fold(x2, k1k2, Crc32Load(p + 16));
        x3 = Crc32Fold(x3, k1k2, Crc32Load(p + 32));
        x4 = Crc32Fold(x4, k1k2, Crc32Load(p + 48));
    }
    x1 = Crc32Fold(x1, k3k4, x2);
    x1 = Crc32Fold(x1, k3k4, x3);
    x1 = Crc32Fold(x1, k3k4, x4);
    for (; size >= 16; p += 16, size -= 16) x1 = Crc32Fold(x1, k3k4, Crc32Load(p));

    // 128 bits to 64, 64 to 32, then the reduction.
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, k3k4, 0x10));
    const __m128i upper = _mm_srli_si128(x1, 4);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, mask32), k5, 0x00), upper);
    const __m128i folded = x1;
    x1 = _mm_clmulepi64_si128(_mm_and_si128(x1, mask32), poly, 0x10);
    x1 = _mm_clmulepi64_si128(_mm_and_si128(x1, mask32), poly, 0x00);
    return uint32_t(_mm_extract_epi32(_mm_xor_si128(x1, folded), 1));
}

bool Crc32CanFold() {
    static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return can;
}

#endif

} // namespace

uint32_t BLCrc32(uint32_t crc, const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    if (!p || size == 0) return crc;
#ifdef Q4_CRC32_FOLDING
    if (size >= 64 && Crc32CanFold()) {
        const size_t run = size & ~size_t(15);
        crc = ~Crc32Folded(~crc, p, run);
        p += run;
        size -= run;
        if (size == 0) return crc;
    }
#endif
    // zlib takes at most 4 GB a call.
    while (size > 0) {
        const uInt n = size > 0x40000000u ? 0x40000000u : uInt(size);
        crc = uint32_t(crc32(crc, p, n));
        p += n;
        size -= n;
    }
    return crc;
}
