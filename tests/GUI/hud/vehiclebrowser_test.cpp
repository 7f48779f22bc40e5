// The vehicle browser: its build from the shipped layout, opening and closing, the
// auto-close countdown, the choice of a vehicle, the forwarding to its list and the market
// events that reach its records.

#include "hudtestutil.h"
#include "ordertestutil.h"

#include "GUI/Sw3Dialog.h"
#include "GUI/Sw3GameDisplay.h"
#include "GUI/Sw3VehicleList.h"
#include "GUI/hud/CSw3MinimapIcons.h"
#include "GUI/ingame/Sw3ResultDisplay.h"
#include "Game/freeplay/EOrderStack.h"
#include "Game/mission/EMissionDisplay.h"
#include "Game/objects/EObject.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "ui/cursor/UIMouseCursor.h"

namespace {

using ordertest::CrewSpec;

// Drives the vehicle browser through a campaign mission with three vehicles in two departments.
// The fire browser then holds FireTruck as record 0 and Ladder as record 1, police holds one
// record and ambulance none. The tests address records by these indexes, so another vehicle added
// to SetUp belongs after them.
class VehicleBrowserTest : public ordertest::OrderingTest {
protected:
    // The firefighter has to exist before the trucks, because their crew lists take its pointer.
    // The department number is not the index into VehicleBrowsers: PatrolCar is added with 1 and
    // turns up in VehicleBrowsers[2].
    void SetUp() override {
        OrderingTest::SetUp();
        StartMission();
        firefighter = AddPersonnel({u"Firefighter", 100, 1, u"mod:ff.q4p"});
        truck = AddVehicle(u"FireTruck", 0, 1200, u"mod:truck.q4p", 4, {{firefighter, 4}});
        ladder = AddVehicle(u"Ladder", 0, 2000, u"mod:ladder.q4p", 2, {{firefighter, 2}});
        AddVehicle(u"PatrolCar", 1, 600, u"mod:patrol.q4p", 2, {});
        BuildPanels();
    }
    // Gives null both for an unknown id and for an element that is not a general button. Tests
    // that use the result without a check rely on the shipped layout having that button.
    UIGeneralButton* Button(CSw3VehicleBrowser* browser, const char* id) {
        UIBase* b = browser->FindById(id);
        return b ? b->AsGeneralButton() : nullptr;
    }
    UIElement* Element(CSw3VehicleBrowser* browser, const char* id) {
        UIBase* b = browser->FindById(id);
        return b ? b->AsElement() : nullptr;
    }
    // The list row button that shows the record.
    UIGeneralButton* RowButton(int item) {
        // Rows are searched instead of records because the list scrolls and a row can show
        // different records over time. A record with no visible row gives null, so callers that
        // are unsure assert the result first.
        for (UIListElement* row : Fire()->GetVehicleList()->GetRows())
            if (!row->IsHidden() && row->GetItemIndex() == item)
                return static_cast<UISw3VehicleListElement*>(row)->GetButton();
        return nullptr;
    }
    void PointerAt(int x, int y) { manager->GetCursor()->SetPosition(x, y); }

