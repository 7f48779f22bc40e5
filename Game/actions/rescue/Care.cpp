/*
 * Drives the examination and the treatment of a person as state machines that advance by one
 * Update call per simulation step. Most transitions wait for the unit's current animation to end,
 * so each state starts the animation the next one waits for. The patient is held as an identifier
 * and looked up again each step, and a lookup that fails clears the action list. Treatment hands a
 * per-step share of life to the patient's Medicate and runs down its wound time alongside. The
 * being-treated flag on the patient keeps two treatments from starting on one person, so paths
 * that set it depend on a later state or Abort to release it.
 */
#include "Game/actions/rescue/Care.h"

#include "Game/actions/PushAction.h"
#include "Game/actions/rescue/CareSupport.h"
#include "Game/actions/rescue/RescueSupport.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleSquad.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "re_dodeziz/geometry.h"

#include <algorithm>
#include <cmath>

const char EActionCheckVictim::kClassName[] = "EActionCheckVictim";
const char EActionTreatPerson::kClassName[] = "EActionTreatPerson";

namespace {

// Gives null for a negative identifier, such as the -1 Abort leaves in mVictimId, and while there
// is no scene, so callers need only one null test.
EPerson* CareFindPerson(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? Actor::AsPerson(scene->FindPerson(id)) : nullptr;
}

void CarePlay(EGenericObject* object, const char* animation) {
    if (object) object->PlayAnimation(BLString(animation), true, false, false);
}

// Heal rates are per second; Update runs once per simulation step.
float CarePerStep(float ratePerSecond) {
    // A rate of 3 at 30 ticks per second gives 0.1 per call. Calling this more than once per step
    // would speed up the healing.
    return ratePerSecond / float(GetTicksPerSecond());
}

float CareStepTime() {
    return EAction::GetTickLength();
}

// A wound that must be dressed (a harmless bite) leaves its patient a treatment time: the
// seconds of treatment at the patient's own medication rate it still needs once its life is
// full. Each step takes off the step time scaled by this treatment's rate over that one, so
// first aid at the lower rate takes longer. The time is the patient's and is saved with it:
// a treatment broken off, or resumed after a load, finishes only the rest.
void CareUseTreatmentTime(EPerson* victim, float ratePerSecond) {
    // Zero means no dressing is outstanding, which is the case CareWoundOpen reports as closed.
    if (victim->mTreatmentTime <= 0.0f) return;
    const float gain = victim->mMedicateLifeGain;
    // With a medication rate of 4 and first aid at 1 the share is 0.25, so a wound of 3 seconds
    // takes 12. A patient without a medication rate gets a share of 1, which also avoids dividing
    // by zero.
    const float share = gain > 0.0f ? ratePerSecond / gain : 1.0f;
    // The clamp makes the last step end at exactly 0 instead of a small negative rest.
    victim->mTreatmentTime = std::max(0.0f, victim->mTreatmentTime - CareStepTime() * share);
}

bool CareWoundOpen(const EPerson* victim) {
    return victim->mTreatmentTime > 0.0f;
}

// The dead count as critical too, which is what lets a healer start the defibrillator on them.
bool CareIsCritical(const EPerson* p) {
    return p->mLifeState == EPerson::kDying || p->mLifeState == EPerson::kDead;
}

} // namespace

// ---- EActionCheckVictim -----------------------------------------------------------------

EActionCheckVictim::EActionCheckVictim() {
    mInterruptible = false;
}

bool EActionCheckVictim::Init(EGenericObject* owner, EGenericObject* victim, float duration) {
    if (!EAction::Init(owner) || !victim || !Actor::AsPerson(owner)) return false;
    // Keeps the identifier, not the pointer, because the victim may leave the scene between two
    // steps. Whether it is a person is settled by the lookup in Update, not here.
    mVictimId = victim->mID;
    mDuration = duration;
    return true;
}

