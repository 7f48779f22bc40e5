/*
 * Buries random passers-by under debris and, for the larger incident, sets houses alight, then
 * watches until the victims and fires are dealt with. A start takes an event number first, because
 * that number goes into each victim's new name and tags the casualties and fires. The shared base
 * picks a person, strikes them down and lays the debris; the two derived events decide how often
 * that happens and what counts as a failed start. Updates look only at the freeplay's counts for
 * the event number, while the list of debris ids serves the start position, the saved form and the
 * removal markers.
 */
#include "Game/freeplay/events/EFPStormEvents.h"

#include "Game/common/archive.h"
#include "Game/effects/EFireObject.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/EFPWeatherGate.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/markers/EFPDestructionMarkerKinds.h"
#include "Game/objects/EHouse.h"
#include "Game/objects/EObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/material.h"
#include "Game/scene/scene.h"
#include "platform/os/random.h"
#include "re_dodeziz/xml.h"

#include <cmath>
#include <cstdio>

namespace {

// Debris is set down this far above the victim's own position, measured along z.
constexpr float kStormDebrisLift = 50.0f;
constexpr uint32_t kStormDebrisFlag = 32;

// The two links have different free values: -1 means no holder, but 0 means attached to nothing.
// The name test also stops a second pick, since a victim is renamed as soon as it is chosen and no
// longer passes here.
bool StormIsBuriable(EFPEvent& event, const EPerson* person, bool notInVehicle) {
    if (!person || person->mLifeState >= EPerson::kInjured) return false;
    if (person->CanDive() || person->IsAnimal() || person->GetRoleType() == EPerson::kRoleDrowning)
        return false;
    if (person->mHolderId != -1 || person->mAttachedToId != 0 || person->mHidden) return false;
    if (person->mContainingHouseId != -1 || person->GetContainingHouse()) return false;
    if (notInVehicle && person->mInVehicle) return false;
    // A name the map or an event gave keeps the person out.
    const BLWString& name = person->GetName();
    if (!name.IsEmpty() && !(name == u"Unnamed")) return false;
    return event.IsPositionUsable(person->mPosition, false);
}

} // namespace

// --- The shared shape ---------------------------------------------------------------------

EFPStormDebrisEvent::EFPStormDebrisEvent(const char16_t* className) : EFPEvent(BLWString(className)) {}

// Without a running freeplay there is no score table to ask, so the event counts 1.
int32_t EFPStormDebrisEvent::GetScore() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? freeplay->GetEventScore(GetClassName()) : 1;
}

bool EFPStormDebrisEvent::LoadParameters(const BLXmlElement* element, bool reset) {
    // Each result goes into its own variable before they are joined, so a failed read does not
    // keep the later values or the debris parts from being loaded.
    const bool base = LoadBaseParameters(element, reset);
    if (reset) {
        mMinCountInjured = 4;
        mMaxCountInjured = 6;
    }
    const bool minimum = ReadIntValue(element, "MinCountInjured", mMinCountInjured);
    const bool maximum = ReadIntValue(element, "MaxCountInjured", mMaxCountInjured);
    for (const BLXmlElement* part = element ? element->FirstChildElement("debrisPart") : nullptr; part;
         part = part->NextSiblingElement("debrisPart")) {
        // An element without a prototype names nothing to load.
        if (const char16_t* prototype = part->Attribute("prototype"))
            mDebrisPrototypes.emplace_back(prototype);
    }
    return base && minimum && maximum;
}

// Must run before anyone is struck down or any fire is tagged. A number of 0 or above is kept, so
// calling it again within a start is harmless and all victims share one number.
void EFPStormDebrisEvent::TakeNumber() {
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (mSequenceNumber < 0 && freeplay) mSequenceNumber = freeplay->TakeEventNumber();
}

int32_t EFPStormDebrisEvent::DrawInjuredCount() const {
    // With 4 and 6 the span is 3, so a draw of 7 gives 7 % 3 = 1 and thus 5 persons. The
    // subtraction is done in 64 bits so that extreme limits cannot overflow.
    const int64_t span = int64_t(mMaxCountInjured) - mMinCountInjured + 1;
    const int32_t draw = os::rand();
    return span >= 1 ? mMinCountInjured + int32_t(draw % span) : mMinCountInjured;
}

