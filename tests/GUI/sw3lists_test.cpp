// The game's lists: rows that bind their children and select on "btnSelect", the wheel
// over a list, and each list's items and rows.

#include "GUI/SW3Interface.h"
#include "GUI/Sw3MissionList.h"
#include "GUI/Sw3ModList.h"
#include "GUI/Sw3SaveGameList.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "Game/common/archive.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/scene/SaveGame.h"
#include "Game/state/GameVariables.h"
#include "Game/state/ModManager.h"
#include "Game/state/SaveGameHeader.h"
#include "guitestutil.h"
#include "platform/os/text.h"
#include "platform/os/time.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/stringtable.h"
#include "re_dodeziz/variable.h"
#include "re_dodeziz/xml.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIBox.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"
#include "ui/widgets/UITextEdit.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The fixture builds one layout at a time into a 1024 by 768 root box and hands the test the list
// found under the id "l". A test first prepares what the list reads (packages below mods, the
// global campaign, or files on the save: device), then builds the list, fills or scans it and
// looks at its items and rows. The campaign, the mod manager, the string table and the edition are
// global to the process, so tests share them. A list pointer is good only until the next Build,
// which destroys the box that holds it.
class Sw3ListsTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(SW3Interface::Init());
        Write("gui/bg.dds", uitest::MakeDds(4, 4));
        Write("Fonts/t.def", std::vector<uint8_t>(10, 0));
        Write("Fonts/t.dds", uitest::MakeDds(8, 8));
        Write("gui/c.dds", uitest::MakeDds(2, 8));
        // The folder is made directly on disk, not through the game's file layer, so the path
        // cache is dropped before the device is put on top of it. From then on a name such as
        // save:old.qsg stands for save/old.qsg below the test's root.
        std::filesystem::create_directories(root / "save");
        os::InvalidatePathCache();
        BLFileSystem::AddDevice(u"save", BLWString(os::Utf8ToWide((root / "save").string() + "/").c_str()));
    }
    void TearDown() override {
        // The box goes first, while the element manager and the things its lists refer to still
        // exist. The rest puts process-wide state back, so that a test leaves no package, active
        // modification, save device, campaign or edition to the next one. The string table is not
        // reset here, and tests that depend on its wording see to that themselves.
        if (box) manager->DestroyElement(box);
        ModManager::DestroyInstance();
        fs_execdir.ResetToDefault();
        SetActiveModVariable("");
        BLFileSystem::RemoveDevice(u"save");
        GetCampaignProgress()->ClearMissions();
        GetCampaignProgress()->ClearResults();
        CSw3MainMenu::ResetEditionMode();
        GuiTest::TearDown();
    }
    // Replaces the layout of an earlier call, so a test can build several lists in a loop, but
    // rows and lists fetched before the call are gone afterwards. The result says whether the
    // elements accepted the XML. The list helpers ignore it and look for the list instead.
    bool Build(const std::string& inner) {
        if (box) manager->DestroyElement(box);
        box = nullptr;
        // Cleared before the build so that ConsoleLines afterwards speaks of this layout alone,
        // which the missing-child test needs when it builds five layouts in a row.
        GetConsole()->Clear();
        const std::string xml = "<Box id=\"r\">" + inner + "</Box>";
        doc = std::make_unique<BLXmlDocument>();
        EXPECT_TRUE(doc->Parse(xml.data(), xml.size())) << xml;
        box = static_cast<UIBox*>(manager->CreateElement("UIBox"));
        box->SetRect(0, 0, 1024, 768);
        manager->AddRootElement(box);
        const bool ok = box->Build(doc->RootElement());
        // The XML is dropped as soon as the build returns, so elements must have taken over what
        // they need from it and may not keep pointers into the document.
        doc.reset();
        return ok;
    }
    static std::string Text(const char* id) {
        return std::string("<StaticText id=\"") + id +
               "\" font=\"base:Fonts/t\" width=\"100\" height=\"10\"/>";
    }
    static std::string Bitmap(const char* id) {
        return std::string("<StaticBitmap id=\"") + id + "\" image=\"base:gui/bg.dds\"/>";
    }
    // Packages below the modification path, each with its version.
    void InstallMods(const std::vector<std::tuple<std::string, int, int>>& mods) {
        // The program folder is set to root/run, while the packages are written to root/mods
        // beside it. Both must be in place before the manager is created.
        fs_execdir.SetWString(os::Utf8ToWide((root / "run").string() + "/").c_str());
        std::filesystem::create_directories(root / "run");
        for (const auto& [name, major, minor] : mods)
            Write("mods/" + name + "/q4mod.info", "<q4mod><mod name=\"" + name + "\" author=\"a\" major=\"" +
                                                      std::to_string(major) + "\" minor=\"" +
                                                      std::to_string(minor) + "\"/></q4mod>");
        // The manager is made anew so that it picks up the packages just written. A test that adds
        // a package later has to repeat this pair of calls.
        ModManager::DestroyInstance();
        ModManager::CreateInstance();
    }
    // Three rows 20 high.
    UISw3ModList* ModList(const std::string& skip = "") {
        // A child named in skip is left out of the row template, which lets a test check that the
        // list insists on it. A height of 60 with elements 20 high gives the 60 / 20 = 3 rows.
        std::string row;
        for (const char* id :
             {"btnSelect", "bmpIcon", "textNameNormal", "textNameSelected", "bmpSelectedBG"}) {
            if (skip == id) continue;
            // The kind of element follows from the id: the button by its full name, ids that begin
            // with "text" as static texts (rfind with position 0 matches at the start only), and
            // the rest as bitmaps.
            if (std::string(id) == "btnSelect")
                row += "<Button id=\"btnSelect\" width=\"100\" height=\"20\"/>";
            else if (std::string(id).rfind("text", 0) == 0)
                row += Text(id);
            else
                row += Bitmap(id);
        }
        Build("<Sw3ModList id=\"l\" width=\"300\" height=\"60\" canselect=\"true\"><prev id=\"p\"/><next "
              "id=\"n\"/>"
              "<element id=\"row\" height=\"20\">" +
              row + "</element></Sw3ModList>");
        // Null when the list was refused during the build, so callers check the pointer before
        // using it and print the console lines for the reason.
        return dynamic_cast<UISw3ModList*>(box->FindById("l"));
    }
    // Three rows 20 high.
    UISw3MissionList* MissionList(const std::string& attributes = "") {
        // The attributes are pasted into the list's own tag, as the selection test does with
        // enforceselection. The row template carries a normal and a selected text for number, name
        // and efficiency, plus one bitmap for each medal.
        std::string row = "<Button id=\"btnSelect\" width=\"100\" height=\"20\"/>";
        for (const char* id : {"textIndexNormal", "textIndexSelected", "textNameNormal", "textNameSelected",
                               "textEfficiencyNormal", "textEfficiencySelected"})
            row += Text(id);
        for (const char* id : {"bmpSelectedBG", "bitmapMissionMedalBronze", "bitmapMissionMedalSilver",
                               "bitmapMissionMedalGold"})
            row += Bitmap(id);
        row += "<StaticBitmap id=\"bitmapMissionMedal\" image=\"base:gui/bg.dds\"/>";
        Build("<Sw3MissionList id=\"l\" width=\"300\" height=\"60\" canselect=\"true\" " + attributes +
              "><prev id=\"p\"/><next id=\"n\"/><element id=\"row\" height=\"20\">" + row +
              "</element></Sw3MissionList>");
        return dynamic_cast<UISw3MissionList*>(box->FindById("l"));
    }
    // Main missions at orders 0 to mainCount - 1 (index 100 + order, the last final),
    // then the sets of special missions.
    static void Campaign(int mainCount) {
        // Replaces the global campaign and its results. With mainCount 5, the main missions have
        // indices 100 to 104 at orders 0 to 4, and 104 is the final one. Index and order differ on
        // purpose throughout, so a test notices when one is taken for the other.
        ECampaignProgress* c = GetCampaignProgress();
        c->ClearMissions();
        c->ClearResults();
        for (int i = 0; i < mainCount; ++i) {
            ECampaignMission m;
            m.name = BLWString(os::NarrowToWide("ID_M" + std::to_string(i)).c_str());
            m.index = 100 + i;
            m.order = i;
            m.final = i == mainCount - 1;
            c->AddMission(m);
        }
        // The set picks one of three flags: 0 the plain special missions, 2013 and 2014 the packs.
        // This yields indices 200 to 202 at orders 20 to 22, 300 to 302 at 30 to 32, and 400 and
        // 401 at 40 and 41.
        auto special = [&](int order, int index, int set) {
            ECampaignMission m;
            m.name = BLWString(u"ID_SPECIAL");
            m.index = index;
            m.order = order;
            m.specialMission = set == 0;
            m.specialMission2013 = set == 2013;
            m.specialMission2014 = set == 2014;
            c->AddMission(m);
        };
        for (int i = 0; i < 3; ++i) special(20 + i, 200 + i, 0);
        for (int i = 0; i < 3; ++i) special(30 + i, 300 + i, 2013);
        for (int i = 0; i < 2; ++i) special(40 + i, 400 + i, 2014);
    }
    // Reduces the list to mission indices in list order, so one comparison checks content, order
    // and length together. Items below GetItemCount must have a mission, since the pointer is
    // followed unchecked.
    static std::vector<int> Indices(UISw3MissionList* list) {
        std::vector<int> out;
        for (int i = 0; i < list->GetItemCount(); ++i) out.push_back(list->GetItem(i).mission->index);
        return out;
    }

    // A save game with that comment and time (minutes after 2026-03-07 09:05).
    void WriteSave(const std::string& name, const std::u16string& comment, int minutes = 0,
                   uint32_t version = SaveGameHeader::kVersion) {
        // Writes a whole save: the header block handed over on opening, one number as the body,
        // then the end mark that tells a whole file from one cut short. The name is relative to
        // the save: device and may contain a folder, which must already exist.
        SaveGameHeader h;
        h.SetComment(comment);
        h.version = version;
        // 125 seconds is not a full number of minutes, so the scan test can see that the play time
        // is rounded down to 2 min.
        h.playSeconds = 125;
        // A FILETIME counts steps of 100 nanoseconds, so a minute is 60 * 10,000,000 of them. With
        // minutes at 30 the save is dated 09:35, and a greater value makes a newer save.
        const os::FILETIME t = os::FileTimeFromU64(os::FileTimeToU64(Time(2026, 3, 7, 9, 5)) +
                                                   uint64_t(minutes) * 60ull * 10000000ull);
        h.createdLow = t.dwLowDateTime;
        h.createdHigh = t.dwHighDateTime;
        const std::vector<uint8_t> block = h.Write();
        EArchive a;
        // A failing ASSERT leaves only this helper and the calling test runs on, so a save that
        // could not be written shows up again as a missing item there.
        ASSERT_TRUE(a.OpenWrite(BLWString(os::NarrowToWide("save:" + name).c_str()), block.data(),
                                int(block.size())));
        a.Write(int32_t(4));
        ASSERT_TRUE(WriteSaveGameEnd(a)) << "ends as a whole save ends";
    }
    static os::FILETIME Time(int year, int month, int day, int hour, int minute) {
        os::SYSTEMTIME st;
        st.wYear = uint16_t(year), st.wMonth = uint16_t(month), st.wDay = uint16_t(day);
        st.wHour = uint16_t(hour), st.wMinute = uint16_t(minute);
        os::FILETIME ft{};
        EXPECT_TRUE(os::SystemTimeToFileTime(st, ft));
        return ft;
    }
    // Four rows 20 high; dates and times only when asked.
    UISw3SaveGameList* SaveList(bool withDates = true, const std::string& skip = "") {
        // The parts are collected first and filtered afterwards, so that skip can name any child,
        // the edit box included. A height of 80 with elements 20 high gives four rows.
        std::vector<std::string> parts = {"<Button id=\"btnSelect\" width=\"100\" height=\"20\"/>",
                                          Bitmap("bmpScreenshot"), Bitmap("bmpSelectedBG"),
                                          "<TextEdit id=\"editName\" width=\"100\" height=\"20\" "
                                          "font=\"base:Fonts/t\" cursorimage=\"base:gui/c.dds\"/>"};
        for (const char* id :
             {"textNameNormal", "textNameSelected", "textNumberNormal", "textNumberSelected"})
            parts.push_back(Text(id));
        // The date and time texts come as pairs, normal and selected. The id texttimeNormal has a
        // small t, and the scan test reads the time under exactly that spelling, so the two places
        // must stay alike.
        if (withDates)
            for (const char* id :
                 {"textDateNormal", "textDateSelected", "texttimeNormal", "textTimeSelected"})
                parts.push_back(Text(id));
        std::string row;
        // The id is searched for together with its quotes, so a part is dropped only when the
        // whole attribute value matches and not when the id is merely contained in a longer one.
        for (const std::string& part : parts)
            if (skip.empty() || part.find("\"" + skip + "\"") == std::string::npos) row += part;
        Build("<Sw3SaveGameList id=\"l\" width=\"300\" height=\"80\" canselect=\"true\"><prev id=\"p\"/>"
              "<next id=\"n\"/><element id=\"row\" height=\"20\">" +
              row + "</element></Sw3SaveGameList>");
        return dynamic_cast<UISw3SaveGameList*>(box->FindById("l"));
    }
    // Gives the comments as stored in the headers, in list order. What a row displays can differ
    // from that, through a looked-up text or a damage mark, and is read with Shown.
    static std::vector<std::u16string> Comments(UISw3SaveGameList* list) {
        std::vector<std::u16string> out;
        for (int i = 0; i < list->GetItemCount(); ++i) out.push_back(list->GetItem(i)->header.GetComment());
        return out;
    }
    // A child that is absent, is no static text or is hidden gives "<hidden>", while a visible
    // text that was never set gives an empty string. The test with half a date pair relies on this
    // difference.
    static std::u16string Shown(UIListElement* row, const char* id) {
        auto* t = dynamic_cast<UIStaticText*>(row->FindById(id));
        return t && !t->IsHidden() ? std::u16string(t->GetText().GetText()) : u"<hidden>";
    }
    // Null when the id is absent or names another type. Most callers use the result at once, so
    // the id has to be part of the row that the helper built.
    template <typename T>
    static T* In(UIListElement* row, const char* id) {
        return dynamic_cast<T*>(row->FindById(id));
    }

    // Owned by the element manager: it is given back through DestroyElement and never deleted
    // here. It is null until the first Build.
    UIBox* box = nullptr;
    // Holds the parsed layout during Build and is empty again when Build returns.
    std::unique_ptr<BLXmlDocument> doc;
};

