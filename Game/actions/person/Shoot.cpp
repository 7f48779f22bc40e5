/*
 * Lets an owner fire at one target, tick by tick, until the target drops out, the weapon's
 * conditions fail or the mission refuses. Init stores the target's ID and takes a gangster's
 * weapon values from its role; Update looks the target up, ends the hopeless cases and hands over
 * to the method for the equipped weapon. The weapon methods share mShotTimer, which fires on the
 * tick it stands at zero, and put each shot through TraceAndHit, MakeNoise and the mission's
 * OnShot, which must agree before damage is dealt. With pistol or rifle, a squad shooter out of
 * reach queues a walk and a new shoot action.
 */
#include "Game/actions/person/Shoot.h"

#include "Game/actions/PushAction.h"
#include "Game/actions/person/CurrentAnimation.h"
#include "Game/mission/EMission.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleAnimal.h"
#include "Game/persons/PersonRoleGangster.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKind.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"
#include "platform/engine/vcollision.h"
#include "platform/engine/ventity.h"
#include "platform/os/random.h"
#include "re_dodeziz/geometry.h"
#include "re_dodeziz/variable.h"

#include <algorithm>
#include <cmath>
#include <vector>

const char EActionShoot::kClassName[] = "EActionShoot";

namespace {

// The first four are copied into each action by its constructor, so a change reaches new actions
// but not running ones. q4_sharpshooter_idletime is read on each tick of the finishing phase and
// takes effect at once.
BLVariable q4_shooter_range("q4_shooter_range", 750.0f, 2);
BLVariable q4_shooter_power("q4_shooter_power", 200.0f, 2);
BLVariable q4_shooter_spread("q4_shooter_spread", 9.0f, 2);
BLVariable q4_shooter_idletime("q4_shooter_idletime", 1.0f, 2);
BLVariable q4_sharpshooter_idletime("q4_sharpshooter_idletime", 2.0f, 2);

constexpr float kPi = 3.14159265f;
constexpr uint32_t kFlagShootable = 0x100;
constexpr int32_t kPolarBear = 12;
// The approach the police make toward a target out of reach.
constexpr int32_t kApproachKind = 24;
constexpr float kApproachStop = 50.0f;
constexpr float kApproachWarn = 200.0f;
// Colleagues nearer than this to a police shooter are shot past.
constexpr float kColleagueClearance = 150.0f;
// Everyone within this margin around the shooter hears the shot.
constexpr float kNoiseMargin = 400.0f;
// What a shot does to the objects it concerns.
constexpr int32_t kHurtShot = 2;
constexpr int32_t kHurtShotHeard = 9;
constexpr int kCounterCivilCarShot = 20;
constexpr int kCounterHarmedBySquad = 19;

constexpr const char kMuzzleFlashPistol[] = "muzzleflash01";
constexpr const char kMuzzleFlashRifle[] = "muzzleflash02";
constexpr const char kBloodSplash[] = "bloodsplash01";
constexpr const char kBulletImpact[] = "bulletimpact01";
constexpr const char kBulletImpact2[] = "bulletimpact02";
constexpr const char16_t kShotSound[] = u"mod:Audio/FX/equipment/Shot01.wav";
constexpr const char16_t kRifleSound[] = u"mod:Audio/FX/equipment/Shot02.wav";

// Made in advance and marked finished at once, so that it stays idle until ShowEffect restarts it.
// May return null, which ShowEffect accepts.
ParticleEffect* IdleEffect(const char* name) {
    ParticleEffect* effect = ParticleManager::Instance().CreateEffect(BLString(name));
    if (effect) effect->SetFinished();
    return effect;
}

// An action may outlive the particle manager, so the manager is asked for only while it exists.
// The pointer is cleared either way.
void DestroyShotEffect(ParticleEffect*& effect) {
    if (effect && ParticleManager::Exists()) ParticleManager::Instance().DestroyEffect(effect);
    effect = nullptr;
}

// Null and objects that are not persons give false, so callers may pass an owner or attacker
// unchecked.
bool IsSquadPerson(const EGenericObject* object) {
    const EPerson* person = object ? Actor::AsPerson(const_cast<EGenericObject*>(object)) : nullptr;
    return person && person->GetRoleType() == EPerson::kRoleSquad;
}

void PlayOn(EGenericObject* object, const char* name) {
    if (object) object->PlayAnimation(BLString(name), true, false, false);
}

bool CurrentAnimationIs(const EGenericObject* object, const char* name) {
    return IsCurrentAnimation(object, name);
}

// Hurt with the person's own entry for persons (which keeps the request), the object's
// effect entry for everything else.
void HurtObject(EGenericObject* object, int32_t kind, float amount, EGenericObject* source) {
    if (EPerson* person = Actor::AsPerson(object))
        person->Hurt(kind, amount, source);
    else
        object->ApplyEffect(kind, amount, source);
}

// Turns the horizontal part and leaves z alone, so the length and the height difference of the
// shot line stay as they were.
VisVector_cl TurnedAboutZ(const VisVector_cl& v, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return VisVector_cl(v.x * c - v.y * s, v.x * s + v.y * c, v.z);
}

bool IsHelicopterCode(int32_t code) {
    return code == 16 || code == 22 || code == 29 || code == 102;
}

// A person injured, dead or seated; a vehicle wrecked, a fire plane or helicopter, a
// deployed ladder, an airborne helicopter.
bool IsNoLongerWorthAShot(EGenericObject* target) {
    if (EPerson* person = Actor::AsPerson(target))
        return person->mLifeState >= EPerson::kInjured || person->IsSeatedInVehicle();
    EVehicle* vehicle = Actor::AsVehicle(target);
    if (!vehicle) return false;
    if (vehicle->mWreck) return true;
    const int32_t code = vehicle->GetVehicleType();
    if (code == 9 || code == 203) return true;
    if (auto* ladder = dynamic_cast<EVehicleKindDLK*>(vehicle->GetKind()); ladder && ladder->mInstalled)
        return true;
    if (IsHelicopterCode(code)) {
        EVehicleKind* kind = vehicle->GetKind();
        // Without a kind object the vehicle itself is asked whether it stands on the ground. A
        // helicopter on the ground remains a valid target.
        return !(kind ? kind->IsOnGround() : vehicle->IsOnGround());
    }
    return false;
}

} // namespace

