/*
 * Lets a person throw a brick, a bottle or a flash grenade, and lets the bottle burst where it
 * ends up. The three throwing actions share RunSequence, which takes mState from kStart through
 * kWinding and kRelease to kFinishing, at most one step per Update. They differ in a ThrowKind and
 * in the hooks called around the release. Release creates the object ahead of the hand and gives
 * it its impulse; OnThrown then pushes follow-up actions onto the object's own list, so these no
 * longer depend on the thrower. For the bottle that is EActionCheckMolotov, which waits for a
 * touch or for rest, heats the fire objects around it and removes the bottle when its effect has
 * ended.
 */
#include "Game/actions/person/Throw.h"

#include "Game/actions/EActionWait.h"
#include "Game/actions/PushAction.h"
#include "Game/actions/units/Flash.h"
#include "Game/effects/EFireObject.h"
#include "Game/objects/EObject.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/EPerson.h"
#include "Game/physics/PhysXEntity.h"
#include "Game/physics/PhysicsWorld.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/material.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/GameState.h"
#include "Game/vehicles/EVehicle.h"
#include "re_dodeziz/console/console.h"

#include <vector>

const char EActionThrowStone::kClassName[] = "EActionThrowStone";
const char EActionThrowMolotov::kClassName[] = "EActionThrowMolotov";
const char EActionThrow::kClassName[] = "EActionThrow";
const char EActionCheckMolotov::kClassName[] = "EActionCheckMolotov";

namespace {

// Both are values of EPerson::mEquipment. The grenade has to be in hand before its throw starts,
// while the bottle is put there by the action itself.
constexpr int32_t kFlashGrenade = 32;
constexpr int32_t kBottle = 0x10000;
constexpr int32_t kRiotMarker = 12;
// The thrown object starts this far in front of the hand.
constexpr float kReleaseAhead = 5.0f;

// The number is the longest throw: ThrowOffset shortens the way to targets beyond it.
const ThrowKind kStone{u"mod:Prototypes/Objects/Equipment/demonstr_brick01.q4p", "stone", 700.0f,
                       "?stone has no/wrong physics object"};
const ThrowKind kMolotov{u"mod:Prototypes/Objects/Equipment/bottle.q4p", "molotov", 1200.0f,
                         "?molotov has no/wrong physics object"};
const ThrowKind kGrenade{u"mod:Prototypes/Objects/Equipment/flashgrenade.q4p", "grenade", 1000.0f,
                         "?grenade has no/wrong physics object"};

// Burst and SerializeFrom both create the effect by this name, so a saved effect is read back into
// one of the same kind.
constexpr const char kBurstEffect[] = "explosioncar01";
constexpr const char16_t kBurstSound[] = u"mod:Audio/FX/destruction/molotov01.wav";

void PlayThrow(EGenericObject& object, const char* name) {
    object.PlayAnimation(BLString(name), true, false, false);
}

// Helicopters burn on their own terms; a riot's persons are not set alight by their own
// bottles in free play.
bool IsSparedByBurst(const EFireObject& fire, bool freeplay) {
    // The parent decides whether a fire is spared; a fire without a parent never is.
    EGenericObject* parent = fire.mParent;
    if (!parent) return false;
    if (EVehicle* vehicle = Actor::AsVehicle(parent)) {
        const int32_t code = vehicle->GetVehicleType();
        if (code == 16 || code == 22 || code == 102) return true;
    }
    // Outside free play only the vehicle codes above are spared, and persons are heated like the
    // rest.
    if (!freeplay) return false;
    if (parent->GetName().Compare(u"person_demonstrant") == 0) return true;
    EPerson* person = Actor::AsPerson(parent);
    return person && person->mFreeplayMarker == kRiotMarker;
}

// Stops at the first failed read, so the point may be partly overwritten when this returns false.
bool ReadPoint(EArchive& archive, VisVector_cl& p) {
    return archive.Read(p.x) > 0 && archive.Read(p.y) > 0 && archive.Read(p.z) > 0;
}

void WritePoint(EArchive& archive, const VisVector_cl& p) {
    archive.Write(p.x);
    archive.Write(p.y);
    archive.Write(p.z);
}

void SetTarget(EActionInfo& info, const VisVector_cl& target) {
    info.Data0.SetFloat(target.x);
    info.Data1.SetFloat(target.y);
    info.Data2.SetFloat(target.z);
}

} // namespace

