#pragma once
// The 2D render interface: textured screen-space quads and vertex lists drawn over the
// 3D picture in pixel space (origin top left). Render state: transparency 2 = alpha
// blending; flag 0x200 = bilinear filtering (absent: nearest texel); flag 0x80 = clamp
// the texture coordinates to the edge (images never wrap).
// Headless runs draw into VRecording2DInterface, which keeps every call with all of its
// arguments in order; a GL backend batches the same calls into one orthographic pass.
// Solid quads, the scissor rectangle and font text have default bodies built on the
// three drawing calls, so a backend only overrides what it does better.

#include "platform/engine/vmath.h"
#include "platform/engine/vmeshbuffer.h"

#include <string>
#include <vector>

class VTextureObject;
class VCompiledShaderPass;
class VisFont_cl;

struct VRender2DPoint {
    float x = 0.0f, y = 0.0f;
};

// A rectangle by its edges, in pixels.
struct VRectanglef {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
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
    // An untextured quad in one colour (the default: a quad without texture).
    virtual void DrawSolidQuad(const VRender2DPoint& p1, const VRender2DPoint& p2, VColorRef colour,
                               const VSimpleRenderState_t& state);
    // Nothing outside (left, top)-(right, bottom) in pixels is drawn until the next call.
    // The default keeps the rectangle for the backend to read.
    virtual void SetScissorRect(float left, float top, float right, float bottom);
    const VRectanglef& GetScissorRect() const { return m_scissor; }
    // A font's text (VisFont_cl::PrintText); the default draws the glyph quads.
    virtual void DrawFontText(const VisFont_cl& font, const VRender2DPoint& pos, const char* text,
                              VColorRef colour, const VSimpleRenderState_t& state, float scale,
                              const VRectanglef* clip, float depth);

    // The six vertices of two triangles covering (x1, y1)-(x2, y2), all in one colour, in
    // this corner order: (x2, y1), (x2, y2), (x1, y1), (x2, y2), (x1, y2), (x1, y1).
    static void CreateQuadVertices(float x1, float y1, float x2, float y2, float s1, float t1, float s2,
                                   float t2, VColorRef colour, Overlay2DVertex_t out[6]);

private:
    VRectanglef m_scissor{-3.4e38f, -3.4e38f, 3.4e38f, 3.4e38f};
};

// Keeps every call. Clear keeps the storage, so recording a frame of the same size again
// allocates nothing.
class VRecording2DInterface : public IVRender2DInterface {
public:
    enum Kind { kQuad, kShaderQuad, kVertices, kSolidQuad, kScissor, kText };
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
        // kScissor: left, top in p1 and right, bottom in p2. kText: the position in p1 and
        // the rest below (a clip rectangle, when given, in clip).
        const VisFont_cl* font = nullptr;
        std::string text;
        float scale = 0.0f, depth = 0.0f;
        bool clipped = false;
        float clip[4] = {0, 0, 0, 0};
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
    void DrawSolidQuad(const VRender2DPoint& p1, const VRender2DPoint& p2, VColorRef colour,
                       const VSimpleRenderState_t& state) override;
    void SetScissorRect(float left, float top, float right, float bottom) override;
    void DrawFontText(const VisFont_cl& font, const VRender2DPoint& pos, const char* text, VColorRef colour,
                      const VSimpleRenderState_t& state, float scale, const VRectanglef* clip,
                      float depth) override;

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
    void DrawSolidQuad(const VRender2DPoint&, const VRender2DPoint&, VColorRef,
                       const VSimpleRenderState_t&) override {}
    void DrawFontText(const VisFont_cl&, const VRender2DPoint&, const char*, VColorRef,
                      const VSimpleRenderState_t&, float, const VRectanglef*, float) override {}
};
