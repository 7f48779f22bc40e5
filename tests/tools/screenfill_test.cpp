// Every page, dialog and overlay of our own media, built by its real class, at each window
// shape a player may run: a page's frame and its dimming cover the whole screen, dialogs
// stand in its middle and nothing of them is cut off, the HUD keeps to the screen's edges.
// The interface's screen is the canvas the application lays it out on (the 1024 x 768
// points widened or heightened to the window's shape), so 1024 x 768 is one row only.

#include "GUI/SW3Interface.h"
#include "GUI/Sw3ScrollText.h"
#include "GUI/hud/CSw3Infos.h"
#include "GUI/hud/CSw3IngameNotice.h"
#include "GUI/hud/CSw3MessageTicker.h"
#include "GUI/hud/CSw3Navigator.h"
#include "GUI/hud/CSw3Objectives.h"
#include "GUI/hud/CSw3PausePage.h"
#include "GUI/hud/CSw3Radar.h"
#include "GUI/hud/CSw3SlideWindow.h"
#include "GUI/hud/CSw3SupervisorWindow.h"
#include "GUI/hud/CSw3TransevacMenu.h"
#include "GUI/hud/CSw3VehicleBrowser.h"
#include "GUI/hud/CSw3VehicleInfo.h"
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
#include "re_dodeziz/stringtable.h"
#include "re_dodeziz/variable.h"
#include "tests/tools/builtinterface.h"
#include "ui/BitmapManager.h"
#include "ui/TextManager.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIScreen.h"
#include "ui/core/UIStartup.h"
#include "ui/elements/UIStaticText.h"
#include "ui/input/InputManager.h"
#include "ui/widgets/UISlider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
const fs::path kScreenFillMedia = Q4_BUILD_MEDIA;
const builtinterface::Parts kScreenFillParts{.units = true};

struct ScreenFillWindow {
    int w, h;
};

// The shapes the settings and the desktop give: 4:3, 5:4, 16:10, 16:9 and the wide laptop.
const ScreenFillWindow kScreenFillWindows[] = {{800, 600},   {1024, 768}, {1280, 720}, {1280, 800},
                                               {1280, 1024}, {1366, 768}, {1600, 900}, {1920, 1080}};

struct ScreenFillRect {
    float x, y, w, h;
};

// Where the element is drawn, cut by its parents (the screen included).
ScreenFillRect ScreenFillDrawn(const UIElement* e) {
    UITransform t;
    e->GetScreenTransform(t);
    ScreenFillRect r{};
    t.GetScreenRect(r.x, r.y, r.w, r.h);
    return r;
}

std::string ScreenFillDescribe(const ScreenFillRect& r) {
    return "(" + std::to_string(int(std::lround(r.x))) + ", " + std::to_string(int(std::lround(r.y))) + ", " +
           std::to_string(int(std::lround(r.w))) + " x " + std::to_string(int(std::lround(r.h))) + ")";
}

// Among the children: a page may answer to the id of one of its boxes (ids ignore case).
UIElement* ScreenFillElement(UIContainer* in, const char* id) {
    UIBase* found = in ? in->FindChildById(id) : nullptr;
    return found ? found->AsElement() : nullptr;
}

class ScreenFill : public ::testing::TestWithParam<ScreenFillWindow> {
protected:
    void SetUp() override {
        const ScreenFillWindow size = GetParam();
        mCanvas = ui::CanvasForWindow(size.w, size.h);
        // The application's own variables when it is linked, else ours for the test.
        for (const char* name : {"r_xres", "r_xres_view"}) SetScreenVariable(name, mCanvas.width);
        for (const char* name : {"r_yres", "r_yres_view"}) SetScreenVariable(name, mCanvas.height);
        ASSERT_TRUE(builtinterface::Start(kScreenFillMedia, kScreenFillParts));
    }
    void TearDown() override {
        for (UIElement* e : mOpened) UIManager::GetInstance()->DestroyElement(e);
        builtinterface::Stop(kScreenFillParts);
        for (auto& [variable, before] : mRestore) variable->SetInt(before);
        GetStringTable()->Clear();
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
        UIElement* e = ScreenFillElement(in, id);
        ASSERT_NE(e, nullptr) << id;
        const ScreenFillRect r = ScreenFillDrawn(e);
        EXPECT_TRUE(std::fabs(r.x) < 0.5f && std::fabs(r.y) < 0.5f && std::fabs(r.w - W()) < 0.5f &&
                    std::fabs(r.h - H()) < 0.5f)
            << id << " at " << Where() << " is drawn at " << ScreenFillDescribe(r);
    }

