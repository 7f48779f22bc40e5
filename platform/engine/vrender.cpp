/*
 * Draws for the engine through OpenGL, and goes on recording events and counting draws when GL was
 * not started. g_gl holds the shared GL objects, and its ready flag tells whether GL may be used.
 * A context's targets must be bound before its clear, which works on whatever framebuffer is
 * bound. ApplyPass then sets program, uniforms, textures and states, and the draw calls work with
 * that pass until another is applied. GL state outlives each call, so the order of calls matters.
 */
#include "platform/engine/vrender.h"

#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/verror.h"
#include "platform/engine/vrecorder.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "platform/engine/vtimeofday.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <vector>

namespace {

// Declared ahead because the shutdown code stands before the framebuffer map it has to empty.
void ReleaseFramebuffers();

// The GL objects and remembered GL state that the functions here share. Shutdown replaces the
// whole with a fresh GLState, so the defaults must describe a GL in which nothing was made yet.
struct GLState {
    bool ready = false;
    GLuint program = 0, vao = 0, vbo = 0;
    GLint mvp = -1;
    // The sampler groups' GL samplers, for textures read plainly and for shadow maps
    // (which compare in every group); 0 for the texture's own settings.
    GLuint samplers[2][VSAMPLER_GROUP_COUNT] = {};
    // Texture units a pass left a group's sampler on.
    unsigned int samplerUnits = 0;
    // The stencil state GL is in (a new context starts in none).
    int stencilState = VIS_STENCIL_NONE;
    // The parts of a pass handed over by VisRenderer_PaceQueuedDrawing and not yet waited for.
    GLsync paced[2] = {};
    // The slot of paced that the next call waits on and refills; it runs 0, 1, 0, 1.
    int nextPaced = 0;
};
// The length of the ring in GLState::paced. The two must change together, or the index runs past
// the array or slots go unused.
constexpr int kPacedParts = 2;
// A part that has not finished in two seconds is not waited for any longer.
constexpr GLuint64 kPaceWaitNs = 2000000000ull;
GLState g_gl;
// Counts the GL's starts: what was made in an earlier one is gone.
unsigned int g_glSession = 0;

// Unit i reads its texture as the group asks.
void BindSamplerGroup(int unit, int group, VTextureObject* texture) {
    // samplerUnits has one bit per unit, so units 0 to 31 are all it can follow.
    if (unit < 0 || unit >= 32) return;
    GLuint sampler = 0;
    // VSAMPLER_TEXTURE_OWN and numbers out of range keep sampler 0, with which GL reads by the
    // settings stored in the texture.
    if (group > VSAMPLER_TEXTURE_OWN && group < VSAMPLER_GROUP_COUNT) {
        // Any other kind of texture, or none, casts to null and takes the plain set. A shadow map
        // needs the comparing set, because a bound sampler replaces the texture's own compare
        // settings as well.
        const auto* target = dynamic_cast<const VisRenderableTexture_cl*>(texture);
        const int format = target ? target->GetConfig().m_eFormat : -1;
        const bool compares = format == VTF_DEPTH_SHADOW || format == VTF_DEPTHSTENCIL_SHADOW;
        sampler = g_gl.samplers[compares ? 1 : 0][group];
    }
    // Bound even where nothing is known to be left: the 2-D overlay sets unit 0's own.
    const unsigned int bit = 1u << unit;
    glBindSampler(GLuint(unit), sampler);
    // The bit lets VisRenderer_ResetSamplerGroups and UploadConstants find the units to put back.
    // For unit 3 it is 8, set for a real sampler and cleared for 0.
    g_gl.samplerUnits = sampler ? g_gl.samplerUnits | bit : g_gl.samplerUnits & ~bit;
}

// Position, then colour, all floats. VisRenderer_InitGL tells GL that the colour starts three
// floats in, so a change here must be made there and in the shader's inputs too.
struct Vertex {
    float x, y, z;
    float r, g, b, a;
};

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uMVP;
out vec4 vColor;
void main() { gl_Position = uMVP * vec4(aPos, 1.0); vColor = aColor; }
)";

const char* kFragmentShader = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Returns a shader the caller owns, or 0 after a warning with the driver's log.
GLuint Compile(GLenum kind, const char* src, const char* what) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Vision::Error.Warning("%s shader does not compile: %s", what, log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Colour bytes become 0 to 1, so 51 becomes 0.2. Alpha is passed apart because triangles mix their
// transparency into it.
void PushVertex(std::vector<Vertex>& out, const VisVector_cl& p, VColorRef c, float alpha) {
    out.push_back({p.x, p.y, p.z, c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, alpha});
}

// Draws through the shared line program and replaces the contents of its one buffer each time.
// Depth, blending, culling and write masks are used as they stand, so the caller sets them first.
// The line program stays in use afterwards, so a shader pass has to be applied again before its
// next draw.
void Draw(const std::vector<Vertex>& v, GLenum mode, const VisMatrix4x4_cl& mvp) {
    if (v.empty()) return;
    glUseProgram(g_gl.program);
    // Our matrices are stored row by row for column vectors: GL wants them transposed.
    glUniformMatrix4fv(g_gl.mvp, 1, GL_TRUE, mvp.m);
    glBindVertexArray(g_gl.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g_gl.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(Vertex)), v.data(), GL_STREAM_DRAW);
    glDrawArrays(mode, 0, GLsizei(v.size()));
    // Counts primitives, not vertices: 10 vertices as lines are 5, 36 as triangles are 12.
    Vision::Renderer.CountDraw(int(v.size()) / (mode == GL_LINES ? 2 : 3));
    glBindVertexArray(0);
}

} // namespace

// Both shaders are compiled before either is checked, so one run reports the errors of both. The
// caller owns the program; 0 means failure, already warned about.
unsigned int VisRenderer_BuildProgram(const char* vertexSource, const char* fragmentSource,
                                      const char* what) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, what);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, what);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The program holds on to attached shaders: GL frees them for good only when the program goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        Vision::Error.Warning("%s shader does not link", what);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Needs a current GL context. Calling it again while ready does nothing. If the program cannot be