// Gives the way from hand to target, shortened to the longest throw without changing its
// direction. With a limit of 700, an offset of (600, 0, 800) has length 1000, is scaled by 0.7 and
// becomes (420, 0, 560). A target exactly at the hand gives the zero vector, which keeps the
// division below from meeting a zero distance.
VisVector_cl ThrowOffset(const VisVector_cl& hand, const VisVector_cl& target, float longestThrow) {
    VisVector_cl d = target - hand;
    const float distance = d.GetLength();
    if (distance <= 0.0f) return VisVector_cl(0, 0, 0);
    if (distance <= longestThrow) return d;
    return d * (longestThrow / distance);
}

// ---- the shared sequence ----

int32_t EActionThrowBase::OnNoPrototype() {
    mState = kFinishing;
    return kActionContinue;
}

// Returns null when the manager, scene or prototype is absent or the scene does not take the
// object. A non-null result may still lack physics, which is why physical is reported separately
// and each OnThrown decides what to do with it.
EGenericObject* EActionThrowBase::Release(EPerson& person, const ThrowKind& kind, bool flat, bool& physical) {
    physical = false;
    EPrototypeManager* manager = GetPrototypeManager();
    EScene* scene = GetScene();
    EPrototype* prototype = manager && scene ? manager->GetPrototype(BLWString(kind.prototype)) : nullptr;
    if (!prototype) return nullptr;
    auto* made = new EObject(prototype, false);
    made->mID = -1;
    made->SetName(BLWString(kind.objectName));
    // From here on the pointer returned by the scene is used, not the one handed in.
    auto* projectile = static_cast<EGenericObject*>(scene->AddActor(made, false));
    if (!projectile) return nullptr;

    VisVector_cl hand;
    person.GetRightHandPosition(hand, nullptr);
    VisVector_cl d = mTarget - hand;
    const float distance = d.GetLength();
    // A target at the hand: along the facing (no direction to divide by).
    VisVector_cl n = distance > 0.0f ? d * (1.0f / distance) : person.mRotation.GetColumn(0);
    projectile->SetPositionVector(hand + n * kReleaseAhead);
    projectile->EnablePhysics();
    projectile->SetContactReporting(true, -1.0f);
    projectile->UpdateRouterObject();
    projectile->SetPlacementMode(EGenericObject::kPlacePhysics);
    // Can only be read after EnablePhysics above, since it tells whether physics really became
    // active.
    physical = projectile->mPhysicsActive;
    if (physical) {
        // A target at the hand: a short toss along the facing.
        const VisVector_cl offset = distance > 0.0f ? ThrowOffset(hand, mTarget, kind.longestThrow) : n;
        // The impulse depends on the mass, so objects of different weight can be thrown over the
        // same offset.
        const float mass = projectile->GetMass();
        const VisVector_cl impulse =
            flat ? ComputeFlatThrowImpulse(offset, mass) : ComputeThrowImpulse(offset, mass);
        projectile->ApplyForce(0, impulse, projectile->mPosition);
    } else {
        // The object is still returned and stays in the scene, but it gets no impulse.
        ConPrintAndLog("%s", kind.noPhysicsMessage);
    }
    return projectile;
}

// Each call handles one state and returns, so a new state is acted on in the next Update at the
// earliest. The states are saved as numbers, and a loaded action continues in the middle of the
// sequence.
int32_t EActionThrowBase::RunSequence(EPerson& person, const ThrowKind& kind, bool flat) {
    switch (mState) {
        case kStart:
            PlayThrow(person, "throwgrenade01");
            mState = kWinding;
            return kActionContinue;
        case kWinding:
            if (person.IsAnimationFinished()) {
                PlayThrow(person, "throwgrenade02");
                // The object leaves the hand one Update after the second animation has started,
                // not at its end; kFinishing waits for the rest of that animation.
                mState = kRelease;
            }
            return kActionContinue;
        case kRelease: {
            // The hook runs before the object exists, and therefore also when the release then
            // fails.
            BeforeRelease(person);
            bool physical = false;
            EGenericObject* projectile = Release(person, kind, flat, physical);
            // The override chooses both the result and the next state, so mState is not touched
            // here.
            if (!projectile) return OnNoPrototype();
            OnThrown(projectile, physical);
            mState = kFinishing;
            return kActionContinue;
        }
        default: return person.IsAnimationFinished() ? kActionFinished : kActionContinue;
    }
}

// ---- the brick ----

