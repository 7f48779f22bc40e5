/*
 * Puts an engine screen mask behind a rectangle that its owner places, colours, shows and hides.
 * The constructor starts it hidden and takes a reference that the destructor gives back; Show and
 * Hide then switch the visible bitmask between all bits and none, with mShown sparing repeated
 * calls. The file variant loads a texture into the same mask, and SetAlpha has an effect once
 * SetTechnique has stored a technique.
 */
#include "Game/world/screenmask.h"

#include "platform/engine/vscreenmask.h"
#include "platform/engine/vshader.h"

#include <algorithm>
#include <cmath>

EScreenMask::EScreenMask(int order) : mMask(new VisScreenMask_cl("PlainWhite.dds")) {
    mMask->AddRef();
    mMask->SetTransparency(2);
    mMask->SetVisibleBitmask(0);
    mMask->SetOrder(order);
}

EScreenMask::~EScreenMask() {
    if (mTechnique) mTechnique->Release();
    mMask->Release();
}

void EScreenMask::SetAlpha(float value) {
    if (!mTechnique || mTechnique->GetShaderCount() == 0 || !mTechnique->GetShader(0)) return;
    const float values[4] = {value, 0.0f, 0.0f, 0.0f};
    mTechnique->GetShader(0)->GetConstantBuffer().SetSingleParameterF("alpha", values, 1);
}

EScreenMaskFile::EScreenMaskFile(const char* file, int order)
    : EScreenMask(order), mTexture(file ? file : ""), mOrder(order) {
    mMask->LoadFromFile(mTexture.GetText());
}

EScreenMaskFile::~EScreenMaskFile() = default;

void EScreenMaskFile::SetTechnique(const char* effect, const char* parameters) {
    VCompiledTechnique* technique = Vision::Shaders.CreateTechnique(
        effect ? effect : "", parameters && *parameters ? parameters : nullptr, nullptr, 0);
    // The new reference is taken before the old one goes, so setting the same technique again
    // cannot destroy it. A failed creation leaves null, after which SetAlpha does nothing.
    if (technique) technique->AddRef();
    if (mTechnique) mTechnique->Release();
    mTechnique = technique;
    mMask->SetTechnique(technique);
}

void EScreenMask::SetRect(float x1, float y1, float x2, float y2, int red, int green, int blue, int alpha) {
    // Corners (300, 200) and (100, 50) give position (100, 50) and size 200 by 150.
    mMask->SetPos(std::min(x1, x2), std::min(y1, y2));
    mMask->SetTargetSize(std::fabs(x2 - x1), std::fabs(y2 - y1));
    mMask->SetColor(VColorRef(uint8_t(red), uint8_t(green), uint8_t(blue), uint8_t(alpha)));
}

void EScreenMask::Show() {
    if (mShown) return;
    mShown = true;
    mMask->SetVisibleBitmask(0xFFFFFFFFu);
}

void EScreenMask::Hide() {
    if (!mShown) return;
    mShown = false;
    mMask->SetVisibleBitmask(0);
}

float EScreenMask::GetX() const {
    float x = 0, y = 0;
    mMask->GetPos(x, y);
    return x;
}

float EScreenMask::GetY() const {
    float x = 0, y = 0;
    mMask->GetPos(x, y);
    return y;
}

float EScreenMask::GetWidth() const {
    float w = 0, h = 0;
    mMask->GetTargetSize(w, h);
    return w;
}

float EScreenMask::GetHeight() const {
    float w = 0, h = 0;
    mMask->GetTargetSize(w, h);
    return h;
}

unsigned EScreenMask::GetColor() const {
    return mMask->GetColor().ToARGB();
}
