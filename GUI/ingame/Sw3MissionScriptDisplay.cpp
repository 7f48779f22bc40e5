/*
 * Carries the mission scripts' display requests to the in-game panels and the result screens. A
 * single object implements the script display, and the install and uninstall functions register it
 * and take it out again. Its methods fetch their panel from the interface table at the time of the
 * call and skip a null one, so a script may ask while a panel does not exist. Requests that
 * scripts repeat while they wait are compared with the window's present state first.
 */
#include "GUI/ingame/Sw3MissionScriptDisplay.h"

#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3AchievementWindow.h"
#include "GUI/hud/CSw3Actions.h"
#include "GUI/hud/CSw3DerrickWindow.h"
#include "GUI/hud/CSw3HelpTextWindow.h"
#include "GUI/hud/CSw3Infos.h"
#include "GUI/hud/CSw3Navigator.h"
#include "GUI/hud/CSw3Objectives.h"
#include "GUI/hud/CSw3Radar.h"
#include "GUI/hud/CSw3ScreenEffectOverlay.h"
#include "GUI/hud/CSw3SupervisorWindow.h"
#include "GUI/ingame/CSw3MedalReward.h"
#include "GUI/ingame/CSw3MissionFailed.h"
#include "GUI/ingame/CSw3MissionSucceeded.h"
#include "GUI/ingame/CSw3NewHighscore.h"
#include "GUI/menus/CSw3LocalCampaignHighscore.h"
#include "GUI/menus/CSw3ProgressWindows.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"

