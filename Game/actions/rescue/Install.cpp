/*
 * Sets a special vehicle up for work or folds it back, as step sequences that advance a little on
 * each update. Update picks the crane, ladder or bridge path from the vehicle kind's type code; a
 * path starts an animation or rope movement, moves mStep on, and waits on later ticks until that
 * movement is over. Progress is kept in the action and saved with it, while the lasting result
 * goes into the vehicle's kind object, the served house or the bridge point. A path returns
 * kActionContinue while it waits, kActionFinished at its end and kActionClearList when its vehicle
 * or target does not fit.
 */
#include "Game/actions/rescue/Install.h"

#include "Game/actions/PushAction.h"
#include "Game/actions/rescue/CareSupport.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/GameState.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindCrane.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"
#include "Game/vehicles/vehicleshare.h"
#include "Game/world/bridgeinstallpoint.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmodel.h"

#include <cmath>

const char EActionInstall::kClassName[] = "EActionInstall";
const char EActionDeinstall::kClassName[] = "EActionDeinstall";

namespace {

// Compared with the kind's GetTypeCode. Any other code ends both actions with kActionClearList.
constexpr int32_t kInstallCraneCode = 1;
constexpr int32_t kInstallBridgeCode = 2;
constexpr int32_t kInstallLadderCode = 6;
// The ladder's house: the kind of approach position the ladder stands at.
constexpr int kInstallLadderApproach = 22;
constexpr const char16_t kInstallBoomSound[] = u"mod:Audio/FX/Vehicles/crane01.wav";

void InstallPlay(EGenericObject* object, const char* name) {
    if (object) object->PlayAnimation(BLString(name), true, false, false);
}

void InstallBoomSound(const EGenericObject& vehicle) {
    const VisVector_cl& p = vehicle.mPosition;
    ESoundPlayer::PlaySample3d(BLWString(kInstallBoomSound), p.x, p.y, p.z, false);
}

// Reads in the order SerializeTo writes. A timer that is not finite fails the load: with NaN, a
// wait such as mTimer >= 1.8f would never come true and the bridge would hang at that step.
bool InstallReadStep(EArchive& archive, int32_t& step, float& timer) {
    return archive.Read(step) > 0 && archive.Read(timer) > 0 && std::isfinite(timer);
}

} // namespace

namespace rescue {

// The vehicle is needed only for its identifier, by which the hook names the ladder. Without a
// game, on a game that is not hosting or with no hook set, the animation plays on this machine
// alone.
void PlayLadderBasketAnimation(EVehicle& vehicle, EVehicleKindDLK& ladder, const char* name) {
    ladder.PlayBasketAnimation(BLString(name));
    GameState* game = GameState::Current();
    if (game && game->IsHosting() && GetVehicleShareHooks().basketAnimation)
        GetVehicleShareHooks().basketAnimation(*game, vehicle.mID, BLString(name));
}

bool IsLadderBasketStill(const EVehicleKindDLK& ladder) {
    return (!ladder.mBasket || ladder.mBasket->IsAnimationFinished()) &&
           (!ladder.mCannon || ladder.mCannon->IsAnimationFinished());
}

VisVector_cl LadderBasePosition(const EVehicle& vehicle, const EVehicleKindDLK& ladder) {
    return ladder.mBase ? ladder.mBase->mPosition : vehicle.mPosition;
}

// Passing -1 clears the mark and any other identifier sets it, so the flag and the identifier
// change together. An object that AsOpenHouse does not convert is left alone.
void MarkLadderHouse(EGenericObject* house, int32_t vehicleId) {
    if (EOpenHouse* open = Actor::AsOpenHouse(house)) {
        open->mLadderInstalled = vehicleId != -1;
        open->mLadderVehicle = vehicleId;
    }
}

// Moves the box without resizing it: z from 0 to 50 with a drop of 110 becomes -110 to -60. It
// starts from the entity's custom box if there is one, so a second call would lower it again;
// EActionDeinstall puts the mesh's own box back in between.
void LowerBasketTraceBox(EVehicleKindDLK& ladder, float drop) {
    VisBaseEntity_cl* entity = ladder.mBasket ? ladder.mBasket->mEntity : nullptr;
    if (!entity) return;
    VisBoundingBox_cl box;
    if (!entity->GetCustomTraceBBox(box)) {
        if (!entity->GetMesh()) return;
        entity->GetMesh()->GetCollisionBoundingBox(box);
        // An invalid box must not be stored as the custom one, so the entity then keeps tracing as
        // before.
        if (!box.IsValid()) return;
    }
    box.m_vMin.z -= drop;
    box.m_vMax.z -= drop;
    entity->SetCustomTraceBBox(&box);
}

} // namespace rescue

