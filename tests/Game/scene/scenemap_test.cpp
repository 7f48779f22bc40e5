// The scene's map section: a round trip of a scene built in code gives the same bytes,
// hand-built sections of older versions read with their defaults, bad input is refused
// with its message, and the scene's reset, the default map and "wipescene".

#include "Game/BaseGameEntity.h"
#include "Game/effects/EFireObject.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/streetgraph.h"
#include "Game/scene/EBloodSpot.h"
#include "Game/scene/loadprogress.h"
#include "Game/scene/polygon.h"
#include "Game/scene/routerservice.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/scene/weatherlayers.h"
#include "Game/shapes/path.h"
#include "Game/shapes/street.h"
#include "Game/shapes/virtualobject.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/world/bridgeinstallpoint.h"
#include "Game/world/decal.h"
#include "Game/world/detailpolygon.h"
#include "Game/world/forcefield.h"
#include "Game/world/liquid.h"
#include "Game/world/screenmask.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"
#include "tests/Game/prototypes/prototypetestutil.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/Game/scene/scenetestutil.h"
#include "tests/support/bytebuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Where two written forms part, for the failure message.
size_t FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // The scan stops at the end of the shorter form, so where one is a prefix of the other the
    // result is the shorter size, and for equal forms it is their common size.
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i;
}

// The name and the body go into the XML as they are, without escaping, so callers pass plain names
// and well-formed child elements.
std::string Proto(const std::string& name, const std::string& body = "") {
    return "<Prototype Name=\"" + name + "\">" + body + "</Prototype>";
}

// What a hand-built section holds in its blocks of arbitrary bytes.
struct SectionParts {
    // These bytes go into the section untouched. From version 294 on, Section() puts their length
    // in front, so a test may fill the block with bytes that form no valid list as long as the
    // reader skips it by that length.
    std::vector<uint8_t> detailBlock = {0, 0, 0, 0}; // the list: count 0
    std::vector<uint8_t> decalBlock = {0, 0, 0, 0};
    std::string mapName = "Town";
    std::string targetName = "Hall";
    // When set, this replaces what Section() would write at this place. Below version 279 that is
    // one count followed by the objects. From 279 on it is two counts, and the callback has to
    // write both itself, or the later fields shift.
    std::function<void(ByteBuilder&)> objects; // count and type/chunks after the prototype list
};

// The fixture gives each test a small set of prototypes on disk, an empty scene and helpers that
// take map bytes through real files. Tests either write a scene and read it back, or build a
// section by hand with Section() and pass it to Read(). The prototype manager is made anew around
// each test, but the route finder and the type manager are not part of the scene, so what tests
// leave there outlives them unless they clear it.
class SceneMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp runs before each test while the type manager lives on between them, so the type is
        // registered just the first time.
        if (!Vision::GetTypeManager().FindType("BaseGameEntity_cl"))
            Vision::GetTypeManager().RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
        // A manager left by an earlier test would still hold that test's prototypes. The order
        // from here matters: drop the old manager, write the files, rescan them, then make the
        // scene.
        EPrototypeManager::DestroyInstance();
        // The crate is the one prototype here with a child. Collecting the prototypes of a scene
        // with a crate must therefore also find the lid, though no lid is placed.
        mod.WriteXml("Prototypes/Objects/Misc/crate.q4p",
                     Proto("crate", "<Children><Child Type=\"0\" ID=\"5\" "
                                    "Filename=\"mod:Prototypes/Objects/Misc/lid.q4p\"/></Children>"));
        mod.WriteXml("Prototypes/Objects/Misc/lid.q4p", Proto("lid"));
        mod.WriteXml("Prototypes/Objects/Misc/bench.q4p", Proto("bench"));
        mod.WriteXml("Prototypes/Houses/Town/hall.q4p", Proto("hall"));
        mod.WriteXml("Prototypes/Vehicles/Fire/truck.q4p", Proto("truck"));
        // The role makes a person of this prototype come with a role object. It is read back as
        // the civilian role in the tests below.
        mod.WriteXml("Prototypes/Persons/Civil/man.q4p", "<Prototype Name=\"man\" Role=\"1\"/>");
        mod.WriteXml("Prototypes/OpenHouses/Villa/villa_floor.q4p", Proto("villa"));
        GetPrototypeManager()->Rescan();
        scene = std::make_unique<scenetest::ScopedScene>();
        // Messages from the rescan or from making the scene must not be taken for the result of a
        // read, since tests compare the last console line.
        GetConsole()->Clear();
    }
    void TearDown() override {
        // The scene goes first, because its objects point to their prototypes and those go with
        // the manager.
        scene.reset();
        EPrototypeManager::DestroyInstance();
    }

    // The first star opens the unique_ptr, the second asks the ScopedScene for its scene. It is
    // usable between SetUp and TearDown.
    EScene& S() { return **scene; }

    // Makes an object the way the map reader does and returns it as the base type; callers cast it
    // to the class that the prototype's folder stands for, such as EVehicle for
    // Prototypes/Vehicles. The pointer is good until the scene is cleared, so tests that read the
    // map back keep the identifier instead.
    EGenericObject* Place(const char16_t* path, float x, float y) {
        EPrototype* prototype = GetPrototypeManager()->GetPrototype(BLWString(path));
        // An EXPECT, since the ASSERT macros return without a value and so do not compile in a
        // function that returns one.
        EXPECT_NE(prototype, nullptr);
        // As a map read makes it: the model loaded before the object joins the scene.
        EGenericObject* object = S().CreateObjectFromPrototype(prototype, -1);
        object->LoadModel(nullptr);
        object->mPosition = VisVector_cl(x, y, 0, 1);
        S().AddActor(object, false);
        return object;
    }

    // Saves the whole scene and returns the file's bytes. The file is closed before it is read
    // back, so that buffered output is in it. Calls reuse the same file name, so a test keeps the
    // returned vector and not the path.
    std::vector<uint8_t> Write() {
        const std::string path = dir.File("scene.map");
        BLFile* file = BLFileSystem::Open(BLWString(path.c_str()), BLFM_WRITE, true, 0);
        EXPECT_NE(file, nullptr);
        EXPECT_TRUE(S().WriteMap(file));
        BLFileSystem::Close(&file);
        return scenetest::ReadFileBytes(path);
    }
    // Hands the bytes to the scene's reader as a file. The scene is not cleared here: tests that
    // need an empty one call Clear() first, while others read straight over what is loaded.
    bool Read(const std::vector<uint8_t>& bytes) {
        const std::string path = dir.File("in.map");
        scenetest::WriteFileBytes(path, bytes);
        BLFile* file = BLFileSystem::Open(BLWString(path.c_str()), BLFM_READ, true, 0);
        EXPECT_NE(file, nullptr);
        const bool ok = S().ReadMap(file);
        BLFileSystem::Close(&file);
        // Checked for good and failed reads alike, because a reader that returns early on damaged
        // input must still drop its reading mark.
        EXPECT_FALSE(S().mReadingMap);
        return ok;
    }
    // Captures what a single writer puts out, such as one object's chunk or an empty polygon. This
    // lets hand-built sections embed parts in the layout their own classes write, without
    // repeating that layout here.
    std::vector<uint8_t> Written(const std::function<bool(BLFile*)>& write) {
        const std::string path = dir.File("part.bin");
        BLFile* file = BLFileSystem::Open(BLWString(path.c_str()), BLFM_WRITE, true, 0);
        EXPECT_TRUE(write(file));
        BLFileSystem::Close(&file);
        return scenetest::ReadFileBytes(path);
    }

    // A section of the version with every list empty, in the order of the newest one.
    std::vector<uint8_t> Section(int v, const SectionParts& parts = {}) {
        // The conditions add up: a section of version v holds the fields of the versions up to v,
        // apart from a few that were replaced. Fields stand in file order and not in version
        // order; the block from 286, for example, comes before the values from 282. Moving a line
        // here shifts every field behind it.
        ByteBuilder b;
        b.I32(v);
        // This byte moves the fixed fields by one. The heights begin at offset 17 from version 292
        // on (4 + 1 + 4 + 4 + 4) and at offset 16 before.
        if (v >= 292) b.U8(1);
        // The next actor identifier and the two sides of the height field. The value 41 is what
        // the tests look for in mNextActorID after a read.
        b.I32(41).I32(513).I32(513);
        // 513 * 513 samples of two bytes are 526338 bytes, by far the largest part of a section.
        // The value 20000 is 0x4E20, so it is stored as 0x20, 0x4E.
        for (int i = 0; i < 513 * 513; ++i) b.U16(20000);
        // The floor name. Left empty, it reads as the default floor's name.
        b.Narrow("", true);
        if (v >= 295) b.F32(3).F32(0.5f);
        if (v >= 296) b.F32(0.1f).F32(1.1f).F32(0.9f);
        if (v >= 297) b.U8(1).F32(0.2f).F32(2).F32(0.5f).F32(0.1f).F32(0.7f);
        EPolygon empty;
        // Written by the polygon's own writer, so these two places follow any change to its
        // format.
        const std::vector<uint8_t> polygon = Written([&](BLFile* f) { return empty.WriteToFile(f); });
        if (v >= 263) b.Raw(polygon);
        if (v >= 285) b.Raw(polygon);
        if (parts.objects) {
            parts.objects(b);
        } else {
            b.I32(0);
            if (v >= 279) b.I32(0);
        }
        // From here to the spawn points there is one zero count per list, and a list that the
        // version does not know yet has no count at all.
        b.I32(0);               // liquids
        if (v >= 257) b.I32(0); // virtual objects
        if (v >= 258) b.I32(0); // paths
        if (v >= 259) b.I32(0).I32(0).I32(0);
        if (v >= 260) b.I32(0);        // triggers
        if (v >= 262) b.I32(0).I32(0); // streets, spawn points
        // The clock, 7:30 and 15 seconds. It differs from the 12:00 that sections below 261 get,
        // so a test can tell a stored time from the default.
        if (v >= 261) b.I32(7).I32(30).I32(15);
        if (v >= 265) b.I32(0);
        if (v >= 266) {
            b.F32(0.5f);
            if (v >= 309) b.F32(0.25f);
            // From 307 the fog is a switch, a start and a depth, here 2 and 3. Before that it is a
            // single density, and 0.5 reads as a depth of 1. The depths 3 and 1 tell a test which
            // form was read.
            if (v >= 307)
                b.U8(1).F32(2).F32(3);
            else
                b.F32(0.5f);
            b.F32(0.6f);
            // A byte that ends with version 282. Leaving it in for later versions would shift the
            // rest of the section by one.
            if (v < 283) b.U8(9);
            if (v >= 307) b.F32(2.5f);
            b.F32(0.3f);
            if (v >= 269) b.F32(0.2f);
            if (v >= 306) b.F32(90);
            if (v >= 270) b.U8(10).U8(20).U8(30);
        }
        // The ambient gradient is stored from 267 on although its name is taken over only from
        // 304. Versions between the two must still read past it.
        if (v >= 267) b.Narrow("old.tga", true);
        if (v >= 305) b.Narrow("sun.tga", true);
        if (v >= 268) {
            // The byte count came with 294. Before that the reader can find the end of the list
            // only by reading its elements, so with an older version the block has to be a valid
            // list.
            if (v >= 294) b.I32(int32_t(parts.detailBlock.size()));
            b.Raw(parts.detailBlock);
        }
        if (v >= 271) b.I32(0);
        if (v >= 272) b.I32(0);
        if (v >= 273) b.F32(1).F32(2).F32(3).F32(4).F32(5).F32(6);
        if (v >= 274) b.I32(0);
        if (v >= 275) b.I32(0);
        if (v >= 276) b.Narrow(parts.mapName, true);
        if (v >= 277) b.I32(0);
        if (v >= 278) b.I32(0);
        // The map base is 0, 0, which the reader replaces with its default. The 3 is the number of
        // waypoint lists: the first has one point at 7, 8, the other two are empty. A test finds
        // the 8 in the y of mMapWaypoints[0][0].
        if (v >= 280) b.F32(0).F32(0).F32(5).F32(6).I32(3).I32(1).F32(7).F32(8).I32(0).I32(0);
        if (v >= 281) b.Narrow(parts.targetName, true);
        if (v >= 286) {
            // Same rule as for the detail block: a length in front from 294 on, bare bytes before.
            if (v >= 294) b.I32(int32_t(parts.decalBlock.size()));
            b.Raw(parts.decalBlock);
        }
        // The values are their own position counted from 1, so a test sees which stored value went
        // to which index. Files do not keep index order at the end: the 22nd value lands in
        // mScoring[24], and with 26 values the 24th lands in mScoring[21].
        if (v >= 282)
            for (int i = 0; i < (v >= 308 ? 26 : 23); ++i) b.I32(i + 1);
        if (v >= 283) b.F32(0.5f);
        if (v >= 287) b.U8(0).I32(0).I32(0).I32(0).I32(0).I32(0);
        // This chunk comes from the grid of the scene as it is now, so a section depends on the
        // scene at the time of the call and cannot be built without one.
        if (v >= 284) b.Raw(Written([&](BLFile* f) { return S().GetGrid().WriteMapChunk(f); }));
        if (v >= 288) b.I32(0);
        if (v >= 289) b.F32(0).F32(1).F32(0).F32(0.5f).F32(2);
        if (v >= 291) b.F32(1).F32(2).F32(3).F32(600).I32(10).I32(12).I32(0);
        if (v >= 293) b.I32(0);
        return b.bytes;
    }

    // Values that differ from every default, so that a read that keeps them shows.
    void SetNonDefaults() {
        S().mTerrainSpecularExponent = 9;
        S().mContrast = 3;
        S().mSunIntensity = 4;
        S().mCameraStartPos = VisVector_cl(7, 7, 7, 1);
        S().mMapName = "Old";
        S().mCurrentMinFactor = 7;
        S().mVoiceCellSize = 5;
        S().mScoring[3] = 99;
        S().mMapMark = true;
        S().SetTimeOfDay(3, 4, 5);
    }

    // Both temporary folders are declared before the scene, so they are destroyed after it even if
    // TearDown did not get to reset it.
    prototest::TempMod mod;
    scenetest::TempDir dir;
    std::unique_ptr<scenetest::ScopedScene> scene;
};

