// Every page, dialog and overlay of our own media, built by its real class, at each window
// shape a player may run: a page's frame and its dimming cover the whole screen, dialogs
// stand in its middle and nothing of them is cut off, the HUD keeps to the screen's edges.
// The interface's screen is the canvas the application lays it out on (the 1024 x 768
// points widened or heightened to the window's shape), so 1024 x 768 is one row only.

#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3Infos.h"
#include "GUI/hud/CSw3IngameNotice.h"
#include "GUI/hud/CSw3Navigator.h"
#include "GUI/hud/CSw3Objectives.h"
#include "GUI/hud/CSw3PausePage.h"
#include "GUI/hud/CSw3Radar.h"
#include "GUI/hud/CSw3SupervisorWindow.h"
#include "GUI/hud/CSw3VehicleBrowser.h"
#include "GUI/ingame/CSw3FreeplayDialogs.h"
#include "GUI/ingame/CSw3GameFiles.h"
#include "GUI/ingame/CSw3MainMenuInGame.h"
#include "GUI/ingame/CSw3TutorialDialogs.h"
#include "GUI/menus/CSw3DownloadPage.h"
#include "GUI/menus/CSw3LoadingPage.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3MenuBackdrop.h"
#include "Game/mission/EUnitCatalogue.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vinput.h"
#include "platform/os/files.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/variable.h"
#include "ui/BitmapManager.h"
#include "ui/TextManager.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIScreen.h"
#include "ui/core/UIStartup.h"
#include "ui/input/InputManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
const fs::path kScreenFillMedia = Q4_BUILD_MEDIA;

struct WindowSize {
    int w, h;
};

// The shapes the settings and the desktop give: 4:3, 5:4, 16:10, 16:9 and the wide laptop.
const WindowSize kWindows[] = {{800, 600},   {1024, 768}, {1280, 720}, {1280, 800},
                               {1280, 1024}, {1366, 768}, {1600, 900}, {1920, 1080}};

struct Rect {
    float x, y, w, h;
};

// Where the element is drawn, cut by its parents (the screen included).
Rect Drawn(const UIElement* e) {
    UITransform t;
    e->GetScreenTransform(t);
    Rect r{};
    t.GetScreenRect(r.x, r.y, r.w, r.h);
    return r;
}

std::string Describe(const Rect& r) {
    return "(" + std::to_string(int(std::lround(r.x))) + ", " + std::to_string(int(std::lround(r.y))) + ", " +
           std::to_string(int(std::lround(r.w))) + " x " + std::to_string(int(std::lround(r.h))) + ")";
}

// Among the children: a page may answer to the id of one of its boxes (ids ignore case).
UIElement* Element(UIContainer* in, const char* id) {
    UIBase* found = in ? in->FindChildById(id) : nullptr;
    return found ? found->AsElement() : nullptr;
}

class ScreenFill : public ::testing::TestWithParam<WindowSize> {
protected:
    void SetUp() override {
        const WindowSize size = GetParam();
        mCanvas = ui::CanvasForWindow(size.w, size.h);
        // The application's own variables when it is linked, else ours for the test.
        for (const char* name : {"r_xres", "r_xres_view"}) SetScreenVariable(name, mCanvas.width);
        for (const char* name : {"r_yres", "r_yres_view"}) SetScreenVariable(name, mCanvas.height);
        BLFileSystem::RemoveDevice(u"base");
        BLFileSystem::AddDevice(u"base", BLWString((kScreenFillMedia.string() + "/").c_str()));
        BLFileSystem::AddDevice(u"mod", BLWString((kScreenFillMedia.string() + "/").c_str()));
        Vision::File.GetDiskManager().ClearDataDirectories();
        Vision::File.GetDiskManager().AddDataDirectory(kScreenFillMedia.string());
        os::InvalidatePathCache();
        VInputDeviceManagerPC::Init();
        InitInput(false);
        BitmapManager::CreateInstance();
        TextManager::CreateInstance();
        GetUnitCatalogue()->ScanUnits();
        ASSERT_TRUE(SW3Interface::Init());
        GetConsole()->Clear();
    }
    void TearDown() override {
        for (UIElement* e : mOpened) UIManager::GetInstance()->DestroyElement(e);
        if (UIManager* m = UIManager::GetInstance()) m->Shutdown();
        StopUI();
        GetUnitCatalogue()->DeleteUnits();
        DestroyInput();
        TextManager::DestroyInstance();
        BitmapManager::DestroyInstance();
        BLFileSystem::RemoveDevice(u"base");
        BLFileSystem::RemoveDevice(u"mod");
        Vision::File.GetDiskManager().ClearDataDirectories();
        os::InvalidatePathCache();
        for (auto& [variable, before] : mRestore) variable->SetInt(before);
    }

