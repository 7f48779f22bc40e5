#pragma once
// A running particle effect: the layers made from one effect template, placed and
// turned as one, started, stopped, paused and finished as one. The manager creates,
// advances and destroys effects; a sub-effect layer owns child effects of its own.

#include "Game/common/packedstate.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <vector>

class ParticleLayer;
class ParticleEffectTemplate;

class ParticleEffect : public EPackedState {
public:
    ParticleEffect();
    ~ParticleEffect() override;
    ParticleEffect(const ParticleEffect&) = delete;
    ParticleEffect& operator=(const ParticleEffect&) = delete;

    // Writes the running state (layers, every pooled particle, child effects, timers,
    // placement) into buffer and answers the bytes written; 0 when it does not fit in
    // capacity bytes.
    int WriteState(uint8_t* buffer, int capacity) const override;
    // Rebuilds the layers and restores the state from the first bytes of data; answers
    // the bytes read, or 0 (the effect unchanged) when they are no well-formed state.
    // Name, soft flag, identifier and view override keep their values.
    int ReadState(const uint8_t* data, int size) override;

    void SetPosition(const VisVector_cl& position);
    const VisVector_cl& GetPosition() const { return mPosition; }
    void SetOrientation(const VisMatrix3x3_cl& rotation);
    // Radians; the layers take the angles and their matrix, child effects are not touched.
    void SetEulerAngles(const VisVector_cl& angles);
    const VisVector_cl& GetEulerAngles() const { return mEulerAngles; }
    const VisMatrix3x3_cl& GetRotationMatrix() const { return mRotation; }
    const VisBoundingBox_cl& GetBoundingBox() const { return mBox; }

    void Start();
    void Restart();
    void Stop();
    void Resume();
    void SetFinished();
    bool IsFinished() const;
    bool IsStopped() const { return mStopped != 0; }
    void SetVisible(bool on);
    void SetLayerMode(uint8_t mode);
    uint8_t GetLayerMode() const { return mLayerMode; }
    void SetDetailLevel(int level);
    int GetDetailLevel() const { return mDetailLevel; }
    void SetPaused(bool on) { mPaused = on ? 1 : 0; }
    bool IsPaused() const { return mPaused != 0; }
    void SetDestroyWhenFinished(bool on) { mDestroyWhenFinished = on ? 1 : 0; }
    bool GetDestroyWhenFinished() const { return mDestroyWhenFinished != 0; }
    // The camera rotation the billboards turn by instead of the main camera's (null: main).
    void SetViewMatrixOverride(const VisMatrix3x3_cl* rotation) { mViewOverride = rotation; }
    const VisMatrix3x3_cl* GetViewMatrixOverride() const { return mViewOverride; }

    ParticleLayer* GetLayer(int index) const;
    int GetLayerCount() const { return int(mLayers.size()); }
    // Network identifier (-1: none); SetId files the effect with the manager.
    void SetId(int id);
    bool HasId() const { return mId > 0; }
    int GetId() const { return mId; }
    int GetParticleCount() const;
    const BLString& GetEffectName() const { return mName; }
    // The name is the template's; replication tests name an effect without one.
    void SetEffectName(const char* name) { mName = name; }
    bool IsSoft() const { return mSoft != 0; }
    float GetPriorityScale() const { return mPriorityScale; }
    int GetPriorityOffset() const { return mPriorityOffset; }
    void SetPriority(float scale, int offset) { mPriorityScale = scale, mPriorityOffset = offset; }

    // One frame step.
    void Update();
    void InitFromTemplate(const ParticleEffectTemplate& effectTemplate);
    void ReinitFromTemplate(const ParticleEffectTemplate& effectTemplate);
    ParticleLayer* AddLayer();

    // The state a child of a sub-effect layer is moved with, like a particle.
    struct ChildState {
        float mAge = 0.0f, mLifetime = 0.0f, mSpeedVariation = 0.0f;
        VisVector_cl mDirection{0, 0, 0}, mAngles{0, 0, 0};
        VisVector_cl mRotationStartSpeeds{0, 0, 0}, mRotationEndSpeeds{0, 0, 0};
        uint8_t mDead = 0, mAttached = 1;
    };
    ChildState& GetChildState() { return mChild; }
    // A child effect's own sub-effect layers spawn nothing (one level of nesting).
    bool IsChild() const { return mIsChild; }
    void SetIsChild(bool on) { mIsChild = on; }

private:
    friend struct ParticleState;
    void DeleteLayers();

    std::vector<ParticleLayer*> mLayers;
    VisVector_cl mPosition{0, 0, 0};
    VisVector_cl mEulerAngles{0, 0, 0};
    VisMatrix3x3_cl mRotation;
    VisBoundingBox_cl mBox;
    uint8_t mLayerMode = 1;
    uint8_t mStopped = 0, mFinished = 0;
    ChildState mChild;
    float mPriorityScale = 100.0f;
    int mPriorityOffset = 0;
    uint8_t mPaused = 0;
    int mDetailLevel = 1;
    BLString mName;
    int mId = -1;
    uint8_t mDestroyWhenFinished = 0;
    const VisMatrix3x3_cl* mViewOverride = nullptr;
    uint8_t mSoft = 0;
    bool mIsChild = false;
};
