#include "Game/freeplay/EOrderStack.h"

#include <algorithm>

#include "Game/common/archive.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/EFreeplayDisplay.h"
#include "Game/mission/ECampaignDisplay.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EMission.h"
#include "Game/mission/EMissionDisplay.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindSupport.h"
#include "net/mpmissionevents.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/geometry.h"

#include <cmath>

namespace {

// The vehicle type code of a vehicle prototype; -1 for any other prototype.
int32_t VehicleTypeOf(const EPrototype* prototype) {
    const auto* vehicle = dynamic_cast<const EPrototypeVehicle*>(prototype);
    return vehicle ? vehicle->mTaskType : -1;
}

EPrototype* FindPrototype(const BLWString& path) {
    return path.IsEmpty() ? nullptr : GetPrototypeManager()->GetPrototype(path);
}

bool IsTargetAircraft(int32_t type) {
    return type == 9 || type == 203;
}

// The minimap route an ordered vehicle comes in by: air (2), water (1) or land (0).
int DispatchRouteOf(int32_t type) {
    switch (type) {
        case 9:
        case 16:
        case 22:
        case 102:
        case 203:
        case 301: return 2;
        case 10:
        case 12: return 1;
        default: return 0;
    }
}

constexpr const char* kPoliceDronePrototype = "mod:Prototypes/Vehicles/Police/sekd.q4p";
constexpr const char* kFireDronePrototype = "mod:Prototypes/Vehicles/Fire Department/FWD.q4p";
constexpr const char* kRescueDogPrototype = "mod:Prototypes/Persons/Ambulance/rescuedog.q4p";

// A new first action may be given unless the running one may not be interrupted.
bool RunningActionInterruptible(const EGenericObject* object) {
    const EActionList* list = object->GetActionList();
    const EAction* first = list ? list->GetFirst() : nullptr;
    return !first || first->mInterruptible;
}

bool IsRaisedLess(int32_t type) {
    return type == 16 || type == 22 || type == 102 || type == 301;
}

// Counts are read one entry at a time, so a count beyond the data ends at the first
// missing entry instead of reserving room for it.
bool ReadCount(EArchive& archive, int32_t& count) {
    count = 0;
    archive.Read(count);
    return !archive.IsDamaged() && count >= 0;
}

// Passers-by who stand with nothing to do on the place where a unit waits to come in
// make way for it: the place is tested again every step, and people who had stopped there
// (a walk ended at the map's edge, a flight that ran out by the entry) would otherwise
// keep the unit out for the rest of the game. Each walks to the side of the place he
// stands on, clear of the vehicle; whoever is busy, hurt or the player's is left alone.
void MakeWayAtEntry(EVehicle& vehicle, const VisVector_cl& place, const VisVector_cl& direction) {
    EScene* scene = GetScene();
    if (!scene) return;
    const float clear = std::max(vehicle.GetRadius(), 100.0f) + 100.0f;
    VisVector_cl side(-direction.y, direction.x, 0.0f);
    const float length = std::sqrt(side.x * side.x + side.y * side.y);
    side = length > 0.0f ? side * (1.0f / length) : VisVector_cl(0.0f, 1.0f, 0.0f);
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        EPerson* person = Actor::AsPerson(n->GetValue());
        if (!person || person->mHidden || person->IsMoving() || person->HasActions() || person->mPath ||
            !person->CanStepAside())
            continue;
        const float dx = person->mPosition.x - place.x, dy = person->mPosition.y - place.y;
        if (dx * dx + dy * dy >= clear * clear) continue;
        const float towards = dx * side.x + dy * side.y >= 0.0f ? 1.0f : -1.0f;
        VisVector_cl spot(place.x + side.x * clear * towards, place.y + side.y * clear * towards,
                          person->mPosition.z, 1.0f);
        ERouteFinder::Get().FindFreePosition(person, spot, 50.0f, 0.5f);
        person->MoveToPosition(kPushInterrupt, spot, false);
    }
}

} // namespace

// --- Orders ---------------------------------------------------------------------------

