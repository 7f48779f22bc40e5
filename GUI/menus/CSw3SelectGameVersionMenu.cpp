#include "GUI/menus/CSw3SelectGameVersionMenu.h"

#include "GUI/SW3Interface.h"
#include "GUI/menus/CSw3MainMenu.h"

CSw3SelectGameVersionMenu& CSw3SelectGameVersionMenu::Instance() {
    static CSw3SelectGameVersionMenu menu;
    return menu;
}

void CSw3SelectGameVersionMenu::OpenFor(int purpose) {
    mPurpose = purpose;
    mShown = true;
    ++mOpens;
}

void CSw3SelectGameVersionMenu::OnBack() {
    mShown = false;
    mPurpose = -1;
    ++mBacks;
    if (CSw3MainMenu* menu = SW3Interface::MainMenu) menu->RefreshEdition(false);
}

void CSw3SelectGameVersionMenu::Reset() {
    *this = CSw3SelectGameVersionMenu();
}
