/*
 * Stages three freeplay incidents with attacking dogs and decides how they end. The rabid dog is
 * picked from the animals already in the scene, while the savage pack and the rabies outbreak
 * create dogs from the prototypes of hidden template persons, which their Prepare has to collect
 * before Start can use them. Each Start pairs dogs with victims, queues the run and the bite as
 * actions and adds one observer per dog. The Update methods then judge the outcome: the pack by
 * its dogs alone, the other two also by tallies of persons under the event's number. The outbreak
 * borrows FindVictim and AttackVictim from the mission's rabid dog event and places no dog without
 * it.
 */
#include "Game/freeplay/events/EFPDogEvents.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/EFPSuicideEvents.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/observers/EFPContaminationObservers.h"
#include "Game/freeplay/observers/EFPDogObservers.h"
#include "Game/freeplay/observers/EFPSuicideObservers.h"
#include "Game/objects/EActionList.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "platform/os/random.h"

#include <algorithm>
#include <cmath>

namespace {

// Without a running freeplay there is no score table to ask, and the event then counts 1.
int32_t DogScore(const BLWString& className) {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? freeplay->GetEventScore(className) : 1;
}

// Turns a stored id back into a person at each use instead of keeping pointers, since the actor
// may have left the scene in the meantime. Negative ids stand for nobody and give null before the
// scene is asked, so callers can pass their -1 and lost-victim markers straight in.
EPerson* DogPerson(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? Actor::AsPerson(scene->FindPerson(id)) : nullptr;
}

float DogDistance(const VisVector_cl& a, const VisVector_cl& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The persons of the scene grid in the square of half-size range around the point; the
// grid's result list is copied, as the tests that follow may ask the grid again.
std::vector<EPerson*> DogPersonsNear(const VisVector_cl& at, float range) {
    std::vector<EPerson*> persons;
    EScene* scene = GetScene();
    if (!scene) return persons;
    ESceneGrid& grid = scene->GetGrid();
    // The grid answers for a square, so its corners hold persons farther away than range: with
    // range 100 someone 90 off in both x and y is returned although about 127 away. Callers that
    // need a circle measure the distance again.
    if (!grid.FindActorsInSquare(at.x, at.y, at.z, range, kActorPerson)) return persons;
    for (int i = 0; i < grid.GetResultCount(); ++i)
        if (EPerson* person = Actor::AsPerson(grid.GetResult(i))) persons.push_back(person);
    return persons;
}

// Where a template stands: a hidden one is parked away from the map and keeps its place
// aside.
VisVector_cl DogTemplatePosition(const EPerson* person) {
    // Only x and y are compared, with a tolerance of 0.01 for float error; the height plays no
    // part in telling a parked template from one standing on the map.
    const bool parked = std::fabs(person->mPosition.x - kUnsetPosition.x) <= 0.01f &&
                        std::fabs(person->mPosition.y - kUnsetPosition.y) <= 0.01f;
    return parked ? person->mPositionBeforeHide : person->mPosition;
}

// Free for a start: not housed, carried, held or seated.
bool DogStandsFree(const EPerson* person) {
    // The fields mark "none" differently: house and holder use -1, while an attachment counts only
    // above 0, so an attached id of 0 is still free.
    return person->mContainingHouseId == -1 && person->mAttachedToId <= 0 && person->mHolderId == -1 &&
           !person->mInVehicle;
}

// The living persons of the event number no longer carry it.
void DogLetGoOfTheLiving(int32_t number) {
    // The first saved int of a person holds the number of the event it belongs to. Clearing it on
    // the living takes them out of that event's tallies and leaves only the dead for the removal
    // by number. A negative number is refused because -1 is the mark of persons without an event
    // and would match them all.
    EScene* scene = GetScene();
    if (!scene || number < 0) return;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
        if (EPerson* person = Actor::AsPerson(n->GetValue());
            person && person->mSavedInts[0] == number && person->mLifeState != EPerson::kDead)
            person->mSavedInts[0] = -1;
}

} // namespace

namespace fpcommon {

namespace {
// The mission keeps the one object of each of these rows as its event member.
template <class T>
T* FindDogEvent(EFPEventSlot slot) {
    // The cast gives null when the slot is empty or holds another type, so callers have to test
    // the result as they do when no freeplay runs.
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? dynamic_cast<T*>(freeplay->GetEventMember(slot)) : nullptr;
}
} // namespace

EFPRabidDog* FindRabidDogEvent() {
    return FindDogEvent<EFPRabidDog>(EFPEventSlot::EFPRabidDog);
}
EFPSavageDogs* FindSavageDogsEvent() {
    return FindDogEvent<EFPSavageDogs>(EFPEventSlot::EFPSavageDogs);
}
EFPHydrophobia* FindHydrophobiaEvent() {
    return FindDogEvent<EFPHydrophobia>(EFPEventSlot::EFPHydrophobia);
}

// The actions go first so that a template has nothing left to carry out while hidden. Hiding can
// move the person off the map, which is why the spawn place is later read through
// DogTemplatePosition and not from mPosition.
void HideTemplatePerson(EPerson* person) {
    person->ClearActions();
    person->AddFlags(EGenericObject::kFlagHidden);
    person->Hide();
}

} // namespace fpcommon

// --- The rabid dog ---------------------------------------------------------------------------

EFPRabidDog::EFPRabidDog() : EFPEvent(BLWString(u"EFPRabidDog")) {
    mDisplayName = u"ID_FREEPLAY_EVENT_RABIDDOG";
}

bool EFPRabidDog::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    // The order of these writes is the saved form; SerializeFrom has to read the same fields in
    // the same order.
    archive.Write(mMaxDistance);
    archive.Write(mResistance);
    archive.Write(mDogId);
    archive.Write(mVictimId);
    return true;
}

