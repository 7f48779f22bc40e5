/*
 * Prepares a media folder, a unit catalogue and a running game so that tests can open the ordering
 * panels and send them events. SetUp writes the layouts, fonts and pictures and puts the shared
 * settings at known values. A test then adds personnel and equipment, adds vehicles that point at
 * them, starts a mission or a freeplay, and builds the panels. The panels live in the global slots
 * of SW3Interface and the units in the global catalogue, so TearDown has to empty both before the
 * next test.
 */
#pragma once
// The ordering panels' tests: the shipped layouts of the vehicle browser, the vehicle info
// panel and the order menu with placeholder pictures and fonts, a catalogue of vehicle and
// personnel units written per test, a game with a scene and a mission (or a freeplay), and
// the four browsers and the info panel built as the interface builds them.

#include "../guitestutil.h"
#include "GUI/SW3Interface.h"
#include "GUI/Sw3Buttons.h"
#include "GUI/Sw3VehicleList.h"
#include "GUI/hud/CSw3Navigator.h"
#include "GUI/hud/CSw3Objectives.h"
#include "GUI/hud/CSw3OrderMenu.h"
#include "GUI/hud/CSw3SlideWindow.h"
#include "GUI/hud/CSw3VehicleBrowser.h"
#include "GUI/hud/CSw3VehicleInfo.h"
#include "GUI/hud/Sw3Ordering.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/mission/EMission.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/state/Game.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/stringtable.h"
#include "re_dodeziz/variable.h"
#include "support/bytebuilder.h"
#include "tests/Game/scene/scenefixture.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace ordertest {