// --- Modification list ---

TEST_F(Sw3ListsTest, TheModListShowsEveryPackageAndRefusesThoseForANewerProgram) {
    // The program is 3.1.
    InstallMods({{"a_same", 3, 1}, {"b_newer", 3, 2}, {"c_older", 2, 5}});
    UISw3ModList* list = ModList();
    ASSERT_NE(list, nullptr) << ::testing::PrintToString(ConsoleLines());
    list->Fill();
    ASSERT_EQ(list->GetItemCount(), 4) << "the plain game first";
    EXPECT_EQ(list->GetItem(0)->name, u"");
    EXPECT_EQ(list->GetItem(3)->name, u"c_older");
    // An index equal to the count gives null, so code that asks for one item too many gets an
    // answer it can test.
    EXPECT_EQ(list->GetItem(4), nullptr);
    list->Refresh(1);

    struct Case {
        int item;
        bool usable;
    };
    // An earlier test of the process may have loaded the game's own table, whose wording
    // then stands: the list shows what the table says.
    GetStringTable()->Add(u"ID_MOD_PLAIN_GAME", u"Without modification");
    const std::u16string plainGame = GetStringTable()->Lookup(u"ID_MOD_PLAIN_GAME");
    // Item 0 is the plain game, the others are the packages by name. Against 3.1, version 3.1 is
    // usable and 3.2 is not. Version 2.5 is usable although its minor number 5 is greater than 1,
    // so the major number has to be compared first.
    const Case cases[] = {{0, true}, {1, true}, {2, false}, {3, true}};
    for (const Case& c : cases) {
        list->SetFirstShown(c.item);
        list->SetSelected(c.item);
        list->Refresh(1);
        // The row is worked out from where the list really starts, because four items in three
        // rows leave no full page from item 2 or 3 onwards. If the list stops at first item 1,
        // item 3 stands in row 2. The next check makes sure that the right row was found.
        UIListElement* row = list->GetRows()[size_t(c.item - list->GetFirstShown())];
        ASSERT_EQ(row->GetItemIndex(), c.item);
        EXPECT_TRUE(row->IsSelected());
        auto* normal = In<UIStaticText>(row, "textNameNormal");
        auto* selected = In<UIStaticText>(row, "textNameSelected");
        // A refused package can be selected as far as the list is concerned, but its row keeps the
        // normal look: disabled button, no selection background, and the name in the normal text.
        EXPECT_EQ(In<UIButton>(row, "btnSelect")->IsDisabled(), !c.usable) << c.item;
        EXPECT_EQ(In<UIElement>(row, "bmpSelectedBG")->IsHidden(), !c.usable) << c.item;
        EXPECT_EQ(normal->IsHidden(), c.usable) << c.item;
        EXPECT_EQ(selected->IsHidden(), !c.usable) << c.item;
        UIStaticText* shown = c.usable ? selected : normal;
        // The plain game's row is never blank.
        const std::u16string name = c.item == 0 ? plainGame : list->GetItem(c.item)->name;
        EXPECT_EQ(std::u16string(shown->GetText().GetText()), name);
        // Not selected: always the normal look, the button as usable says.
        list->ClearSelection();
        list->Refresh(1);
        EXPECT_FALSE(normal->IsHidden());
        EXPECT_TRUE(selected->IsHidden());
        EXPECT_TRUE(In<UIElement>(row, "bmpSelectedBG")->IsHidden());
        EXPECT_EQ(In<UIButton>(row, "btnSelect")->IsDisabled(), !c.usable) << c.item;
    }
}

