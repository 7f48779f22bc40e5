/*
 * Links persons, actions and paths to two running freeplay events. Both observers keep ids rather
 * than pointers and look persons up again at each call, so a person who has gone is met as null.
 * For a homicide, the event's sequence number is the link: recruits get it in mSavedInts[0], and
 * the victim check later finds the gang by that same number. For a jailbreak, Update starts the
 * flight once and OnPathEnd finishes the event. The value 1 from Update reports that an observer
 * is done.
 */
#include "Game/freeplay/observers/EFPGangObservers.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEvent.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "platform/os/random.h"

#include <vector>

namespace {

EPerson* GangFindPerson(int32_t id) {
    EScene* scene = GetScene();
    return scene ? Actor::AsPerson(scene->FindPerson(id)) : nullptr;
}

// Null stands both for no running freeplay and for an empty slot, so callers handle the two alike.
EFPEvent* GangEvent(EFPEventSlot slot) {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? freeplay->GetEventMember(slot) : nullptr;
}

} // namespace

// --- Homicide ------------------------------------------------------------------------------

EFPObserverHomicide::EFPObserverHomicide() : EFPObserver(kTypeId, -1) {}

EFPObserverHomicide::EFPObserverHomicide(EPerson* murderer, int32_t victim, float attractorRadius)
    : EFPObserver(kTypeId, murderer ? murderer->GetID() : -1), mVictim(victim),
      mAttractorRadius(attractorRadius) {}

int EFPObserverHomicide::Update() {
    if (mFinished) return 1;
    EPerson* murderer = GangFindPerson(mWatchedId);
    // Watching ends as soon as the murderer is gone, sits in a vehicle, is held by someone or is
    // no longer healthy. The checks are made afresh each time because nothing here notifies the
    // observer of such a change.
    if (!murderer || murderer->mInVehicle || murderer->mHolderId != -1 ||
        murderer->mLifeState != EPerson::kHealthy)
        return 1;
    return 0;
}

int EFPObserverHomicide::OnActionFinished(const char* action, EActionInfo* info) {
    if (!action || !info) return 0;
    const BLString name(action);
    EPerson* murderer = GangFindPerson(mWatchedId);
    EFPEvent* event = GangEvent(EFPEventSlot::EFPHomicide);
    // Without an event the number is -1. The victim branch below demands a number of at least 0,
    // so persons whose saved value is -1 are not taken for gang members.
    const int32_t number = event ? event->GetSequenceNumber() : -1;
    EScene* scene = GetScene();
    if (name == "EActionTag") {
        const char* tag = info->Data0.GetPointerAs<const char>();
        // Only a tag action owned by the murderer himself counts, and its text must be exactly
        // "homicide".
        if (!murderer || info->Owner != murderer || !tag || BLString(tag).Compare("homicide") != 0 || !scene)
            return 0;
        // Gives 0 to 3 accomplices: a random 6 asks for 2, while 8 asks for 0 and the search is
        // skipped.
        const int wanted = os::rand() % 4;
        ESceneGrid& grid = scene->GetGrid();
        if (wanted == 0 || !grid.FindActorsNearActor(murderer, mAttractorRadius, kActorPerson)) return 0;
        // The persons are copied out first, because the grid's result list is shared and the calls
        // made on each recruit could lead to another search.
        std::vector<EPerson*> found;
        for (int i = 0; i < grid.GetResultCount(); ++i)
            if (EPerson* person = Actor::AsPerson(grid.GetResult(i))) found.push_back(person);
        int taken = 0;
        for (EPerson* person : found) {
            if (taken >= wanted) break;
            // Skipped persons do not count towards the wanted number. With 2 wanted and a list of
            // murderer, injured civilian and three fit civilians, the first two fit ones join. If
            // the list runs out, fewer join.
            if (person == murderer || person->mLifeState != EPerson::kHealthy) continue;
            if (person->GetRoleType() != EPerson::kRoleCivilian || !EFPEvent::IsCivilianPrototype(person))
                continue;
            if (event && !event->IsPositionUsable(person->mPosition, false)) continue;
            if (person->GetContainingHouse() || person->mInVehicle || person->mHolderId != -1) continue;
            // The old walk and both path names are cleared before the role changes, so no civilian
            // route is left to compete with the move to the murderer.
            person->SetPath(nullptr, true, 0.0f, false);
            person->mStandardPathName = BLWString();
            person->mEscapePathName = BLWString();
            person->SetRole(EPerson::kRoleGangster, false);
            person->SetBehaviour(1);
            // A recruit takes over the murderer's present icon and fleeing state, so he matches
            // the gang even if it is already on the run.
            person->SetEscapeIconHidden(murderer->mHideEscapeIcon != 0);
            if (person->mRole && murderer->mRole) person->mRole->mFleeing = murderer->mRole->mFleeing;
            person->MoveToObject(4, murderer, 36, 0.0f, 50.0f, 200.0f);
            person->mSavedInts[0] = number;
            ++taken;
        }
        return 0;
    }
    if (name == "EActionCheckVictim" && info->Data0.GetInt() == mVictim && scene && number >= 0) {
        // The police have found the body: the whole gang runs.
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
            EPerson* person = Actor::AsPerson(n->GetValue());
            // The number alone is not enough: the role test leaves out persons tagged with this
            // event who are not gangsters.
            if (!person || person->mSavedInts[0] != number || person->GetRoleType() != EPerson::kRoleGangster)
                continue;
            person->SetEscapeIconHidden(false);
            if (person->mRole) person->mRole->mFleeing = true;
        }
    }
    return 0;
}

