#pragma once
// The sunken car of the harbour towns (the bubbles that rise over a car lying in the
// water, as a particle effect and the particle prototype that plays it), the open houses
// of the shopping street and the small house with a window every town has.

#include <cstdint>

namespace mediagen {

class MediaOut;

// The effect "Emitters/bubbles01.xml" and its particle prototype (before the towns place it).
bool WriteSunkenCarMedia(MediaOut& out);

inline constexpr const char* kBubblesEffect = "bubbles01";
inline constexpr const char* kTownBubbles = "Prototypes/Objects/Particles/bubbles01.q4p";

// The shop, the bank and the small flat persons can walk into: each a floor with its counter (the open
// house's own prototype "<name>_floor"; its parts beside it), four walls
// (the front one either side of the doorway), the entrance door and the roof as its
// ceiling; their sizes (x along the door's look, y across) and wall height.
struct OpenHouseKind {
    const char* prototype;
    float sizeX, sizeY, height;
};
inline constexpr OpenHouseKind kTownShop = {"Prototypes/OpenHouses/Shopping/shop01_floor.q4p", 600, 500, 300};
inline constexpr OpenHouseKind kTownBank = {"Prototypes/OpenHouses/Shopping/bank01_floor.q4p", 700, 600, 340};
// The shop and the bank of a town without a shopping street, their jump pads north of the
// doorway, clear of the incidents' places in their block; the bank narrower, to keep to
// the block's side.
inline constexpr OpenHouseKind kTownCornerShop = {"Prototypes/OpenHouses/Shopping/shop02_floor.q4p", 600, 500,
                                                  300};
inline constexpr OpenHouseKind kTownCornerBank = {"Prototypes/OpenHouses/Shopping/bank02_floor.q4p", 600, 600,
                                                  340};
inline constexpr OpenHouseKind kTownFlat = {"Prototypes/OpenHouses/Shopping/flat01_floor.q4p", 300, 360, 260};
// The small house with a window at its front beside the door, where a person inside
// stands at the window place "person_suicide_window": its floor is free ground for the
// route finder.
inline constexpr OpenHouseKind kTownWindowHouse = {"Prototypes/OpenHouses/Residential/townhouse01_floor.q4p",
                                                   260, 320, 320};
// Where that place lies in the house's frame, facing out of the window (+x).
inline constexpr float kTownWindowPlace[2] = {130 - 45, -(160 - 45)};
// The object flag of an open house that lets persons in.
inline constexpr uint32_t kOpenHouseAccessible = 0x40;

// Their models and prototypes (before the towns place them).
bool WriteOpenHouseMedia(MediaOut& out);

} // namespace mediagen
