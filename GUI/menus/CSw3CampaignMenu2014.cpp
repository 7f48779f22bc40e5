/*
 * Builds the menu on first use and shares that one object.
 */
#include "GUI/menus/CSw3CampaignMenu2014.h"

CSw3CampaignMenu2014& CSw3CampaignMenu2014::Instance() {
    static CSw3CampaignMenu2014* menu = new CSw3CampaignMenu2014();
    return *menu;
}
