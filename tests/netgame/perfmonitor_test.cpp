// The performance monitor through a match: warm-up, the host's health from held steps,
// the one warning per match with its precedence, and the frame time's clamp.
#include "Game/state/Game.h"
#include "Game/state/GameDisplay.h"
#include "Game/state/SessionType.h"
#include "net/game/perfmonitor.h"
#include "re_dodeziz/stringtable.h"
#include "support/consolemark.h"
#include "ui/TimeManager.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using testsupport::ConsoleMark;

// The clock the monitor reads, in seconds. It is a global because SetNetTimeSource takes a plain
// function, and it moves only when a test moves it.
double g_monitorNow = 0.0;
double MonitorTime() {
    return g_monitorNow;
}
// With 1 a new sample replaces the smoothed value at once; with 0 it changes nothing.
float g_weight = 1.0f;
float TestWeight(float, float) {
    return g_weight;
}

class ChatDisplay : public EGameDisplay {
public:
    void ShowChatLine(const std::u16string& sender, const std::u16string& text) override {
        lines.push_back({sender, text});
    }
    std::vector<std::pair<std::u16string, std::u16string>> lines;
};

class PerfMonitorTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_monitorNow = 500.0;
        Game::SetNetTimeSource(MonitorTime);
        previous = GetGameDisplay();
        SetGameDisplay(&display);
        // Drops a monitor left by an earlier test, so the first Get makes a new one under the fake
        // clock.
        EPerformanceMonitor::DestroyInstance();
    }
    void TearDown() override {
        EPerformanceMonitor::SetWeight(nullptr);
        EPerformanceMonitor::DestroyInstance();
        SetGameDisplay(previous);
        Game::SetNetTimeSource(nullptr);
    }
    // Fetched anew on each call, because a test may destroy the instance in between.
    EPerformanceMonitor& Monitor() { return EPerformanceMonitor::Get(); }
    // Enters a match of the type and lets the warm-up pass.
    void EnterMatch(int type) {
        // The first Update notices the new type and starts the warm-up. 29.99 s is just too short,
        // and the further 0.01 s completes the 30. That last short frame also counts as 100 frames
        // a second, so a weight of 1 leaves no low rate behind.
        game.SetSessionType(type);
        Monitor().Update(&game);
        g_monitorNow += 29.99;
        Monitor().Update(&game);
        EXPECT_FALSE(Monitor().IsWarmUpDone());
        g_monitorNow += 0.01;
        Monitor().Update(&game);
        ASSERT_TRUE(Monitor().IsWarmUpDone());
    }
    void Frame(double seconds) {
        // The clock moves first, so the Update sees a frame of exactly this length.
        g_monitorNow += seconds;
        Monitor().Update(&game);
    }
    void Held(int n) {
        for (int i = 0; i < n; ++i) Monitor().OnStepHeld();
    }

    Game game;
    ChatDisplay display;
    EGameDisplay* previous = nullptr;
};

TEST_F(PerfMonitorTest, TheProgramsWeightKeepsFrameRateAndPingAtTheirStart) {
    EXPECT_EQ(GetSmoothingWeight(0.1f, 0.01f), 0.0f);
    game.GetPlayer(game.GetLocalPlayerIndex()).SetPing(900.0f);
    EnterMatch(10);
    // Half-second frames and a ping of 900 would both call for a warning if they counted. With the
    // program's weight of 0 the rate stays at 50 and the ping at 0.
    for (int i = 0; i < 20; ++i) Frame(0.5);
    EXPECT_FLOAT_EQ(Monitor().GetFrameRate(), 50.0f);
    EXPECT_FLOAT_EQ(Monitor().GetPing(), 0.0f);
    EXPECT_TRUE(display.lines.empty());
}

TEST_F(PerfMonitorTest, HeldStepsWearTheHostsHealthDownToOneWarning) {
    EnterMatch(10);
    ConsoleMark mark;
    Held(9);
    // The figures fit a loss of 1 percent per held step: 100 times 0.99 to the 9th is 91.35.
    EXPECT_NEAR(Monitor().GetHostHealth(), 91.35f, 0.005f);
    Held(5);
    EXPECT_NEAR(Monitor().GetHostHealth(), 91.35f, 0.005f) << "the 10th and later held steps count nothing";
    Frame(0.05);
    EXPECT_TRUE(display.lines.empty());
    Monitor().OnStepRun();
    // A step that runs wins back a hundredth of what is missing: 91.35 + 0.01 * 8.65 = 91.44. It
    // also ends the row of held steps, so the next nine count again and lead to 91.44 * 0.9135 =
    // 83.53.
    EXPECT_NEAR(Monitor().GetHostHealth(), 91.44f, 0.005f);
    Held(9);
    EXPECT_NEAR(Monitor().GetHostHealth(), 83.53f, 0.005f);
    Frame(0.05);
    ASSERT_EQ(display.lines.size(), 1u);
    EXPECT_EQ(display.lines[0].first, std::u16string(EGameDisplay::kSystemSender));
    EXPECT_TRUE(Monitor().HasWarned());
    bool printed = false;
    // rfind from position 0 only matches at the start of the line.
    for (const std::string& line : mark.Since()) printed |= line.rfind("!performance warning: ", 0) == 0;
    EXPECT_TRUE(printed);
    Held(100);
    for (int i = 0; i < 10; ++i) Frame(0.05);
    EXPECT_EQ(display.lines.size(), 1u) << "one warning per match";

    // A new match starts over.
    game.SetSessionType(0);
    // The monitor has to see type 0 in an Update; setting 0 and then 10 without one would look
    // like the same match.
    Monitor().Update(&game);
    game.SetSessionType(10);
    Monitor().Update(&game);
    EXPECT_FALSE(Monitor().HasWarned());
    EXPECT_FLOAT_EQ(Monitor().GetHostHealth(), 100.0f);
}

