/*
 * Implements the marker kinds that delete, hide, show, repair, move back or rebuild what an
 * incident changed. Their constructors record ids and, where something may have to be rebuilt, the
 * prototype file, placement data and collision boxes. Objects are looked up by id on each call, so
 * one that vanished in the meantime is noticed. CheckObject and CheckSurroundings answer 0 to go
 * on, 1 to try again soon or 2 to restart the wait, and Execute then changes the scene. Reads fill
 * locals first, so a damaged archive leaves a marker unchanged.
 */
#include "Game/freeplay/markers/EFPDestructionMarkerKinds.h"

#include "Game/effects/EFireObject.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPCarAccidents.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/shapes/virtualobject.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/vehicles/EVehicle.h"
#include "render/ViewHelper.h"

#include <algorithm>
#include <cmath>

namespace {

// The most boxes a saved marker may carry; a count beyond it (or beyond what the file
// still holds) is a damaged form.
constexpr int32_t kMarkerBoxLimit = 4096;
// The smallest saved box: its fields are fixed-width archive values.
constexpr int32_t kMarkerBoxMinBytes = 16;
const char* const kMarkerFreeTerrain = "Freely accessible";

EScene* KindScene() {
    return GetScene();
}

// Id -1 stands for no object. A result other than null also proves that there is a scene, which
// lets callers use KindScene() afterwards without a test.
EGenericObject* KindObject(int32_t id) {
    EScene* scene = KindScene();
    return scene && id != -1 ? scene->FindObject(id) : nullptr;
}

EVehicle* KindVehicle(int32_t id) {
    EScene* scene = KindScene();
    return scene && id != -1 ? Actor::AsVehicle(scene->FindVehicle(id)) : nullptr;
}

// A game object's own place (not the centre of its box); other actors' centre.
VisVector_cl KindPosition(Actor* actor) {
    // A null actor gives the origin, so the constructors can pass their argument on unchecked.
    VisVector_cl p(0, 0, 0, 1);
    if (const auto* object = dynamic_cast<const EGenericObject*>(actor))
        p = object->GetLogicalPosition();
    else if (actor)
        actor->GetPosition(p);
    p.w = 1.0f;
    return p;
}

bool KindHeldOrHidden(const EGenericObject* object) {
    return object->mHolderId != -1 || object->mHidden;
}

float KindRadius(float metres) {
    return MetersToUnits(metres);
}

// Unit in the square: 1; fire: the given verdict; else 0.
int KindUnitOrFire(const VisVector_cl& centre, float d, int fireVerdict) {
    VisVector_cl a, b;
    EFPDestructionMarker::SquareAround(centre, d, a, b);
    // The unit is tested first: with a unit and a fire both present the answer is 1, a retry after
    // about 10 seconds, even where the fire alone would answer 2 and cost a whole new wait.
    if (EFPDestructionMarker::AnyUnitInArea(a, b)) return 1;
    if (EFPDestructionMarker::AnyFireInArea(a, b)) return fireVerdict;
    return 0;
}

EPrototype* KindPrototype(const BLWString& file) {
    EPrototypeManager* manager = GetPrototypeManager();
    return manager && !file.IsEmpty() ? manager->GetPrototype(file) : nullptr;
}

// Without a prototype the file name stays empty, and KindPrototype later answers null for it, so
// nothing can be rebuilt.
BLWString KindPrototypeFile(const EGenericObject* object) {
    return object && object->mPrototype ? object->mPrototype->GetFilePath() : BLWString();
}

int KindPrototypePlacement(const EPrototype* prototype) {
    return prototype ? prototype->mPlacement : 0;
}

void KindPlace(EGenericObject* object, const VisVector_cl& position, const VisMatrix3x3_cl& rotation) {
    object->SetTransform(position, rotation);
    object->UpdatePlacement();
}

// The count goes first because KindReadBoxes needs it to know how many boxes follow. The first box
// that fails ends the writing.
bool KindWriteBoxes(EArchive& archive, EFPMarkerBoxes& boxes) {
    archive.Write(int32_t(boxes.size()));
    for (auto& box : boxes)
        if (!box->SerializeTo(archive)) return false;
    return true;
}

bool KindReadBoxes(EArchive& archive, EFPMarkerBoxes& out) {
    int32_t count = -1;
    archive.Read(count);
    // The count comes from the file, so it is bounded before any memory is reserved: 100 boxes
    // need at least 1600 bytes left in the archive. The product is taken in 64 bits.
    if (archive.IsDamaged() || count < 0 || count > kMarkerBoxLimit ||
        int64_t(count) * kMarkerBoxMinBytes > archive.GetRemainingBytes())
        return false;
    EFPMarkerBoxes boxes;
    boxes.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        auto box = std::make_unique<ECollisionBox>();
        if (!box->SerializeFrom(archive) || archive.IsDamaged()) return false;
        boxes.push_back(std::move(box));
    }
    out = std::move(boxes);
    return true;
}

