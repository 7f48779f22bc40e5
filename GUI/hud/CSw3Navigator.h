#pragma once
// The navigator: the panel in the bottom right corner of a running game. It shows the
// clock (mission time, or the time of day in freeplay), the countdown, the budget, the
// freeplay points and the counts of injured persons and criminals; it offers six unit
// group buttons, four game speed buttons and the menu button, and slides out of the way.
// Missions, freeplay and the scripting facade write its countdown and points; the game
// and the voice commands call its pause, speed and pointer restriction.

#include "GUI/Sw3Dialog.h"
#include "re_dodeziz/string.h"

#include <functional>

class UIElement;
class UIGeneralButton;
class UIStaticBitmap;
class UIStaticText;
class UISw3BlinkText;
class UIToggleButton;

class CSw3Navigator : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/Navigator/navigator.xml";
    static constexpr int kGroups = 6;
    static constexpr int kSpeeds = 4;

    // The panels the navigator drives that come with later work (pause page, speed window,
    // supervisor window, alarm box, browsers, vehicle info, menus, order menu, radar) and
    // the campaign's tutorial mark. An empty one does nothing or answers false; the
    // "hidden" questions answer true.
    struct Neighbours {
        std::function<void(bool hideTexts)> showPausePage;
        std::function<void()> hidePausePage;
        std::function<void()> refreshSpeedWindow;
        std::function<bool()> supervisorOpen;
        std::function<void()> pauseSupervisorVideo, resumeSupervisorVideo;
        std::function<void()> showAlarm, hideAlarm;
        std::function<void()> closeOpenBrowsers;
        std::function<void()> updateVehicleInfoParking;
        std::function<bool()> quitDialogVisible;
        std::function<void()> closeQuitDialog, openQuitDialog;
        std::function<bool()> resultScreensHidden;
        std::function<bool()> ingameMenuAttached;
        std::function<void()> closeIngameMenu, openIngameMenu;
        std::function<bool()> loadSaveDialogHidden;
        std::function<void()> hideLoadSaveDialog;
        std::function<UIGeneralButton*()> radarMapButton;
        // Fire department, police, ambulance, technical relief.
        std::function<void(int department)> toggleDepartment;
        std::function<bool(int missionIndex)> isTutorialMission;
    };
    static Neighbours& GetNeighbours();

    ~CSw3Navigator() override;
    const char* GetClassName() const override { return "CSw3Navigator"; }
    // Builds from the layout; false when it cannot be read or lacks an element
    // ("?CSw3Navigator: missing element '%s'").
    bool Create() override;
    void Update() override;
    bool OnEvent(UIEvent* event) override;
    // The base step, then the slide buttons swapped.
    void OpenAnimated(float delay) override;
    void CloseAnimated() override;

    // Texts.
    void SetCountdownText(const BLString& text);
    void SetCountdownColor(float red, float green, float blue);
    void SetCountdownBlinking(bool on, float seconds);
    // Digits grouped by the thousands separator.
    void SetPointsText(const BLString& text);
    void SetPointsBlinking(bool on, float seconds);
    void SetBudgetBlinking(bool on, float seconds);
    void SetCountdownBackgroundHidden(bool hidden);
    void SetSlideButtonsBlinking(bool on);
    void DisableButtons();
    void EnableButtons();

    void SetupMission();
    void SetupFreeplay();
    void ToggleOpen();
    void UpdateSpeedButtons();
    void SetSpeed(int index);
    void PauseGame(UIElement* caller, bool showMenu);
    void ResumeGame();
    void ToggleMenu();
    void RestrictPointer(bool on);
    // An order waits for its target (the pointer then reaches only the blinking buttons
    // and the map) or no longer does.
    void SetOrderPending(bool pending);
    bool IsOrderPending() const { return mOrderPending; }
    void UpdateMatchState();
    void SetHistoricSkin();
    void SetStandardSkin();
    void ToggleFireDepartment();
    void TogglePolice();
    void ToggleAmbulance();
    void ToggleTechnical();

    bool IsMenuEnabled() const { return mMenuEnabled; }
    void SetMenuEnabled(bool on) { mMenuEnabled = on; }
    UIGeneralButton* GetGroupButton(int n) const { return n >= 1 && n <= kGroups ? mGroups[n - 1] : nullptr; }
    UIToggleButton* GetSpeedButton(int n) const { return n >= 0 && n < kSpeeds ? mSpeeds[n] : nullptr; }

private:
    void ForgetElements();
    void UpdateTexts();
    bool InTutorialMission() const;

    UIGeneralButton* mOpen = nullptr;
    UIGeneralButton* mClose = nullptr;
    UIStaticText* mSurvivors = nullptr;
    UIStaticText* mGangster = nullptr;
    UIStaticText* mTimeOfDay = nullptr;
    UISw3BlinkText* mCountdown = nullptr;
    UISw3BlinkText* mBudget = nullptr;
    UISw3BlinkText* mPoints = nullptr;
    UIGeneralButton* mMenu = nullptr;
    UIGeneralButton* mGroups[kGroups] = {};
    UIToggleButton* mSpeeds[kSpeeds] = {};
    UIElement* mCountdownBG = nullptr;
    UIGeneralButton* mTimeOfDayTip = nullptr;
    UIGeneralButton* mCountdownTip = nullptr;
    UIGeneralButton* mBudgetTip = nullptr;
    UIGeneralButton* mScoreTip = nullptr;
    UIGeneralButton* mVictimsTip = nullptr;
    UIGeneralButton* mGangsterTip = nullptr;
    UIStaticBitmap* mIconVictims = nullptr;
    UIStaticBitmap* mIconGangster = nullptr;
    UIStaticBitmap* mIconTimeOfDay = nullptr;
    UIElement* mIconCountdown = nullptr;
    bool mMenuEnabled = false;
    bool mOrderPending = false;
    UIElement* mIcoBudget = nullptr;
    UIElement* mIcoPoints = nullptr;
    UIStaticBitmap* mBackground = nullptr;
};
