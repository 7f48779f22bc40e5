// The vehicle list: which units it lists, what a row shows, the stock operations with
// their prices and network events, the row locks and the once-a-second count refresh.

#include "GUI/SW3Interface.h"
#include "GUI/Sw3VehicleList.h"
#include "GUI/hud/CSw3VehicleBrowser.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/mission/EMission.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/objects/EObject.h"
#include "Game/prototypes/prototype.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "guitestutil.h"
#include "net/game/mpinputevents.h"
#include "net/mpevent.h"
#include "re_dodeziz/stringtable.h"
#include "re_dodeziz/variable.h"
#include "re_dodeziz/xml.h"
#include "ui/BitmapManager.h"
#include "ui/elements/UIBox.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// The time in seconds behind the app clock, set by hand in the tests. SetUp puts it back to 0,
// since it would otherwise carry over from one test to the next.
double g_raw = 0.0;

// Fixture for the vehicle list. A test adds units, chooses the kind of game with Campaign() or
// Freeplay(), builds the widget with List() and then calls Fill. Records hold the stock and
// service counts; rows show them after a refresh, so changing a record by hand is not visible at
// once.
class Sw3VehicleListTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        AppClockSources clocks = GetAppClockSources();
        clocks.rawRunningTime = [] { return g_raw; };
        SetAppClockSources(clocks);
        g_raw = 0.0;
        ASSERT_TRUE(SW3Interface::Init());
        Write("Fonts/t.def", std::vector<uint8_t>(10, 0));
        Write("Fonts/t.dds", uitest::MakeDds(8, 8));
        game = std::make_unique<Game>();
        // The refresh counter and the highlight variable live outside the fixture, so both are
        // brought to a known value before a test reads them.
        SW3Interface::ClearVehicleInfoRefreshCount();
        q4_highlightnewvehicles.SetBool(true);
    }
    void TearDown() override {
        // The list is destroyed while the freeplay, the mission, the game and the catalogue units
        // it works with still exist; those follow, with the units last.
        if (box) manager->DestroyElement(box);
        freeplay.reset();
        mission.reset();
        SetRunningMission(nullptr);
        game.reset();
        GetUnitCatalogue()->mVehicles.clear();
        q4_highlightnewvehicles.SetBool(true);
        GuiTest::TearDown();
    }
    // A vehicle unit with one entry for every mission (or only for `mission`).
    EVehicleUnit* AddUnit(const char16_t* id, int department, int price, const char16_t* prototype,
                          int onlyMission = 0, bool hidden = false) {
        auto unit = std::make_unique<EVehicleUnit>();
        unit->mId = BLWString(id);
        unit->mDepartment = department;
        unit->mFolder = BLWString((std::u16string(u"base:Units/") + id + u"/").c_str());
        auto entry = std::make_unique<EVehicleUnitEntry>();
        entry->mPrice = price;
        entry->mPrototype = BLWString(prototype);
        // Mission 0 means every mission. For a unit tied to one mission that index is entered
        // instead, and it is also what makes the unit count as new there.
        entry->mMissions = {onlyMission};
        entry->mHidden = hidden;
        entry->mTexts.mTexts[UnitTextSet::kName] = BLWString(id);
        entry->mTexts.mTexts[UnitTextSet::kTooltip] = BLWString((std::u16string(u"ID_TIP_") + id).c_str());
        // The entry is registered under 0 for campaign and freeplay, and a unit tied to one
        // mission also under its own index. DLK with mission 5 thus stands under 0 and 5, LATER
        // under 0 and 7.
        unit->mCampaignEntries[0] = entry.get();
        unit->mFreeplayEntries[0] = entry.get();
        if (onlyMission) unit->mCampaignEntries[onlyMission] = entry.get();
        // From here mEntries owns the entry and the maps above keep plain pointers to it, so the
        // unit must not drop its entries while it is in the catalogue.
        unit->mEntries.push_back(std::move(entry));
        EVehicleUnit* raw = unit.get();
        GetUnitCatalogue()->mVehicles.push_back(std::move(unit));
        return raw;
    }
    // A campaign mission of index 5.
    void Campaign() {
        mission = std::make_unique<EMission>();
        mission->SetMissionIndex(5);
    }
    // A freeplay of that mode whose base lists the prototypes with their counts.
    EFreeplay* Freeplay(int mode, const std::vector<std::pair<const char16_t*, int>>& base) {
        game->SetFreeplay(mode, 1);
        // The old freeplay is destroyed before the new one is built. A plain assignment would
        // construct the new object first and run the old one's destructor afterwards.
        freeplay.reset();
        freeplay = std::make_unique<EFreeplay>();
        freeplay->mMode = mode;
        // The base maps a prototype name to the number of vehicles in stock. LoadStockCounts reads
        // it; a fill alone does not bring these numbers into the records.
        for (auto [prototype, count] : base) freeplay->mBaseVehicles[BLWString(prototype)] = count;
        return freeplay.get();
    }
    UISw3VehicleList* List(bool withDuration = true) {
        if (box) manager->DestroyElement(box);
        // The console is emptied so that the lines printed when Build fails belong to this layout
        // and not to an earlier one.
        GetConsole()->Clear();
        // The text for the remaining time can be left out, to check that a row copes with a layout
        // that has no place for it. Rows of 20 in a height of 60 leave room for at most three.
        const std::string xml =
            std::string(
                "<Box id=\"r\"><Sw3VehicleList id=\"l\" width=\"100\" height=\"60\" canselect=\"true\">"
                "<prev id=\"p\"/><next id=\"n\"/><element id=\"row\" height=\"20\">"
                "<Sw3Button id=\"btnSelect\" width=\"60\" height=\"20\"/>"
                "<StaticText id=\"textPrice\" font=\"base:Fonts/t\" width=\"40\" height=\"10\"/>"
                "<StaticText id=\"textCount\" font=\"base:Fonts/t\" width=\"40\" height=\"10\"/>") +
            (withDuration
                 ? "<StaticText id=\"textDuration\" font=\"base:Fonts/t\" width=\"40\" height=\"10\"/>"
                 : "") +
            "</element></Sw3VehicleList></Box>";
        doc = std::make_unique<BLXmlDocument>();
        EXPECT_TRUE(doc->Parse(xml.data(), xml.size()));
        box = static_cast<UIBox*>(manager->CreateElement("UIBox"));
        box->SetRect(0, 0, 1024, 768);
        EXPECT_TRUE(box->Build(doc->RootElement())) << ::testing::PrintToString(ConsoleLines());
        doc.reset();
        return dynamic_cast<UISw3VehicleList*>(box->FindById("l"));
    }
    // Returns the visible row bound to a record index, or null. The cast relies on this list
    // creating rows of its own element type.
    static UISw3VehicleListElement* Row(UISw3VehicleList* list, int item) {
        for (UIListElement* row : list->GetRows())
            if (!row->IsHidden() && row->GetItemIndex() == item)
                return static_cast<UISw3VehicleListElement*>(row);
        return nullptr;
    }
    static UIStaticText* Text(UIListElement* row, const char* id) {
        return dynamic_cast<UIStaticText*>(row->FindById(id));
    }
    // Gives "<hidden>" for a text that is hidden and likewise for one that is missing from the
    // layout, so the same expectation works with and without textDuration.
    static std::u16string Shown(UIListElement* row, const char* id) {
        UIStaticText* t = Text(row, id);
        return t && !t->IsHidden() ? std::u16string(t->GetText().GetText()) : u"<hidden>";
    }
    // Lists the type numbers of the queued events in the order they were sent, so a comparison
    // checks the sequence as well as the content.
    std::vector<int> QueuedTypes(bool toServer) const {
        std::vector<int> types;
        for (const auto& e : toServer ? game->GetServerQueue() : game->GetClientQueue())
            types.push_back(e->GetType());
        return types;
    }

    std::unique_ptr<Game> game;
    std::unique_ptr<EMission> mission;
    std::unique_ptr<EFreeplay> freeplay;
    UIBox* box = nullptr;
    std::unique_ptr<BLXmlDocument> doc;
};

