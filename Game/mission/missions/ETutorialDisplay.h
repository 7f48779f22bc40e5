#pragma once
// What the tutorial asks of the in-game interface beyond the mission display: its message
// box (the player continues by closing it), its instruction box, the three panels it opens
// one by one with their open and close buttons hidden, the command bar's blinking button,
// the camera-under-helicopter icon, the notice that ends the tutorial, and the music. The
// interface installs its own; until then one that goes through the game display stands in
// (the message box, the instruction box and the in-game GUI work through it; the panels do
// nothing).

#include "re_dodeziz/string.h"
#include "ui/core/UIScreen.h"

class ETutorialDisplay {
public:
    enum Panel { kNavigator = 0, kUnitInfoBar = 1, kObjectives = 2 };

    virtual ~ETutorialDisplay() = default;

    // The message box: opened (when it is not attached), and whether the player closed it
    // since it was opened; the flags go back to new after a load.
    virtual void OpenMessageWindow(const char16_t* textId);
    virtual bool IsMessageWindowAttached();
    virtual bool HasPlayerContinued();
    virtual void ResetMessageWindowFlags();

    // The instruction box at (x, y); a negative y keeps the layout's height.
    virtual void ShowInstruction(const char16_t* textId, float x, float y);
    virtual void CloseInstruction();
    // The interface's width: more than the layouts' 1024 on a wide screen.
    virtual float GetScreenWidth() { return ui::GetScreenWidth(); }

    virtual void ShowPanel(Panel /*panel*/) {}
    virtual void OpenPanelAnimated(Panel /*panel*/, float /*seconds*/) {}
    virtual void SetPanelButtonVisible(Panel /*panel*/, const char* /*button*/, bool /*visible*/) {}
    virtual void RefreshPanel(Panel /*panel*/) {}
    virtual bool IsObjectivesCollapsed() { return false; }
    virtual void ExpandObjectives() {}

    virtual void ShowCommandBar() {}
    virtual void BlinkCommandButton(const char* /*button*/) {}
    virtual void SetHeliCameraIconVisible(bool /*visible*/) {}

    // The notice that ends the training; confirmed once the player has answered it.
    virtual void ShowFinishedNotice(const char16_t* textId);
    virtual bool WasNoticeConfirmed();
    virtual void HideIngameGui(bool close);
    virtual void StopMusic();
    // The main menu opened over the emptied scene, where the training leaves the player.
    virtual void OpenMainMenu() {}

private:
    bool mMessageOpened = false;
    bool mNoticeShown = false;
};

// Never null.
ETutorialDisplay* GetTutorialDisplay();
// Null goes back to the stand-in.
void SetTutorialDisplay(ETutorialDisplay* display);
