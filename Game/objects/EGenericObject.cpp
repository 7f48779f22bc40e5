// Construction and destruction, the flag operations, the per-step update and selection
// of the generic object.

#include "Game/objects/EGenericObject.h"
#include "Game/objects/infopanel.h"

#include "Game/routefinder/ERouteFinder.h"

#include "Game/mission/EMission.h"
#include "Game/objects/EActionList.h"
#include "Game/physics/PhysicsObjectDesc.h"
#include "Game/prototypes/prototype.h"
#include "Game/scene/routerpath.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/state/GameState.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vprofiling.h"
#include "platform/engine/vscreenmask.h"
#include "platform/engine/vshader.h"

namespace {

// The modulo keeps the shift below 32, beyond which it would be undefined. Player 1 gives 2,
// player 33 shares that bit, and -1 becomes bit 31 through the unsigned conversion.
uint32_t PlayerBit(int player) {
    return 1u << (unsigned(player) % 32u);
}

// The profiler elements of the objects' work, registered by the first object the
// factory makes under ids no other element uses.
void RegisterProfilingElements() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    static const char* const kNames[] = {"Placement",
                                         "GenObjUpdate_PhysX",
                                         "GenObjUpdate_Placement",
                                         "GenObjUpdate_Sounds",
                                         "GenObjUpdatePhysXActor_UpdateObject",
                                         "GenObjUpdatePhysXActor_UpdateActors"};
    int id = 1;
    for (const char* name : kNames) {
        while (VisProfiling_cl::GetElement(id)) ++id;
        // The id is not advanced here: the next round's search finds it taken and moves on to the
        // next free one.
        VisProfiling_cl::AddElement(id, name, 1, nullptr);
    }
}

void SetFakeShadowVisible(VisMeshBufferObject_cl* const (&shadow)[2], bool visible) {
    for (VisMeshBufferObject_cl* mesh : shadow)
        if (mesh) mesh->SetVisibleBitmask(visible ? 0xFFFFFFFFu : 0u);
}

} // namespace

// ---- construction and destruction ---------------------------------------------------

EGenericObject::EGenericObject(uint32_t type, EPrototype* prototype, bool flag) : ERouterObject(type) {
    Construct(flag);
    mPrototype = prototype;
    // Without a prototype the members keep their defaults, and neither lights nor kind flags are
    // set up here.
    if (!prototype) return;
    mPlacementMode = prototype->mPlacement;
    mShaderEffect = prototype->mSpecialShader;
    mInSceneGrid = prototype->mCollision;
    if (prototype->mPhysics) {
        mPhysicsActive = prototype->mPhysics->mEnabled;
        mPhysicsFrozenAtStart = prototype->mPhysics->mFreezed;
    }
    for (const BLString& command : prototype->mCommands) AssignCommand(command.GetText(), true);
    // Assigned directly, not through SetFlags, so OnFlagsChanged does not run for the prototype's
    // flags. It also replaces whatever flags were set up to this point.
    mObjectFlags = prototype->mFlags;
    RebuildLights();
    mTerrainClass = prototype->mTerrainClass;
    UpdateKindFlags();
}

EGenericObject::EGenericObject(uint32_t type, bool flag) : ERouterObject(type) {
    Construct(flag);
    RegisterProfilingElements();
}

// Shared by both constructors. RunActions uses the action list without a null test, so it must
// exist from here on.
void EGenericObject::Construct(bool flag) {
    mConstructFlag = flag;
    mActions = std::make_unique<EActionList>();
    mRouterPath = std::make_unique<ERouterPath>();
}

// The conversion to the base needs the complete class, so callers that know it only by a forward
// declaration can go through this function. Null stays null.
EGameObjectBase* AsGameObjectBase(EGenericObject* object) {
    return object;
}

BLWString EGenericObject::GetPrototypeFile() const {
    return mPrototype ? mPrototype->GetFilePath() : BLWString();
}

