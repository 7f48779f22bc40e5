#pragma once
// The 2014 pack's first mission's map content, on the first town's floor: a barn already
// burning at the forest's edge in the north-west as the brigade arrives, the forest
// behind it whose trees catch fire in two stages ("forrest_fire_01", "forrest_fire_02"),
// the alley of sheds in the north-east, again in two stages ("alley_fire_01",
// "alley_fire_02"), the town's houses in between ("city", each watched while it burns),
// the camera locations of the opening flight ("cutscene0".."2") and the historic brigade
// at the south end of the middle street: two horse-drawn engines and four firefighters.

#include "tools/mediagen/missionmanifest.h"

#include <string>
#include <utility>
#include <vector>

namespace mediagen {

inline constexpr const char* kQ1401Shed = "Prototypes/Objects/Mission02/m02shed.q4p";
inline constexpr const char* kQ1401Tree = "Prototypes/Objects/Trees/tree01.q4p";
inline constexpr const char* kQ1401Engine = "Prototypes/Vehicles/Fire Department/tlf_historic.q4p";
inline constexpr const char* kQ1401Firefighter =
    "Prototypes/Persons/Fire Department/firefighter_historic.q4p";
// What burns as the brigade arrives.
inline constexpr const char* kQ1401FirstFires[] = {"fire_start01"};

// The keys of the parameter file "Specs/missions/missionq14_01.xml" and the values shipped.
inline const std::vector<std::pair<std::string, std::string>>& Mission2014_01Parameters() {
    static const std::vector<std::pair<std::string, std::string>> parameters = {
        {"Hint_New_Unit_Time", "20.0"},
        {"Hint_05_Time", "45.0"},
        {"Hint_06_Time", "90.0"},
        {"Hint_07_Time", "120.0"},
        {"Hint_08_Time", "150.0"},
        {"CSS_StartSpeed", "6.0"},
        {"CSS_EndSpeed", "12.0"},
        {"Squad_H_FF_Use_AxeTime", "30.0"},
        {"Squad_H_FF_run_back_from_fire", "2.0"},
        {"Squad_H_FF_Look_Around_Radius", "8.0"},
        {"Squad_H_TLF_run_back_from_fire", "2.0"},
        {"FFMsgIntervall", "10.0"},
        {"WaitTimeForFFHistoricSymbol", "8.0"},
        // A house of the town may burn this long before the town is lost.
        {"Fail_03_time", "90.0"},
    };
    return parameters;
}

inline const MissionManifest& Mission2014_01Manifest() {
    static const MissionManifest manifest = [] {
        MissionManifest m;
        m.mapName = "2014_m01";
        m.floor = "mod:Maps/2012_fp1.eft";
        using A = ManifestActor;
        const auto engine = [](const char* name, float x) {
            return A{A::kVehicle, name, kQ1401Engine, 30, x, -3300, 1.5708f, false, true, x, -4700};
        };
        m.actors = {
            // The barn at the forest's edge and the forest in its two stages.
            {A::kObject, "fire_start01", kQ1401Shed, 0, -1800, 1200, 0.0f},
            {A::kObject, "forrest_fire_01", kQ1401Tree, 0, -2200, 1600, 0.0f},
            {A::kObject, "forrest_fire_01", kQ1401Tree, 0, -2000, 1800, 0.0f},
            {A::kObject, "forrest_fire_02", kQ1401Tree, 0, -2600, 2200, 0.0f},
            {A::kObject, "forrest_fire_02", kQ1401Tree, 0, -2400, 2500, 0.0f},
            // The alley of sheds in its two stages.
            {A::kObject, "alley_fire_01", kQ1401Shed, 0, 1800, 1500, 0.0f},
            {A::kObject, "alley_fire_01", kQ1401Shed, 0, 2100, 1700, 0.0f},
            {A::kObject, "alley_fire_02", kQ1401Shed, 0, 2400, 2100, 0.0f},
            {A::kObject, "alley_fire_02", kQ1401Shed, 0, 2700, 2300, 0.0f},
            // The town's houses, watched while they burn.
            {A::kObject, "city", kQ1401Shed, 0, -300, 800, 0.0f},
            {A::kObject, "city", kQ1401Shed, 0, 300, 800, 0.0f},
            {A::kObject, "city", kQ1401Shed, 0, 0, 1300, 0.0f},
            // The historic brigade.
            engine("squad_tlf_historic", -150),
            engine("squad_tlf_historic", 150),
            {A::kPerson, "squad_ff_historic", kQ1401Firefighter, 0, -350, -2700, 0.0f},
            {A::kPerson, "squad_ff_historic", kQ1401Firefighter, 0, -350, -2600, 0.0f},
            {A::kPerson, "squad_ff_historic", kQ1401Firefighter, 0, 350, -2700, 0.0f},
            {A::kPerson, "squad_ff_historic", kQ1401Firefighter, 0, 350, -2600, 0.0f},
        };
        m.cameras = {
            {"cutscene0", 0, -5000, 3000, 90, 40},
            {"cutscene1", -1500, 0, 2200, 60, 45},
            {"cutscene2", 0, -2000, 1800, 90, 50},
        };
        return m;
    }();
    return manifest;
}

} // namespace mediagen
