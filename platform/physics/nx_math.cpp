// Math, description checks, memory streams and cooking of the physics SDK interface.
#include "platform/physics/nx.h"

#include <cmath>
#include <cstring>

NxReal NxVec3::magnitude() const {
    return std::sqrt(magnitudeSquared());
}

// Returns the length from before the change. A zero vector stays as it is and returns 0, which
// callers can test: (3, 4, 0) returns 5 and becomes (0.6, 0.8, 0).
NxReal NxVec3::normalize() {
    NxReal m = magnitude();
    if (m > 0) *this *= 1.0f / m;
    return m;
}

bool NxVec3::isFinite() const {
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
}

void NxMat33::setRowMajor(const NxReal* d) {
    // Entry k lands in row k / 3 and column k % 3, so d[5] goes to m[1][2].
    for (int k = 0; k < 9; ++k) m[k / 3][k % 3] = d[k];
}

void NxMat33::getRowMajor(NxReal* d) const {
    for (int k = 0; k < 9; ++k) d[k] = m[k / 3][k % 3];
}

NxVec3 NxMat33::operator*(const NxVec3& v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

NxMat33 NxMat33::operator*(const NxMat33& o) const {
    NxMat33 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
    return r;
}

NxMat33 NxMat33::getTransposed() const {
    NxMat33 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = m[j][i];
    return r;
}

// For a pure rotation the transpose is the inverse, so this takes a world direction into the local
// frame. With scale in the matrix that no longer holds.
NxVec3 NxMat33::multiplyByTranspose(const NxVec3& v) const {
    return getTransposed() * v;
}

// Expects a unit quaternion and does not normalize it. A quarter turn about z (w = z = 0.7071)
// gives m[0][1] = -1 and m[1][0] = 1, which takes x to y.
void NxMat33::fromQuat(const NxQuat& q) {
    const NxReal x = q.x, y = q.y, z = q.z, w = q.w;
    m[0][0] = 1 - 2 * (y * y + z * z);
    m[0][1] = 2 * (x * y - w * z);
    m[0][2] = 2 * (x * z + w * y);
    m[1][0] = 2 * (x * y + w * z);
    m[1][1] = 1 - 2 * (x * x + z * z);
    m[1][2] = 2 * (y * z - w * x);
    m[2][0] = 2 * (x * z - w * y);
    m[2][1] = 2 * (y * z + w * x);
    m[2][2] = 1 - 2 * (x * x + y * y);
}

// Expects a pure rotation. Each branch takes the root for a component that is not small there, so
// the division by s, four times that component, stays stable. Identity has trace 3, s = 4 and w =
// 1. A half turn about x has the diagonal 1, -1, -1, so its trace is -1; the second branch then
// gives s = 4 and x = 1.
void NxMat33::toQuat(NxQuat& q) const {
    const NxReal tr = m[0][0] + m[1][1] + m[2][2];
    if (tr > 0) {
        NxReal s = std::sqrt(tr + 1) * 2;
        q.w = 0.25f * s;
        q.x = (m[2][1] - m[1][2]) / s;
        q.y = (m[0][2] - m[2][0]) / s;
        q.z = (m[1][0] - m[0][1]) / s;
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        NxReal s = std::sqrt(1 + m[0][0] - m[1][1] - m[2][2]) * 2;
        q.w = (m[2][1] - m[1][2]) / s;
        q.x = 0.25f * s;
        q.y = (m[0][1] + m[1][0]) / s;
        q.z = (m[0][2] + m[2][0]) / s;
    } else if (m[1][1] > m[2][2]) {
        NxReal s = std::sqrt(1 + m[1][1] - m[0][0] - m[2][2]) * 2;
        q.w = (m[0][2] - m[2][0]) / s;
        q.x = (m[0][1] + m[1][0]) / s;
        q.y = 0.25f * s;
        q.z = (m[1][2] + m[2][1]) / s;
    } else {
        NxReal s = std::sqrt(1 + m[2][2] - m[0][0] - m[1][1]) * 2;
        q.w = (m[1][0] - m[0][1]) / s;
        q.x = (m[0][2] + m[2][0]) / s;
        q.y = (m[1][2] + m[2][1]) / s;
        q.z = 0.25f * s;
    }
}

bool NxMat33::isFinite() const {
    for (auto& r : m)
        for (NxReal v : r)
            if (!std::isfinite(v)) return false;
    return true;
}

// Applies o first and this pose second, so parent * local gives the pose of a child in the
// parent's space.
NxMat34 NxMat34::operator*(const NxMat34& o) const {
    NxMat34 r;
    r.M = M * o.M;
    r.t = M * o.t + t;
    return r;
}

// Holds for a rotation plus a translation only, since it uses the transpose as the inverse.
NxMat34 NxMat34::inverseRT() const {
    NxMat34 r;
    r.M = M.getTransposed();
    r.t = -(r.M * t);
    return r;
}

// ---------------------------------------------------------------------------------------
// Description checks

bool NxSceneDesc::isValid() const {
    return gravity.isFinite() && maxTimestep > 0 && maxIter >= 1;
}

bool NxMaterialDesc::isValid() const {
    // The restitution needs no separate finite test: NaN and infinity both fail the range from 0
    // to 1.
    return std::isfinite(dynamicFriction) && std::isfinite(staticFriction) && dynamicFriction >= 0 &&
           staticFriction >= 0 && restitution >= 0 && restitution <= 1;
}

bool NxShapeDesc::isValid() const {
    // A negative mass passes and counts as not given, because createActor() takes a shape's mass
    // only when it is above zero.
    return localPose.M.isFinite() && localPose.t.isFinite() && std::isfinite(density) &&
           std::isfinite(mass) && density >= 0 && std::isfinite(skinWidth);
}

// A size of zero is accepted here; buildShape() raises it to a small minimum.
bool NxBoxShapeDesc::isValid() const {
    return NxShapeDesc::isValid() && dimensions.isFinite() && dimensions.x >= 0 && dimensions.y >= 0 &&
           dimensions.z >= 0;
}

bool NxSphereShapeDesc::isValid() const {
    return NxShapeDesc::isValid() && std::isfinite(radius) && radius >= 0;
}

bool NxCapsuleShapeDesc::isValid() const {
    return NxShapeDesc::isValid() && std::isfinite(radius) && std::isfinite(height) && radius >= 0 &&
           height >= 0;
}

bool NxTriangleMeshShapeDesc::isValid() const {
    return NxShapeDesc::isValid() && meshData != nullptr;
}

bool NxHeightFieldShapeDesc::isValid() const {
    return NxShapeDesc::isValid() && heightField != nullptr && std::isfinite(heightScale) && rowScale > 0 &&
           columnScale > 0 && std::isfinite(rowScale) && std::isfinite(columnScale);
}

// Values compared with >= reject NaN by themselves, as a comparison with NaN is false.
bool NxBodyDesc::isValid() const {
    return std::isfinite(mass) && mass >= 0 && linearVelocity.isFinite() && angularVelocity.isFinite() &&
           std::isfinite(wakeUpCounter) && wakeUpCounter >= 0 && linearDamping >= 0 && angularDamping >= 0 &&
           solverIterationCount >= 1 && solverIterationCount <= 255 && massLocalPose.M.isFinite() &&
           massLocalPose.t.isFinite();
}

bool NxActorDesc::isValid() const {
    if (!std::isfinite(density) || density < 0) return false;
    if (!globalPose.M.isFinite() || !globalPose.t.isFinite()) return false;
    for (const NxShapeDesc* s : shapes)
        if (!s || !s->isValid()) return false;
    if (!body) {
        // A static actor needs something to collide with and no dominance of its own.
        return !shapes.empty() && dominanceGroup == 0;
    }
    if (!body->isValid()) return false;
    if (body->mass > 0 && density > 0) return false; // mass and density both given
    // With a mass on the body, shapes are optional and need neither mass nor density.
    if (body->mass > 0) return true;
    if (shapes.empty()) return false;
    // No body mass: the mass comes from the shapes, so one must have a mass or density.
    for (const NxShapeDesc* s : shapes) {
        // A mesh qualifies through a mass of its own; a density alone does not count for it, and
        // the search goes on to the next shape.
        if (s->type == NX_SHAPE_MESH || s->type == NX_SHAPE_HEIGHTFIELD) {
            if (s->type == NX_SHAPE_HEIGHTFIELD) return false; // height fields are static only
            if (s->mass > 0) return true;
            continue;
        }
        if (s->mass > 0 || (s->density > 0 && density >= 0)) return true;
    }
    return false;
}

bool NxJointDesc::isValid() const {
    // This also rejects a joint with both actors null, that is, one between the world and itself.
    if (actor[0] == actor[1]) return false;
    for (int i = 0; i < 2; ++i) {
        if (!localAnchor[i].isFinite() || !localAxis[i].isFinite() || !localNormal[i].isFinite())
            return false;
        // jointFrame() divides by the length of the axis, so one of nearly zero length has to be
        // stopped here.
        if (localAxis[i].magnitudeSquared() < 1e-12f) return false;
    }
    return (actor[0] && actor[0]->isDynamic()) || (actor[1] && actor[1]->isDynamic());
}

bool NxRevoluteJointDesc::isValid() const {
    if (!NxJointDesc::isValid()) return false;
    // Equal limits are allowed and leave the hinge a single angle.
    if ((flags & NX_RJF_LIMIT_ENABLED) && limit.low.value > limit.high.value) return false;
    return true;
}

namespace {

// A unit vector perpendicular to a (unit) vector.
NxVec3 perpendicular(const NxVec3& a) {
    // Crossing with x works unless the vector lies close to x, in which case y is used. Below 0.9
    // the cross product of a unit vector is at least about 0.43 long, so normalizing it is well
    // conditioned.
    NxVec3 p = std::fabs(a.x) < 0.9f ? NxVec3(1, 0, 0).cross(a) : NxVec3(0, 1, 0).cross(a);
    p.normalize();
    return p;
}

} // namespace

// Converts the world point with the poses the actors have now, so both actors must be set in the
// description before the call. A side without an actor keeps the world point.
void NxJointDesc::setGlobalAnchor(const NxVec3& anchor) {
    for (int i = 0; i < 2; ++i)
        localAnchor[i] = actor[i] ? actor[i]->getGlobalPose().inverseRT() * anchor : anchor;
}

void NxJointDesc::setGlobalAxis(const NxVec3& axisIn) {
    NxVec3 axis = axisIn;
    if (axis.normalize() <= 0) return; // no direction: keep the current axes
    // Both sides get the same world normal, each in its own frame, so the two joint frames line up
    // in the pose the actors have at this call.
    NxVec3 normal = perpendicular(axis);
    for (int i = 0; i < 2; ++i) {
        if (actor[i]) {
            NxMat33 r = actor[i]->getGlobalOrientation();
            localAxis[i] = r.multiplyByTranspose(axis);
            localNormal[i] = r.multiplyByTranspose(normal);
        } else {
            localAxis[i] = axis;
            localNormal[i] = normal;
        }
    }
}

namespace {

class UtilLib final : public NxUtilLib {
public:
    void NxJointDesc_SetGlobalAnchor(NxJointDesc& desc, const NxVec3& anchor) override {
        desc.setGlobalAnchor(anchor);
    }
    void NxJointDesc_SetGlobalAxis(NxJointDesc& desc, const NxVec3& axis) override {
        desc.setGlobalAxis(axis);
    }
};

} // namespace

NxUtilLib* NxGetUtilLib() {
    // Created on the first call and shared by all callers, who must not delete it.
    static UtilLib lib;
    return &lib;
}

// ---------------------------------------------------------------------------------------
// Streams and cooking

bool NxMemoryWriteBuffer::storeBuffer(const void* d, NxU32 size) {
    const NxU8* b = static_cast<const NxU8*>(d);
    data.insert(data.end(), b, b + size);
    return true;
}

bool NxMemoryReadBuffer::readBuffer(void* out, NxU32 size) const {
    // Compares with what is left instead of adding size to the position, which could wrap around.
    // A read that is too long copies nothing and leaves the position where it was.
    if (size > size_ - pos_) return false;
    if (size) std::memcpy(out, data_ + pos_, size);
    pos_ += size;
    return true;
}

bool NxTriangleMeshDesc::isValid() const {
    if (numVertices < 3 || numTriangles < 1 || !points || !triangles) return false;
    // 12 bytes are three floats or three 32-bit indices. A larger stride is fine and skips other
    // data stored between the elements.
    if (pointStrideBytes < 12 || triangleStrideBytes < 12) return false;
    return true;
}

namespace {

void putU32(NxStream& s, NxU32 v) {
    // Shifting the bytes out makes the output little-endian on any host: 0x01020304 is written as
    // 04 03 02 01.
    NxU8 b[4] = {NxU8(v), NxU8(v >> 8), NxU8(v >> 16), NxU8(v >> 24)};
    s.storeBuffer(b, 4);
}

void putF32(NxStream& s, float f) {
    NxU32 v;
    // Copies the bit pattern of the float, which a pointer cast could not do without breaking the
    // aliasing rules.
    std::memcpy(&v, &f, 4);
    putU32(s, v);
}

} // namespace

// Cooked form, little-endian: "Q4TM", version 1, vertex count, triangle count, the
// vertices (three floats each), the triangles (three 32-bit indices each).
bool NxCookTriangleMesh(const NxTriangleMeshDesc& desc, NxStream& stream) {
    if (!desc.isValid()) return false;
    const NxU8* pts = static_cast<const NxU8*>(desc.points);
    const NxU8* tris = static_cast<const NxU8*>(desc.triangles);
    // All vertices and indices are checked before the first byte goes out, so a mesh rejected here
    // leaves the stream untouched.
    for (NxU32 i = 0; i < desc.numVertices; ++i) {
        float v[3];
        // Widening to size_t before the multiplication keeps large offsets from wrapping at 32
        // bits, and memcpy allows strides that leave the data unaligned.
        std::memcpy(v, pts + std::size_t(i) * desc.pointStrideBytes, 12);
        if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) return false;
    }
    for (NxU32 t = 0; t < desc.numTriangles; ++t) {
        NxU32 idx[3];
        std::memcpy(idx, tris + std::size_t(t) * desc.triangleStrideBytes, 12);
        for (NxU32 k : idx)
            if (k >= desc.numVertices) return false;
    }
    // The header takes 16 bytes, each vertex and each triangle 12 more: 4 vertices and 2 triangles
    // make 16 + 48 + 24 = 88 bytes.
    stream.storeBuffer("Q4TM", 4);
    putU32(stream, 1);
    putU32(stream, desc.numVertices);
    putU32(stream, desc.numTriangles);
    for (NxU32 i = 0; i < desc.numVertices; ++i) {
        float v[3];
        std::memcpy(v, pts + std::size_t(i) * desc.pointStrideBytes, 12);
        for (float f : v) putF32(stream, f);
    }
    for (NxU32 t = 0; t < desc.numTriangles; ++t) {
        NxU32 idx[3];
        std::memcpy(idx, tris + std::size_t(t) * desc.triangleStrideBytes, 12);
        for (NxU32 k : idx) putU32(stream, k);
    }
    return true;
}
