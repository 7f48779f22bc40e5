/*
 * Stages traffic accidents from hidden sets found in the map by name. Prepare hides the sets of
 * the current game kind, lists their cars in mFreeVehicles and removes or hides the sets of the
 * other kind. Start picks one listed car through StartAccident, which copies it and its matching
 * parts and leaves the sources hidden. The event's sequence number, written into the copied
 * persons, ties them to the event. Update counts the dead and hurt by that number, ends the event
 * as won or lost, and then puts the source car back on the free list.
 */
#include "Game/freeplay/events/EFPCarAccidents.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/EFPTrafficFailures.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/markers/EFPDestructionMarkerKinds.h"
#include "Game/freeplay/observers/EFPInstallationObservers.h"
#include "Game/freeplay/observers/EFPObserverTrain.h"
#include "Game/freeplay/observers/EFPTrafficObservers.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/routefinder/routergrid.h"
#include "Game/scene/scene.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/random.h"
#include "re_dodeziz/console/console.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Only A to Z are lowered and other characters stay as they are. A null text gives an empty
// string, so callers can compare without a check of their own.
std::u16string AccidentLower(const BLWString& name) {
    std::u16string text = name.GetText() ? name.GetText() : u"";
    for (char16_t& c : text)
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    return text;
}

// A name shorter than the prefix compares unequal, and an empty prefix matches every name.
bool AccidentBegins(const std::u16string& name, const std::u16string& prefix) {
    return name.compare(0, prefix.size(), prefix) == 0;
}

// An accident car of the prefix: "ccar..." but neither "ccard..." nor "ccars...".
bool AccidentIsCarName(const std::u16string& name, const std::u16string& prefix) {
    return AccidentBegins(name, prefix + u"ccar") && !AccidentBegins(name, prefix + u"ccard") &&
           !AccidentBegins(name, prefix + u"ccars");
}

// The name begins with the lower-case prefix, letter case ignored (no copy is made: the
// staging walks every actor of the map).
bool AccidentNameBegins(const BLWString& name, const std::u16string& prefix) {
    // The prefix must already be lower case, since only the name's letters are lowered here. A
    // name shorter than the prefix ends the loop at its terminating zero, which differs from the
    // prefix letter, so nothing past the end is read.
    const char16_t* text = name.GetText();
    if (!text) return prefix.empty();
    for (char16_t p : prefix) {
        char16_t c = *text++;
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
        if (c != p) return false;
    }
    return true;
}

// A null actor, one that is no game object and one without a prototype all count as no particle.
bool AccidentIsParticle(const Actor* actor) {
    const EGenericObject* object = actor ? const_cast<Actor*>(actor)->AsGameObject() : nullptr;
    return object && object->mPrototype && object->mPrototype->mIsParticle;
}

// The virtual object search takes a narrow name. The result is a string of its own, so it outlives
// the temporary BLWString objects it was made from.
std::string AccidentNarrow(const std::u16string& text) {
    return BLWString(text.c_str()).ToNarrow().GetText();
}

// The object flags that make a plain object block an accident spot.
constexpr uint32_t kAccidentBlockingFlags = 0x8 | 0x10 | 0x20 | 0x800 | 0x1000 | 0x8000;

} // namespace

// --- The base event ---------------------------------------------------------------------

EFPEventCarAccident::EFPEventCarAccident(const char16_t* className) : EFPEvent(BLWString(className)) {
    mDisplayName = u"ID_FREEPLAY_EVENT_CARACCIDENT";
}

bool EFPEventCarAccident::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mAccidentVehicleId);
    archive.Write(mVariant);
    // Older forms end after the variant flag; the reader follows the same rule.
    if (archive.GetVersion() >= 276) {
        archive.Write(mSourceVehicleId);
        archive.Write(mSafetyRadius);
        archive.Write(mLifeDrain);
    }
    return true;
}

// Values go into locals first and reach the members only once the archive proves undamaged, so a
// broken read leaves this class's own fields as they were. For versions below 276 the source id,
// radius and drain keep their present values, because the locals start from them.
bool EFPEventCarAccident::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    int32_t accident = -1, source = mSourceVehicleId;
    uint8_t variant = 0;
    float radius = mSafetyRadius, drain = mLifeDrain;
    archive.Read(accident);
    archive.Read(variant);
    if (archive.GetVersion() >= 276) {
        archive.Read(source);
        archive.Read(radius);
        archive.Read(drain);
    }
    if (archive.IsDamaged()) return false;
    mAccidentVehicleId = accident;
    mVariant = variant;
    mSourceVehicleId = source;
    mSafetyRadius = radius;
    mLifeDrain = drain;
    return true;
}

