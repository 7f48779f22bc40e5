// The turntable ladder's rescue: a ladder standing ready sends nobody, the crew member's
// orders in their order, a person stepping into the basket from the house (first to the
// ladder position when carrying someone from afar), the basket sent to the other end and
// the end when it arrives, an occupied basket, and the saved forms.

#include "Game/actions/rescue/LadderRescue.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/state/Game.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"
#include "tests/Game/actions/routefake.h"
#include "tests/Game/vehicles/vehicletestutil.h"
#include "tests/Game/world/worldarchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace vehicletest;

namespace {

// Runs the turntable ladder's rescue update by update and compares the results, the flags and the
// queued orders. One ladder truck, one house and a fake router are built for each test; the house
// answers the approach request of kind 22 with a point the test can move, which decides whether
// the ladder reaches it. An order is pushed on the truck or a person and the owner's action list
// is stepped; what it did shows in the names queued on the other party and in the links between
// ladder, house and persons. The saved forms are checked on action objects that stand on no list.
class LadderRescueHouse : public EOpenHouse {
public:
    VisVector_cl& GetApproachPosition(VisVector_cl& out, Actor* other, int kind,
                                      VisVector_cl* hint) override {
        // Requests of another kind fall through to the real house, so its doors and walking
        // positions behave as usual.
        if (kind != 22) return EOpenHouse::GetApproachPosition(out, other, kind, hint);
        out = ladderPoint;
        return out;
    }
    // The default of 500 lets the rescue go ahead; the reach test moves the point to 1000.5, where
    // the order is refused.
    VisVector_cl ladderPoint{500, 0, 0, 1};
};

class LadderRescueTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        // Has to come before the truck is added: without a test maker the truck gets a real kind,
        // which the cast to the ladder kind below relies on.
        EVehicleKind::SetTestMaker(nullptr);
        RegisterActionClasses();
        StartGame();
        game->MakeCurrent();
        router = std::make_unique<actiontest::FakeRouter>();
        truck = AddVehicle(VProto(6, 2), 50);
        ladder = dynamic_cast<EVehicleKindDLK*>(truck->GetKind());
        house = new LadderRescueHouse();
        // The rescue order names the house by this id, so it is set before the house enters the
        // scene.
        house->mID = 60;
        scene->get()->AddActor(house, false);
    }
    void TearDown() override {
        router.reset();
        VehicleTest::TearDown();
    }
    // Lists the queued orders from the head on without running them, so the result is the order in
    // which they would be carried out.
    static std::vector<std::string> Names(EGenericObject* o) {
        std::vector<std::string> names;
        for (const EActionList::Node* n = o->GetActionList()->GetHead(); n; n = n->next)
            names.push_back(n->value->GetName());
        return names;
    }
    // Persons differ in x alone, so distances in these tests are read straight from that number.
    EPerson* Person(int32_t id, float x, int role = EPerson::kRoleSquad) {
        EPerson* p = Add(Proto(role), id);
        p->mPosition = VisVector_cl(x, 0, 0, 1);
        return p;
    }

    std::unique_ptr<actiontest::FakeRouter> router;
    EVehicle* truck = nullptr;
    EVehicleKindDLK* ladder = nullptr;
    LadderRescueHouse* house = nullptr;
};

TEST_F(LadderRescueTest, ALadderStandingReadySendsNobody) {
    EPerson* crew = Person(11, 0.0f);
    truck->mPassengers.assign({11, 0});
    // Set by hand, as if an earlier order had raised the ladder. The new order then finishes in
    // its first update, and the house never gets its ladder flag.
    ladder->mInstalled = true;
    ASSERT_NE(truck->PushActionInstallAndSaveWithDLK(kPushAppend, house->mID), nullptr);
    EXPECT_EQ(truck->GetActionList()->Update(), kActionFinished);
    EXPECT_FALSE(crew->HasActions());
    EXPECT_FALSE(house->mLadderInstalled);
}

