/*
 * Exercises the cache that supplies small pictures of prototypes to tiles. A tile gets a shared,
 * counted entry when it is drawn, RenderPending makes pictures for waiting entries with a fixed
 * set of three renderers, and ExpireUnused removes the models of entries not drawn for ten
 * seconds. A frame runs in that order: expire, render, then draw the tiles, so a tile's picture
 * can come no earlier than the frame after its first draw. Time is moved by shifting the tick
 * count, so no test has to sleep.
 */
#include "editor/prototypes/previewcache.h"

#include "Game/physics/PhysXEntity.h"
#include "Game/prototypes/prototype.h"
#include "editor/framework/editor_fixture.h"
#include "editor/prototypes/previewview.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vrender2d.h"
#include "platform/engine/vtexture.h"
#include "platform/os/time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using editortest::EditorTest;

class PreviewCacheTest : public EditorTest {
protected:
    EPreviewCache* cache = nullptr;
    uint32_t bias = 0;
    // Owns what Prototypes() hands out as plain pointers. As a member it outlives the tiles, which
    // are local to the tests and still refer to the prototypes.
    std::vector<std::unique_ptr<EPrototype>> prototypes;

    void SetUp() override {
        EditorTest::SetUp();
        RegisterPhysicsEntityTypes();
        cache = editor->GetPreviewCache();
        ASSERT_NE(cache, nullptr);
    }
    void TearDown() override {
        // The shift applies to the whole process and would otherwise carry over into the next
        // test.
        os::SetTickCountBias(0);
        EditorTest::TearDown();
    }
    // Moves the clock on by ms.
    void Wait(uint32_t ms) { os::SetTickCountBias(bias += ms); }
    // n prototypes in the cache's map order (by identity).
    std::vector<EPrototype*> Prototypes(int n) {
        std::vector<EPrototype*> out;
        for (int i = 0; i < n; ++i) {
            prototypes.push_back(std::make_unique<EPrototype>(EPrototype::kObject, BLWString("Objects"),
                                                              BLWString("P"), BLWString("x.xml"),
                                                              EPrototype::New{}));
            prototypes.back()->mModelName = "thing.v3o";
            out.push_back(prototypes.back().get());
        }
        // Sorted by address, so p[0], p[1] and so on are in the order in which the cache visits
        // its entries. Tests can then say which prototypes get a renderer first.
        std::sort(out.begin(), out.end());
        return out;
    }
    int Renders() const {
        // A running total since the renderers were made. A test that needs the work of one call
        // takes the difference.
        int n = 0;
        for (int i = 0; i < EPreviewCache::kRendererCount; ++i) n += cache->GetRenderer(i)->GetRenderCount();
        return n;
    }
};

TEST_F(PreviewCacheTest, HasThreeRenderersOfItsOwn) {
    for (int i = 0; i < EPreviewCache::kRendererCount; ++i) {
        EPreviewView* r = cache->GetRenderer(i);
        // Every renderer has the same small rectangle but a texture with its own index in the
        // name, so the pictures do not overwrite each other.
        EXPECT_EQ(r->GetRect(), (XRect{0, 0, 128, 96}));
        const std::string name = "base:/textures/previews/preview" + std::to_string(i) + "_nos3tc.tga_c";
        EXPECT_STREQ(r->GetColourTexture()->GetFilename(), name.c_str());
        EXPECT_EQ(r->GetColourTexture()->GetConfig().m_iWidth, 512);
    }
}

TEST_F(PreviewCacheTest, OnlyTheFirstThreePendingEntriesGetPictures) {
    const std::vector<EPrototype*> p = Prototypes(5);
    std::vector<std::unique_ptr<EPrototypeTile>> tiles;
    for (EPrototype* proto : p) {
        tiles.push_back(std::make_unique<EPrototypeTile>(XRect{0, 0, 64, 48}, BLString("")));
        tiles.back()->SetPrototype(proto);
    }
    // In the first round no tile has been drawn, so there is no entry to render. The second and
    // third rounds make three pictures each, which gives the six counted below.
    for (int frame = 0; frame < 3; ++frame) {
        cache->ExpireUnused();
        cache->RenderPending();
        for (auto& t : tiles) t->Draw();
    }
    for (int i = 0; i < 5; ++i) {
        EPreviewCacheEntry* e = cache->Find(p[size_t(i)]);
        ASSERT_NE(e, nullptr);
        if (i < 3) {
            EXPECT_EQ(e->mRenderer, cache->GetRenderer(i)) << i;
        } else {
            // Drawing makes the first three entries wait again each time, and they come first in
            // the order. The last two therefore keep waiting, and no model is built for them.
            EXPECT_EQ(e->mRenderer, nullptr) << i;
            EXPECT_EQ(e->mPending, 1) << i;
            EXPECT_EQ(e->mModel.GetModelEntity(), nullptr) << i;
        }
    }
    EXPECT_EQ(Renders(), 6) << "three per frame";
    // The model is hidden again after its picture.
    EXPECT_EQ(cache->Find(p[0])->mModel.GetModelEntity()->GetEngineEntity()->GetVisibleBitmask(), 0u);
}

