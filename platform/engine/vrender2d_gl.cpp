#include "platform/engine/vrender2d_gl.h"

#include "platform/engine/verror.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

// Pixels (origin top left) to clip space.
const char* kVrender2dGlVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColour;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColour;
void main() {
    gl_Position = vec4(aPos.x * 2.0 / uScreen.x - 1.0, 1.0 - aPos.y * 2.0 / uScreen.y, 0.0, 1.0);
    vUV = aUV;
    vColour = aColour;
}
)";

const char* kVrender2dGlFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColour;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() { fragColour = texture(uTexture, vUV) * vColour; }
)";

// An opaque picture under the still layers' picture, both in one pass: what the picture
// laid over it with (1, 1 - alpha) would give, without reading the window back.
const char* kVrender2dGlUnderStillFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColour;
uniform sampler2D uTexture;
uniform sampler2D uStill;
out vec4 fragColour;
void main() {
    vec4 still = texelFetch(uStill, ivec2(gl_FragCoord.xy), 0);
    fragColour = still + (1.0 - still.a) * (texture(uTexture, vUV) * vColour);
}
)";

bool SameRect(const VRectanglef& a, const VRectanglef& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The rectangle (canvas pixels) in window pixels (GL's origin bottom left); false when it
// covers the whole canvas and the scissor test can stay off.
bool ScissorBox(const VRectanglef& r, int width, int height, int canvasWidth, int canvasHeight,
                GLint box[4]) {
    const float left = std::max(r.left, 0.0f), top = std::max(r.top, 0.0f);
    const float right = std::min(r.right, float(canvasWidth)),
                bottom = std::min(r.bottom, float(canvasHeight));
    if (left <= 0.0f && top <= 0.0f && right >= float(canvasWidth) && bottom >= float(canvasHeight))
        return false;
    const float fx = float(width) / float(canvasWidth), fy = float(height) / float(canvasHeight);
    const GLint x1 = GLint(std::lround(left * fx)), y1 = GLint(std::lround(top * fy));
    const GLint x2 = std::max(x1, GLint(std::lround(right * fx)));
    const GLint y2 = std::max(y1, GLint(std::lround(bottom * fy)));
    box[0] = x1;
    box[1] = height - y2;
    box[2] = x2 - x1;
    box[3] = y2 - y1;
    return true;
}

// The scissor test set to the rectangle, or off where it covers the whole canvas.
void ApplyScissor(const VRectanglef& r, int width, int height, int canvasWidth, int canvasHeight) {
    GLint box[4];
    if (ScissorBox(r, width, height, canvasWidth, canvasHeight, box)) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(box[0], box[1], box[2], box[3]);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

VisMatrix4x4_cl PixelProjection(int width, int height) {
    VisMatrix4x4_cl ortho;
    ortho(0, 0) = 2.0f / float(width);
    ortho(0, 3) = -1.0f;
    ortho(1, 1) = -2.0f / float(height);
    ortho(1, 3) = 1.0f;
    return ortho;
}

} // namespace

VGL2DInterface::~VGL2DInterface() {
    // Without a current context the names are only forgotten (the context took them).
    if (VisRenderer_HasGL()) ReleaseGL();
}

void VGL2DInterface::ReleaseGL() {
    if (mGLReady) {
        glDeleteProgram(mProgram);
        if (mUnderStillProgram) glDeleteProgram(mUnderStillProgram);
        glDeleteVertexArrays(1, &mVao);
        glDeleteBuffers(1, &mVbo);
        glDeleteTextures(1, &mWhite);
        glDeleteSamplers(4, mSamplers);
        ReleaseStillLayers();
    }
    mStillFbo = mStillTexture = 0;
    mStillValid = false;
    mProgram = mVao = mVbo = mWhite = mUnderStillProgram = 0;
    std::fill(std::begin(mSamplers), std::end(mSamplers), 0u);
    mGLReady = mGLFailed = false;
}

bool VGL2DInterface::InitGL() {
    if (mGLReady) return true;
    if (mGLFailed || !VisRenderer_HasGL()) return false;
    mProgram = VisRenderer_BuildProgram(kVrender2dGlVertex, kVrender2dGlFragment, "2D overlay");
    if (!mProgram) {
        mGLFailed = true;
        return false;
    }
    mScreenLocation = glGetUniformLocation(mProgram, "uScreen");
    mTextureLocation = glGetUniformLocation(mProgram, "uTexture");
    // Without it the picture under the still layers is drawn first and they go over it.
    mUnderStillProgram =
        VisRenderer_BuildProgram(kVrender2dGlVertex, kVrender2dGlUnderStillFragment, "2D under still layers");
    if (mUnderStillProgram) {
        glUseProgram(mUnderStillProgram);
        glUniform1i(glGetUniformLocation(mUnderStillProgram, "uTexture"), 0);
        glUniform1i(glGetUniformLocation(mUnderStillProgram, "uStill"), 1);
        mUnderStillScreenLocation = glGetUniformLocation(mUnderStillProgram, "uScreen");
        glUseProgram(0);
    }
    glGenVertexArrays(1, &mVao);
    glGenBuffers(1, &mVbo);
    glBindVertexArray(mVao);
    glBindBuffer(GL_ARRAY_BUFFER, mVbo);
    const GLsizei stride = sizeof(Overlay2DVertex_t);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Overlay2DVertex_t, screenPos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Overlay2DVertex_t, texCoord)));
    // The colour's bytes are r, g, b, a in memory.
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(Overlay2DVertex_t, color)));
    glBindVertexArray(0);

    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &mWhite);
    glBindTexture(GL_TEXTURE_2D, mWhite);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glBindTexture(GL_TEXTURE_2D, 0);

    // Sampler objects override whatever filtering and wrapping the texture itself carries.
    glGenSamplers(4, mSamplers);
    for (int i = 0; i < 4; ++i) {
        const bool filtering = i & 1, clamp = i & 2;
        glSamplerParameteri(mSamplers[i], GL_TEXTURE_MIN_FILTER, filtering ? GL_LINEAR : GL_NEAREST);
        glSamplerParameteri(mSamplers[i], GL_TEXTURE_MAG_FILTER, filtering ? GL_LINEAR : GL_NEAREST);
        for (GLenum w : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T})
            glSamplerParameteri(mSamplers[i], w, clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    }
    mGLReady = true;
    return true;
}

