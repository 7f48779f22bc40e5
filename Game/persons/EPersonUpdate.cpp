// A person's step: the generic update, its timers, dying and contamination, the role's
// behaviour, and the dangers that reach it. Dangers are kept as records for one fire
// cycle (q4_firesteps steps); the person may step aside or turn at once, and once a cycle
// the records are summed into fire damage and a flight that decays by 7 per cycle.

#include "Game/persons/EPerson.h"

#include "Game/effects/EFireHose.h"
#include "Game/effects/EFireObject.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/PersonRoleAnimal.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/persons/PersonRoleGangster.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/crosshair.h"
#include "Game/scene/scene.h"
#include "Game/sound/voicesamples.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "platform/engine/vprofiling.h"
#include "platform/os/random.h"
#include "re_dodeziz/variable.h"
#include "ui/core/UIManager.h"
#include "ui/cursor/UIMouseCursor.h"

#include <algorithm>
#include <cmath>

namespace {

// How often the flight target moves on by 75 while it collides before the last one is
// taken: the walk along the flight direction must end somewhere.
constexpr int kFlightTargetSteps = 64;
// Both halves of the 55-degree turn of a record that points against the flight.
const float kTurnCos = std::cos(55.0f * 3.14159265358979f / 180.0f);
const float kTurnSin = std::sin(55.0f * 3.14159265358979f / 180.0f);

float PersonRandomFloat() {
    return float(os::rand()) / float(os::RAND_MAX_MS);
}

float StepTime() {
    GameState* game = GameState::Current();
    return game ? game->GetStepTime() : 0.0f;
}

float GameTime() {
    GameState* game = GameState::Current();
    return game ? game->GetGameTime() : 0.0f;
}

int FireSlice() {
    GameState* game = GameState::Current();
    return game ? game->GetFireSlice() : 0;
}

// Only a person prototype has a voice, so the class code is tested before the cast; anything else
// yields -1.
int32_t PersonVoiceOf(const EPerson& person) {
    const EPrototype* p = person.mPrototype;
    return p && p->GetClassCode() == EPrototype::kPerson ? static_cast<const EPrototypePerson*>(p)->mVoice
                                                         : -1;
}

// Ids are tried from 1 upwards until one has no element yet, so elements registered earlier are
// kept.
void RegisterProfiling(const char* name) {
    int id = 1;
    while (VisProfiling_cl::GetElement(id)) ++id;
    VisProfiling_cl::AddElement(id, name, 1, nullptr);
}

// A source's velocity: the direction it last moved in times its current speed.
VisVector_cl VelocityOf(const Actor* source) {
    // A source that is no generic object, or one at rest, yields a zero vector. TakeHit then finds
    // no side to dodge to for kind 5.
    const auto* object = dynamic_cast<const EGenericObject*>(source);
    if (!object) return VisVector_cl(0, 0, 0);
    return object->mLastMoveDirection * object->mCurrentSpeed;
}

// An object's stored position (not the centre of its box); other actors' own.
VisVector_cl PositionOf(Actor* actor) {
    if (const auto* object = dynamic_cast<const EGenericObject*>(actor)) return object->GetLogicalPosition();
    VisVector_cl p(0, 0, 0);
    actor->GetPosition(p);
    return p;
}

bool IsWalking(const EGenericObject& object) {
    return object.IsCurrentAction("EActionFindPath") || object.IsCurrentAction("EActionMove");
}

// A missing or empty action list counts as interruptible, since there is nothing to cut off.
bool FirstActionInterruptible(const EGenericObject& object) {
    const EActionList* list = object.GetActionList();
    return !list || list->IsEmpty() || list->GetFirst()->mInterruptible;
}

} // namespace

// ---- the step ------------------------------------------------------------------------

