/*
 * Runs one rigid-body world on fixed 1/60 s steps and connects it to the engine's entities,
 * messages and ray tests. GetInstance builds the world, the SDK and the scene in that order, and
 * DestroyInstance undoes them. Each frame Simulate starts the steps that are due and FetchResults
 * waits for them, updates the entities and, with a worker task, sends the contacts queued
 * meanwhile. Without a task, contacts go out directly from the report callback. The world, SDK and
 * scene pointers are shared by the callbacks and methods here, which test for null because
 * creation can fail halfway.
 */
#include "Game/physics/PhysicsWorld.h"

#include "Game/physics/PhysXEntity.h"
#include "platform/engine/vcollision.h"
#include "platform/engine/ventity.h"
#include "platform/engine/verror.h"
#include "platform/engine/vthreads.h"
#include "platform/physics/nx.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/variable.h"
#include "re_dodeziz/variablerange.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

BLVariable r_physx_usethread("r_physx_usethread", true, BLVariable::kPersistent);
// The comma expression exists to call SetVariableTyped during static initialisation. It must stay
// below r_physx_usethread, since objects of one source file are initialised in the order they are
// defined.
[[maybe_unused]] const bool kPhysicsThreadTyped = (SetVariableTyped(r_physx_usethread), true);

namespace {

EPhysicsWorld* gWorld = nullptr;
bool gDestroyed = false;
NxPhysicsSDK* gSDK = nullptr;
NxScene* gScene = nullptr;

// The SDK's memory comes from the C heap.
class KitAllocator final : public NxUserAllocator {
public:
    void* malloc(std::size_t size) override { return std::malloc(size); }
    void* realloc(void* memory, std::size_t size) override { return std::realloc(memory, size); }
    void free(void* memory) override { std::free(memory); }
};

// Must outlive the SDK, which returns its memory through it; the destructor therefore resets it
// last.
std::unique_ptr<KitAllocator> gAllocator;

// The kit's own messages go to the engine's error log.
void OnKitMessage(bool warning, const char* text) {
    if (warning)
        Vision::Error.Warning("Physics:%s", text);
    else
        Vision::Error.SystemMessage("Physics:%s", text);
}

class EPhysicsOutputStream final : public NxUserOutputStream {
public:
    void reportError(NxErrorCode, const char* message, const char*, int) override {
        // Formatted and dropped: the SDK's errors are not shown.
        char buffer[512];
        // A null message becomes an empty string, because %s may not be given a null pointer.
        std::snprintf(buffer, sizeof buffer, "Physics: %s", message ? message : "");
    }
    NxAssertResponse reportAssertViolation(const char*, const char*, int) override { return NX_AR_CONTINUE; }
    void print(const char* message) override { std::printf("SDK says: %s\n", message ? message : ""); }
};

class EPhysicsContactReport final : public NxUserContactReport {
public:
    void onContactNotify(NxContactPair& pair, NxU32) override;
};

EPhysicsOutputStream gOutputStream;
EPhysicsContactReport gContactReport;

// The owner slots of one actor: its user data without the tag, in the slot the tag picks.
void FillOwners(NxActor* actor, void* out[4]) {
    // The tag sits in the low two bits, so owners must be aligned to at least four bytes. User
    // data 0x1002 gives 0x1000 in out[2] and null in the other three; an actor without user data
    // gives four nulls.
    for (int i = 0; i < 4; ++i) out[i] = nullptr;
    if (!actor || !actor->userData) return;
    auto bits = reinterpret_cast<std::uintptr_t>(actor->userData);
    out[bits & 3] = reinterpret_cast<void*>(bits & ~std::uintptr_t(3));
}

void EPhysicsContactReport::onContactNotify(NxContactPair& pair, NxU32) {
    // A deleted actor can no longer be asked for its user data, so such a pair is dropped whole.
    if (pair.isDeletedActor[0] || pair.isDeletedActor[1] || !gWorld) return;
    EPhysicsContact c{};
    FillOwners(pair.actors[0], c.mOwners0);
    FillOwners(pair.actors[1], c.mOwners1);
    c.mPoint[3] = 1.0f;
    c.mNormal[3] = 1.0f;
    c.mForce = pair.sumNormalForce.magnitude();
    NxContactStreamIterator it(pair.stream);
    // Only the first patch and its first point are read. If the stream holds none, the point and
    // normal keep the zeros from the initialiser, while the force is still filled in.
    if (it.goNextPair() && it.goNextPatch()) {
        const NxVec3& n = it.getPatchNormal();
        // The normal is scaled like a position, so a unit normal arrives with length 50; a
        // receiver that wants a direction has to normalise it.
        c.mNormal[0] = n.x * kSceneToPhysics, c.mNormal[1] = n.y * kSceneToPhysics,
        c.mNormal[2] = n.z * kSceneToPhysics;
        if (it.goNextPoint()) {
            const NxVec3& p = it.getPoint();
            c.mPoint[0] = p.x * kSceneToPhysics, c.mPoint[1] = p.y * kSceneToPhysics,
            c.mPoint[2] = p.z * kSceneToPhysics;
        }
    }
    gWorld->OnContact(c);
}

// TraceRay's physics bit: the closest shape of the scene along the ray, in metres.
bool PhysicsRaycast(const VisVector_cl& start, const VisVector_cl& end, int32_t filter, VisVector_cl& point,
                    VisVector_cl& normal, float& distance) {
    if (!gScene) return false;
    NxRay ray;
    ray.orig = NxVec3(start.x, start.y, start.z);
    ray.dir = NxVec3(end.x - start.x, end.y - start.y, end.z - start.z);
    const float length = ray.dir.normalize();
    // normalize() returns the length before scaling. Written this way round, the test turns away a
    // NaN length as well as a zero one. The output arguments are untouched whenever the result is
    // false.
    if (!(length > 0)) return false;
    NxRaycastHit hit;
    const NxU32 groups = filter == -1 ? 0xFFFFFFFFu : NxU32(filter);
    if (!gScene->raycastClosestShape(ray, NX_ALL_SHAPES, hit, groups, length)) return false;
    point = VisVector_cl(hit.worldImpact.x, hit.worldImpact.y, hit.worldImpact.z);
    normal = VisVector_cl(hit.worldNormal.x, hit.worldNormal.y, hit.worldNormal.z);
    distance = hit.distance;
    return true;
}

// The same through the bodies of movers: a hit on one goes on below it, a few times at most.
bool PhysicsGroundRaycast(const VisVector_cl& start, const VisVector_cl& end, int32_t filter,
                          VisVector_cl& point, VisVector_cl& normal, float& distance) {
    if (!gScene) return false;
    NxRay ray;
    ray.orig = NxVec3(start.x, start.y, start.z);
    ray.dir = NxVec3(end.x - start.x, end.y - start.y, end.z - start.z);
    const float length = ray.dir.normalize();
    if (!(length > 0)) return false;
    const NxU32 groups = filter == -1 ? 0xFFFFFFFFu : NxU32(filter);
    constexpr int kMostMovers = 16;
    constexpr float kPastHit = 0.001f; // metres
    float passed = 0.0f;
    // Seventeen casts at most: the first, plus one for each of up to 16 movers passed. If the last
    // cast still meets a mover, the result is no hit.
    for (int i = 0; i <= kMostMovers && passed < length; ++i) {
        NxRaycastHit hit;
        const NxShape* shape = gScene->raycastClosestShape(ray, NX_ALL_SHAPES, hit, groups, length - passed);
        if (!shape) return false;
        void* owners[4];
        FillOwners(&shape->getActor(), owners);
        const auto* entity = static_cast<const SwPhysXEntity*>(owners[0]);
        // Slot 0 is read as the SwPhysXEntity, so nothing else may be stored under tag 0. A shape
        // whose actor has no such owner counts as ground.
        if (!entity || !entity->IsMover()) {
            point = VisVector_cl(hit.worldImpact.x, hit.worldImpact.y, hit.worldImpact.z);
            normal = VisVector_cl(hit.worldNormal.x, hit.worldNormal.y, hit.worldNormal.z);
            distance = passed + hit.distance;
            return true;
        }
        // The travelled length and the origin advance by the same amount, so the distances stay
        // relative to the original start. With a 2 m ray and a mover hit at 0.5 m, passed becomes
        // 0.501, the next cast covers 1.499 m, and a hit 0.3 m into it reports 0.801.
        passed += hit.distance + kPastHit;
        ray.orig = hit.worldImpact + ray.dir * kPastHit;
    }
    return false;
}

// One contact goes to one entity: the owner of actor 0 if it has one in slot 0, otherwise that of
// actor 1. When both have one, only the first is told.
SwPhysXEntity* Receiver(const EPhysicsContact& c) {
    return static_cast<SwPhysXEntity*>(c.mOwners0[0] ? c.mOwners0[0] : c.mOwners1[0]);
}

} // namespace

