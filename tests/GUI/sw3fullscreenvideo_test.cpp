// Full-screen films: the variant a machine plays, the modal loop with its frames, game
// speed and cursor, the film that starts late, and films that cannot be opened.

#include "GUI/CSw3FullscreenVideo.h"

#include "GUI/SW3Interface.h"
#include "GUI/Sw3AppHooks.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "guitestutil.h"
#include "support/video/filmwriter.h"
#include "ui/video/videotestutil.h"

#include "platform/engine/vtexture.h"
#include "re_dodeziz/filesystem.h"
#include "ui/cursor/UIMouseCursor.h"
#include "ui/video/UIStaticVideo.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The ids "video" and "back" are what the dialog's GetVideo and GetBack depend on. The test
// without a video element writes another layout that lacks the first of them.
const char* kLayout = R"(<?xml version="1.0"?>
<dialog id="FullscreenVideo" version="1">
  <StaticVideo id="video" x="0" y="0" width="1024" height="768" fitratio="true"/>
  <StaticBitmap id="back" x="0" y="0" width="1024" height="768" image="base:gui/black4x4.dds"/>
</dialog>
)";

TEST(FullscreenVideoVariant, EndingsFollowTheProcessorCount) {
    // More than one processor turns _480p into _720p, and one does the reverse. This holds for
    // .ogg and .ogv; other extensions and names without such an ending pass unchanged. Case does
    // not matter for the match, but the new ending is written in lower case: "X_480P.OGV" becomes
    // "X_720p.ogv", with the stem as it was.
    struct Case {
        const char16_t* name;
        bool multi;
        const char16_t* played;
    } cases[] = {
        {u"x_480p.ogg", true, u"x_720p.ogg"},
        {u"x_480p.ogg", false, u"x_480p.ogg"},
        {u"x_720p.ogv", false, u"x_480p.ogv"},
        {u"x_720p.ogv", true, u"x_720p.ogv"},
        {u"X_480P.OGV", true, u"X_720p.ogv"},
        {u"base:../media/video/m08_720p.ogg", false, u"base:../media/video/m08_480p.ogg"},
        {u"film.ogv", true, u"film.ogv"},
        {u"film_480p.ogm", true, u"film_480p.ogm"},
        {u"_480p.ogg", true, u"_720p.ogg"},
        {u"", true, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseFullscreenVideoVariant(BLWString(c.name), c.multi), BLWString(c.played))
            << BLWString(c.name).ToNarrow().GetText() << " on " << (c.multi ? "two" : "one");
}

// Runs the real dialog inside a reduced game. The hooks stand in for the application: the modal
// loop calls Frame through them, asks them whether to quit, and the counters record what happened
// and in which frame.
class FullscreenVideoTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // "base:" is a folder beside "media", as in the game's own tree.
        BLFileSystem::RemoveDevice(u"base");
        // With "base" at root/game, a name such as "base:../media/video/a.ogv" leads to
        // root/media/video, where Film writes its files.
        BLFileSystem::AddDevice(u"base", BLWString((root.string() + "/game/").c_str()));
        std::filesystem::create_directories(root / "game");
        Write("game/gui/FullscreenVideo/FullscreenVideo.xml", kLayout);
        Write("game/gui/black4x4.dds", uitest::MakeDds(4, 4, 0xff000000u));
        sound = std::make_unique<videotest::SoundServicesScope>();
        Sw3AppHooks hooks;
        hooks.isMultiProcessor = [this] { return multi; };
        // Stores the number of frames run so far, so 0 means the call came before the first frame
        // and -1 that it never came.
        hooks.clearFrameTime = [this] { frameTimeCleared = frames; };
        hooks.runModalFrame = [this] { Frame(); };
        // The default of -1 switches quitting off; with 3 the answer turns true once three frames
        // have run.
        hooks.wantsToQuit = [this] { return quitAfter >= 0 && frames >= quitAfter; };
        SetSw3AppHooks(&hooks);
        // Opened once to build the layout and hidden again, so each test starts with a dialog that
        // is attached but not playing.
        dialog().Open();
        dialog().Hide();
        ASSERT_TRUE(dialog().IsAttached());
    }
    void TearDown() override {
        dialog().Hide();
        // The base class's Close is named outright because the dialog's own one merely stops the
        // film and stays in the tree. The dialog is a single shared object, so the file name is
        // emptied as well, or the next test would start with it.
        dialog().UIDialog::Close();
        dialog().SetVideoFile(BLWString(u""));
        // The hooks hold this fixture by pointer and must be gone before it is.
        SetSw3AppHooks(nullptr);
        sound.reset();
        UIStaticVideo::ClearTextureCache();
        Vision::TextureManager.PurgeUnusedResources(true);
        GuiTest::TearDown();
    }
    static CSw3FullscreenVideo& dialog() { return CSw3FullscreenVideo::Instance(); }
    // A reduced frame: the clock steps, the interface updates (the film with it).
    void Frame() {
        ++frames;
        Step(0.04f);
        manager->Update();
        // Takes one brightness sample, row 2 and column 2 of the Y plane, from the first frame
        // that is shown while playing. firstY stays -1 until then, and the sign check keeps later
        // frames from overwriting it.
        if (UIStaticVideo* v = const_cast<UIStaticVideo*>(dialog().GetVideo());
            v && firstY < 0 && v->IsPlaying())
            if (const VideoFrame* shown = v->GetPlayer().GetCurrentFrame();
                shown && !shown->planes[0].empty())
                firstY = int(shown->planes[0][size_t(2 * v->GetPlayer().GetWidth() + 2)]);
        if (frames == 1) speedInFirstFrame = GetGameSpeed();
        if (frames == 3 && onThirdFrame) onThirdFrame();
    }
    // Ten frames a second, Y = 16 + 8 x frame: the first frame shown tells where the
    // film started.
    void Film(const std::string& relative) {
        // 20 frames at 10 a second make a film of 2 s. Frame k has Y = 16 + 8k, so the last one
        // reaches 16 + 8 x 19 = 168 and the brightness never wraps.
        videotest::FilmOptions o;
        o.frames = 20, o.fpsNumerator = 10, o.flatY = 16, o.flatYStep = 8, o.flatCb = 128, o.flatCr = 128;
        Write(relative, videotest::MakeFilm(o));
    }

    std::unique_ptr<videotest::SoundServicesScope> sound;
    bool multi = true;
    int frames = 0, frameTimeCleared = -1, quitAfter = -1, firstY = -1;
    float speedInFirstFrame = 0.0f;
    std::function<void()> onThirdFrame;
};

