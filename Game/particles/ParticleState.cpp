// The saved form of a running particle effect: a packed little-endian block with the
// effect's layers (settings, every pooled particle, child effects of sub-effect layers,
// timers and placement) followed by the effect's own fields. There is no version: the
// field lists below drive both the writer and the reader, so the two cannot drift.
//
// Blocks come from save games and from peers. A block is checked whole before the effect
// is touched, so that a damaged one leaves the effect as it was.

#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleLayer.h"
#include "Game/particles/ParticleManager.h"
#include "platform/engine/vlight.h"

#include <bit>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace {

// Fields after the layers of an effect and after the child slots of a layer.
constexpr int kEffectTailSize = 163;
constexpr int kLayerTailSize = 80;
constexpr int kParticleSize = 144;

class StateWriter {
public:
    StateWriter(uint8_t* buffer, int capacity) : mBuffer(buffer), mCapacity(capacity) {}

    void U8(const uint8_t& v) { Put(&v, 1); }
    void I32(const int& v) { U32(uint32_t(v)); }
    void F32(const float& v) { U32(std::bit_cast<uint32_t>(v)); }
    void Vec3(const VisVector_cl& v) { F32(v.x), F32(v.y), F32(v.z); }
    void Vec4(const VisVector_cl& v) { Vec3(v), F32(v.w); }
    void Mat(const VisMatrix3x3_cl& m) {
        for (float f : m.m) F32(f);
    }
    void Text(const BLString& text) {
        const int n = text.GetLength();
        I32(n);
        Put(text.GetText(), n);
    }
    void Reserved(int n) {
        static constexpr uint8_t zeros[4] = {};
        Put(zeros, n);
    }
    // The colour curves and the size and speed curves.
    void Curve(const ParticleCurve& c) {
        I32(c.mCount);
        F32(c.mScale);
        for (int i = 0; i < c.mCount && i < ParticleCurve::kMaxValues; ++i) F32(c.mValues[i]);
    }
    void Flag(uint8_t v) { U8(v); }

    bool Failed() const { return mFailed; }
    int Position() const { return mPos; }

private:
    void U32(uint32_t v) {
        const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        Put(b, 4);
    }
    void Put(const void* data, int n) {
        if (mFailed || n < 0 || n > mCapacity - mPos) {
            mFailed = true;
            return;
        }
        if (n > 0) std::memcpy(mBuffer + mPos, data, size_t(n));
        mPos += n;
    }

    uint8_t* mBuffer;
    int mCapacity;
    int mPos = 0;
    bool mFailed = false;
};

class StateReader {
public:
    StateReader(const uint8_t* data, int size) : mData(data), mSize(size) {}

    void U8(uint8_t& v) {
        if (Need(1)) v = mData[mPos++];
    }
    void I32(int& v) { v = int(U32()); }
    void F32(float& v) { v = std::bit_cast<float>(U32()); }
    void Vec3(VisVector_cl& v) {
        float x = 0, y = 0, z = 0;
        F32(x), F32(y), F32(z);
        v = VisVector_cl(x, y, z);
    }
    void Vec4(VisVector_cl& v) {
        Vec3(v);
        F32(v.w);
    }
    void Mat(VisMatrix3x3_cl& m) {
        for (float& f : m.m) F32(f);
    }
    void Text(BLString& text) {
        int n = 0;
        I32(n);
        if (n < 0) mFailed = true;
        if (!Need(n)) return;
        text = BLString(std::string_view(reinterpret_cast<const char*>(mData + mPos), size_t(n)));
        mPos += n;
    }
    void Reserved(int n) {
        if (Need(n)) mPos += n;
    }
    void Curve(ParticleCurve& c) {
        I32(c.mCount);
        F32(c.mScale);
        if (c.mCount < 0 || c.mCount > ParticleCurve::kMaxValues) {
            mFailed = true;
            c.mCount = 0;
        }
        for (int i = 0; i < c.mCount; ++i) F32(c.mValues[i]);
    }
    // A byte that must be 0 or 1 (a child slot's flag); -1 when it is not.
    int SlotFlag() {
        uint8_t v = 0;
        U8(v);
        if (v > 1) mFailed = true;
        return mFailed ? -1 : v;
    }
    // A count of records of at least recordSize bytes each that must fit in what is left.
    int Count(int recordSize) {
        int n = 0;
        I32(n);
        if (n < 0 || int64_t(n) * recordSize > int64_t(mSize - mPos)) mFailed = true;
        return mFailed ? 0 : n;
    }

