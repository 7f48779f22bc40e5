// A game object entering the scene, and its tie to the physics simulation: binding the
// prototype's bodies to the entity, switching simulation on and off (with the child
// models and what stands in an open house), taking the simulated pose back, floating,
// contact reports and forces.

#include "Game/effects/Emitter.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EGenericObject.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleEffectTemplate.h"
#include "Game/particles/ParticleLayer.h"
#include "Game/physics/PhysXEntity.h"
#include "Game/physics/PhysicsObjectDesc.h"
#include "Game/physics/PhysicsWorld.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/childstate.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "Game/world/forcefield.h"
#include "net/mpobjectevents.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmeshbuffer.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/variable.h"

#include <cmath>

namespace {

// The null test on Current() comes first, so a caller that gets true may use GameState::Current()
// without testing it again. On clients and in single player the answer is false and nothing is
// queued.
bool GenericObjectPhysicsHostsMultiplayer() {
    GameState* game = GameState::Current();
    return game && GameState::IsMultiplayer() && game->IsHosting();
}

// The cast gives null both for a null entity and for one of another class, so callers test only
// the result.
SwPhysXEntity* AsPhysics(VisBaseEntity_cl* entity) {
    return dynamic_cast<SwPhysXEntity*>(entity);
}

// The drift target counts only when it is set and away from the origin.
bool HasDriftTarget(const VisVector_cl& t) {
    // The unset mark is this exact triple with its mixed signs, hence the comparison by equality.
    // Otherwise one component beyond 0.0001 is enough: (0, 0, 0) does not count, (0, 250, 0) does.
    const bool unset = t.x == -65500.0f && t.y == 65500.0f && t.z == -65500.0f;
    return !unset && (std::fabs(t.x) > 0.0001f || std::fabs(t.y) > 0.0001f || std::fabs(t.z) > 0.0001f);
}

} // namespace

SwPhysXEntity* EGenericObject::GetPhysXEntity() const {
    return AsPhysics(mEntity);
}

// ---- scene entry --------------------------------------------------------------------

void EGenericObject::OnAddedToScene() {
    // The model comes first because the shadow, the emitter layers and the hidden mask below all
    // work on the entity. An object that already has one keeps it.
    if (!mEntity) LoadModel(nullptr);
    EScene* scene = GetScene();
    const bool netCopy = scene && scene->mMakingNetCopy;
    if (UsesFakeShadow() && !netCopy) ApplyFakeShadow(1.0f);

    // Squad units in a running game get their selection marker (hidden until selected).
    if (!EScene::IsEditorRunning() && IsSquadUnit()) {
        CreateSelectionMarker();
        for (VisMeshBufferObject_cl* marker : {mMarkerObject, mMarkerObjectTop})
            if (marker) {
                marker->SetVisibleBitmask(0);
                marker->SetUseEulerAngles(true);
            }
    }
    mMarkerState = 0;
    // A full bar stands for the fire children's average highest heat; an object read back
    // keeps the one it was saved with (its fire children are not read yet).
    if (!netCopy) mBarMaximum = GetAverageFireMaxTemp();

    // Emitters keep the values of each layer that intensity changes scale from, and run.
    if (IsParticlePrototype())
        if (ParticleEffect* effect = Emitter_cl::GetEffectOf(mEntity)) {
            // Cleared first, so that entering a scene again does not append the same layers a
            // second time.
            mEmitterLayers.clear();
            for (int i = 0; i < effect->GetLayerCount(); ++i) {
                const ParticleLayer* layer = effect->GetLayer(i);
                if (!layer) continue;
                const ParticleLayerSettings& l = layer->GetSettings();
                mEmitterLayers.push_back(
                    {l.mBirthRate, l.mSpeedStart, l.mSpeedEnd, l.mSizeStart, l.mSizeEnd});
            }
            // An effect that is already running is left alone rather than started over.
            if (effect->IsStopped() || effect->IsFinished()) effect->Start();
        }

    // The flag belongs to the object while the mask belongs to the entity, so it has to be carried
    // over to an entity that may only just have been loaded.
    if (mEntity && (mObjectFlags & kFlagHidden)) mEntity->SetVisibleBitmask(0);

    mPhysicsHeightAccum = 0.0f;
    mBarCountdown = 0;
}