// Copies of the boxes the route finder keeps for the object, at its present place.
void KindCopyShapes(EGenericObject* object, EFPMarkerBoxes& out) {
    // The boxes are copied so that the marker can still test the place after the object has moved
    // or gone. Shapes that are not collision boxes are left out.
    ERouteFinder& finder = ERouteFinder::Get();
    const int count = finder.GetObjectShapeCount(object);
    for (int i = 0; i < count; ++i)
        if (auto* box = dynamic_cast<ECollisionBox*>(finder.GetObjectShapeAt(object, i)))
            out.push_back(std::make_unique<ECollisionBox>(*box));
}

// One blocked box is enough. An empty list counts as free.
bool KindAnyBoxBlocked(EFPMarkerBoxes& boxes) {
    for (auto& box : boxes)
        if (ERouteFinder::Get().TestShape(nullptr, *box, 0, false, 0)) return true;
    return false;
}

// Half the space diagonal of the bounds: a box of 60 by 80 by 240 gives the square root of 900 +
// 1600 + 14400, which is 130. An empty list gives 0.
float KindLargestBoxRadius(EFPMarkerBoxes& boxes) {
    float radius = 0.0f;
    for (auto& box : boxes) {
        const VisVector_cl lo = box->GetBoundsMin(), hi = box->GetBoundsMax();
        const float dx = (hi.x - lo.x) * 0.5f, dy = (hi.y - lo.y) * 0.5f, dz = (hi.z - lo.z) * 0.5f;
        radius = std::max(radius, std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    return radius;
}

// The type is set before the route finder updates the area, so that the update works with the new
// terrain.
void KindFreeArea(EVirtualObject* area) {
    area->SetTerrainType(kMarkerFreeTerrain);
    ERouteFinder::Get().UpdateObjectAreas(area);
}

} // namespace

// --- 0: chopped tree ----------------------------------------------------------------------

EFPDestructionMarkerChoppedTree::EFPDestructionMarkerChoppedTree(EGenericObject* tree,
                                                                 const VisVector_cl& position,
                                                                 const VisMatrix3x3_cl& rotation)
    : EFPDestructionMarker(position, tree ? tree->GetID() : -1, kTypeId),
      mPrototypeFile(KindPrototypeFile(tree)), mRotation(rotation) {
    if (!tree) return;
    // The boxes are taken for the place and rotation passed in, not for where the tree is now,
    // because Execute puts the new tree there.
    ERouteFinder::Get().GetObjectShapesAt(mBoxes, tree, mPosition, rotation);
    mBoxRadius = KindLargestBoxRadius(mBoxes);
}

bool EFPDestructionMarkerChoppedTree::SerializeTo(EArchive& archive) {
    if (!EFPDestructionMarker::SerializeTo(archive)) return false;
    archive.Write(mPrototypeFile);
    archive.Write(mRotation);
    archive.Write(mBoxRadius);
    return KindWriteBoxes(archive, mBoxes);
}

bool EFPDestructionMarkerChoppedTree::SerializeFrom(EArchive& archive) {
    return ReadWithBase(archive, [&] {
        BLWString file;
        VisMatrix3x3_cl rotation;
        float radius = 0.0f;
        archive.Read(file);
        archive.Read(rotation);
        archive.Read(radius);
        EFPMarkerBoxes boxes;
        // The damage check comes first, so that no box count is read from a broken archive.
        if (archive.IsDamaged() || !KindReadBoxes(archive, boxes)) return false;
        mPrototypeFile = file;
        mRotation = rotation;
        mBoxRadius = radius;
        mBoxes = std::move(boxes);
        return true;
    });
}

// Persons and vehicles, then fires and burnt ruins, are kept away by separate distances, both
// added to the radius of the largest box: a box radius of 130 and a distance of 100 units search a
// square of half-size 230. Last, the new tree's own boxes must be free. Every obstacle answers 1,
// so the marker tries again without a new full wait.
int EFPDestructionMarkerChoppedTree::CheckSurroundings() {
    const EFreeplayCleanup& values = MarkerCleanupValues();
    VisVector_cl a, b;
    SquareAround(mPosition, mBoxRadius + KindRadius(values.mChoppedTreeNoPeopleRadius), a, b);
    if (AnyPersonOrVehicleInArea(a, b)) return 1;
    SquareAround(mPosition, mBoxRadius + KindRadius(values.mChoppedTreeNoFireRadius), a, b);
    if (AnyFireOrRuinInArea(a, b)) return 1;
    return KindAnyBoxBlocked(mBoxes) ? 1 : 0;
}

// Builds a new tree at the recorded place instead of moving the old object, which is not looked up
// here. Does nothing when the prototype can no longer be found.
void EFPDestructionMarkerChoppedTree::Execute() {
    EScene* scene = KindScene();
    EPrototype* prototype = KindPrototype(mPrototypeFile);
    if (!scene || !prototype) return;
    auto* tree = static_cast<EGenericObject*>(scene->AddActor(new EObject(prototype, false), false));
    // The placement mode is set first because KindPlace ends with UpdatePlacement.
    tree->SetPlacementMode(KindPrototypePlacement(prototype));
    KindPlace(tree, mPosition, mRotation);
}

// --- 2: delete object ---------------------------------------------------------------------

EFPDestructionMarkerDeleteObject::EFPDestructionMarkerDeleteObject(EGenericObject* object)
    : EFPDestructionMarker(KindPosition(object), object ? object->GetID() : -1, kTypeId) {}

int EFPDestructionMarkerDeleteObject::CheckObject() {
    if (const int seen = WaitWhileSeen(); seen != 0) return seen;
    EGenericObject* object = KindObject(mObjectId);
    // A vanished object lets the marker finish: the surroundings answer 0 too and Execute finds
    // nothing to delete.
    if (!object) return 0;
    return KindHeldOrHidden(object) || object->mBurning ? 2 : 0;
}

int EFPDestructionMarkerDeleteObject::CheckSurroundings() {
    EGenericObject* object = KindObject(mObjectId);
    if (!object) return 0;
    // The object may have been moved since the marker was made, so the search is centred on its
    // present place.
    const VisVector_cl centre = KindPosition(object);
    const float d = KindRadius(MarkerCleanupValues().mDeleteObjectRadius);
    if (const int verdict = KindUnitOrFire(centre, d, 1); verdict != 0) return verdict;
    VisVector_cl a, b;
    SquareAround(centre, d, a, b);
    // A casualty or a vehicle with a person inside means that an incident nearby may still be
    // running, so the full wait starts again instead of a quick retry.
    if (AnyLinkedVehicleInArea(a, b) || AnyCasualtyInArea(a, b)) return 2;
    return 0;
}

void EFPDestructionMarkerDeleteObject::Execute() {
    if (EGenericObject* object = KindObject(mObjectId)) KindScene()->DeleteActor(object);
}

// --- 3: delete wreck ----------------------------------------------------------------------

EFPDestructionMarkerDeleteWreck::EFPDestructionMarkerDeleteWreck(EVehicle* vehicle, bool keepLinkedPerson)
    : EFPDestructionMarker(KindPosition(vehicle), vehicle ? vehicle->GetID() : -1, kTypeId),
      mKeepLinkedPerson(keepLinkedPerson) {}

bool EFPDestructionMarkerDeleteWreck::SerializeTo(EArchive& archive) {
    if (!EFPDestructionMarker::SerializeTo(archive)) return false;
    archive.Write(mKeepLinkedPerson);
    return true;
}

bool EFPDestructionMarkerDeleteWreck::SerializeFrom(EArchive& archive) {
    return ReadWithBase(archive, [&] {
        bool keep = false;
        // Archives older than kKeepFlagVersion do not hold the flag; reading it there would
        // consume the data that follows. For them keep stays false, the stricter setting.
        if (archive.GetVersion() >= kKeepFlagVersion) archive.Read(keep);
        if (archive.IsDamaged()) return false;
        mKeepLinkedPerson = keep;
        return true;
    });
}

int EFPDestructionMarkerDeleteWreck::CheckObject() {
    if (const int seen = WaitWhileSeen(); seen != 0) return seen;
    EVehicle* vehicle = KindVehicle(mObjectId);
    if (!vehicle) return 0;
    if (KindHeldOrHidden(vehicle) || vehicle->GetParentObject()) return 2;
    // With mKeepLinkedPerson set, the wreck may go although a person is still inside; Execute then
    // removes that person as well.
    if (!mKeepLinkedPerson && vehicle->HasEnclosedPerson()) return 2;
    if (vehicle->mDefective || vehicle->IsBurning()) return 2;
    return 0;
}

int EFPDestructionMarkerDeleteWreck::CheckSurroundings() {
    EVehicle* vehicle = KindVehicle(mObjectId);
    if (!vehicle) return 0;
    const VisVector_cl centre = KindPosition(vehicle);
    const float d = KindRadius(MarkerCleanupValues().mDeleteWreckRadius);
    if (const int verdict = KindUnitOrFire(centre, d, 1); verdict != 0) return verdict;
    VisVector_cl a, b;
    SquareAround(centre, d, a, b);
    // The vehicle search can find the wreck itself, so the test is dropped when its person is
    // allowed to go with it; otherwise the wreck would hold up its own removal.
    if (!mKeepLinkedPerson && AnyLinkedVehicleInArea(a, b)) return 2;
    return AnyCasualtyInArea(a, b) ? 2 : 0;
}

void EFPDestructionMarkerDeleteWreck::Execute() {
    EScene* scene = KindScene();
    EVehicle* vehicle = KindVehicle(mObjectId);
    if (!vehicle) return;
    // Copies of the lists: unloading changes them.
    for (const int32_t id : std::vector<int32_t>(vehicle->mTransports)) {
        // Entries of 0 and ids that find nothing are passed over. Each load leaves the vehicle's
        // list before it leaves the scene, so the vehicle keeps no id of a removed object.
        EGenericObject* load = id ? scene->FindObject(id) : nullptr;
        if (!load) continue;
        vehicle->RemoveTransport(load);
        scene->RemoveActor(load);
    }
    for (const int32_t id : std::vector<int32_t>(vehicle->mPassengers)) {
        EGenericObject* passenger = id ? scene->FindObject(id) : nullptr;
        if (!passenger) continue;
        vehicle->RemovePassenger(passenger);
        scene->RemoveActor(passenger);
    }
    // The enclosed person is reached through the vehicle, so it has to go before the vehicle is
    // deleted.
    if (EPerson* linked = vehicle->GetEnclosedPerson()) {
        scene->RemoveActor(linked);
        vehicle->mEnclosedPersonName = BLWString();
    }
    scene->DeleteActor(vehicle);
}

// --- 4: unburn object ---------------------------------------------------------------------

EFPDestructionMarkerUnburnObject::EFPDestructionMarkerUnburnObject(EGenericObject* object)
    : EFPDestructionMarker(KindPosition(object), object ? object->GetID() : -1, kTypeId) {}

int EFPDestructionMarkerUnburnObject::CheckObject() {
    if (const int seen = WaitWhileSeen(); seen != 0) return seen;
    EGenericObject* object = KindObject(mObjectId);
    if (!object) return 0;
    return KindHeldOrHidden(object) || object->GetParentObject() || object->mBurning ? 2 : 0;
}

int EFPDestructionMarkerUnburnObject::CheckSurroundings() {
    EGenericObject* object = KindObject(mObjectId);
    if (!object) return 0;
    // An object repaired beside a fire could catch it again, so a fire restarts the full wait,
    // while a unit just delays the next try.
    return KindUnitOrFire(KindPosition(object), KindRadius(MarkerCleanupValues().mUnburnObjectRadius), 2);
}

void EFPDestructionMarkerUnburnObject::Execute() {
    EGenericObject* object = KindObject(mObjectId);
    if (!object) return;
    // The object's own burn state and its fire objects are separate, so both are put back; with
    // the state alone the fires would keep their heat and spent fuel.
    object->SetBurnState(EGenericObject::kBurnNormal, false);
    EFreeplay* freeplay = EFreeplay::GetRunning();
    for (EFireObject* fire : object->mFireChildren) {
        if (!fire) continue;
        // Unburnt: both heat values 0, the fuel full, not burning, not exploded.
        fire->Reset();
        fire->Activate();
        // Group -1 matches no event number, so the fire no longer belongs to the incident that
        // tagged it.
        if (freeplay) freeplay->SetFireGroup(fire->GetID(), -1);
    }
}

// --- 5: restore position ------------------------------------------------------------------

EFPDestructionMarkerRestorePosition::EFPDestructionMarkerRestorePosition(EGenericObject* object)
    : EFPDestructionMarker(KindPosition(object), object ? object->GetID() : -1, kTypeId) {
    // The marker has to be made while the object still stands at its original place: position,
    // rotation and boxes taken here are where Execute puts it back. Name, type and prototype file
    // are kept for the case that it must be built anew.
    if (!object) return;
    mPrototypeFile = KindPrototypeFile(object);
    mObjectName = object->GetName();
    mRotation = object->GetRotation();
    mTypeBit = int32_t(object->GetType());
    mObjectRadius = object->GetRadius();
    mBurnState = object->mBurnState;
    KindCopyShapes(object, mBoxes);
}

bool EFPDestructionMarkerRestorePosition::SerializeTo(EArchive& archive) {
    if (!EFPDestructionMarker::SerializeTo(archive)) return false;
    archive.Write(mPrototypeFile);
    archive.Write(mObjectName);
    archive.Write(mRotation);
    archive.Write(mTypeBit);
    archive.Write(mObjectRadius);
    archive.Write(mBurnState);
    return KindWriteBoxes(archive, mBoxes);
}

bool EFPDestructionMarkerRestorePosition::SerializeFrom(EArchive& archive) {
    return ReadWithBase(archive, [&] {
        BLWString file, name;
        VisMatrix3x3_cl rotation;
        int32_t typeBit = 0, burnState = 1;
        float radius = 0.0f;
        archive.Read(file);
        archive.Read(name);
        archive.Read(rotation);
        archive.Read(typeBit);
        archive.Read(radius);
        archive.Read(burnState);
        EFPMarkerBoxes boxes;
        if (archive.IsDamaged() || !KindReadBoxes(archive, boxes)) return false;
        mPrototypeFile = file;
        mObjectName = name;
        mRotation = rotation;
        mTypeBit = typeBit;
        mObjectRadius = radius;
        mBurnState = burnState;
        mBoxes = std::move(boxes);
        return true;
    });
}

int EFPDestructionMarkerRestorePosition::CheckObject() {
    if (const int seen = WaitWhileSeen(); seen != 0) return seen;
    EGenericObject* object = KindObject(mObjectId);
    // Unlike for the deleting kinds, a missing object is still work to do: Execute builds it again
    // from the prototype.
    if (!object) return 0;
    if (KindHeldOrHidden(object) || object->GetParentObject() || object->mBurning) return 2;
    // Still rolling: look again after a full wait.
    return object->mPhysicsSettled ? 0 : 2;
}

int EFPDestructionMarkerRestorePosition::CheckSurroundings() {
    const EFreeplayCleanup& values = MarkerCleanupValues();
    EGenericObject* object = KindObject(mObjectId);
    // Both ends of the move must be clear, first around the object as it is now, then around the
    // recorded place. Without an object the first search falls away.
    if (object) {
        const float d = mObjectRadius + KindRadius(values.mRestoreSourceRadius);
        if (const int verdict = KindUnitOrFire(KindPosition(object), d, 2); verdict != 0) return verdict;
    }
    const float d = mObjectRadius + KindRadius(values.mRestoreDestinationRadius);
    if (const int verdict = KindUnitOrFire(mPosition, d, 2); verdict != 0) return verdict;
    // The destination must also be free of collisions. The object can test itself there; when it
    // is gone, the boxes copied in the constructor stand in for it.
    if (!object) return KindAnyBoxBlocked(mBoxes) ? 1 : 0;
    return object->HasCollisionAt(mPosition, mRotation) ? 1 : 0;
}

void EFPDestructionMarkerRestorePosition::Execute() {
    EScene* scene = KindScene();
    if (!scene) return;
    EGenericObject* object = KindObject(mObjectId);
    if (object) {
        // An object that still exists is moved back, whatever it is, except a vehicle whose burn
        // state differs from the recorded one: that is deleted and replaced by a new vehicle.
        const bool burntVehicle = Actor::AsVehicle(object) && object->mBurnState != mBurnState;
        if (!burntVehicle) {
            KindPlace(object, mPosition, mRotation);
            return;
        }
        scene->DeleteActor(object);
    }
    EPrototype* prototype = KindPrototype(mPrototypeFile);
    if (!prototype) return;
    EGenericObject* copy = nullptr;
    // Plain objects and vehicles can be rebuilt; for any other recorded type copy stays null and
    // nothing is added.
    if (mTypeBit == int32_t(kActorObject))
        copy = new EObject(prototype, false);
    else if (mTypeBit == int32_t(kActorVehicle))
        copy = new EVehicle(prototype, false);
    if (!copy) return;
    scene->AddActor(copy, false);
    copy->SetName(mObjectName);
    copy->SetPlacementMode(KindPrototypePlacement(prototype));
    KindPlace(copy, mPosition, mRotation);
}

// --- 6: sliceable car ---------------------------------------------------------------------

EFPDestructionMarkerSliceableCar::EFPDestructionMarkerSliceableCar() : EFPDestructionMarker(kTypeId) {
    // This multiplier counts extra waits. It is read when the marker is made; for a loaded marker
    // SerializeFrom replaces it with what was left.
    mCountdown = MarkerCleanupValues().mSliceableCarWaitMultiplier;
}

bool EFPDestructionMarkerSliceableCar::SerializeTo(EArchive& archive) {
    if (!EFPDestructionMarker::SerializeTo(archive)) return false;
    archive.Write(mVehiclePrototype);
    archive.Write(mVehicleName);
    archive.Write(mPersonPrototype);
    archive.Write(mPersonName);
    archive.Write(mVehiclePlacement);
    archive.Write(mPersonPlacement);
    archive.Write(mVehicleHeightOffset);
    archive.Write(mPersonHeightOffset);
    archive.Write(mPersonPosition);
    archive.Write(mVehicleRotation);
    archive.Write(mPersonRotation);
    archive.Write(mVehicleFlags);
    // The boxes sit in the middle of the record, between the flags and the radius, and
    // SerializeFrom has to read them there.
    if (!KindWriteBoxes(archive, mBoxes)) return false;
    archive.Write(mVehicleRadius);
    archive.Write(mCountdown);
    archive.Write(mSecondVariant);
    return true;
}

bool EFPDestructionMarkerSliceableCar::SerializeFrom(EArchive& archive) {
    return ReadWithBase(archive, [&] {
        BLWString vehicleFile, vehicleName, personFile, personName;
        int32_t vehiclePlacement = 0, personPlacement = 0, flags = 0, countdown = 0;
        float vehicleOffset = 0.0f, personOffset = 0.0f, radius = 0.0f;
        VisVector_cl personPosition(0, 0, 0, 1);
        VisMatrix3x3_cl vehicleRotation, personRotation;
        bool second = false;
        archive.Read(vehicleFile);
        archive.Read(vehicleName);
        archive.Read(personFile);
        archive.Read(personName);
        archive.Read(vehiclePlacement);
        archive.Read(personPlacement);
        archive.Read(vehicleOffset);
        archive.Read(personOffset);
        archive.Read(personPosition);
        archive.Read(vehicleRotation);
        archive.Read(personRotation);
        archive.Read(flags);
        EFPMarkerBoxes boxes;
        if (archive.IsDamaged() || !KindReadBoxes(archive, boxes)) return false;
        archive.Read(radius);
        archive.Read(countdown);
        archive.Read(second);
        if (archive.IsDamaged()) return false;
        mVehiclePrototype = vehicleFile;
        mVehicleName = vehicleName;
        mPersonPrototype = personFile;
        mPersonName = personName;
        mVehiclePlacement = vehiclePlacement;
        mPersonPlacement = personPlacement;
        mVehicleHeightOffset = vehicleOffset;
        mPersonHeightOffset = personOffset;
        mPersonPosition = personPosition;
        mPersonPosition.w = 1.0f;
        mVehicleRotation = vehicleRotation;
        mPersonRotation = personRotation;
        mVehicleFlags = flags;
        mBoxes = std::move(boxes);
        mVehicleRadius = radius;
        mCountdown = countdown;
        mSecondVariant = second;
        return true;
    });
}

int EFPDestructionMarkerSliceableCar::CheckObject() {
    if (const int seen = WaitWhileSeen(); seen != 0) return seen;
    // A multiplier of 2 answers 2, 2 and then 0, so the set is passed on at the third try. The
    // countdown moves only when WaitWhileSeen has answered 0.
    const int32_t countdown = mCountdown--;
    return countdown <= 0 ? 0 : 2;
}

int EFPDestructionMarkerSliceableCar::CheckSurroundings() {
    EScene* scene = KindScene();
    if (!scene) return 0;
    // While a vehicle or a person with a recorded name is still in the scene, the set is not built
    // again, since the car refers to its person by name and a duplicate would make that ambiguous.
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
        if (n->GetValue()->GetName() == mVehicleName) return 2;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
        if (n->GetValue()->GetName() == mPersonName) return 2;
    // An object blocks when it is driven by physics or has at least one of these bits set.
    constexpr uint32_t kBlockingFlags = 0x8 | 0x10 | 0x20 | 0x800 | 0x1000 | 0x8000;
    for (auto& box : mBoxes) {
        std::vector<Actor*> owners;
        ERouteFinder::Get().QueryObstacles(box->GetBoundsMin(), box->GetBoundsMax(), owners);
        for (Actor* owner : owners) {
            if (!owner) continue;
            if (Actor::AsPerson(owner) || Actor::AsVehicle(owner)) return 1;
            if (owner->GetType() != kActorObject) continue;
            const auto* object = static_cast<EGenericObject*>(owner);
            if (object->mPhysicsDriven || (object->mObjectFlags & kBlockingFlags)) return 1;
        }
    }
    return 0;
}

void EFPDestructionMarkerSliceableCar::Execute() {
    EScene* scene = KindScene();
    EPrototype* vehiclePrototype = KindPrototype(mVehiclePrototype);
    EPrototype* personPrototype = KindPrototype(mPersonPrototype);
    // Both prototypes are needed before anything is created, so a car is not left without its
    // person.
    if (!scene || !vehiclePrototype || !personPrototype) return;
    auto* vehicle = static_cast<EVehicle*>(scene->AddActor(new EVehicle(vehiclePrototype, false), false));
    vehicle->SetName(mVehicleName);
    vehicle->SetPlacementMode(mVehiclePlacement);
    vehicle->SetTransform(mPosition, mVehicleRotation);
    vehicle->SetHeightOffset(mVehicleHeightOffset);
    vehicle->SetFlags(uint32_t(mVehicleFlags));
    vehicle->UpdatePlacement();
    auto* person = static_cast<EPerson*>(scene->AddActor(new EPerson(personPrototype, false), false));
    person->SetName(mPersonName);
    person->SetPlacementMode(mPersonPlacement);
    person->SetTransform(mPersonPosition, mPersonRotation);
    person->SetHeightOffset(mPersonHeightOffset);
    person->UpdatePlacement();
    // The link is stored on both sides: the car holds a flag, a bool and the person's name, the
    // person holds the car's id. All must agree, and the name has to be the one given to the
    // person above.
    vehicle->AddFlags(EVehicle::kFlagEnclosedPerson);
    vehicle->mHasEnclosedPerson = true;
    vehicle->mEnclosedPersonName = mPersonName;
    person->mAttachedToId = vehicle->GetID();
    // Both are left hidden; the set is ready but stays out of view until something shows it.
    person->Hide();
    vehicle->Hide();
    // An accident car joins the car list of its accident event (the second variant's or
    // the plain one's), so the set may serve again.
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!freeplay) return;
    // MakeLower changes its string, so it works on a copy; CheckSurroundings compares mVehicleName
    // as it was recorded.
    BLWString lower = mVehicleName;
    lower.MakeLower();
    if (!IsAccidentCarName(lower, freeplay->IsMultiplayerMode())) return;
    auto* event = dynamic_cast<EFPEventCarAccident*>(freeplay->GetEventMember(
        mSecondVariant ? EFPEventSlot::EFPCarAccidentNoWater : EFPEventSlot::EFPEventCarAccident));
    if (event) event->AddFreeAccidentVehicle(vehicle->GetID());
}

