/*
 * Gives an engine entity its PhysX actors and keeps both poses in step. Build turns a physics
 * description into either one main actor or a ragdoll with an actor per body. From then on
 * SetPosition and SetRotationMatrix carry the game's placement to the actors, while
 * UpdateFromActors brings the simulated pose back and puts calm bodies to sleep. The simulation
 * mode decides who leads: the simulation moves dynamic bodies, the game moves kinematic ones. The
 * actors belong to the scene of EPhysicsWorld and point back to the entity, so ReleaseActors has
 * to run before either goes away.
 */
#include "Game/physics/PhysXEntity.h"

#include "Game/physics/PhysicsObjectDesc.h"
#include "Game/physics/PhysicsWorld.h"
#include "platform/engine/vanim.h"
#include "platform/engine/vmodel.h"
#include "platform/os/random.h"
#include "platform/physics/nx.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

VIS_IMPLEMENT_CREATABLE(SwPhysXEntity, BaseGameEntity_cl, &Vision::GetEngineModule(), nullptr);

namespace {

constexpr int kContactMessage = kPhysicsContactMessage;
constexpr int kIgnoredMessage = 11001;
// Calm fetches needed before the rest rule sleeps the bodies. They need not follow each other
// directly: a merely slow fetch between them does not reset the count.
constexpr int kCalmFetchesToSleep = 10;
constexpr int kSlowFetchesCountingAsCalm = 20;
// Fetches after a wake-up in which calm is not counted, so a body just set free has time to start
// moving.
constexpr int kGraceFetches = 3;

// Converts lengths and everything built on them, such as velocities and forces. Angular velocities
// are no lengths and must not pass through here.
NxVec3 ToScene(const VisVector_cl& v) {
    return NxVec3(v.x * kPhysicsToScene, v.y * kPhysicsToScene, v.z * kPhysicsToScene);
}

// The way back from ToScene, from the SDK's units to the engine's.
VisVector_cl FromScene(const NxVec3& v) {
    return VisVector_cl(v.x * kSceneToPhysics, v.y * kSceneToPhysics, v.z * kSceneToPhysics);
}

// Rotations pass element for element: both store row by row.
NxMat33 ToNx(const VisMatrix3x3_cl& m) {
    NxMat33 r;
    r.setRowMajor(m.m);
    return r;
}

VisMatrix3x3_cl FromNx(const NxMat33& m) {
    VisMatrix3x3_cl r;
    m.getRowMajor(r.m);
    return r;
}

bool HasScene() {
    return EPhysicsWorld::GetScene() != nullptr;
}

// The skeleton of the entity's model through the engine: bone world transforms from the
// animation result, custom bones written into it (object space, mode 9).
class EModelSkeleton final : public EPhysicsSkeleton {
public:
    // Holds only a reference, so the skeleton must not outlive its entity; the entity owns it
    // through mModelSkeleton.
    explicit EModelSkeleton(const VisBaseEntity_cl& e) : mEntity(e) {}
    int GetBoneIndexByName(const char* name) const override {
        const VisSkeleton_cl* s = Skeleton();
        return s && name ? s->GetBoneIndexByName(name) : -1;
    }
    bool HasAnimationResult() const override { return mEntity.GetAnimConfig() != nullptr; }
    void GetBoneWorldTransform(int bone, VisVector_cl& pos, VisQuaternion_cl& rot) const override {
        // When the engine cannot give the bone, the entity's own position and a default rotation
        // stand in, so callers get both outputs filled.
        if (!mEntity.GetBoneCurrentWorldSpaceTransformation(bone, pos, rot)) {
            pos = mEntity.GetPosition();
            rot = VisQuaternion_cl();
        }
    }
    // Answers from the values last set through this object, not from the engine.
    // PullBonesFromActors compares against them to find out whether a bone moved.
    VisVector_cl GetCustomBoneTranslation(int bone) const override {
        auto it = mTranslations.find(bone);
        return it == mTranslations.end() ? VisVector_cl(0, 0, 0) : it->second;
    }
    VisQuaternion_cl GetCustomBoneRotation(int bone) const override {
        auto it = mRotations.find(bone);
        return it == mRotations.end() ? VisQuaternion_cl() : it->second;
    }
    void SetCustomBoneTranslation(int bone, const VisVector_cl& t) override {
        // Remembered even without an animation configuration; only the transfer to the engine
        // depends on one.
        mTranslations[bone] = t;
        if (VisAnimConfig_cl* c = mEntity.GetAnimConfig())
            c->GetFinalResult()->SetCustomBoneTranslation(bone, t, 9);
    }
    void SetCustomBoneRotation(int bone, const VisQuaternion_cl& q) override {
        mRotations[bone] = q;
        if (VisAnimConfig_cl* c = mEntity.GetAnimConfig())
            c->GetFinalResult()->SetCustomBoneRotation(bone, q, 9);
    }
    const VisSkeleton_cl* Skeleton() const {
        return mEntity.GetMesh() ? mEntity.GetMesh()->GetSkeleton() : nullptr;
    }

private:
    const VisBaseEntity_cl& mEntity;
    std::map<int, VisVector_cl> mTranslations;
    std::map<int, VisQuaternion_cl> mRotations;
};

} // namespace

EPhysicsSkeleton* SwPhysXEntity::GetSkeleton() const {
    // A skeleton set in mSkeleton goes before the model's own. The model's wrapper is made on
    // first use and kept, and an entity without a mesh skeleton gets null, which callers have to
    // test.
    if (mSkeleton) return mSkeleton;
    if (!GetMesh() || !GetMesh()->GetSkeleton()) return nullptr;
    if (!mModelSkeleton) mModelSkeleton = std::make_unique<EModelSkeleton>(*this);
    return mModelSkeleton.get();
}

