#pragma once
// The 2014 pack's third mission's map content, on the first town's floor: the quarter
// north of the middle street after the meteor shower, with houses on fire ("house_burning"
// burns as the squad arrives), the house whose fire brings a warning ("firewarning") and
// the fireworks store that must not catch fire ("firelose"); four chains of sparks, each a
// burning start object ("sparkNN_start"), its sparks ("sparkNN") and the object they set
// alight ("sparkNN_receiver"); persons trapped under debris in three groups
// ("recoverableA…", "…B…", "…C…", of which the mission keeps some); the square east of
// the street where the second meteor comes down ("meteor_block") with the cars parked on
// it ("s1…", gone after the strike), the crater and burning wreckage that replace them
// ("s2…", the "…firestarter…" ones set alight), its warning marker, impact and smoke
// effects; the squad at the south end of the street with its reserves beyond the edge
// ("supply_…" when a loss calls them, "wave2" never), and the camera locations of the
// opening flight ("cutscene0".."2"), the meteor's approach ("Meteoritenhagel10", "…11") and
// its close-up ("Meteoritenhagel0", "…1").

#include "tools/mediagen/missionmanifest.h"

#include <string>
#include <utility>
#include <vector>

namespace mediagen {

// Vehicles whose names are so or begin so wait hidden beyond the edge.
inline constexpr const char* kQ1403HeldBack = "wave2";
inline constexpr const char* kQ1403ReservePrefix = "supply_";
// What burns as the squad arrives.
inline constexpr const char* kQ1403FirstFires[] = {"house_burning", "spark01a_start"};
// Where the squad's vehicles leave the map when sent home, and where they came in.
inline constexpr const char* kQ1403DriveOut = "vehicle_driveout";
inline constexpr const char* kQ1403DriveIn = "vehicle_drivein";
inline constexpr float kQ1403BlockX = 1800.0f, kQ1403BlockY = 600.0f, kQ1403BlockHalf = 300.0f;

inline const MissionManifest& Mission2014_03Manifest() {
    static const MissionManifest manifest = [] {
        MissionManifest m;
        m.mapName = "2014_m03";
        m.floor = "mod:Maps/2012_fp1.eft";
        const char* firefighter = "Prototypes/Persons/Fire Department/firefighter.q4p";
        const char* paramedic = "Prototypes/Persons/Ambulance/paramedic.q4p";
        const char* bearer = "Prototypes/Persons/Ambulance/paramedicteam.q4p";
        const char* dogLeader = "Prototypes/Persons/Police/dogleader_m04.q4p";
        const char* man = "Prototypes/Persons/Civil/civilman01_white.q4p";
        const char* woman = "Prototypes/Persons/Civil/civilwoman03_blue.q4p";
        const char* tlf = "Prototypes/Vehicles/Fire Department/tlf.q4p";
        const char* gtf = "Prototypes/Vehicles/Fire Department/gtf.q4p";
        const char* rw = "Prototypes/Vehicles/Fire Department/rw.q4p";
        const char* bkf = "Prototypes/Vehicles/TEC/bkf.q4p";
        const char* rtw = "Prototypes/Vehicles/Ambulance/rtw.q4p";
        const char* nef = "Prototypes/Vehicles/Ambulance/nef.q4p";
        const char* rhc = "Prototypes/Vehicles/Ambulance/rhc.q4p";
        const char* house = "Prototypes/Houses/Residential/house01.q4p";
        const char* shed = "Prototypes/Objects/Mission02/m02shed.q4p";
        const char* debris = "Prototypes/Objects/Misc/bin01.q4p";
        const char* wreck = "Prototypes/Objects/Wrecks/wreck01.q4p";
        const char* sparks = "Prototypes/Objects/Particles/m02sparks.q4p";
        const char* haze = "Prototypes/Objects/Particles/gas01.q4p";
        const char* blast = "Prototypes/Objects/Particles/m02explosion.q4p";
        const char* smoke = "Prototypes/Objects/Particles/meteorsmoke01.q4p";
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
        const auto cover = [debris](const char* name, const char* person, float x, float y) {
            return A{A::kObject, name, debris, 0, x, y, 0.0f, false, false, 0, 0, person};
        };
        const float bx = kQ1403BlockX, by = kQ1403BlockY;
        m.actors = {
            // The burning quarter.
            {A::kHouse, "house_burning", house, 0, -1400, 1400, 0.0f},
            {A::kHouse, "house", house, 0, -700, 1450, 0.0f},
            {A::kHouse, "house", house, 0, 700, 1450, 0.0f},
            {A::kHouse, "firewarning", house, 0, 1400, 1500, 3.1416f},
            {A::kObject, "firelose", shed, 0, 1500, 2100, 0.0f},
            // The spark chains: start object, sparks, receiver.
            {A::kObject, "spark01a_start", shed, 0, -1600, 600, 0.0f},
            {A::kObject, "spark01a", sparks, 0, -1450, 650, 0.0f},
            {A::kObject, "spark01a_receiver", shed, 0, -1300, 700, 0.0f},
            {A::kObject, "spark01b_start", shed, 0, -1100, 800, 0.0f},
            {A::kObject, "spark01b", sparks, 0, -950, 850, 0.0f},
            {A::kObject, "spark01b_receiver", shed, 0, -800, 900, 0.0f},
            {A::kObject, "spark02a_start", shed, 0, 600, 700, 0.0f},
            {A::kObject, "spark02a", sparks, 0, 750, 750, 0.0f},
            {A::kObject, "spark02a_receiver", shed, 0, 900, 800, 0.0f},
            {A::kObject, "spark02b_start", shed, 0, 1000, 1100, 0.0f},
            {A::kObject, "spark02b", sparks, 0, 1000, 1250, 0.0f},
            {A::kObject, "spark02b_receiver", shed, 0, 1000, 1400, 0.0f},
            // The trapped under the debris, in their three groups.
            trapped("recoverableA1", man, -900, 300),
            trapped("recoverableA2", woman, -600, 350),
            trapped("recoverableA3", man, -300, 300),
            cover("debris_A1", "recoverableA1", -900, 300),
            cover("debris_A2", "recoverableA2", -600, 350),
            cover("debris_A3", "recoverableA3", -300, 300),
            trapped("recoverableB1", woman, 300, 300),
            trapped("recoverableB2", man, 500, 250),
            cover("debris_B1", "recoverableB1", 300, 300),
            cover("debris_B2", "recoverableB2", 500, 250),
            trapped("recoverableC1", man, -300, 2200),
            trapped("recoverableC2", woman, 300, 2200),
            cover("debris_C1", "recoverableC1", -300, 2200),
            cover("debris_C2", "recoverableC2", 300, 2200),
            // Hurt in the open.
            {A::kPerson, "injured01", woman, 0, -200, 900, 0.0f, true},
            {A::kPerson, "injured02", man, 0, 200, 1000, 0.0f, true},
            // The square where the second meteor comes down.
            {A::kObject, "s1_car", wreck, 0, bx - 120, by - 80, 0.0f},
            {A::kObject, "s1_car", wreck, 0, bx + 120, by + 80, 1.5708f},
            {A::kObject, "s2_crater", debris, 0, bx, by, 0.0f},
            {A::kObject, "s2_firestarter01", shed, 0, bx + 420, by - 200, 0.0f},
            {A::kObject, "firestarter02", shed, 0, bx - 420, by + 250, 0.0f},
            {A::kObject, "meteor_warning", haze, 0, bx, by, 0.0f},
            {A::kObject, "meteor_impact", blast, 0, bx, by, 0.0f},
            {A::kObject, "meteor_smoke", smoke, 0, bx, by, 0.0f},
            // The squad at the south end of the middle street.
            squad("wave1", tlf, 8, -400, -2900),
            squad("squad_gtf", gtf, 200, -120, -2900),
            squad("squad_rw", rw, 7, 120, -2900),
            squad("squad_bkf", bkf, 1, 400, -2900),
            squad("wave1", rtw, 24, -120, -2500),
            squad("squad_nef", nef, 21, 120, -2500),
            {A::kPerson, "squad_ff1", firefighter, 0, -450, -2200, 0.0f},
            {A::kPerson, "squad_ff2", firefighter, 0, -350, -2200, 0.0f},
            {A::kPerson, "squad_ff3", firefighter, 0, -250, -2200, 0.0f},
            {A::kPerson, "squad_ff4", firefighter, 0, -150, -2200, 0.0f},
            {A::kPerson, "squad_doctor", paramedic, 0, 250, -2200, 0.0f},
            {A::kPerson, "squad_bearer", bearer, 0, 350, -2200, 0.0f},
            {A::kPerson, "squad_dogleader", dogLeader, 0, 450, -2200, 0.0f},
            // The reserves beyond the edge.
            reserve("supply_tlf", tlf, 8, 900),
            reserve("supply_gtf", gtf, 200, 1100),
            reserve("supply_rw", rw, 7, 1300),
            reserve("supply_rw", rw, 7, 1500),
            reserve("supply_bkf", bkf, 1, 1700),
            reserve("supply_rtw", rtw, 24, 1900),
            reserve("supply_rtw", rtw, 24, 2100),
            reserve("supply_rhc", rhc, 22, 2300),
            // Held back for good: after the reserves, so no call for a tanker meets it first.
            reserve(kQ1403HeldBack, tlf, 8, -1900),
        };
        m.areas = {
            {"meteor_block", bx, by, kQ1403BlockHalf},
        };
        m.cameras = {
            {"cutscene0", 0, -5000, 3000, 90, 40},
            {"cutscene1", -1500, 0, 2200, 60, 45},
            {"cutscene2", 0, -2000, 1800, 90, 50},
            {"Meteoritenhagel10", 0, -1500, 2200, 60, 40},
            {"Meteoritenhagel11", bx - 1200, by - 1200, 1400, 45, 35},
            {"Meteoritenhagel0", bx - 700, by - 700, 900, 45, 30},
            {"Meteoritenhagel1", bx - 500, by - 400, 700, 40, 25},
        };
        return m;
    }();
    return manifest;
}

// The keys of the parameter file "Specs/missions/missionq14_03.xml" and the values shipped.
inline const std::vector<std::pair<std::string, std::string>>& Mission2014_03Parameters() {
    static const std::vector<std::pair<std::string, std::string>> parameters = {
        {"CS_StartSpeed", "4.0"},
        {"CS_EndSpeed", "12.0"},
        {"CS_MeteorGoto_CameraSpeed_Start", "4.0"},
        {"CS_MeteorGoto_CameraSpeed_End", "14.0"},
        {"CS_Meteor_CameraSpeed_Start", "2.0"},
        {"CS_Meteor_CameraSpeed_End", "6.0"},
        {"CS_Meteor_Goto_WaitAfterCameraArrived", "1.0"},
        {"CS_Meteor_StartExplosion", "2.0"},
        {"CS_Meteor_shake_start", "2.0"},
        {"CS_Meteor_shake_duration", "1.5"},
        {"CS_Meteor_shake_strenght", "20.0"},
        {"CS_Meteor_WaitAfterExplosion", "3.0"},
        {"CS_Meteor_Sound1", "0.5"},
        {"CS_Meteor_Sound2", "1.8"},
        {"CS_Meteor_Sound3", "2.5"},
        {"Hint02_BurningHouses", "2"},
        {"Hint03_BurningHouses", "3"},
        {"Fail_MaxBurnHouses", "6"},
        {"Fail_MaxSquadCarsDestroyed", "2"},
        {"SupplyInjuredFF", "2"},
        {"Hint04_RescueDog", "60.0"},
        {"Hint05_BKF", "90.0"},
        {"Meteor_Warning", "180.0"},
        {"Meteor_Impact", "240.0"},
        {"Hint07_Meteor_Impact_warning1", "60.0"},
        {"Hint08_Meteor_Impact_warning2", "150.0"},
        {"Hint09_Meteor_Impact_warning3", "225.0"},
        {"Time_Spark01a", "45.0"},
        {"Time_Spark01b", "60.0"},
        {"Time_Spark02a", "45.0"},
        {"Time_Spark02b", "60.0"},
        {"NumBlockedPersonsA", "2"},
        {"NumBlockedPersonsB", "1"},
        {"NumBlockedPersonsC", "1"},
    };
    return parameters;
}

} // namespace mediagen
