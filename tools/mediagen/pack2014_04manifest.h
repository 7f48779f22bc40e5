#pragma once
// The 2014 pack's fourth mission's map content, on the first town's floor: the launch
// site in the north with the rocket on its tower ("s1_rocket" before the launch, the
// hidden "s2_rocket", its trail and large effects for the launch, "rocket_tower"), the
// two bomb sites beside it with their explosion waves ("rocketexplosion1_wave1".. and
// "rocketexplosion2_wave1".., each with its trigger), the area "explosion" around the
// rocket and the launch area; the fence south of the site in three groups that break open
// together ("<group>_gate", "_debris", "_burn", "_expl"); thirteen hidden fanatics
// ("terrorist_1a".."terrorist_5d") south of the fence and the trigger "terrorist_warning"
// between, each with his way ("fanaticway_<xy>") through the nearest gate to a bomb
// site; the fuel stores by the road that burn as the squad arrives, with two injured
// workers beside them; the first vehicle wave ("wave1": engine, patrol car, two ambulances)
// with its crews, the held-back second wave ("wave2"), the police teams' vans
// ("mtw_shooter", "mtw_sharpshooter"), the shed "firelose" near the rocket and the camera
// locations of the five flights.

#include "tools/mediagen/missionmanifest.h"

#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace mediagen {

inline constexpr const char* kQ1404Fanatic = "Prototypes/Persons/Civil/civilman01_red.q4p";
// Names of the persons that become fanatics (gangsters) on the map.
inline constexpr const char* kQ1404FanaticPrefix = "terrorist_";
// What burns as the squad arrives (the map stores them burning).
inline constexpr const char* kQ1404FirstFires[] = {"burning_store1", "burning_store2"};
// The way each fanatic walks once released, in the order of the fanatics on the map
// ("terrorist_1a" .. "terrorist_5d").
inline constexpr const char* kQ1404FanaticWays[] = {
    "fanaticway_1a", "fanaticway_2a", "fanaticway_2b", "fanaticway_3a", "fanaticway_3b",
    "fanaticway_4a", "fanaticway_4b", "fanaticway_4c", "fanaticway_4d", "fanaticway_5a",
    "fanaticway_5b", "fanaticway_5c", "fanaticway_5d"};
// The start point the later vehicles leave the map by.
inline constexpr float kQ1404LaterCarsX = 2600.0f, kQ1404LaterCarsY = -4200.0f;

