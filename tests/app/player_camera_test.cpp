// The player's camera over flat ground: scrolling along the heading, turning about the
// ground spot looked at, zooming within the height range with the pitch following, the
// window's edges, the switches, and scripted moves keeping the camera to themselves.

#include "Game/run/PlayerCamera.h"

#include "Game/scene/CameraLookAt.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "Game/state/Game.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/variable.h"
#include "tests/Game/scene/scenefixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace {

constexpr float kPlayerCameraTestRad = 3.14159265f / 180.0f;

// The ground spot a camera looks at over flat ground at z 0.
VisVector_cl PlayerCameraTestSpot(const ESceneCamera& camera) {
    VisVector_cl p, a;
    camera.GetPosition(p);
    camera.GetOrientation(a);
    const VisVector_cl d = VisMath_cl::EulerToMatrix(a.x, a.y, a.z).GetColumn(0);
    return p + d * (p.z / -d.z);
}

float PlayerCameraTestDistance(const ESceneCamera& camera) {
    VisVector_cl p;
    camera.GetPosition(p);
    return (PlayerCameraTestSpot(camera) - p).GetLength();
}

class PlayerCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSwitches();
        camera.mMinHeight = 1800.0f;
        camera.mMaxHeight = 3400.0f;
        camera.mMinPitch = 47.0f;
        camera.mMaxPitch = 55.0f;
        // Looking north (+y) at the origin from 2600 away at pitch 51.
        const float pitch = 51.0f * kPlayerCameraTestRad;
        camera.SetOrientation(90.0f, 51.0f, 0.0f);
        camera.SetPosition(0.0f, -2600.0f * std::cos(pitch), 2600.0f * std::sin(pitch));
    }
    void TearDown() override { ResetSwitches(); }
    static void ResetSwitches() {
        CameraScrollEnabled = CameraZoomEnabled = CameraRotateEnabled = true;
        CameraScrollVelocity[0] = CameraScrollVelocity[1] = 0.0f;
        CameraZoomVelocity = CameraRotateVelocity = 0.0f;
        UpdatePlayerCamera(1.0f, -1.0f, -1.0f, nullptr); // drops wheel steps left by a test
    }
    bool Frame(float seconds, float px = 512.0f, float py = 384.0f) {
        return UpdatePlayerCamera(seconds, px, py, &camera);
    }

    ESceneCamera camera{"PlayerCameraTest"};
};

void ExpectPlayerCameraNear(const VisVector_cl& a, const VisVector_cl& b, float eps, const char* what) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

} // namespace

// At rest nothing moves: no velocity, no wheel, the pointer inside the window or outside it.
TEST_F(PlayerCameraTest, AtRestTheCameraStaysBitForBit) {
    VisVector_cl before;
    camera.GetPosition(before);
    EXPECT_FALSE(Frame(0.05f));
    EXPECT_FALSE(Frame(0.05f, -1.0f, -1.0f));
    EXPECT_FALSE(Frame(0.0f, 0.0f, 0.0f)) << "no time, no move";
    VisVector_cl after;
    camera.GetPosition(after);
    EXPECT_EQ(after, before);
}

// The keys and the window's edges scroll along the heading, by the rate times the distance
// a second; turning keeps the spot and the distance.
TEST_F(PlayerCameraTest, ScrollingFollowsTheHeadingAndTurningKeepsTheSpot) {
    const float step = kPlayerCameraScrollRate * 2600.0f * 0.05f;
    struct Case {
        const char* what;
        float vx, vy, px, py;
        VisVector_cl moved; // of the spot
    };
    const Case cases[] = {
        {"forward key", 0, 1, 512, 384, {0, step, 0}},
        {"back key", 0, -1, 512, 384, {0, -step, 0}},
        {"right key", 1, 0, 512, 384, {step, 0, 0}},
        {"left edge", 0, 0, 1, 384, {-step, 0, 0}},
        {"top edge", 0, 0, 512, 0, {0, step, 0}},
        {"bottom right corner", 0, 0, 1023, 767, {step, -step, 0}},
    };
    for (const Case& c : cases) {
        SetUp();
        CameraScrollVelocity[0] = c.vx;
        CameraScrollVelocity[1] = c.vy;
        const VisVector_cl spot = PlayerCameraTestSpot(camera);
        ASSERT_TRUE(Frame(0.05f, c.px, c.py)) << c.what;
        ExpectPlayerCameraNear(PlayerCameraTestSpot(camera), spot + c.moved, 0.5f, c.what);
        EXPECT_NEAR(PlayerCameraTestDistance(camera), 2600.0f, 0.5f) << c.what;
    }
    SetUp();
    CameraRotateVelocity = 1.0f;
    const VisVector_cl spot = PlayerCameraTestSpot(camera);
    ASSERT_TRUE(Frame(0.5f)) << "a long frame counts as the longest one";
    VisVector_cl angles;
    camera.GetOrientation(angles);
    EXPECT_NEAR(angles.x, 90.0f + kPlayerCameraTurnRate * 0.1f, 0.01f);
    ExpectPlayerCameraNear(PlayerCameraTestSpot(camera), spot, 0.5f, "turned");
    EXPECT_NEAR(PlayerCameraTestDistance(camera), 2600.0f, 0.5f);
}

