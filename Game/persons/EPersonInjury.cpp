// How damage reaches a person and turns it from healthy into injured, how a dying
// person becomes dead, what the mission counts, contamination with its icons, bleeding,
// the ragdoll fall and the freeplay and multiplayer rules that take part.

#include "Game/persons/EPerson.h"

#include "Game/mission/EMission.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/PersonRoleAnimal.h"
#include "Game/persons/PersonRoleGangster.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/EBloodSpot.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/sound/soundplayer.h"
#include "Game/sound/voicesamples.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "Game/world/forcefield.h"
#include "Game/world/screenmask.h"
#include "platform/os/random.h"
#include "re_dodeziz/variable.h"

#include <cmath>
#include <vector>

// The multiplayer switches of the ragdoll fall (q4_mp_nophysics, q4_mp_noragdolls) are
// the game's variables.

namespace {

// The index is the contamination kind. The same kind plus 5 is its place in mResistance and the
// reason that UpdateContamination passes to Injure.
constexpr const char* kContaminationIcons[EPerson::kContaminationKinds] = {
    "mod:Textures/contam_atomic.dds", "mod:Textures/contam_chemical.dds", "mod:Textures/contam_biologic.dds"};

bool InGame() {
    return GameState::Current() && !EScene::IsEditorRunning();
}

bool IsFreeplayGame() {
    GameState* game = GameState::Current();
    return game && game->IsFreeplay();
}

float RandomFloat() {
    return float(os::rand()) / float(os::RAND_MAX_MS);
}

int32_t VoiceOf(const EPerson& person) {
    const EPrototype* p = person.mPrototype;
    return p && p->GetClassCode() == EPrototype::kPerson ? static_cast<const EPrototypePerson*>(p)->mVoice
                                                         : -1;
}

void Scream(const EPerson& person, const char* name, int32_t voice) {
    const VisVector_cl& p = person.mPosition;
    VoiceSamples::PlayScream(name, person.mVoiceName.GetText(), voice, p.x, p.y, p.z);
}

void LayBloodSpot(const EPerson& person, float size, bool instant) {
    EScene* scene = GetScene();
    if (!scene) return;
    auto spot = std::make_unique<EBloodSpot>();
    spot->Init(&person, person.mPosition, size, 60.0f, instant);
    scene->AddBloodspot(std::move(spot));
}

// The person is a copy that runs no game logic: the scene's multiplayer copy or one
// made as a state copy.
bool IsShadowCopy(const EPerson& person) {
    return person.mIsNetCopy || person.mConstructFlag;
}

} // namespace

// ---- statistics ------------------------------------------------------------------------

void EPerson::CountStatistic(bool died) {
    EMission* mission = GetRunningMission();
    if (!mission || !mRole) return;
    const char* what = died ? "deaths" : "injuries";
    // Raises one figure by 1, named after group and outcome: an injured civilian adds to "Civil
    // injuries" and to "Person injuries".
    auto add = [&](const char* group) {
        BLString name;
        name.Format("%s %s", group, what);
        mission->AddStatistic(name, 1);
    };
    // Asked before the role, so somebody who can bark counts as an animal and not as a person,
    // whatever his role.
    if (CanBark()) {
        add("Animal");
        return;
    }
    switch (GetRoleType()) {
        case kRoleCivilian:
        case kRoleDrowning:
            add("Civil");
            add("Person");
            break;
        case kRoleSquad:
            add("Squad");
            add("Person");
            break;
        case kRoleGangster:
            add("Gangster");
            add("Person");
            break;
        case kRoleAnimal: add("Animal"); break;
        default: break;
    }
}

// ---- damage ------------------------------------------------------------------------------

bool EPerson::IsOutsideActiveBoundary() const {
    // The inner boundary, or the outer one while the inner has fewer than three points;
    // a boundary without points restricts nobody.
    EScene* scene = GetScene();
    if (!scene) return false;
    const EPolygon* boundary = scene->mMapInnerBoundaries.get();
    if (!boundary || boundary->GetPointCount() < 3) boundary = scene->mMapOuterBoundaries.get();
    if (!boundary || boundary->GetPointCount() == 0) return false;
    return !boundary->ContainsPoint(mPosition.x, mPosition.y);
}

