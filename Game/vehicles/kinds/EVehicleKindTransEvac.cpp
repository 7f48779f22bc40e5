/*
 * Keeps the hold of a transporter as two arrays of identifiers and moves a turbine object along
 * with the vehicle. Init builds the turbine from a prototype child and may fill the hold from the
 * loading list; Update then places the turbine again at each call. Adding and removing work on the
 * stored identifiers, while lookups and counts ask the scene for the unit, so the two can differ
 * once a unit has left the scene. Destruction, release and a repeated Init share one routine for
 * removing the turbine.
 */
#include "Game/vehicles/kinds/EVehicleKindTransEvac.h"

#include "Game/mission/EMission.h"
#include "Game/objects/EObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/sound/soundplayer.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/TransporterLoadingList.h"
#include "platform/engine/ventity.h"
#include "platform/os/text.h"

#include <algorithm>

namespace {

// The action lists' push mode that interrupts and clears the list before the new action.
constexpr int32_t kPushInterruptMode = 4;

// A negative identifier is turned away before the scene is asked, so a free place (-1) gives null,
// as does a missing scene.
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
    // The scan goes on past the first free place because the object may sit further along: with
    // places 7, -1, 9 and object 9, free becomes 1, then the match at index 2 returns false. An
    // object whose own identifier is -1 is refused as well.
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
            // The other places keep their index, so gaps can arise; the next unit taken fills the
            // lowest one.
            place = -1;
            return true;
        }
    return false;
}

} // namespace

EVehicleKindTransEvac::EVehicleKindTransEvac(EVehicle* vehicle, int32_t code) : EVehicleKind(vehicle, code) {
    // The arrays have no initial value in the class, and 0 would pass as a real identifier, so
    // each place has to be set to -1.
    for (int32_t& id : mVehicleIds) id = -1;
    for (int32_t& id : mPersonIds) id = -1;
}

EVehicleKindTransEvac::~EVehicleKindTransEvac() {
    DeleteTurbine();
}

void EVehicleKindTransEvac::DeleteTurbine() {
    if (!mTurbine) return;
    // The pointer leaves the attached objects and the grid before the delete, so neither is left
    // holding a dead object. Setting it to null afterwards lets release and destructor both call
    // this.
    auto attached = std::find(mAttachedObjects.begin(), mAttachedObjects.end(), mTurbine);
    if (attached != mAttachedObjects.end()) mAttachedObjects.erase(attached);
    if (EScene* scene = GetScene()) scene->GetGrid().RemoveActor(mTurbine, false);
    delete mTurbine;
    mTurbine = nullptr;
}

bool EVehicleKindTransEvac::Init() {
    mDoorPrototype = nullptr;
    // A second Init makes the turbine again instead of leaving the first one behind.
    DeleteTurbine();
    if (mVehicle && mVehicle->mPrototype)
        for (const auto& child : mVehicle->mPrototype->mChildren) {
            if (!child) continue;
            const BLString narrow = child->mName.ToNarrow();
            const char* name = narrow.GetText();
            // Names are compared without regard to case, and the first child that fits is used for
            // the door and for the turbine.
            if (!mDoorPrototype && os::stricmp(name, "dummydoor") == 0) {
                child->ResolvePrototype();
                mDoorPrototype = child->mPrototype;
            } else if (!mTurbine && os::stricmp(name, "turbine") == 0 && child->ResolvePrototype() &&
                       child->mPrototype) {
                auto* turbine = new EObject(child->mPrototype, false);
                turbine->mID = -1;
                turbine->mInSceneGrid = false;
                mTurbineOffset =
                    VisVector_cl(child->mPosition.x, child->mPosition.y, child->mPosition.z, 1.0f);
                mTurbineRotation = child->mRotation;
                // The offset is in the vehicle's own space: unrotated at (500, 200, 0), an offset
                // of (0, 0, 100) gives (500, 200, 100). Update repeats this sum.
                turbine->mPosition = mVehicle->mPosition + mVehicle->mRotation * mTurbineOffset;
                turbine->mPosition.w = 1.0f;
                turbine->OnAddedToScene();
                if (turbine->mEntity) {
                    // The turbine's entity carries the vehicle as its user data, so code that
                    // reads it there arrives at the vehicle and not at the part.
                    turbine->mEntity->SetUserData(mVehicle);
                    turbine->mEntity->SetUserType(mVehicle->mType);
                }
                turbine->SetRotation(mVehicle->mRotation * mTurbineRotation);
                mAttachedObjects.push_back(turbine);
                mTurbine = turbine;
            }
        }
    mTurbineSound = 0;
    EScene* scene = GetScene();
    // Leaves before the loading list is touched, so a copied transporter or one read from a map
    // neither takes the waiting units nor refreshes the list.
    if (scene && (scene->mMakingNetCopy || scene->mReadingMap)) return true;
    ETransporterLoadingList* list = GetTransporterLoadingList();
    if (!list) return true;
    if (list->GetVehicleCount() > 0 || list->GetPersonCount() > 0) LoadUnits(*list);
    list->RefreshLoadingList();
    return true;
}

