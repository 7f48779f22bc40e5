/*
 * Runs the two freeplay dialogs: leaving a shift, and confirming a vehicle purchase or sale. The
 * quit dialog picks its buttons by session type, pauses a single-player game together with music,
 * pause page and supervisor video, and undoes all of that in ResumeGame. Ending the shift goes
 * through FinishByUser, and when no result screen appears, Update leaves for the main menu on a
 * later call. The buy and sell dialog is filled from an order sheet and the freeplay's parameters;
 * it remembers its mode until a click, and OK hands the deal to the vehicle info panel.
 */
#include "GUI/ingame/CSw3FreeplayDialogs.h"

#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3GameSpeedWindow.h"
#include "GUI/hud/CSw3PausePage.h"
#include "GUI/hud/CSw3SupervisorWindow.h"
#include "GUI/hud/CSw3VehicleInfo.h"
#include "GUI/hud/CSw3VehicleOrderSheet.h"
#include "GUI/ingame/CSw3FreeplayResults.h"
#include "GUI/ingame/CSw3GameFiles.h"
#include "GUI/ingame/CSw3MainMenuInGame.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3Notice.h"
#include "GUI/menus/Sw3HighscoreText.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/mission/EMission.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "Game/state/SessionType.h"
#include "audio/musicplayer.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/stringtable.h"
#include "re_dodeziz/variable.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIManager.h"
#include "ui/cursor/UIMouseCursor.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Rounded prices come through here before the cast, since converting a double outside the int32
// range is undefined. The first test is negated so that NaN, which fails every comparison, also
// ends up at the minimum.
int32_t FreeplayDialogsClamp(double value) {
    if (!(value >= double(std::numeric_limits<int32_t>::min()))) return std::numeric_limits<int32_t>::min();
    if (value > double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return int32_t(value);
}

// Null while no freeplay runs; Fill then falls back to default parameters.
const EFreeplayParameters* FreeplayDialogsParameters() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? &freeplay->GetParameters() : nullptr;
}

// The order must match the BuySellText enum below, because Create stores each element in mTexts
// under its index here and Fill reads it back by enum name. A new text needs an entry in both, as
// well as a larger array and larger loop bounds.
const char* const kBuySellTexts[8] = {"textObjectTitle", "textObjectName",  "textPriceTitle",
                                      "textPriceValue",  "textBudgetTitle", "textBudgetValue",
                                      "textMessage",     "textParking"};
enum BuySellText {
    kObjectTitle,
    kObjectName,
    kPriceTitle,
    kPriceValue,
    kBudgetTitle,
    kBudgetValue,
    kMessage,
    kParking
};

} // namespace

// --- The quit dialog ---

CSw3FreeplayQuit& CSw3FreeplayQuit::Instance() {
    static CSw3FreeplayQuit* quit = new CSw3FreeplayQuit();
    return *quit;
}

// The box and the five buttons in the table are required, and one missing element rejects the
// whole layout. The save button is looked up after that check, so a layout without it still loads
// and mSave stays null.
bool CSw3FreeplayQuit::Create() {
    mContinue = mFinish = mFinishServer = mFinishClient = mMainMenu = mSave = nullptr;
    mBox = nullptr;
    if (!Load(kLayout)) return false;
    UIBase* main = FindById("FreeplayQuit");
    UIBase* box = FindById("box");
    UIGeneralButton** buttons[5] = {&mContinue, &mFinish, &mFinishServer, &mFinishClient, &mMainMenu};
    const char* const ids[5] = {"btnContinue", "btnFinish", "btnFinishMPServer", "btnFinishMPClient",
                                "btnMainMenu"};
    bool complete = main && main->AsElement() && box && box->AsElement();
    for (int i = 0; i < 5; ++i) {
        *buttons[i] = dynamic_cast<UIGeneralButton*>(FindById(ids[i]));
        complete = complete && *buttons[i];
    }
    if (!complete) {
        // These point into the layout that is about to be removed, so they are cleared together
        // with it.
        mContinue = mFinish = mFinishServer = mFinishClient = mMainMenu = nullptr;
        UIContainer::RemoveAllChildren();
        return false;
    }
    mBox = box->AsElement();
    mSave = dynamic_cast<UIGeneralButton*>(FindById("btnSave"));
    main->AsElement()->CenterOnScreen();
    return true;
}

UISelectable* CSw3FreeplayQuit::GetDefaultButton() {
    return mContinue;
}

UISelectable* CSw3FreeplayQuit::GetCancelButton() {
    return mContinue;
}

