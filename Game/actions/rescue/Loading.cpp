/*
 * Runs three orders as state machines stepped by Update: taking a load on board, putting it down,
 * and landing a drone on its carrier. Loading and landing keep the other object by id and look it
 * up again in each Update, so they notice when it has gone. Progress sits in mState, with mTimer
 * for the door steps; transporters report theirs through their vehicle kind instead. A door
 * carrier links itself to its load through the load's parent and its own mAttachedIds, and
 * unloading finds the load through that list. DriveAway joins the halves by queueing an
 * EActionUnload behind the trip to the base.
 */
#include "Game/actions/rescue/Loading.h"

#include "Game/actions/EActionTag.h"
#include "Game/actions/PushAction.h"
#include "Game/effects/Emitter.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindTransporter.h"
#include "Game/vehicles/vehicleshare.h"
#include "platform/engine/ventity.h"
#include "platform/os/text.h"
#include "re_dodeziz/geometry.h"

#include <cmath>
#include <string>
#include <vector>

const char EActionLoadUp::kClassName[] = "EActionLoadUp";
const char EActionUnload::kClassName[] = "EActionUnload";
const char EActionLoadUpIntoVehicle::kClassName[] = "EActionLoadUpIntoVehicle";

namespace {

// Beyond the map's own boundary a vehicle's load leaves the game with it.
bool LoadingInsideMapBoundary(const EGenericObject& object) {
    // Without a scene the object counts as inside, so EActionUnload does not turn to HandOver,
    // which deletes objects.
    EScene* scene = GetScene();
    return !scene || scene->IsInsideMapForUnits(object.mPosition.x, object.mPosition.y);
}

constexpr int32_t kLoadingTowTruck = 4;
constexpr int32_t kLoadingBoatTransporter = 13;
constexpr int32_t kLoadingWheelLoader = 100;
constexpr int32_t kLoadingLoaderTransporter = 101;
constexpr int32_t kLoadingDoorType = 3;
// The place beside the carrier where a load is put down.
constexpr int kLoadingPutDownApproach = 21;

// Gives -1 for anything that is not a vehicle. That matches none of the types above, so callers
// can compare the result without testing for a vehicle first.
int32_t LoadingType(const EGenericObject& o) {
    const EVehicle* v = Actor::AsVehicle(const_cast<EGenericObject*>(&o));
    return v ? v->GetVehicleType() : -1;
}

// Outside free play and multiplayer, and only for a load not marked to stay on board.
bool LoadingDrivesAway(EGenericObject& load) {
    const GameState* game = GameState::Current();
    // Without a game state only the multiplayer test can refuse here. A load that is not a vehicle
    // then passes, since the mark to stay on board is read from vehicles only.
    if ((game && game->IsFreeplay()) || GameState::IsMultiplayer()) return false;
    const EVehicle* v = Actor::AsVehicle(&load);
    return !v || !v->mTransportWreck;
}

void LoadingPlay3d(const char16_t* file, const EGenericObject& at) {
    const VisVector_cl& p = at.mPosition;
    ESoundPlayer::PlaySample3d(BLWString(file), p.x, p.y, p.z, false);
}

EGenericObject* LoadingFirstAttached(const EGenericObject& owner) {
    EScene* scene = GetScene();
    // Only the first id is used: EActionLoadUp::Init refuses an owner that already has something
    // attached. The result can be null, and both callers test for it.
    if (!scene || owner.mAttachedIds.empty()) return nullptr;
    return scene->FindObject(owner.mAttachedIds.front());
}

} // namespace

namespace rescue {

// Both flags have to be clear. UpdateTransporter sets kFlagEnclosed on a load that is on board, so
// this is false for it while the flag stands.
bool IsUsableLoad(const EGenericObject& object) {
    return (object.mObjectFlags & (EGenericObject::kFlagEnclosed | EGenericObject::kFlagNotSelectable)) == 0;
}

void ShowTowTruckModel(EVehicle& truck, bool loaded) {
    // The model names are built from what is left after cutting six characters: a name of ten
    // leaves four, a name of six would leave nothing. The early return also skips the message to
    // the clients.
    if (!truck.mPrototype || truck.mPrototype->mModelName.GetLength() <= 6) return;
    truck.ChangeModelWide(LoadedModelName(truck.mPrototype->mModelName, loaded).GetText());
    GameState* game = GameState::Current();
    if (game && game->IsHosting() && GetVehicleShareHooks().loadedModel)
        GetVehicleShareHooks().loadedModel(*game, truck.mID, loaded);
}

} // namespace rescue

