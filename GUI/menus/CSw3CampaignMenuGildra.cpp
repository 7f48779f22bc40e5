/*
 * Builds the menu on first use and shares that one object.
 */
#include "GUI/menus/CSw3CampaignMenuGildra.h"

CSw3CampaignMenuGildra& CSw3CampaignMenuGildra::Instance() {
    static CSw3CampaignMenuGildra* menu = new CSw3CampaignMenuGildra();
    return *menu;
}