bool EPerson::Update() {
    // The flag is shared by all persons, so the two profiling entries are added once and not once
    // for each person.
    static bool registered = false;
    if (!registered) {
        registered = true;
        RegisterProfiling("Person update");
        RegisterProfiling("Person role update");
    }
    const float dt = StepTime();
    mScreamTimer += dt;
    // A delay of -1 means that it is not running and must stay exactly -1; any other value counts
    // on with the step time.
    if (mScreamDelay != -1.0f) mScreamDelay += dt;
    // Cleared before any early return, so a person who is dead, dying or finished by the generic
    // update does not go on aiming. UpdateAimMarker sets it again at the end of a full step.
    mAiming = 0;
    if (EGenericObject::Update()) return true;
    if (mStunned) {
        const GameState* game = GameState::Current();
        if (game && game->GetGameTime() > mStunnedUntil) mStunned = false;
    }
    UpdateEquipmentTransform();
    UpdateTwoHandedObjectTransform();
    if (!mStatusFlag) mStatusFlag = cheat_alwaysclassified.GetBool() ? 1 : 0;
    if (IsHistoricFirefighter() && mHistoricDownReady && IsAnimationFinished())
        if (EMission* mission = GetRunningMission()) mission->OnPersonAnimationFinished(this);
    UpdateHitAnimationWait();
    if (mLifeState == kDead) {
        // The test for the name keeps this to the moment the dying animation ends; without it the
        // lying pose would be started anew in later steps.
        if (IsAnimal() && mCurrentAnimation && mCurrentAnimation->mName.Compare("die") == 0 &&
            IsAnimationFinished())
            PlayAnimation(BLString("dead"), true, false, false);
        SpreadContamination();
        return false;
    }
    UpdateTimedBlock();
    UpdateDying();
    // The state is read again here because UpdateDying has run since the test for death above.
    if (mLifeState != kDying && mLifeState != kDead) {
        const int32_t voice = PersonVoiceOf(*this);
        UpdateCarriedScream(voice);
        UpdateInjured(voice);
        UpdateContamination(voice);
        const bool zombie = mRole && mRole->IsZombie();
        // The role of an ordinary person works only while he is healthy; a zombie's goes on in the
        // other states that get this far. Hidden persons and those moved by physics get no role
        // step.
        if (mRole && (mLifeState == kHealthy || zombie) && !mHidden && !mPhysicsActive) mRole->Update();
        UpdateDangerReaction();
        // The records must outlive both the role's step and UpdateDangerReaction: the polar bear
        // looks in them for whoever shot it, and the reaction sums them in this same slice.
        // Clearing them any earlier would lose the whole cycle's dangers.
        if (FireSlice() == 0) {
            mDangerRecords.clear();
            mInjuries.clear();
        }
        UpdateWaterEffect();
        UpdateIdleBehaviour();
        UpdateAimMarker();
    }
    return false;
}

void EPerson::UpdateTimedBlock() {
    if (mTimedBlock && GameTime() > mTimedBlockEnd) mTimedBlock = 0;
}

void EPerson::UpdateCarriedScream(int32_t voice) {
    // A holder of -1 means that nobody carries him. The timer runs on in Update at all times,
    // while the interval is drawn anew after each scream: 10 to 30, so a random 0.25 gives 15.
    if (mHolderId == -1 || mScreamTimer <= mScreamInterval) return;
    VoiceSamples::PlayScream("carried", mVoiceName.GetText(), voice, mPosition.x, mPosition.y, mPosition.z);
    mScreamTimer = 0.0f;
    mScreamInterval = 10.0f + 20.0f * PersonRandomFloat();
}

void EPerson::UpdateWaterEffect() {
    // The effect is created once on entering deep water and afterwards only moved along. Its
    // pointer is cleared on leaving, which is what lets the next entry create a new one.
    const bool wanted = mInDeepWater && mLifeState != kDying && mLifeState != kDead;
    if (!wanted) {
        if (mWaterEffect && ParticleManager::Exists())
            ParticleManager::Instance().DestroyEffect(mWaterEffect);
        mWaterEffect = nullptr;
        return;
    }
    if (!mWaterEffect && ParticleManager::Exists())
        mWaterEffect =
            ParticleManager::Instance().CreateEffect(BLString(CanDive() ? "waves01" : "watersplashes01"));
    if (mWaterEffect) mWaterEffect->SetPosition(mPosition);
}

