// The bridge layer's controller: its parts and bridge prototype, the winch's rope, the
// pontoon's release with the targets of its phases, its fall into the water, its bobbing
// afloat, the segment operations that need an install point, and its commands.

#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EAction.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EObject.h"
#include "Game/prototypes/orientedbox.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/vehicles/kinds/EVehicleKindBridge.h"
#include "Game/world/bridgeinstallpoint.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/os/random.h"
#include "re_dodeziz/geometry.h"
#include "tests/Game/vehicles/vehicletestutil.h"
#include "tests/Game/world/worldarchive.h"
#include "tests/support/roundtrip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace vehicletest;

namespace {

// Drives a bridge layer through its work tick by tick: making its parts, winding the rope,
// dropping the pontoon, and laying the segment, as well as saving and network state. The tests set
// the kind's fields and phase directly, call Update and compare the result with values worked out
// by hand. Layer builds a truck from named part records, Point supplies the site that the launch
// targets are measured from, and the sound observer logs what was played. The bridge prototype has
// to be registered before a truck is added, because adding it already runs the kind's Init.
class BridgeLayerTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        // With no test maker set, a vehicle gets its real kind, which the cast in KindOf depends
        // on. It comes after the base set-up so that nothing done there overrides it.
        EVehicleKind::SetTestMaker(nullptr);
        RegisterActionClasses();
        StartGame();
        game->MakeCurrent();
        // Each request is stored as the operation, a space and the file, which is the exact text
        // Count compares with. The lambda holds this fixture, so TearDown has to remove it.
        ESoundPlayer::SetRequestObserver([this](const ESoundPlayer::Request& r) {
            sounds.push_back(std::string(r.operation) + " " + r.file.ToNarrow().GetText());
        });
        // One prototype serves for each child record that Layer adds; only the record names tell
        // boat and supports apart. It must exist before the first call of Layer.
        part = GetPrototypeManager()->CreatePrototype(EPrototype::kObject, BLWString(u"Parts"),
                                                      BLWString(u"mod:Prototypes/Objects/Parts/part.q4p"));
        ASSERT_NE(part, nullptr);
    }
    void TearDown() override {
        ESoundPlayer::SetRequestObserver(nullptr);
        VehicleTest::TearDown();
        // Dropping the registry keeps the part and bridge prototypes of one test out of the next.
        // It follows the base tear-down, so the prototypes outlast what that takes down.
        EPrototypeManager::DestroyInstance();
    }
    // Registered under the kind's own path constant, so that its lookup finds it. Call it before
    // Layer: a truck added earlier has already run Init without it.
    void RegisterBridge() {
        ASSERT_NE(GetPrototypeManager()->CreatePrototype(EPrototype::kObject, BLWString(u"TEC"),
                                                         BLWString(EVehicleKindBLF::kBridgePrototype)),
                  nullptr);
    }
    // A bridge layer whose prototype has the records of the names.
    EVehicle* Layer(std::initializer_list<const char16_t*> records, int32_t id = 50) {
        EPrototypeVehicle* p = VProto(2);
        float x = 0;
        for (const char16_t* name : records) {
            EPrototypeChild* c = p->AddChild(part);
            c->mName = BLWString(name);
            // The parts line up behind one another at the same height: x is -100 for the first
            // record, -200 for the second and -300 for the third.
            c->mPosition = VisVector_cl(x -= 100, 0, 80);
        }
        return AddVehicle(p, id);
    }
    // Gives null when the truck has a kind of another class, so a wrong prototype shows up as a
    // null pointer.
    static EVehicleKindBLF* KindOf(EVehicle* v) { return dynamic_cast<EVehicleKindBLF*>(v->GetKind()); }
    // Puts a site into the scene with its box turned about z by the given degrees. The identifier
    // is fixed at 80, so a test should make one point per scene. Note that SetBox takes the
    // extents before the centre, the reverse of the order here.
    EBridgeInstallPoint* Point(const VisVector_cl& centre, float degrees, const VisVector_cl& extents) {
        auto* point = new EBridgeInstallPoint();
        point->mID = 80;
        scene->get()->AddActor(point, false);
        VisMatrix3x3_cl turned;
        SetRotationMatrixZDeg(turned, degrees);
        point->SetBox(EOrientedBox(extents, centre, turned));
        return point;
    }
    // Matches the whole text, so a different operation on the same file is not counted.
    int Count(const std::string& sound) const { return int(std::count(sounds.begin(), sounds.end(), sound)); }

    EPrototype* part = nullptr;
    std::vector<std::string> sounds;
};