namespace {

// FNV-1a over 32-bit words: cheap enough for every vertex of a frame.
struct Digest {
    uint64_t value = 14695981039346656037ull;
    void Word(uint32_t w) { value = (value ^ w) * 1099511628211ull; }
    void Wide(uint64_t w) {
        Word(uint32_t(w));
        Word(uint32_t(w >> 32));
    }
    void Float(float f) {
        uint32_t w;
        std::memcpy(&w, &f, sizeof w);
        Word(w);
    }
    // A batch's state: its picture (with the picture's version and size), pass, blending,
    // flags and scissor.
    template <class Batch>
    void State(const Batch& b) {
        Wide(reinterpret_cast<uintptr_t>(b.texture));
        if (b.texture) {
            Word(b.texture->GetContentVersion());
            Word(uint32_t(b.texture->GetTextureWidth()));
            Word(uint32_t(b.texture->GetTextureHeight()));
        }
        Wide(reinterpret_cast<uintptr_t>(b.pass));
        Word(uint32_t(b.transparency));
        Word(b.flags);
        for (float f : {b.scissor.left, b.scissor.top, b.scissor.right, b.scissor.bottom}) Float(f);
    }
    void Vertex(const Overlay2DVertex_t& v) {
        Float(v.screenPos[0]);
        Float(v.screenPos[1]);
        Float(v.texCoord[0]);
        Float(v.texCoord[1]);
        Word(v.color.ToARGB());
    }
};

} // namespace

