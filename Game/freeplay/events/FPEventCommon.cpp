/*
 * Gives the incident classes one set of helpers for saving id lists, drawing random targets,
 * following casualties and fires, reading settings, copying map objects and registering classes.
 * The watch functions are polled: each call looks at the scene or the freeplay once and ends the
 * event when its outcome is settled. Dead persons are timed through the event's own
 * mDeathCountdown, while fires and persons are matched to an event by its sequence number. A
 * copied car and its trapped person are linked here, and the same link is later undone to let that
 * person out.
 */
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/events/EFPCrowdEvents.h"
#include "Game/freeplay/observers/EFPCrowdObservers.h"
#include "Game/freeplay/observers/EFPGangObservers.h"

#include "Game/common/archive.h"
#include "Game/effects/EFireObject.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPCarAccidents.h"
#include "Game/freeplay/events/EFPCaveIceSkater.h"
#include "Game/freeplay/events/EFPContaminationEvents.h"
#include "Game/freeplay/events/EFPCrimeEvents.h"
#include "Game/freeplay/events/EFPDisasterEvents.h"
#include "Game/freeplay/events/EFPDogEvents.h"
#include "Game/freeplay/events/EFPEvent.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/EFPFireObjectEvents.h"
#include "Game/freeplay/events/EFPFireStarts.h"
#include "Game/freeplay/events/EFPHostageEvents.h"
#include "Game/freeplay/events/EFPInstallationEvents.h"
#include "Game/freeplay/events/EFPMedicalEvents.h"
#include "Game/freeplay/events/EFPMissingPerson.h"
#include "Game/freeplay/events/EFPOffenderEvents.h"
#include "Game/freeplay/events/EFPSeasonalEvents.h"
#include "Game/freeplay/events/EFPTerrorEvents.h"
#include "Game/freeplay/events/EFPTheftEvents.h"
#include "Game/freeplay/events/EFPTraining.h"
#include "Game/freeplay/events/EFPWeatherEvents.h"
#include "Game/freeplay/events/FPNamedParts.h"
#include "Game/freeplay/observers/EFPObserverHostages.h"
#include "Game/freeplay/observers/EFPObserverIncidents.h"
#include "Game/freeplay/observers/EFPObserverTraining.h"
#include "Game/freeplay/observers/EFPOffenderObservers.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/random.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace fpcommon {

void WriteIdList(EArchive& archive, const std::vector<int32_t>& ids) {
    archive.Write(int32_t(ids.size()));
    for (int32_t id : ids) archive.Write(id);
}

// The count is checked against the bytes left before anything is allocated, so a damaged archive
// cannot ask for a huge list: with 12 bytes left a count of 3 passes and 4 is refused. A refused
// count leaves out untouched, but a failure while reading the ids leaves it resized, so use it
// only on true.
bool ReadIdList(EArchive& archive, std::vector<int32_t>& out) {
    int32_t count = 0;
    archive.Read(count);
    if (archive.IsDamaged() || count < 0 || count > archive.GetRemainingBytes() / 4) return false;
    out.resize(size_t(count));
    for (int32_t& id : out) archive.Read(id);
    return !archive.IsDamaged();
}

// The leading number counts pairs, not ids, which is why ReadIdPairs divides the remaining bytes
// by 8.
void WriteIdPairs(EArchive& archive, const std::vector<std::pair<int32_t, int32_t>>& pairs) {
    archive.Write(int32_t(pairs.size()));
    for (const auto& [first, second] : pairs) {
        archive.Write(first);
        archive.Write(second);
    }
}

bool ReadIdPairs(EArchive& archive, std::vector<std::pair<int32_t, int32_t>>& out) {
    int32_t count = 0;
    archive.Read(count);
    if (archive.IsDamaged() || count < 0 || count > archive.GetRemainingBytes() / 8) return false;
    out.resize(size_t(count));
    for (auto& [first, second] : out) {
        archive.Read(first);
        archive.Read(second);
    }
    return !archive.IsDamaged();
}

