// A long free play on the build's town, headless: the freeplay's scheduler starts the
// incidents as it likes (fixed seed, accelerated game speed) and a scripted player meets
// each one with the nearest free unit of a small fleet bought through the vehicle panels:
// a fire truck's crew puts out a fire (a fire start, a bomb's or a forest's), an
// intensive-care ambulance's paramedics treat an injured person and drive them away, a crane truck lifts the
// trunks a storm blew down, an accident's car (crashed, or gone into the water) and the wrecks of burnt-out
// vehicles off the street and sets them down aside, on a map with a crossing over its water a
// bridge layer lays its bridge there, and any other incident gets the nearest unit sent to its
// place; the hurt persons of an incident that is no medical case get an ambulance each, and so
// does one of our own crew hurt at his work (the report counts them and those taken away), and
// a unit done with its job goes back to wait by the town's centre. It fails on an error or
// warning line that is not expected, on a unit that never gets its job done,
// and on memory that keeps growing after the first incidents. A second run on the harbour map
// has an accident from the start, so that the crane and the bridge layer both work there.
//
// The test command runs a few game minutes; Q4_SOAK_MINUTES=30 runs the long soak,
// Q4_SOAK_FRAME=1 makes each frame a whole game second, and Q4_SOAK_MAP=2 (up to 6) plays
// that free-play map instead of the first (each map for ten game minutes, Q4_SOAK_MINUTES=10,
// takes about a minute; the report lists every error and warning line seen and how long the
// map took to start); Q4_SOAK_PROFILE=1 prints, at the end, where the
// live heap's blocks were allocated (the largest sites first) under the sanitizer.
#include "tests/app/freeplay_session.h"

#include "Game/actions/EActionFindPath.h"
#include "Game/actions/EActionTurnTo.h"
#include "Game/actions/equipment/EquipmentKinds.h"
#include "Game/actions/units/EActionMove.h"
#include "Game/commands/ECommandMoveTo.h"
#include "Game/facade/VehicleObject.h"
#include "Game/freeplay/events/EFPCarAccidents.h"
#include "Game/freeplay/events/EFPDisasterEvents.h"
#include "Game/freeplay/events/EFPFireObjectEvents.h"
#include "Game/freeplay/events/EFPFireStarts.h"
#include "Game/freeplay/events/EFPInstallationEvents.h"
#include "Game/freeplay/events/EFPMedicalEvents.h"
#include "Game/freeplay/events/EFPTumbledTree.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/routefinder/localsearch.h"
#include "Game/routefinder/routergrid.h"
#include "Game/routefinder/routersearch.h"
#include "Game/shapes/path.h"
#include "Game/state/GameVariables.h"
#include "Game/vehicles/kinds/EVehicleKindCivilCars.h"
#include "Game/vehicles/kinds/EVehicleKindCrane.h"
#include "Game/world/bridgeinstallpoint.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
#include <sanitizer/common_interface_defs.h>
#define Q4_SOAK_HEAP_STATS 1
#endif
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <map>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <set>
#include <string>
#include <vector>

namespace {

using freeplaytest::FindIncidentFire;
using freeplaytest::IsUnitOf;

// The order handed to the dispatch (or, with a point, on the ground there), with each refused
// order written out while tracing. The soak is a scripted player on a schedule of game
// minutes, not a test of a player's way: the player's hands wait in frames (a click is three,
// the camera's glide and a unit coming to rest on the screen a few each, a hidden unit a
// camera turn), and at the soak's half-second frames (one second and more with
// Q4_SOAK_FRAME) each order took ten to forty game seconds, in which the harbour's crane and
// bridge never came to work. Its vehicles are bought and called in by the clicks.
bool SoakOrder(const char* name, EGenericObject* unit, Actor* target, const VisVector_cl* point = nullptr) {
    const bool ok = point ? freeplaytest::OrderByDispatch(name, unit, *point)
                          : freeplaytest::OrderByDispatch(name, unit, target);
    if (!ok && std::getenv("Q4_SOAK_TRACE")) {
        // Which of the order's gates refused it.
        ECommand* command =
            ECommandManager::GetInstance() ? ECommandManager::GetInstance()->FindCommand(name) : nullptr;
        EScene* scene = GetScene();
        bool selected = false;
        if (EScene::Selection* selection = scene ? scene->GetSelection() : nullptr)
            for (auto* n = selection->GetHead(); n; n = n->next) selected |= n->value == unit;
        std::printf("soak: %s refused for unit %d on %d (idle %d, selected %d, enabled %d, available %d, "
                    "target %d)\n",
                    name, unit ? int(unit->GetID()) : -1, target ? int(target->GetID()) : -1,
                    unit ? int(unit->IsIdle()) : 0, int(selected),
                    unit ? int(unit->IsCommandEnabled(name)) : 0,
                    command && unit ? int(command->IsAvailableFor(unit)) : 0,
                    command && unit ? int(command->CheckTarget(unit, target, 0)) : 0);
        if (EPerson* p = target ? Actor::AsPerson(target) : nullptr)
            std::printf(
                "soak:   person life state %d, holder %d, house %p (unit's %p), flags %x, "
                "contaminated %d, drowning %d, treated %d, at %.0f %.0f %.0f (the unit's height %.0f, life "
                "state %d, in water %d)\n",
                int(p->mLifeState), int(p->mHolderId), static_cast<void*>(p->GetContainingHouse()),
                unit && Actor::AsPerson(unit)
                    ? static_cast<void*>(Actor::AsPerson(unit)->GetContainingHouse())
                    : nullptr,
                unsigned(p->mObjectFlags), int(p->IsContaminated()), int(p->IsDrowning()), int(p->mTreated),
                double(p->mPosition.x), double(p->mPosition.y), double(p->mPosition.z),
                unit ? double(unit->mPosition.z) : 0.0,
                unit && Actor::AsPerson(unit) ? int(Actor::AsPerson(unit)->mLifeState) : -1,
                unit ? int(unit->mInWater) : -1);
        if (EPerson* self = unit ? Actor::AsPerson(unit) : nullptr) {
            bool listed = false;
            for (auto* n = scene ? scene->mSquadVehicles.First() : nullptr; n;
                 n = scene->mSquadVehicles.Next(n))
                listed |= n->GetValue() == target;
            std::printf("soak:   the unit leads %d, carries %d, role %d, contaminated %d, equipment %x; the "
                        "target among the squad's vehicles %d\n",
                        int(self->mLedObjectId), int(self->mCarriedPersonId), int(self->GetRoleType()),
                        int(self->IsContaminated()), unsigned(self->mEquipment), int(listed));
        }
        if (EVehicle* v = target ? Actor::AsVehicle(target) : nullptr)
            std::printf(
                "soak:   vehicle type %d, free seats %d, hidden %d, flags %x, defective %d; specialty %d\n",
                int(v->GetVehicleType()), int(v->GetFreePassengerCount()), int(v->mHidden),
                unsigned(v->mObjectFlags), int(v->mDefective), unit ? GetSquadSpecialtyOf(unit) : -1);
    }
    return ok;
}
using freeplaytest::StreetBy;

// The units sent, by their prototypes: the ambulance is the intensive-care one, whose
// paramedics heal (the plain ambulance brings stretcher bearers, who do not).
constexpr const char16_t* kSoakTruck = u"firetruck";
constexpr const char16_t* kSoakAmbulance = u"itw";
constexpr const char16_t* kSoakCrane = u"bkf";
constexpr const char16_t* kSoakBridgeLayer = u"blf";
// The fleet: at most this many of each kind on the map at once.
constexpr int kSoakMaxTrucks = 2;
constexpr int kSoakMaxAmbulances = 2;
constexpr int kSoakMaxCranes = 1;
// Where the fleet waits between jobs: the middle street west of the town's centre, as a
// player parks his units by the middle: not in the lane of the busy street through the
// middle crossing, whose cars queue there at the red and would wait behind a parked unit
// (and hem it in) for good.
const VisVector_cl kSoakStandby(-1000, 0, 0, 1);
// Game seconds a unit may take over one step of its job before it counts as stuck.
constexpr float kSoakStepLimit = 240.0f;
// Game seconds before an order that has not got its step done is given again.
constexpr float kSoakReorder = 20.0f;

// Warning lines the soak expects, each with why it is no fault of the game's code.
struct SoakExpectedLine {
    const char* start;
    const char* reason;
};
const SoakExpectedLine kSoakExpected[] = {
    // The interface is built before any map: the radar asks the terrain for its rectangle
    // once while it has no tiles and refuses the empty one (its own tests ask for this).
    {"CSw3Radar::SetMapBounds: empty world rectangle", "the radar's rectangle before the map"},
    // A walker's spawn point whose path a passer-by or a unit stands on; it tries again.
    {"SpawnPoint \"", "a spawn point's path is blocked for a moment"},
};

float SoakMinutes() {
    if (const char* text = std::getenv("Q4_SOAK_MINUTES")) {
        const float minutes = float(std::atof(text));
        if (minutes > 0.0f) return minutes;
    }
    return 5.0f;
}

// The free-play map the soak plays (1-6).
int SoakMap() {
    const char* text = std::getenv("Q4_SOAK_MAP");
    const int map = text ? std::atoi(text) : 1;
    return map >= 1 && map <= 6 ? map : 1;
}

// Game seconds a frame stands for: Q4_SOAK_FRAME=1 runs the harder soak of slow frames,
// many steps each and one slice for the path searches.
float SoakFrame() {
    if (const char* text = std::getenv("Q4_SOAK_FRAME")) {
        const float seconds = float(std::atof(text));
        if (seconds > 0.0f && seconds <= 2.0f) return seconds;
    }
    return 0.5f;
}

// Resident memory of this process in bytes.
long SoakResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

// The heap's live bytes: as the sanitizer's allocator tells them (its quarantine of freed
// blocks is in the resident memory, not in these), else as the C library's allocator does
// (blocks in use, mapped ones included), else -1.
long SoakHeapBytes() {
#ifdef Q4_SOAK_HEAP_STATS
    return long(__sanitizer_get_current_allocated_bytes());
#elif defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    const struct mallinfo2 info = ::mallinfo2();
    return long(info.uordblks + info.hblkhd);
#else
    return -1;
#endif
}

float SoakDistance2(const VisVector_cl& a, const VisVector_cl& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

class FreeplaySoak : public freeplaytest::FreeplayGame {
protected:
    // Half a second per frame at three times the game speed: a game second and a half
    // per frame. Longer frames save the drawing, but the route searches get their slice
    // once a frame, and at three game seconds a frame a vehicle waits minutes for a route.
    FreeplaySoak() : FreeplayGame("soak_", SoakFrame(), 126, true) {}
    void TearDown() override {
        SetGameSpeed(1.0f);
        FreeplayGame::TearDown();
    }
};

enum class SoakKind { kFire, kInjured, kCrane, kBridge, kRepair, kOther };

const char* SoakKindName(SoakKind kind) {
    switch (kind) {
        case SoakKind::kFire: return "fire";
        case SoakKind::kInjured: return "injured";
        case SoakKind::kCrane: return "crane";
        case SoakKind::kBridge: return "bridge";
        case SoakKind::kRepair: return "repair";
        default: return "other";
    }
}

// One running incident and the unit working on it.
struct SoakJob {
    SoakKind kind = SoakKind::kOther;
    EFPEvent* event = nullptr;
    int32_t number = -1;
    // The incident's own number: the job's number but for a hurt person of an incident
    // that is no medical case (a forest fire's casualties), whose job is theirs.
    int32_t incident = -1;
    VisVector_cl place{0, 0, 0, 1};
    VisVector_cl street{0, 0, 0, 1};
    int32_t vehicleId = -1;
    bool bought = false;
    float boughtAt = 0.0f;
    int stage = 0;
    float stageSince = 0.0f;
    std::vector<int32_t> crew;
    int32_t workerId = -1;
    int32_t victimId = -1;
    // When the job's last order went out: a unit may look idle while its work goes on
    // (a treatment), so an order is given again only after a quiet spell.
    float orderedAt = -1e9f;
    int resends = 0;        // the vehicle sent to the street again, having stopped short
    int32_t refusedBy = -1; // the free unit of its kind that last refused to move there
    bool waitedForMoney = false;
    bool waitedForRepair = false;
    bool treatedWhileWaiting = false; // a hurt crew member treated before his ambulance came
    bool done = false;
    bool parked = false; // its vehicle sent back to the centre once done
    // A crane's job: the load on its hook, and the loads it is done with (set down, or
    // refused by the lift order).
    int32_t loadId = -1;
    int dropTries = 0;
    std::set<int32_t> handled;
    // A job of no incident's: the wreck of a vehicle that burnt out, for the crane; the
    // crossing where the bridge layer lays its bridge.
    int32_t wreckId = -1;
    int32_t crossingId = -1;
};

// Whether the lift is offered on the target, as the pointer over it asks.
bool SoakCraneOffers(EVehicle* crane, Actor* target) {
    ECommand* lift = ECommandManager::GetInstance()->FindCommand("LiftWithCrane");
    return lift && crane && target && lift->CheckTarget(crane, target, 0);
}

// A free place within the crane's reach to set its load down, well away from where the load
// was lifted.
// The places already tried (skip) are passed over: a place the drop order took and the crane
// could not set the load down on is not tried again.
bool SoakCraneDropPlace(EVehicle* truck, const VisVector_cl& away, VisVector_cl& drop, int skip = 0) {
    VehicleObject handle(truck);
    for (int degrees = 0; degrees < 360; degrees += 15)
        for (float r : {500.0f, 650.0f, 400.0f}) {
            const float a = float(degrees) * 3.14159265f / 180.0f;
            drop = VisVector_cl(truck->mPosition.x + r * std::cos(a), truck->mPosition.y + r * std::sin(a),
                                truck->mPosition.z, 1);
            if (SoakDistance2(drop, away) > 300.0f * 300.0f && handle.CanCraneDropAt(drop) && skip-- <= 0)
                return true;
        }
    return false;
}

// The scripted player: looks at the freeplay's events after every frame and moves each
// job on by one step when its unit is ready for the next order.
class SoakPlayer {
public:
    SoakPlayer(FreeplaySoak& test, GameApp& app) : mTest(test), mApp(app) {}

    void Step(float now) {
        mNow = now;
        EFreeplay* freeplay = EFreeplay::GetRunning();
        EScene* scene = GetScene();
        if (!freeplay || !scene) return;
        for (int i = 0; i < freeplay->GetEventCount(); ++i) {
            EFPEvent* event = freeplay->GetEvent(i);
            if (!event->IsRunning() || mJobs.count(event->GetSequenceNumber())) continue;
            Open(event);
        }
        // A crossing of the map's: the bridge layer's, once.
        for (auto* n = scene->mBridgeInstallPoints.First(); n; n = scene->mBridgeInstallPoints.Next(n)) {
            auto* point = static_cast<EBridgeInstallPoint*>(n->GetValue());
            if (!point || point->mInstalled || !mCrossingsSeen.insert(point->mID).second) continue;
            SoakJob job;
            job.kind = SoakKind::kBridge;
            job.number = -1000000 - point->mID;
            job.crossingId = point->mID;
            job.stageSince = mNow;
            point->GetApproachPosition(job.place, nullptr, EBridgeInstallPoint::kApproachSide, nullptr);
            job.street = StreetBy(job.place);
            mJobs.emplace(job.number, job);
        }
        // A wreck in the street: the crane's, once (it stays a wreck where it is set down).
        for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n)) {
            EVehicle* v = Actor::AsVehicle(n->GetValue());
            if (!v || !v->mWreck || v->mHidden || !mWrecksSeen.insert(v->GetID()).second) continue;
            SoakJob job;
            job.kind = SoakKind::kCrane;
            job.number = -2 - v->GetID();
            job.wreckId = v->GetID();
            job.stageSince = mNow;
            job.place = v->mPosition;
            job.street = StreetBy(job.place);
            mJobs.emplace(job.number, job);
        }
        // The hurt persons of an incident that is no medical case (a fire's, a storm's),
        // each the ambulance's once the incident's own job has been opened. One still
        // hidden (trapped in an accident's car, parked off the map with it) is nobody's to
        // reach until the crane has lifted the car and let him out beside it.
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
            EPerson* p = Actor::AsPerson(n->GetValue());
            if (!p || p->mIsSquadUnit || p->mHidden || p->mLifeState <= EPerson::kHealthy ||
                p->mLifeState == EPerson::kDead || p->mTreated || !mCasualtiesSeen.insert(p->GetID()).second)
                continue;
            const auto own = mJobs.find(p->mSavedInts[0]);
            if (own == mJobs.end() || !own->second.event || own->second.kind == SoakKind::kInjured ||
                own->second.victimId == p->GetID()) {
                mCasualtiesSeen.erase(p->GetID()); // not yet an incident's, or its own victim
                continue;
            }
            SoakJob job;
            job.kind = SoakKind::kInjured;
            job.event = own->second.event;
            job.incident = own->second.incident;
            job.number = -3000000 - p->GetID();
            job.victimId = p->GetID();
            job.stageSince = mNow;
            p->GetPosition(job.place);
            job.street = StreetBy(job.place);
            mJobs.emplace(job.number, job);
        }
        // One of our own crew hurt at his work (a firefighter the fire caught, one who fell):
        // a paramedic treats him and an ambulance takes him away, as any casualty.
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
            EPerson* p = Actor::AsPerson(n->GetValue());
            if (!p || !p->mIsSquadUnit || p->mHidden || p->mLifeState <= EPerson::kHealthy ||
                p->mLifeState == EPerson::kDead || p->mTransportVehicleId >= 0 || p->mHolderId != -1 ||
                !mCasualtiesSeen.insert(p->GetID()).second)
                continue;
            SoakJob job;
            job.kind = SoakKind::kInjured;
            job.number = -4000000 - p->GetID();
            job.victimId = p->GetID();
            job.stageSince = mNow;
            p->GetPosition(job.place);
            job.street = StreetBy(job.place);
            mJobs.emplace(job.number, job);
            ++crewHurt;
            if (std::getenv("Q4_SOAK_TRACE"))
                std::printf("soak: %6.0f s crew member %d hurt at %.0f %.0f\n", double(mNow), int(p->GetID()),
                            double(job.place.x), double(job.place.y));
        }
        for (auto& [number, job] : mJobs)
            if (!job.done) Advance(job);
        // A unit done with its job goes back to wait by the town's centre, as a player
        // parks his fleet: left where its job ended, it may stand on the entry where the
        // units he buys come in, which then wait hidden for it to move.
        for (auto& [number, job] : mJobs) {
            if (!job.done || job.parked) continue;
            job.parked = true;
            EVehicle* v = Vehicle(job.vehicleId);
            if (!v || v->mHidden || IsTaken(v->GetID()) || !v->IsIdle() || !v->IsCommandEnabled("MoveTo") ||
                SoakDistance2(v->mPosition, kSoakStandby) < 800.0f * 800.0f)
                continue;
            if (MoveTo(v, StreetBy(kSoakStandby))) ++parked;
        }
    }

    // The fleet at the start: a fire truck and an ambulance called to the town's centre,
    // where they wait for the first incidents.
    void BuyFleet() {
        if (mTest.BuyAndCallIn(mApp, u"Fire Dept", u"FireTruck", kSoakStandby) > 0) ++bought["fire truck"];
        if (mTest.BuyAndCallIn(mApp, u"Ambulance", u"IntensiveCare", VisVector_cl(400, 0, 0, 1)) > 0)
            ++bought["ambulance"];
    }

    // The hurt crew members still waiting for their ambulance, with how their jobs stand.
    std::vector<std::string> CrewLeft() const {
        std::vector<std::string> left;
        for (const auto& [number, job] : mJobs) {
            if (job.done || job.event || job.kind != SoakKind::kInjured) continue;
            const EPerson* p = Person(job.victimId);
            char line[200];
            std::snprintf(line, sizeof line,
                          "crew member %d (life state %d) waiting at stage %d since %.0f s, vehicle %d, "
                          "bought %d, waited for money %d, ambulances of the fleet %d",
                          int(job.victimId), p ? int(p->mLifeState) : -1, job.stage, double(job.stageSince),
                          int(job.vehicleId), int(job.bought), int(job.waitedForMoney),
                          CountFleet(kSoakAmbulance));
            left.emplace_back(line);
        }
        return left;
    }

    // Jobs whose unit took longer than the step limit, with where they stood.
    std::vector<std::string> stuck;
    std::map<std::string, int> bought;
    std::map<std::string, int> sentByMoveTo;
    // Loads a crane lifted and set down again, and loads it could not lift.
    int craneLoadsCleared = 0;
    int craneLoadsRefused = 0;
    int bridgesLaid = 0;
    // Broken objects a firefighter repaired.
    int repaired = 0;
    int resentHome = 0;
    int parked = 0;
    int resent = 0;
    int waitedForMoney = 0;
    // Casualties of a live electric box whose ambulance waited for the box's repair.
    int waitedForRepair = 0;
    // Other incidents no unit was free for.
    int unattended = 0;
    // Jobs whose vehicle the incident burnt out.
    int burntOut = 0;
    // Treated victims and crew members left contaminated, for a decontamination unit.
    int leftContaminated = 0;
    int leftDrowning = 0;
    // Our own crew hurt at their work, and those of them an ambulance took away.
    int crewHurt = 0;
    int crewTakenAway = 0;
    int crewOnTheirFeet = 0;
    int crewTreatedWaiting = 0;

