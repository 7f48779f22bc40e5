/*
 * Passes k2014 to the shared menu's constructor and answers its layout query with kLayout; apart
 * from the instance accessor and class name, behaviour is inherited.
 */
#pragma once
// The 2014 edition's campaign menu: its special missions.

#include "GUI/menus/CSw3CampaignMenu.h"

class CSw3CampaignMenu2014 : public CSw3CampaignMenu {
public:
    static constexpr const char16_t* kLayout = u"base:gui/MainMenu/Campaign/campaignmenu2014.xml";
    static CSw3CampaignMenu2014& Instance();
    CSw3CampaignMenu2014() : CSw3CampaignMenu(k2014) {}
    const char* GetClassName() const override { return "CSw3CampaignMenu2014"; }

protected:
    const char16_t* GetLayout() const override { return kLayout; }
};