void RegisterPhysicsEntityTypes() {
    Vision::GetTypeManager().RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
    Vision::GetTypeManager().RegisterType(&SwPhysXEntity::classSwPhysXEntity);
}

SwPhysXEntity::SwPhysXEntity() = default;

SwPhysXEntity::~SwPhysXEntity() {
    // Each actor's userData is this entity, so none may stay in the scene after it.
    ReleaseActors();
}

// ---------------------------------------------------------------------------------------
// Building

bool SwPhysXEntity::Build(const EPhysicsObjectDesc& d, bool ragdollWanted, bool physicsEnabled, bool,
                          const VisVector_cl& pos, const VisMatrix3x3_cl& rot) {
    // The base setters are called on purpose: the overriding ones would still move the actors of
    // an earlier build, which are released only below.
    BaseGameEntity_cl::SetPosition(pos);
    BaseGameEntity_cl::SetRotationMatrix(rot);
    mEnabled = false;
    mMeshFallback = false;
    // A ragdoll needs bones to follow and at least two bodies. A description with one body is
    // built as a plain object even when a ragdoll is wanted.
    mRagdoll = ragdollWanted && GetSkeleton() != nullptr && d.GetBodyCount() >= 2;
    ReleaseActors();
    mStatic = d.mStatic;
    const int mode = mStatic ? PHYS_MODE_KINEMATIC : PHYS_MODE_DYNAMIC;
    mMode = mode;
    // Nothing to build or nowhere to put it: the entity stays disabled and without actors, though
    // placed and with its mode set.
    if (d.GetBodyCount() == 0 || d.GetGeomCount() == 0 || !HasScene()) return false;

    mEnabled = true;
    // A ragdoll's shapes sit relative to their bones and take no offset; a plain object's shapes
    // are shifted by the model's translation.
    mModelOffset = mRagdoll ? VisVector_cl(0, 0, 0, 1) : d.mModelTranslation;
    mModelOffset.w = 1;

    bool stop = false;
    for (int bi = 0; bi < d.GetBodyCount() && !stop; ++bi) {
        const EPhysicsBodyDesc& b = *d.GetBody(bi);
        NxActorDesc actorDesc;
        NxBodyDesc bodyDesc;
        // The mass is summed from the geometries below. A body whose sum stays 0 gets no actor.
        bodyDesc.mass = 0;
        actorDesc.body = &bodyDesc;
        mShapeDescs.clear();
        for (const auto& gp : b.mGeoms) {
            // Worked on as a copy, because the class may be changed below and the description has
            // to stay as it is.
            EPhysicsGeomDesc g = *gp;
            bodyDesc.mass += g.mMass;
            // An object that will not be simulated collides with its model's triangle mesh, unless
            // the description insists on its own geometries. One mesh covers the whole model, so
            // the first geometry ends both loops and the ragdoll is given up.
            if ((mStatic || !physicsEnabled) && !d.mUseAlwaysPhysicsGeometry) {
                mMeshFallback = true;
                stop = true;
                mRagdoll = false;
                g.mClass = PHYS_GEOM_MODELMESH;
            }
            switch (g.mClass) {
                case PHYS_GEOM_BOX: AddBoxShape(actorDesc, g); break;
                case PHYS_GEOM_SPHERE: AddSphereShape(actorDesc, g); break;
                case PHYS_GEOM_CYLINDER: AddCylinderShapes(actorDesc, g); break;
                case PHYS_GEOM_CAPSULE: AddCapsuleShape(actorDesc, g); break;
                case PHYS_GEOM_MODELMESH: AddModelMeshShape(actorDesc, g); break;
                default: break;
            }
            if (stop) break;
        }
        NxActor* actor = nullptr;
        if (bodyDesc.mass > 0) {
            actor = CreateActor(actorDesc, pos, mode, -1.0f);
            if (!mRagdoll && !mMainActor) mMainActor = actor;
        }
        // The actor description holds bare pointers into mShapeDescs, so the shapes may be dropped
        // only after CreateActor has used them.
        mShapeDescs.clear();
        if (!actor) continue;
        mActors.push_back(actor);
        // The actor's name is what AddBone looks up in the skeleton, so these two body names are
        // turned into the thigh names first.
        if (b.mName == "tight_l")
            actor->setName("thigh_l");
        else if (b.mName == "tight_r")
            actor->setName("thigh_r");
        else
            actor->setName(b.mName.GetText());
        actor->setLinearDamping(0.05f);
        actor->setAngularDamping(2.0f);
        if (mRagdoll) {
            AddBone(actor);
            AttachBodyJoints(b);
            continue;
        }
        // A plain object takes just the first body that yields an actor; later bodies are not
        // built.
        stop = true;
    }
    // The order matters: SetupBones sorts out parents and children, PushBonesToActors puts the
    // bodies into the current pose, and only then are they joined. Joints made earlier would tie
    // the bodies together at their creation pose.
    if (mRagdoll) {
        SetupBones();
        PushBonesToActors();
        CreateBoneJoints();
    }
    // CreateActor placed the actor without a rotation. The overriding setters now hand the full
    // placement to the actors as well.
    SetPosition(pos);
    SetRotationMatrix(rot);
    if (mRagdoll && GetSkeleton() && GetSkeleton()->HasAnimationResult()) {
        VisVector_cl bonePos;
        VisQuaternion_cl boneRot;
        GetSkeleton()->GetBoneWorldTransform(0, bonePos, boneRot);
        // From here on a ragdoll's offset means the way from the entity to bone 0. With the entity
        // at height 100 and the bone at 190 it is 90; when the bone later lies at 150,
        // UpdateFromActors puts the entity at 60.
        mModelOffset = bonePos - pos;
        mModelOffset.w = 1;
    }
    // The mode was chosen above; entering it now wakes or freezes the new actors.
    SetSimulationMode(mode);
    // Built with physics off, the object is held kinematic. EnablePhysics can set it free later
    // only if it kept its own geometries, since it refuses an object on the mesh fallback.
    if (!physicsEnabled && mEnabled) {
        mEnabled = false;
        mFetchCount = 0;
        SetSimulationMode(PHYS_MODE_KINEMATIC);
    }
    // SetPosition and SetRotationMatrix measure from this stamp how long they may still place a
    // dynamic entity directly.
    mBuildStamp = EngineCounter();
    mGraceCount = 0;
    mAsleep = false;
    return !mActors.empty();
}

