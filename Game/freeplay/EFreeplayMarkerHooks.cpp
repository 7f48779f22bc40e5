// The object hooks that leave destruction markers behind: what units and incidents change
// in the world (a felled tree, a wreck, a pushed car, a burnt object) is undone later,
// unseen. Two special cases ride on them: a wrecked "vehicle_contam" lets a gas cloud out,
// and a getaway car stopped by a police helicopter lets its gangsters out. A client only
// runs the mission base: its host keeps the markers.
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/markers/EFPDestructionMarkerKilledPerson.h"
#include "Game/freeplay/markers/EFPDestructionMarkerKinds.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/state/Game.h"
#include "Game/state/SessionType.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKind.h"
#include "re_dodeziz/console/console.h"
#include "render/ViewHelper.h"

namespace {

// Both numbers are compared with GetVehicleType(), so they must stay in step with the vehicle
// types used there.
constexpr int32_t kHookGetawayCar = 28;
constexpr int32_t kHookPoliceHelicopter = 16;
const char16_t kHookGasPrototype[] = u"mod:Prototypes/Objects/Particles/gas01.q4p";

// The hooks below ask this after their EMission call, so a client still runs the base behaviour
// but adds no marker, gas or gangsters of its own.
bool HookOnClient() {
    return IsClientType(Game::GetGameType());
}

// Null answers false, so the result of Actor::AsVehicle can be passed in without a check of its
// own.
bool HookIsGetawayCar(const EVehicle* vehicle) {
    return vehicle && vehicle->GetVehicleType() == kHookGetawayCar;
}

} // namespace

// Looks for "ccar", in upper or lower case, beginning at index 0, 1, 3 or 4 of the name.
// "ccar_red" matches at 0 and "my_ccar" at 3, while "a_ccar" begins at 2 and does not match. After
// a miss the search resumes one character further on, so a later occurrence can still decide.
bool EFreeplay::IsExcludedCarName(const BLWString& name) {
    // Every place the text begins counts, not only the first.
    for (int start = name.FindNoCase(u"ccar"); start >= 0; start = name.FindNoCase(u"ccar", start + 1))
        if (start == 0 || start == 1 || start == 3 || start == 4) return true;
    return false;
}

// Searches the markers by object id. A marker that removes the object always counts; one that
// restores its position counts only with restoringToo. Callers about to remove or unburn an object
// pass false, because a pending restore must not hold their marker back.
bool EFreeplay::HasPendingMarker(const EGenericObject* object, bool restoringToo) const {
    if (!object) return false;
    const int32_t id = object->GetID();
    for (const auto& marker : mMarkers) {
        if (marker->GetObjectId() != id) continue;
        if (marker->RemovesObject()) return true;
        if (restoringToo && marker->GetTypeId() == EFPDestructionMarkerRestorePosition::kTypeId) return true;
    }
    return false;
}

// The object must not be null: HasPendingMarker answers false for null, and a marker would then be
// built around nothing. The hooks below therefore check the object first.
void EFreeplay::AddRestoreMarkerUnlessPending(EGenericObject* object) {
    if (!HasPendingMarker(object, true))
        AddDestructionMarker(new EFPDestructionMarkerRestorePosition(object));
}

// The position and rotation handed in go into the marker together with the tree, so it does not
// depend on reading them from the tree later.
void EFreeplay::OnTreeFelled(EGenericObject* tree, const VisVector_cl& position,
                             const VisMatrix3x3_cl& rotation) {
    EMission::OnTreeFelled(tree, position, rotation);
    if (HookOnClient() || !tree) return;
    AddDestructionMarker(new EFPDestructionMarkerChoppedTree(tree, position, rotation));
}

// The trunk is a leftover of the felling, so its marker deletes it; the tree itself has its own
// marker from OnTreeFelled.
void EFreeplay::OnTreeTrunkPlaced(EGenericObject* trunk) {
    EMission::OnTreeTrunkPlaced(trunk);
    if (HookOnClient() || !trunk) return;
    AddDestructionMarker(new EFPDestructionMarkerDeleteObject(trunk));
}

void EFreeplay::OnStretcherPutDown(EGenericObject* stretcher) {
    EMission::OnStretcherPutDown(stretcher);
    if (HookOnClient() || !stretcher) return;
    AddDestructionMarker(new EFPDestructionMarkerDeleteObject(stretcher));
}

