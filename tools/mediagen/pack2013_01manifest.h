#pragma once
// The drilling platform's map content, on the first town's floor: the platform
// ("ifburnloose") standing in the sea in the north-east, its two burning fires
// ("fire_drilling…") and two injured workers on the shore before it, the landing stage, the ship's crew
// ("ship_crew…") on the quay beside it, three camp fires
// ("fire_camp…") on the shore in the west; the hotel in the north with its front ("s1…")
// standing in the first phase, its victims and debris ("s2…") hidden until the second, its
// four moving parts ("hotel_ani_01…04"), its five effect groups ("action01…05"), its
// four black-smoke emitters ("blacksmoker01…04") and the two fires that light in the second
// phase ("scene2_burn…"); the barricade area before the hotel ("teleport_away") and the
// place units are sent from it ("teleport_to"); the squad at the south end of the middle
// street, the reserves waiting beyond the edge ("supply_…", and "w1"/"w2", the latter held
// until the second phase), and the camera locations of the four flights ("cutscene0…",
// "action0", "action10…" and "ifburnloose0…").

#include "tools/mediagen/mission2013_01media.h"
#include "tools/mediagen/missionmanifest.h"

namespace mediagen {

// Prototypes the mission places (written by other stages of the generator): the fires are
// the eleventh mission's burning slab; the hotel's parts, its dust and its smoke are the
// mission's own (mission2013_01media.h).
inline constexpr const char* kP13aFire = "Prototypes/Objects/Mission11/m11puddle.q4p";
inline constexpr const char* kP13aBench = "Prototypes/Objects/Misc/bench01.q4p";
// The sea over the north-eastern block (between its sidewalks) with the platform in its
// middle, the fires on the shore south of the street before it, at the height and depth of
// the river of the fifth campaign mission; the landing stage at its south-west, reached from
// the street, from which a transporter puts its boat into it.
inline constexpr float kP13aSeaX0 = 2360, kP13aSeaY0 = 2360, kP13aSeaX1 = 3640, kP13aSeaY1 = 3640;
inline constexpr float kP13aSeaSurface = 20, kP13aSeaDepth = 100;
inline constexpr float kP13aPlatformX = 3150, kP13aPlatformY = 3050;
inline constexpr float kP13aStageX = 2600, kP13aStageY = 2460, kP13aStageRadius = 600;
// The vehicles whose names begin so, or are "w1" or "w2", wait beyond the edge until the
// mission brings them in.
inline constexpr const char* kP13aReservePrefix = "supply_";
// The objects that burn as the mission starts.
inline constexpr const char* kP13aBurningPrefix = "fire_drilling";
// The ambient area of the black smoke (the map writer places it over the hotel).
inline constexpr const char* kP13aSmokeAmbience = "smokerambient";

inline const MissionManifest& Pack2013Mission01Manifest() {
    static const MissionManifest manifest = [] {
        MissionManifest m;
        m.mapName = "2013_m01";
        m.floor = "mod:Maps/2012_fp1.eft";
        const char* man = "Prototypes/Persons/Civil/civilman01_white.q4p";
        const char* worker = "Prototypes/Persons/Civil/civildeliveryman.q4p";
        const char* woman = "Prototypes/Persons/Civil/civilwoman03_blue.q4p";
        const char* firefighter = "Prototypes/Persons/Fire Department/firefighter.q4p";
        const char* paramedic = "Prototypes/Persons/Ambulance/paramedic.q4p";
        const char* bearer = "Prototypes/Persons/Ambulance/paramedicteam.q4p";
        const char* tlf = "Prototypes/Vehicles/Fire Department/tlf.q4p";
        const char* flb = "Prototypes/Vehicles/Fire Department/flb.q4p";
        const char* fmb = "Prototypes/Vehicles/Fire Department/fmb.q4p";
        const char* tfmb = "Prototypes/Vehicles/Fire Department/tfmb.q4p";
        const char* rw = "Prototypes/Vehicles/Fire Department/rw.q4p";
        const char* rtw = "Prototypes/Vehicles/Ambulance/rtw.q4p";
        const char* nef = "Prototypes/Vehicles/Ambulance/nef.q4p";
        const char* rhc = "Prototypes/Vehicles/Ambulance/rhc.q4p";
        const char* bkf = "Prototypes/Vehicles/TEC/bkf.q4p";
        using A = ManifestActor;
        const auto vehicle = [](const char* name, const char* prototype, int type, float x, float y) {
            return A{A::kVehicle, name, prototype, type, x, y, 1.5708f, false, true, x, -4700};
        };
        const auto reserve = [](const char* name, const char* prototype, int type, float x) {
            return A{A::kVehicle, name, prototype, type, x, -3600, 1.5708f, false, true, x, -4600};
        };
        m.actors = {
            // The drilling platform, its fires and its workers.
            {A::kObject, "ifburnloose", kDrillPlatformPrototype, 0, kP13aPlatformX, kP13aPlatformY, 0.0f},
            {A::kObject, "fire_drilling01", kP13aFire, 0, 2000, 1700, 0.0f},
            {A::kObject, "fire_drilling02", kP13aFire, 0, 2400, 1500, 0.0f},
            {A::kPerson, "platform_worker01", worker, 0, 1900, 1400, 0.0f, true},
            {A::kPerson, "platform_worker02", worker, 0, 2200, 1300, 0.0f, true},
            // The ship's crew on the quay.
            {A::kPerson, "ship_crew01", man, 0, 1500, 900, 0.0f},
            {A::kPerson, "ship_crew02", man, 0, 1600, 900, 0.0f},
            {A::kPerson, "ship_crew03", worker, 0, 1700, 900, 0.0f},
            // Camp fires on the western shore (out until the flames reach them).
            {A::kObject, "fire_camp01", kP13aFire, 0, -2600, 600, 0.0f},
            {A::kObject, "fire_camp02", kP13aFire, 0, -2900, 900, 0.0f},
            {A::kObject, "fire_camp03", kP13aFire, 0, -3200, 600, 0.0f},
            // The hotel: its front, its moving parts, effects and smoke.
            {A::kObject, "hotel_ani_01", kHotelPartPrototypes[0], 0, -600, 3300, 0.0f},
            {A::kObject, "hotel_ani_02", kHotelPartPrototypes[1], 0, 0, 3300, 0.0f},
            {A::kObject, "hotel_ani_03", kHotelPartPrototypes[2], 0, 600, 3300, 0.0f},
            {A::kObject, "hotel_ani_04", kHotelPartPrototypes[3], 0, 1200, 3300, 0.0f},
            {A::kObject, "s1_barrier01", kP13aBench, 0, -200, 2600, 0.0f},
            {A::kObject, "s1_barrier02", kP13aBench, 0, 200, 2600, 0.0f},
            {A::kObject, "s2_debris01", kP13aBench, 0, 0, 2800, 0.0f},
            {A::kPerson, "s2_victim01", woman, 0, -300, 2900, 0.0f, true},
            {A::kPerson, "s2_victim02", man, 0, 300, 2900, 0.0f, true},
            {A::kObject, "action01", kHotelDustPrototype, 0, -600, 3100, 0.0f},
            {A::kObject, "action02", kHotelDustPrototype, 0, 0, 3100, 0.0f},
            {A::kObject, "action03", kHotelDustPrototype, 0, 600, 3100, 0.0f},
            {A::kObject, "action04", kHotelDustPrototype, 0, 1200, 3100, 0.0f},
            {A::kObject, "action05", kHotelDustPrototype, 0, 300, 3000, 0.0f},
            {A::kObject, "blacksmoker01", kBlackSmokePrototype, 0, -800, 3500, 0.0f},
            {A::kObject, "blacksmoker02", kBlackSmokePrototype, 0, -200, 3500, 0.0f},
            {A::kObject, "blacksmoker03", kBlackSmokePrototype, 0, 400, 3500, 0.0f},
            {A::kObject, "blacksmoker04", kBlackSmokePrototype, 0, 1000, 3500, 0.0f},
            {A::kObject, "scene2_burn01", kP13aFire, 0, -400, 3000, 0.0f},
            {A::kObject, "scene2_burn02", kP13aFire, 0, 800, 3000, 0.0f},
            // The squad at the south end of the middle street.
            vehicle("squad_tlf1", tlf, 8, -120, -3300),
            vehicle("squad_tlf2", tlf, 8, 120, -3300),
            vehicle("squad_rw", rw, 7, -120, -2900),
            vehicle("squad_rtw", rtw, 24, 120, -2900),
            vehicle("squad_nef", nef, 21, -120, -2500),
            // The boat transporter, whose boat goes into the sea at the landing stage (it
            // comes in a little inside the edge: its boat reaches far behind it).
            {A::kVehicle, "squad_tfmb", tfmb, 13, 120, -2000, 1.5708f, false, true, 120, -4100},
            {A::kPerson, "squad_firefighter", firefighter, 0, -350, -2200, 0.0f},
            {A::kPerson, "squad_firefighter", firefighter, 0, -350, -2100, 0.0f},
            {A::kPerson, "squad_firefighter", firefighter, 0, -250, -2200, 0.0f},
            {A::kPerson, "squad_firefighter", firefighter, 0, -250, -2100, 0.0f},
            {A::kPerson, "squad_doctor", paramedic, 0, 350, -2600, 0.0f},
            {A::kPerson, "squad_bearer", bearer, 0, 350, -2800, 0.0f},
            // The reserves beyond the south edge: one of every kind the supply list answers,
            // "w1" filed only, the two "w2" held until the hotel phase.
            reserve("supply_flb", flb, 10, 1500),
            reserve("supply_tfmb", tfmb, 13, 1700),
            reserve("supply_fmb", fmb, 12, 1900),
            reserve("supply_tlf", tlf, 8, 2100),
            reserve("supply_rtw", rtw, 24, 2300),
            reserve("supply_rhc", rhc, 22, 2500),
            reserve("supply_bkf", bkf, 1, 2700),
            reserve("supply_rw", rw, 7, 2900),
            reserve("w1", tlf, 8, 3100),
            reserve("w2", rtw, 24, 3300),
            reserve("w2", tlf, 8, 3500),
        };
        m.areas = {
            {"teleport_away", 0, 2300, 250},
            {"teleport_to", 0, 1200, 300},
        };
        m.waitingPoints = {
            {"landingstage", kP13aStageX, kP13aStageY, kP13aStageRadius, 0, 1},
        };
        m.cameras = {
            {"cutscene0", 2600, -1000, 2600, 90, 40},   {"cutscene1", 2200, 800, 2000, 100, 45},
            {"cutscene2", -2600, 0, 1800, 70, 45},      {"cutscene3", 0, -1800, 2200, 90, 45},
            {"action0", 300, 2000, 1400, 90, 30},       {"action10", 0, 0, 2400, 90, 45},
            {"action11", 200, 1500, 1800, 90, 35},      {"ifburnloose0", 3150, 1700, 1600, 90, 40},
            {"ifburnloose1", 3150, 2300, 1000, 90, 35},
        };
        return m;
    }();
    return manifest;
}

} // namespace mediagen
