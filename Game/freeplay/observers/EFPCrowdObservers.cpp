/*
 * Runs three crowd events as observers stepped by Update: a demonstration around a leader, a mob
 * that gathers in an area and throws molotovs, and a brawl. Members are kept by id and looked up
 * again in each step, so a person who is gone shows up as a null lookup instead of a stale
 * pointer. Update returns 1 when the observer is over and 0 while it goes on; OnActionFinished
 * sets the flags and counters it reads, such as arrival or a negotiated calm. Limits and timings
 * come from the running event object, fetched afresh from its slot. A member's mObserverType marks
 * who holds it and goes back to -1 when it leaves. The two serializers of a class must keep the
 * same field order.
 */
#include "Game/freeplay/observers/EFPCrowdObservers.h"

#include "Game/actions/EActionFindPath.h"
#include "Game/actions/PushAction.h"
#include "Game/actions/person/Brawl.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPCrowdEvents.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/shapes/virtualobject.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "audio/helper.h"
#include "platform/os/random.h"
#include "re_dodeziz/console/console.h"

#include <cmath>

namespace {

// The fallback of 0.05 keeps divisions by the step finite when no game runs. At that step a time
// of 60 becomes about 1200 updates.
float CrowdTick() {
    const Game* game = Game::Current();
    return game ? game->GetStepTime() : 0.05f;
}

// A roll of 32767 gives exactly 1.0, so the upper end is included.
float CrowdRandomFloat() {
    return float(os::rand()) / 32767.0f;
}

int32_t CrowdGameTick() {
    const Game* game = Game::Current();
    return game ? game->GetTick() : 0;
}

EPerson* CrowdFindPerson(int32_t id) {
    EScene* scene = GetScene();
    return scene ? Actor::AsPerson(scene->FindPerson(id)) : nullptr;
}

void CrowdSetRole(EPerson* person, int32_t role, int32_t behaviour) {
    person->SetRole(role, false);
    person->SetBehaviour(behaviour);
}

bool CrowdIsPlaying(const EPerson* person, const char* animation) {
    return person->mAnimationName.Compare(animation) == 0;
}

// Gives -1 when the prototype is not a person's. The demonstration uses 0 for the man's voice, 1
// for the woman's, and does not recruit 2.
int CrowdGender(const EPerson* person) {
    const auto* prototype = dynamic_cast<const EPrototypePerson*>(person->mPrototype);
    return prototype ? prototype->mGender : -1;
}

// Null when no freeplay runs or the slot holds an event of another type, so callers have to test
// the result before use.
template <class T>
T* CrowdEventOf(EFPEventSlot slot) {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? dynamic_cast<T*>(freeplay->GetEventMember(slot)) : nullptr;
}

bool CrowdSoundPlaying(int32_t handle) {
    AHelper* helper = AHelper::GetInstance();
    return handle >= 1 && helper && helper->IsSamplePlaying(handle);
}

// A hit by a squad person, or by a vehicle that is not a civil vehicle.
bool CrowdHitByPolice(const EInjuryRecord& record) {
    EScene* scene = GetScene();
    Actor* cause = scene ? scene->FindActor(record.cause) : nullptr;
    if (!cause) return false;
    if (EPerson* person = Actor::AsPerson(cause)) return person->GetRoleType() == EPerson::kRoleSquad;
    if (auto* vehicle = dynamic_cast<EVehicle*>(cause)) return !vehicle->IsCivilVehicle();
    return false;
}

// A new injury record (past index) caused by the police; index becomes the record's.
bool CrowdNewPoliceInjury(EPerson* person, int32_t& index) {
    // At full life the records are not looked at and index stays where it was.
    if (!person || person->mLife >= person->mMaxLife) return false;
    // Starting after the last reported record lets one hit count once; an index of -1 starts at
    // record 0. With index 1, a civilian hit at 2 and a police hit at 3, index becomes 3 and
    // record 2 is not looked at again.
    for (int i = index + 1; i < person->GetInjuryCount(); ++i) {
        EInjuryRecord record;
        person->GetInjury(i, record);
        if (CrowdHitByPolice(record)) {
            index = i;
            return true;
        }
    }
    return false;
}

// The persons of the grid's square query, copied out before anyone moves.
std::vector<EPerson*> CrowdPersonsInSquare(const VisVector_cl& centre, float halfSide) {
    std::vector<EPerson*> found;
    EScene* scene = GetScene();
    if (!scene) return found;
    ESceneGrid& grid = scene->GetGrid();
    if (!grid.FindActorsInSquare(centre.x, centre.y, centre.z, halfSide, kActorPerson)) return found;
    for (int i = 0; i < grid.GetResultCount(); ++i)
        if (EPerson* person = Actor::AsPerson(grid.GetResult(i))) found.push_back(person);
    return found;
}

// A released member walks his own path again only when he is on foot: one arrested into a
// car, carried or hidden away has no place on the router's grid to walk from.
bool CrowdMayWalk(const EPerson* person) {
    return !person->mHidden && !person->mInVehicle && person->mTransportVehicleId < 0 &&
           person->mHolderId == -1;
}

// A new member stops walking its path and heads for the gathering area.
void CrowdTakeOffPath(EPerson* person) {
    // Wipes both the path and its name, so a caller that wants to give them back later has to
    // store them first, as Recruit does.
    person->SetPath(nullptr, true, 0.0f, false);
    person->mStandardPathName = BLWString();
}

} // namespace

// --- Demonstration -------------------------------------------------------------------------

EFPObserverDemonstration::EFPObserverDemonstration() : EFPObserver(kTypeId, -1) {}

// A leader who is null or cannot be found in the scene leaves the observer finished from the
// start; the first Update then cleans up and returns 1. Recruiting does not begin here but when
// the leader's walk ends.
EFPObserverDemonstration::EFPObserverDemonstration(EPerson* leader, int32_t target, int32_t area)
    : EFPObserver(kTypeId, leader ? leader->GetID() : -1), mTarget(target), mArea(area) {
    if (!leader || !CrowdFindPerson(leader->GetID())) mFinished = true;
}

EFPObserverDemonstration::~EFPObserverDemonstration() = default;