// Picks one of three outcomes: gas for the contamination vehicle, a restore marker for a parked
// ordinary car, or a wreck deletion for the others. Excluded names and getaway cars are deleted
// even when their lights are off.
void EFreeplay::OnVehicleWrecked(EVehicle* vehicle) {
    EMission::OnVehicleWrecked(vehicle);
    if (HookOnClient() || !vehicle) return;
    // The name must match exactly. This vehicle leaves through the early return, so it gets the
    // gas cloud and no marker from this hook.
    if (vehicle->GetName() == BLWString(u"vehicle_contam")) {
        ReleaseContaminationGas(vehicle);
        return;
    }
    // A parked car comes back at its old place; a moving one goes with its occupants.
    if (!IsExcludedCarName(vehicle->GetName()) && !HookIsGetawayCar(vehicle) && vehicle->AreLightsOff())
        AddDestructionMarker(new EFPDestructionMarkerRestorePosition(vehicle));
    else
        AddDestructionMarker(new EFPDestructionMarkerDeleteWreck(vehicle, false));
}

// Spawns the gas object above the wreck and gives it the contamination action. Without a scene or
// the prototype nothing is spawned, and the caller still adds no marker.
void EFreeplay::ReleaseContaminationGas(EVehicle* vehicle) {
    EScene* scene = GetScene();
    EPrototypeManager* manager = GetPrototypeManager();
    EPrototype* prototype = manager ? manager->GetPrototype(BLWString(kHookGasPrototype)) : nullptr;
    if (!scene || !prototype) return;
    auto* gas = static_cast<EGenericObject*>(scene->AddActor(new EObject(prototype, false), false));
    gas->SetPlacementMode(0);
    const VisVector_cl& p = vehicle->GetLogicalPosition();
    // The cloud starts 50 units above the vehicle's logical position: a vehicle at z 120 gives
    // 170. The same absolute value is used for both the position and the height offset, so change
    // them together.
    const float z = p.z + 50.0f;
    gas->SetPosition(p.x, p.y, z);
    gas->SetHeightOffset(z);
    // The parameter is in metres while the action takes world units, hence the conversion.
    const float radius = MetersToUnits(mParameters.mContaminationRange);
    // The push takes a refused action off again by itself.
    gas->PushActionContaminationByVehicle(kPushAppend, vehicle, 1, radius);
}

// Only a vehicle with its lights off, the sign of a parked car, gets a marker here.
void EFreeplay::OnFlightStarted(EVehicle* vehicle) {
    EMission::OnFlightStarted(vehicle);
    if (HookOnClient() || !vehicle || !vehicle->AreLightsOff()) return;
    // The car flies away: its cleanup puts a fresh copy at the old place.
    auto* marker = new EFPDestructionMarkerRestorePosition(vehicle);
    // With -1 the marker is no longer tied to the vehicle that flies off, and HasPendingMarker
    // does not find it under that vehicle's id. The id has to be cleared after construction, since
    // the constructor is given the vehicle itself.
    marker->mObjectId = -1;
    AddDestructionMarker(marker);
}

// A marker that will remove the object makes unburning it pointless, so none is added then. A
// pending restore marker does not count, and the object can have both.
void EFreeplay::OnBurntOut(EGenericObject* object) {
    EMission::OnBurntOut(object);
    if (HookOnClient() || !object || HasPendingMarker(object, false)) return;
    AddDestructionMarker(new EFPDestructionMarkerUnburnObject(object));
}

// Objects other than vehicles get a restore marker straight away. A vehicle must be parked,
// unburnt, not a getaway car and not excluded by name, otherwise it is left alone.
void EFreeplay::OnObjectLoaded(EGenericObject* object) {
    EMission::OnObjectLoaded(object);
    if (HookOnClient() || !object) return;
    if (EVehicle* vehicle = Actor::AsVehicle(object)) {
        if (IsExcludedCarName(vehicle->GetName()) || vehicle->mBurnState != EGenericObject::kBurnNormal ||
            !vehicle->AreLightsOff() || HookIsGetawayCar(vehicle))
            return;
    }
    AddRestoreMarkerUnlessPending(object);
}

// Can come again and again for one moving object, so the pending check in
// AddRestoreMarkerUnlessPending keeps the list from growing with each call. Unlike OnObjectLoaded
// it asks for neither the lights nor the burn state of a vehicle.
void EFreeplay::OnPhysicsUpdate(EGenericObject* object) {
    EMission::OnPhysicsUpdate(object);
    if (HookOnClient() || !object || Actor::AsPerson(object)) return;
    if (EVehicle* vehicle = Actor::AsVehicle(object))
        if (IsExcludedCarName(vehicle->GetName()) || HookIsGetawayCar(vehicle)) return;
    // Thrown things are meant to end up elsewhere, so they get no marker to put them back. The
    // three names are compared whole: "stone" is skipped, "stone01" is not.
    if (object->GetType() == kActorObject) {
        const BLWString& name = object->GetName();
        if (name == BLWString(u"molotov") || name == BLWString(u"grenade") || name == BLWString(u"stone"))
            return;
    }
    AddRestoreMarkerUnlessPending(object);
}

