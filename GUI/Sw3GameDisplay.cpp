/*
 * Passes the game's requests on to the loading page, menus, lobby and HUD, so that the game needs
 * to know only the display interface. Panels reached through SW3Interface may be missing: a
 * request then does nothing and a question gets a neutral answer. Menus reached through Instance
 * exist all the time, so there being attached decides whether a call applies, where it matters.
 * The two serialize functions are a pair: they go through the same panels in the same order, and a
 * missing panel still takes up its place in the archive.
 */
#include "GUI/Sw3GameDisplay.h"

#include "GUI/SW3Interface.h"
#include "GUI/SW3InterfaceSlots.h"
#include "GUI/hud/CSw3Actions.h"
#include "GUI/hud/CSw3ChatWindow.h"
#include "GUI/hud/CSw3HelpTextWindow.h"
#include "GUI/hud/CSw3Infos.h"
#include "GUI/hud/CSw3IngameNotice.h"
#include "GUI/hud/CSw3MessageTicker.h"
#include "GUI/hud/CSw3Navigator.h"
#include "GUI/hud/CSw3Objectives.h"
#include "GUI/hud/CSw3PopUpMenu.h"
#include "GUI/hud/CSw3Radar.h"
#include "GUI/hud/CSw3SlideWindow.h"
#include "GUI/hud/Sw3Ordering.h"
#include "GUI/menus/CSw3FreeplayMenu.h"
#include "GUI/menus/CSw3LoadingPage.h"
#include "GUI/menus/CSw3Lobby.h"
#include "GUI/menus/CSw3LobbyFinish.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3Matchmaking.h"
#include "GUI/menus/CSw3Notice.h"
#include "Game/common/archive.h"
#include "Game/objects/EGenericObject.h"
#include "Game/state/Game.h"
#include "re_dodeziz/console/console.h"

#include <string_view>

// The game and the interface each define these values for themselves and pass them across as plain
// text and numbers. A difference would go unnoticed at run time, for instance a purchase applied
// as a sale, so it stops the build instead. The string views compare the characters, not the
// addresses.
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
    // Detaches the page without touching the pointer, so the same page can be prepared again for
    // the next loading.
    if (CSw3LoadingPage* page = SW3Interface::LoadingPage; page && page->IsAttached()) page->Detach();
}

void Sw3GameDisplay::EnableLoadingStart() {
    if (CSw3LoadingPage* page = SW3Interface::LoadingPage) page->EnableStart(true);
}

