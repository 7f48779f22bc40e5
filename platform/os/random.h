#pragma once
// The program's random numbers: the Microsoft C runtime's generator, so that
// sequences from a given seed are the ones the game's tuning was made with.
// Nothing in the project may call the C library's rand().

namespace os {

inline constexpr int RAND_MAX_MS = 32767;

// Seed of the calling thread's sequence (each thread has its own, starting at 1).
void srand(unsigned int seed);
// Next value in 0..32767: seed = seed * 214013 + 2531011; (seed >> 16) & 0x7FFF.
int rand();

} // namespace os
