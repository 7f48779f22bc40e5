// Virtual objects: shape updates, activity, the actors inside, approach points, stored
// forms and network state.

#include "Game/common/memoryarchive.h"
#include "Game/common/serialstringtable.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/virtualobject.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/os/random.h"

#include "markertestutil.h"
#include "support/bytebuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

using namespace markertest;

namespace {

// Only adds the points. Box, grid cells and active state stay as they were until UpdateShape or
// RefreshIfChanged is called.
void VirtualobjectAddPoints(EVirtualObject& object, std::initializer_list<VisVector_cl> points) {
    for (const VisVector_cl& p : points) object.mPolygon.AddPoint(p, false);
}

// A square of 1000 with its lower-left corner at (x, y), ground at z.
EVirtualObject* VirtualobjectSquare(EScene& scene, float x, float y, float z = 0.0f) {
    // The corners run counter-clockwise. UpdateShape is what makes the object active and files it
    // in the grid; the height stays at the default of 512, so the box reaches from z to z + 512.
    EVirtualObject* object = scene.CreateVirtualObject();
    VirtualobjectAddPoints(*object, {{x, y, z}, {x + 1000, y, z}, {x + 1000, y + 1000, z}, {x, y + 1000, z}});
    object->UpdateShape();
    return object;
}

EPerson* PersonAt(EScene& scene, float x, float y, float z) {
    auto* person = static_cast<EPerson*>(scene.AddActor(new EPerson(), false));
    // A box of 40 by 40 around (x, y) and 180 high, standing on z. It is set before the person
    // goes into the grid, because the grid files actors by where they are.
    PlaceInBox(*person, VisVector_cl(x - 20, y - 20, z), VisVector_cl(x + 20, y + 20, z + 180));
    scene.GetGrid().AddActor(person);
    return person;
}

// Whether the grid lists the object in the cell of (x, y).
bool VirtualobjectGridHolds(EScene& scene, const Actor* object, float x, float y) {
    ESceneGrid& grid = scene.GetGrid();
    // The hits are left in the grid and read back through GetResult. The search reaches just 1
    // around the point, so an object is found through the cell it is filed in, and the loop
    // compares pointers without touching the object.
    grid.FindActorsInSquare(x, y, 0.0f, 1.0f, kActorVirtualObject);
    for (int i = 0; i < grid.GetResultCount(); ++i)
        if (grid.GetResult(i) == object) return true;
    return false;
}

TEST(EVirtualObjectShape, TwoPointsAreNeverActive) {
    MarkerScene fixture;
    EVirtualObject* object = fixture.scene->CreateVirtualObject();
    VirtualobjectAddPoints(*object, {{0, 0, 0}, {1000, 0, 0}});
    object->UpdateShape();
    EXPECT_FALSE(object->mActive);
    // Two points enclose no area, so the object may not become active by request or through a
    // change of height, which both go through the shape rules.
    object->SetActive(true);
    EXPECT_FALSE(object->mActive);
    object->SetHeight(100.0f);
    EXPECT_FALSE(object->mActive);
    EXPECT_EQ(object->mCellMinX, -1) << "not in the grid";
}

TEST(EVirtualObjectShape, ThreePointsMakeItActiveAndKnownToTheGrid) {
    MarkerScene fixture;
    EVirtualObject* object = VirtualobjectSquare(*fixture.scene, 1000, 2000, 50);
    EXPECT_TRUE(object->mActive);
    EXPECT_TRUE(object->mBoxMin == VisVector_cl(1000, 2000, 50));
    // The top is the ground plus the default height: 50 + 512 = 562.
    EXPECT_TRUE(object->mBoxMax == VisVector_cl(2000, 3000, 562));
    EXPECT_EQ(object->mCellMinX, ESceneGrid::ToIndex(1000));
    EXPECT_EQ(object->mCellMaxY, ESceneGrid::ToIndex(3000));
    EXPECT_TRUE(VirtualobjectGridHolds(*fixture.scene, object, 1500, 2500));
    EXPECT_TRUE(ERouteFinder::Get().IsVirtualObjectRegistered(object));

    // Switched off it leaves the grid; on again it comes back.
    object->SetActive(false);
    // A cell index of -1 marks an object that is not in the grid. It has to change together with
    // the grid's own lists, so both are checked.
    EXPECT_EQ(object->mCellMinX, -1);
    EXPECT_FALSE(VirtualobjectGridHolds(*fixture.scene, object, 1500, 2500));
    object->SetActive(true);
    EXPECT_TRUE(object->mActive);
    EXPECT_EQ(object->mCellMinX, ESceneGrid::ToIndex(1000));
}

TEST(EVirtualObjectShape, HeightChangeAloneRebuilds) {
    MarkerScene fixture;
    EVirtualObject* object = VirtualobjectSquare(*fixture.scene, 0, 0);
    // The route finder is shared and its counter runs on, so the test compares with the value at
    // the start instead of a fixed number.
    const int refreshes = ERouteFinder::Get().GetVirtualObjectRefreshCount();
    object->UpdateShape();
    EXPECT_FLOAT_EQ(object->mBoxMax.z, 512.0f);
    object->SetHeight(40.0f);
    EXPECT_FLOAT_EQ(object->mBoxMax.z, 40.0f);
    // The UpdateShape with nothing changed and the SetHeight after it together account for one
    // refresh of the route finder.
    EXPECT_EQ(ERouteFinder::Get().GetVirtualObjectRefreshCount(), refreshes + 1);
    // Unchanged points: nothing happens; the router refresh of RefreshRouter happens anyway.
    object->mHeight = 999.0f;
    object->RefreshIfChanged();
    EXPECT_FLOAT_EQ(object->mBoxMax.z, 40.0f);
    EXPECT_EQ(ERouteFinder::Get().GetVirtualObjectRefreshCount(), refreshes + 1);
    // Tells the route finder again without rebuilding the shape: the counter rises by one while
    // the box still ignores the 999.
    object->RefreshRouter();
    EXPECT_FLOAT_EQ(object->mBoxMax.z, 40.0f);
    EXPECT_EQ(ERouteFinder::Get().GetVirtualObjectRefreshCount(), refreshes + 2);
    object->mPolygon.AddPoint(VisVector_cl(-500, 500, 0), false);
    object->RefreshIfChanged();
    EXPECT_FLOAT_EQ(object->mBoxMin.x, -500.0f);
}

// The editor flag is static and would carry over into later tests. The destructor clears it even
// when an ASSERT leaves the test early, and as the guard is declared after the fixture, it does so
// before the scene is taken down.
struct VirtualobjectEditorOn {
    VirtualobjectEditorOn() { EScene::SetEditorRunning(true); }
    ~VirtualobjectEditorOn() { EScene::SetEditorRunning(false); }
};

VisVector_cl VirtualobjectVertex(const uint8_t* v, int i) {
    float xyz[3];
    // The position is the first three floats of a vertex. They are copied out because the buffer
    // is plain bytes, which may not be read through a float pointer.
    std::memcpy(xyz, v + i * kMarkerVertexStride, sizeof xyz);
    return VisVector_cl(xyz[0], xyz[1], xyz[2]);
}

// The z of the triangle's normal: above 0 when it faces up.
float VirtualobjectFacing(const uint8_t* v, int first) {
    const VisVector_cl a = VirtualobjectVertex(v, first), b = VirtualobjectVertex(v, first + 1),
                       c = VirtualobjectVertex(v, first + 2);
    // This is twice the signed area seen from above. For (0,0), (1000,0), (1000,1000) it is 1000 *
    // 1000 - 0 * 1000 = 1000000, above 0 for counter-clockwise; swapping two corners turns the
    // sign.
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

TEST(EVirtualObjectPrism, EditorDrawsTopBottomAndWallsOfAClockwiseOutline) {
    MarkerScene fixture;
    // Must be on before UpdateShape, since the meshes are built there and only while the editor
    // runs.
    VirtualobjectEditorOn editor;
    EVirtualObject* object = fixture.scene->CreateVirtualObject();
    object->mHeight = 100.0f;
    // Drawn clockwise: the prism still faces outwards.
    VirtualobjectAddPoints(*object, {{0, 0, 0}, {0, 1000, 0}, {1000, 1000, 0}, {1000, 0, 0}});
    object->UpdateShape();
    ASSERT_TRUE(object->GetAreaMesh().IsBuilt());
    VisMeshBuffer_cl* mesh = object->GetAreaMesh().GetMesh();
    // The filled and the line display are two objects over one shared vertex buffer, so a change
    // to the vertices shows in both.
    EXPECT_EQ(mesh, object->GetLineMesh().GetMesh());
    // Two top and two bottom triangles, two wall triangles per edge.
    ASSERT_EQ(mesh->GetVertexCount(), 6 + 6 + 4 * 6);
    EXPECT_EQ(mesh->GetPrimitiveCount(), 12);
    EXPECT_EQ(object->GetAreaMesh().GetObject()->GetOrder(), 512u);
    auto* v = static_cast<uint8_t*>(mesh->LockVertices());
    ASSERT_NE(v, nullptr);
    const uint8_t orange[4] = {255, 128, 0, 64};
    // The four colour bytes follow the 12 bytes of position. The samples are the first vertex of
    // the top (0), of the bottom (6) and of the walls (12), and the very last one (35).
    for (int i : {0, 6, 12, 35}) EXPECT_EQ(std::memcmp(v + i * kMarkerVertexStride + 12, orange, 4), 0) << i;
    // Vertices 0 to 5 are the top at the object's height, 6 to 11 the bottom at ground level. The
    // bottom is wound the other way so that it faces down, although the outline was given
    // clockwise.
    for (int t = 0; t < 2; ++t) {
        EXPECT_FLOAT_EQ(VirtualobjectVertex(v, t * 3).z, 100.0f);
        EXPECT_GT(VirtualobjectFacing(v, t * 3), 0.0f) << "top triangle " << t;
        EXPECT_FLOAT_EQ(VirtualobjectVertex(v, 6 + t * 3).z, 0.0f);
        EXPECT_LT(VirtualobjectFacing(v, 6 + t * 3), 0.0f) << "bottom triangle " << t;
    }
    // The first wall runs counter-clockwise: the middle lies to the left of its edge.
    const VisVector_cl a = VirtualobjectVertex(v, 12), b = VirtualobjectVertex(v, 13);
    // The same cross product with the square's middle (500, 500) as third corner: above 0 means
    // the middle is to the left of the wall's lower edge. A builder that kept the clockwise order
    // would give a value below 0.
    EXPECT_GT((b.x - a.x) * (500 - a.y) - (b.y - a.y) * (500 - a.x), 0.0f);
    EXPECT_FLOAT_EQ(VirtualobjectVertex(v, 14).z, 100.0f);
    mesh->UnLockVertices();

    // The tool's display switch shows and hides it; switched off it is gone.
    object->SetShown(false);
    EXPECT_EQ(object->GetAreaMesh().GetObject()->GetVisibleBitmask(), 0u);
    EXPECT_EQ(object->GetLineMesh().GetObject()->GetVisibleBitmask(), 0u);
    object->SetShown(true);
    EXPECT_EQ(object->GetAreaMesh().GetObject()->GetVisibleBitmask(), 0xFFFFFFFFu);
    object->SetActive(false);
    EXPECT_FALSE(object->GetAreaMesh().IsBuilt());
    EXPECT_FALSE(object->GetLineMesh().IsBuilt());
    object->SetActive(true);
    EXPECT_TRUE(object->GetAreaMesh().IsBuilt());
}

TEST(EVirtualObjectPrism, TheObjectTheEditorWorksOnIsNeitherSwitchedOffNorHidden) {
    MarkerScene fixture;
    VirtualobjectEditorOn editor;
    // Static, because the lambda below captures nothing and could not reach an ordinary local
    // variable.
    static EVirtualObject* edited = nullptr;
    edited = VirtualobjectSquare(*fixture.scene, 0, 0);
    EVirtualObject* other = VirtualobjectSquare(*fixture.scene, 2000, 0);
    EVirtualObject::SetEditedObjectSource([]() -> const EVirtualObject* { return edited; });
    for (EVirtualObject* object : {edited, other}) {
        object->SetShown(false);
        object->SetActive(false);
        // Both objects get the same calls, but those on the edited one must have no effect: it
        // stays shown and active while the other one loses both.
        const bool kept = object == edited;
        EXPECT_EQ(object->mShown, kept);
        EXPECT_EQ(object->mActive, kept);
    }
    // The source is set for the whole class, so it has to be cleared before the scene and the
    // edited object go away. From here on the object obeys SetActive like the others.
    EVirtualObject::SetEditedObjectSource(nullptr);
    edited->SetActive(false);
    EXPECT_FALSE(edited->mActive) << "no longer edited";
}

TEST(EVirtualObjectPrism, NoneInAGame) {
    MarkerScene fixture;
    // No editor guard here: the object becomes active as usual, but UpdateShape must leave both
    // meshes unbuilt.
    EVirtualObject* object = VirtualobjectSquare(*fixture.scene, 0, 0);
    EXPECT_TRUE(object->mActive);
    EXPECT_FALSE(object->GetAreaMesh().IsBuilt());
    EXPECT_FALSE(object->GetLineMesh().IsBuilt());
}

TEST(EVirtualObjectInside, RefreshListsActorsWithinTheVolume) {
    MarkerScene fixture;
    EScene& scene = *fixture.scene;
    EVirtualObject* object = VirtualobjectSquare(scene, 0, 0);
    // The volume now spans z from 0 to 300, so the person standing at 350 is above it although its
    // x and y lie within the outline.
    object->SetHeight(300.0f);
    EPerson* inside = PersonAt(scene, 500, 500, 0);
    EPerson* onRoof = PersonAt(scene, 500, 520, 350);
    // The box reaches from x = 990 to 1030 across the edge at 1000. Touching the volume is enough;
    // the middle of the box need not be inside.
    EPerson* onEdge = PersonAt(scene, 1010, 500, 0); // box straddles the right edge
    EPerson* outside = PersonAt(scene, 1500, 500, 0);
    EPerson* hidden = PersonAt(scene, 300, 300, 0);
    // Stands well within the outline, so only the hidden flag can keep this person off the list.
    hidden->mHidden = true;
    // A trigger within the same volume. It must be left out because Refresh is asked for persons
    // only.
    Actor* wrongKind = scene.AddActor(new Actor(kActorTrigger), false);
    wrongKind->ExtendBoundingBox(VisVector_cl(400, 400, 0), VisVector_cl(600, 600, 10));
    scene.GetGrid().AddActor(wrongKind);

    object->Refresh(kActorPerson);
    const std::vector<Actor*> expected = {inside, onEdge};
    std::vector<Actor*> got = object->mInside;
    // The order in the list follows the grid and is no promise, so both lists are sorted by
    // address before they are compared.
    std::sort(got.begin(), got.end());
    std::vector<Actor*> want = expected;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    (void)onRoof;
    (void)outside;

    // A new Refresh starts again from nothing.
    scene.RemoveActor(inside);
    scene.RemoveActor(onEdge);
    // The persons on the roof, outside and hidden are still in the scene, so the empty list also
    // shows that none of them slips in on a second run.
    object->Refresh(kActorPerson);
    EXPECT_TRUE(object->mInside.empty());
}

TEST(EVirtualObjectInside, ContainsObjectByIdentifier) {
    MarkerScene fixture;
    EVirtualObject* object = VirtualobjectSquare(*fixture.scene, 0, 0);
    EPerson* in = PersonAt(*fixture.scene, 200, 200, 0);
    EPerson* out = PersonAt(*fixture.scene, 2000, 200, 0);
    // Works from the identifier alone and needs no Refresh beforehand. An identifier that belongs
    // to no actor gives false.
    EXPECT_TRUE(object->ContainsObject(in->mID));
    EXPECT_FALSE(object->ContainsObject(out->mID));
    EXPECT_FALSE(object->ContainsObject(987654));
}

TEST(EVirtualObjectApproach, RandomPointAvoidsTheNotch) {
    MarkerScene fixture;
    // A U: the notch is the middle third of the upper half.
    EVirtualObject* object = fixture.scene->CreateVirtualObject();
    VirtualobjectAddPoints(*object, {{0, 0, 10},
                                     {3000, 0, 10},
                                     {3000, 2000, 10},
                                     {2000, 2000, 10},
                                     {2000, 1000, 10},
                                     {1000, 1000, 10},
                                     {1000, 2000, 10},
                                     {0, 2000, 10}});
    object->UpdateShape();
    // A fixed seed makes all 500 draws the same on each run, so a failure can be repeated.
    os::srand(7);
    int firstPoint = 0;
    for (int i = 0; i < 500; ++i) {
        VisVector_cl p;
        object->GetApproachPosition(p, nullptr, EVirtualObject::kApproachInside, nullptr);
        EXPECT_FLOAT_EQ(p.z, 10.0f);
        const bool inNotch = p.x > 1000 && p.x < 2000 && p.y > 1000;
        EXPECT_FALSE(inNotch) << p.x << ", " << p.y;
        // The outline's first point, (0, 0), is what the method falls back to when its draws keep
        // missing. Counting it tells the fallback apart from a real draw.
        if (p.x == 0 && p.y == 0) ++firstPoint;
    }
    EXPECT_EQ(firstPoint, 0) << "a third of the box is notch: eleven misses in a row are unlikely";

    // The draws are the program's random sequence: x, then y.
    os::srand(99);
    // os::rand gives 0 to 32767, scaled here to the size of the box: 16384 gives an x of about
    // 1500. The box starts at 0, so no offset is added. Drawing y before x would swap the two
    // numbers and fail the test.
    const float x = float(os::rand()) / 32767.0f * 3000.0f;
    const float y = float(os::rand()) / 32767.0f * 2000.0f;
    // Seeding again lets the method draw the same two numbers that were just taken.
    os::srand(99);
    VisVector_cl p;
    object->GetApproachPosition(p, nullptr, EVirtualObject::kApproachInside, nullptr);
    // If the first pair falls into the notch, the method draws again and its result no longer
    // matches x and y, so only a hit can be compared.
    if (object->mPolygon.ContainsPoint(x, y)) {
        EXPECT_FLOAT_EQ(p.x, x);
        EXPECT_FLOAT_EQ(p.y, y);
    }
}

TEST(EVirtualObjectApproach, ElevenMissesGiveTheFirstPoint) {
    MarkerScene fixture;
    // Collinear points enclose nothing.
    EVirtualObject* object = fixture.scene->CreateVirtualObject();
    // All three points lie on the line y = x. Three are enough to make the object active, but no
    // draw lies inside, so the method gives up after eleven and returns (100, 100, 5).
    VirtualobjectAddPoints(*object, {{100, 100, 5}, {600, 600, 5}, {900, 900, 5}});
    object->UpdateShape();
    os::srand(3);
    VisVector_cl p;
    object->GetApproachPosition(p, nullptr, EVirtualObject::kApproachInside, nullptr);
    EXPECT_TRUE(p == VisVector_cl(100, 100, 5));
    // Other kinds keep the actor's rule (toward the other actor).
    Actor other(kActorUnknown);
    // The other actor stands at the same y as the middle of the object's box, (500, 500), but far
    // to the right. A point toward it must therefore have an x above 500.
    other.ExtendBoundingBox(VisVector_cl(5000, 500, 0), VisVector_cl(5000, 500, 0));
    object->GetApproachPosition(p, &other, 1, nullptr);
    EXPECT_GT(p.x, 500.0f);
}

// ---- terrain types ----

TEST(EVirtualObjectTerrain, UnknownNamesKeepThePreviousType) {
    MarkerScene fixture;
    EVirtualObject object;
    EXPECT_TRUE(object.mTerrainType.GetName().EqualsExact("Freely accessible"));
    // The name is found whatever its case and stored in the table's spelling. IsWater and
    // IsVirtualFloor answer from the current type, so a refused name such as Lava must leave them
    // unchanged too.
    object.SetTerrainType("CANAL");
    EXPECT_TRUE(object.mTerrainType.GetName().EqualsExact("Canal"));
    EXPECT_TRUE(object.IsWater());
    object.SetTerrainType("Lava");
    object.SetTerrainType("");
    EXPECT_TRUE(object.mTerrainType.GetName().EqualsExact("Canal"));
    object.SetTerrainType("Roof");
    EXPECT_TRUE(object.IsVirtualFloor());
}

// ---- stored forms ----

class EVirtualObjectStored : public ::testing::Test {
protected:
    // Objects declared in a test body are destroyed before these members, while the scene still
    // exists.
    MarkerScene fixture;
    TempDir dir;
};

TEST_F(EVirtualObjectStored, MapChunkRoundTripAndLayout) {
    EVirtualObject object;
    object.mID = 21;
    object.SetName(u"Pond");
    VirtualobjectAddPoints(object, {{0, 0, 0}, {800, 0, 0}, {800, 800, 0}});
    object.mHeight = 250.0f;
    object.SetTerrainType("Canal");
    object.mFootPrint = true;
    object.mDustEffects = true;
    object.mDustEffectFile = "dust_sand";
    object.UpdateShape();
    const std::vector<uint8_t> bytes = WriteChunk(object, dir);
    const size_t actor = ActorPartSize(u"Pond");
    ByteBuilder head;
    // Version, height and terrain name stand before the polygon; the options follow it, in the
    // order footprints, snow, dust and then the dust effect's file. Snow is left off so that a
    // mix-up of the three flags would show.
    head.I32(260).F32(250).Narrow("Canal", true);
    ByteBuilder tail;
    tail.U8(1).U8(0).U8(1).Narrow("dust_sand", true);
    // The polygon takes 72 bytes: 36 for three points of 12, and 36 for version (4), count (4),
    // colour (3), closed flag (1) and six floats of bounds (24).
    ASSERT_EQ(bytes.size(), actor + head.size() + 36 + 36 + tail.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + long(actor), bytes.begin() + long(actor + head.size())),
              head.bytes);
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - long(tail.size()), bytes.end()), tail.bytes);

    EVirtualObject* back =
        static_cast<EVirtualObject*>(fixture.scene->CreateActorOfType(kActorVirtualObject, -1, false));
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(ReadChunk(bytes, *back, dir));
    EXPECT_EQ(back->mID, 21);
    EXPECT_FLOAT_EQ(back->mHeight, 250.0f);
    EXPECT_TRUE(back->mTerrainType.GetName().EqualsExact("Canal"));
    EXPECT_TRUE(back->mFootPrint);
    EXPECT_FALSE(back->mSnowEffects);
    EXPECT_TRUE(back->mDustEffects);
    EXPECT_TRUE(back->mDustEffectFile.EqualsExact("dust_sand"));
    EXPECT_TRUE(back->mActive) << "the shape is updated after reading";
    EXPECT_FLOAT_EQ(back->mBoxMax.z, 250.0f);
    // Writing the loaded object must give the same bytes, which also covers fields that have no
    // check of their own above.
    EXPECT_EQ(WriteChunk(*back, dir), bytes);
    // Filed in the scene it stays registered in the grid and the route finder.
    ASSERT_EQ(fixture.scene->AddActor(back, false), back);
    // The point (400, 100) lies inside the triangle, as its y is below its x. After the removal
    // the pointer serves only for comparison with the grid's hits.
    EXPECT_TRUE(VirtualobjectGridHolds(*fixture.scene, back, 400, 100));
    fixture.scene->RemoveActor(back);
    EXPECT_FALSE(VirtualobjectGridHolds(*fixture.scene, back, 400, 100));
}

