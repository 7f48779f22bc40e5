/*
 * Runs two building incidents for freeplay, a gas installation that blows up and a short circuit
 * in a house. LoadParameters fills the chances and texts, Prepare resets the event for a map,
 * Start looks for a target and lights it, and Update watches until the outcome is known. A lit
 * fire object carries the event's sequence number in mIncidentTag, and the short circuit later
 * asks the freeplay for the fires under that number. So the number has to be taken before the tag
 * is written. Start answers 0 when nothing came of it and 2 once the event is running.
 */
#include "Game/freeplay/events/EFPGasExplosion.h"

#include "Game/common/archive.h"
#include "Game/effects/EFireObject.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/mission/EAchievements.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/scene/material.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/sound/soundplayer.h"
#include "platform/os/random.h"

#include <vector>

namespace {

// With os::rand() giving 0 to 32767 the result stays below 1. A chance of 100 percent (1.0) is
// then greater than any draw, and a chance of 0 is greater than none.
float GasExplosionFraction() {
    return float(os::rand()) / 32768.0f;
}

// Two conditions have to meet: the callers test the configured map type, and this tests the map
// file itself. On another map the call does nothing.
void GasExplosionSetObservatoryFlag() {
    if (fpcommon::IsMapFile(u"2014_fp.q4m")) GetAchievements()->mRunFlag = true;
}

// Something burnable stands around the fire object: a fire object of an object that is
// neither a person nor a vehicle (nor the gas object itself), not claimed by an event,
// not burning and with fuel left. Found fire objects that were cooled below zero get
// heat 0 on the way.
bool GasExplosionHasFuelAround(ESceneGrid& grid, EFireObject* fire, const EGenericObject* gasObject) {
    // The hits are copied out of the grid, so the loop below does not depend on the grid's own
    // result buffer.
    std::vector<Actor*> found;
    if (grid.FindActorsNearActor(fire, fire->mOuterRadius, kActorFireObject))
        found.assign(grid.GetResults(), grid.GetResults() + grid.GetResultCount());
    bool fuel = false;
    // There is deliberately no early exit once fuel is found: the loop also lifts negative heat to
    // 0, and stopping early would leave the remaining neighbours cooled.
    for (Actor* actor : found) {
        auto* other = dynamic_cast<EFireObject*>(actor);
        if (!other) continue;
        if (other->mHeat < 0.0f) other->mHeat = 0.0f;
        const EGenericObject* parent = other->mParent;
        if (!parent || parent == gasObject) continue;
        if (parent->GetType() == kActorPerson || parent->GetType() == kActorVehicle) continue;
        // A tag of 0 or more is the number of the event that claimed the fire object; a negative
        // tag means unclaimed.
        if (other->mIncidentTag >= 0 || other->IsBurning() || !(other->mFuel > 0.0f)) continue;
        fuel = true;
    }
    return fuel;
}

} // namespace

// --- Gas explosion ---------------------------------------------------------------------------

EFPGasExplosion::EFPGasExplosion() : EFPEventScored(u"EFPGasExplosion", u"") {
    mDisplayName = BLWString();
}

// The count goes first because SerializeFrom needs it to size its list. Both methods must keep the
// same order.
bool EFPGasExplosion::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(int32_t(mGasObjects.size()));
    for (int32_t id : mGasObjects) archive.Write(id);
    return true;
}

// Reads into a local list and moves it over at the end, so a damaged archive leaves mGasObjects as
// it was.
bool EFPGasExplosion::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    int32_t count = 0;
    archive.Read(count);
    // Four bytes per id must still be there: a count of 3 needs 12. The check comes before the
    // allocation, so a nonsense count cannot ask for a huge list, and the 64-bit product keeps a
    // count such as 0x40000000 from wrapping to 0.
    if (archive.IsDamaged() || count < 0 || int64_t(count) * 4 > archive.GetRemainingBytes()) return false;
    std::vector<int32_t> ids(size_t(count), -1);
    for (int32_t& id : ids) archive.Read(id);
    if (archive.IsDamaged()) return false;
    mGasObjects = std::move(ids);
    return true;
}

