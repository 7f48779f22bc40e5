/*
 * Steers single offenders through their crimes by answering step-by-step updates and callbacks
 * about actions, path ends, shots and used objects. The callbacks recognise actions by name and
 * change the observer's state, and an Update that returns 1 ends the watch. A crime that shows is
 * passed to the running freeplay through OffenderAnnounce, while one that comes to nothing ends
 * its event through OffenderFail. The bomber is the one offender who hands on his work: each bomb
 * he lays gets an observer of its own. SerializeTo and SerializeFrom have to handle the same
 * fields in the same order, since the saved body carries no field names.
 */
#include "Game/freeplay/observers/EFPOffenderObservers.h"

#include "Game/actions/person/Bombing.h"
#include "Game/effects/EFireObject.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPCrimeEvents.h"
#include "Game/freeplay/events/EFPOffenderEvents.h"
#include "Game/freeplay/observers/FPObserverCommon.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleGangster.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/random.h"
#include "re_dodeziz/console/console.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Countdowns in seconds are reduced by this step length; with no current game a fixed 0.05 stands
// in, so they still run down.
float OffenderTick() {
    const Game* game = Game::Current();
    return game ? game->GetStepTime() : 0.05f;
}

// An id of -1 means nobody and is never looked up. Callers get null for that, for a missing scene
// and for an id that yields no person, so one null check covers all three.
EPerson* OffenderPerson(int32_t id) {
    EScene* scene = GetScene();
    return scene && id != -1 ? Actor::AsPerson(scene->FindPerson(id)) : nullptr;
}

// Free: present, in no vehicle, held by nobody, unhurt and not hidden.
bool OffenderIsFree(const EPerson* person) {
    // A null person counts as not free. The Update methods rely on this to end the watch when
    // their offender has vanished from the scene.
    return person && !person->mInVehicle && person->mHolderId == -1 &&
           person->mLifeState == EPerson::kHealthy && !person->mHidden;
}

// Also false for a missing person or one without a role, so a true answer proves that the pointer
// can be used.
bool OffenderIsFleeing(const EPerson* person) {
    return person && person->GetRole() && person->GetRole()->mFleeing;
}

// The action handlers use this to pass over actions of other actors. It also rejects a null info,
// so code behind the check may read info->Data0 without testing it again.
bool OffenderOwns(const EFPObserver& observer, const EActionInfo* info) {
    return info && info->Owner && info->Owner->GetID() == observer.GetWatchedId();
}

// Gives the event in the slot as its concrete type, needed where fields such as mVictimId are
// read. The result is null when no freeplay runs, the slot is empty or it holds another type, and
// callers must allow for that.
template <class T>
T* OffenderEvent(EFPEventSlot slot) {
    EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? dynamic_cast<T*>(freeplay->GetEventMember(slot)) : nullptr;
}

// The untyped counterpart of OffenderEvent, enough for announcing, failing or numbering an event.
EFPEvent* OffenderAnyEvent(EFPEventSlot slot) {
    EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? freeplay->GetEventMember(slot) : nullptr;
}

void OffenderAnnounce(EFPEvent* event, const VisVector_cl& position, EGenericObject* focus) {
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (freeplay && event) freeplay->AnnounceEvent(event, position, focus);
}

// Ends the event as failed; a crime event also forgets its culprit, so that it may start
// again even when it was never announced.
void OffenderFail(EFPEvent* event) {
    // The crime test has to come first, because the plain Finish branch would accept a crime event
    // too and leave its culprit remembered. A null event falls through both branches and nothing
    // happens.
    if (auto* crime = dynamic_cast<EFPCrimeEvent*>(event))
        crime->Conclude(false);
    else if (event)
        event->Finish(false, true);
}

// The number is written on victims, fires and vehicles to tie them to their event; -1 stands for
// no event.
int32_t OffenderNumber(EFPEvent* event) {
    return event ? event->GetSequenceNumber() : -1;
}

void OffenderMakeGangster(EPerson* person, int32_t behaviour) {
    person->SetRole(EPerson::kRoleGangster, false);
    person->SetBehaviour(behaviour);
}

// Reads before it asks about damage, so a failure of this very read is noticed. The caller must
// not use the flag when the answer is false.
bool OffenderReadFlag(EArchive& archive, bool& out) {
    archive.Read(out);
    return !archive.IsDamaged();
}

} // namespace

// --- The finished flag -----------------------------------------------------------------------

bool EFPFinishedFlagObserver::SerializeTo(EArchive& archive) {
    EFPObserver::SerializeTo(archive);
    archive.Write(mFinished);
    return true;
}

// The flag goes through a local, so a damaged archive leaves mFinished as it was.
bool EFPFinishedFlagObserver::SerializeFrom(EArchive& archive) {
    if (!EFPObserver::SerializeFrom(archive)) return false;
    bool finished = false;
    if (!OffenderReadFlag(archive, finished)) return false;
    mFinished = finished;
    return true;
}

// --- Pickpocket ------------------------------------------------------------------------------

int EFPObserverPickpocket::Update() {
    if (mFinished) return 1;
    // The thief is watched only while he still has something to do: once his action list is empty
    // the watch ends, even if no callback set mFinished.
    const EPerson* thief = OffenderPerson(mWatchedId);
    return !OffenderIsFree(thief) || !thief->HasActions() ? 1 : 0;
}