bool EActionThrowStone::Init(EGenericObject* owner, float x, float y, float z, float stayTime) {
    if (!EAction::Init(owner)) return false;
    mState = kStart;
    mTarget = VisVector_cl(x, y, z);
    mStayTime = stayTime;
    return true;
}

int32_t EActionThrowStone::Update() {
    EPerson* person = mOwner ? Actor::AsPerson(mOwner) : nullptr;
    if (!person) return kActionFinished;
    return RunSequence(*person, kStone, false);
}

void EActionThrowStone::OnThrown(EGenericObject* projectile, bool physical) {
    mProjectile = projectile->mID;
    if (physical) {
        // Onto the brick's own list, as a push would: only while its first action yields.
        if (projectile->PushActionWait(kPushInterrupt, mStayTime))
            projectile->PushActionDeleteOwner(kPushAppend);
    }
    // The flag is read only at this moment, so a change made through the address in Data4 counts
    // only if it comes before the release.
    if (mContactReport != 0) projectile->SetContactReporting(true, -1.0f);
}

// Data4 holds the address of a member, so it must not be used after this action is gone.
EActionInfo& EActionThrowStone::GetInfo(EActionInfo& info) {
    info = EActionInfo{};
    info.Owner = mOwner;
    SetTarget(info, mTarget);
    info.Data3.SetInt(mProjectile);
    info.Data4.SetPointer(&mContactReport);
    return info;
}

bool EActionThrowStone::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    WritePoint(archive, mTarget);
    archive.WriteInt(mState);
    archive.Write(mStayTime);
    archive.WriteInt(mProjectile);
    archive.Write(mContactReport);
    return true;
}

bool EActionThrowStone::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && ReadPoint(archive, mTarget) && archive.ReadInt(mState) > 0 &&
           archive.Read(mStayTime) > 0 && archive.ReadInt(mProjectile) > 0 &&
           archive.Read(mContactReport) > 0;
}

// ---- the bottle ----

bool EActionThrowMolotov::Init(EGenericObject* owner, const VisVector_cl& target, float heat, float radius,
                               int32_t originator) {
    if (!EAction::Init(owner)) return false;
    mState = kStart;
    // Only x, y and z of the caller's vector are taken over.
    mTarget = VisVector_cl(target.x, target.y, target.z);
    mHeat = heat;
    mRadius = radius;
    mOriginator = originator;
    return true;
}

// Takes away the bottle only if it is still in hand; after the release, or with other equipment,
// nothing changes.
void EActionThrowMolotov::Abort(bool) {
    if (EPerson* person = mOwner ? Actor::AsPerson(mOwner) : nullptr)
        if (person->mEquipment == kBottle) person->SetEquipment(0);
}

int32_t EActionThrowMolotov::Update() {
    EPerson* person = mOwner ? Actor::AsPerson(mOwner) : nullptr;
    if (!person) return kActionFinished;
    // Has to be noted before RunSequence, which moves mState on from kStart in the same call.
    const bool starting = mState == kStart;
    const int32_t result = RunSequence(*person, kMolotov, false);
    if (starting) person->SetEquipment(kBottle);
    return result;
}

// Empties the hand just before the flying bottle is created, so the person does not hold one while
// another is in the air.
void EActionThrowMolotov::BeforeRelease(EPerson& person) {
    person.SetEquipment(0);
}

void EActionThrowMolotov::OnThrown(EGenericObject* projectile, bool physical) {
    if (!physical) return;
    // Unlike the pushes onto the thrower, this one passes kAllow, because the bottle is already
    // moving under physics.
    PushActionOf<EActionCheckMolotov>(*projectile, kPushInterrupt, PushPhysics::kAllow, mHeat, mRadius,
                                      mOriginator);
}

EActionInfo& EActionThrowMolotov::GetInfo(EActionInfo& info) {
    info = EActionInfo{};
    info.Owner = mOwner;
    SetTarget(info, mTarget);
    return info;
}

bool EActionThrowMolotov::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    WritePoint(archive, mTarget);
    archive.WriteInt(mState);
    archive.Write(mHeat);
    archive.Write(mRadius);
    archive.WriteInt(mOriginator);
    return true;
}

bool EActionThrowMolotov::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && ReadPoint(archive, mTarget) && archive.ReadInt(mState) > 0 &&
           archive.Read(mHeat) > 0 && archive.Read(mRadius) > 0 && archive.ReadInt(mOriginator) > 0;
}