// Queues the whole protest routine: walk to the area, face the target, wait, then switch to the
// "curse" animation. Callers repeat it when a person has no actions and is not playing that
// animation.
void EFPObserverDemonstration::Curse(EPerson* person) {
    if (!person || person->mLifeState != EPerson::kHealthy || person->mInVehicle) return;
    EScene* scene = GetScene();
    Actor* area = scene ? scene->FindVirtualObject(mArea) : nullptr;
    Actor* target = scene ? scene->FindActor(mTarget) : nullptr;
    FPCrowdMoveToArea(person, area);
    if (target) {
        VisVector_cl at;
        target->GetPosition(at);
        person->PushActionTurnToPoint(0, at.x, at.y, at.z, 0.5f);
    }
    // The random wait of 0 to 3 keeps the members from starting the animation in unison.
    person->PushActionWait(0, CrowdRandomFloat() * 3.0f);
    person->PushActionSwitchAnim(0, "curse");
}

// While Update walks mCrowd, an erase would invalidate its iterator and the record in use, so the
// record is just flagged and PurgeRemoved erases it later. The size drops at once in both cases,
// and the removed test stops a second call from counting the same person twice.
void EFPObserverDemonstration::RemoveRecord(int32_t person) {
    auto it = mCrowd.find(person);
    if (it == mCrowd.end() || it->second.removed) return;
    --mCrowdSize;
    if (mWalking)
        it->second.removed = true;
    else
        mCrowd.erase(it);
}

// Must run with no loop over mCrowd in progress. mCrowdSize was already lowered by RemoveRecord
// and is left alone here.
void EFPObserverDemonstration::PurgeRemoved() {
    for (auto it = mCrowd.begin(); it != mCrowd.end();)
        it = it->second.removed ? mCrowd.erase(it) : std::next(it);
}

// Hands one member back to civilian life and drops the record. Outside the crowd walk the record
// is erased, so the caller must not touch the reference afterwards.
void EFPObserverDemonstration::ReleaseDemonstrant(Demonstrant& record) {
    EPerson* person = CrowdFindPerson(record.person);
    if (person) {
        CrowdSetRole(person, EPerson::kRoleCivilian, 0);
        // A healthy person sitting in a vehicle gets neither path nor name back. For the others
        // the name is restored in any case, but the walk starts only if CrowdMayWalk allows it.
        if (!(person->mInVehicle && person->mLifeState == EPerson::kHealthy)) {
            person->mStandardPathName = record.pathName;
            EScene* scene = GetScene();
            auto* path = scene ? dynamic_cast<EPath*>(scene->FindPath(record.path)) : nullptr;
            if (path && CrowdMayWalk(person)) person->SetPath(path, true, 0.0f, false);
        }
        person->mObserverType = -1;
    }
    RemoveRecord(record.person);
}

// Ends the whole crowd at once. The path is looked up by its saved name here, while
// ReleaseDemonstrant uses the saved id. The map is cleared after the loop, so no record is erased
// while it is being walked.
void EFPObserverDemonstration::ReleaseAll() {
    for (auto& [id, record] : mCrowd) {
        if (record.removed) continue;
        EPerson* person = CrowdFindPerson(id);
        if (!person) continue;
        CrowdSetRole(person, EPerson::kRoleCivilian, 0);
        person->mStandardPathName = record.pathName;
        person->ClearActions();
        person->ShowEscapeIcon(false);
        person->mObserverType = -1;
        EScene* scene = GetScene();
        // An empty name means there is no named path to return to, so the scene is not searched.
        Actor* path = scene && !record.pathName.IsEmpty() ? scene->FindPathByName(record.pathName) : nullptr;
        if (auto* own = dynamic_cast<EPath*>(path); own && CrowdMayWalk(person))
            person->SetPath(own, true, 0.0f, false);
    }
    mCrowd.clear();
    mCrowdSize = 0;
    // Resetting the handle to -1 marks the voice as none, so a later stop does not reach for an
    // old sample.
    for (int32_t* voice : {&mManVoice, &mWomanVoice, &mCrowdVoice}) {
        if (*voice >= 1) ESoundPlayer::StopSample(*voice);
        *voice = -1;
    }
    if (auto* event = CrowdEventOf<EFPDemonstration>(EFPEventSlot::EFPDemonstration)) event->ReleaseTarget();
}

// Draws healthy civilians on foot from the square around the leader until the crowd is full. It
// runs on each Update while mRecruiting is set, and records already in mCrowd are skipped, so
// repeated calls add newcomers only.
void EFPObserverDemonstration::Recruit(EPerson* leader, EFPDemonstration& event) {
    const float tick = CrowdTick();
    for (EPerson* person : CrowdPersonsInSquare(leader->mPosition, event.mMaxAttractRadius)) {
        if (person == leader || person->GetRoleType() != EPerson::kRoleCivilian) continue;
        if (person->mLifeState != EPerson::kHealthy || person->mInVehicle) continue;
        if (mCrowd.count(person->GetID()) || CrowdGender(person) == 2) continue;
        Curse(person);
        Demonstrant record;
        record.person = person->GetID();
        const float half = event.mMaxMolCockTime * 0.5f;
        // Members who bring the crowd to 4, 8, 12 and so on get a random molotov timer, counted
        // down in updates; the others keep the record's default.
        if ((mCrowdSize + 1) % 4 == 0) record.molotovTimer = int32_t(CrowdRandomFloat() * half / tick + half);
        // Path id and name have to be read before CrowdTakeOffPath clears them. An id of 0 stands
        // for no path.
        record.path = person->mPath ? person->mPath->GetID() : 0;
        record.pathName = person->mStandardPathName;
        CrowdTakeOffPath(person);
        CrowdSetRole(person, EPerson::kRoleGangster, 5);
        person->mName = u"person_demonstrant";
        person->mObserverType = kTypeId;
        person->mSavedInts[0] = event.GetSequenceNumber();
        mCrowd[record.person] = record;
        ++mCrowdSize;
        // The first recruit makes the event public: it is announced at the leader's place and the
        // leader turns gangster. Until then he stands there unannounced.
        if (mCrowdSize == 1) {
            mAnnounced = true;
            if (EFreeplay* freeplay = EFreeplay::GetRunning())
                freeplay->AnnounceEvent(&event, leader->mPosition, nullptr);
            CrowdSetRole(leader, EPerson::kRoleGangster, 5);
        }
        // The leader is not in mCrowd, hence the minus one: with a maximum of 12, recruiting stops
        // at 11 records.
        if (mCrowdSize >= event.mMaxDemonstrants - 1) {
            mRecruiting = false;
            mCrowdComplete = true;
            return;
        }
    }
}