int32_t EActionCheckVictim::Update() {
    EPerson* victim = CareFindPerson(mVictimId);
    // Tested in every state, so a victim that moves more than 100 away ends the examination even
    // while the unit is standing up. Exactly 100 still passes.
    if (!victim || !mOwner || mOwner->GetDistanceTo(victim) > kMaxDistance) return kActionClearList;
    switch (mState) {
        case kStart:
            CarePlay(mOwner, "kneeldown");
            mState = kKneeling;
            return kActionContinue;
        case kKneeling:
            if (mOwner->IsAnimationFinished()) {
                CarePlay(mOwner, "treatinjured1");
                // The duration covers the examination alone. Kneeling and standing up come on top
                // of it.
                mElapsed = 0.0f;
                mState = kExamining;
            }
            return kActionContinue;
        case kExamining:
            mElapsed += CareStepTime();
            // The step time is added before the comparison, so even a duration of 0 spends one
            // step in this state.
            if (mElapsed >= mDuration) {
                CarePlay(mOwner, "standup");
                mState = kStandingUp;
            }
            return kActionContinue;
        case kStandingUp: return mOwner->IsAnimationFinished() ? kActionFinished : kActionContinue;
        default: return kActionContinue;
    }
}

void EActionCheckVictim::Abort(bool /*interrupted*/) {
    // The action may end while the unit is kneeling, so the idle animation replaces whatever pose
    // was playing.
    if (EPerson* person = Actor::AsPerson(mOwner)) person->PlayIdleAnimation();
}

EActionInfo& EActionCheckVictim::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mVictimId);
    info.Data1.SetFloat(mDuration);
    return info;
}

bool EActionCheckVictim::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    // SerializeFrom reads these fields in the same order, with the duration ahead of the state.
    // Changing one side alone breaks saved games.
    archive.Write(mVictimId);
    archive.Write(mDuration);
    archive.Write(mState);
    archive.Write(mElapsed);
    return true;
}

bool EActionCheckVictim::SerializeFrom(EArchive& archive) {
    int32_t state = 0;
    if (!EAction::SerializeFrom(archive) || archive.Read(mVictimId) <= 0 || archive.Read(mDuration) <= 0 ||
        archive.Read(state) <= 0 || archive.Read(mElapsed) <= 0)
        return false;
    // The state goes through a local and is stored only when it lies between 0 and 3, because
    // Update would wait forever in an unknown state.
    if (state < kStart || state > kStandingUp) return false;
    mState = state;
    return true;
}

EAction* EGenericObject::PushActionCheckVictim(int32_t mode, EGenericObject* object, float value) {
    return PushActionOf<EActionCheckVictim>(*this, mode, PushPhysics::kRefuse, object, value);
}

// ---- EActionTreatPerson -----------------------------------------------------------------

EActionTreatPerson::~EActionTreatPerson() {
    // The case is a separate scene object, so it has to be deleted explicitly. Paths that finish
    // without packing up, such as a failed defibrillation, leave it to this call.
    RemoveCase();
    // An owner that is going away takes its role's paddles with it; a living owner's are
    // put away by every path that leaves the defibrillation (Abort included).
}

bool EActionTreatPerson::Init(EGenericObject* owner, EGenericObject* victim, bool firstAidOnly, bool chain) {
    if (!EAction::Init(owner) || !victim || !Actor::AsPerson(owner)) return false;
    mVictimId = victim->mID;
    mFirstAidOnly = firstAidOnly;
    mChain = chain;
    // The marks are set on creation, before the first Update, so the patient is already assigned
    // while the owner is still on its way. Abort sets both back to 0.
    if (EPerson* person = Actor::AsPerson(victim)) {
        person->mTreatmentAssigned = 1;
        person->mTreatingPerson = owner->mID;
    }
    return true;
}

int32_t EActionTreatPerson::Update() {
    EPerson* owner = Actor::AsPerson(mOwner);
    if (!owner) return kActionClearList;
    // Registers the patient with the owner on the first step, and again later if the owner has
    // lost its target. Abort clears it.
    if (!owner->IsTreating() && mVictimId >= 0) owner->SetTreatTarget(mVictimId);
    EPerson* victim = CareFindPerson(mVictimId);
    if (!victim) return kActionClearList;
    // A life state outside the known ones is no patient.
    if (victim->mLifeState < EPerson::kHealthy || victim->mLifeState > EPerson::kDead)
        return kActionClearList;
    // Both paths share mState and the one enum, but each handles only its own states and idles in
    // the others.
    return owner->IsStretcherBearer() ? UpdateStretcherBearer(owner, victim) : UpdateHealer(owner, victim);
}