// Three outcomes matter to the callers: an object was hit; contact without an object, where
// scenery or passed-over objects were met; and neither, where the line was free. RifleShot treats
// the last as a hit on its target, so contact must be set even when no object is returned.
struct EActionShoot::Hit {
    EGenericObject* object = nullptr;
    VisVector_cl point{0, 0, 0};
    // The trace met something (an object or the scene's geometry).
    bool contact = false;
    // The trace touched the hit object's entity (the point is its touch point).
    bool touched = false;
};

// mImpulse and mCurrentRange are computed from mPower and mRange, so those two must be declared
// earlier in the class. With the default power of 200 the impulse is 2000. The muzzle flash is
// left out here because its name depends on the weapon; the first shot makes it.
EActionShoot::EActionShoot()
    : mSpread(q4_shooter_spread.GetFloat()), mRange(q4_shooter_range.GetFloat()),
      mPower(q4_shooter_power.GetFloat()), mImpulse(mPower * 10.0f),
      mShotInterval(q4_shooter_idletime.GetFloat()), mCurrentRange(mRange) {
    mBloodSplash = IdleEffect(kBloodSplash);
    mBulletImpact = IdleEffect(kBulletImpact);
    mBulletImpact2 = IdleEffect(kBulletImpact2);
}

EActionShoot::~EActionShoot() {
    DestroyShotEffect(mMuzzleFlash);
    DestroyShotEffect(mBloodSplash);
    DestroyShotEffect(mBulletImpact);
    DestroyShotEffect(mBulletImpact2);
}

EPerson* EActionShoot::Shooter() const {
    return mOwner ? Actor::AsPerson(mOwner) : nullptr;
}

bool EActionShoot::IsSquadShooter() const {
    return IsSquadPerson(mOwner);
}

// Fails only when the base Init does; a null target is stored as -1. The timer starts at 0.1, not
// at zero, so that no shot falls on the first tick: with an interval of 1 second the first one
// comes after about 0.9 seconds. An aimed rifle shot overrides this.
bool EActionShoot::Init(EGenericObject* owner, EGenericObject* target, float power) {
    if (!EAction::Init(owner)) return false;
    mTarget = target ? target->mID : -1;
    mShotTimer = 0.1f;
    mFirstShot = true;
    EPerson* person = owner ? Actor::AsPerson(owner) : nullptr;
    if (person && person->GetRoleType() == EPerson::kRoleGangster) {
        if (auto* role = dynamic_cast<PersonRoleGangster*>(person->GetRole())) {
            mSpread = role->mSpread;
            // The role's values are scaled here: a range of 10 becomes 500 units and a frequency
            // of 1500 becomes an interval of 1.5, so a larger frequency means slower fire. The
            // impulse is capped: a power of 1500 would give 15000 and ends as 10000.
            mRange = role->mShootRange * 50.0f;
            mCurrentRange = mRange;
            mPower = role->mShootPower;
            mImpulse = std::min(mPower * 10.0f, 10000.0f);
            mShotInterval = float(role->mShootFrequency) * 0.001f;
        }
        if (EPerson* aimed = target ? Actor::AsPerson(target) : nullptr)
            mSameHouse = person->GetContainingHouse() == aimed->GetContainingHouse();
    }
    // Comes after the role's values so that an explicit power wins. The impulse was already
    // derived and keeps its value. Zero or a negative power, such as the -1 from PushActionShoot,
    // changes nothing.
    if (power > 0.0f) mPower = power;
    return true;
}

// ---- the step ----

