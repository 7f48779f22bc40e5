// The vehicle info panel and its order sheet: filling the sheet from the catalogue, the
// seats and their default crew, prices in campaign and freeplay, the buttons' rules, the
// pause it makes, required clicks, and the orders handed to the order stack.

#include "ordertestutil.h"

#include "Game/freeplay/EOrderStack.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/state/GameVariables.h"
#include "platform/os/random.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/safeformat.h"
#include "ui/cursor/UIMouseCursor.h"
#include "ui/elements/UIStaticBitmap.h"

#include <cmath>
#include <sstream>

namespace {

using ordertest::CrewSpec;

class VehicleInfoTest : public ordertest::OrderingTest {
protected:
    void SetUp() override { OrderingTest::SetUp(); }
    // A vehicle of `seats` seats whose crew is the listed types with their default counts.
    EVehicleUnit* Vehicle(int seats, const std::vector<std::pair<CrewSpec, int>>& crew, int sendMode = 3,
                          int equipment = 0, int speed = 100, const char16_t* id = u"FireTruck") {
        std::vector<std::pair<EPersonnelUnit*, int>> places;
        for (const auto& [spec, count] : crew) places.push_back({AddPersonnel(spec), count});
        std::vector<EEquipmentUnit*> items;
        for (int i = 0; i < equipment; ++i)
            items.push_back(AddEquipment((std::u16string(u"EQ") + char16_t(u'A' + i)).c_str()));
        return AddVehicle(id, 0, 1200, u"mod:truck.q4p", seats, places, items, sendMode, speed);
    }
    // Chosen as a press on its row does.
    void Choose(EVehicleUnit* unit) {
        Fire()->OpenAnimated(0.0f);
        Info()->ShowUnit(unit);
    }
    UISw3SimpleButton* Seat(int i) { return Info()->GetSeatButton(i); }
    static std::string Image(UIGeneralButton* button, int state) {
        return button->GetStateLook(state).image ? "set" : "none";
    }
    EPerson* AddPersonOf(const char16_t* prototypeFile) {
        prototypes.push_back(std::make_unique<EPrototype>(0, BLWString(u""), BLWString(u"P"),
                                                          BLWString(prototypeFile), EPrototype::New{}));
        auto* person = new EPerson();
        person->mPrototype = prototypes.back().get();
        GetScene()->AddActor(person, false);
        return person;
    }
    void TearDown() override {
        scene.reset();
        prototypes.clear();
        OrderingTest::TearDown();
    }
    std::vector<std::unique_ptr<EPrototype>> prototypes;
};

TEST_F(VehicleInfoTest, FillSheetTakesTheFirstSixAvailableCrewTypesAndSixItems) {
    StartMission();
    std::vector<std::pair<CrewSpec, int>> crew;
    const char16_t* ids[9] = {u"P0", u"P1", u"HIDDEN", u"P3", u"P4", u"P5", u"P6", u"P7", u"P8"};
    for (int i = 0; i < 9; ++i)
        crew.push_back({CrewSpec{ids[i], 100 + i, 1, u"mod:p.q4p", u"", i == 2}, i == 0 ? 2 : 0});
    EVehicleUnit* unit = Vehicle(5, crew, 2, 7, 90);
    BuildPanels();
    Info()->FillSheet(unit);
    const VehicleOrderSheet& sheet = Info()->GetSheet();
    const char* expected[6] = {"P0", "P1", "P3", "P4", "P5", "P6"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Narrow(sheet.crew[i].unitName), expected[i]) << "no gap for the hidden type";
        EXPECT_EQ(sheet.crew[i].index, i);
        EXPECT_EQ(sheet.crew[i].price, sheet.crew[i].basePrice);
    }
    EXPECT_EQ(sheet.crew[0].defaultCount, 2);
    EXPECT_EQ(sheet.crew[2].price, 103);
    EXPECT_EQ(sheet.equipmentCount, 7);
    EXPECT_EQ(Narrow(sheet.equipment[5].unitName), "EQF");
    EXPECT_EQ(sheet.equipment[5].index, 5);
    EXPECT_EQ(sheet.seats, 5);
    EXPECT_EQ(sheet.loadSpace, 1);
    EXPECT_EQ(sheet.price, 1200);
    EXPECT_EQ(sheet.speed, 90);
    EXPECT_FALSE(sheet.sendFlag0);
    EXPECT_TRUE(sheet.mayBeOrdered);
    EXPECT_EQ(Narrow(sheet.unitName), "FireTruck");
    EXPECT_EQ(Narrow(sheet.prototype), "mod:truck.q4p");

    // A vehicle with fewer crew types leaves the rest of the slots empty.
    EVehicleUnit* small = Vehicle(2, {{CrewSpec{u"Q", 5, 1, u"mod:q.q4p"}, 1}}, 1, 0, 90, u"Small");
    Info()->FillSheet(small);
    EXPECT_EQ(sheet.crew[0].index, 0);
    for (int i = 1; i < 6; ++i) EXPECT_EQ(sheet.crew[i].index, -1) << i;
    EXPECT_TRUE(sheet.sendFlag0);
    EXPECT_FALSE(sheet.mayBeOrdered);
    EXPECT_EQ(sheet.equipment[0].index, 10) << "a slot never filled";
}

