// Orders the pointer alone never gives, given by the player's mouse: the pointer over a
// target arms the order of the highest rank there (going into the house over laying the jump
// pad below its window), so the bar shows the passed-over order's button once the pointer
// met such a target; its press waits for the click on the target, which gives it there. The
// command car's fire plane, an order the car gives on itself, has its button on the bar.
// Everything goes by mouse events at the points where the camera shows the units and where
// the layouts put the buttons.
#include "re_dodeziz/variable.h"
#include "tests/app/freeplay_hands.h"
#include "tests/app/freeplay_session.h"

#include "GUI/hud/CSw3Actions.h"
#include "Game/effects/EFireObject.h"
#include "Game/facade/VehicleObject.h"
#include "Game/freeplay/events/EFPSuicideEvents.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindSupport.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using freeplaytest::Hands;

// In either click scheme (the left button giving the orders, or the right one).
class FreeplayOrderButtons : public freeplaytest::FreeplayGame, public ::testing::WithParamInterface<bool> {
protected:
    // The window incident finds its place on the town with this seed (as the incidents'
    // tests do).
    FreeplayOrderButtons() : FreeplayGame("orderbuttons_", 0.5f, 171, true) {}
    void TearDown() override {
        q4_leftclicksystem.SetBool(false);
        FreeplayGame::TearDown();
    }
    // The town started, in the scheme of the test.
    void Start(GameApp& app) {
        ASSERT_NO_FATAL_FAILURE(StartTown(app));
        q4_leftclicksystem.SetBool(GetParam());
    }

    // The vehicle's crew let out, standing idle.
    std::vector<EPerson*> LetOut(GameApp& app, EVehicle* vehicle) {
        std::vector<int32_t> crew;
        for (int32_t passenger : vehicle->mPassengers)
            if (passenger > 0) crew.push_back(passenger);
        EXPECT_TRUE(freeplaytest::OrderAt("EmptyCar", vehicle, vehicle, nullptr));
        EXPECT_TRUE(RunUntil(app, 20.0f, [&] { return vehicle->GetPassengerCount() == 0; }));
        std::vector<EPerson*> out;
        for (int32_t id : crew)
            if (EPerson* p = Actor::AsPerson(GetScene()->FindPerson(id))) out.push_back(p);
        RunUntil(app, 20.0f,
                 [&] { return std::all_of(out.begin(), out.end(), [](EPerson* p) { return p->IsIdle(); }); });
        return out;
    }

    // The vehicle bought, called in to the street by the place and come to rest there.
    EVehicle* CalledIn(GameApp& app, const char16_t* department, const char16_t* unit,
                       const char16_t* prototype, const VisVector_cl& place) {
        const VisVector_cl to = freeplaytest::StreetBy(place);
        EXPECT_GT(BuyAndCallIn(app, department, unit, to), 0);
        EVehicle* vehicle = nullptr;
        EXPECT_TRUE(RunUntil(
            app, 15.0f, [&] { return (vehicle = freeplaytest::FindSquadVehicleOf(GetScene(), prototype)); }));
        if (!vehicle) return nullptr;
        EXPECT_TRUE(RunUntil(app, 150.0f,
                             [&] {
                                 return vehicle->IsIdle() && std::hypot(vehicle->mPosition.x - to.x,
                                                                        vehicle->mPosition.y - to.y) < 300.0f;
                             }))
            << "at " << vehicle->mPosition.x << " " << vehicle->mPosition.y;
        return vehicle;
    }

    // The pointer brought onto the target where the player sees it; the order the pointer
    // arms there comes back (null: none).
    static ::testing::AssertionResult PointAt(EGenericObject* target, ECommand*& armed) {
        float x = 0.0f, y = 0.0f;
        if (auto found = freeplaytest::Find(target, x, y); !found) return found;
        if (!Hands().MoveTo(x, y) || !Hands().Frames(1))
            return ::testing::AssertionFailure() << "the game ended";
        armed = SW3Interface::Actions->GetArmedCommand();
        return ::testing::AssertionSuccess();
    }

