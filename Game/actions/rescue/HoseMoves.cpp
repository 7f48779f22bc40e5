/*
 * Turns a hose carrier's move order into a queue of path actions, and makes sure a person stands
 * close enough to a free hose connector. Neither action walks by itself: Update pushes the needed
 * moves behind the running action and finishes in the same call. Because later pushes run earlier,
 * the moves are pushed in reverse order of travel.
 */
#include "Game/actions/rescue/HoseMoves.h"

#include "Game/actions/EActionFindPath.h"
#include "Game/actions/PushAction.h"
#include "Game/actions/rescue/RescueSupport.h"
#include "Game/effects/EFireHose.h"
#include "Game/objects/EGenericObject.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"

const char EActionMoveWithHose::kClassName[] = "EActionMoveWithHose";
const char EActionCheckFreeConnector::kClassName[] = "EActionCheckFreeConnector";

// ---- EActionMoveWithHose --------------------------------------------------------------------

bool EActionMoveWithHose::Init(EGenericObject* owner, float x, float y, float z) {
    if (!EAction::Init(owner)) return false;
    mGoal = VisVector_cl(x, y, z, 1.0f);
    mGoalObject = -1;
    return true;
}

bool EActionMoveWithHose::InitToObject(EGenericObject* owner, EGenericObject* object) {
    if (!EAction::Init(owner) || !object) return false;
    mGoalObject = object->mID;
    // The approach point is stored even though the path leads to the object: it decides on which
    // side of the hose the goal lies, and it is the goal if the object is gone by the time Update
    // runs.
    object->GetApproachPosition(mGoal, owner, 8, nullptr);
    return true;
}

int32_t EActionMoveWithHose::Update() {
    if (!mOwner) return kActionFinished;
    EGenericObject& person = *mOwner;
    // Every push lands right behind this action, so the last pushed runs first.
    EScene* scene = GetScene();
    auto* goal =
        scene && mGoalObject >= 0 ? dynamic_cast<EGenericObject*>(scene->FindActor(mGoalObject)) : nullptr;
    if (goal)
        person.PushActionFindPathToObjectForKind(kPushRunNext, goal, 10);
    else
        person.PushActionFindPathToPointWithFlags(kPushRunNext, mGoal.x, mGoal.y, mGoal.z, 2);

    const EFireHose* hose = person.mHose;
    // Side 0 covers both a person without a hose and a goal that needs no detour, so the hose
    // pointer is known to be set after the next line.
    const int side = hose ? hose->GetSegmentAt(mGoal.x, mGoal.y) : 0;
    if (side == 0) return kActionFinished;
    VisVector_cl first, second;
    // For side 1 and a hose with two corners, the person walks to corner 2 second, corner 2 first,
    // corner 1 second, corner 1 first and then the goal, the exact reverse of the pushes. Any
    // other nonzero side uses corner 2 alone.
    if (side == 1 && hose->GetCornerData(1, first, second)) {
        person.PushActionFindPathToPointWithFlags(kPushRunNext, first.x, first.y, first.z, 1);
        person.PushActionFindPathToPointWithFlags(kPushRunNext, second.x, second.y, second.z, 1);
    }
    // A hose with one corner has no second one to walk around.
    if (hose->GetCornerCount() >= 2 && hose->GetCornerData(2, first, second)) {
        person.PushActionFindPathToPointWithFlags(kPushRunNext, first.x, first.y, first.z, 1);
        person.PushActionFindPathToPointWithFlags(kPushRunNext, second.x, second.y, second.z, 1);
    }
    return kActionFinished;
}

// Nothing has to be undone, as Update only queues other actions and keeps no effect running.
void EActionMoveWithHose::Abort(bool /*interrupted*/) {}

EActionInfo& EActionMoveWithHose::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetFloat(mGoal.x);
    info.Data1.SetFloat(mGoal.y);
    info.Data2.SetFloat(mGoal.z);
    return info;
}

bool EActionMoveWithHose::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    // Both the identifier and the point are saved, because the point is still needed after loading
    // for the side test and as the fallback goal.
    archive.Write(mGoalObject);
    archive.Write(mGoal.x);
    archive.Write(mGoal.y);
    archive.Write(mGoal.z);
    return true;
}

bool EActionMoveWithHose::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && archive.Read(mGoalObject) > 0 && archive.Read(mGoal.x) > 0 &&
           archive.Read(mGoal.y) > 0 && archive.Read(mGoal.z) > 0;
}

EAction* EGenericObject::PushActionMoveWithHose(int32_t mode, float x, float y, float z) {
    return PushActionOf<EActionMoveWithHose>(*this, mode, PushPhysics::kRefuse, x, y, z);
}

EAction* EGenericObject::PushActionMoveWithHoseToObject(int32_t mode, EGenericObject* target) {
    // The lambda puts InitToObject in the place of Init, which takes coordinates.
    return PushActionWith<EActionMoveWithHose>(
        *this, mode, PushPhysics::kRefuse,
        [&](EActionMoveWithHose& action) { return action.InitToObject(this, target); });
}

// ---- EActionCheckFreeConnector --------------------------------------------------------------

bool EActionCheckFreeConnector::Init(EGenericObject* owner, EGenericObject* truck) {
    if (!EAction::Init(owner) || !truck) return false;
    mTruckId = truck->mID;
    return true;
}

// Gives up if the truck is gone, is of the wrong kind or has no free connector left. The connector
// nearest to the person is picked anew on each check, so one taken during the walk is noticed.
int32_t EActionCheckFreeConnector::Update() {
    EVehicle* truck = Actor::AsVehicle(rescue::FindObject(mTruckId));
    if (!truck || !mOwner) return kActionClearList;
    auto* kind = dynamic_cast<EVehicleKindGTF*>(truck->GetKind());
    if (!kind || kind->GetTypeCode() != 200 || !kind->HasFreeConnector()) return kActionClearList;
    EGenericObject* connector = kind->GetConnector(kind->FindNearestFreeConnector(mOwner->mPosition));
    if (!connector) return kActionClearList;
    // Both distances must fit: at 40 from the truck but 130 from the connector the person still
    // has to move. The new check is pushed before the walk and so runs after it.
    if (mOwner->GetDistanceTo(truck) > kTruckReach || mOwner->GetDistanceTo(connector) > kConnectorReach) {
        mOwner->PushActionCheckFreeConnector(kPushRunNext, truck);
        mOwner->MoveToObject(kPushRunNext, truck, 39, 0.0f, 50.0f, 200.0f);
    }
    return kActionFinished;
}

EActionInfo& EActionCheckFreeConnector::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mTruckId);
    return info;
}

bool EActionCheckFreeConnector::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mTruckId);
    return true;
}

bool EActionCheckFreeConnector::SerializeFrom(EArchive& archive) {
    // Only the identifier is stored; Update looks the truck up, so it need not exist yet while
    // this is read.
    return EAction::SerializeFrom(archive) && archive.Read(mTruckId) > 0;
}

EAction* EGenericObject::PushActionCheckFreeConnector(int32_t mode, EGenericObject* object) {
    return PushActionOf<EActionCheckFreeConnector>(*this, mode, PushPhysics::kRefuse, object);
}
