#pragma once
// What the campaign's mission launch and its end sequences ask of the interface: the
// main menu, the full-screen film, the loading page, the in-game panels' titles, tips,
// minimap lists and closing, the vehicle browsers, the end screens and the credits. The
// interface installs its own; until then a display that does nothing answers.

#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"

#include <vector>

class ECampaignDisplay {
public:
    virtual ~ECampaignDisplay() = default;

    // The main menu closed at once (force: whatever its animation).
    virtual void CloseMainMenu(bool /*force*/) {}
    // The in-game panels shown again (after a reset and before the start).
    virtual void ShowIngameGui() {}
    virtual void HideIngameGui() {}
    // The in-game panels put in a mission's starting state (the command bar, the unit bar
    // and the navigator shown and open), behind the loading page.
    virtual void PrepareIngameGui() {}
    // A film played full screen; returns once it has ended or was skipped.
    virtual void PlayFullscreenVideo(const BLWString& /*file*/) {}
    // The navigator's flag that is off while a film plays.
    virtual void SetNavigatorFlag(bool /*on*/) {}
    // The mission loading page for the index, with its title's text id ("ID_%02i").
    virtual void PrepareLoadingPage(int /*index*/, const BLWString& /*titleId*/) {}
    virtual void SetLoadingPageLoaded() {}
    // A special transevac mission: the transport menu for the mission opens over the game
    // once the loading page is left, and its Send hands the units to the transporter.
    virtual void OfferTransevacInMission(int /*index*/) {}
    virtual void ShowCursor(bool /*shown*/) {}
    // The mouse cursor held where it is (while an end screen runs) and let go again.
    virtual void FreezeCursor(bool /*frozen*/) {}
    // The game's named input actions registered again (the shell owns them).
    virtual void RegisterInputActions() {}
    // The objectives panel's title and the tips scroller's text ("M%02i_TIPS").
    virtual void SetObjectivesTitle(const BLWString& /*titleId*/) {}
    virtual void SetTips(const BLWString& /*tipsId*/) {}
    // Whether the minimap icon layer exists; the three waypoint lists (land, sea, air).
    virtual bool HasMinimapIcons() { return false; }
    virtual void SetMinimapPointLists(const std::vector<VisVector_cl> (&/*lists*/)[3]) {}
    // The objectives panel closes with its animation; the navigator bar closes.
    virtual void CloseObjectivesPanel() {}
    virtual void CloseNavigator() {}
    // The four department vehicle lists rebuilt from the unit catalogue; the new units of
    // the mission marked when highlight is set.
    virtual void RefillVehicleBrowsers(bool /*highlight*/) {}
    // The main menu opened with its entry animation, then the credits dialog.
    virtual void OpenMainMenuAnimated() {}
    virtual void OpenCredits() {}
    // The 2013 or 2014 edition's end screen, faded in from transparent over the time.
    virtual void OpenEndScreen(int /*edition*/, int /*fadeMilliseconds*/) {}
};

// Never null.
ECampaignDisplay* GetCampaignDisplay();
// Null goes back to the display that does nothing.
void SetCampaignDisplay(ECampaignDisplay* display);
