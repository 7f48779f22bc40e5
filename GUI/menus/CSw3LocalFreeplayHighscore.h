#pragma once
// The town's best free-play results after a game: rank, name, points, play time and date
// with the entry just made lit, the first-place achievements, and the way on to the main
// menu or to a new free play. Built once with the in-game interface, then only shown and
// hidden.

#include "Game/freeplay/EFPHighscoreTable.h"
#include "Game/mission/ProtectedValue.h"
#include "ui/core/UIColor.h"
#include "ui/core/UIDialog.h"

#include <cstdint>

class UIGeneralButton;
class UIStaticBitmap;
class UIStaticText;

// Leaves the finished game for the free-play menu of the edition (the 2014 one, else the
// standard one), the main menu sliding out behind it.
void StartNewFreeplayGame();

class CSw3LocalFreeplayHighscore : public UIModalDialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/MissionResult/ShowLocalHighscore.xml";
    static constexpr int kRows = 10;
    static CSw3LocalFreeplayHighscore& Instance();
    const char* GetClassName() const override { return "CSw3LocalFreeplayHighscore"; }
    // Loads the layout and centres "ShowLocalHighscore"; false without it or without the
    // main-menu and new-game buttons.
    bool Create() override;
    void Clear() override;
    bool OnEvent(UIEvent* event) override;

    // The table with the row of that rank lit (0 and -1 light none).
    void ShowTable(const EFPHighscoreTable& table, int32_t rank, int32_t points, int32_t seconds);

    int32_t GetPoints() const { return int32_t(mPoints.Get()); }
    int32_t GetPlayTime() const { return int32_t(mPlayTime.Get()); }
    UIStaticText* GetRowText(int row, const char* id) const;
    UIStaticText* GetTitle() const { return mTitle; }
    const UIColor& GetHighlightColour() const { return mHighlight; }
    const UIColor& GetNormalColour() const { return mNormal; }
    // Main-menu presses of a match, kept for the lobby's finish step.
    static int GetLobbyFinishRequests();

private:
    void Forget();
    struct Row {
        UIStaticText* texts[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    };
    UIStaticText* mTitle = nullptr;
    UIGeneralButton* mMainMenu = nullptr;
    UIGeneralButton* mContinue = nullptr;
    UIGeneralButton* mNewGame = nullptr;
    Row mRows[kRows];
    UIColor mHighlight;
    UIColor mNormal;
    UIStaticBitmap* mBackground = nullptr;
    ProtectedValue mPoints;
    ProtectedValue mPlayTime;
};
