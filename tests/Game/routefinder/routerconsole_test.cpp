// The route finder's console tools with and without the generated benchmark vehicle, the
// area lookup and the debug drawing switch.

#include "Game/physics/PhysicsObjectDesc.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/routefinder/routersearch.h"
#include "Game/scene/scene.h"
#include "Game/shapes/street.h"
#include "Game/shapes/virtualobject.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/variable.h"
#include "support/consolemark.h"

#include "../scene/scenefixture.h"
#include "../scene/scenetestutil.h"
#include "routertestutil.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// z defaults to 0, so the flat points of streets and areas need only x and y; the fourth component
// is fixed at 1.
VisVector_cl RouterconsoleV(float x, float y, float z = 0.0f) {
    return VisVector_cl(x, y, z, 1.0f);
}

// The line against the pattern, where "%f" stands for digits, a point and four digits.
bool Matches(const std::string& line, const std::string& pattern) {
    // i walks the line and k the pattern. Everything before both has matched already, so the first
    // mismatch can return false without backing up.
    size_t i = 0, k = 0;
    while (k < pattern.size()) {
        // Near the end of the pattern compare takes just the characters that are left, so a last
        // single character is compared as a literal and nothing is read past the end.
        if (pattern.compare(k, 2, "%f") == 0) {
            const size_t start = i;
            while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
            // At least one digit must stand before the point: "0.1234" passes, ".1234" does not.
            // The length test comes first so that line[i] is not read at the end.
            if (i == start || i >= line.size() || line[i] != '.') return false;
            ++i;
            for (int d = 0; d < 4; ++d, ++i)
                if (i >= line.size() || !std::isdigit(static_cast<unsigned char>(line[i]))) return false;
            k += 2;
            continue;
        }
        // A fifth decimal also fails here: for "%f s" and "0.12345 s", the 5 meets the pattern's
        // space.
        if (i >= line.size() || line[i] != pattern[k]) return false;
        ++i;
        ++k;
    }
    // Text left over after the pattern is a mismatch, so the whole line has to fit and not just
    // its start.
    return i == line.size();
}

class RouterConsoleTest : public ::testing::Test {
protected:
    // The prototype manager and the route finder are reached through static calls and outlive a
    // test. They are emptied before the scene exists, so an Ambulance prototype made by an earlier
    // test can't be found by one that expects none.
    void SetUp() override {
        EPrototypeManager::DestroyInstance();
        ERouteFinder::Get().Clear();
        scene = std::make_unique<scenetest::ScopedScene>();
    }
    // The scene goes first because its actors point to prototypes. The member w is still alive
    // here, since a fixture's members are destroyed only after TearDown.
    void TearDown() override {
        scene.reset();
        ERouteFinder::Get().Clear();
        EPrototypeManager::DestroyInstance();
    }
    // The benchmark vehicle's prototype: a box 240 x 100 x 120.
    void MakeAmbulance() {
        ambulance = GetPrototypeManager()->CreatePrototype(EPrototype::kVehicle, u"Ambulance",
                                                           u"mod:Prototypes/Vehicles/Ambulance/rtw.q4p");
        // A failed ASSERT leaves only this helper; the calling test carries on without the
        // geometry below.
        ASSERT_NE(ambulance, nullptr);
        auto g = std::make_unique<EPhysicsGeomDesc>();
        g->mSize = VisVector_cl(240, 100, 120);
        ambulance->GetPhysics().AddBody()->AddGeom(std::move(g));
    }
    // Tests compare this count before and after a command to see whether it left an actor behind.
    int Actors() { return (*scene)->mActors.GetCount(); }
    // Puts a solid 100 x 100 x 100 box into the scene at the given position. The actor gets its
    // prototype, geometry, name and transform before it is added, and is not deleted here.
    EGenericObject* Block(const VisVector_cl& at) {
        auto* o = new EGenericObject(kActorObject);
        o->mPrototype = w.Prototype(w.Type("Solid", 0.0f));
        auto g = std::make_unique<EPhysicsGeomDesc>();
        g->mSize = VisVector_cl(100, 100, 100);
        o->mPrototype->GetPhysics().AddBody()->AddGeom(std::move(g));
        o->SetName(BLWString(u"block"));
        o->SetTransform(at, VisMatrix3x3_cl());
        (*scene)->AddActor(o, false);
        return o;
    }

