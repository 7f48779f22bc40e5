#pragma once
// One emitter of a running particle effect: a copy of its settings, a fixed pool of
// particles (or, for a sub-effect layer, of child effects moved like particles) and the
// engine objects that draw it. Each frame it emits at its birth rate into free slots,
// moves and ages the living ones along its curves and reports when it is done.

#include "Game/particles/ParticleEffectTemplate.h"
#include "platform/engine/vmath.h"

#include <cstdint>
#include <vector>

class ParticleEffect;
class VisMeshBuffer_cl;
class VisMeshBufferObject_cl;
class VisLightSource_cl;
class VCompiledTechnique;

struct Particle {
    uint8_t mActive = 0, mExpired = 0;
    VisVector_cl mPosition{0, 0, 0};
    uint8_t mDistortionOn = 0;
    VisVector_cl mDistortion{0, 0, 0};
    float mRotationStartSpeed = 0.0f, mRotationEndSpeed = 0.0f, mAngle = 0.0f;
    VisVector_cl mBirthDistortionComplement{0, 0, 0};
    float mSize = 0.0f;
    uint8_t mColor[4] = {0, 0, 0, 0}; // R, G, B, A
    float mAge = 0.0f, mSizeStartOffset = 0.0f, mSizeEndOffset = 0.0f, mSpeedVariation = 0.0f;
    float mLifetime = 0.0f;
    VisVector_cl mDirection{0, 0, 0};
    int mFrame = 0, mFrames = 0;
    uint8_t mFlipU = 0, mFlipV = 0;
    float mUStart = 0.0f, mUEnd = 0.0f, mVStart = 0.0f, mVEnd = 0.0f;
    float mFrameDuration = -1.0f;
};

class ParticleLayer {
public:
    // Render path of the layer (decided at Init from the settings and the renderer).
    enum Path { kPlainPath, kLitPath, kDistortionPath };
    static constexpr unsigned int kRenderHook = 0x10000;
    static constexpr unsigned int kPlainFilter = 1u, kLitFilter = 1u << 29, kDistortionFilter = 1u << 30;

    ParticleLayer();
    virtual ~ParticleLayer();
    ParticleLayer(const ParticleLayer&) = delete;
    ParticleLayer& operator=(const ParticleLayer&) = delete;

    // The frame step; true when the layer is done.
    virtual bool Update();

    void Init(const ParticleLayerSettings& settings);
    void Start();
    void Reset();
    void Stop();
    void SetFinished();
    void Show();
    void Hide();
    void SetPosition(const VisVector_cl& position);
    void SetOrientation(const VisMatrix3x3_cl& rotation);
    // Stores the angles (radians) and their matrix without passing them on.
    void SetEulerAngles(const VisVector_cl& angles, const VisMatrix3x3_cl& rotation);
    void GetSettings(ParticleLayerSettings& out) const { out.Assign(mSettings); }
    const ParticleLayerSettings& GetSettings() const { return mSettings; }
    // The emission rate (particles per second), changed while the layer runs.
    void SetBirthRate(float rate) { mSettings.mBirthRate = rate; }
    void InitParticle(Particle& p);
    void InitChild(ParticleEffect& child);

    // Rendering.
    void SetupMaterial(const ParticleLayerSettings& settings);
    void SetTexture(const char* name);
    void SetRenderOrder();
    bool IsInView() const;
    void FillVertices();
    void UpdateLight();
    // The draw order value (the sort key is its negation).
    int GetOrderValue() const;
    // v truncated into the sort key's range and its negation; NaN gives fallback. Scales read
    // from a stored effect can be anything.
    static int ClampOrder(double v, int fallback);

