#pragma once
// Cameras and render contexts: what a view sees, projection of world points to the
// screen and pick rays from screen points. Screen coordinates are pixels of the
// context's size, (0, 0) at the top left, y downwards. The camera looks along column 0
// of its rotation, column 1 is left and column 2 up.

#include "platform/engine/vtypes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class VisVisibilityCollector_cl;
class VisRenderableTexture_cl;
class IVisRenderLoop_cl;

class VisContextCamera_cl {
public:
    void Set(const VisMatrix3x3_cl& rot, const VisVector_cl& pos) { m_mRotation = rot, m_vPosition = pos; }
    void SetPosition(const VisVector_cl& p) { m_vPosition = p; }
    void SetRotationMatrix(const VisMatrix3x3_cl& r) { m_mRotation = r; }
    const VisVector_cl& GetPosition() const { return m_vPosition; }
    const VisMatrix3x3_cl& GetRotationMatrix() const { return m_mRotation; }
    VisVector_cl GetDirection() const { return m_mRotation.GetColumn(0); }

private:
    VisVector_cl m_vPosition{0, 0, 0};
    VisMatrix3x3_cl m_mRotation;
};

class VisRenderContext_cl : public VisTypedEngineObject_cl {
public:
    VIS_DECLARE_TYPE(VisRenderContext_cl)
    // A field of view of 0 follows from the other one and the aspect ratio.
    VisRenderContext_cl(VisContextCamera_cl* camera = nullptr, float fovX = 90.0f, float fovY = 0.0f,
                        int width = 1024, int height = 768, float nearClip = 5.0f, float farClip = 32000.0f,
                        int renderFlags = 0);
    ~VisRenderContext_cl() override;
    VisRenderContext_cl(const VisRenderContext_cl&) = delete;
    VisRenderContext_cl& operator=(const VisRenderContext_cl&) = delete;

    // Reference count for holders such as a renderer node's context container. A context
    // whose count falls back to 0 deletes itself: only contexts made with new may be
    // handed to such holders.
    void AddRef() { ++m_iRefCount; }
    void Release();
    int GetRefCount() const { return m_iRefCount; }

    // A name for reports and the render recorder ("" until set; the engine's own main
    // context is "Main").
    void SetName(const char* name) { m_name = name ? name : ""; }
    const char* GetName() const { return m_name.c_str(); }
    VisContextCamera_cl* GetCamera() const { return m_pCamera; }
    void SetCamera(VisContextCamera_cl* c) { m_pCamera = c; }
    void SetFOV(float fovX, float fovY) { m_fFovX = fovX, m_fFovY = fovY; }
    // The fields of view in degrees as set (0 = derived).
    void GetFOV(float& fovX, float& fovY) const { fovX = m_fFovX, fovY = m_fFovY; }
    // The fields of view in use, both resolved.
    void GetFinalFOV(float& fovX, float& fovY) const;
    void SetSize(int w, int h) { m_iWidth = w, m_iHeight = h; }
    void GetSize(int& w, int& h) const { w = m_iWidth, h = m_iHeight; }
    int GetWidth() const { return m_iWidth; }
    int GetHeight() const { return m_iHeight; }
    void SetClipPlanes(float nearClip, float farClip) { m_fNear = nearClip, m_fFar = farClip; }
    void GetClipPlanes(float& nearClip, float& farClip) const { nearClip = m_fNear, farClip = m_fFar; }

    // Contexts render in ascending priority.
    void SetPriority(float p);
    float GetPriority() const { return m_fPriority; }
    void SetRenderingEnabled(bool on) { m_bEnabled = on; }
    bool GetRenderingEnabled() const { return m_bEnabled; }
    // Only the GUI/overlay context renders in a modal frame.
    void SetIsGuiContext(bool on) { m_bGui = on; }
    bool IsGuiContext() const { return m_bGui; }
    void SetClearColor(VColorRef c) { m_clearColor = c; }
    // Whether the frame clears the context's targets to its colour before it renders (on
    // by default). Contexts whose loop clears for itself, or that draw over what an earlier
    // context left in the same targets, switch it off.
    void SetAutoClear(bool on) { m_bAutoClear = on; }
    bool GetAutoClear() const { return m_bAutoClear; }
    VColorRef GetClearColor() const { return m_clearColor; }
    void SetUserData(void* p) { m_pUserData = p; }
    void* GetUserData() const { return m_pUserData; }
    // Work to do when the context renders (the renderer's loop); runs in headless mode too.
    void SetRenderHook(std::function<void(VisRenderContext_cl&)> hook) { m_renderHook = std::move(hook); }
    // The collector that determines what this context sees before it renders (not owned;
    // may be null).
    void SetVisibilityCollector(VisVisibilityCollector_cl* c) { m_pCollector = c; }
    VisVisibilityCollector_cl* GetVisibilityCollector() const { return m_pCollector; }
    // Runs the context's work: its render loop when it has one, else its render hook.
    void Render();
    // The loop the context runs (not owned; null: the render hook).
    void SetRenderLoop(IVisRenderLoop_cl* loop) { m_pRenderLoop = loop; }
    IVisRenderLoop_cl* GetRenderLoop() const { return m_pRenderLoop; }

