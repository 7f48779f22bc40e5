/*
 * Starts fires on ordinary scene objects that are judged at the moment of the start, with no list
 * prepared beforehand. Each class has its own way of finding a target; IgniteChosen then does the
 * common part, from choosing a text variant to tagging the fire. The variant tables differ per
 * class and are reached through a pointer and a count held in the base, while the type mask limits
 * what kinds of actor may burn. After a start the shared fire watch follows the event.
 */
#include "Game/freeplay/events/EFPFireStarts.h"

#include "Game/effects/EFireObject.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "platform/os/random.h"

#include <vector>

namespace {

// The classes without houses use kActorObject alone in place of this mask.
constexpr uint32_t kFireStartsAnyKind = kActorObject | kActorHouse | kActorOpenHouse;

const EFPFireStartEvent::Variant kFireStartsRandomFire[] = {
    {u"ID_FREEPLAY_EVENT_RANDOMFIRE_UNKNOWN", u"ID_SUPERV_EVENT33"},
    {u"ID_FREEPLAY_EVENT_HEAT_DRY", u"ID_SUPERV_EVENT34"},
    {u"ID_FREEPLAY_EVENT_OPEN_FIRE", u"ID_SUPERV_EVENT35"},
};
const EFPFireStartEvent::Variant kFireStartsRandomFireNoHouses[] = {
    {u"ID_FREEPLAY_EVENT_RANDOMFIRE_UNKNOWN", u"ID_SUPERV_EVENT33"},
    {u"ID_FREEPLAY_EVENT_AUTO_IGNITION", u"ID_SUPERV_EVENT34"},
    {u"ID_FREEPLAY_EVENT_OPEN_FIRE", u"ID_SUPERV_EVENT35"},
};
const EFPFireStartEvent::Variant kFireStartsCigarette[] = {
    {u"ID_FREEPLAY_EVENT_CIGARETTE", u"ID_SUPERV_EVENT28"},
    {u"ID_FREEPLAY_EVENT_FLAMMABLE_LIQUID", u"ID_SUPERV_EVENT29"},
    {u"ID_FREEPLAY_EVENT_OPENFIRE", u"ID_SUPERV_EVENT30"},
    {u"ID_FREEPLAY_EVENT_MOBILEPHONE", u"ID_SUPERV_EVENT31"},
};
const EFPFireStartEvent::Variant kFireStartsCigaretteNoHouses[] = {
    {u"ID_FREEPLAY_EVENT_CIGARETTE", u"ID_SUPERV_EVENT28"},
    {u"ID_FREEPLAY_EVENT_FLAMMABLE_LIQUID", u"ID_SUPERV_EVENT29"},
    {u"ID_FREEPLAY_EVENT_FIREWORKS", u"ID_SUPERV_EVENT30"},
    {u"ID_FREEPLAY_EVENT_ELECTRIC_DEFECT", u"ID_SUPERV_EVENT31"},
};

// Walks a map of actors and picks one fire target among them.
EGenericObject* FireStartsPickTarget(EFPEvent& event, const EScene::ActorMap& actors, uint32_t typeMask) {
    EGenericObject* chosen = nullptr;
    fpcommon::CandidatePicker picker;
    for (auto* n = actors.First(); n; n = actors.Next(n)) {
        auto* object = dynamic_cast<EGenericObject*>(n->GetValue());
        // The target test comes first, so unsuitable actors are never offered and do not influence
        // the picker.
        if (fpcommon::IsFireTarget(event, object, typeMask) && picker.Offer()) chosen = object;
    }
    return chosen;
}

// Half of the draws give the unknown cause. The other half depends on the map type: 1 gives
// variant 1, 2 gives variant 2, and any other type keeps the current texts.
void FireStartsVariantOfRandomFire(EFPFireStartEvent& event) {
    // The cast holds because only EFPRandomFire::Start passes this function on; another class must
    // not use it.
    const int mapType = static_cast<EFPRandomFire&>(event).mMapType;
    if (os::rand() % 2 == 0)
        event.TakeVariant(0);
    else if (mapType == 1)
        event.TakeVariant(1);
    else if (mapType == 2)
        event.TakeVariant(2);
}

void FireStartsVariantOfThree(EFPFireStartEvent& event) {
    event.TakeVariant(os::rand() % 3);
}

void FireStartsVariantOfFour(EFPFireStartEvent& event) {
    event.TakeVariant(os::rand() % 4);
}

} // namespace