// Whether the thief flees when the action ends decides the outcome: a fleeing thief has robbed
// somebody and is announced at his position. OffenderIsFleeing is false for null, so thief can be
// dereferenced in that branch.
int EFPObserverPickpocket::OnActionFinished(const char* action, EActionInfo* info) {
    if (std::strcmp(action, "EActionPickpocketing") != 0 || !OffenderOwns(*this, info)) return 0;
    EPerson* thief = OffenderPerson(mWatchedId);
    EFPEvent* event = OffenderAnyEvent(EFPEventSlot::EFPPickpocketing);
    if (OffenderIsFleeing(thief)) {
        OffenderAnnounce(event, thief->mPosition, thief);
    } else {
        // The robbery did not happen: the player never hears of it.
        OffenderFail(event);
        mFinished = true;
    }
    return 0;
}

// Reaching the end of his path means that he got away: the event fails, and the next Update ends
// the watch.
int EFPObserverPickpocket::OnPathEnd(EPath* /*path*/, EGenericObject* /*object*/) {
    OffenderFail(OffenderAnyEvent(EFPEventSlot::EFPPickpocketing));
    mFinished = true;
    return 0;
}

// --- Running amok ----------------------------------------------------------------------------

int EFPObserverRunningAmok::Update() {
    if (mFinished) return 1;
    const EPerson* runner = OffenderPerson(mWatchedId);
    return !OffenderIsFree(runner) || !runner->HasActions() ? 1 : 0;
}

int EFPObserverRunningAmok::OnPathEnd(EPath* path, EGenericObject* /*object*/) {
    // Only the end of a path of type 0 or 1 counts as an escape. A null path or another type
    // leaves both the event and the watch running.
    if (path && (path->mPathType == 0 || path->mPathType == 1)) {
        OffenderFail(OffenderAnyEvent(EFPEventSlot::EFPRunningAmok));
        mFinished = true;
    }
    return 0;
}

// --- Murderer --------------------------------------------------------------------------------

int EFPObserverMurderer::Update() {
    if (mFinished) return 1;
    const EPerson* murderer = OffenderPerson(mWatchedId);
    if (OffenderIsFree(murderer) && murderer->HasActions()) return 0;
    ConPrint("EFPObserverMurderer finished.");
    return 1;
}

// Follows two actions of the murderer. A shot that is about to start is checked against the
// event's area, and the change to a gangster is the moment at which the event is announced.
int EFPObserverMurderer::OnActionStarting(const char* action, EActionInfo* info) {
    if (!OffenderOwns(*this, info)) return 0;
    EPerson* murderer = OffenderPerson(mWatchedId);
    EFPEvent* event = OffenderAnyEvent(EFPEventSlot::EFPBecomingMurderer);
    if (!murderer) return 0;
    if (std::strcmp(action, "EActionShoot") == 0) {
        EPerson* target = OffenderPerson(info->Data0.GetInt());
        // Data0 of the shot holds the victim's id. A missing victim or a missing event leads to
        // the same result as a victim outside the area: no weapon and the end of the watch.
        if (target && event && event->IsPositionUsable(target->mPosition, false)) {
            // Marks the victim with the event's number before the shot falls, so that the injury
            // can be traced to this event.
            target->mSavedInts[0] = event->GetSequenceNumber();
            return 0;
        }
        // A victim outside the event's area is spared; the murderer loses his weapon.
        murderer->RemoveEquipment();
        mFinished = true;
        return 1;
    }
    if (std::strcmp(action, "EActionBecomeGangster") == 0)
        OffenderAnnounce(event, murderer->mPosition, murderer);
    return 0;
}

int EFPObserverMurderer::OnActionInterrupted(const char* action, EActionInfo* /*info*/) {
    EPerson* murderer = OffenderPerson(mWatchedId);
    // A shot broken off before he took flight ends the attempt: he is disarmed, runs, and the
    // watch closes. A murderer already fleeing keeps his weapon and stays watched.
    if (murderer && std::strcmp(action, "EActionShoot") == 0 && !OffenderIsFleeing(murderer)) {
        murderer->RemoveEquipment();
        murderer->SetFleeing(true, false, true);
        mFinished = true;
    }
    return 1;
}

int EFPObserverMurderer::OnPathEnd(EPath* /*path*/, EGenericObject* object) {
    const EPerson* person = Actor::AsPerson(object);
    // The event fails only if the one who reached the end of the path already has the gangster
    // role; a civilian finishing an ordinary walk changes nothing.
    if (person && person->GetRoleType() == EPerson::kRoleGangster)
        OffenderFail(OffenderAnyEvent(EFPEventSlot::EFPBecomingMurderer));
    return 0;
}

// --- Rowdy ------------------------------------------------------------------------------------

bool EFPObserverRowdy::SerializeTo(EArchive& archive) {
    EFPObserver::SerializeTo(archive);
    archive.Write(mFinished);
    archive.Write(mRetarget);
    archive.Write(mReportPending);
    archive.Write(mRetargetDelay);
    return true;
}

