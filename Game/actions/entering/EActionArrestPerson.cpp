/*
 * Takes a person into custody as a chain of states, and runs the hand-to-hand fight that may come
 * first. The arrest does little itself: its Update pushes walking, fighting, equipment and linking
 * actions in front of itself, having already set the state to resume in. The fight acts on two
 * persons at once, playing animations on both and queueing actions on the opponent, then trading
 * energy losses per update until an end condition is met. Both actions keep the other person as an
 * id and look it up again on each update, so a person who has vanished ends the action instead of
 * leaving a stale pointer.
 */
#include "Game/actions/entering/EActionArrestPerson.h"

#include "Game/actions/EActionTag.h"
#include "Game/actions/EActionTurnTo.h"
#include "Game/actions/EActionWait.h"
#include "Game/actions/PushAction.h"
#include "Game/actions/entering/EnteringSupport.h"
#include "Game/actions/rescue/CareSupport.h"
#include "Game/common/Rotation.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleAnimal.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/GameVariables.h"
#include "platform/os/random.h"
#include "re_dodeziz/console/console.h"

#include <cmath>
#include <cstdio>

const char EActionArrestPerson::kClassName[] = "EActionArrestPerson";
const char EActionFistFight::kClassName[] = "EActionFistFight";

namespace {

// Negative ids are refused before the scene is asked, because -1 is the value of an opponent that
// was never set.
EPerson* ArrestFindPerson(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? Actor::AsPerson(scene->FindPerson(id)) : nullptr;
}

// The boundary a pursuit keeps to (the scene's map boundary): the inner one when it has
// three points or more, else the outer one.
const EPolygon* ArrestMapBoundary(EScene& scene) {
    if (scene.mMapInnerBoundaries && scene.mMapInnerBoundaries->GetPointCount() >= 3)
        return scene.mMapInnerBoundaries.get();
    return scene.mMapOuterBoundaries.get();
}

void ArrestPlay(EGenericObject& o, const char* name) {
    o.PlayAnimation(BLString(name), true, false, false);
}

} // namespace

// ---- EActionArrestPerson ----------------------------------------------------------------

bool EActionArrestPerson::Init(EGenericObject* owner, EGenericObject* target, bool fistFightFirst) {
    // The target is checked before the base Init runs, so a refusal leaves the fields untouched
    // and PushActionWith removes the action again.
    if (!target || target == owner || !EAction::Init(owner)) return false;
    mTargetId = target->mID;
    mFistFightFirst = fistFightFirst;
    mState = kApproach;
    return true;
}

// The height limit is twice the owner's own box, so someone on another floor does not count as
// reached. A box 18 units high allows a difference of just under 36.
bool EActionArrestPerson::IsNearEnough(EGenericObject& target) {
    const float height = mOwner->mBoxMax.z - mOwner->mBoxMin.z;
    const float dz = std::fabs(target.GetLogicalPosition().z - mOwner->GetLogicalPosition().z);
    return mOwner->GetDistanceTo(&target) < kNear && dz < 2.0f * height;
}

// Turns the owner about the vertical axis only: a target at dx 0, dy 5 gives atan2(5, 0), a
// quarter turn. Closer than 0.1 there is no useful direction, so the heading stays.
void EActionArrestPerson::Face(EGenericObject& target) {
    EGenericObject& owner = *mOwner;
    const VisVector_cl a = owner.GetLogicalPosition();
    const VisVector_cl b = target.GetLogicalPosition();
    const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    if (std::sqrt(dx * dx + dy * dy + dz * dz) <= 0.1f) return;
    const VisMatrix3x3_cl before = owner.GetRotation();
    // The new rotation is set before the search for a free spot, since the turned owner may
    // collide where it stood. If no spot is found, the old rotation comes back and the position is
    // left alone.
    owner.SetRotation(HeadingRotation(std::atan2(dy, dx)));
    VisVector_cl spot = a;
    if (ERouteFinder::Get().FindFreePosition(&owner, spot, 10.0f, 0.5f)) {
        owner.SetPositionVector(spot);
    } else {
        ConPrintAndLog("?TurnTo collision and no free position for new rotation found!");
        owner.SetRotation(before);
    }
}