// The physics step as an engine task on a worker thread.
class EPhysicsTask final : public VThreadedTask {
public:
    explicit EPhysicsTask(EPhysicsWorld& w) : world(w), stepLength(w.mStepLength) {}
    // Runs on the worker and touches the scene until it returns, so others wait for the task
    // before they change timeToAdd or release the scene. The time left over stays in the task's
    // own accumulator; mAccumulated serves the path without a task.
    void Run() override {
        accumulated += timeToAdd;
        if (stepLength > accumulated) return;
        const int n = int(double(accumulated) / double(stepLength));
        for (int i = 0; i < n; ++i) {
            gScene->simulate(stepLength);
            gScene->flushStream();
            // The blocking fetch completes each step before the next simulate call. When the task
            // has ended, no results are left to collect.
            gScene->fetchResults(NX_RIGID_BODY_FINISHED, true);
        }
        accumulated = std::fmod(accumulated, stepLength);
    }

    EPhysicsWorld& world;
    float timeToAdd = 0.0f;
    float accumulated = 0.0f;
    float stepLength;
};

// ---------------------------------------------------------------------------------------

void InitPhysX() {
    ConPrintAndLog("init physx");
    EPhysicsWorld::GetInstance();
    ConPrintAndLog("physx initialized");
}

namespace {
// Kept outside the world object, so the mode can be set before a world exists and survives its
// destruction.
bool gEditorMode = false;
} // namespace