NxActor* SwPhysXEntity::CreateActor(NxActorDesc& a, const VisVector_cl& pos, int mode, float density) {
    NxScene* scene = EPhysicsWorld::GetScene();
    if (!scene) return nullptr;
    // An actor without a body is static for the SDK, so a frozen one can never be moved by the
    // simulation.
    if (mode == PHYS_MODE_FROZEN) a.body = nullptr;
    // A density of -1 leaves the description's value alone, as Build wants, because it gives the
    // mass itself.
    if (density != -1.0f) a.density = density;
    // Only the position is set here; the rotation starts as identity and comes later through
    // SetRotationMatrix.
    a.globalPose.id();
    a.globalPose.t = ToScene(pos);
    if (!a.isValid()) return nullptr;
    NxActor* actor = scene->createActor(a);
    if (!actor) return nullptr;
    if (mode == PHYS_MODE_KINEMATIC) actor->raiseBodyFlag(NX_BF_KINEMATIC);
    actor->userData = this; // tag 0: the owning entity
    // Contacts are not reported until SetContactReporting asks for them.
    actor->setContactReportFlags(NX_IGNORE_PAIR);
    return actor;
}

namespace {

// The common part of every shape: offset, group and mass.
void CommonShape(NxShapeDesc& s, const EPhysicsGeomDesc& g, const VisVector_cl& modelOffset, bool isStatic) {
    s.localPose.t = ToScene(g.mPosition + modelOffset);
    // Group 1 holds the shapes of static objects, group 2 those of all others.
    s.group = isStatic ? 1 : 2;
    s.mass = g.mMass;
}

// A capsule lies along its local y axis; the geometry's length runs along its z axis.
NxMat33 CapsuleRotation(const VisMatrix3x3_cl& r) {
    // Moves the columns round by one, so the capsule's y axis takes the place of the geometry's z
    // axis. For an identity input the rows become (0,0,1), (1,0,0), (0,1,0), which turns y (0,1,0)
    // into z (0,0,1). A cyclic move keeps it a true rotation, without mirroring.
    const float m[9] = {r[1], r[2], r[0], r[4], r[5], r[3], r[7], r[8], r[6]};
    NxMat33 out;
    out.setRowMajor(m);
    return out;
}

} // namespace

void SwPhysXEntity::AddBoxShape(NxActorDesc& a, const EPhysicsGeomDesc& g) {
    auto s = std::make_unique<NxBoxShapeDesc>();
    CommonShape(*s, g, mModelOffset, mStatic);
    s->localPose.M = ToNx(g.mRotation);
    // The SDK wants half extents: a side of 200 gives 100 before scaling.
    s->dimensions = NxVec3(g.mSize.x, g.mSize.y, g.mSize.z) * (0.5f * kPhysicsToScene);
    // A box keeps the scene's default material: its friction and bounce are not used.
    a.shapes.push_back(s.get());
    // Moving the pointer changes the owner, not the address, so the bare pointer stored in the
    // actor description stays valid.
    mShapeDescs.push_back(std::move(s));
}

void SwPhysXEntity::AddSphereShape(NxActorDesc& a, const EPhysicsGeomDesc& g) {
    auto s = std::make_unique<NxSphereShapeDesc>();
    CommonShape(*s, g, mModelOffset, mStatic);
    s->radius = g.mRadius * kPhysicsToScene;
    // The one friction value serves as both static and dynamic friction.
    s->materialIndex =
        EPhysicsWorld::GetInstance()->FindOrCreateMaterial(g.mFriction, g.mFriction, g.mBounce);
    a.shapes.push_back(s.get());
    mShapeDescs.push_back(std::move(s));
}

void SwPhysXEntity::AddCapsuleShape(NxActorDesc& a, const EPhysicsGeomDesc& g) {
    auto s = std::make_unique<NxCapsuleShapeDesc>();
    CommonShape(*s, g, mModelOffset, mStatic);
    s->radius = g.mRadius * kPhysicsToScene;
    // The height is the distance between the centres of the two round ends, so the whole capsule
    // is longer by twice its radius.
    s->height = g.mLength * kPhysicsToScene;
    s->materialIndex =
        EPhysicsWorld::GetInstance()->FindOrCreateMaterial(g.mFriction, g.mFriction, g.mBounce);
    s->localPose.M = CapsuleRotation(g.mRotation);
    a.shapes.push_back(s.get());
    mShapeDescs.push_back(std::move(s));
}

