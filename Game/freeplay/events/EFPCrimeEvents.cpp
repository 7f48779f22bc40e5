/*
 * Six crime events of free play share one life cycle here. Start draws a culprit at random from
 * the scene's persons, gives him orders or a behaviour, keeps his ID in mCulpritId and adds an
 * observer for him; it returns 0 when no crime could begin. Update then looks the culprit up by
 * that ID and ends the event once he has left the scene or, in five of the six, after his death.
 * The event number ties a crime to its hurt persons and fires, so it has to be drawn before it is
 * copied to a person or an action. Persons are held by ID between calls, never by pointer.
 */
#include "Game/freeplay/events/EFPCrimeEvents.h"

#include "Game/actions/PushAction.h"
#include "Game/actions/person/Bombing.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/observers/EFPOffenderObservers.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleGangster.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "platform/os/random.h"
#include "re_dodeziz/console/console.h"

#include <cmath>
#include <vector>

namespace {

constexpr int32_t kCrimePistol = 64;
constexpr int32_t kCrimeRifle = 128;

float CrimeDistance(const VisVector_cl& a, const VisVector_cl& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool CrimeInHouse(const EPerson* person) {
    return person->mContainingHouseId != -1;
}

// A weapon is drawn unless the person holds exactly the pistol or the rifle already (the
// push itself refuses a locked person and one whose action may not be interrupted).
void CrimeDrawWeapon(EPerson* person) {
    if (person->mEquipment == kCrimePistol || person->mEquipment == kCrimeRifle) return;
    person->PushActionEquipWeapon(kPushInterrupt, true);
}

// One draw: armed when the chance exceeds rand() x 2^-15.
bool CrimeDrawArmed(float chance) {
    // For draws from 0 to 32767, a chance of 0.1 arms the person on draws 0 to 3276, since 3276 /
    // 32768 is just under 0.1 and 3277 / 32768 is just over. A chance of 0 never arms because the
    // comparison is strict, and a chance of 1 always does.
    return chance > float(os::rand()) * (1.0f / 32768.0f);
}

// The persons of the grid square of half-size radius around the person.
std::vector<EPerson*> CrimePersonsAround(const EPerson* centre, float radius) {
    // The result is a copy, so callers can loop over it without reading the grid's own result
    // list. The square reaches further than the radius at its corners, so the victim tests measure
    // the true distance again.
    std::vector<EPerson*> out;
    EScene* scene = GetScene();
    // Written as a negated comparison so that a NaN radius is turned away together with a negative
    // one.
    if (!scene || !(radius >= 0.0f)) return out;
    ESceneGrid& grid = scene->GetGrid();
    const VisVector_cl& at = centre->mPosition;
    if (!grid.FindActorsInSquare(at.x, at.y, at.z, radius, kActorPerson)) return out;
    out.reserve(size_t(grid.GetResultCount()));
    for (int i = 0; i < grid.GetResultCount(); ++i)
        if (EPerson* person = Actor::AsPerson(grid.GetResults()[i])) out.push_back(person);
    return out;
}

// Whether a person of the grid cells under the square of half-size radius around the
// person passes the test: the cells are walked directly and the walk stops at the first,
// so a start that asks this of every candidate stays cheap in a crowded town.
template <class Test>
bool CrimeAnyPersonAround(const EPerson* centre, float radius, Test&& test) {
    // Whole cells are walked, so the test also sees persons who stand outside the square but share
    // a cell with it. It must therefore check the distance itself, as both IsVictimFor methods do.
    // The test runs in the middle of a walk over the cell's linked list and must not move or
    // remove persons.
    EScene* scene = GetScene();
    if (!scene || !(radius >= 0.0f)) return false;
    const ESceneGrid& grid = scene->GetGrid();
    const VisVector_cl& at = centre->mPosition;
    // Indices beyond the map are pulled to its border cells: -2 becomes 0 and W becomes W - 1.
    // Without this a culprit near the edge would make GetCell read outside the grid.
    auto clampIndex = [](int i) { return i < 0 ? 0 : (i >= ESceneGrid::W ? ESceneGrid::W - 1 : i); };
    const int col0 = clampIndex(ESceneGrid::ToIndex(at.x - radius));
    const int col1 = clampIndex(ESceneGrid::ToIndex(at.x + radius));
    const int row0 = clampIndex(ESceneGrid::ToIndex(at.y - radius));
    const int row1 = clampIndex(ESceneGrid::ToIndex(at.y + radius));
    for (int row = row0; row <= row1; ++row)
        for (int col = col0; col <= col1; ++col)
            for (auto* node = grid.GetCell(col, row).GetHead(); node; node = node->next) {
                Actor* actor = node->value;
                // The type mask sorts out houses, objects and empty nodes before the conversion to
                // a person is tried.
                if (!actor || !(actor->GetType() & kActorPerson)) continue;
                if (EPerson* person = Actor::AsPerson(actor); person && test(person)) return true;
            }
    return false;
}

} // namespace

// --- The shared shape ------------------------------------------------------------------

EFPCrimeEvent::EFPCrimeEvent(const char16_t* className, const char16_t* textId, int32_t observerType)
    : EFPEvent(BLWString(className)), mObserverType(observerType) {
    mDisplayName = textId;
}

void EFPCrimeEvent::Prepare() {
    EFPEvent::Prepare();
    // -1 means that no culprit is chosen. Five of the six Start methods refuse to begin unless
    // they find this value.
    mCulpritId = -1;
}

float EFPCrimeEvent::GetFrequency() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    // The average frequency is scaled by the hour: an average of 2 with a factor of 0.5 gives 1.
    // Without a running free play the plain average is returned.
    return freeplay ? mAverageFrequency * freeplay->GetTimeOfDayFactor(GetClassName()) : mAverageFrequency;
}

