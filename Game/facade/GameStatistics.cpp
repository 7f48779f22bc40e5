// The statistics pass of the game (every simulation step, the category counters of the
// running mission recounted over the scene's game objects) and the predicates that read
// those counters by name. The predicates answer false while no mission runs.

#include "Game/state/Game.h"

#include "Game/effects/EFireHose.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindTransporter.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

// An object with this flag counts as out of sight even when mHidden is false. For a hurt person
// outside a vehicle it also means buried.
constexpr uint32_t kStatisticsMarkedHidden = 0x2000;
constexpr uint32_t kStatisticsCoolable = 0x80;
constexpr uint32_t kStatisticsCutable = 0x200;
constexpr uint32_t kStatisticsPickable = 32;
// Limits the walk over the scene list. Each node uses up one step, including those that turn out
// not to be game objects.
constexpr int kStatisticsMaxObjects = 16384;

// Pairs one object flag with two counters: plain takes each object that has the flag, nb only
// those that are visible and not fully burnt.
struct StatisticsFlagCounter {
    uint32_t flag;
    const char* plain;
    const char* nb;
};

// A row's position is also its index in the plain and nb arrays of UpdateStatistics. Their size is
// derived from this table, so a row can be added without further changes. Flag 0x4000 has no row,
// so asking for it gives false.
const StatisticsFlagCounter kStatisticsFlagCounters[] = {
    {4, "Usable Objects", "Usable nb Objects"},
    {8, "Bulldozable Objects", "Bulldozable nb Objects"},
    {16, "Transportable Objects", "Transportable nb Objects"},
    {32, "Pullable Objects", "Pullable nb Objects"},
    {64, "Accessible Objects", "Accessible nb Objects"},
    {128, "Coolable Objects", "Coolable nb Objects"},
    {256, "Shootable Objects", "Shootable nb Objects"},
    {512, "Cutable Objects", "Cutable nb Objects"},
    {1024, "Usable with megaphone Objects", "Usable with megaphone nb Objects"},
    {2048, "Recoverable Objects", "Recoverable nb Objects"},
    {4096, "Flotsam Objects", "Flotsam nb Objects"},
    {8192, "Hidden Objects", "Hidden nb Objects"},
    {0x8000, "Carryable by bulldozer Objects", "Carryable by bulldozer nb Objects"},
    {0x10000, "Objects with fireextinguisher", "nb Objects with fireextinguisher"},
    {0x20000, "Objects with shears", "nb Objects with shears"},
    {0x40000, "Objects with chainsaw", "nb Objects with chainsaw"},
    {0x80000, "Objects with hose", "nb Objects with hose"},
    {0x100000, "Objects with jumppad", "nb Objects with jumppad"},
    {0x200000, "Objects with roadblock", "nb Objects with roadblock"},
    {0x400000, "Objects with flashgrenade", "nb Objects with flashgrenade"},
    {0x800000, "Objects with fireaxe", "nb Objects with fireaxe"},
};
constexpr size_t kStatisticsFlagCount = sizeof(kStatisticsFlagCounters) / sizeof(kStatisticsFlagCounters[0]);

// The values index both the counter array and kStatisticsNames, so a new entry needs its name at
// the same place there, and the count must stay last. A name out of place would publish the
// counters after it under wrong names.
enum StatisticsCounter {
    kPersons,
    kDrowning,
    kInjured,
    kInjuredNotInCar,
    kWoundedSquads,
    kFreeRescueDogs,
    kPickableAnimal,
    kGangsters,
    kGangstersNotInCar,
    kAccessibleHouses,
    kLockedHouses,
    kHousesForJumppad,
    kCoolable,
    kExtinguishable,
    kCutable,
    kFreeHoseConnections,
    kInstalledJumppads,
    kInstalledRoadblocks,
    kInstalledBarriertape,
    kFreeTFMB,
    kFreeFMB,
    kEmptyTrailer,
    kEmptyLoader,
    kEnclosed,
    kFreeDLKs,
    kRepairable,
    kAskable,
    kAreaLights,
    kDeadPersons,
    kInjuredBlocked,
    kCivils,
    kVehiclesShouldMove,
    kStatisticsCounterCount
};

