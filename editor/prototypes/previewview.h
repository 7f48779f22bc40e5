#pragma once
// The control that shows a prototype in 3-D: an off-screen target (colour and
// depth-stencil), a render context with its own camera and loop, and an orbit camera
// turned by the middle mouse button, zoomed by the wheel and panned by the arrow keys.
// The owner hands in the entities to render once per frame; the control only draws the
// picture.

#include "editor/xgui/XElement.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vforward.h"
#include "platform/engine/vmath.h"

#include <memory>
#include <vector>

class EPreviewView;
class VCompiledTechnique;
class VisBaseEntity_cl;
class VisMeshBufferObject_cl;
class VisRenderableTexture_cl;

// The view's own render loop: only the entities and mesh objects handed in.
class EPreviewRenderLoop : public IVisRenderLoop_cl {
public:
    explicit EPreviewRenderLoop(EPreviewView* view);
    ~EPreviewRenderLoop() override;
    EPreviewRenderLoop(const EPreviewRenderLoop&) = delete;
    EPreviewRenderLoop& operator=(const EPreviewRenderLoop&) = delete;
    void OnDoRenderLoop(VisRenderContext_cl& ctx) override;
    // The editor library's techniques; null when it is not loaded.
    VCompiledTechnique* GetEntityTechnique() const { return mEntityTechnique; }
    VCompiledTechnique* GetParticleTechnique() const { return mParticleTechnique; }

    const std::vector<VisBaseEntity_cl*>* mEntities = nullptr;
    const std::vector<VisMeshBufferObject_cl*>* mMeshes = nullptr;

private:
    EPreviewView* mView;
    VCompiledTechnique* mEntityTechnique = nullptr;
    VCompiledTechnique* mParticleTechnique = nullptr;
};

class EPreviewView : public XElement {
public:
    static constexpr uint32_t kBackground = 0xFFD8E0E8u;
    static constexpr int kTargetSize = 512;
    // Toolkit key codes of the arrow keys.
    enum { kKeyUp = 90, kKeyDown = 91, kKeyLeft = 92, kKeyRight = 93 };

    EPreviewView(const XRect& rect, const BLString& text, const char* targetName, bool useRectSize);
    ~EPreviewView() override;

    void Draw() override;
    bool OnInput(const XEvent* event) override;
    // Turns the camera by a middle-button drag to the view-relative point.
    virtual void OrbitDrag(float x, float y);
    // Drawn after the scene with the view's context active; guide lines of subclasses.
    virtual void DrawOverlay() {}

    void ResetCamera();
    void SetTarget(const VisVector_cl& point);
    void UpdateCamera();
    // Renders the entities (and mesh objects) into the view's texture; either may be null.
    void RenderScene(const std::vector<VisBaseEntity_cl*>* entities,
                     const std::vector<VisMeshBufferObject_cl*>* meshes);
    void BeginOrbitDrag(float x, float y);
    VisVector_cl GetPickRay(float screenX, float screenY) const;
    bool PickAtTargetHeight(float x, float y, VisVector_cl& out) const;
    bool PickOnViewPlane(float x, float y, const VisVector_cl& planePoint, VisVector_cl& out) const;
    bool ProjectToScreen(const VisVector_cl& world, float& outX, float& outY) const;

    VisRenderableTexture_cl* GetColourTexture() const { return mColour; }
    VisRenderableTexture_cl* GetDepthStencilTexture() const { return mDepthStencil; }
    VisRenderContext_cl* GetRenderContext() const { return mContext; }
    int GetRenderCount() const { return mRenderCount; }
    EPreviewRenderLoop* GetRenderLoop() const { return mLoop.get(); }

    // State subclasses read and change.
    unsigned mButtons = 0;
    float mYaw = -kPi / 4;
    float mPitch = kPi / 4;
    float mDistance = 100.0f;
    float mZoom = 3.0f;
    VisVector_cl mOrbitCentre{0, 0, 0};
    VisVector_cl mLookAt{0, 0, 0};
    VisVector_cl mEye{0, 0, 0};
    VisMatrix3x3_cl mCameraRotation;
    int mFocalWidth = 600;
    VisVector_cl mPanOffset{0, 0, 0};
    unsigned mArrowKeys = 0;

protected:
    static constexpr float kPi = 3.14159265358979f;
    // The far point of the pick ray through a view-relative point.
    VisVector_cl PickFarPoint(float x, float y) const;

    VisRenderableTexture_cl* mColour = nullptr;
    VisRenderableTexture_cl* mDepthStencil = nullptr;
    VisRenderContext_cl* mContext = nullptr;
    std::unique_ptr<VisContextCamera_cl> mCamera;
    std::unique_ptr<EPreviewRenderLoop> mLoop;
    bool mUseRectSize;
    VisVector_cl mLastDrag{0, 0, 0};
    int mRenderCount = 0;
};
