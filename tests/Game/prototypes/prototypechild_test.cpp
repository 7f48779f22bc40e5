// Child records and fire children of prototypes, with their soot-patch files.

#include "Game/prototypes/EFireChild.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypemanager.h"
#include "prototypetestutil.h"
#include "re_dodeziz/xml.h"

#include <gtest/gtest.h>

using namespace prototest;

namespace {

// Fixture for tests that read one prototype out of a temporary modification folder. The folder
// object is a member, so it exists before SetUp runs and goes after TearDown, which means the
// manager is destroyed while its files are still there.
class PrototypeChildTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The manager is one shared instance for the whole process. Dropping it before and after
        // each test keeps prototypes found by an earlier test from turning up here, since the
        // tests reuse the same paths.
        EPrototypeManager::DestroyInstance();
        mod.MakeDir("Prototypes/Objects/Misc");
    }
    void TearDown() override { EPrototypeManager::DestroyInstance(); }
    // Writes the XML and builds the prototype straight from the file, without the manager.
    // Children whose files do not exist stay in the list on this path, unlike in
    // ValidationKeepsOrderOfResolvedChildren, where the manager loads the parent.
    std::unique_ptr<EPrototype> LoadText(const std::string& name, const std::string& xml) {
        // Mode 0 selects the text form. The guard lives until the function has returned, so it
        // still holds while the constructor in the return statement reads the file.
        ScopedLoadBinary text(0);
        mod.WriteXml("Prototypes/Objects/Misc/" + name, xml);
        return std::make_unique<EPrototype>(0, u"Misc", W("mod:Prototypes/Objects/Misc/" + name), true);
    }
    TempMod mod;
};

// Each Child element below shows one rule, with other attributes left out on purpose so that the
// defaults can be seen. The file names lead nowhere, which does not matter because the records are
// read without opening them.
TEST_F(PrototypeChildTest, RecordClassesAndDefaults) {
    auto p = LoadText("c.q4p", R"(<Prototype><Children>
      <Child Type="3" ID="21" Name="front door" Filename="mod:door.q4p" PosX="1.5" PosY="-2" PosZ="3" BurnStatus="0"/>
      <Child Type="5" ID="22" Filename="mod:skipped.q4p"/>
      <Child Type="2" ID="23"><VehicleWheel Steering="1"/></Child>
      <Child Type="4" ID="24"><VehicleSuperstructure/></Child>
      <Child Type="1" ID="25" Filename="mod:old.q4p"><Door Entrance="1" OpenAngle="45" AxisX="1"/></Child>
      <Child ID="26" BurnStatus="2" Instantiate="1" WithCollisionBox="1"
        Rotation="0.000 -1.000 0.000 1.000 0.000 0.000 0.000 0.000 1.000"/>
      <Child ID="27" RotX="90" RotY="0" RotZ="0" Rotation="0 0 0 0 0 0 0 0 0"/>
    </Children></Prototype>)");
    // Seven elements give six records. With ID 22 gone, index 0 is ID 21, index 1 is 23, index 2
    // is 24, index 3 is 25, index 4 is 26 and index 5 is 27.
    ASSERT_EQ(p->mChildren.size(), 6u); // type 5 skipped, the rest read in order
    auto* door = dynamic_cast<EPrototypeDoor*>(p->mChildren[0].get());
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->mId, 21);
    EXPECT_EQ(door->mName, u"front door");
    EXPECT_EQ(door->mFileName, u"mod:door.q4p");
    EXPECT_FLOAT_EQ(door->mPosition.x, 1.5f);
    EXPECT_FLOAT_EQ(door->mPosition.y, -2.0f);
    EXPECT_EQ(door->mBurnStatus, 7); // 0 reads as 7
    // No "Door" element: the door's defaults.
    EXPECT_FLOAT_EQ(door->mAxis.x, 0.0f);
    EXPECT_FLOAT_EQ(door->mAxis.z, 1.0f);
    EXPECT_FLOAT_EQ(door->mOpenAngle, 90.0f);
    EXPECT_EQ(door->mDoorType, 0);
    EXPECT_EQ(door->mActionType, 0);
    EXPECT_TRUE(door->mOpenSound.IsEmpty());
    EXPECT_EQ(door->mGroupId, 0);
    EXPECT_FALSE(door->mEntrance);

    auto* wheel = dynamic_cast<EPrototypeVehicleWheel*>(p->mChildren[1].get());
    ASSERT_NE(wheel, nullptr);
    EXPECT_TRUE(wheel->mSteering);
    EXPECT_NE(dynamic_cast<EPrototypeVehicleSuperstructure*>(p->mChildren[2].get()), nullptr);

    auto* old = dynamic_cast<EPrototypeDoor*>(p->mChildren[3].get());
    ASSERT_NE(old, nullptr);
    // Type 1 still yields a door with its Door element read, as the checks below show. The
    // outdated type is only reported, together with the file name of the child.
    EXPECT_TRUE(ConsoleHas("?prototype mod:old.q4p with obsolete type 1"));
    EXPECT_TRUE(old->mEntrance);
    EXPECT_FLOAT_EQ(old->mOpenAngle, 45.0f);
    EXPECT_FLOAT_EQ(old->mAxis.x, 1.0f);
    EXPECT_FLOAT_EQ(old->mAxis.z, 0.0f); // a "Door" element without it: 0

    const EPrototypeChild& plain = *p->mChildren[4];
    EXPECT_EQ(plain.mBurnStatus, 2);
    EXPECT_TRUE(plain.mInstantiate);
    EXPECT_TRUE(plain.mWithCollisionBox);
    EXPECT_FLOAT_EQ(plain.mRotation[1], -1.0f);
    EXPECT_FLOAT_EQ(plain.mRotation[3], 1.0f);

    // The Euler angles win over "Rotation".
    const VisMatrix3x3_cl expected = VisMath_cl::EulerToMatrix(90, 0, 0);
    // The last child has an all-zero Rotation next to RotX="90", so a result equal to the Euler
    // matrix can't have come from the Rotation text.
    EXPECT_TRUE(p->mChildren[5]->mRotation.IsEqual(expected, 1e-5f));

    // The highest ID read is 27, so the next one is at least 28. The counter is shared by the
    // process and may stand higher after other tests, hence no exact value.
    EXPECT_GE(EPrototypeChild::GetNextId(), 28);
    EXPECT_EQ(p->FindChildByID(23), wheel);
    EXPECT_EQ(p->FindChildByID(22), nullptr);
}