// One record of the crowd walk; true when the crowd is to escalate.
bool EFPObserverDemonstration::WalkRecord(Demonstrant& record, EPerson* leader, EFPDemonstration& event) {
    // Runs with mWalking set, so removals made on the way only flag the record and the reference
    // stays valid to the end.
    EPerson* person = CrowdFindPerson(record.person);
    if (!person) {
        RemoveRecord(record.person);
        return false;
    }
    const float tick = CrowdTick();
    // A death finishes the event but does not return, so the injury check below can still make the
    // crowd escalate in this update.
    if (person->mLifeState == EPerson::kDead) {
        event.Finish(false, true);
    } else {
        // An injured member, or one off the map, just drops out; its role and path are left as
        // they are.
        if (person->mLifeState != EPerson::kHealthy || !person->IsInsideMapBounds()) {
            person->mObserverType = -1;
            RemoveRecord(record.person);
            return false;
        }
        if (person->mInVehicle) {
            // Taken away in a car: a calm demonstrant goes quietly, an angry one's arrest
            // turns the crowd violent. Either way it leaves the crowd.
            if (record.calmDown > 0) {
                ReleaseDemonstrant(record);
                return false;
            }
            person->mObserverType = -1;
            RemoveRecord(record.person);
            return record.calmDown < 0;
        }
        if (!person->HasActions() && !CrowdIsPlaying(person, "curse")) Curse(person);
        // Timers run only with 11 or more recruits; in a smaller crowd they stand still and resume
        // when it grows.
        if (mCrowdSize > 10) {
            --record.molotovTimer;
            // The timer may run below zero while the person is busy. The throw then comes once the
            // queue is empty, which also excludes someone just sent off by Curse above.
            if (record.molotovTimer < 0 && !person->HasActions() && !person->mInVehicle) {
                EScene* scene = GetScene();
                Actor* target = scene ? scene->FindActor(mTarget) : nullptr;
                // The chance is a fraction of 1: with 0.25, rolls below 8191.75 out of 32767 give
                // the high heat, about one throw in four.
                const float heat = os::rand() < event.mMolCockBurnChance * 32767.0f ? 100000.0f : 200.0f;
                VisVector_cl at;
                // Without a target nothing is thrown, but the timer below is still wound up again.
                if (target) person->PushActionThrowMolotov(4, target->GetPosition(at), heat, 250.0f, -1);
                const float half = event.mMaxMolCockTime * 0.5f;
                record.molotovTimer = int32_t(float(os::rand()) / 32767.0f * half / tick + half);
            }
        }
    }
    // The calm-down of a negotiated person.
    if (record.calmDown > 0) --record.calmDown;
    // Above zero calmDown counts updates, below zero no calm is in force. Zero marks the moment
    // the calm ends, and it is turned into -1 here so that this block runs once per calm.
    if (record.calmDown == 0) {
        if (record.fighting) CrowdSetRole(person, EPerson::kRoleGangster, 7);
        record.calmDown = -1;
        // Negotiation set the timer to kNever. About one person in four gets a real timer again,
        // the rest keep what they have.
        if (os::rand() % 4 == 0) record.molotovTimer = 2000;
    }
    // The tests run in order and the first hit decides. The leader's injury index moves on when
    // his hit is found, so one record reports it, which is enough because Update joins the answers
    // of the whole crowd.
    bool escalate = false;
    if (CrowdNewPoliceInjury(person, record.injuryIndex))
        escalate = true;
    else if (CrowdNewPoliceInjury(leader, mLeaderInjuryIndex))
        escalate = true;
    else if (record.calmDown < 0 && person->mInVehicle)
        escalate = true;
    else if (mLeaderCalmDown < 0 && leader->mInVehicle)
        escalate = true;
    else if (EAction* running = leader->GetActionList() ? leader->GetActionList()->GetFirst() : nullptr)
        escalate = running->mParameter.Compare("fistfight") == 0;
    if (record.calmDown > 0 && person->mInVehicle) ReleaseDemonstrant(record);
    return escalate;
}

// One step of the demonstration: end checks, recruiting, leader, crowd walk, voices, and
// escalation last, so that it acts on the members who are still there.
int EFPObserverDemonstration::Update() {
    EScene* scene = GetScene();
    EPerson* leader = CrowdFindPerson(mWatchedId);
    // An empty crowd ends the event only after it was once complete; before that the leader may
    // still be walking or recruiting.
    if (!scene || !scene->FindActor(mTarget) || (mCrowdComplete && mCrowdSize == 0) || !leader ||
        leader->mHidden || !leader->IsInsideMapBounds())
        mFinished = true;
    auto* event = CrowdEventOf<EFPDemonstration>(EFPEventSlot::EFPDemonstration);
    if (!event) mFinished = true;
    // Cleanup happens here and not in the destructor. Code that sets mFinished, such as
    // OnActionInterrupted, can rely on the next Update to release the crowd and remove the waiting
    // point.
    if (mFinished) {
        ReleaseAll();
        if (leader) leader->mObserverType = -1;
        if (scene && mWaitingPoint >= 0)
            if (Actor* point = scene->FindActor(mWaitingPoint)) scene->RemoveActor(point);
        mWaitingPoint = -1;
        return 1;
    }
    if (mRecruiting) Recruit(leader, *event);
    // With a complete crowd the leader's calm counter is back at -1 before the walk, so finding
    // him in a vehicle escalates.
    if (mCrowdComplete) {
        CrowdSetRole(leader, EPerson::kRoleGangster, 5);
        mLeaderCalmDown = -1;
        for (auto& [id, record] : mCrowd) {
            EPerson* person = CrowdFindPerson(id);
            // Negotiated members, whose counter is zero or more, keep their present role; the
            // others are turned back into gangsters if they became civilians.
            if (record.removed || !person || record.calmDown >= 0) continue;
            if (person->GetRoleType() != EPerson::kRoleCivilian) continue;
            CrowdSetRole(person, EPerson::kRoleGangster, 5);
            record.fighting = false;
        }
    }
    if (!leader->HasActions() && !leader->mInVehicle && leader->mLifeState == EPerson::kHealthy &&
        !CrowdIsPlaying(leader, "curse"))
        Curse(leader);
    // Goes from 1 straight to -1, because the escalation test reads a negative value as not
    // calmed.
    if (mLeaderCalmDown > 0 && --mLeaderCalmDown == 0) mLeaderCalmDown = -1;
    bool escalate = false;
    // The flag must cover exactly the loop below. The loop does not stop at the first escalation,
    // since WalkRecord also counts down the timers of the remaining members.
    mWalking = true;
    for (auto& [id, record] : mCrowd)
        if (!record.removed && WalkRecord(record, leader, *event)) escalate = true;
    mWalking = false;
    // Purging comes before the voices and the escalation, whose loops do not test the removed
    // flag.
    PurgeRemoved();
    UpdateVoices();
    // Leader and uncalmed members go to behaviour 7. Calmed members are spared, and the fighting
    // flag tells WalkRecord to return a member to 7 after a later calm.
    if (escalate) {
        CrowdSetRole(leader, EPerson::kRoleGangster, 7);
        for (auto& [id, record] : mCrowd) {
            EPerson* person = CrowdFindPerson(id);
            if (!person || record.calmDown >= 0) continue;
            CrowdSetRole(person, EPerson::kRoleGangster, 7);
            record.fighting = true;
        }
    }
    return 0;
}

