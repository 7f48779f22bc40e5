// The scene: stepping, materials, sleeping, contact reports, ray casts, debug lines.
#include "platform/physics/bullet_impl.h"

#include <BulletCollision/Gimpact/btGImpactCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>

namespace nxb {

namespace {

// Contacts closer than this count as touching for the reports.
constexpr float kTouchDistance = 0.01f;
// Sliding below this speed is taken as resting.
constexpr float kStickSpeed = 0.02f;
// A body put to rest stays at rest until it is woken or is knocked faster than this many
// times its sleep linear velocity. Its owner wakes it on smaller motion it sees; this bar
// only catches a hit the owner cannot have seen yet, and lies above the velocity spikes
// that joint corrections give resting limbs.
constexpr float kRestBreak = 10.0f;

// An unlisted mode averages like NX_CM_AVERAGE. For 0.2 and 0.8 the modes give min 0.2, multiply
// 0.16, max 0.8 and average 0.5.
float combine(NxCombineMode mode, float a, float b) {
    switch (mode) {
        case NX_CM_MIN: return std::min(a, b);
        case NX_CM_MULTIPLY: return a * b;
        case NX_CM_MAX: return std::max(a, b);
        case NX_CM_AVERAGE:
        default: return 0.5f * (a + b);
    }
}

// The material of the shape a contact belongs to: the nearest wrapper up the chain that
// carries one of our shapes (triangles of meshes and height fields carry none).
const MaterialImpl* materialOf(const btCollisionObjectWrapper* w) {
    auto* actor = static_cast<ActorImpl*>(w->getCollisionObject()->getUserPointer());
    if (!actor) return nullptr;
    for (; w; w = w->m_parent)
        if (w->getCollisionShape()->getUserPointer())
            return &actor->scene.material(NxMaterialIndex(w->getCollisionShape()->getUserIndex()));
    // Material 0 is created in the scene's constructor, so this fallback always has an entry to
    // return.
    return &actor->scene.material(0);
}

// Bullet calls this during collision detection, before the step's contacts are solved, so the
// friction and restitution written here already count in the same step. If either body has no
// actor, the point keeps the values Bullet gave it.
bool onContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                    const btCollisionObjectWrapper* w1, int, int) {
    const MaterialImpl* m0 = materialOf(w0);
    const MaterialImpl* m1 = materialOf(w1);
    if (!m0 || !m1) return false;
    const NxMaterialDesc& a = m0->desc;
    const NxMaterialDesc& b = m1->desc;
    // The stronger combine mode of the two wins (average < min < multiply < max).
    NxCombineMode fm = std::max(a.frictionCombineMode, b.frictionCombineMode);
    NxCombineMode rm = std::max(a.restitutionCombineMode, b.restitutionCombineMode);
    // A contact sticks, and uses static friction, when static friction can stop its
    // sliding: the slip is within the cone the approach speed allows. Otherwise it
    // slides on dynamic friction.
    btVector3 v(0, 0, 0);
    const btVector3 p = cp.getPositionWorldOnB();
    // v becomes the velocity of body 0 relative to body 1 at the contact point. upcast gives null
    // for an object that is not a rigid body, which then counts as standing still.
    if (auto* r0 = btRigidBody::upcast(w0->getCollisionObject()))
        v += r0->getVelocityInLocalPoint(p - r0->getWorldTransform().getOrigin());
    if (auto* r1 = btRigidBody::upcast(w1->getCollisionObject()))
        v -= r1->getVelocityInLocalPoint(p - r1->getWorldTransform().getOrigin());
    const btVector3& n = cp.m_normalWorldOnB;
    // The normal points from body 1 to body 0, so closing motion has a negative dot product and
    // separating motion is cut to zero. With static friction 0.5 and an approach speed of 2, slip
    // up to 0.5 * 2 + 0.02 = 1.02 still sticks.
    const btScalar approach = std::max(btScalar(0), -n.dot(v));
    const btVector3 slip = v - n * n.dot(v);
    const float staticFriction = combine(fm, a.staticFriction, b.staticFriction);
    const bool sliding = slip.length() > staticFriction * approach + kStickSpeed;
    cp.m_combinedFriction = sliding ? combine(fm, a.dynamicFriction, b.dynamicFriction) : staticFriction;
    cp.m_combinedRestitution = combine(rm, a.restitution, b.restitution);
    return true;
}

// Turns Bullet's debug drawing calls into entries of the NxDebugRenderable it was given. It keeps
// only a reference, so that object must outlive the drawer.
class DebugDrawer final : public btIDebugDraw {
public:
    explicit DebugDrawer(NxDebugRenderable& out) : out_(out) {}
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override {
        out_.lines.push_back({toNx(from), toNx(to), argb(color)});
    }
    void drawContactPoint(const btVector3& p, const btVector3&, btScalar, int,
                          const btVector3& color) override {
        out_.points.push_back({toNx(p), argb(color)});
    }
    void drawTriangle(const btVector3& a, const btVector3& b, const btVector3& c, const btVector3& color,
                      btScalar) override {
        out_.triangles.push_back({toNx(a), toNx(b), toNx(c), argb(color)});
    }
    void reportErrorWarning(const char*) override {}
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int m) override { mode_ = m; }
    int getDebugMode() const override { return mode_; }

private:
    static NxU32 argb(const btVector3& c) {
        // Clamps to 0..1 before scaling, so an out-of-range channel cannot spill into its
        // neighbour; adding 0.5 rounds to nearest. The colour (1, 0.5, 0) packs to 0xFFFF8000,
        // with alpha always opaque.
        auto ch = [](btScalar v) { return NxU32(std::clamp(v, btScalar(0), btScalar(1)) * 255.0f + 0.5f); };
        return 0xFF000000u | ch(c.x()) << 16 | ch(c.y()) << 8 | ch(c.z());
    }
    NxDebugRenderable& out_;
    int mode_ = DBG_DrawWireframe;
};

} // namespace