const char16_t* EFPEventCarAccident::CurrentPrefix() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay && freeplay->IsMultiplayerMode() ? u"mp_" : u"";
}

// Names are compared from their first character, so "ccar" and "mp_ccar" never match each other's
// sets and the two calls work on separate actors.
void EFPEventCarAccident::Prepare() {
    EFPEvent::Prepare();
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    if (freeplay && freeplay->IsMultiplayerMode()) {
        CollectAccidentObjects(u"mp_", false);
        RemoveUnusedAccidentObjects(u"");
    } else {
        CollectAccidentObjects(u"", false);
        RemoveUnusedAccidentObjects(u"mp_");
    }
    mAccidentVehicleId = -1;
    mSourceVehicleId = -1;
    mVariant = 0;
}

void EFPEventCarAccident::CollectAccidentObjects(const char16_t* prefixText, bool excludeInWater) {
    // The list is rebuilt from nothing, so a second call does not enter a car twice.
    mFreeVehicles.clear();
    EScene* scene = GetScene();
    if (!scene) return;
    const std::u16string prefix = prefixText;
    // The walk over the scene's list is finished before any actor is shown, hidden or given a new
    // terrain, so those calls cannot disturb the iteration.
    std::vector<Actor*> actors;
    for (auto* n = scene->mActors.First(); n; n = scene->mActors.Next(n)) actors.push_back(n->GetValue());
    for (Actor* actor : actors) {
        const std::u16string name = AccidentLower(actor->GetName());
        const int type = actor->GetType();
        if (type == kActorVehicle && AccidentIsCarName(name, prefix)) {
            auto* vehicle = static_cast<EVehicle*>(actor);
            // A car without a victim is only logged. It still joins the free list, and
            // StartAccident then stages it with nobody trapped inside.
            if (!vehicle->GetEnclosedPerson())
                ConPrintAndLog("Freeplay: car accident: %S has no enclosed person",
                               vehicle->GetName().GetText());
            if (excludeInWater) {
                // The water flag is read while the car stands in its place, after UpdatePlacement.
                // A wet car ends up hidden as well, but it is not listed and so is never chosen.
                vehicle->Show();
                vehicle->UpdatePlacement();
                const bool wet = vehicle->mInWater;
                vehicle->Hide();
                if (wet) continue;
            }
            mFreeVehicles.push_back(vehicle->GetID());
            vehicle->Hide();
            ConPrintAndLog("Freeplay: car accident found");
            continue;
        }
        if (EGenericObject* object = actor->AsGameObject()) {
            // Parts of a set are hidden and not listed; StartAccident finds them again by the
            // chosen car's suffix. Vehicles named "ccard..." or "ccars..." land here too, as
            // AccidentIsCarName turns them down.
            if (AccidentBegins(name, prefix + u"ccard") || AccidentBegins(name, prefix + u"ccarp") ||
                AccidentBegins(name, prefix + u"ccars")) {
                if (type == kActorPerson) {
                    auto* person = static_cast<EPerson*>(object);
                    // A person held by something else is left alone; only a free-standing one gets
                    // the hidden flag and is hidden.
                    if (person->mHolderId == -1) {
                        person->AddFlags(EGenericObject::kFlagHidden);
                        person->Hide();
                    }
                } else {
                    object->Hide();
                }
                continue;
            }
            // "ccar_particle" has an underscore after "ccar", so the "ccarp" test above does not
            // catch it. Such an effect is stopped here and started again by StartAccident when the
            // car lies in water.
            if (AccidentIsParticle(object) && AccidentBegins(name, prefix + u"ccar_particle"))
                object->StopParticleEffect();
            continue;
        }
        if (type == kActorVirtualObject && AccidentBegins(name, prefix + u"ccar_diver")) {
            // The diving area is ordinary ground until an accident needs it. The route finder has
            // to be told after each change of terrain type, here and where StartAccident sets
            // "Diver".
            static_cast<EVirtualObject*>(actor)->SetTerrainType("Freely accessible");
            ERouteFinder::Get().UpdateObjectAreas(actor);
        }
    }
}