TEST_F(Sw3VehicleListTest, AFillListsTheDepartmentsAvailableUnitsInCatalogueOrder) {
    AddUnit(u"LF", 0, 1000, u"mod:lf.q4p");
    AddUnit(u"STW", 1, 500, u"mod:stw.q4p");          // police
    AddUnit(u"DLK", 0, 2000, u"mod:dlk.q4p", 5);      // new in mission 5
    AddUnit(u"HIDDEN", 0, 10, u"mod:h.q4p", 0, true); // not shown
    AddUnit(u"LATER", 0, 10, u"mod:later.q4p", 7);    // another mission's
    Campaign();
    UISw3VehicleList* list = List();
    ASSERT_NE(list, nullptr);

    // DLK blinks when three things come together: the fill marks new units, the console variable
    // allows it, and the unit belongs to this very mission. Taking away either of the first two
    // stops it; LF fails the third and stays still throughout.
    struct Case {
        bool markNew, highlight;
        bool dlkBlinks;
    };
    const Case cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const Case& c : cases) {
        q4_highlightnewvehicles.SetBool(c.highlight);
        list->Fill(BLWString(u"fire dept"), c.markNew);
        ASSERT_EQ(list->GetItemCount(), 2);
        EXPECT_EQ(list->GetItem(0)->GetUnitName(), u"LF");
        EXPECT_EQ(list->GetItem(1)->GetUnitName(), u"DLK");
        // The index counts places in the list, not in the catalogue: DLK is the third unit added
        // but gets 1, because the police unit before it was left out.
        EXPECT_EQ(list->GetItem(1)->index, 1) << "the position";
        EXPECT_EQ(list->GetItem(1)->list, list);
        EXPECT_FALSE(list->GetItem(0)->blinking) << "an old unit";
        EXPECT_EQ(list->GetItem(1)->blinking, c.dlkBlinks);
        EXPECT_EQ(Row(list, 1)->GetButton()->IsBlinking(), c.dlkBlinks);
    }
    EXPECT_EQ(list->GetDepartment(), BLWString(u"fire dept"));
    list->Fill(BLWString(u"Nowhere"), true);
    EXPECT_EQ(list->GetItemCount(), 0);
}