// --- The shared shape ---------------------------------------------------------------------

EFPFireStartEvent::EFPFireStartEvent(const char16_t* className, const Variant* variants, int variantCount,
                                     uint32_t typeMask)
    : EFPEvent(BLWString(className)), mVariants(variants), mVariantCount(variantCount), mTypeMask(typeMask) {
    // Matches GetEventKey, which appends the display name to the class name.
    mKeyIncludesDisplayName = true;
}

int32_t EFPFireStartEvent::GetScore() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    // Answers 1 without a running freeplay mission, where the event base answers 0.
    return freeplay ? freeplay->GetEventScore(GetClassName()) : 1;
}

void EFPFireStartEvent::Update() {
    fpcommon::WatchFires(*this);
}

void EFPFireStartEvent::TakeVariant(int variant) {
    // An index outside the table keeps the texts as they are.
    if (variant < 0 || variant >= mVariantCount) return;
    mDisplayName = mVariants[variant].mTextId;
    mSupervisorStart = mVariants[variant].mSupervisorStart;
}

// Because the text identifier is part of the key, variants of one class can be blocked separately.
// The open fire variant of EFPRandomFire, for instance, gives
// "EFPRandomFireID_FREEPLAY_EVENT_OPEN_FIRE".
BLWString EFPFireStartEvent::GetEventKey() const {
    BLWString key = mClassName;
    key += mDisplayName;
    return key;
}

// The order matters: the variant is chosen before the key is checked, since the key contains the
// display name. SetRunning comes before the tag, since it takes the number that the tag copies. An
// object with no usable fire object, or a blocked key, answers 0 before anything is lit.
int EFPFireStartEvent::IgniteChosen(EGenericObject* object, VisVector_cl& position,
                                    void (*chooseVariant)(EFPFireStartEvent&)) {
    EFireObject* fire = fpcommon::PickFireObject(object);
    if (!fire) return 0;
    chooseVariant(*this);
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (freeplay && freeplay->IsEventKeyBlocked(GetEventKey())) return 0;
    position = object->mPosition;
    SetRunning();
    fire->Ignite();
    fire->mIncidentTag = GetSequenceNumber();
    if (freeplay) freeplay->MarkFireTallyStale();
    return 2;
}

// --- Random fires ---------------------------------------------------------------------------

EFPRandomFire::EFPRandomFire()
    : EFPFireStartEvent(u"EFPRandomFire", kFireStartsRandomFire, 3, kFireStartsAnyKind) {
    mDisplayName = u"ID_FREEPLAY_EVENT_RANDOMFIRE";
}

int EFPRandomFire::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    EScene* scene = GetScene();
    // Walks the map of all actors because the mask admits houses too; the variant without houses
    // needs only the object map.
    EGenericObject* object = scene ? FireStartsPickTarget(*this, scene->mActors, mTypeMask) : nullptr;
    return object ? IgniteChosen(object, position, &FireStartsVariantOfRandomFire) : 0;
}

bool EFPRandomFire::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    const bool mapType = ReadIntValue(element, "MapType", mMapType);
    return base && mapType;
}

EFPRandomFireNoHouses::EFPRandomFireNoHouses()
    : EFPFireStartEvent(u"EFPRandomFireNoHouses", kFireStartsRandomFireNoHouses, 3, kActorObject) {
    mDisplayName = u"ID_FREEPLAY_EVENT_RANDOMFIRE";
}

int EFPRandomFireNoHouses::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    EScene* scene = GetScene();
    EGenericObject* object = scene ? FireStartsPickTarget(*this, scene->mObjects, mTypeMask) : nullptr;
    return object ? IgniteChosen(object, position, &FireStartsVariantOfThree) : 0;
}