TEST_F(EVirtualObjectStored, OldChunkAndDamagedOnes) {
    ByteBuilder b;
    b.U32(259).U32(64).I32(4).Wide(u"Old", true);
    for (int i = 0; i < 6; ++i) b.F32(0);
    // In version 256 the polygon follows the height directly, with no terrain name between them,
    // and nothing comes after the polygon.
    b.I32(256).F32(100).U32(256).I32(3);
    b.F32(0).F32(0).F32(0).F32(500).F32(0).F32(0).F32(500).F32(500).F32(0);
    b.U8(1).U8(2).U8(3); // version 256 polygon: colour, no closed flag, no bounds
    EVirtualObject object;
    // Set before reading to show that an option the chunk doesn't hold keeps its value; the fresh
    // object below shows the same with the defaults.
    object.mFootPrint = true;
    ASSERT_TRUE(ReadChunk(b.bytes, object, dir));
    EXPECT_TRUE(object.mTerrainType.GetName().EqualsExact("Freely accessible"));
    EXPECT_TRUE(object.mFootPrint) << "version 256 stores no options: they stay";
    EVirtualObject fresh;
    ASSERT_TRUE(ReadChunk(b.bytes, fresh, dir));
    EXPECT_FALSE(fresh.mFootPrint);
    EXPECT_FALSE(fresh.mSnowEffects);
    EXPECT_FALSE(fresh.mDustEffects);
    EXPECT_FLOAT_EQ(fresh.mHeight, 100.0f);
    EXPECT_EQ(fresh.mPolygon.GetPointCount(), 3);

    // Cuts of 1 and 3 bytes hit the colour; 20 takes the three colour bytes and 17 more, which
    // ends inside the second point.
    for (size_t cut : {size_t(1), size_t(3), size_t(20)}) {
        std::vector<uint8_t> bytes = b.bytes;
        bytes.resize(bytes.size() - cut);
        EVirtualObject damaged;
        EXPECT_FALSE(ReadChunk(bytes, damaged, dir)) << cut;
        EXPECT_EQ(damaged.mPolygon.GetPointCount(), 0) << cut;
        // The 100 stands before the polygon and was readable in all three cases. The height must
        // still be the default, so a failed read may not leave the fields it had already passed.
        EXPECT_FLOAT_EQ(damaged.mHeight, 512.0f) << cut;
    }
}

