// The program's application object: the game on top of the engine application. It
// starts the game or the editor, drives them every frame and shuts them down in order.
#pragma once

#include "Game/state/ManagerRegistry.h"
#include "app/CommandLine.h"
#include "app/EngineApp.h"
#include "app/TerminalConsole.h"

#include <memory>
#include <string>

class EEditor;
class EGameDisplay;
class Game;
class IVRender2DInterface;
class Microphone;
class MusicPlayer;

class GameApp : public EngineApp {
public:
    // The name and identity stored at start.
    static constexpr const char* kAppName = "q4";
    static constexpr const char* kAppGuid = "{6A1F3C52-58E4-4B0D-9C7A-0B9E2D4F7A31}";

    GameApp();
    ~GameApp() override;

    static GameApp* Current() { return s_currentGame; }

    // Start-up in the fixed order; EngineApp::kAlreadyRunning when another copy of the
    // program holds the lock (the program then ends with -1).
    int Start(const StartOptions& start, const EngineAppOptions& options);
    // Shut-down: the game and its managers, then the engine side.
    void DeInit() override;

    bool IsEditorMode() const override { return mEditorMode; }
    // The on-demand manager singletons; subsystems install theirs before GameInit.
    ManagerRegistry& GetManagers() { return mManagers; }

    // Version banner, managers, modification list, the scene and the registries.
    void GameInit();
    // Deletes the editor or the game, the interface and every manager, each once.
    void DestroyGame();
    // Game mode: the interface, the Game object, precached prototypes and the map.
    bool StartGame(const std::u16string& mapName);
    // Editor mode: the widget toolkit, the editor and its tools, the default map.
    void EditorStart();
    // Console lines typed into the starting terminal run each frame (off by default).
    void EnableTerminalConsole(bool on) { mTerminalConsoleOn = on; }
    // How often the freed memory went back to the system since the start.
    int GetFreedMemoryGiveBacks() const { return mFreedMemoryGiveBacks; }

protected:
    bool Tick(float frameTime) override;
    // The frame update's upload points and its last step before rendering.
    void OnUploadHook() override { UploadReadyTerrainTiles(); }
    void OnEndOfUpdateHook() override;
    // The wait before a paced frame answers the terminal's questions as they come, when
    // the terminal asks for it.
    bool OnPaceWait(double seconds) override;
    // The widget toolkit, when it exists, on the frame's 2-D interface.
    void DrawOverlay2D(IVRender2DInterface& r2d) override;

private:
    // The managers that exist so far, each under its name in the registry.
    void InstallManagers();

    // Stages of subsystems that join later, each at its final place.
    // Network start-up (sockets, the network device) and the program's one Huffman
    // coder for compressed messages.
    void NetInit();
    void ResetInputDevices() { Trace("input reset"); }
    // The hard keys that work everywhere in a game: the speed keys 1-3.
    void BindKeys();
    // The one command manager and every built-in command, once, before any map.
    void CreateCommands();
    // After the scene, so that no object still holds a command.
    void DestroyCommands();
    void SetParticleGameMode(bool gameMode);
    void CreateScene();
    void DestroyScene();
    void LoadRegistries() { Trace("registries"); }
    // The three films at start, full screen (none without a window).
    void PlayIntroFilms();
    // The main menu over whatever runs; the first frame with time slides it in.
    void OpenMainMenu();
    // A notice naming the settings whose values in the configuration file the game could
    // not use (each kept its default), once, over the first main menu.
    void TellRefusedSettings();
    // A game hides the widget toolkit when it has one.
    void HideEditorDesktop();
    void ResetGameManagers() { Trace("reset game managers"); }
    // The campaign's missions with the progress and score files (the achievements come
    // with the managers).
    void LoadCampaignAndAchievements();
    // The game's element classes, the text palette, the UI and its tooltips.
    void InitInterface();
    // The panels of the running game, then the menu screens.
    void InitIngameGui();
    void InitMenus();
    void PrecachePrototypes() { Trace("precache prototypes"); }
    // The map named on the command line; loading joins with the scene (Game::LoadMap).
    bool LoadCommandLineMap(const std::u16string&) {
        Trace("load map");
        return false;
    }
    // The widget toolkit, before the editor: the editor puts its menus on the frame's bar.
    void InitWidgetToolkit();
    // The editor, then its tools; the editor is deleted before the toolkit goes.
    void CreateEditor();
    void DeleteEditor();
    // Closes what is attached, restores the earlier context, deletes the panels and
    // menus and ends the UI.
    void DestroyInterface();
    void DestroyWidgetToolkit();
    void NetDestroy();
    // The toolkit's input, first of every frame; it never ends the program.
    bool UpdateWidgetToolkit();
    // The editor's frame step, after the toolkit's update and before the scene's.
    void UpdateEditor(float frameTime);
    // The main menu covers the world: while it is open the game is not stepped and the
    // 3D scene not drawn (the in-game menu joins when it exists).
    bool IsFullScreenMenuOpen() const;
    // Back in the main menu after a game: what only the ended game used goes (the caches'
    // unheld engine resources, the freed heap given back to the system), so that the menu
    // holds about what it held at the start.
    void ReleaseEndedGame();
    // While a game runs or a menu shows, every few seconds: the allocator keeps what was
    // freed for its next allocations, in the middle of its heap where the system cannot
    // have it (the load's scratch, the images the GL took over, the shader compiler's
    // work); about 30 MiB of a town's first seconds. It is given back; with little to give
    // it costs nothing.
    void GiveBackFreedMemory();
    // Frame parts of the scene, terrain, route finder and widget toolkit.
    void UploadReadyTerrainTiles();
    void UpdateScene();
    void DrawEditorOverlays();
    void PrepareSceneRender();
    void DebugDrawRouteFinder();
    void TickWidgetToolkit();
    void LoadStringTable();

    inline static GameApp* s_currentGame = nullptr;

    bool mEditorMode = false;
    // The game display installed before this application, back in place when it ends.
    EGameDisplay* mPreviousDisplay = nullptr;
    bool mStarted = false;
    bool mGameInitDone = false;
    bool mWidgetToolkit = false;
    ManagerRegistry mManagers;
    std::unique_ptr<Game> mGame;
    std::unique_ptr<EEditor> mEditor;
    std::unique_ptr<MusicPlayer> mMusic;
    // The microphone for spoken commands: a calibrated level is applied at the start.
    std::unique_ptr<Microphone> mMicrophone;
    TerminalConsole mTerminalConsole;
    bool mTerminalConsoleOn = false;
    // A game ran since the main menu last let go of what games leave behind.
    bool mGameRanSinceMenu = false;
    // When the running game last gave back freed memory (steady clock, seconds).
    double mFreedMemoryGivenBack = 0.0;
    int mFreedMemoryGiveBacks = 0;
};