// All four values are read into locals and copied only after the damage check, so a broken archive
// cannot leave the fields half old and half new.
bool EFPObserverRowdy::SerializeFrom(EArchive& archive) {
    if (!EFPObserver::SerializeFrom(archive)) return false;
    bool finished = false, retarget = false, report = true;
    int32_t delay = 0;
    archive.Read(finished);
    archive.Read(retarget);
    archive.Read(report);
    archive.Read(delay);
    if (archive.IsDamaged()) return false;
    mFinished = finished;
    mRetarget = retarget;
    mReportPending = report;
    mRetargetDelay = delay;
    return true;
}

// Runs in a fixed order: end the watch if he is no longer free, count down the pause, decide
// whether a new victim is needed, then look for one. A victim found starts a fight; none found
// sends him off and starts the pause again.
int EFPObserverRowdy::Update() {
    EPerson* rowdy = OffenderPerson(mWatchedId);
    auto* event = OffenderEvent<EFPRowdy>(EFPEventSlot::EFPRowdy);
    // A missing rowdy is not free either, so behind the mFinished block rowdy is never null and is
    // used there without a test.
    if (!OffenderIsFree(rowdy)) mFinished = true;
    if (mFinished) {
        // When the rowdy is out of action his victim must not stay bound to the fight: a healthy
        // one is sent fleeing. With no event or no victim the id is -1 and OffenderPerson gives
        // null.
        if (EPerson* victim = OffenderPerson(event ? event->mVictimId : -1);
            victim && victim->mLifeState == EPerson::kHealthy) {
            victim->SetFleeing(true, true, true);
            victim->mEventEngaged = 2;
        }
        if (rowdy) {
            rowdy->SetFleeing(true, false, true);
            rowdy->SetPath(nullptr, true, 0.0f, false);
            rowdy->ClearActions();
        }
        return 1;
    }
    // The delay counts updates, not seconds: set to 20, it reaches zero on the twentieth update
    // and asks for a new search once. The test for more than zero keeps it from running below zero
    // and firing again.
    if (mRetargetDelay > 0 && --mRetargetDelay == 0) mRetarget = true;
    // His fight was cut short before it began (his actions cleared when he fled from a
    // fire, say): set at a victim with no fight left to start, he looks for one again.
    // Left so, he walked about for good, never striking and never announced, and the
    // rowdy weighed unseen on the rating all game.
    if (!mRetarget && mRetargetDelay <= 0 && event && event->mVictimId != -1 &&
        !rowdy->HasAction("EActionFightPerson"))
        mRetarget = true;
    if (!mRetarget) return 0;
    // Cleared before the search, so that one request leads to one search; a failed search comes
    // back through the delay instead of repeating on every update.
    mRetarget = false;
    if (!event) return 0;
    if (EPerson* victim = event->FindVictim(rowdy)) {
        event->StartFight(rowdy, victim);
        return 0;
    }
    // Only when the event still names a victim is he sent along an escape path. The id is reset to
    // -1 below, so further fruitless searches do not restart his walk.
    if (event->mVictimId != -1) {
        if (EPath* path = FindEscapePath(rowdy, BLWString(u"escapepath"))) {
            rowdy->ClearActions();
            rowdy->mEscapePathName = path->GetName();
            rowdy->SetPath(path, true, 0.0f, false);
        }
    }
    event->mVictimId = -1;
    mRetargetDelay = kRetargetDelay;
    return 0;
}

// The start of the fight is where distance is judged, and where the event is announced the first
// time he is close enough to strike.
int EFPObserverRowdy::OnActionStarting(const char* action, EActionInfo* info) {
    if (std::strcmp(action, "EActionFightPerson") != 0 || !OffenderOwns(*this, info)) return 0;
    EPerson* rowdy = OffenderPerson(mWatchedId);
    EPerson* target = OffenderPerson(info->Data0.GetInt());
    if (!rowdy) return 0;
    if (!target) {
        mRetarget = true;
        return 0;
    }
    const VisVector_cl d = target->mPosition - rowdy->mPosition;
    // The limit belongs to the walking side: offsets of 30, 40 and 0 give exactly 50, and he still
    // moves closer first. At 49 the fight goes ahead and may be announced.
    if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) >= 50.0f) {
        rowdy->MoveToObject(kPushRunFirst, target, 36, 0.0f, 50.0f, 200.0f);
    } else if (mReportPending) {
        OffenderAnnounce(OffenderAnyEvent(EFPEventSlot::EFPRowdy), rowdy->mPosition, rowdy);
        rowdy->SetFleeing(true, false, true);
        // Keeps later fights of the same rowdy from announcing the event a second time; the flag
        // is saved, so this also holds after loading.
        mReportPending = false;
    }
    return 0;
}

int EFPObserverRowdy::OnActionFinished(const char* action, EActionInfo* info) {
    if (std::strcmp(action, "EActionFightPerson") != 0 || !OffenderOwns(*this, info)) return 0;
    EPerson* rowdy = OffenderPerson(mWatchedId);
    EFPEvent* event = OffenderAnyEvent(EFPEventSlot::EFPRowdy);
    // Only a victim who came out of the fight hurt is marked with the event's number; a healthy
    // one is left unmarked.
    if (EPerson* target = OffenderPerson(info->Data0.GetInt());
        target && target->mLifeState != EPerson::kHealthy && event)
        target->mSavedInts[0] = event->GetSequenceNumber();
    // A rowdy who is still healthy looks for his next victim on the coming update.
    if (rowdy && rowdy->mLifeState == EPerson::kHealthy) mRetarget = true;
    return 0;
}