UIGeneralButton* CSw3FreeplayQuit::GetButton(const char* id) const {
    return dynamic_cast<UIGeneralButton*>(const_cast<CSw3FreeplayQuit*>(this)->FindById(id));
}

// Chooses the finish button by role: mFinish when the game is neither server nor client, otherwise
// the server's or the client's own. The main menu button is hidden in each case, though OnEvent
// still handles it like mFinish.
void CSw3FreeplayQuit::ShowForGame() {
    Game* game = Game::Current();
    const int type = game ? game->GetSessionType() : 0;
    const bool server = IsServerType(type), client = IsClientType(type);
    sw3::SetElementShown(mFinish, !server && !client);
    sw3::SetElementShown(mFinishServer, server);
    sw3::SetElementShown(mFinishClient, client);
    sw3::SetElementShown(mMainMenu, false);
    // Saving is offered outside multiplayer only, which is also the condition for taking the
    // picture below. The capture has to come before Show, or this dialog would be in it.
    sw3::SetElementShown(mSave, !IsMultiplayerType(type));
    // The town as it was a moment ago, for the picture of a save made from here.
    if (mSave && !IsMultiplayerType(type) && q4_make_screenshot.GetBool())
        if (CSw3MainMenu* menu = SW3Interface::MainMenu) menu->CaptureScreen();
    Show();
    if (UIManager* manager = UIManager::GetInstance())
        if (UIMouseCursor* cursor = manager->GetCursor()) cursor->UnlockPosition();
    if (game) game->CancelPendingOrders();
    // A multiplayer game runs on behind the dialog. A game that is already paused is left alone
    // too, so music, pause page and video are not halted a second time.
    if (game && !IsMultiplayerType(type) && !game->IsPaused()) {
        if (MusicPlayer* music = MusicPlayer::GetInstance()) music->Pause();
        game->Pause(true, true);
        if (CSw3PausePage* page = SW3Interface::PausePage) {
            page->Show();
            page->HideTexts();
        }
        CSw3SupervisorWindow* supervisor = SW3Interface::Supervisor;
        if (supervisor && supervisor->IsOpen()) supervisor->PauseVideo();
        // The speed window is told after the pause state has changed, here and in ResumeGame, so
        // that it can reflect the new state.
        if (SW3Interface::GameSpeed) SW3Interface::GameSpeed->OnSpeedChanged();
    }
    // Comes last because the pause page may have been shown after this dialog and could otherwise
    // cover it.
    BringToFront();
}

// The counterpart of the pause in ShowForGame. It does not touch the dialog's visibility, so
// Update and the result screens can use it as well; ContinueGame adds the hiding.
void CSw3FreeplayQuit::ResumeGame() {
    if (Game* game = Game::Current()) game->Resume();
    if (SW3Interface::PausePage) SW3Interface::PausePage->Hide();
    CSw3SupervisorWindow* supervisor = SW3Interface::Supervisor;
    if (supervisor && supervisor->IsOpen()) supervisor->ResumeVideo();
    if (SW3Interface::GameSpeed) SW3Interface::GameSpeed->OnSpeedChanged();
    if (MusicPlayer* music = MusicPlayer::GetInstance()) music->Resume();
}

void CSw3FreeplayQuit::ContinueGame() {
    ResumeGame();
    Hide();
}

bool CSw3FreeplayQuit::OnEvent(UIEvent* event) {
    UIElement* sender = event->GetSender();
    if (event->GetType() == 2 && sender) {
        if (sender == mContinue) {
            ContinueGame();
            return true;
        }
        if (sender == mFinish || sender == mMainMenu) {
            // Nothing ends yet. The notice is given this dialog as its owner, and the answer comes
            // back later as an event of type 6, handled at the end of this method.
            CSw3Notice::Instance().Ask(BLWString(u"ID_QUIT_MISSION"), true, this, BLWString(u""), false);
            return true;
        }
        // The server's button ends the match at once, without the question asked for a
        // single-player shift.
        if (sender == mFinishServer) {
            Hide();
            FinishByUser();
            return true;
        }
        if (sender && sender == mSave) {
            OpenSaveDialog();
            return true;
        }
        // A guest leaves only its own session: the dialog's hold on the local game is released
        // first, then the session ends, and FinishMatch is not called.
        if (sender == mFinishClient) {
            ContinueGame();
            if (Game* game = Game::Current()) game->EndSession();
            return true;
        }
    }
    if (event->GetType() == 6 && sender == &CSw3Notice::Instance()) {
        const CSw3Notice& notice = CSw3Notice::Instance();
        // The notice is one shared instance, so its answer counts only if this dialog asked the
        // question and the player confirmed it. Any other answer leaves the dialog as it is, and
        // the event goes on to the base class.
        if (notice.GetOwner() == this && notice.WasConfirmed()) {
            Hide();
            FinishByUser();
        }
    }
    return UIModalDialog::OnEvent(event);
}