    // The order given with its button and a click on the target: the button pressed (it must
    // be on the bar), the target clicked with the left button once the pointer over it holds
    // the order.
    static ::testing::AssertionResult ButtonThenClick(const char* name, EGenericObject* target) {
        CSw3Actions* bar = SW3Interface::Actions;
        std::string why;
        UIGeneralButton* button = freeplaytest::CommandButton(name, why);
        if (!button)
            return ::testing::AssertionFailure()
                   << name << ": " << why << "; the bar offers " << freeplaytest::OfferedText();
        if (auto clicked = freeplaytest::ClickElement(button, name); !clicked) return clicked;
        if (!bar->IsArmedByPlayer() || !bar->IsArmedCommand(name))
            return ::testing::AssertionFailure() << name << " is not waiting for its target after its button";
        for (int tries = 0; tries < 6; ++tries) {
            float x = 0.0f, y = 0.0f;
            if (auto found = freeplaytest::Find(target, x, y); !found) return found;
            if (!Hands().MoveTo(x, y)) return ::testing::AssertionFailure() << "the game ended";
            if (!bar->IsArmedCommand(name))
                return ::testing::AssertionFailure() << name << " was dropped over its target";
            if (bar->GetTargetObject() != target) continue;
            if (!Hands().ButtonDown() || !Hands().ButtonUp() || !Hands().Frames(1))
                return ::testing::AssertionFailure() << "the game ended";
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "the pointer never rested on the target";
    }
};

// The window incident: the equipment truck's firefighter fetches the jump pad; the pointer
// over the house offers going in, and the pad's button, pressed, lays it below the window
// at the click on the house, where the person at the window comes down onto it alive.
TEST_P(FreeplayOrderButtons, TheJumpPadsButtonLaysItBelowTheWindowAtAClickOnTheHouse) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(Start(app));
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EScene* scene = GetScene();
    auto* window = dynamic_cast<EFPEventSuicideWindow*>(
        freeplaytest::FindEventOfClass(freeplay, u"EFPEventSuicideWindow"));
    ASSERT_NE(window, nullptr);
    ASSERT_GE(freeplay->ForceStartEvent(window->GetClassName()), 1) << "no window place on the town";
    const int32_t id = window->mPersonId;
    auto person = [&] { return Actor::AsPerson(scene->FindPerson(id)); };
    ASSERT_NE(person(), nullptr);
    EOpenHouse* house = person()->GetContainingHouse();
    ASSERT_NE(house, nullptr);
    const VisVector_cl pad = house->GetJumppadTargetPosition();

    EVehicle* truck = CalledIn(app, u"Fire Dept", u"rw", u"rw", pad);
    ASSERT_NE(truck, nullptr);
    EPerson* firefighter = nullptr;
    for (EPerson* p : LetOut(app, truck))
        if (p->HasCommand("UseJumppad")) firefighter = p;
    ASSERT_NE(firefighter, nullptr) << "nobody of the crew lays the pad";
    ASSERT_TRUE(freeplaytest::OrderAt("GetJumppad", firefighter, truck, nullptr));
    ASSERT_TRUE(RunUntil(app, 60.0f, [&] { return firefighter->mEquipment == 8 && firefighter->IsIdle(); }))
        << "the pad fetched";

    ASSERT_TRUE(freeplaytest::Select(firefighter));
    ECommand* armed = nullptr;
    ASSERT_TRUE(PointAt(house, armed));
    ASSERT_NE(armed, nullptr);
    EXPECT_STREQ(armed->GetName().GetText(), "EnterHouse") << "the pointer over the house offers going in";
    ASSERT_TRUE(ButtonThenClick("UseJumppad", house));
    ASSERT_TRUE(RunUntil(app, 120.0f, [&] { return !person() || !person()->GetContainingHouse(); }))
        << "still at the window";
    ASSERT_NE(person(), nullptr);
    EXPECT_NE(person()->mLifeState, EPerson::kDead) << "he jumped to his death";
    EXPECT_LT(std::hypot(person()->mPosition.x - pad.x, person()->mPosition.y - pad.y), 250.0f)
        << "he came down away from the pad";
    EXPECT_NE(firefighter->GetContainingHouse(), house) << "the firefighter went into the house";
}