EGenericObject::~EGenericObject() {
    mRouterPath.reset();
    // An object deleted while still an obstacle (a hidden one the scene leaves to the
    // route finder) must not stay in its maps, which order owners by identifier.
    if (mInRouteFinder) ERouteFinder::Get().RemoveObject(this);
    // The scene may be null, so each step that reaches other objects through it is guarded; the
    // object's own resources are given back either way.
    EScene* scene = GetScene();
    if (scene) {
        // Both directions of an attachment are undone: the holder drops this object, and the
        // objects attached to this one forget their holder but stay alive.
        if (EGenericObject* holder = scene->FindObject(mAttachedToId)) holder->DetachObject(this);
        for (int32_t id : mAttachedIds)
            if (EGenericObject* attached = scene->FindObject(id)) attached->mAttachedToId = 0;
        scene->ForgetHoseObject(this);
        // Deleted without the scene's removal: the grid must not keep it in its cells.
        if (mCellMinX >= 0) scene->GetGrid().RemoveActor(this, true);
    }
    mAttachedIds.clear();
    DestroyLights();

    // The mesh objects are deleted before the meshes and the technique are released further down.
    // Deleting an empty slot does nothing.
    for (VisMeshBufferObject_cl** mesh :
         {&mMarkerObject, &mMarkerObjectTop, &mFakeShadow[0], &mFakeShadow[1]}) {
        delete *mesh;
        *mesh = nullptr;
    }
    if (mMarkerMesh) mMarkerMesh->Release();
    mMarkerMesh = nullptr;
    if (mMarkerTechnique) mMarkerTechnique->Release();
    mMarkerTechnique = nullptr;
    RemoveHighlightIcon();
    if (mFakeShadowMesh) mFakeShadowMesh->Release();
    mFakeShadowMesh = nullptr;
    // Only entities the engine still holds are touched: they are the object's own.
    if (mMarkerEntity && Vision::Game.IsEntityAlive(mMarkerEntity)) {
        // The user data is cut before the removal, so the entity carries no pointer of this
        // object's while the engine disposes of it.
        mMarkerEntity->SetUserData(nullptr);
        Vision::Game.RemoveEntity(mMarkerEntity);
    }
    mMarkerEntity = nullptr;

    // Needs the selection mask as it stands, so nothing earlier in the destructor may zero it.
    if (mSelectionMask && scene) scene->DeselectForAllPlayers(this);
    // The unit info bar must not keep showing an object that is gone.
    ClearInfoPanelFor(this, true);
    // The entity goes below; its techniques are not rebuilt (the prototype may be gone).
    mDroneHighlight = false;
    if (mDroneTechnique) mDroneTechnique->Release();
    mDroneTechnique = nullptr;

    // The controller lets go of the entity's animation configuration first.
    mAnimController.Reset();
    if (mEntity && Vision::Game.IsEntityAlive(mEntity)) {
        mEntity->SetUserData(nullptr);
        Vision::Game.RemoveEntity(mEntity);
    }
    mEntity = nullptr;

    // Objects inside this one outlive it and must not keep its id. "No house" is -1 here, whereas
    // "not attached" is 0 above.
    if (scene)
        for (int32_t id : mContainedIds)
            if (EGenericObject* contained = scene->FindObject(id)) contained->mContainingHouseId = -1;

    // The bars' masks are held by reference.
    for (VisScreenMask_cl** mask : {&mBarMasks[0], &mBarMasks[1], &mProgressMasks[0], &mProgressMasks[1]}) {
        if (*mask) (*mask)->Release();
        *mask = nullptr;
    }
    // The waiting point is deleted through the scene, not directly, so the scene can drop its own
    // record of the actor.
    if (mWaitingPoint && scene) scene->DeleteActor(mWaitingPoint);
    mWaitingPoint = nullptr;
    DestroyChildModels();
}

// ---- simple queries -----------------------------------------------------------------

VisVector_cl& EGenericObject::GetPosition(VisVector_cl& out) {
    // This is the centre of the bounds. The result is written to out and returned as well, so the
    // call can stand inside an expression.
    out = VisVector_cl(mBoundsCentre.x, mBoundsCentre.y, mBoundsCentre.z);
    return out;
}

bool EGenericObject::PrototypeHasAnimations() const {
    return mPrototype && !mPrototype->mAnimations.empty();
}

bool EGenericObject::PrototypeInGrid() const {
    return mPrototype && mPrototype->mCollision;
}

bool EGenericObject::IsParticlePrototype() const {
    return mPrototype && mPrototype->mIsParticle;
}

int32_t EGenericObject::GetTerrainClass() const {
    // An object's own class wins when it is not 0; 0 stands for "not set" and falls back to the
    // prototype's.
    if (mTerrainClass != 0 || !mPrototype) return mTerrainClass;
    return mPrototype->mTerrainClass;
}

// ---- flags --------------------------------------------------------------------------

void EGenericObject::AddFlags(uint32_t bits) {
    // Like its siblings, it keeps the old value and reports both, because OnFlagsChanged works out
    // from the pair what has really changed.
    const uint32_t old = mObjectFlags;
    mObjectFlags |= bits;
    OnFlagsChanged(mObjectFlags, old);
}

void EGenericObject::RemoveFlags(uint32_t bits) {
    const uint32_t old = mObjectFlags;
    mObjectFlags &= ~bits;
    OnFlagsChanged(mObjectFlags, old);
}

void EGenericObject::ToggleFlags(uint32_t bits) {
    const uint32_t old = mObjectFlags;
    // Bits set in the argument flip and the others stay: flags 6 toggled with 3 give 5.
    mObjectFlags ^= bits;
    OnFlagsChanged(mObjectFlags, old);
}

void EGenericObject::SetFlags(uint32_t value) {
    const uint32_t old = mObjectFlags;
    mObjectFlags = value;
    OnFlagsChanged(mObjectFlags, old);
}

void EGenericObject::ClearFlags() {
    // Going through SetFlags means that clearing the flags of a hidden object also makes it
    // visible again.
    SetFlags(0);
}