TEST_F(Sw3ListsTest, AVeryLongPackageNameIsShownAsWritten) {
    const std::string name(10000, 'n');
    // Called without packages just to set up the program folder. The long one is written by hand,
    // with no author attribute, and the manager is then created again to find it.
    InstallMods({});
    Write("mods/long/q4mod.info", "<q4mod><mod name=\"" + name + "\" major=\"3\" minor=\"0\"/></q4mod>");
    ModManager::DestroyInstance();
    ModManager::CreateInstance();
    UISw3ModList* list = ModList();
    ASSERT_NE(list, nullptr);
    list->Fill();
    ASSERT_EQ(list->GetItemCount(), 2);
    ASSERT_EQ(list->GetItem(1)->name.size(), 10000u);
    list->Refresh(1);
    auto* normal = In<UIStaticText>(list->GetRows()[1], "textNameNormal");
    // The length is checked at the item and again at the text element, so a fixed-size buffer
    // anywhere on the way from the package file to the row would show here.
    EXPECT_EQ(normal->GetText().GetLength(), 10000);
}

TEST_F(Sw3ListsTest, AModIconThatCannotBeShownFallsBackToTheDefaultIcon) {
    Write("gui/MainMenu/mm_icon_moddefault.dds", uitest::MakeDds(8, 8));
    InstallMods({{"noicon", 3, 0}});
    UISw3ModList* list = ModList();
    ASSERT_NE(list, nullptr);
    // Messages from building the layout are dropped, so the check at the end covers what Fill and
    // Refresh report and nothing else.
    GetConsole()->Clear();
    list->Fill();
    list->Refresh(1);
    // Row 1 holds the package, since row 0 belongs to the plain game.
    auto* icon = In<UIStaticBitmap>(list->GetRows()[1], "bmpIcon");
    ASSERT_NE(icon->GetBitmap(), nullptr);
    EXPECT_EQ(std::u16string(icon->GetBitmap()->GetName().GetText()),
              u"base:gui/MainMenu/mm_icon_moddefault.dds");
    // A package without an icon is no fault: nothing is complained of.
    for (int i = 0; i < BLConsole::kLines; ++i)
        if (const BLString* line = GetConsole()->GetLines()[i]; line && !line->IsEmpty())
            EXPECT_TRUE(line->GetAt(0) != '!' && line->GetAt(0) != '?') << line->GetText();
}

TEST_F(Sw3ListsTest, ARowMissingAChildRefusesTheList) {
    for (const char* id : {"btnSelect", "bmpIcon", "textNameNormal", "textNameSelected", "bmpSelectedBG"}) {
        // Each child is left out in turn. Build clears the console every time, so the message
        // found must name the child missing from this very layout and cannot be left over from the
        // round before.
        EXPECT_EQ(ModList(id), nullptr) << id;
        const std::vector<std::string> lines = ConsoleLines();
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            std::string("?UISw3ModListElement: missing element '") + id + "'"),
                  lines.end())
            << id;
    }
}