// Expects a name already in lower case. In multiplayer "mp_ccar03" passes, while "mp_ccard03" and
// "mp_ccars03" are refused, as is "ccar03" without the prefix.
bool EFPDestructionMarkerSliceableCar::IsAccidentCarName(const BLWString& name, bool multiplayer) {
    const std::u16string prefix = multiplayer ? u"mp_" : u"";
    return name.StartsWith((prefix + u"ccar").c_str()) && !name.StartsWith((prefix + u"ccard").c_str()) &&
           !name.StartsWith((prefix + u"ccars").c_str());
}

// --- 7: hide object -----------------------------------------------------------------------

EFPDestructionMarkerHideObject::EFPDestructionMarkerHideObject(EGenericObject* object)
    : EFPDestructionMarker(KindPosition(object), object ? object->GetID() : -1, kTypeId) {}

int EFPDestructionMarkerHideObject::CheckObject() {
    if (const int seen = WaitWhileSeen(); seen != 0) return seen;
    EGenericObject* object = KindObject(mObjectId);
    if (!object) return 0;
    return KindHeldOrHidden(object) || object->mBurning ? 2 : 0;
}

int EFPDestructionMarkerHideObject::CheckSurroundings() {
    EGenericObject* object = KindObject(mObjectId);
    if (!object) return 0;
    return KindUnitOrFire(KindPosition(object), KindRadius(MarkerCleanupValues().mDeleteWreckRadius), 1);
}