bool EFPObserverHomicide::SerializeTo(EArchive& archive) {
    if (!EFPObserver::SerializeTo(archive)) return false;
    archive.Write(mFinished);
    archive.Write(mVictim);
    archive.Write(mAttractorRadius);
    return true;
}

// Values are read in the order SerializeTo wrote them, into locals first. A damaged archive
// therefore leaves this class's own fields unchanged.
bool EFPObserverHomicide::SerializeFrom(EArchive& archive) {
    if (!EFPObserver::SerializeFrom(archive)) return false;
    bool finished = false;
    int32_t victim = -1;
    float radius = 0.0f;
    archive.Read(finished);
    archive.Read(victim);
    archive.Read(radius);
    if (archive.IsDamaged()) return false;
    mFinished = finished;
    mVictim = victim;
    mAttractorRadius = radius;
    return true;
}

// --- Jailbreak -----------------------------------------------------------------------------

EFPObserverJailbreak::EFPObserverJailbreak() : EFPObserver(kTypeId, -1) {}

// Only this constructor asks for the flight to be started; the default one leaves that off.
EFPObserverJailbreak::EFPObserverJailbreak(EPerson* prisoner)
    : EFPObserver(kTypeId, prisoner ? prisoner->GetID() : -1), mPrisoner(prisoner ? prisoner->GetID() : -1),
      mMustFlee(true) {}

int EFPObserverJailbreak::Update() {
    EFPEvent* event = GangEvent(EFPEventSlot::EFPJailbreak);
    if (mFinished || !event || !event->IsRunning()) return 1;
    EPerson* prisoner = GangFindPerson(mPrisoner);
    EScene* scene = GetScene();
    // A hidden prisoner keeps the flag set, so the start is tried again at each update until he
    // appears. After that it happens once. If no path with the prefix is found, he still flees,
    // but without a path from here.
    if (mMustFlee && prisoner && !prisoner->mHidden && scene) {
        if (EPath* path = scene->FindNearestPathByPrefix("escapepath", prisoner->mPosition)) {
            prisoner->mEscapePathName = path->GetName();
            prisoner->SetPath(path, true, 0.0f, true);
        }
        prisoner->SetFleeing(true, false, false);
        mMustFlee = false;
    }
    return 0;
}

int EFPObserverJailbreak::OnPathEnd(EPath* /*path*/, EGenericObject* object) {
    if (!object || object->GetID() != mPrisoner) return 0;
    EFPEvent* event = GangEvent(EFPEventSlot::EFPJailbreak);
    // With several escaped prisoners each has an observer, so the event may already be over when
    // this one arrives. The running test keeps it from being finished twice.
    if (event && event->IsRunning()) event->Finish(false, true);
    mFinished = true;
    return 0;
}

bool EFPObserverJailbreak::SerializeTo(EArchive& archive) {
    if (!EFPObserver::SerializeTo(archive)) return false;
    archive.Write(mFinished);
    archive.Write(mPrisoner);
    return true;
}

bool EFPObserverJailbreak::SerializeFrom(EArchive& archive) {
    if (!EFPObserver::SerializeFrom(archive)) return false;
    bool finished = false;
    int32_t prisoner = -1;
    archive.Read(finished);
    archive.Read(prisoner);
    if (archive.IsDamaged()) return false;
    mFinished = finished;
    mPrisoner = prisoner;
    mMustFlee = false;
    return true;
}

namespace fpobservers {

void RegisterGangObservers() {
    SetFactory(EFPObserverHomicide::kTypeId, &fpobservers::MakeObserver<EFPObserverHomicide>);
    SetFactory(EFPObserverJailbreak::kTypeId, &fpobservers::MakeObserver<EFPObserverJailbreak>);
}

} // namespace fpobservers