SceneImpl::SceneImpl(SdkImpl& s, const NxSceneDesc& desc)
    : sdk(s), flags(desc.flags), gravity(desc.gravity), maxTimestep(desc.maxTimestep), maxIter(desc.maxIter),
      method(desc.timeStepMethod), report(desc.userContactReport) {
    // The callback is one global for the whole process. Several scenes can share it because
    // materialOf finds the right scene through the contact's actor.
    gContactAddedCallback = onContactAdded;
    // Without this registration the dispatcher has no algorithm for GImpact shapes.
    btGImpactCollisionAlgorithm::registerAlgorithm(&dispatcher);
    world.setGravity(toBt(gravity));
    // No bounce below 2 m/s, as the SDK's default bounce threshold.
    world.getSolverInfo().m_restitutionVelocityThreshold = std::fabs(sdk.params[NX_BOUNCE_THRESHOLD]);
    // The default material must come first: material() falls back to index 0 for unknown indices.
    NxMaterialDesc def;
    def.dynamicFriction = def.staticFriction = 0.5f;
    materials.push_back(std::make_unique<MaterialImpl>(0, def));
}

// Constraints leave the world before they are destroyed, and joints go before actors because a
// constraint refers to the bodies it connects.
SceneImpl::~SceneImpl() {
    for (auto& j : joints)
        if (j->inWorld) world.removeConstraint(j->constraint.get());
    joints.clear();
    actors.clear();
}

NxPhysicsSDK& SceneImpl::getPhysicsSDK() {
    return sdk;
}

NxReal SceneImpl::skinWidth() const {
    return std::max(sdk.params[NX_SKIN_WIDTH], 0.001f);
}

// Bullet's world call hands the new gravity only to bodies that are awake. The loop also reaches
// sleeping ones, so they fall correctly once woken; it does not wake them.
void SceneImpl::setGravity(const NxVec3& g) {
    gravity = g;
    world.setGravity(toBt(g));
    for (auto& a : actors)
        if (a->dynamic && !(a->bodyFlags & NX_BF_DISABLE_GRAVITY)) a->body->setGravity(toBt(g));
}

// A zero, negative, infinite or NaN step keeps the previous one, since simulate divides by it. At
// least one iteration is kept so that the clamp in simulate has a valid range.
void SceneImpl::setTiming(NxReal step, NxU32 iter, NxTimeStepMethod m) {
    if (step > 0 && std::isfinite(step)) maxTimestep = step;
    maxIter = std::max<NxU32>(iter, 1);
    method = m;
}