int32_t EFPCrimeEvent::GetScore() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? freeplay->GetEventScore(GetClassName()) : 0;
}

void EFPCrimeEvent::CollectActors(std::vector<int32_t>& ids) const {
    if (mCulpritId >= 0) ids.push_back(mCulpritId);
}

void EFPCrimeEvent::Conclude(bool success) {
    // Finish runs while the culprit's ID is still set. Clearing it afterwards is what lets a later
    // Start choose a new culprit.
    Finish(success, true);
    mCulpritId = -1;
}

void EFPCrimeEvent::DrawEventNumber() {
    EFreeplay* freeplay = EFreeplay::GetRunning();
    // A number is taken only while none is held (negative), so calling this again within the same
    // event keeps the first number. A start that fails after this call leaves its number for the
    // next attempt.
    if (mSequenceNumber < 0 && freeplay) mSequenceNumber = freeplay->TakeEventNumber();
}

void EFPCrimeEvent::ForgetUnannouncedCulprit() {
    // Handles a crime that was started but never became running. If its observer is gone, nothing
    // could announce it any more, and the stored ID would block each further Start. The check goes
    // by observer type, not by the culprit's ID, so any observer of this type keeps the culprit
    // reserved.
    if (IsRunning() || mCulpritId == -1) return;
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    if (freeplay && freeplay->HasObserver(mObserverType)) return;
    mCulpritId = -1;
    DropQuietStart();
}

bool EFPCrimeEvent::DeadCulpritExpired(EPerson* culprit) {
    // A negative countdown means that it has not been set. The first call after the death sets it
    // to 90 percent of the clean-up wait, for example 90 for a wait of 100, and returns false.
    // Later calls return false while it is above zero.
    if (mDeathCountdown < 0.0f) {
        const EFreeplay* freeplay = EFreeplay::GetRunning();
        mDeathCountdown = 0.9f * (freeplay ? freeplay->mCleanup.mWaitMin : EFreeplayCleanup().mWaitMin);
        return false;
    }
    if (mDeathCountdown > 0.0f) return false;
    // Even after the countdown has run out, the body must not be taken while it is in a vehicle,
    // carried, hidden or under treatment. The answer stays false until that ends, so the event
    // waits with it.
    return !culprit->mInVehicle && culprit->mHolderId == -1 && !culprit->mHidden && !culprit->mBeingTreated;
}

bool EFPCrimeEvent::IsFreeCivilian(const EPerson* person) {
    // Null is accepted and answered with false, which lets the callers pass the result of AsPerson
    // straight in.
    if (!person || person->mLifeState >= EPerson::kInjured) return false;
    if (CrimeInHouse(person) || person->mHolderId != -1 || person->mInVehicle) return false;
    // Both the present role and the prototype must be civilian. A civilian prototype who has
    // meanwhile been given another role is not drawn a second time.
    if (person->GetRoleType() != EPerson::kRoleCivilian || !IsCivilianPrototype(person)) return false;
    return IsPositionUsable(person->mPosition, false);
}

// --- Running amok ------------------------------------------------------------------------

EFPRunningAmok::EFPRunningAmok()
    : EFPCrimeEvent(u"EFPRunningAmok", u"ID_FREEPLAY_EVENT_RUNNINGAMOK", EFPObserverRunningAmok::kType) {}

bool EFPRunningAmok::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mCulpritId);
    // Older forms end with the runner: their parameters come from the parameter file.
    if (archive.GetVersion() >= kParameterVersion)
        for (float value :
             {mReactionRange, mShootRange, mSpread, mShootPower, mShotDuration, mSightAngle, mResistanceShot})
            archive.Write(value);
    return true;
}

bool EFPRunningAmok::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    int32_t runner = -1;
    archive.Read(runner);
    // The values start out as the present parameters, so an archive older than kParameterVersion
    // leaves them as they were loaded from the parameter file.
    float values[7] = {mReactionRange, mShootRange, mSpread,        mShootPower,
                       mShotDuration,  mSightAngle, mResistanceShot};
    if (archive.GetVersion() >= kParameterVersion)
        for (float& value : values) archive.Read(value);
    // Members are assigned only after all reads succeeded. A damaged archive thus leaves the
    // runner and the shooting parameters untouched, although the base part has been read by then.
    if (archive.IsDamaged()) return false;
    mCulpritId = runner;
    mReactionRange = values[0];
    mShootRange = values[1];
    mSpread = values[2];
    mShootPower = values[3];
    mShotDuration = values[4];
    mSightAngle = values[5];
    mResistanceShot = values[6];
    return true;
}

bool EFPRunningAmok::LoadParameters(const BLXmlElement* element, bool reset) {
    bool all = LoadBaseParameters(element, reset);
    struct Key {
        const char* name;
        float* member;
        float value;
    };
    const Key keys[] = {{"ReactionRange", &mReactionRange, 20.0f},
                        {"ShootRange", &mShootRange, 18.0f},
                        {"Spread", &mSpread, 30.0f},
                        {"ShootPower", &mShootPower, 190.0f},
                        {"ShotDuration", &mShotDuration, 1.0f},
                        {"SightAngle", &mSightAngle, 120.0f},
                        {"ResistanceShot", &mResistanceShot, 0.5f}};
    for (const Key& key : keys) {
        if (reset) *key.member = key.value;
        // The read stands to the left of &&, so a key that fails does not keep the following keys
        // from being read. With the operands swapped, the first failure would skip all the rest. A
        // reset puts the default in first, as the value that stands unless the element supplies
        // one.
        all = ReadFloatValue(element, key.name, *key.member) && all;
    }
    return all;
}