uint64_t VGL2DInterface::GetPendingDigest() const {
    Digest d;
    for (const Batch& b : mBatches) {
        d.State(b);
        d.Word(uint32_t(b.first));
        d.Word(uint32_t(b.count));
    }
    for (const Overlay2DVertex_t& v : mVertices) d.Vertex(v);
    return d.value;
}

namespace {

// A batch alone: its state and its vertices, not where they lie among the frame's (a
// text before it that grew moves them).
template <class Batch>
uint64_t BatchDigest(const Batch& b, const std::vector<Overlay2DVertex_t>& vertices) {
    Digest d;
    d.State(b);
    d.Word(uint32_t(b.count));
    for (int i = b.first; i < b.first + b.count; ++i) d.Vertex(vertices[size_t(i)]);
    return d.value;
}

// A picture of the still layers pays when they cover this many times the rectangle it
// takes: laying it over the frame blends that rectangle once.
constexpr float kStillLayerGain = 1.5f;
// How many frames a floating batch holds still before it joins the still layers' picture.
constexpr int kFloatingSettleFrames = 25;

} // namespace

void VGL2DInterface::SetStillLayersKept(bool on) {
    if (mStillAllowed == on) return;
    mStillAllowed = on;
    mLastBatchDigests.clear();
    // A moving world keeps no picture of the window's size for later.
    if (!on && VisRenderer_HasGL()) ReleaseStillLayers();
}

void VGL2DInterface::ReleaseStillLayers() {
    if (mStillFbo) glDeleteFramebuffers(1, &mStillFbo);
    if (mStillTexture) glDeleteTextures(1, &mStillTexture);
    mStillFbo = mStillTexture = 0;
    mStillWidth = mStillHeight = 0;
    mStillValid = false;
}

