#include "GUI/UIAnimatedNoise.h"

#include "Game/sound/soundplayer.h"
#include "Game/world/visualrandom.h"
#include "audio/helper.h"
#include "ui/BitmapManager.h"
#include "ui/core/UIColor.h"
#include "ui/core/UITransform.h"

#include "platform/engine/vcontext.h"

#include <algorithm>
#include <cmath>

UIAnimatedNoise::~UIAnimatedNoise() {
    StopSound();
    if (mNoise)
        if (BitmapManager* bitmaps = BitmapManager::GetInstance()) bitmaps->ReleaseBitmap(mNoise);
    mNoise = nullptr;
}

bool UIAnimatedNoise::OnCreated() {
    if (!UIRenderView::OnCreated()) return false;
    // The view draws the noise itself: its render target stays unused and unshown.
    if (VisRenderContext_cl* context = GetRenderContext()) context->SetRenderingEnabled(false);
    if (Bitmap* target = GetBitmap()) target->SetVisible(false);
    BitmapManager* bitmaps = BitmapManager::GetInstance();
    if (mNoise && bitmaps) bitmaps->ReleaseBitmap(mNoise);
    mNoise = bitmaps ? bitmaps->GetBitmap(BLWString(kTexture), 1, 2) : nullptr;
    if (!mNoise) return false;
    mNoise->SetUnfiltered(false);
    mNoise->SetVisible(!IsHidden());
    return true;
}

int UIAnimatedNoise::Render(const UITransform& parent, int drawOrder) {
    if (IsHidden() || !mNoise) return drawOrder;
    UITransform t = mTransform;
    t.Combine(parent);
    // A new part of a picture twice the size, cut to the element: the static moves.
    mOffsetX = float(visualrandom::Next()) / 32767.0f;
    mOffsetY = float(visualrandom::Next()) / 32767.0f;
    const float w = mTransform.width, h = mTransform.height;
    UIColor colour;
    colour.a = uint8_t(std::lround(std::clamp(mStrength, 0.0f, 1.0f) * 255.0f));
    t.DrawBitmap(mNoise, -mOffsetX * w, -mOffsetY * h, 2.0f * w, 2.0f * h, colour, false);
    mNoise->SetDrawOrder(drawOrder);
    return drawOrder + 1;
}

void UIAnimatedNoise::HideRenderObjects() {
    UIRenderView::HideRenderObjects();
    if (mNoise) mNoise->SetVisible(false);
}

void UIAnimatedNoise::Show() {
    UIRenderView::Show();
    if (VisRenderContext_cl* context = GetRenderContext()) context->SetRenderingEnabled(false);
    if (Bitmap* target = GetBitmap()) target->SetVisible(false);
    if (mNoise) mNoise->SetVisible(true);
    StopSound();
    // The hiss is this screen's own: other players hear their own windows.
    mSound = ESoundPlayer::PlaySample2dLocal(BLWString(kSound), true);
    SetStrength(1.0f);
}

void UIAnimatedNoise::Hide() {
    UIRenderView::Hide();
    if (mNoise) mNoise->SetVisible(false);
    StopSound();
}

void UIAnimatedNoise::SetStrength(float strength) {
    mStrength = strength;
    if (mSound > 0)
        if (AHelper* audio = AHelper::GetInstance()) {
            audio->SetSampleVolumeFactor(mSound, strength * kSoundVolume);
            audio->ApplySampleVolume(mSound);
        }
}

void UIAnimatedNoise::StopSound() {
    if (mSound > 0) ESoundPlayer::StopSampleLocal(mSound);
    mSound = -1;
}
