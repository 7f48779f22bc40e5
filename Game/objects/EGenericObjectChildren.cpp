// A game object's extra entities and the objects it holds: child model placement and
// animation, tearing the model down or switching to another prototype, vanishing,
// attached objects and carried persons, and shader techniques on every entity.

#include "Game/effects/EFireObject.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/state/GameState.h"
#include "Game/state/Helpers.h"
#include "Game/world/lightsource.h"
#include "net/mpobjectevents.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vmodel.h"
#include "platform/os/random.h"

#include <algorithm>

namespace {

// Gates the prototype-change event: true on the host of a multiplayer game, so neither a client
// nor a single-player game queues one.
bool HostsMultiplayerChildren() {
    return GameState::IsMultiplayer() && GameState::IsHost();
}

void HideMesh(VisMeshBufferObject_cl* mesh) {
    if (mesh) mesh->SetVisibleBitmask(0);
}

} // namespace

// ---- child models ---------------------------------------------------------------------------

void EGenericObject::GetChildPosition(VisVector_cl& out, int childId) {
    const EPrototypeChild* child = nullptr;
    if (mPrototype)
        for (const auto& c : mPrototype->mChildren)
            if (c && c->mId == childId) child = c.get();
    // An unknown id or a missing prototype yields the origin with w = 1, not the object's own
    // position, so a caller can't tell it from a child that really stands there.
    if (!child) {
        out = VisVector_cl(0, 0, 0, 1);
        return;
    }
    out = mRotation * child->mPosition + VisVector_cl(mPosition.x, mPosition.y, mPosition.z);
    // The w component is no coordinate here: it is copied unchanged from the prototype child after
    // the rotation and the sum have been done.
    out.w = child->mPosition.w;
}

// Returns 0 for null and for an entity that isn't among the child models, which makes 0 the answer
// for "no child".
int EGenericObject::GetChildIdOfEntity(VisBaseEntity_cl* entity) {
    if (!entity) return 0;
    for (const auto& [id, state] : mChildModels)
        if (state.mEntity == entity) return id;
    return 0;
}

bool EGenericObject::GetChildStateFlag(int childId) {
    // Looked up with find, since indexing the map would add an empty child state for an unknown
    // id.
    auto it = mChildModels.find(childId);
    return it != mChildModels.end() && it->second.mFlag;
}

// Carries everything that hangs on the entity along with it: children, lights, markers and fake
// shadows. The argument is ignored; without an entity nothing moves.
void EGenericObject::UpdateChildTransforms(const VisVector_cl&) {
    if (!mEntity) return;
    // The entity's engine transform, which may still glide towards the logical one.
    const VisMatrix3x3_cl e = mEntity->GetRotationMatrix();
    const VisVector_cl p = mEntity->GetPosition();
    for (auto& [id, state] : mChildModels) {
        if (!state.mEntity) continue;
        // state.mPosition and state.mRotation are relative to the parent, so the parent's rotation
        // stands on the left in both products. Swapping the factors would turn the child about the
        // wrong axes as soon as both are rotated.
        state.mEntity->SetPosition(e * state.mPosition + p);
        state.mEntity->SetRotationMatrix(e * state.mRotation);
    }
    for (ELightSource* light : mLights) {
        // The first null ends the light list, so the lights have to fill it from the front without
        // gaps. DestroyEntity and Vanish rely on the same rule.
        if (!light) break;
        light->SetOrientation(e);
        light->SetPosition(p);
    }
    for (VisMeshBufferObject_cl* marker : {mMarkerObject, mMarkerObjectTop})
        if (marker) marker->SetPosition(p + VisVector_cl(0, 0, 15));
    for (VisMeshBufferObject_cl* shadow : mFakeShadow)
        if (shadow) shadow->SetPosition(p);
}

// Plays an animation on one child. The name is looked up in the child's own prototype, not in that
// of the object. A disabled child just lets go of its controller's configuration.
void EGenericObject::PlayChildAnimation(EChildState& state, const char* name) {
    if (!state.mEnabled) {
        if (state.mController) state.mController->ReleaseConfig();
        return;
    }
    const EPrototypeChild* child = nullptr;
    if (mPrototype)
        for (const auto& c : mPrototype->mChildren)
            if (c && c->mId == state.mChildId) child = c.get();
    if (!child || !child->mPrototype || !state.mEntity) return;
    EPrototype* prototype = child->mPrototype;
    // The controller is made on first use and kept even if the prototype turns out to have no
    // animations, so the loading below runs once per controller. The list is tested after
    // LoadAnimations, which has to come first.
    if (!state.mController) {
        state.mController = std::make_shared<EAnimationController>();
        prototype->LoadAnimations(state.mEntity, false);
        if (!prototype->mAnimations.empty())
            state.mController->Attach(state.mEntity, prototype->HasVertexAnimations(),
                                      prototype->HasSkeletalAnimations());
    }
    BLString wanted = name ? BLString(name) : BLString();
    // Without a name the child follows its parent: it takes the name of the object's current
    // animation, and its own prototype's default if the object plays none.
    if (wanted.IsEmpty())
        wanted = mCurrentAnimation ? mCurrentAnimation->mName : prototype->mDefaultAnimation;
    const EAnimationInfo* info = prototype->FindAnimation(wanted.GetText());
    // A name the child's prototype doesn't know leaves the running animation and state.mAnimation
    // as they were.
    if (!info) return;
    // Looped animations on plain objects start at a random point between 0 and 1, so that equal
    // objects side by side don't move in step. Others start at 0.
    const bool randomStart = mType == kActorObject && info->mMode == EAnimationInfo::kLooped;
    state.mController->PlayAnimation(info, true, randomStart ? float(os::rand()) / 32767.0f : 0.0f);
    state.mAnimation = info;
}