TEST_F(LadderRescueTest, TheCrewMemberIsSentThroughTheBasketToFetchTheWaitingPerson) {
    EPerson* crew = Person(11, 0.0f);
    truck->mPassengers.assign({11, 0});
    EPerson* waiting = Person(12, 600.0f, EPerson::kRoleCivilian);
    // The life state picks the order for fetching the person: injured leads to lifting, healthy
    // further down to taking by the hand.
    waiting->mLifeState = EPerson::kInjured;
    waiting->SetName(BLWString(u"waiting"));
    // The house finds its person by name, not by id, so the person has to be named before this
    // copy is taken.
    house->mSecondPersonName = waiting->GetName();
    house->mHasSecondPerson = true;
    ASSERT_TRUE(house->HasSecondLinkedPerson());
    ASSERT_NE(truck->PushActionInstallAndSaveWithDLK(kPushAppend, house->mID), nullptr);
    int32_t result = kActionContinue;
    // The order needs several updates; the limit of 20 ends the test with a failure instead of a
    // hang if it never finishes. The result kept is that of the last update.
    for (int i = 0; i < 20 && truck->HasActions(); ++i) result = truck->GetActionList()->Update();
    EXPECT_EQ(result, kActionFinished);
    EXPECT_TRUE(ladder->mInstalled);
    // House and ladder point at each other by id, and both sides have to be set once the ladder
    // stands.
    EXPECT_EQ(ladder->mHouseId, house->mID);
    EXPECT_TRUE(house->mLadderInstalled);
    EXPECT_EQ(house->mLadderVehicle, truck->mID);
    // Enter the basket, the house, lift the injured person, the basket again, in order.
    const std::vector<std::string> names = Names(crew);
    std::vector<std::string> rescue;
    // Walks and other orders in between are dropped. The arrest is kept in the filter so that it
    // would spoil the comparison if it were queued for an injured person.
    for (const std::string& n : names)
        if (n == "EActionEnterBasket" || n == "EActionEnterHouse" || n == "EActionLiftPerson" ||
            n == "EActionArrestPerson")
            rescue.push_back(n);
    // The basket appears twice, once on the way in and once on the way back. The crew member's own
    // list is never stepped here, so the whole queue is still there to compare.
    EXPECT_EQ(rescue, (std::vector<std::string>{"EActionEnterBasket", "EActionEnterHouse",
                                                "EActionLiftPerson", "EActionEnterBasket"}));

    // An unhurt person is taken by the hand instead.
    crew->ClearActions();
    truck->ClearActions();
    // Without this the second order would find the ladder ready, finish at once and send nobody.
    ladder->mInstalled = false;
    waiting->mLifeState = EPerson::kHealthy;
    ASSERT_NE(truck->PushActionInstallAndSaveWithDLK(kPushAppend, house->mID), nullptr);
    for (int i = 0; i < 20 && truck->HasActions(); ++i) truck->GetActionList()->Update();
    const std::vector<std::string> again = Names(crew);
    EXPECT_NE(std::find(again.begin(), again.end(), "EActionArrestPerson"), again.end());
    EXPECT_EQ(std::find(again.begin(), again.end(), "EActionLiftPerson"), again.end());
}

// The push succeeds in both cases; the refusal comes with the first update, which clears the list
// and leaves ladder and house unlinked.
TEST_F(LadderRescueTest, AHouseBeyondTheReachRefusesBeforeAnythingMoves) {
    house->ladderPoint = VisVector_cl(1000.5f, 0, 0, 1);
    ASSERT_NE(truck->PushActionInstallAndSaveWithDLK(kPushAppend, house->mID), nullptr);
    EXPECT_EQ(truck->GetActionList()->Update(), kActionClearList);
    EXPECT_EQ(ladder->mHouseId, -1);
    EXPECT_FALSE(house->mLadderInstalled);
    // Not a ladder at all.
    EVehicle* other = AddVehicle(VProto(4), 51);
    ASSERT_NE(other->PushActionInstallAndSaveWithDLK(kPushAppend, house->mID), nullptr);
    EXPECT_EQ(other->GetActionList()->Update(), kActionClearList);
}

TEST_F(LadderRescueTest, FromTheHouseWithARescuedPersonFirstToTheLadderPositionWhenFar) {
    ladder->mInstalled = true;
    // Both distances start inside the house with someone carried. From 250 a walk has to come
    // first, from 150 the basket is entered in the same update. The ids follow from x (250 and
    // 251, 150 and 151), so the rounds do not collide.
    for (float x : {250.0f, 150.0f}) {
        SCOPED_TRACE(x);
        EPerson* crew = Person(int32_t(x), x);
        EPerson* rescued = Person(int32_t(x) + 1, x, EPerson::kRoleCivilian);
        crew->SetContainingHouse(house);
        rescued->SetContainingHouse(house);
        // Carrying is this id on the crew member; the rescued person has a house link of his own,
        // which has to be cleared along with the carrier's.
        crew->mCarriedPersonId = rescued->mID;
        auto* enter = static_cast<EActionEnterBasket*>(crew->PushActionEnterBasket(kPushAppend, truck));
        ASSERT_NE(enter, nullptr);
        crew->GetActionList()->Update();
        if (x == 250.0f) {
            const std::vector<std::string> names = Names(crew);
            ASSERT_GE(names.size(), 2u);
            // The walk is put in front and the basket order stays behind it, so entering is tried
            // again on arrival. Until then neither the basket nor the house link may change.
            EXPECT_NE(names.front(), "EActionEnterBasket") << "the walk goes first";
            EXPECT_EQ(names.back(), "EActionEnterBasket");
            EXPECT_FALSE(enter->mEntered);
            EXPECT_EQ(crew->GetContainingHouse(), house);
            crew->ClearActions();
        } else {
            EXPECT_TRUE(enter->mEntered);
            EXPECT_EQ(ladder->mBasketPersonId, crew->mID);
            EXPECT_EQ(crew->mTransportVehicleId, truck->mID);
            EXPECT_EQ(crew->GetContainingHouse(), nullptr);
            EXPECT_EQ(rescued->GetContainingHouse(), nullptr) << "leaves the house with him";
            // Stepping in also gives the truck its next order, to raise the basket with the person
            // in it.
            EXPECT_EQ(Names(truck), (std::vector<std::string>{"EActionBasketUp"}));
        }
    }
}

