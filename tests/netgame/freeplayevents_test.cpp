// A client's freeplay during a match: what the host's incidents, score, money, end of
// match and awards show on it, with the records' bytes.
#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3Radar.h"
#include "Game/common/memoryarchive.h"
#include "Game/common/serialstringtable.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/EFreeplayDisplay.h"
#include "Game/state/Game.h"
#include "Game/state/GameDisplay.h"
#include "Game/state/GameVariables.h"
#include "Game/state/Player.h"
#include "Game/state/SessionType.h"
#include "net/game/mpeventtable.h"
#include "net/mpfreeplayevents.h"
#include "netgame/hostevents.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/stringtable.h"
#include "re_dodeziz/variable.h"
#include "support/bytebuilder.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using hostevents::RecordOf;
using hostevents::RunOnClient;

// Keeps each text in the order it was set, so a test sees repeated or surplus updates as well as
// the last value.
struct PointsDisplay : EFreeplayDisplay {
    void SetPointsText(const char* text) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

// Returns the texts and checks on the way that red and blue are full in each message. These are
// EXPECTs, so a wrong colour fails the test but the texts still come back.
std::vector<std::u16string> TickerTexts() {
    std::vector<std::u16string> texts;
    for (const auto& m : SW3Interface::GetTickerMessages()) {
        EXPECT_EQ(1.0f, m.red);
        EXPECT_EQ(1.0f, m.blue);
        texts.push_back(m.text);
    }
    return texts;
}

// Plays a client as player 2 with a freeplay and a noting display. Ticker, chat, radar pings and
// end screens are shared by the process, so they are emptied both before and after each test.
class FreeplayEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.SetSessionType(session::Client);
        game.SetLocalPlayerIndex(2);
        // Players 0 and 2 get names because the award messages print them; 2 is also the local
        // player.
        game.SetPlayerName(0, u"Ada");
        game.SetPlayerName(2, u"Cy");
        SetFreeplayDisplay(&display);
        SW3Interface::ClearTickerMessages();
        SW3Interface::ClearChatLines();
        SW3Interface::ResetMatchEndScreens();
        CSw3Radar::ClearPings();
        // The separator is a global setting: its value is kept here and put back in TearDown, so
        // later tests find it unchanged.
        separator = s_thousands_separator.GetString();
        // Fixed to a comma so that 1500 reads "1,500" whatever the setting was before.
        s_thousands_separator.SetString(",");
        // The points go in as text, already grouped, so both places are %s: 1500 and the house
        // fire give "+1,500 for House fire".
        StringTable().Add(u"ID_FREEPLAY_POINTS", u"+%s for %s");
        StringTable().Add(u"ID_FREEPLAY_EVENT_FAILED", u"%s failed");
        StringTable().Add(u"ID_HOUSEFIRE", u"House fire");
        StringTable().Add(u"ID_MULTIPLAY_REPORTAWARDSTATE_1", u"%s earned an award");
        // Used for every count but one: 0 and 2 take this wording, 1 takes the text above.
        StringTable().Add(u"ID_MULTIPLAY_REPORTAWARDSTATE_MORE", u"%s earned %d awards");
        StringTable().Add(u"ID_MULTIPLAY_REPORTAWARD", u"%s is honoured");
    }
    void TearDown() override {
        // The display is a member and is destroyed after TearDown, so the global pointer to it has
        // to be cleared first.
        SetFreeplayDisplay(nullptr);
        s_thousands_separator.SetString(separator);
        SetActiveModVariable("");
        SW3Interface::ClearTickerMessages();
        SW3Interface::ClearChatLines();
        SW3Interface::ResetMatchEndScreens();
        CSw3Radar::ClearPings();
    }
    static BLStringTable& StringTable() { return *GetStringTable(); }

    // Declared first, so the game exists before the freeplay is built and is destroyed after it.
    Game game;
    EFreeplay freeplay;
    PointsDisplay display;
    BLString separator;
};

