// Bridge install points: the bridge ends and stand positions from the box, the map and
// save forms with their versions, the editor steps, the barricades of a running game and
// the marker ring.

#include "Game/world/bridgeinstallpoint.h"

#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/markermesh.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/Game.h"
#include "platform/engine/vmeshbuffer.h"
#include "re_dodeziz/geometry.h"
#include "tests/Game/shapes/markertestutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace markertest;

namespace {

// Turns the static editor flag on for one scope, and off again even when an ASSERT returns early.
// The destructor writes false and doesn't bring back an earlier value, so an inner EditorOn would
// end the editor for the outer one too.
struct EditorOn {
    EditorOn() { EScene::SetEditorRunning(true); }
    ~EditorOn() { EScene::SetEditorRunning(false); }
};

// Compares x, y and z only, each within 0.01. The fourth component is left out, so a test that
// cares about w has to check it on its own.
void ExpectAt(const VisVector_cl& got, float x, float y, float z, const char* what) {
    EXPECT_NEAR(got.x, x, 0.01f) << what;
    EXPECT_NEAR(got.y, y, 0.01f) << what;
    EXPECT_NEAR(got.z, z, 0.01f) << what;
}

// Asks the grid for actors of the same type around (x, y) and looks for this very one by pointer,
// since another actor of that type would match as well. The hits are read from the grid object
// itself, so they are walked straight after the search.
bool InGrid(EScene& scene, const Actor* actor, float x, float y) {
    ESceneGrid& grid = scene.GetGrid();
    grid.FindActorsInSquare(x, y, 0.0f, 1.0f, actor->GetType());
    for (int i = 0; i < grid.GetResultCount(); ++i)
        if (grid.GetResult(i) == actor) return true;
    return false;
}

// Half length 300 along x, half width 100, half height 50, at the origin.
EBridgeInstallPoint* PlacePoint(EScene& scene) {
    // The scene gets the point before the box is set, so SetBox works on an actor that is already
    // filed. The default matrix leaves the box unturned, which puts end A on the +x side and end B
    // on the -x side.
    auto* point = static_cast<EBridgeInstallPoint*>(scene.AddActor(new EBridgeInstallPoint(), false));
    point->SetBox(EOrientedBox(VisVector_cl(300, 100, 50), VisVector_cl(0, 0, 0), VisMatrix3x3_cl()));
    return point;
}

// Ends lie 50 beyond the half length: 300 + 50 = 350 on either side, both shifted to y = 400. The
// stand positions below are built on these numbers.
TEST(BridgeInstallPoint, EndsAndStandPositionsFollowTheBox) {
    MarkerScene fixture;
    EBridgeInstallPoint* point = PlacePoint(*fixture.scene);
    ExpectAt(point->mEndA, 350, 400, 0, "end A");
    ExpectAt(point->mEndB, -350, 400, 0, "end B");
    EXPECT_EQ(point->GetBridgeHeight(), 39.0f);
    // A requester whose box gives it radius 100: b = 105.
    Actor requester(kActorObject);
    // Two opposite corners give a flat box whose half diagonal is the radius: sqrt(60 * 60 + 80 *
    // 80) = 100. The expected positions depend on it, hence the ASSERT.
    requester.ExtendBoundingBox(-60, -80, 0);
    requester.ExtendBoundingBox(60, 80, 0);
    ASSERT_FLOAT_EQ(requester.GetRadius(), 100.0f);
    struct Case {
        int kind;
        float x, y;
    };
    // Kind 35 stands past end A on the box's middle line, at 350 + 105 = 455, and kind 32 is its
    // mirror image. Kind 23 has the same x but the y of the end, 400. The direction is +x for all
    // three.
    for (const Case& c : {Case{35, 455, 0}, Case{32, -455, 0}, Case{23, 455, 400}}) {
        SCOPED_TRACE(c.kind);
        // The direction starts with w = 0, so finding 1 afterwards shows that the call wrote the
        // whole vector.
        VisVector_cl out, direction(0, 0, 0, 0);
        point->GetApproachPosition(out, &requester, c.kind, &direction);
        ExpectAt(out, c.x, c.y, 0, "stand");
        EXPECT_EQ(out.w, 1.0f);
        ExpectAt(direction, 1, 0, 0, "direction");
        EXPECT_EQ(direction.w, 1.0f);
    }
    // Without a requester: 200 in the editor, nothing in a game.
    VisVector_cl out;
    // Both the requester and the direction may be null. With no requester in a game nothing is
    // added to the end's 350, while the editor adds 200 and gives 550.
    point->GetApproachPosition(out, nullptr, 35, nullptr);
    ExpectAt(out, 350, 0, 0, "game");
    {
        EditorOn editor;
        point->GetApproachPosition(out, nullptr, 35, nullptr);
        ExpectAt(out, 550, 0, 0, "editor");
    }
    // Another kind: the rule of every actor, not the bridge's.
    point->GetApproachPosition(out, &requester, 40, nullptr);
    // The summed distance in x and y from (455, 0), the answer for kind 35, must exceed 1. Only
    // the difference is tested, not where the general rule puts the actor.
    EXPECT_GT(std::abs(out.y - 0.0f) + std::abs(out.x - 455.0f), 1.0f);
}

TEST(BridgeInstallPoint, EditorStepsRefileTheGridAndTheEnds) {
    MarkerScene fixture;
    EScene& scene = *fixture.scene;
    EBridgeInstallPoint* point = PlacePoint(scene);
    EXPECT_TRUE(InGrid(scene, point, 0, 0));
    // A move has to take the point out of its old grid cells, file it in the new ones and carry
    // the ends along: 5000 + 350 = 5350.
    point->Move(VisVector_cl(5000, 0, 0));
    EXPECT_FALSE(InGrid(scene, point, 0, 0));
    EXPECT_TRUE(InGrid(scene, point, 5000, 0));
    ExpectAt(point->mEndA, 5350, 400, 0, "moved end A");
    // 300 - 1000 would be negative, so the half length stops at 1. End B then lies 1 + 50 = 51
    // from the centre, and its side offset stays 400 because that doesn't depend on the length.
    point->AddLength(-1000.0f);
    EXPECT_EQ(point->GetBox().GetExtents().x, 1.0f) << "never below 1";
    ExpectAt(point->mEndB, 5000 - 51, 400, 0, "short end B");
    // Brings the half length back to 1 + 299 = 300, so the turn below works with the full box
    // again.
    point->AddLength(299.0f);
    // A quarter turn: the bridge runs along y, the side offset along -x.
    point->Rotate(90.0f);
    // The offset of end A from the centre, (350, 400), becomes (-400, 350) after 90 degrees.
    ExpectAt(point->mEndA, 5000 - 400, 350, 0, "turned end A");
    // (5000, 250) is now within the half length of 300 along y. (5250, 0) was inside the box
    // before the turn but is now beyond the half width of 100, so the old cells must have been
    // cleared.
    EXPECT_TRUE(InGrid(scene, point, 5000, 250));
    EXPECT_FALSE(InGrid(scene, point, 5250, 0));
    // The area test sees nothing in an empty route finder.
    EXPECT_TRUE(point->IsInstallAreaFree());
}

TEST(BridgeInstallPoint, MapFormVersions) {
    MarkerScene fixture;
    TempDir dir;
    EBridgeInstallPoint* point = PlacePoint(*fixture.scene);
    // Values that differ from the defaults of 200 and 0, so that a field lost in writing or
    // reading shows up.
    point->mMarkerRadius = 350.0f;
    point->mBankAreaA = 4, point->mBankAreaB = 9;
    const std::vector<uint8_t> bytes = WriteChunk(*point, dir);
    ASSERT_GT(bytes.size(), 10u);
    EXPECT_EQ(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24, 258) << "the version comes first";
    // The two bank areas close the chunk with one byte each, and the marker radius is the 4-byte
    // float before them. The cuts for the older versions rely on this order.
    EXPECT_EQ(bytes[bytes.size() - 2], 4);
    EXPECT_EQ(bytes[bytes.size() - 1], 9);
    EBridgeInstallPoint back;
    ASSERT_TRUE(ReadChunk(bytes, back, dir));
    // Writing the copy again must give the same bytes, which covers each stored field without
    // naming it.
    EXPECT_EQ(WriteChunk(back, dir), bytes);
    ExpectAt(back.mEndA, 350, 400, 0, "ends recomputed on reading");

    // Builds an older form from the current one: drops bytes from the tail and overwrites the
    // version in the first four. For 256 the drop is 6 (radius and both bank areas), for 257 it is
    // 2 (bank areas only).
    auto withVersion = [&](uint32_t version, size_t drop) {
        std::vector<uint8_t> b(bytes.begin(), bytes.end() - long(drop));
        std::memcpy(b.data(), &version, 4);
        return b;
    };
    EBridgeInstallPoint v256;
    // Filled with other values first: reading version 256 must reset the missing fields to 200 and
    // 0, not leave what the object held.
    v256.mMarkerRadius = 7.0f, v256.mBankAreaA = 1;
    ASSERT_TRUE(ReadChunk(withVersion(256, 6), v256, dir));
    EXPECT_EQ(v256.mMarkerRadius, 200.0f);
    EXPECT_EQ(v256.mBankAreaA, 0);
    EBridgeInstallPoint v257;
    ASSERT_TRUE(ReadChunk(withVersion(257, 2), v257, dir));
    EXPECT_EQ(v257.mMarkerRadius, 350.0f);
    EXPECT_EQ(v257.mBankAreaB, 0);
    // One above the current 258. The bytes are otherwise complete, so the refusal comes from the
    // version alone.
    EBridgeInstallPoint v259;
    EXPECT_FALSE(ReadChunk(withVersion(259, 0), v259, dir));
    EXPECT_EQ(LastConsoleLine(), "?Invalid EBridgeInstallPoint version");
    // A chunk that ends early must be refused wherever it breaks off. Steps of 7 from 1 give cuts
    // inside the version (1) and after it (8, 15 and so on).
    for (size_t cut = 1; cut < bytes.size(); cut += 7) {
        EBridgeInstallPoint partial;
        EXPECT_FALSE(ReadChunk(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)), partial, dir))
            << cut;
    }
}

