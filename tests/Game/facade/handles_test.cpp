// Script handles over scene actors: neutral answers on empty, removed and wrong-kind
// handles, the type-limited operations, fire-object handles, path and spawn-point
// handles, and the handle lists.

#include "Game/effects/EFireObject.h"
#include "Game/facade/ActorRefList.h"
#include "Game/facade/FireObjectRef.h"
#include "Game/facade/FireObjectRefList.h"
#include "Game/facade/GameObject.h"
#include "Game/facade/GameObjectList.h"
#include "Game/facade/PathObject.h"
#include "Game/facade/PathObjectList.h"
#include "Game/facade/SpawnPointObject.h"
#include "Game/facade/SpawnPointObjectList.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/terraintype.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/material.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/shapes/spawnpoint.h"
#include "Game/shapes/trigger.h"
#include "Game/shapes/virtualobject.h"
#include "platform/engine/vanim.h"
#include "platform/os/random.h"
#include "re_dodeziz/console/console.h"

#include "../objects/objecttestutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// The helpers hand their actors to the scene, so a test never deletes one. Prototypes, materials
// and entities are made in the test body and go away with it, before the fixture is torn down.
// That is why several tests take such pointers out of their actors as their last step.
class HandlesTest : public objecttest::ObjectTest {
protected:
    // An actor filed in the scene (which owns it) under the next identifier.
    template <class T>
    T* File(T* actor, const char16_t* name = u"") {
        // Counting starts at 100, so the first actor gets 101. Identifier 0 stays free for the
        // empty handle, and actors made later have higher identifiers, which the list tests rely
        // on.
        actor->mID = ++mLastId;
        actor->SetName(name);
        EXPECT_EQ((*scene)->AddActor(actor, false), actor);
        return actor;
    }
    // Builds an actor with known measurements, so that the expected heights, corners and distances
    // can be worked out by hand. It is filed in the scene but not in the scene's grid; tests of
    // neighbours or triggers must add it there themselves.
    EGenericObject* Object(uint32_t type = kActorObject, const char16_t* name = u"",
                           const VisVector_cl& at = VisVector_cl(0, 0, 0)) {
        // Persons are their own class: code asks for the person behind the type.
        EGenericObject* o = File(type == kActorPerson ? new EPerson() : new EGenericObject(type), name);
        // The box reaches 50 to each side and stands on the given height: at (300, 400, 0) it
        // spans 250..350, 350..450 and 0..100.
        o->mBoxMin = VisVector_cl(at.x - 50, at.y - 50, at.z);
        o->mBoxMax = VisVector_cl(at.x + 50, at.y + 50, at.z + 100);
        o->mBoxEmpty = false;
        o->mPosition = VisVector_cl(at.x, at.y, at.z, 1);
        // The centre is put at the foot of the box, not in its middle, so that it equals the
        // position. A test that moves an object by hand sets both fields together.
        o->mBoundsCentre = o->mPosition;
        o->mRadius = 50.0f;
        return o;
    }
    int32_t mLastId = 100;
};

// ---- plain handles ----

TEST_F(HandlesTest, EmptyAndRemovedHandlesAnswerNeutralValues) {
    // The house has a name and is shown, so its own answers differ from the neutral ones below,
    // where the name is empty and the handle counts as hidden.
    EGenericObject* house = Object(kActorHouse, u"Station");
    house->mHidden = false;
    EActorRef removed(house);
    ASSERT_TRUE(removed.IsValid());
    ASSERT_EQ(removed.GetType(), int(kActorHouse));
    (*scene)->RemoveActor(house);
    // The handle still holds its pointer after the actor is gone. A null test on mActor therefore
    // doesn't tell whether a handle can be used; IsValid does.
    ASSERT_NE(removed.mActor, nullptr);

    EGenericObject* other = Object(kActorObject, u"Other");
    EActorRef valid(other);
    // The three ways to an unusable handle: made empty, made from null, and copied from a handle
    // whose actor was removed. All must answer alike.
    for (EActorRef* ref : {new EActorRef(), new EActorRef(nullptr), new EActorRef(removed)}) {
        EXPECT_FALSE(ref->IsValid());
        EXPECT_EQ(ref->GetID(), 0);
        EXPECT_EQ(ref->GetType(), 1);
        EXPECT_STREQ(ref->GetName(), "");
        EXPECT_FALSE(ref->HasName("Station"));
        EXPECT_FALSE(ref->NameStartsWith("Stat"));
        EXPECT_TRUE(ref->IsHidden());
        EXPECT_EQ(ref->GetBoundingRadius(), 0.0f);
        EXPECT_EQ(ref->GetRadius(), 0.0f);
        EXPECT_EQ(ref->GetHeight(), 0.0f);
        // The distance is 0.0 whichever of the two handles is invalid, so a caller can't tell it
        // from two objects that touch. GameObject's own distances answer 1e30 instead.
        EXPECT_EQ(ref->GetDistance(&valid), 0.0f);
        EXPECT_EQ(valid.GetDistance(ref), 0.0f);
        EXPECT_TRUE(ref->GetApproachPosition(&valid, 0) == VisVector_cl(0, 0, 0));
        EXPECT_FALSE(ref->SetTerrainClass(3));
        EXPECT_FALSE(ref->RemoveFromRouteFinder());
        EXPECT_FALSE(ref->AreaContainsPoint(0, 0));
        ref->SetUserValue(7);
        EXPECT_EQ(ref->GetUserValue(), 0);
        delete ref;
    }
    EXPECT_EQ(valid.GetDistance(nullptr), 0.0f);
}

TEST_F(HandlesTest, ValidHandleReadsTheActor) {
    EGenericObject* a = Object(kActorObject, u"Crate", VisVector_cl(0, 0, 0));
    // Offsets of 300 and 400 put the two positions sqrt(90000 + 160000) = 500 apart. Each object
    // has radius 50, which leaves the 400 expected below.
    EGenericObject* b = Object(kActorObject, u"Box", VisVector_cl(300, 400, 0));
    EActorRef ra(a), rb(b);
    EXPECT_EQ(ra.GetID(), a->mID);
    EXPECT_EQ(ra.GetHeight(), 100.0f);
    EXPECT_FALSE(ra.IsHidden());
    ra.Hide();
    EXPECT_TRUE(ra.IsHidden());
    // 500 between the positions, less both radii.
    EXPECT_FLOAT_EQ(ra.GetDistance(&rb), 400.0f);
    // The value is stored in the actor and not in the handle, so it outlives this handle and
    // another handle of the same actor reads it too.
    ra.SetUserValue(42);
    EXPECT_EQ(a->mSaveValue, 42);
    EXPECT_EQ(ra.GetUserValue(), 42);
    EXPECT_EQ(EActorRef::FromID(b->mID).mActor, b);
    EXPECT_FALSE(EActorRef::FromID(9999).IsValid());
    EActorRef moved;
    moved.SetActor(b);
    EXPECT_EQ(moved.GetID(), b->mID);
    // Setting null clears the identifier along with the pointer, so the handle doesn't keep the
    // identity of the actor it held before.
    moved.SetActor(nullptr);
    EXPECT_EQ(moved.mID, 0);
    EXPECT_FALSE(moved.IsValid());
}

