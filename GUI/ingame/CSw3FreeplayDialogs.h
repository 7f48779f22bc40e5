#pragma once
// The freeplay's quit dialog and its buy and sell confirmation. The quit dialog stands in
// front of a freeplay or multiplayer game when the player asks for the menu: it pauses a
// game of one player and offers to go on or to end the shift, the way that fits the
// player's role (alone, serving the match, or a guest in it). The buy and sell dialog
// shows the vehicle of the vehicle info panel with its price, the budget and the free
// parking places, and buys or sells it on OK.

#include "GUI/Sw3Dialog.h"
#include "ui/core/UIDialog.h"

#include <cstdint>

class UIGeneralButton;
class UIStaticText;
struct VehicleOrderSheet;

class CSw3FreeplayQuit : public UIModalDialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/Freeplay/FreeplayQuit.xml";

    static CSw3FreeplayQuit& Instance();
    const char* GetClassName() const override { return "UIModalDialog"; }
    // Loads the layout and centres "FreeplayQuit"; false without one of its elements.
    bool Create() override;
    bool OnEvent(UIEvent* event) override;
    // A shift that ended without a result screen to show it (no layout) goes back to the
    // main menu here, a frame later, out of the step that ended it.
    void Update() override;
    void LeaveNextFrame() { mLeavePending = true; }
    // Return and Escape go back to work.
    UISelectable* GetDefaultButton() override;
    UISelectable* GetCancelButton() override;

    // The buttons for the game's role, shown, the game of one player paused (unless it is
    // already), in front of the other windows.
    void ShowForGame();
    // The game goes on and the dialog hides.
    void ContinueGame();
    // The game goes on; the dialog stays as it is.
    void ResumeGame();

    UIGeneralButton* GetButton(const char* id) const;

    bool IsLeavePending() const { return mLeavePending; }

private:
    void FinishByUser();
    void OpenSaveDialog();

    UIGeneralButton* mContinue = nullptr;
    UIGeneralButton* mFinish = nullptr;
    UIGeneralButton* mFinishServer = nullptr;
    UIGeneralButton* mFinishClient = nullptr;
    UIGeneralButton* mMainMenu = nullptr;
    // Optional: a shift of one player can be saved from here (the game stays paused
    // while the save dialog is open, and goes on when it closes).
    UIGeneralButton* mSave = nullptr;
    UIElement* mBox = nullptr;
    bool mLeavePending = false;
};

class CSw3FreeplayBuySell : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/Freeplay/FreeplayBuySell.xml";
    enum Mode { kNone = -1, kBuying = 0, kSelling = 1 };

    // A vehicle's buy price: the catalogue price x factor, halves rounded up; the sale
    // gives back its share of that whole buy price, rounded the same way.
    static int32_t BuyPrice(int32_t price, float buyFactor);
    static int32_t SellPrice(int32_t buyPrice, float sellFactor);

    static CSw3FreeplayBuySell& Instance();
    const char* GetClassName() const override { return "CSw3FreeplayBuySell"; }
    // Loads the layout and centres "FreeplayBuySell"; false without one of its elements.
    bool Create() override;
    bool OnEvent(UIEvent* event) override;
    // A question: nothing behind it moves until it is answered; Return buys or sells,
    // Escape closes.
    bool IsModal() const override { return true; }
    UISelectable* GetDefaultButton() override;
    UISelectable* GetCancelButton() override;

    void OpenForBuy(const VehicleOrderSheet& sheet);
    void OpenForSell(const VehicleOrderSheet& sheet);
    // "textBudgetValue": the running mission's money.
    void RefreshBudget();

    int GetBuySellMode() const { return mBuySellMode; }
    UIStaticText* GetText(const char* id) const;
    UIGeneralButton* GetOkButton() const { return mOk; }
    UIGeneralButton* GetCloseButton() const { return mClose; }

private:
    void Fill(const VehicleOrderSheet& sheet, int mode);

    UIStaticText* mTexts[8] = {};
    UIGeneralButton* mOk = nullptr;
    UIGeneralButton* mClose = nullptr;
    UIElement* mBox = nullptr;
    int mBuySellMode = kNone;
};
