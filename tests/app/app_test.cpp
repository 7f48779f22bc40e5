#include "GUI/SW3Interface.h"
#include "GUI/Sw3Dialog.h"
#include "GUI/Sw3ScrollText.h"
#include "GUI/hud/CSw3Actions.h"
#include "GUI/hud/CSw3MessageTicker.h"
#include "GUI/hud/CSw3PopUpMenu.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3MenuBackdrop.h"
#include "Game/effects/EFireObject.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/circlebillboard.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "Game/state/ModManager.h"
#include "app/CampaignDisplay.h"
#include "app/EngineFileStream.h"
#include "app/Entry.h"
#include "app/GameApp.h"
#include "audio/musicplayer.h"
#include "editor/framework/editor.h"
#include "editor/xgui/XConsoleWindow.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XMenu.h"
#include "net/huffman.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vrender2d.h"
#include "platform/engine/vtexture.h"
#include "platform/engine/vvideo.h"
#include "platform/os/files.h"
#include "platform/os/text.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/variable.h"
#include "ui/BitmapManager.h"
#include "ui/TextManager.h"
#include "ui/TimeManager.h"
#include "ui/core/UIElement.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIScreen.h"
#include "ui/cursor/UIMouseCursor.h"
#include "ui/elements/UIStaticText.h"
#include "ui/input/InputManager.h"
#include "ui/video/UIStaticVideo.h"
#include "ui/widgets/UIButton.h"

#include "tests/platform/os/tempdir.h"

#include <gtest/gtest.h>

#include <chrono>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("q4_app_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        os::InvalidatePathCache(); // the folders were made behind the file system's back
        // Tests run as parallel processes: each gets its own lock folder, or they would
        // see each other as a running copy.
        ::setenv("XDG_RUNTIME_DIR", folder.string().c_str(), 1);
        options.savedDataFolder = folder.string();
        options.moduleName = "q4apptest";
        options.changeDirectory = false;
        options.frameSleepMs = 0;
        options.headless = true;
        EngineApp::SetTraceHook([this](const char* stage) { trace.push_back(stage); });
    }
    void TearDown() override {
        EngineApp::SetTraceHook(nullptr);
        fs::remove_all(folder);
    }
    // The unit catalogue stands in too: it looks up the prototypes its units name, which
    // the stand-in registry does not have.
    void InstallManagers(GameApp& app) {
        for (const char* name : {"ERouteFinder", "EPrototypeManager", "ETerrainTypes", "EUnitCatalogue"}) {
            std::string n = name;
            app.GetManagers().Install(
                n, [this, n] { trace.push_back("create " + n); },
                [this, n] { trace.push_back("destroy " + n); });
        }
    }
    fs::path folder;
    EngineAppOptions options;
    std::vector<std::string> trace;
};

TEST_F(AppTest, GameModeStartsAndShutsDownInOrder) {
    {
        GameApp app;
        InstallManagers(app);
        StartOptions start;
        ASSERT_EQ(app.Start(start, options), EngineApp::kInitOk);
        EXPECT_NE(Game::Current(), nullptr) << "game mode creates the Game object";
        EXPECT_NE(ModManager::GetInstance(), nullptr);
        EXPECT_NE(GetScene(), nullptr) << "the one scene of the run";
        std::vector<std::string> expected = {"application name",
                                             "base library",
                                             "start settings",
                                             "engine and window",
                                             "physics",
                                             "render pipeline",
                                             "graphics managers",
                                             "audio",
                                             "input",
                                             "mod device",
                                             "engine file streams",
                                             "network",
                                             "input reset",
                                             "game init",
                                             "create EPrototypeManager",
                                             "create ERouteFinder",
                                             "create EUnitCatalogue",
                                             "create ETerrainTypes",
                                             "scene",
                                             "registries",
                                             "key bindings",
                                             "string table",
                                             "activate modification",
                                             "commands",
                                             "particle mode",
                                             "start game",
                                             "reset game managers",
                                             "interface",
                                             "game object",
                                             "in-game gui",
                                             "menus",
                                             "precache prototypes",
                                             "campaign and achievements",
                                             "hide in-game gui",
                                             "intro films",
                                             "main menu"};
        EXPECT_EQ(trace, expected);
        trace.clear();
        app.DeInit();
        EXPECT_EQ(Game::Current(), nullptr);
        EXPECT_EQ(ModManager::GetInstance(), nullptr);
        EXPECT_EQ(GetScene(), nullptr);
    }
    std::vector<std::string> expected = {"destroy game",
                                         "delete game object",
                                         "destroy commands",
                                         "destroy interface",
                                         "destroy EUnitCatalogue",
                                         "destroy ETerrainTypes",
                                         "destroy ERouteFinder",
                                         "destroy EPrototypeManager",
                                         "destroy widget toolkit",
                                         "network shut-down",
                                         "remove engine file streams",
                                         "clear particles",
                                         "destroy graphics managers",
                                         "stop audio",
                                         "destroy input",
                                         "destroy physics",
                                         "destroy engine",
                                         "base library shut-down"};
    EXPECT_EQ(trace, expected) << "and nothing runs twice when the app is destroyed after DeInit";
    EXPECT_TRUE(fs::exists(folder / "q4apptest.cfg")) << "the configuration is written at shut-down";
    EXPECT_NE(ReadFile(folder / "q4apptest.log").find("ZI4 Version 3.1f language en"), std::string::npos)
        << "the banner names the language the texts are in";
}