// ---- EActionLoadUp ----

EActionLoadUp::EActionLoadUp() {
    // Stays off until UpdateCarrier has attached the load, so a new order cannot cut into the door
    // sequence before that. The transporter path never turns it on.
    mInterruptible = false;
}

bool EActionLoadUp::Init(EGenericObject* owner, EGenericObject* target) {
    if (!EAction::Init(owner) || !target || !owner->mAttachedIds.empty()) return false;
    mTargetId = target->mID;
    mState = 0;
    mTimer = 0.0f;
    mTransporterStarted = false;
    return true;
}

// Checks that the load still exists, is usable and is near, sorts out which of the two is the
// carrier, and passes on to the transporter or door sequence. This is repeated on each call,
// because the load may be deleted, blocked or moved between updates. The reach is measured from
// edge to edge: centres 700 apart with radii of 80 and 60 leave 560, which is over kReach and ends
// the order.
int32_t EActionLoadUp::Update() {
    EScene* scene = GetScene();
    EGenericObject* target = scene ? scene->FindObject(mTargetId) : nullptr;
    // A boat or loader the transporter's winch has taken is no longer pickable; it stays
    // this action's load until it is on board.
    if (!target || (!mTransporterStarted && !rescue::IsUsableLoad(*target))) return kActionClearList;
    // A loader taken on board is hidden (and out of the world) while its order ends.
    if (!target->mHidden && !mOwner->mHidden &&
        mOwner->mPosition.GetDistanceTo(target->mPosition) - mOwner->GetRadius() - target->GetRadius() >
            kReach)
        return kActionClearList;
    EGenericObject* carrier = mOwner;
    EGenericObject* load = target;
    // Only the local pointers change places; mOwner goes on running the action. An owner of type
    // 100 ordered onto a target of type 101 gives carrier 101 and load 100, so the type test below
    // sees the transporter.
    if (LoadingType(*mOwner) == kLoadingWheelLoader) std::swap(carrier, load);
    const int32_t type = LoadingType(*carrier);
    if (type == kLoadingBoatTransporter || type == kLoadingLoaderTransporter)
        return UpdateTransporter(*carrier, *load);
    // Only the door sequence is timed here; a transporter's progress is read from IsLoading and
    // IsLoaded.
    mTimer += GetTickLength();
    return UpdateCarrier(*carrier, *load);
}

// The first call starts the winch, the next ones wait while the kind reports loading, and the one
// that finds it loaded takes the load out of play. The load is tested again each time, so a boat
// that is wrecked or boarded during the winching ends the order.
int32_t EActionLoadUp::UpdateTransporter(EGenericObject& carrier, EGenericObject& load) {
    EVehicle* boat = Actor::AsVehicle(&load);
    if (!boat || boat->mWreck || boat->GetPassengerCount() > 0 || boat->GetTransportCount() > 0)
        return kActionClearList;
    // AsVehicle finds a vehicle here: Update comes this way only for types 13 and 101, and
    // LoadingType gives those to vehicles alone.
    auto* transporter = dynamic_cast<EVehicleKindLoadingTransporter*>(Actor::AsVehicle(&carrier)->GetKind());
    if (!transporter) return kActionClearList;
    const bool boatTransporter = LoadingType(carrier) == kLoadingBoatTransporter;
    if (transporter->CanLoad(&load) && rescue::IsUsableLoad(load)) {
        if (!transporter->IsLoading() && !transporter->IsLoaded()) {
            if (auto* tfmb = dynamic_cast<EVehicleKindTFMB*>(transporter))
                tfmb->StartLoading(true, &load, -1);
            else
                transporter->StartLoading(true, &load);
            mTransporterStarted = true;
            return kActionContinue;
        }
    }
    if (transporter->IsLoading() && !transporter->IsLoaded()) return kActionContinue;
    // Being loaded counts only if this action started the winch. Otherwise a transporter that was
    // full before the order came would have the new target deleted without ever taking it on
    // board.
    if (!mTransporterStarted || !transporter->IsLoaded()) return kActionClearList;
    Game* game = Game::Current();
    if (boatTransporter && game) game->SelectObject(&carrier, &load);
    if (game) game->DeselectObject(&load);
    // Keeps the load from passing IsUsableLoad in the time before its queued deletion runs.
    load.AddFlags(EGenericObject::kFlagEnclosed);
    // The boat or wheel loader leaves the game: the transporter shows it as its own part.
    // A load that runs this very action (the wheel loader ordered onto its transporter)
    // would refuse the interruption for good; it leaves right after this action instead.
    EActionList& list = *load.mActions;
    if (&load == mOwner)
        load.PushActionDeleteOwner(kPushAppend);
    else if (list.IsEmpty() || list.GetFirst()->mInterruptible)
        load.PushActionDeleteOwner(kPushInterrupt);
    return kActionFinished;
}

