// What ties a person to its surroundings: the client step, its trace boxes, riding along
// with a vehicle or a leader, letting go of everything before a fall, the open house it
// stands in, its message pool, the walk along its path, the historic fire fighters'
// retreat with its camera focus and the "cheat_run" command.

#include "Game/persons/EPerson.h"

#include "Game/effects/EFireHose.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/CameraLookAt.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "Game/shapes/path.h"
#include "Game/state/GameState.h"
#include "platform/engine/ventity.h"
#include "platform/os/random.h"
#include "re_dodeziz/command.h"
#include "ui/core/UIManager.h"
#include "ui/cursor/UIMouseCursor.h"

#include <algorithm>

namespace {

// An id of -1 means no person; that id or a missing scene gives null, so callers test the returned
// pointer instead of the id.
EPerson* PersonLifecycleFindPerson(int32_t id) {
    EScene* scene = GetScene();
    return scene && id != -1 ? Actor::AsPerson(scene->FindActor(id)) : nullptr;
}

// The dynamic_cast also turns an actor of an unrelated type into null, so an id that no longer
// names a generic object is skipped by callers such as ReleaseAll.
EGenericObject* FindObject(int32_t id) {
    EScene* scene = GetScene();
    return scene && id != -1 ? dynamic_cast<EGenericObject*>(scene->FindActor(id)) : nullptr;
}

bool PersonLifecycleInGame() {
    return GameState::Current() && !EScene::IsEditorRunning();
}

// Every person of the scene that has not been upgraded gets the first upgrade.
bool CheatRun(const BLCommand&) {
    EScene* scene = GetScene();
    if (!scene) return false;
    // Only level 0 is raised, so persons with a higher level keep it and running the command a
    // second time changes nothing for those already raised.
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
        if (auto* person = Actor::AsPerson(n->GetValue()); person && person->mUpgradeLevel == 0)
            person->mUpgradeLevel = 1;
    return true;
}

BLCommand cheatRunCommand("cheat_run", CheatRun);

const BLWString& EmptyMessage() {
    // A function-local static outlives every call, which lets GetRandomMessage return a reference
    // even when it has no message to give.
    static const BLWString empty;
    return empty;
}

} // namespace

bool EPerson::UpdateOnClient() {
    // When the base step returns true the person's own step is skipped entirely and the same
    // result is passed up.
    if (EGenericObject::UpdateOnClient()) return true;
    UpdateEquipmentTransform();
    UpdateTwoHandedObjectTransform();
    UpdateWaterEffect();
    UpdateAimMarker();
    // The role gets its client step only while the person is healthy, visible and not driven by
    // physics; the updates above run regardless of that.
    if (mRole && mLifeState == kHealthy && !mHidden && !mPhysicsActive) mRole->UpdateOnClient();
    return false;
}

// ---- trace boxes ---------------------------------------------------------------------

namespace {

VisBoundingBox_cl CollisionBox(const VisBaseEntity_cl& entity) {
    return entity.GetLocalBoundingBox();
}

} // namespace

void EPerson::SetLyingTraceBox(bool force) {
    // Without force, a person already lying or enclosed keeps its present box. With force the box
    // is computed again even then.
    if (!force && (mLyingBox || (mObjectFlags & kFlagEnclosed))) return;
    // Set before the entity is checked, so the lying state is remembered without an entity too,
    // and RefreshTraceBox then stops at its first test instead of putting an upright box back.
    mLyingBox = 1;
    if (!mEntity) return;
    mEntity->SetTraceAccuracy(VIS_TRACEACC_AABOX);
    const VisBoundingBox_cl box = CollisionBox(*mEntity);
    if (!box.IsValid()) return;
    // Turned by 90 degrees about y around its centre: x and z exchange their extents.
    const VisVector_cl c = (box.m_vMin + box.m_vMax) * 0.5f;
    // Half extents of the upright box. With min (-20, -30, 0) and max (20, 30, 180), hx is 20 and
    // hz is 90.
    const float hx = (box.m_vMax.x - box.m_vMin.x) * 0.5f, hz = (box.m_vMax.z - box.m_vMin.z) * 0.5f;
    // With those numbers the lying box runs from -90 to 90 in x, keeps -30 to 30 in y and spans 0
    // to 40 in z. It starts at local z 0 instead of being centred on c.z, so it rests on the
    // entity's origin plane.
    VisBoundingBox_cl lying(VisVector_cl(c.x - hz, box.m_vMin.y, 0.0f),
                            VisVector_cl(c.x + hz, box.m_vMax.y, 2.0f * hx));
    mEntity->SetCustomTraceBBox(&lying);
}