int EFPObserverRowdy::OnPathEnd(EPath* /*path*/, EGenericObject* /*object*/) {
    OffenderFail(OffenderAnyEvent(EFPEventSlot::EFPRowdy));
    return 0;
}

// --- Arsonist ------------------------------------------------------------------------------------

bool EFPObserverArsonist::SerializeTo(EArchive& archive) {
    EFPObserver::SerializeTo(archive);
    archive.Write(mFinished);
    archive.Write(mTargetFireId);
    archive.Write(mCountdown);
    archive.Write(mReportPending);
    return true;
}

// The order of reads follows SerializeTo. Locals hold the values until the archive proves
// undamaged, and only then are the fields replaced.
bool EFPObserverArsonist::SerializeFrom(EArchive& archive) {
    if (!EFPObserver::SerializeFrom(archive)) return false;
    bool finished = false, report = true;
    int32_t fire = -1;
    float countdown = 0.0f;
    archive.Read(finished);
    archive.Read(fire);
    archive.Read(countdown);
    archive.Read(report);
    if (archive.IsDamaged()) return false;
    mFinished = finished;
    mTargetFireId = fire;
    mCountdown = countdown;
    mReportPending = report;
    return true;
}

int EFPObserverArsonist::Update() {
    EPerson* arsonist = OffenderPerson(mWatchedId);
    // A hidden arsonist goes on: he may be inside a house he set on fire.
    if (mFinished || !arsonist || arsonist->mInVehicle || arsonist->mHolderId != -1 ||
        arsonist->mLifeState != EPerson::kHealthy)
        return 1;
    // A countdown at or below zero means that no search is due because he is on his way to a
    // target. OnActionFinished starts it again after the fire is lit.
    if (mCountdown <= 0.0f) return 0;
    mCountdown -= OffenderTick();
    if (mCountdown > 0.0f) return 0;
    auto* event = OffenderEvent<EFPArsonist>(EFPEventSlot::EFPArsonist);
    EGenericObject* building = event ? event->FindTarget(arsonist) : nullptr;
    // Nothing to burn: the search is put off by the event's own interval, or by 45 when there is
    // no such event.
    if (!building || building->mFireChildren.empty()) {
        mCountdown = event ? event->mTimeToNextArson : 45.0f;
        return 0;
    }
    // The conversion to an unsigned type before the remainder keeps the index inside the list.
    // With 4 fire objects and a random value of 10 the third one, index 2, is taken.
    EFireObject* fire = building->mFireChildren[size_t(os::rand()) % building->mFireChildren.size()];
    mTargetFireId = fire ? fire->GetID() : -1;
    mCountdown = 0.0f;
    // The first walk replaces what he was doing and the rest is queued behind it. The tag sits
    // between the two walks, so the fire is lit when he has reached and faced the building, and
    // the second walk follows the deed.
    arsonist->MoveToObject(kPushInterrupt, building, 0, 0.0f, 50.0f, 200.0f);
    arsonist->PushActionTurnToObject(kPushAppend, building, 0.5f);
    arsonist->PushActionTag(kPushAppend, "arsonist");
    arsonist->MoveToObject(kPushAppend, building, 41, 0.0f, 50.0f, 200.0f);
    arsonist->PushActionTurnToObject(kPushAppend, building, 0.5f);
    return 0;
}

int EFPObserverArsonist::OnActionFinished(const char* action, EActionInfo* info) {
    if (std::strcmp(action, "EActionTag") != 0 || !OffenderOwns(*this, info)) return 0;
    const char* tag = info->Data0.GetPointerAs<const char>();
    // Tags are told apart by their text, and other tags of his pass through without touching the
    // countdown.
    if (!tag || std::strcmp(tag, "arsonist") != 0) return 0;
    auto* event = OffenderEvent<EFPArsonist>(EFPEventSlot::EFPArsonist);
    EScene* scene = GetScene();
    EPerson* arsonist = OffenderPerson(mWatchedId);
    auto* fire = scene && mTargetFireId != -1
                     ? static_cast<EFireObject*>(scene->FindFireObject(mTargetFireId))
                     : nullptr;
    if (fire && arsonist) {
        // The role has to be changed before mFleeing is set, because the flag lives on the role
        // object that he has afterwards.
        OffenderMakeGangster(arsonist, PersonRoleGangster::kFistfight);
        if (arsonist->GetRole()) arsonist->GetRole()->mFleeing = true;
        fire->Ignite();
        // Ties the fire to the event, or to -1 without one. The freeplay's fire tally is then
        // marked stale, as a new fire has appeared.
        fire->mIncidentTag = OffenderNumber(event);
        if (EFreeplay* freeplay = EFreeplay::GetRunning()) freeplay->MarkFireTallyStale();
        if (mReportPending) {
            OffenderAnnounce(event, fire->mPosition, nullptr);
            mReportPending = false;
        }
    }
    // Also reached when the fire object is gone, so a lost target costs him one round and does not
    // stop him for good.
    mCountdown = event ? event->mTimeToNextArson : 45.0f;
    return 0;
}

