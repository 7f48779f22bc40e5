// How a game object gets its engine entity: the model (or emitter) of its prototype,
// its measurements, the child models and fire children, and the look of its burn states.

#include "Game/effects/EFireObject.h"
#include "Game/effects/Emitter.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/prototypes/EFireChild.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/EDirtSpot.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "Game/state/Helpers.h"
#include "net/mpobjectevents.h"
#include "platform/engine/vcollision.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vvisibility.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/variable.h"

#include <cstring>
#include <vector>

namespace {

// CreateModelEntity falls back to this model when the wanted one is missing or has no vertices, so
// the object still gets an entity.
constexpr const char* kEmptyModel = "mod:Models/Objects/Misc/empty.MODEL";
// The entity kinds passed to CreateEngineEntity. The physics kind is given a model file and no
// parameters, the emitter kind no file and a parameter text.
constexpr int kEntityPhysics = 0;
constexpr int kEntityEmitter = 1;

// A narrow name of at most 1023 characters, as the engine takes file names.
BLString EngineName(const BLWString& name) {
    BLString narrow = name.ToNarrow();
    // Cutting drops the end of the name: of 1030 characters the last 7 go, and the extension with
    // them.
    if (narrow.GetLength() > 1023) narrow = narrow.Left(1023);
    return narrow;
}

bool EndsWithModel(const char* name) {
    const size_t n = std::strlen(name);
    // The length test comes first because n is unsigned: for a shorter name n - 6 would wrap round
    // and point far outside the text. For "tree.MODEL" n is 10 and the comparison starts at index
    // 4.
    return n >= 6 && BLString(name + n - 6).Compare(".MODEL") == 0;
}

// The parameter text that makes an emitter entity play an effect file.
BLString EmitterParameters(const BLWString& file) {
    // For the file fx.xml the result is EmitterFile="fx.xml", with the quotes as part of the text.
    BLString text("EmitterFile=\"");
    text += EngineName(file);
    text += "\"";
    return text;
}

// Takes the pointer by reference and leaves it null on every path, also when the engine has
// already dropped the entity. The user data is cleared before the removal, so the entity no longer
// leads back to its game object.
void RemoveEntity(VisBaseEntity_cl*& entity) {
    if (entity && Vision::Game.IsEntityAlive(entity)) {
        entity->SetUserData(nullptr);
        Vision::Game.RemoveEntity(entity);
    }
    entity = nullptr;
}

bool InAGame() {
    return !EScene::IsEditorRunning();
}

bool GenericObjectModelHostsMultiplayer() {
    GameState* game = GameState::Current();
    return game && GameState::IsMultiplayer() && game->IsHosting();
}

} // namespace

// ---- the model ----------------------------------------------------------------------

void EGenericObject::LoadModelWide(const char16_t* name) {
    // Null is passed on as null because LoadModel reads it as "use the prototype's own model".
    if (!name) {
        LoadModel(nullptr);
        return;
    }
    // The temporary strings live until the call returns, so LoadModel must not keep the pointer it
    // is given.
    LoadModel(EngineName(BLWString(name)).GetText());
}

