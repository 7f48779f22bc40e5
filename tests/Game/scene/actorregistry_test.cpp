/*
 * Tests the bookkeeping of a scene. AddActor settles the identifier, files the actor in the common
 * map and the map of its kind, puts game objects into further lists and registers some actors with
 * the route finder; RemoveActor undoes this and deletes the actor unless the editor is running.
 * Restored actors go through the same work in two steps, with the registrations left to the
 * second. Each test gets a new scene from the fixture, and deletions are measured as differences
 * of a static counter.
 */
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/polygon.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "net/mpsceneevents.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/Game/scene/scenetestutil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using scenetest::CountedActor;
using scenetest::ScopedScene;
using scenetest::TempMod;

namespace {

class ActorRegistryTest : public ::testing::Test {
protected:
    // The editor flag belongs to the class, not to one scene. A test that stops early at a failed
    // ASSERT would otherwise leave it on for the next one.
    void TearDown() override { EScene::SetEditorRunning(false); }
    // A person the route finder takes: its prototype lets it collide (a person without
    // prototype has no obstacle box and stays unregistered).
    EPerson* NewPerson() {
        auto* person = new EPerson();
        person->mPrototype = &personPrototype;
        return person;
    }
    // Declared before the scene and so destroyed after it: persons still in the scene at the end
    // of a test keep a valid prototype.
    EPrototype personPrototype{EPrototype::kPerson, u"", u"walker", u"mod:Prototypes/walker.q4p",
                               EPrototype::New{}};
    TempMod mod;
    ScopedScene scene;
};

// An area that blocks every class (so that the route finder files it) and counts its
// destruction with the counted actors.
class CountedArea : public EVirtualObject {
public:
    CountedArea() { mTerrainType = ETerrainType("Wall"); }
    ~CountedArea() override { ++CountedActor::sDestroyed; }
};

} // namespace

TEST_F(ActorRegistryTest, AutomaticAndRaisedIdentifiers) {
    struct Case {
        int32_t id;
        bool raise;
        int32_t expected;
    };
    // Each case on a fresh counter: the automatic ID of a new scene is 1.
    for (const Case& c : {Case{-1, false, 1}, Case{-1, true, 1000001}, Case{7, true, 1000007},
                          Case{1000000, true, 1000000}, Case{2500000, true, 2500000}, Case{7, false, 7}}) {
        // Clear drops the actor of the previous case; the counter is then set back by hand, so
        // that the automatic cases start from 1 again.
        scene->Clear();
        scene->mNextActorID = 0;
        // Raising adds 1000000 to identifiers below that value: 7 becomes 1000007 and the
        // automatic 1 becomes 1000001. Values already in the upper range, 1000000 and 2500000,
        // stay as they are.
        Actor* added = scene->AddActor(new CountedActor(kActorPath, c.id), c.raise);
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->mID, c.expected) << "id " << c.id << " raise " << c.raise;
        EXPECT_EQ(scene->FindActor(c.expected), added);
    }
}

TEST_F(ActorRegistryTest, ATakenIdentifierKeepsTheHolderAndDeletesTheNewcomer) {
    Actor* holder = scene->AddActor(new CountedActor(kActorPath, 5), false);
    const int32_t counter = scene->mNextActorID;
    const int destroyed = CountedActor::sDestroyed;
    // The newcomer is deleted inside the call, so a caller may go on only with the returned
    // pointer, which is the holder here.
    Actor* result = scene->AddActor(new CountedActor(kActorTrigger, 5), false);
    EXPECT_EQ(result, holder);
    EXPECT_EQ(CountedActor::sDestroyed - destroyed, 1);
    // The refused actor had an explicit identifier and must not use up an automatic one.
    EXPECT_EQ(scene->mNextActorID, counter);
    EXPECT_EQ(scene->mTriggers.GetCount(), 0) << "the newcomer was filed nowhere";
    EXPECT_EQ(scene->AddActor(nullptr, false), nullptr);
}

