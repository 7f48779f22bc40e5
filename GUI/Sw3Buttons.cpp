/*
 * A text pulses between its own colour and a blink colour, one step per Render, so a time limit
 * runs down only while it is drawn. SetBlinking saves the colour that BlinkStep then paints over,
 * and a stop or the end of the time puts it back. The button's overrides just pass on to
 * UIGeneralButton.
 */
#include "GUI/Sw3Buttons.h"

#include "platform/os/text.h"
#include "ui/TimeManager.h"

#include <cmath>

UISw3BlinkText::~UISw3BlinkText() = default;

bool UISw3BlinkText::SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) {
    if (context.IsEmpty()) {
        const char16_t* v = value ? value : u"";
        if (os::wcsicmp(name, u"blinkcolor") == 0) return mBlinkColour.FromWideString(v), true;
        if (os::wcsicmp(name, u"blinking") == 0) return mBlinking = ParseBool(v), true;
    }
    return UIStaticText::SetAttribute(context, name, value);
}

void UISw3BlinkText::SetBlinking(bool on, float seconds) {
    // A repeated start must not get past here: it would save a half-blended colour as the text's
    // own.
    if (on == mBlinking) return;
    if (on) {
        mTimeLeft = seconds;
        mSavedColour = GetColor();
        mBlinking = true;
        return;
    }
    mBlinking = false;
    SetColor(mSavedColour);
}

float UISw3BlinkText::PhaseAt(double runningTime) {
    return float(0.5 + 0.5 * std::sin(5.0 * runningTime));
}

UIColor UISw3BlinkText::Mix(const UIColor& saved, const UIColor& blink, float phase) {
    auto channel = [phase](uint8_t s, uint8_t b) {
        const float from = float(s) / 255.0f, to = float(b) / 255.0f;
        // With 255.999 a full 1.0 floors to 255; from 0 to 255 at phase 0.5 gives 127.9995, so
        // 127.
        const float v = std::floor((from + (to - from) * phase) * 255.999f);
        return uint8_t(v < 0.0f ? 0.0f : v > 255.0f ? 255.0f : v);
    };
    UIColor out;
    out.Set(channel(saved.r, blink.r), channel(saved.g, blink.g), channel(saved.b, blink.b),
            channel(saved.a, blink.a));
    return out;
}

void UISw3BlinkText::BlinkStep() {
    if (!mBlinking) return;
    // A time of 0 or less never counts down: the blinking then lasts until it is switched off.
    if (mTimeLeft > 0.0f) {
        mTimeLeft -= GetSmoothedFrameTime();
        if (mTimeLeft <= 0.0f) {
            mBlinking = false;
            SetColor(mSavedColour);
            return;
        }
    }
    SetColor(Mix(mSavedColour, mBlinkColour, PhaseAt(GetRunningTime())));
}

int UISw3BlinkText::Render(const UITransform& parent, int drawOrder) {
    BlinkStep();
    return UIStaticText::Render(parent, drawOrder);
}

bool UISw3Button::SetDefaults() {
    return UIGeneralButton::SetDefaults();
}

void UISw3Button::OnLeftButtonDown(float x, float y) {
    UIGeneralButton::OnLeftButtonDown(x, y);
}

void UISw3Button::OnDrag(float x, float y) {
    UIGeneralButton::OnDrag(x, y);
}

UISw3SimpleButton::~UISw3SimpleButton() = default;