// built, ready stays false and the engine runs on as without GL.
bool VisRenderer_InitGL() {
    if (g_gl.ready) return true;
    // A new number for each start lets a VisRenderVertexBuffer tell its own names from those of an
    // earlier GL, where the same number may stand for another object.
    ++g_glSession;
    g_gl.program = VisRenderer_BuildProgram(kVertexShader, kFragmentShader, "Debug line");
    if (!g_gl.program) return false;
    g_gl.mvp = glGetUniformLocation(g_gl.program, "uMVP");
    glGenVertexArrays(1, &g_gl.vao);
    glGenBuffers(1, &g_gl.vbo);
    // The vertex array remembers the layout and the buffer it reads from, so Draw has only to bind
    // it and refill that same buffer.
    glBindVertexArray(g_gl.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g_gl.vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    // Makes two sets, [0] for plain reading and [1] for comparing. The entry of
    // VSAMPLER_TEXTURE_OWN is not made and stays 0.
    for (int compare = 0; compare < 2; ++compare)
        for (int group = VSAMPLER_LINEAR_CLAMP; group < VSAMPLER_GROUP_COUNT; ++group) {
            GLuint& sampler = g_gl.samplers[compare][group];
            glGenSamplers(1, &sampler);
            // Neither filter uses mipmaps, so a group's sampler reads the base level alone.
            const GLint filter = group == VSAMPLER_LINEAR_CLAMP ? GL_LINEAR : GL_NEAREST;
            const GLint wrap = group == VSAMPLER_POINT_WRAP ? GL_REPEAT : GL_CLAMP_TO_EDGE;
            glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, filter);
            glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, filter);
            for (GLenum axis : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
                glSamplerParameteri(sampler, axis, wrap);
            // With comparing on, a fetch gives the result of reference <= stored depth instead of
            // the depth itself.
            if (compare) {
                glSamplerParameteri(sampler, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
                glSamplerParameteri(sampler, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
            }
        }
    g_gl.ready = true;
    return true;
}

// The GL context must still be current. ready stays true until the last line because the
// renderer's own release tests it before deleting; resetting it earlier would leave those objects
// behind. Afterwards VisRenderer_InitGL can start afresh.
void VisRenderer_DeInitGL() {
    if (!g_gl.ready) return;
    ReleaseFramebuffers();
    Vision::Renderer.ReleaseGLResources();
    Vision::TextureManager.ReleaseGLResources();
    Vision::Shaders.ReleaseGLResources();
    glDeleteBuffers(1, &g_gl.vbo);
    glDeleteVertexArrays(1, &g_gl.vao);
    glDeleteProgram(g_gl.program);
    // glDeleteSamplers ignores the 0 that each set holds for the group without a sampler.
    for (auto& samplers : g_gl.samplers) glDeleteSamplers(VSAMPLER_GROUP_COUNT, samplers);
    for (GLsync fence : g_gl.paced)
        if (fence) glDeleteSync(fence);
    g_gl = GLState();
}

// Framebuffers go before the textures attached to them. Their map is emptied, so the next bind of
// a context with targets builds a new framebuffer.
void VisRenderer_ReleaseRenderTargets() {
    if (!g_gl.ready) return;
    ReleaseFramebuffers();
    Vision::TextureManager.ReleaseRenderTargets();
}

// Touches only units whose bit is set. BindSamplerGroup clears the bit, so a second call finds
// nothing to do.
void VisRenderer_ResetSamplerGroups() {
    if (!g_gl.ready) return;
    for (int i = 0; i < 32; ++i)
        if (g_gl.samplerUnits & (1u << i)) BindSamplerGroup(i, VSAMPLER_TEXTURE_OWN, nullptr);
}

// Draws 12 frames of 8 layers, 96 covering triangles, into a 512x512 target of its own and then
// waits for the GPU, so the caller stalls. Viewport, blend factors and the four switches are put
// back, but framebuffer 0 stays bound and the line program in use: a context must bind its targets
// and apply its pass again.
void VisRenderer_SettleReleasedStorage() {
    if (!g_gl.ready) return;
    // The driver takes the first of its frames that is done for the next one, so a frame
    // further on is reused only while all before it are still being drawn: each frame here
    // blends a few layers over the whole target, many times the work of handing over the
    // next one, and the lot costs a few milliseconds once a game.
    constexpr int kSize = 512;
    constexpr int kFrames = 12;
    constexpr int kLayers = 8;
    GLuint tex = 0, fbo = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLint blendFunc[4] = {GL_ONE, GL_ZERO, GL_ONE, GL_ZERO};
    // Colour and alpha factors are read apart because glBlendFunc below overwrites both pairs.
    glGetIntegerv(GL_BLEND_SRC_RGB, &blendFunc[0]);
    glGetIntegerv(GL_BLEND_DST_RGB, &blendFunc[1]);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendFunc[2]);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &blendFunc[3]);
    const GLboolean depth = glIsEnabled(GL_DEPTH_TEST), scissor = glIsEnabled(GL_SCISSOR_TEST),
                    cull = glIsEnabled(GL_CULL_FACE), blend = glIsEnabled(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    // Blended, so that no layer hides the one under it from the work.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, kSize, kSize);
    // One triangle over the whole target.
    const std::vector<Vertex> cover = {
        {-1, -1, 0, 0, 0, 0, 0.5f}, {3, -1, 0, 0, 0, 0, 0.5f}, {-1, 3, 0, 0, 0, 0, 0.5f}};
    // The edge between the two far corners, (3, -1) and (-1, 3), runs just through the target's
    // corner (1, 1), so the whole square is covered and the rest is clipped.
    glUseProgram(g_gl.program);
    glUniformMatrix4fv(g_gl.mvp, 1, GL_TRUE, VisMatrix4x4_cl().m);
    glBindVertexArray(g_gl.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g_gl.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(cover.size() * sizeof(Vertex)), cover.data(), GL_STREAM_DRAW);
    for (int i = 0; i < kFrames; ++i) {
        // Drawn directly and not through Draw, so that these triangles stay out of the frame's
        // draw counts.
        for (int layer = 0; layer < kLayers; ++layer) glDrawArrays(GL_TRIANGLES, 0, GLsizei(cover.size()));
        // The flush ends each frame for the driver; without it the layers could be handed over as
        // one lot.
        glFlush();
    }
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &tex);
    glFinish();
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glBlendFuncSeparate(GLenum(blendFunc[0]), GLenum(blendFunc[1]), GLenum(blendFunc[2]),
                        GLenum(blendFunc[3]));
    if (!blend) glDisable(GL_BLEND);
    if (depth) glEnable(GL_DEPTH_TEST);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    if (cull) glEnable(GL_CULL_FACE);
}

// The first two calls find empty slots and do not wait. The third waits for the fence of the
// first, the fourth for that of the second, and so on.
void VisRenderer_PaceQueuedDrawing() {
    if (!g_gl.ready) return;
    // Waits for the part handed over two calls ago, then hands this one over: the part
    // before stays queued, so the renderer's threads never run dry while we wait.
    GLsync& oldest = g_gl.paced[g_gl.nextPaced];
    if (oldest) {
        // The result is not looked at: after a timeout the fence is dropped like a finished one
        // and drawing goes on.
        glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, kPaceWaitNs);
        glDeleteSync(oldest);
    }
    // The fence comes after the commands of this part, so it signals only when they are done. The
    // flush sends both on their way.
    oldest = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    g_gl.nextPaced = (g_gl.nextPaced + 1) % kPacedParts;
}

bool VisRenderer_HasGL() {
    return g_gl.ready;
}

namespace {

// The framebuffer built for one context. version is the context's target version it was built for;
// failed remembers that those targets do not work together, so that the attempt and its warning
// are not repeated on every bind.
struct ContextFramebuffer {
    GLuint fbo = 0;
    int version = -1;
    bool failed = false;
};

// Framebuffers by context; never destroyed, so that contexts going at exit find it.
std::map<const VisRenderContext_cl*, ContextFramebuffer>& Framebuffers() {
    static auto* m = new std::map<const VisRenderContext_cl*, ContextFramebuffer>();
    return *m;
}

// Runs before the caller tests for GL, so headless runs record targets too. Slot -1 stands for the
// depth-stencil target; empty slots give no event.
void RecordTargets(const VisRenderContext_cl& ctx) {
    if (!Vision::Recorder.IsEnabled()) return;
    for (int i = 0; i < 4; ++i)
        if (VisRenderableTexture_cl* t = ctx.GetRenderTarget(i))
            Vision::Recorder.RecordTarget(i, t->GetFilename(), t->GetConfig().m_eFormat,
                                          t->GetConfig().m_iWidth, t->GetConfig().m_iHeight);
    if (VisRenderableTexture_cl* t = ctx.GetDepthStencilTarget())
        Vision::Recorder.RecordTarget(-1, t->GetFilename(), t->GetConfig().m_eFormat, t->GetConfig().m_iWidth,
                                      t->GetConfig().m_iHeight);
}

} // namespace

