#pragma once
// A sheet of moving static over a picture: the noise of a bad line in the supervisor's
// comlink. Each drawn frame shows another part of the noise picture, as strongly as its
// strength says (0 clear to 1 opaque), and while it is shown a hiss loops, at a volume that
// follows the strength.

#include "ui/elements/UIRenderView.h"

#include <cstdint>

class Bitmap;

class UIAnimatedNoise : public UIRenderView {
public:
    static constexpr const char16_t* kTexture = u"base:vbase/AlphaNoise256.dds";
    static constexpr const char16_t* kSound = u"mod:Audio/FX/misc/noise.wav";
    // The hiss at full strength.
    static constexpr float kSoundVolume = 0.66f;

    UIAnimatedNoise() = default;
    ~UIAnimatedNoise() override;
    const char* GetClassName() const override { return "UIAnimatedNoise"; }
    // The view's own set-up, then the noise picture; false when either fails.
    bool OnCreated() override;
    // The noise picture twice the element's size at a random offset, cut to the element.
    int Render(const UITransform& parent, int drawOrder) override;
    void HideRenderObjects() override;
    // Full strength and the hiss started; Hide stops the hiss.
    void Show() override;
    void Hide() override;

    void SetStrength(float strength);
    float GetStrength() const { return mStrength; }
    int32_t GetSoundHandle() const { return mSound; }
    // The part of the noise shown last, as fractions (0 to 1) of the element's size.
    float GetOffsetX() const { return mOffsetX; }
    float GetOffsetY() const { return mOffsetY; }

private:
    void StopSound();

    Bitmap* mNoise = nullptr;
    float mStrength = 1.0f;
    int32_t mSound = -1;
    float mOffsetX = 0.0f, mOffsetY = 0.0f;
};