TEST_F(Sw3ListsTest, APressOnARowsButtonSelectsItsItemAndTheWheelScrollsOnlyWithAnAmount) {
    // Four packages and the plain game make five items for three rows, so the first shown item can
    // run from 0 to 2.
    InstallMods({{"m1", 3, 0}, {"m2", 3, 0}, {"m3", 3, 0}, {"m4", 3, 0}});
    UISw3ModList* list = ModList();
    ASSERT_NE(list, nullptr);
    list->Fill();
    list->Refresh(1);
    UIListElement* second = list->GetRows()[1];
    // The event goes to the root box with the button as its target, so the way from the box down
    // to the list is tested along with the row's answer. Type 0 is the press here, and type 2
    // further down is the click, which the list leaves alone.
    UIEvent press(0, In<UIElement>(second, "btnSelect"));
    EXPECT_TRUE(box->OnEvent(&press));
    EXPECT_EQ(list->GetSelected(), 1);
    UIEvent click(2, In<UIElement>(second, "btnSelect"));
    EXPECT_FALSE(box->OnEvent(&click)) << "only the press selects";

    struct Case {
        int type;
        float amount;
        bool inside;
        bool taken;
        int firstShown;
    };
    // The cases build on each other, starting with item 0 on top. Down gives 1, an amount of 0
    // leaves 1, down gives 2, and a further down stays at 2, the last full page. Up by 0.5 gives
    // 1, so any positive amount moves one whole row, and a negative one moves nothing. Over the
    // list the event is taken even when nothing moves, while outside it is left to others.
    const Case cases[] = {
        {UIScrollEvent::kDown, 1.0f, true, true, 1},   {UIScrollEvent::kDown, 0.0f, true, true, 1},
        {UIScrollEvent::kDown, 1.0f, true, true, 2},   {UIScrollEvent::kDown, 1.0f, true, true, 2},
        {UIScrollEvent::kUp, 0.5f, true, true, 1},     {UIScrollEvent::kUp, -1.0f, true, true, 1},
        {UIScrollEvent::kDown, 1.0f, false, false, 1},
    };
    for (const Case& c : cases) {
        // The box lies outside the list, so it stands for the wheel being turned elsewhere.
        UIElement* over = c.inside ? In<UIElement>(list->GetRows()[2], "textNameNormal") : box;
        UIScrollEvent event(c.type, over, c.amount);
        EXPECT_EQ(box->OnEvent(&event), c.taken);
        EXPECT_EQ(list->GetFirstShown(), c.firstShown) << c.type << " " << c.amount;
    }
    UIScrollEvent overList(UIScrollEvent::kUp, list, 1.0f);
    EXPECT_TRUE(box->OnEvent(&overList)) << "the list itself counts";
    EXPECT_EQ(list->GetFirstShown(), 0);
}

// --- Mission list ---

TEST_F(Sw3ListsTest, TheMissionListHoldsThePlayedMissionsAndTheNextOne) {
    Campaign(5);
    UISw3MissionList* list = MissionList();
    ASSERT_NE(list, nullptr) << ::testing::PrintToString(ConsoleLines());
    ECampaignProgress* c = GetCampaignProgress();
    struct Case {
        const char* what;
        std::vector<std::pair<int, float>> played;
        bool special, in2013, in2014;
        std::vector<int> items;
    };
    // A list holds the played missions of its group in order and then the first unplayed one, if
    // there is one. A result of 0 still counts as played: 101 with 0 brings up 102. The 2013 case
    // has all three played, so nothing is added. The special flag is set together with a year flag
    // to choose a pack, and alone for the plain specials.
    const Case cases[] = {
        {"nothing played", {}, false, false, false, {100}},
        {"two played", {{100, 50}, {101, 0}}, false, false, false, {100, 101, 102}},
        {"all played",
         {{100, 1}, {101, 1}, {102, 1}, {103, 1}, {104, 1}},
         false,
         false,
         false,
         {100, 101, 102, 103, 104}},
        {"specials", {{200, 70}}, true, false, false, {200, 201}},
        {"2013 specials", {{300, 1}, {301, 2}, {302, 3}}, true, true, false, {300, 301, 302}},
        {"2014 specials", {}, true, false, true, {400}},
    };
    for (const Case& k : cases) {
        c->ClearResults();
        for (auto [index, efficiency] : k.played) c->SetMissionResult(index, efficiency, 0);
        // Fill returns the mission index of the last item, which is the next mission to play as
        // long as one is left.
        const int last = list->Fill(k.special, k.in2013, k.in2014);
        EXPECT_EQ(Indices(list), k.items) << k.what;
        EXPECT_EQ(last, k.items.back()) << k.what;
    }
    c->ClearMissions();
    // -1 stands for an empty list, since 0 can be a real mission index. Asking for item 0 then
    // yields an item without a mission.
    EXPECT_EQ(list->Fill(false, false, false), -1) << "an empty campaign";
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(list->GetItem(0).mission, nullptr);
}

// A pack whose orders leave a gap (one of its missions not installed) lists the rows
// after it in their order, and only its own rows.
TEST_F(Sw3ListsTest, APacksListSkipsAGapInItsOrdersAndKeepsToItsOwnRows) {
    Campaign(2);
    ECampaignProgress* c = GetCampaignProgress();
    // The later order is added first, so the expected 403 before 404 proves that the list goes by
    // order and not by the sequence of adding. Together with orders 40 and 41 from Campaign this
    // leaves 42 free within the pack.
    for (const auto& [order, index] : {std::pair{44, 404}, std::pair{43, 403}}) {
        ECampaignMission m;
        m.name = BLWString(u"ID_SPECIAL");
        m.index = index;
        m.order = order;
        m.specialMission2014 = true;
        c->AddMission(m);
    }
    // A main mission at the gap's order is none of the pack's.
    ECampaignMission stray;
    stray.index = 142;
    stray.order = 42;
    c->AddMission(stray);
    UISw3MissionList* list = MissionList();
    ASSERT_NE(list, nullptr);
    // With 400, 401 and 403 played, the walk has to step over the empty order 42 to reach 403 and
    // then finds 404 as the next mission.
    for (int i : {400, 401, 403}) c->SetMissionResult(i, 10, 0);
    EXPECT_EQ(list->Fill(true, false, true), 404);
    EXPECT_EQ(Indices(list), (std::vector<int>{400, 401, 403, 404}));
    c->ClearResults();
    c->SetMissionResult(400, 10, 0);
    list->Fill(true, false, true);
    EXPECT_EQ(Indices(list), (std::vector<int>{400, 401})) << "up to the first unplayed";
}

