/*
 * Checks the map-wide settings of a scene, from the water current and voice cells to message
 * pools, floor heights and render settings. The fixture gives each test a scene of its own; a test
 * sets fields or calls setters and reads the outcome back through the scene. Two tests follow the
 * data further, heights into the vertex buffer of a terrain tile and render settings into an
 * EngineApp. The editor flag is static, so the test that raises it has to lower it again.
 */
#include "Game/world/terrain.h"
#include "app/EngineApp.h"
#include "platform/engine/vmeshbuffer.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/support/world/floorfile.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

using scenetest::ScopedScene;
using scenetest::TempMod;

namespace {

class MapSettingsTest : public ::testing::Test {
protected:
    // Declared before the scene, so it is built first and destroyed last: the mod's files outlast
    // the scene that reads them.
    TempMod mod;
    ScopedScene scene;
};

} // namespace

TEST_F(MapSettingsTest, CurrentSpeedFactorAlongAcrossAndAgainst) {
    EXPECT_EQ(scene->GetCurrentSpeedFactor(VisVector_cl(-1, 0, 0)), 1.0f) << "no current";
    scene->mCurrentMinFactor = 0.5f;
    scene->mCurrentMaxFactor = 1.5f;
    struct Case {
        VisVector_cl dir;
        float factor;
    };
    // The factor falls linearly with the angle to the current, here +x, and the length of the
    // direction has no effect. At 45 degrees it is 1.5 - 45/180 * (1.5 - 0.5) = 1.25; scaling by
    // the cosine would give about 1.35.
    for (const Case& c : {Case{{3, 0, 0}, 1.5f}, Case{{0, 2, 0}, 1.0f}, Case{{-1, 0, 0}, 0.5f},
                          Case{{1, 1, 0}, 1.25f}, Case{{-1, 1, 0}, 0.75f}})
        EXPECT_NEAR(scene->GetCurrentSpeedFactor(c.dir), c.factor, 1e-4f) << c.dir.x << "," << c.dir.y;
}

TEST_F(MapSettingsTest, VoiceCellCentres) {
    VisVector_cl p;
    // Cells are 1200 wide and counted from 1, so a centre lies at (index - 0.5) * 1200: column 26
    // gives 25.5 * 1200 = 30600.
    ASSERT_TRUE(scene->GetVoiceCellCenter(1, 1, p));
    EXPECT_EQ(p.x, 600.0f);
    EXPECT_EQ(p.y, 600.0f);
    ASSERT_TRUE(scene->GetVoiceCellCenter(26, 2, p));
    EXPECT_EQ(p.x, 30600.0f);
    EXPECT_EQ(p.y, 1800.0f);
    for (auto [c, r] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{27, 1}, std::pair{1, 27}})
        EXPECT_FALSE(scene->GetVoiceCellCenter(c, r, p)) << c << "," << r;
}

TEST_F(MapSettingsTest, TerrainTileBoundsCentreEvenCountsAndShiftOddOnes) {
    // The counts come from the floor file: tiles with data in row 8 (along x) and in
    // column 8 (along y).
    struct Case {
        std::vector<int> tiles;
        ETerrainBounds b;
    };
    // A tile is 2048 wide. Three tiles along y span -4096 to 2048, so the odd tile goes to the
    // negative side, while a single tile along x spans 0 to 2048, on the positive side. Tile 3
    // lies in row 0, column 3, and must not widen the bounds.
    for (const Case& c : {Case{{8 * 16 + 6, 8 * 16 + 7, 8 * 16 + 8, 8 * 16 + 9, 7 * 16 + 8, 9 * 16 + 8, 3},
                               {4096, 2048, -4096, -4096}},
                          Case{{8 * 16 + 7, 8 * 16 + 8, 7 * 16 + 8}, {2048, 2048, -2048, -2048}},
                          Case{{8 * 16 + 8}, {2048, 0, 0, -2048}}, Case{{}, {0, 0, 0, 0}}}) {
        floortest::WriteFile(mod.Path("floor.eft").string(), floortest::FloorBytes(c.tiles));
        // The file was written directly to disk, so cached path lookups are dropped before the
        // scene resolves it.
        os::InvalidatePathCache();
        scene->SetFloorFile(u"mod:floor.eft");
        ETerrainBounds b;
        ASSERT_TRUE(scene->GetTerrainTileBounds(b));
        EXPECT_EQ(b.mMaxX, c.b.mMaxX) << c.tiles.size();
        EXPECT_EQ(b.mMaxY, c.b.mMaxY) << c.tiles.size();
        EXPECT_EQ(b.mMinX, c.b.mMinX) << c.tiles.size();
        EXPECT_EQ(b.mMinY, c.b.mMinY) << c.tiles.size();
    }
}

TEST_F(MapSettingsTest, MessagePoolsKeepTheirTextsInOrder) {
    scene->AddMessagePool("Radio");
    scene->AddMessageToPool("radio", BLWString(u"a"));
    scene->AddMessageToPool("Radio", BLWString(u"b"));
    scene->AddMessageToPool("Radio", BLWString(u"a"));
    scene->AddMessageToPool("Missing", BLWString(u"x"));
    // One of the two equal texts goes, leaving a, b. Replacing b then gives a, c, and replacing
    // the unknown zz neither changes nor adds a text.
    scene->RemoveMessageFromPool("Radio", BLWString(u"a"));
    scene->ReplaceMessageInPool("Radio", BLWString(u"b"), BLWString(u"c"));
    scene->ReplaceMessageInPool("Radio", BLWString(u"zz"), BLWString(u"d"));
    const EMessagePool* pool = scene->FindMessagePool("RADIO");
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ(pool->mMessages.size(), 2u);
    EXPECT_TRUE(pool->mMessages[0].View() == u"a");
    EXPECT_TRUE(pool->mMessages[1].View() == u"c");
    EXPECT_EQ(scene->FindMessagePool("Missing"), nullptr);

    EXPECT_TRUE(scene->RenameMessagePool("Radio", "Police"));
    EXPECT_EQ(scene->FindMessagePool("Radio"), nullptr);
    // Renaming keeps the pool object, so a pointer taken earlier still matches.
    EXPECT_EQ(scene->FindMessagePool("Police"), pool);
    scene->RemoveMessagePool("police");
    EXPECT_EQ(scene->mMessagePools.GetCount(), 0);
}