bool EPerson::IsAimingAction() const {
    const EAction* action = GetCurrentAction();
    return action && action->IsAiming();
}

void EPerson::UpdateAimMarker() {
    // A client leaves here with the aiming flag still at the 0 that Update gave it.
    if (GameState::IsClient()) return;
    mAiming = IsAimingAction() ? 1 : 0;
    if (!mAiming || !IsSelected()) return;
    // In multiplayer several players may have persons selected; only the owner of this one gets
    // the crosshair at his cursor.
    if (GameState::IsMultiplayer() && mOwnerPlayer != GameState::CurrentPlayerIndex()) return;
    int x = 0, y = 0;
    if (UIManager* ui = UIManager::GetInstance(); ui && ui->GetCursor()) ui->GetCursor()->GetPosition(x, y);
    EScene* scene = GetScene();
    if (!scene) return;
    // The scene owns the crosshair, which is created the first time somebody needs it and shared
    // from then on.
    ECrosshair* crosshair = scene->mCrosshair ? scene->mCrosshair.get() : scene->CreateCrosshair();
    crosshair->Show();
    crosshair->SetPosition(float(x), float(y), 0.0f, 1.0f);
}

// ---- dangers -------------------------------------------------------------------------

void EPerson::ApplyEffect(int kind, float amount, Actor* source) {
    ReactToDanger(kind, amount, source);
}

// The mission hears of the hit before the tests for strength, health and hold counter, so it also
// learns of hits that have no effect. Kinds 3, 7 and 8 get through outside the active boundary as
// well, though TakeHit keeps nothing of 7 and 8.
void EPerson::ReactToDanger(int32_t kind, float strength, Actor* source) {
    if (kind != 3 && kind != 7 && kind != 8 && IsOutsideActiveBoundary()) return;
    auto* sourceObject = dynamic_cast<EGenericObject*>(source);
    if (EMission* mission = GetRunningMission()) mission->OnPersonHit(this, sourceObject, kind);
    const bool gangster = GetRoleType() == kRoleGangster;
    if (kind == 1 && gangster && mRole->mFleeing) return;
    // A strength of exactly 0 passes and still leaves a record. A hold counter other than 0 shuts
    // out every danger, which is how flying animals read from a map are left alone.
    if (strength < 0.0f || mLifeState != kHealthy || mHoldCounter != 0) return;
    TakeHit(kind, strength, source);
}

