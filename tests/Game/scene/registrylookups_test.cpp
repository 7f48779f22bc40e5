/*
 * Exercises how EScene files actors and finds them again, by identifier, kind, prototype file or
 * engine entity, and what else must change when one is removed. The fixture gives each test a new
 * scene, so identifiers count up from 1 and can be foretold. Outside the editor a removed actor is
 * deleted, so tests copy its identifier first. Where a test has to look at the removed actor
 * itself, it switches editor mode on around the removal and deletes the actor on its own. The last
 * tests cover entity ownership and showing or hiding objects by a list of identifiers.
 */
#include "Game/effects/EFireObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/shapes/ambientpolygon.h"
#include "Game/shapes/path.h"
#include "Game/shapes/spawnpoint.h"
#include "Game/shapes/startentrypoint.h"
#include "Game/shapes/stoppingpoint.h"
#include "Game/shapes/street.h"
#include "Game/shapes/trigger.h"
#include "Game/shapes/virtualobject.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/world/bridgeinstallpoint.h"
#include "Game/world/decal.h"
#include "Game/world/detailpolygon.h"
#include "Game/world/forcefield.h"
#include "Game/world/liquid.h"
#include "platform/engine/ventity.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/Game/scene/scenetestutil.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using scenetest::ScopedScene;
using scenetest::TempMod;

namespace {

class RegistryLookupsTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the mod is there before the
    // scene and until after the scene is gone.
    TempMod mod;
    ScopedScene scene;
};

// The prototypes made here differ in nothing but their file, so that is all the counts can tell
// them apart by. Vehicles store the address of a prototype, so callers keep the result in a
// variable.
EPrototype MakeVehiclePrototype(const char16_t* file) {
    return EPrototype(EPrototype::kVehicle, BLWString(u"Vehicles"), BLWString(u"Truck"), BLWString(file),
                      EPrototype::New{});
}

} // namespace

TEST_F(RegistryLookupsTest, CountsGameObjectsByPrototypeFileIgnoringCase) {
    EPrototype truck = MakeVehiclePrototype(u"mod:Prototypes/Vehicles/truck.q4p");
    EPrototype van = MakeVehiclePrototype(u"mod:Prototypes/Vehicles/van.q4p");
    // The truck is listed twice on purpose: identifiers 1 and 2 become trucks and 3 a van, which
    // gives the counts 2 and 1 below.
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
    // The row without the extension expects 0, so the whole file name must match and not just its
    // beginning. Case is the one difference that is ignored.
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
    // Identifier 1 was the first truck added, so the truck count falls from 2 to 1.
    scene->RemoveActor(first);
    EXPECT_EQ(scene->CountObjectsOfPrototype(BLWString(u"mod:Prototypes/Vehicles/truck.q4p")), 1);
}

TEST_F(RegistryLookupsTest, RemovingAnOpenHouseEvictsOnlyItsOwnPersons) {
    Actor* house = scene->AddActor(new EOpenHouse(), false);
    Actor* other = scene->AddActor(new EOpenHouse(), false);
    ASSERT_NE(house, nullptr);
    ASSERT_NE(other, nullptr);
    // Copied now because the house is gone after RemoveActor and its mID can no longer be read.
    const int32_t houseId = house->mID;
    auto* inside = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
    auto* elsewhere = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
    auto* outside = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
    // One person is in the house to be removed, one in the other house, and the third is left as
    // constructed. Afterwards -1, meaning no house, is expected for the first and third, while the
    // second keeps its house.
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
    // A person leaving the scene is tried as well as a vehicle: the occupant must keep its house
    // in both cases, since the house itself is still there.
    scene->RemoveActor(scene->AddActor(new EPerson(), false));
    EXPECT_EQ(person->mContainingHouseId, house->mID);
}