// The main menu too gives what its frames freed back to the system every few seconds:
// back there after a game, the pictures read and the film opened again leave their scratch.
TEST_F(AppTest, AnOpenMainMenuGivesTheFreedMemoryBackEveryFewSeconds) {
    GameApp app;
    ASSERT_EQ(app.Start(StartOptions{}, options), EngineApp::kInitOk);
    const auto begin = std::chrono::steady_clock::now();
    while (app.GetFreedMemoryGiveBacks() == 0 &&
           std::chrono::steady_clock::now() - begin < std::chrono::seconds(8)) {
        ASSERT_TRUE(app.RunFrame());
        app.WaitForNextFrame();
    }
    EXPECT_EQ(app.GetFreedMemoryGiveBacks(), 1);
    app.DeInit();
}

TEST_F(AppTest, GameInitMakesTheManagersAndTheShutDownRemovesThem) {
    {
        GameApp app;
        ASSERT_EQ(app.Start(StartOptions{}, options), EngineApp::kInitOk);
        EXPECT_NE(EPrototypeManager::GetInstance(), nullptr);
        EXPECT_NE(ETerrainTypes::GetInstance(), nullptr);
        std::vector<std::string> reloads = ModManager::GetInstance()->GetReloadCallbackNames();
        EXPECT_NE(std::find(reloads.begin(), reloads.end(), "terrain types"), reloads.end());
        EXPECT_NE(std::find(reloads.begin(), reloads.end(), "music"), reloads.end());
        EXPECT_NE(std::find(reloads.begin(), reloads.end(), "voices"), reloads.end());
        EXPECT_NE(std::find(reloads.begin(), reloads.end(), "transaid"), reloads.end());
        EXPECT_NE(MusicPlayer::GetInstance(), nullptr);
        app.DeInit();
        EXPECT_EQ(MusicPlayer::GetInstance(), nullptr);
        EXPECT_EQ(EPrototypeManager::GetInstance(), nullptr);
        EXPECT_EQ(ETerrainTypes::GetInstance(), nullptr);
    }
}

TEST_F(AppTest, StartMakesEveryCommandOnceInBothModesAndShutDownDeletesThem) {
    for (bool editor : {false, true}) {
        SCOPED_TRACE(editor ? "editor" : "game");
        GameApp app;
        StartOptions start;
        start.editor = editor;
        ASSERT_EQ(app.Start(start, options), EngineApp::kInitOk);
        ECommandManager* commands = ECommandManager::GetInstance();
        ASSERT_NE(commands, nullptr);
        EXPECT_EQ(commands->GetCommandCount(), 113);
        ECommand* moveTo = commands->FindCommand("moveto");
        ASSERT_NE(moveTo, nullptr);
        EXPECT_EQ(commands->mMoveTo, moveTo);
        EXPECT_NE(BitmapManager::GetInstance(), nullptr) << "made with the graphics";
        EXPECT_TRUE(TimeManager::Exists());
        EXPECT_NE(TextManager::GetInstance(), nullptr);
        EXPECT_NE(GetCommandImageLoader().load, nullptr) << "commands load their images through it";
        app.DeInit();
        EXPECT_EQ(ECommandManager::GetInstance(), nullptr);
        EXPECT_EQ(BitmapManager::GetInstance(), nullptr);
        EXPECT_FALSE(TimeManager::Exists());
        EXPECT_EQ(TextManager::GetInstance(), nullptr);
    }
}

TEST_F(AppTest, StartInstallsMediaReadsAndTheNetworkCoderAndShutDownRemovesThem) {
    for (bool editor : {false, true}) {
        GameApp app;
        StartOptions start;
        start.editor = editor;
        ASSERT_EQ(app.Start(start, options), EngineApp::kInitOk);
        EXPECT_TRUE(EngineFileStreamManager::IsInstalled()) << "the engine reads through the devices";
        EXPECT_NE(NetHuffmanCoder::Get(), nullptr);
        app.DeInit();
        EXPECT_FALSE(EngineFileStreamManager::IsInstalled()) << "no reads through devices that are gone";
        EXPECT_EQ(Vision::File.GetStreamManager(), &Vision::File.GetDiskManager());
        EXPECT_EQ(NetHuffmanCoder::Get(), nullptr);
    }
}

