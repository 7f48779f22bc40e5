/*
 * Plays animation records on an engine entity, either on one channel or blended between two
 * through a mixer. Attach prepares the channels, PlayAnimation picks one and starts the sequence
 * on it, and the other methods pause, end, query or move what is running. A simple set-up creates
 * its control and configuration on first use, while a blended one builds them at once. Engine
 * objects are held by counted references, which ReleaseConfig gives up; both set-ups and the
 * destructor reach it through Reset. All controllers share one clock, whose time stamps tell which
 * channel is oldest.
 */
#include "Game/scene/animationcontroller.h"

#include "Game/prototypes/prototypeanimation.h"
#include "platform/engine/vanim.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vthreads.h"
#include "platform/engine/vtimer.h"
#include "re_dodeziz/variable.h"
#include "re_dodeziz/variablerange.h"

#include <algorithm>

namespace {

BLVariable gAnimSpeed("q4_animspeed", 1.0f);
BLVariable gHardwareSkinning("r_hwskinning", false);
BLVariable gAnimThreads("r_anim_usethread", true, BLVariable::kPersistent);
// The comma expression makes the call run during static initialisation, after gAnimThreads above
// has been constructed.
[[maybe_unused]] const bool kAnimThreadsTyped = (SetVariableTyped(gAnimThreads), true);

float EngineClock() {
    return float(Vision::Timer.GetTime());
}

EAnimationController::Clock gClock = &EngineClock;

// A mixer input counts as free once it has eased out completely.
bool IsEasedOut(VisAnimNormalizeMixerNode_cl* mixer, int input) {
    // Without a mixer nothing eases, so in a simple set-up only a paused channel counts as free.
    if (!mixer) return false;
    VisAnimMixerInput_cl* in = mixer->GetMixerInput(input);
    // The easing test matters because an input that has just begun to ease in also has a value
    // near 0 but is in use.
    return in && in->GetEaseValue() <= 0.001f && !in->IsEasing();
}

template <class T>
void Acquire(T*& slot, T* object) {
    // The new reference is taken before the old one is dropped, so passing the object already in
    // the slot cannot destroy it. A null object just empties the slot.
    if (object) object->AddRef();
    if (slot) slot->Release();
    slot = object;
}

} // namespace

// The clock applies to every controller. Null brings back the engine's timer.
void EAnimationController::SetClock(Clock clock) {
    gClock = clock ? clock : &EngineClock;
}

EAnimationController::~EAnimationController() {
    Reset();
}

// When both flags are set, or neither is, nothing happens and an earlier set-up stays in place.
void EAnimationController::Attach(VisBaseEntity_cl* entity, bool simple, bool blended) {
    if (simple && !blended)
        SetupSimple(entity);
    else if (blended && !simple)
        SetupBlended(entity);
}

void EAnimationController::SetupSimple(VisBaseEntity_cl* entity) {
    Reset();
    mEntity = entity;
    mChannels.resize(1);
    mChannels[0].mMixerInput = 0;
    mEnabled = true;
}

void EAnimationController::SetupBlended(VisBaseEntity_cl* entity) {
    Reset();
    VisModel_cl* model = entity ? entity->GetMesh() : nullptr;
    VisAnimConfig_cl* config = VisAnimConfig_cl::CreateSkeletalConfig(model);
    // The controller has already been reset here, so on failure it stays disabled and
    // PlayAnimation ignores every call.
    if (!config) return;
    Acquire(mConfig, config);
    mEntity = entity;
    const VisSkeleton_cl* skeleton = model->GetSkeleton();
    Acquire(mMixer, new VisAnimNormalizeMixerNode_cl(skeleton));
    mConfig->SetSkeletalAnimInput(mMixer);
    mChannels.resize(2);
    for (Channel& channel : mChannels) {
        Acquire(channel.mSkeletalControl,
                VisSkeletalAnimControl_cl::Create(skeleton, nullptr, 0, 1.0f, false));
        channel.mControl = channel.mSkeletalControl;
        // Inputs have to be added in channel order: PlayAnimation stores the input number in
        // mCurrentChannel, and Current uses it as an index into mChannels.
        channel.mMixerInput = mMixer->AddMixerInput(channel.mSkeletalControl);
        // A channel that never played is free, not easing in.
        mMixer->GetMixerInput(channel.mMixerInput)->SetEaseValue(0.0f);
    }
    entity->SetAnimConfig(mConfig);
    mEnabled = true;
}