void SwPhysXEntity::AddCylinderShapes(NxActorDesc& a, const EPhysicsGeomDesc& g) {
    // A cylinder is made of two overlapping shapes: a box for the flat ends and a capsule for the
    // round side. Each carries half the mass, so together they weigh what the geometry says.
    const uint16_t material =
        EPhysicsWorld::GetInstance()->FindOrCreateMaterial(g.mFriction, g.mFriction, g.mBounce);
    auto box = std::make_unique<NxBoxShapeDesc>();
    CommonShape(*box, g, mModelOffset, mStatic);
    box->mass = g.mMass * 0.5f;
    box->materialIndex = material;
    box->localPose.M = ToNx(g.mRotation);
    // The divisor keeps the box inside the round outline. Radius 30 and length 100 give half
    // extents of 20, 20 and 50, and the corners lie about 28.3 from the axis.
    box->dimensions = NxVec3(g.mRadius / 1.5f, g.mRadius / 1.5f, g.mLength * 0.5f) * kPhysicsToScene;
    a.shapes.push_back(box.get());
    mShapeDescs.push_back(std::move(box));

    auto cap = std::make_unique<NxCapsuleShapeDesc>();
    CommonShape(*cap, g, mModelOffset, mStatic);
    cap->mass = g.mMass * 0.5f;
    cap->materialIndex = material;
    cap->localPose.M = CapsuleRotation(g.mRotation);
    cap->radius = g.mRadius * kPhysicsToScene;
    // The same cylinder gives (100 - 60) * 0.9 = 36, or 96 with both round ends, so the box
    // reaches slightly further and its flat ends carry. If the length is no more than twice the
    // radius, the lower bound of 1 keeps the height positive.
    cap->height = std::max(g.mLength - 2 * g.mRadius, 1.0f) * 0.9f * kPhysicsToScene;
    a.shapes.push_back(cap.get());
    mShapeDescs.push_back(std::move(cap));
}

void SwPhysXEntity::AddModelMeshShape(NxActorDesc& a, const EPhysicsGeomDesc& g) {
    EPhysicsMeshData data;
    // The mesh comes from the model's trace mesh at the entity's scale. The geometry's own
    // position, rotation and friction play no part; only its mass is taken.
    data.FromModel(GetTraceMesh(), GetScaling());
    NxTriangleMesh* mesh = EPhysicsWorld::GetInstance()->CookTriangleMesh(data);
    data.Clear();
    // If cooking fails, the actor description simply gets no shape from here.
    if (!mesh) return;
    auto s = std::make_unique<NxTriangleMeshShapeDesc>();
    s->meshData = mesh;
    s->group = mStatic ? 1 : 2;
    s->mass = g.mMass;
    a.shapes.push_back(s.get());
    mShapeDescs.push_back(std::move(s));
}

// ---------------------------------------------------------------------------------------
// Ragdolls

void SwPhysXEntity::AddBone(NxActor* actor) {
    EPhysicsBone bone;
    bone.mActor = actor;
    const char* name = actor->getName();
    // A body without a matching bone gets -1. It still exists as an actor, but the pose transfer
    // in both directions leaves it out.
    bone.mBoneIndex = GetSkeleton() && name ? GetSkeleton()->GetBoneIndexByName(name) : -1;
    mBones.push_back(std::move(bone));
}

void SwPhysXEntity::AttachBodyJoints(const EPhysicsBodyDesc& b) {
    if (mBones.empty()) return;
    // The joints go to the bone added last, so AddBone has to come first for the same body. These
    // are pointers into the description, not copies.
    for (const auto& j : b.mJoints) mBones.back().mJointDescs.push_back(j.get());
}

void SwPhysXEntity::SetupBones() {
    const int count = int(mBones.size());
    for (int i = 0; i < count; ++i) {
        EPhysicsBone& bone = mBones[size_t(i)];
        // Stronger damping than Build gave, plus a limit on the spin, replace the plain object's
        // values for ragdoll limbs.
        bone.mActor->setLinearDamping(1.0f);
        bone.mActor->setAngularDamping(30.0f);
        bone.mActor->setMaxAngularVelocity(10.0f);
        for (const EPhysicsJointDesc* j : bone.mJointDescs) {
            const int b = j->mBody;
            if (b < 0 || b >= count) continue;
            // A joint to a lower body number names the parent, one to a higher number a child. If
            // bone 0 lists body 1 and bone 1 lists body 0, then 1 becomes a child of 0 and 0 the
            // parent of 1. With several lower numbers the last one counts.
            if (b <= i)
                bone.mParent = b;
            else
                bone.mChildren.push_back(b);
        }
        bone.mLeaf = bone.mChildren.empty();
    }
}

void SwPhysXEntity::CreateBoneJoints() {
    NxScene* scene = EPhysicsWorld::GetScene();
    if (!scene) return;
    const int count = int(mBones.size());
    for (int i = 0; i < count; ++i) {
        EPhysicsBone& bone = mBones[size_t(i)];
        if (bone.mBoneIndex < 0) continue;
        for (const EPhysicsJointDesc* j : bone.mJointDescs) {
            const int b = j->mBody;
            // Only the lower-numbered side makes the joint, so a pair that lists each other is
            // joined once.
            if (b <= i || b >= count) continue;
            VisVector_cl bonePos;
            VisQuaternion_cl boneRot;
            if (GetSkeleton()) GetSkeleton()->GetBoneWorldTransform(bone.mBoneIndex, bonePos, boneRot);
            if (bone.mBoneIndex != 0) bone.mActor->clearBodyFlag(NX_BF_KINEMATIC);
            NxJoint* joint = nullptr;
            if (j->mClass == PHYS_JOINT_HINGE) {
                NxRevoluteJointDesc r;
                r.actor[0] = bone.mActor;
                r.actor[1] = mBones[size_t(b)].mActor;
                NxGetUtilLib()->NxJointDesc_SetGlobalAnchor(r, ToScene(bonePos));
                // The conversion scales the axis but does not change its direction.
                NxGetUtilLib()->NxJointDesc_SetGlobalAxis(r, ToScene(j->mAxis1));
                r.flags |= NX_RJF_LIMIT_ENABLED;
                // The limits are in radians and allow about 2 degrees either way, so a hinge is
                // nearly stiff.
                r.limit.low.value = -0.034906585f;
                r.limit.high.value = 0.034906585f;
                r.limit.low.restitution = r.limit.high.restitution = 0.0f;
                r.limit.low.hardness = r.limit.high.hardness = 1.0f;
                joint = scene->createJoint(r);
            } else if (j->mClass == PHYS_JOINT_TWOAXIS) {
                NxFixedJointDesc f;
                f.actor[0] = bone.mActor;
                f.actor[1] = mBones[size_t(b)].mActor;
                joint = scene->createJoint(f);
            }
            // A joint class other than the two above creates nothing.
            if (joint) bone.mJoints.push_back(joint);
        }
    }
}