TEST_F(ActorRegistryTest, AutomaticIdentifiersSkipTakenOnesAfterTheCounterWasSetBack) {
    scene->mNextActorID = 100;
    scene->AddActor(new CountedActor(kActorPath, 41), false);
    // Creating with the explicit ID 40 sets the counter back from 100 to 40. The next automatic
    // candidate is then 41, which the path above holds, so the search goes on to 42.
    EGenericObject* person = scene->CreateObjectOfClassCode(1, 40);
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(scene->mNextActorID, 40);
    scene->AddActor(person, false);
    Actor* next = scene->AddActor(new CountedActor(kActorPath), false);
    EXPECT_EQ(next->mID, 42) << "41 is taken";
}

TEST_F(ActorRegistryTest, EachTypeLandsInItsKindMap) {
    struct Case {
        uint32_t type;
        // A pointer to member, so that each row can name the map its type belongs in and the loop
        // can look it up in the scene at hand.
        EScene::ActorMap EScene::*map;
        bool gameObject;
    };
    const Case cases[] = {
        {kActorObject, &EScene::mObjects, true},
        {kActorHouse, &EScene::mHouses, true},
        {kActorVehicle, &EScene::mVehicles, true},
        {kActorPerson, &EScene::mPersons, true},
        {kActorOpenHouse, &EScene::mOpenHouses, true},
        {kActorLiquid, &EScene::mLiquids, false},
        {kActorVirtualObject, &EScene::mVirtualObjects, false},
        {kActorFireObject, &EScene::mFireObjects, false},
        {kActorPath, &EScene::mPaths, false},
        {kActorForceField, &EScene::mForceFields, false},
        {kActorForceVolume, &EScene::mForceVolumes, false},
        {kActorTrigger, &EScene::mTriggers, false},
        {kActorStreet, &EScene::mStreets, false},
        {kActorSpawnPoint, &EScene::mSpawnPoints, false},
        {kActorDetailPolygon, &EScene::mDetailPolygons, false},
        {kActorWaitingPoint, &EScene::mWaitingPoints, false},
        {kActorAmbientPolygon, &EScene::mAmbientPolygons, false},
        {kActorBridgeInstallPoint, &EScene::mBridgeInstallPoints, false},
        {kActorStoppingPoint, &EScene::mStoppingPoints, false},
        {kActorDecal, &EScene::mDecals, false},
        {kActorStartEntryPoint, &EScene::mStartEntryPoints, false},
    };
    for (const Case& c : cases) {
        Actor* actor = scene->AddActor(new CountedActor(c.type), false);
        const EScene& s = *scene;
        // The lookup default is null, so an actor filed in the wrong map fails the comparison.
        EXPECT_EQ(((s).*(c.map)).Lookup(actor->mID, nullptr), actor) << "type " << c.type;
        // The five game object kinds are filed twice, in their own map and in the common map of
        // game objects, and they are also the ones that take the update step.
        EXPECT_EQ(s.mGameObjects.Contains(actor->mID), c.gameObject) << "type " << c.type;
        EXPECT_EQ(s.IsInUpdateList(actor), c.gameObject) << "type " << c.type;
    }
    EXPECT_EQ(scene->mActors.GetCount(), int(std::size(cases)));
    EXPECT_EQ(scene->mGameObjects.GetCount(), 5);

    // A type without a kind map is still accepted: it gets an identifier and can be found among
    // all actors, but it does not count as a game object.
    Actor* unknown = scene->AddActor(new CountedActor(kActorUnknown), false);
    EXPECT_EQ(scene->FindActor(unknown->mID), unknown);
    EXPECT_EQ(scene->mActors.GetCount(), int(std::size(cases)) + 1);
    EXPECT_EQ(scene->mGameObjects.GetCount(), 5);
}

