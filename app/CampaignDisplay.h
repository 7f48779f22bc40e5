#pragma once
// The interface's answer to the campaign's launch and end sequences: the main menu, the
// in-game panels, films, the loading page, the tips, the input actions and the credits.
// What the interface has no part for yet stays with the display that does nothing.

#include "Game/mission/ECampaignDisplay.h"

class CampaignDisplay : public ECampaignDisplay {
public:
    static CampaignDisplay& Instance();

    void CloseMainMenu(bool force) override;
    void ShowIngameGui() override;
    void HideIngameGui() override;
    void PrepareIngameGui() override;
    void PlayFullscreenVideo(const BLWString& file) override;
    // The navigator's menu stays shut while the mission's film plays.
    void SetNavigatorFlag(bool on) override;
    // The mission's title in the objectives panel.
    void SetObjectivesTitle(const BLWString& titleId) override;
    // The four browsers refilled, the mission's new units marked when highlight is set.
    void RefillVehicleBrowsers(bool highlight) override;
    void PrepareLoadingPage(int index, const BLWString& titleId) override;
    void SetLoadingPageLoaded() override;
    void OfferTransevacInMission(int index) override;
    void ShowCursor(bool shown) override;
    void FreezeCursor(bool frozen) override;
    void RegisterInputActions() override;
    void SetTips(const BLWString& tipsId) override;
    bool HasMinimapIcons() override;
    void SetMinimapPointLists(const std::vector<VisVector_cl> (&lists)[3]) override;
    void CloseObjectivesPanel() override;
    void CloseNavigator() override;
    void OpenMainMenuAnimated() override;
    void OpenCredits() override;
    // The edition's end screen opened and started; it fades in over its own time.
    void OpenEndScreen(int edition, int fadeMilliseconds) override;
};
