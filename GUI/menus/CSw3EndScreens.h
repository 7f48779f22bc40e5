#pragma once
// The full-screen close of the 2013 and of the 2014 mission series: a picture fades in
// over three seconds while a closing sound plays, stays four seconds, fades out over three,
// and then the main menu comes back with the credits. The screen takes no input and runs
// by the frame time alone (no time passes while a film plays).

#include "GUI/Sw3Dialog.h"

class UIStaticBitmap;

class CSw3EndScreen : public CSw3Dialog {
public:
    static constexpr float kWideRatio = 1.7777778f;
    static constexpr float kFadeMs = 3000.0f;
    static constexpr float kFadeInTime = 3.0f, kHoldTime = 4.0f, kFadeOutTime = 3.0f;

    bool Create() override;
    void Update() override;
    void Clear() override;
    // Fade-in, a running mission's game paused (sounds too), the closing sound.
    void Start();

    int GetPhase() const { return mPhase; }
    float GetPhaseTimer() const { return mPhaseTimer; }
    UIStaticBitmap* GetPicture() const { return mPicture; }
    UIElement* GetFrame() const { return mFrame; }
    UIElement* GetBackground() const { return mBackground; }
    // The largest 16:9 rectangle inside a screen of w x h.
    static void FitWide(float w, float h, float& width, float& height);

protected:
    CSw3EndScreen(const char16_t* layout, const char* frameId, const char16_t* sound)
        : mLayout(layout), mFrameId(frameId), mSound(sound) {}

private:
    void ForgetElements();

    const char16_t* mLayout;
    const char* mFrameId;
    const char16_t* mSound;
    UIElement* mFrame = nullptr;
    UIStaticBitmap* mPicture = nullptr;
    UIElement* mBackground = nullptr;
    int mPhase = 0;
    float mPhaseTimer = 0.0f;
};

class CSw3EndScreen2013 : public CSw3EndScreen {
public:
    static constexpr const char16_t* kLayout = u"base:gui/2013EndScreen/2013EndScreen.xml";
    static constexpr const char16_t* kSound = u"mod:Audio/FX/misc/2013_campaign_endscreen_stereo.wav";
    CSw3EndScreen2013() : CSw3EndScreen(kLayout, "Sw2013EndScreen", kSound) {}
    const char* GetClassName() const override { return "CSw3EndScreen2013"; }
};

class CSw3EndScreen2014 : public CSw3EndScreen {
public:
    static constexpr const char16_t* kLayout = u"base:gui/2014EndScreen/2014EndScreen.xml";
    static constexpr const char16_t* kSound = u"mod:Audio/FX/misc/triumph.wav";
    CSw3EndScreen2014() : CSw3EndScreen(kLayout, "Sw2014EndScreen", kSound) {}
    const char* GetClassName() const override { return "CSw3EndScreen2014"; }
    // The level music stops with the opening (the triumph plays alone).
    void Open() override;
};