void EFPDestructionMarkerHideObject::Execute() {
    if (EGenericObject* object = KindObject(mObjectId)) object->Hide();
}

// --- 8: liquid area -----------------------------------------------------------------------

EFPDestructionMarkerLiquidArea::EFPDestructionMarkerLiquidArea(Actor* liquid, Actor* area,
                                                               Actor* waitingPoint, bool clearContents)
    : EFPDestructionMarker(KindPosition(liquid), liquid ? liquid->GetID() : -1, kTypeId),
      mVirtualObjectId(area ? area->GetID() : -1), mWaitingPointId(waitingPoint ? waitingPoint->GetID() : -1),
      mClearContents(clearContents) {}

bool EFPDestructionMarkerLiquidArea::SerializeTo(EArchive& archive) {
    if (!EFPDestructionMarker::SerializeTo(archive)) return false;
    archive.Write(mVirtualObjectId);
    archive.Write(mWaitingPointId);
    archive.Write(mClearContents);
    return true;
}

bool EFPDestructionMarkerLiquidArea::SerializeFrom(EArchive& archive) {
    return ReadWithBase(archive, [&] {
        int32_t area = -1, waitingPoint = -1;
        bool clear = false;
        archive.Read(area);
        archive.Read(waitingPoint);
        archive.Read(clear);
        if (archive.IsDamaged()) return false;
        mVirtualObjectId = area;
        mWaitingPointId = waitingPoint;
        mClearContents = clear;
        return true;
    });
}

