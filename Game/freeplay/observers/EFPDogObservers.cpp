/*
 * Drives the dogs of three incidents step by step. Update first lets the shared UpdateDog settle
 * whether the dog is gone, finished or dying, and only then looks at victims. The action callbacks
 * handle the bitten person and mostly just raise mRetarget, which a later Update turns into a new
 * victim or an escape. The incident events are looked up afresh in each call instead of being
 * kept, so the code has to cope with finding none. The hydrophobia observer also borrows the rabid
 * dog event to find and attack its victims.
 */
#include "Game/freeplay/observers/EFPDogObservers.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPDogEvents.h"
#include "Game/freeplay/observers/FPObserverCommon.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"

#include <cstring>

namespace {

// A null action name matches nothing; strcmp must not be given one.
bool DogIs(const char* action, const char* name) {
    return action && std::strcmp(action, name) == 0;
}

// For a wolf attack the callers read Data0 as the id of the bitten person. Without info the result
// is -1, the same value the id fields start with.
int32_t DogTargetOf(const EActionInfo* info) {
    return info ? info->Data0.GetInt() : -1;
}

// The callbacks use this to pass over actions of anyone but the watched dog. A true result also
// proves that info is not null.
bool DogOwnerIs(const EActionInfo* info, int32_t id) {
    return info && info->Owner && info->Owner->GetID() == id;
}

// The victim walks on when the dog let go of it unhurt.
void DogReleaseVictim(EPerson* victim) {
    if (victim && victim->mLifeState == EPerson::kHealthy && !victim->mInVehicle)
        fpobservers::ResumeStandardPath(victim);
}

// Takes the victim's path away so that he stands still for the bite; DogReleaseVictim is the
// counterpart that puts an unhurt one back on a standard path.
void DogStopVictim(EPerson* victim) {
    if (victim) victim->SetPath(nullptr, true, 0.0f, false);
}

// Slot 0 of mSavedInts ties the person to the incident through the event's sequence number. With
// no event the slot keeps its old value.
void DogTag(EPerson* person, const EFPEvent* event) {
    if (person && event) person->mSavedInts[0] = event->GetSequenceNumber();
}

// A bool, a float and so on after the base, read all or nothing.
struct DogFields {
    // The slots are shared by the three loaders and change meaning: flag is mReportPending for the
    // rabid dog and mLeaving for the savage dogs, a is the retarget delay or the wait count, b is
    // the stuck count, and id is the current victim or target.
    bool finished = false, retarget = false, flag = false, flag2 = false;
    float countdown = 0.0f, radius = 0.0f;
    int32_t a = 0, b = 0, id = -1;
};

} // namespace

// The countdown doubles as the dying flag: above 0 means the death has begun. Since it is saved, a
// loaded game carries on with the remaining time. The caller may use dog only after a result of 0.
int EFPDogObserver::UpdateDog(EPerson*& dog, int32_t victimId, bool resetFleeing) {
    dog = fpobservers::FindPersonById(GetWatchedId());
    const bool dying = mRemovalCountdown > 0.0f;
    // A dead dog ends the observer, unless it is the one lying out its minute here.
    if (!dog || dog->mInVehicle || dog->mHolderId != -1 || dog->mHidden ||
        (dog->mLifeState == EPerson::kDead && !dying))
        return 1;
    // This comes before the wound check, so a finished observer ends at once and starts no
    // countdown.
    if (mFinished) {
        if (resetFleeing) dog->SetFleeing(false, false, false);
        return 1;
    }
    if (dog->mLifeState <= EPerson::kHealthy) return 0;
    dog->SetRole(EPerson::kRoleAnimal, false);
    dog->KillByAttacker(EPerson::kReasonUnknown, nullptr);
    // The first wounded step only sets the 60; subtracting begins with the next one. Until it runs
    // out the result stays -1 and the callers choose no victims.
    if (!dying) {
        mRemovalCountdown = 60.0f;
    } else {
        // Counted down to the end, not restarted near it: the step need not land on 0.
        mRemovalCountdown -= EAction::GetTickLength();
        if (mRemovalCountdown <= 0.01f) {
            if (EScene* scene = GetScene()) scene->RemoveActor(dog);
            // The actor has just been removed from the scene, so the caller's pointer is cleared
            // with it.
            dog = nullptr;
            return 1;
        }
    }
    // Runs on each dying step, not just the first. DogReleaseVictim itself passes over a victim
    // who is missing, hurt or in a vehicle.
    DogReleaseVictim(fpobservers::FindPersonById(victimId));
    return -1;
}

