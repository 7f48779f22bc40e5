#pragma once
// Where Escape goes among the menus: nowhere while the notice is open; otherwise to the
// first open screen of a fixed order, the main menu last. Screens join the order by
// filling their place; a place left empty is passed over.

#include <functional>

class MenuEscape {
public:
    // The order in which open screens are asked.
    // The modifications come first: they open in front of the settings.
    enum Place {
        kMods,
        kOptions,
        kFreeplay,
        kFreeplayHighscore,
        kFreeplayGildraChoice,
        kFreeplay2013,
        kFreeplay2014,
        kOtherMenus,
        kCampaignHighscore,
        kAchievements,
        kCredits,
        kLoadSave,
        kCampaignGildra,
        kCampaign2013,
        kCampaign2014,
        kServerBrowser,
        kCreateServer,
        kLobby,
        kPlaces
    };
    struct Screen {
        std::function<bool()> isAttached;
        std::function<void()> onBack;
    };
    static void SetScreen(Place place, Screen screen);
    // Forgets every screen set since the start: the table is again as at start, with the
    // menus that exist for the whole run in their places.
    static void ClearScreens();
    // The places of the menus that exist, filled as at start (the table starts so).
    static void InstallMenus();
    // True when a screen took the Escape.
    static bool OnSwitchMenu();
};
