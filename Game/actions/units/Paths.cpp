/*
 * Gives an object a path to follow or takes it away, and moves a unit across an installed bridge.
 * The path action only stores an id or a clear flag in its Init methods, and its single update
 * applies it. The bridge action starts in an approach state, where StartCrossing picks the far end
 * and the heading; once that succeeds, later updates move the unit step by step. The bridge's
 * mCrossing flag is shared by the units that want to cross: it is set when a crossing starts and
 * makes others wait. A blocked far end halts the unit through StopCrossing, which Abort uses too.
 */
#include "Game/actions/units/Paths.h"

#include "Game/actions/EActionFindPath.h"
#include "Game/actions/PushAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/state/GameVariables.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/world/bridgeinstallpoint.h"

#include <algorithm>
#include <cmath>

const char EActionUsePath::kClassName[] = "EActionUsePath";
const char EActionCrossBridge::kClassName[] = "EActionCrossBridge";

namespace {

// Height is left out, so a slope or a raised bridge does not change the result.
float PathsGroundDistance(const VisVector_cl& a, const VisVector_cl& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

float PathsDot2(const VisVector_cl& a, const VisVector_cl& b) {
    return a.x * b.x + a.y * b.y;
}

// Zero and negative ids both mean no linked person; an owner that is null or no person is not
// linked either.
bool PathsIsLinked(const EGenericObject* owner) {
    const auto* person = dynamic_cast<const EPerson*>(owner);
    return person && person->mLinkedPersonId > 0;
}

} // namespace

// ---- path assignment ----

bool EActionUsePath::InitByName(EGenericObject* owner, const char* pathName, float speed, bool nodeSet) {
    // A null name and an unknown name differ: null takes the owner's path away, while an unknown
    // name stores -1 and Update leaves the present path alone.
    if (!EAction::Init(owner)) return false;
    if (!pathName) {
        mClear = true;
        return true;
    }
    EScene* scene = GetScene();
    Actor* path = scene ? scene->FindPathByNameA(pathName) : nullptr;
    mPathId = path ? path->mID : -1;
    mNodeSet = nodeSet;
    mSpeed = speed;
    mClear = false;
    return true;
}

// Node set and speed stand the other way round than in InitByName. Bool and float convert to each
// other silently, so swapped arguments still compile.
bool EActionUsePath::Init(EGenericObject* owner, EPath* path, bool nodeSet, float speed) {
    if (!EAction::Init(owner)) return false;
    if (!path) {
        mClear = true;
        return true;
    }
    mPathId = path->mID;
    mNodeSet = nodeSet;
    mSpeed = speed;
    mClear = false;
    return true;
}

int32_t EActionUsePath::Update() {
    if (!mOwner) return kActionFinished;
    // The owner's assigned path is its followed path (slot 76); the list is kept.
    if (mClear) {
        mOwner->SetPath(nullptr, true, 0.0f, false);
        return kActionFinished;
    }
    EScene* scene = GetScene();
    // The path is looked up only now; if it has gone since Init, or the id belongs to something
    // else, the owner keeps the path it has.
    auto* path = scene && mPathId >= 0 ? dynamic_cast<EPath*>(scene->FindPath(mPathId)) : nullptr;
    if (path) mOwner->SetPath(path, mNodeSet, mSpeed, false);
    return kActionFinished;
}

EActionInfo& EActionUsePath::GetInfo(EActionInfo& info) {
    // Starts from an empty record so that no value of an earlier action remains in it.
    info = EActionInfo{};
    info.Owner = mOwner;
    info.Data0.SetInt(mPathId);
    info.Data1.SetInt(mNodeSet ? 1 : 0);
    info.Data2.SetInt(mClear ? 1 : 0);
    return info;
}

bool EActionUsePath::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.WriteInt(mPathId);
    archive.Write(mNodeSet);
    archive.Write(mSpeed);
    archive.Write(mClear);
    return true;
}

// Reads in the order SerializeTo writes and stops at the first value that fails.
bool EActionUsePath::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && archive.ReadInt(mPathId) > 0 && archive.Read(mNodeSet) > 0 &&
           archive.Read(mSpeed) > 0 && archive.Read(mClear) > 0;
}

// ---- bridge crossing ----

EActionCrossBridge::EActionCrossBridge() {
    // A crossing takes no other orders by default; Update opens it for them only while the unit
    // waits.
    mInterruptible = false;
}

