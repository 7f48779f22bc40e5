#include "Game/actions/units/EActionMove.h"

#include "Game/actions/EActionFindPath.h"
#include "Game/actions/EActionTurnTo.h"
#include "Game/actions/PushAction.h"
#include "Game/common/Rotation.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleAnimal.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/routefinder/routergrid.h"
#include "Game/routefinder/routertarget.h"
#include "Game/scene/curve.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKind.h"
#include "platform/os/text.h"
#include "re_dodeziz/variable.h"

#include <algorithm>
#include <cmath>
#include <vector>

const char EActionMove::kClassName[] = "EActionMove";

namespace {

BLVariable q4_rf_stepsinadvance_move("q4_rf_stepsinadvance_move", 3);

constexpr float kMovePi = 3.14159265358979f;

float MoveFoldDegrees(float d) {
    if (!std::isfinite(d)) return 0.0f;
    d = std::fmod(d, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

float MoveWrapPi(float a) {
    if (!std::isfinite(a)) return 0.0f;
    a = std::fmod(a, 2.0f * kMovePi);
    if (a > kMovePi) a -= 2.0f * kMovePi;
    if (a < -kMovePi) a += 2.0f * kMovePi;
    return a;
}

bool MoveIsGameObject(const Actor* a) {
    const uint32_t t = a ? a->GetType() : 0;
    return t == kActorObject || t == kActorHouse || t == kActorVehicle || t == kActorPerson ||
           t == kActorOpenHouse;
}

// The game objects whose shapes a collision test met, one entry per shape (none where the
// shape is no game object's), taken before any of them is acted on: hurting or killing a
// person ends what he was doing, which may delete the objects he had placed and the
// shapes of the set with them.
struct MoveCollidedObject {
    int32_t id = -1;
    EGenericObject* object = nullptr;
};

std::vector<MoveCollidedObject> MoveCollidedObjects(const ECollisionSet& shapes) {
    std::vector<MoveCollidedObject> objects;
    objects.reserve(shapes.size());
    for (ECollisionObject* shape : shapes) {
        Actor* owner = shape->GetOwner();
        auto* object = MoveIsGameObject(owner) ? dynamic_cast<EGenericObject*>(owner) : nullptr;
        objects.push_back({object ? object->GetID() : -1, object});
    }
    return objects;
}

// The object again if it still exists, null for a shape of no game object; false when it
// was deleted meanwhile.
bool MoveStillThere(const MoveCollidedObject& entry, EGenericObject*& object) {
    object = entry.object;
    if (!object) return true;
    EScene* scene = GetScene();
    return !scene || entry.id < 0 || scene->FindActor(entry.id) == object;
}

// What will not move by itself, which traffic waiting behind would wait for in vain: a
// wreck, a vehicle that has nothing to do and no path to follow (a parked unit, a car left
// where its incident stopped it), or a squad person standing with nothing to do (the
// player's man stays where he was sent until his next order, and does not step aside).
bool MoveStandsForGood(const EGenericObject& other) {
    if (other.IsMoving()) return false;
    if (other.mType == kActorPerson) {
        const auto& person = static_cast<const EPerson&>(other);
        return person.GetRoleType() == EPerson::kRoleSquad && !person.HasActions() && !person.mPath;
    }
    const EVehicle* vehicle = other.mType == kActorVehicle ? static_cast<const EVehicle*>(&other) : nullptr;
    if (!vehicle) return false;
    return vehicle->mWreck || (!vehicle->mPath && !vehicle->HasActions());
}

// The train keeps to its rails: it waits for whatever stands on them.
bool MoveIsTrain(EGenericObject& o) {
    const BLString& name = o.GetNarrowName();
    return name.GetLength() >= 5 && os::strnicmp(name.GetText(), "train", 5) == 0;
}

// What holds the train: only what stands on its rails, its middle within the train's
// width, not what reaches over their edge from beside them (a car's nose at a gate, a
// person by the line); and no person lying dead or thrown down on them, who will not get
// off them again.
// Half the train's width (0 without its shape).
float MoveTrainHalfWidth(const EGenericObject& train) {
    const auto* box = dynamic_cast<const ECollisionBox*>(ERouteFinder::Get().GetObjectShape(&train));
    return box ? box->mBox.GetExtents().y : 0.0f;
}

// How far sideways of the train's line at the placement the object's middle lies.
float MoveOffTrainLine(const EGenericObject& other, const VisVector_cl& at, const VisMatrix3x3_cl& rotation) {
    const VisVector_cl side = rotation.GetColumn(1);
    return (other.mPosition.x - at.x) * side.x + (other.mPosition.y - at.y) * side.y;
}

bool MoveHoldsTrain(const EGenericObject& train, const EGenericObject& other, const VisVector_cl& at,
                    const VisMatrix3x3_cl& rotation) {
    if (other.mType == kActorPerson &&
        (static_cast<const EPerson&>(other).mLifeState == EPerson::kDead || other.mPhysicsActive))
        return false;
    const float half = MoveTrainHalfWidth(train);
    return half <= 0.0f || std::fabs(MoveOffTrainLine(other, at, rotation)) <= half;
}

// A passer-by standing on the rails before the train steps off them to the side he is on,
// as he would at its horn; one who walks on clears them by himself.
void MoveOffTheRails(const EGenericObject& train, EPerson& person, const VisVector_cl& at,
                     const VisMatrix3x3_cl& rotation) {
    if (person.IsMoving() || !person.CanStepAside()) return;
    const float off = MoveOffTrainLine(person, at, rotation);
    const VisVector_cl side = rotation.GetColumn(1);
    const VisVector_cl& p = person.mPosition;
    // The nearer side first, just off the rails, a little farther where something stands
    // there (a house by the line), then the other side.
    const float own = off < 0.0f ? -1.0f : 1.0f;
    for (const float sign : {own, -own})
        for (const float clear : {20.0f, 60.0f}) {
            const float by = sign * (MoveTrainHalfWidth(train) + person.mRadius + clear) - off;
            const VisVector_cl to(p.x + side.x * by, p.y + side.y * by, p.z, 1.0f);
            if (ERouteFinder::Get().HasCollision(&person, to, person.mRotation, 0, 10.0f)) continue;
            person.PushActionMoveToCoords(kPushInterrupt, to.x, to.y, to.z);
            return;
        }
}

// A vehicle that will never leave the rails by itself: a wreck, or a civil car with
// nothing to do and no way to follow (a unit the player parked there is his to move).
bool MoveLeftOnRails(const EGenericObject& other) {
    const EVehicle* vehicle = other.mType == kActorVehicle ? static_cast<const EVehicle*>(&other) : nullptr;
    return vehicle && !vehicle->IsMoving() &&
           (vehicle->mWreck || (vehicle->IsCivilVehicle() && !vehicle->mPath && !vehicle->HasActions()));
}

// The distance one step covers at the speed (the tick factor of the game's step length).
float MoveStepLength(float speed) {
    return (1000.0f / float(std::max(1, GetTicksPerSecond()))) * speed * EAction::GetTickLength();
}

} // namespace

namespace moveaction {
int GetStepsInAdvance() {
    return q4_rf_stepsinadvance_move.GetInt();
}
} // namespace moveaction

EActionMove::~EActionMove() {
    ReleaseGroundEffect();
}

EVehicle* EActionMove::OwnerVehicle() const {
    return mOwner ? Actor::AsVehicle(mOwner) : nullptr;
}

EPerson* EActionMove::OwnerPerson() const {
    return mOwner ? Actor::AsPerson(mOwner) : nullptr;
}

// ---- initialisation ----

void EActionMove::CommonInit() {
    mRoute.Clear();
    mCurrentSpeed = 0.0f;
    mRouteDistance = 0.0f;
    mWaiting = false;
    mWaitingTime = 0.0f;
    mBlinkerState = 0;
    mBlinkerEnd = 0.0f;
    mNeedsStart = true;
    mOwner->SetRouteActive(true);
}

bool EActionMove::Init(EGenericObject* owner, const VisVector_cl& position, int32_t collisionMode,
                       int32_t stopMode) {
    if (!EAction::Init(owner) || !owner) return false;
    mTargetPosition = VisVector_cl(position.x, position.y, position.z, 1.0f);
    if (collisionMode == -1)
        collisionMode = owner->GetType() == kActorVehicle  ? kWaitOnly
                        : owner->GetType() == kActorPerson ? kWaitOrDetour
                                                           : kNoChecks;
    mCollisionMode = collisionMode;
    mStopMode = stopMode;
    mMapPathId = -1;
    mPathName = BLWString();
    mPathOption = true;
    CommonInit();
    return true;
}

bool EActionMove::InitToCoords(EGenericObject* owner, float x, float y, float z, int32_t collisionMode,
                               int32_t stopMode) {
    return Init(owner, VisVector_cl(x, y, z, 1.0f), collisionMode, stopMode);
}

bool EActionMove::InitOnPath(EGenericObject* owner, EPath* path, bool pathOption) {
    if (!EAction::Init(owner) || !owner || !path) return false;
    mMapPathId = path->mID;
    mCollisionMode = path->mCollisionMode;
    mPathName = path->GetName();
    const VisVector_cl start = path->GetStartPoint();
    mTargetPosition = VisVector_cl(start.x, start.y, start.z, 1.0f);
    mStopMode = 0;
    mPathOption = pathOption;
    CommonInit();
    return true;
}

// ---- speed and start ----

float EActionMove::GetBaseSpeed() {
    if (!mOwner) return 5.0f;
    if (mOwner->mPath) return mOwner->mPathSpeed;
    const uint32_t t = mOwner->GetType();
    return t == kActorPerson || t == kActorVehicle ? mOwner->GetSpeed() : 5.0f;
}

void EActionMove::StartMoving(bool siren) {
    mOwner->SetMoving(true);
    mOwner->mReversing = false;
    mOwner->RememberGoodPosition();
    if (EVehicle* vehicle = OwnerVehicle()) {
        vehicle->OnStartDriving();
        vehicle->SetBrakeLights(false);
        if (vehicle->IsHelicopter()) vehicle->PlayAnimation(BLString("fly"), true, false, false);
        if (siren) vehicle->StartSiren();
    } else if (EPerson* person = OwnerPerson()) {
        person->PlayMoveAnimation(false);
    }
}

void EActionMove::Start() {
    mNeedsStart = false;
    EVehicle* vehicle = OwnerVehicle();
    EPerson* person = OwnerPerson();
    auto* animal = person ? dynamic_cast<PersonRoleAnimal*>(person->GetRole()) : nullptr;
    if ((vehicle && vehicle->IsHelicopter()) || (animal && animal->IsFlyingAnimal()))
        mOwner->SetPlacementMode(EGenericObject::kPlaceNone);
    if (vehicle && vehicle->GetVehicleType() == 28) mGetawayMode = true;
    mRoute.Clear();
    if (mMapPathId < 0) {
        const VisVector_cl from = mOwner->GetLogicalPosition();
        const VisVector_cl to = mTargetPosition;
        mRoute.SetType(ERouterPath::kCurved);
        mRoute.AddNode(from, GetHeadingOf(mOwner->GetRotation()), 0);
        ECurve curve;
        curve.SetQuadratic(from, (from + to) * 0.5f, to);
        mRoute.AddCurve(to, curve, 1);
    } else {
        EScene* scene = GetScene();
        auto* path = scene ? dynamic_cast<EPath*>(scene->FindPath(mMapPathId)) : nullptr;
        if (path) {
            path->GetRoutePathFrom(mRoute, mOwner->GetLogicalPosition(), mPathOption);
            mCollisionMode = path->mCollisionMode;
        }
    }
    if (GameState::IsServerSide()) {
        mOwner->mRouterPath = std::make_unique<ERouterPath>(mRoute);
        mOwner->mNetPathDistance = 0.0f;
    }
    mCurrentSpeed = 0.0f;
    mRouteDistance = 0.0f;
    mSkippedUpdates = 0;
    StartMoving(true);
}

// ---- one step ----

int32_t EActionMove::Update() {
    if (!mOwner) return kActionFinished;
    if (mNeedsStart) Start();
    // A route without nodes (its map path is gone, or the save was damaged) has nowhere
    // to go: the action ends and the unit stays.
    if (mRoute.GetNodeCount() == 0) {
        Stop();
        return kActionFinished;
    }
    if (mMapPathId >= 0 && mOwner->mPhysicsDriven) {
        if (!mWaiting) Stop();
        StopGroundEffect();
        return kActionContinue;
    }
    // Out of sight a mover takes three steps at once every third update.
    if (mSkippedUpdates < 2 && !mOwner->IsNearCameraView(false)) {
        ++mSkippedUpdates;
        return kActionContinue;
    }

    const float base = GetBaseSpeed();
    float v = base;
    if (mCollisionMode != kNoChecks &&
        (mOwner->GetType() == kActorPerson || mOwner->GetType() == kActorVehicle)) {
        const float factor = ERouteFinder::Get().GetSpeedFactor(mOwner, mOwner->GetLogicalPosition());
        if (factor > 0.0f) v *= factor;
    }
    if (mWaiting) mCurrentSpeed = 0.0f;
    float step = 0.0f;
    const bool accelerates = OwnerVehicle() && !GameState::IsMultiplayer();
    for (int i = 0; i <= mSkippedUpdates; ++i) {
        if (accelerates && v > mCurrentSpeed)
            mCurrentSpeed = std::min(mCurrentSpeed + base * findpath::GetAccelerationFraction(), v);
        else
            mCurrentSpeed = v;
        step += MoveStepLength(mCurrentSpeed);
    }
    const bool placeAtOnce = mSkippedUpdates > 0;
    mSkippedUpdates = 0;

    const float d1 = mRoute.GetLookAheadDistance(mRouteDistance, step);
    VisVector_cl p;
    float h = 0.0f;
    mRoute.GetPositionAndDirectionAt(d1, p, h);
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || !std::isfinite(h)) {
        Stop();
        return kActionFinished;
    }
    const bool placed = mOwner->GetPlacementMode() != EGenericObject::kPlaceNone;
    if (placed) p.z = mOwner->GetLogicalPosition().z;
    VisMatrix3x3_cl rotation = HeadingRotation(h);
    VisVector_cl position = p;
    position.w = 1.0f;
    mOwner->ApplyPlacement(position, rotation);

    if (OwnerVehicle()) {
        const float next = mRoute.GetDirectionAt(mRoute.GetLookAheadDistance(d1, step));
        mOwner->mSteerAngle = MoveFoldDegrees((next - h) * 180.0f / kMovePi);
        UpdateBlinkers(d1);
        if (mBlinkerState != 0 && d1 > mBlinkerEnd) {
            mOwner->SetBlinkers(0);
            mBlinkerState = 0;
        }
    }

    // The mission hears of the first obstacle of every test, told which by the step, but only
    // its answer for this step's place decides: what the look-ahead meets is waited for or
    // driven round as any obstacle (answered ahead, a free play observer's verdicts cut a
    // walker's way out of a house short of his door point).
    int32_t c = 0;
    int32_t verdict = 0, aheadVerdict = 0;
    if (mCollisionMode != kNoChecks) {
        c = CheckCollision(position, rotation, 0, &verdict);
        const int n = moveaction::GetStepsInAdvance();
        const float spacing = base * (1000.0f / float(std::max(1, GetTicksPerSecond()))) * GetTickLength() *
                              (OwnerPerson() ? 5.0f : 3.3333333f);
        for (int i = 0; i < n && c == 0; ++i) {
            const float at = mRoute.GetLookAheadDistance(mRouteDistance, spacing * float(i + 1));
            VisVector_cl q;
            float hq = 0.0f;
            mRoute.GetPositionAndDirectionAt(at, q, hq);
            if (placed) q.z = mOwner->GetLogicalPosition().z;
            VisMatrix3x3_cl rq = HeadingRotation(hq);
            q.w = 1.0f;
            mOwner->ApplyPlacement(q, rq);
            c |= CheckCollision(q, rq, i + 1, &aheadVerdict);
        }
    }

    if (c == 0 && mWaiting) {
        StopGroundEffect();
        mWaitingTime += GetTickLength();
        if (mWaitingTime >= kWaitRelease) {
            if (GameState::IsServerSide()) mOwner->mNetPathDistance = mRouteDistance;
            mWaiting = false;
            StartMoving(false);
        }
        return kActionContinue;
    }

    int32_t result = kActionContinue;
    if (c != 0) {
        if (mStopMode == 1 && mOwner->IsInsideMapBounds()) {
            Stop();
            if (EVehicle* vehicle = OwnerVehicle()) vehicle->SetBrakeLights(true);
            return kActionFinished;
        }
        switch (verdict) {
            case 1: break;
            case 2:
            case 4:
                Stop();
                if (EVehicle* vehicle = OwnerVehicle()) vehicle->SetBrakeLights(true);
                return verdict == 2 ? kActionFinished : kActionClearList;
            case 3: result = kActionFinished; break;
            case 5: result = kActionClearList; break;
            default: return Blocked(c);
        }
    }

    if (!placed) mOwner->SetHeightOffset(p.z);
    if (placeAtOnce)
        mOwner->SetTransformAndUpdate(position, rotation);
    else
        mOwner->SetTransformSmoothed(position, rotation, false);
    mOwner->mCurrentSpeed = mCurrentSpeed;
    if (OwnerVehicle()) UpdateGroundEffect(position);
    mOwner->OnMoved(VisVector_cl(std::cos(h), std::sin(h), 0.0f), position);
    mRouteDistance = d1;
    if (GameState::IsServerSide()) mOwner->mNetPathDistance = mRouteDistance;

    if (mRouteDistance >= mRoute.GetLength()) {
        EScene* scene = GetScene();
        EPath* path =
            scene && !mPathName.IsEmpty() ? dynamic_cast<EPath*>(scene->FindPathByName(mPathName)) : nullptr;
        if (EMission* mission = GetRunningMission()) mission->OnPathAssigned(mOwner, path);
        return kActionFinished;
    }
    return result;
}

void EActionMove::UpdateGroundEffect(const VisVector_cl& position) {
    EScene* scene = GetScene();
    if (!scene) return;
    ESceneGrid& grid = scene->GetGrid();
    if (!(grid.GetNodeFlags(position.x, position.y) & ESceneGrid::kDust)) {
        StopGroundEffect();
        return;
    }
    BLString name;
    if (!grid.FindAreaDustEffect(position, name)) return;
    if (name.IsEmpty()) {
        if (mGroundEffect) mGroundEffect->SetFinished();
        return;
    }
    if (mGroundEffect && mGroundEffectName == name) {
        if (mGroundEffect->IsFinished()) mGroundEffect->Restart();
        if (mGroundEffect->IsStopped()) mGroundEffect->Resume();
        mGroundEffect->SetPosition(position);
        return;
    }
    ReleaseGroundEffect();
    mGroundEffect = ParticleManager::Instance().CreateEffect(name);
    if (!mGroundEffect) return;
    mGroundEffect->SetPosition(position);
    mGroundEffectName = name;
    BroadcastParticleEffect(mGroundEffect);
}

void EActionMove::StopGroundEffect() {
    if (mGroundEffect && !mGroundEffect->IsStopped()) mGroundEffect->Stop();
}

void EActionMove::ReleaseGroundEffect() {
    if (!mGroundEffect) return;
    mGroundEffect->Stop();
    mGroundEffect->SetFinished();
    if (ParticleManager::Exists() && ParticleManager::Instance().HoldsEffect(mGroundEffect))
        ParticleManager::Instance().DestroyEffect(mGroundEffect);
    else
        delete mGroundEffect;
    mGroundEffect = nullptr;
}

int32_t EActionMove::Blocked(int32_t c) {
    // A detour is a search; when the owner's last search from this spot found no way, the
    // next one finds none either while the way stays as it is: such a walker or car waits
    // for the way to clear instead (for a while: then it tries a detour again).
    const bool noWay = (c & (kBlockedByObstacle | kBlockedBySearcher | kBlockedByStandstill)) &&
                       ERouteFinder::Get().FoundNoWayLately(mOwner, mOwner->GetLogicalPosition());
    // Traffic that waits behind the car ahead rather than drive round it still drives round
    // a car or a squad person that will never move on, once nothing else holds it: the lane
    // would stay shut for good behind a wreck or a firefighter left standing in it.
    EVehicle* vehicle = OwnerVehicle();
    const bool roundStandstill = mCollisionMode == kWaitOnly && c == kBlockedByStandstill &&
                                 mMapPathId >= 0 && vehicle && vehicle->IsCivilVehicle() &&
                                 !MoveIsTrain(*vehicle);
    if ((mCollisionMode == kWaitOnly && !roundStandstill) || (c & kBlockedByMover) || noWay) {
        StopGroundEffect();
        if (!mWaiting) {
            Stop();
            mWaiting = true;
            mWaitingTime = 0.0f;
            if (EVehicle* vehicle = OwnerVehicle()) vehicle->SetBrakeLights(true);
        }
        return kActionContinue;
    }
    if (c & (kBlockedByObstacle | kBlockedBySearcher | kBlockedByStandstill)) {
        Stop();
        PlanDetour();
        return kActionFinished;
    }
    return kActionContinue;
}

void EActionMove::PlanDetour() {
    mOwner->mSteerAngle = 0.0f;
    const int count = mRoute.GetNodeCount();
    if (count == 0) return;
    EScene* scene = GetScene();
    auto onFloor = [&](VisVector_cl at) {
        at.z += 150.0f;
        if (scene) at.z = scene->GetGrid().GetFloorHeight(at);
        at.w = 1.0f;
        return at;
    };
    // The rejoin points: free nodes past the look-ahead, up to three, all in one area. The
    // first such node decides the area: the owner's own open house (none outdoors and for
    // vehicles) or another open house the route runs into; points of the own area closer
    // than 500 to the one taken before are left out.
    EOpenHouse* own = nullptr;
    if (EPerson* person = OwnerPerson(); person && scene && person->mContainingHouseId != -1)
        own = dynamic_cast<EOpenHouse*>(scene->FindObject(person->mContainingHouseId));
    const float beyond =
        float(moveaction::GetStepsInAdvance()) * GetBaseSpeed() * (OwnerPerson() ? 5.0f : 3.3333333f) +
        mRouteDistance;
    std::vector<VisVector_cl> points;
    EOpenHouse* goal = own;
    bool goalFixed = false;
    for (int i = 0; i < count && points.size() < 3; ++i) {
        const ERouterPathNode& node = mRoute.GetNode(i);
        if (node.mDistance <= beyond) continue;
        if (ERouteFinder::Get().HasCollision(mOwner, node.mPosition, HeadingRotation(node.mHeading), 2,
                                             50.0f))
            continue;
        EOpenHouse* house = FindOpenHouseAt(node.mPosition, false);
        if (!goalFixed) {
            goal = house;
            goalFixed = true;
        }
        if (house != goal) continue;
        if (house == own && !points.empty()) {
            const VisVector_cl d = node.mPosition - points.back();
            if (d.x * d.x + d.y * d.y + d.z * d.z < 500.0f * 500.0f) continue;
        }
        points.push_back(onFloor(node.mPosition));
    }
    auto pushPoints = [&]() {
        if (points.empty()) {
            const VisVector_cl end = onFloor(mRoute.GetNode(count - 1).mPosition);
            mOwner->PushActionFindPathToPoint(kPushRunNext, end.x, end.y, end.z);
            return;
        }
        EPointListTarget target(points);
        mOwner->PushActionFindPathToTarget(kPushRunNext, &target);
    };
    if (goal == own || (goal && !goal->IsEntranceLow())) {
        pushPoints();
        return;
    }
    // The route goes on in another house that is entered at ground level, or outdoors from
    // the own house: out of the own house (if any) and in through the goal's entrance (if
    // any) first. Each push runs right after this action, so they run in the reverse order.
    pushPoints();
    if (goal) mOwner->PushActionEnterHouse(kPushRunNext, goal);
    if (own) mOwner->PushActionLeaveHouse(kPushRunNext, own);
    EOpenHouse* doorHouse = own ? own : goal;
    VisVector_cl door = doorHouse->GetDoorPosition(doorHouse->GetEntranceDoorId(), VisVector_cl(0, 0, 0));
    door.z += 150.0f;
    mOwner->PushActionFindPathToPoint(kPushRunNext, door.x, door.y, door.z);
}

void EActionMove::UpdateBlinkers(float distance) {
    const float a = mRoute.GetDirectionAt(distance);
    const float b = mRoute.GetDirectionAt(distance + 1500.0f);
    if (!(AbsAngleDifference(a, b) > kMovePi / 4.0f)) return;
    mBlinkerEnd = distance + 500.0f;
    const int32_t state = MoveWrapPi(b - a) < 0.0f ? 2 : 1;
    if (state != mBlinkerState) {
        mBlinkerState = state;
        mOwner->SetBlinkers(state);
    }
}

int32_t EActionMove::CheckCollision(const VisVector_cl& position, const VisMatrix3x3_cl& rotation,
                                    int32_t step, int32_t* verdict) {
    if (mGetawayMode) return CheckRamming(position, rotation);
    ECollisionSet shapes;
    ERouteFinder::Get().FindCollisions(mOwner, position, rotation, shapes, 0, findpath::GetCollisionMargin());
    EVehicle* ownerVehicle = OwnerVehicle();
    const bool train = ownerVehicle && MoveIsTrain(*ownerVehicle);
    int32_t result = 0;
    bool first = true;
    for (const MoveCollidedObject& entry : MoveCollidedObjects(shapes)) {
        EGenericObject* other = nullptr;
        if (!MoveStillThere(entry, other) || other == mOwner) continue;
        // Passed by, not met: the train's own wrecking of what it hits is not asked for it.
        if (train && other && (other->mType == kActorPerson || other->mType == kActorVehicle) &&
            !MoveHoldsTrain(*mOwner, *other, position, rotation))
            continue;
        // What was left on the rails is not waited for but run into: the train meets it
        // only where it stands, and its railway wrecks it there.
        if (train && step > 0 && other && MoveLeftOnRails(*other)) continue;
        if (train && other && other->mType == kActorPerson)
            MoveOffTheRails(*mOwner, static_cast<EPerson&>(*other), position, rotation);
        if (first && verdict) {
            first = false;
            EMission* mission = GetRunningMission();
            // The mission judges every mover, vehicle or person; without one the natural 0.
            *verdict = mission ? mission->OnVehicleCollision(mOwner, other, step) : 0;
        }
        if (other && other->mType == kActorPerson) {
            auto* person = dynamic_cast<EPerson*>(other);
            if (person && ownerVehicle && !ownerVehicle->IsCivilVehicle() && person->CanStepAside())
                person->Hurt(5, 200.0f, mOwner);
        }
        if (other && (other->mType == kActorPerson || other->mType == kActorVehicle)) {
            result |= other->IsMoving()              ? kBlockedByMover
                      : other->IsPathFindingActive() ? kBlockedBySearcher
                      : MoveStandsForGood(*other)    ? kBlockedByStandstill
                                                     : kBlockedByObstacle;
            continue;
        }
        result |= kBlockedByObstacle;
    }
    return result;
}

int32_t EActionMove::CheckRamming(const VisVector_cl& position, const VisMatrix3x3_cl& rotation) {
    ECollisionSet shapes;
    ERouteFinder::Get().FindCollisions(mOwner, position, rotation, shapes, 0, findpath::GetCollisionMargin());
    EVehicle* car = OwnerVehicle();
    EVehicleKind* kind = car ? car->GetKind() : nullptr;
    int32_t result = 0;
    for (const MoveCollidedObject& entry : MoveCollidedObjects(shapes)) {
        EGenericObject* other = nullptr;
        if (!MoveStillThere(entry, other) || other == mOwner) continue;
        if (other && other->mType == kActorObject) {
            if (other->IsBreakable()) {
                if (kind) kind->HitTyres(mOwner->GetLogicalPosition());
                continue;
            }
            if (kind && kind->IsCrashFlagSet()) kind->BailOut();
            result |= kBlockedByMover;
            continue;
        }
        if (other && other->mType == kActorVehicle) {
            if (kind) kind->RamVehicle(static_cast<EVehicle*>(other));
            result |= kBlockedByMover;
            continue;
        }
        auto* person = other && other->mType == kActorPerson ? dynamic_cast<EPerson*>(other) : nullptr;
        if (!person) {
            result |= kBlockedByMover; // houses and every other actor
            continue;
        }
        if (person->GetRoleType() == EPerson::kRoleGangster) {
            result |= kBlockedByMover;
            continue;
        }
        if (mWaiting || person->mLifeState == EPerson::kDead) continue;
        person->Kill(EPerson::kReasonEnergy, false, -1);
        person->EnablePhysics();
    }
    return result;
}

// ---- stop and abort ----

void EActionMove::Stop() {
    if (!mOwner || !mOwner->IsMoving()) return;
    mOwner->SetMoving(false);
    mOwner->mReversing = false;
    mOwner->SetTransformSmoothed(mOwner->GetLogicalPosition(), mOwner->GetRotation(), true);
    mCurrentSpeed = 0.0f;
    mOwner->mCurrentSpeed = 0.0f;
    if (EVehicle* vehicle = OwnerVehicle()) {
        vehicle->OnStopDriving();
        if (mBlinkerState != 0) {
            vehicle->SetBlinkers(0);
            mBlinkerState = 0;
        }
    } else if (EPerson* person = OwnerPerson()) {
        person->PlayIdleAnimation();
    }
}

void EActionMove::Abort(bool) {
    if (!mOwner) return;
    Stop();
    if (EVehicle* vehicle = OwnerVehicle()) vehicle->SetBrakeLights(false);
    mOwner->SetRouteActive(false);
    if (GameState::IsServerSide()) {
        mOwner->mRouterPath.reset();
        mOwner->mNetPathDistance = -1.0f;
    }
}

EActionInfo& EActionMove::GetInfo(EActionInfo& info) {
    info = EActionInfo{};
    info.Owner = mOwner;
    info.Data0.SetFloat(mTargetPosition.x);
    info.Data1.SetFloat(mTargetPosition.y);
    info.Data2.SetFloat(GetBaseSpeed());
    info.Data3.SetFloat(mTargetPosition.z);
    return info;
}

bool EActionMove::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mNeedsStart);
    archive.Write(uint32_t(mStopMode));
    archive.WriteInt(mMapPathId);
    if (!mRoute.SerializeTo(archive)) return false;
    archive.Write(uint32_t(mCollisionMode));
    archive.Write(mPathOption);
    archive.Write(mTargetPosition);
    archive.Write(mCurrentSpeed);
    archive.Write(mRouteDistance);
    archive.Write(mWaiting);
    archive.Write(mWaitingTime);
    archive.Write(mGetawayMode);
    archive.WriteInt(mSkippedUpdates);
    archive.Write(mGroundEffect != nullptr);
    if (mGroundEffect) archive.Write(*mGroundEffect);
    archive.Write(mGroundEffectName);
    archive.Write(mBlinkerEnd);
    archive.Write(uint32_t(mBlinkerState));
    return true;
}