namespace {

// A distance of exactly 50 is still in reach. A hidden patient, or one with a holder, is out of
// reach at any distance.
bool CareOutOfReach(EPerson* owner, EPerson* victim) {
    return owner->GetDistanceTo(victim) > EActionTreatPerson::kReach || victim->mHidden ||
           victim->mHolderId != -1;
}

// Already under treatment by someone, or a dog.
bool CareRefusesStart(EPerson* victim) {
    return victim->mBeingTreated || victim->HasAnimation("bark");
}

} // namespace

int32_t EActionTreatPerson::UpdateStretcherBearer(EPerson* owner, EPerson* victim) {
    // Getting up is exempt because the animation would otherwise restart on every step and never
    // finish. The patient's flag is released only when that animation ends.
    if (CareOutOfReach(owner, victim) && mState != kStart && mState != kBearerGettingUp &&
        mState != kFinished) {
        CarePlay(owner, "paramedictreat_up");
        mState = kBearerGettingUp;
        return kActionContinue;
    }
    switch (mState) {
        case kStart: {
            if (CareRefusesStart(victim)) return kActionClearList;
            VisMatrix3x3_cl look;
            VisMath_cl::MatrixLookAt(look, owner->mPosition, victim->mPosition);
            const VisMatrix3x3_cl rotation = look * VisMath_cl::EulerToMatrix(-90.0f, 0.0f, 0.0f);
            // The bearer turns only if its body fits at the new rotation. Otherwise it keeps its
            // heading and kneels all the same.
            if (!ERouteFinder::Get().HasCollision(owner, owner->mPosition, rotation, 0, 0.0f))
                owner->SetRotation(rotation);
            CarePlay(owner, "paramedictreat_down");
            // From here on CareRefusesStart turns away any other treatment of this patient.
            victim->SetBeingTreated(true);
            mState = kBearerKneeling;
            return kActionContinue;
        }
        case kBearerKneeling:
            if (owner->IsAnimationFinished()) {
                CarePlay(owner, "paramedictreat");
                mState = kTreatingInjured;
            }
            return kActionContinue;
        case kTreatingInjured:
            // With a maximum life of 100 the bearer gives up at 50 or less, possibly on its first
            // treating step. There is no exit for a recovered patient: the bearer goes on until
            // the patient is out of reach, drops to half life or the action is aborted.
            if (victim->mLife <= 0.5f * victim->mMaxLife) {
                rescue::ShowMessageTo(owner, "NEED_DOCTOR", 1.0f, 1.0f, 1.0f);
                if (!GameState::IsMultiplayer())
                    ESoundPlayer::PlaySample2d(BLWString(u"mod:Audio/FX/Voices/Hints/NEED_DOCTOR.wav"),
                                               false);
                CarePlay(owner, "paramedictreat_up");
                mState = kBearerGettingUp;
            }
            // A drain of 2 gives 2.4 life per second. This also runs on the step that calls for
            // the doctor.
            victim->Medicate(CarePerStep(victim->mInjuredLifeDrain) * kBearerFactor);
            // Takes the rate per second, not per step, since CareUseTreatmentTime applies the step
            // time itself.
            CareUseTreatmentTime(victim, victim->mInjuredLifeDrain * kBearerFactor);
            return kActionContinue;
        case kBearerGettingUp:
            if (owner->IsAnimationFinished()) {
                victim->SetBeingTreated(false);
                mState = kFinished;
            }
            return kActionContinue;
        case kFinished: return kActionFinished;
        default: return kActionContinue;
    }
}

