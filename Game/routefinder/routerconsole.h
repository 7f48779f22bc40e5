#pragma once
// The route finder's console tools; the route finder registers them with its other
// commands.

class BLCommand;

namespace routerconsole {

// "test_getspeed", "test_hascollision", "test_findcollisions": 100000 speed-factor,
// collision or collision-set queries with the benchmark vehicle, timed.
bool GetSpeed(const BLCommand& command);
bool HasCollision(const BLCommand& command);
bool FindCollisions(const BLCommand& command);
// "test_intersects": 1000000 shape-against-shape tests of 1000 registered shapes.
bool Intersects(const BLCommand& command);
// "rss": a street search for a new vehicle, one route finder update.
bool StreetSearch(const BLCommand& command);

} // namespace routerconsole
