#include "Game/mission/EMission.h"
#include "Game/routefinder/routerpath.h"
#include "Game/scene/scenecamera.h"
#include "app/Game.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/Game/scene/scenetestutil.h"

#include <gtest/gtest.h>

using scenetest::ScopedScene;
using scenetest::TempMod;

namespace {

class HookLog : public EMission {
public:
    void OnCameraMoveFinished() override { ++moves; }
    void OnCameraPathFinished() override { ++flights; }
    int moves = 0;
    int flights = 0;
};

class CameraMoveTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetRunningMission(&log);
        Place(VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0));
    }
    void TearDown() override { SetRunningMission(nullptr); }
    void Place(const VisVector_cl& position, const VisVector_cl& rotation) {
        scene->GetCamera()->SetPosition(position);
        scene->GetCamera()->SetOrientation(rotation);
    }
    VisVector_cl Position() const { return scene->GetCamera()->GetPosition(); }
    VisVector_cl Rotation() const {
        VisVector_cl r;
        scene->GetCamera()->GetOrientation(r);
        return r;
    }
    TempMod mod;
    ScopedScene scene;
    HookLog log;
};

} // namespace

TEST(CameraMoveState, EaseFactorsAndProgress) {
    ECameraMoveState state;
    state.SetEases(0.4f, 0.4f);
    EXPECT_FLOAT_EQ(state.mEaseInFactor, 1.25f);
    EXPECT_FLOAT_EQ(state.mEaseOutFactor, 1.25f);
    EXPECT_FLOAT_EQ(state.mLinearFactor, 3.0f);
    struct Case {
        float t, s;
    };
    for (const Case& c :
         {Case{0.0f, 0.0f}, Case{0.2f, 0.05f}, Case{0.5f, 0.5f}, Case{0.8f, 0.95f}, Case{1.0f, 1.0f}})
        EXPECT_NEAR(state.GetProgress(c.t), c.s, 1e-5f) << c.t;

    state.SetEases(0.8f, 0.5f);
    EXPECT_EQ(state.mEaseIn, 0.5f) << "capped";
    EXPECT_EQ(state.mLinearFactor, 0.0f) << "no linear phase";

    state.SetEases(0.0f, 0.0f);
    EXPECT_NEAR(state.GetProgress(0.3f), 0.3f, 1e-6f) << "no easing: linear";
}

TEST(CameraMoveState, AnglesTurnTheShorterWay) {
    EXPECT_EQ(ComputeAngleWrap(VisVector_cl(350, 0, 0), VisVector_cl(10, 0, 0)), VisVector_cl(360, 0, 0));
    EXPECT_EQ(ComputeAngleWrap(VisVector_cl(10, 0, 0), VisVector_cl(350, 0, 0)), VisVector_cl(-360, 0, 0));
    EXPECT_EQ(ComputeAngleWrap(VisVector_cl(0, 10, 90), VisVector_cl(180, 20, -90)), VisVector_cl(0, 0, 0));
}

TEST_F(CameraMoveTest, ATwoSecondMoveEasesBothWays) {
    ECameraMove* move =
        scene->AddCameraMove(VisVector_cl(1000, 0, 0), VisVector_cl(0, 0, 0), 2.0f, true, true);
    EXPECT_FLOAT_EQ(move->mEaseIn, 0.4f);
    EXPECT_FLOAT_EQ(move->mEaseOut, 0.4f);
    EXPECT_TRUE(move->mOwned);
    scene->UpdateCameraMoves(1.0f);
    EXPECT_NEAR(Position().x, 500.0f, 0.01f) << "progress 0.5 at half time";
    EXPECT_FLOAT_EQ(scene->mCameraMoveState.mLinearFactor, 3.0f);
    scene->UpdateCameraMoves(1.5f);
    EXPECT_EQ(Position(), VisVector_cl(1000, 0, 0));
    EXPECT_EQ(scene->mCurrentCameraMove, nullptr);
    EXPECT_TRUE(scene->mCameraMoves.IsEmpty());
    EXPECT_EQ(log.moves, 1);
}

TEST_F(CameraMoveTest, AOneSecondMoveCapsItsEases) {
    ECameraMove* move = scene->AddCameraMove(VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0), 1.0f, true, true);
    EXPECT_EQ(move->mEaseIn, 0.5f);
    EXPECT_EQ(move->mEaseOut, 0.5f);
    ECameraMove* plain =
        scene->AddCameraMove(VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0), 1.0f, false, false);
    EXPECT_EQ(plain->mEaseIn, 0.0f);
    scene->UpdateCameraMoves(0.1f);
    EXPECT_EQ(scene->mCameraMoveState.mLinearFactor, 0.0f);
}

TEST_F(CameraMoveTest, YawTurnsTwentyDegreesNotThreeHundredForty) {
    Place(VisVector_cl(0, 0, 0), VisVector_cl(350, 0, 0));
    scene->AddCameraMove(VisVector_cl(0, 0, 0), VisVector_cl(10, 0, 0), 2.0f, false, false);
    scene->UpdateCameraMoves(1.0f);
    EXPECT_NEAR(Rotation().x, 360.0f, 0.01f);
    scene->UpdateCameraMoves(1.0f);
    EXPECT_NEAR(Rotation().x, 370.0f, 0.01f);
}

