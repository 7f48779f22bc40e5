/*
 * Turns a ladder towards a target and extends it, and moves a wheel loader's bucket up or down.
 * For the ladder, Update first asks NeedsTurn whether there is anything to do, then draws the
 * ladder in, takes fresh aims from ComputeAim, and steps elevation, turntable and extension
 * towards them one after the other. ComputeAim holds the geometry for both: it picks a point on
 * the target, shortens it to an obstacle in the way, and derives angles and length from the
 * ladder's base. The bucket action changes the loader on its first update and finishes on its
 * third.
 */
#include "Game/actions/rescue/LadderAim.h"

#include "Game/actions/PushAction.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/sound/soundplayer.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindTransporter.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"
#include "platform/engine/vcollision.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/geometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

const char EActionTurnBase::kClassName[] = "EActionTurnBase";
const char EActionMoveBucket::kClassName[] = "EActionMoveBucket";

namespace {

constexpr const char16_t kTurnBaseWinch[] = u"mod:Audio/FX/vehicles/Winch02.wav";
// 180 divided by pi: the headings and acos are turned from radians into degrees, the unit of the
// ladder's angles.
constexpr float kTurnBaseRadToDeg = 57.29578f;
constexpr int32_t kTurnBaseLadderCode = 6;
constexpr int32_t kWheelLoaderCode = 100;

// Gives null for a null vehicle, for another vehicle type and for a kind that is not a ladder, so
// callers need only one check.
EVehicleKindDLK* TurnBaseLadder(EVehicle* vehicle) {
    return vehicle && vehicle->GetVehicleType() == kTurnBaseLadderCode
               ? dynamic_cast<EVehicleKindDLK*>(vehicle->GetKind())
               : nullptr;
}

bool TurnBaseSpecialAim() {
    EMission* mission = GetRunningMission();
    return mission && mission->IsSpecialLadderAim();
}

// Takes off or adds at most one full turn: 270 becomes -90 and -190 becomes 170. Exactly 180 and
// -180 stay as they are.
float TurnBaseFold180(float degrees) {
    if (degrees > 180.0f) degrees -= 360.0f;
    if (degrees < -180.0f) degrees += 360.0f;
    return degrees;
}

// The ladder's parts and the vehicle's child models must not stop the trace to the aim;
// afterwards the first part traces by its box again and the others by their triangles.
struct TurnBaseTraceQuiet {
    // Collects only parts that exist and have an entity, so a ladder without its parts can be
    // traced too.
    explicit TurnBaseTraceQuiet(EVehicle& vehicle, EVehicleKindDLK& ladder) {
        for (EGenericObject* part : {ladder.mBase, ladder.mBasket, ladder.mCannon, ladder.mNozzle})
            if (part && part->mEntity) mParts.push_back(part->mEntity);
        for (auto& [id, child] : vehicle.mChildModels)
            if (child.mEntity) mChildren.push_back(child.mEntity);
        for (VisBaseEntity_cl* e : mParts) e->SetTraceAccuracy(0);
        for (VisBaseEntity_cl* e : mChildren) e->SetTraceAccuracy(0);
    }
    ~TurnBaseTraceQuiet() {
        for (size_t i = 0; i < mParts.size(); ++i) mParts[i]->SetTraceAccuracy(i == 0 ? 2 : 7);
        for (VisBaseEntity_cl* e : mChildren) e->SetTraceAccuracy(7);
    }
    // A copy would restore the accuracies a second time, perhaps while the trace still needs them
    // off.
    TurnBaseTraceQuiet(const TurnBaseTraceQuiet&) = delete;
    TurnBaseTraceQuiet& operator=(const TurnBaseTraceQuiet&) = delete;
    std::vector<VisBaseEntity_cl*> mParts, mChildren;
};

} // namespace

// ---- turning the ladder ----

EActionTurnBase::~EActionTurnBase() {
    // The winch sound is stopped here and not in Update, so it ends however the action ends. 0
    // means that none was started.
    if (mSample) ESoundPlayer::StopSample(mSample);
}

// The aims set here are only placeholders; the real ones are computed when mAimDue is set at the
// end of the retract phase.
bool EActionTurnBase::Init(EGenericObject* owner, EGenericObject* target) {
    if (!EAction::Init(owner) || !target) return false;
    mPitchAim = kLowPitch;
    mYawAim = 0.0f;
    mExtensionAim = 0.0f;
    mPhase = kRetract;
    mAimDue = false;
    mTurnStarted = false;
    mSample = 0;
    mMinExtension = kMinExtension;
    mTargetId = target->mID;
    return true;
}