private:
    void Open(EFPEvent* event) {
        SoakJob job;
        job.event = event;
        job.number = event->GetSequenceNumber();
        job.incident = job.number;
        job.stageSince = mNow;
        EScene* scene = GetScene();
        if (dynamic_cast<EFPFireStartEvent*>(event) || dynamic_cast<EFPBombExplosion*>(event) ||
            dynamic_cast<EFPForestFire*>(event) || dynamic_cast<EFPForestFireMP*>(event)) {
            job.kind = SoakKind::kFire;
            if (EFireObject* fire = FindIncidentFire(scene, job.number))
                job.place = fire->mParent ? fire->mParent->mPosition : fire->mPosition;
        } else if (const int32_t broken = SoakRepairTarget(event); broken >= 0) {
            // A broken hydrant or a live electric box: a firefighter repairs it.
            job.kind = SoakKind::kRepair;
            if (Actor* object = scene->FindActor(broken)) object->GetPosition(job.place);
        } else if (auto* medical = dynamic_cast<EFPMedicalEvent*>(event)) {
            job.kind = SoakKind::kInjured;
            job.victimId = medical->mVictimId;
            if (Actor* victim = scene->FindPerson(job.victimId)) victim->GetPosition(job.place);
        } else if (!CraneLoads(job).empty()) {
            // Fallen trunks, an accident's car: the crane's work.
            job.kind = SoakKind::kCrane;
            if (Actor* load = scene->FindActor(CraneLoads(job).front())) load->GetPosition(job.place);
        } else {
            // Where the player sees it: the first of its actors in view (a driver in his
            // car stands hidden far off the map; the car is where he is).
            std::vector<int32_t> ids;
            event->CollectActors(ids);
            bool seen = false;
            for (int32_t id : ids) {
                auto* object = dynamic_cast<EGenericObject*>(scene->FindActor(id));
                if (object && object->mHidden)
                    if (EPerson* rider = Actor::AsPerson(object); rider && rider->mTransportVehicleId >= 0)
                        object = Actor::AsVehicle(scene->FindVehicle(rider->mTransportVehicleId));
                if (!object || object->mHidden) continue;
                object->GetPosition(job.place);
                seen = true;
                break;
            }
            // An avalanche's buried lie hidden under the snow: the player goes to the slope
            // it came down, which the map marks with its area.
            if (auto* avalanche = dynamic_cast<EFPAvalancheMP*>(event); avalanche && !seen) {
                auto area = avalanche->mAreas.find(avalanche->mCurrentArea);
                if (area == avalanche->mAreas.end() && !avalanche->mTriggeredAreas.empty())
                    area = avalanche->mAreas.find(avalanche->mTriggeredAreas.back());
                if (area != avalanche->mAreas.end())
                    if (Actor* slope = scene->FindActor(area->second.mAreaObject))
                        slope->GetPosition(job.place);
            }
        }
        job.street = StreetBy(job.place);
        mJobs.emplace(job.number, job);
    }

    EVehicle* Vehicle(int32_t id) const {
        EScene* scene = GetScene();
        return scene && id >= 0 ? Actor::AsVehicle(scene->FindVehicle(id)) : nullptr;
    }
    EPerson* Person(int32_t id) const {
        EScene* scene = GetScene();
        return scene && id >= 0 ? Actor::AsPerson(scene->FindPerson(id)) : nullptr;
    }

    bool IsTaken(int32_t vehicleId) const {
        for (const auto& [number, job] : mJobs)
            if (!job.done && job.vehicleId == vehicleId) return true;
        return false;
    }

    // An ambulance is of use while a paramedic rides in it or waits unhurt and free on the
    // map (its own get out for the first victim and stay there for the next). With none of
    // them left, the player buys another rather than send an empty one.
    bool OfUse(EVehicle* v, const char16_t* prototype) const {
        if (std::u16string(prototype) != kSoakAmbulance) return true;
        EScene* scene = GetScene();
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
            if (EPerson* p = Actor::AsPerson(n->GetValue()); p && v->GetPassengerSeat(p) >= 0 &&
                                                             p->HasCommand("Heal") &&
                                                             p->mLifeState == EPerson::kHealthy)
                return true;
        return NearestFreeMedic(v->mPosition) >= 0;
    }

    // The squad vehicles of the type on the map: all of them, and the nearest one that is
    // free (idle, its crew aboard, no job).
    int CountFleet(const char16_t* prototype) const {
        int count = 0;
        EScene* scene = GetScene();
        for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
            // A burnt-out one is no longer of the fleet: the player buys another.
            if (auto* v = Actor::AsVehicle(n->GetValue()); v && v->mIsSquadUnit && !v->mWreck &&
                                                           IsUnitOf(v, prototype) &&
                                                           (v->mHidden || OfUse(v, prototype)))
                ++count;
        auto pending = mPendingBuys.find(prototype);
        return count + (pending == mPendingBuys.end() ? 0 : pending->second);
    }
    EVehicle* NearestFree(const char16_t* prototype, int crew, const VisVector_cl& to) const {
        EVehicle* best = nullptr;
        EScene* scene = GetScene();
        for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n)) {
            auto* v = Actor::AsVehicle(n->GetValue());
            if (!v || !v->mIsSquadUnit || v->mHidden || v->mWreck || !IsUnitOf(v, prototype) ||
                IsTaken(v->GetID()))
                continue;
            if (!v->IsIdle() || v->GetPassengerCount() < crew || v->GetTransportCount() > 0 ||
                !OfUse(v, prototype))
                continue;
            if (!best || SoakDistance2(v->mPosition, to) < SoakDistance2(best->mPosition, to)) best = v;
        }
        return best;
    }
    // Any squad vehicle without a job, nearest first.
    EVehicle* NearestAnyFree(const VisVector_cl& to) const {
        EVehicle* best = nullptr;
        EScene* scene = GetScene();
        for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n)) {
            auto* v = Actor::AsVehicle(n->GetValue());
            // A unit whose move is switched off (a bridge layer with its bridge laid) goes nowhere.
            if (!v || !v->mIsSquadUnit || v->mHidden || v->mWreck || IsTaken(v->GetID()) || !v->IsIdle() ||
                !v->IsCommandEnabled("MoveTo"))
                continue;
            if (!best || SoakDistance2(v->mPosition, to) < SoakDistance2(best->mPosition, to)) best = v;
        }
        return best;
    }

    // A click on the ground with the unit selected: the order's point, then MoveTo.
    bool MoveTo(EGenericObject* unit, const VisVector_cl& to) {
        return SoakOrder("MoveTo", unit, nullptr, &to);
    }

    // The order, unless the job's last one is more recent than the quiet spell.
    bool OrderOnce(SoakJob& job, const char* name, EGenericObject* unit, Actor* target,
                   const VisVector_cl* point = nullptr) {
        if (mNow - job.orderedAt < kSoakReorder || !SoakOrder(name, unit, target, point)) return false;
        job.orderedAt = mNow;
        return true;
    }

    void Next(SoakJob& job) {
        ++job.stage;
        job.stageSince = mNow;
        job.orderedAt = -1e9f;
        if (std::getenv("Q4_SOAK_TRACE"))
            std::printf("soak: %6.0f s %s incident %d stage %d\n", double(mNow), SoakKindName(job.kind),
                        int(job.number), job.stage);
    }

    // A vehicle that stopped short of the street it was sent to (its way was blocked and
    // the route given up) is sent there again after the quiet spell.
    void Resend(SoakJob& job, EVehicle* vehicle) {
        if (job.orderedAt < -1e8f) job.orderedAt = mNow; // the first order went out on arrival
        // A vehicle waiting for its route (an interruptible action) is left to it: a new
        // order would start the search again.
        if (!vehicle->HasNoActions() || mNow - job.orderedAt < kSoakReorder) return;
        if (MoveTo(vehicle, job.street)) {
            job.orderedAt = mNow;
            ++job.resends;
            ++resent;
            // How far short it stopped, in its own radii: a unit blocked within a few radii
            // of its target (ten on a group's street target) counts itself arrived.
            if (std::getenv("Q4_SOAK_TRACE"))
                std::printf(
                    "soak: %6.0f s resent vehicle %d of job %d from %.0f %.0f, %.0f units short, %.1f "
                    "radii\n",
                    double(mNow), int(vehicle->GetID()), int(job.number), double(vehicle->mPosition.x),
                    double(vehicle->mPosition.y), std::sqrt(SoakDistance2(vehicle->mPosition, job.street)),
                    std::sqrt(SoakDistance2(vehicle->mPosition, job.street)) /
                        std::max(1.0f, vehicle->GetRadius()));
            if (std::getenv("Q4_SOAK_TRACE") && std::getenv("Q4_SOAK_NEAR")) {
                std::vector<Actor*> owners;
                const VisVector_cl& q = vehicle->mPosition;
                ERouteFinder::Get().QueryObstacles(VisVector_cl(q.x - 400, q.y - 400, q.z, 1),
                                                   VisVector_cl(q.x + 400, q.y + 400, q.z, 1), owners);
                for (Actor* o : owners) {
                    VisVector_cl at;
                    o->GetPosition(at);
                    ECollisionObject* shape = ERouteFinder::Get().GetObjectShape(o);
                    const VisVector_cl lo = shape ? shape->GetBoundsMin() : at,
                                       hi = shape ? shape->GetBoundsMax() : at;
                    EVehicle* other = Actor::AsVehicle(o);
                    std::printf("soak:     near: %s %d at %.0f %.0f box %.0f %.0f - %.0f %.0f%s\n",
                                o->GetName().ToNarrow().GetText(), int(o->GetID()), double(at.x),
                                double(at.y), double(lo.x), double(lo.y), double(hi.x), double(hi.y),
                                other ? (other->IsCivilVehicle() ? " civil car" : " squad vehicle") : "");
                }
            }
        }
    }

    // The budget holds the price of the units (department, unit) together.
    static bool CanAfford(std::initializer_list<std::pair<const char16_t*, const char16_t*>> units) {
        EFreeplay* freeplay = EFreeplay::GetRunning();
        if (!freeplay) return false;
        int64_t price = 0;
        for (const auto& [department, unit] : units) {
            CSw3VehicleBrowser* browser = SW3Interface::FindBrowserFor(department);
            VehicleListItem* item = browser ? browser->FindUnit(unit) : nullptr;
            if (!item) return false;
            price += item->GetBuyPrice();
        }
        return freeplay->GetMoney() >= price;
    }
    static bool CanAfford(const char16_t* department, const char16_t* unit) {
        return CanAfford({{department, unit}});
    }

    // The vehicle for the job: the nearest free one sent there, else a new one bought and
    // called in, the fleet allowing.
    void Dispatch(SoakJob& job, const char16_t* prototype, int crew, int fleetLimit,
                  const char16_t* department, const char16_t* unit, const char* name) {
        if (job.bought) {
            // Bought already: the new one shows up at the entry a little later (or one
            // that came free meanwhile is taken; the new one then waits for the next).
            EVehicle* taken = NearestFree(prototype, crew, job.street);
            EScene* scene = GetScene();
            for (auto* n = scene->mVehicles.First(); n && !taken; n = scene->mVehicles.Next(n)) {
                auto* v = Actor::AsVehicle(n->GetValue());
                // One still waiting hidden for its place at the entry is not there yet.
                if (v && v->mIsSquadUnit && !v->mHidden && IsUnitOf(v, prototype) && !IsTaken(v->GetID()) &&
                    !mKnownVehicles.count(v->GetID()))
                    taken = v;
            }
            if (!taken) {
                // The one bought came in and another job took it as a free unit (nothing of
                // the type is on its way in, shown or waiting hidden): this job sends or
                // buys again.
                bool coming = false;
                for (auto* n = scene->mVehicles.First(); n && !coming; n = scene->mVehicles.Next(n)) {
                    auto* v = Actor::AsVehicle(n->GetValue());
                    coming =
                        v && v->mIsSquadUnit && IsUnitOf(v, prototype) && !mKnownVehicles.count(v->GetID());
                }
                if (!coming && mNow - job.boughtAt > kSoakReorder) {
                    job.bought = false;
                    --mPendingBuys[prototype];
                }
                return;
            }
            mKnownVehicles.insert(taken->GetID());
            --mPendingBuys[prototype];
            job.vehicleId = taken->GetID();
            if (taken->IsIdle() && !MoveTo(taken, job.street)) return;
            Next(job);
            return;
        }
        if (EVehicle* free = NearestFree(prototype, crew, job.street)) {
            if (!MoveTo(free, job.street)) {
                job.refusedBy = free->GetID();
                return;
            }
            mKnownVehicles.insert(free->GetID());
            job.vehicleId = free->GetID();
            ++sentByMoveTo[name];
            Next(job);
            return;
        }
        // Waiting for one to come free, or for the money to buy one, is the player's lot,
        // not a unit's fault.
        job.stageSince = mNow;
        if (CountFleet(prototype) >= fleetLimit) return;
        if (!CanAfford(department, unit)) {
            if (!job.waitedForMoney) ++waitedForMoney;
            job.waitedForMoney = true;
            return;
        }
        if (mTest.BuyAndCallIn(mApp, department, unit, job.street) <= 0) return;
        job.bought = true;
        job.boughtAt = mNow;
        ++mPendingBuys[prototype];
        ++bought[name];
    }

    bool Arrived(EVehicle* v, const SoakJob& job) const {
        // A vehicle stops in its lane, beside the street's centre line. One sent twice more
        // that stays a little short (a burning wood, a crowd or cars in the way) is as near
        // as it gets: the player lets the crew out there.
        const float reach = job.resends >= 2 ? 700.0f : 320.0f;
        return v->IsIdle() && SoakDistance2(v->mPosition, job.street) < reach * reach;
    }

    // The nearest idle paramedic on foot whom no job holds.
    int32_t NearestFreeMedic(const VisVector_cl& to) const {
        EPerson* best = nullptr;
        EScene* scene = GetScene();
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
            EPerson* p = Actor::AsPerson(n->GetValue());
            if (!p || !p->mIsSquadUnit || p->mTransportVehicleId >= 0 || p->mLifeState != EPerson::kHealthy ||
                !p->IsIdle() || !p->HasCommand("Heal"))
                continue;
            if (std::any_of(mJobs.begin(), mJobs.end(), [&](const auto& job) {
                    return !job.second.done && job.second.workerId == p->GetID();
                }))
                continue;
            if (!best || SoakDistance2(p->mPosition, to) < SoakDistance2(best->mPosition, to)) best = p;
        }
        return best ? best->GetID() : -1;
    }

    // The crew aboard the vehicle, taken down before it is emptied.
    void TakeCrew(SoakJob& job, EVehicle* vehicle) {
        EScene* scene = GetScene();
        job.crew.clear();
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
            if (EPerson* p = Actor::AsPerson(n->GetValue()); p && vehicle->GetPassengerSeat(p) >= 0)
                job.crew.push_back(p->GetID());
    }
    // The first of the crew who can do the work.
    // A firefighter the fire hurt puts nothing out (he waits for an ambulance): another of
    // the crew takes his place and fetches his own extinguisher. False when the job has
    // changed hands (or, with the whole crew hurt, is given up).
    bool SoakHealthyWorker(SoakJob& job) {
        EPerson* worker = Person(job.workerId);
        if (!worker || worker->IsHealthy()) return true;
        job.workerId = PickWorker(job, [](EPerson* p) { return p->IsFirefighter() && p->IsHealthy(); });
        // Every one of them hurt: the player leaves the fire to the incident's own end.
        if (job.workerId < 0) {
            job.done = true;
            return false;
        }
        job.stage = 3;
        job.stageSince = mNow;
        job.orderedAt = -1e9f;
        return false;
    }

    int32_t PickWorker(const SoakJob& job, bool (*fits)(EPerson*)) const {
        for (int32_t id : job.crew)
            if (EPerson* p = Person(id); p && fits(p)) return id;
        return -1;
    }

    // The first two stages of a fire truck's job: there, the crew let out, a healthy
    // firefighter of it picked. With no work left on the way the job moves to `skipTo`.
    void FireCrewOut(SoakJob& job, EVehicle* truck, bool needed, int32_t skipTo) {
        if (job.stage == 1) {
            if (!needed) {
                job.stage = skipTo;
                return;
            }
            TakeCrew(job, truck);
            if (!Arrived(truck, job)) return Resend(job, truck);
            if (SoakOrder("EmptyCar", truck, truck)) Next(job);
            return;
        }
        if (truck->GetPassengerCount() != 0) return;
        job.workerId = PickWorker(job, [](EPerson* p) { return p->IsFirefighter() && p->IsHealthy(); });
        if (job.workerId < 0) return Stuck(job, "no firefighter in the truck's crew");
        Next(job);
    }

    // The crew back in the vehicle; true once all are aboard (or gone).
    bool Board(SoakJob& job, EVehicle* vehicle) {
        bool all = true, due = mNow - job.orderedAt >= kSoakReorder, ordered = false;
        for (int32_t id : job.crew) {
            EPerson* p = Person(id);
            // A hurt crew member waits for an ambulance, not for the truck; one the incident
            // contaminated boards nothing but a decontamination unit, which this player does
            // not bring: he is left to it.
            if (!p || p->mLifeState != EPerson::kHealthy || vehicle->GetPassengerSeat(p) >= 0) continue;
            if (p->IsContaminated()) {
                if (mContaminatedCrew.insert(p->GetID()).second) ++leftContaminated;
                continue;
            }
            all = false;
            if (due && p->IsIdle() && SoakOrder("EnterCar", p, vehicle)) ordered = true;
        }
        if (ordered) job.orderedAt = mNow;
        return all;
    }

    void Stuck(SoakJob& job, const char* why) {
        char text[360];
        EVehicle* v = Vehicle(job.vehicleId);
        const EAction* action = v ? v->GetCurrentAction() : nullptr;
        std::snprintf(
            text, sizeof text,
            "%s incident %d (%s) at stage %d: %s (vehicle at %.0f %.0f, health %.0f of %.0f, doing %s, sent "
            "to %.0f %.0f)",
            SoakKindName(job.kind), int(job.number),
            job.event ? job.event->GetClassName().ToNarrow().GetText() : "no incident's", job.stage, why,
            v ? double(v->mPosition.x) : 0.0, v ? double(v->mPosition.y) : 0.0, v ? double(v->mHealth) : 0.0,
            v ? double(v->mMaxHealth) : 0.0, action ? action->GetName() : "nothing", double(job.street.x),
            double(job.street.y));
        std::string why2 = text;
        // A free unit of its kind that would not move: how it stands.
        if (EVehicle* refusing = job.stage == 0 ? Vehicle(job.refusedBy) : nullptr) {
            const EAction* doing = refusing->GetCurrentAction();
            char detail[220];
            std::snprintf(detail, sizeof detail,
                          "; unit %d refused the move: at %.0f %.0f, health %.0f of %.0f, type %d, move %s, "
                          "being repaired %d, wreck %d, doing %s",
                          int(refusing->GetID()), double(refusing->mPosition.x),
                          double(refusing->mPosition.y), double(refusing->mHealth),
                          double(refusing->mMaxHealth), int(refusing->GetVehicleType()),
                          refusing->IsCommandEnabled("MoveTo") ? "on" : "off", int(refusing->mRepairing),
                          int(refusing->mWreck), doing ? doing->GetName() : "nothing");
            why2 += detail;
        }
        // A unit bought for the job that has not come in: how the type's vehicles stand.
        if (job.stage == 0 && job.bought) {
            why2 += "; bought, not come in";
            EScene* scene = GetScene();
            for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n)) {
                auto* other = Actor::AsVehicle(n->GetValue());
                if (!other || !other->mIsSquadUnit) continue;
                char detail[160];
                std::snprintf(detail, sizeof detail,
                              "; unit %d type %d hidden %d known %d taken %d at %.0f %.0f",
                              int(other->GetID()), int(other->GetVehicleType()), int(other->mHidden),
                              int(mKnownVehicles.count(other->GetID())), int(IsTaken(other->GetID())),
                              double(other->mPosition.x), double(other->mPosition.y));
                why2 += detail;
                if (!other->mHidden) continue;
                // What stands on the place it waits for.
                const VisVector_cl place = other->mPositionBeforeHide;
                std::snprintf(detail, sizeof detail, " (waits for %.0f %.0f:", double(place.x),
                              double(place.y));
                why2 += detail;
                for (auto* m : {&scene->mVehicles, &scene->mPersons})
                    for (auto* k = m->First(); k; k = m->Next(k))
                        if (auto* near = dynamic_cast<EGenericObject*>(k->GetValue());
                            near && near != other && !near->mHidden &&
                            SoakDistance2(near->mPosition, place) < 600.0f * 600.0f) {
                            std::snprintf(detail, sizeof detail, " %s %d at %.0f %.0f",
                                          near->GetNarrowName().GetText(), int(near->GetID()),
                                          double(near->mPosition.x), double(near->mPosition.y));
                            why2 += detail;
                        }
                why2 += ")";
            }
        }
        // A victim nobody gets to: where he lies and the router's obstacles about him.
        if (EPerson* victim = job.kind == SoakKind::kInjured ? Person(job.victimId) : nullptr) {
            char d[200];
            std::snprintf(d, sizeof d, "; victim %d at %.0f %.0f life %d", int(victim->GetID()),
                          double(victim->mPosition.x), double(victim->mPosition.y), int(victim->mLifeState));
            why2 += d;
            std::vector<Actor*> owners;
            const VisVector_cl& q = victim->mPosition;
            ERouteFinder::Get().QueryObstacles(VisVector_cl(q.x - 150, q.y - 150, q.z, 1),
                                               VisVector_cl(q.x + 150, q.y + 150, q.z, 1), owners);
            for (Actor* o : owners) {
                VisVector_cl at;
                o->GetPosition(at);
                ECollisionObject* shape = ERouteFinder::Get().GetObjectShape(o);
                const VisVector_cl lo = shape ? shape->GetBoundsMin() : at,
                                   hi = shape ? shape->GetBoundsMax() : at;
                std::snprintf(d, sizeof d, " [%s %d at %.0f %.0f box %.0f %.0f - %.0f %.0f]",
                              o->GetName().ToNarrow().GetText(), int(o->GetID()), double(at.x), double(at.y),
                              double(lo.x), double(lo.y), double(hi.x), double(hi.y));
                why2 += d;
            }
        }
        // A victim waiting for a paramedic: how every paramedic of the map stands.
        if (job.kind == SoakKind::kInjured && job.stage == 2) {
            EScene* scene = GetScene();
            for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
                EPerson* p = Actor::AsPerson(n->GetValue());
                if (!p || !p->mIsSquadUnit || !p->HasCommand("Heal")) continue;
                int32_t holding = -1;
                for (const auto& [number, other] : mJobs)
                    if (!other.done && other.workerId == p->GetID()) holding = number;
                const EAction* doing = p->GetCurrentAction();
                char d[200];
                std::snprintf(d, sizeof d,
                              "; medic %d life %d idle %d in vehicle %d job %d doing %s at %.0f %.0f",
                              int(p->GetID()), int(p->mLifeState), int(p->IsIdle()),
                              int(p->mTransportVehicleId), int(holding), doing ? doing->GetName() : "nothing",
                              double(p->mPosition.x), double(p->mPosition.y));
                why2 += d;
            }
        }
        // The crew left off board: how each stands.
        for (int32_t id : job.crew) {
            EPerson* p = Person(id);
            if (!p || (v && v->GetPassengerSeat(p) >= 0)) continue;
            const EAction* doing = p->GetCurrentAction();
            char detail[160];
            std::snprintf(detail, sizeof detail, "; crew %d life %d idle %d holder %d doing %s at %.0f %.0f",
                          int(id), int(p->mLifeState), int(p->IsIdle()), int(p->mHolderId),
                          doing ? doing->GetName() : "nothing", double(p->mPosition.x),
                          double(p->mPosition.y));
            why2 += detail;
        }
        // A route that never ends: in which phase, waiting or not, and how far along.
        if (const auto* route = dynamic_cast<const EActionFindPath*>(action)) {
            char detail[200];
            std::snprintf(detail, sizeof detail,
                          "; route phase %d, street mode %d, waiting %d for %.1f s, segment %d of %d, "
                          "speed %.1f, searches %d",
                          int(route->mPhase), int(route->mStreetMode), int(route->mWaiting),
                          double(route->mWaitingTime), int(route->mCurrentSegment),
                          route->mMainPath.GetNodeCount(), double(route->mCurrentSpeed),
                          int(route->mSearchCount));
            why2 += detail;
            std::snprintf(detail, sizeof detail,
                          "; hidden %d, waits for its animation %d, idle %d, updated %d of %d, "
                          "route started %d",
                          int(v->mHidden), int(v->mWaitForAnimation), int(v->IsIdle()),
                          int(GetScene()->IsInUpdateList(v)), GetScene()->mUpdateList.GetCount(),
                          int(route->mStarted));
            why2 += detail;
            // Where its search stands among the router's: a search that never gets its
            // slice, or one that never ends.
            const ERouteFinder& router = ERouteFinder::Get();
            const std::vector<ERouterSearch*>& active = router.GetActiveSearches();
            if (const ERouterSearch* search = router.GetSearch(v)) {
                const auto at = std::find(active.begin(), active.end(), search);
                const auto* local = dynamic_cast<const ERouterLocalSearch*>(search);
                std::snprintf(detail, sizeof detail,
                              "; its search: type %d, state %d, weight %d, place %d of %d active, "
                              "iterations %d",
                              int(search->GetType()), int(search->GetState()), int(search->GetWeight()),
                              at == active.end() ? -1 : int(at - active.begin()), int(active.size()),
                              local ? int(local->GetIterations()) : -1);
            } else {
                std::snprintf(detail, sizeof detail, "; no search of its own, %d active", int(active.size()));
            }
            why2 += detail;
        }
        stuck.push_back(why2);
        job.done = true;
    }

    void Advance(SoakJob& job) {
        // Any other incident waits for a unit the fires and the injured leave free; when
        // none comes in time the player lets it go (its own end finishes it).
        if (job.kind == SoakKind::kOther && job.stage == 0 && mNow - job.stageSince > kSoakStepLimit) {
            ++unattended;
            job.done = true;
            return;
        }
        // A vehicle the incident burnt out takes nobody anywhere: the player leaves it (its
        // crew stays on foot) and the incident to its own end.
        if (EVehicle* v = Vehicle(job.vehicleId); v && v->mHealth <= 0.0f) {
            ++burntOut;
            job.done = true;
            return;
        }
        if (mNow - job.stageSince > kSoakStepLimit) return Stuck(job, "the unit took too long");
        switch (job.kind) {
            case SoakKind::kFire: return AdvanceFire(job);
            case SoakKind::kInjured: return AdvanceInjured(job);
            case SoakKind::kCrane: return AdvanceCrane(job);
            case SoakKind::kBridge: return AdvanceBridge(job);
            case SoakKind::kRepair: return AdvanceRepair(job);
            default: return AdvanceOther(job);
        }
    }

    void AdvanceFire(SoakJob& job) {
        const bool running = job.event->IsRunning() && job.event->GetSequenceNumber() == job.incident;
        if (job.stage == 0) {
            if (!running) {
                job.done = true;
                return;
            }
            return Dispatch(job, kSoakTruck, 4, kSoakMaxTrucks, u"Fire Dept", u"FireTruck", "fire truck");
        }
        EVehicle* truck = Vehicle(job.vehicleId);
        if (!truck) return Stuck(job, "the truck is gone");
        switch (job.stage) {
            case 1:
            case 2: return FireCrewOut(job, truck, running, 5);
            case 3: {
                if (!SoakHealthyWorker(job)) return;
                EPerson* worker = Person(job.workerId);
                if (!worker) return Stuck(job, "the firefighter is gone");
                if (!worker->IsIdle()) return;
                if (worker->mEquipment & int32_t(equipment::kExtinguisher)) {
                    Next(job);
                    return;
                }
                OrderOnce(job, "GetExtinguisher", worker, truck);
                return;
            }
            case 4: {
                if (!running) {
                    Next(job);
                    return;
                }
                if (!SoakHealthyWorker(job)) return;
                EPerson* worker = Person(job.workerId);
                if (!worker) return Stuck(job, "the firefighter is gone");
                if (!worker->IsIdle()) return;
                // The next fire of the incident that still burns (it may have spread).
                EFireObject* fire = FindIncidentFire(GetScene(), job.incident, true);
                // Every fire out while the incident waits for its casualties (a forest
                // fire's): the ambulances' work, the crew boards again.
                if (!fire) {
                    Next(job);
                    return;
                }
                Actor* target = fire->mParent ? static_cast<Actor*>(fire->mParent) : fire;
                if (target && OrderOnce(job, "Extinguish", worker, target)) job.stageSince = mNow;
                return;
            }
            case 5:
                if (!Board(job, truck)) return;
                job.done = true; // the truck is free for the next fire
                return;
            default: return;
        }
    }

    void TreatWhileWaiting(SoakJob& job) {
        EPerson* victim = Person(job.victimId);
        if (!victim) return;
        // Treated (or beyond it): the paramedic is free for others again.
        if (victim->mTreated || victim->mLifeState == EPerson::kDead) {
            if (job.workerId >= 0 && victim->mTreated && !job.treatedWhileWaiting) {
                job.treatedWhileWaiting = true;
                ++crewTreatedWaiting;
            }
            job.workerId = -1;
            return;
        }
        if (victim->mBeingTreated) return;
        const int32_t id = job.workerId >= 0 ? job.workerId : NearestFreeMedic(job.place);
        EPerson* medic = Person(id);
        if (!medic || medic->mLifeState != EPerson::kHealthy) {
            job.workerId = -1;
            return;
        }
        if (medic->IsIdle() && OrderOnce(job, "Heal", medic, victim)) job.workerId = id;
    }

    // A crew member's job is no incident's: it runs while he is there to be taken away.
    bool InjuredJobRunning(const SoakJob& job) const {
        if (!job.event) return Person(job.victimId) != nullptr;
        return job.event->IsRunning() && job.event->GetSequenceNumber() == job.incident;
    }

    void AdvanceInjured(SoakJob& job) {
        const bool running = InjuredJobRunning(job);
        if (job.stage == 0) {
            if (!running) {
                job.done = true;
                return;
            }
            // A casualty of a live electric box lies in its field, which shocks whoever
            // comes near: the player has the firefighters repair the box before he sends
            // the paramedics in.
            if (const auto* shock = dynamic_cast<const EFPElectricShock*>(job.event)) {
                auto* box = dynamic_cast<EGenericObject*>(GetScene()->FindActor(shock->mBoxId));
                if (box && box->mUserId != 0) {
                    if (!job.waitedForRepair) ++waitedForRepair;
                    job.waitedForRepair = true;
                    job.stageSince = mNow;
                    return;
                }
            }
            // A hurt crew member waiting for his ambulance (all out, or the money short) is
            // treated where he lies by a paramedic free on the map meanwhile.
            if (!job.event) TreatWhileWaiting(job);
            return Dispatch(job, kSoakAmbulance, 0, kSoakMaxAmbulances, u"Ambulance", u"IntensiveCare",
                            "ambulance");
        }
        EVehicle* ambulance = Vehicle(job.vehicleId);
        EPerson* victim = Person(job.victimId);
        if (job.stage < 7 && !ambulance) return Stuck(job, "the ambulance is gone");
        // The incident ended another way (the victim died and was taken away): the
        // ambulance is free again.
        if (!running && job.stage < 6) job.stage = 6;
        // A paramedic hurt or killed at his work (a brawl, a fire beside him) leaves the
        // victim to the next free one.
        if (job.stage >= 3 && job.stage <= 5)
            if (EPerson* medic = Person(job.workerId); medic && medic->mLifeState != EPerson::kHealthy) {
                job.workerId = -1;
                job.stage = 1;
                Next(job);
                return;
            }
        switch (job.stage) {
            case 1:
                if (!Arrived(ambulance, job)) return Resend(job, ambulance);
                TakeCrew(job, ambulance);
                if (job.crew.empty() || SoakOrder("EmptyCar", ambulance, ambulance)) Next(job);
                return;
            case 2:
                if (ambulance->GetPassengerCount() != 0) return;
                // The ambulance's own paramedic, else the nearest one left on the map by an
                // earlier ambulance (who stays there to treat the next victim).
                job.workerId = PickWorker(job, [](EPerson* p) {
                    return p->HasCommand("Heal") && p->mLifeState == EPerson::kHealthy;
                });
                if (job.workerId < 0) job.workerId = NearestFreeMedic(job.place);
                // None free and unhurt: the victim waits for one (the step's time limit
                // still holds). A hurt crew member, whom no incident's end takes off the
                // player's hands, gets an ambulance with paramedics fit to treat him.
                if (job.workerId < 0 && !job.event && !OfUse(ambulance, kSoakAmbulance)) {
                    job.vehicleId = -1;
                    job.bought = false;
                    job.stage = 0;
                    job.stageSince = mNow;
                    return;
                }
                if (job.workerId < 0) return;
                Next(job);
                return;
            case 3: {
                EPerson* medic = Person(job.workerId);
                if (!medic || !victim) return Stuck(job, "the paramedic or the victim is gone");
                if (!medic->IsIdle()) return;
                // A victim who died on the way is carried away untreated.
                if (victim->mTreated || victim->mLifeState == EPerson::kDead) {
                    Next(job);
                    return;
                }
                // A victim drowning in a flood's or the harbour's water is treated by nobody
                // on the shore: a diver or a boat brings him out first, which this player
                // does not bring; he is left to them, and the ambulance is free again.
                if (victim->IsDrowning()) {
                    ++leftDrowning;
                    job.done = true;
                    return;
                }
                OrderOnce(job, "Heal", medic, victim);
                return;
            }
            case 4: {
                EPerson* medic = Person(job.workerId);
                if (!medic || !victim) return Stuck(job, "the paramedic or the victim is gone");
                if (!medic->IsIdle()) return;
                // A crew member the treatment put back on his feet is nobody to take away.
                if (!job.event && victim->mLifeState == EPerson::kHealthy) {
                    ++crewOnTheirFeet;
                    job.done = true;
                    return;
                }
                if (medic->mCarriedPersonId == job.victimId) {
                    Next(job);
                    return;
                }
                // A victim the incident's cloud or spill contaminated is lifted by no paramedic
                // until a decontamination unit has cleaned them, which this player does not
                // bring: treated, they are left to it, and the ambulance is free again.
                if (victim->IsContaminated()) {
                    ++leftContaminated;
                    job.done = true;
                    return;
                }
                OrderOnce(job, "Lift", medic, victim);
                return;
            }
            case 5: {
                EPerson* medic = Person(job.workerId);
                if (!medic) return Stuck(job, "the paramedic is gone");
                if (!medic->IsIdle()) return;
                if (ambulance->GetTransportCount() > 0) {
                    Next(job);
                    return;
                }
                // A paramedic a cloud or spill caught on his way with the patient puts
                // nobody into an ambulance until a decontamination unit has cleaned him,
                // which this player does not bring: the patient is left to it, and the
                // ambulance is free again.
                if (medic->IsContaminated()) {
                    ++leftContaminated;
                    job.done = true;
                    return;
                }
                OrderOnce(job, "PutInCar", medic, ambulance);
                return;
            }
            case 6:
                if (ambulance->GetTransportCount() == 0) {
                    job.done = true; // nobody to take away: free for the next one
                    return;
                }
                if (ambulance->IsIdle() && OrderOnce(job, "GoHomeButton", ambulance, ambulance)) {
                    Next(job);
                    job.orderedAt = mNow;
                }
                return;
            case 7:
                // Off to the hospital with the patient: the ambulance leaves the map.
                if (!ambulance) {
                    if (!job.event) ++crewTakenAway;
                    job.done = true;
                    return;
                }
                // Stopped on the way out with nothing left to do: sent home again.
                if (ambulance->HasNoActions() && OrderOnce(job, "GoHomeButton", ambulance, ambulance))
                    ++resentHome;
                return;
            default: return;
        }
    }

    // What the job leaves for a crane: the trunks a storm blew down, the car of an accident
    // (crashed in a street, or gone into the water off a quay), the wreck.
    static std::vector<int32_t> CraneLoads(const SoakJob& job) {
        std::vector<int32_t> loads;
        EScene* scene = GetScene();
        EFPEvent* event = job.event;
        if (job.wreckId >= 0) {
            EVehicle* wreck = Actor::AsVehicle(scene->FindVehicle(job.wreckId));
            if (wreck && !wreck->mHidden) loads.push_back(wreck->GetID());
        } else if (auto* storm = dynamic_cast<EFPTumbledTree*>(event)) {
            for (int32_t id : storm->mPlacedObjects) {
                auto* object = dynamic_cast<EGenericObject*>(scene->FindActor(id));
                if (object && !Actor::AsVehicle(object) && !object->mHidden) loads.push_back(id);
            }
        } else if (auto* accident = dynamic_cast<EFPEventCarAccident*>(event)) {
            EVehicle* car = Actor::AsVehicle(scene->FindVehicle(accident->mAccidentVehicleId));
            if (car && !car->mHidden) loads.push_back(car->GetID());
        }
        return loads;
    }

    void AdvanceCrane(SoakJob& job) {
        const bool running = job.event
                                 ? job.event->IsRunning() && job.event->GetSequenceNumber() == job.incident
                                 : !CraneLoads(job).empty();
        if (job.stage == 0) {
            if (!running) {
                job.done = true;
                return;
            }
            return Dispatch(job, kSoakCrane, 0, kSoakMaxCranes, u"THW", u"Crane", "crane");
        }
        EVehicle* truck = Vehicle(job.vehicleId);
        auto* crane = truck ? dynamic_cast<EVehicleKindBKF*>(truck->GetKind()) : nullptr;
        if (!crane) return Stuck(job, "the crane is gone");
        EScene* scene = GetScene();
        switch (job.stage) {
            case 1:
                if (!Arrived(truck, job)) return Resend(job, truck);
                Next(job);
                return;
            case 2: {
                // The next load the lift is offered on; none left (or the incident ended):
                // the crane is free for the next one.
                EGenericObject* load = nullptr;
                if (running)
                    for (int32_t id : CraneLoads(job)) {
                        auto* candidate = dynamic_cast<EGenericObject*>(scene->FindActor(id));
                        if (candidate && !job.handled.count(id) && SoakCraneOffers(truck, candidate)) {
                            load = candidate;
                            break;
                        }
                    }
                if (!load) {
                    if (truck->IsIdle()) job.done = true;
                    return;
                }
                if (!truck->IsIdle()) return;
                if (!SoakOrder("LiftWithCrane", truck, load)) {
                    // No place to lift it from: left to the incident's own end.
                    job.handled.insert(load->GetID());
                    ++craneLoadsRefused;
                    return;
                }
                job.loadId = load->GetID();
                load->GetPosition(job.place);
                Next(job);
                return;
            }
            case 3: {
                EGenericObject* hooked = crane->GetHookedLoad();
                if (truck->HasActions()) return;
                if (!hooked || hooked->GetID() != job.loadId) {
                    // The lift gave up (the load moved or its place was taken): the next one.
                    job.handled.insert(job.loadId);
                    ++craneLoadsRefused;
                    job.stage = 2;
                    job.stageSince = mNow;
                    return;
                }
                VisVector_cl drop;
                if (!SoakCraneDropPlace(truck, job.place, drop, job.dropTries))
                    return Stuck(job, "no place to set the load down");
                if (SoakOrder("DropWithCrane", truck, nullptr, &drop)) Next(job);
                return;
            }
            case 4:
                // Standing still with the load still on the hook: the crane could not set
                // it down there; the player picks another place.
                if (crane->GetHookedLoad() && truck->IsIdle() && !truck->HasActions() &&
                    mNow - job.stageSince > kSoakReorder) {
                    ++job.dropTries;
                    job.stage = 3;
                    job.stageSince = mNow;
                    return;
                }
                if (crane->GetHookedLoad() || !crane->IsInTransportPose() || truck->HasActions()) return;
                job.handled.insert(job.loadId);
                ++craneLoadsCleared;
                job.stage = 2;
                job.stageSince = mNow;
                return;
            default: return;
        }
    }

    // The bridge layer: called to the street by the crossing, then ordered to lay the bridge
    // with a click on the water between the banks.
    void AdvanceBridge(SoakJob& job) {
        EScene* scene = GetScene();
        auto* point = dynamic_cast<EBridgeInstallPoint*>(scene->FindActor(job.crossingId));
        if (!point) return Stuck(job, "the crossing is gone");
        if (point->mInstalled) {
            ++bridgesLaid;
            job.done = true;
            return;
        }
        if (job.stage == 0) {
            // The crossing can wait: with no crane on the map the player keeps
            // the crane's price in hand, for the first accident's car.
            if (CountFleet(kSoakBridgeLayer) == 0 && CountFleet(kSoakCrane) == 0 &&
                !CanAfford({{u"THW", u"BLF"}, {u"THW", u"Crane"}})) {
                job.stageSince = mNow;
                return;
            }
            return Dispatch(job, kSoakBridgeLayer, 0, 1, u"THW", u"BLF", "bridge layer");
        }
        EVehicle* layer = Vehicle(job.vehicleId);
        if (!layer) return Stuck(job, "the bridge layer is gone");
        switch (job.stage) {
            case 1:
                if (!Arrived(layer, job)) return Resend(job, layer);
                Next(job);
                return;
            case 2: {
                // Laying: the order again only when the layer stopped without a bridge.
                if (!layer->IsIdle() || layer->HasActions()) return;
                const VisVector_cl gap = point->GetBox().GetCenter();
                OrderOnce(job, "Install", layer, nullptr, &gap);
                return;
            }
            default: return;
        }
    }

    // The object of the incident that a unit's "Use" repairs while it is broken, or -1.
    static int32_t SoakRepairTarget(const EFPEvent* event) {
        if (const auto* hydrant = dynamic_cast<const EFPHydrantDamaged*>(event)) return hydrant->mHydrantId;
        if (const auto* shock = dynamic_cast<const EFPElectricShock*>(event)) return shock->mBoxId;
        return -1;
    }

    // The fire truck's crew repairs the broken object: out of the truck, a firefighter uses
    // it, and the crew boards again once it works (the incident then ends on its own, a
    // hydrant's once its puddle has dried).
    void AdvanceRepair(SoakJob& job) {
        const bool running = job.event->IsRunning() && job.event->GetSequenceNumber() == job.incident;
        if (job.stage == 0) {
            if (!running) {
                job.done = true;
                return;
            }
            return Dispatch(job, kSoakTruck, 4, kSoakMaxTrucks, u"Fire Dept", u"FireTruck", "fire truck");
        }
        EVehicle* truck = Vehicle(job.vehicleId);
        if (!truck) return Stuck(job, "the truck is gone");
        EScene* scene = GetScene();
        const int32_t targetId = running ? SoakRepairTarget(job.event) : -1;
        auto* broken = targetId >= 0 ? dynamic_cast<EGenericObject*>(scene->FindActor(targetId)) : nullptr;
        // Still broken: the hydrant gives no water, the box is defective.
        const bool needsRepair =
            broken &&
            (dynamic_cast<const EFPHydrantDamaged*>(job.event) ? !broken->mIsHydrant : broken->mUserId != 0);
        switch (job.stage) {
            case 1:
            case 2: return FireCrewOut(job, truck, needsRepair, 4);
            case 3: {
                if (!needsRepair) {
                    ++repaired;
                    Next(job);
                    return;
                }
                if (!SoakHealthyWorker(job)) return;
                EPerson* worker = Person(job.workerId);
                if (!worker) return Stuck(job, "the firefighter is gone");
                if (!worker->IsIdle()) return;
                if (OrderOnce(job, "Use", worker, broken)) job.stageSince = mNow;
                return;
            }
            case 4:
                if (!Board(job, truck)) return;
                job.done = true;
                return;
            default: return;
        }
    }

    void AdvanceOther(SoakJob& job) {
        if (!job.event->IsRunning() || job.event->GetSequenceNumber() != job.incident) {
            job.done = true;
            return;
        }
        if (job.stage == 1) {
            // On the spot, the unit's part is done: the crimes, crowds and traffic
            // incidents need more than a unit standing by, which this player does not give;
            // their own ends (a get-away, a culprit calming down, a time limit) finish them.
            EVehicle* v = Vehicle(job.vehicleId);
            if (!v || Arrived(v, job)) {
                job.done = true;
                return;
            }
            return Resend(job, v);
        }
        if (job.stage != 0) return;
        if (EVehicle* v = NearestAnyFree(job.street)) {
            if (MoveTo(v, job.street)) {
                ++sentByMoveTo["any unit"];
                job.vehicleId = v->GetID();
                Next(job);
            }
        }
    }

    FreeplaySoak& mTest;
    GameApp& mApp;
    float mNow = 0.0f;
    std::map<int32_t, SoakJob> mJobs;
    std::set<int32_t> mKnownVehicles;
    std::set<int32_t> mWrecksSeen;
    std::set<int32_t> mCrossingsSeen;
    std::set<int32_t> mCasualtiesSeen;
    std::map<std::u16string, int> mPendingBuys;
    std::set<int32_t> mContaminatedCrew;
};