// Picks the sound by the number of recruits in sight: one crowd sample from 4 up, separate man's
// and woman's voices for 2 or 3, a single voice for 1. The leader is not in mCrowd and so does not
// count.
void EFPObserverDemonstration::UpdateVoices() {
    int present = 0;
    EPerson* man = nullptr;
    EPerson* woman = nullptr;
    for (auto& [id, record] : mCrowd) {
        EPerson* person = CrowdFindPerson(id);
        if (!person || person->mInVehicle || person->mHidden) continue;
        ++present;
        if (CrowdGender(person) == 0) man = person;
        if (CrowdGender(person) == 1) woman = person;
    }
    const auto stop = [](int32_t& voice) {
        if (voice >= 1) ESoundPlayer::StopSample(voice);
        voice = -1;
    };
    if (present >= 4) {
        stop(mManVoice);
        stop(mWomanVoice);
        // A finished crowd sample can restart only on ticks divisible by 100, which leaves gaps
        // between repeats.
        if (CrowdSoundPlaying(mCrowdVoice) || CrowdGameTick() % 100 != 0) return;
        EPerson* at = man ? man : woman;
        if (!at) return;
        stop(mCrowdVoice);
        mCrowdVoice =
            ESoundPlayer::PlaySample3dAt(BLWString(u"lang:Audio/FX/Voices/resistance_c.wav"), at->mPosition);
    } else if (present >= 2) {
        if (!man) stop(mManVoice);
        if (!woman) stop(mWomanVoice);
        // One chance in 50 per update spaces the shouts out; at a step of 0.05 that is a mean wait
        // of about 2.5 seconds.
        if (os::rand() % 50 != 0) return;
        if (man && !CrowdSoundPlaying(mManVoice))
            mManVoice = ESoundPlayer::PlaySample3dAt(BLWString(u"lang:Audio/FX/Voices/resistance_m.wav"),
                                                     man->mPosition);
        if (woman && !CrowdSoundPlaying(mWomanVoice))
            mWomanVoice = ESoundPlayer::PlaySample3dAt(BLWString(u"lang:Audio/FX/Voices/resistance_w.wav"),
                                                       woman->mPosition);
    } else if (present == 1) {
        // Either voice still playing blocks a new one, so a shout left over from a larger group
        // runs out first.
        if (CrowdSoundPlaying(mManVoice) || CrowdSoundPlaying(mWomanVoice)) return;
        if (os::rand() % 50 != 0) return;
        if (man)
            mManVoice = ESoundPlayer::PlaySample3dAt(BLWString(u"lang:Audio/FX/Voices/resistance_m.wav"),
                                                     man->mPosition);
        else if (woman)
            mWomanVoice = ESoundPlayer::PlaySample3dAt(BLWString(u"lang:Audio/FX/Voices/resistance_w.wav"),
                                                       woman->mPosition);
    }
}

// Turns two finished actions into state: the leader's arrival opens recruiting, and a negotiation
// calms or releases its target.
int EFPObserverDemonstration::OnActionFinished(const char* action, EActionInfo* info) {
    if (!action || !info) return 0;
    const BLString name(action);
    EPerson* leader = CrowdFindPerson(mWatchedId);
    if (name == "EActionFindPath") {
        // Counts only for the leader and while nobody has joined, so path walks that end later do
        // not restart recruiting.
        if (!mCrowd.empty() || !leader || info->Owner != leader) return 0;
        auto* event = CrowdEventOf<EFPDemonstration>(EFPEventSlot::EFPDemonstration);
        EScene* scene = GetScene();
        if (Actor* target = scene ? scene->FindActor(mTarget) : nullptr) {
            VisVector_cl at;
            target->GetPosition(at);
            leader->PushActionTurnToPoint(0, at.x, at.y, at.z, 0.5f);
        }
        leader->SetTwoHandedObject(u"equipment/demosign02.q4p");
        leader->PushActionSwitchAnim(0, "curse");
        mRecruiting = true;
        // One waiting point at most: the stored id blocks a second one. The id is kept and saved,
        // and Update uses it to remove the point at the end.
        if (scene && mWaitingPoint < 0) {
            EWaitingPoint* point = scene->CreateWaitingPoint();
            point->mKind = EWaitingPoint::kGazerTarget;
            point->mOwner = leader;
            point->SetPosition(leader->mPosition);
            point->SetRadius(300.0f);
            point->SetCatchmentRadius(event ? event->mMaxAttractRadius : 5000.0f);
            mWaitingPoint = point->GetID();
        }
        return 0;
    }
    if (name == "EActionNegotiate") {
        auto* event = CrowdEventOf<EFPDemonstration>(EFPEventSlot::EFPDemonstration);
        // The calm time is turned into updates below: 60 at a step of 0.05 gives about 1200.
        const float calm = event ? event->mCalmDownTime : 60.0f;
        const int32_t target = info->Data0.GetInt();
        if (leader && target == leader->GetID()) {
            CrowdSetRole(leader, EPerson::kRoleGangster, 5);
            mLeaderCalmDown = int32_t(calm / CrowdTick());
            return 0;
        }
        auto it = mCrowd.find(target);
        if (it == mCrowd.end() || it->second.removed) return 0;
        EPerson* person = CrowdFindPerson(target);
        // With the leader gone or off the map a negotiated member is let go for good instead of
        // being calmed. This may erase the record, so the iterator is not used after it.
        if (!leader || !leader->IsInsideMapBounds()) {
            ReleaseDemonstrant(it->second);
        } else if (person && person->GetRoleType() == EPerson::kRoleGangster) {
            CrowdSetRole(person, EPerson::kRoleGangster, 5);
            // The fighting flag is left as it is, so a member calmed in mid-fight goes back to
            // behaviour 7 when the count runs out.
            it->second.calmDown = int32_t(calm / CrowdTick());
            it->second.molotovTimer = kNever;
        }
    }
    return 0;
}

