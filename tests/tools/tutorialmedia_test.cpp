// The training's media as the media generator makes them: the campaign names the training
// with its map, the map loads in a game without an error line, and the training's set-up
// finds on it every object the lessons name, with its parameters from the built file.
#include "Game/BaseGameEntity.h"
#include "Game/commands/ECommandManager.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/mission/missions/EMissionTutorial.h"
#include "Game/objects/prototype.h"
#include "Game/objects/prototypemanager.h"
#include "Game/physics/PhysXEntity.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/shapes/terraintypes.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/world/liquid.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vmodel.h"
#include "platform/os/files.h"
#include "re_dodeziz/filesystem.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/support/consolemark.h"
#include "tests/support/entitytypes.h"
#include "tests/support/world/groundworld.h"
#include "tools/mediagen/t188.h"
#include "tools/mediagen/town.h"
#include "tools/mediagen/tut187.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <strings.h>

namespace {

namespace fs = std::filesystem;
using namespace mediagen;

const fs::path kTutorialMedia = Q4_BUILD_MEDIA;

uint32_t TutorialMediaTimer() {
    static uint32_t now = 0;
    return now += 100;
}

class TutorialMedia : public ::testing::Test {
protected:
    TutorialMedia() {
        const BLWString root((kTutorialMedia.string() + "/").c_str());
        BLFileSystem::AddDevice(u"base", root);
        BLFileSystem::AddDevice(u"mod", root);
        os::InvalidatePathCache();
        if (!Vision::GetTypeManager().FindType("BaseGameEntity_cl"))
            Vision::GetTypeManager().RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
        mTypes.Register(SwPhysXEntity::classSwPhysXEntity);
        Vision::File.GetDiskManager().AddDataDirectory(kTutorialMedia.string());
        SetPrototypeEditorModeQuery([] { return false; });
        GetTerrainTypes()->Load();
        ECommandManager::CreateInstance()->CreateCommands();
        EPrototypeManager::DestroyInstance();
        GetPrototypeManager()->Rescan();
        GetUnitCatalogue()->Rescan();
        scene = std::make_unique<scenetest::ScopedScene>();
        (*scene)->LoadAnimationInfos();
        game = std::make_unique<Game>();
    }
    ~TutorialMedia() override {
        SetRunningMission(nullptr);
        mission.reset();
        game.reset();
        scene.reset();
        GetUnitCatalogue()->DeleteUnits();
        EPrototypeManager::DestroyInstance();
        ECommandManager::DestroyInstance();
        SetPrototypeEditorModeQuery(nullptr);
        Vision::Models.PurgeUnusedResources(true);
        Vision::File.GetDiskManager().ClearDataDirectories();
        BLFileSystem::RemoveDevice(u"base");
        BLFileSystem::RemoveDevice(u"mod");
    }
    EScene& S() { return **scene; }