void SceneImpl::getTiming(NxReal& step, NxU32& iter, NxTimeStepMethod& m) const {
    step = maxTimestep, iter = maxIter, m = method;
}

// Never fails: an index past the end gives the default material. Use getMaterialFromIndex where an
// unknown index must be noticed, as that returns null.
const MaterialImpl& SceneImpl::material(NxMaterialIndex i) const {
    return i < materials.size() ? *materials[i] : *materials[0];
}

NxMaterial* SceneImpl::createMaterial(const NxMaterialDesc& desc) {
    // A material's index is its position in the list, so entries must not be reordered or removed
    // singly. The limit makes 0xFFFE the highest index handed out.
    if (!desc.isValid() || materials.size() >= 0xFFFF) {
        sdk.error(NXE_INVALID_PARAMETER, "createMaterial: invalid material description");
        return nullptr;
    }
    materials.push_back(std::make_unique<MaterialImpl>(NxMaterialIndex(materials.size()), desc));
    return materials.back().get();
}

NxMaterial* SceneImpl::getMaterialFromIndex(NxMaterialIndex i) {
    return i < materials.size() ? materials[i].get() : nullptr;
}

// ---------------------------------------------------------------------------------------
// Stepping

void SceneImpl::simulate(NxReal dt) {
    // Written as a negated comparison so that NaN is rejected along with zero and negative times.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    int n = 0;
    float h = maxTimestep;
    // Fixed stepping runs whole steps and carries the remainder over. With a step of 0.02, a call
    // with 0.05 runs two steps and keeps 0.01; a following call with 0.03 then makes 0.04 and runs
    // two more.
    if (method == NX_TIMESTEP_FIXED) {
        accumulated += dt;
        // A hair of tolerance so that time handed over in whole steps runs whole steps.
        double q = double(accumulated) / double(maxTimestep);
        n = int(std::floor(q + 1e-4));
        // All due steps are subtracted before the limit applies, so a long frame leaves no
        // backlog: with 10 due and a limit of 8, two are lost. The tolerance can round a step up,
        // which would leave a tiny negative remainder without the max.
        accumulated = std::max(0.0f, float(double(accumulated) - double(n) * maxTimestep));
        n = std::min<int>(n, int(maxIter)); // whole steps beyond the limit are dropped
    } else {
        // Variable stepping always uses up the whole dt. With a maximum step of 0.02, 0.05 becomes
        // three steps of about 0.0167; if the limit is two, they become 0.025 each, longer than
        // the maximum.
        n = std::clamp(int(std::ceil(dt / maxTimestep)), 1, int(maxIter));
        h = dt / float(n);
    }
    for (int k = 0; k < n; ++k) {
        beforeStep(h, k, n);
        // Zero substeps tells Bullet to advance by exactly h, without its own time accumulator or
        // interpolation. The splitting has been done above.
        world.stepSimulation(h, 0, h);
        ++steps;
        afterStep(h);
        // Must run after every sub-step, because the next one overwrites the contact impulses it
        // reads. One simulate call can therefore queue several reports for the same pair.
        gatherContacts(h);
    }
    for (auto& a : actors) {
        // Cleared only after the last sub-step, so that a force set before the call acts
        // throughout it.
        a->pendingForce = a->pendingTorque = a->pendingSmoothDv = a->pendingSmoothDw = btVector3(0, 0, 0);
        if (a->isKinematic()) {
            // An unmoved kinematic body rests, so it does not keep its neighbours awake.
            if (a->hasMoveTarget) {
                a->hasMoveTarget = false;
                a->body->setCenterOfMassTransform(a->moveTarget * a->principal);
            }
            // Bullet's velocity from the last move would otherwise stay on the body and act on
            // whatever touches it in the next call.
            if (n > 0) {
                a->body->setLinearVelocity(btVector3(0, 0, 0));
                a->body->setAngularVelocity(btVector3(0, 0, 0));
                a->body->forceActivationState(ISLAND_SLEEPING);
            }
        }
    }
}