TEST_F(EVirtualObjectStored, SaveFormRoundTripAndCutShort) {
    EVirtualObject object;
    VirtualobjectAddPoints(object, {{0, 0, 0}, {800, 0, 0}, {800, 800, 0}});
    object.UpdateShape();
    // Written directly after UpdateShape, so the stored box still has its top at 512 while the
    // stored height is 75. Only a shape update on reading can turn that into the 75 expected
    // below.
    object.mHeight = 75.0f;
    object.SetTerrainType("Roof");
    object.mSnowEffects = true;
    object.mDustEffectFile = "ash";
    EVirtualObject back;
    ASSERT_TRUE(ReadSave(WriteSave(object, dir), back));
    EXPECT_EQ(back.mPolygon.GetPointCount(), 3);
    EXPECT_FLOAT_EQ(back.mHeight, 75.0f);
    EXPECT_TRUE(back.mTerrainType.GetName().EqualsExact("Roof"));
    EXPECT_TRUE(back.mSnowEffects);
    EXPECT_TRUE(back.mDustEffectFile.EqualsExact("ash"));
    EXPECT_TRUE(back.mActive);
    EXPECT_FLOAT_EQ(back.mBoxMax.z, 75.0f) << "shape updated after reading";

    // While the scene makes its network copy the stored state is taken as it is.
    fixture.scene->mMakingNetCopyFx = true;
    object.mActive = false;
    EVirtualObject copy;
    ASSERT_TRUE(ReadSave(WriteSave(object, dir), copy));
    EXPECT_FALSE(copy.mActive);
    EXPECT_FLOAT_EQ(copy.mBoxMax.z, 512.0f) << "the stored box, not one made at the new height";
    // Cleared again so that the shortened saves below are read in the normal way.
    fixture.scene->mMakingNetCopyFx = false;

    for (size_t cut : {size_t(1), size_t(8), size_t(30)}) {
        EVirtualObject damaged;
        EXPECT_FALSE(ReadSave(WriteSave(object, dir, cut), damaged)) << cut;
        EXPECT_EQ(damaged.mPolygon.GetPointCount(), 0) << cut;
    }
}