// --- Fires near a passer-by -------------------------------------------------------------------

EFPEventCigaretteBase::EFPEventCigaretteBase(const char16_t* className, const Variant* variants,
                                             uint32_t typeMask)
    : EFPFireStartEvent(className, variants, 4, typeMask) {
    mDisplayName = u"ID_FREEPLAY_EVENT_CIGARETTE";
}

bool EFPEventCigaretteBase::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    // The default applies only on a reset; otherwise a missing key keeps the distance from an
    // earlier load, and the answer is false.
    if (reset) mMaxDropDistance = 50.0f;
    const bool drop = ReadFloatValue(element, "MaxDropDistance", mMaxDropDistance);
    return base && drop;
}

// Chooses in two stages: one target among those around each suitable person, then one person's
// target among all persons. A person with five targets nearby therefore makes one offer, just like
// a person with one, and a target close to several people can be offered several times.
int EFPEventCigaretteBase::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    EScene* scene = GetScene();
    // A negative distance leaves no square to search.
    if (!scene || !(mMaxDropDistance >= 0.0f)) return 0;
    ESceneGrid& grid = scene->GetGrid();
    EGenericObject* chosen = nullptr;
    fpcommon::CandidatePicker persons;
    std::vector<Actor*> near;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        EPerson* person = Actor::AsPerson(n->GetValue());
        // Unlike the random fires' target walk, this tests the person's own position, and with the
        // mission areas required.
        if (!person || !fpcommon::HasPlainGender(person) || !IsPositionUsable(person->mPosition, true))
            continue;
        const VisVector_cl& at = person->mPosition;
        // The buffer is shared by all persons. Without clearing it, a search that finds nothing
        // would leave the previous person's neighbours in place.
        near.clear();
        if (grid.FindActorsInSquare(at.x, at.y, at.z, mMaxDropDistance, mTypeMask))
            near.assign(grid.GetResults(), grid.GetResults() + grid.GetResultCount());
        EGenericObject* target = nullptr;
        fpcommon::CandidatePicker targets;
        for (Actor* actor : near) {
            auto* object = dynamic_cast<EGenericObject*>(actor);
            // The grid answers whole cells: keep the square itself.
            if (!object || object->mPosition.x < at.x - mMaxDropDistance ||
                object->mPosition.x > at.x + mMaxDropDistance ||
                object->mPosition.y < at.y - mMaxDropDistance ||
                object->mPosition.y > at.y + mMaxDropDistance)
                continue;
            if (fpcommon::IsFireTarget(*this, object, mTypeMask) && targets.Offer()) target = object;
        }
        // Persons without a target make no offer, so they cannot displace an earlier choice.
        if (target && persons.Offer()) chosen = target;
    }
    // The event is placed at the burning object; the person only served to find it and is not
    // kept.
    return chosen ? IgniteChosen(chosen, position, &FireStartsVariantOfFour) : 0;
}

EFPEventCigarette::EFPEventCigarette()
    : EFPEventCigaretteBase(u"EFPEventCigarette", kFireStartsCigarette, kFireStartsAnyKind) {}

EFPEventCigaretteNoHouses::EFPEventCigaretteNoHouses()
    : EFPEventCigaretteBase(u"EFPEventCigaretteNoHouses", kFireStartsCigaretteNoHouses, kActorObject) {}

namespace fpcommon {

// Fills the four rows of this family; each factory makes a new object through the class's default
// constructor.
void RegisterFireStartEvents() {
    fpevents::SetFactory(fpevents::FindRow(u"EFPRandomFire"), &fpevents::MakeEvent<EFPRandomFire>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPRandomFireNoHouses"),
                         &fpevents::MakeEvent<EFPRandomFireNoHouses>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPEventCigarette"), &fpevents::MakeEvent<EFPEventCigarette>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPEventCigaretteNoHouses"),
                         &fpevents::MakeEvent<EFPEventCigaretteNoHouses>);
}

} // namespace fpcommon
