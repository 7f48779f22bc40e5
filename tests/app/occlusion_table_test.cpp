// The application's occlusion table: slots kept per asker, freed when not asked for,
// the frustum pre-test, and (on GL) the answer for boxes behind and in front of a wall.

#include "app/OcclusionTable.h"

#include "platform/engine/gl_fixture.h"
#include "render/renderer_fixture.h"

#include "platform/engine/vrenderloophelper.h"

#include <gtest/gtest.h>

namespace {

int g_clients[OcclusionTable::kSlots + 1];

TEST(OcclusionTable, AskersKeepTheirSlotAndFullTablesRefuse) {
    OcclusionTable t;
    EXPECT_FALSE(t.Submit(nullptr, VisVector_cl(0, 0, 0), nullptr));
    EXPECT_EQ(t.GetUsedSlotCount(), 0);
    for (int i = 0; i < OcclusionTable::kSlots; ++i)
        t.Submit(&g_clients[i], VisVector_cl(float(i), 0, 0), nullptr);
    EXPECT_EQ(t.GetUsedSlotCount(), OcclusionTable::kSlots);
    const int slot = t.FindSlot(&g_clients[7]);
    t.Submit(&g_clients[7], VisVector_cl(1, 2, 3), nullptr);
    EXPECT_EQ(t.FindSlot(&g_clients[7]), slot);
    EXPECT_EQ(t.GetUsedSlotCount(), OcclusionTable::kSlots);
    // One more asker finds no slot and counts as seen.
    EXPECT_FALSE(t.Submit(&g_clients[OcclusionTable::kSlots], VisVector_cl(0, 0, 0), nullptr));
    EXPECT_EQ(t.FindSlot(&g_clients[OcclusionTable::kSlots]), -1);
}

TEST(OcclusionTable, SlotsNotAskedForDuringAFrameAreFreed) {
    OcclusionTable t;
    t.Submit(&g_clients[0], VisVector_cl(0, 0, 0), nullptr);
    t.Submit(&g_clients[1], VisVector_cl(0, 0, 0), nullptr);
    t.PerformQueries();
    EXPECT_EQ(t.GetUsedSlotCount(), 2);
    t.Submit(&g_clients[1], VisVector_cl(0, 0, 0), nullptr);
    t.PerformQueries();
    EXPECT_EQ(t.FindSlot(&g_clients[0]), -1);
    EXPECT_EQ(t.FindSlot(&g_clients[1]), 1);
    // The freed first slot goes to the next new asker.
    t.Submit(&g_clients[2], VisVector_cl(0, 0, 0), nullptr);
    EXPECT_EQ(t.FindSlot(&g_clients[2]), 0);
}

TEST(OcclusionTable, BoxesWhollyOutsideTheFrustumTakeNoSlot) {
    VisFrustum_cl f;
    f.Set(VisVector_cl(0, 0, 0), VisMatrix3x3_cl(), 90, 90, 5, 1000);
    struct Case {
        VisVector_cl point;
        bool slot;
    } cases[] = {
        {{100, 0, 0}, true},    // ahead
        {{-100, 0, 0}, false},  // behind the camera
        {{-2, 0, 0}, true},     // the box reaches over the near plane
        {{-4, 0, 0}, false},    // its far side 1 unit short of it
        {{1005, 0, 0}, true},   // beyond the far plane by less than the box
        {{100, 107, 0}, true},  // right of the view by less than the box's reach
        {{100, 130, 0}, false}, // wholly right of it
    };
    for (const Case& c : cases) {
        OcclusionTable t;
        EXPECT_FALSE(t.Submit(&g_clients[0], c.point, &f));
        EXPECT_EQ(t.FindSlot(&g_clients[0]) >= 0, c.slot) << c.point.x << ", " << c.point.y;
    }
}

TEST(OcclusionTable, ACallersBoxIsTakenWhole) {
    VisFrustum_cl f;
    f.Set(VisVector_cl(0, 0, 0), VisMatrix3x3_cl(), 90, 90, 5, 1000);
    struct Case {
        VisBoundingBox_cl box;
        bool slot;
        const char* what;
    } cases[] = {
        {VisBoundingBox_cl(VisVector_cl(10, 0, 0), VisVector_cl(0, 10, 10)), false, "no box"},
        // Centre right of the view, near edge inside it: a point's box there would be out.
        {VisBoundingBox_cl(VisVector_cl(100, 95, 0), VisVector_cl(110, 300, 10)), true, "reaching in"},
        {VisBoundingBox_cl(VisVector_cl(100, 130, 0), VisVector_cl(110, 300, 10)), false, "wholly beside"},
    };
    for (const Case& c : cases) {
        OcclusionTable t;
        EXPECT_FALSE(t.Submit(&g_clients[0], c.box, &f));
        EXPECT_EQ(t.FindSlot(&g_clients[0]) >= 0, c.slot) << c.what;
    }
}

TEST(OcclusionTable, WithoutQueriesEveryBoxCountsAsSeen) {
    OcclusionTable t;
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_FALSE(t.Submit(&g_clients[0], VisVector_cl(0, 0, 0), nullptr));
        t.PerformQueries();
    }
}

