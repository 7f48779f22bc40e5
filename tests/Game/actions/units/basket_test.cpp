// The ladder's basket: raising by the default targets after first reaching 30, lowering
// back (turntable in steps of 2 to exactly 0, elevation only from raised values, an odd
// angle settled), the person getting out, the failure text, the motor sounds and their
// restart after loading, and the saved forms.

#include "Game/actions/units/Basket.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"
#include "re_dodeziz/console/console.h"
#include "tests/Game/actions/routefake.h"
#include "tests/Game/vehicles/vehicletestutil.h"
#include "tests/Game/world/worldarchive.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace vehicletest;

namespace {

// A console line counts when it equals the text outright or after losing its first character, so
// one leading character does not hide a match. Text inside a longer line does not count.
bool BasketTestConsoleHas(const std::string& text) {
    BLString** lines = GetConsole()->GetLines();
    for (int i = 0; i < BLConsole::kLines; ++i) {
        if (!lines[i]) continue;
        const std::string line = lines[i]->GetText();
        if (line == text || (!line.empty() && line.substr(1) == text)) return true;
    }
    return false;
}

// Each test gets its own truck of prototype 6; ladder is that truck's kind seen as
// EVehicleKindDLK, so values written to it are the ones the basket actions work with.
class BasketTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        EVehicleKind::SetTestMaker(nullptr);
        RegisterActionClasses();
        StartGame();
        game->MakeCurrent();
        router = std::make_unique<actiontest::FakeRouter>();
        // Requests are kept as operation, space, file name, so the tests search them with find.
        // The lambda holds this, so TearDown has to take it out before the fixture goes.
        ESoundPlayer::SetRequestObserver([this](const ESoundPlayer::Request& r) {
            sounds.push_back(std::string(r.operation) + " " + r.file.ToNarrow().GetText());
        });
        GetConsole()->Clear();
        truck = AddVehicle(VProto(6), 50);
        ladder = dynamic_cast<EVehicleKindDLK*>(truck->GetKind());
        // No segment models here: segments of 1000 give the ladder a reach of 2400.
        if (ladder)
            for (float& length : ladder->mSegmentLengths) length = 1000.0f;
    }
    void TearDown() override {
        ESoundPlayer::SetRequestObserver(nullptr);
        router.reset();
        VehicleTest::TearDown();
    }
    // Updates until the action leaves the list; the updates taken.
    int Run(EGenericObject* o, int limit = 5000) {
        // The update that empties the list is counted, so an action ending on its first update
        // gives 1; -1 means the limit ran out first.
        for (int i = 1; i <= limit; ++i) {
            o->GetActionList()->Update();
            if (!o->HasActions()) return i;
        }
        return -1;
    }

    std::unique_ptr<actiontest::FakeRouter> router;
    std::vector<std::string> sounds;
    EVehicle* truck = nullptr;
    EVehicleKindDLK* ladder = nullptr;
};

TEST_F(BasketTest, RaisingWithoutAHouseTakesTheDefaultTargets) {
    ASSERT_NE(ladder, nullptr);
    ASSERT_NE(truck->PushActionBasketUp(kPushAppend), nullptr);
    // Made by hand so that the state after a single update can be seen; the count below adds it
    // back as the + 1.
    truck->GetActionList()->Update();
    EXPECT_TRUE(ladder->mBasketMoving);
    // One update moves the ladder out by 2, hence 15 updates to 30 and later 10 more from 30 to
    // 50.
    EXPECT_EQ(ladder->mExtension, 2.0f);
    ASSERT_FALSE(sounds.empty());
    EXPECT_NE(sounds[0].find("mod:Audio/FX/vehicles/Basket01.wav"), std::string::npos);
    // 15 steps to 30, the switch, 30 degrees up, the switch, no turn, 10 steps to 50, the
    // end step, and the finishing update.
    const int steps = Run(truck) + 1;
    EXPECT_EQ(steps, 15 + 1 + 30 + 1 + 1 + 10 + 1 + 1);
    EXPECT_EQ(ladder->mExtension, 50.0f);
    // Raising counts downward: 30 degrees up is stored as -30, one degree an update.
    EXPECT_EQ(ladder->mElevation, -30.0f);
    EXPECT_EQ(ladder->mTurntableAngle, 0.0f);
    EXPECT_TRUE(ladder->mBasketUp);
    EXPECT_FALSE(ladder->mBasketMoving);
}