TEST_F(HandlesTest, NamesCompareWithoutCaseAndAPrefixLongerThanTheNameFails) {
    EActorRef ref(Object(kActorObject, u"Firestation"));
    EActorRef shortName(Object(kActorObject, u"Fire"));
    struct Case {
        const EActorRef* ref;
        const char* text;
        bool has, startsWith;
    };
    // The empty text is a prefix of a name but not equal to it, and null matches in neither way.
    // "fires" against "Fire" is the length case: the first four letters agree, yet the fifth has
    // nothing to match, so the prefix test must fail.
    const Case cases[] = {
        {&ref, "FIREstation", true, true},    {&ref, "fIrEs", false, true},
        {&ref, "Firestation2", false, false}, {&ref, "", false, true},
        {&ref, nullptr, false, false},        {&shortName, "fires", false, false},
        {&shortName, "FIRE", true, true},     {&ref, "Fireb", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        EXPECT_EQ(c.ref->HasName(c.text), c.has);
        EXPECT_EQ(c.ref->NameStartsWith(c.text), c.startsWith);
    }
}

TEST_F(HandlesTest, TypeLimitedOperationsRefuseOtherKinds) {
    EGenericObject* object = Object(kActorObject);
    auto* fire = File(new EFireObject());
    auto* area = File(new EVirtualObject());
    // A square from 0 to 100 on both axes. The point (50, 50) asked for further down lies inside,
    // and (150, 50) is 50 beyond its right edge.
    area->mPolygon.AddPoint(0, 0, 0, false);
    area->mPolygon.AddPoint(100, 0, 0, false);
    area->mPolygon.AddPoint(100, 100, 0, false);
    area->mPolygon.AddPoint(0, 100, 0, false);

    EActorRef refObject(object), refFire(fire), refArea(area);
    // The route finder is reached through a shared Get(), so the count may not start at zero. The
    // checks compare with this starting value.
    const int updates = ERouteFinder::Get().GetObjectUpdateCount();
    EXPECT_TRUE(refObject.SetTerrainClass(5));
    EXPECT_EQ(object->GetTerrainClass(), 5);
    EXPECT_EQ(ERouteFinder::Get().GetObjectUpdateCount(), updates + 1) << "the route finder follows";
    EXPECT_FALSE(refFire.SetTerrainClass(5));
    // A refused call must leave the route finder alone: the count still stands at the one update
    // the object caused.
    EXPECT_EQ(ERouteFinder::Get().GetObjectUpdateCount(), updates + 1);
    EXPECT_FALSE(refArea.SetTerrainClass(5));
    EXPECT_FALSE(refFire.RemoveFromRouteFinder());
    EXPECT_TRUE(refObject.RemoveFromRouteFinder());

    EXPECT_TRUE(refArea.AreaContainsPoint(50, 50));
    EXPECT_FALSE(refArea.AreaContainsPoint(150, 50));
    // The point lies within the object's own box of -50..50, but only an area answers this
    // question, so the result is false.
    EXPECT_FALSE(refObject.AreaContainsPoint(0, 0));
    // The reverse of SetTerrainClass: here the area accepts a terrain type by name and the plain
    // object refuses it.
    EXPECT_FALSE(refObject.SetAreaTerrainType("Water"));
    EXPECT_TRUE(refArea.SetAreaTerrainType("Water"));
}

// ---- fire-object handles ----

TEST_F(HandlesTest, FireHandleFromAPlainHandleKeepsOnlyFireObjects) {
    EGenericObject* house = Object(kActorHouse);
    auto* fire = File(new EFireObject());
    // The braces are needed. With round brackets the line would declare a function that takes an
    // EActorRef named house, and no handle would be made.
    FireObjectRef fromHouse{EActorRef(house)};
    EXPECT_FALSE(fromHouse.IsValid());
    // The neutral fuel is a full 1.0, which agrees with the next answer: an invalid fire handle is
    // not burnt out.
    EXPECT_EQ(fromHouse.GetFuel(), 1.0f);
    EXPECT_FALSE(fromHouse.IsBurntOut());
    EXPECT_EQ(fromHouse.GetMaxTemperature(), 0.0f);
    FireObjectRef fromFire{EActorRef(fire)};
    EXPECT_TRUE(fromFire.IsValid());
    // Setting an actor of another kind empties the handle; it doesn't go on holding the fire
    // object it had before.
    fromFire.SetFireObject(house);
    EXPECT_FALSE(fromFire.IsValid());
    fromFire.SetFireObject(fire);
    EXPECT_TRUE(fromFire.IsValid());
    (*scene)->RemoveActor(fire);
    EXPECT_FALSE(fromFire.IsValid());
    EXPECT_EQ(fromFire.GetFuel(), 1.0f);
}

TEST_F(HandlesTest, FireHandleMovesCoolsAndResetsItsFireObject) {
    auto* fire = File(new EFireObject());
    // A quarter turn instead of the identity, so that a SetPosition which reset the rotation would
    // be noticed.
    const VisMatrix3x3_cl turned(0, -1, 0, 1, 0, 0, 0, 0, 1);
    fire->mRotation = turned;
    FireObjectRef ref(fire);
    ref.SetPosition(VisVector_cl(10, 20, 30));
    EXPECT_TRUE(fire->mPosition == VisVector_cl(10, 20, 30));
    EXPECT_TRUE(fire->mRotation == turned);
    VisVector_cl p;
    EXPECT_TRUE(ref.GetPosition(p) == VisVector_cl(10, 20, 30));

    fire->mActive = true;
    fire->mHeat = 50.0f;
    // Switching off changes the flag only. The heat of 50 stays, so inactive doesn't mean cooled
    // down.
    ref.SetActive(false);
    EXPECT_FALSE(fire->mActive);
    EXPECT_EQ(fire->mHeat, 50.0f);

    EMaterial hot;
    hot.mMaxTemp = 750.0f;
    // The material is a local of this test while the fire belongs to the scene, so the pointer is
    // taken out again below. That also covers the case without a material, where the maximum is
    // 0.0.
    fire->mMaterial = &hot;
    EXPECT_EQ(ref.GetMaxTemperature(), 750.0f);
    fire->mMaterial = nullptr;
    EXPECT_EQ(ref.GetMaxTemperature(), 0.0f);

    // Extinguishing shows as a huge negative pending heat. Starting from zero makes the expected
    // -1e9 exact whether the call adds to the field or overwrites it.
    fire->mPendingHeat = 0.0f;
    ref.Extinguish();
    EXPECT_FLOAT_EQ(fire->mPendingHeat, -1e9f);

    ref.SetFuel(0.0f);
    EXPECT_TRUE(ref.IsBurntOut());
    // Burnt out means fuel at or below zero, so a value that has dropped under zero counts as
    // well.
    ref.SetFuel(-0.5f);
    EXPECT_TRUE(ref.IsBurntOut());
    // Before the reset every checked field is off its resting value: fuel is -0.5, the pending
    // heat is still hugely negative, and the fire is hot, burning and exploded. Reset has to put
    // each of them back.
    fire->mBurning = true;
    fire->mExploded = true;
    ref.SetHeat(300.0f);
    ref.Reset();
    EXPECT_EQ(fire->mHeat, 0.0f);
    EXPECT_EQ(fire->mPendingHeat, 0.0f);
    EXPECT_EQ(ref.GetFuel(), 1.0f);
    EXPECT_FALSE(ref.IsBurning());
    EXPECT_FALSE(fire->mExploded);
}

// ---- game-object handles ----

TEST_F(HandlesTest, GameObjectPositionUsesTheHeightOffsetWhileUnplaced) {
    EGenericObject* o = Object();
    // The position's height of 500 and the offset of 30 differ on purpose, so the result shows
    // which of the two was read.
    o->mPosition = o->mBoundsCentre = VisVector_cl(10, 20, 500, 1);
    o->mHeightOffset = 30.0f;
    GameObject handle(o);
    // Without a placement mode the height comes from the offset: x and y are read from the
    // position and z from mHeightOffset, giving (10, 20, 30). SetPosition likewise writes its z of
    // 60 to the offset.
    o->mPlacementMode = EGenericObject::kPlaceNone;
    VisVector_cl p;
    handle.GetPosition(p);
    EXPECT_TRUE(p == VisVector_cl(10, 20, 30));
    handle.SetPosition(VisVector_cl(40, 50, 60));
    EXPECT_EQ(o->mHeightOffset, 60.0f);
    EXPECT_EQ(handle.GetHeightOffset(), 60.0f);

    GameObject empty;
    // The empty handle overwrites p, which still held (10, 20, 30), with zeros. Other getters,
    // such as GetPathTarget, leave their arguments as they were.
    empty.GetPosition(p);
    EXPECT_TRUE(p == VisVector_cl(0, 0, 0));
    EXPECT_EQ(empty.GetHeightOffset(), 0.0f);
}

TEST_F(HandlesTest, GameObjectKindsAndDistancesOfInvalidHandles) {
    // Kind 0 stands for actors that are no game objects, among them fire objects and paths. The
    // kinds are small numbers of their own, not the actor type values.
    const std::pair<uint32_t, int> kinds[] = {{kActorObject, 1},  {kActorPerson, 2},    {kActorHouse, 3},
                                              {kActorVehicle, 4}, {kActorOpenHouse, 5}, {kActorFireObject, 0},
                                              {kActorPath, 0},    {kActorUnknown, 0}};
    for (const auto& [type, kind] : kinds) EXPECT_EQ(GetObjectKindOfType(type), kind) << type;

    EGenericObject* a = Object(kActorObject, u"", VisVector_cl(0, 0, 0));
    // The offsets 30 and 40 give 50 on the ground, and with 120 of height sqrt(900 + 1600 + 14400)
    // = 130. These distances run between the positions; no radius is taken off, unlike in the
    // plain handle's GetDistance.
    EGenericObject* b = Object(kActorHouse, u"", VisVector_cl(30, 40, 120));
    GameObject ga(a), gb(b), none;
    EXPECT_EQ(gb.GetObjectKind(), 3);
    EXPECT_FLOAT_EQ(ga.GetDistance3D(&gb), 130.0f);
    EXPECT_FLOAT_EQ(ga.GetDistance2D(&gb), 50.0f);
    EXPECT_FLOAT_EQ(ga.GetDistanceToPoint(0, 0, 10), 10.0f);
    // An unusable handle on either side counts as immensely far away, so a test for "closer than"
    // fails for it.
    EXPECT_EQ(ga.GetDistance3D(&none), 1e30f);
    EXPECT_EQ(none.GetDistance2D(&ga), 1e30f);
    EXPECT_EQ(ga.GetDistance2D(nullptr), 1e30f);
    EXPECT_EQ(none.GetDistanceToPoint(0, 0, 0), 1e30f);
    // The plain handle's distance of the same pair is 0.0.
    EXPECT_EQ(static_cast<EActorRef&>(none).GetDistance(&ga), 0.0f);

    // Handles of actors that are no game objects.
    auto* fire = File(new EFireObject());
    auto* path = File(new EPath());
    EXPECT_EQ(GameObject(EActorRef(fire)).GetObjectKind(), 0);
    EXPECT_EQ(GameObject(EActorRef(path)).GetObjectKind(), 0);
    EXPECT_FALSE(GameObject(EActorRef(fire)).IsValid());
    EXPECT_EQ(GameObject(EActorRef(b)).GetObjectKind(), 3);
}

TEST_F(HandlesTest, GameObjectTraceLinesAreWrittenOnEveryCall) {
    EGenericObject* o = Object();
    // Nine different values, so that two swapped elements would show both in the outputs and in
    // the printed line.
    o->mRotation = VisMatrix3x3_cl(1, 2, 3, 4, 5, 6, 7, 8, 9);
    GameObject handle(o);
    // The console is shared, so lines left from before must go; the list compared below has to
    // hold exactly what this test wrote.
    GetConsole()->Clear();
    float m[9] = {};
    handle.GetRotation(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]);
    handle.GetRotation(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(m[i], float(i + 1));
    // Even an empty handle writes its trace line, so a line in the console is no proof that an
    // animation was started.
    GameObject().PlayAnimation("walk");
    std::vector<std::string> lines;
    BLString** all = GetConsole()->GetLines();
    // The line table has a fixed size, and its unused entries may be null or empty. Both are
    // skipped.
    for (int i = 0; i < BLConsole::kLines; ++i)
        if (all[i] && !all[i]->IsEmpty()) lines.push_back(all[i]->GetText());
    const std::string rotation = "Rotation of GameObject: 1.000000 2.000000 3.000000 4.000000 5.000000 "
                                 "6.000000 7.000000 8.000000 9.000000";
    EXPECT_EQ(lines, (std::vector<std::string>{rotation, rotation, "set animation walk"}));
}

TEST_F(HandlesTest, GameObjectRotationsCornersAndDirections) {
    EGenericObject* o = Object();
    GameObject handle(o);
    // A tilted matrix whose heading points along +y: upright it turns a quarter.
    handle.SetUprightRotation(0, -1, 0, 1, 0, 0.5f, 0.2f, 0, 1);
    float x = 0, y = 0, z = 0;
    // Read row by row, the matrix has (0, 1, 0.2) as its first column, which is the heading.
    // Standing it upright drops the rise of 0.2 and leaves (0, 1, 0), and the third column becomes
    // straight up.
    handle.GetDirection(x, y, z);
    EXPECT_NEAR(x, 0.0f, 1e-6f);
    EXPECT_NEAR(y, 1.0f, 1e-6f);
    EXPECT_NEAR(z, 0.0f, 1e-6f);
    EXPECT_TRUE(o->mRotation.GetColumn(2) == VisVector_cl(0, 0, 1));

    // Back to the unturned state, so that the corners come out as the plain box values.
    handle.SetRotation(1, 0, 0, 0, 1, 0, 0, 0, 1);
    // Box -50..50 x -50..50 x 0..100 around the origin; corner 6 is the far top one.
    float c[3] = {-1, -1, -1};
    // The corner number is not a bit for each axis. Corner 1 has only x high, so by bits 6 would
    // have x low, yet it is (50, 50, 100). Code that picks corners must use the order the method
    // defines.
    handle.GetBoxCorner(6, c[0], c[1], c[2]);
    EXPECT_EQ(c[0], 50.0f);
    EXPECT_EQ(c[1], 50.0f);
    EXPECT_EQ(c[2], 100.0f);
    handle.GetBoxCorner(1, c[0], c[1], c[2]);
    EXPECT_EQ(c[0], 50.0f);
    EXPECT_EQ(c[1], -50.0f);
    EXPECT_EQ(c[2], 0.0f);
    // The numbers just outside the valid 0..7. The outputs keep the value they came with, so a
    // caller should set them beforehand.
    for (int bad : {-1, 8}) {
        float k[3] = {7, 7, 7};
        handle.GetBoxCorner(bad, k[0], k[1], k[2]);
        EXPECT_EQ(k[0], 7.0f);
    }

    GameObject other(Object());
    other.SetRotation(0, -1, 0, 1, 0, 0, 0, 0, 1);
    handle.CopyRotation(&other);
    EXPECT_TRUE(o->mRotation == VisMatrix3x3_cl(0, -1, 0, 1, 0, 0, 0, 0, 1));
    GameObject none;
    // Neither an invalid source nor null changes the rotation; the quarter turn copied before must
    // still be there.
    handle.CopyRotation(&none);
    handle.CopyRotation(nullptr);
    EXPECT_TRUE(o->mRotation == VisMatrix3x3_cl(0, -1, 0, 1, 0, 0, 0, 0, 1));
}

TEST_F(HandlesTest, GameObjectFireQueries) {
    EGenericObject* o = Object(kActorHouse);
    GameObject handle(o);
    // With no fire objects there is nothing that fails to burn, so the answer is true. It then
    // depends on the object's own burn state: at 4 it turns false.
    EXPECT_TRUE(handle.AreAllFireObjectsBurning());
    o->mBurnState = 4;
    EXPECT_FALSE(handle.AreAllFireObjectsBurning());
    o->mBurnState = 1;

    auto* roof = File(new EFireObject(), u"Roof");
    auto* cellar = File(new EFireObject(), u"Cellar");
    o->mFireChildren = {roof, cellar};
    roof->mBurning = true;
    EXPECT_FALSE(handle.AreAllFireObjectsBurning());
    // A fire object without fuel no longer has to burn. The cellar drops out of the question and
    // the burning roof alone makes the answer true.
    cellar->mFuel = 0.0f;
    EXPECT_TRUE(handle.AreAllFireObjectsBurning());
    EXPECT_TRUE(handle.IsFireObjectBurning("ROOF"));
    EXPECT_FALSE(handle.IsFireObjectBurning("cellar"));
    EXPECT_EQ(handle.GetFireObjectByName("cellar").mFireObject, cellar);
    EXPECT_FALSE(handle.GetFireObjectByName("Attic").IsValid());
    EXPECT_FALSE(handle.GetFireObjectByName(nullptr).IsValid());
    // Indexes follow the order of mFireChildren, here 0 for the roof and 1 for the cellar.
    // Anything outside gives an invalid handle, not an error.
    EXPECT_EQ(handle.GetFireObject(1).mFireObject, cellar);
    EXPECT_FALSE(handle.GetFireObject(2).IsValid());
    EXPECT_FALSE(handle.GetFireObject(-1).IsValid());
    cellar->mActive = false;
    EXPECT_EQ(handle.GetNumActiveFireObjects(), 1);
    // The neutral burn state is 1 and not 0, so 0 can't be used to recognise an empty handle.
    EXPECT_EQ(GameObject().GetBurnState(), 1);
    o->mFireChildren.clear();
}

TEST_F(HandlesTest, GameObjectEquipmentExcludesTheEmptyValues) {
    auto* person = File(new EPerson());
    GameObject handle(person);
    // Three different values mean that nothing is held. GetEquipment still reports them as they
    // are, so a caller must ask HasEquipment and not compare the number with zero.
    const std::pair<int, bool> cases[] = {{0, false}, {4096, false}, {0x200000, false}, {1, true}, {2, true}};
    for (const auto& [equipment, has] : cases) {
        person->mEquipment = equipment;
        EXPECT_EQ(handle.GetEquipment(), equipment);
        EXPECT_EQ(handle.HasEquipment(), has) << equipment;
    }
    GameObject object(Object());
    EXPECT_EQ(object.GetEquipment(), 0);
    EXPECT_FALSE(object.HasEquipment());
}

TEST_F(HandlesTest, GameObjectPathOfTheOtherDirectionChangesNothingUntilCleared) {
    auto* path = File(new EPath(), u"Round");
    for (float x : {0.0f, 500.0f, 1000.0f}) path->mPoints.AddPoint(x, 0, 0, false);
    path->mTravelSpeed = 7.0f;
    // Refresh fills the node set from the points just added. The assertion stops the test if there
    // are no nodes, since following the path needs them.
    path->Refresh(true);
    ASSERT_GT(path->GetNodeSet().GetPointCount(), 0);
    EGenericObject* o = Object();
    GameObject handle(o);

    handle.SetPath("round", 0.0f, true);
    EXPECT_EQ(o->mPath, path);
    EXPECT_TRUE(handle.IsOnPath("ROUND"));
    // Null asks whether the object is on a path at all, whatever its name. After ClearPath the
    // same question answers false.
    EXPECT_TRUE(handle.IsOnPath(nullptr));
    EXPECT_FALSE(handle.IsOnPath("Square"));
    // Speed 0.0: the path's own.
    EXPECT_EQ(handle.GetPathSpeed(), 7.0f);
    // The object is already on this path, so the call for the other direction is dropped as a
    // whole: it stays forward, and the speed of 3.0 is ignored too and remains 7.0.
    handle.SetPath("Round", 3.0f, false);
    EXPECT_TRUE(handle.IsPathForward());
    EXPECT_EQ(handle.GetPathSpeed(), 7.0f);
    handle.ClearPath();
    EXPECT_FALSE(handle.IsOnPath(nullptr));
    const PathObject byHandle{EActorRef(path)};
    // The same request goes through now that the path was cleared, with both the direction and the
    // speed. To turn an object round on its path, clear the path first.
    handle.SetPathByHandle(&byHandle, 3.0f, false);
    EXPECT_FALSE(handle.IsPathForward());
    EXPECT_EQ(handle.GetPathSpeed(), 3.0f);
    EXPECT_TRUE(GameObject().IsPathForward());
}

TEST_F(HandlesTest, GameObjectPathTargetIsThePointHeadedForOrLeftAlone) {
    auto* path = File(new EPath(), u"Lane");
    for (float x : {0.0f, 500.0f, 1000.0f}) path->mPoints.AddPoint(x, 20.0f, 5.0f, false);
    path->Refresh(true);
    ASSERT_GT(path->GetNodeSet().GetPointCount(), 0);
    EGenericObject* o = Object();
    GameObject handle(o);
    // Three different values show that without a path each argument is left alone. A caller can't
    // tell a missing target from the result unless it sets the arguments to something it
    // recognises.
    float x = -1.0f, y = -2.0f, z = -3.0f;
    handle.GetPathTarget(x, y, z);
    EXPECT_EQ(x, -1.0f);
    EXPECT_EQ(y, -2.0f);
    EXPECT_EQ(z, -3.0f);
    const EPolygon& lane = path->GetNodeSet();
    const EPolygonPoint* last = lane.GetPoint(lane.GetPointCount() - 1);
    // Path and node are set directly instead of through SetPath, so the test decides which point
    // is headed for. The last node can't be confused with a start at the first one.
    o->mPath = path;
    o->mPathNode = const_cast<EPolygonPoint*>(last);
    handle.GetPathTarget(x, y, z);
    EXPECT_EQ(x, last->x);
    EXPECT_EQ(y, last->y);
    EXPECT_EQ(z, last->z);
    o->mPathNode = nullptr;
    o->mPath = nullptr;
}

TEST_F(HandlesTest, GameObjectMarksWaitingPointsAndAnimationsThatPlayOut) {
    EGenericObject* plain = Object();
    EGenericObject* person = Object(kActorPerson);
    GameObject plainHandle(plain), personHandle(person);
    // Persons keep a waiting point from the start, plain objects only when told.
    EXPECT_TRUE(personHandle.UsesWaitingPoint());
    EXPECT_FALSE(plainHandle.UsesWaitingPoint());
    plainHandle.SetUsesWaitingPoint(true);
    EXPECT_TRUE(plainHandle.UsesWaitingPoint());
    EXPECT_FALSE(GameObject().UsesWaitingPoint());

    plainHandle.SetMissionMark(3);
    EXPECT_EQ(plain->mMissionFlag, 3);
    plainHandle.SetMissionMark(0);
    EXPECT_EQ(plain->mMissionFlag, 0);

    // A looping animation of the object and one of a child model stop looping: each plays
    // its round out and stays at its end.
    auto looping = [](EAnimationController& controller) {
        EAnimationController::Channel channel;
        channel.mVertexControl = VisVertexAnimControl_cl::Create(nullptr, VANIMCTRL_LOOP, 1.0f, true);
        channel.mVertexControl->AddRef();
        channel.mControl = channel.mVertexControl;
        controller.mChannels.push_back(channel);
        return channel.mControl;
    };
    VisAnimControl_cl* own = looping(plain->mAnimController);
    EChildState child;
    child.mController = std::make_shared<EAnimationController>();
    VisAnimControl_cl* childs = looping(*child.mController);
    // The map receives a copy of the child state, but the shared pointer in it leads to the same
    // controller, so the looping channel added above is the one the object reaches.
    plain->mChildModels.emplace(1, child);
    EXPECT_TRUE(plainHandle.StopAnimations());
    EXPECT_FALSE(own->IsLooped());
    EXPECT_FALSE(childs->IsLooped());
    EXPECT_FALSE(GameObject().StopAnimations());
}

// ---- paths and spawn points ----

TEST_F(HandlesTest, PathHandleOfAnotherKindIsNeutral) {
    auto* person = File(new EPerson());
    PathObject fromPerson{EActorRef(person)};
    EXPECT_FALSE(fromPerson.IsValid());
    // The neutral answer is true, so it says nothing about a real path. The other neutral values
    // are 0 for type and count and -1 for node values and indexes.
    EXPECT_TRUE(fromPerson.GetDeleteAtEnd());
    EXPECT_EQ(fromPerson.GetPathType(), 0);
    EXPECT_EQ(fromPerson.GetNodeValue(0), -1);
    EXPECT_EQ(fromPerson.GetNodeCount(), 0);
    EXPECT_EQ(fromPerson.GetNearestPointIndex(VisVector_cl(0, 0, 0)), -1);
    // Made from the pointer without a test, the validity test still refuses it.
    EXPECT_FALSE(PathObject(static_cast<Actor*>(person)).IsValid());
}

TEST_F(HandlesTest, PathHandleWalksTheNodeSet) {
    auto* path = File(new EPath(), u"Lane");
    PathObject handle{EActorRef(path)};
    ASSERT_TRUE(handle.IsValid());
    EXPECT_EQ(handle.GetNearestPointIndex(VisVector_cl(0, 0, 0)), -1);
    GetConsole()->Clear();
    // A path without points is valid but answers the origin, which could also be a real point. The
    // index of -1 and the console line are what tell the two apart.
    EXPECT_TRUE(handle.GetNearestPoint(VisVector_cl(5, 5, 5)) == VisVector_cl(0, 0, 0));
    ASSERT_NE(GetConsole()->GetLines()[0], nullptr);
    bool logged = false;
    for (int i = 0; i < BLConsole::kLines; ++i)
        if (const BLString* line = GetConsole()->GetLines()[i])
            logged = logged || std::string(line->GetText()) == "path \"Lane\" has no points.";
    EXPECT_TRUE(logged);
    for (float x : {0.0f, 1000.0f, 2000.0f}) path->mPoints.AddPoint(x, 0, 0, false);
    handle.SetPathType(2);
    EXPECT_EQ(path->mPathType, 2);
    handle.SetPathType(0);
    // The count is compared with the node set and not with the three points added, because the
    // node set is what the node queries walk. Valid indexes run from 0 to count - 1; count itself
    // and -1 get the neutral answers.
    const int count = handle.GetNodeCount();
    ASSERT_EQ(count, path->GetNodeSet().GetPointCount());
    ASSERT_GT(count, 0);
    const EPolygonPoint* last = path->GetNodeSet().GetPoint(count - 1);
    EXPECT_TRUE(handle.GetNodePosition(count - 1) == last->GetPosition());
    EXPECT_EQ(handle.GetNodeValue(count - 1), last->mPointID);
    EXPECT_TRUE(handle.GetNodePosition(count) == VisVector_cl(0, 0, 0));
    EXPECT_EQ(handle.GetNodeValue(count), -1);
    EXPECT_EQ(handle.GetNodeValue(-1), -1);
    // The point at x = 2000 is about 100 away and the one at 1000 about 900, so index 2 wins.
    EXPECT_EQ(handle.GetNearestPointIndex(VisVector_cl(1900, 10, 0)), 2);
    // The distance is taken to the line and not to the nearest point: x = 500 lies halfway between
    // two points 1000 apart, so only the 30 sideways remains. To either point it would be over
    // 500.
    EXPECT_FLOAT_EQ(handle.GetDistanceTo(VisVector_cl(500, 30, 0)), 30.0f);
    handle.SetDeleteAtEnd(false);
    EXPECT_FALSE(handle.GetDeleteAtEnd());
}

TEST_F(HandlesTest, SpawnPointValidityAndTheTypeTestOfTheReferenceForm) {
    auto* point = File(new ESpawnPoint());
    point->mPosition = VisVector_cl(1, 2, 3);
    EGenericObject* house = Object(kActorHouse);
    // The pointer form accepts an actor of any kind, and for spawn points IsValid doesn't refuse
    // it either, unlike for paths. The form taking a plain handle, tested below, does check the
    // kind.
    SpawnPointObject fromPointer(static_cast<Actor*>(house));
    EXPECT_TRUE(fromPointer.IsValid());
    VisVector_cl p(9, 9, 9);
    // Valid, but not a spawn point: nothing is read through it.
    EXPECT_TRUE(fromPointer.GetPosition(p) == VisVector_cl(0, 0, 0));
    EXPECT_FALSE(fromPointer.Spawn("x").IsValid());
    EXPECT_FALSE(SpawnPointObject{EActorRef(house)}.IsValid());
    SpawnPointObject handle{EActorRef(point)};
    ASSERT_TRUE(handle.IsValid());
    float x = 0, y = 0, z = 0;
    handle.GetPositionXYZ(x, y, z);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(z, 3.0f);
    point->mEnabled = false;
    handle.SetActive(true);
    EXPECT_TRUE(point->mEnabled);
    (*scene)->RemoveActor(house);
    EXPECT_FALSE(fromPointer.IsValid());
}

TEST_F(HandlesTest, SpawnPicksEntriesByWeight) {
    auto* point = File(new ESpawnPoint());
    SpawnPointObject handle(static_cast<Actor*>(point));
    // The count before shows that a spawn point without entries not only returns an invalid handle
    // but also leaves nothing behind in the scene.
    const int before = (*scene)->mGameObjects.GetCount();
    EXPECT_FALSE(handle.Spawn("Nobody").IsValid());
    EXPECT_EQ((*scene)->mGameObjects.GetCount(), before);

    auto light = MakePrototype();
    auto heavy = MakePrototype();
    point->mSpawnObjects = {{light.get(), 1.0f}, {heavy.get(), 3.0f}};
    // The same draws, replayed, say which entry each spawn must take: one for the choice,
    // then the two the new object's lights take for their flash phases.
    os::srand(11);
    std::vector<EPrototype*> expected;
    for (int i = 0; i < 200; ++i) {
        // The replayed choice: the draw is scaled to 0..4, the sum of the weights, and goes to the
        // light entry up to 1 and to the heavy one above. A draw of 8191 gives 0.9999 and takes
        // light, 8192 gives 1.00003 and takes heavy.
        expected.push_back(float(os::rand()) / 32767.0f * 4.0f > 1.0f ? heavy.get() : light.get());
        // These two results are thrown away to keep the replay in step. If making an object ever
        // draws more or fewer numbers, the expected entries go wrong from the second spawn on and
        // these lines must follow.
        os::rand();
        os::rand();
    }
    // The same seed again, so that Spawn meets the sequence just replayed. Nothing may draw a
    // number between here and the loop.
    os::srand(11);
    int heavyCount = 0;
    for (int i = 0; i < 200; ++i) {
        GameObject made = handle.Spawn("Visitor");
        ASSERT_TRUE(made.IsValid()) << i;
        EXPECT_EQ(made.mObject->mPrototype, expected[size_t(i)]) << i;
        EXPECT_STREQ(made.GetName(), "Visitor");
        EXPECT_GT(made.GetID(), 0);
        // Must come before the removal, after which the object can no longer be read.
        if (made.mObject->mPrototype == heavy.get()) ++heavyCount;
        (*scene)->RemoveActor(made.mObject);
    }
    // Three quarters of 200 spawns is 150, with 30 allowed to either side. The seed is fixed, so
    // the count is the same in every run.
    EXPECT_GT(heavyCount, 120);
    EXPECT_LT(heavyCount, 180);
    // The spawn point stays in the scene after the two prototypes are gone, so its entries
    // pointing to them are dropped here.
    point->mSpawnObjects.clear();
}

// ---- lists ----

TEST_F(HandlesTest, ListsFillInIdentifierOrderByNameOrType) {
    EGenericObject* c = Object(kActorObject, u"Crate");
    EGenericObject* h = Object(kActorHouse, u"crate");
    File(new EFireObject(), u"CRATE");
    EGenericObject* p = Object(kActorObject, u"Pallet");

    // An empty name selects every actor, as null does below. That explains the comparison with the
    // scene's own actor count.
    ActorRefList all("");
    ASSERT_EQ(all.GetCount(), (*scene)->mActors.GetCount());
    for (int i = 1; i < all.GetCount(); ++i) EXPECT_LT(all.Get(i - 1)->mID, all.Get(i)->mID);
    EXPECT_EQ(ActorRefList(static_cast<const char*>(nullptr)).GetCount(), all.GetCount());
    EXPECT_EQ(all.Get(all.GetCount()), nullptr);
    EXPECT_EQ(all.Get(-1), nullptr);

    // Three actors carry this name in different spellings, but the list holds game objects only.
    // The fire object is left out and turns up in the FireObjectRefList at the end.
    GameObjectList crates("CRATE");
    ASSERT_EQ(crates.GetCount(), 2);
    EXPECT_EQ(crates.Get(0)->mObject, c);
    EXPECT_EQ(crates.Get(1)->mObject, h);
    GameObjectList none("Barrel");
    EXPECT_EQ(none.GetCount(), 0);
    EXPECT_EQ(none.Get(0), nullptr);

    // Equality, not a mask: type 6 matches neither objects nor houses.
    EXPECT_EQ(ActorRefList(uint32_t(kActorObject | kActorHouse)).GetCount(), 0);
    // Braces again: with round brackets this would declare a function with a parameter named
    // kActorObject. The two matches are the crate and the pallet, in that order, because the
    // pallet was made later.
    ActorRefList objects{uint32_t(kActorObject)};
    ASSERT_EQ(objects.GetCount(), 2);
    EXPECT_EQ(objects.Get(1)->mActor, p);
    EXPECT_EQ(FireObjectRefList("crate").GetCount(), 1);
}

TEST_F(HandlesTest, ListCopiesAreDeepAndResizingKeepsHandedOutHandles) {
    Object(kActorObject, u"A");
    Object(kActorObject, u"B");
    GameObjectList list("");
    ASSERT_EQ(list.GetCount(), 2);
    GameObjectList copy(list);
    ASSERT_EQ(copy.GetCount(), 2);
    EXPECT_NE(copy.Get(0), list.Get(0));
    EXPECT_EQ(copy.Get(0)->mID, list.Get(0)->mID);
    GameObjectList assigned;
    assigned = list;
    // The reference allows the list to be assigned to itself. The entries must survive this, which
    // an assignment that dropped its old entries before copying would not manage.
    GameObjectList& same = assigned;
    assigned = same;
    EXPECT_EQ(assigned.Get(1)->mID, list.Get(1)->mID);

    GameObject* held = list.Get(0);
    // Resizing leaves empty slots, also where there was an entry before, so Get(0) is null
    // although 0 is a valid index. Whoever walks the list has to allow for null entries.
    list.SetSize(3);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.Get(0), nullptr);
    // Still alive (the sanitizer would see a read of freed memory).
    EXPECT_TRUE(held->IsValid());
    list.Set(2, new GameObject(*held));
    EXPECT_EQ(list.Get(2)->mID, held->mID);
    PathObjectList paths("");
    SpawnPointObjectList points("");
    EXPECT_EQ(paths.GetCount(), 0);
    EXPECT_EQ(points.GetCount(), 0);
}