// State 0 tests the load and opens the door, 1 waits and takes the load on board, 2 waits for the
// door to close and then finishes or drives away. With a vehicle as carrier each wait starts from
// a timer set back to zero, so the whole takes about four seconds.
int32_t EActionLoadUp::UpdateCarrier(EGenericObject& carrier, EGenericObject& load) {
    EVehicle* vehicle = Actor::AsVehicle(&carrier);
    EVehicle* loadVehicle = Actor::AsVehicle(&load);
    switch (mState) {
        case 0:
            // Half of kReach, and asked in this state only; once the door is opening, just the
            // wider limit in Update applies.
            if (carrier.GetDistanceTo(&load) > kLiftReach) return kActionClearList;
            if (loadVehicle && (loadVehicle->mDefective || loadVehicle->IsAnyFireChildBurning() ||
                                loadVehicle->mSmokeLevel > 0.0f))
                return kActionClearList;
            if (load.mHolderId != -1) return kActionClearList;
            if (vehicle) {
                vehicle->PlayAnimOpenDoor(kLoadingDoorType, kDoorSeconds, nullptr);
                mTimer = 0.0f;
                mState = 1;
                LoadingPlay3d(u"mod:/Audio/FX/vehicles/towtruck01.wav", carrier);
            } else {
                mState = 2;
            }
            // An order given during the door animation could get in before the trip to the base,
            // so commands go off now if a vehicle is to be driven away. For other loads they stay
            // on until DriveAway.
            if (loadVehicle && LoadingDrivesAway(load)) carrier.SetCommandsEnabled(false);
            return kActionContinue;
        case 1: {
            if (mTimer < kDoorSeconds) return kActionContinue;
            // Another carrier may have taken the load while the door was opening. That one keeps
            // it, and this vehicle only closes its door and ends the order.
            if (load.GetParentObject()) {
                if (vehicle) vehicle->PlayAnimCloseDoor(kLoadingDoorType, kDoorSeconds, nullptr);
                return kActionClearList;
            }
            // Both links are needed: EActionUnload finds the load through the carrier's attached
            // ids and clears the load's parent when it lets go. The load is hidden after that,
            // which also exempts it from the distance test in Update.
            load.SetParentObject(&carrier);
            carrier.AttachObject(&load);
            if (EMission* mission = GetRunningMission()) mission->OnObjectLoaded(&load);
            load.Hide();
            if (Game* game = Game::Current()) game->DeselectObject(&load);
            if (!vehicle) return kActionClearList;
            if (vehicle->GetVehicleType() == kLoadingTowTruck) rescue::ShowTowTruckModel(*vehicle, true);
            vehicle->PlayAnimCloseDoor(kLoadingDoorType, kDoorSeconds, nullptr);
            // A load named car01 gives the tag loadup_car01.
            const std::string tag = "loadup_" + std::string(load.GetName().ToNarrow().GetText());
            carrier.PushActionTag(kPushRunFirst, tag.c_str());
            mTimer = 0.0f;
            mState = 2;
            // The load is attached by now, so an interruption skips only the rest of the wait and
            // the drive to the base.
            mInterruptible = true;
            return kActionContinue;
        }
        case 2:
            if (mTimer < kDoorSeconds) return kActionContinue;
            // Vehicles and actor objects are driven away; a load of another type stays attached
            // and the order simply finishes.
            if ((loadVehicle || load.GetType() == kActorObject) && vehicle && LoadingDrivesAway(load))
                DriveAway(*vehicle, load);
            return kActionFinished;
        default: return kActionClearList;
    }
}

