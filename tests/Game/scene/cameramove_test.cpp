/*
 * Plays the scene's scripted camera by hand: a test queues moves or starts a flight, advances time
 * through UpdateCameraMoves in chosen steps and reads the pose back from the scene camera. Queued
 * moves run one after another from wherever the camera stands, while a flight follows a course
 * built from numbered locations and holds the queue back until it has ended. The running mission
 * is told of an end and can choose how a flight turns the camera. Flights advance only while a
 * Game object exists, and its presence also switches on the camera limits, so the point where a
 * test creates its Game decides what it checks.
 */
#include "Game/mission/EMission.h"
#include "Game/scene/routerpath.h"
#include "Game/scene/scenecamera.h"
#include "Game/state/Game.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/Game/scene/scenetestutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using scenetest::ScopedScene;
using scenetest::TempMod;

namespace {

// Counts the ends instead of noting that one happened, so a test can tell a second end from the
// first and can see that an empty queue reports nothing more.
class HookLog : public EMission {
public:
    // A flight's end and the end of the last queued move both arrive here.
    void OnCameraPathEnded() override { ++ended; }
    int ended = 0;
};

class CameraMoveTest : public ::testing::Test {
protected:
    // A move starts from the camera's present pose, so the camera is put at the origin with no
    // rotation to make the halfway values below predictable.
    void SetUp() override {
        SetRunningMission(&log);
        Place(VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0));
    }
    // The log is a member of the fixture and is destroyed with it, so the running mission must
    // stop pointing at it first.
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
    // Members are built in this order and destroyed in reverse, so mod is there before the scene
    // is made and until after it is gone.
    TempMod mod;
    ScopedScene scene;
    HookLog log;
};

} // namespace

TEST(CameraMoveState, EaseFactorsAndProgress) {
    ECameraMoveState state;
    // An ease of 0.4 gives a factor of 1 / (2 * 0.4) = 1.25, and progress while easing in is 1.25
    // * t * t: 0.05 at t = 0.2 and 0.2 at t = 0.4. The linear phase then climbs from 0.2 to 0.8
    // between t = 0.4 and 0.6, which is the slope of 3. Easing out mirrors the start, so t = 0.8
    // gives 1 - 0.05 = 0.95.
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

    // Two eases of 0.5 fill the whole move, so no time is left for a linear phase and its factor
    // is 0.
    state.SetEases(0.8f, 0.5f);
    EXPECT_EQ(state.mEaseIn, 0.5f) << "capped";
    EXPECT_EQ(state.mLinearFactor, 0.0f) << "no linear phase";

    // The quotient 1 / (2 * ease) has no finite value for an ease of 0, yet progress must still
    // come out equal to t.
    state.SetEases(0.0f, 0.0f);
    EXPECT_NEAR(state.GetProgress(0.3f), 0.3f, 1e-6f) << "no easing: linear";
}

TEST(CameraMoveState, AnglesTurnTheShorterWay) {
    // The result is what has to be added to the end angles, axis by axis. From 350 to 10 it is
    // 360, so the turn runs 20 degrees up to 370; from 10 to 350 it is -360, so the turn runs down
    // to -10. A difference of exactly 180 either way is left alone, as the last case shows.
    EXPECT_EQ(ComputeAngleWrap(VisVector_cl(350, 0, 0), VisVector_cl(10, 0, 0)), VisVector_cl(360, 0, 0));
    EXPECT_EQ(ComputeAngleWrap(VisVector_cl(10, 0, 0), VisVector_cl(350, 0, 0)), VisVector_cl(-360, 0, 0));
    EXPECT_EQ(ComputeAngleWrap(VisVector_cl(0, 10, 90), VisVector_cl(180, 20, -90)), VisVector_cl(0, 0, 0));
}

