// Force fields and volumes: the force a blast field gives a body at a point (falloff
// kinds, radial and directional fields, the rim and the centre), the map and save forms,
// the editor's meshes and the undoable editing steps.

#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/scene/undo.h"
#include "Game/shapes/markermesh.h"
#include "Game/state/Game.h"
#include "Game/world/forcefield.h"
#include "platform/engine/vmeshbuffer.h"
#include "support/bytebuilder.h"
#include "tests/Game/shapes/markertestutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

// Type 1 is a radial field that pushes away from its centre, and type 0 pushes along mDirection.
// Every case uses radius 800 and force 100000, so half way is 400 units out: linear falloff leaves
// 100000 * (1 - 400/800) = 50000, and quadratic with factor 1 leaves a quarter, 25000. A point
// beyond the rim gets nothing even without falloff, as the 801 case shows. At the centre a radial
// field has no direction to push in and gives zero, while a directional one still gives full
// force.
TEST(ForceField, TheForceFallsOffTowardTheRimByItsKind) {
    struct Case {
        const char* what;
        int32_t type, forceType;
        float factor;
        VisVector_cl direction, point, expected;
    };
    const VisVector_cl none(0, 0, 0);
    // The direction's length scales the force: (0, 0, 2) doubles 100000 to 200000, so GetForceAt
    // does not normalise mDirection. Changing that would alter the effect of fields whose
    // direction was stored with another length.
    const Case cases[] = {
        {"linear, half way", 1, 1, 1.0f, none, {400, 0, 0}, {50000, 0, 0}},
        {"linear, on the rim", 1, 1, 1.0f, none, {0, -800, 0}, {0, 0, 0}},
        {"outside", 1, 0, 1.0f, none, {801, 0, 0}, {0, 0, 0}},
        {"quadratic, half way", 1, 2, 1.0f, none, {0, 0, 400}, {0, 0, 25000}},
        {"quadratic, no rim share", 1, 2, 0.0f, none, {400, 0, 0}, {12500, 0, 0}},
        {"none: full inside", 1, 0, 1.0f, none, {0, 700, 0}, {0, 100000, 0}},
        {"unknown falloff counts as none", 1, 7, 1.0f, none, {0, 700, 0}, {0, 100000, 0}},
        {"radial centre", 1, 0, 1.0f, none, {0, 0, 0}, {0, 0, 0}},
        {"directional", 0, 0, 1.0f, {0, 0, 1}, {300, 0, 0}, {0, 0, 100000}},
        {"directional, long direction", 0, 0, 1.0f, {0, 0, 2}, {300, 0, 0}, {0, 0, 200000}},
        {"directional at the centre", 0, 0, 1.0f, {1, 0, 0}, {0, 0, 0}, {100000, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EForceField field(VisVector_cl(0, 0, 0), 800.0f, 100000.0f);
        field.mType = c.type;
        field.mForceType = c.forceType;
        field.mForceFactor = c.factor;
        // Radial cases keep the constructor's direction (0, 0, 1). Their expected forces have no
        // stray z share, which shows that a radial field ignores mDirection.
        if (c.type == 0) field.mDirection = c.direction;
        const VisVector_cl f = field.GetForceAt(c.point);
        EXPECT_NEAR(f.x, c.expected.x, 0.5f);
        EXPECT_NEAR(f.y, c.expected.y, 0.5f);
        EXPECT_NEAR(f.z, c.expected.z, 0.5f);
    }
}

// The first point is 50 units from the centre, inside radius 100, and without falloff the whole
// 5000 points along y. The world origin is about 1414 units away and so outside. A field that
// measured from the origin would fail both checks.
TEST(ForceField, AFieldAwayFromTheOriginMeasuresFromItsCentre) {
    EForceField field(VisVector_cl(1000, 1000, 0), 100.0f, 5000.0f);
    field.mType = 1;
    EXPECT_NEAR(field.GetForceAt(VisVector_cl(1000, 1050, 0)).y, 5000.0f, 0.01f);
    EXPECT_EQ(field.GetForceAt(VisVector_cl(0, 0, 0)).GetLength(), 0.0f);
}

} // namespace

// ---- stored forms, editor meshes and undo steps ----

using namespace markertest;

namespace {

// Scope guard that puts the process into editor mode for one test. The flag and the undo history
// are static, so they outlive a test. The destructor also runs when an ASSERT leaves the test
// early, so neither leaks into the next one.
struct ForcefieldEditorOn {
    // The editor's history starts empty: a test before may have left steps in it.
    ForcefieldEditorOn() {
        EUndoDialog::Clear();
        EScene::SetEditorRunning(true);
    }
    ~ForcefieldEditorOn() {
        EScene::SetEditorRunning(false);
        EUndoDialog::Clear();
    }
};

// The actor part of a chunk of the kind: id 7, no name.
ByteBuilder ActorPartOf(uint32_t type) {
    // A bare Actor of the wanted type goes through the same writer as the real classes, so the
    // tests need to spell out only the class part by hand and append it to the returned builder.
    TempDir dir;
    Actor actor(type);
    actor.mID = 7;
    ByteBuilder b;
    b.bytes = WriteChunk(actor, dir);
    return b;
}

// Reads the position from the first 12 bytes of a vertex. The copy goes through memcpy because the
// buffer is raw bytes with no promise of float alignment. The index is not checked, so callers
// assert the vertex count first.
VisVector_cl VertexAt(const VisMeshBuffer_cl* mesh, int i) {
    float xyz[3];
    std::memcpy(xyz, mesh->GetVertexData() + size_t(i) * kMarkerVertexStride, 12);
    return VisVector_cl(xyz[0], xyz[1], xyz[2]);
}

// Failures are reported at these lines and not at the caller's, so the text in what is needed to
// tell which vertex was wrong. EXPECT lets the test carry on to the remaining vertices.
void ExpectVector(const VisVector_cl& got, const VisVector_cl& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 0.01f) << what;
    EXPECT_NEAR(got.y, want.y, 0.01f) << what;
    EXPECT_NEAR(got.z, want.z, 0.01f) << what;
}

// The grid keeps the results of the query itself, so they are read right after it. Actors are
// compared by address: another field of the same type near the point does not count as a hit.
bool ForcefieldInGrid(EScene& scene, const Actor* actor, float x, float y) {
    ESceneGrid& grid = scene.GetGrid();
    grid.FindActorsInSquare(x, y, 0.0f, 1.0f, actor->GetType());
    for (int i = 0; i < grid.GetResultCount(); ++i)
        if (grid.GetResult(i) == actor) return true;
    return false;
}

TEST(ForceField, FieldsWithoutAPositiveRadiusGiveNoForce) {
    // NaN is listed because comparisons with it are false: a check written as radius <= 0 would
    // let it through, while one that demands radius > 0 rejects it.
    for (float radius : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()}) {
        EForceField field(VisVector_cl(0, 0, 0), radius, 1000.0f);
        for (int32_t type : {0, 1}) {
            field.mType = type;
            // The centre is the telling point. Its distance 0 is not greater than a radius of 0,
            // so an outside check alone would not stop the field, and the directional type would
            // give its full 1000 along z.
            const VisVector_cl f = field.GetForceAt(VisVector_cl(0, 0, 0));
            EXPECT_EQ(f.x, 0.0f) << radius;
            EXPECT_EQ(f.y, 0.0f) << radius;
            EXPECT_EQ(f.z, 0.0f) << radius;
        }
    }
}

