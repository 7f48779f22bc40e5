// Bomb planting, the bomb, and pickpocketing.

#include "Game/actions/person/Bombing.h"

#include "Game/actions/EActionFindPath.h"
#include "Game/actions/EActionWait.h"
#include "Game/actions/PushAction.h"
#include "Game/effects/EFireObject.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/GameState.h"
#include "platform/engine/vcollision.h"
#include "platform/os/text.h"
#include "re_dodeziz/console/console.h"

const char EActionPlantBomb::kClassName[] = "EActionPlantBomb";
const char EActionBomb::kClassName[] = "EActionBomb";
const char EActionPickpocketing::kClassName[] = "EActionPickpocketing";

namespace {

constexpr int32_t kBomberPistol = 64;
constexpr int32_t kBehaviourAttackActionForce = 1;
constexpr int32_t kBehaviourCivilUnarmed = 5;
// Both limits serve bomber and thief alike. Under 200 a planned path to the goal is requested,
// under 80 the deed is done, and a check in kClosingIn that still finds 80 or more falls back to
// kApproaching. The first limit has to stay the larger one, or the approach could not hand over
// before the goal is reached.
constexpr float kApproachDistance = 200.0f;
constexpr float kPlantDistance = 80.0f;

// The bomber or thief after the deed: a gangster, with the pistol drawn when armed.
void BecomeGangster(EPerson* person, bool armed) {
    person->SetRole(EPerson::kRoleGangster, false);
    if (armed) {
        person->SetEquipment(kBomberPistol);
        person->SetBehaviour(kBehaviourAttackActionForce);
    } else {
        person->SetBehaviour(kBehaviourCivilUnarmed);
    }
}

// Runs, with the role's fleeing flag making the move look hurried.
void StartRunning(EPerson* person) {
    person->SetPathSpeed(4.0f, 0.0f);
    // The flag lives in the role, so a person without one still gets the speed but no hurried
    // look. EActionPickpocketing::Update clears it again before the real flight starts.
    if (PersonRoleInfo* role = person->GetRole()) role->mFleeing = true;
}

} // namespace

EPath* FindEscapePath(EPerson* person, const BLWString& prefix) {
    EScene* scene = GetScene();
    EPath* best = nullptr;
    // Larger than a distance in a scene can be, so the first path that passes the name test
    // becomes the best one so far.
    float bestDistance = 1e30f;
    const size_t n = size_t(prefix.GetLength());
    if (!scene || !person) return nullptr;
    for (auto* node = scene->mPaths.First(); node; node = scene->mPaths.Next(node)) {
        // The list can hold other shapes than EPath, and those are skipped.
        auto* path = dynamic_cast<EPath*>(node->GetValue());
        if (!path) continue;
        const BLWString& name = path->GetName();
        // The length test comes first so that a name shorter than the prefix is rejected without
        // comparing text. An empty prefix gives n = 0, which skips the comparison and lets every
        // path through, so the nearest path of the whole scene wins.
        if (size_t(name.GetLength()) < n || (n > 0 && os::wcsnicmp(name.GetText(), prefix.GetText(), n) != 0))
            continue;
        VisVector_cl direction;
        int nearest = 0;
        // The distance is measured from the person to the path's centre line. The direction and
        // index that FindNearestPoint also fills in are not used here.
        const float d =
            path->FindNearestPoint(person->GetLogicalPosition(), EPath::kCentreLine, direction, nearest);
        if (d < bestDistance) {
            bestDistance = d;
            best = path;
        }
    }
    return best;
}

// The path's name is stored before SetFleeing is called, so the flight finds its route already
// set. When no path qualifies, the person is left untouched. With clearActions set, the person's
// action list is emptied, so an action that calls this for its own owner must not touch its
// members afterwards.
bool FleeToNearestPath(EPerson* person, const BLWString& prefix, bool clearActions, const char* error) {
    EPath* path = FindEscapePath(person, prefix);
    if (!path) {
        ConPrintAndLog("%s", error);
        return false;
    }
    person->mEscapePathName = path->GetName();
    person->SetFleeing(true, clearActions, true);
    return true;
}

// ---- planting ----