bool EFPRabidDog::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    // Values are read into locals and taken over only once the archive proves undamaged, so a
    // broken save leaves this class's own fields as they were, though the base part has already
    // been read.
    float distance = 0.0f, resistance = 0.0f;
    int32_t dog = -1, victim = -1;
    archive.Read(distance);
    archive.Read(resistance);
    archive.Read(dog);
    archive.Read(victim);
    if (archive.IsDamaged()) return false;
    mMaxDistance = distance;
    mResistance = resistance;
    mDogId = dog;
    mVictimId = victim;
    return true;
}

void EFPRabidDog::Prepare() {
    EFPEvent::Prepare();
    // Start refuses while a dog id is held, so a leftover id would block the event on the newly
    // prepared map.
    mDogId = -1;
}

float EFPRabidDog::GetFrequency() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    const float factor =
        freeplay ? freeplay->GetCurrentTimeZone().GetFactor(EFreeplayTimeZone::kRabidDog) : 1.0f;
    return mAverageFrequency * factor;
}

bool EFPRabidDog::LoadParameters(const BLXmlElement* element, bool reset) {
    if (reset) {
        mMaxDistance = 2500.0f;
        mResistance = 100.0f;
    }
    // MaxDistance is required, and when it fails the base parameters and Resistance are not read
    // at all. Resistance is optional: its result is ignored and the earlier value or the default
    // stays.
    if (!fpcommon::ReadMetreValue(element, "MaxDistance", mMaxDistance)) return false;
    const bool base = LoadBaseParameters(element, reset);
    ReadFloatValue(element, "Resistance", mResistance);
    return base;
}

int32_t EFPRabidDog::GetScore() {
    return DogScore(GetClassName());
}

// Looks for a healthy civilian outdoors within range of the given person, who need not be this
// event's own dog, as the outbreak calls this for its dogs too. The loop runs through all
// candidates and lets the picker decide at each one whether it replaces the previous choice. Null
// means nobody suited.
EPerson* EFPRabidDog::FindVictim(EPerson* person, float range) {
    if (!person) return nullptr;
    EPerson* chosen = nullptr;
    fpcommon::CandidatePicker picker;
    for (EPerson* other : DogPersonsNear(person->mPosition, range)) {
        if (other == person || other->GetRoleType() != EPerson::kRoleCivilian) continue;
        if (other->mLifeState > EPerson::kHealthy || other->mContainingHouseId != -1) continue;
        const auto* proto = dynamic_cast<const EPrototypePerson*>(other->mPrototype);
        if (proto && (proto->mRole == 2 || proto->mRole == 3)) continue;
        // Cuts the grid's square down to a true circle; someone at exactly range still counts.
        if (DogDistance(other->mPosition, person->mPosition) > range) continue;
        if (!IsPositionUsable(other->mPosition, false)) continue;
        if (picker.Offer()) chosen = other;
    }
    return chosen;
}