// Works out the elevation, turntable angle and extension that bring the ladder to the target.
// NeedsTurn passes false for forUpdate and Update passes true, which changes the choice of point
// and the handling of obstacles.
EActionTurnBase::Aim EActionTurnBase::ComputeAim(EVehicle& vehicle, EVehicleKindDLK& ladder,
                                                 EGenericObject& target, bool forUpdate) {
    const bool special = TurnBaseSpecialAim();
    const bool house = target.GetType() == kActorHouse || target.GetType() == kActorOpenHouse;
    VisVector_cl aim;
    // Reads as forUpdate ? (house && burning) : house, so during the turn itself only a burning
    // house gets this approach position.
    if (forUpdate ? house && target.mBurning : house)
        target.GetApproachPosition(aim, &vehicle, 26, nullptr);
    else if (special)
        target.GetApproachPosition(aim, forUpdate ? &vehicle : nullptr, 29, nullptr);
    else
        target.GetApproachPosition(aim, nullptr, 8, nullptr);

    // Until the ladder has parts, the turntable stands on the vehicle's roof and the basket
    // on the turntable.
    VisVector_cl base = vehicle.GetLogicalPosition();
    if (ladder.mBase)
        base = ladder.mBase->GetLogicalPosition();
    else if (vehicle.mBoxMax.z > base.z)
        base.z = vehicle.mBoxMax.z;
    const VisVector_cl basket = ladder.mBasket ? ladder.mBasket->GetLogicalPosition() : base;
    {
        // The inner block ends right after the trace, so the trace accuracies are back before
        // anything else runs.
        TurnBaseTraceQuiet quiet(vehicle, ladder);
        // The vehicle's own body stands around the stand-in turntable point.
        const VisBaseEntity_cl* ignore[] = {ladder.mBase ? nullptr : vehicle.mEntity, nullptr};
        VisCollisionToolkit_cl toolkit;
        EScene* scene = GetScene();
        // A false result means that the line is blocked, and the aim then moves to the point of
        // the hit. In the special aim an update keeps the target's own point even when something
        // stands in between.
        if (!toolkit.TraceLine(base, aim, 0xFFFFFFFFu, 0xFFFFFFFFu, ignore) && !(forUpdate && special)) {
            // The nearest hit that is not the ladder vehicle itself (its lights and fittings).
            for (const VisTraceLineInfo_t& hit : toolkit.GetTraceInfoTable()) {
                if (!hit.detected) continue;
                if (hit.colliderEntity && scene && scene->FindObjectByEntity(hit.colliderEntity) == &vehicle)
                    continue;
                aim = VisVector_cl(hit.touchPoint.x, hit.touchPoint.y, hit.touchPoint.z, 1.0f);
                break;
            }
        }
    }
    // The aim is raised after the trace, so a point moved to an obstacle gets the same 90 on top.
    aim.z += 90.0f;

    Aim result;
    const VisVector_cl d = aim - base;
    const float d1 = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const VisVector_cl b = basket - base;
    const float d2 = std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z);
    const bool farBelow = aim.z - basket.z <= -100.0f;
    // The extension needed is the distance from base to aim, less the distance from base to basket
    // and a margin. With 1000 and 300 this leaves 470 at the margin of 230, and 570 at 130 when
    // the aim lies 100 or more below the basket. A negative result means that the target is too
    // near.
    const float margin = aim.z - basket.z > -100.0f ? 230.0f : 130.0f;
    result.needed = d1 - (d2 + margin);
    // Elevation is 0 for a level aim and negative upwards: d.z / d1 = 0.5 gives 60 - 90 = -30. The
    // test for d1 keeps the division from zero, and the clamp keeps rounding errors out of acos.
    if (farBelow || d1 <= 0.0f)
        result.pitch = kLowPitch;
    else
        result.pitch = std::acos(std::clamp(d.z / d1, -1.0f, 1.0f)) * kTurnBaseRadToDeg - 90.0f;

    // Both headings are rounded to whole degrees, and the yaw is their difference, relative to the
    // vehicle's front.
    const float toAim = std::round(HeadingFromVector(VisVector_cl(d.x, d.y, 0.0f)) * kTurnBaseRadToDeg);
    const float forward = std::round(HeadingFromMatrix(vehicle.GetRotation()) * kTurnBaseRadToDeg);
    float yaw = TurnBaseFold180(toAim - forward);
    // Shifts the yaw by a full turn when the way round would exceed 180. With a yaw of 170 and the
    // turntable at -170 the difference is 340, so the yaw becomes -190 and the ladder turns 20
    // instead. The result can therefore lie outside -180 to 180.
    if (yaw - ladder.mTurntableAngle > 180.0f) yaw -= 360.0f;
    if (ladder.mTurntableAngle - yaw > 180.0f) yaw += 360.0f;
    result.yaw = yaw;

    // Never below kMinExtension: the outer max wins even over a smaller GetMaxExtension.
    result.extension =
        farBelow ? kMinExtension : std::max(std::min(result.needed, ladder.GetMaxExtension()), kMinExtension);
    return result;
}