int32_t EActionShoot::Update() {
    if (!mOwner) return kActionClearList;
    // Entered after an aimed rifle shot. The action stays open until the shooting animation has
    // run out, the sharpshooter idle time has passed and the muzzle flash has finished. The target
    // is not looked at again here, so its death does not cut this phase short.
    if (mFinishing) {
        const bool shooting = ReturnToStance();
        if (shooting || mShotTimer < q4_sharpshooter_idletime.GetFloat() ||
            (mMuzzleFlash && !mMuzzleFlash->IsFinished())) {
            mShotTimer += GetTickLength();
            return kActionContinue;
        }
        return kActionFinished;
    }
    EScene* scene = GetScene();
    // Looked up by ID on each tick rather than kept as a pointer, since the object may leave the
    // scene between ticks. A missing scene also yields a null target, so the code below may use
    // scene unchecked.
    EGenericObject* target = scene ? scene->FindObject(mTarget) : nullptr;
    if (!target || target->mHidden || (target->mObjectFlags & EGenericObject::kFlagHidden))
        return kActionClearList;
    // The shootable flag binds squad shooters only; a gangster may fire at a target without it.
    if (IsSquadShooter() && !(target->mObjectFlags & kFlagShootable)) return kActionClearList;
    if (!scene->IsInsideMapBounds(target->mPosition.x, target->mPosition.y)) return kActionClearList;
    // Ends the action only once the shooter's shooting animation has run out; until then this
    // branch is taken again each tick and no new shot is fired.
    if (IsNoLongerWorthAShot(target)) return ReturnToStance() ? kActionContinue : kActionFinished;
    EPerson* shooter = Shooter();
    // Init sets mSameHouse when a gangster and the person aimed at share the same containing
    // house. Once either of them changes house, the fight ends.
    if (shooter && mSameHouse)
        if (EPerson* person = Actor::AsPerson(target);
            person && person->GetContainingHouse() != shooter->GetContainingHouse())
            return kActionFinished;
    // An owner that is not a person has no equipment and fires as with a pistol. That is why
    // PistolShot checks shooter for null, while RifleShot and MachineGunShot, reached only past
    // this line, do not.
    if (!shooter) return PistolShot(target);
    switch (shooter->mEquipment) {
        case kPistol: return PistolShot(target);
        case kRifle: return RifleShot(target);
        case kMachineGun: return MachineGunShot(target);
        default: return kActionClearList;
    }
}

// Returns true while a rifle or pistol shooting animation is still running, and the callers then
// wait. Otherwise it starts the resting pose and returns false. A shooter able to take aimed shots
// stays kneeling, and is left alone if no shot was prepared yet.
bool EActionShoot::ReturnToStance() {
    EPerson* person = Shooter();
    if (!person) return false;
    if ((CurrentAnimationIs(person, "shootrifle") || CurrentAnimationIs(person, "pistolshoot")) &&
        !person->IsAnimationFinished())
        return true;
    if (person->CanAimedShot()) {
        if (!mFirstShot) PlayOn(person, "kneelrifleidle");
        return false;
    }
    if (CurrentAnimationIs(person, "shootrifle") && person->HasAnimation("standrifle"))
        PlayOn(person, "standrifle");
    else if (person->mEquipment == kMachineGun)
        PlayOn(person, "mg_lie01");
    else
        person->PlayIdleAnimation();
    return false;
}

// Sets only the heading: a target straight along +x gives 0, one along +y gives a quarter turn.
// Nearly coincident positions give no usable direction, so the old rotation is kept.
void EActionShoot::TurnTowards(EGenericObject* target) {
    const VisVector_cl d = target->mPosition - mOwner->mPosition;
    if (VisVector_cl(d.x, d.y, d.z).GetLength() < 0.01f) return;
    VisMatrix3x3_cl rotation;
    SetRotationMatrixZ(rotation, std::atan2(d.y, d.x));
    mOwner->SetRotation(rotation);
}

// Both actions are appended, so the walk runs first and the shooting after it; the caller must
// return kActionFinished to let them start. The second one is a new EActionShoot with its own
// starting values: an explicit power given to this action is not carried over.
void EActionShoot::ApproachTarget(EGenericObject* target, float kindValue) {
    mOwner->PushActionFindPathToObject(kPushAppend, target, kApproachKind, kindValue, kApproachStop,
                                       kApproachWarn);
    mOwner->PushActionShoot(kPushAppend, target);
}

// Orientation and position are set before the restart, so that the effect starts at the new place
// and not at that of the last shot. One effect object serves shot after shot.
void EActionShoot::ShowEffect(ParticleEffect* effect, const VisVector_cl& at,
                              const VisMatrix3x3_cl& rotation) {
    if (!effect) return;
    effect->SetOrientation(rotation);
    effect->SetPosition(VisVector_cl(at.x, at.y, at.z));
    effect->Restart();
    BroadcastParticleEffect(effect);
}

