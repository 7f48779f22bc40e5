#pragma once
// The riot's map content: two ringleaders in front of the town hall square with the
// marchers around them (four plain demonstrators and two with signs), the plunderers
// waiting by their van at the west street, the parked cars the fire raisers go for, the
// shop's entrance and the burning bin beside it, the squad at the south end with its
// vehicles driving in from the map's edge, and one replacement of each type the supply
// may send waiting beyond it; the ringleaders' two escape paths, the van's way out and
// the plunderers' one, the three ways out of the square, the van's stop before the shop,
// the two triggers, and the camera locations of the opening flight and of both cutscenes.

#include "tools/mediagen/missionmanifest.h"

namespace mediagen {

inline const MissionManifest& Mission06Manifest() {
    static const MissionManifest manifest = [] {
        MissionManifest m;
        m.mapName = "2012_m06";
        m.floor = "mod:Maps/2012_fp1.eft";
        const char* man = "Prototypes/Persons/Civil/civilman01_white.q4p";
        const char* man2 = "Prototypes/Persons/Civil/civilman01_red.q4p";
        const char* woman = "Prototypes/Persons/Civil/civilwoman03_blue.q4p";
        const char* woman2 = "Prototypes/Persons/Civil/civilwoman06_red.q4p";
        const char* car = "Prototypes/Vehicles/Civil/civilcar01.q4p";
        const char* car2 = "Prototypes/Vehicles/Civil/civilcar02.q4p";
        const char* car3 = "Prototypes/Vehicles/Civil/civilcar03.q4p";
        const char* officer = "Prototypes/Persons/Police/officer.q4p";
        const char* patrol = "Prototypes/Vehicles/Police/patrolcar.q4p";
        const char* rtw = "Prototypes/Vehicles/Ambulance/rtw.q4p";
        const char* rw = "Prototypes/Vehicles/Fire Department/rw.q4p";
        const char* nef = "Prototypes/Vehicles/Ambulance/nef.q4p";
        using A = ManifestActor;
        m.actors = {
            // The riot on the square.
            {A::kPerson, "rf", man2, 0, 0, 400, 4.7f},
            {A::kPerson, "rf", man, 0, 120, 420, 4.7f},
            {A::kPerson, "demo", man, 0, -150, 250, 1.5708f},
            {A::kPerson, "demo", woman, 0, -50, 220, 1.5708f},
            {A::kPerson, "demo", woman2, 0, 60, 230, 1.5708f},
            {A::kPerson, "demo", man2, 0, 170, 260, 1.5708f},
            {A::kPerson, "demosign", woman, 0, -100, 120, 1.5708f},
            {A::kPerson, "demosign", man, 0, 100, 120, 1.5708f},
            // The plunderers by their van on the west street.
            {A::kPerson, "plunderer", man, 0, -2300, 300, 0},
            {A::kPerson, "plunderer", man2, 0, -2300, 420, 0},
            {A::kPerson, "plunderer", woman2, 0, -2300, 540, 0},
            {A::kVehicle, "pluenderwagen", "Prototypes/Vehicles/Civil/civildeliveryvan.q4p", 0, -2550, 400,
             1.5708f},
            // The parked cars around the square.
            {A::kVehicle, "molotovcar01", car, 0, 700, 900, 0},
            {A::kVehicle, "molotovcar", car2, 0, 700, 500, 0},
            {A::kVehicle, "molotovcar", car3, 0, 700, 100, 0},
            {A::kVehicle, "molotovcar", car, 0, -700, 900, 3.1416f},
            {A::kVehicle, "molotovcar", car2, 0, -700, -100, 3.1416f},
            // The shop at the north-west corner and the bin burning beside its door.
            {A::kObject, "shop eingang", "Prototypes/Objects/Misc/empty.q4p", 0, -1300, 1400, 0},
            {A::kObject, "ff", "Prototypes/Objects/Misc/bin01.q4p", 0, -1150, 1400, 0},
            // The squad drives in from the south edge.
            {A::kVehicle, "squad_stw1", patrol, 17, -120, -1800, 1.5708f, false, true, -120, -4200},
            {A::kVehicle, "squad_stw2", patrol, 17, 120, -1800, 1.5708f, false, true, 120, -4400},
            {A::kVehicle, "squad_rtw", rtw, 24, -120, -2300, 1.5708f, false, true, -120, -4600},
            {A::kVehicle, "squad_rw", rw, 7, 120, -2300, 1.5708f, false, true, 120, -4800},
            {A::kPerson, "squad_police1", officer, 0, -300, -1700, 1.5708f},
            {A::kPerson, "squad_police2", officer, 0, -300, -1600, 1.5708f},
            {A::kPerson, "squad_police3", officer, 0, 300, -1700, 1.5708f},
            {A::kPerson, "squad_flash", "Prototypes/Persons/Police/flashgrenadeshooter_m04.q4p", 0, 300,
             -1600, 1.5708f},
            {A::kPerson, "squad_doctor", "Prototypes/Persons/Ambulance/paramedic.q4p", 0, -300, -2200,
             1.5708f},
            {A::kPerson, "squad_ff", "Prototypes/Persons/Fire Department/firefighter.q4p", 0, 300, -2200,
             1.5708f},
            // Replacements the supply may bring in wait beyond the edge.
            {A::kVehicle, "supply_stw", patrol, 17, 2120, -3600, 1.5708f, false, true, 2120, -4800},
            {A::kVehicle, "supply_rtw", rtw, 24, 2120, -3200, 1.5708f, false, true, 2120, -4800},
            {A::kVehicle, "supply_rw", rw, 7, 1880, -3600, 1.5708f, false, true, 1880, -4800},
            {A::kVehicle, "supply_nef", nef, 21, 1880, -3200, 1.5708f, false, true, 1880, -4800},
        };
        m.paths = {
            {"rf_fluchtweg01", {{0, 400}, {0, 1500}, {0, 2600}, {0, 3800}}, 300.0f},
            {"rf_fluchtweg02", {{120, 420}, {1300, 420}, {2600, 420}, {3800, 420}}, 300.0f},
            {"OutPlundercar", {{-1300, 1000}, {-2600, 1000}, {-3800, 1000}}, 600.0f},
            {"escapep", {{-1300, 1300}, {-1300, 2600}, {-1300, 3800}}, 300.0f},
            {"levelout1", {{0, 200}, {-1500, 200}, {-3600, 200}}, 150.0f},
            {"levelout2", {{0, 200}, {1500, 200}, {3600, 200}}, 150.0f},
            {"levelout3", {{0, 200}, {0, -1000}, {-1000, -3000}}, 150.0f},
        };
        // The van's stop in front of the shop.
        m.areas = {{"zielpunkt_pluenderer", -1300, 1100, 100}};
        m.triggers = {{"playHint11", 0, 1200, 300}, {"plunderer_waitforcutscene", -1800, 1000, 250}};
        m.cameras = {
            {"cutscene0", 0, -3000, 2600, 90, 40}, {"cutscene1", 1500, -1200, 1800, 120, 45},
            {"cutscene2", 0, -800, 1400, 90, 40},  {"gangster", -1600, 500, 1200, 60, 35},
            {"molotov1", 400, 500, 900, 0, 35},
        };
        return m;
    }();
    return manifest;
}

} // namespace mediagen
