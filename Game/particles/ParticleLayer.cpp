/*
 * Runs one layer of a particle effect, whose slots hold either pooled particles or, with
 * mSubEffect set, child effects flown like particles. Init copies the settings, sizes the slots
 * and leaves a start pending, which the first Update carries out through Reset and Start. Update
 * then takes the time step through start delay, restart, visibility and births, moves the slots,
 * and ends with the vertices and the light. Births are paid for from mAccumulator, one unit per
 * free slot filled. A slot whose life has run out stays occupied until a later pass or a restart
 * frees it, and the end-of-layer tests rely on that.
 */
#include "Game/particles/ParticleLayer.h"

#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "platform/engine/vcollision.h"
#include "platform/engine/vlight.h"
#include "platform/engine/vmeshbuffer.h"
#include "re_dodeziz/variable.h"
#include "re_dodeziz/variablerange.h"

#include <algorithm>
#include <cmath>

// How much speed a particle keeps when it bounces off the world.
BLVariable r_particlebounce("r_particlebounce", 0.3f, BLVariable::kPersistent);
// The share of its speed a particle keeps from a bounce.
[[maybe_unused]] const bool kParticleBounceRange = (SetVariableRange(r_particlebounce, 0, 1), true);

namespace {

constexpr float kParticleLayerTwoPi = 2.0f * 3.1415927f;

// The manager's one generator serves all layers, so adding or removing a draw here shifts the
// values that later draws receive.
ParticleRandom& Rng() {
    return ParticleManager::Instance().GetRandom();
}

// Cuts the fraction off, so 127.9 gives 127. The range tests come before the conversion because
// converting an out-of-range float to int is undefined; written as a negated comparison, the first
// test also turns NaN into 0.
uint8_t ToByte(float v) {
    if (!(v > 0.0f)) return 0;
    return v >= 255.0f ? 255 : uint8_t(int(v));
}

// A lifetime of zero or less reads as the end of life, which avoids a division by zero. Such
// lifetimes can occur when the drawn variation outweighs the base lifetime.
float LifeFraction(float age, float lifetime) {
    return lifetime > 0.0f ? age / lifetime : 1.0f;
}

} // namespace

ParticleLayer::ParticleLayer() = default;

ParticleLayer::~ParticleLayer() {
    DeleteChildren();
    ReleaseMesh();
    ReleaseTechnique();
    if (mLight) mLight->Remove();
}

// The layer owns its children. Empty slots are null, which delete accepts; the array is left with
// no slots until Init sizes it again.
void ParticleLayer::DeleteChildren() {
    for (ParticleEffect* child : mChildren) delete child;
    mChildren.clear();
}

// --- Set-up -------------------------------------------------------------------------

void ParticleLayer::Init(const ParticleLayerSettings& settings) {
    // The layer works on its own copy, so the clamp and the cleared mEnabled below do not reach
    // the caller's settings.
    mSettings.Assign(settings);
    mSettings.mMaxParticles =
        std::clamp(mSettings.mMaxParticles, 1, ParticleLayerSettings::kMaxParticlesLimit);
    // A child effect's own sub-effect layers stay quiet: one level of nesting only.
    mNested = mSettings.mSubEffect && mOwner && mOwner->IsChild();
    // Update leaves a disabled layer before it reaches UpdateChildren, and Reset and Start also
    // test mNested, so a nested layer makes no children. Without this, an effect that names itself
    // as its sub-effect could nest without end. mOwner has to be set before Init for the test to
    // work.
    if (mNested) mSettings.mEnabled = 0;
    const int n = mSettings.mMaxParticles;

    BuildMesh();
    DeleteChildren();
    mLive.clear();
    if (mSettings.mSubEffect) {
        mPool.clear();
        // Child slots start out null; Reset, Start or UpdateChildren fills them through MakeChild
        // when they are first needed.
        mChildren.assign(size_t(n), nullptr);
    } else {
        // mLive holds pointers into this pool, so the pool must not be resized without clearing
        // mLive first, as is done above.
        mPool.assign(size_t(n), Particle());
        mLive.reserve(size_t(n));
    }

    Hide();
    if (mMesh) mMesh->SetPrimitiveCount(0);
    mBox.Set(mPosition - VisVector_cl(1, 1, 1), mPosition + VisVector_cl(1, 1, 1));
    SetupMaterial(mSettings);

    mAccumulator = 0.0f;
    mInvisibleTime = mElapsed = mRestartTimer = 0.0f;
    if (mLight) {
        mLight->Remove();
        mLight = nullptr;
    }
    if (mSettings.mLuminanceType != 0) CreateLight();
    mLayerMode = 1;
    // This first draw lasts only for a full start, because the other path through Start draws the
    // timer again.
    if (mSettings.mRestart)
        mRestartTimer = mSettings.mRestartDelay + Rng().Unit() * mSettings.mRestartDelayVariation;
    mFinished = mStopped = 0;
    SetRenderOrder();
    // The actual start waits for the first Update. If Stop comes first, it does the Reset itself
    // and drops the start.
    mStartPending = 1;
}