// Away to the base with the load, the load delivered there, the wait, and back to the
// place the vehicle came to.
void EActionLoadUp::DriveAway(EVehicle& carrier, EGenericObject& load) {
    // Needed again because state 0 turned the commands off for vehicle loads only.
    carrier.SetCommandsEnabled(false);
    if (Actor::AsVehicle(&load))
        if (Game* game = Game::Current()) game->DeselectObject(&carrier);
    carrier.PushActionReturnToBase(kPushAppend);
    // Queued behind the return, so it runs where that trip ends: outside the map it becomes
    // HandOver, inside it puts the load down.
    carrier.PushActionUnload(kPushAppend, -1);
    carrier.PushActionWait(kPushAppend, carrier.mReturnDelay);
    carrier.PushActionShowIfNotColliding(kPushAppend);
    // Read before any of the queued actions runs, since the trip to the base may give the vehicle
    // another destination.
    const VisVector_cl destination = carrier.GetDestination();
    const float heading = HeadingFromMatrix(carrier.mHomeRotation);
    if (carrier.IsHelicopter())
        carrier.PushActionFlyTo(kPushAppend, destination.x, destination.y, destination.z, true, heading);
    else
        carrier.PushActionFindPathToPointWithHeading(kPushAppend, destination.x, destination.y, destination.z,
                                                     heading);
    carrier.PushActionUnitArrived(kPushAppend, 1);
}

// Ends what is still under way: it frees an enclosed person, stops a running winch and shuts the
// door. The enclosure flag is cleared even if no person was found, so a second call does not go
// through the release again.
void EActionLoadUp::Abort(bool notify) {
    EScene* scene = GetScene();
    EGenericObject* target = scene ? scene->FindObject(mTargetId) : nullptr;
    if (target && target->mHasEnclosedPerson && !target->mEnclosedPersonName.IsEmpty()) {
        EPerson* person = target->GetEnclosedPerson();
        if (person) person->ReleaseEnclosure();
        target->mHasEnclosedPerson = false;
        if (EMission* mission = GetRunningMission(); mission && person)
            mission->OnEnclosedPersonPickedUp(person);
    }
    if (!mOwner) return;
    EVehicle* vehicle = Actor::AsVehicle(mOwner);
    const int32_t type = LoadingType(*mOwner);
    if (vehicle && (type == kLoadingBoatTransporter || type == kLoadingLoaderTransporter)) {
        auto* transporter = dynamic_cast<EVehicleKindLoadingTransporter*>(vehicle->GetKind());
        // Only a transporter that is still loading is stopped. For the boat transporter the target
        // must also still be found as a vehicle.
        if (transporter && transporter->IsLoading() &&
            (type != kLoadingBoatTransporter || Actor::AsVehicle(target)))
            transporter->CancelLoading();
    }
    // The closing time is zero and not kDoorSeconds, because no later step of this action is left
    // to wait for the door.
    if (notify && vehicle) vehicle->PlayAnimCloseDoor(kLoadingDoorType, 0.0f, nullptr);
}

EActionInfo& EActionLoadUp::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mTargetId);
    return info;
}

bool EActionLoadUp::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mTargetId);
    archive.Write(mState);
    archive.Write(mTimer);
    archive.Write(mTransporterStarted);
    return true;
}

// Reads in the order SerializeTo writes and stops at the first field that fails. The timer must be
// finite because the waits compare it with kDoorSeconds: NaN would end a wait at once, and minus
// infinity would never end it.
bool EActionLoadUp::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && archive.Read(mTargetId) > 0 && archive.Read(mState) > 0 &&
           archive.Read(mTimer) > 0 && std::isfinite(mTimer) && archive.Read(mTransporterStarted) > 0;
}

