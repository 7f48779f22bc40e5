#pragma once
// The picture of the police drone's thermal camera in the thermal view window. It looks
// down from the drone whose search is furthest along and draws the people and vehicles
// near it as heat; while that drone does not search the picture fades out within a
// second and the static of a lost signal takes its place. It opens its window when a
// drone's camera comes on and closes it three seconds after the picture went without a
// drone camera. Hiding it while a drone camera is on marks it dismissed: it does not open
// the window again until no drone camera is on.

#include "ui/elements/UIRenderView.h"

#include <functional>

class Bitmap;
class EVehicle;
class VCompiledTechnique;

class UIThermalView : public UIRenderView {
public:
    static constexpr const char16_t* kNoiseTexture = u"base:vbase/AlphaNoise256.dds";
    // The picture is drawn every this many frames.
    static constexpr int kRenderInterval = 3;
    // Without a picture and a drone camera this long, the window closes.
    static constexpr float kSignalLostSeconds = 3.0f;
    // How far from the camera people and vehicles show.
    static constexpr float kReach = 1000.0f;
    static constexpr float kCameraHeight = 500.0f;
    static constexpr float kFieldOfView = 40.0f;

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

    UIThermalView();
    ~UIThermalView() override;
    const char* GetClassName() const override { return "UIThermalView"; }
    // The view's own set-up, then the static's picture; false when either fails.
    bool OnCreated() override;
    void Update() override;
    int Render(const UITransform& parent, int drawOrder) override;
    void HideRenderObjects() override;
    void Show() override;
    void Hide() override;
    // The heat picture: people, then vehicles but the drone, within reach of the camera.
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

    bool IsDismissed() const { return mDismissed; }
    int GetFrameCountdown() const { return mFrameCountdown; }
    // Frames drawn since the view was made.
    int GetDrawnFrames() const { return mDrawnFrames; }
    float GetVisibility() const { return mVisibility; }
    float GetSignalLostTime() const { return mSignalLost; }
    float GetInterferenceTimer() const { return mInterferenceTimer; }
    EVehicle* GetDrone() const { return mDrone; }

private:
    Bitmap* mNoise = nullptr;
    VCompiledTechnique* mHeat = nullptr;
    VisVector_cl mCameraPosition{0, 0, 0, 1};
    VisMatrix3x3_cl mCameraRotation;
    EVehicle* mDrone = nullptr;
    int mFrameCountdown = 0;
    float mVisibility = 0.0f;
    float mInterferenceTimer = 0.0f;
    float mSignalLost = 0.0f;
    bool mDrawThisFrame = false;
    bool mDismissed = false;
    bool mPictureShown = false;
    int mDrawnFrames = 0;
    float mOffsetX = 0.0f, mOffsetY = 0.0f;
};