TEST(ForceField, ConstructorsSetTheirValues) {
    EForceField plain;
    EXPECT_EQ(plain.mRadius, 0.0f);
    EXPECT_EQ(plain.mType, 0);
    // A default field has no direction at all, whereas the constructor with values points it up
    // the z axis.
    EXPECT_TRUE(plain.mDirection == VisVector_cl(0, 0, 0));
    EXPECT_EQ(plain.mForce, 0.0f);
    EXPECT_EQ(plain.mForceType, 0);
    EXPECT_EQ(plain.mForceFactor, 1.0f);
    EXPECT_EQ(plain.mDuration, 0u);
    EXPECT_FALSE(plain.mVisualised);
    EXPECT_EQ(plain.mSpareCount, 0u);
    EForceField made(VisVector_cl(10, 20, 30), 50.0f, 70.0f);
    EXPECT_TRUE(made.mDirection == VisVector_cl(0, 0, 1));
    EXPECT_EQ(made.mForceFactor, 1.0f);
    // The constructor's update gave the box.
    EXPECT_FLOAT_EQ(made.mBoxMin.x, -40.0f);
    // The box is the centre minus and plus the radius: 10 - 50 = -40 in x and 30 + 50 = 80 in z.
    EXPECT_FLOAT_EQ(made.mBoxMax.z, 80.0f);
    EForceVolume volume;
    EXPECT_EQ(volume.mHeight, 50.0f);
    EXPECT_TRUE(volume.mDirection == VisVector_cl(0, 0, 1));
    EXPECT_TRUE(volume.mVisualised);
    // A new volume already agrees with its empty outline's change count, so the outline does not
    // look changed before anyone has edited it.
    EXPECT_EQ(volume.mBuiltChangeCount, volume.mOutline.GetChangeCount());
}

