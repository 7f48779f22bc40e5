/*
 * Carries out, step by step, the putting out of fires and the cooling of hot objects by persons
 * with an extinguisher or hose and by vehicles with a cannon or ladder. An action keeps its target
 * as an identifier and looks it up again in Update, so a vanished target ends the work.
 * EActionExtinguish lets SelectFire settle on one fire object before it aims and removes heat,
 * while EActionCool works on the target itself. The first Update starts a person's sound, vehicles
 * join in later, and the destructor stops the loop. Saving and loading must keep the same field
 * order.
 */
#include "Game/actions/rescue/Extinguish.h"

#include "Game/actions/PushAction.h"
#include "Game/actions/rescue/RescueSupport.h"
#include "Game/effects/EFireObject.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"
#include "re_dodeziz/geometry.h"

#include <cmath>

const char EActionExtinguish::kClassName[] = "EActionExtinguish";
const char EActionCool::kClassName[] = "EActionCool";
const char EActionCannonExtinguish::kClassName[] = "EActionCannonExtinguish";

namespace {

// Where a fire fighter aims at a fire: its rim toward the owner.
VisVector_cl ExtinguishTargetPoint(EFireObject* fire, EGenericObject* owner) {
    return fire->GetTargetPoint(owner, 28);
}

VisVector_cl ExtinguishFirePosition(EFireObject* fire) {
    VisVector_cl p;
    return fire->GetPosition(p);
}

// The mission's ladder-cannon range (1250 without a mission).
float ExtinguishLadderRange() {
    EMission* mission = GetRunningMission();
    return mission ? mission->GetCoolingRange() : 1250.0f;
}

// A running loop is stored as 1: its handle is this run's own, and a game read back
// restarts the loop under another handle, which would save other bytes each time.
int32_t ExtinguishStoredSample(int32_t sample) {
    return sample > 0 ? 1 : 0;
}

// Reads an int32 sample id and, for a positive one, starts the sound again with play().
template <class PlayFn>
bool ExtinguishReadSample(EArchive& archive, int32_t& sample, PlayFn&& play) {
    // Only a failed read returns false. Whatever play() returns is kept as the new handle, even if
    // no sound came of it, and a stored zero or negative value becomes 0, which means no loop.
    if (archive.Read(sample) <= 0) return false;
    sample = sample > 0 ? play() : 0;
    return true;
}

} // namespace

// ---- EActionExtinguish ------------------------------------------------------------------

EActionExtinguish::~EActionExtinguish() {
    // The fire object is not owned here, so its pointer is only dropped. The sound loop is this
    // action's own and has to be stopped with it.
    mCurrentFire = nullptr;
    rescue::StopLoop(mSample);
}

bool EActionExtinguish::Init(EGenericObject* owner, EGenericObject* target, float power) {
    if (!EAction::Init(owner) || !target) return false;
    mTargetId = target->mID;
    mPower = power;
    mInHouse = false;
    return true;
}

// A person's reach depends on the equipment held at the moment, so it is asked for again in each
// SelectFire. A person with neither tool gets 0, which puts any target at a distance out of reach.
float EActionExtinguish::GetRange() const {
    if (Actor::AsPerson(mOwner)) {
        switch (rescue::EquipmentOf(mOwner)) {
            case rescue::kEquipmentExtinguisher: return kExtinguisherRange;
            case rescue::kEquipmentHose: return kHoseRange;
            default: return 0.0f;
        }
    }
    if (const EVehicleKindCannon* cannon = rescue::CannonOf(mOwner)) return cannon->mRange;
    return kOtherRange;
}

// The pointer is compared with what the scene returns for the remembered identifier and is not
// dereferenced, because the fire may already be deleted. That is why mCurrentFireId is kept beside
// it; the two must be set together.
void EActionExtinguish::CheckCurrentFire() {
    if (mCurrentFire && rescue::FindFire(mCurrentFireId) != mCurrentFire) mCurrentFire = nullptr;
    if (!mCurrentFire) mCurrentFireId = -1;
}

