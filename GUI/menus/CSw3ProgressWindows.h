#pragma once
// The three windows that tell the player, in the middle of a mission, how far the story
// of an edition's mission series has come: the drilling survey of the 2013 missions (four
// points and a percentage), the map window of the Gildra missions (the first map and the
// stage's map in turn) and the 2014 window (date, meteor and distance over a background).
// While one is open the running game stands; its continue button closes it, lets the
// game run on and tells the running mission. Each is rebuilt from its layout at each
// opening, so texts an earlier opening took away are back.

#include "GUI/Sw3Dialog.h"
#include "re_dodeziz/string.h"

#include <array>

class UIGeneralButton;
class UIStaticBitmap;
class UIStaticText;

// What the three windows share: the frame centred on the screen, the continue button,
// the pause while open and the mission told when the player continues.
class CSw3ProgressWindow : public CSw3Dialog {
public:
    // The element's own Show stays reachable beside each window's Show(stage).
    using CSw3Dialog::Show;
    bool Create() override;
    void Open() override;
    void Close() override;
    bool OnEvent(UIEvent* event) override;
    void Clear() override;

    int GetStage() const { return mStage; }
    UIElement* GetFrame() const { return mFrame; }
    UIGeneralButton* GetContinue() const { return mContinue; }

protected:
    CSw3ProgressWindow(const char16_t* layout, const char* frameId) : mLayout(layout), mFrameId(frameId) {}
    // The window's own elements, found after the common ones; false when one it needs is
    // missing (the missing one is named on the console).
    virtual bool FindElements() = 0;
    virtual void ForgetElements();
    // The running mission hears that the player continued.
    virtual void TellMission() = 0;
    // An element of the frame; null with "?<class>: missing element '<id>'" when absent.
    UIElement* Need(const char* id);
    UIElement* InFrame(const char* id) const;

    UIElement* mFrame = nullptr;
    UIGeneralButton* mContinue = nullptr;
    int mStage = 0;

private:
    const char16_t* mLayout;
    const char* mFrameId;
};

class CSw3ProgressWindow2013 : public CSw3ProgressWindow {
public:
    static constexpr const char16_t* kLayout = u"base:gui/2013ProgressWindow/2013ProgressWindow.xml";
    static constexpr float kBlinkTime = 1.5f;
    // The fade of a reached point, in milliseconds.
    static constexpr float kBlinkFade = 1.5f;

    struct SurveyPoint {
        UIStaticBitmap* point = nullptr;
        UIStaticBitmap* field = nullptr;
        UIStaticText* text = nullptr;
    };

    CSw3ProgressWindow2013() : CSw3ProgressWindow(kLayout, "Sw2013ProgressWindow") {}
    const char* GetClassName() const override { return "CSw3ProgressWindow2013"; }
    void Update() override;

    using CSw3ProgressWindow::Show;
    // Opens the window for the stage (the missions pass 0 to 3): the points up to the
    // stage done, the overlay of the stage shown, 25 % for each point done.
    void Show(int stage);
    void SetSurveyPoint(const SurveyPoint& point, bool done, const BLWString& title);

    const std::array<SurveyPoint, 4>& GetSurveyPoints() const { return mPoints; }
    UIElement* GetOverlay(int i) const { return i >= 0 && i < 3 ? mOverlays[i] : nullptr; }
    UIStaticText* GetSurveyText() const { return mSurveyText; }
    UIStaticText* GetPercentText() const { return mPercentText; }
    bool GetBlinkFlag() const { return mBlink; }
    float GetBlinkTimer() const { return mBlinkTimer; }

private:
    bool FindElements() override;
    void ForgetElements() override;
    void TellMission() override;

    std::array<SurveyPoint, 4> mPoints{};
    UIElement* mOverlays[3] = {};
    UIStaticText* mSurveyText = nullptr;
    UIStaticText* mPercentText = nullptr;
    bool mBlink = false;
    float mBlinkTimer = kBlinkTime;
};

class CSw3ProgressWindowGildra : public CSw3ProgressWindow {
public:
    static constexpr const char16_t* kLayout = u"base:gui/GildraProgressWindow/gildraProgressWindow.xml";
    // How long each of the two maps stays, in seconds.
    static constexpr float kMapTime = 0.75f;

    CSw3ProgressWindowGildra() : CSw3ProgressWindow(kLayout, "gildraProgressWindow") {}
    const char* GetClassName() const override { return "CSw3ProgressWindowGildra"; }
    void Open() override;
    void Update() override;

    using CSw3ProgressWindow::Show;
    // Opens the window for the stage (the missions pass 0 to 2).
    void Show(int stage);

    UIElement* GetMap(int i) const { return i >= 0 && i < 4 ? mMaps[i] : nullptr; }
    UIStaticText* GetText(int i) const { return i >= 0 && i < 4 ? mTexts[i] : nullptr; }
    float GetMapTimer() const { return mMapTimer; }

private:
    bool FindElements() override;
    void ForgetElements() override;
    void TellMission() override;

    UIElement* mMaps[4] = {};
    UIStaticText* mTexts[4] = {};
    float mMapTimer = 0.0f;
};

class CSw3ProgressWindow2014 : public CSw3ProgressWindow {
public:
    static constexpr const char16_t* kLayout = u"base:gui/2014ProgressWindow/2014ProgressWindow.xml";

    CSw3ProgressWindow2014() : CSw3ProgressWindow(kLayout, "Sw2014ProgressWindow") {}
    const char* GetClassName() const override { return "CSw3ProgressWindow2014"; }

    using CSw3ProgressWindow::Show;
    // Opens the window for the stage (the missions pass 0 and 1).
    void Show(int stage);

    UIElement* GetBackground(int i) const { return i >= 0 && i < 3 ? mBackgrounds[i] : nullptr; }

private:
    bool FindElements() override;
    void ForgetElements() override;
    void TellMission() override;

    UIElement* mBackgrounds[3] = {};
};
