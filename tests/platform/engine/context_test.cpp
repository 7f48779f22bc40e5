/*
 * Checks that a render context turns world points into pixels and pixels back into rays, and that
 * the visibility code built on its view picks the right entities. The fixture wires one camera
 * into one context, and the expected pixels, angles and frustum results follow from that view by
 * hand calculation. The collector test uses the same context to supply both the frustum and, in
 * shadow mode, the filter mask. Other tests work on the global main context, on a context manager
 * of their own and on zones that hold objects.
 */
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vvisibility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// A 800 x 600 view, horizontal field of view 90 degrees, camera at (100, 0, 50) looking
// along +y (heading 90).
class ProjectTest : public testing::Test {
protected:
    // The zero passed as vertical angle asks the context to derive it from the 800 x 600 size. The
    // context is handed the camera's address, and later checks compare against this same camera.
    void SetUp() override {
        cam.Set(VisMath_cl::EulerToMatrix(90, 0, 0), VisVector_cl(100, 0, 50));
        ctx.SetCamera(&cam);
        ctx.SetSize(800, 600);
        ctx.SetFOV(90, 0);
    }
    // Declared before the context, so it is destroyed after the context that was given its
    // address.
    VisContextCamera_cl cam;
    VisRenderContext_cl ctx;
};

TEST_F(ProjectTest, PointsInFrontProjectToPixels) {
    // The pixel is 400 + 400 * right / half width. For (150, 200, 50) the depth is 200, so the
    // half width is 200, the point lies 50 to the right, and x = 400 + 400 * 50 / 200 = 500. For
    // (400, 100, 50) it is 400 + 400 * 300 / 100 = 1600: success means "in front of the camera",
    // not "on the screen".
    struct Case {
        VisVector_cl p;
        float x, y;
    };
    // Depth along +y is 100; at that depth the half width is 100 (fov 90) and the half
    // height 75 (aspect 4:3). Left in the view is -x in the world.
    const Case cases[] = {
        {{100, 100, 50}, 400, 300},  // straight ahead: the centre
        {{0, 100, 50}, 0, 300},      // left edge
        {{200, 100, 50}, 800, 300},  // right edge
        {{100, 100, 125}, 400, 0},   // top edge
        {{100, 100, -25}, 400, 600}, // bottom edge
        {{150, 200, 50}, 500, 300},  // half way right at depth 200
        {{400, 100, 50}, 1600, 300}, // far off screen still projects
    };
    for (const Case& c : cases) {
        // -1 is no expected value of the table, so an output left unwritten fails the comparison.
        float x = -1, y = -1;
        ASSERT_TRUE(ctx.Project2D(c.p, x, y)) << c.p.x << "," << c.p.y << "," << c.p.z;
        EXPECT_NEAR(x, c.x, 1e-2f);
        EXPECT_NEAR(y, c.y, 1e-2f);
    }
}

TEST_F(ProjectTest, PointsBehindOrAtTheCameraDoNotProject) {
    // The depths are -100, 0, -1 and 0.0005. The last point is in front, but so close that
    // dividing by its depth would blow up, so projection needs a small minimum depth and not just
    // a positive one.
    const VisVector_cl behind[] = {{100, -100, 50}, {100, 0, 50}, {300, -1, 50}, {100, 0.0005f, 50}};
    for (const VisVector_cl& p : behind) {
        float x = 7, y = 7;
        EXPECT_FALSE(ctx.Project2D(p, x, y)) << p.x << "," << p.y << "," << p.z;
        EXPECT_EQ(x, 7.0f) << "outputs untouched";
    }
}

TEST_F(ProjectTest, PickRayGoesBackThroughTheProjectedPoint) {
    const float screen[][2] = {{400, 300}, {0, 0}, {800, 600}, {123, 456}, {799, 1}};
    for (const auto& s : screen) {
        VisVector_cl dir, start;
        // The direction comes back with length 1 although a trace distance of 100000 is passed,
        // and the start is exactly the camera position. Any distance along the ray must land on
        // the same pixel; 1000 units is used for the way back.
        ctx.GetTraceDirFromScreenPos(s[0], s[1], dir, 100000.0f, &start);
        EXPECT_NEAR(dir.GetLength(), 1.0f, 1e-5f);
        EXPECT_TRUE(start.IsEqual(cam.GetPosition(), 0));
        float x, y;
        ASSERT_TRUE(ctx.Project2D(start + dir * 1000.0f, x, y));
        EXPECT_NEAR(x, s[0], 0.05f);
        EXPECT_NEAR(y, s[1], 0.05f);
    }
    VisVector_cl centre;
    ctx.GetTraceDirFromScreenPos(400, 300, centre, 1.0f);
    EXPECT_TRUE(centre.IsEqual({0, 1, 0}, 1e-6f));
}

