// The destruction marker kinds: their object and surroundings checks, their cleanups and
// their saved forms.

#include "Game/effects/EFireObject.h"
#include "Game/freeplay/markers/EFPDestructionMarkerKinds.h"
#include "Game/objects/EObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/virtualobject.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/world/liquid.h"
#include "tests/Game/actions/routefake.h"
#include "tests/Game/freeplay/freeplayfixture.h"
#include "tests/Game/shapes/markertestutil.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using freeplaytest::FreeplayTest;

namespace {

// Fixed time handed to Game through KindsTestClock. The fixture sets it to 1000 and no test moves
// it on, so no verdict below depends on how long a test takes to run.
float g_kindsNow = 0.0f;
float KindsTestClock() {
    return g_kindsNow;
}

// The obstacle owners every area query of the markers finds.
class KindsObstacles : public ERouteFinder::ObstacleQueries {
public:
    // The object registers itself as the route finder's query source for its own lifetime. The
    // destructor has to take the pointer out again, or the route finder would go on calling a
    // destroyed object.
    KindsObstacles() { ERouteFinder::Get().SetObstacleQueries(this); }
    ~KindsObstacles() override { ERouteFinder::Get().SetObstacleQueries(nullptr); }
    // Line queries report a clear path, so the markers see only what QueryObstacles hands out.
    bool FindFirstHit(const VisVector_cl&, const VisVector_cl&, int, int, uint32_t, Actor**, VisVector_cl*,
                      Actor*, Actor*) override {
        return false;
    }
    // The box is recorded but not used to filter: whatever a test puts into owners counts as near,
    // wherever it stands. The result replaces the contents of out, so an empty owners list means
    // an empty neighbourhood.
    void QueryObstacles(const VisVector_cl& min, const VisVector_cl& max, std::vector<Actor*>& out) override {
        corners.push_back({min, max});
        out = owners;
    }
    // Plain pointers to actors that the tests have added to the scene; a test assigns the list
    // anew before each check that needs other neighbours.
    std::vector<Actor*> owners;
    // The minimum and maximum corner of each query in call order, so back() is the box of the
    // latest check.
    std::vector<std::pair<VisVector_cl, VisVector_cl>> corners;
};

// A kind whose spot nobody looks at.
template <typename Kind>
class Unseen : public Kind {
public:
    using Kind::Kind;
    // Fixing the answer to false takes the camera out of the checks, so a verdict comes from the
    // object and its neighbours alone. Tests that only call Execute, or read plain fields, can use
    // the bare kind instead.
    bool IsVisible() const override { return false; }
};

// Common ground for the marker tests: a frozen clock, a scene from the base fixture, helpers that
// put actors into it, and the obstacle source that decides what stands near.
class MarkerKindsTest : public FreeplayTest {
protected:
    MarkerKindsTest() {
        g_kindsNow = 1000.0f;
        Game::SetTimeSource(KindsTestClock);
    }
    // The clock and the prototype manager are global, so both are reset here; prototypes made by
    // one test would otherwise still be registered in the next.
    ~MarkerKindsTest() override {
        Game::SetTimeSource(nullptr);
        EPrototypeManager::DestroyInstance();
    }
    // The default place (500, 600) matters: the test of the delete marker computes the corners of
    // its search box from it. The position is written straight into the member after the actor has
    // joined the scene.
    EObject* AddObject(float x = 500, float y = 600) {
        auto* object = static_cast<EObject*>(scene->AddActor(new EObject(), false));
        object->mPosition = VisVector_cl(x, y, 0);
        return object;
    }
    EVehicle* AddVehicle() {
        auto* vehicle = static_cast<EVehicle*>(scene->AddActor(new EVehicle(), false));
        vehicle->mPosition = VisVector_cl(500, 600, 0);
        return vehicle;
    }
    EPerson* AddPerson() { return static_cast<EPerson*>(scene->AddActor(new EPerson(), false)); }
    // A unit of the player, a burning object, a vehicle keeping a linked person and a
    // casualty: one of each for the area queries.
    EPerson* Unit() {
        EPerson* unit = AddPerson();
        unit->mCommandsEnabled = true;
        return unit;
    }
    EObject* Fire() {
        EObject* fire = AddObject();
        fire->mBurning = true;
        return fire;
    }
    // The link consists of the flag, the boolean and the person's name. No person called "driver"
    // is made here, so a test that wants the person as well must add one and give it that name.
    EVehicle* Linked() {
        EVehicle* car = AddVehicle();
        car->AddFlags(EVehicle::kFlagEnclosedPerson);
        car->mHasEnclosedPerson = true;
        car->mEnclosedPersonName = BLWString(u"driver");
        return car;
    }
    EPerson* Casualty() {
        EPerson* hurt = AddPerson();
        hurt->mLifeState = EPerson::kInjured;
        return hurt;
    }
    // Returns null when the manager refuses to create the prototype, which is why callers wrap the
    // call in ASSERT_NE. Callers that check the placement later pass a number other than the
    // default 3, so the value can be recognised on the actor made from the prototype.
    static EPrototype* Prototype(int classCode, const char16_t* path, int placement = 3) {
        EPrototype* p =
            GetPrototypeManager()->CreatePrototype(classCode, BLWString(u"Kinds"), BLWString(path));
        if (p) p->mPlacement = placement;
        return p;
    }
    // A box of 2 x 3 x 4 m as a marker keeps it, its outline made.
    static std::unique_ptr<ECollisionBox> Box() {
        // The constructor takes half extents: 50 to each side is 100 units, and at 50 units to the
        // metre that is the 2 m of the comment above; 75 gives 3 m and 100 gives 4 m.
        VisMatrix3x3_cl identity;
        identity.SetIdentity();
        auto box = std::make_unique<ECollisionBox>(VisVector_cl(50, 75, 100), VisVector_cl(10, 20, 30),
                                                   identity, VisVector_cl(0, 0, 0), identity, nullptr, true);
        // The outline has to exist before the box goes into a marker, because the round trip
        // compares a box in its finished state with the one read back.
        box->RefreshOutline();
        return box;
    }
    // The round trip of a marker through its saved form: the bytes of the copy read back
    // are the bytes written.
    static std::vector<uint8_t> Bytes(EFPDestructionMarker& marker) {
        return SaveWith([&](EArchive& a) { return marker.SerializeTo(a); });
    }
    EFreeplay fp;
    KindsObstacles obstacles;
};

// Each marker is saved, read into a fresh marker of the same type number and saved again.
// Comparing the two byte strings covers all fields that are written, including those the test
// doesn't name. The fields are given unusual values first, so that one left at its default after
// reading shows up as a difference.
TEST_F(MarkerKindsTest, EveryKindReadsBackByteForByteAndACutFormFailsWithoutChangingIt) {
    auto tree = std::make_unique<EFPDestructionMarkerChoppedTree>();
    tree->mPrototypeFile = BLWString(u"mod:Prototypes/Objects/Trees/tree.q4p");
    tree->mBoxRadius = 42.0f;
    tree->mBoxes.push_back(Box());
    auto wreck = std::make_unique<EFPDestructionMarkerDeleteWreck>();
    wreck->mKeepLinkedPerson = true;
    auto restore = std::make_unique<EFPDestructionMarkerRestorePosition>();
    restore->mObjectName = BLWString(u"parked car");
    restore->mTypeBit = 8;
    restore->mBurnState = 2;
    restore->mBoxes.push_back(Box());
    // Two boxes here against one in the tree, so the loop over the boxes is tested with more than
    // a single entry.
    restore->mBoxes.push_back(Box());
    auto slice = std::make_unique<EFPDestructionMarkerSliceableCar>();
    slice->mVehicleName = BLWString(u"ccar_07");
    slice->mPersonName = BLWString(u"ccar_07_driver");
    slice->mPersonPosition = VisVector_cl(7, 8, 9);
    slice->mVehicleFlags = 0x21;
    slice->mSecondVariant = true;
    slice->mCountdown = 4;
    auto liquid = std::make_unique<EFPDestructionMarkerLiquidArea>();
    liquid->mVirtualObjectId = 12;
    liquid->mWaitingPointId = -1;
    liquid->mClearContents = true;
    auto person = std::make_unique<EFPDestructionMarkerRecreatePerson>();
    person->mPersonPosition = VisVector_cl(1, 2, 3);
    person->mPrototypeFile = BLWString(u"mod:Prototypes/Persons/man.q4p");
    auto named = std::make_unique<EFPDestructionMarkerDeleteNamed>();
    named->mName = BLString("meteor_crater");
    std::vector<std::unique_ptr<EFPDestructionMarker>> markers;
    markers.push_back(std::move(tree));
    markers.push_back(std::move(wreck));
    markers.push_back(std::move(restore));
    markers.push_back(std::move(slice));
    markers.push_back(std::move(liquid));
    markers.push_back(std::move(person));
    markers.push_back(std::move(named));
    // These types are made by number and keep their default contents; only the object id and
    // position set in the loop below differ from a fresh marker.
    for (int type : {2, 4, 7, 10, 12}) markers.emplace_back(fpmarkers::Create(type));

    for (auto& marker : markers) {
        const int type = marker->GetTypeId();
        // Id and position belong to the base part shared by the kinds, so they are set here in one
        // place after the markers have been gathered.
        marker->mObjectId = 77;
        marker->mPosition = VisVector_cl(10, 20, 30);
        const std::vector<uint8_t> bytes = Bytes(*marker);
        std::unique_ptr<EFPDestructionMarker> read(fpmarkers::Create(type));
        ASSERT_NE(read, nullptr) << type;
        const EFPDestructionMarker& a = *read;
        const EFPDestructionMarker& b = *marker;
        // The factory must give back the same class as the one that was saved, since a wrong class
        // could still happen to write the same bytes.
        EXPECT_STREQ(typeid(a).name(), typeid(b).name()) << type;
        ASSERT_TRUE(LoadWith(bytes, [&](EArchive& a) { return read->SerializeFrom(a); })) << type;
        const std::vector<uint8_t> again = Bytes(*read);
        EXPECT_EQ(again.size(), bytes.size()) << type;
        // The loop stops at the shorter length, so a size mismatch reported above doesn't lead to
        // reading past the end, and it breaks at the first difference to give one message instead
        // of hundreds.
        for (size_t i = 0; i < std::min(again.size(), bytes.size()); ++i)
            if (again[i] != bytes[i]) {
                ADD_FAILURE() << type << " differs at byte " << i;
                break;
            }
        EXPECT_EQ(read->GetObjectId(), 77) << type;

        if (bytes.size() <= 36) continue; // nothing of the kind's own to cut
        // Dropping the last byte leaves the final field incomplete, so the failure comes as late
        // as possible, after the other fields have already been read. A reader that stored values
        // as it went would have changed the marker by then, and the comparison with its earlier
        // bytes would show it.
        const std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 1);
        std::unique_ptr<EFPDestructionMarker> untouched(fpmarkers::Create(type));
        const std::vector<uint8_t> before = Bytes(*untouched);
        EXPECT_FALSE(LoadWith(cut, [&](EArchive& a) { return untouched->SerializeFrom(a); })) << type;
        EXPECT_EQ(Bytes(*untouched), before) << type << ": a failed read keeps what was there";
    }
}