void EPhysicsWorld::SetEditorMode(bool on) {
    gEditorMode = on;
}

bool EPhysicsWorld::IsEditorMode() {
    return gEditorMode;
}

EPhysicsWorld* EPhysicsWorld::GetInstance() {
    if (!gWorld) {
        gDestroyed = false;
        // The pointer is set before CreateScene runs and stays set if that fails. Later calls then
        // return a world without a scene and do not try again until DestroyInstance has been
        // called.
        gWorld = new EPhysicsWorld();
        gWorld->CreateScene();
    }
    return gWorld;
}

void EPhysicsWorld::DestroyInstance() {
    // The flag goes up before the delete, so a call made from within the destruction returns here
    // instead of deleting twice.
    if (gDestroyed || !gWorld) return;
    gDestroyed = true;
    delete gWorld;
    gWorld = nullptr;
}

NxPhysicsSDK* EPhysicsWorld::GetSDK() {
    return gSDK;
}
NxScene* EPhysicsWorld::GetScene() {
    return gScene;
}

EPhysicsWorld::EPhysicsWorld() {
    // The threading mode is chosen once per world. Changing the variable later has no effect until
    // the world is destroyed and made again.
    if (r_physx_usethread.GetBool() && Vision::GetThreadManager().GetThreadCount() >= 1)
        mTask = std::make_unique<EPhysicsTask>(*this);
}

