/*
 * Runs two actions that work together: one sits on a thrown grenade, the other on each person it
 * stuns. The grenade smokes until its delay is over, then explodes once the effect is created,
 * stays hidden while the flash glows, and is finally removed by the return value of Update. The
 * explosion collects persons around it and pushes the stun action on those who qualify. That
 * action marks the person as stunned, plays the blinded animation after a short random delay and
 * at the end restores the earlier animation. The two share no data beyond the person itself.
 */
#include "Game/actions/units/Flash.h"

#include "Game/actions/PushAction.h"
#include "Game/common/Rotation.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EObject.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/scene/weatherlayers.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/GameState.h"
#include "Game/vehicles/EVehicle.h"
#include "re_dodeziz/variable.h"

#include <vector>

const char EActionFlashExplosion::kClassName[] = "EActionFlashExplosion";
const char EActionSetStunned::kClassName[] = "EActionSetStunned";

namespace {

// Off by default. It is read at each explosion, so a change takes effect with the next grenade.
BLVariable cheat_blastcap("cheat_blastcap", false);

constexpr const char kFlashEffect[] = "flashgrenade01";
constexpr const char16_t kFlashSound[] = u"mod:Audio/FX/equipment/Stungrenade01.wav";

} // namespace

// ---- the grenade ----

EActionFlashExplosion::~EActionFlashExplosion() {
    // The effect belongs to this action and is destroyed with it, unless the particle manager no
    // longer exists.
    if (mFlash && ParticleManager::Exists()) ParticleManager::Instance().DestroyEffect(mFlash);
    // The owner may be half destroyed here (its list goes with it): only a live object of
    // the class that smokes is asked.
    if (auto* grenade = dynamic_cast<EObject*>(mOwner)) grenade->StopSmokeEffect();
}

// Null for an owner of another kind; callers then skip the smoke, while the delay and the
// explosion work without it.
EObject* EActionFlashExplosion::Grenade() const {
    return mOwner && mOwner->GetType() == kActorObject ? dynamic_cast<EObject*>(mOwner) : nullptr;
}

bool EActionFlashExplosion::Init(EGenericObject* owner, float delay) {
    if (!EAction::Init(owner)) return false;
    mDelay = delay;
    mElapsed = 0.0f;
    if (EObject* grenade = Grenade()) grenade->StartSmokeEffect();
    return true;
}

int32_t EActionFlashExplosion::Update() {
    if (!mOwner) return kActionFinished;
    mElapsed += GetTickLength();
    if (EObject* grenade = Grenade()) grenade->UpdateSmokeEffect();
    // A flash effect means the explosion is past. The owner is hidden by then, so the effect is
    // kept at the position from before hiding. The clock is not reset at the explosion, which is
    // why the removal time is the delay plus kAfterglow.
    if (mFlash) {
        const VisVector_cl& p = mOwner->mHidden ? mOwner->mPositionBeforeHide : mOwner->GetLogicalPosition();
        mFlash->SetPosition(VisVector_cl(p.x, p.y, p.z));
        return mElapsed >= mDelay + kAfterglow ? kActionRemoveOwner : kActionContinue;
    }
    // A delay of 0 explodes on the first update. Otherwise it happens on the first tick that
    // reaches the delay, so up to one tick late.
    if (mElapsed < mDelay) return kActionContinue;
    Explode();
    return kActionContinue;
}

void EActionFlashExplosion::Explode() {
    if (EObject* grenade = Grenade()) grenade->StopSmokeEffect();
    // A copy by value, taken before Hide() below, so the effect, the sound and the search all use
    // the same point.
    const VisVector_cl at = mOwner->GetLogicalPosition();
    mFlash = ParticleManager::Instance().CreateEffect(BLString(kFlashEffect));
    if (mFlash) {
        mFlash->SetPosition(VisVector_cl(at.x, at.y, at.z));
        BroadcastParticleEffect(mFlash);
    }
    ESoundPlayer::PlaySample3d(BLWString(kFlashSound), at.x, at.y, at.z, false);
    EScene* scene = GetScene();
    // The screen flash is played only when the grenade is in the camera's view; persons are
    // stunned either way.
    if (scene && scene->mFlash && mOwner->IsInCameraView()) scene->mFlash->TriggerFlash(1000);

    float radius = kRadius;
    EMission* mission = GetRunningMission();
    if (mission) {
        const float range = mission->GetFlashRange();
        // A mission range of -1 means it sets none, and kRadius stays in force. Any other value,
        // even 0, replaces it.
        if (range != -1.0f) radius = range;
    }
    if (scene) {
        const bool blast = cheat_blastcap.GetBool();
        ESceneGrid& grid = scene->GetGrid();
        if (grid.FindActorsInSquare(at.x, at.y, at.z, radius,
                                    blast ? kActorPerson | kActorVehicle : kActorPerson)) {
            // A copy: the stun pushes below must not see a later query's list.
            const std::vector<Actor*> found(grid.GetResults(), grid.GetResults() + grid.GetResultCount());
            for (Actor* actor : found) {
                if (!actor) continue;
                // Vehicles are in the results only when the cheat widened the search mask.
                if (actor->GetType() == kActorVehicle) {
                    if (EVehicle* vehicle = Actor::AsVehicle(actor)) vehicle->ChangeHealth(100000.0f, 0);
                    continue;
                }
                EPerson* person = Actor::AsPerson(actor);
                // Stuns only healthy persons who are neither squad members nor zombies. A person
                // without a role passes the zombie test and can be stunned.
                if (!person || person->mLifeState != EPerson::kHealthy ||
                    person->GetRoleType() == EPerson::kRoleSquad ||
                    (person->GetRole() && person->GetRole()->IsZombie()))
                    continue;
                // The stun's Init remembers the current animation in order to resume it, so a
                // person without one gets its idle animation before the push.
                if (!person->mCurrentAnimation) person->PlayIdleAnimation();
                person->PushActionSetStunned(kPushRunFirst);
            }
        }
    }
    // Hide() comes before the mission call, which passes the position kept for hidden objects. The
    // mission hears of the grenade only after the stuns have been pushed.
    mOwner->Hide();
    if (mission) mission->OnFlashGrenade(mOwner->mPositionBeforeHide);
}