// Drops whatever the dog was doing and sends it at the victim. The resistance is taken from this
// event and the victim's id is stored in it, also when the outbreak calls this for a dog of its
// own.
void EFPRabidDog::AttackVictim(EPerson* dog, EPerson* victim) {
    if (!dog || !victim) return;
    dog->SetRole(EPerson::kRoleAnimal, false);
    dog->ClearActions();
    dog->SetFleeing(true, true, true);
    dog->SetSpeed(5.0f);
    dog->SetPath(nullptr, true, 0.0f, false);
    // The run interrupts and the bite is appended, so the dog first reaches the victim and then
    // attacks. A locked dog gets no path, only the attack.
    if (!dog->IsLocked()) dog->PushActionFindPathToObject(kPushInterrupt, victim, 25, 0.0f, 50.0f, 200.0f);
    dog->PushActionWolfAttack(kPushAppend, victim, true, false, 0.25f);
    dog->mResistance[EPerson::kReasonEnergy] = mResistance;
    dog->mEventEngaged = 1;
    mVictimId = victim->GetID();
}

int EFPRabidDog::Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) {
    // One dog at a time: a held id means the last incident has not been concluded.
    if (mDogId >= 0 || overLimit) return 0;
    EScene* scene = GetScene();
    if (!scene) return 0;
    EPerson* dog = nullptr;
    EPerson* victim = nullptr;
    fpcommon::CandidatePicker picker;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        EPerson* person = Actor::AsPerson(n->GetValue());
        if (!person || person->mLifeState >= EPerson::kInjured ||
            person->GetRoleType() != EPerson::kRoleAnimal)
            continue;
        if (!IsDogPrototype(person) || person->HasAction("EActionFightPerson") || !DogStandsFree(person))
            continue;
        if (!IsPositionUsable(person->mPosition, false)) continue;
        // The victim is searched for every suitable dog before the picker is asked, so a dog with
        // nobody in reach never becomes a candidate. Dog and victim are replaced together and
        // therefore always belong to each other.
        EPerson* found = FindVictim(person, mMaxDistance);
        if (found && picker.Offer()) {
            dog = person;
            victim = found;
        }
    }
    if (!dog) return 0;
    position = dog->mPosition;
    focus = dog;
    dog->AddFlags(0x100);
    AttackVictim(dog, victim);
    mDogId = dog->GetID();
    // The observer announces later, tagging victims with this number until then.
    if (mSequenceNumber == -1)
        if (EFreeplay* freeplay = EFreeplay::GetRunning()) mSequenceNumber = freeplay->TakeEventNumber();
    if (EFreeplay* freeplay = EFreeplay::GetRunning())
        freeplay->AddObserver(new EFPObserverRabidDog(dog->GetID(), mMaxDistance));
    SetQuietStart();
    return 1;
}

// The incident is won once the dog is dead or gone and no hurt person is left under its number. It
// is lost with the first death, but the loss is concluded only after a delay and the removal of
// the dead. In any other state it simply goes on.
void EFPRabidDog::Update() {
    if (mDogId < 0) return;
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!freeplay) return;
    const int32_t number = GetSequenceNumber();
    EPerson* dog = DogPerson(mDogId);
    if ((!dog || dog->mLifeState == EPerson::kDead) && freeplay->CountHurtPersons(number) == 0) {
        Conclude(true);
        return;
    }
    if (freeplay->CountDeadPersons(number) < 1) return;
    // A negative countdown means none is set. The first pass that finds a dead person sets it to
    // nine tenths of mWaitMin, so a wait of 20 gives 18. As values above zero return below, the
    // removal is reached only with the countdown at exactly zero, and whatever counts it down has
    // to stop there.
    if (mDeathCountdown < 0.0f) {
        mDeathCountdown = 0.9f * freeplay->mCleanup.mWaitMin;
        return;
    }
    if (mDeathCountdown > 0.0f) return;
    // The incident has failed and its dead are taken away; the bitten who still live stay
    // lying where they are, nobody's incident any more, for the units to treat: taken away
    // with the dead they vanished from under the paramedics' hands.
    DogLetGoOfTheLiving(number);
    if (!freeplay->RemoveTaggedPersons(number)) return;
    mDogId = -1;
    if (dog) {
        // A dead dog deletes itself through an action, while one still on its feet is killed
        // without an attacker. A dog that is injured but alive is left as it is.
        if (dog->mLifeState == EPerson::kDead) {
            dog->PushActionDeleteOwner(kPushInterrupt);
        } else if (dog->mLifeState < EPerson::kInjured) {
            dog->SetRole(EPerson::kRoleAnimal, false);
            dog->KillByAttacker(EPerson::kReasonUnknown, nullptr);
        }
    }
    Conclude(false);
}