class OcclusionGL : public RendererTest {
protected:
    OffscreenGL gl;
    OcclusionTable* table = nullptr;
    void SetUp() override {
        RendererTest::SetUp();
        gl.Start(app, 64, 48);
        if (!gl.Started()) return;
        Vision::Shaders.ResetProgramCache();
        VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
        main->SetSize(64, 48);
        main->SetClipPlanes(5, 1000);
        main->SetFOV(90, 0);
        Vision::GetMainCamera()->Set(VisMatrix3x3_cl(), VisVector_cl(0, 0, 0));
        table = new OcclusionTable();
        Vision::RenderLoopHelper.SetOcclusionQueryHandler([t = table] { t->PerformQueries(); });
    }
    void TearDown() override {
        Vision::RenderLoopHelper.SetOcclusionQueryHandler(nullptr);
        delete table;
        Vision::Game.RemoveAllEntities();
        Vision::World.SetSceneLoaded(false);
        VisRenderer_SetRendererNode(0, nullptr);
        renderer.reset();
        if (app.IsEngineInitialized()) app.DeInitEngine();
        RendererTest::TearDown();
    }
};

TEST_F(OcclusionGL, BoxesBehindABoxAreHiddenAndThoseBeforeOrBesideItSeen) {
    if (!gl.Started()) return;
    // The stock box (100 units) 150 ahead hides the middle of the view. Query boxes are
    // kept near enough to cover pixels at this size: a box smaller than a pixel covers no
    // sample and counts as hidden.
    Box(150, 0, -50);
    Make();
    Vision::World.SetSceneLoaded(true);
    const VisVector_cl points[3] = {{300, 0, 0}, {60, 0, 0}, {300, 200, 0}};
    const bool want[3] = {true, false, false};
    bool hidden[3] = {false, true, true};
    for (int frame = 0; frame < 4; ++frame) {
        for (int i = 0; i < 3; ++i) hidden[i] = table->Submit(&g_clients[i], points[i], nullptr);
        ASSERT_TRUE(app.RunFrame());
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(hidden[i], want[i]) << "point " << i;
}

TEST_F(OcclusionGL, AUnitsBoxIsHiddenOnlyWhenNoPartOfItShows) {
    if (!gl.Started()) return;
    Box(150, 0, -50);
    Make();
    Vision::World.SetSceneLoaded(true);
    // 300 ahead, behind the house (a box 100 ahead hiding 26 degrees each way); the second
    // reaches past its right side.
    const VisBoundingBox_cl boxes[2] = {
        VisBoundingBox_cl(VisVector_cl(300, -30, -30), VisVector_cl(360, 30, 30)),
        VisBoundingBox_cl(VisVector_cl(300, 120, -30), VisVector_cl(360, 240, 30))};
    const bool want[2] = {true, false};
    bool hidden[2] = {false, true};
    for (int frame = 0; frame < 4; ++frame) {
        for (int i = 0; i < 2; ++i) hidden[i] = table->Submit(&g_clients[i], boxes[i], nullptr);
        ASSERT_TRUE(app.RunFrame());
    }
    for (int i = 0; i < 2; ++i) EXPECT_EQ(hidden[i], want[i]) << "box " << i;
}

} // namespace
