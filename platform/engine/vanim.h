#pragma once
// Animation: controls that play a sequence, the normalising mixer that blends controls
// with ease in and out, morph and vertex deformers, and the configuration that puts
// them on a model and yields the final bone and vertex result.
//
// Time runs only through VisAnimConfig_cl::Update(dt) (the entity's HandleAnimations):
// controls advance by dt * speed, mixer inputs move their ease values, and the result is
// computed from the new state.

#include "platform/engine/vmath.h"

#include <cstdint>
#include <memory>
#include <vector>

class VisModel_cl;
class VisSkeleton_cl;
class VisAnimSequence_cl;
class VisBaseEntity_cl;
class VThreadManager;

// Control flags.
enum {
    VANIMCTRL_LOOP = 1,
    VANIMCTRL_THREADED = 2,
};

// Reference counted by whoever holds it; deletes itself at 0.
class VisAnimRefCounted_cl {
public:
    virtual ~VisAnimRefCounted_cl() = default;
    void AddRef() { ++m_iRef; }
    void Release() {
        if (--m_iRef <= 0) delete this;
    }
    int GetRefCount() const { return m_iRef; }

private:
    int m_iRef = 0;
};

class VisAnimControl_cl : public VisAnimRefCounted_cl {
public:
    void SetAnimSequence(const VisAnimSequence_cl* s) { m_pSequence = s; }
    const VisAnimSequence_cl* GetAnimSequence() const { return m_pSequence; }
    void SetFlags(int f) { m_iFlags = f; }
    int GetFlags() const { return m_iFlags; }
    bool IsLooped() const { return (m_iFlags & VANIMCTRL_LOOP) != 0; }
    // Negative speeds play backwards.
    void SetSpeed(float s) { m_fSpeed = s; }
    float GetSpeed() const { return m_fSpeed; }

    // Plays on; resetTime starts over (at the end when playing backwards).
    void Play(bool resetTime = true);
    void Pause() { m_bPaused = true; }
    void Resume() { m_bPaused = false; }
    // A non-looped control pauses by itself when it reaches the end.
    bool IsPaused() const { return m_bPaused; }
    bool IsPlaying() const { return !m_bPaused; }

    float GetCurrentSequenceTime() const { return m_fTime; }
    // Clamped to the sequence.
    void SetCurrentSequenceTime(float t);
    // Time as a fraction 0..1 of the length.
    float GetCurrentSequencePosition() const;
    void SetCurrentSequencePosition(float p);
    float GetSequenceLength() const;

    // Advances by dt * speed (no-op while paused).
    void Update(float dt);

protected:
    const VisAnimSequence_cl* m_pSequence = nullptr;
    int m_iFlags = 0;
    float m_fSpeed = 1.0f;
    float m_fTime = 0.0f;
    bool m_bPaused = true;
};

class VisSkeletalAnimControl_cl : public VisAnimControl_cl {
public:
    explicit VisSkeletalAnimControl_cl(const VisSkeleton_cl* skeleton) : m_pSkeleton(skeleton) {}
    // A control on the skeleton playing the sequence (playing when play is set).
    static VisSkeletalAnimControl_cl* Create(const VisSkeleton_cl* skeleton, const VisAnimSequence_cl* seq,
                                             int flags, float speed, bool play);
    const VisSkeleton_cl* GetSkeleton() const { return m_pSkeleton; }
    // Local bone transforms now (the rest pose without a sequence).
    void GetPose(std::vector<VisVector_cl>& trans, std::vector<VisQuaternion_cl>& rot) const;

private:
    const VisSkeleton_cl* m_pSkeleton;
};

class VisVertexAnimControl_cl : public VisAnimControl_cl {
public:
    static VisVertexAnimControl_cl* Create(const VisAnimSequence_cl* seq, int flags, float speed, bool play);
    // Morph-target weights now.
    void GetWeights(std::vector<float>& w) const;
};

// One input of the mixer: a control, its weight and its ease state.
class VisAnimMixerInput_cl {
public:
    VisSkeletalAnimControl_cl* GetControl() const { return m_pControl; }
    float GetWeight() const { return m_fWeight; }
    void SetWeight(float w) { m_fWeight = w; }
    // Moves the ease value from where it is to 1 (in) or 0 (out) in a straight line over
    // duration seconds; 0 jumps at once.
    void EaseIn(float duration);
    void EaseOut(float duration);
    float GetEaseValue() const { return m_fEase; }
    void SetEaseValue(float v);
    bool IsEasing() const { return m_fEaseDuration > 0.0f; }
    void Update(float dt);

private:
    friend class VisAnimNormalizeMixerNode_cl;
    friend class VisAnimConfig_cl;
    VisSkeletalAnimControl_cl* m_pControl = nullptr;
    float m_fWeight = 1.0f;
    float m_fEase = 1.0f;
    float m_fEaseFrom = 1.0f, m_fEaseTo = 1.0f;
    float m_fEaseDuration = 0.0f, m_fEaseElapsed = 0.0f;
};