EActionInfo& EActionFlashExplosion::GetInfo(EActionInfo& info) {
    info = EActionInfo{};
    info.Owner = mOwner;
    info.Data0.SetFloat(mDelay);
    info.Data1.SetFloat(mElapsed);
    return info;
}

bool EActionFlashExplosion::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mDelay);
    archive.Write(mElapsed);
    // This flag tells the loader whether the effect's own form follows.
    archive.Write(mFlash != nullptr);
    if (mFlash) archive.Write(*mFlash);
    return true;
}

bool EActionFlashExplosion::SerializeFrom(EArchive& archive) {
    if (!EAction::SerializeFrom(archive)) return false;
    // Smoke is not part of the saved form: it is started here as in Init and stopped again below
    // if the grenade had already exploded.
    if (EObject* grenade = Grenade()) grenade->StartSmokeEffect();
    bool flash = false;
    if (archive.Read(mDelay) <= 0 || archive.Read(mElapsed) <= 0 || archive.Read(flash) <= 0) return false;
    if (!flash) return true;
    // After the explosion: the flash again, with its saved state; the smoke is over.
    if (EObject* grenade = Grenade()) grenade->StopSmokeEffect();
    if (!mFlash) mFlash = ParticleManager::Instance().CreateEffect(BLString(kFlashEffect));
    // Without an effect there is nothing to read the saved state into, so the load fails.
    if (!mFlash) return false;
    return archive.Read(*mFlash) > 0;
}

// ---- the stunned person ----

bool EActionSetStunned::Init(EGenericObject* owner) {
    if (!EAction::Init(owner)) return false;
    const EAnimationInfo* current = owner ? owner->mCurrentAnimation : nullptr;
    // The name is kept rather than the pointer, so it can be saved and played again later. No
    // animation, or one without a name, falls back to "idle".
    mResumeAnimation = current && !current->mName.IsEmpty() ? current->mName : BLString("idle");
    mState = kSet;
    mElapsed = 0.0f;
    // Drawn once per person, so a group hit by the same flash does not react in the same instant.
    mReaction = GetRandomFraction();
    return true;
}

int32_t EActionSetStunned::Update() {
    EPerson* person = mOwner ? Actor::AsPerson(mOwner) : nullptr;
    // An owner that is not a person gets its action list cleared instead of waiting in a state
    // that cannot advance.
    if (!person) return kActionClearList;
    mElapsed += GetTickLength();
    switch (mState) {
        case kSet: {
            person->mStunned = true;
            const GameState* game = GameState::Current();
            // The reaction delay is added to the end time as well: at game time 100 with a
            // reaction of 0.4 the mark is 100.4 plus kStunnedFor. This action does not read it
            // back; its own steps run on mElapsed.
            person->mStunnedUntil = (game ? game->GetGameTime() : 0.0f) + kStunnedFor + mReaction;
            mState = kReacting;
            mElapsed = 0.0f;
            return kActionContinue;
        }
        case kReacting:
            // mElapsed restarts with this step, so kBlindedTime counts from the start of the
            // animation and not from the flash.
            if (mElapsed >= mReaction) {
                person->PlayAnimation(BLString("getblended"), true, false, false);
                mState = kBlinded;
                mElapsed = 0.0f;
            }
            return kActionContinue;
        case kBlinded:
            // Only the state changes here; the flag is cleared and the old animation resumed on
            // the next update.
            if (mElapsed >= kBlindedTime) mState = kRecovering;
            return kActionContinue;
        // Takes kRecovering, the last step. Clearing the flag here also covers a state loaded as
        // kRecovering.
        default:
            person->mStunned = false;
            person->PlayAnimation(mResumeAnimation, true, false, false);
            return kActionFinished;
    }
}

EActionInfo& EActionSetStunned::GetInfo(EActionInfo& info) {
    info = EActionInfo{};
    info.Owner = mOwner;
    return info;
}

bool EActionSetStunned::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mResumeAnimation);
    archive.Write(mReaction);
    archive.Write(mElapsed);
    // The state is written last, and the reader must keep this order.
    archive.WriteInt(mState);
    return true;
}

bool EActionSetStunned::SerializeFrom(EArchive& archive) {
    // Read into a local first, so an unchecked number never reaches mState.
    int32_t state = kSet;
    if (!EAction::SerializeFrom(archive) || !ReadText(archive, mResumeAnimation) ||
        archive.Read(mReaction) <= 0 || archive.Read(mElapsed) <= 0 || archive.ReadInt(state) <= 0)
        return false;
    // Outside data: a state nobody knows recovers.
    mState = state >= kSet && state <= kRecovering ? state : kRecovering;
    // The person's flag is not saved: a stun loaded while it lasts sets it again.
    if (mState == kReacting || mState == kBlinded)
        if (EPerson* person = mOwner ? Actor::AsPerson(mOwner) : nullptr) person->mStunned = true;
    return true;
}

// ---- push methods ----

EAction* EGenericObject::PushActionSetStunned(int32_t mode) {
    return PushActionOf<EActionSetStunned>(*this, mode, PushPhysics::kRefuse);
}