// k is the zero-based sub-step out of n. Kinematic bodies are moved along their path; awake
// dynamic ones get damping and pending forces.
void SceneImpl::beforeStep(float h, int k, int n) {
    for (auto& a : actors) {
        if (!a->dynamic) continue;
        btRigidBody& b = *a->body;
        if (a->isKinematic()) {
            // The fraction (k + 1) / n reaches 1 on the last sub-step: four steps place the body
            // at 0.25, 0.5, 0.75 and 1. The principal transform converts the actor's pose to that
            // of the Bullet body.
            if (a->hasMoveTarget) {
                // Bullet derives the kinematic velocity from the change of pose.
                b.forceActivationState(ACTIVE_TAG);
                b.setWorldTransform(lerpPose(a->moveFrom, a->moveTarget, float(k + 1) / float(n)) *
                                    a->principal);
            }
            continue;
        }
        if (b.getActivationState() == ISLAND_SLEEPING) continue;
        // Damping 0.5 with a step of 0.02 keeps 99% of the speed. The floor at zero makes very
        // strong damping stop the body, where a negative factor would reverse it.
        b.setLinearVelocity(b.getLinearVelocity() * std::max(0.0f, 1.0f - a->linearDamping * h));
        b.setAngularVelocity(b.getAngularVelocity() * std::max(0.0f, 1.0f - a->angularDamping * h));
        // Applied anew in each sub-step because Bullet clears its forces after stepping. The
        // smooth velocity changes below are divided by n instead, so their total does not depend
        // on the number of steps.
        if (!a->pendingForce.isZero()) b.applyCentralForce(a->pendingForce);
        if (!a->pendingTorque.isZero()) b.applyTorque(a->pendingTorque);
        if (!a->pendingSmoothDv.isZero() || !a->pendingSmoothDw.isZero())
            a->addVelocityChange(a->pendingSmoothDv / float(n), a->pendingSmoothDw / float(n));
    }
}