    void SetScreenVariable(const char* name, int value) {
        if (BLVariable* v = GetVariableManager()->Find(name)) {
            mRestore.emplace_back(v, v->GetInt());
            v->SetInt(value);
            return;
        }
        mOwn.push_back(std::make_unique<BLVariable>(name, value));
    }

    template <class T>
    T* Keep(T* e) {
        mOpened.push_back(e);
        return e;
    }

    float W() const { return float(mCanvas.width); }
    float H() const { return float(mCanvas.height); }
    std::string Where() const {
        return std::to_string(GetParam().w) + " x " + std::to_string(GetParam().h) + " (screen " +
               std::to_string(mCanvas.width) + " x " + std::to_string(mCanvas.height) + ")";
    }

    // The element is drawn over the whole screen.
    void ExpectCovers(UIContainer* in, const char* id) {
        UIElement* e = Element(in, id);
        ASSERT_NE(e, nullptr) << id;
        const Rect r = Drawn(e);
        EXPECT_TRUE(std::fabs(r.x) < 0.5f && std::fabs(r.y) < 0.5f && std::fabs(r.w - W()) < 0.5f &&
                    std::fabs(r.h - H()) < 0.5f)
            << id << " at " << Where() << " is drawn at " << Describe(r);
    }

    // Drawn whole: nothing of it is cut off by its parents or the screen's edges.
    void ExpectWhole(UIContainer* in, const char* id) {
        UIElement* e = Element(in, id);
        ASSERT_NE(e, nullptr) << id;
        const Rect r = Drawn(e);
        const UITransform& own = e->GetTransform();
        EXPECT_TRUE(std::fabs(r.w - own.width) < 0.5f && std::fabs(r.h - own.height) < 0.5f && r.x > -0.5f &&
                    r.y > -0.5f && r.x + r.w < W() + 0.5f && r.y + r.h < H() + 0.5f)
            << id << " (" << own.width << " x " << own.height << ") at " << Where() << " is drawn at "
            << Describe(r);
    }

    // Whole, and its middle is the screen's (to the pixel).
    void ExpectCentred(UIContainer* in, const char* id) {
        ExpectWhole(in, id);
        UIElement* e = Element(in, id);
        if (!e) return;
        const Rect r = Drawn(e);
        EXPECT_TRUE(std::fabs(r.x + r.w * 0.5f - W() * 0.5f) <= 1.0f &&
                    std::fabs(r.y + r.h * 0.5f - H() * 0.5f) <= 1.0f)
            << id << " at " << Where() << " is drawn at " << Describe(r) << ", not in the middle";
    }

    ui::Canvas mCanvas;
    std::vector<std::unique_ptr<BLVariable>> mOwn;
    std::vector<std::pair<BLVariable*, int>> mRestore;
    std::vector<UIElement*> mOpened;
};

TEST_P(ScreenFill, TheLoadingPageCoversTheScreenWithItsFrameInTheMiddle) {
    auto* page = Keep(new CSw3LoadingPage());
    page->Prepare(1, 0, true);
    ASSERT_TRUE(page->IsAttached());
    ExpectCovers(page, "loadpage");
    ExpectCovers(page, "bmpBackground");
    ExpectCentred(page, "loading");
    ExpectCentred(page, "bmpBackgroundFrame");
    // The picture panel with its caption and the start entry, the parts a 4:3 page cut.
    for (const char* id : {"CampaignMissionselect", "MissionBackground", "briefing", "LoadingMissionBtnStart",
                           "LoadingMissionBtnStart2", "LoadingSliderDownLeft", "CampaignSliderTopLeft"})
        ExpectWhole(page, id);
}

TEST_P(ScreenFill, TheDownloadPageCoversTheScreen) {
    auto* page = Keep(new CSw3DownloadPage());
    page->Open();
    ASSERT_TRUE(page->IsAttached());
    ExpectCovers(page, "downloadpage");
    ExpectCovers(page, "bmpBackground");
    ExpectCentred(page, "loading");
}

TEST_P(ScreenFill, TheBreakMenuStandsInTheMiddleOverTheDimmedGame) {
    // The game behind the break menu is paused: the pause page dims all of it.
    auto* pause = Keep(new CSw3PausePage());
    ASSERT_TRUE(pause->UIDialog::Open(nullptr));
    for (const char* id : {"PausePage", "pausebitmap", "btnClickDetector"}) ExpectCovers(pause, id);
    // The black that hides the game while a film is about to play, shown for the check.
    Element(pause, "bmpPitchBlack")->Show();
    ExpectCovers(pause, "bmpPitchBlack");
    ExpectWhole(pause, "pause");
    ExpectWhole(pause, "click");
    auto* menu = Keep(new CSw3MainMenuInGame());
    ASSERT_TRUE(menu->UIDialog::Open(nullptr));
    ExpectCentred(menu, "mainmenuingame");
}