// Turns one hit into up to three things: an injury at once, a record for the cycle's sum in
// UpdateDangerReaction, and an immediate step aside or turn. The direction in the record points
// away from the source; a zero direction means that the hit pushes him nowhere.
void EPerson::TakeHit(int32_t kind, float strength, Actor* source) {
    const bool gangster = GetRoleType() == kRoleGangster;
    DangerRecord record;
    record.mKind = kind;
    const bool zombie = mRole && mRole->IsZombie();
    auto awayFrom = [&](const VisVector_cl& from) {
        VisVector_cl d = mPosition - from;
        d.w = 0.0f;
        // Somebody standing exactly on the source has no way to be pushed, so the zero vector is
        // left as it is and not normalized.
        if (d.GetLength() > 0.0f) d.Normalize();
        record.mDirection = VisVector_cl(d.x, d.y, d.z);
    };
    // Gangsters and animals of kind 12 are not driven off by kinds 2 and 9. The record is still
    // kept, without a direction, so their roles can answer the attack in their own way.
    auto keepsStill = [&] {
        return gangster || (IsAnimal() && static_cast<PersonRoleAnimal*>(mRole.get())->mAnimalKind == 12);
    };
    switch (kind) {
        case 0:
            // Injure is given the full strength. The resistance is taken off afterwards and only
            // lowers what the record pushes with: a hit of 10 against a resistance of 4 injures
            // with 10 and is recorded with 6.
            Injure(0, strength, -1, true);
            strength -= mResistance[0];
            if (strength > 0.0f && source && !zombie) awayFrom(PositionOf(source));
            break;
        // Heat does not injure here. It arrives in small amounts that are summed over the cycle,
        // and UpdateDangerReaction injures with the total.
        case 1:
            if (source) {
                if (source->mType == kActorFireObject)
                    awayFrom(static_cast<EFireObject*>(source)->mPosition);
                else
                    awayFrom(PositionOf(source));
            }
            break;
        case 2: {
            Injure(2, strength, -1, true);
            auto* shooter = dynamic_cast<EPerson*>(source);
            GameState* game = GameState::Current();
            // ReactToDanger lets only healthy persons through, so being injured at this point is
            // the result of this very shot.
            if (mLifeState == kInjured && game && game->IsFreeplay() && shooter &&
                shooter->GetRoleType() == kRoleSquad) {
                PenalizeSquadKill(shooter);
                mSavedInts[0] = -1000;
            }
            strength -= mResistance[2];
            if (strength > 0.0f && source && !zombie && !keepsStill()) awayFrom(PositionOf(source));
            break;
        }
        case 3:
            Injure(3, strength, -1, true);
            strength -= mResistance[3];
            if (strength > 0.0f && source && !zombie) awayFrom(PositionOf(source));
            break;
        case 4:
        case 11:
            if (strength > 0.0f && source && !zombie) awayFrom(PositionOf(source));
            break;
        case 5:
            // The way out of a vehicle's path is halfway between straight away from it and
            // sideways off its line. Without movement there is no line, so a standing vehicle
            // leaves the direction at zero.
            if (strength > 0.0f && source) {
                VisVector_cl a = PositionOf(source);
                a.w = 1.0f;
                VisVector_cl d = mPosition - a;
                d.w = 0.0f;
                const VisVector_cl v = VelocityOf(source);
                if (v.GetLength() > 0.0f && d.GetLength() > 0.0f) {
                    const VisVector_cl b = a + v.GetNormalized() * 1000.0f;
                    // The sign tells on which side of the line of travel the person stands. A
                    // source at the origin moving along +x with the person at (50, 20) gives 1000
                    // * 20 = 20000, so he dodges towards +y: (0.93, 0.37) plus (0, 1), normalized
                    // to about (0.56, 0.83).
                    const float side = (b.x - a.x) * (mPosition.y - a.y) - (b.y - a.y) * (mPosition.x - a.x);
                    VisVector_cl s =
                        side >= 0.0f ? VisVector_cl(-v.y, v.x, v.z) : VisVector_cl(v.y, -v.x, -v.z);
                    s.Normalize();
                    d.Normalize();
                    VisVector_cl r = d + s;
                    if (r.GetLength() > 0.0f) r.Normalize();
                    record.mDirection = VisVector_cl(r.x, r.y, r.z);
                }
            }
            break;
        case 9:
            if (strength > 0.0f && source && !zombie && !keepsStill()) awayFrom(PositionOf(source));
            break;
        // Kinds without a case of their own leave neither an injury nor a record.
        default: return;
    }
    // What the person keeps of the hit (GetInjury): a fire's heat always, a vehicle's
    // impact with a source and strength left, the others only on someone no zombie.
    if (kind == 1 || (strength > 0.0f && source && (kind == 5 || !zombie))) {
        EInjuryRecord injury;
        injury.strength = strength;
        injury.direction = record.mDirection;
        injury.kind = kind;
        injury.cause = source ? source->mID : -1;
        mInjuries.push_back(injury);
    }
    // Somebody who follows another is not scared away from him, except by kind 5. The record is
    // still stored with its source, so HasDangerFromSource finds it, and the injury entry above
    // has already taken the real strength.
    if (mFollowTargetId > 0 && kind != 5) {
        record.mDirection = VisVector_cl(0, 0, 0);
        strength = 0.0f;
    }
    record.mSourceId = source ? source->mID : -1;
    record.mStrength = strength;
    mDangerRecords.push_back(record);

    // From here on it is only about moving at once. A reaction already under way, or a person who
    // cannot walk freely, leaves the matter to the sum at the end of the cycle. Movement class bit
    // 1 holds a person in place for every kind but 3.
    if (mPhysicsActive || mDangerReactionState != 0 || mLifeState != kHealthy || mInVehicle ||
        mHolderId != -1 || mInDeepWater || IsHostage() || ((mMovementClass & 1) && kind != 3))
        return;
    const VisVector_cl dir = record.mDirection;
    if (dir.GetLengthSquared() == 0.0f || strength <= 0.0f) return;
    // Strong dangers make him run 250 away, or 125 if the far spot collides. At 3 or less he
    // merely stops to look, and only if he was walking towards the danger.
    if (strength > 3.0f) {
        VisVector_cl target = mPosition + dir * 250.0f;
        target.w = 1.0f;
        if (ERouteFinder::Get().HasCollision(this, target, mRotation, 2, 0.0f)) {
            target = mPosition + dir * 125.0f;
            target.w = 1.0f;
        }
        int32_t mode = kPushInterrupt;
        // An interrupting animation is allowed to finish: everything queued behind it is removed
        // and the move is appended, where the usual mode would cut it off.
        if (kind == 2 && IsCurrentAction("EActionInterruptAnim")) {
            while (mActions->GetCount() > 1) mActions->RemoveLast();
            mode = kPushAppend;
        }
        MoveToPosition(mode, target, false);
    } else {
        if (!IsWalking(*this)) return;
        // The direction points away from the danger, so a dot product below -0.7 means that he is
        // heading for it within about 45 degrees. In all other cases he walks on undisturbed.
        if (mRotation.GetColumn(0).Dot(dir) >= -0.7f) return;
        if (mPhysicsActive || !FirstActionInterruptible(*this)) return;
        // Going against the direction gives a point on the danger's side, so he turns to face it.
        const VisVector_cl look = mPosition - dir * 100.0f;
        if (!PushActionTurnToPoint(kPushInterrupt, look.x, look.y, look.z, 0.0f)) return;
    }
    mDangerReactionState = kind == 4 ? 1 : 2;
    // The path is dropped so that he does not walk straight back into the danger;
    // UpdateDangerReaction gives him a path again once he has calmed down.
    SetPath(nullptr, true, 0.0f, false);
}