// The scene gets at least one of many kinds of content, with values unlike the defaults. The first
// save is checked at fixed offsets, then read into a cleared scene and compared by value, and at
// last two later saves are compared byte by byte.
TEST_F(SceneMapTest, AFullSceneReadsBackAndWritesTheSameBytes) {
    Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 100, 0);
    Place(u"mod:Prototypes/Objects/Misc/bench.q4p", 200, 0);
    Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 300, 0);
    Place(u"mod:Prototypes/Houses/Town/hall.q4p", 400, 0);
    EPath* path = S().CreatePath();
    path->mPoints.AddPoint(VisVector_cl(0, 0, 0), false);
    path->mPoints.AddPoint(VisVector_cl(500, 0, 0), false);
    S().mMapOuterBoundaries->AddPoint(VisVector_cl(-1000, -1000, 0), false);
    S().mMapOuterBoundaries->AddPoint(VisVector_cl(1000, -1000, 0), false);
    S().mMapOuterBoundaries->AddPoint(VisVector_cl(0, 1000, 0), false);
    S().AddCameraLocation("tower", VisVector_cl(1, 2, 3), VisVector_cl(4, 5, 6));
    S().AddMessagePool("calls");
    S().AddMessageToPool("calls", u"Help!");
    S().AddVoiceLocation("square", VisVector_cl(10, 20, 30), 4);
    EEntryExitPoint exit;
    exit.mKind = 1;
    exit.mValue = 17;
    exit.mDistance = 250;
    S().AddEntryExitPoint(exit);
    S().mRain->SetIntensity(0.5f);
    S().mFog->SetDensity(1.0f);
    S().mFog->SetColorComponent(1, 80);
    S().mStorm->SetIntensity(0.25f);
    S().mWind->SetDirection(45);
    S().mFlash->SetFrequency(0.3f);
    // Distinct values per index, as the file stores the last scores out of index order. A reader
    // and writer that disagree about that order would swap values, which equal numbers would hide.
    for (int i = 0; i < 26; ++i) S().mScoring[i] = 100 + i;
    S().mMapWaypoints[2].emplace_back(5.0f, 6.0f, 0.0f, 1.0f);
    S().mMapTargetName = "Harbour";
    S().mMapName = "Harbour town";
    S().mMapMark = true;
    // Sample 1000 lies 2000 bytes into the heights. 12345 is 0x3039, so with the low byte first
    // the file holds 0x39 there.
    S().mHeights[1000] = 12345;
    // A name of its own, because an empty one would come back as the default floor's.
    S().mFloorFile = "mod:maps/harbour.eft";
    S().SetTimeOfDay(18, 45, 10);
    ERouteTestCase test;
    test.mName = "bridge";
    test.mTargets.emplace_back(1.0f, 2.0f, 3.0f, 1.0f);
    // The test cases live in the route finder and not in the scene object. Finding exactly one
    // after the read shows that the saved case was not added beside the one pushed here.
    ERouteFinder::Get().mTestCases.push_back(test);

    const std::vector<uint8_t> first = Write();
    // An ASSERT, because the lines below index into the bytes and would run past the end of a file
    // that broke off early.
    ASSERT_GT(first.size(), size_t(12 + 526338));
    ByteBuilder head;
    // The 17 bytes in front of the heights: version, map mark, next actor identifier and the two
    // sizes. The mark is 1 because mMapMark was set above.
    head.I32(309).U8(1).I32(S().mNextActorID).I32(513).I32(513);
    EXPECT_EQ(std::vector<uint8_t>(first.begin(), first.begin() + 17), head.bytes);
    EXPECT_EQ(first[17], 0x20);
    EXPECT_EQ(first[18], 0x4E);
    EXPECT_EQ(first[17 + 2000], uint8_t(12345 & 0xFF)) << "sample 1000, low byte first";

    // Kept before Clear() so that the comparison below does not depend on what clearing does to
    // the counter.
    const int32_t next = S().mNextActorID;
    S().Clear();
    ASSERT_TRUE(Read(first)) << scenetest::LastConsoleLine();
    // Two crates, the bench and the hall. The hall is counted here and once more among the houses.
    EXPECT_EQ(S().mGameObjects.GetCount(), 4);
    EXPECT_EQ(S().mHouses.GetCount(), 1);
    EXPECT_EQ(S().mPaths.GetCount(), 1);
    EXPECT_EQ(S().mNextActorID, next);
    EXPECT_EQ(S().mTimeOfDay.mHours, 18);
    EXPECT_EQ(S().mMapName, BLString("Harbour town"));
    EXPECT_NE(S().FindCameraLocation("tower"), nullptr);
    ASSERT_EQ(S().mEntryExitPoints.size(), 1u);
    EXPECT_EQ(S().mEntryExitPoints[0].mValue, 17);
    EXPECT_EQ(S().mFog->GetColorComponent(1), 80);
    // The density of 1.0 set above is kept as a depth of 0.5. The file stores the depth, so this
    // is the value to compare.
    EXPECT_FLOAT_EQ(S().mFog->GetDepth(), 0.5f);
    EXPECT_EQ(S().mScoring[25], 125);
    EXPECT_EQ(S().mScoring[21], 121);
    ASSERT_EQ(ERouteFinder::Get().mTestCases.size(), 1u);
    EXPECT_EQ(S().mHeights[1000], 12345);
    // Objects placed in code carry the bounds of whatever model stand-in they got; once
    // read, every object's bounds are its map's, and from then on the map writes the
    // same bytes.
    const std::vector<uint8_t> second = Write();
    S().Clear();
    ASSERT_TRUE(Read(second)) << scenetest::LastConsoleLine();
    const std::vector<uint8_t> third = Write();
    EXPECT_TRUE(third == second) << "sizes " << second.size() << ", " << third.size()
                                 << "; first difference at " << FirstDifference(second, third);
    // The first save may differ from the later ones in the values of the bounds but not in its
    // layout, so the sizes have to agree.
    EXPECT_EQ(second.size(), first.size());
}

