// The test-bed mission: its objectives, its fixed answers and texts, the shears'
// achievement, and the debug keys read from the keyboard state every step.

#include "Game/mission/EAchievements.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/EMissionSandbox.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/cameramove.h"
#include "Game/scene/weatherlayers.h"
#include "Game/sound/Supervisor.h"
#include "platform/os/keys.h"
#include "tests/Game/mission/missionfixture.h"

#include <initializer_list>

namespace {

using missiontest::MissionTest;

// Counts the explosions it is asked about and lets none happen.
class CountingSandbox : public EMissionSandbox {
public:
    // The refusal leaves the object in place, so the mission can ask about it again in the next
    // step.
    bool MayExplode(EGenericObject* object) override {
        exploded.push_back(object->GetID());
        return false;
    }
    std::vector<int32_t> exploded;
};

class ShownAchievements : public EMissionScriptDisplay {
public:
    void ShowAchievement(int number) override { shown.push_back(number); }
    std::vector<int> shown;
};

class SandboxTest : public MissionTest {
protected:
    SandboxTest() { os::ClearKeyStates(); }
    // The running mission is a member of this fixture and a registered display is a local of its
    // test, so both global pointers are cleared before they could outlive their objects.
    ~SandboxTest() override {
        os::ClearKeyStates();
        SetRunningMission(nullptr);
        SetMissionScriptDisplay(nullptr);
    }
    // Registers the mission before loading it. Tests that need persons or objects at load time add
    // them to the scene first.
    CountingSandbox& Loaded() {
        SetRunningMission(&sandbox);
        sandbox.OnMapLoaded();
        return sandbox;
    }
    // Replaces the held keys instead of adding to them; an empty list releases them all.
    void Hold(std::initializer_list<int> keys) {
        os::ClearKeyStates();
        for (int key : keys) os::SetKeyDown(key, true);
    }
    // Ids count up from 300, so the objects can be told apart in the list of explosions.
    EGenericObject* Object(const char* name) {
        auto* o = new EGenericObject(kActorObject);
        o->mID = nextId++;
        o->SetName(BLWString(name));
        scene->AddActor(o, false);
        return o;
    }
    int32_t nextId = 300;
    CountingSandbox sandbox;
};

TEST_F(SandboxTest, ItNeverEndsShowsItsObjectivesAndGivesItsFixedAnswers) {
    // A map without "p1" and "p2" loads as well as one with them.
    EMissionSandbox& m = Loaded();
    EXPECT_EQ(m.GetMissionIndex(), 0);
    const struct {
        const char* name;
        int32_t count, total;
    } objectives[] = {{"M03_OBJECTIVE_01", 0, 3},
                      {"M03_OBJECTIVE_02", 0, 0},
                      {"M03_OBJECTIVE_03", 0, 4},
                      {"M03_OBJECTIVE_04", 0, 0},
                      {"M03_OBJECTIVE_05", 0, 4}};
    for (const auto& o : objectives) {
        const EObjective* objective = m.GetObjectives().Find(BLString(o.name));
        ASSERT_NE(objective, nullptr) << o.name;
        EXPECT_EQ(objective->mCount, o.count) << o.name;
        EXPECT_EQ(objective->mTotal, o.total) << o.name;
    }
    // One step moves the fifth objective from 0 of 4 to 2 of 3; both its count and its total
    // change.
    m.Update();
    const EObjective* fifth = m.GetObjectives().Find(BLString("M03_OBJECTIVE_05"));
    EXPECT_EQ(fifth->mCount, 2);
    EXPECT_EQ(fifth->mTotal, 3);
    EXPECT_EQ(m.CheckResult(), 0);
    EXPECT_EQ(std::u16string(m.GetFailureTextId().GetText()), u"TOO_MANY_UNITS_INJURED");
    EXPECT_EQ(std::u16string(m.GetFailureSupervisorId().GetText()), u"SUPERV_M03_FAIL01");
    EXPECT_EQ(std::u16string(m.GetSuccessSupervisorId(EMissionScore()).GetText()), u"SUPERV_M03_RES01");
    // Starts as false, so the true below can only come from the call. The return value says that
    // the mission has an answer, the reference carries it.
    bool answer = false;
    EXPECT_TRUE(m.MayEvacuate(answer, nullptr));
    EXPECT_TRUE(answer);
    EXPECT_TRUE(m.MaySendFirePlane());
}

TEST_F(SandboxTest, TheMissionFactoryMakesTheSandboxForIndexZero) {
    SetRunningMission(nullptr); // the fixture's own sandbox is not the game's to delete
    ASSERT_TRUE(game->LoadMission(0));
    EXPECT_NE(dynamic_cast<EMissionSandbox*>(GetRunningMission()), nullptr);
    ASSERT_TRUE(game->LoadMission(3));
    EXPECT_EQ(dynamic_cast<EMissionSandbox*>(GetRunningMission()), nullptr);
    // Kept before the global pointer is cleared, because the test has to delete this mission
    // itself; the fixture's destructor only resets the pointer.
    EMission* left = GetRunningMission();
    SetRunningMission(nullptr);
    delete left;
}

TEST_F(SandboxTest, ThePersonsP1AndP2GetTheirBehaviour) {
    auto* p1 = new EPerson();
    p1->mID = 1;
    p1->SetName(BLWString(u"p1"));
    scene->AddActor(p1, false);
    auto* p2 = new EPerson();
    p2->mID = 2;
    p2->SetName(BLWString(u"P2"));
    scene->AddActor(p2, false);
    // The behaviour is given out while loading, so both persons must already be in the scene. "P2"
    // is found despite its capital letter.
    Loaded();
    EXPECT_EQ(p1->mPersonFlags, 1);
    EXPECT_EQ(p2->mPersonFlags, 5);
}

TEST_F(SandboxTest, OnlyTheShearsUnlockAndShowTheFirstAchievement) {
    ShownAchievements shown;
    SetMissionScriptDisplay(&shown);
    EMissionSandbox& m = Loaded();
    // Achievements may already be unlocked when the test starts, so the wrong command is checked
    // against the earlier state and not against false.
    const bool before = GetAchievements()->IsAchieved(0);
    m.AfterPlayerCommand("GetFirehose", nullptr, nullptr);
    EXPECT_TRUE(shown.shown.empty());
    EXPECT_EQ(GetAchievements()->IsAchieved(0), before);
    m.AfterPlayerCommand("getshears", nullptr, nullptr);
    EXPECT_EQ(shown.shown, std::vector<int>{0});
    EXPECT_TRUE(GetAchievements()->IsAchieved(0));
}

TEST_F(SandboxTest, HoldingF1FiftyStepsStopsTheRainAndF2BringsItBack) {
    EMissionSandbox& m = Loaded();
    ASSERT_NE(scene->mRain, nullptr);
    scene->mRain->SetIntensity(1.0f);
    scene->mRain->SetVisible(true);
    Hold({os::VK_F1});
    // Each step takes 0.02 off, so 50 steps lead from 1 to 0. After step 49 about 0.02 is left and
    // the rain still shows; the limit of 0.01 lies far enough from both values that rounding
    // cannot tip it.
    for (int step = 0; step < 50; ++step) {
        m.Update();
        const float left = scene->mRain->GetIntensity();
        EXPECT_EQ(scene->mRain->IsVisible(), left > 0.01f) << step << " " << left;
    }
    EXPECT_NEAR(scene->mRain->GetIntensity(), 0.0f, 1e-5f);
    m.Update();
    // Exact this time: a further step stops at zero and clears what rounding may have left.
    EXPECT_EQ(scene->mRain->GetIntensity(), 0.0f) << "held at zero";
    Hold({os::VK_F2});
    m.Update();
    EXPECT_NEAR(scene->mRain->GetIntensity(), 0.02f, 1e-6f);
    EXPECT_TRUE(scene->mRain->IsVisible());
    Hold({});
    m.Update();
    EXPECT_NEAR(scene->mRain->GetIntensity(), 0.02f, 1e-6f) << "no key, no change";
}

TEST_F(SandboxTest, F3ExplodesEveryToExplodeObjectInEveryStepItIsHeld) {
    EGenericObject* a = Object("ToExplode");
    EGenericObject* b = Object("toexplode");
    // Shares only the beginning of the name and must not be hit: the whole name has to match,
    // though case is ignored.
    Object("ToExplodeLater");
    Loaded();
    sandbox.Update();
    EXPECT_TRUE(sandbox.exploded.empty());
    Hold({os::VK_F3});
    sandbox.Update();
    // The key is held, not pressed anew, and still counts in the second step: two objects in two
    // steps give four entries.
    sandbox.Update();
    std::vector<int32_t> expected = {a->GetID(), b->GetID(), a->GetID(), b->GetID()};
    // Both lists are sorted because the order in which the objects are visited does not matter
    // here.
    std::sort(expected.begin(), expected.end());
    std::vector<int32_t> exploded = sandbox.exploded;
    std::sort(exploded.begin(), exploded.end());
    EXPECT_EQ(exploded, expected);
}

TEST_F(SandboxTest, ShiftCtrlKeysPlayCameraMovesEndTheCutsceneAndPlayTheHint) {
    EMissionSandbox& m = Loaded();
    for (int i = 1; i <= 5; ++i)
        scene->AddCameraLocation(("cam" + std::to_string(i)).c_str(), VisVector_cl(float(i) * 100, 0, 500, 1),
                                 VisVector_cl(0, 45, 0, 1));
    Hold({os::VK_F2 + 1}); // F3 alone is the explosion key, not a camera move
    m.Update();
    EXPECT_FALSE(scene->IsCameraMoveRunning());
    // Three keys after F1 is F4, which plays the move to "cam4" and starts the cutscene that Space
    // ends further down.
    Hold({os::VK_SHIFT, os::VK_CONTROL, os::VK_F1 + 3});
    m.Update();
    ECameraMove* cam4 = scene->FindCameraLocation("cam4");
    ASSERT_NE(cam4, nullptr);
    EXPECT_TRUE(scene->IsCameraMoveRunning());
    EXPECT_EQ(cam4->mDuration, 1.0f);
    EXPECT_GT(cam4->mEaseIn, 0.0f);
    EXPECT_EQ(cam4->mEaseOut, 0.0f);
    ASSERT_NE(m.GetCutscene(), nullptr);
    EXPECT_TRUE(m.GetCutscene()->IsRunning());
    Hold({os::VK_SHIFT, os::VK_CONTROL, os::VK_SPACE});
    m.Update();
    EXPECT_FALSE(m.GetCutscene()->IsRunning());

    // Empties the queue, so that the hint checked below is the only entry.
    Supervisor::Clear();
    Hold({os::VK_F6});
    m.Update();
    EXPECT_TRUE(Supervisor::GetQueue().empty()) << "F6 needs Shift and Ctrl";
    Hold({os::VK_SHIFT, os::VK_CONTROL, os::VK_F6});
    m.Update();
    ASSERT_EQ(Supervisor::GetQueue().size(), 1u);
    EXPECT_EQ(std::u16string(Supervisor::GetQueue()[0].mName.GetText()), u"HINT_M01_04");
}

} // namespace
