#pragma once
// The towns' public buildings and civil traffic beyond the cars: the hospital and the
// police station (the places the ambulances and patrol cars bring their people to), the
// city bus and the taxi that serve the stops and stands, and the train of the railway.

#include "tools/mediagen/glbwriter.h"

namespace mediagen {

class MediaOut;

GlbModel Maps170Bus();
GlbModel Maps170Taxi();
GlbModel Maps170Train();
GlbModel Maps170Coach();

// The houses' prototype files below the media folder, their sizes (x along the door's
// look, y across) and heights.
inline constexpr const char* kTownHospital = "Prototypes/Houses/Public/hospital01.q4p";
inline constexpr const char* kTownPoliceStation = "Prototypes/Houses/Public/policestation01.q4p";
inline constexpr float kTownHospitalSize[3] = {600, 500, 450};
inline constexpr float kTownPoliceStationSize[3] = {800, 650, 600};
// The blocks (row * 4 + column, row 0 in the south) they stand in on every map.
inline constexpr int kTownHospitalBlock = 11, kTownPoliceBlock = 9;

// The civil vehicles' prototype files below the media folder.
inline constexpr const char* kTownBus = "Prototypes/Vehicles/Civil/bus01.q4p";
inline constexpr const char* kTownTaxi = "Prototypes/Vehicles/Civil/taxi01.q4p";
inline constexpr const char* kTownTrain = "Prototypes/Vehicles/Civil/train01.q4p";
// The coaches the locomotive pulls (the railway couples every car of its line to the first),
// each this long along x and placed this far apart, centre to centre.
inline constexpr const char* kTownTrainCoach = "Prototypes/Vehicles/Civil/train01_coach.q4p";
inline constexpr float kTownCoachLength = 420, kTownCoachSpacing = 460;

// The hospital's and the police station's models and house prototypes.
bool WriteMaps170Houses(MediaOut& out);

} // namespace mediagen
