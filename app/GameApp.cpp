#include "app/GameApp.h"
#include "platform/engine/vshader.h"

#include "GUI/CSw3FullscreenVideo.h"
#include "GUI/SW3Interface.h"
#include "GUI/Sw3FreeplayDisplay.h"
#include "GUI/Sw3GameDisplay.h"
#include "GUI/Sw3PanelDisplay.h"
#include "GUI/hud/CSw3TransevacMenu.h"
#include "GUI/hud/Sw3Ordering.h"
#include "GUI/ingame/CSw3MainMenuInGame.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3MenuBackdrop.h"
#include "GUI/menus/CSw3Notice.h"
#include "GUI/menus/CSw3OptionsMenu.h"
#include "GUI/voice/voiceinterpreter.h"
#include "Game/effects/Emitter.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EMission.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/ECommandManager.h"
#include "Game/particles/ParticleManager.h"
#include "Game/physics/PhysXEntity.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/environment.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "Game/state/ModManager.h"
#include "Game/world/conditionlist.h"
#include "Game/world/terrain.h"
#include "Game/world/userdeftextures.h"
#include "Game/world/weatherstatemachine.h"
#include "app/CampaignDisplay.h"
#include "app/CommandImages.h"
#include "app/EngineFileStream.h"
#include "audio/microphone.h"
#include "audio/musicplayer.h"
#include "editor/framework/editor.h"
#include "editor/prototypes/prototypebrowser.h"
#include "editor/prototypes/prototypeobjecteditor.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XParticleEditor.h"
#include "net/game/onlineservice.h"
#include "net/huffman.h"
#include "net/netinit.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vresource.h"
#include "platform/engine/vtexture.h"
#include "platform/engine/vvideo.h"
#include "platform/engine/vworld.h"
#include "platform/os/text.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/stringtable.h"
#include "re_dodeziz/variable.h"

#include <chrono>
#include <malloc.h>

namespace {

bool QuitCommand(const BLCommand&) {
    RequestQuit();
    return true;
}

BLCommand g_quitCommand("quit", QuitCommand);

} // namespace

GameApp::GameApp() {
    if (!s_currentGame) {
        s_currentGame = this;
        // The running game and its events show through the interface from now on.
        mPreviousDisplay = GetGameDisplay();
        SetGameDisplay(&Sw3GameDisplay::Instance());
        Sw3FreeplayDisplay::Install();
        Sw3PanelDisplay::Install();
        SetCampaignDisplay(&CampaignDisplay::Instance());
    }
    // The program's own engine classes, so that the engine can make them by name.
    RegisterPhysicsEntityTypes();
    RegisterEffectEntityTypes();
    // The action classes, made by name from save games and numbered for multiplayer.
    RegisterActionClasses();
    InstallManagers();
}

void GameApp::InstallManagers() {
    // The prototype registry scans the prototype folders when GameInit makes it.
    InstallPrototypeManagers(mManagers);
    // The unit catalogue scans the unit files when GameInit makes it.
    InstallMissionManagers(mManagers);
    InstallConditionList(mManagers);
    InstallWeatherStateMachine(mManagers);
    InstallOnlineManagers(mManagers);
}

GameApp::~GameApp() {
    GameApp::DeInit();
    if (s_currentGame == this) {
        s_currentGame = nullptr;
        SetGameDisplay(mPreviousDisplay);
        Sw3FreeplayDisplay::Uninstall();
        Sw3PanelDisplay::Uninstall();
        if (GetCampaignDisplay() == &CampaignDisplay::Instance()) SetCampaignDisplay(nullptr);
    }
}