// ---- neighbours, triggers, terrain ----

TEST_F(HandlesTest, ObjectsNearComeFromTheGridWithoutTheObjectItselfOrOtherKinds) {
    EGenericObject* unit = Object(kActorPerson, u"Unit", VisVector_cl(0, 0, 0));
    EGenericObject* nearA = Object(kActorObject, u"Crate", VisVector_cl(300, 0, 0));
    EGenericObject* nearB = Object(kActorHouse, u"crate", VisVector_cl(0, 300, 0));
    EGenericObject* far = Object(kActorObject, u"Crate", VisVector_cl(60000, 60000, 0));
    // This actor is in range and has the right name, and the type mask lets everything through. It
    // must still be missing from the results because it is no game object.
    auto* fire = File(new EFireObject(), u"Crate");
    fire->mBoxMin = VisVector_cl(100, 100, 0);
    fire->mBoxMax = VisVector_cl(120, 120, 20);
    fire->mBoxEmpty = false;
    // The search works on the grid, so actors that were only filed in the scene would not be
    // found.
    for (Actor* a : std::initializer_list<Actor*>{unit, nearA, nearB, far, fire})
        (*scene)->GetGrid().AddActor(a);

    GameObject handle(unit);
    GameObjectList near = handle.GetObjectsNear(1000.0f, 0xFFFFFFFFu);
    std::vector<EGenericObject*> got;
    for (int i = 0; i < near.GetCount(); ++i) got.push_back(near.Get(i)->mObject);
    // The grid decides the order of the results, so both sides are sorted by address and only the
    // contents are compared.
    std::sort(got.begin(), got.end());
    std::vector<EGenericObject*> expected{nearA, nearB};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(handle.GetObjectsNear(1000.0f, kActorHouse).GetCount(), 1);
    EXPECT_EQ(handle.GetObjectsNearNamed(1000.0f, "CRATE", 0xFFFFFFFFu).GetCount(), 2);
    EXPECT_EQ(handle.GetObjectsNearNamed(1000.0f, "Barrel", 0xFFFFFFFFu).GetCount(), 0);
    EXPECT_EQ(GameObject().GetObjectsNear(1000.0f, 0xFFFFFFFFu).GetCount(), 0);

    // Both 300 away less the radii: the first collected wins the tie.
    GameObject nearest = handle.GetNearestObject(1000.0f, 0xFFFFFFFFu);
    ASSERT_TRUE(nearest.IsValid());
    EXPECT_EQ(nearest.mObject, near.Get(0)->mObject);
    // Both neighbours are at 300 - 50 - 50 = 200, short of the minimum of 500, so nothing is
    // found.
    EXPECT_FALSE(handle.GetNearestObjectBeyond(1000.0f, 500.0f, 0xFFFFFFFFu).IsValid());
    nearB->mPosition = nearB->mBoundsCentre = VisVector_cl(0, 250, 0, 1);
    EXPECT_EQ(handle.GetNearestObject(1000.0f, 0xFFFFFFFFu).mObject, nearB);
    // The crate at 250 now counts as 150, below the minimum of 180, and the other still as 200.
    // Were the radii not taken off, both would pass and the nearer one would win.
    EXPECT_EQ(handle.GetNearestObjectBeyond(1000.0f, 180.0f, 0xFFFFFFFFu).mObject, nearA);
}

