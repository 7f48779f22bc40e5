/*
 * Draws a rope as one quad of four vertices that turns about its length to face the eye. Create
 * builds the buffer and a hidden drawn object for it, Write refills the vertices from the rope's
 * two ends, and Release frees both and nulls the caller's pointers. The technique is held by the
 * caller, and Release leaves it alone.
 */
#include "Game/vehicles/kinds/RopeRibbon.h"

#include "platform/engine/vcontext.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vshader.h"

#include <cstdint>
#include <cstring>

namespace ropeRibbon {
namespace {

// Position, texture coordinates and colour.
constexpr int kVertexBytes = 24;
constexpr const char* kTechnique = "InitialPass_Diff";

} // namespace

void Create(VisMeshBuffer_cl*& mesh, VisMeshBufferObject_cl*& object, VCompiledTechnique*& technique) {
    Release(mesh, object);
    VisMBVertexDescriptor_t desc;
    desc.m_iStride = kVertexBytes;
    desc.m_iPosOfs = 0;
    desc.m_iTexCoordOfs[0] = 12;
    desc.m_iColorOfs = 20;
    mesh = new VisMeshBuffer_cl(desc, 4, MB_PRIMTYPE_TRISTRIP);
    mesh->AddRef();
    mesh->SetChannelTexture(kTexture, 0);
    // A technique handed in is reused without a new reference; only one made here gets AddRef.
    if (!technique) {
        technique = Vision::Shaders.CreateTechnique(kTechnique);
        if (technique) technique->AddRef();
    }
    mesh->SetDefaultTechnique(technique);
    object = new VisMeshBufferObject_cl(mesh);
    object->SetOrder(8, -1998);
    object->SetVisibleBitmask(0);
}

void Release(VisMeshBuffer_cl*& mesh, VisMeshBufferObject_cl*& object) {
    // The object draws from the mesh, so it goes before the mesh's reference is given up.
    delete object;
    object = nullptr;
    if (mesh) mesh->Release();
    mesh = nullptr;
}

void Write(VisMeshBuffer_cl* mesh, const VisVector_cl& top, const VisVector_cl& bottom, float halfWidth,
           float length, const VisVector_cl& eye, VisVector_cl* side, VisVector_cl* view) {
    const VisVector_cl along = bottom - top;
    auto across = [&](const VisVector_cl& from) {
        VisVector_cl s = (from - eye).Cross(along);
        // An end seen straight along the rope has no sideways direction. Its near-zero vector is
        // left unscaled, which avoids a division by zero and narrows the ribbon to almost nothing
        // there.
        if (s.GetLength() > 1e-6f) s.Normalize();
        s.w = 0.0f;
        return s;
    };
    const VisVector_cl upper = across(top);
    const VisVector_cl lower = across(bottom);
    if (side) *side = upper;
    if (view) *view = top - eye;
    if (!mesh) return;
    auto* out = static_cast<uint8_t*>(mesh->LockVertices());
    if (!out) return;
    // The bottom has v = 0 and the top length / 50, so a length of 125 gives 2.5 repeats counted
    // from the bottom.
    const float v = length / 50.0f;
    const VisVector_cl corners[4] = {top - upper * halfWidth, top + upper * halfWidth,
                                     bottom - lower * halfWidth, bottom + lower * halfWidth};
    const float uv[4][2] = {{0, v}, {1, v}, {0, 0}, {1, 0}};
    const uint8_t white[4] = {255, 255, 255, 255};
    for (int i = 0; i < 4; ++i) {
        const float values[5] = {corners[i].x, corners[i].y, corners[i].z, uv[i][0], uv[i][1]};
        std::memcpy(out, values, sizeof(values));
        std::memcpy(out + 20, white, 4);
        out += kVertexBytes;
    }
    mesh->UnLockVertices();
}

} // namespace ropeRibbon