// Both loaded prototypes are destroyed at once because their return values are dropped. What stays
// is the shared counter: after IDs 5 and 9, a child added to an unrelated prototype must get 10 or
// more, or two prototypes could hand out the same ID.
TEST_F(PrototypeChildTest, CounterPassesEveryIdReadInAnyPrototype) {
    LoadText("a.q4p", R"(<Prototype><Child ID="5"/></Prototype>)");
    LoadText("b.q4p", R"(<Prototype><Child ID="9"/></Prototype>)");
    EPrototype other(0, u"", u"x", u"mod:x.q4p", EPrototype::New{});
    // The argument is the prototype that the new child stands for. The child takes its file name
    // and its mPrototype pointer from it, and here parent and target are the same object.
    EPrototypeChild* added = other.AddChild(&other);
    EXPECT_GE(added->mId, 10);
    EXPECT_EQ(added->mType, EPrototypeChild::kPlain);
    EXPECT_EQ(added->mFileName, u"mod:x.q4p");
    EXPECT_EQ(added->mPrototype, &other);
    EPrototypeChild* next = other.AddChild(&other);
    EXPECT_EQ(next->mId, added->mId + 1);
    // Removal goes by pointer. The record added later moves up to index 0 and keeps its ID.
    other.RemoveChild(added);
    ASSERT_EQ(other.mChildren.size(), 1u);
    EXPECT_EQ(other.mChildren[0].get(), next);
}

// Types 1 and 3 both make doors, types 0, 2 and 4 make other records, and a type outside 0 to 4
// gives null. A reader of files has to expect that null, as with the skipped type 5 above.
TEST_F(PrototypeChildTest, FactoryOfRecordsByType) {
    const struct {
        int type;
        bool made;
        bool door;
    } cases[] = {{0, true, false}, {1, true, true},   {2, true, false},  {3, true, true},
                 {4, true, false}, {5, false, false}, {-1, false, false}};
    for (const auto& c : cases) {
        std::unique_ptr<EPrototypeChild> r(CreatePrototypeChild(c.type));
        EXPECT_EQ(r != nullptr, c.made) << c.type;
        // A dynamic_cast of a null pointer gives null, so the cases without a record need no check
        // of their own here.
        EXPECT_EQ(dynamic_cast<EPrototypeDoor*>(r.get()) != nullptr, c.door) << c.type;
    }
    std::unique_ptr<EPrototypeChild> door(CreatePrototypeChild(3));
    EXPECT_FALSE(static_cast<EPrototypeDoor*>(door.get())->mEntrance);
    // This message comes from the type 1 case in the loop. The factory is given only the type, so
    // the text has no file name, unlike the one printed while a file is read.
    EXPECT_TRUE(ConsoleHas("?prototype with obsolete type 1"));
}

