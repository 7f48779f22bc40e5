#pragma once
// The mission's best results after a won campaign mission (or the online list just
// received): rank, name, points, play time and date with the new entry lit. It is the last
// of the result screens and the one that lets the game go on: to the next mission, to the
// main menu or, after a series' final mission, to that series' end. Built once with the
// in-game interface, then only shown and hidden.

#include "ui/core/UIColor.h"
#include "ui/core/UIDialog.h"

#include <cstdint>

class UIGeneralButton;
class UIStaticBitmap;
class UIStaticText;

class CSw3LocalCampaignHighscore : public UIModalDialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/MissionResult/ShowLocalCampaignHighscore.xml";
    static constexpr int kRows = 10;
    static CSw3LocalCampaignHighscore& Instance();
    const char* GetClassName() const override { return "CSw3LocalCampaignHighscore"; }
    // Loads the layout and centres "ShowLocalHighscore"; false without it or without the
    // main-menu, next-mission and continue buttons.
    bool Create() override;
    void Clear() override;
    bool OnEvent(UIEvent* event) override;

    // The table (the online list when asked for and there is one) with the row of that
    // rank lit (0 and -1 light none), shown in front.
    void ShowTable(int32_t rank, bool online);
    void OnNextMission();
    void OnContinue();
    void UseStandardSkin();
    void UseHistoricSkin();

    UIStaticText* GetRowText(int row, const char* id) const;
    UIStaticText* GetTitle() const { return mTitle; }
    UIGeneralButton* GetButton(const char* id) const;
    const UIColor& GetHighlightColour() const { return mHighlight; }
    const UIColor& GetNormalColour() const { return mNormal; }

private:
    void Forget();
    UIStaticText* mTitle = nullptr;
    UIGeneralButton* mMainMenu = nullptr;
    UIGeneralButton* mRerun = nullptr;
    UIGeneralButton* mContinue = nullptr;
    UIGeneralButton* mNextMission = nullptr;
    UIStaticText* mRows[kRows][5] = {};
    UIColor mHighlight;
    UIColor mNormal;
    UIStaticBitmap* mBackground = nullptr;
};