TEST_F(AppTest, EditorModeStartsTheEditorAndNoGame) {
    // The warnings looked for below are this start's, not those of the tests before it.
    GetConsole()->Clear();
    GameApp app;
    StartOptions start;
    start.editor = true;
    ASSERT_EQ(app.Start(start, options), EngineApp::kInitOk);
    EXPECT_TRUE(app.IsEditorMode());
    EXPECT_EQ(Game::Current(), nullptr);
    EXPECT_TRUE(app.RunFrame());
    // The view shows the map the editor opens on, through the camera the editor moves.
    EXPECT_TRUE(app.GetRenderScene());
    ASSERT_NE(GetScene(), nullptr);
    EXPECT_GT(GetScene()->mGameObjects.GetCount(), 5) << "the media's default map";
    ASSERT_NE(GetScene()->GetCamera(), nullptr);
    EXPECT_TRUE(Vision::GetMainCamera()->GetPosition().IsEqual(GetScene()->GetCamera()->GetPosition(), 0.5f));
    std::vector<std::string> tail(trace.end() - 4, trace.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"particle mode", "editor start", "widget toolkit", "editor"}));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(app.RunFrame());
    // The toolkit's desktop is shown with the frame's menus, and the console is its window.
    ASSERT_NE(g_pXDesktop, nullptr);
    EXPECT_TRUE(g_pXDesktop->IsVisible());
    ASSERT_NE(g_pXFrame, nullptr);
    EXPECT_STREQ(g_pXFrame->GetMenuBar()->GetMenu(0)->GetText().GetText(), ">Game");
    EXPECT_STREQ(g_pXFrame->GetMenuBar()->GetMenu(1)->GetText().GetText(), ">Tools");
    // The editor puts its own menus after the frame's, and is the desktop's listener.
    ASSERT_NE(g_pEditor, nullptr);
    EXPECT_EQ(g_pEditor->GetEditMode(), 1);
    EXPECT_EQ(g_pXDesktop->GetListener(), g_pEditor);
    // The editor's own cursor is stepped with the frames and shows the media's pointer.
    ASSERT_NE(g_pEditor->GetCursor(), nullptr);
    EXPECT_NE(g_pEditor->GetCursor()->GetDefaultCursor(), nullptr);
    // The marker over tagged persons is the media's prototype.
    ASSERT_NE(g_pEditor->GetTagMarker(), nullptr);
    EXPECT_EQ(g_pEditor->GetTagMarker()->GetFilePath().ToNarrow(),
              BLString("mod:Prototypes/Objects/Misc/3dcursor.q4p"));
    const char* editorMenus[] = {">Map", ">Edit", "M>odifications"};
    for (int i = 0; i < 3; ++i)
        EXPECT_STREQ(g_pXFrame->GetMenuBar()->GetMenu(2 + i)->GetText().GetText(), editorMenus[i]);
    EXPECT_EQ(GetConsole(), g_pXFrame->GetConsoleWindow());
    if (InputManager* input = InputManager::GetInstance()) {
        EXPECT_EQ(input->GetInputMode(), 1);
    }
    for (int i = 0; i < BLConsole::kLines; ++i) {
        const BLString* line = GetConsole()->GetLines()[i];
        if (line && !line->IsEmpty()) {
            EXPECT_NE(line->GetAt(0), '?') << line->GetText();
        }
    }
    // The frame's overlay pass draws the toolkit: a window shown is drawn in the next
    // frame, which ends its opening fade.
    XDialog* console = g_pXFrame->GetConsoleWindow()->GetDialog();
    g_pXFrame->GetConsoleWindow()->SetVisible(true);
    ASSERT_NE(console->GetShownTime(), 0u);
    ::usleep(5000);
    EXPECT_TRUE(app.RunFrame());
    EXPECT_EQ(console->GetShownTime(), 0u) << "the console window was not drawn";
    app.DeInit();
    EXPECT_EQ(g_pEditor, nullptr);
    EXPECT_FALSE(EScene::IsEditorRunning());
    EXPECT_EQ(g_pXFrame, nullptr);
    EXPECT_EQ(g_pXDesktop, nullptr);
    EXPECT_NE(GetConsole(), nullptr);
}

// The editor runs no game, and its frames step the scene themselves: the "Hide/Show"
// switches take effect in the view (houses hidden and shown again) and the fire objects'
// heat circles stay hidden while "Show FireObjects" is offered.
TEST_F(AppTest, TheEditorsFramesStepItsSceneSoItsViewSwitchesTakeEffect) {
    GameApp app;
    StartOptions start;
    start.editor = true;
    ASSERT_EQ(app.Start(start, options), EngineApp::kInitOk);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(app.RunFrame());
    ASSERT_NE(g_pEditor, nullptr);
    EScene* scene = GetScene();
    ASSERT_NE(scene, nullptr);
    std::vector<EGenericObject*> houses;
    for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n))
        if (auto* object = dynamic_cast<EGenericObject*>(n->GetValue());
            object && object->GetType() == kActorHouse)
            houses.push_back(object);
    ASSERT_FALSE(houses.empty()) << "the default map has houses";
    int circles = 0;
    for (auto* n = scene->mFireObjects.First(); n; n = scene->mFireObjects.Next(n))
        if (ECircleBillboard* circle = static_cast<EFireObject*>(n->GetValue())->GetCircle()) {
            ++circles;
            EXPECT_FALSE(circle->IsVisible())
                << "a fire object's circle shows while the fire objects are hidden";
        }
    EXPECT_GT(circles, 0);
    XMenuItem* hide = g_pEditor->FindHideShowItem("Hide &Houses[Ctrl+F4]");
    ASSERT_NE(hide, nullptr);
    const XEvent click = XEvent::Ints(XN_ACTIVATED, hide, 0, 0);
    for (bool hidden : {true, false}) {
        ASSERT_TRUE(g_pEditor->OnEvent(&click));
        ASSERT_TRUE(app.RunFrame());
        for (EGenericObject* house : houses)
            EXPECT_EQ(house->mHidden, hidden) << (hidden ? "hidden" : "shown again");
    }
    app.DeInit();
}

