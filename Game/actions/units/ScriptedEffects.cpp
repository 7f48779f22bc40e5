// Particle emission, the ragdoll switch, the placement actions and the rocket shot.

#include "Game/actions/units/ScriptedEffects.h"

#include "Game/actions/EActionWait.h"
#include "Game/actions/PushAction.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/sound/soundplayer.h"

// Runs effects and one-step changes that scripts put on an owner object, and plays the rocket shot
// as a small state machine. Init only stores parameters; the work happens in Update, which returns
// kActionContinue as long as it needs another step. The rocket shot keeps ids instead of pointers
// and looks its objects up in the scene at each step, so an object that has gone is skipped.
// SerializeTo and SerializeFrom of a class must handle the same fields in the same order, because
// nothing in the archive calls labels a field.
const char EActionEmitParticles::kClassName[] = "EActionEmitParticles";
const char EActionEnablePhysXActor::kClassName[] = "EActionEnablePhysXActor";
const char EActionSetInitialPosition::kClassName[] = "EActionSetInitialPosition";
const char EActionSetPlacement::kClassName[] = "EActionSetPlacement";
const char SetPositionAndRotationAndInterpolate::kClassName[] = "SetPositionAndRotationAndInterpolate";
const char EActionShootRocket::kClassName[] = "EActionShootRocket";

// ---- particle emission ----

EActionEmitParticles::~EActionEmitParticles() {
    // The effect belongs to this action but is destroyed through the manager. If the manager is
    // already gone at shutdown, the pointer is left alone.
    if (mEffect && ParticleManager::Exists()) ParticleManager::Instance().DestroyEffect(mEffect);
}

bool EActionEmitParticles::Init(EGenericObject* owner, const char* effect, float duration) {
    if (!EAction::Init(owner)) return false;
    // A null name becomes an empty one. Update then creates no effect and the action merely runs
    // out its time.
    mEffectName = BLString(effect ? effect : "");
    mDuration = duration;
    mElapsed = 0.0f;
    return true;
}

int32_t EActionEmitParticles::Update() {
    mElapsed += GetTickLength();
    // Creation is tried in every step that has no effect yet, so a manager that appears later, or
    // an action just loaded from an archive, still gets its effect.
    if (!mEffect && ParticleManager::Exists() && !mEffectName.IsEmpty())
        mEffect = ParticleManager::Instance().CreateEffect(mEffectName);
    if (mEffect && mOwner) {
        // Set again in each step so that the effect follows a moving owner.
        mEffect->SetPosition(mOwner->mPosition);
        BroadcastParticleEffect(mEffect);
    }
    // The comparison is strict. With a duration of 1.0 and ticks of 0.25 the fourth step reaches
    // exactly 1.0 and continues; the fifth ends the action. The effect itself goes away only with
    // the destructor.
    return mElapsed > mDuration ? kActionFinished : kActionContinue;
}

bool EActionEmitParticles::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mEffectName);
    archive.Write(mDuration);
    archive.Write(mElapsed);
    return true;
}

bool EActionEmitParticles::SerializeFrom(EArchive& archive) {
    // The chain stops at the first read that fails, so the fields after it keep their former
    // values and the caller gets false.
    return EAction::SerializeFrom(archive) && ReadText(archive, mEffectName) && archive.Read(mDuration) > 0 &&
           archive.Read(mElapsed) > 0;
}

// ---- the ragdoll switch ----

int32_t EActionEnablePhysXActor::Update() {
    // AsPerson serves only as a test here; the switch is made on the owner itself. An owner that
    // is no person just lets the queue go on.
    if (mOwner && Actor::AsPerson(mOwner)) mOwner->EnablePhysics();
    return kActionFinished;
}

// ---- placement ----

bool EActionSetInitialPosition::Init(EGenericObject* owner, const VisVector_cl& position) {
    if (!EAction::Init(owner)) return false;
    mPosition = position;
    return true;
}

int32_t EActionSetInitialPosition::Update() {
    // Changes the stored initial position only; the object's current position is not touched by
    // this step.
    if (mOwner) mOwner->mInitialPosition = mPosition;
    return kActionFinished;
}

bool EActionSetInitialPosition::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mPosition);
    return true;
}

bool EActionSetInitialPosition::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && archive.Read(mPosition) > 0;
}

bool EActionSetPlacement::Init(EGenericObject* owner, int32_t placementMode) {
    if (!EAction::Init(owner)) return false;
    mPlacementMode = placementMode;
    return true;
}

int32_t EActionSetPlacement::Update() {
    // The mode is passed on unchecked against any range, and an owner that is no person keeps the
    // placement it has.
    if (mOwner && Actor::AsPerson(mOwner)) mOwner->SetPlacementMode(mPlacementMode);
    return kActionFinished;
}

EActionInfo& EActionSetPlacement::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mPlacementMode);
    return info;
}

bool EActionSetPlacement::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mPlacementMode);
    return true;
}

bool EActionSetPlacement::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && archive.Read(mPlacementMode) > 0;
}

