// The squad list: the department's vehicles and personnel offered for a mission, what a
// row shows (price and its colour against the menu's budget, the seat picture, the
// disabled look), switching units off by name and the blinking of new units.

#include "GUI/SW3Interface.h"
#include "GUI/Sw3SquadList.h"
#include "GUI/hud/CSw3Infos.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/state/Game.h"
#include "guitestutil.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/xml.h"
#include "ui/BitmapManager.h"
#include "ui/UIAlloc.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIBox.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// The time, in seconds, that the fixture feeds to the app clock. A test moves it by hand, so the
// once-a-second limit on recounting can be stepped exactly and without waiting. At namespace scope
// the clock hook can read it without a capture.
double g_squadRaw = 0.0;

// Fixture for the squad list. A test first puts units into the shared catalogue with AddVehicle
// and AddPerson, then builds the widget with List(), then calls Fill, and reads the result either
// from the records (GetItem) or from the visible rows (Row). The records point into the catalogue,
// so units must outlive the list.
class Sw3SquadListTest : public guitest::GuiTest {
protected:
    // The mission the tests pass to Fill. AddVehicle offers its unit here unless told otherwise;
    // kMission + 1 serves as a mission whose units must be left out.
    static constexpr int kMission = 6;

    void SetUp() override {
        GuiTest::SetUp();
        // The current sources are copied and one hook is replaced, so the other clocks keep what
        // the base fixture gave them.
        AppClockSources clocks = GetAppClockSources();
        clocks.rawRunningTime = [] { return g_squadRaw; };
        SetAppClockSources(clocks);
        g_squadRaw = 0.0;
        ASSERT_TRUE(SW3Interface::Init());
        // The row layout in List() names the font base:Fonts/t, so its two files have to exist
        // before the layout is built. slots_03.dds is the seat picture for a vehicle whose mSpace
        // is 3.
        Write("Fonts/t.def", std::vector<uint8_t>(10, 0));
        Write("Fonts/t.dds", uitest::MakeDds(8, 8));
        Write("Gui/VehicleBrowser/slots_03.dds", uitest::MakeDds(4, 4));
        game = std::make_unique<Game>();
        game->MakeCurrent();
    }
    void TearDown() override {
        // The widget goes first, while the units its records point to are still in the catalogue.
        if (box) manager->DestroyElement(box);
        // The hooks are static and may hold a lambda that refers to a local of the test body. That
        // local is gone by now, so they are emptied before another test can call them.
        UISw3SquadList::GetNeighbours() = {};
        game.reset();
        // The catalogue outlives the fixture. Units left here would turn up in the next test's
        // Fill and shift its counts and indices.
        GetUnitCatalogue()->mVehicles.clear();
        GetUnitCatalogue()->mPersonnel.clear();
        GuiTest::TearDown();
    }
    // A vehicle unit offered in the test mission (or in another).
    EVehicleUnit* AddVehicle(const char16_t* id, int department, int price, int space,
                             int mission = kMission) {
        auto unit = std::make_unique<EVehicleUnit>();
        unit->mId = BLWString(id);
        unit->mDepartment = department;
        // The browser images are looked for in this folder: the id RTW gives base:Units/RTW/, and
        // the row then asks for base:Units/RTW/browser_on.dds and its siblings.
        unit->mFolder = BLWString((std::u16string(u"base:Units/") + id + u"/").c_str());
        auto entry = std::make_unique<EVehicleUnitEntry>();
        entry->mPrice = price;
        entry->mSpace = space;
        entry->mPrototype = BLWString((std::u16string(u"mod:") + id + u".q4p").c_str());
        entry->mMissions = {mission};
        entry->mTexts.mTexts[UnitTextSet::kName] = BLWString(id);
        entry->mTexts.mTexts[UnitTextSet::kTooltip] = BLWString((std::u16string(u"ID_TIP_") + id).c_str());
        // The mission map holds a plain pointer while mEntries owns the entry. The pointer is
        // taken before the move, which empties the local unique_ptr, and stays valid because the
        // entry itself does not move.
        unit->mCampaignEntries[mission] = entry.get();
        unit->mEntries.push_back(std::move(entry));
        EVehicleUnit* raw = unit.get();
        GetUnitCatalogue()->mVehicles.push_back(std::move(unit));
        return raw;
    }
    // Adds a person to the test mission. The unit gets no folder, prototype or tooltip, so such a
    // record is found by its name; the portrait test fills in the folder and the upgrade levels
    // itself.
    EPersonnelUnit* AddPerson(const char16_t* id, int department, int price) {
        auto unit = std::make_unique<EPersonnelUnit>();
        unit->mId = BLWString(id);
        unit->mDepartment = department;
        auto entry = std::make_unique<EPersonnelUnitEntry>();
        entry->mPrice = price;
        entry->mMissions = {kMission};
        entry->mTexts.mTexts[UnitTextSet::kName] = BLWString(id);
        unit->mCampaignEntries[kMission] = entry.get();
        unit->mEntries.push_back(std::move(entry));
        EPersonnelUnit* raw = unit.get();
        GetUnitCatalogue()->mPersonnel.push_back(std::move(unit));
        return raw;
    }
    // Builds a fresh list inside a root box and returns it, or null when the element is missing or
    // of another type. An earlier box is destroyed first, so list and row pointers from a previous
    // call are dead afterwards.
    UISw3SquadList* List() {
        if (box) manager->DestroyElement(box);
        GetConsole()->Clear();
        // The row template carries the button, price text and seat bitmap that GetButton, GetPrice
        // and GetSlots hand out. At a height of 80 with rows of 20, no more than four rows fit,
        // which the scrolling test depends on.
        const std::string xml =
            "<Box id=\"r\"><Sw3SquadList id=\"l\" width=\"100\" height=\"80\" canselect=\"true\">"
            "<prev id=\"p\"/><next id=\"n\"/><element id=\"row\" height=\"20\">"
            "<Sw3Button id=\"btnSelect\" width=\"60\" height=\"20\"/>"
            "<StaticText id=\"textPrice\" font=\"base:Fonts/t\" width=\"40\" height=\"10\"/>"
            "<StaticBitmap id=\"imgSlots\" width=\"20\" height=\"10\"/>"
            "</element></Sw3SquadList></Box>";
        doc = std::make_unique<BLXmlDocument>();
        EXPECT_TRUE(doc->Parse(xml.data(), xml.size()));
        box = static_cast<UIBox*>(manager->CreateElement("UIBox"));
        box->SetRect(0, 0, 1024, 768);
        manager->AddRootElement(box);
        EXPECT_TRUE(box->Build(doc->RootElement()));
        doc.reset();
        return dynamic_cast<UISw3SquadList*>(box->FindById("l"));
    }
    // Finds the visible row that shows a given record. Rows and records are separate: a row is
    // bound to an item index, and a hidden row is passed over whatever index it holds. Null means
    // the record is scrolled out of view or does not exist, so look the row up again after a Fill.
    static UISw3SquadListElement* Row(UISw3SquadList* list, int item) {
        for (UIListElement* row : list->GetRows())
            if (!row->IsHidden() && row->GetItemIndex() == item)
                return static_cast<UISw3SquadListElement*>(row);
        return nullptr;
    }