float EPerson::KillDamage(int32_t reason) const {
    const float resistance = reason >= 0 && reason < kResistanceCount ? mResistance[reason] : 0.0f;
    // Makes up for the resistance that Injure takes off and goes 10 beyond the health. With
    // resistance 5 and health 80 the result is 95; Injure subtracts the 5, and the health falls to
    // -10.
    return resistance + mHealth + 10.0f;
}

void EPerson::ReleaseFollowers() {
    EScene* scene = GetScene();
    // Nobody follows a person without an identifier (-1 is "follows nobody").
    if (!scene || mID < 0) return;
    // Followers are gathered first and released afterwards, so nothing that the mission's handlers
    // or the cleared actions do can disturb the walk through the scene's list.
    std::vector<EPerson*> followers;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        EPerson* other = Actor::AsPerson(n->GetValue());
        if (other && other != this && other->mFollowTargetId == mID) followers.push_back(other);
    }
    EMission* mission = GetRunningMission();
    for (EPerson* other : followers) {
        other->mNoReact = other->mSavedNoReact;
        other->mFollowTargetId = -1;
        if (mission) mission->OnPersonFleeing(other, -1);
        if (other->IsCurrentAction("EActionFindPath") || other->IsCurrentAction("EActionMove") ||
            other->IsCurrentAction("EActionWait"))
            other->ClearActions();
    }
}

void EPerson::EndOwnFollow() {
    // The saved value belongs to a follow in progress. Restoring it when nobody is followed could
    // overwrite mNoReact with an old value. The mission is told -1 in either case.
    if (mFollowTargetId != -1) mNoReact = mSavedNoReact;
    mFollowTargetId = -1;
    if (EMission* mission = GetRunningMission()) mission->OnPersonFleeing(this, -1);
}

