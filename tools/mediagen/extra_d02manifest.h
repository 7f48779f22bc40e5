#pragma once
// The second extra mission's map content, on the harbour town's floor (its water runs east
// to west between y 2750 and 3450) in a downpour: the hub of the harbour on the north quay
// with the moorings beside it, two of them burning ("B", "BB") and two that catch fire
// later ("BM1", "BM2"); five persons drowning in the water ("S", one written "s"); the
// squad on the south quay and in the water before it (two fire motor boats, two
// fire-fighting boats, a rescue helicopter on the first landing zone, an ambulance with
// its crew; the motor boats come in from the western edge as the mission starts); the two landing zones
// "heli1" and "heli2"; the landing stage where the reserve motor boat sets its crew down; the reserves
// waiting beyond the western edge; and the camera locations of the opening flight ("cutscene0" …).

#include "tools/mediagen/missionmanifest.h"

namespace mediagen {

// The prototypes the mission's map has of its own.
inline constexpr const char* kD02Hub = "Prototypes/Houses/MissionD02/hub_d02.q4p";
inline constexpr const char* kD02Mooring = "Prototypes/Objects/MissionD02/mooring_d02.q4p";
// The hub's fire points (the mission fails when enough of them burn) and the moorings'.
inline constexpr int kD02HubFires = 3;
// The vehicles whose names begin so wait hidden until the mission brings them in.
inline constexpr const char* kD02ReservePrefix = "reserve_";
// The moorings that burn when the map starts.
inline constexpr const char* kD02BurningAtStart[] = {"B", "BB"};

inline const MissionManifest& MissionD02Manifest() {
    static const MissionManifest manifest = [] {
        MissionManifest m;
        m.mapName = "2012_d02";
        m.floor = "mod:Maps/2012_fp3.eft";
        const char* man = "Prototypes/Persons/Civil/civilman01_white.q4p";
        const char* woman = "Prototypes/Persons/Civil/civilwoman03_blue.q4p";
        const char* fmb = "Prototypes/Vehicles/Fire Department/fmb.q4p";
        const char* flb = "Prototypes/Vehicles/Fire Department/flb.q4p";
        const char* rhc = "Prototypes/Vehicles/Ambulance/rhc.q4p";
        const char* rtw = "Prototypes/Vehicles/Ambulance/rtw.q4p";
        const char* paramedic = "Prototypes/Persons/Ambulance/paramedic.q4p";
        const char* bearer = "Prototypes/Persons/Ambulance/paramedicteam.q4p";
        using A = ManifestActor;
        m.actors = {
            // The hub (in the block east of the middle street) and its moorings on the north
            // quay.
            {A::kHouse, "hub", kD02Hub, 0, 1000, 3900, 0.0f},
            {A::kObject, "B", kD02Mooring, 0, -1200, 3650, 0.0f},
            {A::kObject, "BM1", kD02Mooring, 0, -600, 3650, 0.0f},
            {A::kObject, "BM2", kD02Mooring, 0, 600, 3650, 0.0f},
            {A::kObject, "BB", kD02Mooring, 0, 1200, 3650, 0.0f},
            // The drowning, in the water between the quays.
            {A::kPerson, "S", man, 0, -1500, 3050, 0.0f},
            {A::kPerson, "S", woman, 0, -700, 3250, 0.0f},
            {A::kPerson, "S", man, 0, 100, 3000, 0.0f},
            {A::kPerson, "S", woman, 0, 900, 3200, 0.0f},
            {A::kPerson, "s", man, 0, 1600, 3050, 0.0f},
            // The squad: boats in the water before the south quay, the helicopter on the
            // first landing zone, the ambulance on the quay.
            {A::kVehicle, "squad_fmb1", fmb, 12, -2600, 2900, 0.0f, false, true, -4700, 2900},
            {A::kVehicle, "squad_fmb2", fmb, 12, -2200, 2950, 0.0f, false, true, -4700, 2950},
            {A::kVehicle, "squad_flb1", flb, 10, -1900, 3100, 0.0f},
            {A::kVehicle, "squad_flb2", flb, 10, 1900, 3100, 3.1416f},
            {A::kVehicle, "squad_rhc", rhc, 22, -1500, 2500, 0.0f},
            {A::kVehicle, "squad_rtw", rtw, 24, 300, 2450, 0.0f},
            {A::kPerson, "squad_paramedic", paramedic, 0, 200, 2550, 0.0f},
            {A::kPerson, "squad_paramedic", paramedic, 0, 300, 2600, 0.0f},
            {A::kPerson, "squad_bearer", bearer, 0, 450, 2550, 0.0f},
            // The reserves, waiting beyond the western edge for their call: each comes in to
            // where it stands here (the helicopter lands on the second zone).
            {A::kVehicle, "reserve_fmb", fmb, 12, -3000, 3100, 0.0f, false, true, -4700, 3100},
            {A::kVehicle, "reserve_flb", flb, 10, -3300, 3300, 0.0f, false, true, -4700, 3300},
            {A::kVehicle, "reserve_rhc", rhc, 22, 1500, 2500, 0.0f, false, true, -4700, 2500},
        };
        m.areas = {
            {"heli1", -1500, 2500, 160},
            {"heli2", 1500, 2500, 160},
        };
        m.waitingPoints = {
            {"landingstage", 0, 2700, 120, 0, 1},
        };
        m.cameras = {
            {"cutscene0", -3500, 1800, 2200, 60, 40},
            {"cutscene1", -500, 2000, 1600, 85, 40},
            {"cutscene2", 1800, 2200, 1500, 110, 40},
        };
        m.rain = 1.0f;
        return m;
    }();
    return manifest;
}

} // namespace mediagen
