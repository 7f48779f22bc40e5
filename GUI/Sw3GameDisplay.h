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
    void ShowLoadingCursor() override;
    void SetMatchLoadingShown(bool shown) override;
    bool IsFreeplayTrainingOn() override;

    void ShowChatLine(const std::u16string& sender, const std::u16string& text) override;
    void SendChatLine(const std::u16string& sender, const std::u16string& text) override;
    void ShowTickerMessage(const std::u16string& text, float red, float green, float blue) override;
    void AddRadarPing(float x, float y, int player) override;
    void ShowRadarPing(float x, float y, int player) override;
    void SetRadarMapTexture(const BLWString& name) override;
    bool IsNoticeOpen() override;
    void ShowNotice(const char* textId) override;
    void ShowSavingNotice() override;
    void HideSavingNotice() override;
    void RunMarketStep(int step, const std::u16string& unit, int index) override;
    void ApplyMarketChange(int change, const std::u16string& unit, int index) override;
    void ResetPanels() override;
    void SetTickerPaused(bool paused) override;
    // A panel that does not exist writes its empty form and reads its part into nothing.
    bool SerializePanelsTo(EArchive& archive) override;
    bool SerializePanelsFrom(EArchive& archive) override;
    void HideIngameGui(bool closeOpen) override;
    void ShowIngameGui(bool reopen, bool openObjectives) override;
    void PrepareIngameGui() override;
    void OpenAwardTrophy() override;
    void ShowLobbyFinishText(const char* textId) override;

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
};