// An injured patient takes the states 1, 2, 5 and then 10 or 11. One treated standing takes 3, 4,
// 6, 8, 9 and 7. Reach is tested before the state on each step, so losing the patient ends either
// path at once by clearing the action list.
int32_t EActionTreatPerson::UpdateHealer(EPerson* owner, EPerson* victim) {
    if (CareOutOfReach(owner, victim)) {
        StopDefibrillator();
        // In these two states the healer is on its feet, so it needs no animation to stand up.
        if (mState != kStart && mState != kStandingTreatment) {
            CarePlay(owner, "standup");
            PlayOnCase("closing");
        }
        return kActionClearList;
    }
    switch (mState) {
        case kStart:
            if (CareRefusesStart(victim)) return kActionClearList;
            // Relies on the order of the life states: injured, dying and dead all compare as
            // injured or worse.
            if (victim->mLifeState >= EPerson::kInjured) {
                // The healer faces a point 30 units along the patient's own x axis, not the
                // patient's origin.
                const VisVector_cl point =
                    victim->mRotation * VisVector_cl(30.0f, 0.0f, 0.0f) + victim->mPosition;
                const float dx = point.x - owner->mPosition.x, dy = point.y - owner->mPosition.y,
                            dz = point.z - owner->mPosition.z;
                // At nearly zero distance there is no meaningful direction, so the healer keeps
                // its heading. Otherwise it turns about z only: an offset of dx 0 and dy 10 gives
                // a quarter turn.
                if (std::sqrt(dx * dx + dy * dy + dz * dz) > 0.01f) {
                    VisMatrix3x3_cl heading;
                    SetRotationMatrixZ(heading, std::atan2(dy, dx));
                    owner->SetRotation(heading);
                }
                CarePlay(owner, "putobj");
                mState = kPuttingCaseInjured;
                victim->SetBeingTreated(true);
                rescue::MarkFirstAid(victim);
                rescue::MarkTreatedOnce(victim);
                rescue::RefreshInfoBar(owner);
                return kActionContinue;
            }
            // A squad member that is not injured but has lost health is treated standing, whether
            // contaminated or not.
            if (victim->GetRoleType() == EPerson::kRoleSquad && victim->mHealth < victim->mMaxHealth) {
                CarePlay(owner, "putobj");
                mState = kPuttingCaseStanding;
                victim->SetBeingTreated(true);
                if (!victim->mPhysicsActive) victim->PushActionTurnToObject(kPushInterrupt, owner, 0.0f);
                return kActionContinue;
            }
            // Anyone else who is not injured is a patient only through this contamination slot.
            // Without it there is nothing to treat.
            if (!victim->mContaminated[2]) return kActionClearList;
            CarePlay(owner, "putobj");
            mState = kPuttingCaseStanding;
            rescue::MarkFirstAid(victim);
            victim->SetBeingTreated(true);
            if (!victim->mPhysicsActive) victim->PushActionTurnToObject(kPushInterrupt, owner, 0.0f);
            victim->PushActionNOP(kPushAppend);
            return kActionContinue;
        case kPuttingCaseInjured:
        case kPuttingCaseStanding:
            if (owner->IsAnimationFinished()) {
                CarePlay(owner, "putobj_b");
                PlaceCase();
                // The old value of mState picks the path, so the two putting states can share this
                // code but must stay distinct.
                mState = mState == kPuttingCaseInjured ? kCasePlacedInjured : kCasePlacedStanding;
            }
            return kActionContinue;
        case kCasePlacedInjured:
            if (owner->IsAnimationFinished()) {
                CarePlay(owner, "kneeldown");
                PlayOnCase("opening");
                mState = kKneelingInjured;
            }
            return kActionContinue;
        case kCasePlacedStanding:
            if (!owner->IsAnimationFinished()) return kActionContinue;
            CarePlay(owner, "kneeldown");
            PlayOnCase("opening");
            // The state is set before falling through, so the next case may run in this same step
            // and still leaves a consistent state behind.
            mState = kKneelingAtCase;
            [[fallthrough]];
        case kKneelingAtCase:
            if (owner->IsAnimationFinished()) {
                CarePlay(owner, "standup");
                mState = kStandingUp;
            }
            return kActionContinue;
        case kKneelingInjured:
            if (!owner->IsAnimationFinished()) return kActionContinue;
            // Three outcomes: a patient that is not critical is treated, a critical one is
            // defibrillated, and a healer limited to first aid takes its case back and finishes.
            if (!CareIsCritical(victim)) {
                CarePlay(owner, "treatinjured1");
                mState = kTreatingInjured;
            } else if (mFirstAidOnly) {
                RemoveCase();
                owner->SetEquipment(kEquipmentCase);
                CarePlay(owner, "standup");
                mState = kFinished;
                return kActionFinished;
            } else {
                StartDefibrillator();
                CarePlay(owner, "defib");
                mState = kDefibrillating;
            }
            return kActionContinue;
        case kStandingUp:
            if (owner->IsAnimationFinished()) {
                CarePlay(owner, "treatinjured2");
                mState = kStandingTreatment;
            }
            return kActionContinue;
        case kStandingTreatment: return StandingTreatment(owner, victim);
        case kPackingUp:
            if (!owner->IsAnimationFinished()) return kActionContinue;
            // The object on the ground goes first and the carried case comes back after it,
            // reversing PlaceCase.
            RemoveCase();
            owner->SetEquipment(kEquipmentCase);
            CarePlay(owner, "standup");
            mState = kFinished;
            return kActionFinished;
        case kTreatingInjured: return TreatInjured(owner, victim);
        case kDefibrillating: return Defibrillate(owner, victim);
        default: return kActionContinue;
    }
}