    std::unique_ptr<Game> game;
    // Owned by the UI manager, hence a plain pointer that is released through DestroyElement and
    // not deleted here.
    UIBox* box = nullptr;
    std::unique_ptr<BLXmlDocument> doc;
};

TEST_F(Sw3SquadListTest, AFillOffersTheDepartmentsVehiclesThenItsPersonnelForTheMission) {
    // The medic enters the catalogue before the vehicles and is still expected at index 1, behind
    // the RTW: the kind of unit decides the order, not the time it was added.
    AddPerson(u"Medic", 2, 300);
    AddVehicle(u"RTW", 2, 12000, 3);
    AddVehicle(u"LF", 0, 1000, 0);                // fire department
    AddVehicle(u"NEF", 2, 5000, 0, kMission + 1); // another mission's
    UISw3SquadList* list = List();
    ASSERT_NE(list, nullptr);
    // The lower-case name still resolves to department 2. Of the four units two remain: LF falls
    // out by department, NEF by mission.
    list->Fill(BLWString(u"ambulance"), false, kMission);
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_TRUE(list->GetItem(0)->isVehicle);
    EXPECT_EQ(list->GetItem(0)->GetEntryName(), BLWString(u"RTW"));
    EXPECT_FALSE(list->GetItem(1)->isVehicle);
    EXPECT_EQ(list->GetItem(1)->GetEntryName(), BLWString(u"Medic"));
    EXPECT_EQ(list->GetMissionIndex(), kMission);
    EXPECT_TRUE(list->ContainsUnit(BLWString(u"MOD:rtw.q4p"))) << "a vehicle by its prototype file";
    EXPECT_FALSE(list->ContainsUnit(BLWString(u"RTW")));
    EXPECT_TRUE(list->ContainsUnit(BLWString(u"medic"))) << "personnel by name";

    list->Fill(BLWString(u"Nowhere"), false, kMission);
    EXPECT_EQ(list->GetItemCount(), 0) << "no unit has the department -1";

    // Two units of one name: switching by name reaches the first only, and a vehicle by
    // its entry's name, not its prototype file.
    AddVehicle(u"RTW", 2, 9000, 0);
    // The vehicles now take the indices 0 and 1 in the order they were added, and the medic moves
    // from 1 to 2.
    list->Fill(BLWString(u"Ambulance"), false, kMission);
    ASSERT_EQ(list->GetItemCount(), 3);
    list->SetEnabledByName(BLWString(u"mod:RTW.q4p"), false);
    EXPECT_FALSE(list->GetItem(0)->disabled);
    list->SetEnabledByName(BLWString(u"Rtw"), false);
    EXPECT_TRUE(list->GetItem(0)->disabled);
    EXPECT_FALSE(list->GetItem(1)->disabled);
    list->SetEnabledByName(BLWString(u"MEDIC"), false);
    EXPECT_TRUE(list->GetItem(2)->disabled);
    list->SetEnabledByName(BLWString(u"rtw"), true);
    EXPECT_FALSE(list->GetItem(0)->disabled);
}