EPerson* EFPStormDebrisEvent::BuryOne(bool notInVehicle, EGenericObject*& debris) {
    debris = nullptr;
    EScene* scene = GetScene();
    if (!scene) return nullptr;
    EPerson* chosen = nullptr;
    fpcommon::CandidatePicker picker;
    // One pass over all persons: each time the picker accepts a qualified one it replaces the
    // previous choice, so the last accepted person is the victim.
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        EPerson* person = Actor::AsPerson(n->GetValue());
        if (StormIsBuriable(*this, person, notInVehicle) && picker.Offer()) chosen = person;
    }
    if (!chosen) return nullptr;
    const int32_t number = GetSequenceNumber();
    char name[48];
    // Event 12 and person 345 give "EVID12ACID345". Two full-length negative numbers still need
    // only 31 characters with the terminator, so the buffer cannot truncate the name.
    std::snprintf(name, sizeof name, "EVID%dACID%d", number, chosen->GetID());
    chosen->SetName(BLString(name).ToWide());
    // The event number passed here is what UpdateEnd later asks the freeplay's dead and hurt
    // counts for.
    chosen->Kill(EPerson::kReasonUnknown, true, number);

    if (mDebrisPrototypes.empty()) return chosen;
    const BLWString& file = mDebrisPrototypes[size_t(os::rand()) % mDebrisPrototypes.size()];
    EPrototypeManager* manager = GetPrototypeManager();
    EPrototype* prototype = manager ? manager->GetPrototype(file) : nullptr;
    // The victim stays struck down although no debris lies on it. The disaster accepts this, while
    // the smaller event treats the null debris as a failed start.
    if (!prototype) return chosen;

    const VisMatrix3x3_cl rotation = VisMath_cl::EulerToMatrix(float(os::rand() % 360), 0.0f, 0.0f);
    // Set only once a prototype is in hand, so a victim without debris is never marked as
    // enclosed.
    chosen->AddFlags(EGenericObject::kFlagEnclosed);
    auto* object = new EObject(prototype, false);
    scene->AddActor(object, true);
    object->SetPlacementMode(prototype->mPlacement);
    VisVector_cl at = chosen->mPosition;
    at.z += kStormDebrisLift;
    object->SetPositionVector(at);
    object->SetRotation(rotation);
    // The debris refers to its victim by name, so the renaming above has to come first.
    object->mEnclosedPersonName = chosen->GetName();
    object->mHasEnclosedPerson = true;
    object->AddFlags(kStormDebrisFlag);
    // The id is stored, not the pointer, so debris that has since left the scene is simply not
    // found later.
    mDebrisObjects.push_back(object->GetID());
    debris = object;
    return chosen;
}

void EFPStormDebrisEvent::LeaveDebrisMarkers() {
    EScene* scene = GetScene();
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!scene || !freeplay) return;
    for (int32_t id : mDebrisObjects)
        if (EGenericObject* object = scene->FindObject(id))
            freeplay->AddDestructionMarker(new EFPDestructionMarkerDeleteObject(object));
}

void EFPStormDebrisEvent::UpdateEnd(bool watchFires) {
    if (!IsRunning()) return;
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!freeplay) return;
    const int32_t number = GetSequenceNumber();
    // Deaths are checked first: one dead victim fails the event even while others are still hurt
    // or fires burn.
    if (freeplay->CountDeadPersons(number) >= 1) {
        Finish(false, true);
    } else {
        // Returning here skips the markers below, which are left only when the run ends.
        if (freeplay->CountHurtPersons(number) > 0) return;
        if (watchFires && freeplay->GetBurningFireCount(number) > 0) return;
        Finish(true, true);
    }
    LeaveDebrisMarkers();
}

bool EFPStormDebrisEvent::WriteDebrisList(EArchive& archive) {
    archive.Write(int32_t(mDebrisObjects.size()));
    for (int32_t id : mDebrisObjects) archive.Write(id);
    return true;
}