// The keys of the parameter file "Specs/missions/missionq14_04.xml" and the values shipped.
inline const std::vector<std::pair<std::string, std::string>>& Mission2014_04Parameters() {
    static const std::vector<std::pair<std::string, std::string>> parameters = {
        {"CS_StartSpeed", "6.0"},
        {"CS_EndSpeed", "14.0"},
        {"CS_BombStartSpeed", "4.0"},
        {"CS_BombEndSpeed", "10.0"},
        {"CS_BombWave1", "0.5"},
        {"CS_BombWave2", "1.0"},
        {"CS_BombWave3", "1.5"},
        {"CS_BombWave4", "2.0"},
        {"CS_Bombhalfburnedtime", "2.5"},
        {"CS_Bombfullburnedtime", "3.5"},
        {"CS_BombWaitAfterFinish", "5.0"},
        {"CS_Rocket_Goto_StartSpeed", "6.0"},
        {"CS_Rocket_Goto_EndSpeed", "14.0"},
        {"CS_RocketStartSpeed", "2.0"},
        {"CS_RocketEndSpeed", "6.0"},
        {"CS_RocketStartAcceleration", "40.0"},
        {"CS_RocketWaitAfterGoto", "0.5"},
        {"CS_RocketPhase1", "2.0"},
        {"CS_RocketPhase2", "3.0"},
        {"CS_Rocket_shake_start", "2.0"},
        {"CS_Rocket_shake_duration", "3.0"},
        {"CS_Rocket_shake_strenght", "15.0"},
        {"CS_RocketSound1", "0.5"},
        {"CS_RocketSound2", "2.0"},
        {"CS_RocketSound3", "3.0"},
        {"CS_RocketWaiterAfterFinish", "8.0"},
        {"SupplyInjuredFF", "2"},
        {"SupplyInjuredShooter", "1"},
        {"SupplyInjuredSharpShooter", "1"},
        // Fifteen minutes for the whole site.
        {"Counter_till_mission_fail", "900.0"},
        {"Hint04_warning", "15.0"},
        {"Video_message", "40.0"},
        {"Hint05_warning", "300.0"},
        {"Hint06_warning", "600.0"},
        {"CutSceneSlowMotionSpeed", "0.3"},
        {"Time_ExplosionFence", "8.0"},
        {"start_wave2", "20.0"},
        {"Hint07_time", "4.0"},
        {"Fanatic_Spawn_1a", "5.0"},
        {"Fanatic_Spawn_2a", "30.0"},
        {"Fanatic_Spawn_2b", "35.0"},
        {"Fanatic_Spawn_3a", "60.0"},
        {"Fanatic_Spawn_3b", "65.0"},
        {"Fanatic_Spawn_4a", "90.0"},
        {"Fanatic_Spawn_4b", "95.0"},
        {"Fanatic_Spawn_4c", "100.0"},
        {"Fanatic_Spawn_4d", "105.0"},
        {"Fanatic_Spawn_5a", "130.0"},
        {"Fanatic_Spawn_5b", "135.0"},
        {"Fanatic_Spawn_5c", "140.0"},
        {"Fanatic_Spawn_5d", "145.0"},
        {"Fanatic_MoveSpeed", "3.0"},
        {"Fanatic_TimeBetweenToTriggerMsg", "20.0"},
        {"FireHeliShowHintTime", "10.0"},
        {"FireHeliReadyTime", "60.0"},
    };
    return parameters;
}

