#pragma once
// A campaign mission started as a player starts it: the real game headless on the build's
// media, the training switched off, the first edition's campaign menu, the mission's entry
// started from it, and the loading page's Start once the mission's map is loaded. A
// transevac mission's transport menu is passed with its Send as it comes up (before the
// loading page, or inside a special mission once it has begun), the units it pre-selects
// bought.

#include "GUI/SW3Interface.h"
#include "GUI/Sw3MissionList.h"
#include "GUI/hud/CSw3TransevacMenu.h"
#include "GUI/menus/CSw3CampaignMenu2013.h"
#include "GUI/menus/CSw3CampaignMenu2014.h"
#include "GUI/menus/CSw3CampaignMenuGildra.h"
#include "GUI/menus/CSw3LoadingPage.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/scene/scene.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "app/GameApp.h"
#include "tests/app/freeplay_session.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIManager.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace campaigntest {

class CampaignGame : public freeplaytest::FreeplayGame {
protected:
    // A quarter of a second a frame (five simulation steps), the application's clock by the
    // frames: the missions play the same steps as with short frames, for a fifth of the
    // interface's updates, and a busy machine does not stretch what is timed on the clock.
    explicit CampaignGame(const char* folderPrefix) : FreeplayGame(folderPrefix, 0.25f, 1, true) {}

    // The mission of that index runs on its map ("2012_m05") once this holds.
    ::testing::AssertionResult StartFromCampaignMenu(GameApp& app, int32_t index, const char* map) {
        if (app.Start(StartOptions{}, options) != EngineApp::kInitOk)
            return ::testing::AssertionFailure() << "the game did not start";
        q4_tutorialenabled.SetBool(false);
        CSw3MainMenu::SelectEdition2012();
        SW3Interface::MainMenu->OpenCampaignGildra();
        CSw3CampaignMenu& menu = CSw3CampaignMenuGildra::Instance();
        if (!RunUntil(app, 5.0f, [&] { return menu.IsAttached() && !menu.IsSliding(); }))
            return ::testing::AssertionFailure() << "the campaign menu did not open";
        const ECampaignMission* entry = GetCampaignProgress()->FindMission(index);
        if (!entry) return ::testing::AssertionFailure() << "the campaign lists no mission " << index;
        if (!menu.StartMission(entry, false))
            return ::testing::AssertionFailure() << "the menu did not start mission " << index;
        if (entry->transEvac && !entry->specialMission)
            if (auto sent = SendTransportMenu(app); !sent) return sent;
        return StartOnLoadingPage(app, index, map);
    }

    // A new campaign of the first edition, from its menu's "newcampaign" button, the
    // training on or off: its first map (the training's or the first mission's) loaded on
    // the loading page, whose Start is enabled, once this holds. The game is started.
    ::testing::AssertionResult NewCampaignOnLoadingPage(GameApp& app, bool training) {
        if (app.Start(StartOptions{}, options) != EngineApp::kInitOk)
            return ::testing::AssertionFailure() << "the game did not start";
        q4_tutorialenabled.SetBool(training);
        CSw3MainMenu::SelectEdition2012();
        SW3Interface::MainMenu->OpenCampaignGildra();
        CSw3CampaignMenu& menu = CSw3CampaignMenuGildra::Instance();
        if (!RunUntil(app, 5.0f, [&] { return menu.IsAttached() && !menu.IsSliding(); }))
            return ::testing::AssertionFailure() << "the campaign menu did not open";
        auto* newCampaign = dynamic_cast<UIGeneralButton*>(menu.FindById("newcampaign"));
        if (!newCampaign) return ::testing::AssertionFailure() << "the menu has no new campaign button";
        newCampaign->Press(0);
        newCampaign->Release(0);
        CSw3LoadingPage* page = SW3Interface::LoadingPage;
        if (!page) return ::testing::AssertionFailure() << "there is no loading page";
        if (!RunUntil(app, 20.0f,
                      [&] { return page->IsAttached() && !page->GetStartButton(0)->IsDisabled(); }))
            return ::testing::AssertionFailure() << "the new campaign's first map did not load";
        return ::testing::AssertionSuccess();
    }