int32_t EActionArrestPerson::Update() {
    EScene* scene = GetScene();
    EGenericObject* object = scene && mTargetId >= 0 ? scene->FindObject(mTargetId) : nullptr;
    if (!object) {
        ConPrintAndLog("?target to arrest not found.");
        return kActionClearList;
    }
    EPerson* target = Actor::AsPerson(object);
    // Checked in every state, so a target who is hurt, gets into a vehicle or becomes physically
    // simulated midway ends the arrest along with the rest of the list.
    if (!mOwner || !target || target->mLifeState > EPerson::kHealthy || entering::SitsInVehicle(*target) ||
        target->mPhysicsActive)
        return kActionClearList;
    EGenericObject& owner = *mOwner;
    switch (mState) {
        case kApproach:
            if (owner.GetDistanceTo(target) > kNear) {
                const EPolygon* bound = ArrestMapBoundary(*scene);
                const VisVector_cl p = target->GetLogicalPosition();
                // The boundary matters only while the target still has to be walked to; a target
                // within kNear is arrested even outside it. Without a boundary polygon the pursuit
                // is unrestricted.
                if (bound && bound->GetPointCount() > 0 && !bound->ContainsPoint(p.x, p.y))
                    return kActionClearList;
                owner.PushActionFindPathToObject(kPushRunFirst, target, 25, 0.0f, 10.0f, 250.0f);
            }
            // Set in the same update as the push, so the arrest resumes by checking the distance.
            // If the target moved on meanwhile, kFace returns to kApproach and a new path is made.
            mState = kFace;
            return kActionContinue;
        case kFace:
            if (!IsNearEnough(*target)) {
                mState = kApproach;
                return kActionContinue;
            }
            Face(*target);
            // Somebody may have led the target away while the owner was walking, so this is tested
            // before a fight is started.
            if (entering::IsLed(*target)) return kActionClearList;
            if (mFistFightFirst) owner.PushActionFistFight(kPushRunFirst, target);
            mState = kTakeAlong;
            return kActionContinue;
        case kTakeAlong: {
            // The target can already be led by now, in which case no second link is pushed. The
            // glove action below is pushed after the link and so goes in front of it: gloves are
            // fetched first, then the person is taken along.
            if (!entering::IsLed(*target)) owner.PushActionLinkPerson(kPushRunFirst, target, false);
            const EPerson* officer = Actor::AsPerson(&owner);
            if (owner.HasCommand("GetGloves") && !(officer && officer->mEquipment == kGloves))
                owner.PushActionGetEquipmentFromObject(kPushRunFirst, target, kGloves);
            mState = kDone;
            return kActionContinue;
        }
        default: {
            // An arrested person who was the house's second linked person must be taken off its
            // record, or the house would go on listing someone who has left.
            if (EOpenHouse* house = target->GetContainingHouse();
                house && house->GetSecondLinkedPerson() == target) {
                house->mHasSecondPerson = false;
                house->mSecondPersonName = BLWString();
            }
            // An owner who is leading someone keeps the current animation; idle is played only
            // when mLedObjectId is -1.
            if (EPerson* officer = Actor::AsPerson(&owner); officer && owner.mLedObjectId == -1)
                officer->PlayIdleAnimation();
            return kActionFinished;
        }
    }
}

EActionInfo& EActionArrestPerson::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mTargetId);
    info.Data1.SetInt(mFistFightFirst ? 1 : 0);
    return info;
}

// The order of these writes must match the reads in SerializeFrom, as the data carries no field
// names.
bool EActionArrestPerson::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mTargetId);
    archive.Write(mFistFightFirst);
    archive.Write(mState);
    return true;
}