int GameApp::Start(const StartOptions& start, const EngineAppOptions& options) {
    mEditorMode = start.editor;
    Trace("application name");
    s_appguid.SetString(kAppGuid);
    int result = Init(options);
    if (result != kInitOk) return result;
    mStarted = true;

    Trace("mod device");
    ModManager::CreateModDevice();
    // From here on the engine reads its media through the file system's devices.
    Trace("engine file streams");
    EngineFileStreamManager::Install();
    NetInit();
    ResetInputDevices();
    GameInit();
    BindKeys();
    LoadStringTable();
    Trace("activate modification");
    ModManager::GetInstance()->Activate();
    CreateCommands();
    SetParticleGameMode(!mEditorMode);

    if (mEditorMode) {
        EditorStart();
    } else {
        StartGame(os::NarrowToWide(start.map));
        Trace("hide in-game gui");
        PlayIntroFilms();
        OpenMainMenu();
    }
    return kInitOk;
}

void GameApp::PlayIntroFilms() {
    Trace("intro films");
    // Without a window there is nothing to watch (servers, tests).
    if (VVideo::IsHeadless()) return;
    PlayFullscreenVideo(u"../media/video/lv_480p.ogv");
    // The publisher's film lies in the language's folder.
    BLWString publisher;
    if (BLFileSystem::TransformFilename(publisher, BLWString(u"lang:video/publisher_480p.ogv")))
        PlayFullscreenVideo(publisher.GetText());
    PlayFullscreenVideo(u"../media/video/intro_gildra_480p.ogg");
}

void GameApp::SetParticleGameMode(bool gameMode) {
    Trace("particle mode");
    ParticleManager::Instance().SetGameMode(gameMode);
}

void GameApp::NetInit() {
    Trace("network");
    // A machine without a usable network device still plays alone.
    ::NetInit();
    NetHuffmanCoder::Create();
}

void GameApp::NetDestroy() {
    Trace("network shut-down");
    NetHuffmanCoder::Destroy();
    ::NetDestroy();
}

void GameApp::LoadStringTable() {
    Trace("string table");
    GetStringTable()->Load(BLWString(u"mod:Specs/metastrings.xml"));
}

void GameApp::CreateCommands() {
    Trace("commands");
    InstallCommandImageLoader();
    if (ECommandManager::GetInstance()) return;
    ECommandManager::CreateInstance()->CreateCommands();
}

void GameApp::DestroyCommands() {
    if (!ECommandManager::GetInstance()) return;
    Trace("destroy commands");
    ECommandManager::DestroyInstance();
}

void GameApp::GameInit() {
    Trace("game init");
    ConLog("ZI4 Version %d.%d%s language %S", GetVersionMajor(), GetVersionMinor(), GetVersionType().c_str(),
           s_language.GetWString().GetText());
    mManagers.CreateAll();
    mMusic = std::make_unique<MusicPlayer>();
    mMicrophone = std::make_unique<Microphone>();
    EScene::SetMusicHooks(
        [] {
            return MusicPlayer::GetInstance() ? MusicPlayer::GetInstance()->GetSoundtrackName()
                                              : BLString("");
        },
        [](const BLString& name, float level) {
            if (MusicPlayer* music = MusicPlayer::GetInstance()) music->PlaySoundtrack(name, level);
        });
    ModManager* mods = ModManager::CreateInstance();
    // Everything read from the active modification is read again when it changes.
    mods->AddReloadCallback("materials", [] {
        if (EScene* scene = GetScene()) scene->LoadMaterials();
    });
    mods->AddReloadCallback("terrain types", [] {
        if (ETerrainTypes* types = ETerrainTypes::GetInstance()) types->Load();
    });
    mods->AddReloadCallback("music", [] {
        if (MusicPlayer* music = MusicPlayer::GetInstance()) music->Reload();
    });
    mods->AddReloadCallback("voices", [] {
        if (Game* game = Game::Current()) game->LoadVoiceTables();
    });
    mods->AddReloadCallback("transaid", [] {
        if (CSw3TransevacMenu* menu = SW3Interface::TransevacMenu) menu->LoadTransaid();
    });
    // The units a player can order and the campaign's progress are the modification's own:
    // a unit the modification adds is offered only after it is read.
    // The modification's own prototypes (a vehicle it adds, a stock one it changes). Only
    // while nothing of a map holds one: the switch is made in the main menu, and the editor
    // empties its map and reads the registry again itself.
    mods->AddReloadCallback("prototypes", [] {
        EScene* scene = GetScene();
        if (EScene::IsEditorRunning() || (scene && scene->mGameObjects.GetCount() > 0)) return;
        GetPrototypeManager()->Rescan();
    });
    mods->AddReloadCallback("unit catalogue", [] {
        if (EUnitCatalogue* units = GetUnitCatalogue()) units->Rescan();
    });
    mods->AddReloadCallback("campaign progress", [] {
        if (ECampaignProgress* progress = GetCampaignProgress()) progress->LoadCampaign();
    });
    CreateScene();
    LoadRegistries();
    // The voice commands' queue lives from here to the shut-down, across games.
    EVoiceInterpreter::Instance();
    mGameInitDone = true;
}