// Shapes 0 and 2 scale a random direction by the radius on each axis: 2 stays on the surface, 0
// also draws how far out to go. Other shapes fill a box whose half sizes are the radius. The
// centre offset is added before the rotation, so it turns with the layer.
VisVector_cl ParticleLayer::EmissionPosition() {
    ParticleRandom& r = Rng();
    const VisVector_cl& radius = mSettings.mRadius;
    VisVector_cl p;
    if (mSettings.mShape == 0 || mSettings.mShape == 2) {
        VisVector_cl d;
        // One draw per statement fixes their order; as arguments of a single call they could be
        // evaluated in any order.
        d.x = r.Signed();
        d.y = r.Signed();
        d.z = r.Signed();
        d.Normalize();
        const float k = mSettings.mShape == 0 ? r.Unit() : 1.0f;
        p.Set(radius.x * k * d.x, radius.y * k * d.y, radius.z * k * d.z);
    } else {
        p.y = r.Signed() * radius.y;
        p.x = r.Signed() * radius.x;
        p.z = r.Signed() * radius.z;
    }
    return mRotation * (p + mSettings.mCenterOffset) + mPosition;
}

// Spreads the direction per axis, then normalizes it. Direction (0, 0, 1) with variation 0.2 and
// draws 0.5, -0.5, 0 gives (0.1, -0.1, 1) before normalizing. Unless the direction is in world
// space, the spread is applied before the layer's rotation and turns with it.
VisVector_cl ParticleLayer::DrawDirection() {
    ParticleRandom& r = Rng();
    VisVector_cl d;
    d.x = mSettings.mDirection.x + r.Signed() * mSettings.mDirectionVariation.x;
    d.y = mSettings.mDirection.y + r.Signed() * mSettings.mDirectionVariation.y;
    d.z = mSettings.mDirection.z + r.Signed() * mSettings.mDirectionVariation.z;
    if (!mSettings.mWorldSpaceDirection) d = mRotation * d;
    d.Normalize();
    return d;
}

// Picks the texture cell of mFrame, counted row by row. With 4 columns and 2 rows, frame 5 is
// column 1, row 1: u 0.25 to 0.5, v 0.5 to 1. It reads the frame, the flips, the frame count and
// the lifetime, so those must be set first.
void ParticleLayer::SetFrame(Particle& p) {
    const int columns = std::max(mSettings.mColumns, 1), rows = std::max(mSettings.mRows, 1);
    p.mUStart = float(p.mFrame % columns) / float(columns);
    p.mUEnd = p.mUStart + 1.0f / float(columns);
    p.mVStart = float(p.mFrame / columns) / float(rows);
    p.mVEnd = p.mVStart + 1.0f / float(rows);
    if (p.mFlipU) std::swap(p.mUStart, p.mUEnd);
    if (p.mFlipV) std::swap(p.mVStart, p.mVEnd);
    // A negative duration means the frame stays, since UpdateParticles counts down only values of
    // zero or more.
    float duration = -1.0f;
    if (mSettings.mAnimationMode == 1) {
        const float fps = mSettings.mFramesPerSecond + Rng().Signed() * mSettings.mFramesPerSecondVariation;
        duration = fps > 0.0f ? 1.0f / fps : -1.0f;
    } else if (mSettings.mAnimationMode == 2) {
        // Mode 2 spreads the frames over the particle's life and then holds the last one. A
        // lifetime of 2 seconds with 4 frames shows each for 0.5 seconds.
        duration =
            p.mFrame < mSettings.mFrameCount - 1 && p.mFrames > 0 ? p.mLifetime / float(p.mFrames) : -1.0f;
    }
    p.mFrameDuration = duration;
}