// The id is released before Finish so that the dog check in Start lets a later incident through.
void EFPRabidDog::Conclude(bool success) {
    mDogId = -1;
    Finish(success, true);
}

void EFPRabidDog::CollectActors(std::vector<int32_t>& ids) const {
    if (mDogId >= 0) ids.push_back(mDogId);
    if (mVictimId >= 0) ids.push_back(mVictimId);
}

// --- The savage dogs -------------------------------------------------------------------------

EFPSavageDogs::EFPSavageDogs() : EFPEvent(BLWString(u"EFPSavageDogs")) {
    mDisplayName = u"ID_FREEPLAY_EVENT_SAVAGEDOGS";
}

bool EFPSavageDogs::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(int32_t(mTemplates.size()));
    // The pairs are kept as id and group but saved with the group first, and SerializeFrom swaps
    // them back in the same way.
    for (const auto& [id, group] : mTemplates) {
        archive.Write(group);
        archive.Write(id);
    }
    fpcommon::WriteIdList(archive, mDogs);
    archive.Write(mRetarget);
    archive.Write(mVictimId);
    archive.Write(mAttackRadius);
    archive.Write(mAttackInjured);
    return true;
}

bool EFPSavageDogs::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    int32_t count = 0;
    archive.Read(count);
    // Each template takes two 32-bit values, 8 bytes, so 40 remaining bytes can hold at most 5.
    // Checking the count before the vector is sized keeps a damaged save from asking for a huge
    // allocation.
    if (archive.IsDamaged() || count < 0 || count > archive.GetRemainingBytes() / 8) return false;
    std::vector<std::pair<int32_t, int32_t>> templates(static_cast<size_t>(count));
    for (auto& [id, group] : templates) {
        archive.Read(group);
        archive.Read(id);
    }
    std::vector<int32_t> dogs;
    if (!fpcommon::ReadIdList(archive, dogs)) return false;
    int32_t retarget = 0, victim = kNoVictim;
    float radius = 0.0f;
    uint8_t injured = 0;
    archive.Read(retarget);
    archive.Read(victim);
    archive.Read(radius);
    archive.Read(injured);
    if (archive.IsDamaged()) return false;
    mTemplates = std::move(templates);
    mDogs = std::move(dogs);
    mRetarget = retarget;
    mVictimId = victim;
    mAttackRadius = radius;
    mAttackInjured = injured;
    return true;
}

void EFPSavageDogs::Prepare() {
    EFPEvent::Prepare();
    mDogs.insert(mDogs.end(), 4, -1);
    mTemplates.clear();
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        EPerson* person = Actor::AsPerson(n->GetValue());
        if (!person) continue;
        const BLString name = person->GetName().ToNarrow();
        const char* text = name.GetText();
        // The prefix has nine letters, so the tenth character, text[9], is the group digit, and
        // the length test makes sure it exists. "savagedog1" to "savagedog4" become groups 0 to 3;
        // other digits are skipped and anything after the digit is ignored.
        if (name.GetLength() < 10 || !BLWString(name.GetText()).StartsWith(u"savagedog")) continue;
        const int group = text[9] - '1';
        if (group < 0 || group > 3) continue;
        fpcommon::HideTemplatePerson(person);
        mTemplates.emplace_back(person->GetID(), group);
    }
}

bool EFPSavageDogs::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    // The default has to be set before the radius is read, or it would overwrite the value from
    // the file.
    if (reset) mAttackRadius = 250.0f;
    const bool radius = fpcommon::ReadMetreValue(element, "AttackRadius", mAttackRadius);
    return base && radius;
}

int32_t EFPSavageDogs::GetScore() {
    return DogScore(GetClassName());
}

// Chooses among persons who are hurt but not dead and lie in the open. The choice is written to
// mVictimId as well as returned, and a search without a result leaves kNoVictim there, so each
// call replaces the previous victim.
int32_t EFPSavageDogs::FindInjuredVictim() {
    mVictimId = kNoVictim;
    EScene* scene = GetScene();
    if (!scene) return mVictimId;
    fpcommon::CandidatePicker picker;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        EPerson* person = Actor::AsPerson(n->GetValue());
        if (!person || person->mLifeState <= EPerson::kHealthy || person->mLifeState == EPerson::kDead)
            continue;
        if (person->mHolderId != -1 || person->mContainingHouseId != -1 || person->mInVehicle ||
            person->mHidden)
            continue;
        if (!IsPositionUsable(person->mPosition, false)) continue;
        if (picker.Offer()) mVictimId = person->GetID();
    }
    return mVictimId;
}