    scenetest::TempMod mod;
    routertest::Owners w;
    std::unique_ptr<scenetest::ScopedScene> scene;
    EPrototype* ambulance = nullptr;
};

TEST_F(RouterConsoleTest, WithoutTheVehicleTheToolsRefuse) {
    // MakeAmbulance is not called, so each tool must fail. The expected text begins with
    // test_getspeed for all three commands and is therefore not built from the command's name.
    for (const char* command : {"test_getspeed", "test_hascollision", "test_findcollisions"}) {
        testsupport::ConsoleMark mark;
        EXPECT_FALSE(GetCommandManager()->Execute(command)) << command;
        EXPECT_TRUE(mark.Has("?test_getspeed: no prototype found")) << command;
    }
    testsupport::ConsoleMark mark;
    EXPECT_FALSE(GetCommandManager()->Execute("rss 0 0 2000 0"));
    EXPECT_TRUE(mark.Has("?no prototype found"));
    // This tool needs boxes, not the vehicle. In a scene without any it prints its complaint but
    // still counts as executed, unlike the commands above.
    EXPECT_TRUE(GetCommandManager()->Execute("test_intersects"));
    EXPECT_TRUE(mark.Has("?not enough boxes"));
}

TEST_F(RouterConsoleTest, TheTimingsPrintTheirLinesAndRemoveTheVehicle) {
    MakeAmbulance();
    // The two blocks give test_intersects the boxes it asks for. They are placed before the count
    // is taken, so only what a command adds can change it.
    Block(RouterconsoleV(300, 0, 50));
    Block(RouterconsoleV(-300, 0, 50));
    const int before = Actors();
    struct Case {
        const char* command;
        const char* pattern;
    };
    const Case cases[] = {
        {"test_getspeed", "test_getspeed: %f"},
        {"test_hascollision", "test_hascollision: num: 100000    total: %f s    per call: %f ms"},
        {"test_findcollisions", "test_findcollisions: num: 100000    total: %f s    per call: %f ms"},
        {"test_intersects", "test_intersects: num: 1000000    total: %f s    per call:    %f ms"},
    };
    for (const Case& c : cases) {
        // A new mark for each command keeps the lines of the previous one out of Since().
        testsupport::ConsoleMark mark;
        EXPECT_TRUE(GetCommandManager()->Execute(c.command)) << c.command;
        const std::vector<std::string> lines = mark.Since();
        // back() on an empty vector is undefined, so the test must stop here if nothing was
        // printed. Only the last line is matched; a command may print others before it.
        ASSERT_FALSE(lines.empty()) << c.command;
        EXPECT_TRUE(Matches(lines.back(), c.pattern)) << lines.back();
        EXPECT_EQ(Actors(), before) << "the benchmark vehicle is removed";
    }
}

TEST_F(RouterConsoleTest, StreetSearchTestLeavesItsVehicle) {
    MakeAmbulance();
    auto* street = new EStreet();
    street->mStreetType = EStreet::kCarStreet;
    for (const VisVector_cl& p : {RouterconsoleV(-1000, 0), RouterconsoleV(3000, 0)})
        street->mPoints.AddPoint(p, false);
    // Widths are stored by point ID, so they can be filled in only after the points are in the
    // list.
    for (auto* node = street->mPoints.mPointList.GetHead(); node; node = node->next)
        street->mWidths[node->value->mPointID] = 100.0f;
    (*scene)->AddActor(street, false);
    struct Case {
        const char* command;
        float x;
    };
    // The last number may be left out and an extra one is accepted. Starts at 0 and 500 both
    // expect the vehicle at x 0, while 700 expects it at 700.
    for (const Case& c : {Case{"rss 0 0 2000 0", 0.0f}, Case{"rss 500 0 2000", 0.0f},
                          Case{"rss 500 0 2000 0 7", 0.0f}, Case{"rss 700 0 2000 0", 700.0f}}) {
        // Counted anew each round, because the vehicle is removed at the end of the loop body.
        const int before = Actors();
        ASSERT_TRUE(GetCommandManager()->Execute(c.command)) << c.command;
        ASSERT_EQ(Actors(), before + 1) << c.command;
        EVehicle* vehicle = nullptr;
        // Keeps the last vehicle in the list. With one vehicle per round, that is the one the
        // command just made.
        for (auto* n = (*scene)->mActors.First(); n; n = (*scene)->mActors.Next(n))
            if (auto* v = Actor::AsVehicle(n->GetValue())) vehicle = v;
        ASSERT_NE(vehicle, nullptr);
        EXPECT_FLOAT_EQ(vehicle->GetLogicalPosition().x, c.x) << c.command;
        EXPECT_FLOAT_EQ(vehicle->GetLogicalPosition().z, -780.0f) << c.command;
        ERouterSearch* search = ERouteFinder::Get().GetSearch(vehicle);
        ASSERT_NE(search, nullptr) << c.command;
        EXPECT_EQ(search->GetType(), ERouterSearch::kStreet);
        EXPECT_NE(search->GetState(), ERouterSearch::kComputing) << "one update ran it";
        (*scene)->RemoveActor(vehicle);
    }
}

