/*
 * Builds a screen quad with its mesh, technique and mesh object, and rewrites the four vertices
 * whenever the position changes. Pixel positions are converted with the current video size, so
 * UpdateVertices has to run again after a change of resolution. Showing and hiding only set a flag
 * here; the mesh object itself is not switched.
 */
#include "Game/scene/crosshair.h"

#include "Game/scene/weatherlayers.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vrenderernode.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "platform/engine/vvideo.h"
#include "render/deferred/deferredrenderingsystem.h"

#include <cstring>

// UpdateVertices copies the vertex array as raw bytes, so padding or a new member would shift what
// the mesh reads. The offsets 12 and 20 in CrosshairLayout depend on the same order.
static_assert(sizeof(ECrosshair::Vertex) == ECrosshair::kStride);

namespace {

VisMBVertexDescriptor_t CrosshairLayout() {
    VisMBVertexDescriptor_t d;
    d.m_iStride = ECrosshair::kStride;
    d.m_iPosOfs = 0;
    d.m_iTexCoordOfs[0] = 12;
    d.m_iTexCoordOfs[1] = 20;
    return d;
}

// The screen the renderer draws the picture into: its accumulation buffer; none without
// a deferred renderer on node 0.
VTextureObject* ScreenTexture() {
    auto* renderer = dynamic_cast<VDeferredRenderingSystem*>(VisRenderer_GetRendererNode(0));
    return renderer ? renderer->GetAccumulationTarget() : nullptr;
}

} // namespace

ECrosshair::ECrosshair() {
    mMesh = new VisMeshBuffer_cl(CrosshairLayout(), 4, MB_PRIMTYPE_TRISTRIP, 0, 2, 2, true, true);
    mMesh->AddRef();
    mMesh->SetFilename("<ECrosshair_mesh>");
    VTextureObject* screen = ScreenTexture();
    mMesh->SetChannelTexture(screen, 0);
    mMesh->SetChannelTexture(kTexture, 1);
    mTechnique = Vision::Shaders.CreateTechnique(screen ? "crosshair" : "crosshair_simple");
    if (mTechnique) mTechnique->AddRef();
    mMesh->SetDefaultTechnique(mTechnique);
    mMeshObject = new VisMeshBufferObject_cl(mMesh);
    mMeshObject->SetOrder(kRenderOrder);
    mMeshObject->SetVisibleBitmask(weather::kVisibleBit);
    // A screen quad: nothing to cull.
    mMeshObject->SetUseVisibilityTest(false);
    UpdateVertices();
    mShown = 0;
}

ECrosshair::~ECrosshair() {
    // The mesh object refers to the mesh, so it goes before the mesh reference is released.
    delete mMeshObject;
    if (mMesh) mMesh->Release();
    if (mTechnique) mTechnique->Release();
}

void ECrosshair::SetPosition(float x, float y, float z, float w) {
    mPosition[0] = x, mPosition[1] = y, mPosition[2] = z, mPosition[3] = w;
    UpdateVertices();
}

void ECrosshair::UpdateVertices() {
    if (!mMesh) return;
    const float width = float(VVideo::GetXRes());
    const float height = float(VVideo::GetYRes());
    // Without a screen size the old vertices stay, which avoids dividing by zero.
    if (width <= 0.0f || height <= 0.0f) return;
    const float x = mPosition[0], y = mPosition[1];
    Vertex vertices[4];
    const float corners[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        const float u = corners[i][0], v = corners[i][1];
        Vertex& out = vertices[i];
        // At x = 960 on a width of 1920 the left edge is 2 * 860 / 1920 - 1, about -0.104. The y
        // formula is mirrored because pixels count downwards and clip space upwards.
        out.x = 2.0f * (x + (u - 0.5f) * kSize) / width - 1.0f;
        out.y = 1.0f - 2.0f * (y + (v - 0.5f) * kSize) / height;
        out.z = 0.0f;
        out.u0 = u, out.v0 = v;
        // All four corners get the same second coordinate, the crosshair's centre as a fraction of
        // the screen.
        out.u1 = x / width, out.v1 = y / height;
    }
    if (void* bytes = mMesh->LockVertices()) {
        std::memcpy(bytes, vertices, sizeof vertices);
        mMesh->UnLockVertices();
    }
    mMesh->SetPrimitiveCount(2);
}