// Binds the window or the context's framebuffer and sets a viewport to match. The framebuffer is
// rebuilt only when the context's target version has changed, so a change of targets must change
// that version. False means the window is bound instead of targets that cannot be used together.
bool VisRenderer_BindContextTargets(const VisRenderContext_cl& ctx) {
    RecordTargets(ctx);
    if (!g_gl.ready) return true;
    if (!ctx.HasRenderTargets()) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, ctx.GetWidth(), ctx.GetHeight());
        return true;
    }
    // The first bind of a context makes an empty entry here, which stays until the context is
    // forgotten or the framebuffers are released.
    ContextFramebuffer& fb = Framebuffers()[&ctx];
    int w = 0, h = 0;
    // Runs downwards so that the lowest usable colour target sets the size last; the depth target
    // counts only when no colour target gave one. With 64x48 in slot 0 and 32x32 in slot 1 the
    // viewport is 64x48.
    for (int i = 3; i >= -1; --i) {
        VisRenderableTexture_cl* t = i >= 0 ? ctx.GetRenderTarget(i) : ctx.GetDepthStencilTarget();
        if (t && t->IsUsable() && (i >= 0 || w == 0))
            w = t->GetConfig().m_iWidth, h = t->GetConfig().m_iHeight;
    }
    if (fb.version != ctx.GetTargetVersion()) {
        if (fb.fbo) glDeleteFramebuffers(1, &fb.fbo);
        // This clears failed as well, so changed targets get a new try.
        fb = ContextFramebuffer();
        fb.version = ctx.GetTargetVersion();
        glGenFramebuffers(1, &fb.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fb.fbo);
        GLenum buffers[4] = {GL_NONE, GL_NONE, GL_NONE, GL_NONE};
        int count = 0;
        bool depthAttached = false;
        for (int i = 0; i < 4; ++i) {
            VisRenderableTexture_cl* t = ctx.GetRenderTarget(i);
            const GLuint tex = t ? t->GetGLHandle() : 0;
            if (!tex) continue;
            if (t->IsDepthTarget()) {
                // A depth map rendered as target 0 (shadow maps) takes the depth attachment;
                // the context's depth-stencil target then stays unattached.
                if (!depthAttached)
                    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
                depthAttached = true;
                continue;
            }
            glFramebufferTexture2D(GL_FRAMEBUFFER, GLenum(GL_COLOR_ATTACHMENT0 + i), GL_TEXTURE_2D, tex, 0);
            buffers[i] = GLenum(GL_COLOR_ATTACHMENT0 + i);
            // One past the highest colour slot, not the number of targets: slots 0 and 2 give 3,
            // with GL_NONE kept for slot 1, so that shader output 2 still reaches slot 2.
            count = i + 1;
        }
        if (VisRenderableTexture_cl* d = depthAttached ? nullptr : ctx.GetDepthStencilTarget())
            if (const GLuint tex = d->GetGLHandle()) {
                const int f = d->GetConfig().m_eFormat;
                // A format with stencil goes to the combined attachment point; attached as depth
                // alone, it would leave the shadow volume states nothing to count in.
                const bool stencil = f == VTF_DEPTHSTENCIL || f == VTF_DEPTHSTENCIL_SHADOW;
                glFramebufferTexture2D(GL_FRAMEBUFFER,
                                       stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                       GL_TEXTURE_2D, tex, 0);
            }
        if (count) {
            glDrawBuffers(count, buffers);
            glReadBuffer(GL_COLOR_ATTACHMENT0);
        } else {
            // With depth alone there is no colour to draw or read. The default buffers name a
            // colour attachment that is not there, for which GL may call the framebuffer
            // incomplete.
            glDrawBuffer(GL_NONE);
            glReadBuffer(GL_NONE);
        }
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            Vision::Error.Warning("Render targets of context '%s' cannot be used together (status 0x%x)",
                                  ctx.GetName(), unsigned(status));
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDeleteFramebuffers(1, &fb.fbo);
            // The version stays as set, so with failed the next binds go straight to the window
            // until the targets change.
            fb.fbo = 0;
            fb.failed = true;
        }
    }
    if (fb.failed) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, ctx.GetWidth(), ctx.GetHeight());
        return false;
    }
    // Bound here again because an unchanged framebuffer skips the building above.
    glBindFramebuffer(GL_FRAMEBUFFER, fb.fbo);
    glViewport(0, 0, w, h);
    return true;
}

namespace {
// Callers make sure GL is ready. Emptying the map also drops the failed marks, so every context's
// targets are tried anew.
void ReleaseFramebuffers() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    for (auto& [ctx, fb] : Framebuffers())
        if (fb.fbo) glDeleteFramebuffers(1, &fb.fbo);
    Framebuffers().clear();
}
} // namespace

