// The training played as a new player plays it: the real game headless on the build's media,
// the main menu's Campaign and the first edition clicked by a new player (whose campaign
// begins with the training), the loading page's Start clicked, the message box's button
// clicked, the view moved, turned and raised with the keys and the wheel, each held until
// its task is ticked, and each lesson done with the player's clicks: the unit clicked to
// select it, the order's button on the command bar or the order click, the target clicked.
// The fire engine's crew out, the hoses, the burning house put out and its neighbour cooled;
// the helicopter landed on its mark and its crew out, the cutter fetched, the crashed car
// cut open and its driver lifted out and carried to the street marking; the doctor's
// treatment, the stretcher into the helicopter, the closing flight, the notice that the
// training is done, its OK clicked, and the way back to the main menu.

#include "GUI/menus/CSw3LoadingPage.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3Notice.h"
#include "Game/mission/missions/EMissionTutorial.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/GameVariables.h"
#include "platform/engine/vvideo.h"
#include "tests/app/campaign_start.h"
#include "tests/app/freeplay_session.h"
#include "tests/support/playerinput.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

namespace {

class TutorialPlay : public campaigntest::CampaignGame {
protected:
    TutorialPlay() : CampaignGame("tutplay") {}
};

TEST_F(TutorialPlay, TheLessonsArePlayedWithTheCommandBarsOrders) {
    using T = EMissionTutorial;
    using freeplaytest::Hands;
    using freeplaytest::Order;
    using freeplaytest::Select;
    GameApp app;
    ASSERT_EQ(app.Start(StartOptions{}, options), EngineApp::kInitOk);
    // A new player's settings: the training on (an earlier game in this process may have
    // switched it off).
    q4_tutorialenabled.SetBool(true);
    // The main menu's Campaign, then the first edition: a new player's campaign begins with
    // the training, read onto the loading page.
    ASSERT_TRUE(Hands().Settle());
    ASSERT_TRUE(Hands().ClickElement("MainMenu/campaign")) << playerinput::WhyNotShown("MainMenu/campaign");
    ASSERT_TRUE(Hands().Settle());
    ASSERT_TRUE(Hands().ClickElement("SelectGameVersion/btnSV_za2012"))
        << playerinput::WhyNotShown("SelectGameVersion/btnSV_za2012");
    CSw3LoadingPage* page = SW3Interface::LoadingPage;
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(RunUntil(app, 30.0f, [&] {
        return page->IsAttached() && !page->GetStartButton(0)->IsDisabled();
    })) << "the training's map did not load";
    // The loading page's Start, clicked until the page has gone.
    for (int tries = 0; page->IsAttached() && tries < 10; ++tries)
        ASSERT_TRUE(Hands().ClickElement("LoadingPage/LoadingMissionBtnStart") && Hands().Frames(2))
            << "the loading page's Start: " << playerinput::WhyNotShown("LoadingPage/LoadingMissionBtnStart");
    ASSERT_FALSE(page->IsAttached()) << "the loading page did not take its Start";
    auto* training = dynamic_cast<T*>(GetRunningMission());
    ASSERT_NE(training, nullptr);
    EScene* scene = GetScene();
    auto named = [&](int which) {
        return dynamic_cast<EGenericObject*>(scene->FindActor(training->mNamed[which]));
    };
    auto person = [&](int32_t id) { return dynamic_cast<EPerson*>(scene->FindActor(id)); };
    auto done = [&](int objective) {
        char name[24];
        std::snprintf(name, sizeof name, "TUT_OBJECTIVE_%02d", objective);
        const EObjective* o = training->GetObjectives().Find(BLString(name));
        return o && o->mDone;
    };

    // The intro's message box, put away with its button.
    ASSERT_TRUE(RunUntil(app, 120.0f, [&] {
        playerinput::Rect r;
        return playerinput::ElementRect("TutorialMessageDialog/btnAbort", r);
    })) << "the intro's message box did not come";
    ASSERT_TRUE(Hands().ClickElement("TutorialMessageDialog/btnAbort"));

    // The view lessons, each done as the instruction says and held until its task is
    // ticked: the view moved with the key D, turned with Q, raised with the wheel.
    const float w = float(VVideo::GetXRes()), h = float(VVideo::GetYRes());
    const struct {
        bool T::*open;
        const char* key; // null: the wheel in the middle of the view
        int objective;
    } lessons[] = {
        {&T::mWatchCameraMove, "D", 2}, {&T::mWatchCameraRotate, "Q", 3}, {&T::mWatchCameraZoom, nullptr, 4}};
    for (const auto& lesson : lessons) {
        ASSERT_TRUE(RunUntil(app, 60.0f, [&] { return training->*lesson.open; })) << lesson.objective;
        for (int tries = 0; !done(lesson.objective) && tries < 8; ++tries)
            ASSERT_TRUE(lesson.key ? Hands().Key(lesson.key, false, false, 2)
                                   : Hands().Wheel(w * 0.5f, h * 0.5f, 3))
                << "the game ended";
        EXPECT_TRUE(done(lesson.objective)) << "the view lesson " << lesson.objective << " was not ticked";
    }

    // The fire: the engine drives in and stays; its crew out, a hose each, the house put
    // out and its neighbour cooled.
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return training->mFireCarArrived; })) << "the engine did not come";
    EGenericObject* engine = named(T::kFireCar);
    ASSERT_NE(engine, nullptr) << "the engine left the map at the end of its way";
    ASSERT_TRUE(Select(engine));
    EXPECT_TRUE(done(5));
    ASSERT_TRUE(Order("EmptyCar", engine, engine));
    ASSERT_TRUE(RunUntil(app, 30.0f, [&] { return training->mAwaitFirefighter; }))
        << "the crew did not get out";
    ASSERT_EQ(training->mFireCarCrew.size(), 2u);
    const int32_t hoseman = training->mFireCarCrew[0], cooler = training->mFireCarCrew[1];
    EXPECT_FALSE(Select(person(cooler))) << "only the firefighter the instructor names is selectable";
    ASSERT_TRUE(Select(person(hoseman))) << "the crew is the player's";
    ASSERT_TRUE(Order("GetFirehose", person(hoseman), engine)) << "the hose from the engine";
    ASSERT_TRUE(RunUntil(app, 30.0f, [&] { return training->mFirehoseTaken; }));
    ASSERT_TRUE(Order("Extinguish", person(hoseman), named(T::kBurningHouse)));
    ASSERT_TRUE(RunUntil(app, 30.0f, [&] { return training->mCoolingTaskGiven; }));
    ASSERT_TRUE(Select(person(cooler)));
    ASSERT_TRUE(Order("GetFirehose", person(cooler), engine));
    ASSERT_TRUE(RunUntil(app, 30.0f, [&] { return training->mCoolingHoseTaken; }));
    ASSERT_TRUE(Order("Cool", person(cooler), named(T::kCoolableHouse)));
    // The burning house's task went with the earlier ones when the second hose came.
    ASSERT_TRUE(RunUntil(app, 40.0f, [&] { return done(11); })) << "the cooling's task stayed open";
    EXPECT_TRUE(training->mBurningHouseDamping || !named(T::kBurningHouse)->mBurning);

    // The accident: the helicopter flies in and is landed on its mark.
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return training->mStreetHeliArrived; })) << "no helicopter came";
    EGenericObject* heli = named(T::kStreetHeli);
    ASSERT_TRUE(Select(heli));
    auto* mark = dynamic_cast<Actor*>(scene->FindLiquidByName("Heli_Landemarkierung"));
    ASSERT_NE(mark, nullptr);
    VisVector_cl at;
    mark->GetPosition(at);
    const float markZ = at.z;
    // The landing is offered only with the view over the landing place: the mark brought
    // to the middle of the window with the camera keys first, as the instruction asks.
    auto offMiddle = [&](float& dx, float& dy) {
        float x = 0.0f, y = 0.0f;
        playerinput::ScreenOf(at, x, y);
        dx = x - w * 0.5f, dy = y - h * 0.5f;
        return std::abs(dx) > w * 0.1f || std::abs(dy) > h * 0.1f;
    };
    float dx = 0.0f, dy = 0.0f;
    for (int tries = 0; offMiddle(dx, dy) && tries < 40; ++tries) {
        const char* key = std::abs(dx) * h > std::abs(dy) * w ? (dx < 0 ? "A" : "D") : (dy < 0 ? "W" : "S");
        ASSERT_TRUE(Hands().Key(key)) << "the game ended";
    }
    ASSERT_FALSE(offMiddle(dx, dy)) << "the landing mark stayed " << dx << "," << dy
                                    << " off the view's middle";
    ASSERT_TRUE(freeplaytest::WaitUntilStill(at));
    // The helicopter hovers over the mark's middle: the player clicks the free part of the
    // mark beside it (anywhere on the mark counts).
    const float reach = (mark->mBoxMax.x - mark->mBoxMin.x) * 0.3f;
    for (const auto& [fx, fy] :
         {std::pair{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}}) {
        const VisVector_cl spot =
            freeplaytest::OnTheGround(VisVector_cl(at.x + fx * reach, at.y + fy * reach, at.z, 1.0f));
        // Where the pointer goes that means the spot (the ground's height there followed).
        float x = 0.0f, y = 0.0f;
        std::string why;
        if (freeplaytest::AimAtPlace(spot, x, y, why) && !freeplaytest::ObjectUnder(x, y)) {
            at = spot;
            break;
        }
    }
    ASSERT_TRUE(Order("FlyToLanding", heli, at)) << "the landing on the mark";
    ASSERT_TRUE(RunUntil(app, 60.0f, [&] { return training->mStreetHeliLanded; }));
    // It sets down on the ground, not on the heights of its own body that the mark's
    // pulsing cast the ground from while it came down (with the crew's doors out of reach
    // above the ground).
    ASSERT_TRUE(RunUntil(app, 10.0f, [&] { return !heli->IsMoving(); }));
    RunUntil(app, 1.0f, [] { return false; });
    const float ground = scene->GetGrid().GetSurfaceHeight(heli->mPosition.x, heli->mPosition.y);
    EXPECT_LT(heli->mPosition.z - markZ, 30.0f)
        << "the helicopter stands on a bump " << ground - markZ << " high";
    ASSERT_TRUE(Order("EmptyCar", heli, heli));
    ASSERT_TRUE(RunUntil(app, 30.0f, [&] { return training->mStreetHeliCrewOut; }));
    int doctors = 0, bearers = 0;
    for (int32_t id : training->mStreetHeliCrew)
        if (EPerson* p = person(id)) doctors += p->CanHeal(), bearers += p->IsStretcherBearer();
    EXPECT_EQ(doctors, 1) << "the flight doctor";
    EXPECT_EQ(bearers, 1) << "the paramedic with the stretcher";

    // The road crew: the cutter from its truck, the car cut open, the driver lifted out.
    ASSERT_EQ(training->mFireDepartmentCrew.size(), 2u);
    const int32_t cutter = training->mFireDepartmentCrew[0], carrier = training->mFireDepartmentCrew[1];
    ASSERT_TRUE(Select(person(cutter)));
    ASSERT_TRUE(Order("GetShears", person(cutter), named(T::kFireDepartment))) << "the cutter from the truck";
    ASSERT_TRUE(RunUntil(app, 30.0f, [&] { return training->mShearsTaken; }));
    ASSERT_TRUE(Order("UseShears", person(cutter), named(T::kStreetCar))) << "the crashed car";
    ASSERT_TRUE(RunUntil(app, 40.0f, [&] { return training->mCarCutOpen; }));
    EPerson* driver = person(training->mNamed[T::kDummy]);
    ASSERT_NE(driver, nullptr);
    EXPECT_FALSE(driver->mHidden) << "the driver is out of the car";
    ASSERT_TRUE(Select(person(carrier)));
    ASSERT_TRUE(training->mStreetFirefighterChosen);
    ASSERT_TRUE(Order("Lift", person(carrier), driver)) << "the driver lifted out";
    ASSERT_TRUE(RunUntil(app, 40.0f, [&] { return training->mDummyLifted; }));
    EXPECT_TRUE(done(18));

    // Carried onto the street marking, the ground clicked in its middle, and set down there.
    auto* street = dynamic_cast<Actor*>(scene->FindLiquidByName("Street_Marker"));
    ASSERT_NE(street, nullptr);
    const VisVector_cl middle = (street->mBoxMin + street->mBoxMax) * 0.5f;
    ASSERT_TRUE(Order("MoveTo", person(carrier), middle)) << "the driver carried to the marking";
    ASSERT_TRUE(RunUntil(app, 60.0f, [&] { return training->mDummyAtMarker; }))
        << "the driver set down on the marking did not end the lesson";
    EXPECT_TRUE(done(19));
    EXPECT_EQ(driver->mHolderId, -1) << "the driver lies on the ground";

    // The flight doctor treats him; the paramedic takes him on the stretcher to the helicopter.
    int32_t doctor = -1, bearer = -1;
    for (int32_t id : training->mStreetHeliCrew)
        if (EPerson* p = person(id)) (p->CanHeal() ? doctor : bearer) = id;
    ASSERT_TRUE(person(doctor) && person(bearer));
    EXPECT_FALSE(Select(person(bearer))) << "the doctor's lesson first";
    ASSERT_TRUE(Select(person(doctor)));
    ASSERT_TRUE(Order("Heal", person(doctor), driver)) << "the driver treated";
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return training->mDummyTreated; }));
    ASSERT_TRUE(Select(person(bearer)));
    EXPECT_TRUE(done(22));
    ASSERT_TRUE(Order("Lift", person(bearer), driver)) << "the driver on the stretcher";
    ASSERT_TRUE(RunUntil(app, 60.0f, [&] { return training->mDummyOnStretcher; }));
    ASSERT_TRUE(Order("EnterCar", person(bearer), heli)) << "the stretcher into the helicopter";
    ASSERT_TRUE(RunUntil(app, 60.0f, [&] { return training->mDummyInHeli; }));
    EXPECT_TRUE(done(24));

    // The closing flight, the notice that the training is done, its OK clicked, and back to
    // the main menu.
    ASSERT_TRUE(RunUntil(app, 60.0f, [&] { return training->mFinished; })) << "the closing scene did not end";
    ASSERT_TRUE(RunUntil(app, 5.0f, [&] { return CSw3Notice::IsOpenNow(); })) << "no notice at the end";
    EXPECT_EQ(CSw3Notice::GetTextId(), "ID_TUTORIAL_DONE");
    ASSERT_TRUE(Hands().Settle());
    ASSERT_TRUE(Hands().ClickElement("Notice/btnOkSingle")) << playerinput::WhyNotShown("Notice/btnOkSingle");
    ASSERT_TRUE(RunUntil(app, 30.0f, [&] { return GetRunningMission() == nullptr; }))
        << "the training did not end with the notice's OK";
    ASSERT_NE(SW3Interface::MainMenu, nullptr);
    EXPECT_TRUE(RunUntil(app, 5.0f, [&] {
        return SW3Interface::MainMenu->IsAttached() && !SW3Interface::MainMenu->IsHidden();
    })) << "back in the main menu";
}

} // namespace