// The door refusals a person gets when his walk to an open house's door ended too far
// from it (the game's rule: within 50 of the point before the door, 100 of the point
// behind it).
constexpr const char kSoakDoorTooFar[] = "?ActionEnterHouse: Entrance door is too far away";
constexpr const char kSoakExitTooFar[] = "?ActionLeaveHouse: Entrance door is too far away";

// A person other than a passer-by (the squad's, a gangster) on his way into or out of an
// open house (an enter or a leave queued or running), and whether he was inside.
struct SoakDoorWalker {
    int32_t id;
    bool inside;
};

bool SoakHasDoorAction(const EPerson& p) {
    return p.HasAction("EActionEnterHouse") || p.HasAction("EActionLeaveHouse") ||
           p.HasAction("EActionUpdateEnteredHouse");
}

std::vector<SoakDoorWalker> SoakOthersAtDoors() {
    std::vector<SoakDoorWalker> walkers;
    EScene* scene = GetScene();
    if (!scene) return walkers;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        const EPerson* p = Actor::AsPerson(n->GetValue());
        if (p && (p->mIsSquadUnit || p->GetRoleType() != EPerson::kRoleCivilian) &&
            (p->HasAction("EActionEnterHouse") || p->HasAction("EActionLeaveHouse")))
            walkers.push_back({p->GetID(), p->GetContainingHouse() != nullptr});
    }
    return walkers;
}

