#pragma once
// The magma pool mission's own pieces: the earth crack, whose two slabs of ground break
// apart over the glowing rock in "action" and stay open in "after", and the magma pool,
// which throws up its fountain of lava in "fountain" and lies seething in "idle".

namespace mediagen {

class MediaOut;

inline constexpr const char* kEarthCrackPrototype = "Prototypes/Objects/Mission2013_04/earthcrack01.q4p";
inline constexpr const char* kMagmaPoolPrototype = "Prototypes/Objects/Mission2013_04/magmapool01.q4p";

// Both models and prototypes (the pool keeps the fire point and flags of the town's tank,
// whose prototype must be written already).
bool WriteMission2013_04Media(MediaOut& out);

} // namespace mediagen