TEST(BridgeInstallPoint, BarricadesOnlyInAGameAndTheSiteStaysWhenInstalled) {
    MarkerScene fixture;
    EScene& scene = *fixture.scene;
    EBridgeInstallPoint* point = PlacePoint(scene);
    point->SetBarricaded(true);
    EXPECT_EQ(point->GetSiteBarricade(), nullptr) << "no game runs";

    Game game;
    // The same call as before, now with a Game alive. The earlier call without one must not leave
    // anything behind that keeps this one from making the barricades.
    point->SetBarricaded(true);
    EVirtualObject* site = point->GetSiteBarricade();
    EVirtualObject* approach = point->GetApproachBarricade();
    ASSERT_NE(site, nullptr);
    ASSERT_NE(approach, nullptr);
    ASSERT_EQ(site->mPolygon.GetPointCount(), 4);
    // K1 = (-L, -1.3 W, -H) moved down by 256.
    ExpectAt(site->mPolygon.GetPoint(0)->GetPosition(), -300, -130, -306, "K1");
    ExpectAt(site->mPolygon.GetPoint(2)->GetPosition(), 300, 130, -306, "K3");
    ASSERT_EQ(approach->mPolygon.GetPointCount(), 4);
    ExpectAt(approach->mPolygon.GetPoint(2)->GetPosition(), -300, 780, -306, "K4 + D");
    EXPECT_EQ(scene.FindVirtualObject(site->mID), site);
    // Copied now because the approach leaves the scene when the barricade is lifted, and the check
    // after that needs only the number.
    const int32_t approachId = approach->mID;

    // A save game keeps the barricades by their identifiers.
    TempDir dir;
    const std::string path = WriteSave(*point, dir);
    EBridgeInstallPoint restored;
    // The reading point finds the same two objects because they are still in the scene under the
    // saved identifiers.
    ASSERT_TRUE(ReadSave(path, restored));
    EXPECT_EQ(restored.GetSiteBarricade(), site);
    EXPECT_EQ(restored.GetApproachBarricade(), approach);
    EXPECT_TRUE(restored.mBarricaded);

    point->SetBarricaded(false);
    EXPECT_EQ(point->GetApproachBarricade(), nullptr);
    EXPECT_EQ(scene.FindVirtualObject(approachId), nullptr) << "the approach left the scene";
    point->MarkInstalled();
    EXPECT_TRUE(point->mInstalled);
    EXPECT_EQ(point->GetSiteBarricade(), nullptr);
    EXPECT_EQ(scene.FindVirtualObject(site->mID), site) << "the site stays for good";
    point->SetBarricaded(true);
    EXPECT_EQ(point->GetSiteBarricade(), nullptr) << "not once installed";
    // Identifiers the scene does not hold resolve to nothing.
    const std::string again = WriteSave(restored, dir);
    // The approach left earlier, so with the site removed neither saved identifier has an object.
    // Reading still succeeds; an unknown identifier is not a read error.
    scene.RemoveActor(site);
    EBridgeInstallPoint unknown;
    ASSERT_TRUE(ReadSave(again, unknown));
    EXPECT_EQ(unknown.GetSiteBarricade(), nullptr);
}