// A file that can't be opened gives an empty string and no error, so a caller that needs the text
// has to check for it, as WriteShipped does.
inline std::string Shipped(const std::string& relative) {
    std::ifstream in(std::string(Q4_SOURCE_MEDIA) + "/../media-src/" + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// ".def" glyphs 8 x 16 texels.
inline std::vector<uint8_t> Font() {
    // Each glyph takes its cell from its character code, sixteen to a row: 'A' is 65, so column 1
    // and row 4 give left 8, top 64, right 16 and bottom 80. The last row ends at 128, so the
    // cells all lie inside the picture SetUp writes beside the font.
    ByteBuilder b;
    for (int code = 32; code < 127; ++code) {
        const int left = (code % 16) * 8, top = (code / 16) * 16;
        b.U16(uint16_t(code))
            .I16(int16_t(left))
            .I16(int16_t(top))
            .I16(int16_t(left + 8))
            .I16(int16_t(top + 16));
    }
    return b.bytes;
}

// Keeps the arguments of both callbacks in call order, so a test can check which tabs and choices
// reached the mission and how often. StartMission creates one; under StartFreeplay nothing is
// recorded here.
class OrderingMission : public EMission {
public:
    void OnOrderMenuTab(int department) override { tabs.push_back(department); }
    void OnVehicleBrowserChoice(int value) override { choices.push_back(value); }
    std::vector<int> tabs, choices;
};

struct CrewSpec {
    const char16_t* id;
    int price;
    int space;
    const char16_t* prototype;
    const char16_t* alternative = u"";
    bool hidden = false;
};

class OrderingTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(SW3Interface::Init());
        for (const char* layout : {"gui/VehicleBrowser/VehicleBrowser.xml",
                                   "gui/VehicleBrowser/VehicleInfo.xml", "gui/OrderMenu/Ordermenu.xml"})
            WriteShipped(layout);
        Write("gui/ui_standard/styles.xml", Shipped("gui/ui_standard/styles.xml"));
        for (const char* font : {"Fonts/default", "Fonts/arial_10", "Fonts/menu_18", "Fonts/title_30"}) {
            Write(std::string(font) + ".def", Font());
            Write(std::string(font) + ".dds", uitest::MakeDds(128, 256));
        }
        for (const char* picture :
             {"gui/Infobar/infoscreen_ico_leer.dds", "gui/Infobar/infoscreen_ico_blocked.dds"})
            Write(picture, uitest::MakeDds(4, 4));
        GetStringTable()->Clear();
        // The hooks, the setting and the order sheet are shared by the whole program, so a test
        // starts them from known values whatever ran before it.
        CSw3VehicleInfo::GetNeighbours() = {};
        ui_showvehicleaddinfo.SetBool(true);
        VehicleOrderSheet::Get().Reset();
        scene = std::make_unique<scenetest::ScopedScene>();
        game = std::make_unique<Game>();
        game->MakeCurrent();
    }
    void TearDown() override {
        // The loop variable is a reference to the slot itself; a copy would leave the global
        // pointing at a destroyed browser. The slots are null in a test that never built the
        // panels, hence the checks.
        for (CSw3VehicleBrowser*& browser : SW3Interface::VehicleBrowsers) {
            if (browser) manager->DestroyElement(browser);
            browser = nullptr;
        }
        if (SW3Interface::VehicleInfo) manager->DestroyElement(SW3Interface::VehicleInfo);
        SW3Interface::VehicleInfo = nullptr;
        if (SW3Interface::OrderMenu) manager->DestroyElement(SW3Interface::OrderMenu);
        SW3Interface::OrderMenu = nullptr;
        if (SW3Interface::SlideWindow) manager->DestroyElement(SW3Interface::SlideWindow);
        SW3Interface::SlideWindow = nullptr;
        CSw3VehicleInfo::GetNeighbours() = {};
        CSw3Navigator::GetNeighbours() = {};
        CSw3SlideWindow::GetNeighbours() = {};
        CSw3Objectives::GetNeighbours() = {};
        // The running freeplay and mission are registered as bare pointers, so they are
        // unregistered before the resets below destroy the objects behind them.
        EFreeplay::SetRunning(nullptr);
        SetRunningMission(nullptr);
        freeplay.reset();
        mission.reset();
        game.reset();
        scene.reset();
        // Vehicles go first because their crew and equipment lists point at units held by the
        // other two lists.
        GetUnitCatalogue()->mVehicles.clear();
        GetUnitCatalogue()->mPersonnel.clear();
        GetUnitCatalogue()->mEquipment.clear();
        VehicleOrderSheet::Get().Reset();
        // A test that read the shipped texts leaves none behind for the next one.
        GetStringTable()->Clear();
        ui_showvehicleaddinfo.SetBool(true);
        GuiTest::TearDown();
    }
    // The layout with the pictures it names, as the media build makes them.
    void WriteShipped(const std::string& relative, const std::string& replaceFrom = "",
                      const std::string& replaceTo = "") {
        // The first four characters are cut off and "gui/" is put in their place, so relative has
        // to begin with that folder: "gui/OrderMenu/Ordermenu.xml" comes out unchanged.
        std::string layout = Shipped("gui/" + relative.substr(4));
        ASSERT_FALSE(layout.empty()) << relative;
        if (!replaceFrom.empty()) {
            const size_t at = layout.find(replaceFrom);
            // Only the first match is replaced. A text that is not found fails the test, since
            // otherwise a test of an altered layout would run on the unaltered one.
            ASSERT_NE(at, std::string::npos) << replaceFrom;
            layout.replace(at, replaceFrom.size(), replaceTo);
        }
        Write(relative, layout);
        // Runs after the replacement, so pictures named by the new text are written too. The quote
        // and "base:" make six characters: for a quoted base:gui/px.dds the name starts at at + 6
        // and is end - at - 6 = 10 characters long, giving gui/px.dds. Names without the .dds
        // ending are passed over.
        for (size_t at = layout.find("\"base:"); at != std::string::npos;
             at = layout.find("\"base:", at + 1)) {
            const size_t end = layout.find('"', at + 1);
            const std::string name = layout.substr(at + 6, end - at - 6);
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dds") == 0)
                Write(name, uitest::MakeDds(4, 4));
        }
    }

    // The entry is owned by mEntries, while slot 0 of the campaign and of the freeplay both point
    // at it, so a change through one shows in the other. The returned pointer stays good when the
    // catalogue grows, because the list holds owning pointers and not the units themselves; it
    // ends with the clear in TearDown.
    EPersonnelUnit* AddPersonnel(const CrewSpec& spec, int department = 0) {
        auto unit = std::make_unique<EPersonnelUnit>();
        unit->mId = BLWString(spec.id);
        unit->mDepartment = department;
        auto entry = std::make_unique<EPersonnelUnitEntry>();
        entry->mPrice = spec.price;
        entry->mSpace = spec.space;
        entry->mMissions = {0};
        entry->mHidden = spec.hidden;
        entry->mTexts.mTexts[UnitTextSet::kTooltip] =
            BLWString((std::u16string(u"ID_TOOLTIP_") + spec.id).c_str());
        entry->mLevels[0] = {BLWString(spec.prototype), BLWString(spec.alternative)};
        unit->mCampaignEntries[0] = entry.get();
        unit->mFreeplayEntries[0] = entry.get();
        unit->mEntries.push_back(std::move(entry));
        EPersonnelUnit* raw = unit.get();
        GetUnitCatalogue()->mPersonnel.push_back(std::move(unit));
        return raw;
    }
    // The icon is a path without a file ending: the id u"axe" gives base:Units/axe/icon.
    EEquipmentUnit* AddEquipment(const char16_t* id) {
        auto unit = std::make_unique<EEquipmentUnit>();
        unit->mId = BLWString(id);
        unit->mTexts.mTexts[UnitTextSet::kIcon] =
            BLWString((std::u16string(u"base:Units/") + id + u"/icon").c_str());
        EEquipmentUnit* raw = unit.get();
        GetUnitCatalogue()->mEquipment.push_back(std::move(unit));
        return raw;
    }
    // Add the crew and equipment first, since the entry stores the pointers from AddPersonnel and
    // AddEquipment as they are. A crew pair is a unit and its count, kept in the given order. As
    // with personnel, one entry serves both the campaign and the freeplay slot.
    EVehicleUnit* AddVehicle(const char16_t* id, int department, int price, const char16_t* prototype,
                             int space, const std::vector<std::pair<EPersonnelUnit*, int>>& crew,
                             const std::vector<EEquipmentUnit*>& equipment = {}, int sendMode = 3,
                             int speed = 100) {
        auto unit = std::make_unique<EVehicleUnit>();
        unit->mId = BLWString(id);
        unit->mDepartment = department;
        unit->mFolder = BLWString((std::u16string(u"base:Units/") + id + u"/").c_str());
        auto entry = std::make_unique<EVehicleUnitEntry>();
        entry->mPrice = price;
        entry->mPrototype = BLWString(prototype);
        entry->mSpace = space;
        entry->mLoadSpace = 1;
        entry->mSpeed = speed;
        entry->mSendMode = sendMode;
        entry->mMissions = {0};
        for (auto [person, count] : crew) entry->mCrew.push_back({person, count});
        entry->mEquipment = equipment;
        unit->mCampaignEntries[0] = entry.get();
        unit->mFreeplayEntries[0] = entry.get();
        unit->mEntries.push_back(std::move(entry));
        EVehicleUnit* raw = unit.get();
        GetUnitCatalogue()->mVehicles.push_back(std::move(unit));
        return raw;
    }
    void StartMission(int money = 100000) {
        mission = std::make_unique<OrderingMission>();
        SetRunningMission(mission.get());
        mission->SetMoney(money);
    }
    // The freeplay's base holds the listed prototypes (the units it offers) with their
    // counts.
    void StartFreeplay(int money = 100000, int mode = 0,
                       const std::vector<std::pair<const char16_t*, int>>& base = {{u"mod:truck.q4p", 0}}) {
        // The one freeplay object is registered twice below, as the running freeplay and as the
        // running mission, so code that asks for either finds it. A prototype listed twice in base
        // keeps the later count.
        game->SetFreeplay(mode, 1);
        freeplay = std::make_unique<EFreeplay>();
        freeplay->mMode = mode;
        for (auto [prototype, count] : base) freeplay->mBaseVehicles[BLWString(prototype)] = count;
        EFreeplay::SetRunning(freeplay.get());
        SetRunningMission(freeplay.get());
        freeplay->SetMoney(money);
    }
    // A freeplay wins if both were started, and the result is null before either was.
    EMission* Mission() { return freeplay ? static_cast<EMission*>(freeplay.get()) : mission.get(); }

    // The info panel and the four browsers, built and closed as at start-up, the browsers
    // given their departments.
    void BuildPanels() {
        // The panels are made with new and put in the global slots, through which TearDown
        // destroys them. A browser's slot follows the order of the names: slot 1 is u"Fire Dept",
        // the one Fire returns. The neighbours are installed once all five panels exist.
        auto* info = new CSw3VehicleInfo();
        SW3Interface::VehicleInfo = info;
        info->Open();
        info->CloseNow();
        const char16_t* departments[4] = {u"Ambulance", u"Fire Dept", u"Police", u"THW"};
        for (int i = 0; i < 4; ++i) {
            auto* browser = new CSw3VehicleBrowser();
            SW3Interface::VehicleBrowsers[i] = browser;
            browser->Open();
            browser->CloseNow();
            browser->SetDepartment(BLWString(departments[i]));
        }
        sw3::InstallOrderingNeighbours();
    }
    CSw3OrderMenu* BuildOrderMenu() {
        auto* menu = new CSw3OrderMenu();
        SW3Interface::OrderMenu = menu;
        menu->Open();
        menu->CloseNow();
        return menu;
    }
    CSw3VehicleInfo* Info() { return SW3Interface::VehicleInfo; }
    CSw3VehicleBrowser* Fire() { return SW3Interface::VehicleBrowsers[1]; }

    // A click (event 2) from one of the interface's elements.
    static bool Click(UIElement* sender) {
        UIButtonEvent event(2, sender, 0);
        return UIManager::GetInstance()->BroadcastEvent(&event);
    }
    // Sends code 0 in a plain UIEvent, where Click sends code 2 in a button event. Both go through
    // the manager and not straight to a panel.
    static bool Press(UIElement* sender) {
        UIEvent event(0, sender);
        return UIManager::GetInstance()->BroadcastEvent(&event);
    }
    // An element missing from the panel gives a marker text, so it can't be mistaken for one whose
    // text is empty. Call BuildPanels first, as Info is null until then.
    std::u16string TextOf(const char* id) {
        UIStaticText* text = Info()->GetText(id);
        return text ? std::u16string(text->GetText().GetText()) : u"<none>";
    }
    static std::string Narrow(const BLWString& s) { return s.ToNarrow().GetText(); }
    void Frame(float dt) {
        Step(dt);
        manager->Update();
    }

    // Members are destroyed in reverse order of declaration, which matches the resets in TearDown:
    // freeplay, mission, game, scene. Keep the two orders alike when adding one.
    std::unique_ptr<scenetest::ScopedScene> scene;
    std::unique_ptr<Game> game;
    std::unique_ptr<OrderingMission> mission;
    std::unique_ptr<EFreeplay> freeplay;
};

} // namespace ordertest