TEST_F(ProjectTest, FieldOfViewFollowsTheAspectRatio) {
    float fx, fy;
    ctx.GetFinalFOV(fx, fy);
    EXPECT_NEAR(fx, 90.0f, 1e-4f);
    // Half the angle in radians is fy * pi / 360. The tangents of the half angles scale with the
    // sides, not the angles themselves: tan(45) * 600 / 800 = 0.75, which makes fy about 73.7
    // degrees.
    EXPECT_NEAR(std::tan(fy * 3.14159265f / 360.0f), 0.75f, 1e-5f);
    // Now the horizontal angle is the derived one: tan(30) * 800 / 600 is about 0.77, so fx is
    // about 75.2 degrees.
    ctx.SetFOV(0, 60);
    ctx.GetFinalFOV(fx, fy);
    EXPECT_NEAR(fy, 60.0f, 1e-4f);
    EXPECT_NEAR(std::tan(fx * 3.14159265f / 360.0f), std::tan(30 * 3.14159265f / 180.0f) * 800.0f / 600.0f,
                1e-5f);
}

TEST_F(ProjectTest, FrustumMatchesProjection) {
    const VisFrustum_cl f = ctx.GetViewFrustum();
    EXPECT_TRUE(f.Overlaps(VisVector_cl(100, 100, 50), 1));
    EXPECT_FALSE(f.Overlaps(VisVector_cl(100, -100, 50), 1));
    EXPECT_FALSE(f.Overlaps(VisVector_cl(100, 1, 50), 1)) << "inside the near clip distance";
    EXPECT_FALSE(f.Overlaps(VisVector_cl(100, 40000, 50), 1)) << "beyond the far clip";
    // At depth 100 the right edge is at x = 200. The centre lies 10 beyond it, which is about 7.1
    // measured at right angles to the 45 degree side plane, so a radius of 5 does not reach in.
    EXPECT_FALSE(f.Overlaps(VisVector_cl(210, 100, 50), 5)) << "right of the view";
}

TEST(GameProject, UsesTheMainContext) {
    VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    ASSERT_NE(main, nullptr);
    main->SetSize(1024, 768);
    main->SetFOV(90, 0);
    // The main context is shared by the whole process, so the test sets size, angle and camera
    // itself. An identity matrix looks along +x, which puts (10, 0, 0) at the centre, 1024 / 2 and
    // 768 / 2.
    main->GetCamera()->Set(VisMatrix3x3_cl(), VisVector_cl(0, 0, 0));
    float x, y;
    ASSERT_TRUE(Vision::Game.Project2D(VisVector_cl(10, 0, 0), x, y));
    EXPECT_NEAR(x, 512.0f, 1e-3f);
    EXPECT_NEAR(y, 384.0f, 1e-3f);
    EXPECT_FALSE(Vision::Game.Project2D(VisVector_cl(-10, 0, 0), x, y));
    EXPECT_EQ(Vision::GetMainCamera(), main->GetCamera());
}

TEST(RenderContexts, RenderInAscendingPriority) {
    VisRenderContextManager_cl m;
    VisRenderContext_cl a, b;
    // The context with the larger priority is added first, so the expected order can come from
    // sorting and not from insertion. The count of 3 includes the main context, which the manager
    // has without being given one.
    a.SetPriority(10000000.0f);
    b.SetPriority(1000.0f);
    m.AddContext(&a);
    m.AddContext(&b);
    m.SortByPriority();
    ASSERT_EQ(m.GetContextCount(), 3);
    EXPECT_EQ(m.GetContext(0), m.GetMainRenderContext()) << "priority 0";
    EXPECT_EQ(m.GetContext(1), &b);
    EXPECT_EQ(m.GetContext(2), &a);
    m.RemoveContext(&a);
    EXPECT_EQ(m.GetContextCount(), 2);
}

