/*
 * Runs a crime in which a gangster holds the people of one house. Both observers wait for the end
 * of a tag action, on which TakeHostages converts the people inside and records the house and its
 * spawn points. From then on Update counts mTimer down each tick and moves the crime to its end.
 * Ending takes two ticks: one sets mDone, the next undoes the changes to the house and answers 1.
 * mHouseId is the shared state that says there is a house to restore, so it is set late and zeroed
 * last.
 */
#include "Game/freeplay/observers/EFPObserverHostages.h"

#include "Game/actions/rescue/CareSupport.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPHostageEvents.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/persons/PersonRoleGangster.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/shapes/spawnpoint.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindCivilCars.h"

#include <cstring>

namespace {

constexpr int32_t kHostagesPistol = 64;

// Seconds per update; without a running game a step of 0.05 is assumed, so timers still advance.
float HostagesTick() {
    const Game* game = Game::Current();
    return game ? game->GetStepTime() : 0.05f;
}

EPerson* HostagesPerson(int32_t id) {
    EScene* scene = GetScene();
    return scene ? Actor::AsPerson(scene->FindPerson(id)) : nullptr;
}

PersonRoleGangster* HostagesGangsterRole(EPerson* person) {
    return person ? dynamic_cast<PersonRoleGangster*>(person->GetRole()) : nullptr;
}

// Answers -1 for null and for anyone whose role is not the civilian one, so a comparison with a
// behaviour simply fails for them.
int32_t HostagesCivilianBehaviour(const EPerson* person) {
    auto* role = person ? dynamic_cast<PersonRoleCivilian*>(person->GetRole()) : nullptr;
    return role ? role->GetFirstValue() : -1;
}

bool HostagesIsMarker(const EPerson* person) {
    return person && person->GetName() == u"house_person";
}

EFPEvent* HostagesEvent(EFPEventSlot slot) {
    EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? freeplay->GetEventMember(slot) : nullptr;
}

// A list of ids whose count the archive must still hold.
bool HostagesReadIds(EArchive& archive, std::vector<int32_t>& out) {
    int32_t count = 0;
    archive.Read(count);
    // The count is checked before the vector is sized, so a damaged count cannot cause a huge
    // allocation. With 10 bytes left, 10 / 4 gives 2, and a count of 3 is refused.
    if (archive.IsDamaged() || count < 0 || count > archive.GetRemainingBytes() / 4) return false;
    out.assign(size_t(count), 0);
    for (int32_t& id : out) archive.Read(id);
    return !archive.IsDamaged();
}

} // namespace

// --- The shared part -------------------------------------------------------------------------

EFPObserverHouseCrime::EFPObserverHouseCrime(int32_t typeId, int32_t gangsterId, float timer)
    : EFPObserver(typeId, gangsterId), mTimer(timer) {}

int32_t EFPObserverHouseCrime::GetStandingHouseId() const {
    const EPerson* gangster = GetGangster();
    const EOpenHouse* house = gangster ? gangster->GetContainingHouse() : nullptr;
    return house ? house->GetID() : -1;
}

EPerson* EFPObserverHouseCrime::GetGangster() const {
    return HostagesPerson(mWatchedId);
}

// Here 0 means that no house is recorded, unlike GetStandingHouseId, which answers -1 for none.
// The result can also be null after the house has left the scene.
EOpenHouse* EFPObserverHouseCrime::GetHouse() const {
    EScene* scene = GetScene();
    return scene && mHouseId != 0 ? Actor::AsOpenHouse(scene->FindOpenHouse(mHouseId)) : nullptr;
}

// Null counts as out, so a caller that gets false may use the pointer without a further check.
// Note the two "none" values: -1 for the holder, 0 for the attachment.
bool EFPObserverHouseCrime::IsOut(const EPerson* gangster) {
    return !gangster || gangster->mHolderId != -1 || gangster->mAttachedToId != 0 || gangster->mInVehicle ||
           gangster->mLifeState != EPerson::kHealthy;
}

