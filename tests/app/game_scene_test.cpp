/*
 * Drives Game::FrameStep with chosen frame lengths and checks how it moves the scene along. The
 * time of day advances with the simulation steps, camera moves follow the frame time, and terrain
 * visibility is updated unless a map is being read. One test instead checks the sync list that is
 * rebuilt when a session type is set. The fixture supplies the scene, puts its camera at the
 * origin and installs a time source that stays at 100.
 */
#include "Game/scene/planevolume.h"
#include "Game/scene/scenecamera.h"
#include "Game/state/Game.h"
#include "Game/state/SessionType.h"
#include "Game/world/terrain.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vmath.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/support/world/floorfile.h"

#include <gtest/gtest.h>

using scenetest::CountedActor;
using scenetest::ScopedScene;

namespace {

float g_now = 0.0f;
float GameSceneFakeNow() {
    return g_now;
}

class GameSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_now = 100.0f;
        Game::SetTimeSource(GameSceneFakeNow);
        scene->GetCamera()->SetPosition(VisVector_cl(0, 0, 0));
        scene->GetCamera()->SetOrientation(VisVector_cl(0, 0, 0));
    }
    // The time source is static and outlives the fixture, so it has to be taken away again.
    void TearDown() override { Game::SetTimeSource(nullptr); }
    ScopedScene scene;
    SimulationSettings settings;
};

} // namespace

TEST_F(GameSceneTest, TheSceneClockRunsWithTheStepsInGameTime) {
    // The expected seconds are the steps run, times 1/20 s, times timeSpeed. In the third case 0.5
    // s of frame time gives 10 steps, or 0.5 s of game time, and 0.5 * 60 = 30.
    struct Case {
        float frame;
        float speed;
        int timeSpeed;
        bool paused;
        int seconds;
    } cases[] = {
        {1.0f, 1.0f, 1, false, 1},    // twenty steps of 1/20 s
        {1.0f, 2.0f, 1, false, 2},    // twice the steps in the same frame
        {0.5f, 1.0f, 60, false, 30},  // the scene's own speed multiplies
        {0.04f, 1.0f, 100, false, 0}, // no step paid for yet: the clock stands
        {1.0f, 1.0f, 1, true, 0},     // a paused game runs no step
    };
    for (const Case& c : cases) {
        scene->SetTimeOfDay(12, 0, 0);
        scene->mTimeSpeed = c.timeSpeed;
        // Clears the part of a second left over, or one case could tip the next into an extra
        // second.
        scene->mTimeFraction = 0.0f;
        Game game;
        if (c.paused) game.Pause();
        settings.gameSpeed = c.speed;
        game.FrameStep(c.frame, settings);
        EXPECT_EQ(scene->GetTimeOfDay().ToSeconds() - 12 * 3600, c.seconds) << c.frame << " " << c.speed;
    }
}

TEST_F(GameSceneTest, CameraMovesFollowTheFrameTimeOncePerFrame) {
    Game game;
    settings.ticksPerSecond = 1; // frames shorter than a step: no step runs
    // The move covers 100 units in 1 s, so frames of 0.25, 0.25 and 0.5 s put the camera at 25, 50
    // and 100.
    scene->AddCameraMove(VisVector_cl(100, 0, 0), VisVector_cl(0, 0, 0), 1.0f, false, false);
    game.FrameStep(0.25f, settings);
    EXPECT_EQ(game.GetTick(), 0);
    EXPECT_NEAR(scene->GetCamera()->GetPosition().x, 25.0f, 0.5f) << "one frame moves the camera once";
    game.FrameStep(0.25f, settings);
    EXPECT_NEAR(scene->GetCamera()->GetPosition().x, 50.0f, 0.5f);
    game.FrameStep(0.5f, settings);
    EXPECT_NEAR(scene->GetCamera()->GetPosition().x, 100.0f, 0.01f);
    EXPECT_EQ(scene->mCurrentCameraMove, nullptr) << "the move ended with its duration";
}

TEST_F(GameSceneTest, LoadedHostRebuildsTheSceneSyncList) {
    Actor* house = scene->AddActor(new CountedActor(kActorHouse), false);
    Actor* trigger = scene->AddActor(new CountedActor(kActorTrigger), false);
    Game game;
    game.SetSessionType(session::HostLoaded);
    EXPECT_TRUE(scene->IsInSyncList(house)) << "the host watches the actors that change";
    EXPECT_FALSE(scene->IsInSyncList(trigger));
}

TEST_F(GameSceneTest, TheFrameStepRunsTheTerrainVisibilityPassUnlessAMapIsRead) {
    scenetest::TempMod mod;
    // With 16 tiles to a row, 8 * 16 + 8 = 136 is the index of tile (8, 8).
    floortest::WriteFile(mod.Path("floor.eft").string(), floortest::FloorBytes({8 * 16 + 8}));
    os::InvalidatePathCache();
    scene->SetFloorFile(u"mod:floor.eft");
    ETerrainTiles& tiles = scene->GetTerrain()->GetTiles();
    Game game;
    scene->mReadingMap = true;
    game.FrameStep(0.01f, settings);
    EXPECT_EQ(tiles.GetTile(8 * 16 + 8).mSlot.load(), nullptr) << "reading a map";
    scene->mReadingMap = false;
    // The camera above tile (8, 8), looking straight down: that tile is seen, the far
    // corner of the map is not.
    VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    ASSERT_NE(main, nullptr);
    VisContextCamera_cl* camera = main->GetCamera();
    // The main context's camera outlives this test, so its rotation, position and clip planes are
    // saved and put back before the expectations are checked.
    const VisMatrix3x3_cl oldRot = camera->GetRotationMatrix();
    const VisVector_cl oldPos = camera->GetPosition();
    float oldNear = 0, oldFar = 0;
    main->GetClipPlanes(oldNear, oldFar);
    // Column 0 (ahead) down, column 1 (left) +y, column 2 (up) +x.
    camera->Set(VisMatrix3x3_cl(0, 0, 1, 0, 1, 0, -1, 0, 0), VisVector_cl(1024, 1024, 2000));
    main->SetClipPlanes(10, 50000);
    game.FrameStep(0.01f, settings);
    // Taken before the camera is put back, so it matches the view the frame step has just used.
    const EPlaneVolume view = Game::UpdateViewVolume();
    camera->Set(oldRot, oldPos);
    main->SetClipPlanes(oldNear, oldFar);
    ETerrain* terrain = scene->GetTerrain();
    for (int i : {0, 8 * 16 + 8})
        EXPECT_EQ(tiles.GetTile(i).mVisible, view.OverlapsBox(terrain->GetTileMesh(i)->GetWorldBoundingBox()))
            << i;
    EXPECT_TRUE(tiles.GetTile(8 * 16 + 8).mVisible);
    EXPECT_FALSE(tiles.GetTile(0).mVisible);
    EXPECT_NE(tiles.GetTile(8 * 16 + 8).mSlot.load(), nullptr);
}
