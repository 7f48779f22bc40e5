// The facade's object lists: the queries over a list (burning, burn state, squad, civilian
// and police units), the lists by name, kind and prefix, the unprotected fire fighters,
// and the virtual object and trigger fills with their different answers for nothing
// inside.

#include "Game/effects/EFireObject.h"
#include "Game/facade/ActorRefList.h"
#include "Game/facade/GameObjectList.h"
#include "Game/shapes/path.h"
#include "Game/shapes/trigger.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/Game.h"
#include "tests/Game/vehicles/vehicletestutil.h"

#include <gtest/gtest.h>

namespace {

class GameObjectListsTest : public vehicletest::VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        EVehicleKind::SetTestMaker(nullptr);
        StartGame();
    }
    // Makes a plain object and hands it to the scene. The identifier and the name are set before
    // it is added, so the scene never holds it without them.
    EGenericObject* Object(int32_t id, const char16_t* name) {
        auto* o = new EGenericObject(kActorObject);
        o->mID = id;
        o->SetName(name);
        scene->get()->AddActor(o, false);
        return o;
    }
    // Wraps each object in a handle of its own. The size is set first because the entries are then
    // written by index.
    static GameObjectList ListOf(std::initializer_list<EGenericObject*> objects) {
        GameObjectList list;
        list.SetSize(int(objects.size()));
        int i = 0;
        for (EGenericObject* o : objects) list.Set(i++, new GameObject(o));
        return list;
    }
};

TEST_F(GameObjectListsTest, QueriesSkipInvalidHandlesAndTellTheUnitsApart) {
    EGenericObject* burning = Object(1, u"a");
    auto* fire = new EFireObject();
    fire->mID = 900;
    // Burning is found through a fire child that burns, not through the burn state, which stays as
    // it was made. The link is set in both directions, parent and child.
    fire->mBurning = true;
    fire->mParent = burning;
    scene->get()->AddActor(fire, false);
    burning->mFireChildren.push_back(fire);
    EGenericObject* half = Object(2, u"b");
    half->mBurnState = EGenericObject::kBurnHalf;
    EGenericObject* gone = Object(3, u"c");
    gone->mBurnState = EGenericObject::kBurnHalf;
    GameObjectList objects = ListOf({burning, half, gone});
    // Removed only after the list was built, so the list still has three entries and the handle of
    // the third has become invalid.
    scene->get()->RemoveActor(gone);
    EXPECT_EQ(objects.CountBurning(), 1);
    EXPECT_EQ(objects.CountWithBurnState(EGenericObject::kBurnHalf), 1) << "the removed one is skipped";
    // The states combine as bits. The first object still has the normal state and the second is
    // half burnt, which makes 2; the removed one would have made it 3.
    EXPECT_EQ(objects.CountWithBurnState(EGenericObject::kBurnNormal | EGenericObject::kBurnHalf), 2);

    struct Row {
        const char* what;
        EGenericObject* unit;
        bool squad, civilian, police;
    };
    // Commands are assigned only when the command manager knows them.
    for (const char* name : {"Aim", "Shoot"}) new ECommand(name);
    // Aim alone is enough to count as police for a squad person, while the gangster's Shoot below
    // is not.
    EPerson* aimer = Add(Proto(EPerson::kRoleSquad, {"Aim"}), 10);
    EPerson* civilian = Add(Proto(EPerson::kRoleCivilian), 11);
    EPerson* gangster = Add(Proto(EPerson::kRoleGangster, {"Shoot"}), 12);
    EVehicle* police = AddVehicle(VProto(0), 20);
    // For vehicles the type decides: 300 counts as squad and police, 26 as neither. The taxi is
    // not a civilian either, since that answer is about persons.
    police->SetVehicleType(300);
    EVehicle* taxi = AddVehicle(VProto(0), 21);
    taxi->SetVehicleType(26);
    const Row rows[] = {
        {"squad person with only Aim", aimer, true, false, true},
        {"civilian", civilian, false, true, false},
        {"gangster", gangster, false, false, false},
        {"type 300 vehicle", police, true, false, true},
        {"civil vehicle", taxi, false, false, false},
    };
    // Each list holds a single unit, so no answer can come from a neighbour.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const GameObjectList list = ListOf({r.unit});
        EXPECT_EQ(list.HasSquadUnit(), r.squad);
        EXPECT_EQ(list.HasCivilian(), r.civilian);
        EXPECT_EQ(list.HasPoliceUnit(), r.police);
    }
}