void EFPEventCarAccident::RemoveUnusedAccidentObjects(const char16_t* prefixText) {
    EScene* scene = GetScene();
    if (!scene) return;
    const std::u16string prefix = prefixText;
    // Ids are gathered first because RemoveActor would change the list being walked.
    std::vector<int32_t> ids;
    for (auto* n = scene->mActors.First(); n; n = scene->mActors.Next(n)) {
        Actor* actor = n->GetValue();
        const std::u16string name = AccidentLower(actor->GetName());
        const bool game = actor->AsGameObject() != nullptr;
        if ((game && AccidentBegins(name, prefix + u"ccar")) ||
            (actor->GetType() == kActorVirtualObject && AccidentBegins(name, prefix + u"ccar_diver")))
            ids.push_back(actor->GetID());
    }
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    const bool multiplayer = freeplay && freeplay->IsMultiplayerMode();
    for (int32_t id : ids) {
        // The actor is looked up again, since removing an earlier one may have taken this one away
        // too.
        Actor* actor = scene->FindActor(id);
        if (!actor) continue;
        // A single player game drops the other kind's sets for good, while a multiplayer game
        // keeps the actors and only hides them, with persons also getting the hidden flag.
        if (!multiplayer) {
            scene->RemoveActor(actor);
            continue;
        }
        if (actor->GetType() == kActorPerson)
            static_cast<EPerson*>(actor)->AddFlags(EGenericObject::kFlagHidden);
        actor->Hide();
    }
}

// Tests the vehicle's current position and rotation, so a hidden car must be shown before the
// call. Persons and other vehicles block in every case, plain objects only when locked or carrying
// one of the blocking flags. A null vehicle counts as not blocked.
bool EFPEventCarAccident::IsSpotBlocked(EVehicle* vehicle) {
    if (!vehicle) return false;
    ECollisionSet hits;
    ERouteFinder::Get().FindCollisions(vehicle, vehicle->mPosition, vehicle->mRotation, hits, 0, 0.0f);
    for (ECollisionObject* shape : hits) {
        Actor* owner = shape ? shape->GetOwner() : nullptr;
        if (!owner || owner == vehicle) continue;
        if (owner->GetType() == kActorVehicle || owner->GetType() == kActorPerson) return true;
        if (owner->GetType() != kActorObject) continue;
        const EGenericObject* object = owner->AsGameObject();
        if (object && (object->mLocked || (object->mObjectFlags & kAccidentBlockingFlags))) return true;
    }
    return false;
}