TEST_F(MarkerKindsTest, ABoxCountThatIsNegativeOrBeyondTheFileFailsTheRead) {
    EFPDestructionMarkerRestorePosition marker;
    std::vector<uint8_t> bytes = Bytes(marker);
    ASSERT_GE(bytes.size(), 4u);
    // The box count is the form's last field here (no boxes follow).
    for (const int32_t count : {-1, 1, 1000000, int32_t(0x7fffffff)}) {
        std::vector<uint8_t> bad = bytes;
        const size_t at = bad.size() - 4;
        // Writes the count low byte first: 1000000 is 0x000F4240 and becomes 40 42 0F 00, while -1
        // becomes FF four times.
        for (int i = 0; i < 4; ++i) bad[at + size_t(i)] = uint8_t(uint32_t(count) >> (8 * i));
        EFPDestructionMarkerRestorePosition read;
        // The name comes before the box count in the form, so it has already been read when the
        // count turns out bad. Finding "kept" afterwards shows that the reader stores nothing
        // until the whole form is good.
        read.mObjectName = BLWString(u"kept");
        EXPECT_FALSE(LoadWith(bad, [&](EArchive& a) { return read.SerializeFrom(a); })) << count;
        EXPECT_TRUE(read.mObjectName == BLWString(u"kept")) << count;
    }
}