int EFPRunningAmok::Start(VisVector_cl& position, EGenericObject*& focus, bool /*overLimit*/) {
    EScene* scene = GetScene();
    if (!scene) return 0;
    EPerson* chosen = nullptr;
    fpcommon::CandidatePicker picker;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        EPerson* person = Actor::AsPerson(n->GetValue());
        // Offer is asked last, so only suitable persons enter the draw. It decides whether the
        // newcomer replaces the present choice, which spreads the chance evenly over all
        // candidates without collecting them in a list.
        if (IsFreeCivilian(person) && picker.Offer()) chosen = person;
    }
    if (!chosen) return 0;
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    const bool multiplayer = freeplay && freeplay->IsMultiplayerMode();
    // The path is looked up before anything about the person is changed, so giving up here leaves
    // him an ordinary civilian.
    EPath* path = FindEscapePath(chosen, BLWString(multiplayer ? u"amokpath" : u"escapepath"));
    if (!path) {
        ConPrint("?EFPRunningAmok: No nearest path found.");
        return 0;
    }
    chosen->SetRole(EPerson::kRoleGangster, false);
    chosen->SetBehaviour(PersonRoleGangster::kAttackAllSmart);
    // The shooting parameters live in the gangster role, which exists only after SetRole above.
    // They are copied once, so later changes to the event's parameters do not reach a runner
    // already on his way.
    if (auto* role = dynamic_cast<PersonRoleGangster*>(chosen->GetRole())) {
        role->mReactionRange = mReactionRange;
        role->mShootRange = mShootRange;
        role->mSpread = mSpread;
        role->mShootPower = mShootPower;
        // The duration is multiplied by 1000 and rounded to the nearest whole number: 1.0 gives
        // 1000, and 0.0126 gives 12.6, which rounds to 13.
        role->mShootFrequency = int32_t(std::floor(mShotDuration * 1000.0f + 0.5f));
        role->mSightAngle = mSightAngle;
    }
    chosen->mResistance[EPerson::kReasonShot] = mResistanceShot;
    chosen->mEscapePathName = path->GetName();
    chosen->SetFleeing(true, true, true);
    // After the flight is set up: switching it on clears the actions, the draw with them.
    CrimeDrawWeapon(chosen);
    position = chosen->mPosition;
    focus = chosen;
    mCulpritId = chosen->GetID();
    // This start sets the event running itself and returns 2. The other five leave that step out
    // and return 1, so their Update does little until the event is running.
    SetRunning();
    chosen->mSavedInts[0] = GetSequenceNumber();
    if (EFreeplay* running = EFreeplay::GetRunning())
        running->AddObserver(new EFPObserverRunningAmok(mCulpritId));
    return 2;
}

void EFPRunningAmok::Update() {
    if (!IsRunning()) return;
    EScene* scene = GetScene();
    // The event ends only when the runner is no longer in the scene, and then always as a success.
    // A dead runner who still lies there keeps it open, as no death countdown is used here.
    if (scene && !scene->FindPerson(mCulpritId)) {
        mCulpritId = -1;
        Finish(true, true);
    }
}

// --- Becoming a murderer -------------------------------------------------------------------

EFPBecomingMurderer::EFPBecomingMurderer()
    : EFPCrimeEvent(u"EFPBecomingMurderer", u"ID_FREEPLAY_EVENT_MURDER", EFPObserverMurderer::kType) {}

bool EFPBecomingMurderer::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mCulpritId);
    if (archive.GetVersion() >= kParameterVersion) archive.Write(mMaxDistanceToVictim);
    return true;
}

bool EFPBecomingMurderer::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    int32_t murderer = -1;
    // Preset with the present value, so an archive without this parameter keeps the loaded
    // distance.
    float distance = mMaxDistanceToVictim;
    archive.Read(murderer);
    if (archive.GetVersion() >= kParameterVersion) archive.Read(distance);
    if (archive.IsDamaged()) return false;
    mCulpritId = murderer;
    mMaxDistanceToVictim = distance;
    return true;
}

bool EFPBecomingMurderer::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    if (reset) mMaxDistanceToVictim = 50.0f;
    return ReadFloatValue(element, "MaxDistanceToVictim", mMaxDistanceToVictim) && base;
}