// Unlike FindInjuredVictim this does not ask for the life state, so the healthy and the lying are
// both prey. Like it, the call overwrites mVictimId, with kLostVictim when nobody is in reach.
int32_t EFPSavageDogs::FindPreyNear(EPerson* dog) {
    mVictimId = kLostVictim;
    if (!dog) return mVictimId;
    fpcommon::CandidatePicker picker;
    for (EPerson* person : DogPersonsNear(dog->mPosition, mAttackRadius)) {
        if (person == dog || person->mHolderId != -1 || person->IsAnimal() || person->mInVehicle) continue;
        if (person->mContainingHouseId != -1) continue;
        // Here the edge is excluded: with a radius of 250 a person at exactly 250 is out of reach.
        if (DogDistance(person->mPosition, dog->mPosition) >= mAttackRadius) continue;
        if (picker.Offer()) mVictimId = person->GetID();
    }
    return mVictimId;
}

int EFPSavageDogs::Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) {
    if (overLimit) return 0;
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EScene* scene = GetScene();
    if (!freeplay || !scene) return 0;
    // Only a person already lying in the street draws the pack.
    if (freeplay->mStatistics[EFreeplay::kStatInjured] == 0) return 0;
    std::fill(mDogs.begin(), mDogs.end(), -1);
    // At most four dogs are made and each is stored by its index, so the list needs four slots
    // even if a loaded save brought fewer. Unused slots stay at -1.
    if (mDogs.size() < 4) mDogs.resize(4, -1);
    EPerson* victim = DogPerson(FindInjuredVictim());
    if (!victim) return 0;
    const int group = os::rand() % 4;
    // The remainder 0, 1 or 2 gives a pack of 2, 3 or 4. It is an upper limit, as each template
    // yields at most one dog and the chosen group may have fewer.
    const int wanted = os::rand() % 3 + 2;
    int made = 0;
    for (const auto& [id, templateGroup] : mTemplates) {
        if (made >= wanted) break;
        if (templateGroup != group) continue;
        EPerson* pattern = DogPerson(id);
        if (!pattern || pattern->GetRoleType() != EPerson::kRoleAnimal || !pattern->mPrototype) continue;
        // The dog is a new person made from the template's prototype; the template itself stays
        // hidden and can serve again.
        auto* dog = Actor::AsPerson(scene->AddActor(new EPerson(pattern->mPrototype, false), false));
        if (!dog) continue;
        dog->SetTransform(DogTemplatePosition(pattern), pattern->mRotation);
        dog->SetRole(EPerson::kRoleAnimal, false);
        dog->AddFlags(0x100);
        dog->SetFleeing(true, true, true);
        dog->mDogFlag = 1;
        // The move interrupts and the attack is appended, so the dog runs to where the victim lies
        // before it bites.
        dog->MoveToPosition(kPushInterrupt, victim->mPosition, false);
        dog->PushActionWolfAttack(kPushAppend, victim, true, true, 0.25f);
        mDogs[size_t(made)] = dog->GetID();
        ++made;
        freeplay->AddObserver(new EFPObserverSavageDogs(dog->GetID(), victim->GetID()));
        // Overwritten with each dog, so the event is reported at the place of the last one made.
        position = DogTemplatePosition(pattern);
        focus = dog;
    }
    mRetarget = 0;
    mAttackInjured = 1;
    mVictimCount = 0;
    return 2;
}

void EFPSavageDogs::Update() {
    if (!IsRunning()) return;
    // Real ids are zero or above; the lost markers fall below and are not looked up again. A
    // victim who is gone, carried or in a vehicle is out of the pack's reach, and mRetarget
    // decides which marker records that.
    if (mVictimId >= 0) {
        EPerson* victim = DogPerson(mVictimId);
        if (!victim || victim->mInVehicle || victim->mHolderId != -1)
            mVictimId = mRetarget ? kLostVictimRetarget : kLostVictim;
    }
    // One living dog keeps the incident open. Slots at -1 were never filled and are passed over;
    // once nobody in the list lives, the event ends as a success, the only outcome reached here.
    for (int32_t id : mDogs) {
        if (id < 0) continue;
        EPerson* dog = DogPerson(id);
        if (dog && dog->mLifeState != EPerson::kDead) return;
    }
    Finish(true, true);
}

