// Turning back traffic: the set-up's console texts, the officer facing the oncoming lane,
// the trigger area and its removal, who is redirected and who is entered in the set for
// good, the train rule, the redirected car's lane test with its detour, and the saved
// forms with their bad input.

#include "Game/actions/EActionFindPath.h"
#include "Game/actions/EActionWait.h"
#include "Game/actions/units/EActionMove.h"
#include "Game/actions/units/Redirect.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EActionList.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/shapes/trigger.h"
#include "Game/state/Game.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/geometry.h"
#include "tests/Game/actions/routefake.h"
#include "tests/Game/vehicles/vehicletestutil.h"
#include "tests/Game/world/worldarchive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace vehicletest;

namespace {

// Compares whole lines, first as stored and then with one leading character dropped. A stored
// "?abc" is therefore found both as "?abc" and as "abc", but not as "bc". That lets a test leave
// out the mark in front of a message or insist on it.
bool RedirectTestConsoleHas(const std::string& text) {
    BLString** lines = GetConsole()->GetLines();
    for (int i = 0; i < BLConsole::kLines; ++i) {
        // Slots that hold no line are null and are skipped.
        if (!lines[i]) continue;
        const std::string line = lines[i]->GetText();
        // The empty check has to come before substr(1), which throws on an empty string because
        // position 1 lies past its end.
        if (line == text || (!line.empty() && line.substr(1) == text)) return true;
    }
    return false;
}

// Each test gets a started game, a fake router for the path questions and an empty console. The
// helpers place a road, an officer and cars by hand, and time passes only through Step.
class RedirectTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        EVehicleKind::SetTestMaker(nullptr);
        RegisterActionClasses();
        StartGame();
        game->MakeCurrent();
        router = std::make_unique<actiontest::FakeRouter>();
        // Emptied last, so that nothing written while the game starts can satisfy a later search
        // for a message.
        GetConsole()->Clear();
    }
    void TearDown() override {
        // As a fixture member the router would otherwise live until after the base teardown, so it
        // is released here while the world still stands.
        router.reset();
        VehicleTest::TearDown();
    }
    // A road along x at y 3000 from x 1000 to 5000: its lane runs east at y 2900, the
    // other lane west at y 3100.
    EPath* Road(int32_t id = 70, int nodes = 5) {
        // With the default five nodes the centre line and the lane run from x 1000 up to 5000 and
        // the other lane from 5000 down to 1000. With one node each set holds a single point,
        // which gives no direction; the first test uses that as the invalid path.
        auto* path = new EPath();
        path->mID = id;
        path->mCollisionMode = EPath::kCollisionStop;
        path->mTravelSpeed = 8.0f;
        for (int i = 0; i < nodes; ++i) {
            path->mPoints.AddPoint(1000.0f + 1000.0f * float(i), 3000.0f, 0.0f, false);
            path->GetNodeSet().AddPoint(1000.0f + 1000.0f * float(i), 2900.0f, 0.0f, false);
            path->GetOtherNodeSet().AddPoint(5000.0f - 1000.0f * float(i), 3100.0f, 0.0f, false);
        }
        return static_cast<EPath*>(scene->get()->AddActor(path, false));
    }
    // The identifier is fixed at 11, so a test should create one officer at most. The position is
    // written directly and the rotation stays as created.
    EPerson* Officer(float x, float y) {
        EPerson* p = Add(Proto(EPerson::kRoleSquad), 11);
        p->mPosition = VisVector_cl(x, y, 0, 1);
        return p;
    }
    // A car on the road's lane heading east (or west) at x.
    EVehicle* Car(int32_t id, float x, float y, float heading, EPath* road) {
        // Position and rotation are written before the bounds are recomputed, and the bounds
        // before the car is entered in the grid, so that the later steps work with the final
        // place. The road may be null for a car without a path.
        EVehicle* v = AddVehicle(VProto(0), id);
        v->mPosition = VisVector_cl(x, y, 0, 1);
        SetRotationMatrixZ(v->mRotation, heading);
        v->UpdateBounds();
        scene->get()->GetGrid().AddActor(v);
        v->mPath = road;
        v->mPathForward = true;
        return v;
    }
    // Moves the clock on first and then updates the action list once, returning the list's result.
    // The clock is handed out as const, hence the cast.
    int32_t Step(EGenericObject* o) {
        const_cast<GameClock&>(game->GetClock()).Tick(0.0f, 20, 1.0f);
        return o->GetActionList()->Update();
    }

    std::unique_ptr<actiontest::FakeRouter> router;
};