void EPhysicsWorld::CreateScene() {
    gAllocator = std::make_unique<KitAllocator>();
    NxPhysicsSDKDesc sdkDesc;
    sdkDesc.hwPageSize = 65536;
    sdkDesc.hwPageMax = 256;
    sdkDesc.hwConvexMax = 2048;
    sdkDesc.cookerThreadMask = 0;
    sdkDesc.flags = 0x80000000u;
    sdkDesc.gpuHeapSize = 128;
    sdkDesc.threadMask = 0xFFFFFFFFu;
    gSDK = NxCreatePhysicsSDK(0x02080300, gAllocator.get(), &gOutputStream, sdkDesc, nullptr);
    if (!gSDK) {
        OnKitMessage(true, "the physics SDK could not be created");
        return;
    }
    gSDK->setParameter(NX_SKIN_WIDTH, 0.01f);
    gSDK->setParameter(NX_CONTINUOUS_CD, 1);
    gSDK->setParameter(NX_VISUALIZE_COLLISION_SHAPES, 1);
    gSDK->setParameter(NX_VISUALIZE_ACTOR_AXES, 0);
    gSDK->setParameter(NX_VISUALIZE_COLLISION_VNORMALS, 0);
    gSDK->setParameter(NX_VISUALIZE_COLLISION_FNORMALS, 0);
    gSDK->setParameter(NX_VISUALIZE_JOINT_LOCAL_AXES, 0);
    gSDK->setParameter(NX_VISUALIZE_JOINT_WORLD_AXES, 0);

    NxSceneDesc sceneDesc;
    sceneDesc.gravity = NxVec3(mGravity.x, mGravity.y, mGravity.z);
    // With a task the worker itself calls simulate, so the scene needs no thread of its own;
    // without one the SDK runs the step on a separate thread. The scene mutex is off in both
    // modes, which leaves the ordering of scene access to the code that uses it.
    sceneDesc.flags =
        mTask ? NX_SF_DISABLE_SCENE_MUTEX : (NX_SF_SIMULATE_SEPARATE_THREAD | NX_SF_DISABLE_SCENE_MUTEX);
    gScene = gSDK->createScene(sceneDesc);
    if (!gScene) {
        OnKitMessage(true, "the physics scene could not be created");
        return;
    }
    gScene->setUserContactReport(&gContactReport);
    // The fixed timestep equals the length passed to each simulate call, so one call advances the
    // scene by one step.
    gScene->setTiming(mStepLength, 2, NX_TIMESTEP_FIXED);

    NxMaterialDesc def;
    def.dynamicFriction = 0.5f;
    def.staticFriction = 0.5f;
    def.restitution = 0.0f;
    def.dynamicFrictionV = 0.0f;
    def.staticFrictionV = 0.0f;
    def.dirOfAnisotropy = NxVec3(1, 0, 0);
    def.flags = 0;
    def.frictionCombineMode = NX_CM_AVERAGE;
    def.restitutionCombineMode = NX_CM_AVERAGE;
    // Index 0 is the scene's default material. It is also what FindOrCreateMaterial returns on
    // failure, so refused values end up with friction 0.5 and no bounce.
    gScene->getMaterialFromIndex(0)->loadFromDesc(def);

    mGroundMaterial = FindOrCreateMaterial(0.1f, 0.3f, 0.3f);
    mSimulationDisabled = false;
    // The engine gets the ray functions once there is a scene to query; the destructor takes them
    // back before releasing it.
    SetPhysicsRaycast(&PhysicsRaycast);
    SetPhysicsGroundRaycast(&PhysicsGroundRaycast);
}

