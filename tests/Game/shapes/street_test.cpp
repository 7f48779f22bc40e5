// Streets: outlines from widths, width filling, route finder registration, stored forms.

#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/streetgraph.h"
#include "Game/scene/scene.h"
#include "Game/shapes/street.h"

#include "markertestutil.h"
#include "support/bytebuilder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

using namespace markertest;

namespace {

// Points go in list order to the end of the centre line; `false` appends, while `true`, used once
// below, puts a point at the front. No width is set here, so a street stays without widths until
// SetWidth or Refresh supplies them.
void StreetAddPoints(EStreet& street, std::initializer_list<VisVector_cl> points) {
    for (const VisVector_cl& p : points) street.mPoints.AddPoint(p, false);
}

// Gives every point the same width. Call it after the points are added, since it walks the list as
// it stands. The outline tests read the outlines right after it without a Refresh, so SetWidth
// itself has to rebuild them.
void SetWidths(EStreet& street, float width) {
    for (auto* n = street.mPoints.mPointList.GetHead(); n; n = n->next)
        street.SetWidth(n->value, width, false);
}

std::vector<VisVector_cl> Outline(const EPolygon& outline) {
    std::vector<VisVector_cl> out;
    for (auto* n = outline.mPointList.GetHead(); n; n = n->next) out.push_back(n->value->GetPosition());
    return out;
}

// The ASSERT on the sizes leaves only this helper, not the calling test, but it keeps the loop
// from reading past the end of the shorter list. Coordinates may differ by 0.01, because corner
// points come from float arithmetic.
void StreetExpectPoints(const std::vector<VisVector_cl>& got, const std::vector<VisVector_cl>& want,
                        const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 0.01f) << what << " " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 0.01f) << what << " " << i;
        EXPECT_NEAR(got[i].z, want[i].z, 0.01f) << what << " " << i;
    }
}

TEST(EStreetOutlines, ShapesGiveTheirOutlines) {
    MarkerScene fixture;
    // A width of 100 is the distance from the centre line to each side, so the two outlines lie
    // 200 apart. The right one runs along the street, the left one back from its end, which
    // together gives one loop around the street.
    struct Case {
        const char* what;
        std::vector<VisVector_cl> centre;
        std::vector<VisVector_cl> right, left; // left in its own (reverse) order
    };
    // At the corner the two shifted lines are made to meet: right of the first segment is y =
    // -100, right of the second is x = 1100, so the point is (1100, -100); on the left it is (900,
    // 100). In the U-turn these lines are parallel and have no meeting point, so the middle point
    // takes the offset of the segment that leaves it: right of the way back is y = 100. A single
    // point has no direction and gives no outline.
    const Case cases[] = {
        {"one point", {{5, 5, 0}}, {}, {}},
        {"straight, 200 apart",
         {{0, 0, 7}, {1000, 0, 7}},
         {{0, -100, 7}, {1000, -100, 7}},
         {{1000, 100, 7}, {0, 100, 7}}},
        {"corner",
         {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}},
         {{0, -100, 0}, {1100, -100, 0}, {1100, 1000, 0}},
         {{900, 1000, 0}, {900, 100, 0}, {0, 100, 0}}},
        {"U-turn keeps the straight-on points",
         {{0, 0, 0}, {1000, 0, 0}, {0, 0, 0}},
         {{0, -100, 0}, {1000, 100, 0}, {0, 100, 0}},
         {{0, -100, 0}, {1000, -100, 0}, {0, 100, 0}}},
    };
    for (const Case& c : cases) {
        EStreet street;
        for (const VisVector_cl& p : c.centre) street.mPoints.AddPoint(p, false);
        SetWidths(street, 100.0f);
        StreetExpectPoints(Outline(street.mRightOutline), c.right, c.what);
        StreetExpectPoints(Outline(street.mLeftOutline), c.left, c.what);
    }
}

