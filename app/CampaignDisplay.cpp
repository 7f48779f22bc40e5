/*
 * Passes the steps of the campaign's launch and end sequences on to the interface: panels reached
 * through SW3Interface's pointers, the game display, the mission display and the UI manager. The
 * object keeps no state, so each call looks its target up afresh. A panel pointer may be null, and
 * then the request is dropped without a word to the caller. The end screen differs: when it cannot
 * be shown, the campaign's progress is told that the sequence is over.
 */
#include "app/CampaignDisplay.h"

#include "GUI/CSw3FullscreenVideo.h"
#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3MessageTicker.h"
#include "GUI/hud/CSw3MinimapIcons.h"
#include "GUI/hud/CSw3Navigator.h"
#include "GUI/hud/CSw3Objectives.h"
#include "GUI/hud/CSw3TransevacMenu.h"
#include "GUI/menus/CSw3EndScreens.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EMissionDisplay.h"
#include "Game/state/Game.h"
#include "Game/state/GameDisplay.h"
#include "ui/core/UIManager.h"
#include "ui/cursor/UIMouseCursor.h"

// Built on the first call and kept until the program exits; callers get a reference and never own
// it.
CampaignDisplay& CampaignDisplay::Instance() {
    static CampaignDisplay display;
    return display;
}

void CampaignDisplay::CloseMainMenu(bool /*force*/) {
    // Closing detaches the menu at once, whatever its animation.
    if (CSw3MainMenu* main = SW3Interface::MainMenu; main && main->IsAttached()) main->Close();
}

void CampaignDisplay::ShowIngameGui() {
    SW3Interface::ShowIngameGui(false, false);
}

void CampaignDisplay::HideIngameGui() {
    SW3Interface::HideIngameGui(true);
}

void CampaignDisplay::PrepareIngameGui() {
    GetGameDisplay()->PrepareIngameGui();
}

void CampaignDisplay::PlayFullscreenVideo(const BLWString& file) {
    ::PlayFullscreenVideo(file.GetText());
}

void CampaignDisplay::SetNavigatorFlag(bool on) {
    if (SW3Interface::Navigator) SW3Interface::Navigator->SetMenuEnabled(on);
}

void CampaignDisplay::SetObjectivesTitle(const BLWString& titleId) {
    if (SW3Interface::Objectives) SW3Interface::Objectives->SetMainText(titleId);
}

void CampaignDisplay::RefillVehicleBrowsers(bool highlight) {
    // The launch has weighed the highlight switch already; the interface weighs it again.
    SW3Interface::SetHighlightNewVehicles(highlight);
}

void CampaignDisplay::PrepareLoadingPage(int index, const BLWString& titleId) {
    // The mission page of the index (mode -1: no freeplay mode), titled by the campaign.
    EGameDisplay* display = GetGameDisplay();
    display->PrepareLoadingPage(index, -1, false);
    display->SetLoadingBriefing(titleId);
}

// The start is enabled only while the loading page is open; at other times the call does nothing.
void CampaignDisplay::SetLoadingPageLoaded() {
    EGameDisplay* display = GetGameDisplay();
    if (display->IsLoadingPageOpen()) display->EnableLoadingStart();
}

void CampaignDisplay::OfferTransevacInMission(int index) {
    CSw3TransevacMenu::OfferInMission(index);
}

void CampaignDisplay::ShowCursor(bool shown) {
    if (shown)
        GetMissionDisplay()->ShowCursor();
    else
        GetMissionDisplay()->HideCursor();
}

void CampaignDisplay::FreezeCursor(bool frozen) {
    UIManager* manager = UIManager::GetInstance();
    // Without a UI manager the cursor counts as missing too, so one test below covers both cases.
    UIMouseCursor* cursor = manager ? manager->GetCursor() : nullptr;
    if (!cursor) return;
    if (frozen)
        cursor->LockPosition();
    else
        cursor->UnlockPosition();
}

void CampaignDisplay::RegisterInputActions() {
    Game::RegisterInputActions();
}

bool CampaignDisplay::HasMinimapIcons() {
    return SW3Interface::MinimapIcons != nullptr;
}

// The position in the array is the route's number, 0 to 2. The map is flat, so height is dropped:
// a point (120, 40, 7) becomes {120, 40}. An empty list is still handed over, as an empty route.
void CampaignDisplay::SetMinimapPointLists(const std::vector<VisVector_cl> (&lists)[3]) {
    CSw3MinimapIcons* icons = SW3Interface::MinimapIcons;
    if (!icons) return;
    for (int i = 0; i < 3; ++i) {
        std::vector<CSw3MinimapIcons::Point> route;
        route.reserve(lists[i].size());
        for (const VisVector_cl& p : lists[i]) route.push_back({p.x, p.y});
        icons->SetRoute(i, route);
    }
}

void CampaignDisplay::SetTips(const BLWString& tipsId) {
    if (SW3Interface::TipsScroller) SW3Interface::TipsScroller->SetText(tipsId);
}

void CampaignDisplay::CloseObjectivesPanel() {
    if (SW3Interface::Objectives) SW3Interface::Objectives->CloseAnimated();
}

void CampaignDisplay::CloseNavigator() {
    if (SW3Interface::Navigator) SW3Interface::Navigator->CloseAnimated();
}

void CampaignDisplay::OpenMainMenuAnimated() {
    // Opened when it is not, then its buttons come in one after another.
    if (CSw3MainMenu* main = SW3Interface::MainMenu) main->SlideIn(true);
}

// The credits open through the main menu, so without that menu nothing opens.
void CampaignDisplay::OpenCredits() {
    if (CSw3MainMenu* main = SW3Interface::MainMenu) main->OpenCredits();
}

void CampaignDisplay::OpenEndScreen(int edition, int /*fadeMilliseconds*/) {
    // Stays null for an edition other than the two below, so 2012 takes the same path as an
    // edition whose screen does not exist.
    CSw3EndScreen* screen = nullptr;
    if (edition == 2013)
        screen = SW3Interface::EndScreen2013;
    else if (edition == 2014)
        screen = SW3Interface::EndScreen2014;
    if (!screen) {
        // Without its screen the sequence still ends where the player can go on.
        GetCampaignProgress()->FinishEndSequence();
        return;
    }
    screen->Open();
    // Open may leave the screen detached. Start is then skipped and the sequence finished here, so
    // that it does not hang on a screen nobody sees.
    if (!screen->IsAttached()) {
        GetCampaignProgress()->FinishEndSequence();
        return;
    }
    screen->Start();
}