// ---- network state ----

class EVirtualObjectNet : public ::testing::Test {
protected:
    // The string table is shared by the whole program. It is emptied before and after each test so
    // that names entered by one don't affect what another sends.
    void SetUp() override { ESerialStringTable::Get()->Reset(); }
    void TearDown() override { ESerialStringTable::Get()->Reset(); }
    MarkerScene fixture;
};

TEST_F(EVirtualObjectNet, TerrainTypeAndActiveStateTravel) {
    EVirtualObject server, copy;
    // The net copy holds the state last sent. WriteNetState compares the object with it to find
    // what has changed and brings it up to date when it writes.
    server.mNetCopy = &copy;
    VirtualobjectAddPoints(server, {{0, 0, 0}, {800, 0, 0}, {800, 800, 0}});
    server.UpdateShape();
    // UpdateShape has made the server's object active. Without this line the copy would differ in
    // that flag and the first probe would not give 0.
    copy.mActive = true;
    {
        EMemoryArchive probe;
        EXPECT_EQ(server.WriteNetState(probe, 0), 0);
        EXPECT_EQ(probe.GetSize(), 0);
    }
    server.SetTerrainType("road block");
    EMemoryArchive probe;
    // With 0 as second argument the call only asks: 2 means there is something to send, yet the
    // archive stays empty and the copy is left as it was, so the real write below still finds the
    // change.
    EXPECT_EQ(server.WriteNetState(probe, 0), 2);
    EXPECT_EQ(probe.GetSize(), 0);

    server.mNetWaitCount = 4;
    EMemoryArchive out;
    // With 1 it writes: the result is 1, the wait count goes back to 0 and the copy takes over the
    // new type, so the next question gives 0.
    EXPECT_EQ(server.WriteNetState(out, 1), 1);
    EXPECT_EQ(server.mNetWaitCount, 0);
    EXPECT_TRUE(copy.mTerrainType.GetName().EqualsExact("Road Block"));
    EXPECT_EQ(server.WriteNetState(probe, 0), 0) << "the copy is up to date";

    // Emptied to stand for a client that has not met the name yet; the terrain name has to come
    // out of the stream itself.
    ESerialStringTable::Get()->Reset();
    EVirtualObject client;
    // The outline is not part of the network state, so the client needs its own points to be an
    // active object.
    VirtualobjectAddPoints(client, {{0, 0, 0}, {800, 0, 0}, {800, 800, 0}});
    client.UpdateShape();
    EMemoryArchive in(*out.GetStream());
    client.ReadNetState(in);
    EXPECT_TRUE(client.mTerrainType.GetName().EqualsExact("Road Block"));
    EXPECT_TRUE(client.mActive);

    // Switched off on the server: only the active flag travels.
    server.SetActive(false);
    EMemoryArchive out2;
    EXPECT_EQ(server.WriteNetState(out2, 1), 1);
    EXPECT_FALSE(copy.mActive);
    EMemoryArchive in2(*out2.GetStream());
    client.ReadNetState(in2);
    EXPECT_FALSE(client.mActive);
    // The second message carries no terrain type, so reading it must leave the one received
    // before.
    EXPECT_TRUE(client.mTerrainType.GetName().EqualsExact("Road Block"));
}

} // namespace
