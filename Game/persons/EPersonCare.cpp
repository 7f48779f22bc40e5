// The injured person's progress (life drain, the mission's three warnings, recovery in
// an intensive-care transport, the fall into dying and the screams), treatment steps,
// the search for patients and damaged vehicles that medics and repairers make by
// themselves, the idle looks of a standing person, the dead look and the entry for harm
// from others.

#include "Game/persons/EPerson.h"

#include "Game/mission/EMission.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/PersonRoleAnimal.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "Game/scene/scenegrid.h"
#include "Game/sound/voicesamples.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "audio/helper.h"
#include "platform/os/random.h"

#include <cstdio>

namespace {

// At most three injured persons scream at once; the slots hold the sounds' handles.
int32_t s_careScreamSlots[EPerson::kScreamSlotCount] = {0, 0, 0};
// Can replace the audio query. ResetScreamSlots sets it, and while it is null CareScreamStillPlays
// asks AHelper instead.
EPerson::ScreamPlayingQuery s_careScreamPlaying = nullptr;

// A scream counts as playing only while it is heard where the camera looks: one far
// behind the view leaves its slot to somebody nearer.
bool CareScreamStillPlays(int32_t handle) {
    // A handle of 0 marks an empty slot, so the slot is free without asking the audio side.
    // ResetScreamSlots relies on the same value.
    if (handle == 0) return false;
    VisVector_cl heardAt(0, 0, 0, 1);
    if (const ESceneCamera* camera = GetSceneCamera()) camera->GetTargetPoint(heardAt);
    if (s_careScreamPlaying) return s_careScreamPlaying(handle, heardAt);
    AHelper* helper = AHelper::GetInstance();
    return helper && helper->IsSamplePlaying(handle, heardAt.x, heardAt.y, heardAt.z);
}

float CareRandomFloat() {
    return float(os::rand()) / float(os::RAND_MAX_MS);
}

float CareStepTime() {
    GameState* game = GameState::Current();
    return game ? game->GetStepTime() : 0.0f;
}

bool CareIsFreeplayGame() {
    GameState* game = GameState::Current();
    return game && game->IsFreeplay();
}

bool CareIsFemale(const EPerson& person) {
    const EPrototype* p = person.mPrototype;
    return p && p->GetClassCode() == EPrototype::kPerson &&
           static_cast<const EPrototypePerson*>(p)->mGender == 1;
}

// The vehicle that carries the person, as the game object it is; null for none.
EGenericObject* CareTransportVehicle(const EPerson& person) {
    if (person.mTransportVehicleId < 0) return nullptr;
    EScene* scene = GetScene();
    EGenericObject* vehicle = scene ? scene->FindObject(person.mTransportVehicleId) : nullptr;
    return Actor::AsVehicle(vehicle) ? vehicle : nullptr;
}

void CareScream(const EPerson& person, const char* name, int32_t variant, int32_t* handle = nullptr) {
    const VisVector_cl& p = person.mPosition;
    const int32_t played =
        VoiceSamples::PlayScream(name, person.mVoiceName.GetText(), variant, p.x, p.y, p.z);
    if (handle) *handle = played;
}

float CareSquaredDistance(const VisVector_cl& a, const VisVector_cl& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

constexpr uint32_t kCareTopBit = 0x80000000u;
constexpr uint32_t kCareRemovedBit = 0x40000000u;

// The dog test of the behaviours: a person whose prototype gives it the bark.
bool CareIsDog(const EPerson& person) {
    return person.CanBark();
}

} // namespace

// ---- scream slots ------------------------------------------------------------------------

int32_t EPerson::GetScreamSlot(int index) {
    return index >= 0 && index < kScreamSlotCount ? s_careScreamSlots[index] : 0;
}

void EPerson::SetScreamSlot(int index, int32_t handle) {
    if (index >= 0 && index < kScreamSlotCount) s_careScreamSlots[index] = handle;
}

void EPerson::ResetScreamSlots(ScreamPlayingQuery stillPlaying) {
    for (int32_t& slot : s_careScreamSlots) slot = 0;
    s_careScreamPlaying = stillPlaying;
}

// ---- injury progress ---------------------------------------------------------------------

void EPerson::UpdateInjured(int32_t variant) {
    // The order below matters: first the drain, then the gain in a transport, then the test for
    // zero life, then the sounds. A gain in the same step can therefore still keep a person from
    // dying.
    if (mLifeState == kHealthy) return;
    // Second half of the scream that a negative interval asks for. Once the delay has reached 2,
    // the timer jumps to 1. That is no longer 0 and still above the negative interval, so the
    // check further down lets the scream through. Setting the delay to -1 ends the wait.
    if (mScreamDelay >= 2.0f) {
        mScreamTimer = 1.0f;
        mScreamDelay = -1.0f;
    }
    // A vehicle that is no squad unit is a civil one.
    EGenericObject* transport = CareTransportVehicle(*this);
    // Taken from the id and not from the pointer: a person whose vehicle cannot be resolved still
    // counts as transported and then neither loses life nor gives the injured scream.
    const bool transported = mTransportVehicleId >= 0;
    const bool held = mHolderId != -1;
    const float ticks = float(GetTicksPerSecond() > 0 ? GetTicksPerSecond() : 1);

    // The life runs down on the ground and in a visible civil vehicle, never in a
    // rescue vehicle or in someone's arms.
    const bool drains =
        !held && (!transported || (transport && !transport->IsSquadUnit() && !transport->mHidden));
    if (drains) {
        bool keeps = false;
        if (CareIsFreeplayGame()) {
            if (!mHidden && IsOutsideActiveBoundary()) keeps = true;
            // A hidden person in a freeplay game: one hidden by the map, or riding a
            // civil vehicle of no event, waits unharmed until it comes into play.
            if (mHidden && ((mObjectFlags & kFlagHidden) ||
                            (transport && !transport->IsSquadUnit() && mSavedInts[0] == -1)))
                keeps = true;
        }
        if (!keeps) {
            // The old value is kept so that a warning comes in the step that crosses its limit.
            // With a maximum of 100, going from 20.1 to 19.9 calls OnPersonLifeBelow20; the next
            // step starts at 19.9 and does not. If treatment lifts the life above the limit again,
            // the same warning can come a second time.
            const float before = mLife;
            mLife -= mInjuredLifeDrain / ticks;
            auto passes = [&](float fraction) {
                const float limit = fraction * mMaxLife;
                return before > limit && mLife <= limit;
            };
            if (EMission* mission = GetRunningMission()) {
                if (passes(0.2f)) mission->OnPersonLifeBelow20(this);
                if (passes(0.15f)) mission->OnPersonLifeBelow15(this);
                if (passes(0.1f)) mission->OnPersonLifeBelow10(this);
            }
        }
    }
    // This does not depend on the drain above. The person regains half of mMedicateLifeGain per
    // second, up to the maximum: a gain of 10 at 20 ticks per second adds 0.25 in each step.
    if (transport && transport->GetVehicleType() == 20) {
        mLife += mMedicateLifeGain / ticks * 0.5f;
        if (mLife > mMaxLife) mLife = mMaxLife;
    }
    if (mLife <= 0.0f) {
        mLifeState = kDying;
        PlayDeadAnimation();
        SetLyingTraceBox(false);
        // kDeadLife is the floor that UpdateDying counts down to. Persons put there at once skip
        // the dying span in which Medicate could still bring them back, and turn dead as soon as
        // UpdateDying runs its countdown.
        if (held || transported || IsAnimal() || CareIsDog(*this)) mLife = kDeadLife;
        if (!transported && !IsAnimal()) CareScream(*this, "death", variant);
    }
    if (mLifeState == kDying || !IsInCameraView()) return;
    if (!mBeingTreated) {
        if (transported || mInDeepWater || IsAnimal()) return;
        if (mScreamTimer <= mScreamInterval) return;
        if (mScreamTimer == 0.0f) {
            // A negative interval asks for a scream at once: it comes after the delay.
            mScreamDelay = 0.0f;
            return;
        }
        int free = -1;
        for (int i = 0; i < kScreamSlotCount && free < 0; ++i)
            if (!CareScreamStillPlays(s_careScreamSlots[i])) free = i;
        // With all slots busy the timer is left as it is, so the person tries again on the next
        // update instead of waiting out another interval.
        if (free < 0) return;
        CareScream(*this, "injured", variant, &s_careScreamSlots[free]);
        mScreamTimer = 0.0f;
        mScreamInterval = 30.0f + 20.0f * CareRandomFloat();
    } else if (mScreamTimer > mScreamInterval) {
        CareScream(*this, "treated", variant);
        mScreamTimer = 0.0f;
        mScreamInterval = 30.0f + 10.0f * CareRandomFloat();
    }
}

// ---- treatment ---------------------------------------------------------------------------

bool EPerson::Medicate(float amount) {
    // The result is true while more treatment would still help, and false once the value is full
    // or there is nothing to treat, so a caller can go on until it gets false.
    if (mLifeState == kDead) return false;
    if (mBeingTreated && HasActions() && GetRoleType() != kRoleCivilian) return false;
    if (mLifeState == kInjured || mLifeState == kDying) {
        mLife += amount;
        if (mLife > mMaxLife) mLife = mMaxLife;
        // A dying person comes back to injured when the life exceeds a whole second of drain. With
        // a drain of 2, a rise from -1 to 3 is enough, a rise to 1.5 is not. Injure sets an
        // animal's drain to mMaxLife, and the life is capped at that value, so an animal it
        // brought down does not pass this test.
        if (mLifeState == kDying && mLife > 0.0f && mLife > mInjuredLifeDrain) {
            mLifeState = kInjured;
            PlayInjuredAnimation();
            ShowEscapeIcon(false);
        }
        return mLife < mMaxLife;
    }
    // Reached by persons who are not injured: squad members and those with contamination kind 2
    // get lost health back, anyone else gets nothing.
    if (mContaminated[2] || GetRoleType() == kRoleSquad) {
        mHealth += amount;
        if (mHealth > mMaxHealth) mHealth = mMaxHealth;
        return mHealth < mMaxHealth;
    }
    return false;
}

EPerson* EPerson::FindNearestPatient(bool untreatedOnly) {
    EMission* mission = GetRunningMission();
    if (!mission) return nullptr;
    const auto& kept = mission->GetStatisticValues();
    if (!kept.Find(BLString::GetHash("Injured Persons")) &&
        !kept.Find(BLString::GetHash("Contaminated Persons")))
        return nullptr;
    EScene* scene = GetScene();
    if (!scene) return nullptr;
    ESceneGrid& grid = scene->GetGrid();
    const float radius = mPatientSearchRadius;
    grid.FindActorsInSquare(mPosition.x, mPosition.y, mPosition.z, radius, kActorPerson);
    const bool searcherInside = GetContainingHouse() != nullptr;
    EPerson* best = nullptr;
    float bestDistance = 0.0f;
    for (int i = 0; i < grid.GetResultCount(); ++i) {
        auto* p = dynamic_cast<EPerson*>(grid.GetResult(i));
        if (!p || p == this) continue;
        // A person whose life state is still healthy is a patient too when contamination kind 2 is
        // set, in line with what Medicate can treat.
        if (!(p->mLifeState > kHealthy || p->mContaminated[2])) continue;
        if (p->mLifeState == kDead && p->mStatusFlag) continue;
        // Patients already under treatment or assigned to somebody are passed over, so that two
        // helpers do not set out for the same one.
        if (p->IsDrowning() || p->mBeingTreated || p->mTreatmentAssigned) continue;
        if (untreatedOnly && p->mTreated) continue;
        if (p->IsAnimal() || CareIsDog(*p) || p->mHolderId != -1) continue;
        if (p->mObjectFlags & (kCareTopBit | kCareRemovedBit | kFlagHidden)) continue;
        // Searcher and patient must both be inside a house or both outside; it need not be the
        // same house.
        if ((p->GetContainingHouse() != nullptr) != searcherInside) continue;
        if (p->mInVehicle || p->mTransportVehicleId >= 0) continue;
        if (GetFireHeatAt(p->mPosition) > 0.0f) continue;
        const float d = CareSquaredDistance(p->mPosition, mPosition);
        if (best) {
            // A person without mStatusFlag beats a flagged one at any distance, and between equals
            // the nearer one wins. An unflagged person at 400 replaces a flagged one at 100, while
            // a flagged one at 50 does not replace him.
            const bool flagged = p->mStatusFlag != 0, bestFlagged = best->mStatusFlag != 0;
            if (flagged && !bestFlagged) continue;
            if (flagged == bestFlagged && d >= bestDistance) continue;
        }
        best = p;
        bestDistance = d;
    }
    // The grid is asked for a square, whose corners lie beyond the radius: with a radius of 500,
    // somebody 400 away along both axes is about 566 off. Such a best match is turned down here.
    if (best && bestDistance > radius * radius) return nullptr;
    return best;
}

EGenericObject* EPerson::FindNearestDamagedVehicle() {
    if (GetContainingHouse() || mTransportVehicleId >= 0) return nullptr;
    EScene* scene = GetScene();
    if (!scene) return nullptr;
    constexpr float kReach = 1000.0f;
    ESceneGrid& grid = scene->GetGrid();
    grid.FindActorsInSquare(mPosition.x, mPosition.y, mPosition.z, kReach, kActorVehicle);
    EGenericObject* best = nullptr;
    float bestDistance = 0.0f;
    for (int i = 0; i < grid.GetResultCount(); ++i) {
        Actor* found = grid.GetResult(i);
        EGenericObject* v = Actor::AsVehicle(found) ? found->AsGameObject() : nullptr;
        if (!v || v->mHidden || (v->mObjectFlags & (kFlagHidden | kCareTopBit | kCareRemovedBit))) continue;
        if (!v->NeedsRepair()) continue;
        if (GetFireHeatAt(v->mPosition) > 0.0f) continue;
        const float d = CareSquaredDistance(v->mPosition, mPosition);
        if (best && d >= bestDistance) continue;
        best = v;
        bestDistance = d;
    }
    if (best && bestDistance > kReach * kReach) return nullptr;
    return best;
}

// ---- idle behaviour ----------------------------------------------------------------------

void EPerson::UpdateIdleBehaviour() {
    const EActionList* list = GetActionList();
    const bool onlyWaiting =
        !HasActions() || (list && list->GetCount() == 1 && IsCurrentAction("EActionWait"));
    // Anything but idle standing starts the idle timer over. mHelpTimer is left alone, so the wait
    // before the next search for work goes on from where it was.
    if (!onlyWaiting || mLifeState != kHealthy || mInVehicle || mTransportVehicleId >= 0 || mHolderId != -1 ||
        mBeingTreated || mInDeepWater || IsAnimal()) {
        mIdleTimer = 0.0f;
        return;
    }
    if (!IsAnimationFinished() && !mIdleAnimationPlaying) {
        mIdleTimer = 0.0f;
        return;
    }
    if (mPhysicsActive || mHidden) return;
    const float dt = CareStepTime();
    mIdleTimer += dt;
    mHelpTimer += dt;

    if (mEquipment == 0 && mIdleTimer > 60.0f && CareRandomFloat() <= 0.01f) {
        mIdleAnimationPlaying = 1;
        const auto* civilian =
            GetRoleType() == kRoleCivilian ? static_cast<PersonRoleCivilian*>(mRole.get()) : nullptr;
        if (civilian && civilian->IsGazing()) {
            PushActionInterruptAnimWithTime(1, "gape", 6.0f, false);
        } else {
            char name[32];
            // One draw in three gives idle10 or idle11, the others give idle02 to idle06. A
            // remainder of 3 in the second draw makes idle05, and idle05_f for a woman.
            if (os::rand() % 3 == 2)
                std::snprintf(name, sizeof name, "idle1%i", os::rand() % 2);
            else
                std::snprintf(name, sizeof name, "idle0%i", os::rand() % 5 + 2);
            BLString animation(name);
            if (CareIsFemale(*this)) animation += "_f";
            PushActionInterruptAnim(1, animation.GetText());
        }
        // The timer restarts between -5 and 5, so the next idle look is at least 55 to 65 away.
        mIdleTimer = -5.0f + 10.0f * CareRandomFloat();
    }

    const bool selected = IsSelected();
    if (selected) mHelpTimer = 0.0f;
    if (CanHeal() && !selected && mHelpTimer > 5.0f) {
        // Reset even when no patient turns up, so the grid is searched at most once in each span
        // of 5.
        mHelpTimer = 0.0f;
        if (EPerson* patient = FindNearestPatient(false)) {
            MoveToObject(4, patient, 20, 0.0f, 50.0f, 200.0f);
            PushActionTurnToObject(0, patient, 0.0f);
            PushActionTreatPerson(0, patient, false, true); // and on to the next patient
        }
        return;
    }
    // This search shares mHelpTimer with the one for patients. Somebody who can heal has already
    // left the method above when the timer ran out, so he does not look for vehicles.
    if (HasCommand("Repair") && !selected && mHelpTimer > 5.0f) {
        mHelpTimer = 0.0f;
        if (EGenericObject* vehicle = FindNearestDamagedVehicle()) {
            MoveToObject(4, vehicle, 20, 0.0f, 50.0f, 200.0f);
            PushActionTurnToObject(0, vehicle, 0.0f);
            PushActionRepair(0, vehicle);
        }
    }
}

bool EPerson::CanStepAside() const {
    const int32_t role = GetRoleType();
    if (role != kRoleCivilian && role != kRoleAnimal) return false;
    if (mLifeState != kHealthy || mInVehicle || IsHostage() || mPhysicsActive || IsDrowning()) return false;
    return mHoldCounter == 0 && (mMovementClass & 1) == 0;
}

// ---- harm from others and the dead look -------------------------------------------------

void EPerson::PlayAnimalHurtSound() {
    if (GetRoleType() == kRoleAnimal) static_cast<PersonRoleAnimal*>(mRole.get())->PlayHurtSound();
}

void EPerson::Hurt(int32_t kind, float amount, EGenericObject* source) {
    // The three fields are written before ReactToDanger, so they are current while it runs; -1
    // stands for no source. Health and life are not lowered here.
    mLastHurtKind = kind;
    mLastHurtAmount = amount;
    mLastHurtSource = source ? source->mID : -1;
    ReactToDanger(kind, amount, source);
}

bool EPerson::HasStatus(int32_t kind) const {
    for (int32_t k : mStatusKinds)
        if (k == kind) return true;
    return false;
}

void EPerson::PlayDeadAnimation() {
    // Injure sets this flag when it starts the collapse animation, which the lying pose would
    // otherwise cut off.
    if (mWaitForHitAnimation) return;
    mIdleAnimationPlaying = 0;
    if (IsAnimal() || CareIsDog(*this)) {
        // The death throes end by themselves in the lying pose.
        if (!(mCurrentAnimation && mCurrentAnimation->mName.Compare("die") == 0)) Play("dead");
        return;
    }
    if (GetRoleType() == kRoleDrowning) return Play("drown3");
    // Whoever holds the body (a stretcher team, a carrier) keeps the pose it gave it.
    if (mHolderId != -1) return;
    if (mInDeepWater) return Play("drown3");
    char name[32];
    std::snprintf(name, sizeof(name), "unconscious0%i", os::rand() % 3 + 1);
    Play(name);
}