// Returns the source car, not the copy. The two id outputs are written only after the copy exists,
// so a call that returns null leaves them and the free list untouched.
EVehicle* EFPEventCarAccident::StartAccident(const char16_t* prefixText, int32_t number, int32_t& accidentId,
                                             int32_t& sourceId) {
    EScene* scene = GetScene();
    if (!scene) return nullptr;
    const std::u16string prefix = prefixText;

    // 1. The candidates: hidden free cars with nobody around, off screen, on a free spot.
    EVehicle* chosen = nullptr;
    fpcommon::CandidatePicker picker;
    for (int32_t id : mFreeVehicles) {
        EVehicle* car = Actor::AsVehicle(scene->FindVehicle(id));
        // A listed id may no longer lead to a vehicle, and a car that is not hidden is not waiting
        // to be used; both are passed over.
        if (!car || !car->mHidden) continue;
        // A hidden object is parked off the map; its place is the one it had when hidden.
        const VisVector_cl& at = car->mPositionBeforeHide;
        // The box is a square around the car, not a circle, and has no height of its own. With a
        // radius of 600 and a car at (1000, 2000) it runs from (400, 1400) to (1600, 2600).
        const VisVector_cl min(at.x - mSafetyRadius, at.y - mSafetyRadius, at.z);
        const VisVector_cl max(at.x + mSafetyRadius, at.y + mSafetyRadius, at.z);
        std::vector<Actor*> owners;
        ERouteFinder::Get().QueryObstacles(min, max, owners);
        // The car itself may be among the owners found and must not rule itself out.
        const bool occupied = std::any_of(owners.begin(), owners.end(), [car](Actor* owner) {
            return owner && owner != car &&
                   (owner->GetType() == kActorPerson || owner->GetType() == kActorVehicle);
        });
        if (occupied) continue;
        // Visibility and collisions are tested with the car standing in its place, then it is
        // hidden again whatever the outcome. The obstacle query comes first, so cars with units
        // nearby are never shown at all.
        car->Show();
        const bool seen = EFreeplay::IsObjectVisible(car);
        const bool blocked = IsSpotBlocked(car);
        car->Hide();
        if (seen || blocked) continue;
        // UpdatePlacement runs while the car is shown, so that its water flag is up to date when
        // step 6 reads it from the chosen source.
        car->Show();
        car->UpdatePlacement();
        car->Hide();
        // The last car for which the picker's Offer returns true is the one kept.
        if (picker.Offer()) chosen = car;
    }
    if (!chosen) return nullptr;

    // 2. The pose must be free of units and traffic.
    chosen->Show();
    // A failure here ends the whole attempt; no other candidate is tried in this call.
    const bool free = chosen->IsPlaceFreeOfUnits(chosen->mPosition, chosen->mRotation);
    chosen->Hide();
    if (!free) return nullptr;

    // 3. The accident car's copy and its trapped victim.
    auto* copy = dynamic_cast<EVehicle*>(fpcommon::CreateObjectCopy(chosen));
    if (!copy) return nullptr;
    // From here on the accident counts as staged: later parts that are blocked or cannot be copied
    // are left out without undoing it.
    copy->mAccident = true;
    accidentId = copy->GetID();
    sourceId = chosen->GetID();
    // The source leaves the free list so that its set cannot be staged twice at once. Update puts
    // it back when the event ends.
    mFreeVehicles.erase(std::remove(mFreeVehicles.begin(), mFreeVehicles.end(), sourceId),
                        mFreeVehicles.end());
    if (EPerson* victim = copy->GetEnclosedPerson()) {
        victim->Kill(3, false, -1);
        // Saved integer 0 carries the event's number. Update finds the persons of this accident by
        // it, so each person copied below gets the same mark.
        victim->mSavedInts[0] = number;
    }

    // 4, 5. The set's further cars, persons and debris.
    const int defectChance = Game::IsMultiplayer() ? 40 : 25;
    const std::u16string chosenName = AccidentLower(chosen->GetName());
    // Skips the prefix and the four letters of "ccar" to get the suffix the set shares. For
    // "mp_ccar07" that is 3 + 4 = 7 characters, leaving "07". The bound keeps substr from throwing
    // on a shorter name.
    const std::u16string rest = chosenName.substr(std::min(chosenName.size(), prefix.size() + 4));
    std::vector<int32_t> parts;
    const std::u16string setPrefix = prefix + u"ccar";
    // Only ids are collected here. The copies are made after the walk, so new actors do not enter
    // the list while it is being read.
    for (auto* n = scene->mActors.First(); n; n = scene->mActors.Next(n)) {
        Actor* actor = n->GetValue();
        // The test without a copy comes first, so a lower-case string is built only for the few
        // names that belong to accident sets.
        if (!actor->AsGameObject() || !AccidentNameBegins(actor->GetName(), setPrefix)) continue;
        const std::u16string name = AccidentLower(actor->GetName());
        if (!AccidentBegins(name, prefix + u"ccard") && !AccidentBegins(name, prefix + u"ccars")) continue;
        // One letter more is skipped than for the car: "mp_ccard07" loses 3 + 5 = 8 characters and
        // gives "07". The suffix must be equal as a whole, so "ccard071" does not join set "07".
        if (name.substr(prefix.size() + 5) == rest) parts.push_back(actor->GetID());
    }
    EFreeplay* freeplay = EFreeplay::GetRunning();
    for (int32_t id : parts) {
        EGenericObject* part = scene->FindObject(id);
        if (!part) continue;
        part->Show();
        // A part whose place is taken is left out and the rest of the set still appears.
        const bool partFree = part->IsPlaceFreeOfUnits(part->mPosition, part->mRotation);
        part->Hide();
        if (!partFree) continue;
        EGenericObject* partCopy = fpcommon::CreateObjectCopy(part);
        if (!partCopy) continue;
        if (auto* car = Actor::AsVehicle(partCopy)) {
            if (EPerson* linked = car->GetEnclosedPerson()) {
                linked->Kill(3, false, -1);
                linked->mSavedInts[0] = number;
            }
            if (os::rand() % 100 < defectChance) car->SetDefective(true);
            // Further cars and plain debris are handed to destruction markers at once. The
            // accident car itself gets its marker from Update, and only when the event is lost.
            if (freeplay) freeplay->AddDestructionMarker(new EFPDestructionMarkerDeleteWreck(car, false));
        } else if (auto* person = Actor::AsPerson(partCopy)) {
            // Persons standing outside the cars are only given the number, with no Kill and no
            // marker.
            person->mSavedInts[0] = number;
        } else if (freeplay) {
            freeplay->AddDestructionMarker(new EFPDestructionMarkerDeleteObject(partCopy));
        }
    }

    // 6. A car in water: the bubbles rise and divers may go down until a crane lifts it.
    copy->Show();
    copy->UpdatePlacement();
    // The copy stands where its source was placed; either one's reading tells the water.
    if (copy->mInWater || chosen->mInWater) {
        EGenericObject* bubbles = nullptr;
        // With prefix "mp_" and suffix "07" this gives "mp_ccar_particle07"; the diving area is
        // looked up as "mp_ccar_diver07".
        const std::u16string particleName = prefix + u"ccar_particle" + rest;
        for (auto* n = scene->mActors.First(); n; n = scene->mActors.Next(n)) {
            Actor* actor = n->GetValue();
            // The quick prefix test saves string copies, and the full comparison then keeps
            // "ccar_particle1" from taking "ccar_particle10".
            if (AccidentIsParticle(actor) && AccidentNameBegins(actor->GetName(), particleName) &&
                AccidentLower(actor->GetName()) == particleName)
                bubbles = actor->AsGameObject();
        }
        if (bubbles) bubbles->StartParticleEffect(true);
        auto* diving = static_cast<EVirtualObject*>(
            scene->FindVirtualObjectByName(AccidentNarrow(prefix + u"ccar_diver" + rest).c_str()));
        if (diving) {
            diving->SetTerrainType("Diver");
            ERouteFinder::Get().UpdateObjectAreas(diving);
        }
        // Without both parts of the set the car simply lies in the water.
        if (bubbles && diving && freeplay)
            freeplay->AddObserver(new EFPObserverCarAccident(number, bubbles->GetID(), diving->GetID()));
    }
    return chosen;
}