    // Render targets: colour targets 0-3 and a depth-stencil target (held by reference).
    // A context without any renders into the window.
    void SetRenderTarget(int index, VisRenderableTexture_cl* target);
    VisRenderableTexture_cl* GetRenderTarget(int index) const;
    void SetDepthStencilTarget(VisRenderableTexture_cl* target);
    VisRenderableTexture_cl* GetDepthStencilTarget() const { return m_pDepthStencil; }
    bool HasRenderTargets() const;
    // Bumped whenever a target changes (the renderer rebuilds the framebuffer).
    int GetTargetVersion() const { return m_iTargetVersion; }

    // Masks and flags the engine stores for the render loops: render flags, the filter
    // mask objects' visible bitmasks are tested against, and two further context masks.
    void SetRenderFlags(int flags) { m_iRenderFlags = flags; }
    int GetRenderFlags() const { return m_iRenderFlags; }
    void SetRenderFilterMask(unsigned int m) { m_iFilterMask = m; }
    unsigned int GetRenderFilterMask() const { return m_iFilterMask; }
    void SetRenderMask(unsigned int m) { m_iRenderMask = m; }
    unsigned int GetRenderMask() const { return m_iRenderMask; }
    void SetExtraMask(unsigned int m) { m_iExtraMask = m; }
    unsigned int GetExtraMask() const { return m_iExtraMask; }

    // A projection used instead of the one of the field of view (null: none).
    void SetCustomProjectionMatrix(const VisMatrix4x4_cl* m);
    const VisMatrix4x4_cl* GetCustomProjectionMatrix() const {
        return m_bCustomProj ? &m_customProj : nullptr;
    }

    // Makes this the context to switch to; PerformPendingContextSwitch binds it (targets,
    // viewport, view values of the renderer) and makes it current.
    void Activate();
    static void PerformPendingContextSwitch();
    static VisRenderContext_cl* GetCurrentContext();
    // Binds and makes current at once (the frame loop, before a context renders).
    static void SetCurrentContext(VisRenderContext_cl* c);

    // World point to screen pixels; false when the point lies behind the camera (depth
    // below 0.001). Points off the screen still project (the caller tests the range).
    bool Project2D(const VisVector_cl& p, float& x, float& y) const;
    // The unit direction of the pick ray through a screen point and, when start is
    // given, its start (the camera position). length is the caller's intended ray length.
    void GetTraceDirFromScreenPos(float x, float y, VisVector_cl& dir, float length,
                                  VisVector_cl* start = nullptr) const;
    // The camera's view frustum (near and far planes included).
    VisFrustum_cl GetViewFrustum() const;
    // View (world to camera) and projection matrices for the GL path: camera looks along
    // -z of the GL eye space.
    VisMatrix4x4_cl GetViewMatrix() const;
    VisMatrix4x4_cl GetProjectionMatrix() const;

private:
    VisContextCamera_cl* m_pCamera;
    VisContextCamera_cl m_ownCamera;
    float m_fFovX, m_fFovY;
    int m_iWidth, m_iHeight;
    float m_fNear, m_fFar;
    float m_fPriority = 0.0f;
    bool m_bEnabled = true;
    bool m_bGui = false;
    bool m_bAutoClear = true;
    VColorRef m_clearColor{0, 0, 0, 255};
    void* m_pUserData = nullptr;
    std::function<void(VisRenderContext_cl&)> m_renderHook;
    VisVisibilityCollector_cl* m_pCollector = nullptr;
    std::string m_name;
    int m_iRefCount = 0;
    IVisRenderLoop_cl* m_pRenderLoop = nullptr;
    VisRenderableTexture_cl* m_targets[4] = {nullptr, nullptr, nullptr, nullptr};
    VisRenderableTexture_cl* m_pDepthStencil = nullptr;
    int m_iTargetVersion = 0;
    int m_iRenderFlags = 0;
    unsigned int m_iFilterMask = 1, m_iRenderMask = 1, m_iExtraMask = 0;
    bool m_bCustomProj = false;
    VisMatrix4x4_cl m_customProj;
};

class VisRenderContextManager_cl {
public:
    VisRenderContextManager_cl();
    ~VisRenderContextManager_cl();
    // The main 3D context (always present; the app sizes it to the window or the virtual view).
    VisRenderContext_cl* GetMainRenderContext() const { return m_pMain; }
    void SetMainRenderContext(VisRenderContext_cl* c);
    // Contexts the frame renders, by ascending priority (the main one included).
    void AddContext(VisRenderContext_cl* c);
    void RemoveContext(VisRenderContext_cl* c);
    int GetContextCount() const { return int(m_contexts.size()); }
    VisRenderContext_cl* GetContext(int i) const { return m_contexts[size_t(i)]; }
    void SortByPriority();

private:
    VisRenderContext_cl* m_pMain;
    VisRenderContext_cl* m_pOwnMain;
    std::unique_ptr<VisVisibilityCollector_cl> m_pOwnCollector;
    std::vector<VisRenderContext_cl*> m_contexts;
};

namespace Vision {
extern VisRenderContextManager_cl Contexts;
// The main context's camera.
VisContextCamera_cl* GetMainCamera();
} // namespace Vision
