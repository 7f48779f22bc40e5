#pragma once
// The winter rescue's map content: two persons buried in the snow on the slope, a woman
// waiting on a house and a man beside it, two walkers out in the cold, two packs of
// wolves at their dens, the evacuation bus and the wheel loader at the village square,
// the replacement vehicles waiting to be brought in, the wolves' five paths, the areas
// that the snowbanks close off and the snowbanks' own areas, and the camera locations of
// the opening flight and of the five wolf cutscenes. Snow falls at the start.

#include "tools/mediagen/missionmanifest.h"
#include "tools/mediagen/missionmodels234.h"

namespace mediagen {

inline const MissionManifest& Mission04Manifest() {
    static const MissionManifest manifest = [] {
        MissionManifest m;
        m.mapName = "2012_m04";
        m.floor = "mod:Maps/2012_fp1.eft";
        const char* man = "Prototypes/Persons/Civil/civilman01_white.q4p";
        const char* woman = "Prototypes/Persons/Civil/civilwoman03_blue.q4p";
        const char* wolf = kWolfPrototype;
        using A = ManifestActor;
        m.actors = {
            {A::kPerson, "Verschuettet01", man, 0, 1800, 1400, 0.0f},
            {A::kPerson, "Verschuettet02", woman, 0, 2300, 1700, 1.2f},
            {A::kPerson, "pOnHouse", woman, 0, -600, 900, 0.0f},
            {A::kPerson, "T", man, 0, -450, 850, 3.1f},
            {A::kPerson, "Unnamed", man, 0, 600, -900, 1.0f},
            {A::kPerson, "Unnamed", woman, 0, 750, -1000, 2.0f},
            {A::kPerson, "WR1", wolf, 0, 3200, 2600, 0.5f},
            {A::kPerson, "WR1", wolf, 0, 3300, 2500, 0.8f},
            {A::kPerson, "WR2", wolf, 0, -2600, 2800, 2.4f},
            {A::kVehicle, "evakbus01", "Prototypes/Vehicles/Civil/bus01.q4p", 300, -200, -300, 1.5708f},
            {A::kVehicle, "radlader01", "Prototypes/Vehicles/TEC/rl.q4p", 100, 200, -300, 1.5708f},
            // The replacements, hidden beyond the southern edge until called in: the rescue
            // helicopter (22) lands on the square, the team van (14) and the dog handlers'
            // car (23) drive up beside it.
            {A::kVehicle, "reserve22", "Prototypes/Vehicles/Ambulance/rhc.q4p", 22, -600, -600, 1.5708f,
             false, true, -600, -4600, nullptr, true},
            {A::kVehicle, "reserve14", "Prototypes/Vehicles/Police/sw.q4p", 14, 400, -700, 1.5708f, false,
             true, 400, -4600, nullptr, true},
            {A::kVehicle, "reserve23", "Prototypes/Vehicles/Police/rhf.q4p", 23, 600, -700, 1.5708f, false,
             true, 600, -4600, nullptr, true},
        };
        m.paths = {
            {"WP1", {{4000, 0}, {2500, 200}, {1200, 300}}, 300.0f},
            {"WP2", {{-4000, 0}, {-2500, -200}, {-1200, -300}}, 300.0f},
            {"WP3", {{0, 4000}, {200, 2500}, {300, 1200}}, 300.0f},
            {"WP4", {{0, -4000}, {-200, -2500}, {-300, -1200}}, 300.0f},
            {"WP5", {{3500, -3500}, {2200, -2200}, {1000, -1000}}, 300.0f},
        };
        // Each snowbank lies on a way into the closed areas, outside them: inside one it
        // would share their no-selection flag, and no loader could be sent to level it.
        m.areas = {
            {"noSelection01", 1800, 1400, 300}, {"noSelection02", 2300, 1700, 200},
            {"noSelection03", -600, 900, 200},  {"snowbank01", 1300, 1100, 150},
            {"snowbank02", 1500, 1000, 150},    {"snowbank03", 2300, 1350, 150},
            {"snowbank04", -600, 550, 150},
        };
        m.cameras = {
            {"cutscene0", -1500, -3000, 2600, 80, 40}, {"cutscene1", 0, -1500, 2000, 90, 45},
            {"cutscene2", 1500, 0, 1800, 120, 45},     {"cutscene01", 3000, -500, 1500, 180, 40},
            {"cutscene02", -3000, 500, 1500, 0, 40},   {"cutscene03", 500, 3000, 1500, 270, 40},
            {"cutscene04", -500, -3000, 1500, 90, 40}, {"cutscene05", 2800, -2800, 1500, 135, 40},
        };
        return m;
    }();
    return manifest;
}

} // namespace mediagen