bool EFPStormDebrisEvent::ReadDebrisList(EArchive& archive, std::vector<int32_t>& out) {
    int32_t count = 0;
    archive.Read(count);
    // The count is checked against the bytes left before resizing, so a damaged save cannot force
    // a huge allocation: 1000 ids need 4000 bytes. The product is 64-bit so it cannot wrap.
    if (archive.IsDamaged() || count < 0 || int64_t(count) * 4 > archive.GetRemainingBytes()) return false;
    out.resize(size_t(count));
    for (int32_t& id : out) archive.Read(id);
    return !archive.IsDamaged();
}

// --- The storm disaster ---------------------------------------------------------------------

EFPStormDisaster::EFPStormDisaster() : EFPStormDebrisEvent(u"EFPStormDisaster") {
    mDisplayName = u"ID_MP_EVENT_STORM_DISASTER";
}

bool EFPStormDisaster::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool counts = EFPStormDebrisEvent::LoadParameters(element, reset);
    const bool minimum = ReadIntValue(element, "minCountBurningHouses", mMinCountBurningHouses);
    const bool maximum = ReadIntValue(element, "maxCountBurningHouses", mMaxCountBurningHouses);
    return counts && minimum && maximum;
}

bool EFPStormDisaster::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mMinCountInjured);
    archive.Write(mMaxCountInjured);
    archive.Write(mMinCountBurningHouses);
    archive.Write(mMaxCountBurningHouses);
    return WriteDebrisList(archive);
}

bool EFPStormDisaster::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    int32_t counts[4] = {};
    // The order must match SerializeTo. Values go into locals first, so a damaged archive leaves
    // this class's counts and debris list as they were, though the base part has already been
    // read.
    for (int32_t& c : counts) archive.Read(c);
    std::vector<int32_t> debris;
    if (archive.IsDamaged() || !ReadDebrisList(archive, debris)) return false;
    mMinCountInjured = counts[0];
    mMaxCountInjured = counts[1];
    mMinCountBurningHouses = counts[2];
    mMaxCountBurningHouses = counts[3];
    mDebrisObjects = std::move(debris);
    return true;
}

void EFPStormDisaster::BuryPersonUnderDebris() {
    TakeNumber();
    EGenericObject* debris = nullptr;
    BuryOne(false, debris);
}

void EFPStormDisaster::IgniteRandomHouse() {
    EScene* scene = GetScene();
    if (!scene) return;
    EGenericObject* house = nullptr;
    fpcommon::CandidatePicker houses;
    // Remainders 1 to 4 choose the ordinary houses and 0 the open ones. In both lists, houses that
    // burn or are fully burnt are passed over.
    if (os::rand() % 5 != 0) {
        for (auto* n = scene->mHouses.First(); n; n = scene->mHouses.Next(n)) {
            auto* candidate = dynamic_cast<EGenericObject*>(n->GetValue());
            if (!candidate || candidate->mBurning || candidate->mBurnState == EGenericObject::kBurnFull)
                continue;
            if (IsPositionUsable(candidate->mPosition, false) && houses.Offer()) house = candidate;
        }
    } else {
        for (auto* n = scene->mOpenHouses.First(); n; n = scene->mOpenHouses.Next(n)) {
            auto* candidate = dynamic_cast<EOpenHouse*>(n->GetValue());
            if (!candidate || candidate->mBurning || candidate->mBurnState == EGenericObject::kBurnFull)
                continue;
            if (!IsPositionUsable(candidate->mPosition, false) || !candidate->IsEntranceLow()) continue;
            if (IsPositionUsable(candidate->mPosition, true) && houses.Offer()) house = candidate;
        }
    }
    // There is no second try with another house, so fewer houses may burn than were drawn.
    if (!house || house->mFireChildren.empty()) return;
    EFireObject* fire = nullptr;
    fpcommon::CandidatePicker fires;
    for (EFireObject* candidate : house->mFireChildren)
        if (candidate && candidate->mActive && !candidate->IsInHouse() && fires.Offer()) fire = candidate;
    if (!fire) return;
    TakeNumber();
    fire->Ignite();
    // The fire starts at a fifth of its material's maximum: a maximum of 500 gives a heat of 100.
    // Without a material the heat is left as Ignite set it.
    if (const EMaterial* material = fire->GetMaterial()) fire->mHeat = 0.2f * material->mMaxTemp;
    // The tag ties the fire to this event, so that UpdateEnd holds back success while it burns.
    fire->mIncidentTag = GetSequenceNumber();
    if (EFreeplay* freeplay = EFreeplay::GetRunning()) freeplay->MarkFireTallyStale();
}

