#pragma once
// The engine entity of a game object whose body is simulated: builds the actors of a
// physics description (one actor, or one per bone for a ragdoll), switches them between
// dynamic, frozen and kinematic, copies simulated poses back, applies forces and
// buoyancy and passes contact reports on.
#include "Game/BaseGameEntity.h"

#include <functional>
#include <memory>
#include <vector>

class NxActor;
class NxJoint;
struct NxActorDesc;
struct NxShapeDesc;
class EPhysicsObjectDesc;
struct EPhysicsBodyDesc;
struct EPhysicsGeomDesc;
struct EPhysicsJointDesc;
struct EPhysicsContact;

// Simulation modes.
enum { PHYS_MODE_DYNAMIC = 0, PHYS_MODE_FROZEN = 1, PHYS_MODE_KINEMATIC = 2 };

// The skeleton side of a ragdoll: the entity's bones, their current world transforms and
// the custom bone values of the final animation result that the ragdoll writes.
class EPhysicsSkeleton {
public:
    virtual ~EPhysicsSkeleton() = default;
    // -1 when the skeleton has no bone of that name.
    virtual int GetBoneIndexByName(const char* name) const = 0;
    // Whether an animation configuration with a final result exists.
    virtual bool HasAnimationResult() const = 0;
    virtual void GetBoneWorldTransform(int bone, VisVector_cl& pos, VisQuaternion_cl& rot) const = 0;
    virtual VisVector_cl GetCustomBoneTranslation(int bone) const = 0;
    virtual VisQuaternion_cl GetCustomBoneRotation(int bone) const = 0;
    virtual void SetCustomBoneTranslation(int bone, const VisVector_cl& t) = 0;
    virtual void SetCustomBoneRotation(int bone, const VisQuaternion_cl& q) = 0;
    // The result stops overriding the simulated bones' state when physics takes over.
    virtual void ClearResultState() {}
};

struct EPhysicsBone {
    NxActor* mActor = nullptr;
    int mBoneIndex = -1;
    bool mLeaf = true;
    int mParent = -1;
    std::vector<int> mChildren;
    std::vector<EPhysicsJointDesc*> mJointDescs; // owned by the description
    std::vector<NxJoint*> mJoints;
};

struct EPhysicsActorState {
    VisVector_cl mPosition; // engine units
    VisQuaternion_cl mOrientation;
    VisVector_cl mLinearVelocity;  // engine units per second
    VisVector_cl mAngularVelocity; // radians per second
};

struct EPhysicsEntityState {
    int mMode = 0;
    VisVector_cl mModelOffset{0, 0, 0};
    bool mEnabled = true, mStatic = false, mMeshFallback = false, mSuspended = false;
    int mBuildStamp = 0;
    bool mRagdoll = false, mAsleep = true;
    int mGraceCount = 0, mCalmCount = 0;
    std::vector<EPhysicsActorState> mActors;
};

class SwPhysXEntity : public BaseGameEntity_cl {
    VIS_DECLARE_TYPE(SwPhysXEntity)
public:
    using ContactCallback = std::function<void(const EPhysicsContact*)>;

    SwPhysXEntity();
    ~SwPhysXEntity() override;

    // The operations the game objects call are virtual, so that tests can stand in a
    // recording entity for the simulated one.
    // Building (the further flag is not used).
    virtual bool Build(const EPhysicsObjectDesc& desc, bool ragdollWanted, bool physicsEnabled, bool unused,
                       const VisVector_cl& pos, const VisMatrix3x3_cl& rot);
    NxActor* CreateActor(NxActorDesc& desc, const VisVector_cl& pos, int mode, float density);
    virtual void ReleaseActors();
    virtual bool HasActors() const { return !mActors.empty(); }

    virtual void SetSimulationMode(int mode);
    virtual int GetSimulationMode() const { return mMode; }
    virtual bool EnablePhysics();
    virtual bool DisablePhysics();
    virtual bool IsPhysicsEnabled() const { return mEnabled; }
    void SuspendSimulation();
    // The bodies come to rest where they are: no motion, asleep, no grace fetches.
    void Freeze();
    void ResumeSimulation();
    virtual void SetContactReporting(bool on, ContactCallback callback, float threshold);