// ---- binding ------------------------------------------------------------------------

void EGenericObject::InitPhysXEntity(VisBaseEntity_cl* entity) {
    // Binding needs the prototype's description and a place in the scene grid. Without them this
    // returns silently and no bodies are built, so callers read the resulting state back from the
    // entity.
    if (!entity || !mPrototype || !mInSceneGrid) return;
    SwPhysXEntity* physics = AsPhysics(entity);
    if (!physics) return;

    // The description is the prototype's own, taken by reference: a box built here for an empty
    // one is written into the prototype, not into this object.
    EPhysicsObjectDesc& desc = mPrototype->GetPhysics();
    if (desc.GetBodyCount() == 0) desc.BuildFromBoundingBox(entity, PHYS_GEOM_BOX);
    mPhysicsStatic = desc.mStatic;
    // Must come before the Build calls, which take mPhysicsActive as an argument: a static object
    // is never built as simulated.
    if (mPhysicsStatic) mPhysicsActive = false;

    const VisVector_cl position(mPosition.x, mPosition.y, mPosition.z);
    if (mType == kActorPerson && GameState::IsMultiplayer() && q4_mp_noragdolls.GetBool()) {
        // No ragdolls: one upright box of the person's size, bound plainly.
        EPhysicsObjectDesc single;
        // A local description, so that the prototype's ragdoll bodies stay as they are. The box is
        // 14 by 14 and 55 high.
        single.BuildFromBoundingBox(entity, PHYS_GEOM_BOX);
        if (EPhysicsBodyDesc* body = single.GetBody(0); body && !body->mGeoms.empty()) {
            body->mGeoms[0]->mMass = 500.0f;
            body->mGeoms[0]->mSize = VisVector_cl(14.0f, 14.0f, 55.0f, 1.0f);
        }
        // Overrides what was read from the prototype above. If that was static, mPhysicsActive is
        // already false, so the box is built unsimulated, but EnablePhysics can switch it on
        // later.
        single.mEnabled = false;
        single.mStatic = false;
        mPhysicsStatic = false;
        physics->Build(single, false, mPhysicsActive, mPhysicsFrozenAtStart, position, mRotation);
    } else if (mType == kActorPerson) {
        // Persons pass true here to have the bodies matched to the skeleton. A failed match is
        // only printed; the mover and contact settings below are still made.
        if (!physics->Build(desc, true, mPhysicsActive, mPhysicsFrozenAtStart, position, mRotation))
            ConPrint("PhysXEntity: Fehler bei Zuordnung Physik-Bodies <-> Skeleton f\xfcr Objekt %S "
                     "(Prototyp %S).",
                     GetName().GetText(), mPrototype->GetName().GetText());
    } else {
        physics->Build(desc, false, mPhysicsActive, mPhysicsFrozenAtStart, position, mRotation);
    }
    physics->SetMover(mType == kActorVehicle || mType == kActorPerson);
    // Hands the stored setting back in. The object's flag does not change, but the newly built
    // binding needs the callback registered again.
    SetContactReporting(mContactReporting);
}