// Draws evenly from a stream of unknown length, provided mCount starts at 0 and the caller
// replaces its choice at each true. With three candidates the first is taken, the second replaces
// it with chance 1/2 and the third with 1/3, so the first survives with 1/2 x 2/3 = 1/3, like the
// others.
bool CandidatePicker::Offer() {
    ++mCount;
    return os::rand() % mCount == 0;
}

// A null person, or one whose prototype is not an EPrototypePerson, counts as not plain, just like
// a gender other than 0 and 1.
bool HasPlainGender(const EPerson* person) {
    const auto* prototype = person ? dynamic_cast<const EPrototypePerson*>(person->mPrototype) : nullptr;
    return prototype && (prototype->mGender == 0 || prototype->mGender == 1);
}

// The type is tested as bits, so typeMask may join several actor types. An object without fire
// children has nothing to ignite and is refused.
bool IsFireTarget(EFPEvent& event, EGenericObject* object, uint32_t typeMask) {
    if (!object || !(object->GetType() & typeMask)) return false;
    // A hidden object (a prepared bomb waiting for its bomber) is out of the world; so is
    // one whose model the map keeps out of sight (an explosion's prepared charge).
    if (object->mFireChildren.empty() || object->mBurning || object->mHidden || object->mModelHidden)
        return false;
    if (object->mBurnState == EGenericObject::kBurnFull) return false;
    return event.IsPositionUsable(object->mPosition, true);
}

// Draws once and does not try another child, so null can come back although the object has other
// usable fires. Callers must take null as no fire this time.
EFireObject* PickFireObject(EGenericObject* object) {
    if (!object || object->mFireChildren.empty()) return nullptr;
    EFireObject* fire = object->mFireChildren[size_t(os::rand()) % object->mFireChildren.size()];
    if (!fire || !fire->mActive || fire->IsInHouse()) return nullptr;
    return fire;
}

// To be called at each step. mDeathCountdown holds the phase: negative means no death noticed yet,
// positive means waiting, and exactly 0 means the wait is over. Nothing here lowers it, and
// whatever does must stop at 0, because a negative value would start the wait again.
void WatchCasualty(EFPEvent& event, int32_t victimId) {
    if (!event.IsRunning()) return;
    EScene* scene = GetScene();
    EPerson* victim = scene ? Actor::AsPerson(scene->FindPerson(victimId)) : nullptr;
    if (!victim) {
        // A victim no longer in the scene ends the event with true, the opposite of the result for
        // a dead one.
        event.Finish(true, true);
        return;
    }
    if (victim->mLifeState != EPerson::kDead) return;
    if (event.mDeathCountdown < 0.0f) {
        const EFreeplay* freeplay = EFreeplay::GetRunning();
        const float wait = freeplay ? freeplay->mCleanup.mWaitMin : EFreeplayCleanup().mWaitMin;
        // The wait is nine tenths of the clean-up's mWaitMin, so 60 gives 54; without a running
        // freeplay the default of a fresh EFreeplayCleanup serves.
        event.mDeathCountdown = 0.9f * wait;
        return;
    }
    if (event.mDeathCountdown > 0.0f) return;
    // A body in a vehicle, carried, out of sight or locked by a script is on its way or
    // spoken for: ask again next step.
    if (victim->mInVehicle || victim->mHolderId != -1 || victim->mHidden || victim->IsLocked()) return;
    // The event is closed before the body goes. Were it still running once the body had vanished,
    // the missing victim would end it with true.
    event.Finish(false, true);
    RemoveBody(victim);
}

// No burning fire under the event's number ends the event, and that includes a fire not lit yet,
// so start watching only once the fires burn. Without a running freeplay the event simply stays
// open.
void WatchFires(EFPEvent& event) {
    if (!event.IsRunning()) return;
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!freeplay) return;
    const int32_t number = event.GetSequenceNumber();
    if (freeplay->GetBurningFireCount(number) > 0) return;
    event.Finish(freeplay->AreFiresSaved(number), true);
}