// Reacts only to a change of the hidden flag. Setting it twice does nothing the second time, and
// changes of other flags leave the entity alone.
void EGenericObject::OnFlagsChanged(uint32_t newFlags, uint32_t oldFlags) {
    const bool hiddenNow = newFlags & kFlagHidden, hiddenBefore = oldFlags & kFlagHidden;
    if (hiddenNow && !hiddenBefore) {
        if (mEntity) {
            mEntity->SetVisibleBitmask(0);
            mEntity->SetTraceAccuracy(0);
        }
        SetFakeShadowVisible(mFakeShadow, false);
    } else if (!hiddenNow && hiddenBefore) {
        if (mEntity) {
            // Hiding set the mask to 0, so showing normally gives 1, or 3 when the prototype casts
            // a shadow.
            unsigned int mask = mEntity->GetVisibleBitmask() | 1u;
            if (mPrototype && mPrototype->mCastShadow) mask |= 2u;
            mEntity->SetVisibleBitmask(mask);
            // An actor whose prototype has no collision stays out of traces after being shown,
            // except in the editor, where everything must remain traceable.
            const bool traced = EScene::IsEditorRunning() || mType != kActorObject || PrototypeInGrid();
            mEntity->SetTraceAccuracy(traced ? 7 : 0);
        }
        SetFakeShadowVisible(mFakeShadow, true);
        if (!mShaderEffect.IsEmpty()) RefreshShaderEffects();
    }
}

// ---- the step -----------------------------------------------------------------------

int EGenericObject::RunActions() {
    return mActions->Update();
}

bool EGenericObject::Update() {
    UpdateFromPhysics();
    // While an animation is awaited the actions are not stepped at all. Once it has finished, they
    // resume within this same step.
    if (mWaitForAnimation && IsAnimationFinished()) mWaitForAnimation = false;
    if (!mWaitForAnimation && RunActions() == 3) {
        // The running action asked for its owner to go.
        Hide();
        return true;
    }
    // Comes after the actions, so a move they made this step is placed before the marker, fire and
    // path work below.
    if (mTransformDirty) UpdatePlacement();
    UpdateSelectionMarker();
    EvaluateFireChildren();
    // True ends the step early, with the same return value as the removal above, and skips the
    // carried, trailing and led objects.
    if (FollowPath()) return true;
    UpdateCarriedPerson();
    UpdateTrailingObject();
    UpdateLedObject();
    if (mTrafficState == 3 && mTrafficGroup == 0) UpdateTrafficLight();
    SpreadContamination();
    // Evaluated late so that it reflects what the actions and the path did in this step.
    mIdle = IsIdle();
    UpdateAttachedSounds();
    DrawDebugBox();
    return false;
}

// Returns false in every case: on a client, no local result decides that the object goes.
bool EGenericObject::UpdateOnClient() {
    // The server's state brings what actions, placement, fire and paths would do.
    InterpolateNetState();
    UpdateFromPhysics();
    UpdateSelectionMarker();
    UpdateCarriedPerson();
    UpdateTrailingObject();
    UpdateLedObject();
    UpdateAttachedSounds();
    DrawDebugBox();
    return false;
}

bool EGenericObject::DoUpdate() {
    // This flag is shared by all objects, so the element is added once, by the first object
    // updated, under the first free id.
    static bool registered = false;
    if (!registered) {
        registered = true;
        int id = 1;
        while (VisProfiling_cl::GetElement(id)) ++id;
        VisProfiling_cl::AddElement(id, "GenericObject update", 1, nullptr);
    }
    // A passive game takes its state from the server and must not run the actions a second time
    // itself.
    return GameState::IsPassive() ? UpdateOnClient() : Update();
}

// ---- selection ----------------------------------------------------------------------

void EGenericObject::SelectForPlayer(int player) {
    // Each player has a bit of their own, so several can have the object selected at once, and
    // selecting it again changes nothing.
    mSelectionMask |= PlayerBit(player);
}

void EGenericObject::Select() {
    SelectForPlayer(GameState::CurrentPlayerIndex());
}

bool EGenericObject::IsSelected() const {
    return IsSelectedBy(GameState::CurrentPlayerIndex());
}

void EGenericObject::DeselectForPlayer(int player) {
    const uint32_t bit = PlayerBit(player);
    // The mission is asked only when this player really has the object selected. If it refuses,
    // both the selection and any command waiting for a pick stay.
    if (GameState::Current() && (mSelectionMask & bit))
        if (EMission* mission = GetRunningMission(); mission && !mission->OnDeselect(this)) return;
    mSelectionMask &= ~bit;
    CancelPickCommands(false);
}

void EGenericObject::Deselect() {
    // Unlike DeselectForPlayer, this does not ask the mission, so it cannot be refused. Other
    // players' bits stay.
    mSelectionMask &= ~PlayerBit(GameState::CurrentPlayerIndex());
    CancelPickCommands(false);
}

void EGenericObject::DeselectAll() {
    // Drops the selection of every player at once, again without asking the mission.
    mSelectionMask = 0;
    CancelPickCommands(false);
}

bool EGenericObject::IsControllable() const {
    // Disabled commands rule out control in every mode. Ownership is compared only in multiplayer,
    // so mOwnerPlayer has no effect here in a single-player game.
    if (!mCommandsEnabled) return false;
    if (!GameState::IsMultiplayer()) return true;
    return mOwnerPlayer == GameState::CurrentPlayerIndex();
}