// In a window wider than 4:3 the interface's screen is wider than 1024: its right edge
// scrolls, a pointer between 1024 and that edge (over the navigator) does not.
TEST_F(PlayerCameraTest, AWideScreensRightEdgeIsItsOwn) {
    BLVariable* w = GetVariableManager()->Find("r_xres");
    ASSERT_NE(w, nullptr);
    const int before = w->GetInt();
    w->SetInt(1365);
    struct Restore {
        BLVariable* v;
        int value;
        ~Restore() { v->SetInt(value); }
    } restore{w, before};
    const float step = kPlayerCameraScrollRate * 2600.0f * 0.05f;
    const VisVector_cl spot = PlayerCameraTestSpot(camera);
    EXPECT_FALSE(Frame(0.05f, 1200.0f, 384.0f)) << "inside the wide screen";
    ExpectPlayerCameraNear(PlayerCameraTestSpot(camera), spot, 0.01f, "inside");
    ASSERT_TRUE(Frame(0.05f, 1364.0f, 384.0f)) << "at its right edge";
    ExpectPlayerCameraNear(PlayerCameraTestSpot(camera), spot + VisVector_cl(step, 0, 0), 0.5f, "right edge");
}

// Wheel notches move a tenth of the height range over the spot each, the pitch following,
// up to the limits: the lowest height at the smallest pitch, the highest at the largest.
TEST_F(PlayerCameraTest, TheWheelZoomsWithinTheHeightRangeAndThePitchFollows) {
    struct Case {
        float steps, height, pitch;
    };
    // The start: 2600 along a view at 51 degrees, 2020.6 over the spot.
    const Case cases[] = {
        {1, 1860.6f, 47.303f}, // 160 lower, 60.6 above the lowest
        {-3, 2340.6f, 49.703f},
        {20, 1800, 47.0f},  // the nearest
        {-50, 3400, 55.0f}, // the farthest
    };
    for (const Case& c : cases) {
        AddPlayerCameraZoomSteps(c.steps);
        ASSERT_TRUE(Frame(0.02f)) << c.steps;
        VisVector_cl position, angles;
        camera.GetPosition(position);
        camera.GetOrientation(angles);
        EXPECT_NEAR(position.z, c.height, 0.5f) << c.steps;
        EXPECT_NEAR(angles.y, c.pitch, 0.01f) << c.steps;
        EXPECT_NEAR(PlayerCameraTestDistance(camera), c.height / std::sin(c.pitch * kPlayerCameraTestRad),
                    0.5f)
            << c.steps;
        EXPECT_NEAR(PlayerCameraTestSpot(camera).y, 0.0f, 0.5f) << "the spot stays";
    }
}