// ---- EActionInstall ----

EActionInstall::EActionInstall() {
    mInterruptible = false;
}

// Only the target's identifier is kept. UpdateLadder looks the object up again on each tick, so a
// target that disappears ends the action instead of leaving a dangling pointer.
bool EActionInstall::Init(EGenericObject* owner, EGenericObject* target) {
    if (!EAction::Init(owner) || !target) return false;
    mTargetId = target->mID;
    mStep = 0;
    mTimer = 0.0f;
    mSegments = 0;
    return true;
}

// The same start state as Init, but here the identifier names an actor that UpdateBridge finds
// through FindActor, not FindObject.
bool EActionInstall::InitAtBridgePoint(EGenericObject* owner, EBridgeInstallPoint* point) {
    if (!EAction::Init(owner) || !point) return false;
    mTargetId = point->mID;
    mStep = 0;
    mTimer = 0.0f;
    mSegments = 0;
    return true;
}

// Rounds down to whole segments: a half length of 505 gives 1010 / 202 = 5, and 500 gives 4.95, so
// 4. NaN, negative and huge lengths give 0, which keeps the conversion to int32_t defined.
int32_t EActionInstall::SegmentsFor(float halfLength) {
    const float segments = std::floor(2.0f * halfLength / kSegmentLength);
    return segments >= 0.0f && segments < 1.0e6f ? int32_t(segments) : 0;
}

// The type code chooses the path and the dynamic_cast confirms it. A kind whose class does not
// match its code ends the action just as an unknown code does.
int32_t EActionInstall::Update() {
    EVehicle* vehicle = Actor::AsVehicle(mOwner);
    EVehicleKind* kind = vehicle ? vehicle->GetKind() : nullptr;
    if (!kind) return kActionClearList;
    switch (kind->GetTypeCode()) {
        case kInstallCraneCode:
            if (auto* crane = dynamic_cast<EVehicleKindBKF*>(kind)) return UpdateCrane(*crane);
            break;
        case kInstallLadderCode:
            if (auto* ladder = dynamic_cast<EVehicleKindDLK*>(kind)) return UpdateLadder(*vehicle, *ladder);
            break;
        case kInstallBridgeCode:
            if (auto* layer = dynamic_cast<EVehicleKindBLF*>(kind)) return UpdateBridge(*vehicle, *layer);
            break;
        default: break;
    }
    return kActionClearList;
}

// The flag is set only when the animation has ended, so the supports do not count as out while
// they are still moving. The target plays no part here.
int32_t EActionInstall::UpdateCrane(EVehicleKindBKF& crane) {
    if (crane.mSupportsOut) return kActionFinished;
    if (mStep == 0) {
        mInterruptible = false;
        InstallPlay(mOwner, "supports_out");
        mStep = 1;
    } else if (mStep == 1 && mOwner->IsAnimationFinished()) {
        crane.mSupportsOut = true;
        return kActionFinished;
    }
    return kActionContinue;
}