int EFPBecomingMurderer::Start(VisVector_cl& position, EGenericObject*& focus, bool /*overLimit*/) {
    ForgetUnannouncedCulprit();
    EScene* scene = GetScene();
    if (!scene || mCulpritId != -1) return 0;
    // The parameter is scaled to scene units here, at the point of use: the default of 50 becomes
    // 2500, the same reach that the other events hold directly in mMaxDistance.
    const float range = mMaxDistanceToVictim * 50.0f;
    EPerson* murderer = nullptr;
    EPerson* victim = nullptr;
    fpcommon::CandidatePicker picker;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        EPerson* person = Actor::AsPerson(n->GetValue());
        // IsFreeCivilian is not used because this event draws from a wider circle: gangster
        // prototypes who are still in the civilian role count, and so do persons inside a house.
        if (!person || person->mLifeState >= EPerson::kInjured || person->mHolderId != -1 ||
            person->mInVehicle)
            continue;
        if (person->GetRoleType() != EPerson::kRoleCivilian) continue;
        if (!IsCivilianPrototype(person) && !IsGangsterPrototype(person)) continue;
        if (!IsPositionUsable(person->mPosition, false)) continue;
        if (CrimeInHouse(person)) {
            EOpenHouse* house = person->GetContainingHouse();
            // Someone indoors qualifies only if his house can be found and its entrance is low.
            if (!house || !house->IsEntranceLow()) continue;
        }
        // The victim is searched for while the candidates are being drawn. A person with nobody in
        // range never enters the draw, and each choice is stored together with its own victim.
        EPerson* near = FindPersonNear(person, person->mPosition, range, EPerson::kRoleCivilian);
        if (!near) continue;
        if (picker.Offer()) {
            murderer = person;
            victim = near;
        }
    }
    // Covers the case without any candidate and also a search that returned the murderer himself
    // as the nearest person.
    if (!murderer || murderer == victim) return 0;
    EPath* path = FindEscapePath(murderer, BLWString(u"escapepath"));
    if (!path) {
        ConPrint("?EFPRunningAmok: No nearest path found.");
        return 0;
    }
    // The murderer is taken off his usual path before the orders are given, so that he does not
    // return to it. The name of the escape path is only stored here.
    murderer->mStandardPathName = u"";
    murderer->SetPath(nullptr, true, 0.0f, false);
    murderer->mEscapePathName = path->GetName();
    CrimeDrawWeapon(murderer);
    // Appended actions run in the order in which they are pushed: walk to the victim, shoot, then
    // become a gangster. Moving the last push forward would turn him into a gangster before the
    // deed.
    murderer->MoveToObject(kPushAppend, victim, 36, 0.0f, 50.0f, 200.0f);
    // The victim loses his actions and his path, so that neither leads him away while the murderer
    // approaches.
    victim->ClearActions();
    victim->mStandardPathName = u"";
    victim->SetPath(nullptr, true, 0.0f, false);
    murderer->PushActionShootWithPower(kPushAppend, victim, 5000.0f);
    murderer->PushActionBecomeGangster(kPushAppend, 1, true);
    murderer->mCulprit = 1;
    position = murderer->mPosition;
    focus = murderer;
    // The number must be drawn before it is copied to mSavedInts below, because an event without
    // one would hand on a negative value.
    DrawEventNumber();
    mCulpritId = murderer->GetID();
    murderer->mSavedInts[0] = GetSequenceNumber();
    if (EFreeplay* freeplay = EFreeplay::GetRunning())
        freeplay->AddObserver(new EFPObserverMurderer(mCulpritId));
    return 1;
}

void EFPBecomingMurderer::Update() {
    ForgetUnannouncedCulprit();
    if (!IsRunning() || mCulpritId < 1) return;
    EScene* scene = GetScene();
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!scene || !freeplay) return;
    EPerson* murderer = Actor::AsPerson(scene->FindPerson(mCulpritId));
    if (!murderer) {
        // With the murderer gone, the event still waits until no hurt person is left under its
        // number. Only then does it count as a success.
        if (freeplay->CountHurtPersons(GetSequenceNumber()) > 0) return;
        Conclude(true);
        return;
    }
    if (murderer->mLifeState != EPerson::kDead || !DeadCulpritExpired(murderer)) return;
    // The failure is settled before the body leaves the scene, since a culprit who cannot be found
    // is otherwise read as a success.
    Conclude(false);
    fpcommon::RemoveBody(murderer);
}

// --- Rowdy -----------------------------------------------------------------------------------

EFPRowdy::EFPRowdy() : EFPCrimeEvent(u"EFPRowdy", u"ID_FREEPLAY_EVENT_ROWDY", EFPObserverRowdy::kType) {}

bool EFPRowdy::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mMaxDistance);
    archive.Write(mResistance);
    archive.Write(mCulpritId);
    archive.Write(mVictimId);
    return true;
}

bool EFPRowdy::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    float distance = 0.0f, resistance = 0.0f;
    int32_t rowdy = -1, victim = -1;
    archive.Read(distance);
    archive.Read(resistance);
    archive.Read(rowdy);
    archive.Read(victim);
    if (archive.IsDamaged()) return false;
    mMaxDistance = distance;
    mResistance = resistance;
    mCulpritId = rowdy;
    mVictimId = victim;
    return true;
}

void EFPRowdy::Prepare() {
    EFPCrimeEvent::Prepare();
    mVictimId = -1;
}

void EFPRowdy::CollectActors(std::vector<int32_t>& ids) const {
    EFPCrimeEvent::CollectActors(ids);
    // The base method has already added the rowdy. The victim belongs to the event too and is
    // added unless it is -1.
    if (mVictimId >= 0) ids.push_back(mVictimId);
}

bool EFPRowdy::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    if (reset) {
        mMaxDistance = 2500.0f;
        mResistance = 3.0f;
    }
    // A failed distance ends the method at once. Resistance is then not read and keeps its default
    // after a reset, or its earlier value otherwise.
    if (!fpcommon::ReadMetreValue(element, "MaxDistance", mMaxDistance)) return false;
    const bool resistance = ReadFloatValue(element, "Resistance", mResistance);
    return base && resistance;
}

bool EFPRowdy::IsVictimFor(const EPerson* rowdy, const EPerson* person) {
    if (person == rowdy || person->GetRoleType() != EPerson::kRoleCivilian) return false;
    // Every state above kHealthy rules a person out. A distance exactly equal to mMaxDistance
    // still passes the next test.
    if (person->mLifeState > EPerson::kHealthy || CrimeInHouse(person)) return false;
    if (CrimeDistance(person->mPosition, rowdy->mPosition) > mMaxDistance) return false;
    const auto* prototype = dynamic_cast<const EPrototypePerson*>(person->mPrototype);
    // The present role can be civilian while the prototype is a squad member or a gangster, so the
    // prototype is checked as well. A prototype of another type gives null in the cast and does
    // not exclude the person.
    if (prototype && (prototype->mRole == EPerson::kRoleSquad || prototype->mRole == EPerson::kRoleGangster))
        return false;
    return IsPositionUsable(person->mPosition, false);
}