bool EActionPlantBomb::Init(EGenericObject* owner, EGenericObject* bomb, const char* escapePrefix,
                            float timer, bool armed, int32_t originator) {
    if (!EAction::Init(owner) || !owner || owner->GetType() != kActorPerson || !bomb) return false;
    mInterruptible = false;
    // The id is kept instead of a pointer. Update looks the bomb up again in each step, and a bomb
    // that has left the scene ends the action.
    mBomb = bomb->mID;
    // A bomb still hidden in the map waits at the place it was hidden at, not where hiding
    // moved it out of the way.
    mBombPosition = bomb->mHidden ? bomb->mPositionBeforeHide : bomb->GetLogicalPosition();
    mStartPoint = owner->GetLogicalPosition();
    // A null prefix is treated as an empty one, which FindEscapePath takes as fitting every path.
    mEscapePrefix = BLString(escapePrefix ? escapePrefix : "").ToWide();
    mArmed = armed;
    mTimer = timer;
    mOriginator = originator;
    return true;
}

int32_t EActionPlantBomb::Update() {
    EScene* scene = GetScene();
    EGenericObject* bomb = scene ? scene->FindObject(mBomb) : nullptr;
    EPerson* bomber = Actor::AsPerson(mOwner);
    // Covers a missing scene, a removed bomb and an owner that is no person. The bomber stops here
    // without changing role or fleeing.
    if (!bomb || !bomber) return kActionFinished;
    // Measured to the position stored by Init, not to where the bomb object is now, because a
    // hidden bomb may have been moved elsewhere.
    const float distance = (mBombPosition - bomber->GetLogicalPosition()).GetLength();
    switch (mState) {
        case kStart:
            StartRunning(bomber);
            bomber->MoveToPosition(kPushRunFirst, mBombPosition, false);
            bomber->PlayMoveAnimation(false);
            mState = kApproaching;
            return kActionContinue;
        // With the bomb 250 away nothing happens and the move started in kStart goes on. At 199 a
        // path to the exact spot is pushed and the state becomes kClosingIn. If the next check
        // finds 120, the state goes back to kApproaching, where 120 is under 200 and a new path is
        // pushed. At 79 the bomb is planted.
        case kApproaching:
            if (distance < kApproachDistance) {
                bomber->PushActionFindPathToPoint(kPushRunFirst, mBombPosition.x, mBombPosition.y,
                                                  mBombPosition.z);
                mState = kClosingIn;
            }
            return kActionContinue;
        case kClosingIn: {
            // Not there yet: the next step plans the last metres again.
            if (distance >= kPlantDistance) {
                mState = kApproaching;
                return kActionContinue;
            }
            // The bomb has to be shown before its countdown is pushed, because EActionBomb::Update
            // finishes at once on a hidden owner.
            bomb->Show();
            const float timer = mTimer;
            const int32_t originator = mOriginator;
            // The countdown belongs to the bomb's own action list, not the bomber's, so it runs on
            // after this action has finished. The originator goes along and later marks the fires
            // the bomb causes.
            PushActionWith<EActionBomb>(*bomb, kPushInterrupt, PushPhysics::kRefuse,
                                        [&](EActionBomb& a) { return a.Init(bomb, timer, originator); });
            BecomeGangster(bomber, mArmed);
            // The list is not cleared here; this action leaves it through its return value. By now
            // the bomb is armed and the role changed, so a missing path costs the bomber the
            // flight alone.
            if (FleeToNearestPath(bomber, mEscapePrefix, false, "?Action PlantBomb: No nearest path found."))
                mState = kDone;
            return kActionFinished;
        }
        default: return kActionFinished;
    }
}

EActionInfo& EActionPlantBomb::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mBomb);
    return info;
}

bool EActionPlantBomb::SerializeTo(EArchive& archive) {
    // The fields must be written in the order in which SerializeFrom reads them, since the archive
    // data carries no names to match them by.
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mState);
    archive.Write(mBomb);
    archive.Write(mStartPoint);
    archive.Write(mEscapePrefix);
    archive.Write(mArmed);
    archive.Write(mBombPosition);
    archive.Write(mTimer);
    archive.Write(mOriginator);
    return true;
}

