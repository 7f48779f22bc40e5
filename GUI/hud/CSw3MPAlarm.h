#pragma once
// The box of a game with others in the supervisor window's place: it lists the players
// and marks the active one; in its alarm state it counts down the active player's turn,
// and a button passes the turn on. It hides while the supervisor window plays.

#include "GUI/Sw3Dialog.h"
#include "re_dodeziz/string.h"

#include <functional>

class UIGeneralButton;
class UIStaticText;

class CSw3MPAlarm : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/Supervisor/MPAlarm.xml";
    static constexpr float kSlideTime = 0.2f;
    static constexpr int kPlayers = 4;
    // Without a freeplay (or without its value) the alarm counts from this.
    static constexpr float kDefaultAlarmTime = 60.0f;

    // The active player's whole seconds left in the turn; unset, the running game's turn
    // clock (without a game the count stands still).
    struct Neighbours {
        std::function<int()> turnSecondsLeft;
    };
    static Neighbours& GetNeighbours();

    ~CSw3MPAlarm() override;
    const char* GetClassName() const override { return "CSw3MPAlarm"; }
    // Builds from the layout; the alarm left again at once. False when the layout cannot
    // be read.
    bool Create() override;
    void Clear() override;
    void Update() override;
    void CloseAnimated() override;
    virtual void OpenByUser();
    bool OnEvent(UIEvent* event) override;

    // Both do nothing when the box is already in (out of) the alarm state.
    void ShowAlarm();
    void HideAlarm();

    bool IsAlarm() const { return mAlarm; }
    bool IsOpenedByPlayer() const { return mOpenedByPlayer; }
    // A new game starts with the box the player's to open again.
    void ClearOpenedByPlayer() { mOpenedByPlayer = false; }
    float GetLastShown() const { return mLastShown; }
    UIStaticText* GetCountdown() const { return mCountdown; }
    UIStaticText* GetPlayerText(int i) const { return i >= 0 && i < kPlayers ? mPlayers[i] : nullptr; }
    UIElement* GetListBox() const { return mBoxMP; }
    UIElement* GetAlarmBox() const { return mBoxAlarm; }
    UIGeneralButton* GetOpenButton() const { return mOpen; }
    UIGeneralButton* GetCloseButton() const { return mClose; }
    UIGeneralButton* GetNextButton() const { return mNext; }
    // "%02dm : %02ds"; a negative count shows as 00m : 00s.
    static BLString FormatCountdown(int seconds);
    // The freeplay's "TimeActivePlayerSwitchMP", or 60.
    static float AlarmTime();

private:
    void ForgetElements();
    bool SupervisorOpen() const;
    void RefreshPlayers();

    UIGeneralButton* mOpen = nullptr;
    UIGeneralButton* mClose = nullptr;
    UIGeneralButton* mNext = nullptr;
    UIStaticText* mCountdown = nullptr;
    UIElement* mBoxMP = nullptr;
    UIElement* mBoxAlarm = nullptr;
    UIStaticText* mPlayers[kPlayers] = {};
    float mLastShown = 0.0f;
    double mLastRefresh = -1.0;
    bool mAlarm = false;
    bool mOpenedByPlayer = false;
};