// --- Bomber and bomb ------------------------------------------------------------------------------

int EFPObserverBomber::Update() {
    EPerson* bomber = OffenderPerson(mWatchedId);
    if (mFinished || !bomber) return 1;
    // Flight is called off as soon as he sits in a vehicle. This must come before the final check,
    // which ends the watch in the same update because somebody in a vehicle is not free.
    if (bomber->mInVehicle) bomber->SetFleeing(false, false, false);
    // His planting cut short before the bomb was laid (his actions cleared, say, when he
    // fled from a fire): still a passer-by, he would stand about unseen for good and the
    // bomber, started quietly, weigh on the rating all game. Nothing is under way: the
    // watch ends, and the event forgets him.
    const EFPEvent* event = OffenderAnyEvent(EFPEventSlot::EFPBomber);
    if (event && !event->IsRunning() && !bomber->HasAction("EActionPlantBomb") &&
        bomber->GetRoleType() == EPerson::kRoleCivilian) {
        bomber->mSavedInts[0] = -1;
        return 1;
    }
    return OffenderIsFree(bomber) ? 0 : 1;
}

// Data0 of the finished action gives the id of the bomb. The observer added for it is told to
// announce on start, so the event becomes known through the bomb and not through the planting.
int EFPObserverBomber::OnActionFinished(const char* action, EActionInfo* info) {
    if (std::strcmp(action, "EActionPlantBomb") != 0 || !OffenderOwns(*this, info)) return 0;
    EScene* scene = GetScene();
    EGenericObject* bomb = scene ? scene->FindObject(info->Data0.GetInt()) : nullptr;
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (bomb && freeplay) freeplay->AddObserver(new EFPObserverBomb(bomb->GetID(), true));
    return 0;
}

int EFPObserverBomber::OnPathEnd(EPath* /*path*/, EGenericObject* /*object*/) {
    OffenderFail(OffenderAnyEvent(EFPEventSlot::EFPBomber));
    return 0;
}

bool EFPObserverBomb::SerializeTo(EArchive& archive) {
    EFPObserver::SerializeTo(archive);
    archive.Write(mFinished);
    archive.Write(mAnnounceOnStart);
    return true;
}

bool EFPObserverBomb::SerializeFrom(EArchive& archive) {
    if (!EFPObserver::SerializeFrom(archive)) return false;
    bool finished = false, announce = false;
    archive.Read(finished);
    archive.Read(announce);
    if (archive.IsDamaged()) return false;
    mFinished = finished;
    mAnnounceOnStart = announce;
    return true;
}

int EFPObserverBomb::Update() {
    const EGenericObject* bomb = GetWatchedObject();
    // The watch ends when the bomb is defused, gone from the scene or burning.
    return mFinished || !bomb || bomb->mBurning ? 1 : 0;
}

// Handles two actions: the bomb's own, which can announce the bomber's event, and somebody's use
// of the bomb, which is given the defusing time.
int EFPObserverBomb::OnActionStarting(const char* action, EActionInfo* info) {
    if (!info) return 0;
    if (std::strcmp(action, "EActionBomb") == 0 && OffenderOwns(*this, info)) {
        if (mAnnounceOnStart)
            OffenderAnnounce(OffenderAnyEvent(EFPEventSlot::EFPBomber), info->Owner->mPosition, nullptr);
    } else if (std::strcmp(action, "EActionUse") == 0 && info->Data0.GetInt() == mWatchedId) {
        // Data2 points at the duration of the use action, so writing through it changes how long
        // that action takes. Data0 is compared first, which leaves the use of other objects at its
        // own length.
        if (float* duration = info->Data2.GetPointerAs<float>()) *duration = kDefuseSeconds;
    }
    return 0;
}

void EFPObserverBomb::OnObjectUsed(EGenericObject* /*user*/, EGenericObject* object) {
    // A bomb already burning can no longer be defused, and a hidden one has been dealt with
    // before; both are ignored.
    if (!object || object->GetID() != mWatchedId || object->mBurning || object->mHidden) return;
    // Defused: out of sight, its countdown finds nothing to explode.
    object->Hide();
    mFinished = true;
}

// --- Saboteur ----------------------------------------------------------------------------------------

bool EFPObserverSaboteur::SerializeTo(EArchive& archive) {
    EFPObserver::SerializeTo(archive);
    archive.Write(mFinished);
    archive.Write(mSaboteurTime);
    archive.Write(mWaitTime);
    archive.Write(mCountdown);
    archive.Write(mTargetVehicleId);
    archive.Write(mTimeTillExplosion);
    archive.Write(mReportPending);
    if (archive.GetVersion() >= kCountVersion) archive.Write(mSabotaged);
    return true;
}