// Plain props never move: the scene leaves them off the per-step update list unless
// something about them (a name, the editor) needs the step.
TEST_F(ActorRegistryTest, StaticObjectsStayOffTheUpdateList) {
    EPrototype crate{EPrototype::kObject, u"", u"crate", u"mod:Prototypes/crate.q4p", EPrototype::New{}};
    struct Case {
        const char* what;
        const char16_t* name;
        bool editor;
        bool updated;
    };
    for (const Case& c : {Case{"plain", u"", false, false}, Case{"unnamed", u"unnamed", false, false},
                          Case{"named", u"crate 1", false, true}, Case{"editor", u"", true, true}}) {
        EScene::SetEditorRunning(c.editor);
        auto* object = new EGenericObject(kActorObject, &crate, false);
        // The name, like the editor flag, is set before AddActor, because list membership is
        // checked right after filing. The text "unnamed" counts as having no name, so that object
        // stays static.
        object->SetName(BLWString(c.name));
        scene->AddActor(object, false);
        EXPECT_EQ(scene->IsInUpdateList(object), c.updated) << c.what;
        // IsStatic and the update list have to agree: an object is on the list exactly when it is
        // not static.
        EXPECT_EQ(object->IsStatic(), !c.updated) << c.what;
        // Being static affects the update list only; the object is still filed as a game object.
        EXPECT_TRUE(scene->mGameObjects.Contains(object->mID)) << c.what;
        scene->RemoveActor(object);
        EXPECT_FALSE(scene->IsInUpdateList(object)) << c.what;
        if (c.editor) delete object; // the editor keeps removed objects for its undo
        EScene::SetEditorRunning(false);
    }
    // Persons always take the step.
    EPerson* person = NewPerson();
    scene->AddActor(person, false);
    EXPECT_TRUE(scene->IsInUpdateList(person));
}

TEST_F(ActorRegistryTest, SquadVehiclesAreTheNonCivilOnes) {
    auto* civil = new EVehicle();
    civil->SetVehicleType(25); // a taxi
    auto* squad = new EVehicle();
    squad->SetVehicleType(6); // a turntable ladder
    scene->AddActor(civil, false);
    scene->AddActor(squad, false);
    // Both vehicles are in the general vehicle map; the squad map is an extra one that takes only
    // the second.
    EXPECT_EQ(scene->FindVehicle(civil->mID), civil);
    EXPECT_EQ(scene->FindVehicle(squad->mID), squad);
    EXPECT_EQ(scene->FindSquadVehicle(civil->mID), nullptr);
    EXPECT_EQ(scene->FindSquadVehicle(squad->mID), squad);
    EXPECT_EQ(scene->FindObject(civil->mID), civil);
    scene->RemoveActor(squad);
    // Removal has to clear the squad map as well, or it would keep the address of a deleted
    // vehicle.
    EXPECT_EQ(scene->mSquadVehicles.GetCount(), 0);
}

TEST_F(ActorRegistryTest, LookupsByNameIgnoreCaseAndTakeTheFirstInKeyOrder) {
    // The higher identifier is added first, so that order of insertion and order of keys disagree.
    // Finding the actor with ID 10 below shows that the key decides.
    auto* late = new CountedActor(kActorTrigger, 20);
    late->SetName(u"Gate");
    auto* early = new CountedActor(kActorTrigger, 10);
    early->SetName(u"GATE");
    auto* path = new CountedActor(kActorPath, 11);
    path->SetName(u"Route \u00c4");
    scene->AddActor(late, false);
    scene->AddActor(early, false);
    scene->AddActor(path, false);

    EXPECT_EQ(scene->FindTriggerByName("gate"), early);
    EXPECT_EQ(scene->FindTriggerByName("door"), nullptr);
    EXPECT_EQ(scene->FindTriggerByName(nullptr), nullptr);
    EXPECT_EQ(scene->FindPathByNameW(u"route \u00c4"), path);
    EXPECT_EQ(scene->FindPathByNameA("ROUTE \xc4"), path) << "narrow text is Windows-1252";
    // An empty name and a null name both find nothing.
    EXPECT_EQ(scene->FindPathByName(BLWString(u"")), nullptr);
    EXPECT_EQ(scene->FindPathByNameW(nullptr), nullptr);
    EXPECT_EQ(scene->FindPersonByName("gate"), nullptr) << "only the kind's own map";
    EXPECT_EQ(scene->GetActorID(early), 10);
    // -1 stands for "no identifier". GetGameObjectID also gives it for an actor that is filed but
    // is no game object, such as this trigger with ID 10.
    EXPECT_EQ(scene->GetActorID(nullptr), -1);
    EXPECT_EQ(scene->GetGameObjectID(early), -1);
}

