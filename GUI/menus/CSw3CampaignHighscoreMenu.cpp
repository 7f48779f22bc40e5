#include "GUI/menus/CSw3CampaignHighscoreMenu.h"

CSw3CampaignHighscoreMenu& CSw3CampaignHighscoreMenu::Instance() {
    static CSw3CampaignHighscoreMenu menu;
    return menu;
}
