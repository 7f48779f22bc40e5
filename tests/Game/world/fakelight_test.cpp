// The geometry a light hands the quad batcher: the corona sprite facing the camera, the
// fixed and the camera-facing lightmap quad, lit polygons with their triangulation,
// enlargement, texture projection and colours, and what degenerate or broken input gives.

#include "Game/scene/daylight.h"
#include "Game/state/Game.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/log.h"
#include "tests/Game/scene/scenetestutil.h"
#include "tests/Game/world/lighttestkit.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace {

using lighttest::LightTest;

// The fixture puts the scene at midnight and offers two shortcuts on top of the light kit: Lit
// brings a light to the state in which it has geometry, LookFrom places the camera that coronas
// and facing quads are built against.
class FakeLightTest : public LightTest {
protected:
    // The base SetUp has to run first, since the scene used on the next line comes from the base
    // fixture.
    void SetUp() override {
        LightTest::SetUp();
        scene->SetTimeOfDay(0, 0, 0); // full night brightness: colours undimmed
    }
    // A lit, enabled light of a definition with a corona, a quad or polygons.
    ELightSource& Lit(ELightDefinition& d) {
        // Update runs once before the light is handed out. The check is an EXPECT because gtest's
        // ASSERT macros return without a value and can't be used in a function that returns a
        // reference, so a light that is not lit is reported and the test goes on.
        ELightSource& light = Light(d);
        light.Update();
        EXPECT_TRUE(light.IsLit());
        return light;
    }
    void LookFrom(const VisVector_cl& position, const VisMatrix3x3_cl& rotation = VisMatrix3x3_cl()) {
        camera->SetPosition(position);
        camera->SetRotationMatrix(rotation);
    }
};

// Compares one axis at a time with an inclusive tolerance: eps 0 demands equal coordinates, and a
// NaN on either side fails. A failure is reported at these lines rather than at the caller, so the
// text has to tell which point was meant.
void ExpectNear(const VisVector_cl& a, const VisVector_cl& b, float eps, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

TEST_F(FakeLightTest, ACoronaOfVisibilityZeroShrinksToItsCentreButStaysTwoTriangles) {
    ELightDefinition& d = Def();
    d.mCorona = true;
    d.mOffset = VisVector_cl(0, 0, 30);
    ELightSource& light = Lit(d);
    // The move comes after the Update inside Lit, and the corona must follow it without another
    // one. The definition's offset is added on top: z is 300 + 30 = 330.
    light.SetPosition(VisVector_cl(100, 200, 300));
    light.mCoronaVisibility = 0.0f;
    LookFrom(VisVector_cl(1000, 200, 300));
    int triangles = 0;
    const auto v = Build(light, ELightSource::kKindCorona, -1, &triangles);
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(triangles, 2);
    for (const auto& vertex : v) ExpectNear(At(vertex), VisVector_cl(100, 200, 330), 1e-3f, "at C");
}

TEST_F(FakeLightTest, ACoronaKeepsItsScreenSizeAndTurnsSlowlyWithTheCamera) {
    ELightDefinition& d = Def();
    d.mCorona = true;
    d.mCoronaSize = 128.0f;
    ELightSource& light = Lit(d);
    light.mCoronaVisibility = 1.0f;
    // No Update runs between this assignment and the builds below, so the alpha expected there is
    // exactly this 200.
    light.mIntensity = 200;
    for (float distance : {1000.0f, 2500.0f}) {
        LookFrom(VisVector_cl(distance, 0, 0), VisMath_cl::EulerToMatrix(180, 0, 0));
        const auto v = Build(light, ELightSource::kKindCorona, -1);
        ASSERT_EQ(v.size(), 6u);
        // The half side grows in step with the distance, which keeps the size on screen constant:
        // 128 x 1000 x 0.0004 = 51.2 units, and 128 units at distance 2500.
        const float h = 128.0f * distance * 0.0004f;
        // The roll is in radians, 1.0 at distance 1000 and 2.5 at 2500, so the two distances check
        // two clearly different turns.
        const float angle = distance * 0.001f;
        const VisMatrix3x3_cl m = VisMath_cl::EulerToMatrix(180, 0, 0);
        // a and e are perpendicular, both of length h, with no part along the camera's own x axis.
        // Turned by the camera matrix they span the sprite's plane; at angle 0 they would be the
        // camera's z and y axes.
        const VisVector_cl a = m * VisVector_cl(0, std::sin(angle), std::cos(angle)) * h;
        const VisVector_cl e = m * VisVector_cl(0, std::cos(angle), -std::sin(angle)) * h;
        // Two triangles that share the diagonal from a + e to -a - e. Those two corners therefore
        // appear twice, and with the same texture coordinates each time.
        const VisVector_cl want[6] = {a - e, a + e, -a - e, -a + e, -a - e, a + e};
        const float uv[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 1}, {1, 0}};
        for (int i = 0; i < 6; ++i) {
            ExpectNear(At(v[size_t(i)]), want[i], 1e-2f, "corner " + std::to_string(i));
            EXPECT_EQ(v[size_t(i)].u, uv[i][0]);
            EXPECT_EQ(v[size_t(i)].v, uv[i][1]);
            EXPECT_EQ(v[size_t(i)].r, 255);
            EXPECT_EQ(v[size_t(i)].a, 200) << "alpha is the current intensity";
        }
        // The radius reaches to a corner, not to the middle of a side: 51.2 x 1.414 is about 72.4
        // at the nearer distance.
        EXPECT_NEAR(light.mRadii[0], h * std::sqrt(2.0f), 1e-2f);
    }
}

