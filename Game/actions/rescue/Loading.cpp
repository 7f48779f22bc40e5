#include "Game/actions/rescue/Loading.h"

#include "Game/actions/EActionList.h"
#include "Game/actions/EActionTag.h"
#include "Game/actions/PushAction.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/prototype.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindTransporter.h"
#include "net/game/mpeffectevents.h"
#include "re_dodeziz/geometry.h"

#include <cmath>
#include <string>
#include <vector>

const char EActionLoadUp::kClassName[] = "EActionLoadUp";
const char EActionUnload::kClassName[] = "EActionUnload";

namespace {

constexpr int32_t kLoadingTowTruck = 4;
constexpr int32_t kLoadingBoatTransporter = 13;
constexpr int32_t kLoadingWheelLoader = 100;
constexpr int32_t kLoadingLoaderTransporter = 101;
constexpr int32_t kLoadingDoorType = 3;
// The place beside the carrier where a load is put down.
constexpr int kLoadingPutDownApproach = 21;

int32_t LoadingType(const EGenericObject& o) {
    const EVehicle* v = Actor::AsVehicle(const_cast<EGenericObject*>(&o));
    return v ? v->GetVehicleType() : -1;
}

// Outside free play and multiplayer, and only for a load not marked to stay on board.
bool LoadingDrivesAway(EGenericObject& load) {
    const GameState* game = GameState::Current();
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
    if (!scene || owner.mAttachedIds.empty()) return nullptr;
    return scene->FindObject(owner.mAttachedIds.front());
}

} // namespace

namespace rescue {

bool IsUsableLoad(const EGenericObject& object) {
    return (object.mObjectFlags & (EGenericObject::kFlagEnclosed | EGenericObject::kFlagNotSelectable)) == 0;
}

void ShowTowTruckModel(EVehicle& truck, bool loaded) {
    if (!truck.mPrototype || truck.mPrototype->mModelName.GetLength() <= 6) return;
    truck.ChangeModelWide(LoadedModelName(truck.mPrototype->mModelName, loaded).GetText());
    GameState* game = GameState::Current();
    if (game && game->IsHosting()) game->QueueEventToClients(new MPChangeModelAsfEvent(truck.mID, loaded));
}

} // namespace rescue

// ---- EActionLoadUp ----

EActionLoadUp::EActionLoadUp() {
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

int32_t EActionLoadUp::Update() {
    EScene* scene = GetScene();
    EGenericObject* target = scene ? scene->FindObject(mTargetId) : nullptr;
    if (!target || !rescue::IsUsableLoad(*target)) return kActionClearList;
    if (!target->mHidden &&
        mOwner->mPosition.GetDistanceTo(target->mPosition) - mOwner->GetRadius() - target->GetRadius() >
            kReach)
        return kActionClearList;
    EGenericObject* carrier = mOwner;
    EGenericObject* load = target;
    if (LoadingType(*mOwner) == kLoadingWheelLoader) std::swap(carrier, load);
    const int32_t type = LoadingType(*carrier);
    if (type == kLoadingBoatTransporter || type == kLoadingLoaderTransporter)
        return UpdateTransporter(*carrier, *load);
    mTimer += GetTickLength();
    return UpdateCarrier(*carrier, *load);
}

int32_t EActionLoadUp::UpdateTransporter(EGenericObject& carrier, EGenericObject& load) {
    EVehicle* boat = Actor::AsVehicle(&load);
    if (!boat || boat->mWreck || boat->GetPassengerCount() > 0 || boat->GetTransportCount() > 0)
        return kActionClearList;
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
    if (!mTransporterStarted || !transporter->IsLoaded()) return kActionClearList;
    Game* game = Game::Current();
    if (boatTransporter && game) game->SelectObject(&carrier, &load);
    if (game) game->DeselectObject(&load);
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

int32_t EActionLoadUp::UpdateCarrier(EGenericObject& carrier, EGenericObject& load) {
    EVehicle* vehicle = Actor::AsVehicle(&carrier);
    EVehicle* loadVehicle = Actor::AsVehicle(&load);
    switch (mState) {
        case 0:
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
            if (loadVehicle && LoadingDrivesAway(load)) carrier.SetCommandsEnabled(false);
            return kActionContinue;
        case 1: {
            if (mTimer < kDoorSeconds) return kActionContinue;
            if (load.GetParentObject()) {
                if (vehicle) vehicle->PlayAnimCloseDoor(kLoadingDoorType, kDoorSeconds, nullptr);
                return kActionClearList;
            }
            load.SetParentObject(&carrier);
            carrier.AttachObject(&load);
            if (EMission* mission = GetRunningMission()) mission->OnObjectLoaded(&load);
            load.Hide();
            if (Game* game = Game::Current()) game->DeselectObject(&load);
            if (!vehicle) return kActionClearList;
            if (vehicle->GetVehicleType() == kLoadingTowTruck) rescue::ShowTowTruckModel(*vehicle, true);
            vehicle->PlayAnimCloseDoor(kLoadingDoorType, kDoorSeconds, nullptr);
            const std::string tag = "loadup_" + std::string(load.GetName().ToNarrow().GetText());
            carrier.PushActionTag(kPushRunFirst, tag.c_str());
            mTimer = 0.0f;
            mState = 2;
            mInterruptible = true;
            return kActionContinue;
        }
        case 2:
            if (mTimer < kDoorSeconds) return kActionContinue;
            if ((loadVehicle || load.GetType() == kActorObject) && vehicle && LoadingDrivesAway(load))
                DriveAway(*vehicle, load);
            return kActionFinished;
        default: return kActionClearList;
    }
}

// Away to the base with the load, the load delivered there, the wait, and back to the
// place the vehicle came to.
void EActionLoadUp::DriveAway(EVehicle& carrier, EGenericObject& load) {
    carrier.SetCommandsEnabled(false);
    if (Actor::AsVehicle(&load))
        if (Game* game = Game::Current()) game->DeselectObject(&carrier);
    carrier.PushActionReturnToBase(kPushAppend);
    carrier.PushActionUnload(kPushAppend, -1);
    carrier.PushActionWait(kPushAppend, carrier.mReturnDelay);
    carrier.PushActionShowIfNotColliding(kPushAppend);
    const VisVector_cl destination = carrier.GetDestination();
    const float heading = HeadingFromMatrix(carrier.mHomeRotation);
    if (carrier.IsHelicopter())
        carrier.PushActionFlyTo(kPushAppend, destination.x, destination.y, destination.z, true, heading);
    else
        carrier.PushActionFindPathToPointWithHeading(kPushAppend, destination.x, destination.y, destination.z,
                                                     heading);
    carrier.PushActionUnitArrived(kPushAppend, 1);
}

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
        if (transporter && transporter->IsLoading() &&
            (type != kLoadingBoatTransporter || Actor::AsVehicle(target)))
            transporter->CancelLoading();
    }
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

bool EActionLoadUp::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && archive.Read(mTargetId) > 0 && archive.Read(mState) > 0 &&
           archive.Read(mTimer) > 0 && std::isfinite(mTimer) && archive.Read(mTransporterStarted) > 0;
}

