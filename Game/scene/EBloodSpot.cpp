/*
 * Ages a ground mark through four states and draws it as one textured quad. Init gives a new spot
 * its place, turn, target size and clock, while SerializeFrom restores those of a saved one.
 * Update then moves size, opacity and state on, and BuildVertices draws whatever the last update
 * left. The texture name is the key for both registering and unregistering, so it must not change
 * during the spot's life.
 */
#include "Game/scene/EBloodSpot.h"

#include "Game/common/archive.h"
#include "Game/scene/actor.h"
#include "Game/scene/gameobjectbase.h"
#include "Game/scene/groundmarks.h"
#include "Game/scene/scene.h"
#include "Game/state/GameState.h"
#include "platform/os/random.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Turns x and y counterclockwise and leaves z and w alone: (1, 0) by 90 degrees becomes (0, 1).
VisVector_cl TurnedAboutZ(const VisVector_cl& v, float degrees) {
    const float r = degrees * 0.017453292f;
    const float c = std::cos(r), s = std::sin(r);
    return VisVector_cl(c * v.x - s * v.y, s * v.x + c * v.y, v.z, v.w);
}

float Distance(const VisVector_cl& a, const VisVector_cl& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace

EBloodSpot::EBloodSpot() {
    char name[32];
    std::snprintf(name, sizeof name, "bloodspot0%i", os::rand() % 3 + 1);
    mTexture = name;
    mTexture += ".dds";
    groundmarks::Register(*this, mTexture);
}

EBloodSpot::~EBloodSpot() {
    groundmarks::Unregister(*this, mTexture);
}

void EBloodSpot::Init(const Actor* owner, const VisVector_cl& position, float size, float duration,
                      bool fullSize) {
    // One turn serves both axes, which keeps them at right angles and the spot square.
    const float turn = float(os::rand() % 360);
    mAxisA = TurnedAboutZ(mAxisA, turn);
    mAxisB = TurnedAboutZ(mAxisB, turn);
    // A size of 20 gives a target of 50, reached from the initial 2 in 48 / 5 = 9.6 seconds; full
    // opacity takes 10, so growing lasts until the slower of the two is done.
    mTargetSize = size * 2.5f;
    if (fullSize) mSize = mTargetSize;
    mDuration = duration;
    mPosition = position;
    mPosition.w = 1.0f;
    if (owner) mOwnerId = owner->GetID();
    // Starts the clock at the present, so that the first Update does not measure its step from
    // time 0.
    if (GameState::Current()) mLastTime = groundmarks::GameTime();
}

bool EBloodSpot::Update() {
    EScene* scene = GetScene();
    // The scene files only persons, each a game object, under FindPerson.
    auto* owner = scene ? static_cast<EGameObjectBase*>(scene->FindPerson(mOwnerId)) : nullptr;
    // In the editor the spot is moved onto its person before the distance tests below, so they
    // find a distance of 0. It ends at once, without fading, when the bleeding stops.
    if (EScene::IsEditorRunning()) {
        if (!owner) return false;
        mPosition = owner->mPosition;
        mPosition.w = 1.0f;
        if (!owner->IsBleedingFromInjury()) return false;
    }
    // The spot holds while its person lies on it ...
    if (mState == kGrown && owner && Distance(owner->mPosition, mPosition) < kOwnerRadius) return true;
    // ... and grows only as long as the person lies there.
    if (mState == kGrowing && (!owner || Distance(owner->mPosition, mPosition) > kOwnerRadius))
        mState = kGrown;

    // A held spot returned above without touching mLastTime. However long the step after that is,
    // it lands in kGrown, which uses neither dt nor fade.
    const float dt = groundmarks::Step(mLastTime);
    const float fade = dt * kFadePerSecond;
    switch (mState) {
        case kGrowing: {
            bool changed = false;
            if (mSize < mTargetSize) {
                mSize = std::min(mTargetSize, mSize + dt * kGrowthPerSecond);
                changed = true;
            }
            if (mAlpha < 1.0f) {
                mAlpha = std::min(1.0f, mAlpha + fade);
                changed = true;
            }
            // The update that reaches the last limit still counts as a change, so growing ends one
            // update later.
            if (!changed) mState = kGrown;
            break;
        }
        case kGrown:
            mState = kWaiting;
            // The wait is timed from here, the first update after the person has left, not from
            // the end of growth.
            mStateTime = mLastTime;
            break;
        case kWaiting:
            if (mLastTime - mStateTime > mDuration) mState = kFading;
            break;
        case kFading:
            // The update that brings alpha to 0 still answers true; the next one ends the spot.
            // The negated test also ends it if alpha is not a number.
            if (!(mAlpha > 0.0f)) return false;
            mAlpha = std::max(0.0f, mAlpha - fade);
            break;
        default: break;
    }
    return true;
}

bool EBloodSpot::IsVisible() {
    return mVisible && groundmarks::SphereInView(mPosition, mSize);
}

void EBloodSpot::GetVertexDescriptor(VisMBVertexDescriptor_t& descriptor) {
    groundmarks::Describe(groundmarks::kColourFirst, descriptor);
}

int EBloodSpot::GetBatchFlags() {
    return groundmarks::BatchFlags();
}

int EBloodSpot::BuildVertices(void* vertices, int /*kind*/, int /*index*/, int& primitiveCount) {
    groundmarks::Corner corners[4];
    groundmarks::SquareCorners(mPosition, mAxisA * mSize, mAxisB * mSize, kLift, corners);
    // Clamped before the cast because converting a float outside the byte's range is undefined; an
    // alpha of 0.5 becomes 127.
    const uint8_t rgba[4] = {255, 255, 255, uint8_t(std::clamp(mAlpha, 0.0f, 1.0f) * 255.0f)};
    // Added to the caller's running count: two triangles, matching the six vertices of
    // GetVertexCount.
    primitiveCount += 2;
    return groundmarks::WriteQuad(static_cast<uint8_t*>(vertices), groundmarks::kColourFirst, corners, rgba);
}

bool EBloodSpot::SerializeTo(EArchive& archive) const {
    // The order of writes is the format; SerializeFrom must read in the same order.
    for (float value : {mDuration, mTargetSize, mSize, mAlpha, mLastTime, mStateTime}) archive.Write(value);
    archive.Write(mState);
    archive.Write(mPosition);
    archive.Write(mAxisA);
    archive.Write(mAxisB);
    archive.Write(mOwnerId);
    archive.Write(mVisible);
    return true;
}

bool EBloodSpot::SerializeFrom(EArchive& archive) {
    // Values wait in locals until the last read has succeeded, so a short archive cannot leave the
    // spot half overwritten.
    float duration = 0, target = 0, size = 0, alpha = 0, last = 0, stateTime = 0;
    int32_t state = 0, owner = -1;
    VisVector_cl position = mPosition, axisA = mAxisA, axisB = mAxisB;
    bool visible = true;
    if (!archive.Read(duration) || !archive.Read(target) || !archive.Read(size) || !archive.Read(alpha) ||
        !archive.Read(last) || !archive.Read(stateTime) || !archive.Read(state) || !archive.Read(position) ||
        !archive.Read(axisA) || !archive.Read(axisB) || !archive.Read(owner) || !archive.Read(visible))
        return false;
    mDuration = duration;
    mTargetSize = target;
    mSize = size;
    mAlpha = alpha;
    mLastTime = last;
    mStateTime = stateTime;
    mState = state;
    mPosition = position;
    mAxisA = axisA;
    mAxisB = axisB;
    mOwnerId = owner;
    mVisible = visible;
    return true;
}