TEST_F(Sw3SquadListTest, APriceBeyondTheBudgetShowsRedUnlessTheUnitIsSwitchedOff) {
    AddVehicle(u"RTW", 2, 12000, 3);
    AddVehicle(u"KTW", 2, 800, 0);
    // With 10000 left, the RTW at 12000 is beyond the budget and turns red, while the KTW at 800
    // stays white. The hook reads this local by reference, so it must not be called after the test
    // body ends.
    int64_t budget = 10000;
    UISw3SquadList::GetNeighbours().remainingBudget = [&] { return budget; };
    UISw3SquadList* list = List();
    ASSERT_NE(list, nullptr);
    list->Fill(BLWString(u"Ambulance"), false, kMission);
    UISw3SquadListElement* rtw = Row(list, 0);
    UISw3SquadListElement* ktw = Row(list, 1);
    ASSERT_TRUE(rtw && ktw);
    EXPECT_EQ(rtw->GetPrice()->GetText(), FormatNumberString(12000.0, true));
    EXPECT_EQ(rtw->GetPrice()->GetColor(), (UIColor{255, 0, 0, 255}));
    EXPECT_EQ(ktw->GetPrice()->GetColor(), (UIColor{255, 255, 255, 255}));
    EXPECT_FALSE(rtw->GetSlots()->IsHidden()) << "a vehicle with three seats";
    EXPECT_TRUE(ktw->GetSlots()->IsHidden()) << "no seats, no picture";
    EXPECT_EQ(rtw->GetButton()->GetState(), UISelectable::kNormal);
    EXPECT_EQ(rtw->GetButton()->GetTooltip(), BLWString(u"ID_TIP_RTW"));

    // The replacement tooltip is set before the refill and takes effect per row: a disabled record
    // shows it instead of its unit's own tooltip, while an enabled one keeps its own.
    list->SetUnavailableTooltip(BLWString(u"ID_TOOLTIP_SQUADNOTAVAILABLE"));
    list->Fill(BLWString(u"Ambulance"), false, kMission);
    list->SetEnabledByName(BLWString(u"rtw"), false);
    // The row is looked up again because the refill made new records and may have bound them to
    // other rows. The RTW still costs more than the budget, so white here shows that the disabled
    // state wins over the price check.
    rtw = Row(list, 0);
    EXPECT_EQ(rtw->GetPrice()->GetColor(), (UIColor{255, 255, 255, 255}))
        << "a switched-off unit stays white";
    EXPECT_EQ(rtw->GetButton()->GetState(), UISelectable::kDisabled);
    EXPECT_EQ(rtw->GetButton()->GetTooltip(), BLWString(u"ID_TOOLTIP_SQUADNOTAVAILABLE"));
    // A name that matches no record changes nothing; the neighbouring KTW must remain usable.
    list->SetEnabledByName(BLWString(u"nobody"), false);
    EXPECT_EQ(Row(list, 1)->GetButton()->GetState(), UISelectable::kNormal);
}