TEST_F(BridgeLayerTest, InitMakesThePartsAndNeedsTheBoatAndTheBridgePrototype) {
    struct Case {
        const char* what;
        std::initializer_list<const char16_t*> records;
        bool bridge, result;
        size_t parts;
    } cases[] = {
        {"boat and supports", {u"boat", u"support1", u"SUPPORT2"}, true, true, 3},
        {"no boat", {u"support1", u"support2"}, true, false, 2},
        {"no bridge prototype", {u"boat"}, false, false, 1},
    };
    int32_t id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The registry is emptied for each row, otherwise the bridge prototype of the first row
        // would still be there for the third. That also removes the part prototype, which is why
        // it is made again before Layer uses it.
        EPrototypeManager::DestroyInstance();
        part = GetPrototypeManager()->CreatePrototype(EPrototype::kObject, BLWString(u"Parts"),
                                                      BLWString(u"mod:Prototypes/Objects/Parts/part.q4p"));
        if (c.bridge) RegisterBridge();
        EVehicle* truck = Layer(c.records, id++);
        EVehicleKindBLF* kind = KindOf(truck);
        ASSERT_NE(kind, nullptr);
        // The vehicle ran it once; again it makes no second set of parts.
        EXPECT_EQ(kind->Init(), c.result);
        EXPECT_EQ(kind->mAttachedObjects.size(), c.parts);
        // The row without a boat is the one with two records; the others have three and one. A new
        // row with two records and a boat would break this shortcut.
        EXPECT_EQ(kind->mPontoon != nullptr, c.records.size() != 2);
        if (kind->mPontoon) EXPECT_EQ(kind->mPontoon->GetPlacementMode(), EGenericObject::kPlaceNone);
        EXPECT_FALSE(kind->mRopeVisible);
        scene->get()->RemoveActor(truck);
    }
}

TEST_F(BridgeLayerTest, WithoutASkeletonTheHookTipIsTheTrucksPositionAndTheBoatHangsBelowTheRope) {
    RegisterBridge();
    EVehicle* truck = Layer({u"boat"});
    EVehicleKindBLF* kind = KindOf(truck);
    truck->SetPositionVector(VisVector_cl(10, 20, 500));
    VisVector_cl tip;
    kind->GetHookTip(tip);
    EXPECT_FLOAT_EQ(tip.x, 10.0f);
    EXPECT_FLOAT_EQ(tip.z, 500.0f);
    // This sets the winch's target, and the next line sets the length itself to the same 100. With
    // both equal, Update has nothing to wind and the heights are exact: 500 - 100 = 400 for the
    // rope's end, 400 - 60 = 340 for the boat.
    kind->SetRopeLength(100.0f);
    kind->mRopeLength = 100.0f;
    kind->mLoadState = EVehicleKindBLF::kBoatOnHook;
    kind->Update();
    EXPECT_FLOAT_EQ(kind->mRopeBottom.z, 400.0f);
    EXPECT_FLOAT_EQ(kind->mPontoon->GetLogicalPosition().z, 340.0f) << "60 below the rope's end";
    // The drawn strip runs from the tip down to the rope's end, its texture twice along it.
    ASSERT_NE(kind->mRopeMesh, nullptr);
    ASSERT_NE(kind->GetRopeObject(), nullptr);
    EXPECT_NE(kind->GetRopeObject()->GetVisibleBitmask(), 0u);
    // The vertices are 24 bytes apart and the first five floats, 20 bytes, are copied from each:
    // the position in 0 to 2 and the texture coordinates in 3 and 4. Copying them out lets the
    // buffer be unlocked before the checks.
    const auto* v = static_cast<const uint8_t*>(kind->mRopeMesh->LockVertices());
    ASSERT_NE(v, nullptr);
    float corner[4][5];
    for (int i = 0; i < 4; ++i) std::memcpy(corner[i], v + 24 * i, sizeof corner[i]);
    kind->mRopeMesh->UnLockVertices();
    for (int i = 0; i < 4; ++i) {
        // Corners 0 and 1 are the upper end at the tip, 2 and 3 the lower end. The texture's
        // second coordinate therefore runs from 2 at the top to 0 at the bottom.
        EXPECT_NEAR(corner[i][2], i < 2 ? 500.0f : 400.0f, 1e-3f) << i;
        EXPECT_NEAR(corner[i][4], i < 2 ? 2.0f : 0.0f, 1e-3f) << i;
    }
    // The two upper corners differ only sideways, so their distance in x and y is the strip's full
    // width, twice the half width.
    const float width = std::hypot(corner[1][0] - corner[0][0], corner[1][1] - corner[0][1]);
    EXPECT_NEAR(width, 2.0f * EVehicleKindBLF::kRopeHalfWidth, 1e-3f);
}