int EFPStormDisaster::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    // Without a single "debrisPart" no debris can be laid: striking persons down then
    // would leave casualties no running event looks after.
    if (mDebrisPrototypes.empty()) return 0;
    const int32_t persons = DrawInjuredCount();
    // Same draw as for the injured. With both limits at their default of 0 the span is 1, the
    // remainder is 0 and no house is lit.
    const int64_t span = int64_t(mMaxCountBurningHouses) - mMinCountBurningHouses + 1;
    const int32_t draw = os::rand();
    const int32_t houses = span >= 1 ? mMinCountBurningHouses + int32_t(draw % span) : mMinCountBurningHouses;
    TakeNumber();
    for (int32_t i = 0; i < persons; ++i) BuryPersonUnderDebris();
    // Checked before any house is lit, so a start refused here leaves no fire behind.
    if (mDebrisObjects.empty()) return 0;
    for (int32_t i = 0; i < houses; ++i) IgniteRandomHouse();
    EScene* scene = GetScene();
    const int32_t id = mDebrisObjects[size_t(os::rand()) % mDebrisObjects.size()];
    // If that debris is no longer in the scene, the caller's position stays unchanged.
    if (EGenericObject* debris = scene ? scene->FindObject(id) : nullptr) position = debris->mPosition;
    SetRunning();
    return 2;
}

// --- The storm's casualties ----------------------------------------------------------------

EFPInjuredPersonAfterStorm::EFPInjuredPersonAfterStorm()
    : EFPStormDebrisEvent(u"EFPInjuredPersonAfterStorm") {
    mDisplayName = u"ID_FREEPLAY_EVENT_INJUREDPERSONAFTERSTORM";
}

float EFPInjuredPersonAfterStorm::GetFrequency() {
    return fpcommon::GetWeatherGatedFrequency(GetClassName(), mAverageFrequency);
}

// Shorter than the disaster's form: the two injured counts and the debris list, with no house
// counts between them.
bool EFPInjuredPersonAfterStorm::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mMinCountInjured);
    archive.Write(mMaxCountInjured);
    return WriteDebrisList(archive);
}

bool EFPInjuredPersonAfterStorm::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    int32_t minimum = 0, maximum = 0;
    archive.Read(minimum);
    archive.Read(maximum);
    std::vector<int32_t> debris;
    if (archive.IsDamaged() || !ReadDebrisList(archive, debris)) return false;
    mMinCountInjured = minimum;
    mMaxCountInjured = maximum;
    mDebrisObjects = std::move(debris);
    return true;
}

bool EFPInjuredPersonAfterStorm::BuryPersonUnderDebris(VisVector_cl& position) {
    EGenericObject* debris = nullptr;
    EPerson* person = BuryOne(true, debris);
    // Both are needed, because BuryOne can return a person without debris. The position is written
    // only on success.
    if (!person || !debris) return false;
    position = person->mPosition;
    return true;
}

int EFPInjuredPersonAfterStorm::Start(VisVector_cl& position, EGenericObject*& /*focus*/,
                                      bool /*overLimit*/) {
    if (mDebrisPrototypes.empty()) return 0;
    const int32_t persons = DrawInjuredCount();
    TakeNumber();
    // Each success overwrites the position, so it ends at the last person buried. The first
    // failure ends the start with 0.
    for (int32_t i = 0; i < persons; ++i)
        if (!BuryPersonUnderDebris(position)) return 0;
    return 2;
}

namespace fpcommon {

// Gives the event table a maker for each of the two classes, looked up by the same names their
// constructors pass to the base.
void RegisterStormEvents() {
    fpevents::SetFactory(fpevents::FindRow(u"EFPStormDisaster"), &fpevents::MakeEvent<EFPStormDisaster>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPInjuredPersonAfterStorm"),
                         &fpevents::MakeEvent<EFPInjuredPersonAfterStorm>);
}

} // namespace fpcommon
