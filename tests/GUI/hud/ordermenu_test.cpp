// The order menu: its slide and buttons, the department operations that open one browser
// and close the others, the rule that disables the departments out of turn, the required
// click of the freeplay's training; and the main road through it: a fire truck chosen,
// ordered with its crew and brought in by the order stack once the player picks the
// target.

#include "ordertestutil.h"

#include "Game/freeplay/EOrderStack.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "platform/engine/vmath.h"

namespace {

using ordertest::CrewSpec;

class OrderMenuTest : public ordertest::OrderingTest {
protected:
    void SetUp() override {
        OrderingTest::SetUp();
        StartMission();
        firefighter = AddPersonnel({u"Firefighter", 100, 1, u"mod:ff.q4p"});
        AddVehicle(u"FireTruck", 0, 1200, u"mod:truck.q4p", 4, {{firefighter, 4}});
        AddVehicle(u"PatrolCar", 1, 600, u"mod:patrol.q4p", 2, {});
        AddVehicle(u"AmbulanceCar", 2, 800, u"mod:rtw.q4p", 2, {});
        BuildPanels();
        menu = BuildOrderMenu();
    }
    // A map load (even of none) counts the game as set up.
    void SetUpGame() {
        game->LoadMap(u"base:none.q4m");
        ASSERT_TRUE(game->IsSetUp());
    }
    CSw3VehicleBrowser* Browser(int department) { return CSw3OrderMenu::GetBrowser(department); }

