#pragma once
// The derrick window: a slide-out panel under the radar with a progress bar and a
// percentage that missions drive towards a target, one percent at a time (one step per
// 0.3 s of simulated time, at most one per frame), frozen while a cutscene runs.

#include "GUI/Sw3Dialog.h"

#include <cstdint>

class UIGeneralButton;
class UIStaticBitmap;
class UIStaticText;

class CSw3DerrickWindow : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/derrick/derrick.xml";
    static constexpr float kStepSeconds = 0.3f;
    static constexpr float kOpenX = -91.0f, kClosedX = 0.0f, kSlideTime = 0.15f;

    ~CSw3DerrickWindow() override;
    const char* GetClassName() const override { return "CSw3DerrickWindow"; }
    bool Create() override;
    void Clear() override;
    // One step of counting towards the target.
    void Update() override;
    // A click on "btnOpen" or "btnClose" slides the window in or out.
    bool OnEvent(UIEvent* event) override;

    // The value the display counts towards (0..100 when shown). The window's box shows
    // from the first target on: the panel set-ups show the window in every game, and a
    // game without a derrick has no progress to show.
    void SetTarget(int32_t percent);
    // Shows a value at once, clamped to 0..100 ("42 %" and the bar's width, at least 1);
    // the counting goes on from the value shown before.
    void SetPercent(int32_t percent);
    void ToggleOpen();

    int32_t GetShownPercent() const { return mShown; }
    int32_t GetTargetPercent() const { return mTarget; }
    UIStaticText* GetPercentText() const { return mText; }
    UIStaticBitmap* GetBar() const { return mBar; }
    UIGeneralButton* GetOpenButton() const { return mOpen; }
    UIGeneralButton* GetCloseButton() const { return mClose; }
    float GetFullWidth() const { return mFullWidth; }
    UIElement* GetBox() const { return mRadarBox; }

private:
    void Forget();

    UIElement* mRadarBox = nullptr;
    bool mTargetSet = false;
    UIGeneralButton* mOpen = nullptr;
    UIGeneralButton* mClose = nullptr;
    UIStaticText* mText = nullptr;
    UIStaticBitmap* mBar = nullptr;
    float mFullWidth = 0.0f;
    float mStepTimer = 0.0f;
    int32_t mShown = 0;
    int32_t mTarget = 0;
};
