// Actors, their shapes and joints on Bullet rigid bodies.
#include "platform/physics/bullet_impl.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/Gimpact/btGImpactShape.h>
#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>

#include <algorithm>
#include <cmath>

namespace nxb {

namespace {

constexpr float kPi = 3.14159265358979f;

// Collision filtering: static and kinematic bodies never need contacts among themselves.
constexpr int kDynamicGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kKinematicGroup = btBroadphaseProxy::KinematicFilter;
// AllFilter has all its bits set, so the XOR clears exactly the static and kinematic bits. Dynamic
// bodies still match this mask, and readd() gives them the full filter in return.
constexpr int kFixedMask = btBroadphaseProxy::AllFilter ^ (kStaticGroup | kKinematicGroup);

} // namespace

NxActor& ShapeImpl::getActor() const {
    return *actor;
}

// Goes through the actor's pose, so while a kinematic move is pending the shape also reads back at
// the move's target rather than at the body's present place.
NxMat34 ShapeImpl::getGlobalPose() const {
    return actor->getGlobalPose() * localPose;
}

// Gives back the references that buildShape() took, so the counts on a mesh or height field match
// the number of shapes that use it.
ShapeImpl::~ShapeImpl() {
    bt.reset(); // the Bullet shape refers to the mesh interface and the heights
    if (mesh) --mesh->refs;
    if (heightField) --heightField->refs;
}

// Builds the Bullet shape of one description; null for a kind this actor cannot carry.
std::unique_ptr<ShapeImpl> buildShape(SceneImpl& scene, const NxShapeDesc& d, bool dynamicActor) {
    // The result has no actor and no share of the mass yet; createActor() fills in both. Until the
    // unique_ptr is handed on, a return frees the shape and its destructor drops the references
    // taken so far.
    auto s = std::make_unique<ShapeImpl>();
    s->type = d.type;
    s->localPose = d.localPose;
    s->group = d.group;
    // An index past the end of the scene's material list falls back to material 0, so later
    // lookups by this index need no range check of their own.
    s->material = d.materialIndex < scene.materials.size() ? d.materialIndex : 0;
    s->userData = d.userData;
    const float skin = scene.skinWidth();
    switch (d.type) {
        case NX_SHAPE_BOX: {
            const auto& b = static_cast<const NxBoxShapeDesc&>(d);
            // The description check lets a dimension of zero through. The floor of 1e-4 keeps the
            // Bullet box from becoming degenerate, while s->dimensions below keeps the values as
            // they were given.
            btVector3 h(std::max(b.dimensions.x, 1e-4f), std::max(b.dimensions.y, 1e-4f),
                        std::max(b.dimensions.z, 1e-4f));
            auto box = std::make_unique<btBoxShape>(h);
            // The margin may take at most half of the thinnest half extent. With a skin of 0.025
            // and half extents 1, 1 and 0.02 it becomes 0.01, so a thin plate is not swallowed by
            // its own margin.
            box->setMargin(std::min(skin, 0.5f * h[h.minAxis()]));
            // h holds half extents, hence the factor 8 (2 for each side): half extents 1, 2 and 3
            // give a volume of 48.
            s->volume = 8 * h.x() * h.y() * h.z();
            s->dimensions = b.dimensions;
            s->bt = std::move(box);
            break;
        }
        case NX_SHAPE_SPHERE: {
            float r = std::max(static_cast<const NxSphereShapeDesc&>(d).radius, 1e-4f);
            s->bt = std::make_unique<btSphereShape>(r);
            s->radius = r;
            s->volume = 4.0f / 3.0f * kPi * r * r * r;
            break;
        }
        case NX_SHAPE_CAPSULE: {
            const auto& c = static_cast<const NxCapsuleShapeDesc&>(d);
            float r = std::max(c.radius, 1e-4f);
            // Bullet takes the height as the distance between the centres of the two end caps, not
            // the full length. The volume below follows that: a cylinder of this height plus one
            // whole sphere made of both caps.
            s->bt = std::make_unique<btCapsuleShape>(r, c.height);
            s->radius = r;
            s->height = c.height;
            s->volume = kPi * r * r * c.height + 4.0f / 3.0f * kPi * r * r * r;
            break;
        }
        case NX_SHAPE_MESH: {
            auto* mesh =
                static_cast<TriangleMeshImpl*>(static_cast<const NxTriangleMeshShapeDesc&>(d).meshData);
            s->mesh = mesh;
            // Counted as soon as the pointer is stored, because ~ShapeImpl() subtracts one
            // whenever mesh is set.
            ++mesh->refs;
            // Bullet keeps pointers into the mesh's index and vertex arrays and copies nothing.
            // The arrays must therefore neither move nor shrink while this shape exists.
            s->meshInterface = std::make_unique<btTriangleIndexVertexArray>(
                int(mesh->indices.size() / 3), mesh->indices.data(), 3 * int(sizeof(int)),
                int(mesh->vertices.size() / 3), mesh->vertices.data(), 3 * int(sizeof(float)));
            if (dynamicActor) {
                // Bullet's bounding-volume mesh only collides when it does not move by
                // simulation; moving bodies use the mesh through the GImpact shape.
                auto g = std::make_unique<btGImpactMeshShape>(s->meshInterface.get());
                g->setMargin(skin);
                // GImpact caches its bounds, so they are computed here, after the margin is set
                // and before getAabb() below reads them.
                g->updateBound();
                s->bt = std::move(g);
            } else {
                s->bt = std::make_unique<btBvhTriangleMeshShape>(s->meshInterface.get(), true);
            }
            // The volume of a mesh is taken as that of its bounding box, a rough upper figure that
            // createActor() multiplies by the density when the shape has no mass of its own. A
            // mesh that spans 2 x 2 x 2 counts as 8 whatever its form.
            btVector3 lo, hi;
            s->bt->getAabb(btTransform::getIdentity(), lo, hi);
            btVector3 e = hi - lo;
            s->volume = e.x() * e.y() * e.z();
            break;
        }
        case NX_SHAPE_HEIGHTFIELD: {
            const auto& h = static_cast<const NxHeightFieldShapeDesc&>(d);
            auto* hf = static_cast<HeightFieldImpl*>(h.heightField);
            s->heightField = hf;
            ++hf->refs;
            const int rows = int(hf->rows), cols = int(hf->columns);
            // Bullet walks x fastest; our rows run along x.
            s->heights.resize(std::size_t(rows) * cols);
            float lo = NX_MAX_F32, hi = -NX_MAX_F32;
            for (int c = 0; c < cols; ++c)
                for (int r = 0; r < rows; ++r) {
                    float v = float(hf->samples[std::size_t(r) * cols + c].height) * h.heightScale;
                    s->heights[std::size_t(c) * rows + r] = v;
                    lo = std::min(lo, v), hi = std::max(hi, v);
                }
            // The vertical extent widens the height range on one side, downwards if negative and
            // upwards otherwise. Since lo and hi also set where Bullet centres the field, the
            // offset in s->inner must use the widened values.
            if (hf->verticalExtent < 0)
                lo += hf->verticalExtent;
            else
                hi += hf->verticalExtent;
            const auto& first = hf->samples[0];
            // The 1 makes y the up axis. The diagonal of the first sample decides how the cells of
            // the whole field are split. Heights were already multiplied by heightScale, which is
            // why the local scaling below leaves y at 1.
            auto shape = std::make_unique<btHeightfieldTerrainShape>(rows, cols, s->heights.data(), lo, hi, 1,
                                                                     first.tessFlag != 0);
            shape->setLocalScaling(btVector3(h.rowScale, 1, h.columnScale));
            // Bullet centres a height field on the middle of its bounds, whereas here sample 0
            // sits at the shape's origin. The inner offset moves it back: 5 rows at a scale of 2
            // give x = 4, and a range of 0 to 10 gives y = 5.
            s->inner.setOrigin(btVector3((rows - 1) * h.rowScale * 0.5f, (lo + hi) * 0.5f,
                                         (cols - 1) * h.columnScale * 0.5f));
            // One material serves the whole field and replaces the index taken from the
            // description above. High bits of 1 and a sample index of 5 make 133. The result is
            // new, so it needs its own range check.
            s->material = NxMaterialIndex((h.materialIndexHighBits << 7) | first.materialIndex0);
            if (s->material >= scene.materials.size()) s->material = 0;
            s->bt = std::move(shape);
            break;
        }
        default: return nullptr;
    }
    // The Bullet shape carries its material index and a way back to its ShapeImpl.
    // shapeFromChild() relies on the pointer, and swapMeshShapes() has to copy both to a
    // replacement shape.
    s->bt->setUserIndex(s->material);
    s->bt->setUserPointer(s.get());
    return s;
}

// ---------------------------------------------------------------------------------------

ActorImpl::~ActorImpl() {
    // The world holds a plain pointer to the body, so the body leaves it first, and the body goes
    // before the compound it refers to. The body is still null when createActor() gives up early.
    if (body && body->isInWorld()) scene.world.removeRigidBody(body.get());
    body.reset();
    compound.reset();
}

NxScene& ActorImpl::getScene() const {
    return scene;
}

// Maps a child index reported by Bullet to the shape. A body that carries its single shape
// directly has no children, so the index is ignored there. In a compound, the child's user pointer
// decides and not its position, since swapMeshShapes() can change the order of the children.
NxShape* ActorImpl::shapeFromChild(int childIndex) const {
    if (body->getCollisionShape() != compound.get()) return shapeList.empty() ? nullptr : shapeList[0];
    if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
    return static_cast<ShapeImpl*>(compound->getChildShape(childIndex)->getUserPointer());
}

// Bullet's bounding-volume mesh is exact and fast but only for bodies that simulation
// does not move; a body that moves by simulation carries its mesh as a GImpact shape.
void ActorImpl::swapMeshShapes() {
    // Static and kinematic actors want the bounding-volume form. The answer can change whenever
    // the kinematic flag does, so readd() runs this each time it puts the body back.
    const bool wantFixed = !dynamic || isKinematic();
    for (auto& s : ownedShapes) {
        if (s->type != NX_SHAPE_MESH || !s->meshInterface) continue;
        const bool isFixed = s->bt->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE;
        if (isFixed == wantFixed) continue;
        std::unique_ptr<btCollisionShape> next;
        if (wantFixed) {
            next = std::make_unique<btBvhTriangleMeshShape>(s->meshInterface.get(), true);
        } else {
            auto g = std::make_unique<btGImpactMeshShape>(s->meshInterface.get());
            g->setMargin(scene.skinWidth());
            g->updateBound();
            next = std::move(g);
        }
        next->setUserIndex(s->bt->getUserIndex());
        next->setUserPointer(s.get());
        // The old shape may be the body's own collision shape or a child of the compound, and the
        // reference has to be redirected in whichever place holds it.
        if (body->getCollisionShape() == s->bt.get()) {
            body->setCollisionShape(next.get());
        } else {
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                if (compound->getChildShape(i) == s->bt.get()) {
                    // The transform is copied because removing the child invalidates a reference
                    // to it. Bullet fills the gap with the last child and appends the new one, so
                    // the children may no longer be in the order of shapeList.
                    const btTransform t = compound->getChildTransform(i);
                    compound->removeChildShapeByIndex(i);
                    compound->addChildShape(t, next.get());
                    break;
                }
        }
        // Only here is the old shape destroyed, once neither the body nor the compound refers to
        // it any longer.
        s->bt = std::move(next);
    }
}

// Bullet fixes the collision group and mask when a body is added, so a change between dynamic and
// kinematic needs a removal and a new add. Mesh shapes are swapped in between, while the world
// holds no contact pairs built on the old shape.
void ActorImpl::readd() {
    if (body->isInWorld()) scene.world.removeRigidBody(body.get());
    swapMeshShapes();
    if (!dynamic)
        scene.world.addRigidBody(body.get(), kStaticGroup, kFixedMask);
    else if (isKinematic())
        scene.world.addRigidBody(body.get(), kKinematicGroup, kFixedMask);
    else
        scene.world.addRigidBody(body.get(), kDynamicGroup, btBroadphaseProxy::AllFilter);
}

// Carries mass, inertia and bodyFlags over to the Bullet body. createActor() calls it once at the
// end, which is also what first puts the body into the world, and the flag setters call it after
// each real change.
void ActorImpl::applyMassAndFlags() {
    if (!dynamic) {
        readd();
        return;
    }
    int cf = body->getCollisionFlags();
    // A kinematic body has zero mass in Bullet, but the members mass and inertia keep their
    // values, so clearing the flag later restores them. Bullet marks a body of zero mass as
    // static; writing back cf, with that bit cleared, undoes this.
    if (isKinematic()) {
        body->setMassProps(0, btVector3(0, 0, 0));
        cf = (cf & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body->setMassProps(mass, inertia);
        cf &= ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    body->setCollisionFlags(cf);
    // A factor of 0 locks a world axis and 1 leaves it free. The current velocities are multiplied
    // as well, since the factors do not act on motion the body already has: (3, 4, 0) with x
    // frozen becomes (0, 4, 0).
    btVector3 lin(bodyFlags & NX_BF_FROZEN_POS_X ? 0 : 1, bodyFlags & NX_BF_FROZEN_POS_Y ? 0 : 1,
                  bodyFlags & NX_BF_FROZEN_POS_Z ? 0 : 1);
    btVector3 ang(bodyFlags & NX_BF_FROZEN_ROT_X ? 0 : 1, bodyFlags & NX_BF_FROZEN_ROT_Y ? 0 : 1,
                  bodyFlags & NX_BF_FROZEN_ROT_Z ? 0 : 1);
    body->setLinearFactor(lin);
    body->setAngularFactor(ang);
    body->setLinearVelocity(body->getLinearVelocity() * lin);
    body->setAngularVelocity(body->getAngularVelocity() * ang);
    // This must come before readd(), because Bullet gives the world's gravity to a non-static body
    // as it is added unless this flag is set.
    if (bodyFlags & NX_BF_DISABLE_GRAVITY) {
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
    } else {
        body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(toBt(scene.gravity));
    }
    // Refreshes the world-space inverse inertia after the new mass properties; the push methods
    // read it directly.
    body->updateInertiaTensor();
    readd();
    // A pending move belongs to the state before the change and is dropped. The kinematic body
    // then starts out asleep.
    if (isKinematic()) {
        hasMoveTarget = false;
        body->forceActivationState(ISLAND_SLEEPING);
    }
}

// The pose is that of the actor's frame, while Bullet's body frame sits at the centre of mass
// along the principal axes. Multiplying by principal goes from one to the other, and
// getGlobalPose() undoes it. A pending move is cancelled, and the bounds are refreshed so that the
// broadphase sees the new place before the next step.
void ActorImpl::setGlobalPose(const NxMat34& pose) {
    btTransform t = toBt(pose) * principal;
    body->setCenterOfMassTransform(t);
    body->setInterpolationLinearVelocity(body->getLinearVelocity());
    hasMoveTarget = false;
    if (body->isInWorld()) scene.world.updateSingleAabb(body.get());
}

// Keeps the orientation that getGlobalPose() reports. While a move is pending that is the target's
// orientation, and the move itself ends here.
void ActorImpl::setGlobalPosition(const NxVec3& p) {
    NxMat34 pose = getGlobalPose();
    pose.t = p;
    setGlobalPose(pose);
}

void ActorImpl::setGlobalOrientation(const NxMat33& m) {
    NxMat34 pose = getGlobalPose();
    pose.M = m;
    setGlobalPose(pose);
}

void ActorImpl::setGlobalOrientationQuat(const NxQuat& q) {
    NxMat33 m;
    m.fromQuat(q);
    setGlobalOrientation(m);
}

NxMat34 ActorImpl::getGlobalPose() const {
    if (hasMoveTarget) return toNx(moveTarget); // a move reads back as its target
    return toNx(body->getWorldTransform() * principal.inverse());
}

NxQuat ActorImpl::getGlobalOrientationQuat() const {
    NxQuat q;
    getGlobalOrientation().toQuat(q);
    return q;
}

void ActorImpl::moveGlobalPose(const NxMat34& pose) {
    if (!isKinematic()) {
        // Only kinematic bodies are driven; for any other the move is a plain set.
        setGlobalPose(pose);
        return;
    }
    // moveFrom is taken only by the first move while none is pending, so several moves in a row
    // keep one starting pose and the last target wins.
    if (!hasMoveTarget) moveFrom = body->getWorldTransform() * principal.inverse();
    moveTarget = toBt(pose);
    hasMoveTarget = true;
}

// Since getGlobalPose() returns a pending target, this call and moveGlobalOrientation() can follow
// one another in either order and build up one combined target.
void ActorImpl::moveGlobalPosition(const NxVec3& p) {
    NxMat34 pose = getGlobalPose();
    pose.t = p;
    moveGlobalPose(pose);
}

void ActorImpl::moveGlobalOrientation(const NxMat33& m) {
    NxMat34 pose = getGlobalPose();
    pose.M = m;
    moveGlobalPose(pose);
}

// A shape that this actor does not own is ignored. Mass, inertia and principal stay as
// createActor() computed them, so the remaining shapes keep their places relative to the body.
void ActorImpl::releaseShape(NxShape& shape) {
    auto it =
        std::find_if(ownedShapes.begin(), ownedShapes.end(), [&](auto& p) { return p.get() == &shape; });
    if (it == ownedShapes.end()) return;
    if (body->getCollisionShape() != compound.get()) {
        // The body's only shape stays as its collision shape until the actor goes.
        return;
    }
    // The order matters: the compound lets go of the Bullet shape and shapeList of the pointer
    // before the erase from ownedShapes destroys the object.
    compound->removeChildShape((*it)->bt.get());
    std::erase(shapeList, &shape);
    ownedShapes.erase(it);
    if (body->isInWorld()) scene.world.updateSingleAabb(body.get());
}

// Applying flags takes the body out of the world and adds it again, so a call that changes no bit
// is kept from doing that work.
void ActorImpl::raiseBodyFlag(NxU32 flag) {
    if (!dynamic) return;
    NxU32 old = bodyFlags;
    bodyFlags |= flag;
    if (old != bodyFlags) applyMassAndFlags();
}

void ActorImpl::clearBodyFlag(NxU32 flag) {
    if (!dynamic) return;
    NxU32 old = bodyFlags;
    bodyFlags &= ~flag;
    if (old != bodyFlags) applyMassAndFlags();
}

// The linear factor strips the frozen axes. A velocity other than zero wakes a sleeping or resting
// body; setting zero leaves its sleep state alone, and kinematic bodies are not woken.
void ActorImpl::setLinearVelocity(const NxVec3& v) {
    if (!dynamic) return;
    body->setLinearVelocity(toBt(v) * body->getLinearFactor());
    if (!isKinematic() && v.magnitudeSquared() > 0 && (isSleeping() || atRest)) wakeUp(NX_SLEEP_INTERVAL);
}

NxVec3 ActorImpl::getLinearVelocity() const {
    return dynamic ? toNx(body->getLinearVelocity()) : NxVec3();
}

void ActorImpl::setAngularVelocity(const NxVec3& w) {
    if (!dynamic) return;
    body->setAngularVelocity(toBt(w) * body->getAngularFactor());
    if (!isKinematic() && w.magnitudeSquared() > 0 && (isSleeping() || atRest)) wakeUp(NX_SLEEP_INTERVAL);
}

NxVec3 ActorImpl::getAngularVelocity() const {
    return dynamic ? toNx(body->getAngularVelocity()) : NxVec3();
}

// Acts on the body at once and wakes nothing; the callers have already been through wakeForPush().
void ActorImpl::addVelocityChange(const btVector3& dv, const btVector3& dw) {
    body->setLinearVelocity(body->getLinearVelocity() + dv * body->getLinearFactor());
    body->setAngularVelocity(body->getAngularVelocity() + dw * body->getAngularFactor());
}

// Plain force and acceleration gather in the pending sums, impulses and velocity changes act on
// the body immediately, and the smooth modes gather as velocity changes. A push on a sleeping body
// with wakeup false is dropped, not kept for later.
void ActorImpl::addForceAtPos(const NxVec3& f, const NxVec3& pos, NxForceMode mode, bool wakeup) {
    if (!dynamic || isKinematic() || mass <= 0) return;
    if (!wakeForPush(wakeup)) return;
    const btVector3 F = toBt(f);
    // The lever arm runs from the centre of mass, which is the origin of the Bullet body frame,
    // and not from the actor's own origin.
    const btVector3 r = toBt(pos) - body->getWorldTransform().getOrigin();
    const btMatrix3x3& invI = body->getInvInertiaTensorWorld();
    switch (mode) {
        case NX_FORCE:
            pendingForce += F;
            pendingTorque += r.cross(F);
            break;
        // An acceleration is turned into the force that causes it: 3 on a mass of 2 adds 6 to the
        // pending force.
        case NX_ACCELERATION:
            pendingForce += F * mass;
            pendingTorque += r.cross(F * mass);
            break;
        // An impulse is divided by the mass, a velocity change is not: 10 on a mass of 2 adds a
        // speed of 5 as an impulse and 10 as a velocity change. The spin of the latter is that of
        // the impulse F * mass at the same point.
        case NX_IMPULSE: addVelocityChange(F / mass, invI * r.cross(F)); break;
        case NX_VELOCITY_CHANGE: addVelocityChange(F, invI * r.cross(F * mass)); break;
        case NX_SMOOTH_IMPULSE:
            pendingSmoothDv += F / mass;
            pendingSmoothDw += invI * r.cross(F);
            break;
        case NX_SMOOTH_VELOCITY_CHANGE:
            pendingSmoothDv += F;
            pendingSmoothDw += invI * r.cross(F * mass);
            break;
    }
}

// Pushing at the centre of mass leaves no lever arm, so no torque arises and the cases of
// addForceAtPos() can be shared.
void ActorImpl::addForce(const NxVec3& f, NxForceMode mode, bool wakeup) {
    addForceAtPos(f, toNx(body->getWorldTransform().getOrigin()), mode, wakeup);
}

void ActorImpl::addTorque(const NxVec3& t, NxForceMode mode, bool wakeup) {
    if (!dynamic || isKinematic() || mass <= 0) return;
    if (!wakeForPush(wakeup)) return;
    const btVector3 T = toBt(t);
    const btMatrix3x3& invI = body->getInvInertiaTensorWorld();
    switch (mode) {
        case NX_FORCE: pendingTorque += T; break;
        // Torque is inertia times angular acceleration, but Bullet stores just the inverse
        // inertia, so it is inverted back here.
        case NX_ACCELERATION: pendingTorque += body->getInvInertiaTensorWorld().inverse() * T; break;
        case NX_IMPULSE: addVelocityChange(btVector3(0, 0, 0), invI * T); break;
        case NX_VELOCITY_CHANGE: addVelocityChange(btVector3(0, 0, 0), T); break;
        case NX_SMOOTH_IMPULSE: pendingSmoothDw += invI * T; break;
        case NX_SMOOTH_VELOCITY_CHANGE: pendingSmoothDw += T; break;
    }
}

// Tells the caller whether to go on with the push. Without wakeup, a body that is at rest but not
// asleep in Bullet still takes it.
bool ActorImpl::wakeForPush(bool wakeup) {
    if (wakeup) {
        // A push meant to wake also ends a rest whose island Bullet keeps awake.
        if (isSleeping() || atRest) wakeUp(NX_SLEEP_INTERVAL);
        return true;
    }
    return !isSleeping();
}

bool ActorImpl::isSleeping() const {
    return dynamic && body->getActivationState() == ISLAND_SLEEPING;
}

// Clears velocities and pending pushes together, so nothing left from before the sleep moves the
// body when it wakes.
void ActorImpl::putToSleep() {
    if (!dynamic) return;
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->forceActivationState(ISLAND_SLEEPING);
    wakeCounter = 0;
    wasSleeping = true;
    atRest = true;
    pendingForce = pendingTorque = pendingSmoothDv = pendingSmoothDw = btVector3(0, 0, 0);
}

// Ends both the Bullet sleep and the rest kept in atRest, and restarts Bullet's own idle timer.
// Static actors are skipped, so callers need not check for them.
void ActorImpl::wakeUp(NxReal counter) {
    if (!dynamic) return;
    body->forceActivationState(ACTIVE_TAG);
    body->setDeactivationTime(0);
    wakeCounter = counter;
    wasSleeping = false;
    atRest = false;
}

// A negative value on the actor means that the SDK default applies. That parameter is stored
// squared, hence the root: 0.04 yields 0.2. The energy threshold further down is not squared and
// is used as it stands.
NxReal ActorImpl::getSleepLinearVelocity() const {
    return sleepLinear >= 0 ? sleepLinear : std::sqrt(scene.sdk.params[NX_DEFAULT_SLEEP_LIN_VEL_SQUARED]);
}

NxReal ActorImpl::getSleepAngularVelocity() const {
    return sleepAngular >= 0 ? sleepAngular : std::sqrt(scene.sdk.params[NX_DEFAULT_SLEEP_ANG_VEL_SQUARED]);
}

NxReal ActorImpl::getSleepEnergyThreshold() const {
    return sleepEnergy >= 0 ? sleepEnergy : scene.sdk.params[NX_DEFAULT_SLEEP_ENERGY];
}

// ---------------------------------------------------------------------------------------

NxActor* SceneImpl::createActor(const NxActorDesc& desc) {
    if (!desc.isValid()) {
        sdk.error(NXE_INVALID_PARAMETER, "createActor: invalid actor description");
        return nullptr;
    }
    // The actor stays in this unique_ptr until the very end, so each early return below frees it
    // with the shapes built so far. A failed attempt still uses up an id, and ids are not handed
    // out twice as long as the counter does not wrap.
    auto actor = std::make_unique<ActorImpl>(*this, nextActorId++);
    actor->dynamic = desc.body != nullptr;
    actor->compound = std::make_unique<btCompoundShape>();
    std::vector<float> masses;
    float sum = 0;
    for (const NxShapeDesc* sd : desc.shapes) {
        auto s = buildShape(*this, *sd, actor->dynamic);
        if (!s) {
            sdk.error(NXE_INVALID_PARAMETER, "createActor: unsupported shape");
            return nullptr;
        }
        s->actor = actor.get();
        float m = 0;
        if (actor->dynamic) {
            // A mass on the shape wins over its density. Otherwise the actor's density scales the
            // shape's, with 0 read as 1: density 2, volume 3 and no actor density give 6.
            if (sd->mass > 0)
                m = sd->mass;
            else
                m = sd->density * s->volume * (desc.density > 0 ? desc.density : 1.0f);
        }
        masses.push_back(m);
        sum += m;
        actor->compound->addChildShape(toBt(s->localPose) * s->inner, s->bt.get());
        actor->shapeList.push_back(s.get());
        actor->ownedShapes.push_back(std::move(s));
    }
    btCollisionShape* collision = actor->compound.get();
    if (actor->dynamic) {
        const NxBodyDesc& b = *desc.body;
        // A body mass replaces the sum of the shapes, which then serves just as a ratio. The check
        // also catches a sum that overflowed or came out as NaN.
        float total = b.mass > 0 ? b.mass : sum;
        if (!(total > 0) || !std::isfinite(total)) {
            sdk.error(NXE_INVALID_PARAMETER, "createActor: the body has no mass");
            return nullptr;
        }
        // Scales the shares to the total: masses 1 and 3 under a body mass of 8 become 2 and 6. If
        // no shape has a mass, the total is split evenly.
        for (float& m : masses) m = sum > 0 ? m * total / sum : total / float(masses.size());
        for (size_t i = 0; i < masses.size(); ++i) actor->ownedShapes[i]->mass = masses[i];
        actor->mass = total;
        if (!masses.empty()) {
            btVector3 inertia;
            // Bullet finds the centre of mass and principal axes of the compound. The children are
            // then re-expressed relative to that frame, so principal times a child's new transform
            // gives its old place in the actor. The bounds are recomputed once after the loop,
            // since each update is told to skip it.
            actor->compound->calculatePrincipalAxisTransform(masses.data(), actor->principal, inertia);
            actor->inertia = inertia;
            const btTransform inv = actor->principal.inverse();
            for (int i = 0; i < actor->compound->getNumChildShapes(); ++i)
                actor->compound->updateChildTransform(i, inv * actor->compound->getChildTransform(i), false);
            actor->compound->recalculateLocalAabb();
        }
        // An inertia given in the description replaces the computed one, but the frame in
        // principal remains.
        if (b.massSpaceInertia.magnitudeSquared() > 0) actor->inertia = toBt(b.massSpaceInertia);
        actor->bodyFlags = b.flags;
        actor->linearDamping = b.linearDamping;
        actor->angularDamping = b.angularDamping;
        actor->maxAngularVelocity = b.maxAngularVelocity;
        actor->sleepLinear = b.sleepLinearVelocity;
        actor->sleepAngular = b.sleepAngularVelocity;
        actor->sleepEnergy = b.sleepEnergyThreshold;
        actor->wakeCounter = b.wakeUpCounter;
        actor->solverIterations = b.solverIterationCount;
        actor->reportThreshold = b.contactReportThreshold;
    }
    // One shape at the body's centre needs no compound around it.
    if (actor->shapeList.size() == 1) {
        // For a dynamic actor the child transform is already relative to the centre of mass, so a
        // single sphere away from the actor's origin passes this test too. A static shape with an
        // offset fails it and keeps its compound.
        const btTransform& c = actor->compound->getChildTransform(0);
        if (c.getOrigin().length2() < 1e-12f &&
            (c.getBasis() - btMatrix3x3::getIdentity())[0].length2() < 1e-12f &&
            (c.getBasis() - btMatrix3x3::getIdentity())[1].length2() < 1e-12f &&
            (c.getBasis() - btMatrix3x3::getIdentity())[2].length2() < 1e-12f)
            collision = actor->ownedShapes[0]->bt.get();
    }
    btRigidBody::btRigidBodyConstructionInfo info(actor->dynamic ? actor->mass : 0.0f, nullptr, collision,
                                                  actor->dynamic ? actor->inertia : btVector3(0, 0, 0));
    info.m_startWorldTransform = toBt(desc.globalPose) * actor->principal;
    info.m_linearDamping = 0; // damping is applied by the scene, in the SDK's way
    info.m_angularDamping = 0;
    info.m_friction = 0.5f;
    info.m_restitution = 0;
    info.m_linearSleepingThreshold = 0; // sleeping is decided by the scene's energy test
    info.m_angularSleepingThreshold = 0;
    actor->body = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *actor->body;
    body.setUserPointer(actor.get());
    // Makes Bullet call the contact-added callback for this body. applyMassAndFlags() edits the
    // existing flags and so preserves this bit.
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    if (actor->dynamic) {
        // Set before applyMassAndFlags(), which cuts these velocities on frozen axes and zeroes
        // them for a kinematic body.
        body.setLinearVelocity(toBt(desc.body->linearVelocity));
        body.setAngularVelocity(toBt(desc.body->angularVelocity));
        if (sdk.params[NX_CONTINUOUS_CD] != 0) {
            // Fast bodies sweep a sphere a little smaller than themselves.
            btVector3 c;
            btScalar r;
            collision->getBoundingSphere(c, r);
            btVector3 lo, hi;
            collision->getAabb(btTransform::getIdentity(), lo, hi);
            // Half of the thinnest side of the bounds: a box of 1 x 2 x 0.2 gets a motion
            // threshold of 0.1 and a swept sphere of radius 0.08.
            btScalar smallest = (hi - lo)[(hi - lo).minAxis()] * 0.5f;
            body.setCcdMotionThreshold(smallest);
            body.setCcdSweptSphereRadius(smallest * 0.8f);
        }
    }
    actor->group = desc.group;
    actor->userData = desc.userData;
    actor->reportFlags = desc.contactReportFlags;
    if (desc.name) actor->setName(desc.name);
    actor->applyMassAndFlags();
    // A start counter above zero leaves the body awake for that long. With zero it goes to sleep,
    // which also clears the velocities set above.
    if (actor->dynamic && !actor->isKinematic()) {
        if (actor->wakeCounter > 0)
            actor->wakeUp(actor->wakeCounter);
        else
            actor->putToSleep();
    }
    // The scene owns the actor from here on. The returned pointer stays valid when the list grows,
    // because the list moves the unique_ptr and not the actor.
    actors.push_back(std::move(actor));
    return actors.back().get();
}

void SceneImpl::releaseActor(NxActor& a) {
    auto* actor = static_cast<ActorImpl*>(&a);
    // Joints attached to the actor break: they stop acting and name the actor no more,
    // but stay until their owner releases them.
    for (auto& j : joints)
        if (j->actors[0] == actor || j->actors[1] == actor) {
            // A constraint refers to its bodies, so it must leave the world before the actor's
            // body is destroyed below. inWorld = false then keeps getAngle() and releaseJoint()
            // from using it.
            if (j->inWorld) world.removeConstraint(j->constraint.get());
            j->inWorld = false;
            j->actors[0] = j->actors[1] = nullptr;
        }
    // Pair states are keyed by actor id, so those with this actor on either side are dropped.
    std::erase_if(pairStates,
                  [&](auto& e) { return e.first.first == actor->id || e.first.second == actor->id; });
    // Reports not yet delivered keep the pointer but mark that side as deleted, so a receiver has
    // to look at isDeletedActor before using the actor.
    for (auto& p : pending)
        for (int i = 0; i < 2; ++i)
            if (p.pair.actors[i] == actor) p.pair.isDeletedActor[i] = true;
    // This destroys the actor and comes last, since the steps above still read its id and compare
    // its address. Its destructor takes the body out of the world.
    std::erase_if(actors, [&](auto& p) { return p.get() == actor; });
}

// ---------------------------------------------------------------------------------------
// Joints

namespace {

// The joint frame in an actor's Bullet body frame: x the normal, z the axis.
btTransform jointFrame(const ActorImpl* a, const NxVec3& anchor, const NxVec3& axisIn,
                       const NxVec3& normalIn) {
    // The axis may have any length but not zero, which NxJointDesc::isValid() has ruled out.
    btVector3 axis = toBt(axisIn).normalized();
    btVector3 normal = toBt(normalIn);
    // Removes the part of the normal along the axis. If nothing is left, world x is tried and then
    // y: for the axis (1, 0, 0) the x attempt gives zero as well and y gives (0, 1, 0).
    normal -= axis * axis.dot(normal);
    if (normal.length2() < 1e-12f) normal = btVector3(1, 0, 0) - axis * axis.x();
    if (normal.length2() < 1e-12f) normal = btVector3(0, 1, 0) - axis * axis.y();
    normal.normalize();
    btVector3 y = axis.cross(normal);
    // The constructor reads its arguments row by row, so this order makes normal, y and axis the
    // columns of the matrix.
    btMatrix3x3 basis(normal.x(), y.x(), axis.x(), normal.y(), y.y(), axis.y(), normal.z(), y.z(), axis.z());
    btTransform local(basis, toBt(anchor));
    // Anchors are given in the actor's frame and Bullet wants them in the body's, hence the
    // inverse of principal. Without an actor the values are world coordinates already.
    return a ? a->principal.inverse() * local : local;
}

} // namespace

NxReal JointImpl::getAngle() const {
    // inWorld is tested before the constraint is touched, because a joint broken by releaseActor()
    // may refer to a body that is gone.
    if (type != NX_JOINT_REVOLUTE || !inWorld) return 0;
    return static_cast<btHingeConstraint*>(constraint.get())->getHingeAngle();
}

NxJoint* SceneImpl::createJoint(const NxJointDesc& desc) {
    if (!desc.isValid()) {
        sdk.error(NXE_INVALID_PARAMETER, "createJoint: invalid joint description");
        return nullptr;
    }
    auto joint = std::make_unique<JointImpl>();
    joint->type = desc.type;
    auto* a0 = static_cast<ActorImpl*>(desc.actor[0]);
    auto* a1 = static_cast<ActorImpl*>(desc.actor[1]);
    joint->actors[0] = a0;
    joint->actors[1] = a1;
    joint->userData = desc.userData;
    btTransform f0 = jointFrame(a0, desc.localAnchor[0], desc.localAxis[0], desc.localNormal[0]);
    btTransform f1 = jointFrame(a1, desc.localAnchor[1], desc.localAxis[1], desc.localNormal[1]);
    // A missing actor means the joint is tied to the world. Bullet's shared fixed body stands in
    // for it, and jointFrame() has left that side's frame in world coordinates to match.
    btRigidBody& b0 = a0 ? *a0->body : btTypedConstraint::getFixedBody();
    btRigidBody& b1 = a1 ? *a1->body : btTypedConstraint::getFixedBody();
    if (desc.type == NX_JOINT_REVOLUTE) {
        const auto& r = static_cast<const NxRevoluteJointDesc&>(desc);
        auto hinge = std::make_unique<btHingeConstraint>(b0, b1, f0, f1, false);
        if (r.flags & NX_RJF_LIMIT_ENABLED) {
            // Hardness 1 is a rigid stop; restitution 0 gives no bounce off it.
            float bias = 0.9f * std::clamp(r.limit.low.hardness, 0.0f, 1.0f) + 0.05f;
            // The bias grows with the hardness of the lower limit, clamped to 0 to 1: hardness 0
            // gives 0.05, 0.5 gives 0.5 and 1 gives 0.95.
            hinge->setLimit(r.limit.low.value, r.limit.high.value, 1.0f, bias,
                            1.0f - std::clamp(r.limit.low.restitution, 0.0f, 1.0f) * 0.5f);
        }
        joint->constraint = std::move(hinge);
    } else {
        // A fixed joint keeps the two actors in the pose they had when it was made.
        btTransform frameInB = b1.getWorldTransform().inverse() * b0.getWorldTransform() * f0;
        // frameInB is f0 taken to world space and then into the second body, so both frames
        // coincide at this moment. The second anchor and axis of the description play no part for
        // this type.
        joint->constraint = std::make_unique<btFixedConstraint>(b0, b1, f0, frameInB);
    }
    // The true turns off collision between the two linked bodies.
    world.addConstraint(joint->constraint.get(), true);
    joint->inWorld = true;
    // A sleeping body would not react to its new joint, so both sides are woken.
    if (a0) a0->wakeUp(NX_SLEEP_INTERVAL);
    if (a1) a1->wakeUp(NX_SLEEP_INTERVAL);
    joints.push_back(std::move(joint));
    return joints.back().get();
}

void SceneImpl::releaseJoint(NxJoint& j) {
    auto* joint = static_cast<JointImpl*>(&j);
    // If an attached actor was released earlier, the constraint has already left the world and
    // must not be removed a second time.
    if (joint->inWorld) world.removeConstraint(joint->constraint.get());
    std::erase_if(joints, [&](auto& p) { return p.get() == joint; });
}

} // namespace nxb
