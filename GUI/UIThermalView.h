#pragma once
// The picture of the police drone's thermal camera in the thermal view window. It looks
// down from the drone whose search is furthest along and draws the people, vehicles and
// flames near it as heat, then grades the picture in three passes with a scrolling grain
// and, every few seconds, a short interference. While that drone does not search the
// picture fades out within a second and the static of a lost signal takes its place. It
// opens its window when a drone's camera comes on and closes it three seconds after the
// picture went without a drone camera. Hiding it while a drone camera is on marks it
// dismissed: it does not open the window again until no drone camera is on.

#include "ui/elements/UIRenderView.h"

#include <functional>

class EVehicle;
class VCompiledShaderPass;
class VCompiledTechnique;
class VTextureObject;

class UIThermalView : public UIRenderView {
public:
    static constexpr const char* kNoiseTexture = "base:vbase/AlphaNoise256.dds";
    static constexpr const char* kPerlinTexture = "base:vbase/perlinnoise.dds";
    // The picture is drawn every this many frames.
    static constexpr int kRenderInterval = 3;
    // Without a picture and a drone camera this long, the window closes.
    static constexpr float kSignalLostSeconds = 3.0f;
    // How far from the camera people, vehicles and fires show.
    static constexpr float kReach = 1000.0f;
    static constexpr float kCameraHeight = 500.0f;
    static constexpr float kFieldOfView = 40.0f;
    // The heat of each group: people, vehicles, flames.
    static constexpr float kPersonHeat = 0.7f, kVehicleHeat = 0.4f, kFireHeat = 1.0f;
    // The scratch targets' format and the keys that keep the two apart.
    static constexpr int kScratchFormat = 2;
    static constexpr int kScratchKeyA = 0x54480001, kScratchKeyB = 0x54480002;

    // The techniques, in the order the view keeps them.
    enum Technique { kHeat, kHeatAlpha, kNoise, kPost1, kPost2, kPost3, kTechniqueCount };
    static const char* GetTechniqueName(int technique);

    // What the view asks of the thermal view window: open, or opening or closing; the
    // window and the view shown and opened animated at once; the window closed animated.
    // Without a window the view opens and closes nothing.
    struct Window {
        std::function<bool()> isOpen;
        std::function<bool()> isMoving;
        std::function<void()> open;
        std::function<void()> close;
    };
    static Window& GetWindow();

    // What the last drawing drew: entities of people, of vehicles (children included),
    // flame layer meshes, and whether it was the static or the picture.
    struct DrawCounts {
        int persons = 0, vehicles = 0, fireMeshes = 0;
        bool noise = false, picture = false;
    };

    UIThermalView();
    ~UIThermalView() override;
    const char* GetClassName() const override { return "UIThermalView"; }
    // The view's own set-up, then the techniques, the two textures and the three pass
    // contexts; false when the view's set-up fails.
    bool OnCreated() override;
    // Lets the view's context draw every third frame while shown, and opens the window
    // for a drone camera.
    void Update() override;
    void Show() override;
    void Hide() override;
    // The drawing, on the frames Update lets draw: the camera over the drone, then the
    // static or the heat picture with its three passes.
    void RenderScene() override;

    // Among the police drones of the scene, the one whose search is furthest along (the
    // first of equal ones); none without a drone.
    static EVehicle* FindDrone();
    static bool IsCameraOn(const EVehicle* drone);
    // The strength of the picture's disturbance at the interference timer's value: rising
    // to 0.04 at 1 and falling again, 0 at and outside 0 and 2.
    static float Interference(float timer);

    // One drawing's step of s seconds: the camera over the drone, the fade, the time
    // without a signal and the window closed after it; true when the heat picture shows.
    bool StepPicture(float s);
    // The interference timer after a drawing of s seconds: down by s, restarting at 3 to 13.
    void AdvanceInterference(float s);

    bool IsDismissed() const { return mDismissed; }
    int GetFrameCountdown() const { return mFrameCountdown; }
    // Drawings since the view was made.
    int GetDrawnFrames() const { return mDrawnFrames; }
    float GetVisibility() const { return mVisibility; }
    float GetSignalLostTime() const { return mSignalLost; }
    float GetInterferenceTimer() const { return mInterferenceTimer; }
    void SetInterferenceTimer(float t) { mInterferenceTimer = t; }
    EVehicle* GetDrone() const { return mDrone; }
    const DrawCounts& GetLastDrawCounts() const { return mCounts; }
    VCompiledTechnique* GetTechnique(int technique) const { return mTechniques[technique]; }
    VisRenderContext_cl* GetPostContext(int pass) const { return mPost[pass]; }
    const VisVector_cl& GetCameraPosition() const { return mCameraPosition; }

private:
    VCompiledShaderPass* Pass(int technique) const;
    void DrawQuad(VisRenderContext_cl* context, VTextureObject* source, VCompiledShaderPass* pass);
    void DrawStatic();
    void DrawHeat();
    void DrawFlames();
    void PostProcess();
    void ReleaseOwn();

    VCompiledTechnique* mTechniques[kTechniqueCount] = {};
    VisRenderContext_cl* mPost[3] = {};
    VTextureObject* mPerlin = nullptr;
    VTextureObject* mNoise = nullptr;
    VisVector_cl mCameraPosition{0, 0, 0, 1};
    VisMatrix3x3_cl mCameraRotation;
    EVehicle* mDrone = nullptr;
    int mFrameCountdown = 0;
    float mVisibility = 0.0f;
    float mInterferenceTimer = 0.0f;
    float mSignalLost = 0.0f;
    bool mDismissed = false;
    int mDrawnFrames = 0;
    DrawCounts mCounts;
};