bool VGL2DInterface::FindStillLayers(int canvasWidth, int canvasHeight, size_t& first, size_t& last) {
    if (!mStillAllowed) return false;
    const size_t count = mBatches.size();
    mBatchDigests.resize(count);
    for (size_t i = 0; i < count; ++i) mBatchDigests[i] = BatchDigest(mBatches[i], mVertices);
    // A batch came again unchanged when the last frame had it at the same place counted
    // from the start or from the end (a draw that grew or went moves the rest one way).
    const size_t before = mLastBatchDigests.size();
    auto unchanged = [&](size_t i) {
        const Batch& b = mBatches[i];
        // Only the overlay's own blended draws: a pass may blend otherwise, an opaque draw
        // would cover what lies under the picture.
        if (b.pass || b.transparency == 0) return false;
        // A render target's pixels change without a new version.
        if (dynamic_cast<const VisRenderableTexture_cl*>(b.texture)) return false;
        if (i < before && mLastBatchDigests[i] == mBatchDigests[i]) return true;
        return count - i <= before && mLastBatchDigests[before - (count - i)] == mBatchDigests[i];
    };
    // The rectangle a batch draws into (canvas pixels, cut by its scissor); false: none.
    auto bounds = [&](const Batch& b, float box[4]) {
        box[0] = box[1] = 3.4e38f;
        box[2] = box[3] = -3.4e38f;
        for (int k = b.first; k < b.first + b.count; ++k) {
            const float x = mVertices[size_t(k)].screenPos[0], y = mVertices[size_t(k)].screenPos[1];
            box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
            box[2] = std::max(box[2], x), box[3] = std::max(box[3], y);
        }
        box[0] = std::max({box[0], b.scissor.left, 0.0f}), box[1] = std::max({box[1], b.scissor.top, 0.0f});
        box[2] = std::min({box[2], b.scissor.right, float(canvasWidth)});
        box[3] = std::min({box[3], b.scissor.bottom, float(canvasHeight)});
        return box[2] > box[0] && box[3] > box[1];
    };
    // Of the runs of unchanged batches, the one whose picture saves the most: what the run
    // covers (each triangle by its area, cut as its bounding box is cut by the canvas and
    // its scissor; canvas pixels) beyond the rectangle around it, which the picture blends.
    // A changing batch inside a run that nothing after it in the run overlaps (a glowing
    // button among still ones) floats: it is drawn after the picture, which gives the
    // same pixels.
    bool found = false;
    float bestGain = 0.0f;
    // A batch that floated over the last picture floats on until it has held still a
    // while (a glow that holds for a frame would make the picture anew twice).
    mWasFloating.swap(mFloating);
    mFloating.assign(count, 0);
    mQuietFrames.resize(count, 0);
    for (size_t i = 0; i < count; ++i) mQuietFrames[i] = unchanged(i) ? mQuietFrames[i] + 1 : 0;
    auto still = [&](size_t i) {
        return unchanged(i) &&
               !(i < mWasFloating.size() && mWasFloating[i] && mQuietFrames[i] < kFloatingSettleFrames);
    };
    std::vector<size_t> floats, bestFloats;
    size_t i = 0;
    while (i < count) {
        if (!still(i)) {
            ++i;
            continue;
        }
        const size_t start = i;
        size_t end = i;
        floats.clear();
        for (size_t j = i; j < count; ++j) {
            if (still(j)) {
                end = j + 1;
                continue;
            }
            floats.push_back(j);
        }
        while (!floats.empty() && floats.back() >= end) floats.pop_back();
        // A floating batch under a later one of the run ends the run there.
        for (size_t f = 0; f < floats.size(); ++f) {
            float fb[4];
            if (!bounds(mBatches[floats[f]], fb)) continue;
            bool under = false;
            for (size_t k = floats[f] + 1; k < end && !under; ++k) {
                float kb[4];
                if (!still(k) || !bounds(mBatches[k], kb)) continue;
                under = fb[0] < kb[2] && kb[0] < fb[2] && fb[1] < kb[3] && kb[1] < fb[3];
            }
            if (under) {
                end = floats[f];
                floats.resize(f);
                break;
            }
        }
        float covered = 0.0f;
        float box[4] = {3.4e38f, 3.4e38f, -3.4e38f, -3.4e38f};
        for (i = start; i < end; ++i) {
            if (!still(i)) continue;
            const Batch& b = mBatches[i];
            const float cl = std::max(b.scissor.left, 0.0f), ct = std::max(b.scissor.top, 0.0f);
            const float cr = std::min(b.scissor.right, float(canvasWidth));
            const float cb = std::min(b.scissor.bottom, float(canvasHeight));
            for (int t = b.first; t + 2 < b.first + b.count; t += 3) {
                const Overlay2DVertex_t* v = &mVertices[size_t(t)];
                const float x0 = v[0].screenPos[0], y0 = v[0].screenPos[1];
                const float x1 = v[1].screenPos[0], y1 = v[1].screenPos[1];
                const float x2 = v[2].screenPos[0], y2 = v[2].screenPos[1];
                const float l = std::min({x0, x1, x2}), r = std::max({x0, x1, x2});
                const float tp = std::min({y0, y1, y2}), bt = std::max({y0, y1, y2});
                const float il = std::max(l, cl), ir = std::min(r, cr);
                const float it = std::max(tp, ct), ib = std::min(bt, cb);
                if (ir <= il || ib <= it) continue;
                const float area = std::fabs((x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0)) * 0.5f;
                covered += area * ((ir - il) * (ib - it)) / ((r - l) * (bt - tp));
                box[0] = std::min(box[0], il);
                box[1] = std::min(box[1], it);
                box[2] = std::max(box[2], ir);
                box[3] = std::max(box[3], ib);
            }
        }
        i = std::max(end, start + 1);
        if (box[2] <= box[0] || box[3] <= box[1]) continue;
        const float rect = (box[2] - box[0]) * (box[3] - box[1]);
        if (covered < kStillLayerGain * rect || covered - rect <= bestGain) continue;
        found = true;
        bestGain = covered - rect;
        first = start;
        last = end;
        bestFloats = floats;
        std::copy(std::begin(box), std::end(box), std::begin(mStillCanvasBox));
    }
    if (found)
        for (size_t f : bestFloats) mFloating[f] = 1;
    mLastBatchDigests.swap(mBatchDigests);
    return found;
}

