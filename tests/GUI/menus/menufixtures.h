/*
 * Builds small XML layouts, a font table and bitmaps for the menus, and gives tests a fixture in
 * which the main menu is already open over them. The layout functions assemble strings from lists
 * of ids, and SetUp writes those strings to the paths of the menus before it opens the main menu
 * and fills the campaign progress. A test then sends button events through the manager and lets
 * time pass in frames, reading positions, buttons or console lines in between. The menus reached
 * through Instance(), the campaign progress and the main menu's static state outlive a test, so
 * TearDown closes, resets or clears them for the next one.
 */
#pragma once
// Small layouts of the menus that other menus open, and the fixture of the tests that
// walk from one screen to the next.

#include "../guitestutil.h"
#include "GUI/SW3Interface.h"
#include "GUI/menus/CSw3CampaignMenu2013.h"
#include "GUI/menus/CSw3CampaignMenu2014.h"
#include "GUI/menus/CSw3CampaignMenuGildra.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3SelectGameVersionMenu.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EMission.h"
#include "Game/state/Game.h"
#include "re_dodeziz/console/console.h"
#include "support/bytebuilder.h"
#include "ui/core/UIEvent.h"
#include "ui/widgets/UIButton.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace menufixture {

// Emits one DualButton; the partner of a pair needs a second call under its own id, which ends in
// "2" or "_icon" in the layouts below. The arguments are pasted into the XML unescaped.
inline std::string Pair(const char* id, const char* x = "0", const char* y = "0") {
    return std::string("<DualButton id=\"") + id + "\" x=\"" + x + "\" y=\"" + y +
           "\" width=\"100\" height=\"20\"><normal image=\"base:gui/px.dds\"/></DualButton>";
}

// The edition choice: the three editions and Back on two panels, the caption in the upper.
inline std::string SelectionLayout(bool withUpperPanel = true) {
    std::string xml = "<dialog id=\"Choice\" version=\"1\"><Box id=\"selectgameversionmenu\" width=\"800\" "
                      "height=\"600\">";
    // The caption btnSV_label is nested in this box, so leaving out the panel takes the caption
    // away as well. The lower panel and the buttons stay.
    if (withUpperPanel)
        xml += "<Box id=\"SliderTopLeft_SelectVersion\" x=\"30\" y=\"10\" width=\"300\" height=\"200\">"
               "<StaticText id=\"btnSV_label\" font=\"base:Fonts/t\" width=\"200\" height=\"10\"/></Box>";
    xml += "<Box id=\"SliderDownLeft_SelectVersion\" x=\"30\" y=\"300\" width=\"280\" height=\"100\"/>";
    // The buttons are siblings of the panels, not their children. Their y values place them over a
    // panel all the same: 40, 80 and 120 within the upper one (10 to 210), 320 within the lower
    // one (300 to 400).
    xml += Pair("btnSV_za2012", "150", "40") + Pair("btnSV_za2012_icon", "40", "40") +
           Pair("btnSV_sw2013", "150", "80") + Pair("btnSV_sw2013_icon", "40", "80") +
           Pair("btnSV_sw2014", "150", "120") + Pair("btnSV_sw2014_icon", "40", "120") +
           Pair("btnSV_back", "150", "320") + Pair("btnSV_back_icon", "40", "320");
    return xml + "</Box></dialog>";
}

inline constexpr const char* kSelectionFile = "gui/2014/selectGameVersionMenu/selectgameversionmenu.xml";

inline std::vector<uint8_t> DefFont() {
    ByteBuilder b;
    // Codes 32 to 126 make 95 records of five 16-bit values, and the values after the code are the
    // same for each of them. Characters outside printable ASCII get no record.
    for (int code = 32; code < 127; ++code) b.U16(uint16_t(code)).I16(0).I16(0).I16(8).I16(16);
    return b.bytes;
}

inline std::string MainMenuLayout() {
    std::string xml = "<dialog id=\"Main\" version=\"1\"><Box id=\"mainmenu\" width=\"10\" height=\"10\">";
    for (const char* id : {"campaign", "freeplay", "multiplayer", "achievements", "options", "checkpatch",
                           "credits", "quit"}) {
        // Each id is written twice, for example "options" and "options2".
        xml += Pair(id);
        xml += Pair((std::string(id) + "2").c_str());
    }
    for (const char* id : {"bmpBackground", "bmpBackgroundFrame", "bmpSliderTopLeft", "bmpSliderDownLeft"})
        xml += std::string("<StaticBitmap id=\"") + id + "\" image=\"base:gui/px.dds\"/>";
    xml += "<Box id=\"mainmenubox\" width=\"400\" height=\"300\"/><Box id=\"SliderTopLeft\" x=\"20\" "
           "width=\"300\" height=\"200\"/><Box id=\"SliderDownLeft\" x=\"20\" y=\"400\" width=\"300\" "
           "height=\"200\"/><Box id=\"TestMap\" width=\"5\" height=\"5\"/>";
    return xml + "</Box></dialog>";
}

