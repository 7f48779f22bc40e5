/*
 * Checks how a scene turns type bits and prototype class codes into actors. The first test reads
 * static tables of names and copy rules, the next ones create actors through a scene, and the last
 * drives an ActorFactory directly with its own makers. What a Create call returns belongs to the
 * caller until AddActor files it, so the tests hold it in a unique_ptr, delete it or hand it over.
 * Tests that build a scene declare the TempMod first, so that the scene is destroyed before it.
 */
#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototype.h"
#include "Game/scene/actorfactory.h"
#include "Game/shapes/ambientpolygon.h"
#include "Game/shapes/path.h"
#include "Game/shapes/street.h"
#include "Game/shapes/virtualobject.h"
#include "Game/world/bridgeinstallpoint.h"
#include "Game/world/forcefield.h"
#include "tests/Game/scene/scenefixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using scenetest::ScopedScene;
using scenetest::TempMod;

TEST(ActorFactory, TypeBitsHaveTheirDisplayNamesAndCopyRule) {
    struct Case {
        uint32_t type;
        const char* name;
        bool copyable;
    };
    // The last two rows miss the table in different ways: 3 has two bits set, and 0x400000 is the
    // single bit just above the last known one, 0x200000. Type 1 has a bit of its own but still
    // gets the unknown name.
    const Case cases[] = {
        {1, "Unknown actor type", false},
        {2, "Object", true},
        {4, "House", true},
        {8, "Vehicle", true},
        {16, "Person", true},
        {32, "Liquid", true},
        {64, "Virtual object", true},
        {128, "Fire object", true},
        {256, "Path", true},
        {512, "Force field", false},
        {1024, "Force volume", false},
        {2048, "Trigger", false},
        {4096, "Street", false},
        {8192, "Open house", true},
        {0x4000, "Spawn", false},
        {0x8000, "Detailpoly", false},
        {0x10000, "Waitpoint", false},
        {0x20000, "Ambientpoly", false},
        {0x40000, "Brigdeinstall", false},
        {0x80000, "Stoppingpoint", false},
        {0x100000, "Decal", false},
        {0x200000, "StartEntrypoint", false},
        {3, "Unknown actor type", false},
        {0x400000, "Unknown actor type", false},
    };
    for (const Case& c : cases) {
        // Compares the text, since two equal names need not share one address.
        EXPECT_STREQ(EScene::GetActorTypeName(c.type), c.name) << c.type;
        EXPECT_EQ(EScene::IsCopyableType(c.type), c.copyable) << c.type;
    }
}

TEST(ActorFactory, TypesWithoutAClassAndRefusedCopiesGiveNull) {
    TempMod mod;
    ScopedScene scene;
    // Type 512 can be made when no copy is asked for, as the next test shows, so the null here
    // comes from the copy flag alone.
    EXPECT_EQ(scene->CreateActorOfType(512, 7, true), nullptr) << "force fields are never copied";
    // No copy is asked for from here on, so the type itself is refused: 1 is the unknown type, 3
    // mixes two bits and 0 has none.
    EXPECT_EQ(scene->CreateActorOfType(1, 7, false), nullptr);
    EXPECT_EQ(scene->CreateActorOfType(3, 7, false), nullptr);
    EXPECT_EQ(scene->CreateActorOfType(0, 7, false), nullptr);
}

TEST(ActorFactory, MapMarkerTypesMakeTheirClasses) {
    TempMod mod;
    ScopedScene scene;
    struct Case {
        uint32_t type;
        bool copyable;
        // A class cannot be stored in a table, so each row carries its dynamic_cast as a lambda;
        // without captures it converts to this plain function pointer.
        bool (*isClass)(Actor*);
    };
    const Case cases[] = {
        {kActorVirtualObject, true, [](Actor* a) { return dynamic_cast<EVirtualObject*>(a) != nullptr; }},
        {kActorPath, true, [](Actor* a) { return dynamic_cast<EPath*>(a) != nullptr; }},
        {kActorStreet, false, [](Actor* a) { return dynamic_cast<EStreet*>(a) != nullptr; }},
        {kActorAmbientPolygon, false, [](Actor* a) { return dynamic_cast<EAmbientPolygon*>(a) != nullptr; }},
        {kActorForceField, false, [](Actor* a) { return dynamic_cast<EForceField*>(a) != nullptr; }},
        {kActorForceVolume, false, [](Actor* a) { return dynamic_cast<EForceVolume*>(a) != nullptr; }},
        {kActorBridgeInstallPoint, false,
         [](Actor* a) { return dynamic_cast<EBridgeInstallPoint*>(a) != nullptr; }},
    };
    for (const Case& c : cases) {
        // The actor is never added to the scene, so the unique_ptr has to free it.
        std::unique_ptr<Actor> made(scene->CreateActorOfType(c.type, 17, false));
        ASSERT_NE(made, nullptr) << c.type;
        EXPECT_TRUE(c.isClass(made.get())) << c.type;
        EXPECT_EQ(made->GetType(), c.type);
        EXPECT_EQ(made->mID, 17);
        // The same type is asked for again as a copy. Only the copyable rows, virtual object and
        // path, give an actor, and it must carry the net copy mark; the others give null, hence
        // the guard below.
        std::unique_ptr<Actor> copy(scene->CreateActorOfType(c.type, 18, true));
        EXPECT_EQ(copy != nullptr, c.copyable) << c.type;
        if (copy) {
            EXPECT_TRUE(copy->mIsNetCopy);
        }
    }
}