// Saves one door in the text form and in the binary form, reads each back, and then copies the
// prototype. The values differ from the door's defaults, so a key that is not written or not read
// shows up.
TEST_F(PrototypeChildTest, RecordsSurviveBothFormsAndCopies) {
    EPrototype p(0, u"", u"x", u"mod:Prototypes/Objects/Misc/rt.q4p", EPrototype::New{});
    auto* door = new EPrototypeDoor(&p);
    door->mAxis = VisVector_cl(0, 1, 0);
    door->mOpenAngle = 110.5f;
    door->mDoorType = 1;
    door->mActionType = 4;
    door->mOpenSound = "open.wav";
    door->mCloseSound = "close.wav";
    door->mGroupId = 3;
    door->mEntrance = true;
    door->mRotation = VisMath_cl::EulerToMatrix(30, 0, 0);
    door->mPosition = VisVector_cl(10.25f, 0, 0);
    // The list holds smart pointers and takes over the door here. The raw pointer stays usable
    // below because p outlives every use of it.
    p.mChildren.emplace_back(door);
    for (int form : {0, 2}) {
        // The mode has to cover both the save and the reload. Both passes use the same path, so
        // the second one replaces the text file with the binary one.
        ScopedLoadBinary mode(form);
        ASSERT_TRUE(p.Save());
        EPrototype q(0, u"", u"mod:Prototypes/Objects/Misc/rt.q4p", true);
        ASSERT_EQ(q.mChildren.size(), 1u) << form;
        auto* d = dynamic_cast<EPrototypeDoor*>(q.mChildren[0].get());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->mId, door->mId);
        EXPECT_FLOAT_EQ(d->mAxis.y, 1.0f);
        EXPECT_FLOAT_EQ(d->mOpenAngle, 110.5f);
        EXPECT_EQ(d->mDoorType, 1);
        EXPECT_EQ(d->mActionType, 4);
        EXPECT_EQ(d->mCloseSound, "close.wav");
        EXPECT_EQ(d->mGroupId, 3);
        EXPECT_TRUE(d->mEntrance);
        // The cosine of 30 degrees is 0.8660254, which a short decimal can't hold exactly, so the
        // rotation is compared to within 0.001.
        EXPECT_TRUE(d->mRotation.IsEqual(door->mRotation, 1e-3f));
        // "%.1f" in the text form, a float in the binary form.
        EXPECT_FLOAT_EQ(d->mPosition.x, form == 0 ? 10.2f : 10.25f);
    }
    // The base prototype's copy keeps children as plain records.
    EPrototype copy(p);
    ASSERT_EQ(copy.mChildren.size(), 1u);
    EXPECT_EQ(dynamic_cast<EPrototypeDoor*>(copy.mChildren[0].get()), nullptr);
    // The copied record still says kDoor although the object is no longer an EPrototypeDoor. Code
    // that handles copies can't pick a cast from mType alone.
    EXPECT_EQ(copy.mChildren[0]->mType, EPrototypeChild::kDoor);
    EXPECT_EQ(copy.mChildren[0]->mId, door->mId);
}