TEST_F(PerfMonitorTest, NothingIsShownDuringTheWarmUp) {
    game.SetSessionType(10);
    Monitor().Update(&game);
    // Health already falls during the warm-up, here to 83.53; only the warning waits.
    Held(9);
    Monitor().OnStepRun();
    Held(9);
    for (int i = 0; i < 29; ++i) Frame(1.0);
    EXPECT_TRUE(display.lines.empty());
    Frame(1.0);
    EXPECT_EQ(display.lines.size(), 1u) << "at 30 s the low health shows";
}

TEST_F(PerfMonitorTest, TheWarningsPrecedenceWithAWeightOfOne) {
    EPerformanceMonitor::SetWeight(TestWeight);
    g_weight = 1.0f;
    struct Case {
        int type;
        double frame;
        float ping;
        int held;
        const char16_t* expected; // the text looked up: the identifier itself without a table
    };
    // The simulation runs 20 steps a second.
    const Case cases[] = {
        {10, 0.1, 900.0f, 9 + 9, u"ID_MULTIPLAYER_CLIENTFPS"},
        {12, 0.1, 900.0f, 18, u"ID_MULTIPLAYER_SERVERFPS_SERVER"},
        {12, 0.06, 900.0f, 18, u"ID_MULTIPLAYER_SERVERFPS_CLIENT"},
        {10, 0.02, 900.0f, 0, u"ID_MULTIPLAYER_PING"},
        {10, 0.02, 500.0f, 0, nullptr},
        {12, 0.06, 0.0f, 0, nullptr},
    };
    for (const Case& c : cases) {
        EPerformanceMonitor::DestroyInstance();
        display.lines.clear();
        game.SetSessionType(0);
        game.GetPlayer(game.GetLocalPlayerIndex()).SetPing(0.0f);
        EnterMatch(c.type);
        // Raised only after the warm-up. With a weight of 1 a ping of 900 would bring the warning
        // already in the last Update of EnterMatch.
        game.GetPlayer(game.GetLocalPlayerIndex()).SetPing(c.ping);
        if (c.held) {
            // Eighteen in a row would count as nine, so a step has to run in between.
            Held(9);
            Monitor().OnStepRun();
            Held(9);
        }
        Frame(c.frame);
        if (!c.expected) {
            EXPECT_TRUE(display.lines.empty()) << c.type << " " << c.frame;
            continue;
        }
        ASSERT_EQ(display.lines.size(), 1u) << c.type << " " << c.frame;
        // Looked up the same way as the shown text, so the comparison holds with or without a
        // loaded table.
        const BLWString text = GetStringTable()->Lookup(BLWString(c.expected));
        EXPECT_EQ(display.lines[0].second, std::u16string(text.GetText())) << c.type << " " << c.frame;
    }
}

TEST_F(PerfMonitorTest, TheFrameTimeIsClamped) {
    EPerformanceMonitor::SetWeight(TestWeight);
    g_weight = 1.0f;
    game.GetPlayer(game.GetLocalPlayerIndex()).SetPing(0.0f);
    EnterMatch(12);
    // Would be 10000 frames a second; the shortest frame counted is 0.001 s, which gives 1000.
    Frame(0.0001);
    EXPECT_FLOAT_EQ(Monitor().GetFrameRate(), 1000.0f);
    // Leaves the match so that the next one starts with no warning given.
    game.SetSessionType(0);
    Monitor().Update(&game);
    EnterMatch(12);
    EXPECT_FALSE(Monitor().HasWarned());
    // Counted as 0.2 s, and 1 / 0.2 is 5 frames a second, still low enough for the warning.
    Frame(2.0);
    EXPECT_FLOAT_EQ(Monitor().GetFrameRate(), 5.0f) << "a frame above 0.2 s counts as 0.2 s";
    EXPECT_TRUE(Monitor().HasWarned());
}

} // namespace
