#pragma once
// The 2D render interface: textured screen-space quads and vertex lists drawn over the
// 3D picture in pixel space (origin top left). Render state: transparency 2 = alpha
// blending; flag 0x200 = bilinear filtering (absent: nearest texel); flag 0x80 = clamp
// the texture coordinates to the edge (images never wrap).
// Headless runs draw into VRecording2DInterface, which keeps every call with all of its
// arguments in order; a GL backend batches the same calls into one orthographic pass.

#include "platform/engine/vmath.h"
#include "platform/engine/vmeshbuffer.h"

#include <vector>

class VTextureObject;
class VCompiledShaderPass;

struct VRender2DPoint {
    float x = 0.0f, y = 0.0f;
};

struct Overlay2DVertex_t {
    float screenPos[2] = {0.0f, 0.0f};
    float texCoord[2] = {0.0f, 0.0f};
    VColorRef color;
};

enum {
    VRENDER2D_FLAG_CLAMP = 0x80,
    VRENDER2D_FLAG_FILTERING = 0x200,
};

class IVRender2DInterface {
public:
    virtual ~IVRender2DInterface() = default;
    virtual void DrawTexturedQuad(const VRender2DPoint& p1, const VRender2DPoint& p2, VTextureObject* texture,
                                  const VRender2DPoint& uv1, const VRender2DPoint& uv2, VColorRef colour,
                                  const VSimpleRenderState_t& state) = 0;
    virtual void DrawTexturedQuadWithShader(const VRender2DPoint& p1, const VRender2DPoint& p2,
                                            VTextureObject* texture, const VRender2DPoint& uv1,
                                            const VRender2DPoint& uv2, VColorRef colour,
                                            VCompiledShaderPass& pass) = 0;
    // Triangles: every three vertices make one.
    virtual void Draw2DBuffer(int vertexCount, const Overlay2DVertex_t* vertices, VTextureObject* texture,
                              const VSimpleRenderState_t& state) = 0;
};

// Keeps every call. Clear keeps the storage, so recording a frame of the same size again
// allocates nothing.
class VRecording2DInterface : public IVRender2DInterface {
public:
    enum Kind { kQuad, kShaderQuad, kVertices };
    static constexpr int kMaxKeptVertices = 6;
    struct Call {
        Kind kind = kQuad;
        VRender2DPoint p1, p2, uv1, uv2;
        VColorRef colour;
        VTextureObject* texture = nullptr;
        VSimpleRenderState_t state;
        VCompiledShaderPass* pass = nullptr;
        int vertexCount = 0;
        // The first kMaxKeptVertices vertices of a vertex list.
        Overlay2DVertex_t vertices[kMaxKeptVertices];
    };

    void DrawTexturedQuad(const VRender2DPoint& p1, const VRender2DPoint& p2, VTextureObject* texture,
                          const VRender2DPoint& uv1, const VRender2DPoint& uv2, VColorRef colour,
                          const VSimpleRenderState_t& state) override;
    void DrawTexturedQuadWithShader(const VRender2DPoint& p1, const VRender2DPoint& p2,
                                    VTextureObject* texture, const VRender2DPoint& uv1,
                                    const VRender2DPoint& uv2, VColorRef colour,
                                    VCompiledShaderPass& pass) override;
    void Draw2DBuffer(int vertexCount, const Overlay2DVertex_t* vertices, VTextureObject* texture,
                      const VSimpleRenderState_t& state) override;

    const std::vector<Call>& GetCalls() const { return mCalls; }
    void Clear() { mCalls.clear(); }

private:
    std::vector<Call> mCalls;
};

// Draws nothing; for measuring what the callers cost.
class VNull2DInterface : public IVRender2DInterface {
public:
    void DrawTexturedQuad(const VRender2DPoint&, const VRender2DPoint&, VTextureObject*,
                          const VRender2DPoint&, const VRender2DPoint&, VColorRef,
                          const VSimpleRenderState_t&) override {}
    void DrawTexturedQuadWithShader(const VRender2DPoint&, const VRender2DPoint&, VTextureObject*,
                                    const VRender2DPoint&, const VRender2DPoint&, VColorRef,
                                    VCompiledShaderPass&) override {}
    void Draw2DBuffer(int, const Overlay2DVertex_t*, VTextureObject*, const VSimpleRenderState_t&) override {}
};