TEST_F(HandlesTest, TriggerTestsRecountOnlyRealTriggers) {
    auto* trigger = File(new ETrigger(), u"Gate");
    for (const VisVector_cl& p : {VisVector_cl(-500, -500, 0), VisVector_cl(500, -500, 0),
                                  VisVector_cl(500, 500, 0), VisVector_cl(-500, 500, 0)})
        trigger->mPolygon.AddPoint(p, false);
    // The points were added one by one, and the shape is brought up to date from them before the
    // trigger goes into the grid.
    trigger->UpdateShape();
    EGenericObject* inside = Object(kActorPerson, u"", VisVector_cl(0, 0, 0));
    EGenericObject* outside = Object(kActorPerson, u"", VisVector_cl(3000, 0, 0));
    for (Actor* a : std::initializer_list<Actor*>{inside, outside, trigger}) (*scene)->GetGrid().AddActor(a);

    GameObject in(inside), out(outside), notATrigger(Object(kActorObject));
    const EActorRef gate(trigger);
    // The order matters: asking by area name reads what was counted earlier, and nothing has been
    // yet. IsInTrigger on the next line counts afresh, and only then does the name give true.
    EXPECT_FALSE(in.IsInTriggerArea("gate")) << "not counted yet";
    EXPECT_TRUE(in.IsInTrigger(&gate));
    EXPECT_FALSE(out.IsInTrigger(&gate));
    EXPECT_TRUE(in.IsInTriggerArea("GATE"));
    EXPECT_TRUE(in.IsInTriggerNamed("gate"));
    EXPECT_FALSE(in.IsInTriggerNamed("Door"));
    const EActorRef object(notATrigger.mObject);
    EXPECT_FALSE(in.IsInTrigger(&object));
    EXPECT_FALSE(in.IsInTrigger(nullptr));

    GameObject gateHandle{EActorRef(trigger)};
    EXPECT_FALSE(gateHandle.IsValid()) << "a trigger is no game object";
    // The constructor refused the trigger as a game object, so the actor is put into the handle
    // directly. Switching triggers works on that plain actor and not on a game object.
    gateHandle.mActor = trigger;
    EXPECT_TRUE(gateHandle.DisableTrigger());
    EXPECT_FALSE(trigger->mActive);
    EXPECT_TRUE(gateHandle.EnableTrigger());
    EXPECT_TRUE(trigger->mActive);
    EXPECT_FALSE(notATrigger.DisableTrigger());
}