// Children 2 and 4 are dropped when the manager loads the parent, one because its file is missing
// and one because its file name is empty. Children 1 and 3 keep their order, and the dependencies
// are collected in that same order.
TEST_F(PrototypeChildTest, ValidationKeepsOrderOfResolvedChildren) {
    ScopedLoadBinary text(0);
    mod.WriteXml("Prototypes/Objects/Misc/a.q4p", "<Prototype/>");
    mod.WriteXml("Prototypes/Objects/Misc/b.q4p", "<Prototype/>");
    mod.WriteXml("Prototypes/Objects/Misc/p.q4p", R"(<Prototype>
      <Child ID="1" Filename="mod:Prototypes/Objects/Misc/a.q4p"/>
      <Child ID="2" Filename="mod:Prototypes/Objects/Misc/none.q4p"/>
      <Child ID="3" Filename="mod:Prototypes/Objects/Misc/b.q4p"/>
      <Child ID="4" Filename=""/></Prototype>)");
    // The files have to be on disk before the scan, since the lookup by path below goes through
    // what the manager has found.
    GetPrototypeManager()->Rescan();
    EPrototype* p = GetPrototypeManager()->GetPrototype(u"mod:Prototypes/Objects/Misc/p.q4p");
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->mChildren.size(), 2u);
    EXPECT_EQ(p->mChildren[0]->mId, 1);
    EXPECT_EQ(p->mChildren[1]->mId, 3);
    std::vector<BLWString> deps;
    p->CollectDependencies(deps);
    ASSERT_EQ(deps.size(), 2u);
    EXPECT_EQ(deps[0], u"mod:Prototypes/Objects/Misc/a.q4p");
    EXPECT_EQ(deps[1], u"mod:Prototypes/Objects/Misc/b.q4p");
}

// ---------------------------------------------------------------------------------------
// Fire children

TEST_F(PrototypeChildTest, FireChildRayRadius) {
    // A rayradius below 10 is lifted to 10, so 4.0 gives 10, while 12.5 is kept. If Smutpatch is
    // there without the attribute, the inner radius of 30 is used. Without the element the inner
    // radius plays no part and the value stays 10.
    const struct {
        const char* fire;
        float rayRadius;
    } cases[] = {
        {R"(<FireChild InnerRadius="5"><Smutpatch rayradius="4.0"/></FireChild>)", 10.0f},
        {R"(<FireChild InnerRadius="5"><Smutpatch rayradius="12.5"/></FireChild>)", 12.5f},
        {R"(<FireChild InnerRadius="30"/>)", 10.0f},
        {R"(<FireChild InnerRadius="30"><Smutpatch width="1" height="1"/></FireChild>)", 30.0f},
    };
    for (const auto& c : cases) {
        auto p = LoadText("f.q4p", std::string("<Prototype><Children>") + c.fire + "</Children></Prototype>");
        ASSERT_EQ(p->mFireChildren.size(), 1u) << c.fire;
        EXPECT_FLOAT_EQ(p->mFireChildren[0]->GetDescription()->mRayRadius, c.rayRadius) << c.fire;
    }
}

// The first fire child uses nested SmallFire and LargeFire elements. The second uses the older
// form, with the effect as an attribute and its placement under the prefixes S and L. The third
// checks that ID -1 counts as having no identifier.
TEST_F(PrototypeChildTest, FireChildKeysAndOlderEffectForm) {
    auto p = LoadText("f.q4p", R"(<Prototype>
      <FireChild Name="roof" PosX="1" PosY="2" PosZ="3" InnerRadius="40" OuterRadius="80" Material="Wood" ID="31"
        Inhouse="1" Unlink="1">
        <Smutpatch width="2" height="3" centerX="5" smuttex="soot.tga" targetZ="9"/>
        <SmallFire Effect="fire_small" PosZ="10" RotX="90"/><SmallFire Effect="fire_small2"/>
        <LargeFire Effect="fire_large"/></FireChild>
      <FireChild Name="old" SmallFire="s_old" SPosX="4" LargeFire="" LRotZ="7"/>
      <FireChild Name="noid" ID="-1"/></Prototype>)");
    ASSERT_EQ(p->mFireChildren.size(), 3u);
    const EFireChild& f = *p->mFireChildren[0]->GetDescription();
    EXPECT_EQ(f.mName, u"roof");
    EXPECT_FLOAT_EQ(f.mPosition.z, 3.0f);
    EXPECT_FLOAT_EQ(f.mOuterRadius, 80.0f);
    EXPECT_EQ(f.mMaterial, "Wood");
    EXPECT_EQ(f.mId, 31);
    EXPECT_TRUE(f.mInHouse);
    EXPECT_TRUE(f.mUnlink);
    EXPECT_EQ(f.mSootWidth, 0); // no ".smu" file: no cells
    // The centre, target and texture are taken from Smutpatch even though the grid is dropped for
    // want of a soot file.
    EXPECT_FLOAT_EQ(f.mSootCenter.x, 5.0f);
    EXPECT_FLOAT_EQ(f.mSootCenter.y, 2.0f); // absent: the position
    EXPECT_FLOAT_EQ(f.mSootTarget.z, 9.0f);
    EXPECT_EQ(f.mSootTexture, "soot.tga");
    ASSERT_EQ(f.mSmallFires.size(), 2u);
    EXPECT_EQ(f.mSmallFires[0].mEffect, "fire_small");
    EXPECT_FLOAT_EQ(f.mSmallFires[0].mPosition.z, 10.0f);
    EXPECT_FLOAT_EQ(f.mSmallFires[0].mRotation.x, 90.0f);
    ASSERT_EQ(f.mLargeFires.size(), 1u);
    const EFireChild& old = *p->mFireChildren[1]->GetDescription();
    ASSERT_EQ(old.mSmallFires.size(), 1u);
    EXPECT_EQ(old.mSmallFires[0].mEffect, "s_old");
    EXPECT_FLOAT_EQ(old.mSmallFires[0].mPosition.x, 4.0f);
    ASSERT_EQ(old.mLargeFires.size(), 1u); // present, even empty, in the text form
    EXPECT_FLOAT_EQ(old.mLargeFires[0].mRotation.z, 7.0f);
    EXPECT_EQ(old.mSootTexture, "dummysmut.tga");
    // The counter has passed the 31 read from the first fire child, so the identifier given in
    // place of -1 lies above it.
    EXPECT_GT(p->mFireChildren[2]->GetDescription()->mId, 31);
    // The list holds wrapper objects, but the search returns the description inside, the same
    // pointer that GetDescription gives.
    EXPECT_EQ(p->FindFireChildByID(31), &f);
}