// The ladder is left alone when elevation is within 5 degrees, the turntable within 10 and the
// extension needed is under 50 either way.
bool EActionTurnBase::NeedsTurn(EVehicle& vehicle, EVehicleKindDLK& ladder, EGenericObject& target) {
    const Aim aim = ComputeAim(vehicle, ladder, target, false);
    const float needed = std::min(aim.needed, ladder.GetMaxExtension());
    if (std::fabs(aim.pitch - ladder.mElevation) <= 5.0f &&
        std::fabs(aim.yaw - ladder.mTurntableAngle) <= 10.0f && std::fabs(needed) < 50.0f)
        return false;
    // A ladder at full length that still falls short stays as it stands, whatever its angles.
    if (ladder.mExtension >= ladder.GetMaxExtension() && aim.needed > 0.0f) return false;
    return true;
}

int32_t EActionTurnBase::Update() {
    EScene* scene = GetScene();
    EGenericObject* target = scene ? scene->FindObject(mTargetId) : nullptr;
    if (!target || !mOwner) return kActionClearList;
    EVehicle* vehicle = nullptr;
    if (mOwner->GetType() == kActorVehicle) {
        // The owner can be the ladder vehicle or a person riding in it; both lead to the same
        // ladder.
        vehicle = Actor::AsVehicle(mOwner);
    } else if (const EPerson* person = Actor::AsPerson(mOwner); person && person->mTransportVehicleId >= 0) {
        vehicle = Actor::AsVehicle(scene->FindVehicle(person->mTransportVehicleId));
    }
    EVehicleKindDLK* ladder = TurnBaseLadder(vehicle);
    if (!ladder) return kActionClearList;

    // Runs once per action. The flag is saved, so a loaded action neither asks NeedsTurn again nor
    // starts a second sound here.
    if (!mTurnStarted) {
        mTurnStarted = true;
        if (!NeedsTurn(*vehicle, *ladder, *target)) return kActionFinished;
        const VisVector_cl& p = mOwner->GetLogicalPosition();
        mSample = ESoundPlayer::PlaySample3d(BLWString(kTurnBaseWinch), p.x, p.y, p.z, true);
    }
    // Set when the retract phase ends and served on the next tick, before the switch, so the
    // elevation phase works with fresh aims. They are computed after drawing in because the
    // basket's position enters into them.
    if (mAimDue) {
        mAimDue = false;
        const Aim aim = ComputeAim(*vehicle, *ladder, *target, true);
        mPitchAim = aim.pitch;
        mYawAim = aim.yaw;
        mExtensionAim = aim.extension;
        // Too near for the ladder: docked at a house, the unit's orders end with it.
        if (aim.needed < 0.0f) return ladder->mHouseId >= 0 ? kActionClearList : kActionFinished;
    }
    switch (mPhase) {
        case kRetract:
            // The special aim skips the drawing in. Otherwise the ladder shortens tick by tick
            // until it is at mMinExtension or below.
            if (TurnBaseSpecialAim() || ladder->mExtension <= mMinExtension) {
                mPhase = kPitch;
                mAimDue = true;
            } else {
                ladder->Extend(-2.0f);
            }
            return kActionContinue;
        case kPitch:
            // The step asked for is smaller than the tolerance of 2, which keeps the ladder from
            // swinging back and forth around its aim.
            if (std::fabs(ladder->mElevation - mPitchAim) >= 2.0f) {
                ladder->Elevate(ladder->mElevation <= mPitchAim ? 1.0f : -1.0f);
                return kActionContinue;
            }
            mPhase = kTurn;
            return kActionContinue;
        case kTurn:
            // The plain difference is enough here, because ComputeAim has already shifted the yaw
            // to the shorter way round.
            if (std::fabs(ladder->mTurntableAngle - mYawAim) >= 2.0f) {
                ladder->Turn(mYawAim > ladder->mTurntableAngle ? 2.0f : -2.0f);
                return kActionContinue;
            }
            mPhase = kExtend;
            return kActionContinue;
        case kExtend:
            if (std::fabs(ladder->mExtension - mExtensionAim) >= 2.0f) {
                const float before = ladder->mExtension;
                ladder->Extend(mExtensionAim > ladder->mExtension ? 2.0f : -2.0f);
                // A ladder at its full length cannot grow further: the phase ends there.
                if (ladder->mExtension != before) return kActionContinue;
            }
            mPhase = kDone;
            return kActionContinue;
        case kDone: return kActionFinished;
        default: return kActionClearList;
    }
}