// Replaces the entity and everything that hangs on it. The result is true even when no entity
// could be made, so callers that need one must test mEntity.
bool EGenericObject::LoadModel(const char* name) {
    EScene* scene = GetScene();
    // While the scene makes a net copy, the fire children are left as they are and the burn state
    // is not applied again.
    const bool netCopy = scene && scene->mMakingNetCopy;

    // 1. The old entity goes; the editor keeps the prototype's model resident, and a game
    // makes the model a precached prototype left for its first use.
    mAnimController.Reset();
    RemoveEntity(mEntity);
    if (EScene::IsEditorRunning() && mPrototype)
        mPrototype->CreatePersistentModel();
    else if (mPrototype)
        mPrototype->EnsurePersistentModel();

    // 2.-4. The new entity and its settings.
    mEntity = CreateModelEntity(name);

    // 5. Bounds from the model's box at the object's transform.
    UpdateBounds();

    // 6.-7. Child states, then the fire children unless the scene copies the object.
    RefreshChildStates();
    // Each fire's index is also the index of its record in the prototype. The list is therefore
    // emptied and resized to the prototype's count, with null in every slot, before any fire is
    // made.
    if (!netCopy && mPrototype && scene) {
        for (EFireObject*& fire : mFireChildren) {
            if (!fire) continue;
            scene->RemoveActor(fire);
            // Only the editor deletes the fire here. In a game the pointer is just dropped after
            // RemoveActor.
            if (EScene::IsEditorRunning()) delete fire;
            fire = nullptr;
        }
        mFireChildren.clear();
        mFireChildren.resize(mPrototype->mFireChildren.size(), nullptr);
        RecreateFireChildrenFrom(0);
        PlaceFireChildren();
    }

    // 9. Animations, physics and the burn state's look.
    SetupAnimations();
    if (!IsParticlePrototype()) InitPhysXEntity(mEntity);
    // The force flag is needed because the state equals mBurnState, and SetBurnState would
    // otherwise return at once. It can swap the entity again and cut the fuel of the fires just
    // made, so it must follow their creation.
    if (mBurnState != kBurnNormal && !netCopy) SetBurnState(mBurnState, true);

    // 10. Shadows and shader effects.
    if (mEntity && mPrototype) SetEntityVisibleAndShadows(mEntity, mPrototype->mCastShadow);
    // Comes after the shadow and visibility call, so a hidden object ends with mask 0 whatever
    // that call has set.
    if (mEntity && (mObjectFlags & kFlagHidden)) mEntity->SetVisibleBitmask(0);
    RefreshShaderEffects();

    // 11.
    if (EScene::IsEditorRunning()) mEntityMissing = false;
    return true;
}

// Builds and sets up an entity but does not store it; the caller assigns it to mEntity. The
// position, rotation, type and burn-independent settings are all taken from the object as it
// stands now.
VisBaseEntity_cl* EGenericObject::CreateModelEntity(const char* name) {
    const BLWString modelName = mPrototype ? mPrototype->mModelName : BLWString();
    const bool particle = IsParticlePrototype();
    VisBaseEntity_cl* entity = nullptr;
    // A given name wins over the prototype, even for a particle prototype, and gets its extension
    // added if it has none: "house" becomes "house.MODEL". The prototype's own name is used as it
    // is written.
    if (name) {
        BLString file(name);
        if (!EndsWithModel(name)) file += ".MODEL";
        entity = CreateEngineEntity(kEntityPhysics, mPosition, file.GetText(), nullptr);
    } else if (particle) {
        entity =
            CreateEngineEntity(kEntityEmitter, mPosition, nullptr, EmitterParameters(modelName).GetText());
    } else {
        entity = CreateEngineEntity(kEntityPhysics, mPosition, EngineName(modelName).GetText(), nullptr);
    }
    if (entity && q4_novistest.GetBool()) entity->SetExcludeFromVisTest(true);

    // An entity without a mesh, or with a mesh of no vertices, counts as not found. Emitters are
    // left out of this test.
    const bool empty =
        entity && !particle && (!entity->GetMesh() || entity->GetMesh()->GetNumOfVertices() == 0);
    if (!entity || empty) {
        ConPrintAndLog("!Model not found: %S", modelName.GetText());
        if (entity) Vision::Game.RemoveEntity(entity);
        entity = CreateEngineEntity(kEntityPhysics, mPosition, kEmptyModel, nullptr);
    }
    // Null is returned only when the empty model could not be created either.
    if (!entity) return nullptr;

    // The user data leads from an entity, for instance one hit by a trace, back to its game
    // object. RemoveEntity clears it again.
    entity->SetUserData(this);
    entity->SetUserType(mType);
    entity->SetPosition(VisVector_cl(mPosition.x, mPosition.y, mPosition.z));
    entity->SetRotationMatrix(mRotation);
    if (particle) {
        entity->SetTraceAccuracy(0);
    } else {
        if (mPrototype) mPrototype->LoadAnimations(entity, false);
        // A person gets 7 when enclosed and 2 otherwise. Anything else gets 7 in the editor, when
        // it is not a plain object, or when its prototype belongs in the grid. A plain object
        // outside the grid thus has 0 in a game but 7 in the editor.
        int accuracy = 0;
        if (mType == kActorPerson)
            accuracy = (mObjectFlags & kFlagEnclosed) ? 7 : 2;
        else if (EScene::IsEditorRunning() || mType != kActorObject || PrototypeInGrid())
            accuracy = 7;
        entity->SetTraceAccuracy(accuracy);
        entity->SetAmbientColor(V_RGBA::WHITE);
        // The cast gives null for a missing prototype or one that is not a person, so those keep
        // their normal scale.
        if (const auto* person = dynamic_cast<const EPrototypePerson*>(mPrototype);
            person && person->mGender == 2)
            entity->SetScaling(0.7f);
    }
    entity->SetThinkFunctionStatus(false);
    entity->SetPreThinkFunctionStatus(false);
    return entity;
}