    // Drawn whole: nothing of it is cut off by its parents or the screen's edges.
    void ExpectWhole(UIContainer* in, const char* id) {
        UIElement* e = ScreenFillElement(in, id);
        ASSERT_NE(e, nullptr) << id;
        const ScreenFillRect r = ScreenFillDrawn(e);
        const UITransform& own = e->GetTransform();
        EXPECT_TRUE(std::fabs(r.w - own.width) < 0.5f && std::fabs(r.h - own.height) < 0.5f && r.x > -0.5f &&
                    r.y > -0.5f && r.x + r.w < W() + 0.5f && r.y + r.h < H() + 0.5f)
            << id << " (" << own.width << " x " << own.height << ") at " << Where() << " is drawn at "
            << ScreenFillDescribe(r);
    }

    // Whole, and its middle is the screen's (to the pixel).
    void ExpectCentred(UIContainer* in, const char* id) {
        ExpectWhole(in, id);
        UIElement* e = ScreenFillElement(in, id);
        if (!e) return;
        const ScreenFillRect r = ScreenFillDrawn(e);
        EXPECT_TRUE(std::fabs(r.x + r.w * 0.5f - W() * 0.5f) <= 1.0f &&
                    std::fabs(r.y + r.h * 0.5f - H() * 0.5f) <= 1.0f)
            << id << " at " << Where() << " is drawn at " << ScreenFillDescribe(r) << ", not in the middle";
    }

    ui::Canvas mCanvas;
    std::vector<std::unique_ptr<BLVariable>> mOwn;
    std::vector<std::pair<BLVariable*, int>> mRestore;
    std::vector<UIElement*> mOpened;
};