void VisRenderer_BindWindow() {
    if (g_gl.ready) glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The map goes by address: an entry left behind could hand a later context at the same address the
// old one's framebuffer. A context without an entry is passed over.
void VisRenderer_ForgetContext(const VisRenderContext_cl* ctx) {
    auto& all = Framebuffers();
    auto it = all.find(ctx);
    if (it == all.end()) return;
    if (it->second.fbo && g_gl.ready) glDeleteFramebuffers(1, &it->second.fbo);
    all.erase(it);
}

// Clears whichever framebuffer is bound, so the window has to be bound first.
void VisRenderer_BeginFrame(int width, int height) {
    if (!g_gl.ready) return;
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The context's targets must be bound already. GUI contexts and those without auto-clear keep what
// is there. The clear is recorded and told to the targets before the test for GL, so both happen
// in headless runs as well.
void VisRenderer_BeginContext(const VisRenderContext_cl& ctx) {
    const VColorRef c = ctx.GetClearColor();
    if (ctx.IsGuiContext() || !ctx.GetAutoClear()) return;
    // Packs the colour as 0xRRGGBBAA: 255, 128, 0, 255 gives ff8000ff.
    Vision::Recorder.RecordClear(3, uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a,
                                 1.0f, 0);
    const float colour[4] = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}, depth[4] = {1, 0, 0, 1};
    for (int i = 0; i < 4; ++i)
        if (VisRenderableTexture_cl* t = ctx.GetRenderTarget(i)) t->SetClearValue(colour);
    if (VisRenderableTexture_cl* t = ctx.GetDepthStencilTarget()) t->SetClearValue(depth);
    if (!g_gl.ready) return;
    glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    // A pass may have left the depth or colour writes off: a clear needs them on.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// Lines go first and triangles after them with blending on, so a see-through triangle mixes with
// the lines already drawn. Both are tested against the scene's depth; on return the depth test is
// off.
void VisRenderer_DrawDebugQueue(const VisGame_cl& game, const VisRenderContext_cl& ctx) {
    if (!g_gl.ready) return;
    const VisMatrix4x4_cl mvp = ctx.GetProjectionMatrix() * ctx.GetViewMatrix();
    std::vector<Vertex> v;
    v.reserve(game.GetQueuedLines().size() * 2);
    for (const VisDebugLine_t& l : game.GetQueuedLines()) {
        PushVertex(v, l.a, l.color, l.color.a / 255.0f);
        PushVertex(v, l.b, l.color, l.color.a / 255.0f);
    }
    glEnable(GL_DEPTH_TEST);
    Draw(v, GL_LINES, mvp);
    v.clear();
    for (const VisDebugTriangle_t& t : game.GetQueuedTriangles()) {
        // The two kinds of see-through multiply: transparency 0.25 and colour alpha 204 give 0.75
        // * 0.8 = 0.6.
        const float alpha = (1.0f - t.transparency) * (t.color.a / 255.0f);
        PushVertex(v, t.a, t.color, alpha);
        PushVertex(v, t.b, t.color, alpha);
        PushVertex(v, t.c, t.color, alpha);
    }
    if (!v.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        Draw(v, GL_TRIANGLES, mvp);
        glDisable(GL_BLEND);
    }
    glDisable(GL_DEPTH_TEST);
}

void VisRenderer_DrawDebugQueue2D(const VisGame_cl& game, int width, int height) {
    if (!g_gl.ready || game.GetQueuedLines2D().empty() || width <= 0 || height <= 0) return;
    // Pixels (top-left origin) to clip space.
    VisMatrix4x4_cl ortho;
    // At width 800, x 0 goes to -1, 400 to 0 and 800 to 1. The negative y factor turns the picture
    // over: row 0 goes to 1 and row height to -1.
    ortho(0, 0) = 2.0f / float(width);
    ortho(0, 3) = -1.0f;
    ortho(1, 1) = -2.0f / float(height);
    ortho(1, 3) = 1.0f;
    std::vector<Vertex> v;
    for (const VisDebugLine_t& l : game.GetQueuedLines2D()) {
        PushVertex(v, l.a, l.color, l.color.a / 255.0f);
        PushVertex(v, l.b, l.color, l.color.a / 255.0f);
    }
    glViewport(0, 0, width, height);
    Draw(v, GL_LINES, ortho);
}

// ---- VisRenderer_cl ----

VisRenderer_cl Vision::Renderer;

namespace {

// A number outside the enum gives GL_ONE.
GLenum GLBlend(VBlendFactor_e f) {
    switch (f) {
        case VBLEND_ZERO: return GL_ZERO;
        case VBLEND_ONE: return GL_ONE;
        case VBLEND_SRC_COLOR: return GL_SRC_COLOR;
        case VBLEND_INV_SRC_COLOR: return GL_ONE_MINUS_SRC_COLOR;
        case VBLEND_SRC_ALPHA: return GL_SRC_ALPHA;
        case VBLEND_INV_SRC_ALPHA: return GL_ONE_MINUS_SRC_ALPHA;
        case VBLEND_DST_COLOR: return GL_DST_COLOR;
        case VBLEND_INV_DST_COLOR: return GL_ONE_MINUS_DST_COLOR;
        case VBLEND_DST_ALPHA: return GL_DST_ALPHA;
        case VBLEND_INV_DST_ALPHA: return GL_ONE_MINUS_DST_ALPHA;
    }
    return GL_ONE;
}

// These words become the text of recorded draws, so changing one changes the recorder's lines.
const char* PrimitiveName(VisPrimitiveType_e t) {
    switch (t) {
        case VPRIM_TRIANGLES: return "triangles";
        case VPRIM_TRISTRIP: return "tristrip";
        case VPRIM_LINES: return "lines";
        case VPRIM_POINTS: return "points";
    }
    return "?";
}

// Writes up to four floats (or a matrix) into a uniform of whatever float type the shader
// declared.
void SetUniform(const VisShaderProgram_t::Uniform& u, const float* v, int registers = 1) {
    // Types not listed, samplers among them, are skipped. The smaller count keeps the upload
    // within the array the shader declared: 8 registers into a vec4[4] write 4. Twelve registers
    // are three matrices.
    switch (u.type) {
        case GL_FLOAT: glUniform1f(u.location, v[0]); break;
        case GL_FLOAT_VEC2: glUniform2f(u.location, v[0], v[1]); break;
        case GL_FLOAT_VEC3: glUniform3f(u.location, v[0], v[1], v[2]); break;
        case GL_FLOAT_VEC4: glUniform4fv(u.location, std::min(registers, u.size), v); break;
        case GL_FLOAT_MAT4:
            // Our matrices are stored row by row; four registers are four rows.
            glUniformMatrix4fv(u.location, std::min(registers / 4, u.size), GL_TRUE, v);
            break;
        default: break;
    }
}

} // namespace

// Copies the context's values, so a camera or context changed later needs another call. The world
// matrix goes back to identity; without a camera the eye keeps its earlier position.
void VisRenderer_cl::SetViewFromContext(const VisRenderContext_cl& ctx) {
    m_world.SetIdentity();
    m_view = ctx.GetViewMatrix();
    m_proj = ctx.GetProjectionMatrix();
    if (ctx.GetCamera()) m_eye = ctx.GetCamera()->GetPosition();
    SetScreenSize(ctx.GetWidth(), ctx.GetHeight());
    float n, f;
    ctx.GetClipPlanes(n, f);
    m_fFarClip = f;
}

// Null goes back to the current context's projection; with no current context the matrix stays.
// Nothing is uploaded here: shaders see the change at the next ApplyPass, which sends the matrices
// anew.
void VisRenderer_cl::SetCurrentProjectionMatrix(const VisMatrix4x4_cl* m) {
    Vision::Recorder.RecordProjection(m == nullptr);
    if (m)
        m_proj = *m;
    else if (const VisRenderContext_cl* ctx = VisRenderContext_cl::GetCurrentContext())
        m_proj = ctx->GetProjectionMatrix();
}

// Holds the size and its inverses: 640x480 gives 640, 480, 1/640 and 1/480. A size of 0 or less
// counts as 1, so the division holds.
void VisRenderer_cl::SetScreenSize(int w, int h) {
    m_screen[0] = float(std::max(w, 1)), m_screen[1] = float(std::max(h, 1));
    m_screen[2] = 1.0f / m_screen[0], m_screen[3] = 1.0f / m_screen[1];
}

// The direction is stored with length 1 and w 0. The intensity travels as the colour's fourth
// value and is not multiplied in here, so a shader that wants it has to apply it.
void VisRenderer_cl::SetSun(const VisVector_cl& dir, float r, float g, float b, float intensity) {
    const VisVector_cl d = dir.GetNormalized();
    m_sunDir[0] = d.x, m_sunDir[1] = d.y, m_sunDir[2] = d.z, m_sunDir[3] = 0.0f;
    m_sunColor[0] = r, m_sunColor[1] = g, m_sunColor[2] = b, m_sunColor[3] = intensity;
}

void VisRenderer_cl::SetGlobalAmbientColor(float r, float g, float b, float a) {
    m_ambient[0] = r, m_ambient[1] = g, m_ambient[2] = b, m_ambient[3] = a;
}

void VisRenderer_cl::GetGlobalAmbientColor(float out[4]) const {
    std::copy_n(m_ambient, 4, out);
}

// Gives a white sun shining down the z axis at intensity 1, black ambient light and no fog.
void VisRenderer_cl::ResetLighting() {
    SetSun(VisVector_cl(0, 0, -1), 1.0f, 1.0f, 1.0f, 1.0f);
    SetGlobalAmbientColor(0.0f, 0.0f, 0.0f, 1.0f);
    SetFog(false, 0.0f, 0.0f, VColorRef(0, 0, 0, 255));
}

// The switch reaches the shader as the third parameter, 1 or 0, beside start and end, which are
// sent even while fog is off.
void VisRenderer_cl::SetFog(bool on, float start, float end, VColorRef c) {
    m_fogParams[0] = start, m_fogParams[1] = end, m_fogParams[2] = on ? 1.0f : 0.0f, m_fogParams[3] = 0.0f;
    m_fogColor[0] = c.r / 255.0f, m_fogColor[1] = c.g / 255.0f, m_fogColor[2] = c.b / 255.0f,
    m_fogColor[3] = c.a / 255.0f;
}

void VisRenderer_cl::GetFog(float params[4], float colour[4]) const {
    std::copy_n(m_fogParams, 4, params);
    std::copy_n(m_fogColor, 4, colour);
}

// The renderer holds one reference to its handler. The new one is taken before the old one is let
// go; setting the same handler again changes no count, and null only releases.
void VisRenderer_cl::SetTimeOfDayHandler(IVTimeOfDay* handler) {
    if (handler == m_pTimeOfDay) return;
    if (handler) handler->AddRef();
    if (m_pTimeOfDay) m_pTimeOfDay->Release();
    m_pTimeOfDay = handler;
}

// Sends the renderer's present values to the uniforms the program declares; names it lacks are
// passed over. Matrices, sun or fog set after ApplyPass therefore reach the shader only at the
// next one.
void VisRenderer_cl::UploadBuiltins(VCompiledShaderPass& pass) {
    const VisShaderProgram_t* prog = pass.GetProgram();
    // For column vectors the rightmost matrix works first: world, then view, then projection.
    const VisMatrix4x4_cl wvp = m_proj * m_view * m_world;
    const float eye[4] = {m_eye.x, m_eye.y, m_eye.z, 1.0f};
    const float far[4] = {m_fFarClip, 0, 0, 0}, time[4] = {m_fTime, 0, 0, 0};
    const struct {
        const char* name;
        const float* v;
        int registers;
    } values[] = {{"uMatWorld", m_world.m, 4},
                  {"uMatView", m_view.m, 4},
                  {"uMatProj", m_proj.m, 4},
                  {"uMatWorldViewProj", wvp.m, 4},
                  {"uEyePos", eye, 1},
                  {"uScreenSize", m_screen, 1},
                  {"uFarClip", far, 1},
                  {"uSunDir", m_sunDir, 1},
                  {"uSunColor", m_sunColor, 1},
                  {"uGlobalAmbient", m_ambient, 1},
                  {"uFogParams", m_fogParams, 1},
                  {"uFogColor", m_fogColor, 1},
                  {"uTime", time, 1}};
    for (const auto& b : values)
        if (const VisShaderProgram_t::Uniform* u = prog->FindUniform(b.name))
            SetUniform(*u, b.v, b.registers);
}

// The pass's program must be in use, because glUniform calls write to the current one.
void VisRenderer_cl::UploadConstants(VCompiledShaderPass& pass) {
    const VisShaderProgram_t* prog = pass.GetProgram();
    IVConstantBuffer& cb = pass.GetConstantBuffer();
    // The lists are made anew only when the program is another than last time. For constants they
    // hold indexes into prog->uniforms, as SetUniform needs type and size; for samplers they hold
    // GL locations. -1 marks a name the program does not have, such as one the shader compiler
    // dropped as unused.
    if (pass.m_iLocationsOf != prog->program) {
        // Locations of this pass's names in the (re)linked program.
        pass.m_constantLocations.assign(size_t(cb.GetConstantCount()), -1);
        for (int i = 0; i < cb.GetConstantCount(); ++i)
            if (const VisShaderProgram_t::Uniform* u = prog->FindUniform(cb.GetConstant(i).name.c_str()))
                pass.m_constantLocations[size_t(i)] = int(u - prog->uniforms.data());
        pass.m_samplerLocations.assign(size_t(pass.GetSamplerCount()), -1);
        for (int i = 0; i < pass.GetSamplerCount(); ++i)
            if (const VisShaderProgram_t::Uniform* u = prog->FindUniform(pass.GetSamplerName(i)))
                pass.m_samplerLocations[size_t(i)] = u->location;
        pass.m_iLocationsOf = prog->program;
        cb.SetDirty(true);
    }
    // A program is shared by passes with different values: upload on every apply.
    for (int i = 0; i < cb.GetConstantCount(); ++i) {
        const int k = pass.m_constantLocations[size_t(i)];
        if (k < 0) continue;
        const IVConstantBuffer::Constant& c = cb.GetConstant(i);
        SetUniform(prog->uniforms[size_t(k)], c.values.data(), c.registers);
    }
    cb.SetDirty(false);
    for (int i = 0; i < pass.GetSamplerCount(); ++i) {
        glActiveTexture(GLenum(GL_TEXTURE0 + i));
        VTextureObject* t = pass.GetSamplerTexture(i);
        // An empty slot gets the manager's plain white texture, so the shader does not read what
        // an earlier pass left on the unit.
        if (!t) t = Vision::TextureManager.GetPlainWhiteTexture();
        const int type = t->GetTextureType();
        glBindTexture(type == VTEXTURETYPE_3D        ? GL_TEXTURE_3D
                      : type == VTEXTURETYPE_CUBEMAP ? GL_TEXTURE_CUBE_MAP
                                                     : GL_TEXTURE_2D,
                      t->GetGLHandle());
        // Slot i uses texture unit i, and the sampler uniform is told so. The texture is bound
        // even if the program lacks that sampler.
        if (pass.m_samplerLocations[size_t(i)] >= 0) glUniform1i(pass.m_samplerLocations[size_t(i)], i);
        BindSamplerGroup(i, pass.GetSamplerGroup(i), t);
    }
    // Units past the pass's slots read with their textures' own settings again, for the
    // draws that bind textures themselves.
    for (int i = pass.GetSamplerCount(); i < 32; ++i)
        if (g_gl.samplerUnits & (1u << i)) BindSamplerGroup(i, VSAMPLER_TEXTURE_OWN, nullptr);
    // Code that binds a texture without choosing a unit, such as CopyToTexture, then works on unit
    // 0 and leaves the other slots alone.
    glActiveTexture(GL_TEXTURE0);
}

namespace {

// The GL side of a stencil state; every other number tests nothing. Only a change of
// state touches GL (most passes of a frame ask for none), and the colour writes only on
// the way into and out of the volume state, so that the masks others set per target
// around a draw hold.
void ApplyStencilGL(int state) {
    // Unknown numbers become none before the comparison, so the remembered state is one of the
    // three known ones.
    if (state != VIS_STENCIL_SHADOW_VOLUME && state != VIS_STENCIL_OUTSIDE_SHADOW) state = VIS_STENCIL_NONE;
    // Compares with what was last set here; stencil settings changed by direct GL calls elsewhere
    // would go unnoticed.
    if (state == g_gl.stencilState) return;
    const bool volume = state == VIS_STENCIL_SHADOW_VOLUME,
               wasVolume = g_gl.stencilState == VIS_STENCIL_SHADOW_VOLUME;
    g_gl.stencilState = state;
    if (volume || wasVolume) {
        const GLboolean colour = volume ? GL_FALSE : GL_TRUE;
        glColorMask(colour, colour, colour, colour);
    }
    // Clamping depth instead of clipping at the near and far planes keeps a volume closed when it
    // reaches past them; a volume cut open would count wrongly.
    if (volume)
        glEnable(GL_DEPTH_CLAMP);
    else if (wasVolume)
        glDisable(GL_DEPTH_CLAMP);
    if (volume) {
        glEnable(GL_STENCIL_TEST);
        glStencilMask(0xFF);
        glStencilFunc(GL_ALWAYS, 0, 0xFF);
        // Counts where the depth test fails, which is where a face lies behind the visible
        // surface. A volume wholly behind the surface adds 1 and takes 1 away, leaving 0; one
        // around the surface has only its back face behind and leaves 1. The wrapping kinds matter
        // when a front face is drawn first: 0 goes to 255 and the back face brings it to 0 again.
        glStencilOpSeparate(GL_BACK, GL_KEEP, GL_INCR_WRAP, GL_KEEP);
        glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_DECR_WRAP, GL_KEEP);
    } else if (state == VIS_STENCIL_OUTSIDE_SHADOW) {
        glEnable(GL_STENCIL_TEST);
        // Draws only where the count is 0 and writes no stencil, so the counts serve any number of
        // such draws.
        glStencilMask(0);
        glStencilFunc(GL_EQUAL, 0, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    } else {
        glDisable(GL_STENCIL_TEST);
        // A stencil clear obeys this mask, so it is opened again for the next one.
        glStencilMask(0xFF);
    }
}

} // namespace

// Sets the state for passes that ask for none of their own. It is remembered without GL too, and
// given to GL at once, not only at the next ApplyPass.
void VisRenderer_cl::SetStencilState(int state) {
    m_iStencilState = state;
    if (g_gl.ready) ApplyStencilGL(state);
}

// Makes this the pass that the draw calls use. The old one is dropped first, so after a false
// return pass draws are ignored until another apply succeeds. Blend, depth and cull settings are
// all set anew, so nothing is carried over from the pass before. Without GL the pass is recorded
// and chosen, and the result is true.
bool VisRenderer_cl::ApplyPass(VCompiledShaderPass* pass) {
    m_pPass = nullptr;
    if (!pass || !pass->IsUsable()) return false;
    // The pass's own state wins; the renderer's stands in only where the pass has none.
    const int stencil =
        pass->GetStencilState() != VIS_STENCIL_NONE ? pass->GetStencilState() : m_iStencilState;
    // The event copies constants and texture names as they are now, so later changes do not alter
    // it. It is noted before compiling, so a pass whose shader fails to compile is in the list
    // too.
    if (Vision::Recorder.IsEnabled()) {
        VisRecordedEvent_t e;
        e.kind = VREC_PASS;
        e.name = pass->GetOwnerName();
        e.index = pass->GetPassIndex();
        e.value = stencil;
        const IVConstantBuffer& cb = pass->GetConstantBuffer();
        for (int i = 0; i < cb.GetConstantCount(); ++i)
            e.constants.emplace_back(cb.GetConstant(i).name, cb.GetConstant(i).values);
        for (int i = 0; i < pass->GetSamplerCount(); ++i) {
            VTextureObject* t = pass->GetSamplerTexture(i);
            e.textures.emplace_back(t ? t->GetFilename() : "");
        }
        Vision::Recorder.Record(std::move(e));
    }
    m_pPass = pass;
    if (!g_gl.ready) return true;
    if (!Vision::Shaders.EnsureCompiled(*pass)) {
        m_pPass = nullptr;
        return false;
    }
    glUseProgram(pass->GetProgram()->program);
    UploadBuiltins(*pass);
    UploadConstants(*pass);
    if (pass->IsBlendEnabled()) {
        glEnable(GL_BLEND);
        glBlendFunc(GLBlend(pass->GetSrcBlend()), GLBlend(pass->GetDstBlend()));
    } else {
        glDisable(GL_BLEND);
    }
    if (pass->GetDepthTest() || pass->GetDepthWrite()) {
        // GL writes depth only with its test on: a pass that writes without testing
        // passes every fragment.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(!pass->GetDepthTest()                        ? GL_ALWAYS
                    : pass->GetDepthFunc() == VDEPTHFUNC_GREATER ? GL_GREATER
                                                                 : GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(pass->GetDepthWrite() ? GL_TRUE : GL_FALSE);
    if (pass->GetCullMode() == VCULL_NONE) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(pass->GetCullMode() == VCULL_FRONT ? GL_FRONT : GL_BACK);
    }
    // Volumes are counted strictly behind the scene: a surface exactly at a volume's face
    // is outside it.
    if (stencil == VIS_STENCIL_SHADOW_VOLUME) glDepthFunc(GL_LESS);
    ApplyStencilGL(stencil);
    return true;
}

// Left-over vertices make no primitive: 7 vertices are 2 triangles, 5 are a strip of 3, and 1 is a
// strip of 0.
int VisRenderer_cl::GetPrimitiveCount(VisPrimitiveType_e type, int n) {
    switch (type) {
        case VPRIM_TRIANGLES: return n / 3;
        case VPRIM_TRISTRIP: return std::max(n - 2, 0);
        case VPRIM_LINES: return n / 2;
        case VPRIM_POINTS: return n;
    }
    return 0;
}

// Pass draws and the debug drawing both count here. The totals run on until BeginFrameCounters
// moves them to the last-frame values.
void VisRenderer_cl::CountDraw(int primitives) {
    ++m_iDraws;
    m_iPrimitives += std::max(primitives, 0);
}

// The rectangle counts from the top left while GL counts from the bottom, so y is turned over: y
// 100 and height 50 in a target 600 high give 450. targetHeight must be that of the bound target,
// or the cut sits at the wrong height.
void VisRenderer_cl::SetScissorRect(int x, int y, int width, int height, int targetHeight) {
    m_bScissor = true;
    m_scissor[0] = x, m_scissor[1] = y, m_scissor[2] = width, m_scissor[3] = height;
    if (!g_gl.ready) return;
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, targetHeight - (y + height), std::max(width, 0), std::max(height, 0));
}

void VisRenderer_cl::ClearScissorRect() {
    m_bScissor = false;
    if (g_gl.ready) glDisable(GL_SCISSOR_TEST);
}

// Stands before the pass draws: with no pass applied, or too few vertices for one primitive,
// nothing is recorded, counted or drawn. Callers run it before testing for GL, so headless runs
// give the same events and counts.
bool VisRenderer_cl::RecordVertices(int count, VisPrimitiveType_e type) {
    const int prims = GetPrimitiveCount(type, count);
    if (prims <= 0 || !m_pPass) return false;
    Vision::Recorder.RecordDraw(m_pPass->GetOwnerName(), m_pPass->GetPassIndex(), PrimitiveName(type), prims);
    CountDraw(prims);
    return true;
}

namespace {

// The render vertex's attributes from the bound array buffer, into the bound vertex array.
void SetRenderVertexLayout() {
    // Shaders must take position, normal, colour, uv0 and uv1 at locations 0 to 4. The offsets
    // follow the struct if its fields move, but a changed field type must be changed here too.
    const GLsizei stride = sizeof(VisRenderVertex_t);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(VisRenderVertex_t, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(VisRenderVertex_t, normal)));
    // 0xAARRGGBB in a little-endian word is the bytes b, g, r, a: GL's BGRA order.
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(VisRenderVertex_t, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(VisRenderVertex_t, uv0)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(VisRenderVertex_t, uv1)));
}

} // namespace