// The child entities and fires go first, but the child states stay. LoadModel can therefore
// rebuild the enabled children around the new entity. The animation pointer is cleared before the
// second setup so that it starts afresh.
void EGenericObject::ChangeModel(const char* name) {
    DestroyChildren();
    LoadModel(name);
    if (mPrototype) mPrototype->LoadAnimations(mEntity, false);
    mCurrentAnimation = nullptr;
    SetupAnimations();
}

void EGenericObject::ChangeModelWide(const char16_t* name) {
    DestroyChildren();
    LoadModelWide(name);
    if (mPrototype) mPrototype->LoadAnimations(mEntity, false);
    mCurrentAnimation = nullptr;
    SetupAnimations();
}

// ---- burn states --------------------------------------------------------------------

void EGenericObject::SetBurnState(int32_t state, bool force) {
    // Asking for the current state does nothing unless forced. Particle objects have no burn
    // states, not even when forced.
    if ((state == mBurnState && !force) || IsParticlePrototype()) return;

    EScene* scene = GetScene();
    // Read before the object leaves the grid. The last step adds it back only if it was
    // registered, so a change of state never puts an unregistered object into the grid.
    const bool registered = mCellMinX >= 0;
    if (scene) scene->GetGrid().RemoveActor(this, true);
    PlayAnimation(BLString("none"), true, false, false);
    // Set before the children are refreshed below, because their burn masks are tested against
    // this field.
    mBurnState = state;

    auto eachFire = [this](auto&& f) {
        for (EFireObject* fire : mFireChildren)
            if (fire) f(*fire);
    };
    // Stays null without a prototype or for a state other than these three; then no entity is
    // swapped and the darkening is unchanged.
    const BLWString* model = nullptr;
    if (mPrototype) {
        if (state == kBurnNormal) model = &mPrototype->mModelName;
        if (state == kBurnHalf) model = &mPrototype->mHalfBurnedModelName;
        if (state == kBurnFull) model = &mPrototype->mFullBurnedModelName;
    }

    if (state == kBurnFull && mPrototype && mPrototype->mDirtSpot && scene) {
        auto spot = std::make_unique<EDirtSpot>();
        // The mark gets the object's position and radius, and its ownership then moves to the
        // scene's list.
        spot->Init(this, mPosition, GetRadius(), 180.0f);
        scene->mDirtspots.push_back(std::move(spot));
    }
    // Burnt down: the healthy civilians and animals inside die.
    if (state == kBurnFull)
        if (EOpenHouse* house = AsOpenHouse(this)) house->KillOccupantsByFire();

    bool lookOnly = false; // the state has no model of its own: only the darkening changes
    if ((state == kBurnHalf || state == kBurnFull) && model && model->IsEmpty()) {
        lookOnly = true;
        RebuildLights();
        // The children are removed and built anew so that those made for the new state appear and
        // the others go. The child states survive the removal.
        RemoveChildEntities();
        RefreshChildStates();
        // Only a forced change touches the fuel: 80 becomes 40 when half burnt and 0 when fully
        // burnt. Otherwise the fires keep what they have.
        if (force)
            eachFire([state](EFireObject& f) { f.mFuel = state == kBurnHalf ? f.mFuel * 0.5f : 0.0f; });
        mDarken = state == kBurnHalf ? 0.4f : 0.8f;
        RefreshShaderEffects();
    } else if (model) {
        VisBaseEntity_cl* old = mEntity;
        mAnimController.Reset();
        // This clears only the local pointer. Until the assignment that follows, mEntity still
        // holds the removed entity, so nothing in between may use it.
        RemoveEntity(old);
        mEntity = CreateModelEntity(EngineName(*model).GetText());
        UpdateEntityTransform();
        RebuildLights();
        RemoveChildEntities();
        RefreshChildStates();
        // The darkening is applied on top of a burnt model too: 0 for normal, 0.4 for half and 0.8
        // for fully burnt.
        mDarken = state == kBurnNormal ? 0.0f : state == kBurnHalf ? 0.4f : 0.8f;
        if (force) {
            if (state == kBurnNormal) eachFire([](EFireObject& f) { f.SetSmut(0.0f); });
            if (state == kBurnHalf) eachFire([](EFireObject& f) { f.mFuel *= 0.5f; });
            if (state == kBurnFull) eachFire([](EFireObject& f) { f.mFuel = 0.0f; });
        }
        RefreshShaderEffects();
    }
    // A new entity has no animations, physics or shadow settings yet. The darkened look keeps the
    // old entity and so keeps these.
    if (!lookOnly) {
        SetupAnimations();
        if (!IsParticlePrototype()) InitPhysXEntity(mEntity);
        if (mEntity && mPrototype) SetEntityVisibleAndShadows(mEntity, mPrototype->mCastShadow);
        RefreshShaderEffects();
    }
    // Open doors are posed anew on the new look.
    if (EOpenHouse* house = AsOpenHouse(this))
        for (auto& [id, door] : house->mDoorStates)
            if (door.mState == EOpenHouse::kDoorOpen || door.mState == EOpenHouse::kDoorAlwaysOpen) {
                house->PlayDoorAnim(id, false, 0.0f);
                house->PlayDoorAnim(id, true, 0.0f);
            }
    if (scene && registered) scene->GetGrid().AddActor(this);
}