TEST(ActorFactory, PrototypeClassCodesMakeTheirObjects) {
    TempMod mod;
    ScopedScene scene;
    struct Case {
        int code;
        uint32_t type; // 0: nothing made
    };
    // Codes 7 and -1 have no class. Their rows use type 0 as the marker for "nothing made", which
    // no real actor type can be, since each type is a bit.
    for (const Case& c :
         {Case{1, kActorPerson}, Case{3, kActorVehicle}, Case{5, kActorOpenHouse}, Case{7, 0}, Case{-1, 0}}) {
        EGenericObject* object = scene->CreateObjectOfClassCode(c.code, -1);
        if (!c.type) {
            EXPECT_EQ(object, nullptr) << c.code;
            continue;
        }
        ASSERT_NE(object, nullptr) << c.code;
        EXPECT_EQ(object->GetType(), c.type);
        EXPECT_EQ(object->mID, -1) << "a negative ID is left for AddActor";
        delete object;
    }
    // All the calls above passed a negative ID, so the counter must not have moved. An explicit ID
    // would have overwritten it.
    EXPECT_EQ(scene->mNextActorID, 0);
    EXPECT_EQ(scene->CreateObjectFromPrototype(nullptr, 5), nullptr);
    EXPECT_EQ(scene->AddObjectFromPrototype(nullptr, 5), nullptr);
}

TEST(ActorFactory, AnExplicitPrototypeIdSetsTheCounter) {
    TempMod mod;
    ScopedScene scene;
    // Starts above the explicit ID on purpose: a counter that was only ever raised would stay at
    // 100, while one that is set goes back to 40.
    scene->mNextActorID = 100;
    EGenericObject* object = scene->CreateObjectOfClassCode(3, 40);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->mID, 40);
    EXPECT_EQ(scene->mNextActorID, 40);
    scene->AddActor(object, false);
    // The new actor brings no ID of its own, so it takes the one after the counter: 40 + 1 = 41.
    EXPECT_EQ(scene->AddActor(new scenetest::CountedActor(kActorPath), false)->mID, 41);
}

TEST(ActorFactory, PrototypesMakeObjectsOfTheirClassAndKeepThePrototype) {
    TempMod mod;
    ScopedScene scene;
    EPrototype vehicle(EPrototype::kVehicle, BLWString(u"Vehicles"), BLWString(u"Truck"),
                       BLWString(u"mod:Prototypes/Vehicles/truck.q4p"), EPrototype::New{});
    EPrototype plain(EPrototype::kObject, BLWString(u"Objects"), BLWString(u"Box"),
                     BLWString(u"mod:Prototypes/Objects/box.q4p"), EPrototype::New{});
    scene->mNextActorID = 100;
    // Creates and files in one call, so the scene owns the result and the test must not delete it.
    // CreateObjectFromPrototype below only creates.
    Actor* added = scene->AddObjectFromPrototype(&vehicle, 40);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetType(), uint32_t(kActorVehicle));
    EXPECT_EQ(added->mID, 40);
    // Compares addresses: the object refers to the very prototype it was made from, not to a copy.
    EXPECT_EQ(static_cast<EGenericObject*>(added)->mPrototype, &vehicle);
    EXPECT_EQ(scene->FindVehicle(40), added);
    EXPECT_EQ(scene->mNextActorID, 40);
    // A plain object is made but not filed in the scene.
    std::unique_ptr<EGenericObject> box(scene->CreateObjectFromPrototype(&plain, 7));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetType(), uint32_t(kActorObject));
    EXPECT_EQ(box->mPrototype, &plain);
    EXPECT_EQ(box->mID, 7);
    EXPECT_EQ(scene->FindActor(7), nullptr);
}