TEST_F(BridgeLayerTest, TheRopeFollowsItsTargetOutsideADeadBandAndStopsAtZero) {
    RegisterBridge();
    EVehicleKindBLF* kind = KindOf(Layer({u"boat"}));
    // The distance the winch winds in one tick; each Update may change the length by this much at
    // most.
    const float step = EVehicleKindBLF::kWinchSpeed * EAction::GetTickLength();
    ASSERT_NE(kind->GetRopeObject(), nullptr) << "made hidden";
    EXPECT_EQ(kind->GetRopeObject()->GetVisibleBitmask(), 0u);
    kind->SetRopeLength(200.0f);
    EXPECT_FALSE(kind->mRopeVisible) << "starting leaves the visibility alone";
    kind->Update();
    EXPECT_FLOAT_EQ(kind->GetRopeLength(), step);
    EXPECT_TRUE(kind->mRopeVisible);
    EXPECT_NE(kind->GetRopeObject()->GetVisibleBitmask(), 0u);
    // Many more ticks than the way needs, so this also shows that the rope stops on 200 and does
    // not swing past it.
    for (int i = 0; i < 100; ++i) kind->Update();
    EXPECT_FLOAT_EQ(kind->GetRopeLength(), 200.0f);
    // The target is 1.5 away from the length, too little to start the winch. The 50 between 200
    // and 150 below is enough, and there the rope shortens by one step.
    kind->SetRopeLength(201.5f);
    kind->Update();
    EXPECT_FLOAT_EQ(kind->GetRopeLength(), 200.0f) << "within the dead band";
    kind->SetRopeLength(150.0f);
    kind->Update();
    EXPECT_FLOAT_EQ(kind->GetRopeLength(), 200.0f - step);
    // A target of zero does not wind the rope in. It switches the winch off and hides the rope at
    // once, so the length remains 200 - step even after another Update.
    kind->SetRopeLength(0.0f);
    EXPECT_FALSE(kind->mRopeVisible);
    EXPECT_EQ(kind->GetRopeObject()->GetVisibleBitmask(), 0u);
    EXPECT_FALSE(kind->mRopeOn);
    kind->Update();
    EXPECT_FLOAT_EQ(kind->GetRopeLength(), 200.0f - step) << "stopped where it was";
}

TEST_F(BridgeLayerTest, ReleasingThePontoonSetsItsTargetsFromTheInstallPointOnly) {
    RegisterBridge();
    EVehicleKindBLF* kind = KindOf(Layer({u"boat"}));
    ASSERT_NE(kind->mPontoon, nullptr);
    EObject* pontoon = kind->mPontoon;
    // The box is 300 long in x, from -150 to 150. The launch targets depend on this length, so it
    // has to be set before LaunchBoat is called.
    pontoon->mBoxMin = VisVector_cl(-150, -50, 0);
    pontoon->mBoxMax = VisVector_cl(150, 50, 60);
    kind->LaunchBoat();
    EXPECT_EQ(kind->mLoadState, 0) << "no install point: nothing happens";
    EXPECT_EQ(kind->mAttachedObjects.size(), 1u);

    // The point is turned by 90 degrees, so the box's own x axis lies along the world's y. This
    // makes a mix-up of the axes show in the expected positions.
    EBridgeInstallPoint* point = Point(VisVector_cl(1000, 2000, 300), 90.0f, VisVector_cl(303, 150, 50));
    kind->mInstallPoint = point;
    kind->LaunchBoat();
    EXPECT_EQ(kind->mLoadState, EVehicleKindBLF::kBoatFalling);
    // The release moves the pontoon from the truck's parts to the scene. It must be in one of the
    // two places only, and there it is found by its identifier.
    EXPECT_TRUE(kind->mAttachedObjects.empty()) << "the pontoon is the scene's now";
    EXPECT_EQ(scene->get()->FindObject(pontoon->mID), pontoon);
    // R turns x to y, so Y = R (0, 1, 0) = (-1, 0, 0); l = 300.
    const struct {
        const char* what;
        VisVector_cl got, want;
    } rows[] = {
        {"splash", kind->mSplashPos, VisVector_cl(1000, 1843, 300 - 50 + 19.5f)},
        {"drive", kind->mDriveTarget, VisVector_cl(1000 - 210, 1843, 269.5f)},
        {"turn", kind->mTurnTarget, VisVector_cl(1000 - 360, 1843, 269.5f)},
        {"tow", kind->mTowTarget, VisVector_cl(1200, 1843, 269.5f)},
    };
    // Traced for the centre (1000, 2000, 300): y is 2000 - 157 = 1843 in each row, and z is 300 -
    // 50 + 19.5 = 269.5. Along Y, which points to negative x, the drive target lies 210 on at x =
    // 790 and the turn target 360 on at x = 640. The tow target lies 200 the other way, at x =
    // 1200.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_NEAR(r.got.x, r.want.x, 0.01f);
        EXPECT_NEAR(r.got.y, r.want.y, 0.01f);
        EXPECT_NEAR(r.got.z, r.want.z, 0.01f);
    }
    // The point's turn of 90 degrees followed by -90 cancels out, so the first column is (1, 0,
    // 0).
    EXPECT_NEAR(kind->mFinalRotation.GetColumn(0).x, 1.0f, 1e-5f) << "Rz(-90) R is the identity here";
}