// The target has to exist on every tick, even when it is the vehicle itself, and is tested before
// the check for a ladder that is already installed.
int32_t EActionInstall::UpdateLadder(EVehicle& vehicle, EVehicleKindDLK& ladder) {
    EScene* scene = GetScene();
    EGenericObject* target = scene ? scene->FindObject(mTargetId) : nullptr;
    if (!target) return kActionClearList;
    if (ladder.mInstalled) return kActionFinished;
    // Reach is measured from the ladder's base to the target's approach position, and only before
    // the first step; once the supports move it is not tested again. A ladder that is its own
    // target is set up where it stands and needs no reach.
    if (mStep == 0 && target != &vehicle) {
        VisVector_cl approach;
        target->GetApproachPosition(approach, &vehicle, kInstallLadderApproach, nullptr);
        if (approach.GetDistanceTo(rescue::LadderBasePosition(vehicle, ladder)) > kLadderReach)
            return kActionClearList;
    }
    mTimer += GetTickLength();
    switch (mStep) {
        case 0:
            InstallPlay(&vehicle, "dlk_support_out");
            // Without a house the rescue target is cleared, so that none from earlier remains.
            // With one, the house is marked now, while the supports are still going out.
            if (target == &vehicle) {
                ladder.SetRescueTarget(nullptr);
            } else {
                ladder.SetRescueTarget(target);
                rescue::MarkLadderHouse(target, vehicle.mID);
            }
            mTimer = 0.0f;
            mStep = 1;
            return kActionContinue;
        // The basket may not move before the supports' animation has ended.
        case 1:
            if (vehicle.IsAnimationFinished()) mStep = 2;
            return kActionContinue;
        case 2:
            rescue::PlayLadderBasketAnimation(vehicle, ladder, "dlk_basket_down");
            mTimer = 0.0f;
            mStep = 3;
            return kActionContinue;
        // The supports count as out only once both basket and cannon stand still. The trace box is
        // lowered here, a single time, because the action ends on this tick.
        case 3:
            if (!rescue::IsLadderBasketStill(ladder)) return kActionContinue;
            ladder.SetSupportsOut(true);
            rescue::LowerBasketTraceBox(ladder, kBasketDrop);
            return kActionFinished;
        default: return kActionClearList;
    }
}

// Finds the site again on each tick and tests the distance each time before BridgeStep may go on.
int32_t EActionInstall::UpdateBridge(EVehicle& vehicle, EVehicleKindBLF& layer) {
    EScene* scene = GetScene();
    Actor* actor = scene ? scene->FindActor(mTargetId) : nullptr;
    // The static_cast below relies on this type flag; an identifier that now belongs to another
    // sort of actor ends the action.
    if (!actor || !(actor->GetType() & kActorBridgeInstallPoint)) return kActionClearList;
    auto* point = static_cast<EBridgeInstallPoint*>(actor);
    // Within reach of the site, or of the place beside its first end where the install order
    // sends the vehicle (that place lies 400 and more beside the gap: measured from the gap
    // alone, no order could ever lay a bridge).
    const float reach = kBridgeReachRadii * vehicle.GetRadius();
    // Compares squared distances in x and y and ignores height. A radius of 200 gives a reach of
    // 300, so a point 180 and 240 away lies exactly on the limit and still counts.
    auto near = [&](const VisVector_cl& at) {
        const float dx = at.x - vehicle.mPosition.x, dy = at.y - vehicle.mPosition.y;
        return dx * dx + dy * dy <= reach * reach;
    };
    VisVector_cl at, stand;
    point->GetPosition(at);
    point->GetApproachPosition(stand, &vehicle, EBridgeInstallPoint::kApproachSide, nullptr);
    if (!near(at) && !near(stand)) return kActionClearList;
    // The count follows from the box along its x axis and is worked out anew each tick, so it need
    // not be saved.
    const int32_t count = SegmentsFor(point->GetBox().GetExtents().x);
    mTimer += GetTickLength();
    return BridgeStep(vehicle, layer, *point, count);
}

