#pragma once
// The places and prototypes of the town's placed incidents: the bomb explosion's hidden
// charge, the forest fire's starting point and trees, an electric box, the amok car with
// its race and escape paths, sniper and homicide spots, a missing person's hidden place
// and a group of hidden carcasses, two hydrants that may break with their fountains and
// puddles, and the radioactive cloud's way.

#include <vector>

class EGenericObject;
class EScene;

namespace mediagen {

class MediaOut;
struct TownLayout;

// The prototypes only these incidents use (the amok driver, the charge, the forest patch
// and its trees, the fountain and the cloud with their effects); after the objects and persons are written.
bool WriteIncidentPlacePrototypes(MediaOut& out);
// The town's named places for them, next to its streets and blocks; placed objects join
// placed, so that they are put on the floor and registered with the town's own.
bool AddIncidentPlaces(MediaOut& out, EScene& scene, const TownLayout& t,
                       std::vector<EGenericObject*>& placed);

} // namespace mediagen