// The smallest campaign menu that builds: every pair, the list and the panels.
// The smallest campaign menu that builds: every pair, the list and the panels. The id
// named "without" is renamed so that the menu cannot find it.
inline std::string CampaignLayout(const std::string& without = "") {
    // Only an exact match is renamed: "highscores" becomes "highscores_gone", while "highscores2"
    // keeps its name and needs a call of its own.
    auto id = [&](const std::string& name) { return name == without ? name + "_gone" : name; };
    std::string xml = "<dialog id=\"Campaign\" version=\"1\"><Box id=\"" + id("campaignmenu") +
                      "\" width=\"800\" height=\"600\"><Box id=\"" + id("CampaignSliderTopLeft") +
                      "\" x=\"20\" width=\"300\" height=\"200\"/><Box id=\"" + id("CampaignSliderDownLeft") +
                      "\" x=\"20\" y=\"300\" width=\"300\" height=\"100\"/><Box id=\"" +
                      id("CampaignMissionselect") + "\" x=\"400\" width=\"300\" height=\"500\"/>";
    for (const char* pair :
         {"campaignBack", "continuecampaign", "newcampaign", "startmission", "campaigngildramissions",
          "campaignnormalmissions", "loadsavegame", "highscores"}) {
        xml += Pair(id(pair).c_str());
        xml += Pair(id(std::string(pair) + "2").c_str());
    }
    xml += "<Sw3MissionList id=\"" + id("listMissions") +
           "\" width=\"300\" height=\"100\" canselect=\"true\"><prev id=\"p\"/>"
           "<next id=\"n\"/><element id=\"row\" height=\"20\"><Button id=\"btnSelect\" width=\"100\" "
           "height=\"20\"/>";
    // The ids inside the list's row are written directly and do not pass through id(), so
    // "without" has no effect on them, nor on btnSelect.
    for (const char* text : {"textIndexNormal", "textIndexSelected", "textNameNormal", "textNameSelected",
                             "textEfficiencyNormal", "textEfficiencySelected"})
        xml +=
            std::string("<StaticText id=\"") + text + "\" font=\"base:Fonts/t\" width=\"50\" height=\"10\"/>";
    for (const char* bitmap : {"bmpSelectedBG", "bitmapMissionMedal", "bitmapMissionMedalBronze",
                               "bitmapMissionMedalSilver", "bitmapMissionMedalGold"})
        xml += std::string("<StaticBitmap id=\"") + bitmap + "\" image=\"base:gui/px.dds\"/>";
    return xml + "</element></Sw3MissionList></Box></dialog>";
}