TEST_F(ActorRegistryTest, RemovalUndoesEverythingAndDeletes) {
    ERouteFinder& finder = ERouteFinder::Get();
    Actor* person = scene->AddActor(NewPerson(), false);
    Actor* street = scene->AddActor(new CountedActor(kActorStreet), false);
    Actor* virtualObject = scene->AddActor(new CountedArea(), false);
    Actor* fire = scene->AddActor(new CountedActor(kActorFireObject), false);
    // The active fire list is filled separately from AddActor, yet RemoveActor must clear the
    // entry too, as the count of 0 further down checks.
    scene->AddToActiveFireList(fire);
    EXPECT_TRUE(finder.IsObjectRegistered(person));
    EXPECT_TRUE(finder.IsStreetRegistered(street));
    EXPECT_TRUE(finder.IsVirtualObjectRegistered(virtualObject));

    // Read before the removal, which deletes the person.
    const int32_t personId = person->mID;
    scene->RemoveActor(person);
    EXPECT_EQ(scene->FindActor(personId), nullptr);
    EXPECT_EQ(scene->FindPerson(personId), nullptr);
    EXPECT_EQ(scene->FindObject(personId), nullptr);
    // The person was the only game object of the four, so the update list is empty once it has
    // gone.
    EXPECT_EQ(scene->mUpdateList.GetCount(), 0);
    EXPECT_FALSE(finder.IsObjectRegistered(person));

    // Taken after the person was removed. The street, the area and the fire object all raise this
    // counter, the area through its own destructor, which gives 3.
    const int destroyed = CountedActor::sDestroyed;
    scene->RemoveActor(street);
    scene->RemoveActor(virtualObject);
    scene->RemoveActor(fire);
    EXPECT_EQ(CountedActor::sDestroyed - destroyed, 3);
    EXPECT_FALSE(finder.IsStreetRegistered(street));
    EXPECT_FALSE(finder.IsVirtualObjectRegistered(virtualObject));
    EXPECT_EQ(scene->mActiveFireObjects.GetCount(), 0);
    EXPECT_EQ(scene->mActors.GetCount(), 0);
    EXPECT_EQ(scene->mStreets.GetCount() + scene->mVirtualObjects.GetCount() + scene->mFireObjects.GetCount(),
              0);
    // Removing null is allowed and does nothing.
    scene->RemoveActor(nullptr);
}

TEST_F(ActorRegistryTest, RemovingInTheEditorKeepsTheActorAlive) {
    EScene::SetEditorRunning(true);
    auto* path = new CountedActor(kActorPath);
    scene->AddActor(path, false);
    const int destroyed = CountedActor::sDestroyed;
    // With the editor running the scene only takes the actor out of its maps. Ownership passes
    // back to the test, which deletes the path at the end.
    scene->RemoveActor(path);
    EXPECT_EQ(CountedActor::sDestroyed, destroyed);
    EXPECT_EQ(scene->mActors.GetCount(), 0);
    EXPECT_EQ(scene->mPaths.GetCount(), 0);
    EXPECT_EQ(path->GetType(), uint32_t(kActorPath)) << "still a live actor";
    delete path;
}