TEST_F(GameObjectListsTest, ListsByNameKindAndPrefix) {
    Object(1, u"Hydrant_1");
    Object(2, u"hydrant_2");
    Object(3, u"tree");
    Add(Proto(EPerson::kRoleCivilian), 10);
    // Upper and lower case do not matter: "HYDRANT" finds both "Hydrant_1" and "hydrant_2". An
    // empty name finds nothing rather than everything.
    EXPECT_EQ(Game::GetGameObjectsByNamePrefix("HYDRANT").GetCount(), 2);
    EXPECT_EQ(Game::GetGameObjectsByName("TREE").GetCount(), 1);
    EXPECT_EQ(Game::GetGameObjectsByName("").GetCount(), 0);
    // The four actors split by kind: the one person under 2 and the three objects under 1.
    EXPECT_EQ(Game::GetGameObjectsOfKind(2).GetCount(), 1);
    EXPECT_EQ(Game::GetGameObjectsOfKind(1).GetCount(), 3);
    EXPECT_EQ(Game::GetActorsByType(kActorPerson).GetCount(), 1);
}

TEST_F(GameObjectListsTest, UnprotectedFirefightersHaveShearsAndLowFireResistance) {
    EPerson* low = Add(Proto(EPerson::kRoleSquad, {"Extinguish", "GetShears"}), 10);
    // The limit is 4000 and lies outside: 3999 still counts as unprotected, 4000 no longer does.
    // The third person has no GetShears and is left out for that.
    low->mResistance[EPerson::kReasonFire] = 3999.0f;
    EPerson* high = Add(Proto(EPerson::kRoleSquad, {"Extinguish", "GetShears"}), 11);
    high->mResistance[EPerson::kReasonFire] = 4000.0f;
    Add(Proto(EPerson::kRoleSquad, {"Extinguish"}), 12);
    const GameObjectList list = Game::GetUnprotectedFirefighters();
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.Get(0)->GetID(), 10);
}

TEST_F(GameObjectListsTest, AnEmptyVirtualObjectAnswersTrueAnEmptyTriggerFalse) {
    EVirtualObject* area = scene->get()->CreateVirtualObject();
    area->SetName(u"area");
    GameObjectList out;
    // True means that the area was found, not that something is in it. An unknown or empty name is
    // what gives false, so a caller has to look at the count as well.
    EXPECT_TRUE(Game::GetObjectsInVirtualObject("area", out, 26));
    EXPECT_EQ(out.GetCount(), 0);
    EXPECT_FALSE(Game::GetObjectsInVirtualObject("nowhere", out, 26));
    EXPECT_FALSE(Game::GetObjectsInVirtualObject("", out, 26));

    auto* trigger = new ETrigger();
    trigger->mID = 700;
    trigger->SetName(u"gate");
    scene->get()->AddActor(trigger, false);
    GameObjectList fromTrigger;
    // Here false also stands for a trigger that exists but is empty, so the answer alone does not
    // tell that apart from an unknown name.
    EXPECT_FALSE(Game::GetObjectsInTrigger("gate", fromTrigger, 26));
    EXPECT_EQ(fromTrigger.GetCount(), 0);
}

TEST_F(GameObjectListsTest, AlongAnUnknownPathIsFalseAndTheListStays) {
    // The list starts with one entry to show the difference: a path that is not found leaves it as
    // it was, while a known path replaces the contents, here with nothing. The answer must be
    // checked before the list is read.
    GameObjectList out = ListOf({Object(1, u"a")});
    EXPECT_FALSE(Game::GetObjectsAlongPath("nowhere", out));
    EXPECT_FALSE(Game::GetObjectsAlongPath("", out));
    EXPECT_FALSE(Game::GetObjectsAlongPath(nullptr, out));
    EXPECT_EQ(out.GetCount(), 1);
    // A path without a segment has nothing along it.
    auto* path = new EPath();
    path->mID = 600;
    path->SetName(u"road");
    scene->get()->AddActor(path, false);
    EXPECT_TRUE(Game::GetObjectsAlongPath("road", out));
    EXPECT_EQ(out.GetCount(), 0);
}

TEST_F(GameObjectListsTest, ActorsNearAnInvalidHandleAreNone) {
    ActorRefList out;
    GameObject none;
    // A handle to no object and a null pointer are treated alike: the answer is false and the list
    // gets no entries.
    EXPECT_FALSE(Game::GetActorsNear(&none, out, 500.0f, 26));
    EXPECT_FALSE(Game::GetActorsNear(nullptr, out, 500.0f, 26));
    EXPECT_EQ(out.GetCount(), 0);
}

} // namespace