EPhysicsWorld::~EPhysicsWorld() {
    // The worker may still be stepping the scene, so it is waited for before anything is torn
    // down. After that the scene goes before the SDK that made it, and the SDK before its
    // allocator.
    if (mTask) {
        Vision::GetThreadManager().WaitForTask(mTask.get());
        mTask.reset();
    }
    // Entities still registered keep no pointer into a world that is gone.
    mEntities.clear();
    SetPhysicsRaycast(nullptr);
    SetPhysicsGroundRaycast(nullptr);
    if (gSDK && gScene) gSDK->releaseScene(*gScene);
    gScene = nullptr;
    if (gSDK) NxReleasePhysicsSDK(gSDK);
    gSDK = nullptr;
    gAllocator.reset();
}

// ---------------------------------------------------------------------------------------

uint16_t EPhysicsWorld::FindOrCreateMaterial(float staticFriction, float dynamicFriction, float restitution) {
    if (!gScene) return 0;
    // Clamped before the search as well as before creation. A request for 1.5 is stored as 1.0,
    // and the next request for 1.5 finds that entry instead of adding another material.
    const float dyn = std::min(dynamicFriction, 1.0f);
    for (NxU32 i = 0; i < gScene->getNbMaterials(); ++i) {
        NxMaterial* m = gScene->getMaterialFromIndex(NxMaterialIndex(i));
        if (m && m->getStaticFriction() == staticFriction && m->getDynamicFriction() == dyn &&
            m->getRestitution() == restitution)
            return uint16_t(i);
    }
    NxMaterialDesc d;
    d.dynamicFriction = dyn;
    d.staticFriction = staticFriction;
    d.restitution = restitution;
    NxMaterial* m = gScene->createMaterial(d);
    // A value the SDK refuses (a negative friction, a bounce above 1) gets the default.
    return m ? m->getMaterialIndex() : 0;
}

void EPhysicsWorld::SetDebugVisualization(bool show, bool showAllLines) {
    mDebugVisualization = show;
    mShowAllDebugLines = showAllLines;
    if (gSDK) gSDK->setParameter(NX_VISUALIZATION_SCALE, show ? 1.0f : 0.0f);
}

void EPhysicsWorld::DrawDebug() {
    if (!gScene || !mDebugGame) return;
    const NxDebugRenderable* r = gScene->getDebugRenderable();
    if (!r) return;
    auto colour = [](NxU32 argb) {
        return VColorRef(uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), uint8_t(argb >> 24));
    };
    auto v = [](const NxVec3& p) { return VisVector_cl(p.x, p.y, p.z) * kSceneToPhysics; };
    for (NxU32 i = 0; i < r->getNbLines(); ++i) {
        const NxDebugLine& l = r->getLines()[i];
        // Lines in exactly opaque red are left out unless all lines were asked for; triangles are
        // not filtered.
        if (l.color == 0xFFFF0000u && !mShowAllDebugLines) continue;
        mDebugGame->DrawSingleLine(v(l.p0), v(l.p1), colour(l.color), 1.0f);
    }
    for (NxU32 i = 0; i < r->getNbTriangles(); ++i) {
        const NxDebugTriangle& t = r->getTriangles()[i];
        mDebugGame->DrawSingleTriangle(v(t.p0), v(t.p1), v(t.p2), colour(t.color), 0.0f);
    }
}

// ---------------------------------------------------------------------------------------
// Stepping