TEST_F(MarkerKindsTest, TheWreckKeepFlagIsReadOnlyFromArchive275On) {
    EFPDestructionMarkerDeleteWreck marker;
    marker.mKeepLinkedPerson = true;
    const std::vector<uint8_t> bytes = Bytes(marker);
    EFPDestructionMarkerDeleteWreck now;
    // MissionTest::Load takes the archive version as its last argument, which lets the same reader
    // be run as version 275 and as 274.
    ASSERT_TRUE(MissionTest::Load(
        bytes, [&](EArchive& a) { return now.SerializeFrom(a); }, 275));
    EXPECT_TRUE(now.mKeepLinkedPerson);
    // An older file ends with the base part: the flag stays clear.
    const std::vector<uint8_t> old(bytes.begin(), bytes.end() - 1);
    EFPDestructionMarkerDeleteWreck before;
    ASSERT_TRUE(MissionTest::Load(
        old, [&](EArchive& a) { return before.SerializeFrom(a); }, 274));
    EXPECT_FALSE(before.mKeepLinkedPerson);
}

TEST_F(MarkerKindsTest, OnlyTheDeletingKindsRemoveTheirObject) {
    // Goes through the whole range of type numbers: each must yield a marker that reports the
    // number it was made from. Types 1 to 3 are the ones that remove their object, so a new kind
    // placed in or next to that range needs this condition looked at again.
    for (int type = 0; type < EFPDestructionMarker::kTypeCount; ++type) {
        std::unique_ptr<EFPDestructionMarker> marker(fpmarkers::Create(type));
        ASSERT_NE(marker, nullptr) << type;
        EXPECT_EQ(marker->GetTypeId(), type);
        EXPECT_EQ(marker->RemovesObject(), type >= 1 && type <= 3) << type;
    }
    // Numbers just outside the range give null rather than a default kind, so code that creates
    // markers from a stored number has to test the result.
    EXPECT_EQ(fpmarkers::Create(13), nullptr);
    EXPECT_EQ(fpmarkers::Create(-1), nullptr);
}