TEST_F(BridgeLayerTest, TheFallingPontoonSplashesDownStartsItsMotorAndThenBobsWithinItsLimits) {
    RegisterBridge();
    EVehicle* truck = Layer({u"boat"});
    EVehicleKindBLF* kind = KindOf(truck);
    // The truck stands right over the splash position in x and y, so the fall can be judged by
    // height alone.
    truck->SetPositionVector(VisVector_cl(1000, 1843, 600));
    kind->mInstallPoint = Point(VisVector_cl(1000, 2000, 300), 90.0f, VisVector_cl(303, 150, 50));
    // One tick in the starting phase puts the pontoon in its place on the truck. Without it the
    // height read next would not be the one the fall starts from.
    kind->Update(); // on the truck
    const float top = kind->mPontoon->GetLogicalPosition().z;
    kind->LaunchBoat();
    float last = top;
    int steps = 0;
    // The bound of 200 ends the loop should the phase never change; the check after it then fails
    // instead of the test hanging.
    while (kind->mLoadState == EVehicleKindBLF::kBoatFalling && steps < 200) {
        kind->Update();
        ++steps;
        const float z = kind->mPontoon->GetLogicalPosition().z;
        EXPECT_LE(z, last) << "falls all the way";
        last = z;
    }
    EXPECT_EQ(kind->mLoadState, EVehicleKindBLF::kLoadAtRest);
    EXPECT_FLOAT_EQ(last, 269.5f) << "on the water";
    // The drop after t seconds is kFallFactor times t squared, with no further half, so the time
    // is the root of height over factor.
    const float t = std::sqrt((top - 269.5f) / EVehicleKindBLF::kFallFactor);
    // The fall ends on the first tick at or past that time, so 12.3 ticks count as 13. The small
    // allowance covers rounding: 12.00005 ticks still count as 12.
    EXPECT_EQ(steps, int(std::ceil(t / EAction::GetTickLength() - 1e-4f)));
    EXPECT_EQ(Count("PlaySample3d mod:Audio/FX/Misc/splashponton.wav"), 1);
    EXPECT_EQ(Count("PlaySample3dAndReplace mod:Audio/FX/vehicles/Motorboat01.wav"), 1);

    // The new bobbing targets are drawn at random; a fixed seed gives the same run each time, so
    // the count of changes at the end is repeatable.
    os::srand(7);
    float roll = kind->mRoll, target = kind->mRollTarget;
    int changes = 0;
    for (int i = 0; i < 3000; ++i) {
        kind->Update();
        EXPECT_LE(std::fabs(kind->mRollTarget), EVehicleKindBLF::kBobLimit);
        EXPECT_LE(std::fabs(kind->mPitchTarget), EVehicleKindBLF::kBobLimit);
        // Here roll and target still hold the values from before this Update. A new target is
        // allowed only if the old roll had come within kBobSettle of the old target. On the other
        // ticks the roll may move by no more than the bobbing rate times the tick length.
        if (kind->mRollTarget != target) {
            ++changes;
            EXPECT_LE(std::fabs(roll - target), EVehicleKindBLF::kBobSettle) << "only once it came close";
        } else {
            EXPECT_LE(std::fabs(kind->mRoll - roll),
                      EVehicleKindBLF::kBobRate * EAction::GetTickLength() + 1e-4f);
        }
        roll = kind->mRoll;
        target = kind->mRollTarget;
    }
    EXPECT_GT(changes, 5) << "it keeps bobbing";
}

