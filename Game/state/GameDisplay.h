#pragma once
// What the running game, its session and its multiplayer events ask of the interface:
// the loading page, the lessons switch of the freeplay menu, chat and ticker lines, the
// radar's pings, the notice box, the market's steps and the match's finishing screens.
// The interface installs its own display at start-up; until then (tests, servers, tools)
// a display that shows nothing answers every call.

#include "re_dodeziz/string.h"

#include <cstdint>
#include <string>
#include <vector>

class Actor;
class EArchive;
class ECommand;
class EGenericObject;
class VisVector_cl;

// One game the discovery found, as the server browser lists it (texts as received).
struct MatchmakingGame {
    std::string address;
    std::string serverName;
    int gameMode = 0;
    int ping = 0;
    bool password = false;
    std::string players;
    std::string nation;
    int playerCount = 0;
    int maxPlayers = 0;
    bool running = false;
    std::string map;
};

class EGameDisplay {
public:
    // The sender of the chat lines the game itself writes.
    static constexpr char16_t kSystemSender[] = u"\u0001";
    // The market's two steps.
    enum MarketStep { kBuy = 100, kSell = 101 };

    virtual ~EGameDisplay() = default;

    // The loading page in front of a map or save game; every call does nothing while no
    // page is up. Prepare takes the map number or mission index, the mode and whether the
    // page stays silent; the progress runs from 0 to 1.
    virtual void PrepareLoadingPage(int /*number*/, int /*mode*/, bool /*noVoice*/) {}
    virtual void SetLoadingBriefing(const BLWString& /*textId*/) {}
    virtual void SetLoadingProgress(float /*fraction*/) {}
    virtual bool IsLoadingPageOpen() { return false; }
    virtual void CloseLoadingPage() {}
    virtual void EnableLoadingStart() {}
    virtual void ShowLoadingCursor() {}
    // The menus that stand in front of the world close (a game started from the console,
    // as the menu's own start closes them).
    virtual void CloseMenus() {}
    // A match's loading marker, set while the players load its map.
    virtual void SetMatchLoadingShown(bool /*shown*/) {}
    // The lessons switch of the active edition's freeplay menu.
    virtual bool IsFreeplayTrainingOn() { return false; }