TEST_F(Sw3ListsTest, MissionNumbersFollowTheEditionAndTheSet) {
    Campaign(5);
    UISw3MissionList* list = MissionList();
    ASSERT_NE(list, nullptr);
    ECampaignProgress* c = GetCampaignProgress();
    // Two results for main, plain special and 2013 missions give three items each, and one for
    // 2014 gives two, so every list fits into the three rows without scrolling.
    for (int i : {100, 101, 200, 201, 300, 301, 400}) c->SetMissionResult(i, 10, 0);
    struct Case {
        const char* what;
        bool special, in2013, in2014;
        void (*edition)();
        std::vector<std::u16string> numbers;
    };
    // The number is the place in the list counted from one, with two digits, and not the mission's
    // order: the plain specials start at order 20 and still show 01. The edition is chosen before
    // each fill, as the prefix is checked against edition and set together.
    const Case cases[] = {
        {"main", false, false, false, CSw3MainMenu::SelectEdition2012, {u"01.", u"02.", u"03."}},
        {"Gildra",
         true,
         false,
         false,
         CSw3MainMenu::SelectEdition2012,
         {u"GILDRA 01.", u"GILDRA 02.", u"GILDRA 03."}},
        {"2013", true, true, false, CSw3MainMenu::SelectEdition2013, {u"2013 01.", u"2013 02.", u"2013 03."}},
        {"2014", true, false, true, CSw3MainMenu::SelectEdition2014, {u"2014 01.", u"2014 02."}},
    };
    for (const Case& k : cases) {
        k.edition();
        list->Fill(k.special, k.in2013, k.in2014);
        list->Refresh(1);
        std::vector<std::u16string> numbers;
        // Rows without an item are hidden and skipped, which is why the 2014 list, with two items
        // in three rows, yields two numbers.
        for (UIListElement* row : list->GetRows())
            if (!row->IsHidden()) numbers.push_back(Shown(row, "textIndexNormal"));
        EXPECT_EQ(numbers, k.numbers) << k.what;
    }
    CSw3MainMenu::SelectEdition2012();
    c->ClearResults();
    list->Fill(false, false, false);
    list->Refresh(1);
    UIListElement* row = list->GetRows()[0];
    EXPECT_EQ(Shown(row, "textNameNormal"), u"ID_M0") << "an id without text shows itself";
    // The results were cleared, so mission 100 is listed as the next one without a result and
    // shows a dash instead of 0%.
    EXPECT_EQ(Shown(row, "textEfficiencyNormal"), u"-");
    list->SetSelected(0);
    // Selecting swaps the whole row: the normal texts hide and their selected twins show the same
    // content, along with the background.
    list->Refresh(0);
    EXPECT_EQ(Shown(row, "textIndexSelected"), u"01.");
    EXPECT_EQ(Shown(row, "textIndexNormal"), u"<hidden>");
    EXPECT_EQ(Shown(row, "textNameSelected"), u"ID_M0");
    EXPECT_EQ(Shown(row, "textEfficiencySelected"), u"-");
    EXPECT_FALSE(In<UIElement>(row, "bmpSelectedBG")->IsHidden());
}

TEST_F(Sw3ListsTest, EfficienciesKeepTwoPlacesOnlyWhenTheyMatter) {
    struct Case {
        float value;
        const char16_t* text;
    };
    // Digits are cut off, not rounded: 99.999 gives 99.99% and never appears as 100%. Whole values
    // have no places, and above 100 the places are dropped, so 250.75 gives 250%. Anything below
    // zero, even -0.001, means no result and gives a dash, while 0 is a real result.
    const Case cases[] = {{85.0f, u"85%"},      {85.5f, u"85.50%"}, {100.0f, u"100%"}, {250.75f, u"250%"},
                          {99.999f, u"99.99%"}, {0.0f, u"0%"},      {-1.0f, u"-"},     {-0.001f, u"-"}};
    for (const Case& c : cases) EXPECT_EQ(UISw3MissionList::FormatEfficiency(c.value), c.text) << c.value;
}

TEST_F(Sw3ListsTest, OneMedalShowsByTheStoredValueAndThePlainMedalIsLeftAlone) {
    Campaign(2);
    UISw3MissionList* list = MissionList();
    ASSERT_NE(list, nullptr);
    struct Case {
        int medal;
        bool gold, silver, bronze;
    };
    // The stored value 1 is gold, 2 silver and 3 bronze. Values outside that range, the negative
    // one included, show no medal.
    const Case cases[] = {{1, true, false, false},  {2, false, true, false},  {3, false, false, true},
                          {0, false, false, false}, {4, false, false, false}, {-1, false, false, false}};
    // Whatever the layout makes of the plain medal stays.
    In<UIElement>(list->GetRows()[0], "bitmapMissionMedal")->Hide();
    for (const Case& c : cases) {
        GetCampaignProgress()->SetMissionResult(100, 90, c.medal);
        // The result changes in every round, so the list is filled again before the row is read.
        // Mission 100 stands in row 0 throughout.
        list->Fill(false, false, false);
        list->Refresh(1);
        UIListElement* row = list->GetRows()[0];
        EXPECT_EQ(!In<UIElement>(row, "bitmapMissionMedalGold")->IsHidden(), c.gold) << c.medal;
        EXPECT_EQ(!In<UIElement>(row, "bitmapMissionMedalSilver")->IsHidden(), c.silver) << c.medal;
        EXPECT_EQ(!In<UIElement>(row, "bitmapMissionMedalBronze")->IsHidden(), c.bronze) << c.medal;
        EXPECT_TRUE(In<UIElement>(row, "bitmapMissionMedal")->IsHidden()) << "as the layout has it";
    }
}

TEST_F(Sw3ListsTest, AShorterRefillClearsOrClampsTheSelection) {
    Campaign(5);
    ECampaignProgress* c = GetCampaignProgress();
    // Both rounds go from five items with the last selected down to mission 100 alone, once with
    // the plain list and once with an enforced selection.
    for (const char* attributes : {"", "enforceselection=\"true\""}) {
        UISw3MissionList* list = MissionList(attributes);
        ASSERT_NE(list, nullptr);
        for (int i = 100; i < 105; ++i) c->SetMissionResult(i, 1, 0);
        list->Fill(false, false, false);
        list->Refresh(0);
        list->SetSelected(4);
        c->ClearResults();
        // Fill leaves the selection alone, so between Fill and Refresh it can point past the end,
        // here 4 with a single item left. Refresh then either clears it to -1 or, when a selection
        // is enforced, moves it to the remaining item 0.
        list->Fill(false, false, false);
        EXPECT_EQ(list->GetSelected(), 4) << "until the next refresh";
        list->Refresh(0);
        EXPECT_EQ(list->GetSelected(), *attributes ? 0 : -1) << attributes;
    }
}

