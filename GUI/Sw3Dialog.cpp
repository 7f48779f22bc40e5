/*
 * Runs the opening and closing of the game's windows as one progress value, 0 closed and 1 open,
 * moved by a signed rate. OpenAnimated and CloseAnimated only set the rate; Update moves the
 * progress frame by frame and hands over to OpenNow or CloseNow, which put the dialog exactly at
 * its end. In mode 0 there is no progress, and the same calls show or hide at once. SetFade, and
 * SetSlide without keepState, choose the other modes and leave the dialog open.
 */
#include "GUI/Sw3Dialog.h"

#include "Game/common/archive.h"
#include "ui/TimeManager.h"
#include "ui/core/UIScreen.h"

CSw3Dialog::~CSw3Dialog() = default;

void CSw3Dialog::PlaceAt(float x, float y) {
    // Drawing places an element by its offsets (its own position only turns it), so the
    // slide moves the offsets and keeps the position at 0.
    SetX(0.0f, x);
    SetY(0.0f, y);
}

void CSw3Dialog::ApplyAlpha(float alpha) {
    BLColor colour = GetTransform().colour;
    colour.SetAlpha(alpha);
    SetModulationColor(colour);
}

void CSw3Dialog::Update() {
    UIWindow::Update();
    if (mMode == kModeNone || !mAnimating) return;
    const float dt = GetSmoothedFrameTime();
    if (mStartDelay > 0.0f) {
        mStartDelay -= dt;
        if (mStartDelay < 0.0f) mStartDelay = 0.0f;
        // The frame in which the delay runs out does not move the dialog yet.
        return;
    }
    // An instant duration (infinite rate) must not turn a frame of 0 s into NaN.
    if (dt > 0.0f) mProgress += mRate * dt;
    // Exactly 1 or 0 is not the end yet: the next frame finishes.
    if (mRate > 0.0f && mProgress > 1.0f) return OpenNow();
    if (mRate <= 0.0f && mProgress < 0.0f) return CloseNow();
    // With an open x of 100 and a closed x of -200 the offset is -300: at progress 0.25 the dialog
    // stands at 100 + (-300 + 75) = -125.
    if (mMode == kModeSlide)
        PlaceAt(mBaseX + (mOffsetX - mOffsetX * mProgress), mBaseY + (mOffsetY - mOffsetY * mProgress));
    else if (mMode == kModeFade)
        ApplyAlpha(mProgress);
}

void CSw3Dialog::OpenAnimated(float delay) {
    if (mMode == kModeNone) return Show();
    mAnimating = true;
    mStartDelay = delay;
    // A duration of 0.5 s gives a rate of 2 per second. The progress is not reset, so reopening at
    // 0.3 takes only 0.35 s more.
    mRate = 1.0f / mDuration;
}

void CSw3Dialog::CloseAnimated() {
    if (mMode == kModeNone) return Hide();
    mAnimating = true;
    mRate = -1.0f / mDuration;
}

void CSw3Dialog::OpenNow() {
    if (mMode == kModeNone) return Show();
    if (mMode == kModeSlide)
        PlaceAt(mBaseX, mBaseY);
    else
        ApplyAlpha(1.0f);
    // Outside mode 0 IsOpen goes by the sign of the rate, so it must turn positive even when no
    // animation ran.
    mRate = 1.0f;
    mProgress = 1.0f;
    mAnimating = false;
    mStartDelay = 0.0f;
}

void CSw3Dialog::CloseNow() {
    if (mMode == kModeNone) return Hide();
    if (mMode == kModeSlide)
        PlaceAt(mBaseX + mOffsetX, mBaseY + mOffsetY);
    else
        ApplyAlpha(0.0f);
    mRate = -1.0f;
    mAnimating = false;
    mProgress = 0.0f;
}

void CSw3Dialog::Open() {
    UIDialog::Open(nullptr);
    Show();
}

void CSw3Dialog::Close() {
    UIDialog::Close();
}

bool CSw3Dialog::IsOpen() const {
    if (mMode == kModeNone) return !IsHidden() && IsAttached();
    return mRate > 0.0f && IsAttached() && !(mStartDelay > 0.0f);
}

void CSw3Dialog::SetSlide(float openX, float openY, float closedX, float closedY, float duration,
                          bool keepState) {
    mBaseX = openX;
    mBaseY = openY;
    mOffsetX = closedX - openX;
    mOffsetY = closedY - openY;
    SetScreenX(openX, true, false);
    SetScreenY(openY, true, false);
    mDuration = duration;
    // Mode, rate and progress stay as they are, so a running slide goes on between the new
    // positions.
    if (keepState) return;
    mMode = kModeSlide;
    OpenNow();
}

void CSw3Dialog::SetFade(float duration) {
    mDuration = duration;
    mMode = kModeFade;
    OpenNow();
}

float CSw3Dialog::GetScreenWidth() {
    return ui::GetScreenWidth();
}

float CSw3Dialog::GetScreenHeight() {
    return ui::GetScreenHeight();
}

void CSw3Dialog::GetCentredPosition(float width, float height, float& x, float& y) {
    x = GetScreenWidth() * 0.5f - width * 0.5f;
    y = GetScreenHeight() * 0.5f - height * 0.5f;
}

bool CSw3Dialog::LoadOpenState(EArchive& archive) {
    bool open = false;
    archive.Read(open);
    if (open)
        OpenNow();
    else
        CloseNow();
    return true;
}

bool CSw3Dialog::SaveOpenState(EArchive& archive) {
    archive.Write(IsOpen());
    return true;
}

void CSw3BasePage::Open() {
    UIPage::AttachTo(nullptr);
    Show();
}