void EFPSavageDogs::CollectActors(std::vector<int32_t>& ids) const {
    for (int32_t id : mDogs)
        if (id >= 0) ids.push_back(id);
    if (mVictimId >= 0) ids.push_back(mVictimId);
}

// --- The rabies outbreak ---------------------------------------------------------------------

EFPHydrophobia::EFPHydrophobia() : EFPEvent(BLWString(u"EFPHydrophobia")) {
    mDisplayName = u"ID_MP_EVENT_HYDROPHOBIA";
}

bool EFPHydrophobia::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    fpcommon::WriteIdList(archive, mTemplates);
    fpcommon::WriteIdList(archive, mDogs);
    fpcommon::WriteIdList(archive, mVictims);
    archive.Write(mCountSpawnDogs);
    archive.Write(mAttackRadius);
    archive.Write(mMapType);
    return true;
}

bool EFPHydrophobia::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    std::vector<int32_t> templates, dogs, victims;
    // The three lists have no fixed length, so the first that fails ends the reading: everything
    // after it would be taken from the wrong place.
    if (!fpcommon::ReadIdList(archive, templates) || !fpcommon::ReadIdList(archive, dogs) ||
        !fpcommon::ReadIdList(archive, victims))
        return false;
    int32_t count = 0, mapType = 1;
    float radius = 0.0f;
    archive.Read(count);
    archive.Read(radius);
    archive.Read(mapType);
    if (archive.IsDamaged()) return false;
    mTemplates = std::move(templates);
    mDogs = std::move(dogs);
    mVictims = std::move(victims);
    mCountSpawnDogs = count;
    mAttackRadius = radius;
    mMapType = mapType;
    return true;
}

void EFPHydrophobia::Prepare() {
    EFPEvent::Prepare();
    mTemplates.clear();
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        EPerson* person = Actor::AsPerson(n->GetValue());
        if (!person || !person->GetName().StartsWith(u"hydrophobiadog")) continue;
        fpcommon::HideTemplatePerson(person);
        mTemplates.push_back(person->GetID());
    }
}

bool EFPHydrophobia::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    if (reset) {
        mCountSpawnDogs = 4;
        mAttackRadius = 10.0f;
    }
    // All three values are read before the results are combined, so one missing entry does not
    // keep the others from being applied.
    const bool count = ReadIntValue(element, "CountSpawnDogs", mCountSpawnDogs);
    const bool radius = fpcommon::ReadMetreValue(element, "AttackRadius", mAttackRadius);
    const bool mapType = ReadIntValue(element, "MapType", mMapType);
    // Map type 2 swaps the event's name and the supervisor's opening line; other types keep what
    // was set before.
    if (mapType && mMapType == 2) {
        mDisplayName = u"ID_MP_EVENT_HYDROPHOBIA_MAP_DRILL";
        mSupervisorStart = u"ID_SUPERV_EVENT_108";
    }
    return base && count && radius && mapType;
}

int32_t EFPHydrophobia::GetScore() {
    return DogScore(GetClassName());
}

bool EFPHydrophobia::IsVictim(int32_t id) const {
    return std::find(mVictims.begin(), mVictims.end(), id) != mVictims.end();
}