// --- The rabid dog ---------------------------------------------------------------------------

EFPObserverRabidDog::EFPObserverRabidDog(int32_t dogId, float searchRadius)
    : EFPDogObserver(10, dogId), mSearchRadius(searchRadius) {
    // Update sets the type to 10 together with the announcement; until then it stays at -1.
    if (EGenericObject* dog = GetWatchedObject()) dog->mObserverType = -1;
}

bool EFPObserverRabidDog::SerializeTo(EArchive& archive) {
    if (!EFPObserver::SerializeTo(archive)) return false;
    archive.Write(mFinished);
    archive.Write(mRetarget);
    archive.Write(mRemovalCountdown);
    archive.Write(mRetargetDelay);
    archive.Write(mReportPending);
    archive.Write(mAttacking);
    archive.Write(mSearchRadius);
    return true;
}

// The values go into locals first and reach the members only after the damage check, so a broken
// archive leaves this class's own fields as they were. The order of reads must match SerializeTo
// exactly.
bool EFPObserverRabidDog::SerializeFrom(EArchive& archive) {
    if (!EFPObserver::SerializeFrom(archive)) return false;
    DogFields f;
    archive.Read(f.finished);
    archive.Read(f.retarget);
    archive.Read(f.countdown);
    archive.Read(f.a);
    archive.Read(f.flag);
    archive.Read(f.flag2);
    archive.Read(f.radius);
    if (archive.IsDamaged()) return false;
    mFinished = f.finished;
    mRetarget = f.retarget;
    mRemovalCountdown = f.countdown;
    mRetargetDelay = f.a;
    mReportPending = f.flag;
    mAttacking = f.flag2;
    mSearchRadius = f.radius;
    return true;
}

int EFPObserverRabidDog::Update() {
    EFPRabidDog* event = fpcommon::FindRabidDogEvent();
    EPerson* dog = nullptr;
    const int first = UpdateDog(dog, event ? event->mVictimId : -1, true);
    // A dying dog gives -1, which becomes 0 here: the observer has to live on to count down and
    // remove the body.
    if (first != 0) return first < 0 ? 0 : 1;
    EPerson* victim = fpobservers::FindPersonById(event ? event->mVictimId : -1);
    // The bites take the victim's health (its life while unhurt; the injured life counts
    // only once he has fallen). A bitten person that fell is hurt for good, whatever life
    // its injury started with.
    const bool hurt =
        victim && (victim->mHealth < 0.9f * victim->mMaxHealth || victim->mLifeState > EPerson::kHealthy);
    // mAttacking is raised when a bite starts, so a victim hurt before that announces nothing.
    // With a maximum health of 100 the report goes out once health is below 90. Clearing
    // mReportPending makes it a single announcement.
    if (mAttacking && mReportPending && hurt) {
        fpobservers::Announce(event, dog->mPosition, dog);
        dog->mObserverType = 10;
        mReportPending = false;
    }
    if (mRetargetDelay > 0 && --mRetargetDelay == 0) mRetarget = true;
    if (mRetarget) {
        EPerson* next = event ? event->FindVictim(dog, mSearchRadius) : nullptr;
        if (next) {
            event->AttackVictim(dog, next);
        } else {
            fpobservers::FleeAlongNearestPath(dog, "escapepath");
            mRetargetDelay = 20;
            // With nobody left to bite the dog runs off, and UpdateDog ends the observer on the
            // next step.
            mFinished = true;
        }
        // Cleared after the attack order, so that an interruption reported while the order
        // replaces the dog's actions cannot leave another retarget pending.
        mRetarget = false;
    } else if (mRetargetDelay == 0) {
        // Only raises the flag; the new victim is picked on the next step.
        if (!victim || victim->mInVehicle || victim->mLifeState > EPerson::kHealthy) mRetarget = true;
    }
    return 0;
}

