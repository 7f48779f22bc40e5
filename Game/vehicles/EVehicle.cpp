/*
 * Keeps a vehicle's seats and transport places as lists of object identifiers, each held within
 * its capacity by two shared helpers, and gives short forms of crew creation, the return to base
 * and the ground test.
 */
#include "Game/vehicles/EVehicle.h"

#include "Game/mission/EMission.h"
#include "re_dodeziz/enginehelpers.h"

void EVehicle::CreateCrew() {
    BLString crew;
    if (EMission* mission = GetRunningMission()) mission->GetVehicleCrew(this, crew);
    mCrewCreated = true;
}

void EVehicle::ReturnToBase() {
    ClearActions();
    mReturningToBase = true;
}

namespace {

// A negative count becomes 0, and a lower capacity drops identifiers from the end: with 5 held and
// a count of 3, the first 3 stay.
void Resize(std::vector<int32_t>& ids, int32_t& capacity, int32_t count, bool clear) {
    capacity = count > 0 ? count : 0;
    if (clear) ids.clear();
    if (ids.size() > size_t(capacity)) ids.resize(size_t(capacity));
}

bool Add(std::vector<int32_t>& ids, int32_t capacity, EGenericObject* object) {
    if (!object || ids.size() >= size_t(capacity)) return false;
    ids.push_back(object->mID);
    return true;
}

} // namespace

void EVehicle::SetPassengerCapacity(int32_t count, bool clear) {
    Resize(mPassengers, mPassengerCapacity, count, clear);
}

void EVehicle::SetTransportCapacity(int32_t count, bool clear) {
    Resize(mTransports, mTransportCapacity, count, clear);
}

bool EVehicle::AddPassenger(EGenericObject* person) {
    return Add(mPassengers, mPassengerCapacity, person);
}

bool EVehicle::AddTransport(EGenericObject* object) {
    return Add(mTransports, mTransportCapacity, object);
}

bool EVehicle::IsOnGround() const {
    return GetGroundHeight(mPosition.x, mPosition.y) >= mBoxMin.z - 15.0f;
}