void EPerson::Injure(int32_t reason, float damage, int32_t eventId, bool collapse) {
    if (EScene::IsEditorRunning()) mInjuryReason = reason;
    // Somebody already down takes no further damage here, so the change to injured happens once
    // until Revive. From then on the decline runs through mLife and no longer through mHealth.
    if (mLifeState != kHealthy) return;
    // The first event to harm a person keeps him. It is noted before the resistance is counted, so
    // even a hit without effect ties him to the event.
    if (mSavedInts[0] < 0 && eventId >= 0) mSavedInts[0] = eventId;
    const bool historic = IsHistoricFirefighter();
    float resistance = reason >= 0 && reason < kResistanceCount ? mResistance[reason] : 0.0f;
    if (reason == kReasonFire && mInVehicle) {
        EScene* scene = GetScene();
        EPerson* taker = scene ? AsPerson(scene->FindActor(mTakerId)) : nullptr;
        if (taker && taker->GetRoleType() == kRoleSquad) {
            // Beside a squad member, a person in a vehicle is protected by what that taker's fire
            // resistance has beyond his own: 30 against 10 gives 20, and 10 against 30 gives 0.
            const float difference = taker->mResistance[kReasonFire] - mResistance[kReasonFire];
            resistance = difference > 0.0f ? difference : 0.0f;
        }
    }
    const float effective = damage - resistance;
    if (effective <= 0.0f) return;
    // In freeplay a visible person beyond the active boundary takes no damage, except from
    // drowning.
    if (IsFreeplayGame() && !mHidden && IsOutsideActiveBoundary() && reason != kReasonDrown) return;
    mInjuryReason = reason;
    mHealth -= effective;
    if (historic) {
        if (reason == kReasonFire && !mCameraFocused)
            UpdateHistoricRetreat(effective);
        else if (reason != kReasonFire)
            mRetreatTimer.mStart = 0.0f;
    }
    const bool inGame = InGame();
    if (mHealth > 0.0f) {
        if (inGame && reason == kReasonShot) {
            const EPrototype* p = mPrototype;
            const bool dog =
                GetRoleType() == kRoleAnimal && p && p->GetClassCode() == EPrototype::kPerson &&
                static_cast<const EPrototypePerson*>(p)->mAnimalRole == PersonRoleAnimal::kKindDog;
            if (dog)
                ESoundPlayer::PlaySample3dAt(BLWString(u"mod:/Audio/FX/Animals/dog03.wav"), mPosition);
            else
                Scream(*this, "shot", VoiceOf(*this));
            // Left out while another interrupting animation is the current action, so shots in
            // quick succession do not pile up.
            if (HasAnimation("becomeshot") && !IsCurrentAction("EActionInterruptAnim"))
                PushActionInterruptAnim(1, "becomeshot");
        }
    } else {
        bool goOn = true;
        // The fall of a historic firefighter is put off: first the camera is brought to him, then
        // mHistoricDownReady has to be set. Until then he stays kHealthy with a health of 0 or
        // less, so the next effective damage comes through here again and repeats the question.
        if (historic) {
            if (!mCameraFocused) {
                FocusCameraOnPerson();
                goOn = false;
            } else if (!mHistoricDownReady) {
                goOn = false;
            } else {
                RemoveAllCommands();
                ClearActions();
            }
        }
        if (goOn) {
            mHealth = 0.0f;
            mLifeState = kInjured;
            // A shot costs a quarter of a full life, so 100 becomes 75. A life already below the
            // maximum is left as it is.
            if (reason == kReasonShot && mLife >= mMaxLife) mLife = 0.75f * mMaxLife;
            EScene* scene = GetScene();
            if (EPerson* taker = scene ? AsPerson(scene->FindActor(mTakerId)) : nullptr)
                taker->ClearActions();
            mEscapeIcon.reset();
            EMission* mission = GetRunningMission();
            if (mission && mRole) {
                CountStatistic(false);
                if (GetRoleType() == kRoleGangster && !IsFreeplayGame() && !GameState::IsMultiplayer() &&
                    mission->GetStatistic("Gangsters NotInCar") <= 1)
                    mission->SendLoadedVehiclesHome(1);
                mission->OnPersonInjured(this);
            }
            ClearActions();
            // With physics active nothing is let go here, because EnablePhysics does its own
            // ReleaseAll in the running game before the fall. Otherwise the person is also
            // assigned to the house he now lies in.
            if (!mPhysicsActive) {
                ReleaseAll();
                EOpenHouse* house = FindContainingOpenHouse();
                if (house != GetContainingHouse()) SetContainingHouse(house);
            }
            ReleaseFollowers();
            EndOwnFollow();
            if (mPhysicsActive || mInWater || EScene::IsEditorRunning()) {
                PlayInjuredAnimation();
            } else {
                if (collapse && HasAnimation("becomeunconsc")) {
                    const char* name = (os::rand() & 1) ? "becomeunconsc2" : "becomeunconsc";
                    PlayAnimation(BLString(name), true, false, false);
                    // Keeps PlayDeadAnimation from replacing the collapse while it runs. Kill
                    // clears the flag again when the lying pose is wanted at once.
                    mWaitForHitAnimation = 1;
                } else {
                    PlayInjuredAnimation();
                }
                if (mBleeding && reason >= kReasonFire && reason <= kReasonEnergy)
                    LayBloodSpot(*this, float(24 + os::rand() % 9), false);
            }
            SetCommandsEnabled(false);
            SetPath(nullptr, true, 0.0f, false);
            if (inGame && reason != kReasonShot && reason != kReasonDrown && GetRoleType() != kRoleAnimal)
                Scream(*this, "collapse", VoiceOf(*this));
        }
    }
    // With a drain as large as the full life, UpdateInjured uses up an animal's life within about
    // a second.
    if (mLifeState == kInjured && GetRoleType() == kRoleAnimal) mInjuredLifeDrain = mMaxLife;
    EMission* mission = inGame ? GetRunningMission() : nullptr;
    // Called for damage that got past the resistance and the boundary test, even if the person
    // stays healthy. OnPersonInjured above, by contrast, goes with the change to injured.
    if (mission) mission->OnPersonInjuredBy(this, reason);
}

void EPerson::Kill(int32_t reason, bool keepAnimation, int32_t eventId) {
    if (GameState::IsClient() || IsShadowCopy(*this)) return;
    // This brings the person down to injured and no further. His life still has to run out in
    // UpdateInjured and UpdateDying before he is dead.
    Injure(reason, KillDamage(reason), eventId, true);
    if (!keepAnimation) {
        mWaitForHitAnimation = 0;
        PlayInjuredAnimation();
    }
    SetLyingTraceBox(false);
}

void EPerson::KillByAttacker(int32_t reason, EGenericObject* attacker) {
    if (mLifeState == kDead) return;
    EMission* freeplay = IsFreeplayGame() ? GetRunningMission() : nullptr;
    // The mission is told before the injury, so its handler still finds the person as he was
    // before this attack.
    if (freeplay) freeplay->OnPersonKilled(this, attacker, reason);
    if (!GameState::IsClient() && !IsShadowCopy(*this)) {
        Injure(reason, KillDamage(reason), -1, true);
        SetLyingTraceBox(false);
    }
    // With the life at its floor, an injured person goes through dying to dead in the following
    // updates, without the time that Kill leaves him. This is set on clients and copies too.
    mLife = kDeadLife;
}