// If the leader's walk is broken off before anyone has joined, the event is over; once there are
// recruits an interrupted walk does no harm.
int EFPObserverDemonstration::OnActionInterrupted(const char* action, EActionInfo* info) {
    if (action && info && BLString(action) == "EActionFindPath" && mCrowd.empty() && info->Owner &&
        info->Owner->GetID() == mWatchedId)
        mFinished = true;
    return 0;
}

// The waiting point comes last because SerializeFrom reads it only from newer saves. Voice handles
// are not saved.
bool EFPObserverDemonstration::SerializeTo(EArchive& archive) {
    if (!EFPObserver::SerializeTo(archive)) return false;
    archive.Write(mFinished);
    archive.Write(mAnnounced);
    archive.Write(mRecruiting);
    archive.Write(mCrowdComplete);
    archive.Write(mLeaderInjuryIndex);
    archive.Write(mLeaderCalmDown);
    archive.Write(mTarget);
    archive.Write(mArea);
    int32_t count = 0;
    // Flagged records are skipped in the count just as in the loop below; the two must agree or
    // the reader loses its place.
    for (const auto& entry : mCrowd)
        if (!entry.second.removed) ++count;
    archive.Write(count);
    for (const auto& [id, record] : mCrowd) {
        if (record.removed) continue;
        archive.Write(record.injuryIndex);
        archive.Write(record.fighting);
        archive.Write(record.molotovTimer);
        archive.Write(record.path);
        archive.Write(record.pathName);
        archive.Write(record.person);
        archive.Write(record.calmDown);
    }
    archive.Write(mWaitingPoint);
    return true;
}

// Reads into locals and assigns them at the end, so a damaged archive leaves this class's own
// fields as they were.
bool EFPObserverDemonstration::SerializeFrom(EArchive& archive) {
    if (!EFPObserver::SerializeFrom(archive)) return false;
    bool finished = false, announced = false, recruiting = false, complete = false;
    int32_t injury = -1, calm = -1, target = -1, area = -1, count = -1, point = -1;
    archive.Read(finished);
    archive.Read(announced);
    archive.Read(recruiting);
    archive.Read(complete);
    archive.Read(injury);
    archive.Read(calm);
    archive.Read(target);
    archive.Read(area);
    // The count is checked against the bytes left before the loop trusts it. The product is 64
    // bits wide because 200,000,000 records times 21 would not fit in 32.
    archive.Read(count);
    // A record takes 21 bytes at least (its path name at least its length).
    if (archive.IsDamaged() || count < 0 || int64_t(count) * 21 > archive.GetRemainingBytes()) return false;
    std::map<int32_t, Demonstrant> crowd;
    for (int32_t i = 0; i < count; ++i) {
        Demonstrant record;
        archive.Read(record.injuryIndex);
        archive.Read(record.fighting);
        archive.Read(record.molotovTimer);
        archive.Read(record.path);
        archive.Read(record.pathName);
        archive.Read(record.person);
        archive.Read(record.calmDown);
        if (archive.IsDamaged()) return false;
        // A repeated person id overwrites the earlier record; taking the size from the map
        // afterwards keeps mCrowdSize in step.
        crowd[record.person] = record;
    }
    // Older saves carry no waiting point, and the -1 set above then means none.
    if (archive.GetVersion() >= 291) archive.Read(point);
    if (archive.IsDamaged()) return false;
    mFinished = finished;
    mAnnounced = announced;
    mRecruiting = recruiting;
    mCrowdComplete = complete;
    mLeaderInjuryIndex = injury;
    mLeaderCalmDown = calm;
    mTarget = target;
    mArea = area;
    mCrowd = std::move(crowd);
    mCrowdSize = int(mCrowd.size());
    mWaitingPoint = point;
    // Sample handles do not survive a load, so UpdateVoices starts with none playing.
    mManVoice = mWomanVoice = mCrowdVoice = -1;
    return true;
}

// --- Riot mob ------------------------------------------------------------------------------

namespace {

// Member upkeep of both crowds: a member that is gone, hurt, in a house or a vehicle, or
// held leaves; an injured one carries the event's number. Answers whether it stays.
bool CrowdMemberStays(int32_t id, EFPEvent* event, bool failOnDeath) {
    // On a false answer the person's mark is already cleared and the caller only has to drop the
    // id. A death finishes the event only with failOnDeath, which the brawl passes as true and the
    // mob as false.
    EPerson* person = CrowdFindPerson(id);
    if (!person) return false;
    if (person->mLifeState == EPerson::kHealthy && !person->GetContainingHouse() && !person->mInVehicle &&
        person->mHolderId == -1)
        return true;
    if (failOnDeath && person->mLifeState == EPerson::kDead && event) event->Finish(false, true);
    person->mObserverType = -1;
    if (person->mLifeState != EPerson::kHealthy && event) person->mSavedInts[0] = event->GetSequenceNumber();
    return false;
}

// The mark must equal the observer's own type id, as ChooseOpponent reads it. Unlike in Recruit,
// the old path is not recorded.
void CrowdJoin(EPerson* person, int32_t typeId, Actor* area) {
    person->mFreeplayMarker = 1;
    person->mObserverType = typeId;
    CrowdTakeOffPath(person);
    FPCrowdMoveToArea(person, area);
}

// Tests x and y only; height plays no part.
bool CrowdInsideArea(const EVirtualObject* area, const EPerson* person) {
    return area->mPolygon.ContainsPoint(person->mPosition.x, person->mPosition.y);
}

void CrowdClearMembers(const std::vector<int32_t>& ids) {
    for (int32_t id : ids)
        if (EPerson* person = CrowdFindPerson(id)) person->mObserverType = -1;
}

} // namespace

EFPObserverRiotMob::EFPObserverRiotMob() : EFPObserver(kTypeId, -1) {}

// The first person heads the member list, and OnActionFinished watches the head of the list for
// the mob's arrival.
EFPObserverRiotMob::EFPObserverRiotMob(EPerson* first, int32_t area)
    : EFPObserver(kTypeId, first ? first->GetID() : -1), mArea(area) {
    if (first) {
        mMembers.push_back(first->GetID());
        first->mFreeplayMarker = 1;
        first->mObserverType = kTypeId;
    }
}

