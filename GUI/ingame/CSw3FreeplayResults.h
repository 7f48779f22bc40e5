#pragma once
// The end of a free play: the finished screen (play time on the clock, points with their
// word), the failed screen of a lost challenge (simulated time, plain points), the team
// table of a match (players by star level) and the ranking dialog of the total score.
// Their Continue leads to the team table in a match, else to the highscore entry when the
// points earn a place, else to the town's table. EndGameFromResultScreen leaves the game.

#include "Game/freeplay/EFPHighscoreTable.h"
#include "Game/mission/ProtectedValue.h"
#include "ui/core/UIDialog.h"

#include <cstdint>

class UIStaticText;
class UIStaticBitmap;
class UIGeneralButton;

// The game resumed (the quit dialog's resume), the session ended and the main menu up.
void EndGameFromResultScreen();

namespace sw3 {
// Continue of a result screen in a game of one player: the highscore entry when the
// points qualify, else the town's table with the rank (0 or -1: none lit).
void RouteFreeplayResult(EFPHighscoreTable& table, int32_t points, int32_t seconds, int32_t rank);

// Opens the free-play highscore entry dialog with the table (which takes the new entry),
// points and play time; false when the dialog was never built, and the town's table is
// shown instead.
bool OpenFreeplayHighscoreEntry(EFPHighscoreTable& table, int32_t points, int32_t seconds);

// One of the failed and finished screens stands shown.
bool IsFreeplayResultShown();
} // namespace sw3

class CSw3FreeplayFailed : public UIModalDialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/MissionResult/FreeplayFailed.xml";
    static CSw3FreeplayFailed& Instance();
    const char* GetClassName() const override { return "CSw3FreeplayFailed"; }
    // Loads the layout and centres "FreeplayFailed"; false without one of its texts or
    // Continue.
    bool Create() override;
    void Clear() override;
    bool OnEvent(UIEvent* event) override;

    // The game's result with the two text ids; shown in front.
    void ShowResult(const BLWString& titleId, const BLWString& reasonId);
    void OnContinue();

    int32_t GetPoints() const { return mPoints; }
    int32_t GetPlayTime() const { return mPlayTime; }
    const EFPHighscoreTable& GetTable() const { return mTable; }
    UIStaticText* GetText(const char* id) const;

private:
    void Forget();
    UIStaticText* mTitle = nullptr;
    UIStaticText* mReason = nullptr;
    UIStaticText* mTime = nullptr;
    UIStaticText* mPointsText = nullptr;
    UIGeneralButton* mContinue = nullptr;
    EFPHighscoreTable mTable;
    int32_t mPoints = 0;
    int32_t mPlayTime = 0;
};

class CSw3FreeplayFinished : public UIModalDialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/MissionResult/FreeplayFinished.xml";
    static CSw3FreeplayFinished& Instance();
    const char* GetClassName() const override { return "CSw3FreeplayFinished"; }
    bool Create() override;
    void Clear() override;
    bool OnEvent(UIEvent* event) override;

    // The game's result; the game waits behind it (the result screens' pause).
    void ShowResult();
    void OnContinue();

    int32_t GetPoints() const { return mPoints; }
    int32_t GetPlayTime() const { return int32_t(mPlayTime.Get()); }
    const EFPHighscoreTable& GetTable() const { return mTable; }
    UIStaticText* GetText(const char* id) const;

private:
    void Forget();
    UIStaticText* mTime = nullptr;
    UIStaticText* mPointsText = nullptr;
    UIGeneralButton* mContinue = nullptr;
    EFPHighscoreTable mTable;
    int32_t mPoints = 0;
    ProtectedValue mPlayTime;
};

class CSw3FreeplayMPScore : public UINonModalDialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/MissionResult/FreeplayMPScore.xml";
    static constexpr int kRows = 4;
    const char* GetClassName() const override { return "CSw3FreeplayMPScore"; }
    bool Create() override;
    void Clear() override;
    bool OnEvent(UIEvent* event) override;

    // The players ranked by star level with their medals and stars; the win achievement
    // of a match of four.
    virtual void ShowScores(const EFPHighscoreTable& table, int32_t points, int32_t seconds);

    int GetRankedCount() const { return mRankedCount; }
    int GetLocalRow() const { return mLocalRow; }
    // The player index of a ranked row.
    int GetRankedPlayer(int row) const { return mRanked[row]; }
    UIElement* GetRow(int row) const { return mRows[row].row; }
    UIStaticText* GetRowText(int row, const char* id) const;

private:
    void RankPlayers();
    void CheckWinAchievement();
    void Forget();
    struct Row {
        UIElement* row = nullptr;
        UIStaticText* rank = nullptr;
        UIStaticText* name = nullptr;
        UIStaticText* medal = nullptr;
        UIStaticText* stars = nullptr;
    };
    Row mRows[kRows];
    UIGeneralButton* mContinue = nullptr;
    int mRankedCount = 0;
    int mLocalRow = -1;
    int mRanked[kRows] = {-1, -1, -1, -1};
    int32_t mPoints = 0;
    int32_t mPlayTime = 0;
    EFPHighscoreTable mTable;
};

class CSw3FreeplayRanking : public UIModalDialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/MissionResult/FreeplayRanking.xml";
    static CSw3FreeplayRanking& Instance();
    const char* GetClassName() const override { return "CSw3FreeplayRanking"; }
    bool Create() override;
    void Clear() override;
    bool OnEvent(UIEvent* event) override;

    // Adds the game's points to the total score (saved) and shows the total, the rank it
    // reaches and its medals. Nothing calls it in the running game.
    void ShowRanking();

    UIStaticText* GetText(const char* id) const;
    UIStaticBitmap* GetMedal(int i) const { return mMedals[i]; }
    int32_t GetPoints() const { return int32_t(mPoints.Get()); }

private:
    void Forget();
    UIStaticText* mTotal = nullptr;
    UIStaticText* mHeader = nullptr;
    UIStaticText* mRankTitle = nullptr;
    UIStaticText* mBottom = nullptr;
    UIStaticBitmap* mMedals[3] = {nullptr, nullptr, nullptr};
    UIGeneralButton* mContinue = nullptr;
    EFPHighscoreTable mTable;
    ProtectedValue mPoints;
    ProtectedValue mPlayTime;
    float mMedalX[3] = {0.0f, 0.0f, 0.0f};
};