int32_t EActionTreatPerson::StandingTreatment(EPerson* owner, EPerson* victim) {
    const bool healing = victim->Medicate(CarePerStep(victim->mMedicateLifeGain));
    // Runs before the healing result is looked at, so the wound time falls during healing as well
    // as after it.
    CareUseTreatmentTime(victim, victim->mMedicateLifeGain);
    if (healing) return kActionContinue;
    if (victim->mContaminated[2]) {
        // A patient that became injured meanwhile is passed on to TreatInjured, with the case
        // still in place and the being-treated flag still set.
        if (victim->mLifeState >= EPerson::kInjured) {
            CarePlay(owner, "kneeldown");
            mState = kTreatingInjured;
            return kActionContinue;
        }
        // Contamination is lifted only at full health. Until then the healer stays in this state.
        if (victim->mHealth < victim->mMaxHealth) return kActionContinue;
        CarePlay(owner, "kneeldown");
        victim->Decontaminate(EPerson::kReasonBiological - 5);
        victim->mResistance[EPerson::kReasonBiological] = 1.0f;
        mState = kPackingUp;
        victim->SetBeingTreated(false);
        return kActionContinue;
    }
    // Full life alone does not end the treatment. A wound with 2 seconds left keeps the healer
    // here for those 2 seconds, as the share is 1 at the patient's own rate.
    if (CareWoundOpen(victim)) return kActionContinue;
    CarePlay(owner, "kneeldown");
    mState = kPackingUp;
    victim->SetBeingTreated(false);
    return kActionContinue;
}

int32_t EActionTreatPerson::TreatInjured(EPerson* owner, EPerson* victim) {
    // A maximum of 0 never counts as three quarters healed.
    if (!mReported && victim->mLifeState != EPerson::kDead && !victim->IsContaminated() &&
        victim->mMaxLife > 0.0f && victim->mLife >= 0.75f * victim->mMaxLife) {
        // Reported once per action, at 150 of 200 life for example. mReported is saved, so a
        // loaded game does not report the same patient again.
        if (EMission* mission = GetRunningMission()) mission->OnPersonTreated(victim);
        mReported = true;
    }
    // First aid works at the patient's drain rate without the bearer's factor. Full treatment uses
    // the patient's medication rate.
    const float rate = mFirstAidOnly ? victim->mInjuredLifeDrain : victim->mMedicateLifeGain;
    victim->Medicate(CarePerStep(rate));
    CareUseTreatmentTime(victim, rate);
    rescue::CountScore(owner, 1); // ECS_TREAT
    if (victim->mContaminated[2] && victim->mLife >= victim->mMaxLife) {
        victim->Decontaminate(EPerson::kReasonBiological - 5);
        victim->mResistance[EPerson::kReasonBiological] = 1.0f;
    }
    // Only a chained treatment ends here, and only if another patient is found. Otherwise the
    // healer stays in this state and looks again on the next step, until the patient is out of
    // reach or the action is aborted.
    if (mChain && victim->mLife >= victim->mMaxLife && !CareWoundOpen(victim)) {
        if (EPerson* next = owner->FindNearestPatient(true)) {
            RemoveCase();
            owner->SetEquipment(kEquipmentCase);
            CarePlay(owner, "standup");
            mState = kFinished;
            // The interrupting move may delete this action when no list step holds it.
            const bool firstAidOnly = mFirstAidOnly;
            // The move interrupts the current list, then the turn and the new treatment are
            // appended in the order they must run. All members have to be written before this
            // call, and only locals are used after it. The new treatment is chained as well, so
            // the healer goes from patient to patient.
            owner->MoveToObject(kPushInterrupt, next, 20, 0.0f, 50.0f, 200.0f);
            owner->PushActionTurnToObject(kPushAppend, next, 0.0f);
            owner->PushActionTreatPerson(kPushAppend, next, firstAidOnly, true);
            return kActionFinished;
        }
    }
    return kActionContinue;
}