void GameApp::DestroyGame() {
    if (!mGameInitDone) return;
    mGameInitDone = false;
    Trace("destroy game");
    DeleteEditor();
    // Its queued tokens may still withdraw a waiting order of the game.
    EVoiceInterpreter::Destroy();
    // The running mission (a free game too) ends with the game, while the scene and the
    // interface it lets go of still exist; left running it would go on steering the next
    // scene's clock.
    if (EMission* mission = GetRunningMission()) {
        Trace("end the running mission");
        mission->Shutdown();
        delete mission;
    }
    SetRunningMission(nullptr);
    if (mGame) Trace("delete game object");
    mGame.reset();
    DestroyScene();
    DestroyCommands();
    DestroyInterface();
    mManagers.DestroyAll();
    EScene::SetMusicHooks(nullptr, nullptr);
    mMusic.reset();
    mMicrophone.reset();
    ModManager::DestroyInstance();
}

bool GameApp::StartGame(const std::u16string& mapName) {
    Trace("start game");
    HideEditorDesktop();
    ResetGameManagers();
    InitInterface();
    Trace("game object");
    mGame = std::make_unique<Game>();
    InitIngameGui();
    InitMenus();
    // The panels wait hidden until a game starts.
    SW3Interface::HideIngameGui(false);
    // The intro films and the menus already listen to the skip and Escape keys.
    Game::RegisterInputActions();
    PrecachePrototypes();
    LoadCampaignAndAchievements();
    if (!mapName.empty()) return LoadCommandLineMap(mapName);
    return true;
}

void GameApp::LoadCampaignAndAchievements() {
    Trace("campaign and achievements");
    GetCampaignProgress()->LoadCampaign();
}

void GameApp::InitInterface() {
    Trace("interface");
    SW3Interface::Init();
}

void GameApp::InitIngameGui() {
    Trace("in-game gui");
    SW3Interface::InitIngameGui();
}

void GameApp::InitMenus() {
    Trace("menus");
    CSw3MenuBackdrop::SetFilmShown(!VVideo::IsHeadless());
    SW3Interface::InitMenus();
    // The settings' lettering page paints the services' texts onto their vehicles.
    CSw3OptionsMenu::Hooks& hooks = CSw3OptionsMenu::GetHooks();
    hooks.buildTextures = [](const BLWString& fire, const BLWString& police, const BLWString& ambulance,
                             const BLWString& technical) {
        return EUserDefTextures().Build(fire, police, ambulance, technical);
    };
    hooks.deleteTextures = [] { return EUserDefTextures().DeleteAll(); };
}

void GameApp::DestroyInterface() {
    Trace("destroy interface");
    SW3Interface::Destroy();
}

void GameApp::BindKeys() {
    Trace("key bindings");
    Game::BindSpeedKeys();
}

