/*
 * Checks how ComputeCameraLookAt turns a target or a camera pose into a final position and
 * rotation. A distance of zero or more places the camera back from a target, while -1 takes the
 * first vector as the camera's own position and measures the distance to the ground along its
 * view. Limits are applied first, and the terrain lift comes after them and may break them.
 * Expected values are worked out here from plain trigonometry or simple ground functions, and the
 * last test takes the limits from the scene camera instead of an argument.
 */
#include "Game/scene/CameraLookAt.h"

#include "Game/scene/scenecamera.h"
#include "platform/engine/vmath.h"
#include "tests/Game/scene/scenefixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kRad = 3.14159265f / 180.0f;
// Lowest and highest distance, then lowest and highest pitch in degrees.
const CameraLookAtLimits kLimits{1800.0f, 3400.0f, 47.0f, 55.0f};

// A cliff: the ground stands 1500 high west of x = 0 and at 0 east of it.
float Cliff(float x, float) {
    return x < 0.0f ? 1500.0f : 0.0f;
}
// A slope rising eastwards as steeply as it runs.
float Slope(float x, float) {
    return x;
}

// Angles are yaw, pitch and roll in degrees, and the first matrix column is the view direction. A
// positive pitch looks down: yaw 0, pitch 50 gives about (0.643, 0, -0.766).
VisVector_cl Direction(const VisVector_cl& angles) {
    return VisMath_cl::EulerToMatrix(angles.x, angles.y, angles.z).GetColumn(0);
}

void ExpectNear(const VisVector_cl& actual, const VisVector_cl& expected, float eps, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, eps) << what;
    EXPECT_NEAR(actual.y, expected.y, eps) << what;
    EXPECT_NEAR(actual.z, expected.z, eps) << what;
}

} // namespace

TEST(CameraLookAt, TheTargetFormStandsBackAlongTheClampedAngles) {
    struct Case {
        const char* what;
        VisVector_cl target, angles;
        float distance;
        const CameraLookAtLimits* limits;
        float pitch, usedDistance; // as clamped
    };
    const Case cases[] = {
        {"inside the limits", {1000, 0, 0}, {0, 50, 0}, 2500, &kLimits, 50, 2500},
        {"turned and raised target", {0, 500, 300}, {90, 50, 10}, 2000, &kLimits, 50, 2000},
        {"too close", {1000, 0, 0}, {0, 50, 0}, 500, &kLimits, 50, 1800},
        {"too far", {1000, 0, 0}, {0, 50, 0}, 10000, &kLimits, 50, 3400},
        {"too flat", {0, 0, 0}, {30, 20, 0}, 2000, &kLimits, 47, 2000},
        {"too steep", {0, 0, 0}, {30, 80, 0}, 2000, &kLimits, 55, 2000},
        {"no limits", {0, 0, 0}, {30, 20, 0}, 500, nullptr, 20, 500},
    };
    for (const Case& c : cases) {
        VisVector_cl position, rotation;
        ComputeCameraLookAt(c.target, c.angles, position, rotation, c.distance, true, c.limits, nullptr);
        EXPECT_EQ(rotation, VisVector_cl(c.angles.x, c.pitch, c.angles.z)) << c.what;
        const float yaw = c.angles.x * kRad, pitch = c.pitch * kRad;
        // This is the forward view direction, written out by hand so that the engine's own matrix
        // is not used to check itself. For the first case the camera lands at 1000 - 0.643 * 2500
        // = -607 in x and 0.766 * 2500 = 1915 in z.
        const VisVector_cl back(std::cos(pitch) * std::cos(yaw), std::cos(pitch) * std::sin(yaw),
                                -std::sin(pitch));
        ExpectNear(position, c.target - back * c.usedDistance, 0.5f, c.what);
        EXPECT_NEAR(position.GetDistanceTo(c.target), c.usedDistance, 0.5f) << c.what;
        EXPECT_EQ(position.w, 1.0f) << c.what;
    }
}