// Decides sleeping for each dynamic body: the spin is limited first, then bodies put to rest are
// handled, and the others run a wake counter. Reaching zero only asks for sleep.
void SceneImpl::afterStep(float h) {
    const float maxW = sdk.params[NX_MAX_ANGULAR_VELOCITY];
    for (auto& a : actors) {
        if (!a->dynamic || a->isKinematic()) continue;
        btRigidBody& b = *a->body;
        if (b.getActivationState() == ISLAND_SLEEPING) {
            a->wasSleeping = true;
            continue;
        }
        // A negative limit on the actor means the SDK-wide parameter applies; a resulting limit of
        // zero turns the clamp off. Scaling the vector keeps the spin axis.
        float limit = a->maxAngularVelocity >= 0 ? a->maxAngularVelocity : maxW;
        btVector3 w = b.getAngularVelocity();
        if (limit > 0 && w.length2() > limit * limit) b.setAngularVelocity(w * (limit / w.length()));
        const btVector3 v = b.getLinearVelocity();
        // Read again because the clamp may have changed it; the sleep tests must see the limited
        // spin.
        w = b.getAngularVelocity();
        if (a->atRest) {
            // Its island is awake: a neighbour has not come to rest yet, or a moving body
            // touched it. Still ready to sleep, so that the island sleeps as a whole once
            // the others are; a knock that really moves it ends the rest.
            const float bar = kRestBreak * a->getSleepLinearVelocity();
            // Only linear speed is compared, as squares to avoid a root. A sleep velocity of 0.15
            // gives a bar of 1.5.
            if (v.length2() < bar * bar) {
                a->wasSleeping = false;
                a->wakeCounter = 0;
                b.setActivationState(WANTS_DEACTIVATION);
                continue;
            }
            // Setting wasSleeping sends the body through the next block, so it starts with a full
            // counter like any woken body.
            a->atRest = false;
            a->wasSleeping = true;
        }
        if (a->wasSleeping) {
            // Woken by a neighbour: a fresh wake counter.
            a->wasSleeping = false;
            a->wakeCounter = NX_SLEEP_INTERVAL;
        }
        bool calm;
        if (a->bodyFlags & NX_BF_ENERGY_SLEEP_TEST) {
            // Kinetic energy per unit mass.
            btVector3 wl = b.getWorldTransform().getBasis().transpose() * w;
            // The inertia is diagonal in the body's own axes, which is why the spin was turned
            // into that frame first.
            btVector3 I = a->inertia;
            float rot =
                a->mass > 0
                    ? (I.x() * wl.x() * wl.x() + I.y() * wl.y() * wl.y() + I.z() * wl.z() * wl.z()) / a->mass
                    : 0.0f;
            calm = 0.5f * (v.length2() + rot) < a->getSleepEnergyThreshold();
        } else {
            float sl = a->getSleepLinearVelocity(), sa = a->getSleepAngularVelocity();
            // Both speeds must be below their thresholds; a body spinning in place stays awake.
            calm = v.length2() < sl * sl && w.length2() < sa * sa;
        }
        // Calm time counts down by h. Any motion lifts the counter back to at least
        // NX_SLEEP_INTERVAL, while a larger value already set is kept.
        if (calm)
            a->wakeCounter -= h;
        else
            a->wakeCounter = std::max(a->wakeCounter, NX_SLEEP_INTERVAL);
        // Bullet sends a body's island to sleep when every body in it wants to.
        if (a->wakeCounter <= 0) {
            a->wakeCounter = 0;
            b.setActivationState(WANTS_DEACTIVATION);
        } else {
            b.setActivationState(ACTIVE_TAG);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Contact reports

namespace {

// Sums the contacts of one actor pair over a single sub-step. Two actors can share several
// manifolds, for instance one per shape pair. Forces are those acting on actors[0].
struct PairAccumulator {
    ActorImpl* actors[2];
    NxU32 flags = 0;
    // Starts at the maximum so that a pair in which neither actor asks for threshold events never
    // counts as above it.
    float threshold = NX_MAX_F32;
    btVector3 normalForce{0, 0, 0};
    btVector3 frictionForce{0, 0, 0};
    bool touching = false;
    std::unique_ptr<ContactStream> stream;
};

} // namespace

// Works in two passes: contacts are summed per actor pair, then compared with pairStates from the
// previous sub-step to find starts, continuations and ends. Reports are only queued here;
// fetchResults delivers them.
void SceneImpl::gatherContacts(float h) {
    std::map<std::pair<NxU32, NxU32>, PairAccumulator> current;
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        // A manifold can exist while only the bounding boxes overlap.
        if (m->getNumContacts() == 0) continue;
        auto* a0 = static_cast<ActorImpl*>(m->getBody0()->getUserPointer());
        auto* a1 = static_cast<ActorImpl*>(m->getBody1()->getUserPointer());
        if (!a0 || !a1) continue;
        // One actor asking for reports is enough; ignoring is only its own wish.
        NxU32 f = (a0->reportFlags & ~NX_IGNORE_PAIR) | (a1->reportFlags & ~NX_IGNORE_PAIR);
        if (f == 0) continue;
        // The order of bodies in a manifold is Bullet's choice, so pairs are keyed by ascending
        // id: actors 7 and 3 always land under {3, 7}. Shapes, normals and forces must be swapped
        // to match.
        const bool swapped = a0->id > a1->id;
        ActorImpl* first = swapped ? a1 : a0;
        ActorImpl* second = swapped ? a0 : a1;
        auto& acc = current[{first->id, second->id}];
        if (!acc.stream) {
            acc.actors[0] = first;
            acc.actors[1] = second;
            acc.flags = f;
            acc.stream = std::make_unique<ContactStream>();
            // The lower threshold wins, counting only actors that ask for threshold events: 50 and
            // 20 give 20.
            for (ActorImpl* a : {a0, a1})
                if (a->reportFlags &
                    (NX_NOTIFY_ON_START_TOUCH_FORCE_THRESHOLD | NX_NOTIFY_ON_TOUCH_FORCE_THRESHOLD |
                     NX_NOTIFY_ON_END_TOUCH_FORCE_THRESHOLD))
                    acc.threshold = std::min(acc.threshold, a->reportThreshold);
        }
        StreamShapePair sp{};
        // The first point stands for the whole manifold: its shapes and normal are used for the
        // stream entry.
        const btManifoldPoint& p0 = m->getContactPoint(0);
        // Compound children report their index; a lone shape is the actor's only one.
        NxShape* s0 = a0->shapeFromChild(p0.m_index0);
        NxShape* s1 = a1->shapeFromChild(p0.m_index1);
        sp.shapes[0] = swapped ? s1 : s0;
        sp.shapes[1] = swapped ? s0 : s1;
        // Bullet's normal points from body 1 to body 0: the push on body 0.
        btVector3 n = swapped ? -p0.m_normalWorldOnB : p0.m_normalWorldOnB;
        sp.normal = toNx(n);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            // Bullet keeps points for a while after the surfaces part, so being in the manifold
            // does not yet mean touching.
            if (p.getDistance() > kTouchDistance) continue;
            acc.touching = true;
            // The solver gives impulses; dividing by the step length yields the mean force, so 0.5
            // over 0.02 s is 25.
            float force = p.getAppliedImpulse() / h;
            btVector3 pn = swapped ? -p.m_normalWorldOnB : p.m_normalWorldOnB;
            acc.normalForce += pn * force;
            btVector3 fr = p.m_lateralFrictionDir1 * p.m_appliedImpulseLateral1 +
                           p.m_lateralFrictionDir2 * p.m_appliedImpulseLateral2;
            acc.frictionForce += (swapped ? -fr : fr) / h;
            sp.points.push_back(
                {toNx((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f), p.getDistance(), force});
        }
        if (!sp.points.empty()) acc.stream->pairs.push_back(std::move(sp));
    }

    for (auto& [key, acc] : current) {
        // A pair with only distant points is not marked seen, so the loop at the end treats it as
        // parted.
        if (!acc.touching) continue;
        PairState& st = pairStates[key];
        st.actors[0] = acc.actors[0];
        st.actors[1] = acc.actors[1];
        st.seen = true;
        NxU32 ev = 0;
        if (!st.touching)
            ev |= acc.flags & NX_NOTIFY_ON_START_TOUCH;
        else
            ev |= acc.flags & NX_NOTIFY_ON_TOUCH;
        // The length of the summed vector is tested, so opposing normals cancel out. With a
        // threshold of 100, forces of 80, 120, 130 and 90 give no event, start, touch and end.
        const bool above = acc.normalForce.length() > acc.threshold;
        if (above && !st.above) ev |= acc.flags & NX_NOTIFY_ON_START_TOUCH_FORCE_THRESHOLD;
        if (above && st.above) ev |= acc.flags & NX_NOTIFY_ON_TOUCH_FORCE_THRESHOLD;
        if (!above && st.above) ev |= acc.flags & NX_NOTIFY_ON_END_TOUCH_FORCE_THRESHOLD;
        st.touching = true;
        st.above = above;
        // The state is updated before this exit, so a touch nobody asked about is not announced as
        // new later on.
        if (!ev || !report) continue;
        PendingReport r;
        r.pair.actors[0] = acc.actors[0];
        r.pair.actors[1] = acc.actors[1];
        if (acc.flags & NX_NOTIFY_FORCES) {
            r.pair.sumNormalForce = toNx(acc.normalForce);
            r.pair.sumFrictionForce = toNx(acc.frictionForce);
        } else {
            for (auto& sp : acc.stream->pairs)
                for (auto& p : sp.points) p.force = 0;
        }
        r.events = ev;
        r.stream = std::move(acc.stream);
        // The stream lives on the heap, so this pointer stays valid when the report is moved into
        // the queue.
        r.pair.stream = r.stream.get();
        pending.push_back(std::move(r));
    }

    // Pairs that stopped touching.
    for (auto it = pairStates.begin(); it != pairStates.end();) {
        // Resets the mark for the next sub-step; a pair that goes unmarked then is taken as ended.
        if (it->second.seen) {
            it->second.seen = false;
            ++it;
            continue;
        }
        ActorImpl* pa[2] = {it->second.actors[0], it->second.actors[1]};
        if (report && pa[0] && pa[1]) {
            NxU32 f = (pa[0]->reportFlags | pa[1]->reportFlags) & ~NX_IGNORE_PAIR;
            NxU32 ev = f & NX_NOTIFY_ON_END_TOUCH;
            // Losing contact while above the threshold also ends the force condition.
            if (it->second.above) ev |= f & NX_NOTIFY_ON_END_TOUCH_FORCE_THRESHOLD;
            if (ev) {
                PendingReport r;
                r.pair.actors[0] = pa[0];
                r.pair.actors[1] = pa[1];
                r.events = ev;
                // An empty stream instead of none: an iterator over it simply finds no pairs.
                r.stream = std::make_unique<ContactStream>();
                r.pair.stream = r.stream.get();
                pending.push_back(std::move(r));
            }
        }
        it = pairStates.erase(it);
    }
}

bool SceneImpl::fetchResults(NxSimulationStatus, bool, NxU32* errorState) {
    if (errorState) *errorState = 0;
    // The batch is taken out of the member first, so whatever a callback does to the queue cannot
    // disturb this loop.
    std::vector<PendingReport> reports = std::move(pending);
    pending.clear();
    for (auto& r : reports) {
        // Checked again for each report, since a callback may have removed the receiver.
        if (!report) break;
        // An actor released by an earlier report of this batch is flagged, not touched.
        for (int i = 0; i < 2; ++i) {
            if (r.pair.isDeletedActor[i]) continue;
            // Compares addresses only, so a pointer to a released actor is never followed.
            bool alive = std::any_of(actors.begin(), actors.end(),
                                     [&](auto& a) { return a.get() == r.pair.actors[i]; });
            r.pair.isDeletedActor[i] = !alive;
        }
        report->onContactNotify(r.pair, r.events);
    }
    // The stepping has finished by the time simulate returns, so there is nothing to wait for.
    return true;
}

// ---------------------------------------------------------------------------------------
// Ray casts and debug drawing

namespace {

struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, NxShapesType t, NxU32 g)
        : ClosestRayResultCallback(from, to), types(t), groups(g) {}

    // Rejects whole actors early by static or dynamic kind. Groups belong to shapes, and an actor
    // can hold several, so that test waits for addSingleResult.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* co = static_cast<btCollisionObject*>(proxy->m_clientObject);
        auto* actor = static_cast<ActorImpl*>(co->getUserPointer());
        if (!actor) return false;
        bool isStatic = !actor->dynamic;
        if (isStatic && !(types & NX_STATIC_SHAPES)) return false;
        if (!isStatic && !(types & NX_DYNAMIC_SHAPES)) return false;
        return true;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        auto* actor = static_cast<ActorImpl*>(r.m_collisionObject->getUserPointer());
        int child = -1, face = 0;
        // Bullet marks a compound child with shape part -1 and puts the child's index in the
        // triangle field; otherwise that field is a real triangle. A lone convex shape has no info
        // at all and falls through to the first shape.
        if (r.m_localShapeInfo) {
            if (r.m_localShapeInfo->m_shapePart == -1)
                child = r.m_localShapeInfo->m_triangleIndex;
            else
                face = r.m_localShapeInfo->m_triangleIndex;
        }
        NxShape* s = nullptr;
        if (child >= 0) s = actor->shapeFromChild(child);
        if (!s) {
            // A triangle of a mesh or height field: the actor's first such shape.
            for (NxShape* c : actor->shapeList)
                if (c->getType() == NX_SHAPE_MESH || c->getType() == NX_SHAPE_HEIGHTFIELD) {
                    s = c;
                    break;
                }
            if (!s && !actor->shapeList.empty()) s = actor->shapeList[0];
        }
        // Returning the unchanged fraction ignores the hit and lets the ray find shapes behind it.
        // Group 3 needs bit 8 in the mask; the & 31 keeps the shift in range, so group 35 shares
        // that bit.
        if (!s || !(groups & (1u << (s->getGroup() & 31)))) return m_closestHitFraction;
        // Recorded together with the base class's hit, so shape and face always belong to the
        // closest one accepted so far.
        shape = s;
        faceId = face;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }

    NxShapesType types;
    NxU32 groups;
    NxShape* shape = nullptr;
    int faceId = 0;
};

} // namespace