TEST_F(MapSettingsTest, VoiceLocationsAndEntryExitRecords) {
    scene->AddVoiceLocation("Bridge", VisVector_cl(1, 2, 3), 4);
    scene->AddVoiceLocation("Acre", VisVector_cl(5, 6, 7), 4);
    EXPECT_EQ(scene->FindVoiceLocationByIndex(4), scene->FindVoiceLocation("acre")) << "first in name order";
    EXPECT_EQ(scene->FindVoiceLocationByIndex(5), nullptr);
    scene->RemoveVoiceLocation("Acre");
    EXPECT_EQ(scene->FindVoiceLocationByIndex(4), scene->FindVoiceLocation("Bridge"));

    scene->AddEntryExitPoint({1, 7, 0, 500, 0, 0});
    scene->AddEntryExitPoint({0, 7, 2, 0, 0, 0});
    scene->AddEntryExitPoint({1, 7, 0, 100, 0, 0});
    scene->AddEntryExitPoint({1, 7, 0, -100, 0, 0});
    scene->AddEntryExitPoint({1, 8, 0, 1, 0, 0});
    scene->AddEntryExitPoint({1, 9, 0, 200000, 0, 0});
    EXPECT_EQ(scene->FindEntryExitPoint(7, 2), &scene->mEntryExitPoints[1]);
    EXPECT_EQ(scene->FindEntryExitPoint(7, 3), nullptr);
    // The record at x = 0 is nearer, but its first value is 0 instead of 1 and it is passed over;
    // 100 and -100 then tie.
    EXPECT_EQ(scene->FindNearestExitPoint(7, VisVector_cl(0, 0, 0)), &scene->mEntryExitPoints[2])
        << "the first of equally near";
    EXPECT_EQ(scene->FindNearestExitPoint(9, VisVector_cl(0, 0, 0)), nullptr) << "100000 or farther";
}

TEST_F(MapSettingsTest, FloorAndHeightsReachTheTerrain) {
    scene->SetFloorFile(u"maps/harbour.eft");
    EXPECT_STREQ(scene->mFloorFile.GetText(), "maps/harbour.eft");
    EXPECT_STREQ(scene->GetTerrain()->GetFloorFile().GetText(), "maps/harbour.eft");
    // Grid column 4 of row 0 (the north edge) is vertex 2 of tile column 0 on its last
    // vertex row in tile row 15; its neighbour vertex 3 reads column 6.
    scene->mHeights[4] = 123;
    scene->ApplyHeightsToTerrain();
    const ETerrainTileMesh* m = scene->GetTerrain()->GetTileMesh(15 * 16);
    auto z = [&](int i, int j) {
        float v[3];
        // Vertices are 44 bytes apart with 17 to a row, and the position comes first: z(2, 16)
        // reads at (16 * 17 + 2) * 44 = 12056.
        std::memcpy(v, m->GetMeshBuffer()->GetVertexData() + size_t(j * 17 + i) * 44, sizeof v);
        return v[2];
    };
    EXPECT_FLOAT_EQ(z(2, 16), 123 * 0.064f);
    EXPECT_FLOAT_EQ(z(3, 16), 20000 * 0.064f);
}

TEST_F(MapSettingsTest, RenderSettingsReachTheRendererAtOnceOnlyInTheEditor) {
    EngineApp app;
    scene->SetSaturation(0.5f);
    scene->SetBloomActive(true);
    scene->SetSunIntensity(3.0f);
    EXPECT_EQ(app.GetRenderSettings().saturation, 1.0f) << "a game takes them when the map is read";
    EXPECT_FALSE(app.GetRenderSettings().glowActive);
    EXPECT_EQ(app.GetSunIntensity(), 1.0f);

    scene->ApplyRenderSettings();
    const EngineApp::RenderSettings& s = app.GetRenderSettings();
    EXPECT_EQ(s.sunIntensity, 3.0f);
    EXPECT_TRUE(s.glowActive);
    EXPECT_FLOAT_EQ(s.glowBias, 0.05f);
    EXPECT_FLOAT_EQ(s.glowScale, 0.333f);
    EXPECT_EQ(s.saturation, 0.5f);
    EXPECT_FLOAT_EQ(s.contrast, 1.4f);
    EXPECT_EQ(s.brightness, 0.0f);

    // In the editor one change sends its whole group.
    EScene::SetEditorRunning(true);
    scene->SetGlowExponent(2.5f);
    scene->SetBrightness(0.25f);
    scene->SetSunIntensity(0.5f);
    // The flag outlives this scene; left on, it would make setters in later tests reach the
    // renderer at once.
    EScene::SetEditorRunning(false);
    EXPECT_EQ(s.glowExponent, 2.5f);
    EXPECT_TRUE(s.glowActive);
    EXPECT_EQ(s.brightness, 0.25f);
    EXPECT_EQ(s.saturation, 0.5f);
    EXPECT_EQ(s.sunIntensity, 0.5f);
}
