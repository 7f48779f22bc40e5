#pragma once
// The best free-play results of a town before a game, opened from the free-play menus:
// ten names and points of the challenge or the never-ending table, a switch between the
// two (only the table panel slides), and Back to the free-play menu of the edition.
// Built from its layout at each opening; the mode, town and player count stay between.

#include "GUI/Sw3Dialog.h"
#include "Game/freeplay/EFPHighscoreTable.h"
#include "ui/core/UIColor.h"

class UIGeneralButton;
class UIStaticBitmap;
class UIStaticText;

class CSw3FreeplayHighscoreMenu : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/MainMenu/Freeplay/FreeplayHighscore.xml";
    static constexpr int kRows = 10;

    static CSw3FreeplayHighscoreMenu& Instance();
    const char* GetClassName() const override { return "CSw3FreeplayHighscoreMenu"; }

    // The town's map index (1-6), the player count and the mode flag (1 challenge, 0
    // never-ending); opens the view with the edition's looks. A view that cannot be built
    // hands the player back to the free-play menu.
    void OpenFor(int mapIndex, int players, int challenge);

    bool Create() override;
    void Clear() override;
    void Update() override;
    bool OnEvent(UIEvent* event) override;
    // Escape: Back, unless both left panels are still moving.
    void OnBack();

    void FillTable();
    void ApplyEditionSkin();
    void SlideIn(bool force);
    void SlideOut();
    void HideTablePanel();
    void ShowTablePanel();
    void ShowChallenge();
    void ShowEndless();
    void BackToFreeplayMenu();

    int GetMapIndex() const { return mMapIndex; }
    int GetPlayerCount() const { return mPlayers; }
    int GetChallenge() const { return mChallenge; }
    int GetOpenCount() const { return mOpens; }
    bool IsPending() const { return mPending; }
    UIStaticText* GetRowText(int row, const char* id) const;
    const EFPHighscoreTable& GetTable() const { return mTable; }
    // Nothing asked for yet: index 0, counters 0.
    void Reset();

private:
    void ForgetElements();
    enum { kChallengePair, kEndlessPair, kBackPair, kPairs };
    struct Pair {
        const char* first;
        const char* second;
        UIGeneralButton* a = nullptr;
        UIGeneralButton* b = nullptr;
    };
    int PairOf(const UIElement* element) const;
    void SetModeButtons();

    UIStaticText* mTitle = nullptr;
    Pair mPairs[kPairs] = {{"btnShowChallenge", "btnShowChallenge2"},
                           {"btnShowEndless", "btnShowEndless2"},
                           {"btnMainMenu", "btnMainMenu2"}};
    UIStaticText* mRows[kRows][3] = {};
    UIColor mHighlight;
    UIColor mNormal;
    int mChallenge = 0;
    EFPHighscoreTable mTable;
    UIElement* mTopLeft = nullptr;
    UIElement* mDownLeft = nullptr;
    UIElement* mRight = nullptr;
    float mTopLeftX = 0.0f;
    float mRightX = 0.0f;
    float mButtonWidth = 0.0f;
    float mPanelWidth = 0.0f;
    UIGeneralButton* mPendingAction = nullptr;
    bool mPending = false;
    int mMapIndex = 0;
    int mPlayers = 1;
    UIStaticBitmap* mSkins[4] = {nullptr, nullptr, nullptr, nullptr};
    int mOpens = 0;
    bool mBackdropHeld = false;
};
