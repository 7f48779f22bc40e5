#pragma once
// What the mission framework asks of the in-game interface: the navigator's countdown,
// the money displays, the game-speed window, the command bar, the objectives panel, the
// result screens, the in-game panels, the message ticker and the mouse cursor. The interface installs its own
// display; until then a display that shows nothing answers every call.

#include "re_dodeziz/string.h"

#include <cstdint>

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

    // Cutscenes: the selection rectangle being dragged is dropped; the in-game panels
    // hide (closing the open ones) and come back (reopening them; the second flag is the
    // cutscene's delayed release); the message ticker waits; the tutorial's instruction
    // window closes.
    virtual void CancelSelectionDrag() {}
    virtual void HideIngameGui(bool /*close*/) {}
    virtual void ShowIngameGui(bool /*reopen*/, bool /*delayedRelease*/) {}
    virtual void SetTickerPaused(bool /*paused*/) {}
    virtual void HideTutorialInstruction() {}
    // The mouse cursor: moved to the middle of the screen, its reported position frozen,
    // hidden; the hardware cursor is never moved by the program.
    virtual bool UsesHardwareCursor() { return false; }
    virtual void CenterCursor() {}
    virtual void FreezeCursor() {}
    virtual void HideCursor() {}

    // Ordering: whether the in-game interface exists (orders then arrive after their
    // route's factor / (speed / 3.5) seconds); the vehicle browser's item of a unit locked (flag 0) or
    // unlocked (1), and the seconds it shows until it unlocks.
    virtual bool HasInterface() { return false; }
    virtual void SelectVehicle(const char* /*unit*/, int /*flag*/) {}
    virtual void SetVehicleCountdown(const char* /*unit*/, float /*seconds*/) {}
    // The minimap's dispatch routes (0 land, 1 water, 2 air): the factor by which a route
    // scales an ordered vehicle's arrival delay, and the vehicle it brings in.
    virtual float GetRouteFactor(int /*route*/) { return 1.0f; }
    virtual void ShowDispatch(int /*route*/, int32_t /*vehicleType*/, int32_t /*value*/,
                              float /*arrivalDelay*/) {}
    // The voice a vehicle of that prototype answers with when it arrives.
    virtual void PlayCommandVoice(const char* /*voice*/, const BLWString& /*prototype*/) {}
};

// Never null.
EMissionDisplay* GetMissionDisplay();
// Null goes back to the display that shows nothing.
void SetMissionDisplay(EMissionDisplay* display);