// The state is reset in any step in which he is not healthy, but the summing happens only in slice
// 0, just before Update clears the records. The flight strength and direction carry over from one
// cycle to the next, which is why he keeps running for a while after the last danger.
void EPerson::UpdateDangerReaction() {
    if (mLifeState != kHealthy) {
        mDangerReactionState = 0;
        return;
    }
    if (FireSlice() != 0) return;
    float fireSum = 0.0f, shotSum = 0.0f;
    const bool gangster = GetRoleType() == kRoleGangster;
    for (const DangerRecord& record : mDangerRecords) {
        if (record.mKind == 1) fireSum += record.mStrength;
        if (record.mKind == 2) shotSum += record.mStrength;
        // A gangster's wish to flee is raised by any shot or vehicle in the cycle, however weak;
        // what becomes of it is up to his role.
        if (gangster && (record.mKind == 2 || record.mKind == 5))
            static_cast<PersonRoleGangster*>(mRole.get())->mFleeRequested = true;
    }
    auto stopFlight = [&] {
        // Only x, y and z are cleared; the fourth component is carried through every change of the
        // direction.
        mFleeDirection = VisVector_cl(0, 0, 0, mFleeDirection.w);
        mFleeStrength = 0.0f;
    };
    // Heat injures by its sum: two records of 2 and 1.5 make 3.5 and injure with that, while
    // either alone would do nothing. Smaller sums can still drive him away further down.
    if (fireSum > 3.0f) {
        Injure(1, fireSum, -1, true);
        if (mLifeState != kHealthy || mPhysicsActive) stopFlight();
    }
    // This drops the flight left from earlier cycles; records of the present cycle can still build
    // a new one below.
    if (GetRoleType() == kRoleCivilian && static_cast<PersonRoleCivilian*>(mRole.get())->GetBehaviour() == 2)
        stopFlight();
    // With no new danger a flight of 70 shrinks to 63, 56 and so on. After nine cycles it is 7 and
    // still above the limit of 3; the tenth brings it to 0 and ends it.
    mFleeStrength = std::max(0.0f, mFleeStrength - 7.0f);
    // An unselected person under the player's control who has lost enough health saves himself
    // even where movement class bit 1 would hold him in place. Being shot at does not count while
    // he has an order to shoot.
    const bool urgent = IsControllable() && !IsSelected() && mHealth < mDangerHealthThreshold &&
                        (fireSum > 0.0f || (shotSum != 0.0f && !HasCommand("Shoot")));

    int32_t newState = 0;
    if (!mPhysicsActive && mLifeState == kHealthy && !mInVehicle && mTransportVehicleId < 0 &&
        mHolderId == -1 && !mInDeepWater && !IsHistoricFirefighter() && !mDangerRecords.empty()) {
        VisVector_cl flight(mFleeDirection.x * mFleeStrength, mFleeDirection.y * mFleeStrength,
                            mFleeDirection.z * mFleeStrength);
        // State 1 stands for a cycle with nothing but kind 4 to flee from; any other kind that
        // counts raises it to 2.
        newState = 1;
        for (DangerRecord& record : mDangerRecords) {
            if (record.mStrength <= 0.0f) continue;
            if ((mMovementClass & 1) && record.mKind != 3 && !urgent) continue;
            const float length = flight.GetLength();
            // A record pointing almost straight against the flight so far (more than about 155
            // degrees apart) would cancel it and leave him standing between two dangers. Turned by
            // 55 degrees it pushes him out sideways: a flight of (10, 0) and a record of (-1, 0)
            // with strength 10 give about (4.3, -8.2) and not zero.
            if (length > 0.0f && record.mDirection.Dot(flight) / length < -0.91f) {
                const VisVector_cl d = record.mDirection;
                record.mDirection =
                    VisVector_cl(d.x * kTurnCos - d.y * kTurnSin, d.x * kTurnSin + d.y * kTurnCos, d.z);
            }
            flight = flight + record.mDirection * record.mStrength;
            flight.w = 0.0f;
            if (record.mKind != 4) newState = 2;
        }
        const float length = flight.GetLength();
        if (length > 0.0f) {
            // The cap limits how long a flight can last, since the strength falls by a fixed
            // amount each cycle.
            mFleeStrength = std::min(length, 70.0f);
            flight.Normalize();
            VisVector_cl direction = flight;
            // Somebody holding a hose cannot run beyond its reach. If 20 further on would be too
            // far, he runs for a point taken from the hose's corners instead.
            if (GetRoleType() == kRoleSquad && mHose) {
                const VisVector_cl ahead = mPosition + flight * 20.0f;
                VisVector_cl behind, second;
                if (mHose->IsTooFar(ahead) && mHose->GetCornerData(2, behind, second)) {
                    direction = second - mPosition;
                    direction.w = 0.0f;
                    if (direction.GetLength() > 0.0f) direction.Normalize();
                }
            }
            mFleeDirection = VisVector_cl(direction.x, direction.y, direction.z, mFleeDirection.w);
        }
    }

    if (mFleeStrength > 3.0f) {
        int32_t mode = kPushInterrupt;
        // The first cycle of a flight drops the path and interrupts what he does. Later cycles
        // append while he is still finding his way, so he does not stop and start at every cycle.
        if (mDangerReactionState == 0)
            SetPath(nullptr, true, 0.0f, false);
        else if (IsCurrentAction("EActionFindPath"))
            mode = kPushAppend;
        // The state can only rise during a flight; it goes back to 0 when he calms down or is no
        // longer healthy.
        mDangerReactionState = std::max(mDangerReactionState, newState);
        const VisVector_cl step(mFleeDirection.x, mFleeDirection.y, mFleeDirection.z);
        // The target starts 250 away and moves on by 75 while it collides, at most to 250 + 64 *
        // 75 = 5050.
        VisVector_cl target = mPosition + step * 250.0f;
        target.w = 1.0f;
        for (int i = 0;
             i < kFlightTargetSteps && ERouteFinder::Get().HasCollision(this, target, mRotation, 2, 0.0f);
             ++i) {
            target = target + step * 75.0f;
            target.w = 1.0f;
        }
        // The escape move still waiting from the cycle before is replaced, or outdated targets
        // would pile up behind the present one.
        if (mode == kPushAppend && IsNextAction("EActionFindPath")) mActions->RemoveLast();
        MoveToPosition(mode, target, false);
    }

    // Selecting a controllable person ends his flight at once, whatever its strength, so the
    // player can command him.
    if ((mFleeStrength <= 3.0f || (IsControllable() && IsSelected())) && mDangerReactionState != 0) {
        mDangerReactionState = 0;
        // The next urgent flight needs a further loss of health: calming down at 50 sets the limit
        // to 35.
        mDangerHealthThreshold = 0.7f * mHealth;
        // Worked out before stopFlight clears the direction. The point lies back where he fled
        // from, so he turns round to look at the danger.
        const VisVector_cl look =
            mPosition - VisVector_cl(mFleeDirection.x, mFleeDirection.y, mFleeDirection.z) * 10.0f;
        stopFlight();
        // The flight is already over at this point; only the actions and the new path are withheld
        // from somebody who cannot act on them.
        if (mInVehicle || mTransportVehicleId >= 0 || mHolderId != -1 || mLifeState != kHealthy || mHidden ||
            (mObjectFlags & kFlagHidden) || mPhysicsActive)
            return;
        EScene* scene = GetScene();
        // A fleeing person runs on along his escape path. One with none (none named, or
        // none on the map) fled along the way he walked: he calms down as anybody does and
        // takes that up again, or he would stand where his flight ended for good.
        if (mRole && mRole->mFleeing && scene && scene->FindPathByNameW(mEscapePathName.GetText())) {
            SetPathByNameW(mEscapePathName.GetText(), mPathForward, mPathSpeed);
            return;
        }
        auto* leader = scene && mFollowTargetId >= 0
                           ? dynamic_cast<EGenericObject*>(scene->FindActor(mFollowTargetId))
                           : nullptr;
        // A follower goes back to his leader and neither waits nor takes up a path of his own.
        if (leader) {
            if (!mPhysicsActive && FirstActionInterruptible(*this))
                PushActionFindPathToObject(kPushInterrupt, leader, 25, 150.0f, 150.0f, 200.0f);
            return;
        }
        // Only an idle, waiting or walking person looks round and pauses for 3 to 8; any other
        // action is left to finish.
        if (!HasActions() || IsCurrentAction("EActionWait") || IsWalking(*this)) {
            if (!mPhysicsActive && FirstActionInterruptible(*this))
                PushActionTurnToPoint(kPushInterrupt, look.x, look.y, look.z, 0.0f);
            PushActionWait(kPushAppend, 3.0f + 5.0f * PersonRandomFloat());
            PlayIdleAnimation();
        }
        // Whatever holds him now (a closed level crossing, a talk), the way he walked is his
        // again: he walks on once it lets him go, rather than stand there with none.
        if (!mStandardPathName.IsEmpty())
            SetPathByNameW(mStandardPathName.GetText(), mPathForward, mPathSpeed);
    }
}

