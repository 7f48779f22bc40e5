/*
 * Runs vehicles that carry another vehicle on board, and the boat and wheel loader that get
 * carried. A transporter keeps a model of its load and swaps it with the real vehicle: the winch
 * moves the model along a chain of legs, and the real vehicle is hidden or shown at the ends.
 * StartWinch begins a cycle, Update advances mState one stage at a time, and mLoaded decides
 * whether the unloading or the loading sequence runs. Saves, network messages and OnLoaded carry
 * the model's id and find the model again through the scene. The two derived transporters differ
 * in their traits and in where they set a new vehicle down.
 */
#include "Game/vehicles/kinds/EVehicleKindTransporter.h"

#include "Game/effects/Emitter.h"
#include "Game/mission/EMission.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/objects/EGenericObject.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/state/GameState.h"
#include "Game/state/SessionType.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleLoadMotion.h"
#include "Game/world/lightsource.h"
#include "platform/engine/ventity.h"
#include "platform/os/text.h"
#include "re_dodeziz/console/console.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// With no current game state this is false, so code that asks for "not a client" goes on as if it
// were local.
bool TransporterIsClient() {
    GameState* game = GameState::Current();
    return game && IsGameClientType(game->GetGameType());
}

bool TransporterIsHosting() {
    GameState* game = GameState::Current();
    return game && game->IsHosting();
}

// The host's events of a cycle, installed by the multiplayer events.
EVehicleKindLoadingTransporter::EventSink& TransporterSink() {
    static EVehicleKindLoadingTransporter::EventSink sink = nullptr;
    return sink;
}

// Events are dropped while no sink is installed. Callers check TransporterIsHosting first; this
// function does not.
void TransporterQueue(int32_t type, int32_t transporter, int32_t other) {
    if (TransporterSink()) TransporterSink()(type, transporter, other);
}

// The push mode that interrupts and clears an object's orders before it appends.
constexpr int32_t kTransporterPushInterrupt = 4;

// The comparison ignores case, so a child named "fmb1" matches "FMB1".
bool TransporterNameIs(const BLWString& name, const char* wanted) {
    return os::stricmp(name.ToNarrow().GetText(), wanted) == 0;
}

// Turns an offset in the object's own axes into a world point. With an unrotated object at (10, 5,
// 0) and offset (-2, 0, 1), the result is (8, 5, 1). The w part is forced to 1 because the sum
// would otherwise carry the w of both vectors.
VisVector_cl TransporterPoint(const EGenericObject& on, const VisVector_cl& offset) {
    VisVector_cl p = on.GetLogicalPosition() + on.GetRotation() * offset;
    p.w = 1.0f;
    return p;
}

// The position of an object as the world knows it: where it stood when it was hidden.
VisVector_cl TransporterStoredPosition(const EGenericObject& object) {
    return object.mHidden ? object.mPositionBeforeHide : object.GetLogicalPosition();
}

void TransporterSetPickable(EGenericObject& object, bool pickable) {
    if (pickable)
        object.RemoveFlags(EGenericObject::kFlagNotSelectable);
    else
        object.AddFlags(EGenericObject::kFlagNotSelectable);
}

} // namespace

void EVehicleKindLoadingTransporter::SetEventSink(EventSink sink) {
    TransporterSink() = sink;
}

EVehicleKindLoadingTransporter::EVehicleKindLoadingTransporter(EVehicle* vehicle, int32_t code,
                                                               const Traits& traits)
    : EVehicleKind(vehicle, code), mTraits(traits) {}

EVehicleKindLoadingTransporter::~EVehicleKindLoadingTransporter() {
    ReleaseResources();
}

// Rejects negative ids before asking the scene, so the markers -1 (no model) and -2 (model held
// outside the scene) never reach the lookup.
EVehicle* EVehicleKindLoadingTransporter::FindVehicleById(int32_t id) const {
    EScene* scene = GetScene();
    return scene && id >= 0 ? Actor::AsVehicle(scene->FindVehicle(id)) : nullptr;
}

// Reads the layout from the first three prototype children: the first gives the place on board,
// the next two the winch points. Their names must be the trait's carriedName, then the same with
// "1" and "2", such as "FMB", "FMB1", "FMB2". With fewer than three children nothing is read and
// the transporter starts empty. The result is true in every case.
bool EVehicleKindLoadingTransporter::Init() {
    EVehicle* transporter = mVehicle;
    EPrototype* prototype = transporter ? transporter->mPrototype : nullptr;
    const auto* children = prototype ? &prototype->mChildren : nullptr;
    const bool enough = children && children->size() > 2;
    if (enough && (*children)[0]) {
        EPrototypeChild& child = *(*children)[0];
        mCarriedName = child.mName;
        child.ResolvePrototype();
        mCarriedProtoName = child.mPrototype ? child.mPrototype->GetName() : BLWString();
    }
    // mCarried is overwritten without being released, so a model from an earlier call must be gone
    // by now.
    mCarried = nullptr;
    mCarriedId = -1;
    mLandingStageId = -1;
    mLoaded = false;
    mUnloadId = 0;
    if (enough) {
        const EPrototypeChild* place = (*children)[0].get();
        if (place && TransporterNameIs(mCarriedName, mTraits.carriedName)) {
            // The child's position and rotation are relative to the transporter; PlaceCarried and
            // StartLeg turn them into world values.
            mPlacePos = VisVector_cl(place->mPosition.x, place->mPosition.y, place->mPosition.z, 1.0f);
            mPlaceRot = place->mRotation;
            EScene* scene = GetScene();
            const bool restoring = scene && scene->mMakingNetCopy;
            EPrototypeManager* manager = EPrototypeManager::GetInstance();
            EPrototype* model = manager ? manager->GetPrototype(BLWString(mTraits.modelPrototype)) : nullptr;
            // A client makes no model here, since ReadNetState supplies the one whose id arrives.
            // A scene being filled from a network copy makes none either.
            if (!TransporterIsClient() && !restoring && model) {
                const bool construct = transporter->mConstructFlag;
                auto* made = new EVehicle(model, construct);
                // Two kinds of ownership start here. A model added to the scene belongs to the
                // scene and is known by its id. One made for construction, or with no scene, stays
                // outside, gets -2 in mCarriedId and is deleted by ReleaseResources.
                if (!construct && scene) {
                    mCarried = Actor::AsVehicle(scene->AddActor(made, true));
                    if (mCarried) {
                        // The model is no unit of its own, so it gives up its vehicle number, and
                        // it leaves the route finder so that it does not block its transporter.
                        scene->FreeVehicleNumber(mCarried, true);
                        AttachCarried();
                        ERouteFinder::Get().RemoveObject(mCarried);
                        mCarriedId = mCarried->mID;
                    }
                } else {
                    mCarried = made;
                    mCarried->mID = -1;
                    mCarried->mInSceneGrid = false;
                    mCarried->OnAddedToScene();
                    AttachCarried();
                    mCarriedId = -2;
                }
            }
            // Set even when no model was made: the name match alone means that something is on
            // board. The code that uses mCarried therefore has to cope with null while mLoaded is
            // true.
            mLoaded = true;
        }
        const EPrototypeChild* first = (*children)[1].get();
        const std::string name1 = std::string(mTraits.carriedName) + "1";
        const std::string name2 = std::string(mTraits.carriedName) + "2";
        if (first && TransporterNameIs(first->mName, name1.c_str())) {
            mWinchPos1 = VisVector_cl(first->mPosition.x, first->mPosition.y, first->mPosition.z, 1.0f);
            mWinchRot1 = first->mRotation;
        }
        const EPrototypeChild* second = (*children)[2].get();
        if (second && TransporterNameIs(second->mName, name2.c_str())) {
            mWinchPos2 = VisVector_cl(second->mPosition.x, second->mPosition.y, second->mPosition.z, 1.0f);
            mWinchRot2 = second->mRotation;
        }
    }
    mState = 0;
    return true;
}