// ---- the flash grenade ----

bool EActionThrow::Init(EGenericObject* owner, float x, float y, float z) {
    if (!EAction::Init(owner)) return false;
    mTarget = VisVector_cl(x, y, z);
    mState = kStart;
    mElapsed = 0.0f;
    return true;
}

// Replaces the throwing animation, which would otherwise be left cut off partway.
void EActionThrow::Abort(bool) {
    if (EPerson* person = mOwner ? Actor::AsPerson(mOwner) : nullptr) person->PlayIdleAnimation();
}

// An owner that is no person, or one without the grenade at the start, yields kActionClearList
// rather than kActionFinished. The equipment is checked only in kStart, so a later change does not
// stop the throw.
int32_t EActionThrow::Update() {
    EPerson* person = mOwner ? Actor::AsPerson(mOwner) : nullptr;
    if (!person) return kActionClearList;
    mElapsed += GetTickLength();
    if (mState == kStart) {
        if (person->mEquipment != kFlashGrenade) return kActionClearList;
        // Drops the tick just added: with ticks of 0.04 the time is 0 after the first Update and
        // 0.04 after the second.
        mElapsed = 0.0f;
    }
    // Inside a house the grenade is rolled in flat, not lobbed against the ceiling.
    return RunSequence(*person, kGrenade, person->GetContainingHouse() != nullptr);
}

// Stricter than the shared default: without a grenade the throw does not play out but ends with
// kActionClearList.
int32_t EActionThrow::OnNoPrototype() {
    return kActionClearList;
}

// The fuse is pushed whether or not the grenade has physics.
void EActionThrow::OnThrown(EGenericObject* projectile, bool) {
    mProjectile = projectile->mID;
    PushActionOf<EActionFlashExplosion>(*projectile, kPushInterrupt, PushPhysics::kAllow, kFuse);
}

EActionInfo& EActionThrow::GetInfo(EActionInfo& info) {
    info = EActionInfo{};
    info.Owner = mOwner;
    SetTarget(info, mTarget);
    info.Data3.SetInt(mProjectile);
    return info;
}

bool EActionThrow::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    WritePoint(archive, mTarget);
    archive.WriteInt(mState);
    archive.Write(mElapsed);
    archive.WriteInt(mProjectile);
    return true;
}

bool EActionThrow::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && ReadPoint(archive, mTarget) && archive.ReadInt(mState) > 0 &&
           archive.Read(mElapsed) > 0 && archive.ReadInt(mProjectile) > 0;
}

// ---- the bottle's burst ----

EActionCheckMolotov::~EActionCheckMolotov() {
    if (mEffect && ParticleManager::Exists() && ParticleManager::Instance().HoldsEffect(mEffect))
        ParticleManager::Instance().DestroyEffect(mEffect);
}

bool EActionCheckMolotov::Init(EGenericObject* owner, float heat, float radius, int32_t originator) {
    if (!EAction::Init(owner)) return false;
    mHeat = heat;
    mRadius = radius;
    mOriginator = originator;
    return true;
}

// State 0 waits for the burst, state 1 for the end of its effect. If no effect could be created,
// the bottle is removed in the Update after the burst.
int32_t EActionCheckMolotov::Update() {
    if (!mOwner) return kActionFinished;
    if (mState == 0) {
        SwPhysXEntity* physics = mOwner->GetPhysXEntity();
        // Catches a bottle that has come to rest without being marked as touched.
        const bool atRest = physics && mOwner->mPhysicsActive && physics->IsAsleep();
        if (!mOwner->mTouched && !atRest) return kActionContinue;
        Burst();
        return kActionContinue;
    }
    return !mEffect || mEffect->IsFinished() ? kActionRemoveOwner : kActionContinue;
}