void EPhysicsWorld::Simulate(float& physicsTime) {
    // Comes before the early return, so debug geometry is drawn even while the simulation is
    // disabled or no time is owed.
    if (mDebugVisualization) DrawDebug();
    if (mSimulationDisabled || !(physicsTime > 0) || !gScene) return;
    if (mTask) {
        // A step still running from a frame that was never collected finishes first:
        // the task's time may only change while it is idle.
        if (mStepInFlight) Vision::GetThreadManager().WaitForTask(mTask.get());
        mTask->timeToAdd = physicsTime;
        Vision::GetThreadManager().ScheduleTask(mTask.get(), 2);
        mStepInFlight = true;
        return;
    }
    mAccumulated = float(mAccumulated + physicsTime);
    if (mStepLength > mAccumulated) return;
    // Whole steps are taken and the rest is carried over. With 0.04 s accumulated and steps of
    // 1/60 s, n is 2 and about 0.0067 s remains for the next frame.
    const int n = int(double(mAccumulated) / double(mStepLength));
    // Each step but the last is collected at once; the last stays in flight until
    // FetchResults.
    for (int i = 0; i < n; ++i) {
        gScene->simulate(mStepLength);
        if (i + 1 < n) {
            gScene->flushStream();
            gScene->fetchResults(NX_RIGID_BODY_FINISHED, true);
        }
    }
    mAccumulated = std::fmod(mAccumulated, mStepLength);
    // Reached only if at least one step was started. On a frame with too little time the flag
    // stays as it was, and FetchResults has nothing to wait for.
    mStepInFlight = true;
}

// Leaves mStepInFlight alone; the callers clear it. Waiting for the task is enough in worker mode
// because Run fetches its own results.
void EPhysicsWorld::WaitForStep() {
    if (mTask) {
        Vision::GetThreadManager().WaitForTask(mTask.get());
    } else if (gScene) {
        gScene->flushStream();
        gScene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    }
}

void EPhysicsWorld::FetchResults() {
    if (mStepInFlight) {
        WaitForStep();
        // Poses are brought up to date before DeliverContacts, so in worker mode the contact
        // handlers see the entities where the step left them.
        for (size_t i = 0; i < mEntities.size(); ++i) mEntities[i]->UpdateFromActors();
        mStepInFlight = false;
    }
    if (mTask) DeliverContacts();
}

// Ends the step without handing it on: entities are not updated and contacts queued by the worker
// are discarded.
void EPhysicsWorld::FinishPending() {
    if (mStepInFlight) {
        WaitForStep();
        mStepInFlight = false;
    }
    if (mTask) {
        std::lock_guard<std::recursive_mutex> lock(mContactLock);
        mContactCount = 0;
    }
}

// ---------------------------------------------------------------------------------------
// Contacts

void EPhysicsWorld::Send(const EPhysicsContact& c) {
    SwPhysXEntity* e = Receiver(c);
    // Contacts without an entity in slot 0 end here, including records blanked by
    // UnregisterEntity. The message below carries the address of c, a short-lived record of the
    // caller, so a receiver must copy whatever it wants to keep.
    if (!e) return;
    if (VisGame_cl* game = e->GetGame())
        game->SendMsg(e, kPhysicsContactMessage, reinterpret_cast<intptr_t>(&c),
                      intptr_t(sizeof(EPhysicsContact)));
    else
        e->MessageFunction(kPhysicsContactMessage, reinterpret_cast<intptr_t>(&c),
                           intptr_t(sizeof(EPhysicsContact)));
}

void EPhysicsWorld::OnContact(const EPhysicsContact& c) {
    if (!mTask) {
        Send(c);
        return;
    }
    // Worker steps report while the main thread may be reading the queue, hence the lock.
    std::lock_guard<std::recursive_mutex> lock(mContactLock);
    if (mContactCount >= mContacts.size()) {
        // mContactCount, not the vector's size, says how many records are valid. The storage
        // doubles from 16 and is reused: a 17th contact grows it to 32, and emptying the queue
        // just resets the count.
        size_t cap = std::max<size_t>(mContacts.size(), 16);
        while (cap <= mContactCount) cap *= 2;
        mContacts.resize(cap);
    }
    mContacts[mContactCount++] = c;
}