TEST_F(ActorRegistryTest, MapBoundsUseTheInnerPolygonOnlyWithThreePoints) {
    // Makes a square around the origin that reaches half to each side. Clear matters for the inner
    // polygon, which already holds two points when it is passed in.
    auto square = [](EPolygon& p, float half) {
        p.Clear();
        p.AddPoint(-half, -half, 0, false);
        p.AddPoint(half, -half, 0, false);
        p.AddPoint(half, half, 0, false);
        p.AddPoint(-half, half, 0, false);
    };
    EXPECT_TRUE(scene->IsInsideMapBounds(1e6f, 1e6f)) << "bounds off";
    scene->mMapBoundsEnabled = true;
    // The check is on now, but neither polygon has points yet, so there is no limit to apply.
    EXPECT_TRUE(scene->IsInsideMapBounds(1e6f, 1e6f)) << "empty bounds accept everything";

    square(*scene->mMapOuterBoundaries, 1000);
    scene->mMapInnerBoundaries->AddPoint(-10, -10, 0, false);
    scene->mMapInnerBoundaries->AddPoint(10, 10, 0, false);
    // (500, 500) lies within the outer square, which reaches to 1000, but outside the span of the
    // two inner points. (1500, 0) is outside both.
    EXPECT_TRUE(scene->IsInsideMapBounds(500, 500)) << "two inner points: the outer polygon decides";
    EXPECT_FALSE(scene->IsInsideMapBounds(1500, 0));

    square(*scene->mMapInnerBoundaries, 100);
    // The inner square reaches only to 100 and now has four points, so the same position is
    // refused although the outer square still contains it.
    EXPECT_FALSE(scene->IsInsideMapBounds(500, 500)) << "a real inner polygon decides";
    EXPECT_TRUE(scene->IsInsideMapBounds(50, 50));
    EXPECT_TRUE(scene->IsInsideMapBounds(VisVector_cl(50, -50, 0)));
}

TEST_F(ActorRegistryTest, AHostingGameTellsItsClients) {
    struct Case {
        int session;
        bool events;
    };
    // Sessions 0 and 6 send nothing to clients, while 3, 7 and 12 queue an event for each change.
    for (const Case& c : {Case{0, false}, Case{6, false}, Case{3, true}, Case{7, true}, Case{12, true}}) {
        // A new game for each case, so that the queue starts empty.
        Game game;
        game.SetSessionType(c.session);
        // Marked, so that no fire object of its own joins the events.
        Actor* vehicle = scene->AddActor(new EVehicle(true), false);
        // Added with raising on, so that the creation event can be checked for carrying that flag.
        Actor* path = scene->AddActor(new CountedActor(kActorPath), true);
        // Kept because the removal deletes the path, while the events are compared with its
        // identifier afterwards.
        const int32_t pathId = path->mID;
        scene->RemoveActor(path);

        const auto& queue = game.GetClientQueue();
        if (!c.events) {
            EXPECT_TRUE(queue.empty()) << "session " << c.session;
            // The scene outlives the loop pass, so the vehicle has to go before the next case
            // starts.
            scene->RemoveActor(vehicle);
            continue;
        }
        // Events come in the order of the calls: type 2 for the vehicle, type 3 for the path and
        // type 4 for its removal. A wrong count stops the test here, before the queue is indexed.
        ASSERT_EQ(queue.size(), 3u) << "session " << c.session;
        EXPECT_EQ(queue[0]->GetType(), 2);
        EXPECT_EQ(static_cast<MPCreateObjectEvent*>(queue[0].get())->mID, vehicle->mID);
        // The type is asserted before the cast, since static_cast does not notice an event of
        // another class.
        ASSERT_EQ(queue[1]->GetType(), 3);
        auto* created = static_cast<MPCreateActorEvent*>(queue[1].get());
        EXPECT_EQ(created->mActorType, uint32_t(kActorPath));
        EXPECT_EQ(created->mID, pathId);
        EXPECT_TRUE(created->mRaiseId);
        ASSERT_EQ(queue[2]->GetType(), 4);
        EXPECT_EQ(static_cast<MPRemoveObjectEvent*>(queue[2].get())->mID, pathId);
        // Removed only after the checks, as its own removal event would have made the queue longer
        // than 3.
        scene->RemoveActor(vehicle);
    }
}

TEST_F(ActorRegistryTest, TheSyncListIsRebuiltOnlyOnServers) {
    Actor* a = scene->AddActor(new CountedActor(kActorPath), false);
    Actor* b = scene->AddActor(new CountedActor(kActorTrigger), false);
    {
        // RebuildSyncList is not passed a game, so the live one decides. The inner block ends this
        // client game before the server game below is made.
        Game game;
        game.SetSessionType(6); // a client keeps no sync list
        scene->RebuildSyncList();
        EXPECT_EQ(scene->mSyncList.GetCount(), 0);
    }
    Game game;
    game.SetSessionType(3);
    // The expected answer is taken from each actor: one that reports itself idle for the net stays
    // off the list, any other is on it.
    scene->RebuildSyncList();
    for (Actor* actor : {a, b})
        EXPECT_EQ(scene->IsInSyncList(actor), !actor->IsNetSyncIdle()) << actor->GetType();
}

