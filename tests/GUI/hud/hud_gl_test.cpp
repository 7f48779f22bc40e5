// The top of the running game's screen on real GL with the program's own media: the side
// window with its tips, the objectives panel listing two incidents and the message
// ticker's strip. The ticker's text is drawn only inside its strip, and the picture is
// left in Q4_SHOTS_DIR (when set) for a person to look at. The media folder comes from
// Q4_MEDIA_DIR (or "media" in the working folder); without it the test is skipped.

#include "GUI/Sw3ScrollText.h"
#include "GUI/hud/CSw3Actions.h"
#include "GUI/hud/CSw3Infos.h"
#include "GUI/hud/CSw3Navigator.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EGenericObject.h"
#include "Game/scene/scene.h"
#include "hudtestutil.h"
#include "support/pngwriter.h"
#include "ui/uigltestutil.h"
#include "ui/widgets/UIButton.h"

#include "platform/engine/vtexture.h"
#include "platform/os/files.h"
#include "re_dodeziz/filesystem.h"
#include "ui/TextManager.h"
#include "ui/elements/UIStaticText.h"

#include <cstdlib>
#include <filesystem>

namespace {

constexpr int kHudW = 1024, kHudH = 768;

std::string HudGlMediaDir() {
    if (const char* dir = std::getenv("Q4_MEDIA_DIR")) return dir;
    return "media";
}

class HudGL : public hudtest::HudTest {
protected:
    uitest::BitmapGLApp app{kHudW, kHudH, VColorRef(40, 70, 40, 255)};
    OffscreenGL gl;
    std::string media;

