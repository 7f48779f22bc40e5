#pragma once
// An element that shows a picture the 3D engine renders into a texture of the element's
// size: a unit preview turning on a stand, a second camera. The view owns an off-screen
// colour and depth target, a camera and a render context that the engine renders every
// frame before the main view while the element is shown; derived classes put their
// content into that context in RenderScene. The element itself only shows the colour
// target as a bitmap.

#include "ui/core/UIColor.h"
#include "ui/core/UIElement.h"

#include "platform/engine/vcontext.h"
#include "platform/engine/vforward.h"

#include <memory>

class Bitmap;
class VisRenderableTexture_cl;
class VTextureObject;
class VCompiledShaderPass;

class UIRenderView : public UIElement {
public:
    // The largest target side; OnCreated refuses a view wider or taller, or without pixels.
    static constexpr int kMaxTargetSize = 4096;

    UIRenderView() = default;
    ~UIRenderView() override;
    UIRenderView(const UIRenderView&) = delete;
    UIRenderView& operator=(const UIRenderView&) = delete;

    bool OnCreated() override;
    const char* GetClassName() const override { return "UIRenderView"; }
    int Render(const UITransform& parent, int drawOrder) override;
    void HideRenderObjects() override;
    void Hide() override;
    void Show() override;
    // The view's content, drawn into the active render context (nothing here).
    virtual void RenderScene() {}

    // Called by the engine through the context's render loop.
    void RenderToTarget();

    Bitmap* GetBitmap() const { return mBitmap; }
    float GetFieldOfView() const { return mFieldOfView; }
    void SetFieldOfView(float degrees) { mFieldOfView = degrees; }
    VisRenderContext_cl* GetRenderContext() const { return mContext; }
    VisContextCamera_cl* GetCamera() const { return mCamera.get(); }
    VisRenderableTexture_cl* GetColourTarget() const { return mColour; }
    VisRenderableTexture_cl* GetDepthTarget() const { return mDepth; }
    int GetTargetWidth() const { return mTargetWidth; }
    int GetTargetHeight() const { return mTargetHeight; }

protected:
    // The whole of the active target drawn once through pass over texture, as an overlay;
    // the pass's first sampler is given back afterwards, so that it keeps no texture alive.
    void DrawTargetQuad(VTextureObject* texture, VCompiledShaderPass* pass) const;

    // The colour the picture is drawn in (white: as rendered; a lower alpha lays it over
    // what lies beneath).
    UIColor mPictureColour;

private:
    class Loop : public IVisRenderLoop_cl {
    public:
        explicit Loop(UIRenderView& view) : mView(view) {}
        void OnDoRenderLoop(VisRenderContext_cl&) override { mView.RenderToTarget(); }

    private:
        UIRenderView& mView;
    };

    void SetRendering(bool on);
    void ReleaseEngineObjects();

    Bitmap* mBitmap = nullptr;
    float mFieldOfView = 45.0f;
    VisRenderContext_cl* mContext = nullptr;
    std::unique_ptr<VisContextCamera_cl> mCamera;
    VisRenderableTexture_cl* mColour = nullptr;
    VisRenderableTexture_cl* mDepth = nullptr;
    int mTargetWidth = 0, mTargetHeight = 0;
    Loop mLoop{*this};
};