TEST_F(FakeLightTest, TheFixedQuadCoversItsSquareOnceWithTextureAcrossIt) {
    ELightDefinition& d = Def();
    d.mRadiate = true;
    // The bytes run alpha, red, green, blue from the top, so this is red 0x80, green 0x40, blue
    // 0xFF at full alpha.
    d.mColor = 0xFF8040FFu;
    ELightSource& light = Lit(d);
    int triangles = 0;
    const auto v = Build(light, ELightSource::kKindQuad, -1, &triangles);
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(triangles, 2);
    for (const auto& vertex : v) {
        // u runs against x: x = 100 gives 0 and x = -100 gives 1. v runs along y, from 0 at y =
        // -100 to 1 at y = 100.
        EXPECT_FLOAT_EQ(vertex.u, (100.0f - vertex.x) / 200.0f) << vertex.x;
        EXPECT_FLOAT_EQ(vertex.v, (vertex.y + 100.0f) / 200.0f) << vertex.y;
        EXPECT_EQ(vertex.z, 0.0f);
        EXPECT_EQ(vertex.r, 0x80);
        EXPECT_EQ(vertex.g, 0x40);
        EXPECT_EQ(vertex.b, 0xFF);
        EXPECT_EQ(vertex.a, 255);
    }
    // The two triangles share the diagonal c0 (-100, -100) - c2 (100, 100) and each
    // covers half the square: areas add up to the square's.
    ExpectNear(At(v[1]), VisVector_cl(-100, -100, 0), 0, "c0");
    ExpectNear(At(v[4]), VisVector_cl(-100, -100, 0), 0, "c0");
    ExpectNear(At(v[2]), VisVector_cl(100, 100, 0), 0, "c2");
    ExpectNear(At(v[3]), VisVector_cl(100, 100, 0), 0, "c2");
    float area = 0.0f;
    for (int t = 0; t < 2; ++t) {
        const VisVector_cl a = At(v[size_t(3 * t)]), b = At(v[size_t(3 * t + 1)]),
                           c = At(v[size_t(3 * t + 2)]);
        // Half the length of the cross product is a triangle's area whichever way it winds. Each
        // half contributes 20000, together 40000.
        area += 0.5f * (b - a).Cross(c - a).GetLength();
    }
    EXPECT_FLOAT_EQ(area, 200.0f * 200.0f);
    EXPECT_NEAR(light.mRadii[2], 100.0f * std::sqrt(2.0f), 1e-3f);

    // The quad moves with the light, its turn and the quad offset; the hour dims it.
    light.SetOrientation(VisMath_cl::EulerToMatrix(90, 0, 0));
    light.SetPosition(VisVector_cl(1000, 0, 50));
    // This offset lies along z, the axis of the turn, so the expected height is simply 50 + 7 = 57
    // whether or not the offset is turned with the light.
    light.SetQuadOffset(VisVector_cl(0, 0, 7));
    scene->SetTimeOfDay(12, 0, 0);
    light.Update();
    const auto moved = Build(light, ELightSource::kKindQuad, -1);
    ExpectNear(At(moved[0]), VisVector_cl(1000 + 100, 100, 57), 1e-3f, "c1 turned a quarter");
    // Noon brightness is 51 and the intensity 255, so k = 51. The integer division then cuts 128 x
    // 51 / 255 = 25.6 down to 25.
    EXPECT_EQ(moved[0].r, 0x80 * (51 * 255 / 255) / 255) << "k = b x intensity / 255, colour x k / 255";
}