// Three failures one after another: no path at all, a path of one node, and a path that is too
// fast. The push succeeds each time, because the path is looked for in the first update and not
// when the action is created.
TEST_F(RedirectTest, WithoutAUsablePathTheOfficerGivesUpWithTheConsoleText) {
    EPerson* officer = Officer(3000, 2700);
    ASSERT_NE(officer->PushActionRedirect(kPushAppend), nullptr);
    EXPECT_EQ(Step(officer), kActionFinished);
    EXPECT_TRUE(RedirectTestConsoleHas("no path found for redirect."));
    Road(71, 1);
    ASSERT_NE(officer->PushActionRedirect(kPushAppend), nullptr);
    EXPECT_EQ(Step(officer), kActionFinished);
    EXPECT_TRUE(RedirectTestConsoleHas("path not valid for redirect."));
    // A path as fast as 16 is no road for redirecting.
    GetConsole()->Clear();
    // Road 71 was found in the second case and reported as not valid. It has to go, so that the
    // fast road is the one left to judge.
    scene->get()->RemoveActor(scene->get()->FindPath(71));
    Road(72)->mTravelSpeed = 16.0f;
    ASSERT_NE(officer->PushActionRedirect(kPushAppend), nullptr);
    EXPECT_EQ(Step(officer), kActionFinished);
    EXPECT_TRUE(RedirectTestConsoleHas("no path found for redirect."));
}

// The road itself is fine here. The fake router answers every question for a free position with
// no, so it is the turn that fails.
TEST_F(RedirectTest, AnOfficerWithoutRoomToTurnGivesUp) {
    Road();
    EPerson* officer = Officer(3000, 2700);
    const VisMatrix3x3_cl before = officer->GetRotation();
    router->freePosition = [](Actor*, VisVector_cl&) { return false; };
    ASSERT_NE(officer->PushActionRedirect(kPushAppend), nullptr);
    EXPECT_EQ(Step(officer), kActionFinished);
    EXPECT_TRUE(RedirectTestConsoleHas("?Could not rotate owner to face against path dir"));
    // Compared exactly and not within a tolerance, so the rotation has to come back as the saved
    // value and not as the result of turning back.
    EXPECT_EQ(officer->GetRotation().GetColumn(0).x, before.GetColumn(0).x) << "the rotation is put back";
}

// The officer stands at x 3000 and looks west, so "in front" means smaller x: the area reaches
// from x 2700 to x 2900.
TEST_F(RedirectTest, TheOfficerFacesTheTrafficAndMarksTheAreaInFrontWhileTheActionLasts) {
    Road();
    EPerson* officer = Officer(3000, 2700);
    auto* redirect = static_cast<EActionRedirect*>(officer->PushActionRedirect(kPushAppend));
    ASSERT_NE(redirect, nullptr);
    EXPECT_EQ(Step(officer), kActionContinue);
    EXPECT_EQ(officer->mEquipment, 4096);
    // The road runs east: the officer looks west, against it.
    EXPECT_NEAR(officer->GetRotation().GetColumn(0).x, -1.0f, 1e-4f);
    ETrigger* trigger = redirect->mTrigger;
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->mFlags, 2);
    EXPECT_EQ(trigger->mHeight, 300.0f);
    ASSERT_EQ(trigger->mPolygon.GetPointCount(), 4);
    const EPolygonPoint* first = trigger->mPolygon.GetPoint(0);
    const EPolygonPoint* second = trigger->mPolygon.GetPoint(1);
    EXPECT_NEAR(first->x, 3000.0f - 300.0f, 1e-2f) << "300 in front";
    EXPECT_NEAR(second->x, 3000.0f - 100.0f, 1e-2f) << "100 in front";
    EXPECT_NEAR(std::fabs(first->y - trigger->mPolygon.GetPoint(3)->y), 800.0f, 1e-2f) << "800 wide";
    // Half the height of 300 below the officer's own z of 0.
    EXPECT_NEAR(first->z, -150.0f, 1e-2f);
    // Copied before the actions are cleared, since the trigger pointer must not be used once the
    // trigger is gone.
    const int32_t id = trigger->mID;
    EXPECT_EQ(scene->get()->FindTrigger(id), trigger);
    officer->ClearActions();
    EXPECT_EQ(scene->get()->FindTrigger(id), nullptr) << "the trigger goes with the action";
}