int EFPDestructionMarkerLiquidArea::CheckSurroundings() {
    EScene* scene = KindScene();
    // mObjectId names a liquid here, so it is looked up among the liquids and not with KindObject.
    Actor* liquid = scene ? scene->FindLiquid(mObjectId) : nullptr;
    if (!liquid) return 0;
    // The margin of 30 is added in units, without a conversion from metres: a liquid of radius 200
    // is searched with half-size 230.
    return KindUnitOrFire(KindPosition(liquid), liquid->GetRadius() + 30.0f, 1);
}

// A missing waiting point or liquid does not stop the rest. The waiting point is switched off
// first, and the area is opened last, after its contents were cleared, so it is not free while the
// old contents still stand in it.
void EFPDestructionMarkerLiquidArea::Execute() {
    EScene* scene = KindScene();
    if (!scene) return;
    Actor* liquid = scene->FindLiquid(mObjectId);
    auto* area = dynamic_cast<EVirtualObject*>(scene->FindVirtualObject(mVirtualObjectId));
    if (mWaitingPointId != -1)
        if (auto* point = dynamic_cast<EWaitingPoint*>(scene->FindWaitingPoint(mWaitingPointId)))
            point->SetEnabled(false);
    if (liquid) liquid->Hide();
    if (!area) return;
    if (mClearContents) {
        // The area is updated and refreshed for persons, vehicles and plain objects first, because
        // mInside, copied below, has to show what stands there now.
        ERouteFinder::Get().UpdateObjectAreas(area);
        area->Refresh(kActorPerson | kActorVehicle | kActorObject);
        // Deleting changes the scene's lists, not the area's copy of what stood inside.
        const std::vector<Actor*> inside = area->mInside;
        for (Actor* actor : inside) {
            if (!actor || !scene->FindActor(actor->GetID())) continue;
            // What stays: persons held or hidden, vehicles that are burning, hidden or not civil,
            // and plain objects with a name other than fgrr_signal.
            if (EPerson* person = Actor::AsPerson(actor)) {
                if (person->mHolderId != -1 || person->mHidden) continue;
                scene->Deselect(person);
                scene->DeleteActor(person);
            } else if (EVehicle* vehicle = Actor::AsVehicle(actor)) {
                if (vehicle->IsBurning() || vehicle->mHidden || !vehicle->IsCivilVehicle()) continue;
                scene->DeleteActor(vehicle);
            } else if (actor->GetType() == kActorObject &&
                       actor->GetName().ToNarrow() == BLString("fgrr_signal")) {
                scene->DeleteActor(actor);
            }
        }
    }
    KindFreeArea(area);
}