// Of those, the ones whose walks through doors are all gone while they are still on the
// side they were: refused at the door (or sent elsewhere by the player meanwhile).
int SoakOthersRefused(const std::vector<SoakDoorWalker>& walkers) {
    EScene* scene = GetScene();
    int refused = 0;
    for (const SoakDoorWalker& w : walkers) {
        const EPerson* p = scene ? Actor::AsPerson(scene->FindPerson(w.id)) : nullptr;
        refused += p && !SoakHasDoorAction(*p) && (p->GetContainingHouse() != nullptr) == w.inside;
    }
    return refused;
}

// The console's new lines since the last call (the console is emptied each time).
void SoakDrainConsole(std::vector<std::string>& lines) {
    BLString** all = GetConsole()->GetLines();
    int first = BLConsole::kLines;
    while (first > 0 && all[first - 1] && !all[first - 1]->IsEmpty()) --first;
    for (int i = first; i < BLConsole::kLines; ++i) lines.emplace_back(all[i]->GetText());
    GetConsole()->Clear();
}

// What a soak's run saw: the incidents started and ended, and the memory after the first
// incidents ended against the end.
struct SoakSample {
    float at;
    long resident, heap;
    // The persons in the scene (the living, the dead not yet cleared away, the hidden) and
    // the route searches computing.
    int persons = 0, searches = 0;
};