// Binds one child model with the physics of the child's own prototype, found by matching
// state.mChildId among this prototype's children. An entity that already has actors is left alone,
// so repeated calls do not build twice. An id without a match, or a child without a prototype,
// builds nothing.
void EGenericObject::AttachChildPhysics(VisBaseEntity_cl* entity, EChildState& state,
                                        const VisVector_cl& position, const VisMatrix3x3_cl& rotation) {
    SwPhysXEntity* physics = AsPhysics(entity);
    if (!physics || !mPrototype || physics->HasActors()) return;
    EPrototype* childPrototype = nullptr;
    for (const auto& child : mPrototype->mChildren)
        if (child && child->mId == state.mChildId) childPrototype = child->mPrototype;
    if (!childPrototype) return;
    EPhysicsObjectDesc& desc = childPrototype->GetPhysics();
    if (desc.GetBodyCount() == 0) desc.BuildFromBoundingBox(entity, PHYS_GEOM_BOX);
    // The third and fourth arguments build the child unsimulated and frozen, whatever state the
    // parent is in. EnablePhysics starts it later through mChildModels.
    physics->Build(desc, false, false, true, position, rotation);
    // Goes by the parent's type: the parts of a vehicle or person count as movers too.
    physics->SetMover(mType == kActorVehicle || mType == kActorPerson);
    physics->SetSimulationMode(PHYS_MODE_DYNAMIC);
    physics->SetContactReporting(mContactReporting, &OnPhysicsContact, -1.0f);
}

// Releases the object's own bodies only; child models keep theirs. It also clears mPhysicsActive,
// so a caller that wants a simulated rebuild must set the flag again before InitPhysXEntity, as
// EnablePhysics does.
void EGenericObject::ReleasePhysicsActors() {
    SwPhysXEntity* physics = GetPhysXEntity();
    if (!physics || IsParticlePrototype()) return;
    physics->ReleaseActors();
    mPhysicsActive = false;
}

// ---- switching ----------------------------------------------------------------------

void EGenericObject::EnablePhysics() {
    // Leaves before the child models, the house contents and the event, so with this setting
    // nothing is switched on at all.
    if (GameState::IsMultiplayer() && q4_mp_nophysics.GetBool()) return;
    SwPhysXEntity* physics = GetPhysXEntity();
    // Guards only the object's own body. The children, the contents and the event below are
    // handled even when this body is static or already active.
    if (!mPhysicsStatic && !mPhysicsActive && physics && !IsParticlePrototype()) {
        // The order matters: the release clears mPhysicsActive, and InitPhysXEntity passes that
        // flag to Build. Without setting it in between, the new binding would be made unsimulated.
        if (!physics->HasActors()) {
            ReleasePhysicsActors();
            mPhysicsActive = true;
            InitPhysXEntity(mEntity);
        }
        physics->EnablePhysics();
        // Read back instead of assumed, so that the flag stays false if the entity could not be
        // switched on.
        mPhysicsActive = physics->IsPhysicsEnabled();
        // The object keeps driving the entity until the bodies wake.
        mPhysicsSettled = true;
    }
    for (auto& [id, state] : mChildModels)
        if (SwPhysXEntity* child = AsPhysics(state.mEntity)) child->EnablePhysics();
    // The loop runs over a copy of the ids and looks each object up again, so it stays valid if a
    // call changes the list or an object is gone. Each object inside goes through this same method
    // and, on a host, queues its own event before the house queues its own.
    if (mType == kActorOpenHouse)
        if (EScene* scene = GetScene())
            for (int32_t id : std::vector<int32_t>(mContainedIds))
                if (EGenericObject* inside = scene->FindObject(id)) inside->EnablePhysics();
    if (GenericObjectPhysicsHostsMultiplayer())
        GameState::Current()->QueueEventToClients(
            new MPEnablePhysicsEvent(mID, mPosition, VisQuaternion_cl(mRotation)));
}

void EGenericObject::FreezePhysicsBody() {
    if (SwPhysXEntity* physics = GetPhysXEntity()) physics->Freeze();
}

