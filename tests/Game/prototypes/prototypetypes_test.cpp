// Person, vehicle and open-house prototypes: their own keys, child arrays and copies.

#include "Game/particles/ParticleManager.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/prototypes/terraintype.h"
#include "Game/prototypes/terraintypes.h"
#include "prototypetestutil.h"

#include <gtest/gtest.h>

#include <limits>

using namespace prototest;

namespace {

// Each test writes small prototype files into a temporary modification folder, builds person,
// vehicle or open-house prototypes from them, and checks the parsed fields, the child records,
// what Save writes back and what a copy keeps. Prototypes are built directly from a path when only
// parsing matters, and through the prototype manager after a Rescan when child records have to
// resolve to other files. The manager, terrain types, particle manager and scene queries are
// shared by the whole process, so the fixture sets them up before each test and resets them
// afterwards. The helper below stands in for the scene's material lookup and accepts two names,
// which lets tests provoke the fallback material.
bool OnlyWoodAndSteel(const char* name) {
    return BLString(name) == "Wood" || BLString(name) == "Steel";
}

class PrototypeTypesTest : public ::testing::Test {
protected:
    void SetUp() override {
        EPrototypeManager::DestroyInstance();
        mod.WriteXml("Specs/terrain.xml",
                     R"(<t><terrain name="Barricade"/><terrain name="Barricade No Shootblocker"/>
          <terrain name="Road Block"/></t>)");
        // Must run before a prototype is built: the person test expects its terrain pointers to
        // resolve to one of these three entries.
        GetTerrainTypes()->Load();
        mod.MakeDir("Prototypes/Persons/Civil");
        mod.MakeDir("Prototypes/Vehicles/Fire");
        mod.MakeDir("Prototypes/OpenHouses/Villa");
        // The explosion effects prototypes precache.
        for (const char* effect : {"explosioncar01", "explosioncar02", "explosion_tanker"})
            mod.WriteXml(std::string("Emitters/") + effect + ".xml", "<effect/>");
        // Only the material query is filled in. A prototype that asks for a material other than
        // the two accepted falls back to its class default, "Person" or "Car" in the tests below.
        EPrototypeSceneQueries queries;
        queries.hasMaterial = OnlyWoodAndSteel;
        SetPrototypeSceneQueries(queries);
    }
    void TearDown() override {
        // The queries are global, so an empty set goes back in before the next test.
        SetPrototypeSceneQueries({});
        EPrototypeManager::DestroyInstance();
        ParticleManager::DestroyInstance();
        GetTerrainTypes()->Clear();
    }
    TempMod mod;
};

TEST_F(PrototypeTypesTest, PersonKeys) {
    ScopedLoadBinary text(0);
    mod.WriteXml("Prototypes/Persons/Civil/a.q4p",
                 R"(<Prototype TerrainNameN="Road Block" TerrainNameHB="Road Block"
      Gender="1" Role="4" SquadType="2" Material="Wood" AnimalRole="3">
      <Resistance><Type index="0" value="5"/><Type index="7" value="2.9"/><Type index="8" value="9"/><Type index="3"/></Resistance>
      </Prototype>)");
    // Voice="0" is there to tell a real zero from an absent key, which reads as -1 in the first
    // person.
    mod.WriteXml("Prototypes/Persons/Civil/b.q4p", R"(<Prototype Voice="0" Material="Plastic"/>)");
    EPrototypePerson a(u"Civil", u"mod:Prototypes/Persons/Civil/a.q4p");
    EPrototypePerson b(u"Civil", u"mod:Prototypes/Persons/Civil/b.q4p");
    EXPECT_EQ(a.GetClassCode(), EPrototype::kPerson);
    EXPECT_EQ(a.mTerrainClass, 0); // from the file ("TerrainClass" absent)
    // The file asks for "Road Block", which is loaded and could be found, yet all three slots hold
    // "Barricade No Shootblocker". The terrain names in a person's file therefore do not decide
    // its terrain.
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(a.mTerrainTypes[i], nullptr);
        EXPECT_EQ(a.mTerrainTypes[i]->GetName(), "Barricade No Shootblocker") << i;
    }
    EXPECT_EQ(a.mVoice, -1);
    EXPECT_EQ(b.mVoice, 0);
    EXPECT_EQ(a.mGender, 1);
    EXPECT_EQ(a.mRole, 4);
    EXPECT_EQ(a.mSquadType, 2);
    EXPECT_EQ(a.mAnimalRole, 3);
    EXPECT_FLOAT_EQ(a.mResistances[0], 5.0f);
    EXPECT_FLOAT_EQ(a.mResistances[7], 2.9f);
    // Entry 3 has an index but no value, and reads as 0.
    EXPECT_FLOAT_EQ(a.mResistances[3], 0.0f);
    EXPECT_EQ(a.mMaterial, "Wood");
    EXPECT_EQ(b.mMaterial, "Person"); // the scene does not hold "Plastic"