// Both reads run before their results are combined, so a failure in the base parameters does not
// keep MapType from being read. Texts are set for map types 1 and 2; another value leaves them as
// they are.
bool EFPGasExplosion::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    const bool mapType = ReadIntValue(element, "MapType", mMapType);
    if (mapType && mMapType == 1) {
        mDisplayName = u"ID_FREEPLAY_EVENT_EXPLOSION";
        mSupervisorStart = u"ID_SUPERV_EVENT32";
    } else if (mapType && mMapType == 2) {
        mDisplayName = u"ID_FREEPLAY_EVENT_EXPLOSION_MAP_OBSERVATORIUM";
        mSupervisorStart = u"ID_SUPERV_EVENT_116";
    }
    return base && mapType;
}

// Builds the list that Start draws from. It is cleared before the early returns, so without a
// scene or the gas material it stays empty and Start finds no candidate.
void EFPGasExplosion::Prepare() {
    EFPEvent::Prepare();
    mGasObjects.clear();
    EScene* scene = GetScene();
    if (!scene) return;
    const EMaterial* gas = scene->FindMaterial("gasexplosion");
    if (!gas) return;
    for (auto* n = scene->mObjects.First(); n; n = scene->mObjects.Next(n)) {
        auto* object = dynamic_cast<EGenericObject*>(n->GetValue());
        // Exactly one fire object is required, and below its material must be the very instance
        // the scene returned for "gasexplosion", since pointers are compared.
        if (!object || object->GetType() != kActorObject || object->mFireChildren.size() != 1) continue;
        const EFireObject* fire = object->mFireChildren[0];
        if (!fire || fire->GetMaterial() != gas) continue;
        mGasObjects.push_back(object->GetID());
        if (object->mPrototype && object->mPrototype->GetName() == u"GASEXPLOSION") object->HideModel();
    }
}

// Works in two halves: first it chooses an installation and checks its surroundings, and it takes
// a number and touches the gas fire only when both succeed. Ids are looked up again here because
// an object listed by Prepare may have gone or burnt since.
int EFPGasExplosion::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    EScene* scene = GetScene();
    if (!scene) return 0;
    EGenericObject* chosen = nullptr;
    fpcommon::CandidatePicker picker;
    for (int32_t id : mGasObjects) {
        EGenericObject* object = scene->FindObject(id);
        if (!object || object->mBurning || object->mBurnState == EGenericObject::kBurnFull) continue;
        // Offer() comes last in the condition, so the picker is asked about usable objects alone.
        // When it answers true the new candidate replaces the earlier choice.
        if (IsPositionUsable(object->mPosition, true) && picker.Offer()) chosen = object;
    }
    if (!chosen || chosen->mFireChildren.empty()) return 0;
    bool fuel = false;
    // The loop runs on after a hit, so the surroundings of all the fire objects are searched and
    // their heat is corrected.
    for (EFireObject* fire : chosen->mFireChildren)
        if (fire && GasExplosionHasFuelAround(scene->GetGrid(), fire, chosen)) fuel = true;
    if (!fuel) return 0;
    // Must precede the loop, which writes the number into the tags. Taken after the last refusal,
    // so a failed start uses up no number.
    TakeNumber();
    for (EFireObject* fire : chosen->mFireChildren) {
        if (!fire) continue;
        // Effects, heat, fuel and the exploded marks are put back to a fresh state before Activate
        // and Ignite, so nothing left from earlier burning carries over into this explosion.
        fire->StopSmallFireEffects();
        fire->StopLargeFireEffects();
        fire->mHeat = 0.0f;
        fire->mPendingHeat = 0.0f;
        fire->mFuel = 1.0f;
        fire->mExploded = false;
        fire->mEffectsDone = false;
        fire->Activate();
        fire->Ignite();
        fire->mIncidentTag = GetSequenceNumber();
    }
    if (EFreeplay* freeplay = EFreeplay::GetRunning()) freeplay->MarkFireTallyStale();
    if (mMapType == 2) GasExplosionSetObservatoryFlag();
    position = chosen->mPosition;
    // An even choice between two samples: a draw of 16383 gives 0.49998 and plays the first, 16384
    // gives 0.50002 and plays the second. The position must be set before, as the sound is placed
    // there.
    ESoundPlayer::PlaySample3dAt(BLWString(float(os::rand()) / 32767.0f < 0.5f
                                               ? u"mod:Audio/FX/destruction/explosion05.wav"
                                               : u"mod:Audio/FX/destruction/explosion06.wav"),
                                 position);
    SetRunning();
    return 2;
}

void EFPGasExplosion::Update() {
    fpcommon::WatchFires(*this);
}