EPerson* EFPRowdy::FindVictim(EPerson* rowdy) {
    if (!rowdy) return nullptr;
    EPerson* chosen = nullptr;
    fpcommon::CandidatePicker picker;
    for (EPerson* person : CrimePersonsAround(rowdy, mMaxDistance))
        if (IsVictimFor(rowdy, person) && picker.Offer()) chosen = person;
    return chosen;
}

void EFPRowdy::StartFight(EPerson* rowdy, EPerson* victim) {
    EScene* scene = GetScene();
    if (!scene || !rowdy || !victim) return;
    // A fight with a new victim releases the former one: if he is still healthy, he flees. This
    // has to happen before mVictimId is overwritten further down.
    EPerson* previous = Actor::AsPerson(scene->FindPerson(mVictimId));
    if (previous && previous != victim && previous->mLifeState == EPerson::kHealthy)
        previous->SetFleeing(true, true, true);
    rowdy->ClearActions();
    // Flight and path are set before the first push, because setting up a flight can clear actions
    // and would take the new orders with it.
    rowdy->SetFleeing(true, false, false);
    rowdy->SetSpeed(4.0f);
    rowdy->SetPath(nullptr, true, 0.0f, false);
    rowdy->MoveToObject(kPushInterrupt, victim, 36, 0.0f, 50.0f, 200.0f);
    // A rowdy who already has the gangster role, for instance when he turns to another victim, is
    // not converted again.
    if (rowdy->GetRoleType() != EPerson::kRoleGangster)
        rowdy->PushActionBecomeGangster(kPushAppend, PersonRoleGangster::kCivilUnarmed, false);
    rowdy->PushActionFightPerson(kPushAppend, victim, true);
    rowdy->mResistance[EPerson::kReasonEnergy] = mResistance;
    mVictimId = victim->GetID();
    victim->ClearActions();
    victim->SetPath(nullptr, true, 0.0f, false);
    victim->mStandardPathName = u"";
    victim->mEventEngaged = 1;
    // Finding no escape path does not stop the fight. The victim then gets an empty path name,
    // which also replaces any name left from before.
    EPath* escape = FindEscapePath(victim, BLWString(u"escapepath"));
    victim->mEscapePathName = escape ? escape->GetName() : BLWString(u"");
}

int EFPRowdy::Start(VisVector_cl& position, EGenericObject*& focus, bool /*overLimit*/) {
    ForgetUnannouncedCulprit();
    EScene* scene = GetScene();
    if (!scene || mCulpritId != -1) return 0;
    EPerson* rowdy = nullptr;
    fpcommon::CandidatePicker picker;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        EPerson* person = Actor::AsPerson(n->GetValue());
        if (!IsFreeCivilian(person) || person->HasAction("EActionFightPerson")) continue;
        // The test for a victim comes before Offer, so only persons who could really start a fight
        // are counted in the draw. The walk stops at the first match, as at this stage it matters
        // only that there is one.
        if (CrimeAnyPersonAround(person, mMaxDistance, [&](EPerson* p) { return IsVictimFor(person, p); }) &&
            picker.Offer())
            rowdy = person;
    }
    // Every candidate with a victim was equally likely; the victim is drawn among his own.
    EPerson* victim = FindVictim(rowdy);
    if (!rowdy || !victim) return 0;
    position = rowdy->mPosition;
    focus = rowdy;
    // Both persons are known by now, so nothing in the scene has been changed by a start that
    // returned 0 above.
    StartFight(rowdy, victim);
    mCulpritId = rowdy->GetID();
    DrawEventNumber();
    if (EFreeplay* freeplay = EFreeplay::GetRunning())
        freeplay->AddObserver(new EFPObserverRowdy(mCulpritId));
    return 1;
}

void EFPRowdy::Update() {
    ForgetUnannouncedCulprit();
    if (!IsRunning()) return;
    EScene* scene = GetScene();
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!scene || !freeplay) return;
    const int32_t number = GetSequenceNumber();
    EPerson* rowdy = Actor::AsPerson(scene->FindPerson(mCulpritId));
    if (!rowdy) {
        // The rowdy is gone. With nobody hurt the event is won. With hurt persons but no dead it
        // goes on waiting: two injured and no dead means return, and once both are cared for the
        // count of 0 ends it as a success.
        if (freeplay->CountHurtPersons(number) == 0) {
            Conclude(true);
            return;
        }
        if (freeplay->CountDeadPersons(number) < 1) return;
    } else if (rowdy->mLifeState != EPerson::kDead && freeplay->CountDeadPersons(number) < 1) {
        return;
    }
    // From here on the event can only fail. The first pass starts the countdown, and the following
    // ones wait until it is no longer above zero.
    if (mDeathCountdown < 0.0f) {
        mDeathCountdown = 0.9f * freeplay->mCleanup.mWaitMin;
        return;
    }
    if (mDeathCountdown > 0.0f) return;
    // The persons tagged with the event number are cleared first. If that call returns false, the
    // event fails at once and the rowdy's body is left alone.
    if (!freeplay->RemoveTaggedPersons(number)) {
        Conclude(false);
        return;
    }
    // The rowdy may be missing or alive here, because another person's death also leads to this
    // point. Only a dead body that nobody is carrying, treating or hiding is removed.
    if (rowdy && rowdy->mLifeState == EPerson::kDead && !rowdy->mInVehicle && rowdy->mHolderId == -1 &&
        !rowdy->mHidden && !rowdy->mBeingTreated)
        fpcommon::RemoveBody(rowdy);
    Conclude(false);
}