    void Fail() { mFailed = true; }
    bool Failed() const { return mFailed; }
    int Position() const { return mPos; }

private:
    uint32_t U32() {
        if (!Need(4)) return 0;
        const uint8_t* b = mData + mPos;
        mPos += 4;
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    bool Need(int n) {
        if (mFailed || n < 0 || n > mSize - mPos) {
            mFailed = true;
            return false;
        }
        return true;
    }

    const uint8_t* mData;
    int mSize;
    int mPos = 0;
    bool mFailed = false;
};

} // namespace

// The field lists of the block. Each one is written for the writer and the reader alike:
// the writer only reads the fields it is handed.
struct ParticleState {
    template <class IO, class S>
    static void Settings(IO& io, S& s) {
        io.F32(s.mBirthRate);
        io.Vec3(s.mRadius);
        io.U8(s.mEnabled);
        io.I32(s.mPriority);
        io.F32(s.mSpeedStart), io.F32(s.mSpeedEnd), io.F32(s.mSpeedVariation);
        io.U8(s.mWorldSpaceDirection);
        io.Vec3(s.mDirection), io.Vec3(s.mDirectionVariation), io.Vec3(s.mGravity);
        io.U8(s.mRotationEnabled);
        io.F32(s.mRotationStartSpeed), io.F32(s.mRotationStartVariation);
        io.F32(s.mRotationEndSpeed), io.F32(s.mRotationEndVariation);
        io.U8(s.mDistortionEnabled);
        io.Vec3(s.mDistortionStart), io.Vec3(s.mDistortionEnd);
        // A vector that nothing reads; always written as zero.
        VisVector_cl unused(0, 0, 0);
        io.Vec3(unused);
        io.F32(s.mSizeStart), io.F32(s.mSizeStartVariation), io.F32(s.mSizeEnd);
        io.F32(s.mSizeEndVariation), io.F32(s.mSizeVariation), io.F32(s.mLifetime);
        io.F32(s.mLifetimeVariation), io.F32(s.mStartDelay);
        // The run-time counter: settings carry none of their own.
        float runTime = 0.0f;
        io.F32(runTime);
        for (auto& c : s.mStartColor) io.U8(c);
        for (auto& c : s.mEndColor) io.U8(c);
        io.I32(s.mEmissionType), io.I32(s.mBlending);
        io.Text(s.mTexture);
        io.I32(s.mMaxParticles), io.I32(s.mShape), io.I32(s.mCollision);
        int customShader = s.mCustomShader;
        io.I32(customShader);
        if constexpr (!std::is_const_v<S>) s.mCustomShader = uint8_t(customShader & 0xFF);
        io.Text(s.mShaderName);
        io.U8(s.mRestart);
        io.F32(s.mRestartDelay), io.F32(s.mRestartDelayVariation);
        io.U8(s.mFullStart), io.U8(s.mComputeWhenInvisible);
        io.F32(s.mKeptAliveTime);
        io.Vec3(s.mCenterOffset);
        io.U8(s.mSubEffect);
        io.Text(s.mSubEffectName);
        io.Curve(s.mRed), io.Curve(s.mGreen), io.Curve(s.mBlue), io.Curve(s.mAlpha);
        io.I32(s.mAlignment);
        io.U8(s.mRandomStartAngle);
        io.Curve(s.mSize), io.Curve(s.mSpeed);
        io.U8(s.mFlipU), io.U8(s.mFlipV), io.U8(s.mRandomFlipU), io.U8(s.mRandomFlipV);
        io.I32(s.mDetail);
        io.U8(s.mHaze);
        io.I32(s.mColumns), io.I32(s.mRows), io.I32(s.mFrameCount);
        io.U8(s.mRandomFirstFrame);
        io.I32(s.mAnimationMode);
        io.F32(s.mFramesPerSecond), io.F32(s.mFramesPerSecondVariation);
        io.I32(s.mLuminanceType), io.I32(s.mLightingType);
        // Kept blue first in memory; the block holds red, green, blue.
        io.U8(s.mLuminanceColor[2]), io.U8(s.mLuminanceColor[1]), io.U8(s.mLuminanceColor[0]);
    }

