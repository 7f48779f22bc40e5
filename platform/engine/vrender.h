#pragma once
// The GL side of the frame: clearing a context's viewport and drawing the debug queue;
// the renderer that applies shader passes and counts draws.
// Every call is a no-op without a GL context (headless mode).

#include "platform/engine/vmath.h"

#include <cstdint>
#include <string>
#include <vector>

class VCompiledShaderPass;
class VisRenderContext_cl;
class VTextureObject;
class VisGame_cl;
class IVTimeOfDay;

// Compiles the line shader and buffers; false when GL is unusable.
bool VisRenderer_InitGL();
void VisRenderer_DeInitGL();
bool VisRenderer_HasGL();
// Every texture unit back to its texture's own filtering and addressing, for draws that
// bind textures without a pass.
void VisRenderer_ResetSamplerGroups();
// Compiles and links a vertex and fragment shader pair; 0, with a warning naming what
// (e.g. "Forward shader does not link"), when either stage fails.
unsigned int VisRenderer_BuildProgram(const char* vertexSource, const char* fragmentSource, const char* what);
// Viewport to the whole window and clear to black (start of a frame).
void VisRenderer_BeginFrame(int width, int height);
// Viewport to the context and, unless it is a GUI context or clears for itself, clear to its colour.
void VisRenderer_BeginContext(const VisRenderContext_cl& ctx);
// Binds the context's render targets (its framebuffer, made on first use) or the window,
// and sets the viewport to the target size. False when its targets cannot be used (the
// window is bound then).
bool VisRenderer_BindContextTargets(const VisRenderContext_cl& ctx);
// Binds the window's framebuffer.
void VisRenderer_BindWindow();
// Gives back the GL storage of every render target and the contexts' framebuffers while
// nothing draws the 3-D scene (the main menu after a game: a software GL holds them in the
// process's own memory). A target is made again, cleared, when it is next bound or sampled.
void VisRenderer_ReleaseRenderTargets();
// After textures and buffers were deleted: a threaded software GL (Mesa's, with its
// rasterizer threads) keeps the storage of whatever its finished frames drew with until it
// reuses those frames, and an idle menu draws seldom and through one of them only, so the
// ended game's targets, models and textures stayed in the process. A few small frames drawn
// back to back, each while the last is still busy, make it reuse and empty them. Nothing on
// the screen changes; without GL it does nothing.
void VisRenderer_SettleReleasedStorage();
// Hands what was drawn so far over to the GL and waits until the part handed over two
// calls before is drawn. A threaded software GL holds each handed-over part's drawing
// states (some tens of kilobytes a draw that changes a texture or a constant) until it
// reuses that part, and a pass of a thousand draws handed over whole held some 30 MiB
// beyond the picture; in parts of a few dozen draws it holds a few of them. The GL has the
// part before the last to draw meanwhile, so a renderer slower than the drawing code
// never waits for work. Without GL it does nothing.
void VisRenderer_PaceQueuedDrawing();
// Drops the framebuffer of a context (it is going or its targets changed).
void VisRenderer_ForgetContext(const VisRenderContext_cl* ctx);
// Screen-space lines queued with VisGame_cl::DrawLine2D.
void VisRenderer_DrawDebugQueue2D(const VisGame_cl& game, int width, int height);

// ---- the renderer: built-in shader values, passes, immediate draws, counters ----

// A vertex of the renderer's immediate draws, laid out for the shader libraries'
// attribute locations (0 position, 1 normal, 2 colour, 3 uv0).
struct VisRenderVertex_t {
    float pos[3] = {0, 0, 0};
    float normal[3] = {0, 0, 1};
    uint32_t color = 0xFFFFFFFFu; // 0xAARRGGBB
    float uv0[2] = {0, 0};
    // The second texture-coordinate set (up to three floats: ground tiles keep their
    // tangent there), attribute location 4.
    float uv1[3] = {0, 0, 0};
};