TEST_F(FakeLightTest, ACameraFacingQuadStandsAcrossTheViewAroundItsCentre) {
    ELightDefinition& d = Def();
    d.mRadiate = d.mBillboard = true;
    ELightSource& light = Light(d);
    light.SetPosition(VisVector_cl(0, 0, 0));
    light.SetQuadOffset(VisVector_cl(500, 500, 500)); // not used by a facing quad
    // With the camera on the x axis the quad must lie in the plane x = 0, its corners 100 units
    // out along y and z.
    LookFrom(VisVector_cl(1000, 0, 0));
    light.Update();
    const auto v = Build(light, ELightSource::kKindQuad, -1);
    ASSERT_EQ(v.size(), 6u);
    VisVector_cl centre(0, 0, 0);
    for (const auto& vertex : v) {
        EXPECT_NEAR(vertex.x, 0.0f, 1e-3f) << "across the line of sight";
        // Only the size is checked here; which corner takes which sign is left open by the
        // absolute value.
        EXPECT_NEAR(std::fabs(vertex.y), 100.0f, 1e-3f);
        EXPECT_NEAR(std::fabs(vertex.z), 100.0f, 1e-3f);
        centre += At(vertex);
    }
    // The mean of six vertices is the centre only because the two corners counted twice lie
    // opposite each other and cancel out. Doubling two neighbouring corners would shift it.
    ExpectNear(centre * (1.0f / 6.0f), VisVector_cl(0, 0, 0), 1e-3f, "around the light");
    // c1 (0, 0), c2 (1, 0), c0 (0, 1), c0, c2, c3 (1, 1): the diagonal is c0-c2 again.
    ExpectNear(At(v[2]), At(v[3]), 0, "c0 twice");
    ExpectNear(At(v[1]), At(v[4]), 0, "c2 twice");
    EXPECT_EQ(v[5].u, 1.0f);
    EXPECT_EQ(v[5].v, 1.0f);
}

TEST_F(FakeLightTest, PolygonsAreCutIntoNMinusTwoTrianglesAndOnlyConvexOnesCount) {
    // A polygon of n points gives n - 2 triangles of three vertices each: 5 points make 3
    // triangles and 9 vertices, 1000 points make 998 and 2994. Below three points there is no area
    // and nothing may be written.
    const struct {
        int points;
        int vertices, triangles;
    } cases[] = {{4, 6, 2}, {5, 9, 3}, {2, 0, 0}, {1, 0, 0}, {0, 0, 0}, {1000, 2994, 998}};
    for (const auto& c : cases) {
        ELightDefinition& d = Def();
        d.mPolygonsOn = true;
        d.mPolygons.resize(1);
        d.mPolygons[0].mPoints = lighttest::Circle(c.points, 50);
        ELightSource& light = Lit(d);
        EXPECT_EQ(light.GetVertexCount(ELightSource::kKindPolygon), 3 * std::max(c.points - 2, 0));
        // Starts at -1 so that a build which leaves the count untouched fails in the cases that
        // expect 0.
        int triangles = -1;
        const auto v = Build(light, ELightSource::kKindPolygon, 0, &triangles);
        EXPECT_EQ(int(v.size()), c.vertices) << c.points << " points";
        EXPECT_EQ(triangles, c.triangles) << c.points << " points";
        if (c.points < 3) continue;
        // The triangles cover the polygon once: their areas add up to its own.
        float area = 0.0f, want = 0.0f;
        for (size_t t = 0; t + 2 < v.size(); t += 3)
            area += 0.5f * (At(v[t + 1]) - At(v[t])).Cross(At(v[t + 2]) - At(v[t])).GetLength();
        const auto& p = d.mPolygons[0].mPoints;
        // The shoelace sum: each edge adds half the z of the cross product of its two end points,
        // which is signed and positive for a counter-clockwise outline. The triangle areas above
        // are unsigned, so overlapping triangles would add up to more than this.
        for (size_t i = 0; i < p.size(); ++i) want += 0.5f * p[i].Cross(p[(i + 1) % p.size()]).z;
        EXPECT_NEAR(area, want, want * 1e-4f) << c.points << " points";
        for (const auto& vertex : v) {
            EXPECT_GE(vertex.u, 0.0f);
            EXPECT_LE(vertex.u, 1.0f);
            EXPECT_GE(vertex.v, 0.0f);
            EXPECT_LE(vertex.v, 1.0f);
        }
        EXPECT_NEAR(light.mRadii[1], 50.0f, 1e-3f);
    }
    // A negative index or one past the list writes nothing.
    ELightDefinition& d = Def();
    d.mPolygonsOn = true;
    d.mPolygons.resize(1);
    d.mPolygons[0].mPoints = lighttest::Circle(4, 10);
    ELightSource& light = Lit(d);
    EXPECT_TRUE(Build(light, ELightSource::kKindPolygon, -1).empty());
    // The list holds one polygon, so 1 is the first index past its end.
    EXPECT_TRUE(Build(light, ELightSource::kKindPolygon, 1).empty());
}