// A switch off stops its part; a scripted camera move has the camera meanwhile.
TEST_F(PlayerCameraTest, SwitchesAndScriptedMovesHoldTheCamera) {
    CameraScrollEnabled = false;
    CameraScrollVelocity[1] = 1.0f;
    EXPECT_FALSE(Frame(0.05f, 0.0f, 0.0f)) << "neither keys nor edges scroll";
    CameraZoomEnabled = false;
    AddPlayerCameraZoomSteps(3);
    EXPECT_FALSE(Frame(0.05f));
    CameraRotateEnabled = false;
    CameraRotateVelocity = 1.0f;
    EXPECT_FALSE(Frame(0.05f));
    ResetSwitches();

    scenetest::ScopedScene scene;
    ESceneCamera* sceneCamera = GetScene()->GetCamera();
    ASSERT_NE(sceneCamera, nullptr);
    sceneCamera->SetOrientation(90.0f, 51.0f, 0.0f);
    sceneCamera->SetPosition(0.0f, -1600.0f, 2000.0f);
    GetScene()->AddCameraMove(VisVector_cl(0, -1600, 2000), VisVector_cl(90, 51, 0), 2.0f, false, false);
    CameraScrollVelocity[1] = 1.0f;
    EXPECT_TRUE(GetScene()->IsCameraMoveRunning());
    EXPECT_FALSE(UpdatePlayerCamera(0.05f, 512.0f, 384.0f));
    GetScene()->ClearCameraMoves();
    EXPECT_TRUE(UpdatePlayerCamera(0.05f, 512.0f, 384.0f)) << "the scene's own camera by default";
}

// A map with bounds keeps the spot looked at inside them: scrolling north stops at the
// edge, and a scroll along the edge still slides.
TEST_F(PlayerCameraTest, TheViewStaysOverTheMap) {
    scenetest::ScopedScene scene;
    EScene* s = GetScene();
    ASSERT_NE(s->mMapOuterBoundaries, nullptr);
    for (const auto& [x, y] :
         {std::pair{-3000.0f, -3000.0f}, {3000.0f, -3000.0f}, {3000.0f, 100.0f}, {-3000.0f, 100.0f}})
        s->mMapOuterBoundaries->AddPoint(x, y, 0.0f, false);
    s->mMapOuterBoundaries->UpdateBounds();
    s->mMapBoundsEnabled = true;
    ASSERT_TRUE(s->IsInsideMapBounds(0.0f, 0.0f));
    CameraScrollVelocity[1] = 1.0f; // north, 117 units a frame of 0.05 s
    ASSERT_TRUE(Frame(0.05f));
    EXPECT_NEAR(PlayerCameraTestSpot(camera).y, 0.0f, 0.5f) << "the step would leave the map";
    CameraScrollVelocity[0] = 1.0f; // north-east: the east part slides along the edge
    ASSERT_TRUE(Frame(0.05f));
    const VisVector_cl spot = PlayerCameraTestSpot(camera);
    EXPECT_NEAR(spot.y, 0.0f, 0.5f);
    EXPECT_NEAR(spot.x, kPlayerCameraScrollRate * 2600.0f * 0.05f, 0.5f);
    s->mMapBoundsEnabled = false;
    CameraScrollVelocity[0] = 0.0f;
    ASSERT_TRUE(Frame(0.05f));
    EXPECT_GT(PlayerCameraTestSpot(camera).y, 100.0f) << "without bounds nothing holds it";
}

// The radar's jump keeps the camera's height over the spot it now looks at: the forced
// update slides a camera left too near or too far along its view line into the range at
// once and leaves one within it alone.
TEST_F(PlayerCameraTest, TheForcedUpdateHoldsAJumpedCameraWithinItsRange) {
    VisVector_cl before;
    camera.GetPosition(before);
    EXPECT_FALSE(ApplyPlayerCameraLimits(&camera));
    VisVector_cl after;
    camera.GetPosition(after);
    EXPECT_EQ(after, before) << "within the range nothing moves";
    const CameraLookAtLimits limits = SceneCameraLookAtLimits(camera);
    for (const float distance : {400.0f, 9000.0f}) {
        const float pitch = 51.0f * kPlayerCameraTestRad;
        camera.SetOrientation(90.0f, 51.0f, 0.0f);
        camera.SetPosition(0.0f, -distance * std::cos(pitch), distance * std::sin(pitch));
        EXPECT_TRUE(ApplyPlayerCameraLimits(&camera)) << distance;
        const float now = PlayerCameraTestDistance(camera);
        EXPECT_GE(now, limits.minDistance - 1.0f) << distance;
        EXPECT_LE(now, limits.maxDistance + 1.0f) << distance;
        VisVector_cl angles;
        camera.GetOrientation(angles);
        EXPECT_FLOAT_EQ(angles.y, 51.0f) << "the rotation stays";
    }
}
