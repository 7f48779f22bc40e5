// The map file around the scene's section: what each version holds, the messages of a
// failed load, and the game's loading of a map by its path.

#include "Game/run/MapFile.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "Game/world/conditionlist.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/variable.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/Game/scene/scenetestutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Holds what a map load changes: an open scene, the global condition list and the two shadow
// variables. Tests take the bytes of a good file from Written, cut or patch them, and hand them to
// Read, so a damaged file differs from a good one only where the test touched it.
class MapFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateConditionList();
        GetConditionList()->Clear();
        q4_shadow_object.SetInt(64);
        q4_shadow_terrain.SetInt(128);
    }
    // The condition list is global, so it goes away after each test; the scene and the temporary
    // folder are members and outlive this call.
    void TearDown() override { DestroyConditionList(); }

    // A map with one path, a condition unless asked not to (then the chunk is the last
    // 16 bytes: version, count and the two intensities) and its own shadow intensities.
    std::vector<uint8_t> Written(bool withCondition = true) {
        EPath* path = scene->CreatePath();
        path->SetName(BLWString(u"route"));
        path->mPoints.AddPoint(VisVector_cl(0, 0, 0), false);
        path->mPoints.AddPoint(VisVector_cl(100, 0, 0), false);
        if (withCondition) {
            auto condition = std::make_unique<ECondition>();
            condition->mSubject = BLWString(u"Fires");
            GetConditionList()->Add(std::move(condition));
        }
        // 10 and 20 differ from the 64 and 128 set before and after writing, so a test can tell a
        // load that read the intensities from one that left them alone.
        q4_shadow_object.SetInt(10);
        q4_shadow_terrain.SetInt(20);
        const std::string file = dir.File("written.q4m");
        BLFile* out = BLFileSystem::Open(BLWString(file.c_str()), BLFM_WRITE, true, 0);
        EXPECT_TRUE(WriteMapFile(out, *scene));
        // Closed before the bytes are read back, so that the whole file is on disk by then.
        BLFileSystem::Close(&out);
        // What the load must bring back.
        scene->Clear();
        GetConditionList()->Clear();
        q4_shadow_object.SetInt(64);
        q4_shadow_terrain.SetInt(128);
        return scenetest::ReadFileBytes(file);
    }
    // Loads into the fixture's scene without clearing anything first; what was there before the
    // call is the test's business.
    bool Read(const std::vector<uint8_t>& bytes) {
        const std::string file = dir.File("read.q4m");
        scenetest::WriteFileBytes(file, bytes);
        BLFile* in = BLFileSystem::Open(BLWString(file.c_str()), BLFM_READ, true, 0);
        const bool ok = ReadMapFile(in, *scene);
        BLFileSystem::Close(&in);
        return ok;
    }
    // The version sits after the first four bytes, lowest byte first: 260 becomes 4, 1, 0, 0. The
    // vector must hold at least 8 bytes.
    static void SetVersion(std::vector<uint8_t>& bytes, uint32_t version) {
        for (int i = 0; i < 4; ++i) bytes[4 + i] = uint8_t(version >> (8 * i));
    }
    // Counts both groups, so a test need not know which one a condition was put into.
    size_t Conditions() const {
        return GetConditionList()->GetAllGroup().size() + GetConditionList()->GetAnyGroup().size();
    }

    scenetest::TempDir dir;
    scenetest::ScopedScene scene;
};

TEST_F(MapFileTest, TheNewestFormBringsBackSceneConditionsAndShadows) {
    const std::vector<uint8_t> bytes = Written();
    ASSERT_GT(bytes.size(), 8u);
    // 259 is stored as 3, 1, 0, 0, that is 3 + 1 * 256.
    EXPECT_EQ(bytes[4] | bytes[5] << 8 | bytes[6] << 16 | bytes[7] << 24, 259);
    ASSERT_TRUE(Read(bytes)) << scenetest::LastConsoleLine();
    EXPECT_NE(scene->FindPathByName(BLWString(u"route")), nullptr);
    EXPECT_EQ(Conditions(), 1u);
    EXPECT_EQ(q4_shadow_object.GetInt(), 10);
    EXPECT_EQ(q4_shadow_terrain.GetInt(), 20);
}

TEST_F(MapFileTest, OlderVersionsHoldLessAndLeaveTheRestAsItWas) {
    const std::vector<uint8_t> full = Written(false);
    // Version 258: no shadow intensities; 257: no conditions either (an empty list is 8 bytes).
    struct Case {
        uint32_t version;
        size_t cut;
        size_t conditions;
        int shadow;
    };
    // Cutting 8 bytes drops the intensities but keeps the empty condition list, which replaces the
    // seven conditions below, hence 0. Cutting 16 drops the list too, so the seven stay. Version 0
    // is read like 257.
    for (const Case& c : {Case{258, 8, 0, 64}, Case{257, 16, 7, 64}, Case{0, 16, 7, 64}}) {
        std::vector<uint8_t> bytes(full.begin(), full.end() - long(c.cut));
        SetVersion(bytes, c.version);
        // Something the older file must not touch.
        GetConditionList()->Clear();
        for (int i = 0; i < 7; ++i) GetConditionList()->Add(std::make_unique<ECondition>());
        ASSERT_TRUE(Read(bytes)) << c.version << ": " << scenetest::LastConsoleLine();
        EXPECT_NE(scene->FindPathByName(BLWString(u"route")), nullptr) << c.version;
        EXPECT_EQ(Conditions(), c.conditions) << c.version;
        EXPECT_EQ(q4_shadow_object.GetInt(), c.shadow) << c.version;
    }
}

TEST_F(MapFileTest, EachFailingPartHasItsMessage) {
    const std::vector<uint8_t> full = Written(false);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    // Eight bytes end right after a valid version, so the load passes the version check and fails
    // at the scene.
    std::vector<uint8_t> newer = full, noScene(full.begin(), full.begin() + 8), badConditions = full;
    SetVersion(newer, 260);
    // The condition chunk's version is the first of the last 16 bytes.
    badConditions[badConditions.size() - 16] = 1; // 257
    badConditions[badConditions.size() - 15] = 1;
    const Case cases[] = {
        {"newer", newer, "?Invalid map version"},
        {"four bytes", std::vector<uint8_t>(full.begin(), full.begin() + 4), "?Invalid map version"},
        {"no scene", noScene, "?Load scene failed"},
        {"conditions of a newer version", badConditions, "?Load conditions failed"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Read(c.bytes)) << c.what;
        EXPECT_EQ(scenetest::LastConsoleLine(), c.message) << c.what;
    }
    // A file that could not be opened arrives as null and gives false in both directions.
    EXPECT_FALSE(ReadMapFile(nullptr, *scene));
    EXPECT_FALSE(WriteMapFile(nullptr, *scene));
}

TEST_F(MapFileTest, TheGameLoadsAMapByItsPath) {
    const std::vector<uint8_t> bytes = Written();
    const std::string file = dir.File("town.q4m");
    scenetest::WriteFileBytes(file, bytes);
    Game game;
    EXPECT_TRUE(game.LoadMap(std::u16string(BLWString(file.c_str()).View())));
    // Written emptied the scene, so this path can only have come from LoadMap, which fills the
    // same scene the fixture holds.
    EXPECT_NE(scene->FindPathByName(BLWString(u"route")), nullptr);
    EXPECT_FALSE(game.LoadMap(u"/nowhere/at/all.q4m"));
}

} // namespace
