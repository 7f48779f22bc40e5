#pragma once
// The hostage taker's way out of the towns: the police bring the getaway car he demands (a
// plain car of type 19 in the police's catalogue, objects.cpp); once he sits in it, it drives
// the nearest "carescapepath" away from the flat and off the map.

namespace mediagen {

struct TownLayout;

// The getaway path from the street before the hostage flat's door out past the town's edge.
void AddGetawayPath(TownLayout& t);

} // namespace mediagen
