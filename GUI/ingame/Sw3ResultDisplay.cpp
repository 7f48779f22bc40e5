#include "GUI/ingame/Sw3ResultDisplay.h"

#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3MessageTicker.h"
#include "GUI/ingame/CSw3MedalReward.h"
#include "GUI/ingame/CSw3MissionFailed.h"
#include "GUI/ingame/CSw3MissionSucceeded.h"
#include "Game/mission/EMissionDisplay.h"

namespace {

// Only the result screens are the interface's here; every other call does what the
// game's own display does (nothing).
class ResultScreenDisplay : public EMissionDisplay {
public:
    void OpenResultScreen(int result) override {
        if (result == 1) CSw3MissionSucceeded::Instance().Start();
        if (result == 2) CSw3MissionFailed::Instance().Start();
    }
};

ResultScreenDisplay g_resultDisplay;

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