TEST_F(Sw3SquadListTest, PressingABlinkingUnitSelectsItAndEndsItsBlinking) {
    AddVehicle(u"RTW", 2, 1000, 0);
    UISw3SquadList* list = List();
    ASSERT_NE(list, nullptr);
    list->Fill(BLWString(u"Ambulance"), false, kMission);
    // Setting the flag on the record does not touch the screen. RefreshItem carries it over to the
    // button, which is why both calls are needed before the row is checked.
    list->GetItem(0)->blinking = true;
    list->RefreshItem(0);
    UISw3SquadListElement* row = Row(list, 0);
    ASSERT_TRUE(row && row->GetButton()->IsBlinking());
    UIEvent press(0, row->GetButton());
    EXPECT_TRUE(row->OnEvent(&press));
    EXPECT_EQ(list->GetSelected(), 0);
    // The press has to clear the flag in the record as well as on the button. If the record kept
    // it, the next refresh of the row would start the blinking again.
    EXPECT_FALSE(list->GetItem(0)->blinking);
    EXPECT_FALSE(Row(list, 0)->GetButton()->IsBlinking());
}

TEST_F(Sw3SquadListTest, CountsInServiceFollowTheGameAtMostOnceASecondButEachFillCountsAgain) {
    AddVehicle(u"RTW", 2, 1000, 0);
    UISw3SquadList* list = List();
    ASSERT_NE(list, nullptr);
    g_squadRaw = 5.0;
    list->Fill(BLWString(u"Ambulance"), false, kMission);
    EXPECT_EQ(list->GetItem(0)->counts[1], 0) << "not set up: nothing counted";
    game->LoadMap(u"base:missing.q4m"); // a failed read still marks the game set up
    // A planted 7 serves as a marker: no vehicle is in service, so a recount overwrites it with 0,
    // and a 7 that survives means that no recount took place.
    list->GetItem(0)->counts[1] = 7;
    g_squadRaw = 5.5;
    list->Fill(BLWString(u"Ambulance"), false, kMission);
    EXPECT_EQ(list->GetItem(0)->counts[1], 0) << "a fill counts at once";
    list->GetItem(0)->counts[1] = 7;
    list->RefreshCounts();
    EXPECT_EQ(list->GetItem(0)->counts[1], 7) << "within the second";
    // 6.6 is 1.1 seconds after the fill at 5.5, so the limit has passed and RefreshCounts replaces
    // the marker. The earlier call at 5.5 came no time at all after that fill and left it alone.
    g_squadRaw = 6.6;
    list->RefreshCounts();
    EXPECT_EQ(list->GetItem(0)->counts[1], 0);
}