SoakSample SoakSampleNow(float at) {
    EScene* scene = GetScene();
    return {at, SoakResidentBytes(), SoakHeapBytes(), scene ? scene->mPersons.GetCount() : 0,
            int(ERouteFinder::Get().GetActiveSearches().size())};
}
struct SoakRun {
    int started = 0, ended = 0;
    // Door refusals of passers-by who fled into an open house (nobody else's), on the way
    // in and on the way out.
    int passersByRefused = 0, passersByRefusedLeaving = 0;
    // Those refusals by their lines (the door's place), for the report.
    std::map<std::string, int> refusedAt;
    // Walkers and civil vehicles that stood at one spot with nothing to do and no path for
    // ten minutes though they had a way of their own.
    int stranded = 0;
    SoakSample first{-1.0f, -1, -1}, last{-1.0f, -1, -1};
};

// How long a walker or a civil vehicle may stand stranded (below) before the soak counts it.
constexpr float kSoakStrandedSeconds = 600.0f;

// The route finder's computing searches by their owners' kinds, for the report: the peak
// of a run tells who holds the searches when the squad's units wait for theirs.
struct SoakSearchCensus {
    int active = 0, squadVehicles = 0, civilVehicles = 0, squadPersons = 0, civilians = 0, others = 0;
    int owners = 0; // distinct owners among them
    float at = 0.0f;
    // While tracing: what the owners do, and how far the local searches got.
    std::map<std::string, int> doing;
    int iterationsMost = 0;
    long iterationsAll = 0;
    std::vector<std::string> examples;
    int persons = 0, vehicles = 0, updated = 0;
    // Civilians in view: all, those standing with nothing to do and no path, and those of
    // them by the map's edge; where the idle ones stand in groups (cells of 4 m).
    int walkers = 0, idleWalkers = 0, idleAtEdge = 0;
    std::map<std::pair<int, int>, std::pair<int, std::string>> idleCells;
    // The other persons: the squad's, the hidden ones (in a house or a vehicle), the rest by
    // their role; and the dead in view.
    int squad = 0, hidden = 0, dead = 0;
    std::map<int, int> otherRoles;
    // The vehicles: the squad's, the wrecks, the hidden ones, and the civil ones in view by
    // what they do (driving a path, waiting on it, standing with none); where the standing
    // and waiting ones stand in groups (cells of 8 m).
    int squadCars = 0, wrecks = 0, hiddenVehicles = 0, onPath = 0, waitingOnPath = 0, standing = 0;
    std::map<std::pair<int, int>, std::pair<int, std::string>> standingCells;
    std::string waitingAt; // while tracing: the waiting ones, id@x,y
    std::string frontAhead;
    // Who stands with nothing to do and no path although he has a way of his own to walk
    // or drive (a standard path): not an incident's, not contaminated (such a walker waits
    // for his decontamination), not a van waiting for its driver. Where each stands.
    std::map<int32_t, std::pair<float, float>> stranded;
    std::map<int32_t, std::string> strandedWhat;
    // Walkers held by an action that does nothing (a closed level crossing's hold), where.
    std::map<int32_t, std::pair<float, float>> held;
};