bool SetPositionAndRotationAndInterpolate::Init(EGenericObject* owner, const VisVector_cl& position,
                                                const VisMatrix3x3_cl& rotation, bool replace) {
    if (!EAction::Init(owner)) return false;
    mPosition = position;
    mRotation = rotation;
    mReplace = replace;
    return true;
}

int32_t SetPositionAndRotationAndInterpolate::Update() {
    // The action finishes in the same step that hands over the transform, so whatever is queued
    // behind it does not wait for the smoothed move to arrive.
    if (mOwner) mOwner->SetTransformSmoothed(mPosition, mRotation, mReplace);
    return kActionFinished;
}

bool SetPositionAndRotationAndInterpolate::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mPosition);
    archive.Write(mRotation);
    archive.Write(mReplace);
    return true;
}

bool SetPositionAndRotationAndInterpolate::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && archive.Read(mPosition) > 0 && archive.Read(mRotation) > 0 &&
           archive.Read(mReplace) > 0;
}

// ---- the rocket shot ----

namespace {

// Compares two axis-aligned boxes. They overlap when their ranges meet on all three axes, so one
// separated axis is enough for false. Touching counts: x ranges 0 to 10 and 10 to 20 meet, 0 to 10
// and 11 to 20 do not.
bool RocketBoxesOverlap(const Actor& a, const Actor& b) {
    return a.mBoxMin.x <= b.mBoxMax.x && b.mBoxMin.x <= a.mBoxMax.x && a.mBoxMin.y <= b.mBoxMax.y &&
           b.mBoxMin.y <= a.mBoxMax.y && a.mBoxMin.z <= b.mBoxMax.z && b.mBoxMin.z <= a.mBoxMax.z;
}

// The named objects of a list that still exist.
template <class F>
void ForEachRocketObject(const std::vector<int32_t>& ids, F&& f) {
    EScene* scene = GetScene();
    if (!scene) return;
    for (int32_t id : ids)
        if (EGenericObject* o = scene->FindObject(id)) f(*o);
}

} // namespace

bool EActionShootRocket::Init(EGenericObject* owner, float waitTime,
                              const EShootRocketParameters& parameters) {
    if (!EAction::Init(owner)) return false;
    mWaitTime = waitTime;
    // The id lists are copied, so the caller's parameter struct need not outlive this call.
    mTrailEffects = parameters.mTrailEffects;
    mLaunchEffects = parameters.mLaunchEffects;
    mRocket = parameters.mRocket;
    mTarget = parameters.mTarget;
    mLauncher = parameters.mLauncher;
    mImpactEffects = parameters.mImpactEffects;
    mPath = parameters.mPath;
    // Makes the first step arm the shot. That step also resets mElapsed and mPhase, which is why
    // they are not set here.
    mStarting = true;
    mFinishNow = false;
    return true;
}

int32_t EActionShootRocket::Update() {
    const int32_t result = Step();
    // Time is added after the step, including the arming one. With a wait of 1.0 and ticks of 0.25
    // the arming step leaves 0.25, the fifth step still sees exactly 1.0, and the sixth sees 1.25
    // and fires.
    if (result == kActionContinue) mElapsed += GetTickLength();
    return result;
}

int32_t EActionShootRocket::Step() {
    if (!mOwner) return kActionFinished;
    EScene* scene = GetScene();
    EGenericObject* launcher = scene ? scene->FindObject(mLauncher) : nullptr;
    // A finish request skips the rest of the wait and the launch, going straight to the impact. If
    // it is set before the first step, the arming below still runs once and the impact follows one
    // step later.
    if (mFinishNow) mPhase = kFired;
    if (mStarting) {
        mOwner->PlayAnimation(BLString("rocketlauncher_arming"), true, false, false);
        if (EPerson* shooter = Actor::AsPerson(mOwner))
            shooter->SetTargetObject(scene ? scene->FindObject(mTarget) : nullptr);
        // The launcher is optional: with an id that finds nothing, only the shooter is animated.
        if (launcher) launcher->PlayAnimation(BLString("arming"), true, false, false);
        mElapsed = 0.0f;
        mStarting = false;
        mPhase = kArmed;
        return kActionContinue;
    }
    if (mPhase == kArmed) {
        if (mElapsed > mWaitTime) {
            mOwner->PlayAnimation(BLString("rocketlauncher_fire"), true, false, false);
            if (launcher) launcher->PlayAnimation(BLString("fire"), true, false, false);
            Fire();
            // Leaving kArmed here is what keeps Fire from running a second time.
            mPhase = kFired;
        }
        return kActionContinue;
    }
    // Lets the firing animation play out before the shooter returns to idle, while the rocket is
    // still under way.
    if (mOwner->IsAnimationFinished()) mOwner->PlayAnimation(BLString("idle"), true, false, false);
    EGenericObject* rocket = scene ? scene->FindObject(mRocket) : nullptr;
    EGenericObject* target = scene ? scene->FindObject(mTarget) : nullptr;
    // A finish request needs neither rocket nor target, so the rocket can be null from here on.
    if (!mFinishNow && !(rocket && target && RocketBoxesOverlap(*rocket, *target))) return kActionContinue;
    // The impact effects appear where they already stand; no position is set for them here.
    ForEachRocketObject(mImpactEffects, [](EGenericObject& o) {
        o.Show();
        o.StartParticleEffect(false);
    });
    if (rocket) rocket->Hide();
    // Trails are stopped but not hidden, unlike the rocket.
    ForEachRocketObject(mTrailEffects, [](EGenericObject& o) { o.StopParticleEffect(); });
    return kActionFinished;
}