TEST(ForceField, MapFormVersionsAndRoundTrip) {
    MarkerScene fixture;
    TempDir dir;
    EForceField full(VisVector_cl(1, 2, 3), 400.0f, 9000.0f);
    full.mID = 4, full.mType = 1, full.mDirection.Set(0, 1, 0), full.mDirectionVariation = 0.5f;
    full.mForceVariation = 12.0f, full.mForceType = 2, full.mForceFactor = 0.25f, full.mDuration = 77;
    full.mForceVolumeName = BLWString(u"Sturm");
    const std::vector<uint8_t> bytes = WriteChunk(full, dir);
    ASSERT_FALSE(bytes.empty());
    // The class part: version, 4 floats, type, 6 floats, force type, factor, duration and
    // the wide name.
    const size_t classPart = 4 + 16 + 4 + 24 + 4 + 4 + 4 + 4 + 2 * 6;
    // The sum is 76 bytes: 64 of fixed fields and 12 for the name, which is five two-byte units
    // and a terminator. The check keeps the unsigned subtraction below from wrapping round.
    ASSERT_GT(bytes.size(), classPart);
    // Counting back from the end finds the class part without knowing how long the actor part
    // before it is. A new stored field must be added to the sum, or this lands on the wrong bytes.
    const size_t at = bytes.size() - classPart;
    // The version is stored low byte first: 1 | 1 << 8 = 257.
    EXPECT_EQ(bytes[at] | bytes[at + 1] << 8, 257);
    EForceField back;
    ASSERT_TRUE(ReadChunk(bytes, back, dir));
    // Comparing the bytes also covers the stored values that have no check of their own below,
    // such as the two variations.
    EXPECT_EQ(WriteChunk(back, dir), bytes) << "read and written again, byte for byte";
    EXPECT_EQ(back.mForceType, 2);
    EXPECT_EQ(back.mDuration, 77u);
    EXPECT_TRUE(back.mForceVolumeName == BLWString(u"Sturm"));
    // The cuts run 1, 6, 11 and so on up to 76. The first splits the name's terminator and the
    // last removes the class part together with its version. Each of them must make the read fail,
    // not leave a half-filled field that counts as loaded.
    for (size_t cut = 1; cut <= classPart; cut += 5) {
        EForceField partial;
        EXPECT_FALSE(ReadChunk(std::vector<uint8_t>(bytes.begin(), bytes.end() - long(cut)), partial, dir))
            << cut;
    }

    // 256: the name is narrow.
    ByteBuilder v256 = ActorPartOf(kActorForceField);
    // After the version come the position, the radius, the type and six floats, of which the fifth
    // is the force, here 300. The next line adds the force type, the factor, the duration and the
    // name.
    v256.U32(256).F32(5).F32(6).F32(7).F32(100).I32(0).F32(0).F32(0).F32(1).F32(0).F32(300).F32(0);
    v256.I32(1).F32(1).U32(3).Narrow("Wind", true);
    EForceField old;
    ASSERT_TRUE(ReadChunk(v256.bytes, old, dir));
    EXPECT_TRUE(old.mForceVolumeName == BLWString(u"Wind"));
    EXPECT_EQ(old.mForce, 300.0f);
    EXPECT_EQ(old.mDuration, 3u);

    // 258: refused without a word; nothing taken.
    ByteBuilder v258 = ActorPartOf(kActorForceField);
    v258.U32(258);
    // Sixteen floats are 64 bytes, enough for the 60 bytes of fixed fields and an empty wide name,
    // since 1.0f begins with two zero bytes. The refusal therefore comes from the version and not
    // from running out of data.
    for (int i = 0; i < 16; ++i) v258.F32(1);
    // Cleared first, so that an empty last line further down proves that the refused read printed
    // nothing.
    GetConsole()->Clear();
    EForceField newer;
    EXPECT_FALSE(ReadChunk(v258.bytes, newer, dir));
    EXPECT_EQ(newer.mRadius, 0.0f);
    EXPECT_EQ(LastConsoleLine(), "");
}