TEST_F(CameraMoveTest, TheQueuePlaysInOrder) {
    scene->AddCameraMove(VisVector_cl(100, 0, 0), VisVector_cl(0, 0, 0), 1.0f, false, false);
    scene->AddCameraMove(VisVector_cl(100, 200, 0), VisVector_cl(0, 0, 0), 1.0f, false, false);
    scene->UpdateCameraMoves(1.0f);
    EXPECT_EQ(Position(), VisVector_cl(100, 0, 0));
    EXPECT_EQ(log.moves, 1);
    scene->UpdateCameraMoves(0.5f);
    EXPECT_NEAR(Position().y, 100.0f, 0.01f) << "the second starts where the first ended";
    EXPECT_NEAR(Position().x, 100.0f, 0.01f);
    scene->UpdateCameraMoves(0.5f);
    EXPECT_EQ(log.moves, 2);
    scene->UpdateCameraMoves(1.0f);
    EXPECT_EQ(log.moves, 2) << "an empty queue does nothing";
}

TEST_F(CameraMoveTest, NamedLocationsMoveJumpAndReportUnknownNames) {
    ECameraMove* spot = scene->AddCameraLocation("Tower", VisVector_cl(300, 0, 900), VisVector_cl(45, 30, 0));
    scene->StartNamedCameraMove("tower", 2.0f, true, false);
    EXPECT_FALSE(spot->mOwned);
    EXPECT_FLOAT_EQ(spot->mEaseOut, 0.5f);
    EXPECT_EQ(spot->mEaseIn, 0.0f);
    scene->UpdateCameraMoves(2.0f);
    EXPECT_EQ(Position(), VisVector_cl(300, 0, 900));
    EXPECT_EQ(scene->FindCameraLocation("TOWER"), spot) << "a location is not deleted by its move";

    scene->StartNamedCameraMove("Harbour", 1.0f, false, false);
    EXPECT_EQ(scenetest::LastConsoleLine(), "Harbour not found!");
    EXPECT_TRUE(scene->mCameraMoves.IsEmpty());

    Place(VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0));
    scene->JumpToCameraLocation("Tower");
    EXPECT_EQ(Position(), VisVector_cl(300, 0, 900));
    EXPECT_EQ(Rotation(), VisVector_cl(45, 30, 0));
    scene->JumpToCameraLocation("Nowhere");
    EXPECT_EQ(scenetest::LastConsoleLine(), "Nowhere not found!");

    scene->StartNamedCameraMove("Tower", 1.0f, false, false);
    EXPECT_FALSE(scene->RemoveCameraLocation("Tower"));
    EXPECT_EQ(scene->FindCameraLocation("Tower"), nullptr);
    EXPECT_TRUE(scene->mCameraMoves.IsEmpty()) << "the queue forgets a removed location";
}

TEST_F(CameraMoveTest, FlightsCollectNumberedLocations) {
    struct Case {
        std::vector<const char*> names;
        int used;
    };
    const Case cases[] = {
        {{"base0", "base1", "base2"}, 3},
        {{"base1", "base2"}, 2},
        {{"base"}, 1},
        {{"base0", "base2"}, 1},
        {{}, 0},
    };
    for (const Case& c : cases) {
        scene->Clear();
        float x = 1000;
        for (const char* name : c.names) {
            scene->AddCameraLocation(name, VisVector_cl(x, 0, 1800), VisVector_cl(0, 50, 0));
            x += 1000;
        }
        EXPECT_EQ(scene->StartCameraPath("base", 500.0f, 100.0f), c.used) << c.names.size();
        const ERouterPath& path = *scene->mCameraPath;
        ASSERT_GT(path.GetNodeCount(), 0);
        EXPECT_EQ(path.GetNode(0).mPosition, Position()) << "starts at the camera";
        if (c.used > 0) {
            const ECameraMove* last = scene->FindCameraLocation(c.names[size_t(c.used) - 1]);
            EXPECT_EQ(path.GetNode(path.GetNodeCount() - 1).mPosition, last->mPosition);
        }
        scene->mCameraPath->Reset(ERouterPath::kCurved);
        scene->mCameraTargetPath->Reset(ERouterPath::kCurved);
    }
}

TEST_F(CameraMoveTest, AFlightRunsToItsEndInAGame) {
    scene->AddCameraLocation("fly0", VisVector_cl(1000, 0, 1800), VisVector_cl(0, 50, 0));
    scene->AddCameraLocation("fly1", VisVector_cl(2000, 1000, 1800), VisVector_cl(90, 50, 0));
    scene->AddCameraLocation("fly2", VisVector_cl(3000, 0, 1800), VisVector_cl(0, 50, 0));
    ASSERT_EQ(scene->StartCameraPath("fly", 1000.0f, 1000.0f), 3);
    EXPECT_TRUE(scene->IsCameraFlightRunning());
    EXPECT_GT(scene->mCameraFlight.mTargetRatio, 0.0f);

    scene->UpdateCameraMoves(0.1f);
    EXPECT_EQ(Position(), VisVector_cl(0, 0, 0)) << "flights run only in a game";

    Game game;
    scene->AddCameraMove(VisVector_cl(-500, 0, 0), VisVector_cl(0, 0, 0), 1.0f, false, false);
    int steps = 0;
    while (scene->IsCameraFlightRunning() && steps < 1000) {
        scene->UpdateCameraMoves(0.05f);
        ++steps;
    }
    EXPECT_FALSE(scene->IsCameraFlightRunning());
    EXPECT_EQ(log.flights, 1);
    EXPECT_EQ(log.moves, 0) << "queued moves wait while a flight runs";
    EXPECT_NEAR(Position().x, 3000.0f, 60.0f);
    EXPECT_NEAR(Position().y, 0.0f, 60.0f);
    EXPECT_EQ(scene->mCameraPath->GetNodeCount(), 0);
    EXPECT_EQ(scene->mCameraPath->GetType(), ERouterPath::kCurved);
}
