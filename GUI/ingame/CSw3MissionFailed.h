#pragma once
// The mission failed screen: the reason of the failure, the supervisor's comment, and two
// ways on (the mission again, or the main menu with the game left standing behind it).

#include "GUI/Sw3Dialog.h"

class UIElement;
class UIGeneralButton;
class UIStaticBitmap;
class UIStaticText;
class UIStaticVideo;

class CSw3MissionFailed : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/MissionResult/MissionFailed.xml";

    static CSw3MissionFailed& Instance();
    const char* GetClassName() const override { return "CSw3MissionFailed"; }

    // The mission failed: the side window slides out and the screen opens once it stands.
    void Start();
    bool IsStartPending() const { return mStartPending; }
    // Loads the layout; false when it cannot be loaded or lacks a button or the reason
    // text. Hides the film and the still picture and centres the panel.
    bool Create() override;
    void Update() override;
    // Shown; with a running mission also the ticker taken, the reason and the supervisor's
    // comment (a film started only once, however often the screen is shown) and the
    // waiting orders cancelled.
    void Show() override;
    // The screen's own close (hide): the screen and its film hidden, the ticker given back.
    void CloseScreen();
    void CloseNow() override;
    bool OnEvent(UIEvent* event) override;
    void Clear() override;

    void UseHistoricSkin();
    void UseStandardSkin();

    UIElement* GetElement(const char* id) const;
    UIStaticVideo* GetVideo() const { return mVideo; }

private:
    void OpenPending();

    UIElement* mPanel = nullptr;
    UIStaticText* mReason = nullptr;
    UIGeneralButton* mRepeat = nullptr;
    UIGeneralButton* mMainMenu = nullptr;
    UIStaticVideo* mVideo = nullptr;
    UIElement* mStill = nullptr;
    UIStaticBitmap* mBackground = nullptr;
    bool mStartPending = false;
};
