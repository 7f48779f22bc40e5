#pragma once
// The town's civil life that talks and delivers: the map's default message pool of what
// the town's people answer when an officer questions them (filed under the map's own
// name; its entries are text ids), the delivery van with its car halt, where its driver
// gets out, walks his round and comes back.

#include <string>

class EScene;

namespace mediagen {

class MediaOut;
struct TownLayout;

// The van's prototype below the media folder (a civil car of type 27 with its driver).
inline constexpr const char* kDeliveryVan = "Prototypes/Vehicles/Civil/civildeliveryvan.q4p";
inline constexpr const char16_t* kDeliveryRound = u"delivery_round_01";

void AddTownAnswers(EScene& scene, const char* mapName);
// Written after the civil cars and before the towns.
bool WriteDeliveryVanPrototype(MediaOut& out);
// The car halt on the north side of the northern street, the driver's walk from it, and
// the van's round along that street from the east edge to the west (no other traffic
// drives that way there) with its own spawn point at that edge: one van soon after the
// start, then one every ten minutes (made after every other spawn point and on a path of
// its own, so that the others keep their order and their lists). False with the error set
// when something fails.
bool AddCivilLife(MediaOut& out, EScene& scene, const TownLayout& t);

} // namespace mediagen