bool VGL2DInterface::CoversOpaquely(const Batch& b, const float box[4]) const {
    if (b.pass || b.transparency != 0 || b.count != 6) return false;
    const float sl = b.scissor.left, st = b.scissor.top, sr = b.scissor.right, sb = b.scissor.bottom;
    if (sl > box[0] || st > box[1] || sr < box[2] || sb < box[3]) return false;
    const Overlay2DVertex_t* v = &mVertices[size_t(b.first)];
    float l = v[0].screenPos[0], r = l, t = v[0].screenPos[1], bt = t;
    for (int i = 1; i < 6; ++i) {
        l = std::min(l, v[i].screenPos[0]), r = std::max(r, v[i].screenPos[0]);
        t = std::min(t, v[i].screenPos[1]), bt = std::max(bt, v[i].screenPos[1]);
    }
    if (l > box[0] || t > box[1] || r < box[2] || bt < box[3]) return false;
    // Two triangles with their corners on the rectangle's and its area between them: the
    // rectangle whole (a turned quad has other corners).
    float area = 0.0f;
    for (int i = 0; i < 6; ++i) {
        const float x = v[i].screenPos[0], y = v[i].screenPos[1];
        if ((x != l && x != r) || (y != t && y != bt)) return false;
    }
    for (int i = 0; i < 6; i += 3)
        area +=
            std::fabs(
                (v[i + 1].screenPos[0] - v[i].screenPos[0]) * (v[i + 2].screenPos[1] - v[i].screenPos[1]) -
                (v[i + 2].screenPos[0] - v[i].screenPos[0]) * (v[i + 1].screenPos[1] - v[i].screenPos[1])) *
            0.5f;
    return area >= (r - l) * (bt - t) * 0.999f;
}

void VGL2DInterface::Add(const Overlay2DVertex_t* v, int count, VTextureObject* texture, int transparency,
                         unsigned int flags, VCompiledShaderPass* pass) {
    if (!v || count < 3) return;
    count -= count % 3;
    // Blended, a draw whose every corner is see-through leaves no mark (a
    // faded-out layer over the whole screen would still cost the renderer its pixels).
    if (!pass && transparency != 0 &&
        std::all_of(v, v + count, [](const Overlay2DVertex_t& p) { return p.color.a == 0; }))
        return;
    const VRectanglef& scissor = GetScissorRect();
    Batch* last = mBatches.empty() ? nullptr : &mBatches.back();
    // Only the sampling the flags choose matters for sharing a draw.
    const unsigned int sampling = flags & (VRENDER2D_FLAG_CLAMP | VRENDER2D_FLAG_FILTERING);
    if (!pass && last && !last->pass && last->texture == texture && last->transparency == transparency &&
        last->flags == sampling && SameRect(last->scissor, scissor)) {
        last->count += count;
    } else {
        Batch b;
        b.texture = texture;
        b.pass = pass;
        b.transparency = transparency;
        b.flags = sampling;
        b.scissor = scissor;
        b.first = int(mVertices.size());
        b.count = count;
        mBatches.push_back(b);
    }
    mVertices.insert(mVertices.end(), v, v + count);
}

void VGL2DInterface::DrawTexturedQuad(const VRender2DPoint& p1, const VRender2DPoint& p2,
                                      VTextureObject* texture, const VRender2DPoint& uv1,
                                      const VRender2DPoint& uv2, VColorRef colour,
                                      const VSimpleRenderState_t& state) {
    Overlay2DVertex_t v[6];
    CreateQuadVertices(p1.x, p1.y, p2.x, p2.y, uv1.x, uv1.y, uv2.x, uv2.y, colour, v);
    Add(v, 6, texture, state.m_iTransparency, state.m_iFlags, nullptr);
}