// Settles which fire object this step works on. Continue is returned only with mCurrentFire set,
// and Update relies on that when it aims a cannon. Most dead ends go through FinishOrGiveUp:
// finished if water has already been applied, otherwise give up.
int32_t EActionExtinguish::SelectFire() {
    EGenericObject* target = rescue::FindObject(mTargetId);
    if (!target || target->GetParentObject() || !mOwner) return kActionClearList;
    CheckCurrentFire();
    const float range = GetRange();

    if (EVehicle* vehicle = Actor::AsVehicle(target)) {
        if (vehicle->mWreck || !vehicle->IsBurning()) return FinishOrGiveUp();
        // A vehicle's fire is kept without a new distance test; reach is only checked when the
        // fire is first taken below.
        if (mCurrentFire) return kActionContinue;
        // The vehicle's own fire takes the water whether it is alight or the vehicle only
        // smokes: through it the water reaches the smoke of a defective car.
        if (vehicle->mFireObject && mOwner->GetDistanceTo(vehicle) < range) {
            mCurrentFire = vehicle->mFireObject;
            mCurrentFireId = mCurrentFire->mID;
            return kActionContinue;
        }
    }
    if (mOwner->GetDistanceTo(target) > range) return FinishOrGiveUp();
    // Staying with the present fire while it burns or still has effect points keeps the aim from
    // jumping between fires whose distances are nearly equal. Once it is out of reach the search
    // below starts afresh.
    if (mCurrentFire && (rescue::Burns(mCurrentFire) || rescue::CountEffectPoints(mCurrentFire) > 0) &&
        mOwner->GetDistanceToPoint(ExtinguishTargetPoint(mCurrentFire, mOwner)) <= range)
        return kActionContinue;
    // An object without fire children gives up even after work was done; Update turns this into
    // finished if a current fire is still known.
    if (target->mFireChildren.empty()) return kActionClearList;
    if (!target->IsAnyFireChildBurning()) return FinishOrGiveUp();
    if (mInHouse && !target->IsInsideFireBurning()) return kActionFinished;

    // Two candidates are kept: the nearest burning fire in reach on the owner's side of the wall,
    // and a fallback. With range 300 and matching fires burning at 280, 150 and 200, the first
    // sets the bound to 280, the second lowers it to 150, and the third fails that bound and
    // becomes the fallback, so the fire at 150 is chosen.
    EFireObject* inRange = nullptr;
    EFireObject* other = nullptr;
    float bestInRange = range;
    float nearestOther = 1e30f;
    for (EFireObject* fire : target->mFireChildren) {
        // In-house work skips outside fires altogether. Work from outside does not skip inside
        // fires, but they can only become the fallback.
        if (!fire || (mInHouse && !fire->mInHouse)) continue;
        if (rescue::Burns(fire) && fire->mInHouse == mInHouse) {
            const float d = mOwner->GetDistanceToPoint(ExtinguishTargetPoint(fire, mOwner));
            if (d <= bestInRange) {
                inRange = fire;
                bestInRange = d;
            } else if (d < nearestOther) {
                other = fire;
                nearestOther = d;
            }
        } else {
            // Fires that do not burn, or that lie on the other side of the wall, are measured to
            // their position and not to their rim.
            const float d = mOwner->GetDistanceToPoint(ExtinguishFirePosition(fire));
            if (d <= nearestOther) {
                other = fire;
                nearestOther = d;
            }
        }
    }
    // The fallback may lie beyond the range. It is still returned as work for this step, and the
    // reach test above sorts it out on the next call.
    mCurrentFire = inRange ? inRange : other;
    mCurrentFireId = mCurrentFire ? mCurrentFire->mID : -1;
    return mCurrentFire ? kActionContinue : FinishOrGiveUp();
}

// Applies to persons only. In-house mode is decided once, here, and only if the person stands in
// the very house that is the target; being inside some other house leaves it off.
void EActionExtinguish::Start() {
    EPerson* person = Actor::AsPerson(mOwner);
    if (!person) return;
    const int32_t equipment = rescue::EquipmentOf(person);
    if (equipment == rescue::kEquipmentExtinguisher) {
        person->PlayAnimation(BLString("useextinguis"), true, false, false);
        rescue::StartExtinguisherEffect(person);
    } else if (equipment == rescue::kEquipmentHose) {
        person->PlayAnimation(BLString("usehose"), true, false, false);
    }
    EGenericObject* target = rescue::FindObject(mTargetId);
    EOpenHouse* house = Actor::AsOpenHouse(target);
    if (house && person->GetContainingHouse() == house) mInHouse = true;
}