// The predicates further down repeat these strings as literals, so a name changed here must be
// changed there too.
const char* const kStatisticsNames[kStatisticsCounterCount] = {
    "Persons",
    "Drowning",
    "Injured Persons",
    "Injured Persons NotInCar",
    "Wounded Squads",
    "Free rescue dogs",
    "PickableAnimal",
    "Gangsters",
    "Gangsters NotInCar",
    "Accessible Houses",
    "Locked Houses",
    "Houses for jumppad",
    "Coolable_Objects",
    "Extinguishable Objects",
    "Cutable_Objects",
    "Free hose connections",
    "Installed Jumppads",
    "Installed Roadblocks",
    "Installed Barriertape",
    "Free TFMB",
    "Free FMB",
    "Empty FGRR_TRL",
    "Empty FGRR_RL",
    "Car with enclosed person",
    "Free DLKs",
    "Repairable cars",
    "Askable Persons",
    "AreaLights",
    // The dead among the injured persons counted (the first mission fails on one; the
    // harbour's count of those still to be cared for leaves them out).
    "Dead Persons",
    // The hurt nobody can reach yet: trapped in an object or a car, or buried out of sight
    // (object flag 0x2000, until a rescue dog finds them). Each counts once.
    "Injured Persons Blocked",
    // The town's population the free play's spawn points are held to: the civilians about
    // and the civil vehicles driving along their paths. Not counted, they never reached a
    // limit and the walkers and the traffic grew for as long as the game ran.
    "Civils",
    "Vehicles should move",
};

bool StatisticsVisible(const EGenericObject* o) {
    return !o->mHidden && !(o->mObjectFlags & kStatisticsMarkedHidden);
}

// A hurt person (not an animal or a dog) as the injured counters take him.
bool StatisticsHurt(const EPerson* p) {
    // Null is accepted, so the result of StatisticsEnclosed can be passed in unchecked.
    return p && p->mLifeState > EPerson::kHealthy && !p->IsAnimal() && !p->CanBark();
}

// The person an object or car keeps trapped, while it does.
EPerson* StatisticsEnclosed(EGenericObject* o) {
    // Vehicles are asked first because they answer through methods of their own; the field tested
    // below is for other objects. A person never counts as holding someone.
    if (EVehicle* v = Actor::AsVehicle(o)) return v->HasEnclosedPerson() ? v->GetEnclosedPerson() : nullptr;
    if (o->GetType() == kActorPerson || !o->mHasEnclosedPerson) return nullptr;
    return o->GetEnclosedPerson();
}

// A vehicle counts as having fire points even if its list of fire children is empty.
bool StatisticsHasFirePoints(const EGenericObject* o) {
    return o->GetType() == kActorVehicle || !o->mFireChildren.empty();
}

// Both the type number and the kind class must fit before the connector is asked for; a failed
// cast gives null and so false.
bool StatisticsTruckHasFreeConnector(EVehicle* vehicle) {
    auto* kind = dynamic_cast<EVehicleKindGTF*>(vehicle->GetKind());
    return vehicle->GetVehicleType() == 200 && kind && kind->HasFreeConnector();
}