// Render vertices (and, for an indexed mesh, its 16-bit triangle indices) kept in GL
// between frames: a mesh or model whose vertices do not change draws from them without
// sending its vertices again at each draw, and an indexed one shades each vertex once
// rather than once for every triangle it belongs to. Made again after the GL was
// restarted; without GL nothing is kept.
class VisRenderVertexBuffer {
public:
    VisRenderVertexBuffer() = default;
    VisRenderVertexBuffer(const VisRenderVertexBuffer&) = delete;
    VisRenderVertexBuffer& operator=(const VisRenderVertexBuffer&) = delete;
    ~VisRenderVertexBuffer() { Free(); }
    // Replaces the contents; false (nothing kept) without GL or vertices.
    bool Set(const VisRenderVertex_t* v, int count, const uint16_t* indices = nullptr, int indexCount = 0);
    bool Set(const VisRenderVertex_t* v, int count, const uint32_t* indices, int indexCount);
    // Holds vertices of the GL running now.
    bool IsReady() const;
    bool IsIndexed() const { return m_iIndexBytes > 0; }
    // 2 or 4; 0 when not indexed.
    int GetIndexBytes() const { return m_iIndexBytes; }
    unsigned int GetVertexArray() const { return IsReady() ? m_vao : 0; }
    void Free();

private:
    unsigned int m_vao = 0, m_vbo = 0, m_ibo = 0;
    unsigned int m_session = 0;
    int m_iIndexBytes = 0;

    bool Upload(const VisRenderVertex_t* v, int count, const void* indices, int indexCount, int indexBytes);
};

enum VisPrimitiveType_e {
    VPRIM_TRIANGLES = 0,
    VPRIM_TRISTRIP = 1,
    VPRIM_LINES = 2,
    VPRIM_POINTS = 3,
};

// What the stencil buffer does for a draw: asked for by a pass (its library's "stencil"
// number) or, for passes that ask for nothing, by the renderer's current state.
enum VisStencilState_e {
    VIS_STENCIL_NONE = 0,
    // Counting shadow volumes: nothing written but the stencil, depth tested strictly and
    // clamped (so that volumes reaching to infinity are not cut at the far plane), both
    // sides drawn; a back face behind the scene adds one, a front face behind it takes one
    // away. A pixel inside a volume is left with a count other than 0.
    VIS_STENCIL_SHADOW_VOLUME = 1,
    // Draws only where the stencil holds 0: the pixels outside every counted volume.
    VIS_STENCIL_OUTSIDE_SHADOW = 4,
};

