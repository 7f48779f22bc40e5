/*
 * Builds the menu on first use and shares that one object.
 */
#include "GUI/menus/CSw3CampaignMenu2013.h"

CSw3CampaignMenu2013& CSw3CampaignMenu2013::Instance() {
    static CSw3CampaignMenu2013* menu = new CSw3CampaignMenu2013();
    return *menu;
}
