#pragma once
// The drilling platform mission's own pieces: the platform standing in the sea (with a
// fire point on its deck), the hotel's four parts, whose upper floors
// break away and come down in "action" and lie where they fell in "after"; the dust and
// debris that burst out of the hotel as it breaks ("action01".."action05" play it) and the
// black smoke that rises over it until the smokers are shut down.

namespace mediagen {

class MediaOut;

// The hotel's parts: the tall ones at the ends, the lower ones between.
inline constexpr const char* kHotelPartPrototypes[4] = {
    "Prototypes/Objects/Mission2013_01/hotelpart01.q4p", "Prototypes/Objects/Mission2013_01/hotelpart02.q4p",
    "Prototypes/Objects/Mission2013_01/hotelpart03.q4p", "Prototypes/Objects/Mission2013_01/hotelpart04.q4p"};
inline constexpr const char* kDrillPlatformPrototype =
    "Prototypes/Objects/Mission2013_01/drillplatform01.q4p";
// The emitters the map places for the hotel's effects and its smokers.
inline constexpr const char* kHotelDustPrototype = "Prototypes/Objects/Particles/hoteldust01.q4p";
inline constexpr const char* kBlackSmokePrototype = "Prototypes/Objects/Particles/blacksmoke01.q4p";
inline constexpr const char* kHotelDustEffect = "hoteldust01";
inline constexpr const char* kBlackSmokeEffect = "blacksmoke01";

// The platform's and the hotel's models, their prototypes, the two effects and their emitters. Needs "base:"
// on the output folder.
bool WriteMission2013_01Media(MediaOut& out);

} // namespace mediagen