int32_t EActionExtinguish::Update() {
    if (!mOwner) return kActionClearList;
    EPerson* person = Actor::AsPerson(mOwner);
    // Start has to run before SelectFire, which depends on the in-house mode set there. The
    // started flag is saved, so a loaded game does not run this block again and SerializeFrom
    // brings the sound back.
    if (!mWorkStarted) {
        Start();
        if (person && rescue::EquipmentOf(person) == rescue::kEquipmentExtinguisher)
            mSample = rescue::PlayExtinguisherLoop(person);
        mWorkStarted = true;
    }

    const int32_t r = SelectFire();
    EGenericObject* target = rescue::FindObject(mTargetId);
    // Giving up is softened to finished when the target is still present on its own and a current
    // fire is known. After this line only continue and finished remain.
    if (r == kActionClearList)
        return target && !target->GetParentObject() && mCurrentFire ? kActionFinished : kActionClearList;

    if (EVehicleKindCannon* cannon = rescue::CannonOf(mOwner)) {
        if (r == kActionFinished) {
            if (cannon->HasTarget()) cannon->ClearTarget();
            return kActionFinished;
        }
        // The power is copied to the cannon on each step because GetInfo hands out its address and
        // it may change while the action runs.
        cannon->mExtinguishStrength = mPower;
        if (cannon->mTarget != mCurrentFire) cannon->SetTargetFire(mCurrentFire, mTargetId);
        // No heat is removed and mHasWorked stays false until the cannon points at the fire. If
        // the fire goes out during the turn, the action therefore gives up instead of finishing.
        if (!cannon->mAligned) return kActionContinue;
        if (mSample < 1) mSample = rescue::PlayVehicleLoop(Actor::AsVehicle(mOwner));
    } else if (person && mCurrentFire) {
        const VisVector_cl aim = rescue::Burns(mCurrentFire) ? ExtinguishTargetPoint(mCurrentFire, mOwner)
                                                             : ExtinguishFirePosition(mCurrentFire);
        const int32_t equipment = rescue::EquipmentOf(person);
        if (equipment == rescue::kEquipmentHose) {
            if (!person->mHose) return kActionFinished;
            // At 150 from the aim point the person is sent back towards the 200 limit or beyond;
            // at 250 the jet starts at once. mMovedAway allows this only once, so a person who
            // cannot get farther away sprays from where they stand instead of stepping back
            // forever.
            if (!mMovedAway && person->GetDistanceToPoint(aim) <= kHoseTooClose) {
                person->MoveToObject(kPushRunFirst, target, 33, 0.0f, 50.0f, 200.0f);
                mMovedAway = true;
                rescue::StopLoop(mSample);
            } else {
                rescue::AimWaterJet(person, aim, mCurrentFire->mID);
                // The animation is started only when it is not running, so it is not begun again
                // on each step, yet it returns after the step back.
                if (!rescue::IsPlaying(person, "usehose"))
                    person->PlayAnimation(BLString("usehose"), true, false, false);
                if (mSample == 0) mSample = rescue::PlayLoopAt(person, u"mod:Audio/FX/misc/Hose01.wav");
            }
        } else if (equipment == rescue::kEquipmentExtinguisher) {
            const VisVector_cl v = aim - person->mPosition;
            // A person standing practically on the aim point has no usable direction to turn to,
            // so the facing is left alone.
            if (std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) > 0.01f) {
                const VisMatrix3x3_cl before = person->mRotation;
                VisMatrix3x3_cl facing;
                SetRotationMatrixZ(facing, std::atan2(v.y, v.x));
                // The new facing is set before the search so that the free spot is sought for the
                // turned person. If none is found the old facing returns and the position stays
                // unchanged.
                person->SetRotation(facing);
                VisVector_cl spot = person->mPosition;
                if (ERouteFinder::Get().FindFreePosition(person, spot, 10.0f, 0.5f, 0))
                    person->SetPositionVector(spot);
                else
                    person->SetRotation(before);
            }
        }
    }

    if (mCurrentFire) {
        // Power is positive and heat removal negative, hence the sign. A fire with a parent is
        // cooled through that parent, with 8 for in-house work and 7 otherwise; a fire without one
        // takes the heat directly, with the step length passed along.
        if (EGenericObject* parent = mCurrentFire->mParent)
            parent->ApplyEffect(mInHouse ? 8 : 7, -mPower, nullptr);
        else
            mCurrentFire->AddHeat(-mPower, GetTickLength(), nullptr);
        rescue::CountScore(mOwner, 4);
    }
    if (EOpenHouse* house = Actor::AsOpenHouse(target)) {
        house->KeepOpen();
        house->RefreshOpenState();
    }
    // From here on, running out of fires counts as finished and no longer as giving up.
    mHasWorked = true;
    return r;
}

