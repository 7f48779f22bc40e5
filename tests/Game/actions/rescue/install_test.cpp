// Setting special vehicles up and packing them up: the crane's and the turntable ladder's
// supports, the ladder's reach from its base and the served house, the bridge layer's
// pontoon sequence and its segment count, the refusals, and the saved forms.

#include "Game/actions/rescue/Install.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/state/Game.h"
#include "Game/state/GameDisplay.h"
#include "Game/vehicles/kinds/EVehicleKindCrane.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"
#include "Game/world/bridgeinstallpoint.h"
#include "net/game/mpeffectevents.h"
#include "re_dodeziz/geometry.h"
#include "tests/Game/actions/routefake.h"
#include "tests/Game/vehicles/vehicletestutil.h"
#include "tests/Game/world/worldarchive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace vehicletest;

namespace {

// A house whose ladder position (approach kind 22) is where the test puts it.
class InstallTestHouse : public EOpenHouse {
public:
    // Kind 22 ignores the requester and the hint, so a reach test depends on ladderPoint alone.
    // Other kinds keep the real house's answer.
    VisVector_cl& GetApproachPosition(VisVector_cl& out, Actor* other, int kind,
                                      VisVector_cl* hint) override {
        if (kind != 22) return EOpenHouse::GetApproachPosition(out, other, kind, hint);
        out = ladderPoint;
        return out;
    }
    VisVector_cl ladderPoint{0, 0, 0, 1};
};

// Stands in for the game's display and keeps each ticker text in order, so a test can tell a
// silent refusal (empty list) from one that is announced.
class InstallTestDisplay : public EGameDisplay {
public:
    void ShowTickerMessage(const std::u16string& text, float, float, float) override {
        // Each UTF-16 unit is narrowed to one char, so comparisons are faithful for plain ASCII
        // texts only.
        messages.emplace_back(text.begin(), text.end());
    }
    std::vector<std::string> messages;
};

class InstallTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        // Must come before the first AddVehicle: the tests cast GetKind() to the concrete ladder,
        // crane and bridge layer kinds, and those casts give null if a test maker supplies another
        // kind.
        EVehicleKind::SetTestMaker(nullptr);
        RegisterActionClasses();
        StartGame();
        game->MakeCurrent();
        router = std::make_unique<actiontest::FakeRouter>();
        SetGameDisplay(&display);
    }
    void TearDown() override {
        // The display is a member of the fixture, so the global pointer to it is withdrawn before
        // the fixture dies. The router likewise goes before the base class takes the game down.
        SetGameDisplay(nullptr);
        router.reset();
        VehicleTest::TearDown();
    }
    // The scene takes the house by raw pointer and nothing here deletes it; a test that wants it
    // gone asks the scene through DeleteActor.
    InstallTestHouse* House(int32_t id, const VisVector_cl& ladderPoint) {
        auto* h = new InstallTestHouse();
        h->mID = id;
        h->ladderPoint = ladderPoint;
        scene->get()->AddActor(h, false);
        return h;
    }
    // Steps the list until it is empty; the last result and the steps taken.
    int32_t Run(EGenericObject* o, int* steps = nullptr, int limit = 2000) {
        // At least one update is made even on an empty list. The steps count includes the update
        // that emptied the list, so an action ending at once reports 1.
        int32_t result = kActionContinue;
        for (int i = 1; i <= limit; ++i) {
            result = o->GetActionList()->Update();
            if (!o->HasActions()) {
                if (steps) *steps = i;
                return result;
            }
        }
        // Reached when the list is still busy after the limit. A stuck action then fails the
        // caller's comparison instead of hanging the test, and steps stays unwritten.
        return -1;
    }

    std::unique_ptr<actiontest::FakeRouter> router;
    InstallTestDisplay display;
};