TEST(ForceField, VolumeMapFormAndNewerVersion) {
    MarkerScene fixture;
    TempDir dir;
    EForceVolume volume;
    volume.mID = 9;
    EPolygon outline;
    outline.AddPoint(VisVector_cl(0, 0, 0), false);
    outline.AddPoint(VisVector_cl(100, 0, 0), false);
    outline.AddPoint(VisVector_cl(0, 100, 0), false);
    volume.SetPolygon(outline);
    volume.SetHeight(80.0f); // the box reaches z 80
    volume.mForce = 5.0f, volume.mPosition.Set(1, 1, 1);
    const std::vector<uint8_t> bytes = WriteChunk(volume, dir);
    EForceVolume back;
    ASSERT_TRUE(ReadChunk(bytes, back, dir));
    EXPECT_EQ(back.mOutline.GetPointCount(), 3);
    EXPECT_EQ(back.mHeight, 80.0f);
    EXPECT_EQ(WriteChunk(back, dir), bytes);
    // Read twice, the outline is replaced, not appended to.
    ASSERT_TRUE(ReadChunk(bytes, back, dir));
    EXPECT_EQ(back.mOutline.GetPointCount(), 3);

    // Each class counts its own versions: 257 is the current form of a field but already too new
    // for a volume.
    ByteBuilder v257 = ActorPartOf(kActorForceVolume);
    v257.U32(257);
    for (int i = 0; i < 20; ++i) v257.F32(0);
    EForceVolume newer;
    EXPECT_FALSE(ReadChunk(v257.bytes, newer, dir));
    EXPECT_EQ(newer.mOutline.GetPointCount(), 0);
    // The cuts remove 1 to 37 bytes in steps of three, so they fall inside values as well as
    // between them.
    for (size_t cut = 1; cut < 40; cut += 3) {
        EForceVolume partial;
        EXPECT_FALSE(ReadChunk(std::vector<uint8_t>(bytes.begin(), bytes.end() - long(cut)), partial, dir))
            << cut;
    }
}

TEST(ForceField, SaveFormsRoundTrip) {
    MarkerScene fixture;
    TempDir dir;
    EForceField field(VisVector_cl(1, 2, 3), 400.0f, 9000.0f);
    // mVisualised and mSpareCount are not in the map form's class part, so the save form is where
    // they have to survive.
    field.mID = 5, field.mVisualised = true, field.mSpareCount = 3, field.mForceVolumeName = BLWString(u"v");
    field.mDuration = 8, field.mForceType = 1;
    const std::string path = WriteSave(field, dir);
    const std::vector<uint8_t> first = ReadFileBytes(path);
    EForceField back;
    ASSERT_TRUE(ReadSave(path, back));
    EXPECT_TRUE(back.mVisualised);
    EXPECT_EQ(back.mSpareCount, 3u);
    EXPECT_EQ(back.mRadius, 400.0f);
    EXPECT_EQ(ReadFileBytes(WriteSave(back, dir)), first);
    // Without a volume name (which the archive stores as no text at all).
    EForceField unnamed(VisVector_cl(0, 0, 0), 10.0f, 1.0f);
    unnamed.mSpareCount = 4;
    EForceField unnamedBack;
    ASSERT_TRUE(ReadSave(WriteSave(unnamed, dir), unnamedBack));
    // Reading this value back shows that the missing text does not put the reader out of step with
    // the rest of the data.
    EXPECT_EQ(unnamedBack.mSpareCount, 4u);
    EXPECT_TRUE(unnamedBack.mForceVolumeName.IsEmpty());
    EForceField cutField;
    EXPECT_FALSE(ReadSave(WriteSave(unnamed, dir, 4), cutField));

    EForceVolume volume;
    volume.mID = 6;
    EPolygon outline;
    // The points are (0, 0), (100, 50) and (100, 50) again. The repeated corner must be kept, as
    // the loaded outline is expected to have three points.
    for (float x : {0.0f, 100.0f, 100.0f})
        outline.AddPoint(VisVector_cl(x, x == 100.0f ? 50.0f : 0.0f, 0), false);
    // The points go straight into the outline and not through SetPolygon, so the volume's own
    // update is not asked for here.
    volume.mOutline.CopyPoints(outline);
    volume.mVisualised = false, volume.mForce = 3.0f;
    const std::string vpath = WriteSave(volume, dir);
    const std::vector<uint8_t> vfirst = ReadFileBytes(vpath);
    EForceVolume vback;
    ASSERT_TRUE(ReadSave(vpath, vback));
    EXPECT_FALSE(vback.mVisualised);
    EXPECT_EQ(vback.mOutline.GetPointCount(), 3);
    // Loading refills the outline, which may move its change count, so the volume has to take over
    // the new count to remain in step with it.
    EXPECT_EQ(vback.mBuiltChangeCount, vback.mOutline.GetChangeCount());
    EXPECT_FALSE(vback.GetPrism().IsBuilt()) << "a save game builds no meshes";
    EXPECT_EQ(ReadFileBytes(WriteSave(vback, dir)), vfirst);
    EForceVolume cut;
    EXPECT_FALSE(ReadSave(WriteSave(volume, dir, 30), cut));
}