    // Null until SetUp fills them. The test framework makes a new fixture object for every test,
    // so nothing carries over from one test to the next.
    EPersonnelUnit* firefighter = nullptr;
    EVehicleUnit* truck = nullptr;
    EVehicleUnit* ladder = nullptr;
};

TEST_F(VehicleBrowserTest, BuildsClosedAtItsSlideWithTheHelpButtonOutAndTheButtonsDisabled) {
    CSw3VehicleBrowser* browser = Fire();
    ASSERT_TRUE(browser->IsAttached());
    EXPECT_EQ(browser->GetMode(), CSw3Dialog::kModeSlide);
    // Base 0 with a slide offset of -581 puts the closed place to the left of the open one.
    EXPECT_EQ(browser->GetBaseX(), 0.0f);
    EXPECT_EQ(browser->GetSlideOffsetX(), -581.0f);
    EXPECT_FLOAT_EQ(browser->GetDuration(), 0.2f);
    EXPECT_FALSE(browser->IsOpen());
    EXPECT_TRUE(browser->IsAutoCloseEnabled());
    EXPECT_EQ(browser->FindById("btnHelpEquip"), nullptr) << "taken out of the layout";
    for (const char* id : {"btnHelpVehicle", "btnCountUp", "btnCountDown", "btnFreeplayBuy",
                           "btnFreeplaySell", "btnTargetOk"}) {
        ASSERT_NE(Button(browser, id), nullptr) << id;
        EXPECT_TRUE(Button(browser, id)->IsDisabled()) << id;
    }
    // An assertion, not an expectation: the next line dereferences record 0 and must not run on a
    // shorter list.
    ASSERT_EQ(browser->GetEntryCount(), 2);
    EXPECT_EQ(browser->GetVehicleList()->GetItem(0)->GetUnitName(), u"FireTruck");
    EXPECT_EQ(SW3Interface::VehicleBrowsers[2]->GetEntryCount(), 1) << "police";
    EXPECT_FALSE(SW3Interface::VehicleBrowsers[0]->HasEntries()) << "no ambulance";
}

// Every element the browser binds must be in the layout: one left out fails the build.
TEST_F(VehicleBrowserTest, ALayoutLackingAnElementIsRefused) {
    for (const char* id : {"btnClose", "listVehicles", "textChoosePers", "btnTargetOk"}) {
        WriteShipped("gui/VehicleBrowser/VehicleBrowser.xml", std::string("id=\"") + id + "\"",
                     "id=\"renamed\"");
        // The console is compared as a whole below, so lines from building the panels or from the
        // previous pass have to go first.
        GetConsole()->Clear();
        CSw3VehicleBrowser browser;
        browser.Open();
        EXPECT_FALSE(browser.IsAttached()) << id;
        // Comparing the whole output also checks that the refused build reports the one missing id
        // and nothing else.
        EXPECT_EQ(ConsoleLines(),
                  std::vector<std::string>{std::string("?CSw3VehicleBrowser: missing element '") + id + "'"});
        EXPECT_FALSE(browser.HasEntries());
        // Nothing is expected of these two calls except that they return: a browser that was
        // refused must still bear being opened and updated.
        browser.OpenAnimated(0.0f);
        browser.Update();
        // Puts the unchanged layout back, so the media is whole again once the last pass is over.
        WriteShipped("gui/VehicleBrowser/VehicleBrowser.xml");
    }
}

TEST_F(VehicleBrowserTest, OpeningStartsTheCountdownAndClosingClearsTheSelection) {
    CSw3VehicleBrowser* browser = Fire();
    // Hidden on purpose before opening. Otherwise the checks below would also pass if opening
    // showed nothing and the elements had simply been visible from the start.
    Element(browser, "textChooseVehicle")->Hide();
    browser->SetButtonsVisible(false);
    browser->OpenAnimated(0.0f);
    EXPECT_TRUE(browser->IsOpen());
    EXPECT_EQ(browser->GetCountdown(), 15.0f);
    EXPECT_FALSE(Element(browser, "textChooseVehicle")->IsHidden());
    EXPECT_TRUE(browser->IsPersonnelHintShown());
    for (const char* id :
         {"btnHelpVehicle", "btnCountUp", "btnCountDown", "btnFreeplayBuy", "btnFreeplaySell"})
        EXPECT_FALSE(Button(browser, id)->IsHidden()) << id;
    // Either state will do, since the rule is that the target button cannot be pressed just after
    // opening.
    EXPECT_TRUE(Button(browser, "btnTargetOk")->IsHidden() || Button(browser, "btnTargetOk")->IsDisabled());

    // Gives closing something to undo: a selected record and an open info panel. Afterwards the
    // selection is -1, which stands for no record.
    browser->GetVehicleList()->SetSelected(1);
    Info()->ShowUnit(ladder);
    ASSERT_TRUE(Info()->IsOpen());
    browser->CloseAnimated();
    EXPECT_EQ(browser->GetVehicleList()->GetSelected(), -1);
    EXPECT_FALSE(Info()->IsOpen()) << "the info panel closes along";
    EXPECT_EQ(browser->GetCountdown(), 0.0f);
}

// The pointer resting on the browser keeps it open; 15 s away closes it, unless the info
// panel is open or an order is being placed.
TEST_F(VehicleBrowserTest, AutoCloseCountsOnlyWhileThePointerIsAway) {
    CSw3VehicleBrowser* browser = Fire();
    browser->OpenAnimated(0.0f);
    // 10 frames of 0.25 s make 2.5 s, well beyond the 0.2 s slide, so the browser rests at its
    // open place when the pointer is put on it.
    for (int i = 0; i < 10; ++i) Frame(0.25f); // the slide ends
    PointerAt(40, 200);
    for (int i = 0; i < 80; ++i) Frame(0.25f);
    EXPECT_TRUE(browser->IsOpen()) << "20 s with the pointer inside";
    // The countdown is still at its full 15 s, so time with the pointer inside is not merely
    // tolerated but never taken off.
    EXPECT_EQ(browser->GetCountdown(), 15.0f);

    PointerAt(900, 700);
    Info()->ShowUnit(truck);
    for (int i = 0; i < 80; ++i) Frame(0.25f);
    EXPECT_TRUE(browser->IsOpen()) << "the info panel is open";
    Info()->CloseAnimated();
    // 56 frames of 0.25 s are 14 s. The browser being still open shows that the 20 s with the info
    // panel open used up at most about one second of the countdown.
    for (int i = 0; i < 56; ++i) Frame(0.25f);
    EXPECT_TRUE(browser->IsOpen()) << "14 s";
    // 8 more frames bring the total to 16 s. The extra second leaves room for frames in which the
    // info panel may still have been closing.
    for (int i = 0; i < 8; ++i) Frame(0.25f);
    EXPECT_FALSE(browser->IsOpen()) << "15 s";
    EXPECT_EQ(browser->GetCountdown(), 0.0f);
}

TEST_F(VehicleBrowserTest, AnEmptyDepartmentClosesOnTheFirstFrame) {
    CSw3VehicleBrowser* ambulance = SW3Interface::VehicleBrowsers[0];
    ambulance->OpenAnimated(0.0f);
    ASSERT_TRUE(ambulance->IsOpen());
    // One frame of 16 ms is far too short for the 15 s countdown, so it is the empty list that
    // closes the browser.
    Frame(0.016f);
    EXPECT_FALSE(ambulance->IsOpen());
}

TEST_F(VehicleBrowserTest, TheSameDepartmentKeepsTheListAndItsSelection) {
    CSw3VehicleBrowser* browser = Fire();
    // The record's address is kept to tell a list left alone from one rebuilt with equal contents.
    VehicleListItem* second = browser->GetVehicleList()->GetItem(1);
    browser->GetVehicleList()->SetSelected(1);
    browser->SetDepartment(BLWString(u"FIRE DEPT"));
    EXPECT_EQ(browser->GetVehicleList()->GetItem(1), second);
    EXPECT_EQ(browser->GetVehicleList()->GetSelected(), 1);
    // The unit is called Ladder, so this also checks that names are matched without regard to
    // case.
    EXPECT_TRUE(browser->IsVehicleSelected("ladder"));
    EXPECT_FALSE(browser->IsVehicleSelected("FireTruck"));
}

TEST_F(VehicleBrowserTest, TheCloseButtonDoesNothingWhileRestricted) {
    CSw3VehicleBrowser* browser = Fire();
    struct Case {
        // A plain function pointer is enough because the lambdas below capture nothing and get the
        // browser as their argument.
        void (*restrict)(CSw3VehicleBrowser*);
        bool closes;
    };
    const Case cases[] = {{[](CSw3VehicleBrowser*) {}, true},
                          {[](CSw3VehicleBrowser* b) { b->AllowOnlyEntry(1); }, false},
                          {[](CSw3VehicleBrowser* b) { b->LockAllEntries(); }, false},
                          {[](CSw3VehicleBrowser* b) {
                               b->LockAllEntries();
                               b->UnlockAllEntries();
                           },
                           true}};
    for (const Case& c : cases) {
        // Lifts the restriction of the previous case; without this the lock of one case would
        // decide the result of the next.
        browser->UnlockAllEntries();
        browser->OpenAnimated(0.0f);
        c.restrict(browser);
        // The click is expected to be taken in every case, also when the browser stays open. The
        // restriction lies in what the browser does with the click, not in a disabled button.
        EXPECT_TRUE(Click(browser->GetCloseButton()));
        EXPECT_EQ(!browser->IsOpen(), c.closes);
        // The restricted cases leave the browser open, so it is closed here to give the next pass
        // the same start.
        browser->CloseAnimated();
    }
    browser->AllowOnlyEntry(1);
    EXPECT_TRUE(browser->IsRestricted());
    EXPECT_TRUE(RowButton(0)->IsDisabled());
    EXPECT_FALSE(RowButton(1)->IsDisabled());
}

// A press on a row hands the selected unit to the info panel and hides the browser's own
// buttons until it opens again.
TEST_F(VehicleBrowserTest, APressOnARowShowsTheUnitInTheInfoPanel) {
    CSw3VehicleBrowser* browser = Fire();
    browser->OpenAnimated(0.0f);
    ASSERT_NE(RowButton(1), nullptr);
    EXPECT_TRUE(Press(RowButton(1)));
    EXPECT_EQ(browser->GetVehicleList()->GetSelected(), 1);
    EXPECT_TRUE(Info()->IsOpen());
    EXPECT_EQ(Narrow(Info()->GetSheet().unitName), "Ladder");
    EXPECT_FALSE(browser->AreButtonsShown());
    EXPECT_TRUE(Button(browser, "btnCountUp")->IsHidden());
    EXPECT_TRUE(Element(browser, "textChooseVehicle")->IsHidden());
    // Closing and opening again is what brings the buttons back after a row press hid them.
    browser->CloseAnimated();
    browser->OpenAnimated(0.0f);
    EXPECT_FALSE(Button(browser, "btnCountUp")->IsHidden());

    // The voice commands' ways in.
    EXPECT_TRUE(browser->ChooseVehicle(truck));
    EXPECT_EQ(Narrow(Info()->GetSheet().unitName), "FireTruck");
    // Null is refused with false, so a caller can pass on the result of a failed lookup.
    EXPECT_FALSE(browser->ChooseVehicle(nullptr));
    EXPECT_TRUE(browser->SelectVehicle(BLWString(u"ladder")));
    EXPECT_EQ(browser->GetVehicleList()->GetSelected(), 1);
    EXPECT_FALSE(browser->SelectVehicle(BLWString(u"PatrolCar"))) << "another department's";
}

TEST_F(VehicleBrowserTest, ForwardsToTheListByIndexAndByUnitName) {
    CSw3VehicleBrowser* browser = Fire();
    UISw3VehicleList* list = browser->GetVehicleList();
    // The setters accept a wide name, a narrow name or an index. Names match in any case: ladder
    // finds Ladder and FIRETRUCK finds FireTruck.
    browser->SetVehicleEnabled(BLWString(u"ladder"), false);
    EXPECT_TRUE(list->GetItem(1)->disabled);
    browser->SetVehicleEnabled(1, true);
    EXPECT_FALSE(list->GetItem(1)->disabled);
    browser->SetVehicleEnabled("FIRETRUCK", false);
    EXPECT_TRUE(list->GetItem(0)->disabled);
    // A name without a record must pass quietly; neither record is expected to change.
    browser->SetVehicleEnabled("nobody", true);
    browser->SetVehicleBlinking("Ladder", true);
    EXPECT_TRUE(list->GetItem(1)->blinking);
    browser->SetVehicleBlinking(1, false);
    EXPECT_FALSE(list->GetItem(1)->blinking);
    struct Case {
        float seconds;
        int32_t shown;
    };
    // Seconds are rounded up, so a running countdown does not show 0 early: 12.2 gives 13, 12.0
    // stays 12 and 0.01 gives 1. Negative time is held at 0.
    for (const Case& c : {Case{12.2f, 13}, Case{12.0f, 12}, Case{-0.5f, 0}, Case{0.01f, 1}}) {
        browser->SetPlaneCountdown("FireTruck", c.seconds);
        EXPECT_EQ(list->GetItem(0)->remainingSeconds, c.shown) << c.seconds;
    }
    // 3e12 seconds do not fit the 32-bit field, and converting such a float directly would be
    // undefined, so the value has to be limited first.
    browser->SetPlaneCountdown(1, 3e12f);
    EXPECT_EQ(list->GetItem(1)->remainingSeconds, 2147483647) << "held within 32 bits";
    // Here the search key is the prototype path, not the unit name, and its case does not matter
    // either.
    EXPECT_EQ(browser->FindEntry(BLWString(u"MOD:LADDER.Q4P")), list->GetItem(1));
    list->GetItem(0)->stock = 2;
    list->GetItem(0)->inService = 1;
    list->GetItem(1)->stock = 4;
    // The count adds stock and vehicles in service over the records: 2 + 1 for FireTruck and 4 + 0
    // for Ladder make 7.
    EXPECT_EQ(browser->CountVehicles(), 7);
}

// Returned and destroyed vehicles change the stock only in a freeplay outside its static
// campaign.
TEST_F(VehicleBrowserTest, ReturnedAndDestroyedVehiclesCountOnlyInFreeplay) {
    EObject vehicle;
    // The path is the one record 0 was added with, while the name TRUCK differs from the unit name
    // FireTruck.
    EPrototype prototype(0, BLWString(u""), BLWString(u"TRUCK"), BLWString(u"mod:truck.q4p"),
                         EPrototype::New{});
    vehicle.mPrototype = &prototype;
    VehicleListItem* record = Fire()->GetVehicleList()->GetItem(0);
    record->inService = 2;
    Fire()->OnVehicleReturned(&vehicle);
    Fire()->OnVehicleDestroyed(&vehicle);
    EXPECT_EQ(record->inService, 2) << "a campaign mission";
    for (int mode : {0, 2}) {
        StartFreeplay(100000, mode);
        // Reset in each pass, because mode 0 changes both numbers and mode 2 must start from the
        // same 0 and 2.
        record->stock = 0;
        record->inService = 2;
        Fire()->OnVehicleReturned(&vehicle);
        Fire()->OnVehicleDestroyed(&vehicle);
        // In mode 0 the return turns stock 0 and service 2 into 1 and 1, then the loss lowers
        // service to 0 and leaves stock at 1. Mode 2 is the static campaign and keeps 0 and 2.
        EXPECT_EQ(record->stock, mode == 2 ? 0 : 1) << mode;
        EXPECT_EQ(record->inService, mode == 2 ? 2 : 0) << mode;
    }
    // Locals are destroyed in reverse order, so the prototype goes before the vehicle. Clearing
    // the pointer keeps the vehicle's destructor from meeting a dead prototype.
    vehicle.mPrototype = nullptr;
}

// Market events name the unit and the sender's index; the receiver's record of that unit
// takes the change even when the lists are ordered differently.
TEST_F(VehicleBrowserTest, MarketChangesReachTheRecordOfTheUnit) {
    VehicleListItem* ladderRecord = Fire()->GetVehicleList()->GetItem(1);
    ladderRecord->stock = 3;
    Sw3GameDisplay& display = Sw3GameDisplay::Instance();
    struct Case {
        int change, index;
        int32_t stock, inService;
    };
    // The rows build on each other, starting from stock 3 and service 0. Change 0 moves one from
    // stock to service, 1 moves it back, 2 takes it out of service for good, 3 adds one to stock
    // and 4 removes one. The indexes 0 and 7 are wrong for Ladder on purpose: the name decides.
    const Case cases[] = {{0, 1, 2, 1}, {1, 0, 3, 0}, {3, 7, 4, 0}, {4, 1, 3, 0}, {0, 1, 2, 1}, {2, 1, 2, 0}};
    for (const Case& c : cases) {
        display.ApplyMarketChange(c.change, u"Ladder", c.index);
        EXPECT_EQ(ladderRecord->stock, c.stock) << c.change;
        EXPECT_EQ(ladderRecord->inService, c.inService) << c.change;
    }
    display.ApplyMarketChange(3, u"Nobody", 0);
    // The total is Ladder's stock of 2 and nothing else, so the unknown unit did not fall back on
    // index 0, FireTruck.
    EXPECT_EQ(Fire()->CountVehicles(), 2);
}

// The objectives panel makes room for an opening browser: to its partial place while its
// ticker runs, else closed; a panel at its partial place already is left alone.
TEST_F(VehicleBrowserTest, AnOpeningBrowserMakesTheObjectivesPanelGiveWay) {
    Write("gui/Objectives/objectives.xml", hudtest::ObjectivesLayout());
    Write("gui/px.dds", uitest::MakeDds(4, 4));
    Write("Fonts/t.def", ordertest::Font());
    Write("Fonts/t.dds", uitest::MakeDds(128, 256));
    // The interface manager destroys this panel at the end of the test. The global pointer has to
    // be cleared along with it, or later code would find a deleted panel.
    auto* objectives = new CSw3Objectives();
    SW3Interface::Objectives = objectives;
    objectives->Open();
    objectives->CloseNow();
    ASSERT_TRUE(objectives->IsAttached());
    struct Case {
        bool ticker;
        bool partial, open;
    };
    for (const Case& c : {Case{false, false, false}, Case{true, true, true}}) {
        // Each pass starts from a fully opened panel, so the partial place reached in one case
        // cannot pass for the result of another.
        objectives->CloseNow();
        objectives->OpenAnimated(0.0f);
        ASSERT_TRUE(objectives->IsOpen());
        objectives->SetTickerActive(c.ticker);
        Fire()->OpenAnimated(0.0f);
        EXPECT_EQ(objectives->IsPartial(), c.partial) << c.ticker;
        EXPECT_EQ(objectives->IsOpen(), c.open) << c.ticker;
        Fire()->CloseAnimated();
    }
    // Partial already: nothing changes.
    Fire()->OpenAnimated(0.0f);
    // The last pass ran with the ticker on and left the panel at its partial place, so this
    // opening meets it there.
    EXPECT_TRUE(objectives->IsPartial());
    EXPECT_TRUE(objectives->IsOpen());
    manager->DestroyElement(objectives);
    SW3Interface::Objectives = nullptr;
}

} // namespace