// Makes the model a passive part of the transporter: no grid entry, no physics, no selection, no
// commands. It can run again for the same model, because the list of attached objects is searched
// before the model is added.
void EVehicleKindLoadingTransporter::AttachCarried() {
    EVehicle* model = mCarried;
    if (!model || !mVehicle) return;
    if (model->mEntity) {
        // The entity's user data points at the transporter, so whoever looks up the owner of the
        // model's entity gets the transporter.
        model->mEntity->SetUserData(mVehicle);
        model->mEntity->SetUserType(mVehicle->mType);
    }
    if (EScene* scene = GetScene()) scene->GetGrid().RemoveActor(model, false);
    model->DisablePhysics();
    TransporterSetPickable(*model, false);
    model->SetCommandsEnabled(false);
    if (mTraits.usesLandingStage) model->SetBlueLights(false);
    if (std::find(mAttachedObjects.begin(), mAttachedObjects.end(), model) == mAttachedObjects.end())
        mAttachedObjects.push_back(model);
}

// Switches the hidden flag, child entities, their particle effects and the lights together, and
// for a vehicle also its doors and superstructure. This is separate from Show and Hide, which the
// end of a cycle calls as well.
void EVehicleKindLoadingTransporter::SetCarriedVisible(bool visible, EGenericObject* object) {
    if (!object) return;
    if (visible)
        object->RemoveFlags(EGenericObject::kFlagHidden);
    else
        object->AddFlags(EGenericObject::kFlagHidden);
    auto show = [visible](std::map<int32_t, EChildState>& children) {
        for (auto& [id, state] : children) {
            state.mVisible = visible;
            if (!state.mEntity) continue;
            state.mEntity->SetVisibleBitmask(visible ? 1u : 0u);
            state.mEntity->SetTraceAccuracy(visible ? 7 : 0);
            if (state.mParticle)
                if (ParticleEffect* effect = Emitter_cl::GetEffectOf(state.mEntity))
                    effect->SetVisible(visible);
        }
    };
    show(object->mChildModels);
    if (EVehicle* vehicle = Actor::AsVehicle(object)) {
        show(vehicle->mDoorStates);
        show(vehicle->mSuperstructureStates);
    }
    for (ELightSource* light : object->mLights)
        if (light) light->SetEnabled(visible);
}

// Keeps an idle transporter's model at its place on board. During a cycle the legs own the model's
// transform, so any state but 0 returns before moving it.
void EVehicleKindLoadingTransporter::PlaceCarried() {
    EVehicle* model = mCarried;
    if (!model || !mVehicle) return;
    // A model with id -2 was never in the scene, so the lookup would wrongly report it as lost.
    // For the others, comparing the found pointer with the stored one also catches an id that now
    // belongs to another vehicle, and the stored pointer is not followed until that check has
    // passed.
    if (mCarriedId != -2) {
        EScene* scene = GetScene();
        if (!scene || scene->FindVehicle(mCarriedId) != model) {
            // The model left the scene: nothing is left to place.
            mCarried = nullptr;
            mCarriedId = -1;
            mAttachedObjects.clear();
            return;
        }
    }
    if (model->mHidden || mState != 0) return;
    // A model on board stands in no one's way: a transporter placed on a map has its model
    // registered with the route finder once the map is loaded, and standing inside it, it
    // would find no way anywhere.
    if (model->IsInRouteFinder()) ERouteFinder::Get().RemoveObject(model);
    // While the transporter nods, its entity is tilted differently from the logical rotation;
    // taking the entity's matrix makes the model tilt along with it.
    const VisMatrix3x3_cl& rotation = mVehicle->mEntity && mVehicle->IsNodding()
                                          ? mVehicle->mEntity->GetRotationMatrix()
                                          : mVehicle->mRotation;
    VisVector_cl at = mVehicle->GetLogicalPosition() + rotation * mPlacePos;
    at.w = 1.0f;
    model->SetTransformAndUpdate(at, rotation * mPlaceRot);
}

// Moves the model along with the transporter under the same conditions as PlaceCarried, but uses
// the logical rotation and leaves the scene check and the route finder alone.
bool EVehicleKindLoadingTransporter::UpdateChildTransforms(const VisVector_cl& /*motion*/) {
    EVehicle* model = mCarried;
    if (!model || !mVehicle || model->mHidden || mState != 0) return true;
    model->SetRotation(mVehicle->mRotation * mPlaceRot);
    model->SetPositionVector(TransporterPoint(*mVehicle, mPlacePos));
    return true;
}