TEST_F(AppTest, FramesDriveTheGameUntilQuitIsAsked) {
    GameApp app;
    ASSERT_EQ(app.Start(StartOptions{}, options), EngineApp::kInitOk);
    Game* game = Game::Current();
    ASSERT_NE(game, nullptr);
    // The start's main menu stands over its game, which waits until the player leaves it.
    ASSERT_NE(SW3Interface::MainMenu, nullptr);
    EXPECT_TRUE(game->IsPaused());
    SW3Interface::MainMenu->Close();
    EXPECT_FALSE(game->IsPaused());
    for (int i = 0; i < 200 && game->GetTick() == 0; ++i) {
        ASSERT_TRUE(app.RunFrame());
        ::usleep(1000);
    }
    EXPECT_GT(game->GetTick(), 0) << "frame time accumulates into simulation steps";
    EXPECT_TRUE(app.GetRenderScene());
    EXPECT_GT(app.GetRawRunningTime(), 0.0);
    EXPECT_EQ(app.PhysicsTimeOwed(), 0.0f) << "the frame hands the owed time on and clears it";
    RequestQuit();
    EXPECT_FALSE(app.RunFrame());
    app.DeInit();
}

// The road a player takes: the start on the build's media (headless) through the intro
// films to our main menu, which stands still, slid in, over the backdrop after two
// seconds of frames, without a complaint.
TEST_F(AppTest, TheStartReachesTheMainMenuOnTheBuildsMedia) {
    GameApp app;
    GetConsole()->Clear();
    ASSERT_EQ(app.Start(StartOptions{}, options), EngineApp::kInitOk);
    const auto films = std::find(trace.begin(), trace.end(), "intro films");
    ASSERT_NE(films, trace.end());
    EXPECT_NE(std::find(films, trace.end(), "main menu"), trace.end()) << "the menu after the films";
    for (int i = 0; i < 2000 && app.GetRawRunningTime() < 2.0; ++i) {
        ASSERT_TRUE(app.RunFrame());
        ::usleep(1000);
    }
    CSw3MainMenu* menu = SW3Interface::MainMenu;
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->IsAttached()) << "built from the build's layout";
    EXPECT_EQ(menu->GetSlideState(), CSw3MainMenu::kIn);
    EXPECT_FALSE(menu->IsFirstSlideInPending());
    ASSERT_NE(SW3Interface::MenuBackdrop, nullptr);
    EXPECT_FALSE(SW3Interface::MenuBackdrop->IsHidden());
    EXPECT_EQ(SW3Interface::MenuBackdrop->GetUseCount(), 1);
    if (VVideo::IsHeadless()) {
        UIStaticVideo* film = SW3Interface::MenuBackdrop->GetFilm();
        ASSERT_NE(film, nullptr);
        EXPECT_FALSE(film->IsPlaying()) << "no display: nothing to decode";
    }
    EXPECT_TRUE(CSw3MainMenu::IsEdition2014());
    EXPECT_FALSE(app.GetRenderScene()) << "the menu covers the world: no 3D picture under it";
    bool campaignRead = false;
    for (int i = 0; i < BLConsole::kLines; ++i) {
        const BLString* line = GetConsole()->GetLines()[i];
        if (line && !line->IsEmpty()) {
            EXPECT_NE(line->GetAt(0), '?') << line->GetText();
            // The training and each mission with a map (the media test counts them exactly).
            int entries = 0;
            char rest = 0;
            if (std::sscanf(line->GetText(), "Campaign: %d entries loade%c", &entries, &rest) == 2 &&
                rest == 'd')
                campaignRead = campaignRead || entries >= 3;
        }
    }
    EXPECT_TRUE(campaignRead) << "the start reads the media's campaign list: the training and the missions";
    EXPECT_EQ(GetCampaignDisplay(), &CampaignDisplay::Instance()) << "the launch reaches the interface";
    // The frame's pictures: the edition's tint over the whole screen.
    TextManager::GetInstance()->EndFrame();
    VRecording2DInterface drawn;
    BitmapManager::GetInstance()->DrawAll(drawn);
    const bool tinted = std::any_of(drawn.GetCalls().begin(), drawn.GetCalls().end(), [](const auto& call) {
        return call.texture && std::strstr(call.texture->GetFilename(), "bg_2014") && call.p1.x <= 0 &&
               call.p1.y <= 0 && call.p2.x >= ui::GetScreenWidth() && call.p2.y >= ui::GetScreenHeight();
    });
    EXPECT_TRUE(tinted);
    // The campaign's end brings the menu back with its entry: the buttons come in again.
    menu->Close();
    ASSERT_FALSE(menu->IsAttached());
    CampaignDisplay::Instance().OpenMainMenuAnimated();
    EXPECT_TRUE(menu->IsAttached());
    EXPECT_EQ(menu->GetSlideState(), CSw3MainMenu::kSlidingIn);
    app.DeInit();
}