// ---- children -----------------------------------------------------------------------

void EGenericObject::InitChildren() {
    if (mChildModels.empty() && mFireChildren.empty()) return;
    if (mPrototype) {
        // In a game both ways only place children that already exist; neither creates a missing
        // entity. Outside a game the whole child list is brought into line with the prototype
        // instead.
        if (InAGame() && q4_fastchildupdate.GetBool()) {
            PlaceChildModels();
        } else if (InAGame()) {
            for (const auto& child : mPrototype->mChildren) {
                if (!child || child->mInstantiate) continue;
                auto it = mChildModels.find(child->mId);
                if (it == mChildModels.end() || !it->second.mEntity) continue;
                // The burn status is a bit mask: a child with 6 shows in states 2 and 4 but not in
                // state 1.
                if (child->mBurnStatus & mBurnState) PlaceChildEntity(*child, it->second);
            }
        } else {
            CreateChildren(false);
        }
    }
    // Makes new fires only if their number differs from the prototype's; the placing runs in
    // either case.
    RecreateFireChildren();
    PlaceFireChildren();
}

void EGenericObject::RefreshChildStates() {
    // An object with neither child states nor fires is left alone, so a refresh never gives
    // children to an object that had none.
    if (mChildModels.empty() && mFireChildren.empty()) return;
    CreateChildren(false);
}