bool EActionArrestPerson::SerializeFrom(EArchive& archive) {
    int32_t state = kApproach;
    if (!EAction::SerializeFrom(archive) || archive.Read(mTargetId) <= 0 ||
        archive.Read(mFistFightFirst) <= 0 || archive.Read(state) <= 0)
        return false;
    // The state goes through a local so that a damaged value never reaches the switch in Update: 2
    // is kept, while 7 or -1 restarts at kApproach.
    mState = state >= kApproach && state <= kDone ? state : kApproach;
    return true;
}

EAction* EGenericObject::PushActionArrestPerson(int32_t mode, EGenericObject* person, bool flag) {
    return PushActionOf<EActionArrestPerson>(*this, mode, PushPhysics::kRefuse, person, flag);
}

// ---- EActionFistFight -------------------------------------------------------------------

EActionFistFight::~EActionFistFight() {
    // An action can leave the list by several routes, and the sound handle is held only here, so
    // destruction is the point that reliably ends the sound.
    StopSound();
}

bool EActionFistFight::Init(EGenericObject* owner, EGenericObject* opponent, bool streetFight,
                            float strength) {
    if (!opponent || opponent == owner || !Actor::AsPerson(owner) || !Actor::AsPerson(opponent) ||
        !EAction::Init(owner))
        return false;
    mStarting = true;
    mExchanges = 0;
    mEnded = false;
    // A hook or script may hand over anything: no number and negative losses count as none.
    mStrength = std::isfinite(strength) && strength > 0.0f ? strength : 0.0f;
    mOpponentId = opponent->mID;
    const int32_t weapon = Actor::AsPerson(opponent)->mEquipment;
    // Taken once at Init: equipment the opponent gains or drops later does not change the code
    // that GetInfo reports.
    mOpponentWeapon = weapon == 64 ? 3 : weapon == 128 ? 4 : 0;
    mStreetFight = streetFight;
    return true;
}

// The role type is tested before the cast, because only an animal role may be read as
// PersonRoleAnimal.
bool EActionFistFight::IsBear() const {
    const EPerson* attacker = Actor::AsPerson(mOwner);
    if (!attacker || attacker->GetRoleType() != EPerson::kRoleAnimal) return false;
    const auto* role = static_cast<const PersonRoleAnimal*>(attacker->GetRole());
    return role && role->mAnimalKind == kKindPolarBear;
}

// A handle of 0 means nothing is playing. Resetting it makes repeated calls harmless and lets
// Start begin a new sound.
void EActionFistFight::StopSound() {
    if (mSound != 0) ESoundPlayer::StopSample(mSound);
    mSound = 0;
}

// Overwrites mSound without stopping the old sample, so callers must make sure it is 0 first.
// Sound number 2 gives fistFight02.wav.
void EActionFistFight::StartSound(const VisVector_cl& at) {
    char file[64];
    std::snprintf(file, sizeof file, "mod:Audio/FX/misc/fistFight0%i.wav", int(mSoundNumber));
    mSound = ESoundPlayer::PlaySample3d(BLWString(file), at.x, at.y, at.z, true);
}

// Runs on updates while mStarting is set and has three outcomes: out of reach or already hurt
// clears the list, a stunned opponent is beaten at once without an exchange, and otherwise the
// fight is set up and mStarting is cleared.
int32_t EActionFistFight::Start(EPerson& attacker, EPerson& opponent) {
    const bool bear = IsBear();
    if (attacker.GetDistanceTo(&opponent) > (bear ? kBearReach : kReach) ||
        opponent.mLifeState >= EPerson::kInjured)
        return kActionClearList;
    if (entering::IsStunned(opponent)) {
        ArrestPlay(attacker, bear ? "idle" : "fistfightend01");
        ArrestPlay(opponent, "fistfightend02");
        StopSound();
        return kActionFinished;
    }
    EAction* running = opponent.GetActionList()->GetFirst();
    // The opponent is turned only if its current action may be interrupted. The lambda is needed
    // because this action is set up through InitToObject, not the Init that PushActionOf calls.
    if (!opponent.mPhysicsActive && (!running || running->mInterruptible))
        PushActionWith<EActionTurnTo>(
            opponent, kPushInterrupt, PushPhysics::kAllow,
            [&](EActionTurnTo& turn) { return turn.InitToObject(&opponent, &attacker, 0.0f); });
    ArrestPlay(attacker, bear ? "attack" : mStreetFight ? "streetfight01" : "fistfight01");
    // Appended, so it plays after the turn just pushed rather than replacing it.
    opponent.PushActionSwitchAnim(kPushAppend, mStreetFight ? "streetfight02" : "fistfight02");
    if (mSound == 0) {
        // Gives 1 or 2, leaving 0 free to mean that no sound was chosen, which SerializeFrom
        // relies on.
        mSoundNumber = (os::rand() & 1) + 1;
        StartSound(attacker.GetLogicalPosition());
    }
    if (EAction* hold = opponent.PushActionNOP(kPushAppend)) hold->mParameter = BLString("fistfight");
    mStarting = false;
    return kActionContinue;
}