bool EOrder::SerializeTo(EArchive& archive) const {
    archive.Write(mSeats);
    archive.Write(mLoadSpace);
    archive.Write(mTimeLeft);
    archive.Write(mSpeed);
    archive.Write(mPrice);
    archive.Write(mPrototype);
    archive.Write(int32_t(mCrew.size()));
    for (const BLWString& member : mCrew) archive.Write(member);
    archive.Write(mHasTarget);
    archive.Write(mTarget);
    archive.Write(mOwner);
    EScene* scene = GetScene();
    auto* vehicle =
        scene && mVehicleId >= 0 ? static_cast<EVehicle*>(scene->FindVehicle(mVehicleId)) : nullptr;
    archive.Write(vehicle != nullptr);
    if (vehicle) return vehicle->SerializeTo(archive);
    return true;
}

bool EOrder::SerializeFrom(EArchive& archive) {
    archive.Read(mSeats);
    archive.Read(mLoadSpace);
    archive.Read(mTimeLeft);
    archive.Read(mSpeed);
    archive.Read(mPrice);
    archive.Read(mPrototype);
    int32_t count = 0;
    if (!ReadCount(archive, count)) return false;
    mCrew.clear();
    for (int32_t i = 0; i < count; ++i) {
        BLWString member;
        archive.Read(member);
        if (archive.IsDamaged()) return false;
        mCrew.push_back(member);
    }
    archive.Read(mHasTarget);
    archive.Read(mTarget);
    mTarget.w = 1.0f;
    archive.Read(mOwner);
    bool hasVehicle = false;
    archive.Read(hasVehicle);
    if (archive.IsDamaged()) return false;
    mVehicleId = -1;
    mUnitId.Empty();
    if (!hasVehicle) return true;
    auto vehicle = std::make_unique<EVehicle>();
    if (!vehicle->SerializeFrom(archive)) return false;
    EScene* scene = GetScene();
    if (!scene) return false;
    // A save game holds the waiting vehicle twice: among the scene's actors, read first,
    // and here. The scene's one is the order's; the copy shares its fire object's,
    // passengers' and attached objects' identifiers and goes without touching them (left
    // to the scene's removal of a second actor of one identifier, it took the vehicle's
    // fire object and crew out of the scene, which the vehicle then used after they were
    // gone).
    if (Actor* kept = scene->FindActor(vehicle->mID)) {
        vehicle->mIsNetCopy = true;
        vehicle->mAttachedToId = 0;
        vehicle->mAttachedIds.clear();
        vehicle.reset();
        mVehicleId = kept->GetType() & kActorVehicle ? kept->mID : -1;
        return true;
    }
    Actor* added = scene->AddActor(vehicle.release(), false);
    mVehicleId = added ? added->mID : -1;
    return true;
}

// --- Placing --------------------------------------------------------------------------

int EOrderStack::GetCategory(int32_t type) {
    if (type == 9 || type == 16 || type == 22 || type == 102 || type == 203 || type == 301) return 2;
    if (type == 10 || type == 12) return 1;
    return 0;
}

void EOrderStack::Push(const EOrder& order) {
    EPrototype* prototype = FindPrototype(order.mPrototype);
    if (!prototype) {
        ConPrintAndLog("ERROR (EOrderStack::Push()): no prototype for %S", order.mPrototype.GetText());
        return;
    }
    if (IsTargetAircraft(VehicleTypeOf(prototype)))
        PushAwaitingTarget(order);
    else
        InternalPush(order, 0);
}

void EOrderStack::PushAwaitingTarget(const EOrder& order) {
    if (Game* game = Game::Current()) game->SetTargetWanted(true);
    mAwaitingTarget.push_back(order);
}

void EOrderStack::SetTargetOfAwaitingOrders(const VisVector_cl& target) {
    if (mAwaitingTarget.empty()) return;
    std::vector<EOrder> orders;
    orders.swap(mAwaitingTarget);
    for (EOrder& order : orders) {
        order.mHasTarget = true;
        order.mTarget = target;
        InternalPush(order, 0);
    }
}