// The counterpart of EnablePhysics, without the test of q4_mp_nophysics, so bodies that are
// running can be switched off whatever that setting says.
void EGenericObject::DisablePhysics() {
    SwPhysXEntity* physics = GetPhysXEntity();
    if (!mPhysicsStatic && mPhysicsActive && physics && !IsParticlePrototype()) {
        // The unsimulated binding is made anew, unless the description keeps its bodies.
        if (!mPrototype || !mPrototype->GetPhysics().mKeepActors) {
            // Here the cleared mPhysicsActive is wanted: InitPhysXEntity then builds the new
            // binding unsimulated.
            ReleasePhysicsActors();
            InitPhysXEntity(mEntity);
        }
        physics->DisablePhysics();
        mPhysicsActive = physics->IsPhysicsEnabled();
    }
    for (auto& [id, state] : mChildModels)
        if (SwPhysXEntity* child = AsPhysics(state.mEntity)) child->DisablePhysics();
    if (mType == kActorOpenHouse)
        if (EScene* scene = GetScene())
            for (int32_t id : std::vector<int32_t>(mContainedIds))
                if (EGenericObject* inside = scene->FindObject(id)) inside->DisablePhysics();
    if (GenericObjectPhysicsHostsMultiplayer())
        GameState::Current()->QueueEventToClients(
            new MPDisablePhysicsEvent(mID, mPosition, VisQuaternion_cl(mRotation)));
    // Comes last, when the bodies have been switched, and runs even if nothing was active.
    // EnablePhysics makes no such call.
    ERouteFinder::Get().UpdateObject(this);
}

void EGenericObject::SetKinematic(bool kinematic) {
    // Asking for the current state does nothing. A real change is stored and announced even when
    // there is no physics entity to switch.
    if (kinematic == mKinematic) return;
    mKinematic = kinematic;
    OnTransformChanged();
    SwPhysXEntity* physics = GetPhysXEntity();
    if (!physics || IsParticlePrototype()) return;
    if (kinematic) {
        // UpdateFromPhysics skips kinematic bodies. With the object marked as settled, the return
        // to dynamic mode does not take over a pose until the body is found awake.
        mPhysicsSettled = true;
        physics->SetSimulationMode(PHYS_MODE_KINEMATIC);
    } else {
        physics->SetSimulationMode(PHYS_MODE_DYNAMIC);
    }
}

// Driving an object that has a path also makes it kinematic. Passing false clears only this flag
// and leaves the kinematic state as it is.
void EGenericObject::SetPhysicsDriven(bool driven) {
    mPhysicsDriven = driven;
    if (driven && mPath) SetKinematic(true);
}

// ---- contacts -----------------------------------------------------------------------

void EGenericObject::SetContactReporting(bool on, float threshold) {
    // Returns before the flag is stored, so an object without an entity keeps its earlier setting.
    if (!mEntity || IsParticlePrototype()) return;
    mContactReporting = on;
    if (SwPhysXEntity* physics = GetPhysXEntity()) physics->SetContactReporting(on, &OnPhysicsContact, -1.0f);
    for (auto& [id, state] : mChildModels)
        if (SwPhysXEntity* child = AsPhysics(state.mEntity))
            child->SetContactReporting(on, &OnPhysicsContact, threshold);
}

void EGenericObject::OnPhysicsContact(const EPhysicsContact* contact) {
    EScene* scene = GetScene();
    if (!contact || !scene || EScene::IsEditorRunning()) return;
    // Owners are looked up among the scene's objects; other bodies (the ground) give null.
    auto owner = [scene](void* entity) -> EGenericObject* {
        // A static_cast from void* checks nothing: the stored owner must have been a SwPhysXEntity
        // pointer when it was turned into void*.
        auto* physics = static_cast<SwPhysXEntity*>(entity);
        return physics ? scene->FindObjectByEntity(physics) : nullptr;
    };
    // Only the first owner of each side is looked up.
    EGenericObject* a = owner(contact->mOwners0[0]);
    EGenericObject* b = owner(contact->mOwners1[0]);
    // Each side is marked by its own setting, so one contact may touch both objects, one or
    // neither. The mission below is told in every case and must accept null for either side.
    for (EGenericObject* o : {a, b})
        if (o && o->mContactReporting) o->mTouched = true;
    if (EMission* mission = GameState::GetMission())
        mission->OnObjectContact(
            a, b, VisVector_cl(contact->mPoint[0], contact->mPoint[1], contact->mPoint[2]),
            VisVector_cl(contact->mNormal[0], contact->mNormal[1], contact->mNormal[2]), contact->mForce);
}