TEST_F(ActorRegistryTest, FixedListsSwapRemoveAndRefuseBeyondTheirCapacity) {
    // Supplies distinct addresses to stand for actors, one more than the list can hold. There is
    // no actor behind them, so the list may store and compare them but never use what they point
    // to.
    static char slots[EFixedActorList::kCapacity + 1];
    auto fake = [](int i) { return reinterpret_cast<Actor*>(&slots[i]); };
    // Adding returns the index of the new entry, so the first three calls give 0, 1 and 2.
    EXPECT_EQ(scene->AddToUpdateList(fake(0)), 0);
    EXPECT_EQ(scene->AddToUpdateList(fake(1)), 1);
    EXPECT_EQ(scene->AddToUpdateList(fake(2)), 2);
    // Removing returns the count that is left. The list 0, 1, 2 becomes 2, 1, so the order of
    // entries is not kept across a removal.
    EXPECT_EQ(scene->RemoveFromUpdateList(fake(0)), 2);
    EXPECT_EQ(scene->mUpdateList.Get(0), fake(2)) << "the last moved into the gap";
    EXPECT_EQ(scene->mUpdateList.Get(1), fake(1));
    EXPECT_EQ(scene->RemoveFromUpdateList(fake(0)), 2) << "absent: unchanged";
    EXPECT_FALSE(scene->IsInUpdateList(fake(0)));

    scene->mUpdateList.Clear();
    for (int i = 0; i < EFixedActorList::kCapacity; ++i) ASSERT_EQ(scene->AddToUpdateList(fake(i)), i);
    // One entry too many is refused with -1 and a console message, and the count stays at the
    // capacity.
    EXPECT_EQ(scene->AddToUpdateList(fake(EFixedActorList::kCapacity)), -1);
    EXPECT_EQ(scene->mUpdateList.GetCount(), EFixedActorList::kCapacity);
    EXPECT_NE(scenetest::LastConsoleLine().find("Actor list full"), std::string::npos);
    // The scene must not meet the made-up addresses when it is torn down.
    scene->mUpdateList.Clear();
}

TEST_F(ActorRegistryTest, ShowHideAndRemoveByIdTouchOnlyGameObjectsFound) {
    auto* person = new EPerson();
    // Set beforehand so that the second call can be seen to clear it; that call passes true as its
    // third argument.
    person->mObjectFlags = 0x2000;
    scene->AddActor(person, false);
    Actor* path = scene->AddActor(new CountedActor(kActorPath), false);
    // The list mixes a game object, an actor that is none and an identifier nobody holds. Only the
    // first is hidden; the others are passed over without stopping the call.
    scene->ShowObjectsById({person->mID, path->mID, 999}, false, false);
    EXPECT_TRUE(person->mHidden);
    EXPECT_FALSE(path->mHidden) << "not a game object";
    scene->ShowObjectsById({person->mID}, true, true);
    EXPECT_FALSE(person->mHidden);
    EXPECT_EQ(person->mObjectFlags & 0x2000u, 0u);

    std::vector<int32_t> ids{person->mID, path->mID};
    scene->RemoveObjectsById(ids);
    // The caller's vector is emptied as a whole, including the identifier of the path, which is
    // not removed.
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(scene->mGameObjects.GetCount(), 0);
    EXPECT_EQ(scene->FindActor(path->mID), path);
}