TEST_F(RouterConsoleTest, AreasAnswerWithTheFirstVolumeHoldingThePoint) {
    ERouteFinder& router = ERouteFinder::Get();
    // 0 is the answer for a point that lies in no area.
    EXPECT_EQ(router.GetAreaAt(RouterconsoleV(50, 50)), 0);
    ETerrainType* mud = w.Type("Mud", 0.5f);
    EVirtualObject* area = w.Volume(
        {RouterconsoleV(0, 0), RouterconsoleV(100, 0), RouterconsoleV(100, 100), RouterconsoleV(0, 100)}, 200,
        *mud);
    ASSERT_TRUE(router.AddVirtualObject(area));
    // The shapes exist only once the volume has been added. The area lookup answers with the
    // shape's ID, not with the volume itself.
    const ECollisionObject* shape = router.GetObjectShapes(area)->front();
    EXPECT_EQ(router.GetAreaAt(RouterconsoleV(50, 50)), shape->GetID());
    EXPECT_EQ(router.GetAreaAt(RouterconsoleV(150, 50)), 0);
    Block(RouterconsoleV(500, 500, 50));
    EXPECT_EQ(router.GetAreaAt(RouterconsoleV(500, 500)), 0) << "boxes are no areas";
    router.RemoveVirtualObject(area);
    EXPECT_EQ(router.GetAreaAt(RouterconsoleV(50, 50)), 0);
}

TEST_F(RouterConsoleTest, DebugDrawingOnlyWhenSwitchedOn) {
    BLVariable* debug = GetVariableManager()->Find("q4_rf_debug");
    ASSERT_NE(debug, nullptr);
    Block(RouterconsoleV(0, 0, 50));
    // Lines queued earlier would spoil the check for an empty queue.
    Vision::Game.ClearDebugQueue();
    debug->SetInt(0);
    ERouteFinder::Get().DebugDraw();
    EXPECT_TRUE(Vision::Game.GetQueuedLines().empty());
    debug->SetInt(1);
    ERouteFinder::Get().DebugDraw();
    EXPECT_FALSE(Vision::Game.GetQueuedLines().empty());
    // The variable outlives the test, so it is switched off again. Only EXPECT checks follow the
    // first SetInt, so a failed one can't skip this.
    debug->SetInt(0);
    Vision::Game.ClearDebugQueue();
}

// ---- the map's test cases ----