TEST_F(BridgeLayerTest, SegmentsNeedAnInstallPointAndTheCommandsSwitchTogether) {
    RegisterBridge();
    EVehicle* truck = AddVehicle(VProto(2), 60);
    for (const char* c : {"GoHome", "MoveTo", "Install"}) {
        // The command manager is shared and may already hold a command from an earlier test, so
        // only the absent ones are made.
        if (!ECommandManager::GetInstance()->FindCommand(c)) (new ECommand(c))->Init();
        truck->AssignCommand(c, true);
        ASSERT_TRUE(truck->IsCommandEnabled(c)) << c;
    }
    EVehicleKindBLF* kind = KindOf(truck);
    kind->CreateSegment();
    EXPECT_EQ(kind->mBridge, nullptr);
    kind->mSegmentExists = true;
    kind->PlaceSegment();
    EXPECT_EQ(kind->mLoadState, 0) << "no install point, no drop";
    // Any object with a position will do as the segment here, so a plain vehicle stands at height
    // 300.
    EGenericObject* segment = AddVehicle(VProto(0), 61);
    segment->SetPosition(0, 0, 300);
    kind->mBridge = segment;
    // Values other than zero, so that a refused takeover that had still reset the fall would be
    // noticed. Once there is a point, the time restarts at 0 and the height becomes the segment's
    // 300.
    kind->mFallTime = 1.5f;
    kind->mFallHeight = 40.0f;
    kind->TakeOverBridge();
    EXPECT_EQ(kind->mLoadState, 0) << "no install point, nothing taken over";
    EXPECT_FLOAT_EQ(kind->mFallTime, 1.5f);
    EXPECT_FLOAT_EQ(kind->mFallHeight, 40.0f);
    // This point lives on the stack and is not in the scene. The truck outlives it until TearDown,
    // so the pointer to it is cleared below, together with the borrowed segment and the phase.
    EBridgeInstallPoint point;
    kind->mInstallPoint = &point;
    kind->TakeOverBridge();
    EXPECT_EQ(kind->mLoadState, EVehicleKindBLF::kSegmentLetGo);
    EXPECT_FLOAT_EQ(kind->mFallTime, 0.0f);
    EXPECT_FLOAT_EQ(kind->mFallHeight, 300.0f) << "the segment's height taken over";
    kind->mInstallPoint = nullptr;
    kind->mBridge = nullptr;
    kind->mLoadState = 0;

    kind->SetMoveCommandsEnabled(false);
    for (const char* c : {"GoHome", "MoveTo", "Install"}) EXPECT_FALSE(truck->IsCommandEnabled(c)) << c;
    EXPECT_FALSE(truck->HasCommand("GoHomeButton")) << "not added by the switch";
    kind->SetMoveCommandsEnabled(true);
    for (const char* c : {"GoHome", "MoveTo", "Install"}) EXPECT_TRUE(truck->IsCommandEnabled(c)) << c;
}

TEST_F(BridgeLayerTest, TheSavedFormRoundTripsThePontoonWhereverItIsAndRefusesAStrangePhase) {
    RegisterBridge();
    EVehicle* truck = Layer({u"boat"});
    EVehicleKindBLF* kind = KindOf(truck);
    EBridgeInstallPoint* point = Point(VisVector_cl(1000, 2000, 300), 90.0f, VisVector_cl(303, 150, 50));
    kind->mInstallPoint = point;
    // The values differ from one another, so a field read into the place of its neighbour would be
    // caught.
    kind->mRoll = 1.5f;
    kind->mPitchTarget = -2.5f;
    kind->mRopeOn = true;
    kind->mRopeLength = 120.0f;
    kind->mRopeTarget = 30.0f;
    kind->mFallHeight = 77.0f;
    kind->mTowTarget = VisVector_cl(5, 6, 7, 1);
    // Saves kind as it is at the moment of the call, so the same lambda gives the bytes for the
    // truck phase, the launched phase and the bad phase.
    auto stored = [&] {
        return worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(kind->SerializeTo(out)); });
    };
    auto read = [&](EVehicleKindBLF& into, const std::vector<uint8_t>& bytes) {
        return worldtest::ReadStored(bytes, [&](EArchive& in) { return into.SerializeFrom(in); });
    };

    // On the truck (-2): the reader keeps the pontoon its own set-up made.
    const std::vector<uint8_t> onTruck = stored();
    EVehicleKindBLF* back = KindOf(Layer({u"boat"}, 51));
    EObject* own = back->mPontoon;
    ASSERT_TRUE(read(*back, onTruck));
    EXPECT_EQ(back->mPontoon, own);
    // The very same object comes back, so the form refers to the point in the scene and does not
    // carry a copy of it.
    EXPECT_EQ(back->mInstallPoint, point);
    EXPECT_EQ(back->mBridgeProto, kind->mBridgeProto) << "by its path through the registry";
    EXPECT_FLOAT_EQ(back->mRoll, 1.5f);
    EXPECT_FLOAT_EQ(back->mPitchTarget, -2.5f);
    EXPECT_TRUE(back->mRopeOn);
    EXPECT_FLOAT_EQ(back->mRopeLength, 120.0f);
    EXPECT_FLOAT_EQ(back->mRopeTarget, 30.0f);
    EXPECT_FLOAT_EQ(back->mFallHeight, 77.0f);
    EXPECT_FLOAT_EQ(back->mTowTarget.y, 6.0f);

    // Free on the water: the scene's object of its own identifier.
    kind->LaunchBoat();
    ASSERT_EQ(kind->mLoadState, EVehicleKindBLF::kBoatFalling);
    // Reading again into the same truck has to replace the boat it had. Its pontoon becomes the
    // scene's object, the one kind launched, and its list of parts ends up empty.
    ASSERT_TRUE(read(*back, stored()));
    EXPECT_EQ(back->mPontoon, kind->mPontoon);
    EXPECT_EQ(back->mLoadState, EVehicleKindBLF::kBoatFalling);
    EXPECT_TRUE(back->mAttachedObjects.empty()) << "its own part went";
    // Two trucks now refer to one pontoon. This one lets go, so that only the truck which launched
    // it still holds it when the scene is taken down.
    back->mPontoon = nullptr;

    // A truck saved without one loses the boat its set-up made.
    EVehicleKindBLF* third = KindOf(Layer({u"boat"}, 52));
    // A truck from a prototype without records has no boat, so its form says there is none.
    EVehicleKindBLF* empty = KindOf(AddVehicle(VProto(2), 53));
    const std::vector<uint8_t> none =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(empty->SerializeTo(out)); });
    ASSERT_TRUE(read(*third, none));
    EXPECT_EQ(third->mPontoon, nullptr);
    EXPECT_TRUE(third->mAttachedObjects.empty());

    // Saving this phase works, since stored expects success; it is the reader that must turn it
    // down.
    kind->mLoadState = 12;
    EXPECT_FALSE(read(*third, stored())) << "no such phase";
    // Only the first 30 bytes of a form that was read without trouble above, so the refusal is due
    // to the missing rest.
    const std::vector<uint8_t> cut(onTruck.begin(), onTruck.begin() + 30);
    EXPECT_FALSE(read(*third, cut));
}