TEST_F(HandlesTest, TerrainOfTheBurnStateDecidesFactorAndBarricade) {
    auto prototype = MakePrototype();
    ETerrainType barricade("Barricade");
    ETerrainType road("Road");
    EGenericObject* o = Object(kActorObject);
    EGenericObject* unit = Object(kActorPerson);
    o->mPrototype = prototype.get();
    GameObject handle(o), other(unit);
    EXPECT_EQ(handle.GetTerrainFactorFor(&other), 1.0f);
    EXPECT_FALSE(handle.IsBarricade());
    // The slots belong to burn states: slot 0 serves state 1 and slot 1 serves kBurnHalf. The
    // barricade in slot 1 therefore doesn't count until the object is half burnt.
    prototype->mTerrainTypes[1] = &barricade;
    prototype->mTerrainTypes[0] = &road;
    EXPECT_FALSE(handle.IsBarricade());
    o->mBurnState = EGenericObject::kBurnHalf;
    EXPECT_TRUE(handle.IsBarricade());
    o->mBurnState = 3;
    EXPECT_FALSE(handle.IsBarricade()) << "no terrain type for other burn states";
    EXPECT_EQ(handle.GetTerrainFactorFor(&other), 1.0f);
    o->mBurnState = 1;
    // The factor comes from the terrain type of this object and the terrain class of the other
    // one, so the same object may slow two units differently.
    EXPECT_EQ(handle.GetTerrainFactorFor(&other), road.GetFactor(unit->GetTerrainClass()));
    o->mPrototype = nullptr;
}