// --- 9: recreate person -------------------------------------------------------------------

bool EFPDestructionMarkerRecreatePerson::SerializeTo(EArchive& archive) {
    if (!EFPDestructionMarker::SerializeTo(archive)) return false;
    archive.Write(mPersonPosition);
    archive.Write(mRotation);
    archive.Write(mPrototypeFile);
    return true;
}

bool EFPDestructionMarkerRecreatePerson::SerializeFrom(EArchive& archive) {
    return ReadWithBase(archive, [&] {
        VisVector_cl position(0, 0, 0, 1);
        VisMatrix3x3_cl rotation;
        BLWString file;
        archive.Read(position);
        archive.Read(rotation);
        archive.Read(file);
        if (archive.IsDamaged()) return false;
        // mPersonPosition is where the person will stand; mPosition of the base is the spot being
        // watched, and the two may differ.
        mPersonPosition = position;
        mPersonPosition.w = 1.0f;
        mRotation = rotation;
        mPrototypeFile = file;
        return true;
    });
}

void EFPDestructionMarkerRecreatePerson::Execute() {
    EScene* scene = KindScene();
    EPrototype* prototype = KindPrototype(mPrototypeFile);
    if (!scene || !prototype) return;
    auto* person = static_cast<EPerson*>(scene->AddActor(new EPerson(prototype, false), false));
    // The id is kept so that the person can be found afterwards; SerializeTo does not write it.
    mPersonId = person->GetID();
    person->SetPlacementMode(KindPrototypePlacement(prototype));
    person->SetPositionVector(mPersonPosition);
    person->SetRotation(mRotation);
    person->UpdatePlacement();
    // The new person stays hidden here; showing it is left to other code.
    person->Hide();
}

