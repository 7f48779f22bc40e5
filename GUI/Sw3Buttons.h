#pragma once
// The game's own small elements: a text whose colour pulses towards a blink colour (for a
// time or until switched off), a general button under the game's class name, and a
// button that carries one value of its caller's choosing.

#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <cstdint>

class UISw3BlinkText : public UIStaticText {
public:
    ~UISw3BlinkText() override;
    // "blinkcolor" (RRGGBB:AA, alpha ff when missing) and "blinking" (the flag alone:
    // colour and time left untouched).
    bool SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) override;
    const char* GetClassName() const override { return "UISw3BlinkText"; }
    // The blink step, then the text.
    int Render(const UITransform& parent, int drawOrder) override;

    // Nothing when on equals the current flag (a running blink keeps its time). On: the
    // time left (0 or less: until switched off) and the current colour kept to return to.
    // Off: back to that colour at once.
    void SetBlinking(bool on, float seconds);
    bool IsBlinking() const { return mBlinking; }
    float GetTimeLeft() const { return mTimeLeft; }
    const UIColor& GetBlinkColour() const { return mBlinkColour; }
    const UIColor& GetSavedColour() const { return mSavedColour; }

    // The colour between saved (phase 0) and blink colour (phase 1), per channel.
    static UIColor Mix(const UIColor& saved, const UIColor& blink, float phase);
    // 0.5 + 0.5 sin(5 T): shared by every blinking text through the application's clock.
    static float PhaseAt(double runningTime);

private:
    void BlinkStep();

    UIColor mBlinkColour;
    UIColor mSavedColour;
    bool mBlinking = false;
    // A blink switched on by the attribute alone runs until switched off.
    float mTimeLeft = 0.0f;
};

class UISw3Button : public UIGeneralButton {
public:
    const char* GetClassName() const override { return "UISw3Button"; }
    // Each ends in the general button's own behaviour: the button stays where it is.
    bool SetDefaults() override;
    void OnLeftButtonDown(float x, float y) override;
    void OnDrag(float x, float y) override;
};

class UISw3SimpleButton : public UIButton {
public:
    ~UISw3SimpleButton() override;
    const char* GetClassName() const override { return "UISw3SimpleButton"; }

    void SetValue(int32_t value) { mValue = value; }
    void ClearValue() { mValue = -1; }
    // Any negative value means none.
    bool HasValue() const { return mValue >= 0; }
    int32_t GetValue() const { return mValue; }

private:
    int32_t mValue = -1;
};