void EActionExtinguish::Abort(bool /*interrupted*/) {
    if (EVehicleKindCannon* cannon = rescue::CannonOf(mOwner)) {
        if (cannon->HasTarget()) cannon->ClearTarget();
    }
    if (EPerson* person = Actor::AsPerson(mOwner)) {
        const int32_t equipment = rescue::EquipmentOf(person);
        if (equipment == rescue::kEquipmentExtinguisher || equipment == rescue::kEquipmentHose)
            person->PlayIdleAnimation();
        rescue::StopWaterJet(person);
        rescue::StopExtinguisherEffect(person);
    }
}

EActionInfo& EActionExtinguish::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mTargetId);
    // This pointer leads into the action itself and must not be used after the action is gone.
    info.Data1.SetPointer(&mPower);
    return info;
}

bool EActionExtinguish::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    // Drops a fire the scene no longer knows, since its identifier is read through the pointer
    // below.
    CheckCurrentFire();
    archive.Write(mTargetId);
    archive.Write(mHasWorked);
    archive.Write(mInHouse);
    archive.Write(mPower);
    archive.Write(mWorkStarted);
    archive.Write(int32_t(mCurrentFire ? mCurrentFire->mID : -1));
    archive.Write(ExtinguishStoredSample(mSample));
    archive.Write(mMovedAway);
    return true;
}

bool EActionExtinguish::SerializeFrom(EArchive& archive) {
    int32_t fireId = -1;
    // The chain of tests reads the fields in exactly the order SerializeTo writes them and stops
    // at the first failure. The base part comes first because the sound restart needs the owner.
    if (!EAction::SerializeFrom(archive) || archive.Read(mTargetId) <= 0 || archive.Read(mHasWorked) <= 0 ||
        archive.Read(mInHouse) <= 0 || archive.Read(mPower) <= 0 || archive.Read(mWorkStarted) <= 0 ||
        archive.Read(fireId) <= 0)
        return false;
    // If the saved fire cannot be found, the action loads without one and SelectFire picks another
    // on the next step.
    mCurrentFire = rescue::FindFire(fireId);
    mCurrentFireId = mCurrentFire ? fireId : -1;
    const bool sampleRead = ExtinguishReadSample(archive, mSample, [&]() -> int32_t {
        EPerson* person = Actor::AsPerson(mOwner);
        switch (rescue::EquipmentOf(mOwner)) {
            case rescue::kEquipmentExtinguisher: return rescue::RestartExtinguisherLoop(person);
            case rescue::kEquipmentHose: return rescue::PlayLoopAt(mOwner, u"mod:Audio/FX/misc/Hose01.wav");
            default: return person ? 0 : rescue::PlayVehicleLoop(Actor::AsVehicle(mOwner));
        }
    });
    return sampleRead && archive.Read(mMovedAway) > 0;
}

EAction* EGenericObject::PushActionExtinguish(int32_t mode, EGenericObject* target, float value) {
    return PushActionOf<EActionExtinguish>(*this, mode, PushPhysics::kRefuse, target, value);
}

// ---- EActionCool --------------------------------------------------------------------------

EActionCool::~EActionCool() {
    rescue::StopLoop(mSample);
}

bool EActionCool::Init(EGenericObject* owner, EGenericObject* target) {
    if (!EAction::Init(owner) || !target || !(target->mObjectFlags & kFlagCoolable)) return false;
    mTargetId = target->mID;
    mWorkStarted = false;
    return true;
}