namespace {

// The scripts' marks: the first record of the name blinks and becomes the first row shown;
// an unknown name or the other browser changes nothing. The flag stops the auto-close.
TEST_F(VehicleBrowserTest, TheScriptsMarkAVehicleAndStopTheAutoClose) {
    // Adds ExtraA to ExtraL as records 2 to 13, which makes 14 with the two trucks. ExtraK has i =
    // 10 and is therefore record 12.
    for (int i = 0; i < 12; ++i) {
        const std::u16string id = u"Extra" + std::u16string(1, char16_t(u'A' + i));
        AddVehicle(id.c_str(), 0, 100, u"mod:extra.q4p", 1, {});
    }
    Fire()->SetHighlightNew(false);
    UISw3VehicleList* list = Fire()->GetVehicleList();
    ASSERT_EQ(Fire()->GetEntryCount(), 14);
    const int rows = int(list->GetRows().size());
    ASSERT_LT(rows, 14) << "the list must scroll for this test";

    Game::MarkFireBrowserVehicle("EXTRAK", true);
    EXPECT_TRUE(list->GetItem(12)->blinking);
    // The list cannot scroll past its last full page. With 6 rows, for instance, the first record
    // shown could be at most 14 - 6 = 8, although the marked one is 12.
    EXPECT_EQ(list->GetFirstShown(), std::min(12, 14 - rows));
    Game::MarkFireBrowserVehicle("Ladder", true);
    EXPECT_TRUE(list->GetItem(1)->blinking);
    EXPECT_EQ(list->GetFirstShown(), 1);
    Game::MarkFireBrowserVehicle("Ladder", false);
    EXPECT_FALSE(list->GetItem(1)->blinking);
    Game::MarkFireBrowserVehicle("Nobody", true);
    Game::MarkAmbulanceBrowserVehicle("FireTruck", true);
    Game::MarkFireBrowserVehicle(nullptr, true);
    // None of the three calls above moves the list: an unknown name, a fire unit marked in the
    // ambulance browser, and a null name.
    EXPECT_EQ(list->GetFirstShown(), 1);
    // Marks add up: record 12 still blinks after the list moved on to Ladder, whose own mark was
    // taken off again.
    for (int i = 0; i < 14; ++i) EXPECT_EQ(list->GetItem(i)->blinking, i == 12) << i;

    Game::SetVehicleBrowsersFlag(false);
    for (CSw3VehicleBrowser* browser : SW3Interface::VehicleBrowsers)
        EXPECT_FALSE(browser->IsAutoCloseEnabled());
    PointerAt(1000, 700);
    Fire()->OpenAnimated(0.0f);
    for (int i = 0; i < 80; ++i) Frame(0.25f);
    EXPECT_TRUE(Fire()->IsOpen()) << "twenty seconds away and still open";
    Game::SetVehicleBrowsersFlag(true);
    for (CSw3VehicleBrowser* browser : SW3Interface::VehicleBrowsers)
        EXPECT_TRUE(browser->IsAutoCloseEnabled());
}

// A vehicle that leaves the running map reaches the browsers through the game display: back
// in stock, or gone for good when it is a wreck; the end of the whole map counts nothing, and
// a client waits for the host's own events.
TEST_F(VehicleBrowserTest, AVehicleLeavingTheMapReachesTheBrowsersThroughTheScene) {
    StartFreeplay(100000, 0);
    EPrototype prototype(0, BLWString(u""), BLWString(u"TRUCK"), BLWString(u"mod:truck.q4p"),
                         EPrototype::New{});
    VehicleListItem* record = Fire()->GetVehicleList()->GetItem(0);
    // Vehicles are made on the heap because the scene deletes them on removal. They share the
    // test's local prototype, which outlives them since they are all removed before the test ends.
    auto add = [&](bool wreck) {
        auto* vehicle = new EVehicle();
        vehicle->mPrototype = &prototype;
        vehicle->mWreck = wreck;
        GetScene()->AddActor(vehicle, false);
        return vehicle;
    };
    record->stock = 0;
    record->inService = 3;
    // The scene deletes what it removes.
    GetScene()->RemoveActor(add(false));
    EXPECT_EQ(record->stock, 1);
    EXPECT_EQ(record->inService, 2);
    GetScene()->RemoveActor(add(true));
    EXPECT_EQ(record->stock, 1);
    EXPECT_EQ(record->inService, 1);

    // Puts a vehicle on the map so that Clear has one to remove. It is no wreck, so an ordinary
    // removal would have raised the stock to 2.
    add(false);
    GetScene()->Clear();
    EXPECT_EQ(record->stock, 1) << "the map's end returns nothing";
    EXPECT_EQ(record->inService, 1);

    // Session type 6 makes this game a client, whose removals leave the records alone. The type is
    // set back to 0 afterwards for the teardown.
    game->SetSessionType(6);
    GetScene()->RemoveActor(add(false));
    EXPECT_EQ(record->stock, 1) << "a client counts by the host's events";
    game->SetSessionType(0);
}

// The game's order stack locks the fire plane's entry after an order and frees it once its
// time is over; it reaches the browsers through the interface's display.
class VehicleLockTest : public ordertest::OrderingTest {
protected:
    void SetUp() override {
        OrderingTest::SetUp();
        StartMission();
        // The prototype gets the same path as the FirePlane record and the order, which ties the
        // three together. The cast gives null if kind 3 is not a vehicle prototype, and the
        // assertion then ends SetUp.
        auto* plane = dynamic_cast<EPrototypeVehicle*>(
            GetPrototypeManager()->CreatePrototype(3, BLWString(u"mod:"), BLWString(kPlane)));
        ASSERT_NE(plane, nullptr);
        plane->mTaskType = 9;
        AddVehicle(u"FireTruck", 0, 1200, u"mod:truck.q4p", 4, {});
        // Our catalogue names the fire plane otherwise; the lock finds it by its type.
        AddVehicle(u"FirePlane", 0, 3000, kPlane, 2, {}, {}, 3, 70);
        BuildPanels();
        sw3::InstallResultScreens();
        SW3Interface::IngamePage = &page;
        SW3Interface::MinimapIcons = &icons;
    }
    // Undoes SetUp in reverse. The interface's globals point at members of this fixture, so they
    // must be cleared before it is destroyed, and the base class comes last.
    void TearDown() override {
        SW3Interface::MinimapIcons = nullptr;
        SW3Interface::IngamePage = nullptr;
        sw3::UninstallResultScreens();
        OrderingTest::TearDown();
    }
    // Advances the game in steps of 0.05 s, 20 to the second; adding 0.5 rounds the step count to
    // the nearest whole number, so 60.5 s makes 1210 steps. The clock ticks before the order stack
    // updates, so the stack sees the new time. The cast is needed because the game hands out its
    // clock as const.
    void Run(float seconds) {
        auto& clock = const_cast<GameClock&>(game->GetClock());
        for (int i = 0; i < int(seconds * 20.0f + 0.5f); ++i) {
            clock.Tick(0.0f, 20, 1.0f);
            game->GetOrderStack().Update(0.05f);
        }
    }
    // FirePlane is the second fire vehicle added in SetUp, hence record 1.
    VehicleListItem* Plane() { return Fire()->GetVehicleList()->GetItem(1); }