TEST_F(InstallTest, ALadderGivenItselfSetsUpWithoutReachTestOrHouse) {
    EVehicle* truck = AddVehicle(VProto(6), 50);
    auto* ladder = dynamic_cast<EVehicleKindDLK*>(truck->GetKind());
    ASSERT_NE(ladder, nullptr);
    // Far outside the 1000 reach and carrying the stale id: if the action still looked at
    // mHouseId, it would either refuse or mark this house, and the checks below would notice.
    InstallTestHouse* bystander = House(60, VisVector_cl(99999, 0, 0, 1));
    ladder->mHouseId = 60; // a stale target is dropped
    ASSERT_NE(truck->PushActionInstall(kPushAppend, truck), nullptr);
    EXPECT_EQ(Run(truck), kActionFinished);
    EXPECT_TRUE(ladder->mInstalled) << "supports out";
    EXPECT_EQ(ladder->mHouseId, -1);
    EXPECT_FALSE(bystander->mLadderInstalled);
}

TEST_F(InstallTest, TheHouseMustLieWithinTheLaddersReachOfItsBase) {
    // The two rows bracket the limit: exactly 1000 is still accepted, 1000.5 is refused.
    struct Row {
        float distance;
        int32_t result;
    } rows[] = {{1000.5f, kActionClearList}, {1000.0f, kActionFinished}};
    // Actors of the first round stay in the scene, so the ids move on by 10: 50 and 51 first, then
    // 60 and 61.
    int32_t id = 50;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.distance);
        EVehicle* truck = AddVehicle(VProto(6), id);
        auto* ladder = dynamic_cast<EVehicleKindDLK*>(truck->GetKind());
        EGenericObject base(kActorObject);
        // Away from the origin on purpose. The accepted house stands at (1300, 400), 1000 from
        // this base but about 1360 from the origin, so measuring from the wrong place would fail
        // the second row.
        base.mPosition = VisVector_cl(300, 400, 0, 1);
        ladder->mBase = &base;
        InstallTestHouse* house = House(id + 1, VisVector_cl(300 + row.distance, 400, 0, 1));
        auto* install = static_cast<EActionInstall*>(truck->PushActionInstall(kPushAppend, house));
        ASSERT_NE(install, nullptr);
        // A single update decides between refusal and start. After a refusal the list has been
        // cleared, so the install pointer must not be read in that branch.
        const int32_t first = truck->GetActionList()->Update();
        if (row.result == kActionClearList) {
            EXPECT_EQ(first, kActionClearList);
            EXPECT_FALSE(truck->HasActions());
            EXPECT_EQ(ladder->mHouseId, -1) << "nothing moved";
            EXPECT_FALSE(house->mLadderInstalled);
        } else {
            // The house is marked and the target stored in the very first update, long before
            // mInstalled turns true. Read the step here, since the action is gone once Run
            // returns.
            EXPECT_EQ(install->mStep, 1);
            EXPECT_EQ(ladder->mHouseId, house->mID);
            EXPECT_TRUE(house->mLadderInstalled);
            EXPECT_EQ(house->mLadderVehicle, truck->mID);
            EXPECT_EQ(Run(truck), kActionFinished);
            EXPECT_TRUE(ladder->mInstalled);

            // Packing up clears the house's mark and the target.
            ASSERT_NE(truck->PushActionDeinstall(kPushAppend), nullptr);
            EXPECT_EQ(Run(truck), kActionFinished);
            EXPECT_FALSE(ladder->mInstalled);
            EXPECT_FALSE(house->mLadderInstalled);
            EXPECT_EQ(house->mLadderVehicle, -1);
            EXPECT_EQ(ladder->mHouseId, -1);
            EXPECT_FALSE(ladder->mBasketMoving);
        }
        // The base is a local of this loop body while the truck lives on in the scene, so the
        // pointer must be cleared before the round ends.
        ladder->mBase = nullptr;
        id += 10;
    }
}

TEST_F(InstallTest, AHostTellsItsClientsOfTheBasketAnimation) {
    game->SetSessionType(3);
    EVehicle* truck = AddVehicle(VProto(6), 50);
    ASSERT_NE(truck->PushActionInstall(kPushAppend, truck), nullptr);
    EXPECT_EQ(Run(truck), kActionFinished);
    // Other events may share the client queue, so the basket events are picked out by type. The
    // pointers are borrowed; the queue keeps ownership.
    std::vector<MPPlayDLKBasketAnimEvent*> events;
    for (const auto& queued : game->GetClientQueue())
        if (auto* e = dynamic_cast<MPPlayDLKBasketAnimEvent*>(queued.get())) events.push_back(e);
    ASSERT_EQ(events.size(), 1u);
    MPPlayDLKBasketAnimEvent* event = events[0];
    EXPECT_EQ(event->mVehicleId, 50);
    EXPECT_STREQ(event->mAnimation.GetText(), "dlk_basket_down");
    game->SetSessionType(0);
}