TEST_F(Sw3SquadListTest, EachDepartmentNameListsItsOwnUnitsAndAnUnknownNameThoseWithoutOne) {
    const struct {
        const char16_t* department;
        int index;
    } cases[] = {{u"Fire Dept", 0}, {u"Police", 1},       {u"Ambulance", 2},
                 {u"THW", 3},       {u"Coast Guard", -1}, {u"", -1}};
    // One unit goes in per table line under that line's index, so two units end up with department
    // -1 and one with each of the indices 0 to 3.
    for (const auto& c : cases) AddVehicle((std::u16string(u"V") + c.department).c_str(), c.index, 100, 0);
    UISw3SquadList* list = List();
    ASSERT_NE(list, nullptr);
    for (const auto& c : cases) {
        EXPECT_EQ(EUnitCatalogue::GetDepartmentFromName(BLWString(c.department)), c.index)
            << BLWString(c.department).ToNarrow().GetText();
        list->Fill(BLWString(c.department), false, kMission);
        // An unknown name is not refused: it resolves to -1 and matches units that carry -1. Both
        // names of that kind therefore list the same two units, while a known name lists one.
        ASSERT_EQ(list->GetItemCount(), c.index < 0 ? 2 : 1) << c.index;
        for (int i = 0; i < list->GetItemCount(); ++i)
            EXPECT_EQ(list->GetItem(i)->vehicle->mDepartment, c.index);
        EXPECT_EQ(list->GetDepartment(), BLWString(c.department));
    }
}

TEST_F(Sw3SquadListTest, AVehicleRowShowsTheUnitsImagesItsSeatsAndItsPriceAsMoney) {
    // One picture per button state: on for normal, dis for disabled, ov for highlighted, cl for
    // pressed. They must be on disk before the fill, which loads them into the button's looks.
    for (const char* look : {"on", "dis", "ov", "cl"})
        Write(std::string("Units/RTW/browser_") + look + ".dds", uitest::MakeDds(4, 4));
    AddVehicle(u"RTW", 2, 12000, 3);
    AddVehicle(u"KTW", 2, 999, 0);
    UISw3SquadList* list = List();
    ASSERT_NE(list, nullptr);
    list->Fill(BLWString(u"Ambulance"), false, kMission);
    UISw3SquadListElement* rtw = Row(list, 0);
    ASSERT_NE(rtw, nullptr);
    // Thousands are separated by a dot and the amount ends in ",-". 12000 gives 12.000,- and 999,
    // below the first separator, gives 999,-.
    EXPECT_EQ(rtw->GetPrice()->GetText(), BLWString(u"12.000,-"));
    EXPECT_EQ(Row(list, 1)->GetPrice()->GetText(), BLWString(u"999,-"));
    ASSERT_NE(rtw->GetSlots()->GetBitmap(), nullptr);
    EXPECT_EQ(rtw->GetSlots()->GetBitmap()->GetName(), BLWString(u"base:/Gui/VehicleBrowser/slots_03.dds"));
    const struct {
        int state;
        const char16_t* file;
    } looks[] = {{UISelectable::kNormal, u"base:Units/RTW/browser_on.dds"},
                 {UISelectable::kDisabled, u"base:Units/RTW/browser_dis.dds"},
                 {UISelectable::kHighlighted, u"base:Units/RTW/browser_ov.dds"},
                 {UISelectable::kPressed, u"base:Units/RTW/browser_cl.dds"}};
    for (const auto& look : looks) {
        const Bitmap* image = rtw->GetButton()->GetStateLook(look.state).image;
        ASSERT_NE(image, nullptr) << look.state;
        EXPECT_EQ(image->GetName(), BLWString(look.file)) << look.state;
    }
}