TEST(ForceField, EditorMeshesOfAField) {
    MarkerScene fixture;
    ForcefieldEditorOn editor;
    EForceField field(VisVector_cl(100, 0, 0), 200.0f, 50.0f);
    EXPECT_FALSE(field.GetSphere().IsBuilt()) << "not visualised";
    field.mVisualised = true;
    // Setting the flag on the member builds nothing by itself. Update is what creates the meshes.
    field.Update();
    ASSERT_TRUE(field.GetSphere().IsBuilt());
    const VisMeshBuffer_cl* sphere = field.GetSphere().GetMesh();
    // 600 is 10 rings of pi/10 each, times 10 sectors, times 6 vertices for the two triangles of a
    // cell.
    ASSERT_EQ(sphere->GetVertexCount(), 600);
    // Ring 0 is the pole: the first cell starts there, then ring 1 at sector 0.
    ExpectVector(VertexAt(sphere, 0), VisVector_cl(0, 0, 200), "pole");
    // Vertices are relative to the field's centre: the field stands at x = 100, yet the pole is at
    // x = 0. Ring 1 lies at about (61.8, 0, 190.2).
    ExpectVector(VertexAt(sphere, 1),
                 VisVector_cl(200 * std::sin(0.31415927f), 0, 200 * std::cos(0.31415927f)), "ring 1");
    const uint8_t* colour = sphere->GetVertexData() + 12;
    EXPECT_EQ(colour[0], 200);
    EXPECT_EQ(colour[2], 255);
    EXPECT_EQ(colour[3], 64);
    ASSERT_TRUE(field.GetArrow().IsBuilt());
    EXPECT_EQ(field.GetArrow().GetMesh()->GetVertexCount(), 60);
    EXPECT_EQ(field.GetArrow().GetObject()->GetVisibleBitmask(), 0xFFFFFFFFu) << "directional";
    field.mType = 1;
    field.Update();
    // The arrow's mesh and object remain when the type changes. Only the visibility mask goes to
    // zero, so switching back to directional can show it again.
    EXPECT_EQ(field.GetArrow().GetObject()->GetVisibleBitmask(), 0u) << "radial: no arrow";
    // The point is 150 units from the centre at (100, 0), inside the radius of 200, so the grid
    // must know the field by its extent and not just by its centre.
    EXPECT_TRUE(ForcefieldInGrid(*fixture.scene, &field, 100, 150));

    // In a running game nothing is built, whatever the flag.
    Game game;
    // The guard above is still alive. Its destructor clears the flag a second time, which does no
    // harm.
    EScene::SetEditorRunning(false);
    EForceField inGame(VisVector_cl(0, 0, 0), 100.0f, 10.0f);
    inGame.mVisualised = true;
    inGame.Update();
    EXPECT_FALSE(inGame.GetSphere().IsBuilt());
    EXPECT_FALSE(inGame.GetArrow().IsBuilt());
}