// The groups count their orders apart: an extra mission standing at the order of a pack's
// first mission (the pack's row coming first in the file) belongs to each list alike.
TEST_F(Sw3ListsTest, AnOrderSharedByTheExtraMissionsAndAPackIsListedInEachGroup) {
    ECampaignProgress* c = GetCampaignProgress();
    c->ClearMissions();
    c->ClearResults();
    struct Row {
        int index, order, set;
    } rows[] = {{16, 16, 2013}, {17, 17, 2013}, {14, 14, 0}, {15, 15, 0}, {0, 16, 0}};
    for (const Row& r : rows) {
        ECampaignMission m;
        m.index = r.index;
        m.order = r.order;
        m.specialMission = r.set == 0;
        m.specialMission2013 = r.set == 2013;
        c->AddMission(m);
    }
    // The extra mission at order 16 has index 0 and no result, whereas the pack's mission at the
    // same order has index 16 and one. A search by order alone would confuse them, ending the
    // wrong list or marking the wrong mission as played.
    for (int index : {14, 15, 16}) c->SetMissionResult(index, 60, 0);
    UISw3MissionList* list = MissionList();
    ASSERT_NE(list, nullptr);
    // The 0 is the index of the last listed mission, found at order 16 after 14 and 15. It does
    // not mean an empty list, which would give -1.
    EXPECT_EQ(list->Fill(true, false, false), 0);
    EXPECT_EQ(Indices(list), (std::vector<int>{14, 15, 0}));
    EXPECT_EQ(list->Fill(true, true, false), 17);
    EXPECT_EQ(Indices(list), (std::vector<int>{16, 17}));
    using Group = ECampaignProgress::Group;
    // The search is bound to one group, so order 16 gives a different mission for each group and
    // null for the main missions, which have none. A negative order finds nothing.
    EXPECT_EQ(c->FindMissionByOrder(16, Group::kSpecial)->index, 0);
    EXPECT_EQ(c->FindMissionByOrder(16, Group::k2013)->index, 16);
    EXPECT_EQ(c->FindMissionByOrder(16, Group::kMain), nullptr);
    EXPECT_EQ(c->FindMissionByOrder(-1, Group::kSpecial), nullptr);
}

TEST_F(Sw3ListsTest, RepeatedOrExtremeOrdersEndTheMissionList) {
    ECampaignProgress* c = GetCampaignProgress();
    for (int i = 0; i < 3; ++i) {
        ECampaignMission m;
        m.index = i;
        m.order = 0; // every entry claims the first place
        c->AddMission(m);
        c->SetMissionResult(i, 10, 0);
    }
    ECampaignMission last;
    last.index = 9;
    // One more than this order does not fit into an int, so a count made by adding one would
    // overflow. The expected count stops at INT32_MAX.
    last.order = INT32_MAX;
    last.final = true;
    c->AddMission(last);
    UISw3MissionList* list = MissionList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(c->GetMainMissionCount(), INT32_MAX);
    // The first entry at order 0 is listed and its duplicates are not. Order 1 is empty and ends
    // the main list there, so mission 9 is never reached and nobody counts up to INT32_MAX. This
    // differs from a pack, whose list steps over a gap.
    EXPECT_EQ(list->Fill(false, false, false), 0) << "order 1 has no entry";
    EXPECT_EQ(Indices(list), std::vector<int>{0});
}

TEST_F(Sw3ListsTest, TheWheelOverTheMissionListScrollsOnlyWithAnAmount) {
    Campaign(5);
    for (int i = 100; i < 105; ++i) GetCampaignProgress()->SetMissionResult(i, 1, 0);
    UISw3MissionList* list = MissionList();
    ASSERT_NE(list, nullptr);
    list->Fill(false, false, false);
    list->Refresh(1);
    UIElement* inside = In<UIElement>(list->GetRows()[1], "textNameNormal");
    // An amount of 0 is taken by the list but moves nothing, while 0.25 below moves one whole row,
    // just as in the modification list.
    UIScrollDownEvent none(inside, 0.0f);
    EXPECT_TRUE(box->OnEvent(&none));
    EXPECT_EQ(list->GetFirstShown(), 0);
    UIScrollDownEvent some(inside, 0.25f);
    EXPECT_TRUE(box->OnEvent(&some));
    EXPECT_EQ(list->GetFirstShown(), 1);
}

// --- Save-game list ---

TEST_F(Sw3ListsTest, AScanListsTheReadableSavesNewestFirstWithTheirTexts) {
    // Neither the sequence of writing nor the alphabet matches the order of the times (0, 90 and
    // 30 minutes), so the expected New, Mid, Old can only come from sorting by time.
    WriteSave("old.qsg", u"Old", 0);
    WriteSave("new.qsg", u"New", 90);
    WriteSave("mid.qsg", u"Mid", 30);
    WriteSave("v1.qsg", u"First version", 10, 1);
    // 40 bytes are too few for a header, so the file is reported and skipped. The folder with a
    // save's extension and the good save named .txt must not be listed either.
    Write("save/short.qsg", std::vector<uint8_t>(40, 0));
    std::filesystem::create_directories(root / "save/folder.qsg");
    WriteSave("notes.txt", u"Not a save");
    UISw3SaveGameList* list = SaveList();
    ASSERT_NE(list, nullptr) << ::testing::PrintToString(ConsoleLines());
    GetConsole()->Clear();
    // The rows are read below without a Refresh in between, so Scan has to bring them up to date
    // itself.
    list->Scan();
    EXPECT_EQ(Comments(list), (std::vector<std::u16string>{u"New", u"Mid", u"Old"}));
    const std::vector<std::string> lines = ConsoleLines();
    for (const char* line :
         {"Invalid save game 'save:short.qsg'", "Save game 'save:v1.qsg': version 1 not supported"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    const SaveGameEntry* mid = list->GetItem(1);
    EXPECT_EQ(mid->fileName, u"save:mid.qsg");
    // 09:05 plus 30 minutes. The time is padded to two digits, the date is not.
    EXPECT_EQ(mid->timeText, u"09:35");
    EXPECT_EQ(mid->dateText, u"7.3.2026");
    EXPECT_EQ(mid->playTimeText, u"2 min");
    EXPECT_FALSE(mid->isNew);
    EXPECT_FALSE(list->IsSaveMode());

    UIListElement* row = list->GetRows()[1];
    EXPECT_EQ(Shown(row, "textNameNormal"), u"Mid");
    EXPECT_EQ(Shown(row, "textNumberNormal"), u"2");
    EXPECT_EQ(Shown(row, "textDateNormal"), u"7.3.2026");
    EXPECT_EQ(Shown(row, "texttimeNormal"), u"09:35");
    EXPECT_EQ(Shown(row, "textNameSelected"), u"<hidden>");
    auto* slot = static_cast<UISw3SaveGameListElement*>(row)->GetThumbnailSlot();
    ASSERT_NE(slot, nullptr);
    // The name follows the row, not the save: row 1 has buffer 01 although it shows mid.qsg.
    EXPECT_EQ(std::u16string(slot->imageName.GetText()), u"base:Textures/Buffer/savegame01.dds") << "by row";

    list->SetSelected(1);
    list->Refresh(0);
    EXPECT_EQ(Shown(row, "textNameSelected"), u"Mid");
    EXPECT_EQ(Shown(row, "textNumberSelected"), u"2");
    EXPECT_EQ(Shown(row, "textDateSelected"), u"7.3.2026");
    EXPECT_EQ(Shown(row, "textTimeSelected"), u"09:35");
    EXPECT_EQ(Shown(row, "textNameNormal"), u"<hidden>");
    EXPECT_TRUE(In<UIElement>(row, "editName")->IsHidden()) << "browsing";
    EXPECT_FALSE(In<UIElement>(row, "bmpSelectedBG")->IsHidden());
}

// A default comment is a text id, with "_2" ... when taken: the rows show its text.
// A save that does not end as a whole save ends is listed with the damage mark after its
// name, chosen or not; a whole one shows its name alone.
TEST_F(Sw3ListsTest, ASaveCutShortIsListedWithTheDamageMark) {
    GetStringTable()->Add(u"ID_LOADSAVE_DAMAGEDMARK", u"(damaged)");
    WriteSave("whole.qsg", u"Whole", 10);
    WriteSave("cut.qsg", u"Cut", 20);
    const auto cut = root / "save/cut.qsg";
    // Taking five bytes off the end spoils the end mark but leaves the header whole, so the save
    // can still be listed with its name and time. The cache is dropped because the file was
    // changed directly on disk.
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) - 5);
    os::InvalidatePathCache();
    UISw3SaveGameList* list = SaveList();
    ASSERT_NE(list, nullptr);
    list->Scan();
    ASSERT_EQ(Comments(list), (std::vector<std::u16string>{u"Cut", u"Whole"}));
    EXPECT_TRUE(list->GetItem(0)->damaged);
    EXPECT_FALSE(list->GetItem(1)->damaged);
    EXPECT_EQ(Shown(list->GetRows()[0], "textNameNormal"), u"Cut (damaged)");
    EXPECT_EQ(Shown(list->GetRows()[1], "textNameNormal"), u"Whole");
    list->SetSelected(0);
    list->Refresh(0);
    EXPECT_EQ(Shown(list->GetRows()[0], "textNameSelected"), u"Cut (damaged)");
    // Written whole again: the mark goes with the next look.
    WriteSave("cut.qsg", u"Cut", 20);
    // Looks at the listed files again without a new scan, so order and selection stay as they are,
    // and the rows show the outcome without a separate Refresh.
    list->RefreshDamageMarks();
    EXPECT_FALSE(list->GetItem(0)->damaged);
    EXPECT_EQ(Shown(list->GetRows()[0], "textNameSelected"), u"Cut");
}