EAction* EGenericObject::PushActionLoadUp(int32_t mode, EGenericObject* target) {
    return PushActionOf<EActionLoadUp>(*this, mode, PushPhysics::kRefuse, target);
}

// ---- EActionUnload ----

EActionUnload::EActionUnload() {
    // PutDown turns this on once the load is down or has turned out to have no room.
    mInterruptible = false;
}

bool EActionUnload::Init(EGenericObject* owner, int32_t boatArgument) {
    if (!EAction::Init(owner)) return false;
    mState = 0;
    mTimer = 0.0f;
    mBoatArgument = boatArgument;
    return true;
}

// The boundary is tested first on each call, so HandOver also replaces a door sequence that has
// already begun. Transporters do not use mState: one call starts the unloading, later ones wait
// for IsLoading to end, and the call that finds nothing loaded finishes. An empty transporter
// therefore finishes at once.
int32_t EActionUnload::Update() {
    if (!LoadingInsideMapBoundary(*mOwner)) return HandOver(*mOwner);
    EVehicle* vehicle = Actor::AsVehicle(mOwner);
    const int32_t type = LoadingType(*mOwner);
    if (vehicle && (type == kLoadingBoatTransporter || type == kLoadingLoaderTransporter)) {
        auto* transporter = dynamic_cast<EVehicleKindLoadingTransporter*>(vehicle->GetKind());
        if (!transporter) return kActionClearList;
        // The winch runs until the other vehicle is off.
        if (transporter->IsLoading()) return kActionContinue;
        if (!transporter->IsLoaded()) return kActionFinished;
        if (!transporter->CanUnload()) return kActionClearList;
        if (auto* tfmb = dynamic_cast<EVehicleKindTFMB*>(transporter)) {
            // The unit catalogue must know the boat to put it on the water.
            if (tfmb->mCarriedName.IsEmpty()) return kActionClearList;
            return tfmb->StartLoading(false, nullptr, mBoatArgument) ? kActionContinue : kActionClearList;
        }
        if (!transporter->StartLoading(false, nullptr)) return kActionClearList;
        LoadingPlay3d(u"mod:/Audio/FX/Vehicles/caterpillar01.wav", *mOwner);
        return kActionContinue;
    }
    mTimer += GetTickLength();
    switch (mState) {
        case 0:
            if (vehicle) {
                vehicle->PlayAnimOpenDoor(kLoadingDoorType, EActionLoadUp::kDoorSeconds, nullptr);
                mState = 1;
                mTimer = 0.0f;
            } else {
                mState = 2;
            }
            return kActionContinue;
        // At 1.9 seconds the door is still opening; from 2.0 on PutDown runs, and only once,
        // because it either moves on to state 2 or ends the order.
        case 1: return mTimer < EActionLoadUp::kDoorSeconds ? kActionContinue : PutDown(*mOwner);
        case 2: return mTimer >= EActionLoadUp::kDoorSeconds ? kActionFinished : kActionContinue;
        default: return kActionClearList;
    }
}

// Outside the map the transported persons and the load leave the game with the vehicle.
int32_t EActionUnload::HandOver(EGenericObject& owner) {
    EScene* scene = GetScene();
    EVehicle* vehicle = Actor::AsVehicle(&owner);
    if (scene && vehicle) {
        // Taken as a copy, because RemoveTransport works on the vehicle's list while this loop is
        // going through the ids.
        const std::vector<int32_t> places = vehicle->mTransports;
        for (int32_t id : places) {
            if (id <= 0) continue;
            EGenericObject* person = scene->FindObject(id);
            if (!person) continue;
            // The mission is told first, while the person it is handed still exists.
            if (EMission* mission = GetRunningMission())
                mission->OnPersonDelivered(vehicle, Actor::AsPerson(person));
            vehicle->RemoveTransport(person);
            scene->DeleteActor(person);
        }
    }
    if (EGenericObject* load = LoadingFirstAttached(owner)) {
        load->SetParentObject(nullptr);
        // Detached before the deletion, so the owner does not go on listing an object that is
        // gone.
        owner.DetachObject(load);
        if (scene) scene->DeleteActor(load);
        // The model is changed directly, without the message to the clients that ShowTowTruckModel
        // gives on a hosting game. The length test is the same as there.
        if (vehicle && vehicle->GetVehicleType() == kLoadingTowTruck && vehicle->mPrototype &&
            vehicle->mPrototype->mModelName.GetLength() > 6)
            vehicle->ChangeModelWide(LoadedModelName(vehicle->mPrototype->mModelName, false).GetText());
    }
    return kActionFinished;
}

