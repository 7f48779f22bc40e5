/*
 * Runs an incident in which one unnamed passer-by is contaminated and an observer, given the
 * radius and chance, carries it on. Start draws the event's number and gives it to the first
 * patient and the observer; Update then judges the incident by asking the freeplay for counts
 * under the event's number. Parameters must be loaded before Start, since the observer gets their
 * values at that moment.
 */
#include "Game/freeplay/events/EFPSwineFlu.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/events/FPNamedParts.h"
#include "Game/freeplay/observers/EFPObserverIncidents.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"

EFPSwineFlu::EFPSwineFlu() : EFPEvent(BLWString(u"EFPSwineFlu")) {
    mDisplayName = u"ID_FREEPLAY_EVENT_SWINEFLU";
}

bool EFPSwineFlu::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mInfectionRadius);
    archive.Write(mInfectionChance);
    archive.Write(mMapType);
    return true;
}

bool EFPSwineFlu::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    float radius = 0.0f;
    int32_t chance = 0, mapType = 1;
    archive.Read(radius);
    archive.Read(chance);
    archive.Read(mapType);
    // The values stay in locals until here, so a damaged record leaves the fields alone.
    if (archive.IsDamaged()) return false;
    mInfectionRadius = radius;
    mInfectionChance = chance;
    mMapType = mapType;
    return true;
}

bool EFPSwineFlu::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    if (reset) {
        mInfectionRadius = 5.0f;
        mInfectionChance = 30;
    }
    const bool radius = fpcommon::ReadMetreValue(element, "InfectionRadius", mInfectionRadius);
    const bool chance = ReadIntValue(element, "InfectionChance", mInfectionChance);
    const bool mapType = ReadIntValue(element, "MapType", mMapType);
    // The drill texts are set after LoadBaseParameters and so have the last word when the file
    // gives MapType 2.
    if (mapType && mMapType == 2) {
        mDisplayName = u"ID_FREEPLAY_EVENT_SWINEFLU_MAP_DRILL";
        mSupervisorStart = u"ID_SUPERV_EVENT_109";
    }
    return base && radius && chance && mapType;
}

int32_t EFPSwineFlu::GetScore() {
    return fpnamed::ClassScore(*this);
}

bool EFPSwineFlu::IsFirstPatient(const EPerson* person) {
    if (!person || person->mLifeState > EPerson::kHealthy || person->IsContaminated()) return false;
    if (person->CanDive()) return false;
    const int32_t role = person->GetRoleType();
    if (role == EPerson::kRoleSquad || role == EPerson::kRoleDrowning || role == EPerson::kRoleAnimal)
        return false;
    if (person->mHolderId != -1 || person->mAttachedToId != 0 || person->mHidden) return false;
    const BLWString& name = person->GetName();
    // A name can mark a person that serves another purpose, as person_suicide_window does; persons
    // without a name or called Unnamed are open to choice.
    if (!name.IsEmpty() && !(name == u"Unnamed")) return false;
    return IsPositionUsable(person->mPosition, false);
}

int EFPSwineFlu::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    EScene* scene = GetScene();
    if (!scene) return 0;
    EPerson* chosen = nullptr;
    fpcommon::CandidatePicker picker;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        EPerson* person = Actor::AsPerson(n->GetValue());
        if (IsFirstPatient(person) && picker.Offer()) chosen = person;
    }
    if (!chosen) return 0;
    const int32_t number = fpnamed::TakeNumber(*this);
    chosen->Contaminate(2);
    // The number ties the patient to this event; the observer gets the same one, so that persons
    // it infects can be counted with him.
    chosen->mSavedInts[0] = number;
    if (EFreeplay* freeplay = EFreeplay::GetRunning())
        freeplay->AddObserver(
            new EFPObserverSwineFlu(chosen->GetID(), number, mInfectionRadius, mInfectionChance));
    position = chosen->mPosition;
    SetRunning();
    return 2;
}

// A death is checked first and fails the incident at once. Contamination keeps it open, and so do
// hurt persons: with 0 dead, 0 contaminated and 2 hurt it goes on until the hurt count is 0 too.
void EFPSwineFlu::Update() {
    if (!IsRunning()) return;
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!freeplay) return;
    const int32_t number = GetSequenceNumber();
    if (freeplay->CountDeadPersons(number) > 0) {
        Finish(false, true);
        return;
    }
    if (freeplay->CountContaminatedPersons(number) > 0) return;
    if (freeplay->CountHurtPersons(number) == 0) Finish(true, true);
}

namespace fpcommon {

void RegisterSwineFlu() {
    fpevents::SetFactory(fpevents::FindRow(u"EFPSwineFlu"), &fpevents::MakeEvent<EFPSwineFlu>);
}

} // namespace fpcommon
