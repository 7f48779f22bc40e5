// Where units stand to work on a vehicle: at its doors by the command's action type, at
// the front, beside it, at the rear, at a free hose connector, at the controller's object
// or point; persons on the nearest free spot.

#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/routersearch.h"
#include "tests/Game/vehicles/vehicletestutil.h"

#include <memory>
#include <vector>

using namespace vehicletest;

namespace {

// A controller that holds an object at its first slot and a local point.
class SlotKind : public EVehicleKind {
public:
    using EVehicleKind::EVehicleKind;
    EGenericObject* GetFirstObjectSlot() const override { return held; }
    bool GetLocalPoint(VisVector_cl& out) const override {
        if (!hasPoint) return false;
        out = point;
        return true;
    }
    // The answers live in static fields because the vehicle builds its controller itself, through
    // MakeSlotKind, and a test can set them without reaching that instance. Every SlotKind shares
    // them, so SetUp puts held and hasPoint back before each test; point may keep an old value,
    // since it is read only while hasPoint is true.
    inline static EGenericObject* held = nullptr;
    inline static bool hasPoint = false;
    inline static VisVector_cl point{0, 0, 0};
};

// Gives null for any code but 901, so a test must use that code to get the SlotKind.
EVehicleKind* MakeSlotKind(EVehicle* vehicle, int32_t code) {
    return code == 901 ? new SlotKind(vehicle, code) : nullptr;
}

// Free-position questions answered by moving the point 5 along x; the arguments kept.
class FreeSpotLog : public ERouteFinder::MovementQueries {
public:
    // Registers itself with the shared route finder for as long as the object lives. The
    // destructor sets null and does not restore earlier queries, so two of these should not
    // overlap in one test.
    FreeSpotLog() { ERouteFinder::Get().SetMovementQueries(this); }
    ~FreeSpotLog() override { ERouteFinder::Get().SetMovementQueries(nullptr); }
    std::unique_ptr<ERouterSearch> MakeSearch(int32_t, ERouterObject*, const VisVector_cl&,
                                              const VisMatrix3x3_cl&, const ERouterTarget*,
                                              int32_t) override {
        return nullptr;
    }
    bool HasCollision(Actor*, const VisVector_cl&, const VisMatrix3x3_cl&, int32_t, float) override {
        return false;
    }
    bool FindCollisions(Actor*, const VisVector_cl&, const VisMatrix3x3_cl&, ECollisionSet&, int32_t,
                        float) override {
        return false;
    }
    // The shift of 5 is a fingerprint: a result that is 5 too large in x proves that the vehicle
    // asked and used the answer, not just that it made the call.
    bool FindFreePosition(Actor*, VisVector_cl& position, float step, float margin, int32_t flags) override {
        calls.push_back({step, margin, flags});
        position.x += 5.0f;
        return true;
    }
    // Reports success but leaves the output position untouched, unlike FindFreePosition above.
    bool FindFreePositionNear(Actor*, const VisVector_cl&, VisVector_cl&, float, int32_t) override {
        return true;
    }
    int32_t GetAreaAt(const VisVector_cl&) override { return 0; }
    float GetSpeedFactor(Actor*, const VisVector_cl&) override { return 1.0f; }
    struct Call {
        float step, margin;
        int32_t flags;
    };
    std::vector<Call> calls;
};

// Vehicles here have radius 100 and approaching units radius 20, and most expected places are sums
// worked out from these two numbers. Changing either default shifts the expected values in almost
// every test below.
class VehicleApproachTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        // The static answers of SlotKind outlive a test, so an object held by an earlier one must
        // not leak into the next.
        SlotKind::held = nullptr;
        SlotKind::hasPoint = false;
    }
    // A plain unit of radius 20 (not a person: no free-spot search).
    EGenericObject* Unit(const VisVector_cl& at, float radius = 20.0f) {
        EGenericObject* o = MakeObject();
        o->mPosition = VisVector_cl(at.x, at.y, at.z, 1.0f);
        // The bounds centre is set along with the position, so that the expected place is the same
        // whichever of the two a calculation starts from.
        o->mBoundsCentre = o->mPosition;
        o->mRadius = radius;
        return o;
    }
    EPerson* Person(const VisVector_cl& at, int32_t equipment) {
        EPerson* p = Make(Proto(2));
        p->mPosition = VisVector_cl(at.x, at.y, at.z, 1.0f);
        p->mBoundsCentre = p->mPosition;
        p->mRadius = 20.0f;
        p->mEquipment = equipment;
        return p;
    }
    // The yaw is in degrees, and at 90 the vehicle's own x axis points along world y. The radius
    // is written after the transform, so 100 is what the approach calculation sees.
    EVehicle* Vehicle(EPrototype* prototype, const VisVector_cl& at = VisVector_cl(0, 0, 0),
                      float yaw = 0.0f) {
        EVehicle* v = AddVehicle(prototype, ++lastId);
        v->SetTransform(VisVector_cl(at.x, at.y, at.z, 1.0f), VisMath_cl::EulerToMatrix(yaw, 0.0f, 0.0f));
        v->mRadius = 100.0f;
        return v;
    }
    // Starts from (-1, -1, -1) so that a position the vehicle never writes shows up as a wrong
    // result instead of passing as the origin.
    static VisVector_cl Approach(EVehicle* v, Actor* unit, int kind, VisVector_cl* direction = nullptr) {
        VisVector_cl out(-1, -1, -1);
        v->GetApproachPosition(out, unit, kind, direction);
        return out;
    }
    // The qualified call skips the vehicle's override and runs the base class version. Tests use
    // it to get the expected fallback place without fixed numbers.
    static VisVector_cl Generic(EVehicle* v, Actor* unit, int kind) {
        VisVector_cl out(-1, -1, -1);
        v->EGenericObject::GetApproachPosition(out, unit, kind, nullptr);
        return out;
    }
    int32_t lastId = 0;
};