bool EOrderStack::ReleaseAwaitingOrders() {
    if (mAwaitingTarget.empty()) return false;
    std::vector<EOrder> orders;
    orders.swap(mAwaitingTarget);
    for (const EOrder& order : orders) InternalPush(order, 0);
    return true;
}

int EOrderStack::CountOrdersOfPrototype(const BLWString& prototype) const {
    int count = 0;
    for (const std::vector<EOrder>* list : {&mPending, &mAwaitingTarget})
        for (const EOrder& order : *list) count += order.mPrototype.Compare(prototype.GetText()) == 0;
    return count;
}

bool EOrderStack::IsAcceptableClientOrder(const EOrder& order) {
    // A negative price would pay the host for the order.
    return order.mOwner >= 0 && order.mOwner <= 3 && order.mPrice >= 0;
}

void EOrderStack::InternalPush(const EOrder& order, int32_t player) {
    EMission* mission = GetRunningMission();
    if (!mission || mission->GetMoney() < order.mPrice) return;
    EPrototype* prototype = FindPrototype(order.mPrototype);
    Game* game = Game::Current();
    // Outside the static campaign a freeplay game orders from a pool: the ordering
    // screen's item of the unit counts what is left. A unit without an item has no pool.
    EFreeplayDisplay* pool = GetFreeplayDisplay();
    int remaining = 0;
    const bool pooled = prototype && pool->GetRemainingCount(order.mPrototype, remaining);
    if (pooled && game && game->IsFreeplay() && game->GetFreeplayMode() != 2 && remaining < 1) return;
    if (game && IsMultiplayerType(game->GetSessionType()) &&
        (IsClientType(game->GetSessionType()) || player == game->GetLocalPlayerIndex())) {
        game->CountOrder();
        game->PassActivePlayer();
    }
    if (game && (game->GetSessionType() == 6 || game->GetSessionType() == 11)) {
        game->QueueEventToServer(new MPOrderEvent(order));
        return;
    }
    if (!prototype) {
        ConPrintAndLog("EOrderStack::InternalPush: no prototype for %S", order.mPrototype.GetText());
        return;
    }
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    if (pooled && freeplay && freeplay->GetMode() != 2)
        pool->SetRemainingCount(order.mPrototype, remaining - 1);
    mission->SpendMoney(order.mPrice);
    float arrival = order.mTimeLeft;
    EMissionDisplay* display = GetMissionDisplay();
    if (display->HasInterface()) {
        const int32_t type = VehicleTypeOf(prototype);
        const int route = DispatchRouteOf(type);
        // A speed of 0 or less arrives at once instead of dividing by it.
        arrival = order.mSpeed > 0.0f ? display->GetRouteFactor(route) / (order.mSpeed / 3.5f) : 0.0f;
        display->ShowDispatch(route, type, player, arrival);
        StartUnitLock(type);
    }
    EOrder placed = order;
    placed.mOwner = player;
    placed.mTimeLeft = arrival;
    mPending.push_back(placed);
}

void EOrderStack::StartUnitLock(int32_t vehicleType) {
    Game* game = Game::Current();
    if (IsTargetAircraft(vehicleType)) {
        GetMissionDisplay()->SelectVehicle("LF", 0);
        mLockStart = game ? game->GetGameTime() : 0.0f;
    }
    if (game && game->IsHosting()) game->QueueEventToClients(new MPAckOrderEvent(vehicleType));
}

void EOrderStack::Reset() {
    mPending.clear();
    mAwaitingTarget.clear();
    mLockStart = -1.0f;
    if (GetMissionDisplay()->HasInterface()) GetMissionDisplay()->SelectVehicle("LF", 1);
}

// --- Dispatching ----------------------------------------------------------------------

void EOrderStack::Update(float stepSeconds) {
    if (mLockStart > 0.0f) {
        const Game* game = Game::Current();
        const float elapsed = (game ? game->GetGameTime() : 0.0f) - mLockStart;
        if (elapsed >= kLockSeconds) {
            mLockStart = -1.0f;
            GetMissionDisplay()->SelectVehicle("LF", 1);
        } else {
            GetMissionDisplay()->SetVehicleCountdown("LF", kLockSeconds - elapsed);
        }
    }
    for (size_t i = 0; i < mPending.size(); ++i) {
        EOrder& order = mPending[i];
        order.mTimeLeft -= stepSeconds;
        if (order.mTimeLeft > 1.0f) continue;
        // A blocked order waits without holding up those behind it; at most one order
        // leaves the list per step, and those behind it wait for the next.
        if (!Dispatch(order)) continue;
        mPending.erase(mPending.begin() + std::ptrdiff_t(i));
        break;
    }
}

