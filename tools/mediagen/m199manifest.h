#pragma once
// The valley below the dam, on the first town's floor: the dam across the north with its
// cracking emitters and loose parts, a chemical works in the west with its acid tank,
// valve, pool, puddles and flowing chemicals, a field of debris and a snow field in the
// east with their hidden victims, the house in the middle of the valley that the flood
// brings down (its collapsed form, parts, dust and persons wait hidden), the water of the
// second scene with its drowning victims, diver zone and splashes, the two save spots the
// squad must reach before the wave, the snow slide's steps up on the slope, the squad at
// the south end, the second wave at the east edge, the reserves beyond the south edge
// and the camera locations of the opening flight and the three cutscenes.

#include "tools/mediagen/missionmanifest.h"

#include <string>
#include <utility>
#include <vector>

namespace mediagen {

inline constexpr const char* kM10Dust = "Prototypes/Objects/Particles/avalanchedust01.q4p";
inline constexpr const char* kM10Bubbles = "Prototypes/Objects/Particles/bubbles01.q4p";
inline constexpr const char* kM10Contamination = "Prototypes/Objects/Particles/contam4.q4p";
inline constexpr const char* kM10Part = "Prototypes/Objects/Mission02/m02part.q4p";
inline constexpr const char* kM10House = "Prototypes/Houses/Residential/house01.q4p";
inline constexpr const char* kM10OpenHouse = "Prototypes/OpenHouses/Mission02/m02house_floor.q4p";
// The vehicles whose names begin so wait hidden until the mission brings them in.
inline constexpr const char* kM10ReservePrefix = "supply_";
// The flooded middle of the valley: whatever stands here when the wave comes is lost.
inline constexpr float kM10UnsafeX = 0.0f, kM10UnsafeY = 1200.0f, kM10UnsafeHalf = 1400.0f;

// A square of water (a liquid) around a point.
struct M10Liquid {
    const char* name;
    float x, y, half;
};
// A start and entry point the squad's vehicles return to.
struct M10Point {
    const char* name;
    float x, y;
};

inline const std::vector<M10Liquid>& Mission10Liquids() {
    static const std::vector<M10Liquid> liquids = {
        {"chemical", -2500, 400, 250},
        {"savespot1_water", -1800, -900, 200},
        {"savespot2_water", 1800, -900, 200},
        {"s2_flood1", kM10UnsafeX, kM10UnsafeY, kM10UnsafeHalf},
    };
    return liquids;
}

inline const std::vector<M10Point>& Mission10Points() {
    static const std::vector<M10Point> points = {{"savespot1", -1800, -1500}, {"savespot2", 1800, -1500}};
    return points;
}

// The keys of the parameter file "Specs/missions/mission10.xml" and the values shipped.
inline const std::vector<std::pair<std::string, std::string>>& Mission10Parameters() {
    static const std::vector<std::pair<std::string, std::string>> parameters = {
        {"MaxAllowedDeadCivilianToMissionFail", "6"},
        {"MaxAllowedDeadSquadsToMissionFail", "6"},
        {"SupplyCountNEF", "2"},
        {"SupplyCountRTW", "2"},
        {"SupplyCountRW", "1"},
        {"SupplyCountTLF", "1"},
        {"SupplyCountDEKONP", "1"},
        {"SupplyCountBKF", "1"},
        {"SupplyCountBH", "1"},
        {"SupplyCountDoctors1", "2"},
        {"SupplyCountDoctors2", "3"},
        {"SupplyCountParamedicTeams1", "2"},
        {"SupplyCountParamedicTeams2", "3"},
        {"SupplyCountRescueDogLeader1", "1"},
        {"SupplyCountRescueDogLeader2", "2"},
        {"SupplyCountRescueDog1", "1"},
        {"SupplyCountFirefighter", "4"},
        {"SupplyCountABCFirefighterPart1", "3"},
        {"SupplyCountABCFirefighterPart2", "2"},
        {"SupplyCountEngineers", "2"},
        {"SupplyCountPolicemen", "4"},
        {"Hint02Time", "120.0"},
        {"Hint03Time", "90.0"},
        {"Hint04Time", "120.0"},
        {"Hint07Time1", "60.0"},
        {"Hint07Time2", "60.0"},
        {"Hint09Time1", "100.0"},
        {"Hint09Time2", "60.0"},
        {"Hint10Time1", "20.0"},
        {"Hint10Time2", "60.0"},
        {"Hint14Time1", "60.0"},
        {"Hint14Time2", "90.0"},
        {"Hint19Time", "30.0"},
        {"PlayCutsceneDam_Time", "180.0"},
        {"Hint20Time", "30.0"},
        {"Hint22Time", "60.0"},
        {"Hint23Time", "30.0"},
        {"CollapsingBuildingTime", "180.0"},
        {"Hint24Time", "30.0"},
        {"Hint25Time", "90.0"},
        {"Hint27Time", "60.0"},
        // The countdown once the diver zone is empty: long enough to bring a drowning
        // victim ashore and see to the injured before the snow slide.
        {"MissionEndTime", "240.0"},
        {"Hint29Time", "180.0"},
        {"Hint30Time", "60.0"},
        {"StartDamParticleEffect2_Time", "180.0"},
        {"StartDamParticleEffect3_Time", "180.0"},
        {"DamObjectsForce", "32000.0"},
        // Replaced when the map is loaded (30 s over the stage's emitters).
        {"TimeIntervalForDamParticleEffects2", "10.0"},
        {"TimeIntervalForDamParticleEffects3", "10.0"},
        {"TimeIntervalForDamParticleEffects4", "0.0"},
        {"EnablePhysicObjects1_Time", "1.0"},
        {"EnablePhysicObjects2_Time", "3.0"},
        {"S2TimeInterval_CollapsingHouseParts", "1.0"},
        {"S2TimeInterval_SnowSlideEffects", "1.0"},
        {"EnergyAmountInPercent", "10.0"},
        {"HealthInPercentToStartFleeing", "80.0"},
        {"UseAcidTankTimeDuration", "10.0"},
        {"DissableBubbleEffectTimeInterval", "1.5"},
        {"CutsceneIntroCamSpeed", "10.0"},
        {"Cutscene_Dam_CameraTransitionTime", "5.0"},
        {"EndCutsceneDam_Time", "5.0"},
        {"Cutscene_CollapsingHouse_CameraTransitionTime", "5.0"},
        {"EndCutsceneCollapsingHouse_Time", "8.0"},
        {"Cutscene_Snowslide_CameraTransitionTime", "5.0"},
        {"EndCutsceneSnowslide_Time", "8.0"},
    };
    return parameters;
}

inline const MissionManifest& Mission10Manifest() {
    static const MissionManifest manifest = [] {
        MissionManifest m;
        m.mapName = "2012_m10";
        m.floor = "mod:Maps/2012_fp1.eft";
        const char* man = "Prototypes/Persons/Civil/civilman01_white.q4p";
        const char* man2 = "Prototypes/Persons/Civil/civilman01_red.q4p";
        const char* woman = "Prototypes/Persons/Civil/civilwoman03_blue.q4p";
        const char* woman2 = "Prototypes/Persons/Civil/civilwoman06_red.q4p";
        const char* firefighter = "Prototypes/Persons/Fire Department/firefighter.q4p";
        const char* paramedic = "Prototypes/Persons/Ambulance/paramedic.q4p";
        const char* bearer = "Prototypes/Persons/Ambulance/paramedicteam.q4p";
        const char* dogleader = "Prototypes/Persons/Police/dogleader_m04.q4p";
        const char* dog = "Prototypes/Persons/Ambulance/rescuedog.q4p";
        const char* engineer = "Prototypes/Persons/TEC/engineer_m03.q4p";
        const char* officer = "Prototypes/Persons/Police/officer.q4p";
        const char* tlf = "Prototypes/Vehicles/Fire Department/tlf.q4p";
        const char* rw = "Prototypes/Vehicles/Fire Department/rw.q4p";
        const char* dekon = "Prototypes/Vehicles/Fire Department/dekon.q4p";
        const char* fmb = "Prototypes/Vehicles/Fire Department/fmb.q4p";
        const char* bh = "Prototypes/Vehicles/Fire Department/bh.q4p";
        const char* nef = "Prototypes/Vehicles/Ambulance/nef.q4p";
        const char* rtw = "Prototypes/Vehicles/Ambulance/rtw.q4p";
        const char* bkf = "Prototypes/Vehicles/TEC/bkf.q4p";
        const char* patrol = "Prototypes/Vehicles/Police/patrolcar.q4p";
        const char* rhc = "Prototypes/Vehicles/Ambulance/rhc.q4p";
        const char* rhf = "Prototypes/Vehicles/Police/rhf.q4p";
        const char* ekw = "Prototypes/Vehicles/TEC/ekw.q4p";
        using A = ManifestActor;
        // The squad drives in from the south edge as the mission starts.
        const auto vehicle = [](const char* name, const char* prototype, int type, float x, float y) {
            return A{A::kVehicle, name, prototype, type, x, y, 1.5708f, false, true, x, -4700};
        };
        const auto reserve = [](const char* name, const char* prototype, int type, float x) {
            return A{A::kVehicle, name, prototype, type, x, -3600, 1.5708f, false, true, x, -4600};
        };
        const auto object = [](const char* name, const char* prototype, float x, float y) {
            return A{A::kObject, name, prototype, 0, x, y, 0.0f};
        };
        const auto person = [](const char* name, const char* prototype, float x, float y) {
            return A{A::kPerson, name, prototype, 0, x, y, 0.0f};
        };
        m.actors = {
            // The dam: its first cracks run from the start, the others open in stages;
            // its loose parts are thrown towards the stones below.
            object("s1_par_w1", kM10Dust, -300, 3200),
            object("s1_par_w2", kM10Dust, -900, 3200),
            object("s1_par_w2", kM10Dust, 0, 3200),
            object("s1_par_w2", kM10Dust, 900, 3200),
            object("s1_par_w3", kM10Dust, -600, 3150),
            object("s1_par_w3", kM10Dust, 600, 3150),
            object("phys_w4", kM10Dust, -300, 3100),
            object("phys_w4", kM10Dust, 300, 3100),
            object("s1_phys_w1", kM10Part, -400, 3000),
            object("s1_phys_w1", kM10Part, 400, 3000),
            object("s1_phys_w2", kM10Part, 0, 3000),
            // The chemical works.
            object("chemical_acid", "Prototypes/Objects/Industry/tank01.q4p", -2800, 400),
            object("cemical_swich", "Prototypes/Objects/Misc/controlbox01.q4p", -2200, -300),
            object("chemical_flood", kM10Bubbles, -2600, 300),
            object("chemical_puddle", kM10Bubbles, -2300, 700),
            object("chemical_puddle", kM10Bubbles, -2100, 500),
            object("chemical_puddle", kM10Bubbles, -2700, 800),
            object("chemical_contam", kM10Contamination, -2500, 400),
            person("worker1", man, -2450, 350),
            person("worker2", man2, -2350, 250),
            // The debris field and the snow field with their hidden victims.
            A{A::kObject, "debris01", "Prototypes/Objects/Debris/debris01.q4p", 0, 2000, 0, 0.0f, false,
              false, 0, 0, "victim_debris1"},
            A{A::kObject, "debris02", "Prototypes/Objects/Debris/debris02.q4p", 0, 2300, 300, 0.0f, false,
              false, 0, 0, "victim_debris2"},
            person("victim_debris1", man, 2000, 0),
            person("victim_debris2", woman, 2300, 300),
            person("victim_snow", man2, 2600, 2000),
            person("victim_snow", woman2, 2900, 2300),
            // The house in the valley, in the block west of the middle street, and the ruin
            // it becomes.
            A{A::kHouse, "s1_db", kM10House, 0, -1000, 800, 0.0f},
            A{A::kOpenHouse, "s2_db_destroyed1", kM10OpenHouse, 0, -1000, 800, 0.0f},
            object("0", kM10Part, -1150, 700),
            object("1", kM10Part, -850, 700),
            object("2", kM10Part, -1150, 900),
            object("3", kM10Part, -850, 900),
            object("4", kM10Part, -1000, 800),
            object("s2_db_par_w1", kM10Dust, -1150, 800),
            object("s2_db_par_w2", kM10Dust, -850, 800),
            object("s2_db_par_w3", kM10Dust, -1000, 650),
            object("s2_db_par_w5", kM10Dust, -1000, 950),
            person("s2_db_person1", man, -1050, 800),
            person("s2_db_person2", woman, -950, 800),
            // The water of the second scene.
            person("s2_victim_drowning1", man2, 300, 1600),
            person("s2_victim_drowning2", woman2, -300, 1900),
            person("s2_victim_diverzone1", man, -700, 1400),
            object("s2_watersplash", kM10Bubbles, -700, 1400),
            object("s2_watersplash", kM10Bubbles, 300, 1800),
            // The snow slide comes down the slope in the north-east, step by step.
            object("s3_w1", kM10Dust, 3300, 3300),
            object("s3_w2", kM10Dust, 3100, 3000),
            object("s3_w3", kM10Dust, 2900, 2700),
            object("s3_w4", kM10Dust, 2700, 2400),
            object("s3_w5", kM10Dust, 2500, 2100),
            object("s3_w6", kM10Dust, 2300, 1800),
            // The squad at the south end of the valley.
            vehicle("squad_tlf", tlf, 8, -300, -3300),
            vehicle("squad_rw", rw, 7, 300, -3300),
            vehicle("squad_dekon", dekon, 5, -300, -2900),
            vehicle("squad_bkf", bkf, 1, 300, -2900),
            vehicle("squad_nef", nef, 21, -300, -2500),
            vehicle("squad_rtw", rtw, 24, 300, -2500),
            vehicle("squad_stw", patrol, 17, -300, -2100),
            person("squad_ff1", firefighter, -600, -3300),
            person("squad_ff2", firefighter, -600, -3200),
            person("squad_ff3", firefighter, -600, -3100),
            person("squad_doctor", paramedic, 600, -2600),
            person("squad_bearer", bearer, 600, -2800),
            person("squad_dogleader", dogleader, -600, -2700),
            person("squad_dog", dog, -650, -2650),
            person("squad_engineer", engineer, 600, -3000),
            person("squad_police", officer, -600, -2100),
            // The second wave waits at the east edge for the flood.
            A{A::kVehicle, "second_rw", rw, 7, 3600, -1500, 3.1416f},
            A{A::kVehicle, "second_fmb", fmb, 12, 3600, -1000, 3.1416f},
            // The reserves wait beyond the south edge until the mission calls them.
            reserve("supply_nef", nef, 21, 1500),
            reserve("supply_rtw", rtw, 24, 1700),
            reserve("supply_rw", rw, 7, 1900),
            reserve("supply_tlf", tlf, 8, 2100),
            reserve("supply_dekon", dekon, 5, 2300),
            reserve("supply_bkf", bkf, 1, 2500),
            reserve("supply_bh", bh, 102, 2700),
            reserve("supply_stw", patrol, 17, 2900),
            // The medical, dog and engineers' reserves come manned: the rescue
            // helicopter with its doctor, the dog handlers' car and the engineers' truck.
            reserve("supply_rhc", rhc, 22, 3100),
            reserve("supply_rhf", rhf, 23, 3300),
            reserve("supply_ekw", ekw, 3, 3500),
        };
        m.areas = {
            {"chemical_vo2", -2500, 400, 600},
            {"chemical_vo", -2500, 400, 250},
            {"dest_stone", -500, 1500, 60},
            {"dest_stone", 500, 1500, 60},
            {"s2_unsavearea", kM10UnsafeX, kM10UnsafeY, kM10UnsafeHalf},
            {"savespot1", -1800, -1500, 400},
            {"savespot2", 1800, -1500, 400},
            {"s2_deepwater1", 0, 1800, 500},
            {"s2_diverzone1", -700, 1400, 200},
            {"s2_diverzonevictim1", -700, 1400, 120},
            {"s2_destinationPoint", 0, -600, 100},
        };
        m.cameras = {
            {"cutscene0", 0, -5000, 3000, 90, 40},      {"cutscene1", -2500, -1000, 2200, 60, 45},
            {"cutscene2", 0, 1500, 2400, 90, 50},       {"staudamm", 0, 1000, 1800, 90, 30},
            {"cutscene_db", -1000, -200, 1200, 90, 40}, {"lawine", 1800, 1000, 1500, 45, 35},
        };
        return m;
    }();
    return manifest;
}

} // namespace mediagen