EActionInfo& EActionTurnBase::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mTargetId);
    info.Data1.SetInt(mPhase);
    return info;
}

// The sample's number is of no use to the loading game, but being nonzero it tells SerializeFrom
// that the winch was sounding. The order of the fields is the saved format.
bool EActionTurnBase::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mTargetId);
    archive.Write(mPhase);
    archive.Write(mAimDue);
    archive.Write(mPitchAim);
    archive.Write(mYawAim);
    archive.Write(mExtensionAim);
    archive.Write(mMinExtension);
    archive.Write(mTurnStarted);
    archive.Write(mSample);
    return true;
}

// A field that cannot be read fails the load before any sound is started.
bool EActionTurnBase::SerializeFrom(EArchive& archive) {
    if (!EAction::SerializeFrom(archive) || archive.Read(mTargetId) <= 0 || archive.Read(mPhase) <= 0 ||
        archive.Read(mAimDue) <= 0 || archive.Read(mPitchAim) <= 0 || archive.Read(mYawAim) <= 0 ||
        archive.Read(mExtensionAim) <= 0 || archive.Read(mMinExtension) <= 0 ||
        archive.Read(mTurnStarted) <= 0 || archive.Read(mSample) <= 0)
        return false;
    // The saving game's sample is gone; a new one on this machine.
    if (mSample && mOwner) {
        const VisVector_cl& p = mOwner->GetLogicalPosition();
        mSample = ESoundPlayer::PlaySample3dLocal(BLWString(kTurnBaseWinch), p.x, p.y, p.z, true);
    }
    return true;
}

// ---- the loader's bucket ----

bool EActionMoveBucket::Init(EGenericObject* owner, EGenericObject* /*object*/, bool up) {
    if (!EAction::Init(owner)) return false;
    EVehicle* vehicle = Actor::AsVehicle(owner);
    auto* loader = vehicle && vehicle->GetVehicleType() == kWheelLoaderCode
                       ? dynamic_cast<EVehicleKindRL*>(vehicle->GetKind())
                       : nullptr;
    if (!loader) return false;
    // Refuses only a bucket that rests where it is wanted. One that is still moving takes either
    // order.
    if (loader->GetBucketPosition() == up && !loader->IsBucketMoving()) return false;
    mPhase = 0;
    mValue = 0.0f;
    mUp = up;
    // Set already at the start, so the loader counts as moving until the first update clears the
    // flag.
    loader->SetBucketMoving(true);
    mInterruptible = false;
    return true;
}

// All the work is done in phase 0; the other two only let an update pass before the action ends.
// If the loader can no longer be found, its part is skipped and the action still runs out.
int32_t EActionMoveBucket::Update() {
    switch (mPhase) {
        case 0: {
            EVehicle* vehicle = mOwner ? Actor::AsVehicle(mOwner) : nullptr;
            if (auto* loader = vehicle ? dynamic_cast<EVehicleKindRL*>(vehicle->GetKind()) : nullptr) {
                loader->SetBucketPosition(mUp);
                loader->SetBucketMoving(false);
            }
            mPhase = 1;
            return kActionContinue;
        }
        case 1: mPhase = 2; return kActionContinue;
        case 2: return kActionFinished;
        default: return kActionContinue;
    }
}

// Starts from an empty info and does not call the base class, so nothing but the owner is filled
// in.
EActionInfo& EActionMoveBucket::GetInfo(EActionInfo& info) {
    info = EActionInfo{};
    info.Owner = mOwner;
    return info;
}

// The phase goes through WriteInt and has to be read back with ReadInt.
bool EActionMoveBucket::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.WriteInt(mPhase);
    archive.Write(mValue);
    archive.Write(mUp);
    return true;
}

bool EActionMoveBucket::SerializeFrom(EArchive& archive) {
    // The bucket move may not be interrupted: a phase it does not have would hold the loader.
    return EAction::SerializeFrom(archive) && archive.ReadInt(mPhase) > 0 && archive.Read(mValue) > 0 &&
           archive.Read(mUp) > 0 && mPhase >= 0 && mPhase <= 2;
}

// ---- push methods ----

EAction* EGenericObject::PushActionTurnBase(int32_t mode, EGenericObject* target) {
    return PushActionOf<EActionTurnBase>(*this, mode, PushPhysics::kRefuse, target);
}

// The lambda hands Init the direction as well as the object.
EAction* EGenericObject::PushActionMoveBucket(int32_t mode, EGenericObject* object, bool up) {
    return PushActionWith<EActionMoveBucket>(*this, mode, PushPhysics::kRefuse,
                                             [&](EActionMoveBucket& a) { return a.Init(this, object, up); });
}
