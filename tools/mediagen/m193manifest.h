#pragma once
// The third campaign mission's map content: a river town after a gas explosion. West of
// the river a gas pipe burns beside its switch, persons lie trapped under rubble, and a
// street is closed behind a burning car; a cable-car cabin hangs over the street with a
// man inside. East of the river ("rechts_...", reached by helicopter until a bridge is
// laid) a power line throws sparks beside its switch and a hotel burns. The squad stands
// ready on the west bank: a fire engine, a rescue truck, two ambulances, a bridge layer
// and a crane, a dog handler with his rescue dog for the two persons buried under the
// rubble, and the place across the river where the bridge layer lays its bridge. The
// replacements wait hidden beyond the western edge until the mission calls them in; each
// drives to its place behind the squad.

#include "tools/mediagen/missionmanifest.h"

namespace mediagen {

// Where the bridge layer lays its bridge across the river: the middle of the crossing,
// half its length (the bridge runs west to east) and half its width.
inline constexpr float kM03BridgeX = 2000.0f, kM03BridgeY = -1400.0f;
inline constexpr float kM03BridgeHalfLength = 250.0f, kM03BridgeHalfWidth = 150.0f;

// The burning car that closes the street (written with the mission's squad, relative to
// "Prototypes/"), and the hotel that burns down: an open house with fires at its windows
// and its burnt looks, the second mission's.
inline constexpr const char* kM03BurningCarFile = "Objects/Mission03/m03_burningcar";
inline constexpr const char* kM03BurningHotel = "Prototypes/OpenHouses/Mission02/m02house_floor.q4p";

inline const MissionManifest& Mission03Manifest() {
    static const MissionManifest manifest = [] {
        MissionManifest m;
        m.mapName = "2012_m03";
        m.floor = "mod:Maps/2012_fp1.eft";
        const char* car = "Prototypes/Vehicles/Civil/civilcar01.q4p";
        const char* otherCar = "Prototypes/Vehicles/Civil/civilcar02.q4p";
        const char* man = "Prototypes/Persons/Civil/civilman01_white.q4p";
        const char* woman = "Prototypes/Persons/Civil/civilwoman03_blue.q4p";
        const char* box = "Prototypes/Objects/Misc/controlbox01.q4p";
        const char* pipe = "Prototypes/Objects/Industry/tank01.q4p";
        const char* rubble = "Prototypes/Objects/Misc/bin01.q4p";
        const char* smoke = "Prototypes/Objects/Particles/bubbles01.q4p";
        const char* house = "Prototypes/Houses/Residential/house01.q4p";
        const char* hotel = "Prototypes/OpenHouses/Shopping/bank01_floor.q4p";
        const char* cabin = "Prototypes/OpenHouses/Shopping/shop01_floor.q4p";
        const char* ekw = "Prototypes/Vehicles/TEC/ekw.q4p";
        const char* rhf = "Prototypes/Vehicles/Police/rhf.q4p";
        const char* nef = "Prototypes/Vehicles/Ambulance/nef.q4p";
        using A = ManifestActor;
        // A replacement of the type code, called in from the western edge to (x, y).
        auto reserve = [](const char* name, const char* prototype, int type, float x) {
            return A{A::kVehicle, name, prototype, type,  x,       -1800, 0.0f,
                     false,       true, -4700,     -1800, nullptr, true};
        };
        m.actors = {
            // The squad on the west bank.
            {A::kVehicle, "m03_tlf", "Prototypes/Vehicles/Fire Department/tlf.q4p", 8, -600, -1400, 1.5708f},
            {A::kVehicle, "m03_rw", "Prototypes/Vehicles/Fire Department/rw.q4p", 7, -300, -1400, 1.5708f},
            {A::kVehicle, "m03_rtw1", "Prototypes/Vehicles/Ambulance/rtw.q4p", 24, 0, -1400, 1.5708f},
            // The doctor's car brings the paramedic who heals.
            {A::kVehicle, "m03_nef", nef, 21, 300, -1400, 1.5708f},
            {A::kVehicle, "m03_blf", "Prototypes/Vehicles/TEC/blf.q4p", 2, 600, -1400, 1.5708f},
            {A::kVehicle, "m03_bkf", "Prototypes/Vehicles/TEC/bkf.q4p", 1, 900, -1400, 1.5708f},
            // The two squad members the first units do not bring.
            {A::kPerson, "m03_engineer01", "Prototypes/Persons/TEC/engineer_m03.q4p", 0, 1200, -1200,
             1.5708f},
            {A::kPerson, "m03_bearer01", "Prototypes/Persons/Ambulance/stretcherbearer_m03.q4p", 0, 1300,
             -1200, 1.5708f},
            // The dog handler and his dog, and the two the rubble buried out of sight.
            {A::kPerson, "m03_dogleader01", "Prototypes/Persons/Police/dogleader_m04.q4p", 0, 1400, -1200,
             1.5708f},
            {A::kPerson, "m03_rescuedog01", "Prototypes/Persons/Animals/rescuedog_m04.q4p", 0, 1450, -1250,
             1.5708f},
            {A::kPerson, "m03_buried01", man, 0, -600, 1200, 0.0f, false, false, 0, 0, nullptr, false, true},
            {A::kPerson, "m03_buried02", woman, 0, -450, 1350, 1.2f, false, false, 0, 0, nullptr, false,
             true},
            // The replacements, one of each type code the supply calls in.
            reserve("reserve3", ekw, 3, -600),
            reserve("reserve23", rhf, 23, -300),
            reserve("reserve7", "Prototypes/Vehicles/Fire Department/rw.q4p", 7, 0),
            reserve("reserve21", nef, 21, 300),
            reserve("reserve24", "Prototypes/Vehicles/Ambulance/rtw.q4p", 24, 600),
            reserve("reserve8", "Prototypes/Vehicles/Fire Department/tlf.q4p", 8, 900),
            reserve("reserve2", "Prototypes/Vehicles/TEC/blf.q4p", 2, 1200),
            reserve("reserve1", "Prototypes/Vehicles/TEC/bkf.q4p", 1, 1500),
            // The closed street behind the burning car, with a parked car in it.
            {A::kObject, "blockingcar01", "Prototypes/Objects/Mission03/m03_burningcar.q4p", 0, -1300, 500,
             0.0f},
            {A::kVehicle, "m03_parked01", car, 0, -1500, 600, 1.5708f},
            {A::kPerson, "m03_resident01", woman, 0, -1400, 800, 0.0f, true},
            // The gas.
            {A::kObject, "gaspipe", pipe, 0, 400, 400, 0.0f},
            // The switch stands well clear of the gas: an engineer in the gas is sent back to it.
            {A::kObject, "gas_elektroswitch", box, 0, 950, 150, 0.0f},
            // The trapped under the rubble.
            {A::kPerson, "m03_trapped01", man, 0, -200, 900, 0.0f, true},
            {A::kPerson, "m03_trapped02", woman, 0, 100, 1000, 0.0f, true},
            {A::kObject, "m03_rubble01", rubble, 0, -200, 900, 0.0f, false, false, 0, 0, "m03_trapped01"},
            {A::kObject, "m03_rubble02", rubble, 0, 100, 1000, 0.0f, false, false, 0, 0, "m03_trapped02"},
            // The cable car over the street.
            {A::kOpenHouse, "gondelhouse", cabin, 0, 1200, 600, 0.0f},
            {A::kPerson, "g1", man, 0, 1200, 600, 0.0f},
            // The dust of the first explosion.
            {A::kObject, "cs1_dust", smoke, 0, 300, 600, 0.0f},
            {A::kObject, "cs1_dust", smoke, 0, 500, 700, 0.0f},
            // The far side.
            {A::kObject, "rechts_elektroswitch", box, 0, 2800, 150, 0.0f},
            {A::kObject, "rechts_electrosparks", smoke, 0, 3200, 500, 0.0f},
            {A::kVehicle, "rechts_car01", otherCar, 0, 3000, -300, 0.0f},
            {A::kPerson, "rechts_person01", woman, 0, 2900, -100, 0.0f, true},
            {A::kHouse, "rechts_house01", house, 0, 3600, -600, 0.0f},
            {A::kOpenHouse, "rechts_hotel_burning", kM03BurningHotel, 0, 3600, 1400, 0.0f},
            {A::kOpenHouse, "rechts_hotel", hotel, 0, 3600, 1400, 0.0f},
            {A::kHouse, "crash_ruin", house, 0, 3600, 1400, 0.0f},
            {A::kObject, "dust", smoke, 0, 3400, 1200, 0.0f},
            {A::kObject, "dust", smoke, 0, 3800, 1600, 0.0f},
            {A::kObject, "debris", rubble, 0, 3300, 1300, 0.0f},
            {A::kObject, "debris", rubble, 0, 3900, 1500, 0.0f},
            {A::kObject, "piece1", rubble, 0, 3500, 1300, 0.0f},
            {A::kObject, "piece1", rubble, 0, 3700, 1500, 0.0f},
            {A::kObject, "piece2", rubble, 0, 3600, 1300, 0.0f},
            {A::kObject, "piece3", rubble, 0, 3600, 1500, 0.0f},
            {A::kObject, "particle_wave1", smoke, 0, 3600, 1100, 0.0f},
            {A::kObject, "particle_wave2", smoke, 0, 3300, 1400, 0.0f},
            {A::kObject, "particle_wave3", smoke, 0, 3900, 1400, 0.0f},
            {A::kObject, "particle_wave4", smoke, 0, 3600, 1700, 0.0f},
            {A::kObject, "particle_wave5", smoke, 0, 3600, 1400, 0.0f},
        };
        m.areas = {{"ign_area_block", -1500, 700, 250}, {"hotelarea1", 3600, 1400, 500}};
        m.triggers = {{"gasdamagearea", 400, 400, 250}, {"electrodamagearea", 3200, 500, 250}};
        m.cameras = {
            {"cutscene0", 3600, -1800, 2400, 100, 40}, {"cutscene1", 2000, -800, 1600, 110, 40},
            {"cutscene2", 400, -600, 1200, 90, 45},    {"gondelcamera", 1000, 100, 900, 70, 25},
            {"hotelcamera", 2600, 400, 1400, 45, 30},
        };
        return m;
    }();
    return manifest;
}

} // namespace mediagen
