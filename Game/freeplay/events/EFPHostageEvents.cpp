/*
 * Stages two crimes in open houses, a hostage taking and a bank robbery, on a shared base. Prepare
 * collects the houses by name and hides the marker person inside, ChooseCulprit pairs a free
 * civilian with a house in reach, and Start queues that person's way in. Start then answers 1 for
 * a quiet start and adds an observer to the freeplay, which Update checks for until the event is
 * running. mCulpritId ties these steps together: -1 means the event is free, and it has to return
 * to -1 when the crime ends or falls through.
 */
#include "Game/freeplay/events/EFPHostageEvents.h"

#include "Game/actions/EActionFindPath.h"
#include "Game/actions/PushAction.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/observers/EFPObserverHostages.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "re_dodeziz/console/console.h"

#include <cmath>

namespace {

EScene* HostageScene() {
    return GetScene();
}

// Events keep ids instead of pointers and resolve them at each use. Null comes back without a
// scene or when the id no longer leads to an open house.
EOpenHouse* HostageHouse(int32_t id) {
    EScene* scene = HostageScene();
    return scene ? Actor::AsOpenHouse(scene->FindOpenHouse(id)) : nullptr;
}

EPerson* HostagePerson(int32_t id) {
    EScene* scene = HostageScene();
    return scene ? Actor::AsPerson(scene->FindPerson(id)) : nullptr;
}

// The marker is a person object that stands for a spot inside the house, not an occupant. Null is
// allowed and answers false, so lookups can be passed straight in.
bool HostageIsMarker(const EPerson* person) {
    return person && person->GetName() == u"house_person";
}

// Height counts too, so a house far above or below the person is farther away than it looks on the
// map.
float HostageDistance3(const VisVector_cl& a, const VisVector_cl& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The person is taken out of its own doings: actions, path and default path go.
void HostageStopPerson(EPerson* person) {
    person->ClearActions();
    person->SetPath(nullptr, true, 0.0f, false);
    person->mStandardPathName = BLWString();
}

} // namespace

// --- The shared shape ----------------------------------------------------------------------

EFPHouseCrimeEvent::EFPHouseCrimeEvent(const char16_t* className, const char16_t* textId,
                                       const char16_t* houseName, const char* secondKey, float secondValue)
    : EFPEvent(BLWString(className)), mSecondValue(secondValue), mHouseName(houseName), mSecondKey(secondKey),
      mSecondDefault(secondValue) {
    mDisplayName = textId;
}

// Distance, second value, culprit: SerializeFrom must read them in this order. The second value is
// the one parameter whose key differs between the two events.
bool EFPHouseCrimeEvent::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mMaxDistance);
    archive.Write(mSecondValue);
    archive.Write(mCulpritId);
    return true;
}

// The fields are assigned after the damage check, so a broken archive leaves them untouched.
bool EFPHouseCrimeEvent::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    float distance = mMaxDistance, second = mSecondValue;
    int32_t culprit = -1;
    archive.Read(distance);
    archive.Read(second);
    archive.Read(culprit);
    if (archive.IsDamaged()) return false;
    mMaxDistance = distance;
    mSecondValue = second;
    mCulpritId = culprit;
    return true;
}

void EFPHouseCrimeEvent::Prepare() {
    EFPEvent::Prepare();
    EScene* scene = HostageScene();
    if (scene) {
        const BLWString houseName(mHouseName);
        for (auto* n = scene->mOpenHouses.First(); n; n = scene->mOpenHouses.Next(n)) {
            EOpenHouse* house = Actor::AsOpenHouse(n->GetValue());
            // The name must match exactly; several houses may carry it, and all are kept.
            if (!house || !(house->GetName() == houseName)) continue;
            mHouses.push_back(house->GetID());
            bool marked = false;
            for (int32_t id : house->mOtherPersons) {
                EPerson* person = HostagePerson(id);
                if (!HostageIsMarker(person)) continue;
                person->Hide();
                marked = true;
            }
            // A house without a marker is logged but stays in the list. The robbery refuses such a
            // house at its start, while the hostage taking just leaves out the walk to the marker.
            if (!marked)
                ConPrintAndLog("FreeplayEvent %S: '%S' missing in bank", GetClassName().GetText(),
                               BLWString(kHousePersonName).GetText());
        }
    }
    mCulpritId = -1;
}

// The configured average is scaled by the time of day: an average of 2 with a factor of 0.5 gives
// 1. Without a running freeplay the plain average is used.
float EFPHouseCrimeEvent::GetFrequency() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? mAverageFrequency * freeplay->GetTimeOfDayFactor(GetClassName()) : mAverageFrequency;
}

bool EFPHouseCrimeEvent::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    if (reset) {
        mMaxDistance = 2500.0f;
        // The constructor kept its starting value for this: 300 for the hostage taking, 15 for the
        // robbery.
        mSecondValue = mSecondDefault;
    }
    const bool distance = fpcommon::ReadMetreValue(element, "MaxDistance", mMaxDistance);
    const bool second = ReadFloatValue(element, mSecondKey, mSecondValue);
    return base && distance && second;
}

