#pragma once
// The seasons' decorations and the incidents' places: Christmas trees that burn, the
// Halloween pumpkins, zombie particles and the hidden "Zombie" person, a
// "zombie..." person for the zombie of the 31st of October, a fireworks place with its
// batteries, and a frozen pond with its skaters and the holes the ice may break into.

#include "tools/mediagen/objects.h"

#include <vector>

class EGenericObject;
class EScene;

namespace mediagen {

class MediaOut;
struct TownLayout;

// The models only these decorations use, joining the objects' models.
std::vector<NamedModel> SeasonalModels();
// The decorations' prototypes (the tree with its fire point, the pumpkins, the fireworks'
// battery with its salvo).
bool WriteSeasonalPrototypes(MediaOut& out);
// The town's places for them; placed objects join placed.
bool AddSeasonalPlaces(MediaOut& out, EScene& scene, const TownLayout& t,
                       std::vector<EGenericObject*>& placed);

} // namespace mediagen