// Gives a slot fresh birth values but leaves it inactive; a caller that wants the particle alive
// sets mActive afterwards. Calling it on an expired slot is therefore also how the slot is freed.
void ParticleLayer::InitParticle(Particle& p) {
    ParticleRandom& r = Rng();
    const ParticleLayerSettings& s = mSettings;
    p.mPosition = EmissionPosition();

    // One shared draw shifts both the start and the end size, making a particle larger or smaller
    // for its whole life. With mSizeVariation 10 and a draw of 0.5, both offsets gain 5; the
    // separate start and end variations come on top.
    const float c = r.Signed() * s.mSizeVariation;
    p.mSizeStartOffset = r.Signed() * s.mSizeStartVariation + c;
    p.mSizeEndOffset = c + r.Signed() * s.mSizeEndVariation;
    p.mAge = 0.0f;
    p.mSize = (s.mSize.GetValue(0.0f) + p.mSizeStartOffset) * mSizeScale;

    p.mActive = p.mExpired = 0;
    // Not clamped: a negative result makes the particle expire on its first update.
    p.mLifetime = s.mLifetime + r.Signed() * s.mLifetimeVariation;
    // The update weights this by the life fraction, so an extra speed of 20 counts as 0 at birth,
    // 10 at mid-life and 20 at death.
    p.mSpeedVariation = r.Unit() * s.mSpeedVariation;

    p.mDirection = DrawDirection();

    if (s.mRotationEnabled) {
        p.mAngle = s.mRandomStartAngle ? r.Unit() * kParticleLayerTwoPi : 0.0f;
        p.mRotationStartSpeed = s.mRotationStartSpeed + r.Signed() * s.mRotationStartVariation;
        p.mRotationEndSpeed = s.mRotationEndSpeed + r.Signed() * s.mRotationEndVariation;
    } else {
        p.mAngle = p.mRotationStartSpeed = p.mRotationEndSpeed = 0.0f;
    }

    p.mColor[0] = ToByte(s.mRed.GetValue(0.0f));
    p.mColor[1] = ToByte(s.mGreen.GetValue(0.0f));
    p.mColor[2] = ToByte(s.mBlue.GetValue(0.0f));
    p.mColor[3] = ToByte(s.mAlpha.GetValue(0.0f));

    p.mDistortionOn = s.mDistortionEnabled;
    p.mDistortion = s.mDistortionStart;
    p.mBirthDistortionComplement = VisVector_cl(1, 1, 1) - s.mDistortionStart;

    p.mFlipU = s.mRandomFlipU ? (r.Signed() > 0.0f ? 1 : 0) : s.mFlipU;
    p.mFlipV = s.mRandomFlipV ? (r.Signed() > 0.0f ? 1 : 0) : s.mFlipV;

    const int frames = std::max(s.mFrameCount, 1);
    p.mFrame = s.mRandomFirstFrame ? r.Next() % frames : 0;
    // In mode 2 only the frames from the first one on are shown: starting at frame 5 of 8 leaves
    // 3, and the lifetime is divided among those.
    p.mFrames = s.mAnimationMode == 2 ? frames - p.mFrame : frames;
    SetFrame(p);
}