// The checks answer with a number: 0 lets the marker go ahead, 1 makes it wait, and 2 makes it
// start its wait over. For this kind a unit or a fire nearby gives 1, while a vehicle with a
// linked person or a casualty gives 2.
TEST_F(MarkerKindsTest, DeleteObjectRestartsForAHeldHiddenOrBurningObjectAndWaitsForUnitsAndFire) {
    struct Row {
        const char* what;
        std::function<void(EObject*)> change;
        int object;
    };
    const Row rows[] = {
        {"free", [](EObject*) {}, 0},
        {"held", [](EObject* o) { o->mHolderId = 5; }, 2},
        {"hidden", [](EObject* o) { o->Hide(); }, 2},
        {"burning", [](EObject* o) { o->mBurning = true; }, 2},
    };
    for (const Row& row : rows) {
        // A new object for each row, so the change made by one row can't influence the verdict of
        // the next.
        EObject* object = AddObject();
        row.change(object);
        Unseen<EFPDestructionMarkerDeleteObject> marker(object);
        EXPECT_EQ(marker.CheckObject(), row.object) << row.what;
    }

    EObject* object = AddObject();
    Unseen<EFPDestructionMarkerDeleteObject> marker(object);
    struct Near {
        const char* what;
        std::function<Actor*()> make;
        int verdict;
    };
    // The entries hold functions rather than actors, so each neighbour comes into being only when
    // its row is reached.
    const Near nears[] = {
        {"nobody", [] { return nullptr; }, 0},         {"a unit", [&] { return Unit(); }, 1},
        {"a fire", [&] { return Fire(); }, 1},         {"a linked vehicle", [&] { return Linked(); }, 2},
        {"a casualty", [&] { return Casualty(); }, 2},
    };
    for (const Near& n : nears) {
        Actor* near = n.make();
        // For "nobody" the list must be empty; a list with one null entry would pass a null actor
        // to the marker.
        obstacles.owners = near ? std::vector<Actor*>{near} : std::vector<Actor*>{};
        EXPECT_EQ(marker.CheckSurroundings(), n.verdict) << n.what;
    }
    ASSERT_FALSE(obstacles.corners.empty());
    // The object stands at (500, 600) and 10 m are 500 units, so the box begins at x = 500 - 500 =
    // 0 and ends at y = 600 + 500 = 1100.
    EXPECT_FLOAT_EQ(obstacles.corners.back().first.x, 0.0f) << "10 m around the object";
    EXPECT_FLOAT_EQ(obstacles.corners.back().second.y, 1100.0f);

    // The id is taken before Execute, because the object pointer must not be used once the object
    // is deleted. The marker then has to cope with an id that leads nowhere: both checks answer 0
    // and a second Execute does nothing.
    const int32_t id = object->GetID();
    marker.Execute();
    EXPECT_EQ(scene->FindObject(id), nullptr);
    EXPECT_EQ(marker.CheckObject(), 0) << "gone";
    EXPECT_EQ(marker.CheckSurroundings(), 0);
    marker.Execute(); // nothing left to delete
}

TEST_F(MarkerKindsTest, AWreckWaitsForItsLinkedPersonUnlessToldToKeepIt) {
    EVehicle* wreck = Linked();
    // Two markers on the same wreck that differ only in the keep flag, so any difference in their
    // verdicts comes from that flag.
    Unseen<EFPDestructionMarkerDeleteWreck> clear(wreck, false);
    Unseen<EFPDestructionMarkerDeleteWreck> keep(wreck, true);
    EXPECT_EQ(clear.CheckObject(), 2);
    EXPECT_EQ(keep.CheckObject(), 0);
    // The flag works on the neighbours too: another vehicle with a linked person holds up the
    // clearing marker and not the keeping one. A casualty, tested next, holds up even the keeping
    // one.
    obstacles.owners = {Linked()};
    EXPECT_EQ(clear.CheckSurroundings(), 2) << "a vehicle keeping its person stands near";
    EXPECT_EQ(keep.CheckSurroundings(), 0);
    obstacles.owners = {Casualty()};
    EXPECT_EQ(keep.CheckSurroundings(), 2);

    // Defective and attached vehicles are tried with the keep flag set, which rules out a linked
    // person as the cause of the 2.
    EVehicle* defective = AddVehicle();
    defective->mDefective = true;
    EXPECT_EQ(Unseen<EFPDestructionMarkerDeleteWreck>(defective, true).CheckObject(), 2);
    EVehicle* attached = AddVehicle();
    attached->mAttachedToId = wreck->GetID();
    EXPECT_EQ(Unseen<EFPDestructionMarkerDeleteWreck>(attached, true).CheckObject(), 2);
}

// Three kinds of company go with the wreck: passengers, transported persons and the linked person.
// The last is tied to it by name alone, so the marker has to find the driver through
// mEnclosedPersonName. The unnamed bystander shows that persons without a tie are left alone.
TEST_F(MarkerKindsTest, AWreckGoesWithItsPassengersLoadAndLinkedPerson) {
    EVehicle* wreck = AddVehicle();
    wreck->SetPassengerCapacity(2, true);
    wreck->SetTransportCapacity(1, true);
    EPerson* passenger = AddPerson();
    EPerson* load = AddPerson();
    ASSERT_TRUE(wreck->AddPassenger(passenger));
    ASSERT_TRUE(wreck->AddTransport(load));
    EPerson* driver = AddPerson();
    driver->SetName(BLWString(u"driver"));
    wreck->AddFlags(EVehicle::kFlagEnclosedPerson);
    wreck->mHasEnclosedPerson = true;
    wreck->mEnclosedPersonName = BLWString(u"driver");
    EPerson* bystander = AddPerson();
    // Ids are collected while the actors still exist; afterwards the scene is asked by id, as four
    // of the pointers are dead.
    const int32_t ids[] = {wreck->GetID(), passenger->GetID(), load->GetID(), driver->GetID()};
    EFPDestructionMarkerDeleteWreck marker(wreck, false);
    marker.Execute();
    for (int32_t id : ids) EXPECT_EQ(scene->FindActor(id), nullptr) << id;
    EXPECT_NE(scene->FindActor(bystander->GetID()), nullptr);
}

