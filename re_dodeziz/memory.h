#pragma once
// Small-block allocator: blocks of up to 256 bytes come from 32 free lists in
// steps of 8 bytes; larger blocks go to the general allocator. Safe to use from
// any thread (network workers and the terrain thread build strings too).

#include <cstddef>

namespace bl {

inline constexpr std::size_t kSmallBlockMax = 256;
inline constexpr std::size_t kSmallBlockStep = 8;
inline constexpr std::size_t kSmallBlockLists = kSmallBlockMax / kSmallBlockStep;

// A block of at least size bytes (size 0 counts as 1). Throws BLError
// "Out of memory" (code 1) when no memory can be had.
void* SmallAlloc(std::size_t size);
// The same without throwing: null when no memory can be had. Containers use it
// to raise BLError with their own source.
void* SmallTryAlloc(std::size_t size) noexcept;
// Gives back a block from SmallAlloc; size must be the size it was asked with.
// Null is ignored.
void SmallFree(void* block, std::size_t size) noexcept;

// Storage of a container: from the free lists when the container's small-block
// flag is set (blocks above 256 bytes still go to the general allocator), else
// from the general allocator. Free with the same flag and size.
void* TryAllocBlock(std::size_t size, bool smallBlock) noexcept;
void FreeBlock(void* block, std::size_t size, bool smallBlock) noexcept;

// Blocks currently handed out from the free lists (not counting large blocks);
// for tests and diagnostics.
std::size_t SmallBlocksInUse();

} // namespace bl