// With createMissing, prototype children without a state get one that is enabled. Without it they
// are skipped in a game, while outside a game they get a disabled state and no entity.
void EGenericObject::CreateChildren(bool createMissing) {
    if (!mPrototype) return;
    auto defaultState = [createMissing](int32_t id) {
        EChildState state;
        state.mChildId = id;
        state.mEnabled = createMissing;
        state.mFlag = false;
        state.mVisible = true;
        return state;
    };
    if (!InAGame()) {
        // Outside a game the states follow the prototype's list exactly.
        for (auto it = mChildModels.begin(); it != mChildModels.end();) {
            bool known = false;
            for (const auto& child : mPrototype->mChildren)
                known = known || (child && child->mId == it->first);
            if (known) {
                ++it;
                continue;
            }
            VisBaseEntity_cl* entity = it->second.mEntity;
            RemoveEntity(entity);
            // The erase returns the next valid position, which is why the iterator is advanced
            // only in the branch that keeps the entry.
            it = mChildModels.erase(it);
        }
        for (const auto& child : mPrototype->mChildren) {
            if (!child) continue;
            auto it = mChildModels.find(child->mId);
            if (it == mChildModels.end())
                it = mChildModels.emplace(child->mId, defaultState(child->mId)).first;
            CreateChildModel(*child, it->second);
        }
        return;
    }

    EScene* scene = GetScene();
    // Children marked for instantiation become scene objects of their own instead of entities of
    // this one. The flag is only read here: a call while it is still false adds the objects again.
    if (!mChildrenReady && scene) {
        for (const auto& child : mPrototype->mChildren) {
            if (!child || !child->mInstantiate || !child->mPrototype) continue;
            auto it = mChildModels.find(child->mId);
            // With createMissing every such child is made; otherwise only one whose state exists
            // and is enabled.
            if (!createMissing && (it == mChildModels.end() || !it->second.mEnabled)) continue;
            auto* object =
                dynamic_cast<EGenericObject*>(scene->AddObjectFromPrototype(child->mPrototype, -1));
            if (!object) continue;
            object->SetPlacementMode(kPlacePhysics);
            object->SetName(child->mName);
            // In an open house the tie is made on both sides: the child stores the house's id and
            // the house lists the child's. A name that contains "notinhouse" in any casing, such
            // as Dog_NotInHouse, is left out.
            if (mPrototype->GetClassCode() == EPrototype::kOpenHouse &&
                child->mName.FindNoCase(u"notinhouse") < 0) {
                object->mContainingHouseId = mID;
                mContainedIds.push_back(object->mID);
            }
            // Turns the child's local place into a world place. With the parent at (100, 0, 0)
            // turned by 180 degrees about z, a child at (10, 0, 0) lands at (90, 0, 0). The route
            // finder is told afterwards, when the place is final.
            object->SetTransformAndPlace(mRotation * child->mPosition + mPosition,
                                         mRotation * child->mRotation);
            ERouteFinder::Get().UpdateObject(object);
        }
    }
    for (const auto& child : mPrototype->mChildren) {
        if (!child || child->mInstantiate) continue;
        auto it = mChildModels.find(child->mId);
        if (it == mChildModels.end()) {
            if (!createMissing) continue;
            it = mChildModels.emplace(child->mId, defaultState(child->mId)).first;
        }
        CreateChildModel(*child, it->second);
    }
}

void EGenericObject::PlaceChildEntity(const EPrototypeChild& child, EChildState& state) {
    // The local placement is stored even when there is no entity to move.
    state.mPosition = child.mPosition;
    state.mRotation = child.mRotation;
    if (!state.mEntity) return;
    const VisVector_cl at = mRotation * child.mPosition + VisVector_cl(mPosition.x, mPosition.y, mPosition.z);
    state.mEntity->SetPosition(at);
    state.mEntity->SetRotationMatrix(mRotation * child.mRotation);
    // A child emitter's effect is placed with its entity (it does not follow by itself).
    if (ParticleEffect* effect = Emitter_cl::GetEffectOf(state.mEntity)) {
        effect->SetPosition(at);
        effect->SetOrientation(mRotation * child.mRotation);
    }
}