// The counterpart of WatchCasualty for events with several persons, who carry the event's number
// in mSavedInts[0]. It returns true only in the call that finishes the event.
bool WatchDeadPersons(EFPEvent& event) {
    if (!event.IsRunning()) return false;
    EScene* scene = GetScene();
    if (!scene) return false;
    const int32_t number = event.GetSequenceNumber();
    bool anyDead = false;
    std::vector<EPerson*> lying;
    for (auto& node : scene->mPersons) {
        auto* person = dynamic_cast<EPerson*>(node.GetValue());
        if (!person || person->mSavedInts[0] != number || person->mLifeState != EPerson::kDead) continue;
        if (person->IsAnimal()) continue;
        // Bodies that are carried, treated or in a vehicle still count as dead and keep the
        // countdown alive; only those in lying may be removed.
        anyDead = true;
        if (!person->mInVehicle && person->mHolderId == -1 && !person->mHidden && !person->mBeingTreated &&
            !person->IsLocked())
            lying.push_back(person);
    }
    if (!anyDead) {
        // With nobody dead any more the countdown is reset, so a later death gets the full wait
        // again.
        event.mDeathCountdown = -1.0f;
        return false;
    }
    if (event.mDeathCountdown < 0.0f) {
        const EFreeplay* freeplay = EFreeplay::GetRunning();
        const float wait = freeplay ? freeplay->mCleanup.mWaitMin : EFreeplayCleanup().mWaitMin;
        event.mDeathCountdown = 0.9f * wait;
        return false;
    }
    // One body free to go is enough. With two dead, one of them in a vehicle, the event ends now
    // and only the lying one is removed; with both in vehicles it stays open.
    if (event.mDeathCountdown > 0.0f || lying.empty()) return false;
    event.Finish(false, true);
    for (EPerson* body : lying) RemoveBody(body);
    return true;
}

// Deletes nothing itself but hands the body an action that deletes its owner; false means a null
// body or no action created.
bool RemoveBody(EPerson* body) {
    return body && body->PushActionDeleteOwner(kPushInterrupt) != nullptr;
}

// Scales a setting in metres to world units, 50 to the metre: 5 becomes 250. If the value cannot
// be read, out keeps what the caller put there, so a default may be set beforehand.
bool ReadMetreValue(const BLXmlElement* element, const char* key, float& out) {
    float value = 0.0f;
    if (!EFPEvent::ReadFloatValue(element, key, value)) return false;
    out = value * 50.0f;
    return true;
}

// Turns 35 into 0.35 and does not clamp, so 150 gives 1.5. As above, out is untouched on failure.
bool ReadPercentValue(const BLXmlElement* element, const char* key, float& out) {
    float value = 0.0f;
    if (!EFPEvent::ReadFloatValue(element, key, value)) return false;
    out = value * 0.01f;
    return true;
}

namespace {

// Folds A to Z only; accented letters must match exactly.
char16_t FPEventCommonLower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

} // namespace

// Only the part of the map's path after its last slash or backslash is compared, ignoring case, so
// pass a bare file name: one with a folder in it can never match.
bool IsMapFile(const char16_t* fileName) {
    const Game* game = Game::Current();
    if (!game || !fileName) return false;
    const std::u16string map = game->GetMapFileName();
    const size_t slash = map.find_last_of(u"/\\");
    // The substring is cut from a view, not from the string: map.substr would return a temporary
    // and leave own pointing at freed text. For the same reason map must outlive own.
    const std::u16string_view own =
        slash == std::u16string::npos ? std::u16string_view(map) : std::u16string_view(map).substr(slash + 1);
    const std::u16string_view wanted(fileName);
    if (own.size() != wanted.size()) return false;
    for (size_t i = 0; i < own.size(); ++i)
        if (FPEventCommonLower(own[i]) != FPEventCommonLower(wanted[i])) return false;
    return true;
}

