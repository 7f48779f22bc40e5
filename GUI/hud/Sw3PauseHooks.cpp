#include "GUI/hud/Sw3PauseHooks.h"

#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3AchievementWindow.h"
#include "GUI/hud/CSw3Actions.h"
#include "GUI/hud/CSw3ChatWindow.h"
#include "GUI/hud/CSw3GameSpeedWindow.h"
#include "GUI/hud/CSw3HelpTextWindow.h"
#include "GUI/hud/CSw3Infos.h"
#include "GUI/hud/CSw3MPAlarm.h"
#include "GUI/hud/CSw3Navigator.h"
#include "GUI/hud/CSw3PausePage.h"
#include "GUI/hud/CSw3Radar.h"
#include "GUI/hud/CSw3SupervisorWindow.h"
#include "GUI/hud/CSw3VehicleInfo.h"
#include "GUI/ingame/CSw3FreeplayResults.h"
#include "GUI/ingame/CSw3NewHighscore.h"
#include "GUI/menus/CSw3LocalFreeplayHighscore.h"
#include "Game/mission/EAchievements.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EMission.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/run/PlayerCamera.h"
#include "ui/widgets/UIButton.h"

namespace sw3 {

void InstallPauseNeighbours() {
    CSw3Navigator::Neighbours& n = CSw3Navigator::GetNeighbours();
    n.showPausePage = [](bool hideTexts) {
        if (CSw3PausePage* page = SW3Interface::PausePage) {
            page->Show();
            if (hideTexts) page->HideTexts();
        }
    };
    n.hidePausePage = [] {
        if (SW3Interface::PausePage) SW3Interface::PausePage->Hide();
    };
    n.refreshSpeedWindow = [] {
        if (SW3Interface::GameSpeed) SW3Interface::GameSpeed->OnSpeedChanged();
    };
    n.supervisorOpen = [] { return SW3Interface::Supervisor && SW3Interface::Supervisor->IsOpen(); };
    n.pauseSupervisorVideo = [] {
        if (SW3Interface::Supervisor) SW3Interface::Supervisor->PauseVideo();
    };
    n.resumeSupervisorVideo = [] {
        if (SW3Interface::Supervisor) SW3Interface::Supervisor->ResumeVideo();
    };
    n.showAlarm = [] {
        if (SW3Interface::MPAlarm) SW3Interface::MPAlarm->ShowAlarm();
    };
    n.hideAlarm = [] {
        if (SW3Interface::MPAlarm) SW3Interface::MPAlarm->HideAlarm();
    };
    // The campaign's tutorial mission keeps the pointer restriction its lessons set.
    n.isTutorialMission = [](int index) {
        const ECampaignProgress* progress = GetCampaignProgress();
        const ECampaignMission* mission = progress ? progress->FindMission(index) : nullptr;
        return mission && mission->tutorial;
    };
    // The radar's map stays clickable while the pointer is kept to the blinking buttons.
    n.radarMapButton = []() -> UIGeneralButton* {
        UIBase* found = SW3Interface::Radar ? SW3Interface::Radar->FindById("radar_map_button") : nullptr;
        return found ? found->AsGeneralButton() : nullptr;
    };
    // The menu button of a shared game offers the quit dialog only while no result screen
    // of the shift stands in front.
    n.resultScreensHidden = [] {
        const UIElement* screens[] = {&CSw3FreeplayFinished::Instance(), &CSw3NewHighscore::Instance(),
                                      &CSw3LocalFreeplayHighscore::Instance()};
        for (const UIElement* screen : screens)
            if (screen->GetParent() && !screen->IsHidden()) return false;
        return true;
    };
    // The unit help for the selection (the info bar) or a prototype (the vehicle info).
    CSw3Infos::GetNeighbours().openUnitHelp = [] {
        if (SW3Interface::HelpText) SW3Interface::HelpText->ShowHelp(nullptr, false);
    };
    CSw3VehicleInfo::GetNeighbours().openUnitHelp = [](const BLWString& prototype, bool vehicle) {
        EPrototypeManager* manager = GetPrototypeManager();
        EPrototype* found = manager ? manager->GetPrototype(prototype) : nullptr;
        if (found && SW3Interface::HelpText) SW3Interface::HelpText->ShowHelp(found, vehicle);
    };
    // Ordering vehicles ends the order the command bar held armed: the next click on the
    // world places the new units, it does not give that order.
    CSw3VehicleInfo::GetNeighbours().dropArmedCommand = [] {
        if (SW3Interface::Actions) SW3Interface::Actions->SetArmedCommand(nullptr);
    };
    // A jump from the radar runs the camera update at once, so that the view stands within
    // its height range in the frame of the jump.
    CSw3Radar::GetNeighbours().updateCamera = [](float /*factor*/, bool /*forced*/) {
        ApplyPlayerCameraLimits();
    };
    CSw3ChatWindow::GetNeighbours().pausePage = []() -> UIBase* { return SW3Interface::PausePage; };
    // The achievement window's title is the achievement record's title text.
    CSw3AchievementWindow::GetNeighbours().titleTextId = [](int id) {
        return GetAchievements()->GetRecord(id).mTitleId.ToWide();
    };
    // The running mission hears that the window closed after its last achievement.
    CSw3AchievementWindow::GetNeighbours().windowClosed = [] {
        if (EMission* mission = GetRunningMission()) mission->OnReserved65();
    };
}

} // namespace sw3