// The counter follows the highest ID seen in any file. After 5 and 8 a fire child without an ID
// gets 9 or more, even in another prototype, and the counter then moves past that one too.
TEST_F(PrototypeChildTest, FireChildIdCounter) {
    LoadText("a.q4p", R"(<Prototype><FireChild ID="5"/><FireChild ID="8"/></Prototype>)");
    auto p = LoadText("b.q4p", R"(<Prototype><FireChild/></Prototype>)");
    EXPECT_GE(p->mFireChildren[0]->GetDescription()->mId, 9);
    EXPECT_GT(EFireChild::GetNextId(), p->mFireChildren[0]->GetDescription()->mId);
}

// Makes cells that can be told apart: the last of the ten values counts up from first, so Cells(6,
// 100) holds 100 to 105. The other values keep what a new cell starts with, which the short-file
// check relies on.
std::vector<ESootCell> Cells(int count, uint32_t first) {
    std::vector<ESootCell> cells(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) cells[size_t(i)].mValues[9] = first + uint32_t(i);
    return cells;
}

// The soot file is the cells of all fire children one after another, with no header and no counts.
// The sizes come from the prototype file, so the order of the fire children and their widths and
// heights decide which bytes belong to which grid.
TEST_F(PrototypeChildTest, SootPatchFileHoldsTheCellsOfAllFireChildren) {
    ScopedLoadBinary text(0);
    EPrototype p(0, u"", u"x", u"mod:Prototypes/Objects/Misc/soot.q4p", EPrototype::New{});
    EFireChild* a =
        p.AddFireChild(new EFireChild(u"a", VisVector_cl(0, 0, 0), 20, 40, "Wood"))->GetDescription();
    EFireChild* b =
        p.AddFireChild(new EFireChild(u"b", VisVector_cl(0, 0, 0), 20, 40, "Wood"))->GetDescription();
    // The number of cells equals width times height: 2 by 3 is 6 here, and 4 by 1 is 4 below.
    a->SetSmutGrid(Cells(6, 100), 2, 3);
    b->SetSmutGrid(Cells(4, 200), 4, 1);
    ASSERT_TRUE(p.Save());
    ASSERT_TRUE(mod.Exists("Prototypes/Objects/Misc/soot.smu"));
    std::vector<uint8_t> bytes = mod.Read("Prototypes/Objects/Misc/soot.smu");
    // A cell is ten 32-bit values, so 40 bytes. Six cells take 240 bytes and four take 160.
    ASSERT_EQ(bytes.size(), 400u); // 240 + 160, no header
    // Value 9 starts at byte 9 * 4 = 36. The bytes are stored low byte first, so a number below
    // 256 shows up whole in the first of its four bytes.
    EXPECT_EQ(bytes[36], 100);     // the tenth value of the first cell
    EXPECT_EQ(bytes[240 + 36], 200);
    // The fourth value fills bytes 12 to 15. It is 0x3F800000, so stored low byte first it begins
    // with 00 and ends with 3F.
    EXPECT_EQ(bytes[12], 0x00);
    EXPECT_EQ(bytes[15], 0x3F); // a new cell's fourth value

    EPrototype q(0, u"", u"mod:Prototypes/Objects/Misc/soot.q4p", true);
    ASSERT_EQ(q.mFireChildren.size(), 2u);
    const EFireChild& qa = *q.mFireChildren[0]->GetDescription();
    const EFireChild& qb = *q.mFireChildren[1]->GetDescription();
    EXPECT_EQ(qa.mSootWidth, 2);
    EXPECT_EQ(qa.mSootHeight, 3);
    ASSERT_EQ(qa.mSootCells.size(), 6u);
    EXPECT_EQ(qa.mSootCells[5].mValues[9], 105u);
    ASSERT_EQ(qb.mSootCells.size(), 4u);
    EXPECT_EQ(qb.mSootCells[3].mValues[9], 203u);

    // A short file fills the grids as far as it goes.
    bytes.resize(280);
    // 280 bytes are the 240 of the first grid and one 40-byte cell of the second. The second grid
    // still gets its four cells, of which just the first is filled from the file.
    mod.WriteBytes("Prototypes/Objects/Misc/soot.smu", bytes);
    EPrototype shortFile(0, u"", u"mod:Prototypes/Objects/Misc/soot.q4p", true);
    const EFireChild& sb = *shortFile.mFireChildren[1]->GetDescription();
    ASSERT_EQ(sb.mSootCells.size(), 4u);
    EXPECT_EQ(sb.mSootCells[0].mValues[9], 200u);
    EXPECT_EQ(sb.mSootCells[1].mValues[9], 0u); // initial values
    EXPECT_EQ(sb.mSootCells[1].mValues[3], 0x3F800000u);

    // An empty file: no cells and sizes 0, whatever "Smutpatch" said.
    mod.WriteBytes("Prototypes/Objects/Misc/soot.smu", {});
    EPrototype empty(0, u"", u"mod:Prototypes/Objects/Misc/soot.q4p", true);
    EXPECT_EQ(empty.mFireChildren[0]->GetDescription()->mSootWidth, 0);
    EXPECT_EQ(empty.mFireChildren[0]->GetDescription()->mSootHeight, 0);
    EXPECT_FALSE(empty.mFireChildren[0]->GetDescription()->HasSootCells());
}