// The main menu slid out with a game behind it and the campaign seeded: where the
// edition choice and the campaign menus are reached.
class MenuWalkTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(SW3Interface::Init());
        // The files have to be there before Open() further down, which builds the main menu from
        // them.
        Write("gui/px.dds", uitest::MakeDds(4, 4));
        Write("Fonts/t.def", DefFont());
        Write("Fonts/t.dds", uitest::MakeDds(128, 256));
        Write("gui/MainMenu/mainmenu.xml", MainMenuLayout());
        Write(kSelectionFile, SelectionLayout());
        // The three campaign menus share one layout, so what differs between them in a test comes
        // from their code.
        for (const char* file : {"campaignmenuGL.xml", "campaignmenu2013.xml", "campaignmenu2014.xml"})
            Write(std::string("gui/MainMenu/Campaign/") + file, CampaignLayout());
        // Static state of the menu class, emptied before the first menu exists so that nothing
        // from an earlier test is carried in.
        CSw3MainMenu::GetNeighbours() = {};
        CSw3MainMenu::ClearOpenedMenus();
        game = std::make_unique<Game>();
        // Held as a raw pointer: TearDown hands it to the manager for destruction.
        mainMenu = new CSw3MainMenu();
        SW3Interface::MainMenu = mainMenu;
        mainMenu->Open();
        mainMenu->SetSlidOut();
        SeedCampaign();
    }
    void TearDown() override {
        // These menus are reached through Instance() and live on after the test, so one left open
        // would still be attached in the next test.
        for (CSw3Dialog* d : std::initializer_list<CSw3Dialog*>{
                 &selection(), &CSw3CampaignMenuGildra::Instance(), &CSw3CampaignMenu2013::Instance(),
                 &CSw3CampaignMenu2014::Instance()})
            if (d->IsAttached()) d->Close();
        selection().Reset();
        // The global pointer is cleared before the menu is destroyed, so nothing can reach the
        // dead menu through it.
        SW3Interface::MainMenu = nullptr;
        if (mainMenu->IsAttached()) mainMenu->Close();
        manager->DestroyElement(mainMenu);
        // Released here and not by the fixture's destructor, so that both go before
        // GuiTest::TearDown(). The mission goes before the game.
        mission.reset();
        game.reset();
        // The progress object is global. Without the clearing, the missions added by
        // SeedCampaign() would pile up from test to test.
        ECampaignProgress& p = *GetCampaignProgress();
        p.ClearMissions();
        p.ClearResults();
        p.ClearLaunches();
        p.SetTutorialDone(false);
        CSw3MainMenu::GetNeighbours() = {};
        CSw3MainMenu::ClearOpenedMenus();
        // A test may have chosen another edition; the next one starts from this one again.
        CSw3MainMenu::SelectEdition2014();
        GuiTest::TearDown();
    }
    static CSw3SelectGameVersionMenu& selection() { return CSw3SelectGameVersionMenu::Instance(); }
    // Twelve campaign missions (orders 0-11, indexes 1-12), three of the first special
    // series, four each of the 2013 and 2014 series.
    static void SeedCampaign() {
        ECampaignProgress& p = *GetCampaignProgress();
        for (int order = 0; order < 12; ++order) {
            ECampaignMission m;
            m.index = order + 1;
            m.order = order;
            // Only the last of the twelve, order 11 with index 12, is marked final.
            m.final = order == 11;
            p.AddMission(m);
        }
        // Here index and order are the same number, unlike above, where the index is the order
        // plus one. Exactly one of the three flags is set in each call.
        auto special = [&](int first, int count, bool gildra, bool in2013, bool in2014) {
            for (int i = 0; i < count; ++i) {
                ECampaignMission m;
                m.index = m.order = first + i;
                m.specialMission = gildra;
                m.specialMission2013 = in2013;
                m.specialMission2014 = in2014;
                p.AddMission(m);
            }
        };
        // The series take the numbers 13 to 15, 16 to 19 and 21 to 24; 20 stays unused.
        special(13, 3, true, false, false);
        special(16, 4, false, true, false);
        special(21, 4, false, false, true);
    }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) {
            Step(dt);
            manager->Update();
        }
    }
    UIGeneralButton* ButtonOf(UIContainer& in, const char* id) {
        UIBase* found = in.FindById(id);
        return found ? found->AsGeneralButton() : nullptr;
    }
    // The event goes straight to the manager, so no mouse position is involved. It lives on the
    // stack for the length of the broadcast. A null sender fails the test but ends only this
    // function, and the caller goes on.
    void Click(UIElement* sender, int type = 2) {
        ASSERT_NE(sender, nullptr);
        UIEvent event(type, sender);
        manager->BroadcastEvent(&event);
    }
    // Frames of 5 ms for up to that many ms: per id, the time of the first frame at which
    // the element's width or x had changed from what it was at the call.
    std::map<std::string, float> FirstChanges(UIContainer& in, const std::vector<const char*>& ids,
                                              float untilMs = 1500.0f) {
        struct Snap {
            UIElement* e;
            float width, x;
        };
        std::map<std::string, Snap> snaps;
        for (const char* id : ids) {
            UIBase* found = in.FindById(id);
            UIElement* e = found ? found->AsElement() : nullptr;
            // Ids that are not found are passed over without a failure. A missing key in the
            // result can therefore mean "not found" as well as "did not change".
            if (e) snaps[id] = {e, e->GetTransform().width, e->GetTransform().offsetX};
        }
        std::map<std::string, float> first;
        // The time is counted in milliseconds while Frames() takes seconds. A change first seen
        // after the third frame is reported as 15; the default limit allows 300 frames.
        for (float t = 5.0f; t <= untilMs; t += 5.0f) {
            Frames(1, 0.005f);
            for (auto& [id, s] : snaps)
                if (!first.count(id) &&
                    (s.e->GetTransform().width != s.width || s.e->GetTransform().offsetX != s.x))
                    first[id] = t;
        }
        return first;
    }
    bool HasLine(const std::string& text) {
        const auto lines = ConsoleLines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }

    std::unique_ptr<Game> game;
    // Left empty by SetUp; a test that puts a mission here has it released in TearDown.
    std::unique_ptr<EMission> mission;
    CSw3MainMenu* mainMenu = nullptr;
};

} // namespace menufixture
