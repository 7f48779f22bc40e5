#pragma once
// The districts a free-play town may have beside the street grid every town shares, and
// the props only they use (the level crossings' gates, the quays' bollards, the estate's
// halls and tanks).

#include "tools/mediagen/town.h"

#include <set>

namespace mediagen {

// The blocks (row * 4 + column, row 0 in the south) whose house, parked car and corner
// trees give way to the plan's districts.
std::set<int> TownDistrictBlocks(const TownPlan& plan);

// Adds the plan's districts to a town whose grid, houses and paths are laid.
void TownAddDistricts(TownLayout& t, const TownPlan& plan);

// The districts' models and prototypes (before the towns place them).
bool WriteTownDistrictProps(MediaOut& out);

// The district props' prototype files below the media folder.
inline constexpr const char* kTownRailGate = "Prototypes/Objects/Rail/railgate01.q4p";
inline constexpr const char* kTownBollard = "Prototypes/Objects/Harbour/bollard01.q4p";
inline constexpr const char* kTownHall = "Prototypes/Houses/Industry/hall01.q4p";
inline constexpr const char* kTownTank = "Prototypes/Objects/Industry/tank01.q4p";

} // namespace mediagen