// Traces from mShotStart to mShotEnd, which the caller must set first, and returns the first entry
// in the trace table that counts as a hit. It changes nothing on the object hit; damage is left to
// the caller.
EActionShoot::Hit EActionShoot::TraceAndHit(EGenericObject* target) {
    Hit hit;
    VisBaseEntity_cl* own = mOwner->mEntity;
    const int accuracy = own ? own->GetTraceAccuracy() : 0;
    // The owner's trace accuracy is raised for this one trace and put back before the first
    // return, so no path leaves it changed.
    if (own) own->SetTraceAccuracy(2);
    const VisBaseEntity_cl* ignore[2] = {own, nullptr};
    const bool free =
        Vision::CollisionToolkit.TraceLine(mShotStart, mShotEnd, 0xFFFFFFFFu, 0xFFFFFFFFu, ignore);
    if (own) own->SetTraceAccuracy(accuracy);
    if (free) return hit;
    // A copy: the reactions below may trace again.
    const std::vector<VisTraceLineInfo_t> table = Vision::CollisionToolkit.GetTraceInfoTable();
    if (table.empty()) return hit;
    hit.contact = true;
    EScene* scene = GetScene();
    const bool police = IsSquadShooter();
    for (const VisTraceLineInfo_t& entry : table) {
        EGenericObject* object = scene ? scene->FindObjectByEntity(entry.colliderEntity) : nullptr;
        // Scene geometry stops the bullet.
        if (!object) return hit;
        if (object == mOwner) continue;
        // A squad bullet passes colleagues who are injured or worse, or nearer than 150 units: one
        // 100 units away is skipped, a healthy one at 200 is hit. The target itself is never
        // skipped, even if it belongs to the squad. If every entry is skipped, the result has
        // contact but no object.
        if (police && object != target && IsSquadPerson(object)) {
            EPerson* colleague = Actor::AsPerson(object);
            if (colleague->mLifeState >= EPerson::kInjured ||
                colleague->GetDistanceTo(mOwner) < kColleagueClearance)
                continue;
        }
        hit.object = object;
        hit.point = entry.touchPoint;
        hit.touched = true;
        return hit;
    }
    return hit;
}

// The person hit is left out, since the shot itself already concerns it, and so is the shooter.
// Call it with null after a miss.
void EActionShoot::MakeNoise(EGenericObject* hit) {
    EScene* scene = GetScene();
    if (!scene) return;
    ESceneGrid& grid = scene->GetGrid();
    if (!grid.FindActorsNearActor(mOwner, kNoiseMargin, kActorPerson)) return;
    // A copy: the reactions may query the grid themselves.
    const std::vector<Actor*> heard(grid.GetResults(), grid.GetResults() + grid.GetResultCount());
    for (Actor* actor : heard) {
        EPerson* person = actor ? Actor::AsPerson(actor) : nullptr;
        if (!person || person == hit || person == mOwner) continue;
        // The amount is the distance as a percentage of the margin: 100 units give 25, 200 give
        // 50.
        const float distance = (person->mPosition - mOwner->mPosition).GetLength();
        person->Hurt(kHurtShotHeard, distance * 100.0f / kNoiseMargin, mOwner);
    }
}

// Must run before the damage is applied, because it compares the present health with what the shot
// will leave.
void EActionShoot::CountCivilVehicleHit(EGenericObject* hit, float damage) {
    EVehicle* vehicle = hit ? Actor::AsVehicle(hit) : nullptr;
    GameState* game = GameState::Current();
    // The server side, single player included.
    if (!vehicle || !game || !IsSquadShooter() || (GameState::IsMultiplayer() && !game->IsServer()) ||
        !vehicle->IsCivilVehicle())
        return;
    // Counts only the shot that takes the vehicle across a tenth of its health. With a maximum of
    // 1000, a shot of 200 at health 250 leaves 50 and counts; the next one starts below 100 and
    // does not, so a vehicle is not counted again for further hits.
    const float tenth = vehicle->mMaxHealth * 0.1f;
    if (vehicle->mHealth > tenth && vehicle->mHealth - damage <= tenth)
        game->GetPlayer(mOwner->mOwnerPlayer).AddCounter(kCounterCivilCarShot, game->GetScoreTable());
}

// ---- the three weapons ----