// Three seats, a default crew of 2 + 2: three are seated, seats 3-5 blocked.
TEST_F(VehicleInfoTest, TheDefaultCrewFillsTheSeatsThereAre) {
    StartMission();
    EVehicleUnit* unit =
        Vehicle(3, {{CrewSpec{u"A", 100, 1, u"mod:a.q4p"}, 2}, {CrewSpec{u"B", 50, 1, u"mod:b.q4p"}, 2}});
    BuildPanels();
    Choose(unit);
    EXPECT_EQ(Info()->GetActiveCrewCount(), 3);
    EXPECT_EQ(Info()->CountActiveCrew(), 3);
    EXPECT_EQ(Seat(0)->GetValue(), 0);
    EXPECT_EQ(Seat(2)->GetValue(), 1);
    for (int i = 3; i < 6; ++i) {
        EXPECT_FALSE(Seat(i)->HasValue()) << i;
        EXPECT_TRUE(Seat(i)->IsDisabled()) << i;
        EXPECT_FALSE(Seat(i)->IsHidden()) << i;
    }
    // The vehicle's price and its crew's.
    EXPECT_EQ(Info()->GetTotalPrice(), 1200 + 100 + 100 + 50);
    EXPECT_EQ(Info()->GetCrewPriceSum(), 250);
    EXPECT_EQ(TextOf("textTotalPrice"), FormatNumberString(1450, true).GetText());
    EXPECT_EQ(TextOf("textPrice"), FormatNumberString(1200, true).GetText());
    EXPECT_EQ(TextOf("textCount"), u"1");
    EXPECT_EQ(TextOf("budget_p"), FormatNumberString(100000, true).GetText());
}

TEST_F(VehicleInfoTest, AMemberTakingTwoSeatsIsRefusedWithOneLeft) {
    StartMission();
    EVehicleUnit* unit = Vehicle(
        3, {{CrewSpec{u"A", 100, 1, u"mod:a.q4p"}, 2}, {CrewSpec{u"Big", 100, 2, u"mod:big.q4p"}, 0}});
    BuildPanels();
    Choose(unit);
    ASSERT_EQ(Info()->GetActiveCrewCount(), 2);
    EXPECT_FALSE(Info()->AddCrewMember(1)) << "two seats, one left";
    EXPECT_EQ(Info()->GetSeatsUsed(), 2);
    EXPECT_TRUE(Info()->AddCrewMember(0));
    EXPECT_FALSE(Info()->AddCrewMember(0)) << "every seat taken";
    EXPECT_FALSE(Info()->AddCrewMember(5)) << "an empty slot";
    EXPECT_FALSE(Info()->AddCrewMember(-1));
}

// Removing seat 1 of 4 moves seat 4's member into seat 1; seat 4 becomes an empty seat.
TEST_F(VehicleInfoTest, RemovingASeatMovesTheLastMemberIntoIt) {
    StartMission();
    EVehicleUnit* unit =
        Vehicle(5, {{CrewSpec{u"A", 100, 1, u"mod:a.q4p"}, 3}, {CrewSpec{u"B", 70, 1, u"mod:b.q4p"}, 1}});
    BuildPanels();
    Choose(unit);
    ASSERT_EQ(Info()->GetActiveCrewCount(), 4);
    Seat(0)->SetTooltip(BLWString(u"x"));
    EXPECT_TRUE(Click(Seat(0)));
    EXPECT_EQ(Info()->GetActiveCrewCount(), 3);
    EXPECT_EQ(Seat(0)->GetValue(), 1) << "the last member, of type B";
    EXPECT_FALSE(Seat(3)->HasValue());
    EXPECT_TRUE(Seat(3)->IsDisabled());
    EXPECT_TRUE(Seat(3)->GetTooltip().IsEmpty());
    EXPECT_EQ(Info()->GetCrewPriceSum(), 100 + 100 + 70);
    EXPECT_EQ(Info()->GetTotalPrice(), 1200 + 270);
    EXPECT_EQ(Info()->GetSeatsUsed(), 3);
    // Scripts: the last seat of a name goes.
    EXPECT_TRUE(Info()->IsCrewAdded(BLWString(u"b")));
    EXPECT_TRUE(Info()->RemoveCrewByName(BLWString(u"A")));
    EXPECT_EQ(Seat(0)->GetValue(), 1);
    EXPECT_EQ(Seat(1)->GetValue(), 0);
    EXPECT_FALSE(Seat(2)->HasValue());
    EXPECT_FALSE(Info()->RemoveCrewByName(BLWString(u"Nobody")));
    EXPECT_TRUE(Info()->AddCrewByName(BLWString(u"a")));
    EXPECT_FALSE(Info()->AddCrewByName(BLWString(u"Nobody")));
    EXPECT_TRUE(Info()->IsCrewOffered(BLWString(u"B")));
    EXPECT_FALSE(Info()->IsCrewOffered(BLWString(u"C")));
}