// ---- model teardown, vanishing and prototype change -------------------------------------------

void EGenericObject::DestroyEntity(bool keepWaitingPoint) {
    if (EScene::IsEditorRunning()) mEntityMissing = true;
    mAnimController.Reset();
    // The engine may already have dropped the entity, so it is asked before the pointer is used.
    // The user data is cleared ahead of the removal, so that the entity no longer leads back to
    // this object.
    if (mEntity && Vision::Game.IsEntityAlive(mEntity)) {
        mEntity->SetUserData(nullptr);
        Vision::Game.RemoveEntity(mEntity);
    }
    mEntity = nullptr;
    if (!keepWaitingPoint) ReleaseWaitingPoint();
    for (ELightSource* light : mLights) {
        if (!light) break;
        light->SetEnabled(false);
    }
    for (VisMeshBufferObject_cl* shadow : mFakeShadow) HideMesh(shadow);
    DestroyChildren();
}

// Unlike DestroyEntity this keeps the entities and sets their visible mask and trace accuracy to
// 0. Both are needed: an entity that is merely invisible could still be hit by traces.
void EGenericObject::Vanish() {
    DestroyMarkerEntity();
    if (mEntity) {
        mEntity->SetVisibleBitmask(0);
        mEntity->SetTraceAccuracy(0);
    }
    for (auto& [id, state] : mChildModels) {
        // Set before the entity test, so a child without an entity is marked invisible too.
        state.mVisible = false;
        if (!state.mEntity) continue;
        state.mEntity->SetVisibleBitmask(0);
        state.mEntity->SetTraceAccuracy(0);
    }
    for (ELightSource* light : mLights) {
        if (!light) break;
        light->SetEnabled(false);
    }
    for (VisMeshBufferObject_cl* shadow : mFakeShadow) HideMesh(shadow);
    if (mWaitingPoint) mWaitingPoint->SetEnabled(false);
    // Out of the grid as a hidden object is, but still one that collides once it is shown:
    // the flag is the object's own and is saved with it.
    if (PrototypeInGrid() && !IsParticlePrototype())
        if (EScene* scene = GetScene()) scene->GetGrid().RemoveActor(this, true);
    ERouteFinder::Get().UpdateObject(this);
    ERouteFinder::Get().RemoveObject(this);
}

// The prototype is looked up before anything is touched: an unknown name leaves the object as it
// was and sends nothing to the clients.
void EGenericObject::ChangePrototype(const char16_t* name) {
    EPrototypeManager* manager = EPrototypeManager::GetInstance();
    EPrototype* prototype = (manager && name) ? manager->GetPrototype(BLWString(name)) : nullptr;
    if (!prototype) return;
    if (HostsMultiplayerChildren() && mID >= 0)
        GameState::Current()->QueueEventToClients(new MPChangePrototypeEvent(mID, BLWString(name)));
    // The old commands must go before the new prototype's are assigned, because AssignCommand
    // skips a command that is already there and would keep its old enabled state.
    RemoveAllCommands();
    mTerrainClass = prototype->mTerrainClass;
    mPrototype = prototype;
    DestroyEntity(true);
    DestroyChildren();
    LoadModelWide(prototype->mModelName.GetText());
    prototype->LoadAnimations(mEntity, false);
    // Cleared before SetupAnimations so that the previous prototype's animation isn't carried over
    // to the new model.
    mCurrentAnimation = nullptr;
    SetupAnimations();
    mPlacementMode = prototype->mPlacement;
    mInSceneGrid = prototype->mCollision;
    for (const BLString& command : prototype->mCommands) AssignCommand(command.GetText(), true);
    // The prototype's flags replace the object's flags as a whole, so UpdateKindFlags has to run
    // after this line or its result would be overwritten.
    mObjectFlags = prototype->mFlags;
    UpdateKindFlags();
    mLightStates.clear();
    RebuildLights();
}

// ---- attached objects -------------------------------------------------------------------------