bool EOrderStack::Dispatch(EOrder& order) {
    EScene* scene = GetScene();
    EPrototype* prototype = FindPrototype(order.mPrototype);
    const int32_t type = VehicleTypeOf(prototype);
    // Only vehicle prototypes arrive; any other order is dropped.
    if (!scene || type < 0) return true;
    const int category = GetCategory(type);
    const std::vector<EEntryExitPoint>& points = scene->mEntryExitPoints;
    const EEntryExitPoint* fallback = nullptr;
    for (const EEntryExitPoint& p : points)
        if (p.mKind == 0 && p.mKey == 0 && p.mValue == 500) fallback = &p;
    const EEntryExitPoint* chosen = nullptr;
    for (size_t i = 0; i < points.size() && !chosen; ++i) {
        const EEntryExitPoint* p = &points[i];
        int32_t t = type;
        if (category == 0 && i + 1 == points.size() && fallback) {
            // The last point is tested as the "any vehicle" point instead.
            if (p->mValue != type || p->mKind == 1) t = 500;
            p = fallback;
        }
        if (p->mKind == 0 && p->mKey == category && (category != 0 || p->mValue == t)) chosen = p;
    }
    // No point of the category: the order ends; its money stays spent.
    if (!chosen) return true;

    auto* vehicle =
        order.mVehicleId >= 0 ? static_cast<EVehicle*>(scene->FindVehicle(order.mVehicleId)) : nullptr;
    if (!vehicle) {
        vehicle = dynamic_cast<EVehicle*>(scene->AddObjectFromPrototype(prototype, -1));
        if (!vehicle) return true;
        vehicle->mOwnerPlayer = order.mOwner;
        // An ordered unit is the player's: selectable, and painted with its number (the
        // prototype's type was set before the mark, so the number is asked for here).
        vehicle->mIsSquadUnit = true;
        if (vehicle->mVoiceNumber < 0) scene->AssignVehicleNumber(vehicle);
        vehicle->SetPassengerCapacity(order.mSeats, false);
        vehicle->SetTransportCapacity(order.mLoadSpace, false);
        vehicle->SetSpeed(order.mSpeed / 9.0f);
        const float heading = HeadingFromVector(VisVector_cl(chosen->mDirX, chosen->mDirY, chosen->mDirZ));
        vehicle->mRotation = VisMath_cl::RadEulerToMatrix(heading, 0.0f, 0.0f);
        // The point's height above the ground: the placement puts a vehicle on the ground
        // and adds its offset, so a point at the ground's own height must give 0, or the
        // vehicle stands that height below (a town whose ground lies at -780 puts it at
        // twice that). Only an unplaced vehicle keeps the height itself.
        if (vehicle->mPlacementMode == 0) {
            vehicle->mHeightOffset = chosen->mZ;
        } else {
            const float ground =
                scene->GetGrid().GetFloorHeight(VisVector_cl(chosen->mX, chosen->mY, chosen->mZ + 50.0f));
            vehicle->mHeightOffset = std::max(chosen->mZ - ground, 0.0f);
        }
        float z = chosen->mZ;
        if (category == 2) z += IsRaisedLess(type) ? 1000.0f : 1300.0f;
        vehicle->mPosition = VisVector_cl(chosen->mX, chosen->mY, z);
        order.mVehicleId = vehicle->mID;
        // The mission hears of every ordered vehicle once, as it is made (one that waits
        // for its place is not made again).
        if (EMission* mission = GetRunningMission()) mission->OnVehicleAdded(vehicle);
    }
    const int collisionKind = IsRaisedLess(type) ? 32 : 0;
    // A waiting vehicle is hidden away from its place: it is tested where it will stand,
    // or it would be shown on top of the unit that blocked it, and neither could drive.
    const VisVector_cl away = vehicle->mPosition;
    const bool waited = vehicle->mHidden;
    const VisVector_cl place = waited ? vehicle->mPositionBeforeHide : vehicle->mPosition;
    if (waited) vehicle->mPosition = place;
    const bool blocked = ERouteFinder::Get().HasCollision(vehicle, collisionKind, 10.0f);
    vehicle->mPosition = away;
    if (blocked) {
        // Blocked: the vehicle waits hidden at its place; the orders behind go on.
        vehicle->Hide();
        MakeWayAtEntry(*vehicle, place, VisVector_cl(chosen->mDirX, chosen->mDirY, 0.0f));
        return false;
    }
    // Drones ride along with the vehicles that launch them.
    for (const auto& [command, drone] :
         {std::pair{"SendDrone", kPoliceDronePrototype}, std::pair{"SendDroneFW", kFireDronePrototype}})
        if (vehicle->HasCommand(command)) {
            EPrototype* droneProto = FindPrototype(BLWString(drone));
            if (auto* made =
                    droneProto ? dynamic_cast<EGenericObject*>(scene->AddObjectFromPrototype(droneProto, -1))
                               : nullptr)
                vehicle->AttachObject(made);
            break;
        }
    vehicle->Show();
    // A waiting vehicle comes out at its place even when something moved it while it was
    // hidden away.
    if (waited) vehicle->SetPositionVector(place);
    order.mVehicleId = -1;

    // The drive-in point: from where the vehicle stands along the entry's direction by the
    // entry's length, on the ground.
    VisVector_cl driveIn(vehicle->mPosition.x + chosen->mDirX * chosen->mDistance,
                         vehicle->mPosition.y + chosen->mDirY * chosen->mDistance, 0.0f);
    driveIn.z = scene->GetGrid().GetFloorHeight(VisVector_cl(driveIn.x, driveIn.y, 32000.0f));
    const bool mayPush = !vehicle->mPhysicsActive && RunningActionInterruptible(vehicle);
    auto flyTo = [&](int32_t mode, const VisVector_cl& to) {
        if (mayPush) vehicle->PushActionFlyTo(mode, to.x, to.y, 0.0f, false, -1.0f);
    };
    if (category == 2)
        flyTo(kPushInterrupt, driveIn);
    else if (mayPush)
        vehicle->PushActionMove(kPushInterrupt, driveIn, -1, order.mHasTarget ? 1 : 0);

    if (IsTargetAircraft(vehicle->GetVehicleType())) {
        // The fire-fighting aircraft drop on the target as they fly over it and on out of
        // the map, then home.
        if (auto* aircraft = dynamic_cast<EVehicleKindLF*>(vehicle->GetKind()))
            aircraft->SetTarget(order.mTarget);
        flyTo(kPushAppend, ComputeFlyThroughPoint(vehicle->mPosition, order.mTarget));
        vehicle->PushActionReturnToBase(kPushAppend);
    } else {
        if (order.mHasTarget) {
            if (category == 2)
                vehicle->PushActionFlyTo(kPushAppend, order.mTarget.x, order.mTarget.y, 0.0f, false, -1.0f);
            else
                vehicle->MoveToPlace(kPushAppend, order.mTarget);
        }
        const Game* game = Game::Current();
        if (!game || !game->IsFreeplay())
            GetMissionDisplay()->PlayCommandVoice("VehicleArrived", order.mPrototype);
    }
    CreateCrew(vehicle, order);
    if (EMission* mission = GetRunningMission()) mission->OnVehicleArrived(vehicle);
    return true;
}

