#pragma once
// The 2013 pack's fourth mission's map content, on the first town's floor: a drilling site
// north of the middle street with its drill tower, rubble under which persons lie trapped
// ("BA…", of whom the mission keeps some, and "BB…", of whom it keeps one for the rescue
// dog), the ground where the magma pool breaks out ("magmapool", its arena
// "magmapoolarena", the crack "earthcrack", the lava objects "obj_magma", the effects of
// the outbreak "…action1" to "…action5", the steady lava "…low" and the eruptions
// "…high"), workers who run away ("runaway"), the squad at the south end of the street and
// its reserves beyond the edge ("s2" appear only once the pool is out, "supply_…" when a
// loss calls them), and the camera locations of the four flights.

#include "tools/mediagen/mission2013_04media.h"
#include "tools/mediagen/missionmanifest.h"

#include <string>
#include <utility>
#include <vector>

namespace mediagen {

// The vehicles whose names are so or begin so wait hidden until the mission brings them in.
inline constexpr const char* kQ1304DelayedName = "s2";
inline constexpr const char* kQ1304ReservePrefix = "supply_";
// The area whose ambient sound the pool switches between hot and cold.
inline constexpr const char* kQ1304Ambience = "ambient_magmapool";
// The object flag that lets units cool an object ("Coolable"), which the pool carries.
inline constexpr unsigned kQ1304CoolableFlag = 0x80;
inline constexpr float kQ1304PoolX = 0.0f, kQ1304PoolY = 1800.0f, kQ1304ArenaHalf = 500.0f;

inline const MissionManifest& Mission2013_04Manifest() {
    static const MissionManifest manifest = [] {
        MissionManifest m;
        m.mapName = "2013_m04";
        m.floor = "mod:Maps/2012_fp1.eft";
        const char* firefighter = "Prototypes/Persons/Fire Department/firefighter.q4p";
        const char* paramedic = "Prototypes/Persons/Ambulance/paramedic.q4p";
        const char* bearer = "Prototypes/Persons/Ambulance/paramedicteam.q4p";
        const char* dogLeader = "Prototypes/Persons/Police/dogleader_m04.q4p";
        const char* worker = "Prototypes/Persons/Civil/civildeliveryman.q4p";
        const char* man = "Prototypes/Persons/Civil/civilman01_white.q4p";
        const char* woman = "Prototypes/Persons/Civil/civilwoman03_blue.q4p";
        const char* tlf = "Prototypes/Vehicles/Fire Department/tlf.q4p";
        const char* gtf = "Prototypes/Vehicles/Fire Department/gtf.q4p";
        const char* rw = "Prototypes/Vehicles/Fire Department/rw.q4p";
        const char* bkf = "Prototypes/Vehicles/TEC/bkf.q4p";
        const char* rtw = "Prototypes/Vehicles/Ambulance/rtw.q4p";
        const char* nef = "Prototypes/Vehicles/Ambulance/nef.q4p";
        const char* rhc = "Prototypes/Vehicles/Ambulance/rhc.q4p";
        const char* rubble = "Prototypes/Objects/Misc/bin01.q4p";
        const char* wreck = "Prototypes/Objects/Wrecks/wreck01.q4p";
        const char* effect = "Prototypes/Objects/Particles/bubbles01.q4p";
        const char* tower = "Prototypes/Houses/Mission02/m02house_tall.q4p";
        using A = ManifestActor;
        const auto squad = [](const char* name, const char* prototype, int type, float x, float y) {
            return A{A::kVehicle, name, prototype, type, x, y, 1.5708f, false, true, x, -4700};
        };
        const auto reserve = [](const char* name, const char* prototype, int type, float x) {
            return A{A::kVehicle, name, prototype, type, x, -3600, 1.5708f, false, true, x, -4600};
        };
        const auto trapped = [](const char* name, const char* prototype, float x, float y) {
            return A{A::kPerson, name, prototype, 0, x, y, 0.0f, true};
        };
        const auto cover = [rubble](const char* name, const char* person, float x, float y) {
            return A{A::kObject, name, rubble, 0, x, y, 0.0f, false, false, 0, 0, person};
        };
        m.actors = {
            // The drill tower the opening flight ends at.
            {A::kHouse, "drilltower", tower, 0, -1200, 2600, 0.0f},
            // The trapped under the rubble of the site.
            trapped("BA01", man, -900, 900),
            trapped("BA02", woman, -600, 1000),
            trapped("BA03", man, 600, 1000),
            trapped("BA04", woman, 900, 900),
            trapped("BA05", man, 1200, 1200),
            cover("rubble_BA01", "BA01", -900, 900),
            cover("rubble_BA02", "BA02", -600, 1000),
            cover("rubble_BA03", "BA03", 600, 1000),
            cover("rubble_BA04", "BA04", 900, 900),
            cover("rubble_BA05", "BA05", 1200, 1200),
            // The hidden ones the rescue dog has to find.
            trapped("BB01", woman, -1500, 1300),
            trapped("BB02", man, 1500, 1400),
            cover("rubble_BB01", "BB01", -1500, 1300),
            cover("rubble_BB02", "BB02", 1500, 1400),
            // An injured worker lying in the open.
            {A::kPerson, "worker_injured", worker, 0, 300, 600, 0.0f, true},
            // The ground of the magma pool and what breaks out of it.
            {A::kObject, "magmapool", kMagmaPoolPrototype, 0, kQ1304PoolX, kQ1304PoolY, 0.0f},
            {A::kObject, "earthcrack", kEarthCrackPrototype, 0, 0, 1500, 0.0f},
            {A::kObject, "obj_magma", wreck, 0, -350, 1850, 0.0f},
            {A::kObject, "obj_magma", wreck, 0, 350, 1850, 0.0f},
            {A::kObject, "obj_magma", wreck, 0, 0, 2150, 0.0f},
            {A::kObject, "crack_action1", effect, 0, 0, 1500, 0.0f},
            {A::kObject, "crack_action2", effect, 0, -200, 1700, 0.0f},
            {A::kObject, "crack_action3", effect, 0, 200, 1700, 0.0f},
            {A::kObject, "fountain_action4", effect, 0, 0, 1800, 0.0f},
            {A::kObject, "fountain_action5", effect, 0, 0, 1900, 0.0f},
            {A::kObject, "lava_low01", effect, 0, -150, 1800, 0.0f},
            {A::kObject, "lava_low02", effect, 0, 150, 1800, 0.0f},
            {A::kObject, "lava_high01", effect, 0, -100, 1950, 0.0f},
            {A::kObject, "lava_high02", effect, 0, 100, 1950, 0.0f},
            // The site's workers, who run when the ground breaks.
            {A::kPerson, "runaway", worker, 0, -300, 2300, 0.0f},
            {A::kPerson, "runaway", worker, 0, 300, 2300, 0.0f},
            {A::kPerson, "runaway", worker, 0, 0, 2500, 0.0f},
            // The squad at the south end of the middle street.
            squad("squad_tlf", tlf, 8, -400, -2900),
            squad("squad_gtf", gtf, 200, -120, -2900),
            squad("squad_rw", rw, 7, 120, -2900),
            squad("squad_bkf", bkf, 1, 400, -2900),
            squad("squad_rtw", rtw, 24, -120, -2500),
            squad("squad_nef", nef, 21, 120, -2500),
            {A::kPerson, "squad_ff1", firefighter, 0, -450, -2200, 0.0f},
            {A::kPerson, "squad_ff2", firefighter, 0, -350, -2200, 0.0f},
            {A::kPerson, "squad_ff3", firefighter, 0, -250, -2200, 0.0f},
            {A::kPerson, "squad_ff4", firefighter, 0, -150, -2200, 0.0f},
            {A::kPerson, "squad_doctor", paramedic, 0, 250, -2200, 0.0f},
            {A::kPerson, "squad_bearer", bearer, 0, 350, -2200, 0.0f},
            {A::kPerson, "squad_dogleader", dogLeader, 0, 450, -2200, 0.0f},
            // His rescue dog, which he calls and sends to find the hidden one.
            {A::kPerson, "squad_dog", "Prototypes/Persons/Ambulance/rescuedog.q4p", 0, 520, -2250, 0.0f},
            // The reserves: "s2" come only once the pool is out; the others when a loss calls them.
            reserve(kQ1304DelayedName, tlf, 8, -1900),
            reserve(kQ1304DelayedName, rtw, 24, -1700),
            reserve("supply_tlf", tlf, 8, 1300),
            reserve("supply_rw", rw, 7, 1500),
            reserve("supply_bkf", bkf, 1, 1700),
            reserve("supply_rtw", rtw, 24, 1900),
            reserve("supply_rhc", rhc, 22, 2100),
        };
        m.areas = {
            {"magmapoolarena", kQ1304PoolX, kQ1304PoolY, kQ1304ArenaHalf},
        };
        // The opening flight over the site to the drill tower, the flight back to the
        // squad, the approach to the pool and the flight over it as it breaks out.
        m.cameras = {
            {"cutscene0", 0, -5000, 3000, 90, 40},       {"cutscene1", -1500, 0, 2200, 60, 45},
            {"cutscene2", -1200, 1800, 1600, 90, 50},    {"playerstartpos0", -600, -800, 1800, 90, 45},
            {"playerstartpos1", 0, -3200, 1600, 90, 50}, {"magmapool00", 0, -1200, 2000, 90, 45},
            {"magmapool01", 0, 600, 1400, 90, 50},       {"magmapool0", -800, 1000, 1200, 60, 40},
            {"magmapool1", 800, 1000, 1200, 120, 40},    {"magmapool2", 0, 800, 1600, 90, 50},
        };
        return m;
    }();
    return manifest;
}

// The keys of the mission's parameter file and the values shipped.
inline const std::vector<std::pair<std::string, std::string>>& Mission2013_04Parameters() {
    // Values under which the site can be cleared and the pool held down by two hoses.
    static const std::vector<std::pair<std::string, std::string>> parameters = {
        {"NumBlockedPersons", "3"},
        {"NumTransportPersonsToStartMagmapool", "3"},
        {"TimeMagmapoolAggressivToWeak", "20.0"},
        {"TimeMagmapoolWeakToAggressiv", "60.0"},
        {"TimeMagmapoolIgniteCooldown", "30.0"},
        {"TimeMagmapoolRandomEffect", "4.0"},
        {"TimeSendDog", "90.0"},
        {"TimeUsingBKF", "120.0"},
        {"TimeMagmaCoolingAfterCutScene", "30.0"},
        {"TimeMagmaCooling", "60.0"},
        {"TimeLiftFirstInjureWithRHC", "60.0"},
        {"NumBurningObjectsLess", "4"},
        {"NumBurningObjectsMany", "8"},
        {"SupplyNumInjuredFireFighter", "3"},
        {"CutSceneStart_CameraStartSpeed", "0.0"},
        {"CutSceneStart_CameraEndSpeed", "12.0"},
        {"CutSceneStart_WatchDrillTower", "2.0"},
        {"CutSceneStart_Part2_CamStartSpeed", "4.0"},
        {"CutSceneStart_Part2_CamEndSpeed", "12.0"},
        {"CutSceneMagmapool_CameraStartSpeed", "0.0"},
        {"CutSceneMagmapool_CameraEndSpeed", "6.0"},
        {"TimeMagmapoolStartAction", "1.0"},
        {"CutSceneMagmapool_StartFountainAnim", "2.0"},
        {"CutSceneMagmapool_WaitAfterCameraPath", "3.0"},
        {"StartMagmaParticle01", "0.5"},
        {"StartMagmaParticle02", "1.0"},
        {"StartMagmaParticle03", "1.5"},
        {"StartMagmaParticle04", "2.0"},
        {"StartMagmaParticle05", "2.5"},
        {"StartMagmaActionSound01", "0.0"},
        {"StartMagmaActionSound02", "1.0"},
        {"StartMagmaActionSound03", "2.0"},
        {"StartMagmaActionSound04", "3.0"},
        {"CivilRun_Start", "2.0"},
        {"CivilRun_VarianzMin", "1.0"},
        {"CivilRun_VarianzMax", "3.0"},
        {"CameraShake_Start", "1.5"},
        {"CameraShake_Duration", "2.0"},
        {"CameraShake_Power", "20.0"},
        {"CS_MPGoto_CameraStartSpeed", "0.0"},
        {"CS_MPGoto_CameraEndSpeed", "12.0"},
        {"AchievementMaxBurningObjects", "3"},
        {"BurningForDerrickProgress", "2"},
        {"FailMaxBurning", "25"},
        {"FailMaxInjuredPersons", "20"},
    };
    return parameters;
}

} // namespace mediagen