int32_t EActionFistFight::Exchange(EPerson& attacker, EPerson& opponent) {
    ++mExchanges;
    const bool squad = attacker.GetRoleType() == EPerson::kRoleSquad;
    const bool drivesAway = attacker.HasCommand("DriveAwayPerson");
    float dealt = 0.0f;
    // A squad attacker deals a fixed 0.5 percent of the opponent's maximum, or nothing when it has
    // the DriveAwayPerson command. Others deal a random part of that: with a maximum of 100 the
    // squad deals 0.5, and a random fraction of 0.4 deals 0.2.
    if (squad)
        dealt = drivesAway ? 0.0f : 0.005f * rescue::VitalMaximum(&opponent);
    else
        dealt = GetRandomFraction() * 0.005f * rescue::VitalMaximum(&opponent);
    if (dealt > 0.0f) opponent.Injure(EPerson::kReasonEnergy, dealt, -1, true);
    if (opponent.mLifeState >= EPerson::kInjured) return kActionClearList;
    // mStrength scales only what the attacker loses. A squad attacker with a maximum of 100 and
    // strength 1 loses 0.25 per exchange; strength 0 costs nothing.
    const float lost = squad ? 0.0025f * mStrength * rescue::VitalMaximum(&attacker)
                             : GetRandomFraction() * 0.005f * mStrength * rescue::VitalMaximum(&attacker);
    if (lost > 0.0f) attacker.Injure(EPerson::kReasonEnergy, lost, -1, true);
    if (attacker.mLifeState >= EPerson::kInjured || entering::IsLed(attacker)) return kActionClearList;
    // The outcome is decided once per three seconds' worth of exchanges, e.g. at the 90th with 30
    // ticks per second. A squad attacker with more life left wins outright, otherwise with a
    // chance of two in three. For other attackers the count just starts again.
    if (mExchanges == 3 * GetTicksPerSecond() && !drivesAway) {
        if (squad && (rescue::VitalValue(&attacker) > rescue::VitalValue(&opponent) || os::rand() % 3 != 0)) {
            ArrestPlay(attacker, "fistfightend01");
            ArrestPlay(opponent, "fistfightend02");
            StopSound();
            mEnded = true;
        }
        mExchanges = 0;
    }
    return kActionContinue;
}