int32_t EFPHouseCrimeEvent::GetScore() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? freeplay->GetEventScore(GetClassName()) : 0;
}

void EFPHouseCrimeEvent::CollectActors(std::vector<int32_t>& ids) const {
    if (mCulpritId >= 0) ids.push_back(mCulpritId);
}

// Draws one house among those that are near enough, undamaged and sufficiently occupied, or
// answers null. The distance must be strictly below mMaxDistance.
EOpenHouse* EFPHouseCrimeEvent::FindHouseFor(const EPerson* person, int minimumInside) {
    if (!person) return nullptr;
    EOpenHouse* chosen = nullptr;
    fpcommon::CandidatePicker picker;
    for (int32_t id : mHouses) {
        EOpenHouse* house = HostageHouse(id);
        if (!house) continue;
        if (!(HostageDistance3(house->mPosition, person->mPosition) < mMaxDistance)) continue;
        if (house->mBurning || house->mBurnState != EGenericObject::kBurnNormal) continue;
        // mOtherPersons includes the marker when the house has one. A minimum of 2 therefore means
        // the marker and at least one real occupant.
        if (int(house->mOtherPersons.size()) < minimumInside) continue;
        if (picker.Offer()) chosen = house;
    }
    return chosen;
}

// Goes through all persons and draws one among those who have a house in reach. On success the
// person and house belong together; otherwise both are null. The house search comes last because
// it loops over the houses for each person who passed the simpler tests.
EPerson* EFPHouseCrimeEvent::ChooseCulprit(EOpenHouse*& house, int minimumInside, bool refuseLeaving) {
    house = nullptr;
    EScene* scene = HostageScene();
    if (!scene) return nullptr;
    EPerson* chosen = nullptr;
    fpcommon::CandidatePicker picker;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        EPerson* person = Actor::AsPerson(n->GetValue());
        if (!person || person->mLifeState >= EPerson::kInjured) continue;
        if (person->GetRoleType() != EPerson::kRoleCivilian || !IsCivilianPrototype(person)) continue;
        // Someone on the way into a house is about to be inside, and the culprit has to start
        // outside.
        if (person->FindAction("EActionEnterHouse") || person->FindAction("EActionUpdateEnteredHouse"))
            continue;
        if (refuseLeaving && person->FindAction("EActionLeaveHouse")) continue;
        if (!IsPositionUsable(person->mPosition, false)) continue;
        if (person->mContainingHouseId != -1 || person->GetContainingHouse()) continue;
        if (person->mAttachedToId != 0 || person->mHolderId != -1 || person->mInVehicle) continue;
        EOpenHouse* found = FindHouseFor(person, minimumInside);
        if (!found) continue;
        if (picker.Offer()) {
            // Both are replaced together; changing one alone would send the culprit to a house
            // that was found for somebody else.
            chosen = person;
            house = found;
        }
    }
    return chosen;
}

void EFPHouseCrimeEvent::TakeNumber() {
    // -1 means no number yet. A second call keeps the first number, so whatever already carries it
    // stays valid.
    if (mSequenceNumber != -1) return;
    if (EFreeplay* freeplay = EFreeplay::GetRunning()) mSequenceNumber = freeplay->TakeEventNumber();
}

// --- Hostage taking ------------------------------------------------------------------------

EFPHostageTaking::EFPHostageTaking()
    : EFPHouseCrimeEvent(u"EFPHostageTaking", u"ID_FREEPLAY_EVENT_HOSTAGETAKING", u"hostages",
                         "TimeFlightCar", 300.0f) {}

// Sends a civilian into a house to take the others hostage. The id test at the top refuses a
// second start while a gangster is still kept.
int EFPHostageTaking::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    if (mCulpritId != -1) return 0;
    EOpenHouse* house = nullptr;
    EPerson* gangster = ChooseCulprit(house, 2, false);
    if (!gangster) return 0;
    position = gangster->mPosition;
    const VisVector_cl outer = house->GetEntrancePosition(true);
    const VisVector_cl inner = house->GetEntrancePosition(false);
    gangster->mStandardPathName = BLWString();
    gangster->mEscapePathName = BLWString();
    gangster->SetPath(nullptr, true, 0.0f, false);

    // The first action interrupts what the gangster was doing; the rest are appended and run in
    // this order: to the outer entrance, turn to the inner one, enter, walk to the marker, tag.
    PushActionWith<EActionFindPath>(*gangster, kPushInterrupt, PushPhysics::kRefuse, [&](EActionFindPath& a) {
        return a.InitToPoint(gangster, outer.x, outer.y, outer.z, 0);
    });
    gangster->PushActionTurnToPoint(kPushAppend, inner.x, inner.y, inner.z, 0.0f);
    gangster->PushActionEnterHouse(kPushAppend, house);
    // The loop works on a copy, so a change to the house's own list while persons are being
    // handled cannot upset it.
    const std::vector<int32_t> inside = house->mOtherPersons;
    for (int32_t id : inside) {
        EPerson* person = HostagePerson(id);
        if (!person || person == gangster) continue;
        if (HostageIsMarker(person)) {
            // The marker is visible just while the walk to its position is pushed, then hidden
            // again as Prepare left it.
            person->Show();
            gangster->MoveToPosition(kPushAppend, person->mPosition, false);
            person->Hide();
            continue;
        }
        // Real occupants lose their own plans and are marked as engaged in an event.
        HostageStopPerson(person);
        person->mEventEngaged = 1;
    }
    // Appended last, so the gangster reaches the tag after the whole way in is done.
    gangster->PushActionTag(kPushAppend, "gangster_in_house_HT");

    mCulpritId = gangster->GetID();
    TakeNumber();
    // Must follow TakeNumber, or the gangster would carry -1 instead of the event's number.
    gangster->mSavedInts[0] = GetSequenceNumber();
    SetQuietStart();
    if (EFreeplay* freeplay = EFreeplay::GetRunning())
        freeplay->AddObserver(new EFPObserverHostageTaking(mCulpritId));
    return 1;
}

