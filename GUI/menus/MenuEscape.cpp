/*
 * Holds one pair of callbacks for each place and hands Escape to the first attached screen in
 * table order. InstallMenus fills the places at static initialization and again after
 * ClearScreens, and SetScreen lets other code fill or replace a place.
 */
#include "GUI/menus/MenuEscape.h"

#include "GUI/SW3Interface.h"
#include "GUI/menus/CSw3AchievementsMenu.h"
#include "GUI/menus/CSw3CampaignMenu2013.h"
#include "GUI/menus/CSw3CampaignMenu2014.h"
#include "GUI/menus/CSw3CampaignMenuGildra.h"
#include "GUI/menus/CSw3CreditsMenu.h"
#include "GUI/menus/CSw3LoadSaveMenu.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3Matchmaking.h"
#include "GUI/menus/CSw3ModsMenu.h"
#include "GUI/menus/CSw3Notice.h"
#include "GUI/menus/CSw3VoiceMenu.h"

namespace {

MenuEscape::Screen g_screens[MenuEscape::kPlaces];

// Keeps the function instead of the menu, so filling the table creates no menu; the first Escape
// that asks the place does.
template <class Menu>
MenuEscape::Screen ScreenOf(Menu& (*instance)()) {
    return {[instance] { return instance().IsAttached(); }, [instance] { instance().OnBack(); }};
}

// Has to stand below g_screens: objects in one source file are initialized in order, so the table
// exists before it is filled.
const bool g_installed = (MenuEscape::InstallMenus(), true);

} // namespace

void MenuEscape::InstallMenus() {
    (void)g_installed;
    SetScreen(kMods, ScreenOf(&CSw3ModsMenu::Instance));
    SetScreen(kOtherMenus, ScreenOf(&CSw3VoiceMenu::Instance));
    SetScreen(kAchievements, ScreenOf(&CSw3AchievementsMenu::Instance));
    SetScreen(kCredits, ScreenOf(&CSw3CreditsMenu::Instance));
    SetScreen(kLoadSave, ScreenOf(&CSw3LoadSaveMenu::Instance));
    SetScreen(kCampaignGildra, ScreenOf(&CSw3CampaignMenuGildra::Instance));
    SetScreen(kCampaign2013, ScreenOf(&CSw3CampaignMenu2013::Instance));
    SetScreen(kCampaign2014, ScreenOf(&CSw3CampaignMenu2014::Instance));
    SetScreen(kServerBrowser, ScreenOf(&CSw3Matchmaking::Instance));
}

// A later call for the same place replaces the earlier screen, and a place outside the table is
// ignored.
void MenuEscape::SetScreen(Place place, Screen screen) {
    if (place >= 0 && place < kPlaces) g_screens[place] = std::move(screen);
}

void MenuEscape::ClearScreens() {
    for (Screen& screen : g_screens) screen = {};
    InstallMenus();
}

bool MenuEscape::OnSwitchMenu() {
    // The question on the screen has to be answered first.
    if (CSw3Notice::Instance().IsAttached()) return false;
    for (Screen& screen : g_screens) {
        // Calling an empty std::function throws, so an unfilled place is tested first.
        if (screen.isAttached && screen.isAttached()) {
            // An attached screen without onBack still takes the Escape, and nothing behind it is
            // asked.
            if (screen.onBack) screen.onBack();
            return true;
        }
    }
    if (CSw3MainMenu* menu = SW3Interface::MainMenu; menu && menu->IsAttached()) {
        menu->OnBack();
        return true;
    }
    return false;
}