TEST_F(MarkerKindsTest, UnburningGivesBackTheNormalLookAndResetsEveryFire) {
    EObject* object = AddObject();
    object->mBurnState = EGenericObject::kBurnFull;
    auto* fire = static_cast<EFireObject*>(scene->AddActor(new EFireObject(), false));
    object->mFireChildren.push_back(fire);
    // Heat, fuel, activity and group are all moved away from the values expected at the end, so
    // each check after Execute proves a real reset.
    fire->mHeat = 50.0f;
    fire->mPendingHeat = 5.0f;
    fire->mFuel = 0.1f;
    fire->mActive = false;
    fp.SetFireGroup(fire->GetID(), 3);
    Unseen<EFPDestructionMarkerUnburnObject> marker(object);
    obstacles.owners = {Fire()};
    // A fire nearby gives 2 here, whereas the delete marker above answers 1 to the same neighbour.
    EXPECT_EQ(marker.CheckSurroundings(), 2) << "fire near: it waits from the start";
    object->mBurning = true;
    EXPECT_EQ(marker.CheckObject(), 2) << "burning again";
    object->mBurning = false;
    marker.Execute();
    EXPECT_EQ(object->mBurnState, EGenericObject::kBurnNormal);
    EXPECT_FLOAT_EQ(fire->mHeat, 0.0f);
    EXPECT_FLOAT_EQ(fire->mPendingHeat, 0.0f);
    EXPECT_FLOAT_EQ(fire->mFuel, 1.0f);
    EXPECT_FALSE(fire->IsBurning());
    EXPECT_TRUE(fire->mActive);
    // The group lives in the freeplay state and not in the fire, so resetting the fire's own
    // fields would not be enough; -1 stands for no group.
    EXPECT_EQ(fp.GetFireGroup(fire->GetID()), -1);
    // The fire is in the scene as well as in this list, so the link is dropped before teardown
    // takes the scene apart.
    object->mFireChildren.clear();
}

TEST_F(MarkerKindsTest, AMovedObjectWaitsWhileRollingAndIsPutBackAtRest) {
    EObject* object = AddObject(100, 200);
    VisMatrix3x3_cl turned;
    // A quarter turn about the vertical axis: the x axis points along y. Its first column has y =
    // 1 where the identity has 0, which is how the last check tells the restored rotation from the
    // reset one.
    turned.SetIdentity();
    turned.SetColumn(0, VisVector_cl(0, 1, 0));
    turned.SetColumn(1, VisVector_cl(-1, 0, 0));
    object->mRotation = turned;
    // The marker copies position and rotation when it is built, so it has to be made before the
    // object is moved away.
    Unseen<EFPDestructionMarkerRestorePosition> marker(object);
    EXPECT_EQ(marker.mTypeBit, 2);
    object->mPosition = VisVector_cl(900, 900, 0);
    object->mRotation.SetIdentity();
    object->mPhysicsSettled = false;
    EXPECT_EQ(marker.CheckObject(), 2) << "still rolling";
    // Once the physics have settled, being away from the old place is no obstacle in itself; the
    // verdict drops to 0.
    object->mPhysicsSettled = true;
    EXPECT_EQ(marker.CheckObject(), 0);
    obstacles.owners = {Unit()};
    EXPECT_EQ(marker.CheckSurroundings(), 1);
    obstacles.owners = {Fire()};
    EXPECT_EQ(marker.CheckSurroundings(), 2);
    marker.Execute();
    EXPECT_FLOAT_EQ(object->mPosition.x, 100.0f);
    EXPECT_FLOAT_EQ(object->mPosition.y, 200.0f);
    EXPECT_FLOAT_EQ(object->mRotation.GetColumn(0).y, 1.0f);
}