void EGenericObject::AttachObject(EGenericObject* object) {
    if (!object) return;
    if (mType == kActorPerson && object->mType == kActorPerson) {
        mCarriedPersonId = object->mID;
        object->SetPlacementMode(kPlaceNone);
        return;
    }
    mAttachedIds.push_back(object->mID);
    object->mAttachedToId = mID;
}

void EGenericObject::DetachObject(EGenericObject* object) {
    if (!object) return;
    if (mType == kActorPerson && object->mType == kActorPerson) {
        // Undoes the carrying: the height offset is dropped and the person gets custom placement
        // in exchange for the kPlaceNone set by AttachObject.
        object->SetHeightOffset(0.0f);
        object->SetPlacementMode(kPlaceCustom);
        mCarriedPersonId = -1;
        return;
    }
    auto it = std::find(mAttachedIds.begin(), mAttachedIds.end(), object->mID);
    if (it != mAttachedIds.end()) mAttachedIds.erase(it);
    // The two links use different empty values: 0 for mAttachedToId, -1 for mCarriedPersonId.
    object->mAttachedToId = 0;
}

// Removes attached objects from the scene depth first: each one clears its own attachments before
// it goes. The mission hears of an object while it is still in the scene.
void EGenericObject::RemoveAttachedObjects() {
    DestroyMarkerEntity();
    EScene* scene = GetScene();
    if (!scene) return;
    GameState* game = GameState::Current();
    // The list is moved out and emptied before the walk, so that calls which change mAttachedIds
    // on the way can't disturb the loop.
    const std::vector<int32_t> attached = std::move(mAttachedIds);
    mAttachedIds.clear();
    for (int32_t id : attached) {
        EGenericObject* object = scene->FindObject(id);
        // Ids are held rather than pointers, so an object that has already left the scene is
        // simply passed over.
        if (!object) continue;
        object->RemoveAttachedObjects();
        if (game && GameState::IsMultiplayer() && GameState::IsHost() && object->mType == kActorVehicle)
            game->GetPlayer(object->mOwnerPlayer).AddCounter(9, nullptr);
        if (EMission* mission = GetRunningMission()) mission->OnObjectRemoved(object);
        scene->RemoveActor(object);
    }
    if (mCarriedPersonId != -1) {
        EGenericObject* carried = scene->FindObject(mCarriedPersonId);
        // Reset before the carried person is removed, so no call made on the way finds the old id
        // here.
        mCarriedPersonId = -1;
        // Carrier and carried taken along by the same one: the carried rides on with it.
        const bool sameTaker = carried && GetTakerId() != -1 && GetTakerId() == carried->GetTakerId();
        if (carried && !sameTaker) {
            carried->RemoveAttachedObjects();
            if (EMission* mission = GetRunningMission()) mission->OnObjectRemoved(carried);
            scene->RemoveActor(carried);
        }
    }
    // A vehicle that leaves hands its number on.
    if (EVehicle* vehicle = Actor::AsVehicle(this)) scene->FreeVehicleNumber(vehicle, false);
}

// ---- techniques ------------------------------------------------------------------------------

void EGenericObject::ApplyTechniques(VisBaseEntity_cl* entity,
                                     const std::vector<VCompiledTechnique*>& techniques, bool add) {
    if (!entity) return;
    VisModel_cl* model = entity->GetMesh();
    // Stays null without a model, without surfaces or with an empty list, and that null is still
    // handed to SetTechnique.
    VCompiledTechnique* built = nullptr;
    if (model && model->GetSurfaceCount() > 0 && !techniques.empty()) {
        // The engine keeps one technique per entity: the replacing one, or the first
        // added one when the surfaces keep their own.
        built = techniques.front();
    }
    // A see-through look replaces the surfaces; highlights are drawn over them.
    entity->SetTechnique(built, add);
}

void EGenericObject::ApplyTechniquesToAll(const std::vector<VCompiledTechnique*>& techniques, bool add) {
    ApplyTechniques(mEntity, techniques, add);
    for (auto& [id, state] : mChildModels)
        if (state.mEnabled && !state.mParticle) ApplyTechniques(state.mEntity, techniques, add);
}

void EGenericObject::HideChildShadowBit() {
    if (IsInCameraView()) return;
    // The shadow pass's bit of the visible mask: the one showing an object sets beside 1.
    for (auto& [id, state] : mChildModels) {
        // Clears bit 2 and leaves the rest: a mask of 3 becomes 1, so the child stays visible in
        // the main pass.
        if (state.mEntity) state.mEntity->SetVisibleBitmask(state.mEntity->GetVisibleBitmask() & ~2u);
    }
}

void EGenericObject::RefreshChildShadows() {
    const bool cast = mPrototype && mPrototype->mCastShadow;
    // The visibility is set first and the shadow bit taken off afterwards; in the reverse order,
    // showing the entities would set the bit again.
    for (auto& [id, state] : mChildModels) SetEntityVisibleAndShadows(state.mEntity, cast);
    HideChildShadowBit();
}