// Passes -1 as the stage, which makes StartWinch look for the one the transporter stands at.
void EVehicleKindLoadingTransporter::StartTransfer(bool load, EVehicle* other) {
    StartWinch(load, other, -1);
}

// Reuses the stage remembered from the last unloading; a remembered -1 leads to a fresh search in
// StartWinch.
bool EVehicleKindLoadingTransporter::StartLoading(bool load, EGenericObject* other) {
    return StartWinch(load, Actor::AsVehicle(other), mLandingStageId);
}

// mLoaded changes only in the last stage of a cycle, so during one it still tells the direction:
// true means that an unloading is running, false a loading. The vehicle to load may have vanished
// by now, in which case AbortUpload gets null and shows nothing.
void EVehicleKindLoadingTransporter::CancelLoading() {
    if (mLoaded)
        AbortUnload();
    else
        AbortUpload(FindVehicleById(mLoadId));
}

bool EVehicleKindLoadingTransporter::CanLoad(EGenericObject* load) const {
    return load && !mLoaded;
}

bool EVehicleKindLoadingTransporter::CanUnload() const {
    return mLoaded;
}

// Starts a cycle and returns whether it began. Loading needs a vehicle and an empty transporter,
// unloading a loaded one. Loading enters at state 2, then runs 1, 4, 5, 6, 7; unloading enters at
// 3, then runs 4, 5, 6, 7. The transporter takes no commands until the cycle ends or is aborted.
bool EVehicleKindLoadingTransporter::StartWinch(bool load, EVehicle* vehicle, int32_t landingStage) {
    EVehicle* transporter = mVehicle;
    if (!transporter) return false;
    if (load) {
        if (!vehicle || mLoaded) return false;
        if (TransporterIsHosting()) TransporterQueue(mTraits.startLoadEvent, transporter->mID, vehicle->mID);
        transporter->SetCommandsEnabled(false);
        if (!mTraits.usesLandingStage) {
            // The loader lines up with the transporter where it stands, or nearby.
            const VisMatrix3x3_cl own = vehicle->mRotation;
            vehicle->SetRotation(transporter->mRotation);
            VisVector_cl spot = vehicle->GetLogicalPosition();
            if (ERouteFinder::Get().FindFreePositionNear(vehicle, spot, 50.0f, 0))
                vehicle->SetPositionVector(spot);
            else
                vehicle->SetRotation(own);
        }
        if (Game* game = Game::Current()) {
            // The transporter takes the vehicle's place in the selection before the vehicle is
            // deselected.
            game->SelectObject(transporter, vehicle);
            game->DeselectObject(vehicle);
        }
        TransporterSetPickable(*vehicle, false);
        // The id is kept rather than the pointer, so a vehicle that disappears during the wait is
        // noticed when state 1 looks it up.
        mLoadId = vehicle->mID;
        mTime = 0.0f;
        mState = 2;
        return true;
    }
    if (!mLoaded) return false;
    // Without a stage named, the one the transporter stands at.
    if (mTraits.usesLandingStage && landingStage < 0)
        if (EWaitingPoint* stage = FindLandingStage()) landingStage = stage->mID;
    // Stored before CreateUnloaded runs, because the boat transporter reads the stage from this
    // member to find its target.
    mLandingStageId = landingStage;
    if (vehicle) {
        // With a vehicle handed in, that one becomes the target and stays invisible until the
        // model reaches it. Otherwise CreateUnloaded makes one and writes its id into mUnloadId.
        // If that fails, mLoaded is still true, so the load stays on board and a later attempt is
        // possible.
        mUnloadId = vehicle->mID;
        SetCarriedVisible(false, vehicle);
    } else if (!CreateUnloaded(mUnloadId)) {
        mState = 0;
        transporter->ClearActions();
        return false;
    }
    // Sent after the target is settled, so that the event carries the id of the vehicle just made.
    if (TransporterIsHosting()) TransporterQueue(mTraits.startUnloadEvent, transporter->mID, mUnloadId);
    transporter->SetCommandsEnabled(false);
    mTime = 0.0f;
    mState = 3;
    return true;
}

// Ends a running cycle early. States 0 and 7 are left alone: there is nothing to stop, or the swap
// is about to finish by itself. mLoaded is not changed, so an aborted unloading keeps its load,
// and the next Update in state 0 puts the model back in its place.
void EVehicleKindLoadingTransporter::Abort(int32_t event, int32_t finishState, EVehicle* show) {
    if (mState == 0 || mState == 7 || !mVehicle) return;
    if (show) SetCarriedVisible(true, show);
    if (TransporterIsHosting()) TransporterQueue(event, mVehicle->mID, -1);
    const bool unloading = mLoaded;
    // A time this large passes the hold check in state 3 at once, and adding one more step cannot
    // overflow a float. The single Update then runs the stage given by finishState, and whatever
    // state it moves on to is overwritten with 0.
    mTime = 1.0e38f;
    mState = finishState;
    Update();
    mState = 0;
    mVehicle->PlayAnimCloseDoor(kDoorType, 0.0f, nullptr);
    if (!unloading && mCarried && mCarried != show) {
        // The loading gave up: the real vehicle stays, so its double goes out of sight.
        SetCarriedVisible(false, mCarried);
        mCarried->Hide();
    }
    mVehicle->SetCommandsEnabled(true);
}

// With a landing stage the finish state is 3, which UpdateLoading does not handle, so the forced
// Update does nothing for the load. Without one, state 2 runs and opens the door, which Abort then
// closes.
void EVehicleKindLoadingTransporter::AbortUpload(EVehicle* vehicle) {
    Abort(mTraits.abortLoadEvent, mTraits.usesLandingStage ? 3 : 2, vehicle);
}

// State 3 sets the model back at its place on board before Abort returns to idle. No vehicle is
// passed to be shown.
void EVehicleKindLoadingTransporter::AbortUnload() {
    Abort(mTraits.abortUnloadEvent, 3, nullptr);
}

void EVehicleKindLoadingTransporter::StartLegWorld(const VisVector_cl& position,
                                                   const VisMatrix3x3_cl& rotation, float endSpeed) {
    mMotion.Start(position, rotation, endSpeed, 0.0f);
}