void SwPhysXEntity::PushBonesToActors() {
    // Without an animation result there is no pose to copy, and the actors stay where they are.
    if (!mRagdoll || !GetSkeleton() || !GetSkeleton()->HasAnimationResult()) return;
    for (EPhysicsBone& bone : mBones) {
        if (bone.mBoneIndex < 0) continue;
        VisVector_cl p;
        VisQuaternion_cl q;
        GetSkeleton()->GetBoneWorldTransform(bone.mBoneIndex, p, q);
        bone.mActor->setGlobalPosition(ToScene(p));
        bone.mActor->setGlobalOrientation(ToNx(q.ToMatrix()));
    }
}

bool SwPhysXEntity::PullBonesFromActors() {
    if (!GetSkeleton() || !GetSkeleton()->HasAnimationResult()) return false;
    const VisMatrix3x3_cl& E = GetRotationMatrix();
    const VisVector_cl& S = GetScaling();
    const VisVector_cl& T = GetPosition();
    bool changed = false;
    for (EPhysicsBone& bone : mBones) {
        // A sleeping body has not moved, so its bone keeps the values of the last pull.
        if (bone.mBoneIndex < 0 || bone.mActor->isSleeping()) continue;
        const VisVector_cl d = FromScene(bone.mActor->getGlobalPosition()) - T;
        VisVector_cl local(0, 0, 0);
        // Each component is the offset's product with one column of the entity's rotation, which
        // undoes that rotation and takes the offset from world into object space.
        for (int i = 0; i < 3; ++i) local[i] = d.x * E[i] + d.y * E[i + 3] + d.z * E[i + 6];
        // Bone translations are stored unscaled, so the scale is divided out. At scale 2 an offset
        // of 30 is stored as 15; an axis with scale 0 gives 0 instead of a division by zero.
        local = VisVector_cl(S.x != 0 ? local.x / S.x : 0, S.y != 0 ? local.y / S.y : 0,
                             S.z != 0 ? local.z / S.z : 0);
        if (!(local == GetSkeleton()->GetCustomBoneTranslation(bone.mBoneIndex))) {
            GetSkeleton()->SetCustomBoneTranslation(bone.mBoneIndex, local);
            changed = true;
        }
        const VisMatrix3x3_cl A = FromNx(bone.mActor->getGlobalOrientation());
        // The actor's rotation relative to the entity: when both are the same, the product is the
        // identity.
        const VisQuaternion_cl q(E * A.GetTransposed());
        const VisQuaternion_cl old = GetSkeleton()->GetCustomBoneRotation(bone.mBoneIndex);
        // Differences below 1e-4 count as no movement, so tiny jitter does not mark the pose as
        // changed.
        if (std::fabs(q.x - old.x) >= 1e-4f || std::fabs(q.y - old.y) >= 1e-4f ||
            std::fabs(q.z - old.z) >= 1e-4f || std::fabs(q.w - old.w) >= 1e-4f) {
            GetSkeleton()->SetCustomBoneRotation(bone.mBoneIndex, q);
            changed = true;
        }
    }
    return changed;
}

void SwPhysXEntity::TranslateRagdoll(const VisVector_cl& offset) {
    // Without an animation result nothing is shifted, not even the actors. The entity's own
    // position is left to the caller in either case.
    if (!GetSkeleton() || !GetSkeleton()->HasAnimationResult()) return;
    for (EPhysicsBone& bone : mBones) {
        bone.mActor->setGlobalPosition(bone.mActor->getGlobalPosition() + ToScene(offset));
        if (bone.mBoneIndex >= 0)
            GetSkeleton()->SetCustomBoneTranslation(
                bone.mBoneIndex, GetSkeleton()->GetCustomBoneTranslation(bone.mBoneIndex) + offset);
    }
}

// ---------------------------------------------------------------------------------------
// Modes

void SwPhysXEntity::SetSimulationMode(int m) {
    EPhysicsWorld* world = EPhysicsWorld::GetInstance();
    // Only dynamic entities are registered with the world. Leaving the list first and joining it
    // again at the end keeps an entity from being entered twice when it was dynamic already. Build
    // relies on this, as it sets mMode before it calls here.
    if (mMode == PHYS_MODE_DYNAMIC) world->UnregisterEntity(this);
    mMode = m;
    for (NxActor* a : mActors) {
        switch (m) {
            case PHYS_MODE_DYNAMIC:
                // The entity may come from either of the other modes, so both flags are cleared
                // before the body is woken.
                a->clearBodyFlag(NX_BF_FROZEN);
                a->clearBodyFlag(NX_BF_KINEMATIC);
                a->wakeUp(NX_SLEEP_INTERVAL);
                mAsleep = false;
                mGraceCount = kGraceFetches;
                break;
            case PHYS_MODE_FROZEN: a->raiseBodyFlag(NX_BF_FROZEN); break;
            case PHYS_MODE_KINEMATIC: a->raiseBodyFlag(NX_BF_KINEMATIC); break;
            default: break;
        }
    }
    if (m == PHYS_MODE_DYNAMIC) world->RegisterEntity(this);
}