TEST_F(FullscreenVideoTest, TheLateFilmStartsLateOnTwoProcessorsOnly) {
    Film("media/video/m08_720p.ogg");
    Film("media/video/m08_480p.ogg");
    struct Case {
        bool multi;
        int firstFrame; // frame k ends at (k + 1) / 10 s
        const char16_t* played;
    } cases[] = {{true, 7, u"base:../media/video/m08_720p.ogg"},
                 {false, 0, u"base:../media/video/m08_480p.ogg"}};
    // At 0.04 s a step, the full 2 s take about 50 frames. Starting at film frame 7 leaves 1.3 s,
    // about 32 frames. The lower limits of 45 and 25 below leave some slack.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.multi);
        multi = c.multi;
        frames = 0, firstY = -1;
        PlayFullscreenVideo(u"base:../media/video/m08_720p.ogg");
        EXPECT_EQ(dialog().GetVideoFile(), BLWString(c.played));
        // Film frame 7 has Y = 16 + 56 = 72 and frame 0 has 16. The tolerance of 2 is smaller than
        // the step of 8, so a neighbouring frame cannot pass.
        EXPECT_NEAR(firstY, 16 + 8 * c.firstFrame, 2) << "the first frame shown";
        // Two seconds of film, less the skipped start, at 25 frames a second.
        EXPECT_GE(frames, c.multi ? 25 : 45);
        EXPECT_FALSE(dialog().IsPlaying());
        EXPECT_TRUE(dialog().IsHidden());
        EXPECT_TRUE(dialog().GetVideo()->IsHidden());
        EXPECT_TRUE(dialog().GetBack()->IsHidden());
    }
    // Another film afterwards starts from its beginning again.
    Film("media/video/other.ogv");
    // Played with multi still false from the last round, and under a name without the late start,
    // so the first sample must be frame 0.
    frames = 0, firstY = -1;
    PlayFullscreenVideo(u"base:../media/video/other.ogv");
    EXPECT_NEAR(firstY, 16, 2);
}