// One element of each kind that has a list of its own, every field off its default: a
// writer that leaves a list out, or a reader that lands elsewhere, shows in the bytes.
TEST_F(SceneMapTest, EveryMapElementKindSavesLoadsAndSavesToTheSameBytes) {
    // Elements are handed to the scene with AddActor and not deleted by the test. After Clear()
    // they are looked up again in the scene's lists and no longer reached through these pointers.
    auto* liquid = new ELiquid();
    liquid->mPoints.AddPoint(VisVector_cl(100, 100, 5), false);
    liquid->mPoints.AddPoint(VisVector_cl(900, 150, 5), false);
    liquid->mPoints.AddPoint(VisVector_cl(500, 800, 5), false);
    liquid->SetWidth(210);
    liquid->SetBorderWidth(33);
    liquid->SetShaderEffectName("lake");
    liquid->SetUpdateHeight(false);
    liquid->SetFlowSpeed(0.5f);
    liquid->SetTextureScale(3);
    liquid->SetSkyReflection(0.25f);
    liquid->SetBaseTexture("mod:water_b.tga");
    liquid->SetFactor(0.6f);
    liquid->IncreasePaintOrder();
    liquid->SetFlowDirectionX(0.3f);
    liquid->SetFlowDirectionY(-0.7f);
    liquid->SetFullbright(true);
    S().AddActor(liquid, false);

    auto* field = new EForceField();
    field->SetPosition(VisVector_cl(10, 20, 30));
    field->SetRadius(400);
    field->SetType(1);
    field->SetDirection(VisVector_cl(0, 1, 0));
    field->SetDirectionVariation(5);
    field->SetForce(77);
    field->SetForceVariation(3);
    field->SetForceType(1);
    field->SetForceFactor(2);
    field->SetDuration(9);
    field->SetForceVolumeName(BLWString(u"gust"));
    S().AddActor(field, false);

    auto* volume = new EForceVolume();
    EPolygon outline;
    outline.AddPoint(VisVector_cl(-300, -300, 0), false);
    outline.AddPoint(VisVector_cl(300, -300, 0), false);
    outline.AddPoint(VisVector_cl(0, 300, 0), false);
    volume->SetPosition(VisVector_cl(40, 50, 60));
    volume->SetPolygon(outline);
    volume->SetHeight(120);
    volume->SetDirection(VisVector_cl(1, 0, 0));
    volume->SetForce(33);
    S().AddActor(volume, false);

    auto* bridge = new EBridgeInstallPoint();
    // A quarter turn in the ground plane. With an unturned box, a writer that dropped the
    // orientation would give the same result as one that kept it.
    VisMatrix3x3_cl turn;
    turn.SetRow(0, VisVector_cl(0, 1, 0));
    turn.SetRow(1, VisVector_cl(-1, 0, 0));
    bridge->SetBox(EOrientedBox(VisVector_cl(400, 120, 50), VisVector_cl(2000, 1000, 0), turn));
    // The extents 400, 120 and 50 all differ, so axes that change places would show in the bytes.
    bridge->mMarkerRadius = 250;
    S().AddActor(bridge, false);

    auto* detail = new EDetailPolygon();
    detail->mOutline.AddPoint(VisVector_cl(-600, -600, 0), false);
    detail->mOutline.AddPoint(VisVector_cl(-200, -600, 0), false);
    detail->mOutline.AddPoint(VisVector_cl(-400, -200, 0), false);
    detail->SetWidth(90);
    detail->SetBorderWidth(12);
    detail->SetTextureScale(4);
    detail->SetTextureOffsetX(0.25f);
    detail->SetTextureOffsetY(0.75f);
    detail->SetRotation(30);
    detail->SetGlobalOffset(true);
    detail->SetUseOnlyNormalMap(true);
    detail->SetIgnoreSpecular(true);
    detail->SetBlendMode(2);
    detail->SetTexture("rock.tga");
    detail->RaisePaintOrder();
    detail->Rebuild();
    S().AddActor(detail, false);

    auto* decal = new EDecal();
    decal->mTextureName = BLWString(u"mod:oil_c.tga");
    decal->SetWidth(128);
    decal->SetHeight(64);
    decal->SetPosition(VisVector_cl(700, -300, 0));
    decal->SetRotation(0.5f);
    decal->SetPaintOrder(3);
    decal->Build();
    S().AddActor(decal, false);
    // An empty floor name reads back as the default floor's.
    S().mFloorFile = "mod:maps/lake.eft";

    const std::vector<uint8_t> first = Write();
    S().Clear();
    // No Game exists here, and that matters: in a game the reader skips detail polygons and
    // decals, and their two counts below would be 0.
    ASSERT_TRUE(Read(first)) << scenetest::LastConsoleLine();
    ASSERT_EQ(S().mLiquids.GetCount(), 1);
    ASSERT_EQ(S().mForceFields.GetCount(), 1);
    ASSERT_EQ(S().mForceVolumes.GetCount(), 1);
    ASSERT_EQ(S().mBridgeInstallPoints.GetCount(), 1);
    ASSERT_EQ(S().mDetailPolygons.GetCount(), 1);
    ASSERT_EQ(S().mDecals.GetCount(), 1);
    // The values below are a sample from each kind for a readable failure. Fields not named here
    // are covered by the comparison of the bytes at the end.
    const auto* readLiquid = static_cast<ELiquid*>(S().mLiquids.First()->GetValue());
    EXPECT_EQ(readLiquid->mPoints.GetPointCount(), 3);
    EXPECT_FLOAT_EQ(readLiquid->GetFactor(), 0.6f);
    EXPECT_EQ(readLiquid->GetBaseTexture(), BLString("mod:water_b.tga"));
    const auto* readField = static_cast<EForceField*>(S().mForceFields.First()->GetValue());
    EXPECT_EQ(readField->mForceVolumeName, BLWString(u"gust"));
    EXPECT_EQ(readField->mDuration, 9u);
    const auto* readVolume = static_cast<EForceVolume*>(S().mForceVolumes.First()->GetValue());
    EXPECT_FLOAT_EQ(readVolume->mForce, 33);
    const auto* readBridge = static_cast<EBridgeInstallPoint*>(S().mBridgeInstallPoints.First()->GetValue());
    EXPECT_FLOAT_EQ(readBridge->mMarkerRadius, 250);
    EXPECT_FLOAT_EQ(readBridge->GetBox().GetExtents().x, 400);
    const auto* readDecal = static_cast<EDecal*>(S().mDecals.First()->GetValue());
    EXPECT_EQ(readDecal->mPaintOrder, 3);
    EXPECT_EQ(readDecal->mTextureName, BLWString(u"mod:oil_c.tga"));

    // Unlike in the test above, the first save can be compared directly: no object with a
    // prototype's model is in the scene, so no bounds change with the read.
    const std::vector<uint8_t> second = Write();
    EXPECT_TRUE(second == first) << "sizes " << first.size() << ", " << second.size()
                                 << "; first difference at " << FirstDifference(first, second);
}

TEST_F(SceneMapTest, StreetsReadWithTheMapAreInTheRouteFindersGraph) {
    // The route finder is shared between tests, so streets of an earlier one could still be in its
    // graph and spoil the counts.
    ERouteFinder::Get().Clear();
    // Adds a straight street of two points. The widths are kept by point identifier, so the points
    // must exist first, and they are set before AddActor because that is when the scene passes the
    // street to the graph.
    auto street = [this](const VisVector_cl& a, const VisVector_cl& b) {
        auto* s = new EStreet();
        s->mPoints.AddPoint(a, false);
        s->mPoints.AddPoint(b, false);
        for (auto* node = s->mPoints.mPointList.GetHead(); node; node = node->next)
            s->mWidths[node->value->mPointID] = 200.0f;
        S().AddActor(s, false);
    };
    const ERouterStreetGraph& graph = ERouteFinder::Get().GetStreetGraph(ERouteFinder::kCarStreets);
    // Two crossing streets, built one by one as the scene takes them.
    street(VisVector_cl(-800, 0, 0), VisVector_cl(800, 0, 0));
    street(VisVector_cl(0, -800, 0), VisVector_cl(0, 800, 0));
    // The number itself is the graph's business, as it may split streets where they cross. The
    // test only compares it with later counts.
    const int two = graph.GetNodeCount();
    ASSERT_GT(two, 0);
    // The name serves as a marker: it is stored behind the streets, so the test can find it in the
    // bytes and cut the file there.
    S().mMapName = "Crossing";
    const std::vector<uint8_t> bytes = Write();
    // Lies at x = 2000, well away from the crossing, whose streets end at 800. It is added after
    // the save, so the saved map does not contain it.
    street(VisVector_cl(2000, -800, 0), VisVector_cl(2000, 800, 0));
    const int three = graph.GetNodeCount();
    ASSERT_GT(three, two);

    S().Clear();
    // Clearing the scene must take its streets out of the graph. Otherwise the count after the
    // read could be right without the read having built anything.
    ASSERT_EQ(graph.GetNodeCount(), 0);
    ASSERT_TRUE(Read(bytes)) << scenetest::LastConsoleLine();
    EXPECT_EQ(graph.GetNodeCount(), two) << "built once the map is in";
    street(VisVector_cl(2000, -800, 0), VisVector_cl(2000, 800, 0));
    EXPECT_EQ(graph.GetNodeCount(), three) << "after the read a street is built at once";

    // A map that breaks off after its streets (in its name) keeps them built.
    const std::string name = "Crossing";
    // Names are stored with one byte per character, so a plain search finds this one.
    const auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
    ASSERT_NE(at, bytes.end());
    S().Clear();
    // Cut three characters into the name. The streets are complete by then, but the read as a
    // whole fails.
    ASSERT_FALSE(Read(std::vector<uint8_t>(bytes.begin(), at + 3)));
    EXPECT_EQ(graph.GetNodeCount(), two);
    // If a failed read left the building of streets postponed, this one would not reach the graph
    // and the count would stay at two.
    street(VisVector_cl(2000, -800, 0), VisVector_cl(2000, 800, 0));
    EXPECT_EQ(graph.GetNodeCount(), three);
}

// The scene reaches the route finder through what the start-up installs: without it the
// scene's streets reach no graph, and no map is written without its router part.
TEST_F(SceneMapTest, WithoutTheRouteFinderInstalledStreetsReachNoGraphAndNoMapIsWritten) {
    // A precondition: the start-up has installed the route finder, so the zero below comes from
    // removing it and not from a router that was never there.
    ASSERT_EQ(&GetRouter(), static_cast<ERouterService*>(&ERouteFinder::Get()));
    ERouteFinder::Get().Clear();
    const ERouterStreetGraph& graph = ERouteFinder::Get().GetStreetGraph(ERouteFinder::kCarStreets);
    // Puts the route finder back when the test ends, also when an ASSERT leaves it early. It is
    // declared before the router is taken away, so there is no way out in between that would leave
    // later tests without one.
    struct Reinstall {
        ~Reinstall() {
            InstallRouter([]() -> ERouterService& { return ERouteFinder::Get(); });
        }
    } reinstall;
    InstallRouter(nullptr);
    auto* street = new EStreet();
    street->mPoints.AddPoint(VisVector_cl(-800, 0, 0), false);
    street->mPoints.AddPoint(VisVector_cl(800, 0, 0), false);
    // The street is complete with widths, like those that do reach the graph in the test above. An
    // empty graph is then due to the router alone.
    for (auto* node = street->mPoints.mPointList.GetHead(); node; node = node->next)
        street->mWidths[node->value->mPointID] = 200.0f;
    S().AddActor(street, false);
    EXPECT_EQ(graph.GetNodeCount(), 0);
    BLFile* file = BLFileSystem::Open(BLWString(dir.File("scene.map").c_str()), BLFM_WRITE, true, 0);
    ASSERT_NE(file, nullptr);
    // An EXPECT, so that the file is closed whatever the result.
    EXPECT_FALSE(S().WriteMap(file));
    BLFileSystem::Close(&file);
}