// ---- the simulated pose ---------------------------------------------------------------

void EGenericObject::UpdateFromPhysics() {
    // While mPhysicsSettled is set the object's transform stands; while it is clear, the body's
    // pose is copied on each call. A body that wakes takes two calls to change over: the first
    // clears the flag, the second copies the pose.
    SwPhysXEntity* physics = GetPhysXEntity();
    if (mPhysicsStatic || !physics || IsParticlePrototype() || !mPhysicsActive ||
        physics->GetSimulationMode() == PHYS_MODE_KINEMATIC)
        return;
    EScene* scene = GetScene();
    if (!mPhysicsSettled) {
        VisVector_cl p = physics->GetPosition();
        if (mType == kActorPerson && scene) {
            // A ragdoll that fell through the ground is put back on it.
            const float surface = scene->GetGrid().GetSurfaceHeight(p.x, p.y);
            // With the surface at 200, a body at 90 is below the limit of 100 and goes to 250; one
            // at exactly 100 stays. The entity is moved as well, or the next step would bring the
            // old height back.
            if (p.z < surface - 100.0f) {
                p.z = surface + 50.0f;
                physics->SetPosition(p);
            }
        }
        mPosition = VisVector_cl(p.x, p.y, p.z, 1.0f);
        mRotation = physics->GetRotationMatrix();
        OnTransformChanged();
        // Tested after the copy, so that the pose in which the body came to rest is still taken
        // over.
        if (physics->IsAsleep()) mPhysicsSettled = true;
    } else if (!physics->IsAsleep()) {
        // The mission hears of it once per waking, not on each simulated step.
        if (EMission* mission = GameState::GetMission()) mission->OnPhysicsUpdate(this);
        mPhysicsSettled = false;
    }
    if (mInWater && scene) {
        // The level is 0.5 with the object's origin at the surface, 1.0 at 20 units below it and 0
        // at 20 above. It is not clamped, so deeper objects pass larger values.
        const float level =
            (scene->GetGrid().GetSurfaceHeight(mPosition.x, mPosition.y) - mPosition.z) * 0.025f + 0.5f;
        physics->ApplyBuoyancy(level, -0.025f);
        if (HasDriftTarget(mDriftTarget)) {
            // The push is the plain difference to the target, so it weakens on the way: 300 units
            // off gives a force of 300, 10 units off gives 10. With z zeroed the drift neither
            // lifts nor sinks the object.
            VisVector_cl push = mDriftTarget - physics->GetPosition();
            push.z = 0.0f;
            physics->AddForce(push, 1);
        }
    }
}

// ---- forces -------------------------------------------------------------------------

int EGenericObject::GetPhysicsBodyCount() const {
    // Counts the bodies of the prototype's description, not those bound to the entity. ApplyForce
    // checks its index against this number.
    return mPrototype ? mPrototype->GetPhysics().GetBodyCount() : 0;
}

// Zero may mean that nothing was fetched yet or that there is no physics entity.
int EGenericObject::GetPhysicsStepCount() const {
    if (!mEntity || IsParticlePrototype()) return 0;
    const SwPhysXEntity* physics = dynamic_cast<const SwPhysXEntity*>(mEntity);
    return physics ? physics->GetFetchCount() : 0;
}