TEST_F(CameraMoveTest, ATwoSecondMoveEasesBothWays) {
    ECameraMove* move =
        scene->AddCameraMove(VisVector_cl(1000, 0, 0), VisVector_cl(0, 0, 0), 2.0f, true, true);
    EXPECT_FLOAT_EQ(move->mEaseIn, 0.4f);
    EXPECT_FLOAT_EQ(move->mEaseOut, 0.4f);
    // An owned move was made for this one use; a named location has the flag off and outlives its
    // move.
    EXPECT_TRUE(move->mOwned);
    scene->UpdateCameraMoves(1.0f);
    EXPECT_NEAR(Position().x, 500.0f, 0.01f) << "progress 0.5 at half time";
    EXPECT_FLOAT_EQ(scene->mCameraMoveState.mLinearFactor, 3.0f);
    // This step is half a second longer than what is left of the move. The camera must land
    // exactly on the target instead of overshooting it.
    scene->UpdateCameraMoves(1.5f);
    EXPECT_EQ(Position(), VisVector_cl(1000, 0, 0));
    EXPECT_EQ(scene->mCurrentCameraMove, nullptr);
    EXPECT_TRUE(scene->mCameraMoves.IsEmpty());
    EXPECT_EQ(log.ended, 1);
}

TEST_F(CameraMoveTest, AOneSecondMoveCapsItsEases) {
    ECameraMove* move = scene->AddCameraMove(VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0), 1.0f, true, true);
    EXPECT_EQ(move->mEaseIn, 0.5f);
    EXPECT_EQ(move->mEaseOut, 0.5f);
    ECameraMove* plain =
        scene->AddCameraMove(VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0), 1.0f, false, false);
    EXPECT_EQ(plain->mEaseIn, 0.0f);
    // The first move in the queue is the one being played, so the state holds its eases and not
    // those of the plain move behind it.
    scene->UpdateCameraMoves(0.1f);
    EXPECT_EQ(scene->mCameraMoveState.mLinearFactor, 0.0f);
}

TEST_F(CameraMoveTest, YawTurnsTwentyDegreesNotThreeHundredForty) {
    Place(VisVector_cl(0, 0, 0), VisVector_cl(350, 0, 0));
    scene->AddCameraMove(VisVector_cl(0, 0, 0), VisVector_cl(10, 0, 0), 2.0f, false, false);
    scene->UpdateCameraMoves(1.0f);
    // The end yaw is turned into 370, so halfway is 350 + 20 / 2 = 360. The camera keeps the
    // unwrapped 370 at the end and is not set back to 10.
    EXPECT_NEAR(Rotation().x, 360.0f, 0.01f);
    scene->UpdateCameraMoves(1.0f);
    EXPECT_NEAR(Rotation().x, 370.0f, 0.01f);
}

TEST_F(CameraMoveTest, TheQueuePlaysInOrder) {
    scene->AddCameraMove(VisVector_cl(100, 0, 0), VisVector_cl(0, 0, 0), 1.0f, false, false);
    scene->AddCameraMove(VisVector_cl(100, 200, 0), VisVector_cl(0, 0, 0), 1.0f, false, false);
    scene->UpdateCameraMoves(1.0f);
    EXPECT_EQ(Position(), VisVector_cl(100, 0, 0));
    EXPECT_EQ(log.ended, 1);
    // The start of the second move is taken when it begins, not when it is queued. Halfway from
    // (100, 0, 0) to (100, 200, 0) gives x = 100 and y = 100; a start at the origin would give x =
    // 50.
    scene->UpdateCameraMoves(0.5f);
    EXPECT_NEAR(Position().y, 100.0f, 0.01f) << "the second starts where the first ended";
    EXPECT_NEAR(Position().x, 100.0f, 0.01f);
    scene->UpdateCameraMoves(0.5f);
    EXPECT_EQ(log.ended, 2);
    scene->UpdateCameraMoves(1.0f);
    EXPECT_EQ(log.ended, 2) << "an empty queue does nothing";
}