// The goal is worked out once, from where the transporter stands when the leg starts. If the
// transporter moved during the leg, the goal would not follow.
void EVehicleKindLoadingTransporter::StartLeg(const VisVector_cl& offset, const VisMatrix3x3_cl& rotation,
                                              float endSpeed) {
    StartLegWorld(TransporterPoint(*mVehicle, offset), mVehicle->mRotation * rotation, endSpeed);
}

// True while the model is still under way. Without a model it is false at once, so the stages that
// wait for a leg pass one per Update and the cycle still reaches its end.
bool EVehicleKindLoadingTransporter::LegRuns() {
    return mCarried && mMotion.Step(*mCarried);
}

// The distance is the sum of both radii, so the two circles just touch. With radii 30 and 50 the
// point lies 80 units back along the transporter's first axis.
VisVector_cl EVehicleKindLoadingTransporter::PointBehind(EGenericObject& carried) const {
    const VisVector_cl axis = mVehicle->mRotation.GetColumn(0);
    VisVector_cl p = mVehicle->GetLogicalPosition() - axis * (carried.GetRadius() + mVehicle->GetRadius());
    p.w = 1.0f;
    return p;
}

// A wreck is skipped entirely, which freezes a cycle where it stands. PlaceCarried comes before
// the choice of sequence and may clear mCarried, so both sequences read that member again for
// themselves.
bool EVehicleKindLoadingTransporter::Update() {
    if (!mVehicle || mVehicle->mWreck) return true;
    mTime += VehicleStepLength();
    if (mLoaded && mState == 0 && mCarried) PlaceCarried();
    if (mLoaded)
        UpdateUnloading();
    else
        UpdateLoading();
    return true;
}

// Takes the load off: hold, open the door, go by the first and second winch point to the target,
// then swap model and real vehicle.
void EVehicleKindLoadingTransporter::UpdateUnloading() {
    // Looked up again in each step, so a target removed meanwhile becomes null instead of a stale
    // pointer. It is also hidden again each time, which keeps it out of sight if something else
    // showed it.
    EVehicle* target = mState != 0 ? FindVehicleById(mUnloadId) : nullptr;
    if (target) SetCarriedVisible(false, target);
    EVehicle* model = mCarried;
    switch (mState) {
        case 3:
            // With holdTicks at 0 the wait is over in the first Update. Until then the model is
            // held at its place, since PlaceCarried does not act outside state 0.
            if (mTime < float(mTraits.holdTicks) * VehicleStepLength()) {
                if (model && !model->mHidden) {
                    model->SetRotation(mVehicle->mRotation * mPlaceRot);
                    model->SetPositionVector(TransporterPoint(*mVehicle, mPlacePos));
                }
                return;
            }
            mVehicle->PlayAnimOpenDoor(kDoorType, mTraits.doorValue, nullptr);
            if (model) {
                model->SetSpeed(1.0f);
                const VisVector_cl at = TransporterPoint(*mVehicle, mPlacePos);
                // The model will hang between transporter and ground, so placement is switched off
                // and its height is taken from the point on board.
                model->SetPlacementMode(EGenericObject::kPlaceNone);
                model->SetHeightOffset(at.z);
                model->SetTransform(at, mVehicle->mRotation * mPlaceRot);
            }
            StartLeg(mWinchPos1, mWinchRot1, kEndSpeed);
            mState = 4;
            return;
        case 4:
            if (LegRuns()) return;
            StartLeg(mWinchPos2, mWinchRot2, kEndSpeed);
            mState = 5;
            return;
        case 5:
            if (LegRuns()) return;
            if (target) {
                // A known target has already been given a spot, so the model heads exactly there
                // and takes its rotation; the swap then happens in place.
                StartLegWorld(TransporterStoredPosition(*target), target->mRotation, kEndSpeed);
            } else if (model && (!mTraits.usesLandingStage || FindLandingStage())) {
                VisVector_cl behind = PointBehind(*model);
                if (!mTraits.usesLandingStage) {
                    // The search works on a copy, so a failed one leaves the point behind the
                    // transporter as the goal.
                    VisVector_cl spot = behind;
                    if (ERouteFinder::Get().FindFreePosition(model, spot, kFreeSpotReach, 0.0f))
                        behind = spot;
                }
                StartLegWorld(behind, mVehicle->mRotation, kEndSpeed);
            }
            mState = 6;
            return;
        case 6:
            if (LegRuns()) return;
            if (mTraits.closeDoorInLastLeg)
                mVehicle->PlayAnimCloseDoor(kDoorType, mTraits.doorValue, nullptr);
            mState = 7;
            return;
        case 7:
            // The target becomes visible and usable in the same step in which the model
            // disappears, so the two are not seen side by side. The mission is told last, when
            // mLoaded and mState already describe an empty, idle transporter.
            mLoaded = false;
            if (target) {
                target->Show();
                SetCarriedVisible(true, target);
                TransporterSetPickable(*target, true);
                target->SetCommandsEnabled(true);
            }
            if (model) {
                SetCarriedVisible(false, model);
                model->Hide();
            }
            mVehicle->SetCommandsEnabled(true);
            mState = 0;
            if (target)
                if (EMission* mission = GetRunningMission()) mission->OnVehicleUnloaded(target);
            return;
        default: return;
    }
}