// The four cars stand between x 2700 and 2900, in the strip in front of the officer, and differ in
// one point each: heading, an action that can't be interrupted, or the lane they follow.
TEST_F(RedirectTest, OncomingCarsAreTurnedOthersAreEnteredAndNeverRedirected) {
    EPath* road = Road();
    EPerson* officer = Officer(3000, 2700);
    auto* redirect = static_cast<EActionRedirect*>(officer->PushActionRedirect(kPushAppend));
    // The first step turns the officer and creates the trigger. The cars are added afterwards and
    // are met by the second step.
    Step(officer);
    const float pi = 3.14159265f;
    EVehicle* oncoming = Car(50, 2800, 2900, 0.0f, road);  // drives east, at the officer
    EVehicle* sameWay = Car(51, 2750, 2900, pi, road);     // drives west like the officer looks
    EVehicle* stubborn = Car(52, 2700, 2950, 0.0f, road);  // its action may not be cut off
    EVehicle* backwards = Car(53, 2850, 2850, 0.0f, road); // on its other lane already
    backwards->mPathForward = false;
    stubborn->PushActionWait(kPushAppend, 100.0f)->mInterruptible = false;
    Step(officer);
    EXPECT_TRUE(oncoming->IsCurrentAction("EActionRedirectCar"));
    EXPECT_FALSE(sameWay->HasActions());
    EXPECT_TRUE(stubborn->IsCurrentAction("EActionWait"));
    EXPECT_FALSE(backwards->HasActions());
    // Cars 51 and 52 are entered although they got no new action, which is what keeps them from
    // being tried again. Car 53 follows its other lane and is left out of the set altogether.
    EXPECT_EQ(redirect->mRedirected, (std::set<int32_t>{50, 51, 52}));
    // Later on, turned or free, they are not looked at again.
    stubborn->ClearActions();
    // Empties the list directly as well, so that the wait marked as not interruptible can't be
    // what the HasActions check below sees.
    stubborn->GetActionList()->Clear();
    // Now heading east like car 50, this car would qualify for turning, were its identifier not in
    // the set already.
    SetRotationMatrixZ(sameWay->mRotation, 0.0f);
    Step(officer);
    EXPECT_FALSE(stubborn->HasActions());
    EXPECT_FALSE(sameWay->HasActions());
}

// Both cars drive toward the officer on the same lane, as car 50 does in the test above, so the
// name alone makes the difference.
TEST_F(RedirectTest, InPlainFreeplayTrainsAreNeverRedirected) {
    EPath* road = Road();
    game->SetFreeplay(0, 1);
    EPerson* officer = Officer(3000, 2700);
    ASSERT_NE(officer->PushActionRedirect(kPushAppend), nullptr);
    Step(officer);
    EVehicle* train = Car(50, 2800, 2900, 0.0f, road);
    train->SetName(BLWString(u"Train_cargo"));
    EVehicle* car = Car(51, 2750, 2900, 0.0f, road);
    // Four letters, one short of the "Train" that the other name begins with.
    car->SetName(BLWString(u"trai"));
    Step(officer);
    EXPECT_FALSE(train->HasActions()) << "letter case aside";
    EXPECT_TRUE(car->IsCurrentAction("EActionRedirectCar")) << "five letters are needed";
}