int32_t EActionUnload::PutDown(EGenericObject& owner) {
    EVehicle* vehicle = Actor::AsVehicle(&owner);
    if (EGenericObject* load = LoadingFirstAttached(owner)) {
        load->SetParentObject(nullptr);
        VisVector_cl place;
        owner.GetApproachPosition(place, load, kLoadingPutDownApproach, nullptr);
        // The load is put down facing the other way: an owner heading 30 degrees leaves it at 210.
        VisMatrix3x3_cl halfTurn;
        SetRotationMatrixZDeg(halfTurn, 180.0f);
        const VisMatrix3x3_cl rotation = halfTurn * owner.GetRotation();
        // Tested before the load is shown or moved, so a blocked place leaves it hidden and still
        // in the owner's attached list.
        if (load->HasCollisionAt(place, rotation)) {
            // Nowhere to put it: it stays on board.
            if (!vehicle) return kActionClearList;
            vehicle->PlayAnimCloseDoor(kLoadingDoorType, EActionLoadUp::kDoorSeconds, nullptr);
            mState = 2;
            mInterruptible = true;
            mTimer = 0.0f;
            return kActionContinue;
        }
        load->Show();
        load->SetHeightOffset(0.0f);
        load->SetTransform(place, rotation);
        owner.DetachObject(load);
    }
    if (!vehicle) return kActionClearList;
    // Also reached when nothing was attached; the truck then still gets its unloaded model and
    // closes its door.
    if (vehicle->GetVehicleType() == kLoadingTowTruck) rescue::ShowTowTruckModel(*vehicle, false);
    vehicle->PlayAnimCloseDoor(kLoadingDoorType, EActionLoadUp::kDoorSeconds, nullptr);
    mState = 2;
    mInterruptible = true;
    mTimer = 0.0f;
    return kActionContinue;
}

bool EActionUnload::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mState);
    archive.Write(mTimer);
    archive.Write(mBoatArgument);
    return true;
}

// The timer must be finite for the same reason as in EActionLoadUp: both door waits depend on
// comparing it.
bool EActionUnload::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && archive.Read(mState) > 0 && archive.Read(mTimer) > 0 &&
           std::isfinite(mTimer) && archive.Read(mBoatArgument) > 0;
}

EAction* EGenericObject::PushActionUnload(int32_t mode, int32_t boatArgument) {
    return PushActionOf<EActionUnload>(*this, mode, PushPhysics::kRefuse, boatArgument);
}

// ---- EChildState ----

void EChildState::SetVisible(bool visible) {
    // Without an entity nothing changes, not even mVisible, so the flag does not claim a state
    // that was never applied.
    if (!mEntity) return;
    mVisible = visible;
    mEntity->SetVisibleBitmask(visible ? 1u : 0u);
    mEntity->SetTraceAccuracy(visible ? 7 : 0);
    // A child that is an emitter shows or hides its effect with it.
    if (mParticle)
        if (ParticleEffect* effect = Emitter_cl::GetEffectOf(mEntity)) effect->SetVisible(visible);
}

// ---- EActionLoadUpIntoVehicle ----

namespace {

constexpr int32_t kLoadingFireDrone = 411;
constexpr int32_t kLoadingFireDroneCarrier = 410;
constexpr float kLoadingTwoPi = 6.2831855f;

// The carrier's child state of its "drone" mount, or null.
EChildState* LoadingDroneMount(EVehicle& carrier) {
    if (!carrier.mPrototype) return nullptr;
    // The comparison ignores case, and the first child with that name decides: if its id is
    // negative or has no child model, the answer is null without a look at later children.
    for (const auto& child : carrier.mPrototype->mChildren) {
        if (!child || os::CompareNoCase(std::u16string_view(child->mName.View()), u"drone") != 0) continue;
        if (child->mId < 0) return nullptr;
        auto it = carrier.mChildModels.find(child->mId);
        // The pointer leads into the carrier's own map, so callers use it at once and do not keep
        // it.
        return it == carrier.mChildModels.end() ? nullptr : &it->second;
    }
    return nullptr;
}

// Turns the object on the spot. The rotation is built from the heading alone, in radians, so any
// tilt it had is dropped.
void LoadingSetHeading(EGenericObject& o, float heading) {
    VisMatrix3x3_cl rotation;
    SetRotationMatrixZ(rotation, heading);
    o.SetTransformSmoothed(o.mPosition, rotation, true);
}

} // namespace