    // A chat line shown here only, and one shown and passed on to the other players.
    virtual void ShowChatLine(const std::u16string& /*sender*/, const std::u16string& /*text*/) {}
    virtual void SendChatLine(const std::u16string& /*sender*/, const std::u16string& /*text*/) {}
    virtual void ShowTickerMessage(const std::u16string& /*text*/, float /*red*/, float /*green*/,
                                   float /*blue*/) {}
    // A ping on the radar: added (the host's copy of a player's report) or shown.
    virtual void AddRadarPing(float /*x*/, float /*y*/, int /*player*/) {}
    virtual void ShowRadarPing(float /*x*/, float /*y*/, int /*player*/) {}
    // The radar's map picture (a file that exists).
    virtual void SetRadarMapTexture(const BLWString& /*name*/) {}
    // The radar's marks of the boats' waiting points and of the bridge install points:
    // placed once per point after a map or a save game is read, switched every frame.
    virtual void PlaceWaitingPointMarker(const VisVector_cl& /*at*/) {}
    virtual void PlaceBridgeMarker(const VisVector_cl& /*at*/) {}
    virtual void SetWaitingPointMarkerVisible(const VisVector_cl& /*at*/, bool /*visible*/) {}
    virtual void SetBridgeMarkerVisible(const VisVector_cl& /*at*/, bool /*visible*/) {}
    // The notice box with one text.
    virtual bool IsNoticeOpen() { return false; }
    virtual void ShowNotice(const char* /*textId*/) {}
    // The server browser's new line for a game the discovery found.
    virtual void AddMatchmakingGame(const MatchmakingGame& /*game*/) {}
    // The update's download page shows its text (the new version and where to get it).
    virtual void ShowUpdateDownloadPage(const std::u16string& /*text*/) {}
    // Saving a game shows a notice of its own until the file is written.
    // The save game's picture into the header's pixels (250 x 166, three bytes a pixel):
    // the byte count, or -1 when there is none to be had.
    virtual int GetSaveThumbnail(uint8_t* /*out*/, int& /*width*/, int& /*height*/, int& /*bytesPerPixel*/) {
        return -1;
    }
    virtual void ShowSavingNotice() {}
    virtual void HideSavingNotice() {}
    // The market: a buying or selling step of a unit, and a change the host applied.
    virtual void RunMarketStep(int /*step*/, const std::u16string& /*unit*/, int /*index*/) {}
    virtual void ApplyMarketChange(int /*change*/, const std::u16string& /*unit*/, int /*index*/) {}
    // The game's reset empties the in-game panels (ticker, chat, objectives); a pause
    // holds the message ticker where it stands.
    virtual void ResetPanels() {}
    virtual void SetTickerPaused(bool /*paused*/) {}
    // The host's pause reaching a client: the game paused and resumed as the navigator's
    // own pause does it, with the pause page; the game itself makes sure it is done.
    virtual void PauseThroughInterface() {}
    virtual void ResumeThroughInterface() {}
    // The in-game panels' saved parts in the game's section: the objectives panel's
    // incident list, the side window's place, the message ticker and the unit info bar's
    // open state, in that order. False for a damaged or cut form.
    virtual bool SerializePanelsTo(EArchive& /*archive*/) { return true; }
    virtual bool SerializePanelsFrom(EArchive& /*archive*/) { return true; }
    // The whole in-game interface hidden (a game loads, ends or a screen covers it) and
    // shown again as it was; the panels put into the starting state of the game that
    // runs (freeplay, the static campaign or a mission).
    virtual void HideIngameGui(bool /*closeOpen*/) {}
    virtual void ShowIngameGui(bool /*reopen*/, bool /*openObjectives*/) {}
    virtual void PrepareIngameGui() {}
    // A game object leaves the world while the map runs (not when the whole map ends):
    // the unit info bar lets go of it, and the vehicle browsers take a vehicle back.
    virtual void OnObjectRemoved(EGenericObject* /*object*/) {}
    // The end of a match: the award trophy and the lobby's finishing text.
    virtual void OpenAwardTrophy() {}
    // The lobby finish dialog: the host's score published (the record as the leaderboard
    // takes it) or not; and closed when the session ends.
    virtual void ShowScorePublished(const std::string& /*scoreText*/) {}
    virtual void ShowScoreNotPublished() {}
    virtual void CloseLobbyFinish() {}

    // The unit help window closes with its animation; the order pop-up menu is cleared
    // and closed.
    virtual void CloseUnitHelpWindow() {}
    virtual void ClosePopUpMenu() {}
    // The command bar arms the command on the cursor (the player picks its target next);
    // null disarms.
    virtual void ArmCommand(ECommand* /*command*/) {}
    // The command bar for the per-frame pointer handling and the world click: the armed
    // order, the pick for it at a screen pixel (whether the selection can carry it out
    // there), the orders executable at a pixel, and the target of the last pick with the
    // flag that makes every selected unit its own target.
    virtual void UpdateCommandPointer() {}
    virtual ECommand* GetArmedCommand() { return nullptr; }
    virtual bool UpdateArmedTarget(float /*x*/, float /*y*/) { return false; }
    virtual std::vector<ECommand*> GetExecutableCommands(float /*x*/, float /*y*/) { return {}; }
    virtual Actor* GetCommandTarget(int& part) {
        part = 0;
        return nullptr;
    }
    virtual bool IsCommandTargetSelection() { return false; }
    // The world point of the last pick (the ground point when no object was hit); false
    // without a command bar.
    virtual bool GetCommandTargetPosition(float& /*x*/, float& /*y*/, float& /*z*/) { return false; }
    // The orders waiting for their target point get this one; true when some did.
    virtual bool PlaceAwaitingOrders(const VisVector_cl& /*point*/) { return false; }
    // The minimap marks the object (an equipment source the dispatch chose).
    virtual void MarkObjectOnMinimap(int /*id*/) {}

