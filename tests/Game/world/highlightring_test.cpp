// The highlight ring: its registration, the atlas cell of a frame, fading near the
// cursor, when it takes part in a frame, its clip-space quad and its stored form.

#include "Game/prototypes/lightdefinition.h"
#include "Game/world/highlightring.h"
#include "Game/world/lightsource.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vrender.h"
#include "re_dodeziz/variable.h"
#include "render/deferred/renderloopgather.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/Game/world/worldarchive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// FakeCursor answers from these globals, so a test moves or removes the cursor by setting them.
// SetUp resets them, so nothing carries over between tests.
int gCursorX = 0, gCursorY = 0;
bool gHasCursor = true;
bool FakeCursor(int& x, int& y) {
    x = gCursorX, y = gCursorY;
    return gHasCursor;
}

class HighlightRingTest : public ::testing::Test {
protected:
    void SetUp() override {
        EHighlightRing::SetCursorSource(&FakeCursor);
        gHasCursor = true;
        // Far enough away that the fade, which reaches 100 pixels, touches no ring until a test
        // moves the cursor.
        gCursorX = gCursorY = -10000;
        for (auto& r : resolution) {
            BLVariable* v = GetVariableManager()->Find(r.name);
            if (!v) {
                // A variable the program lacks is made here and owned by the entry. One that
                // exists is borrowed, and own stays null, which is how a later test tells the two
                // apart.
                r.own = std::make_unique<BLVariable>(r.name, 0);
                v = r.own.get();
            }
            r.old = v->GetInt();
            v->SetInt(r.value);
        }
    }
    void TearDown() override {
        EHighlightRing::SetCursorSource(nullptr);
        for (auto& r : resolution) {
            // Find's result is used without a check, so both variables must exist by now. The
            // value is written before own is reset, since a variable made in SetUp is destroyed by
            // that.
            GetVariableManager()->Find(r.name)->SetInt(r.old);
            r.own.reset();
        }
    }
    std::vector<EHighlightRing::Vertex> Build(EHighlightRing& ring, int* triangles = nullptr) {
        std::vector<EHighlightRing::Vertex> v(6);
        int t = -1;
        EXPECT_EQ(ring.BuildVertices(v.data(), 3, 9, t), 6);
        if (triangles) *triangles = t;
        return v;
    }

    // The screen size the ring reads; made for the test when the program has none.
    struct Setting {
        const char* name;
        int value, old;
        std::unique_ptr<BLVariable> own;
    } resolution[2] = {{"r_xres", 800, 0, nullptr}, {"r_yres", 600, 0, nullptr}};
    scenetest::ScopedScene scene;
};

TEST_F(HighlightRingTest, ARingRegistersWithTheBatcherAndLeavesIt) {
    const BLString atlas("../gui/icons/highlighting/highlighting_01.dds");
    {
        EHighlightRing ring;
        const EQuadBatch* batch = scene->mQuadBatcher->FindBatch(atlas);
        ASSERT_NE(batch, nullptr);
        ASSERT_EQ(batch->GetClientCount(), 1);
        EXPECT_EQ(batch->GetClient(0), &ring);
        EXPECT_EQ(batch->GetKind(0), 0);
        EXPECT_EQ(batch->GetIndex(0), -1);
        EXPECT_EQ(batch->GetTechniqueName(), "highlighting");
        EXPECT_EQ(ring.GetRenderOrder(), 8388608);
        EXPECT_EQ(ring.GetRenderOrderType(), -1);
        EXPECT_EQ(ring.mSize, 64.0f);
        EXPECT_FALSE(ring.IsShown());
    }
    // The batch outlives its last client: it is still found, now empty, after the ring's
    // destructor has taken the ring out.
    EXPECT_EQ(scene->mQuadBatcher->FindBatch(atlas)->GetClientCount(), 0);
}