// The count stays at least 1; counting up needs the next vehicle strictly below the
// budget; the fire plane ("LF", by name or as the unit of that type) and every multiplayer
// game keep the count at 1.
TEST_F(VehicleInfoTest, TheCountButtonsFollowTheBudgetAndTheUnit) {
    struct Case {
        const char16_t* unit;
        int session;
        int money;
        bool upEnabled;
        bool plane = false; // its prototype of the fire plane's type (9)
    };
    constexpr const char16_t* kPlane = u"mod:Prototypes/Vehicles/InfoTest/plane.q4p";
    const Case cases[] = {
        {u"FireTruck", 0, 100000, true},        {u"FireTruck", 0, 2400, false}, // two cost exactly the budget
        {u"FireTruck", 0, 2401, true},          {u"LF", 0, 100000, false},
        {u"FirePlane", 0, 100000, false, true}, {u"FireTruck", 1, 100000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(BLWString(c.unit)));
        TearDown();
        OrderingTest::SetUp();
        game->SetSessionType(c.session);
        StartMission(c.money);
        EVehicleUnit* unit = Vehicle(2, {}, 3, 0, 100, c.unit);
        if (c.plane) {
            auto* prototype = dynamic_cast<EPrototypeVehicle*>(
                GetPrototypeManager()->CreatePrototype(3, BLWString(u"mod:"), BLWString(kPlane)));
            ASSERT_NE(prototype, nullptr);
            prototype->mTaskType = 9;
            unit->mEntries[0]->mPrototype = BLWString(kPlane);
        }
        BuildPanels();
        Choose(unit);
        if (EPrototype* plane = GetPrototypeManager()->GetPrototype(BLWString(kPlane)))
            GetPrototypeManager()->RemovePrototype(plane, false);
        EXPECT_TRUE(Info()->GetCountDownButton()->IsDisabled());
        EXPECT_EQ(!Info()->GetCountUpButton()->IsDisabled(), c.upEnabled);
        if (!c.upEnabled) continue;
        Click(Info()->GetCountUpButton());
        EXPECT_EQ(Info()->GetCount(), 2);
        EXPECT_EQ(TextOf("textPrice"), FormatNumberString(2400, true).GetText());
        EXPECT_FALSE(Info()->GetCountDownButton()->IsDisabled());
        Click(Info()->GetCountDownButton());
        Click(Info()->GetCountDownButton());
        EXPECT_EQ(Info()->GetCount(), 1);
    }
}

// The order button: a record, a remaining budget, the turn, bit 1 of "sendmode" and a
// total below the budget; in freeplay a vehicle at the base.
TEST_F(VehicleInfoTest, TheOrderButtonNeedsEveryRule) {
    struct Case {
        int sendMode;
        int money;
        bool freeplay;
        int stock;
        bool enabled;
    };
    // 1200 + 2 x 50 = 1300: the budget must lie strictly above the total.
    const Case cases[] = {{3, 100000, false, 0, true}, {1, 100000, false, 0, false},
                          {3, 1300, false, 0, false},  {3, 1301, false, 0, true},
                          {3, 100000, true, 0, false}, {3, 100000, true, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.sendMode << " " << c.money << " " << c.freeplay << " " << c.stock);
        TearDown();
        OrderingTest::SetUp();
        if (c.freeplay)
            StartFreeplay(c.money);
        else
            StartMission(c.money);
        EVehicleUnit* unit = Vehicle(2, {{CrewSpec{u"A", 50, 1, u"mod:a.q4p"}, 2}}, c.sendMode);
        BuildPanels();
        if (c.freeplay) {
            sw3::PrepareOrderingForGame(true);
            Fire()->GetVehicleList()->GetItem(0)->stock = c.stock;
        }
        Choose(unit);
        EXPECT_EQ(!Info()->GetOrderButton()->IsDisabled(), c.enabled);
    }
}

TEST_F(VehicleInfoTest, FreeplayCrewPricesGrowWithThePersonsOfTheirKind) {
    StartFreeplay();
    freeplay->mParameters.mSquadPriceGrowth = 5.0f;
    EVehicleUnit* unit = Vehicle(4, {{CrewSpec{u"A", 1000, 1, u"mod:a.q4p"}, 1}});
    BuildPanels();
    AddPersonOf(u"mod:a.q4p");
    AddPersonOf(u"MOD:A.Q4P");
    AddPersonOf(u"mod:other.q4p");
    Info()->EnterFreeplayMode();
    Fire()->GetVehicleList()->GetItem(0)->stock = 1;
    Choose(unit);
    ASSERT_EQ(Info()->GetActiveCrewCount(), 1);
    EXPECT_EQ(Info()->GetCrewPrice(0), int32_t(std::floor(std::pow(1.05, 3) * 1000 + 0.5)));
    EXPECT_EQ(Info()->GetCrewPrice(0), 1158);
    // The member seated first cost 1.05^2 x 1000; the sum shows what the seated ones now
    // cost, one growth step dearer.
    EXPECT_EQ(Info()->GetCrewPriceSum(), 1158);
    // Outside freeplay mode the plain price.
    Info()->LeaveFreeplayMode();
    EXPECT_EQ(Info()->GetCrewPrice(0), 1000);
    // A growth whose power runs beyond 32 bits.
    Info()->EnterFreeplayMode();
    freeplay->mParameters.mSquadPriceGrowth = 1e6f;
    EXPECT_EQ(Info()->GetCrewPrice(0), 2147483647);
    EXPECT_EQ(Info()->GetCrewPrice(7), 0);
}