TEST_F(SceneMapTest, ThePrototypeListNamesEachPrototypeOnceWithItsDependencies) {
    Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 0, 0);
    // A second crate adds neither its own prototype nor its child again. The expected names are
    // crate, lid and hall, three for three objects with one child prototype.
    Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 10, 0);
    Place(u"mod:Prototypes/Houses/Town/hall.q4p", 20, 0);
    std::vector<BLWString> names = S().CollectPrototypeNames();
    ASSERT_EQ(names.size(), 3u);
    int crates = 0, lids = 0, halls = 0;
    for (const BLWString& n : names) {
        const BLString narrow(n.GetText());
        const std::string s(narrow.GetText());
        // Each comparison is 0 or 1, so the counters hold how many names contain the word. A
        // prototype listed twice would show as 2 even if another one were lacking and the total
        // still fitted.
        crates += s.find("crate") != std::string::npos;
        lids += s.find("lid") != std::string::npos;
        halls += s.find("hall") != std::string::npos;
    }
    EXPECT_EQ(crates, 1);
    EXPECT_EQ(lids, 1) << "the crate's child prototype";
    EXPECT_EQ(halls, 1);
}

// The start precaches the units without their models; a map's load makes them before its
// objects, so that the first unit ordered has its model at hand.
TEST_F(SceneMapTest, AMapsLoadMakesTheModelsThePrecacheLeftForLater) {
    // The map holds just a bench. If the truck's model is there after the read, it was made from
    // the postponed ones and not for an object of the map.
    Place(u"mod:Prototypes/Objects/Misc/bench.q4p", 0, 0);
    const std::vector<uint8_t> bytes = Write();
    EPrototypeManager* prototypes = GetPrototypeManager();
    ASSERT_TRUE(prototypes->PrecacheSinglePrototype(u"mod:Prototypes/Vehicles/Fire/truck.q4p"));
    ASSERT_EQ(prototypes->GetDeferredModelCount(), 1);
    Game game;
    ASSERT_TRUE(Read(bytes)) << scenetest::LastConsoleLine();
    EXPECT_TRUE(prototypes->IsLoaded(u"mod:Prototypes/Vehicles/Fire/truck.q4p"));
    EXPECT_EQ(prototypes->GetDeferredModelCount(), 0);
}

TEST_F(SceneMapTest, FireObjectsWithAParentAreNeitherWrittenNorCounted) {
    EGenericObject* owner = Place(u"mod:Prototypes/Objects/Misc/bench.q4p", 0, 0);
    // Making the fire takes an identifier, and the next one is part of the header. The counter is
    // put back before the second save, or the files would differ there even with the fire left
    // out.
    const int32_t next = S().mNextActorID;
    const std::vector<uint8_t> without = Write();
    EFireObject* fire = S().CreateFireObject(false);
    ASSERT_NE(fire, nullptr);
    fire->mParent = owner;
    S().mNextActorID = next;
    // Equal bytes cover both halves: a fire that was counted but not written, or written but not
    // counted, would change the file.
    EXPECT_TRUE(Write() == without);
    // The same fire on its own is a map marker of its own.
    fire->mParent = nullptr;
    EXPECT_GT(Write().size(), without.size());
}

// A scene that never had a floor name (an empty start, a section of an old version) is
// written with the default floor's name it reads as: its first save and every later one
// agree byte for byte.
TEST_F(SceneMapTest, AnEmptyFloorNameIsWrittenAsTheDefaultFloor) {
    S().mFloorFile = "";
    const std::vector<uint8_t> first = Write();
    const std::string name = "base:/maps/default/default.eft";
    // Looks in the file itself, since a read would turn an empty stored name into the same default
    // and hide the difference.
    EXPECT_NE(std::search(first.begin(), first.end(), name.begin(), name.end()), first.end());
    S().Clear();
    ASSERT_TRUE(Read(first)) << scenetest::LastConsoleLine();
    EXPECT_EQ(S().mFloorFile, BLString(name.c_str()));
    // Comparing with the very first save is what shows that an empty name does not need one round
    // to settle.
    EXPECT_TRUE(Write() == first);
    // From an old section with an empty name: read, written, read and written again.
    ASSERT_TRUE(Read(Section(256)));
    // Writing uses the newest version whatever was read, so this is the old section brought up to
    // date. It then has to stay the same.
    const std::vector<uint8_t> upgraded = Write();
    ASSERT_TRUE(Read(upgraded));
    EXPECT_TRUE(Write() == upgraded);
}

TEST_F(SceneMapTest, AVersion256SectionReadsWithEveryDefault) {
    // The section brings just the counter, the heights, the floor name and empty lists. Every
    // other value checked below has to be reset by the read, and one that was left alone would
    // still show what is set here.
    SetNonDefaults();
    ASSERT_TRUE(Read(Section(256))) << scenetest::LastConsoleLine();
    // The counter is stored in the section. Most of the values after it have no field in version
    // 256 and come from the reader's defaults.
    EXPECT_EQ(S().mNextActorID, 41);
    EXPECT_EQ(S().mFloorFile, BLString("base:/maps/default/default.eft"));
    EXPECT_FALSE(S().mMapMark);
    EXPECT_FLOAT_EQ(S().mTerrainSpecularExponent, 0.0f);
    EXPECT_FLOAT_EQ(S().mTerrainSpecularMultiplier, 0.1f);
    EXPECT_FLOAT_EQ(S().mContrast, 1.4f);
    EXPECT_FLOAT_EQ(S().mGlowScale, 0.333f);
    EXPECT_FLOAT_EQ(S().mSunIntensity, 1.0f);
    EXPECT_EQ(S().mTimeOfDay.mHours, 12);
    EXPECT_EQ(S().mTimeOfDay.mMinutes, 0);
    EXPECT_EQ(S().mAmbientGradient, BLString("default.tga"));
    EXPECT_EQ(S().mSunGradient, BLString("default.tga"));
    EXPECT_FLOAT_EQ(S().mCameraStartPos.z, 1800.0f);
    EXPECT_FLOAT_EQ(S().mCameraStartRot.y, 50.0f);
    EXPECT_EQ(S().mMapName, BLString("Default"));
    EXPECT_FLOAT_EQ(S().mMapBase[0], 219.0f);
    EXPECT_FLOAT_EQ(S().mMapBase[1], 70.0f);
    EXPECT_EQ(S().mScoring[3], 0);
    EXPECT_FLOAT_EQ(S().mCurrentMinFactor, 1.0f);
    EXPECT_FLOAT_EQ(S().mVoiceCellSize, 1200.0f);
    EXPECT_FALSE(S().mFog->IsEnabled());
    EXPECT_FALSE(S().mStorm->IsVisible());
}

TEST_F(SceneMapTest, OlderVersionsMapTheirFieldsAsStored) {
    // The versions lie on both sides of the changes: 290 is before the ambient gradient counts
    // (304), 306 has it but still the old fog (307), 308 has the new fog and all 26 scores, and
    // 309 is the newest.
    struct Case {
        int version;
        float fogDepth;
        const char* ambient;
        int scoring22; // value 22 (index 21) lands only from 308
    };
    // Below 307 the fog is a density (0.5 gives a depth of 1); from 307 start and depth.
    // Below 304 the ambient gradient's name is not used.
    for (const Case& c : {Case{290, 1.0f, "default.tga", 0}, Case{306, 1.0f, "old.tga", 0},
                          Case{308, 3.0f, "old.tga", 24}, Case{309, 3.0f, "old.tga", 24}}) {
        SCOPED_TRACE(c.version);
        // The sections are read one after the other into the same scene. A value left over from
        // the case before would show where neighbouring rows expect different ones.
        ASSERT_TRUE(Read(Section(c.version))) << scenetest::LastConsoleLine();
        EXPECT_FLOAT_EQ(S().mFog->GetDepth(), c.fogDepth);
        EXPECT_EQ(S().mAmbientGradient, BLString(c.ambient));
        // With 26 stored values the 24th goes to index 21. With 23 values there is none for it,
        // and it is reset to 0.
        EXPECT_EQ(S().mScoring[21], c.scoring22);
        EXPECT_EQ(S().mScoring[24], 22) << "value 25 follows value 21";
        EXPECT_EQ(S().mMapName, BLString("Town"));
        EXPECT_EQ(S().mMapTargetName, BLString("Hall"));
        EXPECT_FLOAT_EQ(S().mMapBase[0], 219.0f) << "a stored base of 0, 0 takes the default";
        ASSERT_EQ(S().mMapWaypoints[0].size(), 1u);
        // The section's first waypoint is 7, 8.
        EXPECT_FLOAT_EQ(S().mMapWaypoints[0][0].y, 8.0f);
        EXPECT_EQ(S().mTimeOfDay.mMinutes, 30);
    }
}

TEST_F(SceneMapTest, BadSectionsAreRefusedWithTheirMessage) {
    std::vector<uint8_t> newer = Section(309);
    newer[0] = 0x36; // 310
    std::vector<uint8_t> small = Section(309);
    // Byte 9 is the low byte of the first size, behind the version (4), the mark (1) and the
    // counter (4). 513 is stored as 01 02, so clearing the 01 leaves 0x200, which is 512.
    small[9] = 0x00; // width 512
    std::vector<uint8_t> shortHeights = Section(309);
    // Keeps the header and 500 of the 263169 height samples.
    shortHeights.resize(17 + 1000);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    for (const Case& c :
         {Case{"newer", newer, "?Invalid scene version"}, Case{"size", small, "?Invalid map size"},
          Case{"heights", shortHeights, "?Error reading terrain data"}}) {
        SCOPED_TRACE(c.name);
        // Without this the message of the case before could pass for the one expected now.
        GetConsole()->Clear();
        EXPECT_FALSE(Read(c.bytes));
        EXPECT_EQ(scenetest::LastConsoleLine(), c.message);
    }
}

TEST_F(SceneMapTest, ANewerVersionIsRefusedBeforeTheSceneIsTouched) {
    S().mNextActorID = 77;
    ByteBuilder b;
    // The bytes go on with a mark and the identifier 5. A reader that took over fields before
    // judging the version would leave 5 in the counter instead of 77.
    b.I32(310).U8(1).I32(5);
    EXPECT_FALSE(Read(b.bytes));
    EXPECT_EQ(S().mNextActorID, 77);
}

TEST_F(SceneMapTest, EveryCutOfAValidSectionFailsCleanly) {
    const std::vector<uint8_t> full = Section(309);
    const size_t afterHeights = 17 + 526338;
    // The uncut section has to be good, or the failures below would say nothing about the cuts.
    ASSERT_TRUE(Read(full));
    // Starts right behind the 17 bytes of header and the heights, where the variable fields begin,
    // and goes on in steps of 331 bytes. Since each step reads a file of more than half a
    // megabyte, it takes samples and not every length.
    for (size_t cut = afterHeights; cut < full.size(); cut += 331) {
        std::vector<uint8_t> part(full.begin(), full.begin() + long(cut));
        EXPECT_FALSE(Read(part)) << cut;
    }
}