TEST_F(HighlightRingTest, ShowingStartsTransparentAndOnlyAnOpaqueRingNearTheScreenIsDrawn) {
    EHighlightRing ring;
    ring.mScreenX = 400, ring.mScreenY = 300;
    // Set before Show to prove that showing resets the opacity to 0. For the same reason, a test
    // that wants a visible ring sets the opacity after Show.
    ring.mOpacity = 0.7f;
    EXPECT_FALSE(ring.IsVisible()) << "not shown";
    ring.Show();
    EXPECT_EQ(ring.mOpacity, 0.0f);
    EXPECT_FALSE(ring.IsVisible()) << "shown, but transparent";
    ring.mOpacity = 0.5f;
    EXPECT_TRUE(ring.IsVisible());
    // The ring is 64 pixels across, so its centre may lie up to 32 outside the 800 by 600 screen:
    // -32, 832 and 632 still count, one pixel further does not.
    const struct {
        float x, y;
        bool visible;
    } cases[] = {{-33, 300, false}, {-32, 300, true},  {832, 300, true}, {833, 300, false},
                 {400, -32, true},  {400, -33, false}, {400, 632, true}, {400, 633, false}};
    for (const auto& c : cases) {
        ring.mScreenX = c.x, ring.mScreenY = c.y;
        EXPECT_EQ(ring.IsVisible(), c.visible) << c.x << ", " << c.y;
    }
    ring.Hide();
    // Back on screen and with opacity still 0.5, so being hidden is the one reason left for the
    // ring not to be visible.
    ring.mScreenX = 400, ring.mScreenY = 300;
    EXPECT_FALSE(ring.IsVisible());
}

TEST_F(HighlightRingTest, TheQuadIsTheFramesCellInClipSpaceInTwoTriangles) {
    EHighlightRing ring;
    ring.Show();
    ring.mOpacity = 0.6f;
    // The atlas is read as 16 columns by 4 rows: 35 = 2 * 16 + 3, so the cell starts at u 3 / 16 =
    // 0.1875 and v 2 / 4 = 0.5.
    ring.mFrame = 35;
    ring.mScreenX = 200, ring.mScreenY = 150;
    int triangles = 0;
    const auto v = Build(ring, &triangles);
    EXPECT_EQ(triangles, 2);
    // (top-left, bottom-left, top-right), (top-right, bottom-left, bottom-right).
    const struct {
        float sx, sy, u, v;
    } want[6] = {{168, 118, 0.1875f, 0.5f}, {168, 182, 0.1875f, 0.75f}, {232, 118, 0.25f, 0.5f},
                 {232, 118, 0.25f, 0.5f},   {168, 182, 0.1875f, 0.75f}, {232, 182, 0.25f, 0.75f}};
    // Screen y grows downwards and clip y upwards, hence the two forms. The left edge, 200 - 32 =
    // 168, becomes 168 / 800 * 2 - 1 = -0.58, and the top edge, 118, becomes 1 - 118 / 600 * 2,
    // about 0.607.
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(v[size_t(i)].x, want[i].sx / 800.0f * 2.0f - 1.0f) << i;
        EXPECT_FLOAT_EQ(v[size_t(i)].y, 1.0f - want[i].sy / 600.0f * 2.0f) << i;
        EXPECT_EQ(v[size_t(i)].z, 0.0f);
        EXPECT_FLOAT_EQ(v[size_t(i)].u, want[i].u) << i;
        EXPECT_FLOAT_EQ(v[size_t(i)].v, want[i].v) << i;
        EXPECT_EQ(v[size_t(i)].r, 255);
        EXPECT_EQ(v[size_t(i)].g, 255);
        EXPECT_EQ(v[size_t(i)].b, 255);
        EXPECT_EQ(v[size_t(i)].a, int(0.6f * 255.0f));
    }
    VisMBVertexDescriptor_t d;
    ring.GetVertexDescriptor(d);
    // Position takes 12 bytes, the four colour bytes 4 and the two texture coordinates 8, which
    // makes 24.
    EXPECT_EQ(d.m_iStride, 24);
    EXPECT_EQ(d.m_iPosOfs, 0);
    EXPECT_EQ(d.m_iColorOfs, 12);
    EXPECT_EQ(d.m_iTexCoordOfs[0], 16);
}

TEST_F(HighlightRingTest, WithoutResolutionSettingsTheMainViewGivesTheScreenSize) {
    if (!resolution[0].own || !resolution[1].own) GTEST_SKIP() << "the program keeps resolution settings";
    resolution[0].own.reset();
    resolution[1].own.reset();
    VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    int w = 0, h = 0;
    main->GetSize(w, h);
    main->SetSize(200, 100);
    EHighlightRing ring;
    ring.Show();
    ring.mOpacity = 1.0f;
    ring.mScreenX = 50, ring.mScreenY = 50;
    ring.mSize = 20;
    EXPECT_TRUE(ring.IsVisible());
    const auto v = Build(ring);
    EXPECT_FLOAT_EQ(v[0].x, 40.0f / 200.0f * 2.0f - 1.0f);
    EXPECT_FLOAT_EQ(v[0].y, 1.0f - 40.0f / 100.0f * 2.0f);
    // A size of 20 allows 10 pixels beyond the 200 wide view, so a centre at 211 is just out.
    ring.mScreenX = 211;
    EXPECT_FALSE(ring.IsVisible());
    main->SetSize(w, h);
    for (auto& r : resolution) r.own = std::make_unique<BLVariable>(r.name, 0); // for TearDown
}