// Brings a vehicle on board. The winch points are visited in the reverse order of unloading:
// second, first, then the place itself. The numbers 4 to 7 are shared with UpdateUnloading, and
// mLoaded alone tells them apart.
void EVehicleKindLoadingTransporter::UpdateLoading() {
    EVehicle* model = mCarried;
    switch (mState) {
        case 2:
            mVehicle->PlayAnimOpenDoor(kDoorType, mTraits.doorValue, nullptr);
            // Restarts the clock so that state 1 measures loadWait from the opening of the door.
            mTime = 0.0f;
            mState = 1;
            return;
        case 1: {
            if (mTime < mTraits.loadWait) return;
            mTime = 0.0f;
            EVehicle* vehicle = FindVehicleById(mLoadId);
            if (!vehicle) {
                // What was to be loaded is gone: the transporter stays empty and usable.
                mState = 0;
                mVehicle->SetCommandsEnabled(true);
                mVehicle->PlayAnimCloseDoor(kDoorType, mTraits.doorValue, nullptr);
                return;
            }
            // Without a model (a prototype that has none) the legs end at once.
            if (model) {
                model->Show();
                SetCarriedVisible(true, model);
                // The model carries the health while on board; MakeUnloadedVehicle copies it to
                // the vehicle made later, so damage survives the trip.
                model->mHealth = vehicle->mHealth;
                model->SetPlacementMode(EGenericObject::kPlaceNone);
                // The model takes over the vehicle's position and rotation before the vehicle is
                // hidden, so the change does not show as a jump.
                const VisVector_cl at = TransporterStoredPosition(*vehicle);
                model->SetHeightOffset(at.z);
                model->SetTransform(at, vehicle->mRotation);
                model->SetSpeed(1.0f);
                StartLeg(mWinchPos2, mWinchRot2, kLoadEndSpeed);
            }
            vehicle->Hide();
            mState = 4;
            return;
        }
        case 4:
            if (LegRuns()) return;
            ESoundPlayer::PlaySample3dAt(BLWString(kWinchSound), mVehicle->GetLogicalPosition());
            StartLeg(mWinchPos1, mWinchRot1, kEndSpeed);
            mState = 5;
            return;
        case 5:
            if (LegRuns()) return;
            StartLeg(mPlacePos, mPlaceRot, kEndSpeed);
            mState = 6;
            return;
        case 6:
            if (LegRuns()) return;
            ESoundPlayer::PlaySample3dAt(BLWString(kWinchSound), mVehicle->GetLogicalPosition());
            if (model) {
                // Sets the exact place on board, so that any small remainder of the last leg is
                // gone before PlaceCarried takes over.
                model->SetRotation(mVehicle->mRotation * mPlaceRot);
                model->SetPositionVector(TransporterPoint(*mVehicle, mPlacePos));
            }
            if (mTraits.closeDoorInLastLeg)
                mVehicle->PlayAnimCloseDoor(kDoorType, mTraits.doorValue, nullptr);
            mState = 7;
            return;
        case 7:
            if (model) {
                // On board, the model must not count as an obstacle for its own transporter.
                ERouteFinder::Get().RemoveObject(model);
                TransporterSetPickable(*model, true);
            }
            mLoaded = true;
            mVehicle->SetCommandsEnabled(true);
            mState = 0;
            return;
        default: return;
    }
}

// Finds an enabled large landing stage whose circle contains the transporter; standing exactly on
// the edge counts. If several match, the first in the grid's result order is taken.
EWaitingPoint* EVehicleKindLoadingTransporter::FindLandingStage() const {
    EScene* scene = GetScene();
    EVehicle* transporter = mVehicle;
    if (!scene || !transporter) return nullptr;
    ESceneGrid& grid = scene->GetGrid();
    if (!grid.FindActorsNearActor(transporter, 0.0f, kActorWaitingPoint)) return nullptr;
    const VisVector_cl& at = transporter->GetLogicalPosition();
    for (int i = 0; i < grid.GetResultCount(); ++i) {
        Actor* actor = grid.GetResult(i);
        // The type has to be checked before the static_cast below, which does no checking of its
        // own.
        if (!actor || actor->GetType() != kActorWaitingPoint) continue;
        auto* stage = static_cast<EWaitingPoint*>(actor);
        if (stage->mEnabled && stage->mKind == EWaitingPoint::kLargeLandingStage &&
            stage->mRadius >= stage->mCenter.GetDistanceTo(at))
            return stage;
    }
    return nullptr;
}

// Makes the real vehicle that the model will be swapped for and leaves it hidden, unselectable and
// without commands until state 7 releases it. The wrongId text is used as a format string and
// needs one placeholder for the carried name; noPosition is printed as it is. On failure id keeps
// the caller's value, which is -1 in both derived transporters.
bool EVehicleKindLoadingTransporter::MakeUnloadedVehicle(const VisVector_cl& target,
                                                         const VisMatrix3x3_cl& rotation,
                                                         const char* noPosition, const char* wrongId,
                                                         int32_t& id) {
    EScene* scene = GetScene();
    EUnitCatalogue* catalogue = GetUnitCatalogue();
    // The carried name leads to a catalogue unit, its current entry to a prototype name, and that
    // to the prototype. A gap anywhere in this chain ends in the wrongId message.
    EVehicleUnit* unit = catalogue ? catalogue->FindVehicleByEntryId(mCarriedName) : nullptr;
    const EVehicleUnitEntry* entry = unit ? unit->GetCurrentEntry() : nullptr;
    EPrototypeManager* manager = EPrototypeManager::GetInstance();
    EPrototype* prototype = entry && manager ? manager->GetPrototype(entry->mPrototype) : nullptr;
    if (!scene || !prototype) {
        ConPrintAndLog(wrongId, mCarriedName.GetText());
        return false;
    }
    EVehicle* made = Actor::AsVehicle(scene->AddActor(new EVehicle(prototype, false), true));
    if (!made) return false;
    if (EMission* mission = GetRunningMission()) mission->OnRopeVehicle(made);
    if (auto* boat = dynamic_cast<EVehicleKindFMB*>(made->GetKind())) boat->CollectWakeEffects();
    made->SetOwnerPlayer(mVehicle->mOwnerPlayer);
    made->SetPassengerCapacity(entry->mSpace, false);
    made->SetTransportCapacity(entry->mLoadSpace, false);
    // The catalogue speed is divided by 9 as a float, so an entry of 45 gives 5.0 and one of 40
    // about 4.44 rather than 4.
    made->SetSpeed(float(entry->mSpeed) / 9.0f);
    // The player's unit as its transporter is: selectable and painted with its number.
    made->mIsSquadUnit = mVehicle->mIsSquadUnit;
    if (made->mIsSquadUnit && made->mVoiceNumber < 0) scene->AssignVehicleNumber(made);
    VisVector_cl at(target.x, target.y, target.z, 1.0f);
    // The transform comes first because the search for a free spot starts from the position the
    // vehicle has after being placed.
    made->SetTransformAndPlace(at, rotation);
    VisVector_cl spot = made->GetLogicalPosition();
    // The route finder searches as far as its step reaches.
    if (!ERouteFinder::Get().FindFreePosition(made, spot, kFreeSpotReach, 0.0f)) {
        ConPrintAndLog("%s", noPosition);
        // The vehicle is already in the scene at this point, so it is removed by an order of its
        // own instead of being deleted directly.
        made->PushActionDeleteOwner(kTransporterPushInterrupt);
        return false;
    }
    made->SetPositionVector(spot);
    SetCarriedVisible(false, made);
    TransporterSetPickable(*made, false);
    made->SetCommandsEnabled(false);
    made->UpdatePlacement();
    made->StopSmoothing();
    if (mCarried) made->mHealth = mCarried->mHealth;
    id = made->mID;
    return true;
}