TEST_F(VehicleInfoTest, FreeplayTextsTooltipsAndTheBuyButton) {
    StartFreeplay(50000);
    GetStringTable()->Add(u"ID_TOOLTIP_BUY", u"Buy");
    GetStringTable()->Add(u"ID_FREEPLAY_BUY_PRICE", u"for");
    GetStringTable()->Add(u"ID_TOOLTIP_SELL", u"Sell");
    GetStringTable()->Add(u"ID_FREEPLAY_SELL_PRICE", u"for");
    EVehicleUnit* unit = Vehicle(2, {{CrewSpec{u"A", 50, 1, u"mod:a.q4p"}, 1}});
    BuildPanels();
    sw3::PrepareOrderingForGame(true);
    VehicleListItem* record = Fire()->GetVehicleList()->GetItem(0);
    record->stock = 2;
    record->inService = 1;
    Choose(unit);
    Frame(0.016f);
    EXPECT_EQ(TextOf("textVehicleCounter"), u"0/3");
    EXPECT_EQ(TextOf("textRemainingParkingSpace"), u"27/30");
    EXPECT_EQ(Narrow(Info()->GetBuyButton()->GetTooltip()),
              "Buy for " + Narrow(FormatNumberString(12000, true)));
    EXPECT_EQ(Narrow(Info()->GetSellButton()->GetTooltip()),
              "Sell for " + Narrow(FormatNumberString(6000, true)));
    EXPECT_FALSE(Info()->GetBuyButton()->IsDisabled());
    EXPECT_FALSE(Info()->GetSellButton()->IsDisabled());
    EXPECT_TRUE(Info()->GetText("textRemainingBudget")->IsHidden());

    const int32_t remaining = Info()->GetRemainingBudget();
    Info()->OnBought();
    EXPECT_EQ(record->stock, 3);
    EXPECT_EQ(freeplay->GetMoney(), 50000 - 12000);
    // The panel's budget follows the purchase.
    EXPECT_EQ(TextOf("budget_p"), FormatNumberString(50000 - 12000, true).GetText());
    EXPECT_EQ(Info()->GetRemainingBudget(), remaining - 12000);
    Info()->OnSold();
    Info()->OnSold();
    Info()->OnSold();
    EXPECT_EQ(record->stock, 0);
    Frame(0.016f);
    EXPECT_TRUE(Info()->GetSellButton()->IsDisabled()) << "nothing at the base";
    EXPECT_TRUE(Info()->GetOrderButton()->IsDisabled());
    // No money for another: the buy button goes off.
    freeplay->SetMoney(11999);
    Frame(0.016f);
    EXPECT_TRUE(Info()->GetBuyButton()->IsDisabled());
}

// Easy and medium single-player missions pause while the panel shows; a pause the player
// made before stays when it hides.
TEST_F(VehicleInfoTest, ThePanelPausesOnlyWhereItMay) {
    EVehicleUnit* unit = nullptr;
    struct Case {
        int difficulty;
        bool freeplay;
        int session;
        bool pauses;
    };
    const Case cases[] = {{0, false, 0, true},
                          {1, false, 0, true},
                          {2, false, 0, false},
                          {0, true, 0, false},
                          {0, false, 1, false}};
    BLVariable* difficulty = GetVariableManager()->Find("q4_difficulty");
    ASSERT_NE(difficulty, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.difficulty << c.freeplay << c.session);
        TearDown();
        OrderingTest::SetUp();
        difficulty->SetInt(c.difficulty);
        game->SetSessionType(c.session);
        if (c.freeplay)
            StartFreeplay();
        else
            StartMission();
        unit = Vehicle(2, {});
        BuildPanels();
        SetGameSpeed(1.0f);
        Choose(unit);
        EXPECT_EQ(Info()->IsPausingGame(), c.pauses);
        EXPECT_EQ(game->IsPaused(), c.pauses);
        Choose(unit); // another choice while the panel shows
        EXPECT_EQ(Info()->IsPausingGame(), c.pauses);
        Info()->CloseNow();
        EXPECT_FALSE(game->IsPaused());
        // A pause the player made before stays when the panel hides.
        game->Pause(true);
        Choose(unit);
        Info()->CloseNow();
        EXPECT_TRUE(game->IsPaused());
        game->Resume();
    }
    difficulty->SetInt(1);
}

TEST_F(VehicleInfoTest, ARequiredClickIsUsedOnceAndOthersAreLeftAlone) {
    StartMission();
    EVehicleUnit* unit =
        Vehicle(4, {{CrewSpec{u"A", 50, 1, u"mod:a.q4p"}, 1}, {CrewSpec{u"B", 50, 1, u"mod:b.q4p"}, 0}});
    BuildPanels();
    Choose(unit);
    Info()->RequireCrewClick(1);
    EXPECT_FALSE(Click(Info()->GetPotentialCrewButton(0)));
    EXPECT_FALSE(Click(Info()->GetCountUpButton()));
    EXPECT_EQ(Info()->GetActiveCrewCount(), 1);
    EXPECT_EQ(Info()->GetCount(), 1);
    EXPECT_TRUE(Click(Info()->GetPotentialCrewButton(1)));
    EXPECT_EQ(Info()->GetActiveCrewCount(), 2);
    EXPECT_EQ(Info()->GetRequiredClick(), nullptr);
    EXPECT_TRUE(Click(Info()->GetPotentialCrewButton(0)));
    EXPECT_EQ(Info()->GetActiveCrewCount(), 3);
    Info()->RequireOrderClick();
    EXPECT_EQ(Info()->GetRequiredClick(), static_cast<UIElement*>(Info()->GetOrderButton()));
    Info()->ClearRequiredClick();
    EXPECT_EQ(Info()->GetRequiredClick(), nullptr);
}

TEST_F(VehicleInfoTest, WithoutTheAddInfoOptionTheCrewHelpLeavesTheLayout) {
    StartMission();
    EVehicleUnit* unit = Vehicle(2, {{CrewSpec{u"A", 50, 1, u"mod:a.q4p"}, 1}});
    ui_showvehicleaddinfo.SetBool(false);
    BuildPanels();
    EXPECT_EQ(Info()->FindById("btnHelpEquip"), nullptr);
    Choose(unit);
    EXPECT_TRUE(ui_showvehicleaddinfo.GetBool()) << "choosing a vehicle sets it back";
    EXPECT_TRUE(Click(Info()->GetPotentialCrewButton(0)));
    EXPECT_FALSE(Info()->GetText("textAddInfoName")->IsHidden());
    EXPECT_FALSE(Fire()->IsPersonnelHintShown()) << "the browser's hint goes";
}

