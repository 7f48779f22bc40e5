#include "platform/engine/vrender2d.h"

#include <algorithm>

void VRecording2DInterface::DrawTexturedQuad(const VRender2DPoint& p1, const VRender2DPoint& p2,
                                             VTextureObject* texture, const VRender2DPoint& uv1,
                                             const VRender2DPoint& uv2, VColorRef colour,
                                             const VSimpleRenderState_t& state) {
    Call& call = mCalls.emplace_back();
    call.kind = kQuad;
    call.p1 = p1, call.p2 = p2, call.uv1 = uv1, call.uv2 = uv2;
    call.colour = colour;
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
    call.pass = &pass;
}

void VRecording2DInterface::Draw2DBuffer(int vertexCount, const Overlay2DVertex_t* vertices,
                                         VTextureObject* texture, const VSimpleRenderState_t& state) {
    Call& call = mCalls.emplace_back();
    call.kind = kVertices;
    call.vertexCount = vertexCount;
    call.texture = texture;
    call.state = state;
    if (vertices) std::copy_n(vertices, std::clamp(vertexCount, 0, kMaxKeptVertices), call.vertices);
}