// Connects the model again after a load, when mCarriedId holds an id but the pointer and the
// entity's user data still have to be set. Negative ids return early, which also leaves a model
// outside the scene untouched.
void EVehicleKindLoadingTransporter::OnLoaded() {
    EScene* scene = GetScene();
    if (mCarriedId < 0 || !scene || !mVehicle) return;
    if (mTraits.usesLandingStage && scene->mMakingNetCopy) return;
    EVehicle* model = Actor::AsVehicle(scene->FindVehicle(mCarriedId));
    if (!model) {
        // The model went missing with the save: the transporter stays usable without it.
        mCarriedId = -1;
        mCarried = nullptr;
        return;
    }
    mCarried = model;
    if (model->mEntity) {
        model->mEntity->SetUserData(mVehicle);
        model->mEntity->SetUserType(mVehicle->mType);
    }
    if (std::find(mAttachedObjects.begin(), mAttachedObjects.end(), model) == mAttachedObjects.end())
        mAttachedObjects.push_back(model);
    // A model on board is visible; one left over from a finished unloading, with mLoaded false and
    // state 0, stays hidden.
    const bool shown = mLoaded || (mState != 0 && mState != 7);
    SetCarriedVisible(shown, model);
    if (shown)
        model->Show();
    else
        model->Hide();
}

// Gives the model up according to its owner: one with id -2 is deleted here, one in the scene is
// removed through the scene. mCarried is cleared first, so a second call, such as the destructor's
// after OnDestroyed, does nothing.
void EVehicleKindLoadingTransporter::ReleaseResources() {
    EVehicle* model = mCarried;
    mCarried = nullptr;
    if (!model) return;
    mAttachedObjects.erase(std::remove(mAttachedObjects.begin(), mAttachedObjects.end(), model),
                           mAttachedObjects.end());
    EScene* scene = GetScene();
    if (mCarriedId == -2) {
        if (scene) scene->GetGrid().RemoveActor(model, false);
        // Deleting comes after the grid entry is removed, so the grid keeps no pointer to freed
        // memory.
        delete model;
    } else if (scene && scene->FindVehicle(mCarriedId) == model) {
        scene->RemoveActor(model);
    }
    if (!mTraits.usesLandingStage) mCarriedId = -1;
}

void EVehicleKindLoadingTransporter::OnDestroyed() {
    ReleaseResources();
    mAttachedObjects.clear();
}

// Sends the model's id once. Mode 0 writes nothing and reports 2 while the id is still to be sent,
// 0 afterwards. In mode 1 the first call writes true and the id, and later calls write a single
// false, which ReadNetState takes as "nothing new".
int EVehicleKindLoadingTransporter::WriteNetState(EArchive& archive, int mode) {
    if (mode == 0) return mCarriedSent ? 0 : 2;
    if (mCarriedSent) {
        archive.Write(false);
        return 0;
    }
    archive.Write(true);
    if (mVehicle) mVehicle->mNetWaitCount = 0;
    if (mode == 1) {
        archive.Write(mCarriedId);
        if (mCarried && mVehicle) mCarried->SetParentObject(mVehicle);
        mCarriedSent = true;
    }
    return 1;
}

void EVehicleKindLoadingTransporter::ReadNetState(EArchive& archive) {
    bool present = false;
    if (archive.Read(present) <= 0 || !present) return;
    int32_t id = -1;
    if (archive.Read(id) <= 0) return;
    // The id is kept even if no such vehicle is known yet, in which case mCarried stays as it was.
    mCarriedId = id;
    EVehicle* model = FindVehicleById(id);
    if (!model || !mVehicle) return;
    mCarried = model;
    model->SetParentObject(mVehicle);
    AttachCarried();
}

// SerializeFrom has to read the same values in the same order. The landing stage is written only
// for kinds that use one, so that trait is part of the format.
bool EVehicleKindLoadingTransporter::SerializeTo(EArchive& archive) {
    archive.Write(mLoaded);
    archive.Write(mLoadId);
    archive.Write(mUnloadId);
    archive.Write(mCarriedId);
    archive.Write(mState);
    archive.Write(mTime);
    if (mTraits.usesLandingStage) archive.Write(mLandingStageId);
    archive.Write(mVehicle ? mVehicle->GetAnimationTime() : 0.0f);
    return mMotion.SerializeTo(archive);
}

// Reads into local variables first, so a short or invalid save leaves the members as they were,
// apart from mMotion, which is read in place.
bool EVehicleKindLoadingTransporter::SerializeFrom(EArchive& archive) {
    bool loaded = false;
    int32_t loadId = -1, unloadId = 0, carriedId = -1, state = 0, stage = -1;
    float time = 0.0f, animation = 0.0f;
    if (archive.Read(loaded) <= 0 || archive.Read(loadId) <= 0 || archive.Read(unloadId) <= 0 ||
        archive.Read(carriedId) <= 0 || archive.Read(state) <= 0 || archive.Read(time) <= 0)
        return false;
    if (mTraits.usesLandingStage && archive.Read(stage) <= 0) return false;
    if (archive.Read(animation) <= 0 || !mMotion.SerializeFrom(archive)) return false;
    // States outside the cycle or times that are no number would leave the winch stuck.
    if (state < 0 || state > 7 || !std::isfinite(time) || !std::isfinite(animation)) return false;
    // A model made by Init for a transporter that the save fills in is not the saved one.
    if (mCarried && mCarriedId != carriedId) ReleaseResources();
    // The new id may be set only after the old model is released, because ReleaseResources uses
    // the old one to choose between deleting and removing from the scene. mCarried is not restored
    // here; OnLoaded finds it by the id.
    mLoaded = loaded;
    mLoadId = loadId;
    mUnloadId = unloadId;
    mCarriedId = carriedId;
    mState = state;
    mTime = time;
    mLandingStageId = stage;
    if (mVehicle) mVehicle->SetAnimationTime(animation, true);
    return true;
}