// Answers -1 when the tag is not for this observer or the gangster cannot start, 0 when the house
// held nobody to take, otherwise the number of hostages. The owner is compared with the gangster
// first, because every observer may hear of tags that belong to other people.
int EFPObserverHouseCrime::TakeHostages(EActionInfo* info, const char* tag, bool bank) {
    EPerson* gangster = GetGangster();
    if (!info || info->Owner != gangster || !gangster) return -1;
    const char* text = info->Data0.GetPointerAs<const char>();
    if (!text || std::strcmp(text, tag) != 0) return -1;
    EOpenHouse* house = gangster->GetContainingHouse();
    // He must stand in a house and must not be a gangster yet; he becomes one further down, so a
    // repeated tag cannot take the house twice. For the bank a failed start also ends the
    // observer.
    if (!house || gangster->GetRoleType() == EPerson::kRoleGangster) {
        if (bank) mDone = true;
        return -1;
    }
    int taken = 0;
    EPerson* first = nullptr;
    // A copy, so the loop does not depend on the house's own list staying unchanged while roles
    // and behaviours are being set.
    const std::vector<int32_t> inside = house->mOtherPersons;
    for (int32_t id : inside) {
        EPerson* person = HostagesPerson(id);
        // The hidden walk targets the map left in the house are nobody.
        if (!person || person == gangster || HostagesIsMarker(person)) continue;
        // Taken before the gangster check, so the one he later turns to may be another gangster
        // and need not be a hostage.
        if (!first) first = person;
        if (person->GetRoleType() == EPerson::kRoleGangster) continue;
        person->SetRole(EPerson::kRoleCivilian, false);
        person->SetBehaviour(PersonRoleCivilian::kHostage);
        ++taken;
    }
    // mHouseId is still 0 here, so the ending tick finds no house to restore: nothing has been
    // switched off or flagged yet.
    if (taken == 0) {
        mDone = true;
        return 0;
    }
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EFPEvent* event = HostagesEvent(bank ? EFPEventSlot::EFPBankRobbery : EFPEventSlot::EFPHostageTaking);
    if (freeplay && event) freeplay->AnnounceEvent(event, gangster->mPosition, nullptr);
    mHouseId = house->GetID();
    mSpawnPoints.clear();
    if (EScene* scene = GetScene()) {
        for (auto* n = scene->mSpawnPoints.First(); n; n = scene->mSpawnPoints.Next(n)) {
            auto* point = dynamic_cast<ESpawnPoint*>(n->GetValue());
            // Points that are already disabled are not recorded. SwitchSpawnPoints(true) therefore
            // turns on again just those that were switched off here.
            if (!point || point->mLinkedHouseId != mHouseId || !point->mEnabled) continue;
            mSpawnPoints.push_back(point->GetID());
            point->SetActive(false, true);
        }
    }
    // The role comes first, because the behaviour and the fields below belong to the gangster
    // role; HostagesGangsterRole answers null for a person with another one.
    gangster->SetRole(EPerson::kRoleGangster, false);
    gangster->SetBehaviour(PersonRoleGangster::kGuardHostage);
    if (PersonRoleGangster* role = HostagesGangsterRole(gangster)) {
        role->mFlagA = 0;
        role->mParamA = 400.0f;
    }
    gangster->SetEquipment(kHostagesPistol);
    gangster->PlayAnimation(BLString("pistoltarget"), false, true, false);
    if (first) gangster->PushActionTurnToObject(kPushRunFirst, first, 0.0f);
    if (PersonRoleGangster* role = HostagesGangsterRole(gangster)) role->mReactionRange = 3.0f;
    // The waiting area grows with the house: a radius of 200 gives a point radius of 200 and a
    // catchment radius of 300.
    if (EWaitingPoint* point = house->GetOrCreateWaitingPoint()) {
        point->mRadius = house->GetRadius();
        point->mCatchmentRadius = 1.5f * house->GetRadius();
    }
    return taken;
}

// Identifiers are resolved on every call, so a spawn point that has left the scene since is
// skipped.
void EFPObserverHouseCrime::SwitchSpawnPoints(bool on) {
    EScene* scene = GetScene();
    if (!scene) return;
    for (int32_t id : mSpawnPoints)
        if (auto* point = dynamic_cast<ESpawnPoint*>(scene->FindSpawnPoint(id))) point->SetActive(on, true);
}

// Works on the recorded house, so it must run before mHouseId is zeroed; with 0 it does nothing.
// People whose behaviour has changed since they were taken are left alone.
void EFPObserverHouseCrime::ReleaseHostages(EPerson* except) {
    EOpenHouse* house = GetHouse();
    if (!house) return;
    for (int32_t id : house->mOtherPersons) {
        EPerson* person = HostagesPerson(id);
        if (!person || person == except || person->GetRoleType() != EPerson::kRoleCivilian) continue;
        if (HostagesCivilianBehaviour(person) != PersonRoleCivilian::kHostage) continue;
        person->SetBehaviour(PersonRoleCivilian::kNormal);
        person->mEventEngaged = 2;
    }
}