TEST_F(InstallTest, AVehicleAlreadySetUpOrPackedUpEndsAtOnce) {
    EVehicle* ladderTruck = AddVehicle(VProto(6), 50);
    auto* ladder = dynamic_cast<EVehicleKindDLK*>(ladderTruck->GetKind());
    ladder->mInstalled = true;
    ASSERT_NE(ladderTruck->PushActionInstall(kPushAppend, ladderTruck), nullptr);
    EXPECT_EQ(ladderTruck->GetActionList()->Update(), kActionFinished);

    // Packing up a ladder whose supports are in: 1 at once, but the timer grew one step.
    ladder->mInstalled = false;
    auto* deinstall = static_cast<EActionDeinstall*>(ladderTruck->PushActionDeinstall(kPushAppend));
    ASSERT_NE(deinstall, nullptr);
    EXPECT_FALSE(deinstall->mInterruptible);
    // Updating the action directly, not through its list, leaves it alive after it finishes, so
    // its timer can still be read on the next line.
    EXPECT_EQ(deinstall->Update(), kActionFinished);
    EXPECT_FLOAT_EQ(deinstall->mTimer, EAction::GetTickLength());
    // The direct call left the finished action queued; it has to be removed by hand.
    ladderTruck->ClearActions();

    EVehicle* craneTruck = AddVehicle(VProto(1), 51);
    auto* crane = dynamic_cast<EVehicleKindBKF*>(craneTruck->GetKind());
    ASSERT_NE(crane, nullptr);
    ASSERT_NE(craneTruck->PushActionDeinstall(kPushAppend), nullptr);
    // From here the crane runs a full cycle in which each push starts from the state the last one
    // left: in, in again, out, out again, in. The two repeats must end in a single update.
    EXPECT_EQ(craneTruck->GetActionList()->Update(), kActionFinished) << "supports in";
    ASSERT_NE(craneTruck->PushActionInstall(kPushAppend, craneTruck), nullptr);
    EXPECT_EQ(Run(craneTruck), kActionFinished);
    EXPECT_TRUE(crane->mSupportsOut);
    ASSERT_NE(craneTruck->PushActionInstall(kPushAppend, craneTruck), nullptr);
    EXPECT_EQ(craneTruck->GetActionList()->Update(), kActionFinished) << "supports out";
    ASSERT_NE(craneTruck->PushActionDeinstall(kPushAppend), nullptr);
    EXPECT_EQ(Run(craneTruck), kActionFinished);
    EXPECT_FALSE(crane->mSupportsOut);
}

TEST_F(InstallTest, OtherVehiclesAndMissingTargetsClearTheList) {
    EVehicle* plain = AddVehicle(VProto(4), 50);
    EVehicle* truck = AddVehicle(VProto(6), 51);
    EGenericObject person(kActorPerson);
    ASSERT_NE(plain->PushActionInstall(kPushAppend, truck), nullptr);
    EXPECT_EQ(plain->GetActionList()->Update(), kActionClearList);
    ASSERT_NE(plain->PushActionDeinstall(kPushAppend), nullptr);
    EXPECT_EQ(plain->GetActionList()->Update(), kActionClearList);
    // A null target is refused by the push itself, which returns null. The other refusals in this
    // test are queued normally and only show at the first update.
    EXPECT_EQ(truck->PushActionInstall(kPushAppend, nullptr), nullptr) << "no target";
    ASSERT_NE(person.PushActionInstall(kPushAppend, truck), nullptr);
    EXPECT_EQ(person.GetActionList()->Update(), kActionClearList) << "no vehicle";
    // A house that left the scene.
    InstallTestHouse* house = House(70, VisVector_cl(0, 0, 0, 1));
    ASSERT_NE(truck->PushActionInstall(kPushAppend, house), nullptr);
    // Deleted between push and update, so the loss is met by the action when it runs. The house
    // pointer is dead from here on.
    scene->get()->DeleteActor(house);
    EXPECT_EQ(truck->GetActionList()->Update(), kActionClearList);
}