TEST_F(FakeLightTest, TextureCoordinatesSpanThePolygonAndAZeroExtentGivesZero) {
    ELightDefinition& d = Def();
    d.mPolygonsOn = true;
    d.mPolygons.resize(2);
    // A square in the xy plane: u and v run 0..1 along x and y.
    d.mPolygons[0].mPoints = {VisVector_cl(0, 0, 0), VisVector_cl(20, 0, 0), VisVector_cl(20, 10, 0),
                              VisVector_cl(0, 10, 0)};
    // Three points on one line: no plane, no extent across it.
    d.mPolygons[1].mPoints = {VisVector_cl(0, 0, 0), VisVector_cl(1, 0, 0), VisVector_cl(2, 0, 0)};
    ELightSource& light = Lit(d);
    const auto square = Build(light, ELightSource::kKindPolygon, 0);
    ASSERT_EQ(square.size(), 6u);
    for (const auto& vertex : square) {
        EXPECT_NEAR(vertex.u, vertex.x / 20.0f, 1e-5f);
        EXPECT_NEAR(vertex.v, vertex.y / 10.0f, 1e-5f);
    }
    const auto line = Build(light, ELightSource::kKindPolygon, 1);
    // The collinear polygon is not dropped: three points still make one triangle, flat but with
    // finite numbers.
    ASSERT_EQ(line.size(), 3u);
    for (const auto& vertex : line) {
        EXPECT_TRUE(std::isfinite(vertex.u) && std::isfinite(vertex.v));
        // The extent across the line is zero, so dividing by it would give NaN; v has to come out
        // as 0 instead.
        EXPECT_EQ(vertex.v, 0.0f);
        EXPECT_TRUE(std::isfinite(vertex.x) && std::isfinite(vertex.y) && std::isfinite(vertex.z));
    }
    // The bounds of the square, turned back out of the projection.
    ASSERT_EQ(light.mPolygonBounds.size(), 2u);
    EXPECT_NEAR(light.mPolygonBounds[0].first.x, 0.0f, 1e-4f);
    // Each bounds entry is a pair, the smallest corner first and the largest second, in the
    // polygon's own units rather than in texture coordinates.
    EXPECT_NEAR(light.mPolygonBounds[0].second.x, 20.0f, 1e-4f);
    EXPECT_NEAR(light.mPolygonBounds[0].second.y, 10.0f, 1e-4f);
}

