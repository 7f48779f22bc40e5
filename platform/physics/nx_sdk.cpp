// The SDK object: parameters, scenes, triangle meshes and height fields.
#include "platform/physics/bullet_impl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace nxb {

// Elements keep their row and column on the way across: btMatrix3x3 takes its nine values row by
// row, so nothing is transposed. toNx mirrors this, and a round trip gives the same matrix back.
btMatrix3x3 toBt(const NxMat33& m) {
    return {m.m[0][0], m.m[0][1], m.m[0][2], m.m[1][0], m.m[1][1],
            m.m[1][2], m.m[2][0], m.m[2][1], m.m[2][2]};
}

NxMat33 toNx(const btMatrix3x3& b) {
    NxMat33 m;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m.m[i][j] = b[i][j];
    return m;
}

btTransform toBt(const NxMat34& p) {
    return btTransform(toBt(p.M), toBt(p.t));
}

NxMat34 toNx(const btTransform& t) {
    NxMat34 p;
    p.M = toNx(t.getBasis());
    p.t = toNx(t.getOrigin());
    return p;
}

SdkImpl::SdkImpl(NxUserAllocator* a, NxUserOutputStream* o, const NxPhysicsSDKDesc& d)
    : allocator(a), output(o), desc(d) {
    params[NX_PENALTY_FORCE] = 0.6f;
    params[NX_SKIN_WIDTH] = 0.025f;
    params[NX_DEFAULT_SLEEP_LIN_VEL_SQUARED] = 0.15f * 0.15f;
    params[NX_DEFAULT_SLEEP_ANG_VEL_SQUARED] = 0.14f * 0.14f;
    params[NX_BOUNCE_THRESHOLD] = -2;
    params[NX_DYN_FRICT_SCALING] = 1;
    params[NX_STA_FRICT_SCALING] = 1;
    params[NX_MAX_ANGULAR_VELOCITY] = 7;
    params[NX_DEFAULT_SLEEP_ENERGY] = 0.005f;
}

SdkImpl::~SdkImpl() {
    scenes.clear(); // scenes hold shapes that refer to the meshes
}

void SdkImpl::error(NxErrorCode code, const char* message) const {
    if (output) output->reportError(code, message, __FILE__, __LINE__);
}

bool SdkImpl::setParameter(NxParameter p, NxReal v) {
    // The range test guards the array index below, and NaN or infinity is refused so that no later
    // reader of params meets one through this path. A refused call leaves the old value in place.
    if (p < 0 || p >= NX_PARAMS_NUM_VALUES || !std::isfinite(v)) {
        error(NXE_INVALID_PARAMETER, "setParameter: invalid parameter or value");
        return false;
    }
    params[p] = v;
    return true;
}

NxReal SdkImpl::getParameter(NxParameter p) const {
    // An index out of range reads as 0 without an error report, unlike setParameter.
    return p >= 0 && p < NX_PARAMS_NUM_VALUES ? params[p] : 0.0f;
}

NxScene* SdkImpl::createScene(const NxSceneDesc& d) {
    if (!d.isValid()) {
        error(NXE_INVALID_PARAMETER, "createScene: invalid scene description");
        return nullptr;
    }
    // The vector owns the scene through a unique_ptr, so the pointer handed out stays valid when
    // the vector grows and moves its elements.
    scenes.push_back(std::make_unique<SceneImpl>(*this, d));
    return scenes.back().get();
}

void SdkImpl::releaseScene(NxScene& scene) {
    // Matches by address and destroys the scene with its entry; a scene that is not in the list
    // changes nothing.
    std::erase_if(scenes, [&](const auto& s) { return s.get() == &scene; });
}

