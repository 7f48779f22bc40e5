/*
 * These helpers serve the incident observers: they look up and test persons, draw chances, find
 * the event in the running freeplay mission and change or announce things through it. The lookups
 * answer null when the scene, the mission or the object is not there. A change to a person takes
 * effect at once on the object passed in, and nothing is kept here between calls.
 */
#include "Game/freeplay/observers/FPObserverCommon.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEvent.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "platform/os/random.h"

namespace fpobservers {

EPerson* FindPersonById(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? Actor::AsPerson(scene->FindPerson(id)) : nullptr;
}

// A null person is simply not free, so the result of FindPersonById can go straight in.
bool IsFreePerson(const EPerson* person) {
    return person && !person->mInVehicle && person->mHolderId == -1 &&
           person->mLifeState == EPerson::kHealthy && !person->mHidden;
}

float DrawChance() {
    return float(os::rand()) / 32767.0f;
}

bool ChanceSucceeds(float percent) {
    // The comparison is strict, so 0 percent never succeeds. At 25 percent, draws of 0 to 8191
    // succeed, since 8191 / 32767 is just under 0.25.
    return percent * 0.01f > DrawChance();
}

EFPEvent* FindEventOfClass(const char16_t* className) {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!freeplay) return nullptr;
    const BLWString name(className);
    for (int i = 0; i < freeplay->GetEventCount(); ++i)
        if (freeplay->GetEvent(i)->GetClassName() == name) return freeplay->GetEvent(i);
    return nullptr;
}

void MakeGangster(EPerson* person, int32_t behaviour) {
    if (person->GetRoleType() != EPerson::kRoleGangster) person->SetRole(EPerson::kRoleGangster, false);
    person->SetBehaviour(behaviour);
}

bool FleeAlongNearestPath(EPerson* person, const char* prefix) {
    EPath* path = FindNearestPath(prefix, person->mPosition, true);
    // Without a path the person is left untouched, its actions included.
    if (!path) return false;
    person->mEscapePathName = path->GetName();
    person->ClearActions();
    person->SetFleeing(true, true, false);
    person->SetPath(path, true, 0.0f, false);
    return true;
}

void ResumeStandardPath(EPerson* person) {
    if (person->mStandardPathName.GetLength() == 0) return;
    // On along the path towards its last node, as every standard path is walked.
    person->SetPathByNameW(person->mStandardPathName.GetText(), true, 0.0f);
}

void Announce(EFPEvent* event, const VisVector_cl& position, EGenericObject* focus) {
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (freeplay && event) freeplay->AnnounceEvent(event, position, focus);
}

} // namespace fpobservers
