/*
 * Steps a Game frame by frame with a mission that counts the calls it gets, and checks how a step
 * treats a result, the input lock, freeplay, a pause, cutscenes and a reset. Constructing a
 * StepLog installs it as the running mission, so a test that needs a new Game makes that first,
 * then the mission, then calls Frame. A frame lasts 0.0501 s, just over one step of 0.05 s at 20
 * steps per second, so it holds one step. The outcome is read from the counters, the fixture's
 * display log and the game's own state.
 */
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMission.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/crosshair.h"
#include "Game/sound/Supervisor.h"
#include "tests/Game/mission/missionfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using missiontest::MissionTest;

namespace {

// Counts the game's calls and answers CheckResult as the test says.
class StepLog : public EMission {
public:
    void PreUpdate() override {
        ++preUpdates;
        EMission::PreUpdate();
    }
    void Update() override {
        ++updates;
        EMission::Update();
    }
    // Counted only: unlike the two updates above, these do not pass the call on to EMission.
    void UpdateFrame() override { ++frames; }
    void OnCutsceneFrame() override { ++cutsceneFrames; }
    // Uses up `answers` from the front, then gives a non-zero `checked`. With both unset the base
    // class decides, so the mission's own result still counts.
    int CheckResult() override {
        if (!answers.empty()) {
            const int answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        }
        return checked != 0 ? checked : EMission::CheckResult();
    }
    int preUpdates = 0, updates = 0, frames = 0, cutsceneFrames = 0;
    int checked = 0;
    // Answers given first, one per call, before `checked`.
    std::vector<int> answers;
};

class MissionStepTest : public MissionTest {
protected:
    // One simulation step through the game's frame.
    void Frame() { game->FrameStep(0.0501f, settings); }
    SimulationSettings settings;
};

TEST_F(MissionStepTest, AForcedSuccessWindsTheGameDownOnceAndStopsTheMission) {
    StepLog m;
    auto* unit = static_cast<EGenericObject*>(scene->AddActor(new EPerson(), false));
    unit->SelectForPlayer(0);
    scene->GetPlayerSelection(0)->Append(unit);
    // The selection, crosshair and voice handle get a state the wind-down must undo, so the checks
    // below can tell that it ran.
    scene->mCrosshair = std::make_unique<ECrosshair>();
    scene->mCrosshair->Show();
    Supervisor::SetVoiceHandle(4);
    display.log.clear();

    Frame();
    EXPECT_EQ(m.updates, 1);
    EXPECT_TRUE(display.log.empty()) << "a running mission winds nothing down";

    m.ForceSuccess();
    Frame();
    EXPECT_EQ(display.log,
              (std::vector<std::string>{"command bar", "objectives panel", "succeeded", "cursor"}));
    EXPECT_TRUE(scene->GetPlayerSelection(0)->IsEmpty());
    EXPECT_EQ(Supervisor::GetVoiceHandle(), -1) << "the supervisor message stopped";
    EXPECT_FALSE(scene->mCrosshair->IsShown());
    EXPECT_FALSE(m.GetCutscene()->AreBarsShown());
    EXPECT_TRUE(game->IsPaused());
    EXPECT_EQ(game->GetMissionResult(), 1);
    EXPECT_EQ(m.preUpdates, 1) << "no pre-update while a result is forced";

    // Winding down paused the game, so it has to resume first; otherwise the pause and not the
    // cached result could be what holds the updates at 2.
    game->Resume();
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(m.updates, 2) << "a cached result ends the updates";
    EXPECT_EQ(display.log.size(), 4u) << "the wind-down runs once";
}

TEST_F(MissionStepTest, AFailureReportedByTheMissionOpensTheFailureScreen) {
    StepLog m;
    m.checked = 2;
    display.log.clear();
    Frame();
    EXPECT_EQ(display.log, (std::vector<std::string>{"command bar", "objectives panel", "failed", "cursor"}));
    EXPECT_EQ(game->GetMissionResult(), 2);
    EXPECT_EQ(m.preUpdates, 1) << "only a forced result skips the pre-update";
}

// The step asks the mission twice; a mission whose answer changes between the two (its
// first check awards an achievement and returns 0, say) still gets its one result screen,
// and the result kept is the screen's.
TEST_F(MissionStepTest, AResultReachedBetweenTheStepsTwoChecksStillWindsTheGameDown) {
    // `answers` feeds one frame's two checks in turn, and `kept` is the result the game must hold
    // afterwards. With {1, 0} the first check already reports success, so the 0 that follows must
    // not wipe the 1.
    const struct {
        const char* what;
        std::vector<int> answers;
        int kept;
        const char* screen;
    } cases[] = {
        {"success at the second check", {0, 1}, 1, "succeeded"},
        {"failure at the second check", {0, 2}, 2, "failed"},
        {"success at the first, nothing at the second", {1, 0}, 1, "succeeded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetRunningMission(nullptr);
        // A new Game for each case: a result cached in the last one would end the updates before
        // this mission is asked.
        game = std::make_unique<Game>();
        StepLog m;
        m.answers = c.answers;
        display.log.clear();
        Frame();
        EXPECT_EQ(game->GetMissionResult(), c.kept);
        EXPECT_EQ(std::count(display.log.begin(), display.log.end(), std::string(c.screen)), 1);
        EXPECT_TRUE(game->IsPaused());
        game->Resume();
        for (int i = 0; i < 3; ++i) Frame();
        EXPECT_EQ(m.updates, 1) << "the kept result ends the updates";
        EXPECT_EQ(std::count(display.log.begin(), display.log.end(), std::string(c.screen)), 1) << "once";
    }
}

TEST_F(MissionStepTest, SuccessUnderTheInputLockOnlySetsTheEndOfGameFlags) {
    StepLog m;
    // With the lock on, the reported 1 sets both end-of-game flags but opens no screen, pauses
    // nothing and leaves the cached result at 0, so the next frame updates the mission again.
    m.SetInputLock(true);
    m.checked = 1;
    display.log.clear();
    Frame();
    EXPECT_TRUE(display.log.empty());
    EXPECT_TRUE(game->IsGameEndReported());
    EXPECT_TRUE(game->IsGameEndPending());
    EXPECT_EQ(game->GetMissionResult(), 0) << "the cached result stays for this step";
    EXPECT_FALSE(game->IsPaused());
    Frame();
    EXPECT_EQ(m.updates, 2) << "the mission goes on";
}

TEST_F(MissionStepTest, InTheFreeplayOnlyTheInputLockBranchApplies) {
    game->SetFreeplay(0, 1);
    StepLog m;
    // The mission reports success with no input lock; in freeplay neither the wind-down nor the
    // flags may follow.
    m.checked = 1;
    display.log.clear();
    Frame();
    EXPECT_TRUE(display.log.empty()) << "the freeplay ends its games itself";
    EXPECT_FALSE(game->IsGameEndReported());
    EXPECT_FALSE(game->IsPaused());
}

TEST_F(MissionStepTest, DuringAPauseTheMissionUpdatesOncePerFrameOnlyWhenAskedTo) {
    StepLog m;
    game->Pause();
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(m.updates, 0);
    game->SetMissionRunsWhilePaused(true);
    // One second would hold 20 steps at this rate, so 3 updates after 3 frames show that the count
    // follows the frames.
    for (int i = 0; i < 3; ++i) game->FrameStep(1.0f, settings); // long frames: still one each
    EXPECT_EQ(m.updates, 3);
    EXPECT_EQ(m.frames, 0) << "no frame update while paused";
}

TEST_F(MissionStepTest, CutsceneFramesRunInEveryGameTypeAndFrameUpdatesOnlyWhereStepsRun) {
    struct Case {
        int session;
        bool steps;
    };
    const Case cases[] = {{0, true}, {3, true}, {6, true}, {9, true}, {12, true}, {1, false}, {4, false}};
    for (const Case& c : cases) {
        game = std::make_unique<Game>();
        game->SetSessionType(c.session);
        StepLog m;
        // The first frame runs with a cutscene and the second without: that gives one cutscene
        // frame in each type, but two frame updates where steps run, since those come in both.
        m.mCutsceneRunning = true;
        Frame();
        m.mCutsceneRunning = false;
        Frame();
        EXPECT_EQ(m.cutsceneFrames, 1) << c.session;
        EXPECT_EQ(m.frames, c.steps ? 2 : 0) << c.session;
        EXPECT_EQ(m.updates > 0, c.steps) << c.session;
        game->SetSessionType(0);
    }
}

TEST_F(MissionStepTest, TheGamesResetDeletesTheMission) {
    // Made with new because the reset deletes it; a mission on the stack would be destroyed twice.
    auto* m = new StepLog();
    ASSERT_EQ(GetRunningMission(), m);
    game->SetMissionResult(1);
    game->Reset();
    EXPECT_EQ(GetRunningMission(), nullptr);
    EXPECT_EQ(game->GetMissionResult(), 0);
    Frame(); // nothing to step
}

} // namespace