// For vertices that change from call to call: v is copied into one shared buffer that each call
// refills, so the caller may reuse its memory at once. ApplyPass has to come first.
void VisRenderer_cl::DrawVertices(const VisRenderVertex_t* v, int count, VisPrimitiveType_e type) {
    if (!v || !RecordVertices(count, type)) return;
    if (!g_gl.ready) return;
    // Made on first use. ReleaseGLResources sets m_vao back to 0, so a restarted GL gets new ones.
    // The layout is kept in the vertex array and needs setting only once.
    if (!m_vao) {
        glGenVertexArrays(1, &m_vao);
        glGenBuffers(1, &m_vbo);
        glBindVertexArray(m_vao);
        glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
        SetRenderVertexLayout();
    }
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(size_t(count) * sizeof(VisRenderVertex_t)), v, GL_STREAM_DRAW);
    const GLenum mode = type == VPRIM_TRISTRIP ? GL_TRIANGLE_STRIP
                        : type == VPRIM_LINES  ? GL_LINES
                        : type == VPRIM_POINTS ? GL_POINTS
                                               : GL_TRIANGLES;
    glDrawArrays(mode, 0, count);
    glBindVertexArray(0);
}

// Draws from vertices already uploaded. first and count are in indices when the buffer has them,
// otherwise in vertices.
void VisRenderer_cl::DrawVertexBuffer(const VisRenderVertexBuffer& buffer, int first, int count,
                                      VisPrimitiveType_e type) {
    if (first < 0 || !RecordVertices(count, type)) return;
    const GLuint vao = buffer.GetVertexArray();
    if (!g_gl.ready || !vao) return;
    const GLenum mode = type == VPRIM_TRISTRIP ? GL_TRIANGLE_STRIP
                        : type == VPRIM_LINES  ? GL_LINES
                        : type == VPRIM_POINTS ? GL_POINTS
                                               : GL_TRIANGLES;
    glBindVertexArray(vao);
    const int bytes = buffer.GetIndexBytes();
    // GL takes the start in the index buffer as a byte offset: first 6 with 2-byte indices is byte
    // 12.
    if (bytes > 0)
        glDrawElements(mode, count, bytes == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                       reinterpret_cast<void*>(size_t(first) * size_t(bytes)));
    else
        glDrawArrays(mode, first, count);
    glBindVertexArray(0);
}