void EGenericObject::ApplyForce(int body, const VisVector_cl& force, const VisVector_cl& position) {
    SwPhysXEntity* physics = GetPhysXEntity();
    if (!mPhysicsActive || !physics || IsParticlePrototype()) return;
    const int bodies = GetPhysicsBodyCount();
    const bool inRange = body >= 0 && body < bodies;
    // A bad index is printed but does not return here, since the host still queues the event. The
    // cast to unsigned keeps it out of range: -1 becomes 4294967295.
    if (!inRange) ConPrint("?EGenericObject::ApplyForce: Parameter bodyNum out of range.");
    // Clients refuse a bad index the same way.
    if (GenericObjectPhysicsHostsMultiplayer())
        GameState::Current()->QueueEventToClients(
            new MPApplyBodyForceEvent(mID, uint32_t(body), force, position));
    if (inRange) physics->AddForceAtPos(body, position, force, 1);
}

// ---- forces from fields ---------------------------------------------------------------

void EGenericObject::ApplyForceToEntity(const VisVector_cl& force) {
    // A client switches its body on first, because the test below drops the force for an inactive
    // one. Elsewhere the caller must have enabled physics already. The host's event comes after
    // that test, so it announces only forces it applies itself.
    if (GameState::IsClient()) EnablePhysics();
    SwPhysXEntity* physics = GetPhysXEntity();
    if (!mPhysicsActive || !physics || IsParticlePrototype()) return;
    if (GenericObjectPhysicsHostsMultiplayer())
        GameState::Current()->QueueEventToClients(new MPApplyForceEvent(mID, force));
    physics->AddForce(force, 1);
}

void EGenericObject::ApplyForceFieldForce(EForceField* field) {
    if (!field) return;
    const VisVector_cl force = field->GetForceAt(mPosition);
    // Tested before ApplyForceToEntity, so that a weak field does not switch on a client's
    // physics. A force of 999 is dropped, one of 1000 is applied.
    if (force.GetLength() < 1000.0f) return;
    ApplyForceToEntity(force);
}

// Builds a field on the stack, centred under the object at mBoxMin.z, and applies it once. It is
// gone on return, so nothing called from here may keep its address.
void EGenericObject::PushSurroundings(float force, float radius) {
    EForceField field(VisVector_cl(mPosition.x, mPosition.y, mBoxMin.z), radius, force);
    field.mType = 1;
    field.mForceType = EForceField::kFalloffQuadratic;
    field.mForceFactor = 1.0f;
    field.mDuration = 1;
    ApplyForceField(&field);
}

// Works in two passes, persons and vehicles first, then plain objects. The grid is asked again for
// the second pass, so it sees what the first one left. Only the second pass leaves out this
// object: a person or vehicle in range of its own field is pushed too.
void EGenericObject::ApplyForceField(EForceField* field) {
    EScene* scene = GetScene();
    if (!field || !scene) return;
    // Reactions may query the grid themselves: work from copies of its answers, and look
    // each one up again since a reaction may remove others.
    auto findIds = [&](uint32_t mask) {
        std::vector<int32_t> ids;
        ESceneGrid& grid = scene->GetGrid();
        if (!grid.FindActorsInSquare(field->mPosition.x, field->mPosition.y, field->mPosition.z,
                                     field->mRadius, mask))
            return ids;
        for (int i = 0; i < grid.GetResultCount(); ++i)
            if (Actor* actor = grid.GetResult(i)) // the masks name game-object kinds only
                ids.push_back(static_cast<EGenericObject*>(actor)->mID);
        return ids;
    };
    for (int32_t id : findIds(kActorPerson | kActorVehicle)) {
        EGenericObject* other = scene->FindObject(id);
        if (!other) continue;
        // A person is made to fall first: its actions are dropped and its body is switched on.
        // Vehicles get no such help and must already be simulated.
        if (other->mType == kActorPerson && !other->mPhysicsActive) {
            other->ClearActions();
            other->EnablePhysics();
        }
        // Tested again because EnablePhysics may have refused, as it does in multiplayer with
        // q4_mp_nophysics set.
        if (other->mPhysicsActive) other->ApplyForceFieldForce(field);
    }
    for (int32_t id : findIds(kActorObject)) {
        EGenericObject* other = scene->FindObject(id);
        if (other && other != this && other->mPhysicsActive) other->ApplyForceFieldForce(field);
    }
}