TEST_F(MarkerKindsTest, AnOldPlaceThatIsBlockedKeepsTheMovedObjectWaiting) {
    actiontest::FakeRouter router;
    EObject* object = AddObject(100, 200);
    Unseen<EFPDestructionMarkerRestorePosition> marker(object);
    object->mPosition = VisVector_cl(900, 900, 0);
    std::vector<VisVector_cl> asked;
    // Stands in for the route finder's collision test and answers "blocked". It notes the place
    // asked about, which must be the old one at x = 100 although the object itself is at 900 by
    // then.
    router.collision = [&](Actor* who, const VisVector_cl& at, const VisMatrix3x3_cl&, int32_t) {
        EXPECT_EQ(who, object);
        asked.push_back(at);
        return true;
    };
    EXPECT_EQ(marker.CheckSurroundings(), 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FLOAT_EQ(asked[0].x, 100.0f) << "the object is tried at its old place";
    // With no callback set the fake router reports no collision, so the same marker gets a 0
    // without having been rebuilt.
    router.collision = nullptr;
    EXPECT_EQ(marker.CheckSurroundings(), 0);
}

// A burnt vehicle isn't moved back but replaced: the old one is deleted and a new one is made from
// its prototype, with the name and place the marker noted.
TEST_F(MarkerKindsTest, ABurntVehicleIsRecreatedAtItsOldPlaceWithItsNameAndOtherTypesNotAtAll) {
    ASSERT_NE(Prototype(EPrototype::kVehicle, u"mod:Prototypes/Vehicles/Kinds/car.q4p", 2), nullptr);
    EPrototype* prototype =
        GetPrototypeManager()->GetPrototype(BLWString(u"mod:Prototypes/Vehicles/Kinds/car.q4p"));
    auto* car = static_cast<EVehicle*>(scene->AddActor(new EVehicle(prototype, false), false));
    car->SetName(BLWString(u"parked"));
    car->mPosition = VisVector_cl(300, 400, 0);
    // Name and position are set before this line, since the marker takes them from the car here.
    // The later move to 2000 and the burning must not reach its copy.
    EFPDestructionMarkerRestorePosition marker(car);
    const int32_t id = car->GetID();
    car->mPosition = VisVector_cl(2000, 2000, 0);
    car->mBurnState = EGenericObject::kBurnHalf;
    marker.Execute();
    EXPECT_EQ(scene->FindActor(id), nullptr) << "the burnt one is deleted";
    // The name can lead only to the new vehicle, as the check above has shown the old one to be
    // gone.
    auto* fresh = Actor::AsVehicle(scene->FindVehicleByName("parked"));
    ASSERT_NE(fresh, nullptr);
    EXPECT_FLOAT_EQ(fresh->mPosition.x, 300.0f);
    EXPECT_EQ(fresh->GetPlacementMode(), 2) << "the prototype's placement";

    // The flight case (object -1) with a type bit that is neither object nor vehicle.
    const int before = scene->mVehicles.GetCount() + scene->mObjects.GetCount();
    // Built from a real vehicle so that its other fields are filled in; then the id and type bit
    // are overwritten, leaving the type bit as the reason why nothing is made. Vehicles and
    // objects are counted together so that neither sort can slip through.
    EFPDestructionMarkerRestorePosition other(fresh);
    other.mObjectId = -1;
    other.mTypeBit = 16;
    other.Execute();
    EXPECT_EQ(scene->mVehicles.GetCount() + scene->mObjects.GetCount(), before);
}

TEST_F(MarkerKindsTest, AChoppedTreeGrowsBackAsAPlainObjectWithThePrototypesPlacement) {
    ASSERT_NE(Prototype(EPrototype::kObject, u"mod:Prototypes/Objects/Kinds/tree.q4p", 1), nullptr);
    EPrototype* prototype =
        GetPrototypeManager()->GetPrototype(BLWString(u"mod:Prototypes/Objects/Kinds/tree.q4p"));
    auto* tree = static_cast<EObject*>(scene->AddActor(new EObject(prototype, false), false));
    VisMatrix3x3_cl rotation;
    rotation.SetIdentity();
    // The place is passed in separately and differs from where the tree stands. The regrown tree
    // must appear at x = 700, so the argument counts and not the tree's own position.
    EFPDestructionMarkerChoppedTree marker(tree, VisVector_cl(700, 800, 0), rotation);
    EXPECT_TRUE(marker.mPrototypeFile == BLWString(u"mod:Prototypes/Objects/Kinds/tree.q4p"));
    EXPECT_EQ(marker.GetObjectId(), tree->GetID());
    // A plain person without commands enabled is enough to give 1 here, so it need not be a unit
    // of the player.
    obstacles.owners = {AddPerson()};
    EXPECT_EQ(marker.CheckSurroundings(), 1) << "anybody near keeps it";
    obstacles.owners = {};
    EXPECT_EQ(marker.CheckSurroundings(), 0);
    // The old tree is removed by the test, not by the marker, so Execute has to work from the
    // stored prototype path alone and the count must rise by exactly one.
    scene->DeleteActor(tree);
    const int before = scene->mObjects.GetCount();
    marker.Execute();
    ASSERT_EQ(scene->mObjects.GetCount(), before + 1);
    EObject* grown = nullptr;
    // Walks to the end of the list, which finds the new tree as long as the scene appends new
    // objects at the back.
    for (auto* n = scene->mObjects.First(); n; n = scene->mObjects.Next(n))
        grown = static_cast<EObject*>(n->GetValue());
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown->mPrototype, prototype);
    EXPECT_EQ(grown->GetPlacementMode(), 1);
    EXPECT_FLOAT_EQ(grown->mPosition.x, 700.0f);
}

TEST_F(MarkerKindsTest, ADeleteNamedMarkerHidesTheNamedObjectsAndWithoutANameOnlyRemovesItsObject) {
    EObject* crater = AddObject();
    EObject* same = AddObject();
    same->SetName(BLWString(u"Smoke"));
    EObject* other = AddObject();
    other->SetName(BLWString(u"bench"));
    const int32_t craterId = crater->GetID();
    // The marker is given "smoke" while the object is called "Smoke". The crater is deleted, but
    // the objects that bear the name are merely hidden and stay in the scene.
    EFPDestructionMarkerDeleteNamed named(crater, BLString("smoke"));
    named.Execute();
    EXPECT_EQ(scene->FindActor(craterId), nullptr);
    EXPECT_TRUE(same->mHidden) << "names compare without regard to case";
    EXPECT_FALSE(other->mHidden);

    // Shown again first, so that the last check can tell whether the marker without a name hid it
    // a second time.
    same->Show();
    EObject* second = AddObject();
    const int32_t secondId = second->GetID();
    EFPDestructionMarkerDeleteNamed plain(second, BLString());
    plain.Execute();
    EXPECT_EQ(scene->FindActor(secondId), nullptr);
    EXPECT_FALSE(same->mHidden);
}

