#pragma once
// A full-screen picture laid over the running game while a mission's sequence wants it:
// across the whole screen, or between the cinematic letterbox bars. It shows and hides at
// once (no animation).

#include "GUI/Sw3Dialog.h"

class UIStaticBitmap;

class CSw3ScreenEffectOverlay : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/2014/100YearScreeneffect/100YearScreeneffect.xml";

    ~CSw3ScreenEffectOverlay() override;
    const char* GetClassName() const override { return "CSw3ScreenEffectOverlay"; }
    // The layout, its two elements, laid out full-screen.
    bool Create() override;
    void Clear() override;

    // Shown and opened without delay.
    virtual void ShowAndOpen();
    // The effect over the whole screen; the picture from the top to the bottom.
    void LayoutFullScreen();
    // The effect over the whole screen; the picture between the letterbox bars
    // (`q4_blackbar_height` at the top and at the bottom).
    void LayoutLetterbox();

    UIElement* GetEffect() const { return mEffect; }
    UIStaticBitmap* GetBackground() const { return mBackground; }

private:
    UIStaticBitmap* mBackground = nullptr;
    UIElement* mEffect = nullptr;
};