int EFPEventCarAccident::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    EFreeplay* freeplay = EFreeplay::GetRunning();
    // A number already held is used again; a new one is taken only when there is none.
    if (mSequenceNumber == -1 && freeplay) mSequenceNumber = freeplay->TakeEventNumber();
    EVehicle* source = StartAccident(CurrentPrefix(), mSequenceNumber, mAccidentVehicleId, mSourceVehicleId);
    if (!source) return 0;
    // While the source is hidden its mPosition is not the accident's place, so the position from
    // before hiding is reported.
    position = source->mHidden ? source->mPositionBeforeHide : source->mPosition;
    SetRunning();
    // The return value is 2 when an accident was staged and 0 when no set could be used.
    return 2;
}

// The result is that of the base parameters alone; the two values read here do not influence it. A
// reset restores the defaults before reading, so elements can override them.
bool EFPEventCarAccident::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    if (reset) {
        mSafetyRadius = 600.0f;
        mLifeDrain = 2.0f;
    }
    fpcommon::ReadMetreValue(element, "SafetyRadius", mSafetyRadius);
    ReadFloatValue(element, "LifeDrain", mLifeDrain);
    return base;
}

// The score is looked up by class name, which gives each variant a score of its own. Without a
// running freeplay it is 1.
int32_t EFPEventCarAccident::GetScore() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? freeplay->GetEventScore(GetClassName()) : 1;
}

const BLWString& EFPEventCarAccident::GetSupervisorStart() {
    // The function returns a reference, so the empty text must be static to outlive the call.
    static const BLWString empty;
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay && freeplay->mGuidedStart ? empty : mSupervisorStart;
}

void EFPEventCarAccident::CollectActors(std::vector<int32_t>& ids) const {
    if (mAccidentVehicleId >= 0) ids.push_back(mAccidentVehicleId);
}

