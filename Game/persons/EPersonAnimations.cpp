// How a person looks while it moves, stands and lies: the names are chosen from its state
// (life, deep water, diving, what it carries, drags or leads, zombie, skater, dog search),
// its equipment and two-handed object and its gender, and played through the person's
// animation slot, which ignores names the prototype does not have.

#include "Game/persons/EPerson.h"

#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EActionList.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/persons/PersonRoleSquad.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/state/GameState.h"
#include "platform/os/random.h"
#include "re_dodeziz/string.h"

#include <cstdio>
#include <utility>

namespace {

// The class code is checked before the cast because a prototype of another kind has no gender
// field to read. A person without a prototype counts as not female and gets the plain names.
bool IsFemale(const EPerson& person) {
    const EPrototype* p = person.mPrototype;
    return p && p->GetClassCode() == EPrototype::kPerson &&
           static_cast<const EPrototypePerson*>(p)->mGender == 1;
}

// An id of -1 means nobody. An id that is set may still fail to resolve, so callers test the
// pointer separately from the id.
EPerson* FindPerson(int32_t id) {
    EScene* scene = GetScene();
    return scene && id != -1 ? Actor::AsPerson(scene->FindActor(id)) : nullptr;
}

// The role type must be tested before the cast; other roles answer -1.
int32_t CivilianBehaviour(const EPerson& person) {
    if (person.GetRoleType() != EPerson::kRoleCivilian) return -1;
    return static_cast<const PersonRoleCivilian*>(person.GetRole())->GetBehaviour();
}

} // namespace

void EPerson::Play(const char* name) {
    PlayAnimation(BLString(name), true, mPlayAfresh, false);
}

void EPerson::Play(const char* run, const char* walk, bool running) {
    Play(running ? run : walk);
}

void EPerson::PlayDrowning() {
    Play(mLife == 0.0f ? "drown3" : "drown1");
}

// Consumes the one-shot request to start afresh, so it covers the names this call plays on this
// person and not the next call. Led and carried persons play with their own flag. forceWalk wins
// over forceRun, and with neither set ShouldRun decides.
void EPerson::PlayMoveAnimation(bool forceWalk, bool forceRun) {
    mPlayAfresh = std::exchange(mMoveAnimationAfresh, false);
    struct AfreshReset {
        bool& flag;
        // Clears the flag on scope exit, so later idle or injured names do not inherit the
        // restart.
        ~AfreshReset() { flag = false; }
    } afreshReset{mPlayAfresh};
    bool running = forceWalk ? false : forceRun ? true : ShouldRun();
    // Deep water overrides even a forced run.
    if (mInDeepWater) running = false;
    bool chosen = true;
    // A two-handed object outranks the equipment: with mEquipment at 64 the person still plays
    // runequipped2, not rungun, and a led person gets no name here.
    if (mTwoHandedEntity) {
        Play("runequipped2", "walkequipped2", running);
    } else {
        // The cases match the whole value, not single bits, so a combined value such as 3 lands in
        // default.
        switch (mEquipment) {
            case 1:
            case 512:
            case 2048: Play("runequipped2", "walkequipped2", running); break;
            case 2:
            case 4:
                // Both pairs are requested in turn and names the prototype lacks are ignored. When
                // running, a prototype without runequipped3 therefore keeps runequipped5.
                Play("runequipped5", "walkequipped2", running);
                Play("runequipped3", "walkequipped3", running);
                break;
            case 8:
            case 0x8000: Play("runequipped3", "walkequipped3", running); break;
            case 16:
            case 32:
            case 256:
            case 1024:
            case 4096:
            case 0x2000:
            case 0x10000:
            case 0x20000:
            case 0x2000000: Play("runequipped", "walkequipped", running); break;
            case 64:
            case 128:
                Play(mEquipment == 64 ? "rungun" : "runrifle", mEquipment == 64 ? "walkgun" : "walkrifle",
                     running);
                // The led person gets the same running flag, so both change pace together.
                if (EPerson* led = GetLedPerson()) {
                    if (IsFemale(*led))
                        led->Play("runfemale", "walkfemale", running);
                    else
                        led->Play("run", "walk", running);
                }
                break;
            // Only values not listed above reach PlayPlainMove, with its checks for water,
            // carrying, dragging and leading.
            default: chosen = false;
        }
    }
    if (!chosen) PlayPlainMove(running);
    // Comes after the choice above so that it replaces the move name. The role test guards the
    // cast.
    if (HasAnimation("bark") && GetRoleType() == kRoleSquad &&
        static_cast<PersonRoleSquad*>(mRole.get())->mDogState == 3)
        Play("snif");
    mIdleAnimationPlaying = 0;
}