int EFPObserverRabidDog::OnActionStarting(const char* action, EActionInfo* info) {
    if (!DogIs(action, "EActionWolfAttack") || !DogOwnerIs(info, GetWatchedId())) return 0;
    EFPRabidDog* event = fpcommon::FindRabidDogEvent();
    // The person to stop comes from the event's current victim, not from the action's data.
    DogStopVictim(fpobservers::FindPersonById(event ? event->mVictimId : -1));
    mAttacking = true;
    return 0;
}

int EFPObserverRabidDog::OnActionFinished(const char* action, EActionInfo* info) {
    if (!DogIs(action, "EActionWolfAttack") || !DogOwnerIs(info, GetWatchedId())) return 0;
    EPerson* target = fpobservers::FindPersonById(DogTargetOf(info));
    // A victim who fell is tagged for the incident and stays where he is; one still on his feet
    // gets his path back.
    if (target && target->mLifeState > EPerson::kHealthy)
        DogTag(target, fpcommon::FindRabidDogEvent());
    else
        DogReleaseVictim(target);
    EPerson* dog = fpobservers::FindPersonById(GetWatchedId());
    if (dog && dog->mLifeState == EPerson::kHealthy) mRetarget = true;
    return 0;
}

int EFPObserverRabidDog::OnActionInterrupted(const char* action, EActionInfo* info) {
    const bool bite = DogIs(action, "EActionWolfAttack");
    // A failed way to the victim counts like a broken bite, since both leave the dog without a
    // task. Only the bite's data is read as a person further down, so the kind is remembered in
    // bite.
    if ((!bite && !DogIs(action, "EActionFindPath")) || !DogOwnerIs(info, GetWatchedId())) return 0;
    EPerson* dog = fpobservers::FindPersonById(GetWatchedId());
    if (dog && dog->mLifeState == EPerson::kHealthy) {
        mRetarget = true;
        // The announcement now has to wait until another bite starts.
        mAttacking = false;
    }
    if (bite) DogReleaseVictim(fpobservers::FindPersonById(DogTargetOf(info)));
    return 0;
}

int EFPObserverRabidDog::OnPathEnd(EPath* /*path*/, EGenericObject* /*object*/) {
    // Neither argument is looked at, so a path end reported here finishes the event whichever path
    // it was.
    if (EFPRabidDog* event = fpcommon::FindRabidDogEvent()) event->Finish(false, true);
    return 0;
}

bool EFPObserverRabidDog::OnShot(EGenericObject* shooter, EGenericObject* target,
                                 const VisVector_cl* /*hitPoint*/) {
    auto* person = dynamic_cast<EPerson*>(shooter);
    EPerson* dog = fpobservers::FindPersonById(GetWatchedId());
    EFPRabidDog* event = fpcommon::FindRabidDogEvent();
    if (person && dog && target == dog && event) {
        event->AttackVictim(dog, person);
        // Reset after AttackVictim, so the next Update does not replace the shooter with a freshly
        // chosen victim.
        mRetarget = false;
        mRetargetDelay = 0;
        mAttacking = false;
    }
    return true;
}

// --- The rabies outbreak ---------------------------------------------------------------------

EFPObserverHydrophobia::EFPObserverHydrophobia(int32_t dogId, int32_t victimId, float searchRadius)
    : EFPDogObserver(41, dogId), mSearchRadius(searchRadius), mVictimId(victimId) {}

bool EFPObserverHydrophobia::SerializeTo(EArchive& archive) {
    if (!EFPObserver::SerializeTo(archive)) return false;
    archive.Write(mFinished);
    archive.Write(mRetarget);
    archive.Write(mRemovalCountdown);
    archive.Write(mSearchRadius);
    archive.Write(mVictimId);
    return true;
}