TEST_F(Sw3SquadListTest, APersonRowTakesItsImagesFromThePortraitOfItsUpgradeLevel) {
    EPersonnelUnit* medic = AddPerson(u"Medic", 2, 300);
    medic->mFolder = BLWString(u"base:Units/Medic/");
    // Indexed by upgrade level. Level 1 stays without a prototype and level 3 gets one that the
    // portrait file does not list, which makes two different ways of finding no portrait.
    auto& levels = medic->mEntries.front()->mLevels;
    levels[0].mPrototype = BLWString(u"mod:Prototypes/Persons/medic_plain.q4p");
    levels[2].mPrototype = BLWString(u"mod:Prototypes/Persons/medic_senior.q4p");
    levels[3].mPrototype = BLWString(u"mod:Prototypes/Persons/medic_chief.q4p"); // no portrait
    // A portrait names its prototype by the bare file name: medic_plain stands for
    // mod:Prototypes/Persons/medic_plain.q4p. Its big attribute becomes the middle of the image
    // name, as in browser_plain_on.dds.
    Write("Specs/portraits.xml", "<?xml version=\"1.0\"?><portraits>"
                                 "<portrait prototype=\"medic_plain\" unit=\"Medic\" big=\"plain\"/>"
                                 "<portrait prototype=\"medic_senior\" unit=\"Medic\" big=\"senior\"/>"
                                 "</portraits>");
    for (const char* name : {"plain", "senior"})
        for (const char* look : {"on", "ov", "cl", "dis"})
            Write(std::string("Units/Medic/browser_") + name + "_" + look + ".dds", uitest::MakeDds(4, 4));
    CSw3Infos infos;
    infos.LoadPortraits(BLWString(u"base:Specs/portraits.xml"));
    ASSERT_EQ(infos.GetPortraitCount(), 2);
    SW3Interface::Infos = &infos;
    // Infos points at a local, so the pointer has to be cleared on every way out, including the
    // early return of a failed ASSERT. Being declared after infos, this guard is destroyed before
    // it.
    struct Restore {
        ~Restore() {
            SW3Interface::Infos = nullptr;
            GetCampaignProgress()->ClearUpgrades();
        }
    } restore;
    UISw3SquadList* list = List();
    ASSERT_NE(list, nullptr);
    const struct {
        int level;
        const char* picture;
    } cases[] = {{0, "plain"}, {1, "plain"}, {2, "senior"}, {3, "senior"}}; // none: as they were
    // The order of the cases matters because one list is refilled throughout. Levels 1 and 3 find
    // no portrait and expect the pictures that the case before them left on the row: plain from
    // level 0, senior from level 2.
    for (const auto& c : cases) {
        GetCampaignProgress()->SetUnitUpgradeLevel(BLWString(u"Medic"), c.level);
        list->Fill(BLWString(u"Ambulance"), false, kMission);
        UISw3SquadListElement* row = Row(list, 0);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->GetSlots()->IsHidden());
        const struct {
            int state;
            const char* look;
        } looks[] = {{UISelectable::kNormal, "on"},
                     {UISelectable::kHighlighted, "ov"},
                     {UISelectable::kPressed, "cl"},
                     {UISelectable::kDisabled, "dis"}};
        for (const auto& look : looks) {
            const Bitmap* image = row->GetButton()->GetStateLook(look.state).image;
            ASSERT_NE(image, nullptr) << c.level << " " << look.look;
            EXPECT_EQ(std::string(image->GetName().ToNarrow().GetText()),
                      std::string("base:Units/Medic/browser_") + c.picture + "_" + look.look + ".dds")
                << c.level;
        }
    }
}

TEST_F(Sw3SquadListTest, NewUnitsBlinkUntilPressedAndAgainAfterTheNextFillThatMarksThem) {
    AddVehicle(u"RTW", 2, 1000, 0);
    AddPerson(u"Medic", 2, 300);
    UISw3SquadList* list = List();
    ASSERT_NE(list, nullptr);
    list->Fill(BLWString(u"Ambulance"), true, kMission);
    ASSERT_EQ(list->GetItemCount(), 2);
    for (int item : {0, 1}) ASSERT_TRUE(Row(list, item)->GetButton()->IsBlinking()) << item;
    UIEvent press(0, Row(list, 0)->GetButton());
    // The event enters at the root box and has to find its way down to the row that owns the
    // button, as a real press would.
    EXPECT_TRUE(box->OnEvent(&press));
    EXPECT_FALSE(Row(list, 0)->GetButton()->IsBlinking());
    EXPECT_TRUE(Row(list, 1)->GetButton()->IsBlinking()) << "only the pressed one stops";
    list->Update();
    EXPECT_FALSE(list->GetItem(0)->blinking);
    list->Fill(BLWString(u"Ambulance"), false, kMission);
    EXPECT_FALSE(Row(list, 1)->GetButton()->IsBlinking()) << "a fill without the mark";
    // The mark covers the RTW too, although it was pressed before. That a unit was pressed is kept
    // in its record alone, and a fill replaces the records.
    list->Fill(BLWString(u"Ambulance"), true, kMission);
    EXPECT_TRUE(Row(list, 0)->GetButton()->IsBlinking());
}