void GameApp::EditorStart() {
    Trace("editor start");
    InitWidgetToolkit();
    CreateEditor();
    // An empty map at noon with the clock running, until the editor reads its default
    // map file.
    if (EScene* scene = GetScene()) scene->LoadDefaultMap();
}

void GameApp::CreateEditor() {
    Trace("editor");
    if (mEditor) return;
    // The editor's number keys belong to its own tools (the editor unbinds them too).
    Game::UnbindSpeedKeys();
    EEditor::SetPhysicsTimeSink([](float seconds) {
        if (GameApp* app = GameApp::Current()) app->PhysicsTimeOwed() = seconds;
    });
    // The browser owns the prototype object editor: the real one in the running editor (the
    // editor's own tests keep the browser's stand-in).
    EPrototypeBrowser::SetObjectEditorMaker([]() -> std::unique_ptr<EPrototypeEditorPanel> {
        return std::make_unique<EPrototypeObjectEditor>();
    });
    mEditor = std::make_unique<EEditor>();
    mEditor->CreateTools();
}

void GameApp::DeleteEditor() {
    if (!mEditor) return;
    Trace("delete editor");
    mEditor.reset();
    EEditor::SetPhysicsTimeSink(nullptr);
}

void GameApp::UpdateEditor(float frameTime) {
    if (mEditor) mEditor->Update(frameTime);
}

void GameApp::InitWidgetToolkit() {
    Trace("widget toolkit");
    XParticleEditor::Install();
    mWidgetToolkit = InitXGUI();
}

void GameApp::DestroyWidgetToolkit() {
    Trace("destroy widget toolkit");
    if (!mWidgetToolkit) return;
    mWidgetToolkit = false;
    DestroyXGUI();
}

bool GameApp::UpdateWidgetToolkit() {
    return UpdateXGUI();
}

void GameApp::TickWidgetToolkit() {
    if (g_pXFrame) TickXGUI();
}

void GameApp::DrawOverlay2D(IVRender2DInterface& r2d) {
    if (g_pXFrame) DrawXGUI(&r2d);
}

void GameApp::HideEditorDesktop() {
    if (g_pXFrame) g_pXFrame->SetVisible(false);
}

void GameApp::DeInit() {
    if (!mStarted) {
        EngineApp::DeInit();
        return;
    }
    mStarted = false;
    DestroyGame();
    DestroyWidgetToolkit();
    NetDestroy();
    // The devices go with the base library: the engine reads from disk again.
    Trace("remove engine file streams");
    EngineFileStreamManager::Remove();
    EngineApp::DeInit();
}

void GameApp::UploadReadyTerrainTiles() {
    EScene* scene = GetScene();
    if (ETerrain* terrain = scene ? scene->GetTerrain() : nullptr) terrain->UploadReadyTiles();
}

void GameApp::OnEndOfUpdateHook() {
    EScene* scene = GetScene();
    if (ETerrain* terrain = scene ? scene->GetTerrain() : nullptr) terrain->LoadVisibleTilesNow();
}

bool GameApp::IsFullScreenMenuOpen() const {
    const CSw3MainMenu* menu = SW3Interface::MainMenu;
    if (menu && menu->IsAttached() && !menu->IsHidden()) return true;
    const CSw3MainMenuInGame* ingame = SW3Interface::MainMenuInGame;
    return ingame && ingame->IsAttached() && !ingame->IsHidden();
}

// A running game steps its scene with each simulation step (its frame step); the editor
// runs no game, so its frame steps the scene here: without it the editor's switches,
// markers, fire chains and its autosave never ran.
void GameApp::UpdateScene() {
    if (!mEditorMode) return;
    if (EScene* scene = GetScene()) scene->Update();
}

// A running game draws the route finder's view with its frame step; the editor's "Show
// Routefinder" switches the same drawing on for the map it edits.
void GameApp::DebugDrawRouteFinder() {
    if (mEditorMode) ERouteFinder::Get().DebugDraw();
}