// The order of the tests is the priority: deep water first, then behaviour, carrying, dragging,
// leading, and last the person's own walk.
void EPerson::PlayPlainMove(bool running) {
    const bool diver = CanDive();
    EPerson* carried = FindPerson(mCarriedPersonId);
    if (mInDeepWater) {
        // The id alone decides the diver's pose; the carried person is animated only if found.
        if (diver && mCarriedPersonId != -1 && HasAnimation("swimperson")) {
            Play("swimperson");
            if (carried) carried->Play("swimperson02");
        } else if (diver) {
            Play("swim");
        } else {
            PlayDrowning();
        }
        return;
    }
    const int32_t behaviour = CivilianBehaviour(*this);
    if (behaviour == PersonRoleCivilian::kZombie) return Play("zombiewalk");
    if (behaviour == PersonRoleCivilian::kIceSkater &&
        static_cast<PersonRoleCivilian*>(mRole.get())->IsOnIce())
        return Play("iceskating");
    if (mCarriedPersonId != -1) {
        // A diver who moves on land with a carried person puts that person down. The test of the
        // current action keeps repeated calls from pushing a second unload while one runs.
        if (diver) {
            if (carried && !IsCurrentAction("EActionUnloadPerson")) PushActionUnloadPerson(kPushRunFirst);
        } else if (HasAnimation("walkinjured")) {
            Play("walkinjured");
            if (carried) carried->Play("walkinjured02");
        }
        if (HasAnimation("paramedicget")) Play("run", "walk", running);
        return;
    }
    if (mTrailingObjectId != -1) return Play("dragheavyobj");
    if (mLedObjectId != -1) {
        EPerson* led = FindPerson(mLedObjectId);
        // With the led person not found, the current animation is left as it is.
        if (!led) return;
        if (HasCommand("SendDog"))
            Play("walk");
        else
            Play(led->IsAnimal() ? "walk" : "arrest");
        led->Play("walk");
        return;
    }
    if (diver) return Play("diverwalk");
    if (mTwoHandedEntity) return Play("walk_equipped2");
    if (IsFemale(*this)) return Play("runfemale", "walkfemale", running);
    Play("run", "walk", running);
}

void EPerson::PlayIdleAnimation() {
    // Relies on the life states being ordered, with every state that lies down at kInjured or
    // above.
    if (mLifeState >= kInjured) {
        PlayInjuredAnimation();
        return;
    }
    // The list differs from the one for moving: 0x10000, for example, has an equipped walk but
    // falls to the plain idle in default, without the checks of PlayPlainIdle.
    switch (mEquipment) {
        case 1:
        case 2:
        case 4:
        case 512:
        case 2048: Play("idleequipped2"); break;
        case 8:
        case 0x8000: Play("idleequipped3"); break;
        case 16:
        case 32:
        case 256:
        case 1024:
        case 4096:
        case 0x2000: Play("idleequipped"); break;
        case 64:
        case 128:
            Play(mEquipment == 64 ? "idlegun" : "idlerifle");
            if (EPerson* led = GetLedPerson()) led->Play("idle");
            break;
        case 0:
        case 0x200000:
        case 0x800000: PlayPlainIdle(); break;
        default: Play("idle");
    }
    mIdleAnimationPlaying = 1;
}

