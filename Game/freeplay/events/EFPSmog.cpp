#include "Game/freeplay/events/EFPSmog.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "platform/os/random.h"

namespace {

// joined at the merge: the car-accident event stages an accident with the prefix and the
// event number and answers the hidden set vehicle's identifier; until it joins, no
// accident is staged (-1).
int32_t SmogStageAccident(const char* /*prefix*/, int32_t /*eventNumber*/) {
    return -1;
}

bool SmogIsVictim(EFPEvent& event, const EPerson* person) {
    if (!person || person->mLifeState != EPerson::kHealthy) return false;
    if (person->GetRoleType() != EPerson::kRoleCivilian || person->mSavedInts[0] >= 0) return false;
    if (person->mHolderId != -1 || person->mInVehicle || person->mHidden || person->GetContainingHouse())
        return false;
    return event.IsPositionUsable(person->mPosition, false);
}

} // namespace

EFPSmog::EFPSmog() : EFPEvent(BLWString(u"EFPSmog")) {
    mDisplayName = u"ID_FREEPLAY_EVENT_SMOG";
}

void EFPSmog::CauseAccidents() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    const char* prefix = freeplay && freeplay->IsMultiplayerMode() ? "mp_" : "";
    const int count = 1 + os::rand() % 2;
    for (int i = 0; i < count; ++i)
        mAccidentVehicles.push_back(SmogStageAccident(prefix, GetSequenceNumber()));
}

EPerson* EFPSmog::StrikeOne() {
    EScene* scene = GetScene();
    if (!scene) return nullptr;
    EPerson* chosen = nullptr;
    fpcommon::CandidatePicker picker;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        EPerson* person = Actor::AsPerson(n->GetValue());
        if (SmogIsVictim(*this, person) && picker.Offer()) chosen = person;
    }
    if (!chosen) return nullptr;
    chosen->Contaminate(2);
    chosen->PlayAnimation(BLString("cough"), true, false, false);
    chosen->ClearActions();
    chosen->SetPath(nullptr, true, 0.0f, true);
    chosen->mSavedInts[0] = GetSequenceNumber();
    mStruckPersons.push_back(chosen->GetID());
    return chosen;
}

void EFPSmog::InjurePersons() {
    for (int32_t i = 0; i < mMaxInjured; ++i)
        if (EPerson* person = StrikeOne()) mLastStruckPosition = person->mPosition;
}

void EFPSmog::InjureOnePerson() {
    EPerson* person = StrikeOne();
    if (!person) return;
    person->mLife *= 0.5f;
    ++mInjuredCount;
}
