#pragma once
// The gangster estate's map content, on the first town's floor in a grey morning fog: the
// main house ("gangsterHouse") in the north with two rooms (each a trigger "Room…", its
// cover object "…r" and its entry point "…v"), the leader, his members and the gangsters
// of the storeroom, the guard room and the hall inside; the estate's grounds with hidden
// gunmen ("WW…"), guards ("WV…") and two gate guards; the dog pound west of the house
// with its dogs, keeper, door, blocked area and switch; the watch tower with its gunman
// and lights in the east; the generator switches, street lamps and the main gate with its
// switch box; the limousine behind the house and the leader's escape paths to it and on
// out of the map; the squad at the south end of the middle street, and its reserves
// waiting beyond the edge.

#include "tools/mediagen/missionmanifest.h"

namespace mediagen {

// Prototypes the mission places (written by other stages of the generator).
inline constexpr const char* kM12OpenHouse = "Prototypes/OpenHouses/Mission02/m02house_floor.q4p";
inline constexpr const char* kM12House = "Prototypes/Houses/Mission02/m02house.q4p";
inline constexpr const char* kM12TallHouse = "Prototypes/Houses/Mission02/m02house_tall.q4p";
inline constexpr const char* kM12Switch = "Prototypes/Objects/Misc/controlbox01.q4p";
inline constexpr const char* kM12Lamp = "Prototypes/Objects/Misc/streetlamp01.q4p";
inline constexpr const char* kM12Bench = "Prototypes/Objects/Misc/bench01.q4p";
inline constexpr const char* kM12Gangster = "Prototypes/Persons/Civil/civilman01_red.q4p";
inline constexpr const char* kM12Boss = "Prototypes/Persons/Civil/civilman01_white.q4p";
inline constexpr const char* kM12Dog = "Prototypes/Persons/Animals/Dog 01.q4p";
// The vehicles whose names begin so wait hidden until the mission brings them in.
inline constexpr const char* kM12ReservePrefix = "supply_";
// The persons whose names begin so (or are so) are gang members on the map: they get the
// gangster role there.
inline constexpr const char* kM12GangNames[] = {"WH",         "leader",   "WP_lagerraum", "WP_wachraum",
                                                "WP_zentral", "Members",  "WW",           "WV",
                                                "pOnTower",   "GateGuard"};
// The fog the estate lies in at the start (in the fog's own units of 10000).
inline constexpr float kM12FogStart = 0.2f;
inline constexpr float kM12FogDepth = 0.6f;

inline const MissionManifest& Mission12Manifest() {
    static const MissionManifest manifest = [] {
        MissionManifest m;
        m.mapName = "2012_m12";
        m.floor = "mod:Maps/2012_fp1.eft";
        const char* officer = "Prototypes/Persons/Police/officer.q4p";
        const char* shooter = "Prototypes/Persons/Police/flashgrenadeshooter_m04.q4p";
        const char* sharpshooter = "Prototypes/Persons/Police/sharpshooter_m04.q4p";
        const char* paramedic = "Prototypes/Persons/Ambulance/paramedic.q4p";
        const char* bearer = "Prototypes/Persons/Ambulance/paramedicteam.q4p";
        const char* patrol = "Prototypes/Vehicles/Police/patrolcar.q4p";
        const char* sekhc = "Prototypes/Vehicles/Police/sekhc.q4p";
        const char* rtw = "Prototypes/Vehicles/Ambulance/rtw.q4p";
        const char* nef = "Prototypes/Vehicles/Ambulance/nef.q4p";
        const char* car = "Prototypes/Vehicles/Civil/civilcar01.q4p";
        using A = ManifestActor;
        const auto vehicle = [](const char* name, const char* prototype, int type, float x, float y) {
            return A{A::kVehicle, name, prototype, type, x, y, 1.5708f, false, true, x, -4700};
        };
        const auto reserve = [](const char* name, const char* prototype, int type, float x) {
            return A{A::kVehicle, name, prototype, type, x, -3600, 1.5708f, false, true, x, -4600};
        };
        m.actors = {
            // The estate lies in the blocks east of the middle street. The main house, the
            // leader and his people inside.
            {A::kOpenHouse, "gangsterHouse", kM12OpenHouse, 0, 1000, 2500, 0.0f},
            {A::kPerson, "leader", kM12Boss, 0, 1000, 2550, 0.0f},
            {A::kPerson, "Members", kM12Gangster, 0, 960, 2450, 0.0f},
            {A::kPerson, "Members", kM12Gangster, 0, 1040, 2450, 0.0f},
            {A::kPerson, "WP_zentral", kM12Gangster, 0, 1000, 2400, 0.0f},
            {A::kPerson, "WP_lagerraum", kM12Gangster, 0, 1400, 2850, 0.0f},
            {A::kPerson, "WP_wachraum", kM12Gangster, 0, 600, 2850, 0.0f},
            // Room covers: clicked to send a unit in, gone once one is inside.
            {A::kObject, "Room01r", kM12Bench, 0, 800, 2350, 0.0f},
            {A::kObject, "Room02r", kM12Bench, 0, 1200, 2350, 0.0f},
            // The grounds: hidden gunmen, guards, the gate and its guards.
            {A::kPerson, "WW01", kM12Gangster, 0, -400, 1400, 0.0f},
            {A::kPerson, "WW02", kM12Gangster, 0, 2400, 1400, 0.0f},
            {A::kPerson, "WW03", kM12Gangster, 0, 100, 3300, 0.0f},
            {A::kPerson, "WV01", kM12Gangster, 0, 400, 1200, 0.0f},
            {A::kPerson, "WV02", kM12Gangster, 0, 1600, 1200, 0.0f},
            {A::kPerson, "WV03", kM12Gangster, 0, 1900, 3000, 0.0f},
            {A::kPerson, "GateGuard01", kM12Gangster, 0, 750, 800, 0.0f},
            {A::kPerson, "GateGuard02", kM12Gangster, 0, 1250, 800, 0.0f},
            {A::kObject, "mainGate", kM12Bench, 0, 1000, 700, 0.0f},
            {A::kObject, "switchbox", kM12Switch, 0, 1350, 650, 0.0f},
            // The dog pound west of the house.
            {A::kPerson, "WH", kM12Gangster, 0, -800, 2300, 0.0f},
            {A::kPerson, "dog", kM12Dog, 0, -1300, 2600, 0.0f},
            {A::kPerson, "dog", kM12Dog, 0, -1200, 2700, 0.0f},
            {A::kPerson, "dog", kM12Dog, 0, -1400, 2700, 0.0f},
            {A::kObject, "dogdoor", kM12Bench, 0, -1000, 2600, 1.5708f},
            {A::kObject, "dogdoorswich", kM12Switch, 0, -900, 2400, 0.0f},
            // The watch tower east of the house.
            {A::kHouse, "Tower", kM12TallHouse, 0, 3300, 2600, 0.0f},
            {A::kHouse, "Towerlight", kM12House, 0, 3300, 1400, 0.0f},
            {A::kPerson, "pOnTower", kM12Gangster, 0, 3300, 2300, 0.0f},
            // Power: the generators' switches and the street lamps they feed.
            {A::kObject, "swichbox01", kM12Switch, 0, 2500, 3400, 0.0f},
            {A::kObject, "swichbox02", kM12Switch, 0, 2700, 3400, 0.0f},
            {A::kObject, "Streetlamp", kM12Lamp, 0, 600, 300, 0.0f},
            {A::kObject, "Streetlamp", kM12Lamp, 0, 1400, 300, 0.0f},
            {A::kObject, "Streetlamp", kM12Lamp, 0, 600, 1800, 0.0f},
            {A::kObject, "Streetlamp", kM12Lamp, 0, 1400, 1800, 0.0f},
            // The getaway car behind the house.
            {A::kVehicle, "limousine", car, 0, 1300, 3700, 0.0f},
            // The squad at the south end of the middle street.
            vehicle("squad_patrol", patrol, 17, -120, -2900),
            vehicle("squad_sekhc", sekhc, 301, 600, -3300),
            vehicle("squad_rtw", rtw, 24, -120, -2500),
            vehicle("squad_nef", nef, 21, 120, -2500),
            {A::kPerson, "squad_officer", officer, 0, -350, -2200, 0.0f},
            {A::kPerson, "squad_officer", officer, 0, -350, -2100, 0.0f},
            {A::kPerson, "squad_shooter", shooter, 0, -250, -2200, 0.0f},
            {A::kPerson, "squad_shooter", shooter, 0, -250, -2100, 0.0f},
            {A::kPerson, "squad_sharpshooter", sharpshooter, 0, -150, -2200, 0.0f},
            {A::kPerson, "squad_doctor", paramedic, 0, 350, -2600, 0.0f},
            {A::kPerson, "squad_bearer", bearer, 0, 350, -2800, 0.0f},
            // The reserves ("supply_…") wait beyond the south edge until the mission calls them.
            reserve("supply_nef", nef, 21, 1700),
            reserve("supply_rtw", rtw, 24, 1900),
        };
        // Each path but the last ends where the next begins: the mission hands the leader on.
        m.paths = {
            {"escapeway01a", {{1000, 2550}, {1000, 2800}}, 2.0f},
            {"escapeway01b", {{1000, 2800}, {1200, 2900}}, 2.0f},
            {"escapeway01c", {{1200, 2900}, {1200, 3100}}, 2.0f},
            {"escapeway01d", {{1200, 3100}, {1000, 3300}}, 2.0f},
            {"escapeway02", {{1000, 3300}, {1000, 3500}, {1250, 3650}}, 3.0f},
            {"escapeway03", {{1300, 3700}, {1300, 4300}, {-500, 4600}, {-4500, 4600}}, 3.0f},
        };
        m.areas = {
            {"Room01v", 800, 2300, 30},
            {"Room02v", 1200, 2300, 30},
            {"dogdoor", -1000, 2600, 80},
            {"WP_lagerraum", 1300, 2300, 40},
            {"WP_wachraum", 700, 2300, 40},
            {"WVDestination", 2600, 3300, 100},
            {"hiddenGangsterDestination", 1000, 1100, 150},
        };
        // No estate actor stands in a trigger at the start: every actor in one counts.
        m.triggers = {
            {"dogattack", 1000, 200, 150},       {"Room01", 800, 2500, 90},
            {"Room02", 1200, 2500, 90},          {"estate_storeroom", 1250, 2700, 50},
            {"estate_guardroom", 750, 2700, 50}, {"estate_escape", 1000, 2000, 120},
        };
        m.cameras = {
            {"cutscene0", 0, -5000, 3000, 90, 40},
            {"cutscene1", -1500, 0, 2200, 60, 45},
            {"cutscene2", 1000, 1500, 1600, 90, 50},
        };
        return m;
    }();
    return manifest;
}

} // namespace mediagen