TEST_F(RegistryLookupsTest, MarkerCreationFilesTheNewActorsUnderTheirKind) {
    // Pairs each creating method with the lookup for the same kind. The methods return different
    // pointer types, and std::function lets them share one table because each result converts to
    // Actor*.
    struct Case {
        std::function<Actor*()> create;
        uint32_t type;
        std::function<Actor*(int32_t)> find;
    };
    EScene& s = *scene;
    const Case cases[] = {
        {[&] { return s.CreateVirtualObject(); }, kActorVirtualObject,
         [&](int32_t id) { return s.FindVirtualObject(id); }},
        {[&] { return s.CreateLiquid(); }, kActorLiquid, [&](int32_t id) { return s.FindLiquid(id); }},
        {[&] { return s.CreateDecal(); }, kActorDecal, [&](int32_t id) { return s.FindDecal(id); }},
        {[&] { return s.CreateDetailPolygon(); }, kActorDetailPolygon,
         [&](int32_t id) { return s.FindDetailPolygon(id); }},
        {[&] { return s.CreateAmbientPolygon(); }, kActorAmbientPolygon,
         [&](int32_t id) { return s.FindAmbientPolygon(id); }},
        {[&] { return s.CreateBridgeInstallPoint(); }, kActorBridgeInstallPoint,
         [&](int32_t id) { return s.FindBridgeInstallPoint(id); }},
        {[&] { return s.CreateStoppingPoint(); }, kActorStoppingPoint,
         [&](int32_t id) { return s.FindStoppingPoint(id); }},
        {[&] { return s.CreateTrigger(); }, kActorTrigger, [&](int32_t id) { return s.FindTrigger(id); }},
        {[&] { return s.CreatePath(); }, kActorPath, [&](int32_t id) { return s.FindPath(id); }},
        {[&] { return s.CreateForceVolume(); }, kActorForceVolume,
         [&](int32_t id) { return s.FindForceVolume(id); }},
        {[&] { return s.CreateStreet(); }, kActorStreet, [&](int32_t id) { return s.FindStreet(id); }},
        {[&] { return s.CreateSpawnPoint(); }, kActorSpawnPoint,
         [&](int32_t id) { return s.FindSpawnPoint(id); }},
        {[&] { return s.CreateWaitingPoint(); }, kActorWaitingPoint,
         [&](int32_t id) { return s.FindWaitingPoint(id); }},
        {[&] { return s.CreateStartEntryPoint(); }, kActorStartEntryPoint,
         [&](int32_t id) { return s.FindStartEntryPoint(id); }},
        {[&] { return s.CreateFireObject(false); }, kActorFireObject,
         [&](int32_t id) { return s.FindFireObject(id); }},
    };
    int32_t expectedId = 0;
    for (const Case& c : cases) {
        Actor* actor = c.create();
        ASSERT_NE(actor, nullptr) << "type " << c.type;
        EXPECT_EQ(actor->GetType(), c.type);
        // Raised before comparing, so the fifteen rows expect 1 to 15 in table order. Adding an
        // actor ahead of the loop would shift them all.
        EXPECT_EQ(actor->mID, ++expectedId) << "automatic identifiers, never raised";
        EXPECT_EQ(c.find(actor->mID), actor) << "type " << c.type;
        // The general lookup must give the same actor as the one for its kind.
        EXPECT_EQ(s.FindActor(actor->mID), actor);
    }
    // None of the kinds in the table, fire objects included, may end up in the list of game
    // objects.
    EXPECT_EQ(s.mGameObjects.GetCount(), 0);

    // Only fire objects may ask for a raised identifier.
    EXPECT_EQ(s.CreateFireObject(true)->mID, expectedId + 1 + EScene::kRaisedIdBase);
}

TEST_F(RegistryLookupsTest, DecalCopiesAndForceFieldsAreAddedAsNewActors) {
    EDecal* original = scene->CreateDecal();
    original->SetName(BLWString(u"Skid"));
    // The copy takes over the name but not the identifier. It gets the next free one and is filed
    // under it, so both decals can be found separately.
    EDecal* copy = scene->CreateDecal(*original);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->mID, original->mID + 1);
    EXPECT_EQ(scene->FindDecal(copy->mID), copy);
    EXPECT_TRUE(copy->GetName() == BLWString(u"Skid"));

    // Only the position is passed in; radius and force come out as 100 without being asked for.
    // The field is created and filed even though the call also writes a console line saying that
    // force fields are not supported.
    EForceField* field = scene->AddForceField(VisVector_cl(10, 20, 30));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(scene->FindForceField(field->mID), field);
    EXPECT_EQ(field->mPosition.y, 20.0f);
    EXPECT_EQ(field->mRadius, 100.0f);
    EXPECT_EQ(field->mForce, 100.0f);
    // The text is German, with the u umlaut written as the single byte 0xfc. The escape ends there
    // because the t that follows is no hexadecimal digit.
    EXPECT_EQ(scenetest::LastConsoleLine(),
              "!EScene::AddForceField aufgerufen, aber ForceFields nicht unterst\xfctzt!");
}

