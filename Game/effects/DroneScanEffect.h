#pragma once
// The fire drone's scan overlay: a translucent disc on the ground under the drone with a
// sweep turning like a radar's and a ray from the drone down to the sweep's leading edge,
// with a scanning sound while it shows. The drone's controller owns one per drone, makes
// it active while the drone scans and registers it with the scene, which runs its frame
// and sound steps. Looks and timings come from "mod:Specs/firedroneeffects.xml", read
// once on first use (again at the next use while it cannot be read).

#include "re_dodeziz/string.h"

#include <cstdint>

class EGameObjectBase;
class VisVector_cl;
class VCompiledTechnique;
class VisMeshBuffer_cl;
class VisMeshBufferObject_cl;

struct DroneScanColor {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f; // 0..1
};

struct DroneScanSettings {
    static constexpr int kLevels = 3;

    float radarRadius = 0.0f;   // units
    float radarDuration = 0.0f; // seconds per turn of the sweep
    DroneScanColor background, scan, rayDown;
    float angleBefore = 0.0f, angleAfter = 0.0f; // degrees
    DroneScanColor cool, warn, burn;
    float minIntensity = 0.0f;
    float signWidth = 0.0f, signHeight = 0.0f; // units
    float blinkStep1 = 0.0f, blinkStep2 = 0.0f;
    float blinkDuration[kLevels] = {};
    float blinkIntensity[kLevels] = {};
    DroneScanColor signColor[kLevels];
    bool loaded = false;

    // The one record of the run.
    static DroneScanSettings& Get();
    // Reads the file unless it was read already; false (with the console's message)
    // while it cannot be read.
    static bool Load();
    // Test access: back to the state before the first read.
    static void Reset();
};

// Loads the settings when needed and answers the scan radius (units).
float GetDroneScanRadius();

class DroneScanEffect {
public:
    static constexpr int kBackgroundVertices = 4;
    static constexpr int kRings = 4;
    static constexpr int kSectors = 24;
    static constexpr int kScanVertices = kRings * kSectors * 6;
    static constexpr int kRayVertices = 3;
    static constexpr int kVertexSize = 24;
    static constexpr unsigned int kRenderOrder = 2048;
    // Seconds to fade in or out.
    static constexpr float kFadeTime = 0.4f;
    // Part of the circle the sweep covers behind its leading edge.
    static constexpr float kSweepShare = 0.4f;

    explicit DroneScanEffect(const EGameObjectBase* drone);
    ~DroneScanEffect();
    DroneScanEffect(const DroneScanEffect&) = delete;
    DroneScanEffect& operator=(const DroneScanEffect&) = delete;

    // Places the disc under the drone and switches the overlay on (nothing when on).
    void Activate();
    void Deactivate() { mActive = 0; }
    bool IsActive() const { return mActive != 0; }

    // The frame step on the application's frame time times the game speed.
    void Update();
    // The frame step over dt seconds: fade, sweep and the three meshes.
    void Update(float dt);
    // Keeps the scanning sound playing at the drone while the overlay shows.
    void UpdateSound();

    int32_t GetDroneId() const { return mDroneId; }
    float GetVisibility() const { return mVisibility; }
    float GetScanTime() const { return mScanTime; }
    float GetSweepAngle() const { return mSweepAngle; }
    float GetDroneHeight() const { return mDroneHeight; }
    int32_t GetSoundHandle() const { return mSound; }
    // 0 background, 1 scan lines, 2 ray.
    VisMeshBuffer_cl* GetMesh(int i) const { return mMeshes[i]; }
    VisMeshBufferObject_cl* GetMeshObject(int i) const { return mObjects[i]; }
    VCompiledTechnique* GetTechnique() const { return mTechnique; }
    const BLString& GetTechniqueParams() const { return mTechniqueParams; }

    // Where the frame step reads its time (seconds); null restores the application's
    // frame time times the game speed.
    using TimeSource = float (*)();
    static void SetFrameStepSource(TimeSource source);

private:
    EGameObjectBase* FindDrone() const;
    void Show(bool shown);

    int32_t mDroneId = -1;
    float mDroneHeight = 0.0f;
    uint8_t mActive = 0;
    float mVisibility = 0.0f;
    float mScanTime = 0.0f;
    float mSweepAngle = 0.0f;
    VisMeshBuffer_cl* mMeshes[3] = {};
    VisMeshBufferObject_cl* mObjects[3] = {};
    VCompiledTechnique* mTechnique = nullptr;
    BLString mTechniqueParams;
    int32_t mSound = -1;
};

// The mark of one object the scan found: the object glows in the colour of its state
// (cool, warming up, burning) most strongly when the sweep's leading edge points at it,
// and an object warming up, or a person in danger, gets a blinking sign above it. The
// drone's controller keeps one per object within the scan radius and updates it with
// the sweep angle at each of its steps.
class DroneScanSign {
public:
    static constexpr unsigned int kRenderOrder = 8388608;
    // States: 0 cool, 1 and 2 warming up (below and above blink step 2), 3 a person in
    // danger, 4 burning.
    static constexpr int kBurning = 4;

    // Switches the object's drone highlight on; the anchor is where the drone is now.
    DroneScanSign(EGameObjectBase* object, const VisVector_cl& dronePosition);
    // Switches the object's drone highlight off.
    ~DroneScanSign();
    DroneScanSign(const DroneScanSign&) = delete;
    DroneScanSign& operator=(const DroneScanSign&) = delete;

    void Update(float sweepAngle);

    int32_t GetObjectId() const { return mObjectId; }
    int GetState() const { return mState; }
    float GetHeatTimer() const { return mHeatTimer; }
    float GetBlinkPhase() const { return mBlinkPhase; }
    // The glow last given to the object (r, g, b, a in 0..1).
    const DroneScanColor& GetGlow() const { return mGlow; }
    VisMeshBuffer_cl* GetMesh() const { return mMesh; }
    VisMeshBufferObject_cl* GetMeshObject() const { return mObject; }
    bool IsShown() const;

private:
    int32_t mObjectId = -1;
    float mAnchor[4] = {0, 0, 0, 1};
    float mBlinkPhase = 0.0f;
    float mHeatTimer = 0.0f;
    int mState = 0;
    DroneScanColor mGlow;
    VisMeshBuffer_cl* mMesh = nullptr;
    VisMeshBufferObject_cl* mObject = nullptr;
    VCompiledTechnique* mTechnique = nullptr;
};