    // 144 bytes; reserved bytes are written as zero and skipped when read.
    template <class IO, class P>
    static void OneParticle(IO& io, P& p) {
        io.U8(p.mActive), io.U8(p.mExpired);
        io.Reserved(2);
        io.Vec4(p.mPosition);
        io.U8(p.mDistortionOn);
        io.Reserved(3);
        io.Vec4(p.mDistortion);
        io.F32(p.mRotationStartSpeed), io.F32(p.mRotationEndSpeed), io.F32(p.mAngle);
        io.Vec4(p.mBirthDistortionComplement);
        io.F32(p.mSize);
        for (auto& c : p.mColor) io.U8(c);
        io.F32(p.mAge), io.F32(p.mSizeStartOffset), io.F32(p.mSizeEndOffset);
        io.F32(p.mSpeedVariation), io.F32(p.mLifetime);
        io.Vec4(p.mDirection);
        io.I32(p.mFrame), io.I32(p.mFrames);
        io.U8(p.mFlipU), io.U8(p.mFlipV);
        io.Reserved(2);
        io.F32(p.mUStart), io.F32(p.mUEnd), io.F32(p.mVStart), io.F32(p.mVEnd);
        io.F32(p.mFrameDuration);
    }

    template <class IO, class L>
    static void LayerTail(IO& io, L& l) {
        io.U8(l.mFinished), io.U8(l.mStopped), io.U8(l.mLayerMode), io.U8(l.mStartPending);
        io.F32(l.mInvisibleTime), io.F32(l.mElapsed), io.F32(l.mRestartTimer);
        io.I32(l.mLiveCount);
        io.Vec3(l.mPosition), io.Vec3(l.mEulerAngles);
        io.Mat(l.mRotation);
    }

    template <class IO, class E>
    static void EffectTail(IO& io, E& e) {
        io.Vec3(e.mPosition), io.Vec3(e.mEulerAngles);
        io.Mat(e.mRotation);
        io.Vec3(e.mBox.m_vMax), io.Vec3(e.mBox.m_vMin);
        io.U8(e.mLayerMode), io.U8(e.mStopped), io.U8(e.mFinished);
        auto& c = e.mChild;
        io.F32(c.mAge), io.F32(c.mLifetime), io.F32(c.mSpeedVariation);
        io.Vec3(c.mDirection);
        io.Vec3(c.mAngles), io.Vec3(c.mRotationStartSpeeds), io.Vec3(c.mRotationEndSpeeds);
        io.U8(c.mDead), io.U8(c.mAttached);
        io.F32(e.mPriorityScale);
        io.I32(e.mPriorityOffset);
        io.U8(e.mPaused);
        io.I32(e.mDetailLevel);
        io.U8(e.mDestroyWhenFinished);
    }

    // --- Writing -------------------------------------------------------------------

    static void WriteEffect(StateWriter& out, const ParticleEffect& e) {
        out.I32(int(e.mLayers.size()));
        for (const ParticleLayer* layer : e.mLayers) WriteLayer(out, *layer);
        EffectTail(out, e);
    }

    static void WriteLayer(StateWriter& out, const ParticleLayer& l) {
        out.Vec3(l.mBox.m_vMax), out.Vec3(l.mBox.m_vMin);
        Settings(out, l.mSettings);
        out.F32(l.mAccumulator);
        out.I32(int(l.mPool.size()));
        for (const Particle& p : l.mPool) OneParticle(out, p);
        out.I32(int(l.mChildren.size()));
        for (const ParticleEffect* child : l.mChildren) {
            out.Flag(child ? 1 : 0);
            if (child) WriteEffect(out, *child);
        }
        LayerTail(out, l);
    }