// Writes only what follows the base fields, so the caller must have written those already.
// ReadCommon, in contrast, reads the base fields itself. The order of the writes is the save
// format and must match the reads.
void EFPObserverHouseCrime::WriteCommon(EArchive& archive, bool withCar, int32_t car) {
    archive.Write(mDone);
    archive.Write(mHouseId);
    if (withCar) archive.Write(car);
    archive.Write(int32_t(mSpawnPoints.size()));
    for (int32_t id : mSpawnPoints) archive.Write(id);
    archive.Write(mTimer);
}

// Everything goes into locals and is committed only when the whole record was intact. The base
// class sets its two members as soon as its own part is read, so they are remembered here and put
// back on a later failure. Without a car in the record, car becomes 0 on success.
bool EFPObserverHouseCrime::ReadCommon(EArchive& archive, bool withCar, int32_t& car) {
    const int32_t type = mTypeId, watched = mWatchedId;
    bool done = false;
    int32_t house = 0;
    int32_t readCar = 0;
    std::vector<int32_t> points;
    float timer = 0.0f;
    bool ok = EFPObserver::SerializeFrom(archive);
    if (ok) {
        archive.Read(done);
        archive.Read(house);
        if (withCar) archive.Read(readCar);
        ok = !archive.IsDamaged() && HostagesReadIds(archive, points);
    }
    if (ok) {
        archive.Read(timer);
        ok = !archive.IsDamaged();
    }
    if (!ok) {
        mTypeId = type;
        mWatchedId = watched;
        return false;
    }
    mDone = done;
    mHouseId = house;
    car = readCar;
    mSpawnPoints = std::move(points);
    mTimer = timer;
    return true;
}

// --- Hostage taking ------------------------------------------------------------------------

EFPObserverHostageTaking::EFPObserverHostageTaking(int32_t gangsterId)
    : EFPObserverHouseCrime(kTypeId, gangsterId, kStartTimer) {}

// Handles three endings: the tag takes the house, a negotiation restarts the deadline, and the
// gangster's own car entry sends the car off. Each path answers 0, so the decision stays open for
// other observers.
int EFPObserverHostageTaking::OnActionFinished(const char* action, EActionInfo* info) {
    if (!action) return 0;
    if (std::strcmp(action, "EActionTag") == 0) {
        if (TakeHostages(info, "gangster_in_house_HT", false) > 0) {
            // GetHouse works at this point because TakeHostages has just recorded the house.
            // CleanUp removes the flag again.
            if (EOpenHouse* house = GetHouse()) house->AddFlags(kHouseFlagHostages);
        }
        return 0;
    }
    if (std::strcmp(action, "EActionNegotiate") == 0) {
        EPerson* gangster = GetGangster();
        rescue::ShowMessageTo(gangster, "ID_FLIGHT_CAR", 1.0f, 1.0f, 1.0f);
        auto* event = dynamic_cast<EFPHostageTaking*>(HostagesEvent(EFPEventSlot::EFPHostageTaking));
        // Whatever was left of the old countdown is replaced, not extended: with 20 seconds left
        // and a flight car time of 120, the gangster now waits 120.
        mTimer = event ? event->GetTimeFlightCar() : kStartTimer;
        return 0;
    }
    if (std::strcmp(action, "EActionEnterCar") == 0 && info && info->Owner &&
        info->Owner->GetID() == mWatchedId) {
        EScene* scene = GetScene();
        // Data0 of the entry action carries the vehicle's identifier. A vehicle that is gone gives
        // null, which DriveOff ignores.
        DriveOff(scene ? dynamic_cast<EGenericObject*>(scene->FindVehicle(info->Data0.GetInt())) : nullptr);
    }
    return 0;
}

// Restores the house and then deals with the car, each only if there was one. The spawn points,
// hostages and flag all need mHouseId, so it is zeroed after them.
void EFPObserverHostageTaking::CleanUp() {
    if (mHouseId != 0) {
        SwitchSpawnPoints(true);
        // After the deadline the hostages were shot at: they keep their state.
        if (mTimer > 0.0f) ReleaseHostages(GetGangster());
        if (EOpenHouse* house = GetHouse()) house->RemoveFlags(kHouseFlagHostages);
        mHouseId = 0;
    }
    EScene* scene = GetScene();
    auto* car = scene && mCarId != 0 ? Actor::AsVehicle(scene->FindVehicle(mCarId)) : nullptr;
    if (!car) return;
    // A car still on the map stays there with its lights off; one that has driven over the edge is
    // removed from the scene.
    if (scene->IsInsideMapBounds(car->mPosition))
        car->SetLightsOff(true);
    else
        scene->RemoveActor(car);
}