// Every field of the truck's form reads back into itself, the last phase included, also
// for a truck without a bridge prototype (its empty path was once taken for a cut form); a
// phase outside the table and each length or angle the reader wants a number are refused.
// (The motor's loop starts anew under a handle of its own, and the animation time needs a
// model with an animation: both are left to their own tests.)
TEST_F(BridgeLayerTest, TheSavedFormKeepsEachFieldApartAndRefusesAPhaseOrLengthThatWouldStickTheTruck) {
    using BLF = EVehicleKindBLF;
    // Each truck the form asks for goes into the same scene, so the number rises with every one
    // and no two share an identifier.
    int32_t id = 400;
    roundtrip::Form<BLF> form([&] {
        BLF* kind = KindOf(AddVehicle(VProto(2), id++));
        // The deleter does nothing because the kind belongs to its vehicle, which the scene holds.
        // An ordinary shared pointer would free it a second time.
        return std::shared_ptr<BLF>(kind, [](BLF*) {});
    });
    float n = 0.0f;
    for (const auto& [name, at] : std::initializer_list<std::pair<const char*, VisVector_cl BLF::*>>{
             {"splash", &BLF::mSplashPos},
             {"drive target", &BLF::mDriveTarget},
             {"turn target", &BLF::mTurnTarget},
             {"pickup", &BLF::mPickupPoint},
             {"bridge offset", &BLF::mBridgeOffset},
             {"tow target", &BLF::mTowTarget},
             {"bridge target", &BLF::mBridgeTarget},
             {"rope top", &BLF::mRopeTop},
             {"rope bottom", &BLF::mRopeBottom}}) {
        // Each vector gets values of its own: the first is (11.25, -12.5, 13.75), the second
        // (12.25, -13.5, 15.75). Two swapped vectors or components would thus differ. Quarters and
        // halves are exact in a float, so the texts can be compared without a tolerance.
        const VisVector_cl value(11.25f + n, -12.5f - n, 13.75f + 2 * n, 1.0f);
        n += 1.0f;
        // A lambda cannot capture a structured binding before C++20, so the member pointer is
        // copied into an ordinary variable first.
        VisVector_cl BLF::*member = at;
        form.Field(
            name, [member, value](BLF& k) { k.*member = value; },
            [member](const BLF& k) {
                const VisVector_cl& v = k.*member;
                return std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z);
            });
    }
    form.Field(
            "final rotation",
            [](BLF& k) { k.mFinalRotation = VisMath_cl::EulerToMatrix(40.0f, 20.0f, 10.0f); },
            [](const BLF& k) {
                std::string text;
                // The whole matrix goes into the text, and its three angles all differ, so a
                // transposed rotation would not pass as equal.
                for (float f : k.mFinalRotation.m) text += std::to_string(f) + " ";
                return text;
            })
        .Field("roll", &BLF::mRoll)
        .Field("pitch", &BLF::mPitch)
        .Field("roll target", &BLF::mRollTarget)
        .Field("pitch target", &BLF::mPitchTarget)
        .Field("reserved", &BLF::mReservedFlag)
        .Field("phase", &BLF::mLoadState, int32_t(BLF::kFoldEnds))
        .Field("rope on", &BLF::mRopeOn)
        .Field("rope length", &BLF::mRopeLength)
        .Field("rope target", &BLF::mRopeTarget)
        .Field("segment on the hook", &BLF::mSegmentOnHook)
        .Field("fall time", &BLF::mFallTime)
        .Field("fall height", &BLF::mFallHeight);
    form.ExpectRoundTrip();
    form.ExpectCutRefused();
    // The two values just outside the table, one at each end; the last valid phase, kFoldEnds, is
    // kept by the round trip above.
    form.ExpectRefused("a phase below 0", [](BLF& k) { k.mLoadState = -1; });
    form.ExpectRefused("a phase past the folding's end", [](BLF& k) { k.mLoadState = BLF::kFoldEnds + 1; });
    // Each ordered comparison with NaN is false, so a wait for such a length or time to reach its
    // goal would not end. That is why the reader has to refuse it.
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    for (const auto& [what, member] :
         std::initializer_list<std::pair<const char*, float BLF::*>>{{"rope length", &BLF::mRopeLength},
                                                                     {"rope target", &BLF::mRopeTarget},
                                                                     {"fall time", &BLF::mFallTime},
                                                                     {"fall height", &BLF::mFallHeight},
                                                                     {"roll", &BLF::mRoll},
                                                                     {"pitch", &BLF::mPitch}})
        form.ExpectRefused((std::string("a ") + what + " that is no number").c_str(),
                           [member = member](BLF& k) { k.*member = kNaN; });
}

