// Detail polygons: the filled and strip meshes over the ground, their fading borders and
// texture coordinates, paint order and sort keys, texture names and blend techniques,
// visibility by detail level.

#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/GameVariables.h"
#include "Game/world/detailpolygon.h"
#include "Game/world/terrain.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/variable.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/support/filebytes.h"
#include "tests/support/world/groundworld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

using groundworld::ScopedGround;

namespace {

struct XY {
    float x, y;
};

// Replaces the points but does not set whether the outline is closed. Tests of open paths call
// SetClosed(false) themselves.
void SetOutline(EDetailPolygon& d, std::initializer_list<XY> points) {
    d.mOutline.Clear();
    for (const XY& p : points) d.mOutline.AddPoint(p.x, p.y, 0.0f, false);
}

// Puts out three vertices for each triangle in order, which is the layout Area relies on.
std::vector<EDetailPolygonVertex> Vertices(const EDetailPolygon& d) {
    std::vector<EDetailPolygonVertex> v;
    for (const EDetailPolygonTriangle& t : d.mTriangles)
        for (const EDetailPolygonVertex& x : t.v) v.push_back(x);
    return v;
}

// Alpha is the top byte of the packed colour: 255 is opaque, 0 invisible.
int Alpha(const EDetailPolygonVertex& v) {
    return int(v.color >> 24);
}

// Adds half the absolute cross product of each triangle, so winding does not matter. Triangles
// that overlap count twice, so a sum equal to the outline's area speaks for covering it once.
float Area(const std::vector<EDetailPolygonVertex>& v) {
    float area = 0.0f;
    for (size_t i = 0; i + 2 < v.size(); i += 3)
        area += std::fabs((v[i + 1].x - v[i].x) * (v[i + 2].y - v[i].y) -
                          (v[i + 2].x - v[i].x) * (v[i + 1].y - v[i].y)) *
                0.5f;
    return area;
}

// Compares x and y only; the height plays no part.
bool HasPoint(const std::vector<EDetailPolygonVertex>& v, float x, float y, float eps) {
    for (const EDetailPolygonVertex& p : v)
        if (std::fabs(p.x - x) < eps && std::fabs(p.y - y) < eps) return true;
    return false;
}

// The detail level is a global variable. Restoring it in the destructor also undoes changes a test
// makes in between and works when an ASSERT leaves the test early.
class DetailLevel {
public:
    explicit DetailLevel(int level) : mOld(q4_detaillevel.GetInt()) { q4_detaillevel.SetInt(level); }
    ~DetailLevel() { q4_detaillevel.SetInt(mOld); }

private:
    int mOld;
};

// Serves the project's shader library from the source media folder.
class DetailpolygonSourceMediaStreams : public IVFileStreamManager {
public:
    // Turns an engine path into one below the media folder: the device prefix goes, backslashes
    // become slashes and leading slashes are removed, so \shaders\MapElements becomes
    // shaders/MapElements.
    bool ReadFile(const char* name, std::vector<uint8_t>& out) override {
        std::string key = VisFile_cl::StripDevice(name);
        for (char& c : key)
            if (c == '\\') c = '/';
        while (!key.empty() && key[0] == '/') key.erase(0, 1);
        std::ifstream f(std::string(Q4_SOURCE_MEDIA) + "/" + key, std::ios::binary);
        AssignStream(out, f);
        // An empty file counts as missing, the same as one that could not be opened.
        return !out.empty();
    }
    // Reads the whole file just to answer, which keeps the answer in step with ReadFile.
    bool Exists(const char* name) override {
        std::vector<uint8_t> d;
        return ReadFile(name, d);
    }
};

} // namespace