bool EActionPlantBomb::SerializeFrom(EArchive& archive) {
    // Each read counts as failed at zero or below, and the first failure ends the chain. The
    // fields read up to then keep their new values, so an action that failed to load must not be
    // used.
    if (!EAction::SerializeFrom(archive) || archive.Read(mState) <= 0 || archive.Read(mBomb) <= 0 ||
        archive.Read(mStartPoint) <= 0 || archive.Read(mEscapePrefix) <= 0 || archive.Read(mArmed) <= 0 ||
        archive.Read(mBombPosition) <= 0 || archive.Read(mTimer) <= 0 || archive.Read(mOriginator) <= 0)
        return false;
    // The saved form holds three floats for each position, so the fourth component is put back to
    // the 1 it has by default.
    mStartPoint.w = mBombPosition.w = 1.0f;
    return true;
}

// ---- the bomb ----

bool EActionBomb::Init(EGenericObject* owner, float timer, int32_t originator) {
    if (!EAction::Init(owner)) return false;
    mTimer = timer;
    mElapsed = 0.0f;
    mOriginator = originator;
    return true;
}

int32_t EActionBomb::Update() {
    // Time is added before the tests, so the first step already counts. With a timer of 10 and
    // steps of 0.5, step 20 reaches exactly 10 and still waits; step 21 explodes.
    mElapsed += GetTickLength();
    if (mOwner->mHidden) return kActionFinished;
    if (mElapsed <= mTimer) return kActionContinue;

    // An open house right under the bomb burns with it.
    EScene* scene = GetScene();
    const VisVector_cl from = mOwner->GetLogicalPosition();
    // The ray goes 100 units straight down from the bomb, so a house beside it is not found.
    const VisVector_cl to(from.x, from.y, from.z - 100.0f);
    VisTraceLineInfo_t hit;
    // The bomb's own entity is left out of the trace, or the ray could stop at the bomb it starts
    // from. The null ends the list.
    const VisBaseEntity_cl* const ignore[] = {mOwner->mEntity, nullptr};
    // TraceLine returns true for a free line, so the negation means that something was hit. The
    // entity still has to belong to an EOpenHouse before anything is lit.
    if (scene && !Vision::CollisionToolkit.TraceLine(from, to, 0x2000u, 1u, ignore, &hit) &&
        hit.colliderEntity)
        if (auto* house = dynamic_cast<EOpenHouse*>(scene->FindObjectByEntity(hit.colliderEntity)))
            for (EFireObject* fire : house->mFireChildren) {
                if (!fire) continue;
                fire->Ignite();
                // A fire of the house that already carries an incident tag keeps it. The bomb's
                // own fires below take the originator in any case.
                if (fire->mIncidentTag == -1) fire->mIncidentTag = mOriginator;
            }
    for (EFireObject* fire : mOwner->mFireChildren)
        if (fire) fire->mIncidentTag = mOriginator;
    mOwner->Explode();
    for (EFireObject* fire : mOwner->mFireChildren)
        if (fire) fire->Ignite();
    // The wait goes in first and the show/hide action is appended behind it, so the exploded
    // object stays as it is for five seconds before that takes effect.
    mOwner->PushActionWait(kPushInterrupt, 5.0f);
    mOwner->PushActionShowHide(kPushAppend, true);
    const GameState* game = GameState::Current();
    // Without a game, outside freeplay or with no running mission, the pointer is null and no loss
    // is delayed.
    if (EMission* freeplay = game && game->IsFreeplay() ? GetRunningMission() : nullptr)
        freeplay->DelayLoss(2.0f);
    return kActionFinished;
}

bool EActionBomb::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mTimer);
    archive.Write(mElapsed);
    archive.Write(mOriginator);
    return true;
}

bool EActionBomb::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && archive.Read(mTimer) > 0 && archive.Read(mElapsed) > 0 &&
           archive.Read(mOriginator) > 0;
}

// ---- pickpocketing ----