TEST(EStreetOutlines, WidthsPerSegmentAndTheLastPoint) {
    MarkerScene fixture;
    EStreet street;
    StreetAddPoints(street, {{0, 0, 0}, {1000, 0, 0}, {2000, 0, 0}});
    // A point's width belongs to the segment that starts there. Point 0 gives 50 to the first
    // segment and point 1 gives 150 to the second; where the straight segments join, the outline
    // takes the 150 of the segment that leaves, hence (1000, -150).
    street.SetWidth(street.mPoints.GetPoint(0), 50.0f, false);
    street.SetWidth(street.mPoints.GetPoint(1), 150.0f, false);
    EXPECT_FLOAT_EQ(street.GetWidth(street.mPoints.GetPoint(2)), 150.0f)
        << "the last point takes its predecessor's";
    StreetExpectPoints(Outline(street.mRightOutline), {{0, -50, 0}, {1000, -150, 0}, {2000, -150, 0}},
                       "right");
    // A street without points has no widths to look up, and asking for that of a null point must
    // give 0 rather than fail.
    EStreet fresh;
    EXPECT_FLOAT_EQ(fresh.GetWidth(nullptr), 0.0f);
}

TEST(EStreetRefresh, MissingWidthsAreFilled) {
    MarkerScene fixture;
    ERouteFinder& finder = ERouteFinder::Get();
    EStreet* street = fixture.scene->CreateStreet();
    // Refresh acts only on changed points. The new street has none, so the width list must stay
    // empty here and fill only after the points below are added.
    street->Refresh();
    EXPECT_TRUE(street->mWidths.empty()) << "nothing changed since construction";

    StreetAddPoints(*street, {{0, 0, 0}, {1000, 0, 0}});
    street->Refresh();
    // With no neighbour to copy a width from, Refresh falls back to 200 for both points.
    EXPECT_FLOAT_EQ(street->GetWidth(street->mPoints.GetPoint(0)), 200.0f);
    EXPECT_FLOAT_EQ(street->GetWidth(street->mPoints.GetPoint(1)), 200.0f);
    EXPECT_TRUE(finder.IsStreetInSet(street, ERouteFinder::kCarStreets));
    // Held by reference, so the later checks on this graph see what each following call did or did
    // not do to it.
    const ERouterStreetGraph& graph = finder.GetStreetGraph(ERouteFinder::kCarStreets);
    EXPECT_EQ(graph.GetNodeCount(), 2) << "built at once";

    // Points added later take their predecessor's width; a new first one its successor's.
    street->SetWidth(street->mPoints.GetPoint(0), 80.0f, false);
    // The `false` given to SetWidth leaves the route finder alone: the street now has 80, but its
    // one piece in the graph keeps 200 until the next Refresh.
    ASSERT_EQ(graph.GetPieces().size(), 1u);
    EXPECT_FLOAT_EQ(graph.GetPieces()[0].mWidth, 200.0f) << "registered without rebuild";
    // The points now run x = -1000, 0, 1000, 2000, 3000. Only x = 0 was set to 80; x = 1000 was
    // the last point at that time and followed it, so the points appended after it inherit 80 and
    // not the earlier 200.
    street->mPoints.AddPoint(VisVector_cl(2000, 0, 0), false);
    street->mPoints.AddPoint(VisVector_cl(3000, 0, 0), false);
    street->mPoints.AddPoint(VisVector_cl(-1000, 0, 0), true);
    street->Refresh();
    const float expected[] = {80.0f, 80.0f, 80.0f, 80.0f, 80.0f}; // each from the one before
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(street->GetWidth(street->mPoints.GetPoint(i)), expected[i]) << i;
    // Refresh also renews the graph: five nodes for five points, and each piece now carries the 80
    // that SetWidth had held back.
    EXPECT_EQ(graph.GetNodeCount(), 5);
    for (const ERouterStreetSegment& piece : graph.GetPieces()) EXPECT_FLOAT_EQ(piece.mWidth, 80.0f);
    EXPECT_EQ(street->mRightOutline.GetPointCount(), 5);
}

