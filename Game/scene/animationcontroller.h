#pragma once
// Plays the animations of one engine entity. Attached either simple (one channel) or
// blended (two channels on a normalising mixer of the model's skeleton, so that a new
// animation eases in while the one before eases out). Every game object embeds one; the
// object picks an animation record of its prototype and hands it over here.

#include <cstddef>
#include <cstdint>
#include <vector>

class EAnimationInfo;
class VisAnimConfig_cl;
class VisAnimControl_cl;
class VisAnimNormalizeMixerNode_cl;
class VisBaseEntity_cl;
class VisSkeletalAnimControl_cl;
class VisVertexAnimControl_cl;

class EAnimationController {
public:
    // One animation channel: the record it plays and its engine control.
    struct Channel {
        const EAnimationInfo* mAnimation = nullptr;
        VisAnimControl_cl* mControl = nullptr;
        int32_t mMixerInput = -1;
        float mStartTime = 0.0f;
        bool mEasingOut = false;
        VisSkeletalAnimControl_cl* mSkeletalControl = nullptr; // holds a reference
        VisVertexAnimControl_cl* mVertexControl = nullptr;     // holds a reference
    };

    EAnimationController() = default;
    ~EAnimationController();
    EAnimationController(const EAnimationController&) = delete;
    EAnimationController& operator=(const EAnimationController&) = delete;

    // simple without blended: SetupSimple; blended without simple: SetupBlended; else nothing.
    void Attach(VisBaseEntity_cl* entity, bool simple, bool blended);
    void SetupSimple(VisBaseEntity_cl* entity);
    void SetupBlended(VisBaseEntity_cl* entity);
    // Starts the record on a channel at startPosition (a fraction of the sequence).
    void PlayAnimation(const EAnimationInfo* info, bool blend, float startPosition);
    void ReleaseConfig();
    void Reset();

    bool HasEntity() const { return mEntity != nullptr; }
    Channel* FindChannel(const EAnimationInfo* info);
    void PauseAll();
    void ResumeAll();
    // Each channel plays to its end and stops there: a looping one ends its present round.
    void EndAll();
    bool IsPlaying() const;

    // The channel started last.
    float GetCurrentTime() const;
    float GetCurrentLength() const;
    float GetCurrentPosition() const;
    void SetCurrentPosition(float position);
    void SetCurrentTime(float t, bool paused);

    int GetChannelCount() const { return int(mChannels.size()); }
    const Channel& GetChannel(int i) const { return mChannels[size_t(i)]; }
    bool IsEnabled() const { return mEnabled; }
    VisAnimNormalizeMixerNode_cl* GetMixer() const { return mMixer; }

    // The clock channels are stamped with (the engine timer unless a test sets another;
    // null restores it).
    using Clock = float (*)();
    static void SetClock(Clock clock);

    // Members, in their declared order.
    VisAnimConfig_cl* mConfig = nullptr;
    VisBaseEntity_cl* mEntity = nullptr;
    bool mEnabled = false;
    VisAnimNormalizeMixerNode_cl* mMixer = nullptr; // holds a reference
    std::vector<Channel> mChannels;
    float mBlendTime = 0.4f;
    int32_t mCurrentChannel = 0;

private:
    const Channel* Current() const;
    void ReleaseChannels();
};
