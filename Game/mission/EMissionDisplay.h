#pragma once
// What the mission framework asks of the in-game interface: the navigator's countdown,
// the money displays, the game-speed window, the command bar, the objectives panel, the
// result screens and the mouse cursor. The interface installs its own display; until
// then a display that shows nothing answers every call.

class EMissionDisplay {
public:
    virtual ~EMissionDisplay() = default;

    // The navigator's countdown text ("00:04:59") and its three display values.
    virtual void SetCountdownText(const char* /*text*/) {}
    virtual void SetCountdownDisplay(float /*a*/, float /*b*/, float /*c*/) {}
    virtual void RefreshMoney() {}
    virtual void RefreshGameSpeedWindow() {}
    // Closes the in-game dialog that a new mission must not inherit.
    virtual void CloseDialog() {}
    virtual void RefreshCommandBar() {}
    virtual void RefreshObjectivesPanel() {}
    // 1 opens the mission-succeeded screen, 2 the mission-failed screen.
    virtual void OpenResultScreen(int /*result*/) {}
    virtual void ShowCursor() {}
};

// Never null.
EMissionDisplay* GetMissionDisplay();
// Null goes back to the display that shows nothing.
void SetMissionDisplay(EMissionDisplay* display);