TEST(EStreetRefresh, StreetTypeChoosesTheSet) {
    MarkerScene fixture;
    ERouteFinder& finder = ERouteFinder::Get();
    EStreet* street = fixture.scene->CreateStreet();
    // CreateStreet registers the street as a car street at once, even without points. Changing the
    // type must then move it, not add it a second time, which is why the old set is checked as
    // well.
    EXPECT_TRUE(finder.IsStreetInSet(street, ERouteFinder::kCarStreets));
    street->SetStreetType(EStreet::kWaterStreet);
    EXPECT_TRUE(finder.IsStreetInSet(street, ERouteFinder::kWaterStreets));
    EXPECT_FALSE(finder.IsStreetInSet(street, ERouteFinder::kCarStreets));
    EXPECT_FALSE(finder.IsStreetGraphConnected(ERouteFinder::kWaterStreets))
        << "the connected flag is refreshed only while the editor runs";
    fixture.scene->RemoveStreet(street);
    EXPECT_FALSE(finder.IsStreetRegistered(street));

    // A street deleted outside the scene's removal leaves no trace in the sets.
    auto* loose = new EStreet();
    // Registered by hand and owned by the test, so deleting it has to clear the entry; otherwise
    // the route finder would keep a pointer to freed memory.
    finder.AddStreet(loose, 1);
    delete loose;
    EXPECT_FALSE(finder.IsStreetRegistered(loose));
}

TEST(EStreetTerrain, UnknownNamesKeepThePreviousType) {
    MarkerScene fixture;
    EStreet street;
    EXPECT_TRUE(street.mTerrainType.GetName().EqualsExact("Freely accessible"));
    EXPECT_FLOAT_EQ(street.mTerrainType.GetFactor(ETerrainType::kCar), 1.0f) << "a copy of the table's entry";
    // Names are matched without regard to case, and the street takes the table's own spelling. An
    // unknown, empty or null name changes nothing, so the three calls below must leave Road Block
    // in place.
    street.SetTerrainType("road block");
    EXPECT_TRUE(street.mTerrainType.GetName().EqualsExact("Road Block"));
    street.SetTerrainType("No such type");
    street.SetTerrainType("");
    street.SetTerrainType(nullptr);
    EXPECT_TRUE(street.mTerrainType.GetName().EqualsExact("Road Block"));
}

// ---- stored forms ----

class EStreetStored : public ::testing::Test {
protected:
    // Streets declared in a test body are destroyed before these members, so the scene is still
    // there when their destructors run.
    MarkerScene fixture;
    TempDir dir;
};

TEST_F(EStreetStored, MapChunkRoundTripAndLayout) {
    EStreet street;
    street.mID = 33;
    street.SetName(u"Canal St");
    StreetAddPoints(street, {{0, 0, 0}, {1000, 0, 0}, {1000, 800, 0}});
    street.SetWidth(street.mPoints.GetPoint(0), 120.0f, false);
    street.SetStreetType(EStreet::kWaterStreet);
    street.SetTerrainType("Canal");
    const std::vector<uint8_t> bytes = WriteChunk(street, dir);
    const size_t actor = ActorPartSize(u"Canal St");
    // Three points have two segments, so two widths are stored and the last point's is left out.
    // Point 1 was given none and no Refresh ran, hence the 0. The street type and the terrain name
    // follow.
    ByteBuilder tail;
    tail.F32(120).F32(0).I32(1).Narrow("Canal", true);
    // After the actor part come the street's version (4), three points of 12 bytes (36), and 36
    // more bytes of the polygon: version 4, count 4, four single bytes and six floats.
    ASSERT_EQ(bytes.size(), actor + 4 + 36 + 36 + tail.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + long(actor), bytes.begin() + long(actor) + 4),
              ByteBuilder().I32(258).bytes);
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - long(tail.size()), bytes.end()), tail.bytes);

    EStreet back;
    ASSERT_TRUE(ReadChunk(bytes, back, dir));
    EXPECT_EQ(back.mID, 33);
    EXPECT_EQ(back.mStreetType, EStreet::kWaterStreet);
    EXPECT_TRUE(back.mTerrainType.GetName().EqualsExact("Canal"));
    EXPECT_FLOAT_EQ(back.GetWidth(back.mPoints.GetPoint(0)), 120.0f);
    EXPECT_FALSE(back.mPoints.IsClosed());
    StreetExpectPoints(Outline(back.mLeftOutline), Outline(street.mLeftOutline), "outlines rebuilt");
    EXPECT_TRUE(ERouteFinder::Get().IsStreetInSet(&back, ERouteFinder::kWaterStreets));
    // Writing the loaded street again must give the same bytes. The second width is still 0 there,
    // so reading may not fill in missing widths.
    EXPECT_EQ(WriteChunk(back, dir), bytes);
}