TEST_P(ScreenFill, TheMainMenuAndItsBackdrop) {
    auto* backdrop = Keep(new CSw3MenuBackdrop());
    ASSERT_TRUE(backdrop->UIDialog::Open(nullptr));
    for (const char* id : {"mainmenu", "fade", "videoBackdrop", "bmpBackdrop"}) ExpectCovers(backdrop, id);
    auto* menu = Keep(new CSw3MainMenu());
    ASSERT_TRUE(menu->UIDialog::Open(nullptr));
    ExpectCentred(menu, "mainmenubox");
    ExpectCovers(menu, "mainmenu");
}

TEST_P(ScreenFill, TheSaveDialogAndTheQuestionsStandInTheMiddle) {
    auto* files = Keep(new CSw3GameFiles());
    ASSERT_TRUE(files->UIDialog::Open(nullptr));
    ExpectCentred(files, "gamefiles");
    auto* quit = Keep(new CSw3FreeplayQuit());
    ASSERT_TRUE(quit->UIDialog::Open(nullptr));
    ExpectCentred(quit, "FreeplayQuit");
    auto* buy = Keep(new CSw3FreeplayBuySell());
    ASSERT_TRUE(buy->UIDialog::Open(nullptr));
    ExpectCentred(buy, "FreeplayBuySell");
}

TEST_P(ScreenFill, AModalMessageBoxDimsTheWholeScreen) {
    CSw3IngameNotice& notice = CSw3IngameNotice::Instance();
    notice.Show(BLWString(u"ID_BUTTON_OK"), true, false, false, true);
    ASSERT_TRUE(notice.IsAttached());
    ExpectCentred(&notice, "boxButtons");
    ExpectCovers(&notice, "bmpModalDialogBG");
    ExpectCovers(&notice, "btnOverall");
    notice.UIDialog::Close();
}

TEST_P(ScreenFill, TheTutorialOverlayDimsTheWholeScreen) {
    CSw3TutorialOverlay& overlay = CSw3TutorialOverlay::Instance();
    ASSERT_TRUE(overlay.UIDialog::Open(nullptr));
    ExpectCovers(&overlay, "bmpVisibleOverlay");
    overlay.UIDialog::Close();
}

TEST_P(ScreenFill, TheHudKeepsToTheEdgesAndTheMiddleOfTheScreen) {
    auto* nav = Keep(new CSw3Navigator());
    nav->Open();
    auto* radar = Keep(new CSw3Radar());
    radar->Open();
    auto* infos = Keep(new CSw3Infos());
    infos->Open();
    auto* objectives = Keep(new CSw3Objectives());
    objectives->Open();
    auto* supervisor = Keep(new CSw3SupervisorWindow());
    supervisor->Open();
    auto* browser = Keep(new CSw3VehicleBrowser());
    browser->Open();
    ASSERT_TRUE(nav->IsAttached() && radar->IsAttached() && infos->IsAttached() && objectives->IsAttached() &&
                supervisor->IsAttached() && browser->IsAttached());
    // Open, each panel stands where its place is measured from: the navigator in the
    // bottom right corner, the radar top right, the comlink at the right edge, the info bar
    // at the bottom and the objectives at the top, both in the middle, the browser at the
    // left edge.
    const Rect n = Drawn(nav);
    EXPECT_NEAR(n.x + 257.0f, W(), 0.5f) << Where();
    EXPECT_NEAR(n.y + 159.0f, H(), 0.5f) << Where();
    const Rect r = Drawn(radar);
    EXPECT_NEAR(r.x + 259.0f, W(), 0.5f) << Where();
    const Rect s = Drawn(supervisor);
    EXPECT_NEAR(s.x + 257.0f, W(), 0.5f) << Where();
    EXPECT_NEAR(s.y + 347.0f, H(), 0.5f) << Where();
    const Rect i = Drawn(infos);
    EXPECT_NEAR(i.x + 383.0f * 0.5f, W() * 0.5f, 0.5f) << Where();
    EXPECT_NEAR(i.y + 213.0f, H(), 0.5f) << Where();
    const Rect o = Drawn(objectives);
    EXPECT_NEAR(o.x + 676.0f * 0.5f, W() * 0.5f, 0.5f) << Where();
    EXPECT_NEAR(Drawn(browser).x, 0.0f, 0.5f) << Where();
    ExpectWhole(browser, "browser");
}

std::string WindowName(const ::testing::TestParamInfo<WindowSize>& info) {
    return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenFill, ::testing::ValuesIn(kWindows), WindowName);

} // namespace
