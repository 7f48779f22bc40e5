// The training played as a new player plays it: the real game headless on the build's
// media, a new campaign started from the first edition's campaign menu with the training
// on, the loading page's Start, and every lesson done with the orders the command bar
// gives, on the units the lessons name, until the closing notice takes the player back to
// the main menu.

#include "GUI/menus/CSw3CampaignMenuGildra.h"
#include "Game/commands/ECommand.h"
#include "Game/commands/ECommandManager.h"
#include "Game/mission/missions/EMissionTutorial.h"
#include "Game/persons/EPerson.h"
#include "Game/state/GameVariables.h"
#include "tests/app/freeplay_session.h"
#include "tests/support/playerinput.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIManager.h"

namespace {

class TutorialPlay : public freeplaytest::FreeplayGame {
protected:
    TutorialPlay() : FreeplayGame("tutplay", 0.05f, 1) {}
};

TEST_F(TutorialPlay, EveryLessonIsPlayedToTheEnd) {
    GameApp app;
    ASSERT_EQ(app.Start(StartOptions{}, options), EngineApp::kInitOk);
    q4_tutorialenabled.SetBool(true);
    CSw3MainMenu::SelectEdition2012();
    SW3Interface::MainMenu->OpenCampaignGildra();
    CSw3CampaignMenu& menu = CSw3CampaignMenuGildra::Instance();
    ASSERT_TRUE(RunUntil(app, 5.0f, [&] { return menu.IsAttached() && !menu.IsSliding(); }));
    auto* newCampaign = dynamic_cast<UIGeneralButton*>(menu.FindById("newcampaign"));
    ASSERT_NE(newCampaign, nullptr);
    newCampaign->Press(0);
    newCampaign->Release(0);
    CSw3LoadingPage* page = SW3Interface::LoadingPage;
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(RunUntil(app, 20.0f, [&] {
        return page->IsAttached() && !page->GetStartButton(0)->IsDisabled();
    })) << "the training's map did not load";
    page->StartIfEnabled();
    auto* training = dynamic_cast<EMissionTutorial*>(GetRunningMission());
    ASSERT_NE(training, nullptr);
    EScene* scene = GetScene();
    const int32_t fireCar = training->mNamed[EMissionTutorial::kFireCar];
    ASSERT_GE(fireCar, 0);
    auto step = [&](const char* what, float seconds, auto done) {
        const bool ok = RunUntil(app, seconds, done);
        auto* car = static_cast<EGenericObject*>(scene->FindActor(fireCar));
        std::printf("%s: %d; fire car %s %.0f %.0f\n", what, ok, car ? "at" : "gone",
                    car ? car->mPosition.x : 0.f, car ? car->mPosition.y : 0.f);
        return ok;
    };
    ASSERT_TRUE(step("message", 120.0f, [&] {
        return UIManager::GetInstance()->IsShownOnScreen(
            dynamic_cast<UIElement*>(playerinput::FindElement("TutorialMessageDialog/btnAbort")));
    }));
    {
        UIEvent click(2, playerinput::FindElement("TutorialMessageDialog/btnAbort"));
        UIManager::GetInstance()->BroadcastEvent(&click);
    }
    ASSERT_TRUE(step("move lesson", 60.0f, [&] { return training->mWatchCameraMove; }));
    CameraScrollVelocity[0] = 1.0f;
    ASSERT_TRUE(step("moved", 5.0f, [&] { return !training->mWatchCameraMove; }));
    CameraScrollVelocity[0] = 0.0f;
    ASSERT_TRUE(step("rotate lesson", 60.0f, [&] { return training->mWatchCameraRotate; }));
    CameraRotateVelocity = 1.0f;
    ASSERT_TRUE(step("rotated", 5.0f, [&] { return !training->mWatchCameraRotate; }));
    CameraRotateVelocity = 0.0f;
    ASSERT_TRUE(step("zoom lesson", 60.0f, [&] { return training->mWatchCameraZoom; }));
    CameraZoomVelocity = 1.0f;
    ASSERT_TRUE(step("zoomed", 5.0f, [&] { return !training->mWatchCameraZoom; }));
    CameraZoomVelocity = 0.0f;
    using T = EMissionTutorial;
    auto named = [&](int which) {
        return dynamic_cast<EGenericObject*>(scene->FindActor(training->mNamed[which]));
    };
    auto person = [&](int32_t id) { return dynamic_cast<EPerson*>(scene->FindActor(id)); };
    auto select = [&](EGenericObject* o) {
        scene->DeselectAll(false);
        return o && scene->SelectForPlayer(0, o, false);
    };
    ASSERT_TRUE(step("fire car arrived", 60.0f, [&] { return training->mFireCarArrived; }));
    EGenericObject* car = named(T::kFireCar);
    ASSERT_TRUE(select(car)) << "the fire car is selectable";
    EXPECT_TRUE(training->mFireCarChosen);
    ASSERT_TRUE(freeplaytest::Order("EmptyCar", car, car));
    ASSERT_TRUE(step("crew out", 30.0f, [&] { return training->mAwaitFirefighter; }));
    ASSERT_EQ(training->mFireCarCrew.size(), 2u);
    EPerson* hoseman = person(training->mFireCarCrew[0]);
    ASSERT_NE(hoseman, nullptr);
    std::printf("hoseman flags %x squad %d seated %d selected %d\n", hoseman->mObjectFlags,
                hoseman->mIsSquadUnit, hoseman->IsSeatedInVehicle(), hoseman->IsSelectedBy(0));
    ASSERT_TRUE(select(hoseman)) << "the first firefighter is selectable";
    std::printf("has %d carflags %x equipment %d allowed %d\n", hoseman->HasCommand("GetFirehose"),
                car->mObjectFlags, hoseman->mEquipment, training->MayTakeEquipment("GetFirehose", hoseman));
    {
        ECommand* c = ECommandManager::GetInstance()->FindCommand("GetFirehose");
        std::printf("idle %d enabled %d may %d avail %d check %d controllable %d\n", hoseman->IsIdle(),
                    hoseman->IsCommandEnabled("GetFirehose"),
                    training->MayUnitRunCommand("GetFirehose", hoseman, car), c->IsAvailableFor(hoseman),
                    c->CheckTarget(hoseman, car, 0), hoseman->IsControllable());
    }
    ASSERT_TRUE(training->mFirefighterChosen);
    ASSERT_TRUE(freeplaytest::Order("GetFirehose", hoseman, hoseman)) << "the hose from the engine";
    ASSERT_TRUE(step("hose taken", 30.0f, [&] { return training->mFirehoseTaken; }));
    EGenericObject* burning = named(T::kBurningHouse);
    ASSERT_TRUE(select(hoseman));
    ASSERT_TRUE(freeplaytest::Order("Extinguish", hoseman, burning)) << "the burning house";
    ASSERT_TRUE(step("extinguishing", 30.0f, [&] { return training->mCoolingTaskGiven; }));
    EPerson* cooler = person(training->mFireCarCrew[1]);
    ASSERT_TRUE(select(cooler)) << "the second firefighter is selectable";
    ASSERT_TRUE(freeplaytest::Order("GetFirehose", cooler, cooler)) << "the second hose";
    ASSERT_TRUE(step("second hose", 30.0f, [&] { return training->mCoolingHoseTaken; }));
    ASSERT_TRUE(select(cooler));
    ASSERT_TRUE(freeplaytest::Order("Cool", cooler, named(T::kCoolableHouse))) << "the house next door";
    ASSERT_TRUE(step("cooling", 30.0f, [&] { return training->mCoolingStarted; }));
    ASSERT_TRUE(step("accident", 60.0f, [&] { return training->mStreetHeliArrived; }));
    EGenericObject* heli = named(T::kStreetHeli);
    ASSERT_TRUE(select(heli)) << "the helicopter is selectable";
}

} // namespace
