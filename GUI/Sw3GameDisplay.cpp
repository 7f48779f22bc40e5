#include "GUI/Sw3GameDisplay.h"

#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3Actions.h"
#include "GUI/hud/CSw3ChatWindow.h"
#include "GUI/hud/CSw3MessageTicker.h"
#include "GUI/hud/CSw3Objectives.h"
#include "GUI/hud/CSw3PopUpMenu.h"
#include "GUI/hud/CSw3Radar.h"
#include "GUI/menus/CSw3FreeplayMenu.h"
#include "GUI/menus/CSw3LoadingPage.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3Notice.h"
#include "Game/objects/EGenericObject.h"
#include "Game/state/Game.h"

#include <string_view>

static_assert(std::u16string_view(EGameDisplay::kSystemSender) ==
              std::u16string_view(SW3Interface::kSystemSender));
static_assert(int(EGameDisplay::kBuy) == int(SW3Interface::kBuy) &&
              int(EGameDisplay::kSell) == int(SW3Interface::kSell));

Sw3GameDisplay& Sw3GameDisplay::Instance() {
    static Sw3GameDisplay display;
    return display;
}

void Sw3GameDisplay::PrepareLoadingPage(int number, int mode, bool noVoice) {
    if (CSw3LoadingPage* page = SW3Interface::LoadingPage) page->Prepare(number, mode, noVoice);
}

void Sw3GameDisplay::SetLoadingBriefing(const BLWString& textId) {
    if (CSw3LoadingPage* page = SW3Interface::LoadingPage) page->SetBriefingTextId(textId);
}

void Sw3GameDisplay::SetLoadingProgress(float fraction) {
    if (CSw3LoadingPage* page = SW3Interface::LoadingPage) page->SetProgress(fraction, false);
}

bool Sw3GameDisplay::IsLoadingPageOpen() {
    CSw3LoadingPage* page = SW3Interface::LoadingPage;
    return page && page->IsAttached();
}

void Sw3GameDisplay::CloseLoadingPage() {
    if (CSw3LoadingPage* page = SW3Interface::LoadingPage; page && page->IsAttached()) page->Detach();
}

void Sw3GameDisplay::EnableLoadingStart() {
    if (CSw3LoadingPage* page = SW3Interface::LoadingPage) page->EnableStart(true);
}

void Sw3GameDisplay::CloseMenus() {
    if (CSw3MainMenu* main = SW3Interface::MainMenu; main && main->IsAttached()) main->Close();
    for (CSw3FreeplayMenu* menu : {static_cast<CSw3FreeplayMenu*>(&CSw3FreeplayMenu::Instance()),
                                   static_cast<CSw3FreeplayMenu*>(&CSw3FreeplayMenu2013::Instance()),
                                   static_cast<CSw3FreeplayMenu*>(&CSw3FreeplayMenu2014::Instance())})
        if (menu->IsAttached()) menu->Close();
}

void Sw3GameDisplay::ShowLoadingCursor() {
    if (CSw3LoadingPage* page = SW3Interface::LoadingPage) page->ShowCursor();
}

void Sw3GameDisplay::SetMatchLoadingShown(bool shown) {
    CSw3LoadingPage::SetMatchLoadingShown(shown);
}

bool Sw3GameDisplay::IsFreeplayTrainingOn() {
    return CSw3FreeplayMenu::ForActiveEdition().IsTrainingOn();
}

void Sw3GameDisplay::ShowChatLine(const std::u16string& sender, const std::u16string& text) {
    SW3Interface::ShowChatLine(sender, text);
}

void Sw3GameDisplay::SendChatLine(const std::u16string& sender, const std::u16string& text) {
    SW3Interface::SendChatLine(sender, text);
}

void Sw3GameDisplay::ShowTickerMessage(const std::u16string& text, float red, float green, float blue) {
    SW3Interface::ShowTickerMessage(text, red, green, blue);
}

void Sw3GameDisplay::AddRadarPing(float x, float y, int player) {
    CSw3Radar::AddPing(x, y, player);
}

void Sw3GameDisplay::ShowRadarPing(float x, float y, int player) {
    CSw3Radar::ShowPingOnRadar(x, y, player);
}

bool Sw3GameDisplay::IsNoticeOpen() {
    return CSw3Notice::IsOpenNow();
}

