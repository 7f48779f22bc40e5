#pragma once
// The CRC-32 of zlib's crc32 (the reflected polynomial 0xEDB88320, started and ended
// inverted), the same number for the same bytes, continued from a previous value as
// zlib's is: Crc32(Crc32(0, a), b) is the CRC of a followed by b. On processors with
// carry-less multiplication the long runs are folded sixteen bytes at a time, several
// times faster than zlib's tables; what is left over goes through zlib.

#include <cstddef>
#include <cstdint>

uint32_t BLCrc32(uint32_t crc, const void* data, size_t size);
