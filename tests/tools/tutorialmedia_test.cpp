// The training's media as the media generator makes them: the campaign names the training
// with its map, the map loads in a game without an error line, and the training's set-up
// finds on it every object the lessons name, with its parameters from the built file.
#include "Game/BaseGameEntity.h"
#include "Game/effects/Emitter.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/mission/missions/EMissionTutorial.h"
#include "Game/objects/ECommandManager.h"
#include "Game/persons/EPerson.h"
#include "Game/physics/PhysXEntity.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/scene/cameramove.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/world/liquid.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vmodel.h"
#include "platform/os/files.h"
#include "re_dodeziz/filesystem.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/support/consolemark.h"
#include "tests/support/entitytypes.h"
#include "tests/support/world/groundworld.h"
#include "tests/tools/mediadevices.h"
#include "tools/mediagen/t188.h"
#include "tools/mediagen/town.h"
#include "tools/mediagen/tut187.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
        MountMediaForModels(kTutorialMedia, mTypes);
        // The dog's dig effect is an emitter, as in a game.
        mTypes.Register(Emitter_cl::classEmitter_cl);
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
    for (int named : {EMissionTutorial::kFireCar,
                      EMissionTutorial::kBurningHouse,
                      EMissionTutorial::kCoolableHouse,
                      EMissionTutorial::kStreetCar,
                      EMissionTutorial::kDummy,
                      EMissionTutorial::kFireDepartment,
                      EMissionTutorial::kStreetHeli,
                      EMissionTutorial::kLandingMarker,
                      EMissionTutorial::kStreetMarker,
                      EMissionTutorial::kIntroHeliDest,
                      EMissionTutorial::kCrane1,
                      EMissionTutorial::kCrane2,
                      EMissionTutorial::kStoneDest1Left,
                      EMissionTutorial::kStoneDest2Right,
                      EMissionTutorial::kBulldozer,
                      EMissionTutorial::kDog,
                      EMissionTutorial::kDogLeader,
                      EMissionTutorial::kDiver,
                      EMissionTutorial::kPoliceCar,
                      EMissionTutorial::kHeliRescue1Dest,
                      EMissionTutorial::kHeliSekDest,
                      EMissionTutorial::kHeliPoliceDest,
                      EMissionTutorial::kDogDigEffect,
                      EMissionTutorial::kStoneDest1Right,
                      EMissionTutorial::kStoneDest2Left,
                      EMissionTutorial::kTecRescue1Car,
                      EMissionTutorial::kTecRescue2Car,
                      EMissionTutorial::kHeliRescue2Dest,
                      EMissionTutorial::kHeliTecRescue1Dest,
                      EMissionTutorial::kHeliTecRescue2Dest})
        EXPECT_GE(mission->mNamed[named], 0) << named;
    // Every shuttle has its helicopter, Rescue 2 its two hidden passengers, and the dig
    // effect is a particle object (stopped until the dog digs).
    for (int heli = 0; heli < EMissionTutorial::kHeliCount; ++heli)
        EXPECT_GE(mission->mHelis[heli].mId, 0) << heli;
    EXPECT_EQ(mission->mPassengers[1].size(), 2u);
    auto* dig =
        dynamic_cast<EGenericObject*>(S().FindActor(mission->mNamed[EMissionTutorial::kDogDigEffect]));
    ASSERT_NE(dig, nullptr);
    EXPECT_TRUE(dig->IsParticlePrototype());
    for (const char* path : {"Tec_Rescue1_Path_In", "Tec_Rescue1_Path_Out", "Tec_Rescue2_Path_In",
                             "Tec_Rescue2_Path_Out", "Police_Path_In", "Polcie_Path_Out"})
        EXPECT_NE(S().FindPathByNameA(path), nullptr) << path;
    // The landing mark's centre, which the landing lesson measures from.
    auto* landing = dynamic_cast<ELiquid*>(S().FindLiquid(mission->mNamed[EMissionTutorial::kLandingMarker]));
    ASSERT_NE(landing, nullptr);
    VisVector_cl centre;
    landing->GetPosition(centre);
    EXPECT_NEAR(centre.x, 2500.0f, 1.0f);
    EXPECT_NEAR(centre.y, -700.0f, 1.0f);
    EXPECT_FALSE(landing->IsVisible()) << "hidden until its lesson";

    // Wherever the player sees a marking, its fading border included, a unit standing
    // there is within the reach its lesson measures from the centre.
    const struct {
        int named;
        float reach;
    } marks[] = {{EMissionTutorial::kLandingMarker, EMissionTutorial::kLandingMarkerReach},
                 {EMissionTutorial::kStreetMarker, EMissionTutorial::kStreetMarkerReach}};
    for (const auto& m : marks) {
        auto* liquid = dynamic_cast<ELiquid*>(S().FindLiquid(mission->mNamed[m.named]));
        ASSERT_NE(liquid, nullptr) << m.named;
        VisVector_cl at;
        liquid->GetPosition(at);
        const EPolygon& outline = liquid->mPoints;
        const int n = outline.GetPointCount();
        ASSERT_GE(n, 3) << m.named;
        float farthest = 0.0f;
        for (int i = 0; i < n; ++i) {
            ELiquidVertex inner, outer;
            liquid->BuildBorderCorner(
                outline.GetPoint(i)->GetPosition(), outline.GetPoint((i + 1) % n)->GetPosition(),
                outline.GetPoint((i + 2) % n)->GetPosition(), outline.IsCounterClockwise(), inner, outer);
            for (const ELiquidVertex& v : {inner, outer})
                farthest = std::max(farthest, std::hypot(v.x - at.x, v.y - at.y));
        }
        EXPECT_LT(farthest, m.reach) << m.named << ": drawn beyond its lesson's reach";
        EXPECT_GT(farthest, 0.6f * m.reach) << m.named << ": a marking the player can find";
    }
}