// --- 10: show object ----------------------------------------------------------------------

int EFPDestructionMarkerShowObject::CheckSurroundings() {
    EGenericObject* object = KindObject(mObjectId);
    if (!object) return 0;
    VisVector_cl a, b;
    SquareAround(KindPosition(object), KindRadius(10.0f), a, b);
    // Units nearby do not matter for showing, but a fire within the square restarts the wait, so
    // the object does not appear beside flames.
    return AnyFireInArea(a, b) ? 2 : 0;
}

void EFPDestructionMarkerShowObject::Execute() {
    if (EGenericObject* object = KindObject(mObjectId)) object->Show();
}

// --- 11: delete named ---------------------------------------------------------------------

EFPDestructionMarkerDeleteNamed::EFPDestructionMarkerDeleteNamed(EGenericObject* object, const BLString& name)
    : EFPDestructionMarker(KindPosition(object), object ? object->GetID() : -1, kTypeId), mName(name) {}

bool EFPDestructionMarkerDeleteNamed::SerializeTo(EArchive& archive) {
    if (!EFPDestructionMarker::SerializeTo(archive)) return false;
    archive.Write(mName);
    return true;
}

bool EFPDestructionMarkerDeleteNamed::SerializeFrom(EArchive& archive) {
    return ReadWithBase(archive, [&] {
        BLString name;
        archive.Read(name);
        if (archive.IsDamaged()) return false;
        mName = name;
        return true;
    });
}