int32_t EActionShoot::PistolShot(EGenericObject* target) {
    EPerson* shooter = Shooter();
    TurnTowards(target);
    EMission* mission = GetRunningMission();
    // While the mission locks input, the test for range and obstacles is skipped, and the shooter
    // fires from where it stands.
    if (!(mission && mission->IsInputLocked())) {
        const float distance = mOwner->GetDistanceTo(target);
        const bool police = IsSquadShooter();
        // mCurrentRange is normally mRange, but a shot that struck a colleague in between shrinks
        // it, which sends a squad shooter closer on the next tick. The route finder is asked last,
        // so it is spared when the distance alone decides.
        const bool outOfReach = distance > mRange || (police && distance > mCurrentRange) ||
                                ERouteFinder::Get().FindFirstHit(mOwner->mPosition, target->mPosition, 16, 0,
                                                                 0x205e, nullptr, nullptr, mOwner, target);
        if (outOfReach) {
            if (!shooter) return kActionFinished;
            if (police) {
                // With a range of 750 the second term is 550. If a colleague hit by the last shot
                // stood 300 from the target, mCurrentRange is 300 and the smaller value is passed
                // on, bringing the shooter up past the blocked line.
                ApproachTarget(target, std::min(mCurrentRange, std::max(mRange - 200.0f, 50.0f)));
                mCurrentRange = mRange;
            }
            shooter->PlayIdleAnimation();
            return kActionFinished;
        }
    }
    EScene* scene = GetScene();
    if (scene && scene->mMapOuterBoundaries && scene->mMapOuterBoundaries->GetPointCount() > 0 &&
        !scene->mMapOuterBoundaries->ContainsPoint(target->mPosition.x, target->mPosition.y))
        return kActionFinished;
    if (mFirstShot && shooter) PlayOn(shooter, "pistoltarget");
    // Going past the interval sets the timer to exactly zero, and the test below fires on that
    // value alone. The tick length added at the end moves it off zero again, so one interval gives
    // one shot.
    if (mShotTimer > mShotInterval) mShotTimer = 0.0f;
    bool goOn = true;
    if (mShotTimer == 0.0f) {
        if (shooter) {
            PlayOn(shooter, "pistolshoot");
            VisVector_cl muzzle;
            shooter->GetRightHandPosition(muzzle, nullptr);
            muzzle.z += 2.0f;
            if (!mMuzzleFlash)
                mMuzzleFlash = ParticleManager::Instance().CreateEffect(BLString(kMuzzleFlashPistol));
            ShowEffect(mMuzzleFlash, muzzle, mOwner->mRotation);
        }
        mFirstShot = false;
        ESoundPlayer::PlaySample3d(BLWString(kShotSound), mOwner->mPosition.x, mOwner->mPosition.y,
                                   mOwner->mPosition.z, false);
        mShotStart = mOwner->mPosition;
        VisVector_cl v = target->mPosition - mShotStart;
        // From upgrade level 2 on the pistol does not scatter. Below that, the line turns by up to
        // half the spread to either side: with a spread of 9, r = 0 gives -4.5 degrees and r =
        // 32767 gives +4.5.
        if (!(shooter && shooter->mUpgradeLevel >= 2)) {
            const float r = float(os::rand());
            v = TurnedAboutZ(v, (r / 32767.0f - 0.5f) * mSpread * kPi / 180.0f);
        }
        // The line runs on to three times the target's distance, so a bullet that misses can still
        // strike what stands behind: for a target 200 units away it ends at 600.
        mShotEnd = mShotStart + v * 3.0f;
        const Hit hit = TraceAndHit(target);
        if (hit.object) {
            // A refusal by the mission suppresses effects and damage and ends the action on this
            // tick. The noise and the notice to the target below are still given.
            goOn = !mission || mission->OnShot(shooter, hit.object, &hit.point);
            if (goOn) {
                // Half a turn added to the shooter's rotation makes the blood or impact effect
                // face back towards the shooter.
                VisMatrix3x3_cl half;
                SetRotationMatrixZ(half, kPi);
                const VisMatrix3x3_cl back = half * mOwner->mRotation;
                if (EPerson* person = Actor::AsPerson(hit.object)) {
                    // The mission may set the strength for this pair of persons; zero means it has
                    // no say, and mPower applies.
                    float damage = mission ? mission->GetShotStrength(shooter, person) : 0.0f;
                    if (damage == 0.0f) damage = mPower;
                    person->Hurt(kHurtShot, damage, mOwner);
                    ShowEffect(mBloodSplash, hit.point, back);
                    // A colleague was hit on the near side of the target. Its distance to the
                    // target becomes the new reach, so that the next tick sees the shooter as out
                    // of reach and has it move up.
                    if (shooter && IsSquadShooter() && IsSquadPerson(person) &&
                        (person->mPosition - mOwner->mPosition).GetLength() <
                            (target->mPosition - mOwner->mPosition).GetLength())
                        mCurrentRange = person->GetDistanceTo(target);
                } else {
                    ShowEffect(mBulletImpact, hit.point, back);
                    CountCivilVehicleHit(hit.object, mPower);
                    HurtObject(hit.object, kHurtShot, mPower, mOwner);
                }
            }
        } else {
            goOn = !mission || mission->OnShot(shooter, nullptr, nullptr);
        }
        MakeNoise(hit.object);
        // The person aimed at is told, whether the bullet met it, something else or nothing.
        if (EPerson* person = Actor::AsPerson(target))
            if (PersonRoleInfo* role = person->GetRole()) role->OnShotAt(shooter);
    }
    if (shooter && shooter->IsAnimationFinished()) PlayOn(shooter, "pistoltarget");
    mShotTimer += GetTickLength();
    return goOn ? kActionContinue : kActionFinished;
}