SoakSearchCensus SoakCountSearches(float at) {
    SoakSearchCensus census;
    census.at = at;
    const std::vector<ERouterSearch*>& active = ERouteFinder::Get().GetActiveSearches();
    census.active = int(active.size());
    std::set<int32_t> owners;
    EScene* scene = GetScene();
    for (const ERouterSearch* search : active) {
        owners.insert(search->GetOwnerId());
        auto* owner =
            scene ? dynamic_cast<EGenericObject*>(scene->FindObject(search->GetOwnerId())) : nullptr;
        if (std::getenv("Q4_SOAK_TRACE")) {
            const EAction* action = owner ? owner->GetCurrentAction() : nullptr;
            std::string what = action ? action->GetName() : "nothing";
            if (const EActionList* list = owner ? owner->GetActionList() : nullptr)
                what += " of " + std::to_string(list->GetCount());
            ++census.doing[what];
            if (const auto* route = dynamic_cast<const EActionFindPath*>(action);
                route && census.examples.size() < 6) {
                char line[200];
                std::snprintf(line, sizeof line, "%s %d at %.0f %.0f to %.0f %.0f phase %d searches %d",
                              owner->GetNarrowName().GetText(), int(owner->GetID()),
                              double(owner->mPosition.x), double(owner->mPosition.y),
                              double(route->mTargetPosition.x), double(route->mTargetPosition.y),
                              int(route->mPhase), int(route->mSearchCount));
                census.examples.push_back(line);
            }
            if (const auto* local = dynamic_cast<const ERouterLocalSearch*>(search)) {
                census.iterationsMost = std::max(census.iterationsMost, int(local->GetIterations()));
                census.iterationsAll += local->GetIterations();
            }
        }
        if (EVehicle* v = owner ? Actor::AsVehicle(owner) : nullptr)
            ++(v->IsCivilVehicle() ? census.civilVehicles : census.squadVehicles);
        else if (EPerson* p = owner ? Actor::AsPerson(owner) : nullptr)
            ++(p->mIsSquadUnit                              ? census.squadPersons
               : p->GetRoleType() == EPerson::kRoleCivilian ? census.civilians
                                                            : census.others);
        else
            ++census.others;
    }
    census.owners = int(owners.size());
    if (scene) {
        for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n)) {
            EVehicle* v = Actor::AsVehicle(n->GetValue());
            if (!v) continue;
            if (v->mHidden) {
                ++census.hiddenVehicles;
                continue;
            }
            if (v->mWreck) {
                ++census.wrecks;
                continue;
            }
            if (!v->IsCivilVehicle()) {
                ++census.squadCars;
                continue;
            }
            const bool moving = v->mCurrentSpeed > 0.0f;
            if (v->mPath && moving) {
                ++census.onPath;
                continue;
            }
            ++(v->mPath ? census.waitingOnPath : census.standing);
            // A delivery van at its halt waits for its driver, unless he stands about too.
            const auto* van = dynamic_cast<const EVehicleKindDriverCar*>(v->GetKind());
            const EPerson* driver = van && van->mState == 4 ? van->GetDriver() : nullptr;
            const bool waitsForDriver =
                van && van->mState == 4 &&
                !(driver && !driver->mHidden && driver->mLifeState == EPerson::kHealthy &&
                  !driver->HasActions() && !driver->mPath);
            if (!v->mPath && !v->HasActions() && !v->mStandardPath.IsEmpty() && v->mSavedInts[0] < 0 &&
                !waitsForDriver) {
                census.stranded[v->GetID()] = {v->mPosition.x, v->mPosition.y};
                census.strandedWhat[v->GetID()] = std::string("vehicle ") + v->GetNarrowName().GetText() +
                                                  " of the way \"" + v->mStandardPath.ToNarrow().GetText() +
                                                  "\"";
            }
            if (v->mPath && std::getenv("Q4_SOAK_TRACE")) {
                char at[80];
                std::snprintf(at, sizeof at, " %d@%.0f,%.0f", int(v->GetID()), double(v->mPosition.x),
                              double(v->mPosition.y));
                census.waitingAt += at;
            }
            auto& cell = census.standingCells[{int(std::floor(v->mPosition.x / 400.0f)),
                                               int(std::floor(v->mPosition.y / 400.0f))}];
            if (cell.first++ == 0)
                cell.second = std::string(v->GetNarrowName().GetText()) + " " + std::to_string(v->GetID()) +
                              " path \"" + (v->mPath ? v->mPath->GetNarrowName().GetText() : "") +
                              "\" doing " +
                              (v->GetCurrentAction() ? v->GetCurrentAction()->GetName() : "nothing");
        }
        if (std::getenv("Q4_SOAK_TRACE")) {
            EVehicle* front = nullptr;
            for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
                if (EVehicle* v = Actor::AsVehicle(n->GetValue());
                    v && !v->mHidden && v->mPath && v->mCurrentSpeed <= 0.0f &&
                    v->mPath->GetName() == BLWString(u"traffic_car_ns_1") &&
                    (!front || v->mPosition.y < front->mPosition.y))
                    front = v;
            // The train: a train that stands holds every level crossing's gates down, and
            // the streets' queues behind them; what its route meets a few steps ahead, where
            // its body, set on the ground as it goes, would stand.
            for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n)) {
                EVehicle* v = Actor::AsVehicle(n->GetValue());
                const auto* move = v && !v->mHidden && v->GetName() == BLWString(u"train")
                                       ? dynamic_cast<const EActionMove*>(v->GetCurrentAction())
                                       : nullptr;
                if (!move) continue;
                char d[200];
                std::snprintf(
                    d, sizeof d,
                    " | train %d at %.0f %.0f, waiting %d, %.0f of %.0f along its way:", int(v->GetID()),
                    double(v->mPosition.x), double(v->mPosition.y), int(move->mWaiting),
                    double(move->mRouteDistance), double(move->mRoute.GetLength()));
                census.frontAhead += d;
                for (float by : {100.0f, 250.0f, 400.0f}) {
                    VisVector_cl at;
                    float h = 0.0f;
                    move->mRoute.GetPositionAndDirectionAt(move->mRouteDistance + by, at, h);
                    VisMatrix3x3_cl r = HeadingRotation(h);
                    at.w = 1.0f;
                    v->ApplyPlacement(at, r);
                    ECollisionSet shapes;
                    ERouteFinder::Get().FindCollisions(v, at, r, shapes, 0, findpath::GetCollisionMargin());
                    std::snprintf(d, sizeof d, " +%.0f (tilted %.2f):", double(by), double(r[5]));
                    census.frontAhead += d;
                    for (ECollisionObject* shape : shapes) {
                        Actor* o = shape->GetOwner();
                        EPerson* on = o ? Actor::AsPerson(o) : nullptr;
                        VisVector_cl oat(0, 0, 0, 1);
                        if (o) o->GetPosition(oat);
                        std::snprintf(d, sizeof d, " {%s %d type %u at %.0f %.0f role %d life %d}",
                                      o ? o->GetName().ToNarrow().GetText() : "none",
                                      o ? int(o->GetID()) : -1, o ? unsigned(o->GetType()) : 0u,
                                      double(oat.x), double(oat.y), on ? int(on->GetRoleType()) : -1,
                                      on ? int(on->mLifeState) : -1);
                        census.frontAhead += d;
                    }
                }
            }
            if (front) {
                std::vector<Actor*> owners;
                const VisVector_cl& q = front->mPosition;
                ERouteFinder::Get().QueryObstacles(VisVector_cl(q.x - 150, q.y - 500, q.z, 1),
                                                   VisVector_cl(q.x + 150, q.y - 100, q.z, 1), owners);
                for (Actor* o : owners) {
                    VisVector_cl at;
                    o->GetPosition(at);
                    auto* g = dynamic_cast<EGenericObject*>(o);
                    const EAction* doing = g ? g->GetCurrentAction() : nullptr;
                    char d[200];
                    EPerson* person = Actor::AsPerson(o);
                    std::snprintf(
                        d, sizeof d, " [%s %d type %u at %.0f %.0f doing %s%s role %d life %d incident %d]",
                        o->GetName().ToNarrow().GetText(), int(o->GetID()), unsigned(o->GetType()),
                        double(at.x), double(at.y), doing ? doing->GetName() : "nothing",
                        Actor::AsVehicle(o) && Actor::AsVehicle(o)->IsCivilVehicle() ? " civil" : "",
                        person ? int(person->GetRoleType()) : -1, person ? int(person->mLifeState) : -1,
                        person ? int(person->mSavedInts[0]) : -1);
                    census.frontAhead += d;
                }
                census.frontAhead = " car " + std::to_string(front->GetID()) + census.frontAhead;
            }
        }
        census.persons = scene->mPersons.GetCount();
        census.vehicles = scene->mVehicles.GetCount();
        census.updated = scene->mUpdateList.GetCount();
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
            EPerson* p = Actor::AsPerson(n->GetValue());
            if (!p) continue;
            if (p->mIsSquadUnit) {
                ++census.squad;
                continue;
            }
            if (p->mHidden) {
                ++census.hidden;
                continue;
            }
            if (p->mLifeState == EPerson::kDead) ++census.dead;
            if (p->GetRoleType() != EPerson::kRoleCivilian) {
                ++census.otherRoles[p->GetRoleType()];
                continue;
            }
            ++census.walkers;
            // Held at a closed level crossing (an action that does nothing till the gates
            // open): the report counts those still held at one spot after ten minutes.
            if (p->mLifeState == EPerson::kHealthy && p->IsCurrentAction("EActionNOP") &&
                p->mSavedInts[0] < 0)
                census.held[p->GetID()] = {p->mPosition.x, p->mPosition.y};
            if (p->mPath || !p->HasNoActions() || p->mLifeState != EPerson::kHealthy) continue;
            ++census.idleWalkers;
            if (!p->mStandardPathName.IsEmpty() && !p->IsContaminated() && p->mSavedInts[0] < 0) {
                census.stranded[p->GetID()] = {p->mPosition.x, p->mPosition.y};
                census.strandedWhat[p->GetID()] = std::string("walker ") + p->GetNarrowName().GetText() +
                                                  " of the way \"" +
                                                  p->mStandardPathName.ToNarrow().GetText() + "\"";
            }
            const bool edge = std::fabs(p->mPosition.x) > 3500.0f || std::fabs(p->mPosition.y) > 3500.0f;
            census.idleAtEdge += edge ? 1 : 0;
            auto& cell = census.idleCells[{int(std::floor(p->mPosition.x / 200.0f)),
                                           int(std::floor(p->mPosition.y / 200.0f))}];
            if (cell.first++ == 0)
                cell.second = std::string(p->GetNarrowName().GetText()) + " path \"" +
                              p->mStandardPathName.ToNarrow().GetText() + "\"";
        }
    }
    return census;
}