int EFPDestructionMarkerDeleteNamed::CheckSurroundings() {
    EGenericObject* object = KindObject(mObjectId);
    if (!object) return 0;
    return KindUnitOrFire(KindPosition(object), KindRadius(10.0f), 1);
}

void EFPDestructionMarkerDeleteNamed::Execute() {
    EScene* scene = KindScene();
    EGenericObject* object = KindObject(mObjectId);
    if (!object) return;
    scene->RemoveActor(object);
    // Without a name the marker's own object is all that goes.
    if (mName.IsEmpty()) return;
    for (auto* n = scene->mObjects.First(); n; n = scene->mObjects.Next(n)) {
        Actor* actor = n->GetValue();
        // Namesakes are hidden, not removed, so they stay in the scene and can be shown again.
        if (actor && actor->GetName().ToNarrow() == mName) actor->Hide();
    }
}

// --- 12: free area ------------------------------------------------------------------------

EFPDestructionMarkerFreeArea::EFPDestructionMarkerFreeArea(Actor* area)
    : EFPDestructionMarker(KindPosition(area), area ? area->GetID() : -1, kTypeId) {}

int EFPDestructionMarkerFreeArea::CheckSurroundings() {
    EScene* scene = KindScene();
    // The area is found among the virtual objects and stays in the scene; Execute just changes its
    // terrain.
    Actor* area = scene ? scene->FindVirtualObject(mObjectId) : nullptr;
    if (!area) return 0;
    return KindUnitOrFire(KindPosition(area), KindRadius(MarkerCleanupValues().mDeleteWreckRadius), 1);
}

void EFPDestructionMarkerFreeArea::Execute() {
    EScene* scene = KindScene();
    // The result is null for a missing scene, a vanished area and an actor of another class alike,
    // so one test covers all three.
    if (auto* area = scene ? dynamic_cast<EVirtualObject*>(scene->FindVirtualObject(mObjectId)) : nullptr)
        KindFreeArea(area);
}