bool SwPhysXEntity::EnablePhysics() {
    // Static objects and those on the mesh fallback can never be simulated; for them, as for an
    // entity already enabled, the answer is false.
    if (mEnabled || mStatic || mMeshFallback) return false;
    mEnabled = true;
    mFetchCount = 0;
    // While suspended only the wish is noted in mEnabled; ResumeSimulation then makes the entity
    // dynamic.
    if (!mSuspended) SetSimulationMode(PHYS_MODE_DYNAMIC);
    if (GetSkeleton() && GetSkeleton()->HasAnimationResult()) GetSkeleton()->ClearResultState();
    return true;
}

bool SwPhysXEntity::DisablePhysics() {
    if (!mEnabled) return false;
    mEnabled = false;
    mFetchCount = 0;
    // The actors stay in the scene as kinematic bodies, so others still collide with them.
    SetSimulationMode(PHYS_MODE_KINEMATIC);
    return true;
}

void SwPhysXEntity::SuspendSimulation() {
    mSuspended = true;
    // mEnabled is left as it is, since ResumeSimulation reads it to decide whether the entity may
    // move again. An object disabled during the pause stays kinematic.
    if (mEnabled && !mStatic && !mMeshFallback) SetSimulationMode(PHYS_MODE_KINEMATIC);
}

void SwPhysXEntity::ResumeSimulation() {
    mSuspended = false;
    if (mEnabled && !mStatic && !mMeshFallback) SetSimulationMode(PHYS_MODE_DYNAMIC);
}

void SwPhysXEntity::SetContactReporting(bool on, ContactCallback callback, float threshold) {
    // Without actors nothing changes, and a callback set earlier stays.
    if (mActors.empty()) return;
    for (NxActor* a : mActors) {
        if (!on) {
            a->setContactReportFlags(NX_IGNORE_PAIR);
        } else if (threshold >= 0) {
            a->setContactReportFlags(NX_NOTIFY_FORCES | NX_NOTIFY_ON_START_TOUCH_FORCE_THRESHOLD);
            a->setContactReportThreshold(threshold);
        } else {
            a->setContactReportFlags(NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_FORCES);
        }
    }
    // Switching off also drops the callback, so MessageFunction ignores a contact message that
    // still arrives.
    mContactCallback = on ? std::move(callback) : ContactCallback();
}

// ---------------------------------------------------------------------------------------
// Pose transfer

void SwPhysXEntity::UpdateFromActors() {
    // Also keeps the averages below from dividing by zero.
    if (mActors.empty()) return;
    if (mEnabled) ++mFetchCount;
    if (!mRagdoll) {
        if (!mMainActor) return;
        if (!mMainActor->isSleeping()) {
            const VisVector_cl p = FromScene(mMainActor->getGlobalPosition());
            // The base setters are used, because the overriding ones would send the pose straight
            // back to the actor.
            if (!(p == GetPosition())) BaseGameEntity_cl::SetPosition(p);
            const VisMatrix3x3_cl r = FromNx(mMainActor->getGlobalOrientation());
            const VisMatrix3x3_cl& cur = GetRotationMatrix();
            for (int k = 0; k < 9; ++k)
                if (std::fabs(r[k] - cur[k]) > 1e-4f) {
                    BaseGameEntity_cl::SetRotationMatrix(r);
                    break;
                }
        }
    } else if (PullBonesFromActors() && GetSkeleton() && GetSkeleton()->HasAnimationResult()) {
        VisVector_cl p;
        VisQuaternion_cl q;
        GetSkeleton()->GetBoneWorldTransform(0, p, q);
        // The entity follows bone 0 at the distance Build measured; its rotation is not touched
        // for a ragdoll.
        BaseGameEntity_cl::SetPosition(p - mModelOffset);
    }

    // The rest rule: bodies that stay calm long enough are put to sleep.
    float lin = 0, ang = 0;
    // Speeds are measured against each body's own sleep limits. Sleeping bodies add nothing but
    // still count in the average: one body of ten at 4 times its limit gives 0.4, which is calm.
    for (NxActor* a : mActors) {
        if (a->isSleeping()) continue;
        lin += a->getLinearVelocity().magnitude() / a->getSleepLinearVelocity();
        ang += a->getAngularVelocity().magnitude() / a->getSleepAngularVelocity();
    }
    lin /= float(mActors.size());
    ang /= float(mActors.size());
    bool calm = lin < 0.5f && ang < 0.5f;
    const bool slow = lin < 5.0f && ang < 5.0f;
    if (!calm) {
        // Bodies that creep on would never rest by the calm limit alone. At a steady 2 times the
        // limit, fetches 1 to 20 do not count, the 21st is the first taken as calm, and the tenth
        // calm one, fetch 30, puts the bodies to sleep. A fast fetch sets both counts back to 0.
        if (slow) {
            if (++mSlowCount > kSlowFetchesCountingAsCalm) calm = true;
        } else {
            mSlowCount = 0;
            mCalmCount = 0;
        }
    }
    if (mAsleep && !calm) {
        // The bodies the rule put to rest would otherwise stay ready to sleep, and their
        // island could stop them while they move.
        for (NxActor* a : mActors)
            if (!a->isSleeping()) a->wakeUp(NX_SLEEP_INTERVAL);
        mAsleep = false;
        mGraceCount = kGraceFetches;
        mCalmCount = 0; // the next rest needs its own ten calm fetches
        return;
    }
    if (!mAsleep && calm && mGraceCount <= 0) {
        if (++mCalmCount >= kCalmFetchesToSleep) {
            for (NxActor* a : mActors) a->putToSleep();
            mGraceCount = 0;
            // Records that the rule did this, so that a later fetch which is not calm wakes the
            // bodies again.
            mAsleep = true;
        }
    }
    if (mGraceCount > 0) --mGraceCount;
}