TEST(BridgeInstallPoint, MarkerRingWholeOrWhereTheWaterIs) {
    MarkerScene fixture;
    EScene& scene = *fixture.scene;
    EBridgeInstallPoint* point = PlacePoint(scene);
    // The first flag shows or hides the markers, the second asks for the whole ring regardless of
    // water. One marker per 10 degrees makes 36, with six vertices of 24 bytes each.
    point->ShowMarkers(true, true);
    ASSERT_TRUE(point->GetMarkers().IsBuilt());
    EXPECT_EQ(point->GetMarkerCount(), 36);
    const VisMeshBuffer_cl* mesh = point->GetMarkers().GetMesh();
    ASSERT_EQ(mesh->GetVertexCount(), 36 * 6);
    EXPECT_EQ(mesh->GetVertexDescriptor().m_iStride, 24);
    // The first marker at ring angle 0: (A.x + r, A.y), its corner texture coordinates.
    float v[5];
    // Skips one vertex and reads the second one: three floats of position, then two of texture
    // coordinates. Its x is end A's 350 plus the ring radius 200 plus 60 for the marker's own
    // corner.
    std::memcpy(v, mesh->GetVertexData() + 24, 20);
    EXPECT_NEAR(v[0], 350 + 200 + 60, 0.01f);
    EXPECT_NEAR(v[1], 400, 0.01f);
    EXPECT_EQ(v[3], 1.0f);
    EXPECT_EQ(v[4], 0.0f);
    EXPECT_EQ(point->GetMarkers().GetObject()->GetOrder(), 8388608u);
    point->ShowMarkers(false, false);
    EXPECT_FALSE(point->GetMarkers().IsBuilt());

    // No water anywhere: nothing, and old markers are gone.
    point->ShowMarkers(true, true);
    point->ShowMarkers(true, false);
    EXPECT_FALSE(point->GetMarkers().IsBuilt());
    EXPECT_EQ(point->GetMarkerCount(), 0);

    // Water from x = 340 on: the ring's right side is inside, entry at 268 degrees, exit at 92.
    auto* canal = static_cast<EVirtualObject*>(scene.AddActor(new EVirtualObject(), false));
    canal->SetTerrainType("Canal");
    for (const VisVector_cl& p : {VisVector_cl(340, -1000, 0), VisVector_cl(2000, -1000, 0),
                                  VisVector_cl(2000, 2000, 0), VisVector_cl(340, 2000, 0)})
        canal->mPolygon.AddPoint(p, false);
    canal->UpdateShape();
    // The water-only ring asks the grid, so the flags have to be marked after the canal has its
    // shape and before the markers are built.
    scene.GetGrid().MarkWaterFlags();
    point->ShowMarkers(false, false);
    point->ShowMarkers(true, false);
    ASSERT_TRUE(point->GetMarkers().IsBuilt());
    // Every tenth ring point the grid counts as water, then 17 points across the gap.
    int tenths = 0;
    // Counts with the grid's own answer, as the markers do. By geometry a point is in the water
    // when 350 + 200 cos(a) is at least 340, which holds for 0 to 90 and 270 to 350 degrees: 10 +
    // 9 = 19.
    for (int i = 0; i < 360; i += 10) {
        const float a = float(i) * 6.2831855f / 360.0f;
        tenths +=
            scene.GetGrid().IsInsideVirtualObject(350 + 200 * std::cos(a), 400 + 200 * std::sin(a), 0, true);
    }
    EXPECT_GT(tenths, 10);
    EXPECT_LT(tenths, 30);
    ASSERT_EQ(point->GetMarkerCount(), tenths + 17);
    // The ring's entry and exit lie mirrored about y = 400: the line runs straight across
    // in y, from below to above the end.
    const VisMeshBuffer_cl* marks = point->GetMarkers().GetMesh();
    // Reads x and y of a marker's first vertex, 6 * 24 = 144 bytes per marker. The gap markers
    // follow the ring markers, so they start at index tenths.
    auto cornerOf = [&](int marker) {
        float xy[2];
        std::memcpy(xy, marks->GetVertexData() + size_t(marker) * 6 * 24, 8);
        return VisVector_cl(xy[0], xy[1], 0);
    };
    const VisVector_cl first = cornerOf(tenths), last = cornerOf(tenths + 16);
    EXPECT_NEAR(first.x, last.x, 1.0f);
    EXPECT_LT(first.y, 400.0f - 150.0f);
    EXPECT_GT(last.y, 400.0f + 150.0f);
}

} // namespace