void EActionShootRocket::Fire() {
    EScene* scene = GetScene();
    EGenericObject* rocket = scene ? scene->FindObject(mRocket) : nullptr;
    EGenericObject* target = scene ? scene->FindObject(mTarget) : nullptr;
    // Rocket and target are both required. Without either one, no trail, launch effect or sound
    // starts.
    if (!rocket || !target) return;
    // A rocket was found, so the scene cannot be null here. The cast gives null for a missing path
    // or one of another type; the rocket is then shown without being given a path.
    auto* path = dynamic_cast<EPath*>(scene->FindPath(mPath));
    rocket->Show();
    if (path) rocket->SetPath(path, true, 0.0f, false);
    ForEachRocketObject(mTrailEffects, [&](EGenericObject& o) {
        o.Show();
        o.StartParticleEffect(false);
        // The trail's own wait keeps it from taking other orders while it flies.
        o.PushActionWait(kPushInterrupt, 0.02f);
        // Same path and same arguments as for the rocket, so that the trail travels along with it.
        if (path) o.SetPath(path, true, 0.0f, false);
    });
    // Launch effects get no path and stay at the launching place.
    ForEachRocketObject(mLaunchEffects, [](EGenericObject& o) {
        o.Show();
        o.StartParticleEffect(false);
    });
    ESoundPlayer::PlaySample2d(BLWString(u"mod:Audio/FX/misc/rocketlauncher.wav"), false);
}

bool EActionShootRocket::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    EMission* mission = GetRunningMission();
    archive.Write(mWaitTime);
    archive.Write(mStarting);
    // Without a running mission the lists are left out altogether. Loading must happen under the
    // same condition, or the reads after this point would be out of step with the data.
    if (mission) {
        mission->WriteIntList(archive, mTrailEffects);
        mission->WriteIntList(archive, mLaunchEffects);
    }
    archive.Write(mRocket);
    archive.Write(mTarget);
    archive.Write(mLauncher);
    if (mission) mission->WriteIntList(archive, mImpactEffects);
    archive.Write(mPath);
    archive.Write(mElapsed);
    archive.Write(mPhase);
    return true;
}

bool EActionShootRocket::SerializeFrom(EArchive& archive) {
    EMission* mission = GetRunningMission();
    if (!EAction::SerializeFrom(archive) || archive.Read(mWaitTime) <= 0 || archive.Read(mStarting) <= 0)
        return false;
    // The lists are read at the same places where SerializeTo writes them, between the plain
    // fields. Moving one of these reads breaks all that follow.
    if (mission &&
        (!mission->ReadIntList(archive, mTrailEffects) || !mission->ReadIntList(archive, mLaunchEffects)))
        return false;
    if (archive.Read(mRocket) <= 0 || archive.Read(mTarget) <= 0 || archive.Read(mLauncher) <= 0)
        return false;
    if (mission && !mission->ReadIntList(archive, mImpactEffects)) return false;
    // With elapsed time and phase restored, a shot saved during its wait goes on from there
    // instead of arming again.
    return archive.Read(mPath) > 0 && archive.Read(mElapsed) > 0 && archive.Read(mPhase) > 0;
}

// ---- push methods ----

EAction* EGenericObject::PushActionEmitParticles(int32_t mode, const char* effect, float seconds) {
    // The arguments after the PushPhysics value correspond to those of the action's Init after the
    // owner; a change to one needs the other changed too.
    return PushActionOf<EActionEmitParticles>(*this, mode, PushPhysics::kRefuse, effect, seconds);
}

EAction* EGenericObject::PushActionEnablePhysXActor(int32_t mode) {
    return PushActionOf<EActionEnablePhysXActor>(*this, mode, PushPhysics::kRefuse);
}

EAction* EGenericObject::PushActionSetInitialPosition(int32_t mode, const VisVector_cl& position) {
    return PushActionOf<EActionSetInitialPosition>(*this, mode, PushPhysics::kRefuse, position);
}

EAction* EGenericObject::PushActionSetPlacement(int32_t mode, int32_t placementMode) {
    return PushActionOf<EActionSetPlacement>(*this, mode, PushPhysics::kRefuse, placementMode);
}

EAction* EGenericObject::PushActionShootRocket(int32_t mode, float waitTime,
                                               const EShootRocketParameters& parameters) {
    return PushActionOf<EActionShootRocket>(*this, mode, PushPhysics::kRefuse, waitTime, parameters);
}