void SwPhysXEntity::Freeze() {
    for (NxActor* a : mActors) {
        // The speeds are cleared so that no old motion returns on waking. The sleep call has to
        // come last, because setting a velocity wakes a body. The simulation mode is not changed.
        a->setLinearVelocity({0, 0, 0});
        a->setAngularVelocity({0, 0, 0});
        a->putToSleep();
    }
    mAsleep = true;
    mGraceCount = 0;
    mCalmCount = 0;
    mSlowCount = 0;
}

void SwPhysXEntity::SetPosition(const VisVector_cl& p) {
    if (!mRagdoll && mMainActor && HasScene()) {
        const bool disabled = EPhysicsWorld::GetInstance()->IsSimulationDisabled();
        if (mMode == PHYS_MODE_DYNAMIC || disabled) {
            // Sets the body down at the new place at once, without sweeping through what lies
            // between.
            mMainActor->setGlobalPosition(ToScene(p));
            // A simulated body moves the engine object itself at the next fetch; only
            // just after a build does the game's placement reach it directly.
            if (!disabled && EngineCounter() - mBuildStamp >= 10) return;
        } else {
            // A kinematic body gets a target instead, which it reaches in the next simulation step
            // while pushing aside the dynamic bodies in its way.
            mMainActor->moveGlobalPosition(ToScene(p));
        }
        BaseGameEntity_cl::SetPosition(p);
        return;
    }
    BaseGameEntity_cl::SetPosition(p);
    // A ragdoll's bodies are set from its bones, whose world places have just moved along with the
    // entity.
    if (mRagdoll) PushBonesToActors();
}

void SwPhysXEntity::SetRotationMatrix(const VisMatrix3x3_cl& m) {
    // Follows the same rule as SetPosition. For a ragdoll only the engine's rotation changes here;
    // its actors are not turned until the bones are pushed again.
    if (!mRagdoll && mMainActor && HasScene()) {
        const bool disabled = EPhysicsWorld::GetInstance()->IsSimulationDisabled();
        if (mMode == PHYS_MODE_DYNAMIC || disabled) {
            mMainActor->setGlobalOrientation(ToNx(m));
            if (!disabled && EngineCounter() - mBuildStamp >= 10) return;
        } else {
            mMainActor->moveGlobalOrientation(ToNx(m));
        }
    }
    BaseGameEntity_cl::SetRotationMatrix(m);
}

// ---------------------------------------------------------------------------------------
// Forces

float SwPhysXEntity::GetTotalMass() const {
    if (!mRagdoll && mMainActor) return mMainActor->getMass();
    float sum = 0;
    // A ragdoll weighs the sum of its bodies; without actors the result is 0.
    for (NxActor* a : mActors) sum += a->getMass();
    return sum;
}

void SwPhysXEntity::AddForce(const VisVector_cl& force, int forceMode) {
    if (mMode != PHYS_MODE_DYNAMIC) return;
    // Each body receives the full force, so a ragdoll of ten bodies gets ten times the amount. The
    // last argument wakes sleeping bodies.
    for (NxActor* a : mActors) a->addForce(ToScene(force), NxForceMode(forceMode), true);
}

void SwPhysXEntity::AddForceAtPos(int index, const VisVector_cl& point, const VisVector_cl& force,
                                  int forceMode) {
    if (mMode != PHYS_MODE_DYNAMIC || index < 0 || index >= int(mActors.size())) return;
    mActors[size_t(index)]->addForceAtPos(ToScene(force), ToScene(point), NxForceMode(forceMode), true);
}

void SwPhysXEntity::ApplyBuoyancy(float a, float k) {
    EPhysicsWorld* world = EPhysicsWorld::GetInstance();
    if (world->IsSimulationDisabled() || mMode != PHYS_MODE_DYNAMIC || !HasScene()) return;
    // Starting the counts anew at each call keeps the rest rule from putting floating bodies to
    // sleep.
    mFetchCount = mCalmCount = mSlowCount = 0;
    NxVec3 g;
    EPhysicsWorld::GetScene()->getGravity(g);
    for (NxActor* actor : mActors) {
        // The strength per body. In a ragdoll it varies with the body's height above the entity: a
        // = 0.5 and k = -0.01 give 0.3 for a body 20 higher. Nothing happens at 0 or below, and 1
        // is the most.
        float s = a;
        if (mRagdoll && k != 0)
            s = a + k * (actor->getGlobalPosition().z * kSceneToPhysics - GetPosition().z);
        if (!(s > 0)) continue;
        s = std::min(s, 1.0f);
        // Lies between -4 and -6, so the push goes against gravity. At strength 0.25 a factor of
        // -5 gives 1.25 times gravity upwards, a little more than the body's weight.
        const float f = -4.0f - 2.0f * (float(os::rand()) / 32767.0f);
        VisVector_cl point = FromScene(actor->getGlobalPosition());
        // The push acts up to 10 units off the body's position on each axis, which makes it rock
        // rather than rise evenly.
        point.x += 20.0f * (float(os::rand()) / 32767.0f) - 10.0f;
        point.y += 20.0f * (float(os::rand()) / 32767.0f) - 10.0f;
        point.z += 20.0f * (float(os::rand()) / 32767.0f) - 10.0f;
        actor->addForceAtPos(g * (f * s), ToScene(point), NX_ACCELERATION, true);
        const VisVector_cl v = FromScene(actor->getLinearVelocity());
        // The drag grows with the square of the speed, so twice the speed brakes four times as
        // hard. The velocity is in engine units and the last factor converts the result, which is
        // why it goes into NxVec3 without ToScene.
        const VisVector_cl drag = v * (-0.05f * v.GetLength() * s * kPhysicsToScene);
        actor->addForce(NxVec3(drag.x, drag.y, drag.z), NX_ACCELERATION, true);
    }
}