// The step from no segment to one lies between 100 and 101. Zero, negative, not-a-number and huge
// halves all give 0, so a broken box cannot turn into a wild segment count.
TEST(InstallSegments, TheGapLengthGivesWholeSegments) {
    struct Row {
        float half;
        int32_t segments;
    } rows[] = {{303.0f, 3}, {100.0f, 0}, {101.0f, 1},
                {0.0f, 0},   {-5.0f, 0},  {std::numeric_limits<float>::quiet_NaN(), 0},
                {1e30f, 0}};
    for (const Row& row : rows) EXPECT_EQ(EActionInstall::SegmentsFor(row.half), row.segments) << row.half;
}

// Adds a bridge layer and one install point to the ladder fixture. Tests call Gap() first, because
// the point has no box of its own choosing until then.
class BridgeInstallTest : public InstallTest {
protected:
    void SetUp() override {
        InstallTest::SetUp();
        truck = AddVehicle(VProto(2), 50);
        // Fixes the working reach at 1.5 * 100 = 150, which the refusal row at 150.5 relies on.
        truck->mRadius = 100.0f;
        layer = dynamic_cast<EVehicleKindBLF*>(truck->GetKind());
        point = new EBridgeInstallPoint();
        point->mID = 80;
        scene->get()->AddActor(point, false);
    }
    // The box is turned by 90 degrees, so its half length runs along world y: a half of 303 at y 0
    // spans y -303 to 303, and a truck at (0, y) stands at its middle.
    void Gap(float half, float y = 0.0f) {
        VisMatrix3x3_cl turned;
        SetRotationMatrixZDeg(turned, 90.0f);
        point->SetBox(EOrientedBox(VisVector_cl(half, 150, 50), VisVector_cl(0, y, 0), turned));
    }
    EVehicle* truck = nullptr;
    EVehicleKindBLF* layer = nullptr;
    EBridgeInstallPoint* point = nullptr;
};

TEST_F(BridgeInstallTest, ALongGapTakesThreeSegmentsAndAShortOneStillGetsOne) {
    ASSERT_NE(layer, nullptr);
    for (float half : {303.0f, 100.0f}) {
        SCOPED_TRACE(half);
        if (half != 303.0f) {
            // A fresh site elsewhere: a laid bridge's barricade stays for good.
            point = new EBridgeInstallPoint();
            point->mID = 81;
            scene->get()->AddActor(point, false);
            truck->mPosition = VisVector_cl(0, 5000, 0, 1);
        }
        // The gap's y must match the truck's position of this round, or the point would be refused
        // as too distant.
        Gap(half, half == 303.0f ? 0.0f : 5000.0f);
        // The first round leaves this set; it is cleared so the second round starts with a bridge
        // to lay.
        layer->mBridgeInstalled = false;
        auto* install =
            static_cast<EActionInstall*>(truck->PushActionInstallAtBridgePoint(kPushAppend, point));
        ASSERT_NE(install, nullptr);
        EXPECT_FALSE(install->mInterruptible);
        truck->GetActionList()->Update();
        EXPECT_EQ(install->mStep, 1);
        EXPECT_TRUE(point->mBarricaded) << "in use";
        EXPECT_EQ(layer->mInstallPoint, point);
        EXPECT_TRUE(layer->mArmsOut);
        // SegmentsFor(100) is 0, yet one segment is still laid; 303 gives 3 both ways.
        const int32_t laid = half == 303.0f ? 3 : 1;
        int32_t result = 0;
        int32_t segments = -1;
        std::vector<int32_t> steps;
        // Watch the count as it passes step 20.
        for (int i = 0; i < 20000 && truck->HasActions(); ++i) {
            // Step and segment count are read before the update, because the last update ends the
            // action and the pointer with it. A step held over many updates is noted once.
            if (steps.empty() || steps.back() != install->mStep) steps.push_back(install->mStep);
            segments = install->mSegments;
            result = truck->GetActionList()->Update();
            // The action waits on the layer's own state, such as its rope length, so the layer is
            // stepped alongside it.
            if (truck->HasActions()) layer->Update();
        }
        EXPECT_EQ(result, kActionFinished);
        EXPECT_EQ(segments, laid);
        EXPECT_TRUE(point->mInstalled);
        EXPECT_FALSE(point->mBarricaded);
        EXPECT_TRUE(layer->mBridgeInstalled);
        EXPECT_EQ(layer->mInstallPoint, nullptr);
        EXPECT_FALSE(layer->mArmsOut);
        // The whole table in order, 9-20 once per segment.
        std::vector<int32_t> expected = {1, 2, 3, 4, 5, 6, 7, 8};
        // With the 8 opening and 4 closing steps, three segments make 8 + 3 * 10 + 4 = 42 entries
        // and one makes 22. Steps 14 and 15 never appear.
        for (int s = 0; s < laid; ++s)
            for (int32_t k : {9, 10, 11, 12, 13, 16, 17, 18, 19, 20}) expected.push_back(k);
        for (int32_t k : {21, 22, 23, 24}) expected.push_back(k);
        EXPECT_EQ(steps, expected);
    }
}