// Each step either breaks to wait or does its work once and sets the next step. Steps 0 to 2 put
// the arms out, 3 to 8 launch the boat, 9 to 20 run once per segment, and 21 to 24 fold up. Waits
// on the rope accept 5 short of the length asked for: 195 for 200, 35 for 30, 95 for 100, 15 for
// 10. Several waits end only when mLoadState is changed outside this function, so its values and
// these steps must agree.
int32_t EActionInstall::BridgeStep(EVehicle& vehicle, EVehicleKindBLF& layer, EBridgeInstallPoint& point,
                                   int32_t count) {
    const float rope = layer.GetRopeLength();
    const bool still = vehicle.IsAnimationFinished();
    switch (mStep) {
        case 0: {
            // Tested only at this step, because the layer barricades the point itself further down
            // and would otherwise refuse its own site on the next tick.
            if (point.mInstalled || point.mBarricaded) return kActionClearList;
            if (!point.IsInstallAreaFree()) {
                if (GameState::Current())
                    rescue::ShowMessageTo(&vehicle, "ALLM_FGRB_BLOCKED", 1.0f, 1.0f, 1.0f);
                return kActionClearList;
            }
            const VisMatrix3x3_cl& rotation = point.GetBox().GetOrientation();
            // The vehicle is lined up with the gap's box only where the turned vehicle would not
            // collide. Otherwise it keeps its heading and the work goes on.
            if (!ERouteFinder::Get().HasCollision(&vehicle, vehicle.mPosition, rotation, 0, 0.0f))
                vehicle.SetRotation(rotation);
            layer.SetArmsOut(true);
            InstallPlay(&vehicle, "out");
            mTimer = 0.0f;
            InstallBoomSound(vehicle);
            // From here until step 24 the install commands stay off, the layer holds the point and
            // the point is barricaded.
            layer.SetInstallCommandsEnabled(false);
            layer.mInstallPoint = &point;
            point.SetBarricaded(true);
            mStep = 1;
            break;
        }
        case 1:
            // Counts from the reset in step 0. Step 2 then also waits for the animation, so the
            // arms take at least 1.8 and longer if the animation does.
            if (mTimer >= 1.8f) mStep = 2;
            break;
        case 2:
            if (!still) break;
            layer.SetRopeLength(200.0f);
            InstallBoomSound(vehicle);
            mStep = 3;
            break;
        case 3:
            // The hook has to be nearly down before the boat is put on it and drawn up to 30.
            if (rope < 195.0f) break;
            layer.SetRopeLength(30.0f);
            layer.mLoadState = EVehicleKindBLF::kBoatOnHook;
            mStep = 4;
            break;
        case 4:
            // The load is drawn up first; only then do the arms swing it out.
            if (rope > 35.0f) break;
            InstallPlay(&vehicle, "put");
            mStep = 5;
            break;
        case 5:
            if (!still) break;
            layer.SetRopeLength(100.0f);
            InstallBoomSound(vehicle);
            mStep = 6;
            break;
        case 6:
            // The boat is let go with the rope nearly out, and the empty hook is drawn back to 10.
            if (rope < 95.0f) break;
            layer.SetRopeLength(10.0f);
            layer.LaunchBoat();
            layer.mLoadState = EVehicleKindBLF::kBoatFalling;
            mStep = 7;
            break;
        case 7:
            // The arms swing back only when the boat has come to rest and the hook is up; either
            // alone is not enough.
            if (layer.mLoadState != EVehicleKindBLF::kLoadAtRest || rope > 15.0f) break;
            InstallPlay(&vehicle, "reset");
            mStep = 8;
            break;
        case 8:
            if (!still) break;
            // Step 20 runs the rope out in the same way before going back to step 9, so each
            // segment starts from the same state.
            layer.SetRopeLength(200.0f);
            InstallBoomSound(vehicle);
            mStep = 9;
            break;
        case 9:
            if (rope < 195.0f) break;
            layer.SetRopeLength(10.0f);
            // The segment is created while the hook is down and stays on it, by mSegmentOnHook,
            // until step 13 places it.
            layer.CreateSegment();
            layer.mSegmentOnHook = true;
            layer.mLoadState = EVehicleKindBLF::kSegmentOnHook;
            mStep = 10;
            break;
        case 10:
            if (rope > 15.0f) break;
            InstallPlay(&vehicle, "put");
            mStep = 11;
            break;
        case 11:
            if (!still) break;
            layer.SetRopeLength(100.0f);
            InstallBoomSound(vehicle);
            mStep = 12;
            break;
        case 12:
            // Holds until the load state has left both hanging and lowering. Only then does step
            // 13 look at the rope and take the segment off the hook.
            if (layer.mLoadState == EVehicleKindBLF::kSegmentOnHook ||
                layer.mLoadState == EVehicleKindBLF::kSegmentLowering)
                break;
            mStep = 13;
            break;
        case 13:
            if (rope < 95.0f) break;
            layer.mSegmentOnHook = false;
            layer.PlaceSegment();
            layer.SetRopeLength(10.0f);
            InstallPlay(&vehicle, "reset");
            mStep = 16;
            break;
        case 16:
            if (layer.mLoadState != EVehicleKindBLF::kLoadAtRest) break;
            // Setting the load state starts the push, and step 17 waits until it changes. Steps 18
            // and 19 do the same for the join, steps 21 and 22 for folding the ends.
            layer.mLoadState = EVehicleKindBLF::kPushSegment;
            mStep = 17;
            break;
        case 17:
            if (layer.mLoadState != EVehicleKindBLF::kPushSegment) mStep = 18;
            break;
        case 18:
            layer.mLoadState = EVehicleKindBLF::kJoinSegment;
            mStep = 19;
            break;
        case 19:
            // Waits while the load state is 8, 9 or 10. These are compared as plain numbers, so
            // renumbering the load states would change this wait.
            if (layer.mLoadState < 8 || layer.mLoadState > 10) mStep = 20;
            break;
        // With a count of 5, segments 1 to 4 lead back to step 9 and the fifth goes on to 21.
        // mSegments is saved, so a loaded game continues with the right segment.
        case 20:
            // The count grows before the comparison: a gap shorter than one segment still
            // gets one.
            if (++mSegments < count) {
                layer.SetRopeLength(200.0f);
                InstallBoomSound(vehicle);
                mStep = 9;
            } else {
                mStep = 21;
            }
            break;
        case 21:
            layer.mLoadState = EVehicleKindBLF::kFoldEnds;
            layer.SetRopeLength(0.0f);
            InstallBoomSound(vehicle);
            InstallPlay(&vehicle, "in");
            mStep = 22;
            break;
        case 22:
            if (layer.mLoadState != EVehicleKindBLF::kFoldEnds) mStep = 23;
            break;
        case 23:
            // The timer restarts here, so the 1.6 of the next step runs from the end of the
            // folding.
            layer.SetArmsOut(false);
            mTimer = 0.0f;
            mStep = 24;
            break;
        case 24:
            if (mTimer < 1.6f) break;
            // Takes back what step 0 set: the commands return, the layer lets go of the point and
            // the barricade is lifted. Marking the point as installed comes last.
            layer.mBridgeInstalled = true;
            layer.SetInstallCommandsEnabled(true);
            layer.mInstallPoint = nullptr;
            point.SetBarricaded(false);
            point.MarkInstalled();
            return kActionFinished;
        default: break; // 14, 15 and beyond 24 wait
    }
    return kActionContinue;
}