// Only the nearest path is considered. If it has no points or lies beyond maxDistance the answer
// is null, and no other path is tried; a distance equal to the limit still passes.
EPath* FindNearestPathWithin(const char* prefix, const VisVector_cl& position, float maxDistance) {
    EPath* path = FindNearestPath(prefix, position, true);
    if (!path || path->mPoints.GetPointCount() == 0) return nullptr;
    VisVector_cl direction;
    int node = 0;
    const float distance = path->GetDistanceToNodeList(path->mPoints, position, direction, node);
    return distance <= maxDistance ? path : nullptr;
}

namespace {

// A source named "bus" with the suffix "accident" becomes "_busaccident".
BLWString FPEventCommonCopyName(const BLWString& name, const char16_t* suffix) {
    std::u16string text = u"_";
    text += name.GetText();
    text += suffix;
    return BLWString(text.c_str());
}

void FPEventCommonTakePlacement(EGenericObject& copy, const EGenericObject& source) {
    copy.SetPlacementMode(source.GetPlacementMode());
    copy.mPosition = source.mPosition;
    copy.SetHeightOffset(source.mHeightOffset);
    copy.mRotation = source.mRotation;
    // A hidden source stands parked off the map; where it was before is the place the copy
    // comes back to when it is shown (a trapped person freed from his car).
    copy.mPositionBeforeHide = source.mPositionBeforeHide;
}

// A struck-down person keeps a positive drain; otherwise it does not lose life.
void FPEventCommonStrike(EPerson& copy, const EPerson& source) {
    copy.mLife = source.mLife;
    copy.Kill(3, false, -1);
    // Written after Kill, so that the source's drain has the last word whatever Kill does to it.
    copy.mInjuredLifeDrain = source.mInjuredLifeDrain > 0.0f ? source.mInjuredLifeDrain : 0.0f;
}

} // namespace

// Handles exactly these three actor types and returns null for others, before the source is
// touched. The copy ends up visible even when the source is hidden.
EGenericObject* CreateObjectCopy(EGenericObject* source) {
    EScene* scene = GetScene();
    if (!source || !scene) return nullptr;
    const int type = source->GetType();
    if (type != kActorVehicle && type != kActorPerson && type != kActorObject) return nullptr;
    const bool wasHidden = source->mHidden;
    // A hidden source is shown for the length of the copying, because its mPosition is off the map
    // while it is hidden. It may be hidden again only after its placement has been read.
    if (wasHidden) source->Show();
    EGenericObject* copy = nullptr;
    if (type == kActorVehicle) {
        auto* vehicle = new EVehicle(source->mPrototype, false);
        vehicle->mName = FPEventCommonCopyName(source->GetName(), u"accident");
        // A source with a maximum of 0 gives the copy 0.01, so the copy's maximum is never zero or
        // negative.
        vehicle->mMaxHealth = std::max(static_cast<EVehicle*>(source)->mMaxHealth, 0.01f);
        scene->AddActor(vehicle, false);
        copy = vehicle;
        if (EPerson* linked = source->GetEnclosedPerson()) {
            auto* person = new EPerson(linked->mPrototype, false);
            person->mName = FPEventCommonCopyName(linked->GetName(), u"enclosedperson");
            scene->AddActor(person, false);
            person->Hide();
            // Taken after Hide, so that the position and mPositionBeforeHide of the source's
            // person are the values that remain.
            FPEventCommonTakePlacement(*person, *linked);
            FPEventCommonStrike(*person, *linked);
            // He rides in the car as the map's trapped persons do; a holder would keep him
            // from being treated or lifted once he is freed.
            person->mTransportVehicleId = vehicle->mID;
            vehicle->AddFlags(1);
            vehicle->mHasEnclosedPerson = true;
            // The link runs both ways: the car knows the person by name, and the person knows the
            // car by id, which LetOutFreedPerson uses to find the spot.
            vehicle->mEnclosedPersonName = person->GetName();
        }
    } else if (type == kActorPerson) {
        auto* from = static_cast<EPerson*>(source);
        auto* person = new EPerson(source->mPrototype, false);
        person->mName = FPEventCommonCopyName(source->GetName(), u"copy");
        scene->AddActor(person, false);
        person->mLife = from->mLife;
        // A person on foot is struck down only if the source's life state is 1 or more, whereas an
        // enclosed person is struck down in every case.
        if (from->mLifeState >= 1)
            FPEventCommonStrike(*person, *from);
        else
            person->mInjuredLifeDrain = from->mInjuredLifeDrain > 0.0f ? from->mInjuredLifeDrain : 0.0f;
        person->SetContainingHouse(from->GetContainingHouse());
        copy = person;
    } else {
        auto* object = new EObject(source->mPrototype, false);
        object->mName = FPEventCommonCopyName(source->GetName(), u"debris");
        scene->AddActor(object, false);
        copy = object;
    }
    FPEventCommonTakePlacement(*copy, *source);
    // Flag 1 marks a vehicle copy that holds its person's copy; the source's flags join it.
    copy->SetFlags((source->mObjectFlags & ~uint32_t(EGenericObject::kFlagHidden)) |
                   (copy->mObjectFlags & 1u));
    copy->Show();
    if (wasHidden) source->Hide();
    return copy;
}