TEST(ForceField, VolumePrismNeedsThreePoints) {
    MarkerScene fixture;
    ForcefieldEditorOn editor;
    EScene& scene = *fixture.scene;
    EForceVolume line;
    EPolygon two;
    two.AddPoint(VisVector_cl(0, 0, 0), false);
    two.AddPoint(VisVector_cl(300, 0, 0), false);
    line.SetPolygon(two);
    EXPECT_FALSE(line.GetPrism().IsBuilt());
    EXPECT_FALSE(line.GetArrow().IsBuilt());
    // The point lies on the line between the two corners, so it would be found if the volume had
    // been put into the grid.
    EXPECT_FALSE(ForcefieldInGrid(scene, &line, 150, 0));

    EForceVolume volume;
    EPolygon three;
    three.AddPoint(VisVector_cl(0, 0, 10), false);
    three.AddPoint(VisVector_cl(300, 0, 10), false);
    three.AddPoint(VisVector_cl(0, 300, 10), false);
    volume.SetPolygon(three);
    ASSERT_TRUE(volume.GetPrism().IsBuilt());
    const VisMeshBuffer_cl* prism = volume.GetPrism().GetMesh();
    // Three vertices for the top cap, three for the bottom cap, and two triangles for each of the
    // three walls: 3 + 3 + 3 * 6 = 24.
    ASSERT_EQ(prism->GetVertexCount(), 24);
    // Top cap at z + 50, bottom cap with its last two corners swapped.
    EXPECT_FLOAT_EQ(VertexAt(prism, 0).z, 60.0f);
    EXPECT_FLOAT_EQ(VertexAt(prism, 3).z, 10.0f);
    // Swapping two corners reverses the winding, which turns the bottom cap to face down while the
    // top one faces up.
    ExpectVector(VertexAt(prism, 4), VertexAt(prism, 2) - VisVector_cl(0, 0, 50),
                 "bottom's second = top's third");
    ExpectVector(VertexAt(prism, 5), VertexAt(prism, 1) - VisVector_cl(0, 0, 50),
                 "bottom's third = top's second");
    // The first wall triangle: top P0, bottom P0, top P1 (counter-clockwise outline).
    ExpectVector(VertexAt(prism, 6), VisVector_cl(0, 0, 60), "wall top P0");
    ExpectVector(VertexAt(prism, 7), VisVector_cl(0, 0, 10), "wall bottom P0");
    ExpectVector(VertexAt(prism, 8), VisVector_cl(300, 0, 60), "wall top P1");
    // The second half: top P1, bottom P0, bottom P1.
    ExpectVector(VertexAt(prism, 15), VisVector_cl(300, 0, 60), "second half top P1");
    // The first triangles of all three walls come before any second half, so the first wall's
    // second half starts at 6 + 3 * 3 = 15 and not at 9.
    ExpectVector(VertexAt(prism, 17), VisVector_cl(300, 0, 10), "second half bottom P1");
    EXPECT_FLOAT_EQ(volume.mBoxMax.z, 60.0f);
    EXPECT_TRUE(ForcefieldInGrid(scene, &volume, 50, 50));
    EXPECT_EQ(volume.GetArrow().GetMesh()->GetVertexCount(), 60);

    // A clockwise outline gives the same walls.
    EForceVolume clockwise;
    EPolygon reversed;
    reversed.AddPoint(VisVector_cl(0, 300, 10), false);
    reversed.AddPoint(VisVector_cl(300, 0, 10), false);
    reversed.AddPoint(VisVector_cl(0, 0, 10), false);
    clockwise.SetPolygon(reversed);
    ASSERT_TRUE(clockwise.GetPrism().IsBuilt());
    const VisMeshBuffer_cl* walls = clockwise.GetPrism().GetMesh();
    ASSERT_EQ(walls->GetVertexCount(), 24);
    // The comparison starts at 6 because the caps take up the first six vertices and are not part
    // of the claim. The walls must match in order too: the outline P2, P1, P0 has to be walked
    // backwards, starting from P0 again.
    for (int i = 6; i < 24; ++i) ExpectVector(VertexAt(walls, i), VertexAt(prism, i), "wall");
}

