// Bee, wolf and zombie attacks and the wolf pack's wait.

#include "Game/actions/person/Attacks.h"

#include "Game/actions/EActionTurnTo.h"
#include "Game/actions/EActionWait.h"
#include "Game/actions/PushAction.h"
#include "Game/objects/EGenericObject.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/shapes/virtualobject.h"
#include "Game/sound/soundplayer.h"
#include "platform/os/random.h"

#include <cmath>

// Steps each attack as a small state machine: Init checks the parties and sets the starting state,
// then Update moves it on once per call until it returns kActionFinished or kActionClearList.
// Victims and areas are kept as ids and looked up again in each Update, so one that has left the
// scene ends the action. The wolf and zombie attacks share a base that owns one blood effect and
// restarts it. Saved fields are read back in exactly the order they were written, so each
// SerializeTo and SerializeFrom pair must change together.
const char EActionBeeAttack::kClassName[] = "EActionBeeAttack";
const char EActionWolfAttack::kClassName[] = "EActionWolfAttack";
const char EActionWolfpackWait::kClassName[] = "EActionWolfpackWait";
const char EActionZombieBite::kClassName[] = "EActionZombieBite";

namespace {

constexpr const char kBiteSplash[] = "bloodsplash01";
// The wolf and zombie attacks end beyond this distance; exactly 100 still counts as in reach,
// because the tests use a strict greater-than.
constexpr float kBiteReach = 100.0f;
constexpr int32_t kAnimalUnitClass = 13;
constexpr uint32_t kVirtualObjectType = kActorVirtualObject;
constexpr uint32_t kZombieFlag = 256;

// Gives null for a negative id, such as the default -1, for no scene and for an id that finds no
// person. Callers must test the result each time and not keep the pointer between updates.
EPerson* AttackVictim(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? Actor::AsPerson(scene->FindPerson(id)) : nullptr;
}

void AttackPlay(EGenericObject* o, const char* name) {
    o->PlayAnimation(BLString(name), true, false, false);
}

bool NoZombieEvent() {
    return false;
}

// Never null: it starts at the default and SetMayAddZombie swaps a null for that default, so the
// bite can call it without a test.
EActionZombieBite::MayAddZombieFn s_mayAddZombie = &NoZombieEvent;

} // namespace

// ---- bees ----

bool EActionBeeAttack::Init(EGenericObject* owner, EGenericObject* victim, float speed, int32_t originator) {
    if (!EAction::Init(owner) || !victim) return false;
    mVictim = victim->mID;
    mSpeed = speed;
    mOriginator = originator;
    mFlying = true;
    mArrived = false;
    mReserved = 0.0f;
    mCounter = 0;
    // The slope is the swarm's height over its ground distance to the victim, forced to zero or
    // below so that it means descent. Starting at height 200 and 1000 away gives 200 / 1000 = 0.2,
    // kept as -0.2. Straight above the victim the ground distance is 0, and the slope stays 0 to
    // avoid the division.
    const VisVector_cl d = victim->GetLogicalPosition() - owner->GetLogicalPosition();
    const float ground = std::hypot(d.x, d.y);
    mSlope = ground > 0.0f ? owner->GetLogicalPosition().z / ground : 0.0f;
    if (mSlope > 0.0f) mSlope = -mSlope;
    mFresh = true;
    return true;
}