TEST_F(ProjectTest, CollectorSeesEntitiesInTheFrustumByBitmask) {
    // CreateEntity finds classes by name in the type manager, so the class has to be registered
    // first.
    Vision::GetTypeManager().RegisterType(&VisBaseEntity_cl::classVisBaseEntity_cl);
    VisGame_cl game;
    struct Case {
        VisVector_cl pos;
        unsigned int mask;
        bool excluded;
        bool box;
        bool seen;
    };
    // In the box case the centre is 540 to the right at depth 500, where the half width is 500, so
    // the centre is outside. The box reaches back 150 to 490, which is inside. Without a box the
    // entity is judged by its position alone.
    const Case cases[] = {
        {{100, 500, 50}, 0xFFFFFFFFu, false, true, true},   // ahead
        {{100, -500, 50}, 0xFFFFFFFFu, false, true, false}, // behind
        {{100, -500, 50}, 1u, true, true, true},            // behind but excluded from the test
        {{100, 500, 50}, 2u, false, true, false},           // only a shadow caster
        {{100, 500, 50}, 0u, true, true, false},            // hidden: exclusion does not help
        {{640, 500, 50}, 1u, false, true, true},            // centre off screen, box reaches in
        {{640, 500, 50}, 1u, false, false, false},          // the same as a point
    };
    std::vector<VisBaseEntity_cl*> entities;
    for (const Case& c : cases) {
        VisBaseEntity_cl* e = game.CreateEntity("VisBaseEntity_cl", c.pos);
        e->SetVisibleBitmask(c.mask);
        e->SetExcludeFromVisTest(c.excluded);
        if (c.box) e->SetLocalBoundingBox(VisBoundingBox_cl({-150, -150, -10}, {150, 150, 10}));
        entities.push_back(e);
    }
    VisVisibilityCollector_cl collector(&ctx);
    collector.SetUpdatesVisibleFlag(true);
    collector.PerformVisibilityDetermination(&game);
    for (size_t i = 0; i < entities.size(); ++i) {
        EXPECT_EQ(collector.IsEntityVisible(entities[i]), cases[i].seen) << "case " << i;
        EXPECT_EQ(entities[i]->WasVisibleLastFrame(), cases[i].seen) << "case " << i;
    }
    // Entities 0, 1 and 3 carry bit 2, but 1 is behind the camera. The list is rebuilt by the
    // second run: entities 2 and 5 from the first run are gone.
    collector.SetFilterBitmask(2);
    collector.PerformVisibilityDetermination(&game);
    // All-bits entities and the shadow caster, in list order.
    EXPECT_EQ(collector.GetVisibleEntities(), (std::vector<VisBaseEntity_cl*>{entities[0], entities[3]}));

    // A shadow map's view: what its context's filter lets through and casts shadows.
    for (VisBaseEntity_cl* e : entities) e->SetVisibleLastFrame(false);
    collector.SetShadowView(true);
    // The collector's own filter is still 2, so the results below show which mask counts. Entities
    // 2 and 5 pass 0xFFFF and the view test, and drop out because they cast no shadows.
    ctx.SetRenderFilterMask(0xFFFF);
    entities[0]->SetCastShadows(true);
    entities[3]->SetCastShadows(true);
    collector.PerformVisibilityDetermination(&game);
    EXPECT_EQ(collector.GetVisibleEntities(), (std::vector<VisBaseEntity_cl*>{entities[0], entities[3]}))
        << "the entity seen through its box casts nothing";
    EXPECT_FALSE(entities[0]->WasVisibleLastFrame()) << "a shadow view leaves the flag alone";
    // Mask 1 matches entity 0 and not entity 3, whose mask is 2. The collector's own filter of 2
    // would have kept both.
    ctx.SetRenderFilterMask(1);
    collector.PerformVisibilityDetermination(&game);
    EXPECT_EQ(collector.GetVisibleEntities(), (std::vector<VisBaseEntity_cl*>{entities[0]}))
        << "the context's filter, not the collector's own";
}

TEST(VisibilityObject, HoldsObjectsAndFlagsUpdates) {
    VisObject3D_cl a;
    auto b = std::make_unique<VisObject3D_cl>();
    VisVisibilityObject_cl zone1, zone2;
    zone1.AddObject3D(&a);
    zone1.AddObject3D(b.get());
    EXPECT_TRUE(zone1.GetNeedsUpdate());
    EXPECT_EQ(a.GetVisibilityObject(), &zone1);
    // Cleared so that the check further down can show that losing an object raises the flag again.
    zone1.SetNeedsUpdate(false);
    zone2.AddObject3D(&a); // moves from zone1
    EXPECT_EQ(a.GetVisibilityObject(), &zone2);
    EXPECT_EQ(zone1.GetObject3DCount(), 1);
    EXPECT_TRUE(zone1.GetNeedsUpdate());
    b.reset(); // a destroyed object leaves its zone
    EXPECT_EQ(zone1.GetObject3DCount(), 0);
    zone2.RemoveObject3D(&a);
    EXPECT_EQ(a.GetVisibilityObject(), nullptr);
    zone2.RemoveObject3D(&a); // not there: nothing
    EXPECT_EQ(zone2.GetObject3DCount(), 0);
}

} // namespace