void CSw3FreeplayQuit::OpenSaveDialog() {
    CSw3GameFiles* files = SW3Interface::GameFiles;
    if (!files) return;
    // The game stays paused under the save dialog; its close resumes it.
    Hide();
    // The qualified call runs the base class's Open, not an override in the file dialog; it is
    // needed only while the window is not attached. OpenForSaving then sets the window up for
    // saving.
    if (!files->IsAttached()) files->CSw3Dialog::Open();
    files->Show();
    files->OpenForSaving();
    files->BringToFront();
}

// FinishMatch gets the chance to bring up a result screen before IsFreeplayResultShown is asked,
// so the two calls must stay in this order.
void CSw3FreeplayQuit::FinishByUser() {
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!freeplay) return;
    freeplay->FinishMatch(BLWString(u"ID_FREEPLAY_FINISHED_BY_USER"), BLWString(u""));
    // The result screen leads on from here; without one the game is left at the next frame.
    if (!sw3::IsFreeplayResultShown()) mLeavePending = true;
}

void CSw3FreeplayQuit::Update() {
    UIModalDialog::Update();
    if (!mLeavePending) return;
    // Cleared before leaving, so one request leads to one departure even if Update runs again.
    mLeavePending = false;
    // The pause is lifted before the menu takes over, so that music and game speed are not left
    // halted.
    ResumeGame();
    if (CSw3MainMenuInGame* menu = SW3Interface::MainMenuInGame) menu->LeaveForMainMenu();
}

// --- The buy and sell dialog ---

int32_t CSw3FreeplayBuySell::BuyPrice(int32_t price, float buyFactor) {
    return FreeplayDialogsClamp(std::floor(double(price) * double(buyFactor) + 0.5));
}

// Takes the result of BuyPrice, not the catalogue price. From 1875 with a factor of 0.5 the
// product is 937.5, which becomes 938.
int32_t CSw3FreeplayBuySell::SellPrice(int32_t buyPrice, float sellFactor) {
    return FreeplayDialogsClamp(std::floor(double(sellFactor) * double(buyPrice) + 0.5));
}

CSw3FreeplayBuySell& CSw3FreeplayBuySell::Instance() {
    static CSw3FreeplayBuySell* dialog = new CSw3FreeplayBuySell();
    return *dialog;
}

// All eight texts, both buttons, the box and the main element must be present. On failure the
// pointers are cleared before the half-used layout goes, which is what the null checks in Fill and
// RefreshBudget rely on.
bool CSw3FreeplayBuySell::Create() {
    for (UIStaticText*& text : mTexts) text = nullptr;
    mOk = mClose = nullptr;
    mBox = nullptr;
    if (!Load(kLayout)) return false;
    UIBase* main = FindById("FreeplayBuySell");
    UIBase* box = FindById("box");
    bool complete = main && main->AsElement() && box && box->AsElement();
    for (int i = 0; i < 8; ++i) {
        mTexts[i] = dynamic_cast<UIStaticText*>(FindById(kBuySellTexts[i]));
        complete = complete && mTexts[i];
    }
    mOk = dynamic_cast<UIGeneralButton*>(FindById("btnOk"));
    mClose = dynamic_cast<UIGeneralButton*>(FindById("btnClose"));
    if (!complete || !mOk || !mClose) {
        for (UIStaticText*& text : mTexts) text = nullptr;
        mOk = mClose = nullptr;
        UIContainer::RemoveAllChildren();
        return false;
    }
    mBox = box->AsElement();
    main->AsElement()->CenterOnScreen();
    return true;
}

UISelectable* CSw3FreeplayBuySell::GetDefaultButton() {
    return mOk;
}

UISelectable* CSw3FreeplayBuySell::GetCancelButton() {
    return mClose;
}

// Finds a text by its layout id instead of its enum index; an id outside the table gives null.
UIStaticText* CSw3FreeplayBuySell::GetText(const char* id) const {
    for (int i = 0; i < 8; ++i)
        if (std::string(kBuySellTexts[i]) == id) return mTexts[i];
    return nullptr;
}