TEST_F(Sw3ListsTest, ARowShowsADefaultCommentAsItsText) {
    // The table may hold texts from earlier tests, so it is emptied to make sure that ID_UNKNOWN
    // really has none.
    GetStringTable()->Clear();
    GetStringTable()->Add(u"ID_FREEPLAY_NEVERENDING", u"Open end");
    const struct {
        const char16_t* comment;
        const char16_t* shown;
    } cases[] = {{u"ID_FREEPLAY_NEVERENDING", u"Open end"},
                 {u"ID_FREEPLAY_NEVERENDING_2", u"Open end 2"},
                 {u"ID_FREEPLAY_NEVERENDING_", u"ID_FREEPLAY_NEVERENDING_"},
                 {u"ID_FREEPLAY_NEVERENDING_x2", u"ID_FREEPLAY_NEVERENDING_x2"},
                 {u"ID_UNKNOWN_3", u"ID_UNKNOWN_3"},
                 {u"My fire_12", u"My fire_12"}};
    UISw3SaveGameList* list = SaveList();
    ASSERT_NE(list, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::u16string(c.comment)));
        WriteSave("a.qsg", c.comment);
        os::InvalidatePathCache();
        // The round before left item 0 selected, which would hide the normal text that is read
        // next.
        list->ClearSelection();
        list->Scan();
        ASSERT_EQ(Comments(list), (std::vector<std::u16string>{c.comment})) << "the save keeps its comment";
        EXPECT_EQ(Shown(list->GetRows()[0], "textNameNormal"), c.shown);
        list->SetSelected(0);
        list->Refresh(0);
        EXPECT_EQ(Shown(list->GetRows()[0], "textNameSelected"), c.shown);
    }
    GetStringTable()->Clear();
}

TEST_F(Sw3ListsTest, ALayoutWithoutDatesAndTimesStillListsAndTheEditBoxIsNeeded) {
    WriteSave("a.qsg", u"A");
    UISw3SaveGameList* list = SaveList(false);
    ASSERT_NE(list, nullptr) << ::testing::PrintToString(ConsoleLines());
    list->Scan();
    EXPECT_EQ(Shown(list->GetRows()[0], "textNameNormal"), u"A");
    // The edit box is required, since a new save is named in it, whereas the date and time texts
    // may be left out.
    EXPECT_EQ(SaveList(true, "editName"), nullptr);
    // One half of a pair is no pair: nothing of it is touched.
    list = SaveList(true, "textDateSelected");
    ASSERT_NE(list, nullptr);
    // The scan succeeds, and the lone normal date stays visible but empty, because the pair is
    // filled only when both halves are there.
    list->Scan();
    EXPECT_EQ(Shown(list->GetRows()[0], "textDateNormal"), u"");
}

TEST_F(Sw3ListsTest, SaveModeNamesTheNewEntryAfterTheFirstFreeSlot) {
    struct Case {
        const char* what;
        std::vector<int> valid;   // slots holding save games
        std::vector<int> damaged; // slots holding files that do not read
        const char16_t* name;     // of the new entry, or none
    };
    // There are twenty slots, 00 to 19, and the last two cases fill them all.
    std::vector<int> all(20);
    for (int i = 0; i < 20; ++i) all[size_t(i)] = i;
    // The first free number is taken, so 00 and 02 give 01. When unreadable files take up every
    // slot but none is listed, the new entry falls back to 00. When twenty real saves are listed
    // there is no room for a new entry at all.
    const Case cases[] = {
        {"00 and 01", {0, 1}, {}, u"save:savegame02.qsg"},
        {"a gap", {0, 2}, {}, u"save:savegame01.qsg"},
        {"every slot taken, none listed", {}, all, u"save:savegame00.qsg"},
        {"twenty listed", all, {}, nullptr},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(root / "save");
        std::filesystem::create_directories(root / "save");
        for (int slot : c.valid)
            WriteSave("savegame" + std::string(slot < 10 ? "0" : "") + std::to_string(slot) + ".qsg",
                      u"s" + os::NarrowToWide(std::to_string(slot)));
        // Three bytes cannot be read as a save, so the file is missing from the list while its
        // slot still counts as taken on disk.
        for (int slot : c.damaged)
            Write("save/savegame" + std::string(slot < 10 ? "0" : "") + std::to_string(slot) + ".qsg",
                  std::vector<uint8_t>(3, 1));
        UISw3SaveGameList* list = SaveList();
        ASSERT_NE(list, nullptr);
        list->Scan();
        const int before = list->GetItemCount();
        list->EnterSaveMode();
        EXPECT_TRUE(list->IsSaveMode()) << c.what;
        if (!c.name) {
            EXPECT_EQ(list->GetItemCount(), before) << c.what;
            // Save mode is on even with a full list, but without a new entry nothing is selected.
            // Leaving it must then not remove item 0, which is a real save here.
            EXPECT_EQ(list->GetSelected(), -1) << c.what;
            list->LeaveSaveMode();
            EXPECT_EQ(list->GetItemCount(), before) << "a full list loses nothing";
            continue;
        }
        ASSERT_EQ(list->GetItemCount(), before + 1) << c.what;
        const SaveGameEntry* entry = list->GetItem(0);
        EXPECT_TRUE(entry->isNew);
        EXPECT_EQ(entry->fileName, c.name) << c.what;
        EXPECT_EQ(list->GetSelected(), 0);
        EXPECT_EQ(entry->header.bytesPerPixel, 3u) << "no picture without a main menu";
        EXPECT_EQ(entry->header.width, 0u);
        // The entry was never applied and is still marked new, so leaving save mode takes it out
        // again and clears the selection.
        list->LeaveSaveMode();
        EXPECT_EQ(list->GetItemCount(), before) << c.what;
        EXPECT_EQ(list->GetSelected(), -1);
        EXPECT_FALSE(list->IsSaveMode());
    }
}

