#pragma once
// The one physics world: owns the SDK and the single scene, steps it in fixed steps of
// game time (on an engine worker or the main thread), hands poses back to the physics
// entities and turns contact reports into engine messages. The scene works in metres:
// positions, sizes and linear velocities pass in with 0.02 and come back with 50.
#include "platform/engine/vmath.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class NxPhysicsSDK;
class NxScene;
class NxTriangleMesh;
class SwPhysXEntity;
class VisGame_cl;
class VisTraceMesh_cl;
class EPhysicsTask;
class BLVariable;

inline constexpr float kPhysicsToScene = 0.02f; // engine units to metres
inline constexpr float kSceneToPhysics = 50.0f; // metres to engine units
// The engine message that carries a contact report to an entity.
inline constexpr int kPhysicsContactMessage = 10000;

// One contact pair as the game sees it.
struct EPhysicsContact {
    void* mOwners0[4]; // owner of actor 0 in the slot its user-data tag selects
    void* mOwners1[4]; // the same for actor 1
    float mPoint[4];   // first contact point, engine units, then 1
    float mNormal[4];  // normal of the first patch times 50, then 1
    float mForce;      // length of the summed normal force, newtons
};

// A triangle mesh taken from a model, in metres.
struct EPhysicsMeshData {
    int mVertexCount = 0;
    int mTriangleCount = 0;
    std::unique_ptr<float[]> mVertices;   // three per vertex
    std::unique_ptr<uint32_t[]> mIndices; // three per triangle

    void Clear();
    // The model's vertices scaled per axis and by 0.02; a model without vertices or with
    // a triangle that names no vertex leaves the data empty.
    void FromModel(const VisTraceMesh_cl* model, const VisVector_cl& scaling);
};

// Console variable: step the physics on an engine worker thread when one exists.
extern BLVariable r_physx_usethread;

// The impulse that throws a body of the mass by the offset (world units): speed
// sqrt(g |offset|), g the physics world's gravity in world units (its default while no
// world exists), along (dx, dy, |offset| + dz) - on level ground the 45-degree throw that
// lands at |offset|. The flat throw goes along (0.8 dx, 0.8 dy, 0.1 (|offset| + dz)) at the
// same speed. Zero for a zero offset or mass.
VisVector_cl ComputeThrowImpulse(const VisVector_cl& offset, float mass);
VisVector_cl ComputeFlatThrowImpulse(const VisVector_cl& offset, float mass);

class EPhysicsWorld {
public:
    static EPhysicsWorld* GetInstance();
    static void DestroyInstance();
    // The process-wide SDK and scene (null before the world exists and after it is gone).
    static NxPhysicsSDK* GetSDK();
    static NxScene* GetScene();

    // Once per frame with the physics time owed (seconds).
    void Simulate(float& physicsTime);
    void FetchResults();
    void FinishPending();
    bool HasWorkerTask() const { return mTask != nullptr; }

    void DisableSimulation() { mSimulationDisabled = true; }
    bool IsSimulationDisabled() const { return mSimulationDisabled; }
    void SetDebugVisualization(bool show, bool showAllLines);
    bool IsDebugVisualization() const { return mDebugVisualization; }
    // Where debug geometry is drawn (the engine's game object); nothing is drawn without.
    void SetDebugGame(VisGame_cl* game) { mDebugGame = game; }

    uint16_t FindOrCreateMaterial(float staticFriction, float dynamicFriction, float restitution);
    int GetGroundMaterial() const { return mGroundMaterial; }

    void RegisterEntity(SwPhysXEntity* e);
    void UnregisterEntity(SwPhysXEntity* e);
    const std::vector<SwPhysXEntity*>& GetRegisteredEntities() const { return mEntities; }

    VisVector_cl ComputeThrowVelocity(const VisVector_cl& offset, float factor) const;
    VisVector_cl ComputeFlatThrowVelocity(const VisVector_cl& offset, float factor) const;
    VisVector_cl GetGravity() const { return mGravity; }
    NxTriangleMesh* CookTriangleMesh(const EPhysicsMeshData& mesh);

    float GetStepLength() const { return mStepLength; }
    float GetAccumulatedTime() const { return mAccumulated; }
    bool IsStepInFlight() const { return mStepInFlight; }
    int GetQueuedContactCount();

    // Called by the SDK's contact report.
    void OnContact(const EPhysicsContact& c);
    void DrawDebug();

    // Map editor: while on, a body takes its object's new position or rotation at once (set,
    // not moved kinematically) and the object's visual rotation follows the body. The
    // editor switches it; the bodies' use of it comes with the physics layer.
    static void SetEditorMode(bool on);
    static bool IsEditorMode();

private:
    EPhysicsWorld();
    ~EPhysicsWorld();
    void CreateScene();
    void DeliverContacts();
    // Waits for the step in flight: its worker task, or the scene's own results.
    void WaitForStep();
    static void Send(const EPhysicsContact& c);

    friend class EPhysicsTask;

    int mGroundMaterial = 0;
    VisVector_cl mGravity{0, 0, -14.715f};
    float mStepLength = 1.0f / 60.0f;
    float mAccumulated = 0.0f;
    bool mSimulationDisabled = false;
    bool mDebugVisualization = false;
    bool mShowAllDebugLines = false;
    bool mStepInFlight = false;
    VisGame_cl* mDebugGame = nullptr;
    std::vector<SwPhysXEntity*> mEntities;
    std::unique_ptr<EPhysicsTask> mTask;
    std::recursive_mutex mContactLock;
    std::vector<EPhysicsContact> mContacts;
    size_t mContactCount = 0;
    // The batch being delivered, so that an entity leaving during delivery gets no more.
    std::vector<EPhysicsContact> mDelivering;
    size_t mDeliveringPos = 0;
};

// Engine start-up: makes the physics world exist.
void InitPhysX();