TEST(DetailPolygonGeometry, ClosedWithoutBorderIsOpaqueWithBoxMappedCoordinates) {
    ScopedGround ground(groundworld::Flat(40.0f));
    EDetailPolygon d;
    SetOutline(d, {{-50, -30}, {250, -30}, {250, 170}, {-50, 170}});
    d.BuildFilled();
    const auto v = Vertices(d);
    ASSERT_FALSE(v.empty());
    // The start values lie outside 0 to 1 on the far side, so the first vertex replaces all four.
    float minU = 2, maxU = -1, minV = 2, maxV = -1;
    for (const auto& p : v) {
        EXPECT_EQ(Alpha(p), 255);
        // The box runs from (-50, -30) over 300 x 200 units and is mapped to 0 to 1 on both axes:
        // x = 100 gives u = 0.5.
        EXPECT_NEAR(p.u, (p.x + 50) / 300, 1e-5f);
        EXPECT_NEAR(p.v, (p.y + 30) / 200, 1e-5f);
        // The default height offset is 1, so ground at 40 gives 41.
        EXPECT_NEAR(p.z, 41.0f, 1e-3f) << "ground plus the height offset";
        EXPECT_NEAR(p.nz, 1.0f, 1e-5f);
        minU = std::fmin(minU, p.u), maxU = std::fmax(maxU, p.u);
        minV = std::fmin(minV, p.v), maxV = std::fmax(maxV, p.v);
    }
    EXPECT_FLOAT_EQ(minU, 0.0f);
    EXPECT_FLOAT_EQ(maxU, 1.0f);
    EXPECT_FLOAT_EQ(minV, 0.0f);
    EXPECT_FLOAT_EQ(maxV, 1.0f);
    EXPECT_NEAR(Area(v), 300.0f * 200.0f, 1.0f);
    EXPECT_TRUE(d.IsVisible());
    // The mesh buffer holds one vertex for every triangle corner, with none shared.
    EXPECT_EQ(d.GetMeshBuffer()->GetVertexCount(), int(v.size()));
}

TEST(DetailPolygonGeometry, BorderFadesOutwardWhicheverWayTheOutlineRuns) {
    ScopedGround ground(groundworld::Flat(0.0f));
    // The same square is run both ways round. A border that followed the point order alone would
    // grow inward for one of them.
    for (bool ccw : {true, false}) {
        EDetailPolygon d;
        d.mBorderWidth = 100.0f;
        if (ccw)
            SetOutline(d, {{0, 0}, {400, 0}, {400, 400}, {0, 400}});
        else
            SetOutline(d, {{0, 400}, {400, 400}, {400, 0}, {0, 0}});
        d.BuildFilled();
        const auto v = Vertices(d);
        float minX = 1e9f, maxX = -1e9f;
        int onOutline = 0, faded = 0;
        for (const auto& p : v) {
            minX = std::fmin(minX, p.x), maxX = std::fmax(maxX, p.x);
            const float dist = d.DistanceToOutline({p.x, p.y, 0});
            const bool outside = p.x < 0 || p.x > 400 || p.y < 0 || p.y > 400;
            // Points on the outline and inside it must be opaque. Outside, only those at least 50
            // away must be clear: a corner moves 70.7 along each axis, so the outer edge lies just
            // 70.7 from the sides, not the full 100.
            if (dist < 1e-3f) {
                EXPECT_EQ(Alpha(p), 255) << p.x << ", " << p.y;
                ++onOutline;
            } else if (outside && dist >= 50.0f) {
                EXPECT_EQ(Alpha(p), 0) << p.x << ", " << p.y;
                ++faded;
            } else if (!outside) {
                EXPECT_EQ(Alpha(p), 255);
            }
        }
        // Without these two counts the loop would also pass on a mesh that has no border at all.
        EXPECT_GT(onOutline, 0);
        EXPECT_GT(faded, 0);
        // Corners move out along their bisector, without widening.
        const float k = 100.0f / std::sqrt(2.0f);
        // 100 units along the diagonal are 100 / sqrt(2) = 70.7 on each axis, so the mesh spans
        // -70.7 to 470.7.
        EXPECT_NEAR(minX, -k, 1e-3f) << (ccw ? "ccw" : "cw");
        EXPECT_NEAR(maxX, 400.0f + k, 1e-3f) << (ccw ? "ccw" : "cw");
    }
}