    static constexpr const char16_t* kPlane = u"mod:Prototypes/Vehicles/LockTest/plane.q4p";
    UISw3Page page;
    CSw3MinimapIcons icons;
};

TEST_F(VehicleLockTest, AnAircraftOrderLocksItsEntryInTheBrowserFor180Seconds) {
    EXPECT_TRUE(GetMissionDisplay()->HasInterface());
    ASSERT_NE(Plane(), nullptr);
    ASSERT_EQ(Plane()->GetUnitName(), u"FirePlane");
    Run(1.0f); // a lock started at time 0 would never count
    EOrder order;
    order.mPrototype = BLWString(kPlane);
    order.mPrice = 3000;
    order.mSpeed = 7.0f;
    order.mTimeLeft = 30.0f;
    // Pushing replaces the 30 s set above with the computed 0.5 s. It also locks the entry at
    // once: the plane is checked as disabled before any further update runs.
    game->GetOrderStack().InternalPush(order, 0);
    ASSERT_EQ(game->GetOrderStack().GetPending().size(), 1u);
    EXPECT_FLOAT_EQ(game->GetOrderStack().GetPending()[0].mTimeLeft, 0.5f)
        << "the air route's factor (1.0) over the speed's share";
    EXPECT_TRUE(Plane()->disabled);
    EXPECT_FALSE(Fire()->GetVehicleList()->GetItem(0)->disabled) << "only the plane";

    // The order itself is due after 0.5 s, so the lock clearly outlasts it. Of 180 s, 119.5
    // remain, shown rounded up as 120.
    Run(60.5f);
    EXPECT_TRUE(Plane()->disabled);
    EXPECT_EQ(Plane()->remainingSeconds, 120);
    // Together with the first run this makes 180.5 s, just past the end of the lock.
    Run(120.0f);
    EXPECT_FALSE(Plane()->disabled);

    // The quest's unlock and lock name a unit in whichever browser holds it.
    GetMissionDisplay()->SelectVehicle("firetruck", 0);
    EXPECT_TRUE(Fire()->GetVehicleList()->GetItem(0)->disabled);
    // 0 locks the entry and 1 unlocks it; another value such as 7 leaves it as it was, here still
    // locked by the call before.
    GetMissionDisplay()->SelectVehicle("FireTruck", 7);
    EXPECT_TRUE(Fire()->GetVehicleList()->GetItem(0)->disabled) << "neither lock nor unlock";
    GetMissionDisplay()->SelectVehicle("FireTruck", 1);
    EXPECT_FALSE(Fire()->GetVehicleList()->GetItem(0)->disabled);
    GetMissionDisplay()->SelectVehicle("nobody", 0);

    // The display reports an interface as long as this page pointer is set, so clearing it is
    // enough to turn the answer to false.
    SW3Interface::IngamePage = nullptr;
    EXPECT_FALSE(GetMissionDisplay()->HasInterface());
}

} // namespace