// Blends its inputs by weight x ease value, divided by the sum (so the result is a
// whole pose); the rest pose when every input is at 0.
class VisAnimNormalizeMixerNode_cl : public VisAnimRefCounted_cl {
public:
    explicit VisAnimNormalizeMixerNode_cl(const VisSkeleton_cl* skeleton) : m_pSkeleton(skeleton) {}
    ~VisAnimNormalizeMixerNode_cl() override;
    // Adds a control (taking a reference) with a weight; returns its input index.
    int AddMixerInput(VisSkeletalAnimControl_cl* control, float weight = 1.0f);
    int GetInputCount() const { return int(m_inputs.size()); }
    VisAnimMixerInput_cl* GetMixerInput(int i) {
        return i >= 0 && i < GetInputCount() ? m_inputs[size_t(i)].get() : nullptr;
    }
    void EaseIn(int input, float duration) {
        if (auto* in = GetMixerInput(input)) in->EaseIn(duration);
    }
    void EaseOut(int input, float duration) {
        if (auto* in = GetMixerInput(input)) in->EaseOut(duration);
    }
    // Advances the inputs' controls and ease values.
    void Update(float dt);
    void GetPose(std::vector<VisVector_cl>& trans, std::vector<VisQuaternion_cl>& rot) const;
    const VisSkeleton_cl* GetSkeleton() const { return m_pSkeleton; }

private:
    const VisSkeleton_cl* m_pSkeleton;
    std::vector<std::unique_ptr<VisAnimMixerInput_cl>> m_inputs;
};

// Custom bone modes.
enum {
    VIS_REPLACE_BONE = 1,
    VIS_LOCAL_SPACE = 2,
    VIS_OBJECT_SPACE = 8,
};

// The skeleton's pose after everything: local and object-space transforms per bone,
// with custom overrides (ragdolls set bones in object space, mode 9).
class VisAnimFinalSkeletalResult_cl {
public:
    // mode: VIS_REPLACE_BONE | VIS_OBJECT_SPACE (9) or | VIS_LOCAL_SPACE (3).
    void SetCustomBoneTranslation(int bone, const VisVector_cl& t, int mode = 9);
    void SetCustomBoneRotation(int bone, const VisQuaternion_cl& r, int mode = 9);
    void ResetCustomBones();
    // The override set for a bone; without one, the bone's object-space value.
    VisVector_cl GetCustomBoneTranslation(int bone) const;
    VisQuaternion_cl GetCustomBoneRotation(int bone) const;
    bool HasCustomBones() const { return !m_custom.empty(); }

    int GetBoneCount() const { return int(m_objTrans.size()); }
    // Object-space bone transform (translation and rotation).
    bool GetBoneObjectSpace(int bone, VisVector_cl& t, VisQuaternion_cl& r) const;
    bool GetBoneLocalSpace(int bone, VisVector_cl& t, VisQuaternion_cl& r) const;
    // Skinning matrices: object space x inverse bind, one per bone.
    const std::vector<VisMatrix4x4_cl>& GetSkinningMatrices() const { return m_skin; }

private:
    friend class VisAnimConfig_cl;
    struct Custom {
        int bone = -1;
        bool hasT = false, hasR = false;
        int tMode = 0, rMode = 0;
        VisVector_cl t;
        VisQuaternion_cl r;
    };
    void Compute(const VisSkeleton_cl& skel, const std::vector<VisVector_cl>& lt,
                 const std::vector<VisQuaternion_cl>& lr);
    Custom& CustomFor(int bone);

    std::vector<Custom> m_custom;
    std::vector<VisVector_cl> m_localTrans, m_objTrans;
    std::vector<VisQuaternion_cl> m_localRot, m_objRot;
    std::vector<VisMatrix4x4_cl> m_skin;
};