EActionLoadUpIntoVehicle::EActionLoadUpIntoVehicle() {
    // Unlike the other two actions, no state of this one makes it interruptible again.
    mInterruptible = false;
}

bool EActionLoadUpIntoVehicle::Init(EGenericObject* owner, EGenericObject* carrier) {
    // The carrier has to be empty, where EActionLoadUp asks this of the owner, because here the
    // owner is the load.
    if (!EAction::Init(owner) || !carrier || !carrier->mAttachedIds.empty()) return false;
    mCarrierId = carrier->mID;
    mState = 0;
    mLandingHeight = 0.0f;
    mMountHeading = 0.0f;
    return true;
}

// State 0 sends the drone over the mount, 1 turns it, 2 lowers it, 3 starts the stopping
// animation, and 4 waits for that and takes it on board. The mount's place and heading are worked
// out once, in FlyToMount, and the later states use the stored values, so the landing fits only a
// carrier that has not moved since.
int32_t EActionLoadUpIntoVehicle::Update() {
    EScene* scene = GetScene();
    EVehicle* carrier = scene ? Actor::AsVehicle(scene->FindVehicle(mCarrierId)) : nullptr;
    if (!carrier || carrier->mWreck || !rescue::IsUsableLoad(*carrier)) {
        // TakeOnBoard, which otherwise turns the drone's commands on, will not be reached any
        // more.
        mOwner->SetCommandsEnabled(true);
        return kActionClearList;
    }
    switch (mState) {
        case 0: return FlyToMount(*carrier);
        case 1: {
            const float h = HeadingFromMatrix(mOwner->GetRotation());
            const float t = mMountHeading;
            // A fixed step towards the target, cut short where it would pass it: from 1.0 to 1.5
            // the headings are 1.3 and then 1.5 in place of 1.6, and state 2 follows. Equal
            // headings are done in a single call.
            float next = t > h ? h + kTurnStep : h - kTurnStep;
            if ((t > h && next >= t) || (t <= h && next <= t)) {
                next = t;
                mState = 2;
            }
            if (next >= kLoadingTwoPi) next -= kLoadingTwoPi;
            LoadingSetHeading(*mOwner, next);
            return kActionContinue;
        }
        case 2: {
            if (mOwner->mPlacementMode != 0) mOwner->SetPlacementMode(0);
            const float height = mOwner->mPosition.z;
            const float d = height - mLandingHeight;
            float step = kDescentStep;
            // The step shrinks with the remaining height but keeps a share of 0.05, without which
            // the drone would creep ever more slowly and not arrive. At 150 it is still 8, at 75
            // it is (0.475 + 0.05) * 8 = 4.2, and close to the mount about 0.4. A drone already
            // below the mount is set to the landing height in one call.
            if (d < kSlowDownHeight) step = (d / kSlowDownHeight * 0.95f + 0.05f) * kDescentStep;
            float next = height - step;
            if (!(next > mLandingHeight)) {
                next = mLandingHeight;
                mState = 3;
            }
            VisVector_cl at = mOwner->mPosition;
            at.z = next;
            mOwner->SetHeightOffset(next);
            mOwner->SetTransformSmoothed(at, mOwner->GetRotation(), true);
            return kActionContinue;
        }
        case 3:
            if (carrier->GetVehicleType() == kLoadingFireDroneCarrier) {
                carrier->PlayAnimation(BLString("x_stop"), true, false, true);
                carrier->PushActionSwitchAnim(kPushRunFirst, "none");
            }
            mOwner->PlayAnimation(BLString("stop"), true, false, false);
            mState = 4;
            return kActionContinue;
        // The animation from state 3 has to end first, because TakeOnBoard replaces it and hides
        // the drone.
        case 4: return mOwner->IsAnimationFinished() ? TakeOnBoard(*carrier) : kActionContinue;
        default: return kActionClearList;
    }
}