TEST_F(BridgeInstallTest, TheRopeThresholdsAreReadInTheSameUpdate) {
    Gap(303.0f);
    auto* install = static_cast<EActionInstall*>(truck->PushActionInstallAtBridgePoint(kPushAppend, point));
    // Jumps straight to the waiting step. The layer itself is not updated in this test, so the
    // rope length stays exactly as set.
    install->mStep = 3;
    layer->mRopeLength = 194.9f;
    truck->GetActionList()->Update();
    EXPECT_EQ(install->mStep, 3) << "not yet 195";
    layer->mRopeLength = 195.0f;
    truck->GetActionList()->Update();
    EXPECT_EQ(install->mStep, 4);
    // The limit is inclusive: at 195.0 the step, the new rope target and the load state all change
    // within one update.
    EXPECT_EQ(layer->mRopeTarget, 30.0f);
    EXPECT_EQ(layer->mLoadState, EVehicleKindBLF::kBoatOnHook);
    // These are the numbers missing from the normal sequence: an action put on one of them just
    // keeps waiting.
    for (int32_t waiting : {14, 15, 25}) {
        install->mStep = waiting;
        EXPECT_EQ(truck->GetActionList()->Update(), kActionContinue) << waiting;
        EXPECT_EQ(install->mStep, waiting);
    }
}

// The install order sends the vehicle beside the gap's first end, not into the gap: from
// there it sets to work.
TEST_F(BridgeInstallTest, AVehicleStandingWhereTheOrderSendsItSetsToWork) {
    Gap(303.0f);
    VisVector_cl stand;
    point->GetApproachPosition(stand, truck, EBridgeInstallPoint::kApproachSide, nullptr);
    VisVector_cl centre;
    point->GetPosition(centre);
    // Guards the test's point: the stand must be more than 150 from the middle, so a reach
    // measured only to the middle would refuse this truck.
    ASSERT_GT(std::hypot(stand.x - centre.x, stand.y - centre.y), 1.5f * truck->GetRadius())
        << "the stand lies beyond the reach of the gap's middle";
    truck->mPosition = VisVector_cl(stand.x, stand.y, 0, 1);
    ASSERT_NE(truck->PushActionInstallAtBridgePoint(kPushAppend, point), nullptr);
    EXPECT_NE(truck->GetActionList()->Update(), kActionClearList);
    EXPECT_EQ(layer->mInstallPoint, point);
    EXPECT_TRUE(point->mBarricaded);
}