bool EActionMove::SerializeFrom(EArchive& archive) {
    uint32_t stopMode = 0, collisionMode = 0, blinkerState = 0;
    bool effect = false;
    if (!EAction::SerializeFrom(archive) || archive.Read(mNeedsStart) <= 0 || archive.Read(stopMode) <= 0 ||
        archive.ReadInt(mMapPathId) <= 0 || !mRoute.SerializeFrom(archive) ||
        archive.Read(collisionMode) <= 0 || archive.Read(mPathOption) <= 0 ||
        archive.Read(mTargetPosition) <= 0 || archive.Read(mCurrentSpeed) <= 0 ||
        archive.Read(mRouteDistance) <= 0 || archive.Read(mWaiting) <= 0 || archive.Read(mWaitingTime) <= 0 ||
        archive.Read(mGetawayMode) <= 0 || archive.ReadInt(mSkippedUpdates) <= 0 || archive.Read(effect) <= 0)
        return false;
    // A kept effect is made again from the default template and takes the saved state;
    // without the effect system the state is read and dropped.
    if (effect) {
        ReleaseGroundEffect();
        mGroundEffect = ParticleManager::Instance().CreateEffect(BLString("default"));
        ParticleEffect dropped;
        if (archive.Read(mGroundEffect ? *mGroundEffect : dropped) <= 0) return false;
    }
    if (!ReadText(archive, mGroundEffectName) || archive.Read(mBlinkerEnd) <= 0 ||
        archive.Read(blinkerState) <= 0)
        return false;
    mStopMode = int32_t(stopMode);
    // Outside data: an unknown collision mode waits like a vehicle.
    mCollisionMode = collisionMode <= 2 ? int32_t(collisionMode) : kWaitOnly;
    mBlinkerState = blinkerState <= 3 ? int32_t(blinkerState) : 0;
    mSkippedUpdates = std::clamp(mSkippedUpdates, 0, 2);
    mTargetPosition.w = 1.0f;
    // The path name is looked up again from the path actor.
    if (mMapPathId >= 0)
        if (EScene* scene = GetScene())
            if (Actor* path = scene->FindPath(mMapPathId)) mPathName = path->GetName();
    return true;
}

// ---- push methods ----

EAction* EGenericObject::PushActionMove(int32_t mode, const VisVector_cl& position, int32_t collisionMode,
                                        int32_t stopMode) {
    return PushActionOf<EActionMove>(*this, mode, PushPhysics::kRefuse, position, collisionMode, stopMode);
}

EAction* EGenericObject::PushActionMoveToCoords(int32_t mode, float x, float y, float z) {
    return PushActionWith<EActionMove>(*this, mode, PushPhysics::kRefuse,
                                       [&](EActionMove& a) { return a.InitToCoords(this, x, y, z, -1, 0); });
}

EAction* EGenericObject::PushActionMoveAlongPath(int32_t mode, EPath* path, bool pathOption) {
    return PushActionWith<EActionMove>(*this, mode, PushPhysics::kRefuse,
                                       [&](EActionMove& a) { return a.InitOnPath(this, path, pathOption); });
}
