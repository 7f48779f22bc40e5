// Terrain types read from the modification's terrain definition file.

#include "Game/prototypes/terraintype.h"
#include "Game/prototypes/terraintypes.h"
#include "tests/Game/prototypes/prototypetestutil.h"

#include <gtest/gtest.h>

using namespace prototest;

namespace {

// The tests write a terrain definition file into a temporary modification, load it into the one
// shared terrain table, and check lookup, factors and reloading. The last test needs no file: it
// sets factors by hand to find the limits of IsUnrestricted. Because the table outlives a test,
// the fixture clears it each time.
class TerrainTypesTest : public ::testing::Test {
protected:
    void TearDown() override { GetTerrainTypes()->Clear(); }
    prototest::TempMod mod;
};

TEST_F(TerrainTypesTest, ReadsFactorsByClassKey) {
    mod.WriteXml("Specs/terrain.xml", R"(<terrains>
      <terrain name="Road Block"><car value="0.5"/></terrain>
      <terrain name="All"><anything value="1"/><car value="2"/><truck value="3"/><offroad value="4"/>
        <track value="5"/><boat value="6"/><ship value="7"/><diver value="8"/><airplane value="9"/>
        <civilian value="10"/><squad value="11"/><helilanding value="12"/><animal value="13"/>
        <virtualfloor value="14"/><traffic value="15"/><shootable value="16"/><seethrough value="17"/>
        <forcestreet value="18.5abc"/></terrain>
      <terrain name="road block"><car value="9"/></terrain>
      <terrain name="Odd"><car value="x"/><truck/></terrain>
    </terrains>)");
    GetTerrainTypes()->Load();
    // Names compare without regard to case and the first entry wins, so four entries give three
    // types and "Road Block" keeps its car factor of 0.5, not 9.
    EXPECT_EQ(GetTerrainTypes()->GetCount(), 3); // the second "Road Block" is dropped

    ETerrainType* block = GetTerrainTypes()->Find("ROAD BLOCK");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetName(), "Road Block");
    // Classes the entry does not mention have factor 0.
    for (int c = 0; c < ETerrainType::kClassCount; ++c)
        EXPECT_FLOAT_EQ(block->GetFactor(c), c == ETerrainType::kCar ? 0.5f : 0.0f) << c;

    ETerrainType* all = GetTerrainTypes()->Find("All");
    ASSERT_NE(all, nullptr);
    // Index 11 has no key in the file and stays 0, so "squad" with value 11 sits at index 10 and
    // "helilanding" with 12 at index 12. The last value, "18.5abc", is read up to the first
    // character that is not part of the number.
    const float expected[ETerrainType::kClassCount] = {1,  2, 3,  4,  5,  6,  7,  8,  9,    10,
                                                       11, 0, 12, 13, 14, 15, 16, 17, 18.5f};
    for (int c = 0; c < ETerrainType::kClassCount; ++c) EXPECT_FLOAT_EQ(all->GetFactor(c), expected[c]) << c;

    ETerrainType* odd = GetTerrainTypes()->Find("Odd");
    ASSERT_NE(odd, nullptr);
    // Text with no leading number reads as 0.
    EXPECT_FLOAT_EQ(odd->GetFactor(ETerrainType::kCar), 0.0f);
    EXPECT_EQ(GetTerrainTypes()->Find("Missing"), nullptr);
}

TEST_F(TerrainTypesTest, ReloadReplacesAndMissingFileEmpties) {
    mod.WriteXml("Specs/terrain.xml", R"(<t><terrain name="A"/></t>)");
    GetTerrainTypes()->Load();
    EXPECT_NE(GetTerrainTypes()->Find("A"), nullptr);
    mod.WriteXml("Specs/terrain.xml", R"(<t><terrain name="B"/></t>)");
    GetTerrainTypes()->Load();
    EXPECT_EQ(GetTerrainTypes()->Find("A"), nullptr);
    EXPECT_NE(GetTerrainTypes()->Find("B"), nullptr);
    std::filesystem::remove(mod.Disk("Specs/terrain.xml"));
    // The file was removed directly on disk, so cached path lookups are discarded before loading
    // again.
    os::InvalidatePathCache();
    GetTerrainTypes()->Load();
    EXPECT_EQ(GetTerrainTypes()->GetCount(), 0);
}

TEST_F(TerrainTypesTest, UnrestrictedNeedsEveryKeyedFactorAtLeastOne) {
    ETerrainType open("Open");
    // The loop also sets class 11, but that call has no effect, as the check on its factor shows.
    for (int c = 0; c < ETerrainType::kClassCount; ++c) open.SetFactor(c, 1.0f);
    EXPECT_TRUE(ETerrainTypes::IsUnrestricted(open));
    EXPECT_FLOAT_EQ(open.GetFactor(11), 0.0f); // the class without a key stays 0

    ETerrainType slowCars = open;
    // Just below the limit of 1: a single slowed class is enough to make the terrain restricted.
    slowCars.SetFactor(ETerrainType::kCar, 0.99f);
    EXPECT_FALSE(ETerrainTypes::IsUnrestricted(slowCars));

    ETerrainType noFloor = open;
    // The virtual floor has its own limit: 0 fails, while 0.1 passes below although it is under 1.
    noFloor.SetFactor(ETerrainType::kVirtualFloor, 0.0f);
    EXPECT_FALSE(ETerrainTypes::IsUnrestricted(noFloor));

    ETerrainType lowFloor = open;
    lowFloor.SetFactor(ETerrainType::kVirtualFloor, 0.1f); // only above 0 needed
    EXPECT_TRUE(ETerrainTypes::IsUnrestricted(lowFloor));
}

} // namespace
