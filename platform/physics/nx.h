#pragma once
// The rigid-body SDK interface the game's physics layer is written against, backed by
// Bullet. Everything here works in metres, seconds and kilograms, z up; the layer above
// converts from game units. Interfaces are abstract so callers only ever hold pointers
// the scene hands out; the Bullet side lives in the .cpp files.
#include <cstddef>
#include <cstdint>
#include <vector>

using NxU8 = std::uint8_t;
using NxU16 = std::uint16_t;
using NxU32 = std::uint32_t;
using NxI16 = std::int16_t;
using NxI32 = std::int32_t;
using NxReal = float;
using NxF32 = float;
using NxMaterialIndex = NxU16;
using NxCollisionGroup = NxU16;
using NxActorGroup = NxU16;

inline constexpr NxU32 NX_PHYSICS_SDK_VERSION = 0x02080300;
inline constexpr NxReal NX_MAX_F32 = 3.4028235e38f;
// Default wake-up counter: a body stays awake this long after it last moved.
inline constexpr NxReal NX_SLEEP_INTERVAL = 0.4f;

// ---------------------------------------------------------------------------------------
// Math

struct NxVec3 {
    NxReal x = 0, y = 0, z = 0;
    constexpr NxVec3() = default;
    constexpr NxVec3(NxReal ax, NxReal ay, NxReal az) : x(ax), y(ay), z(az) {}
    NxReal& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    NxReal operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    NxVec3 operator+(const NxVec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    NxVec3 operator-(const NxVec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    NxVec3 operator-() const { return {-x, -y, -z}; }
    NxVec3 operator*(NxReal s) const { return {x * s, y * s, z * s}; }
    NxVec3& operator+=(const NxVec3& o) { return *this = *this + o; }
    NxVec3& operator-=(const NxVec3& o) { return *this = *this - o; }
    NxVec3& operator*=(NxReal s) { return *this = *this * s; }
    bool operator==(const NxVec3& o) const { return x == o.x && y == o.y && z == o.z; }
    NxReal dot(const NxVec3& o) const { return x * o.x + y * o.y + z * o.z; }
    NxVec3 cross(const NxVec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    NxReal magnitude() const;
    NxReal magnitudeSquared() const { return dot(*this); }
    // Scales to unit length and answers the old length; a zero vector stays zero.
    NxReal normalize();
    bool isFinite() const;
    void zero() { x = y = z = 0; }
};

struct NxQuat {
    NxReal x = 0, y = 0, z = 0, w = 1;
};

// 3x3 matrix, m[row][col]; columns are the axes of the rotated frame and M * v acts on
// column vectors. Element k of the row-major storage is m[k / 3][k % 3].
struct NxMat33 {
    NxReal m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    void id() { *this = NxMat33(); }
    void setRowMajor(const NxReal* d);
    void getRowMajor(NxReal* d) const;
    NxVec3 getColumn(int c) const { return {m[0][c], m[1][c], m[2][c]}; }
    void setColumn(int c, const NxVec3& v) { m[0][c] = v.x, m[1][c] = v.y, m[2][c] = v.z; }
    NxVec3 operator*(const NxVec3& v) const;
    NxMat33 operator*(const NxMat33& o) const;
    NxMat33 getTransposed() const;
    // Transpose applied to a vector (the inverse of a rotation).
    NxVec3 multiplyByTranspose(const NxVec3& v) const;
    void fromQuat(const NxQuat& q);
    void toQuat(NxQuat& q) const;
    bool isFinite() const;
};

struct NxMat34 {
    NxMat33 M;
    NxVec3 t;
    void id() { M.id(), t.zero(); }
    NxVec3 operator*(const NxVec3& v) const { return M * v + t; }
    NxMat34 operator*(const NxMat34& o) const;
    // Inverse of a rigid transform.
    NxMat34 inverseRT() const;
};

// ---------------------------------------------------------------------------------------
// Constants

enum NxParameter {
    NX_PENALTY_FORCE = 0,
    NX_SKIN_WIDTH,
    NX_DEFAULT_SLEEP_LIN_VEL_SQUARED,
    NX_DEFAULT_SLEEP_ANG_VEL_SQUARED,
    NX_BOUNCE_THRESHOLD,
    NX_DYN_FRICT_SCALING,
    NX_STA_FRICT_SCALING,
    NX_MAX_ANGULAR_VELOCITY,
    NX_CONTINUOUS_CD,
    NX_VISUALIZATION_SCALE,
    NX_VISUALIZE_WORLD_AXES,
    NX_VISUALIZE_BODY_AXES,
    NX_VISUALIZE_ACTOR_AXES,
    NX_VISUALIZE_JOINT_LOCAL_AXES,
    NX_VISUALIZE_JOINT_WORLD_AXES,
    NX_VISUALIZE_CONTACT_POINT,
    NX_VISUALIZE_COLLISION_SHAPES,
    NX_VISUALIZE_COLLISION_VNORMALS,
    NX_VISUALIZE_COLLISION_FNORMALS,
    NX_DEFAULT_SLEEP_ENERGY,
    NX_PARAMS_NUM_VALUES
};

// Scene flags.
inline constexpr NxU32 NX_SF_DISABLE_SSE = 1u << 0;
inline constexpr NxU32 NX_SF_DISABLE_COLLISIONS = 1u << 1;
inline constexpr NxU32 NX_SF_SIMULATE_SEPARATE_THREAD = 1u << 2;
inline constexpr NxU32 NX_SF_ENABLE_MULTITHREAD = 1u << 3;
inline constexpr NxU32 NX_SF_DISABLE_SCENE_MUTEX = 1u << 6;

enum NxTimeStepMethod { NX_TIMESTEP_FIXED = 0, NX_TIMESTEP_VARIABLE = 1 };
enum NxSimulationType { NX_SIMULATION_SW = 0, NX_SIMULATION_HW = 1 };
enum NxSimulationStatus { NX_RIGID_BODY_FINISHED = 1, NX_ALL_FINISHED = 3 };

// SDK creation flags.
inline constexpr NxU32 NX_SDKF_NO_HARDWARE = 0x80000000u;

// Body flags. NX_BF_FROZEN is every frozen position and rotation bit (0x7E).
inline constexpr NxU32 NX_BF_DISABLE_GRAVITY = 1u << 0;
inline constexpr NxU32 NX_BF_FROZEN_POS_X = 1u << 1;
inline constexpr NxU32 NX_BF_FROZEN_POS_Y = 1u << 2;
inline constexpr NxU32 NX_BF_FROZEN_POS_Z = 1u << 3;
inline constexpr NxU32 NX_BF_FROZEN_ROT_X = 1u << 4;
inline constexpr NxU32 NX_BF_FROZEN_ROT_Y = 1u << 5;
inline constexpr NxU32 NX_BF_FROZEN_ROT_Z = 1u << 6;
inline constexpr NxU32 NX_BF_FROZEN_POS = 0x0Eu;
inline constexpr NxU32 NX_BF_FROZEN_ROT = 0x70u;
inline constexpr NxU32 NX_BF_FROZEN = 0x7Eu;
inline constexpr NxU32 NX_BF_KINEMATIC = 1u << 7;
inline constexpr NxU32 NX_BF_VISUALIZATION = 1u << 8;
inline constexpr NxU32 NX_BF_ENERGY_SLEEP_TEST = 1u << 11;

// Contact-report flags of actors and events of a report.
inline constexpr NxU32 NX_IGNORE_PAIR = 1u << 0;
inline constexpr NxU32 NX_NOTIFY_ON_START_TOUCH = 1u << 1;
inline constexpr NxU32 NX_NOTIFY_ON_END_TOUCH = 1u << 2;
inline constexpr NxU32 NX_NOTIFY_ON_TOUCH = 1u << 3;
inline constexpr NxU32 NX_NOTIFY_FORCES = 1u << 7;
inline constexpr NxU32 NX_NOTIFY_ON_START_TOUCH_FORCE_THRESHOLD = 1u << 8;
inline constexpr NxU32 NX_NOTIFY_ON_END_TOUCH_FORCE_THRESHOLD = 1u << 9;
inline constexpr NxU32 NX_NOTIFY_ON_TOUCH_FORCE_THRESHOLD = 1u << 10;

enum NxForceMode {
    NX_FORCE = 0,                  // mass * distance / time^2, over the next step
    NX_IMPULSE = 1,                // mass * distance / time, at once
    NX_VELOCITY_CHANGE = 2,        // distance / time, at once, mass ignored
    NX_SMOOTH_IMPULSE = 3,         // an impulse spread over the next step
    NX_SMOOTH_VELOCITY_CHANGE = 4, // a velocity change spread over the next step
    NX_ACCELERATION = 5            // distance / time^2 over the next step, mass ignored
};

enum NxCombineMode { NX_CM_AVERAGE = 0, NX_CM_MIN = 1, NX_CM_MULTIPLY = 2, NX_CM_MAX = 3 };

enum NxShapeType {
    NX_SHAPE_PLANE,
    NX_SHAPE_SPHERE,
    NX_SHAPE_BOX,
    NX_SHAPE_CAPSULE,
    NX_SHAPE_MESH,
    NX_SHAPE_HEIGHTFIELD
};

enum NxShapesType { NX_STATIC_SHAPES = 1, NX_DYNAMIC_SHAPES = 2, NX_ALL_SHAPES = 3 };

enum NxJointType { NX_JOINT_REVOLUTE = 1, NX_JOINT_FIXED = 6 };

inline constexpr NxU32 NX_RJF_LIMIT_ENABLED = 1u << 0;
inline constexpr NxU32 NX_RJF_MOTOR_ENABLED = 1u << 1;
inline constexpr NxU32 NX_RJF_SPRING_ENABLED = 1u << 2;

enum NxHeightFieldFormat { NX_HF_S16_TEM = 1 };

enum NxAssertResponse { NX_AR_CONTINUE = 0, NX_AR_IGNORE = 1, NX_AR_BREAKPOINT = 2 };
enum NxErrorCode {
    NXE_NO_ERROR = 0,
    NXE_INVALID_PARAMETER = 1,
    NXE_INVALID_OPERATION = 2,
    NXE_OUT_OF_MEMORY = 3
};
enum NxSDKCreateError { NXCE_NO_ERROR = 0, NXCE_PHYSX_NOT_FOUND = 1, NXCE_WRONG_VERSION = 2 };

// ---------------------------------------------------------------------------------------
// Callbacks supplied by the program

class NxUserAllocator {
public:
    virtual void* malloc(std::size_t size) = 0;
    virtual void* realloc(void* memory, std::size_t size) = 0;
    virtual void free(void* memory) = 0;
    virtual ~NxUserAllocator() = default;
};

class NxUserOutputStream {
public:
    virtual void reportError(NxErrorCode code, const char* message, const char* file, int line) = 0;
    virtual NxAssertResponse reportAssertViolation(const char* message, const char* file, int line) = 0;
    virtual void print(const char* message) = 0;
    virtual ~NxUserOutputStream() = default;
};

class NxActor;
class NxShape;
class NxScene;
class NxJoint;
class NxTriangleMesh;
class NxHeightField;
class NxPhysicsSDK;

// The contact stream of one pair: shape pairs, each with patches (a normal), each with
// points. Read it with NxContactStreamIterator.
using NxConstContactStream = const void*;

struct NxContactPair {
    NxActor* actors[2] = {nullptr, nullptr};
    NxConstContactStream stream = nullptr;
    NxVec3 sumNormalForce;   // total normal force on actor 0, newtons
    NxVec3 sumFrictionForce; // total friction force on actor 0, newtons
    bool isDeletedActor[2] = {false, false};
};

class NxContactStreamIterator {
public:
    explicit NxContactStreamIterator(NxConstContactStream stream);
    bool goNextPair();
    NxShape* getShape(NxU32 i) const;
    NxU32 getNumPairs() const;
    NxU32 getNumPatches() const;
    bool goNextPatch();
    const NxVec3& getPatchNormal() const;
    NxU32 getNumPoints() const;
    bool goNextPoint();
    const NxVec3& getPoint() const;
    NxReal getSeparation() const;
    NxReal getPointNormalForce() const;

private:
    const void* stream_;
    int pair_ = -1, patch_ = -1, point_ = -1;
};

class NxUserContactReport {
public:
    virtual void onContactNotify(NxContactPair& pair, NxU32 events) = 0;
    virtual ~NxUserContactReport() = default;
};

// ---------------------------------------------------------------------------------------
// Descriptions

struct NxPhysicsSDKDesc {
    NxU32 hwPageSize = 65536;
    NxU32 hwPageMax = 256;
    NxU32 hwConvexMax = 2048;
    NxU32 cookerThreadMask = 0;
    NxU32 flags = NX_SDKF_NO_HARDWARE;
    NxU32 gpuHeapSize = 128;
    NxU32 threadMask = 0xFFFFFFFFu;
};

struct NxSceneDesc {
    NxVec3 gravity;
    NxUserContactReport* userContactReport = nullptr;
    NxReal maxTimestep = 1.0f / 60.0f;
    NxU32 maxIter = 8;
    NxTimeStepMethod timeStepMethod = NX_TIMESTEP_FIXED;
    NxSimulationType simType = NX_SIMULATION_SW;
    NxU32 flags = NX_SF_SIMULATE_SEPARATE_THREAD;
    bool isValid() const;
};

struct NxMaterialDesc {
    NxReal dynamicFriction = 0;
    NxReal staticFriction = 0;
    NxReal restitution = 0;
    NxReal dynamicFrictionV = 0;
    NxReal staticFrictionV = 0;
    NxVec3 dirOfAnisotropy{1, 0, 0};
    NxU32 flags = 0;
    NxCombineMode frictionCombineMode = NX_CM_AVERAGE;
    NxCombineMode restitutionCombineMode = NX_CM_AVERAGE;
    bool isValid() const;
};

class NxMaterial {
public:
    virtual NxMaterialIndex getMaterialIndex() const = 0;
    virtual void loadFromDesc(const NxMaterialDesc& desc) = 0;
    virtual void saveToDesc(NxMaterialDesc& desc) const = 0;
    virtual NxReal getStaticFriction() const = 0;
    virtual NxReal getDynamicFriction() const = 0;
    virtual NxReal getRestitution() const = 0;

protected:
    virtual ~NxMaterial() = default;
};

struct NxShapeDesc {
    const NxShapeType type;
    NxMat34 localPose;
    NxU32 shapeFlags = 0;
    NxCollisionGroup group = 0;
    NxMaterialIndex materialIndex = 0;
    NxReal density = 1;
    NxReal mass = -1;      // > 0 overrides the density
    NxReal skinWidth = -1; // < 0: the SDK's skin width
    const char* name = nullptr;
    void* userData = nullptr;
    virtual bool isValid() const;
    virtual ~NxShapeDesc() = default;

protected:
    explicit NxShapeDesc(NxShapeType t) : type(t) {}
};

struct NxBoxShapeDesc : NxShapeDesc {
    NxVec3 dimensions; // half extents
    NxBoxShapeDesc() : NxShapeDesc(NX_SHAPE_BOX) {}
    bool isValid() const override;
};

struct NxSphereShapeDesc : NxShapeDesc {
    NxReal radius = 1;
    NxSphereShapeDesc() : NxShapeDesc(NX_SHAPE_SPHERE) {}
    bool isValid() const override;
};

// A capsule along the shape's local y axis; height is the distance between the centres
// of its end spheres.
struct NxCapsuleShapeDesc : NxShapeDesc {
    NxReal radius = 1;
    NxReal height = 1;
    NxCapsuleShapeDesc() : NxShapeDesc(NX_SHAPE_CAPSULE) {}
    bool isValid() const override;
};

struct NxTriangleMeshShapeDesc : NxShapeDesc {
    NxTriangleMesh* meshData = nullptr;
    NxU32 meshFlags = 0;
    NxTriangleMeshShapeDesc() : NxShapeDesc(NX_SHAPE_MESH) {}
    bool isValid() const override;
};

// A height field in the shape's local x-z plane: row r lies at x = r * rowScale, column c
// at z = c * columnScale, the sample height times heightScale is local y.
struct NxHeightFieldShapeDesc : NxShapeDesc {
    NxHeightField* heightField = nullptr;
    NxReal heightScale = 1;
    NxReal rowScale = 1;
    NxReal columnScale = 1;
    NxMaterialIndex materialIndexHighBits = 0;
    NxMaterialIndex holeMaterial = 0;
    NxU32 meshFlags = 0;
    NxHeightFieldShapeDesc() : NxShapeDesc(NX_SHAPE_HEIGHTFIELD) {}
    bool isValid() const override;
};

struct NxBodyDesc {
    NxMat34 massLocalPose;
    NxVec3 massSpaceInertia;
    NxReal mass = 0; // 0: from the shapes and the actor's density
    NxVec3 linearVelocity;
    NxVec3 angularVelocity;
    NxReal wakeUpCounter = NX_SLEEP_INTERVAL;
    NxReal linearDamping = 0;
    NxReal angularDamping = 0.05f;
    NxReal maxAngularVelocity = -1;
    NxReal CCDMotionThreshold = 0;
    NxU32 flags = NX_BF_VISUALIZATION | NX_BF_ENERGY_SLEEP_TEST;
    NxReal sleepLinearVelocity = -1;
    NxReal sleepAngularVelocity = -1;
    NxU32 solverIterationCount = 4;
    NxReal sleepEnergyThreshold = -1;
    NxReal sleepDamping = 0;
    NxReal contactReportThreshold = NX_MAX_F32;
    bool isValid() const;
};

struct NxActorDesc {
    std::vector<NxShapeDesc*> shapes; // not owned
    NxMat34 globalPose;
    const NxBodyDesc* body = nullptr; // null: a static actor
    NxReal density = 0;
    NxU32 flags = 0;
    NxActorGroup group = 0;
    NxU16 dominanceGroup = 0;
    NxU32 contactReportFlags = 0;
    void* userData = nullptr;
    const char* name = nullptr;
    // Finite numbers, non-negative density and masses, solver iterations 1..255, valid
    // shapes, dominance 0 for a static actor, and a mass or density that fits the shapes.
    bool isValid() const;
};

struct NxJointLimitDesc {
    NxReal value = 0;
    NxReal restitution = 0;
    NxReal hardness = 1;
};

struct NxJointLimitPairDesc {
    NxJointLimitDesc low, high;
};

struct NxJointDesc {
    const NxJointType type;
    NxActor* actor[2] = {nullptr, nullptr}; // null: the world
    NxVec3 localNormal[2] = {{1, 0, 0}, {1, 0, 0}};
    NxVec3 localAxis[2] = {{0, 0, 1}, {0, 0, 1}};
    NxVec3 localAnchor[2];
    NxReal maxForce = NX_MAX_F32;
    NxReal maxTorque = NX_MAX_F32;
    NxU32 jointFlags = 0;
    void* userData = nullptr;
    // Local anchors and axes from a world point and direction, using the actors' poses.
    void setGlobalAnchor(const NxVec3& anchor);
    void setGlobalAxis(const NxVec3& axis);
    virtual bool isValid() const;
    virtual ~NxJointDesc() = default;

protected:
    explicit NxJointDesc(NxJointType t) : type(t) {}
};

struct NxRevoluteJointDesc : NxJointDesc {
    NxJointLimitPairDesc limit;
    NxU32 flags = 0;
    NxRevoluteJointDesc() : NxJointDesc(NX_JOINT_REVOLUTE) {}
    bool isValid() const override;
};

struct NxFixedJointDesc : NxJointDesc {
    NxFixedJointDesc() : NxJointDesc(NX_JOINT_FIXED) {}
};

// ---------------------------------------------------------------------------------------
// Meshes and height fields

struct NxTriangleMeshDesc {
    NxU32 numVertices = 0;
    NxU32 numTriangles = 0;
    NxU32 pointStrideBytes = 12;
    NxU32 triangleStrideBytes = 12;
    const void* points = nullptr;    // three floats per vertex
    const void* triangles = nullptr; // three 32-bit indices per triangle
    NxU32 flags = 0;
    NxU32 materialIndexStride = 0;
    const void* materialIndices = nullptr;
    NxReal heightFieldVerticalExtent = 0;
    NxReal convexEdgeThreshold = 0.001f;
    bool isValid() const;
};

// A byte stream used by cooking: the cooker writes into one, the SDK reads from one.
class NxStream {
public:
    virtual bool storeBuffer(const void* data, NxU32 size) = 0;
    // Copies size bytes; false (and nothing copied) when fewer remain.
    virtual bool readBuffer(void* out, NxU32 size) const = 0;
    virtual ~NxStream() = default;
};

class NxMemoryWriteBuffer : public NxStream {
public:
    std::vector<NxU8> data;
    bool storeBuffer(const void* d, NxU32 size) override;
    bool readBuffer(void*, NxU32) const override { return false; }
};

class NxMemoryReadBuffer : public NxStream {
public:
    NxMemoryReadBuffer(const NxU8* data, std::size_t size) : data_(data), size_(size) {}
    bool storeBuffer(const void*, NxU32) override { return false; }
    bool readBuffer(void* out, NxU32 size) const override;

private:
    const NxU8* data_;
    std::size_t size_;
    mutable std::size_t pos_ = 0;
};

// Writes a cooked form of the mesh into the stream; false for an invalid mesh.
bool NxCookTriangleMesh(const NxTriangleMeshDesc& desc, NxStream& stream);

class NxTriangleMesh {
public:
    virtual NxU32 getCount(NxU32 submesh, int kind) const = 0;
    virtual NxU32 getReferenceCount() const = 0;

protected:
    virtual ~NxTriangleMesh() = default;
};

// One four-byte height-field sample: a signed 16-bit height, then two 7-bit material
// indices of the sample's two triangles, the first with the tessellation flag in its
// top bit.
struct NxHeightFieldSample {
    NxI16 height = 0;
    NxU8 materialIndex0 : 7 = 0;
    NxU8 tessFlag : 1 = 0;
    NxU8 materialIndex1 : 7 = 0;
    NxU8 unused : 1 = 0;
};
static_assert(sizeof(NxHeightFieldSample) == 4);

struct NxHeightFieldDesc {
    NxU32 nbRows = 0;
    NxU32 nbColumns = 0;
    NxHeightFieldFormat format = NX_HF_S16_TEM;
    NxU32 sampleStride = 4;
    const void* samples = nullptr; // sample (r, c) at r * nbColumns + c
    // Solid extent below the surface (negative) or above it (positive); 0: a surface.
    NxReal verticalExtent = 0;
    NxReal thickness = 0;
    NxReal convexEdgeThreshold = 0;
    NxU32 flags = 0;
    bool isValid() const;
};

class NxHeightField {
public:
    virtual NxU32 getNbRows() const = 0;
    virtual NxU32 getNbColumns() const = 0;
    virtual NxReal getHeight(NxU32 row, NxU32 column) const = 0;

protected:
    virtual ~NxHeightField() = default;
};

// ---------------------------------------------------------------------------------------
// Scene objects

class NxShape {
public:
    virtual NxActor& getActor() const = 0;
    virtual NxShapeType getType() const = 0;
    virtual NxMat34 getLocalPose() const = 0;
    virtual NxMat34 getGlobalPose() const = 0;
    virtual NxMaterialIndex getMaterial() const = 0;
    virtual NxCollisionGroup getGroup() const = 0;
    virtual NxReal getMass() const = 0;
    // Box half extents (zero for other kinds).
    virtual NxVec3 getDimensions() const = 0;
    // Sphere or capsule radius, capsule height (zero for other kinds).
    virtual NxReal getRadius() const = 0;
    virtual NxReal getHeight() const = 0;
    void* userData = nullptr;

protected:
    virtual ~NxShape() = default;
};

class NxActor {
public:
    void* userData = nullptr;

    virtual NxScene& getScene() const = 0;
    virtual void setName(const char* name) = 0;
    virtual const char* getName() const = 0;
    virtual bool isDynamic() const = 0;

    virtual void setGlobalPose(const NxMat34& pose) = 0;
    virtual void setGlobalPosition(const NxVec3& p) = 0;
    virtual void setGlobalOrientation(const NxMat33& m) = 0;
    virtual void setGlobalOrientationQuat(const NxQuat& q) = 0;
    virtual NxMat34 getGlobalPose() const = 0;
    virtual NxVec3 getGlobalPosition() const = 0;
    virtual NxMat33 getGlobalOrientation() const = 0;
    virtual NxQuat getGlobalOrientationQuat() const = 0;
    // Kinematic actors: reach the target at the end of the next simulate, pushing what
    // is in the way; the set* forms teleport.
    virtual void moveGlobalPose(const NxMat34& pose) = 0;
    virtual void moveGlobalPosition(const NxVec3& p) = 0;
    virtual void moveGlobalOrientation(const NxMat33& m) = 0;

    virtual NxU32 getNbShapes() const = 0;
    virtual NxShape* const* getShapes() const = 0;
    virtual void releaseShape(NxShape& shape) = 0;
    virtual void setGroup(NxActorGroup g) = 0;
    virtual NxActorGroup getGroup() const = 0;

    virtual void raiseBodyFlag(NxU32 flag) = 0;
    virtual void clearBodyFlag(NxU32 flag) = 0;
    virtual bool readBodyFlag(NxU32 flag) const = 0;

    virtual void setLinearVelocity(const NxVec3& v) = 0;
    virtual NxVec3 getLinearVelocity() const = 0;
    virtual void setAngularVelocity(const NxVec3& w) = 0;
    virtual NxVec3 getAngularVelocity() const = 0;
    virtual void setLinearDamping(NxReal d) = 0;
    virtual NxReal getLinearDamping() const = 0;
    virtual void setAngularDamping(NxReal d) = 0;
    virtual NxReal getAngularDamping() const = 0;
    virtual void setMaxAngularVelocity(NxReal w) = 0;
    virtual NxReal getMaxAngularVelocity() const = 0;
    virtual NxReal getMass() const = 0;
    virtual NxVec3 getCMassGlobalPosition() const = 0;

    virtual void addForce(const NxVec3& f, NxForceMode mode = NX_FORCE, bool wakeup = true) = 0;
    virtual void addForceAtPos(const NxVec3& f, const NxVec3& pos, NxForceMode mode = NX_FORCE,
                               bool wakeup = true) = 0;
    virtual void addTorque(const NxVec3& t, NxForceMode mode = NX_FORCE, bool wakeup = true) = 0;

    virtual bool isSleeping() const = 0;
    virtual void putToSleep() = 0;
    virtual void wakeUp(NxReal wakeCounterValue = NX_SLEEP_INTERVAL) = 0;
    virtual void setSleepLinearVelocity(NxReal v) = 0;
    virtual NxReal getSleepLinearVelocity() const = 0;
    virtual void setSleepAngularVelocity(NxReal v) = 0;
    virtual NxReal getSleepAngularVelocity() const = 0;
    virtual void setSleepEnergyThreshold(NxReal e) = 0;
    virtual NxReal getSleepEnergyThreshold() const = 0;

    virtual void setContactReportFlags(NxU32 flags) = 0;
    virtual NxU32 getContactReportFlags() const = 0;
    virtual void setContactReportThreshold(NxReal t) = 0;
    virtual NxReal getContactReportThreshold() const = 0;
    virtual void setSolverIterationCount(NxU32 n) = 0;

protected:
    virtual ~NxActor() = default;
};

class NxRevoluteJoint;

class NxJoint {
public:
    void* userData = nullptr;
    virtual NxJointType getType() const = 0;
    virtual void getActors(NxActor** a0, NxActor** a1) = 0;
    virtual NxRevoluteJoint* isRevoluteJoint() { return nullptr; }

protected:
    virtual ~NxJoint() = default;
};

class NxRevoluteJoint : public NxJoint {
public:
    // Angle of actor 1 about the axis relative to the pose at creation, radians.
    virtual NxReal getAngle() const = 0;
};

struct NxRay {
    NxVec3 orig;
    NxVec3 dir; // unit length
};

struct NxRaycastHit {
    NxShape* shape = nullptr;
    NxVec3 worldImpact;
    NxVec3 worldNormal;
    NxU32 faceID = 0;
    NxReal distance = 0;
    NxMaterialIndex materialIndex = 0;
};

struct NxDebugPoint {
    NxVec3 p;
    NxU32 color;
};
struct NxDebugLine {
    NxVec3 p0, p1;
    NxU32 color;
};
struct NxDebugTriangle {
    NxVec3 p0, p1, p2;
    NxU32 color;
};

class NxDebugRenderable {
public:
    NxU32 getNbPoints() const { return NxU32(points.size()); }
    const NxDebugPoint* getPoints() const { return points.data(); }
    NxU32 getNbLines() const { return NxU32(lines.size()); }
    const NxDebugLine* getLines() const { return lines.data(); }
    NxU32 getNbTriangles() const { return NxU32(triangles.size()); }
    const NxDebugTriangle* getTriangles() const { return triangles.data(); }

    std::vector<NxDebugPoint> points;
    std::vector<NxDebugLine> lines;
    std::vector<NxDebugTriangle> triangles;
};

class NxScene {
public:
    virtual NxPhysicsSDK& getPhysicsSDK() = 0;
    virtual NxU32 getFlags() const = 0;
    virtual void setGravity(const NxVec3& g) = 0;
    virtual void getGravity(NxVec3& g) const = 0;
    virtual void setTiming(NxReal maxTimestep, NxU32 maxIter, NxTimeStepMethod method) = 0;
    virtual void getTiming(NxReal& maxTimestep, NxU32& maxIter, NxTimeStepMethod& method) const = 0;
    virtual void setUserContactReport(NxUserContactReport* report) = 0;
    virtual NxUserContactReport* getUserContactReport() const = 0;

    // Advances by dt. With fixed stepping whole steps of maxTimestep run, at most maxIter
    // of them; the rest of dt below one step is carried into the next call.
    virtual void simulate(NxReal dt) = 0;
    virtual void flushStream() = 0;
    // Finishes the step and delivers its contact reports, on the calling thread.
    virtual bool fetchResults(NxSimulationStatus status, bool block = false, NxU32* errorState = nullptr) = 0;
    // Steps taken since the scene was made (for diagnostics and tests).
    virtual NxU32 getStepCount() const = 0;

    virtual NxActor* createActor(const NxActorDesc& desc) = 0;
    virtual void releaseActor(NxActor& actor) = 0;
    virtual NxU32 getNbActors() const = 0;
    virtual NxJoint* createJoint(const NxJointDesc& desc) = 0;
    virtual void releaseJoint(NxJoint& joint) = 0;
    virtual NxU32 getNbJoints() const = 0;

    virtual NxMaterial* createMaterial(const NxMaterialDesc& desc) = 0;
    virtual NxMaterial* getMaterialFromIndex(NxMaterialIndex i) = 0;
    virtual NxU32 getNbMaterials() const = 0;
    virtual NxMaterialIndex getHighestMaterialIndex() const = 0;

    virtual NxShape* raycastClosestShape(const NxRay& worldRay, NxShapesType shapeType, NxRaycastHit& hit,
                                         NxU32 groups = 0xFFFFFFFFu, NxReal maxDist = NX_MAX_F32) = 0;
    // The debug geometry of the last fetched state; empty unless the SDK's visualisation
    // scale and collision-shape visualisation are on.
    virtual const NxDebugRenderable* getDebugRenderable() = 0;

protected:
    virtual ~NxScene() = default;
};

class NxPhysicsSDK {
public:
    virtual bool setParameter(NxParameter p, NxReal v) = 0;
    virtual NxReal getParameter(NxParameter p) const = 0;
    virtual NxScene* createScene(const NxSceneDesc& desc) = 0;
    virtual void releaseScene(NxScene& scene) = 0;
    virtual NxU32 getNbScenes() const = 0;
    virtual NxTriangleMesh* createTriangleMesh(const NxStream& cooked) = 0;
    virtual void releaseTriangleMesh(NxTriangleMesh& mesh) = 0;
    virtual NxHeightField* createHeightField(const NxHeightFieldDesc& desc) = 0;
    virtual void releaseHeightField(NxHeightField& hf) = 0;

protected:
    virtual ~NxPhysicsSDK() = default;
};

// Helpers the program reaches through NxGetUtilLib.
class NxUtilLib {
public:
    virtual void NxJointDesc_SetGlobalAnchor(NxJointDesc& desc, const NxVec3& anchor) = 0;
    virtual void NxJointDesc_SetGlobalAxis(NxJointDesc& desc, const NxVec3& axis) = 0;

protected:
    virtual ~NxUtilLib() = default;
};

// Creates the SDK; null (with the reason in errorCode when given) when the version's
// major or minor number differs from this SDK's.
NxPhysicsSDK* NxCreatePhysicsSDK(NxU32 version, NxUserAllocator* allocator = nullptr,
                                 NxUserOutputStream* output = nullptr,
                                 const NxPhysicsSDKDesc& desc = NxPhysicsSDKDesc(),
                                 NxSDKCreateError* errorCode = nullptr);
void NxReleasePhysicsSDK(NxPhysicsSDK* sdk);
NxUtilLib* NxGetUtilLib();