void CSw3FreeplayBuySell::OpenForBuy(const VehicleOrderSheet& sheet) {
    Fill(sheet, kBuying);
}

void CSw3FreeplayBuySell::OpenForSell(const VehicleOrderSheet& sheet) {
    Fill(sheet, kSelling);
}

// Common to buying and selling; the mode decides the price, the title and the label of the OK
// button. The dialog is attached first if needed, then filled, and made visible at the end, so old
// values are not shown.
void CSw3FreeplayBuySell::Fill(const VehicleOrderSheet& sheet, int mode) {
    if (!IsAttached()) CSw3Dialog::Open();
    const EFreeplayParameters* p = FreeplayDialogsParameters();
    // Must live as long as p, which may point to it until the end of the method.
    const EFreeplayParameters defaults;
    if (!p) p = &defaults;
    const bool buying = mode == kBuying;
    if (mTexts[kParking]) {
        const int owned = SW3Interface::VehicleInfo ? SW3Interface::VehicleInfo->CountOwnedVehicles() : 0;
        char parking[16];
        // Free places are the maximum less the vehicles owned: 8 allowed and 3 owned shows 5.
        // Without a vehicle info panel, no vehicles are counted.
        std::snprintf(parking, sizeof parking, "%d", int(p->mMaxParkingSpace - owned));
        mTexts[kParking]->SetText(BLString(parking).ToWide());
    }
    mBuySellMode = mode;
    if (mTexts[kObjectTitle]) mTexts[kObjectTitle]->SetTextId(BLWString(u"ID_FREEPLAY_BUYSELL_VEHICLE"));
    if (mTexts[kObjectName]) {
        // The unit name completes a string table key, so a unit called "ABC" is looked up as
        // "ID_NAME_ABC".
        BLWString name(u"ID_NAME_");
        name += sheet.unitName;
        mTexts[kObjectName]->SetTextId(name);
    }
    if (mTexts[kPriceTitle])
        mTexts[kPriceTitle]->SetTextId(
            BLWString(buying ? u"ID_FREEPLAY_BUY_PRICE" : u"ID_FREEPLAY_SELL_PRICE"));
    // Worked out for a sale too, since the sale price is a share of the rounded buy price and not
    // of sheet.price.
    const int32_t buyPrice = BuyPrice(sheet.price, p->mBuyFactor);
    const int32_t shown = buying ? buyPrice : SellPrice(buyPrice, p->mSellFactor);
    if (mTexts[kPriceValue]) mTexts[kPriceValue]->SetText(FormatMoney(double(shown)));
    if (mTexts[kBudgetTitle]) mTexts[kBudgetTitle]->SetTextId(BLWString(u"ID_FREEPLAY_BUYSELL_BUDGET"));
    RefreshBudget();
    if (mTexts[kMessage])
        mTexts[kMessage]->SetTextId(
            BLWString(buying ? u"ID_FREEPLAY_BUY_VEHICLE_TITLE" : u"ID_FREEPLAY_SELL_VEHICLE_TITLE"));
    if (mOk) {
        // The button takes finished text, unlike the SetTextId calls above, so the id is looked up
        // here. Without a string table the id itself becomes the label.
        BLStringTable* table = GetStringTable();
        const char* id = buying ? "ID_FREEPLAY_BUY" : "ID_FREEPLAY_SELL";
        mOk->SetAllStateTexts(table ? table->Lookup(id) : BLString(id).ToWide());
    }
    OpenAnimated(0.0f);
    // In front of the vehicle info panel it was opened from.
    BringToFront();
}

void CSw3FreeplayBuySell::RefreshBudget() {
    const EMission* mission = Game::GetMission();
    if (mTexts[kBudgetValue])
        mTexts[kBudgetValue]->SetText(FormatMoney(double(mission ? mission->GetMoney() : 0)));
}

bool CSw3FreeplayBuySell::OnEvent(UIEvent* event) {
    UIElement* sender = event->GetSender();
    if (event->GetType() == 2 && sender && (sender == mOk || sender == mClose)) {
        // The mode is read before it is reset below. Once it is kNone, another OK click while the
        // window closes matches neither case, so the deal is not repeated.
        if (sender == mOk && SW3Interface::VehicleInfo) {
            if (mBuySellMode == kBuying) SW3Interface::VehicleInfo->OnBought();
            if (mBuySellMode == kSelling) SW3Interface::VehicleInfo->OnSold();
        }
        CloseAnimated();
        mBuySellMode = kNone;
        return true;
    }
    return CSw3Dialog::OnEvent(event);
}