EActionInfo& EActionInstall::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mTargetId);
    return info;
}

// The base part goes first and the order is the saved format; SerializeFrom has to read the same
// fields in the same order.
bool EActionInstall::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mTargetId);
    archive.Write(mStep);
    archive.Write(mTimer);
    archive.Write(mSegments);
    return true;
}

bool EActionInstall::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && archive.Read(mTargetId) > 0 &&
           InstallReadStep(archive, mStep, mTimer) && archive.Read(mSegments) > 0;
}

EAction* EGenericObject::PushActionInstall(int32_t mode, EGenericObject* target) {
    return PushActionOf<EActionInstall>(*this, mode, PushPhysics::kRefuse, target);
}

// Goes through a lambda because the bridge variant starts with InitAtBridgePoint rather than Init.
EAction* EGenericObject::PushActionInstallAtBridgePoint(int32_t mode, EBridgeInstallPoint* point) {
    return PushActionWith<EActionInstall>(*this, mode, PushPhysics::kRefuse, [&](EActionInstall& a) {
        return a.InitAtBridgePoint(this, point);
    });
}

// ---- EActionDeinstall ----

EActionDeinstall::EActionDeinstall() {
    mInterruptible = false;
}

// Needs no target: the ladder itself remembers its house in mHouseId.
bool EActionDeinstall::Init(EGenericObject* owner) {
    if (!EAction::Init(owner)) return false;
    mStep = 0;
    mTimer = 0.0f;
    return true;
}