// Reads a 16-byte header (magic, version, vertex count, triangle count), then three floats for
// each vertex and three indices for each triangle. One triangle on three vertices takes 16 + 36 +
// 12 = 64 bytes.
NxTriangleMesh* SdkImpl::createTriangleMesh(const NxStream& in) {
    auto u32 = [&](NxU32& v) {
        NxU8 b[4];
        if (!in.readBuffer(b, 4)) return false;
        // Builds the number from little-endian bytes whatever the host's byte order: 01 02 00 00
        // gives 513.
        v = NxU32(b[0]) | NxU32(b[1]) << 8 | NxU32(b[2]) << 16 | NxU32(b[3]) << 24;
        return true;
    };
    char magic[4];
    NxU32 version = 0, nv = 0, nt = 0;
    // The order of these tests is the order of the fields in the stream, because each u32 call
    // consumes four bytes. Moving one would shift the fields read after it.
    if (!in.readBuffer(magic, 4) || std::memcmp(magic, "Q4TM", 4) != 0 || !u32(version) || version != 1 ||
        !u32(nv) || !u32(nt) || nv < 3 || nt < 1) {
        error(NXE_INVALID_PARAMETER, "createTriangleMesh: not a cooked mesh");
        return nullptr;
    }
    auto mesh = std::make_unique<TriangleMeshImpl>();
    // Read element by element so a short stream fails before anything large is allocated.
    for (std::size_t i = 0; i < std::size_t(nv) * 3; ++i) {
        NxU32 bits;
        if (!u32(bits)) return error(NXE_INVALID_PARAMETER, "createTriangleMesh: truncated"), nullptr;
        float f;
        std::memcpy(&f, &bits, 4);
        mesh->vertices.push_back(f);
    }
    for (std::size_t i = 0; i < std::size_t(nt) * 3; ++i) {
        NxU32 k;
        // An index equal to the vertex count is already out of range: with 3 vertices only 0, 1
        // and 2 pass.
        if (!u32(k) || k >= nv)
            return error(NXE_INVALID_PARAMETER, "createTriangleMesh: bad triangle"), nullptr;
        mesh->indices.push_back(int(k));
    }
    meshes.push_back(std::move(mesh));
    return meshes.back().get();
}

void SdkImpl::releaseTriangleMesh(NxTriangleMesh& mesh) {
    auto& m = static_cast<TriangleMeshImpl&>(mesh);
    // A mesh in use is kept and the call reported, since destroying it would leave the shapes with
    // a dangling reference.
    if (m.refs > 0) {
        error(NXE_INVALID_OPERATION, "releaseTriangleMesh: mesh still used by a shape");
        return;
    }
    std::erase_if(meshes, [&](const auto& p) { return p.get() == &m; });
}

NxHeightField* SdkImpl::createHeightField(const NxHeightFieldDesc& d) {
    if (!d.isValid()) {
        error(NXE_INVALID_PARAMETER, "createHeightField: invalid description");
        return nullptr;
    }
    auto hf = std::make_unique<HeightFieldImpl>();
    hf->rows = d.nbRows;
    hf->columns = d.nbColumns;
    hf->verticalExtent = d.verticalExtent;
    // The cast comes before the product so that it is computed in size_t and not in a narrower
    // type.
    hf->samples.resize(std::size_t(d.nbRows) * d.nbColumns);
    const NxU8* src = static_cast<const NxU8*>(d.samples);
    // Samples may lie further apart than their 4 bytes: with a stride of 8, sample 3 is read from
    // byte 24 and the bytes between are skipped.
    for (std::size_t i = 0; i < hf->samples.size(); ++i)
        std::memcpy(&hf->samples[i], src + i * d.sampleStride, 4);
    heightFields.push_back(std::move(hf));
    return heightFields.back().get();
}

void SdkImpl::releaseHeightField(NxHeightField& hf) {
    auto& h = static_cast<HeightFieldImpl&>(hf);
    if (h.refs > 0) {
        error(NXE_INVALID_OPERATION, "releaseHeightField: height field still used by a shape");
        return;
    }
    std::erase_if(heightFields, [&](const auto& p) { return p.get() == &h; });
}

} // namespace nxb

bool NxHeightFieldDesc::isValid() const {
    // Two rows and two columns make the smallest single cell. The stride must be at least 4
    // because createHeightField copies 4 bytes for each sample.
    return nbRows >= 2 && nbColumns >= 2 && format == NX_HF_S16_TEM && sampleStride >= 4 && samples &&
           std::isfinite(verticalExtent) && std::isfinite(thickness);
}

// Only the upper 16 bits are compared, so 0x02080100 and 0x02080300 would match. The caller owns
// the returned object and gives it back through NxReleasePhysicsSDK.
NxPhysicsSDK* NxCreatePhysicsSDK(NxU32 version, NxUserAllocator* allocator, NxUserOutputStream* output,
                                 const NxPhysicsSDKDesc& desc, NxSDKCreateError* errorCode) {
    // Major and minor number must match; later bug-fix releases are compatible.
    if ((version & 0xFFFF0000u) != (NX_PHYSICS_SDK_VERSION & 0xFFFF0000u)) {
        if (errorCode) *errorCode = NXCE_WRONG_VERSION;
        return nullptr;
    }
    if (errorCode) *errorCode = NXCE_NO_ERROR;
    return new nxb::SdkImpl(allocator, output, desc);
}

void NxReleasePhysicsSDK(NxPhysicsSDK* sdk) {
    // Deleting null does nothing; any other pointer must come from NxCreatePhysicsSDK, as the cast
    // is not checked.
    delete static_cast<nxb::SdkImpl*>(sdk);
}
