/*
 * Checks how finished freeplay incidents, the time played and the success streak unlock numbered
 * achievements. Most tests call Begin to tell the game and the EFreeplay which mode is played,
 * then Solve, which finishes a short-lived event under a chosen class name. Results are read from
 * the table behind GetAchievements() and from the display log, where an unlock appears as
 * "achievement" plus its number. That table is shared, so the fixture empties it before and after
 * each test, and tests that loop over modes empty it again for each row.
 */
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEvent.h"
#include "Game/mission/EAchievements.h"
#include "tests/Game/freeplay/freeplayfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using freeplaytest::FreeplayTest;

namespace {

// Plays any kind of incident: the achievement lists go by the class name handed to the
// constructor, so one type can pass for a listed kind or an unlisted one.
class AchievementTestEvent : public EFPEvent {
public:
    explicit AchievementTestEvent(const char16_t* name) : EFPEvent(BLWString(name)) {
        mDisplayName = BLWString(u"ID_") + BLWString(name);
    }
    int32_t GetScore() override { return 10; }
    float GetFrequency() override { return 0.0f; }
    int Start(VisVector_cl& /*position*/, EGenericObject*& /*focus*/, bool /*overLimit*/) override {
        return 2;
    }
    void Update() override {}
};

// Every test starts from an empty table that names no file (nothing is written).
class FreeplayAchievementTest : public FreeplayTest {
protected:
    FreeplayAchievementTest() { *GetAchievements() = EAchievements(); }
    // Session type 0 undoes the 3 that the multiplayer tests set.
    ~FreeplayAchievementTest() override {
        *GetAchievements() = EAchievements();
        game->SetSessionType(0);
    }
    // The map number goes to the game alone, while StartSession gets the same file for each
    // number. The tests for maps 5 and 6 therefore exercise rules that depend on the number, not
    // on the file name.
    void Begin(int mode, int map) {
        game->SetFreeplay(mode, map);
        freeplay.StartSession(mode, u"2012_fp1.q4m");
    }
    void Solve(const char16_t* className, bool success = true) {
        AchievementTestEvent event(className);
        event.SetRunning();
        event.Finish(success, false);
    }
    static EAchievements& Table() { return *GetAchievements(); }

