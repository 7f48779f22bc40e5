#include "GUI/menus/CSw3SelectGameVersionMenu.h"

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
    ++mBacks;
}

void CSw3SelectGameVersionMenu::Reset() {
    *this = CSw3SelectGameVersionMenu();
}
