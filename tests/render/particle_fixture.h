#pragma once
// Particle meshes as the particle layers build them, for the renderer's particle passes:
// four vertices a quad, in the plain 24-byte layout (position, texture coordinates,
// colour) or the lit 56-byte one (position, normal, texture coordinates, tangent, flips,
// colour), drawn as an indexed strip or list. The quads face -x, towards a camera at the
// origin looking along +x (screen left is +y, up +z), with u across y and v down z.

#include "platform/engine/vmeshbuffer.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace particletest {

// The filter bits of lit and haze layers.
constexpr unsigned int kLitBit = 1u << 29, kHazeBit = 1u << 30;

struct Quad {
    VisVector_cl centre;
    float half; // half the side
    uint8_t rgba[4] = {255, 255, 255, 255};
};

inline VisMeshBuffer_cl* MakeQuads(bool lit, const std::vector<Quad>& quads, bool strip = false) {
    VisMBVertexDescriptor_t d;
    d.m_iPosOfs = 0;
    if (lit) {
        d.m_iStride = 56, d.m_iNormalOfs = 12, d.m_iTexCoordOfs[0] = 24, d.m_iTexCoordOfs[1] = 32;
        d.m_iTexCoordDims[1] = 3, d.m_iTexCoordOfs[2] = 44, d.m_iColorOfs = 52;
    } else {
        d.m_iStride = 24, d.m_iTexCoordOfs[0] = 12, d.m_iColorOfs = 20;
    }
    const int n = int(quads.size());
    auto* mesh =
        new VisMeshBuffer_cl(d, 4 * n, strip ? MB_PRIMTYPE_INDEXED_TRISTRIP : MB_PRIMTYPE_INDEXED_TRILIST,
                             strip ? 6 * n - 2 : 6 * n, 0, 0);
    mesh->AddRef();
    auto put = [](uint8_t* at, std::initializer_list<float> f) {
        for (float v : f) std::memcpy(at, &v, 4), at += 4;
    };
    auto* v = static_cast<uint8_t*>(mesh->LockVertices());
    for (int i = 0; i < n; ++i) {
        const Quad& q = quads[size_t(i)];
        const VisVector_cl r(0, 0, q.half), u(0, q.half, 0);
        const VisVector_cl corners[4] = {q.centre + r - u, q.centre + r + u, q.centre - r + u,
                                         q.centre - r - u};
        const float uv[4][2] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};
        for (int k = 0; k < 4; ++k) {
            uint8_t* at = v + size_t(i * 4 + k) * size_t(d.m_iStride);
            put(at, {corners[k].x, corners[k].y, corners[k].z});
            if (lit) {
                put(at + 12, {-1, 0, 0});
                put(at + 24, {uv[k][0], uv[k][1]});
                put(at + 32, {0, 0, 1});
                put(at + 44, {0, 0});
                std::memcpy(at + 52, q.rgba, 4);
            } else {
                put(at + 12, {uv[k][0], uv[k][1]});
                std::memcpy(at + 20, q.rgba, 4);
            }
        }
    }
    mesh->UnLockVertices();
    uint16_t* idx = mesh->LockIndices();
    int k = 0;
    for (int i = 0; i < n; ++i) {
        const auto q = uint16_t(4 * i);
        if (strip) {
            if (i > 0) idx[k++] = uint16_t(q - 2), idx[k++] = q;
            for (uint16_t e : {q, uint16_t(q + 1), uint16_t(q + 3), uint16_t(q + 2)}) idx[k++] = e;
        } else {
            for (uint16_t e :
                 {uint16_t(q + 1), uint16_t(q + 2), uint16_t(q + 3), q, uint16_t(q + 1), uint16_t(q + 3)})
                idx[k++] = e;
        }
    }
    mesh->UnLockIndices();
    mesh->SetPrimitiveCount(strip ? 6 * n - 4 : 2 * n);
    return mesh;
}

// A mesh object of the particle layers' draw order (0x10000) with the sort key and bit.
inline VisMeshBufferObject_cl* MakeObject(VisMeshBuffer_cl* mesh, int sortKey, unsigned int bit) {
    auto* o = new VisMeshBufferObject_cl(mesh);
    o->SetOrder(0x10000, sortKey);
    o->SetVisibleBitmask(bit);
    return o;
}

} // namespace particletest