void EFreeplay::OnObjectPulled(EGenericObject* object) {
    EMission::OnObjectPulled(object);
    if (HookOnClient() || !object) return;
    AddRestoreMarkerUnlessPending(object);
}

// Excluded and getaway cars are skipped as in OnPhysicsUpdate; a lifted object of another kind
// gets a restore marker unless one is pending.
void EFreeplay::OnCraneLift(EGenericObject* lifted) {
    EMission::OnCraneLift(lifted);
    if (HookOnClient() || !lifted) return;
    if (EVehicle* vehicle = Actor::AsVehicle(lifted))
        if (IsExcludedCarName(vehicle->GetName()) || HookIsGetawayCar(vehicle)) return;
    AddRestoreMarkerUnlessPending(lifted);
}

// Freed, picked up, loaded and pulled persons all end in the same LetOutFreedPerson call, so a
// change to that step belongs there and not in one of the four hooks.
void EFreeplay::OnEnclosedPersonFreed(EPerson* person) {
    EMission::OnEnclosedPersonFreed(person);
    if (!HookOnClient()) fpcommon::LetOutFreedPerson(person);
}

void EFreeplay::OnEnclosedPersonPickedUp(EPerson* person) {
    EMission::OnEnclosedPersonPickedUp(person);
    if (!HookOnClient()) fpcommon::LetOutFreedPerson(person);
}

void EFreeplay::OnEnclosedPersonLoaded(EPerson* person) {
    EMission::OnEnclosedPersonLoaded(person);
    if (!HookOnClient()) fpcommon::LetOutFreedPerson(person);
}

void EFreeplay::OnEnclosedPersonPulled(EPerson* person) {
    EMission::OnEnclosedPersonPulled(person);
    if (!HookOnClient()) fpcommon::LetOutFreedPerson(person);
}

// Acts only for a police helicopter that reached a getaway car. A followed object that is no
// vehicle becomes null in AsVehicle and is turned away by HookIsGetawayCar.
void EFreeplay::OnFollowTargetReached(EVehicle* helicopter, EGenericObject* followed) {
    EMission::OnFollowTargetReached(helicopter, followed);
    if (HookOnClient() || !helicopter || helicopter->GetVehicleType() != kHookPoliceHelicopter) return;
    EVehicle* car = Actor::AsVehicle(followed);
    if (!HookIsGetawayCar(car)) return;
    // Both sides drop their actions before the gangsters are let out, so neither the chase nor the
    // drive goes on.
    helicopter->ClearActions();
    car->ClearActions();
    if (EVehicleKind* kind = car->GetKind()) kind->ReleaseGangsters();
}

// Gives the gangster an escape path if he has none, then marks the car for deletion. If no path
// can be found it returns early, and the car gets no marker from this call.
void EFreeplay::OnGangsterLeaveGetwayCar(EPerson* gangster, EVehicle* car) {
    EMission::OnGangsterLeaveGetwayCar(gangster, car);
    if (HookOnClient() || !gangster || gangster->GetRoleType() != EPerson::kRoleGangster) return;
    // A path name set beforehand is kept; the search is only for gangsters without one.
    if (gangster->mEscapePathName.IsEmpty()) {
        EScene* scene = GetScene();
        EPath* nearest = nullptr;
        float best = 1e30f;
        if (scene) {
            // Compares the distance to the centre line of each path whose name starts with
            // "escapepath". With distances 900, 400 and 400 the second path wins. The direction
            // and node are outputs the call requires and are not used here.
            for (auto* n = scene->mPaths.First(); n; n = scene->mPaths.Next(n)) {
                auto* path = dynamic_cast<EPath*>(n->GetValue());
                if (!path || !path->GetName().StartsWith(u"escapepath")) continue;
                VisVector_cl direction;
                int node = 0;
                const float d = path->FindNearestPoint(gangster->GetLogicalPosition(), EPath::kCentreLine,
                                                       direction, node);
                // Strictly nearer only: the first path found keeps a tie.
                if (d < best) {
                    best = d;
                    nearest = path;
                }
            }
        }
        // Also reached when there is no scene, since the search is then skipped.
        if (!nearest) {
            ConLog("?OnGangsterLeaveGetwayCar: No nearest path found.");
            return;
        }
        gangster->mEscapePathName = nearest->GetName();
    }
    // Several gangsters may leave the same car; once a removing marker is pending, the later ones
    // add no second. A pending restore marker does not prevent the deletion marker.
    if (car && !HasPendingMarker(car, false))
        AddDestructionMarker(new EFPDestructionMarkerDeleteWreck(car, false));
}