// The outcome depends on whether a soot file is already there. The first save finds the 40-byte
// file and removes it. The second finds none and creates an empty one.
TEST_F(PrototypeChildTest, SavingWithoutCellsRemovesOrCreatesTheSootFile) {
    ScopedLoadBinary text(0);
    EPrototype p(0, u"", u"x", u"mod:Prototypes/Objects/Misc/plain.q4p", EPrototype::New{});
    p.AddFireChild(new EFireChild(u"a", VisVector_cl(0, 0, 0), 20, 40, "Wood"));
    mod.WriteBytes("Prototypes/Objects/Misc/plain.smu", std::vector<uint8_t>(40, 1));
    ASSERT_TRUE(p.Save());
    EXPECT_FALSE(mod.Exists("Prototypes/Objects/Misc/plain.smu"));
    ASSERT_TRUE(p.Save());
    ASSERT_TRUE(mod.Exists("Prototypes/Objects/Misc/plain.smu"));
    EXPECT_EQ(mod.Size("Prototypes/Objects/Misc/plain.smu"), 0u);
    // Without fire children nothing is touched.
    EPrototype none(0, u"", u"x", u"mod:Prototypes/Objects/Misc/none.q4p", EPrototype::New{});
    ASSERT_TRUE(none.Save());
    EXPECT_FALSE(mod.Exists("Prototypes/Objects/Misc/none.smu"));
}