// CanAimedShot splits this into two modes. An aimed shot fires at once, kills most persons
// outright and ends the action; otherwise shots repeat at the interval with four times mPower. A
// squad member with an aimed shot has no range limit, as neither of the two tests below stops it.
int32_t EActionShoot::RifleShot(EGenericObject* target) {
    EPerson* shooter = Shooter();
    const bool aimed = shooter->CanAimedShot();
    const bool police = IsSquadShooter();
    const float distance = mOwner->GetDistanceTo(target);
    if (!aimed && distance > mRange) {
        if (CurrentAnimationIs(shooter, "shootrifle"))
            shooter->PushActionInterruptAnim(kPushAppend, "standrifle", true);
        else
            shooter->PlayIdleAnimation();
        if (police) ApproachTarget(target, std::max(mRange - 200.0f, 50.0f));
        return kActionFinished;
    }
    if (aimed && !police && distance > mRange) {
        shooter->PlayIdleAnimation();
        return kActionFinished;
    }
    TurnTowards(target);
    EScene* scene = GetScene();
    if (scene && scene->mMapOuterBoundaries && scene->mMapOuterBoundaries->GetPointCount() > 0 &&
        !scene->mMapOuterBoundaries->ContainsPoint(target->mPosition.x, target->mPosition.y))
        return kActionFinished;
    if (mFirstShot) {
        if (!CurrentAnimationIs(shooter, "kneelrifle") && !CurrentAnimationIs(shooter, "kneelrifleidle") &&
            !CurrentAnimationIs(shooter, "targetrifle"))
            PlayOn(shooter, "kneelrifle");
        // An aimed shot does not wait for the interval: with the timer at zero it falls on this
        // very tick. An ordinary rifle shot keeps the 0.1 set by Init and waits.
        if (aimed) mShotTimer = 0.0f;
        mFirstShot = false;
    }
    if (mShotTimer > mShotInterval) mShotTimer = 0.0f;
    bool goOn = true;
    if (mShotTimer == 0.0f) {
        EMission* mission = GetRunningMission();
        PlayOn(shooter, "shootrifle");
        VisVector_cl hand;
        shooter->GetRightHandPosition(hand, nullptr);
        // The offset is given in the shooter's own frame and turned with it, so the flash stays at
        // the muzzle whichever way the shooter faces.
        const VisVector_cl muzzle = hand + mOwner->mRotation * VisVector_cl(38.0f, -10.0f, 16.0f);
        if (!mMuzzleFlash)
            mMuzzleFlash = ParticleManager::Instance().CreateEffect(BLString(kMuzzleFlashRifle));
        ShowEffect(mMuzzleFlash, muzzle, mOwner->mRotation);
        if (EPerson* person = Actor::AsPerson(target))
            if (PersonRoleInfo* role = person->GetRole()) role->OnShotAt(shooter);
        mShotStart = mOwner->mPosition;
        // No scatter with the rifle; the line passes through the target's position and ends at
        // twice its distance.
        mShotEnd = mShotStart + (target->mPosition - mShotStart) * 2.0f;
        VisVector_cl d = target->mPosition - mShotStart;
        if (d.GetLength() > 0.0f) d.Normalize();
        Hit hit = TraceAndHit(target);
        // The push is applied before the mission is asked, so a refusal stops the damage but not
        // this force.
        if (hit.object && hit.object->mPhysicsActive) hit.object->ApplyForce(0, d * mImpulse, hit.point);
        // The trace met nothing at all, so the shot is credited to the target. Scenery in the way
        // sets contact and keeps this from happening. As touched stays false, the effects below
        // use the object's position and not this zero point.
        if (!hit.object && !hit.contact) {
            hit.object = target;
            hit.point = VisVector_cl(0, 0, 0);
        }
        MakeNoise(hit.object);
        ESoundPlayer::PlaySample3d(BLWString(kRifleSound), mOwner->mPosition.x, mOwner->mPosition.y,
                                   mOwner->mPosition.z, false);
        goOn = !mission || mission->OnShot(shooter, hit.object, hit.object ? &hit.point : nullptr);
        if (goOn && hit.object) {
            const VisVector_cl at = hit.touched ? hit.point : hit.object->mPosition;
            VisMatrix3x3_cl facing;
            VisMath_cl::MatrixLookAt(facing, hit.object->mPosition, mOwner->mPosition, VisVector_cl(0, 0, 1));
            if (EPerson* person = Actor::AsPerson(hit.object)) {
                ShowEffect(mBloodSplash, at, facing);
                auto* animal =
                    person->IsAnimal() ? dynamic_cast<PersonRoleAnimal*>(person->GetRole()) : nullptr;
                // Guards the kill and the damage only; the blood effect is shown regardless.
                const bool mayHurt = !mission || mission->MayShootPerson(person, shooter);
                // An aimed shot kills a person outright, except the polar bear, which takes
                // ordinary rifle damage: 800 at the default power of 200.
                if (aimed && !(animal && animal->mAnimalKind == kPolarBear)) {
                    // Health has to be tested before the kill below, or no one would qualify. The
                    // force goes to a randomly picked body; the lower bound of 1 keeps the modulo
                    // from dividing by zero when there are none.
                    if (cheat_sharpshooterphysic.GetBool() && person->IsHealthy() && !person->mInDeepWater &&
                        !person->IsAnimal()) {
                        person->EnablePhysics();
                        const int bodies = std::max(1, person->GetPhysicsBodyCount());
                        const int body = os::rand() % bodies;
                        person->ApplyForce(body, mOwner->mRotation * VisVector_cl(3000.0f, 0, 0), at);
                    }
                    if (mayHurt) person->KillByAttacker(kHurtShot, shooter);
                    // Comes after the kill, because the count looks at the victim's life state and
                    // ignores anyone not yet injured.
                    person->NotifyHarmedBySquad(shooter);
                } else if (mayHurt) {
                    person->Hurt(kHurtShot, mPower * 4.0f, mOwner);
                }
            } else {
                ShowEffect(mBulletImpact, at, facing);
                EVehicle* vehicle = Actor::AsVehicle(hit.object);
                // An aimed shot at a vehicle does a fixed 2000, whatever mPower is. Everything
                // else takes four times mPower.
                const float damage = vehicle && aimed ? 2000.0f : mPower * 4.0f;
                if (vehicle) CountCivilVehicleHit(vehicle, damage);
                HurtObject(hit.object, kHurtShot, damage, mOwner);
            }
        }
        // One aimed shot per action. From the next tick on Update stays in its finishing branch,
        // with the timer restarted to measure the idle time.
        if (aimed) {
            mFinishing = true;
            mShotTimer = 0.0f;
        }
    }
    if (shooter->IsAnimationFinished()) PlayOn(shooter, "targetrifle");
    mShotTimer += GetTickLength();
    return goOn ? kActionContinue : kActionFinished;
}

