// The static campaign's quest, weather and event areas, and the world features of a
// freeplay map: gates, fake quakes, spawn limits and the train pick.

#include "Game/freeplay/observers/EFPObserver.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/objects/EObject.h"
#include "Game/scene/scene.h"
#include "Game/scene/weatherlayers.h"
#include "Game/shapes/trigger.h"
#include "Game/shapes/virtualobject.h"
#include "Game/sound/Supervisor.h"
#include "audio/soundsystem.h"
#include "platform/os/random.h"
#include "platform/os/time.h"
#include "re_dodeziz/variable.h"
#include "tests/Game/freeplay/freeplayfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using freeplaytest::FreeplayTest;

namespace {

// Adds vehicle selections to the recorded log as "vehicle", the unit and the flag. In the tests
// below flag 1 appears when a quest is solved and flag 0 when an open vehicle task is locked.
class CampaignMissionDisplay : public missiontest::RecordingDisplay {
public:
    void SelectVehicle(const char* unit, int flag) override {
        log.push_back(std::string("vehicle ") + unit + " " + std::to_string(flag));
    }
};

class CampaignTest : public FreeplayTest {
protected:
    // Sets up the static campaign, mode 2, by hand: mission 7 is next and its section gets two
    // text names. Those names come back from Queued(), which is how a test tells the intro from
    // the solved text.
    CampaignTest() {
        SetMissionDisplay(&missionDisplay);
        freeplay.mMode = 2;
        GetCampaignProgress()->ClearMissions();
        GetCampaignProgress()->SetNextMissionIndex(7);
        freeplay.mMissionSection.mIntroTextId = BLWString(u"INTRO");
        freeplay.mMissionSection.mSolvedTextId = BLWString(u"SOLVED");
    }
    // The display is switched back because missionDisplay is a member of this fixture and dies
    // with it; a pointer left installed would dangle. The mission progress is shared as well, so
    // it is cleared and its index reset here.
    ~CampaignTest() override {
        GetCampaignProgress()->ClearMissions();
        GetCampaignProgress()->SetNextMissionIndex(-2);
        SetMissionDisplay(&display);
    }
    // The campaign knows mission 7 and has no progress for it: its quest counts as solved.
    void KnowMissionSeven() {
        // ASSERT leaves only the function it stands in, so a failure here ends this helper while
        // the calling test runs on.
        WriteModFile("Specs/campaign2014.xml", "<campaign><mission index=\"7\" order=\"0\"/></campaign>");
        ASSERT_TRUE(GetCampaignProgress()->LoadCampaign());
        ASSERT_TRUE(GetCampaignProgress()->IsQuestSolved(7));
    }
    // Type 1 tasks name a vehicle; the other types used here leave the name empty. Budget and
    // message fields keep their defaults unless a test fills them in.
    static EFPQuestTask Task(int type, const char16_t* vehicle = u"") {
        EFPQuestTask task;
        task.mType = type;
        task.mVehicleId = BLWString(vehicle);
        task.mEventNumber = 2;
        return task;
    }
    // Copies the names in queue order and removes nothing, so a later call still lists the earlier
    // messages.
    static std::vector<std::string> Queued() {
        std::vector<std::string> names;
        for (const SupervisorMessage& m : Supervisor::GetQueue())
            names.push_back(m.mName.ToNarrow().GetText());
        return names;
    }
    CampaignMissionDisplay missionDisplay;
    EFreeplay freeplay;
};

TEST_F(CampaignTest, AQuestAlreadySolvedShowsNoIntroAndFulfilsEveryTask) {
    KnowMissionSeven();
    freeplay.mMissionSection.mQuestTasks = {Task(1, u"Ambulance"), Task(3), Task(2)};
    // The vehicle task is already fulfilled before the quest is checked, yet the log below still
    // expects its vehicle to be selected with flag 1: solving the quest does this for fulfilled
    // tasks too.
    freeplay.mMissionSection.mQuestTasks[0].mFulfilled = true;
    freeplay.mTickCount = 0;
    freeplay.ShowCampaignIntro();
    freeplay.mTickCount = 1;
    freeplay.CheckQuest();
    EXPECT_TRUE(Queued().empty()) << "neither intro nor solved text";
    EXPECT_TRUE(freeplay.mCampaignSolved);
    for (const EFPQuestTask& task : freeplay.mMissionSection.mQuestTasks) EXPECT_TRUE(task.mFulfilled);
    EXPECT_EQ(missionDisplay.log, std::vector<std::string>{"vehicle Ambulance 1"});
    EXPECT_EQ(freeplayDisplay.log, std::vector<std::string>{"side 1 150"});
    // Emptied so that the second check starts from nothing; any line after this would mean that a
    // solved quest is handled again.
    freeplayDisplay.log.clear();
    freeplay.CheckQuest();
    EXPECT_TRUE(freeplayDisplay.log.empty()) << "nothing more once solved";
}

TEST_F(CampaignTest, AMissionWithoutTasksIsSolvedAtTheFirstTickAfterItsIntro) {
    freeplay.mTickCount = 1;
    freeplay.ShowCampaignIntro();
    freeplay.CheckQuest();
    // Both texts are queued in this order by one intro call and one check in the same tick: with
    // no task left open, the check has nothing to wait for.
    EXPECT_EQ(Queued(), (std::vector<std::string>{"INTRO", "SOLVED"}));
    EXPECT_TRUE(freeplay.mCampaignSolved);
    EXPECT_EQ(freeplayDisplay.log, (std::vector<std::string>{"collapse 1", "side 1 150"}));
}

TEST_F(CampaignTest, OnlyTheFirstOpenTaskCountsAndItsSpecialMessageComesOnce) {
    EFPQuestTask vehicle = Task(1, u"Crane");
    vehicle.mCheckSpecialMessage = true;
    vehicle.mBudgetCheck = 5000;
    vehicle.mSpecialMessageId = BLWString(u"BUY_CRANE");
    freeplay.mMissionSection.mQuestTasks = {Task(3), vehicle};
    freeplay.mTickCount = 5;
    // Far above the 5000 the vehicle task asks for, so money cannot be what holds its message
    // back. The open event task ahead of it is.
    freeplay.SetMoney(100000);
    freeplay.CheckQuest();
    EXPECT_TRUE(Queued().empty()) << "an open event task first: no later message";
    EXPECT_FALSE(freeplay.mMissionSection.mQuestTasks[1].mSpecialMessageReached);
    EXPECT_EQ(freeplayDisplay.log, std::vector<std::string>{"side 0 0"});

    // With the first task done, the vehicle task becomes the first open one and its budget check
    // starts to matter. 4999 is one short, and 5000 itself is enough.
    freeplay.mMissionSection.mQuestTasks[0].mFulfilled = true;
    freeplay.SetMoney(4999);
    freeplayDisplay.log.clear();
    freeplay.CheckQuest();
    EXPECT_TRUE(Queued().empty()) << "below the budget check";
    EXPECT_TRUE(freeplayDisplay.log.empty());
    freeplay.SetMoney(5000);
    freeplay.CheckQuest();
    freeplay.CheckQuest();
    EXPECT_EQ(Queued(), std::vector<std::string>{"BUY_CRANE"}) << "once";
    EXPECT_TRUE(freeplay.mMissionSection.mQuestTasks[1].mSpecialMessageReached);
    // The log was emptied before the 4999 check, so these two lines come from the two checks at
    // 5000. The side display is renewed at each check, while the message is held back by
    // mSpecialMessageReached.
    EXPECT_EQ(freeplayDisplay.log, (std::vector<std::string>{"side 5 60", "side 5 60"}));
    EXPECT_FALSE(freeplay.mCampaignSolved);
}

TEST_F(CampaignTest, TheQuestRefreshLocksTheOpenVehicleTasks) {
    EFPQuestTask bought = Task(1, u"Boat");
    bought.mFulfilled = true;
    freeplay.mMissionSection.mQuestTasks = {Task(1, u"Crane"), bought, Task(2)};
    freeplay.mRefreshHud = true;
    freeplay.StartSession(2, u"2013_fp.q4m");
    // The tasks are assigned again after StartSession, so Update works on these three whatever the
    // session start did to the mission section. The refresh flag is set again for the same reason.
    freeplay.mMissionSection.mQuestTasks = {Task(1, u"Crane"), bought, Task(2)};
    missionDisplay.log.clear();
    freeplay.mRefreshHud = true;
    freeplay.Update();
    EXPECT_EQ(missionDisplay.Count("countdown"), 1);
    EXPECT_EQ(missionDisplay.Count("vehicle Crane 0"), 1);
    // Boat is a vehicle task too, but it is already fulfilled, so the refresh must not lock it.
    EXPECT_EQ(missionDisplay.Count("vehicle Boat 0"), 0);
}

TEST_F(CampaignTest, WeatherLayersShowAboveOneHundredthAndSoundsRestartOnlyOnANewName) {
    EFreeplayMissionSection& m = freeplay.mMissionSection;
    m.mFogIntensity = 0.01f;
    m.mRain = 0.02f;
    m.mSnow = 0.01f;
    m.mStorm = 0.5f;
    m.mWind = 3.0f;
    m.mFogColor = BLColor::FromBytes(10, 20, 30);
    m.mSoundName = BLWString(u"mod:Audio/wind.wav");
    m.mSoundVolume = 0.5f;
    freeplay.ApplyMissionWeather();
    // The comparison is strict: fog and snow at 0.01 stay off, while rain at 0.02 shows.
    EXPECT_FALSE(scene->mFog->IsEnabled()) << "0.01 exactly stays hidden";
    EXPECT_TRUE(scene->mRain->IsVisible());
    EXPECT_FALSE(scene->mSnow->IsVisible());
    EXPECT_TRUE(scene->mStorm->IsVisible());
    EXPECT_FLOAT_EQ(scene->mWind->GetStrength(), 1.0f) << "limited to 0..1";
    EXPECT_EQ(freeplayDisplay.Count("start sound mod:Audio/wind.wav 16"), 1);
    freeplay.ApplyMissionWeather();
    EXPECT_EQ(freeplayDisplay.Count("start sound mod:Audio/wind.wav 16"), 1) << "the same name: no restart";
    // The expected volume is worked out from the current a_3dvolume setting times the mission's
    // 0.5, so the test does not depend on that setting's value. Two calls to ApplyMissionWeather
    // give two volume lines but one start.
    EXPECT_EQ(freeplayDisplay.Count("volume 1 " +
                                    std::to_string(LinearToDirectSoundVolume(a_3dvolume.GetFloat() * 0.5f))),
              2)
        << "the volume every tick";
    m.mSoundName = BLWString(u"mod:Audio/rain.wav");
    freeplay.ApplyMissionWeather();
    // Sound 1 is the one whose volume was set above. It must be released on a change of name, or
    // the old sound would go on beside the new one.
    EXPECT_TRUE(freeplayDisplay.Has("release sound 1"));
    EXPECT_TRUE(freeplayDisplay.Has("start sound mod:Audio/rain.wav 16"));
}

TEST_F(CampaignTest, EventAreasAdmitOnlyPositionsInsideAVirtualObjectOfTheirName) {
    const VisVector_cl inside(500, 500, 0), outside(5000, 5000, 0);
    EXPECT_TRUE(freeplay.IsInMissionEventArea(outside)) << "no areas: anywhere";
    // A list that matches nothing differs from an empty list: the empty one admits any position,
    // this one admits none.
    freeplay.mMissionSection.mEventAreas = {BLWString(u"nowhere")};
    EXPECT_FALSE(freeplay.IsInMissionEventArea(inside)) << "an area no object is named after";
    EVirtualObject* area = scene->CreateVirtualObject();
    area->SetName(BLWString(u"Harbour"));
    for (const VisVector_cl& p : {VisVector_cl(0, 0, 0), VisVector_cl(1000, 0, 0),
                                  VisVector_cl(1000, 1000, 0), VisVector_cl(0, 1000, 0)})
        area->mPolygon.AddPoint(p, false);
    // One matching area is enough, even with an unknown name ahead of it, and "harbour" finds the
    // object "Harbour" because case is ignored. The polygon spans 0 to 1000 both ways, so 500 lies
    // inside and 5000 outside.
    freeplay.mMissionSection.mEventAreas = {BLWString(u"nowhere"), BLWString(u"harbour")};
    EXPECT_TRUE(freeplay.IsInMissionEventArea(inside));
    EXPECT_FALSE(freeplay.IsInMissionEventArea(outside));
    freeplay.mMode = 0;
    EXPECT_TRUE(freeplay.IsInMissionEventArea(outside)) << "only the static campaign has areas";
}

// A gate that notes the animations it is asked to play.
class WorldGate : public EObject {
public:
    // Flags are turned into words, so a restarted animation without a loop reads "open from
    // start". The base method is not called; the list is the whole effect.
    void PlayAnimation(const BLString& name, bool loop, bool restart, bool /*wait*/) override {
        played.push_back(std::string(name.GetText()) + (loop ? " loop" : "") +
                         (restart ? " from start" : ""));
    }
    std::vector<std::string> played;
};

class WorldTest : public FreeplayTest {
protected:
    // AddStatistic adds to the value, so the difference is passed. Going from 188 to 221, for
    // example, adds 33.
    void SetStatistic(const char* name, int value) {
        freeplay.AddStatistic(name, value - freeplay.GetStatistic(name));
    }
    EFreeplay freeplay;
};

TEST_F(WorldTest, AGateOpensOnceWhileItsTriggerReportsAndClosesAfterATickWithout) {
    auto* gate = static_cast<WorldGate*>(scene->AddActor(new WorldGate(), false));
    gate->SetName(BLWString(u"Gate_North"));
    ETrigger* trigger = scene->CreateTrigger();
    trigger->SetName(BLWString(u"GATE_NORTH"));
    auto* lone = static_cast<EObject*>(scene->AddActor(new EObject(), false));
    lone->SetName(BLWString(u"gate_south")); // no trigger of its name
    freeplay.CollectGates();
    // Of the two objects, the gate alone shares a name with a trigger, compared without case. Its
    // record stores the name in lower case, and OnObjectInTrigger is called with that form.
    ASSERT_EQ(freeplay.mGates.size(), 1u);
    EXPECT_EQ(freeplay.mGates[0].mName, BLString("gate_north"));
    EXPECT_EQ(freeplay.mGates[0].mObjectId, gate->GetID());

    for (int tick = 0; tick < 3; ++tick) {
        // A report sets the trigger mark and UpdateGates uses it up, so an object standing in the
        // trigger has to report again before each update. Three such ticks still play "open" just
        // once, as the animation list below shows.
        freeplay.OnObjectInTrigger("gate_north", nullptr);
        freeplay.UpdateGates();
        EXPECT_TRUE(freeplay.mGates[0].mOpen) << tick;
        EXPECT_FALSE(freeplay.mGates[0].mTriggered);
    }
    freeplay.UpdateGates();
    EXPECT_FALSE(freeplay.mGates[0].mOpen) << "a tick without a report closes it";
    EXPECT_EQ(gate->played, (std::vector<std::string>{"open from start", "close from start"}));
    freeplay.OnObjectInTrigger("gate_west", nullptr); // no record: nothing
    freeplay.UpdateGates();
    EXPECT_FALSE(freeplay.mGates[0].mOpen);

    // A gate whose object has gone does not open.
    scene->DeleteActor(gate);
    // The record stays after its object is deleted, so the report still finds it by name, but no
    // gate can be played. The gate pointer must not be used from here on.
    freeplay.OnObjectInTrigger("gate_north", nullptr);
    freeplay.UpdateGates();
    EXPECT_FALSE(freeplay.mGates[0].mOpen);
}

TEST_F(WorldTest, AFakeQuakeShakesForThreeSecondsAndWaitsFourToEightMinutes) {
    freeplay.StartSession(0, u"2013_fp.q4m");
    ASSERT_TRUE(freeplay.mFakeQuakes);
    // One tick of 0.05 s uses up this wait, so the next update begins the quake. While the timer
    // is at or below 0 the ground shakes; a positive timer means waiting again.
    freeplay.mFakeQuakeTimer = 0.05f;
    os::srand(5);
    freeplay.UpdateFakeQuakes();
    EXPECT_TRUE(freeplay.mFakeQuakeSoundPlayed) << "the first tick of the quake";
    // Each shaking tick takes three draws from the runtime generator.
    int ticks = 1;
    // The bound of 200 ends the loop if the quake never does. The counter starts at 1 for the
    // update already made, which gives about 60 shaking ticks plus one.
    for (; freeplay.mFakeQuakeTimer <= 0.0f && ticks < 200; ++ticks) {
        os::srand(9);
        freeplay.UpdateFakeQuakes();
        // The tick that ends the quake also sets the new wait, so it is left out of the draw
        // count.
        if (freeplay.mFakeQuakeTimer > 0.0f) break;
        const int after = os::rand();
        os::srand(9);
        // Three draws from the same seed are thrown away; the fourth must equal the number that
        // followed the update. That holds if the update drew exactly three.
        for (int draw = 0; draw < 3; ++draw) os::rand();
        EXPECT_EQ(os::rand(), after) << ticks;
    }
    EXPECT_NEAR(ticks, 61, 2) << "3 s at 20 steps a second";
    EXPECT_GE(freeplay.mFakeQuakeTimer, 240.0f);
    EXPECT_LT(freeplay.mFakeQuakeTimer, 480.0f);
    EXPECT_FALSE(freeplay.mFakeQuakeSoundPlayed) << "the next quake plays it again";
}

// A seeded game's quakes wait the same whatever the clock says when one ends; an unseeded
// game's waits come from the clock.
TEST_F(WorldTest, ASeededGamesQuakesWaitAlikeWhateverTheClock) {
    BLVariable* seed = missiontest::Variable("fp_seed");
    ASSERT_NE(seed, nullptr);
    // Plays one quake to its end and returns the wait chosen then. The clock is shifted after the
    // session has started, so both runs start alike and differ in what the clock says later. The
    // loop goes on while the timer is at most its starting 0.05 and stops once a long wait is set.
    auto wait = [&](uint32_t clock) {
        freeplay.StartSession(0, u"2013_fp.q4m");
        freeplay.mFakeQuakeTimer = 0.05f;
        os::SetTickCountBias(clock);
        for (int tick = 0; tick < 200 && freeplay.mFakeQuakeTimer <= 0.05f; ++tick)
            freeplay.UpdateFakeQuakes();
        os::SetTickCountBias(0);
        return freeplay.mFakeQuakeTimer;
    };
    for (int given : {0, 41}) {
        seed->SetInt(given);
        const float a = wait(0), b = wait(7777777);
        // Set back before the checks, so later tests find an unseeded game.
        seed->SetInt(0);
        EXPECT_GE(a, 240.0f);
        EXPECT_LT(b, 480.0f);
        // The comparison is exact on purpose: seed 41 must give the very same wait twice, and seed
        // 0 must give two different ones.
        EXPECT_EQ(a == b, given != 0) << "seed " << given << ": " << a << " and " << b;
    }
}

TEST_F(WorldTest, SpawnsAreThinnedNearTheLimitAndMostlySkippedBeyondIt) {
    struct Row {
        int kind;
        int count;
        int skipped; // of 1000 spawns with the seed below
        int tolerance;
    };
    // Thinning begins above 85 % of the limit. For persons that is 187 of 220, so 187 passes and
    // 188 is thinned; for vehicles it is 76.5 of 90, so 76 passes and 77 is thinned. The
    // tolerances leave room for chance: 1000 even draws scatter by about 16 around 500.
    const Row rows[] = {
        {0, 187, 0, 0}, {0, 188, 500, 60}, {0, 221, 900, 40}, {1, 76, 0, 0}, {1, 77, 500, 60}};
    for (const Row& row : rows) {
        SetStatistic(row.kind == 0 ? "Civils" : "Vehicles should move", row.count);
        os::srand(11);
        int skipped = 0;
        for (int i = 0; i < 1000; ++i) skipped += freeplay.IsSpawnLimited(row.kind) ? 1 : 0;
        EXPECT_NEAR(skipped, row.skipped, row.tolerance) << row.kind << " " << row.count;
    }
    // The exact rule: odd draws skip near the limit, all but every tenth beyond it.
    SetStatistic("Civils", 188);
    os::srand(3);
    // Looks at the draw the next call will use, then seeds again so that IsSpawnLimited gets the
    // same number.
    const int r = os::rand();
    os::srand(3);
    EXPECT_EQ(freeplay.IsSpawnLimited(0), (r & 1) != 0);
    SetStatistic("Civils", 221);
    os::srand(3);
    EXPECT_EQ(freeplay.IsSpawnLimited(0), r % 10 != 0);
}

TEST_F(WorldTest, AMultiplayerGameAfterTheLastMapKeepsItsRaisedLimits) {
    // A second EFreeplay plays the last map, and the fixture's own object then starts multiplayer.
    // The limits it finds must therefore be kept outside a single object.
    EFreeplay last;
    last.StartSession(0, u"2014_fp.q4m");
    freeplay.StartSession(3, u"2012_fp1.q4m");
    SetStatistic("Civils", 180);
    os::srand(1);
    int skipped = 0;
    for (int i = 0; i < 200; ++i) skipped += freeplay.IsSpawnLimited(0) ? 1 : 0;
    // With a limit of 200 thinning would start above 170, and about half of these 200 spawns would
    // be skipped. None skipped shows that the limit of 220 still holds.
    EXPECT_EQ(skipped, 0) << "180 is below 85 % of 220 (though above 170)";
    EXPECT_EQ(EFreeplay::GetMpVehicleLimit(), 90);
}

TEST_F(WorldTest, NoTrainObserverNoTrain) {
    EXPECT_EQ(freeplay.PickRandomTrain(), nullptr);
    freeplay.mTrainCount = 2;
    EXPECT_EQ(freeplay.PickRandomTrain(), nullptr) << "counted lines but no observer";
}

} // namespace