// After GL was shut down and started again the session numbers differ, so the old names are not
// taken for live ones although m_vao is not 0.
bool VisRenderVertexBuffer::IsReady() const {
    return m_vao && g_gl.ready && m_session == g_glSession;
}

bool VisRenderVertexBuffer::Set(const VisRenderVertex_t* v, int count, const uint16_t* indices,
                                int indexCount) {
    return Upload(v, count, indices, indexCount, 2);
}

bool VisRenderVertexBuffer::Set(const VisRenderVertex_t* v, int count, const uint32_t* indices,
                                int indexCount) {
    return Upload(v, count, indices, indexCount, 4);
}

// The old contents are freed first, so after a false return the buffer is empty. Without indices
// m_iIndexBytes is 0, which makes DrawVertexBuffer draw the vertices in stored order.
bool VisRenderVertexBuffer::Upload(const VisRenderVertex_t* v, int count, const void* indices, int indexCount,
                                   int indexBytes) {
    Free();
    if (!g_gl.ready || !v || count <= 0) return false;
    m_session = g_glSession;
    m_iIndexBytes = indices && indexCount > 0 ? indexBytes : 0;
    glGenVertexArrays(1, &m_vao);
    glGenBuffers(1, &m_vbo);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(size_t(count) * sizeof(VisRenderVertex_t)), v, GL_STATIC_DRAW);
    SetRenderVertexLayout();
    if (m_iIndexBytes > 0) {
        glGenBuffers(1, &m_ibo);
        // Bound while the vertex array is, which thereby remembers it. That is why the vertex
        // array is unbound below and the index buffer is not.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(size_t(indexCount) * size_t(m_iIndexBytes)), indices,
                     GL_STATIC_DRAW);
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