TEST_F(PreviewCacheTest, UnusedEntitiesExpireAndComeBackOnTheNextDraw) {
    EPrototype* proto = Prototypes(1)[0];
    EPrototypeTile tile({0, 0, 64, 48}, BLString(""));
    tile.SetPrototype(proto);
    cache->ExpireUnused(); // starts the clock
    tile.Draw();
    cache->RenderPending();
    EPreviewCacheEntry* e = tile.GetEntry();
    ASSERT_NE(e->mModel.GetModelEntity(), nullptr);
    // Kept to ask later whether the entity still exists. After the expiry it is compared, not
    // followed.
    VisBaseEntity_cl* engine = e->mModel.GetModelEntity()->GetEngineEntity();

    Wait(9000);
    cache->ExpireUnused();
    EXPECT_NE(e->mModel.GetModelEntity(), nullptr) << "drawn less than ten seconds ago";
    // The waits add up: 9000 + 1500 = 10500 ms, just past the limit of 10000.
    Wait(1500);
    cache->ExpireUnused();
    EXPECT_EQ(e->mModel.GetModelEntity(), nullptr);
    EXPECT_FALSE(Vision::Game.IsEntityAlive(engine));
    // The tile still holds its reference, so the expiry takes the model and leaves the entry,
    // which the next draw can fill again.
    EXPECT_EQ(cache->Find(proto), e) << "the entry stays";
    EXPECT_EQ(e->mRefCount, 1);

    tile.Draw();
    cache->RenderPending();
    EXPECT_NE(e->mModel.GetModelEntity(), nullptr) << "rebuilt by the next draw";
}

TEST_F(PreviewCacheTest, TheViewDistanceFollowsTheBox) {
    const std::vector<EPrototype*> p = Prototypes(2);
    struct Row {
        // The first box has a diagonal of about 1.73 and gets the fixed distance of 1000. The
        // second measures 20 by 20 by 40, so its diagonal is about 48.99 and the distance 0.4
        // times that, about 19.6.
        VisBoundingBox_cl box;
        float distance;
    } rows[] = {
        {{VisVector_cl(-0.5f, -0.5f, 0), VisVector_cl(0.5f, 0.5f, 1)}, 1000.0f}, // diagonal 1.73
        {{VisVector_cl(-10, -20, 0), VisVector_cl(10, 0, 40)}, 0.4f * std::sqrt(400.0f + 400.0f + 1600.0f)},
    };
    for (int i = 0; i < 2; ++i) {
        // No tile is involved, so the steps of a draw are done by hand: take the entry, build the
        // model, give it the box and mark it as waiting. One entry waits at a time, so renderer 0
        // takes it in both rounds.
        EPreviewCacheEntry* e = cache->Acquire(p[size_t(i)]);
        e->mModel.SetPrototype(p[size_t(i)], false);
        e->mModel.GetModelEntity()->GetEngineEntity()->SetLocalBoundingBox(rows[i].box);
        e->mPending = 1;
        cache->RenderPending();
        EPreviewView* r = cache->GetRenderer(0);
        EXPECT_NEAR(r->mDistance, rows[i].distance, 1e-3f) << i;
        const VisBoundingBox_cl& b = rows[i].box;
        // For the second box the centre is x = 50000 + 0, y = 30000 - 10 = 29990 and z = 0 + 40 =
        // 40. The z part is the plain sum of both ends.
        EXPECT_EQ(r->mOrbitCentre,
                  VisVector_cl(50000 + (b.m_vMin.x + b.m_vMax.x) / 2, 30000 + (b.m_vMin.y + b.m_vMax.y) / 2,
                               b.m_vMin.z + b.m_vMax.z));
        cache->Release(e);
    }
}