// A house whose ladder place is given outright.
class BasketTestHouse : public EOpenHouse {
public:
    VisVector_cl& GetApproachPosition(VisVector_cl& out, Actor* other, int kind,
                                      VisVector_cl* hint) override {
        if (kind != 22) return EOpenHouse::GetApproachPosition(out, other, kind, hint);
        out = VisVector_cl(800, 0, 775, 1);
        return out;
    }
};

TEST_F(BasketTest, RaisingToAHouseAimsFromTheTurntableAndCountsTheBasketAlreadyOut) {
    ASSERT_NE(ladder, nullptr);
    auto* house = new BasketTestHouse();
    house->mID = 70;
    scene->get()->AddActor(house, false);
    // The aim is 25 above the house's ladder place: (800, 0, 800).
    struct Row {
        bool parts;
        // With parts, the aim is 800 across and 600 up from the turntable: length 1000, angle
        // atan(600/800) = 36.87 degrees, extension 1000 - 260 = 740. Without parts it is 800 by
        // 800 from the ground: length 1131.37, angle 45 degrees, and a basket distance of 0 turns
        // the 40 into an addition, 1171.37.
        float extension; // the ladder's length to the aim less what the basket stands out
        float elevation;
    } rows[] = {
        // From the turntable at (0, 0, 200): 1000 to the aim, the basket 300 out already.
        {true, 1000.0f - (300.0f - 40.0f), -36.87f},
        // A ladder without parts aims from the vehicle at the ground.
        {false, 1131.37f + 40.0f, -45.0f},
    };
    EGenericObject base(kActorObject), basket(kActorObject);
    base.mPosition = VisVector_cl(0, 0, 200, 1);
    basket.mPosition = VisVector_cl(300, 0, 200, 1);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.parts ? "with parts" : "without parts");
        // Both rows start from a ladder at rest, and mBasketUp is cleared so that the check at the
        // end cannot pass on the row before.
        ladder->mExtension = ladder->mElevation = ladder->mTurntableAngle = 0.0f;
        ladder->mBasketUp = false;
        ladder->mHouseId = house->mID;
        ladder->mBase = r.parts ? &base : nullptr;
        ladder->mBasket = r.parts ? &basket : nullptr;
        ASSERT_NE(truck->PushActionBasketUp(kPushAppend), nullptr);
        ASSERT_GT(Run(truck), 0);
        // The ladder moves in steps of 2 and of one degree, so it may stop within a step of the
        // computed value; -36.87, for one, is no whole degree.
        EXPECT_NEAR(ladder->mExtension, r.extension, 2.0f);
        EXPECT_NEAR(ladder->mElevation, r.elevation, 1.0f);
        EXPECT_TRUE(ladder->mBasketUp);
    }
    // base and basket live on this function's stack, so the ladder must let go of them before they
    // are destroyed; the truck outlives the test body.
    ladder->mBase = ladder->mBasket = nullptr;
}

TEST_F(BasketTest, LoweringTurnsBackInStepsOfTwoAndLowersOnlyARaisedLadder) {
    struct Row {
        // An elevation below 0 is a raised ladder and comes back to 0; the 5 of the second row is
        // not raised and has to stay 5.
        float angle, elevation, extension;
    } rows[] = {{10.0f, -20.0f, 60.0f}, {-6.0f, 5.0f, 0.0f}, {3.0f, 0.0f, 4.0f}};
    for (const Row& row : rows) {
        ladder->mTurntableAngle = row.angle;
        ladder->mElevation = row.elevation;
        ladder->mExtension = row.extension;
        ASSERT_NE(truck->PushActionBasketDown(kPushAppend, 0, 0, 0), nullptr);
        std::vector<float> angles;
        for (int i = 0; i < 1000 && truck->HasActions(); ++i) {
            truck->GetActionList()->Update();
            angles.push_back(ladder->mTurntableAngle);
        }
        EXPECT_FALSE(truck->HasActions()) << row.angle;
        // From 3, steps of 2 alone pass by 0 (3, 1, -1), so the exact comparison shows that the
        // remainder is settled.
        EXPECT_EQ(ladder->mTurntableAngle, 0.0f) << "exactly 0, also from an odd angle";
        EXPECT_EQ(ladder->mElevation, row.elevation < 0.0f ? 0.0f : row.elevation) << row.elevation;
        EXPECT_EQ(ladder->mExtension, 0.0f);
        EXPECT_FALSE(ladder->mBasketMoving);
        if (row.angle == 10.0f) {
            // 10, 8, 6 ... by steps of 2.
            bool even = true;
            for (float a : angles) even = even && std::fmod(a, 2.0f) == 0.0f;
            EXPECT_TRUE(even);
        }
    }
}