// The side window collapsed: it is expanded first, the panel opens once it stands still.
TEST_F(VehicleInfoTest, OpeningWaitsForTheSideWindow) {
    StartMission();
    Write("gui/BaseWindow/BaseWindow.xml", ordertest::Shipped("gui/BaseWindow/BaseWindow.xml"));
    EVehicleUnit* unit = Vehicle(2, {});
    BuildPanels();
    auto* side = new CSw3SlideWindow();
    SW3Interface::SlideWindow = side;
    ASSERT_TRUE(side->UIDialog::Open(nullptr));
    side->Collapse(2);
    for (int i = 0; i < 30 && side->IsMoving(); ++i) Frame(0.05f);
    ASSERT_EQ(side->GetState(), 2);
    Info()->CloseNow();
    Info()->OpenPanel();
    EXPECT_TRUE(Info()->IsOpenPending());
    EXPECT_FALSE(Info()->IsOpen());
    EXPECT_TRUE(side->IsMoving());
    for (int i = 0; i < 30 && Info()->IsOpenPending(); ++i) Frame(0.05f);
    EXPECT_FALSE(side->IsMoving());
    EXPECT_TRUE(Info()->IsOpen());
    (void)unit;
}

// The orders: the armed order dropped, the selection cleared; with a target and a
// disabled order button nothing; a count of 3 gives three identical orders waiting for the
// target; an alternative prototype is taken when rand() is even.
TEST_F(VehicleInfoTest, PlaceOrdersHandsOneOrderPerVehicleToTheStack) {
    StartMission();
    EVehicleUnit* unit = Vehicle(
        4,
        {{CrewSpec{u"A", 100, 1, u"mod:a.q4p", u"mod:a2.q4p"}, 2}, {CrewSpec{u"B", 50, 1, u"mod:b.q4p"}, 1}},
        3, 0, 80);
    BuildPanels();
    int dropped = 0;
    CSw3VehicleInfo::GetNeighbours().dropArmedCommand = [&] { ++dropped; };
    Choose(unit);
    Info()->GetOrderButton()->Disable();
    EXPECT_FALSE(Info()->PlaceOrders(true));
    EXPECT_EQ(dropped, 1);
    EXPECT_TRUE(game->GetOrderStack().GetAwaiting().empty());
    EXPECT_FALSE(Info()->IsOrderInProgress());

    Info()->SetCount(3);
    Info()->RefreshTotals();
    ASSERT_FALSE(Info()->GetOrderButton()->IsDisabled());
    os::srand(7);
    std::vector<int> draws;
    for (int i = 0; i < 7; ++i) draws.push_back(os::rand());
    os::srand(7);
    EXPECT_TRUE(Info()->PlaceOrders(true));
    EXPECT_TRUE(Info()->IsOrderInProgress());
    EXPECT_TRUE(game->IsWaitingForTarget());
    const auto& orders = game->GetOrderStack().GetAwaiting();
    ASSERT_EQ(orders.size(), 3u);
    int draw = 0;
    for (const EOrder& order : orders) {
        EXPECT_EQ(order.mPrice, 1200 + 100 + 100 + 50);
        EXPECT_EQ(Narrow(order.mPrototype), "mod:truck.q4p");
        EXPECT_EQ(order.mSeats, 4);
        EXPECT_EQ(order.mSpeed, 80.0f);
        EXPECT_FLOAT_EQ(order.mTimeLeft, 1200.0f / 80.0f);
        ASSERT_EQ(order.mCrew.size(), 3u);
        for (int seat = 0; seat < 2; ++seat)
            EXPECT_EQ(Narrow(order.mCrew[seat]), draws[draw++] % 2 == 0 ? "mod:a2.q4p" : "mod:a.q4p");
        EXPECT_EQ(Narrow(order.mCrew[2]), "mod:b.q4p") << "no alternative, no draw";
    }
    EXPECT_EQ(os::rand(), draws[6]) << "two draws per order";
}

TEST_F(VehicleInfoTest, ArrivalDelaysAndOrdersWithoutTarget) {
    StartMission();
    EVehicleUnit* unit = Vehicle(2, {}, 3, 0, 0);
    BuildPanels();
    if (!GetPrototypeManager()->GetPrototype(BLWString(u"mod:truck.q4p")))
        ASSERT_NE(GetPrototypeManager()->CreatePrototype(3, BLWString(u"Test"), BLWString(u"mod:truck.q4p")),
                  nullptr);
    Choose(unit);
    EXPECT_EQ(Info()->GetArrivalDelay(), 0.0f) << "a speed of 0 arrives at once";
    EXPECT_TRUE(Info()->PlaceOrders(false));
    EXPECT_TRUE(game->GetOrderStack().GetAwaiting().empty()) << "an order without target is placed at once";
    ASSERT_EQ(game->GetOrderStack().GetPending().size(), 1u);
    EXPECT_EQ(game->GetOrderStack().GetPending()[0].mTimeLeft, 0.0f);
    EXPECT_EQ(mission->GetMoney(), 100000 - 1200);
    EXPECT_FALSE(Info()->IsOrderInProgress());
    Info()->EnterFreeplayMode();
    EXPECT_EQ(Info()->GetArrivalDelay(), 0.0f);
    GetPrototypeManager()->ForgetPrototype(3, BLWString(u"mod:truck.q4p"));
}