// Places up to mCountSpawnDogs copies of one template, each with a victim of its own where
// possible. A dog without a free spot or a victim is taken back out, so the pack can be smaller
// than asked for. The focus is left untouched.
int EFPHydrophobia::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool overLimit) {
    if (overLimit || mTemplates.empty()) return 0;
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EFPRabidDog* rabid = fpcommon::FindRabidDogEvent();
    EScene* scene = GetScene();
    if (!freeplay || !scene) return 0;
    EPerson* pattern = DogPerson(mTemplates[size_t(os::rand()) % mTemplates.size()]);
    if (!pattern || !pattern->mPrototype) return 0;
    mDogs.clear();
    mVictims.clear();
    // A number already held is kept; it has to exist before the loop, which tags the victims with
    // it.
    if (mSequenceNumber == -1) mSequenceNumber = freeplay->TakeEventNumber();
    const VisVector_cl spawn = DogTemplatePosition(pattern);
    for (int i = 0; i < mCountSpawnDogs; ++i) {
        auto* dog = Actor::AsPerson(scene->AddActor(new EPerson(pattern->mPrototype, false), false));
        if (!dog) continue;
        dog->SetTransform(spawn, dog->mRotation);
        VisVector_cl at = spawn;
        // Searched up to 100 around the pattern's place with a clearance of 0.5: the pack
        // stands side by side, the first dog on the place itself.
        if (!ERouteFinder::Get().FindFreePosition(dog, at, 100.0f, 0.5f)) {
            scene->RemoveActor(dog);
            continue;
        }
        dog->AddFlags(0x100);
        // The free spot found is where the dog stands (the spawn point itself may be taken).
        dog->SetTransform(at, dog->mRotation);
        // A victim of another dog only when a hundred draws found nobody else.
        EPerson* victim = nullptr;
        // Finding nobody also ends the drawing, as there is no one to choose from. If all hundred
        // draws hit persons already taken, the last one is kept and two dogs share a victim.
        for (int draw = 0; draw < 100; ++draw) {
            victim = rabid ? rabid->FindVictim(dog, mAttackRadius) : nullptr;
            if (!victim || !IsVictim(victim->GetID())) break;
        }
        if (!victim) {
            // The dog has been in the scene since AddActor, so it has to be removed again, or it
            // would stand there unlisted and unobserved.
            scene->RemoveActor(dog);
            continue;
        }
        // The rabid dog event cannot be null here, since a victim is only ever found through it.
        rabid->AttackVictim(dog, victim);
        // Tagged at once, so that the outbreak's tallies count the first bite too.
        victim->mSavedInts[0] = mSequenceNumber;
        AddVictim(victim->GetID());
        mDogs.push_back(dog->GetID());
        freeplay->AddObserver(new EFPObserverHydrophobia(dog->GetID(), victim->GetID(), mAttackRadius));
    }
    // With no dog placed the event is not set running, so Update stays idle.
    if (mDogs.empty()) return 0;
    position = spawn;
    SetRunning();
    return 2;
}

void EFPHydrophobia::Update() {
    if (!IsRunning()) return;
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!freeplay) return;
    const int32_t number = GetSequenceNumber();
    // Looks for the first dog still at large, meaning alive, visible and neither held, attached
    // nor in a vehicle. While there is one the incident can only be lost, by a death, and cannot
    // be won even if nobody is hurt.
    for (int32_t id : mDogs) {
        EPerson* dog = DogPerson(id);
        if (!dog || dog->mLifeState == EPerson::kDead || dog->mInVehicle || dog->mHidden ||
            dog->mHolderId != -1 || dog->mAttachedToId > 0)
            continue;
        if (freeplay->CountDeadPersons(number) > 0) Finish(false, true);
        return;
    }
    // All dogs are dealt with by now. A death still loses the incident; otherwise it is won only
    // when nobody under the number is contaminated or hurt, and until then neither branch applies
    // and the event goes on.
    if (freeplay->CountDeadPersons(number) > 0) {
        Finish(false, true);
    } else if (freeplay->CountContaminatedPersons(number) == 0 && freeplay->CountHurtPersons(number) == 0) {
        Finish(true, true);
    }
}

void EFPHydrophobia::CollectActors(std::vector<int32_t>& ids) const {
    // Each list gives at most its first ten ids, so 12 dogs and 3 victims add 13 in all.
    for (size_t i = 0; i < mDogs.size() && i < 10; ++i) ids.push_back(mDogs[i]);
    for (size_t i = 0; i < mVictims.size() && i < 10; ++i) ids.push_back(mVictims[i]);
}

namespace fpcommon {

void RegisterDogEvents() {
    // The factories are attached to the event table by row name, so these strings have to match
    // the names of the rows there.
    fpevents::SetFactory(fpevents::FindRow(u"EFPRabidDog"), &fpevents::MakeEvent<EFPRabidDog>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPSavageDogs"), &fpevents::MakeEvent<EFPSavageDogs>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPHydrophobia"), &fpevents::MakeEvent<EFPHydrophobia>);
}

void RegisterSuicidesDogsContamination() {
    RegisterSuicideEvents();
    RegisterDogEvents();
    fpobservers::RegisterSuicideObservers();
    fpobservers::RegisterDogObservers();
    fpobservers::RegisterContaminationObservers();
}

} // namespace fpcommon