void EPerson::Revive() {
    if (mLifeState == kHealthy) return;
    mLife = mMaxLife;
    // Injure leaves the health at 0. It comes back as 1 and not as the maximum, so an effective
    // hit of 1 is enough to bring the person down again.
    if (mHealth == 0.0f) mHealth = 1.0f;
    mLifeState = kHealthy;
    if (mPrototype) PlayAnimation(mPrototype->mDefaultAnimation, true, false, false);
    if (GetRoleType() == kRoleSquad) SetCommandsEnabled(true);
}

void EPerson::SetBleeding(bool flag) {
    mBleeding = flag;
    if (EScene::IsEditorRunning() && flag && mLifeState != kHealthy && mInjuryReason >= kReasonFire &&
        mInjuryReason <= kReasonEnergy)
        LayBloodSpot(*this, 32.0f, true);
}

// ---- contamination -------------------------------------------------------------------------

bool EPerson::IsContaminated() const {
    return mContaminated[0] || mContaminated[1] || mContaminated[2];
}

void EPerson::Contaminate(int32_t kind) {
    if (kind < 0 || kind >= kContaminationKinds) return;
    if (EMission* mission = GetRunningMission()) mission->OnPersonContaminated(this, kind);
    mContaminated[kind] = 1;
    // There is one icon for all kinds, so a later contamination replaces the picture of the
    // earlier one.
    mContaminationIcon = std::make_unique<EScreenMaskFile>(kContaminationIcons[kind], -2);
    mContaminationIcon->Show();
}

void EPerson::Decontaminate(int32_t kind) {
    if (kind < 0 || kind >= kContaminationKinds || !mContaminated[kind]) return;
    mContaminated[kind] = 0;
    // With kinds 0 and 2 set, clearing 0 ends here: the icon and the notice to the mission wait
    // until the last kind is gone.
    if (IsContaminated()) return;
    EMission* mission = IsFirefighterWithoutShears() ? nullptr : GetRunningMission();
    if (mission) mission->OnPersonDecontaminated(this, kind);
    mContaminationIcon.reset();
    // A walker takes up his path again; one sitting in a car, carried or hidden away has no
    // place on the router's grid to walk from (his car or carrier takes him along).
    if (IsFreeplayGame() && mLifeState == kHealthy && !mPath && !mStandardPathName.IsEmpty() && !mHidden &&
        !mInVehicle && mTransportVehicleId < 0 && mHolderId == -1)
        SetPathByNameW(mStandardPathName.GetText(), mPathForward, mPathSpeed);
}

void EPerson::TryContaminate(int32_t kind, int32_t eventId) {
    if (GetRoleType() == kRoleAnimal || CanBark()) return;
    if (kind < 0 || kind >= kContaminationKinds || mContaminated[kind]) return;
    const float chance = mResistance[kind + 5];
    if (chance >= 1.0f) return;
    // The resistance works as the chance to escape. At 0.7 about three tries in ten succeed, and
    // since a source nearby can try again on later updates, staying close raises the risk.
    if (RandomFloat() > chance) {
        Contaminate(kind);
        // Unlike in Injure, a new contamination with an event replaces the event noted before.
        if (eventId >= 0) mSavedInts[0] = eventId;
    }
}

void EPerson::ShowThirdIcon(bool show) {
    if (!show) {
        mThirdIcon.reset();
        return;
    }
    if (!mThirdIcon) mThirdIcon = std::make_unique<EScreenMaskFile>("mod:Textures/contam_gildra.dds", -2);
}