// The counterpart of InitParticle for a child effect, with the flight values kept in its
// ChildState and a spin speed for each axis. The child is left unattached, so the caller must set
// mAttached afterwards to make it live.
void ParticleLayer::InitChild(ParticleEffect& child) {
    ParticleRandom& r = Rng();
    const ParticleLayerSettings& s = mSettings;
    ParticleEffect::ChildState& c = child.GetChildState();
    child.SetPosition(EmissionPosition());
    c.mAge = 0.0f;
    c.mLifetime = s.mLifetime + r.Signed() * s.mLifetimeVariation;
    c.mSpeedVariation = r.Unit() * s.mSpeedVariation;
    c.mDirection = DrawDirection();
    if (s.mRotationEnabled) {
        VisVector_cl angles;
        if (s.mRandomStartAngle) {
            angles.x = r.Unit() * kParticleLayerTwoPi;
            angles.y = r.Unit() * kParticleLayerTwoPi;
            angles.z = r.Unit() * kParticleLayerTwoPi;
        }
        c.mAngles = angles;
        child.SetEulerAngles(child.GetEulerAngles() + angles);
        c.mRotationStartSpeeds.x = s.mRotationStartSpeed + r.Signed() * s.mRotationStartVariation;
        c.mRotationStartSpeeds.y = s.mRotationStartSpeed + r.Signed() * s.mRotationStartVariation;
        c.mRotationStartSpeeds.z = s.mRotationStartSpeed + r.Signed() * s.mRotationStartVariation;
        c.mRotationEndSpeeds.x = s.mRotationEndSpeed + r.Signed() * s.mRotationEndVariation;
        c.mRotationEndSpeeds.y = s.mRotationEndSpeed + r.Signed() * s.mRotationEndVariation;
        c.mRotationEndSpeeds.z = s.mRotationEndSpeed + r.Signed() * s.mRotationEndVariation;
    } else {
        c.mAngles.SetZero();
        c.mRotationStartSpeeds.SetZero();
        c.mRotationEndSpeeds.SetZero();
        child.SetEulerAngles(mEulerAngles);
    }
    c.mDead = 0;
    c.mAttached = 0;
}

ParticleEffect* ParticleLayer::MakeChild() {
    auto* child = new ParticleEffect();
    // Set before the template is applied, because a layer's Init asks its owner's IsChild to
    // decide whether it is nested.
    child->SetIsChild(true);
    const float ownerScale = mOwner ? mOwner->GetPriorityScale() : 100.0f;
    child->SetPriority(ownerScale * 0.1f, ClampOrder(float(mSettings.mPriority) * ownerScale, 0));
    child->ReinitFromTemplate(*ParticleManager::Instance().LoadParticleEffect(mSettings.mSubEffectName));
    child->SetDetailLevel(ParticleManager::Instance().GetDetailLevel());
    return child;
}

// --- Life cycle ---------------------------------------------------------------------

void ParticleLayer::RestartTimerDraw() {
    // A delay of 3 with variation 2 and a draw of -0.5 gives 2 seconds. The draw is signed here,
    // while Init uses Unit.
    mRestartTimer = mSettings.mRestartDelay + Rng().Signed() * mSettings.mRestartDelayVariation;
}