TEST_F(HandlesTest, NeutralAnswersOfTheEffectAndLinkQueries) {
    EGenericObject* o = Object();
    GameObject handle(o);
    EXPECT_FALSE(handle.ScaleParticleBirthRate(2.0f)) << "not a particle prototype";
    EXPECT_FALSE(handle.SetParticleDirection(0, 0, 1));
    EXPECT_FALSE(handle.IsParticleEffectFinished());
    EXPECT_EQ(handle.GetBlinkerState(), 0);
    EXPECT_EQ(handle.GetHoseSegmentAt(0, 0), 0);
    // Values that are not zero, to show that a query without a hose leaves both arguments as they
    // were.
    VisVector_cl behind(1, 2, 3), ahead(4, 5, 6);
    handle.GetHoseCornerData(0, behind, ahead);
    EXPECT_TRUE(behind == VisVector_cl(1, 2, 3));
    EXPECT_TRUE(ahead == VisVector_cl(4, 5, 6));
    EXPECT_EQ(handle.GetHoseID(), 0);
    EXPECT_FALSE(handle.GetHoseEndObject().IsValid());
    // A missing child has a null name and not an empty one, so the result must be tested before it
    // is used as text.
    EXPECT_EQ(handle.GetChildName(3), nullptr);
    EXPECT_TRUE(handle.GetChildPositionByName("Door") == VisVector_cl(0, 0, 0));
    EXPECT_EQ(GameObject().GetContainingHouseID(), -1);
    EXPECT_TRUE(GameObject().LocalToWorld(VisVector_cl(1, 2, 3)) == VisVector_cl(1, 2, 3));
    EXPECT_FALSE(handle.HasInterruptibleAction()) << "no action";
    EXPECT_FALSE(handle.IsWaiting());

    EGenericObject* kept = Object();
    // The second identifier belongs to no actor. It still gets its place in the list, as an
    // invalid handle, so the count is 2 and each entry needs a validity test.
    o->mAttachedIds = {kept->mID, 4242};
    GameObjectList attached = handle.GetAttachedObjects();
    ASSERT_EQ(attached.GetCount(), 2);
    EXPECT_EQ(attached.Get(0)->mObject, kept);
    ASSERT_NE(attached.Get(1), nullptr);
    EXPECT_FALSE(attached.Get(1)->IsValid());
    o->mAttachedIds.clear();
}