NxShape* SceneImpl::raycastClosestShape(const NxRay& ray, NxShapesType type, NxRaycastHit& hit, NxU32 groups,
                                        NxReal maxDist) {
    NxVec3 dir = ray.dir;
    // Normalizing makes distances world units whatever the length of the caller's direction. A
    // zero direction finds nothing.
    if (dir.normalize() <= 0) return nullptr;
    // An unlimited maxDist would put the end point beyond usable float range.
    const float len = std::min(maxDist, 1e5f);
    btVector3 from = toBt(ray.orig), to = toBt(ray.orig + dir * len);
    RayCallback cb(from, to, type, groups);
    world.rayTest(from, to, cb);
    // On a miss, hit is left as the caller passed it.
    if (!cb.hasHit() || !cb.shape) return nullptr;
    hit.shape = cb.shape;
    hit.worldImpact = toNx(cb.m_hitPointWorld);
    btVector3 n = cb.m_hitNormalWorld;
    if (n.length2() > 0) n.normalize();
    hit.worldNormal = toNx(n);
    // The fraction runs along the shortened ray: 0.25 of a length of 40 is a distance of 10.
    hit.distance = cb.m_closestHitFraction * len;
    hit.faceID = NxU32(cb.faceId);
    hit.materialIndex = cb.shape->getMaterial();
    return cb.shape;
}