TEST(FreeplayEventBytes, RecordsHaveTheirExactBytes) {
    // The type number comes first, then the fields in the constructor's order.
    EXPECT_EQ(ByteBuilder().I32(25).I32(1234).bytes, RecordOf(new MPFreeplayMoneyLeft(1234)));
    EXPECT_EQ(ByteBuilder().I32(85).I32(2).I32(1).bytes, RecordOf(new MPReportAwardsEvent(2, 1)));
    EXPECT_EQ(ByteBuilder().I32(54).I32(500).Wide(u"ID_R").Wide(u"ID_D").bytes,
              RecordOf(new MPMatchFinishedEvent(500, u"ID_R", u"ID_D")));
    EXPECT_EQ(ByteBuilder().I32(87).Narrow("web").bytes, RecordOf(new MPPublishScoreEvent("web")));
    // A record without fields is its type number and nothing more.
    EXPECT_EQ(ByteBuilder().I32(88).bytes, RecordOf(new MPScoreNotPublished));
}

TEST_F(FreeplayEventsTest, AnIncidentIsListedPingedAndMarkedFinished) {
    // The finish finds its incident by the number 7. Its name differs from the shown one, and the
    // checks below expect the first name to stay.
    RunOnClient({new MPShowFreeplayEvent(7, 12, VisVector_cl(100, 200, 0), BLString("ID_HOUSEFIRE")),
                 new MPShowFreeplayEvent(8, 0, VisVector_cl(5, 6, 0), BLString("ID_HOUSEFIRE")),
                 new MPFinishFreeplayEvent(7, true, 300, BLString("EFPEventHouseFire"))});
    EXPECT_EQ(2, freeplay.GetShownIncidentCount());
    ASSERT_EQ(2u, freeplay.GetShownIncidents().size());
    const EFreeplay::ShownIncident& first = freeplay.GetShownIncidents()[0];
    EXPECT_EQ(12, first.objectId);
    EXPECT_STREQ("ID_HOUSEFIRE", first.name.GetText());
    EXPECT_TRUE(first.finished);
    EXPECT_TRUE(first.success);
    EXPECT_EQ(300, first.points);
    // Finishing incident 7 must leave incident 8 open, although both carry the same name.
    EXPECT_FALSE(freeplay.GetShownIncidents()[1].finished);
    // Both incidents ping, even the one whose object is 0, and in the order they were shown.
    ASSERT_EQ(2u, CSw3Radar::GetShownPings().size());
    EXPECT_FLOAT_EQ(100.0f, CSw3Radar::GetShownPings()[0].x);
    EXPECT_FLOAT_EQ(200.0f, CSw3Radar::GetShownPings()[0].y);
}

TEST_F(FreeplayEventsTest, TheScoreShowsOnTheNavigatorAndANamedIncidentInTheTicker) {
    RunOnClient({new MPFreeplayScore(1500, 0, BLString())});
    EXPECT_EQ(1500, freeplay.GetPoints());
    // The navigator gets the plain number, while the ticker groups its thousands.
    EXPECT_EQ((std::vector<std::string>{"1500"}), display.shown);
    EXPECT_TRUE(TickerTexts().empty()) << "no name, no message";

    // The first number is the new total and the second the gain: the points become 3000, the
    // ticker speaks of 1,500.
    RunOnClient({new MPFreeplayScore(3000, 1500, BLString("ID_HOUSEFIRE")),
                 new MPShowFreeplayEventFailedEvent(BLString("ID_HOUSEFIRE"))});
    EXPECT_EQ(3000, freeplay.GetPoints());
    EXPECT_EQ((std::vector<std::u16string>{u"+1,500 for House fire", u"House fire failed"}), TickerTexts());
}

