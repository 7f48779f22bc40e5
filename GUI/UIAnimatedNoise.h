#pragma once
// A sheet of moving static over a picture: the noise of a bad line in the supervisor's
// comlink. Each frame its view renders another part of the noise picture through the static
// technique, shown as strongly as its strength says (0 clear to 1 opaque), and while it is
// shown a hiss loops, at a volume that follows the strength.

#include "ui/elements/UIRenderView.h"

#include <cstdint>

class VCompiledTechnique;
class VTextureObject;

class UIAnimatedNoise : public UIRenderView {
public:
    static constexpr const char* kTexture = "base:vbase/AlphaNoise256.dds";
    static constexpr const char* kTechnique = "thermalview_noise";
    static constexpr const char16_t* kSound = u"mod:Audio/FX/misc/noise.wav";
    // The hiss at full strength.
    static constexpr float kSoundVolume = 0.66f;

    UIAnimatedNoise() = default;
    ~UIAnimatedNoise() override;
    const char* GetClassName() const override { return "UIAnimatedNoise"; }
    // The view's own set-up, then the static's technique (a "!" line without it: nothing is
    // drawn) and the noise picture; false when the view's set-up fails.
    bool OnCreated() override;
    // While shown, the view renders every frame.
    void Update() override;
    // The picture laid over what lies beneath at the strength's opacity.
    int Render(const UITransform& parent, int drawOrder) override;
    // Another part of the noise picture, over the whole view.
    void RenderScene() override;
    // Full strength and the hiss started; Hide stops the hiss.
    void Show() override;
    void Hide() override;

    void SetStrength(float strength);
    float GetStrength() const { return mStrength; }
    int32_t GetSoundHandle() const { return mSound; }
    // The part of the noise drawn last, as fractions (0 to 1) of the noise picture.
    float GetOffsetX() const { return mOffsetX; }
    float GetOffsetY() const { return mOffsetY; }
    int GetDrawnFrames() const { return mDrawnFrames; }
    VCompiledTechnique* GetTechnique() const { return mTechnique; }

private:
    void StopSound();

    VCompiledTechnique* mTechnique = nullptr;
    VTextureObject* mNoise = nullptr;
    float mStrength = 1.0f;
    int32_t mSound = -1;
    float mOffsetX = 0.0f, mOffsetY = 0.0f;
    int mDrawnFrames = 0;
};
