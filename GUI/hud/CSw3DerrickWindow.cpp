/*
 * Counts a displayed percentage towards a mission's target and slides the panel in and out.
 * SetTarget stores the goal, Update moves mShown one percent at a time, and SetPercent draws the
 * value as text and bar width. Create must find the elements first; each one missing from the
 * layout is skipped where it is used.
 */
#include "GUI/hud/CSw3DerrickWindow.h"

#include "Game/mission/ECutscene.h"
#include "Game/mission/EMission.h"
#include "Game/state/GameState.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <algorithm>
#include <string>

CSw3DerrickWindow::~CSw3DerrickWindow() = default;

void CSw3DerrickWindow::Forget() {
    mRadarBox = nullptr;
    mOpen = mClose = nullptr;
    mText = nullptr;
    mBar = nullptr;
    mFullWidth = 0.0f;
    mStepTimer = 0.0f;
    mShown = mTarget = 0;
}

void CSw3DerrickWindow::Clear() {
    Forget();
    CSw3Dialog::Clear();
}

bool CSw3DerrickWindow::Create() {
    Forget();
    if (!Load(kLayout)) return false;
    auto find = [this](const char* id) -> UIBase* { return FindById(id); };
    UIBase* box = find("radarbox");
    mRadarBox = box ? box->AsElement() : nullptr;
    // Hides the box again until the next SetTarget, also when the window is built anew.
    mTargetSet = false;
    if (mRadarBox) mRadarBox->Hide();
    UIBase* open = find("btnOpen");
    mOpen = open ? open->AsGeneralButton() : nullptr;
    UIBase* close = find("btnClose");
    mClose = close ? close->AsGeneralButton() : nullptr;
    if (mClose) mClose->Hide();
    mText = dynamic_cast<UIStaticText*>(find("percent_text"));
    mTarget = 0;
    mStepTimer = kStepSeconds;
    mBar = dynamic_cast<UIStaticBitmap*>(find("progressBg"));
    // Taken from the image, because SetPercent changes the element's own width.
    mFullWidth = mBar ? mBar->GetImageWidth() : 0.0f;
    SetSlide(kOpenX, 0.0f, kClosedX, 0.0f, kSlideTime, false);
    SetPercent(0);
    return true;
}

void CSw3DerrickWindow::SetTarget(int32_t percent) {
    if (!mTargetSet && mRadarBox) mRadarBox->Show();
    mTargetSet = true;
    mTarget = percent;
    // A new target waits one full step before the display moves.
    mStepTimer = kStepSeconds;
}

void CSw3DerrickWindow::SetPercent(int32_t percent) {
    const int32_t p = std::clamp(percent, 0, 100);
    if (mText) mText->SetText(BLWString((std::to_string(p) + " %").c_str()));
    if (mBar) {
        const float width = float(p) / 100.0f * mFullWidth;
        // With a full width of 200, 42 percent gives 84; 0 percent gives 1 instead of 0.
        mBar->SetWidth(width > 0.0f ? width : 1.0f);
    }
}

void CSw3DerrickWindow::Update() {
    CSw3Dialog::Update();
    GameState* game = GameState::Current();
    const EMission* mission = GameState::GetMission();
    const ECutscene* cutscene = mission ? mission->GetCutscene() : nullptr;
    // Returning before the timer is touched makes the count go on after a cutscene from where it
    // stood.
    if (!game || (cutscene && cutscene->IsRunning())) return;
    // Beyond the display's range the count stops at its end: a target of 150 shows 100
    // and stays there instead of counting on out of sight.
    const int32_t target = std::clamp(mTarget, 0, 100);
    if (mShown == target) return;
    mStepTimer -= game->GetStepTime();
    if (mStepTimer >= 0.0f) return;
    // Adding the step keeps the overshoot. With frames of 0.25 s the timer runs 0.3, 0.05, -0.2,
    // the display moves by one and the timer goes on from 0.1.
    mStepTimer += kStepSeconds;
    mShown += mShown < target ? 1 : -1;
    SetPercent(mShown);
}

void CSw3DerrickWindow::ToggleOpen() {
    if (IsOpen()) {
        CloseAnimated();
        if (mOpen) mOpen->Show();
        if (mClose) mClose->Hide();
    } else {
        OpenAnimated(0.0f);
        if (mOpen) mOpen->Hide();
        if (mClose) mClose->Show();
    }
}

bool CSw3DerrickWindow::OnEvent(UIEvent* event) {
    // The sender must not be null, or it would match a button that the layout lacks.
    if (event && event->GetType() == 2 && event->GetSender() &&
        (event->GetSender() == static_cast<UIElement*>(mOpen) ||
         event->GetSender() == static_cast<UIElement*>(mClose))) {
        ToggleOpen();
        return true;
    }
    return CSw3Dialog::OnEvent(event);
}
