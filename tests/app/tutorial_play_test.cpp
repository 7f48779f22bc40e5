// The training played as a new player plays it: the real game headless on the build's
// media, a new campaign started from the first edition's campaign menu with the training
// on, the loading page's Start, the message box's button, the view moved, turned and
// raised with what the keys and the wheel set, and each lesson done with the orders handed
// to the game's dispatch as the command bar hands them, on the units the lessons name (the
// player's hands of tests/app/freeplay_hands.h do not find the training's fire engine on
// the screen after the camera lessons, not understood yet: until they do, the selections
// and orders go around them, by OrderByDispatchUntilClickable): the fire engine's crew
// out, the hoses, the burning house put out and its neighbour cooled; the helicopter landed on its mark and
// its crew out, the cutter fetched, the crashed car cut open and its driver lifted out and carried to the
// street marking; the doctor's treatment, the stretcher into the helicopter, the closing
// flight, the notice that the training is done and the way back to the main menu.

#include "GUI/menus/CSw3CampaignMenuGildra.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3Notice.h"
#include "Game/mission/missions/EMissionTutorial.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scenecamera.h"
#include "Game/state/GameVariables.h"
#include "tests/app/campaign_start.h"
#include "tests/app/freeplay_session.h"
#include "tests/support/playerinput.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIManager.h"