void EPerson::RefreshTraceBox() {
    if (mLyingBox || (mObjectFlags & kFlagEnclosed) || !mEntity) return;
    VisBoundingBox_cl box = CollisionBox(*mEntity);
    // Above a speed of 1.8 the box is stretched along x. The factor applies to the coordinates and
    // so scales about the local origin, not the box's centre: -20 to 20 becomes -60 to 60, while
    // -10 to 30 would become -30 to 90.
    if (IsMoving() && GetSpeed() > 1.8f) {
        mEntity->SetTraceAccuracy(VIS_TRACEACC_AABOX);
        box.m_vMin.x *= 3.0f;
        box.m_vMax.x *= 3.0f;
    } else {
        mEntity->SetTraceAccuracy(7);
    }
    if (box.IsValid()) mEntity->SetCustomTraceBBox(&box);
}

// ---- riding along and letting go -----------------------------------------------------

void EPerson::SetInVehicle(bool flag, EGenericObject* taker) {
    if (flag) {
        // A second call while already riding is ignored, so the first taker stays recorded and the
        // actions are not cleared again.
        if (mInVehicle) return;
        mInVehicle = 1;
        mTakerId = taker ? taker->mID : -1;
        ClearActions();
        SetCommandsEnabled(false);
        return;
    }
    // The link is cut before commands and animation are touched, so whatever is called below sees
    // a person who is no longer riding.
    mInVehicle = 0;
    mTakerId = -1;
    if (MayEnableCommands()) SetCommandsEnabled(true);
    PlayIdleAnimation();
}

void EPerson::ReleaseLedPerson() {
    EPerson* led = PersonLifecycleFindPerson(mLedObjectId);
    if (!led) return;
    // Undoes on the led person what SetInVehicle set, then clears this side's id. Both ends have
    // to be cleared together, or one of them would keep pointing at a partner that has let go.
    led->mInVehicle = 0;
    led->mTakerId = -1;
    if (led->MayEnableCommands()) led->SetCommandsEnabled(true);
    led->PlayIdleAnimation();
    mLedObjectId = -1;
    PlayIdleAnimation();
}