int32_t EActionBeeAttack::Update() {
    EPerson* victim = AttackVictim(mVictim);
    if (!victim) return kActionFinished;
    mFresh = false;
    // An immune victim is still flown at and the swarm still lingers on him; only the waving and
    // the injury are left out.
    const bool immune = victim->IsFirefighterWithoutShears();
    if (mFlying) {
        const VisVector_cl target = victim->GetLogicalPosition();
        const VisVector_cl own = mOwner->GetLogicalPosition();
        // Points from the victim to the swarm, which is why it is subtracted from the swarm's own
        // position below.
        VisVector_cl step = own - target;
        const float length = step.GetLength();
        // The last stretch ends on the victim: a full step would pass it and the swarm could
        // swing to and fro around it without ever arriving.
        const float reach = mSpeed * 4.0f;
        // With speed 10 the reach is 40: from 100 away the swarm moves 40, from 30 away it moves
        // the whole 30 and lands on the target.
        if (length > reach) step = step * (reach / length);
        // A step of 40 with slope -0.2 gives 40 * -0.2 * 8 = -64, so the swarm sinks 64 in this
        // update. The sign test keeps a positive slope from making it climb.
        float h = step.GetLength() * mSlope * 8.0f;
        if (h > 0.0f) h = -h;
        VisVector_cl next = own - step;
        // The height runs from the stored offset, not from the step's z, and stops at the victim's
        // own height. It is written back below, since the next update sinks from there.
        const float height = std::max(mOwner->mHeightOffset + h, target.z);
        next.z = height;
        next.w = 1.0f;
        mOwner->SetTransformAndUpdate(next, mOwner->GetRotation());
        mOwner->SetHeightOffset(height);
        // Measured after the move and in all three dimensions, so a swarm above the victim has not
        // arrived until it has also come down to within 10.
        if ((mOwner->GetLogicalPosition() - target).GetLength() < 10.0f) {
            mFlying = false;
            mArrived = true;
            if (!immune) {
                victim->PushActionWait(kPushRunFirst, 4.0f);
                AttackPlay(victim, "wavehelp");
            }
        }
        return kActionContinue;
    }
    if (!mArrived) return kActionContinue;
    // Counts updates, not seconds: the first 50 after the arrival do nothing and the 51st injures
    // the victim.
    if (++mCounter <= 50) return kActionContinue;
    if (!immune) {
        victim->Kill(EPerson::kReasonUnknown, true, mOriginator);
        // Set after Kill so that this value stands whatever Kill leaves: a maximum of 100 ends at
        // 70.
        victim->mLife = 0.7f * victim->mMaxLife;
    }
    return kActionFinished;
}

bool EActionBeeAttack::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mFlying);
    archive.Write(mArrived);
    archive.Write(mReserved);
    archive.Write(mSpeed);
    archive.Write(mSlope);
    archive.Write(mOriginator);
    archive.Write(mCounter);
    archive.Write(mVictim);
    archive.Write(mFresh);
    return true;
}

bool EActionBeeAttack::SerializeFrom(EArchive& archive) {
    // The chain reads from left to right and stops at the first failure, leaving the fields
    // already read changed.
    return EAction::SerializeFrom(archive) && archive.Read(mFlying) > 0 && archive.Read(mArrived) > 0 &&
           archive.Read(mReserved) > 0 && archive.Read(mSpeed) > 0 && archive.Read(mSlope) > 0 &&
           archive.Read(mOriginator) > 0 && archive.Read(mCounter) > 0 && archive.Read(mVictim) > 0 &&
           archive.Read(mFresh) > 0;
}

// ---- the blood splash of the biting attacks ----

EActionBloodyAttack::EActionBloodyAttack() {
    // Without a particle manager mEffect stays null and the attack runs without blood, so each use
    // of mEffect has to test it.
    if (!ParticleManager::Exists()) return;
    mEffect = ParticleManager::Instance().CreateEffect(BLString(kBiteSplash));
    // Marked finished at once so that the effect stays idle until the first Splash restarts it.
    if (mEffect) mEffect->SetFinished();
}

EActionBloodyAttack::~EActionBloodyAttack() {
    // The manager may be gone before the action is; the effect is then left alone, as only the
    // manager can destroy it.
    if (mEffect && ParticleManager::Exists()) ParticleManager::Instance().DestroyEffect(mEffect);
}

void EActionBloodyAttack::WriteEffect(EArchive& archive) {
    archive.Write(mEffect != nullptr);
    if (mEffect) archive.Write(*mEffect);
}

bool EActionBloodyAttack::ReadEffect(EArchive& archive) {
    bool present = false;
    if (archive.Read(present) <= 0) return false;
    // The flag is read first, so a failed read keeps the old effect. After that the constructor's
    // effect is dropped in favour of one built for the saved state, or of none if none was saved.
    if (mEffect && ParticleManager::Exists()) ParticleManager::Instance().DestroyEffect(mEffect);
    mEffect = nullptr;
    if (!present) return true;
    if (ParticleManager::Exists()) mEffect = ParticleManager::Instance().CreateEffect(BLString(kBiteSplash));
    // Without an effect to read into, the saved state cannot be skipped reliably.
    return mEffect && archive.Read(*mEffect) > 0;
}