// The command car calls the waiting fire plane from its bar: the car clicked, the plane's
// button pressed, and the place the plane is to fly over clicked; the plane drops its water
// there.
TEST_P(FreeplayOrderButtons, TheCommandCarsButtonSendsTheWaitingFirePlaneOverTheClickedPlace) {
    GameApp app;
    ASSERT_NO_FATAL_FAILURE(Start(app));
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EFPEvent* event = nullptr;
    VisVector_cl at;
    ASSERT_NO_FATAL_FAILURE(freeplaytest::StartEventOfClass(freeplay, u"EFPRandomFire", event, at, true));
    EVehicle* car = CalledIn(app, u"Fire Dept", u"CommandCar", u"lfkf", at);
    ASSERT_NE(car, nullptr);
    // A fire plane waiting on the ground at the edge of the town, as a mission places one.
    VehicleObject placed =
        Game::CreateVehicle("mod:Prototypes/Vehicles/Fire Department/lf.q4p", "waitingplane");
    EVehicle* plane = placed.GetVehicle();
    ASSERT_NE(plane, nullptr);
    plane->SetPosition(at.x + 3000.0f, at.y, at.z);
    auto* lf = dynamic_cast<EVehicleKindLF*>(plane->GetKind());
    ASSERT_NE(lf, nullptr);

    ASSERT_TRUE(freeplaytest::Select(car));
    // The bar shows the order once the pointer is on it.
    playerinput::Rect box;
    ASSERT_TRUE(playerinput::ElementRect("Infobar/boxCommands", box))
        << playerinput::WhyNotShown("Infobar/boxCommands");
    ASSERT_TRUE(Hands().MoveTo(box.CentreX(), box.CentreY()));
    std::string why;
    UIGeneralButton* button = freeplaytest::CommandButton("SendFirePlane", why);
    ASSERT_NE(button, nullptr) << why << "; the bar offers " << freeplaytest::OfferedText();
    ASSERT_TRUE(freeplaytest::ClickElement(button, "the fire plane's button"));
    EXPECT_FALSE(car->IsCommandEnabled("SendFirePlane")) << "waiting for the place";
    // The burning house clicked: the plane flies over it.
    EFireObject* fire = freeplaytest::FindIncidentFire(GetScene(), event->GetSequenceNumber());
    ASSERT_TRUE(fire && fire->mParent);
    EGenericObject* house = fire->mParent;
    ASSERT_TRUE(freeplaytest::OrderAt("PickSendFirePlanePosition", car, house, nullptr));
    EXPECT_TRUE(car->IsCommandEnabled("SendFirePlane")) << "the pick is over";
    // The click meets the house where its flames show: the plane goes over that point of it.
    const VisVector_cl sent = lf->GetTarget();
    EXPECT_TRUE(sent.x > house->mBoxMin.x - 100.0f && sent.x < house->mBoxMax.x + 100.0f &&
                sent.y > house->mBoxMin.y - 100.0f && sent.y < house->mBoxMax.y + 100.0f)
        << "sent to " << sent.x << " " << sent.y << ", the house from " << house->mBoxMin.x << " "
        << house->mBoxMin.y << " to " << house->mBoxMax.x << " " << house->mBoxMax.y;
    EXPECT_TRUE(RunUntil(app, 180.0f, [&] { return lf->HasDropped(); }))
        << "the plane at " << plane->mPosition.x << " " << plane->mPosition.y;
}

INSTANTIATE_TEST_SUITE_P(Schemes, FreeplayOrderButtons, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "LeftClickScheme" : "RightClickScheme";
                         });

} // namespace