TEST_F(BridgeLayerTest, TheNetworkStateSendsTheRopeByHowFarItHasMoved) {
    EVehicle* truck = AddVehicle(VProto(2), 60);
    EVehicle* copy = AddVehicle(VProto(2), 61);
    // The copy holds what was last sent. WriteNetState compares the truck with it to judge the
    // urgency and brings it up to date when it writes.
    truck->mNetCopy = copy;
    EVehicleKindBLF* kind = KindOf(truck);
    struct Case {
        float length;
        bool on;
        int urgency;
    } cases[] = {{0.5f, false, 0}, {30.0f, false, 1}, {60.0f, false, 2}, {0.0f, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // The copy goes back to zero for each row. Otherwise the move to 60 would be measured from
        // the 30 sent before and not from 0.
        KindOf(copy)->mRopeLength = 0.0f;
        KindOf(copy)->mRopeOn = false;
        kind->mRopeLength = c.length;
        kind->mRopeOn = c.on;
        // With 0 as the second argument the call only reports the urgency: it writes no bytes and
        // must leave the copy alone, or the writing call after it would find no difference.
        const std::vector<uint8_t> none =
            worldtest::StoredBytes([&](EArchive& out) { EXPECT_EQ(kind->WriteNetState(out, 0), c.urgency); });
        EXPECT_TRUE(none.empty());
        // With 1 it writes, and returns 1 if there was something to send, not the urgency itself:
        // the row of 60 gives 2 above and 1 here.
        const std::vector<uint8_t> sent = worldtest::StoredBytes(
            [&](EArchive& out) { EXPECT_EQ(kind->WriteNetState(out, 1), c.urgency ? 1 : 0); });
        EXPECT_EQ(KindOf(copy)->mRopeLength, c.urgency && !c.on ? c.length : 0.0f) << "the copy follows";
        EVehicleKindBLF* client = KindOf(AddVehicle(VProto(2), 62));
        client->mRopeLength = 0.0f;
        ASSERT_TRUE(worldtest::ReadStored(sent, [&](EArchive& in) {
            client->ReadNetState(in);
            return true;
        }));
        EXPECT_EQ(client->mRopeOn, c.on);
        EXPECT_FLOAT_EQ(client->mRopeLength, c.urgency && !c.on ? c.length : 0.0f);
        // The client's identifier 62 is used again in the next row, so this truck has to leave the
        // scene first.
        scene->get()->RemoveActor(client->GetVehicle());
    }
    // The copy is itself a vehicle of the scene, so the link is cut before both are taken down.
    truck->mNetCopy = nullptr;
}

// The phases after the splash, as the install action starts them: each ends afloat (3)
// within its own time, and the laid segment keeps the install point's rotation.
TEST_F(BridgeLayerTest, EveryPhaseEndsAfloatAndTheSegmentIsLaidAtTheSite) {
    RegisterBridge();
    EVehicle* truck = Layer({u"boat"});
    EVehicleKindBLF* kind = KindOf(truck);
    truck->SetPositionVector(VisVector_cl(1000, 1843, 400));
    EBridgeInstallPoint* point = Point(VisVector_cl(1000, 2000, 300), 90.0f, VisVector_cl(303, 150, 50));
    kind->mInstallPoint = point;
    // Puts the pontoon in its place on the truck before the launch, as the fall starts from there.
    // The box set next gives LaunchBoat the length of 300 for its targets.
    kind->Update();
    kind->mPontoon->mBoxMin = VisVector_cl(-150, -50, 0);
    kind->mPontoon->mBoxMax = VisVector_cl(150, 50, 60);
    kind->LaunchBoat();
    // Starts a phase by writing it, then ticks until the pontoon is at rest again. It returns
    // false if the limit runs out first, so the limit is also the longest time the phase may take.
    auto run = [&](int32_t phase, int limit) {
        kind->mLoadState = phase;
        int steps = 0;
        while (kind->mLoadState != EVehicleKindBLF::kLoadAtRest && steps < limit) {
            kind->Update();
            ++steps;
        }
        return kind->mLoadState == EVehicleKindBLF::kLoadAtRest;
    };
    ASSERT_TRUE(run(EVehicleKindBLF::kBoatFalling, 200));
    ASSERT_TRUE(run(4, 2000)) << "the first drive";
    // Compared without a tolerance: the drive has to end on the final rotation itself, not merely
    // close to it. The position below needs only to be within kReach, and height is left out.
    EXPECT_EQ(kind->mPontoon->GetRotation().GetColumn(0).x, kind->mFinalRotation.GetColumn(0).x);
    const VisVector_cl& at = kind->mPontoon->GetLogicalPosition();
    EXPECT_LE(std::hypot(at.x - kind->mTurnTarget.x, at.y - kind->mTurnTarget.y), EVehicleKindBLF::kReach);

    // The order matters: the segment is made, moved to its starting height and only then let go by
    // PlaceSegment, since the fall is measured from where it hangs.
    kind->CreateSegment();
    ASSERT_NE(kind->mBridge, nullptr) << "from the bridge prototype";
    // Kept apart because the kind clears mBridge once the segment is laid, while its position and
    // rotation are still checked afterwards.
    EGenericObject* segment = kind->mBridge;
    segment->SetPositionVector(VisVector_cl(900, 1843, 380));
    kind->PlaceSegment();
    ASSERT_TRUE(run(EVehicleKindBLF::kSegmentLetGo, 200));
    // With this point the water is at 300 - 50 + 19.5 = 269.5, so the segment comes down from 380
    // to 274.5.
    EXPECT_FLOAT_EQ(segment->GetLogicalPosition().z, kind->mSplashPos.z + 5.0f) << "floats 5 above the water";
    // Forgets the sounds of the splash and the drives. The counts below then add up from here: one
    // after the push, two after the laying.
    sounds.clear();
    ASSERT_TRUE(run(EVehicleKindBLF::kPushSegment, 2000)) << "to the segment";
    EXPECT_EQ(Count("PlaySample3d mod:/Audio/FX/vehicles/Thwbridge01.wav"), 1);
    ASSERT_TRUE(run(EVehicleKindBLF::kJoinSegment, 6000)) << "towing and laying";
    EXPECT_EQ(kind->mBridge, nullptr) << "laid";
    // The first column of a turn by 90 degrees is (0, 1, 0), so its y is 1 when the segment has
    // taken the site's rotation.
    EXPECT_NEAR(segment->GetRotation().GetColumn(0).y, 1.0f, 1e-4f) << "the site's rotation";
    EXPECT_EQ(Count("PlaySample3d mod:/Audio/FX/vehicles/Thwbridge01.wav"), 2);
    ASSERT_TRUE(run(EVehicleKindBLF::kFoldEnds, 4000)) << "driving away";
    EXPECT_EQ(kind->mMotorSound, 0) << "the motor stops";
    // The segment was given up when it was laid. The same phase that had up to 6000 ticks with one
    // must now end within 10, so a missing segment cannot hold the truck in it.
    ASSERT_TRUE(run(EVehicleKindBLF::kJoinSegment, 10)) << "no segment left: nothing to tow";
}

} // namespace
