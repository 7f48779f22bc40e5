#pragma once
// The storm street's map content: a street of the first town in a storm. Fuel puddles
// burn on the road; a person stands at the window of an open house west of the middle
// street, behind a blocked area whose way in is barred by two slabs a wheel loader
// pushes aside and a wreck a crane truck lifts; two persons lie trapped under rubble; a
// house north of the street brings the warning hint when it catches fire and one at the
// east end must not burn at all; a tree by the square warns likewise. A television crew
// stands with its two cars east of the middle street. The squad drives in from the south
// edge with every kind of unit the mission counts; the reserves wait beyond it.

#include "tools/mediagen/missionmanifest.h"

#include <cstdint>
#include <cstring>

namespace mediagen {

// Prototypes the second mission's media writes (its houses and open house), the town's
// props, and this mission's own fuel puddle.
inline constexpr const char* kM11House = "Prototypes/Houses/Mission02/m02house.q4p";
inline constexpr const char* kM11OpenHouse = "Prototypes/OpenHouses/Mission02/m02house_floor.q4p";
inline constexpr const char* kM11Puddle = "Prototypes/Objects/Mission11/m11puddle.q4p";
// The slabs the wheel loader pushes, the wreck the crane lifts, the rubble over the trapped.
inline constexpr const char* kM11LoaderBarricade = "Prototypes/Objects/Debris/debris01.q4p";
inline constexpr const char* kM11CraneBarricade = "Prototypes/Objects/Wrecks/wreck01.q4p";
inline constexpr const char* kM11Rubble = "Prototypes/Objects/Debris/debris02.q4p";
// The vehicles whose names begin so wait hidden until the mission brings them in.
inline constexpr const char* kM11ReservePrefix = "supply_";

// The object flags a manifest actor carries on the map: a barricade is moved by the kind
// of machine its prototype says (0x8000 the wheel loader, 0x800 the crane); an object
// over a trapped person is recoverable through its "encloses".
inline uint32_t Mission11Flags(const ManifestActor& a) {
    if (a.kind != ManifestActor::kObject || std::strcmp(a.name, "barricade") != 0) return 0;
    if (std::strcmp(a.prototype, kM11LoaderBarricade) == 0) return 0x8000u;
    if (std::strcmp(a.prototype, kM11CraneBarricade) == 0) return 0x800u;
    return 0;
}

inline const MissionManifest& Mission11Manifest() {
    static const MissionManifest manifest = [] {
        MissionManifest m;
        m.mapName = "2012_m11";
        m.floor = "mod:Maps/2012_fp1.eft";
        const char* man = "Prototypes/Persons/Civil/civilman01_white.q4p";
        const char* man2 = "Prototypes/Persons/Civil/civilman01_red.q4p";
        const char* woman = "Prototypes/Persons/Civil/civilwoman03_blue.q4p";
        const char* firefighter = "Prototypes/Persons/Fire Department/firefighter.q4p";
        const char* paramedic = "Prototypes/Persons/Ambulance/paramedic.q4p";
        const char* team = "Prototypes/Persons/Ambulance/paramedicteam.q4p";
        const char* van = "Prototypes/Vehicles/Civil/civildeliveryvan.q4p";
        const char* tlf = "Prototypes/Vehicles/Fire Department/tlf.q4p";
        const char* dlk = "Prototypes/Vehicles/Fire Department/dlk.q4p";
        const char* rw = "Prototypes/Vehicles/Fire Department/rw.q4p";
        const char* gtf = "Prototypes/Vehicles/Fire Department/gtf.q4p";
        const char* rtw = "Prototypes/Vehicles/Ambulance/rtw.q4p";
        const char* nef = "Prototypes/Vehicles/Ambulance/nef.q4p";
        const char* rhc = "Prototypes/Vehicles/Ambulance/rhc.q4p";
        const char* bkf = "Prototypes/Vehicles/TEC/bkf.q4p";
        const char* rl = "Prototypes/Vehicles/TEC/rl.q4p";
        const char* trl = "Prototypes/Vehicles/TEC/trl.q4p";
        using A = ManifestActor;
        // The squad drives in from the south edge as the mission starts.
        const auto vehicle = [](const char* name, const char* prototype, int type, float x, float y) {
            return A{A::kVehicle, name, prototype, type, x, y, 1.5708f, false, true, x, -4700};
        };
        const auto reserve = [](const char* name, const char* prototype, int type, float x) {
            return A{A::kVehicle, name, prototype, type, x, -3600, 1.5708f, false, true, x, -4600};
        };
        m.actors = {
            // The window house with its person, and the houses that must not burn.
            {A::kOpenHouse, "m11_windowhouse", kM11OpenHouse, 0, -1000, 670, 3.1416f, false, false, 0, 0,
             "windowperson"},
            {A::kPerson, "windowperson", woman, 0, -1000, 670, 0.0f},
            {A::kOpenHouse, "m11_housewarning", kM11OpenHouse, 0, 1000, 1330, 0.0f},
            {A::kOpenHouse, "m11_houseend", kM11OpenHouse, 0, 2900, 670, 3.1416f},
            {A::kHouse, "m11_house01", kM11House, 0, -2900, 1330, 0.0f},
            {A::kHouse, "m11_house02", kM11House, 0, 1000, -1330, 0.0f},
            {A::kHouse, "m11_house03", kM11House, 0, -1000, -1330, 3.1416f},
            {A::kObject, "m11_treewarning", "Prototypes/Objects/Trees/tree01.q4p", 0, 1700, 900, 0.0f},
            // The burning fuel on the road.
            {A::kObject, "Puddle1", kM11Puddle, 0, -250, -300, 0.0f},
            {A::kObject, "Puddle2", kM11Puddle, 0, 250, -800, 0.0f},
            {A::kObject, "Puddle3", kM11Puddle, 0, -250, 1500, 0.0f},
            // The way into the blocked area.
            {A::kObject, "barricade", kM11LoaderBarricade, 0, -60, 620, 1.5708f},
            {A::kObject, "barricade", kM11LoaderBarricade, 0, 60, 980, 1.5708f},
            {A::kObject, "barricade", kM11CraneBarricade, 0, 0, 800, 0.0f},
            // The trapped under rubble.
            {A::kPerson, "person01", man, 0, 600, 300, 0.0f, true},
            {A::kPerson, "Person02", man2, 0, -600, -700, 0.0f, true},
            {A::kObject, "m11_rubble01", kM11Rubble, 0, 600, 300, 0.0f, false, false, 0, 0, "person01"},
            {A::kObject, "m11_rubble02", kM11Rubble, 0, -600, -700, 0.0f, false, false, 0, 0, "Person02"},
            // The television crew and its cars.
            {A::kVehicle, "tvcar", van, 0, 1600, -300, 0.0f},
            {A::kVehicle, "tvcar", van, 0, 1600, -600, 0.0f},
            {A::kPerson, "tv", man, 0, 1750, -250, 3.1416f},
            {A::kPerson, "tv", woman, 0, 1750, -550, 3.1416f},
            // The squad at the south end of the middle street.
            vehicle("squad_tlf1", tlf, 8, -120, -3300),
            vehicle("squad_tlf2", tlf, 8, 120, -3300),
            vehicle("squad_dlk", dlk, 6, -120, -2900),
            vehicle("squad_rw", rw, 7, 120, -2900),
            vehicle("squad_gtf", gtf, 200, -120, -2500),
            vehicle("squad_bkf", bkf, 1, 120, -2500),
            vehicle("squad_rl", rl, 100, -120, -2100),
            vehicle("squad_rtw", rtw, 24, 120, -2100),
            vehicle("squad_nef", nef, 21, -120, -1700),
            {A::kPerson, "squad_ff1", firefighter, 0, -350, -3300, 0.0f},
            {A::kPerson, "squad_ff2", firefighter, 0, -350, -3200, 0.0f},
            {A::kPerson, "squad_ff3", firefighter, 0, -350, -3100, 0.0f},
            {A::kPerson, "squad_doctor", paramedic, 0, 350, -2100, 0.0f},
            {A::kPerson, "squad_bearer", team, 0, 350, -2300, 0.0f},
            // The reserves wait beyond the south edge until the mission calls them.
            reserve("supply_bkf", bkf, 1, 1700),
            reserve("supply_trl", trl, 101, 1900),
            reserve("supply_tlf", tlf, 8, 2100),
            reserve("supply_rw", rw, 7, 2300),
            reserve("supply_rhc", rhc, 22, 2500),
        };
        // The window person's way out: from the house's door to the south.
        m.paths = {{"flucht", {{-700, 500}, {-300, 200}, {-300, -1000}, {300, -2300}}, 300.0f}};
        m.areas = {
            // The blocked area around the window house, the blockade on its street, the
            // stretch that must be free of barricades, and where the crew runs to.
            {"barricade", -1000, 670, 380},
            {"temp blockade", -450, 800, 120},
            {"baricade3", 0, 800, 260},
            {"tv", 2400, -1700, 150},
        };
        m.cameras = {
            {"cutscene0", 0, -5000, 3000, 90, 40},
            {"cutscene1", -1500, -900, 2100, 60, 45},
            {"cutscene2", 0, 800, 1600, 90, 50},
            {"tv", 1600, -1300, 900, 90, 35},
        };
        return m;
    }();
    return manifest;
}

} // namespace mediagen