TEST_F(HandlesTest, EquipmentRemovalCarryingAndEffectFlags) {
    auto* person = static_cast<EPerson*>(Object(kActorPerson, u"Firefighter"));
    person->mEquipment = 64;
    GameObject handle(person);
    handle.RemoveEquipmentAndHoses();
    EXPECT_EQ(person->mEquipment, 0);
    EXPECT_FALSE(handle.HasEquipment());

    EXPECT_FALSE(handle.IsCarrying());
    // Carrying has two sources: a carried person's identifier, where -1 means none, or anything in
    // the list of attached objects. Each is tested with the other one empty.
    person->mCarriedPersonId = 7;
    EXPECT_TRUE(handle.IsCarrying());
    person->mCarriedPersonId = -1;
    person->mAttachedIds = {3};
    EXPECT_TRUE(handle.IsCarrying());
    person->mAttachedIds.clear();

    EXPECT_FALSE(handle.WasAffected());
    person->mHitByEffect = 1;
    EXPECT_TRUE(handle.WasAffected());

    EGenericObject* wreck = Object(kActorObject);
    GameObject car(wreck);
    // The flag and the name must both be set. The name is left in place when the flag is cleared
    // below, so either one alone gives false.
    wreck->mHasEnclosedPerson = true;
    EXPECT_FALSE(car.HasEnclosedPerson()) << "flag without a person";
    wreck->mEnclosedPersonName = u"Driver";
    EXPECT_TRUE(car.HasEnclosedPerson());
    wreck->mHasEnclosedPerson = false;
    EXPECT_FALSE(car.HasEnclosedPerson());

    // Kinds outside 0..2 reach nobody, and an invalid handle does nothing.
    handle.ContaminatePersonsInRadius(5, 1000.0f);
    GameObject().ContaminatePersonsInRadius(0, 1000.0f);
    GameObject().RemoveEquipmentAndHoses();
}