void EFPObserverHostageTaking::SendToCar(EPerson* gangster, EGenericObject* car) {
    VisVector_cl approach(car->mPosition);
    car->GetApproachPosition(approach, gangster, 4, nullptr);
    // The walk is pushed as an interruption and the turn and the entry are appended, so they
    // follow it in this order.
    gangster->MoveTo(kPushInterrupt, car, approach, false);
    gangster->PushActionTurnToObject(kPushAppend, car, 0.0f);
    gangster->PushActionEnterCar(kPushAppend, car);
}

void EFPObserverHostageTaking::DriveOff(EGenericObject* car) {
    // Nearest to the car: the taker who has just got in is hidden, parked off the map.
    EPath* path = car ? FindNearestPath("carescapepath", car->mPosition, true) : nullptr;
    if (path) car->SetPath(path, true, path->mTravelSpeed, false);
}

void EFPObserverHostageTaking::FinishEvent() {
    if (auto* event = HostagesEvent(EFPEventSlot::EFPHostageTaking)) event->Finish(false, true);
}

// The order of the checks matters. The ending comes first, then the car's departure, then the test
// for a gangster who is out, which also guarantees that he is not null in the rest of the method.
int EFPObserverHostageTaking::Update() {
    if (mDone) {
        CleanUp();
        return 1;
    }
    EPerson* gangster = GetGangster();
    EScene* scene = GetScene();
    auto* car = scene && mCarId != 0 ? Actor::AsVehicle(scene->FindVehicle(mCarId)) : nullptr;
    // He sits in the car once his entry has seated him, before its door has shut and the
    // entry ends: he is in a vehicle then, which ends this watch, so the car is sent off
    // first.
    if (car && gangster && !car->mPath && car->GetPassengerSeat(gangster) >= 0) DriveOff(car);
    if (IsOut(gangster)) {
        mDone = true;
        return 0;
    }
    if (car) {
        if (!scene->IsInsideMapBounds(car->mPosition)) {
            FinishEvent();
            // If he stands idle outside the car, because his walk or entry was broken off, he is
            // sent there again.
            mDone = true;
        } else if (!gangster->HasActions() && !gangster->mInVehicle && gangster->IsHealthy()) {
            SendToCar(gangster, car);
        }
    }
    // Runs only while a deadline is pending. With steps of 0.05 seconds the starting 300 seconds
    // last about 6000 ticks; 0 means there is no countdown and no search for a car.
    if (mTimer > 0.0f) {
        mTimer -= HostagesTick();
        if (mTimer <= 0.0f) {
            if (PersonRoleGangster* role = HostagesGangsterRole(gangster)) {
                role->mFlagA = 1;
                role->ExecuteHostages(5000.0f);
            }
            FinishEvent();
            mDone = true;
        } else if (scene && scene->GetGrid().FindActorsNearActor(gangster, kFlightCarReach, kActorVehicle)) {
            // The results are held by the scene's grid, so they are copied out before the loop
            // calls into the vehicles and the gangster.
            std::vector<EVehicle*> found;
            ESceneGrid& grid = scene->GetGrid();
            for (int i = 0; i < grid.GetResultCount(); ++i)
                if (EVehicle* v = Actor::AsVehicle(grid.GetResult(i))) found.push_back(v);
            for (EVehicle* vehicle : found) {
                // The car the police bring is his once it stands there empty: with its driver
                // still aboard he could not take the one seat he is left.
                if (vehicle->GetVehicleType() != kFlightCarType || vehicle->mHidden ||
                    vehicle->GetPassengerCount() > 0)
                    continue;
                mCarId = vehicle->GetID();
                gangster->SetBehaviour(PersonRoleGangster::kAttackActionForce);
                if (PersonRoleGangster* role = HostagesGangsterRole(gangster)) role->mFlagA = 0;
                // With type 28 the car no longer matches kFlightCarType. The type is set before
                // the kind is asked for, as the rifle is only added to a kind that is a getaway
                // car.
                vehicle->SetVehicleType(28);
                if (auto* kind = dynamic_cast<EVehicleKindGetawayCar*>(vehicle->GetKind())) kind->AddRifle();
                vehicle->SetPassengerCapacity(1, false);
                vehicle->Deselect();
                vehicle->SetCommandsEnabled(false);
                if (PersonRoleGangster* role = HostagesGangsterRole(gangster)) role->mReactionRange = 20.0f;
                SendToCar(gangster, vehicle);
                // Stops the countdown, so the deadline branch cannot fire while he is on his way
                // to the car.
                mTimer = 0.0f;
            }
        }
    }
    return 0;
}

