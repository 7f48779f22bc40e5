#include "ui/elements/UIRenderView.h"

#include "ui/BitmapManager.h"

#include "re_dodeziz/console/console.h"

#include "platform/engine/vcontext.h"
#include "platform/engine/vrenderernode.h"
#include "platform/engine/vrenderloophelper.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"

namespace {

// The engine's colour (RGBA8) and depth-stencil target formats.
constexpr int kColourFormat = 2;
constexpr int kDepthFormat = 71;
constexpr float kPriority = 100.0f;

// Made without a name and named afterwards: a target looked up by its name would be
// shared by every view, whatever its size.
VisRenderableTexture_cl* MakeTarget(const char* name, int width, int height, int format, bool depth) {
    VisRenderableTextureConfig_t cfg;
    cfg.m_iWidth = width;
    cfg.m_iHeight = height;
    cfg.m_eFormat = format;
    cfg.m_bIsDepthStencilTarget = depth;
    cfg.m_iMultiSampling = 0;
    VisRenderableTexture_cl* t = Vision::TextureManager.CreateRenderableTexture(nullptr, cfg);
    if (!t) return nullptr;
    t->SetFilename(name);
    t->AddRef();
    return t;
}

void Replace(VisRenderableTexture_cl*& slot, VisRenderableTexture_cl* with) {
    if (slot) slot->Release();
    slot = with;
}

// The renderer's context list when the application has one, else the engine's.
void AddToRenderer(VisRenderContext_cl* c) {
    if (IVRendererNode* node = VisRenderer_GetRendererNode(0))
        node->GetContextContainer()->AddContext(c);
    else
        Vision::Contexts.AddContext(c);
}

void RemoveFromRenderer(VisRenderContext_cl* c) {
    for (int i = 0; i < 4; ++i)
        if (IVRendererNode* node = VisRenderer_GetRendererNode(i))
            node->GetContextContainer()->RemoveContext(c);
    Vision::Contexts.RemoveContext(c);
}

} // namespace

UIRenderView::~UIRenderView() {
    if (mBitmap)
        if (BitmapManager* bitmaps = BitmapManager::GetInstance()) bitmaps->ReleaseBitmap(mBitmap);
    mBitmap = nullptr;
    ReleaseEngineObjects();
}

void UIRenderView::ReleaseEngineObjects() {
    Replace(mDepth, nullptr);
    Replace(mColour, nullptr);
    if (mContext) {
        // The engine must not run this view's loop once the view is gone.
        mContext->SetRenderLoop(nullptr);
        RemoveFromRenderer(mContext);
        mContext->SetCamera(nullptr);
        mContext->Release();
        mContext = nullptr;
    }
    mCamera.reset();
}

bool UIRenderView::OnCreated() {
    if (!UIElement::OnCreated()) return false;
    mTargetWidth = int(mTransform.width);
    mTargetHeight = int(mTransform.height);
    // A target of no pixels shows nothing, one beyond the largest texture cannot be made:
    // either is a layout's mistake, named so that it can be found.
    if (mTargetWidth < 1 || mTargetHeight < 1 || mTargetWidth > kMaxTargetSize ||
        mTargetHeight > kMaxTargetSize) {
        ConPrint("!UIRenderView: target of %d x %d refused", mTargetWidth, mTargetHeight);
        mTargetWidth = mTargetHeight = 0;
        return false;
    }
    // A second call replaces everything the first one made.
    ReleaseEngineObjects();
    mColour = MakeTarget("UIRenderView target", mTargetWidth, mTargetHeight, kColourFormat, false);
    mDepth = MakeTarget("UIRenderView depth", mTargetWidth, mTargetHeight, kDepthFormat, true);
    mCamera = std::make_unique<VisContextCamera_cl>();
    mContext = new VisRenderContext_cl(mCamera.get(), 0.0f, mFieldOfView, mTargetWidth, mTargetHeight, 5.0f,
                                       32000.0f);
    mContext->AddRef();
    mContext->SetName("UIRenderView");
    mContext->SetRenderTarget(0, mColour);
    mContext->SetDepthStencilTarget(mDepth);
    mContext->SetVisibilityCollector(nullptr);
    mContext->SetPriority(kPriority);
    mContext->SetRenderLoop(&mLoop);
    mContext->SetRenderingEnabled(!mHidden);
    AddToRenderer(mContext);

    BitmapManager* bitmaps = BitmapManager::GetInstance();
    if (mBitmap && bitmaps) bitmaps->ReleaseBitmap(mBitmap);
    mBitmap = bitmaps ? bitmaps->CreateFromTexture(mColour) : nullptr;
    if (!mBitmap) return false;
    mBitmap->SetUnfiltered(false);
    mBitmap->SetVisible(!mHidden);
    return true;
}

void UIRenderView::RenderToTarget() {
    if (mHidden || !mContext) return;
    mContext->Activate();
    VisRenderContext_cl::PerformPendingContextSwitch();
    Vision::RenderLoopHelper.ClearScreen(5, VColorRef(0, 0, 0, 0), 1.0f, 0);
    RenderScene();
}

int UIRenderView::Render(const UITransform& parent, int drawOrder) {
    if (mHidden || !mBitmap) return drawOrder;
    UITransform t = mTransform;
    t.Combine(parent);
    t.DrawBitmap(mBitmap, 0.0f, 0.0f, mTransform.width, mTransform.height, mPictureColour, false);
    // A rendered target's rows run from the bottom: the source is turned over so the
    // picture stands the right way up.
    float tw = 0.0f, th = 0.0f;
    mBitmap->GetSize(tw, th);
    float l, tp, r, b;
    mBitmap->GetSourceRect(l, tp, r, b);
    mBitmap->SetSourceRect(l, th - tp, r, th - b);
    mBitmap->SetDrawOrder(drawOrder);
    return drawOrder + 1;
}

void UIRenderView::SetRendering(bool on) {
    if (mBitmap) mBitmap->SetVisible(on);
    if (mContext) mContext->SetRenderingEnabled(on);
}

void UIRenderView::HideRenderObjects() {
    SetRendering(false);
}

void UIRenderView::Hide() {
    UIElement::Hide();
    SetRendering(false);
}

void UIRenderView::Show() {
    UIElement::Show();
    SetRendering(true);
}

void UIRenderView::DrawTargetQuad(VTextureObject* texture, VCompiledShaderPass* pass) const {
    // The target's own size, or the element's before its targets were made.
    const float w = mTargetWidth > 0 ? float(mTargetWidth) : float(int(mTransform.width));
    const float h = mTargetHeight > 0 ? float(mTargetHeight) : float(int(mTransform.height));
    const float corner[6][4] = {{0, 0, 0, 0}, {0, h, 0, 1}, {w, h, 1, 1},
                                {0, 0, 0, 0}, {w, h, 1, 1}, {w, 0, 1, 0}};
    VisRenderVertex_t six[6];
    for (int k = 0; k < 6; ++k) {
        six[k].pos[0] = corner[k][0], six[k].pos[1] = corner[k][1];
        six[k].uv0[0] = corner[k][2], six[k].uv0[1] = corner[k][3];
        six[k].color = 0xFFFFFFFFu;
    }
    VisRenderLoopHelper_cl& helper = Vision::RenderLoopHelper;
    helper.BeginOverlayRendering();
    helper.DrawTexturedQuad(six, texture, pass);
    helper.EndOverlayRendering();
    if (pass->GetSamplerCount() > 0) pass->SetSamplerTexture(0, nullptr);
}