void EOrderStack::CreateCrew(EVehicle* vehicle, const EOrder& order) {
    EScene* scene = GetScene();
    for (const BLWString& name : order.mCrew) {
        EPrototype* prototype = FindPrototype(name);
        if (!prototype) {
            ConPrintAndLog("?Could not create crew member %S due to missing prototype", name.GetText());
            continue;
        }
        int32_t level = 0;
        if (const EPersonnelUnit* unit = GetUnitCatalogue()->FindPersonnelByPrototype(name))
            level = GetCampaignProgress()->GetUnitUpgradeLevel(unit->mId);
        else
            ConPrintAndLog("?Unknown Prototype %S, using Upgradelevel 0", name.GetText());
        auto* person = dynamic_cast<EPerson*>(scene->AddObjectFromPrototype(prototype, -1));
        if (!person) continue;
        person->mOwnerPlayer = order.mOwner;
        person->mIsSquadUnit = true;
        vehicle->AddPassenger(person);
        person->SetUpgradeLevel(level);
        if (const int32_t equipment = StartingEquipment(*person)) person->SetEquipment(equipment);
        if (person->HasCommand("SendDog"))
            if (EPrototype* dogProto = FindPrototype(BLWString(kRescueDogPrototype)))
                if (auto* dog = dynamic_cast<EGenericObject*>(scene->AddObjectFromPrototype(dogProto, -1))) {
                    dog->mOwnerPlayer = order.mOwner;
                    dog->mIsSquadUnit = true;
                    vehicle->AddTransport(dog);
                }
    }
}

