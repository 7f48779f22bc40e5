#include "GUI/ingame/Sw3ResultDisplay.h"

#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3MessageTicker.h"
#include "GUI/hud/CSw3MinimapIcons.h"
#include "GUI/hud/CSw3Navigator.h"
#include "GUI/hud/CSw3VehicleBrowser.h"
#include "GUI/ingame/CSw3MedalReward.h"
#include "GUI/ingame/CSw3MissionFailed.h"
#include "GUI/ingame/CSw3MissionSucceeded.h"
#include "GUI/ingame/CSw3TutorialDialogs.h"
#include "Game/mission/EMission.h"
#include "Game/mission/EMissionDisplay.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/sound/voicesamples.h"
#include "Game/state/GameState.h"
#include "Game/state/Helpers.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/console/console.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIScreen.h"
#include "ui/cursor/UIMouseCursor.h"

#include <cstdlib>

namespace {

// The result screens, the navigator's countdown text, the vehicle browsers' locks and
// countdowns, the minimap's routes, the panels and the ticker under a cutscene's bars, the
// pointer a cutscene holds and the instruction box at a cutscene's end are the interface's
// here, and the vehicles' spoken answers are heard; every other call does what the game's
// own display does (nothing).
class ResultScreenDisplay : public EMissionDisplay {
    static UIMouseCursor* Cursor() {
        UIManager* manager = UIManager::GetInstance();
        return manager ? manager->GetCursor() : nullptr;
    }

public:
    // Installed only while the in-game panels exist.
    bool HasInterface() override { return SW3Interface::IngamePage != nullptr; }
    // 0 locks the unit's entry in each of the four browsers, 1 unlocks it. The order stack
    // names the fire plane by its designation ("LF").
    void SelectVehicle(const char* unit, int flag) override {
        if (flag != 0 && flag != 1) return;
        const BLWString name = CSw3VehicleBrowser::ResolveUnitName(BLWString(unit ? unit : ""));
        for (CSw3VehicleBrowser* browser : SW3Interface::VehicleBrowsers)
            if (browser) browser->SetVehicleEnabled(name, flag == 1);
    }
    void SetVehicleCountdown(const char* unit, float seconds) override {
        const BLWString name = CSw3VehicleBrowser::ResolveUnitName(BLWString(unit ? unit : ""));
        for (CSw3VehicleBrowser* browser : SW3Interface::VehicleBrowsers)
            if (browser) browser->SetPlaneCountdown(browser->FindIndexOfUnit(name.GetText()), seconds);
    }
    float GetRouteFactor(int route) override {
        return SW3Interface::MinimapIcons ? SW3Interface::MinimapIcons->GetRouteFactor(route) : 1.0f;
    }
    void ShowDispatch(int route, int32_t vehicleType, int32_t value, float arrivalDelay) override {
        if (SW3Interface::MinimapIcons)
            SW3Interface::MinimapIcons->ShowDispatch(route, vehicleType, value, arrivalDelay);
    }
    // A vehicle answers in its prototype's voice; a prototype without one says nothing.
    void PlayCommandVoice(const char* voice, const BLWString& prototype) override {
        const EPrototype* found =
            prototype.IsEmpty() ? nullptr : GetPrototypeManager()->GetPrototype(prototype);
        int gender = -1, number = -1;
        GetPrototypeVoice(found, gender, number);
        if (number < 0 || !voice) return;
        VoiceSamples::PlayCommandVoice(BLWString(voice), GetGenderName(gender), number);
    }
    void SetCountdownText(const char* text) override {
        if (SW3Interface::Navigator) SW3Interface::Navigator->SetCountdownText(BLString(text ? text : ""));
    }
    // A cutscene's end takes the instruction box off the screen at once (its own update
    // closes it in the next frame outside the training).
    void HideTutorialInstruction() override {
        CSw3TutorialInstruction& box = CSw3TutorialInstruction::Instance();
        if (!box.IsHidden()) box.Hide();
    }
    // A cutscene's bars: the panels go under them and come back as they were after them.
    void HideIngameGui(bool close) override { SW3Interface::HideIngameGuiForCutscene(close); }
    void ShowIngameGui(bool reopen, bool /*delayedRelease*/) override {
        SW3Interface::ShowIngameGuiAfterCutscene(reopen, false);
    }
    void SetTickerPaused(bool paused) override {
        if (CSw3MessageTicker* ticker = SW3Interface::MessageTicker) ticker->HoldForCutscene(paused);
    }
    // A cutscene holds the pointer: it is put in the middle (the program's own cursor only),
    // its reported place frozen and hidden; showing it again lets it move.
    bool UsesHardwareCursor() override {
        UIMouseCursor* cursor = Cursor();
        return cursor && !cursor->IsSoftware();
    }
    void CenterCursor() override {
        if (UIMouseCursor* cursor = Cursor())
            cursor->SetPosition(int(ui::GetScreenWidth() / 2.0f), int(ui::GetScreenHeight() / 2.0f));
    }
    void FreezeCursor() override {
        if (UIMouseCursor* cursor = Cursor()) cursor->LockPosition();
    }
    void HideCursor() override {
        if (UIMouseCursor* cursor = Cursor()) cursor->Hide();
    }
    void ShowCursor() override {
        if (UIMouseCursor* cursor = Cursor()) {
            cursor->UnlockPosition();
            cursor->Show();
        }
    }
    void OpenResultScreen(int result) override {
        if (result == 1) CSw3MissionSucceeded::Instance().Start();
        if (result == 2) CSw3MissionFailed::Instance().Start();
    }
};

ResultScreenDisplay g_resultDisplay;

// "forceresult 1" (success) or "forceresult 2" (failure): the running mission ends so at
// its next step, for trying the result screens without playing a mission to its end. A
// free play ends by its own rules, so there the screen is only shown, to be looked at.
bool ForceResultCommand(const BLString& args) {
    const int result = std::atoi(args.GetText());
    EMission* mission = GetRunningMission();
    const GameState* game = GameState::Current();
    if (!mission || !game || (result != 1 && result != 2)) {
        ConPrint("?forceresult 1|2 needs a running mission");
        return true;
    }
    if (game->IsFreeplay())
        GetMissionDisplay()->OpenResultScreen(result);
    else
        mission->SetForcedResult(result);
    return true;
}

BLCommand g_forceResultCommand("forceresult", ForceResultCommand);

} // namespace

namespace sw3 {

void InstallResultScreens() {
    SetMissionDisplay(&g_resultDisplay);
    CSw3MessageTicker::GetNeighbours().resultScreensHidden = [] {
        const CSw3MedalReward* medal = SW3Interface::MedalReward;
        return CSw3MissionSucceeded::Instance().IsHidden() && CSw3MissionFailed::Instance().IsHidden() &&
               (!medal || medal->IsHidden());
    };
}

void UninstallResultScreens() {
    if (GetMissionDisplay() == &g_resultDisplay) SetMissionDisplay(nullptr);
    CSw3MessageTicker::GetNeighbours().resultScreensHidden = nullptr;
}

} // namespace sw3