void VGL2DInterface::DrawTexturedQuadWithShader(const VRender2DPoint& p1, const VRender2DPoint& p2,
                                                VTextureObject* texture, const VRender2DPoint& uv1,
                                                const VRender2DPoint& uv2, VColorRef colour,
                                                VCompiledShaderPass& pass) {
    Overlay2DVertex_t v[6];
    CreateQuadVertices(p1.x, p1.y, p2.x, p2.y, uv1.x, uv1.y, uv2.x, uv2.y, colour, v);
    // An unusable pass draws the quad as an ordinary image (alpha blended, filtered,
    // clamped) rather than not at all.
    if (!pass.IsUsable())
        Add(v, 6, texture, 2, VRENDER2D_FLAG_CLAMP | VRENDER2D_FLAG_FILTERING, nullptr);
    else
        Add(v, 6, texture, 2, VRENDER2D_FLAG_CLAMP | VRENDER2D_FLAG_FILTERING, &pass);
}

void VGL2DInterface::Draw2DBuffer(int vertexCount, const Overlay2DVertex_t* vertices, VTextureObject* texture,
                                  const VSimpleRenderState_t& state) {
    Add(vertices, vertexCount, texture, state.m_iTransparency, state.m_iFlags, nullptr);
}

bool VGL2DInterface::DrawWithPass(const Batch& b, unsigned int texture, int width, int height) {
    glBindSampler(0, 0); // the pass samples with its textures' own settings
    // The pass's own program in pixel space; the quad's image goes to the first sampler
    // unless the pass brings its own.
    const VisMatrix4x4_cl view = Vision::Renderer.GetViewMatrix();
    const VisMatrix4x4_cl projection = Vision::Renderer.GetProjectionMatrix();
    Vision::Renderer.SetViewMatrix(VisMatrix4x4_cl());
    Vision::Renderer.SetProjectionMatrix(PixelProjection(width, height));
    const bool applied = Vision::Renderer.ApplyPass(b.pass);
    if (applied) {
        if (b.pass->GetSamplerCount() == 0 || !b.pass->GetSamplerTexture(0)) {
            glBindSampler(0, mSamplers[3]);
            glBindTexture(GL_TEXTURE_2D, texture ? texture : mWhite);
        }
        VisRenderVertex_t quad[6];
        for (int i = 0; i < 6; ++i) {
            const Overlay2DVertex_t& o = mVertices[size_t(b.first + i)];
            quad[i].pos[0] = o.screenPos[0], quad[i].pos[1] = o.screenPos[1], quad[i].pos[2] = 0.0f;
            quad[i].uv0[0] = o.texCoord[0], quad[i].uv0[1] = o.texCoord[1];
            quad[i].color = o.color.ToARGB();
        }
        Vision::Renderer.DrawVertices(quad, 6, VPRIM_TRIANGLES);
        // The pass set its own depth, culling and blending: back to the overlay's.
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    Vision::Renderer.SetViewMatrix(view);
    Vision::Renderer.SetProjectionMatrix(projection);
    return applied;
}

bool VGL2DInterface::PrepareStillLayers(size_t first, size_t last, int width, int height, int canvasWidth,
                                        int canvasHeight) {
    Digest d;
    for (size_t i = first; i < last; ++i)
        if (!mFloating[i]) d.Wide(mLastBatchDigests[i]);
    for (int v : {width, height, canvasWidth, canvasHeight}) d.Word(uint32_t(v));
    if (mStillValid && mStillDigest == d.value && mStillWidth == width && mStillHeight == height) return true;
    mStillValid = false;
    if (mStillWidth != width || mStillHeight != height || !mStillFbo) {
        ReleaseStillLayers();
        glGenTextures(1, &mStillTexture);
        glBindTexture(GL_TEXTURE_2D, mStillTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &mStillFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, mStillFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mStillTexture, 0);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        VisRenderer_BindWindow();
        if (!complete) {
            ReleaseStillLayers();
            return false;
        }
        mStillWidth = width;
        mStillHeight = height;
    }
    // The layers over nothing (all zero), their colours kept multiplied by how much they
    // cover: laid over a picture with (1, 1 - alpha) the result is theirs drawn over it.
    glBindFramebuffer(GL_FRAMEBUFFER, mStillFbo);
    glViewport(0, 0, width, height);
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const int draws = mLastDraws;
    mDrawingStill = true;
    DrawBatches(first, last, width, height, canvasWidth, canvasHeight);
    mDrawingStill = false;
    mLastDraws = draws;
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    VisRenderer_BindWindow();
    glViewport(0, 0, width, height);
    mStillDigest = d.value;
    mStillValid = true;
    ++mStillRenders;
    return true;
}

void VGL2DInterface::DrawBatches(size_t first, size_t last, int width, int height, int canvasWidth,
                                 int canvasHeight) {
    bool ownProgram = false;
    for (size_t i = first; i < last; ++i) {
        // The floating batches go after the still layers' picture, not into it.
        if (mDrawingStill && mFloating[i]) continue;
        const Batch& b = mBatches[i];
        ApplyScissor(b.scissor, width, height, canvasWidth, canvasHeight);
        const GLuint texture = b.texture ? b.texture->GetGLHandle() : 0;
        // An image without pixels on the GPU shows nothing (not a white box).
        if (b.texture && !texture) continue;
        if (b.pass && DrawWithPass(b, texture, canvasWidth, canvasHeight)) {
            ownProgram = false;
            ++mLastDraws;
            continue;
        }
        if (!ownProgram) {
            glUseProgram(mProgram);
            glUniform2f(mScreenLocation, float(canvasWidth), float(canvasHeight));
            glUniform1i(mTextureLocation, 0);
            glBindVertexArray(mVao);
            ownProgram = true;
        }
        if (b.transparency != 0)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        const int sampler =
            ((b.flags & VRENDER2D_FLAG_FILTERING) ? 1 : 0) | ((b.flags & VRENDER2D_FLAG_CLAMP) ? 2 : 0);
        glBindSampler(0, mSamplers[sampler]);
        glBindTexture(GL_TEXTURE_2D, texture ? texture : mWhite);
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
        Vision::Renderer.CountDraw(b.count / 3);
        ++mLastDraws;
    }
}

void VGL2DInterface::DrawFloating(size_t first, size_t last, int width, int height, int canvasWidth,
                                  int canvasHeight) {
    for (size_t i = first; i < last; ++i)
        if (mFloating[i]) {
            DrawBatches(i, i + 1, width, height, canvasWidth, canvasHeight);
            ++mFloatingDrawn;
        }
}

void VGL2DInterface::Flush(int width, int height, int canvasWidth, int canvasHeight) {
    mLastDraws = 0;
    mStillUsed = mUnderStill = false;
    mHiddenBatches = mFloatingDrawn = 0;
    if (canvasWidth <= 0 || canvasHeight <= 0) {
        canvasWidth = width;
        canvasHeight = height;
    }
    if (mBatches.empty() || width <= 0 || height <= 0 || !InitGL()) {
        mBatches.clear();
        mVertices.clear();
        return;
    }
    const size_t count = mBatches.size();
    size_t first = count, last = count;
    // The still layers' picture goes on as one quad over the window pixels around them
    // (the picture is see-through elsewhere), texel for pixel.
    int quad = -1;
    if (FindStillLayers(canvasWidth, canvasHeight, first, last)) {
        const float fx = float(width) / float(canvasWidth), fy = float(height) / float(canvasHeight);
        const float l = std::max(0.0f, std::floor(mStillCanvasBox[0] * fx));
        const float t = std::max(0.0f, std::floor(mStillCanvasBox[1] * fy));
        const float r = std::min(float(width), std::ceil(mStillCanvasBox[2] * fx));
        const float b = std::min(float(height), std::ceil(mStillCanvasBox[3] * fy));
        Overlay2DVertex_t v[6];
        CreateQuadVertices(l, t, r, b, l / float(width), 1.0f - t / float(height), r / float(width),
                           1.0f - b / float(height), VColorRef(255, 255, 255, 255), v);
        quad = int(mVertices.size());
        mVertices.insert(mVertices.end(), v, v + 6);
    }
    glBindBuffer(GL_ARRAY_BUFFER, mVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mVertices.size() * sizeof(Overlay2DVertex_t)), mVertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    const bool kept = quad >= 0 && PrepareStillLayers(first, last, width, height, canvasWidth, canvasHeight);

    VisRenderer_BindWindow();
    glViewport(0, 0, width, height);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // What an opaque quad over the whole canvas covers is never seen (the picture under a
    // menu's film): drawing starts at the last one.
    size_t start = 0;
    const float canvas[4] = {0.0f, 0.0f, float(canvasWidth), float(canvasHeight)};
    for (size_t i = kept ? first : count; i-- > 0;)
        if (CoversOpaquely(mBatches[i], canvas) &&
            (!mBatches[i].texture || mBatches[i].texture->GetGLHandle())) {
            start = i;
            break;
        }
    mHiddenBatches = int(start);
    // An opaque quad right under the still layers and around their rectangle takes their
    // picture in its own pass (the film under a menu): one pass, nothing blended.
    if (kept && mUnderStillProgram && first > start && CoversOpaquely(mBatches[first - 1], mStillCanvasBox)) {
        const Batch& b = mBatches[first - 1];
        const GLuint texture = b.texture ? b.texture->GetGLHandle() : mWhite;
        if (texture) {
            DrawBatches(start, first - 1, width, height, canvasWidth, canvasHeight);
            // The quad's own scissor still holds (it holds the layers' rectangle).
            ApplyScissor(b.scissor, width, height, canvasWidth, canvasHeight);
            glDisable(GL_BLEND);
            glUseProgram(mUnderStillProgram);
            glUniform2f(mUnderStillScreenLocation, float(canvasWidth), float(canvasHeight));
            glBindVertexArray(mVao);
            glActiveTexture(GL_TEXTURE1);
            glBindSampler(1, mSamplers[2]);
            glBindTexture(GL_TEXTURE_2D, mStillTexture);
            glActiveTexture(GL_TEXTURE0);
            const int sampler =
                ((b.flags & VRENDER2D_FLAG_FILTERING) ? 1 : 0) | ((b.flags & VRENDER2D_FLAG_CLAMP) ? 2 : 0);
            glBindSampler(0, mSamplers[sampler]);
            glBindTexture(GL_TEXTURE_2D, texture);
            glDrawArrays(GL_TRIANGLES, b.first, b.count);
            glActiveTexture(GL_TEXTURE1);
            glBindSampler(1, 0);
            glBindTexture(GL_TEXTURE_2D, 0);
            glActiveTexture(GL_TEXTURE0);
            Vision::Renderer.CountDraw(b.count / 3);
            ++mLastDraws;
            mStillUsed = mUnderStill = true;
            DrawFloating(first, last, width, height, canvasWidth, canvasHeight);
            DrawBatches(last, count, width, height, canvasWidth, canvasHeight);
        }
    }
    if (!mUnderStill) DrawBatches(start, kept ? first : count, width, height, canvasWidth, canvasHeight);
    if (kept && !mUnderStill) {
        glDisable(GL_SCISSOR_TEST);
        glUseProgram(mProgram);
        glUniform2f(mScreenLocation, float(width), float(height));
        glUniform1i(mTextureLocation, 0);
        glBindVertexArray(mVao);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindSampler(0, mSamplers[2]); // nearest, clamped: texel for pixel
        glBindTexture(GL_TEXTURE_2D, mStillTexture);
        glDrawArrays(GL_TRIANGLES, quad, 6);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        Vision::Renderer.CountDraw(2);
        ++mLastDraws;
        mStillUsed = true;
        DrawFloating(first, last, width, height, canvasWidth, canvasHeight);
        DrawBatches(last, count, width, height, canvasWidth, canvasHeight);
    }
    glBindVertexArray(0);
    glBindSampler(0, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glUseProgram(0);
    mBatches.clear();
    mVertices.clear();
}