void EPerson::ReleaseAll() {
    EScene* scene = GetScene();
    // The hose belongs to the scene's bookkeeping and is removed there by id, before the equipment
    // goes. RemoveEquipment itself also runs outside a game, while everything after it needs a
    // running game.
    if (PersonLifecycleInGame() && mHose && scene) scene->RemoveHose(mHose->GetID());
    RemoveEquipment();
    if (!PersonLifecycleInGame()) return;
    if (EPerson* carried = PersonLifecycleFindPerson(mCarriedPersonId)) {
        carried->SetHolder(nullptr, false);
        DetachObject(carried);
        // The carried person is detached first and then put at the carrier's own position, which
        // is the starting point for the search for a free place.
        carried->mPosition = mPosition;
        ERouteFinder::Get().FindFreePosition(carried, 100.0f, 0.5f);
        carried->PlayInjuredAnimation();
    }
    if (mInVehicle) {
        EGenericObject* taker = FindObject(mTakerId);
        // A person who is led is released through the leader, because ReleaseLedPerson clears both
        // ends of the link. With any other taker, or none found, the two ends are cleared by hand
        // below.
        if (EPerson* leader = Actor::AsPerson(taker)) {
            leader->ReleaseLedPerson();
        } else {
            if (taker) taker->mLedObjectId = -1;
            mInVehicle = 0;
            mTakerId = -1;
            if (MayEnableCommands()) SetCommandsEnabled(true);
            PlayIdleAnimation();
        }
    }
    if (mLedObjectId != -1) ReleaseLedPerson();
    if (mTrailingObjectId != -1) {
        if (EGenericObject* dragged = FindObject(mTrailingObjectId)) dragged->mHolderId = -1;
        // Reset even when the dragged object can no longer be found, so no stale id remains.
        mTrailingObjectId = -1;
    }
    EPerson* secondMedic = nullptr;
    // If splitting the team yields a second medic, that medic is killed with this person's injury
    // reason.
    if (SplitStretcherTeam(&secondMedic, nullptr) && secondMedic) secondMedic->Kill(mInjuryReason, true, -1);
    if (mWaitingPoint) GetOrCreateWaitingPoint();
}

EOpenHouse* EPerson::UpdateContainingHouse() {
    EOpenHouse* house = FindOpenHouseAt(mPosition, false);
    SetContainingHouse(house);
    // The led and the carried person share this person's position for this purpose: they are given
    // the same house, or none, without a lookup of their own.
    if (EPerson* led = PersonLifecycleFindPerson(mLedObjectId)) led->SetContainingHouse(house);
    if (EPerson* carried = PersonLifecycleFindPerson(mCarriedPersonId)) carried->SetContainingHouse(house);
    // A dragged object has its membership kept by hand: its own house id and the house's list of
    // contained ids must agree.
    if (EGenericObject* dragged = FindObject(mTrailingObjectId)) {
        EScene* scene = GetScene();
        auto* old =
            scene ? dynamic_cast<EOpenHouse*>(scene->FindOpenHouse(dragged->mContainingHouseId)) : nullptr;
        if (!house) {
            if (old) std::erase(old->mContainedIds, dragged->mID);
            dragged->mContainingHouseId = -1;
        } else {
            dragged->mContainingHouseId = house->mID;
            // This can run repeatedly while the object stays in one house, so the id is added only
            // when it is not in the list yet.
            if (std::find(house->mContainedIds.begin(), house->mContainedIds.end(), dragged->mID) ==
                house->mContainedIds.end())
                house->mContainedIds.push_back(dragged->mID);
        }
    }
    // Done last, once the house's contained ids are up to date.
    if (house) house->RefreshOpenState();
    return house;
}

// ---- messages and paths --------------------------------------------------------------

const EMessagePool* EPerson::FindMessagePool() const {
    EScene* scene = GetScene();
    if (!scene) return nullptr;
    // The flag decides between the scene's default pool and the person's own key; there is no
    // fallback from one to the other.
    const BLString& key = mUseDefaultMessagePool ? scene->mDefaultMessagePool : mCustomMessagePool;
    return scene->FindMessagePool(key.GetText());
}

void EPerson::RefreshMessagePoolFlag() {
    // The flag is a snapshot of the pool at this moment, so it has to be refreshed when the pool,
    // its messages or the chosen key change.
    const EMessagePool* pool = FindMessagePool();
    mHasMessages = pool && !pool->mMessages.empty() ? 1 : 0;
}

const BLWString& EPerson::GetRandomMessage() const {
    const EMessagePool* pool = FindMessagePool();
    if (!pool || pool->mMessages.empty()) return EmptyMessage();
    // The empty test above keeps the divisor from being zero. With 5 messages, a random 13 picks
    // index 3. The reference points into the pool, so it must not be kept while the list changes.
    return pool->mMessages[std::size_t(os::rand()) % pool->mMessages.size()];
}