TEST_F(SceneMapTest, AnOldTypeIndexBecomesItsTypeBit) {
    // A vehicle's chunk under the type index 3 of the older files.
    auto* truck = static_cast<EVehicle*>(Place(u"mod:Prototypes/Vehicles/Fire/truck.q4p", 10, 20));
    truck->mHealth = 4321;
    // Taken before Clear(), as the truck's pointer is not to be used after it.
    const std::vector<uint8_t> chunk = Written([&](BLFile* f) { return truck->WriteMapChunk(f); });
    S().Clear();
    SectionParts parts;
    // One object, its type, its chunk. Version 263 is below 279, so a single count stands here.
    // The index 3 means the type bit 1 << 3.
    parts.objects = [&](ByteBuilder& b) { b.I32(1).I32(3).Raw(chunk); };
    ASSERT_TRUE(Read(Section(263, parts))) << scenetest::LastConsoleLine();
    ASSERT_EQ(S().mVehicles.GetCount(), 1);
    EXPECT_FLOAT_EQ(static_cast<EVehicle*>(S().mVehicles.First()->GetValue())->mHealth, 4321.0f);
    // An index of a kind that has no map objects fails the read.
    parts.objects = [&](ByteBuilder& b) { b.I32(1).I32(6).Raw(chunk); };
    EXPECT_FALSE(Read(Section(263, parts)));
    // The index 6 has become 1 << 6 = 64 by the time of the message, so the conversion also takes
    // place for kinds that cannot be made.
    EXPECT_EQ(scenetest::LastConsoleLine(), "!No class for map objects of type 64 (Virtual object)");
}

// Sets fields that belong to the unit classes themselves, beyond what generic objects store.
// Values differ from one another where possible, so that two fields read in the wrong order are
// noticed.
TEST_F(SceneMapTest, PersonsVehiclesAndOpenHousesComeBackWithTheirFields) {
    auto* truck = static_cast<EVehicle*>(Place(u"mod:Prototypes/Vehicles/Fire/truck.q4p", 100, 0));
    truck->mHealth = 1234;
    truck->mMaxHealth = 2000;
    truck->mStandardPath = u"main road";
    truck->mEscapePath = u"side road";
    truck->mShotResistance = 0.25f;
    truck->mSmokeLevelDuration = 7;
    truck->mStartEntryPointId = 7;
    truck->mArrivalDelay = 2.5f;
    truck->mReturnDelay = 3.5f;
    truck->mWaitForMission = true;
    truck->mTransportWreck = true;
    truck->SetLightsOff(false);
    auto* villa = static_cast<EOpenHouse*>(Place(u"mod:Prototypes/OpenHouses/Villa/villa_floor.q4p", 300, 0));
    auto* man = static_cast<EPerson*>(Place(u"mod:Prototypes/Persons/Civil/man.q4p", 200, 0));
    // The role comes from the prototype's Role attribute. An ASSERT, since the rest of the test is
    // about a person with a complete role.
    ASSERT_NE(man->mRole, nullptr);
    man->mLifeState = EPerson::kInjured;
    man->mHealth = 300;
    man->mLife = 800;
    man->mInjuryReason = EPerson::kReasonShot;
    man->mResistance[3] = 4;
    man->mInjuredLifeDrain = 5;
    man->mMedicateLifeGain = 6;
    man->mStandardPathName = u"walk";
    man->mUseDefaultMessagePool = 0;
    man->mCustomMessagePool = "calls";
    man->mSpareCounter = 3;
    man->mHoldCounter = 4;
    man->mNoReact = 1;
    // A reference from one object of the map to another by identifier. It stays valid only if the
    // read keeps the identifiers of both.
    man->mContainingHouseId = villa->mID;
    // The pointers end with Clear(), the identifiers are stored in the map. They are the way to
    // find the same units again.
    const int32_t truckId = truck->mID, manId = man->mID, villaId = villa->mID;

    const std::vector<uint8_t> first = Write();
    S().Clear();
    ASSERT_TRUE(Read(first)) << scenetest::LastConsoleLine();
    ASSERT_EQ(S().mVehicles.GetCount(), 1);
    ASSERT_EQ(S().mPersons.GetCount(), 1);
    ASSERT_EQ(S().mOpenHouses.GetCount(), 1);
    auto* v = static_cast<EVehicle*>(S().FindObject(truckId));
    auto* p = static_cast<EPerson*>(S().FindObject(manId));
    ASSERT_NE(v, nullptr);
    ASSERT_NE(p, nullptr);
    // The dynamic_cast checks the class as well: an object under the right identifier but made as
    // another kind would give null.
    ASSERT_NE(dynamic_cast<EOpenHouse*>(S().FindObject(villaId)), nullptr);
    EXPECT_FLOAT_EQ(v->mHealth, 1234);
    EXPECT_FLOAT_EQ(v->mMaxHealth, 2000);
    EXPECT_EQ(v->mStandardPath, BLWString(u"main road"));
    EXPECT_EQ(v->mEscapePath, BLWString(u"side road"));
    EXPECT_FLOAT_EQ(v->mShotResistance, 0.25f);
    EXPECT_FLOAT_EQ(v->mSmokeLevelDuration, 7);
    EXPECT_EQ(v->mStartEntryPointId, 7);
    EXPECT_FLOAT_EQ(v->mArrivalDelay, 2.5f);
    EXPECT_FLOAT_EQ(v->mReturnDelay, 3.5f);
    EXPECT_TRUE(v->mWaitForMission);
    EXPECT_TRUE(v->mTransportWreck);
    EXPECT_FALSE(v->AreLightsOff());
    EXPECT_EQ(p->mLifeState, EPerson::kInjured);
    EXPECT_FLOAT_EQ(p->mHealth, 300);
    EXPECT_FLOAT_EQ(p->mLife, 800);
    EXPECT_EQ(p->mInjuryReason, EPerson::kReasonShot);
    EXPECT_FLOAT_EQ(p->mResistance[3], 4);
    EXPECT_FLOAT_EQ(p->mInjuredLifeDrain, 5);
    EXPECT_FLOAT_EQ(p->mMedicateLifeGain, 6);
    EXPECT_EQ(p->mStandardPathName, BLWString(u"walk"));
    EXPECT_EQ(p->mUseDefaultMessagePool, 0);
    EXPECT_EQ(p->mCustomMessagePool, BLString("calls"));
    EXPECT_EQ(p->mSpareCounter, 3);
    EXPECT_EQ(p->mHoldCounter, 4);
    EXPECT_EQ(p->mNoReact, 1);
    EXPECT_EQ(p->GetRoleType(), EPerson::kRoleCivilian);
    EXPECT_EQ(p->mMapLoaded, 1);
    EXPECT_EQ(p->mContainingHouseId, villaId) << "the house is found once the map is read";
    EXPECT_STREQ(p->mVoiceName.GetText(), "Man");
    // From then on the same bytes.
    const std::vector<uint8_t> second = Write();
    S().Clear();
    ASSERT_TRUE(Read(second)) << scenetest::LastConsoleLine();
    const std::vector<uint8_t> third = Write();
    EXPECT_TRUE(third == second) << "sizes " << second.size() << ", " << third.size()
                                 << "; first difference at " << FirstDifference(second, third);
}

TEST_F(SceneMapTest, PersonsReadWithTheMapAnswerFromTheirPoolWhenItHoldsMessages) {
    // The name stored after the pools names the default pool.
    S().mMapName = "town";
    S().AddMessagePool("town")->mMessages.push_back(BLWString(u"It came from the east."));
    S().AddMessagePool("calls")->mMessages.push_back(BLWString(u"Help!"));
    S().AddMessagePool("silent");
    // The rows cover the choices of a person's pool: the default pool with a message, a custom
    // pool with one, a custom pool that exists but is empty, no name at all, and the name of a
    // pool that does not exist. Only the first two can be asked.
    struct Row {
        uint8_t useDefault;
        const char* custom;
        bool askable;
    } rows[] = {
        {1, "", true}, {0, "calls", true}, {0, "silent", false}, {0, "", false}, {0, "nowhere", false}};
    std::vector<int32_t> ids;
    float x = 0;
    for (const Row& r : rows) {
        auto* man = static_cast<EPerson*>(Place(u"mod:Prototypes/Persons/Civil/man.q4p", x += 100, 0));
        man->mUseDefaultMessagePool = r.useDefault;
        man->mCustomMessagePool = r.custom;
        man->mHasMessages = r.askable ? 0 : 1; // the reverse, so that only the read can set it
        ids.push_back(man->mID);
    }
    const std::vector<uint8_t> bytes = Write();
    S().Clear();
    // Emptied so that the name found after the read must come from the map.
    S().mDefaultMessagePool = "";
    ASSERT_TRUE(Read(bytes)) << scenetest::LastConsoleLine();
    EXPECT_EQ(S().mDefaultMessagePool, BLString("town"));
    for (std::size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(i);
        auto* p = static_cast<EPerson*>(S().FindObject(ids[i]));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->IsAskable(), rows[i].askable);
    }
}