// The order button: the pointer restricted, the orders placed, the panel and the browser
// closed, the count back to 1.
TEST_F(VehicleInfoTest, TheOrderButtonPlacesTheOrdersAndCloses) {
    StartMission();
    EVehicleUnit* unit = Vehicle(2, {{CrewSpec{u"A", 50, 1, u"mod:a.q4p"}, 2}});
    BuildPanels();
    Choose(unit);
    Click(Info()->GetCountUpButton());
    ASSERT_EQ(Info()->GetCount(), 2);
    EXPECT_TRUE(Click(Info()->GetOrderButton()));
    EXPECT_EQ(game->GetOrderStack().GetAwaiting().size(), 2u);
    EXPECT_FALSE(Info()->IsOpen());
    EXPECT_FALSE(Fire()->IsOpen());
    EXPECT_EQ(Info()->GetCount(), 1);
    EXPECT_TRUE(Info()->IsOrderInProgress());
}

// Catalogue values out of the ordinary: negative prices are shown (the order stack
// refuses them), no seats or a thousand, a hundred crew types and items, names with "%".
TEST_F(VehicleInfoTest, OddCatalogueValuesNeitherCrashNorOrderWhatCannotBePaid) {
    StartMission(5000);
    std::vector<std::pair<CrewSpec, int>> crowd;
    std::vector<std::u16string> names;
    for (int i = 0; i < 100; ++i) names.push_back(u"P%s%d" + std::u16string(1, char16_t(u'0' + i % 10)));
    for (int i = 0; i < 100; ++i)
        crowd.push_back({CrewSpec{names[size_t(i)].c_str(), -50, 1, u"mod:p.q4p"}, 20});
    struct Case {
        int seats;
        int equipment;
        int seated;
    };
    for (const Case& c : {Case{0, 100, 0}, Case{1000, 0, 6}, Case{1, 3, 1}}) {
        SCOPED_TRACE(c.seats);
        TearDown();
        OrderingTest::SetUp();
        StartMission(5000);
        // The prototype the unit names exists (the panel tells the mission its task type).
        GetPrototypeManager()->CreatePrototype(3, BLWString(u"Test"), BLWString(u"mod:truck.q4p"));
        EVehicleUnit* unit = Vehicle(c.seats, crowd, 3, c.equipment, 100, u"Odd%s%n");
        BuildPanels();
        GetConsole()->Clear();
        Choose(unit);
        EXPECT_EQ(Info()->GetActiveCrewCount(), c.seated);
        EXPECT_EQ(Info()->GetSheet().equipmentCount, c.equipment);
        EXPECT_EQ(Narrow(Info()->GetSheet().unitName), "Odd%s%n");
        EXPECT_EQ(Narrow(Info()->GetText("v_name_p")->GetText()), "ID_NAME_Odd%s%n")
            << "the name only as text";
        for (const std::string& line : ConsoleLines()) EXPECT_NE(line[0], '?') << line;
        Info()->SetCount(1000000);
        Info()->RefreshTotals();
        EXPECT_TRUE(Info()->GetOrderButton()->IsDisabled()) << "a million vehicles are beyond the budget";
        EXPECT_TRUE(Info()->GetCountUpButton()->IsDisabled());
        EXPECT_FALSE(Info()->PlaceOrders(true));
        EXPECT_TRUE(game->GetOrderStack().GetAwaiting().empty());
        GetPrototypeManager()->ForgetPrototype(3, BLWString(u"mod:truck.q4p"));
    }
    // A negative price is shown as it is.
    EVehicleUnit* cheap = AddVehicle(u"Cheap", 0, -300, u"mod:cheap.q4p", 2, {});
    Info()->ShowUnit(cheap);
    EXPECT_EQ(TextOf("textPrice"), FormatNumberString(-300, true).GetText());
}

// Every element the panel binds must be in the layout; the shipped one builds without a
// complaint.
TEST_F(VehicleInfoTest, TheShippedLayoutBuildsAndOneLackingAnElementIsRefused) {
    StartMission();
    GetConsole()->Clear();
    BuildPanels();
    BuildOrderMenu();
    ASSERT_TRUE(Info()->IsAttached());
    ASSERT_TRUE(SW3Interface::OrderMenu->IsAttached());
    for (const std::string& line : ConsoleLines()) EXPECT_NE(line[0], '?') << line;
    for (const char* id : {"bntActCrewp5", "budget_p", "personnelPic", "boxAddInfoName"}) {
        WriteShipped("gui/VehicleBrowser/VehicleInfo.xml", std::string("id=\"") + id + "\"",
                     "id=\"renamed\"");
        GetConsole()->Clear();
        CSw3VehicleInfo panel;
        panel.Open();
        EXPECT_FALSE(panel.IsAttached()) << id;
        EXPECT_EQ(ConsoleLines(),
                  std::vector<std::string>{std::string("?CSw3VehicleInfo: missing element '") + id + "'"});
        panel.ShowUnit(nullptr);
        panel.RefreshTotals();
        panel.Update();
        EXPECT_FALSE(panel.PlaceOrders(true));
        WriteShipped("gui/VehicleBrowser/VehicleInfo.xml");
    }
}

