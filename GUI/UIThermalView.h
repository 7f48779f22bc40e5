#pragma once
// The picture of the police drone's thermal camera in the thermal view window. No vehicle
// kind of the game flies a drone camera yet, so the view never has a picture: while shown it
// shows the static of a lost signal, drawn every third frame, and it never opens its window
// by itself. Hiding it while shown marks it dismissed, which showing clears.

#include "ui/elements/UIRenderView.h"

class Bitmap;
class EVehicle;

class UIThermalView : public UIRenderView {
public:
    static constexpr const char16_t* kNoiseTexture = u"base:vbase/AlphaNoise256.dds";
    // The picture is drawn every this many frames.
    static constexpr int kRenderInterval = 3;

    UIThermalView() = default;
    ~UIThermalView() override;
    const char* GetClassName() const override { return "UIThermalView"; }
    // The view's own set-up, then the static's picture; false when either fails.
    bool OnCreated() override;
    void Update() override;
    int Render(const UITransform& parent, int drawOrder) override;
    void HideRenderObjects() override;
    void Show() override;
    void Hide() override;

    // The drone whose camera the view would show: none while no drone kind exists.
    static EVehicle* FindDrone();
    // The strength of the picture's disturbance at the interference timer's value: rising
    // to 0.04 at 1 and falling again, 0 at and outside 0 and 2.
    static float Interference(float timer);

    bool IsDismissed() const { return mDismissed; }
    int GetFrameCountdown() const { return mFrameCountdown; }
    // Frames drawn since the view was made.
    int GetDrawnFrames() const { return mDrawnFrames; }

private:
    Bitmap* mNoise = nullptr;
    int mFrameCountdown = 0;
    bool mDrawThisFrame = false;
    bool mDismissed = false;
    int mDrawnFrames = 0;
    float mOffsetX = 0.0f, mOffsetY = 0.0f;
};