bool EFPObserverHostageTaking::SerializeTo(EArchive& archive) {
    if (!EFPObserver::SerializeTo(archive)) return false;
    WriteCommon(archive, true, mCarId);
    return true;
}

bool EFPObserverHostageTaking::SerializeFrom(EArchive& archive) {
    int32_t car = mCarId;
    if (!ReadCommon(archive, true, car)) return false;
    mCarId = car;
    return true;
}

// --- Bank robbery --------------------------------------------------------------------------

EFPObserverBankRobbery::EFPObserverBankRobbery(int32_t robberId)
    : EFPObserverHouseCrime(kTypeId, robberId, 0.0f) {}

// The time in the bank starts only when hostages were taken. Until then mTimer is 0 and Update
// leaves it alone, so the walk to the bank costs no time; 15 seconds apply if the event cannot be
// found.
int EFPObserverBankRobbery::OnActionFinished(const char* action, EActionInfo* info) {
    if (!action || std::strcmp(action, "EActionTag") != 0) return 0;
    if (TakeHostages(info, "gangster_in_house_BR", true) > 0) {
        auto* event = dynamic_cast<EFPBankRobbery*>(HostagesEvent(EFPEventSlot::EFPBankRobbery));
        mTimer = event ? event->GetTimeInBank() : 15.0f;
    }
    return 0;
}

// Gives the bank back and turns the robber loose. Spawn points, hostages and the leave action
// depend on the recorded house, so mHouseId is zeroed at the very end, which also marks the bank
// as left.
void EFPObserverBankRobbery::LeaveBank(EPerson* robber) {
    SwitchSpawnPoints(true);
    ReleaseHostages(robber);
    PersonRoleGangster* role = HostagesGangsterRole(robber);
    if (role) role->mReactionRange = 20.0f;
    EOpenHouse* bank = GetHouse();
    // A refused push (physics, a running action that may not be broken off) leaves the
    // robber where he is; he still flees.
    if (bank) robber->PushActionLeaveHouse(kPushInterrupt, bank);
    robber->SetBehaviour(PersonRoleGangster::kAttackActionForce);
    // The nearest path is measured from where he stands. Without such a path he still flees, but
    // no path name is recorded on him.
    if (EPath* path = FindNearestPath("escapepath", robber->mPosition, true)) {
        robber->mEscapePathName = path->GetName();
        robber->SetPath(path, true, 0.0f, false);
    }
    robber->SetFleeing(true, true, true);
    robber->mCulprit = 0;
    mHouseId = 0;
}

int EFPObserverBankRobbery::Update() {
    EPerson* robber = GetGangster();
    // Comes before the IsOut test, so a robbery whose time has run out still restores the bank
    // even if the robber was caught in between. With mHouseId at 0 nobody was taken and there is
    // nothing to leave.
    if (mDone) {
        if (mHouseId != 0 && robber) LeaveBank(robber);
        return 1;
    }
    if (IsOut(robber)) return 1;
    if (mTimer > 0.0f) {
        mTimer -= HostagesTick();
        if (mTimer <= 0.0f) mDone = true;
    }
    return 0;
}

bool EFPObserverBankRobbery::SerializeTo(EArchive& archive) {
    if (!EFPObserver::SerializeTo(archive)) return false;
    // A placeholder for the car argument; withCar is false, so it is not written.
    int32_t none = 0;
    WriteCommon(archive, false, none);
    return true;
}

bool EFPObserverBankRobbery::SerializeFrom(EArchive& archive) {
    int32_t none = 0;
    return ReadCommon(archive, false, none);
}

namespace fpobservers {

// Must run before saved observers of these two types are created by id, since Create depends on
// the factories set here.
void RegisterHostageObservers() {
    SetFactory(EFPObserverHostageTaking::kTypeId, &fpobservers::MakeObserver<EFPObserverHostageTaking>);
    SetFactory(EFPObserverBankRobbery::kTypeId, &fpobservers::MakeObserver<EFPObserverBankRobbery>);
}

} // namespace fpobservers