// Hiding the panel gives the open browser its full auto-close time again, unless an order
// is being placed.
TEST_F(VehicleInfoTest, HidingRestartsTheBrowsersCountdownUnlessAnOrderIsUnderWay) {
    StartMission();
    EVehicleUnit* unit = Vehicle(2, {});
    BuildPanels();
    Choose(unit);
    manager->GetCursor()->SetPosition(900, 700);
    for (bool ordering : {false, true}) {
        Info()->CloseAnimated();
        Fire()->OpenAnimated(0.0f);
        for (int i = 0; i < 4; ++i) {
            Step(0.25f);
            Fire()->Update();
        }
        ASSERT_FLOAT_EQ(Fire()->GetCountdown(), 14.0f) << "the pointer is away";
        Info()->Show();
        Info()->OpenNow();
        if (ordering) ASSERT_TRUE(Info()->PlaceOrders(true));
        Info()->Hide();
        EXPECT_FLOAT_EQ(Fire()->GetCountdown(), ordering ? 14.0f : 15.0f) << ordering;
    }
}

// A unit that is had at most once ("LFKF", "LFKF_HELI") cannot be bought a second time.
TEST_F(VehicleInfoTest, TheOnceOnlyUnitsAreNotBoughtTwice) {
    for (const char16_t* id : {u"LFKF", u"lfkf_heli", u"FireTruck"}) {
        SCOPED_TRACE(Narrow(BLWString(id)));
        TearDown();
        OrderingTest::SetUp();
        StartFreeplay(1000000);
        EVehicleUnit* unit = Vehicle(2, {}, 3, 0, 100, id);
        BuildPanels();
        sw3::PrepareOrderingForGame(true);
        Fire()->GetVehicleList()->GetItem(0)->stock = 1;
        Choose(unit);
        Info()->Update();
        EXPECT_EQ(Info()->GetBuyButton()->IsDisabled(), std::u16string(id) != u"FireTruck");
    }
}

} // namespace

namespace {

// The scripts' blinking of the panel's order and vehicle help buttons and of a crew entry
// by its unit name, and the filled seats they count.
TEST_F(VehicleInfoTest, TheScriptsBlinkItsButtonsAndEntriesAndCountTheCrew) {
    Game::SetVehicleInfoFirstButtonBlinking(true);
    EXPECT_FALSE(Game::IsVehicleInfoSecondButtonBlinking()) << "no panel";
    EXPECT_EQ(Game::CountVehicleInfoCrew(), 0);
    StartMission();
    EVehicleUnit* unit = Vehicle(
        3, {{CrewSpec{u"Medic", 100, 1, u"mod:a.q4p"}, 2}, {CrewSpec{u"Doctor", 50, 1, u"mod:b.q4p"}, 0}});
    BuildPanels();
    Choose(unit);
    EXPECT_EQ(Game::CountVehicleInfoCrew(), 2);
    Info()->AddCrewByName(BLWString(u"Doctor"));
    EXPECT_EQ(Game::CountVehicleInfoCrew(), 3);

    Game::SetVehicleInfoFirstButtonBlinking(true);
    EXPECT_TRUE(Info()->GetOrderButton()->IsBlinking());
    EXPECT_FALSE(Game::IsVehicleInfoSecondButtonBlinking());
    Game::SetVehicleInfoSecondButtonBlinking(true);
    EXPECT_TRUE(Info()->GetHelpVehicleButton()->IsBlinking());
    EXPECT_TRUE(Game::IsVehicleInfoSecondButtonBlinking());
    Game::SetVehicleInfoFirstButtonBlinking(false);
    EXPECT_FALSE(Info()->GetOrderButton()->IsBlinking());
    EXPECT_TRUE(Game::IsVehicleInfoSecondButtonBlinking()) << "each button on its own";

    Game::SetVehicleInfoEntryBlinking("DOCTOR", true);
    EXPECT_FALSE(Info()->GetPotentialCrewButton(0)->IsBlinking());
    EXPECT_TRUE(Info()->GetPotentialCrewButton(1)->IsBlinking());
    Game::SetVehicleInfoEntryBlinking("Nobody", true);
    Game::SetVehicleInfoEntryBlinking(nullptr, true);
    EXPECT_FALSE(Info()->GetPotentialCrewButton(0)->IsBlinking());
    Game::SetVehicleInfoEntryBlinking("Doctor", false);
    EXPECT_FALSE(Info()->GetPotentialCrewButton(1)->IsBlinking());
}

// What the voice commands ask of the panel: the crew kinds of the open panel, and the
// send, waiting for a target or at once; a sheet without a vehicle sends nothing.
TEST_F(VehicleInfoTest, TheVoiceCommandsSendTheSheetAndAskForCrewKinds) {
    StartMission();
    EVehicleUnit* unit = Vehicle(3, {{CrewSpec{u"DIVER", 100, 1, u"mod:a.q4p"}, 1}});
    BuildPanels();
    EXPECT_FALSE(Info()->Send(false)) << "no vehicle on the sheet";
    EXPECT_TRUE(game->GetOrderStack().GetPending().empty());
    EXPECT_FALSE(Info()->HasCrewKind(BLWString(u"DIVER"))) << "closed";
    Choose(unit);
    for (int i = 0; i < 20 && !Info()->IsOpen(); ++i) Frame(0.1f);
    ASSERT_TRUE(Info()->IsOpen());
    EXPECT_TRUE(Info()->HasCrewKind(BLWString(u"diver")));
    EXPECT_FALSE(Info()->HasCrewKind(BLWString(u"DOCTOR")));
    EXPECT_TRUE(Info()->AllowsBaseSwitch());

    Info()->GetOrderButton()->Disable();
    EXPECT_FALSE(Info()->Send(true));
    Info()->SetCount(2);
    Info()->RefreshTotals();
    ASSERT_FALSE(Info()->GetOrderButton()->IsDisabled());
    EXPECT_TRUE(Info()->Send(true));
    EXPECT_EQ(game->GetOrderStack().GetAwaiting().size(), 2u);
    EXPECT_TRUE(game->IsWaitingForTarget());
    EXPECT_EQ(Info()->GetCount(), 1) << "the count starts again";
}

} // namespace