void EGenericObject::PlaceChildModels() {
    if (!mPrototype) return;
    for (const auto& child : mPrototype->mChildren) {
        if (!child || child->mInstantiate) continue;
        auto it = mChildModels.find(child->mId);
        if (it == mChildModels.end()) continue;
        EChildState& state = it->second;
        if (!state.mEnabled || !(child->mBurnStatus & mBurnState)) {
            RemoveEntity(state.mEntity);
            return;
        }
        PlaceChildEntity(*child, state);
    }
}

// Brings one child into line with its state, and can be called repeatedly: an existing entity is
// kept and only placed again, a missing one is created, and one that is disabled or wrong for the
// burn state is removed.
void EGenericObject::CreateChildModel(const EPrototypeChild& child, EChildState& state) {
    if (!state.mEnabled || !(child.mBurnStatus & mBurnState)) {
        RemoveEntity(state.mEntity);
        return;
    }
    EPrototype* proto = child.mPrototype;
    if (!state.mEntity) {
        const BLWString model = proto ? proto->mModelName : BLWString();
        if (proto && proto->mIsParticle)
            state.mEntity = CreateEngineEntity(kEntityEmitter, VisVector_cl(0, 0, 0), nullptr,
                                               EmitterParameters(model).GetText());
        else
            state.mEntity = CreateEngineEntity(kEntityPhysics, VisVector_cl(0, 0, 0),
                                               EngineName(model).GetText(), nullptr);
        if (!state.mEntity) {
            // Disabling the child stops later refreshes from trying to load the same model again,
            // until something enables it anew.
            state.mEnabled = false;
            ConPrint("?Could not load child model %s", EngineName(model).GetText());
            return;
        }
        if (q4_novistest.GetBool()) state.mEntity->SetExcludeFromVisTest(true);
        state.mEntity->SetUserData(this);
        state.mEntity->SetUserType(mType);
        const bool untraced = mType == kActorObject && !EScene::IsEditorRunning() && !PrototypeInGrid();
        state.mEntity->SetTraceAccuracy(untraced ? 0 : 7);
        state.mEntity->SetAmbientColor(V_RGBA::WHITE);
        // Only houses give their children collision, and only when the entity is new. The world
        // transform is passed in because the entity still stands at the origin at this point.
        if ((mType == kActorHouse || mType == kActorOpenHouse) && proto && proto->mCollision &&
            !proto->mIsParticle)
            AttachChildPhysics(state.mEntity, state,
                               mRotation * child.mPosition +
                                   VisVector_cl(mPosition.x, mPosition.y, mPosition.z),
                               mRotation * child.mRotation);
    }
    PlaceChildEntity(child, state);
    // A child that is not visible keeps its entity, undrawn and with trace accuracy 0, so showing
    // it again needs no loading.
    state.mEntity->SetVisibleBitmask(state.mVisible ? 1u : 0u);
    state.mEntity->SetTraceAccuracy(state.mVisible ? 7 : 0);
}

void EGenericObject::RemoveChildEntities() {
    // Only the entities go. The states keep their enabled flags, from which CreateChildren can
    // rebuild.
    for (auto& [id, state] : mChildModels) RemoveEntity(state.mEntity);
}

// Gives null when the child has no state or no entity. The state stays enabled, so the next
// refresh may build a new entity for it.
VisBaseEntity_cl* EGenericObject::RemoveChildModelEntity(int32_t childId) {
    auto it = mChildModels.find(childId);
    if (it == mChildModels.end() || !it->second.mEntity) return nullptr;
    VisBaseEntity_cl* entity = it->second.mEntity;
    entity->SetUserData(nullptr);
    if (Vision::Game.IsEntityAlive(entity)) Vision::Game.RemoveEntity(entity);
    it->second.mEntity = nullptr;
    return entity;
}

