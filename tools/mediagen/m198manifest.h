#pragma once
// The harbour's map content: the ship at the north edge with its three persons and their
// jump points in the water, six radioactive clouds that drift south from the ship section
// by section (a spawn point and a route per section), the dockworkers in their reaction
// groups, a lorry at the quay whose route ends in the accident house with its sparking
// part, the harbour trigger on the middle street, civil cars that may stop in a cloud, the
// squad at the south end with a boat and the decontamination truck, the fire units and the
// reserves that wait beyond the map's edge, and the opening flight.

#include "tools/mediagen/missionmanifest.h"

#include <deque>
#include <string>
#include <vector>

namespace mediagen {

// Prototypes this mission's media writes: the clouds and the placed contamination, and
// the civil car that may stop in a cloud.
inline constexpr const char* kM09Cloud = "Prototypes/Objects/Particles/Contam2_m09.q4p";
inline constexpr const char* kM09LeftCar = "Prototypes/Vehicles/Civil/civilcar01Left.q4p";
// Prototypes of the second mission's media the harbour uses.
inline constexpr const char* kM09House = "Prototypes/Houses/Mission02/m02house.q4p";
inline constexpr const char* kM09Shed = "Prototypes/Objects/Mission02/m02shed.q4p";
inline constexpr const char* kM09Sparks = "Prototypes/Objects/Particles/m02sparks.q4p";
// The vehicles whose names begin so (and the fire units "brand") wait hidden until the
// mission brings them in.
inline constexpr const char* kM09ReservePrefix = "supply_";
// The clouds' routes: each cloud starts at the ship's side and drifts south, one route of
// kM09SectionLength per section, the last section of cloud d being its table's entry.
inline constexpr float kM09CloudStartY = 3600.0f;
inline constexpr float kM09SectionLength = 300.0f;
// Route speeds are in metres a second (50 world units make one metre).
inline constexpr float kM09CloudSpeed = 1.0f;
inline constexpr int kM09LastSections[6] = {5, 7, 9, 10, 10, 10};
inline float M09CloudX(int cloud) {
    return -3750.0f + 1500.0f * float(cloud);
}

// The harbour basin north of the quay: the ship's persons jump into it and the boat waits
// on it; the ship's deck lies beyond it. Its surface stands kM09BasinSurface over the ground.
inline constexpr float kM09BasinY0 = 3700, kM09BasinY1 = 4150, kM09BasinFar = 5000;
inline constexpr float kM09BasinSurface = 20, kM09BasinDepth = 50;
// The jump points' height: their middle, where a jump aims, lies under the surface.
inline constexpr float kM09JumpHeight = 20;

// A spawn point: its route, where it stands, what it spawns, whether it is on from the
// start and how often it spawns.
struct M09Spawner {
    std::string name, path;
    float x, y;
    const char* prototype;
    bool active;
    float interval;
};

struct Mission09Map {
    MissionManifest manifest;
    std::vector<M09Spawner> spawners;
};

inline const Mission09Map& Mission09Content() {
    static const Mission09Map content = [] {
        Mission09Map c;
        MissionManifest& m = c.manifest;
        m.mapName = "2012_m09";
        m.floor = "mod:Maps/2012_fp1.eft";
        m.rain = 0.2f;
        const char* man = "Prototypes/Persons/Civil/civilman01_white.q4p";
        const char* man2 = "Prototypes/Persons/Civil/civilman01_red.q4p";
        const char* woman = "Prototypes/Persons/Civil/civilwoman03_blue.q4p";
        const char* firefighter = "Prototypes/Persons/Fire Department/firefighter.q4p";
        const char* paramedic = "Prototypes/Persons/Ambulance/paramedic.q4p";
        const char* bearers = "Prototypes/Persons/Ambulance/paramedicteam.q4p";
        const char* officer = "Prototypes/Persons/Police/officer.q4p";
        const char* tlf = "Prototypes/Vehicles/Fire Department/tlf.q4p";
        const char* dlk = "Prototypes/Vehicles/Fire Department/dlk.q4p";
        const char* dekon = "Prototypes/Vehicles/Fire Department/dekon.q4p";
        const char* fmb = "Prototypes/Vehicles/Fire Department/fmb.q4p";
        const char* tfmb = "Prototypes/Vehicles/Fire Department/tfmb.q4p";
        const char* gtf = "Prototypes/Vehicles/Fire Department/gtf.q4p";
        const char* rtw = "Prototypes/Vehicles/Ambulance/rtw.q4p";
        const char* nef = "Prototypes/Vehicles/Ambulance/nef.q4p";
        const char* itw = "Prototypes/Vehicles/Ambulance/itw.q4p";
        const char* rhc = "Prototypes/Vehicles/Ambulance/rhc.q4p";
        const char* patrol = "Prototypes/Vehicles/Police/patrolcar.q4p";
        const char* lorry = "Prototypes/Vehicles/Civil - Trucks/ventilationtruck_fp.q4p";
        using A = ManifestActor;
        // The squad drives in from the south edge as the mission starts.
        const auto vehicle = [](const char* name, const char* prototype, int type, float x, float y) {
            return A{A::kVehicle, name, prototype, type, x, y, 1.5708f, false, true, x, -4700};
        };
        const auto reserve = [](const char* name, const char* prototype, int type, float x) {
            return A{A::kVehicle, name, prototype, type, x, -3600, 1.5708f, false, true, x, -4600};
        };
        m.actors = {
            // The ship's persons on deck, and the placed contamination at the ship.
            {A::kPerson, "schiff01", man, 0, -400, 4300, 0.0f},
            {A::kPerson, "schiff02", woman, 0, 0, 4300, 0.0f},
            {A::kPerson, "schiff03", man2, 0, 400, 4300, 0.0f},
            {A::kObject, "contam_ship1", kM09Cloud, 0, -300, 4450, 0.0f},
            {A::kObject, "contam_ship2", kM09Cloud, 0, 300, 4450, 0.0f},
            // The dockworkers: two reaction groups and two who just work here.
            {A::kPerson, "civil1", man, 0, -2300, 2300, 0.0f},
            {A::kPerson, "civil1", man2, 0, -2100, 2200, 1.0f},
            {A::kPerson, "civil1", woman, 0, -1900, 2350, 2.0f},
            {A::kPerson, "civil2", man, 0, 800, 2500, 0.0f},
            {A::kPerson, "civil2", woman, 0, 1000, 2400, 3.0f},
            {A::kPerson, "dockworker01", man2, 0, -1200, 3000, 0.0f},
            {A::kPerson, "dockworker02", man, 0, 1600, 3000, 0.0f},
            // The lorry at the quay, the two standing at its front (it runs them down as it
            // sets off: a lorry that touches a person there drives on, one it sees ahead it
            // waits for), the house it crashes into and the house's sparks and sparking part.
            {A::kVehicle, "unfall lkw", lorry, 0, 3000, 2000, -1.5708f},
            {A::kPerson, "lkw_opfer1", man, 0, 2975, 1800, 0.0f},
            {A::kPerson, "lkw_opfer2", woman, 0, 3025, 1795, 0.0f},
            {A::kHouse, "unfallhouse", kM09House, 0, 3000, -650, 0.0f},
            {A::kObject, "sparks01", kM09Sparks, 0, 3000, -290, 0.0f},
            {A::kObject, "sparks01", kM09Shed, 0, 3500, -650, 0.0f},
            // The rest of the quarter.
            {A::kHouse, "warehouse01", kM09House, 0, -3000, -650, 0.0f},
            {A::kHouse, "warehouse02", kM09House, 0, -1000, -1300, 3.1416f},
            {A::kHouse, "warehouse03", kM09House, 0, 1000, -1300, 0.0f},
            // The squad at the south end of the middle street.
            vehicle("squad_tlf", tlf, 8, -120, -3300),
            vehicle("squad_dekon", dekon, 5, 120, -3300),
            vehicle("squad_rtw", rtw, 24, -120, -2900),
            vehicle("squad_nef", nef, 21, 120, -2900),
            vehicle("squad_stw", patrol, 17, -120, -2500),
            vehicle("squad_gtf", gtf, 200, 120, -2500),
            // The intensive-care ambulance stands by for the badly injured; it drives home
            // with the last of them.
            vehicle("squad_itw", itw, 20, -120, -2100),
            {A::kVehicle, "squad_fmb", fmb, 12, -1500, 3900, 0.0f},
            {A::kPerson, "squad_ff1", firefighter, 0, -350, -3300, 0.0f},
            {A::kPerson, "squad_ff2", firefighter, 0, -350, -3200, 0.0f},
            {A::kPerson, "squad_doctor", paramedic, 0, 350, -2900, 0.0f},
            {A::kPerson, "squad_bearer", bearers, 0, 350, -2700, 0.0f},
            {A::kPerson, "squad_police", officer, 0, -350, -2500, 0.0f},
            // The fire units called at the first fire, and the reserves.
            reserve("brand", dlk, 6, -2900),
            reserve("brand", dlk, 6, -2700),
            reserve("supply_nef", nef, 21, 1700),
            reserve("supply_rtw", rtw, 24, 1900),
            reserve("supply_dekon", dekon, 5, 2100),
            reserve("supply_stw", patrol, 17, 2300),
            reserve("supply_tlf", tlf, 8, 2500),
            reserve("supply_gtf", gtf, 200, 2700),
            reserve("supply_tfmb", tfmb, 13, 2900),
            reserve("supply_rhc", rhc, 22, 3100),
        };
        // The clouds' routes and spawn points, per cloud and section.
        static std::deque<std::string> names;
        for (int d = 0; d < 6; ++d)
            for (int n = 1; n <= kM09LastSections[d]; ++n) {
                const float x = M09CloudX(d);
                const float y0 = kM09CloudStartY - kM09SectionLength * float(n - 1);
                const std::string route = "wp" + std::to_string(d) + "_" + std::to_string(n);
                names.push_back(route);
                m.paths.push_back(
                    {names.back().c_str(), {{x, y0}, {x, y0 - kM09SectionLength}}, kM09CloudSpeed});
                c.spawners.push_back({"wp" + std::to_string(d) + "_sp" + std::to_string(n), route, x, y0,
                                      kM09Cloud, false, 1.0f});
            }
        // The lorry's route down the lane to the accident house, and the cars' way along the
        // quay. The route ends with the lorry's front just short of the house's wall: a lorry
        // that waits for what lies ahead would stop short of it, and the mission crashes it
        // where its route ends.
        m.paths.push_back({"lkwPfad", {{3000, 1900}, {3000, 1000}, {3000, -150}}, 10.0f});
        m.paths.push_back({"contAuto01", {{-4400, 1700}, {0, 1700}, {4400, 1700}}, 8.0f});
        c.spawners.push_back({"contAuto_spawn", "contAuto01", -4400, 1700, kM09LeftCar, true, 25.0f});
        m.areas = {
            {"schiffsprung01", -400, 3900, 60},   {"schiffsprung02", 0, 3900, 60},
            {"schiffsprung03", 400, 3900, 60},    {"civil_reaction_1", -2100, 2300, 300},
            {"civil_reaction_2", 900, 2450, 300},
        };
        m.triggers = {{"hafentrigger", 0, -500, 400}};
        m.cameras = {
            {"cutscene0", 0, -2000, 3000, 90, 40},
            {"cutscene1", -2000, 2000, 2200, 60, 45},
            {"cutscene2", 0, 3000, 1800, 90, 50},
            {"lkw1", 3000, 2800, 1500, -90, 45},
        };
        return c;
    }();
    return content;
}

inline const MissionManifest& Mission09Manifest() {
    return Mission09Content().manifest;
}

} // namespace mediagen