// The result points to a member that the next call clears and refills, so callers must copy what
// they want to keep. With visualization off it is empty, not null.
const NxDebugRenderable* SceneImpl::getDebugRenderable() {
    debug.points.clear();
    debug.lines.clear();
    debug.triangles.clear();
    if (sdk.params[NX_VISUALIZATION_SCALE] > 0 && sdk.params[NX_VISUALIZE_COLLISION_SHAPES] > 0) {
        DebugDrawer drawer(debug);
        world.setDebugDrawer(&drawer);
        world.debugDrawWorld();
        // The drawer is local to this block; the world must not keep its address.
        world.setDebugDrawer(nullptr);
    }
    return &debug;
}

} // namespace nxb

// ---------------------------------------------------------------------------------------
// Contact stream iteration

using nxb::ContactStream;

NxContactStreamIterator::NxContactStreamIterator(NxConstContactStream stream) : stream_(stream) {}

// The handle is opaque to callers; it must be the ContactStream that gatherContacts attached to
// the pair.
static const ContactStream* cs(const void* s) {
    return static_cast<const ContactStream*>(s);
}

NxU32 NxContactStreamIterator::getNumPairs() const {
    return stream_ ? NxU32(cs(stream_)->pairs.size()) : 0;
}

// Iteration goes pair, patch, point, and each advance resets the finer cursors, so goNextPatch and
// goNextPoint must be called again after it. The cast to int keeps the comparison signed for an
// index of -1 and an empty list.
bool NxContactStreamIterator::goNextPair() {
    if (!stream_ || pair_ + 1 >= int(cs(stream_)->pairs.size())) return false;
    ++pair_;
    patch_ = point_ = -1;
    return true;
}