void ParticleLayer::Start() {
    ParticleRandom& r = Rng();
    mFinished = mStopped = 0;
    mAccumulator = 0.0f;
    Show();
    const ParticleLayerSettings& s = mSettings;
    // A full start fills the layer as if it had been emitting for some time: each particle is
    // placed at a random age along its path.
    if (s.mFullStart && !mNested) {
        // Settings read from a stored effect may be huge or not numbers at all.
        const float steady = (s.mLifetime + 0.5f * s.mLifetimeVariation) * s.mBirthRate;
        // The steady count is the average life times the birth rate. Lifetime 2, variation 1 and
        // rate 100 give 250, which a maximum of 50 cuts to 50 before the conversion to int.
        int n = steady > 0.0f ? int(std::min(steady, float(s.mMaxParticles))) : 0;
        // A state read back may hold fewer pool entries or child slots than the maximum.
        n = std::min(n, int(s.mSubEffect ? mChildren.size() : mPool.size()));
        mLive.clear();
        const float s0 = s.mSpeed.GetValue(0.0f);
        for (int i = 0; i < n; ++i) {
            if (!s.mSubEffect) {
                Particle& p = mPool[size_t(i)];
                InitParticle(p);
                p.mActive = 1;
                mLive.push_back(&p);
                const float e = r.Unit();
                p.mAge = p.mLifetime * e;
                p.mColor[0] = ToByte(s.mRed.GetValue(e));
                p.mColor[1] = ToByte(s.mGreen.GetValue(e));
                p.mColor[2] = ToByte(s.mBlue.GetValue(e));
                p.mColor[3] = ToByte(s.mAlpha.GetValue(e));
                p.mSize =
                    (s.mSize.GetValue(e) + p.mSizeStartOffset + e * (p.mSizeEndOffset - p.mSizeStartOffset)) *
                    mSizeScale;
                const float s1 = s.mSpeed.GetValue(1.0f) + p.mSpeedVariation;
                const float life = p.mLifetime != 0.0f ? p.mLifetime : 1.0f;
                // Closed form of the flight up to mAge, taking speed as a straight line from s0 to
                // s1 and ignoring curve values in between. With s0 100, s1 0, life 2, age 1 and no
                // gravity, the particle has moved 75 units.
                p.mPosition += p.mAge * (p.mAge * ((s1 - s0) * p.mDirection / life + s.mGravity) * 0.5f +
                                         s0 * p.mDirection);
                // Gravity bends the direction by age times gravity over the mean speed, the
                // one-step equivalent of the per-frame bending in UpdateParticles. A zero sum
                // would divide by zero.
                if (s0 + s1 != 0.0f) p.mDirection += 2.0f * p.mAge * s.mGravity / (s0 + s1);
                if (s.mRotationEnabled) p.mAngle = r.Unit() * 6.28318f;
                if (s.mDistortionEnabled)
                    p.mDistortion = s.mDistortionStart + e * (s.mDistortionEnd - s.mDistortionStart);
            } else {
                ParticleEffect*& child = mChildren[size_t(i)];
                if (!child) child = MakeChild();
                InitChild(*child);
                ParticleEffect::ChildState& c = child->GetChildState();
                c.mAttached = 1;
                c.mAge = c.mLifetime * r.Unit();
                const float s1 = s.mSpeed.GetValue(1.0f) + c.mSpeedVariation;
                const float life = c.mLifetime != 0.0f ? c.mLifetime : 1.0f;
                child->SetPosition(child->GetPosition() +
                                   c.mAge * (c.mAge * ((s1 - s0) * c.mDirection / life + s.mGravity) * 0.5f +
                                             s0 * c.mDirection));
                if (s0 + s1 != 0.0f) c.mDirection += 2.0f * c.mAge * s.mGravity / (s0 + s1);
                if (s.mRotationEnabled) {
                    VisVector_cl extra;
                    extra.x = r.Unit() * 6.28318f;
                    extra.y = r.Unit() * 6.28318f;
                    extra.z = r.Unit() * 6.28318f;
                    child->SetEulerAngles(c.mAngles + extra);
                } else {
                    child->SetEulerAngles(mEulerAngles);
                }
            }
        }
        // Leaves before the timer draw and the clearing of mElapsed. On a restart Update has
        // already drawn the timer, and the start delay is not waited for again.
        return;
    }
    // An ordinary start frees only expired slots; particles still in flight keep their slots and
    // live out their time.
    mLive.clear();
    for (Particle& p : mPool)
        if (p.mExpired) p.mActive = 0;
    for (ParticleEffect* child : mChildren)
        if (child && child->GetChildState().mDead) child->GetChildState().mAttached = 0;
    mElapsed = 0.0f;
    RestartTimerDraw();
}

void ParticleLayer::Reset() {
    mElapsed = 0.0f;
    if (!mSettings.mSubEffect) {
        for (Particle& p : mPool) InitParticle(p);
        if (mMesh) mMesh->SetPrimitiveCount(0);
        return;
    }
    // Ends the recursion: the loop below resets the layers of each child, and their own sub-effect
    // layers stop here.
    if (mNested) return;
    for (ParticleEffect*& child : mChildren) {
        if (!child) child = MakeChild();
        InitChild(*child);
        for (int i = 0; i < child->GetLayerCount(); ++i) child->GetLayer(i)->Reset();
        child->GetChildState().mDead = 0;
    }
}

// Ends births only. What is already alive plays out, and Update finishes the layer once no slot is
// occupied.
void ParticleLayer::Stop() {
    if (mStartPending) {
        Reset();
        mStartPending = 0;
    }
    mStopped = 1;
    for (ParticleEffect* child : mChildren)
        if (child) child->Stop();
}

// Unlike Stop, this ends the layer at once: the next Update hides it without simulating.
void ParticleLayer::SetFinished() {
    mFinished = 1;
    for (ParticleEffect* child : mChildren)
        if (child) child->SetFinished();
}