namespace {

// Music, sounds, screams and effects stay the stand-in's (the game's own players).
class Sw3MissionScriptDisplay : public EMissionScriptDisplay {
public:
    void HighlightCommand(const char* command) override {
        CSw3Actions* actions = SW3Interface::Actions;
        if (!actions) return;
        // A null command does not reach the lookup by name; it goes through BlinkCommand with -1
        // instead.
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
        // No window, a detached one and a closed one all answer false, so a script waiting for the
        // pop-up to go does not hang on a missing window.
        return window && window->IsAttached() && window->IsOpen();
    }
    void CloseUnitBarsAnimated() override {
        if (SW3Interface::Infos) SW3Interface::Infos->CloseAnimated();
        if (SW3Interface::Navigator) SW3Interface::Navigator->CloseAnimated();
    }
    // A prototype the media lack opens nothing.
    void ShowUnitHelp(const char16_t* file) override {
        CSw3HelpTextWindow* help = SW3Interface::HelpText;
        // A null help window, manager or file name leaves the prototype null, so the one test
        // before ShowHelp covers every case.
        EPrototypeManager* prototypes = GetPrototypeManager();
        EPrototype* prototype =
            help && prototypes && file ? prototypes->GetPrototype(BLWString(file)) : nullptr;
        if (prototype) help->ShowHelp(prototype, prototype->GetClassCode() == EPrototype::kVehicle);
    }
    void ShowObjectivesView() override {
        CSw3Objectives* objectives = SW3Interface::Objectives;
        // Changes the view inside a panel that is already open; a closed one is left closed.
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
    // Asked at every step: a new value opens the window again (should the player have
    // closed it) and its display counts there a percent at a time, as the window does for
    // every mission; the same value changes nothing.
    void SetDerrickPercent(int percent) override {
        CSw3DerrickWindow* derrick = SW3Interface::Derrick;
        // The comparison is with the target, not with the number on display: while the display
        // still counts from 20 towards 40, another call with 40 returns here and does not disturb
        // it.
        if (!derrick || derrick->GetTargetPercent() == percent) return;
        if (!derrick->IsAttached() || !derrick->IsOpen()) derrick->Open();
        derrick->SetTarget(percent);
    }
    // Asked at every check while the mission waits: an open window stays as it is.
    void ShowProgress2013(int stage) override {
        CSw3ProgressWindow2013* window = SW3Interface::ProgressWindow2013;
        // A window that is attached but closed passes this test and is shown again, whereas the
        // other two progress windows are left alone as soon as they are attached.
        if (window && !(window->IsAttached() && window->IsOpen())) window->Show(stage);
    }
    void ShowProgress2014(int stage) override {
        CSw3ProgressWindow2014* window = SW3Interface::ProgressWindow2014;
        if (window && !window->IsAttached()) window->Show(stage);
    }
    // Switches every screen it can reach in one call. The static instances take the look whether
    // they show or not; the interface's windows are tested one by one, so a missing one does not
    // stop the rest. A window made after this call has not been told of the look.
    void SetHistoricLook(bool historic) override {
        // The result screens live for the whole run and keep the look until it is switched
        // back; the medal screen only while the interface has made it.
        if (historic) {
            CSw3MissionFailed::Instance().UseHistoricSkin();
            CSw3MissionSucceeded::Instance().UseHistoricSkin();
            CSw3NewCampaignHighscore::Instance().UseHistoricSkin();
            CSw3LocalCampaignHighscore::Instance().UseHistoricSkin();
            if (CSw3MedalReward* medal = SW3Interface::MedalReward) medal->UseHistoricSkin();
        } else {
            CSw3MissionFailed::Instance().UseStandardSkin();
            CSw3MissionSucceeded::Instance().UseStandardSkin();
            CSw3NewCampaignHighscore::Instance().UseStandardSkin();
            CSw3LocalCampaignHighscore::Instance().UseStandardSkin();
            if (CSw3MedalReward* medal = SW3Interface::MedalReward) medal->UseStandardSkin();
        }
        if (CSw3ScreenEffectOverlay* effect = SW3Interface::ScreenEffect) {
            if (historic) {
                effect->ShowAndOpen();
                effect->Open();
                effect->BringToFront();
                // Full screen is the starting layout; FitFilmEffect may later change it to the
                // letterbox layout and back.
                effect->LayoutFullScreen();
            } else {
                effect->CloseAnimated();
                effect->Close();
            }
        }
        // The conditional expression here just picks which of two calls runs; its value is
        // dropped. The lines below follow the same pattern.
        if (CSw3Objectives* w = SW3Interface::Objectives)
            historic ? w->ApplyHistoricSkin() : w->ApplyStandardSkin();
        if (CSw3Radar* w = SW3Interface::Radar) historic ? w->SetHistoricSkin() : w->SetStandardSkin();
        if (CSw3Navigator* w = SW3Interface::Navigator)
            historic ? w->SetHistoricSkin() : w->SetStandardSkin();
        if (CSw3SupervisorWindow* w = SW3Interface::Supervisor)
            historic ? w->ApplyHistoricSkin() : w->ApplyStandardSkin();
        if (CSw3HelpTextWindow* w = SW3Interface::HelpText)
            historic ? w->ApplyHistoricSkin() : w->ApplyStandardSkin();
    }
    void FitFilmEffect(bool betweenLetterbox) override {
        CSw3ScreenEffectOverlay* effect = SW3Interface::ScreenEffect;
        // A request for a detached overlay is dropped, not remembered; switching the historic look
        // on lays the overlay out for the full screen anyway.
        if (!effect || !effect->IsAttached()) return;
        betweenLetterbox ? effect->LayoutLetterbox() : effect->LayoutFullScreen();
    }
};

// Static storage keeps the registered pointer valid until the program ends, and the object has no
// fields of its own, so installing it again needs no reset.
Sw3MissionScriptDisplay g_scriptDisplay;

} // namespace

namespace sw3 {

void InstallMissionScriptDisplay() {
    SetMissionScriptDisplay(&g_scriptDisplay);
}

void UninstallMissionScriptDisplay() {
    // Takes out our own object and no other, so a display that someone else has installed in the
    // meantime stays in place.
    if (GetMissionScriptDisplay() == &g_scriptDisplay) SetMissionScriptDisplay(nullptr);
}

} // namespace sw3
