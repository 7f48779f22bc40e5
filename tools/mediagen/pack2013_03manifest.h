#pragma once
// The oil field of the 2013 pack's third mission, on the first town's floor: four bombs
// about the field (the first with its spark effect beside it), the four extremists hidden
// at the field's edges with the paths they walk when they attack, the civil workers and
// the two technicians of the drilling site, the camp's and the drilling site's fire
// objects, the convoy waiting beyond the north edge ("konvoi…", led by the first in name
// order), the vehicles held back for later ("w1".."w3"), the rocket attack's cutscene
// objects with the shooter's path, the place he waits at afterwards and "rocketpath", the scene objects
// before ("s1…") and after ("s2…") the attack, the teleport points and wheel barriers, the triggers
// "startcutscene" and "escape", the police and the squad at the south end of the middle
// street, and the camera locations of the opening flight, of each bomb's flight and of the
// attack's flights.

#include "tools/mediagen/missionmanifest.h"
#include "tools/mediagen/missionmodels234.h"

namespace mediagen {

// Prototypes the mission places (written by other stages of the generator). Benches stand
// for the camp's and the burning scene's fire objects.
inline constexpr const char* kP1303Bomb = "Prototypes/Objects/Misc/bomb01.q4p";
inline constexpr const char* kP1303Piece = "Prototypes/Objects/Misc/bench01.q4p";
inline constexpr const char* kP1303Sparks = "Prototypes/Objects/Particles/m02sparks.q4p";
inline constexpr const char* kP1303Tent = "Prototypes/Objects/Misc/tent01.q4p";
inline constexpr const char* kP1303BurntTent = "Prototypes/Objects/Misc/tent01_burnt.q4p";
inline constexpr const char* kP1303Tree = "Prototypes/Objects/Trees/tree01.q4p";
inline constexpr const char* kP1303FallenTree = "Prototypes/Objects/Trees/log01.q4p";
// The rocket's smoke trail, its blast where it strikes, and the attack's effect points: the
// first blast where the lead truck stood, then smoke and dust about the falling wheel.
inline constexpr const char* kP1303Smoke = "Prototypes/Objects/Particles/blacksmoke01.q4p";
inline constexpr const char* kP1303Blast = "Prototypes/Objects/Particles/m02explosion.q4p";
inline constexpr const char* kP1303Dust = "Prototypes/Objects/Particles/hoteldust01.q4p";
inline constexpr const char* kP1303Tank = "Prototypes/Objects/Industry/tank01.q4p";
inline constexpr const char* kP1303House = "Prototypes/Houses/Mission02/m02house.q4p";
inline constexpr const char* kP1303Extremist = "Prototypes/Persons/Civil/civilman01_red.q4p";
// The delivery man's prototype carries the first civil worker's name.
inline constexpr const char* kP1303Worker = "Prototypes/Persons/Civil/civildeliveryman.q4p";
inline constexpr const char* kP1303Technician = "Prototypes/Persons/TEC/engineer_m03.q4p";
inline constexpr const char* kP1303Officer = "Prototypes/Persons/Police/officer.q4p";
inline constexpr const char* kP1303Paramedic = "Prototypes/Persons/Ambulance/paramedic.q4p";
// The extremists' names: they get the gangster role and carry guns on the map.
inline constexpr const char* kP1303ExtremistPrefix = "extremist";

// The convoy: two flat beds of drill pipes with a tanker between them, one behind the
// other on the middle street's southbound lane. A truck on its path looks ahead for what
// stands in its way, three points spaced by its speed (at 5 m/s 125 world units beyond its
// middle); the spacing keeps the truck ahead (400 long) out of that reach, so the column
// drives at one speed and none stops for the one before it.
inline constexpr const char* kP1303ConvoyTruck = "Prototypes/Vehicles/Civil - Trucks/convoytruck01.q4p";
inline constexpr const char* kP1303ConvoyTanker = "Prototypes/Vehicles/Civil - Trucks/convoytanker01.q4p";
// The lead stops beside the great wheel, where the rocket strikes it; each truck behind
// stops its spacing behind the one ahead. A path's lane lies 200 to the right of its line.
inline constexpr float kP1303ConvoyLane = -150, kP1303ConvoyStop = 4250, kP1303ConvoyStart = 5200,
                       kP1303ConvoySpacing = 600, kP1303ConvoySpeed = 5.0f;

// The way of the convoy's truck at that place in the column, from where it waits to its stop.
inline std::vector<std::pair<float, float>> ConvoyWay(int place) {
    const float behind = float(place) * kP1303ConvoySpacing, line = kP1303ConvoyLane + 200;
    return {{line, kP1303ConvoyStart + behind},
            {line, kP1303ConvoyStart + behind - 500},
            {line, kP1303ConvoyStop + behind}};
}

inline const MissionManifest& Pack2013Mission03Manifest() {
    static const MissionManifest manifest = [] {
        MissionManifest m;
        m.mapName = "2013_m03";
        m.floor = "mod:Maps/2012_fp1.eft";
        const char* patrol = "Prototypes/Vehicles/Police/patrolcar.q4p";
        const char* rtw = "Prototypes/Vehicles/Ambulance/rtw.q4p";
        const char* rhc = "Prototypes/Vehicles/Ambulance/rhc.q4p";
        const char* tlf = "Prototypes/Vehicles/Fire Department/tlf.q4p";
        const char* rw = "Prototypes/Vehicles/Fire Department/rw.q4p";
        const char* car = "Prototypes/Vehicles/Civil/civilcar01.q4p";
        using A = ManifestActor;
        const auto vehicle = [](const char* name, const char* prototype, int type, float x, float y) {
            return A{A::kVehicle, name, prototype, type, x, y, 1.5708f, false, true, x, -4700};
        };
        m.actors = {
            // The bombs; the first one's sparks beside it are an effect, not a bomb.
            {A::kObject, "bomb01", kP1303Bomb, 0, -1200, 600, 0.0f},
            {A::kObject, "bomb02", kP1303Bomb, 0, 1200, 600, 0.0f},
            {A::kObject, "bomb03", kP1303Bomb, 0, -1200, 1800, 0.0f},
            {A::kObject, "bomb04", kP1303Bomb, 0, 1200, 1800, 0.0f},
            {A::kObject, "bomb01_pfx01", kP1303Sparks, 0, -1150, 600, 0.0f},
            // The extremists, hidden at the field's edges.
            {A::kPerson, "extremist01", kP1303Extremist, 0, -2200, 400, 0.0f},
            {A::kPerson, "extremist02", kP1303Extremist, 0, 2200, 400, 0.0f},
            {A::kPerson, "extremist03", kP1303Extremist, 0, -2200, 2200, 0.0f},
            {A::kPerson, "extremist04", kP1303Extremist, 0, 2200, 2200, 0.0f},
            // The drilling site's people and fire objects, the camp's fire objects.
            {A::kPerson, "worker01", kP1303Worker, 0, -300, 2600, 0.0f},
            {A::kPerson, "worker02", kP1303Worker, 0, 0, 2700, 0.0f},
            {A::kPerson, "worker03", kP1303Worker, 0, 300, 2600, 0.0f},
            {A::kPerson, "technician01", kP1303Technician, 0, -150, -2200, 0.0f},
            {A::kPerson, "technician02", kP1303Technician, 0, 150, -2200, 0.0f},
            {A::kObject, "obj_fire_drilling01", kP1303Tank, 0, 0, 3000, 0.0f},
            {A::kObject, "obj_fire_drilling02", kP1303Tank, 0, 400, 3000, 0.0f},
            {A::kObject, "obj_fire_camp01", kP1303Piece, 0, -1600, 3000, 0.0f},
            {A::kObject, "obj_fire_camp02", kP1303Piece, 0, -1800, 3000, 0.0f},
            {A::kObject, "scene2_burn", kP1303Piece, 0, -1700, 3300, 0.0f},
            {A::kObject, "01_scene2_burn", kP1303Piece, 0, -1500, 3300, 0.0f},
            // The convoy waiting beyond the north edge, and the vehicles held back.
            {A::kVehicle, "konvoi10", kP1303ConvoyTruck, 0, kP1303ConvoyLane, kP1303ConvoyStart, -1.5708f},
            {A::kVehicle, "konvoi2", kP1303ConvoyTanker, 0, kP1303ConvoyLane,
             kP1303ConvoyStart + kP1303ConvoySpacing, -1.5708f},
            {A::kVehicle, "konvoi3", kP1303ConvoyTruck, 0, kP1303ConvoyLane,
             kP1303ConvoyStart + 2 * kP1303ConvoySpacing, -1.5708f},
            {A::kVehicle, "w1", car, 0, 1600, -3600, 0.0f},
            {A::kVehicle, "w2", rw, 7, 1800, -3600, 0.0f},
            {A::kVehicle, "w3", rtw, 24, 2000, -3600, 0.0f},
            // The scene before and after the rocket attack.
            {A::kObject, "s1_tent", kP1303Tent, 0, 800, 3500, 0.0f},
            {A::kObject, "s2_wreck", kP1303BurntTent, 0, 800, 3500, 0.0f},
            {A::kPerson, "s2_victim", kP1303Worker, 0, 900, 3600, 0.0f},
            // The rocket attack's cutscene.
            {A::kPerson, "cutscene_terrorist", kRocketShooterPrototype, 0, 2600, 3800, 0.0f},
            {A::kObject, "cutscene_rocket", kRocketPrototype, 0, 2600, 3850, 0.0f},
            {A::kObject, "cutscene_rocketlauncher", kLauncherPrototype, 0, 2650, 3800, 0.0f},
            {A::kObject, "cutscene_rockettrail", kP1303Smoke, 0, 2500, 3850, 0.0f},
            {A::kObject, "cutscene_rockettrail2", kP1303Smoke, 0, 2400, 3850, 0.0f},
            {A::kObject, "cutscene_rockettargetexplosion", kP1303Blast, 0, kP1303ConvoyLane, kP1303ConvoyStop,
             0.0f},
            {A::kObject, "wheel_before", kBigWheelPrototype, 0, 200, 4200, 0.0f},
            {A::kObject, "wheel_action", kBigWheelPrototype, 0, 200, 4200, 0.0f},
            {A::kObject, "wheel_after", kBigWheelDownPrototype, 0, 200, 4200, 0.0f},
            {A::kHouse, "house_action", kP1303House, 0, 1400, 4200, 0.0f},
            {A::kObject, "car_action", kConvoyStruckPrototype, 0, kP1303ConvoyLane, kP1303ConvoyStop,
             -1.5708f},
            {A::kObject, "car_after", kConvoyWreckPrototype, 0, kP1303ConvoyLane, kP1303ConvoyStop, -1.5708f},
            {A::kObject, "tree_before", kP1303Tree, 0, -800, 4000, 0.0f},
            {A::kObject, "tree_action", kP1303FallenTree, 0, -800, 4000, 0.0f},
            {A::kPerson, "action_worker01", kP1303Worker, 0, 300, 3900, 0.0f},
            {A::kObject, "action01", kP1303Blast, 0, kP1303ConvoyLane, kP1303ConvoyStop, 0.0f},
            {A::kObject, "action02", kP1303Smoke, 0, 100, 4250, 0.0f},
            {A::kObject, "action03", kP1303Dust, 0, 200, 4250, 0.0f},
            {A::kObject, "action04", kP1303Smoke, 0, 300, 4250, 0.0f},
            {A::kObject, "action05", kP1303Dust, 0, 400, 4250, 0.0f},
            {A::kObject, "action06", kP1303Smoke, 0, 500, 4250, 0.0f},
            {A::kObject, "action07", kP1303Dust, 0, 600, 4250, 0.0f},
            {A::kObject, "rocketdebris", kRocketDebrisPrototype, 0, 100, 4150, 0.0f},
            // The squad at the south end of the middle street.
            vehicle("squad_patrol", patrol, 17, -120, -2900),
            vehicle("squad_patrol", patrol, 17, 120, -2900),
            vehicle("squad_rtw", rtw, 24, -360, -2900),
            vehicle("squad_rhc", rhc, 22, 600, -3300),
            vehicle("squad_tlf", tlf, 8, 360, -2900),
            {A::kPerson, "squad_officer", kP1303Officer, 0, -350, -2300, 0.0f},
            {A::kPerson, "squad_officer", kP1303Officer, 0, -250, -2300, 0.0f},
            {A::kPerson, "squad_officer", kP1303Officer, 0, -350, -2400, 0.0f},
            {A::kPerson, "squad_officer", kP1303Officer, 0, -250, -2400, 0.0f},
            {A::kPerson, "squad_doctor", kP1303Paramedic, 0, 350, -2400, 0.0f},
        };
        // A person's own path on the map carries his name.
        m.paths = {
            {"extremist01", {{-2200, 400}, {-1200, 1200}, {-400, 2400}}, 3.0f},
            {"extremist02", {{2200, 400}, {1200, 1200}, {400, 2400}}, 3.0f},
            {"extremist03", {{-2200, 2200}, {-800, 2500}}, 3.0f},
            {"extremist04", {{2200, 2200}, {800, 2500}}, 3.0f},
            {"cutscene_terrorist", {{2600, 3800}, {3400, 3000}, {4500, 3000}}, 4.0f},
            // Where the shooter waits once the wheel has fallen, on his way out.
            {"teroroist_escapepath", {{2700, 3650}, {3400, 3000}}, 4.0f},
            // The rocket flies its path's lane, 200 to the right of the line: over the road it
            // comes down on the lead truck where it stops.
            {"rocketpath", {{2600, 3850}, {1300, 4200}, {kP1303ConvoyLane, kP1303ConvoyStop - 200}}, 60.0f},
            // The convoy's way in past "startcutscene", one behind the other.
            {"konvoi10", ConvoyWay(0), kP1303ConvoySpeed},
            {"konvoi2", ConvoyWay(1), kP1303ConvoySpeed},
            {"konvoi3", ConvoyWay(2), kP1303ConvoySpeed},
        };
        m.areas = {
            {"teleport_away", 4500, -4500, 60},
            {"teleport_to", -100, 3600, 60},
            {"b_wheel_s1", 200, 3950, 80},
            {"b_wheel_s2", 200, 4250, 80},
        };
        m.triggers = {
            // Across the lead truck's lane, short of its stop: the mission hears of the truck
            // every step it is inside and fires again once the shot's camera wait is over, so
            // the truck must be through it within that wait (three seconds).
            {"startcutscene", kP1303ConvoyLane, kP1303ConvoyStop + 300, 50},
            {"escape", 4300, 3000, 150},
        };
        m.cameras = {
            {"start0", 0, -5000, 3000, 90, 40},    {"start1", -1500, 0, 2200, 60, 45},
            {"start2", 0, 1500, 1600, 90, 50},     {"bomb010", -1200, -300, 900, 90, 45},
            {"bomb011", -1200, 300, 500, 90, 55},  {"bomb020", 1200, -300, 900, 90, 45},
            {"bomb021", 1200, 300, 500, 90, 55},   {"bomb030", -1200, 900, 900, 90, 45},
            {"bomb031", -1200, 1500, 500, 90, 55}, {"bomb040", 1200, 900, 900, 90, 45},
            {"bomb041", 1200, 1500, 500, 90, 55},  {"rocket0", 0, 2000, 1500, 90, 40},
            {"rocket1", 0, 3400, 900, 90, 45},     {"wheel0", 600, 3600, 700, 120, 40},
            {"wheel1", 300, 3900, 400, 100, 35},   {"wheel2", 0, 3700, 550, 80, 35},
        };
        return m;
    }();
    return manifest;
}

} // namespace mediagen