TEST_F(ActorRegistryTest, RemovingAHiddenGameObjectLeavesTheRouteFinderAlone) {
    ERouteFinder& finder = ERouteFinder::Get();
    // In the editor the removed objects stay alive, so what the route finder holds can be
    // looked at.
    EScene::SetEditorRunning(true);
    // Both persons are added in the same way and start visible, so hiding is the only difference
    // between them when they are removed.
    Actor* shown = scene->AddActor(NewPerson(), false);
    Actor* hidden = scene->AddActor(NewPerson(), false);
    hidden->Hide();
    // Hiding takes an object out of the obstacles; one registered while hidden stays.
    finder.AddObject(hidden);
    scene->RemoveActor(shown);
    scene->RemoveActor(hidden);
    EXPECT_FALSE(finder.IsObjectRegistered(shown));
    EXPECT_TRUE(finder.IsObjectRegistered(hidden)) << "the scene leaves hidden objects to the route finder";
    // Deleting the object takes it out: the route finder keeps no address of a dead object.
    delete shown;
    // The editor left both objects to the test, so it has to delete them itself.
    delete hidden;
    EXPECT_FALSE(finder.IsObjectRegistered(hidden));
}

TEST_F(ActorRegistryTest, RestoredActorsAreFiledFirstAndRegisteredWhenFinished) {
    ERouteFinder& finder = ERouteFinder::Get();
    auto* squad = new EVehicle();
    squad->mID = 7;
    squad->SetVehicleType(6);
    EPerson* routed = NewPerson();
    // Added with raising on below, so the 8 turns into 1000008.
    routed->mID = 8;
    routed->mInRouteFinder = true; // restored with the save game
    auto* unrouted = new EPerson();
    auto* street = new CountedActor(kActorStreet, 3);

    EXPECT_EQ(scene->InsertRestoredActor(squad, false), squad);
    EXPECT_EQ(scene->InsertRestoredActor(routed, true), routed);
    EXPECT_EQ(routed->mID, 1000008) << "the identifier rules apply";
    EXPECT_EQ(scene->InsertRestoredActor(unrouted, false), unrouted);
    // The explicit identifiers inserted before, 7 and 1000008, did not move the counter, so the
    // automatic one is still 1.
    EXPECT_EQ(unrouted->mID, 1) << "the first automatic identifier";
    EXPECT_EQ(scene->InsertRestoredActor(street, false), street);
    EXPECT_EQ(scene->FindVehicle(7), squad);
    EXPECT_EQ(scene->FindObject(1000008), routed);
    // Filing covers the maps and the update list at once; only the squad map and the route finder
    // wait for the second step.
    EXPECT_TRUE(scene->IsInUpdateList(squad));
    // Until the state is read and the actor finished, nothing else knows of it.
    EXPECT_EQ(scene->FindSquadVehicle(7), nullptr);
    EXPECT_FALSE(finder.IsObjectRegistered(routed));
    EXPECT_FALSE(finder.IsStreetRegistered(street));

    // Finishing reads what each actor has become: the non-civil vehicle enters the squad map, the
    // person marked as held by the route finder is registered again, and so is the street.
    for (Actor* actor : std::initializer_list<Actor*>{squad, routed, unrouted, street})
        EXPECT_TRUE(scene->FinishRestoredActor(actor));
    // Null is reported as false rather than finished.
    EXPECT_FALSE(scene->FinishRestoredActor(nullptr));
    EXPECT_EQ(scene->FindSquadVehicle(7), squad);
    EXPECT_TRUE(finder.IsObjectRegistered(routed));
    EXPECT_FALSE(finder.IsObjectRegistered(unrouted)) << "only objects the route finder held before";
    // The squad vehicle carries no route finder mark, so finishing files it among the squad
    // vehicles without registering it.
    EXPECT_FALSE(finder.IsObjectRegistered(squad));
    EXPECT_TRUE(finder.IsStreetRegistered(street));

    // Removal takes the mark away with the registration.
    scene->RemoveActor(routed);
    EXPECT_EQ(scene->FindObject(1000008), nullptr);
}

TEST_F(ActorRegistryTest, TheRouteFinderMarksTheObjectsItHolds) {
    Actor* person = scene->AddActor(NewPerson(), false);
    // The scene hands back the base pointer; the cast is valid because NewPerson made the object.
    auto* object = static_cast<EGenericObject*>(person);
    EXPECT_TRUE(object->mInRouteFinder);
    // In the editor the removed object stays alive, so its mark can be looked at.
    EScene::SetEditorRunning(true);
    scene->RemoveActor(person);
    EScene::SetEditorRunning(false);
    EXPECT_FALSE(object->mInRouteFinder);
    EXPECT_FALSE(ERouteFinder::Get().IsObjectRegistered(person));
    delete person;
}