// ---- boat transporter ----

const EVehicleKindLoadingTransporter::Traits EVehicleKindTFMB::kTraits = {
    "FMB", EVehicleKindTFMB::kModelPrototype,
    0.0f,  5,
    0.0f,  false,
    true,
    37, // start of a load, of an unload, their aborts
    38,    39,
    40,
};

bool EVehicleKindTFMB::StartLoading(bool load, EGenericObject* other, int32_t landingStage) {
    return StartWinch(load, Actor::AsVehicle(other), landingStage);
}

// Both must be at the same stage: the transporter inside its circle, and the load no farther from
// its centre than the radius. The stored position is used, so a hidden load is measured where it
// stood.
bool EVehicleKindTFMB::CanLoad(EGenericObject* load) const {
    if (!load || mLoaded) return false;
    EWaitingPoint* stage = FindLandingStage();
    if (!stage) return false;
    return stage->mCenter.GetDistanceTo(TransporterStoredPosition(*load)) <= stage->mRadius;
}

bool EVehicleKindTFMB::CanUnload() const {
    return mLoaded && FindLandingStage();
}

// Picks the spot in front of the landing stage for a new boat. A client makes none and still
// returns true with id -1, so its winch runs without a target.
bool EVehicleKindTFMB::CreateUnloadedBoat(int32_t& id) {
    id = -1;
    if (TransporterIsClient()) return true;
    EScene* scene = GetScene();
    auto* stage = scene ? dynamic_cast<EWaitingPoint*>(scene->FindWaitingPoint(mLandingStageId)) : nullptr;
    if (!stage || !mVehicle) return false;
    const VisVector_cl heading = mVehicle->mRotation.GetColumn(0);
    // The transporter has to face against the stage's direction or straight across it. With a
    // direction of (1, 0, 0), a heading of (1, 0, 0) gives 1 and is refused, while (-1, 0, 0)
    // gives -1 and passes.
    if (heading.Dot(stage->mDirection) > 0.0f) return false;
    VisVector_cl direction(stage->mDirection.x, stage->mDirection.y, stage->mDirection.z);
    // The target lies inside the circle: with a radius of 100 and a direction of length 1, it is
    // 70 units from the centre. The boat is turned to look along that same direction.
    VisVector_cl target = stage->mCenter + direction * (0.7f * stage->mRadius);
    const VisMatrix3x3_cl rotation = VisMath_cl::LookAt(stage->mCenter, stage->mCenter + direction);
    return MakeUnloadedVehicle(target, rotation, "TFMB: No free position for boat found",
                               "TFMB: Cannot unload boat, wrong ID: %S", id);
}

// ---- wheel-loader transporter ----

const EVehicleKindLoadingTransporter::Traits EVehicleKindTRL::kTraits = {
    "RL", EVehicleKindTRL::kModelPrototype, 2.0f, 0, 1.0f, true, false, 41, 42, 43, 44,
};

bool EVehicleKindTRL::CanLoad(EGenericObject* load) const {
    return CanUpload(Actor::AsVehicle(load));
}

// Aims behind the transporter at the sum of both radii, as PointBehind does, but counts the
// loader's radius as 0 when there is no model. As with the boat, a client reports success without
// making anything.
bool EVehicleKindTRL::CreateUnloadedLoader(int32_t& id) {
    id = -1;
    if (TransporterIsClient()) return true;
    if (!mVehicle) return false;
    const float loaderRadius = mCarried ? mCarried->GetRadius() : 0.0f;
    const VisVector_cl axis = mVehicle->mRotation.GetColumn(0);
    VisVector_cl target = mVehicle->GetLogicalPosition() - axis * (loaderRadius + mVehicle->GetRadius());
    return MakeUnloadedVehicle(target, mVehicle->mRotation, "TRL: No free position for wheel loader found",
                               "TRL: Cannot unload wheel loader, wrong ID: %S", id);
}

// ---- motor boat ----

bool EVehicleKindFMB::SerializeTo(EArchive& archive) {
    archive.Write(mInstalled);
    return true;
}

bool EVehicleKindFMB::SerializeFrom(EArchive& archive) {
    return archive.Read(mInstalled) > 0;
}

// Accepts small landing stages as well as large ones, unlike the transporter's search, which takes
// large ones only.
EWaitingPoint* EVehicleKindFMB::FindLandingStage() const {
    EScene* scene = GetScene();
    EVehicle* boat = GetVehicle();
    if (!scene || !boat) return nullptr;
    ESceneGrid& grid = scene->GetGrid();
    if (!grid.FindActorsNearActor(boat, 0.0f, kActorWaitingPoint)) return nullptr;
    const VisVector_cl& at = boat->GetLogicalPosition();
    for (int i = 0; i < grid.GetResultCount(); ++i) {
        Actor* actor = grid.GetResult(i);
        if (!actor || actor->GetType() != kActorWaitingPoint) continue;
        auto* stage = static_cast<EWaitingPoint*>(actor);
        const bool kind = stage->mKind == EWaitingPoint::kLargeLandingStage ||
                          stage->mKind == EWaitingPoint::kSmallLandingStage;
        if (kind && stage->mEnabled && stage->mRadius >= stage->mCenter.GetDistanceTo(at)) return stage;
    }
    return nullptr;
}

// Adds to the list without clearing it, so a second call for the same boat would enter its effects
// twice. The list holds plain pointers and does not own the effects.
void EVehicleKindFMB::CollectWakeEffects() {
    EVehicle* boat = mVehicle;
    if (!boat) return;
    for (auto& [id, state] : boat->mChildModels) {
        if (!state.mParticle || !state.mEntity) continue;
        if (ParticleEffect* effect = Emitter_cl::GetEffectOf(state.mEntity)) {
            // Grows the storage by about half when it is full: a capacity of 4 becomes 7, and an
            // empty list starts with 1.
            if (mWakeEffects.size() == mWakeEffects.capacity())
                mWakeEffects.reserve(mWakeEffects.size() + mWakeEffects.size() / 2 + 1);
            mWakeEffects.push_back(effect);
        }
    }
}