TEST_F(HighlightRingTest, TheRingFadesNearTheCursor) {
    EHighlightRing ring;
    ring.Show();
    ring.mOpacity = 0.8f;
    // The fraction shows the truncation: from cursor x 350 the distance is 49.6 and counts as 49.
    // Below 100 the factor is 0.25 + 0.75 * distance / 100, so on the centre alpha is 0.8 * 0.25 *
    // 255 = 51. From x 401 the distance counts as 100 and the fade is over.
    ring.mScreenX = 300.4f, ring.mScreenY = 200.0f;
    const struct {
        int x, y;
        float factor;
    } cases[] = {
        {300, 200, 0.25f},                                    // on the centre (the distance truncated)
        {350, 200, 0.25f + 0.75f * 0.49f},                    // 49.6 px counts as 49
        {360, 280, 0.25f + 0.75f * std::sqrt(9881.0f) / 100}, // (59, 80)
        {400, 200, 0.25f + 0.75f * 0.99f},                    // still inside
        {401, 200, 1.0f},                                     // 100 px: full opacity
        {300, 100, 1.0f},
    };
    for (const auto& c : cases) {
        gCursorX = c.x, gCursorY = c.y;
        const auto v = Build(ring);
        EXPECT_NEAR(v[0].a, 0.8f * c.factor * 255.0f, 1.0f) << c.x << ", " << c.y;
    }
    gHasCursor = false;
    EXPECT_EQ(Build(ring)[0].a, int(0.8f * 255.0f)) << "no cursor, no fading";
}

TEST_F(HighlightRingTest, TheStoredFormIsTheShownFlag) {
    for (bool shown : {true, false}) {
        EHighlightRing ring;
        if (shown) ring.Show();
        const std::vector<uint8_t> bytes =
            worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(ring.SerializeTo(out)); });
        EXPECT_EQ(bytes, std::vector<uint8_t>{uint8_t(shown)});
        EHighlightRing back;
        // The reading ring starts in the opposite state, so a read that changed nothing would
        // fail.
        if (!shown) back.Show();
        EXPECT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back.SerializeFrom(in); }));
        EXPECT_EQ(back.IsShown(), shown);
    }
    EHighlightRing ring;
    ring.Show();
    // With no byte to read, SerializeFrom reports failure and must leave the flag alone, hence the
    // ring is shown beforehand.
    EXPECT_FALSE(worldtest::ReadStored({}, [&](EArchive& in) { return ring.SerializeFrom(in); }));
    EXPECT_TRUE(ring.IsShown()) << "a cut form changes nothing";
}

TEST_F(HighlightRingTest, RingsAreDrawnByTheOverlayStageAndLightsAreNot) {
    scene->mQuadBatcher->SetEnabled(true);
    ELightDefinition d; // a lit quad and corona of its own, at the lights' order
    ELightSource light(nullptr, &d);
    light.Update();
    EHighlightRing ring;
    ring.Show();
    ring.mOpacity = 1.0f;
    ring.mScreenX = 100, ring.mScreenY = 100;
    // The order of the cases matters: the ring is hidden for the second and not shown again. The
    // light stays for both, so 0 draws with the ring hidden means the stage passes the light over.
    const struct {
        bool shown;
        int draws;
    } cases[] = {{true, 1}, {false, 0}};
    for (const auto& c : cases) {
        if (!c.shown) ring.Hide();
        // The batches are rebuilt after the ring's state changes and before the stage draws. The
        // draw counter runs on, so the difference around the stage is what gets compared.
        scene->mQuadBatcher->Rebuild();
        const int before = Vision::Renderer.GetDrawCallCount();
        deferred::RenderOverlayStage();
        EXPECT_EQ(Vision::Renderer.GetDrawCallCount() - before, c.draws) << "shown " << c.shown;
    }
    scene->mQuadBatcher->SetEnabled(false);
}

} // namespace