    EPersonnelUnit* firefighter = nullptr;
    CSw3OrderMenu* menu = nullptr;
};

TEST_F(OrderMenuTest, SlidesBetweenItsPlacesAndSwapsItsButtonsOnlyWhenToggled) {
    EXPECT_EQ(menu->GetMode(), CSw3Dialog::kModeSlide);
    EXPECT_EQ(menu->GetBaseX(), -150.0f);
    EXPECT_EQ(menu->GetBaseY(), 608.0f);
    EXPECT_EQ(menu->GetSlideOffsetX(), 150.0f) << "closed at x 0";
    EXPECT_EQ(menu->GetSlideOffsetY(), 0.0f);
    EXPECT_FLOAT_EQ(menu->GetDuration(), 0.15f);
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_FALSE(menu->GetOpenButton()->IsHidden());
    EXPECT_TRUE(menu->GetCloseButton()->IsHidden());
    EXPECT_TRUE(Click(menu->GetOpenButton()));
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_TRUE(menu->GetOpenButton()->IsHidden());
    EXPECT_FALSE(menu->GetCloseButton()->IsHidden());
    menu->ToggleSlide();
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_FALSE(menu->GetOpenButton()->IsHidden());
    menu->OpenNow();
    EXPECT_FALSE(menu->GetOpenButton()->IsHidden()) << "from outside the buttons stay";
    EXPECT_TRUE(menu->GetCloseButton()->IsHidden());
}

TEST_F(OrderMenuTest, ADepartmentButtonOpensItsBrowserAndClosesTheOthers) {
    SetUpGame();
    menu->GetDepartmentButton(CSw3OrderMenu::kFireDept)->SetBlinking(true);
    EXPECT_TRUE(Click(menu->GetDepartmentButton(CSw3OrderMenu::kFireDept)));
    EXPECT_TRUE(Browser(CSw3OrderMenu::kFireDept)->IsOpen());
    EXPECT_FALSE(menu->GetDepartmentButton(CSw3OrderMenu::kFireDept)->IsBlinking());
    EXPECT_EQ(mission->tabs, std::vector<int>{0});
    Click(menu->GetDepartmentButton(CSw3OrderMenu::kFireDept));
    EXPECT_FALSE(Browser(CSw3OrderMenu::kFireDept)->IsOpen()) << "pressed again";
    EXPECT_EQ(mission->tabs, std::vector<int>{0}) << "no hook for closing";

    Click(menu->GetDepartmentButton(CSw3OrderMenu::kFireDept));
    Click(menu->GetDepartmentButton(CSw3OrderMenu::kPolice));
    EXPECT_FALSE(Browser(CSw3OrderMenu::kFireDept)->IsOpen());
    EXPECT_TRUE(Browser(CSw3OrderMenu::kPolice)->IsOpen());
    Click(menu->GetDepartmentButton(CSw3OrderMenu::kAmbulance));
    EXPECT_EQ(mission->tabs, (std::vector<int>{0, 0, 1, 2}));
    EXPECT_TRUE(Browser(CSw3OrderMenu::kAmbulance)->IsOpen());

    // A department without vehicles keeps its button's blinking and opens nothing.
    menu->GetDepartmentButton(CSw3OrderMenu::kTechnical)->SetBlinking(true);
    menu->ToggleTHW();
    EXPECT_TRUE(menu->GetDepartmentButton(CSw3OrderMenu::kTechnical)->IsBlinking());
    EXPECT_TRUE(Browser(CSw3OrderMenu::kAmbulance)->IsOpen());
    // The navigator's department keys reach the same operations.
    SW3Interface::Navigator = nullptr;
    CSw3Navigator::GetNeighbours().toggleDepartment(CSw3OrderMenu::kPolice);
    EXPECT_TRUE(Browser(CSw3OrderMenu::kPolice)->IsOpen());
    EXPECT_FALSE(Browser(CSw3OrderMenu::kAmbulance)->IsOpen());
}

TEST_F(OrderMenuTest, NothingOpensWhileWaitingForATargetOrBeforeTheGameIsSetUp) {
    menu->ToggleFireDept();
    EXPECT_FALSE(Browser(CSw3OrderMenu::kFireDept)->IsOpen()) << "not set up";
    SetUpGame();
    game->SetTargetWanted(true);
    menu->ToggleFireDept();
    EXPECT_FALSE(Browser(CSw3OrderMenu::kFireDept)->IsOpen());
    game->SetTargetWanted(false);
    menu->GetDepartmentButton(CSw3OrderMenu::kFireDept)->Disable();
    menu->ToggleFireDept();
    EXPECT_FALSE(Browser(CSw3OrderMenu::kFireDept)->IsOpen()) << "a disabled button";
}

// Out of turn in a multiplayer game the four buttons go off and the first open browser
// closes; a single-player game enables them again on the next frame.
TEST_F(OrderMenuTest, TheDepartmentsFollowTheTurn) {
    SetUpGame();
    menu->ToggleFireDept();
    game->SetSessionType(1);
    game->CountOrder();
    game->SetActivePlayer(1);
    ASSERT_FALSE(game->MayLocalPlayerOrder());
    Frame(0.016f);
    for (int d = 0; d < 4; ++d) EXPECT_TRUE(menu->GetDepartmentButton(d)->IsDisabled()) << d;
    EXPECT_FALSE(Browser(CSw3OrderMenu::kFireDept)->IsOpen());
    game->SetSessionType(0);
    Frame(0.016f);
    for (int d = 0; d < 4; ++d) EXPECT_FALSE(menu->GetDepartmentButton(d)->IsDisabled()) << d;
}

TEST_F(OrderMenuTest, ARequiredClickLetsOnlyTheFireDepartmentThrough) {
    SetUpGame();
    menu->RequireFireDeptClick();
    for (UIElement* other : {static_cast<UIElement*>(menu->GetOpenButton()),
                             static_cast<UIElement*>(menu->GetDepartmentButton(CSw3OrderMenu::kPolice)),
                             static_cast<UIElement*>(menu->GetDepartmentButton(CSw3OrderMenu::kAmbulance)),
                             static_cast<UIElement*>(menu->GetDepartmentButton(CSw3OrderMenu::kTechnical))})
        EXPECT_FALSE(Click(other));
    EXPECT_FALSE(Browser(CSw3OrderMenu::kPolice)->IsOpen());
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_TRUE(Click(menu->GetDepartmentButton(CSw3OrderMenu::kFireDept)));
    EXPECT_EQ(menu->GetRequiredClick(), nullptr);
    EXPECT_TRUE(Browser(CSw3OrderMenu::kFireDept)->IsOpen());
    EXPECT_TRUE(Click(menu->GetDepartmentButton(CSw3OrderMenu::kPolice)));
    EXPECT_TRUE(Browser(CSw3OrderMenu::kPolice)->IsOpen());
}

// An order menu layout without its buttons still builds; nothing it lacks is touched.
TEST_F(OrderMenuTest, ALayoutWithoutButtonsStillBuilds) {
    Write("gui/OrderMenu/Ordermenu.xml", "<dialog id=\"Ordermenu\" version=\"1\"><Box id=\"b\"/></dialog>");
    CSw3OrderMenu bare;
    bare.Open();
    ASSERT_TRUE(bare.IsAttached());
    SetUpGame();
    bare.ToggleSlide();
    bare.ToggleFireDept();
    bare.RequireFireDeptClick();
    bare.Update();
    EXPECT_FALSE(Browser(CSw3OrderMenu::kFireDept)->IsOpen()) << "no enabled button";
    Write("gui/OrderMenu/Ordermenu.xml", "<dialog");
    CSw3OrderMenu broken;
    broken.Open();
    EXPECT_FALSE(broken.IsAttached());
}

// The main road: the fire department opened, the fire truck chosen with its default
// crew, ordered with a target; the target click places the order, which charges the cost
// and brings the vehicle in with its crew after its delay.
TEST_F(OrderMenuTest, AFireTruckIsOrderedAndArrivesWithItsCrew) {
    SetUpGame();
    // The manager outlives a test: another test may have made the truck already, and a
    // second is refused.
    EPrototype* made = GetPrototypeManager()->GetPrototype(BLWString(u"mod:truck.q4p"));
    if (!made)
        made = GetPrototypeManager()->CreatePrototype(3, BLWString(u"Test"), BLWString(u"mod:truck.q4p"));
    auto* truck = dynamic_cast<EPrototypeVehicle*>(made);
    ASSERT_NE(truck, nullptr);
    truck->mTaskType = 1;
    menu->ToggleFireDept();
    CSw3VehicleBrowser* fire = Browser(CSw3OrderMenu::kFireDept);
    ASSERT_TRUE(fire->IsOpen());
    UIGeneralButton* row = nullptr;
    for (UIListElement* r : fire->GetVehicleList()->GetRows())
        if (!r->IsHidden() && r->GetItemIndex() == 0)
            row = static_cast<UISw3VehicleListElement*>(r)->GetButton();
    ASSERT_NE(row, nullptr);
    Press(row);
    ASSERT_TRUE(Info()->IsOpen());
    EXPECT_EQ(Info()->GetActiveCrewCount(), 4);
    EXPECT_EQ(mission->choices.size(), 1u) << "the mission hears of the choice";
    Click(Info()->GetOrderButton());
    EXPECT_TRUE(game->IsWaitingForTarget());
    ASSERT_EQ(game->GetOrderStack().GetAwaiting().size(), 1u);
    EXPECT_EQ(mission->GetMoney(), 100000) << "charged when placed";

    EXPECT_TRUE(sw3::PlaceAwaitingOrdersAt(VisVector_cl(100.0f, 200.0f, 0.0f, 1.0f)));
    EXPECT_FALSE(game->IsWaitingForTarget());
    EXPECT_FALSE(sw3::PlaceAwaitingOrdersAt(VisVector_cl(1.0f, 2.0f, 0.0f, 1.0f)))
        << "nothing waits any more";
    EXPECT_EQ(mission->GetMoney(), 100000 - 1600);
    ASSERT_EQ(game->GetOrderStack().GetPending().size(), 1u);
    const EOrder& placed = game->GetOrderStack().GetPending()[0];
    EXPECT_TRUE(placed.mHasTarget);
    EXPECT_EQ(placed.mCrew.size(), 4u);
    EXPECT_FLOAT_EQ(placed.mTimeLeft, 12.0f) << "1200 / speed 100";
    GetPrototypeManager()->ForgetPrototype(3, BLWString(u"mod:truck.q4p"));
}

} // namespace