// The incidents still running, each with how long it has run, whether it still weighs on the
// rating unannounced, and the state of its persons: what holds its place.
void SoakPrintRunning(EFreeplay* freeplay, const std::map<int32_t, float>& startedAt, float now) {
    EScene* scene = GetScene();
    for (int i = 0; i < freeplay->GetEventCount(); ++i) {
        EFPEvent* e = freeplay->GetEvent(i);
        if (!e->IsRunning()) continue;
        const int32_t number = e->GetSequenceNumber();
        const auto at = startedAt.find(number);
        std::printf("soak: running at the end: %s #%d for %.0f s, worth %.0f%s, hurt %d, dead %d\n",
                    e->GetClassName().ToNarrow().GetText(), int(number),
                    at == startedAt.end() ? -1.0 : double(now - at->second), double(e->mWorth),
                    e->mHiddenWorthCounts ? " (unannounced)" : "", int(freeplay->CountHurtPersons(number)),
                    int(freeplay->CountDeadPersons(number)));
        for (auto* n = scene ? scene->mPersons.First() : nullptr; n; n = scene->mPersons.Next(n)) {
            EPerson* p = Actor::AsPerson(n->GetValue());
            if (!p || p->mSavedInts[0] != number) continue;
            std::printf(
                "soak:   person %d life state %d, health %.0f of %.0f, hidden %d, vehicle %d, holder %d, "
                "at %.0f %.0f\n",
                int(p->GetID()), int(p->mLifeState), double(p->mHealth), double(p->mMaxHealth),
                int(p->mHidden), int(p->mTransportVehicleId), int(p->mHolderId), double(p->mPosition.x),
                double(p->mPosition.y));
        }
        std::vector<int32_t> ids;
        e->CollectActors(ids);
        for (int32_t id : ids)
            if (auto* o = scene ? dynamic_cast<EGenericObject*>(scene->FindActor(id)) : nullptr)
                std::printf("soak:   actor %d %s, hidden %d, at %.0f %.0f (hides at %.0f %.0f)\n", int(id),
                            o->GetNarrowName().GetText(), int(o->mHidden), double(o->mPosition.x),
                            double(o->mPosition.y), double(o->mPositionBeforeHide.x),
                            double(o->mPositionBeforeHide.y));
    }
}

void SoakPrintCensus(const char* what, const SoakSearchCensus& c) {
    std::printf("soak: searches %s at %6.0f s: %d computing for %d owners (squad vehicles %d, civil "
                "vehicles %d, squad persons %d, civilians %d, others %d)\n",
                what, double(c.at), c.active, c.owners, c.squadVehicles, c.civilVehicles, c.squadPersons,
                c.civilians, c.others);
    std::printf("soak:   persons %d, vehicles %d, updated %d; civilians %d, idle %d, idle by the edge %d\n",
                c.persons, c.vehicles, c.updated, c.walkers, c.idleWalkers, c.idleAtEdge);
    std::printf("soak:   squad persons %d, hidden %d, dead %d; by role", c.squad, c.hidden, c.dead);
    for (const auto& [role, count] : c.otherRoles) std::printf(" %d: %d,", role, count);
    std::printf("\n");
    std::printf(
        "soak:   vehicles: squad %d, wrecks %d, hidden %d; civil driving a path %d, waiting on it %d, "
        "standing with none %d\n",
        c.squadCars, c.wrecks, c.hiddenVehicles, c.onPath, c.waitingOnPath, c.standing);
    if (!c.waitingAt.empty()) std::printf("soak:   waiting:%s\n", c.waitingAt.c_str());
    if (!c.frontAhead.empty())
        std::printf("soak:   before the busy street's first waiting car:%s\n", c.frontAhead.c_str());
    for (const auto& [cell, group] : c.standingCells)
        if (group.first >= 2)
            std::printf("soak:   %d civil vehicles standing about %d %d, one of them %s\n", group.first,
                        cell.first * 400, cell.second * 400, group.second.c_str());
    for (const auto& [cell, group] : c.idleCells)
        if (group.first >= 3)
            std::printf("soak:   %d idle civilians about %d %d, one of them %s\n", group.first,
                        cell.first * 200, cell.second * 200, group.second.c_str());
    if (c.doing.empty()) return;
    std::printf("soak:   iterations %ld in all, %d at most; doing", c.iterationsAll, c.iterationsMost);
    for (const auto& [name, count] : c.doing) std::printf(" %s %dx,", name.c_str(), count);
    std::printf("\n");
    for (const std::string& e : c.examples) std::printf("soak:   %s\n", e.c_str());
}