// Undoes the link made in CreateObjectCopy. Each refusal comes before the first change, so after
// false the person is still hidden and still tied to the car.
bool LetOutFreedPerson(EPerson* person) {
    EScene* scene = GetScene();
    if (!person || !person->mHidden || !scene) return false;
    const EGenericObject* car =
        person->mTransportVehicleId >= 0 ? scene->FindObject(person->mTransportVehicleId) : nullptr;
    VisVector_cl at =
        car ? (car->mHidden ? car->mPositionBeforeHide : car->mPosition) : person->mPositionBeforeHide;
    // Both parked off the map: nowhere on it to let him out.
    if (std::fabs(at.x - kUnsetPosition.x) <= 0.01f && std::fabs(at.y - kUnsetPosition.y) <= 0.01f)
        return false;
    person->mTransportVehicleId = -1;
    person->Show();
    at.z = scene->GetGrid().GetFloorHeight(VisVector_cl(at.x, at.y, at.z + 10.0f));
    at.w = 1.0f;
    // Out of the car's shape, as the shears let a person out: the nearest free spot.
    for (float radius = 100.0f; radius <= 500.0f; radius += 50.0f) {
        VisVector_cl tried = at;
        if (ERouteFinder::Get().FindFreePosition(person, tried, radius, 0.5f, 0)) {
            at = tried;
            break;
        }
    }
    // Must follow Show, which brings a hidden person back to mPositionBeforeHide and would
    // override a position set earlier.
    person->SetPositionVector(at);
    return true;
}

// Later calls return at once, and the flag is set before the work, so a nested call does too. A
// new family of events or observers has to be added to this list.
void RegisterBuiltEventClasses() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterMedicalEvents();
    RegisterFireStartEvents();
    RegisterWeatherAndGroundEvents();
    RegisterHostageEvents();
    RegisterTheftEvents();
    fpobservers::RegisterHostageObservers();
    fpobservers::RegisterIncidentObservers();
    RegisterSuicidesDogsContamination();
    RegisterCrowdEvents();
    fpobservers::RegisterCrowdObservers();
    fpobservers::RegisterGangObservers();
    RegisterTrafficEvents();
    RegisterCrimeEvents();
    fpobservers::RegisterOffenderObservers();
    RegisterTrainingEvent();
    fpobservers::RegisterTrainingObserver();
    RegisterSeasonalEvents();
    RegisterCaveIceSkater();
    RegisterFireObjectEvents();
    RegisterInstallationEvents();
    RegisterOffenderEvents();
    RegisterMissingPersonEvents();
    RegisterContaminationEvents();
    RegisterDisasterEvents();
    RegisterThreatAndCrowdEvents();
    fpnamed::RegisterStormAndWinterEvents();
}

} // namespace fpcommon