// There is no test for the target being cool enough: the work goes on until the target vanishes,
// loses its flag or gets out of reach, or the hose is gone.
int32_t EActionCool::Update() {
    if (!mOwner) return kActionFinished;
    EPerson* person = Actor::AsPerson(mOwner);
    const int32_t equipment = rescue::EquipmentOf(mOwner);
    if (!mWorkStarted) {
        if (person) {
            if (equipment == rescue::kEquipmentExtinguisher) {
                person->PlayAnimation(BLString("useextinguis"), true, false, false);
                mSample = rescue::PlayExtinguisherLoop(person);
            } else {
                mSample = rescue::PlayLoopAt(person, u"mod:Audio/FX/misc/Hose01.wav");
            }
        }
        mWorkStarted = true;
    }

    EGenericObject* target = rescue::FindObject(mTargetId);
    if (!target || !(target->mObjectFlags & kFlagCoolable)) return kActionFinished;

    if (EVehicleKindCannon* cannon = rescue::CannonOf(mOwner)) {
        if (mOwner->GetDistanceTo(target) > cannon->mRange) return kActionFinished;
        cannon->SetTarget(target);
        if (!cannon->mAligned) return kActionContinue;
        if (mSample < 1) mSample = rescue::PlayVehicleLoop(Actor::AsVehicle(mOwner));
        // The effect is ten times the strength, so a strength of 15 removes 150. By the same
        // factor a person removes 150 with the extinguisher and 400 with the hose, while the
        // ladder uses its fixed 250.
        target->ApplyEffect(7, -10.0f * cannon->mExtinguishStrength, nullptr);
        rescue::CountScore(mOwner, 5);
        return kActionContinue;
    }
    if (EVehicleKindDLK* ladder = rescue::LadderOf(mOwner)) {
        if (mOwner->GetDistanceTo(target) > ExtinguishLadderRange()) return kActionFinished;
        ladder->mCannonTarget = target;
        if (mSample < 1) mSample = rescue::PlayLoopAt(mOwner, u"mod:Audio/FX/vehicles/extinguish01.wav");
        target->ApplyEffect(7, kLadderHeat, nullptr);
        rescue::CountScore(mOwner, 5);
        return kActionContinue;
    }
    // Any other vehicle, and an owner that is neither person nor vehicle, has no water.
    if (!person) return kActionFinished;

    float rate = kExtinguisherRate;
    if (equipment == rescue::kEquipmentExtinguisher) {
        if (person->GetDistanceTo(target) > kExtinguisherRange) return kActionFinished;
        if (!rescue::IsExtinguisherEffectOn(person)) rescue::StartExtinguisherEffect(person);
    } else if (equipment == rescue::kEquipmentHose) {
        if (person->GetDistanceTo(target) > kHoseRange || !person->mHose) return kActionFinished;
        // The jet is aimed only while it is off, unlike in EActionExtinguish, which aims again on
        // each step.
        if (!rescue::IsWaterJetOn(person)) {
            VisVector_cl aim;
            target->GetApproachPosition(aim, person, Actor::AsVehicle(target) ? 7 : 0, nullptr);
            rescue::AimWaterJet(person, aim, target->mID);
            if (!rescue::IsPlaying(person, "usehose"))
                person->PlayAnimation(BLString("usehose"), true, false, false);
        }
        rate = kHoseRate;
    }
    // Inside or outside is asked on each step here and holds for any house, not just one that is
    // the target.
    target->ApplyEffect(person->GetContainingHouse() ? 8 : 7, -10.0f * rate, nullptr);
    rescue::CountScore(mOwner, 5);
    return kActionContinue;
}

void EActionCool::Abort(bool /*interrupted*/) {
    if (EVehicleKindCannon* cannon = rescue::CannonOf(mOwner)) {
        if (cannon->HasTarget()) cannon->ClearTarget();
    }
    // The ladder holds a plain pointer to the target, so it must be cleared when the work is
    // broken off.
    if (EVehicleKindDLK* ladder = rescue::LadderOf(mOwner)) ladder->mCannonTarget = nullptr;
    if (EPerson* person = Actor::AsPerson(mOwner)) {
        if (rescue::EquipmentOf(person) == rescue::kEquipmentExtinguisher)
            person->PlayAnimation(BLString("idleequipped"), true, false, false);
        rescue::StopWaterJet(person);
        rescue::StopExtinguisherEffect(person);
    }
}

EActionInfo& EActionCool::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mTargetId);
    return info;
}

bool EActionCool::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mTargetId);
    archive.Write(mWorkStarted);
    archive.Write(int32_t(-1));
    archive.Write(ExtinguishStoredSample(mSample));
    return true;
}

bool EActionCool::SerializeFrom(EArchive& archive) {
    int32_t fireId = -1;
    if (!EAction::SerializeFrom(archive) || archive.Read(mTargetId) <= 0 || archive.Read(mWorkStarted) <= 0 ||
        archive.Read(fireId) <= 0)
        return false;
    // The stored fire identifier is read only to keep the position in the archive and is then
    // ignored.
    mFire = nullptr;
    return ExtinguishReadSample(archive, mSample, [&]() -> int32_t {
        if (EPerson* person = Actor::AsPerson(mOwner))
            return rescue::EquipmentOf(person) == rescue::kEquipmentExtinguisher
                       ? rescue::RestartExtinguisherLoop(person)
                       : rescue::PlayLoopAt(person, u"mod:Audio/FX/misc/Hose01.wav");
        if (rescue::LadderOf(mOwner))
            return rescue::PlayLoopAt(mOwner, u"mod:Audio/FX/vehicles/extinguish01.wav");
        return rescue::PlayVehicleLoop(Actor::AsVehicle(mOwner));
    });
}

EAction* EGenericObject::PushActionCool(int32_t mode, EGenericObject* object) {
    return PushActionOf<EActionCool>(*this, mode, PushPhysics::kRefuse, object);
}
