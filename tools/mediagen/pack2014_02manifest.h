#pragma once
// The 2014 pack's second mission's map content, on the first town's floor, in rain: the
// first scene's burning sheds in the town ("s1_fire"), the shed that warns of the spread
// ("stage1firewarning") and the gas tank that must not catch fire ("firelose"); the
// second scene beside the factory in the north, hidden until the meteor has come down
// (the factory "s2_factory", two injured workers, the fire starters at the impact), the
// impact zone and the toxic zone, the two clouds' effect objects and triggers ("cloud1",
// "cloud2"), the two spark groups, the meteor's action-step effects, a runner fleeing the
// impact, the squad with its tanker, its firefighters and its ambulance, the ABC rescue
// vehicle held back ("special_rw"), the second wave that comes after the impact ("wave2")
// and the camera locations of the three flights.

#include "tools/mediagen/missionmanifest.h"

#include <string>
#include <utility>
#include <vector>

namespace mediagen {

inline constexpr const char* kQ1402Shed = "Prototypes/Objects/Mission02/m02shed.q4p";
inline constexpr const char* kQ1402Tank = "Prototypes/Objects/Industry/tank01.q4p";
inline constexpr const char* kQ1402Factory = "Prototypes/Houses/Mission02/m02house_tall.q4p";
inline constexpr const char* kQ1402Gas = "Prototypes/Objects/Particles/gas01.q4p";
inline constexpr const char* kQ1402Sparks = "Prototypes/Objects/Particles/m02sparks.q4p";
inline constexpr const char* kQ1402Smoke = "Prototypes/Objects/Particles/meteorsmoke01.q4p";
inline constexpr const char* kQ1402Blast = "Prototypes/Objects/Particles/m02explosion.q4p";
inline constexpr const char* kQ1402Worker = "Prototypes/Persons/Civil/civilman01_white.q4p";
inline constexpr const char* kQ1402Runner = "Prototypes/Persons/Civil/civilwoman03_blue.q4p";
inline constexpr const char* kQ1402Firefighter = "Prototypes/Persons/Fire Department/firefighter.q4p";
inline constexpr const char* kQ1402Tanker = "Prototypes/Vehicles/Fire Department/tlf.q4p";
inline constexpr const char* kQ1402Rescue = "Prototypes/Vehicles/Fire Department/rw.q4p";
inline constexpr const char* kQ1402Ambulance = "Prototypes/Vehicles/Ambulance/rtw.q4p";
inline constexpr const char* kQ1402DoctorCar = "Prototypes/Vehicles/Ambulance/nef.q4p";
// What burns as the squad arrives.
inline constexpr const char* kQ1402FirstFires[] = {"s1_fire"};

// The keys of the parameter file "Specs/missions/missionq14_02.xml" and the values shipped.
inline const std::vector<std::pair<std::string, std::string>>& Mission2014_02Parameters() {
    static const std::vector<std::pair<std::string, std::string>> parameters = {
        {"CS_StartSpeed", "6.0"},
        {"CS_EndSpeed", "12.0"},
        {"CS_MeteorGoto_CameraSpeed_Start", "4.0"},
        {"CS_MeteorGoto_CameraSpeed_End", "10.0"},
        {"CS_Meteor_CameraSpeed_Start", "3.0"},
        {"CS_Meteor_CameraSpeed_End", "8.0"},
        {"CS_MeteorGoto_WaitTime", "2.0"},
        {"CS_MeteorGoto_ShowS2Objects", "3.0"},
        {"CS_Meteor_action1", "2.0"},
        {"CS_Meteor_action2", "3.5"},
        {"CS_Meteor_shake_start", "3.0"},
        {"CS_Meteor_shake_duration", "2.0"},
        {"CS_Meteor_shake_strenght", "20.0"},
        {"CS_Meteor_WaitTIme", "2.0"},
        {"CS_Meteor_Sound1", "0.5"},
        {"CS_Meteor_Sound2", "2.5"},
        {"CS_Meteor_Sound3", "3.0"},
        {"CS_Meteor_TimerStartBurning", "3.5"},
        {"SupplyInjuredFF", "4"},
        {"SupplyInjuredFFABC", "2"},
        {"Time_Spark01a", "20.0"},
        {"Time_Spark01b", "25.0"},
        {"Time_Spark02a", "30.0"},
        {"Time_Spark02b", "35.0"},
        {"Hint03_BurningObjects", "15"},
        {"Hint04_BurningObjects", "20"},
        {"Fail_MaxBurnObj", "25"},
        {"Fail_MaxSquadCarsDestroyed", "1"},
        {"BurningObjectsToStartMissionState2", "1"},
        {"LifeForSquadPersonsInImpactZone", "10"},
        {"LifeForSquadVehiclesInImpactZone", "30"},
        {"ToxicCloud_Time_grow", "90.0"},
        {"ToxicCloud_Time_shrink", "60.0"},
        {"ToxicCloud1", "5.0"},
        {"ToxicCloud2", "15.0"},
        {"PersonContaminationLifeDrain", "1.0"},
        {"Time_ToxicHint07", "10.0"},
        {"TimeRainFadeOut_Start", "300.0"},
        {"TimeRainFadeOut_Duration", "60.0"},
    };
    return parameters;
}

inline const MissionManifest& Mission2014_02Manifest() {
    static const MissionManifest manifest = [] {
        MissionManifest m;
        m.mapName = "2014_m02";
        m.floor = "mod:Maps/2012_fp1.eft";
        using A = ManifestActor;
        m.actors = {
            // The first scene: the town's fires, the warning shed and the gas tank.
            {A::kObject, "s1_fire", kQ1402Shed, 0, -1500, 600, 0.0f},
            {A::kObject, "s1_fire", kQ1402Shed, 0, 1500, 600, 0.0f},
            {A::kObject, "stage1firewarning", kQ1402Shed, 0, -1900, 900, 0.0f},
            {A::kObject, "firelose", kQ1402Tank, 0, 2200, 2600, 0.0f},
            // The second scene at the factory, in the block east of the middle street.
            {A::kHouse, "s2_factory", kQ1402Factory, 0, 1000, 3200, 0.0f},
            {A::kPerson, "s2_worker", kQ1402Worker, 0, -300, 2600, 0.0f, true},
            {A::kPerson, "s2_worker", kQ1402Worker, 0, 300, 2600, 0.0f, true},
            {A::kObject, "s2_firestarter", kQ1402Shed, 0, -600, 2300, 0.0f},
            {A::kObject, "s2_firestarter", kQ1402Shed, 0, 600, 2300, 0.0f},
            // The meteor's action steps and the clouds' effects.
            {A::kObject, "action1_smoke", kQ1402Smoke, 0, 0, 2400, 0.0f},
            {A::kObject, "action2_blast", kQ1402Blast, 0, 0, 2450, 0.0f},
            {A::kObject, "cloud1_gas", kQ1402Gas, 0, -800, 2700, 0.0f},
            {A::kObject, "cloud2_gas", kQ1402Gas, 0, 800, 2700, 0.0f},
            // The spark groups: while a start object burns its sparks fly, and after the
            // delay its receiver catches fire.
            {A::kObject, "spark01a_start", kQ1402Shed, 0, -1200, 1800, 0.0f},
            {A::kObject, "spark01a", kQ1402Sparks, 0, -1350, 1900, 0.0f},
            {A::kObject, "spark01a_receiver", kQ1402Shed, 0, -1500, 2000, 0.0f},
            {A::kObject, "spark02a_start", kQ1402Shed, 0, 1200, 1800, 0.0f},
            {A::kObject, "spark02a", kQ1402Sparks, 0, 1350, 1900, 0.0f},
            {A::kObject, "spark02a_receiver", kQ1402Shed, 0, 1500, 2000, 0.0f},
            // A passer-by who flees the impact.
            {A::kPerson, "cutscene_runner", kQ1402Runner, 0, 200, 1900, 0.0f},
            // The squad at the south end of the middle street.
            {A::kVehicle, "squad_tlf", kQ1402Tanker, 2, -150, -3300, 1.5708f},
            {A::kVehicle, "squad_rtw", kQ1402Ambulance, 22, 150, -3300, 1.5708f},
            // The doctor's car: its paramedic treats the injured the meteor leaves, whom the
            // ambulance's stretcher bearer carries away.
            {A::kVehicle, "squad_nef", kQ1402DoctorCar, 21, 150, -2900, 1.5708f},
            {A::kPerson, "squad_ff", kQ1402Firefighter, 0, -350, -2700, 0.0f},
            {A::kPerson, "squad_ff", kQ1402Firefighter, 0, -350, -2600, 0.0f},
            {A::kPerson, "squad_ff", kQ1402Firefighter, 0, 350, -2700, 0.0f},
            {A::kPerson, "squad_ff", kQ1402Firefighter, 0, 350, -2600, 0.0f},
            // The ABC rescue vehicle, held back until two ABC firefighters are hurt.
            {A::kVehicle, "special_rw", kQ1402Rescue, 7, 450, -3300, 1.5708f, false, true, 450, -4700},
            // The second wave, held back until the meteor has come down.
            {A::kVehicle, "wave2", kQ1402Ambulance, 22, -450, -3300, 1.5708f, false, true, -450, -4700},
            {A::kVehicle, "wave2", kQ1402Tanker, 2, -750, -3300, 1.5708f, false, true, -750, -4700},
        };
        m.areas = {
            {"s2_impactzone", 0, 2600, 700},
            {"toxic_zone", 0, 2700, 1100},
        };
        m.triggers = {
            {"cloud1", -800, 2700, 300},
            {"cloud2", 800, 2700, 300},
        };
        m.cameras = {
            {"cutscene0", 0, -5000, 3000, 90, 40},       {"cutscene1", -1500, 0, 2200, 60, 45},
            {"cutscene2", 0, -2000, 1800, 90, 50},       {"meteorite_start0", 0, 0, 2500, 90, 30},
            {"meteorite_start1", 0, 1200, 2200, 90, 40}, {"meteorite0", -900, 1400, 900, 70, 25},
            {"meteorite1", 0, 1800, 700, 90, 20},
        };
        m.rain = 0.8f;
        return m;
    }();
    return manifest;
}

} // namespace mediagen