// --- Short circuit -------------------------------------------------------------------------------

EFPEventShortCircuit::EFPEventShortCircuit()
    : EFPEventScored(u"EFPEventShortCircuit", u"ID_FREEPLAY_EVENT_SHORTCIRCUIT_HOUSE") {}

// Field order is the format: two chances, kind, person, map type. SerializeFrom reads the same
// sequence.
bool EFPEventShortCircuit::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mInjureInhousePersons);
    archive.Write(mBurnHouse);
    archive.Write(mKind);
    archive.Write(mInjuredPerson);
    archive.Write(mMapType);
    return true;
}

bool EFPEventShortCircuit::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    float injure = 0.0f, burn = 0.0f;
    int32_t kind = 0, person = -1, mapType = -1;
    archive.Read(injure);
    archive.Read(burn);
    archive.Read(kind);
    archive.Read(person);
    archive.Read(mapType);
    // Kinds run from 0 to 3. A larger one would match no case in Update, and a running event would
    // then never end. Nothing is assigned before this check, so the event's own fields keep their
    // values on failure.
    if (archive.IsDamaged() || kind < kNone || kind > kFireAndPerson) return false;
    mInjureInhousePersons = injure;
    mBurnHouse = burn;
    mKind = kind;
    mInjuredPerson = person;
    mMapType = mapType;
    return true;
}

void EFPEventShortCircuit::Prepare() {
    EFPEvent::Prepare();
    mInjuredPerson = -1;
    mKind = kNone;
}

// The two chances are required for success, MapType is not. While mMapType is -1, TakeTexts can
// match just the general rows.
bool EFPEventShortCircuit::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    if (reset) {
        mInjureInhousePersons = 50.0f;
        mBurnHouse = 50.0f;
    }
    // Kept in percent (as saved): the start divides by 100.
    const bool hasInjure = ReadFloatValue(element, "InjureInhousePersons", mInjureInhousePersons);
    const bool hasBurn = ReadFloatValue(element, "BurnHouse", mBurnHouse);
    ReadIntValue(element, "MapType", mMapType);
    return base && hasInjure && hasBurn;
}

void EFPEventShortCircuit::CollectActors(std::vector<int32_t>& ids) const {
    // -1 stands for nobody and must not get into the list.
    if (mInjuredPerson >= 0) ids.push_back(mInjuredPerson);
}

// Picks the first row that fits, so rows for a particular map type must stand before the general
// row (-1) of the same combination. A fire alone on map type 3 passes over the row for 2, takes
// the observatory row and answers 2. A person alone on map type 3 has no row of its own and falls
// to the general one, which answers 1.
int32_t EFPEventShortCircuit::TakeTexts(bool television, bool fire, bool person) {
    struct Row {
        bool television, fire, person;
        int mapType; // -1 any other
        const char16_t* text;
        const char16_t* supervisor;
        int32_t kind;
    };
    // The last column holds the values of Kind, which Update switches on. Each combination with a
    // fire or a person has a general row, so Start, which calls with at least one of them, gets a
    // real kind.
    static const Row kRows[] = {
        {true, true, true, 2, u"ID_FREEPLAY_EVENT_IMPLODINGTV_HOUSEANDPERSON_MAP_DRILL",
         u"ID_SUPERV_EVENT_100", 3},
        {true, true, true, -1, u"ID_FREEPLAY_EVENT_IMPLODINGTV_HOUSEANDPERSON", u"ID_SUPERV_EVENT08", 3},
        {true, true, false, 2, u"ID_FREEPLAY_EVENT_IMPLODINGTV_HOUSE_MAP_DRILL", u"ID_SUPERV_EVENT_99", 2},
        {true, true, false, -1, u"ID_FREEPLAY_EVENT_IMPLODINGTV_HOUSE", u"ID_SUPERV_EVENT06", 2},
        {true, false, true, 2, u"ID_FREEPLAY_EVENT_IMPLODINGTV_PERSON_MAP_DRILL", u"ID_SUPERV_EVENT_98", 1},
        {true, false, true, -1, u"ID_FREEPLAY_EVENT_IMPLODINGTV_PERSON", u"ID_SUPERV_EVENT07", 1},
        {false, true, true, -1, u"ID_FREEPLAY_EVENT_SHORTCIRCUIT_HOUSEANDPERSON", u"ID_SUPERV_EVENT04", 3},
        {false, true, false, 2, u"ID_FREEPLAY_EVENT_SHORTCIRCUIT_HOUSE_MAP_DRILL", u"ID_SUPERV_EVENT_97", 2},
        {false, true, false, 3, u"ID_FREEPLAY_EVENT_SHORTCIRCUIT_MAP_OBSERVATORIUM", u"ID_SUPERV_EVENT_114",
         2},
        {false, true, false, -1, u"ID_FREEPLAY_EVENT_SHORTCIRCUIT_HOUSE", u"ID_SUPERV_EVENT03", 2},
        {false, false, true, -1, u"ID_FREEPLAY_EVENT_SHORTCIRCUIT_PERSON", u"ID_SUPERV_EVENT04", 1},
    };
    for (const Row& row : kRows) {
        if (row.television != television || row.fire != fire || row.person != person) continue;
        if (row.mapType >= 0 && row.mapType != mMapType) continue;
        mDisplayName = row.text;
        mSupervisorStart = row.supervisor;
        if (row.mapType == 3) GasExplosionSetObservatoryFlag();
        return row.kind;
    }
    return kNone;
}

