/*
 * Declares the classes that implement the Nx physics interface with Bullet objects. SdkImpl owns
 * the scenes, triangle meshes and height fields; a scene owns its Bullet world, materials, actors
 * and joints; an actor owns its shapes and its rigid body. Links the other way are bare pointers
 * or references, so an owner has to outlive what it owns and releases must follow that order. Much
 * of what callers set on an actor is only stored in its fields, and forces wait there for the next
 * simulate call.
 */
#pragma once
// The Bullet side of the SDK interface. Included only by the physics .cpp files and by the
// physics benchmark, which copies a scene into a plain Bullet world.
#include "platform/physics/nx.h"

#include <btBulletDynamicsCommon.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace nxb {

// Declared ahead because the classes refer to each other in a circle: a shape points to its actor,
// an actor to its scene, and the scene owns the actors.
class SdkImpl;
class SceneImpl;
class ActorImpl;

// Copies the components as they are; both sides use the same axes and units.
inline btVector3 toBt(const NxVec3& v) {
    return {v.x, v.y, v.z};
}
inline NxVec3 toNx(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btMatrix3x3 toBt(const NxMat33& m);
NxMat33 toNx(const btMatrix3x3& m);
btTransform toBt(const NxMat34& p);
NxMat34 toNx(const btTransform& t);

// Blends two poses, the rotation by slerp and the origin in a straight line. f = 0 gives a and f =
// 1 gives b; origins at x = 0 and x = 4 with f = 0.25 give x = 1. f is not clamped.
inline btTransform lerpPose(const btTransform& a, const btTransform& b, float f) {
    btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return btTransform(qa.slerp(qb, f), a.getOrigin().lerp(b.getOrigin(), f));
}

// Shapes refer to a material by index and not by pointer. loadFromDesc replaces the whole
// descriptor but leaves the index alone, so the new values apply behind the same number.
class MaterialImpl final : public NxMaterial {
public:
    MaterialImpl(NxMaterialIndex i, const NxMaterialDesc& d) : index(i), desc(d) {}
    NxMaterialIndex getMaterialIndex() const override { return index; }
    void loadFromDesc(const NxMaterialDesc& d) override { desc = d; }
    void saveToDesc(NxMaterialDesc& d) const override { d = desc; }
    NxReal getStaticFriction() const override { return desc.staticFriction; }
    NxReal getDynamicFriction() const override { return desc.dynamicFriction; }
    NxReal getRestitution() const override { return desc.restitution; }
    ~MaterialImpl() override = default;

    NxMaterialIndex index;
    NxMaterialDesc desc;
};

// Holds the mesh data as flat arrays. SdkImpl::meshes owns the object while shapes hold bare
// pointers to it; refs is a plain counter, and its reaching 0 deletes nothing by itself.
class TriangleMeshImpl final : public NxTriangleMesh {
public:
    // The first argument is ignored. Kind 0 counts vertices and every other kind counts triangles:
    // 24 floats are 8 vertices, and 36 indices are 12 triangles.
    NxU32 getCount(NxU32, int kind) const override {
        return kind == 0 ? NxU32(vertices.size() / 3) : NxU32(indices.size() / 3);
    }
    NxU32 getReferenceCount() const override { return refs; }
    ~TriangleMeshImpl() override = default;

    std::vector<float> vertices; // x, y, z per vertex
    std::vector<int> indices;    // three per triangle
    NxU32 refs = 0;
};

// A grid of samples stored row by row, so samples must hold rows * columns entries.
class HeightFieldImpl final : public NxHeightField {
public:
    NxU32 getNbRows() const override { return rows; }
    NxU32 getNbColumns() const override { return columns; }
    // With 5 columns, row 2 and column 3 read sample 13. A position outside the grid gives 0,
    // which the caller cannot tell from a real height of 0. The value is the stored sample, with
    // no scale applied.
    NxReal getHeight(NxU32 r, NxU32 c) const override {
        return r < rows && c < columns ? NxReal(samples[r * columns + c].height) : 0.0f;
    }
    ~HeightFieldImpl() override = default;

    NxU32 rows = 0, columns = 0;
    std::vector<NxHeightFieldSample> samples;
    NxReal verticalExtent = 0;
    NxU32 refs = 0;
};

// One collision shape of an actor, with both its Nx description and the Bullet shape made for it.
// The getters return the stored fields without looking at the type, so a radius or height that was
// not filled in reads as 0.
class ShapeImpl final : public NxShape {
public:
    NxActor& getActor() const override;
    NxShapeType getType() const override { return type; }
    NxMat34 getLocalPose() const override { return localPose; }
    NxMat34 getGlobalPose() const override;
    NxMaterialIndex getMaterial() const override { return material; }
    NxCollisionGroup getGroup() const override { return group; }
    NxReal getMass() const override { return mass; }
    NxVec3 getDimensions() const override { return dimensions; }
    NxReal getRadius() const override { return radius; }
    NxReal getHeight() const override { return height; }
    ~ShapeImpl() override;

    NxVec3 dimensions;
    NxReal radius = 0, height = 0;

    // Bare link back to the owner, null until it is set.
    ActorImpl* actor = nullptr;
    NxShapeType type = NX_SHAPE_BOX;
    NxMat34 localPose;
    // Offset of the Bullet shape inside the local pose (height fields are centred).
    btTransform inner = btTransform::getIdentity();
    NxMaterialIndex material = 0;
    NxCollisionGroup group = 0;
    NxReal mass = 0;
    NxReal volume = 0;
    // Owned here because neither a btCompoundShape nor a btRigidBody deletes the shapes it is
    // given. It must stay alive while the actor's compound still lists it.
    std::unique_ptr<btCollisionShape> bt;
    // Bullet's mesh shapes keep a pointer to their mesh interface and do not delete it, so it has
    // to live as long as bt is in use.
    std::unique_ptr<btStridingMeshInterface> meshInterface;
    // Bullet's height-field shape reads the caller's array in place. An array handed to one must
    // not be resized while that shape exists.
    std::vector<float> heights;
    // Not owned, and null when the shape uses no mesh; the same holds for heightField.
    TriangleMeshImpl* mesh = nullptr;
    HeightFieldImpl* heightField = nullptr;
};

// Contact stream of one reported pair.
struct StreamPoint {
    NxVec3 point;
    NxReal separation;
    NxReal force;
};
// The normal is stored once for the two shapes and shared by all their points.
struct StreamShapePair {
    NxShape* shapes[2];
    NxVec3 normal;
    std::vector<StreamPoint> points;
};
struct ContactStream {
    std::vector<StreamShapePair> pairs;
};

// Keeps the Nx view of an actor beside the Bullet body that moves for it. The two use different
// frames: Bullet puts a body's origin at its centre of mass, while Nx poses are those of the
// actor, and principal links them. Code that reads the body's transform directly therefore gets
// the mass frame and not the actor's pose.
class ActorImpl final : public NxActor {
public:
    // Stores only the scene and the serial number. The body and compound stay null until they are
    // assigned, so calls that use the body, such as getCMassGlobalPosition, must wait until then.
    ActorImpl(SceneImpl& s, NxU32 serial) : scene(s), id(serial) {}
    ~ActorImpl() override;

    NxScene& getScene() const override;
    // Copies the text. hasName keeps an actor with an empty name apart from one with none, for
    // which getName returns null. A pointer from getName is good until the next setName.
    void setName(const char* n) override { name = n ? n : "", hasName = n != nullptr; }
    const char* getName() const override { return hasName ? name.c_str() : nullptr; }
    bool isDynamic() const override { return dynamic; }

    void setGlobalPose(const NxMat34& pose) override;
    void setGlobalPosition(const NxVec3& p) override;
    void setGlobalOrientation(const NxMat33& m) override;
    void setGlobalOrientationQuat(const NxQuat& q) override;
    NxMat34 getGlobalPose() const override;
    NxVec3 getGlobalPosition() const override { return getGlobalPose().t; }
    NxMat33 getGlobalOrientation() const override { return getGlobalPose().M; }
    NxQuat getGlobalOrientationQuat() const override;
    void moveGlobalPose(const NxMat34& pose) override;
    void moveGlobalPosition(const NxVec3& p) override;
    void moveGlobalOrientation(const NxMat33& m) override;

    NxU32 getNbShapes() const override { return NxU32(shapeList.size()); }
    // Points into shapeList, so the array is valid only until a shape is added or released.
    NxShape* const* getShapes() const override { return shapeList.data(); }
    void releaseShape(NxShape& shape) override;
    void setGroup(NxActorGroup g) override { group = g; }
    NxActorGroup getGroup() const override { return group; }

    void raiseBodyFlag(NxU32 flag) override;
    void clearBodyFlag(NxU32 flag) override;
    // With several bits in the mask, one that is set is enough for true.
    bool readBodyFlag(NxU32 flag) const override { return (bodyFlags & flag) != 0; }

    void setLinearVelocity(const NxVec3& v) override;
    NxVec3 getLinearVelocity() const override;
    void setAngularVelocity(const NxVec3& w) override;
    NxVec3 getAngularVelocity() const override;
    // Only records the value; the Bullet body is not touched here. The same goes for the angular
    // damping, the maximum angular velocity and the solver iteration count.
    void setLinearDamping(NxReal d) override { linearDamping = d; }
    NxReal getLinearDamping() const override { return linearDamping; }
    void setAngularDamping(NxReal d) override { angularDamping = d; }
    NxReal getAngularDamping() const override { return angularDamping; }
    void setMaxAngularVelocity(NxReal w) override { maxAngularVelocity = w; }
    NxReal getMaxAngularVelocity() const override { return maxAngularVelocity; }
    // A static actor reports 0, whatever its mass field holds.
    NxReal getMass() const override { return dynamic ? mass : 0.0f; }
    NxVec3 getCMassGlobalPosition() const override { return toNx(body->getWorldTransform().getOrigin()); }

    void addForce(const NxVec3& f, NxForceMode mode, bool wakeup) override;
    void addForceAtPos(const NxVec3& f, const NxVec3& pos, NxForceMode mode, bool wakeup) override;
    void addTorque(const NxVec3& t, NxForceMode mode, bool wakeup) override;

    bool isSleeping() const override;
    void putToSleep() override;
    void wakeUp(NxReal counter) override;
    void setSleepLinearVelocity(NxReal v) override { sleepLinear = v; }
    NxReal getSleepLinearVelocity() const override;
    void setSleepAngularVelocity(NxReal v) override { sleepAngular = v; }
    NxReal getSleepAngularVelocity() const override;
    void setSleepEnergyThreshold(NxReal e) override { sleepEnergy = e; }
    NxReal getSleepEnergyThreshold() const override;

    void setContactReportFlags(NxU32 f) override { reportFlags = f; }
    NxU32 getContactReportFlags() const override { return reportFlags; }
    void setContactReportThreshold(NxReal t) override { reportThreshold = t; }
    NxReal getContactReportThreshold() const override { return reportThreshold; }
    void setSolverIterationCount(NxU32 n) override { solverIterations = n; }

    // Internal.
    bool isKinematic() const { return dynamic && (bodyFlags & NX_BF_KINEMATIC); }
    void applyMassAndFlags(); // after a flag change: Bullet mass, factors, filtering
    void readd();
    void swapMeshShapes();
    void addVelocityChange(const btVector3& dv, const btVector3& dw);
    bool wakeForPush(bool wakeup); // false: a sleeping body ignores the push
    // Child indices are those of Bullet's compound shape, which fills a gap with its last child on
    // removal. An index is therefore good only until a child is removed.
    NxShape* shapeFromChild(int childIndex) const;

    SceneImpl& scene;
    NxU32 id;
    std::string name;
    bool hasName = false;
    bool dynamic = false;
    NxActorGroup group = 0;
    NxU32 bodyFlags = 0;
    NxReal mass = 0;
    // btRigidBody::setMassProps takes mass and inertia together, so both are kept and can be
    // handed over again after a flag change.
    btVector3 inertia{0, 0, 0};
    btTransform principal = btTransform::getIdentity(); // actor frame -> Bullet body frame
    std::unique_ptr<btCompoundShape> compound;
    // Declared after compound so that it is destroyed first, as the body holds a bare pointer to
    // its shape. The Bullet world also holds a bare pointer to the body, which must be removed
    // from it before it is destroyed.
    std::unique_ptr<btRigidBody> body;
    // The same shapes as in ownedShapes, as interface pointers, because getShapes has to return
    // one array of them. The two lists must be changed together.
    std::vector<NxShape*> shapeList;
    std::vector<std::unique_ptr<ShapeImpl>> ownedShapes;

    NxReal linearDamping = 0, angularDamping = 0.05f, maxAngularVelocity = -1;
    // Negative values lie outside the range of a real speed or energy, so a threshold that was not
    // set can be told from one set to 0.
    NxReal sleepLinear = -1, sleepAngular = -1, sleepEnergy = -1;
    NxReal wakeCounter = NX_SLEEP_INTERVAL;
    bool wasSleeping = false;
    // Put to sleep by its owner's rest rule and not woken since: it counts as ready to sleep
    // while its island is kept awake by others, until it moves past kRestBreak of its sleep
    // velocities or is woken.
    bool atRest = false;
    NxU32 solverIterations = 4;
    NxU32 reportFlags = 0;
    // No finite force exceeds this, so threshold reports need an explicit
    // setContactReportThreshold first.
    NxReal reportThreshold = NX_MAX_F32;

    // Forces for the next simulate call (applied in each of its steps).
    btVector3 pendingForce{0, 0, 0}, pendingTorque{0, 0, 0};
    // Smooth impulses, spread over the next simulate call.
    btVector3 pendingSmoothDv{0, 0, 0}, pendingSmoothDw{0, 0, 0};
    // Guards moveFrom and moveTarget: a default btTransform is left uninitialised, so they may be
    // read only while this is true.
    bool hasMoveTarget = false;
    btTransform moveFrom, moveTarget; // actor poses
};

// One class serves all joint types, which is why it derives from the revolute interface. Callers
// must go through isRevoluteJoint, which returns null for the other types, before they ask for an
// angle.
class JointImpl final : public NxRevoluteJoint {
public:
    NxJointType getType() const override { return type; }
    void getActors(NxActor** a0, NxActor** a1) override {
        // Either output pointer may be null, and the actor stored in either slot may be null as
        // well.
        if (a0) *a0 = actors[0];
        if (a1) *a1 = actors[1];
    }
    NxRevoluteJoint* isRevoluteJoint() override { return type == NX_JOINT_REVOLUTE ? this : nullptr; }
    NxReal getAngle() const override;
    ~JointImpl() override = default;

    NxJointType type = NX_JOINT_FIXED;
    ActorImpl* actors[2] = {nullptr, nullptr};
    // Owned here, while the Bullet world and the constraint refer to each other's objects by bare
    // pointers or references. It has to leave the world before it or one of its bodies is
    // destroyed.
    std::unique_ptr<btTypedConstraint> constraint;
    bool inWorld = false; // false once an actor of it is released
};

// What the scene remembers about two actors from one step to the next. A new map entry starts with
// null actors and all flags false, the state of a pair that has not touched.
struct PairState {
    ActorImpl* actors[2] = {nullptr, nullptr}; // states go with their actors
    bool touching = false;
    bool above = false;
    bool seen = false;
};

struct PendingReport {
    NxContactPair pair;
    NxU32 events = 0;
    // Held on the heap, so its address does not change when the pending vector grows and moves its
    // reports.
    std::unique_ptr<ContactStream> stream;
};

// Runs one Bullet world and owns everything placed in it. Time enters through simulate, and
// results are collected through fetchResults and the user's contact report. The pair states
// persist between steps, so that a contact can be compared with the step before.
class SceneImpl final : public NxScene {
public:
    SceneImpl(SdkImpl& sdk, const NxSceneDesc& desc);
    ~SceneImpl() override;

    NxPhysicsSDK& getPhysicsSDK() override;
    NxU32 getFlags() const override { return flags; }
    void setGravity(const NxVec3& g) override;
    void getGravity(NxVec3& g) const override { g = gravity; }
    void setTiming(NxReal maxTimestep, NxU32 maxIter, NxTimeStepMethod method) override;
    void getTiming(NxReal& maxTimestep, NxU32& maxIter, NxTimeStepMethod& method) const override;
    void setUserContactReport(NxUserContactReport* r) override { report = r; }
    NxUserContactReport* getUserContactReport() const override { return report; }
    void simulate(NxReal dt) override;
    // Callers can keep the usual sequence of simulate, flushStream and fetchResults; the middle
    // call has no effect here.
    void flushStream() override {}
    bool fetchResults(NxSimulationStatus status, bool block, NxU32* errorState) override;
    NxU32 getStepCount() const override { return steps; }

    NxActor* createActor(const NxActorDesc& desc) override;
    void releaseActor(NxActor& actor) override;
    NxU32 getNbActors() const override { return NxU32(actors.size()); }
    NxJoint* createJoint(const NxJointDesc& desc) override;
    void releaseJoint(NxJoint& joint) override;
    NxU32 getNbJoints() const override { return NxU32(joints.size()); }

    NxMaterial* createMaterial(const NxMaterialDesc& desc) override;
    NxMaterial* getMaterialFromIndex(NxMaterialIndex i) override;
    NxU32 getNbMaterials() const override { return NxU32(materials.size()); }
    // An index is a position in materials, so three materials give 2. At least one must exist,
    // since size() - 1 wraps round on an empty list.
    NxMaterialIndex getHighestMaterialIndex() const override { return NxMaterialIndex(materials.size() - 1); }

    NxShape* raycastClosestShape(const NxRay& ray, NxShapesType type, NxRaycastHit& hit, NxU32 groups,
                                 NxReal maxDist) override;
    const NxDebugRenderable* getDebugRenderable() override;

    // Internal.
    const MaterialImpl& material(NxMaterialIndex i) const;
    void step(float dt);
    // Given the step's number k and the total n besides its length, which spreading an impulse or
    // a move over several steps requires.
    void beforeStep(float dt, int k, int n);
    void afterStep(float dt);
    void gatherContacts(float dt);
    NxReal skinWidth() const;

    SdkImpl& sdk;
    NxU32 flags;
    NxVec3 gravity;
    NxReal maxTimestep;
    NxU32 maxIter;
    NxTimeStepMethod method;
    NxReal accumulated = 0;
    NxU32 steps = 0;
    NxU32 nextActorId = 1;
    // Not owned; the caller keeps it alive while it is set. Null means that nobody is to be told.
    NxUserContactReport* report = nullptr;

    // The order of these five members matters. The dispatcher is built from config and the world
    // from the other four, and destruction runs backwards, so the world goes before the parts it
    // points to.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    // Declared after the world and so destroyed before it, joints ahead of actors. Bodies and
    // constraints must be taken out of the world first, because its destructor still walks the
    // objects it holds.
    std::vector<std::unique_ptr<MaterialImpl>> materials;
    std::vector<std::unique_ptr<ActorImpl>> actors;
    std::vector<std::unique_ptr<JointImpl>> joints;
    // The key is ordered: (3, 7) and (7, 3) are different entries. The two numbers of a pair must
    // be put in the same order on every access.
    std::map<std::pair<NxU32, NxU32>, PairState> pairStates;
    std::vector<PendingReport> pending;
    NxDebugRenderable debug;
};

// The root object, which hands out scenes, meshes and height fields as bare pointers and keeps
// ownership of them. Each create call is matched by a release call that takes the object back by
// reference.
class SdkImpl final : public NxPhysicsSDK {
public:
    SdkImpl(NxUserAllocator* a, NxUserOutputStream* o, const NxPhysicsSDKDesc& d);
    ~SdkImpl() override;
    bool setParameter(NxParameter p, NxReal v) override;
    NxReal getParameter(NxParameter p) const override;
    NxScene* createScene(const NxSceneDesc& desc) override;
    void releaseScene(NxScene& scene) override;
    NxU32 getNbScenes() const override { return NxU32(scenes.size()); }
    NxTriangleMesh* createTriangleMesh(const NxStream& cooked) override;
    void releaseTriangleMesh(NxTriangleMesh& mesh) override;
    NxHeightField* createHeightField(const NxHeightFieldDesc& desc) override;
    void releaseHeightField(NxHeightField& hf) override;

    void error(NxErrorCode code, const char* message) const;

    // The allocator and the output stream are bare pointers to the caller's objects and must
    // outlive this one.
    NxUserAllocator* allocator;
    NxUserOutputStream* output;
    NxPhysicsSDKDesc desc;
    // Indexed by NxParameter, so a value must be below NX_PARAMS_NUM_VALUES before it is used
    // here. The entries start at 0; other defaults have to be written in afterwards.
    NxReal params[NX_PARAMS_NUM_VALUES] = {};
    // Shapes in these scenes hold bare pointers to the meshes and height fields below. Members are
    // destroyed last to first, so by declaration order alone the scenes would go after the data
    // they point to.
    std::vector<std::unique_ptr<SceneImpl>> scenes;
    std::vector<std::unique_ptr<TriangleMeshImpl>> meshes;
    std::vector<std::unique_ptr<HeightFieldImpl>> heightFields;
};

} // namespace nxb