void EActionCheckMolotov::Burst() {
    const VisVector_cl at = mOwner->mPosition;
    // An effect that already exists, such as one read from an archive, is used again.
    if (!mEffect) mEffect = ParticleManager::Instance().CreateEffect(BLString(kBurstEffect));
    if (mEffect) {
        mEffect->SetPosition(VisVector_cl(at.x, at.y, at.z));
        mEffect->Restart();
        BroadcastParticleEffect(mEffect);
    }
    EScene* scene = GetScene();
    bool found = false;
    if (scene) {
        ESceneGrid& grid = scene->GetGrid();
        if (grid.FindActorsNearActor(mOwner, mRadius, kActorFireObject)) {
            // The results are copied because they sit in the grid's own storage, where another
            // search made during the loop could replace them.
            const std::vector<Actor*> fires(grid.GetResults(), grid.GetResults() + grid.GetResultCount());
            const GameState* game = GameState::Current();
            const bool freeplay = game && game->IsFreeplay();
            for (Actor* actor : fires) {
                auto* fire = dynamic_cast<EFireObject*>(actor);
                if (!fire) continue;
                // Set before the exemption is checked, so the sound plays even if every fire in
                // range is spared; with no fire object in range the burst is silent.
                found = true;
                if (IsSparedByBurst(*fire, freeplay)) continue;
                fire->AddHeat(mHeat, 1.0f, nullptr);
                fire->mIncidentTag = mOriginator;
            }
        }
        if (found) ESoundPlayer::PlaySample3d(BLWString(kBurstSound), at.x, at.y, at.z, false);
        if (const EMaterial* material = scene->FindMaterial("Molotov")) mOwner->ApplyMaterialForce(material);
    }
    // The bottle is only hidden, because this action sits on its list and still has to watch the
    // effect. Removing the owner now would end the action, and its destructor would cut the effect
    // short.
    mOwner->Hide();
    // Set even without a scene, so the burst happens only once.
    mState = 1;
}

EActionInfo& EActionCheckMolotov::GetInfo(EActionInfo& info) {
    info = EActionInfo{};
    info.Owner = mOwner;
    info.Data0.SetFloat(mHeat);
    info.Data1.SetFloat(mRadius);
    return info;
}

bool EActionCheckMolotov::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mHeat);
    archive.Write(mRadius);
    archive.Write(mEffect != nullptr);
    // The flag written before it tells the reader whether effect data follows.
    if (mEffect) archive.Write(*mEffect);
    archive.WriteInt(mState);
    archive.WriteInt(mOriginator);
    return true;
}

bool EActionCheckMolotov::SerializeFrom(EArchive& archive) {
    bool present = false;
    if (!EAction::SerializeFrom(archive) || archive.Read(mHeat) <= 0 || archive.Read(mRadius) <= 0 ||
        archive.Read(present) <= 0)
        return false;
    if (present) {
        // The effect must exist before its saved data can be read into it. If it cannot be created
        // the load fails, since the fields behind that data could not be found.
        if (!mEffect) mEffect = ParticleManager::Instance().CreateEffect(BLString(kBurstEffect));
        if (!mEffect || archive.Read(*mEffect) <= 0) return false;
    }
    return archive.ReadInt(mState) > 0 && archive.ReadInt(mOriginator) > 0;
}

// ---- push methods, the material push and the mass ----

EAction* EGenericObject::PushActionThrowStone(int32_t mode, float x, float y, float z, float stay) {
    return PushActionOf<EActionThrowStone>(*this, mode, PushPhysics::kRefuse, x, y, z, stay);
}

EAction* EGenericObject::PushActionThrowMolotov(int32_t mode, VisVector_cl point, float heat, float radius,
                                                int32_t originator) {
    return PushActionOf<EActionThrowMolotov>(*this, mode, PushPhysics::kRefuse, point, heat, radius,
                                             originator);
}

EAction* EGenericObject::PushActionThrowMolotov(int32_t mode, VisVector_cl point, float heat, float radius) {
    // Here -1 stands for no originator; it ends up as the incident tag of the fires that are
    // heated.
    return PushActionThrowMolotov(mode, point, heat, radius, -1);
}

EAction* EGenericObject::PushActionThrowMolotov(int32_t mode, VisVector_cl point, float heat) {
    return PushActionThrowMolotov(mode, point, heat, EActionThrowMolotov::kDefaultRadius, -1);
}

EAction* EGenericObject::PushActionThrow(int32_t mode, float x, float y, float z) {
    return PushActionOf<EActionThrow>(*this, mode, PushPhysics::kRefuse, x, y, z);
}

// A null material is ignored.
void EGenericObject::ApplyMaterialForce(const EMaterial* material) {
    if (material) PushSurroundings(material->mForce, material->mForceRadius);
}

// An object without a physics entity counts as having mass 0; Release asks for the mass only after
// physics has become active.
float EGenericObject::GetMass() const {
    const SwPhysXEntity* physics = GetPhysXEntity();
    return physics ? physics->GetTotalMass() : 0.0f;
}
