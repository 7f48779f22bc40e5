// Following: an object driving along a map path lane by lane, and the objects that keep
// their place at another one every step (a carried person, a towed object, a led
// person).

#include "Game/mission/EMission.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/infopanel.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/state/GameState.h"
#include "platform/os/text.h"

#include <cmath>

namespace {

// The last point of a lane; false for an empty one.
bool LaneEnd(EPolygon& lane, VisVector_cl& out) {
    const int count = lane.GetPointCount();
    if (count == 0) return false;
    const EPolygonPoint* p = lane.GetPoint(count - 1);
    out = VisVector_cl(p->x, p->y, p->z, 1.0f);
    return true;
}

bool IsFlyingKind(int32_t type) {
    return type == 16 || type == 22 || type == 29 || type == 102 || type == 301;
}

} // namespace

bool EGenericObject::FollowPath() {
    // A person somebody holds (a diver who took hold of a swimmer, a bearer), or one taken
    // along or led, goes where he is carried, not along his path.
    if (!mPath || mHidden || mPhysicsActive) return false;
    if (mType == kActorPerson && (mHolderId != -1 || IsTakenAlong())) return false;
    if (!mActions->IsEmpty()) {
        UpdatePathSpeed();
        return false;
    }
    EPath* path = mPath;
    const int32_t type = path->mPathType;
    // Forward, loop and ping-pong paths head for the end of the lane of their direction;
    // backward paths for the other one.
    const bool nodeSet = type == EPath::kBackward ? !mPathForward : mPathForward;
    VisVector_cl end;
    if (!LaneEnd(nodeSet ? path->GetNodeSet() : path->GetOtherNodeSet(), end)) return false;
    const float arrival =
        type == EPath::kForward || type == EPath::kBackward ? 100.0f : path->mBezierOffset + 10.0f;
    const float dx = mPosition.x - end.x, dy = mPosition.y - end.y;
    if (std::sqrt(dx * dx + dy * dy) < arrival) {
        EMission* mission = GameState::GetMission();
        const int answer = mission ? mission->OnPathEndReached(path, this) : 0;
        if (answer == 1) {
            RemoveAttachedObjects();
            return true;
        }
        if (answer == 2) {
            EPolygon& lane = nodeSet ? path->GetNodeSet() : path->GetOtherNodeSet();
            if (lane.GetPointCount() > 0) {
                const EPolygonPoint* first = lane.GetPoint(0);
                VisVector_cl at(first->x, first->y, first->z, 1.0f);
                ERouteFinder::Get().FindFreePositionNear(this, at, 50.0f, 0);
                SetPositionVector(at);
            }
        } else if (answer == 3) {
            mPath = nullptr;
            return false;
        } else if (mPath == path) {
            if (type == EPath::kForward || type == EPath::kBackward) {
                if (path->mDeleteAtEnd) {
                    RemoveAttachedObjects();
                    return true;
                }
                mPath = nullptr;
                return false;
            }
            if (type == EPath::kPingPong) mPathForward = !mPathForward;
        }
        if (!mPath) return false;
    }
    if (mType == kActorVehicle) {
        if (IsFlyingKind(GetVehicleType())) {
            PushActionFlyToObject(kPushAppend, mPath, !mPathForward);
            return false;
        }
    }
    if (mType == kActorPerson && mCurrentAnimation &&
        os::stricmp(mCurrentAnimation->mName.GetText(), "sit") == 0)
        PushActionSwitchAnim(kPushAppend, "standup2");
    PushActionMoveAlongPath(kPushAppend, mPath, mPathForward);
    return false;
}

void EGenericObject::UpdateCarriedPerson(const VisVector_cl& position, const VisMatrix3x3_cl& rotation) {
    if (mCarriedPersonId == -1) return;
    EScene* scene = GetScene();
    EGenericObject* carried = scene ? scene->FindObject(mCarriedPersonId) : nullptr;
    if (!carried || carried->mHidden) return;
    VisVector_cl offset(58.0f, 0.0f, 0.0f);
    if (const auto* prototype = dynamic_cast<const EPrototypePerson*>(carried->mPrototype);
        prototype && prototype->mGender == 2)
        offset = VisVector_cl(43.0f, 0.0f, 35.0f);
    if (mCanDive && mInWater) offset = VisVector_cl(-30.0f, 0.0f, 0.0f);
    const VisVector_cl at = position + rotation * offset;
    const float previous = carried->mHeightOffset;
    carried->SetHeightOffset(position.z);
    // A big jump (into a vehicle, down from a ladder) is no glide.
    if (std::fabs(previous - position.z) > 100.0f)
        carried->SetTransform(at, rotation);
    else
        carried->SetTransformSmoothed(at, rotation, true);
}

void EGenericObject::UpdateTrailingObject(const VisVector_cl& position, const VisMatrix3x3_cl& rotation) {
    if (mTrailingObjectId == -1) return;
    EScene* scene = GetScene();
    EGenericObject* trailing = scene ? scene->FindObject(mTrailingObjectId) : nullptr;
    if (!trailing) return;
    const VisMatrix3x3_cl turned = rotation * mTrailingRotation;
    VisVector_cl at = position - rotation * VisVector_cl(mTrailingOffset.GetLength(), 0.0f, 0.0f);
    // The towed object's bottom rests on the floor under it; its depth below its origin
    // comes from its obstacle shape when it has one.
    float bottom = trailing->mBoxMin.z;
    if (const ECollisionObject* shape = ERouteFinder::Get().GetObjectShape(trailing))
        if (const auto* box = dynamic_cast<const ECollisionBox*>(shape)) bottom = box->mBox.mBoundsMin.z;
    const float depth = trailing->mPosition.z - bottom;
    float z = scene->GetGrid().GetFloorHeight(VisVector_cl(at.x, at.y, at.z + 50.0f)) + depth;
    if (std::fabs(z - position.z) > 50.0f) z = position.z;
    at.z = z;
    trailing->SetHeightOffset(trailing->mPlacementMode == kPlaceNone ? z : 0.0f);
    trailing->SetTransformSmoothed(at, turned, true);
}

void EGenericObject::UpdateLedObject(const VisVector_cl& position, const VisMatrix3x3_cl& rotation) {
    if (mLedObjectId == -1) return;
    EScene* scene = GetScene();
    auto* led = scene ? dynamic_cast<EGenericObject*>(scene->FindPerson(mLedObjectId)) : nullptr;
    if (!led) return;
    VisVector_cl offset;
    led->GetLeadOffset(offset);
    const VisVector_cl at = position + rotation * offset;
    if (GameState::IsClient()) {
        led->SetTransformAndUpdate(at, rotation);
        return;
    }
    if (led->mPlacementMode != mPlacementMode) led->SetPlacementMode(mPlacementMode);
    if (mPlacementMode == kPlaceNone) led->SetHeightOffset(mHeightOffset);
    led->SetTransformSmoothed(at, rotation, true);
}

void EGenericObject::SetLedObject(int32_t id) {
    mLedObjectId = id;
    ERouteFinder& router = ERouteFinder::Get();
    router.RefreshObject(this);
    if (id != -1) {
        // The led person walks beside the leader: the leader makes room for both.
        VisVector_cl at = mPosition;
        if (router.FindFreePosition(this, at, 100.0f, 0.5f)) SetPositionVector(at);
    }
    // The unit info bar shows whom the unit leads.
    RefreshInfoPanelFor(this);
}
