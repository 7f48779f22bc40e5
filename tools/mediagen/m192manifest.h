#pragma once
// The second campaign mission's map content: a quarter of the first town at eleven in the
// morning. Houses that throw sparks onto their neighbours, four houses to evacuate, two
// persons on roofs and two at the windows of a burning block, a cat in a tree, a group of
// people who fall ill one after another, a house that explodes into a ruin, the squad at
// the south end of the middle street, the replacements that wait beyond the map's edge,
// and the convoy's road.
//
// Besides the mission kit's actors, paths, areas and cameras the mission names houses,
// open houses, plain objects and particle emitters (with the fire children through which
// the sparks pass: "FireObject1" .. "FireObject5"), spawn points, persons that stand above
// the ground (on a roof, at a window) and vehicles that wait until the mission calls them.

#include "tools/mediagen/missionmanifest.h"

#include <string>
#include <utility>
#include <vector>

namespace mediagen {

// The mission's own prototypes, below the media folder (an open house's file ends in "_floor").
inline constexpr const char* kM02House = "Prototypes/Houses/Mission02/m02house.q4p";
inline constexpr const char* kM02TallHouse = "Prototypes/Houses/Mission02/m02house_tall.q4p";
inline constexpr const char* kM02OpenHouse = "Prototypes/OpenHouses/Mission02/m02house_floor.q4p";
inline constexpr const char* kM02Shed = "Prototypes/Objects/Mission02/m02shed.q4p";
inline constexpr const char* kM02Part = "Prototypes/Objects/Mission02/m02part.q4p";
inline constexpr const char* kM02Sparks = "Prototypes/Objects/Particles/m02sparks.q4p";
inline constexpr const char* kM02Explosion = "Prototypes/Objects/Particles/m02explosion.q4p";
inline constexpr const char* kM02DoctorCar = "Prototypes/Vehicles/Ambulance/nef.q4p";
inline constexpr const char* kM02TowTruck = "Prototypes/Vehicles/TEC/asf.q4p";
inline constexpr const char* kM02StretcherTeam = "Prototypes/Persons/Ambulance/paramedicteam.q4p";
inline constexpr const char* kM02StretcherTeamSingle =
    "Prototypes/Persons/Ambulance/paramedicteam_single.q4p";
inline constexpr const char* kM02StretcherTeamModel = "Models/Persons/Ambulance/paramedicteam.MODEL";

// A house, open house or object of the map: its name, prototype and place (z above the
// ground; 0 stands on it).
struct M02Building {
    const char* name;
    const char* prototype;
    float x, y, z, heading;
};

// A spawn point, switched off at the start, that sends what it makes along its path.
struct M02Spawner {
    const char* name;
    bool persons;
    float x, y;
    const char* path;
    std::vector<const char*> prototypes;
    float interval;
};

struct Mission02Content {
    MissionManifest kit;
    std::vector<M02Building> buildings;
    std::vector<M02Spawner> spawners;
    // Persons that stand above the ground, by name: the height above it.
    std::vector<std::pair<const char*, float>> raised;
    // Vehicles (by name) that wait hidden at their start point until the mission brings
    // them in.
    std::vector<const char*> waiting;
};

inline const Mission02Content& Mission02Manifest() {
    static const Mission02Content content = [] {
        Mission02Content c;
        MissionManifest& m = c.kit;
        m.mapName = "2012_m02";
        m.floor = "mod:Maps/2012_fp1.eft";
        const char* man = "Prototypes/Persons/Civil/civilman01_white.q4p";
        const char* man2 = "Prototypes/Persons/Civil/civilman01_red.q4p";
        const char* woman = "Prototypes/Persons/Civil/civilwoman03_blue.q4p";
        const char* woman2 = "Prototypes/Persons/Civil/civilwoman06_red.q4p";
        const char* firefighter = "Prototypes/Persons/Fire Department/firefighter.q4p";
        const char* paramedic = "Prototypes/Persons/Ambulance/paramedic.q4p";
        const char* officer = "Prototypes/Persons/Police/officer.q4p";
        const char* tree = "Prototypes/Objects/Trees/tree01.q4p";
        const char* wreck = "Prototypes/Objects/Wrecks/wreck01.q4p";
        // Two houses to a block, one either side of its middle; the streets run at 0
        // and +-2000 both ways, so the blocks' middles lie at +-1000 and +-2900.
        c.buildings = {
            // The west column, from the south.
            {"evak01", kM02House, -2900, -1330, 0, 0},
            {"sparks01a", kM02House, -2900, -670, 0, 0},
            {"sparks01b_house", kM02House, -2900, 670, 0, 0},
            {"sparks03a", kM02House, -2900, 1330, 0, 0},
            {"sparks03b", kM02House, -2900, 2570, 0, 0},
            {"evak03", kM02House, -2900, 3230, 0, 0},
            // The second column.
            {"sparks04a_evak02", kM02House, -1000, -1330, 0, 3.1416f},
            {"sparks04b", kM02OpenHouse, -1000, -670, 0, 3.1416f},
            {"sparks06a", kM02House, -1000, 670, 0, 3.1416f},
            {"spark06b", kM02House, -1000, 1330, 0, 3.1416f},
            {"sparks09a_09_building01", kM02TallHouse, -1000, 2570, 0, 3.1416f},
            {"09_oh01_dlkandjumppad", kM02OpenHouse, -1000, 2570, 450, 3.1416f},
            {"sparks09b_house", kM02House, -1000, 3230, 0, 3.1416f},
            // The third column.
            {"sparks07a", kM02House, 1000, -1330, 0, 0},
            {"sparks10a", kM02House, 1000, -670, 0, 0},
            {"sparks10b", kM02House, 1000, 670, 0, 0},
            {"maxlib", kM02House, 1000, 1330, 0, 0},
            {"09_building02", kM02TallHouse, 1000, 2570, 0, 0},
            {"09_oh02_dlkandjumppad", kM02OpenHouse, 1000, 2570, 450, 0},
            {"maxlib2", kM02House, 1000, 3230, 0, 0},
            // The east column.
            {"evak05", kM02House, 2900, -1330, 0, 3.1416f},
            {"04_building", kM02OpenHouse, 2900, -670, 0, 3.1416f},
            {"bank", kM02OpenHouse, 2900, 670, 0, 3.1416f},
            {"08_letsburn", kM02OpenHouse, 2900, 1330, 0, 3.1416f},
            // The house that explodes: its intact form (twice: the house and its part whose
            // fire stops the illnesses), its ruin, their windows and loose parts.
            {"s1_08_before", kM02House, 2900, 2900, 0, 3.1416f},
            {"s1_08_before", kM02Shed, 2600, 3400, 0, 0},
            {"s2_08_after", kM02House, 2900, 2900, 0, 3.1416f},
            {"s1_glas", kM02Part, 2560, 2900, 100, 0},
            {"s2_glas", kM02Part, 2560, 2900, 100, 0},
            {"s1", kM02Part, 2560, 2750, 0, 0},
            {"s1", kM02Part, 2560, 3050, 0, 0},
            {"s2", wreck, 2450, 2700, 0, 0.6f},
            {"s2_08_block01", wreck, 2450, 3100, 0, 2.1f},
            {"s2_08_block02", wreck, 2500, 2900, 0, 1.2f},
            // The cat's tree and the house whose ladder reaches it, on the south edge.
            {"02_tree", tree, 1000, -2700, 0, 0},
            {"02_op_dlkonly", kM02OpenHouse, 1000, -2700, 0, 0},
            // Sheds in the yards that burn like houses.
            {"sparks08a", kM02Shed, -1000, -2600, 0, 0},
            {"spark07b", kM02Shed, 1450, -1000, 0, 0},
            {"sparks08b", kM02Shed, -1000, -3100, 0, 0},
            // The sparks between the houses, and the two explosions.
            {"sparks01_1", kM02Sparks, -2900, -100, 500, 0},
            {"sparks01_2", kM02Sparks, -2900, 100, 500, 0},
            {"sparks03", kM02Sparks, -2900, 1950, 500, 0},
            {"sparks04", kM02Sparks, -1000, -1000, 500, 0},
            {"sparks06", kM02Sparks, -1000, 1000, 500, 0},
            {"sparks07", kM02Sparks, 1250, -1200, 400, 0},
            {"sparks08", kM02Sparks, -1000, -2850, 300, 0},
            {"sparks09", kM02Sparks, -1000, 2900, 700, 0},
            {"sparks10_1", kM02Sparks, 900, 0, 500, 0},
            {"sparks10_2", kM02Sparks, 1100, 0, 500, 0},
            {"09_explosion01", kM02Explosion, -1000, 2570, 700, 0},
            {"09_explosion02", kM02Explosion, 1000, 2570, 700, 0},
            {"08_explosion01", kM02Explosion, 2900, 2900, 200, 0},
            {"08_explosion02", kM02Explosion, 2700, 2750, 300, 0},
            {"08_explosion03", kM02Explosion, 2700, 3050, 300, 0},
            {"08_explosion04", kM02Explosion, 3100, 2750, 400, 0},
            {"08_explosion05", kM02Explosion, 3100, 3050, 400, 0},
        };
        using A = ManifestActor;
        m.actors = {
            // The squad at the south end of the middle street, and its people beside it.
            {A::kVehicle, "squad_tlf", "Prototypes/Vehicles/Fire Department/tlf.q4p", 8, -120, -3500,
             1.5708f},
            {A::kVehicle, "squad_dlk", "Prototypes/Vehicles/Fire Department/dlk.q4p", 6, -120, -3000,
             1.5708f},
            {A::kVehicle, "squad_rw", "Prototypes/Vehicles/Fire Department/rw.q4p", 7, 120, -3500, 1.5708f},
            {A::kVehicle, "squad_rtw", "Prototypes/Vehicles/Ambulance/rtw.q4p", 24, 120, -3000, 1.5708f},
            {A::kVehicle, "squad_nef", kM02DoctorCar, 21, 120, -2600, 1.5708f},
            {A::kVehicle, "squad_stw", "Prototypes/Vehicles/Police/patrolcar.q4p", 17, -120, -2600, 1.5708f},
            {A::kVehicle, "squad_asf", kM02TowTruck, 4, -2000, -3300, 1.5708f},
            {A::kVehicle, "squad_phc", "Prototypes/Vehicles/Police/phc.q4p", 16, -500, -3500, 0},
            {A::kVehicle, "squad_bh", "Prototypes/Vehicles/Fire Department/bh.q4p", 102, 500, -3500, 0},
            {A::kPerson, "squad_ff1", firefighter, 0, -350, -3300, 0},
            {A::kPerson, "squad_ff2", firefighter, 0, -350, -3200, 0},
            {A::kPerson, "squad_doctor1", paramedic, 0, 350, -2700, 0},
            {A::kPerson, "squad_doctor2", paramedic, 0, 350, -2800, 0},
            {A::kPerson, "squad_bearer1", kM02StretcherTeam, 0, 350, -3100, 0},
            {A::kPerson, "squad_bearer2", kM02StretcherTeam, 0, 350, -3200, 0},
            {A::kPerson, "squad_police1", officer, 0, -350, -2500, 0},
            {A::kPerson, "squad_police2", officer, 0, -350, -2400, 0},
            // The replacements wait beyond the south edge until the mission calls them.
            {A::kVehicle, "supply_stw", "Prototypes/Vehicles/Police/patrolcar.q4p", 17, 2120, -3600, 1.5708f,
             false, true, 2120, -4500},
            {A::kVehicle, "supply_nef", kM02DoctorCar, 21, 2120, -3200, 1.5708f, false, true, 2120, -4500},
            {A::kVehicle, "supply_rtw", "Prototypes/Vehicles/Ambulance/rtw.q4p", 24, 2120, -2800, 1.5708f,
             false, true, 2120, -4500},
            {A::kVehicle, "supply_rw", "Prototypes/Vehicles/Fire Department/rw.q4p", 7, 1880, -3600, 1.5708f,
             false, true, 1880, -4500},
            {A::kVehicle, "supply_dlk", "Prototypes/Vehicles/Fire Department/dlk.q4p", 6, 1880, -3200,
             1.5708f, false, true, 1880, -4500},
            {A::kVehicle, "supply_asf", kM02TowTruck, 4, 1880, -2800, 1.5708f, false, true, 1880, -4500},
            {A::kVehicle, "supply_phc", "Prototypes/Vehicles/Police/phc.q4p", 16, 1500, -3500, 0, false, true,
             1500, -4500},
            {A::kVehicle, "supply_bh", "Prototypes/Vehicles/Fire Department/bh.q4p", 102, 2500, -3500, 0,
             false, true, 2500, -4500},
            // The people of the story.
            {A::kPerson, "02_cat", "Prototypes/Persons/Animals/Dog 01.q4p", 0, 1000, -2700, 0},
            {A::kPerson, "04_injured", woman, 0, 2900, -670, 0},
            {A::kPerson, "09_hangingperson01", man, 0, -1330, 2570, 3.1416f},
            {A::kPerson, "09_hangingperson02", woman2, 0, 1330, 2570, 0},
            {A::kPerson, "s2_08_victim01", man2, 0, 2500, 2600, 0, true},
            {A::kPerson, "s2_victim02", woman, 0, 2500, 3250, 0, true},
            {A::kPerson, "06_persononroof01", man, 0, -1000, 3230, 0},
            {A::kPerson, "06_persononroof02", woman2, 0, -2900, 670, 0},
            // The people who fall ill, waiting at the middle crossing.
            {A::kPerson, "ill", man, 0, 300, 300, 0},
            {A::kPerson, "ill", woman, 0, 380, 260, 1.0f},
            {A::kPerson, "ill", man2, 0, 300, 420, 2.0f},
            {A::kPerson, "ill", woman2, 0, 420, 380, 3.0f},
            {A::kPerson, "ill", man, 0, -300, 300, 4.0f},
        };
        c.raised = {{"06_persononroof01", 300},
                    {"06_persononroof02", 300},
                    {"09_hangingperson01", 450},
                    {"09_hangingperson02", 450}};
        c.waiting = {"supply_stw", "supply_nef", "supply_rtw", "supply_rw",
                     "supply_dlk", "supply_asf", "supply_phc", "supply_bh"};
        // Each evacuated house's people leave by its door towards the nearest street; the
        // convoy comes up the middle street from the south.
        c.spawners = {
            {"evak01_spawn", true, -2550, -1330, "evak01_escape", {man, woman}, 2.0f},
            {"evak02_spawn", true, -1350, -1330, "evak02_escape", {woman2, man2}, 2.0f},
            {"evak03_spawn", true, -2550, 3230, "evak03_escape", {man2, woman}, 2.0f},
            {"evak05_spawn", true, 2550, -1330, "evak05_escape", {man, woman2}, 2.0f},
            {"convoy01",
             false,
             -100,
             -4400,
             "convoypath01",
             {"Prototypes/Vehicles/Civil - Trucks/ventilationtruck_fp.q4p"},
             3.0f},
        };
        m.paths = {
            {"evak01_escape", {{-2550, -1330}, {-2250, -1330}, {-2150, -1800}}, 4.0f},
            {"evak02_escape", {{-1350, -1330}, {-1750, -1330}, {-1850, -1800}}, 4.0f},
            {"evak03_escape", {{-2550, 3230}, {-2250, 3230}, {-2150, 2500}}, 4.0f},
            {"evak05_escape", {{2550, -1330}, {2250, -1330}, {2150, -1800}}, 4.0f},
            {"convoypath01", {{-100, -4400}, {-100, -2200}, {-100, 1800}}, 8.0f},
            {"02_escapeway", {{900, -2700}, {600, -2400}, {350, -2100}}, 6.0f},
        };
        m.areas = {{"s2_08_tobarricade", 2450, 2900, 250}};
        m.cameras = {
            {"cutscene0", 0, -5000, 3000, 90, 40},      {"cutscene1", 0, -3800, 2200, 90, 45},
            {"cutscene2", 0, -2000, 1600, 90, 50},      {"09_cutscene01", -1000, 1400, 900, 90, 25},
            {"09_cutscene02", 1000, 1400, 900, 90, 25}, {"08_cutscene01", 2900, 1600, 1000, 90, 30},
            {"outro01", -600, -3400, 1200, 70, 30},
        };
        return c;
    }();
    return content;
}

} // namespace mediagen