TEST_F(ActorRegistryTest, FindObjectFollowsRemovalReuseAndClearing) {
    // Enough objects to grow the index several times, then every third removed and some
    // of those identifiers taken again by new objects.
    std::vector<int32_t> ids;
    // The persons have no prototype, so they stay out of the route finder and the test works on
    // the index alone.
    for (int i = 0; i < 600; ++i) ids.push_back(scene->AddActor(new EPerson(), false)->mID);
    // Has the person type but not the class EGenericObject, so it is filed by type while
    // FindObject must not return it.
    const int32_t plain = scene->AddActor(new CountedActor(kActorPerson), false)->mID;
    std::vector<int32_t> removed, reused;
    // Takes the positions 0, 3, 6 and so on up to 597, 200 in all. Odd positions stay removed and
    // even ones are given out again, 100 each. Positions 1 and 2 are never touched, and the end of
    // the test relies on that.
    for (size_t i = 0; i < ids.size(); i += 3) {
        scene->RemoveActor(scene->FindActor(ids[i]));
        (i % 2 ? removed : reused).push_back(ids[i]);
    }
    std::vector<EGenericObject*> newcomers;
    for (int32_t id : reused) {
        auto* person = new EPerson();
        // Set before AddActor, which then keeps the freed identifier instead of giving an
        // automatic one.
        person->mID = id;
        newcomers.push_back(static_cast<EGenericObject*>(scene->AddActor(person, false)));
    }
    // Checked after the newcomers are in, so that an entry lost or mixed up by the reuse would
    // show as well.
    for (int32_t id : removed) EXPECT_EQ(scene->FindObject(id), nullptr) << id;
    for (size_t i = 0; i < reused.size(); ++i)
        EXPECT_EQ(scene->FindObject(reused[i]), newcomers[i]) << reused[i];
    // Every identifier the map of game objects holds answers with its object, and no other.
    for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n))
        EXPECT_EQ(scene->FindObject(n->GetKey()), dynamic_cast<EGenericObject*>(n->GetValue()))
            << n->GetKey();
    EXPECT_EQ(scene->FindObject(plain), nullptr) << "filed as a game object, but not one";
    EXPECT_EQ(scene->FindObject(ids.back() + 1000), nullptr);

    // An actor whose identifier changed after filing leaves only under the one it was
    // filed with: the entry of another actor under its new identifier stays (in the
    // editor, whose removals keep the actor alive).
    EScene::SetEditorRunning(true);
    // Neither position is a multiple of 3, so both objects are still the ones added at the start.
    EGenericObject* moved = scene->FindObject(ids[1]);
    EGenericObject* other = scene->FindObject(ids[2]);
    // Two filed actors now carry the same identifier, although each is still stored under the one
    // it was added with.
    moved->mID = ids[2];
    scene->RemoveActor(moved);
    EXPECT_EQ(scene->FindObject(ids[2]), other);
    EXPECT_EQ(scene->FindObject(ids[1]), moved) << "still filed, as in the map";
    // With the old identifier back, the second removal finds the entry and takes it out.
    moved->mID = ids[1];
    scene->RemoveActor(moved);
    EXPECT_EQ(scene->FindObject(ids[1]), nullptr);
    // Removed while the editor was running, so the scene did not delete it.
    delete moved;
    EScene::SetEditorRunning(false);

    scene->Clear();
    EXPECT_EQ(scene->FindObject(ids[2]), nullptr);
    // The index has to be emptied along with the maps, or it would go on answering with deleted
    // objects.
    EXPECT_EQ(scene->mObjectIndex.GetCount(), 0);
    // An identifier used before the clearing is free again, and the emptied index must take new
    // entries.
    auto* again = new EPerson();
    again->mID = ids[2];
    EXPECT_EQ(scene->FindObject(scene->AddActor(again, false)->mID), again);
}
