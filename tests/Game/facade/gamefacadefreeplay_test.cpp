// The facade's freeplay parameters and the scripts' own tasks: where they are refused,
// the identifiers, the points and what the panels and the clients hear.

#include "../commands/commandtestutil.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/EFreeplayDisplay.h"
#include "Game/freeplay/events/EFPEvent.h"
#include "Game/mission/EMission.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "net/mpfreeplayevents.h"

#include "tests/Game/scene/scenefixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace commandtest;

// Writes every kind of call into one list, so the tests check the order between calls as well as
// their content. Positions are cut to whole numbers.
class GameFacadeFreeplayPanels : public EFreeplayDisplay {
public:
    std::vector<std::string> calls;
    // Keeps x, the actor number and the key; y and z are dropped, so these lines say nothing about
    // them.
    void AddEvent(const BLWString& textId, float x, float, float, int actorId, int key) override {
        calls.push_back("add " + Narrow(textId) + " " + std::to_string(int(x)) + " " +
                        std::to_string(actorId) + " " + std::to_string(key));
    }
    void AddMinimapMarker(const VisVector_cl& at) override {
        calls.push_back("radar " + std::to_string(int(at.x)));
    }
    void SetEventState(int key, bool solved, int value) override {
        calls.push_back("state " + std::to_string(key) + (solved ? " solved " : " failed ") +
                        std::to_string(value));
    }
    void SetPointsText(const char* text) override { calls.push_back(std::string("points ") + text); }
    void PlayLocalSample(const char16_t* file) override {
        calls.push_back("sample " + Narrow(BLWString(file)));
    }
};

class GameFacadeFreeplayTest : public ::testing::Test {
protected:
    // The panels are registered before the freeplay is built, so they can hear it from its first
    // moment. Tests start in freeplay mode 0.
    void SetUp() override {
        game.MakeCurrent();
        SetFreeplayDisplay(&panels);
        freeplay = std::make_unique<EFreeplay>();
        game.SetFreeplay(0, 1);
    }
    // The freeplay goes first, while the panels are still registered. The display pointer is
    // cleared before the panels member dies, so it never points to a dead object.
    void TearDown() override {
        freeplay.reset();
        SetRunningMission(nullptr);
        SetFreeplayDisplay(nullptr);
    }
    CommandWorld world;
    scenetest::TempMod mod;
    scenetest::ScopedScene scene;
    Game game;
    GameFacadeFreeplayPanels panels;
    std::unique_ptr<EFreeplay> freeplay;
};

TEST_F(GameFacadeFreeplayTest, TasksCountFromAMillionAndAreRefusedWhereTheyHaveNoPlace) {
    // Each accepted task gives two calls, the event and then its radar marker. The -1 in the line
    // is the actor number, as a script's task belongs to no actor.
    EXPECT_EQ(Game::AddFreeplayTask("Find the cat", 100, 200, 0, 3), 1000000);
    EXPECT_EQ(Game::AddFreeplayTask("Find the dog", 300, 0, 0, 3), 1000001);
    EXPECT_EQ(panels.calls, (std::vector<std::string>{"add Find the cat 100 -1 1000000", "radar 100",
                                                      "add Find the dog 300 -1 1000001", "radar 300"}));
    EXPECT_TRUE(game.GetClientQueue().empty()) << "a single-player game tells nobody";
    // A missing text gives the same -1 as a task refused for its place.
    EXPECT_EQ(Game::AddFreeplayTask(nullptr, 0, 0, 0, 0), -1);

    // Each row has one reason for refusal: a session type of 6, 8, 10 or 11, the freeplay mode 2,
    // or no freeplay at all.
    struct Case {
        int type;
        int mode;
        bool freeplay;
    } refused[] = {{6, 0, true}, {8, 0, true}, {10, 0, true}, {11, 0, true}, {0, 2, true}, {0, 0, false}};
    for (const Case& c : refused) {
        game.SetSessionType(c.type);
        // Clears what the round before set. Otherwise the last row would still be in mode 2 and be
        // refused for that instead of for the absent freeplay.
        game.ClearFreeplayFlag();
        if (c.freeplay) game.SetFreeplay(c.mode, 1);
        panels.calls.clear();
        EXPECT_EQ(Game::AddFreeplayTask("x", 0, 0, 0, 0), -1) << c.type << " " << c.mode;
        // The number belongs to a task added above, so it is a known one. False is also the answer
        // on success; the empty panel list is the real evidence.
        EXPECT_FALSE(Game::FinishFreeplayTask(1000000, true, 50));
        EXPECT_TRUE(panels.calls.empty()) << c.type << " " << c.mode;
    }
}

TEST_F(GameFacadeFreeplayTest, AHostTellsItsClientsOfTasksAndPoints) {
    game.SetSessionType(3);
    game.SetFreeplay(3, 1);
    const int id = Game::AddFreeplayTask("Rescue", 10, 20, 30, 1);
    ASSERT_EQ(id, 1000000);
    ASSERT_EQ(game.GetClientQueue().size(), 1u);
    // The cast gives null for any other kind of event, and the check after it stops the test
    // before the pointer is used.
    auto* shown = dynamic_cast<MPShowFreeplayEvent*>(game.GetClientQueue()[0].get());
    ASSERT_NE(shown, nullptr);
    // Clients get the number the host handed out, so a later message about the task can name it.
    EXPECT_EQ(shown->mNumber, id);
    EXPECT_EQ(shown->mPosition.z, 30.0f);
    // Finishing adds one message, and it carries the task's 50 points rather than a total.
    EXPECT_FALSE(Game::FinishFreeplayTask(id, true, 50));
    ASSERT_EQ(game.GetClientQueue().size(), 2u);
    auto* score = dynamic_cast<MPFreeplayScore*>(game.GetClientQueue()[1].get());
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->mPoints, 50);
}