inline const MissionManifest& Mission2014_04Manifest() {
    static const MissionManifest manifest = [] {
        MissionManifest m;
        m.mapName = "2014_m04";
        m.floor = "mod:Maps/2012_fp1.eft";
        using A = ManifestActor;
        const char* tank = "Prototypes/Objects/Industry/tank01.q4p";
        const char* shed = "Prototypes/Objects/Mission02/m02shed.q4p";
        const char* blast = "Prototypes/Objects/Misc/bombexplosion01.q4p";
        const char* gate = "Prototypes/Objects/Rail/railgate01.q4p";
        const char* debris = "Prototypes/Objects/Debris/debris01.q4p";
        const char* flames = "Prototypes/Objects/Particles/m02explosion.q4p";
        const char* smoke = "Prototypes/Objects/Particles/gas01.q4p";
        const char* firefighter = "Prototypes/Persons/Fire Department/firefighter.q4p";
        const char* officer = "Prototypes/Persons/Police/officer.q4p";
        const char* paramedic = "Prototypes/Persons/Ambulance/paramedic.q4p";
        // A police van of the teams (type 15), waiting out of sight until called.
        const char* van = "Prototypes/Vehicles/Police/sekdf.q4p";
        m.actors = {
            // The rocket on its tower, before and for the launch.
            {A::kObject, "rocket_tower", "Prototypes/Objects/Mission07/bigtower_part.q4p", 0, 0, 2600, 0.0f},
            {A::kObject, "s1_rocket", tank, 0, 0, 2400, 0.0f},
            {A::kObject, "s2_rocket", tank, 0, 0, 2400, 0.0f},
            {A::kObject, "s2_rockettrail", smoke, 0, 0, 2400, 0.0f},
            {A::kObject, "s2_bigeffects", flames, 0, 0, 2350, 0.0f},
            // The two bomb sites and their four waves (the first wave's object is the bomb).
            {A::kObject, "rocketexplosion1_wave1", blast, 0, -900, 2100, 0.0f},
            {A::kObject, "rocketexplosion1_wave2", blast, 0, -700, 2300, 0.0f},
            {A::kObject, "rocketexplosion1_wave3", blast, 0, -400, 2400, 0.0f},
            {A::kObject, "rocketexplosion1_wave4", flames, 0, -150, 2400, 0.0f},
            {A::kObject, "rocketexplosion2_wave1", blast, 0, 900, 2100, 0.0f},
            {A::kObject, "rocketexplosion2_wave2", blast, 0, 700, 2300, 0.0f},
            {A::kObject, "rocketexplosion2_wave3", blast, 0, 400, 2400, 0.0f},
            {A::kObject, "rocketexplosion2_wave4", flames, 0, 150, 2400, 0.0f},
            // The fence in three groups.
            {A::kObject, "westgateexplosion_gate", gate, 0, -1200, 600, 0.0f},
            {A::kObject, "westgateexplosion_debris", debris, 0, -1200, 600, 0.0f},
            {A::kObject, "westgateexplosion_burn", shed, 0, -1500, 800, 0.0f},
            {A::kObject, "westgateexplosion_expl", flames, 0, -1200, 600, 0.0f},
            {A::kObject, "middlegateexplosion_gate", gate, 0, 0, 600, 0.0f},
            {A::kObject, "middlegateexplosion_debris", debris, 0, 0, 600, 0.0f},
            {A::kObject, "middlegateexplosion_expl", flames, 0, 0, 600, 0.0f},
            {A::kObject, "eastgateexplosion_gate", gate, 0, 1200, 600, 0.0f},
            {A::kObject, "eastgateexplosion_debris", debris, 0, 1200, 600, 0.0f},
            {A::kObject, "eastgateexplosion_burn", shed, 0, 1500, 800, 0.0f},
            {A::kObject, "eastgateexplosion_expl", flames, 0, 1200, 600, 0.0f},
            // What must not burn, and a store of fuel by the road.
            {A::kObject, "firelose", shed, 0, 600, 1700, 0.0f},
            {A::kObject, "firestarter_depot", shed, 0, -2200, -600, 0.0f},
            // The fuel stores by the road, burning as the squad arrives (beyond the reach
            // of the engine's cannon where it stands, so that it must be sent), and the two
            // workers hurt there.
            {A::kObject, kQ1404FirstFires[0], shed, 0, -2000, -1400, 0.0f},
            {A::kObject, kQ1404FirstFires[1], shed, 0, 2000, -1400, 0.0f},
            {A::kPerson, "injured_worker1", "Prototypes/Persons/Civil/civilman01_white.q4p", 0, -1750, -1700,
             0.0f, true},
            {A::kPerson, "injured_worker2", "Prototypes/Persons/Civil/civilwoman03_blue.q4p", 0, 1750, -1700,
             0.0f, true},
            // The fanatics, hidden south of the fence until each one's time.
            {A::kPerson, "terrorist_1a", kQ1404Fanatic, 0, 0, -800, 1.5708f},
            {A::kPerson, "terrorist_2a", kQ1404Fanatic, 0, -1300, -900, 1.5708f},
            {A::kPerson, "terrorist_2b", kQ1404Fanatic, 0, 1300, -900, 1.5708f},
            {A::kPerson, "terrorist_3a", kQ1404Fanatic, 0, -600, -1000, 1.5708f},
            {A::kPerson, "terrorist_3b", kQ1404Fanatic, 0, 600, -1000, 1.5708f},
            {A::kPerson, "terrorist_4a", kQ1404Fanatic, 0, -1500, -1100, 1.5708f},
            {A::kPerson, "terrorist_4b", kQ1404Fanatic, 0, -500, -1100, 1.5708f},
            {A::kPerson, "terrorist_4c", kQ1404Fanatic, 0, 500, -1100, 1.5708f},
            {A::kPerson, "terrorist_4d", kQ1404Fanatic, 0, 1500, -1100, 1.5708f},
            {A::kPerson, "terrorist_5a", kQ1404Fanatic, 0, -1100, -1200, 1.5708f},
            {A::kPerson, "terrorist_5b", kQ1404Fanatic, 0, -300, -1200, 1.5708f},
            {A::kPerson, "terrorist_5c", kQ1404Fanatic, 0, 300, -1200, 1.5708f},
            {A::kPerson, "terrorist_5d", kQ1404Fanatic, 0, 1100, -1200, 1.5708f},
            // The first wave with its crews on foot beside it.
            {A::kVehicle, "wave1", "Prototypes/Vehicles/Fire Department/tlf.q4p", 8, -300, -2600, 1.5708f},
            {A::kVehicle, "wave1", "Prototypes/Vehicles/Police/patrolcar.q4p", 17, 300, -2600, 1.5708f},
            {A::kPerson, "squad_ff", firefighter, 0, -500, -2500, 1.5708f},
            {A::kPerson, "squad_ff", firefighter, 0, -500, -2400, 1.5708f},
            {A::kPerson, "squad_officer", officer, 0, 500, -2500, 1.5708f},
            {A::kPerson, "squad_officer", officer, 0, 500, -2400, 1.5708f},
            {A::kPerson, "squad_doctor", paramedic, 0, 0, -2500, 1.5708f},
            {A::kVehicle, "wave1", "Prototypes/Vehicles/Ambulance/rtw.q4p", 24, -800, -2700, 1.5708f},
            {A::kVehicle, "wave1", "Prototypes/Vehicles/Ambulance/rtw.q4p", 24, 800, -2700, 1.5708f},
            // The second wave, and the teams' vans.
            {A::kVehicle, "wave2", "Prototypes/Vehicles/Fire Department/rw.q4p", 7, -300, -3000, 1.5708f,
             false, true, -300, -4600},
            {A::kVehicle, "wave2", "Prototypes/Vehicles/Police/patrolcar.q4p", 17, 300, -3000, 1.5708f, false,
             true, 300, -4600},
            {A::kVehicle, "mtw_shooter", van, 15, -700, -3000, 1.5708f, false, true, -700, -4600},
            {A::kVehicle, "mtw_sharpshooter", van, 15, 700, -3000, 1.5708f, false, true, 700, -4600},
        };
        // Each fanatic's way: from where he waits to the nearest gate, through it and on
        // to the bomb site on his side (the middle ones alternate).
        size_t way = 0;
        for (const ManifestActor& a : m.actors) {
            if (std::string(a.name).rfind(kQ1404FanaticPrefix, 0) != 0) continue;
            if (way == std::size(kQ1404FanaticWays)) break; // the writer refuses such a map
            const float gate = a.x < -600 ? -1200.0f : a.x > 600 ? 1200.0f : 0.0f;
            const float site = a.x < 0 || (a.x == 0 && way % 2 == 0) ? -900.0f : 900.0f;
            m.paths.push_back(
                {kQ1404FanaticWays[way++], {{a.x, a.y}, {gate, 300}, {gate, 900}, {site, 2100}}, 3.0f});
        }
        m.areas = {
            {"explosion", 0, 2300, 1100},
            {"rocketlaunch_area", 0, 2450, 400},
        };
        m.triggers = {
            {"rocketexplosion1", -900, 2100, 300},
            {"rocketexplosion2", 900, 2100, 300},
            {"terrorist_warning", 0, 1200, 1700},
        };
        m.cameras = {
            {"cutscene0", 0, -5000, 2600, 90, 35},
            {"cutscene1", -1800, -1000, 1800, 60, 40},
            {"cutscene2", 0, 600, 1500, 90, 40},
            {"rocketexplosion10", -2000, 1200, 900, 40, 25},
            {"rocketexplosion11", -1400, 1600, 500, 40, 15},
            {"rocketexplosion20", 2000, 1200, 900, 140, 25},
            {"rocketexplosion21", 1400, 1600, 500, 140, 15},
            {"rocketstart10", 0, -1200, 1500, 90, 30},
            {"rocketstart11", 0, 800, 700, 90, 15},
            {"rocketstart0", 0, 800, 700, 90, 15},
            {"rocketstart1", 0, 400, 1200, 90, -20},
        };
        return m;
    }();
    return manifest;
}

} // namespace mediagen