TEST_F(CameraMoveTest, NamedLocationsMoveJumpAndReportUnknownNames) {
    ECameraMove* spot = scene->AddCameraLocation("Tower", VisVector_cl(300, 0, 900), VisVector_cl(45, 30, 0));
    // The location was added as Tower, so finding it here needs a lookup that ignores case.
    scene->StartNamedCameraMove("tower", 2.0f, true, false);
    EXPECT_FALSE(spot->mOwned);
    // Of the two flags, the first one that is set here gives the easing at the end of the move;
    // the second one, for its start, is off.
    EXPECT_FLOAT_EQ(spot->mEaseOut, 0.5f);
    EXPECT_EQ(spot->mEaseIn, 0.0f);
    scene->UpdateCameraMoves(2.0f);
    EXPECT_EQ(Position(), VisVector_cl(300, 0, 900));
    EXPECT_EQ(scene->FindCameraLocation("TOWER"), spot) << "a location is not deleted by its move";

    // An unknown name queues nothing and is reported on the console in the spelling the caller
    // used.
    scene->StartNamedCameraMove("Harbour", 1.0f, false, false);
    EXPECT_EQ(scenetest::LastConsoleLine(), "Harbour not found!");
    EXPECT_TRUE(scene->mCameraMoves.IsEmpty());

    // The move above left the camera at the tower, so it is taken away first; otherwise the jump
    // would pass without doing anything.
    Place(VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0));
    scene->JumpToCameraLocation("Tower");
    EXPECT_EQ(Position(), VisVector_cl(300, 0, 900));
    EXPECT_EQ(Rotation(), VisVector_cl(45, 30, 0));
    scene->JumpToCameraLocation("Nowhere");
    EXPECT_EQ(scenetest::LastConsoleLine(), "Nowhere not found!");

    scene->StartNamedCameraMove("Tower", 1.0f, false, false);
    // The queue points at the location itself, so removing the location must take it out of the
    // queue too, or the next update would play a move that is gone. The false result does not mean
    // that nothing was removed, as the next check shows.
    EXPECT_FALSE(scene->RemoveCameraLocation("Tower"));
    EXPECT_EQ(scene->FindCameraLocation("Tower"), nullptr);
    EXPECT_TRUE(scene->mCameraMoves.IsEmpty()) << "the queue forgets a removed location";
}

TEST_F(CameraMoveTest, FlightsCollectNumberedLocations) {
    struct Case {
        std::vector<const char*> names;
        int used;
    };
    // Numbering may begin at 0 or at 1 and stops at the first gap, so base0 with base2 uses one
    // location. A name without a number counts as a single location, and with no match the result
    // is 0.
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
        // Even with no location found the course has a node, the camera's own position.
        ASSERT_GT(path.GetNodeCount(), 0);
        EXPECT_EQ(path.GetNode(0).mPosition, Position()) << "starts at the camera";
        if (c.used > 0) {
            const ECameraMove* last = scene->FindCameraLocation(c.names[size_t(c.used) - 1]);
            EXPECT_EQ(path.GetNode(path.GetNodeCount() - 1).mPosition, last->mPosition);
        }
        // There is no game here, so the flight never runs to the end that would empty its courses.
        // They are emptied by hand before the next case.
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
    // This move leads away from the flight's end and would report an end of its own, so both the
    // position and the count would show it if it were played too early.
    scene->AddCameraMove(VisVector_cl(-500, 0, 0), VisVector_cl(0, 0, 0), 1.0f, false, false);
    int steps = 0;
    // The cap of 1000 steps, 50 seconds of flight, turns a flight that never ends into a failed
    // check instead of an endless loop.
    while (scene->IsCameraFlightRunning() && steps < 1000) {
        scene->UpdateCameraMoves(0.05f);
        ++steps;
    }
    EXPECT_FALSE(scene->IsCameraFlightRunning());
    EXPECT_EQ(log.ended, 1) << "only the flight ended";
    EXPECT_FALSE(scene->mCameraMoves.IsEmpty()) << "queued moves wait while a flight runs";
    // At about 1000 units a second one step of 0.05 covers 50 units, so the last pose may lie
    // nearly that far from the end of the course.
    EXPECT_NEAR(Position().x, 3000.0f, 60.0f);
    EXPECT_NEAR(Position().y, 0.0f, 60.0f);
    EXPECT_EQ(scene->mCameraPath->GetNodeCount(), 0);
    EXPECT_EQ(scene->mCameraPath->GetType(), ERouterPath::kCurved);
}

