/*
 * Removes a dead person once the spot is unseen, nothing else has a claim on the body and no
 * controllable unit is close. CheckObject works through the reasons to restart and then counts
 * down, CheckSurroundings looks for units around the body, and Execute deletes it. The person is
 * looked up by id on each call, so one that has vanished lets the marker finish without effect.
 */
#include "Game/freeplay/markers/EFPDestructionMarkerKilledPerson.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEvent.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "render/ViewHelper.h"

namespace {

EPerson* KilledPersonFind(int32_t id) {
    EScene* scene = GetScene();
    return scene ? dynamic_cast<EPerson*>(scene->FindPerson(id)) : nullptr;
}

// The incident number of the running animal-cadaver incident; -1 when none runs.
int32_t KilledPersonCadaverNumber() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    const EFPEvent* cadaver = freeplay ? freeplay->GetEventMember(EFPEventSlot::EFPAnimalCadaver) : nullptr;
    return cadaver ? cadaver->GetSequenceNumber() : -1;
}

} // namespace

// The person must not be null; it is read at once.
EFPDestructionMarkerKilledPerson::EFPDestructionMarkerKilledPerson(EPerson* person)
    : EFPDestructionMarker(person->GetLogicalPosition(), person->GetID(), kTypeId),
      mCountdown(person->IsAnimal() ? 0 : 3) {}

bool EFPDestructionMarkerKilledPerson::SerializeTo(EArchive& archive) {
    if (!EFPDestructionMarker::SerializeTo(archive)) return false;
    archive.Write(mCountdown);
    return true;
}

bool EFPDestructionMarkerKilledPerson::SerializeFrom(EArchive& archive) {
    return ReadWithBase(archive, [&] {
        int32_t countdown = 0;
        archive.Read(countdown);
        if (archive.IsDamaged()) return false;
        mCountdown = countdown;
        return true;
    });
}

int EFPDestructionMarkerKilledPerson::CheckObject() {
    if (const int seen = WaitWhileSeen(); seen != 0) return seen;
    EPerson* person = KilledPersonFind(mObjectId);
    if (!person) return 0;
    // Restarting here leaves the countdown untouched; it runs only when nothing holds the body
    // back.
    if (person->GetParentObject() || person->mHolderId != -1 || person->mHidden) return 2;
    // Animals outside every incident carry -1 as their number, as an idle incident does:
    // only a running cadaver incident keeps its animal.
    const int32_t cadaver = KilledPersonCadaverNumber();
    if (person->IsAnimal() && cadaver >= 0 && person->mSavedInts[0] == cadaver) return 2;
    EScene* scene = GetScene();
    if (EScene::Selection* selection = scene ? scene->GetSelection() : nullptr)
        if (selection->Find(person)) return 2;
    // The test sees the value before the decrement: 3, 2 and 1 answer 2, then 0 answers 0, so a
    // human body passes at the fourth try.
    const int32_t countdown = mCountdown--;
    return countdown <= 0 ? 0 : 2;
}

int EFPDestructionMarkerKilledPerson::CheckSurroundings() {
    EPerson* person = KilledPersonFind(mObjectId);
    if (!person) return 0;
    // Measured from where the body lies now, not from the marker's saved position.
    const float d = MetersToUnits(MarkerCleanupValues().mKilledPersonRadius);
    const VisVector_cl& p = person->GetLogicalPosition();
    return AnyUnitInArea(VisVector_cl(p.x - d, p.y - d, p.z, 1), VisVector_cl(p.x + d, p.y + d, p.z, 1)) ? 1
                                                                                                         : 0;
}

void EFPDestructionMarkerKilledPerson::Execute() {
    EPerson* person = KilledPersonFind(mObjectId);
    EScene* scene = GetScene();
    if (!person || !scene) return;
    // The selection must let go of the person before it is deleted.
    scene->Deselect(person);
    scene->DeleteActor(person);
}