bool EActionCrossBridge::Init(EGenericObject* owner, EBridgeInstallPoint* bridge) {
    if (!EAction::Init(owner) || !owner || !bridge) return false;
    mBridge = bridge;
    if (owner->GetType() == kActorVehicle) {
        mSpeed = 10.0f;
    } else if (auto* person = dynamic_cast<EPerson*>(owner)) {
        // Running or walking as the person moves elsewhere (its run rule).
        mSpeed = person->ShouldRun() ? 4.0f : 2.0f;
        // A linked pair moves at half speed: 2 instead of 4 running, 1 instead of 2 walking.
        if (PathsIsLinked(owner)) mSpeed *= 0.5f;
    } else {
        mSpeed = 20.0f;
    }
    mApproaching = true;
    return true;
}

// The speed of a followed path comes first, then the unit's own for persons and vehicles; mSpeed
// serves other owners. It is asked for on every step, so a change takes effect during the
// crossing.
float EActionCrossBridge::GetCrossingSpeed() {
    if (!mOwner) return mSpeed;
    if (mOwner->mPath) return mOwner->mPathSpeed;
    const uint32_t t = mOwner->GetType();
    return t == kActorPerson || t == kActorVehicle ? mOwner->GetSpeed() : mSpeed;
}

// Makes all its checks before it touches the owner, so after a false result the unit is as it was.
// The false does not tell why; Update looks at the bridge's flag itself to know whether to wait.
bool EActionCrossBridge::StartCrossing() {
    if (!mBridge || !mOwner || !mBridge->mInstalled || mBridge->mCrossing) return false;
    const VisVector_cl p = mOwner->GetLogicalPosition();
    VisVector_cl a, b, d(1, 0, 0);
    mBridge->GetApproachPosition(a, mOwner, EBridgeInstallPoint::kApproachEndA, &d);
    mBridge->GetApproachPosition(b, mOwner, EBridgeInstallPoint::kApproachEndB, nullptr);
    // Both ends are brought to the owner's height, so only the way along the ground decides.
    a.z = p.z;
    b.z = p.z;
    const float dA = PathsGroundDistance(p, a), dB = PathsGroundDistance(p, b);
    const float r = mOwner->GetRadius();
    // How near an end the unit must stand: a radius of 30 gives 36 and is raised to 50, a radius
    // of 100 gives 120.
    const float reach = std::max(1.2f * r, 50.0f);
    if (std::min(dA, dB) > reach) return false;
    VisVector_cl end;
    // The nearer end is the start and the other the goal; at equal distance the unit heads for end
    // A. The goal is shifted by half the radius along d, with opposite signs for the two
    // directions.
    if (dA < dB) {
        end = b - d * (r / 2.0f);
        mBridgeRotation = VisMath_cl::LookAt(a, b);
    } else {
        end = a + d * (r / 2.0f);
        mBridgeRotation = VisMath_cl::LookAt(b, a);
    }
    end.w = 1.0f;
    const VisVector_cl toEnd = end - p;
    // Less than 3 from the goal there is nothing left to cross.
    if (std::sqrt(toEnd.x * toEnd.x + toEnd.y * toEnd.y + toEnd.z * toEnd.z) < 3.0f) return false;
    mEnd = end;
    if (PathsGroundDistance(p, end) > 0.0f) {
        if (auto* person = dynamic_cast<EPerson*>(mOwner)) {
            // A person leading another walks backwards.
            mCrossingRotation =
                PathsIsLinked(mOwner) ? VisMath_cl::LookAt(end, p) : VisMath_cl::LookAt(p, end);
            person->PlayMoveAnimation(false);
        } else {
            mCrossingRotation = VisMath_cl::LookAt(p, end);
            if (auto* vehicle = dynamic_cast<EVehicle*>(mOwner)) vehicle->StartSiren();
        }
    } else {
        mCrossingRotation = mOwner->GetRotation();
    }
    mOwner->SetMoving(true);
    mOwner->SetStateFlag();
    mOwner->SetRotation(mCrossingRotation);
    const float length = PathsGroundDistance(p, end);
    // A unit vector on the ground; the zero case avoids a division by zero.
    mDirection = length > 0.0f ? VisVector_cl((end.x - p.x) / length, (end.y - p.y) / length, 0.0f, 1.0f)
                               : VisVector_cl(0, 0, 0, 1);
    // Marks a line through the goal, square to the way. With direction (1, 0) and goal (500, 20)
    // the value is 500, and a unit at (501, 35) has arrived although it is beside the goal.
    mEndPlane = PathsDot2(mDirection, end);
    mOwner->mSteerAngle = 0.0f;
    mApproaching = false;
    return true;
}