void EActionBloodyAttack::Splash(const VisVector_cl& at, const VisMatrix3x3_cl& orientation) {
    if (!mEffect) return;
    mEffect->SetPosition(VisVector_cl(at.x, at.y, at.z));
    mEffect->SetOrientation(orientation);
    // Restarted only after it is placed and turned, so the new splash begins at the bite and the
    // broadcast carries the final placement.
    mEffect->Restart();
    BroadcastParticleEffect(mEffect);
}

// ---- wolves and dogs ----

bool EActionWolfAttack::Init(EGenericObject* owner, EGenericObject* victim, bool dog, bool harmless,
                             float damageFactor) {
    if (!EAction::Init(owner) || !owner || !victim) return false;
    if (owner->GetType() != kActorPerson || victim->GetType() != kActorPerson) return false;
    mVictim = victim->mID;
    mDog = dog;
    mHarmless = harmless;
    mDamageFactor = damageFactor;
    // Starting at 1 puts the first update straight into the pinning step, with the first bite one
    // time unit later.
    mTimer = 1.0f;
    mPinned = mReleased = false;
    mFirstBite = true;
    return true;
}

// The victim gets his orders back whatever the pin flags say, but goes idle only within bite
// reach; farther off he may already be busy with something else.
void EActionWolfAttack::Abort(bool) {
    if (EPerson* attacker = mOwner ? Actor::AsPerson(mOwner) : nullptr) attacker->PlayIdleAnimation();
    EPerson* victim = AttackVictim(mVictim);
    if (!victim) return;
    if (victim->CanTakeCommands()) victim->SetCommandsEnabled(true);
    if (mOwner && mOwner->GetDistanceTo(victim) < kBiteReach) victim->PlayIdleAnimation();
}

int32_t EActionWolfAttack::Update() {
    EPerson* victim = AttackVictim(mVictim);
    if (!victim) return kActionClearList;
    EPerson* attacker = Actor::AsPerson(mOwner);
    // The pin took the victim's orders; an attack that ends while he is pinned (the animal
    // led away, a bite that does nothing) gives them back, or a unit that walks off the bite
    // healthy could never be ordered again.
    const auto letGo = [&](int32_t result) {
        if (mPinned && !mReleased && victim->CanTakeCommands()) victim->SetCommandsEnabled(true);
        return result;
    };
    // A harmful attack stops as soon as the victim is injured, while a harmless one goes on with
    // an injured victim and stops only at his death.
    if ((victim->mLifeState >= EPerson::kInjured && !mHarmless) ||
        (victim->mLifeState == EPerson::kDead && mHarmless))
        return letGo(kActionFinished);
    if (mOwner->GetDistanceTo(victim) > kBiteReach) return letGo(kActionFinished);
    // Where the animal cannot go, the victim is safe.
    if (ERouteFinder::Get().GetClassSpeedFactor(kAnimalUnitClass, victim->GetLogicalPosition()) == 0.0f)
        return letGo(kActionFinished);

    // The timer falls from 5 to 0 between bites: at 3 the victim is released, at 1 he is pinned
    // again and at 0 the bite comes. The two flags make the release and the pin happen once per
    // bite.
    if (mTimer <= 0.0f) {
        AttackPlay(mOwner, "attack");
        if (!mHarmless) {
            const float before = victim->mHealth;
            // Set again at each bite, so a dog keeps its factor after a load, which resets the
            // field to 0. A maximum health of 100 gives 6.25 damage per bite.
            if (mDog) mDamageFactor = kDogFactor;
            victim->Injure(EPerson::kReasonEnergy, victim->mMaxHealth * mDamageFactor, -1, true);
            // Nothing this bite can do (an immune victim, or no damage factor): give up.
            if (!(victim->mHealth < before)) return letGo(kActionClearList);
        } else {
            victim->mTreatmentTime = 5.0f;
        }
        if (mFirstBite) {
            // The first bite sets the animal 100 from the victim on the side it came from. With
            // the victim at x 500 and the animal at x 540 the spot is x 600. The height is dropped
            // so that the distance is measured along the ground, and a zero length leaves d at
            // zero instead of dividing by it.
            VisVector_cl d = mOwner->GetLogicalPosition() - victim->GetLogicalPosition();
            d.z = 0.0f;
            const float length = d.GetLength();
            if (length > 0.0f) d = d * (1.0f / length);
            VisVector_cl spot = victim->GetLogicalPosition() + d * 100.0f;
            spot.w = 1.0f;
            ERouteFinder::Get().FindFreePosition(mOwner, spot, 100.0f, 0.5f);
            mOwner->SetPositionVector(spot);
            mFirstBite = false;
        }
        Splash(victim->mBoundsCentre, victim->GetRotation());
        const VisVector_cl& at = mOwner->GetLogicalPosition();
        const char16_t* sound = u"mod:Audio/FX/animals/wolf02.wav";
        if (mDog)
            sound = std::lround(float(os::rand()) / float(os::RAND_MAX_MS)) == 1
                        ? u"mod:Audio/FX/animals/dog01.wav"
                        : u"mod:Audio/FX/animals/dog02.wav";
        ESoundPlayer::PlaySample3d(BLWString(sound), at.x, at.y, at.z, false);
        mTimer = 5.0f;
        mPinned = mReleased = false;
    } else if (mTimer <= 1.0f && !mPinned) {
        const VisMatrix3x3_cl attackerLook =
            VisMath_cl::LookAt(mOwner->GetLogicalPosition(), victim->GetLogicalPosition());
        const VisMatrix3x3_cl victimLook =
            VisMath_cl::LookAt(victim->GetLogicalPosition(), mOwner->GetLogicalPosition());
        ERouteFinder& router = ERouteFinder::Get();
        // Each of the two turns only if the new facing causes no collision where he stands;
        // otherwise he keeps his old rotation and the attack goes on.
        if (!router.HasCollision(mOwner, mOwner->GetLogicalPosition(), attackerLook, 0, 0.0f))
            mOwner->SetRotation(attackerLook);
        if (victim->IsHealthy()) {
            if (!router.HasCollision(victim, victim->GetLogicalPosition(), victimLook, 0, 0.0f))
                victim->SetRotation(victimLook);
            // The wait spans pin to release: one unit from 1 down to the bite, then two from 5
            // down to 3.
            victim->PushActionWait(kPushRunFirst, 3.0f);
            AttackPlay(victim, "fistfight01");
            victim->ResetStateFlag();
            victim->SetCommandsEnabled(false);
        }
        // Set even if the victim was not healthy and nothing was done to him, or this step would
        // repeat in each update.
        mPinned = true;
    } else if (mTimer > 1.0f && mTimer <= 3.0f && !mReleased) {
        // Looked at in a single update per bite: an attack animation still running then is not cut
        // short.
        if (attacker && attacker->IsAnimationFinished()) attacker->PlayIdleAnimation();
        if (victim->IsHealthy()) {
            if (victim->CanTakeCommands()) victim->SetCommandsEnabled(true);
            victim->PlayIdleAnimation();
        }
        mReleased = true;
    }
    mTimer -= GetTickLength();
    return kActionContinue;
}