void VisRenderVertexBuffer::Free() {
    // Names of a GL that was shut down went with it.
    if (IsReady()) {
        glDeleteVertexArrays(1, &m_vao);
        glDeleteBuffers(1, &m_vbo);
        if (m_ibo) glDeleteBuffers(1, &m_ibo);
    }
    // Cleared in either case, so a second Free has nothing left to delete.
    m_vao = m_vbo = m_ibo = 0;
    m_iIndexBytes = 0;
}

// Belongs between two frames: called twice in one, it would overwrite the last frame's totals with
// a part of the present one. It also takes the timer results that have arrived, without waiting
// for others.
void VisRenderer_cl::BeginFrameCounters() {
    m_iLastDraws = m_iDraws, m_iLastPrimitives = m_iPrimitives;
    m_iDraws = m_iPrimitives = 0;
    CollectTimers(false);
}

bool VisRenderer_cl::HasGPUTimers() const {
    return g_gl.ready;
}

// Times the GL work from here to EndGPUTimer under this name. GL allows one open time query, so
// sections cannot nest: beginning a second one ends the first at that point. The same name uses
// its query again and its old result is replaced.
void VisRenderer_cl::BeginGPUTimer(const char* name) {
    if (!g_gl.ready || !name) return;
    if (m_iOpenTimer >= 0) EndGPUTimer();
    int k = -1;
    for (size_t i = 0; i < m_timers.size(); ++i)
        if (m_timers[i].name == name) k = int(i);
    if (k < 0) {
        m_timers.push_back({name, 0, false, -1.0f});
        k = int(m_timers.size()) - 1;
    }
    Timer& t = m_timers[size_t(k)];
    // A section measured again before its last result arrived waits for it first.
    if (t.pending) CollectTimers(true);
    if (!t.query) glGenQueries(1, &t.query);
    glBeginQuery(GL_TIME_ELAPSED, t.query);
    m_iOpenTimer = k;
}

void VisRenderer_cl::EndGPUTimer() {
    if (m_iOpenTimer < 0 || !g_gl.ready) return;
    glEndQuery(GL_TIME_ELAPSED);
    // The GPU may still be working on the section, so its time is only marked as due and read
    // later by CollectTimers.
    m_timers[size_t(m_iOpenTimer)].pending = true;
    m_iOpenTimer = -1;
}