TEST_F(SceneMapTest, OlderAndDamagedUnitChunks) {
    auto* man = static_cast<EPerson*>(Place(u"mod:Prototypes/Persons/Civil/man.q4p", 200, 0));
    auto* truck = static_cast<EVehicle*>(Place(u"mod:Prototypes/Vehicles/Fire/truck.q4p", 100, 0));
    auto* villa = static_cast<EOpenHouse*>(Place(u"mod:Prototypes/OpenHouses/Villa/villa_floor.q4p", 300, 0));
    // The qualified call skips the override and writes just the part all generic objects share.
    // The test then appends the unit's own part by hand in the version it needs.
    const std::vector<uint8_t> personHead =
        Written([&](BLFile* f) { return man->EGenericObject::WriteMapChunk(f); });
    const std::vector<uint8_t> vehicleHead =
        Written([&](BLFile* f) { return truck->EGenericObject::WriteMapChunk(f); });
    const std::vector<uint8_t> houseHead =
        Written([&](BLFile* f) { return villa->EGenericObject::WriteMapChunk(f); });
    const std::vector<uint8_t> roleChunk = Written([&](BLFile* f) { return man->mRole->WriteMapChunk(f); });
    // The value a truck gets from its prototype. Versions that do not store the smoke duration
    // have to end up with it.
    const float prototypeSmoke = truck->mSmokeLevelDuration;
    // The heads carry the identifiers of these three units, so the units leave the scene before
    // chunks with the same identifiers are read.
    S().Clear();
    // Reads a chunk into an object that is not in the scene yet. After a failure the object is
    // still the caller's to delete; after a success it has joined the scene.
    auto readChunk = [&](Actor* actor, const std::vector<uint8_t>& bytes) {
        const std::string path = dir.File("chunk.bin");
        scenetest::WriteFileBytes(path, bytes);
        BLFile* file = BLFileSystem::Open(BLWString(path.c_str()), BLFM_READ, true, 0);
        const bool ok = actor->ReadMapChunk(file);
        BLFileSystem::Close(&file);
        return ok;
    };

    // A person of version 270 is refused; 269 with a contamination entry of index 5 and a
    // resistance of index 9 drops both.
    {
        ByteBuilder b;
        b.Raw(personHead).U32(270);
        auto* person = new EPerson(false);
        EXPECT_FALSE(readChunk(person, b.bytes));
        EXPECT_EQ(scenetest::LastConsoleLine(), "?Invalid person version.");
        delete person;
    }
    {
        ByteBuilder b;
        b.Raw(personHead).U32(269).I32(0).I32(1).F32(500).F32(600).I32(1);
        // Two entries of index and value. Index 5 is out of range and dropped, index 1 is kept, so
        // the reader has to skip the bad entry's bytes and go on with the next.
        b.I32(2).I32(5).U8(1).I32(1).U8(1);
        // The same for the resistances: index 9 with 7 is dropped, index 2 with 8 is kept.
        b.I32(2).I32(9).F32(7).I32(2).F32(8);
        b.F32(1).F32(2).F32(3).U8(0).Wide(u"a", true).Wide(u"b", true);
        b.U32(PersonRoleInfo::kRoleVersion).I32(EPerson::kRoleCivilian);
        b.Raw(roleChunk);
        b.U8(1).Narrow("", true).I32(0).I32(0).U8(0).I32(-1);
        auto* person = new EPerson(false);
        ASSERT_TRUE(readChunk(person, b.bytes)) << scenetest::LastConsoleLine();
        EXPECT_EQ(person->mContaminated[0], 0);
        EXPECT_EQ(person->mContaminated[1], 1);
        EXPECT_EQ(person->mContaminated[2], 0);
        EXPECT_FLOAT_EQ(person->mResistance[2], 8);
        // Together with index 2 above, these are all eight resistances. The 7 of the dropped entry
        // must not turn up in any of them.
        for (int i : {0, 1, 3, 4, 5, 6, 7}) EXPECT_FLOAT_EQ(person->mResistance[i], 0) << i;
        EXPECT_EQ(person->mEscapePathName, BLWString(u"b"));
        // Cut anywhere in its own part, the chunk fails and the person stays out.
        const int32_t persons = S().mPersons.GetCount();
        // The shared head and the version number stay whole, so the failure has to come from the
        // person's own part. Every seventh length is tried.
        for (size_t cut = personHead.size() + 4; cut < b.bytes.size(); cut += 7) {
            auto* partial = new EPerson(false);
            EXPECT_FALSE(
                readChunk(partial, std::vector<uint8_t>(b.bytes.begin(), b.bytes.begin() + long(cut))))
                << cut;
            delete partial;
        }
        EXPECT_EQ(S().mPersons.GetCount(), persons);
        // A contamination count beyond the bytes left fails before anything is made.
        ByteBuilder huge;
        // The fields up to the count are valid, and the file ends right behind it. A reader that
        // believed the count would loop or allocate for two thousand million entries.
        huge.Raw(personHead).U32(269).I32(0).I32(0).F32(1).F32(1).I32(0).I32(0x7FFFFFFF);
        auto* damaged = new EPerson(false);
        EXPECT_FALSE(readChunk(damaged, huge.bytes));
        delete damaged;
    }

    // Vehicles: versions 258 to 260 carry an extra int, 262 narrow names, below 264 the
    // smoke duration stays the prototype's.
    struct VehicleCase {
        uint32_t version;
        bool extraInt, narrow, smoke;
    };
    for (const VehicleCase& c :
         {VehicleCase{258, true, true, false}, VehicleCase{260, true, true, false},
          VehicleCase{262, false, true, false}, VehicleCase{264, false, false, true}}) {
        ByteBuilder b;
        // The four cases share one head, and with it one identifier.
        b.Raw(vehicleHead).U32(c.version).F32(900).F32(1000).U8(0);
        if (c.extraInt) b.I32(77);
        b.U8(0);
        if (c.narrow)
            b.Narrow("road", true).Narrow("exit", true);
        else
            b.Wide(u"road", true).Wide(u"exit", true);
        // The name of the enclosed person comes with version 260, as narrow text at first and as
        // wide text in the case of 264.
        if (c.version >= 260) c.narrow ? b.Narrow("Bob", true) : b.Wide(u"Bob", true);
        if (c.version >= 262) b.F32(0.5f);
        if (c.smoke) b.F32(9);
        auto* vehicle = new EVehicle(false);
        ASSERT_TRUE(readChunk(vehicle, b.bytes)) << c.version;
        EXPECT_FLOAT_EQ(vehicle->mHealth, 900) << c.version;
        EXPECT_FALSE(vehicle->AreLightsOff()) << c.version;
        EXPECT_EQ(vehicle->mEscapePath, BLWString(u"exit")) << c.version;
        // 9 is stored from 264 on. The older cases must show the prototype's value and not 0.
        EXPECT_FLOAT_EQ(vehicle->mSmokeLevelDuration, c.smoke ? 9.0f : prototypeSmoke) << c.version;
        if (c.version >= 260) {
            EXPECT_EQ(vehicle->mEnclosedPersonName, BLWString(u"Bob")) << c.version;
        }
        EXPECT_EQ(S().FindObject(vehicle->mID), vehicle) << "the chunk joins the scene";
        // Frees the identifier for the next case, whose chunk carries the same one.
        S().RemoveActor(vehicle);
    }

    // Open houses: version 258 is refused.
    {
        ByteBuilder b;
        b.Raw(houseHead).U32(258);
        auto* house = new EOpenHouse();
        EXPECT_FALSE(readChunk(house, b.bytes));
        EXPECT_EQ(scenetest::LastConsoleLine(), "?Invalid open house version");
        delete house;
    }
}

TEST_F(SceneMapTest, HugeCountsFailWithoutMakingAnything) {
    SectionParts parts;
    // From version 279 on two counts stand here. This case makes the first one too large for the
    // file, the next case the second, so that both are checked against the bytes there are.
    parts.objects = [](ByteBuilder& b) { b.I32(0x7FFFFFFF).I32(0); };
    EXPECT_FALSE(Read(Section(309, parts)));
    parts.objects = [](ByteBuilder& b) { b.I32(0).I32(0x10000000); };
    EXPECT_FALSE(Read(Section(309, parts)));
    EXPECT_EQ(S().mActors.GetCount(), 0);
}

TEST_F(SceneMapTest, InAGameDetailPolygonsAndDecalsAreSkippedByTheirByteCount) {
    SectionParts parts;
    // Counts and bytes that no reader could take: only the byte count may matter.
    parts.detailBlock = {0x32, 0, 0, 0, 0xDE, 0xAD, 0xBE, 0xEF, 1, 2, 3};
    // The first four bytes would be a count of 20, with just two bytes behind it. The detail block
    // above claims 50 elements in the same way.
    parts.decalBlock = {0x14, 0, 0, 0, 9, 9};
    {
        Game game;
        // 294 is the first version with a byte count in front of both blocks, so it is the oldest
        // one in which they can be skipped unread.
        ASSERT_TRUE(Read(Section(294, parts))) << scenetest::LastConsoleLine();
        EXPECT_EQ(S().mDetailPolygons.GetCount(), 0);
        EXPECT_EQ(S().mDecals.GetCount(), 0);
        EXPECT_EQ(S().mMapName, BLString("Town")) << "read on exactly after the block";
        EXPECT_EQ(S().mMapTargetName, BLString("Hall"));
        // The scores are stored behind the decal block, so the right first value shows that this
        // block was skipped to the byte as well.
        EXPECT_EQ(S().mScoring[0], 1);
    }
    // Outside a game the lists are read, and a kind without its class cannot be.
    EXPECT_FALSE(Read(Section(294, parts)));
}

TEST_F(SceneMapTest, WipeSceneEmptiesActorsAndGroupsButKeepsTheCounter) {
    Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 0, 0);
    // A path is an actor without a prototype, so the wipe is seen to take more than placed
    // objects.
    S().CreatePath();
    S().mGroups[2].push_back(5);
    S().mGroups[5].push_back(6);
    const int32_t next = S().mNextActorID;
    ASSERT_TRUE(GetCommandManager()->Execute("wipescene"));
    EXPECT_EQ(S().mActors.GetCount(), 0);
    for (const auto& group : S().mGroups) EXPECT_TRUE(group.empty());
    // Loading the default map does set the counter to 0; the command must not, and a later object
    // gets an identifier not used before.
    EXPECT_EQ(S().mNextActorID, next);
}

TEST_F(SceneMapTest, InAGameTrafficLightsJoinTheirGroupsAndStopAreasOnceTheMapIsRead) {
    // The light with position 2 is placed first and so gets the lower identifier. The group's
    // order below can then only come from the positions in the names.
    EGenericObject* second = Place(u"mod:Prototypes/Objects/Misc/bench.q4p", 100, 0);
    EGenericObject* first = Place(u"mod:Prototypes/Objects/Misc/bench.q4p", 200, 0);
    EGenericObject* other = Place(u"mod:Prototypes/Objects/Misc/bench.q4p", 300, 0);
    second->SetName(BLWString(u"traffic_5_2_10"));
    // The capital letter is on purpose: the name has to be recognised without regard to case. The
    // numbers are the group, 5, and the position in it, 1.
    first->SetName(BLWString(u"Traffic_5_1_10"));
    other->SetName(BLWString(u"bench_5_3_10"));
    EVirtualObject* area = S().CreateVirtualObject();
    // The stop area's name is that of the light without its last number. There is one for position
    // 1 and none for position 2, which leads to the message checked at the end.
    area->SetName(BLWString(u"traffic_5_1"));
    const int32_t firstId = first->mID, secondId = second->mID, otherId = other->mID, areaId = area->mID;
    const std::vector<uint8_t> bytes = Write();

    // Outside a game the names mean nothing.
    ASSERT_TRUE(Read(bytes));
    EXPECT_EQ(S().mTrafficLightGroups.GetCount(), 0);
    EXPECT_EQ(S().FindObject(firstId)->mTrafficGroup, -1);

    Game game;
    // Reads the same bytes again, so the differences from the read above are due to the Game
    // alone.
    ASSERT_TRUE(Read(bytes));
    auto* node = S().mTrafficLightGroups.Find(5);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(S().mTrafficLightGroups.GetCount(), 1);
    EXPECT_EQ(node->GetValue()->mPosition, 1);
    // Pairs of position and identifier, ordered by position.
    const std::vector<std::pair<int32_t, int32_t>> members{{1, firstId}, {2, secondId}};
    EXPECT_EQ(node->GetValue()->mMembers, members);
    EXPECT_EQ(S().FindObject(firstId)->mTrafficStopArea, areaId);
    // The light at the group's current position is in state 0, the other one in state 2.
    EXPECT_EQ(S().FindObject(firstId)->mTrafficState, 0);
    EXPECT_EQ(S().FindObject(secondId)->mTrafficStopArea, -1);
    EXPECT_EQ(S().FindObject(secondId)->mTrafficState, 2);
    EXPECT_EQ(S().FindObject(otherId)->mTrafficGroup, -1);
    EXPECT_EQ(scenetest::LastConsoleLine(),
              "No virtual object with name traffic_5_2 found for traffic light");
}