TEST_F(GameFacadeFreeplayTest, AFinishedTaskAddsPointsOnlyWithAModificationButAlwaysShowsThem) {
    // A start value other than zero tells an unchanged total, 120, from one that was reset or
    // raised.
    freeplay->SetPoints(120);
    const int id = Game::AddFreeplayTask("Rescue", 0, 0, 0, 1);
    panels.calls.clear();
    EXPECT_FALSE(Game::FinishFreeplayTask(id, true, 50)) << "always false";
    EXPECT_EQ(freeplay->GetPoints(), 120) << "the plain game keeps its points";
    // The points text shows the total, still 120, while the state line carries the task's own 50.
    EXPECT_EQ(panels.calls, (std::vector<std::string>{"points 120", "sample mod:Audio/FX/misc/points.wav",
                                                      "state 1000000 solved 50"}));
    // The modification is set for this one call and removed at once. The total goes from 120 to
    // 120 + 50 = 170, and the calls below run as the plain game again.
    SetActiveModVariable("testmod");
    EXPECT_FALSE(Game::FinishFreeplayTask(id, true, 50));
    SetActiveModVariable("");
    EXPECT_EQ(freeplay->GetPoints(), 170) << "a modification's tasks earn points";
    panels.calls.clear();
    // A failed task touches neither the points text nor the sample, yet its 50 is still passed on
    // with the state.
    EXPECT_FALSE(Game::FinishFreeplayTask(id, false, 50));
    EXPECT_EQ(panels.calls, std::vector<std::string>{"state 1000000 failed 50"});
    panels.calls.clear();
    EXPECT_FALSE(Game::FinishFreeplayTask(999999, true, 50));
    EXPECT_TRUE(panels.calls.empty()) << "not one of the scripts' tasks";
}

TEST_F(GameFacadeFreeplayTest, TheParametersAreTheFreeplaysOutsideTheStaticCampaign) {
    // Nothing has been set yet, so 30 is the value a new freeplay starts with.
    EXPECT_EQ(Game::GetMaxParkingSpace(), 30);
    Game::SetMaxParkingSpace(12);
    // Read from the object itself, so a getter and setter that agreed only with each other would
    // not pass.
    EXPECT_EQ(freeplay->mParameters.mMaxParkingSpace, 12);
    Game::SetEventFrequencyFactor(2.5f);
    EXPECT_EQ(Game::GetEventFrequencyFactor(), 2.5f);
    Game::SetActivePlayerSwitchTime(45.0f);
    EXPECT_EQ(Game::GetActivePlayerSwitchTime(), 45.0f);
    EXPECT_FALSE(Game::IsRadioactiveCloudRunning());

    // In mode 2 the setter is ignored and the getters answer zero, even though the freeplay still
    // holds 12 and 2.5.
    game.SetFreeplay(2, 1);
    Game::SetMaxParkingSpace(99);
    EXPECT_EQ(freeplay->mParameters.mMaxParkingSpace, 12) << "the static campaign keeps its own";
    EXPECT_EQ(Game::GetMaxParkingSpace(), 0);
    EXPECT_EQ(Game::GetEventFrequencyFactor(), 0.0f);
}

// The radioactive cloud's running flag (also in the static campaign) and the events' place
// test, asked of the one event the freeplay keeps for it (not in the static campaign).
TEST_F(GameFacadeFreeplayTest, TheCloudsFlagAndTheEventsPlaceTest) {
    EXPECT_FALSE(Game::IsRadioactiveCloudRunning()) << "no events registered";
    EXPECT_FALSE(Game::IsPositionUsableForEvents(0, 0, 0));
    freeplay->RegisterEvents();
    // The slots are read after RegisterEvents, and the checks below stop the test if one is empty,
    // since both pointers are used directly.
    EFPEvent* cloud = freeplay->GetEventMember(EFPEventSlot::EFPRadioactiveCloud);
    EFPEvent* tester = freeplay->GetEventMember(EFPEventSlot::EFPSwineFlu);
    ASSERT_NE(cloud, nullptr);
    ASSERT_NE(tester, nullptr);
    EXPECT_FALSE(Game::IsRadioactiveCloudRunning());
    // Only the cloud's event is set running, which is enough to turn the answer.
    cloud->SetRunning();
    EXPECT_TRUE(Game::IsRadioactiveCloudRunning());
    // The borders belong to the area: 500 and -500 are usable, 501 is not. The height is not
    // tested, as 9999 passes although the area runs from 0 to 0 in z.
    tester->mAreaMin = VisVector_cl(-500, -500, 0, 1);
    tester->mAreaMax = VisVector_cl(500, 500, 0, 1);
    struct Case {
        float x, y;
        bool usable;
    };
    for (const Case& c : {Case{0, 0, true}, Case{500, -500, true}, Case{501, 0, false}, Case{0, -600, false}})
        EXPECT_EQ(Game::IsPositionUsableForEvents(c.x, c.y, 9999), c.usable) << c.x << " " << c.y;
    // Only the mode changes. The point 0, 0 was usable a moment ago, and the cloud keeps its
    // answer.
    game.SetFreeplay(2, 1);
    EXPECT_TRUE(Game::IsRadioactiveCloudRunning());
    EXPECT_FALSE(Game::IsPositionUsableForEvents(0, 0, 0)) << "not in the static campaign";
    // The event itself is still marked as running; without the freeplay flag the answer is false
    // all the same.
    game.ClearFreeplayFlag();
    EXPECT_FALSE(Game::IsRadioactiveCloudRunning()) << "not a freeplay game";
}

} // namespace