// --- Arsonist ---------------------------------------------------------------------------------

EFPArsonist::EFPArsonist()
    : EFPCrimeEvent(u"EFPArsonist", u"ID_FREEPLAY_EVENT_ARSONIST", EFPObserverArsonist::kType) {}

bool EFPArsonist::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mMaxDistance);
    archive.Write(mTimeToNextArson);
    archive.Write(mCulpritId);
    return true;
}

bool EFPArsonist::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    float distance = 0.0f, next = 0.0f;
    int32_t arsonist = -1;
    archive.Read(distance);
    archive.Read(next);
    archive.Read(arsonist);
    if (archive.IsDamaged()) return false;
    mMaxDistance = distance;
    mTimeToNextArson = next;
    mCulpritId = arsonist;
    return true;
}

bool EFPArsonist::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    if (reset) {
        mMaxDistance = 2500.0f;
        mTimeToNextArson = 45.0f;
    }
    if (!fpcommon::ReadMetreValue(element, "MaxDistance", mMaxDistance)) return false;
    // The result is kept in a variable so that this value is read even when the base parameters
    // reported a failure.
    const bool next = ReadFloatValue(element, "TimeToNextArson", mTimeToNextArson);
    return base && next;
}

EGenericObject* EFPArsonist::FindTarget(EPerson* arsonist) {
    EScene* scene = GetScene();
    if (!scene || !arsonist || !(mMaxDistance >= 0.0f)) return nullptr;
    ESceneGrid& grid = scene->GetGrid();
    const VisVector_cl& at = arsonist->mPosition;
    if (!grid.FindActorsInSquare(at.x, at.y, at.z, mMaxDistance, kActorHouse | kActorOpenHouse))
        return nullptr;
    // Copied out of the grid so that the checks below do not depend on its result list staying
    // unchanged.
    std::vector<Actor*> found(grid.GetResults(), grid.GetResults() + grid.GetResultCount());
    EGenericObject* chosen = nullptr;
    fpcommon::CandidatePicker picker;
    for (Actor* actor : found) {
        auto* house = dynamic_cast<EGenericObject*>(actor);
        if (!house || !(house->GetType() & (kActorHouse | kActorOpenHouse))) continue;
        // A building that already burns, or that has no fire children, is no use as a target.
        if (house->mBurning || house->mFireChildren.empty()) continue;
        if (!IsPositionUsable(house->mPosition, false)) continue;
        if (picker.Offer()) chosen = house;
    }
    return chosen;
}

int EFPArsonist::Start(VisVector_cl& /*position*/, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    ForgetUnannouncedCulprit();
    EScene* scene = GetScene();
    if (!scene || mCulpritId != -1) return 0;
    EPerson* chosen = nullptr;
    fpcommon::CandidatePicker picker;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        EPerson* person = Actor::AsPerson(n->GetValue());
        if (IsFreeCivilian(person) && picker.Offer()) chosen = person;
    }
    // No target is looked for at this point, so the event can begin even when no building within
    // reach could be set on fire.
    if (!chosen) return 0;
    chosen->SetBehaviour(5);
    mCulpritId = chosen->GetID();
    DrawEventNumber();
    // The number on the arsonist links him to this event. Update counts the burning fires and
    // judges the outcome by the same number.
    chosen->mSavedInts[0] = GetSequenceNumber();
    chosen->SetPath(nullptr, true, 0.0f, false);
    if (EFreeplay* freeplay = EFreeplay::GetRunning())
        freeplay->AddObserver(new EFPObserverArsonist(mCulpritId));
    return 1;
}

void EFPArsonist::Update() {
    ForgetUnannouncedCulprit();
    if (!IsRunning()) return;
    EScene* scene = GetScene();
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!scene || !freeplay) return;
    EPerson* arsonist = Actor::AsPerson(scene->FindPerson(mCulpritId));
    const int32_t number = GetSequenceNumber();
    if (!arsonist) {
        // An arsonist who has left the scene does not end the event while his fires burn. Once the
        // count is 0, whether the fires were saved decides between success and failure.
        if (freeplay->GetBurningFireCount(number) > 0) return;
        mCulpritId = -1;
        Finish(freeplay->AreFiresSaved(number), true);
        return;
    }
    if (arsonist->mLifeState != EPerson::kDead || !DeadCulpritExpired(arsonist)) return;
    Finish(false, true);
    mCulpritId = -1;
    fpcommon::RemoveBody(arsonist);
}

// --- Pickpocketing ------------------------------------------------------------------------------

EFPPickpocketing::EFPPickpocketing()
    : EFPCrimeEvent(u"EFPPickpocketing", u"ID_FREEPLAY_EVENT_PICKPOCKETING", EFPObserverPickpocket::kType) {}

bool EFPPickpocketing::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mMaxDistance);
    archive.Write(mArmed);
    archive.Write(mCulpritId);
    return true;
}

bool EFPPickpocketing::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    float distance = 0.0f, armed = 0.0f;
    int32_t thief = -1;
    archive.Read(distance);
    archive.Read(armed);
    archive.Read(thief);
    if (archive.IsDamaged()) return false;
    mMaxDistance = distance;
    mArmed = armed;
    mCulpritId = thief;
    return true;
}

bool EFPPickpocketing::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    if (reset) {
        mMaxDistance = 2500.0f;
        // A fraction, as CrimeDrawArmed expects: 0.1 arms about one thief in ten.
        mArmed = 0.1f;
    }
    if (!fpcommon::ReadPercentValue(element, "Armed", mArmed)) return false;
    const bool distance = fpcommon::ReadMetreValue(element, "MaxDistance", mMaxDistance);
    return base && distance;
}