    void SetUp() override {
        HudTest::SetUp();
        media = std::filesystem::absolute(HudGlMediaDir()).string();
        if (!std::filesystem::exists(media + "/gui/Objectives/objectives.xml"))
            GTEST_SKIP() << "no media at " << media;
        gl.Start(app, kHudW, kHudH);
        if (!gl.Started()) return;
        manager->Shutdown(); // the software cursor stays out of the picture
        BLFileSystem::RemoveDevice(u"base");
        BLFileSystem::AddDevice(u"base", BLWString((media + "/").c_str()));
        Vision::File.GetDiskManager().ClearDataDirectories();
        Vision::File.GetDiskManager().AddDataDirectory(media);
        os::InvalidatePathCache();
    }
    void TearDown() override {
        app.Shutdown();
        Vision::TextureManager.PurgeUnusedResources(true);
        HudTest::TearDown();
    }
};

TEST_F(HudGL, TheTickerStripShowsItsTextOnlyInsideTheStrip) {
    if (!gl.Started()) return;
    GetStringTable()->Add(u"FREEPLAY_TIPS", u"Tip: buy vehicles at the bases, send them to the incidents in "
                                            u"the list above, and click an incident to fly there.");
    GetStringTable()->Add(u"ID_HEADLINE_OBJECTIVES", u"Objectives");
    GetStringTable()->Add(u"ID_FP_HOUSEFIRE", u"House fire in Elm Street");
    GetStringTable()->Add(u"ID_FP_HEARTATTACK", u"Heart attack at the market");
    StartGame(0, true, 0);
    CSw3SlideWindow* window = BuildSlideWindow();
    window->ResetForGame();
    CSw3TipsScroller tips;
    tips.Init();
    tips.SetText(BLWString(u"FREEPLAY_TIPS"));
    CSw3Objectives* panel = BuildPanel();
    if (!panel->IsAttached())
        for (const std::string& line : ConsoleLines()) ADD_FAILURE() << line;
    ASSERT_TRUE(panel->IsAttached());
    auto* ticker = new CSw3MessageTicker();
    SW3Interface::MessageTicker = ticker;
    ticker->Init();
    panel->SetupFreeplay();
    panel->AddFreeplayEvent(BLWString(u"ID_FP_HOUSEFIRE"), 100, 200, 0, 1, -1, 1);
    panel->AddFreeplayEvent(BLWString(u"ID_FP_HEARTATTACK"), 300, 200, 0, 1, -1, 2);
    ticker->AddText(BLWString(u"The fire brigade is on its way to Elm Street"), 1, 1, 1);
    ticker->AddText(BLWString(u"An ambulance is needed at the market"), 1, 1, 1);
    for (int i = 0; i < 40; ++i) {
        Step(0.05f);
        window->Update();
    }
    ASSERT_EQ(ticker->GetState(), CSw3MessageTicker::kScrolling);
    panel->Toggle(); // the player opens the list fully
    for (int i = 0; i < 20; ++i) {
        Step(0.05f);
        window->Update();
    }
    ASSERT_TRUE(panel->IsOpen());
    ASSERT_FALSE(ticker->GetDisplayed().empty());

    manager->GetRoot()->Render(manager->GetRootTransform(), 0);
    TextManager::GetInstance()->EndFrame();
    ASSERT_TRUE(app.RunFrame());
    EXPECT_EQ(app.glError, 0u);
    if (const char* shots = std::getenv("Q4_SHOTS_DIR"))
        EXPECT_TRUE(testsupport::WritePng(std::string(shots) + "/115-hud-top.png", kHudW, kHudH, app.window));

    // The strip's box on the screen; light text pixels inside it, none on the same rows
    // right of the panel (the text runs on far beyond the strip).
    UIElement* box = ticker->GetBox();
    ASSERT_NE(box, nullptr);
    UITransform t;
    box->GetScreenTransform(t);
    float bx = 0, by = 0, bw = 0, bh = 0;
    t.GetScreenRect(bx, by, bw, bh);
    ASSERT_GT(bw, 100.0f);
    auto light = [&](int x, int y) {
        const auto p = app.At(x, y);
        return p[0] > 180 && p[1] > 180 && p[2] > 180;
    };
    int inside = 0, outside = 0;
    for (int y = int(by); y < int(by + bh); ++y) {
        for (int x = int(bx); x < int(bx + bw); ++x) inside += light(x, y);
        for (int x = int(bx + bw) + 60; x < kHudW; ++x) outside += light(x, y);
    }
    EXPECT_GT(inside, 20) << "the running text shows in the strip";
    EXPECT_EQ(outside, 0) << "and nowhere right of it";

    // The tips wrap to more lines than their strip holds: its first lines show in it,
    // from the top.
    ASSERT_NE(tips.GetScrollText(), nullptr);
    UIElement* strip = tips.GetScrollText();
    strip->GetScreenTransform(t);
    t.GetScreenRect(bx, by, bw, bh);
    ASSERT_GT(bw, 100.0f);
    int tipped = 0;
    for (int y = int(by); y < int(by + bh); ++y)
        for (int x = int(bx); x < int(bx + bw); ++x) tipped += light(x, y);
    EXPECT_GT(tipped, 20) << "the tips show in the side window's strip";
}

// The bottom of the screen: the info bar open with the command bar's buttons for a unit
// that can fetch four pieces of equipment. The buttons stand in a row from the box's left
// edge, each with its order's picture; the picture is left in Q4_SHOTS_DIR when set.
TEST_F(HudGL, TheCommandBarShowsTheSelectionsOrdersInARow) {
    if (!gl.Started()) return;
    StartGame(0, true, 0);
    ECommandManager::CreateInstance();
    ECommandManager::GetInstance()->CreateCommands();
    auto* nav = new CSw3Navigator();
    SW3Interface::Navigator = nav;
    nav->Open();
    auto* infos = new CSw3Infos();
    SW3Interface::Infos = infos;
    infos->Open();
    auto* bar = new CSw3Actions();
    SW3Interface::Actions = bar;
    bar->Open();
    ASSERT_TRUE(infos->IsAttached());
    auto* unit = new EGenericObject(kActorObject);
    unit->mID = 5;
    scene->get()->AddActor(unit, false);
    unit->SetCommandsEnabled(true);
    for (const char* order :
         {"GetExtinguisher", "GetAxe", "GetShears", "GetFirehose", "MoveTo", "Extinguish"})
        unit->AssignCommand(order, true);

    UITransform t;
    static_cast<UIElement*>(infos->FindById("boxCommands"))->GetScreenTransform(t);
    float bx = 0, by = 0, bw = 0, bh = 0;
    t.GetScreenRect(bx, by, bw, bh);
    auto frame = [&] {
        manager->GetRoot()->Render(manager->GetRootTransform(), 0);
        TextManager::GetInstance()->EndFrame();
        return app.RunFrame();
    };
    auto boxPixels = [&] {
        std::vector<int> out;
        for (int y = int(by); y < int(by + bh); ++y)
            for (int x = int(bx); x < int(bx + bw); ++x) {
                const auto p = app.At(x, y);
                out.push_back(p[0] << 16 | p[1] << 8 | p[2]);
            }
        return out;
    };
    ASSERT_TRUE(frame());
    const std::vector<int> before = boxPixels();

    scene->get()->GetSelection()->Append(unit);
    const std::vector<ECommand*> offered = bar->UpdateCommands(-1, -1, 0.0f, false);
    ASSERT_EQ(offered.size(), 6u);
    int shown = 0;
    for (int i = 0; i < CSw3Actions::kButtons; ++i)
        if (bar->GetButton(i) && !bar->GetButton(i)->IsHidden()) ++shown;
    EXPECT_EQ(shown, 4) << "the equipment orders; moving and extinguishing have no button";
    ASSERT_TRUE(frame());
    ASSERT_TRUE(frame());
    EXPECT_EQ(app.glError, 0u);
    if (const char* shots = std::getenv("Q4_SHOTS_DIR"))
        EXPECT_TRUE(
            testsupport::WritePng(std::string(shots) + "/116-command-bar.png", kHudW, kHudH, app.window));
    // The four buttons cover 10 + 4 x 52 units of the box; the rest of it is unchanged.
    const std::vector<int> after = boxPixels();
    const int row = int(bw), rows = int(after.size()) / std::max(row, 1);
    auto changedIn = [&](int x0, int x1) {
        int n = 0;
        for (int y = 0; y < rows; ++y)
            for (int x = x0; x < x1 && x < row; ++x)
                n += after[size_t(y * row + x)] != before[size_t(y * row + x)];
        return n;
    };
    const float scale = bw / 328.0f;
    EXPECT_GT(changedIn(int(12 * scale), int(56 * scale)), 200) << "the first button's picture";
    EXPECT_GT(changedIn(int(168 * scale), int(212 * scale)), 200) << "the fourth";
    EXPECT_EQ(changedIn(int(222 * scale), row), 0) << "nothing beyond the row";
    for (UIElement* e : std::initializer_list<UIElement*>{bar, infos, nav}) manager->DestroyElement(e);
    SW3Interface::Actions = nullptr;
    SW3Interface::Infos = nullptr;
    SW3Interface::Navigator = nullptr;
    ECommandManager::DestroyInstance();
}

} // namespace
