#pragma once
// The 2013 pack's second mission's map content, on the first town's floor: the digging
// site in the north-west ("fire_digging", its generator) and the workers' camp in the
// north-east ("fire_camp", the camp's tree), two sheds already burning in between as the
// squad arrives; the gas fountain in the west with its effect and six clouds
// ("gasfountainNN_cloud") that drift along three paths ("gasfountainNN_cloud_path") over
// the fields where workers stand; the two magma fountains in the east with their lava and
// effects; two spark trees ("funkenflugNN") with their effects and targets; the trigger
// "truck_wait" on the middle street; the camera locations of the five flights; the squad
// at the south end of the middle street and its reserves waiting beyond the edge.

#include "tools/mediagen/missionmanifest.h"

#include <string>
#include <utility>
#include <vector>

namespace mediagen {

inline constexpr const char* kQ1302Shed = "Prototypes/Objects/Mission02/m02shed.q4p";
inline constexpr const char* kQ1302Tree = "Prototypes/Objects/Trees/tree01.q4p";
inline constexpr const char* kQ1302Generator = "Prototypes/Objects/Industry/tank01.q4p";
inline constexpr const char* kQ1302Lava = "Prototypes/Objects/Mission02/m02part.q4p";
inline constexpr const char* kQ1302Gas = "Prototypes/Objects/Particles/gas01.q4p";
inline constexpr const char* kQ1302Cloud = "Prototypes/Objects/Particles/Contam2_m09.q4p";
inline constexpr const char* kQ1302Sparks = "Prototypes/Objects/Particles/m02sparks.q4p";
inline constexpr const char* kQ1302Smoke = "Prototypes/Objects/Particles/meteorsmoke01.q4p";
// The vehicles whose names begin so wait hidden until the mission brings them in.
inline constexpr const char* kQ1302ReservePrefix = "supply_";
// The objects that burn as the squad arrives.
inline constexpr const char* kQ1302FirstFires[] = {"fire_start01", "fire_start02"};
// The parameter file's cloud and path counts, which the map's objects match.
inline constexpr int kQ1302Clouds = 6;
inline constexpr int kQ1302CloudPaths = 3;

// The keys of the parameter file "Specs/missions/missionq13_02.xml" and the values shipped.
inline const std::vector<std::pair<std::string, std::string>>& Mission2013_02Parameters() {
    static const std::vector<std::pair<std::string, std::string>> parameters = {
        {"TimeIsFirePlaneReady", "30.0"},
        // The gas fountain erupts once a single object still burns.
        {"MissionStep1To2", "1"},
        {"CameraShake_GoToGasFountain_Duration", "5.0"},
        {"CameraShake_GoToGasFountain_Strength", "20.0"},
        {"CameraShake_GasFountain_Duration", "5.0"},
        {"CameraShake_GasFountain_Strength", "20.0"},
        {"CameraShake_Lava_Duration", "5.0"},
        {"CameraShake_Lava_Strength", "20.0"},
        // The limits count burning fires of the site's and the camp's objects: two of each
        // may burn at once, three civilians may be injured.
        {"Fail_MaxDiggingObjBurn", "6"},
        {"Fail_MaxCampObjBurn", "6"},
        {"Fail_MaxInjuredCivil", "3"},
        {"Hint_04_Time", "60.0"},
        {"TimeShakeLava_Start", "2.0"},
        {"TimeShakeLava_StartFireEffect", "3.0"},
        {"TimeShakeLava_StartBurnObj", "6.0"},
        {"TimeShakeLava_Stop", "10.0"},
        {"TimeStartSecoundMagmaFountainSFX", "4.0"},
        {"TimeStart3rdPhase", "90.0"},
        {"TimeTruckWaitTime", "2.5"},
        {"CutSceneStart_CameraSpeedInMeters", "8.0"},
        {"CutSceneGoToGasFountain_CameraSpeedInMeters", "8.0"},
        {"CutSceneGasFountain_CameraSpeedInMeters", "4.0"},
        {"CutSceneGoToFountain_CameraSpeedInMeters", "8.0"},
        {"CutSceneFountain_CameraSpeedInMeters", "4.0"},
        {"ToxicCloud_NumPath", std::to_string(kQ1302CloudPaths)},
        {"ToxicCloud_NumCloud", std::to_string(kQ1302Clouds)},
        {"ToxicCloud_DelayTimer", "8.0"},
        {"ToxicCloud_Distance", "6.0"},
        {"ToxicCloud_PersonContaminationLifeDrain", "1.0"},
        {"ToxicCloud_PersonLife", "0.6"},
        {"TreeParticleEffect_Time", "20.0"},
        {"TreeParticleEffect_Num", "2"},
    };
    return parameters;
}

inline const MissionManifest& Mission2013_02Manifest() {
    static const MissionManifest manifest = [] {
        MissionManifest m;
        m.mapName = "2013_m02";
        m.floor = "mod:Maps/2012_fp1.eft";
        const char* worker = "Prototypes/Persons/Civil/civilman01_white.q4p";
        const char* worker2 = "Prototypes/Persons/Civil/civilman01_red.q4p";
        const char* camper = "Prototypes/Persons/Civil/civilwoman03_blue.q4p";
        const char* firefighter = "Prototypes/Persons/Fire Department/firefighter.q4p";
        const char* paramedic = "Prototypes/Persons/Ambulance/paramedic.q4p";
        const char* bearer = "Prototypes/Persons/Ambulance/paramedicteam.q4p";
        const char* tlf = "Prototypes/Vehicles/Fire Department/tlf.q4p";
        const char* gtf = "Prototypes/Vehicles/Fire Department/gtf.q4p";
        const char* rw = "Prototypes/Vehicles/Fire Department/rw.q4p";
        const char* lfkf = "Prototypes/Vehicles/Fire Department/lfkf.q4p";
        const char* rtw = "Prototypes/Vehicles/Ambulance/rtw.q4p";
        const char* nef = "Prototypes/Vehicles/Ambulance/nef.q4p";
        const char* truck = "Prototypes/Vehicles/Civil/civildeliveryvan.q4p";
        using A = ManifestActor;
        const auto vehicle = [](const char* name, const char* prototype, int type, float x, float y) {
            return A{A::kVehicle, name, prototype, type, x, y, 1.5708f, false, true, x, -4700};
        };
        const auto reserve = [](const char* name, const char* prototype, int type, float x) {
            return A{A::kVehicle, name, prototype, type, x, -3600, 1.5708f, false, true, x, -4600};
        };
        m.actors = {
            // The digging site.
            {A::kObject, "fire_digging", kQ1302Shed, 0, -2600, 2100, 0.0f},
            {A::kObject, "fire_digging", kQ1302Shed, 0, -2200, 2400, 0.0f},
            {A::kObject, "fire_digging_generator", kQ1302Generator, 0, -2400, 1700, 0.0f},
            {A::kPerson, "worker", worker, 0, -2000, 1900, 0.0f},
            {A::kPerson, "worker", worker2, 0, -2100, 1500, 0.0f},
            // The camp.
            {A::kObject, "fire_camp", kQ1302Shed, 0, 2100, 2300, 0.0f},
            {A::kObject, "fire_camp", kQ1302Shed, 0, 2500, 2000, 0.0f},
            {A::kObject, "fire_02_tree_camp", kQ1302Tree, 0, 2300, 1700, 0.0f},
            {A::kPerson, "camper", camper, 0, 1900, 1800, 0.0f},
            // What burns as the squad arrives.
            {A::kObject, "fire_start01", kQ1302Shed, 0, -1100, 700, 0.0f},
            {A::kObject, "fire_start02", kQ1302Shed, 0, 900, 800, 0.0f},
            // The gas fountain, its clouds and the field workers its clouds drift over.
            {A::kObject, "gasfountain01_pfx", kQ1302Gas, 0, -3200, -600, 0.0f},
            {A::kObject, "gasfountain01_cloud", kQ1302Cloud, 0, -3200, -500, 0.0f},
            {A::kObject, "gasfountain02_cloud", kQ1302Cloud, 0, -3100, -600, 0.0f},
            {A::kObject, "gasfountain03_cloud", kQ1302Cloud, 0, -3200, -700, 0.0f},
            {A::kObject, "gasfountain04_cloud", kQ1302Cloud, 0, -3300, -600, 0.0f},
            {A::kObject, "gasfountain05_cloud", kQ1302Cloud, 0, -3150, -550, 0.0f},
            {A::kObject, "gasfountain06_cloud", kQ1302Cloud, 0, -3250, -650, 0.0f},
            {A::kPerson, "fieldworker", worker, 0, -1800, -300, 0.0f},
            {A::kPerson, "fieldworker", worker2, 0, -1600, -1200, 0.0f},
            // The magma fountains, their lava (hidden until they erupt) and effects.
            {A::kObject, "fountain01", kQ1302Shed, 0, 3100, -400, 0.0f},
            {A::kObject, "fountain02", kQ1302Shed, 0, 3300, 700, 0.0f},
            {A::kObject, "fountain01_lava", kQ1302Lava, 0, 2900, -400, 0.0f},
            {A::kObject, "fountain02_lava", kQ1302Lava, 0, 3100, 700, 0.0f},
            {A::kObject, "fountain01_pfx", kQ1302Smoke, 0, 3100, -300, 0.0f},
            {A::kObject, "fountain02_pfx", kQ1302Smoke, 0, 3300, 800, 0.0f},
            // The spark trees, their sparks and what their sparks set on fire.
            {A::kObject, "funkenflug01", kQ1302Tree, 0, -700, 2700, 0.0f},
            {A::kObject, "funkenflug01_pfx", kQ1302Sparks, 0, -700, 2700, 0.0f},
            {A::kObject, "funkenflug01_target", kQ1302Shed, 0, -400, 3000, 0.0f},
            {A::kObject, "funkenflug02", kQ1302Tree, 0, 1100, 2900, 0.0f},
            {A::kObject, "funkenflug02_pfx", kQ1302Sparks, 0, 1100, 2900, 0.0f},
            {A::kObject, "funkenflug02_target", kQ1302Shed, 0, 1400, 3200, 0.0f},
            // A lorry of the digging site that waits at the street's trigger.
            {A::kVehicle, "dig_truck", truck, 0, 150, -1100, 1.5708f},
            // The squad at the south end of the middle street.
            vehicle("squad_tlf", tlf, 8, -120, -3300),
            vehicle("squad_gtf", gtf, 200, 120, -3300),
            vehicle("squad_lfkf", lfkf, 201, 360, -3300),
            vehicle("squad_rw", rw, 7, -360, -3300),
            vehicle("squad_rtw", rtw, 24, -120, -2900),
            vehicle("squad_nef", nef, 21, 120, -2900),
            {A::kPerson, "squad_ff", firefighter, 0, -350, -2700, 0.0f},
            {A::kPerson, "squad_ff", firefighter, 0, -350, -2600, 0.0f},
            {A::kPerson, "squad_ff", firefighter, 0, -250, -2700, 0.0f},
            {A::kPerson, "squad_ff", firefighter, 0, -250, -2600, 0.0f},
            {A::kPerson, "squad_doctor", paramedic, 0, 350, -2600, 0.0f},
            {A::kPerson, "squad_bearer", bearer, 0, 350, -2800, 0.0f},
            // The reserves ("supply_…") wait beyond the south edge until the mission calls them.
            reserve("supply_tlf", tlf, 8, 1700),
            reserve("supply_rw", rw, 7, 1900),
            reserve("supply_rtw", rtw, 24, 2100),
            reserve("supply_lfkf", lfkf, 201, 2300),
        };
        // The clouds drift east and south-east from the fountain, over the fields.
        m.paths = {
            {"gasfountain01_cloud_path", {{-3200, -500}, {-2000, -300}, {-800, 0}}, 0.6f},
            {"gasfountain02_cloud_path", {{-3100, -600}, {-2100, -1000}, {-1100, -1500}}, 0.6f},
            {"gasfountain03_cloud_path", {{-3200, -700}, {-2600, -1600}, {-1800, -2200}}, 0.6f},
        };
        m.triggers = {
            {"truck_wait", 150, -1400, 150},
        };
        m.cameras = {
            {"cutscene0", 0, -5000, 3000, 90, 40},           {"cutscene1", -1500, 0, 2200, 60, 45},
            {"cutscene2", 0, -2000, 1800, 90, 50},           {"gasfountain010", -1500, -1500, 1800, 150, 40},
            {"gasfountain011", -2200, -1200, 1500, 150, 40}, {"gasfountain00", -2600, -1300, 1200, 120, 35},
            {"gasfountain01", -2700, -200, 1200, 200, 35},   {"fountain010", 1500, -1500, 1800, 30, 40},
            {"fountain011", 2200, -1000, 1500, 30, 40},      {"fountain00", 2400, -500, 1200, 20, 35},
            {"fountain01", 2500, 500, 1200, 340, 35},
        };
        return m;
    }();
    return manifest;
}

} // namespace mediagen