bool EFPPickpocketing::IsVictimFor(const EPerson* thief, const EPerson* person) {
    if (person == thief || person->GetRoleType() != EPerson::kRoleCivilian) return false;
    // The limit is kInjured here, whereas the rowdy's test already excludes each state above
    // kHealthy. The victim's prototype is not looked at either.
    if (person->mLifeState >= EPerson::kInjured || CrimeInHouse(person)) return false;
    if (CrimeDistance(person->mPosition, thief->mPosition) > mMaxDistance) return false;
    return IsPositionUsable(person->mPosition, false);
}

EPerson* EFPPickpocketing::FindVictim(EPerson* thief) {
    if (!thief) return nullptr;
    EPerson* chosen = nullptr;
    fpcommon::CandidatePicker picker;
    for (EPerson* person : CrimePersonsAround(thief, mMaxDistance))
        if (IsVictimFor(thief, person) && picker.Offer()) chosen = person;
    return chosen;
}

int EFPPickpocketing::Start(VisVector_cl& /*position*/, EGenericObject*& focus, bool /*overLimit*/) {
    ForgetUnannouncedCulprit();
    EScene* scene = GetScene();
    if (!scene || mCulpritId != -1) return 0;
    EPerson* thief = nullptr;
    fpcommon::CandidatePicker picker;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        EPerson* person = Actor::AsPerson(n->GetValue());
        // A person who is already stealing is passed over, so a new event does not interrupt a
        // theft in progress.
        if (!IsFreeCivilian(person) || person->HasAction("EActionPickpocketing")) continue;
        if (CrimeAnyPersonAround(person, mMaxDistance, [&](EPerson* p) { return IsVictimFor(person, p); }) &&
            picker.Offer())
            thief = person;
    }
    // Every candidate with a victim was equally likely; the victim is drawn among his own.
    EPerson* victim = FindVictim(thief);
    if (!thief || !victim) return 0;
    const bool armed = CrimeDrawArmed(mArmed);
    // A thief who cannot take the order (locked, busy with what may not be interrupted)
    // would leave an observer with nothing to watch.
    if (!PushActionOf<EActionPickpocketing>(*thief, kPushInterrupt, PushPhysics::kRefuse, victim,
                                            "escapepath", armed))
        return 0;
    focus = thief;
    // The ID is stored only after the thief accepted the order. A refused push therefore needs no
    // undoing, and the next Start can draw again.
    mCulpritId = thief->GetID();
    DrawEventNumber();
    thief->mSavedInts[0] = GetSequenceNumber();
    if (EFreeplay* freeplay = EFreeplay::GetRunning())
        freeplay->AddObserver(new EFPObserverPickpocket(mCulpritId));
    return 1;
}

void EFPPickpocketing::Update() {
    ForgetUnannouncedCulprit();
    if (!IsRunning()) return;
    EScene* scene = GetScene();
    if (!scene) return;
    EPerson* thief = Actor::AsPerson(scene->FindPerson(mCulpritId));
    if (!thief) {
        Conclude(true);
        return;
    }
    if (thief->mLifeState == EPerson::kDead) {
        if (!DeadCulpritExpired(thief)) return;
        Conclude(false);
        fpcommon::RemoveBody(thief);
        return;
    }
    // A thief who is uninjured, free and out of actions has finished the theft and got away, which
    // is a failure. One who is held or sits in a vehicle is not counted as escaped, so the event
    // stays open until he is gone from the scene.
    if (!thief->HasActions() && !thief->mInVehicle && thief->mHolderId == -1 &&
        thief->mLifeState < EPerson::kInjured)
        Conclude(false);
}

// --- Bomber ---------------------------------------------------------------------------------------

EFPBomber::EFPBomber() : EFPCrimeEvent(u"EFPBomber", u"ID_FREEPLAY_EVENT_BOMBER", EFPObserverBomber::kType) {}

bool EFPBomber::SerializeTo(EArchive& archive) {
    if (!EFPEvent::SerializeTo(archive)) return false;
    archive.Write(mMaxDistance);
    archive.Write(mMinBombTime);
    archive.Write(mMaxBombTime);
    archive.Write(mArmed);
    archive.Write(mCulpritId);
    return true;
}

bool EFPBomber::SerializeFrom(EArchive& archive) {
    if (!EFPEvent::SerializeFrom(archive)) return false;
    float distance = 0.0f, minTime = 0.0f, maxTime = 0.0f, armed = 0.0f;
    int32_t bomber = -1;
    archive.Read(distance);
    archive.Read(minTime);
    archive.Read(maxTime);
    archive.Read(armed);
    archive.Read(bomber);
    if (archive.IsDamaged()) return false;
    mMaxDistance = distance;
    mMinBombTime = minTime;
    mMaxBombTime = maxTime;
    mArmed = armed;
    mCulpritId = bomber;
    return true;
}

bool EFPBomber::LoadParameters(const BLXmlElement* element, bool reset) {
    const bool base = LoadBaseParameters(element, reset);
    if (reset) {
        mMaxDistance = 1500.0f;
        // Equal limits give a fixed countdown of 10, as the random part in Start is multiplied by
        // a difference of 0.
        mMaxBombTime = 10.0f;
        mMinBombTime = 10.0f;
        mArmed = 0.1f;
    }
    if (!fpcommon::ReadPercentValue(element, "Armed", mArmed)) return false;
    const bool distance = fpcommon::ReadMetreValue(element, "MaxDistance", mMaxDistance);
    const bool maxTime = ReadFloatValue(element, "MaxBombTime", mMaxBombTime);
    const bool minTime = ReadFloatValue(element, "MinBombTime", mMinBombTime);
    return base && distance && maxTime && minTime;
}