TEST_F(RegistryLookupsTest, LiquidsAndDetailPolygonsAreSwitchedOffBeforeRemoval) {
    // In the editor the removed actor stays alive, so its state can be looked at.
    EScene::SetEditorRunning(true);
    ELiquid* liquid = scene->CreateLiquid();
    EDetailPolygon* polygon = scene->CreateDetailPolygon();
    // Both objects must be visible before they are removed, or the checks for hidden ones further
    // down would prove nothing.
    polygon->SetVisible(true);
    ASSERT_TRUE(liquid->IsVisible());
    scene->RemoveLiquid(liquid);
    scene->RemoveDetailPolygon(polygon);
    // The switch is static and would carry over into later tests, so it is turned off as soon as
    // the removals are done.
    EScene::SetEditorRunning(false);
    EXPECT_FALSE(liquid->IsVisible());
    EXPECT_FALSE(polygon->IsVisible());
    EXPECT_EQ(scene->FindLiquid(liquid->mID), nullptr);
    EXPECT_EQ(scene->FindDetailPolygon(polygon->mID), nullptr);
    // Removal in editor mode took the objects out of the scene without deleting them, so the test
    // has to free them itself.
    delete liquid;
    delete polygon;
    // Both methods must accept null and do nothing.
    scene->RemoveLiquid(nullptr);
    scene->RemoveDetailPolygon(nullptr);
}

TEST_F(RegistryLookupsTest, ARemovedFireObjectNeverStaysInTheActiveList) {
    // In the editor the removed fire object stays alive, so its flag can be looked at.
    EScene::SetEditorRunning(true);
    EFireObject* listed = scene->CreateFireObject(false);
    EFireObject* unflagged = scene->CreateFireObject(false);
    EFireObject* other = scene->CreateFireObject(false);
    // All three enter the list, but the lines below set the flag by hand for two of them only.
    // That lets the test tell membership in the list from the flag.
    for (EFireObject* fire : {listed, unflagged, other}) scene->AddToActiveFireList(fire);
    listed->mInActiveFireList = true;
    other->mInActiveFireList = true;
    scene->RemoveActor(listed);
    // This one is in the list although the test never set its flag. Removal must search the list
    // itself, because trusting the flag could leave a pointer to an actor that is gone.
    scene->RemoveActor(unflagged);
    EScene::SetEditorRunning(false);
    EXPECT_FALSE(listed->mInActiveFireList);
    // Just the fire that was not removed is left, so both removals took out their own entry and no
    // other.
    ASSERT_EQ(scene->mActiveFireObjects.GetCount(), 1);
    EXPECT_EQ(scene->mActiveFireObjects.Get(0), other);
    delete listed;
    delete unflagged;
}

TEST_F(RegistryLookupsTest, ARemovedObjectLeavesEveryWaitingPoint) {
    auto* leaving = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
    auto* staying = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
    EWaitingPoint* stop = scene->CreateWaitingPoint();
    EWaitingPoint* rank = scene->CreateWaitingPoint();
    // Both persons wait at both points, so stopping the clean-up at the first point that holds the
    // person would show.
    for (EWaitingPoint* point : {stop, rank}) {
        point->AddWaitingUnit(leaving);
        point->AddWaitingUnit(staying);
    }
    const int32_t id = leaving->mID;
    scene->RemoveActor(leaving);
    // Makes sure the person has really left the scene. From here on the pointer is not to be
    // followed, and the points are checked by what they still hold.
    ASSERT_EQ(scene->FindPerson(id), nullptr);
    for (EWaitingPoint* point : {stop, rank}) {
        ASSERT_EQ(point->mWaitingUnits.size(), 1u) << "no point keeps a deleted unit";
        EXPECT_EQ(point->mWaitingUnits[0], staying);
    }
}

TEST_F(RegistryLookupsTest, CountsIntactSquadVehiclesOfOtherPrototypes) {
    EPrototype truck = MakeVehiclePrototype(u"mod:Prototypes/Vehicles/truck.q4p");
    EPrototype van = MakeVehiclePrototype(u"mod:Prototypes/Vehicles/van.q4p");
    // Each row changes one condition at a time: health, wreck or prototype. The health limit is
    // strict, so with 5000 as the full value 500.1 counts and 500.0 does not.
    struct Case {
        EPrototype* prototype;
        float health;
        bool wreck;
        bool counts; // when asked for vehicles not made from the truck
    };
    const Case cases[] = {
        {&van, 5000.0f, false, true},
        {&van, 500.1f, false, true},  // just above a tenth
        {&van, 500.0f, false, false}, // a tenth is not enough
        {&van, 5000.0f, true, false}, // wrecks never count
        {&truck, 5000.0f, false, false},
        {nullptr, 5000.0f, false, true}, // no prototype: another file than the truck's
    };
    for (const Case& c : cases) {
        auto* vehicle = new EVehicle();
        vehicle->SetVehicleType(6); // a squad code: the factory's vehicle is a plain (civil) one
        vehicle->mPrototype = c.prototype;
        vehicle->mHealth = c.health;
        vehicle->mWreck = c.wreck;
        scene->AddActor(vehicle, false);
    }
    // Two vans and the vehicle without a prototype make 3. The name is spelled in another case
    // than the truck's file, so a comparison that heeds case would also count the truck and give
    // 4.
    EXPECT_EQ(scene->CountIntactSquadVehiclesNotOf(BLWString(u"MOD:prototypes/vehicles/TRUCK.q4p")), 3);
    // Seen from the van, the truck and the vehicle without a prototype remain. The same rows thus
    // give 2.
    EXPECT_EQ(scene->CountIntactSquadVehiclesNotOf(BLWString(u"mod:Prototypes/Vehicles/van.q4p")), 2);

    // Civil vehicles are no squad vehicles.
    auto* civil = new EVehicle();
    civil->mPrototype = &van;
    civil->SetVehicleType(0);
    scene->AddActor(civil, false);
    EXPECT_EQ(scene->CountIntactSquadVehiclesNotOf(BLWString(u"mod:Prototypes/Vehicles/truck.q4p")), 3);
}