void GameApp::DrawEditorOverlays() {
    if (EScene* scene = GetScene()) scene->DrawEditorOverlays();
}

void GameApp::PrepareSceneRender() {
    if (EScene* scene = GetScene()) scene->PrepareRender();
}

bool GameApp::OnPaceWait(double seconds) {
    if (!mTerminalConsoleOn || !TerminalConsole::AnswersBetweenFrames())
        return EngineApp::OnPaceWait(seconds);
    return mTerminalConsole.WaitBetweenFrames(seconds);
}

bool GameApp::Tick(float frameTime) {
    if (mTerminalConsoleOn) mTerminalConsole.Poll();
    if (!UpdateWidgetToolkit()) return false;
    Game* game = Game::Current();
    const bool gameRuns = game && !IsFullScreenMenuOpen();
    if (gameRuns) mGameRanSinceMenu = true;
    if (mGameRanSinceMenu && !mEditorMode && SW3Interface::MainMenu && SW3Interface::MainMenu->IsAttached() &&
        !SW3Interface::MainMenu->IsHidden()) {
        mGameRanSinceMenu = false;
        ReleaseEndedGame();
    }
    if (mEditorMode) {
        UpdateEditor(frameTime);
    } else if (gameRuns) {
        game->FrameStep(frameTime);
        PhysicsTimeOwed() += game->TakePhysicsTimeOwed();
    }
    // In the menus too: back there after a game, the pictures read and the film opened
    // again free their scratch after the ended game's memory went back (some 7 MiB).
    if (!mEditorMode) GiveBackFreedMemory();
    UploadReadyTerrainTiles();
    if (gameRuns || mEditorMode) {
        UploadReadyTerrainTiles();
        UpdateScene();
        UploadReadyTerrainTiles();
        DrawEditorOverlays();
        PrepareSceneRender();
        // The route finder's searches get their share after each game step (the game's
        // frame step), not here once a drawn frame.
    }
    DebugDrawRouteFinder();
    TickWidgetToolkit();
    UploadReadyTerrainTiles();
    // The editor's view is the map it edits.
    SetRenderScene(gameRuns || mEditorMode);
    return true;
}

void GameApp::GiveBackFreedMemory() {
    constexpr double kEverySeconds = 5.0;
    const double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (mFreedMemoryGivenBack == 0.0) mFreedMemoryGivenBack = now;
    if (now - mFreedMemoryGivenBack < kEverySeconds) return;
    mFreedMemoryGivenBack = now;
    ++mFreedMemoryGiveBacks;
    malloc_trim(0);
}

void GameApp::ReleaseEndedGame() {
    if (EScene* scene = GetScene())
        if (ETerrain* terrain = scene->GetTerrain()) terrain->ReleaseUnusedFloorTextures();
    // The route finder's grids keep their cells from the last map.
    ERouterEnvironment& routes = ERouteFinder::Get().GetEnvironment();
    routes.GetObstacleGrid().ReleaseCells();
    routes.GetAreaGrid().ReleaseCells();
    // The scene's render targets and shadow maps (most of what a game adds in a window)
    // wait for the next game, which makes them again at its first picture.
    VisRenderer_ReleaseRenderTargets();
    // The ended map's prototypes and the units' models, which the next load reads again.
    if (EPrototypeManager* prototypes = EPrototypeManager::GetInstance())
        prototypes->ReleaseModelsAfterGame();
    // The vehicle browsers' unit pictures (about two megabytes), filled again by the next
    // game's set-up.
    sw3::ReleaseOrderingAfterGame();
    if (CSw3MainMenu* menu = SW3Interface::MainMenu) menu->ReleaseScreenshot();
    PurgeResourceCache();
    // Deleting a resource can let go of others it held (a model its textures): twice.
    for (int pass = 0; pass < 2; ++pass) Vision::ResourceSystem.PurgeAllResourceManager(VURO_PURGE_UNUSED);
    // The shader programs: a software GL keeps each one's compiled variants for every state
    // it was drawn in, about 20 MiB after a town. The menu compiles the few it draws with
    // again at once, the next game the rest on their first use.
    Vision::Shaders.ReleaseGLResources();
    // The GL's copies of the pictures the ended game drew (its panels, the loading page,
    // the units' buttons) stay while something holds the texture; those a file gives again
    // go, and the menu's own are uploaded anew at its next picture.
    Vision::TextureManager.ReleaseFileTexturesGL();
    // What was deleted above a threaded software GL still holds until it reuses the frames
    // that drew with it (about 60 MiB of a 1280 x 720 game).
    VisRenderer_SettleReleasedStorage();
    // The allocator keeps freed memory for the next allocation; the ended game's is not
    // needed again soon.
    malloc_trim(0);
}