// 100000 by 100000 would be ten thousand million cells, more than a 32-bit product can hold, and
// -2 by 3 is no grid at all. Both are refused one by one, so the third fire child still gets its
// grid.
TEST_F(PrototypeChildTest, HostileSootSizesAreRefused) {
    mod.WriteBytes("Prototypes/Objects/Misc/big.smu", std::vector<uint8_t>(80, 0));
    auto p =
        LoadText("big.q4p", R"(<Prototype><FireChild><Smutpatch width="100000" height="100000"/></FireChild>
      <FireChild><Smutpatch width="-2" height="3"/></FireChild><FireChild><Smutpatch width="2" height="1"/></FireChild></Prototype>)");
    ASSERT_EQ(p->mFireChildren.size(), 3u);
    EXPECT_FALSE(p->mFireChildren[0]->GetDescription()->HasSootCells());
    EXPECT_EQ(p->mFireChildren[0]->GetDescription()->mSootWidth, 0);
    EXPECT_FALSE(p->mFireChildren[1]->GetDescription()->HasSootCells());
    EXPECT_TRUE(ConsoleHas("?Soot patch of mod:Prototypes/Objects/Misc/big.q4p is too large"));
    // The file's 80 bytes are exactly the two cells of this 2 by 1 grid.
    EXPECT_EQ(p->mFireChildren[2]->GetDescription()->mSootCells.size(), 2u);
}

// The fire child goes through both file forms and then through a copy. The soot cells travel in
// their own file beside the prototype, so every save here writes two files.
TEST_F(PrototypeChildTest, FireChildrenSurviveBothFormsAndCopies) {
    EPrototype p(0, u"", u"x", u"mod:Prototypes/Objects/Misc/fire.q4p", EPrototype::New{});
    EFireChild* f =
        p.AddFireChild(new EFireChild(u"f", VisVector_cl(1.25f, 2, 3), 20.5f, 40, "Wood"))->GetDescription();
    f->AddSmallFire("small", VisVector_cl(1, 2, 3), VisVector_cl(0, 0, 45));
    f->AddLargeFire("large", VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0));
    f->SetSmutGrid(Cells(2, 7), 1, 2);
    f->mSootTexture = "soot.tga";
    // 15 lies above the lower limit of 10 checked in FireChildRayRadius, so it has to come back
    // unchanged.
    f->mRayRadius = 15.0f;
    f->mInHouse = true;
    for (int form : {0, 2}) {
        ScopedLoadBinary mode(form);
        ASSERT_TRUE(p.Save());
        EPrototype q(0, u"", u"mod:Prototypes/Objects/Misc/fire.q4p", true);
        ASSERT_EQ(q.mFireChildren.size(), 1u);
        const EFireChild& g = *q.mFireChildren[0]->GetDescription();
        EXPECT_EQ(g.mId, f->mId) << form;
        // Unlike the position of a child record, which the text form cuts to one decimal, this
        // position has to keep 1.25 in both forms.
        EXPECT_FLOAT_EQ(g.mPosition.x, 1.25f);
        EXPECT_FLOAT_EQ(g.mInnerRadius, 20.5f);
        EXPECT_EQ(g.mSootWidth, 1);
        EXPECT_EQ(g.mSootHeight, 2);
        EXPECT_EQ(g.mSootCells.size(), 2u);
        EXPECT_FLOAT_EQ(g.mRayRadius, 15.0f);
        EXPECT_EQ(g.mSootTexture, "soot.tga");
        ASSERT_EQ(g.mSmallFires.size(), 1u);
        EXPECT_FLOAT_EQ(g.mSmallFires[0].mRotation.z, 45.0f);
        EXPECT_EQ(g.mLargeFires.size(), 1u);
        EXPECT_TRUE(g.mInHouse);
    }
    EPrototype copy(p);
    ASSERT_EQ(copy.mFireChildren.size(), 1u);
    // The copy has an EFireChild of its own. That is why removing the original below leaves the
    // copy's name readable, and why f is not used after the removal.
    EXPECT_NE(copy.mFireChildren[0]->GetDescription(), f);
    EXPECT_EQ(copy.mFireChildren[0]->GetDescription()->mSootCells.size(), 2u);
    p.RemoveFireChild(p.mFireChildren[0].get());
    EXPECT_TRUE(p.mFireChildren.empty());
    EXPECT_EQ(copy.mFireChildren[0]->GetDescription()->mName, u"f");
}

} // namespace