    EFreeplay freeplay;
};

TEST_F(FreeplayAchievementTest, TheHundredthSolvedIncidentUnlocksTheCounterOfItsSideOnce) {
    struct Row {
        int mode;
        int session;
        // A pointer to member lets one loop check both counters: mValue1 for modes 0 and 1,
        // mValue2 for modes 3 and 4.
        int32_t EAchievements::*counter;
        int number;
    };
    for (const Row& row : {Row{0, 0, &EAchievements::mValue1, 35}, Row{1, 0, &EAchievements::mValue1, 35},
                           Row{3, 3, &EAchievements::mValue2, 37}, Row{4, 3, &EAchievements::mValue2, 37}}) {
        Table() = EAchievements();
        freeplayDisplay.log.clear();
        Begin(row.mode, 1);
        game->SetSessionType(row.session);
        // Starting at 98 puts both sides of the limit within three solves: 99 leaves it locked,
        // 100 unlocks it, and the third would give 101 if the counter were not held.
        Table().*row.counter = 98;
        Solve(u"EFPA");
        EXPECT_EQ(Table().*row.counter, 99) << row.mode;
        EXPECT_FALSE(Table().IsAchieved(row.number)) << row.mode;
        Solve(u"EFPA");
        Solve(u"EFPA");
        EXPECT_EQ(Table().*row.counter, 100) << "held at 100, mode " << row.mode;
        EXPECT_TRUE(Table().IsAchieved(row.number)) << row.mode;
        EXPECT_EQ(freeplayDisplay.Count("achievement " + std::to_string(row.number)), 1)
            << "shown once, mode " << row.mode;
        Solve(u"EFPA", false);
        EXPECT_EQ(Table().*row.counter, 100) << "a failure counts nothing, mode " << row.mode;
    }
}

TEST_F(FreeplayAchievementTest, OnTheFifthMapASolvedIncidentCountsTwice) {
    Begin(0, 5);
    Solve(u"EFPA");
    EXPECT_EQ(Table().mValue1, 2);
    // The table is not emptied between the two modes, so the single count of mode 2 gives 2 + 1 =
    // 3.
    Begin(2, 5);
    Solve(u"EFPA");
    EXPECT_EQ(Table().mValue1, 3) << "the campaign books money, and counts the incident once";
}

TEST_F(FreeplayAchievementTest, EveryKindOfTheBigListSolvedInMultiplayerUnlocks36) {
    Begin(3, 1);
    game->SetSessionType(3);
    // Eighteen names with one bit each. The first 17 together give bits 0 to 16, which is (1 <<
    // 17) - 1 = 131071, and the last name completes the set.
    const std::vector<const char16_t*> list = {u"EFPBombExplosion",
                                               u"EFPRiotMob",
                                               u"EFPArsonist",
                                               u"EFPEarthquake",
                                               u"EFPGasExplosion",
                                               u"EFPRunningAmok",
                                               u"EFPEventMassCarambolage",
                                               u"EFPPunchFest",
                                               u"EFPHydrophobia",
                                               u"EFPBlackout",
                                               u"EFPTerroristAttack",
                                               u"EFPTerrorists",
                                               u"EFPForestFireMP",
                                               u"EFPSwineFlu",
                                               u"EFPSmog",
                                               u"EFPJailbreak",
                                               u"EFPChopperCrash",
                                               u"EFPChristmastreeBurn"};
    Solve(u"EFPNotListed");
    EXPECT_EQ(Table().mValue3, 0) << "a class not in the list sets no bit";
    for (size_t i = 0; i + 1 < list.size(); ++i) Solve(list[i]);
    // A kind solved twice sets the same bit again, so a repeat cannot replace the kind still open.
    Solve(list[0]);
    EXPECT_EQ(Table().mValue3, (1 << 17) - 1);
    EXPECT_FALSE(Table().IsAchieved(36));
    Solve(u"efpchristmastreeburn");
    EXPECT_TRUE(Table().IsAchieved(36)) << "class names ignore case";
    EXPECT_EQ(freeplayDisplay.Count("achievement 36"), 1);
    // Emptying the mask by hand leaves the achieved mark in place, and that mark is what stops
    // further booking.
    Table().mValue3 = 0;
    Solve(u"EFPBombExplosion");
    EXPECT_EQ(Table().mValue3, 0) << "no more bits once achieved";
}

TEST_F(FreeplayAchievementTest, TheLastMapsSinglePlayerListFillsOnlyWhileArmed) {
    Begin(0, 6);
    Solve(u"EFPEventShortCircuit");
    EXPECT_EQ(Table().mRunMask, 0) << "not armed";
    for (const char16_t* name : {u"EFPEventShortCircuit", u"EFPEventCivilcarDefect", u"EFPGasExplosion",
                                 u"EFPMeteorShower", u"EFPForestFire"}) {
        // Finishing an incident clears the flag, so it has to be set anew before each one or the
        // mask would stay as it is.
        Table().mRunFlag = true;
        Solve(name);
        EXPECT_FALSE(Table().mRunFlag) << "disarmed after each";
    }
    // Five kinds fill bits 0 to 4: 1 + 2 + 4 + 8 + 16 = 31. The sixth kind, solved below,
    // completes the list.
    EXPECT_EQ(Table().mRunMask, 31);
    Table().mRunFlag = true;
    Solve(u"EFPNoSuchKind");
    EXPECT_EQ(Table().mRunMask, 31);
    EXPECT_FALSE(Table().IsAchieved(43));
    Table().mRunFlag = true;
    Solve(u"EFPChopperCrash");
    EXPECT_TRUE(Table().IsAchieved(43));
    EXPECT_EQ(freeplayDisplay.Count("achievement 43"), 1);
    // A failure disarms too.
    Table().mRunFlag = true;
    Solve(u"EFPA", false);
    EXPECT_FALSE(Table().mRunFlag);
}

TEST_F(FreeplayAchievementTest, TheLastMapsMultiplayerStreakOfTwentyUnlocks45AndAFailureBreaksIt) {
    Begin(4, 6);
    game->SetSessionType(3);
    for (int i = 0; i < 19; ++i) Solve(u"EFPA");
    EXPECT_EQ(Table().mRunCounter, 19);
    Solve(u"EFPA", false);
    EXPECT_EQ(Table().mRunCounter, 0);
    // These solves feed two things at once: the streak, which stops at 20 although 21 are solved,
    // and the list mask, where 21 incidents of one kind leave a single bit.
    for (int i = 0; i < 21; ++i) Solve(u"EFPGasExplosion");
    EXPECT_TRUE(Table().IsAchieved(45));
    EXPECT_EQ(Table().mRunCounter, 20) << "held at 20";
    EXPECT_EQ(Table().mValue14_3, 1 << 1) << "the bit of its place in the list";
    EXPECT_FALSE(Table().IsAchieved(44));
    EXPECT_EQ(EFreeplay::GetAchievementListBit(2, BLWString(u"EFPRadioactiveCloud")), 1 << 17);
    // All 18 list bits but the top one: 262143 - 131072 = 131071. One solved incident of the
    // missing kind then completes the list.
    Table().mValue14_3 = (1 << 18) - 1 - (1 << 17);
    Solve(u"EFPRadioactiveCloud");
    EXPECT_TRUE(Table().IsAchieved(44));
}

TEST_F(FreeplayAchievementTest, AnHourOfPlayAndTenSuccessesInARowUnlockTheModesOwn) {
    // hour and streak hold the achievement numbers expected for a mode; -1 means that none may
    // unlock. The last row repeats mode 3 with three players instead of four: the hour no longer
    // counts, the streak still does.
    struct Row {
        int mode;
        int session;
        int players;
        int hour; // -1: none
        int streak;
    };
    for (const Row& row : {Row{0, 0, 1, 20, 18}, Row{1, 0, 1, 23, 21}, Row{2, 0, 1, -1, -1},
                           Row{3, 3, 4, 26, 24}, Row{4, 3, 4, 29, 27}, Row{3, 3, 3, -1, 24}}) {
        Table() = EAchievements();
        freeplayDisplay.log.clear();
        Begin(row.mode, 1);
        game->SetSessionType(row.session);
        for (int i = 0; i < 4; ++i) game->GetPlayer(i).SetInUse(i < row.players);
        // The clock starts 0.1 s short of an hour, so the two updates below carry it there. A
        // streak of 9 is one short of its goal and must not unlock anything yet.
        freeplay.mPlaySeconds = 3599.9f;
        freeplay.mSuccessStreak = 9;
        freeplay.UpdateAchievements();
        freeplay.UpdateAchievements();
        int unlocked = 0;
        // Counting over the whole table also catches an unlock booked under a wrong number.
        for (int n = 0; n < EAchievements::kCount; ++n) unlocked += Table().IsAchieved(n);
        EXPECT_EQ(unlocked, row.hour >= 0 ? 1 : 0) << "mode " << row.mode << " players " << row.players;
        if (row.hour >= 0) EXPECT_TRUE(Table().IsAchieved(row.hour)) << row.mode;
        freeplay.mSuccessStreak = 10;
        freeplay.UpdateAchievements();
        freeplay.UpdateAchievements();
        if (row.streak >= 0) {
            EXPECT_TRUE(Table().IsAchieved(row.streak)) << row.mode;
            EXPECT_EQ(freeplayDisplay.Count("achievement " + std::to_string(row.streak)), 1) << row.mode;
        }
        freeplay.mSuccessStreak = 11;
        // Taking the mark away makes a second unlock possible, so an unchanged count shows that a
        // streak of 11 does not trigger one. Index 0 is used where the row has no number, because
        // -1 would lie outside mRecords.
        Table().mRecords[row.streak >= 0 ? row.streak : 0].mAchieved = false;
        freeplay.UpdateAchievements();
        EXPECT_EQ(freeplayDisplay.Count("achievement " + std::to_string(row.streak)), row.streak >= 0 ? 1 : 0)
            << "only the tenth in a row, mode " << row.mode;
    }
    for (int i = 0; i < 4; ++i) game->GetPlayer(i).SetInUse(false);
}

} // namespace