void EPerson::PlayPlainIdle() {
    const bool diver = CanDive();
    EPerson* carried = FindPerson(mCarriedPersonId);
    if (mInDeepWater) {
        if (diver && mCarriedPersonId != -1 && HasAnimation("swimpersonidle")) {
            Play("swimpersonidle");
            if (carried) carried->Play("swimpersonidle02");
        } else if (diver) {
            Play("swimidle");
        } else {
            PlayDrowning();
        }
        return;
    }
    if (CivilianBehaviour(*this) == PersonRoleCivilian::kZombie) return Play("drunkenwaiting");
    if (diver && mCarriedPersonId != -1) {
        Play("idle");
        if (carried) carried->PlayInjuredAnimation();
        return;
    }
    if (mCarriedPersonId != -1 && HasAnimation("idleinjured")) {
        Play("idleinjured");
        if (carried) carried->Play("idleinjured02");
        return;
    }
    if (mTrailingObjectId != -1) return Play("idleheavyobj");
    // Without arrestidle the person falls through to the ordinary idle and the led one is given no
    // name.
    if (mLedObjectId != -1 && HasAnimation("arrestidle")) {
        EPerson* led = FindPerson(mLedObjectId);
        if (!led) return;
        if (HasCommand("SendDog") || led->IsAnimal())
            Play("idle");
        else
            Play("arrestidle");
        led->Play("idle");
        return;
    }
    if (mTwoHandedEntity) return Play("idleequipped2");
    if (IsFemale(*this)) return Play("idlefemale");
    Play("idle");
}

void EPerson::PlayInjuredAnimation() {
    SetLyingTraceBox(false);
    // Tested before the hit wait, so a pending hit animation does not hold back the dead pose.
    if (mLifeState == kDying || mLifeState == kDead) {
        PlayDeadAnimation();
        return;
    }
    mIdleAnimationPlaying = 0;
    // Leaves the hit animation running; UpdateHitAnimationWait calls back here when it has
    // finished.
    if (mWaitForHitAnimation) return;
    switch (GetRoleType()) {
        case kRoleSquad:
            if (CanBark()) return Play("die");
            break;
        case kRoleDrowning: return PlayDrowning();
        case kRoleAnimal:
            Play("die");
            PlayAnimalHurtSound();
            return;
        default: break;
    }
    if (mInDeepWater) return PlayDrowning();
    if (IsContaminated()) return Play("layingcont");
    if (EPerson* holder = FindPerson(mHolderId))
        return Play(holder->IsStretcherBearer() ? "layingwounded03" : "layingwounded01");
    if (EPerson* led = GetLedPerson()) led->Play("idle");
    char name[32];
    // Picks one of three poses: a draw of 5 gives 5 % 3 + 1 = 3, hence layingwounded03. Each call
    // draws again, so the pose may change.
    std::snprintf(name, sizeof(name), "layingwounded0%i", os::rand() % 3 + 1);
    Play(name);
}

void EPerson::SetInDeepWater(bool flag) {
    const bool crossing = GameState::IsClient()
                              ? IsCurrentActionType(EActionTypeRegistry::FindTableId("EActionCrossBridge"))
                              : IsCurrentAction("EActionCrossBridge");
    // Crossing a bridge blocks only entering deep water; leaving it still goes through.
    if (flag && crossing) return;
    // An unchanged state returns early, so repeated calls do not restart animations.
    if (mInDeepWater == flag) return;
    mInDeepWater = flag;
    if (GameState::Current() && !EScene::IsEditorRunning()) {
        if (IsMoving() || !mPhysicsSettled)
            PlayMoveAnimation(false, false);
        else if (!HasActions() && mHolderId == -1)
            PlayIdleAnimation();
    } else {
        PlayIdleAnimation();
    }
}

void EPerson::SetInWater(bool inWater) {
    SetInDeepWater(inWater);
    // One who stays out while crossing a bridge is not wet either: footprints, the drowning
    // role's pace and a diver's hold on whom he tows ask the generic flag.
    mInWater = mInDeepWater;
}

void EPerson::UpdateHitAnimationWait() {
    if (!mWaitForHitAnimation) return;
    // Active physics ends the wait without choosing a lying pose.
    if (mPhysicsActive) {
        mWaitForHitAnimation = 0;
        return;
    }
    if (!IsAnimationFinished()) return;
    // Must be cleared before the call below, which returns early while the flag is set.
    mWaitForHitAnimation = 0;
    PlayInjuredAnimation();
    SetLyingTraceBox(false);
}