// Chooses a house, then draws separately for a fire and, in an open house, for a victim. Either
// one is enough to start the event; an imploding television merely changes the text.
int EFPEventShortCircuit::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    EScene* scene = GetScene();
    if (!scene) return 0;
    // One start in five looks at open houses, the others at closed ones. The lists are not mixed:
    // if the drawn list has no usable house, this start answers 0.
    const bool openHouses = os::rand() % 5 == 0;
    EGenericObject* house = nullptr;
    fpcommon::CandidatePicker picker;
    const EScene::ActorMap& houses = openHouses ? scene->mOpenHouses : scene->mHouses;
    for (auto* n = houses.First(); n; n = houses.Next(n)) {
        auto* candidate = dynamic_cast<EGenericObject*>(n->GetValue());
        if (!candidate || candidate->mBurning || candidate->mBurnState == EGenericObject::kBurnFull) continue;
        if (openHouses) {
            auto* open = dynamic_cast<EOpenHouse*>(candidate);
            // An open house must have a low entrance as well, and its position is tested with the
            // other setting of IsPositionUsable.
            if (!open || !open->IsEntranceLow() || !IsPositionUsable(open->mPosition, true)) continue;
        } else if (!IsPositionUsable(candidate->mPosition, false)) {
            continue;
        }
        if (picker.Offer()) house = candidate;
    }
    if (!house) return 0;

    bool fire = false;
    // The parameter is in percent: 50 becomes 0.5, so a draw of 0.4 lights the house and 0.6 does
    // not.
    if (mBurnHouse / 100.0f > GasExplosionFraction()) {
        EFireObject* chosen = nullptr;
        fpcommon::CandidatePicker fires;
        // An unlinked fire object no longer belongs to the house's fire.
        for (EFireObject* candidate : house->mFireChildren)
            if (candidate && candidate->mActive && !candidate->mUnlink && fires.Offer()) chosen = candidate;
        if (chosen) {
            TakeNumber();
            chosen->Ignite();
            // The fire starts at a fifth of the material's maximum: with mMaxTemp 500 the heat is
            // 100.
            if (const EMaterial* material = chosen->GetMaterial()) chosen->mHeat = 0.2f * material->mMaxTemp;
            chosen->mIncidentTag = GetSequenceNumber();
            if (EFreeplay* freeplay = EFreeplay::GetRunning()) freeplay->MarkFireTallyStale();
            fire = true;
        }
    }
    bool person = false;
    bool television = false;
    if (openHouses) {
        if (mInjureInhousePersons / 100.0f > GasExplosionFraction()) {
            EPerson* chosen = nullptr;
            fpcommon::CandidatePicker persons;
            for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
                EPerson* inside = Actor::AsPerson(n->GetValue());
                // The victim must be an unhurt, visible civilian in this very house who is not
                // attached to, held by or riding in something.
                if (!inside || inside->GetContainingHouse() != house ||
                    inside->mLifeState >= EPerson::kInjured)
                    continue;
                if (inside->mHidden || (inside->mObjectFlags & EGenericObject::kFlagHidden)) continue;
                if (inside->mAttachedToId != 0 || inside->mHolderId != -1 || inside->mInVehicle) continue;
                if (inside->GetRoleType() == EPerson::kRoleCivilian && persons.Offer()) chosen = inside;
            }
            if (chosen) {
                chosen->Kill(EPerson::kReasonUnknown, false, -1);
                mInjuredPerson = chosen->GetID();
                person = true;
            }
        }
        EMission* mission = GetRunningMission();
        // No break here: all objects in the house whose prototype name begins with "TV" are burnt
        // out, and the mission hears of each.
        for (auto* n = scene->mObjects.First(); n; n = scene->mObjects.Next(n)) {
            auto* object = dynamic_cast<EGenericObject*>(n->GetValue());
            if (!object || object->mContainingHouseId != house->GetID() || !object->mPrototype) continue;
            if (!object->mPrototype->GetName().StartsWith(u"TV")) continue;
            object->SetBurnState(EGenericObject::kBurnFull, false);
            if (mission) mission->MayExplode(object);
            television = true;
        }
    }
    if (!fire && !person) return 0;
    mKind = TakeTexts(television, fire, person);
    position = house->mPosition;
    SetRunning();
    return 2;
}