TEST(DetailPolygonGeometry, NotchTheGridCannotCutFallsBackToEarClipping) {
    ScopedGround ground(groundworld::Flat(0.0f));
    EDetailPolygon d;
    // The last three points on the upper edge cut a notch 20 wide at the top and 250 deep, with an
    // area of 2500.
    SetOutline(d, {{0, 0}, {400, 0}, {400, 400}, {210, 400}, {200, 150}, {190, 400}, {0, 400}});
    BLArray<VisVector_cl> direct;
    // First makes sure that clipping to the grid gives up on this outline. Otherwise the area
    // below would say nothing about the fallback.
    ASSERT_FALSE(EDetailPolygon::ClipToGrid(d.mOutline, direct));
    d.BuildFilled();
    EXPECT_NEAR(Area(Vertices(d)), 400.0f * 400.0f - 2500.0f, 2.0f) << "covered once, notch left out";
}

TEST(DetailPolygonGeometry, StripHasFadingBordersAndCoordinatesAcrossAndAlong) {
    ScopedGround ground(groundworld::Flat(0.0f));
    EDetailPolygon d;
    // Mode 1 builds a strip along an open path, mode 0 fills a closed outline.
    d.mMode = 1;
    d.mOutline.SetClosed(false);
    // The width counts to each side of the path and the border comes on top: 150 + 50 reaches y =
    // 200 and -200, 400 units in all.
    d.mWidth = 150.0f;
    d.mBorderWidth = 50.0f;
    SetOutline(d, {{0, 0}, {1000, 0}});
    d.BuildStrip();
    const auto v = Vertices(d);
    ASSERT_FALSE(v.empty());
    float minY = 1e9f, maxY = -1e9f;
    for (const auto& p : v) {
        minY = std::fmin(minY, p.y), maxY = std::fmax(maxY, p.y);
        const float a = std::fabs(p.y);
        if (a <= 150.0f) {
            EXPECT_EQ(Alpha(p), 255) << p.y;
        }
        // The small allowance catches edge vertices that rounding has put just short of 200.
        if (a >= 199.99f) {
            EXPECT_EQ(Alpha(p), 0) << p.y;
        }
        // Halfway across the border half of 255 is left, and the fraction is cut off: 127.
        if (std::fabs(a - 175.0f) < 1e-3f) {
            EXPECT_EQ(Alpha(p), 127);
        }
        // u counts from the outer edge at +200, v along the path.
        EXPECT_NEAR(p.u, (200.0f - p.y) / 2048.0f, 1e-5f);
        EXPECT_NEAR(p.v, (p.x + 150.0f) / 2048.0f, 1e-5f);
        EXPECT_NEAR(p.z, 1.0f, 1e-4f);
    }
    EXPECT_NEAR(minY, -200.0f, 1e-3f);
    EXPECT_NEAR(maxY, 200.0f, 1e-3f);
    // 1000 long and 400 wide, borders included.
    EXPECT_NEAR(Area(v), 1000.0f * 400.0f, 2.0f);
}

TEST(DetailPolygonGeometry, AStripBorderOfNoWidthStillGivesAlphasInRange) {
    // A stored strip may carry a border far thinner than a float can fade across.
    ScopedGround ground(groundworld::Flat(0.0f));
    // 1e-42 is a subnormal float whose reciprocal is too large for a float, so a fade divided by
    // it would become infinite. A negative width must give hard edges as well.
    for (float border : {1e-42f, 1e-30f, -50.0f}) {
        EDetailPolygon d;
        d.mMode = 1;
        d.mOutline.SetClosed(false);
        d.mWidth = 150.0f;
        d.mBorderWidth = border;
        SetOutline(d, {{0, 0}, {1000, 10}, {1000, 1000}});
        d.BuildStrip();
        for (const auto& p : Vertices(d)) {
            // A border too thin to fade across is a hard edge: nothing half-transparent.
            EXPECT_TRUE(Alpha(p) == 0 || Alpha(p) == 255) << border << " " << Alpha(p);
            // Well inside the first leg the strip has to stay solid, so a mesh that came out
            // wholly transparent would fail here.
            if (std::fabs(p.y) < 100.0f && p.x < 900.0f) {
                EXPECT_EQ(Alpha(p), 255) << border;
            }
        }
    }
}