namespace {

class TutorialPlay : public campaigntest::CampaignGame {
protected:
    TutorialPlay() : CampaignGame("tutplay") {}
};

TEST_F(TutorialPlay, TheLessonsArePlayedWithTheCommandBarsOrders) {
    using T = EMissionTutorial;
    GameApp app;
    ASSERT_TRUE(NewCampaignOnLoadingPage(app, true)) << "the training";
    CSw3LoadingPage* page = SW3Interface::LoadingPage;
    page->StartIfEnabled();
    auto* training = dynamic_cast<T*>(GetRunningMission());
    ASSERT_NE(training, nullptr);
    EScene* scene = GetScene();
    auto named = [&](int which) {
        return dynamic_cast<EGenericObject*>(scene->FindActor(training->mNamed[which]));
    };
    auto person = [&](int32_t id) { return dynamic_cast<EPerson*>(scene->FindActor(id)); };
    // A click on the unit: it alone is selected, when the lesson lets the player select it.
    auto select = [&](EGenericObject* o) {
        scene->DeselectAll(false);
        return o && scene->SelectForPlayer(0, o, false);
    };
    auto done = [&](int objective) {
        char name[24];
        std::snprintf(name, sizeof name, "TUT_OBJECTIVE_%02d", objective);
        const EObjective* o = training->GetObjectives().Find(BLString(name));
        return o && o->mDone;
    };

    // The intro's message box, put away with its button.
    UIElement* button = nullptr;
    ASSERT_TRUE(RunUntil(app, 120.0f, [&] {
        button = playerinput::FindElement("TutorialMessageDialog/btnAbort");
        return button && UIManager::GetInstance()->IsShownOnScreen(button);
    })) << "the intro's message box did not come";
    UIEvent click(2, button);
    UIManager::GetInstance()->BroadcastEvent(&click);

    // The view lessons: each with the velocity its keys set, held until its task is ticked.
    const struct {
        bool T::*open;
        float* velocity;
        int objective;
    } lessons[] = {{&T::mWatchCameraMove, &CameraScrollVelocity[0], 2},
                   {&T::mWatchCameraRotate, &CameraRotateVelocity, 3},
                   {&T::mWatchCameraZoom, &CameraZoomVelocity, 4}};
    for (const auto& lesson : lessons) {
        ASSERT_TRUE(RunUntil(app, 60.0f, [&] { return training->*lesson.open; })) << lesson.objective;
        *lesson.velocity = 1.0f;
        EXPECT_TRUE(RunUntil(app, 5.0f, [&] { return done(lesson.objective); })) << lesson.objective;
        *lesson.velocity = 0.0f;
    }

    // The fire: the engine drives in and stays; its crew out, a hose each, the house put
    // out and its neighbour cooled.
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return training->mFireCarArrived; })) << "the engine did not come";
    EGenericObject* engine = named(T::kFireCar);
    ASSERT_NE(engine, nullptr) << "the engine left the map at the end of its way";
    ASSERT_TRUE(select(engine));
    EXPECT_TRUE(done(5));
    ASSERT_TRUE(freeplaytest::OrderByDispatchUntilClickable("EmptyCar", engine, engine));
    ASSERT_TRUE(RunUntil(app, 30.0f, [&] { return training->mAwaitFirefighter; }))
        << "the crew did not get out";
    ASSERT_EQ(training->mFireCarCrew.size(), 2u);
    EPerson* hoseman = person(training->mFireCarCrew[0]);
    EPerson* cooler = person(training->mFireCarCrew[1]);
    EXPECT_FALSE(select(cooler)) << "only the firefighter the instructor names is selectable";
    ASSERT_TRUE(select(hoseman)) << "the crew is the player's";
    ASSERT_TRUE(freeplaytest::OrderByDispatchUntilClickable("GetFirehose", hoseman, hoseman))
        << "the hose from the engine nobody selects";
    ASSERT_TRUE(RunUntil(app, 30.0f, [&] { return training->mFirehoseTaken; }));
    ASSERT_TRUE(select(hoseman));
    ASSERT_TRUE(freeplaytest::OrderByDispatchUntilClickable("Extinguish", hoseman, named(T::kBurningHouse)));
    ASSERT_TRUE(RunUntil(app, 30.0f, [&] { return training->mCoolingTaskGiven; }));
    ASSERT_TRUE(select(cooler));
    ASSERT_TRUE(freeplaytest::OrderByDispatchUntilClickable("GetFirehose", cooler, cooler));
    ASSERT_TRUE(RunUntil(app, 30.0f, [&] { return training->mCoolingHoseTaken; }));
    ASSERT_TRUE(select(cooler));
    ASSERT_TRUE(freeplaytest::OrderByDispatchUntilClickable("Cool", cooler, named(T::kCoolableHouse)));
    // The burning house's task went with the earlier ones when the second hose came.
    ASSERT_TRUE(RunUntil(app, 40.0f, [&] { return done(11); })) << "the cooling's task stayed open";
    EXPECT_TRUE(training->mBurningHouseDamping || !named(T::kBurningHouse)->mBurning);

    // The accident: the helicopter flies in and lands on its mark, where the view is.
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return training->mStreetHeliArrived; })) << "no helicopter came";
    EGenericObject* heli = named(T::kStreetHeli);
    ASSERT_TRUE(select(heli));
    auto* mark = dynamic_cast<Actor*>(scene->FindLiquidByName("Heli_Landemarkierung"));
    ASSERT_NE(mark, nullptr);
    VisVector_cl at;
    mark->GetPosition(at);
    ASSERT_NE(GetSceneCamera(), nullptr);
    GetSceneCamera()->LookAt(at);
    ASSERT_TRUE(freeplaytest::OrderByDispatchUntilClickable("FlyToLanding", heli, at))
        << "the landing on the mark";
    ASSERT_TRUE(RunUntil(app, 60.0f, [&] { return training->mStreetHeliLanded; }));
    ASSERT_TRUE(freeplaytest::OrderByDispatchUntilClickable("EmptyCar", heli, heli));
    ASSERT_TRUE(RunUntil(app, 30.0f, [&] { return training->mStreetHeliCrewOut; }));
    int doctors = 0, bearers = 0;
    for (int32_t id : training->mStreetHeliCrew)
        if (EPerson* p = person(id)) doctors += p->CanHeal(), bearers += p->IsStretcherBearer();
    EXPECT_EQ(doctors, 1) << "the flight doctor";
    EXPECT_EQ(bearers, 1) << "the paramedic with the stretcher";

    // The road crew: the cutter from its truck, the car cut open, the driver lifted out.
    ASSERT_EQ(training->mFireDepartmentCrew.size(), 2u);
    EPerson* cutter = person(training->mFireDepartmentCrew[0]);
    ASSERT_TRUE(select(cutter));
    ASSERT_TRUE(freeplaytest::OrderByDispatchUntilClickable("GetShears", cutter, cutter))
        << "the cutter from the truck";
    ASSERT_TRUE(RunUntil(app, 30.0f, [&] { return training->mShearsTaken; }));
    ASSERT_TRUE(select(cutter));
    ASSERT_TRUE(freeplaytest::OrderByDispatchUntilClickable("UseShears", cutter, named(T::kStreetCar)))
        << "the crashed car";
    ASSERT_TRUE(RunUntil(app, 40.0f, [&] { return training->mCarCutOpen; }));
    EPerson* driver = person(training->mNamed[T::kDummy]);
    ASSERT_NE(driver, nullptr);
    EXPECT_FALSE(driver->mHidden) << "the driver is out of the car";
    EPerson* carrier = person(training->mFireDepartmentCrew[1]);
    ASSERT_TRUE(select(carrier));
    ASSERT_TRUE(training->mStreetFirefighterChosen);
    ASSERT_TRUE(freeplaytest::OrderByDispatchUntilClickable("Lift", carrier, driver))
        << "the driver lifted out";
    ASSERT_TRUE(RunUntil(app, 40.0f, [&] { return training->mDummyLifted; }));
    EXPECT_TRUE(done(18));

    // Carried onto the street marking, the ground clicked near its corner (anywhere on it
    // counts), and set down there.
    auto* street = dynamic_cast<Actor*>(scene->FindLiquidByName("Street_Marker"));
    ASSERT_NE(street, nullptr);
    const VisVector_cl corner = street->mBoxMin * 0.1f + street->mBoxMax * 0.9f;
    ASSERT_TRUE(select(carrier));
    ASSERT_TRUE(freeplaytest::OrderByDispatchUntilClickable("MoveTo", carrier, corner))
        << "the driver carried to the marking";
    ASSERT_TRUE(RunUntil(app, 60.0f, [&] { return training->mDummyAtMarker; }))
        << "the driver set down on the marking did not end the lesson";
    EXPECT_TRUE(done(19));
    EXPECT_EQ(driver->mHolderId, -1) << "the driver lies on the ground";

    // The flight doctor treats him; the paramedic takes him on the stretcher to the helicopter.
    EPerson* doctor = nullptr;
    EPerson* bearer = nullptr;
    for (int32_t id : training->mStreetHeliCrew)
        if (EPerson* p = person(id)) (p->CanHeal() ? doctor : bearer) = p;
    ASSERT_TRUE(doctor && bearer);
    EXPECT_FALSE(select(bearer)) << "the doctor's lesson first";
    ASSERT_TRUE(select(doctor));
    ASSERT_TRUE(freeplaytest::OrderByDispatchUntilClickable("Heal", doctor, driver)) << "the driver treated";
    ASSERT_TRUE(RunUntil(app, 90.0f, [&] { return training->mDummyTreated; }));
    ASSERT_TRUE(select(bearer));
    EXPECT_TRUE(done(22));
    ASSERT_TRUE(freeplaytest::OrderByDispatchUntilClickable("Lift", bearer, driver))
        << "the driver on the stretcher";
    ASSERT_TRUE(RunUntil(app, 60.0f, [&] { return training->mDummyOnStretcher; }));
    ASSERT_TRUE(select(bearer));
    ASSERT_TRUE(freeplaytest::OrderByDispatchUntilClickable("EnterCar", bearer, heli))
        << "the stretcher into the helicopter";
    ASSERT_TRUE(RunUntil(app, 60.0f, [&] { return training->mDummyInHeli; }));
    EXPECT_TRUE(done(24));

    // The closing flight, the notice that the training is done, and back to the main menu.
    ASSERT_TRUE(RunUntil(app, 60.0f, [&] { return training->mFinished; })) << "the closing scene did not end";
    CSw3Notice& notice = CSw3Notice::Instance();
    ASSERT_TRUE(RunUntil(app, 5.0f, [&] { return CSw3Notice::IsOpenNow(); })) << "no notice at the end";
    EXPECT_EQ(CSw3Notice::GetTextId(), "ID_TUTORIAL_DONE");
    auto* okButton = notice.FindById("btnOkSingle");
    ASSERT_NE(okButton, nullptr);
    UIEvent ok(2, okButton->AsElement());
    UIManager::GetInstance()->BroadcastEvent(&ok);
    ASSERT_TRUE(RunUntil(app, 30.0f, [&] { return GetRunningMission() == nullptr; }))
        << "the training did not end with the notice's OK";
    ASSERT_NE(SW3Interface::MainMenu, nullptr);
    EXPECT_TRUE(RunUntil(app, 5.0f, [&] {
        return SW3Interface::MainMenu->IsAttached() && !SW3Interface::MainMenu->IsHidden();
    })) << "back in the main menu";
}

} // namespace
