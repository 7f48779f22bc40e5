#pragma once
// The interface's answer to what the running game and its multiplayer events show: the
// loading page, chat and ticker lines, radar pings, the notice box, the market and the
// match's finishing screens. The application installs it at start-up.

#include "Game/state/GameDisplay.h"

class Sw3GameDisplay : public EGameDisplay {
public:
    static Sw3GameDisplay& Instance();

    void PrepareLoadingPage(int number, int mode, bool noVoice) override;
    void SetLoadingBriefing(const BLWString& textId) override;
    void SetLoadingProgress(float fraction) override;
    bool IsLoadingPageOpen() override;
    void CloseLoadingPage() override;
    void EnableLoadingStart() override;
    void CloseMenus() override;
    void ShowLoadingCursor() override;
    void SetMatchLoadingShown(bool shown) override;
    bool IsFreeplayTrainingOn() override;

    void ShowChatLine(const std::u16string& sender, const std::u16string& text) override;
    void SendChatLine(const std::u16string& sender, const std::u16string& text) override;
    void ShowTickerMessage(const std::u16string& text, float red, float green, float blue) override;
    void AddRadarPing(float x, float y, int player) override;
    void ShowRadarPing(float x, float y, int player) override;
    void SetRadarMapTexture(const BLWString& name) override;
    void PlaceWaitingPointMarker(const VisVector_cl& at) override;
    void PlaceBridgeMarker(const VisVector_cl& at) override;
    void SetWaitingPointMarkerVisible(const VisVector_cl& at, bool visible) override;
    void SetBridgeMarkerVisible(const VisVector_cl& at, bool visible) override;
    bool IsNoticeOpen() override;
    void ShowNotice(const char* textId) override;
    int GetSaveThumbnail(uint8_t* out, int& width, int& height, int& bytesPerPixel) override;
    void ShowSavingNotice() override;
    void HideSavingNotice() override;
    void RunMarketStep(int step, const std::u16string& unit, int index) override;
    void ApplyMarketChange(int change, const std::u16string& unit, int index) override;
    void ResetPanels() override;
    // The tutorial's instruction box (GUI/ingame/CSw3TutorialDialogs.cpp).
    void ShowTutorialInstruction(const BLWString& textId, float x, float y) override;
    void OpenTutorialMessage(const BLWString& textId, const char* sound, float y) override;
    bool IsTutorialMessageOpen() override;
    void SetTutorialOverlayShown(bool shown) override;
    void CloseTutorialOverlay() override;
    void OpenTutorialNotice(const BLWString& textId) override;
    bool GetTutorialNoticeAnswer() override;
    void CloseTutorialNotice() override;
    bool IsTutorialNoticeOpen() override;
    void CloseTutorialInstruction() override;
    bool IsTutorialInstructionShown() override;
    void SetTickerPaused(bool paused) override;
    // The navigator's pause and resume, with the pause page.
    void PauseThroughInterface() override;
    void ResumeThroughInterface() override;
    // A panel that does not exist writes its empty form and reads its part into nothing.
    bool SerializePanelsTo(EArchive& archive) override;
    bool SerializePanelsFrom(EArchive& archive) override;
    void HideIngameGui(bool closeOpen) override;
    void ShowIngameGui(bool reopen, bool openObjectives) override;
    void OnObjectRemoved(EGenericObject* object) override;
    void PrepareIngameGui() override;
    void OpenAwardTrophy() override;
    void ShowScorePublished(const std::string& scoreText) override;
    void ShowScoreNotPublished() override;
    void CloseLobbyFinish() override;
    // The browser lists a found game while it is open.
    void AddMatchmakingGame(const MatchmakingGame& game) override;
    // The update's text in a notice the player answers (nothing is downloaded).
    void ShowUpdateDownloadPage(const std::u16string& text) override;

    void CloseUnitHelpWindow() override;
    void ClosePopUpMenu() override;
    void ArmCommand(ECommand* command) override;
    void UpdateCommandPointer() override;
    bool CanSelectionExecute(ECommand* command, Actor* target, int part, bool cursorOnly) override;
    ECommand* GetArmedCommand() override;
    bool UpdateArmedTarget(float x, float y) override;
    std::vector<ECommand*> GetExecutableCommands(float x, float y) override;
    Actor* GetCommandTarget(int& part) override;
    bool IsCommandTargetSelection() override;
    bool GetCommandTargetPosition(float& x, float& y, float& z) override;
    bool PlaceAwaitingOrders(const VisVector_cl& point) override;

    // What the pointer shows (Sw3GameDisplayPointer.cpp): the info bar's hint part, the
    // command's cursor picture and the target markers above the objects.
    void ClearUnitInfo() override;
    void ShowUnitInfoText(const char* textId) override;
    void SetCommandCursor(const BLWString& file) override;
    bool IsPointerOverInterface() override;
    void ShowOrderTargetHint(bool shown) override;
    void ShowTargetMarkers(const std::vector<TargetMarker>& markers) override;
    // The object an order went to instead of the units themselves (their equipment's
    // source) blinks on the radar.
    void MarkObjectOnMinimap(int id) override;
    // Back to the plain cursor and no markers (a new game starts).
    void ResetPointerLook();

    // The picture the cursor got last from a command (empty: the plain one).
    const BLWString& GetCommandCursor() const { return mCommandCursor; }
    // The objects that carry a target marker now.
    const std::vector<TargetMarker>& GetShownMarkers() const { return mMarkers; }

private:
    BLWString mCommandCursor;
    std::vector<TargetMarker> mMarkers;

    void SetLobbyRow(int index, bool inUse, const std::u16string& name, bool ready) override;
    void SetLobbyServerName(const std::u16string& name) override;
    bool SetLobbyRowReady(int index, bool ready) override;
    bool BroadcastLobbyState(int player) override;
    bool IsLobbyAttached() override;
    void LeaveLobby() override;
    void CloseLobby() override;
};