// The running game's panels are built from the build's layouts at the start and wait
// hidden; a freeplay's starting state brings the bars and the radar up, open.
TEST_F(AppTest, TheInGamePanelsWaitHiddenAndAFreeplayShowsThem) {
    GameApp app;
    GetConsole()->Clear();
    ASSERT_EQ(app.Start(StartOptions{}, options), EngineApp::kInitOk);
    ASSERT_TRUE(app.RunFrame());
    using SW = SW3Interface;
    const SW::Object panels[] = {SW::kIngamePage, SW::kNavigator,  SW::kInfos,
                                 SW::kRadar,      SW::kObjectives, SW::kSlideWindow};
    for (SW::Object o : panels) {
        SW::Slot* slot = SW::GetSlot(o);
        ASSERT_TRUE(slot && slot->Exists()) << SW::GetObjectName(o);
        ASSERT_NE(slot->GetElement(), nullptr) << SW::GetObjectName(o);
        EXPECT_TRUE(slot->IsAttached()) << SW::GetObjectName(o) << " built from its layout";
        EXPECT_TRUE(slot->GetElement()->IsHidden()) << SW::GetObjectName(o) << " waits hidden";
    }
    SW::PrepareFreeplay();
    SW::ShowIngameGui(false, false);
    for (SW::Object o : panels)
        EXPECT_FALSE(SW::GetSlot(o)->GetElement()->IsHidden()) << SW::GetObjectName(o);
    for (SW::Object o : {SW::kNavigator, SW::kInfos, SW::kRadar})
        EXPECT_TRUE(SW::GetSlot(o)->GetDialog()->IsOpen()) << SW::GetObjectName(o);
    // The tips stand in the side window's scroll text, shown, and the ticker on the
    // objectives panel's strip.
    ASSERT_NE(SW::TipsScroller, nullptr);
    UISw3ScrollText* tips = SW::TipsScroller->GetScrollText();
    ASSERT_NE(tips, nullptr) << "bound to the side window's scrollTipps";
    ASSERT_EQ(tips->GetLineCount(), 1);
    EXPECT_GT(tips->GetLine(0)->GetTransform().height, 0.0f);
    for (const UIElement* e = tips->GetLine(0); e; e = e->GetParent())
        EXPECT_FALSE(e->IsHidden()) << e->GetId().GetText();
    ASSERT_NE(SW::MessageTicker, nullptr);
    EXPECT_NE(SW::MessageTicker->GetBox(), nullptr);
    EXPECT_NE(SW::MessageTicker->GetText(), nullptr);
    for (int i = 0; i < BLConsole::kLines; ++i) {
        const BLString* line = GetConsole()->GetLines()[i];
        if (line && !line->IsEmpty()) {
            EXPECT_NE(line->GetAt(0), '?') << line->GetText();
        }
    }
    app.DeInit();
}

// The command bar is built on the info bar's buttons of the build's layout and shown with
// the freeplay's panels; the pop-up menu is built from its layout and never attached.
TEST_F(AppTest, TheCommandBarStandsOnTheInfoBarAndThePopUpMenuWaits) {
    GameApp app;
    GetConsole()->Clear();
    ASSERT_EQ(app.Start(StartOptions{}, options), EngineApp::kInitOk);
    ASSERT_TRUE(app.RunFrame());
    using SW = SW3Interface;
    ASSERT_NE(SW::Actions, nullptr);
    for (int i = 0; i < CSw3Actions::kButtons; ++i) EXPECT_NE(SW::Actions->GetButton(i), nullptr) << i;
    ASSERT_NE(SW::PopUpMenu, nullptr);
    EXPECT_TRUE(SW::PopUpMenu->IsCreated());
    EXPECT_EQ(SW::PopUpMenu->GetParent(), nullptr);
    SW::PrepareFreeplay();
    SW::ShowIngameGui(false, false);
    EXPECT_TRUE(SW::Actions->IsAttached());
    EXPECT_FALSE(SW::Actions->IsHidden());
    EXPECT_EQ(SW::PopUpMenu->GetParent(), nullptr);
    // Without a selection it offers nothing and every button stays hidden.
    EXPECT_TRUE(SW::Actions->UpdateCommands(512, 384, 0.0f, false).empty());
    for (int i = 0; i < CSw3Actions::kButtons; ++i) EXPECT_TRUE(SW::Actions->GetButton(i)->IsHidden()) << i;
    app.DeInit();
}