int32_t EActionTreatPerson::Defibrillate(EPerson* owner, EPerson* victim) {
    victim->Medicate(CarePerStep(kDefibrillationGain));
    // Only time spent on a dead patient counts, so a dying one can be worked on without limit. The
    // 20 seconds belong to the whole action and are not refilled if the patient dies again.
    if (victim->mLifeState == EPerson::kDead) mDefibrillationTime -= CareStepTime();
    if (victim->mLifeState == EPerson::kDead && mDefibrillationTime < 0.0f) {
        StopDefibrillator();
        CarePlay(owner, "standup");
        PlayOnCase("closing");
        mState = kFinished;
        if (GetRunningMission()) PlayHintVoice(u"HINT_DEFIB_DEAD");
        return kActionFinished;
    }
    // Once the patient is better than dying, the paddles go away and normal treatment takes over
    // without kneeling again.
    if (!CareIsCritical(victim)) {
        StopDefibrillator();
        CarePlay(owner, "treatinjured1");
        mState = kTreatingInjured;
    }
    return kActionContinue;
}

void EActionTreatPerson::PlayOnCase(const char* animation) {
    // The case may be missing, because it was never placed or has been deleted. The treatment then
    // goes on without its animation.
    if (EGenericObject* box = rescue::FindObject(mCaseId)) CarePlay(box, animation);
}

void EActionTreatPerson::PlaceCase() {
    // Clears an earlier case first, so one action has at most one on the ground.
    RemoveCase();
    EPerson* owner = Actor::AsPerson(mOwner);
    EScene* scene = GetScene();
    if (!owner || !scene) return;
    // The carried case vanishes before the new object is created. If the prototype cannot be
    // loaded, mCaseId stays -1 and the treatment continues without a visible case.
    owner->RemoveEquipment();
    EPrototypeManager* manager = GetPrototypeManager();
    EPrototype* prototype =
        manager ? manager->GetPrototype(BLWString(u"mod:Prototypes/Objects/Equipment/swcase.q4p")) : nullptr;
    auto* box =
        prototype ? dynamic_cast<EGenericObject*>(scene->AddObjectFromPrototype(prototype, -1)) : nullptr;
    if (!box) return;
    mCaseId = box->mID;
    box->AddFlags(0x80000000u); // "Blocked"
    // The offset is in the owner's own axes, so the case follows its heading. An unrotated owner
    // at (100, 100, 0) gets the case at (108, 70, 35).
    box->SetTransform(owner->mPosition + owner->mRotation * VisVector_cl(8.0f, -30.0f, 35.0f),
                      owner->mRotation);
    box->PlayAnimation(BLString("closed"), false, false, false);
}

// Can be called repeatedly: the identifier is reset even if the object has already gone, and -1
// returns at once.
void EActionTreatPerson::RemoveCase() {
    if (mCaseId == -1) return;
    if (EGenericObject* box = rescue::FindObject(mCaseId))
        if (EScene* scene = GetScene()) scene->DeleteActor(box);
    mCaseId = -1;
}

namespace {

// Only squad members have the role that shows the paddles. For other owners the defibrillation
// runs without them.
PersonRoleSquad* CareSquadRole(EGenericObject* owner) {
    EPerson* person = Actor::AsPerson(owner);
    return person && person->GetRoleType() == EPerson::kRoleSquad
               ? dynamic_cast<PersonRoleSquad*>(person->GetRole())
               : nullptr;
}

} // namespace