// ---------------------------------------------------------------------------------------
// Saved state

bool SwPhysXEntity::SaveState(EPhysicsEntityState& out) const {
    out.mMode = mMode;
    out.mModelOffset = mModelOffset;
    out.mEnabled = mEnabled;
    out.mStatic = mStatic;
    out.mMeshFallback = mMeshFallback;
    out.mSuspended = mSuspended;
    out.mBuildStamp = mBuildStamp;
    out.mRagdoll = mRagdoll;
    out.mAsleep = mAsleep;
    out.mGraceCount = mGraceCount;
    out.mCalmCount = mCalmCount;
    out.mActors.clear();
    // The bodies are stored in the order of mActors, and RestoreState matches them by that
    // position alone.
    for (NxActor* a : mActors) {
        EPhysicsActorState s;
        s.mPosition = FromScene(a->getGlobalPosition());
        const NxQuat q = a->getGlobalOrientationQuat();
        s.mOrientation = VisQuaternion_cl(q.x, q.y, q.z, q.w);
        s.mLinearVelocity = FromScene(a->getLinearVelocity());
        // An angular velocity holds no length, so it is copied without scaling, here and on
        // restoring.
        const NxVec3 w = a->getAngularVelocity();
        s.mAngularVelocity = VisVector_cl(w.x, w.y, w.z);
        out.mActors.push_back(s);
    }
    return true;
}

bool SwPhysXEntity::RestoreState(const EPhysicsEntityState& in) {
    mMode = in.mMode; // stored, not applied
    mModelOffset = in.mModelOffset;
    mEnabled = in.mEnabled;
    mStatic = in.mStatic;
    mMeshFallback = in.mMeshFallback;
    mSuspended = in.mSuspended;
    mBuildStamp = in.mBuildStamp;
    mRagdoll = in.mRagdoll;
    mAsleep = in.mAsleep;
    mGraceCount = in.mGraceCount;
    mCalmCount = in.mCalmCount;
    mFetchCount = 0;
    // A state saved without bodies removes those the entity has now.
    if (in.mActors.empty()) {
        ReleaseActors();
        return true;
    }
    // The bodies must already exist, built from the same description; this only fills them in.
    // With differing counts, the surplus on either side is left alone.
    const size_t n = std::min(mActors.size(), in.mActors.size());
    for (size_t i = 0; i < n; ++i) {
        const EPhysicsActorState& s = in.mActors[i];
        NxActor* a = mActors[i];
        a->setGlobalPosition(ToScene(s.mPosition));
        NxQuat q;
        q.x = s.mOrientation.x, q.y = s.mOrientation.y, q.z = s.mOrientation.z, q.w = s.mOrientation.w;
        a->setGlobalOrientationQuat(q);
        a->setLinearVelocity(ToScene(s.mLinearVelocity));
        a->setAngularVelocity(NxVec3(s.mAngularVelocity.x, s.mAngularVelocity.y, s.mAngularVelocity.z));
    }
    // Rebuilt bodies start awake; an entity saved at rest holds its bodies at rest again, or
    // they would wait for the SDK's own sleep test while the rule counts them asleep.
    if (mAsleep && mMode == PHYS_MODE_DYNAMIC)
        for (NxActor* a : mActors) a->putToSleep();
    return true;
}

void SwPhysXEntity::ReleaseActors() {
    NxScene* scene = EPhysicsWorld::GetScene();
    if (scene) {
        if (mMainActor) {
            // Taken out of the list first, so that the last loop does not release it a second
            // time. The bones' actors are treated the same way.
            std::erase(mActors, mMainActor);
            scene->releaseActor(*mMainActor);
        }
        for (size_t i = mBones.size(); i-- > 0;) {
            EPhysicsBone& bone = mBones[i];
            for (NxU32 s = bone.mActor->getNbShapes(); s-- > 0;)
                bone.mActor->releaseShape(*bone.mActor->getShapes()[s]);
            for (size_t j = bone.mJoints.size(); j-- > 0;) scene->releaseJoint(*bone.mJoints[j]);
            std::erase(mActors, bone.mActor);
            scene->releaseActor(*bone.mActor);
        }
        // Actors of a ragdoll whose bones were never set up.
        for (NxActor* a : mActors) scene->releaseActor(*a);
    }
    // Cleared even when the scene is gone: the actors cannot be released through it any more, and
    // the pointers must not be used again.
    mMainActor = nullptr;
    mBones.clear();
    mActors.clear();
    // Whatever the mode, no registration may outlive the actors.
    if (EPhysicsWorld* world = EPhysicsWorld::GetScene() ? EPhysicsWorld::GetInstance() : nullptr)
        world->UnregisterEntity(this);
}

// ---------------------------------------------------------------------------------------
// Engine hooks

void SwPhysXEntity::MessageFunction(int id, intptr_t p1, intptr_t p2) {
    // Swallowed here, so the base class does not see it either.
    if (id == kIgnoredMessage) return;
    if (id == kContactMessage) {
        // The first parameter carries the contact's address; without a callback the message is
        // dropped.
        if (mContactCallback) mContactCallback(reinterpret_cast<const EPhysicsContact*>(p1));
        return;
    }
    BaseGameEntity_cl::MessageFunction(id, p1, p2);
}

void SwPhysXEntity::InitFunction() {
    // The pose comes from the simulation as a matrix, so the engine must not rebuild the rotation
    // from Euler angles.
    SetUseEulerAngles(false);
}

void SwPhysXEntity::DeInitFunction() {
    // The destructor releases again, but by then the lists are empty and there is nothing left to
    // free.
    ReleaseActors();
}