TEST_F(BridgeInstallTest, ABusyOrDistantPointIsRefused) {
    Gap(303.0f);
    struct Row {
        const char* what;
        bool installed, barricaded;
        // Offset square to the gap. The first two rows stand at its middle, so there the flag
        // alone can cause the refusal.
        float x;
    } rows[] = {{"installed", true, false, 0.0f},
                {"in use", false, true, 0.0f},
                {"beyond 1.5 radii", false, false, 150.5f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        point->mInstalled = row.installed;
        point->mBarricaded = row.barricaded;
        truck->mPosition = VisVector_cl(row.x, 0, 0, 1);
        ASSERT_NE(truck->PushActionInstallAtBridgePoint(kPushAppend, point), nullptr);
        EXPECT_EQ(truck->GetActionList()->Update(), kActionClearList);
        EXPECT_TRUE(display.messages.empty()) << "silently";
        EXPECT_EQ(layer->mInstallPoint, nullptr);
    }
    // A site whose area is blocked (here by the barricade of a bridge laid there before)
    // is refused with the ticker's message.
    point->mInstalled = point->mBarricaded = false;
    truck->mPosition = VisVector_cl(0, 0, 0, 1);
    auto* laid = new EBridgeInstallPoint();
    laid->mID = 90;
    scene->get()->AddActor(laid, false);
    laid->SetBox(point->GetBox());
    laid->SetBarricaded(true);
    laid->MarkInstalled();
    // Confirms the blocked area before the push; the point's own flags are clear and the truck is
    // in reach, so nothing else can explain the refusal.
    ASSERT_FALSE(point->IsInstallAreaFree());
    ASSERT_NE(truck->PushActionInstallAtBridgePoint(kPushAppend, point), nullptr);
    EXPECT_EQ(truck->GetActionList()->Update(), kActionClearList);
    ASSERT_EQ(display.messages.size(), 1u);
    // The text of the id where the string table has it, else the id itself.
    EXPECT_TRUE(display.messages[0] == "ALLM_FGRB_BLOCKED" ||
                display.messages[0].find("bridge site is blocked") != std::string::npos)
        << display.messages[0];
    EXPECT_FALSE(point->mBarricaded);

    // A target that is no install point.
    ASSERT_NE(truck->PushActionInstall(kPushAppend, truck), nullptr);
    EXPECT_EQ(truck->GetActionList()->Update(), kActionClearList);
}

TEST_F(InstallTest, TheSavedFormsRoundTripAndRefuseCutOrBrokenData) {
    EVehicle* truck = AddVehicle(VProto(6), 50);
    EActionInstall install;
    ASSERT_TRUE(install.Init(truck, truck));
    install.mStep = 13;
    install.mTimer = 0.75f;
    install.mSegments = 2;
    // Only the base class part is stored here, so its size marks where the action's own fields
    // begin.
    const std::vector<uint8_t> base =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(install.EAction::SerializeTo(out)); });
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(install.SerializeTo(out)); });
    // Target id, step, timer and segment count, four bytes each. A change of this size changes the
    // saved form.
    EXPECT_EQ(bytes.size() - base.size(), 16u);
    EActionInstall back;
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back.SerializeFrom(in); }));
    EXPECT_EQ(back.mTargetId, 50);
    EXPECT_EQ(back.mStep, 13);
    EXPECT_EQ(back.mTimer, 0.75f);
    EXPECT_EQ(back.mSegments, 2);
    // Storing the loaded action again must give identical bytes, which also covers base fields not
    // compared above.
    EXPECT_EQ(worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(back.SerializeTo(out)); }), bytes);
    // Tries all 16 lengths that end inside the action's own fields, from none of them to one byte
    // short, with a new action each time.
    for (size_t cut = base.size(); cut < bytes.size(); ++cut) {
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + long(cut));
        EActionInstall refused;
        EXPECT_FALSE(worldtest::ReadStored(part, [&](EArchive& in) { return refused.SerializeFrom(in); }))
            << cut;
    }

    EActionDeinstall deinstall;
    ASSERT_TRUE(deinstall.Init(truck));
    deinstall.mStep = 2;
    // Storing accepts this value and loading has to refuse it: comparisons such as less or greater
    // with not-a-number are false, so a timer like this could never pass a limit.
    deinstall.mTimer = std::numeric_limits<float>::quiet_NaN();
    const std::vector<uint8_t> broken =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(deinstall.SerializeTo(out)); });
    // Step and timer only, without target or segment count.
    EXPECT_EQ(broken.size() - base.size(), 8u);
    EActionDeinstall refused;
    EXPECT_FALSE(worldtest::ReadStored(broken, [&](EArchive& in) { return refused.SerializeFrom(in); }))
        << "a timer that is no number";
    // Only the timer differs from the refused data, which shows that the timer was the cause.
    deinstall.mTimer = 0.5f;
    const std::vector<uint8_t> good =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(deinstall.SerializeTo(out)); });
    EActionDeinstall again;
    ASSERT_TRUE(worldtest::ReadStored(good, [&](EArchive& in) { return again.SerializeFrom(in); }));
    EXPECT_EQ(again.mStep, 2);
    EXPECT_EQ(again.mTimer, 0.5f);
}

} // namespace