int32_t EActionLoadUpIntoVehicle::FlyToMount(EVehicle& carrier) {
    // Without a drone mount this stays zero, and the drone lands on the carrier's own position
    // with the carrier's heading.
    VisVector_cl local(0, 0, 0);
    mMountHeading = HeadingFromMatrix(carrier.GetRotation());
    if (EChildState* mount = LoadingDroneMount(carrier)) {
        local = mount->mPosition;
        mMountHeading = HeadingFromMatrix(mount->mRotation * carrier.GetRotation());
    }
    mOwner->SetInSceneGrid(false);
    // The mount's position is relative to the carrier, so it is rotated first and then moved. An
    // upright carrier at height 20 with its mount at 50 gives a landing height of 70.
    VisVector_cl point = carrier.GetRotation() * local + carrier.mPosition;
    point.w = 1.0f;
    mLandingHeight = point.z;
    // This height is counted from the floor, not from the mount: over a floor at 20, type 411
    // flies to 1020 and other drones to 420.
    const float flight =
        Actor::AsVehicle(mOwner) && Actor::AsVehicle(mOwner)->GetVehicleType() == kLoadingFireDrone ? 1000.0f
                                                                                                    : 400.0f;
    EScene* scene = GetScene();
    const float floor = scene ? scene->GetGrid().GetFloorHeight(point) : 0.0f;
    // A flight with the route finder's way: a straight one waits for good at the first
    // house in its line (a drone called back from over a gangster it found behind one).
    mOwner->MoveToPosition(kPushRunFirst, VisVector_cl(point.x, point.y, floor + flight, 1.0f), false);
    // Set before the flight is done: the move is pushed to run ahead of this action, whose next
    // Update then begins the turn.
    mState = 1;
    return kActionContinue;
}

// Exchanges the real drone for the carrier's own model of it: the drone is attached and hidden,
// and the child on the mount is shown in its place. Commands are turned on for both at the end.
int32_t EActionLoadUpIntoVehicle::TakeOnBoard(EVehicle& carrier) {
    mOwner->PlayAnimation(BLString("idle"), true, false, false);
    mOwner->SetParentObject(&carrier);
    carrier.AttachObject(mOwner);
    mOwner->Hide();
    if (Game* game = Game::Current()) game->DeselectObject(mOwner);
    if (EChildState* mount = LoadingDroneMount(carrier)) mount->SetVisible(true);
    if (EVehicle* drone = Actor::AsVehicle(mOwner))
        if (auto* kind = dynamic_cast<EVehicleKindDrone*>(drone->GetKind())) kind->mFlying = false;
    carrier.CancelPickCommands(true);
    mOwner->SetCommandsEnabled(true);
    carrier.SetCommandsEnabled(true);
    carrier.PlayAnimation(BLString("stop"), true, false, true);
    carrier.PushActionSwitchAnim(kPushAppend, "none");
    return kActionFinished;
}

EActionInfo& EActionLoadUpIntoVehicle::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mCarrierId);
    return info;
}

bool EActionLoadUpIntoVehicle::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mCarrierId);
    archive.Write(mState);
    archive.Write(mLandingHeight);
    archive.Write(mMountHeading);
    return true;
}

// Both floats must be finite. With NaN as heading neither end test of the turn could come true and
// the drone would turn for ever; with NaN as height it would be moved to no valid place.
bool EActionLoadUpIntoVehicle::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && archive.Read(mCarrierId) > 0 && archive.Read(mState) > 0 &&
           archive.Read(mLandingHeight) > 0 && archive.Read(mMountHeading) > 0 &&
           std::isfinite(mLandingHeight) && std::isfinite(mMountHeading);
}

EAction* EGenericObject::PushActionLoadUpIntoVehicle(int32_t mode, EGenericObject* carrier) {
    return PushActionOf<EActionLoadUpIntoVehicle>(*this, mode, PushPhysics::kRefuse, carrier);
}