    float GetTotalMass() const;
    virtual void AddForce(const VisVector_cl& force, int forceMode);
    virtual void AddForceAtPos(int actorIndex, const VisVector_cl& point, const VisVector_cl& force,
                               int forceMode);
    virtual void ApplyBuoyancy(float strength, float heightFactor);
    void TranslateRagdoll(const VisVector_cl& offset);

    // After every fetch of the world, for registered (dynamic) entities.
    void UpdateFromActors();
    void PushBonesToActors();
    bool PullBonesFromActors();

    bool SaveState(EPhysicsEntityState& out) const;
    bool RestoreState(const EPhysicsEntityState& in);

    // The ragdoll's view of a skeleton (not owned) in place of the entity's own; without
    // one, the skeleton of the entity's model serves; without either there is no ragdoll.
    void SetSkeleton(EPhysicsSkeleton* s) { mSkeleton = s; }
    EPhysicsSkeleton* GetSkeleton() const;

    // Engine entity hooks.
    void MessageFunction(int id, intptr_t p1, intptr_t p2) override;
    void InitFunction() override;
    void DeInitFunction() override;
    void SetPosition(const VisVector_cl& p) override;
    using VisBaseEntity_cl::SetPosition;
    void SetRotationMatrix(const VisMatrix3x3_cl& m) override;

    // State, read by the game object and tests.
    NxActor* GetMainActor() const { return mMainActor; }
    const std::vector<NxActor*>& GetActors() const { return mActors; }
    const std::vector<EPhysicsBone>& GetBones() const { return mBones; }
    bool IsRagdoll() const { return mRagdoll; }
    bool IsStatic() const { return mStatic; }
    bool IsMeshFallback() const { return mMeshFallback; }
    bool IsSuspended() const { return mSuspended; }
    virtual bool IsAsleep() const { return mAsleep; }
    int GetGraceCount() const { return mGraceCount; }
    // Simulation steps taken over since the simulation last started.
    virtual int GetFetchCount() const { return mFetchCount; }
    const VisVector_cl& GetModelOffset() const { return mModelOffset; }
    // A body of something that moves about (a vehicle, a person): no part of the ground,
    // whose heights a ray for the ground passes through it for (TRACE_GROUND).
    void SetMover(bool on) { mMover = on; }
    bool IsMover() const { return mMover; }

private:
    // Shape descriptions for one geometry, appended to the actor description.
    void AddBoxShape(NxActorDesc& a, const EPhysicsGeomDesc& g);
    void AddSphereShape(NxActorDesc& a, const EPhysicsGeomDesc& g);
    void AddCapsuleShape(NxActorDesc& a, const EPhysicsGeomDesc& g);
    void AddCylinderShapes(NxActorDesc& a, const EPhysicsGeomDesc& g);
    void AddModelMeshShape(NxActorDesc& a, const EPhysicsGeomDesc& g);
    void AddBone(NxActor* actor);
    void AttachBodyJoints(const EPhysicsBodyDesc& b);
    void SetupBones();
    void CreateBoneJoints();
    int EngineCounter() const { return GetUpdateCounter(); }

    int mMode = PHYS_MODE_DYNAMIC;
    VisVector_cl mModelOffset{0, 0, 0};
    bool mEnabled = true;
    bool mStatic = false;
    bool mMeshFallback = false;
    bool mSuspended = false;
    int mBuildStamp = 0;
    bool mRagdoll = false;
    bool mAsleep = true;
    int mFetchCount = 0;
    int mGraceCount = 0;
    int mCalmCount = 0;
    int mSlowCount = 0;
    bool mMover = false;
    NxActor* mMainActor = nullptr;
    std::vector<EPhysicsBone> mBones;
    std::vector<NxActor*> mActors;
    ContactCallback mContactCallback;
    EPhysicsSkeleton* mSkeleton = nullptr;
    mutable std::unique_ptr<EPhysicsSkeleton> mModelSkeleton; // over the model's skeleton
    // Shape descriptions of the actor being built.
    std::vector<std::unique_ptr<NxShapeDesc>> mShapeDescs;
};

// Registers the engine type records of BaseGameEntity_cl and SwPhysXEntity, so that the
// engine can create both by class name (the application calls it at start-up).
void RegisterPhysicsEntityTypes();