// Out of range simply ends the action, for squad members too: no approach is queued. A gangster
// must also still see the target on each tick, not just when the action starts.
int32_t EActionShoot::MachineGunShot(EGenericObject* target) {
    EPerson* shooter = Shooter();
    if (mOwner->GetDistanceTo(target) > mRange) return kActionFinished;
    if (shooter->GetRoleType() == EPerson::kRoleGangster)
        if (auto* role = dynamic_cast<PersonRoleGangster*>(shooter->GetRole()); role && !role->CanSee(target))
            return kActionFinished;
    if (mFirstShot) PlayOn(shooter, "mg_lie01");
    if (mShotTimer > mShotInterval) mShotTimer = 0.0f;
    bool goOn = true;
    if (mShotTimer == 0.0f) {
        EMission* mission = GetRunningMission();
        PlayOn(shooter, "mg_shoot01");
        // The machine gunner's burst is told through the rocket-shot slot (the answer is
        // not used).
        if (mission) mission->OnRocketShot(shooter, target);
        mFirstShot = false;
        ESoundPlayer::PlaySample3d(BLWString(kShotSound), mOwner->mPosition.x, mOwner->mPosition.y,
                                   mOwner->mPosition.z, false);
        // The line starts ahead of and above the owner's position, turned with the owner. The
        // direction is then taken from that raised point, so without scatter it still passes
        // through the target's position.
        mShotStart = mOwner->mPosition + mOwner->mRotation * VisVector_cl(250.0f, 0, 125.0f);
        VisVector_cl v = target->mPosition - mShotStart;
        if (shooter->mUpgradeLevel < 2) {
            const float r = float(os::rand());
            v = TurnedAboutZ(v, (r / 32767.0f - 0.5f) * mSpread * kPi / 180.0f);
        }
        mShotEnd = mShotStart + v * 3.0f;
        const Hit hit = TraceAndHit(target);
        if (hit.object) {
            goOn = !mission || mission->OnShot(shooter, hit.object, &hit.point);
            if (goOn) {
                if (EPerson* person = Actor::AsPerson(hit.object)) {
                    person->Hurt(kHurtShot, mPower, mOwner);
                    if (IsSquadShooter() && IsSquadPerson(person) &&
                        (person->mPosition - mOwner->mPosition).GetLength() <
                            (target->mPosition - mOwner->mPosition).GetLength())
                        mCurrentRange = person->GetDistanceTo(target);
                } else {
                    CountCivilVehicleHit(hit.object, mPower);
                    HurtObject(hit.object, kHurtShot, mPower, mOwner);
                }
            }
            // Shown for whatever object was hit, persons included, and even when the mission
            // refused the shot.
            VisMatrix3x3_cl half;
            SetRotationMatrixZ(half, kPi);
            ShowEffect(mBulletImpact2, hit.point, half * mOwner->mRotation);
        } else {
            goOn = !mission || mission->OnShot(shooter, nullptr, nullptr);
        }
        MakeNoise(hit.object);
        if (EPerson* person = Actor::AsPerson(target))
            if (PersonRoleInfo* role = person->GetRole()) role->OnShotAt(shooter);
    }
    if (shooter->IsAnimationFinished()) PlayOn(shooter, "mg_lie01");
    mShotTimer += GetTickLength();
    return goOn ? kActionContinue : kActionFinished;
}