TEST_F(LadderRescueTest, StepInWhileTheBasketIsUpSendsItDownAndEndsWhenTheFlagClears) {
    ladder->mInstalled = true;
    // With the basket up the person cannot step in yet: the first update orders it down on the
    // truck and the action waits.
    ladder->mBasketUp = true;
    EPerson* crew = Person(11, 100.0f);
    ASSERT_NE(crew->PushActionEnterBasket(kPushAppend, truck), nullptr);
    EXPECT_EQ(crew->GetActionList()->Update(), kActionContinue);
    EXPECT_EQ(Names(truck), (std::vector<std::string>{"EActionBasketDown"}));
    EXPECT_EQ(crew->GetActionList()->Update(), kActionContinue) << "the vehicle is busy";
    // The truck's list is never stepped here, so the arrival is played by hand: the flag is
    // cleared and the truck's order removed. The next update then finishes.
    ladder->mBasketUp = false; // the basket has arrived
    truck->ClearActions();
    EXPECT_EQ(crew->GetActionList()->Update(), kActionFinished);

    // A second person finds the basket taken; a basket not set up refuses.
    ladder->mBasketPersonId = 11;
    EPerson* second = Person(12, 100.0f);
    ASSERT_NE(second->PushActionEnterBasket(kPushAppend, truck), nullptr);
    EXPECT_EQ(second->GetActionList()->Update(), kActionClearList);
    // The basket is freed first, so the next refusal can come from the missing set-up alone. The
    // ladder is set up again below for the same reason, leaving the distance of 200.5 as the one
    // obstacle.
    ladder->mBasketPersonId = -1;
    ladder->mInstalled = false;
    ASSERT_NE(second->PushActionEnterBasket(kPushAppend, truck), nullptr);
    EXPECT_EQ(second->GetActionList()->Update(), kActionClearList);
    ladder->mInstalled = true;
    second->mPosition = VisVector_cl(200.5f, 0, 0, 1);
    ASSERT_NE(second->PushActionEnterBasket(kPushAppend, truck), nullptr);
    EXPECT_EQ(second->GetActionList()->Update(), kActionClearList) << "too far from the basket";
    // Without a vehicle no action is made at all, unlike the refusals above, which come with the
    // update.
    EXPECT_EQ(second->PushActionEnterBasket(kPushAppend, nullptr), nullptr);
}

TEST_F(LadderRescueTest, ASavedRescueResumesAtTheStartFromAnUnknownStep) {
    EActionInstallAndSaveWithDLK rescue;
    ASSERT_TRUE(rescue.Init(truck, house->mID));
    // The part stored by the base class is measured alone, so the sizes below count just what each
    // action adds.
    const std::vector<uint8_t> base =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(rescue.EAction::SerializeTo(out)); });
    // Pairs of the step stored and the step expected after reading. Steps 2 and 3 survive, while
    // 7, 4 and -1 fall back to 0, so the rescue begins again.
    for (auto [saved, read] :
         {std::pair{7, 0}, std::pair{4, 0}, std::pair{3, 3}, std::pair{2, 2}, std::pair{-1, 0}}) {
        SCOPED_TRACE(saved);
        rescue.mStep = saved;
        const std::vector<uint8_t> bytes =
            worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(rescue.SerializeTo(out)); });
        EXPECT_EQ(bytes.size() - base.size(), 8u);
        EActionInstallAndSaveWithDLK back;
        ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back.SerializeFrom(in); }));
        EXPECT_EQ(back.mStep, read);
        EXPECT_EQ(back.mHouseId, house->mID);
        // One byte short is enough for the reading to fail; a cut form must not pass as a complete
        // one.
        std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 1);
        EActionInstallAndSaveWithDLK refused;
        EXPECT_FALSE(worldtest::ReadStored(cut, [&](EArchive& in) { return refused.SerializeFrom(in); }));
    }

    EActionEnterBasket enter;
    ASSERT_TRUE(enter.Init(truck, truck));
    enter.mEntered = true;
    enter.mBasketWasUp = true;
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(enter.SerializeTo(out)); });
    EXPECT_EQ(bytes.size() - base.size(), 4u) << "the vehicle only";
    EActionEnterBasket back;
    // Set beforehand to show that reading resets it: neither flag is stored, so a restored action
    // starts as not yet entered.
    back.mEntered = true;
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back.SerializeFrom(in); }));
    EXPECT_EQ(back.mVehicleId, truck->mID);
    EXPECT_FALSE(back.mEntered);
    EXPECT_FALSE(back.mBasketWasUp);
}

} // namespace