TEST_F(FreeplayEventsTest, MoneyAndTheEndOfTheMatchComeFromTheHost) {
    RunOnClient({new MPFreeplayMoneyLeft(4321)});
    EXPECT_EQ(4321, freeplay.GetMoney());
    EXPECT_FALSE(freeplay.IsMatchFinished());
    RunOnClient({new MPMatchFinishedEvent(777, u"ID_TIME_UP", u"ID_DETAIL")});
    // The final score travels with the end of the match and is taken as it is, with no score
    // record before it.
    EXPECT_EQ(777, freeplay.GetPoints());
    EXPECT_TRUE(freeplay.IsMatchFinished());
    EXPECT_EQ(u"ID_TIME_UP", std::u16string(freeplay.GetMatchFinishReason().View()));
    EXPECT_EQ(u"ID_DETAIL", std::u16string(freeplay.GetMatchFinishDetail().View()));
}

TEST_F(FreeplayEventsTest, AwardsAreAnnouncedByCountAndOnlyForRealPlayers) {
    // Valid players are 0 to 3. The records for -1 and 4 must be dropped, not clamped to the
    // nearest player, where their count of 9 would show up.
    RunOnClient({new MPReportAwardsEvent(0, 1), new MPReportAwardsEvent(2, 0), new MPReportAwardsEvent(2, 2),
                 new MPReportAwardsEvent(-1, 9), new MPReportAwardsEvent(4, 9)});
    EXPECT_EQ(
        (std::vector<std::u16string>{u"Ada earned an award", u"Cy earned 0 awards", u"Cy earned 2 awards"}),
        TickerTexts());
    // The count in the record replaces the player's own, so 2 for player 2 comes from the last
    // record, not from a sum.
    EXPECT_EQ(1, game.GetPlayer(0).GetAwardCount()) << "-1 is not player 0";
    EXPECT_EQ(2, game.GetPlayer(2).GetAwardCount());
    EXPECT_EQ(0, game.GetPlayer(3).GetAwardCount()) << "4 is not player 3";

    // Player 7 does not exist, so one chat line is left of the two records.
    RunOnClient({new MPReportAwardReceptionEvent(0), new MPReportAwardReceptionEvent(7)});
    ASSERT_EQ(1u, SW3Interface::GetChatLines().size());
    EXPECT_EQ(u"\u0001", SW3Interface::GetChatLines()[0].sender);
    EXPECT_EQ(u"Ada is honoured", SW3Interface::GetChatLines()[0].text);
    EXPECT_EQ(0, SW3Interface::GetMatchEndScreens().trophyOpens) << "the trophy is the local player's";
    // Player 2 is the local one, so this time the trophy opens.
    RunOnClient({new MPReportAwardReceptionEvent(2)});
    EXPECT_EQ(1, SW3Interface::GetMatchEndScreens().trophyOpens);
}

// The client queue as "type:player[:awards]" lines.
std::vector<std::string> AwardRecords(const Game& game) {
    std::vector<std::string> out;
    for (const auto& event : game.GetClientQueue()) {
        // The queue may hold other kinds of events too; those match neither cast and are skipped.
        if (const auto* awards = dynamic_cast<const MPReportAwardsEvent*>(event.get()))
            out.push_back("85:" + std::to_string(awards->mPlayer) + ":" + std::to_string(awards->mAwards));
        else if (const auto* got = dynamic_cast<const MPReportAwardReceptionEvent*>(event.get()))
            out.push_back("86:" + std::to_string(got->mPlayer));
    }
    return out;
}