void EPhysicsWorld::DeliverContacts() {
    // Held while messages go out. The mutex is recursive so that a handler can unregister an
    // entity, which locks it again on the same thread.
    std::lock_guard<std::recursive_mutex> lock(mContactLock);
    mDelivering.assign(mContacts.begin(), mContacts.begin() + std::ptrdiff_t(mContactCount));
    // Reset before sending, so a contact queued during delivery starts the next batch instead of
    // being lost.
    mContactCount = 0;
    for (mDeliveringPos = 0; mDeliveringPos < mDelivering.size(); ++mDeliveringPos) {
        EPhysicsContact c = mDelivering[mDeliveringPos];
        Send(c);
    }
    mDelivering.clear();
    mDeliveringPos = 0;
}

int EPhysicsWorld::GetQueuedContactCount() {
    std::lock_guard<std::recursive_mutex> lock(mContactLock);
    return int(mContactCount);
}

void EPhysicsWorld::RegisterEntity(SwPhysXEntity* e) {
    // Duplicates are not filtered and UnregisterEntity removes one entry, so each registration
    // needs its own removal.
    mEntities.push_back(e);
}

void EPhysicsWorld::UnregisterEntity(SwPhysXEntity* e) {
    auto it = std::find(mEntities.begin(), mEntities.end(), e);
    if (it != mEntities.end()) mEntities.erase(it);
    if (!mTask) return;
    std::lock_guard<std::recursive_mutex> lock(mContactLock);
    // A record is dropped if the entity is on either side, even when the other one would receive
    // it, since it would carry a pointer to an entity that has left.
    auto names = [e](const EPhysicsContact& c) { return c.mOwners0[0] == e || c.mOwners1[0] == e; };
    if (mContactCount > 0) {
        size_t out = 0;
        for (size_t i = 0; i < mContactCount; ++i)
            if (!names(mContacts[i])) mContacts[out++] = mContacts[i];
        // The remaining records were moved forward in order: with A, B, A queued and A leaving, B
        // moves to index 0 and the count becomes 1.
        mContactCount = out;
    }
    // Records of this batch not yet delivered go too.
    for (size_t i = mDeliveringPos + 1; i < mDelivering.size(); ++i)
        if (names(mDelivering[i])) {
            // Blanked rather than erased, so the positions used by the running delivery loop stay
            // valid; Send then finds no receiver. Outside a delivery mDelivering is empty and the
            // loop does nothing.
            std::fill(std::begin(mDelivering[i].mOwners0), std::end(mDelivering[i].mOwners0), nullptr);
            std::fill(std::begin(mDelivering[i].mOwners1), std::end(mDelivering[i].mOwners1), nullptr);
        }
}

// ---------------------------------------------------------------------------------------

VisVector_cl EPhysicsWorld::ComputeThrowVelocity(const VisVector_cl& offset, float factor) const {
    const float g = mGravity.GetLength() * kSceneToPhysics;
    const float d = offset.GetLength();
    // Adding the distance to z gives 45 degrees on level ground. For offset (300, 400, 0), d is
    // 500 and g is 14.715 * 50 = 735.75, so the speed is about 606.5 and the velocity about (257,
    // 343, 429) at factor 1.
    VisVector_cl dir(offset.x, offset.y, d + offset.z);
    dir.Normalize();
    return dir * (std::sqrt(d * g) * factor);
}

VisVector_cl EPhysicsWorld::ComputeFlatThrowVelocity(const VisVector_cl& offset, float factor) const {
    const float g = mGravity.GetLength() * kSceneToPhysics;
    const float d = offset.GetLength();
    // For the same offset (300, 400, 0) this gives (240, 320, 50) before normalising, so about an
    // eighth of the speed goes upward.
    VisVector_cl dir(0.8f * offset.x, 0.8f * offset.y, 0.1f * (d + offset.z));
    dir.Normalize();
    return dir * (std::sqrt(d * g) * factor);
}