// Clearing the marks here covers the ways Update can end with 1, since it leaves the members'
// marks alone on those exits.
EFPObserverRiotMob::~EFPObserverRiotMob() {
    CrowdClearMembers(mMembers);
    mMembers.clear();
}

// Prefers a vehicle and takes the first one that fits; only without one does it pick a house at
// random. Null when the square holds neither.
EGenericObject* EFPObserverRiotMob::FindThrowTarget(EPerson* member) {
    EScene* scene = GetScene();
    if (!scene || !member) return nullptr;
    ESceneGrid& grid = scene->GetGrid();
    const VisVector_cl& p = member->mPosition;
    if (grid.FindActorsInSquare(p.x, p.y, p.z, 1500.0f, kActorVehicle))
        for (int i = 0; i < grid.GetResultCount(); ++i) {
            // A result that fails the cast gets type 0, which lies outside the accepted 1 to 24.
            auto* vehicle = dynamic_cast<EVehicle*>(grid.GetResult(i));
            const int32_t type = vehicle ? vehicle->GetVehicleType() : 0;
            if (type >= 1 && type <= 24) return vehicle;
        }
    std::vector<EGenericObject*> houses;
    if (grid.FindActorsInSquare(p.x, p.y, p.z, 1500.0f, kActorHouse | kActorOpenHouse))
        for (int i = 0; i < grid.GetResultCount(); ++i)
            if (auto* house = dynamic_cast<EGenericObject*>(grid.GetResult(i))) houses.push_back(house);
    // Also keeps the modulo below from dividing by zero.
    if (houses.empty()) return nullptr;
    return houses[size_t(os::rand()) % houses.size()];
}

// Goes through stages: drop lost members, grow, wait for arrival and minimum size, then riot. A
// mob with nobody left, no area or no event ends at once.
int EFPObserverRiotMob::Update() {
    if (mFinished) return 1;
    auto* event = CrowdEventOf<EFPRiotMob>(EFPEventSlot::EFPRiotMob);
    // Order is kept, so when the first member drops out the next one becomes the head that
    // OnActionFinished watches.
    std::vector<int32_t> kept;
    for (int32_t id : mMembers)
        if (CrowdMemberStays(id, event, false)) kept.push_back(id);
    mMembers.swap(kept);
    if (mMembers.empty()) return 1;
    EScene* scene = GetScene();
    auto* area = scene ? dynamic_cast<EVirtualObject*>(scene->FindVirtualObject(mArea)) : nullptr;
    if (!area || !event) {
        ConLog("?MP: EFPObserverRiotMob no target or no mobevent");
        return 1;
    }
    // Growth: joiners are walked by the same walk.
    for (size_t i = 0; i < mMembers.size() && int32_t(mMembers.size()) < event->mMaxMobSize; ++i) {
        // The loop goes by index because push_back below can move the storage. A newcomer is
        // reached in the same pass, so A may draw in B and B draw in C within one update, up to
        // mMaxMobSize.
        EPerson* member = CrowdFindPerson(mMembers[i]);
        if (!member) continue;
        for (EPerson* person : CrowdPersonsInSquare(member->mPosition, event->mInfectRadius)) {
            if (int32_t(mMembers.size()) >= event->mMaxMobSize) break;
            if (!event->CanJoinMob(person)) continue;
            // The squares of neighbouring members overlap, so the same person can turn up more
            // than once.
            if (std::find(mMembers.begin(), mMembers.end(), person->GetID()) != mMembers.end()) continue;
            CrowdJoin(person, kTypeId, area);
            mMembers.push_back(person->GetID());
        }
    }
    // The minimum size matters only for the start; a mob that has begun carries on when it shrinks
    // below it.
    if (!mArrived || (!mStarted && int32_t(mMembers.size()) < event->mMinMobSize)) return 0;
    // One timer serves the whole mob, so the pause lies between throws of any two members, not
    // between throws of one.
    mTimer -= CrowdTick();
    for (int32_t id : std::vector<int32_t>(mMembers)) {
        EPerson* member = CrowdFindPerson(id);
        if (!member || member->HasActions()) continue;
        if (!CrowdInsideArea(area, member)) {
            FPCrowdMoveToArea(member, area);
            continue;
        }
        // The first member found idle inside the area starts the event, which sets the pause and
        // announces it once; later ones just change role.
        if (member->GetRoleType() != EPerson::kRoleGangster) {
            CrowdSetRole(member, EPerson::kRoleGangster, 7);
            member->ShowEscapeIcon(true);
            if (!mStarted) {
                mStarted = true;
                mTimer = float(event->mMolotovPause);
                if (EFreeplay* freeplay = EFreeplay::GetRunning())
                    freeplay->AnnounceEvent(event, member->mPosition, member);
            }
        }
        // Once the pause is over, idle members inside the area have one chance in five per update.
        // A throw resets the shared timer and so bars the rest of this pass; if no target is
        // found, the timer stays expired and the next one may try.
        if (mTimer <= 0.0f && os::rand() % 5 == 0) {
            if (EGenericObject* target = FindThrowTarget(member)) {
                member->PlayAnimation(BLString("idle"), true, true, false);
                member->ClearActions();
                // Too close to the target's nearest shape: step back to 400 units first.
                VisVector_cl nearest;
                float distance = 0.0f;
                if (ERouteFinder::Get().GetShapeDistance(target, member->mPosition, &nearest, &distance) &&
                    distance < 400.0f) {
                    // Points away from the target on the ground plane. With the nearest point at
                    // (0, 0) and the member at (100, 0) the direction is (1, 0) and the spot (400,
                    // 0).
                    VisVector_cl direction = member->mPosition - nearest;
                    direction.z = 0.0f;
                    // A member standing right on the nearest point has no direction to normalize,
                    // so the x axis is taken.
                    if (direction.GetLength() < 0.001f) direction = VisVector_cl(1.0f, 0.0f, 0.0f);
                    direction.Normalize();
                    VisVector_cl spot = nearest + direction * 400.0f;
                    ERouteFinder::Get().FindFreePosition(member, spot, 300.0f, 5.0f, 2);
                    member->MoveToPosition(4, spot, false);
                }
                member->PushActionTurnToObject(0, target, 0.5f);
                // The chance is a percentage: 30 beats rolls 0 to 29 out of 0 to 99, 0 beats none
                // and 100 beats them all.
                const float heat = event->mChanceMolotovFire > float(os::rand() % 100) ? 200000.0f : 20.0f;
                member->PushActionThrowMolotov(0, target->mPosition, heat, 100.0f,
                                               event->GetSequenceNumber());
                mTimer = float(event->mMolotovPause);
            }
        }
        // The test for actions leaves a member who has just been given a throw undisturbed.
        if (!member->HasActions() && !CrowdIsPlaying(member, "demonstrate"))
            member->PlayAnimation(BLString("demonstrate"), true, true, false);
    }
    return 0;
}

