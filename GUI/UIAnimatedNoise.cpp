/*
 * Draws static by filling the view with one noise texture at a random offset, and ties a looping
 * hiss to the same strength. OnCreated takes references on the technique and the texture, Update
 * keeps the view's context rendering while it is shown, RenderScene fills the view's target, and
 * Render turns the strength into the alpha of the finished picture. Show and Hide start and stop
 * the sound, whose handle is -1 while there is none.
 */
#include "GUI/UIAnimatedNoise.h"

#include "Game/scene/visualrandom.h"
#include "Game/sound/soundplayer.h"
#include "audio/helper.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vrenderloophelper.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "re_dodeziz/console/console.h"

#include <algorithm>
#include <cmath>

UIAnimatedNoise::~UIAnimatedNoise() {
    StopSound();
    if (mTechnique) mTechnique->Release();
    mTechnique = nullptr;
    if (mNoise) mNoise->Release();
    mNoise = nullptr;
}

bool UIAnimatedNoise::OnCreated() {
    if (!UIRenderView::OnCreated()) return false;
    VCompiledTechnique* technique = Vision::Shaders.CreateTechnique(kTechnique);
    if (technique && technique->GetShaderCount() > 0)
        technique->AddRef();
    else
        technique = nullptr;
    // The new technique was referenced first, so getting the same object again cannot drop its
    // last reference here.
    if (mTechnique) mTechnique->Release();
    mTechnique = technique;
    if (!mTechnique) ConPrint("!UIAnimatedNoise: no technique \"%s\"", kTechnique);
    VTextureObject* noise = Vision::TextureManager.Load2DTexture(kTexture);
    if (noise) noise->AddRef();
    if (mNoise) mNoise->Release();
    mNoise = noise;
    SetStrength(mStrength);
    return true;
}

void UIAnimatedNoise::Update() {
    UIRenderView::Update();
    if (!IsHidden())
        if (VisRenderContext_cl* context = GetRenderContext()) context->SetRenderingEnabled(true);
}

int UIAnimatedNoise::Render(const UITransform& parent, int drawOrder) {
    // Clamped because the alpha is one byte: 0.5 gives 127.5, rounded to 128, and 1.7 gives 255
    // instead of wrapping.
    mPictureColour.a = uint8_t(std::lround(std::clamp(mStrength, 0.0f, 1.0f) * 255.0f));
    return UIRenderView::Render(parent, drawOrder);
}

void UIAnimatedNoise::RenderScene() {
    VisRenderContext_cl* context = GetRenderContext();
    if (!mTechnique || !context) return;
    context->SetRenderFilterMask(0);
    VCompiledShaderPass* pass = mTechnique->GetShader(0);
    // A new part of the noise each frame: the static moves.
    mOffsetX = float(visualrandom::Next()) / 32767.0f;
    mOffsetY = float(visualrandom::Next()) / 32767.0f;
    const float offset[4] = {mOffsetX, mOffsetY, 0.0f, 0.0f};
    pass->GetConstantBuffer().SetSingleParameterF("offset", offset, 1);
    DrawTargetQuad(mNoise, pass);
    ++mDrawnFrames;
}

void UIAnimatedNoise::Show() {
    UIRenderView::Show();
    // A second Show without a Hide would otherwise lose the handle of a hiss that still loops.
    StopSound();
    // The hiss is this screen's own: other players hear their own windows.
    mSound = ESoundPlayer::PlaySample2dLocal(BLWString(kSound), true);
    // Comes after the sample has started, since SetStrength reaches the volume only through a
    // valid handle.
    SetStrength(1.0f);
}

void UIAnimatedNoise::Hide() {
    UIRenderView::Hide();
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