// Handles the crane and the ladder only; a bridge layer ends here with kActionClearList.
int32_t EActionDeinstall::Update() {
    EVehicle* vehicle = Actor::AsVehicle(mOwner);
    EVehicleKind* kind = vehicle ? vehicle->GetKind() : nullptr;
    if (!kind) return kActionClearList;
    if (kind->GetTypeCode() == kInstallCraneCode)
        if (auto* crane = dynamic_cast<EVehicleKindBKF*>(kind)) return UpdateCrane(*crane);
    if (kind->GetTypeCode() == kInstallLadderCode)
        if (auto* ladder = dynamic_cast<EVehicleKindDLK*>(kind)) return UpdateLadder(*vehicle, *ladder);
    return kActionClearList;
}

// The mirror of the way out: mSupportsOut stays true until the supports' animation has ended.
int32_t EActionDeinstall::UpdateCrane(EVehicleKindBKF& crane) {
    if (!crane.mSupportsOut) return kActionFinished;
    if (mStep == 0) {
        mInterruptible = false;
        InstallPlay(mOwner, "supports_in");
        mStep = 1;
    } else if (mStep == 1 && mOwner->IsAnimationFinished()) {
        crane.mSupportsOut = false;
        return kActionFinished;
    }
    return kActionContinue;
}

// Runs the set-up backwards: the basket comes up first, and the supports go in only when it stands
// still.
int32_t EActionDeinstall::UpdateLadder(EVehicle& vehicle, EVehicleKindDLK& ladder) {
    mTimer += GetTickLength();
    if (!ladder.mInstalled) return kActionFinished;
    switch (mStep) {
        case 0:
            rescue::PlayLadderBasketAnimation(vehicle, ladder, "dlk_basket_up");
            // Stays set until the last step, through the supports' animation as well.
            ladder.mBasketMoving = true;
            mTimer = 0.0f;
            mStep = 1;
            return kActionContinue;
        case 1:
            if (rescue::IsLadderBasketStill(ladder)) mStep = 2;
            return kActionContinue;
        case 2:
            InstallPlay(&vehicle, "dlk_support_in");
            mStep = 3;
            mTimer = 0.0f;
            return kActionContinue;
        case 3: {
            if (!vehicle.IsAnimationFinished()) return kActionContinue;
            ladder.SetSupportsOut(false);
            // The house is found by its identifier and unmarked before the rescue target is
            // cleared. -1 means that the ladder served no house.
            if (ladder.mHouseId != -1) {
                EScene* scene = GetScene();
                rescue::MarkLadderHouse(scene ? scene->FindObject(ladder.mHouseId) : nullptr, -1);
            }
            ladder.SetRescueTarget(nullptr);
            ladder.mBasketMoving = false;
            VisBaseEntity_cl* basket = ladder.mBasket ? ladder.mBasket->mEntity : nullptr;
            if (basket && basket->GetMesh()) {
                VisBoundingBox_cl box;
                // Undoes LowerBasketTraceBox by taking the box from the mesh again. It is stored
                // as the custom box, so the next set-up lowers it from the undropped height.
                box.SetEmpty();
                basket->GetMesh()->GetCollisionBoundingBox(box);
                basket->SetCustomTraceBBox(&box);
            }
            return kActionFinished;
        }
        default: return kActionClearList;
    }
}

bool EActionDeinstall::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mStep);
    archive.Write(mTimer);
    return true;
}

bool EActionDeinstall::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && InstallReadStep(archive, mStep, mTimer);
}

EAction* EGenericObject::PushActionDeinstall(int32_t mode) {
    return PushActionOf<EActionDeinstall>(*this, mode, PushPhysics::kRefuse);
}
