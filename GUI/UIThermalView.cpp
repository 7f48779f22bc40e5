#include "GUI/UIThermalView.h"

#include "Game/world/visualrandom.h"
#include "ui/BitmapManager.h"
#include "ui/core/UIColor.h"
#include "ui/core/UITransform.h"

#include "platform/engine/vcontext.h"

#include <cmath>

UIThermalView::~UIThermalView() {
    if (mNoise)
        if (BitmapManager* bitmaps = BitmapManager::GetInstance()) bitmaps->ReleaseBitmap(mNoise);
    mNoise = nullptr;
}

bool UIThermalView::OnCreated() {
    if (!UIRenderView::OnCreated()) return false;
    // Without a camera picture nothing is rendered into the target: the static is drawn.
    if (VisRenderContext_cl* context = GetRenderContext()) context->SetRenderingEnabled(false);
    if (Bitmap* target = GetBitmap()) target->SetVisible(false);
    BitmapManager* bitmaps = BitmapManager::GetInstance();
    if (mNoise && bitmaps) bitmaps->ReleaseBitmap(mNoise);
    mNoise = bitmaps ? bitmaps->GetBitmap(BLWString(kNoiseTexture), 1, 2) : nullptr;
    if (!mNoise) return false;
    mNoise->SetUnfiltered(false);
    mNoise->SetVisible(!IsHidden());
    return true;
}

EVehicle* UIThermalView::FindDrone() {
    return nullptr;
}

float UIThermalView::Interference(float timer) {
    if (!(timer > 0.0f && timer < 2.0f)) return 0.0f;
    return (1.0f - std::fabs(timer - 1.0f)) * 0.04f;
}

void UIThermalView::Update() {
    UIRenderView::Update();
    mDrawThisFrame = false;
    if (!IsHidden()) {
        if (mFrameCountdown <= 0) {
            mFrameCountdown = kRenderInterval;
            mDrawThisFrame = true;
        }
        --mFrameCountdown;
    }
    // No drone camera is ever on: a dismissal ends at once.
    if (mDismissed && !FindDrone()) mDismissed = false;
}

int UIThermalView::Render(const UITransform& parent, int drawOrder) {
    if (IsHidden() || !mNoise) return drawOrder;
    UITransform t = mTransform;
    t.Combine(parent);
    if (mDrawThisFrame) {
        // A new part of the static, twice the view's size, on each drawn frame.
        mOffsetX = float(visualrandom::Next()) / 32767.0f;
        mOffsetY = float(visualrandom::Next()) / 32767.0f;
        ++mDrawnFrames;
        mDrawThisFrame = false;
    }
    const float w = mTransform.width, h = mTransform.height;
    UIColor white;
    t.DrawBitmap(mNoise, -mOffsetX * w, -mOffsetY * h, 2.0f * w, 2.0f * h, white, false);
    mNoise->SetDrawOrder(drawOrder);
    return drawOrder + 1;
}

void UIThermalView::HideRenderObjects() {
    UIRenderView::HideRenderObjects();
    if (mNoise) mNoise->SetVisible(false);
}

void UIThermalView::Show() {
    UIRenderView::Show();
    if (VisRenderContext_cl* context = GetRenderContext()) context->SetRenderingEnabled(false);
    if (Bitmap* target = GetBitmap()) target->SetVisible(false);
    if (mNoise) mNoise->SetVisible(true);
    mFrameCountdown = 0;
}

void UIThermalView::Hide() {
    UIRenderView::Hide();
    if (mNoise) mNoise->SetVisible(false);
    mDismissed = true;
}
