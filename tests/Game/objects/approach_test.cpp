// Where a unit stands to work on an object: the side of the object facing the unit, the
// distances of work done from afar, beside an injured person, at the fires.

#include "Game/effects/EFireObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/physics/PhysicsObjectDesc.h"
#include "Game/prototypes/terraintype.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scenegrid.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/world/bridgeinstallpoint.h"

#include "tests/Game/objects/objecttestutil.h"

namespace {

class ObjectApproachTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        // The target: radius 50, its centre raised to 300 above the flat ground, so that
        // the ground correction shows.
        target = File(new EGenericObject(kActorObject), VisVector_cl(0, 0, 300));
        target->mRadius = 50.0f;
    }
    template <class T>
    T* File(T* o, const VisVector_cl& at) {
        o->mID = ++lastId;
        EXPECT_EQ(scene->get()->AddActor(o, false), o);
        o->SetTransform(VisVector_cl(at.x, at.y, at.z, 1.0f), VisMatrix3x3_cl());
        o->mBoundsCentre = VisVector_cl(at.x, at.y, at.z, 1.0f);
        return o;
    }
    EPerson* Person(const VisVector_cl& at, int32_t equipment = 0) {
        EPerson* p = File(new EPerson(), at);
        p->mRadius = 20.0f;
        p->mEquipment = equipment;
        return p;
    }
    EVehicle* Vehicle(const VisVector_cl& at, int32_t type) {
        EVehicle* v = File(new EVehicle(), at);
        v->SetVehicleType(type);
        v->mRadius = 100.0f;
        return v;
    }
    EFireObject* Fire(EGenericObject* owner, const VisVector_cl& at, bool burning, bool inside) {
        auto* fire = new EFireObject();
        fire->mPosition = VisVector_cl(at.x, at.y, at.z, 1.0f);
        fire->mBurning = burning;
        fire->mInHouse = inside;
        scene->get()->AddActor(fire, false);
        owner->mFireChildren.push_back(fire);
        return fire;
    }
    VisVector_cl Approach(Actor* unit, int kind, EGenericObject* of = nullptr) {
        VisVector_cl out(-1, -1, -1);
        (of ? of : target)->GetApproachPosition(out, unit, kind, nullptr);
        return out;
    }
    static void ExpectAt(const VisVector_cl& got, float x, float y, float z) {
        EXPECT_NEAR(got.x, x, 0.01f);
        EXPECT_NEAR(got.y, y, 0.01f);
        EXPECT_NEAR(got.z, z, 0.01f);
        EXPECT_EQ(got.w, 1.0f);
    }

    EGenericObject* target = nullptr;
    int32_t lastId = 100;
};

TEST_F(ObjectApproachTest, WithoutAUnitTheObjectsOwnPositionUncorrected) {
    ExpectAt(Approach(nullptr, 15), 0, 0, 300);
    ExpectAt(Approach(nullptr, 28), 0, 0, 300);
}

TEST_F(ObjectApproachTest, TheSideTowardsTheUnitAndTheDistancesOfWorkFromAfar) {
    // A person 1000 east: the object's radius and the person's (50 + 20) towards it, on
    // the ground; vehicles have radius 100 (150 from the centre).
    struct Case {
        int kind;
        int32_t equipment;   // person units
        int32_t vehicleType; // -1: a person
        float x;
    } cases[] = {
        {0, 0, -1, 70},     {15, 0, -1, 270},   {41, 0, -1, 570},   {20, 0, -1, 95}, {8, 1, -1, 210},
        {10, 256, -1, 470}, {11, 257, -1, 210}, {8, 4, -1, 70},     {9, 1, -1, 210}, {8, 0, 8, 800},
        {10, 0, 10, 2150},  {11, 0, 11, 550},   {8, 0, 30, 800},    {8, 0, 6, 800},  {9, 0, 6, 5150},
        {9, 0, 10, 2150},   {8, 0, 3, 150},     {33, 256, -1, 470}, {33, 0, 8, 800}, {33, 0, 6, 150},
        {12, 0, -1, 0},     {37, 0, 8, 0},      {28, 0, -1, 70},    {34, 0, 8, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "kind " << c.kind << " equipment " << c.equipment << " vehicle " << c.vehicleType);
        Actor* unit = c.vehicleType < 0 ? static_cast<Actor*>(Person(VisVector_cl(1000, 0, 0), c.equipment))
                                        : Vehicle(VisVector_cl(1000, 0, 0), c.vehicleType);
        ExpectAt(Approach(unit, c.kind), c.x, 0, 0);
    }
}

