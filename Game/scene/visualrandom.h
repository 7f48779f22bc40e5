#pragma once
// Random numbers for what only changes how the world looks (lights toggling at random,
// precipitation placement, flash starts), with the C runtime's algorithm. They are kept
// apart from the program-wide sequence: how often a frame draws must not move what the
// simulation draws.

#include <cstdint>

namespace visualrandom {

// Starts the sequence again from the seed (1 when the program starts).
void Seed(uint32_t seed);
// Next value in 0..32767.
int Next();

} // namespace visualrandom