class VisRenderer_cl {
public:
    // Built-in uniforms. From a context: view, projection, eye position, screen size, far
    // clip (the world matrix is reset to identity).
    void SetViewFromContext(const VisRenderContext_cl& ctx);
    void SetWorldMatrix(const VisMatrix4x4_cl& m) { m_world = m; }
    void SetViewMatrix(const VisMatrix4x4_cl& m) { m_view = m; }
    void SetProjectionMatrix(const VisMatrix4x4_cl& m) { m_proj = m; }
    const VisMatrix4x4_cl& GetWorldMatrix() const { return m_world; }
    const VisMatrix4x4_cl& GetViewMatrix() const { return m_view; }
    const VisMatrix4x4_cl& GetProjectionMatrix() const { return m_proj; }
    // A projection for the draws that follow (foreground objects), recorded; null goes
    // back to the current context's own projection.
    void SetCurrentProjectionMatrix(const VisMatrix4x4_cl* m);
    void SetScreenSize(int w, int h);
    void SetEyePosition(const VisVector_cl& p) { m_eye = p; }
    void SetFarClip(float f) { m_fFarClip = f; }
    // The direction the sun's light travels and its colour (rgb, intensity in alpha).
    void SetSun(const VisVector_cl& dir, float r, float g, float b, float intensity = 1.0f);
    void SetGlobalAmbientColor(float r, float g, float b, float a = 1.0f);
    void GetGlobalAmbientColor(float out[4]) const;
    void SetFog(bool on, float start, float end, VColorRef color);
    // The fog uniforms as the shaders get them: (start, end, on, 0) and the colour 0..1.
    void GetFog(float params[4], float colour[4]) const;
    // Back to the light a fresh engine starts with (sun straight down in white, no ambient,
    // no fog): the engine's start calls it, so that a second start does not draw with the
    // night the first one ended in.
    void ResetLighting();
    // The time-of-day handler whoever draws the sun, sky and fog reads (held by reference;
    // null for none, the start state).
    void SetTimeOfDayHandler(IVTimeOfDay* handler);
    IVTimeOfDay* GetTimeOfDayHandler() const { return m_pTimeOfDay; }
    // The lighting mode surfaces are lit in (bit 3: light maps carry directions) and the
    // switch for hardware occlusion tests; both only stored.
    void SetLightingMode(int mode) { m_iLightingMode = mode; }
    int GetLightingMode() const { return m_iLightingMode; }
    void SetUseHardwareOcclusion(bool on) { m_bHardwareOcclusion = on; }
    bool GetUseHardwareOcclusion() const { return m_bHardwareOcclusion; }
    void SetTime(float seconds) { m_fTime = seconds; }
    float GetTime() const { return m_fTime; }

    // Makes the pass current: its program (compiled on first use), the built-in values,
    // every constant, sampler i's texture on unit i, and its blend, depth and cull
    // states. Recorded as a pass event with its constants and textures. False (nothing
    // bound) for a null or unusable pass.
    bool ApplyPass(VCompiledShaderPass* pass);
    VCompiledShaderPass* GetCurrentPass() const { return m_pPass; }
    // The stencil state (VisStencilState_e) of the draws whose pass asks for none, applied
    // at once and kept until changed; a pass event records the state its draws use.
    void SetStencilState(int state);
    int GetStencilState() const { return m_iStencilState; }
    // Draws vertices with the current pass (recorded and counted; drawn only with GL and
    // a usable pass).
    void DrawVertices(const VisRenderVertex_t* v, int count, VisPrimitiveType_e type);
    // Draws count elements (vertices, or indices of an indexed buffer) from element first
    // of a kept buffer with the current pass, recorded and counted as DrawVertices would
    // the same vertices.
    void DrawVertexBuffer(const VisRenderVertexBuffer& buffer, int first, int count, VisPrimitiveType_e type);
    // What a draw of count vertices records and counts, without the vertices: a run
    // without GL has nothing to draw them with. False without a current pass or primitive.
    bool RecordVertices(int count, VisPrimitiveType_e type);
    // Limits the following draws to a rectangle of the current target (pixels from its top
    // left; the target's height turns it into GL's rows from the bottom) until cleared.
    // Stored headless as well, so that the caller's choice can be checked.
    void SetScissorRect(int x, int y, int width, int height, int targetHeight);
    void ClearScissorRect();
    bool HasScissorRect() const { return m_bScissor; }
    const int* GetScissorRect() const { return m_scissor; }
    // Counts a draw made by another path (forward loop, debug lines).
    void CountDraw(int primitives);
    static int GetPrimitiveCount(VisPrimitiveType_e type, int vertices);

    // Draw calls and primitives of the frame in progress and of the last finished one.
    int GetDrawCallCount() const { return m_iDraws; }
    int GetDrawnPrimitiveCount() const { return m_iPrimitives; }
    int GetLastFrameDrawCallCount() const { return m_iLastDraws; }
    int GetLastFramePrimitiveCount() const { return m_iLastPrimitives; }
    // Closes the frame's counters (the frame loop calls it at the start of a frame).
    void BeginFrameCounters();

