// Crew, arrival from start points and the return to base.

#include "Game/actions/pendingpush.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/shapes/startentrypoint.h"
#include "Game/state/Game.h"
#include "tests/Game/vehicles/vehicletestutil.h"

#include <string>
#include <vector>

using namespace vehicletest;

namespace {

class VehicleCrewTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        // The list of pending pushes is global, so entries left by an earlier test or by the base
        // SetUp would spoil the checks that it is empty.
        PendingPushes().clear();
    }
    std::vector<std::string> Pushes() const {
        std::vector<std::string> out;
        for (const PendingPush& p : PendingPushes()) out.push_back(p.method + " " + std::to_string(p.mode));
        return out;
    }
    // Walks the linked list from its head, so index 0 is the front action and the last entry the
    // one queued last.
    static std::vector<std::string> Names(EGenericObject* o) {
        std::vector<std::string> out;
        for (auto* n = o->GetActionList()->GetHead(); n; n = n->next) out.push_back(n->value->GetName());
        return out;
    }
    // The vehicle finds its point through the id, which must equal mStartEntryPointId. Each test
    // adds the point before it calls EnterFromStartPoint. The returned pointer is the one the
    // scene hands back.
    EStartEntryPoint* AddPoint(int32_t id, const VisVector_cl& at, const VisVector_cl& direction) {
        auto* point = new EStartEntryPoint();
        point->mID = id;
        point->mPosition = at;
        point->mDirection = direction;
        return static_cast<EStartEntryPoint*>(scene->get()->AddActor(point, false));
    }
};

TEST_F(VehicleCrewTest, AMissingCrewPrototypeIsTriedAsItsUpgradedVariant) {
    struct Case {
        const char16_t* path;
        // The insert goes before a closing _m or _F, otherwise at the end of the name before the
        // extension. In team_mx the _m is followed by another letter, so it is no suffix. The last
        // case shows that neither an extension nor a name before the suffix is needed.
        const char16_t* upgraded;
    } cases[] = {{u"mod:Prototypes/Persons/Ambulance/medic_m.q4p",
                  u"mod:Prototypes/Persons/Ambulance/medic_upgraded2_m.q4p"},
                 {u"mod:Prototypes/Persons/Ambulance/medic_F.q4p",
                  u"mod:Prototypes/Persons/Ambulance/medic_upgraded2_F.q4p"},
                 {u"mod:Prototypes/Persons/Ambulance/medic.q4p",
                  u"mod:Prototypes/Persons/Ambulance/medic_upgraded2.q4p"},
                 {u"mod:Prototypes/Persons/Ambulance/team_mx.q4p",
                  u"mod:Prototypes/Persons/Ambulance/team_mx_upgraded2.q4p"},
                 {u"mod:Prototypes/Persons/_m", u"mod:Prototypes/Persons/_upgraded2_m"}};
    for (const Case& c : cases)
        EXPECT_EQ(EVehicle::UpgradedCrewPrototype(BLWString(c.path)).ToNarrow(),
                  BLWString(c.upgraded).ToNarrow());
}

TEST_F(VehicleCrewTest, AVehicleFromAnEntryPointWaitsShowsDrivesHomeAndArrives) {
    StartGame();
    EVehicle* v = AddVehicle(VProto(6), 7);
    // Where the map put the vehicle becomes its home, the goal of the drive, while the entry point
    // at x = 5000 is where it appears.
    v->mPosition = VisVector_cl(100, 200, 0, 1);
    v->mStartEntryPointId = 3;
    v->mArrivalDelay = 4.0f;
    AddPoint(3, VisVector_cl(5000, 0, 0, 1), VisVector_cl(0, 1, 0));
    v->EnterFromStartPoint();
    EXPECT_TRUE(v->mHidden);
    // A hidden object in a game waits far off the map and comes back where it was hidden.
    EXPECT_EQ(v->mPositionBeforeHide.x, 5000.0f);
    // Column 0 of the rotation is the forward axis, so a point facing (0, 1, 0) must give it a y
    // of 1.
    EXPECT_NEAR(v->mRotation.GetColumn(0).y, 1.0f, 1e-4f) << "heading from the point's direction";
    EXPECT_EQ(v->mHomePosition.x, 100.0f);
    EXPECT_TRUE(v->IsCurrentAction("EActionWait"));
    // Shown where it is free, then a planned drive between the two.
    EXPECT_TRUE(Pushes().empty());
    const std::vector<std::string> names = Names(v);
    // Guards the index below. The number of actions that make up the drive is left open; just the
    // start and the end of the queue are fixed.
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[1], "EActionShowIfNotColliding");
    EXPECT_STREQ(v->GetActionList()->GetLast()->GetName(), "EActionUnitArrived");
}

TEST_F(VehicleCrewTest, AVehicleWaitingForTheMissionStaysHiddenAtItsEntryPoint) {
    StartGame();
    EVehicle* v = AddVehicle(VProto(6), 7);
    v->mStartEntryPointId = 3;
    // With this flag the vehicle is hidden as before but gets no actions, not even the wait, so
    // nothing in its own queue will bring it onto the map.
    v->mWaitForMission = true;
    AddPoint(3, VisVector_cl(5000, 0, 0, 1), VisVector_cl(1, 0, 0));
    v->EnterFromStartPoint();
    EXPECT_TRUE(v->mHidden);
    EXPECT_FALSE(v->HasActions());
    EXPECT_TRUE(Pushes().empty());
}

TEST_F(VehicleCrewTest, InFreeplayAVehicleStaysWhereTheMapPutItAndDoesNotComeBack) {
    StartGame();
    // Needs the game object that StartGame creates, so the order of these two calls matters.
    game->SetFreeplay(0, 1);
    EVehicle* v = AddVehicle(VProto(6), 7);
    v->mPosition = VisVector_cl(100, 200, 0, 1);
    v->mStartEntryPointId = 3;
    // A matching point does exist, so it is freeplay and not a missing point that keeps the
    // vehicle visible at x = 100.
    AddPoint(3, VisVector_cl(5000, 0, 0, 1), VisVector_cl(1, 0, 0));
    v->EnterFromStartPoint();
    EXPECT_FALSE(v->mHidden);
    EXPECT_EQ(v->mPosition.x, 100.0f);
    v->ReturnToBase();
    EXPECT_TRUE(Pushes().empty());
    // The return is the whole queue: no wait, no showing and no arrival follow it, in contrast to
    // the next test.
    EXPECT_EQ(Names(v), (std::vector<std::string>{"EActionReturnToBase"}));
    EXPECT_FALSE(v->mCommandsEnabled);
}

TEST_F(VehicleCrewTest, OutsideFreeplayAReturnedVehicleComesBackAfterItsDelay) {
    StartGame();
    EVehicle* v = AddVehicle(VProto(6), 7);
    // The delay belongs to the wait that follows the return. The same showing and arrival as in a
    // first entry come after it, with the drive in between left open.
    v->mReturnDelay = 30.0f;
    v->ReturnToBase();
    EXPECT_TRUE(Pushes().empty());
    const std::vector<std::string> names = Names(v);
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(names.front(), "EActionReturnToBase");
    EXPECT_EQ(names[1], "EActionWait");
    EXPECT_EQ(names[2], "EActionShowIfNotColliding");
    EXPECT_EQ(names.back(), "EActionUnitArrived");
}

} // namespace