TEST_F(PreviewCacheTest, TilesShareEntriesAndChangeThemOnlyWhenDrawn) {
    const std::vector<EPrototype*> p = Prototypes(2);
    EPrototypeTile a({0, 0, 64, 48}, BLString("")), b({64, 0, 64, 48}, BLString(""));
    a.SetPrototype(p[0]);
    b.SetPrototype(p[0]);
    EXPECT_EQ(a.GetEntry(), nullptr) << "acquired lazily";
    a.Draw();
    b.Draw();
    ASSERT_EQ(a.GetEntry(), b.GetEntry());
    EXPECT_EQ(a.GetEntry()->mRefCount, 2);
    // Setting null gives the reference back at once, without waiting for a draw. The entry
    // survives because the other tile still uses it.
    a.SetPrototype(nullptr);
    EXPECT_EQ(a.GetEntry(), nullptr);
    ASSERT_NE(cache->Find(p[0]), nullptr);
    EXPECT_EQ(cache->Find(p[0])->mRefCount, 1);

    b.SetPrototype(p[1]);
    EXPECT_EQ(b.GetEntry(), cache->Find(p[0])) << "the old entry until the tile is drawn";
    // The draw exchanges the entries. The old one loses its last reference and leaves the cache.
    b.Draw();
    EXPECT_EQ(cache->Find(p[0]), nullptr);
    EXPECT_EQ(b.GetEntry(), cache->Find(p[1]));
    b.SetPrototype(nullptr);
    EXPECT_EQ(cache->GetEntryCount(), 0);
}

TEST_F(PreviewCacheTest, TenThousandTilesStillRenderThreePicturesAFrame) {
    const std::vector<EPrototype*> p = Prototypes(1);
    // Many tiles of few prototypes and many prototypes of one tile each.
    std::vector<std::unique_ptr<EPrototype>> many;
    // Declared after the prototypes it uses, so it would also be destroyed before them.
    std::vector<std::unique_ptr<EPrototypeTile>> tiles;
    for (int i = 0; i < 10000; ++i) {
        EPrototype* proto = p[0];
        if (i % 10 == 0) {
            many.push_back(std::make_unique<EPrototype>(EPrototype::kObject, BLWString("Objects"),
                                                        BLWString("Q"), BLWString("q.xml"),
                                                        EPrototype::New{}));
            proto = many.back().get();
        }
        tiles.push_back(std::make_unique<EPrototypeTile>(XRect{0, 0, 8, 8}, BLString("")));
        tiles.back()->SetPrototype(proto);
        tiles.back()->Draw();
    }
    // Every tenth tile has a prototype of its own, which makes 1000 entries; the other 9000 share
    // one more.
    EXPECT_EQ(cache->GetEntryCount(), 1001);
    const int before = Renders();
    // All 1001 entries are waiting, yet one call stops after three pictures, so its cost does not
    // grow with the number of tiles.
    cache->RenderPending();
    EXPECT_EQ(Renders() - before, 3);
    tiles.clear();
    EXPECT_EQ(cache->GetEntryCount(), 0) << "every tile released its entry";
}

} // namespace

namespace {

TEST_F(PreviewCacheTest, ATileShowsItsRenderersPictureOverItsBackground) {
    EPrototype* proto = Prototypes(1)[0];
    EPrototypeTile tile({200, 100, 64, 48}, BLString(""));
    EXPECT_EQ(tile.GetColor(), 0xFFD8E0E8u);
    // The tile shows a picture and leaves input to others.
    EXPECT_FALSE(tile.OnInput(nullptr));
    tile.SetPrototype(proto);
    r2d.Clear();
    tile.Draw();
    // The number of calls for the bare tile is measured, not assumed, so the test holds however
    // the background is drawn.
    const size_t background = Calls().size();
    ASSERT_GT(background, 0u);
    for (const auto& c : Calls())
        EXPECT_NE(c.kind, VRecording2DInterface::kQuad) << "no picture before a render";

    cache->RenderPending();
    r2d.Clear();
    tile.Draw();
    ASSERT_EQ(Calls().size(), background + 1) << "the background, then the picture";
    const auto& quad = Calls().back();
    EXPECT_EQ(quad.kind, VRecording2DInterface::kQuad);
    EXPECT_EQ(quad.texture, cache->GetRenderer(0)->GetColourTexture());
    EXPECT_FLOAT_EQ(quad.p1.x, 200);
    EXPECT_FLOAT_EQ(quad.p1.y, 100);
    // The picture covers the whole tile, from 200 to 200 + 64 and from 100 to 100 + 48, although
    // the renderer's own rectangle is 128 by 96.
    EXPECT_FLOAT_EQ(quad.p2.x, 264);
    EXPECT_FLOAT_EQ(quad.p2.y, 148);
}

} // namespace