// Archives below kCountVersion hold no count, and it then starts at 0. A negative count is treated
// like a damaged archive, and in either case the fields stay unchanged.
bool EFPObserverSaboteur::SerializeFrom(EArchive& archive) {
    if (!EFPObserver::SerializeFrom(archive)) return false;
    bool finished = false, report = true;
    float saboteurTime = 0.0f, waitTime = 0.0f, countdown = 0.0f, explosion = 0.0f;
    int32_t target = -1, sabotaged = 0;
    archive.Read(finished);
    archive.Read(saboteurTime);
    archive.Read(waitTime);
    archive.Read(countdown);
    archive.Read(target);
    archive.Read(explosion);
    archive.Read(report);
    if (archive.GetVersion() >= kCountVersion) archive.Read(sabotaged);
    if (archive.IsDamaged() || sabotaged < 0) return false;
    mFinished = finished;
    mSaboteurTime = saboteurTime;
    mWaitTime = waitTime;
    mCountdown = countdown;
    mTargetVehicleId = target;
    mTimeTillExplosion = explosion;
    mReportPending = report;
    mSabotaged = sabotaged;
    return true;
}

// Accepts a vehicle that is not civilian, not yet defective and open to damage, unless its type is
// in the list of spared ones. Null and objects that are no vehicles fail the cast and are refused.
bool EFPObserverSaboteur::IsTargetVehicle(const EGenericObject* object) {
    const auto* vehicle = dynamic_cast<const EVehicle*>(object);
    if (!vehicle || vehicle->IsCivilVehicle() || vehicle->mDefective || vehicle->mIgnoreDamage) return false;
    static constexpr int32_t kSpared[] = {9, 10, 12, 16, 22, 102, 203, 303, 411};
    const int32_t type = vehicle->GetVehicleType();
    return std::find(std::begin(kSpared), std::end(kSpared), type) == std::end(kSpared);
}

// Returns him to waiting, with a new search due after mWaitTime. The idle animation matters too:
// OnActionFinished takes "useobjmidloop" as the sign that work on a vehicle has already begun.
void EFPObserverSaboteur::Reset() {
    mCountdown = mWaitTime;
    mTargetVehicleId = -1;
    mLookDistance = -1.0f;
    if (EPerson* saboteur = OffenderPerson(mWatchedId)) saboteur->PlayIdleAnimation();
}

void EFPObserverSaboteur::Leave(EPerson* saboteur) {
    mFinished = true;
    mTargetVehicleId = -1;
    auto* event = OffenderEvent<EFPSaboteur>(EFPEventSlot::EFPSaboteur);
    // The report flag tells whether he was ever announced, and so which of the two ways out he
    // takes.
    if (mReportPending) {
        // Nothing done and nobody the wiser: a passer-by again, who walks on, and the
        // incident that never showed comes to nothing.
        saboteur->mSavedInts[0] = -1;
        saboteur->ClearActions();
        saboteur->PlayIdleAnimation();
        fpobservers::ResumeStandardPath(saboteur);
        // The event is withdrawn only if it still names this saboteur, so one that has passed to
        // somebody else is left alone.
        if (event && event->mSaboteurId == saboteur->GetID()) event->Withdraw();
        return;
    }
    // Known for what he did: he makes off, as when too much of his work burns.
    if (event)
        event->MakeOff();
    else
        saboteur->ClearActions();
}

int EFPObserverSaboteur::Update() {
    EPerson* saboteur = OffenderPerson(mWatchedId);
    if (mFinished || !saboteur || saboteur->mInVehicle || saboteur->mLifeState != EPerson::kHealthy) return 1;
    EScene* scene = GetScene();
    if (!saboteur->HasActions() && mTargetVehicleId != -1) {
        // His walk ended without his look at the vehicle (cut short, no way on): a try in
        // vain as much as a walk that brought him no nearer.
        ++mGivenUp[mTargetVehicleId];
        mLookDistance = -1.0f;
        mCountdown = mWaitTime;
        // The wait lasts one second longer than the countdown. He therefore still has an action
        // when the countdown runs out and clears the target, and the same failed walk is not
        // counted twice.
        saboteur->PushActionWait(kPushInterrupt, mWaitTime + 1.0f);
    }
    if (mCountdown > 0.0f) {
        mCountdown -= OffenderTick();
        if (mCountdown <= 0.0f && scene) {
            mTargetVehicleId = -1;
            // Parks the search while he is busy: at this size a step of 0.05 is lost in float
            // rounding, so the value never runs down. Reset or a failed walk puts mWaitTime back.
            mCountdown = 1e30f;
            EVehicle* chosen = nullptr;
            int candidates = 0, out = 0;
            for (auto& node : scene->mVehicles) {
                auto* vehicle = dynamic_cast<EVehicle*>(node.GetValue());
                if (!IsTargetVehicle(vehicle)) continue;
                // One he walked to in vain as often as he tries one is out of his reach.
                if (const auto given = mGivenUp.find(vehicle->GetID());
                    given != mGivenUp.end() && given->second >= kTriesPerVehicle) {
                    ++out;
                    continue;
                }
                ++candidates;
                // Picks evenly in one pass without a list. The first candidate is always taken,
                // the second replaces it with a chance of 1/2, the third with 1/3; of three
                // vehicles each ends up chosen with 1/3.
                if (os::rand() % candidates == 0) chosen = vehicle;
            }
            if (chosen) {
                saboteur->MoveToObject(kPushInterrupt, chosen, 38, 0.0f, 50.0f, 200.0f);
                saboteur->PushActionTag(kPushAppend, "findtarget");
                mTargetVehicleId = chosen->GetID();
                // The starting distance is the mark against which the first look on arrival
                // measures his progress.
                mLookDistance = saboteur->GetDistanceTo(chosen);
            } else if (out > 0) {
                // Vehicles there are, but none he can get to: he would stand here for the
                // rest of the game.
                Leave(saboteur);
                return 1;
            } else {
                mCountdown = mWaitTime;
            }
        }
    }
    // Reached from the fourth sabotaged vehicle on, and again on each later update that gets this
    // far, since the count is not reset here.
    if (mSabotaged > 3) {
        if (auto* event = OffenderEvent<EFPSaboteur>(EFPEventSlot::EFPSaboteur)) event->OnSabotageDone();
    }
    return 0;
}