TEST_F(EStreetStored, OldAndDamagedChunks) {
    ByteBuilder b;
    b.U32(259).U32(4096).I32(8).Wide(u"Main", true);
    for (int i = 0; i < 6; ++i) b.F32(0);
    // Version 256 ends after the widths, with no street type and no terrain name. Two points make
    // one segment, so the single 90 below is the whole width list.
    b.I32(256).U32(258).I32(2).F32(0).F32(0).F32(0).F32(500).F32(0).F32(0).U8(0).U8(1).U8(2).U8(3);
    for (int i = 0; i < 6; ++i) b.F32(0);
    b.F32(90);
    EStreet street;
    street.SetTerrainType("Road Block");
    ASSERT_TRUE(ReadChunk(b.bytes, street, dir));
    EXPECT_EQ(street.mStreetType, EStreet::kCarStreet);
    EXPECT_TRUE(street.mTerrainType.GetName().EqualsExact("Road Block"))
        << "version 256 names no terrain type";
    EXPECT_FLOAT_EQ(street.GetWidth(street.mPoints.GetPoint(0)), 90.0f);
    EStreet fresh;
    ASSERT_TRUE(ReadChunk(b.bytes, fresh, dir));
    EXPECT_TRUE(fresh.mTerrainType.GetName().EqualsExact("Freely accessible"));

    // Cuts of 1 and 4 bytes hit the width, after the points were complete; 30 passes the width (4)
    // and the six floats (24) and ends inside the four single bytes. In each case the street must
    // end up without points, not half loaded.
    for (size_t cut : {size_t(1), size_t(4), size_t(30)}) {
        EStreet damaged;
        std::vector<uint8_t> bytes = b.bytes;
        bytes.resize(bytes.size() - cut);
        GetConsole()->Clear();
        EXPECT_FALSE(ReadChunk(bytes, damaged, dir)) << cut;
        EXPECT_EQ(damaged.mPoints.GetPointCount(), 0) << cut;
    }
    // A terrain name longer than the chunk.
    ByteBuilder longName = b;
    // As version 258, whose terrain name claims more bytes than the chunk has.
    longName.bytes[ActorPartSize(u"Main")] = 2;
    longName.bytes[ActorPartSize(u"Main") + 1] = 1;
    longName.I32(0).I32(100000).Raw("x");
    EStreet damaged;
    EXPECT_FALSE(ReadChunk(longName.bytes, damaged, dir));
}

TEST_F(EStreetStored, SaveFormRoundTripAndCutShort) {
    EStreet street;
    StreetAddPoints(street, {{0, 0, 0}, {1000, 0, 0}, {1000, 800, 0}});
    SetWidths(street, 60.0f);
    street.SetStreetType(EStreet::kWaterStreet);
    street.SetTerrainType("Canal");
    EStreet back;
    ASSERT_TRUE(ReadSave(WriteSave(street, dir), back));
    EXPECT_EQ(back.mStreetType, EStreet::kWaterStreet);
    EXPECT_TRUE(back.mTerrainType.GetName().EqualsExact("Canal"));
    StreetExpectPoints(Outline(back.mRightOutline), Outline(street.mRightOutline), "outlines rebuilt");
    EXPECT_TRUE(ERouteFinder::Get().IsStreetInSet(&back, ERouteFinder::kWaterStreets));
    // The save form shortened by these amounts has to be refused, whichever field the missing
    // bytes belonged to.
    for (size_t cut : {size_t(2), size_t(12), size_t(40)}) {
        EStreet damaged;
        EXPECT_FALSE(ReadSave(WriteSave(street, dir, cut), damaged)) << cut;
    }
}

} // namespace