int32_t EActionFistFight::Update() {
    EPerson* attacker = Actor::AsPerson(mOwner);
    EPerson* opponent = ArrestFindPerson(mOpponentId);
    if (!attacker || !opponent || entering::IsLed(*opponent)) return kActionClearList;
    if (mStarting) return Start(*attacker, *opponent);
    // Parting finishes only this action, so whatever is queued behind it still runs, unlike the
    // kActionClearList exits.
    if (attacker->GetDistanceTo(opponent) > (IsBear() ? kBearReach : kReach)) {
        attacker->PlayIdleAnimation();
        if (opponent->GetActionList()->IsEmpty() && opponent->IsHealthy()) opponent->PlayIdleAnimation();
        StopSound();
        return kActionFinished;
    }
    if (mEnded) {
        const bool atRest = opponent->IsAnimationFinished() || entering::HoldsPose(*opponent);
        // Runs once: setting the hold pose below makes this condition false on later updates,
        // while atRest stays true through the same flag. The fight then waits only for the
        // attacker's animation.
        if (atRest && opponent->IsHealthy() && !entering::HoldsPose(*opponent)) {
            opponent->SetRotation(
                VisMath_cl::LookAt(opponent->GetLogicalPosition(), attacker->GetLogicalPosition()));
            opponent->PlayAnimation(BLString("idle"), false, true, false);
            entering::SetHoldPose(*opponent, true);
            StopSound();
        }
        return atRest && attacker->IsAnimationFinished() ? kActionFinished : kActionContinue;
    }
    return Exchange(*attacker, *opponent);
}

// A fight that ended by itself has already dealt with the animations, so only an interruption
// needs this. Clearing the opponent's list drops the queued switch and the waiting action; a led
// opponent is left alone because its actions belong to whoever leads it.
void EActionFistFight::Abort(bool interrupted) {
    if (!interrupted) return;
    EPerson* attacker = Actor::AsPerson(mOwner);
    if (attacker && attacker->IsHealthy()) attacker->PlayIdleAnimation();
    EPerson* opponent = ArrestFindPerson(mOpponentId);
    if (opponent && opponent->IsHealthy() && !entering::IsLed(*opponent)) {
        opponent->PlayIdleAnimation();
        opponent->ClearActions();
    }
}

EActionInfo& EActionFistFight::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mOpponentId);
    // Hands out the address, not a copy, so a holder can change the strength of a running fight.
    // The pointer is valid only as long as the action lives.
    info.Data1.SetPointer(&mStrength);
    info.Data2.SetInt(mOpponentWeapon);
    return info;
}

bool EActionFistFight::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mOpponentId);
    archive.Write(mStarting);
    archive.Write(mExchanges);
    archive.Write(mEnded);
    archive.Write(mOpponentWeapon);
    archive.Write(mStrength);
    archive.Write(mStreetFight);
    archive.Write(mSoundNumber);
    return true;
}

bool EActionFistFight::SerializeFrom(EArchive& archive) {
    // Reading stops at the first failure, and fields read before it keep their new values, so an
    // action that answers false must not be used.
    if (!EAction::SerializeFrom(archive) || archive.Read(mOpponentId) <= 0 || archive.Read(mStarting) <= 0 ||
        archive.Read(mExchanges) <= 0 || archive.Read(mEnded) <= 0 || archive.Read(mOpponentWeapon) <= 0 ||
        archive.Read(mStrength) <= 0 || archive.Read(mStreetFight) <= 0 || archive.Read(mSoundNumber) <= 0)
        return false;
    // Applies the same rule as Init, since a negative loss or one that is not a number would
    // otherwise reach the exchange calculation.
    if (!std::isfinite(mStrength) || mStrength < 0.0f) mStrength = 0.0f;
    if (mSoundNumber != 1 && mSoundNumber != 2) mSoundNumber = 0;
    // The handle is not part of the saved data, so the sound is started anew from its number. Any
    // sample still playing must stop first, or its handle would be lost.
    StopSound();
    if (mSoundNumber != 0)
        if (EPerson* opponent = ArrestFindPerson(mOpponentId)) StartSound(opponent->GetLogicalPosition());
    return true;
}

// An ordinary fight at strength 1; the variant below differs only in letting the caller choose the
// street fight animations.
EAction* EGenericObject::PushActionFistFight(int32_t mode, EGenericObject* opponent) {
    return PushActionOf<EActionFistFight>(*this, mode, PushPhysics::kRefuse, opponent, false, 1.0f);
}

EAction* EGenericObject::PushActionFistFightWithFlag(int32_t mode, EGenericObject* opponent, bool flag) {
    return PushActionOf<EActionFistFight>(*this, mode, PushPhysics::kRefuse, opponent, flag, 1.0f);
}
