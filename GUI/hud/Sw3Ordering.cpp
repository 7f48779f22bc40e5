/*
 * Connects the ordering panels to their neighbours through stored callbacks, readies them around a
 * game and hands waiting orders their target. The callbacks look up their panel in SW3Interface
 * when they run, not when they are installed, so a missing panel makes a call do nothing or return
 * false or null. The orders themselves live on the game's order stack, filled by
 * CSw3VehicleInfo::PlaceOrders.
 */
#include "GUI/hud/Sw3Ordering.h"

#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3Navigator.h"
#include "GUI/hud/CSw3Objectives.h"
#include "GUI/hud/CSw3OrderMenu.h"
#include "GUI/hud/CSw3SlideWindow.h"
#include "GUI/hud/CSw3VehicleBrowser.h"
#include "GUI/hud/CSw3VehicleInfo.h"
#include "Game/freeplay/EOrderStack.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/variable.h"

namespace sw3 {

void InstallOrderingNeighbours() {
    CSw3Navigator::Neighbours& navigator = CSw3Navigator::GetNeighbours();
    navigator.toggleDepartment = [](int department) {
        if (SW3Interface::OrderMenu) SW3Interface::OrderMenu->ToggleDepartment(department);
    };
    navigator.closeOpenBrowsers = [] {
        for (CSw3VehicleBrowser* browser : SW3Interface::VehicleBrowsers)
            if (browser && browser->IsOpen()) browser->CloseAnimated();
    };
    navigator.updateVehicleInfoParking = [] {
        if (SW3Interface::VehicleInfo) SW3Interface::VehicleInfo->UpdateParking();
    };

    CSw3SlideWindow::Neighbours& side = CSw3SlideWindow::GetNeighbours();
    side.vehicleInfoOpen = [] { return SW3Interface::VehicleInfo && SW3Interface::VehicleInfo->IsOpen(); };
    side.vehicleInfoAnimating = [] {
        return SW3Interface::VehicleInfo && SW3Interface::VehicleInfo->IsAnimating();
    };
    side.closeVehicleInfo = [] {
        if (SW3Interface::VehicleInfo) SW3Interface::VehicleInfo->CloseAnimated();
    };
    side.vehicleInfoElement = []() -> UIElement* { return SW3Interface::VehicleInfo; };

    // Closes at most one browser per call, the first that is open and not hidden; the result tells
    // the caller whether one was closed.
    CSw3Objectives::GetNeighbours().closeFirstOpenBrowser = [] {
        for (CSw3VehicleBrowser* browser : SW3Interface::VehicleBrowsers)
            if (browser && !browser->IsHidden() && browser->IsOpen()) {
                browser->CloseAnimated();
                return true;
            }
        return false;
    };
}

void PrepareOrderingForGame(bool freeplay) {
    for (CSw3VehicleBrowser* browser : SW3Interface::VehicleBrowsers) {
        if (!browser) continue;
        browser->SetHighlightNew(q4_highlightnewvehicles.GetBool());
        if (freeplay) browser->LoadFreeplayStock();
    }
    // The mode is set either way, because one left over from a freeplay game would give a mission
    // growing crew prices and no arrival delay.
    if (CSw3VehicleInfo* info = SW3Interface::VehicleInfo) {
        if (freeplay)
            info->EnterFreeplayMode();
        else
            info->LeaveFreeplayMode();
    }
}

void ReleaseOrderingAfterGame() {
    for (CSw3VehicleBrowser* browser : SW3Interface::VehicleBrowsers)
        if (browser) browser->EmptyAfterGame();
}

bool PlaceAwaitingOrdersAt(const VisVector_cl& point) {
    Game* game = Game::Current();
    // Either sign of waiting is enough: with the game's flag set but no order on the stack, the
    // click still clears the flag and the navigator's pending state and returns true.
    if (!game || (!game->IsWaitingForTarget() && game->GetOrderStack().GetAwaiting().empty())) return false;
    game->GetOrderStack().SetTargetOfAwaitingOrders(point);
    game->SetTargetWanted(false);
    if (SW3Interface::Navigator) SW3Interface::Navigator->SetOrderPending(false);
    return true;
}

} // namespace sw3