NxShape* NxContactStreamIterator::getShape(NxU32 i) const {
    return pair_ >= 0 && i < 2 ? cs(stream_)->pairs[pair_].shapes[i] : nullptr;
}

// Each shape pair carries one patch: Bullet keeps one normal per manifold.
NxU32 NxContactStreamIterator::getNumPatches() const {
    return pair_ >= 0 ? 1 : 0;
}

bool NxContactStreamIterator::goNextPatch() {
    // Succeeds once per pair, as patch_ is then 0 until the next pair.
    if (pair_ < 0 || patch_ >= 0) return false;
    patch_ = 0;
    point_ = -1;
    return true;
}

// The reference points into the stream and is good only as long as the stream lives; before the
// first pair a shared static is returned.
const NxVec3& NxContactStreamIterator::getPatchNormal() const {
    static const NxVec3 none;
    return pair_ >= 0 ? cs(stream_)->pairs[pair_].normal : none;
}

// Zero until goNextPatch has been called, which also makes goNextPoint fail before then.
NxU32 NxContactStreamIterator::getNumPoints() const {
    return pair_ >= 0 && patch_ >= 0 ? NxU32(cs(stream_)->pairs[pair_].points.size()) : 0;
}

bool NxContactStreamIterator::goNextPoint() {
    if (patch_ < 0 || point_ + 1 >= int(getNumPoints())) return false;
    ++point_;
    return true;
}

const NxVec3& NxContactStreamIterator::getPoint() const {
    static const NxVec3 none;
    return point_ >= 0 ? cs(stream_)->pairs[pair_].points[point_].point : none;
}

// Negative where the shapes overlap.
NxReal NxContactStreamIterator::getSeparation() const {
    return point_ >= 0 ? cs(stream_)->pairs[pair_].points[point_].separation : 0.0f;
}

// Zero for every point unless the pair's flags included NX_NOTIFY_FORCES, as gatherContacts wipes
// the values otherwise.
NxReal NxContactStreamIterator::getPointNormalForce() const {
    return point_ >= 0 ? cs(stream_)->pairs[pair_].points[point_].force : 0.0f;
}