// The end of the first member's walk counts as arrival for the whole mob and is not taken back.
// Whether a given member is inside the area is tested in Update.
int EFPObserverRiotMob::OnActionFinished(const char* action, EActionInfo* info) {
    if (action && info && BLString(action) == "EActionFindPath" && !mMembers.empty() && info->Owner &&
        info->Owner->GetID() == mMembers.front())
        mArrived = true;
    return 0;
}

// Members are written in list order, since the first one has a special part after loading too.
bool EFPObserverRiotMob::SerializeTo(EArchive& archive) {
    if (!EFPObserver::SerializeTo(archive)) return false;
    archive.Write(mFinished);
    archive.Write(mArea);
    archive.Write(mArrived);
    archive.Write(mStarted);
    archive.Write(int32_t(mMembers.size()));
    for (int32_t id : mMembers) archive.Write(id);
    archive.Write(mTimer);
    return true;
}

bool EFPObserverRiotMob::SerializeFrom(EArchive& archive) {
    if (!EFPObserver::SerializeFrom(archive)) return false;
    bool finished = false, arrived = false, started = false;
    int32_t area = -1, count = -1;
    float timer = -1.0f;
    archive.Read(finished);
    archive.Read(area);
    archive.Read(arrived);
    archive.Read(started);
    archive.Read(count);
    // An id takes 4 bytes, so the count is checked against the remaining size before the vector is
    // allocated.
    if (archive.IsDamaged() || count < 0 || int64_t(count) * 4 > archive.GetRemainingBytes()) return false;
    std::vector<int32_t> members(size_t(count), -1);
    for (int32_t& id : members) archive.Read(id);
    archive.Read(timer);
    if (archive.IsDamaged()) return false;
    mFinished = finished;
    mArea = area;
    mArrived = arrived;
    mStarted = started;
    mMembers = std::move(members);
    mTimer = timer;
    return true;
}

// --- Punch fest ----------------------------------------------------------------------------

EFPObserverPunchFest::EFPObserverPunchFest() : EFPObserver(kTypeId, -1) {}

// A pause of 0 means ready to act, and an opponent of -1 means none chosen.
EFPObserverPunchFest::EFPObserverPunchFest(EPerson* first, int32_t area)
    : EFPObserver(kTypeId, first ? first->GetID() : -1), mArea(area) {
    if (first) {
        mMembers.push_back(Fighter{first->GetID(), 0.0f, -1});
        first->mFreeplayMarker = 1;
        first->mObserverType = kTypeId;
    }
}

EFPObserverPunchFest::~EFPObserverPunchFest() {
    for (const Fighter& fighter : mMembers)
        if (EPerson* person = CrowdFindPerson(fighter.person)) person->mObserverType = -1;
    mMembers.clear();
}

// Scores the brawlers nearby and returns the best, or null if nobody qualifies. The strict
// comparison lets the first one found win a tie.
EPerson* EFPObserverPunchFest::ChooseOpponent(EPerson* fighter, EFPPunchFest& event) {
    EPerson* best = nullptr;
    int bestScore = -1;
    for (EPerson* person : CrowdPersonsInSquare(fighter->mPosition, 1500.0f)) {
        if (person == fighter || !event.CanJoinBrawl(person)) continue;
        const bool member = std::any_of(mMembers.begin(), mMembers.end(),
                                        [&](const Fighter& f) { return f.person == person->GetID(); });
        // Outsiders come before fellow members: an unmarked passer-by scores 2, a squad person
        // outside the brawl 4, a marked member of the list 1.
        int score = member ? 0 : 2;
        if (person->mObserverType == kTypeId) score += 1;
        if (person->GetRoleType() == EPerson::kRoleSquad) score += 2;
        if (score > bestScore) {
            best = person;
            bestScore = score;
        }
    }
    return best;
}