TEST_F(BasketTest, TheBasketPersonGetsOutBesideTheVehicleOrTheListEnds) {
    EPerson* p = Add(Proto(EPerson::kRoleSquad), 11);
    // The seat is recorded twice, here on the person and below on the ladder; getting out has to
    // reset both to -1.
    p->mTransportVehicleId = truck->mID;
    ladder->mBasketPersonId = 11;
    ladder->mExtension = 4.0f;
    ASSERT_NE(p->PushActionBasketDown(kPushAppend, 900.0f, 0.0f, 0.0f), nullptr) << "pushed on the person";
    Run(p);
    EXPECT_EQ(ladder->mBasketPersonId, -1) << "the basket is empty";
    EXPECT_EQ(p->mTransportVehicleId, -1);
    EXPECT_EQ(p->GetPlacementMode(), 6);

    // Nowhere to stand: the text, and the list ends.
    p->ClearActions();
    p->mTransportVehicleId = truck->mID;
    ladder->mBasketPersonId = 11;
    router->freePosition = [](Actor*, VisVector_cl&) { return false; };
    ASSERT_NE(truck->PushActionBasketDown(kPushAppend, 0, 0, 0), nullptr);
    truck->GetActionList()->Update();
    int32_t result = kActionContinue;
    // Stops at the first result other than kActionContinue; ten updates without one make the next
    // check fail.
    for (int i = 0; i < 10 && result == kActionContinue; ++i) result = truck->GetActionList()->Update();
    EXPECT_EQ(result, kActionClearList);
    EXPECT_TRUE(BasketTestConsoleHas("?no position found to remove person from DLK"));
}

// Prototype 7 has no ladder. Pushing still succeeds; it is the action's first update that finds
// nothing to move and ends it.
TEST_F(BasketTest, WithoutALadderTheBasketActionsFinishAtOnce) {
    EVehicle* car = AddVehicle(VProto(7), 51);
    ASSERT_NE(car->PushActionBasketDown(kPushAppend, 0, 0, 0), nullptr);
    EXPECT_EQ(car->GetActionList()->Update(), kActionFinished);
    ASSERT_NE(car->PushActionBasketUp(kPushAppend), nullptr);
    EXPECT_EQ(car->GetActionList()->Update(), kActionFinished);
    EXPECT_TRUE(sounds.empty()) << "no motor without a ladder";
}

TEST_F(BasketTest, ALoadedBasketActionStartsItsSoundAgain) {
    auto* up = static_cast<EActionBasketUp*>(truck->PushActionBasketUp(kPushAppend));
    truck->GetActionList()->Update();
    // The handle a playing game had (this machine plays no sound: its handles are 0).
    up->mSound = 7;
    up->mElevationTarget = -12.0f;
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(up->SerializeTo(out)); });
    const std::vector<uint8_t> base =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(up->EAction::SerializeTo(out)); });
    // Subtracting the base class's bytes leaves this action's own 25, whatever size EAction has.
    EXPECT_EQ(bytes.size() - base.size(), 4u + 1u + 16u + 4u);
    // Forgets the request made by the update above, so that sounds[0] below has to come from
    // loading.
    sounds.clear();
    EActionBasketUp back;
    // back is neither pushed on a list nor given Init, so its owner is set by hand, before the
    // read that starts the sound.
    back.mOwner = truck;
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back.SerializeFrom(in); }));
    EXPECT_EQ(back.mElevationTarget, -12.0f);
    ASSERT_FALSE(sounds.empty());
    EXPECT_NE(sounds[0].find("Basket01.wav"), std::string::npos);
    up->mSound = 0;

    EActionBasketDown down;
    ASSERT_TRUE(down.Init(truck, 1, 2, 3));
    const std::vector<uint8_t> downBytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(down.SerializeTo(out)); });
    EXPECT_EQ(downBytes.size() - base.size(), 4u + 4u + 1u + 12u);
    // Two bytes short cuts into the 21 that the lowering action adds, and the read must report it.
    std::vector<uint8_t> cut(downBytes.begin(), downBytes.end() - 2);
    EActionBasketDown refused;
    EXPECT_FALSE(worldtest::ReadStored(cut, [&](EArchive& in) { return refused.SerializeFrom(in); }));
}

} // namespace