bool EActionPickpocketing::Init(EGenericObject* owner, EGenericObject* victim, const char* escapePrefix,
                                bool armed) {
    if (!EAction::Init(owner) || !owner || owner->GetType() != kActorPerson) return false;
    // A thief robbing itself would chase its own position for ever.
    if (!victim || victim == owner || victim->GetType() != kActorPerson) return false;
    mInterruptible = false;
    mVictim = victim->mID;
    mStartPoint = owner->GetLogicalPosition();
    mEscapePrefix = BLString(escapePrefix ? escapePrefix : "").ToWide();
    mArmed = armed;
    return true;
}

// Follows the same states as EActionPlantBomb::Update, but the goal can walk. The victim's
// position is therefore read anew in each step, and the approach is a move to the object instead
// of to a fixed point.
int32_t EActionPickpocketing::Update() {
    EScene* scene = GetScene();
    EPerson* victim = scene ? Actor::AsPerson(scene->FindPerson(mVictim)) : nullptr;
    EPerson* thief = Actor::AsPerson(mOwner);
    if (!victim || !thief) return kActionFinished;
    const VisVector_cl at = victim->GetLogicalPosition();
    const float distance = (at - thief->GetLogicalPosition()).GetLength();
    switch (mState) {
        case kStart:
            StartRunning(thief);
            thief->MoveToObject(kPushRunFirst, victim, 25, 0.0f, 50.0f, 200.0f);
            thief->PlayMoveAnimation(false);
            mState = kApproaching;
            return kActionContinue;
        case kApproaching:
            if (distance < kApproachDistance) {
                // This path leads to where the victim stands now. A victim that has moved on by
                // the next check is 80 or more away, which leads back to kApproaching and a path
                // to its new position.
                thief->PushActionFindPathToPoint(kPushRunFirst, at.x, at.y, at.z);
                mState = kClosingIn;
            }
            return kActionContinue;
        case kClosingIn: {
            if (distance >= kPlantDistance) {
                mState = kApproaching;
                return kActionContinue;
            }
            BecomeGangster(thief, mArmed);
            // The search is done apart from the flight instead of through FleeToNearestPath,
            // because the victim's reaction has to come between the two. Without a path the thief
            // has already changed role, but the victim does not react and no flight begins.
            EPath* escape = FindEscapePath(thief, mEscapePrefix);
            if (!escape) {
                ConPrintAndLog("?Action Pickpocketing: No nearest path found.");
                return kActionFinished;
            }
            if (PersonRoleInfo* role = thief->GetRole()) role->mFleeing = false;
            // An injured or dead victim neither plays the protest nor gets the wait of 20 seconds.
            if (victim->IsHealthy()) {
                victim->PlayAnimation(BLString("demonstrate"), true, false, false);
                victim->PushActionWait(kPushRunFirst, 20.0f);
            }
            const auto* prototype = dynamic_cast<const EPrototypePerson*>(victim->mPrototype);
            // A victim without a person prototype gets -1, which matches neither voice, so no call
            // is played.
            const int gender = prototype ? prototype->mGender : -1;
            const char16_t* call = gender == 1   ? u"mod:Audio/FX/voices/woman/0/flee01.wav"
                                   : gender == 0 ? u"mod:Audio/FX/voices/man/0/flee01.wav"
                                                 : nullptr;
            if (call) ESoundPlayer::PlaySample3d(BLWString(call), at.x, at.y, at.z, false);
            // Set before the flight, since the members of this action must not be touched once the
            // list has been cleared.
            mState = kDone;
            // Last: the flight clears the thief's list, this action with it.
            thief->mEscapePathName = escape->GetName();
            thief->SetFleeing(true, true, true);
            return kActionFinished;
        }
        default: return kActionFinished;
    }
}

bool EActionPickpocketing::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mState);
    archive.Write(mVictim);
    archive.Write(mStartPoint);
    archive.Write(mEscapePrefix);
    archive.Write(mArmed);
    return true;
}

bool EActionPickpocketing::SerializeFrom(EArchive& archive) {
    if (!EAction::SerializeFrom(archive) || archive.Read(mState) <= 0 || archive.Read(mVictim) <= 0 ||
        archive.Read(mStartPoint) <= 0 || archive.Read(mEscapePrefix) <= 0 || archive.Read(mArmed) <= 0)
        return false;
    mStartPoint.w = 1.0f;
    return true;
}