// The dead are checked before the hurt, so one death loses the event even if everyone else is
// saved.
void EFPEventCarAccident::Update() {
    if (!IsRunning()) return;
    EScene* scene = GetScene();
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!scene || !freeplay) return;
    const int32_t number = GetSequenceNumber();
    EVehicle* copy = Actor::AsVehicle(scene->FindVehicle(mAccidentVehicleId));
    if (freeplay->CountDeadPersons(number) > 0) {
        // A negative countdown means it has not begun: the first pass that sees a death sets it,
        // for example to 54 when mWaitMin is 60. A positive value waits, so the code below runs
        // only when it stands at exactly zero.
        if (mDeathCountdown < 0.0f) {
            mDeathCountdown = 0.9f * freeplay->mCleanup.mWaitMin;
            return;
        }
        if (mDeathCountdown > 0.0f) return;
        if (copy) freeplay->AddDestructionMarker(new EFPDestructionMarkerDeleteWreck(copy, true));
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
            EPerson* person = Actor::AsPerson(n->GetValue());
            // Looks for this accident's persons who are inside a vehicle, to find further cars
            // that still enclose somebody. Those are cleared away as well; the accident car is
            // excluded because its marker was added above.
            if (!person || person->mSavedInts[0] != number || person->mTransportVehicleId < 0) continue;
            EVehicle* carrier = Actor::AsVehicle(scene->FindVehicle(person->mTransportVehicleId));
            if (carrier && carrier != copy && carrier->HasEnclosedPerson())
                freeplay->AddDestructionMarker(new EFPDestructionMarkerDeleteWreck(carrier, true));
        }
        Finish(false, true);
    } else {
        // The event is won only when the accident car is gone and none of its persons is hurt any
        // more, so treating the victims while the wreck still stands is not enough.
        if (copy || freeplay->CountHurtPersons(number) > 0) return;
        Finish(true, true);
    }
    // The source goes back on the list only if it still exists, and this must happen before its id
    // is cleared below.
    if (scene->FindVehicle(mSourceVehicleId)) mFreeVehicles.push_back(mSourceVehicleId);
    mAccidentVehicleId = -1;
    mSourceVehicleId = -1;
    // Ending the event also ends the guided start, after which GetSupervisorStart returns the
    // event's own text again.
    freeplay->mGuidedStart = false;
}

// --- The variants -----------------------------------------------------------------------

EFPCarAccidentNoWater::EFPCarAccidentNoWater() : EFPEventCarAccident(u"EFPCarAccidentNoWater") {
    mDisplayName = u"ID_FREEPLAY_EVENT_CAR_ACCIDENT_NO_WATER";
}

// Calls EFPEvent::Prepare directly, because the parent's version would collect the cars lying in
// water too. Passing true leaves those out, and mVariant = 1 goes into the saved game.
void EFPCarAccidentNoWater::Prepare() {
    EFPEvent::Prepare();
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    if (freeplay && freeplay->IsMultiplayerMode()) {
        CollectAccidentObjects(u"mp_", true);
        RemoveUnusedAccidentObjects(u"");
    } else {
        CollectAccidentObjects(u"", true);
        RemoveUnusedAccidentObjects(u"mp_");
    }
    mAccidentVehicleId = -1;
    mVariant = 1;
}

// Behaviour is inherited unchanged; the different class name gives the event its own score, and
// each event object keeps its own free list.
EFPEventMassCarambolage::EFPEventMassCarambolage(const char16_t* className) : EFPEventCarAccident(className) {
    mDisplayName = u"ID_FREEPLAY_EVENT_MASS_CARAMBOLAGE";
}

namespace fpcommon {

// The row names are the same strings the constructors pass as class names; a renamed class has to
// change in both places.
void RegisterCarAccidentEvents() {
    fpevents::SetFactory(fpevents::FindRow(u"EFPEventCarAccident"),
                         &fpevents::MakeEvent<EFPEventCarAccident>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPCarAccidentNoWater"),
                         &fpevents::MakeEvent<EFPCarAccidentNoWater>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPEventMassCarambolage"),
                         &fpevents::MakeEvent<EFPEventMassCarambolage>);
}

void RegisterTrafficEvents() {
    RegisterCarAccidentEvents();
    RegisterTrafficFailureEvents();
    fpobservers::RegisterTrafficObservers();
    fpobservers::RegisterTrainObserver();
    fpobservers::RegisterInstallationObservers();
}

} // namespace fpcommon