class TestCaseFormTest : public ::testing::Test {
protected:
    void TearDown() override { ERouteFinder::Get().mTestCases.clear(); }
    // Writes the route finder's current cases to a file and returns its bytes. The file is closed
    // before it is read back by path. Without ok, the writer's result is dropped and a failure
    // shows only in the bytes.
    std::vector<uint8_t> Write(bool* ok = nullptr) {
        const std::string path = dir.File("cases.bin");
        BLFile* file = BLFileSystem::Open(BLWString(path.c_str()), BLFM_WRITE, true, 0);
        const bool written = ERouteFinder::Get().WriteTestCases(file);
        if (ok) *ok = written;
        BLFileSystem::Close(&file);
        return scenetest::ReadFileBytes(path);
    }
    // Feeds the bytes to the reader through a file, which is closed whether or not the read
    // succeeds.
    bool Read(const std::vector<uint8_t>& bytes) {
        const std::string path = dir.File("in.bin");
        scenetest::WriteFileBytes(path, bytes);
        BLFile* file = BLFileSystem::Open(BLWString(path.c_str()), BLFM_READ, true, 0);
        const bool ok = ERouteFinder::Get().ReadTestCases(file);
        BLFileSystem::Close(&file);
        return ok;
    }
    // Overwrites four bytes, lowest first: 1 << 30 becomes 00 00 00 40. The cast to unsigned makes
    // the shift well defined for negative values too.
    static void PutI32(std::vector<uint8_t>& b, size_t at, int32_t v) {
        for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
    }
    scenetest::TempDir dir;
};

TEST_F(TestCaseFormTest, CasesWriteTheirBytesAndReadBackTheSame) {
    ERouteFinder& router = ERouteFinder::Get();
    EXPECT_EQ(Write(), (std::vector<uint8_t>{0, 0, 0, 0})) << "no case: the count 0";
    ERouteTestCase test;
    EXPECT_EQ(test.mSelected, -2) << "a new record selects nothing";
    test.mName = "ab";
    test.mTargets.emplace_back(1.0f, 2.0f, 3.0f, 1.0f);
    router.mTestCases.push_back(test);
    // 4 bytes of case count, 4 of name length, 3 for "ab" with its zero and 1 start flag make 12;
    // the target count, the target and the rest take 24.
    EXPECT_EQ(Write().size(), 36u) << "without a start";
    router.mTestCases[0].mHasStart = true;
    router.mTestCases[0].mSelected = 0;
    const std::vector<uint8_t> bytes = Write();
    // The start adds 52 bytes to the 36, directly after the flag, and so moves the target count
    // from offset 12 to 64.
    ASSERT_EQ(bytes.size(), 88u);
    EXPECT_EQ(bytes[8], 'a');
    EXPECT_EQ(bytes[10], 0) << "the name's terminating zero";
    ASSERT_TRUE(Read(bytes));
    // One case was in the list before the read and one is there after it: reading replaces the
    // list and does not append.
    ASSERT_EQ(router.mTestCases.size(), 1u);
    EXPECT_TRUE(router.mTestCases[0].mName == BLString("ab"));
    // Writing again compares every stored field at once, including those not checked one by one.
    EXPECT_EQ(Write(), bytes);
    // A start flag of 2 is as good as 1.
    std::vector<uint8_t> two = bytes;
    // The flag follows the count, the length and the three name bytes: 4 + 4 + 3 = 11.
    two[11] = 2;
    ASSERT_TRUE(Read(two));
    EXPECT_TRUE(router.mTestCases[0].mHasStart);
}

TEST_F(TestCaseFormTest, DamagedCasesFailTheRead) {
    ERouteTestCase test;
    test.mName = "ab";
    test.mHasStart = true;
    test.mTargets.emplace_back(1.0f, 2.0f, 3.0f, 1.0f);
    ERouteFinder::Get().mTestCases.push_back(test);
    const std::vector<uint8_t> bytes = Write();
    struct Case {
        const char* what;
        size_t at;
        int32_t value;
    };
    // The offsets hold only for the record built above, with a two-letter name and a start. Each
    // large value claims far more than the 88 bytes can hold; after the target count, for example,
    // only 20 are left.
    const Case cases[] = {{"name length -1", 4, -1},     {"name length 2^31 - 1", 4, 0x7fffffff},
                          {"case count", 0, 1 << 30},    {"negative case count", 0, -3},
                          {"target count", 64, 1 << 28}, {"negative target count", 64, -1}};
    for (const Case& c : cases) {
        // Each case damages a new copy, so exactly one field is wrong at a time.
        std::vector<uint8_t> bad = bytes;
        PutI32(bad, c.at, c.value);
        EXPECT_FALSE(Read(bad)) << c.what;
    }
    // Tries each shorter length from 0 to 87, so the data ends once inside or before every field.
    // The full 88 bytes are left out because they are valid.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(Read(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)))) << cut;
}

} // namespace