// ---- the record and the saved form ----

EActionInfo& EActionShoot::GetInfo(EActionInfo& info) {
    info = EActionInfo{};
    info.Owner = mOwner;
    info.Data0.SetInt(mTarget);
    info.Data1.SetPointer(&mRange);
    info.Data2.SetPointer(&mPower);
    info.Data3.SetPointer(&mImpulse);
    return info;
}

namespace {

// A flag goes first, so that the reader knows whether an effect's state follows.
void WriteShotEffect(EArchive& archive, ParticleEffect* effect) {
    archive.Write(effect != nullptr);
    if (effect) archive.Write(*effect);
}

// The effect is made by its name before its saved state is read into it.
bool ReadShotEffect(EArchive& archive, ParticleEffect*& effect, const char* name) {
    bool present = false;
    if (archive.Read(present) <= 0) return false;
    // Nothing was saved, which is no failure: an effect the constructor already made stays in
    // place, idle.
    if (!present) return true;
    if (!effect) effect = ParticleManager::Instance().CreateEffect(BLString(name));
    if (!effect) return false;
    return archive.Read(*effect) > 0;
}

} // namespace

// The order here is the format: SerializeFrom has to read the same fields in the same sequence, so
// a field added to one must be added to the other at the same place.
bool EActionShoot::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.WriteInt(mTarget);
    archive.Write(mShotTimer);
    archive.Write(mFirstShot);
    for (const VisVector_cl* p : {&mShotStart, &mShotEnd}) {
        archive.Write(p->x);
        archive.Write(p->y);
        archive.Write(p->z);
    }
    for (float v : {mSpread, mRange, mPower, mImpulse, mShotInterval}) archive.Write(v);
    archive.Write(mFinishing);
    archive.Write(mSameHouse);
    archive.Write(mCurrentRange);
    WriteShotEffect(archive, mMuzzleFlash);
    WriteShotEffect(archive, mBloodSplash);
    WriteShotEffect(archive, mBulletImpact);
    WriteShotEffect(archive, mBulletImpact2);
    return true;
}

// Reads straight into the members, so after a false return the action is partly overwritten and
// should not be run.
bool EActionShoot::SerializeFrom(EArchive& archive) {
    if (!EAction::SerializeFrom(archive)) return false;
    if (archive.ReadInt(mTarget) <= 0 || archive.Read(mShotTimer) <= 0 || archive.Read(mFirstShot) <= 0)
        return false;
    for (VisVector_cl* p : {&mShotStart, &mShotEnd})
        if (archive.Read(p->x) <= 0 || archive.Read(p->y) <= 0 || archive.Read(p->z) <= 0) return false;
    for (float* v : {&mSpread, &mRange, &mPower, &mImpulse, &mShotInterval})
        if (archive.Read(*v) <= 0) return false;
    if (archive.Read(mFinishing) <= 0 || archive.Read(mSameHouse) <= 0 || archive.Read(mCurrentRange) <= 0)
        return false;
    // The muzzle flash is the pistol's until a rifle shot makes its own.
    return ReadShotEffect(archive, mMuzzleFlash, kMuzzleFlashPistol) &&
           ReadShotEffect(archive, mBloodSplash, kBloodSplash) &&
           ReadShotEffect(archive, mBulletImpact, kBulletImpact) &&
           ReadShotEffect(archive, mBulletImpact2, kBulletImpact2);
}

// ---- push methods and the harmed-by-squad count ----

EAction* EGenericObject::PushActionShoot(int32_t mode, EGenericObject* target) {
    return PushActionOf<EActionShoot>(*this, mode, PushPhysics::kRefuse, target, -1.0f);
}

EAction* EGenericObject::PushActionShootWithPower(int32_t mode, EGenericObject* target, float power) {
    return PushActionOf<EActionShoot>(*this, mode, PushPhysics::kRefuse, target, power);
}

// Counts a civilian or squad member who is at least injured and no zombie, in multiplayer and on
// the server only. A null attacker is allowed: the squad test turns it away before its player is
// read. Each call on an already injured person counts again.
void EPerson::NotifyHarmedBySquad(EGenericObject* attacker) {
    const int32_t role = GetRoleType();
    if (mLifeState < kInjured || (role != kRoleCivilian && role != kRoleSquad) ||
        (mRole && mRole->IsZombie()))
        return;
    if (!IsSquadPerson(attacker)) return;
    GameState* game = GameState::Current();
    if (game && GameState::IsMultiplayer() && game->IsServer())
        game->AddPlayerCounter(attacker->mOwnerPlayer, kCounterHarmedBySquad);
}
