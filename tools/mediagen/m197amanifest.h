#pragma once
// The burning towers' map content: two big towers of three parts stacked on each other,
// two footbridges, the pieces fixed to the lower tower parts and to the bridges (each
// named after its part: "T<tower>P<part>_…", "B<bridge>_…", and ending in the number of
// the fire it melts by), the squad driving in from the south, the reserves waiting at the
// map's edge, an injured woman and two onlookers, and the camera locations of the
// opening flight. The tower parts burn by their fires "part_fire1" and "part_fire2", the
// bridges by their walk fires "bridge_walk1" .. "bridge_walk4".

#include "tools/mediagen/missionmanifest.h"

#include <string>
#include <vector>

namespace mediagen {

constexpr const char* kM07TowerPart = "Prototypes/Objects/Mission07/bigtower_part.q4p";
constexpr const char* kM07BridgeOne = "Prototypes/Objects/Mission07/footbridge1.q4p";
constexpr const char* kM07BridgeTwo = "Prototypes/Objects/Mission07/footbridge2.q4p";
constexpr const char* kM07Piece = "Prototypes/Objects/Mission07/towerpiece.q4p";
// A tower part's height: the parts stand on each other.
constexpr float kM07PartHeight = 500.0f;

// A part of a tower, a bridge or a piece: where it stands (z above the ground) and which
// of its fires burn when the mission starts (the fires' names, each by its last digit).
struct M07Structure {
    const char* name;
    const char* prototype;
    float x, y, z;
    std::vector<int> burning;
};

// The fires of the mission's prototypes by name, in their order.
inline std::vector<const char*> Mission07Fires(const char* prototype) {
    const std::string p(prototype);
    if (p == kM07TowerPart) return {"part_fire1", "part_fire2"};
    if (p == kM07BridgeOne) return {"bridge_walk1", "bridge_walk2"};
    if (p == kM07BridgeTwo) return {"bridge_walk3", "bridge_walk4"};
    return {};
}

struct Mission07Content {
    MissionManifest kit;
    std::vector<M07Structure> structures;
    // Vehicles (by name) that wait hidden at their start point until the mission brings
    // them in.
    std::vector<const char*> waiting;
};

inline const Mission07Content& Mission07Manifest() {
    static const Mission07Content content = [] {
        Mission07Content c;
        MissionManifest& m = c.kit;
        m.mapName = "2012_m07";
        m.floor = "mod:Maps/2012_fp1.eft";
        const float h = kM07PartHeight;
        c.structures = {
            // The first tower, which must not burn down, its lowest part already alight.
            {"bigtower1_part1", kM07TowerPart, 1000, 1000, 0, {1}},
            {"bigtower1_part2", kM07TowerPart, 1000, 1000, h, {}},
            {"bigtower1_part3", kM07TowerPart, 1000, 1000, 2 * h, {}},
            {"bigtower2_part1", kM07TowerPart, -1000, 1000, 0, {2}},
            {"bigtower2_part2", kM07TowerPart, -1000, 1000, h, {}},
            {"bigtower2_part3", kM07TowerPart, -1000, 1000, 2 * h, {}},
            {"bridge1", kM07BridgeOne, 1000, -1000, 0, {}},
            {"bridge2", kM07BridgeTwo, -1000, -1000, 0, {3}},
            // The pieces: antennas on the first fire's side, lamps on the second's.
            {"T1P1_antenna1", kM07Piece, 1000, 1160, 300, {}},
            {"T1P1_lamp2", kM07Piece, 1000, 840, 300, {}},
            {"T1P2_antenna1", kM07Piece, 1000, 1160, h + 300, {}},
            {"T1P2_lamp2", kM07Piece, 1000, 840, h + 300, {}},
            {"T2P1_antenna1", kM07Piece, -1000, 1160, 300, {}},
            {"T2P1_lamp2", kM07Piece, -1000, 840, 300, {}},
            {"T2P2_antenna1", kM07Piece, -1000, 1160, h + 300, {}},
            {"T2P2_lamp2", kM07Piece, -1000, 840, h + 300, {}},
            {"B1_rail1", kM07Piece, 700, -1000, 120, {}},
            {"B1_rail2", kM07Piece, 1300, -1000, 120, {}},
            {"B2_rail3", kM07Piece, -1300, -1000, 120, {}},
            {"B2_rail4", kM07Piece, -700, -1000, 120, {}},
        };
        const char* man = "Prototypes/Persons/Civil/civilman01_white.q4p";
        const char* woman = "Prototypes/Persons/Civil/civilwoman03_blue.q4p";
        const char* stw = "Prototypes/Vehicles/Police/patrolcar.q4p";
        const char* tlf = "Prototypes/Vehicles/Fire Department/tlf.q4p";
        const char* dlk = "Prototypes/Vehicles/Fire Department/dlk.q4p";
        const char* rw = "Prototypes/Vehicles/Fire Department/rw.q4p";
        const char* rtw = "Prototypes/Vehicles/Ambulance/rtw.q4p";
        const char* nef = "Prototypes/Vehicles/Ambulance/nef.q4p";
        using A = ManifestActor;
        m.actors = {
            // The squad drives in along the middle street from the south.
            {A::kVehicle, "m07_stw", stw, 17, 200, -1800, 1.5708f, false, true, 200, -4200},
            {A::kVehicle, "m07_tlf", tlf, 8, 200, -2400, 1.5708f, false, true, 200, -4800},
            {A::kVehicle, "m07_dlk", dlk, 6, -200, -1800, 1.5708f, false, true, -200, -4200},
            {A::kVehicle, "m07_rtw", rtw, 24, -200, -2400, 1.5708f, false, true, -200, -4800},
            {A::kVehicle, "m07_nef", nef, 21, -200, -3000, 1.5708f, false, true, -200, -5400},
            // The reserves, one of each kind the injuries and wrecks bring in.
            {A::kVehicle, "m07_supply_nef", nef, 21, 200, -3000, 1.5708f, false, true, 200, -5600},
            {A::kVehicle, "m07_supply_rtw1", rtw, 24, 200, -3400, 1.5708f, false, true, 200, -5800},
            {A::kVehicle, "m07_supply_rtw2", rtw, 24, -200, -3400, 1.5708f, false, true, -200, -5800},
            {A::kVehicle, "m07_supply_stw", stw, 17, 200, -3800, 1.5708f, false, true, 200, -6000},
            {A::kVehicle, "m07_supply_rw", rw, 7, -200, -3800, 1.5708f, false, true, -200, -6000},
            // The woman hurt by the second tower's fire, and onlookers across the street.
            {A::kPerson, "m07_victim01", woman, 0, -1000, 2300, 0.0f, true},
            {A::kPerson, "m07_onlooker01", man, 0, 600, -2600, 1.2f},
            {A::kPerson, "m07_onlooker02", woman, 0, 800, -2700, 2.4f},
        };
        c.waiting = {"m07_supply_nef", "m07_supply_rtw1", "m07_supply_rtw2", "m07_supply_stw",
                     "m07_supply_rw"};
        m.cameras = {
            {"cutscene0", 0, -3500, 2400, 90, 35},
            {"cutscene1", -1800, -600, 1800, 60, 30},
            {"cutscene2", 0, -1400, 1500, 90, 30},
        };
        return c;
    }();
    return content;
}

} // namespace mediagen