void EActionCrossBridge::StopCrossing() {
    if (!mOwner) return;
    mOwner->SetMoving(false);
    mOwner->mReversing = false;
    mOwner->ResetStateFlag();
    if (auto* vehicle = dynamic_cast<EVehicle*>(mOwner)) vehicle->OnStopDriving();
    mOwner->mCurrentSpeed = 0.0f;
    // With smooth movement the unit may have halted in a spot that collides. It is then moved to a
    // free position nearby, or left where it is if none is found.
    if (findpath::IsSmoothMovement()) {
        VisVector_cl position = mOwner->GetLogicalPosition();
        VisMatrix3x3_cl rotation = mOwner->GetRotation();
        mOwner->ApplyPlacement(position, rotation);
        ERouteFinder& router = ERouteFinder::Get();
        if (router.HasCollision(mOwner, position, rotation, 0, findpath::GetCollisionMargin())) {
            VisVector_cl free = position;
            if (router.FindFreePosition(mOwner, free, 100.0f, 0.5f))
                mOwner->SetTransform(free, mOwner->GetRotation());
        } else {
            mOwner->SetTransform(position, rotation);
        }
    }
    if (auto* person = dynamic_cast<EPerson*>(mOwner)) person->PlayIdleAnimation();
}

int32_t EActionCrossBridge::Update() {
    if (!mOwner) return kActionFinished;
    if (!mBridge) return kActionClearList;
    if (mApproaching) {
        if (StartCrossing()) {
            // Set again because an earlier wait for the bridge may have left it true. The first
            // step follows in the next update.
            mInterruptible = false;
            mBridge->mCrossing = true;
            return kActionContinue;
        }
        if (mBridge->mCrossing) {
            // Another unit is on the bridge: wait, and take other orders meanwhile.
            mInterruptible = true;
            return kActionContinue;
        }
        // A unit on its way to base must still get there: the actions between this one and the
        // return are removed, so the return comes next. With two moves in between, the loop runs
        // twice.
        if (mOwner->HasAction("EActionReturnToBase")) {
            EActionList* list = mOwner->GetActionList();
            while (list->GetCount() > 1 && !mOwner->IsNextAction("EActionReturnToBase")) list->RemoveSecond();
            return kActionFinished;
        }
        // If the unit cannot cross, the orders behind this one are dropped as well.
        return kActionClearList;
    }

    ERouteFinder& router = ERouteFinder::Get();
    // The owner is taken out so that the box test does not find the unit itself. Both ways out
    // below must add it again.
    router.RemoveObject(mOwner);
    mInterruptible = false;
    const float r = mOwner->GetRadius();
    const VisVector_cl size = mOwner->mBoxMax - mOwner->mBoxMin;
    // The tested box lies around the goal, turned with the bridge. A radius of 80 sets its centre
    // 20 + 5 = 25 back from the goal and its first extent to 100 + 35 = 135.
    const VisVector_cl centre = mEnd - mBridgeRotation * VisVector_cl(0.25f * r + 5.0f, 0.0f, 0.0f);
    const VisVector_cl extents(1.25f * r + 35.0f, 0.6f * size.y, size.z);
    const bool taken = router.TestBox(extents, centre, mBridgeRotation, mOwner->GetTerrainClass(), 0);
    if (taken) {
        // Only the first blocked update halts the unit; repeating it would settle its position and
        // start the idle animation anew each time. The router gets the unit back afterwards, at
        // the place where it came to rest.
        if (!mBlocked) StopCrossing();
        router.AddObject(mOwner);
        // Other orders are let in only where the unit could move off at all, that is where the
        // speed factor is above zero.
        mInterruptible = router.GetSpeedFactor(mOwner, mOwner->GetLogicalPosition()) > 0.0f;
        mBlocked = true;
        return kActionContinue;
    }
    // The way is free again: restores the moving state and the heading that the halt may have
    // changed.
    if (mBlocked) {
        mOwner->SetMoving(true);
        mOwner->SetStateFlag();
        mOwner->SetRotation(mCrossingRotation);
        if (auto* person = dynamic_cast<EPerson*>(mOwner)) person->PlayMoveAnimation(false);
        mBlocked = false;
    }
    router.AddObject(mOwner);
    // At 20 ticks a second, a speed of 4 and a tick length of 0.05 make 50 * 4 * 0.05 = 10. The
    // lower bound of 1 prevents a division by zero.
    const float step =
        (1000.0f / float(std::max(1, GetTicksPerSecond()))) * GetCrossingSpeed() * GetTickLength();
    const VisVector_cl p = mOwner->GetLogicalPosition();
    // Taken afresh from the present position, so a unit that was shifted during a halt still heads
    // for the goal.
    VisVector_cl toEnd(mEnd.x - p.x, mEnd.y - p.y, 0.0f);
    const float left = std::hypot(toEnd.x, toEnd.y);
    VisVector_cl next = p;
    if (left > 0.0f) {
        // The last step is cut short: with 6 left and a step of 10 the unit moves 6.
        const float along = std::min(step, left);
        next = VisVector_cl(p.x + toEnd.x / left * along, p.y + toEnd.y / left * along, p.z, 1.0f);
    }
    mOwner->SetTransformSmoothed(next, mCrossingRotation, true);
    mOwner->mCurrentSpeed = step;
    // The distance left was measured before the move, so the second test ends the crossing even if
    // the smoothed transform has not yet brought the unit to the line.
    if (PathsDot2(mDirection, mOwner->GetLogicalPosition()) >= mEndPlane || left <= step) {
        mOwner->SetTransform(mOwner->GetLogicalPosition(), mOwner->GetRotation());
        return kActionFinished;
    }
    return kActionContinue;
}