TEST_P(ScreenFill, TheMainMenuAndTheLoadingPageCoverTheScreenWithTheirFramesInTheMiddle) {
    // The way into a game: the main menu over its backdrop, then the loading page.
    auto* backdrop = Keep(new CSw3MenuBackdrop());
    ASSERT_TRUE(backdrop->UIDialog::Open(nullptr));
    for (const char* id : {"mainmenu", "fade", "videoBackdrop", "bmpBackdrop"}) ExpectCovers(backdrop, id);
    auto* menu = Keep(new CSw3MainMenu());
    ASSERT_TRUE(menu->UIDialog::Open(nullptr));
    ExpectCentred(menu, "mainmenubox");
    ExpectCovers(menu, "mainmenu");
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

TEST_P(ScreenFill, TheTransportMenuCoversTheScreenWithItsPanelInTheMiddle) {
    auto* menu = Keep(new CSw3TransevacMenu());
    ASSERT_TRUE(menu->UIDialog::Open(nullptr));
    menu->SetBackground(4);
    ExpectCovers(menu, "background");
    ExpectCentred(menu, "transevac_menu");
}

TEST_P(ScreenFill, TheBreakMenuStandsInTheMiddleOverTheDimmedGame) {
    // The game behind the break menu is paused: the pause page dims all of it.
    auto* pause = Keep(new CSw3PausePage());
    ASSERT_TRUE(pause->UIDialog::Open(nullptr));
    for (const char* id : {"PausePage", "pausebitmap", "btnClickDetector"}) ExpectCovers(pause, id);
    // The black that hides the game while a film is about to play, shown for the check.
    ScreenFillElement(pause, "bmpPitchBlack")->Show();
    ExpectCovers(pause, "bmpPitchBlack");
    ExpectWhole(pause, "pause");
    ExpectWhole(pause, "click");
    auto* menu = Keep(new CSw3MainMenuInGame());
    ASSERT_TRUE(menu->UIDialog::Open(nullptr));
    ExpectCentred(menu, "mainmenuingame");
}

TEST_P(ScreenFill, TheSaveDialogTheQuestionsAndTheMessageBoxStandInTheMiddle) {
    auto* files = Keep(new CSw3GameFiles());
    ASSERT_TRUE(files->UIDialog::Open(nullptr));
    ExpectCentred(files, "gamefiles");
    auto* quit = Keep(new CSw3FreeplayQuit());
    ASSERT_TRUE(quit->UIDialog::Open(nullptr));
    ExpectCentred(quit, "FreeplayQuit");
    auto* buy = Keep(new CSw3FreeplayBuySell());
    ASSERT_TRUE(buy->UIDialog::Open(nullptr));
    ExpectCentred(buy, "FreeplayBuySell");
    // The message box of the running game, modal: it dims all of the screen.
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
    const ScreenFillRect n = ScreenFillDrawn(nav);
    EXPECT_NEAR(n.x + 257.0f, W(), 0.5f) << Where();
    EXPECT_NEAR(n.y + 159.0f, H(), 0.5f) << Where();
    const ScreenFillRect r = ScreenFillDrawn(radar);
    EXPECT_NEAR(r.x + 259.0f, W(), 0.5f) << Where();
    const ScreenFillRect s = ScreenFillDrawn(supervisor);
    EXPECT_NEAR(s.x + 257.0f, W(), 0.5f) << Where();
    EXPECT_NEAR(s.y + 347.0f, H(), 0.5f) << Where();
    const ScreenFillRect i = ScreenFillDrawn(infos);
    EXPECT_NEAR(i.x + 383.0f * 0.5f, W() * 0.5f, 0.5f) << Where();
    EXPECT_NEAR(i.y + 213.0f, H(), 0.5f) << Where();
    const ScreenFillRect o = ScreenFillDrawn(objectives);
    EXPECT_NEAR(o.x + 676.0f * 0.5f, W() * 0.5f, 0.5f) << Where();
    EXPECT_NEAR(ScreenFillDrawn(browser).x, 0.0f, 0.5f) << Where();
    ExpectWhole(browser, "browser");
}

std::string ScreenFillWindowName(const ::testing::TestParamInfo<ScreenFillWindow>& info) {
    return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenFill, ::testing::ValuesIn(kScreenFillWindows), ScreenFillWindowName);

// A button shows its picture at its own size and cuts what lies beyond (the picture's
// display size is the button's): the pictures our media makes for the unit panel's seats
// and the vehicle info panel's equipment are the size of those buttons, so the two letters
// of each are seen whole.
bool ScreenFillDdsSize(const fs::path& file, uint32_t& w, uint32_t& h) {
    std::ifstream in(file, std::ios::binary);
    unsigned char head[20] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    auto word = [&](int at) {
        return uint32_t(head[at]) | uint32_t(head[at + 1]) << 8 | uint32_t(head[at + 2]) << 16 |
               uint32_t(head[at + 3]) << 24;
    };
    h = word(12);
    w = word(16);
    return head[0] == 'D' && head[1] == 'D' && head[2] == 'S';
}

// Every picture below the folder whose name starts with one of the stems, with its size.
std::vector<std::pair<fs::path, std::pair<uint32_t, uint32_t>>>
ScreenFillPictures(const fs::path& folder, std::vector<std::string> stems) {
    std::vector<std::pair<fs::path, std::pair<uint32_t, uint32_t>>> out;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        bool wanted = false;
        for (const std::string& stem : stems) wanted = wanted || name.rfind(stem, 0) == 0;
        if (!wanted || entry.path().extension() != ".dds") continue;
        uint32_t w = 0, h = 0;
        if (ScreenFillDdsSize(entry.path(), w, h)) out.push_back({entry.path(), {w, h}});
    }
    return out;
}