// The fire lesson starts where its film leaves the camera: in that view the engine and both
// houses lie between the objectives panel with the instruction below it at the top and the
// unit bar at the bottom, on a 4:3 and on wide screens. The interface is the 1024 x 768
// layout scaled to fit the window: the instruction stands at 218 under the panel, three lines
// of text high at most (20 + 3 x 20); the unit bar is 213 high at the bottom, 383 wide in the
// middle.
TEST_F(TutorialMedia, TheFireLessonsViewShowsTheEngineAndTheHousesBetweenThePanels) {
    ASSERT_TRUE(game->LoadMap(u"mod:/Maps/tutorial.q4m"));
    const ECameraMove* view = S().FindCameraLocation("2_cutscene3");
    ASSERT_NE(view, nullptr);
    auto named = [&](const char* name) -> EGenericObject* {
        for (auto* n = S().mGameObjects.First(); n; n = S().mGameObjects.Next(n))
            if (strcasecmp(n->value->GetNarrowName().GetText(), name) == 0)
                return dynamic_cast<EGenericObject*>(n->value);
        return nullptr;
    };
    struct Thing {
        const char* what;
        std::vector<VisVector_cl> points;
        bool beside; // may stand beside the unit bar rather than above it
    };
    std::vector<Thing> things;
    for (const char* house : {"Fire_House_Burning", "Fire_House_Coolable"}) {
        EGenericObject* o = named(house);
        ASSERT_NE(o, nullptr) << house;
        ASSERT_FALSE(o->mBoxEmpty) << house;
        Thing t{house, {}, false};
        for (int corner = 0; corner < 8; ++corner)
            t.points.emplace_back(corner & 1 ? o->mBoxMax.x : o->mBoxMin.x,
                                  corner & 2 ? o->mBoxMax.y : o->mBoxMin.y,
                                  corner & 4 ? o->mBoxMax.z : o->mBoxMin.z, 1.0f);
        things.push_back(t);
    }
    // The engine stops at its way's end, its body a little above the ground.
    const auto* path = dynamic_cast<const EPath*>(S().FindPathByNameA("Fire_Car_Path"));
    ASSERT_NE(path, nullptr);
    ASSERT_GT(path->mPoints.GetPointCount(), 0);
    VisVector_cl stop = path->mPoints.GetPoint(path->mPoints.GetPointCount() - 1)->GetPosition();
    stop.z = TownLayout::kGround + 60.0f;
    things.push_back({"the fire engine", {stop}, true});

    VisContextCamera_cl camera;
    camera.Set(VisMath_cl::EulerToMatrix(view->mRotation.x, view->mRotation.y, view->mRotation.z),
               view->mPosition);
    for (const auto& [w, h] : {std::pair{800, 600}, {1024, 768}, {1280, 720}, {1920, 1080}, {1280, 1024}}) {
        VisRenderContext_cl context(&camera, 90.0f, 0.0f, w, h);
        const float scale = std::min(w / 1024.0f, h / 768.0f);
        const float top = (218.0f + 20.0f + 3 * 20.0f) * scale, barTop = h - 213.0f * scale;
        const float barLeft = w / 2.0f - 383.0f / 2.0f * scale;
        for (const Thing& t : things) {
            float left = 1e9f, right = -1e9f, high = 1e9f, low = -1e9f;
            for (const VisVector_cl& p : t.points) {
                float x = 0.0f, y = 0.0f;
                ASSERT_TRUE(context.Project2D(p, x, y)) << t.what << " behind the camera";
                left = std::min(left, x), right = std::max(right, x);
                high = std::min(high, y), low = std::max(low, y);
            }
            const std::string at = std::string(t.what) + " on " + std::to_string(w) + " x " +
                                   std::to_string(h) + ": " + std::to_string(int(left)) + "-" +
                                   std::to_string(int(right)) + ", " + std::to_string(int(high)) + "-" +
                                   std::to_string(int(low));
            EXPECT_GT(left, 0.0f) << at;
            EXPECT_LT(right, float(w)) << at;
            EXPECT_GT(high, top) << at << ": under the instruction";
            EXPECT_TRUE(low < barTop || (t.beside && right < barLeft)) << at << ": under the unit bar";
        }
    }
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

// The scenery's loops on the generated map, a few seconds after the start: the dog digs
// (its dig effect brought to it) and turns to another search, the bulldozer and the diver
// walk their ways, the second rescue helicopter's passengers come out to board it, and the
// technical and police cars drive in to their helicopters and let their crews out.
TEST_F(TutorialMedia, TheSceneryLoopsMoveTheirObjectsOnTheMap) {
    ECampaignProgress* progress = GetCampaignProgress();
    ASSERT_TRUE(progress->LoadCampaign());
    game->SetPendingCampaignMission(progress->GetTutorialMissionIndex(), false);
    game->FrameStep(0.1f, SimulationSettings());
    auto* training = dynamic_cast<EMissionTutorial*>(GetRunningMission());
    ASSERT_NE(training, nullptr);
    auto named = [&](int which) {
        return dynamic_cast<EGenericObject*>(S().FindActor(training->mNamed[which]));
    };
    auto at = [](EGenericObject* object) {
        VisVector_cl p;
        object->GetPosition(p);
        return p;
    };
    auto far = [](const VisVector_cl& a, const VisVector_cl& b, float d) {
        return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) > d * d;
    };
    struct Mover {
        const char* what;
        EGenericObject* object;
        VisVector_cl start;
        bool moved = false;
    };
    std::vector<Mover> movers;
    for (int which :
         {EMissionTutorial::kDog, EMissionTutorial::kBulldozer, EMissionTutorial::kDiver,
          EMissionTutorial::kTecRescue1Car, EMissionTutorial::kTecRescue2Car, EMissionTutorial::kPoliceCar}) {
        EGenericObject* object = named(which);
        ASSERT_NE(object, nullptr) << which;
        movers.push_back({object->GetNarrowName().GetText(), object, at(object)});
    }
    // Each hidden passenger's place is where the map has it, not where a game puts hidden
    // objects aside: the loops put them back there after every boarding.
    for (const auto& list : training->mPassengers)
        for (const EMissionTutorial::Passenger& p : list) {
            auto* person = dynamic_cast<EPerson*>(S().FindActor(p.mId));
            ASSERT_NE(person, nullptr);
            bool placed = false;
            for (const TutorialSceneryPlacement& place : TutorialSceneryPlacements())
                if (strcasecmp(place.name, person->GetNarrowName().GetText()) == 0)
                    placed = std::fabs(p.mPosition.x - place.x) < 10.0f &&
                             std::fabs(p.mPosition.y - place.y) < 10.0f;
            EXPECT_TRUE(placed) << person->GetNarrowName().GetText() << " at " << p.mPosition.x << ", "
                                << p.mPosition.y;
        }
    std::vector<EPerson*> rescue2;
    for (const EMissionTutorial::Passenger& p : training->mPassengers[1])
        if (auto* person = dynamic_cast<EPerson*>(S().FindActor(p.mId))) rescue2.push_back(person);
    ASSERT_EQ(rescue2.size(), 2u);
    for (EPerson* p : rescue2) EXPECT_TRUE(p->mHidden) << "hidden until its board wait is over";
    // The shuttle cars by identifier (a car that left the map is looked up as none).
    std::vector<std::pair<int32_t, int>> cars;
    for (int which :
         {EMissionTutorial::kTecRescue1Car, EMissionTutorial::kTecRescue2Car, EMissionTutorial::kPoliceCar}) {
        auto* car = dynamic_cast<EVehicle*>(named(which));
        ASSERT_NE(car, nullptr);
        EXPECT_GT(car->GetPassengerCount(), 0) << "the car comes with its crew";
        cars.push_back({car->GetID(), car->GetPassengerCount()});
    }
    EGenericObject* dig = named(EMissionTutorial::kDogDigEffect);
    ASSERT_NE(dig, nullptr);
    const VisVector_cl digStart = at(dig);

    EScene::SetGameTimer(TutorialMediaTimer);
    bool dug = false, boarding = false, crewsOut = false;
    bool flown[EMissionTutorial::kHeliCount] = {};
    auto done = [&] {
        for (const Mover& m : movers)
            if (!m.moved) return false;
        for (bool f : flown)
            if (!f) return false;
        return dug && boarding && crewsOut;
    };
    int frames = 0;
    for (; frames < 600 && !done(); ++frames) {
        game->FrameStep(0.1f, SimulationSettings());
        Vision::Game.RunEntityAnimation(0.1f);
        for (Mover& m : movers) m.moved = m.moved || far(at(m.object), m.start, 100.0f);
        if (!dug && training->mDogLastPath != 0) {
            dug = true;
            EXPECT_TRUE(far(at(dig), digStart, 50.0f)) << "the dig effect went to the dog";
            EXPECT_FALSE(far(at(dig), at(named(EMissionTutorial::kDog)), 50.0f));
            EXPECT_FALSE(dig->IsParticleEffectFinished()) << "the earth flies";
        }
        for (int h = 0; h < EMissionTutorial::kHeliCount; ++h)
            if (auto* heli = dynamic_cast<EVehicle*>(S().FindActor(training->mHelis[h].mId)))
                flown[h] = flown[h] || heli->HasAction("EActionFlyTo");
        boarding = boarding || (!rescue2[0]->mHidden && !rescue2[1]->mHidden);
        bool out = true;
        for (const auto& [id, crew] : cars) {
            auto* car = dynamic_cast<EVehicle*>(S().FindActor(id));
            out = out && car && car->GetPassengerCount() < crew;
        }
        crewsOut = crewsOut || out;
    }
    // Half a minute on, the cars have driven out to the end of their ways out, and stay
    // there for their crews to come back.
    for (; frames < 300; ++frames) {
        game->FrameStep(0.1f, SimulationSettings());
        Vision::Game.RunEntityAnimation(0.1f);
    }
    EScene::SetGameTimer(nullptr);
    for (const auto& [id, crew] : cars)
        EXPECT_NE(S().FindActor(id), nullptr) << "shuttle car " << id << " left the map";
    for (const Mover& m : movers) EXPECT_TRUE(m.moved) << m.what;
    EXPECT_TRUE(dug) << "the dog reached the end of its search";
    EXPECT_TRUE(boarding) << "Rescue 2's passengers came out";
    EXPECT_TRUE(crewsOut) << "the shuttle cars let their crews out";
    for (int h = 0; h < EMissionTutorial::kHeliCount; ++h)
        EXPECT_TRUE(flown[h]) << "helicopter " << h << " flew";
    // The training ends as the last timer has it.
    training->mFinished = true;
    for (int i = 0; i < 5 && GetRunningMission(); ++i) game->FrameStep(0.1f, SimulationSettings());
    EXPECT_EQ(GetRunningMission(), nullptr);
}

} // namespace