    // The tutorial's instruction box: shown with the text of an id at x, y (a negative
    // co-ordinate keeps the box's own), closed, and whether it is shown.
    virtual void ShowTutorialInstruction(const BLWString& /*textId*/, float /*x*/, float /*y*/) {}
    virtual void CloseTutorialInstruction() {}
    virtual bool IsTutorialInstructionShown() { return false; }
    // The tutorial's message box: the text of an id centred on the 1024 x 768 screen (at y
    // when 0 or more), its abort button marked, the sound (a file name, may be empty)
    // played once.
    virtual void OpenTutorialMessage(const BLWString& /*textId*/, const char* /*sound*/, float /*y*/) {}
    virtual bool IsTutorialMessageOpen() { return false; }
    // The tutorial's full-screen overlay, opened when it is not, its picture shown or hidden;
    // and closed.
    virtual void SetTutorialOverlayShown(bool /*shown*/) {}
    virtual void CloseTutorialOverlay() {}
    // The tutorial's question with OK and Cancel: asked (mode 1, answer cleared, both
    // buttons marked), its answer (true: OK), closed, and whether it is open.
    virtual void OpenTutorialNotice(const BLWString& /*textId*/) {}
    virtual bool GetTutorialNoticeAnswer() { return false; }
    virtual void CloseTutorialNotice() {}
    virtual bool IsTutorialNoticeOpen() { return false; }

    // ---- What the order code further asks of the command bar ----
    // Whether every controllable selected unit can carry the command out on the target
    // now; cursorOnly asks the looser hover test. Without a bar nothing stands in the way.
    virtual bool CanSelectionExecute(ECommand* /*command*/, Actor* /*target*/, int /*part*/,
                                     bool /*cursorOnly*/ = false) {
        return true;
    }
    // The unit info line: emptied, or showing a command's text key (null: none).
    virtual void ClearUnitInfo() {}
    virtual void ShowUnitInfoText(const char* /*textId*/) {}
    // The mouse cursor picture while a command is under it (empty: the default one).
    virtual void SetCommandCursor(const BLWString& /*file*/) {}
    // Whether an element of the interface that takes the pointer lies under it (a panel at
    // the window's edge keeps the pointer from scrolling the view).
    virtual bool IsPointerOverInterface() { return false; }
    // The line telling the player that sent vehicles wait for the place they go to (the
    // text of kOrderTargetHint), shown or taken away.
    virtual void ShowOrderTargetHint(bool /*shown*/) {}
    // What the pointer shows while vehicle orders wait for the place they go to: cross
    // hairs (their hot spot in the middle) and the hint's line.
    static constexpr const char16_t* kOrderTargetCursor = u"base:gui/Icons/Cursor/cur_target.dds";
    static constexpr int kOrderTargetCursorHotspot = 16;
    static constexpr const char* kOrderTargetHint = "ID_HINT_ORDER_TARGET";
    // The target markers of this frame: a symbol above each object; an empty list
    // removes them.
    struct TargetMarker {
        int objectId = -1;
        int symbol = -1;
    };
    virtual void ShowTargetMarkers(const std::vector<TargetMarker>& /*markers*/) {}

    // ---- The lobby screen ----
    // A row the host announced and the server's name it sent (on a client).
    virtual void SetLobbyRow(int /*index*/, bool /*inUse*/, const std::u16string& /*name*/, bool /*ready*/) {}
    virtual void SetLobbyServerName(const std::u16string& /*name*/) {}
    // A client's ready mark and the whole lobby told to a player who joined (on the host):
    // true when the screen took it (it then announces the rows itself).
    virtual bool SetLobbyRowReady(int /*index*/, bool /*ready*/) { return false; }
    virtual bool BroadcastLobbyState(int /*player*/) { return false; }
    // Whether the screen is up; leaving it (the session ends under it) and closing it (the
    // match starts).
    virtual bool IsLobbyAttached() { return false; }
    virtual void LeaveLobby() {}
    virtual void CloseLobby() {}
};

// Never null.
EGameDisplay* GetGameDisplay();
// Null goes back to the display that shows nothing.
void SetGameDisplay(EGameDisplay* display);