EActionInfo& EActionWolfAttack::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mVictim);
    info.Data1.SetFloat(mTimer);
    const EPerson* victim = AttackVictim(mVictim);
    // Also 0 when the victim can no longer be found.
    info.Data2.SetInt(victim && victim->GetRoleType() == EPerson::kRoleSquad ? 1 : 0);
    return info;
}

bool EActionWolfAttack::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mVictim);
    archive.Write(mTimer);
    archive.Write(mFirstBite);
    archive.Write(mPinned);
    archive.Write(mReleased);
    WriteEffect(archive);
    archive.Write(mDog);
    archive.Write(mHarmless);
    return true;
}

bool EActionWolfAttack::SerializeFrom(EArchive& archive) {
    if (!EAction::SerializeFrom(archive) || archive.Read(mVictim) <= 0 || archive.Read(mTimer) <= 0 ||
        archive.Read(mFirstBite) <= 0 || archive.Read(mPinned) <= 0 || archive.Read(mReleased) <= 0 ||
        !ReadEffect(archive) || archive.Read(mDog) <= 0 || archive.Read(mHarmless) <= 0)
        return false;
    mDamageFactor = 0.0f;
    return true;
}

// ---- the wolf pack ----

bool EActionWolfpackWait::Init(EGenericObject* owner, Actor* area, int32_t packSize) {
    if (!EAction::Init(owner) || !owner || owner->GetType() != kActorPerson) return false;
    // The type test matters because Update looks the id up among the virtual objects only.
    if (!area || area->GetType() != kVirtualObjectType) return false;
    mArea = area->mID;
    mPackSize = packSize;
    mDone = false;
    mFirst = true;
    return true;
}