void StatisticsCountPerson(EPerson* p, std::array<int, kStatisticsCounterCount>& c, EScene* scene) {
    ++c[kPersons];
    const int role = p->GetRoleType();
    if (role == EPerson::kRoleDrowning) ++c[kDrowning];
    const bool visible = StatisticsVisible(p);
    // An id of -1 means no transport. The lookup may also find nothing, and then only
    // IsSeatedInVehicle can still place the person in a vehicle.
    EVehicle* vehicle =
        p->mTransportVehicleId != -1 ? Actor::AsVehicle(scene->FindVehicle(p->mTransportVehicleId)) : nullptr;
    const bool inVehicle = vehicle || p->IsSeatedInVehicle();
    if (p->mLifeState > EPerson::kHealthy && !p->IsAnimal() && !p->CanBark()) {
        // A hurt person out of sight still counts when someone or something has him: attached,
        // taken, or inside a vehicle that is itself not hidden. A casualty hidden in a visible
        // ambulance adds to "Injured Persons" but not to "Injured Persons NotInCar".
        const bool counted =
            visible || p->mAttachedToId > 0 || p->mTakerId != -1 || (vehicle && !vehicle->mHidden);
        if (counted) {
            ++c[kInjured];
            if (!inVehicle) ++c[kInjuredNotInCar];
            // Sits inside the injured branch, so the dead are a part of the injured and never
            // exceed them.
            if (p->mLifeState == EPerson::kDead) ++c[kDeadPersons];
        }
    }
    if (visible && p->IsAskable()) ++c[kAskable];
    if (visible && role == EPerson::kRoleCivilian) ++c[kCivils];
    if (role == EPerson::kRoleSquad && visible) {
        // Squad members split on CanBark: those who can't are judged by lost health, dogs by being
        // healthy and not taken. A hurt dog therefore adds to neither counter.
        if (!p->CanBark() && p->mHealth < p->mMaxHealth) ++c[kWoundedSquads];
        if (p->CanBark() && p->mLifeState == EPerson::kHealthy && p->mTakerId == -1) ++c[kFreeRescueDogs];
    }
    // Visibility plays no part here: a dead animal counts as long as it carries the pickable flag.
    if (role == EPerson::kRoleAnimal && p->mLifeState == EPerson::kDead &&
        (p->mObjectFlags & kStatisticsPickable))
        ++c[kPickableAnimal];
    // A gangster out of sight still counts while he sits in a vehicle, but only in the first of
    // the two counters. Hurt ones are left to the injured counters.
    if (role == EPerson::kRoleGangster && p->mLifeState == EPerson::kHealthy && (visible || inVehicle)) {
        ++c[kGangsters];
        if (!inVehicle) ++c[kGangstersNotInCar];
    }
}

void StatisticsCountVehicle(EVehicle* v, std::array<int, kStatisticsCounterCount>& c) {
    // A hidden or defective vehicle is left out of each counter below, including the one for
    // enclosed persons.
    if (!StatisticsVisible(v) || v->mDefective) return;
    const int type = v->GetVehicleType();
    // A transporter with its vehicle on board is not free; a ladder is busy only while it
    // is set up with its basket raised.
    const auto* transporter = dynamic_cast<const EVehicleKindLoadingTransporter*>(v->GetKind());
    const bool loaded = transporter && transporter->IsLoaded();
    if (type == 13 && !loaded) ++c[kFreeTFMB];
    // Free means not attached to anything, without passengers and with nobody being transported.
    if (type == 12 && v->mAttachedToId <= 0 && v->GetPassengerCount() == 0 && v->GetTransportCount() == 0)
        ++c[kFreeFMB];
    if (type == 101 && !loaded) ++c[kEmptyTrailer];
    if (type == 100 && v->mAttachedIds.empty()) ++c[kEmptyLoader];
    if (v->HasEnclosedPerson()) ++c[kEnclosed];
    if (v->IsCivilVehicle() && v->mPath) ++c[kVehiclesShouldMove];
    if (type == 6) {
        const auto* ladder = dynamic_cast<const EVehicleKindDLK*>(v->GetKind());
        // The ladder is busy only when it is installed and the basket is up at once; a type 6
        // vehicle without this kind class counts as free.
        if (!ladder || !ladder->mInstalled || !ladder->mBasketUp) ++c[kFreeDLKs];
    }
    // Counts damage strictly between a tenth and full health. With a maximum of 200, a vehicle at
    // 150 is repairable, but one at 20 or at 200 is not. Civil vehicles are left out.
    if (!v->IsCivilVehicle() && v->mHealth < v->mMaxHealth && v->mHealth > 0.1f * v->mMaxHealth)
        ++c[kRepairable];
}

} // namespace