TEST_F(Sw3SquadListTest, TheWheelScrollsWhateverItsAmountButOnlyOverTheList) {
    // Seven units against room for at most four rows leave at least three steps to scroll, as many
    // as the table needs.
    for (const char16_t* id : {u"A", u"B", u"C", u"D", u"E", u"F", u"G"}) AddVehicle(id, 2, 100, 0);
    UISw3SquadList* list = List();
    ASSERT_NE(list, nullptr);
    list->Fill(BLWString(u"Ambulance"), false, kMission);
    // The event type gives the direction and the amount is ignored, even when it is 0 or negative.
    // The cases build on each other: the first shown record goes 0, 1, 2, 3, back to 2, and stays
    // at 2 for the event outside the list.
    const struct {
        int type;
        float amount;
        bool inside;
        bool taken;
        int firstShown;
    } cases[] = {{UIScrollEvent::kDown, 1.0f, true, true, 1},
                 {UIScrollEvent::kDown, 0.0f, true, true, 2},
                 {UIScrollEvent::kDown, -1.0f, true, true, 3},
                 {UIScrollEvent::kUp, 0.0f, true, true, 2},
                 {UIScrollEvent::kDown, 1.0f, false, false, 2}};
    for (const auto& c : cases) {
        // Inside, the pointer is over a text nested in a row, so the list must recognise its own
        // descendants. Outside, it is over the surrounding box, and the event has to come back as
        // not handled.
        UIElement* over =
            c.inside ? static_cast<UIElement*>(list->GetRows()[1]->FindById("textPrice")->AsElement())
                     : static_cast<UIElement*>(box);
        UIScrollEvent event(c.type, over, c.amount);
        EXPECT_EQ(box->OnEvent(&event), c.taken) << c.type << " " << c.amount;
        EXPECT_EQ(list->GetFirstShown(), c.firstShown) << c.type << " " << c.amount;
    }
}

TEST_F(Sw3SquadListTest, ARecordThatCannotBeMadeIsOutOfMemoryNamingTheList) {
    AddVehicle(u"RTW", 2, 1000, 0);
    UISw3SquadList* list = List();
    ASSERT_NE(list, nullptr);
    // A countdown of 0 makes the next counted allocation fail. It is set after List(), so that the
    // failure hits the record made by Fill and not the building of the widgets.
    ui::SetAllocationFailureCountdown(0);
    try {
        list->Fill(BLWString(u"Ambulance"), false, kMission);
        ADD_FAILURE() << "no error";
    } catch (const BLError& e) {
        EXPECT_STREQ(e.GetMessage(), "Out of memory");
        EXPECT_STREQ(e.GetSource(), "..\\GUI\\Sw3SquadList");
    }
    // -1 switches the forced failure off again. The second fill then shows that the list is still
    // usable after the error and holds one record, with no remains of the failed attempt.
    ui::SetAllocationFailureCountdown(-1);
    list->Fill(BLWString(u"Ambulance"), false, kMission);
    EXPECT_EQ(list->GetItemCount(), 1);
}

TEST_F(Sw3SquadListTest, ARowUnderThePointerOrPressedComesFirstAmongTheListsChildren) {
    for (const char16_t* id : {u"A", u"B", u"C"}) AddVehicle(id, 2, 100, 0);
    UISw3SquadList* list = List();
    ASSERT_NE(list, nullptr);
    list->Fill(BLWString(u"Ambulance"), false, kMission);
    UISw3SquadListElement* second = Row(list, 1);
    UISw3SquadListElement* third = Row(list, 2);
    ASSERT_TRUE(second && third);
    // A row checks its own button's state in Update and moves itself to the front of the list's
    // children, so nothing changes until that row is updated.
    second->Update();
    EXPECT_NE(list->GetFirstChild(), second) << "normal: stays";
    second->GetButton()->Highlight();
    second->Update();
    EXPECT_EQ(list->GetFirstChild(), second);
    second->GetButton()->Unhighlight();
    third->GetButton()->Press(0);
    // The second row is updated last on purpose. If it still claimed the front after losing the
    // highlight, it would push the pressed third row from first place.
    third->Update();
    second->Update();
    EXPECT_EQ(list->GetFirstChild(), third) << "pressed; the other no longer over";
}

} // namespace