bool EFPObserverHydrophobia::SerializeFrom(EArchive& archive) {
    if (!EFPObserver::SerializeFrom(archive)) return false;
    DogFields f;
    archive.Read(f.finished);
    archive.Read(f.retarget);
    archive.Read(f.countdown);
    archive.Read(f.radius);
    archive.Read(f.id);
    if (archive.IsDamaged()) return false;
    mFinished = f.finished;
    mRetarget = f.retarget;
    mRemovalCountdown = f.countdown;
    mSearchRadius = f.radius;
    mVictimId = f.id;
    return true;
}

int EFPObserverHydrophobia::Update() {
    EPerson* dog = nullptr;
    const int first = UpdateDog(dog, mVictimId, true);
    if (first != 0) return first < 0 ? 0 : 1;
    EFPHydrophobia* outbreak = fpcommon::FindHydrophobiaEvent();
    if (mRetarget) {
        EFPRabidDog* rabid = fpcommon::FindRabidDogEvent();
        // Nobody is bitten twice in one outbreak.
        EPerson* next = nullptr;
        // Asks again when the person found is already on the outbreak's list, up to 100 times. The
        // loop stops early when nobody is found, when there is no outbreak to check against, or
        // when the person is new. If all 100 draws give known victims, next ends as null and the
        // dog flees, as it does without a rabid dog event.
        for (int draw = 0; rabid && draw < 100; ++draw) {
            next = rabid->FindVictim(dog, mSearchRadius);
            if (!next || !outbreak || !outbreak->IsVictim(next->GetID())) break;
            next = nullptr;
        }
        if (next) {
            // Entered on the list when chosen, not when bitten, so a victim who gets away is not
            // picked again either.
            if (outbreak) outbreak->AddVictim(next->GetID());
            DogTag(next, outbreak);
            rabid->AttackVictim(dog, next);
            mVictimId = next->GetID();
        } else {
            fpobservers::FleeAlongNearestPath(dog, "escapepath");
            mFinished = true;
        }
        mRetarget = false;
        return 0;
    }
    EPerson* victim = fpobservers::FindPersonById(mVictimId);
    // The dog gives up a victim who is gone or whose containing house differs from its own. Its
    // queued actions are dropped first, and the next step chooses anew.
    if (!victim || victim->mContainingHouseId != dog->mContainingHouseId) {
        dog->ClearActions();
        mRetarget = true;
    }
    return 0;
}

int EFPObserverHydrophobia::OnActionStarting(const char* action, EActionInfo* info) {
    if (DogIs(action, "EActionWolfAttack") && DogOwnerIs(info, GetWatchedId()) &&
        DogTargetOf(info) == mVictimId)
        DogStopVictim(fpobservers::FindPersonById(mVictimId));
    return 0;
}

int EFPObserverHydrophobia::OnActionFinished(const char* action, EActionInfo* info) {
    if (!DogIs(action, "EActionWolfAttack") || !DogOwnerIs(info, GetWatchedId())) return 0;
    if (EPerson* victim = fpobservers::FindPersonById(DogTargetOf(info));
        victim && victim->GetID() == mVictimId) {
        // A bite that leaves the victim standing contaminates him. One who fell is tagged instead,
        // and his life is set to half its maximum, for example 50 of 100, whatever it was before.
        if (victim->mLifeState == EPerson::kHealthy) {
            victim->Contaminate(2);
        } else {
            DogTag(victim, fpcommon::FindHydrophobiaEvent());
            victim->mLife = 0.5f * victim->mMaxLife;
        }
    }
    EPerson* dog = fpobservers::FindPersonById(GetWatchedId());
    if (dog && dog->mLifeState == EPerson::kHealthy) mRetarget = true;
    return 0;
}