void ParticleLayer::SetPosition(const VisVector_cl& position) {
    // With a current x this large, the difference would throw the box far off, so the position is
    // taken without moving the box.
    if (mPosition.x >= 1e30f) {
        mPosition = position;
    } else {
        mBox.Translate(position - mPosition);
        mPosition = position;
    }
    // Attached children are in flight and keep their own path, just as pooled particles keep their
    // positions when the layer moves.
    for (ParticleEffect* child : mChildren)
        if (child && !child->GetChildState().mAttached) child->SetPosition(position);
    if (mLight) mLight->SetPosition(mPosition + mSettings.mCenterOffset);
}

void ParticleLayer::SetOrientation(const VisMatrix3x3_cl& rotation) {
    mRotation = rotation;
    mEulerAngles = VisMath_cl::MatrixToRadEuler(rotation);
    for (ParticleEffect* child : mChildren)
        if (child) child->SetOrientation(rotation);
}

// Stores both forms as given, so the caller must pass angles and a matrix for the same rotation.
// Children are not turned here.
void ParticleLayer::SetEulerAngles(const VisVector_cl& angles, const VisMatrix3x3_cl& rotation) {
    mEulerAngles = angles;
    mRotation = rotation;
}

// --- Frame step ---------------------------------------------------------------------

void ParticleLayer::Collide(const VisVector_cl& from, const VisVector_cl& to, VisVector_cl& direction) const {
    const int mode = mSettings.mCollision;
    if (mode < 1 || mode > 3) return;
    // Mode 1 fills the second mask, mode 2 the first and mode 3 both.
    const unsigned int first = (mode == 2 || mode == 3) ? 0xFFFFFFFFu : 0u;
    const unsigned int second = (mode == 1 || mode == 3) ? 0xFFFFFFFFu : 0u;
    VisTraceLineInfo_t hit;
    // A true result means the line was free, so there is nothing to bounce from.
    if (Vision::CollisionToolkit.TraceLine(from, to, first, second, nullptr, &hit)) return;
    const VisVector_cl& n = hit.normal;
    // Mirrors the direction about the surface normal: (0, 0, -1) on a floor with normal (0, 0, 1)
    // becomes (0, 0, 1). The position is left alone.
    direction += n * (-2.0f * direction.Dot(n));
    // The loss is kept in the length of the direction, which multiplies the curve's speed in later
    // steps. Normalizing the direction during flight would undo it.
    direction *= r_particlebounce.GetFloat();
}

