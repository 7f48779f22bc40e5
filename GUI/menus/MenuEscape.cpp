#include "GUI/menus/MenuEscape.h"

#include "GUI/SW3Interface.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3Notice.h"

namespace {
MenuEscape::Screen g_screens[MenuEscape::kPlaces];
}

void MenuEscape::SetScreen(Place place, Screen screen) {
    if (place >= 0 && place < kPlaces) g_screens[place] = std::move(screen);
}

void MenuEscape::ClearScreens() {
    for (Screen& screen : g_screens) screen = {};
}

bool MenuEscape::OnSwitchMenu() {
    // The question on the screen has to be answered first.
    if (CSw3Notice::Instance().IsAttached()) return false;
    for (Screen& screen : g_screens) {
        if (screen.isAttached && screen.isAttached()) {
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