    void SetOwner(ParticleEffect* owner) { mOwner = owner; }
    ParticleEffect* GetOwner() const { return mOwner; }
    void SetLayerMode(uint8_t mode) { mLayerMode = mode; }
    uint8_t GetLayerMode() const { return mLayerMode; }
    bool IsFinished() const { return mFinished != 0; }
    bool IsStopped() const { return mStopped != 0; }
    void ClearStopped() { mStopped = 0; }
    bool IsStartPending() const { return mStartPending != 0; }
    bool WasDrawn() const { return mDrawn != 0; }
    int GetLiveCount() const { return mLiveCount; }
    int GetLiveListCount() const { return int(mLive.size()); }
    const VisBoundingBox_cl& GetBoundingBox() const { return mBox; }
    const VisVector_cl& GetPosition() const { return mPosition; }
    const VisVector_cl& GetEulerAngles() const { return mEulerAngles; }
    const VisMatrix3x3_cl& GetRotation() const { return mRotation; }
    float GetElapsedTime() const { return mElapsed; }
    float GetInvisibleTime() const { return mInvisibleTime; }
    float GetRestartTimer() const { return mRestartTimer; }
    float GetAccumulator() const { return mAccumulator; }
    void SetSizeScale(float scale) { mSizeScale = scale; }
    Path GetPath() const { return mPath; }
    int GetPoolSize() const { return int(mPool.size()); }
    Particle& GetParticle(int i) { return mPool[size_t(i)]; }
    int GetChildSlotCount() const { return int(mChildren.size()); }
    ParticleEffect* GetChild(int i) const { return mChildren[size_t(i)]; }
    VisMeshBuffer_cl* GetMeshBuffer() const { return mMesh; }
    VisMeshBufferObject_cl* GetMeshObject() const { return mMeshObject; }
    VisLightSource_cl* GetLight() const { return mLight; }
    VCompiledTechnique* GetTechnique() const { return mTechnique; }
    // The technique asked for on the plain path and its parameter text (empty otherwise).
    const BLString& GetTechniqueName() const { return mTechniqueName; }
    const BLString& GetTechniqueParams() const { return mTechniqueParams; }
    bool IsSubEffectLayer() const { return mSettings.mSubEffect != 0; }

private:
    friend struct ParticleState;
    VisVector_cl EmissionPosition();
    VisVector_cl DrawDirection();
    void SetFrame(Particle& p);
    void BuildMesh();
    void ReleaseMesh();
    void ReleaseTechnique();
    void CreateLight();
    void DeleteChildren();
    ParticleEffect* MakeChild();
    void RestartTimerDraw();
    void Collide(const VisVector_cl& from, const VisVector_cl& to, VisVector_cl& direction) const;
    void RecomputeBox();
    bool UpdateParticles(float dt, int& counted, int& dead);
    bool UpdateChildren(float dt, int& counted, int& dead, int& childParticles);

    VisBoundingBox_cl mBox;
    ParticleLayerSettings mSettings;
    float mAccumulator = 0.0f;
    std::vector<Particle> mPool;
    std::vector<ParticleEffect*> mChildren;
    std::vector<Particle*> mLive;
    uint8_t mFinished = 0, mStopped = 0, mLayerMode = 1, mStartPending = 0, mDrawn = 0;
    float mInvisibleTime = 0.0f, mElapsed = 0.0f, mRestartTimer = 0.0f;
    float mSizeScale = 1.0f;
    int mLiveCount = 0;
    VisMeshBuffer_cl* mMesh = nullptr;
    VisMeshBufferObject_cl* mMeshObject = nullptr;
    VisLightSource_cl* mLight = nullptr;
    VCompiledTechnique* mTechnique = nullptr;
    BLString mTechniqueName, mTechniqueParams;
    VisVector_cl mPosition{1e30f, 0, 0};
    VisVector_cl mEulerAngles{0, 0, 0};
    VisMatrix3x3_cl mRotation;
    ParticleEffect* mOwner = nullptr;
    Path mPath = kPlainPath;
    bool mStripIndices = true;
    // A sub-effect layer of a child effect: it launches nothing (one level of nesting).
    bool mNested = false;
};