void EActionCrossBridge::Abort(bool) {
    StopCrossing();
    if (mBridge) mBridge->mCrossing = false;
}

EActionInfo& EActionCrossBridge::GetInfo(EActionInfo& info) {
    info = EActionInfo{};
    info.Owner = mOwner;
    info.Data0.SetFloat(mEnd.x);
    info.Data1.SetFloat(mEnd.y);
    info.Data2.SetFloat(GetCrossingSpeed());
    return info;
}

bool EActionCrossBridge::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mEnd);
    // The bridge is saved by id. The values StartCrossing worked out are saved too, so a crossing
    // under way goes on without choosing its direction again.
    archive.WriteInt(mBridge ? mBridge->mID : -1);
    archive.Write(mDirection);
    archive.Write(mEndPlane);
    archive.Write(mCrossingRotation);
    archive.Write(mSpeed);
    archive.Write(mApproaching);
    archive.Write(mBlocked);
    archive.Write(mBridgeRotation);
    return true;
}

bool EActionCrossBridge::SerializeFrom(EArchive& archive) {
    int32_t bridgeId = -1;
    if (!EAction::SerializeFrom(archive) || archive.Read(mEnd) <= 0 || archive.ReadInt(bridgeId) <= 0 ||
        archive.Read(mDirection) <= 0 || archive.Read(mEndPlane) <= 0 ||
        archive.Read(mCrossingRotation) <= 0 || archive.Read(mSpeed) <= 0 ||
        archive.Read(mApproaching) <= 0 || archive.Read(mBlocked) <= 0 || archive.Read(mBridgeRotation) <= 0)
        return false;
    // The saved form of a vector holds only its three coordinates, so w is set here.
    mEnd.w = 1.0f;
    // An id of another kind of actor finds no bridge point: the update ends the list.
    EScene* scene = GetScene();
    mBridge = scene && bridgeId != -1
                  ? dynamic_cast<EBridgeInstallPoint*>(scene->FindBridgeInstallPoint(bridgeId))
                  : nullptr;
    return true;
}

// ---- push methods ----

EAction* EGenericObject::PushActionUsePath(int32_t mode, const char* path, float speed, bool nodeSet) {
    // The lambda is needed because the name form goes through InitByName, not through an Init
    // overload. A null name clears the path.
    return PushActionWith<EActionUsePath>(*this, mode, PushPhysics::kRefuse, [&](EActionUsePath& a) {
        return a.InitByName(this, path, speed, nodeSet);
    });
}

EAction* EGenericObject::PushActionUsePathActor(int32_t mode, EPath* path, bool nodeSet, float speed) {
    return PushActionOf<EActionUsePath>(*this, mode, PushPhysics::kRefuse, path, nodeSet, speed);
}

EAction* EGenericObject::PushActionCrossBridge(int32_t mode, EBridgeInstallPoint* bridge) {
    // A null bridge makes Init fail.
    return PushActionOf<EActionCrossBridge>(*this, mode, PushPhysics::kRefuse, bridge);
}