// Forgets the states as well, and with them which children were enabled. In a game a plain refresh
// cannot bring them back; that takes CreateChildren with createMissing.
void EGenericObject::DestroyChildModels() {
    RemoveChildEntities();
    mChildModels.clear();
}

void EGenericObject::DestroyChildren() {
    RemoveChildEntities();
    EScene* scene = GetScene();
    for (EFireObject* fire : mFireChildren) {
        if (!fire) continue;
        if (scene) scene->RemoveActor(fire);
        // Without a scene there is nothing to take the fire out of, so it is deleted directly, as
        // it is in the editor.
        if (!scene || EScene::IsEditorRunning()) delete fire;
    }
    mFireChildren.clear();
}

void EGenericObject::SetChildEnabled(int32_t childId, bool enabled) {
    // A multiplayer host tells its clients of the change first, and only for objects with a valid
    // id.
    if (GenericObjectModelHostsMultiplayer() && mID >= 0)
        GameState::Current()->QueueEventToClients(new MPChildEnabledEvent(mID, childId, enabled));
    auto it = mChildModels.find(childId);
    if (it == mChildModels.end()) {
        EChildState state;
        state.mChildId = childId;
        state.mVisible = true;
        it = mChildModels.emplace(childId, state).first;
    }
    // The flag is written before the refresh, which acts on it by creating or removing the entity.
    // Outside a game the refresh can also erase the entry, so the iterator must not be used after
    // it.
    it->second.mEnabled = enabled;
    RefreshChildStates();
}

void EGenericObject::SetChildEnabledByRecord(const EPrototypeChild* child, bool enabled) {
    if (child) SetChildEnabled(child->mId, enabled);
}

bool EGenericObject::IsChildEnabled(const EPrototypeChild* child) const {
    if (!child) return false;
    auto it = mChildModels.find(child->mId);
    return it != mChildModels.end() && it->second.mEnabled;
}

// ---- fire children ------------------------------------------------------------------

void EGenericObject::RecreateFireChildren() {
    // Equal counts are taken to mean that the fires are already there, and nothing is rebuilt.
    if (!mPrototype || mFireChildren.size() == mPrototype->mFireChildren.size()) return;
    EScene* scene = GetScene();
    if (!scene) return;
    for (EFireObject*& fire : mFireChildren) {
        if (!fire) continue;
        scene->RemoveActor(fire);
        if (EScene::IsEditorRunning()) delete fire;
        fire = nullptr;
    }
    mFireChildren.assign(mPrototype->mFireChildren.size(), nullptr);
    RecreateFireChildrenFrom(0);
}

// The caller must size the list first: this fills slots and never adds any. A fire that cannot be
// created leaves its slot null, which is why the loops over the fires test for null.
void EGenericObject::RecreateFireChildrenFrom(size_t first) {
    EScene* scene = GetScene();
    if (!scene || !mPrototype) return;
    for (size_t i = first; i < mFireChildren.size() && i < mPrototype->mFireChildren.size(); ++i) {
        const EFireChild* record =
            mPrototype->mFireChildren[i] ? mPrototype->mFireChildren[i]->GetDescription() : nullptr;
        EFireObject* fire = scene->CreateFireObject(false);
        if (!fire) continue;
        fire->mParent = this;
        fire->SetFromRecord(record);
        // The fire starts at the object's own origin. The record's offset is added by
        // PlaceFireChildren, which has to run afterwards.
        fire->SetTransform(mPosition, mRotation);
        mFireChildren[i] = fire;
        if (!record) continue;
        auto state = mFireChildStates.find(record->mId);
        if (state == mFireChildStates.end()) continue;
        // The stored pair overrides the record: the first value makes the fire active, the second
        // lights it, but only if it is active. So (1, 1) burns, (1, 0) is active but unlit, and
        // (0, 1) stays out.
        fire->mActive = state->second.first != 0;
        if (state->second.first && state->second.second) fire->Ignite(false);
    }
}

