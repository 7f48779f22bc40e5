/*
 * Exercises the scene camera by itself and as part of a scene: its defaults, the console variables
 * behind its limits, its movement and aiming, its link to the engine camera, its save form and the
 * registry of named cameras. The variables, the registry and the current scene are shared by the
 * whole process, so the fixture puts all three back after each test. Height variables act on the
 * current scene's camera at once, while pitch variables are read when a camera is constructed.
 */
#include "Game/common/archive.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "platform/engine/vcontext.h"
#include "re_dodeziz/variable.h"

#include "../shapes/shapetestutil.h"

#include <gtest/gtest.h>

#include <cmath>

using shapetest::ReadFileBytes;
using shapetest::TempDir;
using shapetest::WriteFileBytes;

namespace {

BLVariable* Var(const char* name) {
    BLVariable* v = GetVariableManager()->Find(name);
    EXPECT_NE(v, nullptr) << name;
    return v;
}

class SceneCameraTest : public ::testing::Test {
protected:
    void SetUp() override { ResetVariables(); }
    void TearDown() override {
        // The current scene is cleared first, because scenes are locals of the test bodies and are
        // gone by now. With no scene set, resetting the variables afterwards has no camera to
        // reach.
        SetScene(nullptr);
        DestroyNamedCameras();
        ResetVariables();
    }
    static void ResetVariables() {
        for (const char* name : {"q4_mincamz", "q4_maxcamz", "q4_mincampitch", "q4_maxcampitch"})
            Var(name)->ResetToDefault();
    }
    static void ExpectNear(const VisVector_cl& a, const VisVector_cl& b, float eps = 1e-2f) {
        EXPECT_NEAR(a.x, b.x, eps);
        EXPECT_NEAR(a.y, b.y, eps);
        EXPECT_NEAR(a.z, b.z, eps);
    }
};

TEST_F(SceneCameraTest, FreshCameraTakesTheDefaults) {
    ESceneCamera camera;
    EXPECT_EQ(camera.mDistance, 2500.0f);
    EXPECT_EQ(camera.mMinHeight, 1800.0f);
    EXPECT_EQ(camera.mMaxHeight, 3400.0f);
    EXPECT_EQ(camera.mMinPitch, 47.0f);
    EXPECT_EQ(camera.mMaxPitch, 55.0f);
    EXPECT_STREQ(camera.GetName().GetText(), "SceneCamera");
    for (const char* name : {"q4_mincamz", "q4_maxcamz", "q4_mincampitch", "q4_maxcampitch"})
        EXPECT_EQ(Var(name)->GetFlags(), 0) << name;
}

TEST_F(SceneCameraTest, HeightVariablesReachTheSceneCameraAtOncePitchesOnlyNewCameras) {
    // This camera belongs to no scene, so the variable accepts the new value but the camera keeps
    // the 3400 it was built with.
    ESceneCamera alone;
    // No scene yet: nothing follows.
    EXPECT_TRUE(Var("q4_maxcamz")->SetInt(3900));
    EXPECT_EQ(alone.mMaxHeight, 3400.0f);

    EScene scene;
    SetScene(&scene);
    ESceneCamera* camera = scene.GetCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(GetSceneCamera(), camera);
    // The scene was built while the variable stood at 3900, so a different value is needed to show
    // that the change itself arrives.
    EXPECT_TRUE(Var("q4_maxcamz")->SetInt(4000));
    EXPECT_EQ(camera->mMaxHeight, 4000.0f);
    EXPECT_TRUE(Var("q4_mincamz")->SetInt(1000));
    EXPECT_EQ(camera->mMinHeight, 1000.0f);
    EXPECT_TRUE(Var("q4_maxcampitch")->SetFloat(60.0f));
    EXPECT_TRUE(Var("q4_mincampitch")->SetFloat(40.0f));
    EXPECT_EQ(camera->mMaxPitch, 55.0f);
    EXPECT_EQ(camera->mMinPitch, 47.0f);
    // A camera built now picks up every value set above, pitches included.
    ESceneCamera later("Other");
    EXPECT_EQ(later.mMaxPitch, 60.0f);
    EXPECT_EQ(later.mMinPitch, 40.0f);
    EXPECT_EQ(later.mMaxHeight, 4000.0f);
}

// A second scene in one run (a new game) looks through its own camera, not the first
// scene's, which the registry of named cameras keeps for the whole process.
TEST_F(SceneCameraTest, EachSceneIsSeenThroughItsOwnCamera) {
    {
        EScene first;
        SetScene(&first);
        EXPECT_EQ(GetSceneCamera(), first.GetCamera());
        // The scene is unset before the block ends and destroys it, so the current scene never
        // points at a dead object.
        SetScene(nullptr);
    }
    EScene second;
    SetScene(&second);
    ASSERT_NE(second.GetCamera(), nullptr);
    EXPECT_EQ(GetSceneCamera(), second.GetCamera());
    // The height variable has to follow the current scene as well, and not the camera first filed
    // under the name.
    EXPECT_TRUE(Var("q4_mincamz")->SetInt(1500));
    EXPECT_EQ(second.GetCamera()->mMinHeight, 1500.0f);
}

TEST_F(SceneCameraTest, TargetPointAndLookAt) {
    ESceneCamera camera;
    camera.SetPosition(100, 200, 1800);
    camera.SetOrientation(90, 0, 0);
    VisVector_cl target;
    EXPECT_EQ(&camera.GetTargetPoint(target), &target);
    // Yaw 90 with level pitch faces +y, so the target lies the default distance of 2500 ahead: 200
    // + 2500 = 2700.
    ExpectNear(target, VisVector_cl(100, 2700, 1800));

    camera.SetOrientation(37, 50, 3);
    camera.GetTargetPoint(target);
    EXPECT_NEAR(target.GetDistanceTo(camera.GetPosition()), 2500.0f, 1e-2f);
    EXPECT_LT(target.z, 1800.0f); // a positive pitch looks down
    // LookAt keeps the angles and the distance and moves the camera, so aiming at its own target
    // point must bring it back to where it stood.
    camera.LookAt(target);
    ExpectNear(camera.GetPosition(), VisVector_cl(100, 200, 1800));
    camera.LookAt(VisVector_cl(0, 0, 0));
    camera.GetTargetPoint(target);
    ExpectNear(target, VisVector_cl(0, 0, 0));
    VisVector_cl copy;
    camera.CopyPosition(copy);
    EXPECT_EQ(copy, camera.GetPosition());
}

TEST_F(SceneCameraTest, MovesRelativeToItsYaw) {
    struct Case {
        float yaw;
        VisVector_cl delta, expect;
    };
    // The offset turns with the yaw alone: at 90 degrees a step of 100 along y becomes -100 along
    // x, and z passes through unchanged. The pitch of 50 set below must have no effect.
    const Case cases[] = {
        {0, {100, 0, 0}, {100, 0, 0}},
        {90, {100, 0, 0}, {0, 100, 0}},
        {90, {0, 100, 5}, {-100, 0, 5}},
        {180, {100, 50, 0}, {-100, -50, 0}},
    };
    for (const Case& c : cases) {
        ESceneCamera camera;
        camera.SetPosition(10, 20, 30);
        camera.SetOrientation(c.yaw, 50, 0);
        camera.MoveRelative(c.delta);
        ExpectNear(camera.GetPosition(), VisVector_cl(10, 20, 30) + c.expect);
    }
}

TEST_F(SceneCameraTest, OrientationFromAMatrixAndTheEngineCamera) {
    // Declared before the camera that refers to it, so it is destroyed after it.
    VisContextCamera_cl engine;
    ESceneCamera camera;
    camera.SetEngineCamera(&engine);
    camera.SetOrientationFromMatrix(VisMath_cl::EulerToMatrix(30, 50, 0));
    VisVector_cl angles;
    camera.GetOrientation(angles);
    ExpectNear(angles, VisVector_cl(30, 50, 0), 1e-3f);
    // The engine camera was linked before either change, and both the angles and the position must
    // have been passed on to it.
    camera.SetPosition(1, 2, 3);
    EXPECT_EQ(engine.GetPosition(), VisVector_cl(1, 2, 3));
    EXPECT_TRUE(engine.GetRotationMatrix().IsEqual(VisMath_cl::EulerToMatrix(30, 50, 0), 1e-5f));
}

TEST_F(SceneCameraTest, ChangedIsReportedOnce) {
    ESceneCamera camera;
    // A new camera counts as changed, so its first reader always acts. Asking also clears the mark
    // until something sets it again.
    EXPECT_TRUE(camera.TakeChanged());
    EXPECT_FALSE(camera.TakeChanged());
    camera.MarkChanged();
    EXPECT_TRUE(camera.TakeChanged());
    EXPECT_FALSE(camera.TakeChanged());
}

TEST_F(SceneCameraTest, SaveFormRoundTripKeepsTheStoredLimits) {
    TempDir dir;
    const std::string path = dir.File("camera.sav");
    ESceneCamera camera;
    camera.SetFlag(1);
    camera.SetPosition(1, 2, 3);
    camera.SetOrientation(90, 50, 0);
    camera.mDistance = 2000;
    camera.mMinHeight = 1700; // every limit away from the defaults the reader starts with
    camera.mMaxHeight = 5000;
    camera.mMinPitch = 30;
    camera.mMaxPitch = 65;
    {
        EArchive out;
        ASSERT_TRUE(out.OpenWrite(path.c_str(), nullptr, 0));
        EXPECT_TRUE(camera.SerializeTo(out));
    }
    // Flag byte and empty header; name (4 + 11), bool, float, two vectors, five floats.
    EXPECT_EQ(ReadFileBytes(path).size(), size_t(1 + 4 + 15 + 1 + 4 + 24 + 20));

    // Set between saving and loading: the new camera starts with a maximum of 3000 and must end
    // with the stored 5000.
    Var("q4_maxcamz")->SetInt(3000); // the stored limits win over the variables
    ESceneCamera back("Loaded");
    EArchive in;
    ASSERT_TRUE(in.OpenRead(path.c_str(), nullptr));
    ASSERT_TRUE(back.SerializeFrom(in));
    EXPECT_STREQ(back.GetName().GetText(), "SceneCamera");
    EXPECT_EQ(back.GetFlag(), 1);
    EXPECT_EQ(back.GetPosition(), VisVector_cl(1, 2, 3));
    VisVector_cl angles;
    EXPECT_EQ(back.GetOrientation(angles), VisVector_cl(90, 50, 0));
    EXPECT_EQ(back.mDistance, 2000.0f);
    EXPECT_EQ(back.mMinHeight, 1700.0f);
    EXPECT_EQ(back.mMaxHeight, 5000.0f);
    EXPECT_EQ(back.mMinPitch, 30.0f);
    EXPECT_EQ(back.mMaxPitch, 65.0f);

    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    // Six bytes are the last float and half of the one before, so reading fails among the limits,
    // after the name and position have been read.
    WriteFileBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.end() - 6));
    EArchive cut;
    ASSERT_TRUE(cut.OpenRead(path.c_str(), nullptr));
    ESceneCamera partial;
    EXPECT_FALSE(partial.SerializeFrom(cut));
}

TEST_F(SceneCameraTest, RegistryKeepsTheFirstCameraOfAName) {
    // On the heap because the registry takes it over: TearDown destroys it through
    // DestroyNamedCameras. The second camera can live on the stack, since its registration is
    // refused.
    auto* first = new ESceneCamera;
    ESceneCamera second;
    EXPECT_TRUE(RegisterNamedCamera("SceneCamera", first));
    // Names are compared without regard to case, so this counts as a duplicate and the first
    // camera stays.
    EXPECT_FALSE(RegisterNamedCamera("scenecamera", &second));
    EXPECT_EQ(FindNamedCamera("SCENECAMERA"), first);
    EXPECT_EQ(FindNamedCamera("Missing"), nullptr);
    EXPECT_EQ(GetSceneCamera(), nullptr); // no scene
}

} // namespace