// The browser reaches its department's list: a new department refills it, the same one
// (in any case) leaves it and its selection alone; records are found by prototype and by
// unit name, a market event's by its index when the unit there has its name.
TEST_F(Sw3VehicleListTest, ABrowserFillsItsListForANewDepartmentOnly) {
    AddUnit(u"LF", 0, 1000, u"mod:lf.q4p");
    AddUnit(u"DLK", 0, 2000, u"mod:dlk.q4p");
    AddUnit(u"STW", 1, 500, u"mod:stw.q4p");
    Campaign();
    UISw3VehicleList* list = List();
    CSw3VehicleBrowser browser;
    EXPECT_FALSE(browser.HasEntries()) << "no list yet";
    browser.SetVehicleList(list);
    browser.SetDepartment(BLWString(u"Fire Dept"));
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_TRUE(browser.HasEntries());
    // The record's address serves as a marker. A refill replaces the records, so finding the same
    // pointer and selection after the next SetDepartment shows that the list was not filled again.
    VehicleListItem* dlk = list->GetItem(1);
    list->SetSelected(1);
    browser.SetDepartment(BLWString(u"FIRE DEPT"));
    EXPECT_EQ(list->GetItem(1), dlk) << "not refilled";
    EXPECT_EQ(list->GetSelected(), 1);
    EXPECT_EQ(browser.FindEntry(BLWString(u"mod:dlk.q4p")), dlk);
    EXPECT_EQ(browser.FindUnit(u"dlk"), dlk);
    // Index 1 holds DLK, so name and position agree. At index 0 stands LF, and the search falls
    // back to the name and still finds DLK. STW is in the catalogue but not in this list, so it
    // gives null.
    EXPECT_EQ(browser.FindMarketRecord(u"DLK", 1), dlk);
    EXPECT_EQ(browser.FindMarketRecord(u"DLK", 0), dlk) << "the unit at 0 is another";
    EXPECT_EQ(browser.FindMarketRecord(u"STW", 0), nullptr) << "another department's";
    // This does refill the list, which ends the life of the records found above; dlk must not be
    // used from here on.
    browser.SetDepartment(BLWString(u"Police"));
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItem(0)->GetUnitName(), u"STW");
    EXPECT_EQ(browser.GetDepartment(), BLWString(u"Police"));
}

