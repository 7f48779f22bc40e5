/*
 * Runs a real GameApp against a small media tree on disk to check how the scene is connected to
 * its neighbours. The fixture writes the tree, mounts it as a file device and takes it all down
 * again. Each test then calls GameInit before using the scene and DestroyGame when done. The tests
 * follow the material table through a modification switch, the free query functions through the
 * scene's lifetime, and a camera pose from the scene to the main view.
 */
#include "Game/prototypes/prototype.h"
#include "Game/scene/scene.h"
#include "Game/state/GameVariables.h"
#include "Game/state/ModManager.h"
#include "app/GameApp.h"
#include "platform/engine/vcontext.h"
#include "platform/os/files.h"
#include "platform/os/text.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/variable.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// An ofstream does not create directories, so the parents are made first. The stream is a
// temporary that closes at the end of its statement, so the text is on disk when the function
// returns.
void WiringWriteText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// The plain game's media with one material and one animation, and a modification
// whose material table names another material.
class SceneWiringTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's tree;
        // the removal below clears what an earlier run with the same id left.
        root = fs::temp_directory_path() / ("q4_wiring_" + std::to_string(::getpid()));
        fs::remove_all(root);
        WiringWriteText(root / "media/Specs/materials.xml",
                        R"(<Materials><material name="Wood"/></Materials>)");
        WiringWriteText(
            root / "media/Specs/animationinfo.xml",
            R"(<animationinfo><adultset><animation name="walk" mode="1"/></adultset></animationinfo>)");
        WiringWriteText(root / "mods/firemod/q4mod.info",
                        "<q4mod><mod name=\"FireMod\" author=\"Ann\" major=\"3\" minor=\"1\"/></q4mod>");
        WiringWriteText(root / "mods/firemod/Specs/materials.xml",
                        R"(<Materials><material name="Oil"/></Materials>)");
        fs::create_directories(root / "run");
        // The files were made through std::filesystem, so the path cache is dropped before the
        // game's own file code looks for them.
        os::InvalidatePathCache();
        fs_execdir.SetWString(os::Utf8ToWide((root / "run").string() + "/").c_str());
        BLFileSystem::AddDevice(u"base", BLWString(os::Utf8ToWide((root / "media").string() + "/").c_str()));
        SetActiveModVariable("");
        ModManager::CreateModDevice();
    }
    void TearDown() override {
        SetActiveModVariable("");
        fs_execdir.ResetToDefault();
        // Both devices go before the directory they read from is deleted.
        BLFileSystem::RemoveDevice(u"mod");
        BLFileSystem::RemoveDevice(u"base");
        fs::remove_all(root);
    }
    fs::path root;
};

} // namespace

TEST_F(SceneWiringTest, ModSwitchReadsTheSceneMaterialsAgain) {
    GameApp app;
    app.GameInit();
    ModManager* mods = ModManager::GetInstance();
    ASSERT_NE(mods, nullptr);
    ASSERT_NE(GetScene(), nullptr);
    mods->Refresh();
    mods->Activate();
    EXPECT_NE(GetScene()->FindMaterial("Wood"), nullptr);
    // Checking the absent name as well shows that a switch replaces the table; a merge would find
    // both materials.
    EXPECT_EQ(GetScene()->FindMaterial("Oil"), nullptr);

    ASSERT_TRUE(mods->SwitchMod(u"firemod"));
    EXPECT_NE(GetScene()->FindMaterial("Oil"), nullptr) << "the modification's table is read";
    EXPECT_EQ(GetScene()->FindMaterial("Wood"), nullptr) << "the plain game's table is gone";

    ASSERT_TRUE(mods->SwitchMod(u"none"));
    EXPECT_NE(GetScene()->FindMaterial("Wood"), nullptr);
    app.DestroyGame();
}

TEST_F(SceneWiringTest, TheSceneAnswersThePrototypesQueriesWhileItLives) {
    EXPECT_TRUE(SceneHasMaterial("Nothing")) << "no scene: every material is kept";
    {
        GameApp app;
        app.GameInit();
        ModManager::GetInstance()->Activate();
        // The table spells it "Wood", so the lookup ignores case.
        EXPECT_TRUE(SceneHasMaterial("wood"));
        // Standard is not in the fixture's table, yet the scene knows it.
        EXPECT_TRUE(SceneHasMaterial("Standard"));
        EXPECT_FALSE(SceneHasMaterial("Nothing"));
        const EAnimationInfo* walk = FindSceneAnimationEntry("Walk");
        EXPECT_NE(walk, nullptr);
        // The same pointer is expected: the query hands out the scene's own entry, found under
        // either spelling.
        EXPECT_EQ(walk, GetScene()->FindAnimationInfo("walk"));
        EXPECT_EQ(FindSceneAnimationEntry("run"), nullptr);
        // Called while app is still in scope, so the checks below show that DestroyGame itself
        // detaches the queries, not the destructor.
        app.DestroyGame();
        EXPECT_EQ(GetScene(), nullptr);
        EXPECT_TRUE(SceneHasMaterial("Nothing")) << "the queries leave with the scene";
        EXPECT_EQ(FindSceneAnimationEntry("walk"), nullptr);
    }
}

// The world's view looks through the scene's camera: the pose a map read, a save game or
// a camera move gives it (here a jump to a named view) is the main view's.
TEST_F(SceneWiringTest, TheMainViewLooksThroughTheSceneCamera) {
    GameApp app;
    app.GameInit();
    ASSERT_NE(GetScene(), nullptr);
    // The second vector holds angles in degrees, yaw 90 and then pitch 50.
    GetScene()->AddCameraLocation("start", VisVector_cl(-2600, 400, 1800, 1), VisVector_cl(90, 50, 0, 1));
    GetScene()->JumpToCameraLocation("start");
    const VisContextCamera_cl* view = Vision::GetMainCamera();
    EXPECT_TRUE(view->GetPosition().IsEqual(VisVector_cl(-2600, 400, 1800), 0.01f));
    // Yaw 90 looks along +y, pitch 50 down towards the ground.
    const VisVector_cl forward = view->GetDirection();
    EXPECT_NEAR(forward.x, 0.0f, 1e-4f);
    EXPECT_GT(forward.y, 0.0f);
    // A downward pitch of 50 degrees gives z = -sin(50°), about -0.766.
    EXPECT_NEAR(forward.z, -std::sin(50.0f * 3.14159265f / 180.0f), 1e-3f);
    app.DestroyGame();
}