    // Text writes whole resistances, binary floats.
    a.mFilePath = u"mod:Prototypes/Persons/Civil/c.q4p";
    // Save writes to mFilePath, so changing the path first sends the output to c.q4p and leaves
    // a.q4p as it was.
    ASSERT_TRUE(a.Save());
    EPrototypePerson c(u"Civil", u"mod:Prototypes/Persons/Civil/c.q4p");
    // The text form cuts the fraction off and does not round: 2.9 is read back as 2, not 3.
    EXPECT_FLOAT_EQ(c.mResistances[7], 2.0f);
    EXPECT_EQ(c.mRole, 4);
    // Takes over from the text setting above, so the next Save overwrites c.q4p in binary form and
    // the next constructor reads it that way.
    ScopedLoadBinary binary(2);
    ASSERT_TRUE(a.Save());
    EPrototypePerson d(u"Civil", u"mod:Prototypes/Persons/Civil/c.q4p");
    // The earlier text save did not touch the value in memory. It is still 2.9 in the source
    // object, so the binary file can carry it in full.
    EXPECT_FLOAT_EQ(d.mResistances[7], 2.9f);
    EXPECT_EQ(d.mMaterial, "Wood");
    EXPECT_EQ(d.mTerrainTypes[0]->GetName(), "Barricade No Shootblocker");

    // A resistance beyond an integer is written as the nearest one.
    ScopedLoadBinary textAgain(0);
    // Converting a float outside the integer range is undefined in C++, so the writer has to clamp
    // first. 1e10 must end at the largest 32-bit integer and minus infinity at the smallest.
    a.mResistances[1] = 1e10f;
    a.mResistances[2] = -std::numeric_limits<float>::infinity();
    ASSERT_TRUE(a.Save());
    // The raw text is searched because a float cannot hold 2147483647 exactly; reading the file
    // back would hide an error of one.
    const std::string saved = mod.ReadUtf16("Prototypes/Persons/Civil/c.q4p");
    EXPECT_NE(saved.find(R"(index="1" value="2147483647")"), std::string::npos) << saved;
    EXPECT_NE(saved.find(R"(index="2" value="-2147483648")"), std::string::npos) << saved;
    a.mResistances[1] = a.mResistances[2] = 0.0f;

    EPrototypePerson copy(a);
    EXPECT_EQ(copy.mRole, 4);
    EXPECT_FLOAT_EQ(copy.mResistances[0], 5.0f);
    EXPECT_EQ(copy.mAnimalRole, 3);
    // The New tag builds a prototype without reading a file, so the class default of 9 survives
    // here, while a file that lacks the key gives 0. The terrain slots are filled either way.
    EPrototypePerson fresh(u"Civil", u"New", u"mod:x.q4p", EPrototype::New{});
    EXPECT_EQ(fresh.mTerrainClass, 9);
    EXPECT_EQ(fresh.mTerrainTypes[2]->GetName(), "Barricade No Shootblocker");
}

// Shared by two tests. The second wheel entry has neither ID nor Filename and must not reach
// mWheels. The Explosion element names a wreck but no emitter, so the effect has to come from a
// default.
const char* kVehicle =
    R"(<Prototype Sound="3" Gender="1" TaskType="7" NumPassengers="4" SmokeLevelDuration="1.0"
  Driver="mod:Prototypes/Persons/Civil/driver.q4p" ResistanceShot="0.5" Material="Steel">
  <Wheels><Child Type="2" ID="41" Filename="mod:w.q4p"/><Child Type="5"/></Wheels>
  <Doors><Child Type="3" ID="42" Filename="mod:d.q4p"><Door ActionType="6"/></Child></Doors>
  <Superstructures><Child Type="4" ID="43" Filename="mod:s.q4p"/></Superstructures>
  <Explosion Wreck="mod:Prototypes/Objects/Wrecks/wreck_tlf.q4p"/></Prototype>)";