// With wait, reading a result blocks until the GPU has got there. Without it, unfinished sections
// stay pending for a later call and keep their earlier time.
void VisRenderer_cl::CollectTimers(bool wait) {
    if (!g_gl.ready) return;
    for (Timer& t : m_timers) {
        if (!t.pending) continue;
        GLint available = 0;
        if (!wait) glGetQueryObjectiv(t.query, GL_QUERY_RESULT_AVAILABLE, &available);
        if (!wait && !available) continue;
        GLuint64 ns = 0;
        glGetQueryObjectui64v(t.query, GL_QUERY_RESULT, &ns);
        // Nanoseconds to milliseconds: 2500000 becomes 2.5.
        t.lastMs = float(double(ns) / 1.0e6);
        t.pending = false;
    }
}

// Ends an open section first, since a query has no result before its end. The caller stalls until
// the GPU is through with the pending sections.
void VisRenderer_cl::FlushGPUTimers() {
    if (m_iOpenTimer >= 0) EndGPUTimer();
    CollectTimers(true);
}

// The last time that arrived, perhaps from an earlier frame. -1 means an unknown name or no result
// yet.
float VisRenderer_cl::GetGPUTimeMs(const char* name) const {
    for (const Timer& t : m_timers)
        if (name && t.name == name) return t.lastMs;
    return -1.0f;
}

// Ends a running query before deleting it. The members are reset even without GL, so names from
// the old GL are not used in the next.
void VisRenderer_cl::ReleaseGLResources() {
    if (g_gl.ready) {
        if (m_iOpenTimer >= 0) glEndQuery(GL_TIME_ELAPSED);
        for (Timer& t : m_timers)
            if (t.query) glDeleteQueries(1, &t.query);
        if (m_vao) glDeleteVertexArrays(1, &m_vao);
        if (m_vbo) glDeleteBuffers(1, &m_vbo);
    }
    m_timers.clear();
    m_iOpenTimer = -1;
    m_vao = m_vbo = 0;
    m_pPass = nullptr;
}

// ---- occlusion queries ----

bool VisRenderer_cl::HasOcclusionQueries() const {
    return g_gl.ready;
}

// The caller owns the query and gives it back to DeleteOcclusionQuery. 0 means there is no GL, and
// the other query functions take it as nothing to do.
unsigned int VisRenderer_cl::CreateOcclusionQuery() {
    if (!g_gl.ready) return 0;
    GLuint q = 0;
    glGenQueries(1, &q);
    return q;
}

void VisRenderer_cl::DeleteOcclusionQuery(unsigned int query) {
    if (g_gl.ready && query) glDeleteQueries(1, &query);
}

// Asks whether any sample of the box would pass against the depth already drawn, so whatever may
// hide it must be drawn before. Colour and depth writes are off, so the picture does not change.
// The box is in world space, hence no world matrix.
void VisRenderer_cl::DrawOcclusionQueryBox(unsigned int query, const VisBoundingBox_cl& box) {
    if (!g_gl.ready || !query || !box.IsValid()) return;
    const VisVector_cl& a = box.m_vMin;
    const VisVector_cl& b = box.m_vMax;
    // Corners 0 to 3 go round the side of low z, 4 to 7 the same way round at high z; kFaces
    // relies on this order.
    const VisVector_cl c[8] = {{a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, b.y, a.z}, {a.x, b.y, a.z},
                               {a.x, a.y, b.z}, {b.x, a.y, b.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}};
    static const int kFaces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                     {2, 3, 7, 6}, {1, 2, 6, 5}, {3, 0, 4, 7}};
    std::vector<Vertex> v;
    // 6 faces of 2 triangles with 3 vertices each.
    v.reserve(36);
    for (const auto& f : kFaces)
        for (int k : {0, 1, 2, 0, 2, 3}) PushVertex(v, c[f[k]], VColorRef(255, 255, 255), 1.0f);
    // Both sides count: a camera inside the box still sees it.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glBeginQuery(GL_ANY_SAMPLES_PASSED, query);
    Draw(v, GL_TRIANGLES, m_proj * m_view);
    glEndQuery(GL_ANY_SAMPLES_PASSED);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    // The line program is in use now and depth, blend and cull states have changed, so draws are
    // ignored until a pass is applied again.
    m_pPass = nullptr;
}

// Does not wait for the GPU. 1 is seen and 0 is hidden; -1 is not known yet, without GL or without
// a query, and must not be taken for hidden.
int VisRenderer_cl::GetOcclusionQueryResult(unsigned int query) const {
    if (!g_gl.ready || !query) return -1;
    GLint available = 0;
    glGetQueryObjectiv(query, GL_QUERY_RESULT_AVAILABLE, &available);
    if (!available) return -1;
    GLuint passed = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &passed);
    return passed ? 1 : 0;
}

// ---- render targets ----

bool VisRenderer_cl::IsRenderTargetFormatSupported(int format) const {
    switch (format) {
        case VTF_R8G8B8A8:
        case VTF_L8:
        case VTF_R16G16B16A16F:
        case VTF_R10G10B10A2:
        case VTF_DEPTH_SHADOW:
        case VTF_DEPTH_SPEC:
        case VTF_DEPTHSTENCIL_SHADOW:
        case VTF_DEPTHSTENCIL: break;
        default: return false;
    }
    // A format on the list above still counts as unsupported while it is marked as refused.
    return std::find(m_refusedFormats.begin(), m_refusedFormats.end(), format) == m_refusedFormats.end();
}

void VisRenderer_cl::SetRenderTargetFormatRefused(int format, bool refused) {
    // Taking the format out first keeps it in the list at most once, so one call with false undoes
    // any number of refusals.
    m_refusedFormats.erase(std::remove(m_refusedFormats.begin(), m_refusedFormats.end(), format),
                           m_refusedFormats.end());
    if (refused) m_refusedFormats.push_back(format);
}

// The smallest of the texture, renderbuffer and two viewport limits, and at most 16384, which is
// also the answer without GL.
int VisRenderer_cl::GetMaxRenderTargetSize() const {
    if (!g_gl.ready) return 16384;
    GLint tex = 0, rb = 0, vp[2] = {0, 0};
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &tex);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &rb);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, vp);
    return std::min({tex, rb, vp[0], vp[1], 16384});
}

// Copies from the bound framebuffer, starting at (x, y), into the texture from its texel (0, 0).
// In GL, x and y count from the bottom left. The size is cut to the texture's, and nothing is done
// when no pixel is left.
void VisRenderer_cl::CopyToTexture(VTextureObject* tex, int x, int y, int w, int h, int flags) {
    (void)flags;
    if (!tex) return;
    x = std::max(x, 0), y = std::max(y, 0);
    w = std::min(w, tex->GetTextureWidth()), h = std::min(h, tex->GetTextureHeight());
    if (w <= 0 || h <= 0) return;
    VisRenderContext_cl* cur = VisRenderContext_cl::GetCurrentContext();
    VisRenderableTexture_cl* source = cur ? cur->GetRenderTarget(0) : nullptr;
    if (!g_gl.ready) {
        // Without GL there are no pixels to copy: texel (0, 0) of the current context's first
        // target stands for the whole picture and becomes the destination's clear value. A
        // destination that is not renderable stays as it is.
        auto* dest = dynamic_cast<VisRenderableTexture_cl*>(tex);
        float v[4];
        if (dest && source && source->ReadTexel(0, 0, v)) dest->SetClearValue(v);
        return;
    }
    const GLuint name = tex->GetGLHandle();
    if (!name) return;
    glBindTexture(GL_TEXTURE_2D, name);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, w, h);
}
