#pragma once
// The 2012 edition's campaign menu: the normal campaign and, on a second list, the special
// missions.

#include "GUI/menus/CSw3CampaignMenu.h"

class CSw3CampaignMenuGildra : public CSw3CampaignMenu {
public:
    static constexpr const char16_t* kLayout = u"base:gui/MainMenu/Campaign/campaignmenuGL.xml";
    static CSw3CampaignMenuGildra& Instance();
    CSw3CampaignMenuGildra() : CSw3CampaignMenu(kGildra) {}
    const char* GetClassName() const override { return "CSw3CampaignMenuGildra"; }

protected:
    const char16_t* GetLayout() const override { return kLayout; }
};