void EGenericObject::PlaceFireChildren() {
    if (!mPrototype) return;
    for (size_t i = 0; i < mFireChildren.size() && i < mPrototype->mFireChildren.size(); ++i) {
        EFireObject* fire = mFireChildren[i];
        const EFireChild* record =
            mPrototype->mFireChildren[i] ? mPrototype->mFireChildren[i]->GetDescription() : nullptr;
        if (!fire) continue;
        // A fire without a record sits at the object's origin.
        const VisVector_cl offset = record ? record->mPosition : VisVector_cl(0, 0, 0);
        fire->SetTransform(mRotation * offset + mPosition, mRotation);
        // The soot grid lies in the object's own space.
        fire->SetSmutPosition(mPosition);
        fire->SetSmutRotation(mRotation);
    }
}

void EGenericObject::SampleFireChildSurfaces(int raysPerSide) {
    // At least two rays per side are needed because the spacing divides by raysPerSide - 1.
    if (!mEntity || !mPrototype || raysPerSide < 2) return;
    VisCollisionToolkit_cl toolkit;
    const VColorRef hitColour(0, 255, 0, 255), missColour(255, 0, 0, 255);
    for (size_t i = 0; i < mFireChildren.size() && i < mPrototype->mFireChildren.size(); ++i) {
        EFireObject* fire = mFireChildren[i];
        if (!fire) continue;
        const VisVector_cl from = fire->mPosition;
        // The rays aim at a square of the fire's outer radius that lies one radius below
        // the point, and reach twice as far.
        const float radius = fire->mOuterRadius > 1.0f ? fire->mOuterRadius : 1.0f;
        std::vector<VisVector_cl> samples;
        for (int row = 0; row < raysPerSide; ++row)
            for (int column = 0; column < raysPerSide; ++column) {
                // Spreads the columns evenly from -1 to 1: three rays per side give -1, 0 and 1,
                // and nine rays in all.
                const float u = -1.0f + 2.0f * float(column) / float(raysPerSide - 1);
                const float v = -1.0f + 2.0f * float(row) / float(raysPerSide - 1);
                // For a radius of 50 with u = 1 and v = 0 the ray ends at from + (100, 0, -100).
                const VisVector_cl to = from + VisVector_cl(u * radius, v * radius, -radius) * 2.0f;
                toolkit.TraceLine(from, to);
                // Hits on other entities are passed over, so something standing in front does not
                // hide the object's own surface from the sampling.
                const VisTraceLineInfo_t* own = nullptr;
                for (const VisTraceLineInfo_t& hit : toolkit.GetTraceInfoTable())
                    if (hit.detected && hit.colliderEntity == mEntity) {
                        own = &hit;
                        break;
                    }
                // A ray that misses adds nothing, so the list may hold fewer points than rays, or
                // none.
                if (own) samples.push_back(own->touchPoint);
                Vision::Game.DrawSingleLine(from, own ? own->touchPoint : to, own ? hitColour : missColour,
                                            1.0f);
            }
        fire->SetSurfaceSamples(std::move(samples));
    }
}

void EGenericObject::RenderPush() {
    // Without a collection, or when the object is not marked, the soot meshes are not submitted
    // either.
    if (!sRenderCollection || !mRenderPushMarked) return;
    const VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    const VisVisibilityCollector_cl* collector = main ? main->GetVisibilityCollector() : nullptr;
    // The frustum test guards only the entity, and needs a box that is not empty. The fires' soot
    // meshes below are submitted whether or not the object is in view.
    if (mEntity && collector && !mBoxEmpty &&
        collector->GetViewFrustum().Overlaps(VisBoundingBox_cl(mBoxMin, mBoxMax)))
        sRenderCollection->push_back(mEntity);
    for (EFireObject* fire : mFireChildren) {
        if (fire) fire->SubmitSmutMesh();
    }
}