TEST_F(PrototypeTypesTest, VehicleKeysAndForms) {
    ScopedLoadBinary text(0);
    mod.WriteXml("Prototypes/Vehicles/Fire/tlf.q4p", kVehicle);
    // Built directly and not through the manager, so the wheel, door and superstructure records
    // stay although their files do not exist. Loading through the manager drops such records, as
    // the dependency test shows.
    EPrototypeVehicle v(u"Fire", u"mod:Prototypes/Vehicles/Fire/tlf.q4p");
    EXPECT_FALSE(v.mReflection); // the file's value: absent reads as off
    EXPECT_EQ(v.mSound, 3);
    EXPECT_EQ(v.mGender, 1);
    EXPECT_EQ(v.mTaskType, 7);
    EXPECT_EQ(v.mNumPassengers, 4);
    EXPECT_EQ(v.mNumTransports, 0);
    EXPECT_FLOAT_EQ(v.mShotResistance, 0.5f);
    EXPECT_EQ(v.mMaterial, "Steel");
    EXPECT_EQ(v.mDriver, u"mod:Prototypes/Persons/Civil/driver.q4p");
    EXPECT_FLOAT_EQ(v.mSmokeLevelDuration, 1.0f); // text form
    // The wreck name is the path without folders and extension: ".../Wrecks/wreck_tlf.q4p" gives
    // "wreck_tlf".
    EXPECT_EQ(v.GetWreckName(), u"wreck_tlf");
    ASSERT_EQ(v.mWheels.size(), 1u);
    ASSERT_EQ(v.mDoors.size(), 1u);
    ASSERT_EQ(v.mSuperstructures.size(), 1u);
    EXPECT_EQ(static_cast<EPrototypeDoor*>(v.mDoors[0].get())->mActionType, 6);
    // One ID lookup covers the separate child lists and returns the record itself, not a copy.
    EXPECT_EQ(v.FindChildByID(41), v.mWheels[0].get());
    EXPECT_EQ(v.FindChildByID(43), v.mSuperstructures[0].get());
    EXPECT_TRUE(ParticleManager::Instance().IsEffectLoaded("explosioncar01")); // no "Explosion" emitter

    // Saved as text, read as binary: 1.0 becomes 1.5; absent gives 1.5 in binary.
    ScopedLoadBinary binary(2);
    mod.WriteXml("Prototypes/Vehicles/Fire/plain.q4p", R"(<Prototype Material="Gold"/>)");
    // Forgets the effect loaded for the first vehicle; otherwise the check below would pass even
    // if this constructor precached nothing.
    ParticleManager::Instance().Clear();
    EPrototypeVehicle plain(u"Fire", u"mod:Prototypes/Vehicles/Fire/plain.q4p");
    EXPECT_FLOAT_EQ(plain.mSmokeLevelDuration, 1.0f); // fell back to the text reader
    // "Gold" is not a known material, and vehicles fall back to "Car" where persons fall back to
    // "Person".
    EXPECT_EQ(plain.mMaterial, "Car");
    EXPECT_EQ(plain.mSound, -1);
    EXPECT_TRUE(ParticleManager::Instance().IsEffectLoaded("explosioncar01"));
    ASSERT_TRUE(v.Save()); // binary form under the same ".q4p" name
    // Both effect checks below depend on this. The default effect goes with the form that was
    // read, "explosioncar01" for text and "explosioncar02" for binary, and a leftover from the
    // previous vehicle would blur that.
    ParticleManager::Instance().Clear();
    EPrototypeVehicle b(u"Fire", u"mod:Prototypes/Vehicles/Fire/tlf.q4p");
    EXPECT_FLOAT_EQ(b.mSmokeLevelDuration, 1.5f);
    EXPECT_TRUE(ParticleManager::Instance().IsEffectLoaded("explosioncar02"));
    EXPECT_FALSE(ParticleManager::Instance().IsEffectLoaded("explosioncar01"));
    EXPECT_EQ(b.mWreck, v.mWreck);
    EXPECT_EQ(b.mWheels.size(), 1u);
    EXPECT_EQ(b.mNumPassengers, 4);

    // A named emitter is precached by its file name.
    v.mExplosionEmitter = u"mod:Effects/explosion_tanker.xml";
    ASSERT_TRUE(v.Save());
    EPrototypeVehicle e(u"Fire", u"mod:Prototypes/Vehicles/Fire/tlf.q4p");
    // Folder and extension are stripped, so "mod:Effects/explosion_tanker.xml" loads the effect
    // the fixture wrote under Emitters.
    EXPECT_TRUE(ParticleManager::Instance().IsEffectLoaded("explosion_tanker"));
    EXPECT_EQ(e.mWreck, v.mWreck); // "Wreck" joined the base part's "Explosion"

    // A file that cannot be read keeps 12.0.
    EPrototypeVehicle missing(u"Fire", u"mod:Prototypes/Vehicles/Fire/none.q4p");
    // Three outcomes exist for the duration when no value is given: 1.0 from a text file, 1.5 from
    // a binary file and 12.0 when nothing was read. Reflection behaves alike: a file without the
    // key turns it off, while no file leaves it on.
    EXPECT_FLOAT_EQ(missing.mSmokeLevelDuration, 12.0f);
    EXPECT_TRUE(missing.mReflection); // vehicles default to reflections
}