namespace {

const EAnimationInfo* FindSceneAnimation(const char* name) {
    EScene* scene = GetScene();
    return scene ? scene->FindAnimationInfo(name) : nullptr;
}

// Without a scene or before its material table is read there is nothing to check
// against, and a prototype keeps the material it names.
bool SceneMaterialKnown(const char* name) {
    EScene* scene = GetScene();
    if (!scene || scene->mMaterials.IsEmpty()) return true;
    return scene->FindMaterial(name) != nullptr;
}

} // namespace

void GameApp::CreateScene() {
    // The one scene of the whole run: emptied between maps, never rebuilt.
    Trace("scene");
    if (!GetScene()) SetScene(new EScene());
    EPrototypeSceneQueries queries;
    queries.findAnimation = FindSceneAnimation;
    queries.hasMaterial = SceneMaterialKnown;
    SetPrototypeSceneQueries(queries);
    // Saving or loading outside a game first starts one without a map.
    EScene::SetGameStarter([] {
        GameApp* app = GameApp::Current();
        return app && app->StartGame(std::u16string());
    });
    // The world's view looks through the scene's camera, so a map's start camera, a save
    // game's camera and the camera moves are what the player sees; the editor moves the
    // same camera, and its picks go through the view it gives.
    if (ESceneCamera* camera = GetScene()->GetCamera()) camera->SetEngineCamera(Vision::GetMainCamera());
    // The engine's world is there: the renderer fetches what it draws the scene with.
    Vision::World.SetSceneLoaded(true);
}

void GameApp::DestroyScene() {
    Vision::World.SetSceneLoaded(false);
    SetPrototypeSceneQueries(EPrototypeSceneQueries{});
    EScene::SetGameStarter(nullptr);
    EScene* scene = GetScene();
    if (ESceneCamera* camera = scene ? scene->GetCamera() : nullptr) camera->SetEngineCamera(nullptr);
    SetScene(nullptr);
    delete scene;
}

void GameApp::OpenMainMenu() {
    Trace("main menu");
    if (SW3Interface::MainMenu) SW3Interface::MainMenu->Open();
    TellRefusedSettings();
}

void GameApp::TellRefusedSettings() {
    const std::vector<std::string> refused = GetVariableManager()->TakeRefusedConfigEntries();
    if (refused.empty()) return;
    std::u16string names;
    for (const std::string& name : refused) names += (names.empty() ? u"" : u", ") + os::NarrowToWide(name);
    const BLStringTable* table = GetStringTable();
    const char16_t* text = table ? table->Find(u"ID_CONFIG_VALUES_REFUSED") : nullptr;
    const std::u16string message =
        FillInTextValues(text ? std::u16string(text) : std::u16string(u"ID_CONFIG_VALUES_REFUSED"), {names});
    CSw3Notice::Instance().ShowText(BLWString(u"ID_CONFIG_VALUES_REFUSED"), BLWString(message.c_str()), true,
                                    nullptr);
}
