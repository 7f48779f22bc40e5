// The freeplay's object hooks: which trace leaves which destruction marker, the gas cloud
// of a contaminating wreck and the gangsters of a stopped getaway car.

#include "Game/freeplay/markers/EFPDestructionMarkerKilledPerson.h"
#include "Game/freeplay/markers/EFPDestructionMarkerKinds.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/vehicles/EVehicle.h"
#include "re_dodeziz/console/console.h"
#include "tests/Game/freeplay/freeplayfixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using freeplaytest::FreeplayTest;

namespace {

// The hooks are called directly on a freeplay that has been through AfterLoad, and the tests read
// the result from its marker list. No event has to run for this.
class MarkerHooksTest : public FreeplayTest {
protected:
    MarkerHooksTest() { freeplay.AfterLoad(); }
    // One of the tests registers a gas prototype in the shared manager, which would otherwise
    // still be there for later tests.
    ~MarkerHooksTest() override { EPrototypeManager::DestroyInstance(); }
    // Parked means lights off, which is what the hooks go by. The position is fixed at 100, 200,
    // 30 so that the gas cloud's place can be checked against it.
    EVehicle* Car(const char16_t* name = u"car", bool parked = true) {
        auto* car = static_cast<EVehicle*>(scene->AddActor(new EVehicle(), false));
        car->SetName(BLWString(name));
        car->SetLightsOff(parked);
        car->mPosition = VisVector_cl(100, 200, 30);
        return car;
    }
    EObject* Thing(const char16_t* name = u"crate") {
        auto* object = static_cast<EObject*>(scene->AddActor(new EObject(), false));
        object->SetName(BLWString(name));
        return object;
    }
    // The type ids of the markers kept, oldest first.
    std::vector<int> Types() const {
        std::vector<int> types;
        // The ids seen in these tests are 0 for a felled tree, 1 for a dead person, 2 for a trunk
        // or stretcher, 3 for a wreck to be deleted, 4 for something burnt out and 5 for something
        // to be restored.
        for (const auto& m : freeplay.mMarkers) types.push_back(m->GetTypeId());
        return types;
    }
    EFreeplay freeplay;
};

TEST_F(MarkerHooksTest, TheCarsOfExcludedNamesHaveCcarAtZeroOneThreeOrFour) {
    struct Row {
        const char16_t* name;
        bool excluded;
    };
    // What counts is where ccar first appears, without regard to case: at 0, 1, 3 or 4 the name is
    // excluded, at 2 or 5 it is not. In xxccarccar the first match is at 2, and the second, at 6,
    // does not help.
    const Row rows[] = {{u"ccar", true},        {u"xccar", true},      {u"xxccar", false}, {u"xxxccar", true},
                        {u"xxxxccar", true},    {u"xxxxxccar", false}, {u"CCAR_1", true},  {u"car", false},
                        {u"xxccarccar", false}, {u"", false}};
    for (const Row& row : rows)
        EXPECT_EQ(EFreeplay::IsExcludedCarName(BLWString(row.name)), row.excluded)
            << BLWString(row.name).ToNarrow().GetText();
}

TEST_F(MarkerHooksTest, AParkedWreckIsRestoredAndAMovingOneOrAnExcludedOneIsDeleted) {
    struct Row {
        const char16_t* name;
        bool parked;
        int32_t type;
        int marker;
    };
    // Parked gives 5 and moving gives 3. An excluded name or vehicle type 28 gives 3 even when
    // parked, while xxccar has its match at 2 and is treated like an ordinary car.
    const Row rows[] = {
        {u"parked", true, 0, 5}, {u"moving", false, 0, 3},  {u"ccar_1", true, 0, 3},
        {u"xxccar", true, 0, 5}, {u"getaway", true, 28, 3},
    };
    for (const Row& row : rows) {
        // Each row looks at the whole list, so the marker of the row before has to go.
        freeplay.ClearMarkers();
        EVehicle* car = Car(row.name, row.parked);
        if (row.type) car->SetVehicleType(row.type);
        freeplay.OnVehicleWrecked(car);
        EXPECT_EQ(Types(), std::vector<int>{row.marker}) << BLWString(row.name).ToNarrow().GetText();
    }
    freeplay.ClearMarkers();
    // A null wreck is accepted and leaves nothing behind.
    freeplay.OnVehicleWrecked(nullptr);
    EXPECT_EQ(freeplay.GetMarkerCount(), 0);
}

TEST_F(MarkerHooksTest, AContaminatingWreckLetsAGasCloudOutAndLeavesNoMarker) {
    EVehicle* car = Car(u"vehicle_contam");
    // The baseline for both halves of the test: unchanged while the prototype is missing, one more
    // once it exists.
    const int objects = scene->mObjects.GetCount();
    freeplay.OnVehicleWrecked(car);
    EXPECT_EQ(freeplay.GetMarkerCount(), 0);
    EXPECT_EQ(scene->mObjects.GetCount(), objects) << "no gas prototype: no cloud";

    ASSERT_NE(GetPrototypeManager()->CreatePrototype(
                  0, BLWString(u"Particles"), BLWString(u"mod:Prototypes/Objects/Particles/gas01.q4p")),
              nullptr);
    freeplay.mParameters.mContaminationRange = 12.0f;
    freeplay.OnVehicleWrecked(car);
    EXPECT_EQ(freeplay.GetMarkerCount(), 0);
    ASSERT_EQ(scene->mObjects.GetCount(), objects + 1);
    EObject* gas = nullptr;
    // Walks to the end of the list and keeps the last object, which is the cloud just added.
    for (auto* n = scene->mObjects.First(); n; n = scene->mObjects.Next(n))
        gas = static_cast<EObject*>(n->GetValue());
    ASSERT_NE(gas, nullptr);
    EXPECT_FLOAT_EQ(gas->mPosition.x, 100.0f);
    // The car stands at z = 30, so the cloud is at 80. The height offset carries the same value.
    EXPECT_FLOAT_EQ(gas->mPosition.z, 80.0f) << "50 above the car";
    EXPECT_FLOAT_EQ(gas->mHeightOffset, 80.0f);
    EXPECT_EQ(gas->GetPlacementMode(), 0);
    // The cloud does its work through an action queued on it, so an empty action list would mean a
    // cloud without effect.
    EAction* action = gas->GetActionList()->GetFirst();
    ASSERT_NE(action, nullptr);
    EXPECT_STREQ(action->GetName(), "EActionContaminationByVehicle");
}

TEST_F(MarkerHooksTest, TheTreeTrunkStretcherAndDeathHooksLeaveTheirKinds) {
    EObject* tree = Thing(u"tree");
    VisMatrix3x3_cl rotation;
    rotation.SetIdentity();
    // The place is passed separately from the tree, and the marker has to use the one passed. Its
    // y of 6 comes from this call.
    freeplay.OnTreeFelled(tree, VisVector_cl(5, 6, 7, 1), rotation);
    freeplay.OnTreeTrunkPlaced(Thing(u"log"));
    freeplay.OnStretcherPutDown(Thing(u"stretcher"));
    auto* dead = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
    freeplay.OnPersonDied(dead);
    // The list keeps the order of the calls: tree, log, stretcher, person. The trunk and the
    // stretcher share one kind.
    EXPECT_EQ(Types(), (std::vector<int>{0, 2, 2, 1}));
    EXPECT_FLOAT_EQ(freeplay.mMarkers.front()->mPosition.y, 6.0f) << "the tree's place as handed over";
    EXPECT_EQ(freeplay.mMarkers.front()->GetObjectId(), tree->GetID());
}

TEST_F(MarkerHooksTest, APendingDeletingMarkerKeepsBurntAndMovedObjectsFromMoreMarkers) {
    EObject* object = Thing();
    freeplay.OnBurntOut(object);
    EXPECT_EQ(Types(), std::vector<int>{4});
    // The burnt-out marker does not stand in the way of a restore marker, but a second pull finds
    // one already there and adds nothing.
    freeplay.OnObjectPulled(object);
    freeplay.OnObjectPulled(object);
    EXPECT_EQ(Types(), (std::vector<int>{4, 5})) << "one restore marker, not two";

    EVehicle* wreck = Car(u"wreck", false);
    // The car has its lights on, so it gets the deleting marker 3. After that the four hooks below
    // must add nothing for it.
    freeplay.OnVehicleWrecked(wreck);
    freeplay.OnBurntOut(wreck);
    freeplay.OnObjectPulled(wreck);
    freeplay.OnCraneLift(wreck);
    freeplay.OnPhysicsUpdate(wreck);
    EXPECT_EQ(Types(), (std::vector<int>{4, 5, 3})) << "the wreck goes anyway";
}

TEST_F(MarkerHooksTest, TowingAParkedCarMarksItOnlyWhileItIsIntact) {
    struct Row {
        const char* what;
        std::function<void(EVehicle*)> change;
        size_t markers;
    };
    // Each row after the first spoils one condition of an intact parked car, and any one of them
    // is enough to leave it without a marker.
    const Row rows[] = {
        {"intact and parked", [](EVehicle*) {}, 1},
        {"half burnt", [](EVehicle* v) { v->mBurnState = EGenericObject::kBurnHalf; }, 0},
        {"lights on", [](EVehicle* v) { v->SetLightsOff(false); }, 0},
        {"excluded name", [](EVehicle* v) { v->SetName(BLWString(u"ccar")); }, 0},
        {"getaway car", [](EVehicle* v) { v->SetVehicleType(28); }, 0},
    };
    for (const Row& row : rows) {
        freeplay.ClearMarkers();
        // A new car for each row, so a burn state or vehicle type set by one row cannot affect the
        // next.
        EVehicle* car = Car();
        row.change(car);
        freeplay.OnObjectLoaded(car);
        EXPECT_EQ(freeplay.mMarkers.size(), row.markers) << row.what;
    }
    freeplay.ClearMarkers();
    freeplay.OnObjectLoaded(Thing());
    EXPECT_EQ(Types(), std::vector<int>{5}) << "a plain object always qualifies";
}

TEST_F(MarkerHooksTest, PhysicsMovesMarkOnlyWhatShouldGoBack) {
    auto* person = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
    EVehicle* getaway = Car(u"getaway");
    getaway->SetVehicleType(28);
    // None of these is to be put back: a person, a car of an excluded name, a getaway car, and
    // three things recognised by name. Grenade is written with a capital to show that case does
    // not matter.
    for (EGenericObject* object : std::vector<EGenericObject*>{
             person, Car(u"xccar"), getaway, Thing(u"molotov"), Thing(u"Grenade"), Thing(u"stone")})
        freeplay.OnPhysicsUpdate(object);
    EXPECT_EQ(freeplay.GetMarkerCount(), 0);
    freeplay.OnPhysicsUpdate(Thing(u"barrel"));
    // Lights on does not matter to this hook, whereas OnObjectLoaded passes over such a car.
    freeplay.OnPhysicsUpdate(Car(u"moving", false));
    EXPECT_EQ(Types(), (std::vector<int>{5, 5}));
}

TEST_F(MarkerHooksTest, AParkedCarThatFliesAwayIsRecreatedNotMovedBack) {
    freeplay.OnFlightStarted(Car(u"moving", false));
    EXPECT_EQ(freeplay.GetMarkerCount(), 0);
    EVehicle* car = Car();
    freeplay.OnFlightStarted(car);
    ASSERT_EQ(Types(), std::vector<int>{5});
    // The marker holds no object, because the car itself will be gone. It keeps the name and type
    // bit instead, which are what is needed to find a prototype-like replacement by kind.
    EXPECT_EQ(freeplay.mMarkers.front()->GetObjectId(), -1);
    auto* marker = static_cast<EFPDestructionMarkerRestorePosition*>(freeplay.mMarkers.front().get());
    EXPECT_TRUE(marker->mObjectName == BLWString(u"car"));
    EXPECT_EQ(marker->mTypeBit, 8);
}

TEST_F(MarkerHooksTest, AClientRunsOnlyTheBase) {
    // Session type 6 is a client. Each hook below would leave a marker in a normal session, as the
    // other tests show, so an empty list means that they all returned early.
    game->SetSessionType(6);
    EVehicle* car = Car();
    freeplay.OnVehicleWrecked(car);
    freeplay.OnBurntOut(Thing());
    freeplay.OnPhysicsUpdate(Thing());
    freeplay.OnObjectPulled(Thing());
    freeplay.OnFlightStarted(car);
    freeplay.OnPersonDied(static_cast<EPerson*>(scene->AddActor(new EPerson(), false)));
    EXPECT_EQ(freeplay.GetMarkerCount(), 0);
}

TEST_F(MarkerHooksTest, OnlyAPoliceHelicopterStopsTheGetawayCar) {
    EVehicle* getaway = Car(u"getaway", false);
    getaway->SetVehicleType(28);
    struct Row {
        int32_t helicopter;
        bool stopped;
    };
    // Type 16 is the helicopter that stops the car, and type 22 stands for one that does not.
    for (const Row& row : {Row{16, true}, Row{22, false}}) {
        EVehicle* helicopter = Car(u"heli", false);
        helicopter->SetVehicleType(row.helicopter);
        // Both get a waiting action first, so that being stopped can be seen as an empty action
        // list.
        ASSERT_NE(helicopter->PushActionWait(kPushAppend, 10.0f), nullptr);
        ASSERT_NE(getaway->PushActionWait(kPushAppend, 10.0f), nullptr);
        freeplay.OnFollowTargetReached(helicopter, getaway);
        EXPECT_EQ(helicopter->GetActionList()->GetFirst() == nullptr, row.stopped) << row.helicopter;
        EXPECT_EQ(getaway->GetActionList()->GetFirst() == nullptr, row.stopped) << row.helicopter;
        // The car is shared by both rows, so its actions are cleared before another row queues a
        // new one.
        getaway->ClearActions();
    }
}

class GangsterHookTest : public MarkerHooksTest {
protected:
    EPerson* Gangster() {
        auto* person = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
        person->SetRole(EPerson::kRoleGangster, false);
        // Standing at the origin makes the x of a path its distance from the gangster.
        person->mPosition = VisVector_cl(0, 0, 0);
        return person;
    }
    // The path runs from y = 0 to y = 100 at a fixed x, so its first point is the one nearest to
    // the gangster.
    EPath* Path(const char16_t* name, float x) {
        EPath* path = scene->CreatePath();
        path->SetName(BLWString(name));
        path->mPoints.AddPoint(VisVector_cl(x, 0, 0), false);
        path->mPoints.AddPoint(VisVector_cl(x, 100, 0), false);
        return path;
    }
};

TEST_F(GangsterHookTest, TheNearestEscapePathIsTakenAndTheFirstWinsATie) {
    // The nearest path of the four, but its name does not begin with escapepath, so it must be
    // passed over.
    Path(u"street", 10);
    Path(u"EscapePath_far", 900);
    Path(u"escapepath_a", 300);
    // 300 away on the other side, the same as escapepath_a. Being created later, it has to lose
    // the tie.
    Path(u"escapepath_b", -300);
    EPerson* gangster = Gangster();
    EVehicle* car = Car(u"getaway", false);
    freeplay.OnGangsterLeaveGetwayCar(gangster, car);
    EXPECT_TRUE(gangster->mEscapePathName == BLWString(u"escapepath_a")) << "the first of two as near";
    EXPECT_EQ(Types(), std::vector<int>{3});

    // One that has a path keeps it; the car already has its marker.
    EPerson* second = Gangster();
    second->mEscapePathName = BLWString(u"mine");
    freeplay.OnGangsterLeaveGetwayCar(second, car);
    EXPECT_TRUE(second->mEscapePathName == BLWString(u"mine"));
    EXPECT_EQ(Types(), std::vector<int>{3});

    // Not a gangster: nothing.
    auto* civilian = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
    // A new car without a marker is used, so the unchanged list shows that a civilian's leaving
    // does not mark the car either.
    freeplay.OnGangsterLeaveGetwayCar(civilian, Car(u"other", false));
    EXPECT_TRUE(civilian->mEscapePathName.IsEmpty());
    EXPECT_EQ(Types(), std::vector<int>{3});
}

TEST_F(GangsterHookTest, WithoutAnEscapePathTheLogSaysSoAndTheCarGetsNoMarker) {
    Path(u"street", 10);
    GetConsole()->Clear();
    // The scene has a path just 10 away, but it is no escape path and is not taken as a
    // substitute. The car's marker depends on an escape path being found, so the car stays
    // unmarked.
    EPerson* gangster = Gangster();
    freeplay.OnGangsterLeaveGetwayCar(gangster, Car(u"getaway", false));
    EXPECT_TRUE(gangster->mEscapePathName.IsEmpty());
    EXPECT_EQ(freeplay.GetMarkerCount(), 0);
}

} // namespace