int32_t EOrderStack::StartingEquipment(EPerson& person) {
    const std::pair<bool, int32_t> kit[] = {
        {person.CanHeal(), 1024},          {person.CanAimedShot(), 128}, // rifle
        {person.CanRepair(), 8192},        {person.HasCommand("ScoutHouse"), 131072},
        {person.IsFirefighter(), 2097152}, // gloves
        {person.CanUseRoadBlock(), 4096},  {person.CanGetFlashgrenade(), 8388608},
    };
    for (const auto& [has, bit] : kit)
        if (has) return bit;
    return 0;
}

VisVector_cl EOrderStack::ComputeFlyThroughPoint(const VisVector_cl& from, const VisVector_cl& target) {
    VisVector_cl dir(target.x - from.x, target.y - from.y, 0.0f);
    const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y);
    if (length > 0.0f) dir = dir * (1.0f / length);
    VisVector_cl f(target.x + dir.x * 50000.0f, target.y + dir.y * 50000.0f, 0.0f);
    const float tx = target.x, ty = target.y;
    // Moved back along the line from the target to where x (else y) is +-32000.
    if (std::fabs(f.x) >= 32768.0f) {
        const float x = f.x > 0.0f ? 32000.0f : -32000.0f;
        f.y = ty + (f.y - ty) * (x - tx) / (f.x - tx);
        f.x = x;
    } else if (std::fabs(f.y) >= 32768.0f) {
        const float y = f.y > 0.0f ? 32000.0f : -32000.0f;
        f.x = tx + (f.x - tx) * (y - ty) / (f.y - ty);
        f.y = y;
    }
    return f;
}

// --- Saved form -----------------------------------------------------------------------

bool EOrderStack::SerializeTo(EArchive& archive) const {
    for (const std::vector<EOrder>* list : {&mPending, &mAwaitingTarget}) {
        archive.Write(int32_t(list->size()));
        for (const EOrder& order : *list)
            if (!order.SerializeTo(archive)) return false;
    }
    archive.Write(mLockStart);
    return true;
}

bool EOrderStack::SerializeFrom(EArchive& archive) {
    std::vector<EOrder> lists[2];
    for (std::vector<EOrder>& list : lists) {
        int32_t count = 0;
        if (!ReadCount(archive, count)) return false;
        for (int32_t i = 0; i < count; ++i) {
            EOrder order;
            if (!order.SerializeFrom(archive)) return false;
            list.push_back(order);
        }
    }
    float lockStart = -1.0f;
    archive.Read(lockStart);
    if (archive.IsDamaged()) return false;
    mPending = std::move(lists[0]);
    mAwaitingTarget = std::move(lists[1]);
    mLockStart = lockStart;
    return true;
}

void EOrderStack::RestoreAfterLoad() {
    if (!GetCampaignDisplay()->HasMinimapIcons()) return;
    for (const EOrder& order : mPending)
        if (order.mTimeLeft > 0.0f) FindPrototype(order.mPrototype);
}