// Works in three phases: walk into the area, wait there until enough of the pack is waiting too,
// then queue the departure and finish in the following update.
int32_t EActionWolfpackWait::Update() {
    EScene* scene = GetScene();
    auto* area = scene ? dynamic_cast<EVirtualObject*>(scene->FindVirtualObject(mArea)) : nullptr;
    if (!area) return kActionClearList;
    if (mDone) return kActionFinished;
    const auto inside = [&] {
        area->Refresh(kActorObject | kActorVehicle | kActorPerson);
        for (Actor* a : area->mInside)
            if (a == mOwner) return true;
        return false;
    };
    if (mFirst) {
        if (!inside()) {
            VisVector_cl at;
            area->GetPosition(at);
            at.w = 1.0f;
            // The walk runs ahead of this action. mFirst stays true meanwhile, so the wolf's
            // position is tested again afterwards and he is sent once more if he is still outside.
            mOwner->MoveToPosition(kPushRunFirst, at, false);
            return kActionContinue;
        }
        if (EPerson* wolf = Actor::AsPerson(mOwner)) wolf->PlayIdleAnimation();
        mFirst = false;
    }
    area->Refresh(kActorObject | kActorVehicle | kActorPerson);
    int32_t waiting = 0;
    for (Actor* a : area->mInside) {
        EPerson* wolf = a && a->GetType() == kActorPerson ? Actor::AsPerson(a) : nullptr;
        // Counts this wolf as well, so a pack size of 3 needs two others. Persons in the area who
        // are busy with another action do not count, and a size of 0 or less is met at once.
        if (wolf && wolf->IsCurrentAction(kClassName)) ++waiting;
    }
    if (waiting < mPackSize) return kActionContinue;
    if (EPath* path = mOwner->mPath) {
        // Run next in this order: to the path's first node, a short wait, along the path.
        EPolygon& nodes = mOwner->mPathForward ? path->GetNodeSet() : path->GetOtherNodeSet();
        // Each push lands directly behind the current action and ahead of the earlier ones, so the
        // order that runs last must be pushed first. The random wait of 0 to 1 spreads out wolves
        // that leave together.
        mOwner->PushActionUsePathActor(kPushRunNext, path, mOwner->mPathForward, mOwner->mPathSpeed);
        mOwner->PushActionWait(kPushRunNext, float(os::rand()) / float(os::RAND_MAX_MS));
        if (nodes.GetPointCount() > 0) {
            const EPolygonPoint* first = nodes.GetPoint(0);
            mOwner->MoveToPosition(kPushRunNext, VisVector_cl(first->x, first->y, first->z, 1.0f), false);
        }
    }
    // The action stays current for one more update, so packmates updated later in this round still
    // count this wolf and can leave too.
    mDone = true;
    return kActionContinue;
}

EActionInfo& EActionWolfpackWait::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mArea);
    info.Data1.SetInt(mPackSize);
    return info;
}

bool EActionWolfpackWait::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mArea);
    archive.Write(mPackSize);
    archive.Write(mDone);
    archive.Write(mFirst);
    return true;
}

bool EActionWolfpackWait::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && archive.Read(mArea) > 0 && archive.Read(mPackSize) > 0 &&
           archive.Read(mDone) > 0 && archive.Read(mFirst) > 0;
}

// ---- zombies ----

void EActionZombieBite::SetMayAddZombie(MayAddZombieFn fn) {
    // Passing null restores the default, under which no civilian turns.
    s_mayAddZombie = fn ? fn : &NoZombieEvent;
}

bool EActionZombieBite::Init(EGenericObject* owner, EGenericObject* victim) {
    if (!EAction::Init(owner) || !owner || !victim) return false;
    if (owner->GetType() != kActorPerson || victim->GetType() != kActorPerson) return false;
    mVictim = victim->mID;
    mTimer = 5.0f;
    mFirst = true;
    return true;
}

// Unlike the wolf's Abort, this sends the victim idle at any distance and leaves his orders as
// they are.
void EActionZombieBite::Abort(bool) {
    if (EPerson* zombie = mOwner ? Actor::AsPerson(mOwner) : nullptr) zombie->PlayIdleAnimation();
    if (EPerson* victim = AttackVictim(mVictim)) victim->PlayIdleAnimation();
}

