#include "GUI/ingame/Sw3MissionScriptDisplay.h"

#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3AchievementWindow.h"
#include "GUI/hud/CSw3Actions.h"
#include "GUI/hud/CSw3Infos.h"
#include "GUI/hud/CSw3Navigator.h"
#include "GUI/hud/CSw3Objectives.h"
#include "GUI/hud/CSw3Radar.h"
#include "GUI/menus/CSw3ProgressWindows.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"

namespace {

// Music, sounds, screams and effects stay the stand-in's (the game's own players).
class Sw3MissionScriptDisplay : public EMissionScriptDisplay {
public:
    void HighlightCommand(const char* command) override {
        CSw3Actions* actions = SW3Interface::Actions;
        if (!actions) return;
        if (command)
            actions->BlinkCommandByName(command);
        else
            actions->BlinkCommand(-1);
    }
    void ShowAchievement(int number) override {
        if (SW3Interface::AchievementWindow) SW3Interface::AchievementWindow->ShowAchievement(number);
    }
    bool IsAchievementShowing() override {
        CSw3AchievementWindow* window = SW3Interface::AchievementWindow;
        return window && window->IsAttached() && window->IsOpen();
    }
    void CloseUnitBarsAnimated() override {
        if (SW3Interface::Infos) SW3Interface::Infos->CloseAnimated();
        if (SW3Interface::Navigator) SW3Interface::Navigator->CloseAnimated();
    }
    void ShowObjectivesView() override {
        CSw3Objectives* objectives = SW3Interface::Objectives;
        if (objectives && objectives->IsAttached() && objectives->IsOpen()) objectives->ShowObjectivesView();
    }
    void ShowEditionProgress(int stage) override {
        CSw3ProgressWindowGildra* window = SW3Interface::GildraProgress;
        if (window && !window->IsAttached()) window->Show(stage);
    }
    void SetRadarPicture(const char16_t* file) override {
        if (SW3Interface::Radar) SW3Interface::Radar->SetMapTexture(BLWString(file));
    }
    void UpdateSpeedButtons() override {
        if (SW3Interface::Navigator) SW3Interface::Navigator->UpdateSpeedButtons();
    }
};

Sw3MissionScriptDisplay g_scriptDisplay;

} // namespace

namespace sw3 {

void InstallMissionScriptDisplay() {
    SetMissionScriptDisplay(&g_scriptDisplay);
}

void UninstallMissionScriptDisplay() {
    if (GetMissionScriptDisplay() == &g_scriptDisplay) SetMissionScriptDisplay(nullptr);
}

} // namespace sw3
