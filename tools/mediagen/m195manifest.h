#pragma once
// The river disaster's map content, on the harbour town's floor (its water runs east to
// west between y 2750 and 3450): the cargo ship that sinks with its crew of three on its
// foredeck and its smoke, the river ship that comes down the river along the north quay
// and runs aground there before the second high-rise, crushing the motor boat moored in
// its way, the whirl with the paths that pull swimmers and boats under, six persons
// drowning in the river, four cars sunk on the river bed with their bubbles and their
// drivers trapped inside (off the river ship's course, which they would block), the
// blast's smoke on the quay where the
// ship runs aground, two high-rise blocks of two parts north of the river with a person
// waiting in each, the squad on the south quay (two divers, a motor boat, a fire boat, a
// crane, a rescue truck), the replacements waiting to be brought in, the mission's
// triggers, the jump points, and the camera locations of the opening flight and of the
// ship cutscene. Rain falls at the start.

#include "tools/mediagen/missionmanifest.h"

namespace mediagen {

// The river: between the quays, its surface over the ground by kMission05RiverSurface (the
// freighter's deck stands above its water areas' depth), reaching beyond the map's edges.
inline constexpr float kMission05RiverY0 = 2750, kMission05RiverY1 = 3450, kMission05RiverFar = 5000;
inline constexpr float kMission05RiverSurface = 20, kMission05RiverDepth = 100;

// How fast the drowning drift toward the whirl (metres a second), and where their paths
// end: in the water at the whirl's edge, beside the start of the whirl's own path.
inline constexpr float kMission05Drift = 0.3f;
inline constexpr float kMission05DriftEndX = 2420, kMission05DriftEndY = 3050;

// The landing stage's centre and radius (it faces north, over the water).
inline constexpr float kMission05StageX = -3200, kMission05StageY = 2850, kMission05StageRadius = 400;

// The river ship that drifts out of control (a vehicle of no squad), its hull's half length
// and half width: it comes down the river from beyond the western edge along the north
// quay, rams the motor boat moored there, passes the sinking freighter on its south side
// and runs aground at the north quay before the second high-rise.
inline constexpr const char* kMission05RiverShip = "Vehicles/Civil/rivership_m05";
inline constexpr float kMission05ShipHalfLength = 560, kMission05ShipHalfWidth = 105;

// The high-rise parts: the tall town house (650 x 600) with fire points at its end walls;
// the two parts of a block stand wall to wall, and the first block's lower part burns
// from the start.
inline constexpr const char* kMission05Highrise = "Houses/Mission05/highrise_m05";
inline constexpr float kMission05HighriseHalfWidth = 325;
inline constexpr const char* kMission05BurningPart = "hochhausapart2";
// The material of every fire point of a high-rise part (the materials file's).
inline constexpr const char* kMission05HighriseMaterial = "highrise";

// The reserve vehicles the mission brings in, hidden and waiting beyond the map's edge.
inline const std::vector<const char*>& Mission05Waiting() {
    static const std::vector<const char*> waiting = {"reserve_rw", "reserve_flb", "reserve_tfmb"};
    return waiting;
}

inline const MissionManifest& Mission05Manifest() {
    static const MissionManifest manifest = [] {
        MissionManifest m;
        m.mapName = "2012_m05";
        m.floor = "mod:Maps/2012_fp3.eft";
        const char* man = "Prototypes/Persons/Civil/civilman01_white.q4p";
        const char* woman = "Prototypes/Persons/Civil/civilwoman03_blue.q4p";
        const char* car = "Prototypes/Vehicles/Civil/civilcar01.q4p";
        const char* bubbles = "Prototypes/Objects/Particles/bubbles01.q4p";
        const char* smoke = "Prototypes/Objects/Particles/meteorsmoke01.q4p";
        const char* blast = "Prototypes/Objects/Particles/m02explosion.q4p";
        const char* tower = "Prototypes/Houses/Mission05/highrise_m05.q4p";
        const char* diver = "Prototypes/Persons/Fire Department/diver.q4p";
        using A = ManifestActor;
        m.actors = {
            // The freighter and the river ship at the start of its course.
            {A::kObject, "sinkingShip", "Prototypes/Objects/Harbour/freighter_m05.q4p", 0, 800, 3200, 0.0f},
            {A::kObject, "schiffeffekt", smoke, 0, 800, 3200, 0.0f},
            {A::kVehicle, "collidingShip", "Prototypes/Vehicles/Civil/rivership_m05.q4p", 0, -4200, 3300,
             0.0f, false, false, 0, 0, nullptr, false, false, "kollisionsschiff"},
            // The crew on the freighter's foredeck, facing the side they jump from.
            {A::kPerson, "SCHIFFertrunkener1", man, 0, 1040, 3160, -1.5708f},
            {A::kPerson, "SCHIFFertrunkener2", woman, 0, 1110, 3240, -1.5708f},
            {A::kPerson, "SCHIFFertrunkener3", man, 0, 1180, 3170, -1.5708f},
            // Persons drowning in the river, in its water between the bridges.
            {A::kPerson, "ertrunkener01", man, 0, -1500, 3000, 0.0f},
            {A::kPerson, "ertrunkener02", woman, 0, -1400, 3100, 0.0f},
            {A::kPerson, "ertrunkener03", man, 0, -900, 2950, 0.0f},
            {A::kPerson, "ertrunkener04", woman, 0, -600, 3060, 0.0f},
            {A::kPerson, "ertrunkener05", man, 0, 700, 2900, 0.0f},
            {A::kPerson, "ertrunkener06", woman, 0, 1450, 3250, 0.0f},
            // The sunken cars on the river bed and their bubbles, each with its driver
            // trapped inside, hurt, until the jaws open the car on the quay.
            {A::kVehicle, "sunkencar1", car, 0, -2600, 2850, 0.0f, false, false, 0, 0, "sunkencar1_driver"},
            {A::kVehicle, "sunkencar2", car, 0, -1100, 2950, 0.5f, false, false, 0, 0, "sunkencar2_driver"},
            {A::kVehicle, "sunkencar3", car, 0, -300, 2900, 1.0f, false, false, 0, 0, "sunkencar3_driver"},
            {A::kVehicle, "sunkencar4", car, 0, 1800, 3280, 2.0f, false, false, 0, 0, "sunkencar4_driver"},
            {A::kPerson, "sunkencar1_driver", man, 0, -2600, 2850, 0.0f, true},
            {A::kPerson, "sunkencar2_driver", woman, 0, -1100, 2950, 0.5f, true},
            {A::kPerson, "sunkencar3_driver", man, 0, -300, 2900, 1.0f, true},
            {A::kPerson, "sunkencar4_driver", woman, 0, 1800, 3280, 2.0f, true},
            {A::kObject, "sunkencarEffect1", bubbles, 0, -2600, 2850, 0.0f},
            {A::kObject, "sunkencarEffect2", bubbles, 0, -1100, 2950, 0.0f},
            {A::kObject, "sunkencarEffect3", bubbles, 0, -300, 2900, 0.0f},
            {A::kObject, "sunkencarEffect4", bubbles, 0, 1800, 3280, 0.0f},
            // The blast on the north quay where the river ship rams it.
            {A::kObject, "explosion01", blast, 0, -450, 3540, 0.0f},
            {A::kObject, "explosion01", blast, 0, -150, 3540, 0.0f},
            // The high-rise blocks north of the river, each in a block of its own between
            // the streets that cross the river, a person waiting in the upper part of each.
            {A::kHouse, "hochhausapart3", tower, 0, -1330, 4150, 0.0f},
            {A::kHouse, "hochhausapart2", tower, 0, -680, 4150, 0.0f},
            {A::kHouse, "hochhausbpart3", tower, 0, 1330, 4150, 0.0f},
            {A::kHouse, "hochhausbpart2", tower, 0, 680, 4150, 0.0f},
            {A::kPerson, "highriseAp", woman, 0, -1330, 3800, 0.0f},
            {A::kPerson, "highriseBp", man, 0, 1330, 3800, 0.0f},
            // The squad on the south quay and in the water before it.
            {A::kPerson, "squad_diver1", diver, 0, -2400, 2500, 1.5708f},
            {A::kPerson, "squad_diver2", diver, 0, -2300, 2500, 1.5708f},
            {A::kVehicle, "squad_fmb1", "Prototypes/Vehicles/Fire Department/fmb.q4p", 12, -3000, 2950, 0.0f},
            // The second motor boat lies moored at the north quay, in the river ship's way.
            {A::kVehicle, "squad_fmb2", "Prototypes/Vehicles/Fire Department/fmb.q4p", 12, -150, 3360, 0.0f},
            {A::kVehicle, "squad_flb", "Prototypes/Vehicles/Fire Department/flb.q4p", 10, -2000, 3000, 0.0f},
            {A::kVehicle, "squad_bkf", "Prototypes/Vehicles/TEC/bkf.q4p", 1, -1500, 2450, 0.0f},
            {A::kVehicle, "squad_rw", "Prototypes/Vehicles/Fire Department/rw.q4p", 7, -2900, 2400, 0.0f},
            // The replacements, waiting hidden at their start points beyond the western edge
            // until they are called in; then they come to the squad's end of the river.
            {A::kVehicle, "reserve_rw", "Prototypes/Vehicles/Fire Department/rw.q4p", 7, -3400, 2450, 0.0f,
             false, true, -4600, 2450},
            // The fire boat waits on the water at the western basin's end (beyond the map's
            // edge there is no water that a boat may show itself on).
            {A::kVehicle, "reserve_flb", "Prototypes/Vehicles/Fire Department/flb.q4p", 10, -3500, 3050, 0.0f,
             false, true, -3950, 3050},
            {A::kVehicle, "reserve_tfmb", "Prototypes/Vehicles/Fire Department/tfmb.q4p", 13, -3500, 2250,
             0.0f, false, true, -4600, 2250},
        };
        m.paths = {
            {"kollisionsschiff", {{-4200, 3300}, {-2000, 3300}, {-850, 3300}}, 3.0f},
            {"strudel", {{2450, 3000}, {2550, 3100}, {2500, 3150}}, 35.0f},
            {"strudel_FMB", {{2300, 3000}, {2500, 3100}, {2600, 3200}}, 14.0f},
            // The drowning drift slowly down the river's middle (a third of a metre a
            // second), under the street bridges, to the whirl's edge in the eastern basin,
            // where the whirl's own path takes them.
            {"ertrunkener01",
             {{-1500, 3000}, {0, 3000}, {kMission05DriftEndX, kMission05DriftEndY}},
             kMission05Drift},
            {"ertrunkener02",
             {{-1400, 3100}, {0, 3020}, {kMission05DriftEndX, kMission05DriftEndY}},
             kMission05Drift},
            {"ertrunkener03",
             {{-900, 2950}, {500, 2950}, {kMission05DriftEndX, kMission05DriftEndY}},
             kMission05Drift},
            {"ertrunkener04",
             {{-600, 3060}, {400, 2980}, {kMission05DriftEndX, kMission05DriftEndY}},
             kMission05Drift},
            {"ertrunkener05",
             {{700, 2900}, {1500, 2950}, {kMission05DriftEndX, kMission05DriftEndY}},
             kMission05Drift},
            {"ertrunkener06",
             {{1450, 3250}, {1600, 3050}, {kMission05DriftEndX, kMission05DriftEndY}},
             kMission05Drift},
            {"ertrunkener07",
             {{1100, 2950}, {1600, 2980}, {kMission05DriftEndX, kMission05DriftEndY}},
             kMission05Drift},
            {"gut01",
             {{-2000, 2900}, {0, 2950}, {kMission05DriftEndX, kMission05DriftEndY}},
             kMission05Drift},
            {"gut02",
             {{-2000, 3350}, {0, 3050}, {kMission05DriftEndX, kMission05DriftEndY}},
             kMission05Drift},
            {"gut03", {{0, 2900}, {1200, 2950}, {kMission05DriftEndX, kMission05DriftEndY}}, kMission05Drift},
            {"gut04", {{0, 3350}, {1200, 3050}, {kMission05DriftEndX, kMission05DriftEndY}}, kMission05Drift},
        };
        m.areas = {
            {"strudel", 2500, 3100, 150},
            {"jump1", 1040, 2980, 50},
            {"jump2", 1110, 2980, 50},
            {"jump3", 1180, 2980, 50},
        };
        // The landing stage on the western basin's south quay, by the squad's motor boat:
        // where the boat lands whom it fished out of the river and the boat transporter
        // puts a replacement boat on the water. Its centre lies out over the water, the
        // quay's apron behind it.
        m.waitingPoints = {
            {"landingstage", kMission05StageX, kMission05StageY, kMission05StageRadius, 0, 1},
        };
        m.triggers = {
            {"hint_08a_trigger", 1500, 3100, 500},
            {"cutscene01trigger", -1500, 3100, 300},
            {"explosion01", -500, 3300, 150},
        };
        m.cameras = {
            {"cutscene0", -3500, 1500, 2200, 60, 40},
            {"cutscene1", -1000, 2000, 1800, 80, 40},
            {"cutscene2", 1500, 2000, 1800, 100, 40},
            {"CutsceneShip", -700, 2400, 800, 90, 40},
        };
        m.rain = 0.6f;
        return m;
    }();
    return manifest;
}

} // namespace mediagen