// The rooms install one class for every type of the table: each makes an actor of its own
// type bit (a row wired to the wrong class would write another type into maps and saves).
TEST(ActorFactory, EveryTypeOfTheTableIsInstalledWithItsOwnClass) {
    TempMod mod;
    ScopedScene scene;
    int made = 0;
    // Walks the single bits from 2 (bit 1) up to 0x200000 (bit 21), which makes 21 passes. The
    // total is checked after the loop, so a type added or dropped at the end of the range shows up
    // there.
    for (uint32_t type = 2; type <= kActorStartEntryPoint; type <<= 1) {
        ASSERT_TRUE(EScene::IsKnownActorType(type)) << type;
        std::unique_ptr<Actor> actor(scene->CreateActorOfType(type, 3, false));
        ASSERT_NE(actor, nullptr) << EScene::GetActorTypeName(type);
        EXPECT_EQ(actor->GetType(), type) << EScene::GetActorTypeName(type);
        made++;
    }
    EXPECT_EQ(made, 21);
    struct Case {
        int code;
        uint32_t type;
    };
    // Vehicle parts and open house parts become plain objects, so several class codes share one
    // type bit.
    const Case codes[] = {
        {EPrototype::kObject, kActorObject},       {EPrototype::kPerson, kActorPerson},
        {EPrototype::kHouse, kActorHouse},         {EPrototype::kVehicle, kActorVehicle},
        {EPrototype::kVehiclePart, kActorObject},  {EPrototype::kOpenHouse, kActorOpenHouse},
        {EPrototype::kOpenHousePart, kActorObject}};
    for (const Case& c : codes) {
        std::unique_ptr<EGenericObject> object(scene->CreateObjectOfClassCode(c.code, 9));
        ASSERT_NE(object, nullptr) << c.code;
        EXPECT_EQ(object->GetType(), c.type) << c.code;
        // All rows can use the ID 9 because none of the objects is filed in the scene.
        EXPECT_EQ(object->mID, 9) << c.code;
        EXPECT_EQ(object->mPrototype, nullptr) << c.code;
    }
}

TEST(ActorFactory, InstallsOnlySingleTypeBitsAndKnownClassCodes) {
    // A bare factory starts without rows, unlike the one a scene uses, so whatever it makes here
    // was installed by this test.
    ActorFactory factory;
    auto makePath = []() -> Actor* { return new scenetest::CountedActor(kActorPath); };
    // May return null because it is never run: both installs that use it are refused.
    auto makeObject = [](EPrototype*, int32_t) -> Actor* { return nullptr; };
    EXPECT_EQ(factory.MakeOfType(kActorPath), nullptr) << "nothing installed yet";
    EXPECT_EQ(factory.MakeOfClass(EPrototype::kObject, nullptr, -1), nullptr);
    EXPECT_EQ(factory.GetClassCode(nullptr), -1);
    // 0 has no bit, 3 has two, and 0x300 is 256 + 512. The last one contains the path bit, which
    // is why the path type is asked for again after the loop.
    for (uint32_t bad : {0u, 3u, 0x300u}) {
        EXPECT_FALSE(factory.InstallActorType(bad, makePath)) << bad;
        EXPECT_EQ(factory.MakeOfType(bad), nullptr) << bad;
    }
    EXPECT_EQ(factory.MakeOfType(kActorPath), nullptr) << "a refused install leaves no row";
    EXPECT_EQ(factory.MakeOfType(kActorUnknown), nullptr);
    EXPECT_FALSE(factory.InstallObjectClass(-1, makeObject));
    EXPECT_FALSE(factory.InstallObjectClass(7, makeObject));
    ASSERT_TRUE(factory.InstallActorType(kActorPath, makePath));
    std::unique_ptr<Actor> path(factory.MakeOfType(kActorPath));
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->GetType(), uint32_t(kActorPath));
    // One install fills one row only. 0x80000000 is a single bit too, but far above the table, so
    // having just one bit set is not enough to get an actor.
    EXPECT_EQ(factory.MakeOfType(kActorStreet), nullptr);
    EXPECT_EQ(factory.MakeOfType(0x80000000u), nullptr);
}