TEST(ForceField, EditingStepsAreUndoneAndRedoneByOneSwap) {
    MarkerScene fixture;
    EUndoDialog::Clear();
    {
        // Outside the editor nothing is recorded.
        EForceField field(VisVector_cl(0, 0, 0), 100.0f, 10.0f);
        // The same setter is the first step in the editor below, so the editor flag is what
        // decides whether a step is recorded.
        field.SetRadius(300.0f);
        EXPECT_EQ(EUndoDialog::GetCount(), 0);
    }
    ForcefieldEditorOn editor;
    EForceField field(VisVector_cl(0, 0, 0), 100.0f, 10.0f);
    struct Step {
        const char* description;
        std::function<void()> apply;
    };
    // The lambdas hold field by reference and run only in the loop below, so field must outlive
    // the table. Their order is also the expected order of the history, with the oldest step at
    // index 0.
    const Step steps[] = {
        {"Edit ForceField: Radius", [&] { field.SetRadius(300.0f); }},
        {"Edit ForceField: Force Type", [&] { field.SetForceType(2); }},
        {"Edit ForceField: ForceVolume", [&] { field.SetForceVolumeName(BLWString(u"v")); }},
        {"Edit ForceField: Direction Variation", [&] { field.SetDirectionVariation(0.5f); }},
    };
    for (const Step& s : steps) s.apply();
    ASSERT_EQ(EUndoDialog::GetCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(EUndoDialog::GetEntry(i)->GetDescription().GetText(), steps[i].description);
    // Undo goes from the newest step back: the first two calls take back the variation and the
    // name, the next two the force type and the radius. The single Redo then brings back the
    // radius alone, 300, with the force type still 0.
    EXPECT_TRUE(EUndoDialog::Undo());
    EXPECT_TRUE(EUndoDialog::Undo());
    EXPECT_TRUE(field.mForceVolumeName.IsEmpty());
    EXPECT_EQ(field.mForceType, 2) << "only the two newest steps are undone";
    EXPECT_TRUE(EUndoDialog::Undo());
    EXPECT_TRUE(EUndoDialog::Undo());
    EXPECT_EQ(field.mRadius, 100.0f);
    EXPECT_EQ(field.mForceType, 0);
    // Undo must do more than put the number back: the box has to follow the radius, or the field
    // would keep the extent of the undone 300.
    EXPECT_FLOAT_EQ(field.mBoxMax.x, 100.0f) << "the swap rebuilds";
    EXPECT_TRUE(EUndoDialog::Redo());
    EXPECT_EQ(field.mRadius, 300.0f);
    EXPECT_EQ(field.mForceType, 0);

    EForceVolume volume;
    EPolygon three;
    for (const VisVector_cl& p : {VisVector_cl(0, 0, 0), VisVector_cl(100, 0, 0), VisVector_cl(0, 100, 0)})
        three.AddPoint(p, false);
    // This also drops the field's steps, so the volume's entries start at index 0.
    EUndoDialog::Clear(); // the outline's own points were steps of their own
    volume.SetPolygon(three);
    volume.SetHeight(90.0f);
    // The length of (0, 3, 4) is 5, so y becomes 3 / 5 = 0.6. The normalising is done by this
    // setter, as GetForceAt uses the direction at the length it finds.
    volume.SetDirection(VisVector_cl(0, 3, 4));
    ASSERT_EQ(EUndoDialog::GetCount(), 3);
    EXPECT_STREQ(EUndoDialog::GetEntry(0)->GetDescription().GetText(), "Edit ForceVolume: Polygon");
    EXPECT_STREQ(EUndoDialog::GetEntry(2)->GetDescription().GetText(), "Edit ForceVolume: Direction");
    EXPECT_FLOAT_EQ(volume.mDirection.y, 0.6f) << "normalised";
    EXPECT_TRUE(EUndoDialog::Undo());
    EXPECT_TRUE(EUndoDialog::Undo());
    // The two undos took back the direction and then the height, which returns to the default of
    // 50.
    EXPECT_EQ(volume.mHeight, 50.0f);
    EXPECT_TRUE(EUndoDialog::Undo());
    EXPECT_EQ(volume.mOutline.GetPointCount(), 0);
    EXPECT_TRUE(EUndoDialog::Redo());
    EXPECT_EQ(volume.mOutline.GetPointCount(), 3);
    // Redoing the polygon must also rebuild the prism, because the undo before it left an outline
    // with no points.
    EXPECT_TRUE(volume.GetPrism().IsBuilt());
}

} // namespace