TEST(CameraLookAt, ThePoseFormOnlyClampsTheDistance) {
    struct Case {
        const char* what;
        VisVector_cl position, angles;
        const CameraLookAtLimits* limits;
        VisVector_cl expectedPosition;
        float pitch;
    };
    // The view meets the ground at x = 500 / tan 50, about 420, and the distance there is 500 /
    // sin 50, about 653. That is below 1800, so the camera moves back along the same line to a
    // height of about 1379.
    const float low = 500.0f / std::tan(50 * kRad); // where a camera 500 high at pitch 50 looks
    const Case cases[] = {
        {"inside the limits", {123, -456, 2000}, {33, 50, 4}, &kLimits, {123, -456, 2000}, 50},
        {"too low: backs off along its view",
         {0, 0, 500},
         {0, 50, 0},
         &kLimits,
         VisVector_cl(low, 0, 0) - Direction({0, 50, 0}) * 1800.0f,
         50},
        {"too high: comes closer",
         {0, 0, 4000},
         {0, 50, 0},
         &kLimits,
         VisVector_cl(4000 / std::tan(50 * kRad), 0, 0) - Direction({0, 50, 0}) * 3400.0f,
         50},
        {"flat: keeps its pitch, comes closer",
         {0, 0, 2000},
         {0, 10, 0},
         &kLimits,
         VisVector_cl(2000 / std::tan(10 * kRad), 0, 0) - Direction({0, 10, 0}) * 3400.0f,
         10},
        {"looking up: no ground to measure to", {0, 0, 300}, {0, -20, 0}, &kLimits, {0, 0, 300}, -20},
        {"looking up without limits", {0, 0, 300}, {0, -20, 0}, nullptr, {0, 0, 300}, -20},
        {"too low without limits", {0, 0, 500}, {0, 50, 0}, nullptr, {0, 0, 500}, 50},
    };
    for (const Case& c : cases) {
        VisVector_cl position, rotation;
        // With no ground function the ground counts as height 0. Unlike the target form, the pitch
        // is left alone even outside 47 to 55, as the case with pitch 10 shows.
        ComputeCameraLookAt(c.position, c.angles, position, rotation, -1.0f, true, c.limits, nullptr);
        ExpectNear(position, c.expectedPosition, 0.5f, c.what);
        EXPECT_EQ(rotation, VisVector_cl(c.angles.x, c.pitch, c.angles.z)) << c.what;
    }

    // Unchanged means bit for bit, also when the outputs are the inputs.
    VisVector_cl position(123.25f, -456.5f, 2000.125f), rotation(33.3f, 50.7f, 4.1f);
    // The copies are needed because the call below writes its results into its own inputs. The
    // distance, 2000.125 / sin 50.7 or about 2585, is within the limits, so nothing may change.
    const VisVector_cl inPosition = position, inRotation = rotation;
    ComputeCameraLookAt(position, rotation, position, rotation, -1.0f, true, &kLimits, nullptr);
    EXPECT_EQ(position, inPosition);
    EXPECT_EQ(rotation, inRotation);
}

TEST(CameraLookAt, ThePoseFormMeasuresToTheGroundItLooksAt) {
    // On a slope rising towards the view the spot comes nearer than on flat ground: a
    // camera 2000 above the ground under it at pitch 47 looks at the slope from less
    // than the lowest distance and backs off.
    VisVector_cl position, rotation;
    // The false turns off only the terrain lift; the slope is still used to measure the distance.
    ComputeCameraLookAt(VisVector_cl(0, 0, 2000), VisVector_cl(0, 47, 0), position, rotation, -1.0f, false,
                        &kLimits, &Slope);
    const VisVector_cl dir = Direction(VisVector_cl(0, 47, 0));
    // The height after t units is 2000 - 0.731 t and the slope there is 0.682 t, so they meet at
    // about 1415. On flat ground it would be about 2735, within the limits, and the camera would
    // not move.
    const float along = 2000.0f / (-dir.z + dir.x); // meets z = x
    const VisVector_cl spot = VisVector_cl(0, 0, 2000) + dir * along;
    ASSERT_LT(along, 1800.0f);
    ExpectNear(position, spot - dir * 1800.0f, 1.0f, "backed off on the slope");
    EXPECT_EQ(rotation, VisVector_cl(0, 47, 0));
}

