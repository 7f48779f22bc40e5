#pragma once
// The interface's answer to what the freeplay shows: the tips in the side window, the
// incident list of the objectives panel and the navigator's points. The music and the
// looping sounds go on to the display that stood before it (the audio's, or none).

#include "Game/freeplay/EFreeplayDisplay.h"

class Sw3FreeplayDisplay : public EFreeplayDisplay {
public:
    static Sw3FreeplayDisplay& Instance();
    // Takes over from the display installed now; Uninstall puts that one back.
    static void Install();
    static void Uninstall();

    void SetTips(const char16_t* textId) override;
    void ClearEventList() override;
    void RefreshEventList() override {}
    void AddEvent(const BLWString& textId, float x, float y, float z, int actorId, int key) override;
    void SetEventState(int key, bool solved, int value) override;
    // The scheduler's incident list and its results: the incident enters the objectives
    // panel's list and is announced in the ticker (here only: each side of a match
    // announces the incidents it lists).
    void AddEventListEntry(const BLWString& nameId, const VisVector_cl& position, int32_t objectId,
                           int32_t number) override;
    void SetEventListResult(int32_t number, bool success, int32_t reward) override;
    // An announced incident blinks on the radar as a mission spot.
    void AddMinimapMarker(const VisVector_cl& position) override;
    void ShowTickerText(const char16_t* textId, int32_t number, const BLWString& nameId) override;
    void SetPointsText(const char* text) override;
    // The navigator's points (0) or money (1) draw the eye for a while.
    void BlinkNavigatorField(int field, float seconds) override;
    void ShowNoonNotice() override;
    bool GetRemainingCount(const BLWString& prototype, int& count) override;
    bool SetRemainingCount(const BLWString& prototype, int count) override;
    bool RestoreRemainingCount(const BLWString& prototype, int count) override;
    void PauseMusic() override;
    void PlaySoundtrack(const char* name, float level) override;
    void PauseSound(int handle) override;
    void ResumeSound(int handle) override;
    // The static campaign's requests go to the side window (its RequestCollapse drops a
    // request like the last one).
    void RequestSideWindowState(int state, float seconds) override;
    void CollapseSideWindow(int state) override;
    // The achievement window of the interface (when it has one) presents it.
    void ShowAchievement(int number) override;
    // The end of the game: the failed screen of a lost challenge, else the finished one.
    void OpenFreeplayFailedScreen(const BLWString& reason, const BLWString& detail) override;
    void OpenFreeplayFinishedScreen(const BLWString& reason, const BLWString& detail) override;

    // The training guide: its hint is the tutorial's message box (its button closes it and
    // resumes a game the hint paused); the panels are the HUD's own.
    void ShowGuideHint(const BLWString& textId, float lowered, bool paused) override;
    void CloseGuideHint() override;
    bool IsGuideHintOpen() override;
    bool IsSupervisorWindowOpen() override;
    void OpenSupervisorWindow() override;
    void OpenGuidePanel(GuidePanel panel) override;
    void BringGuidePanelToFront(GuidePanel panel) override;
    bool IsGuidePanelOpen(GuidePanel panel) override;
    bool IsOrderMenuBusy() override;
    void CloseOrderMenu() override;
    bool IsUnitSelected(const char* unit) override;
    void LockVehicleSelection(bool locked) override;
    void PrepareCrewLesson() override;
    int CountFilledCrewSlots() override;
    bool IsPointerRestricted() override;
    void ReleaseGuidePanels() override;

    // The ticker line of a text id with the number and the name's text filled in.
    static std::u16string FormatTickerText(const char16_t* textId, int32_t number, const BLWString& nameId);

private:
    EFreeplayDisplay* mNext = nullptr;
};