    ScopedEntityTypes mTypes;
    groundworld::ScopedGround ground{groundworld::Flat(TownLayout::kGround)};
    std::unique_ptr<scenetest::ScopedScene> scene;
    std::unique_ptr<Game> game;
    std::unique_ptr<EMissionTutorial> mission;
};

TEST_F(TutorialMedia, TheCampaignStartsTheTrainingOnItsOwnMap) {
    ECampaignProgress progress;
    ASSERT_TRUE(progress.LoadCampaign());
    EXPECT_EQ(progress.GetTutorialMissionIndex(), EMissionTutorial::kMissionIndex);
    const ECampaignMission* training = progress.FindMission(EMissionTutorial::kMissionIndex);
    ASSERT_NE(training, nullptr);
    EXPECT_TRUE(training->tutorial);
    EXPECT_EQ(std::u16string(training->map.GetText()), u"mod:/Maps/tutorial.q4m");
}

TEST_F(TutorialMedia, TheMapLoadsAndTheTrainingFindsWhatItsLessonsName) {
    testsupport::ConsoleMark mark;
    ASSERT_TRUE(game->LoadMap(u"mod:/Maps/tutorial.q4m"));
    for (const std::string& line : mark.Since()) {
        EXPECT_NE(line.rfind("?", 0), 0u) << line;
        EXPECT_NE(line.rfind("!", 0), 0u) << line;
    }
    for (const TutorialPlacement& p : TutorialPlacements()) {
        bool found = false;
        for (auto* n = S().mGameObjects.First(); n; n = S().mGameObjects.Next(n))
            found = found || strcasecmp(n->value->GetNarrowName().GetText(), p.name) == 0;
        EXPECT_TRUE(found) << p.name;
    }
    for (const char* view : {"cutscene1", "2_cutscene1", "2_cutscene2", "2_cutscene3", "3_cutscene1",
                             "3_cutscene2", "3_cutscene3"})
        EXPECT_NE(S().FindCameraLocation(view), nullptr) << view;
    for (const char* path : {"Fire_Car_Path", "Street_Heli_Path"})
        EXPECT_NE(S().FindPathByNameA(path), nullptr) << path;
    for (const char* path : TutorialSceneryPaths()) EXPECT_NE(S().FindPathByNameA(path), nullptr) << path;
    for (const TutorialSceneryPlacement& p : TutorialSceneryPlacements()) {
        bool found = false;
        for (auto* n = S().mActors.First(); n; n = S().mActors.Next(n))
            found = found || strcasecmp(n->value->GetNarrowName().GetText(), p.name) == 0;
        EXPECT_TRUE(found) << p.name;
    }

    mission = std::make_unique<EMissionTutorial>();
    SetRunningMission(mission.get());
    mission->OnMapLoaded();
    EXPECT_TRUE(mission->GetInfo().IsLoaded()) << "the built parameter file is read";
    for (int named : {EMissionTutorial::kFireCar,        EMissionTutorial::kBurningHouse,
                      EMissionTutorial::kCoolableHouse,  EMissionTutorial::kStreetCar,
                      EMissionTutorial::kDummy,          EMissionTutorial::kFireDepartment,
                      EMissionTutorial::kStreetHeli,     EMissionTutorial::kLandingMarker,
                      EMissionTutorial::kStreetMarker,   EMissionTutorial::kIntroHeliDest,
                      EMissionTutorial::kCrane1,         EMissionTutorial::kCrane2,
                      EMissionTutorial::kStoneDest1Left, EMissionTutorial::kStoneDest2Right,
                      EMissionTutorial::kBulldozer,      EMissionTutorial::kDog,
                      EMissionTutorial::kDogLeader,      EMissionTutorial::kDiver,
                      EMissionTutorial::kPoliceCar,      EMissionTutorial::kHeliRescue1Dest,
                      EMissionTutorial::kHeliSekDest,    EMissionTutorial::kHeliPoliceDest})
        EXPECT_GE(mission->mNamed[named], 0) << named;
    // The landing mark's centre, which the landing lesson measures from.
    auto* landing = dynamic_cast<ELiquid*>(S().FindLiquid(mission->mNamed[EMissionTutorial::kLandingMarker]));
    ASSERT_NE(landing, nullptr);
    VisVector_cl centre;
    landing->GetPosition(centre);
    EXPECT_NEAR(centre.x, 2500.0f, 1.0f);
    EXPECT_NEAR(centre.y, -700.0f, 1.0f);
    EXPECT_FALSE(landing->IsVisible()) << "hidden until its lesson";
}

// A new campaign hands the game the training as its pending mission (the campaign menu's
// way); the game's next frame launches it and makes the training the running mission on its own map, prepared
// and with the input locked.
TEST_F(TutorialMedia, TheLaunchedTrainingRunsOnItsMapPrepared) {
    ECampaignProgress* progress = GetCampaignProgress();
    ASSERT_TRUE(progress->LoadCampaign());
    game->SetPendingCampaignMission(progress->GetTutorialMissionIndex(), false);
    game->FrameStep(0.1f, SimulationSettings()); // the next frame launches it
    auto* training = dynamic_cast<EMissionTutorial*>(GetRunningMission());
    ASSERT_NE(training, nullptr);
    EXPECT_EQ(training->GetMissionIndex(), EMissionTutorial::kMissionIndex);
    EXPECT_TRUE(training->IsInputLocked());
    EXPECT_GE(training->mNamed[EMissionTutorial::kFireCar], 0);
    EXPECT_GE(training->mNamed[EMissionTutorial::kStreetHeli], 0);
    EXPECT_NE(S().FindCameraLocation("2_cutscene1"), nullptr);
    // The fire lesson's engine and the road lesson's equipment truck come with their
    // crews aboard, whom the lessons let out.
    for (int which : {EMissionTutorial::kFireCar, EMissionTutorial::kFireDepartment}) {
        auto* vehicle = dynamic_cast<EVehicle*>(S().FindActor(training->mNamed[which]));
        ASSERT_NE(vehicle, nullptr) << which;
        EXPECT_EQ(vehicle->GetPassengerCount(), 2) << which;
    }
    auto* heli = dynamic_cast<EVehicle*>(S().FindActor(training->mNamed[EMissionTutorial::kStreetHeli]));
    ASSERT_NE(heli, nullptr);
    EXPECT_GE(heli->GetPassengerCount(), 1) << "the flight doctor";
    // Its first step starts the intro flight, and the scenery with it.
    for (int i = 0; i < 5 && !training->mIntroStarted; ++i) game->FrameStep(0.1f, SimulationSettings());
    EXPECT_TRUE(training->mIntroStarted);
    EXPECT_NE(training->mCameraStage, 0);
    for (int which : {EMissionTutorial::kCrane1, EMissionTutorial::kCrane2}) {
        auto* crane = dynamic_cast<EGenericObject*>(S().FindActor(training->mNamed[which]));
        ASSERT_NE(crane, nullptr) << which;
        EXPECT_TRUE(crane->HasAction("EActionLiftWithCrane") || crane->HasTagAction("takeNextStone"))
            << "the crane carries its first stone";
    }
    EXPECT_FALSE(training->mCrane1Forward) << "crane 1's single stone turned it";
    EXPECT_EQ(training->mShooters.size(), 2u);
    EXPECT_EQ(training->mPassengers[2].size(), 2u) << "the special unit's two officers";
    EXPECT_GT(training->mPoliceCarCrew, 0) << "the police car comes with its crew";
    EXPECT_TRUE(training->mShuttle[EMissionTutorial::kHeliRescue1]) << "its passenger is boarding";
    // Half a minute on, the cranes' tags have brought their next moves: crane 1's single
    // stone went back to its first stack.
    EScene::SetGameTimer(TutorialMediaTimer); // the cranes' animations run on the game's clock
    for (int i = 0; i < 300 && !training->mCrane1Forward; ++i) {
        game->FrameStep(0.1f, SimulationSettings());
        Vision::Game.RunEntityAnimation(0.1f); // the frame's animation step, as the program's loop has it
    }
    EScene::SetGameTimer(nullptr);
    EXPECT_TRUE(training->mCrane1Forward) << "crane 1 carried its stone back";
    // The last timer: the game's next step asks for the closing notice; answered, the
    // game goes back to the menu's default map and the training is gone.
    training->mFinished = true;
    for (int i = 0; i < 5 && GetRunningMission(); ++i) game->FrameStep(0.1f, SimulationSettings());
    EXPECT_EQ(GetRunningMission(), nullptr);
}

} // namespace
