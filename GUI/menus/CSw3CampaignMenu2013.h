/*
 * Passes k2013 to the shared menu's constructor and answers its layout query with kLayout; apart
 * from the instance accessor and class name, behaviour is inherited.
 */
#pragma once
// The 2013 edition's campaign menu: its special missions.

#include "GUI/menus/CSw3CampaignMenu.h"

class CSw3CampaignMenu2013 : public CSw3CampaignMenu {
public:
    static constexpr const char16_t* kLayout = u"base:gui/MainMenu/Campaign/campaignmenu2013.xml";
    static CSw3CampaignMenu2013& Instance();
    CSw3CampaignMenu2013() : CSw3CampaignMenu(k2013) {}
    const char* GetClassName() const override { return "CSw3CampaignMenu2013"; }

protected:
    const char16_t* GetLayout() const override { return kLayout; }
};