TEST(CameraFlight, StoredRotationsFollowTheDistance) {
    ECameraFlight flight;
    EXPECT_EQ(flight.GetStoredRotationAt(10.0f), VisVector_cl(0, 0, 0)) << "none stored";
    // The second and third points lie only 0.005 apart, so they test the rule for close points.
    // The last two lie on either side of 180 degrees, so they test the shorter way round.
    flight.mRotations = {{0, 50, 0}, {90, 50, 0}, {100, 50, 0}, {170, 40, 0}, {-170, 40, 0}};
    flight.mRotationDistances = {0.0f, 100.0f, 100.005f, 200.0f, 300.0f};
    struct Case {
        float d;
        VisVector_cl rotation;
        const char* what;
    };
    // At 50, half of the way from yaw 0 to 90 gives 45. At 150.0025, the middle between 100.005
    // and 200, yaw is (100 + 170) / 2 = 135 and pitch (50 + 40) / 2 = 45. At 250, yaw -170 is
    // taken as 190, so the middle is 180. Past the end the stored -170 comes back as it is.
    const Case cases[] = {
        {-5.0f, {0, 50, 0}, "before the start"}, {50.0f, {45, 50, 0}, "halfway"},
        {100.0f, {90, 50, 0}, "on a point"},     {100.003f, {90, 50, 0}, "points within 0.01: the first"},
        {150.0025f, {135, 45, 0}, "pitch too"},  {250.0f, {180, 40, 0}, "the shorter way across 180"},
        {400.0f, {-170, 40, 0}, "past the end"},
    };
    for (const Case& c : cases) {
        const VisVector_cl r = flight.GetStoredRotationAt(c.d);
        EXPECT_NEAR(r.x, c.rotation.x, 1e-3f) << c.what;
        EXPECT_NEAR(r.y, c.rotation.y, 1e-3f) << c.what;
        EXPECT_NEAR(r.z, c.rotation.z, 1e-3f) << c.what;
    }
}

namespace {

// Where a camera at position looking along rotation meets the flat ground z = 0.
VisVector_cl GroundSpot(const VisVector_cl& position, const VisVector_cl& rotation) {
    // Column 0 is the view direction. It has to point downwards, because a level view would divide
    // by zero. From a height of 2000 at pitch 50 the distance along the view is 2000 / sin(50),
    // about 2611.
    const VisVector_cl dir = VisMath_cl::EulerToMatrix(rotation.x, rotation.y, rotation.z).GetColumn(0);
    return position + dir * (position.z / -dir.z);
}

// The scene camera's limits along the view: its lowest height (1800) seen at its smallest
// pitch (47), its highest (3400) at its largest (55).
const float kCameraMoveTestNearest = 1800.0f / std::sin(47.0f * 3.14159265f / 180.0f);
const float kCameraMoveTestFarthest = 3400.0f / std::sin(55.0f * 3.14159265f / 180.0f);

class StoredRotationsMission : public HookLog {
public:
    // Despite its name, what this answer decides in the tests below is that a flight turns the
    // camera by the stored rotations instead of looking at the look-at course.
    bool IsCameraPathHeld() override { return true; }
};

} // namespace