namespace {

VisVector_cl ThrowImpulse(const VisVector_cl& offset, float mass, bool flat) {
    const float d = offset.GetLength();
    if (!(d > 0.0f) || mass == 0.0f) return VisVector_cl(0, 0, 0);
    // The fallback repeats the default of mGravity, so impulses computed before the world exists
    // match those computed after.
    const VisVector_cl gravity = gWorld ? gWorld->GetGravity() : VisVector_cl(0, 0, -14.715f);
    const float g = gravity.GetLength() * kSceneToPhysics;
    VisVector_cl dir = flat ? VisVector_cl(0.8f * offset.x, 0.8f * offset.y, 0.1f * (d + offset.z))
                            : VisVector_cl(offset.x, offset.y, d + offset.z);
    // For an offset straight down, d + offset.z cancels to zero and no direction is left to
    // normalise.
    if (!(dir.GetLength() > 0.0f)) return VisVector_cl(0, 0, 0);
    dir.Normalize();
    return dir * (std::sqrt(g * d) * mass);
}

} // namespace

VisVector_cl ComputeThrowImpulse(const VisVector_cl& offset, float mass) {
    return ThrowImpulse(offset, mass, false);
}

VisVector_cl ComputeFlatThrowImpulse(const VisVector_cl& offset, float mass) {
    return ThrowImpulse(offset, mass, true);
}

void EPhysicsMeshData::Clear() {
    mVertices.reset();
    mIndices.reset();
    mVertexCount = mTriangleCount = 0;
}

void EPhysicsMeshData::FromModel(const VisTraceMesh_cl* model, const VisVector_cl& scaling) {
    Clear();
    if (!model || model->m_vertices.empty() || model->m_indices.size() < 3) return;
    const size_t nv = model->m_vertices.size();
    const size_t nt = model->m_indices.size() / 3;
    // Every index is checked before anything is allocated, so a bad one leaves the data empty as
    // Clear made it. Indices beyond the last full triple are ignored: 7 of them give 2 triangles.
    for (size_t i = 0; i < nt * 3; ++i)
        if (model->m_indices[i] >= nv) return;
    mVertices = std::make_unique<float[]>(nv * 3);
    for (size_t i = 0; i < nv; ++i) {
        const VisVector_cl& p = model->m_vertices[i];
        mVertices[i * 3 + 0] = p.x * scaling.x * kPhysicsToScene;
        mVertices[i * 3 + 1] = p.y * scaling.y * kPhysicsToScene;
        mVertices[i * 3 + 2] = p.z * scaling.z * kPhysicsToScene;
    }
    mIndices = std::make_unique<uint32_t[]>(nt * 3);
    std::memcpy(mIndices.get(), model->m_indices.data(), nt * 3 * sizeof(uint32_t));
    mVertexCount = int(nv);
    mTriangleCount = int(nt);
}

NxTriangleMesh* EPhysicsWorld::CookTriangleMesh(const EPhysicsMeshData& mesh) {
    if (!gSDK || mesh.mVertexCount <= 0 || mesh.mTriangleCount <= 0) return nullptr;
    NxTriangleMeshDesc d;
    d.numVertices = NxU32(mesh.mVertexCount);
    d.numTriangles = NxU32(mesh.mTriangleCount);
    // Twelve bytes are three floats per vertex, and likewise three 32-bit indices per triangle,
    // both tightly packed as FromModel writes them.
    d.pointStrideBytes = 12;
    d.triangleStrideBytes = 12;
    d.points = mesh.mVertices.get();
    d.triangles = mesh.mIndices.get();
    d.flags = 0;
    d.convexEdgeThreshold = 0.001f;
    NxMemoryWriteBuffer buffer;
    if (!NxCookTriangleMesh(d, buffer)) return nullptr;
    // The mesh is built from the cooked copy in the buffer, so the source data is no longer needed
    // afterwards. The world keeps no record of the mesh; it belongs to the caller.
    return gSDK->createTriangleMesh(NxMemoryReadBuffer(buffer.data.data(), buffer.data.size()));
}
