#pragma once
// The places and prototypes of the town's staged threats: a terror bomb site with its
// hidden attackers, the bomb threat's four places, killer bee paths with the swarm's
// prototype, hidden prisoners, plunderers with the ventilation truck and its path, and a
// snow-chaos street with its hidden wrecks, injured, heaps and attachment.

#include "tools/mediagen/objects.h"

#include <vector>

class EGenericObject;
class EScene;

namespace mediagen {

class MediaOut;
struct TownLayout;

// The plunderers' ventilation truck: a cab and a tall box with the fan grilles on its sides
// (its wheels, doors and lights come with the vehicles' table).
GlbModel Fe181VentilationTruck();
// The models only these incidents use (the bee swarm), joining the objects' models.
std::vector<NamedModel> ThreatModels();
// The prototypes only these incidents use (the bomb site, the swarm); after the
// objects and persons are written.
bool WriteThreatPrototypes(MediaOut& out);
// The town's named places for them; placed objects join placed.
bool AddThreatPlaces(MediaOut& out, EScene& scene, const TownLayout& t, std::vector<EGenericObject*>& placed);

} // namespace mediagen
