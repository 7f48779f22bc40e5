// After a mission's camera move: the historic fire fighters and historic engines that
// asked for the camera are marked done and stop what they were doing.

#include "Game/persons/PersonRoleSquad.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"
#include "tests/Game/persons/persontestutil.h"

#include <gtest/gtest.h>

namespace {

// A unit that was stopped shows no Heal command and no queued action, while one left alone still
// has the command and exactly one action. Both helpers give their unit that same starting state.
class CameraFinishTest : public persontest::PersonTest {
protected:
    // A squad person in the scene with a command and a queued wait; historic when asked.
    EPerson* Squad(int32_t id, bool historic, bool focused) {
        EPerson* p = Add(Proto(EPerson::kRoleSquad, {"Heal"}), id);
        if (historic) {
            EXPECT_TRUE(p->SetBehaviour(PersonRoleSquad::kHistoricFireFighter));
        }
        // This flag is what separates asked from notAsked below; both are historic fire fighters
        // with the same command and wait.
        p->mCameraFocused = focused ? 1 : 0;
        p->PushActionWait(0, 5.0f);
        return p;
    }
    EVehicle* Engine(int32_t id, int32_t type, bool brokenDown) {
        auto* v = new EVehicle();
        v->mID = id;
        v->SetVehicleType(type);
        v->mHistoricBreakdown = brokenDown;
        // The command and the wait go to the actor that AddActor returns, since that is the one
        // the scene holds and the tests look at.
        auto* filed = static_cast<EVehicle*>(scene->get()->AddActor(v, false));
        filed->AssignCommand("Heal", true);
        filed->PushActionWait(0, 5.0f);
        return filed;
    }
    // A short camera move run to its end.
    void EndCameraMove() {
        EScene& s = *scene->get();
        s.AddCameraMove(VisVector_cl(100, 0, 0), VisVector_cl(0, 0, 0), 0.5f, false, false);
        s.UpdateCameraMoves(0.1f);
        // The second step alone is longer than the whole 0.5 second move, so the move ends here
        // however much of it the first step played.
        s.UpdateCameraMoves(1.0f);
    }
};

} // namespace

// Two units meet every condition, the others miss one each: notAsked did not ask for the camera,
// modern has no historic behaviour, engine has no breakdown, and tanker differs from brokenEngine
// in its type, 8 instead of 30.
TEST_F(CameraFinishTest, OnlyHistoricUnitsThatAskedForTheCameraAreMarkedDone) {
    StartGame();
    game->SetHistoricMode(true);
    SetRunningMission(&StartMission());
    EPerson* asked = Squad(10, true, true);
    EPerson* notAsked = Squad(11, true, false);
    EPerson* modern = Squad(12, false, true);
    EVehicle* brokenEngine = Engine(20, 30, true);
    EVehicle* engine = Engine(21, 30, false);
    EVehicle* tanker = Engine(22, 8, true);
    ASSERT_TRUE(asked->HasCommand("Heal"));
    ASSERT_TRUE(brokenEngine->HasCommand("Heal"));

    EndCameraMove();

    EXPECT_EQ(asked->mHistoricDownReady, 1);
    EXPECT_FALSE(asked->HasCommand("Heal"));
    EXPECT_EQ(asked->GetActionCount(), 0);
    EXPECT_TRUE(brokenEngine->mHistoricLost);
    EXPECT_FALSE(brokenEngine->HasCommand("Heal"));
    EXPECT_EQ(brokenEngine->GetActionCount(), 0);
    for (EPerson* p : {notAsked, modern}) {
        EXPECT_EQ(p->mHistoricDownReady, 0) << p->mID;
        EXPECT_TRUE(p->HasCommand("Heal")) << p->mID;
        EXPECT_EQ(p->GetActionCount(), 1) << p->mID;
    }
    for (EVehicle* v : {engine, tanker}) {
        EXPECT_FALSE(v->mHistoricLost) << v->mID;
        EXPECT_TRUE(v->HasCommand("Heal")) << v->mID;
        EXPECT_EQ(v->GetActionCount(), 1) << v->mID;
    }
}

// These are the two units that the test above expects to be marked; what differs is that no
// running mission is set, and then the end of the move must leave them untouched.
TEST_F(CameraFinishTest, WithoutARunningMissionNobodyIsMarked) {
    StartGame();
    game->SetHistoricMode(true);
    EPerson* asked = Squad(10, true, true);
    EVehicle* brokenEngine = Engine(20, 30, true);
    EndCameraMove();
    EXPECT_EQ(asked->mHistoricDownReady, 0);
    EXPECT_TRUE(asked->HasCommand("Heal"));
    EXPECT_FALSE(brokenEngine->mHistoricLost);
}
