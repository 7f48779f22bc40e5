#pragma once
// The first extra mission's map content, on the first town's floor: the research park with
// its three laboratories ("labor1" to "labor3") in a row, one to a block north of the main
// street, each with its control terminal before the door ("terminal1" to "terminal3"); the chemical area
// "chemicalArea" by the second laboratory, with the workers who breathed the fumes; houses on fire beyond the
// laboratories, a block further north, and injured persons in the street between; the squad at the park's
// gate (standard firefighters, firefighters in protective suits, doctors, stretcher bearers, engineers, their
// vehicles, the fire-plane command car and the rope helicopter); the reserves waiting beyond the southern
// edge for their call; and the camera locations of the opening flight
// ("cutscene0" …).

#include "tools/mediagen/missionmanifest.h"

namespace mediagen {

// The prototypes the mission's map has of its own.
inline constexpr const char* kD01Lab = "Prototypes/OpenHouses/MissionD01/lab_d01_floor.q4p";
inline constexpr const char* kD01Terminal = "Prototypes/Objects/MissionD01/terminal_d01.q4p";
inline constexpr const char* kD01House = "Prototypes/Houses/MissionD01/house_d01.q4p";
// The standard firefighter, who carries the rescue shears.
inline constexpr const char* kD01Firefighter = "Prototypes/Persons/Fire Department/firefighter_d01.q4p";
// The vehicles whose names begin so wait hidden until the mission brings them in.
inline constexpr const char* kD01ReservePrefix = "reserve_";
// The houses that burn when the map starts.
inline constexpr const char* kD01BurningAtStart[] = {"house_fire1", "house_fire2", "house_fire3"};
// A terminal whose laboratory runs carries this object flag (the mission clears it when the
// terminal has been used).
inline constexpr unsigned kD01LabRunningFlag = 4;

inline const MissionManifest& MissionD01Manifest() {
    static const MissionManifest manifest = [] {
        MissionManifest m;
        m.mapName = "2012_d01";
        m.floor = "mod:Maps/2012_fp1.eft";
        const char* man = "Prototypes/Persons/Civil/civilman01_white.q4p";
        const char* man2 = "Prototypes/Persons/Civil/civilman01_red.q4p";
        const char* woman = "Prototypes/Persons/Civil/civilwoman03_blue.q4p";
        const char* suited = "Prototypes/Persons/Fire Department/firefighterabc.q4p";
        const char* doctor = "Prototypes/Persons/Ambulance/paramedic.q4p";
        const char* bearer = "Prototypes/Persons/Ambulance/stretcherbearer_m03.q4p";
        const char* engineer = "Prototypes/Persons/TEC/engineer_m03.q4p";
        const char* tlf = "Prototypes/Vehicles/Fire Department/tlf.q4p";
        const char* truck = "Prototypes/Vehicles/Fire Department/firetruck.q4p";
        const char* dekon = "Prototypes/Vehicles/Fire Department/dekon.q4p";
        const char* lfkf = "Prototypes/Vehicles/Fire Department/lfkf.q4p";
        const char* bh = "Prototypes/Vehicles/Fire Department/bh.q4p";
        const char* rtw = "Prototypes/Vehicles/Ambulance/rtw.q4p";
        const char* nef = "Prototypes/Vehicles/Ambulance/nef.q4p";
        const char* crane = "Prototypes/Vehicles/TEC/bkf.q4p";
        using A = ManifestActor;
        m.actors = {
            // The laboratories and their terminals.
            {A::kOpenHouse, "labor1", kD01Lab, 0, -1000, 1100, 0.0f},
            {A::kOpenHouse, "labor2", kD01Lab, 0, 1000, 1100, 0.0f},
            {A::kOpenHouse, "labor3", kD01Lab, 0, 3000, 1100, 0.0f},
            {A::kObject, "terminal1", kD01Terminal, 0, -1000, 650, 0.0f},
            {A::kObject, "terminal2", kD01Terminal, 0, 1000, 650, 0.0f},
            {A::kObject, "terminal3", kD01Terminal, 0, 3000, 650, 0.0f},
            // The houses beyond the laboratories, three of them burning.
            {A::kHouse, "house_fire1", kD01House, 0, -1000, 3000, 0.0f},
            {A::kHouse, "house_fire2", kD01House, 0, 1000, 3100, 0.0f},
            {A::kHouse, "house_fire3", kD01House, 0, 3000, 3000, 0.0f},
            {A::kHouse, "house", kD01House, 0, -3000, 3000, 0.0f},
            // The workers in the fumes by the second laboratory, and the injured in the street.
            {A::kPerson, "lab_worker", man, 0, 1300, 550, 0.0f},
            {A::kPerson, "lab_worker", woman, 0, 1450, 450, 0.0f},
            {A::kPerson, "injured", man2, 0, -900, 2050, 0.0f, true},
            {A::kPerson, "injured", woman, 0, 900, 1950, 0.0f, true},
            // The squad at the gate.
            {A::kPerson, "squad_ff", kD01Firefighter, 0, -1200, 300, 0.0f},
            {A::kPerson, "squad_ff", kD01Firefighter, 0, -1100, 300, 0.0f},
            {A::kPerson, "squad_ff", kD01Firefighter, 0, -1000, 300, 0.0f},
            {A::kPerson, "squad_abc", suited, 0, -800, 300, 0.0f},
            {A::kPerson, "squad_abc", suited, 0, -700, 300, 0.0f},
            {A::kPerson, "squad_doctor", doctor, 0, -300, 300, 0.0f},
            {A::kPerson, "squad_doctor", doctor, 0, -200, 300, 0.0f},
            {A::kPerson, "squad_bearer", bearer, 0, 0, 300, 0.0f},
            {A::kPerson, "squad_bearer", bearer, 0, 100, 300, 0.0f},
            {A::kPerson, "squad_engineer", engineer, 0, 400, 300, 0.0f},
            {A::kPerson, "squad_engineer", engineer, 0, 500, 300, 0.0f},
            {A::kVehicle, "squad_tlf", tlf, 8, -1200, -100, 1.5708f},
            {A::kVehicle, "squad_lf", truck, 7, -800, -100, 1.5708f},
            {A::kVehicle, "squad_dekon", dekon, 5, -400, -100, 1.5708f},
            {A::kVehicle, "squad_rtw", rtw, 24, 0, -100, 1.5708f},
            {A::kVehicle, "squad_lfkf", lfkf, 201, 400, -100, 1.5708f},
            {A::kVehicle, "squad_bh", bh, 102, 1000, 0, 1.5708f},
            // The reserves beyond the southern edge: each comes in to where it stands here.
            {A::kVehicle, "reserve_rtw", rtw, 24, 1400, -200, 1.5708f, false, true, 1400, -4500},
            {A::kVehicle, "reserve_nef", nef, 21, 1600, -200, 1.5708f, false, true, 1600, -4500},
            {A::kVehicle, "reserve_lfkf", lfkf, 201, 1800, -200, 1.5708f, false, true, 1800, -4500},
            {A::kVehicle, "reserve_tlf", tlf, 8, 2000, -200, 1.5708f, false, true, 2000, -4500},
            {A::kVehicle, "reserve_lpf", truck, 11, 2200, -200, 1.5708f, false, true, 2200, -4500},
            {A::kVehicle, "reserve_lf", truck, 7, 2400, -200, 1.5708f, false, true, 2400, -4500},
            {A::kVehicle, "reserve_dekon", dekon, 5, 2600, -200, 1.5708f, false, true, 2600, -4500},
            {A::kVehicle, "reserve_tec", crane, 3, 2800, -200, 1.5708f, false, true, 2800, -4500},
        };
        m.areas = {
            {"chemicalArea", 1350, 500, 250},
        };
        m.cameras = {
            {"cutscene0", -3000, -600, 2200, 60, 40},
            {"cutscene1", 1000, 0, 1600, 90, 45},
            {"cutscene2", 2400, 1500, 1500, 120, 40},
        };
        return m;
    }();
    return manifest;
}

} // namespace mediagen