// Morph targets applied with weights: sequence weights at its end, times the weight.
class VisMorphingDeformer_cl {
public:
    void AddMorphTarget(const VisAnimSequence_cl* seq, float weight);
    void SetMorphTargetWeight(int i, float weight);
    int GetMorphTargetCount() const { return int(m_targets.size()); }
    float GetMorphTargetWeight(int i) const { return m_targets[size_t(i)].weight; }
    const VisAnimSequence_cl* GetMorphTargetSequence(int i) const { return m_targets[size_t(i)].seq; }
    void RemoveAll() { m_targets.clear(); }
    // Adds the weighted target weights into w (one per model morph target).
    void Accumulate(std::vector<float>& w) const;

private:
    struct Target {
        const VisAnimSequence_cl* seq;
        float weight;
    };
    std::vector<Target> m_targets;
};

class VisAnimConfig_cl : public VisAnimRefCounted_cl {
public:
    // A skeletal configuration for the model; null when it has no skeleton.
    static VisAnimConfig_cl* CreateSkeletalConfig(VisModel_cl* model);
    static VisAnimConfig_cl* CreateVertexConfig(VisModel_cl* model);
    static VisAnimConfig_cl* CreateMorphingConfig(VisModel_cl* model);
    ~VisAnimConfig_cl() override;

    VisModel_cl* GetModel() const { return m_pModel; }
    // The skeletal input: a mixer or a single control (takes a reference; replaces).
    void SetSkeletalAnimInput(VisAnimNormalizeMixerNode_cl* mixer);
    void SetSkeletalAnimInput(VisSkeletalAnimControl_cl* control);
    VisAnimNormalizeMixerNode_cl* GetMixer() const { return m_pMixer; }
    VisSkeletalAnimControl_cl* GetSkeletalControl() const { return m_pControl; }
    // Vertex controls (taking a reference).
    void AddVertexAnimControl(VisVertexAnimControl_cl* c);
    int GetVertexAnimControlCount() const { return int(m_vertexControls.size()); }
    VisVertexAnimControl_cl* GetVertexAnimControl(int i) const { return m_vertexControls[size_t(i)]; }
    VisMorphingDeformer_cl* GetMorphingDeformer() { return &m_morph; }

    // Skinning on the GPU instead of the CPU (r_hwskinning).
    void SetSkinningMode(bool hardware) { m_bHardware = hardware; }
    bool IsHardwareSkinning() const { return m_bHardware; }

    // Advances every control and ease value by dt seconds and recomputes the result.
    void Update(float dt);
    // Recomputes the result without advancing time.
    void Refresh();
    VisAnimFinalSkeletalResult_cl* GetFinalResult() { return &m_final; }
    // The animated positions and normals (object space), computed on demand.
    const std::vector<VisVector_cl>& GetSkinnedPositions();
    const std::vector<VisVector_cl>& GetSkinnedNormals();
    bool HasAnimatedVertices() const;

    // Updates many configurations by dt and skins their vertices, spread over the thread
    // manager's workers when it has any (otherwise on this thread).
    static void UpdateMany(VisAnimConfig_cl* const* configs, int count, float dt, VThreadManager* threads);

    // The saved form of the animation state: a stable little-endian record (see the
    // .cpp). SetAnimationState takes it back onto a configuration of the same make-up;
    // false (state unchanged) when it does not fit.
    std::vector<uint8_t> GetAnimationState() const;
    bool SetAnimationState(const uint8_t* data, size_t size);

private:
    explicit VisAnimConfig_cl(VisModel_cl* model);
    void SkinVertices();

    VisModel_cl* m_pModel; // holds a reference
    VisAnimNormalizeMixerNode_cl* m_pMixer = nullptr;
    VisSkeletalAnimControl_cl* m_pControl = nullptr;
    std::vector<VisVertexAnimControl_cl*> m_vertexControls;
    VisMorphingDeformer_cl m_morph;
    VisAnimFinalSkeletalResult_cl m_final;
    bool m_bHardware = false;
    bool m_bVerticesDirty = true;
    std::vector<VisVector_cl> m_skinnedPos, m_skinnedNrm;
    std::vector<VisVector_cl> m_poseT;
    std::vector<VisQuaternion_cl> m_poseR;
    std::vector<float> m_weights, m_tmpWeights;
};

// Bone queries on an animated entity (its configuration's final result, moved into the
// world by the entity's position, rotation and scaling). False without a skeleton.
bool VisGetBoneCurrentWorldSpaceTransformation(const VisBaseEntity_cl* e, int bone, VisVector_cl& pos,
                                               VisQuaternion_cl& rot);