void EActionTreatPerson::StartDefibrillator() {
    if (PersonRoleSquad* role = CareSquadRole(mOwner)) {
        role->StartDefibrillator();
        // Set only when the role really took the paddles, so StopDefibrillator does not strip hand
        // entities this action never added.
        mDefibrillatorOn = true;
    }
}

void EActionTreatPerson::StopDefibrillator() {
    if (!mDefibrillatorOn) return;
    mDefibrillatorOn = false;
    if (PersonRoleSquad* role = CareSquadRole(mOwner)) role->RemoveHandEntities();
}

void EActionTreatPerson::Abort(bool /*interrupted*/) {
    StopDefibrillator();
    EPerson* owner = Actor::AsPerson(mOwner);
    if (EPerson* victim = CareFindPerson(mVictimId)) {
        // In the start state this action has not set the flag yet. Clearing it then could release
        // a patient who is being treated by someone else.
        if (mState != kStart) {
            victim->SetBeingTreated(false);
            // Drops the turn and the wait that UpdateHealer pushed on a standing patient.
            victim->ClearActions();
        }
        victim->mTreatmentAssigned = 0;
        victim->mTreatingPerson = 0;
    }
    // Done after the lookup above, which still needs the identifier.
    mVictimId = -1;
    if (!owner) return;
    owner->ClearTreatTarget();
    if (owner->IsStretcherBearer()) {
        if (mState == kTreatingInjured || mState == kBearerKneeling)
            owner->PlayAnimation(BLString("paramedictreat_up"), true, false, true);
    } else {
        // Given back whether or not the case had been put down. The object on the ground is left
        // for the destructor.
        owner->SetEquipment(kEquipmentCase);
        // Depends on the numeric order of the enum: kneeling first starts on entering state 5 or
        // 6, so the earlier states need no standing up. New states must keep this range valid.
        if (mState >= kKneelingInjured && mState <= kBearerGettingUp) CarePlay(owner, "standup");
    }
    rescue::RefreshInfoBar(owner);
}

EActionInfo& EActionTreatPerson::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mVictimId);
    info.Data1.SetInt(mState);
    return info;
}

bool EActionTreatPerson::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    // The order is fixed by SerializeFrom, which expects the reported flag last in every archive
    // version.
    archive.Write(mVictimId);
    archive.Write(mState);
    archive.Write(mCaseId);
    archive.Write(mDefibrillationTime);
    archive.Write(mFirstAidOnly);
    archive.Write(mChain);
    archive.Write(mReported);
    return true;
}

bool EActionTreatPerson::SerializeFrom(EArchive& archive) {
    int32_t state = 0;
    if (!EAction::SerializeFrom(archive) || archive.Read(mVictimId) <= 0 || archive.Read(state) <= 0 ||
        archive.Read(mCaseId) <= 0)
        return false;
    if (state < kStart || state > kFinished) return false;
    mState = state;
    // Older archives lack the later fields, so defaults are set before each version test. Version
    // 260, for example, supplies the defibrillation time but leaves both flags false, and a
    // version before 258 starts with the full 20 seconds.
    mDefibrillationTime = kDefibrillationTime;
    if (archive.GetVersion() >= kVersionDefibTime && archive.Read(mDefibrillationTime) <= 0) return false;
    mFirstAidOnly = false;
    mChain = false;
    if (archive.GetVersion() >= kVersionFlags &&
        (archive.Read(mFirstAidOnly) <= 0 || archive.Read(mChain) <= 0))
        return false;
    return archive.Read(mReported) > 0;
}

EAction* EGenericObject::PushActionTreatPerson(int32_t mode, EGenericObject* patient, bool firstAidOnly,
                                               bool chain) {
    return PushActionOf<EActionTreatPerson>(*this, mode, PushPhysics::kRefuse, patient, firstAidOnly, chain);
}

EAction* EGenericObject::PushActionTreatPerson(int32_t mode, EGenericObject* patient, bool firstAidOnly) {
    // Without a chain the healer stays with this one patient.
    return PushActionTreatPerson(mode, patient, firstAidOnly, false);
}