void EPerson::SpreadContamination() {
    // Only atomic contamination spreads, and only when it is the first set flag.
    if (!mContaminated[0]) return;
    EScene* scene = GetScene();
    if (!scene) return;
    ESceneGrid& grid = scene->GetGrid();
    if (!grid.FindActorsNearActor(this, 125.0f, kActorPerson)) return;
    // The grid's result list is shared: take a copy before anyone asks the grid again.
    std::vector<Actor*> found(grid.GetResults(), grid.GetResults() + grid.GetResultCount());
    for (Actor* actor : found) {
        EPerson* other = AsPerson(actor);
        if (!other || other == this || other->mContaminated[0]) continue;
        if (other->mContainingHouseLink != mContainingHouseLink) continue;
        const float dx = other->mPosition.x - mPosition.x, dy = other->mPosition.y - mPosition.y,
                    dz = other->mPosition.z - mPosition.z;
        // Narrows the grid's finds to a true sphere: somebody 100 away along two axes is about 141
        // off and is not reached.
        if (dx * dx + dy * dy + dz * dz > 125.0f * 125.0f) continue;
        other->TryContaminate(0, -1);
    }
}

void EPerson::UpdateContamination(int32_t voice) {
    if (mLifeState == kDying || mLifeState == kDead || !IsContaminated()) return;
    SpreadContamination();
    // In freeplay about one update in a hundred makes a contaminated walker give up his path. With
    // mPath gone, Decontaminate can later send him back to his standard path.
    if (IsFreeplayGame() && mPath && os::rand() % 100 == 0) {
        // The freeplay events' own area test joins here once events exist.
        ClearActions();
        SetPath(nullptr, true, 0.0f, false);
    }
    // The test at the top ensures that one kind is set, so the loop finds it. The lowest set kind
    // alone does the damage: with kinds 1 and 2 the reason is 6.
    int32_t kind = 0;
    while (kind < kContaminationKinds && !mContaminated[kind]) ++kind;
    Injure(kind + 5, mContaminationLifeDrain / float(GetTicksPerSecond()), -1, true);
    if (mScreamTimer > mScreamInterval && mTransportVehicleId < 0 && mLifeState == kHealthy &&
        mHealth <= 0.75f * mMaxHealth && GetRoleType() >= kRoleCivilian && GetRoleType() <= kRoleGangster &&
        !mInWater) {
        Scream(*this, "contamination", voice);
        mScreamTimer = 0.0f;
        mScreamInterval = 10.0f + 20.0f * RandomFloat();
        // Somebody idle or waiting gets the plain cough and a walker one with a time of 1; other
        // actions are not interrupted.
        if (!HasActions() || IsCurrentAction("EActionWait"))
            PushActionInterruptAnim(1, "cough");
        else if (IsCurrentAction("EActionMove") || IsCurrentAction("EActionFindPath"))
            PushActionInterruptAnimWithTime(2, "cough", 1.0f, false);
    }
}

void EPerson::UpdateDying() {
    if (mLifeState != kDying) return;
    if (IsFreeplayGame() && !mHidden && IsOutsideActiveBoundary()) return;
    // One point of life goes per second, whatever the maximum, so from 0 the seconds left equal
    // the distance to kDeadLife. Until the floor is reached, Medicate can still turn the course.
    mLife -= 1.0f / float(GetTicksPerSecond());
    if (mLife > kDeadLife) return;
    mEscapeIcon.reset();
    mLifeState = kDead;
    mLife = kDeadLife;
    if (GetRoleType() != kRoleAnimal) {
        // Kinds 1 and 2 end with death; kind 0 is not cleared here.
        Decontaminate(1);
        Decontaminate(2);
    }
    EMission* mission = GetRunningMission();
    if (!mission || !mRole) return;
    CountStatistic(true);
    if (GetRoleType() == kRoleAnimal && IsFreeplayGame()) {
        const int32_t current = mission->GetCurrentAnimalEventId();
        if (mSavedInts[0] < 0 || mSavedInts[0] != current) PushActionDisappear(4, 25.0f, 0.0f, true);
    }
    mission->OnPersonDied(this);
}

void EPerson::PenalizeSquadKill(EGenericObject* shooter) {
    // To be called after the damage has been dealt, because a victim who is still healthy costs
    // nothing.
    if (mLifeState == kHealthy || !mRole || mRole->IsZombie()) return;
    if (GetRoleType() != kRoleCivilian && GetRoleType() != kRoleSquad) return;
    if (!IsFreeplayGame()) return;
    EPerson* person = AsPerson(shooter);
    if (!person || person->GetRoleType() != kRoleSquad) return;
    if (!GameState::IsMultiplayer()) {
        if (EMission* freeplay = GetRunningMission()) freeplay->DeductPenaltyPoints();
    } else if (GameState::IsServerSide()) {
        // The freeplay's score table gives the points of the attacker's player.
        GameState::Current()->AddPlayerCounter(person->mOwnerPlayer, ECS_CIVIL_HURT);
    }
}