TEST_F(PrototypeTypesTest, VehicleCopyAndEditing) {
    ScopedLoadBinary text(0);
    mod.WriteXml("Prototypes/Vehicles/Fire/tlf.q4p", kVehicle);
    // Held by pointer so that the source can be destroyed while the copy is still being examined.
    auto v = std::make_unique<EPrototypeVehicle>(u"Fire", u"mod:Prototypes/Vehicles/Fire/tlf.q4p");
    // The file has no such key and would give 0, so a 2 in the copy can only come from the object
    // in memory.
    v->mNumTransports = 2;
    EPrototypeVehicle copy(*v);
    EXPECT_EQ(copy.mNumPassengers, 4);
    EXPECT_EQ(copy.mNumTransports, 2);
    EXPECT_FLOAT_EQ(copy.mSmokeLevelDuration, 1.0f);
    ASSERT_EQ(copy.mDoors.size(), 1u);
    // Child records are cloned, not shared. The clone must also keep its derived type, as the cast
    // on the next line relies on it.
    EXPECT_NE(copy.mDoors[0].get(), v->mDoors[0].get());
    EXPECT_EQ(static_cast<EPrototypeDoor*>(copy.mDoors[0].get())->mActionType, 6);
    // With the source gone, reading the wheel's ID shows that the copy does not lean on the
    // source's records.
    v.reset();
    EXPECT_EQ(copy.mWheels[0]->mId, 41);

    EPrototypeChild* wheel = copy.AddWheel(&copy);
    EXPECT_EQ(wheel->mType, EPrototypeChild::kWheel);
    // The list decides the record's class: adding through AddWheel yields the wheel type, whatever
    // prototype is passed in.
    EXPECT_NE(dynamic_cast<EPrototypeVehicleWheel*>(wheel), nullptr);
    EXPECT_EQ(copy.AddDoor(&copy)->mType, EPrototypeChild::kDoor);
    EXPECT_EQ(copy.AddSuperstructure(&copy)->mType, EPrototypeChild::kSuperstructure);
    copy.RemoveWheel(wheel);
    EXPECT_EQ(copy.mWheels.size(), 1u);
    // The pointer is no longer in the list, so this call must change nothing. The wheel with ID 41
    // stays and the size remains 1.
    copy.RemoveWheel(wheel);
    EXPECT_EQ(copy.mWheels.size(), 1u);
    // The driver is stored as the prototype's file path, not as a pointer; null clears the path.
    copy.SetDriver(&copy);
    EXPECT_EQ(copy.mDriver, u"mod:Prototypes/Vehicles/Fire/tlf.q4p");
    copy.SetDriver(nullptr);
    EXPECT_TRUE(copy.mDriver.IsEmpty());
}