namespace {

// The query is a plain function pointer and can't capture anything, so the test steers its answer
// through this variable.
bool gIdleLayerSelected = false;
bool IdleLayerSelected() {
    return gIdleLayerSelected;
}

std::vector<EBridgeInstallPoint*> gListed;
void ListPoint(EBridgeInstallPoint* point) {
    gListed.push_back(point);
}

TEST(BridgeInstallPoint, TheSelectionDrivesTheWholeRingInAGame) {
    MarkerScene fixture;
    EScene& scene = *fixture.scene;
    EBridgeInstallPoint* point = PlacePoint(scene);
    struct Case {
        const char* what;
        bool query, selected, installed, barricaded;
        int markers;
    };
    const Case cases[] = {
        {"no vehicle code yet", false, true, false, false, 0},
        {"no bridge layer selected", true, false, false, false, 0},
        {"an idle bridge layer selected", true, true, false, false, 36},
        {"the bridge is laid", true, true, true, false, 0},
        {"a bridge is being laid", true, true, false, true, 0},
    };
    // One point goes through all cases, so the order matters: the last two start from or follow a
    // built ring and show that laying or installing the bridge also takes markers away.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EBridgeInstallPoint::SetIdleBridgeLayerQuery(c.query ? IdleLayerSelected : nullptr);
        gIdleLayerSelected = c.selected;
        point->mInstalled = c.installed;
        point->mBarricaded = c.barricaded;
        point->DriveMarkers();
        EXPECT_EQ(point->GetMarkerCount(), c.markers);
        EXPECT_EQ(point->GetMarkers().IsBuilt(), c.markers > 0);
        EXPECT_EQ(point->mWholeRing, c.markers > 0);
    }
    // The scene's step drives every point of a game, and none while the editor runs.
    point->mInstalled = point->mBarricaded = false;
    EBridgeInstallPoint::SetIdleBridgeLayerQuery(IdleLayerSelected);
    gIdleLayerSelected = true;
    {
        EditorOn editor;
        scene.Update();
        EXPECT_EQ(point->GetMarkerCount(), 0);
    }
    scene.Update();
    EXPECT_EQ(point->GetMarkerCount(), 36);
    gIdleLayerSelected = false;
    scene.Update();
    EXPECT_EQ(point->GetMarkerCount(), 0);
    // The query is static and would otherwise stay set for later tests.
    EBridgeInstallPoint::SetIdleBridgeLayerQuery(nullptr);
}

TEST(BridgeInstallPoint, PointsReadInTheEditorEnterItsList) {
    MarkerScene fixture;
    TempDir dir;
    EBridgeInstallPoint* point = PlacePoint(*fixture.scene);
    const std::vector<uint8_t> bytes = WriteChunk(*point, dir);
    EBridgeInstallPoint::SetEditorListSink(ListPoint);
    gListed.clear();
    EBridgeInstallPoint inGame;
    ASSERT_TRUE(ReadChunk(bytes, inGame, dir));
    EXPECT_TRUE(gListed.empty()) << "no editor";
    {
        EditorOn editor;
        EBridgeInstallPoint read, refused;
        ASSERT_TRUE(ReadChunk(bytes, read, dir));
        // One byte short, so reading fails at the very end. The point must not reach the list even
        // though nearly all of it was read.
        EXPECT_FALSE(ReadChunk(std::vector<uint8_t>(bytes.begin(), bytes.end() - 1), refused, dir));
        EXPECT_EQ(gListed, std::vector<EBridgeInstallPoint*>{&read}) << "only what read whole";
    }
    EBridgeInstallPoint::SetEditorListSink(nullptr);
}

} // namespace