TEST_F(SceneMapTest, TheDefaultMapResetsTheCounterAndTheClock) {
    Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 0, 0);
    S().SetTimeOfDay(3, 4, 5);
    // Neither the speed nor the clock is at its default here, so the values below show a reset and
    // not what was there from the start.
    S().mTimeSpeed = 8;
    S().LoadDefaultMap();
    EXPECT_EQ(S().mActors.GetCount(), 0);
    EXPECT_EQ(S().mNextActorID, 0);
    EXPECT_EQ(S().mTimeOfDay.mHours, 12);
    EXPECT_EQ(S().mTimeOfDay.mMinutes, 0);
    EXPECT_EQ(S().mTimeSpeed, 1);
}

TEST_F(SceneMapTest, EntryAndExitPointsReadTheirOlderForms) {
    ByteBuilder b;
    // Version 256 with kind 1 and key 2, then a position and a direction. The vehicle type and the
    // length that later versions store are not there.
    b.I32(256).I32(1).I32(2).F32(1).F32(2).F32(3).F32(0).F32(1).F32(0);
    const std::string path = dir.File("entry.bin");
    scenetest::WriteFileBytes(path, b.bytes);
    BLFile* file = BLFileSystem::Open(BLWString(path.c_str()), BLFM_READ, true, 0);
    EEntryExitPoint point;
    // Set beforehand to show that an old chunk leaves the distance as it was instead of resetting
    // it.
    point.mDistance = 33;
    ASSERT_TRUE(point.ReadMapChunk(file));
    BLFileSystem::Close(&file);
    EXPECT_EQ(point.mKind, 1);
    EXPECT_EQ(point.mKey, 2);
    EXPECT_EQ(point.mValue, 500) << "no vehicle type before 258";
    EXPECT_FLOAT_EQ(point.mDistance, 33) << "no length before 257";

    ByteBuilder newer;
    // 258 is the newest version the reader takes, so 259 is refused.
    newer.I32(259).I32(0);
    scenetest::WriteFileBytes(path, newer.bytes);
    file = BLFileSystem::Open(BLWString(path.c_str()), BLFM_READ, true, 0);
    EXPECT_FALSE(point.ReadMapChunk(file));
    BLFileSystem::Close(&file);
}

} // namespace

// The link between a vehicle and the person in it is stored as a name. The bus names a person who
// is on the map, the van one who is not, and the read has to resolve the first and undo the
// second.
TEST_F(SceneMapTest, InAGameTrappedPersonsAreBoundAndMissingOnesReported) {
    auto* bus = static_cast<EVehicle*>(Place(u"mod:Prototypes/Vehicles/Fire/truck.q4p", 100, 0));
    bus->mEnclosedPersonName = u"Bob";
    bus->AddFlags(EVehicle::kFlagEnclosedPerson);
    auto* van = static_cast<EVehicle*>(Place(u"mod:Prototypes/Vehicles/Fire/truck.q4p", 200, 0));
    van->mEnclosedPersonName = u"Nobody";
    van->AddFlags(EVehicle::kFlagEnclosedPerson);
    auto* bob = static_cast<EPerson*>(Place(u"mod:Prototypes/Persons/Civil/man.q4p", 300, 0));
    bob->SetName(u"Bob");
    const int32_t busId = bus->mID, vanId = van->mID, bobId = bob->mID;
    const std::vector<uint8_t> bytes = Write();

    // Outside a game nothing is bound.
    ASSERT_TRUE(Read(bytes)) << scenetest::LastConsoleLine();
    EXPECT_FALSE(static_cast<EPerson*>(S().FindObject(bobId))->mHidden);

    Game game;
    ASSERT_TRUE(Read(bytes)) << scenetest::LastConsoleLine();
    auto* person = static_cast<EPerson*>(S().FindObject(bobId));
    auto* trapping = static_cast<EVehicle*>(S().FindObject(busId));
    auto* empty = static_cast<EVehicle*>(S().FindObject(vanId));
    ASSERT_NE(person, nullptr);
    EXPECT_TRUE(person->mHidden);
    EXPECT_EQ(person->mTransportVehicleId, busId);
    // The bus keeps its name because the person was found. The van loses both the name and the
    // flag, so that nothing later takes it for a vehicle with someone inside.
    EXPECT_EQ(trapping->mEnclosedPersonName, BLWString(u"Bob"));
    EXPECT_TRUE(empty->mEnclosedPersonName.IsEmpty());
    EXPECT_FALSE(empty->mObjectFlags & EVehicle::kFlagEnclosedPerson);
    bool reported = false;
    // Looks through all the console's lines, as other messages may follow this one. Lines without
    // text are null and skipped.
    for (int i = 0; i < BLConsole::kLines; ++i)
        if (BLString* line = GetConsole()->GetLines()[i])
            reported |= std::string(line->GetText()) == "!Enclosed Person missing: Nobody";
    EXPECT_TRUE(reported);
}

TEST_F(SceneMapTest, OpenHousesSetTheirEntranceFromTheLockAndReportInaccessibleOnesInFreeGames) {
    auto* house =
        static_cast<EOpenHouse*>(Place(u"mod:Prototypes/OpenHouses/Villa/villa_floor.q4p", 300, 40));
    auto* prototype = dynamic_cast<EPrototypeHouse*>(house->mPrototype);
    ASSERT_NE(prototype, nullptr);
    // The doors are added to the prototype, which the houses read below share. One of them is an
    // entrance, the other is not, and the reader must treat just the first by the lock.
    auto* entrance = static_cast<EPrototypeDoor*>(prototype->AddDoor(nullptr));
    entrance->mId = 4;
    entrance->mEntrance = true;
    prototype->AddDoor(nullptr)->mId = 5;
    auto readChunk = [&](EOpenHouse* into, const std::vector<uint8_t>& bytes) {
        const std::string path = dir.File("house.bin");
        scenetest::WriteFileBytes(path, bytes);
        BLFile* file = BLFileSystem::Open(BLWString(path.c_str()), BLFM_READ, true, 0);
        const bool ok = into->ReadMapChunk(file);
        BLFileSystem::Close(&file);
        return ok;
    };
    // The flags are what the map stores, and before and after are the state of the entrance around
    // the read. The rows: a lock closes to locked, no lock opens a locked door to closed, an open
    // door stays open, and a house that is neither locked nor accessible is reported in a free
    // game.
    struct Case {
        uint32_t flags;
        int32_t before, after;
        bool freeGame, reported;
    };
    const Case cases[] = {
        {EOpenHouse::kFlagLocked, EOpenHouse::kDoorClosed, EOpenHouse::kDoorLocked, true, false},
        {0, EOpenHouse::kDoorLocked, EOpenHouse::kDoorClosed, false, false},
        {0, EOpenHouse::kDoorOpen, EOpenHouse::kDoorOpen, true, true},
        {EOpenHouse::kFlagAccessible, EOpenHouse::kDoorOpen, EOpenHouse::kDoorOpen, true, false},
    };
    for (const Case& c : cases) {
        house->mObjectFlags = c.flags;
        const std::vector<uint8_t> chunk = Written([&](BLFile* f) { return house->WriteMapChunk(f); });
        // Lives to the end of the loop's body, so the read below takes place inside the game, and
        // the next case starts without one.
        std::unique_ptr<Game> game;
        if (c.freeGame) {
            game = std::make_unique<Game>();
            game->SetFreeMap(true);
        }
        GetConsole()->Clear();
        auto* read = new EOpenHouse();
        read->mDoorStates[4].mState = c.before;
        // Locked in every case, also where the house itself has no lock. It must stay so, since
        // the lock applies to entrances.
        read->mDoorStates[5].mState = EOpenHouse::kDoorLocked;
        const int32_t id = house->mID;
        S().RemoveActor(house); // the read house takes its identifier
        ASSERT_TRUE(readChunk(read, chunk)) << scenetest::LastConsoleLine();
        EXPECT_EQ(read->mDoorStates[4].mState, c.after) << c.flags;
        EXPECT_EQ(read->mDoorStates[5].mState, EOpenHouse::kDoorLocked) << "not an entrance";
        EXPECT_EQ(S().FindObject(id), read);
        // The message names the place where the house was put at the start, 300 / 40, which is
        // carried along from chunk to chunk.
        EXPECT_EQ(scenetest::LastConsoleLine() == "?Inaccessible open house at (300 / 40)", c.reported)
            << c.flags;
        // The old house has left the scene, so the next case goes on with the one just read.
        house = read;
    }
}

