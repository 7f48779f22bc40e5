#pragma once
// The places and prototypes of the disasters: a meteor impact site with its debris and
// the trees around it, a stretch of woods whose trees and victims the multiplayer forest
// fire lights and lays out, and an avalanche slope with its snow masses, their snow dust,
// its buried and its road block. The meteor shower's wrecks, its trapped driver and its
// smoking meteor come with them.

#include <vector>

class EGenericObject;
class EScene;

namespace mediagen {

class MediaOut;
struct TownLayout;

// The wrecks, the pizza driver, the meteor with its smoke, the snow dust and the impact
// site; after the persons, the vehicles and the incident places' own prototypes (and their
// effects) are written.
bool WriteDisasterPrototypes(MediaOut& out);
// The town's named places for them; placed objects join placed.
bool AddDisasterPlaces(MediaOut& out, EScene& scene, const TownLayout& t,
                       std::vector<EGenericObject*>& placed);

} // namespace mediagen
