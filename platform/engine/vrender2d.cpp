/*
 * Implements two things: the fallback bodies a 2D backend inherits, and a recorder that stores
 * draw calls instead of rendering them. The fallbacks reduce solid quads and text to the drawing
 * calls a backend must supply, and hold the scissor as state for it to read. The recorder appends
 * one entry per call, so the list order is the draw order, and fields that a kind of call does not
 * use keep their defaults.
 */
#include "platform/engine/vrender2d.h"

#include "platform/engine/vfont.h"

#include <algorithm>

void VRecording2DInterface::DrawTexturedQuad(const VRender2DPoint& p1, const VRender2DPoint& p2,
                                             VTextureObject* texture, const VRender2DPoint& uv1,
                                             const VRender2DPoint& uv2, VColorRef colour,
                                             const VSimpleRenderState_t& state) {
    Call& call = mCalls.emplace_back();
    call.kind = kQuad;
    call.p1 = p1, call.p2 = p2, call.uv1 = uv1, call.uv2 = uv2;
    call.colour = colour;
    // Only the pointer is kept, so the texture must still exist when a reader follows it.
    call.texture = texture;
    call.state = state;
}

void VRecording2DInterface::DrawTexturedQuadWithShader(const VRender2DPoint& p1, const VRender2DPoint& p2,
                                                       VTextureObject* texture, const VRender2DPoint& uv1,
                                                       const VRender2DPoint& uv2, VColorRef colour,
                                                       VCompiledShaderPass& pass) {
    Call& call = mCalls.emplace_back();
    call.kind = kShaderQuad;
    call.p1 = p1, call.p2 = p2, call.uv1 = uv1, call.uv2 = uv2;
    call.colour = colour;
    call.texture = texture;
    // The address of the caller's pass is kept, not a copy; the entry's state stays at its
    // default.
    call.pass = &pass;
}

void VRecording2DInterface::Draw2DBuffer(int vertexCount, const Overlay2DVertex_t* vertices,
                                         VTextureObject* texture, const VSimpleRenderState_t& state) {
    Call& call = mCalls.emplace_back();
    call.kind = kVertices;
    call.vertexCount = vertexCount;
    call.texture = texture;
    call.state = state;
    // vertexCount above keeps the number asked for, while the copy is bounded: 9 vertices record a
    // count of 9 but store the first 6, and a negative count stores none.
    if (vertices) std::copy_n(vertices, std::clamp(vertexCount, 0, kMaxKeptVertices), call.vertices);
}

// ---- defaults of the interface ----

void IVRender2DInterface::DrawSolidQuad(const VRender2DPoint& p1, const VRender2DPoint& p2, VColorRef colour,
                                        const VSimpleRenderState_t& state) {
    DrawTexturedQuad(p1, p2, nullptr, VRender2DPoint{0.0f, 0.0f}, VRender2DPoint{1.0f, 1.0f}, colour, state);
}

void IVRender2DInterface::SetScissorRect(float left, float top, float right, float bottom) {
    m_scissor = VRectanglef{left, top, right, bottom};
}

void IVRender2DInterface::DrawFontText(const VisFont_cl& font, const VRender2DPoint& pos, const char* text,
                                       VColorRef colour, const VSimpleRenderState_t& state, float scale,
                                       const VRectanglef* clip, float /*depth*/) {
    // Passing this object on lets the glyphs come back through the backend's own overrides; depth
    // is dropped here.
    font.DrawGlyphs(*this, pos, text, colour, state, scale, clip);
}

void IVRender2DInterface::CreateQuadVertices(float x1, float y1, float x2, float y2, float s1, float t1,
                                             float s2, float t2, VColorRef colour, Overlay2DVertex_t out[6]) {
    // The triangles share the diagonal from (x1, y1) to (x2, y2). For (10, 20)-(30, 40) they are
    // (30, 20), (30, 40), (10, 20) and (30, 40), (10, 40), (10, 20). Corners are not sorted.
    const float corners[6][4] = {{x2, y1, s2, t1}, {x2, y2, s2, t2}, {x1, y1, s1, t1},
                                 {x2, y2, s2, t2}, {x1, y2, s1, t2}, {x1, y1, s1, t1}};
    for (int i = 0; i < 6; ++i) {
        out[i].screenPos[0] = corners[i][0];
        out[i].screenPos[1] = corners[i][1];
        out[i].texCoord[0] = corners[i][2];
        out[i].texCoord[1] = corners[i][3];
        out[i].color = colour;
    }
}

// ---- recording ----

void VRecording2DInterface::DrawSolidQuad(const VRender2DPoint& p1, const VRender2DPoint& p2,
                                          VColorRef colour, const VSimpleRenderState_t& state) {
    Call& call = mCalls.emplace_back();
    // Overriding the default keeps this distinct from a kQuad with a null texture.
    call.kind = kSolidQuad;
    call.p1 = p1, call.p2 = p2;
    call.colour = colour;
    call.state = state;
}

void VRecording2DInterface::SetScissorRect(float left, float top, float right, float bottom) {
    // Keeps GetScissorRect in step with the recording; Clear empties the calls but leaves this
    // rectangle.
    IVRender2DInterface::SetScissorRect(left, top, right, bottom);
    Call& call = mCalls.emplace_back();
    call.kind = kScissor;
    call.p1 = VRender2DPoint{left, top};
    call.p2 = VRender2DPoint{right, bottom};
}

void VRecording2DInterface::DrawFontText(const VisFont_cl& font, const VRender2DPoint& pos, const char* text,
                                         VColorRef colour, const VSimpleRenderState_t& state, float scale,
                                         const VRectanglef* clip, float depth) {
    Call& call = mCalls.emplace_back();
    call.kind = kText;
    call.font = &font;
    call.p1 = pos;
    // The text is copied, so the caller may reuse its buffer; null is stored as an empty string.
    call.text = text ? text : "";
    call.colour = colour;
    call.state = state;
    call.scale = scale;
    call.depth = depth;
    // Tells a missing clip from one whose edges are all zero.
    call.clipped = clip != nullptr;
    if (clip) {
        call.clip[0] = clip->left, call.clip[1] = clip->top;
        call.clip[2] = clip->right, call.clip[3] = clip->bottom;
    }
}