void EPerson::StartPathWalk() {
    if (mInVehicle || (mLifeState != kHealthy && !IsDrowning()) || mTransportVehicleId >= 0 ||
        mHolderId != -1 || mPhysicsActive)
        return;
    if (mStandardPathName.IsEmpty() && mEscapePathName.IsEmpty()) return;
    // The random wait is queued ahead of the path, between 0 and 4, so persons started together do
    // not all set off at once. Half of the random range gives 2.
    PushActionWait(kPushAppend, 4.0f * float(os::rand()) / float(os::RAND_MAX_MS));
    const BLWString& name = mRole && mRole->mFleeing ? mEscapePathName : mStandardPathName;
    SetPathByNameW(name.GetText(), mPathForward, mPathSpeed);
}

// ---- historic fire fighters ----------------------------------------------------------

void EPerson::UpdateHistoricRetreat(float damage) {
    // Moving, unsettled physics or a step without damage clears the timer, so only an unbroken
    // stretch of standing in damage leads to a retreat.
    if (IsMoving() || !mPhysicsSettled || damage <= 0.0f) {
        mRetreatTimer.mStart = 0.0f;
        return;
    }
    GameState* game = GameState::Current();
    const float now = game ? game->GetGameTime() : 0.0f;
    // A start of 0 means the timer is not running; the first damaging step stores the current game
    // time and later steps leave it alone.
    if (mRetreatTimer.mStart == 0.0f) mRetreatTimer.mStart = now;
    if (!IsHistoricRetreatDue(mRetreatTimer)) return;
    EScene* scene = GetScene();
    auto* path = scene ? dynamic_cast<EPath*>(scene->FindPathByNameW(mStandardPathName.GetText())) : nullptr;
    if (path) {
        EPolygon& nodes = path->GetNodeSet();
        if (nodes.GetPointCount() > 0)
            MoveToPosition(kPushInterrupt, nodes.GetPoint(nodes.GetPointCount() - 1)->GetPosition(), false);
    }
    // Cleared even when no path was found, so the next retreat has to wait from the start again;
    // the hint is shown in both cases.
    mRetreatTimer.mStart = 0.0f;
    ShowHistoricEndangeredHint();
}

void EPerson::FocusCameraOnPerson() {
    if (!GetRunningMission()) return;
    mCameraFocused = 1;
    if (UIManager* ui = UIManager::GetInstance(); ui && ui->GetCursor()) ui->GetCursor()->Hide();
    EScene* scene = GetScene();
    ESceneCamera* camera = scene ? scene->GetCamera() : nullptr;
    if (!camera) return;
    VisVector_cl angles;
    camera->GetOrientation(angles);
    // Near the map's edge the camera looks down as steeply as it may (the distance is to
    // the edge itself: everyone stands inside the map).
    if (scene->mMapOuterBoundaries && scene->mMapOuterBoundaries->GetPointCount() > 0 &&
        scene->mMapOuterBoundaries->GetDistance(mPosition, true, nullptr) < 500.0f) {
        angles.y = camera->mMaxPitch;
    }
    const VisVector_cl forward = VisMath_cl::EulerToMatrix(angles.x, angles.y, angles.z).GetColumn(0);
    // The wanted camera point lies 2000 units behind the person along the view direction. Looking
    // along x at a person in the origin, it is (-2000, 0, 0).
    const VisVector_cl point = mPosition - forward * 2000.0f;
    const VisVector_cl current = camera->GetPosition();
    // A camera already within 50 units of that point is left where it is; one at (-1970, 0, 0) is
    // 30 away and does not move.
    if ((current - point).GetLength() <= 50.0f) return;
    VisVector_cl position, rotation;
    ComputeCameraLookAt(mPosition, angles, position, rotation, 2000.0f, true);
    // Pending moves are dropped first, so the new one is not mixed with an earlier flight.
    scene->ClearCameraMoves();
    scene->AddCameraMove(position, rotation, 1.0f, false, false);
}