    // --- Checking (nothing is changed) --------------------------------------------

    // depth 0: an effect; 1: a child of a sub-effect layer, which may hold no children.
    static bool CheckEffect(StateReader& in, int depth) {
        int count = in.Count(1);
        for (int i = 0; i < count && !in.Failed(); ++i) CheckLayer(in, depth);
        in.Reserved(kEffectTailSize);
        return !in.Failed();
    }

    static void CheckLayer(StateReader& in, int depth) {
        in.Reserved(24);
        ParticleLayerSettings settings;
        Settings(in, settings);
        in.Reserved(4);
        const int poolSize = in.Count(kParticleSize);
        in.Reserved(poolSize * kParticleSize);
        const int slots = in.Count(1);
        for (int i = 0; i < slots && !in.Failed(); ++i) {
            const int flag = in.SlotFlag();
            if (flag != 1) continue;
            if (depth > 0) {
                // A child's own children: deeper than effects nest.
                in.Fail();
                return;
            }
            CheckEffect(in, depth + 1);
        }
        in.Reserved(kLayerTailSize);
    }

    // --- Reading (after a successful check) -----------------------------------------

    static void ReadEffect(StateReader& in, ParticleEffect& e) {
        e.DeleteLayers();
        const int count = in.Count(1);
        for (int i = 0; i < count && !in.Failed(); ++i) {
            auto* layer = new ParticleLayer();
            layer->SetOwner(&e);
            ReadLayer(in, *layer);
            e.mLayers.push_back(layer);
        }
        EffectTail(in, e);
        for (ParticleLayer* layer : e.mLayers)
            if (layer->GetSettings().mDetail <= e.mDetailLevel) layer->Show();
    }

    static void ReadLayer(StateReader& in, ParticleLayer& l) {
        VisVector_cl boxMax, boxMin;
        in.Vec3(boxMax), in.Vec3(boxMin);
        ParticleLayerSettings settings;
        Settings(in, settings);
        l.Init(settings);
        l.mBox.Set(boxMin, boxMax);
        in.F32(l.mAccumulator);
        const int poolSize = in.Count(kParticleSize);
        l.mPool.assign(size_t(poolSize), Particle());
        for (Particle& p : l.mPool) OneParticle(in, p);

        const int slots = in.Count(1);
        for (size_t i = size_t(slots); i < l.mChildren.size(); ++i) delete l.mChildren[i];
        l.mChildren.resize(size_t(slots), nullptr);
        for (ParticleEffect*& child : l.mChildren) {
            if (in.SlotFlag() != 1) continue;
            if (!child) {
                child = new ParticleEffect();
                child->SetIsChild(true);
                child->SetEffectName(l.mSettings.mSubEffectName.GetText());
            }
            ReadEffect(in, *child);
            if (ParticleManager::Exists())
                child->SetDetailLevel(ParticleManager::Instance().GetDetailLevel());
        }
        LayerTail(in, l);
        if (l.mLight) l.mLight->SetPosition(l.mPosition + l.mSettings.mCenterOffset);

        // The live list is not saved: it holds the pooled particles that are drawn, at
        // most the mesh's capacity.
        l.mLive.clear();
        for (Particle& p : l.mPool)
            if (p.mActive && !p.mExpired && int(l.mLive.size()) < l.mSettings.mMaxParticles)
                l.mLive.push_back(&p);
    }
};

int ParticleEffect::WriteState(uint8_t* buffer, int capacity) const {
    if (!buffer || capacity < 0) return 0;
    StateWriter out(buffer, capacity);
    ParticleState::WriteEffect(out, *this);
    return out.Failed() ? 0 : out.Position();
}

int ParticleEffect::ReadState(const uint8_t* data, int size) {
    if (!data || size < 0) return 0;
    StateReader check(data, size);
    if (!ParticleState::CheckEffect(check, 0)) return 0;
    StateReader in(data, size);
    ParticleState::ReadEffect(in, *this);
    return in.Failed() ? 0 : in.Position();
}
