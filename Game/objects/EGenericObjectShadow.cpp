// The flat shadow some objects cast: a soft dark square on the ground under them, drawn
// by two mesh objects (one with the scene, one late for what is drawn over the ground).

#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototype.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/GameVariables.h"
#include "platform/engine/vcollision.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmeshbuffer.h"
#include "re_dodeziz/variable.h"

#include <algorithm>
#include <cstring>

namespace {

// Draws a shadow as one textured quad whose size follows the object's footprint and its height
// above the floor. PlaceFakeShadow asks UsesFakeShadow whether a shadow is wanted, measures the
// height and hands an intensity to ApplyFakeShadow, which rewrites the quad and creates the mesh
// objects on first use. Both mesh objects share the buffer in mFakeShadowMesh, so one rewrite
// resizes both. PlaceFakeShadow sets the final visibility, so its writes must follow that call.
constexpr const char* kShadowTexture = "textures/fakeshadow.dds";
// Position, texture coordinates, colour.
constexpr int kShadowStride = 24;
// The scene keeps no shadow-strength setting yet: full strength.
constexpr int kSceneShadowStrength = 0;

// Each vertex holds three position floats at 0, two texture floats at 12 and four colour bytes at
// 20. WriteShadowQuad copies by the same offsets, so the two must change together.
VisMeshBuffer_cl* NewShadowMesh() {
    VisMBVertexDescriptor_t d;
    d.m_iStride = kShadowStride;
    d.m_iPosOfs = 0;
    d.m_iTexCoordOfs[0] = 12;
    d.m_iColorOfs = 20;
    auto* mesh = new VisMeshBuffer_cl(d, 4, MB_PRIMTYPE_TRISTRIP);
    mesh->AddRef();
    mesh->SetChannelTexture(kShadowTexture, 0);
    // Alpha blended, no depth writes.
    mesh->SetDefaultRenderState(VSimpleRenderState_t(2, 16));
    return mesh;
}

// d is half the side, so the square spans 2d around the local origin. The corners go in strip
// order, which makes two triangles out of four vertices.
void WriteShadowQuad(VisMeshBuffer_cl* mesh, float d) {
    auto* v = static_cast<uint8_t*>(mesh->LockVertices());
    if (!v) return;
    const float corners[4][4] = {{-d, -d, 0, 0}, {d, -d, 1, 0}, {-d, d, 0, 1}, {d, d, 1, 1}};
    const uint8_t colour[4] = {255, 255, 255, uint8_t(255 - kSceneShadowStrength / 2)};
    for (int i = 0; i < 4; ++i) {
        uint8_t* vertex = v + i * kShadowStride;
        const float xyzuv[5] = {corners[i][0], corners[i][1], 0.3f, corners[i][2], corners[i][3]};
        std::memcpy(vertex, xyzuv, sizeof xyzuv);
        std::memcpy(vertex + 20, colour, 4);
    }
    mesh->UnLockVertices();
}

} // namespace

bool EGenericObject::UsesFakeShadow() const {
    return q4_detaillevel.GetInt() > 0 && q4_fakeshadow.GetBool() && mPrototype && mPrototype->mFakeShadow &&
           !IsParticlePrototype();
}

// Intensity scales the size of the square, not its opacity: a box 100 by 60 at intensity 0.5 gives
// d = 0.7 * 100 * 0.5 = 35, a side of 70.
void EGenericObject::ApplyFakeShadow(float intensity) {
    intensity = std::clamp(intensity, 0.0f, 1.0f);
    float sizeX = mBoxMax.x - mBoxMin.x, sizeY = mBoxMax.y - mBoxMin.y;
    if (const VisTraceMesh_cl* trace = mEntity ? mEntity->GetTraceMesh() : nullptr;
        trace && trace->m_collisionBox.IsValid()) {
        const VisVector_cl size = trace->m_collisionBox.GetSize();
        sizeX = size.x, sizeY = size.y;
    }
    const float d = 0.7f * std::max(sizeX, sizeY) * intensity;
    // The negated test refuses a NaN size as well as one above 1000; an existing shadow then stays
    // as it was.
    if (!(d <= 1000.0f)) return;

    if (!mFakeShadowMesh) mFakeShadowMesh = NewShadowMesh();
    WriteShadowQuad(mFakeShadowMesh, d);
    const struct {
        unsigned int order;
        int subOrder;
    } kPasses[2] = {{8, -1999}, {0x8000, 119999}};
    const VisBoundingBox_cl box(VisVector_cl(-d, -d, -1), VisVector_cl(d, d, 1));
    const bool shown = !(mObjectFlags & kFlagHidden) && !(mPosition.x == 0.0f && mPosition.y == 0.0f);
    for (int i = 0; i < 2; ++i) {
        if (!mFakeShadow[i]) {
            mFakeShadow[i] = new VisMeshBufferObject_cl(mFakeShadowMesh);
            mFakeShadow[i]->SetOrder(kPasses[i].order, kPasses[i].subOrder);
            mFakeShadow[i]->SetUseVisibilityTest(true);
        }
        mFakeShadow[i]->SetVisibilityBoundingBox(&box);
        mFakeShadow[i]->SetPosition(mPosition.x, mPosition.y, mPosition.z + 0.2f);
        mFakeShadow[i]->SetVisibleBitmask(shown ? 0xFFFFFFFFu : 0u);
    }
}

void EGenericObject::PlaceFakeShadow(bool hideWhenHidden) {
    EScene* scene = GetScene();
    if (!UsesFakeShadow() || !scene) return;
    const float floor =
        scene->GetGrid().GetFloorHeight(VisVector_cl(mPosition.x, mPosition.y, mPosition.z + 10));
    const float d = mPosition.z - floor;
    // The factor is 1/128: 32 units above the floor gives 0.75, 128 or more gives 0, and below the
    // floor the clamp in ApplyFakeShadow holds it at 1.
    ApplyFakeShadow(1.0f - d * 0.0078125f);
    const bool sunk = d < 0 && -d > mBoxMax.z - mBoxMin.z;
    const bool shown = !(hideWhenHidden && (mObjectFlags & kFlagHidden)) && !sunk;
    for (VisMeshBufferObject_cl* mesh : mFakeShadow)
        if (mesh) {
            mesh->SetVisibleBitmask(shown ? 0xFFFFFFFFu : 0u);
            mesh->SetPosition(mPosition.x, mPosition.y, mPosition.z + 0.2f);
        }
}
