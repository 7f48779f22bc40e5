#pragma once
// The sunken car of the harbour towns: the bubbles that rise over a car lying in the
// water, as a particle effect and the particle prototype that plays it.

namespace mediagen {

class MediaOut;

// The effect "Emitters/bubbles01.xml" and its particle prototype (before the towns place it).
bool WriteSunkenCarMedia(MediaOut& out);

inline constexpr const char* kBubblesEffect = "bubbles01";
inline constexpr const char* kTownBubbles = "Prototypes/Objects/Particles/bubbles01.q4p";

} // namespace mediagen