TEST(DetailPolygonGeometry, StripTurningNinetyDegreesNarrowsAtTheJoint) {
    ScopedGround ground(groundworld::Flat(0.0f));
    EDetailPolygon d;
    d.mMode = 1;
    d.mOutline.SetClosed(false);
    SetOutline(d, {{0, 0}, {1000, 0}, {1000, 1000}});
    d.BuildStrip();
    const auto v = Vertices(d);
    // The joint's corners lie across the chord from (0, 0) to (1000, 1000).
    const float k = 150.0f / std::sqrt(2.0f);
    // The chord runs along (1, 1), so the joint's corners lie 150 units to either side along (1,
    // -1): 106.07 on each axis, at about (1106, -106) and (894, 106).
    EXPECT_TRUE(HasPoint(v, 1000 + k, -k, 0.05f));
    EXPECT_TRUE(HasPoint(v, 1000 - k, k, 0.05f));
    // This is where the first leg would end if it were cut square, without regard to the turn.
    EXPECT_FALSE(HasPoint(v, 1000, -150, 0.05f));
}

TEST(DetailPolygonGeometry, DegenerateOutlinesGiveNoNaN) {
    ScopedGround ground(groundworld::Flat(0.0f));
    {
        // All points on one line: a box without height.
        EDetailPolygon d;
        d.mBorderWidth = 50.0f;
        SetOutline(d, {{0, 0}, {100, 0}, {200, 0}});
        d.BuildFilled();
        for (const auto& p : Vertices(d)) {
            // The box has no height to divide by, so v has to be 0 throughout and must not become
            // 0 / 0.
            EXPECT_EQ(p.v, 0.0f);
            EXPECT_TRUE(std::isfinite(p.u) && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        }
    }
    {
        // A path with a repeated point.
        EDetailPolygon d;
        d.mMode = 1;
        d.mOutline.SetClosed(false);
        d.mBorderWidth = 20.0f;
        // The repeated points make legs of no length, which have no direction to set the strip's
        // sides from.
        SetOutline(d, {{0, 0}, {0, 0}, {500, 0}, {500, 0}});
        d.BuildStrip();
        for (const auto& p : Vertices(d))
            EXPECT_TRUE(std::isfinite(p.u) && std::isfinite(p.v) && std::isfinite(p.x) && std::isfinite(p.y));
    }
}

TEST(DetailPolygonGeometry, HeightOffsetLiftsEveryVertex) {
    ScopedGround ground(groundworld::Flat(300.0f));
    for (int mode : {0, 1}) {
        EDetailPolygon d;
        d.mMode = mode;
        // The closed flag is set by hand to match the mode, since mMode is assigned directly here
        // and not through SetMode.
        d.mOutline.SetClosed(mode == 0);
        d.mHeightOffset = 7.0f;
        d.mBorderWidth = 30.0f;
        SetOutline(d, {{0, 0}, {300, 0}, {300, 300}});
        d.Rebuild();
        const auto v = Vertices(d);
        ASSERT_FALSE(v.empty()) << mode;
        // Ground at 300 plus the offset of 7, for the border vertices as well as the inner ones.
        for (const auto& p : v) EXPECT_NEAR(p.z, 307.0f, 1e-3f) << mode;
    }
}

TEST(DetailPolygon, SortKeyFollowsPaintOrderWithinItsRange) {
    ScopedGround ground(groundworld::Flat(0.0f));
    EDetailPolygon d;
    EXPECT_EQ(d.GetMeshObject()->GetOrder(), 0x8000u);
    // The sub order is -1549 minus the paint order, so detail polygons have larger numbers than
    // decals of the same paint order.
    EXPECT_EQ(d.GetSubOrder(), -1549);
    EXPECT_EQ(d.GetMeshObject()->GetVisibleBitmask(), 0u) << "hidden until built";
    // Sixty steps stop at 50, giving -1549 - 50 = -1599.
    for (int i = 0; i < 60; ++i) d.RaisePaintOrder();
    EXPECT_EQ(d.mPaintOrder, 50);
    EXPECT_EQ(d.GetSubOrder(), -1599);
    // From 50, 120 steps down would reach -70, but the limit is -49, giving -1500.
    for (int i = 0; i < 120; ++i) d.LowerPaintOrder();
    EXPECT_EQ(d.mPaintOrder, -49);
    EXPECT_EQ(d.GetSubOrder(), -1500);
    // A closed polygon's upload sorts one lower, a strip's not.
    d.mPaintOrder = 3;
    SetOutline(d, {{0, 0}, {100, 0}, {100, 100}});
    d.Rebuild();
    // -1549 - 3 is -1552, and the closed polygon takes one more off.
    EXPECT_EQ(d.GetSubOrder(), -1553);
    // SetMode does more than store the number: it opens the outline and brings the sub order up to
    // date without a call to Rebuild.
    d.SetMode(1);
    EXPECT_FALSE(d.mOutline.IsClosed());
    EXPECT_EQ(d.GetSubOrder(), -1552);
}

TEST(DetailPolygon, TextureNamesGiveDiffuseAndNormalPictures) {
    // A _c at the end is recognised in either case and not added twice, and whatever extension is
    // there becomes .tga. The diffuse name keeps the letter as given, so Road_C stays Road_C while
    // its normal picture gets a small _n. Folders inside the name are kept.
    struct Case {
        const char* name;
        const char* diffuse;
        const char* normal;
    } cases[] = {
        {"grass_c.tga", "base:Textures/Detailpoly/grass_c.tga", "base:Textures/Detailpoly/grass_n.tga"},
        {"grass.dds", "base:Textures/Detailpoly/grass_c.tga", "base:Textures/Detailpoly/grass_n.tga"},
        {"grass_c.dds", "base:Textures/Detailpoly/grass_c.tga", "base:Textures/Detailpoly/grass_n.tga"},
        {"Road_C.TGA", "base:Textures/Detailpoly/Road_C.tga", "base:Textures/Detailpoly/Road_n.tga"},
        {"detail.tga", "base:Textures/Detailpoly/detail_c.tga", "base:Textures/Detailpoly/detail_n.tga"},
        {"sub/mud", "base:Textures/Detailpoly/sub/mud_c.tga", "base:Textures/Detailpoly/sub/mud_n.tga"},
    };
    for (const Case& c : cases) {
        BLString diffuse, normal;
        EDetailPolygon::GetTexturePaths(BLString(c.name), diffuse, normal);
        EXPECT_STREQ(diffuse.GetText(), c.diffuse) << c.name;
        EXPECT_STREQ(normal.GetText(), c.normal) << c.name;
    }
}

TEST(DetailPolygon, BlendModesChooseTheirTechnique) {
    // Mode 7 stands for a number without a technique of its own and falls back to the same pair as
    // mode 0.
    struct Case {
        int mode;
        const char* technique;
        const char* params;
    } cases[] = {
        {0, "BlendDetailPoly", "blendmode=src_alpha,one_minus_src_alpha;"},
        {1, "DetailPoly", "blendmode=dst_color,src_color;"},
        {2, "DetailPoly", "blendmode=dst_color,zero;"},
        {7, "BlendDetailPoly", "blendmode=src_alpha,one_minus_src_alpha;"},
    };
    for (const Case& c : cases) {
        // Starting from null makes the string checks fail if a mode leaves either output unset.
        const char* technique = nullptr;
        const char* params = nullptr;
        EDetailPolygon::GetBlendTechnique(c.mode, technique, params);
        EXPECT_STREQ(technique, c.technique) << c.mode;
        EXPECT_STREQ(params, c.params) << c.mode;
    }
}

TEST(DetailPolygon, VisibilityNeedsEnoughPointsAndAMesh) {
    ScopedGround ground(groundworld::Flat(0.0f));
    EDetailPolygon d;
    d.mMode = 1;
    d.mOutline.SetClosed(false);
    SetOutline(d, {{0, 0}, {400, 0}});
    d.Rebuild();
    EXPECT_TRUE(d.IsVisible()) << "a two-point path is shown";
    d.SetVisible(false);
    EXPECT_EQ(d.GetMeshObject()->GetVisibleBitmask(), 0u);
    // Showing sets every bit of the mask and hiding clears every bit.
    d.SetVisible(true);
    EXPECT_EQ(d.GetMeshObject()->GetVisibleBitmask(), 0xFFFFFFFFu);

    // A closed outline needs three points, while a path is content with two. Asking for visibility
    // cannot override this, because there is no mesh to show.
    EDetailPolygon closed;
    SetOutline(closed, {{0, 0}, {400, 0}});
    closed.Rebuild();
    closed.SetVisible(true);
    EXPECT_EQ(closed.GetMeshObject()->GetVisibleBitmask(), 0u) << "a two-point outline is not";
    EXPECT_EQ(closed.GetMeshBuffer()->GetVertexCount(), 0);
}

TEST(DetailPolygon, DetailLevelBelowTwoHidesAndBackRebuilds) {
    scenetest::ScopedScene scene;
    ScopedGround ground(groundworld::Flat(0.0f));
    // Created through the scene and not as a local, so that a change of the variable can reach it.
    EDetailPolygon* d = scene->CreateDetailPolygon();
    ASSERT_NE(d, nullptr);
    SetOutline(*d, {{0, 0}, {300, 0}, {300, 300}, {0, 300}});
    // Sets level 2 whatever the variable held before, and puts the old value back when the test
    // ends.
    DetailLevel level(2);
    d->Rebuild();
    ASSERT_TRUE(d->IsVisible());
    // Setting the variable is enough: the test calls neither SetVisible nor Rebuild, yet the
    // polygon hides and comes back.
    q4_detaillevel.SetInt(1);
    EXPECT_FALSE(d->IsVisible());
    EXPECT_EQ(d->GetMeshObject()->GetVisibleBitmask(), 0u);
    q4_detaillevel.SetInt(2);
    EXPECT_TRUE(d->IsVisible());
    EXPECT_EQ(d->GetMeshObject()->GetVisibleBitmask(), 0xFFFFFFFFu);
    EXPECT_GT(d->GetMeshBuffer()->GetVertexCount(), 0);
}

TEST(DetailPolygon, DoubleScalingCommandDoublesEveryScale) {
    scenetest::ScopedScene scene;
    ScopedGround ground(groundworld::Flat(0.0f));
    EDetailPolygon* a = scene->CreateDetailPolygon();
    EDetailPolygon* b = scene->CreateDetailPolygon();
    // A start value different from the default shows that each polygon is scaled from its own
    // number. Two runs multiply by four: 2 becomes 8 and 0.5 becomes 2.
    b->mTextureScale = 0.5f;
    ASSERT_TRUE(GetCommandManager()->Execute("dpDoubleScaling"));
    ASSERT_TRUE(GetCommandManager()->Execute("dpDoubleScaling"));
    EXPECT_FLOAT_EQ(a->mTextureScale, 8.0f);
    EXPECT_FLOAT_EQ(b->mTextureScale, 2.0f);
}

TEST(DetailPolygon, UploadMarksTheFloorAndFilesTheGrownBoxInTheGrid) {
    scenetest::ScopedScene scene;
    ScopedGround ground(groundworld::Flat(0.0f));
    ETerrainTiles& tiles = scene->GetTerrain()->GetTiles();
    // Wipes the marks left from setting up the scene, so those found later come from the polygon.
    tiles.ClearDirtyMarks();
    EDetailPolygon* d = scene->CreateDetailPolygon();
    d->mBorderWidth = 100.0f;
    // Just west of the tile line x = 0: the border reaches into tile column 8.
    SetOutline(*d, {{-1000, 500}, {-50, 500}, {-50, 900}, {-1000, 900}});
    d->Rebuild();
    // The marks are indexed by row * 16 + column, and x = 0 separates columns 7 and 8. The outline
    // stops at -50, but with the 100 of border it reaches 50 and so marks column 8, though not
    // column 9.
    EXPECT_EQ(tiles.GetDirtyMark(8 * 16 + 7), 1);
    EXPECT_EQ(tiles.GetDirtyMark(8 * 16 + 8), 1) << "the border counts";
    EXPECT_EQ(tiles.GetDirtyMark(8 * 16 + 9), 0);
    // The box grows by the full border on every side: -1000 - 100 = -1100 and -50 + 100 = 50.
    EXPECT_TRUE(d->mBoxMin.IsEqual({-1100, 400, 0}, 1e-3f));
    EXPECT_TRUE(d->mBoxMax.IsEqual({50, 1000, 0}, 1e-3f));
    ESceneGrid& grid = scene->GetGrid();
    // The rectangle starts at x = 20, past the outline's edge at -50. It finds the polygon only
    // because the grown box was filed.
    ASSERT_TRUE(grid.FindActorsInRect(20, 600, 10, 10, kActorDetailPolygon));
    EXPECT_EQ(grid.GetResult(0), d);

    // A strip also grows by its width.
    d->SetMode(1);
    // The default strip width of 150 and the border of 100 add up to the 250.
    EXPECT_TRUE(d->mBoxMin.IsEqual({-1000 - 250, 500 - 250, 0}, 1e-3f));
    // Removal marks the floor it leaves.
    tiles.ClearDirtyMarks();
    scene->RemoveDetailPolygon(d);
    EXPECT_EQ(tiles.GetDirtyMark(8 * 16 + 8), 1);
}

TEST(DetailPolygon, TexturesAndTechniques) {
    ScopedGround ground(groundworld::Flat(0.0f));
    DetailpolygonSourceMediaStreams streams;
    Vision::File.SetStreamManager(&streams);
    // The library reads its programs through these streams: it goes with them, or a later
    // test would find its effects and no sources to build them from.
    struct Restore {
        // Runs however the test ends, including an ASSERT that returns early. The library is
        // unloaded while the streams are still installed, and the streams object, declared
        // earlier, outlives this one.
        ~Restore() {
            EScene::SetEditorRunning(false);
            Vision::Shaders.UnloadShaderLibrary("\\shaders\\MapElements");
            Vision::File.SetStreamManager(nullptr);
        }
    } restore;
    ASSERT_TRUE(Vision::Shaders.LoadShaderLibrary("\\shaders\\MapElements"));
    // Registered under the very path that "grass.dds" is turned into, so the polygon finds this
    // texture by name and no picture file is needed.
    VTextureObject* grass = Vision::TextureManager.Create2DTextureObject(
        "base:Textures/Detailpoly/grass_c.tga", 4, 4, 1, VTF_R8G8B8A8, 0);
    // This reference keeps the texture alive after the first polygon is gone; it is given back at
    // the end.
    grass->AddRef();
    {
        EDetailPolygon d;
        d.SetTexture(BLString("grass.dds"));
        VisMeshBuffer_cl* mesh = d.GetMeshBuffer();
        EXPECT_EQ(d.mDiffuseTexture, grass);
        EXPECT_EQ(mesh->GetChannelTexture(0), grass);
        // There is no grass_n picture, so the channel gets the engine's neutral normal map and is
        // not left empty.
        EXPECT_EQ(mesh->GetChannelTexture(1), Vision::TextureManager.GetNeutralNormalMapTexture());
        // In the game the blend mode picks the technique.
        d.SetBlendMode(2);
        auto* technique = static_cast<VCompiledTechnique*>(mesh->GetDefaultTechnique());
        ASSERT_NE(technique, nullptr);
        EXPECT_STREQ(technique->GetName(), "DetailPoly");
        EXPECT_STREQ(technique->GetParamText(), "blendmode=dst_color,zero;");
    }
    // Set before the second polygon is made. In the editor its technique is the editor's own, and
    // the texture scale is passed on as a parameter with four decimals.
    EScene::SetEditorRunning(true);
    {
        EDetailPolygon d;
        d.mTextureScale = 3.5f;
        SetOutline(d, {{0, 0}, {300, 0}, {300, 300}});
        d.Rebuild();
        auto* technique = static_cast<VCompiledTechnique*>(d.GetMeshBuffer()->GetDefaultTechnique());
        ASSERT_NE(technique, nullptr);
        EXPECT_STREQ(technique->GetName(), "editor_detailpoly");
        EXPECT_STREQ(technique->GetParamText(), "gParams=3.5000,0,0,0;");
    }
    grass->Release();
}

TEST(DetailPolygonGeometry, LargeOrTangledOutlinesFinish) {
    ScopedGround ground(groundworld::Flat(0.0f));
    struct Case {
        int points;
        bool tangled;
        float border;
    } cases[] = {
        {10000, false, 20.0f}, // a wavy circle of 10,000 points with a border
        {2000, true, 0.0f},    // a self-crossing star too large to ear-clip
        {300, true, 10.0f},    // one small enough to try
    };
    for (const Case& c : cases) {
        EDetailPolygon d;
        d.mBorderWidth = c.border;
        // Keeps the outline from recording undo steps for thousands of single points.
        d.mOutline.mRecordUndo = false;
        for (int i = 0; i < c.points; ++i) {
            // For the tangled cases each step turns just short of half a circle, for 2000 points
            // 999 / 2000 of a turn or 179.82 degrees. Every edge then passes close to the centre
            // and crosses nearly all the others.
            const float turn = c.tangled ? float(c.points / 2 - 1) : 1.0f;
            const float a = float(i) * 2.0f * 3.14159265f / float(c.points) * turn;
            // The radius swings between 1470 and 1530, which keeps neighbouring points from lying
            // on a perfect circle.
            const float r = 1500.0f + 30.0f * std::sin(float(i) * 0.37f);
            d.mOutline.AddPoint(r * std::cos(a), r * std::sin(a), 0.0f, false);
        }
        d.BuildFilled();
        for (const EDetailPolygonVertex& v : Vertices(d))
            ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.u) && std::isfinite(v.v));
        // Holds also when an outline was given up and nothing was built: the mesh buffer and the
        // triangle list must agree.
        EXPECT_EQ(d.GetMeshBuffer()->GetVertexCount(), d.GetVertexCount()) << c.points;
        if (c.border > 0.0f) {
            EXPECT_GT(d.GetVertexCount(), 0) << "at least the border shows";
        }
    }
}

TEST(DetailPolygonGeometry, RepeatedPointsAndCornersOnTheGridCoverTheOutlineOnce) {
    ScopedGround ground(groundworld::Flat(0.0f));
    EDetailPolygon d;
    // Its lower and left edges run along grid lines, its first corner on a grid corner.
    SetOutline(d, {{0, 0}, {0, 0}, {300, 0}, {300, 0}, {300, 250}, {0, 250}, {0, 250}});
    d.BuildFilled();
    // A repeated point must neither open a gap nor add a triangle that counts twice: 300 x 250 =
    // 75000.
    EXPECT_NEAR(Area(Vertices(d)), 300.0f * 250.0f, 1.0f);
    BLArray<VisVector_cl> direct;
    // The opposite of the notch case: clipping to the grid manages this outline by itself, so the
    // area above is its own work and not that of ear clipping.
    EXPECT_TRUE(EDetailPolygon::ClipToGrid(d.mOutline, direct)) << "no fallback needed";
}