// Runs the cars' own action without an officer. The road's other lane runs west at y 3100, and the
// lane test looks at where the car stands and which way it faces.
TEST_F(RedirectTest, ACarOnItsNewLaneFollowsThePathAtOnceOthersDetourAndWait) {
    EPath* road = Road();
    const float pi = 3.14159265f;
    // Already on the west lane (y 3100) facing west.
    EVehicle* ready = Car(50, 3500, 3110, pi, road);
    ASSERT_NE(ready->PushActionRedirectCar(kPushInterrupt, false, false), nullptr);
    // The action reports that it is finished, yet the list isn't empty: the same update has put
    // the move along the path in its place.
    EXPECT_EQ(Step(ready), kActionFinished);
    EXPECT_FALSE(ready->mPathForward) << "switched to the other lane";
    auto* move = dynamic_cast<EActionMove*>(ready->GetCurrentAction());
    ASSERT_NE(move, nullptr) << "the path move follows at once";
    EXPECT_EQ(move->mMapPathId, road->mID);

    // Still on the east lane, facing east: a detour by path finding onto the west lane.
    EVehicle* turning = Car(51, 2500, 2900, 0.0f, road);
    auto* redirect =
        static_cast<EActionRedirectCar*>(turning->PushActionRedirectCar(kPushInterrupt, false, false));
    ASSERT_NE(redirect, nullptr);
    EXPECT_EQ(Step(turning), kActionContinue);
    auto* detour = dynamic_cast<EActionFindPath*>(turning->GetCurrentAction());
    ASSERT_NE(detour, nullptr);
    EXPECT_TRUE(turning->IsNextAction("EActionRedirectCar"));
    EXPECT_FALSE(redirect->mFirstStep);
    // The next test, still off the lane: another detour, and a wait of 1.5 to 3 s first.
    turning->GetActionList()->RemoveFirst();
    EXPECT_EQ(Step(turning), kActionContinue);
    EXPECT_TRUE(turning->IsCurrentAction("EActionWait"));
    EXPECT_TRUE(turning->IsNextAction("EActionFindPath"));

    // Refused without a path with both lanes.
    EVehicle* lost = Car(52, 100, 100, 0.0f, nullptr);
    EXPECT_EQ(lost->PushActionRedirectCar(kPushInterrupt, false, false), nullptr);
}

// The base class part is written on its own first, and its length serves as the offset to the
// fields the action adds. The checks on sizes and positions therefore hold whatever the base part
// contains.
TEST_F(RedirectTest, SavedFormsHaveTheirSizesAndDamagedCountsAreRefused) {
    EPerson* officer = Officer(3000, 2700);
    EActionRedirect redirect;
    ASSERT_TRUE(redirect.Init(officer));
    redirect.mRedirected = {7, 3, 9};
    // The qualified call skips the override and writes the base part alone.
    const std::vector<uint8_t> base =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(redirect.EAction::SerializeTo(out)); });
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(redirect.SerializeTo(out)); });
    // Nine bytes in front of the identifiers and four for each: 9 + 12 = 21 for the three entered
    // here.
    EXPECT_EQ(bytes.size() - base.size(), 9u + 4u * 3u);
    int32_t firstId = 0;
    std::memcpy(&firstId, bytes.data() + base.size() + 9, 4);
    EXPECT_EQ(firstId, 3) << "ascending";
    EActionRedirect back;
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back.SerializeFrom(in); }));
    EXPECT_EQ(back.mRedirected, (std::set<int32_t>{3, 7, 9}));
    // This action was initialised but never updated, so there was no trigger to save.
    EXPECT_EQ(back.mTrigger, nullptr);
    for (int32_t count : {-1, 1000000}) {
        std::vector<uint8_t> bad = bytes;
        // The count takes the last four of the nine bytes, at offsets 5 to 8. One bad value is
        // negative, the other claims far more identifiers than the twelve bytes that follow, and
        // loading must fail for both.
        std::memcpy(bad.data() + base.size() + 5, &count, 4);
        EActionRedirect refused;
        EXPECT_FALSE(worldtest::ReadStored(bad, [&](EArchive& in) { return refused.SerializeFrom(in); }))
            << count;
    }

    EPath* road = Road();
    EVehicle* car = Car(50, 2800, 2900, 0.0f, road);
    EActionRedirectCar turn;
    ASSERT_TRUE(turn.Init(car, true, true));
    const std::vector<uint8_t> carBase =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(turn.EAction::SerializeTo(out)); });
    const std::vector<uint8_t> carBytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(turn.SerializeTo(out)); });
    EXPECT_EQ(carBytes.size() - carBase.size(), 7u);
    // The same bytes are read under both versions. Before 277 the detour flag stays false although
    // it was saved as true, while the direction flag is read in either case.
    for (int version : {276, 277}) {
        EActionRedirectCar read;
        ASSERT_TRUE(worldtest::ReadStored(carBytes, [&](EArchive& in) {
            in.SetVersion(version);
            return read.SerializeFrom(in);
        }));
        EXPECT_EQ(read.mAlwaysDetour, version >= 277) << version;
        EXPECT_TRUE(read.mKeepDirection);
    }
}

} // namespace