// Same stages as the mob's Update, but a member's death finishes the event, and the last stage
// pairs people up: choose, chase, fight.
int EFPObserverPunchFest::Update() {
    if (mFinished) {
        ConLog("?MP: EFPObserverPunchFest mDone is true");
        return 1;
    }
    auto* event = CrowdEventOf<EFPPunchFest>(EFPEventSlot::EFPPunchFest);
    std::vector<Fighter> kept;
    for (const Fighter& fighter : mMembers)
        if (CrowdMemberStays(fighter.person, event, true)) kept.push_back(fighter);
    mMembers.swap(kept);
    if (mMembers.empty()) return 1;
    EScene* scene = GetScene();
    auto* area = scene ? dynamic_cast<EVirtualObject*>(scene->FindVirtualObject(mArea)) : nullptr;
    if (!area || !event) {
        ConLog("?MP: EFPObserverPunchFest no target or event");
        return 1;
    }
    // Newcomers are appended while the loop runs by index, so they draw in others in the same pass
    // until the maximum is reached.
    for (size_t i = 0; i < mMembers.size() && int32_t(mMembers.size()) < event->mMaxPunchFestSize; ++i) {
        EPerson* member = CrowdFindPerson(mMembers[i].person);
        if (!member) continue;
        for (EPerson* person : CrowdPersonsInSquare(member->mPosition, event->mInfectRadius)) {
            if (int32_t(mMembers.size()) >= event->mMaxPunchFestSize) break;
            if (!event->CanJoinPunchFest(person)) continue;
            const int32_t id = person->GetID();
            if (std::any_of(mMembers.begin(), mMembers.end(),
                            [&](const Fighter& f) { return f.person == id; }))
                continue;
            CrowdJoin(person, kTypeId, area);
            mMembers.push_back(Fighter{id, 0.0f, -1});
        }
    }
    if (!mArrived) return 0;
    const float tick = CrowdTick();
    // Before the start the timer measures the wait for enough people and the brawl is given up
    // below -6000. Counting from 0 at a step of 0.05, that takes about 120,000 updates.
    if (!mStarted && int32_t(mMembers.size()) < event->mMinPunchFestSize) {
        mTimer -= tick;
        if (mTimer < -6000.0f) {
            ConLog(
                "?MP: EFPObserverPunchFest was canceled (after an hour) because not enough persons arrived");
            return 1;
        }
        return 0;
    }
    // Nothing is added to the list in this loop, so the reference to the fighter stays valid.
    for (size_t i = 0; i < mMembers.size(); ++i) {
        Fighter& fighter = mMembers[i];
        EPerson* person = CrowdFindPerson(fighter.person);
        if (!person) continue;
        if (fighter.pause > 0.0f) {
            fighter.pause -= tick;
            continue;
        }
        if (fighter.opponent != -1) {
            EPerson* opponent = CrowdFindPerson(fighter.opponent);
            // The opponent is judged anew in each update; one who no longer qualifies is dropped
            // and the chase or fight aimed at him is cleared.
            if (!event->CanJoinBrawl(opponent)) {
                fighter.opponent = -1;
                person->ClearActions();
            } else if (person->HasActions()) {
                // Has actions but no fight yet means the chase is still on. Within 20 units it
                // turns into the fight, and the first such contact starts and announces the event.
                if (!person->HasAction("EActionFightPerson") && person->GetDistanceTo(opponent) < 20.0f) {
                    if (!mStarted) {
                        mStarted = true;
                        if (EFreeplay* freeplay = EFreeplay::GetRunning())
                            freeplay->AnnounceEvent(event, person->mPosition, person);
                    }
                    CrowdSetRole(person, EPerson::kRoleGangster, 5);
                    person->ShowEscapeIcon(true);
                    PushActionOf<EActionFightPerson>(*person, 4, PushPhysics::kRefuse,
                                                     static_cast<EGenericObject*>(opponent), true, 0.5f,
                                                     true);
                }
            } else {
                // No actions left with an opponent still set means the chase has not begun or a
                // walk or fight is over, so the fighter runs at the opponent again.
                person->SetFleeing(true, true, true);
                person->SetSpeed(4.0f);
                PushActionWith<EActionFindPath>(*person, 4, PushPhysics::kRefuse, [&](EActionFindPath& a) {
                    return a.InitToObject(person, opponent, 25, 0.0f, 10.0f, 200.0f);
                });
            }
            continue;
        }
        if (person->HasActions()) continue;
        if (CrowdInsideArea(area, person)) {
            // Choosing only stores the id; the chase starts in the next update through the branch
            // above.
            if (EPerson* opponent = ChooseOpponent(person, *event))
                fighter.opponent = opponent->GetID();
            else
                person->PlayAnimation(BLString("demonstrate"), true, true, false);
        } else {
            FPCrowdMoveToArea(person, area);
        }
    }
    return 0;
}

// Fights and negotiations carry the target's id in Data0. Someone left unhealthy by a fight gets
// the event's number, which ties the casualty to this event.
int EFPObserverPunchFest::OnActionFinished(const char* action, EActionInfo* info) {
    if (!action || !info) return 0;
    const BLString name(action);
    if (name == "EActionFightPerson") {
        EPerson* target = CrowdFindPerson(info->Data0.GetInt());
        auto* event = CrowdEventOf<EFPPunchFest>(EFPEventSlot::EFPPunchFest);
        if (target && event && target->mLifeState != EPerson::kHealthy)
            target->mSavedInts[0] = event->GetSequenceNumber();
    } else if (name == "EActionFindPath") {
        // The owner is not compared here, so the first finished path reported to this observer
        // counts as arrival.
        mArrived = true;
    } else if (name == "EActionNegotiate") {
        const int32_t target = info->Data0.GetInt();
        for (Fighter& fighter : mMembers) {
            if (fighter.person != target) continue;
            // Update lowers the pause by the step, so 60 lasts about 1200 updates at 0.05. Only
            // the target's own record changes; someone who had chosen him as opponent keeps that
            // choice.
            fighter.pause = 60.0f;
            if (EPerson* person = CrowdFindPerson(target)) {
                fighter.opponent = -1;
                person->ClearActions();
            }
        }
    }
    return 0;
}

// A fighter is stored as three 4-byte values, the 12 bytes per entry that SerializeFrom checks
// for.
bool EFPObserverPunchFest::SerializeTo(EArchive& archive) {
    if (!EFPObserver::SerializeTo(archive)) return false;
    archive.Write(mFinished);
    archive.Write(mArea);
    archive.Write(mArrived);
    archive.Write(mStarted);
    archive.Write(int32_t(mMembers.size()));
    for (const Fighter& fighter : mMembers) {
        archive.Write(fighter.person);
        archive.Write(fighter.pause);
        archive.Write(fighter.opponent);
    }
    archive.Write(mTimer);
    return true;
}

// As in the other observers, the fields are assigned only after the last read has succeeded.
bool EFPObserverPunchFest::SerializeFrom(EArchive& archive) {
    if (!EFPObserver::SerializeFrom(archive)) return false;
    bool finished = false, arrived = false, started = false;
    int32_t area = -1, count = -1;
    float timer = 0.0f;
    archive.Read(finished);
    archive.Read(area);
    archive.Read(arrived);
    archive.Read(started);
    archive.Read(count);
    if (archive.IsDamaged() || count < 0 || int64_t(count) * 12 > archive.GetRemainingBytes()) return false;
    std::vector<Fighter> members(static_cast<size_t>(count));
    for (Fighter& fighter : members) {
        archive.Read(fighter.person);
        archive.Read(fighter.pause);
        archive.Read(fighter.opponent);
    }
    archive.Read(timer);
    if (archive.IsDamaged()) return false;
    mFinished = finished;
    mArea = area;
    mArrived = arrived;
    mStarted = started;
    mMembers = std::move(members);
    mTimer = timer;
    return true;
}

namespace fpobservers {

// Ties each class to the same kTypeId that its constructors hand to the base, so the two cannot
// drift apart. Has to run before one of these observers is made by its type id.
void RegisterCrowdObservers() {
    SetFactory(EFPObserverDemonstration::kTypeId, &fpobservers::MakeObserver<EFPObserverDemonstration>);
    SetFactory(EFPObserverRiotMob::kTypeId, &fpobservers::MakeObserver<EFPObserverRiotMob>);
    SetFactory(EFPObserverPunchFest::kTypeId, &fpobservers::MakeObserver<EFPObserverPunchFest>);
}

} // namespace fpobservers