TEST_F(FullscreenVideoTest, TheLoopRunsAtNormalSpeedInFrontAndRestoresTheCursor) {
    Film("media/video/a.ogv");
    // Something else at the root in front of the dialog.
    struct Plain : CSw3Dialog {
        // Succeeds without reading a layout, so the dialog can be opened with no file behind it.
        bool Create() override { return true; }
    } other;
    other.UIDialog::Open(nullptr);
    // The first child of the root is the one in front, so playing has to move the film's dialog
    // ahead of this one.
    ASSERT_EQ(manager->GetRoot()->GetFirstChild(), &other);
    SetGameSpeed(3.0f);
    UIMouseCursor* cursor = manager->GetCursor();
    ASSERT_NE(cursor, nullptr);
    cursor->Show();
    PlayFullscreenVideo(u"base:../media/video/a.ogv");
    EXPECT_EQ(manager->GetRoot()->GetFirstChild(), &dialog()) << "in front of everything";
    EXPECT_EQ(frameTimeCleared, 0) << "before the first frame";
    EXPECT_EQ(speedInFirstFrame, 1.0f);
    // The speed was 3 before the film; playing sets it to 1 and leaves it there, unlike the
    // cursor, which gets its former state back.
    EXPECT_EQ(GetGameSpeed(), 1.0f);
    EXPECT_TRUE(cursor->IsVisible());
    // A hidden cursor stays hidden.
    cursor->Hide();
    frames = 0;
    PlayFullscreenVideo(u"base:../media/video/a.ogv");
    EXPECT_GT(frames, 10);
    EXPECT_FALSE(manager->GetCursor()->IsVisible());
    other.UIDialog::Close();
}

TEST_F(FullscreenVideoTest, QuittingEndsTheFilm) {
    Film("media/video/a.ogv");
    quitAfter = 3;
    PlayFullscreenVideo(u"base:../media/video/a.ogv");
    // The quit question turns true after the third frame, and no further frame may run, although
    // the film has far more to show.
    EXPECT_EQ(frames, 3);
    EXPECT_FALSE(dialog().IsPlaying());
    EXPECT_TRUE(dialog().IsHidden());
}

TEST_F(FullscreenVideoTest, AFilmThatCannotBeOpenedShowsAndHidesAtOnce) {
    UIMouseCursor* cursor = manager->GetCursor();
    cursor->Show();
    GetConsole()->Clear();
    PlayFullscreenVideo(u"base:../media/video/none_480p.ogv");
    // The name asks for 480p, but multi is true, so the 720p variant is tried and named in the
    // message. With no film to play the loop is left before its first frame, and the cursor comes
    // back all the same.
    EXPECT_EQ(frames, 0);
    EXPECT_TRUE(dialog().IsHidden());
    EXPECT_TRUE(cursor->IsVisible());
    const auto lines = ConsoleLines();
    EXPECT_NE(
        std::find(lines.begin(), lines.end(),
                  "?UIStaticVideo::StartVideo(): failed open video file 'base:../media/video/none_720p.ogv'"),
        lines.end());
    // Null and empty names do nothing at all.
    PlayFullscreenVideo(nullptr);
    PlayFullscreenVideo(u"");
    // Still the name of the failed film: null and empty return before the file name is touched.
    EXPECT_EQ(dialog().GetVideoFile(), BLWString(u"base:../media/video/none_720p.ogv"));
}