TEST_P(ScreenFill, SeatAndEquipmentPicturesAreTheSizeOfTheirButtons) {
    if (GetParam().w != 1024) GTEST_SKIP() << "the pictures do not depend on the window";
    auto* infos = Keep(new CSw3Infos());
    infos->Open();
    auto* info = Keep(new CSw3VehicleInfo());
    info->Open();
    ASSERT_TRUE(infos->IsAttached() && info->IsAttached());
    for (const char* box : {"passengers", "transports"}) {
        auto* seats = dynamic_cast<UIContainer*>(ScreenFillElement(infos, box));
        ASSERT_NE(seats, nullptr) << box;
        for (int i = 0; i < 12; ++i) {
            UIElement* seat = ScreenFillElement(seats, ("seat" + std::to_string(i)).c_str());
            ASSERT_NE(seat, nullptr) << box << " " << i;
            const UITransform& t = seat->GetTransform();
            // Wide enough for a portrait, not a sliver; the seats' row keeps to its box.
            EXPECT_GE(t.width, 30.0f) << box << " seat " << i;
            ExpectWhole(seats, ("seat" + std::to_string(i)).c_str());
            ExpectWhole(seats, ("seat" + std::to_string(i) + "state").c_str());
        }
    }
    const UITransform& seat =
        ScreenFillElement(dynamic_cast<UIContainer*>(ScreenFillElement(infos, "passengers")), "seat0")
            ->GetTransform();
    auto seatPictures = ScreenFillPictures(kScreenFillMedia / "Units" / "Personnel", {"icon_infobar_"});
    for (const auto& p : ScreenFillPictures(kScreenFillMedia / "gui" / "infobar",
                                            {"icon_infobar_", "infoscreen_infobar_leer"}))
        seatPictures.push_back(p);
    ASSERT_GE(seatPictures.size(), 6u);
    for (const auto& [file, size] : seatPictures)
        EXPECT_TRUE(float(size.first) == seat.width && float(size.second) == seat.height)
            << file.string() << " is " << size.first << " x " << size.second << ", the seat " << seat.width
            << " x " << seat.height;
    UIElement* equipment = ScreenFillElement(info, "bntEquipp0");
    ASSERT_NE(equipment, nullptr);
    const UITransform& e = equipment->GetTransform();
    const auto equipmentPictures = ScreenFillPictures(kScreenFillMedia / "Units" / "Equipment",
                                                      {"icon.dds", "icon_active.dds", "icon_down.dds"});
    ASSERT_GE(equipmentPictures.size(), 3u);
    for (const auto& [file, size] : equipmentPictures)
        EXPECT_TRUE(float(size.first) == e.width && float(size.second) == e.height)
            << file.string() << " is " << size.first << " x " << size.second << ", the button " << e.width
            << " x " << e.height;
    // The command bar's buttons show the orders' pictures whole ("EC", not "E").
    UIElement* command = ScreenFillElement(infos, "button0");
    ASSERT_NE(command, nullptr);
    const UITransform& c = command->GetTransform();
    const auto commandPictures =
        ScreenFillPictures(kScreenFillMedia / "gui" / "Icons" / "Commands", {"btn_action-", "missing"});
    ASSERT_GE(commandPictures.size(), 4u);
    for (const auto& [file, size] : commandPictures)
        EXPECT_TRUE(float(size.first) == c.width && float(size.second) == c.height)
            << file.string() << " is " << size.first << " x " << size.second << ", the command button "
            << c.width << " x " << c.height;
}

// The side window hangs from the top edge with only its lowest strip in sight: the tip
// there shows its first lines whole, and a tip longer than the strip has a knob to be seen
// beside it.
TEST_P(ScreenFill, TheTipStripShowsWholeLinesAndAKnobForTheRest) {
    if (GetParam().w != 1024) GTEST_SKIP() << "the strip does not depend on the window";
    auto* side = Keep(new CSw3SlideWindow());
    SW3Interface::SlideWindow = side;
    ASSERT_TRUE(side->UIDialog::Open(nullptr));
    ASSERT_TRUE(GetStringTable()->Load(u"base:Specs/metastrings.xml"));
    CSw3TipsScroller tips;
    tips.Init();
    tips.SetText(BLWString(u"FREEPLAY_TIPS"));
    SW3Interface::SlideWindow = nullptr;
    UISw3ScrollText* scroll = tips.GetScrollText();
    ASSERT_NE(scroll, nullptr);
    ASSERT_EQ(scroll->GetLineCount(), 1);
    UIStaticText* line = scroll->GetLine(0);
    const int lines = line->CountLines();
    ASSERT_GE(lines, 3) << "the freeplay tip is longer than the strip";
    const float pitch = line->GetTransform().height / float(lines);
    const float window = scroll->GetTextWindow()->GetTransform().height;
    EXPECT_GE(window, 2.0f * pitch) << "a line of " << pitch << " in a strip of " << window;
    UISlider* knob = scroll->GetSlider();
    ASSERT_NE(knob, nullptr);
    EXPECT_FALSE(knob->IsHidden());
    EXPECT_NE(knob->GetStateLook(UISelectable::kNormal).image, nullptr) << "the knob has a picture";
    // Scrolled to the end, the tip's last line is drawn at the strip's bottom (a text is
    // drawn at its offsets; its position moves only its clip).
    scroll->SetScrollPosition(1.0f);
    UITransform drawn, strip;
    line->GetScreenTransform(drawn);
    scroll->GetTextWindow()->GetScreenTransform(strip);
    EXPECT_NEAR(drawn.offsetY + line->GetTransform().height, strip.offsetY + window, 0.5f);
}

} // namespace