// The game run for the minutes with the player meeting its incidents; the report is
// printed, and every stuck job and unexpected error or warning line is a failure.
SoakRun RunSoak(GameApp& app, SoakPlayer& player, float minutes) {
    Game* game = Game::Current();
    EFreeplay* freeplay = EFreeplay::GetRunning();
    std::vector<std::string> lines;
    SoakDrainConsole(lines);
    std::map<std::string, int> started, ended, succeeded;
    std::map<int32_t, int32_t> runningNumber; // event index -> its number while running
    std::map<int32_t, float> startedAt;       // an incident's number -> when it started
    std::vector<std::string> levels;
    std::vector<SoakSample> memory;
    SoakRun run;
    int endedCount = 0;
    const float start = game->GetGameTime();
    const float end = start + minutes * 60.0f;
    float nextSample = start;
    SoakSearchCensus peak;
    std::vector<SoakSearchCensus> censuses;
    while (game->GetGameTime() < end) {
        const int32_t pointsBefore = freeplay->GetPoints();
        const std::vector<SoakDoorWalker> atDoors = SoakOthersAtDoors();
        if (!app.RunFrame()) {
            ADD_FAILURE() << "the game stopped";
            break;
        }
        // Passers-by who flee from a danger (a gangster who scares them, a fire) into an
        // open house crowd at its door: those who calmed down there stand waiting on the
        // point before the door, the next one's walk ends at the free spot nearest to it,
        // up to 75 away, and the door refuses him. Inside, a passer-by whose walk to the
        // door ends far from it (his way through a crowded or parted house found no path)
        // is refused on the way out the same way. A frame's door refusals count as theirs
        // unless a squad person or a gangster was refused in it, which stays a fault.
        const size_t before = lines.size();
        SoakDrainConsole(lines);
        if (SoakOthersRefused(atDoors) == 0) {
            const std::pair<const char*, int*> kinds[] = {{kSoakDoorTooFar, &run.passersByRefused},
                                                          {kSoakExitTooFar, &run.passersByRefusedLeaving}};
            for (const auto& [text, count] : kinds) {
                const char* t = text;
                const auto door =
                    std::stable_partition(lines.begin() + std::ptrdiff_t(before), lines.end(),
                                          [t](const std::string& l) { return l.rfind(t, 0) != 0; });
                for (auto l = door; l != lines.end(); ++l) ++run.refusedAt[*l];
                *count += int(lines.end() - door);
                lines.erase(door, lines.end());
            }
        }
        const float now = game->GetGameTime();
        // Starts and ends by class; a success shows in the points.
        int32_t pointsGained = freeplay->GetPoints() - pointsBefore;
        for (int i = 0; i < freeplay->GetEventCount(); ++i) {
            EFPEvent* e = freeplay->GetEvent(i);
            const std::string name = e->GetClassName().ToNarrow().GetText();
            auto it = runningNumber.find(i);
            const bool wasRunning = it != runningNumber.end();
            if (e->IsRunning() && (!wasRunning || it->second != e->GetSequenceNumber())) {
                ++started[name];
                runningNumber[i] = e->GetSequenceNumber();
                startedAt[e->GetSequenceNumber()] = now - start;
            } else if (!e->IsRunning() && wasRunning) {
                ++ended[name];
                ++endedCount;
                if (pointsGained > 0) {
                    ++succeeded[name];
                    pointsGained -= std::min(pointsGained, e->GetScore());
                }
                runningNumber.erase(it);
            }
        }
        player.Step(now);
        if (const char* watch = std::getenv("Q4_SOAK_WATCH")) {
            // One object's doings, a line whenever its action or its search changes.
            static std::string last;
            auto* o = dynamic_cast<EGenericObject*>(GetScene()->FindObject(std::atoi(watch)));
            const EAction* a = o ? o->GetCurrentAction() : nullptr;
            const ERouterSearch* search = o ? ERouteFinder::Get().GetSearch(o) : nullptr;
            const auto* local = dynamic_cast<const ERouterLocalSearch*>(search);
            const auto* route = dynamic_cast<const EActionFindPath*>(a);
            char line[300];
            std::snprintf(
                line, sizeof line, "%s n%d path %d search %p state %d searches %d phase %d target %.0f %.0f",
                a ? a->GetName() : "nothing", o && o->GetActionList() ? o->GetActionList()->GetCount() : 0,
                o && o->mPath ? 1 : 0, static_cast<const void*>(search), search ? search->GetState() : -1,
                route ? route->mSearchCount : -1, route ? route->mPhase : -1,
                route ? double(route->mTargetPosition.x) : 0.0,
                route ? double(route->mTargetPosition.y) : 0.0);
            if (last != line) {
                std::printf("soak: watch %6.0f s at %.0f %.0f: %s iterations %d\n", double(now - start),
                            o ? double(o->mPosition.x) : 0.0, o ? double(o->mPosition.y) : 0.0, line,
                            local ? int(local->GetIterations()) : -1);
                last = line;
            }
        }
        if (int(ERouteFinder::Get().GetActiveSearches().size()) > peak.active)
            peak = SoakCountSearches(now - start);
        if (run.first.at < 0.0f && endedCount >= 1) {
            run.first = SoakSampleNow(now - start);
            memory.push_back(run.first);
        }
        if (now >= nextSample) {
            memory.push_back(SoakSampleNow(now - start));
            censuses.push_back(SoakCountSearches(now - start));
            int running = 0;
            for (int i = 0; i < freeplay->GetEventCount(); ++i) running += freeplay->GetEvent(i)->IsRunning();
            char level[120];
            std::snprintf(level, sizeof level, "soak: at %6.0f s %d running, level state %.0f of %.0f",
                          double(now - start), running, double(freeplay->mCurrentLevelState),
                          double(freeplay->mUpperRatingLimit));
            levels.emplace_back(level);
            // What weighs on the rating: the worth of the incidents started and not yet
            // announced.
            for (int i = 0; i < freeplay->GetEventCount(); ++i)
                if (EFPEvent* e = freeplay->GetEvent(i); e->mHiddenWorthCounts)
                    levels.back() += std::string(", ") + e->GetClassName().ToNarrow().GetText() +
                                     (e->IsRunning() ? "" : " (not running)");
            nextSample += 120.0f;
        }
    }
    run.last = SoakSampleNow(game->GetGameTime() - start);
#ifdef Q4_SOAK_HEAP_STATS
    if (std::getenv("Q4_SOAK_PROFILE")) __sanitizer_print_memory_profile(90, 40);
#endif
    memory.push_back(run.last);

    // The report.
    std::printf("soak: %.1f game minutes, %zu log lines\n", double(minutes), lines.size());
    for (const auto& [name, count] : started)
        std::printf("soak: %-32s started %d, ended %d, succeeded %d\n", name.c_str(), count, ended[name],
                    succeeded[name]);
    for (const auto& [name, count] : player.bought) std::printf("soak: bought %d %s\n", count, name.c_str());
    for (const auto& [name, count] : player.sentByMoveTo)
        std::printf("soak: sent %d times a free %s\n", count, name.c_str());
    std::printf("soak: ambulances sent home again %d times, vehicles sent again %d times, back to the "
                "centre %d times\n",
                player.resentHome, player.resent, player.parked);
    std::printf("soak: incidents that waited for money to buy a unit: %d\n", player.waitedForMoney);
    std::printf("soak: casualties who waited for their electric box's repair: %d\n", player.waitedForRepair);
    std::printf("soak: loads a crane cleared %d, loads it could not lift %d; bridges laid %d\n",
                player.craneLoadsCleared, player.craneLoadsRefused, player.bridgesLaid);
    std::printf("soak: broken hydrants and boxes repaired: %d\n", player.repaired);
    std::printf("soak: other incidents no unit was free for: %d\n", player.unattended);
    std::printf("soak: jobs given up with their vehicle burnt out: %d\n", player.burntOut);
    std::printf("soak: treated victims and crew left contaminated: %d\n", player.leftContaminated);
    std::printf("soak: drowning victims left to divers and boats: %d\n", player.leftDrowning);
    std::printf("soak: crew members hurt at their work %d, treated where they lay while their ambulance was "
                "to come %d, taken away by an ambulance %d, back on their feet after treatment %d\n",
                player.crewHurt, player.crewTreatedWaiting, player.crewTakenAway, player.crewOnTheirFeet);
    for (const std::string& line : player.CrewLeft()) std::printf("soak:   %s\n", line.c_str());
    std::printf("soak: passers-by fled into a house and refused at its crowded door: %d\n",
                run.passersByRefused);
    std::printf("soak: passers-by refused on their way out of a house, too far from its door: %d\n",
                run.passersByRefusedLeaving);
    for (const auto& [line, count] : run.refusedAt) std::printf("soak:   %dx %s\n", count, line.c_str());
    std::printf("soak: points %d, money %d, level state %.1f of %.1f\n", int(freeplay->GetPoints()),
                int(freeplay->GetMoney()), double(freeplay->mCurrentLevelState),
                double(freeplay->mUpperRatingLimit));
    for (const std::string& level : levels) std::printf("%s\n", level.c_str());
    SoakPrintRunning(freeplay, startedAt, game->GetGameTime() - start);
    for (const SoakSearchCensus& c : censuses) SoakPrintCensus("", c);
    // Who stood stranded (or held) at one spot through the censuses of ten minutes or more.
    const auto longAtOneSpot = [&](auto spots, const char* what) {
        std::map<int32_t, std::pair<float, std::pair<float, float>>> since; // id -> first seen, where
        std::set<int32_t> counted;
        for (const SoakSearchCensus& c : censuses) {
            const std::map<int32_t, std::pair<float, float>>& now = spots(c);
            for (auto it = since.begin(); it != since.end();) {
                const auto found = now.find(it->first);
                const bool stays = found != now.end() &&
                                   std::fabs(found->second.first - it->second.second.first) < 100.0f &&
                                   std::fabs(found->second.second - it->second.second.second) < 100.0f;
                it = stays ? std::next(it) : since.erase(it);
            }
            for (const auto& [id, at] : now) {
                const auto& first = since.try_emplace(id, c.at, at).first->second;
                if (c.at - first.first < kSoakStrandedSeconds || !counted.insert(id).second) continue;
                const auto name = c.strandedWhat.find(id);
                std::printf("soak: %s since %.0f s at %.0f %.0f: %d %s\n", what, double(first.first),
                            double(at.first), double(at.second), int(id),
                            name != c.strandedWhat.end() ? name->second.c_str() : "");
            }
        }
        return int(counted.size());
    };
    run.stranded = longAtOneSpot(
        [](const SoakSearchCensus& c) -> const auto& { return c.stranded; }, "stranded");
    std::printf("soak: walkers and civil vehicles stranded with a way of their own for ten minutes: %d\n",
                run.stranded);
    std::printf(
        "soak: walkers held by an action that does nothing (a level crossing's) for ten minutes: %d\n",
        longAtOneSpot(
            [](const SoakSearchCensus& c) -> const auto& { return c.held; }, "held"));
    SoakPrintCensus("at their peak", peak);
    for (const SoakSample& m : memory)
        std::printf("soak: memory at %6.0f s: resident %ld MiB, heap %ld MiB; persons %d, searches %d\n",
                    double(m.at), m.resident >> 20, m.heap >> 20, m.persons, m.searches);

    // Every error and warning line, expected or not, with how often it came.
    std::map<std::string, int> flagged;
    for (const std::string& line : lines)
        if (!line.empty() && (line[0] == '?' || line[0] == '!')) ++flagged[line];
    for (const auto& [line, count] : flagged) std::printf("soak: line %dx: %s\n", count, line.c_str());

    for (const std::string& why : player.stuck) ADD_FAILURE() << why;
    int faults = 0;
    for (const std::string& line : lines) {
        if (line.empty() || (line[0] != '?' && line[0] != '!')) continue;
        const bool expected =
            std::any_of(std::begin(kSoakExpected), std::end(kSoakExpected),
                        [&](const SoakExpectedLine& e) { return e.start[0] && line.rfind(e.start, 1) == 1; });
        if (!expected && ++faults <= 20) ADD_FAILURE() << "unexpected line: " << line;
    }
    EXPECT_EQ(faults, 0);
    for (const auto& [name, count] : ended) run.ended += count;
    for (const auto& [name, count] : started) run.started += count;
    return run;
}

TEST_F(FreeplaySoak, TheSchedulersIncidentsAreMetByTheNearestUnitsWithoutFaultsOrGrowth) {
    const float minutes = SoakMinutes();
    GameApp app;
    // From the main menu's start to the town's first frame, as the player waits for it.
    const auto loadStart = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(StartTown(app, SoakMap()));
    std::printf("soak: map %d started in %.1f s\n", SoakMap(),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - loadStart).count());
    SetGameSpeed(3.0f);
    SoakPlayer player(*this, app);
    player.BuyFleet();
    const SoakRun run = RunSoak(app, player, minutes);
    // A few minutes see two incidents or more start and one end at least (the first waits
    // for the game's first half minute); a long soak more, one ended in four minutes at
    // least. With every incident class in the draw, many run for long: a crowd, a storm's
    // casualties, a short circuit or a crime the player leaves alone, a fire on a tree the
    // fire truck has yet to reach.
    EXPECT_GE(run.started, std::max(2, int(minutes / 2.0f))) << "incidents started";
    EXPECT_GE(run.ended, std::max(1, int(minutes / 4.0f))) << "incidents ended";
    EXPECT_FALSE(player.bought.empty());
    // A walker or a civil car with a way of its own takes it up again after whatever held
    // it: none stands at one spot with nothing to do for ten minutes (over the six towns'
    // hour none does; a walker an incident holds or a contaminated one waits, and so does
    // a delivery van whose driver is still away).
    EXPECT_EQ(run.stranded, 0) << "walkers or civil cars stranded with a way of their own";
    // Memory after the first incidents ended against the end. The sanitizer's allocator
    // keeps up to 256 MiB of freed blocks in quarantine before it reuses any, which the
    // resident memory shows as growth: there the live heap is held to 16 MiB beside what
    // the town's own population holds (fires and particles come and go, they do not pile
    // up) and the resident memory to the quarantine and 64 MiB. Without the sanitizer the
    // C library's count of the blocks in use gets the same 16 MiB, the resident memory
    // 64 MiB.
    ASSERT_GT(run.first.resident, 0) << "an incident ended";
    if (run.first.heap >= 0) {
        // The town fills for most of an hour: the spawn points add walkers up to the
        // civilians' limit (190 to 230 are about at the end), and the dead lie until the
        // cleanup takes them (four rounds of five minutes of the application's clock: at
        // triple speed an hour of game time). The more walkers, the more of them wait for a
        // route at once (up to 70 at the end). Over the six towns' hour the heap follows the
        // persons and the computing searches within 7 MiB, with no growth over time beside
        // them (about 1 MiB an hour at most): 30 to 64 KiB a person, up to 150 KiB a
        // search. What the persons and searches added may hold that much.
        constexpr long kPersonBytes = 64L << 10, kSearchBytes = 160L << 10;
        const long population = std::max(0, run.last.persons - run.first.persons) * kPersonBytes +
                                std::max(0, run.last.searches - run.first.searches) * kSearchBytes;
        std::printf(
            "soak: the heap grew %ld MiB, of which the %d persons and %d searches more may hold %ld MiB\n",
            (run.last.heap - run.first.heap) >> 20, run.last.persons - run.first.persons,
            run.last.searches - run.first.searches, population >> 20);
        EXPECT_LT(run.last.heap - run.first.heap - population, 16L << 20)
            << "the live heap grew after the first incidents beyond what the town's persons and route "
               "searches hold";
    }
#ifdef Q4_SOAK_HEAP_STATS
    EXPECT_LT(run.last.resident - run.first.resident, (256L + 64L) << 20) << "resident memory grew";
#else
    EXPECT_LT(run.last.resident - run.first.resident, 64L << 20) << "resident memory grew";
#endif
    app.DeInit();
}

// On the harbour map the technical units get their share: the crossing over the basin is
// the bridge layer's from the start, and a car accident, started as the scheduler starts
// one, leaves its car for the crane (in the water off the quay, or crashed in a street),
// which the player buys, sends and has lift the car and set it down aside.
TEST_F(FreeplaySoak, OnTheHarbourTheCraneClearsAnAccidentsCarAndTheBridgeLayerLaysItsBridge) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(StartTown(app, 2));
    SetGameSpeed(3.0f);
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EFPEvent* accident = nullptr;
    VisVector_cl at;
    ASSERT_NO_FATAL_FAILURE(freeplaytest::StartEventOfClass(freeplay, u"EFPEventCarAccident", accident, at));
    SoakPlayer player(*this, app);
    // Seven minutes: the crossing's job opens once the crane is bought (137 s in), and the
    // laying takes 80 s after the layer's arrival; a car on the site makes the layer refuse,
    // and the order given again may send it round the block, where another car holds it up
    // (laid at 348 s in such a run, at 230 s without).
    RunSoak(app, player, 7.0f);
    EXPECT_EQ(player.bought["crane"], 1);
    EXPECT_EQ(player.bought["bridge layer"], 1);
    EXPECT_GE(player.craneLoadsCleared, 1) << "the accident's car";
    EXPECT_EQ(player.bridgesLaid, 1);
    app.DeInit();
}

} // namespace
