#pragma once
// The third extra mission's map content, on the harbour town's floor (its water runs east
// to west between y 2750 and 3450): the cable car "tram" hanging over the water with a
// passenger inside ("tram_person") and the area where it splashes down; "W01" drowning in
// the water, persons of the water ("HE…") inside the water's areas; on the north quay the
// open house "W02_Openhouse" with "W02" at its window, the two scientist houses (the
// first burning) and "W03" between them in his area; on the south quay the squad, the object "S01_DUMMY"
// the bulldozer flattens, the three locked sites with what stands in them, a pile of
// rubble over a hidden person ("T01"), and the camera locations of the opening flight
// ("cutscene0" …) and of the four shots.

#include "tools/mediagen/missionmanifest.h"

namespace mediagen {

// The cable car's two forms (the map starts with the intact one).
inline constexpr const char* kD03TramIntact = "Prototypes/Vehicles/Wrecks_sliceable/m03d_tram01b.q4p";
inline constexpr const char* kD03TramWreck = "Prototypes/Vehicles/Wrecks_sliceable/m03d_tram_01d.q4p";
inline constexpr const char* kD03ScientistHouse = "Prototypes/Houses/MissionD03/scientist_d03.q4p";
inline constexpr const char* kD03Dummy = "Prototypes/Objects/MissionD03/dummy_d03.q4p";
// The vehicles whose names begin so wait hidden until the mission brings them in.
inline constexpr const char* kD03ReservePrefix = "reserve_";
// The houses of which the first burns when the map starts.
inline constexpr const char* kD03BurningAtStart[] = {"scientist_burn"};

inline const MissionManifest& MissionD03Manifest() {
    static const MissionManifest manifest = [] {
        MissionManifest m;
        m.mapName = "2012_d03";
        m.floor = "mod:Maps/2012_fp3.eft";
        const char* man = "Prototypes/Persons/Civil/civilman01_white.q4p";
        const char* woman = "Prototypes/Persons/Civil/civilwoman03_blue.q4p";
        const char* firefighter = "Prototypes/Persons/Fire Department/firefighter.q4p";
        const char* diver = "Prototypes/Persons/Fire Department/diver.q4p";
        const char* paramedic = "Prototypes/Persons/Ambulance/paramedic.q4p";
        const char* engineer = "Prototypes/Persons/TEC/engineer_m03.q4p";
        const char* car = "Prototypes/Vehicles/Civil/civilcar01.q4p";
        using A = ManifestActor;
        m.actors = {
            // The cable car over the water, and its passenger.
            {A::kVehicle, "tram", kD03TramIntact, 0, 0, 3100, 0.0f, false, false, 0, 0, "tram_person"},
            {A::kPerson, "tram_person", woman, 0, 0, 3100, 0.0f, true},
            // The water: the drowning person the boats or divers pick up, and the persons of
            // the water, who cannot be ordered until they are out of it.
            {A::kPerson, "W01", man, 0, -1200, 3050, 0.0f, true},
            {A::kPerson, "HE01", woman, 0, -600, 3200, 0.0f, true},
            {A::kPerson, "HE02", man, 0, 700, 3000, 0.0f, true},
            // The north quay: the open house with the person at its window, the scientist
            // houses and the person who dies when they all burn.
            {A::kOpenHouse, "W02_Openhouse", "Prototypes/OpenHouses/Mission02/m02house_floor.q4p", 0, 800,
             3950, 0.0f},
            {A::kPerson, "W02", woman, 0, 800, 3850, 0.0f},
            {A::kHouse, "scientist_burn", kD03ScientistHouse, 0, -1000, 4150, 0.0f},
            {A::kHouse, "scientist_burn", kD03ScientistHouse, 0, 3000, 4150, 0.0f},
            {A::kPerson, "W03", man, 0, 2450, 3850, 0.0f},
            // The south quay: the object to flatten, what stands on the sites, the rubble.
            {A::kObject, "S01_DUMMY", kD03Dummy, 0, -2000, 2300, 0.0f},
            {A::kVehicle, "site1_car", car, 0, -2600, 1900, 0.0f},
            {A::kVehicle, "site2_car", car, 0, 1600, 1900, 0.0f},
            {A::kObject, "site3_crate", kD03Dummy, 0, -1300, 1800, 0.0f},
            {A::kObject, "rubble01", kD03Dummy, 0, 400, 2000, 0.0f, false, false, 0, 0, "T01"},
            {A::kPerson, "T01", man, 0, 400, 2000, 0.0f, true},
            // The squad: fire engine and its crew, the motor boat in the water before the
            // quay, the ambulance, the bridge layer of the engineers and the bulldozer.
            {A::kVehicle, "squad_rw", "Prototypes/Vehicles/Fire Department/rw.q4p", 7, -400, 2450, 0.0f},
            {A::kPerson, "squad_firefighter", firefighter, 0, -300, 2550, 0.0f},
            {A::kPerson, "squad_firefighter", firefighter, 0, -200, 2550, 0.0f},
            {A::kPerson, "squad_diver", diver, 0, -500, 2600, 0.0f},
            {A::kVehicle, "squad_fmb", "Prototypes/Vehicles/Fire Department/fmb.q4p", 12, -1600, 2900, 0.0f},
            {A::kVehicle, "squad_rtw", "Prototypes/Vehicles/Ambulance/rtw.q4p", 24, 300, 2450, 0.0f},
            {A::kPerson, "squad_paramedic", paramedic, 0, 300, 2550, 0.0f},
            {A::kVehicle, "squad_blf", "Prototypes/Vehicles/TEC/blf.q4p", 2, 1100, 2450, 0.0f},
            {A::kPerson, "squad_engineer", engineer, 0, 1100, 2550, 0.0f},
            {A::kVehicle, "squad_rl", "Prototypes/Vehicles/TEC/rl.q4p", 100, -1500, 2450, 0.0f},
            // A reserve waiting beyond the western edge for its call.
            {A::kVehicle, "reserve_itw", "Prototypes/Vehicles/Ambulance/itw.q4p", 20, -2800, 2400, 0.0f,
             false, true, -4700, 2400},
        };
        m.areas = {
            {"tram_splash", 0, 3100, 200},      {"HE_water_west", -1000, 3100, 700},
            {"HE_water_east", 1000, 3100, 700}, {"W03", 2450, 3850, 150},
            {"site1", -2600, 1900, 250},        {"site2", 1600, 1900, 250},
            {"site3", -1300, 1800, 250},
        };
        m.cameras = {
            {"cutscene0", -3500, 1800, 2200, 60, 40},   {"cutscene1", -500, 2000, 1600, 85, 40},
            {"cutscene2", 1800, 2200, 1500, 110, 40},   {"cutscene_W02", 800, 3000, 900, 90, 30},
            {"cutscene_W03", 2450, 3000, 1000, 90, 35}, {"cutscene_tram", -800, 2400, 900, 60, 20},
        };
        return m;
    }();
    return manifest;
}

} // namespace mediagen