// On the host a player earns an award with each medal of his star level (two stars a
// medal here): everyone's count goes to the clients and into the ticker, the chat names
// the one who earned it, and only the host's own award opens the trophy here. A star level
// between medals and a client's counting report nothing.
TEST_F(FreeplayEventsTest, TheHostReportsAnAwardWithEachMedalOfAStarLevel) {
    // Overrides the client set in SetUp, since awards are counted on the host.
    game.SetSessionType(session::Host);
    game.SetLocalPlayerIndex(0);
    // The reports cover the players in use, which is why the records below name 0 and 2 but not 1
    // and 3.
    for (int i : {0, 2}) game.GetPlayer(i).SetInUse(true);
    game.SetPlayerName(0, u"Ada");
    game.SetPlayerName(2, u"Cy");
    freeplay.SetStarsPerMedal(2);
    IndividualScoreTable table; // a star every 1000 points
    table.points[ECS_TREAT] = 1000;
    game.SetScoreTable(&table);
    // Drops what the preparation queued, so the comparisons see award records alone.
    game.ClearClientQueue();

    // One treatment gives 1000 points and so one star, half of the two a medal takes: nothing is
    // reported yet.
    game.AddPlayerCounter(2, ECS_TREAT); // star 1
    EXPECT_TRUE(AwardRecords(game).empty());
    EXPECT_TRUE(SW3Interface::GetTickerMessages().empty());
    game.AddPlayerCounter(2, ECS_TREAT); // star 2: the first medal
    EXPECT_EQ(1, game.GetPlayer(2).GetAwardCount());
    // The counts of all players in use come first, then the one who earned the award.
    EXPECT_EQ((std::vector<std::string>{"85:0:0", "85:2:1", "86:2"}), AwardRecords(game));
    EXPECT_EQ((std::vector<std::u16string>{u"Ada earned 0 awards", u"Cy earned an award"}), TickerTexts());
    ASSERT_EQ(1u, SW3Interface::GetChatLines().size());
    EXPECT_EQ(u"\u0001", SW3Interface::GetChatLines()[0].sender);
    EXPECT_EQ(u"Cy is honoured", SW3Interface::GetChatLines()[0].text);
    EXPECT_EQ(0, SW3Interface::GetMatchEndScreens().trophyOpens) << "the trophy is Cy's, on his machine";

    game.ClearClientQueue();
    SW3Interface::ClearTickerMessages();
    // Medals fall at stars 2 and 4, so the three records appear twice, with player 0's count going
    // from 1 to 2 while player 2 keeps his 1.
    for (int i = 0; i < 4; ++i) game.AddPlayerCounter(0, ECS_TREAT); // stars 1 to 4: two medals
    EXPECT_EQ(2, game.GetPlayer(0).GetAwardCount());
    EXPECT_EQ((std::vector<std::string>{"85:0:1", "85:2:1", "86:0", "85:0:2", "85:2:1", "86:0"}),
              AwardRecords(game));
    // Player 0 is local here, so each of his two medals opens the trophy; Cy's had opened none.
    EXPECT_EQ(2, SW3Interface::GetMatchEndScreens().trophyOpens);

    game.ClearClientQueue();
    game.SetSessionType(session::Client);
    // These two would bring player 2 to star 4 and a second medal on a host; on a client his count
    // stays 1.
    game.AddPlayerCounter(2, ECS_TREAT);
    game.AddPlayerCounter(2, ECS_TREAT);
    EXPECT_EQ(1, game.GetPlayer(2).GetAwardCount()) << "a client takes the host's counts";
    EXPECT_TRUE(AwardRecords(game).empty());
    // The table is a local of this test and the game outlives it, so the game must let go of the
    // pointer first.
    game.SetScoreTable(nullptr);
}

// The lobby finish dialog words the result by its own rule; the events only bring it.
struct LobbyFinishDisplay : EGameDisplay {
    // Both results go into one list, so their order can be checked as well as their text.
    void ShowScorePublished(const std::string& text) override { calls.push_back("published:" + text); }
    void ShowScoreNotPublished() override { calls.push_back("not published"); }
    std::vector<std::string> calls;
};

TEST_F(FreeplayEventsTest, TheHostsResultEventsReachTheLobbyFinishDialog) {
    LobbyFinishDisplay finish;
    // The current display is put back before the comparison, because the one set here is a local
    // that ends with the test.
    EGameDisplay* previous = GetGameDisplay();
    SetGameDisplay(&finish);
    RunOnClient({new MPScoreNotPublished, new MPPublishScoreEvent("abcdef")});
    SetGameDisplay(previous);
    EXPECT_EQ(finish.calls, (std::vector<std::string>{"not published", "published:abcdef"}));
}

} // namespace