// The argument is evaluated once into a_, which matters because it is usually a call to Approach
// that may also log a free-spot query. The tolerance of 0.01 absorbs rounding from the rotation
// matrices.
#define EXPECT_AT(actual, ex, ey, ez)                                                                        \
    do {                                                                                                     \
        const VisVector_cl a_ = (actual);                                                                    \
        EXPECT_NEAR(a_.x, (ex), 0.01f);                                                                      \
        EXPECT_NEAR(a_.y, (ey), 0.01f);                                                                      \
        EXPECT_NEAR(a_.z, (ez), 0.01f);                                                                      \
    } while (0)

// The last argument of AddDoor is the action type that a command kind looks for. Kind 1 uses type
// 1 and kind 4 uses type 2, while kinds 2, 5 and 3 share type 3.
TEST_F(VehicleApproachTest, DoorKindsGoToTheNearestDoorOfTheirActionType) {
    EPrototypeVehicle* p = VProto(3);
    AddDoor(p, 1, VisVector_cl(100, 100, 0), 1);
    // Turned by -90 degrees the door's x axis points along world -y, so 42 out from (0, -100) is
    // (0, -142).
    AddDoor(p, 2, VisVector_cl(0, -100, 0), 2)->mRotation = VisMath_cl::EulerToMatrix(-90.0f, 0.0f, 0.0f);
    AddDoor(p, 3, VisVector_cl(-200, 0, 0), 3)->mRotation = VisMath_cl::EulerToMatrix(180.0f, 0.0f, 0.0f);
    // A second rear door far from the unit: the nearer one is taken.
    AddDoor(p, 4, VisVector_cl(-200, 90, 0), 3)->mRotation = VisMath_cl::EulerToMatrix(180.0f, 0.0f, 0.0f);
    EVehicle* v = Vehicle(p);
    EGenericObject* unit = Unit(VisVector_cl(-600, -300, 0));
    // Approach distance 20 x 1.1 + 20 = 42 along the door's own x.
    struct Case {
        // Kind 3 stands 30 further out than kinds 2 and 5 at the same rear door: 200 + 42 + 30 =
        // 272. The unit at (-600, -300) is 500 from door 3 and about 559 from door 4, so door 3
        // wins.
        int kind;
        float x, y;
    } cases[] = {{1, 142, 100}, {4, 0, -142}, {2, -242, 0}, {5, -242, 0}, {3, -272, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Filled with nines to show that the direction is really written. It comes out as (0, 1,
        // 0) for each kind, whichever way the door faces.
        VisVector_cl direction(9, 9, 9);
        EXPECT_AT(Approach(v, unit, c.kind, &direction), c.x, c.y, 0.0f);
        EXPECT_AT(direction, 0.0f, 1.0f, 0.0f);
    }
    // Without an approaching object: the first door of the type, 50 out.
    EXPECT_AT(Approach(v, nullptr, 2), -250.0f, 0.0f, 0.0f);
}

TEST_F(VehicleApproachTest, DoorsFollowTheVehicleAndStandOnTheFloor) {
    EPrototypeVehicle* p = VProto(3);
    AddDoor(p, 1, VisVector_cl(100, 100, 0), 1);
    // The height of 300 must not reach the result: the door place is dropped to the floor. In the
    // plane it is 1000 - 100 = 900 and 500 + 142 = 642.
    EVehicle* v = Vehicle(p, VisVector_cl(1000, 500, 300), 90.0f);
    EGenericObject* unit = Unit(VisVector_cl(0, 0, 0));
    // Local (142, 100) turned by 90 degrees is (-100, 142); the floor lies at 0.
    EXPECT_AT(Approach(v, unit, 1), 900.0f, 642.0f, 0.0f);
}

TEST_F(VehicleApproachTest, KindOneWithoutItsDoorsTakesTheKindFourDoorElseTheGenericPlace) {
    EPrototypeVehicle* p = VProto(3);
    AddDoor(p, 2, VisVector_cl(0, -100, 0), 2)->mRotation = VisMath_cl::EulerToMatrix(-90.0f, 0.0f, 0.0f);
    EVehicle* v = Vehicle(p);
    EGenericObject* unit = Unit(VisVector_cl(-600, -300, 0));
    // Kind 1 finds no door of type 1 and settles for the type 2 door, the same place that kind 4
    // gets in the first test.
    EXPECT_AT(Approach(v, unit, 1), 0.0f, -142.0f, 0.0f);

    // With no doors at all, each of the five door kinds must fall through to the base class.
    EVehicle* bare = Vehicle(VProto(3));
    for (int kind : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(kind);
        const VisVector_cl generic = Generic(bare, unit, kind);
        EXPECT_AT(Approach(bare, unit, kind), generic.x, generic.y, generic.z);
    }
}

TEST_F(VehicleApproachTest, FrontRearAndOwnPosition) {
    // At 90 degrees ahead is world +y, so the front is 500 + 120 = 620 and the rear 500 - 320 =
    // 180.
    EVehicle* v = Vehicle(VProto(3), VisVector_cl(1000, 500, 0), 90.0f);
    EGenericObject* unit = Unit(VisVector_cl(1000, 1000, 0));
    // Box x from -200 to 200: the front 0.6 x 200 ahead, the rear 200 + 20 + 100 behind.
    VisVector_cl direction;
    EXPECT_AT(Approach(v, unit, 7, &direction), 1000.0f, 620.0f, 0.0f);
    // From the unit towards the front.
    EXPECT_AT(direction, 0.0f, -1.0f, 0.0f);
    EXPECT_AT(Approach(v, unit, 21, &direction), 1000.0f, 180.0f, 0.0f);
    // At the rear the direction is the vehicle's own heading, not the way from the unit, which
    // would be (0, -1, 0) here.
    EXPECT_AT(direction, 0.0f, 1.0f, 0.0f);
    EXPECT_AT(Approach(v, unit, 17), 1000.0f, 500.0f, 0.0f);
}

TEST_F(VehicleApproachTest, BesideTheFrontByBothRadiiAndTwoHundredMoreWithAHose) {
    EVehicle* v = Vehicle(VProto(3));
    // Front point (120, 0). A unit ahead and to the left: out along the direction to it.
    FreeSpotLog spots;
    EPerson* plain = Person(VisVector_cl(420, 400, 0), 0);
    // Equipment 256 is what marks a person as carrying a hose. Plain, the result is (197, 96);
    // with the hose it is (317, 256).
    EPerson* hose = Person(VisVector_cl(420, 400, 0), 256);
    // d = (0.6, 0.8); distance 100 + 20, with the hose 320; the free spot moves x by 5.
    EXPECT_AT(Approach(v, plain, 11), 120.0f + 0.6f * 120.0f + 5.0f, 0.8f * 120.0f, 0.0f);
    EXPECT_AT(Approach(v, hose, 11), 120.0f + 0.6f * 320.0f + 5.0f, 0.8f * 320.0f, 0.0f);

    // Behind the front: along the vehicle's side axis, towards the unit's side.
    struct Case {
        // A unit exactly on the vehicle's axis, y = 0, counts as being on the positive side. These
        // units are not persons, so x stays at 120 without the shift of 5.
        float unitY, y;
    } cases[] = {{300, 120}, {0, 120}, {-300, -120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unitY);
        EXPECT_AT(Approach(v, Unit(VisVector_cl(-500, c.unitY, 0)), 11), 120.0f, c.y, 0.0f);
    }
    // A unit on the front point itself: straight out along world x.
    EXPECT_AT(Approach(v, Unit(VisVector_cl(120, 0, 0)), 11), 240.0f, 0.0f, 0.0f);
}

TEST_F(VehicleApproachTest, PersonsTakeTheNearestFreeSpotOthersDoNot) {
    EVehicle* v = Vehicle(VProto(3));
    FreeSpotLog spots;
    EXPECT_AT(Approach(v, Person(VisVector_cl(0, 500, 0), 0), 17), 5.0f, 0.0f, 0.0f);
    // Stops the test here if no call was logged, before calls[0] is read.
    ASSERT_EQ(spots.calls.size(), 1u);
    EXPECT_EQ(spots.calls[0].step, 150.0f);
    EXPECT_EQ(spots.calls[0].margin, 10.0f);
    EXPECT_EQ(spots.calls[0].flags, 1024);
    EXPECT_AT(Approach(v, Unit(VisVector_cl(0, 500, 0)), 17), 0.0f, 0.0f, 0.0f);
    // The count has not grown, so for a plain unit the search is not even asked, rather than asked
    // and ignored.
    EXPECT_EQ(spots.calls.size(), 1u);
}

TEST_F(VehicleApproachTest, ControllerObjectAndPoint) {
    // Installed before the vehicle is made, so that its controller comes from MakeSlotKind; the
    // dynamic_cast below confirms it.
    EVehicleKind::SetTestMaker(&MakeSlotKind);
    EVehicle* v = Vehicle(VProto(901), VisVector_cl(1000, 0, 0), 90.0f);
    ASSERT_TRUE(dynamic_cast<SlotKind*>(v->GetKind()));
    EGenericObject* unit = Unit(VisVector_cl(0, 0, 0));
    // Neither held: the generic places.
    for (int kind : {16, 19}) {
        SCOPED_TRACE(kind);
        const VisVector_cl generic = Generic(v, unit, kind);
        EXPECT_AT(Approach(v, unit, kind), generic.x, generic.y, generic.z);
    }
    EGenericObject* held = Unit(VisVector_cl(700, 800, 40));
    SlotKind::held = held;
    // The held object's position is taken as it is, with its height of 40, whereas the point of
    // kind 19 goes to the floor.
    EXPECT_AT(Approach(v, unit, 16), 700.0f, 800.0f, 40.0f);
    // Local (10, 20, 0) + (50, 0, -150) turned by 90 degrees: (-20, 60); on the floor.
    SlotKind::hasPoint = true;
    SlotKind::point = VisVector_cl(10, 20, 0);
    // Added to the vehicle's position, (-20, 60) gives x = 1000 - 20 = 980, and the -150 in height
    // is lost to the floor.
    EXPECT_AT(Approach(v, unit, 19), 980.0f, 60.0f, 0.0f);
}

TEST_F(VehicleApproachTest, HoseConnectorsNearestFreeOneElseTheGenericPlace) {
    EVehicle* v = Vehicle(VProto(200));
    ASSERT_NE(v->GetKind(), nullptr);
    EGenericObject* unit = Unit(VisVector_cl(1000, 0, 0));
    const VisVector_cl generic = Generic(v, unit, 39);
    EXPECT_AT(Approach(v, unit, 39), generic.x, generic.y, generic.z);

    EGenericObject* near = Unit(VisVector_cl(150, 0, 0), 30.0f);
    EGenericObject* far = Unit(VisVector_cl(-150, 0, 0), 30.0f);
    near->SetTransform(near->mPosition, VisMath_cl::EulerToMatrix(90.0f, 0.0f, 0.0f));
    far->SetTransform(far->mPosition, VisMath_cl::EulerToMatrix(180.0f, 0.0f, 0.0f));
    // The radius is set again after the transforms because 30 goes into the expected distance.
    near->mRadius = far->mRadius = 30.0f;
    // The further connector is listed first, so taking simply the first free one would fail. The
    // unit is 850 from the near one and 1150 from the far one.
    v->GetKind()->mAttachedObjects = {far, near};
    // Out along the connector's forward axis by 30 + 20 + 10.
    EXPECT_AT(Approach(v, unit, 39), 150.0f, 60.0f, 0.0f);
    near->mHoseConnected = 1;
    // The far connector faces along -x, so the place is -150 - 60 = -210. Values 1 and 2 both
    // count as taken.
    EXPECT_AT(Approach(v, unit, 39), -210.0f, 0.0f, 0.0f);
    far->mHoseConnected = 2;
    EXPECT_AT(Approach(v, unit, 39), generic.x, generic.y, generic.z);
    // Takes the connectors off this controller before one of them is lent to another vehicle.
    v->GetKind()->mAttachedObjects.clear();

    // Another type code has no connectors to offer.
    EVehicle* other = Vehicle(VProto(3));
    other->GetKind()->mAttachedObjects = {near};
    // Freed again, so that only the vehicle's type code can explain the generic place.
    near->mHoseConnected = 0;
    const VisVector_cl otherGeneric = Generic(other, unit, 39);
    EXPECT_AT(Approach(other, unit, 39), otherGeneric.x, otherGeneric.y, otherGeneric.z);
    other->GetKind()->mAttachedObjects.clear();
}

TEST_F(VehicleApproachTest, OtherKindsAreTheGenericObjectsPlaces) {
    // The turn of 30 degrees and a unit off both axes keep a vehicle-specific place from matching
    // the generic one by symmetry.
    EVehicle* v = Vehicle(VProto(3), VisVector_cl(0, 0, 0), 30.0f);
    EGenericObject* unit = Unit(VisVector_cl(600, 200, 0));
    for (int kind : {0, 6, 8, 12, 15, 20, 41}) {
        SCOPED_TRACE(kind);
        const VisVector_cl generic = Generic(v, unit, kind);
        EXPECT_AT(Approach(v, unit, kind), generic.x, generic.y, generic.z);
    }
}

} // namespace