    // The transport menu, shown, passed with a click on its Send.
    ::testing::AssertionResult SendTransportMenu(GameApp& app) {
        CSw3TransevacMenu* transport = SW3Interface::TransevacMenu;
        if (!transport || !RunUntil(app, 5.0f, [&] { return !transport->IsHidden(); }))
            return ::testing::AssertionFailure() << "the transport menu did not come up";
        UIEvent click(2, transport->GetSendButton());
        UIManager::GetInstance()->BroadcastEvent(&click);
        if (!transport->IsHidden()) return ::testing::AssertionFailure() << "the transport menu took no Send";
        return ::testing::AssertionSuccess();
    }

    // Left up for the test to look at, where a special mission opens it as it begins.
    bool keepTransportMenu = false;

    // A pack's mission (edition 2013 or 2014) started from that edition's own campaign
    // menu: the pack's earlier missions played, so that its list (which goes up to the first
    // mission not yet played) holds it; the list shows only the pack's missions.
    ::testing::AssertionResult StartFromPackMenu(GameApp& app, int edition, int32_t index, const char* map) {
        if (app.Start(StartOptions{}, options) != EngineApp::kInitOk)
            return ::testing::AssertionFailure() << "the game did not start";
        q4_tutorialenabled.SetBool(false);
        ECampaignProgress* progress = GetCampaignProgress();
        const auto ofPack = [edition](const ECampaignMission& m) {
            return edition == 2014 ? m.specialMission2014 : m.specialMission2013;
        };
        for (int32_t earlier = 0; earlier < index; ++earlier)
            if (const ECampaignMission* m = progress->FindMission(earlier); m && ofPack(*m))
                progress->SetMissionResult(earlier, 80.0f, 1);
        CSw3CampaignMenu* menu = nullptr;
        if (edition == 2014) {
            CSw3MainMenu::SelectEdition2014();
            SW3Interface::MainMenu->OpenCampaign2014();
            menu = &CSw3CampaignMenu2014::Instance();
        } else {
            CSw3MainMenu::SelectEdition2013();
            SW3Interface::MainMenu->OpenCampaign2013();
            menu = &CSw3CampaignMenu2013::Instance();
        }
        if (!RunUntil(app, 5.0f, [&] { return menu->IsAttached() && !menu->IsSliding(); }))
            return ::testing::AssertionFailure() << "the " << edition << " campaign menu did not open";
        UISw3MissionList* list = menu->GetList();
        if (!list || list->GetItemCount() == 0)
            return ::testing::AssertionFailure() << "the " << edition << " menu lists nothing";
        const ECampaignMission* entry = nullptr;
        for (int i = 0; i < list->GetItemCount(); ++i) {
            const ECampaignMission* listed = list->GetItem(i).mission;
            if (!listed || !ofPack(*listed))
                return ::testing::AssertionFailure()
                       << "the " << edition << " menu lists mission " << (listed ? listed->index : -1);
            if (listed->index == index) entry = listed;
        }
        if (!entry) return ::testing::AssertionFailure() << "the pack's menu does not list mission " << index;
        if (!menu->StartMission(entry, false))
            return ::testing::AssertionFailure() << "the menu did not start mission " << index;
        return StartOnLoadingPage(app, index, map);
    }