int EFPObserverHydrophobia::OnActionInterrupted(const char* action, EActionInfo* info) {
    if (!DogIs(action, "EActionWolfAttack") || !DogOwnerIs(info, GetWatchedId())) return 0;
    EPerson* target = fpobservers::FindPersonById(DogTargetOf(info));
    // Even a bite that was broken off contaminates a healthy target, and here it need not be the
    // current victim.
    if (target && target->mLifeState == EPerson::kHealthy) target->Contaminate(2);
    EPerson* dog = fpobservers::FindPersonById(GetWatchedId());
    if (dog && dog->mLifeState == EPerson::kHealthy) mRetarget = true;
    return 0;
}

// --- The savage dogs -------------------------------------------------------------------------

EFPObserverSavageDogs::EFPObserverSavageDogs(int32_t dogId, int32_t targetId)
    : EFPDogObserver(33, dogId), mTargetId(targetId) {}

bool EFPObserverSavageDogs::SerializeTo(EArchive& archive) {
    if (!EFPObserver::SerializeTo(archive)) return false;
    archive.Write(mFinished);
    archive.Write(mLeaving);
    archive.Write(mRetarget);
    archive.Write(mRemovalCountdown);
    archive.Write(mWaitCount);
    archive.Write(mStuckCount);
    archive.Write(mTargetId);
    return true;
}

bool EFPObserverSavageDogs::SerializeFrom(EArchive& archive) {
    if (!EFPObserver::SerializeFrom(archive)) return false;
    DogFields f;
    archive.Read(f.finished);
    archive.Read(f.flag);
    archive.Read(f.retarget);
    archive.Read(f.countdown);
    archive.Read(f.a);
    archive.Read(f.b);
    archive.Read(f.id);
    // Both counters only ever count up from 0, so a negative one is rejected like a damaged
    // archive, before any of this class's members change.
    if (archive.IsDamaged() || f.a < 0 || f.b < 0) return false;
    mFinished = f.finished;
    mLeaving = f.flag;
    mRetarget = f.retarget;
    mRemovalCountdown = f.countdown;
    mWaitCount = f.a;
    mStuckCount = f.b;
    mTargetId = f.id;
    return true;
}

void EFPObserverSavageDogs::Leave(EPerson* dog) {
    fpobservers::FleeAlongNearestPath(dog, "escapepath");
    // Keeps Update from sending the dog off again each time it finds no victim. The observer
    // itself ends later, when OnPathEnd sets mFinished.
    mLeaving = true;
}

int EFPObserverSavageDogs::Update() {
    EPerson* dog = nullptr;
    const int first = UpdateDog(dog, mTargetId, false);
    if (first != 0) return first < 0 ? 0 : 1;
    EFPSavageDogs* event = fpcommon::FindSavageDogsEvent();
    if (!event) return 0;
    if (mRetarget || event->mVictimId == EFPSavageDogs::kLostVictimRetarget) {
        // An injured victim is preferred, and prey near the dog is sought only when there is none.
        // The outcome is read from event->mVictimId, not from a return value.
        if (event->FindInjuredVictim() < 0) event->FindPreyNear(dog);
        if (event->mVictimId == EFPSavageDogs::kLostVictim && !mLeaving) Leave(dog);
        mRetarget = false;
    }
    const int32_t target = event->mVictimId;
    // The event holds the wanted victim and mTargetId the one this dog was last sent after, so
    // orders are given only when the two differ. Negative values are not persons. If the person
    // cannot be found, mTargetId stays unchanged and the next step tries again.
    if (target >= 0 && target != mTargetId) {
        if (EPerson* prey = fpobservers::FindPersonById(target)) {
            dog->MoveToPosition(kPushInterrupt, prey->mPosition, false);
            dog->PushActionWolfAttack(kPushAppend, prey, true, true, 0.25f);
            // Set only after the pushes. The first push can interrupt a running attack, and
            // OnActionInterrupted would answer with a second pair of orders if mTargetId already
            // matched the event's victim.
            mTargetId = target;
            event->mAttackInjured = 1;
        }
    }
    // A dog that waits in vain gives up its target, and after five such times leaves.
    EAction* current = dog->GetCurrentAction();
    // mWaitCount grows only on steps spent waiting and is not reset by other actions in between.
    // The 101st such step ends a round. Setting mTargetId to -1 lets the next Update send the dog
    // after the event's victim again, and the sixth round makes it leave.
    if (current && DogIs(current->GetName(), "EActionWait") && ++mWaitCount > 100) {
        ++mStuckCount;
        mTargetId = -1;
        mWaitCount = 0;
        if (mStuckCount > 5) {
            Leave(dog);
            mStuckCount = 0;
        }
    }
    return 0;
}