TEST_F(CameraMoveTest, InAGameMovesAreKeptWithinTheCameraLimits) {
    // The scene camera's limits along the view to the ground looked at. A pose keeps its
    // rotation.
    struct Case {
        VisVector_cl position, rotation;
        bool kept;
        const char* what;
    };
    // The limits allow about 2461 to 4151 units along the view. The four poses lie at about 2611,
    // 653, 11749 and 11518 units, so just the first is kept; the last is too far because of its
    // flat pitch, not its height.
    const Case cases[] = {
        {{0, 0, 2000}, {30, 50, 0}, true, "inside"},
        {{0, 0, 500}, {30, 50, 0}, false, "too close to the ground"},
        {{0, 0, 9000}, {30, 50, 0}, false, "too far"},
        {{0, 0, 2000}, {30, 10, 0}, false, "flat and far"},
    };
    for (const Case& c : cases) {
        ECameraMove* plain = scene->AddCameraMove(c.position, c.rotation, 1.0f, false, false);
        EXPECT_EQ(plain->mPosition, c.position) << "without a game unchanged: " << c.what;
        EXPECT_EQ(plain->mRotation, c.rotation) << c.what;
        scene->ClearCameraMoves();

        // The game lasts until the end of this pass of the loop, so the next case again begins
        // without one and its unchanged check holds.
        Game game;
        for (int named = 0; named < 2; ++named) {
            ECameraMove* move = nullptr;
            if (named) {
                scene->AddCameraLocation("Spot", c.position, c.rotation);
                scene->StartNamedCameraMove("Spot", 1.0f, false, false);
                move = scene->FindCameraLocation("Spot");
                ASSERT_EQ(scene->mCameraMoves.GetHead()->value, move) << "the location itself is queued";
            } else {
                move = scene->AddCameraMove(c.position, c.rotation, 1.0f, false, false);
            }
            EXPECT_EQ(move->mRotation, c.rotation) << c.what;
            // The rotation is kept, so an adjusted pose can only have slid along its view, and
            // this distance shows where it ended up.
            const float d = move->mPosition.GetDistanceTo(GroundSpot(move->mPosition, move->mRotation));
            // The lowest height (1800) at the smallest pitch, the highest (3400) at the largest.
            EXPECT_GE(d, kCameraMoveTestNearest - 0.5f) << c.what;
            EXPECT_LE(d, kCameraMoveTestFarthest + 0.5f) << c.what;
            EXPECT_EQ(move->mPosition == c.position, c.kept) << c.what;
            // The queue is emptied before the location it may refer to is removed. In the first
            // pass there is no Spot, and the removal has nothing to do.
            scene->ClearCameraMoves();
            scene->RemoveCameraLocation("Spot");
        }
    }
}

TEST_F(CameraMoveTest, InAGameAFlightEndsWithinTheCameraLimits) {
    Place(VisVector_cl(0, 0, 2000), VisVector_cl(0, 50, 0));
    scene->AddCameraLocation("fly0", VisVector_cl(1000, 0, 2000), VisVector_cl(0, 50, 0));
    // At a height of 300 and pitch 20 the ground is only about 877 units away along the view, well
    // below the nearest limit of about 2461, so in a game this end has to move back.
    scene->AddCameraLocation("fly1", VisVector_cl(2000, 0, 300), VisVector_cl(0, 20, 0));
    for (int inGame = 0; inGame < 2; ++inGame) {
        // A null pointer means no game exists, so the first pass sees the course as given and the
        // second sees it limited.
        std::unique_ptr<Game> game(inGame ? new Game : nullptr);
        ASSERT_EQ(scene->StartCameraPath("fly", 1000.0f, 1000.0f), 2);
        const ERouterPath& path = *scene->mCameraPath;
        const VisVector_cl end = path.GetNode(path.GetNodeCount() - 1).mPosition;
        const VisVector_cl endRotation = scene->mCameraFlight.mRotations.back();
        if (!inGame) {
            EXPECT_EQ(end, VisVector_cl(2000, 0, 300));
            EXPECT_EQ(endRotation, VisVector_cl(0, 20, 0));
        } else {
            EXPECT_EQ(endRotation, VisVector_cl(0, 20, 0));
            EXPECT_NEAR(end.GetDistanceTo(GroundSpot(end, endRotation)), kCameraMoveTestNearest, 0.5f);
            const ERouterPath& look = *scene->mCameraTargetPath;
            const VisVector_cl lookEnd = look.GetNode(look.GetNodeCount() - 1).mPosition;
            // The look-at course has to end on the same line of sight as the moved camera, or the
            // view would tilt on arrival. For pitch 20 its direction has z = -sin(20), about
            // -0.342.
            EXPECT_NEAR((lookEnd - end).GetNormalized().z, -std::sin(20.0f * 3.14159265f / 180.0f), 1e-4f)
                << "the look-at course ends along the adjusted view";
            EXPECT_EQ(scene->FindCameraLocation("fly1")->mPosition, VisVector_cl(2000, 0, 300))
                << "the location is left as it is";
        }
        scene->mCameraPath->Reset(ERouterPath::kCurved);
        scene->mCameraTargetPath->Reset(ERouterPath::kCurved);
    }
}