void EFPHostageTaking::Update() {
    if (mCulpritId == -1) return;
    const bool present = HostagePerson(mCulpritId) != nullptr;
    if (IsRunning()) {
        // Once running, a gangster who is no longer in the scene ends the event as a success.
        if (!present) Conclude(true);
        return;
    }
    // Gone, or the observer ended (nobody else inside), before anything was announced:
    // the event was never under way, and a kept gangster would refuse every later start.
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    if (present && freeplay && freeplay->HasObserver(EFPObserverHostageTaking::kTypeId)) return;
    mCulpritId = -1;
    DropQuietStart();
}

// The id is cleared so that Update returns at once from here on and a later Start is not refused.
void EFPHostageTaking::Conclude(bool success) {
    mCulpritId = -1;
    Finish(success, true);
}

// --- Bank robbery -------------------------------------------------------------------------

EFPBankRobbery::EFPBankRobbery()
    : EFPHouseCrimeEvent(u"EFPBankRobbery", u"ID_FREEPLAY_EVENT_BANKROBBERY", u"bank", "TimeInBank", 15.0f) {}

// Sends a civilian to the marker in a bank. An observer left from an earlier robbery blocks the
// start. No occupants are required (minimum 0), and persons just leaving a house are passed over.
int EFPBankRobbery::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (freeplay && freeplay->HasObserver(EFPObserverBankRobbery::kTypeId)) return 0;
    EOpenHouse* bank = nullptr;
    EPerson* robber = ChooseCulprit(bank, 0, true);
    if (!robber) return 0;
    EPerson* marker = nullptr;
    for (int32_t id : bank->mOtherPersons) {
        EPerson* person = HostagePerson(id);
        if (HostageIsMarker(person)) {
            marker = person;
            break;
        }
    }
    // The marker is the robber's destination. The refusal comes before the robber is changed in
    // any way, so a failed start leaves that person's plans intact.
    if (!marker) return 0;
    position = robber->mPosition;
    robber->mEscapePathName = BLWString();
    // Clears the action queue first, so the walk appended below starts without older actions ahead
    // of it.
    HostageStopPerson(robber);

    marker->Show();
    robber->MoveToPosition(kPushAppend, marker->mPosition, false);
    marker->Hide();
    robber->PushActionTag(kPushAppend, "gangster_in_house_BR");
    robber->mCulprit = 1;

    mCulpritId = robber->GetID();
    TakeNumber();
    robber->mSavedInts[0] = GetSequenceNumber();
    SetQuietStart();
    if (freeplay) freeplay->AddObserver(new EFPObserverBankRobbery(mCulpritId));
    return 1;
}

// Before the event runs, it checks whether the robbery can still happen; while it runs,
// WatchCasualty judges the robber.
void EFPBankRobbery::Update() {
    if (mCulpritId == -1) return;
    if (!IsRunning()) {
        // Caught or gone before the robbery was announced, or the observer ended (nobody
        // else in the bank): free the event again.
        const EFreeplay* freeplay = EFreeplay::GetRunning();
        if (!HostagePerson(mCulpritId) ||
            (freeplay && !freeplay->HasObserver(EFPObserverBankRobbery::kTypeId))) {
            mCulpritId = -1;
            DropQuietStart();
        }
        return;
    }
    fpcommon::WatchCasualty(*this, mCulpritId);
    // WatchCasualty may have ended the event, so the running state is asked again and the robber
    // released.
    if (!IsRunning()) mCulpritId = -1;
}

namespace fpcommon {

// The names must be those given to the constructors, since the table rows are found by them.
void RegisterHostageEvents() {
    fpevents::SetFactory(fpevents::FindRow(u"EFPHostageTaking"), &fpevents::MakeEvent<EFPHostageTaking>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPBankRobbery"), &fpevents::MakeEvent<EFPBankRobbery>);
}

} // namespace fpcommon