// The same start in a real GL window (SDL's offscreen driver) of 1024 x 768: the pixels
// show the evening sky over the town, the dark strip of an entry and the panels' amber
// rims where the layout puts them.
TEST_F(AppTest, TheMainMenuOnScreenShowsSkyEntriesAndPanels) {
    ostest::ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    options.headless = false;
    BLVariable* w = GetVariableManager()->Find("start_resolution_x");
    BLVariable* h = GetVariableManager()->Find("start_resolution_y");
    // The films and the menu play by the clock, a frame of the software renderer at this
    // size costs tens of milliseconds, and the picture is read once it stands: the
    // settings' frame limit at five a second spares four fifths of the drawing.
    BLVariable* limit = GetVariableManager()->Find("start_maxframerate");
    ASSERT_TRUE(w && h && limit);
    w->SetInt(1024);
    h->SetInt(768);
    limit->SetInt(5);
    GameApp app;
    const int started = app.Start(StartOptions{}, options);
    w->SetInt(0);
    h->SetInt(0);
    limit->SetInt(0);
    ASSERT_EQ(started, EngineApp::kInitOk);
    app.SetMaxFramesPerSecond(5);
    if (VVideo::IsHeadless()) {
        app.DeInit();
        if (std::getenv("Q4_REQUIRE_GL")) FAIL() << "no GL window";
        GTEST_SKIP() << "no GL window could be made";
    }
    ASSERT_EQ(VVideo::GetXRes(), 1024);
    ASSERT_EQ(VVideo::GetYRes(), 768);
    // Three seconds of menu after the start, whose intro films run first on a window.
    const double menuShown = app.GetRawRunningTime();
    for (int i = 0; i < 2000 && app.GetRawRunningTime() < menuShown + 3.0; ++i) ASSERT_TRUE(app.RunFrame());
    ASSERT_TRUE(SW3Interface::MainMenu && SW3Interface::MainMenu->IsAttached());
    ASSERT_EQ(SW3Interface::MainMenu->GetSlideState(), CSw3MainMenu::kIn);
    // A frame read back on a machine starved by other work may be one the window system
    // has not finished; the menu must look right in one of a few frames a second apart.
    std::vector<uint8_t> rgba;
    auto at = [&](int x, int y) {
        const uint8_t* p = &rgba[(size_t(y) * 1024 + size_t(x)) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    std::vector<int> sky, strip, rim;
    auto looksRight = [&] {
        // The sky between the panels and the badge: dark and blue.
        sky = at(600, 120);
        // Leave's strip right of its label: dark slate.
        strip = at(350, 632);
        // The lower panel's rim along its top edge: amber.
        rim = at(200, 432);
        return sky[0] + 10 < sky[2] && (sky[0] + sky[1] + sky[2]) / 3 < 90 &&
               (strip[0] + strip[1] + strip[2]) / 3 < 90 && strip[0] <= strip[2] && rim[0] > rim[2] + 40;
    };
    bool right = false;
    for (int attempt = 0; attempt < 4 && !right; ++attempt) {
        if (attempt > 0) {
            const double again = app.GetRawRunningTime();
            for (int i = 0; i < 1000 && app.GetRawRunningTime() < again + 1.0; ++i)
                ASSERT_TRUE(app.RunFrame());
        }
        ASSERT_TRUE(VVideo::ReadPixels(0, 0, 1024, 768, rgba));
        right = looksRight();
    }
    if (const char* file = std::getenv("Q4_MENU_PICTURE")) {
        std::ofstream out(file, std::ios::binary);
        out << "P6 1024 768 255\n";
        for (size_t i = 0; i < rgba.size(); i += 4) out.write(reinterpret_cast<const char*>(&rgba[i]), 3);
    }
    EXPECT_TRUE(right) << "sky " << sky[0] << "," << sky[1] << "," << sky[2] << "; strip " << strip[0] << ","
                       << strip[1] << "," << strip[2] << "; rim " << rim[0] << "," << rim[1] << "," << rim[2];
    app.DeInit();
}

// While the backdrop's film plays under the still main menu, each frame draws the film
// anew and lays the menu's unchanged layers over it from their picture: the layers are
// drawn once, not in every frame (a software renderer blended them all 25 times a second).
TEST_F(AppTest, TheMainMenuOverItsFilmDrawsItsStillLayersOnce) {
    ostest::ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    options.headless = false;
    BLVariable* w = GetVariableManager()->Find("start_resolution_x");
    BLVariable* h = GetVariableManager()->Find("start_resolution_y");
    ASSERT_TRUE(w && h);
    w->SetInt(640);
    h->SetInt(360);
    GameApp app;
    const int started = app.Start(StartOptions{}, options);
    w->SetInt(0);
    h->SetInt(0);
    ASSERT_EQ(started, EngineApp::kInitOk);
    if (VVideo::IsHeadless()) {
        app.DeInit();
        if (std::getenv("Q4_REQUIRE_GL")) FAIL() << "no GL window";
        GTEST_SKIP() << "no GL window could be made";
    }
    // The menu slides in after the intro films; then its film plays.
    const double start = app.GetRawRunningTime();
    for (int i = 0; i < 4000 && app.GetRawRunningTime() < start + 30.0; ++i) {
        ASSERT_TRUE(app.RunFrame());
        if (SW3Interface::MainMenu && SW3Interface::MainMenu->IsAttached() &&
            SW3Interface::MainMenu->GetSlideState() == CSw3MainMenu::kIn &&
            app.GetOverlay2D().LastFlushUsedStillLayers())
            break;
    }
    ASSERT_TRUE(SW3Interface::MainMenu && SW3Interface::MainMenu->IsAttached());
    ASSERT_EQ(SW3Interface::MainMenu->GetSlideState(), CSw3MainMenu::kIn);
    UIStaticVideo* film = SW3Interface::MenuBackdrop ? SW3Interface::MenuBackdrop->GetFilm() : nullptr;
    ASSERT_TRUE(film && film->IsPlaying());
    const int renders = app.GetOverlay2D().GetStillLayerRenders();
    const int decoded = film->GetPlayer().GetDecodeCount();
    const int converted = film->GetPlayer().GetColourConversionCount();
    int kept = 0, onePass = 0, frames = 0;
    for (; frames < 40 && film->GetPlayer().GetDecodeCount() < decoded + 12; ++frames) {
        ASSERT_TRUE(app.RunFrame());
        if (app.GetOverlay2D().LastFlushUsedStillLayers()) ++kept;
        if (app.GetOverlay2D().LastFlushDrewUnderStillLayers()) ++onePass;
    }
    EXPECT_GE(film->GetPlayer().GetDecodeCount(), decoded + 12) << "the film played on";
    EXPECT_GE(kept, frames - 2) << "the menu's layers came from their picture";
    EXPECT_GE(onePass, frames - 2) << "drawn with the film in one pass";
    // Each film frame was turned into colour once, not each frame drawn.
    EXPECT_LE(film->GetPlayer().GetColourConversionCount() - converted,
              film->GetPlayer().GetDecodeCount() - decoded);
    EXPECT_GE(film->GetPlayer().GetColourConversionCount() - converted, 6);
    EXPECT_LE(app.GetOverlay2D().GetStillLayerRenders() - renders, 2) << "and were drawn into it about once";
    // The film held, the picture is the same as with every layer drawn, but for rounding;
    // what moves by itself (a glowing entry) is left out: the pixels that differ between
    // frames drawn the same way.
    film->Pause();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(app.RunFrame());
    BLVariable* layers = GetVariableManager()->Find("r_stilllayers");
    ASSERT_NE(layers, nullptr);
    // Frames 0, 1 and 4 from the picture, 2 drawn whole; 3 finds no frame before it to
    // compare with and makes the picture anew.
    std::vector<uint8_t> frame[5];
    for (int f = 0; f < 5; ++f) {
        layers->SetBool(f != 2);
        ASSERT_TRUE(app.RunFrame());
        if (f != 3) EXPECT_EQ(app.GetOverlay2D().LastFlushUsedStillLayers(), f != 2) << f;
        ASSERT_TRUE(VVideo::ReadPixels(0, 0, 640, 360, frame[f]));
    }
    layers->SetBool(true);
    // The picture holds the layers' colours rounded to bytes once more: most channels
    // are the same, a few by one, where many faint layers lie on each other a few more.
    int worst = 0, off = 0, compared = 0;
    for (size_t p = 0; p + 3 < frame[0].size(); p += 4) {
        bool moving = false;
        for (size_t c = p; c < p + 3; ++c)
            moving = moving || frame[0][c] != frame[1][c] || frame[1][c] != frame[4][c];
        if (moving) continue;
        ++compared;
        for (size_t c = p; c < p + 3; ++c) {
            const int d = std::abs(int(frame[4][c]) - int(frame[2][c]));
            worst = std::max(worst, d);
            if (d > 1) ++off;
        }
    }
    EXPECT_GT(compared, 640 * 360 / 2) << "most of the menu holds still";
    EXPECT_LE(worst, 4);
    EXPECT_LT(off, compared * 3 / 100) << "channels off by more than one";
    app.DeInit();
}

namespace {

class CountingElement : public UIElement {
public:
    void Update() override { ++updates; }
    int Render(const UITransform&, int order) override {
        ++renders;
        return order;
    }
    int updates = 0, renders = 0;
};

} // namespace

TEST_F(AppTest, TheGamesInterfaceRunsEachFrameAfterTheInput) {
    GameApp app;
    ASSERT_EQ(app.Start(StartOptions{}, options), EngineApp::kInitOk);
    UIManager* manager = UIManager::GetInstance();
    ASSERT_NE(manager, nullptr) << "game mode starts the interface";
    EXPECT_TRUE(manager->IsInitialized());
    EXPECT_STREQ(InputManager::GetInstance()->GetCurrentContext().GetText(), "ui");
    auto* element = new CountingElement();
    manager->AddRootElement(element);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(app.RunFrame());
    EXPECT_EQ(element->updates, 3);
    EXPECT_EQ(element->renders, 3);
    app.DeInit();
    EXPECT_EQ(UIManager::GetInstance(), nullptr) << "the shut-down ends the interface";
    delete element;
}

TEST_F(AppTest, EachFrameDrawsTheQueuedInterfaceQuadsAtTheWindowsSize) {
    GameApp app;
    ASSERT_EQ(app.Start(StartOptions{}, options), EngineApp::kInitOk);
    // The interface scales its 1024 x 768 points by the view, which is the whole window's
    // canvas (the window itself at 1024 x 768).
    const ui::Canvas canvas = ui::CanvasForWindow(VVideo::GetXRes(), VVideo::GetYRes());
    EXPECT_EQ(ui::GetScreenWidth(), float(canvas.width));
    EXPECT_EQ(ui::GetScreenHeight(), float(canvas.height));
    EXPECT_EQ(ui::GetViewWidth(), float(canvas.width));
    EXPECT_EQ(ui::GetViewHeight(), float(canvas.height));
    EXPECT_EQ(ui::GetWindowScale(), canvas.scale);

    VTextureObject* texture = Vision::TextureManager.CreateEmpty2DTextureObject("<queued quads>", 4, 4);
    Bitmap* bitmap = BitmapManager::GetInstance()->CreateFromTexture(texture);
    ASSERT_NE(bitmap, nullptr);
    bitmap->SetVisible(true);
    BitmapQuadRecord quads[2];
    bitmap->AddQuads(quads, 2);
    ASSERT_TRUE(bitmap->HasQuads());
    ASSERT_TRUE(app.RunFrame());
    // Drawn once and gone: they do not pile up from frame to frame.
    EXPECT_FALSE(bitmap->HasQuads());
    EXPECT_EQ(bitmap->GetQueuedQuadCount(), 0);
    BitmapManager::GetInstance()->ReleaseBitmap(bitmap);
    app.DeInit();
}

// Runs this test binary again as a separate process, with only the named test, and
// answers its exit code. The child finds its folder in the environment; its standard
// error goes to `errors` when one is named.
int RunChild(const std::string& test, const fs::path& folder, const fs::path& errors = {}) {
    pid_t child = ::fork();
    if (child < 0) return -1000;
    if (child == 0) {
        if (!errors.empty()) {
            std::FILE* f = std::fopen(errors.c_str(), "wb");
            if (!f || ::dup2(::fileno(f), 2) < 0) std::_Exit(126);
        }
        std::string filter = "--gtest_filter=" + test;
        ::setenv("Q4_APP_CHILD_FOLDER", folder.string().c_str(), 1);
        // A sharded parent's shard would filter the child's one test away.
        ::unsetenv("GTEST_TOTAL_SHARDS");
        ::unsetenv("GTEST_SHARD_INDEX");
        ::execl("/proc/self/exe", "app_tests", filter.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1001;
    return WEXITSTATUS(status);
}

// The second copy: only meaningful as a child of the test below.
TEST_F(AppTest, ChildRunsTheProgram) {
    const char* childFolder = std::getenv("Q4_APP_CHILD_FOLDER");
    if (!childFolder) GTEST_SKIP() << "runs as the child of ASecondCopyExitsWithMinusOneAndSaysSo";
    options.savedDataFolder = childFolder;
    ::setenv("XDG_RUNTIME_DIR", childFolder, 1); // the parent's lock folder
    options.singleInstance = true;
    options.maxFrames = 3;
    const char* argv[] = {"q4", "-game"};
    // Leave without static destructors: only the exit code matters here.
    std::_Exit(RunProgram(2, argv, options) & 0xFF);
}

TEST_F(AppTest, ASecondCopyExitsWithMinusOneAndSaysSo) {
    GameApp first;
    options.singleInstance = true;
    ASSERT_EQ(first.Start(StartOptions{}, options), EngineApp::kInitOk);
    EXPECT_EQ(RunChild("AppTest.ChildRunsTheProgram", folder, folder / "second.err"), 255) << "exit code -1";
    EXPECT_NE(ReadFile(folder / "q4apptest.log").find("already running"), std::string::npos);
    EXPECT_NE(ReadFile(folder / "second.err").find("q4apptest is already running"), std::string::npos)
        << "the terminal is told too";
    first.DeInit();
    EXPECT_EQ(RunChild("AppTest.ChildRunsTheProgram", folder), 0)
        << "with the lock released the next copy runs";
}

// Only meaningful as a child: a fresh process whose console holds nothing but what the
// program's own objects said while they were made.
TEST(AppStartUp, ChildScansTheConsoleOfAFreshProcess) {
    if (!std::getenv("Q4_APP_CHILD_FOLDER"))
        GTEST_SKIP() << "runs as the child of NoCommandOrVariableIsRegisteredTwice";
    int doubles = 0;
    for (int i = 0; i < BLConsole::kLines; ++i) {
        const BLString* line = GetConsole()->GetLines()[i];
        if (line && std::strstr(line->GetText(), "registered twice")) {
            std::fprintf(stderr, "%s\n", line->GetText());
            ++doubles;
        }
    }
    std::_Exit(doubles == 0 ? 0 : 1);
}

TEST_F(AppTest, NoCommandOrVariableIsRegisteredTwice) {
    EXPECT_EQ(RunChild("AppStartUp.ChildScansTheConsoleOfAFreshProcess", folder), 0)
        << "every console command and variable the program links has one name of its own";
}

TEST_F(AppTest, GammaFailureWarnsAndChangesNothing) {
    GameApp app;
    ASSERT_EQ(app.Start(StartOptions{}, options), EngineApp::kInitOk);
    ASSERT_TRUE(VVideo::IsHeadless());
    EXPECT_FALSE(app.SetGamma(1.5f)) << "no display gamma without a display";
    BLString* last = GetConsole()->GetLines()[BLConsole::kLines - 1];
    ASSERT_NE(last, nullptr);
    EXPECT_NE(std::string(last->View()).find("failed to set gamma 1.5000"), std::string::npos);
    GetConsole()->Clear();
    r_gamma.SetFloat(2.0f); // the variable's handler sets the display gamma
    last = GetConsole()->GetLines()[BLConsole::kLines - 1];
    ASSERT_NE(last, nullptr);
    EXPECT_NE(std::string(last->View()).find("failed to set gamma 2.0000"), std::string::npos);
    r_gamma.SetFloat(1.0f);
    app.DeInit();
}

// A frame limit typed on the console holds from the next frame on (a walk lowers it while
// it only waits on the game, a player on battery while he plays); a value out of its range
// changes nothing.
TEST_F(AppTest, TheFrameLimitSetWhileRunningHoldsAtOnce) {
    GameApp app;
    ASSERT_EQ(app.Start(StartOptions{}, options), EngineApp::kInitOk);
    ASSERT_EQ(app.GetMaxFramesPerSecond(), 0);
    const struct {
        const char* line;
        int limit;
    } cases[] = {{"set start_maxframerate 4", 4},
                 {"set start_maxframerate 2000", 4},
                 {"set start_maxframerate -1", 4},
                 {"set start_maxframerate 12", 12},
                 {"set start_maxframerate 0", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        GetCommandManager()->Execute(c.line);
        EXPECT_TRUE(app.RunFrame());
        EXPECT_EQ(app.GetMaxFramesPerSecond(), c.limit);
    }
    app.DeInit();
}

TEST_F(AppTest, QuitCommandEndsTheLoop) {
    GameApp app;
    ASSERT_EQ(app.Start(StartOptions{}, options), EngineApp::kInitOk);
    EXPECT_TRUE(app.RunFrame());
    ASSERT_TRUE(GetCommandManager()->Execute("quit"));
    EXPECT_FALSE(app.RunFrame());
    app.DeInit();
}

} // namespace