// Works on two tags. "findtarget" checks whether he is close enough and either sends him on or
// starts the work; "destroy", queued last, does the damage.
int EFPObserverSaboteur::OnActionFinished(const char* action, EActionInfo* info) {
    if (std::strcmp(action, "EActionTag") != 0 || !OffenderOwns(*this, info)) return 0;
    const char* tag = info->Data0.GetPointerAs<const char>();
    EPerson* saboteur = OffenderPerson(mWatchedId);
    EScene* scene = GetScene();
    if (!tag || !saboteur || !scene) return 0;
    auto* vehicle = Actor::AsVehicle(scene->FindVehicle(mTargetVehicleId));
    if (std::strcmp(tag, "findtarget") == 0) {
        // The vehicle can disappear while he walks or works, so each tag looks it up afresh and
        // goes back to waiting if it is gone.
        if (!vehicle) {
            Reset();
            return 0;
        }
        // Away from the vehicle's outline, as his walk stops by it: from its middle a fire
        // truck's door is more than 100 units off, and he walked there for ever.
        const float distance = saboteur->GetDistanceTo(vehicle);
        // Having set off at 500, he must be at 490 or nearer to be sent on: at 495 the try counts
        // as failed, at 480 he walks again with 480 as the new mark. A mark of -1, as after
        // loading, skips the comparison.
        if (distance > 100.0f) {
            // A walk that brought him no nearer found no way there: he gives the vehicle up
            // and waits before he looks for one again, instead of searching for the same
            // way for good.
            if (mLookDistance >= 0.0f && distance > mLookDistance - kNoProgress) {
                ++mGivenUp[vehicle->GetID()];
                Reset();
                return 0;
            }
            mLookDistance = distance;
            // The walk replaces what he does, as the first one did: the finished look, which
            // the answer keeps, goes with it instead of staying first and looking again at
            // once, every step, with a new walk and look queued behind it each time.
            saboteur->MoveToObject(kPushInterrupt, vehicle, 38, 0.0f, 50.0f, 200.0f);
            saboteur->PushActionTag(kPushAppend, "findtarget");
            return 1;
        }
        mLookDistance = -1.0f;
        // The looks queued between the waits end here, since the work is already running. Their
        // purpose is the distance check above, which sends him after a vehicle that has moved
        // away.
        if (saboteur->mAnimationName == "useobjmidloop") return 0;
        saboteur->PlayAnimation(BLString("useobjmidloop"), true, true, false);
        // The working time is split so that he looks again after each part: with 9 seconds the
        // looks come at 3, 6 and 9, and "destroy" follows the last one.
        const float third = mSaboteurTime / 3.0f;
        saboteur->PushActionWait(kPushInterrupt, third);
        saboteur->PushActionTag(kPushAppend, "findtarget");
        saboteur->PushActionWait(kPushAppend, third);
        saboteur->PushActionTag(kPushAppend, "findtarget");
        saboteur->PushActionWait(kPushAppend, third);
        saboteur->PushActionTag(kPushAppend, "findtarget");
        saboteur->PushActionTag(kPushAppend, "destroy");
        return 1;
    }
    if (std::strcmp(tag, "destroy") != 0) return 0;
    if (!vehicle) {
        Reset();
        return 0;
    }
    EFPEvent* event = OffenderAnyEvent(EFPEventSlot::EFPSaboteur);
    // A tenth of the configured time is used, but at least 0.01, so the countdown is positive even
    // for a setting of 0. A setting of 60 gives 6.
    vehicle->mExplosionCountdown = std::max(mTimeTillExplosion * 0.1f, 0.01f);
    vehicle->SetDefective(true);
    // The first sabotage makes him known: the event is announced, he turns gangster and gets the
    // escape icon. Later ones skip this, and Leave then treats him as known.
    if (mReportPending) {
        mReportPending = false;
        OffenderAnnounce(event, saboteur->mPosition, saboteur);
        OffenderMakeGangster(saboteur, PersonRoleGangster::kCivilUnarmed);
        saboteur->ShowEscapeIcon(true);
        saboteur->mEventEngaged = 2;
    }
    vehicle->mEventId = OffenderNumber(event);
    // Clears the target and restarts the wait, so Update does not take the finished job for a
    // failed walk. The local vehicle pointer stays usable for the impact that follows.
    Reset();
    saboteur->ApplyImpact(5, 100.0f, vehicle);
    ++mSabotaged;
    return 0;
}

// --- Sniper ------------------------------------------------------------------------------------------