// Switches the wake on and off with the boat's movement. Effects are touched only when their state
// has to change, since restarting a running one in every step would keep throwing it back to its
// beginning. The result is false when there is no wake to handle.
bool EVehicleKindFMB::Update() {
    EVehicle* boat = mVehicle;
    if (!boat || boat->mDefective || mWakeEffects.empty()) return false;
    const bool moving = boat->IsMoving() || boat->GetSpeed() > 0.0f || boat->mPhysicsActive;
    for (ParticleEffect* effect : mWakeEffects) {
        if (!effect) continue;
        if (moving && effect->IsStopped()) {
            effect->Resume();
            effect->Restart();
        } else if (!moving && !effect->IsStopped()) {
            effect->Stop();
        }
    }
    return true;
}

void EVehicleKindFMB::OnDestroyed() {
    mDestroyedValue = 0;
    mWakeEffects.clear();
    if (mVehicle) mVehicle->EnablePhysics();
    mAttachedObjects.clear();
}

// ---- wheel loader ----

EVehicleKindRL::~EVehicleKindRL() {
    ReleaseResources();
}

bool EVehicleKindRL::Init() {
    mBucketMoving = false;
    mBucketPosition = true;
    SetDustEffect("thud03");
    return true;
}

// Gives the loader its commands back as soon as it has no actions left, so an action that switched
// them off need not do so itself.
bool EVehicleKindRL::Update() {
    EVehicle* loader = mVehicle;
    if (loader && !loader->mDefective && !loader->HasActions()) loader->SetCommandsEnabled(true);
    return true;
}

// The manager is asked whether it exists and still holds the effect before anything is destroyed,
// because the stored pointer may outlive both.
void EVehicleKindRL::ReleaseResources() {
    if (mDustEffect && ParticleManager::Exists() && ParticleManager::Instance().HoldsEffect(mDustEffect))
        ParticleManager::Instance().DestroyEffect(mDustEffect);
    mDustEffect = nullptr;
}

// Whoever the loader carries goes with it: each person is taken off, deselected and then removed
// from the scene, in that order, so that the selection does not keep a person who is gone.
void EVehicleKindRL::OnDestroyed() {
    EVehicle* loader = mVehicle;
    EScene* scene = GetScene();
    if (loader && scene) {
        // A copy, so that taking people off the loader cannot disturb the loop.
        const std::vector<int32_t> carried = loader->mTransports;
        for (int32_t id : carried) {
            EPerson* person = Actor::AsPerson(scene->FindObject(id));
            if (!person) continue;
            loader->RemoveTransport(person);
            if (Game* game = Game::Current()) game->DeselectObject(person);
            scene->RemoveActor(person);
        }
    }
    mAttachedObjects.clear();
}

// Writes a flag before the effect, so that the reader knows whether effect data follows ahead of
// the animation time.
bool EVehicleKindRL::SerializeTo(EArchive& archive) {
    archive.Write(mInstalled);
    archive.Write(mDustEffect != nullptr);
    if (mDustEffect) archive.Write(*mDustEffect);
    archive.Write(mVehicle ? mVehicle->GetAnimationTime() : 0.0f);
    return true;
}

bool EVehicleKindRL::SerializeFrom(EArchive& archive) {
    bool present = false;
    if (archive.Read(mInstalled) <= 0 || archive.Read(present) <= 0) return false;
    if (present) {
        if (!mDustEffect) SetDustEffect("thud03");
        if (mDustEffect) {
            // The effect's data has to be read even when it cannot be used, or the animation time
            // after it would be taken from the wrong place in the archive.
            if (archive.Read(*mDustEffect) <= 0) return false;
        } else {
            // No effect system: the stored state is passed over.
            ParticleEffect skipped;
            if (archive.Read(skipped) <= 0) return false;
        }
    }
    float animation = 0.0f;
    if (archive.Read(animation) <= 0 || !std::isfinite(animation)) return false;
    if (mVehicle) mVehicle->SetAnimationTime(animation, true);
    return true;
}

// Replaces the current effect, releasing the old one first. The new one is marked finished at
// once, so it stays quiet until StartDust. Without a particle manager mDustEffect remains null.
void EVehicleKindRL::SetDustEffect(const char* name) {
    ReleaseResources();
    if (!ParticleManager::Exists()) return;
    mDustEffect = ParticleManager::Instance().CreateEffect(BLString(name));
    if (mDustEffect) mDustEffect->SetFinished();
}

// Creates the effect late if Init could not. There is one effect per loader, so a new start moves
// dust that is still showing to the new place.
ParticleEffect* EVehicleKindRL::StartDust(const VisVector_cl& at) {
    if (!mDustEffect) SetDustEffect("thud03");
    if (!mDustEffect) return nullptr;
    mDustEffect->Start();
    mDustEffect->SetPosition(at);
    return mDustEffect;
}

// Compares squared distances in the x-y plane, so height does not matter and no root is needed.
// With radii 100 and 50 the reach is 200; an offset of 120 and 160 gives 40000 against 40000 and
// just counts.
bool EVehicleKindRL::CanReach(EGenericObject& object) const {
    EVehicle* loader = GetVehicle();
    if (!loader) return false;
    const VisVector_cl& a = loader->GetLogicalPosition();
    const VisVector_cl& b = object.GetLogicalPosition();
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float reach = loader->GetRadius() + object.GetRadius() + 50.0f;
    return dx * dx + dy * dy <= reach * reach;
}

// Looks for a place to put an object down, starting along the loader's first axis. Radii of 50 and
// 100 give a start 200 units away. The caller's position is written only on success.
bool EVehicleKindRL::FindDropPosition(EGenericObject& object, VisVector_cl& position) const {
    EVehicle* loader = GetVehicle();
    if (!loader) return false;
    const float reach = object.GetRadius() + loader->GetRadius() + 50.0f;
    VisVector_cl candidate = loader->GetLogicalPosition() + loader->mRotation.GetColumn(0) * reach;
    candidate.w = 1.0f;
    ERouteFinder& router = ERouteFinder::Get();
    VisVector_cl spot = candidate;
    bool found = router.FindFreePosition(&object, spot, kDropStep, object.GetRadius());
    if (!found) {
        // The second try passes twice the object's radius and starts again from the original
        // point, because the first search may have changed spot.
        spot = candidate;
        found = router.FindFreePosition(&object, spot, kDropStep, 2.0f * object.GetRadius());
    }
    if (found) position = spot;
    return found;
}
