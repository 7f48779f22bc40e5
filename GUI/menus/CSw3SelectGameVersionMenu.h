#pragma once
// The choice of the game's edition before a campaign, a freeplay, a multiplayer game or
// the achievements: two panels beside the slid-out main menu with the three editions and
// Back, captioned with what the choice is for. A click sets the edition and, once the
// panels have slid out, opens the menu of the purpose; Back hands the player to the main
// menu again. While it is shown the main menu wears the 2014 look with the "choice" frame.

#include "GUI/Sw3Dialog.h"

class UIGeneralButton;

class CSw3SelectGameVersionMenu : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout =
        u"base:gui/2014/selectGameVersionMenu/selectgameversionmenu.xml";

    static CSw3SelectGameVersionMenu& Instance();
    CSw3SelectGameVersionMenu() { Reset(); }
    const char* GetClassName() const override { return "CSw3SelectGameVersionMenu"; }

    // Opened for that purpose (0 campaign, 1 multiplayer, 2 freeplay, 3 achievements).
    void OpenFor(int purpose);
    bool Create() override;
    void Update() override;
    // Not shown any more, the main menu back in the active edition's look, both panels
    // out, then closed.
    void Close() override;
    // Closing forgets the elements and the purpose.
    void Clear() override;
    bool OnEvent(UIEvent* event) override;
    // Escape as passed on by the main menu: Back, unless the panels are still moving.
    void OnBack();

    void SlideIn(bool force);
    void SlideOut();
    // True while a panel is missing or one of them moves, rolls its height or fades.
    bool IsSliding() const;
    // The main menu's background, frame and upper panel of edition 0 (2012), 1 (2013) or
    // 2 (2014); other numbers change nothing.
    static void SetMainMenuEdition(int edition);

    bool IsShown() const { return mShown; }
    int GetPurpose() const { return mPurpose; }
    void SetPurpose(int purpose) { mPurpose = purpose; }
    bool IsBusy() const { return mBusy; }
    // Elements forgotten, purpose -1, nothing shown or waiting.
    void Reset();

private:
    enum { k2012, k2013, k2014, kBack, kPairs };
    struct Pair {
        UIGeneralButton* a;
        UIGeneralButton* b;
    };
    int PairOf(const UIElement* element) const;
    void RunChoice();

    UIElement* mTop = nullptr;
    UIElement* mDown = nullptr;
    Pair mPairs[kPairs] = {};
    float mRestingX = 0.0f;
    float mPairWidth = 0.0f;
    int mPurpose = -1;
    bool mShown = false;
    UIGeneralButton* mClicked = nullptr;
    bool mBusy = false;
};