int32_t EActionZombieBite::Update() {
    EPerson* victim = AttackVictim(mVictim);
    // Tested in each update, so a victim who gets away, is injured by something else or has
    // already turned ends the bite before its outcome. A civilian without a role object still
    // qualifies.
    if (!victim || victim->mLifeState > EPerson::kHealthy ||
        victim->GetRoleType() != EPerson::kRoleCivilian ||
        (victim->GetRole() && victim->GetRole()->IsZombie()) || mOwner->GetDistanceTo(victim) > kBiteReach)
        return kActionClearList;
    if (mFirst) {
        EGenericObject* zombie = mOwner;
        // The turn interrupts what the victim is doing and the other two follow in the order
        // pushed. The wait of 6 outlasts the bite timer of 5, which holds him in place until the
        // outcome.
        PushActionWith<EActionTurnTo>(*victim, kPushInterrupt, PushPhysics::kRefuse,
                                      [&](EActionTurnTo& a) { return a.InitToObject(victim, zombie, 0.0f); });
        victim->PushActionSwitchAnim(kPushAppend, "fistfight02");
        victim->PushActionWait(kPushAppend, 6.0f);
        AttackPlay(mOwner, "fistfight01");
        VisVector_cl d = mOwner->GetLogicalPosition() - victim->GetLogicalPosition();
        const float length = d.GetLength();
        // Puts the blood at 0.6 of the victim's radius towards the zombie: radius 50 gives an
        // offset of 30. If both stand on one point the offset is zero, and the height is then
        // fixed at 65 in either case.
        d = length > 0.0f ? d * (0.6f * victim->GetRadius() / length) : VisVector_cl(0, 0, 0);
        VisVector_cl at = victim->GetLogicalPosition() + d;
        at.z = 65.0f;
        Splash(at, mOwner->GetRotation() * VisMath_cl::EulerToMatrix(180.0f, 0.0f, 0.0f));
        const VisVector_cl& v = victim->GetLogicalPosition();
        ESoundPlayer::PlaySample3d(BLWString(u"mod:Audio/FX/misc/zombie_attacking.wav"), v.x, v.y, v.z,
                                   false);
        mFirst = false;
    } else if (mTimer <= 0.0f) {
        if (s_mayAddZombie()) {
            victim->SetBehaviour(PersonRoleCivilian::kZombie);
            victim->ShowEscapeIcon(true);
            // Hands on the zombie's first saved int, the value given to Kill below as the
            // originator, so the new zombie's own bites carry it further.
            victim->mSavedInts[0] = mOwner->mSavedInts[0];
            victim->AddFlags(kZombieFlag);
        } else {
            victim->Kill(EPerson::kReasonShot, true, mOwner->mSavedInts[0]);
        }
        return kActionFinished;
    } else if (mEffect && mEffect->IsFinished()) {
        // Replays the splash in its old place each time it runs out, so the bleeding lasts until
        // the timer ends.
        mEffect->Restart();
        BroadcastParticleEffect(mEffect);
    }
    mTimer -= GetTickLength();
    return kActionContinue;
}

EActionInfo& EActionZombieBite::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mVictim);
    info.Data1.SetFloat(mTimer);
    return info;
}

bool EActionZombieBite::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mVictim);
    archive.Write(mTimer);
    archive.Write(mFirst);
    WriteEffect(archive);
    return true;
}

bool EActionZombieBite::SerializeFrom(EArchive& archive) {
    // ReadEffect must come last, as the effect's state is written behind the other fields.
    return EAction::SerializeFrom(archive) && archive.Read(mVictim) > 0 && archive.Read(mTimer) > 0 &&
           archive.Read(mFirst) > 0 && ReadEffect(archive);
}

// ---- push methods ----

EAction* EGenericObject::PushActionWolfAttack(int32_t mode, EGenericObject* victim, bool dog, bool harmless,
                                              float damageFactor) {
    // The arguments after the physics choice follow the order of EActionWolfAttack::Init, which
    // turns down a null victim or one that is no person.
    return PushActionOf<EActionWolfAttack>(*this, mode, PushPhysics::kRefuse, victim, dog, harmless,
                                           damageFactor);
}

EAction* EGenericObject::PushActionWolfpackWait(int32_t mode, Actor* area, int32_t packSize) {
    return PushActionOf<EActionWolfpackWait>(*this, mode, PushPhysics::kRefuse, area, packSize);
}

EAction* EGenericObject::PushActionZombieBite(int32_t mode, EGenericObject* victim) {
    return PushActionOf<EActionZombieBite>(*this, mode, PushPhysics::kRefuse, victim);
}