TEST_F(FakeLightTest, TexturedWindowsOfOrdinaryLightsGrowByAThirdAndDarkLightsKeepFullColour) {
    // The outline has a half side of 30 around (100, 0), so growing by a third gives 30 x 4 / 3 =
    // 40. At noon red falls to 200 x 51 / 255 = 40, unless the light is a dark one.
    const struct {
        bool textured, dark;
        float half;
        int hour;
        uint8_t red;
    } cases[] = {
        {true, false, 40.0f, 0, 200},              // grows by a third around the centre
        {true, true, 30.0f, 0, 200},               // dark lights keep the size
        {false, false, 30.0f, 0, 200},             // untextured panes too
        {false, false, 30.0f, 12, 200 * 51 / 255}, // noon dims an ordinary light
        {false, true, 30.0f, 12, 200},             // and never a dark one
    };
    for (const auto& c : cases) {
        scene->SetTimeOfDay(c.hour, 0, 0);
        ELightDefinition& d = Def();
        d.mDarkLight = c.dark;
        d.mPolygonsOn = true;
        d.mPolygons.resize(1);
        d.mPolygons[0].mTextured = c.textured;
        // Together 0xFFC8003C: red 200, green 0, blue 60, full alpha.
        d.mPolygons[0].mColor = 0xFFC80000u | 0x3Cu;
        d.mPolygons[0].mPoints = {VisVector_cl(70, -30, 5), VisVector_cl(130, -30, 5),
                                  VisVector_cl(130, 30, 5), VisVector_cl(70, 30, 5)};
        ELightSource& light = Lit(d);
        const auto v = Build(light, ELightSource::kKindPolygon, 0);
        ASSERT_EQ(v.size(), 6u);
        for (const auto& vertex : v) {
            // Measured from x = 100, the middle of 70 and 130. Because the pane lies off the
            // origin, growth around the origin instead of the pane's centre would show up here.
            EXPECT_NEAR(std::fabs(vertex.x - 100.0f), c.half, 1e-3f) << c.textured << c.dark;
            EXPECT_NEAR(std::fabs(vertex.y), c.half, 1e-3f);
            EXPECT_EQ(vertex.r, c.red) << "hour " << c.hour << " dark " << c.dark;
            // Blue is dimmed by the same factor as red: 60 x 40 / 200 = 12 at noon, the full 60
            // otherwise.
            EXPECT_EQ(vertex.b, uint8_t(0x3C * c.red / 200));
            EXPECT_EQ(vertex.a, 255);
        }
    }
}

TEST_F(FakeLightTest, ClockwisePolygonsAreTurnedToFaceTheSameWay) {
    ELightDefinition& d = Def();
    d.mPolygonsOn = true;
    d.mPolygons.resize(2);
    const std::vector<VisVector_cl> circle = lighttest::Circle(6, 10);
    d.mPolygons[0].mPoints = circle;
    // The same six points in reverse order, so the two polygons differ in nothing but their
    // winding.
    d.mPolygons[1].mPoints = std::vector<VisVector_cl>(circle.rbegin(), circle.rend());
    ELightSource& light = Lit(d);
    for (int i : {0, 1}) {
        const auto v = Build(light, ELightSource::kKindPolygon, i);
        ASSERT_EQ(v.size(), 12u);
        for (size_t t = 0; t < v.size(); t += 3)
            EXPECT_GT((At(v[t + 1]) - At(v[t])).Cross(At(v[t + 2]) - At(v[t])).z, 0.0f)
                << "polygon " << i << " triangle " << t / 3 << " winds counter-clockwise seen from above";
    }
}

TEST_F(FakeLightTest, BrokenNumbersNeverReachAVertex) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ELightDefinition& d = Def();
    d.mCorona = d.mRadiate = true;
    // One NaN goes into the input of each kind of geometry: here the corona's centre, below a
    // corner of the quad and one point of the polygon.
    d.mOffset = VisVector_cl(nan, 0, 0);
    d.mCorners[2] = VisVector_cl(nan, nan, 0);
    d.mPolygonsOn = true;
    d.mPolygons.resize(1);
    d.mPolygons[0].mPoints = {VisVector_cl(0, 0, 0), VisVector_cl(nan, 1, 0), VisVector_cl(1, 1, 0),
                              VisVector_cl(1, 0, 0)};
    ELightSource& light = Lit(d);
    light.SetPosition(VisVector_cl(10, 20, 30));
    light.mCoronaVisibility = 1.0f;
    for (int kind : {ELightSource::kKindCorona, ELightSource::kKindQuad, ELightSource::kKindPolygon}) {
        // An empty result passes as well. The rule is that whatever is written must be finite, not
        // that a broken piece must still be drawn.
        for (const auto& vertex : Build(light, kind, 0)) {
            EXPECT_TRUE(std::isfinite(vertex.x) && std::isfinite(vertex.y) && std::isfinite(vertex.z))
                << "kind " << kind;
            EXPECT_TRUE(std::isfinite(vertex.u) && std::isfinite(vertex.v)) << "kind " << kind;
        }
    }
}