void EAnimationController::ReleaseChannels() {
    for (Channel& channel : mChannels) {
        Acquire(channel.mSkeletalControl, static_cast<VisSkeletalAnimControl_cl*>(nullptr));
        Acquire(channel.mVertexControl, static_cast<VisVertexAnimControl_cl*>(nullptr));
        // mControl only points at whichever of the two controls is in use, so it is cleared along
        // with them.
        channel.mControl = nullptr;
    }
    mChannels.clear();
}

void EAnimationController::ReleaseConfig() {
    mEnabled = false;
    // The entity lets go of the configuration before it is released below. One that something else
    // has since put on the entity is left alone.
    if (mEntity && mEntity->GetAnimConfig() == mConfig && mConfig) mEntity->SetAnimConfig(nullptr);
    ReleaseChannels();
    Acquire(mMixer, static_cast<VisAnimNormalizeMixerNode_cl*>(nullptr));
    Acquire(mConfig, static_cast<VisAnimConfig_cl*>(nullptr));
    mEntity = nullptr;
    mBlendTime = 0.4f;
    mCurrentChannel = 0;
}

void EAnimationController::Reset() {
    ReleaseConfig();
}

// Records are compared by address, so two records with equal contents count as different
// animations.
EAnimationController::Channel* EAnimationController::FindChannel(const EAnimationInfo* info) {
    for (Channel& channel : mChannels)
        if (channel.mAnimation == info) return &channel;
    return nullptr;
}

void EAnimationController::PlayAnimation(const EAnimationInfo* info, bool blend, float startPosition) {
    if (!info || !mEnabled || !mEntity || !mEntity->GetMesh()) return;
    VisModel_cl* model = mEntity->GetMesh();
    if (mConfig && gHardwareSkinning.GetBool() && info->mKind == VIS_MODELANIM_SKELETAL)
        mConfig->SetSkinningMode(true);

    // Every mode other than kSingle loops.
    int flags = info->mMode == EAnimationInfo::kSingle ? 0 : VANIMCTRL_LOOP;
    if (gAnimThreads.GetBool() && Vision::GetThreadManager().GetThreadCount() >= 1)
        flags |= VANIMCTRL_THREADED;

    // The channel: the one playing this record, a free one, else the oldest.
    if (mChannels.empty()) return;
    Channel* channel = FindChannel(info);
    for (size_t i = 0; !channel && i < mChannels.size(); ++i) {
        Channel& c = mChannels[i];
        if ((c.mControl && c.mControl->IsPaused()) || IsEasedOut(mMixer, c.mMixerInput)) channel = &c;
    }
    if (!channel) {
        channel = &mChannels[0];
        // The strict comparison keeps the lower channel on a tie. With start times 3.0 and 1.5,
        // channel 1 is replaced.
        for (Channel& c : mChannels)
            if (c.mStartTime < channel->mStartTime) channel = &c;
    }

    VisAnimSequenceSet_cl* set = model->GetSequenceSet(info->mSetIndex);
    const VisAnimSequence_cl* sequence = set ? set->GetSequence(info->mSequenceIndex) : nullptr;
    // So far a channel has only been chosen, so a missing set or sequence leaves the channels as
    // they were.
    if (!sequence) return;
    // The variable is read once per start. A record speed of 1.5 with q4_animspeed at 2 plays at
    // 3.
    const float speed = info->mSpeed * gAnimSpeed.GetFloat();

    if (info->mKind == VIS_MODELANIM_VERTEX) {
        if (sequence->IsMorphSequence()) {
            Acquire(channel->mVertexControl, static_cast<VisVertexAnimControl_cl*>(nullptr));
            // A morph target has no control of its own. In a simple set-up the skeletal control
            // may be null as well, hence the test before the start position is set.
            channel->mControl = channel->mSkeletalControl;
            Acquire(mConfig, VisAnimConfig_cl::CreateMorphingConfig(model));
            if (mConfig) mConfig->GetMorphingDeformer()->AddMorphTarget(sequence, 1.0f);
        } else {
            Acquire(mConfig, VisAnimConfig_cl::CreateVertexConfig(model));
            Acquire(channel->mVertexControl, VisVertexAnimControl_cl::Create(sequence, flags, speed, true));
            channel->mControl = channel->mVertexControl;
            if (mConfig) mConfig->AddVertexAnimControl(channel->mVertexControl);
        }
        mEntity->SetAnimConfig(mConfig);
    } else {
        if (!channel->mSkeletalControl) {
            // A simple set-up gets its control (and configuration) on first use.
            if (!model->GetSkeleton()) return;
            if (!mConfig) Acquire(mConfig, VisAnimConfig_cl::CreateSkeletalConfig(model));
            if (!mConfig) return;
            Acquire(channel->mSkeletalControl,
                    VisSkeletalAnimControl_cl::Create(model->GetSkeleton(), nullptr, 0, 1.0f, false));
            mConfig->SetSkeletalAnimInput(channel->mSkeletalControl);
            mEntity->SetAnimConfig(mConfig);
        }
        channel->mControl = channel->mSkeletalControl;
        channel->mControl->SetAnimSequence(sequence);
        channel->mControl->SetFlags(flags);
        channel->mControl->SetSpeed(speed);
        // True restarts the sequence, so the start position can only be applied afterwards.
        channel->mControl->Play(true);
    }
    if (channel->mControl) channel->mControl->SetCurrentSequencePosition(startPosition);

    channel->mAnimation = info;
    channel->mStartTime = gClock();
    channel->mEasingOut = false;
    mEntity->SetAlwaysUpdateAnimations(info->mAnimateAlways);

    if (mMixer) {
        // A sequence shorter than the blend time limits it: with 0.4 and a length of 0.25 the ease
        // takes 0.25. A time of 0 switches over without a blend.
        const float easeTime = blend ? std::min(mBlendTime, sequence->GetLength()) : 0.0f;
        mMixer->EaseIn(channel->mMixerInput, easeTime);
        mCurrentChannel = channel->mMixerInput;
        for (Channel& other : mChannels) {
            if (&other == channel) continue;
            // A channel already on its way out is left alone, so that a further start does not
            // begin its ease again. The flag is cleared when the channel is next played.
            if (!other.mEasingOut) mMixer->EaseOut(other.mMixerInput, easeTime);
            other.mEasingOut = true;
        }
    } else {
        mCurrentChannel = int32_t(channel - mChannels.data());
    }
}