TEST_F(Sw3ListsTest, TheNewEntrysCommentIsUniqueAndTheEditedOneIsTakenUnlessOnlyItsCaseDiffers) {
    // Outside a game the default comment is empty; an empty comment is already taken.
    WriteSave("savegame00.qsg", u"");
    WriteSave("savegame01.qsg", u"_2");
    WriteSave("savegame02.qsg", u"Harbour Fire");
    UISw3SaveGameList* list = SaveList();
    ASSERT_NE(list, nullptr);
    list->Scan();
    EXPECT_FALSE(list->IsCommentUnused(u"HARBOUR fire")) << "letter case ignored";
    EXPECT_TRUE(list->IsCommentUnused(u"Harbour Fire 2"));
    list->EnterSaveMode();
    ASSERT_EQ(list->GetItemCount(), 4);
    // The default is empty and taken, "_2" is taken as well, so the search for an unused comment
    // arrives at "_3". The same text is put into the comment state, from which the edit box
    // starts.
    EXPECT_EQ(list->GetItem(0)->header.GetComment(), u"_3");
    EXPECT_EQ(std::u16string(list->GetCommentState().text.GetText()), u"_3");

    // The selected new row edits in place; the list follows what is typed.
    UIListElement* row = list->GetRows()[0];
    auto* edit = In<UITextEdit>(row, "editName");
    EXPECT_FALSE(edit->IsHidden());
    EXPECT_EQ(Shown(row, "textNameSelected"), u"<hidden>");
    EXPECT_EQ(std::u16string(edit->GetText().GetText()), u"_3");
    edit->SetText(BLWString(u"Night shift"));
    // Typed text reaches the list's comment state when the row is updated. ApplyEditedComment
    // reads that state and not the edit box, so without this step the old text would be applied.
    row->Update();
    EXPECT_EQ(std::u16string(list->GetCommentState().text.GetText()), u"Night shift");

    // Taken in local time, as the later comparison with the stamp in the header needs both on the
    // same clock.
    const os::FILETIME before = os::GetLocalTimeAsFileTime();
    EXPECT_TRUE(list->ApplyEditedComment());
    EXPECT_EQ(list->GetItem(0)->header.GetComment(), u"Night shift");
    EXPECT_FALSE(list->GetItem(0)->isNew);

    // An existing save selected, its comment retyped in other letters only.
    list->LeaveSaveMode();
    EXPECT_EQ(list->GetItemCount(), 4) << "no longer new: stays";
    // Item 0 is the applied entry and the three scanned saves follow it, so Harbour Fire is
    // expected at 3. The assertion below checks that before anything else relies on it.
    list->SetSelected(3);
    list->GetCommentState().text = BLWString(u"HARBOUR FIRE");
    SaveGameEntry* harbour = list->GetItem(3);
    ASSERT_EQ(harbour->header.GetComment(), u"Harbour Fire");
    // Set by hand, so that the test can see the mark being cleared even when the comment is
    // refused.
    harbour->isNew = true;
    // False means that the comment was not taken over, because it differs from the present one in
    // letter case alone. The entry still loses its new mark and gets a fresh time.
    EXPECT_FALSE(list->ApplyEditedComment());
    EXPECT_EQ(harbour->header.GetComment(), u"Harbour Fire") << "not copied";
    EXPECT_FALSE(harbour->isNew);
    // Joins the two halves of the stored time into one 64-bit number, high part first, so that it
    // can be compared as a whole.
    const uint64_t stamped = (uint64_t(harbour->header.createdHigh) << 32) | harbour->header.createdLow;
    EXPECT_GE(stamped, os::FileTimeToU64(before)) << "time stamped anyway";
    list->ClearSelection();
    EXPECT_FALSE(list->ApplyEditedComment()) << "nothing selected";
}

TEST_F(Sw3ListsTest, TheFreeSlotIsKeptUntilTheNextScan) {
    WriteSave("savegame00.qsg", u"a");
    UISw3SaveGameList* list = SaveList();
    ASSERT_NE(list, nullptr);
    list->Scan();
    // The slot is looked up once and remembered: 00 is taken, so it is 1. The save written next
    // takes 01, but the answer stays 1 until Scan drops it and 2 is found.
    EXPECT_EQ(list->GetFreeSlot(), 1);
    WriteSave("savegame01.qsg", u"b");
    EXPECT_EQ(list->GetFreeSlot(), 1) << "kept";
    list->Scan();
    EXPECT_EQ(list->GetFreeSlot(), 2);
}

TEST_F(Sw3ListsTest, WithAModificationTheSavesAndNewEntriesLiveInItsFolder) {
    WriteSave("savegame00.qsg", u"plain game");
    std::filesystem::create_directories(root / "save/m1");
    // Both folders hold a savegame00.qsg, so a scan of the wrong folder would show through the
    // comment. The folder is made beforehand because writing a save needs it to exist.
    WriteSave("m1/savegame00.qsg", u"modded");
    SetActiveModVariable("m1");
    UISw3SaveGameList* list = SaveList();
    ASSERT_NE(list, nullptr);
    list->Scan();
    EXPECT_EQ(Comments(list), std::vector<std::u16string>{u"modded"});
    EXPECT_EQ(list->GetItem(0)->fileName, u"save:m1/savegame00.qsg");
    list->EnterSaveMode();
    // The free slot is counted inside the modification's folder, where 00 is taken, and the new
    // name keeps that folder in front.
    EXPECT_EQ(list->GetItem(0)->fileName, u"save:m1/savegame01.qsg") << "beside the listed ones";
}

TEST_F(Sw3ListsTest, TimesPastTheCalendarShowItsLastDay) {
    SaveGameEntry entry;
    // All bits set lies beyond what a FILETIME can be converted to as a calendar date, so the text
    // has to come from a limited value while the header keeps the original one.
    entry.SetTimes(os::FileTimeFromU64(~0ull));
    EXPECT_FALSE(entry.dateText.empty());
    EXPECT_EQ(entry.header.createdHigh, 0xffffffffu) << "the stored time is kept";
    entry.header.playSeconds = 59;
    entry.SetPlayTime();
    // 59 seconds are rounded down to 0 minutes, in line with 125 seconds giving 2.
    EXPECT_EQ(entry.playTimeText, u"0 min");
}

} // namespace