TEST(CameraLookAt, TheTerrainLiftsTheCameraWhichKeepsLookingAtItsTarget) {
    const VisVector_cl target(0, 0, 0);
    const VisVector_cl angles(0, 47, 0); // the camera stands west, over the cliff
    VisVector_cl position, rotation;
    ComputeCameraLookAt(target, angles, position, rotation, 1800, false, &kLimits, &Cliff);
    // The camera is at x = -1228, where the ground is 1500 high, but only 1800 * sin 47 = 1316 up.
    EXPECT_LT(position.z, 1500.0f) << "inside the cliff without the terrain check";

    ComputeCameraLookAt(target, angles, position, rotation, 1800, true, &kLimits, &Cliff);
    EXPECT_NEAR(position.z, 1500.0f + kCameraTerrainClearance, 1e-3f);
    EXPECT_NEAR(position.x, -1800.0f * std::cos(47 * kRad), 0.5f) << "lifted straight up";
    // The lift keeps x and y, so the pitch has to be worked out anew and becomes steeper than the
    // given 47.
    const VisVector_cl toTarget = (target - position).GetNormalized();
    ExpectNear(Direction(rotation), toTarget, 1e-4f, "still looks at the target");
    EXPECT_EQ(rotation.z, 0.0f);

    // Turned towards a target across the 180 degree line, the yaw stays near the given one.
    ComputeCameraLookAt(VisVector_cl(-5000, 0, 0), VisVector_cl(540, 47, 0), position, rotation, 1800, true,
                        &kLimits, [](float, float) { return 2000.0f; });
    // The view runs along -x, which 180, -180 and 540 describe equally well; the result must be
    // the turn closest to the input, or a camera moving between the two would spin.
    EXPECT_NEAR(rotation.x, 540.0f, 1e-3f);
    EXPECT_GT(rotation.y, 55.0f) << "the terrain wins over the pitch limits";
}

TEST(CameraLookAt, TheGameFormUsesTheSceneCameraLimits) {
    const VisVector_cl target(0, 0, 0), angles(0, 30, 0);
    VisVector_cl position, rotation;
    // This has to run before the scene below exists, as the short form looks up its limits there.
    ComputeCameraLookAt(target, angles, position, rotation, 500.0f, false);
    EXPECT_EQ(rotation, angles) << "no scene, no limits";
    EXPECT_NEAR(position.GetDistanceTo(target), 500.0f, 0.01f);

    scenetest::ScopedScene scene;
    ESceneCamera* camera = GetSceneCamera();
    ASSERT_NE(camera, nullptr);
    camera->mMinHeight = 1000.0f;
    camera->mMinPitch = 40.0f;
    ComputeCameraLookAt(target, angles, position, rotation, 500.0f, false);
    EXPECT_EQ(rotation, VisVector_cl(0, 40, 0));
    // The lowest height is over the spot: at the smallest pitch that is farther along the view.
    EXPECT_NEAR(target.z - position.z, -1000.0f, 0.5f);
    // Pitch 30 is raised to 40, and a height of 1000 then needs 1000 / sin 40, about 1556, along
    // the view instead of the 500 asked for.
    EXPECT_NEAR(position.GetDistanceTo(target), 1000.0f / std::sin(40.0f * 3.14159265f / 180.0f), 0.5f);

    ComputeCameraLookAt(VisVector_cl(0, 0, -50), angles, position, rotation, 2000.0f, true);
    // The camera ends at -50 + 2000 * sin 40, about 1236, so the terrain check has nothing to lift
    // and the distance stays.
    EXPECT_NEAR(position.GetDistanceTo(VisVector_cl(0, 0, -50)), 2000.0f, 0.05f)
        << "no terrain: the ground is at 0, far below";
}
