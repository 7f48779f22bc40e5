#pragma once
// The first campaign mission's map content: a street of the first town where a car burns
// beside an injured woman, a parked car that a cameraman gets into below a church's
// cross, bystanders who flee along their own paths, the three squad vehicles that drive in
// from the south and the paramedic who waits for them. Rain, a dust storm and lightning are
// dying down.

#include "tools/mediagen/missionmanifest.h"

namespace mediagen {

inline const MissionManifest& Mission01Manifest() {
    static const MissionManifest manifest = [] {
        MissionManifest m;
        m.mapName = "2012_m01";
        m.floor = "mod:Maps/2012_fp1.eft";
        const char* civilCar = "Prototypes/Vehicles/Civil/civilcar01.q4p";
        const char* otherCar = "Prototypes/Vehicles/Civil/civilcar02.q4p";
        // The same car as the cross leaves it, with the cross's fall as its animation.
        const char* crushedCar = "Prototypes/Vehicles/Civil/civilcar02_crushed.q4p";
        const char* man = "Prototypes/Persons/Civil/civilman01_white.q4p";
        const char* woman = "Prototypes/Persons/Civil/civilwoman03_blue.q4p";
        using A = ManifestActor;
        m.actors = {
            {A::kVehicle, "c1_burning", civilCar, 0, -300, -250, 0.3f},
            {A::kVehicle, "tv_car_enter", otherCar, 0, 900, 300, 1.5708f},
            {A::kVehicle, "tv_car_smash", crushedCar, 0, 900, 300, 1.5708f},
            {A::kVehicle, "tv_car_slice", otherCar, 0, 900, 300, 1.5708f},
            {A::kVehicle, "RKLAmbulanceSmall", "Prototypes/Vehicles/Ambulance/rtw.q4p", 24, -100, -1400,
             1.5708f, false, true, -100, -4000},
            {A::kVehicle, "RKLAmbulance", "Prototypes/Vehicles/Ambulance/rtw.q4p", 24, -100, -1850, 1.5708f,
             false, true, -100, -4500},
            {A::kVehicle, "RKLFiredepartment", "Prototypes/Vehicles/Fire Department/firetruck.q4p", 7, -100,
             -900, 1.5708f, false, true, -100, -3500},
            // The paramedic who treats waits by the street for the squad: the ambulances bring
            // the stretcher bearers, who carry the treated aboard.
            {A::kPerson, "squad_doctor", "Prototypes/Persons/Ambulance/paramedic.q4p", 0, 150, -1400,
             1.5708f},
            {A::kPerson, "o1", woman, 0, -150, -200, 0.0f, true},
            {A::kPerson, "tv_guy", man, 0, 400, 500, 0.0f},
            {A::kPerson, "panic01", man, 0, 700, 600, 0.0f},
            {A::kPerson, "panic02", woman, 0, 1100, 550, 3.1f},
            {A::kPerson, "panic03", man, 0, 1000, 700, 1.5f},
        };
        m.paths = {
            {"tv_guy", {{400, 500}, {700, 400}, {880, 330}}, 4.0f},
            {"panic01", {{700, 600}, {200, 1200}, {-400, 1800}}, 8.0f},
            {"panic02", {{1100, 550}, {1700, 900}, {2300, 1400}}, 8.0f},
            {"panic03", {{1000, 700}, {1100, 1400}, {1200, 2200}}, 8.0f},
        };
        m.areas = {{"cutscene_cross_sound1", 900, 300, 60}, {"squadblocker", 900, 300, 400}};
        m.cameras = {
            {"cutscene0", -1200, -3200, 2600, 80, 40},     {"cutscene1", -400, -1800, 1800, 90, 45},
            {"cutscene2", -300, -1200, 1200, 90, 50},      {"cutscene_cross_1", 400, -600, 900, 70, 25},
            {"cutscene_cross_2", 600, -200, 700, 80, 20},  {"cutscene_cross_3", 500, 100, 500, 60, 15},
            {"cutscene_cross_4", 700, 0, 600, 85, 30},     {"cutscene_cross_5", 800, -100, 700, 90, 35},
            {"cutscene_cross_6", 600, -400, 1100, 80, 45}, {"cutscene_explosion", -500, -800, 800, 75, 35},
        };
        m.rain = 1.0f;
        m.dust = 0.28f;
        m.lightning = 0.5f;
        return m;
    }();
    return manifest;
}

} // namespace mediagen
