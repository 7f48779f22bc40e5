/*
 * Runs the game headless and checks its sound wiring from outside: by the calls a test device
 * records, the glyphs queued for drawing and the helper's paused flag. The fixture prepares a
 * private data folder and starts the recording; each test then starts its own GameApp, drives
 * frames or menus by hand and ends with DeInit. The call log outlives a frame, so it has to be
 * emptied before a check that must see only new calls.
 */
#include "GUI/SW3Interface.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "Game/state/Game.h"
#include "app/GameApp.h"
#include "audio/helper.h"
#include "audio/manager.h"
#include "audio/soundsystem.h"
#include "platform/engine/vcontext.h"
#include "platform/os/files.h"
#include "platform/sound/dsound.h"
#include "platform/sound/loopback.h"
#include "re_dodeziz/variable.h"
#include "ui/TextManager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The device is a fixture member, so it exists before a test's local app starts and is destroyed
// after it.
class AudioWiringTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        folder = fs::temp_directory_path() / ("q4_audiowiring_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The folder was just remade through std::filesystem, so path lookups cached earlier are
        // dropped before the app starts.
        os::InvalidatePathCache();
        ::setenv("XDG_RUNTIME_DIR", folder.string().c_str(), 1);
        options.savedDataFolder = folder.string();
        options.moduleName = "q4audiotest";
        options.changeDirectory = false;
        options.frameSleepMs = 0;
        options.headless = true;
        SoundFaults::ClearCalls();
        SoundFaults::SetRecording(true);
    }
    void TearDown() override {
        SoundFaults::SetRecording(false);
        fs::remove_all(folder);
    }
    fs::path folder;
    EngineAppOptions options;
    SoundTestDevice device;
};

TEST_F(AudioWiringTest, EveryFrameModalOnesIncludedPutsTheListenerAheadOfTheCamera) {
    GameApp app;
    ASSERT_EQ(app.Start(StartOptions{}, options), EngineApp::kInitOk);
    ASSERT_TRUE(IsAudioReady());
    ASSERT_NE(AHelper::GetInstance(), nullptr);
    VisContextCamera_cl* camera = Vision::GetMainCamera();
    ASSERT_NE(camera, nullptr);
    // Looking along +y from (100, 200, 300), z up.
    VisMatrix3x3_cl r;
    // Elements 0, 3 and 6 hold the view direction (0, 1, 0); 2, 5 and 8 hold up, (0, 0, 1).
    r.m[0] = 0, r.m[1] = -1, r.m[2] = 0;
    r.m[3] = 1, r.m[4] = 0, r.m[5] = 0;
    r.m[6] = 0, r.m[7] = 0, r.m[8] = 1;
    camera->Set(r, VisVector_cl(100, 200, 300));
    ASSERT_TRUE(app.RunFrame());
    // The listener stands 500 units along the view, so y is 200 + 500 = 700.
    const SoundCall* at = SoundFaults::FindLast("SetListenerPosition");
    ASSERT_NE(at, nullptr);
    // Game (100, 700, 300) reaches the sound API as (x, z, y), deferred.
    EXPECT_EQ(at->args, (std::vector<double>{100, 300, 700, DS3D_DEFERRED}));
    const SoundCall* facing = SoundFaults::FindLast("SetOrientation");
    ASSERT_NE(facing, nullptr);
    // Front, then up, each with y and z swapped: (0, 1, 0) becomes (0, 0, 1) and the reverse.
    EXPECT_EQ(facing->args, (std::vector<double>{0, 0, 1, 0, 1, 0, DS3D_DEFERRED}));
    // Without this the search below would find the call of the normal frame and prove nothing
    // about the modal one.
    SoundFaults::ClearCalls();
    app.RunModalFrame();
    EXPECT_NE(SoundFaults::FindLast("SetListenerPosition"), nullptr);
    app.DeInit();
    EXPECT_EQ(AHelper::GetInstance(), nullptr);
    EXPECT_EQ(AManager::GetInstance(), nullptr);
}

// The sound debug switch shows its lines on the screen: the frame's texts carry them in the
// default font, and they go when it is switched off.
TEST_F(AudioWiringTest, TheSoundDebugLinesAreDrawnWhileTheSwitchIsOn) {
    GameApp app;
    ASSERT_EQ(app.Start(StartOptions{}, options), EngineApp::kInitOk);
    TextManager* text = TextManager::GetInstance();
    ASSERT_NE(text, nullptr);
    Font* font = text->GetDefaultFont();
    ASSERT_NE(font, nullptr);
    // Sums the glyphs in the buffer each page currently uses, so it has to be called after the
    // frame it is to measure.
    const auto drawnGlyphs = [&] {
        size_t glyphs = 0;
        font->ForEachPageSet([&](FontPageSet& set) {
            for (int i = 0; i < set.GetPageCount(); ++i)
                glyphs += set.GetPage(i).buffers[set.GetPage(i).current].size();
        });
        return glyphs;
    };
    ASSERT_TRUE(app.RunFrame());
    const size_t quiet = drawnGlyphs();
    a_debug.SetBool(true);
    ASSERT_TRUE(app.RunFrame());
    const size_t debugging = drawnGlyphs();
    a_debug.SetBool(false);
    ASSERT_TRUE(app.RunFrame());
    EXPECT_GE(debugging, quiet + 20) << "the listener line is drawn";
    EXPECT_EQ(drawnGlyphs(), quiet) << "switched off, the line is gone";
    app.DeInit();
}

TEST_F(AudioWiringTest, PausingTheGameWithSoundsPausesThePlayingOnes) {
    GameApp app;
    ASSERT_EQ(app.Start(StartOptions{}, options), EngineApp::kInitOk);
    Game* game = Game::Current();
    ASSERT_NE(game, nullptr);
    AHelper* helper = AHelper::GetInstance();
    ASSERT_NE(helper, nullptr);
    // The start's main menu pauses its game with the sounds; leaving it brings them back.
    ASSERT_NE(SW3Interface::MainMenu, nullptr);
    EXPECT_TRUE(helper->IsPaused());
    SW3Interface::MainMenu->Close();
    EXPECT_FALSE(helper->IsPaused());
    // The second argument alone decides about the sounds: the game pauses here while they play on.
    game->Pause(true, false);
    EXPECT_FALSE(helper->IsPaused());
    game->Resume();
    game->Pause(true, true);
    EXPECT_TRUE(helper->IsPaused());
    game->Resume();
    EXPECT_FALSE(helper->IsPaused());
    app.DeInit();
}

} // namespace