void EPerson::RemoveAttachedObjects() {
    EGenericObject::RemoveAttachedObjects();
    // A contaminated person who is taken out counts as a death in the mission; for others the base
    // class's work is all.
    if (!IsContaminated()) return;
    EMission* mission = GetRunningMission();
    if (!mission || !mRole) return;
    CountStatistic(true);
    mission->OnPersonDied(this);
}

// ---- forces and the ragdoll fall -------------------------------------------------------------

void EPerson::ApplyForceFieldForce(EForceField* field) {
    if (!field || GetRoleType() == kRoleAnimal) return;
    VisVector_cl force = field->GetForceAt(mPosition);
    const float length = std::sqrt(force.x * force.x + force.y * force.y + force.z * force.z);
    if (length < 1000.0f) return;
    // Physics comes on before the push, which needs a moving body, and before Injure, which
    // chooses its steps by mPhysicsActive.
    if (!mPhysicsActive) EnablePhysics();
    // The push is capped at 2000, but the damage below uses the full length: a force of 3000
    // pushes with 2000 and does 900 damage before resistance.
    if (length > 2000.0f) {
        const float scale = 2000.0f / length;
        force = VisVector_cl(force.x * scale, force.y * scale, force.z * scale);
    }
    ApplyForceToEntity(force);
    Injure(kReasonEnergy, 0.3f * length, -1, true);
}

void EPerson::EnablePhysics() {
    if (GameState::IsMultiplayer() && q4_mp_nophysics.GetBool()) return;
    if (GetRoleType() == kRoleAnimal) return;
    if (CanBark()) {
        Hide();
        return;
    }
    if (InGame()) {
        if (GameState::IsMultiplayer() && q4_mp_noragdolls.GetBool()) return;
        if (GameState::IsClient()) {
            EGenericObject::EnablePhysics();
        } else {
            EPerson* second = nullptr;
            // Asked before ReleaseAll lets go of everything, because the other bearer is still
            // needed further down.
            const bool split = SplitStretcherTeam(&second, nullptr);
            ReleaseAll();
            if (split) {
                PlayAnimation(BLString("idle"), true, false, false);
                mIdleAnimationPlaying = 1;
            }
            EGenericObject::EnablePhysics();
            // Both bearers of a split team go down. Each gets physics first, so that Injure,
            // called through Kill, treats him as a body already in motion and does not start the
            // collapse animation.
            if (split) {
                Kill(kReasonEnergy, true, -1);
                if (second) {
                    second->PlayAnimation(BLString("idle"), true, false, false);
                    second->mIdleAnimationPlaying = 1;
                    second->EnablePhysics();
                    second->Kill(kReasonEnergy, true, -1);
                }
            }
        }
    } else {
        EGenericObject::EnablePhysics();
    }
    PauseAnimations();
}

void EPerson::DisablePhysics() {
    // Read before the base class call, which may change the flag. Without active physics there is
    // no fall to finish.
    const bool was = mPhysicsActive;
    EGenericObject::DisablePhysics();
    if (!was) return;
    if (mLifeState != kHealthy) {
        if (mEntity) UpdatePlacement();
        if (mBleeding && !mRagdollBloodSpotDone) {
            LayBloodSpot(*this, 32.0f, false);
            mRagdollBloodSpotDone = 1;
        }
        return;
    }
    if (InGame() && !GameState::IsClient()) {
        UpdatePlacement();
        PushActionStandUp(1, 3.0f);
    }
}

void EPerson::ApplyImpact(int32_t kind, float strength, EGenericObject* source) {
    // Beyond the map bounds, impacts other than kinds 3, 7 and 8 are dropped before the mission
    // hears of them.
    if (kind != 3 && kind != 7 && kind != 8 && !IsInsideMapBounds()) return;
    // The mission also hears of impacts on persons already down and of those with negative
    // strength, which go no further. A strength of 0 on a healthy person still reaches TakeHit.
    if (EMission* mission = GetRunningMission()) mission->OnPersonHit(this, source, kind);
    if (strength < 0.0f || mLifeState > kHealthy) return;
    mLastHurtKind = kind;
    mLastHurtAmount = strength;
    mLastHurtSource = source ? source->mID : -1;
    TakeHit(kind, strength, source);
}