void Sw3GameDisplay::ShowNotice(const char* textId) {
    CSw3Notice::ShowMessage(textId);
}

void Sw3GameDisplay::RunMarketStep(int step, const std::u16string& unit, int index) {
    SW3Interface::RunMarketStep(step, unit, index);
}

void Sw3GameDisplay::ApplyMarketChange(int change, const std::u16string& unit, int index) {
    SW3Interface::ApplyMarketChange(change, unit, index);
}

void Sw3GameDisplay::OpenAwardTrophy() {
    SW3Interface::OpenAwardTrophy();
}

void Sw3GameDisplay::ShowLobbyFinishText(const char* textId) {
    SW3Interface::ShowLobbyFinishText(textId);
}

void Sw3GameDisplay::ResetPanels() {
    if (CSw3MessageTicker* ticker = SW3Interface::MessageTicker) ticker->Clear();
    if (CSw3Objectives* panel = SW3Interface::Objectives) panel->Reset();
    if (CSw3ChatWindow* chat = SW3Interface::ChatWindow) chat->ClearChat();
    if (CSw3Actions* bar = SW3Interface::Actions) bar->Reset();
}

void Sw3GameDisplay::HideIngameGui(bool closeOpen) {
    SW3Interface::HideIngameGui(closeOpen);
}

void Sw3GameDisplay::ShowIngameGui(bool reopen, bool openObjectives) {
    SW3Interface::ShowIngameGui(reopen, openObjectives);
}

void Sw3GameDisplay::PrepareIngameGui() {
    const Game* game = Game::Current();
    if (game && game->IsFreeplay()) {
        if (game->GetFreeplayMode() == 2)
            SW3Interface::PrepareStaticCampaign();
        else
            SW3Interface::PrepareFreeplay();
    } else {
        SW3Interface::PrepareMission();
    }
    SW3Interface::SetHighlightNewVehicles(true);
}

void Sw3GameDisplay::SetTickerPaused(bool paused) {
    CSw3MessageTicker* ticker = SW3Interface::MessageTicker;
    if (!ticker) return;
    if (paused)
        ticker->Pause();
    else
        ticker->Resume();
}

// --- Command bar and pop-up menu ---

void Sw3GameDisplay::ClosePopUpMenu() {
    if (CSw3PopUpMenu* menu = SW3Interface::PopUpMenu) menu->Close();
}

void Sw3GameDisplay::ArmCommand(ECommand* command) {
    if (CSw3Actions* bar = SW3Interface::Actions) bar->SetArmedCommand(command);
}

void Sw3GameDisplay::UpdateCommandPointer() {
    CSw3Actions::UpdatePointer();
}

bool Sw3GameDisplay::CanSelectionExecute(ECommand* command, Actor* target, int part, bool cursorOnly) {
    CSw3Actions* bar = SW3Interface::Actions;
    // Without the bar nothing stands in the way, as the game's own answer says.
    return !bar || bar->CanSelectionExecute(command, target, part, cursorOnly);
}

ECommand* Sw3GameDisplay::GetArmedCommand() {
    CSw3Actions* bar = SW3Interface::Actions;
    return bar ? bar->GetArmedCommand() : nullptr;
}

bool Sw3GameDisplay::UpdateArmedTarget(float x, float y) {
    CSw3Actions* bar = SW3Interface::Actions;
    return bar && bar->UpdateArmedTarget(x, y);
}

std::vector<ECommand*> Sw3GameDisplay::GetExecutableCommands(float x, float y) {
    CSw3Actions* bar = SW3Interface::Actions;
    if (!bar) return {};
    return bar->UpdateCommands(x, y, 1.0f, false);
}

Actor* Sw3GameDisplay::GetCommandTarget(int& part) {
    CSw3Actions* bar = SW3Interface::Actions;
    part = bar ? bar->GetTargetPart() : 0;
    if (!bar) return nullptr;
    return bar->GetTargetObject();
}

bool Sw3GameDisplay::IsCommandTargetSelection() {
    CSw3Actions* bar = SW3Interface::Actions;
    return bar && bar->IsTargetSelection();
}

bool Sw3GameDisplay::GetCommandTargetPosition(float& x, float& y, float& z) {
    CSw3Actions* bar = SW3Interface::Actions;
    if (!bar) return false;
    const VisVector_cl& at = bar->GetTargetPosition();
    x = at.x, y = at.y, z = at.z;
    return true;
}