// Makes one pass over the pool. counted takes in slots occupied when the pass reaches them, and
// dead those that had expired in an earlier pass; a particle born now is counted from the next
// pass.
bool ParticleLayer::UpdateParticles(float dt, int& counted, int& dead) {
    const ParticleLayerSettings& s = mSettings;
    // The curves and constants every particle reads, held apart from the settings: a store
    // into a particle could, for all the compiler knows, change the settings' floats, and
    // they would be read again from memory for every particle.
    const ParticleCurve speedCurve = s.mSpeed, red = s.mRed, green = s.mGreen, blue = s.mBlue,
                        alpha = s.mAlpha, sizeCurve = s.mSize;
    const VisVector_cl gravity = s.mGravity;
    const bool rotation = s.mRotationEnabled, distortion = s.mDistortionEnabled, collision = s.mCollision;
    const VisVector_cl distortionStart = s.mDistortionStart, distortionEnd = s.mDistortionEnd;
    const float sizeScale = mSizeScale;
    for (Particle& p : mPool) {
        if (p.mActive) {
            ++counted;
            if (p.mExpired) {
                ++dead;
                // Continuous emission frees the slot here, and a later pass can fill it. A batch
                // leaves it occupied, so the slot is not reused before a restart and Update can
                // see when the whole batch is dead.
                if (s.mEmissionType == 1) InitParticle(p);
                continue;
            }
            p.mAge += dt;
            if (p.mAge > p.mLifetime) {
                // Holding the age at the lifetime makes the last step use the curves' end values.
                p.mAge = p.mLifetime;
                p.mExpired = 1;
            } else if (p.mFrameDuration >= 0.0f) {
                // At most one frame is advanced per update, and time left over is not carried into
                // the next frame. After the last frame, mode 1 wraps to 0.
                p.mFrameDuration -= dt;
                if (p.mFrameDuration <= 0.0f) {
                    const int frames = std::max(s.mFrameCount, 1);
                    if (p.mFrame + 1 < frames) {
                        ++p.mFrame;
                    } else if (s.mAnimationMode == 1) {
                        p.mFrame = 0;
                    }
                    SetFrame(p);
                }
            }
            const float t = LifeFraction(p.mAge, p.mLifetime);
            float speed = speedCurve.GetValue(t) + p.mSpeedVariation * t;
            p.mColor[0] = ToByte(red.GetValue(t));
            p.mColor[1] = ToByte(green.GetValue(t));
            p.mColor[2] = ToByte(blue.GetValue(t));
            p.mColor[3] = ToByte(alpha.GetValue(t));
            p.mSize =
                (sizeCurve.GetValue(t) + p.mSizeStartOffset + t * (p.mSizeEndOffset - p.mSizeStartOffset)) *
                sizeScale;
            if (rotation)
                p.mAngle += (p.mRotationStartSpeed + t * (p.mRotationEndSpeed - p.mRotationStartSpeed)) * dt;
            if (distortion) p.mDistortion = distortionStart + t * (distortionEnd - distortionStart);
            const VisVector_cl from = p.mPosition;
            p.mPosition += dt * (p.mDirection * speed + dt * gravity);
            // Applied after the move, so it limits only the bending below. With gravity 100, a
            // step of 0.02 and speed 0.1, the direction changes by 2 instead of 20.
            if (speed < 1.0f) speed = 1.0f;
            // Gravity builds up in the direction, which therefore does not stay at unit length.
            p.mDirection += gravity * dt / speed;
            if (collision) Collide(from, p.mPosition, p.mDirection);
        } else if (mAccumulator >= 1.0f) {
            InitParticle(p);
            if (int(mLive.size()) < s.mMaxParticles) mLive.push_back(&p);
            p.mActive = 1;
            mAccumulator -= 1.0f;
        }
    }
    return true;
}

// The same pass as UpdateParticles over child effects, where mAttached and mDead play the parts of
// mActive and mExpired. It also runs each live child's own Update and adds up their particles.
bool ParticleLayer::UpdateChildren(float dt, int& counted, int& dead, int& childParticles) {
    const ParticleLayerSettings& s = mSettings;
    for (ParticleEffect*& child : mChildren) {
        if (child && child->GetChildState().mAttached) {
            ParticleEffect::ChildState& c = child->GetChildState();
            ++counted;
            if (c.mDead) {
                ++dead;
                if (s.mEmissionType == 1) InitChild(*child);
                continue;
            }
            c.mAge += dt;
            if (c.mAge > c.mLifetime) {
                c.mAge = c.mLifetime;
                // The child ends together with its flight, even if its own layers still have live
                // particles.
                child->SetFinished();
                child->SetVisible(false);
                c.mDead = 1;
            }
            const float t = LifeFraction(c.mAge, c.mLifetime);
            float speed = s.mSpeed.GetValue(t) + c.mSpeedVariation * t;
            if (s.mRotationEnabled) {
                c.mAngles +=
                    (c.mRotationStartSpeeds + t * (c.mRotationEndSpeeds - c.mRotationStartSpeeds)) * dt;
                child->SetEulerAngles(mEulerAngles + c.mAngles);
            }
            const VisVector_cl from = child->GetPosition();
            child->SetPosition(from + dt * (dt * s.mGravity + c.mDirection * speed));
            if (speed < 1.0f) speed = 1.0f;
            c.mDirection += s.mGravity * dt / speed;
            if (s.mCollision) Collide(from, child->GetPosition(), c.mDirection);
            child->Update();
            childParticles += child->GetParticleCount();
        } else if (mAccumulator >= 1.0f) {
            if (!child) {
                child = MakeChild();
            } else {
                // A used slot keeps its effect object, which is set up from the template again
                // rather than allocated anew.
                child->ReinitFromTemplate(*ParticleManager::Instance().LoadParticleEffect(s.mSubEffectName));
            }
            InitChild(*child);
            child->Start();
            // Has to follow InitChild, which clears the flag.
            child->GetChildState().mAttached = 1;
            child->SetDetailLevel(ParticleManager::Instance().GetDetailLevel());
            mAccumulator -= 1.0f;
        }
    }
    return true;
}