TEST_F(ObjectApproachTest, TheNearestSurfaceOfTheObstacleBoxOnTheUnitsSide) {
    // A solid box 200 on each side around the centre; the radius (200) reaches past it.
    ERouteFinder& router = ERouteFinder::Get();
    router.Clear();
    ETerrainType solid("Solid");
    for (int c = 0; c < ETerrainType::kClassCount; ++c) solid.SetFactor(c, 0.0f);
    std::unique_ptr<EPrototype> prototype = MakePrototype();
    prototype->mTerrainTypes[0] = prototype->mTerrainTypes[1] = prototype->mTerrainTypes[2] = &solid;
    auto geom = std::make_unique<EPhysicsGeomDesc>();
    geom->mClass = 1;
    geom->mSize = VisVector_cl(200, 200, 200);
    prototype->GetPhysics().AddBody()->AddGeom(std::move(geom));
    target->mPrototype = prototype.get();
    target->mRadius = 200.0f;
    ASSERT_NE(router.AddObject(target), nullptr);
    EPerson* unit = Person(VisVector_cl(1000, 0, 0));
    // 1.1 radii out (220), back onto the box's face at 100; then the kind's distance.
    ExpectAt(Approach(unit, 0), 100, 0, 0);
    ExpectAt(Approach(unit, 15), 300, 0, 0);
    // Seen from the side the face is the other one.
    ExpectAt(Approach(Person(VisVector_cl(0, -1000, 0)), 0), 0, -100, 0);
    router.RemoveObject(target);
    target->mPrototype = nullptr;
    target->mRadius = 200.0f; // registering took the radius from the box
    // Without shapes: both radii from the centre.
    ExpectAt(Approach(unit, 0), 220, 0, 0);
    router.Clear();
}

TEST_F(ObjectApproachTest, AUnitAboveTheCentreGivesNoDirection) {
    EPerson* above = Person(VisVector_cl(0, 0, 0), 256);
    VisVector_cl direction(9, 9, 9);
    VisVector_cl out;
    target->GetApproachPosition(out, above, 41, &direction);
    ExpectAt(out, 0, 0, 0);
    EXPECT_EQ(direction.x, 0.0f);
    EXPECT_EQ(direction.y, 0.0f);
    ExpectAt(Approach(above, 8), 0, 0, 0);
    // Otherwise the direction points from the unit to the object.
    target->GetApproachPosition(out, Person(VisVector_cl(0, -500, 0)), 0, &direction);
    EXPECT_NEAR(direction.y, 1.0f, 1e-6f);
    EXPECT_NEAR(direction.x, 0.0f, 1e-6f);
}

TEST_F(ObjectApproachTest, BesideAnInjuredPersonOnTheNearerSide) {
    // Facing +y: 10 along the facing, 37 to either side (x).
    EPerson* patient = Person(VisVector_cl(0, 0, 0));
    patient->mRadius = 50.0f;
    VisMatrix3x3_cl facingY;
    facingY.m[0] = 0, facingY.m[1] = -1, facingY.m[3] = 1, facingY.m[4] = 0;
    patient->mRotation = facingY;
    struct Case {
        int32_t lifeState;
        float ux, uy;
        float x, y;
    } cases[] = {
        {0, 1000, 0, 95, 0},     // healthy: 25 further back
        {1, 1000, 0, 107, 10},   // (10, -37) turned lies east
        {1, -1000, 0, -107, 10}, // (10, 37) turned lies west
        {2, 0, 1000, 37, 80},    // both equally near: the (10, -37) side
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ux << " " << c.uy);
        patient->mLifeState = c.lifeState;
        ExpectAt(Approach(Person(VisVector_cl(c.ux, c.uy, 0)), 20, patient), c.x, c.y, 0);
    }
}