TEST_F(SceneMapTest, APersonReadFromItsChunkIsCompleted) {
    // Each row changes one condition. Blood appears for a person who is injured by a shot, bleeds
    // and is visible; the next three rows take away the injury, the reason or the visibility. The
    // last two are about what follows from the role and from contamination.
    struct Case {
        const char* what;
        int32_t role, lifeState, reason;
        bool bleeding, hidden, contaminated;
        bool spot, gangsterFlag;
    };
    const Case cases[] = {
        {"a shot civilian bleeds", EPerson::kRoleCivilian, EPerson::kInjured, EPerson::kReasonShot, true,
         false, false, true, false},
        {"a healthy one leaves no blood", EPerson::kRoleCivilian, EPerson::kHealthy, EPerson::kReasonShot,
         true, false, false, false, false},
        {"nor does a drowned one", EPerson::kRoleCivilian, EPerson::kDead, EPerson::kReasonDrown, true, false,
         false, false, false},
        {"nor a hidden one", EPerson::kRoleCivilian, EPerson::kDying, EPerson::kReasonFire, true, true, false,
         false, false},
        {"a gangster carries the flag", EPerson::kRoleGangster, EPerson::kHealthy, 0, false, false, false,
         false, true},
        {"contamination is applied again", EPerson::kRoleCivilian, EPerson::kHealthy, 0, false, false, true,
         false, false},
    };
    for (const Case& c : cases) {
        auto* man = static_cast<EPerson*>(Place(u"mod:Prototypes/Persons/Civil/man.q4p", 200, 0));
        man->SetRole(c.role, true);
        man->mLifeState = c.lifeState;
        man->mInjuryReason = c.reason;
        man->mBleeding = c.bleeding;
        man->mContaminated[1] = c.contaminated;
        if (c.hidden) man->mObjectFlags |= EGenericObject::kFlagHidden;
        // A stale gangster mark goes with the role.
        if (!c.gangsterFlag) man->mObjectFlags |= 0x100;
        const std::vector<uint8_t> chunk = Written([&](BLFile* f) { return man->WriteMapChunk(f); });
        S().RemoveActor(man);
        // Counted for each case, as the spot of the first one stays in the scene.
        const size_t spots = S().mBloodSpots.size();
        const std::string path = dir.File("person.bin");
        scenetest::WriteFileBytes(path, chunk);
        BLFile* file = BLFileSystem::Open(BLWString(path.c_str()), BLFM_READ, true, 0);
        auto* person = new EPerson(false);
        ASSERT_TRUE(person->ReadMapChunk(file)) << c.what;
        BLFileSystem::Close(&file);
        EXPECT_EQ(person->GetRoleType(), c.role) << c.what;
        EXPECT_EQ(S().mBloodSpots.size(), spots + (c.spot ? 1 : 0)) << c.what;
        if (c.spot) {
            EXPECT_FLOAT_EQ(S().mBloodSpots.back()->mTargetSize, 80.0f);
            EXPECT_FLOAT_EQ(S().mBloodSpots.back()->mDuration, 60.0f);
        }
        EXPECT_EQ((person->mObjectFlags & 0x100) != 0, c.gangsterFlag) << c.what;
        // The chunk stores just the contamination's mark. The icon exists only if the reader
        // applies the contamination instead of copying the value.
        EXPECT_EQ(person->mContaminationIcon != nullptr, c.contaminated) << c.what;
        // Takes the person out before the next one is placed, so that the cases do not meet in the
        // scene.
        S().RemoveActor(person);
    }
}

namespace {
// Global, because the handler is a plain function that gets nothing but the fraction. Tests clear
// it before each recording.
std::vector<float> g_progress;
void RecordProgress(float fraction) {
    g_progress.push_back(fraction);
}
} // namespace

TEST_F(SceneMapTest, InAGameTheReadFillsTheLoadingBarInFewRisingSteps) {
    // Far more objects than the bar has steps, so reporting once per object would break the upper
    // limit below. They stand in rows of 30, 100 apart, in 20 rows.
    for (int i = 0; i < 600; ++i)
        Place(i % 2 ? u"mod:Prototypes/Objects/Misc/crate.q4p" : u"mod:Prototypes/Objects/Misc/bench.q4p",
              float(100 * (i % 30)), float(100 * (i / 30)));
    const std::vector<uint8_t> bytes = Write();
    // Installed for the read outside a game too, so that an empty record shows the scene did not
    // report, and not that nobody listened.
    ELoadProgress::SetHandler(RecordProgress);
    g_progress.clear();
    ASSERT_TRUE(Read(bytes)) << "outside a game";
    EXPECT_TRUE(g_progress.empty()) << "the editor has no loading page";
    {
        Game game;
        // Set again once the Game exists, so that this function is the handler during the read
        // whatever the constructor did.
        ELoadProgress::SetHandler(RecordProgress);
        ASSERT_TRUE(Read(bytes)) << scenetest::LastConsoleLine();
    }
    // Taken out before the first ASSERT, so that a failure here does not leave the recorder in
    // place for other tests.
    ELoadProgress::SetHandler(nullptr);
    ASSERT_GE(g_progress.size(), 10u) << "the bar moves along the read";
    EXPECT_LE(g_progress.size(), 110u) << "not once per object";
    EXPECT_EQ(g_progress.front(), 0.0f);
    EXPECT_EQ(g_progress.back(), 1.0f);
    // A step has to be larger than 0.01. Between 0 and 1 that leaves room for about a hundred,
    // which fits the limit of 110 above.
    for (size_t i = 1; i < g_progress.size(); ++i) EXPECT_GT(g_progress[i] - g_progress[i - 1], 0.01f) << i;
    // A read that fails ends without the full bar.
    g_progress.clear();
    {
        Game game;
        ELoadProgress::SetHandler(RecordProgress);
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + ptrdiff_t(bytes.size() * 3 / 4));
        EXPECT_FALSE(Read(cut));
    }
    ELoadProgress::SetHandler(nullptr);
    ASSERT_FALSE(g_progress.empty());
    EXPECT_LT(g_progress.back(), 1.0f);
}

TEST_F(SceneMapTest, InAGameTheSquadUnitsAMapPlacesAreThePlayersAndNumbered) {
    // The engine has a TaskType and the firefighter another role than the civilian; the truck and
    // the man from SetUp have neither. These are the differences by which the read tells squad
    // units from others.
    mod.WriteXml("Prototypes/Vehicles/Fire/engine.q4p", "<Prototype Name=\"engine\" TaskType=\"1\"/>");
    mod.WriteXml("Prototypes/Persons/Squad/firefighter.q4p", "<Prototype Name=\"firefighter\" Role=\"2\"/>");
    // The two files were written after the rescan in SetUp, so the manager does not know them yet.
    GetPrototypeManager()->Rescan();
    const int32_t engineId = Place(u"mod:Prototypes/Vehicles/Fire/engine.q4p", 100, 0)->mID;
    const int32_t carId = Place(u"mod:Prototypes/Vehicles/Fire/truck.q4p", 200, 0)->mID;
    const int32_t firefighterId = Place(u"mod:Prototypes/Persons/Squad/firefighter.q4p", 300, 0)->mID;
    const int32_t civilianId = Place(u"mod:Prototypes/Persons/Civil/man.q4p", 400, 0)->mID;
    const int32_t secondEngineId = Place(u"mod:Prototypes/Vehicles/Fire/engine.q4p", 500, 0)->mID;
    const std::vector<uint8_t> bytes = Write();
    const int32_t ids[] = {engineId, carId, firefighterId, civilianId, secondEngineId};
    // Looks the units up by identifier each time, since every read makes new objects. The result
    // has the order of ids.
    auto marks = [&]() {
        std::vector<bool> marked;
        for (int32_t id : ids) {
            EGenericObject* object = S().FindObject(id);
            EXPECT_NE(object, nullptr) << id;
            marked.push_back(object && object->mIsSquadUnit);
        }
        return marked;
    };
    auto number = [&](int32_t id) { return static_cast<EVehicle*>(S().FindObject(id))->mVoiceNumber; };
    const std::vector<bool> none(std::size(ids), false);

    // Outside a game, and in the editor even with a game, nothing is marked or numbered.
    ASSERT_TRUE(Read(bytes)) << scenetest::LastConsoleLine();
    EXPECT_EQ(marks(), none);
    {
        Game game;
        EScene::SetEditorRunning(true);
        // An EXPECT, because the editor mark is static: leaving the test here would keep it set
        // for the tests that follow.
        EXPECT_TRUE(Read(bytes)) << scenetest::LastConsoleLine();
        EXPECT_EQ(marks(), none);
        EXPECT_EQ(number(engineId), -1);
        S().Clear();
        EScene::SetEditorRunning(false);
    }

    Game game;
    ASSERT_TRUE(Read(bytes)) << scenetest::LastConsoleLine();
    // Both engines and the firefighter are marked, the truck and the civilian are not.
    EXPECT_EQ(marks(), (std::vector<bool>{true, false, true, false, true}));
    EXPECT_EQ(number(engineId), 1) << "numbered in identifier order";
    EXPECT_EQ(number(secondEngineId), 2);
    EXPECT_EQ(number(carId), -1);
    struct Case {
        int32_t id;
        bool selectable;
    };
    for (const Case& c :
         {Case{engineId, true}, Case{carId, false}, Case{firefighterId, true}, Case{civilianId, false}})
        EXPECT_EQ(S().SelectForPlayer(0, S().FindObject(c.id), false), c.selectable) << c.id;
    EXPECT_EQ(S().GetPlayerSelection(0)->GetCount(), 2);
}

// The nodes a map's water covers are marked once the map is read: a point there is in the
// water (a boat may be sent there, what stands there swims), one beside it is not.
TEST_F(SceneMapTest, TheWaterOfAReadMapIsMarkedOnTheGrid) {
    // A map names its areas' terrain types; the registry gives them their factors.
    const std::string types = dir.File("terrain.xml");
    const std::string xml = R"(<terrains><terrain name="Lake"><boat value="1"/></terrain></terrains>)";
    scenetest::WriteFileBytes(types, std::vector<uint8_t>(xml.begin(), xml.end()));
    GetTerrainTypes()->LoadFrom(BLWString(types.c_str()).GetText());
    // The terrain registry is not part of the scene, so it is emptied when the test ends, also
    // after a failed ASSERT.
    struct Forget {
        ~Forget() { GetTerrainTypes()->Clear(); }
    } forget;
    EVirtualObject* lake = S().CreateVirtualObject();
    lake->SetName(BLWString(u"lake"));
    // A square of 2000 by 2000 from the origin. The points checked below are its middle at 1000,
    // 1000 and one at x = 3000, which is 1000 beyond its edge.
    for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, {2000.0f, 0.0f}, {2000.0f, 2000.0f}, {0.0f, 2000.0f}})
        lake->mPolygon.AddPoint(VisVector_cl(x, y, 0, 1), false);
    lake->mPolygon.SetClosed(true);
    lake->SetTerrainType("Lake");
    // The area counts as water through its terrain type and the boat factor in the registry.
    // Without this check a failed load of the types would look like a fault of the grid.
    ASSERT_TRUE(lake->IsWater());
    lake->UpdateShape();
    const std::vector<uint8_t> bytes = Write();

    // The area is removed before the read, so that the marks found on the grid are made for the
    // one from the map.
    S().Clear();
    ASSERT_TRUE(Read(bytes)) << scenetest::LastConsoleLine();
    ESceneGrid& grid = S().GetGrid();
    EXPECT_EQ(grid.GetWaterState(1000, 1000, 0), 1);
    EXPECT_TRUE(grid.IsInsideVirtualObject(1000, 1000, 0, true));
    EXPECT_EQ(grid.GetWaterState(3000, 1000, 0), 0);
    EXPECT_FALSE(grid.IsInsideVirtualObject(3000, 1000, 0, true));
}