TEST_F(CameraMoveTest, AMissionCanFlyWithTheStoredRotations) {
    // A straight course whose rolls differ: looking at the look-at course never rolls,
    // the stored rotations do.
    Place(VisVector_cl(0, 0, 2000), VisVector_cl(0, 50, 0));
    scene->AddCameraLocation("fly0", VisVector_cl(1000, 0, 2000), VisVector_cl(0, 50, 10));
    scene->AddCameraLocation("fly1", VisVector_cl(2000, 0, 2000), VisVector_cl(0, 50, 30));
    StoredRotationsMission stored;
    struct Case {
        EMission* mission;
        float halfwayRoll, endRoll;
    };
    // Half a second in, the camera is 500 units along, halfway between its own roll 0 and the roll
    // 10 of fly0, hence 5. The flight ends on the roll 30 of fly1. With the plain log mission the
    // roll stays 0.
    const Case cases[] = {{&log, 0, 0}, {&stored, 5, 30}};
    for (const Case& c : cases) {
        SetRunningMission(c.mission);
        Place(VisVector_cl(0, 0, 2000), VisVector_cl(0, 50, 0));
        Game game;
        ASSERT_EQ(scene->StartCameraPath("fly", 1000.0f, 1000.0f), 2);
        // This is a reference to the live flight, so the last check of the loop sees the rotations
        // being dropped when the flight ends.
        const ECameraFlight& flight = scene->mCameraFlight;
        ASSERT_EQ(flight.mRotations.size(), 3u);
        EXPECT_EQ(flight.mRotations[0], VisVector_cl(0, 50, 0)) << "the camera's own first";
        ASSERT_EQ(flight.mRotationDistances.size(), 3u);
        EXPECT_EQ(flight.mRotationDistances[0], 0.0f);
        EXPECT_NEAR(flight.mRotationDistances[1], 1000.0f, 1.0f) << "the corner's middle";
        // The last rotation belongs to the end of the look-at course, so the distances are
        // measured up to that course's length.
        EXPECT_NEAR(flight.mRotationDistances[2], scene->mCameraTargetPath->GetLength(), 1e-3f);

        scene->UpdateCameraMoves(0.5f);
        EXPECT_NEAR(Position().x, 500.0f, 1.0f);
        EXPECT_NEAR(Rotation().x, 0.0f, 0.01f);
        EXPECT_NEAR(Rotation().y, 50.0f, 0.01f);
        EXPECT_NEAR(Rotation().z, c.halfwayRoll, 0.01f);
        int steps = 0;
        while (scene->IsCameraFlightRunning() && steps++ < 100) scene->UpdateCameraMoves(0.1f);
        EXPECT_FALSE(scene->IsCameraFlightRunning());
        EXPECT_NEAR(Rotation().z, c.endRoll, 0.01f);
        EXPECT_TRUE(flight.mRotations.empty()) << "forgotten with the flight";
    }
}