// A paused channel also counts as free, so the next PlayAnimation may take it over.
void EAnimationController::PauseAll() {
    for (Channel& channel : mChannels)
        if (channel.mControl) channel.mControl->Pause();
}

// Only the loop flag is removed, so a running sequence plays on to its end instead of being cut
// off.
void EAnimationController::EndAll() {
    for (Channel& channel : mChannels)
        if (channel.mControl) channel.mControl->SetFlags(channel.mControl->GetFlags() & ~VANIMCTRL_LOOP);
}

void EAnimationController::ResumeAll() {
    for (Channel& channel : mChannels)
        if (channel.mControl) channel.mControl->Play(false);
}

bool EAnimationController::IsPlaying() const {
    for (const Channel& channel : mChannels) {
        if (!channel.mControl || channel.mControl->IsPaused()) continue;
        // With a mixer, a control can still be running after its input has eased out, so the
        // input's weight has to be checked too.
        if (!mMixer) return true;
        VisAnimMixerInput_cl* in = mMixer->GetMixerInput(channel.mMixerInput);
        if (in && (in->GetEaseValue() > 0.001f || in->IsEasing())) return true;
    }
    return false;
}

const EAnimationController::Channel* EAnimationController::Current() const {
    if (mCurrentChannel < 0 || size_t(mCurrentChannel) >= mChannels.size()) return nullptr;
    return &mChannels[size_t(mCurrentChannel)];
}

float EAnimationController::GetCurrentTime() const {
    const Channel* c = Current();
    return c && c->mControl ? c->mControl->GetCurrentSequenceTime() : 0.0f;
}

// The fallback of 1 pairs with the 0 of GetCurrentTime, so without a control the position comes
// out as 0.
float EAnimationController::GetCurrentLength() const {
    const Channel* c = Current();
    return c && c->mControl ? c->mControl->GetSequenceLength() : 1.0f;
}

float EAnimationController::GetCurrentPosition() const {
    const Channel* c = Current();
    const float length = GetCurrentLength();
    if (length <= 0.0f) return 0.0f;
    const float position = GetCurrentTime() / length;
    // Backward playback is mirrored so that the position still grows from 0 to 1. At time 0.5 of a
    // length of 2, a negative speed gives 1 - 0.25 = 0.75.
    return c && c->mControl && c->mControl->GetSpeed() < 0.0f ? 1.0f - position : position;
}

void EAnimationController::SetCurrentPosition(float position) {
    const Channel* c = Current();
    if (c && c->mControl) c->mControl->SetCurrentSequencePosition(position);
}

void EAnimationController::SetCurrentTime(float t, bool paused) {
    const Channel* c = Current();
    if (!c || !c->mControl) return;
    c->mControl->SetCurrentSequenceTime(t);
    if (paused)
        c->mControl->Pause();
    else
        c->mControl->Play(false);
}