namespace {

// Every figure of a vehicle, where the player meets it, is named by a text of our own
// table next to it and written in the one money form: the call-out price in the list, the
// panel's vehicle, crew and total prices, the budget, the remaining budget and the prices
// of the buy and sell buttons.
class VehiclePriceTextsTest : public VehicleInfoTest {
protected:
    // The shipped English table, as the game reads it.
    void LoadShippedStrings() {
        std::istringstream lines(ordertest::Shipped("strings/en.tsv"));
        for (std::string line; std::getline(lines, line);) {
            const size_t tab = line.find('\t');
            if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
            GetStringTable()->Add(BLString(line.substr(0, tab).c_str()).ToWide().GetText(),
                                  BLString(line.substr(tab + 1).c_str()).ToWide().GetText());
        }
    }
    std::u16string English(const char* id) {
        return GetStringTable()->Lookup(BLString(id).ToWide()).GetText();
    }
    std::u16string Money(double amount) { return FormatMoney(amount).GetText(); }
    std::u16string RowPrice() {
        for (UIListElement* row : Fire()->GetVehicleList()->GetRows())
            if (auto* r = dynamic_cast<UISw3VehicleListElement*>(row); r && r->GetItemIndex() == 0)
                if (auto* price = dynamic_cast<UIStaticText*>(r->FindById("textPrice")))
                    return price->GetText().GetText();
        return u"<none>";
    }
};

TEST_F(VehiclePriceTextsTest, TheMoneyFormGroupsThousandsAndEndsEveryAmountTheSameWay) {
    s_thousands_separator = ".";
    const struct {
        double amount;
        const char16_t* text;
    } cases[] = {
        {0, u"0,-"},
        {999, u"999,-"},
        {1200, u"1.200,-"},
        {1688, u"1.688,-"},
        {12000, u"12.000,-"},
        {-300, u"-300,-"},
        {65000.4, u"65.000,-"},
        {999999.5, u"1.000.000,-"},
        {-1234567, u"-1.234.567,-"},
    };
    for (const auto& c : cases) EXPECT_EQ(Money(c.amount), std::u16string(c.text)) << c.amount;
}

TEST_F(VehiclePriceTextsTest, EachPriceOfAVehicleCarriesItsLabelAndTheOneMoneyForm) {
    StartFreeplay(65000);
    // Crew prices that do not grow with each member keep the sums plain.
    freeplay->mParameters.mSquadPriceGrowth = 0.0f;
    LoadShippedStrings();
    EVehicleUnit* unit = Vehicle(3, {{CrewSpec{u"A", 244, 1, u"mod:a.q4p"}, 2}});
    BuildPanels();
    sw3::PrepareOrderingForGame(true);
    Fire()->GetVehicleList()->GetItem(0)->stock = 1;
    Fire()->GetVehicleList()->RefreshItem(0);
    EXPECT_EQ(RowPrice(), bl::FormatSafe(English("ID_VEHICLELIST_PRICE"), {Money(1200)}))
        << "the list names its figure: the price of one call-out";
    Choose(unit);
    Frame(0.016f);

    // Each label is an English text (not its id), each value the money form of its amount.
    const struct {
        const char* label;
        const char* labelId;
        const char* value;
        double amount;
    } figures[] = {
        {"textPriceLabel", "ID_VEHICLEINFO_PRICE", "textPrice", 1200},
        {"textTotalLabel", "ID_VEHICLEINFO_TOTAL", "textTotalPrice", 1200 + 2 * 244},
        {"textBudgetLabel", "ID_VEHICLEINFO_BUDGET", "budget_p", 65000},
        {"textAddInfoPriceLabel", "ID_VEHICLEINFO_CREW_PRICE", "textAddInfoPrice", 2 * 244},
    };
    for (const auto& f : figures) {
        EXPECT_NE(English(f.labelId).rfind(u"ID_", 0), 0u) << f.labelId << " is in the table";
        EXPECT_EQ(TextOf(f.label), English(f.labelId)) << f.label;
        EXPECT_EQ(TextOf(f.value), Money(f.amount)) << f.value;
    }
    EXPECT_EQ(TextOf("textRemainingBudget"),
              bl::FormatSafe(English("ID_VEHICLEINFO_REMAINING"), {Money(65000 - 1200 - 2 * 244)}));
    // The buy and sell buttons name their price: the purchase is ten calls-out, the sale half.
    const std::u16string buy =
        English("ID_TOOLTIP_BUY") + u" " + English("ID_FREEPLAY_BUY_PRICE") + u" " + Money(12000);
    EXPECT_EQ(std::u16string(Info()->GetBuyButton()->GetTooltip().GetText()), buy);
    const std::u16string sell =
        English("ID_TOOLTIP_SELL") + u" " + English("ID_FREEPLAY_SELL_PRICE") + u" " + Money(6000);
    EXPECT_EQ(std::u16string(Info()->GetSellButton()->GetTooltip().GetText()), sell);
    EXPECT_NE(English("ID_FREEPLAY_BUY_PRICE"), English("ID_VEHICLEINFO_PRICE"))
        << "the purchase and the call-out are told apart";
}

} // namespace