void EFPBomber::Prepare() {
    EFPCrimeEvent::Prepare();
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto& node : scene->mGameObjects) {
        auto* object = dynamic_cast<EGenericObject*>(node.GetValue());
        if (!object || !(object->GetName() == u"bomb")) continue;
        // IDs are stored instead of pointers, so a bomb that no longer exists is simply not found
        // by Start and is skipped.
        mBombs.push_back(object->GetID());
        // A bomb waits out of sight until a bomber reaches it.
        object->Hide();
    }
}

EPerson* EFPBomber::FindBomber(EGenericObject* bomb) {
    EScene* scene = GetScene();
    if (!scene || !bomb) return nullptr;
    EPerson* chosen = nullptr;
    fpcommon::CandidatePicker picker;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        EPerson* person = Actor::AsPerson(n->GetValue());
        if (!IsFreeCivilian(person) || person->HasAction("EActionPlantBomb")) continue;
        // Someone already on an escape path is leaving, perhaps from another crime, and is not
        // sent to a bomb.
        if (person->mPath && person->mPath->GetName().StartsWith(u"escapepath")) continue;
        // Hiding moves an object out of the way: a hidden bomb is where it was hidden.
        const VisVector_cl& at = bomb->mHidden ? bomb->mPositionBeforeHide : bomb->mPosition;
        if (CrimeDistance(person->mPosition, at) > mMaxDistance) continue;
        if (picker.Offer()) chosen = person;
    }
    return chosen;
}

int EFPBomber::Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool /*overLimit*/) {
    ForgetUnannouncedCulprit();
    EScene* scene = GetScene();
    if (!scene || mCulpritId != -1) return 0;
    EGenericObject* bomb = nullptr;
    EPerson* bomber = nullptr;
    fpcommon::CandidatePicker picker;
    for (int32_t id : mBombs) {
        EGenericObject* candidate = scene->FindObject(id);
        // Only hidden bombs are available. One that is visible is already in use and must not be
        // given to a second bomber.
        if (!candidate || !candidate->mHidden) continue;
        EPerson* person = FindBomber(candidate);
        // The draw is made among the bombs that have a possible bomber, and FindBomber has already
        // drawn one person for each. A bomb with ten persons around it is therefore no likelier
        // than one with a single person.
        if (person && picker.Offer()) {
            bomb = candidate;
            bomber = person;
        }
    }
    if (!bomb) return 0;
    const bool armed = CrimeDrawArmed(mArmed);
    // Hiding moves the bomb away, so it is shown while the order is pushed and stands at its real
    // place during that time. It is hidden again afterwards whether or not the push succeeded.
    bomb->Show();
    bomb->AddFlags(4);
    DrawEventNumber();
    // The draw is spread evenly between both limits: with 10 and 30, a draw of 0 gives 10, the
    // largest draw of 32767 gives 30, and one near the middle gives about 20. The number drawn
    // above goes into the action too, so it must exist before the push.
    const float countdown = mMinBombTime + (mMaxBombTime - mMinBombTime) * (float(os::rand()) / 32767.0f);
    const bool pushed = PushActionOf<EActionPlantBomb>(*bomber, kPushInterrupt, PushPhysics::kRefuse, bomb,
                                                       "escapepath", countdown, armed, GetSequenceNumber());
    bomb->Hide();
    if (!pushed) return 0;
    mCulpritId = bomber->GetID();
    bomber->mSavedInts[0] = GetSequenceNumber();
    if (EFreeplay* freeplay = EFreeplay::GetRunning())
        freeplay->AddObserver(new EFPObserverBomber(mCulpritId));
    position = bomber->mPosition;
    return 1;
}

void EFPBomber::Update() {
    ForgetUnannouncedCulprit();
    if (!IsRunning()) return;
    EScene* scene = GetScene();
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!scene || !freeplay) return;
    const int32_t number = GetSequenceNumber();
    EPerson* bomber = Actor::AsPerson(scene->FindPerson(mCulpritId));
    if (!bomber) {
        // Once the bomber is gone, both the fires and the hurt persons under this number must be
        // dealt with. Only the fires then decide the outcome.
        if (freeplay->GetBurningFireCount(number) > 0 || freeplay->CountHurtPersons(number) > 0) return;
        Conclude(freeplay->AreFiresSaved(number));
        return;
    }
    if (bomber->mLifeState != EPerson::kDead || !DeadCulpritExpired(bomber)) return;
    Conclude(false);
    fpcommon::RemoveBody(bomber);
}

namespace fpcommon {

void RegisterCrimeEvents() {
    // Each row is found by name, so the text must match both the event table and the class name
    // given to the constructor. A factory is stored, not an event. A new crime event needs its own
    // line here before the table can create it.
    fpevents::SetFactory(fpevents::FindRow(u"EFPRunningAmok"), &fpevents::MakeEvent<EFPRunningAmok>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPBecomingMurderer"),
                         &fpevents::MakeEvent<EFPBecomingMurderer>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPRowdy"), &fpevents::MakeEvent<EFPRowdy>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPArsonist"), &fpevents::MakeEvent<EFPArsonist>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPPickpocketing"), &fpevents::MakeEvent<EFPPickpocketing>);
    fpevents::SetFactory(fpevents::FindRow(u"EFPBomber"), &fpevents::MakeEvent<EFPBomber>);
}

} // namespace fpcommon
