#pragma once
// The physics description of an object prototype: rigid bodies with their geometries,
// bone-joint points and joints, read from the "PhysicsObject" element of prototype and
// physics files. Positions and sizes are in engine units, angles in radians.
#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"

#include <map>
#include <memory>
#include <vector>

class BLXmlElement;
class BLBinXmlElement;
class VisBaseEntity_cl;
class VisGame_cl;
struct VColorRef;

// Geometry classes.
enum {
    PHYS_GEOM_NONE = 0,
    PHYS_GEOM_BOX = 1,
    PHYS_GEOM_SPHERE = 2,
    PHYS_GEOM_CYLINDER = 3,
    PHYS_GEOM_CAPSULE = 4,
    PHYS_GEOM_MODELMESH = 5,
};

// Joint classes.
enum {
    PHYS_JOINT_HINGE = 2,   // one axis
    PHYS_JOINT_TWOAXIS = 4, // two axes and a second limit pair
};

struct EPhysicsGeomDesc {
    int mClass = PHYS_GEOM_BOX;
    float mMass = 10.0f;
    float mDensity = 1.0f;
    float mFriction = 1.0f;
    float mBounce = 0.0f;
    float mBounceVel = 0.1f;
    VisMatrix3x3_cl mRotation;       // relative to the body
    VisVector_cl mPosition{0, 0, 0}; // relative to the body
    VisVector_cl mSize{0, 0, 0};     // full box width, height, length
    float mRadius = 0.0f;
    float mLength = 0.0f; // capsule: between the end-sphere centres; cylinder: full length
};

struct EPhysicsJointDesc {
    int mClass = 0;
    int mBody = -1; // the other body, -1 none
    VisVector_cl mAnchor{0, 0, 0};
    VisVector_cl mAnchor0{0, 0, 0};
    VisVector_cl mAnchor1{0, 0, 0};
    VisMatrix3x3_cl mRotation0;
    VisMatrix3x3_cl mRotation1;
    float mStopLo = 0.0f, mStopHi = 0.0f;
    VisVector_cl mAxis1{0, 0, 0};
    VisVector_cl mAxis2{0, 0, 0};
    float mStopLo2 = 0.0f, mStopHi2 = 0.0f;
};

struct EPhysicsBodyDesc {
    BLString mName; // for a ragdoll, the skeleton bone the body follows
    float mTotalMass = 0.0f;
    int mCollMode = 0;
    VisVector_cl mPosition{0, 0, 0};
    VisMatrix3x3_cl mRotation;
    float mRollFriction = 0.1f;
    std::vector<std::unique_ptr<EPhysicsGeomDesc>> mGeoms;
    std::vector<std::unique_ptr<VisVector_cl>> mBoneJoints;
    std::vector<std::unique_ptr<EPhysicsJointDesc>> mJoints;

    // Appends the geometry and adds its mass to the total.
    EPhysicsGeomDesc* AddGeom(std::unique_ptr<EPhysicsGeomDesc> g);
};

class EPhysicsObjectDesc {
public:
    EPhysicsObjectDesc();
    ~EPhysicsObjectDesc();
    EPhysicsObjectDesc(const EPhysicsObjectDesc&) = delete;
    EPhysicsObjectDesc& operator=(const EPhysicsObjectDesc&) = delete;

    void Reset();
    void Clear();
    void CopyFrom(const EPhysicsObjectDesc& other);

    // Readers and writers of the prototype forms. ReadXml takes the prototype document's
    // root element, ReadXmlElement one "PhysicsObject" element; the binary forms take the
    // prototype's element. The text form of a prototype carries no physics data.
    void ReadXml(const BLXmlElement* root);
    void ReadXmlElement(const BLXmlElement* physicsObject);
    void ReadBinary(const BLBinXmlElement* proto);
    void WriteBinary(BLBinXmlElement* proto) const;
    void WriteXml(BLXmlElement* proto) const;

    // One body with one geometry around the entity model's collision box.
    void BuildFromBoundingBox(const VisBaseEntity_cl* entity, int geomClass);

    void SetRouterCollision(int body, int geom, bool on);
    bool GetRouterCollision(int body, int geom) const;

    // Editing.
    EPhysicsBodyDesc* AddBody();
    void SetFileRef(const BLString& name);
    VisVector_cl GetGeomWorldPosition(int body, int geom) const;
    VisVector_cl GetReferencePosition() const;
    VisMatrix3x3_cl GetReferenceRotation() const;
    void MoveBodiesTo(const VisVector_cl& point);
    void RotateBodies(const VisMatrix3x3_cl& m);
    void DebugDraw(VisGame_cl& game, const VisVector_cl& offset, int body, int geom, VColorRef colour,
                   float width) const;

    int GetBodyCount() const { return int(mBodies.size()); }
    EPhysicsBodyDesc* GetBody(int i) const {
        return i >= 0 && i < GetBodyCount() ? mBodies[size_t(i)].get() : nullptr;
    }
    int GetGeomCount() const;

    bool mLoaded = false;
    bool mEnabled = false;
    bool mUseAlwaysPhysicsGeometry = true;
    bool mFreezed = false;
    bool mStatic = true;
    // Switching the simulation off keeps the bodies as they are instead of binding anew;
    // no file form carries it, so only code that builds a description sets it.
    bool mKeepActors = false;
    BLString mFileRef;
    BLString mName;
    int mCollMode = 0;
    bool mNoMulti = true;
    int mRefBody = 0;
    VisVector_cl mEditorOffset{0, 0, 0, 0};
    VisVector_cl mModelTranslation{0, 0, 0, 0};
    std::map<int, bool> mRouterCollisions; // body * 1024 + geometry
    std::vector<std::unique_ptr<EPhysicsBodyDesc>> mBodies;
};

// The engine matrix of yaw, pitch and roll (radians) in the older physics-file form.
VisMatrix3x3_cl YawPitchRollToMatrix(float yaw, float pitch, float roll);