TEST_F(MarkerKindsTest, HideShowFreeAreaAndRecreatePersonDoTheirOneThing) {
    EObject* object = AddObject();
    Unseen<EFPDestructionMarkerHideObject> hide(object);
    EXPECT_EQ(hide.CheckObject(), 0);
    hide.Execute();
    EXPECT_TRUE(object->mHidden);
    EXPECT_EQ(hide.CheckObject(), 2) << "already hidden: it waits until the object is gone";
    // Made without an object and then given just the id, which is all that showing the object
    // again takes.
    EFPDestructionMarkerShowObject show;
    show.mObjectId = object->GetID();
    obstacles.owners = {Fire()};
    EXPECT_EQ(show.CheckSurroundings(), 2);
    show.Execute();
    EXPECT_FALSE(object->mHidden);

    ASSERT_NE(Prototype(EPrototype::kPerson, u"mod:Prototypes/Persons/Kinds/man.q4p", 4), nullptr);
    EFPDestructionMarkerRecreatePerson person;
    person.mPrototypeFile = BLWString(u"mod:Prototypes/Persons/Kinds/man.q4p");
    person.mPersonPosition = VisVector_cl(40, 50, 0);
    EXPECT_EQ(person.CheckSurroundings(), 0);
    person.Execute();
    // Execute stores the id of the new person in the marker, and that is how the test gets hold of
    // it. The person comes back hidden and with the placement 4 of its prototype.
    auto* made = Actor::AsPerson(scene->FindPerson(person.mPersonId));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->mHidden);
    EXPECT_EQ(made->GetPlacementMode(), 4);
}