    // An extra mission of the first edition started from its campaign menu's list of the
    // extra missions (chosen with its button): those before it played, since the list goes
    // up to the first one not yet played; the mission's row selected and started, then the
    // loading page's Start.
    ::testing::AssertionResult StartFromExtraMissionsList(GameApp& app, int32_t index, const char* map) {
        if (app.Start(StartOptions{}, options) != EngineApp::kInitOk)
            return ::testing::AssertionFailure() << "the game did not start";
        q4_tutorialenabled.SetBool(false);
        ECampaignProgress* progress = GetCampaignProgress();
        const ECampaignMission* entry = progress->FindMission(index);
        if (!entry || !entry->specialMission)
            return ::testing::AssertionFailure() << "the campaign lists no extra mission " << index;
        for (int32_t order = progress->GetFirstSpecialMissionOrder(); order < entry->order; ++order)
            if (const ECampaignMission* before =
                    progress->FindMissionByOrder(order, ECampaignProgress::Group::kSpecial))
                progress->SetMissionResult(before->index, 50.0f, 0);
        CSw3MainMenu::SelectEdition2012();
        SW3Interface::MainMenu->OpenCampaignGildra();
        CSw3CampaignMenu& menu = CSw3CampaignMenuGildra::Instance();
        if (!RunUntil(app, 5.0f, [&] { return menu.IsAttached() && !menu.IsSliding(); }))
            return ::testing::AssertionFailure() << "the campaign menu did not open";
        UIBase* button = menu.FindById("campaigngildramissions");
        if (!button) return ::testing::AssertionFailure() << "the menu has no button for the extra missions";
        UIEvent click(2, button->AsElement());
        UIManager::GetInstance()->BroadcastEvent(&click);
        int row = -1;
        auto listed = [&] {
            UISw3MissionList* list = menu.GetList();
            if (!menu.IsGildraMode() || !list) return false;
            for (int i = 0; i < list->GetItemCount(); ++i)
                if (list->GetItem(i).mission == entry) row = i;
            return row >= 0;
        };
        if (!RunUntil(app, 5.0f, listed))
            return ::testing::AssertionFailure()
                   << "the extra missions' list does not show mission " << index;
        menu.GetList()->SetSelected(row);
        if (!RunUntil(app, 2.0f, [&] { return !menu.IsSliding(); }))
            return ::testing::AssertionFailure() << "the menu did not come to rest";
        UIBase* start = menu.FindById("startmission");
        if (!start) return ::testing::AssertionFailure() << "the menu has no start button";
        UIEvent press(2, start->AsElement());
        UIManager::GetInstance()->BroadcastEvent(&press);
        if (!RunUntil(app, 25.0f, [] {
                CSw3LoadingPage* page = SW3Interface::LoadingPage;
                return page && page->IsAttached();
            }))
            return ::testing::AssertionFailure() << "mission " << index << " did not start loading";
        return StartOnLoadingPage(app, index, map, 25.0f);
    }

private:
    // The loading page's Start once the mission's map is loaded, and that map is the one.
    ::testing::AssertionResult StartOnLoadingPage(GameApp& app, int32_t index, const char* map,
                                                  float seconds = 20.0f) {
        CSw3LoadingPage* page = SW3Interface::LoadingPage;
        if (!page) return ::testing::AssertionFailure() << "no loading page";
        if (!RunUntil(app, seconds,
                      [&] { return page->IsAttached() && !page->GetStartButton(0)->IsDisabled(); }))
            return ::testing::AssertionFailure() << "mission " << index << "'s map did not load";
        const char* loaded = GetScene()->mMapName.GetText();
        if (!loaded || std::strcmp(loaded, map) != 0)
            return ::testing::AssertionFailure()
                   << "the map loaded is " << (loaded ? loaded : "none") << ", not " << map;
        // The page is titled by the campaign with the mission's text (not its bare id).
        char title[16];
        std::snprintf(title, sizeof title, "ID_%02d", int(index));
        const BLWString shown = page->GetBriefing()->GetText();
        if (page->GetBriefing()->GetTextId() != BLWString(title) || shown.IsEmpty() ||
            shown == BLWString(title))
            return ::testing::AssertionFailure() << "mission " << index << "'s loading page is titled '"
                                                 << shown.ToNarrow().GetText() << "'";
        page->StartIfEnabled();
        if (page->IsAttached()) return ::testing::AssertionFailure() << "the loading page took no Start";
        const ECampaignMission* entry = GetCampaignProgress()->FindMission(index);
        if (entry && entry->transEvac && entry->specialMission && !keepTransportMenu)
            return SendTransportMenu(app);
        return ::testing::AssertionSuccess();
    }
};

} // namespace campaigntest