bool EVehicleKindTransEvac::Update() {
    if (!mTurbine || !mVehicle) return true;
    VisVector_cl at =
        mVehicle->mRotation * VisVector_cl(mTurbineOffset.x, mTurbineOffset.y, mTurbineOffset.z);
    at += VisVector_cl(mVehicle->mPosition.x, mVehicle->mPosition.y, mVehicle->mPosition.z);
    at.w = 1.0f;
    mTurbine->SetTransform(at, mVehicle->mRotation * mTurbineRotation);
    // Only 0, set by Init, starts the sound; a handle or -1 blocks it. Without a turbine this
    // point is never reached.
    if (mTurbineSound == 0) {
        mTurbineSound = ESoundPlayer::PlaySample3d(BLWString(u"mod:Audio/FX/vehicles/TransEvac03.wav"), at.x,
                                                   at.y, at.z, false);
        // Played once: a sound that could not play is not asked for again every step.
        if (mTurbineSound == 0) mTurbineSound = -1;
    }
    return true;
}

void EVehicleKindTransEvac::OnDestroyed() {
    EMission* mission = GetRunningMission();
    // The units must be handled before ReleaseResources, which wipes the identifiers GetVehicle
    // and GetPerson depend on. They are deleted even when no mission runs; with one, 2 vehicles
    // and 3 persons add 2 burnt vehicles, 3 squad deaths and 3 person deaths.
    for (int i = 0; i < kVehiclePlaces; ++i)
        if (EVehicle* vehicle = GetVehicle(i)) {
            vehicle->PushActionDeleteOwner(kPushInterruptMode);
            if (mission) mission->AddStatistic("Burnt Vehicles", 1);
        }
    for (int i = 0; i < kPersonPlaces; ++i)
        if (EPerson* person = GetPerson(i)) {
            person->PushActionDeleteOwner(kPushInterruptMode);
            if (mission) {
                mission->AddStatistic("Squad deaths", 1);
                mission->AddStatistic("Person deaths", 1);
            }
        }
    ReleaseResources();
    mAttachedObjects.clear();
}

void EVehicleKindTransEvac::ReleaseResources() {
    // The occupants are only forgotten here, not deleted.
    for (int32_t& id : mVehicleIds) id = -1;
    for (int32_t& id : mPersonIds) id = -1;
    DeleteTurbine();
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

// Counts units the scene still finds, not filled places: three identifiers with one unit gone give
// 2.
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
    // Writes the raw identifiers without a count, so changing the number of places changes the
    // saved form.
    for (int32_t id : mVehicleIds) archive.Write(id);
    for (int32_t id : mPersonIds) archive.Write(id);
    return true;
}

bool EVehicleKindTransEvac::SerializeFrom(EArchive& archive) {
    // Reads into local arrays first, so an archive that ends early leaves the hold as it was.
    int32_t vehicles[kVehiclePlaces];
    int32_t persons[kPersonPlaces];
    for (int32_t& id : vehicles)
        if (archive.Read(id) <= 0) return false;
    for (int32_t& id : persons)
        if (archive.Read(id) <= 0) return false;
    // Any negative value becomes -1, the only one that adding accepts as free; -5 would block its
    // place.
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
