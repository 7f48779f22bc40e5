#pragma once
// The best results of one campaign mission, opened from the campaign menus: rank, name,
// points, efficiency and medal of up to ten entries, and Back to the campaign menu of the
// edition once the panels have slid out. Built from its layout at each opening; it holds
// the menus' backdrop while it stands.

#include "GUI/Sw3Dialog.h"
#include "Game/mission/EHighscoreTable.h"
#include "ui/core/UIColor.h"

#include <vector>

class UIGeneralButton;
class UIStaticBitmap;
class UIStaticText;

class CSw3CampaignHighscoreMenu : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/MainMenu/Campaign/campaignhighscore.xml";
    static constexpr int kRows = 10;
    // The element ids of a row, in the order GetRowElement takes them.
    enum RowElement { kRank, kName, kPercent, kScore, kMedal, kBronze, kSilver, kGold, kRowElements };

    static CSw3CampaignHighscoreMenu& Instance();
    const char* GetClassName() const override { return "CSw3CampaignHighscoreMenu"; }

    // Keeps the mission and opens the view; a view that cannot be built hands the player
    // back to the campaign menu of the edition.
    virtual void OpenFor(int mission);
    bool Create() override;
    void OnAttached() override;
    void Clear() override;
    void Update() override;
    bool OnEvent(UIEvent* event) override;
    // Escape: Back, unless the down-left panel is still moving.
    void OnBack();

    void FillTable();
    void ApplyEditionSkin();
    void SlideIn(bool force);
    void SlideOut();

    int GetMissionIndex() const { return mMission; }
    bool IsPending() const { return mPending; }
    UIElement* GetRowElement(int row, RowElement element) const;
    // The missions it was asked to show, in order (for the menus' tests).
    const std::vector<int>& GetOpened() const { return mOpened; }
    void ClearOpened() { mOpened.clear(); }

private:
    void ForgetElements();
    void Choose();

    UIGeneralButton* mBack = nullptr;
    UIGeneralButton* mBack2 = nullptr;
    UIStaticText* mTitle = nullptr;
    EHighscoreTable mTable;
    UIElement* mRows[kRows][kRowElements] = {};
    UIColor mHighlight;
    UIColor mNormal;
    UIElement* mDownLeft = nullptr;
    UIElement* mRight = nullptr;
    float mDownLeftX = 0.0f;
    float mRightX = 0.0f;
    float mButtonWidth = 0.0f;
    float mPanelWidth = 0.0f;
    int mMission = -1;
    UIGeneralButton* mPendingAction = nullptr;
    bool mPending = false;
    UIStaticBitmap* mSliderSkin = nullptr;
    UIStaticBitmap* mSelectSkin = nullptr;
    bool mBackdropHeld = false;
    std::vector<int> mOpened;
};