TEST_F(MarkerKindsTest, TheCarsOfTheAccidentEventsAreNamedCcarButNotCcardOrCcars) {
    struct Row {
        const char16_t* name;
        bool multiplayer;
        bool accident;
    };
    // The name must begin with "ccar", in either case, and the next letter must not turn it into
    // "ccard" or "ccars"; "xccar" fails because the match is at the start. In multiplayer the
    // prefix is "mp_ccar" instead, so "ccar_01" counts in single player only.
    const Row rows[] = {
        {u"ccar_01", false, true},     {u"CCAR_01", false, true}, {u"ccard_01", false, false},
        {u"ccars_01", false, false},   {u"xccar", false, false},  {u"mp_ccar_01", true, true},
        {u"mp_ccard_01", true, false}, {u"ccar_01", true, false}, {u"", false, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(EFPDestructionMarkerSliceableCar::IsAccidentCarName(BLWString(row.name), row.multiplayer),
                  row.accident)
            << BLWString(row.name).ToNarrow().GetText() << " " << row.multiplayer;
}

TEST_F(MarkerKindsTest, ASliceableCarComesBackHiddenWithItsDriverLinked) {
    ASSERT_NE(Prototype(EPrototype::kVehicle, u"mod:Prototypes/Vehicles/Kinds/slice.q4p"), nullptr);
    ASSERT_NE(Prototype(EPrototype::kPerson, u"mod:Prototypes/Persons/Kinds/driver.q4p"), nullptr);
    Unseen<EFPDestructionMarkerSliceableCar> marker;
    EXPECT_EQ(marker.mCountdown, 5) << "the wait multiplier";
    // Shortens the wait to a single round: the first check uses up the 1 and answers 2, the second
    // finds 0 left and lets the marker go ahead. With the default of 5 the marker would restart
    // five times.
    marker.mCountdown = 1;
    EXPECT_EQ(marker.CheckObject(), 2);
    EXPECT_EQ(marker.CheckObject(), 0);
    marker.mVehiclePrototype = BLWString(u"mod:Prototypes/Vehicles/Kinds/slice.q4p");
    marker.mPersonPrototype = BLWString(u"mod:Prototypes/Persons/Kinds/driver.q4p");
    marker.mVehicleName = BLWString(u"ccar_05");
    marker.mPersonName = BLWString(u"ccar_05_driver");
    marker.mPosition = VisVector_cl(250, 260, 0);
    EXPECT_EQ(marker.CheckSurroundings(), 0);
    marker.Execute();
    auto* car = Actor::AsVehicle(scene->FindVehicleByName("ccar_05"));
    auto* driver = Actor::AsPerson(scene->FindPersonByName("ccar_05_driver"));
    ASSERT_NE(car, nullptr);
    ASSERT_NE(driver, nullptr);
    EXPECT_TRUE(car->mHidden);
    EXPECT_TRUE(driver->mHidden);
    // The link must hold from both sides: the car reports an enclosed person and the driver
    // carries the car's id in mAttachedToId.
    EXPECT_TRUE(car->HasEnclosedPerson());
    EXPECT_EQ(driver->mAttachedToId, car->GetID());
    // The name is what guards against a second copy: while a vehicle called ccar_05 exists, the
    // marker keeps restarting.
    EXPECT_EQ(marker.CheckSurroundings(), 2) << "the car of that name is there again";
}

// Adds the terrain types the liquid markers switch between, and helpers for an area and for actors
// that lie inside it.
class LiquidMarkerTest : public MarkerKindsTest {
protected:
    LiquidMarkerTest() {
        // The terrain file is written as little-endian UTF-16: the byte order mark FF FE, then
        // each character followed by a zero byte, so "A" becomes 41 00. This widening is right
        // only as long as the XML text is plain ASCII.
        std::string utf16 = "\xFF\xFE";
        for (const char* c = markertest::kTerrainXml; *c; ++c) {
            utf16.push_back(*c);
            utf16.push_back('\0');
        }
        WriteModFile("Specs/terrain.xml", utf16);
        // Loading has to follow the writing of the file. The types are kept globally, so the
        // destructor clears them again for the tests that come after.
        GetTerrainTypes()->Load();
    }
    ~LiquidMarkerTest() override { GetTerrainTypes()->Clear(); }
    EVirtualObject* Area() {
        EVirtualObject* area = scene->CreateVirtualObject();
        for (const VisVector_cl& p : {VisVector_cl(0, 0, 0), VisVector_cl(1000, 0, 0),
                                      VisVector_cl(1000, 1000, 0), VisVector_cl(0, 1000, 0)})
            area->mPolygon.AddPoint(p, false);
        // The four corners are added first and the shape is worked out once from the complete
        // square of 1000 by 1000 units.
        area->UpdateShape();
        area->SetTerrainType("Canal");
        return area;
    }
    template <typename T>
    T* Inside(T* object, float x = 500, float y = 500) {
        // Centres a box of 40 by 40 units, 100 high, on the given point; the default (500, 500) is
        // the middle of Area(). The box is set before the actor enters the grid, because a grid
        // files its actors by where they are.
        markertest::PlaceInBox(*object, VisVector_cl(x - 20, y - 20, 0), VisVector_cl(x + 20, y + 20, 100));
        scene->GetGrid().AddActor(object);
        return object;
    }
};

TEST_F(LiquidMarkerTest, ClearingTheAreaTakesFreePersonsCivilCarsAndSignalsAndFreesTheGround) {
    EVirtualObject* area = Area();
    ELiquid* liquid = scene->CreateLiquid();
    EWaitingPoint* point = scene->CreateWaitingPoint();
    EPerson* wader = Inside(AddPerson());
    EPerson* carried = Inside(AddPerson());
    // Held by another actor, which is what sets this person apart from the wader: it must survive
    // the clearing.
    carried->mHolderId = 3;
    EVehicle* civil = Inside(AddVehicle());
    EVehicle* squad = Inside(AddVehicle());
    // Type 1 makes this a non-civil vehicle. The one above keeps the default type and is treated
    // as civil.
    squad->SetVehicleType(1);
    EObject* signal = Inside(AddObject());
    // The name decides here: the signal goes, and the bench, an object in the same place without
    // that name, stays.
    signal->SetName(BLWString(u"fgrr_signal"));
    EObject* bench = Inside(AddObject());
    EFPDestructionMarkerLiquidArea marker(liquid, area, point, true);
    const int32_t wader_id = wader->GetID(), civil_id = civil->GetID(), signal_id = signal->GetID();
    marker.Execute();
    EXPECT_TRUE(liquid->mHidden);
    EXPECT_FALSE(point->mEnabled);
    EXPECT_EQ(scene->FindActor(wader_id), nullptr);
    EXPECT_EQ(scene->FindActor(civil_id), nullptr);
    EXPECT_EQ(scene->FindActor(signal_id), nullptr);
    EXPECT_NE(scene->FindActor(carried->GetID()), nullptr);
    EXPECT_NE(scene->FindActor(squad->GetID()), nullptr) << "not a civil vehicle";
    EXPECT_NE(scene->FindActor(bench->GetID()), nullptr);
    EXPECT_TRUE(area->mTerrainType.GetName() == BLString("Freely accessible"));
}

// The counterpart of the test above: with a null waiting point and the clear flag off, the wader
// stays. The scene does contain a waiting point, so the marker must not fall back on one it wasn't
// given.
TEST_F(LiquidMarkerTest, WithoutAWaitingPointOrClearingOnlyTheLiquidAndTheGroundChange) {
    EVirtualObject* area = Area();
    ELiquid* liquid = scene->CreateLiquid();
    EWaitingPoint* point = scene->CreateWaitingPoint();
    EPerson* wader = Inside(AddPerson());
    EFPDestructionMarkerLiquidArea marker(liquid, area, nullptr, false);
    EXPECT_EQ(marker.mWaitingPointId, -1);
    marker.Execute();
    EXPECT_TRUE(point->mEnabled) << "no waiting point named: none switched off";
    EXPECT_NE(scene->FindActor(wader->GetID()), nullptr);
    EXPECT_TRUE(area->mTerrainType.GetName() == BLString("Freely accessible"));

    EVirtualObject* flooded = Area();
    // This kind has only the area to deal with. A unit nearby makes it wait, but Execute itself
    // doesn't ask again, so the caller has to run the checks beforehand.
    EFPDestructionMarkerFreeArea free(flooded);
    obstacles.owners = {Unit()};
    EXPECT_EQ(free.CheckSurroundings(), 1);
    free.Execute();
    EXPECT_TRUE(flooded->mTerrainType.GetName() == BLString("Freely accessible"));
}

} // namespace
