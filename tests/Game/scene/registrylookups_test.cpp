#include "Game/objects/EOpenHouse.h"
#include "Game/objects/prototype.h"
#include "Game/persons/EPerson.h"
#include "Game/vehicles/EVehicle.h"
#include "tests/Game/scene/scenefixture.h"

#include <gtest/gtest.h>

using scenetest::ScopedScene;
using scenetest::TempMod;

namespace {

class RegistryLookupsTest : public ::testing::Test {
protected:
    TempMod mod;
    ScopedScene scene;
};

EPrototype MakeVehiclePrototype(const char16_t* file) {
    return EPrototype(EPrototype::kVehicle, BLWString(u"Vehicles"), BLWString(u"Truck"), BLWString(file),
                      EPrototype::New{});
}

} // namespace

TEST_F(RegistryLookupsTest, CountsGameObjectsByPrototypeFileIgnoringCase) {
    EPrototype truck = MakeVehiclePrototype(u"mod:Prototypes/Vehicles/truck.q4p");
    EPrototype van = MakeVehiclePrototype(u"mod:Prototypes/Vehicles/van.q4p");
    for (EPrototype* p : {&truck, &truck, &van}) {
        auto* vehicle = new EVehicle();
        vehicle->mPrototype = p;
        scene->AddActor(vehicle, false);
    }
    // A game object without a prototype matches no name, not even the empty one.
    scene->AddActor(new EPerson(), false);

    struct Case {
        const char16_t* name;
        int expected;
    };
    const Case cases[] = {
        {u"mod:Prototypes/Vehicles/truck.q4p", 2},
        {u"MOD:prototypes/vehicles/TRUCK.Q4P", 2},
        {u"mod:Prototypes/Vehicles/van.q4p", 1},
        {u"mod:Prototypes/Vehicles/truck", 0},
        {u"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(scene->CountObjectsOfPrototype(BLWString(c.name)), c.expected);

    // Removed objects no longer count.
    Actor* first = scene->FindVehicle(1);
    ASSERT_NE(first, nullptr);
    scene->RemoveActor(first);
    EXPECT_EQ(scene->CountObjectsOfPrototype(BLWString(u"mod:Prototypes/Vehicles/truck.q4p")), 1);
}

TEST_F(RegistryLookupsTest, RemovingAnOpenHouseEvictsOnlyItsOwnPersons) {
    Actor* house = scene->AddActor(new EOpenHouse(), false);
    Actor* other = scene->AddActor(new EOpenHouse(), false);
    ASSERT_NE(house, nullptr);
    ASSERT_NE(other, nullptr);
    const int32_t houseId = house->mID;
    auto* inside = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
    auto* elsewhere = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
    auto* outside = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
    inside->mContainingHouseId = houseId;
    elsewhere->mContainingHouseId = other->mID;

    scene->RemoveActor(house);
    EXPECT_EQ(scene->FindOpenHouse(houseId), nullptr);
    EXPECT_EQ(inside->mContainingHouseId, -1);
    EXPECT_EQ(elsewhere->mContainingHouseId, other->mID);
    EXPECT_EQ(outside->mContainingHouseId, -1);
}

TEST_F(RegistryLookupsTest, RemovingOtherGameObjectsEvictsNobody) {
    Actor* house = scene->AddActor(new EOpenHouse(), false);
    auto* person = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
    person->mContainingHouseId = house->mID;
    // Only an open house's removal lets its occupants out.
    scene->RemoveActor(scene->AddActor(new EVehicle(), false));
    scene->RemoveActor(scene->AddActor(new EPerson(), false));
    EXPECT_EQ(person->mContainingHouseId, house->mID);
}

TEST_F(RegistryLookupsTest, MarkerCreationFilesTheNewActorsUnderTheirKind) {
    Actor* virtualObject = scene->CreateVirtualObject();
    Actor* liquid = scene->CreateLiquid();
    ASSERT_NE(virtualObject, nullptr);
    ASSERT_NE(liquid, nullptr);
    EXPECT_EQ(virtualObject->GetType(), uint32_t(kActorVirtualObject));
    EXPECT_EQ(liquid->GetType(), uint32_t(kActorLiquid));
    EXPECT_EQ(virtualObject->mID, 1);
    EXPECT_EQ(liquid->mID, 2) << "automatic identifiers, never raised";
    EXPECT_EQ(scene->FindVirtualObject(1), virtualObject);
    EXPECT_EQ(scene->FindLiquid(2), liquid);
    EXPECT_EQ(scene->FindActor(2), liquid);
    EXPECT_EQ(scene->mGameObjects.GetCount(), 0);
}