TEST_F(HandlesTest, ComputePlacementWritesTheHeightBackAndKeepsTheRotation) {
    objecttest::SetSlope(0.5f, 100.0f);
    EGenericObject* o = Object();
    o->mEntity = MakeEntity(VisVector_cl(-50, -50, 0), VisVector_cl(50, 50, 100));
    o->mPlacementMode = EGenericObject::kPlaceAxisAligned;
    o->mHeightOffset = 7.0f;
    const VisMatrix3x3_cl tilted = VisMath_cl::EulerToMatrix(40, 20, 10);
    o->mRotation = tilted;
    GameObject handle(o);
    float z = -1.0f;
    EXPECT_TRUE(handle.ComputePlacement(200.0f, 64.0f, z));
    // The ground rises by 0.5 per unit of x from 100 at the origin: 100 + 100 + 7 of height offset
    // = 207. The y of 64 plays no part.
    EXPECT_NEAR(z, 100.0f + 0.5f * 200.0f + 7.0f, 1e-3);
    EXPECT_TRUE(o->mRotation == tilted) << "the computed rotation is dropped";
    float untouched = 5.0f;
    EXPECT_FALSE(GameObject().ComputePlacement(0, 0, untouched));
    EXPECT_EQ(untouched, 5.0f);

    GameObject copy(Object());
    copy.CopyPlacement(&handle);
    EXPECT_EQ(copy.mObject->mPlacementMode, EGenericObject::kPlaceAxisAligned);
    EXPECT_EQ(copy.mObject->mHeightOffset, 7.0f);
    GameObject none;
    // The mode is cleared first, so that a copy from the invalid handle would be noticed if it
    // changed anything.
    copy.ClearPlacementMode();
    copy.CopyPlacement(&none);
    EXPECT_EQ(copy.mObject->mPlacementMode, EGenericObject::kPlaceNone);
    o->mEntity = nullptr;
}

TEST_F(HandlesTest, SelectionFlagsCommandsAndOwners) {
    EGenericObject* o = Object(kActorPerson, u"Medic");
    GameObject handle(o);
    EXPECT_FALSE(handle.Deselect()) << "not selected";
    // The result tells whether the object was selected before the call, not whether selecting
    // worked. The first call gives false and the object is selected all the same.
    EXPECT_FALSE(handle.Select());
    ASSERT_TRUE(handle.IsSelected());
    EXPECT_TRUE(handle.Select()) << "selected already";
    EXPECT_TRUE(handle.Deselect());
    EXPECT_FALSE(handle.IsSelected());

    o->mObjectFlags = EGenericObject::kFlagHidden | 0x4;
    // One common bit is enough: of 0x4 and 0x100 only 0x4 is set, and the answer is true. To
    // require several flags, ask for each in turn.
    EXPECT_TRUE(handle.HasFlags(0x4 | 0x100));
    EXPECT_FALSE(handle.HasFlags(0x100));
    handle.ClearFlags();
    EXPECT_EQ(handle.GetFlags(), 0u);
    handle.AddFlags(0x10);
    // Toggling works bit by bit: 0x10 was set and goes out, 0x01 was not and comes in, which
    // leaves 0x1.
    handle.ToggleFlags(0x11);
    EXPECT_EQ(handle.GetFlags(), 0x1u);

    EXPECT_TRUE(handle.AssignCommand("Heal"));
    EXPECT_FALSE(GameObject().AssignCommand("Heal"));
    o->mCommands[1].push_back({nullptr, true});
    o->mCommands[2].push_back({nullptr, true});
    o->mCommandsEnabled = true;
    // Cleared so that the check below shows DisableAllCommands reporting the change itself. It
    // switches off the single entries under both keys, not the object as a whole.
    o->mCommandsChanged = false;
    handle.DisableAllCommands();
    EXPECT_TRUE(o->mCommandsEnabled) << "the object-wide switch stays";
    EXPECT_TRUE(o->mCommandsChanged);
    for (auto& [key, entries] : o->mCommands)
        for (auto& entry : entries) EXPECT_FALSE(entry.mEnabled) << key;
    o->mCommands.clear();

    // Single player: no owners.
    o->mOwnerPlayer = 2;
    // The field says 2, but without multiplayer the handle answers -1, and setting an owner is
    // ignored too, so the field keeps its 2.
    EXPECT_EQ(handle.GetOwnerPlayer(), -1);
    handle.SetOwnerPlayer(1);
    EXPECT_EQ(o->mOwnerPlayer, 2);
    EXPECT_TRUE(handle.IsInsideMapBounds()) << "no bounds";
}

TEST_F(HandlesTest, PrototypeTextsStayUntilTheSamePrototypeIsAskedAgain) {
    auto first = MakePrototype();
    auto second = MakePrototype();
    first->mName = u"Hydrant 1";
    second->mName = u"Jump Pad 02";
    GameObject a(Object()), b(Object());
    a.mObject->mPrototype = first.get();
    b.mObject->mPrototype = second.get();
    // Both texts are fetched before either is compared. If all prototypes shared one buffer, the
    // second call would overwrite the first name.
    const char* nameA = a.GetPrototypeName();
    const char* nameB = b.GetPrototypeName();
    EXPECT_STREQ(nameA, "Hydrant 1");
    EXPECT_STREQ(nameB, "Jump Pad 02");
    EXPECT_STREQ(a.GetPrototypeFileName(), "mod:Prototypes/test.q4p");
    EXPECT_EQ(GameObject().GetPrototypeName(), nullptr);
    a.mObject->mPrototype = nullptr;
    b.mObject->mPrototype = nullptr;

    GameObject c(Object());
    GetConsole()->Clear();
    c.mObject->mPosition = VisVector_cl(1, 2, 3, 1);
    // The given text is used as the name of the object in the printed lines, which have the form
    // of script calls that would restore the transform.
    c.PrintTransform("crate");
    BLString** lines = GetConsole()->GetLines();
    std::vector<std::string> printed;
    for (int i = 0; i < BLConsole::kLines; ++i)
        if (lines[i] && !lines[i]->IsEmpty()) printed.push_back(lines[i]->GetText());
    EXPECT_EQ(printed, (std::vector<std::string>{
                           "crate.SetPosition(1.000000, 2.000000, 3.000000)",
                           "crate.SetRotation(1.000000, 0.000000, 0.000000, 0.000000, 1.000000, 0.000000, "
                           "0.000000, 0.000000, 1.000000)"}));
}

TEST_F(HandlesTest, ACopyOfAHandleWhoseObjectLeftTheSceneStaysInvalid) {
    EGenericObject* o = Object(kActorObject, u"Crate");
    GameObject handle(o);
    // The list makes its own handle of the crate while it is still in the scene, so the removal
    // leaves two separate handles to a freed object.
    GameObjectList list("Crate");
    ASSERT_EQ(list.GetCount(), 1);
    (*scene)->RemoveActor(o);
    // Neither copy reads the freed object (the sanitizer would see it).
    GameObject copy(handle);
    GameObjectList listCopy(list);
    EXPECT_FALSE(copy.IsValid());
    EXPECT_EQ(copy.GetID(), 0);
    // The copy takes over the stored identifier even though GetID answers 0 for it. Read mID to
    // learn which object was meant, GetID to learn whether it is still there.
    EXPECT_EQ(copy.mID, handle.mID);
    // Copying keeps the place of an invalid entry, so the indexes of the copy match those of the
    // source.
    ASSERT_EQ(listCopy.GetCount(), 1);
    EXPECT_FALSE(listCopy.Get(0)->IsValid());
}

} // namespace