TEST_F(PrototypeTypesTest, VehicleDependenciesFollowSuperstructures) {
    ScopedLoadBinary text(0);
    mod.WriteXml("Prototypes/Vehicles/Fire/dlk.q4p", R"(<Prototype>
      <Doors><Child Type="3" Filename="mod:Prototypes/Vehicles/Fire/dlk_door.q4p"/></Doors>
      <Superstructures><Child Type="4" Filename="mod:Prototypes/Vehicles/Fire/dlk_super.q4p"/></Superstructures>
      <Wheels><Child Type="2" Filename="mod:Prototypes/Vehicles/Fire/dlk_missing_wheel.q4p"/></Wheels></Prototype>)");
    mod.WriteXml("Prototypes/Vehicles/Fire/dlk_door.q4p", "<Prototype/>");
    mod.WriteXml("Prototypes/Vehicles/Fire/dlk_super.q4p", R"(<Prototype>
      <Child Filename="mod:Prototypes/Vehicles/Fire/dlk_wheel1.q4p"/><Child Filename="mod:Prototypes/Vehicles/Fire/dlk_wheel2.q4p"/>
      </Prototype>)");
    mod.WriteXml("Prototypes/Vehicles/Fire/dlk_wheel1.q4p", "<Prototype/>");
    mod.WriteXml("Prototypes/Vehicles/Fire/dlk_wheel2.q4p", "<Prototype/>");
    // The manager has to scan again to learn of the files just written; only then can child paths
    // resolve.
    GetPrototypeManager()->Rescan();
    auto* v = dynamic_cast<EPrototypeVehicle*>(
        GetPrototypeManager()->GetPrototype(u"mod:Prototypes/Vehicles/Fire/dlk.q4p"));
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->mWheels.empty()); // unresolved: dropped
    std::vector<BLWString> deps;
    EXPECT_TRUE(v->CollectDependencies(deps));
    // The list is depth first: the door, the superstructure, then the two wheels that the
    // superstructure's own file names. The missing wheel was dropped at loading and does not
    // appear.
    ASSERT_EQ(deps.size(), 4u);
    EXPECT_EQ(deps[0], u"mod:Prototypes/Vehicles/Fire/dlk_door.q4p");
    EXPECT_EQ(deps[1], u"mod:Prototypes/Vehicles/Fire/dlk_super.q4p");
    EXPECT_EQ(deps[2], u"mod:Prototypes/Vehicles/Fire/dlk_wheel1.q4p");
    EXPECT_EQ(deps[3], u"mod:Prototypes/Vehicles/Fire/dlk_wheel2.q4p");

    // Precaching keeps the whole tree.
    GetPrototypeManager()->UnloadUnkeptPrototypes();
    ASSERT_TRUE(GetPrototypeManager()->PrecacheSinglePrototype(u"mod:Prototypes/Vehicles/Fire/dlk.q4p"));
    for (const BLWString& d : deps) EXPECT_TRUE(GetPrototypeManager()->IsKept(d)) << d.ToNarrow().GetText();
}

