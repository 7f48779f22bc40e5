#include "Game/vehicles/kinds/EVehicleKindTransEvac.h"

#include "Game/objects/prototype.h"
#include "Game/objects/prototypechild.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/text.h"

namespace {

EVehicle* TransEvacFindVehicle(int32_t id) {
    EScene* scene = GetScene();
    return id >= 0 && scene ? Actor::AsVehicle(scene->FindVehicle(id)) : nullptr;
}

EPerson* TransEvacFindPerson(int32_t id) {
    EScene* scene = GetScene();
    return id >= 0 && scene ? Actor::AsPerson(scene->FindPerson(id)) : nullptr;
}

// Puts the identifier into the first free place; false when full or already aboard.
template <int N>
bool TransEvacTake(int32_t (&places)[N], Actor* object) {
    if (!object) return false;
    int free = -1;
    for (int i = 0; i < N; ++i) {
        if (places[i] == object->mID) return false;
        if (places[i] == -1 && free < 0) free = i;
    }
    if (free < 0) return false;
    places[free] = object->mID;
    object->Hide();
    return true;
}

template <int N>
bool TransEvacGive(int32_t (&places)[N], Actor* object) {
    if (!object) return false;
    for (int32_t& place : places)
        if (place == object->mID) {
            place = -1;
            return true;
        }
    return false;
}

} // namespace

EVehicleKindTransEvac::EVehicleKindTransEvac(EVehicle* vehicle, int32_t code) : EVehicleKind(vehicle, code) {
    for (int32_t& id : mVehicleIds) id = -1;
    for (int32_t& id : mPersonIds) id = -1;
}

bool EVehicleKindTransEvac::Init() {
    mDoorPrototype = nullptr;
    if (mVehicle && mVehicle->mPrototype)
        for (const auto& child : mVehicle->mPrototype->mChildren)
            if (child && os::stricmp(child->mName.ToNarrow().GetText(), "dummydoor") == 0) {
                child->ResolvePrototype();
                mDoorPrototype = child->mPrototype;
                break;
            }
    mTurbineSound = 0;
    return true;
}

void EVehicleKindTransEvac::ReleaseResources() {
    for (int32_t& id : mVehicleIds) id = -1;
    for (int32_t& id : mPersonIds) id = -1;
}

bool EVehicleKindTransEvac::AddVehicle(EVehicle* vehicle) {
    return TransEvacTake(mVehicleIds, vehicle);
}

bool EVehicleKindTransEvac::AddPerson(EPerson* person) {
    return TransEvacTake(mPersonIds, person);
}

bool EVehicleKindTransEvac::RemoveVehicle(EVehicle* vehicle) {
    return TransEvacGive(mVehicleIds, vehicle);
}

bool EVehicleKindTransEvac::RemovePerson(EPerson* person) {
    return TransEvacGive(mPersonIds, person);
}

EVehicle* EVehicleKindTransEvac::GetVehicle(int index) const {
    return index >= 0 && index < kVehiclePlaces ? TransEvacFindVehicle(mVehicleIds[index]) : nullptr;
}

EPerson* EVehicleKindTransEvac::GetPerson(int index) const {
    return index >= 0 && index < kPersonPlaces ? TransEvacFindPerson(mPersonIds[index]) : nullptr;
}

int EVehicleKindTransEvac::GetVehicleCount() const {
    int count = 0;
    for (int i = 0; i < kVehiclePlaces; ++i) count += GetVehicle(i) ? 1 : 0;
    return count;
}

int EVehicleKindTransEvac::GetPersonCount() const {
    int count = 0;
    for (int i = 0; i < kPersonPlaces; ++i) count += GetPerson(i) ? 1 : 0;
    return count;
}

bool EVehicleKindTransEvac::SerializeTo(EArchive& archive) {
    for (int32_t id : mVehicleIds) archive.Write(id);
    for (int32_t id : mPersonIds) archive.Write(id);
    return true;
}

bool EVehicleKindTransEvac::SerializeFrom(EArchive& archive) {
    int32_t vehicles[kVehiclePlaces];
    int32_t persons[kPersonPlaces];
    for (int32_t& id : vehicles)
        if (archive.Read(id) <= 0) return false;
    for (int32_t& id : persons)
        if (archive.Read(id) <= 0) return false;
    for (int i = 0; i < kVehiclePlaces; ++i) mVehicleIds[i] = vehicles[i] < 0 ? -1 : vehicles[i];
    for (int i = 0; i < kPersonPlaces; ++i) mPersonIds[i] = persons[i] < 0 ? -1 : persons[i];
    return true;
}

void EVehicleKindTransEvac::OnLoaded() {
    for (int32_t& id : mVehicleIds)
        if (!TransEvacFindVehicle(id)) id = -1;
    for (int32_t& id : mPersonIds)
        if (!TransEvacFindPerson(id)) id = -1;
}