void EPerson::ClearDangerReaction() {
    mDangerReactionState = 0;
    mFleeDirection = VisVector_cl(0, 0, 0, mFleeDirection.w);
    mFleeStrength = 0.0f;
}

void EPerson::GetDangerRecord(int index, DangerRecord& out) const {
    // A bad index leaves the caller's record as it was, so it should hold usable defaults
    // beforehand.
    if (index < 0 || index >= int(mDangerRecords.size())) return;
    out = mDangerRecords[std::size_t(index)];
}

bool EPerson::HasDangerFromSource(int32_t id) const {
    for (const DangerRecord& record : mDangerRecords)
        if (record.mSourceId == id) return true;
    return false;
}

// Without a fire object of his own a person feels no heat at all. Its inner radius counts as his
// size and is taken off the distance to each fire.
float EPerson::GetFireHeatAt(const VisVector_cl& point) const {
    EScene* scene = GetScene();
    if (!mFireObject || !scene) return 0.0f;
    const int32_t house = mContainingHouseId;
    const float ownRadius = mFireObject->mInnerRadius;
    float sum = 0.0f;
    const EFixedActorList& fires = scene->mActiveFireObjects;
    for (int i = 0; i < fires.GetCount(); ++i) {
        auto* fire = static_cast<EFireObject*>(fires.Get(i));
        if (!fire) break;
        if (!fire->IsBurning()) continue;
        const EGenericObject* parent = fire->mParent;
        // Walls keep heat apart. Outdoors only fires outside any house are felt, and they need a
        // parent; indoors it takes a fire of the same house or one without a parent.
        bool felt;
        if (house < 0)
            felt = !fire->mInHouse && parent && parent->mContainingHouseId < 0;
        else
            felt = !parent || (parent->mID == house && fire->mInHouse) || parent->mContainingHouseId == house;
        if (!felt) continue;
        const float radius = fire->mOuterRadius;
        if (radius <= 0.0f) continue;
        // Full heat is felt up to his own radius, falling off with the square beyond it. With an
        // own radius of 10 and an outer radius of 100, a fire 60 away gives 1 - 50/100 = 0.5, a
        // quarter of its heat.
        const float f = 1.0f - ((fire->mPosition - point).GetLength() - ownRadius) / radius;
        if (f >= 1.0f)
            sum += fire->mHeat;
        else if (f > 0.0f)
            sum += fire->mHeat * f * f;
    }
    return sum;
}

// ---- the historic retreat ------------------------------------------------------------

bool EPerson::IsHistoricRetreatDue(const RetreatTimer& timer) const {
    return GameTime() > timer.mStart + timer.mDuration;
}

void EPerson::ShowHistoricEndangeredHint() {
    EScene* scene = GetScene();
    if (!scene) return;
    // The time is kept in the scene and shared by everybody, so several persons endangered at the
    // same game time bring up one message. 0 means that none has been shown yet.
    float& shown = scene->mHistoricHintTime;
    const float now = GameTime();
    if (shown != 0.0f && now == shown) return;
    shown = now;
    if (EMission* mission = GetRunningMission())
        mission->OnPersonMessage(BLWString(u"ID_HISTORIC_FIREFIGHTER_ENDANGERED_01"));
}

// ---- the scene's crosshair -----------------------------------------------------------

ECrosshair* EScene::CreateCrosshair() {
    // The scene keeps ownership; the returned pointer is good until the crosshair is replaced or
    // the scene lets go of it.
    mCrosshair = std::make_unique<ECrosshair>();
    return mCrosshair.get();
}
