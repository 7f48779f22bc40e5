#pragma once
// The visible water stream of a hose or a water cannon: a ribbon mesh along a parabola
// from the nozzle to where the water lands, small spray effects along it and a splash at
// its end. The owner writes nozzle, target, rotation and elevation each frame and calls
// Update; the jet finds the first obstacle on the way and rebuilds its mesh. It puts out
// nothing itself: the owner's action reads the end point and the hit object.

#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <vector>

class EGameObjectBase;
class EGenericObject;
class ParticleEffect;
class VisMeshBuffer_cl;
class VisMeshBufferObject_cl;
class VCompiledTechnique;

class EWaterJet {
public:
    static constexpr int kMaxPoints = 100;
    // Objects, houses, vehicles, persons and open houses stop the water.
    static constexpr uint32_t kObstacleTypes = 8222;
    static constexpr float kStep = 50.0f;
    static constexpr int kVerticesPerSegment = 48;
    static constexpr int kVertexSize = 36;
    static constexpr unsigned int kRenderOrder = 0x10000;
    // Steeper launch angles are taken as this (the stream would have no reach).
    static constexpr float kMaxElevation = 89.9f;

    explicit EWaterJet(EGameObjectBase* owner);
    ~EWaterJet();
    EWaterJet(const EWaterJet&) = delete;
    EWaterJet& operator=(const EWaterJet&) = delete;

    void SetActive(bool on);
    bool IsActive() const { return mActive != 0; }
    // Once per frame after the owner placed the jet.
    void Update();
    // Runs the shader's time on by the frame's step times the game speed.
    void AdvanceTime();
    void BuildMesh();

    // Written by the owner; set the dirty flag after changing the elevation or the
    // collision test.
    void SetNozzle(const VisVector_cl& p) { mNozzle = p; }
    void SetTarget(const VisVector_cl& p) { mTarget = p; }
    void SetRotation(const VisMatrix3x3_cl& r) { mRotation = r; }
    void SetElevation(float degrees) { mElevation = degrees; }
    void SetCollisionTest(bool on) { mCollisionTest = on ? 1 : 0; }
    void SetDirty() { mDirty = 1; }
    void SetStartWidth(float w) { mStartWidth = w; }
    // The steering of a unit's jet: each marks the jet changed only when x, y or z (or
    // the angle) differ; the orientation is copied as it is.
    void SetStartPoint(float x, float y, float z, float w) {
        if (x != mNozzle.x || y != mNozzle.y || z != mNozzle.z) mDirty = 1;
        mNozzle = VisVector_cl(x, y, z, w);
    }
    void SetEndPoint(float x, float y, float z, float w) {
        if (x != mTarget.x || y != mTarget.y || z != mTarget.z) mDirty = 1;
        mTarget = VisVector_cl(x, y, z, w);
    }
    void SetArcAngle(float degrees) {
        if (degrees != mElevation) mDirty = 1;
        mElevation = degrees;
    }
    void SetOrientation(const VisMatrix3x3_cl& r) { mRotation = r; }
    const VisVector_cl& GetNozzle() const { return mNozzle; }
    const VisVector_cl& GetTarget() const { return mTarget; }
    void SetWidthGrowth(float w) { mWidthGrowth = w; }

    int GetPointCount() const { return mPointCount; }
    const VisVector_cl& GetPoint(int i) const { return mPoints[size_t(i)]; }
    // Where the water lands (the nozzle without points).
    const VisVector_cl& GetLastPoint() const {
        return mPointCount > 0 ? mPoints[size_t(mPointCount - 1)] : mNozzle;
    }
    EGenericObject* GetHitObject() const { return mHitObject; }
    bool IsTargetUnreachable() const { return mTargetUnreachable != 0; }
    bool IsDirty() const { return mDirty != 0; }
    float GetElevation() const { return mElevation; }
    float GetShaderTime() const { return mShaderTime; }
    float GetStartTime() const { return mStartTime; }
    float GetStartWidth() const { return mStartWidth; }
    float GetWidthGrowth() const { return mWidthGrowth; }
    bool GetCollisionTest() const { return mCollisionTest != 0; }
    ParticleEffect* GetSplashEffect() const { return mSplash; }
    int GetSprayEntryCount() const { return int(mSprays.size()); }
    ParticleEffect* GetSprayEffect(int i) const { return mSprays[size_t(i)]; }
    VisMeshBuffer_cl* GetMeshBuffer() const { return mMesh; }
    VisMeshBufferObject_cl* GetMeshObject() const { return mMeshObject; }
    VCompiledTechnique* GetTechnique() const { return mTechnique; }
    const BLString& GetTechniqueParams() const { return mTechniqueParams; }

    // Where the jet reads the game time and the frame's step (frame time times game
    // speed); null restores the running game's clock and the application's frame time.
    using TimeSource = float (*)();
    static void SetTimeSources(TimeSource gameTime, TimeSource frameStep);

private:
    bool IsOwnPart(EGameObjectBase* obstacle) const;
    void FinishSprays(size_t from);

    std::vector<VisVector_cl> mPoints;
    VisVector_cl mNozzle{0, 0, 0, 1};
    VisVector_cl mTarget{0, 0, 0, 1};
    VisMatrix3x3_cl mRotation;
    ParticleEffect* mSplash = nullptr;
    std::vector<ParticleEffect*> mSprays;
    EGameObjectBase* mOwner = nullptr;
    float mElevation = 0.1f;
    uint8_t mActive = 0;
    int mPointCount = 0;
    uint8_t mCollisionTest = 1;
    float mShaderTime = 0.0f;
    float mStartTime = 0.0f;
    uint8_t mDirty = 1;
    EGenericObject* mHitObject = nullptr;
    uint8_t mTargetUnreachable = 0;
    float mStartWidth = 0.0f;
    float mWidthGrowth = 200.0f;
    VisMeshBuffer_cl* mMesh = nullptr;
    VisMeshBufferObject_cl* mMeshObject = nullptr;
    VCompiledTechnique* mTechnique = nullptr;
    BLString mTechniqueParams;
};