// Recounts everything from zero on each call and hands the totals to the mission only at the end,
// so nothing carries over from the pass before. Without a scene or a running mission the old
// values stay as they are.
void Game::UpdateStatistics() {
    EScene* scene = GetScene();
    EMission* mission = GetRunningMission();
    if (!scene || !mission) return;
    std::array<int, kStatisticsCounterCount> c{};
    std::array<int, kStatisticsFlagCount> plain{}, nb{};
    // Holds ids instead of a running count because the same person can be reported twice: by the
    // object that traps him and by his own entry in the scene.
    std::vector<int32_t> blocked;
    int walked = 0;
    for (auto* n = scene->mGameObjects.First(); n && walked < kStatisticsMaxObjects;
         n = scene->mGameObjects.Next(n), ++walked) {
        auto* o = dynamic_cast<EGenericObject*>(n->GetValue());
        if (!o) continue;
        const bool visible = StatisticsVisible(o);
        const bool burnt = o->mBurnState == EGenericObject::kBurnFull;
        // Only this stricter test feeds the nb counters. A visible, fully burnt object with flag 8
        // adds to "Bulldozable Objects" but not to "Bulldozable nb Objects".
        const bool usable = visible && !burnt;
        const uint32_t flags = o->mObjectFlags;
        for (size_t i = 0; i < kStatisticsFlagCount; ++i)
            if (flags & kStatisticsFlagCounters[i].flag) {
                ++plain[i];
                if (usable) ++nb[i];
            }
        if (visible) {
            const bool burning = o->IsAnyFireChildBurning();
            const bool firePoints = StatisticsHasFirePoints(o);
            // An object needs cooling only while it isn't burning; once it burns it moves to the
            // extinguishable counter below. Fully burnt objects are in neither.
            if ((flags & kStatisticsCoolable) && firePoints && !burning && !burnt) ++c[kCoolable];
            if (burning && firePoints && !burnt) ++c[kExtinguishable];
            if ((flags & kStatisticsCutable) && !burning) ++c[kCutable];
            // A hydrant is free when nothing is connected and no hose hangs on it. Trucks with a
            // free connector are added to the same counter further down.
            if (o->mIsHydrant && o->mHoseConnected <= 0 && !o->mHose) ++c[kFreeHoseConnections];
            // The chain puts an object in one category at most; the first mark that is set
            // decides.
            if (o->mIsJumpPad)
                ++c[kInstalledJumppads];
            else if (o->mIsRoadBlock)
                ++c[kInstalledRoadblocks];
            else if (o->mIsBarrierTape)
                ++c[kInstalledBarriertape];
            else if (o->mIsAreaLight)
                ++c[kAreaLights];
        }
        // Done for each object before the split by type, since vehicles and other objects alike
        // can hold someone. The visibility of the holder doesn't matter.
        if (EPerson* trapped = StatisticsEnclosed(o); StatisticsHurt(trapped))
            blocked.push_back(trapped->mID);
        if (EPerson* p = Actor::AsPerson(o)) {
            // Buried: out of sight until found, and in no vehicle.
            if (StatisticsHurt(p) && (flags & kStatisticsMarkedHidden) && p->mTransportVehicleId == -1 &&
                !p->IsSeatedInVehicle())
                blocked.push_back(p->mID);
            StatisticsCountPerson(p, c, scene);
        } else if (EVehicle* v = Actor::AsVehicle(o)) {
            // Asked here and not in StatisticsCountVehicle, which returns early for defective
            // vehicles; a visible defective truck with a free connector still counts.
            if (visible && StatisticsTruckHasFreeConnector(v)) ++c[kFreeHoseConnections];
            StatisticsCountVehicle(v, c);
        } else if (EOpenHouse* h = Actor::AsOpenHouse(o)) {
            if (visible) {
                if (flags & EOpenHouse::kFlagAccessible) ++c[kAccessibleHouses];
                if (h->IsEntranceLocked()) ++c[kLockedHouses];
                if (h->HasJumppadTarget()) ++c[kHousesForJumppad];
            }
        }
    }
    // Sorting is required because unique removes only neighbouring duplicates. Ids 7, 12, 7 become
    // 7, 7, 12 and give a count of 2.
    std::sort(blocked.begin(), blocked.end());
    c[kInjuredBlocked] = int(std::unique(blocked.begin(), blocked.end()) - blocked.begin());
    for (int i = 0; i < kStatisticsCounterCount; ++i)
        mission->SetStatistic(kStatisticsNames[i], c[size_t(i)]);
    for (size_t i = 0; i < kStatisticsFlagCount; ++i) {
        const StatisticsFlagCounter& f = kStatisticsFlagCounters[i];
        // The two coolable rows are published as 1 whatever was counted; the real number is under
        // "Coolable_Objects". The nb row of the hidden flag is set to 0, which agrees with the
        // count, as an object with that flag is never visible.
        const bool coolable = f.flag == kStatisticsCoolable;
        mission->SetStatistic(f.plain, coolable ? 1 : plain[i]);
        mission->SetStatistic(f.nb, coolable ? 1 : f.flag == kStatisticsMarkedHidden ? 0 : nb[i]);
    }
}