int EFPObserverSavageDogs::OnActionFinished(const char* action, EActionInfo* info) {
    if (!DogIs(action, "EActionWolfAttack") || !DogOwnerIs(info, GetWatchedId())) return 0;
    EPerson* victim = fpobservers::FindPersonById(DogTargetOf(info));
    // Only a death counts. The body is made to disappear, the event's victim is cleared and its
    // count raised, which OnPathEnd later needs to finish the event.
    if (victim && victim->mLifeState == EPerson::kDead) {
        victim->PushActionDisappear(kPushInterrupt, 5.0f, 0.0f, true);
        if (EFPSavageDogs* event = fpcommon::FindSavageDogsEvent()) {
            ++event->mVictimCount;
            event->mVictimId = EFPSavageDogs::kNoVictim;
        }
        mRetarget = true;
    }
    return 0;
}

int EFPObserverSavageDogs::OnActionInterrupted(const char* action, EActionInfo* info) {
    if (mInInterrupt || !DogOwnerIs(info, GetWatchedId())) return 0;
    if (!DogIs(action, "EActionWolfAttack") && !DogIs(action, "EActionFindPath")) return 0;
    EFPSavageDogs* event = fpcommon::FindSavageDogsEvent();
    EPerson* dog = fpobservers::FindPersonById(GetWatchedId());
    EPerson* prey = fpobservers::FindPersonById(mTargetId);
    // The attack is renewed only while the event still wants this same target; if it has moved on,
    // Update gives the new orders.
    if (!event || !dog || !prey || event->mVictimId != mTargetId) return 0;
    // The new push interrupts the list again; that round is not answered.
    mInInterrupt = true;
    // The walk replaces what the dog was doing and the attack is appended, so it bites only after
    // the walk.
    dog->MoveToPosition(kPushInterrupt, prey->mPosition, false);
    dog->PushActionWolfAttack(kPushAppend, prey, true, true, 0.25f);
    mInInterrupt = false;
    return 0;
}

int EFPObserverSavageDogs::OnPathEnd(EPath* /*path*/, EGenericObject* /*object*/) {
    EFPSavageDogs* event = fpcommon::FindSavageDogsEvent();
    // The event is finished only if it is running and has had at least one victim; the observer
    // ends in either case.
    if (event && event->IsRunning() && event->mVictimCount > 0) event->Finish(false, true);
    mFinished = true;
    return 0;
}

bool EFPObserverSavageDogs::OnShot(EGenericObject* shooter, EGenericObject* target,
                                   const VisVector_cl* /*hitPoint*/) {
    auto* person = dynamic_cast<EPerson*>(shooter);
    EPerson* dog = fpobservers::FindPersonById(GetWatchedId());
    // Only a shooter who is a person draws the dog. He is not stored in mTargetId or in the event,
    // so neither the saved target nor the event's choice changes.
    if (person && dog && target == dog) {
        dog->MoveToPosition(kPushInterrupt, person->mPosition, false);
        dog->PushActionWolfAttack(kPushAppend, person, true, true, 0.25f);
    }
    return true;
}

namespace fpobservers {

void RegisterDogObservers() {
    // The numbers must stay equal to the type ids the constructors hand to EFPDogObserver.
    SetFactory(10, &fpobservers::MakeObserver<EFPObserverRabidDog>);
    SetFactory(33, &fpobservers::MakeObserver<EFPObserverSavageDogs>);
    SetFactory(41, &fpobservers::MakeObserver<EFPObserverHydrophobia>);
}

} // namespace fpobservers
