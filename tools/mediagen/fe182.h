#pragma once
// The places and prototypes of the storm, flood and winter incidents: two power-line
// spots, three tree sets (one over a person, one over a car), a search area with hidden
// persons, a television helicopter with its flight path and crash site, and a flood area
// with one diver spot.

#include <vector>

class EGenericObject;
class EScene;

namespace mediagen {

class MediaOut;
struct TownLayout;

// The television helicopter (a copy of the rescue helicopter under its own file); after
// the vehicles are written.
bool WriteStormIncidentPrototypes(MediaOut& out);
// The town's named places for them; placed objects join placed.
bool AddStormIncidentPlaces(MediaOut& out, EScene& scene, const TownLayout& t,
                            std::vector<EGenericObject*>& placed);

} // namespace mediagen