// Answers true when the layer is finished or disabled and false otherwise, including while it
// waits for its delay or is out of view. A batch that ends in this step still answers false and
// gives true on the next call.
bool ParticleLayer::Update() {
    ParticleManager& manager = ParticleManager::Instance();
    const float dt = manager.GetTimeStep();
    const ParticleLayerSettings& s = mSettings;
    mDrawn = 0;
    SetRenderOrder();
    if (mFinished) {
        Hide();
        return true;
    }
    if (mStartPending) {
        // Reset must come first, because it makes the pool slots inactive and would wipe out the
        // particles a full start creates.
        Reset();
        Start();
        mStartPending = 0;
    }
    mElapsed += dt;
    if (mElapsed < s.mStartDelay) return false;

    // Only batches restart on the timer. Freeing the expired slots lets the next batch be born
    // into them.
    if (s.mEmissionType == 0 && s.mRestart && !mStopped) {
        mRestartTimer -= manager.GetTimeStep();
        if (mRestartTimer < 0.0f) {
            for (Particle& p : mPool)
                if (p.mExpired) p.mActive = 0;
            for (ParticleEffect* child : mChildren)
                if (child && child->GetChildState().mDead) child->GetChildState().mAttached = 0;
            RestartTimerDraw();
            if (s.mFullStart) {
                Start();
            } else {
                mFinished = mStopped = 0;
                mElapsed = 0.0f;
                mAccumulator = 0.0f;
                Show();
            }
        }
    }
    if (!s.mEnabled) {
        Hide();
        return true;
    }
    // Out of view for its kept-alive time, a layer stops simulating. The time out of view
    // adds up over the frames until the layer is seen again (were it cleared by every
    // frame that still simulates, it could never reach a kept-alive time above one frame).
    bool outOfView = false;
    // A stopped layer is simulated even out of view, so that its last particles can die and the
    // layer can finish.
    if (mLayerMode == 1 && !mStopped && !s.mComputeWhenInvisible && !IsInView()) {
        outOfView = true;
        mInvisibleTime += dt;
        if (mInvisibleTime >= s.mKeptAliveTime) {
            // After the longest possible life out of view, a batch without restart can have
            // nothing left to show. With lifetime 2 and variation 1 it finishes after more than 3
            // seconds.
            if (s.mEmissionType == 0 && !s.mRestart && mInvisibleTime > s.mLifetime + s.mLifetimeVariation) {
                mFinished = 1;
                Hide();
            }
            return false;
        }
    }
    // At 100 births a second, a step of 0.025 adds 2.5: two free slots are filled and 0.5 is
    // carried over.
    if (!mStopped) mAccumulator += s.mBirthRate * dt;

    int counted = 0, dead = 0, childParticles = 0;
    if (s.mSubEffect) {
        UpdateChildren(dt, counted, dead, childParticles);
    } else {
        UpdateParticles(dt, counted, dead);
    }

    if (!outOfView) mInvisibleTime = 0.0f;
    // Births that found no free slot are dropped down to one, so a full pool does not save them up
    // for a burst later.
    if (mAccumulator > 1.0f) mAccumulator = 1.0f;

    if (mStopped && counted == 0) {
        // Cleared before UpdateLight, which goes by this count.
        mLiveCount = 0;
        mFinished = 1;
        Hide();
        UpdateLight();
        return true;
    }
    // Expired batch particles still count as occupied, so 50 counted and 50 dead means the batch
    // is over. The test for more than zero keeps the layer going until its first birth.
    if (s.mEmissionType == 0 && !s.mRestart && counted > 0 && counted == dead) {
        mFinished = 1;
        Hide();
    }
    mLiveCount = s.mSubEffect ? childParticles : counted - dead;
    if (!s.mSubEffect) FillVertices();
    // The light follows this frame's count (on while more than 1 % of the pool lives).
    UpdateLight();
    mDrawn = 1;
    return false;
}
