#pragma once
// A particle effect as its file describes it: an ordered list of layer settings. The
// manager keeps one template per effect name; running effects copy the settings they
// need. Effect files are mod content, so the reader clamps what it takes from them.

#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

class BLXmlElement;

// A value over a particle's life: up to ten values spread evenly from birth (t 0) to
// death (t 1), blended linearly, times a scale.
struct ParticleCurve {
    static constexpr int kMaxValues = 10;
    float mScale = 1.0f;
    int mCount = 0;
    float mValues[kMaxValues] = {};

    void Set(float scale, std::initializer_list<float> values);
    // Inline: every live particle reads several curves every frame.
    float GetValue(float t) const {
        if (mCount <= 0) return 0.0f;
        float v;
        // A stored particle may carry an age or lifetime that makes the fraction NaN; it reads
        // as the start rather than reaching the index conversion below.
        if (!(t > 0.0f) || mCount == 1) {
            v = mValues[0];
        } else if (t >= 1.0f) {
            v = mValues[mCount - 1];
        } else if (mCount == 2) {
            v = mValues[0] + (mValues[1] - mValues[0]) * t;
        } else {
            // b is positive here, where truncation is the floor.
            const float b = float(mCount - 1) * t;
            const int i = std::min(int(b), mCount - 2);
            const float f = b - float(i);
            v = mValues[i] + (mValues[i + 1] - mValues[i]) * f;
        }
        return v * mScale;
    }
};

// One layer's settings. Lengths in world units, times in seconds, angles in radians.
struct ParticleLayerSettings {
    // Texture of a layer that names none.
    static constexpr const char* kDefaultTexture = "base:/textures/particles/default.dds";
    // The largest pool a layer may ask for: four 16-bit vertex indices per particle.
    static constexpr int kMaxParticlesLimit = 16384;

    float mBirthRate = 100.0f;
    VisVector_cl mRadius{0, 0, 0};
    uint8_t mEnabled = 1;
    int mPriority = 0;
    float mSpeedStart = 100.0f, mSpeedEnd = 100.0f, mSpeedVariation = 0.0f;
    uint8_t mWorldSpaceDirection = 0;
    VisVector_cl mDirection{0, 0, 1};
    VisVector_cl mDirectionVariation{0.2f, 0.2f, 0.2f};
    VisVector_cl mGravity{0, 0, 0};
    uint8_t mRotationEnabled = 0;
    float mRotationStartSpeed = 0.0f, mRotationStartVariation = 0.0f;
    float mRotationEndSpeed = 0.0f, mRotationEndVariation = 0.0f;
    uint8_t mDistortionEnabled = 0;
    VisVector_cl mDistortionStart{0, 0, 0}, mDistortionEnd{0, 0, 0};
    float mSizeStart = 100.0f, mSizeStartVariation = 0.0f;
    float mSizeEnd = 100.0f, mSizeEndVariation = 0.0f, mSizeVariation = 0.0f;
    float mLifetime = 2.0f, mLifetimeVariation = 1.0f;
    float mStartDelay = 0.0f;
    uint8_t mStartColor[4] = {255, 255, 255, 255}; // R, G, B, A
    uint8_t mEndColor[4] = {0, 0, 0, 0};
    int mEmissionType = 1; // 0 one batch, 1 continuous
    int mBlending = 0;
    BLString mTexture{kDefaultTexture};
    int mMaxParticles = 50;
    int mShape = 0;
    int mCollision = 0;
    uint8_t mCustomShader = 0;
    BLString mShaderName;
    uint8_t mRestart = 0;
    float mRestartDelay = 0.0f, mRestartDelayVariation = 0.0f;
    uint8_t mFullStart = 0;
    uint8_t mComputeWhenInvisible = 1;
    float mKeptAliveTime = 0.0f;
    VisVector_cl mCenterOffset{0, 0, 0};
    uint8_t mSubEffect = 0;
    BLString mSubEffectName;
    ParticleCurve mRed, mGreen, mBlue, mAlpha;
    int mAlignment = 0;
    uint8_t mRandomStartAngle = 1;
    ParticleCurve mSize, mSpeed;
    uint8_t mFlipU = 0, mFlipV = 0, mRandomFlipU = 0, mRandomFlipV = 0;
    int mDetail = 1;
    uint8_t mHaze = 0;
    int mColumns = 1, mRows = 1, mFrameCount = 1;
    uint8_t mRandomFirstFrame = 0;
    int mAnimationMode = 0;
    float mFramesPerSecond = 10.0f, mFramesPerSecondVariation = 0.0f;
    int mLuminanceType = 0;
    uint8_t mLuminanceColor[4] = {255, 255, 255, 255}; // B, G, R, A
    int mLightingType = 0;

    ParticleLayerSettings();
    // Every field, texts and curves included.
    void Assign(const ParticleLayerSettings& other) { *this = other; }
};

class ParticleEffectTemplate {
public:
    explicit ParticleEffectTemplate(const BLString& name = BLString());
    ~ParticleEffectTemplate();
    ParticleEffectTemplate(const ParticleEffectTemplate&) = delete;
    ParticleEffectTemplate& operator=(const ParticleEffectTemplate&) = delete;

    // Replaces the contents with the file; false when it cannot be read or has no
    // "effect" root (the template is then empty).
    bool Load(const BLString& fileName);
    // Writes the template and has the manager reload the effect of the file's base name.
    bool Save(const BLString& fileName);
    void LoadLayer(int index, const BLXmlElement& layer);
    void SaveLayer(int index, BLXmlElement& parent) const;

    // A new layer with the defaults for its index; answers it.
    ParticleLayerSettings* AddLayer();
    void RemoveLayer(int index);
    // Null past the end.
    ParticleLayerSettings* GetLayerSettings(int index) const;
    void SetLayerSettings(int index, const ParticleLayerSettings& settings);
    static void InitLayerDefaults(ParticleLayerSettings& settings, int index);
    // False when a sub-effect names a template that has sub-effect layers itself.
    bool ValidateSubEffects() const;

    int GetLayerCount() const { return int(mLayers.size()); }
    const BLString& GetName() const { return mName; }
    void SetName(const BLString& name) { mName = name; }
    const BLString& GetFileName() const { return mFileName; }
    bool IsSoft() const { return mSoft != 0; }
    void SetSoft(bool on) { mSoft = on ? 1 : 0; }

private:
    void DeleteLayers();

    std::vector<ParticleLayerSettings*> mLayers;
    BLString mName;
    BLString mFileName;
    uint8_t mSoft = 0;
};