TEST_F(FullscreenVideoTest, ClosingOnlyStopsTheFilm) {
    Film("media/video/a.ogv");
    dialog().SetVideoFile(BLWString(u"base:../media/video/a.ogv"));
    dialog().Show();
    ASSERT_TRUE(dialog().IsPlaying());
    // Ends playback without hiding or detaching the dialog.
    dialog().Close();
    EXPECT_FALSE(dialog().IsPlaying());
    EXPECT_TRUE(dialog().IsAttached());
    EXPECT_FALSE(dialog().IsHidden());
    // The name stays and goes to the video when the dialog is built again.
    dialog().Hide();
    dialog().UIDialog::Close();
    dialog().Open();
    ASSERT_NE(dialog().GetVideo(), nullptr);
    // The dialog keeps the name itself and hands it to the new video element, since the old
    // element went with the old layout.
    EXPECT_EQ(dialog().GetVideo()->GetSource(), BLWString(u"base:../media/video/a.ogv"));
}

TEST_F(FullscreenVideoTest, WithoutItsVideoElementNothingPlays) {
    dialog().Hide();
    // The layout is read when the dialog is built, so it has to be detached first for Open to pick
    // up the file written below.
    dialog().UIDialog::Close();
    Write("game/gui/FullscreenVideo/FullscreenVideo.xml",
          std::string("<dialog id=\"FullscreenVideo\" version=\"1\"><StaticBitmap id=\"back\" "
                      "image=\"base:gui/black4x4.dds\"/></dialog>"));
    dialog().Open();
    ASSERT_TRUE(dialog().IsAttached());
    EXPECT_EQ(dialog().GetVideo(), nullptr);
    Film("media/video/a.ogv");
    PlayFullscreenVideo(u"base:../media/video/a.ogv");
    EXPECT_EQ(frames, 0);
    EXPECT_FALSE(dialog().IsPlaying());
}

} // namespace

// The game's skip keys during a film: a click skips on its release (its press only), the
// Escape key at once, Enter and Space on their release.
TEST_F(FullscreenVideoTest, TheSkipKeysStopTheFilm) {
    Film("media/video/a.ogv");
    // The actions are global. Clearing them first keeps an earlier registration from handling the
    // same key as well; the call at the end leaves none behind for other tests.
    Game::ResetInputActionsForTest();
    Game::RegisterInputActions();
    InputManager* input = InputManager::GetInstance();
    struct Press {
        const char* control;
        float value;
    };
    // A value of 1 is a press and -1 a release. The lone releases of Return and Enter show that no
    // press within the film is needed, and F1 stands for a key that does nothing.
    const struct Case {
        std::vector<Press> presses;
        bool skips;
    } cases[] = {
        {{{"Mouse0.Button0", 1.0f}}, false},
        {{{"Mouse0.Button0", 1.0f}, {"Mouse0.Button0", -1.0f}}, true},
        {{{"Keyboard0.Escape", 1.0f}}, true},
        {{{"Keyboard0.Return", 1.0f}}, false},
        {{{"Keyboard0.Return", -1.0f}}, true},
        {{{"Keyboard0.Enter", -1.0f}}, true},
        {{{"Keyboard0.Space", 1.0f}, {"Keyboard0.Space", -1.0f}}, true},
        {{{"Keyboard0.F1", 1.0f}, {"Keyboard0.F1", -1.0f}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.presses.back().control);
        // Captures the loop's case by reference, so it is valid for this round only. It is
        // replaced in the next one and emptied after the loop.
        onThirdFrame = [&] {
            for (const Press& p : c.presses) input->DispatchControl(input->FindControl(p.control), p.value);
        };
        frames = 0;
        PlayFullscreenVideo(u"base:../media/video/a.ogv");
        // The keys arrive in frame 3, so a skip leaves the count at 3. Otherwise the film runs its
        // 2 s, about 50 frames of 0.04 s.
        if (c.skips)
            EXPECT_EQ(frames, 3) << "the loop ends with the frame that skipped";
        else
            EXPECT_GT(frames, 40) << "two seconds of film at 25 frames a second";
        EXPECT_FALSE(dialog().IsPlaying());
    }
    onThirdFrame = nullptr;
    Game::ResetInputActionsForTest();
}
