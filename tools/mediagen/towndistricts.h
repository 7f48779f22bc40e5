#pragma once
// The districts a free-play town may have beside the street grid every town shares, and
// the props only they use (the level crossings' gates, the quays' bollards, the estate's
// halls and tanks).

#include "tools/mediagen/objects.h"
#include "tools/mediagen/town.h"

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace mediagen {

// The blocks (row * 4 + column, row 0 in the south) whose house, parked car and corner
// trees give way to the plan's districts.
std::set<int> TownDistrictBlocks(const TownPlan& plan);

// A town without a shopping street keeps its shop and its bank on the west side of this
// block (west column, south of the middle street), where the plain house would stand.
inline constexpr int kTownCornerShopsBlock = 4;

// Lays them in the block: the shop in the north-west with two customers inside, the bank
// south of it with two customers at the counter and the hidden "house_person" who marks
// where a robber goes to; both open houses, their doors east. The houses go last (the
// town's fire station is not laid yet).
void TownAddCornerShops(TownLayout& t, const TownRect& block);

// Adds the plan's districts to a town whose grid, houses and paths are laid.
void TownAddDistricts(TownLayout& t, const TownPlan& plan);

// A fire point of a prototype: where it burns, how far it reaches, and where its flames
// show (from the point, along x).
struct TownFire {
    float x, y, z, radius, flamesX;
};

// A prototype of the class (an object or a house) below the media folder showing the
// model, burning at the fire points (none: it does not burn).
bool TownWritePrototype(MediaOut& out, int classCode, const std::string& file, const std::string& model,
                        std::initializer_list<TownFire> fires);

// The models and the pictures of their colours that are not written yet.
bool TownWriteModels(MediaOut& out, const std::vector<NamedModel>& models);

// The districts' models and prototypes (before the towns place them).
bool WriteTownDistrictProps(MediaOut& out);

// The district props' prototype files below the media folder.
inline constexpr const char* kTownRailGate = "Prototypes/Objects/Rail/railgate01.q4p";
inline constexpr const char* kTownBollard = "Prototypes/Objects/Harbour/bollard01.q4p";
inline constexpr const char* kTownHall = "Prototypes/Houses/Industry/hall01.q4p";
inline constexpr const char* kTownTank = "Prototypes/Objects/Industry/tank01.q4p";

} // namespace mediagen