TEST_F(FakeLightTest, UnknownKindsAndAReplacedQuadWriteNothingAndSaySo) {
    ELightDefinition& d = Def();
    d.mRadiate = true;
    d.mVisionLight = true;
    // The setting and the definition's mVisionLight together hand the quad over to an engine
    // light, which the ASSERT below confirms before the log is looked at.
    detail->SetInt(5);
    Game game;
    EGenericObject* owner = Owner(kActorObject);
    ELightSource& light = Light(d, owner);
    light.Update();
    ASSERT_TRUE(light.IsQuadReplacedByEngineLight());
    // The log starts after the game's own start-up lines and the light's first look for
    // its textures, which says a missing one only the first time any test looks.
    scenetest::TempDir dir;
    const std::string path = dir.File("q4.log");
    fs_logfile.SetString(path.c_str());
    GetLog()->Reset();
    // The first kind is a real one whose quad has been replaced, the other three are no kinds at
    // all. All must end the same way: no vertices, a triangle count reset from -1 to 0, and one
    // log line.
    for (int kind : {int(ELightSource::kKindQuad), 0, 3, 7}) {
        std::vector<ELightSource::Vertex> v(8);
        int triangles = -1;
        EXPECT_EQ(light.BuildVertices(v.data(), kind, -1, triangles), 0) << kind;
        EXPECT_EQ(triangles, 0) << kind;
    }
    fs_logfile.SetString("");
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string want;
    // The four calls give four identical lines, and the whole file is compared letter for letter,
    // so any other output in between fails the test as well.
    for (int i = 0; i < 4; ++i) want += "Something wrent wrong at Lighting Rebuild\n";
    EXPECT_EQ(text.str(), want);
    // The lights belong to the fixture and would outlive the game, which is a local of this test.
    // Clearing them here destroys them while the game still exists.
    lights.clear();
}

TEST_F(FakeLightTest, TheBatcherDrawsEveryVisibleLightOfATextureInOneBatch) {
    Batcher().SetEnabled(true);
    ELightDefinition& d = Def();
    d.mRadiate = true;
    d.mPolygonsOn = true;
    d.mPolygons.resize(2);
    d.mPolygons[0].mPoints = lighttest::Circle(5, 10);
    d.mPolygons[1].mPoints = lighttest::Circle(1000, 10);
    ELightSource& a = Lit(d);
    ELightSource& b = Lit(d);
    // This third light is made without Lit, and the client counts below must come out as if it
    // were not there.
    ELightSource& dark = Light(Def(ELightDefinition::kBrakeLight));
    (void)dark;
    (void)a;
    b.SetPosition(VisVector_cl(500, 0, 0));
    Batcher().Rebuild();
    const EQuadBatch* quads = Batcher().FindBatch("Lightmaps/lightmap0_nos3tc.tga");
    ASSERT_NE(quads, nullptr);
    EXPECT_EQ(quads->GetClientCount(), 2);
    EXPECT_EQ(quads->GetMeshBuffer()->GetPrimitiveCount(), 4) << "two quads, one batch";
    EXPECT_EQ(quads->GetMeshObject()->GetOrder(), 32768u);
    const EQuadBatch* panes = Batcher().FindBatch("Lightmaps/rectangle2.tga");
    ASSERT_NE(panes, nullptr);
    // Every polygon is a client of its own: two lights with two polygons each make four.
    EXPECT_EQ(panes->GetClientCount(), 4);
    // A pentagon gives 3 triangles and the circle of 1000 points gives 998, so two lights need
    // 2002 triangles or 6006 vertices in a single buffer.
    EXPECT_EQ(panes->GetMeshBuffer()->GetPrimitiveCount(), 2 * (3 + 998)) << "nothing cut short";
    // Switched off, a light takes no part.
    b.SetEnabled(false);
    // The batch found earlier is read again after this second Rebuild, so it has to stay alive
    // across it; only its contents shrink, to the two triangles of the light still on.
    Batcher().Rebuild();
    EXPECT_EQ(quads->GetMeshBuffer()->GetPrimitiveCount(), 2);
    Batcher().SetEnabled(false);
}

} // namespace