bool EFPObserverSniper::SerializeTo(EArchive& archive) {
    EFPObserver::SerializeTo(archive);
    archive.Write(mFinished);
    archive.Write(mActionRange);
    archive.Write(mShootRange);
    archive.Write(mCivilsFleeRange);
    return true;
}

// The three ranges are restored here because the sniper's role receives them only when he becomes
// a gangster, which may happen after loading.
bool EFPObserverSniper::SerializeFrom(EArchive& archive) {
    if (!EFPObserver::SerializeFrom(archive)) return false;
    bool finished = false;
    float action = 0.0f, shoot = 0.0f, flee = 0.0f;
    archive.Read(finished);
    archive.Read(action);
    archive.Read(shoot);
    archive.Read(flee);
    if (archive.IsDamaged()) return false;
    mFinished = finished;
    mActionRange = action;
    mShootRange = shoot;
    mCivilsFleeRange = flee;
    return true;
}

// Being hidden does not end this watch, unlike those that ask OffenderIsFree.
int EFPObserverSniper::Update() {
    const EPerson* sniper = OffenderPerson(mWatchedId);
    return mFinished || !sniper || sniper->mInVehicle || sniper->mHolderId != -1 ||
                   sniper->mLifeState != EPerson::kHealthy
               ? 1
               : 0;
}

// Waits for the change to a gangster to finish, because the ranges are fields of the gangster
// role. If the role is of another kind he still gets his rifle and is announced, but the ranges
// are not set.
int EFPObserverSniper::OnActionFinished(const char* action, EActionInfo* info) {
    if (std::strcmp(action, "EActionBecomeGangster") != 0 || !OffenderOwns(*this, info)) return 0;
    EPerson* sniper = OffenderPerson(mWatchedId);
    if (!sniper) return 0;
    OffenderAnnounce(OffenderAnyEvent(EFPEventSlot::EFPSniper), sniper->mPosition, sniper);
    sniper->SetEquipment(kRifle);
    if (auto* role = dynamic_cast<PersonRoleGangster*>(sniper->GetRole())) {
        role->mReactionRange = mActionRange;
        role->mShootRange = mShootRange;
        role->mCivilsFleeRange = mCivilsFleeRange;
        role->mFleeing = true;
    }
    return 0;
}

// Acts only when the watched sniper hits a person; other shooters and targets pass through. The
// answer is true in every case.
bool EFPObserverSniper::OnShot(EGenericObject* shooter, EGenericObject* target,
                               const VisVector_cl* /*hitPoint*/) {
    if (!shooter || shooter->GetID() != mWatchedId || !Actor::AsPerson(shooter)) return true;
    EPerson* victim = Actor::AsPerson(target);
    if (!victim) return true;
    // The remaining life is written after Kill, so it holds whatever Kill itself did to the value.
    // With a maximum of 200, an armed victim is left with 150 and another with 50.
    victim->Kill(EPerson::kReasonShot, false, OffenderNumber(OffenderAnyEvent(EFPEventSlot::EFPSniper)));
    // An armed officer survives with most of his life, anyone else barely.
    const bool armed = victim->HasCommand("Shoot") || victim->HasCommand("AimedShot");
    victim->mLife = (armed ? 0.75f : 0.25f) * victim->mMaxLife;
    return true;
}

// --- Missing person ----------------------------------------------------------------------------------

int EFPObserverMissingPerson::Update() {
    const EPerson* person = OffenderPerson(mWatchedId);
    if (mFinished || !person || person->mInVehicle || person->mHolderId != -1) return 1;
    // He counts as missing only while the hidden flag is set: as soon as he can be seen the watch
    // ends. His state of health is not asked about, so an injured person stays watched.
    return (person->mObjectFlags & EGenericObject::kFlagHidden) ? 0 : 1;
}

// --- Registration -------------------------------------------------------------------------------------

namespace fpobservers {

// Files a maker for each observer under its type number. The numbers must differ from one another,
// and they identify the saved bodies, so changing one would break existing saves.
void RegisterOffenderObservers() {
    SetFactory(EFPObserverPickpocket::kType, &fpobservers::MakeObserver<EFPObserverPickpocket>);
    SetFactory(EFPObserverBomb::kType, &fpobservers::MakeObserver<EFPObserverBomb>);
    SetFactory(EFPObserverRowdy::kType, &fpobservers::MakeObserver<EFPObserverRowdy>);
    SetFactory(EFPObserverArsonist::kType, &fpobservers::MakeObserver<EFPObserverArsonist>);
    SetFactory(EFPObserverMurderer::kType, &fpobservers::MakeObserver<EFPObserverMurderer>);
    SetFactory(EFPObserverBomber::kType, &fpobservers::MakeObserver<EFPObserverBomber>);
    SetFactory(EFPObserverRunningAmok::kType, &fpobservers::MakeObserver<EFPObserverRunningAmok>);
    SetFactory(EFPObserverSaboteur::kType, &fpobservers::MakeObserver<EFPObserverSaboteur>);
    SetFactory(EFPObserverSniper::kType, &fpobservers::MakeObserver<EFPObserverSniper>);
    SetFactory(EFPObserverMissingPerson::kType, &fpobservers::MakeObserver<EFPObserverMissingPerson>);
}

} // namespace fpobservers