EAction* EGenericObject::PushActionLoadUp(int32_t mode, EGenericObject* target) {
    return PushActionOf<EActionLoadUp>(*this, mode, PushPhysics::kRefuse, target);
}

// ---- EActionUnload ----

EActionUnload::EActionUnload() {
    mInterruptible = false;
}

bool EActionUnload::Init(EGenericObject* owner, int32_t boatArgument) {
    if (!EAction::Init(owner)) return false;
    mState = 0;
    mTimer = 0.0f;
    mBoatArgument = boatArgument;
    return true;
}

int32_t EActionUnload::Update() {
    if (!mOwner->IsInsideMapBounds()) return HandOver(*mOwner);
    EVehicle* vehicle = Actor::AsVehicle(mOwner);
    const int32_t type = LoadingType(*mOwner);
    if (vehicle && (type == kLoadingBoatTransporter || type == kLoadingLoaderTransporter)) {
        auto* transporter = dynamic_cast<EVehicleKindLoadingTransporter*>(vehicle->GetKind());
        if (!transporter || !transporter->CanUnload()) return kActionClearList;
        if (transporter->IsLoaded() && transporter->IsLoading()) return kActionContinue;
        if (!transporter->IsLoaded()) return kActionFinished;
        if (auto* tfmb = dynamic_cast<EVehicleKindTFMB*>(transporter)) {
            // The unit catalogue must know the boat to put it on the water.
            if (tfmb->mBoatName.IsEmpty()) return kActionClearList;
            tfmb->StartLoading(false, nullptr, mBoatArgument);
            return kActionContinue;
        }
        transporter->StartLoading(false, nullptr);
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
        const std::vector<int32_t> places = vehicle->mTransports;
        for (int32_t id : places) {
            if (id <= 0) continue;
            EGenericObject* person = scene->FindObject(id);
            if (!person) continue;
            if (EMission* mission = GetRunningMission())
                mission->OnPersonDelivered(vehicle, Actor::AsPerson(person));
            vehicle->RemoveTransport(person);
            scene->DeleteActor(person);
        }
    }
    if (EGenericObject* load = LoadingFirstAttached(owner)) {
        load->SetParentObject(nullptr);
        owner.DetachObject(load);
        if (scene) scene->DeleteActor(load);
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
        VisMatrix3x3_cl halfTurn;
        SetRotationMatrixZDeg(halfTurn, 180.0f);
        const VisMatrix3x3_cl rotation = halfTurn * owner.GetRotation();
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

bool EActionUnload::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && archive.Read(mState) > 0 && archive.Read(mTimer) > 0 &&
           std::isfinite(mTimer) && archive.Read(mBoatArgument) > 0;
}

EAction* EGenericObject::PushActionUnload(int32_t mode, int32_t boatArgument) {
    return PushActionOf<EActionUnload>(*this, mode, PushPhysics::kRefuse, boatArgument);
}