TEST_F(PrototypeTypesTest, OpenHouseDoorsAndJumppad) {
    ScopedLoadBinary text(0);
    mod.WriteXml("Prototypes/OpenHouses/Villa/villa_floor.q4p", R"(<Prototype>
      <Doors><Child Type="3" ID="51"><Door Entrance="0"/></Child><Child Type="3" ID="52"><Door Entrance="1"/></Child>
      <Child Type="3" ID="53"><Door Entrance="1"/></Child></Doors>
      <JumppadTarget IsUsed="1" PosX="10" PosY="20" PosZ="30" m00="2" m04="3"/></Prototype>)");
    EPrototypeHouse h(u"Villa", u"mod:Prototypes/OpenHouses/Villa/villa_floor.q4p");
    // Starts at -1 so that the 1 expected below must have been written by the call.
    int index = -1;
    EPrototypeDoor* entrance = h.GetEntranceDoor(index);
    ASSERT_NE(entrance, nullptr);
    // Doors 52 and 53 are both marked as entrances; the first in list order wins, and index is its
    // position in mDoors.
    EXPECT_EQ(entrance->mId, 52);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(h.FindDoorByID(53), h.mDoors[2].get());
    EXPECT_EQ(h.FindChildByID(51), h.mDoors[0].get());
    EXPECT_TRUE(h.mJumppadTargetUsed);
    EXPECT_FLOAT_EQ(h.mJumppadTargetPosition.z, 30.0f);
    // The matrix keys are flat indices, so m04 is the middle of the diagonal. Keys that are absent
    // keep the identity's value, which is why the last entry is 1 and the others are 0.
    const float expected[9] = {2, 0, 0, 0, 3, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(h.mJumppadTargetRotation[i], expected[i]) << i;

    mod.WriteXml("Prototypes/OpenHouses/Villa/hut_floor.q4p", "<Prototype/>");
    EPrototypeHouse hut(u"Villa", u"mod:Prototypes/OpenHouses/Villa/hut_floor.q4p");
    EXPECT_EQ(hut.GetEntranceDoor(index), nullptr);
    // Without an entrance the index becomes 0, which is also a valid position, so callers have to
    // test the returned pointer.
    EXPECT_EQ(index, 0);
    EXPECT_EQ(h.GetClassCode(), EPrototype::kOpenHouse);
    hut.SetJumppadTarget(VisVector_cl(1, 2, 3), VisMath_cl::EulerToMatrix(90, 0, 0));
    EXPECT_TRUE(hut.mJumppadTargetUsed);
}

TEST_F(PrototypeTypesTest, OpenHouseSaveWritesCeilingAndWallFiles) {
    ScopedLoadBinary text(0);
    mod.WriteXml("Prototypes/OpenHouses/Villa/villa_floor.q4p", R"(<Prototype Name="villa">
      <Ceiling><Child Filename="mod:Prototypes/OpenHouses/Villa/villa_ceiling.q4p"/></Ceiling>
      <Walls><Child Filename="mod:Prototypes/OpenHouses/Villa/villa_wall1.q4p"/>
        <Child Filename="mod:Prototypes/OpenHouses/Villa/villa_wall2.q4p"/></Walls>
      <Doors><Child Type="3" Filename="mod:Prototypes/OpenHouses/Villa/villa_door.q4p"/></Doors></Prototype>)");
    mod.WriteXml("Prototypes/OpenHouses/Villa/villa_ceiling.q4p", "<Prototype Name=\"ceiling\"/>");
    mod.WriteXml("Prototypes/OpenHouses/Villa/villa_wall1.q4p", "<Prototype Name=\"wall1\"/>");
    mod.WriteXml("Prototypes/OpenHouses/Villa/villa_wall2.q4p", "<Prototype Name=\"wall2\"/>");
    mod.WriteXml("Prototypes/OpenHouses/Villa/villa_door.q4p", "<Prototype Name=\"door\"/>");
    GetPrototypeManager()->Rescan();
    auto* h = dynamic_cast<EPrototypeHouse*>(
        GetPrototypeManager()->GetPrototype(u"mod:Prototypes/OpenHouses/Villa/villa_floor.q4p"));
    ASSERT_NE(h, nullptr);
    ASSERT_NE(h->mCeiling, nullptr);
    ASSERT_EQ(h->mWalls.size(), 2u);
    ASSERT_EQ(h->mDoors.size(), 1u);
    std::vector<BLWString> deps;
    h->CollectDependencies(deps);
    // Ceiling first, then the two walls, then the door.
    ASSERT_EQ(deps.size(), 4u);
    EXPECT_EQ(deps[0], u"mod:Prototypes/OpenHouses/Villa/villa_ceiling.q4p");
    EXPECT_EQ(deps[3], u"mod:Prototypes/OpenHouses/Villa/villa_door.q4p");

    // Saving rewrites ceiling and walls (they gain the writer's attributes), not the door.
    ASSERT_TRUE(h->Save());
    EXPECT_NE(mod.ReadUtf16("Prototypes/OpenHouses/Villa/villa_ceiling.q4p").find("Version=\"258\""),
              std::string::npos);
    EXPECT_NE(mod.ReadUtf16("Prototypes/OpenHouses/Villa/villa_wall1.q4p").find("Version=\"258\""),
              std::string::npos);
    EXPECT_NE(mod.ReadUtf16("Prototypes/OpenHouses/Villa/villa_wall2.q4p").find("Version=\"258\""),
              std::string::npos);
    // The hand-written files carry no Version attribute, so its absence shows that Save left the
    // door's file alone.
    EXPECT_EQ(mod.ReadUtf16("Prototypes/OpenHouses/Villa/villa_door.q4p").find("Version"), std::string::npos);
    // The source file had no such element; the writer adds it even for a house that never set a
    // target.
    EXPECT_NE(mod.ReadUtf16("Prototypes/OpenHouses/Villa/villa_floor.q4p").find("JumppadTarget"),
              std::string::npos);

    // A copy has its own records and outlives its source.
    EPrototypeHouse copy(*h);
    EXPECT_NE(copy.mCeiling.get(), h->mCeiling.get());
    EXPECT_NE(copy.mWalls[0].get(), h->mWalls[0].get());
    EXPECT_NE(dynamic_cast<EPrototypeDoor*>(copy.mDoors[0].get()), nullptr);
    // Takes the source prototype out of the manager; h is not used again, and the checks that
    // follow read only the copy.
    EXPECT_TRUE(GetPrototypeManager()->RemovePrototype(h, false));
    EXPECT_EQ(copy.mWalls.size(), 2u);
    EXPECT_EQ(copy.mCeiling->mFileName, u"mod:Prototypes/OpenHouses/Villa/villa_ceiling.q4p");
    EXPECT_EQ(copy.GetName(), u"villa");

    // An unresolved ceiling is dropped by validation.
    mod.WriteXml("Prototypes/OpenHouses/Villa/shed_floor.q4p", R"(<Prototype>
      <Ceiling><Child Filename="mod:Prototypes/OpenHouses/Villa/nothing.q4p"/></Ceiling></Prototype>)");
    GetPrototypeManager()->Rescan();
    auto* shed = dynamic_cast<EPrototypeHouse*>(
        GetPrototypeManager()->GetPrototype(u"mod:Prototypes/OpenHouses/Villa/shed_floor.q4p"));
    ASSERT_NE(shed, nullptr);
    // A house has a single ceiling slot, so dropping the record leaves it null, where a wall or
    // door would leave its list.
    EXPECT_EQ(shed->mCeiling, nullptr);
}

// Save also writes the prototypes behind the ceiling and walls, and here both lead back to the
// house being saved. The call has to end instead of following that loop, and the file must still
// hold the house's own form with its Ceiling element.
TEST_F(PrototypeTypesTest, OpenHouseWhoseCeilingNamesItselfSavesOnce) {
    ScopedLoadBinary text(0);
    mod.WriteXml("Prototypes/OpenHouses/Villa/odd_floor.q4p", R"(<Prototype>
      <Ceiling><Child Filename="mod:Prototypes/OpenHouses/Villa/odd_floor.q4p"/></Ceiling>
      <Walls><Child Filename="mod:Prototypes/OpenHouses/Villa/odd_floor.q4p"/></Walls></Prototype>)");
    GetPrototypeManager()->Rescan();
    auto* h = dynamic_cast<EPrototypeHouse*>(
        GetPrototypeManager()->GetPrototype(u"mod:Prototypes/OpenHouses/Villa/odd_floor.q4p"));
    ASSERT_NE(h, nullptr);
    ASSERT_NE(h->mCeiling, nullptr);
    EXPECT_TRUE(h->Save());
    EXPECT_NE(mod.ReadUtf16("Prototypes/OpenHouses/Villa/odd_floor.q4p").find("<Ceiling>"),
              std::string::npos);
}

TEST_F(PrototypeTypesTest, OpenHouseEditing) {
    // No such file exists, so the house starts without children and every record below comes from
    // an editing call.
    EPrototypeHouse h(u"Villa", u"mod:Prototypes/OpenHouses/Villa/new_floor.q4p");
    EPrototype part(EPrototype::kOpenHousePart, u"Walls", u"w", u"mod:w.q4p", EPrototype::New{});
    EPrototype other(EPrototype::kOpenHousePart, u"Ceilings", u"c", u"mod:c.q4p", EPrototype::New{});
    h.SetCeiling(&part);
    // Kept to show that setting another ceiling reuses the record, so its address and ID stay
    // valid for whoever holds them.
    EPrototypeChild* ceiling = h.mCeiling.get();
    h.SetCeiling(&other);
    EXPECT_EQ(h.mCeiling.get(), ceiling); // the record is pointed elsewhere
    EXPECT_EQ(h.mCeiling->mFileName, u"mod:c.q4p");
    EPrototypeChild* wall = h.AddWall(&part);
    EXPECT_EQ(wall->mType, EPrototypeChild::kPlain);
    EPrototypeChild* door = h.AddDoor(&part);
    // The same part was added as a wall a moment ago with type kPlain; the record's type follows
    // the method used, not the prototype.
    EXPECT_EQ(door->mType, EPrototypeChild::kDoor);
    EXPECT_EQ(h.FindChildByID(ceiling->mId), ceiling);
    h.RemoveWall(wall);
    h.RemoveDoor(door);
    EXPECT_TRUE(h.mWalls.empty());
    EXPECT_TRUE(h.mDoors.empty());
}

} // namespace