namespace {

// Turns a counter into a yes or no for the predicates below. They read what the last pass stored,
// so a change in the scene shows only after the next UpdateStatistics.
bool StatisticsAbove(const char* name) {
    EMission* mission = GameState::GetMission();
    return mission && mission->GetStatistic(name) > 0;
}

// Needs an exact match with a single row: a combination such as 4 | 8 finds nothing, and both
// callers then answer false.
const StatisticsFlagCounter* StatisticsFlagRow(int flag) {
    for (const StatisticsFlagCounter& f : kStatisticsFlagCounters)
        if (f.flag == uint32_t(flag)) return &f;
    return nullptr;
}

} // namespace

bool Game::HasObjectsWithFlag(int flag) {
    const StatisticsFlagCounter* row = StatisticsFlagRow(flag);
    return row && StatisticsAbove(row->plain);
}

// Ignores objects that are out of sight or fully burnt, unlike HasObjectsWithFlag. For 0x2000 it
// is always false, since that nb value is published as 0.
bool Game::HasNbObjectsWithFlag(int flag) {
    const StatisticsFlagCounter* row = StatisticsFlagRow(flag);
    return row && StatisticsAbove(row->nb);
}

bool Game::HasUninjuredPersons() {
    EMission* mission = GameState::GetMission();
    // A difference of two counters: 10 persons with 4 injured leaves 6, so true. Animals and dogs
    // are in the first number but never in the second.
    return mission && mission->GetStatistic("Persons") - mission->GetStatistic("Injured Persons") > 0;
}

bool Game::HasFreeTFMB() {
    return StatisticsAbove("Free TFMB");
}
bool Game::HasFreeFMB() {
    return StatisticsAbove("Free FMB");
}
bool Game::HasEmptyFGRR_TRL() {
    return StatisticsAbove("Empty FGRR_TRL");
}
bool Game::HasEmptyFGRR_RL() {
    return StatisticsAbove("Empty FGRR_RL");
}
// Reads the counter that checks visibility and fire state, not the table row with the similar name
// "Coolable Objects", which is fixed at 1.
bool Game::HasCoolableObjects() {
    return StatisticsAbove("Coolable_Objects");
}
bool Game::HasExtinguishableObjects() {
    return StatisticsAbove("Extinguishable Objects");
}
// Depends on the drowning role alone, so persons out of sight are included.
bool Game::IsAnyoneDrowning() {
    return StatisticsAbove("Drowning");
}
// The dead are included, as they are counted among the injured.
bool Game::HasInjuredPersons() {
    return StatisticsAbove("Injured Persons");
}
bool Game::HasWoundedSquads() {
    return StatisticsAbove("Wounded Squads");
}
bool Game::HasAccessibleHouses() {
    return StatisticsAbove("Accessible Houses");
}
bool Game::HasFreeRescueDogs() {
    return StatisticsAbove("Free rescue dogs");
}
bool Game::HasCarWithEnclosedPerson() {
    return StatisticsAbove("Car with enclosed person");
}
bool Game::HasCutableObjects() {
    return StatisticsAbove("Cutable_Objects");
}
bool Game::HasLockedHouses() {
    return StatisticsAbove("Locked Houses");
}
// Covers hydrants and trucks together, so true doesn't tell which of the two is available.
bool Game::HasFreeHoseConnections() {
    return StatisticsAbove("Free hose connections");
}
bool Game::HasAskablePersons() {
    return StatisticsAbove("Askable Persons");
}
bool Game::HasFreeDLKs() {
    return StatisticsAbove("Free DLKs");
}
bool Game::HasRepairableCars() {
    return StatisticsAbove("Repairable cars");
}
bool Game::HasHousesForJumppad() {
    return StatisticsAbove("Houses for jumppad");
}
bool Game::HasInstalledJumppads() {
    return StatisticsAbove("Installed Jumppads");
}
bool Game::HasInstalledRoadblocks() {
    return StatisticsAbove("Installed Roadblocks");
}
bool Game::HasInstalledBarriertape() {
    return StatisticsAbove("Installed Barriertape");
}
bool Game::HasPickableAnimal() {
    return StatisticsAbove("PickableAnimal");
}