    // GPU time of named sections (GL timer queries; nothing headless). Sections may not
    // nest; a Begin while one is open closes it. Results arrive a frame or more later:
    // GetGPUTimeMs gives the latest finished measurement (-1 when none).
    void BeginGPUTimer(const char* name);
    void EndGPUTimer();
    float GetGPUTimeMs(const char* name) const;
    // Waits for every pending query and takes its result (tests, benchmarks).
    void FlushGPUTimers();
    bool HasGPUTimers() const;

    // Render targets. Formats the renderer can render into (every format of
    // VisRenderableTexture_cl unless refused for a test), the largest side of a target,
    // and whether the colour targets of one context may differ in bit depth (always).
    bool IsRenderTargetFormatSupported(int format) const;
    void SetRenderTargetFormatRefused(int format, bool refused);
    int GetMaxRenderTargetSize() const;
    bool SupportsIndependentMRTBitDepths() const { return !m_bNoIndependentMRT; }
    // Makes the device report the capability missing (tests of the fallbacks).
    void SetIndependentMRTBitDepthsRefused(bool refused) { m_bNoIndependentMRT = refused; }
    // Copies a rectangle of the current context's colour target 0 (the window when it
    // has none) into the texture's top level at (0, 0); the rectangle is clipped to the
    // texture. Headless the target's clear value is handed on.
    void CopyToTexture(VTextureObject* tex, int x, int y, int w, int h, int flags = 0);

    // Occlusion queries (any sample passed), for testers that ask whether a box would
    // show through what is already drawn. Absent headless: no query is made there.
    // DrawOcclusionQueryBox draws the box's faces with the current view and projection
    // against the bound depth buffer, writing neither colour nor depth, inside the query.
    // Results come a frame or more later: GetOcclusionQueryResult answers -1 while the
    // result is pending, 0 when no sample passed, 1 when some did.
    bool HasOcclusionQueries() const;
    unsigned int CreateOcclusionQuery();
    void DeleteOcclusionQuery(unsigned int query);
    void DrawOcclusionQueryBox(unsigned int query, const VisBoundingBox_cl& box);
    int GetOcclusionQueryResult(unsigned int query) const;

    // Frees the GL objects (before the context goes).
    void ReleaseGLResources();

private:
    void UploadBuiltins(VCompiledShaderPass& pass);
    void UploadConstants(VCompiledShaderPass& pass);
    void CollectTimers(bool wait);

    VisMatrix4x4_cl m_world, m_view, m_proj;
    VisVector_cl m_eye{0, 0, 0};
    float m_screen[4] = {1, 1, 1, 1};
    float m_fFarClip = 32000.0f;
    float m_sunDir[4] = {0, 0, -1, 0}, m_sunColor[4] = {1, 1, 1, 1};
    float m_ambient[4] = {0, 0, 0, 1};
    float m_fogParams[4] = {0, 0, 0, 0}, m_fogColor[4] = {0, 0, 0, 1};
    float m_fTime = 0.0f;
    int m_iLightingMode = 0;
    bool m_bHardwareOcclusion = true;
    VCompiledShaderPass* m_pPass = nullptr;
    bool m_bScissor = false;
    int m_iStencilState = VIS_STENCIL_NONE;
    int m_scissor[4] = {0, 0, 0, 0};
    IVTimeOfDay* m_pTimeOfDay = nullptr;
    int m_iDraws = 0, m_iPrimitives = 0, m_iLastDraws = 0, m_iLastPrimitives = 0;
    unsigned int m_vao = 0, m_vbo = 0;
    struct Timer {
        std::string name;
        unsigned int query = 0;
        bool pending = false;
        float lastMs = -1.0f;
    };
    std::vector<Timer> m_timers;
    int m_iOpenTimer = -1;
    std::vector<int> m_refusedFormats;
    bool m_bNoIndependentMRT = false;
};

namespace Vision {
extern VisRenderer_cl Renderer;
} // namespace Vision