void Sw3GameDisplay::CloseMenus() {
    if (CSw3MainMenu* main = SW3Interface::MainMenu; main && main->IsAttached()) main->Close();
    // The menus of all editions are tried, not just that of the active one, and those not attached
    // are left alone. The casts give the three pointers the one type that a braced list in a range
    // loop needs.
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
    // Asks the menu of the active edition, since each edition's menu is an object of its own.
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

void Sw3GameDisplay::SetRadarMapTexture(const BLWString& name) {
    if (SW3Interface::Radar) SW3Interface::Radar->SetMapTexture(name);
}

void Sw3GameDisplay::PlaceWaitingPointMarker(const VisVector_cl& at) {
    if (SW3Interface::Radar) SW3Interface::Radar->PlaceWaitingPointMarker(at);
}

void Sw3GameDisplay::PlaceBridgeMarker(const VisVector_cl& at) {
    if (SW3Interface::Radar) SW3Interface::Radar->PlaceBridgeMarker(at);
}

void Sw3GameDisplay::SetWaitingPointMarkerVisible(const VisVector_cl& at, bool visible) {
    if (SW3Interface::Radar) SW3Interface::Radar->SetWaitingPointMarkerVisible(at, visible);
}

void Sw3GameDisplay::SetBridgeMarkerVisible(const VisVector_cl& at, bool visible) {
    if (SW3Interface::Radar) SW3Interface::Radar->SetBridgeMarkerVisible(at, visible);
}

bool Sw3GameDisplay::IsNoticeOpen() {
    return CSw3Notice::IsOpenNow();
}

void Sw3GameDisplay::ShowNotice(const char* textId) {
    CSw3Notice::ShowMessage(textId);
}

namespace {

// The notice of the save in progress: made for each save, deleted after it.
CSw3IngameNotice* g_savingNotice = nullptr;

} // namespace

int Sw3GameDisplay::GetSaveThumbnail(uint8_t* out, int& width, int& height, int& bytesPerPixel) {
    CSw3MainMenu* menu = SW3Interface::MainMenu;
    // Without a main menu the answer is -1, and the buffer and the three sizes are left as the
    // caller passed them.
    return menu ? menu->GetSaveThumbnail(out, width, height, bytesPerPixel) : -1;
}

void Sw3GameDisplay::ShowSavingNotice() {
    // Only one notice exists at a time. Making a second would overwrite the pointer to the first,
    // which could then be neither closed nor destroyed.
    if (g_savingNotice) return;
    g_savingNotice = new CSw3IngameNotice();
    // The save draws one frame with it before the writing holds the frames up.
    g_savingNotice->Show(BLWString(u"ID_GAME_IS_SAVED"), true, true, false, false);
}

void Sw3GameDisplay::HideSavingNotice() {
    CSw3IngameNotice* notice = g_savingNotice;
    // The pointer is cleared before the notice is closed, so a further call, even one made during
    // the closing, finds null and cannot destroy the notice twice. Closing comes before destroying
    // because the notice must still exist for it.
    g_savingNotice = nullptr;
    if (!notice) return;
    notice->Close();
    sw3::DestroyElement(notice);
}

void Sw3GameDisplay::CloseUnitHelpWindow() {
    if (SW3Interface::HelpText) SW3Interface::HelpText->CloseAnimated();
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

void Sw3GameDisplay::ShowScorePublished(const std::string& scoreText) {
    CSw3LobbyFinish::Instance().ShowScorePublished(scoreText);
}

void Sw3GameDisplay::ShowScoreNotPublished() {
    CSw3LobbyFinish::Instance().ShowScoreNotPublished();
}

void Sw3GameDisplay::CloseLobbyFinish() {
    // The dialog object exists whether it is on screen or not, so the attached state is asked
    // first.
    if (CSw3LobbyFinish& dialog = CSw3LobbyFinish::Instance(); dialog.IsAttached()) dialog.Close();
}

void Sw3GameDisplay::AddMatchmakingGame(const MatchmakingGame& game) {
    // A game reported while the browser is not on screen is dropped here, not kept for its next
    // opening.
    if (CSw3Matchmaking& browser = CSw3Matchmaking::Instance(); browser.IsAttached()) browser.AddServer(game);
}

void Sw3GameDisplay::ShowUpdateDownloadPage(const std::u16string& text) {
    ConPrintAndLog("SW3Interface::ShowUpdateDownloadPage(%S)", text.c_str());
    // The notice shows a text that is no string-table id as it is.
    CSw3Notice::Instance().Show(BLWString(std::u16string_view(text)), true, false, nullptr, true);
}

// Brings the panels back to an empty state. Each pointer is tested on its own, so one missing
// panel does not keep the others from being reset. The ticker is both emptied and released from a
// cutscene's hold.
void Sw3GameDisplay::ResetPanels() {
    if (CSw3MessageTicker* ticker = SW3Interface::MessageTicker) {
        ticker->Clear();
        ticker->HoldForCutscene(false);
    }
    if (CSw3Objectives* panel = SW3Interface::Objectives) panel->Reset();
    if (CSw3ChatWindow* chat = SW3Interface::ChatWindow) chat->ClearChat();
    if (CSw3Actions* bar = SW3Interface::Actions) bar->Reset();
    ResetPointerLook();
    CloseTutorialInstruction();
    // The reset cutscene's bars no longer hold the panels.
    SW3Interface::EndCutsceneHold();
}

void Sw3GameDisplay::HideIngameGui(bool closeOpen) {
    SW3Interface::HideIngameGui(closeOpen);
}

void Sw3GameDisplay::OnObjectRemoved(EGenericObject* object) {
    SW3Interface::OnObjectRemoved(object);
}

void Sw3GameDisplay::ShowIngameGui(bool reopen, bool openObjectives) {
    SW3Interface::ShowIngameGui(reopen, openObjectives);
}

void Sw3GameDisplay::PrepareIngameGui() {
    // The browsers are filled anew before the free play's stock is put into them: a fill
    // after it would leave every base empty.
    SW3Interface::SetHighlightNewVehicles(true);
    const Game* game = Game::Current();
    // Freeplay mode 2 prepares the static campaign and each other freeplay mode the ordinary free
    // play. A game that is no freeplay is prepared as a mission, and so is the case of no current
    // game at all.
    if (game && game->IsFreeplay()) {
        if (game->GetFreeplayMode() == 2)
            SW3Interface::PrepareStaticCampaign();
        else
            SW3Interface::PrepareFreeplay();
    } else {
        SW3Interface::PrepareMission();
    }
}

void Sw3GameDisplay::PauseThroughInterface() {
    if (CSw3Navigator* navigator = SW3Interface::Navigator) navigator->PauseGame(nullptr, false);
}

void Sw3GameDisplay::ResumeThroughInterface() {
    if (CSw3Navigator* navigator = SW3Interface::Navigator) navigator->ResumeGame();
}

void Sw3GameDisplay::SetTickerPaused(bool paused) {
    CSw3MessageTicker* ticker = SW3Interface::MessageTicker;
    // Without a ticker there is nothing to pause, and the request is not remembered for one
    // created later.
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
    // The game arms an order for the player to pick its target (an order given on its own
    // unit that wants another target).
    if (CSw3Actions* bar = SW3Interface::Actions) bar->SetArmedCommand(command, true);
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
    // An empty list stands for no commands, so the caller can loop over the result without asking
    // whether there is a bar.
    if (!bar) return {};
    return bar->UpdateCommands(x, y, 1.0f, false);
}

Actor* Sw3GameDisplay::GetCommandTarget(int& part) {
    CSw3Actions* bar = SW3Interface::Actions;
    // The part is written on both paths, 0 without a bar, so the caller never reads a leftover
    // value beside a null target.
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
    // On false the three coordinates are untouched; the caller must look at the result before
    // using them.
    if (!bar) return false;
    const VisVector_cl& at = bar->GetTargetPosition();
    x = at.x, y = at.y, z = at.z;
    return true;
}

bool Sw3GameDisplay::PlaceAwaitingOrders(const VisVector_cl& point) {
    return sw3::PlaceAwaitingOrdersAt(point);
}

// Writes the objectives, side window, ticker and info bar, in this order. No names or lengths are
// written here to tell the parts apart, so a missing panel must leave data of the same layout as a
// present one. Any change here needs the same change in SerializePanelsFrom.
bool Sw3GameDisplay::SerializePanelsTo(EArchive& archive) {
    if (CSw3Objectives* panel = SW3Interface::Objectives) {
        if (!panel->SaveEvents(archive)) return false;
    } else {
        // One 32-bit zero takes the place of the event list.
        archive.Write(int32_t(0));
    }
    if (CSw3SlideWindow* window = SW3Interface::SlideWindow) {
        if (!window->SaveState(archive)) return false;
    } else {
        // An unsigned char and an int32_t, the types the loading side reads as hold and reason
        // when it has no side window. The casts matter: a plain 0 would be an int and take up a
        // different width for the first value.
        archive.Write(static_cast<unsigned char>(0));
        archive.Write(int32_t(0));
    }
    if (CSw3MessageTicker* ticker = SW3Interface::MessageTicker) {
        if (!ticker->SerializeTo(archive)) return false;
    } else {
        // A temporary ticker writes the part, so the layout is that of a real one. The message
        // counter is static and shared with it, and is therefore noted before and put back after.
        const int32_t counter = CSw3MessageTicker::GetMessageCounter();
        if (!CSw3MessageTicker().SerializeTo(archive)) return false;
        CSw3MessageTicker::SetMessageCounter(counter);
    }
    if (CSw3Infos* bar = SW3Interface::Infos) return bar->SaveOpenState(archive);
    // One bool, as CSw3Dialog::SaveOpenState writes it, here saying closed.
    archive.Write(false);
    return true;
}

// Reads the parts in the order SerializePanelsTo wrote them. A missing panel's data is still read
// and dropped: the save may come from a session that had the panel, and skipping its part would
// make each later one start at the wrong place.
bool Sw3GameDisplay::SerializePanelsFrom(EArchive& archive) {
    if (CSw3Objectives* panel = SW3Interface::Objectives) {
        if (!panel->LoadEvents(archive)) return false;
    } else {
        // The list has no fixed length, so the panel's own reader must go through it; the entries
        // land in a local list that is thrown away.
        std::deque<CSw3FreeplayEventEntry> unused;
        if (!CSw3Objectives::ReadEvents(archive, unused)) return false;
    }
    if (CSw3SlideWindow* window = SW3Interface::SlideWindow) {
        if (!window->LoadState(archive)) return false;
    } else {
        // Both values are read only to move past them.
        unsigned char hold = 0;
        int32_t reason = 0;
        archive.Read(hold);
        archive.Read(reason);
    }
    if (CSw3MessageTicker* ticker = SW3Interface::MessageTicker) {
        if (!ticker->SerializeFrom(archive)) return false;
    } else {
        const int32_t counter = CSw3MessageTicker::GetMessageCounter();
        const bool read = CSw3MessageTicker().SerializeFrom(archive);
        // Put back before the result is tested, so that a failed read does not leave the shared
        // counter changed either.
        CSw3MessageTicker::SetMessageCounter(counter);
        if (!read) return false;
    }
    if (CSw3Infos* bar = SW3Interface::Infos) {
        if (!bar->LoadOpenState(archive)) return false;
    } else {
        bool open = false;
        archive.Read(open);
    }
    // The results of the single reads above are not looked at one by one; this check at the end
    // turns a damaged archive into a failure.
    return !archive.IsDamaged();
}

// --- The lobby screen ----------------------------------------------------------------

void Sw3GameDisplay::SetLobbyRow(int index, bool inUse, const std::u16string& name, bool ready) {
    // Written without asking whether the lobby is attached, as is the server name, unlike the
    // ready flag below, which is refused while the lobby is off the screen.
    CSw3Lobby::Instance().SetRow(index, LobbyRow{inUse, name, ready});
}

void Sw3GameDisplay::SetLobbyServerName(const std::u16string& name) {
    CSw3Lobby::Instance().SetServerName(name);
}

bool Sw3GameDisplay::SetLobbyRowReady(int index, bool ready) {
    CSw3Lobby& lobby = CSw3Lobby::Instance();
    // False tells the caller that no lobby is on screen and nothing was set.
    if (!lobby.IsAttached()) return false;
    lobby.SetRowReady(index, ready);
    return true;
}

bool Sw3GameDisplay::BroadcastLobbyState(int player) {
    CSw3Lobby& lobby = CSw3Lobby::Instance();
    // Nothing is sent for a lobby that is not on screen, and the caller learns so from the false.
    if (!lobby.IsAttached()) return false;
    lobby.BroadcastState(player);
    return true;
}

bool Sw3GameDisplay::IsLobbyAttached() {
    return CSw3Lobby::Instance().IsAttached();
}

void Sw3GameDisplay::LeaveLobby() {
    CSw3Lobby::Instance().Leave();
}

void Sw3GameDisplay::CloseLobby() {
    CSw3Lobby& lobby = CSw3Lobby::Instance();
    // The lobby and the main menu are tested separately, so the main menu closes even when the
    // lobby is already gone.
    if (lobby.IsAttached()) lobby.Close();
    // The lobby gives way to the match's loading: the main menu the way began at goes too,
    // as before a free play, or it and its backdrop would stand in front of the town.
    if (CSw3MainMenu* main = SW3Interface::MainMenu; main && main->IsAttached()) main->Close();
}