TEST_F(ObjectApproachTest, FireKindsTakeTheNearestQualifyingFireWithoutGroundCorrection) {
    EPerson* unit = Person(VisVector_cl(1000, 0, 0), 1);
    EFireObject* north = Fire(target, VisVector_cl(0, 100, 300), true, false);
    EFireObject* south = Fire(target, VisVector_cl(0, -100, 300), true, false);
    const VisVector_cl northPoint = north->GetTargetPoint(unit, 28),
                       southPoint = south->GetTargetPoint(unit, 28);
    ASSERT_FLOAT_EQ((northPoint - unit->mPosition).GetLength(), (southPoint - unit->mPosition).GetLength());
    ASSERT_GT(northPoint.z, 100.0f);
    // Equally near: the first in the list.
    ExpectAt(Approach(unit, 28), northPoint.x, northPoint.y, northPoint.z);
    std::swap(target->mFireChildren[0], target->mFireChildren[1]);
    ExpectAt(Approach(unit, 28), southPoint.x, southPoint.y, southPoint.z);

    // Kind 29 counts cold fires too; 28 only burning ones.
    EFireObject* cold = Fire(target, VisVector_cl(40, 0, 300), false, false);
    const VisVector_cl coldPoint = cold->GetTargetPoint(unit, 29);
    ExpectAt(Approach(unit, 29), coldPoint.x, coldPoint.y, coldPoint.z);
    ExpectAt(Approach(unit, 28), southPoint.x, southPoint.y, southPoint.z);

    // Kind 33 takes the fire but backs off and comes down to the ground.
    const VisVector_cl at = Approach(unit, 33);
    EXPECT_EQ(at.z, 0.0f);
    EXPECT_NEAR(at.x, southPoint.x + 140.0f, 0.01f);

    // A person outside does not fight inside fires; a vehicle gets the plain position.
    target->mFireChildren = {cold};
    Fire(target, VisVector_cl(0, 100, 300), true, true);
    ExpectAt(Approach(unit, 28), 70, 0, 0);
    ExpectAt(Approach(Vehicle(VisVector_cl(1000, 0, 0), 8), 30), 150, 0, 0);
}

TEST_F(ObjectApproachTest, PersonsInsideGoToTheInsideFires) {
    EOpenHouse* house = File(new EOpenHouse(), VisVector_cl(0, 0, 0));
    house->mRadius = 400.0f;
    EPerson* firefighter = Person(VisVector_cl(300, 0, 0), 1);
    firefighter->mContainingHouseLink = house->mID;
    Fire(house, VisVector_cl(-300, 0, 0), true, false);
    EFireObject* inside = Fire(house, VisVector_cl(0, 200, 100), true, true);
    const VisVector_cl point = inside->GetTargetPoint(firefighter, 28);
    ExpectAt(Approach(firefighter, 28, house), point.x, point.y, point.z);
    ExpectAt(Approach(firefighter, 30, house), point.x, point.y, point.z);
    // Kind 34 backs off from the fire towards the middle of the house, on the floor.
    const VisVector_cl towardsMiddle = VisVector_cl(-point.x, -point.y, 0).GetNormalized();
    ExpectAt(Approach(firefighter, 34, house), point.x + towardsMiddle.x * 140.0f,
             point.y + towardsMiddle.y * 140.0f, 0);
}

TEST_F(ObjectApproachTest, BridgeKindsAskTheInstallPoint) {
    auto* bridge =
        static_cast<EBridgeInstallPoint*>(scene->get()->AddActor(new EBridgeInstallPoint(), false));
    bridge->SetBox(EOrientedBox(VisVector_cl(300, 100, 50), VisVector_cl(0, 0, 0), VisMatrix3x3_cl()));
    bridge->mBankAreaA = 1;
    bridge->mBankAreaB = 2;
    target->mBridgeInstallPoint = bridge;
    EVehicle* layer = Vehicle(VisVector_cl(2000, 0, 0), 8);
    auto stand = [&](int kind) {
        VisVector_cl out;
        bridge->GetApproachPosition(out, layer, kind, nullptr);
        return out;
    };
    uint8_t* areas = scene->get()->GetGrid().GetAreas();
    const int cell = ESceneGrid::ToIndex(0.0f) + ESceneGrid::ToIndex(0.0f) * ESceneGrid::W;
    struct Case {
        uint8_t zoneAtTarget;
        int kind; // the install point's kind expected
    } cases[] = {{1, 35}, {2, 32}, {7, 35}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.zoneAtTarget));
        areas[cell] = c.zoneAtTarget;
        const VisVector_cl expected = stand(c.kind);
        ExpectAt(Approach(layer, 31), expected.x, expected.y, 0);
    }
    const VisVector_cl side = stand(23);
    ExpectAt(Approach(layer, 23), side.x, side.y, 0);
    // Without an install point both kinds give the plain position.
    target->mBridgeInstallPoint = nullptr;
    ExpectAt(Approach(layer, 31), 150, 0, 0);
    ExpectAt(Approach(layer, 23), 150, 0, 0);
}

} // namespace