TEST_F(Sw3VehicleListTest, ARowShowsThePriceImagesTooltipAndNoCountOutsideFreeplay) {
    for (const char* name : {"on", "dis", "ov", "cl"})
        Write(std::string("Units/LF/browser_") + name + ".dds", uitest::MakeDds(4, 4));
    AddUnit(u"LF", 0, 12500, u"mod:lf.q4p");
    Campaign();
    UISw3VehicleList* list = List();
    // The wording has to be in the string table before the fill, which writes the price text. The
    // %s takes the formatted amount, so 12500 becomes "Send 12.500,-".
    GetStringTable()->Add(u"ID_VEHICLELIST_PRICE", u"Send %s");
    list->Fill(BLWString(u"Fire Dept"), false);
    UISw3VehicleListElement* row = Row(list, 0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(Shown(row, "textPrice"), u"Send 12.500,-") << "named, in the money form of every price";
    EXPECT_EQ(Shown(row, "textCount"), u"<hidden>");
    EXPECT_EQ(std::u16string(row->GetButton()->GetTooltip().GetText()), u"ID_TIP_LF");
    EXPECT_FALSE(row->GetButton()->IsDisabled());
    const std::pair<int, const char16_t*> images[] = {
        {UISelectable::kNormal, u"base:Units/LF/browser_on.dds"},
        {UISelectable::kDisabled, u"base:Units/LF/browser_dis.dds"},
        {UISelectable::kHighlighted, u"base:Units/LF/browser_ov.dds"},
        {UISelectable::kPressed, u"base:Units/LF/browser_cl.dds"}};
    for (auto [state, name] : images) {
        Bitmap* image = row->GetButton()->GetStateLook(state).image;
        ASSERT_NE(image, nullptr) << state;
        EXPECT_EQ(std::u16string(image->GetName().GetText()), name);
    }
    // A press selects and ends the blinking.
    list->SetBlinking(0, true);
    // SetBlinking updates the row by itself; unlike a flag written straight into the record, it
    // needs no RefreshItem.
    EXPECT_TRUE(row->GetButton()->IsBlinking());
    UIEvent press(0, row->GetButton());
    EXPECT_TRUE(box->OnEvent(&press));
    EXPECT_EQ(list->GetSelected(), 0);
    EXPECT_FALSE(list->GetItem(0)->blinking);
    EXPECT_FALSE(row->GetButton()->IsBlinking());
}

TEST_F(Sw3VehicleListTest, EmptiedAfterTheGameTheRowsGiveTheirPicturesBackUntilTheNextFill) {
    for (const char* unit : {"LF", "DLK"})
        for (const char* name : {"on", "dis", "ov", "cl"})
            Write(std::string("Units/") + unit + "/browser_" + name + ".dds", uitest::MakeDds(4, 4));
    AddUnit(u"LF", 0, 1000, u"mod:lf.q4p");
    AddUnit(u"DLK", 0, 2000, u"mod:dlk.q4p");
    Campaign();
    UISw3VehicleList* list = List();
    BitmapManager* bitmaps = BitmapManager::GetInstance();
    ASSERT_NE(bitmaps, nullptr);
    // Counted after the list is built and before it is filled, so the font and whatever else the
    // layout loaded is already included and the difference comes from the row pictures.
    const int before = bitmaps->GetBitmapCount();
    list->Fill(BLWString(u"Fire Dept"), false);
    ASSERT_EQ(bitmaps->GetBitmapCount(), before + 8) << "four state pictures for each of two rows";
    list->EmptyAfterGame();
    EXPECT_EQ(list->GetItemCount(), 0);
    // Back at the starting count, which means that the rows gave up their hold on all eight
    // pictures and did not merely hide them.
    EXPECT_EQ(bitmaps->GetBitmapCount(), before);
    // The row elements themselves survive the emptying, hidden and without an image, ready to be
    // bound again by the next fill.
    for (UIListElement* row : list->GetRows()) {
        EXPECT_TRUE(row->IsHidden());
        EXPECT_EQ(static_cast<UISw3VehicleListElement*>(row)
                      ->GetButton()
                      ->GetStateLook(UISelectable::kNormal)
                      .image,
                  nullptr);
    }
    // The next game's set-up fills the same department again, pictures and all.
    list->Fill(list->GetDepartment(), false);
    // The department name outlives EmptyAfterGame, which is why the fill could be given the list's
    // own GetDepartment().
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(bitmaps->GetBitmapCount(), before + 8);
    UISw3VehicleListElement* row = Row(list, 1);
    ASSERT_NE(row, nullptr);
    Bitmap* image = row->GetButton()->GetStateLook(UISelectable::kNormal).image;
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(std::u16string(image->GetName().GetText()), u"base:Units/DLK/browser_on.dds");
}

TEST_F(Sw3VehicleListTest, TheCountShowsInFreeplayRedAtNoneAndNotInTheStaticCampaign) {
    AddUnit(u"LF", 0, 1000, u"mod:lf.q4p");
    struct Case {
        int mode;
        int stock, inService;
        const char16_t* text;
        UIColor colour;
    };
    const UIColor white{255, 255, 255, 255}, red{255, 0, 0, 255};
    const Case cases[] = {
        {0, 0, 0, u"0", red}, {0, 2, 1, u"3", white}, {1, 0, 1, u"1", white}, {2, 4, 0, u"<hidden>", white}};
    for (const Case& c : cases) {
        Freeplay(c.mode, {{u"mod:lf.q4p", 1}});
        UISw3VehicleList* list = List();
        list->Fill(BLWString(u"Fire Dept"), false);
        ASSERT_EQ(list->GetItemCount(), 1) << c.mode;
        // The counts are written by hand and need RefreshItem to reach the row. The text is their
        // sum: a stock of 2 and 1 in service show 3, and a sum of 0 is shown in red.
        list->GetItem(0)->stock = c.stock;
        list->GetItem(0)->inService = c.inService;
        list->RefreshItem(0);
        UISw3VehicleListElement* row = Row(list, 0);
        EXPECT_EQ(Shown(row, "textCount"), c.text) << c.mode;
        // In mode 2 the count text is hidden, so its colour says nothing and is not compared.
        if (c.mode != 2) {
            EXPECT_EQ(Text(row, "textCount")->GetColor(), c.colour) << c.mode;
        }
    }
}

TEST_F(Sw3VehicleListTest, PricesFollowTheFactorsAndMoneyMustCoverThePurchase) {
    AddUnit(u"LF", 0, 1000, u"mod:lf.q4p");
    EFreeplay* fp = Freeplay(0, {{u"mod:lf.q4p", 0}});
    // Buying costs 1000 * 1.5 = 1500. Selling applies its factor to that buying price and not to
    // the list price: 1500 * 0.5 = 750, where 1000 * 0.5 would give 500.
    fp->mParameters.mBuyFactor = 1.5f;
    fp->mParameters.mSellFactor = 0.5f;
    UISw3VehicleList* list = List();
    list->Fill(BLWString(u"Fire Dept"), false);
    VehicleListItem* lf = list->GetItem(0);
    ASSERT_NE(lf, nullptr);
    EXPECT_EQ(lf->GetBuyPrice(), 1500);

    // One below the price: the purchase must be dropped whole, with money, stock and the refresh
    // counter unchanged. The next case, with exactly 1500, must go through and may leave 0.
    fp->SetMoney(1499);
    lf->Buy();
    EXPECT_EQ(fp->GetMoney(), 1499) << "one short: nothing";
    EXPECT_EQ(lf->stock, 0);
    EXPECT_EQ(SW3Interface::GetVehicleInfoRefreshCount(), 0);

    fp->SetMoney(1500);
    lf->Buy();
    EXPECT_EQ(fp->GetMoney(), 0) << "exactly enough";
    EXPECT_EQ(lf->stock, 1);
    lf->Sell();
    EXPECT_EQ(fp->GetMoney(), 750) << "half the buying price back";
    EXPECT_EQ(lf->stock, 0);
    EXPECT_EQ(SW3Interface::GetVehicleInfoRefreshCount(), 2) << "an open info panel follows each";
    EXPECT_TRUE(QueuedTypes(false).empty());
    EXPECT_TRUE(QueuedTypes(true).empty());
}

TEST_F(Sw3VehicleListTest, EachGameTypeTellsTheOtherSideWhatItMust) {
    // X merely takes position 0, so that LF has index 1. An event that left its index at 0 would
    // then be noticed.
    AddUnit(u"X", 3, 100, u"mod:x.q4p");
    AddUnit(u"LF", 3, 100, u"mod:lf.q4p");
    struct Case {
        int type;
        std::vector<int> toServer, toClients;
        int refreshes;
        bool localChange;
    };
    const Case cases[] = {
        {0, {}, {}, 5, true},        // single player: no events
        {6, {59, 60}, {}, 0, false}, // reporting client: wishes only
        {11, {59, 60}, {}, 0, false},
        {4, {}, {}, 0, false},                          // other clients: nothing
        {3, {}, {64, 65, 61, 62, 63, 64, 65}, 0, true}, // hosting: one event per step
        {12, {}, {64, 65, 61, 62, 63, 64, 65}, 0, true},
    };
    for (const Case& c : cases) {
        // One game serves all the cases, so the queues and the refresh counter are cleared or the
        // events of the case before would be counted again.
        game->ClearClientQueue();
        game->ClearServerQueue();
        SW3Interface::ClearVehicleInfoRefreshCount();
        EFreeplay* fp = Freeplay(0, {{u"mod:x.q4p", 0}, {u"mod:lf.q4p", 0}});
        fp->mParameters.mBuyFactor = 1.0f;
        fp->SetMoney(1000);
        // The type is set after the freeplay and its money are in place, and put back to 0 at the
        // end of the case, so each case is prepared as a single player game.
        game->SetSessionType(c.type);
        UISw3VehicleList* list = List();
        list->Fill(BLWString(u"THW"), false);
        ASSERT_EQ(list->GetItemCount(), 2) << c.type;
        VehicleListItem* lf = list->GetItem(1);
        lf->Buy();
        // On a reporting client the pair queues 59 and 60 and leaves the local record alone. On a
        // host it queues 64 and 65, and the five steps below add 61, 62, 63, 64 and 65 in that
        // order.
        lf->Sell();
        EXPECT_EQ(lf->stock, 0) << c.type;
        // A purchase at 100 * 1.0 and the sale after it do not cancel out, so money other than
        // 1000 shows that the trade was carried out on this side.
        EXPECT_EQ(fp->GetMoney() != 1000, c.localChange) << c.type;
        if (IsHostingType(c.type) || c.type == 0) {
            lf->Ordered();
            lf->Returned();
            lf->RemoveDestroyed();
            lf->Bought();
            lf->Sold();
        }
        EXPECT_EQ(QueuedTypes(true), c.toServer) << c.type;
        EXPECT_EQ(QueuedTypes(false), c.toClients) << c.type;
        EXPECT_EQ(SW3Interface::GetVehicleInfoRefreshCount(), c.refreshes) << c.type;
        // A wish carries the unit's name and its list position, the same pair that
        // FindMarketRecord looks a record up by.
        for (const auto& e : game->GetServerQueue()) {
            auto* wish = dynamic_cast<MPMarketWishEvent*>(e.get());
            ASSERT_NE(wish, nullptr);
            EXPECT_EQ(wish->mUnitName, u"LF");
            EXPECT_EQ(wish->mIndex, 1);
        }
        for (const auto& e : game->GetClientQueue()) {
            auto* change = dynamic_cast<MPMarketChangeEvent*>(e.get());
            ASSERT_NE(change, nullptr);
            EXPECT_EQ(change->mUnitName, u"LF");
            EXPECT_EQ(change->mIndex, 1);
        }
        game->SetSessionType(0);
    }
}

TEST_F(Sw3VehicleListTest, OnlyOneOfTheOneOnlyTypeMayBeHad) {
    AddUnit(u"LF", 0, 100, VehicleListItem::kOneOnlyPrototype);
    AddUnit(u"RW", 0, 100, u"mod:rw.q4p");
    Campaign();
    UISw3VehicleList* list = List();
    list->Fill(BLWString(u"Fire Dept"), false);
    VehicleListItem* lf = list->GetItem(0);
    VehicleListItem* rw = list->GetItem(1);
    // For the one-only type, a vehicle in stock and one in service count alike: either is enough
    // to refuse another. RW has five in stock and is not limited.
    EXPECT_TRUE(lf->MayAddAnother());
    lf->inService = 1;
    EXPECT_FALSE(lf->MayAddAnother());
    lf->inService = 0;
    lf->stock = 1;
    EXPECT_FALSE(lf->MayAddAnother());
    rw->stock = 5;
    EXPECT_TRUE(rw->MayAddAnother());
    // The total adds stock and service over the whole list: 1 for LF and 5 for RW.
    EXPECT_EQ(list->GetTotalCount(), 6);
    EXPECT_EQ(list->FindByPrototype(BLWString(u"MOD:RW.Q4P")), rw) << "letter case ignored";
    EXPECT_EQ(list->FindByPrototype(BLWString(u"mod:none.q4p")), nullptr);
}

TEST_F(Sw3VehicleListTest, ADisabledRecordShowsTheTimeLeftWhereTheRowHasAPlace) {
    // Its own wording, whatever a test before it loaded into the table.
    GetStringTable()->Clear();
    // Minutes and seconds are filled in, the seconds with two digits: 125 gives 2:05. The %s in
    // this wording is not replaced and is expected to appear as it stands.
    GetStringTable()->Add(u"ID_PLANE_DURATION", u"back in %d:%02d %s");
    AddUnit(u"PLANE", 0, 100, u"mod:plane.q4p");
    Campaign();
    for (bool withDuration : {true, false}) {
        UISw3VehicleList* list = List(withDuration);
        list->Fill(BLWString(u"Fire Dept"), false);
        UISw3VehicleListElement* row = Row(list, 0);
        // The time is kept in the record while the unit is enabled but not shown. Disabling the
        // unit below brings it up without setting it again.
        list->SetRemainingTime(BLWString(u"PLANE"), 125);
        EXPECT_EQ(Shown(row, "textDuration"), u"<hidden>") << "enabled: none";
        list->SetEnabledByName(BLWString(u"plane"), false);
        EXPECT_TRUE(row->GetButton()->IsDisabled());
        EXPECT_EQ(Shown(row, "textDuration"), withDuration ? u"back in 2:05 %s" : u"<hidden>");
        // A negative time stands for none: the text goes away although the record is still
        // disabled.
        list->SetRemainingTime(0, -1);
        EXPECT_EQ(Shown(row, "textDuration"), u"<hidden>");
        list->SetEnabled(0, true);
        EXPECT_FALSE(row->GetButton()->IsDisabled());
    }
}

TEST_F(Sw3VehicleListTest, LockedRowsStayAsTheLockLeftThemThroughARefill) {
    for (const char16_t* id : {u"A", u"B", u"C"}) AddUnit(id, 2, 100, (std::u16string(u"mod:") + id).c_str());
    Campaign();
    UISw3VehicleList* list = List();
    list->Fill(BLWString(u"Ambulance"), false);
    // This enables row 1, disables the others and locks them in that state. The fill that follows
    // makes fresh, enabled records, and the rows must not take over their state.
    list->EnableOnlyRow(1);
    list->Fill(BLWString(u"Ambulance"), false);
    EXPECT_TRUE(Row(list, 0)->GetButton()->IsDisabled());
    EXPECT_FALSE(Row(list, 1)->GetButton()->IsDisabled());
    EXPECT_TRUE(Row(list, 2)->GetButton()->IsDisabled());
    // The record behind row 1 is enabled, so without the lock the refresh would switch its button
    // on again. EnableAllRows is what takes the locks away.
    list->DisableAllRows();
    list->RefreshItem(1);
    EXPECT_TRUE(Row(list, 1)->GetButton()->IsDisabled()) << "locked";
    list->EnableAllRows();
    EXPECT_FALSE(Row(list, 0)->GetButton()->IsDisabled());
    EXPECT_FALSE(Row(list, 0)->IsLocked());
}

TEST_F(Sw3VehicleListTest, CountsFollowAtMostOnceASecondWhileTheGameIsSetUp) {
    AddUnit(u"LF", 0, 100, u"mod:lf.q4p");
    Freeplay(0, {{u"mod:lf.q4p", 1}});
    UISw3VehicleList* list = List();
    g_raw = 10.0;
    list->Fill(BLWString(u"Fire Dept"), false);
    UISw3VehicleListElement* row = Row(list, 0);
    VehicleListItem* lf = list->GetItem(0);
    lf->stock = 7;
    list->Update();
    // The 7 is not shown because Update refreshes nothing before the game is set up. The 0 is what
    // the fill wrote, although the base lists one LF.
    EXPECT_EQ(Shown(row, "textCount"), u"0") << "not set up";
    // No such map exists, but the attempt is enough to mark the game as set up, which the next
    // line makes sure of.
    game->LoadMap(u"base:none.q4m");
    ASSERT_TRUE(game->IsSetUp());
    // This refresh happens at 10.0 and starts the second. At 10.9 just 0.9 has passed and the text
    // stays; at 11.0 exactly one second has passed, and that is enough.
    list->Update();
    EXPECT_EQ(Shown(row, "textCount"), u"7");
    lf->stock = 8;
    g_raw = 10.9;
    list->Update();
    EXPECT_EQ(Shown(row, "textCount"), u"7") << "within the second";
    g_raw = 11.0;
    list->Update();
    EXPECT_EQ(Shown(row, "textCount"), u"8");
    // A fill starts the second again from 0: the next update refreshes.
    lf = nullptr;
    list->Fill(BLWString(u"Fire Dept"), false);
    // The new record's 3 is not on screen yet. At 11.1 a mere 0.1 has passed since the fill, so
    // Update leaves the 0 standing.
    list->GetItem(0)->stock = 3;
    g_raw = 11.1;
    list->Update();
    EXPECT_EQ(Shown(Row(list, 0), "textCount"), u"0") << "the fill itself refreshed at 11.0";
    // The mode is changed on the freeplay itself. At 20.0 the second is long over, so the mode is
    // the reason why the 3 still does not appear.
    freeplay->mMode = 2;
    g_raw = 20.0;
    list->Update();
    EXPECT_EQ(Shown(Row(list, 0), "textCount"), u"0") << "never in the static campaign";
}

TEST_F(Sw3VehicleListTest, StockCountsComeFromTheFreeplayBase) {
    AddUnit(u"LF", 0, 100, u"mod:lf.q4p");
    AddUnit(u"RW", 0, 100, u"mod:rw.q4p");
    Campaign();
    UISw3VehicleList* list = List();
    list->Fill(BLWString(u"Fire Dept"), false);
    // A 9 that no source could supply: reading 0 afterwards shows that LoadStockCounts resets a
    // record and does not skip it when there is no freeplay.
    list->GetItem(0)->stock = 9;
    list->LoadStockCounts();
    EXPECT_EQ(list->GetItem(0)->stock, 0) << "no freeplay";
    mission.reset();
    EFreeplay* fp = Freeplay(0, {{u"mod:lf.q4p", 3}, {u"mod:rw.q4p", 0}});
    list->Fill(BLWString(u"Fire Dept"), false);
    ASSERT_EQ(list->GetItemCount(), 2);
    // Removed after the fill, so the RW record already exists while the base no longer knows its
    // type. Loading must then write 0 and not keep the planted 9.
    fp->mBaseVehicles.erase(BLWString(u"mod:rw.q4p"));
    list->GetItem(1)->stock = 9;
    list->LoadStockCounts();
    EXPECT_EQ(list->GetItem(0)->stock, 3);
    EXPECT_EQ(list->GetItem(1)->stock, 0) << "a type the freeplay does not count";
}

TEST_F(Sw3VehicleListTest, AVehicleBackAtTheBaseOrDestroyedCountsForTheRecordOfItsPrototype) {
    AddUnit(u"LF", 0, 100, u"mod:lf.q4p");
    AddUnit(u"RW", 0, 100, u"mod:rw.q4p");
    Campaign();
    UISw3VehicleList* list = List();
    list->Fill(BLWString(u"Fire Dept"), false);
    VehicleListItem* rw = list->GetItem(1);
    rw->inService = 2;
    // The prototype's file is spelled MOD:rw.q4p and the unit's mod:rw.q4p; the match between
    // vehicle and record ignores letter case.
    EPrototype prototype(0, BLWString(u""), BLWString(u"RW"), BLWString(u"MOD:rw.q4p"), EPrototype::New{});
    EObject vehicle;
    vehicle.mPrototype = &prototype;
    // A return moves one vehicle from service to stock: 2 and 0 become 1 and 1. A destroyed one
    // just leaves service, so the stock stays at 1 and service drops to 0.
    list->OnVehicleReturned(&vehicle);
    EXPECT_EQ(rw->stock, 1);
    EXPECT_EQ(rw->inService, 1);
    list->OnVehicleDestroyed(&vehicle);
    EXPECT_EQ(rw->stock, 1);
    EXPECT_EQ(rw->inService, 0);
    EXPECT_EQ(list->GetItem(0)->inService, 0) << "the other record untouched";
    EPrototype other(0, BLWString(u""), BLWString(u"X"), BLWString(u"mod:x.q4p"), EPrototype::New{});
    vehicle.mPrototype = &other;
    // A prototype without a record and a null vehicle are both passed over. The total of 1 is the
    // RW in stock, unchanged.
    list->OnVehicleReturned(&vehicle);
    list->OnVehicleDestroyed(nullptr);
    EXPECT_EQ(list->GetTotalCount(), 1);
    // Locals are destroyed in reverse order, so other goes before vehicle. The pointer is cleared
    // so that the vehicle does not end its life pointing at a dead prototype.
    vehicle.mPrototype = nullptr;
}

TEST_F(Sw3VehicleListTest, ARowUnderThePointerComesToTheFront) {
    AddUnit(u"A", 0, 1, u"mod:a");
    AddUnit(u"B", 0, 1, u"mod:b");
    Campaign();
    UISw3VehicleList* list = List();
    list->Fill(BLWString(u"Fire Dept"), false);
    UISw3VehicleListElement* second = Row(list, 1);
    EXPECT_NE(list->GetFirstChild(), second);
    // The first update, with the button in its normal state, must not move the row; without this
    // step the later check could not tell the highlight from the mere call.
    second->Update();
    EXPECT_NE(list->GetFirstChild(), second) << "normal: stays";
    second->GetButton()->Highlight();
    second->Update();
    EXPECT_EQ(list->GetFirstChild(), second);
}

} // namespace
