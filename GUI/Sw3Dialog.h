#pragma once
// The bases of the game's own windows. A CSw3Dialog is a non-modal dialog that opens and
// closes in one of three ways (showing and hiding, sliding between an open and a closed
// position, or fading), optionally after a start delay, and that stores whether it is
// open in a save game. A CSw3BasePage is a full-screen page built, attached and shown by
// one call; UISw3Page is the page behind the running game's panels.

#include "ui/core/UIDialog.h"
#include "ui/core/UIWindow.h"

class EArchive;

class CSw3Dialog : public UINonModalDialog {
public:
    enum Mode { kModeNone = 0, kModeSlide = 1, kModeFade = 2 };

    ~CSw3Dialog() override;
    const char* GetClassName() const override { return "UINonModalDialog"; }
    // The window's own update, then one step of a running opening or closing by the
    // smoothed frame time.
    void Update() override;

    // Mode 0 shows at once (the delay is ignored); otherwise starts opening from the
    // current progress once the delay has run out.
    virtual void OpenAnimated(float delay);
    // Mode 0 hides at once; otherwise starts closing from the current progress.
    virtual void CloseAnimated();
    // Fully open without animation: shown (mode 0), at the base position (mode 1), opaque
    // (mode 2).
    virtual void OpenNow();
    // Fully closed without animation: hidden (mode 0), at base + offset (mode 1),
    // transparent (mode 2). A closed sliding or fading dialog stays attached and shown.
    virtual void CloseNow();
    // Builds the dialog (its Create), attaches it at the root and shows it. A failing
    // Create leaves it unattached; nothing is reported.
    virtual void Open();
    // Detaches the dialog and destroys its content.
    virtual void Close();
    // One byte: non-zero opens without animation, zero closes; true.
    virtual bool LoadOpenState(EArchive& archive);
    // One byte, 1 while IsOpen; true.
    virtual bool SaveOpenState(EArchive& archive);

    // Mode 0: shown and attached. Otherwise: opening or open (rate above 0), attached and
    // no start delay left. A dialog waiting out its delay is not open yet; one that is
    // closing counts as closed at once.
    bool IsOpen() const;
    bool IsAnimating() const { return mMode != kModeNone && mAnimating; }
    bool IsAttached() const { return GetParent() != nullptr; }
    // Base position = open position, offset = closed − open; placed at the open position.
    // Without keepState the dialog becomes a sliding one and ends open.
    void SetSlide(float openX, float openY, float closedX, float closedY, float duration, bool keepState);
    // A fading dialog of that duration, fully open.
    void SetFade(float duration);
    // The screen in interface pixels as the render set-up keeps it ("r_xres", "r_yres"):
    // 1024 x 768 at 4:3, wider or taller at any other shape. Panels that keep to an edge
    // of the screen or to its middle place themselves by it.
    static float GetScreenWidth();
    static float GetScreenHeight();
    // The top left corner that centres a box of that size on that screen.
    static void GetCentredPosition(float width, float height, float& x, float& y);

    int GetMode() const { return mMode; }
    float GetRate() const { return mRate; }
    float GetStartDelay() const { return mStartDelay; }
    float GetProgress() const { return mProgress; }
    float GetDuration() const { return mDuration; }
    float GetBaseX() const { return mBaseX; }
    float GetBaseY() const { return mBaseY; }
    float GetSlideOffsetX() const { return mOffsetX; }
    float GetSlideOffsetY() const { return mOffsetY; }
    // A sliding dialog's open position moved (the closed one moves along: the offset
    // stays), and its progress set; each takes effect in the next step.
    void SetBaseY(float y) { mBaseY = y; }
    void SetProgress(float progress) { mProgress = progress; }

private:
    void PlaceAt(float x, float y);
    void ApplyAlpha(float alpha);

    int mMode = kModeNone;
    float mBaseX = 0.0f, mBaseY = 0.0f;
    float mOffsetX = 0.0f, mOffsetY = 0.0f;
    float mDuration = 0.0f;
    bool mAnimating = false;
    float mRate = 1.0f;
    float mStartDelay = 0.0f;
    float mProgress = 0.0f;
};

class CSw3BasePage : public UIPage {
public:
    const char* GetClassName() const override { return "UIPage"; }
    // Builds the page and, when that succeeds, makes it the current page at the root;
    // then shows it.
    virtual void Open();
    bool IsAttached() const { return GetParent() != nullptr; }
};

// The page behind the running game's panels, from "base:gui/IngamePage.xml".
class UISw3Page : public CSw3BasePage {
public:
    static constexpr const char16_t* kLayout = u"base:gui/IngamePage.xml";
    const char* GetClassName() const override { return "UISw3Page"; }
    bool Create() override { return Load(kLayout); }
    // Only the container's children and defines go; nothing of the page's own.
    void Clear() override { UIContainer::RemoveAllChildren(); }
};