// Fails the event over a dead victim, in stages spread over several updates. A negative
// mDeathCountdown means the wait has not begun; the first call that finds the person dead sets it,
// and later calls return until it is no longer positive. The countdown is not lowered here.
bool EFPEventShortCircuit::WatchInjured(EPerson* person) {
    if (person->mLifeState != EPerson::kDead) return false;
    if (mDeathCountdown < 0.0f) {
        const EFreeplay* freeplay = EFreeplay::GetRunning();
        // Nine tenths of the cleanup's minimum wait, so this wait is the shorter one: a minimum of
        // 100 gives 90. Without a running freeplay the default cleanup settings serve.
        mDeathCountdown = 0.9f * (freeplay ? freeplay->mCleanup.mWaitMin : EFreeplayCleanup().mWaitMin);
        return false;
    }
    if (mDeathCountdown > 0.0f) return false;
    // A body that is being carried, held, hidden or treated is left alone; the test is repeated on
    // later updates until it is free.
    if (person->mAttachedToId != 0 || person->mHolderId != -1 || person->mHidden || person->mBeingTreated)
        return false;
    // The event ends as a failure and forgets the id before the body's removal is pushed, so it
    // keeps no reference to a person about to go.
    Finish(false, true);
    mInjuredPerson = -1;
    mKind = kNone;
    person->PushActionDeleteOwner(kPushInterrupt);
    return true;
}

// Waits until no fire with this event's number burns, then lets the freeplay say whether those
// fires count as saved. Without a running freeplay nothing is decided.
void EFPEventShortCircuit::WatchHouseFire() {
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!freeplay) return;
    const int32_t number = GetSequenceNumber();
    if (freeplay->GetBurningFireCount(number) > 0) return;
    mInjuredPerson = -1;
    mKind = kNone;
    Finish(freeplay->AreFiresSaved(number), true);
}

// The person is looked up by id each time, so a victim who has left the scene shows up as null.
void EFPEventShortCircuit::Update() {
    if (!IsRunning()) return;
    EScene* scene = GetScene();
    EPerson* person =
        scene && mInjuredPerson >= 0 ? Actor::AsPerson(scene->FindPerson(mInjuredPerson)) : nullptr;
    switch (mKind) {
        case kPersonOnly:
            // The victim is gone without WatchInjured having ended the event, which counts as a
            // success.
            if (!person) {
                mKind = kNone;
                mInjuredPerson = -1;
                Finish(true, true);
                return;
            }
            WatchInjured(person);
            return;
        case kFireOnly: WatchHouseFire(); return;
        case kFireAndPerson:
            // The victim comes first: while that person is in the scene the fire is not judged.
            // Afterwards the fire alone decides.
            if (person) {
                WatchInjured(person);
                return;
            }
            WatchHouseFire();
            return;
        default: return;
    }
}

namespace fpcommon {

// Ties the table rows, found by class name, to the functions that create the events. The names
// must match those the constructors pass on.
void RegisterGasExplosionEvents() {
    fpevents::SetFactory(fpevents::FindRow(u"EFPGasExplosion"), &fpevents::MakeEvent<EFPGasExplosion>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPEventShortCircuit"),
                         &fpevents::MakeEvent<EFPEventShortCircuit>);
}

} // namespace fpcommon