TEST_F(RegistryLookupsTest, FindsTheGameObjectOfAnEngineEntity) {
    auto* person = static_cast<EGenericObject*>(scene->AddActor(new EPerson(), false));
    auto* vehicle = static_cast<EGenericObject*>(scene->AddActor(new EVehicle(), false));
    auto* later = static_cast<EGenericObject*>(scene->AddActor(new EVehicle(), false));
    VisBaseEntity_cl recorded, shared, foreign, strange;

    // An entity that records its owner answers that owner, even when another object
    // holds it.
    recorded.SetUserData(static_cast<Actor*>(vehicle));
    recorded.SetUserType(kActorVehicle);
    person->mEntity = &recorded;
    // Without a recorded owner the first object (identifier order) holding it wins.
    vehicle->mEntity = &shared;
    later->mEntity = &shared;
    // An owner of another kind (a prototype's preview entity) is not a game object.
    int notAnActor = 0;
    // Sets user data but no user type. The pointer leads to an int, so the lookup must go by the
    // type before it treats the data as an actor.
    strange.SetUserData(&notAnActor);

    EXPECT_EQ(scene->FindObjectByEntity(&recorded), vehicle);
    EXPECT_EQ(scene->FindObjectByEntity(&shared), vehicle);
    EXPECT_EQ(scene->FindObjectByEntity(&foreign), nullptr);
    EXPECT_EQ(scene->FindObjectByEntity(&strange), nullptr);
    EXPECT_EQ(scene->FindObjectByEntity(nullptr), nullptr);

    // Once the vehicle lets go of the shared entity, the search moves on to the next holder,
    // identifier 3. The answer follows the present mEntity values and not an earlier result.
    vehicle->mEntity = nullptr;
    scene->RemoveActor(person);
    EXPECT_EQ(scene->FindObjectByEntity(&shared), later);
}

namespace {

// Records the order of show, hide and the particle calls the scene makes.
class EmitterObject : public EGenericObject {
public:
    explicit EmitterObject(std::vector<std::string>* log) : EGenericObject(kActorObject), mLog(log) {}
    // Logs first, then calls the base method, which is still needed because the test also checks
    // mHidden. The identifier is read at the time of the call, since the scene gives it out only
    // when the object is added.
    void Show() override {
        mLog->push_back("show " + std::to_string(mID));
        EGenericObject::Show();
    }
    void Hide() override {
        mLog->push_back("hide " + std::to_string(mID));
        EGenericObject::Hide();
    }

private:
    // Belongs to the test and is shared by its objects, so one list shows the order of calls
    // across all of them.
    std::vector<std::string>* mLog;
};

} // namespace

TEST_F(RegistryLookupsTest, ParticleEffectsByIdShowOrHideTheFoundObjectsOnly) {
    std::vector<std::string> log;
    Actor* a = scene->AddActor(new EmitterObject(&log), false);
    Actor* b = scene->AddActor(new EmitterObject(&log), false);
    Actor* path = scene->AddActor(new scenetest::CountedActor(kActorPath), false);
    // Hides b so that showing it has an effect to check. The log is then emptied, as this call is
    // not one the scene made.
    b->Hide();
    log.clear();

    // 99 belongs to no actor and the path is no game object. Both stand before b in the list, so
    // the call must skip them and go on. The visible a is shown again too, and the log keeps the
    // order of the list.
    scene->SetParticleEffectsById({a->mID, 99, path->mID, b->mID}, true);
    EXPECT_EQ(log, (std::vector<std::string>{"show 1", "show 2"})) << "only game objects are found";
    EXPECT_FALSE(b->mHidden);

    log.clear();
    // Only b is named, so a must stay visible: the flag applies to the listed objects and says
    // nothing about the others.
    scene->SetParticleEffectsById({b->mID}, false);
    EXPECT_EQ(log, (std::vector<std::string>{"hide 2"}));
    EXPECT_TRUE(b->mHidden);
    EXPECT_FALSE(a->mHidden);
}
