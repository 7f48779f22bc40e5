#pragma once
// The district fire's map content: a quarter of the first town in the afternoon with five
// big houses (open houses) each hiding a civilian, two rows of houses that share a name
// so that fire jumps between them with their sparks between, a shed and a house whose
// burning brings the chainsaw and cooling hints, a tourist at the middle crossing, a
// house already on fire, the squad at the south end of the middle street with every kind
// of unit the mission counts, the fire-fighting plane on its field at the south-west
// corner, the reserves that wait beyond the map's edge, and the opening flight.

#include "tools/mediagen/missionmanifest.h"

namespace mediagen {

// Prototypes the second mission's media writes: its houses, open house, shed, sparks
// and stretcher team.
inline constexpr const char* kM08House = "Prototypes/Houses/Mission02/m02house.q4p";
inline constexpr const char* kM08OpenHouse = "Prototypes/OpenHouses/Mission02/m02house_floor.q4p";
inline constexpr const char* kM08Shed = "Prototypes/Objects/Mission02/m02shed.q4p";
inline constexpr const char* kM08Sparks = "Prototypes/Objects/Particles/m02sparks.q4p";
inline constexpr const char* kM08StretcherTeam = "Prototypes/Persons/Ambulance/paramedicteam.q4p";
// The police's prisoner transport (type 300), made by this mission's media on the patrol
// car's body until it has a model of its own.
inline constexpr const char* kM08PrisonerTransport = "Prototypes/Vehicles/Police/gtw.q4p";
// How many arrested persons its hold takes.
inline constexpr int kM08PrisonerPlaces = 6;
// The vehicles whose names begin so wait hidden until the mission brings them in.
inline constexpr const char* kM08ReservePrefix = "supply_";
// The house that burns when the mission starts.
inline constexpr const char* kM08FirstFire = "oldtown01";
// How high the fire-jump sparks hang over the ground between their houses.
inline constexpr float kM08SparksHeight = 500.0f;

inline const MissionManifest& Mission08Manifest() {
    static const MissionManifest manifest = [] {
        MissionManifest m;
        m.mapName = "2012_m08";
        m.floor = "mod:Maps/2012_fp1.eft";
        const char* man = "Prototypes/Persons/Civil/civilman01_white.q4p";
        const char* man2 = "Prototypes/Persons/Civil/civilman01_red.q4p";
        const char* woman = "Prototypes/Persons/Civil/civilwoman03_blue.q4p";
        const char* woman2 = "Prototypes/Persons/Civil/civilwoman06_red.q4p";
        const char* firefighter = "Prototypes/Persons/Fire Department/firefighter.q4p";
        const char* paramedic = "Prototypes/Persons/Ambulance/paramedic.q4p";
        const char* officer = "Prototypes/Persons/Police/officer.q4p";
        const char* tlf = "Prototypes/Vehicles/Fire Department/tlf.q4p";
        const char* dlk = "Prototypes/Vehicles/Fire Department/dlk.q4p";
        const char* rw = "Prototypes/Vehicles/Fire Department/rw.q4p";
        const char* lfkf = "Prototypes/Vehicles/Fire Department/lfkf.q4p";
        const char* gtf = "Prototypes/Vehicles/Fire Department/gtf.q4p";
        const char* bh = "Prototypes/Vehicles/Fire Department/bh.q4p";
        const char* rtw = "Prototypes/Vehicles/Ambulance/rtw.q4p";
        const char* nef = "Prototypes/Vehicles/Ambulance/nef.q4p";
        const char* patrol = "Prototypes/Vehicles/Police/patrolcar.q4p";
        const char* phc = "Prototypes/Vehicles/Police/phc.q4p";
        const char* gtw = kM08PrisonerTransport;
        using A = ManifestActor;
        // The squad drives in from the south edge as the mission starts.
        const auto vehicle = [](const char* name, const char* prototype, int type, float x, float y) {
            return A{A::kVehicle, name, prototype, type, x, y, 1.5708f, false, true, x, -4700};
        };
        const auto reserve = [](const char* name, const char* prototype, int type, float x) {
            return A{A::kVehicle, name, prototype, type, x, -3600, 1.5708f, false, true, x, -4600};
        };
        m.actors = {
            // The five big houses and their hidden civilians.
            {A::kOpenHouse, "bighouse01", kM08OpenHouse, 0, -2900, -670, 0.0f},
            {A::kOpenHouse, "bighouse02", kM08OpenHouse, 0, -1000, 670, 3.1416f},
            {A::kOpenHouse, "bighouse03", kM08OpenHouse, 0, 1000, -670, 0.0f},
            {A::kOpenHouse, "bighouse04", kM08OpenHouse, 0, 1000, 1330, 0.0f},
            {A::kOpenHouse, "bighouse05", kM08OpenHouse, 0, 2900, 670, 3.1416f},
            {A::kPerson, "house01person", man, 0, -2600, -670, 0.0f},
            {A::kPerson, "house02person", woman, 0, -1300, 670, 0.0f},
            {A::kPerson, "house03person", man2, 0, 1300, -670, 0.0f},
            {A::kPerson, "house04person", woman2, 0, 1300, 1330, 0.0f},
            {A::kPerson, "house05person", man, 0, 2600, 670, 0.0f},
            // Fire jumps along the west column and across the east yards.
            {A::kHouse, "firejump01", kM08House, 0, -2900, 1330, 0.0f},
            {A::kHouse, "firejump01", kM08House, 0, -2900, 2570, 0.0f},
            {A::kHouse, "firejump01", kM08House, 0, -1000, 2570, 3.1416f},
            {A::kObject, "firejump01_sparks", kM08Sparks, 0, -2900, 1950, 0.0f},
            {A::kHouse, "firejump02", kM08House, 0, 2900, -1330, 3.1416f},
            {A::kHouse, "firejump02", kM08House, 0, 2900, -2570, 3.1416f},
            {A::kObject, "firejump02_sparks", kM08Sparks, 0, 2900, -1950, 0.0f},
            // The lessons: a shed to cut open, a house to cool.
            {A::kObject, "fire_hint01", kM08Shed, 0, -1000, -2600, 0.0f},
            {A::kHouse, "fire_hint02", kM08House, 0, 1000, -1330, 0.0f},
            // The rest of the quarter; the first burns from the start.
            {A::kHouse, kM08FirstFire, kM08House, 0, -1000, -1330, 3.1416f},
            {A::kHouse, "oldtown02", kM08House, 0, 1000, 2570, 0.0f},
            {A::kHouse, "oldtown03", kM08House, 0, 2900, 2570, 3.1416f},
            {A::kPerson, "tourist", woman, 0, 300, 300, 0.5f},
            // The squad at the south end of the middle street.
            vehicle("squad_tlf", tlf, 8, -120, -3300),
            vehicle("squad_dlk", dlk, 6, -120, -2900),
            vehicle("squad_rw", rw, 7, 120, -3300),
            vehicle("squad_lfkf", lfkf, 201, 120, -2900),
            vehicle("squad_rtw", rtw, 24, -120, -2500),
            vehicle("squad_nef", nef, 21, 120, -2500),
            vehicle("squad_stw", patrol, 17, -120, -2100),
            vehicle("squad_gtw", gtw, 300, 120, -1700),
            vehicle("squad_bh", bh, 102, 600, -3300),
            {A::kVehicle, "fireplane", "Prototypes/Vehicles/Fire Department/lf.q4p", 9, -3400, -3500, 0.0f},
            {A::kPerson, "squad_ff1", firefighter, 0, -350, -3300, 0.0f},
            {A::kPerson, "squad_ff2", firefighter, 0, -350, -3200, 0.0f},
            {A::kPerson, "squad_ff3", firefighter, 0, -350, -3100, 0.0f},
            {A::kPerson, "squad_doctor", paramedic, 0, 350, -2600, 0.0f},
            {A::kPerson, "squad_bearer", kM08StretcherTeam, 0, 350, -2800, 0.0f},
            {A::kPerson, "squad_police", officer, 0, -350, -2100, 0.0f},
            // The reserves ("supply_…") wait beyond the south edge until the mission calls them.
            reserve("supply_nef", nef, 21, 1700),
            reserve("supply_rtw", rtw, 24, 1900),
            reserve("supply_rw", rw, 7, 2100),
            reserve("supply_phc", phc, 16, 2300),
            reserve("supply_dlk", dlk, 6, 2500),
            reserve("supply_lfkf", lfkf, 201, 2700),
            reserve("supply_tlf", tlf, 8, 2900),
            reserve("supply_gtf", gtf, 200, 3100),
            reserve("supply_bh", bh, 102, 3300),
            reserve("supply_gtw", gtw, 300, 3500),
        };
        m.cameras = {
            {"cutscene0", 0, -5000, 3000, 90, 40},
            {"cutscene1", -2000, -1500, 2200, 60, 45},
            {"cutscene2", 0, 1000, 1800, 90, 50},
        };
        return m;
    }();
    return manifest;
}

} // namespace mediagen
