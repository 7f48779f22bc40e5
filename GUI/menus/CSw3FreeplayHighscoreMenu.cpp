#include "GUI/menus/CSw3FreeplayHighscoreMenu.h"

#include "GUI/menus/CSw3FreeplayMenu.h"

CSw3FreeplayHighscoreMenu& CSw3FreeplayHighscoreMenu::Instance() {
    static CSw3FreeplayHighscoreMenu view;
    return view;
}

void CSw3FreeplayHighscoreMenu::OpenFor(int mapIndex, int page, int challenge) {
    mMapIndex = mapIndex;
    mPage = page;
    mChallenge = challenge;
    ++mOpens;
    // Without the view the player would be left before an empty backdrop.
    CSw3FreeplayMenu& menu = CSw3FreeplayMenu::ForActiveEdition();
    if (!menu.IsAttached()) menu.Open();
}

void CSw3FreeplayHighscoreMenu::Reset() {
    mMapIndex = mPage = mChallenge = mOpens = 0;
}
