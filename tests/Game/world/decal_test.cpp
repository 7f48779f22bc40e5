// Decals: the projected grid (cells, coordinates, rays, normals, indices), size from the
// texture, paint order, the clone, the map chunk and its older versions, the save form,
// and damaged or oversized input.

#include "Game/world/decal.h"
#include "Game/world/tgaimage.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vvisibility.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/filesystem.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/Game/scene/scenetestutil.h"
#include "tests/Game/world/worldarchive.h"
#include "tests/support/bytebuilder.h"
#include "tests/support/world/groundworld.h"
#include "tests/support/world/tgawriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using groundworld::ScopedGround;

namespace {

class DecalTest : public ::testing::Test {
protected:
    // A plain Actor of the decal kind supplies the bytes that precede the decal's own body in a
    // chunk. The tests can then build bodies by hand without knowing the actor's layout.
    void SetUp() override {
        Actor actor(kActorDecal);
        actorPart = WriteChunk(actor);
    }

    // Takes the base class, so the same helper writes the plain actor in SetUp and whole decals
    // later on.
    std::vector<uint8_t> WriteChunk(Actor& actor) {
        const std::string path = dir.File("written.map");
        BLFile* file = BLFileSystem::Open(BLWString(path.c_str()), BLFM_WRITE, true, 0);
        EXPECT_TRUE(actor.WriteMapChunk(file));
        // Closed before the bytes are read back, so that the file on disk is complete.
        BLFileSystem::Close(&file);
        return scenetest::ReadFileBytes(path);
    }

    bool ReadChunk(EDecal& d, const std::vector<uint8_t>& body) {
        // Works on a copy: actorPart has to stay unchanged for the next chunk of the same test.
        std::vector<uint8_t> bytes = actorPart;
        bytes.insert(bytes.end(), body.begin(), body.end());
        const std::string path = dir.File("chunk.map");
        scenetest::WriteFileBytes(path, bytes);
        BLFile* file = BLFileSystem::Open(BLWString(path.c_str()), BLFM_READ, true, 0);
        const bool ok = d.ReadMapChunk(file);
        BLFileSystem::Close(&file);
        return ok;
    }

    // A decal of w x h at the position, built over the ground.
    static void Place(EDecal& d, float w, float h, const VisVector_cl& at, float rotation = 0.0f) {
        d.SetWidth(w);
        d.SetHeight(h);
        d.SetPosition(at);
        d.SetRotation(rotation);
        // Build comes last because the mesh depends on the size, position and rotation set before
        // it.
        d.Build();
    }

    scenetest::TempDir dir;
    scenetest::TempMod mod;
    std::vector<uint8_t> actorPart;
};

// The chunk body of a 2 x 1 cell decal with vertices 0..5, as a map of this version has it.
std::vector<uint8_t> ChunkBody(int version, int indexValue = 5) {
    // Each version gate adds to or changes the layout: 257 makes the texture name wide, 258
    // appends the mesh box, 259 gives each vertex a tangent and 260 inserts the paint order before
    // the counts.
    ByteBuilder b;
    b.I32(version);
    if (version >= 257)
        b.Wide(u"mod:oil_c.tga", true);
    else
        b.Narrow("mod:oil_c.tga", true);
    // Rotation, width, height, then the position.
    b.F32(0.5f).F32(128.0f).F32(64.0f).F32(10.0f).F32(20.0f).F32(30.0f);
    if (version >= 260) b.I32(7);
    // Vertex, index and primitive counts: 2 x 1 cells have 3 x 2 = 6 corners and 4 triangles,
    // hence 12 indices.
    b.I32(6).I32(12).I32(4);
    for (int i = 0; i < 6; ++i) {
        // x equals the vertex number, so a test can tell from one value that it looks at the right
        // vertex.
        b.F32(float(i)).F32(1.0f).F32(2.0f).F32(0.25f).F32(0.5f).F32(0.0f).F32(0.0f).F32(1.0f);
        if (version >= 259) b.F32(-1.0f).F32(0.0f).F32(0.0f);
    }
    // The last index is the one a test can replace. The default 5 is what 11 % 6 gives anyway; 6
    // would be one past the last vertex.
    for (int i = 0; i < 12; ++i) b.U16(uint16_t(i == 11 ? indexValue : i % 6));
    if (version >= 258) b.F32(-64).F32(-32).F32(1).F32(64).F32(32).F32(9);
    return b.bytes;
}

} // namespace

TEST(DecalCells, ColumnsAreWholeCellsAndARestOfAtLeastOneUnit) {
    struct Case {
        float length;
        std::vector<float> cells;
    } cases[] = {
        {150.0f, {64, 64, 22}}, {128.0f, {64, 64}},
        {30.0f, {30}},          {64.5f, {64}},
        {65.0f, {64, 1}},       {0.0f, {}},
        {-40.0f, {}},           {std::numeric_limits<float>::quiet_NaN(), {}},
    };
    // Cells are 64 units long and the rest becomes a last, shorter cell: 150 gives 64, 64 and 22.
    // A rest below one unit is dropped, so 64.5 gives a single cell while 65 gives 64 and 1. Zero,
    // negative and undefined lengths give no cells.
    for (const Case& c : cases) EXPECT_EQ(EDecal::CellSizes(c.length), c.cells) << c.length;
}

TEST_F(DecalTest, GridWalksFromTheCornerWithCoordinatesIndicesAndPrimitives) {
    ScopedGround ground(groundworld::Flat(200.0f));
    EDecal d;
    Place(d, 150.0f, 64.0f, {1000, 500, 180});
    // 3 x 1 cells.
    ASSERT_EQ(d.GetMeshBuffer()->GetVertexCount(), 8);
    ASSERT_EQ(d.GetMeshBuffer()->GetIndexCount(), 18);
    EXPECT_EQ(d.mPrimitiveCount, 6);
    EXPECT_EQ(d.GetMeshBuffer()->GetPrimitiveCount(), 6);
    const auto v = d.GetVertices();
    // The walk starts at the corner with the largest x and y and runs towards -x, then -y. u falls
    // with the distance walked: at x = 11, 64 of 150 units are done, so u is 1 - 64 / 150, about
    // 0.573. The last column is only 22 wide.
    struct Want {
        float x, y, u, v;
    } want[] = {
        {75, 32, 1, 0},  {11, 32, 1 - 64 / 150.0f, 0},  {-53, 32, 1 - 128 / 150.0f, 0},  {-75, 32, 0, 0},
        {75, -32, 1, 1}, {11, -32, 1 - 64 / 150.0f, 1}, {-53, -32, 1 - 128 / 150.0f, 1}, {-75, -32, 0, 1},
    };
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(v[size_t(i)].x, want[i].x, 1e-3f) << i;
        EXPECT_NEAR(v[size_t(i)].y, want[i].y, 1e-3f) << i;
        EXPECT_NEAR(v[size_t(i)].u, want[i].u, 1e-5f) << i;
        EXPECT_NEAR(v[size_t(i)].v, want[i].v, 1e-5f) << i;
        EXPECT_NEAR(v[size_t(i)].z, 28.0f, 1e-3f) << "ground 200 less the position's 180, raised by 8";
        EXPECT_NEAR(v[size_t(i)].nz, 1.0f, 1e-5f);
        EXPECT_NEAR(v[size_t(i)].tx, -1.0f, 1e-5f) << "flat ground: the tangent along -x";
    }
    const uint16_t* idx = d.GetMeshBuffer()->GetIndexData();
    // The first two cells are enough to show the pattern. With four vertices to a row, the cell at
    // column c uses c, c + 1, c + 5 and c, c + 5, c + 4.
    const std::vector<int> first(idx, idx + 12);
    EXPECT_EQ(first, (std::vector<int>{0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5}));
    // The actor's box is the mesh box moved by the position.
    EXPECT_TRUE(d.mBoxMin.IsEqual({925, 468, 208}, 1e-3f));
    EXPECT_TRUE(d.mBoxMax.IsEqual({1075, 532, 208}, 1e-3f));
    // The mesh box stays relative to the position, so its z is 28 where the actor's box has 180 +
    // 28 = 208.
    EXPECT_TRUE(d.mMeshBoxMin.IsEqual({-75, -32, 28}, 1e-3f));
}

TEST_F(DecalTest, RotationOfPiTurnsSlightlyMoreThanHalfATurn) {
    ScopedGround ground(groundworld::Flat(0.0f));
    EDecal d;
    Place(d, 128.0f, 64.0f, {0, 0, 0}, 3.14159265f);
    // Mirrors the conversion under test: radians to degrees with 3.141, then back with the longer
    // value of pi. The result is about 3.14219, some 0.0006 more than half a turn.
    const float a = 3.14159265f * 180.0f / 3.141f * 3.14159265f / 180.0f;
    const auto v = d.GetVertices();
    ASSERT_FALSE(v.empty());
    // Vertex 0 is corner C (64, 32) turned by a.
    EXPECT_NEAR(v[0].x, 64 * std::cos(a) - 32 * std::sin(a), 1e-2f);
    EXPECT_NEAR(v[0].y, 64 * std::sin(a) + 32 * std::cos(a), 1e-2f);
    // An exact half turn would put this corner at y = -32. The extra angle adds 64 * sin(a), about
    // -0.038, which gives -32.038.
    EXPECT_LT(v[0].y, -32.01f) << "beyond the half turn";
}

TEST_F(DecalTest, RaysThatMissKeepTheLastHitHeight) {
    // Ground only where x >= 0; the walk runs from +x to -x.
    {
        ScopedGround ground([](float x, float, float& z) {
            z = 100.0f;
            return x >= 0.0f;
        });
        EDecal d;
        Place(d, 256.0f, 64.0f, {0, 0, 0});
        // The columns stand at x = 128, 64, 0, -64 and -128. The first three hit at 100; the last
        // two miss and reuse that height, so every vertex ends at 100 + 8.
        for (const auto& p : d.GetVertices()) EXPECT_NEAR(p.z, 108.0f, 1e-3f) << p.x;
    }
    {
        ScopedGround ground([](float x, float, float& z) {
            z = 100.0f;
            return x < 0.0f;
        });
        EDecal d;
        Place(d, 256.0f, 64.0f, {0, 0, 0});
        const auto v = d.GetVertices();
        // With no earlier hit the height is plain 0, without the 8 units that a hit is raised by.
        EXPECT_EQ(v[0].z, 0.0f) << "nothing hit yet";
        EXPECT_NEAR(v[4].z, 108.0f, 1e-3f);
        // Five vertices make a row, so vertex 5 is back at x = 128 where there is no ground. It
        // takes its height from vertex 4: the last hit is carried over the end of a row.
        EXPECT_NEAR(v[5].z, 108.0f, 1e-3f) << "the second row starts over nothing";
    }
}

TEST_F(DecalTest, NormalsFollowASlopeWithTheLongerTangent) {
    ScopedGround ground([](float x, float, float& z) {
        z = 0.5f * x;
        return true;
    });
    EDecal d;
    Place(d, 256.0f, 256.0f, {0, 0, 0});
    const auto v = d.GetVertices();
    // A plane z = 0.5x has the normal (-0.5, 0, 1), normalised to about (-0.447, 0, 0.894).
    const VisVector_cl n = VisVector_cl(-0.5f, 0.0f, 1.0f).GetNormalized();
    // 256 x 256 units give 5 x 5 vertices, so index 6 is an inner one with cells on all sides.
    const EDecalVertex& inner = v[6]; // row 1, column 1
    EXPECT_NEAR(inner.nx, n.x, 1e-4f);
    EXPECT_NEAR(inner.ny, n.y, 1e-4f);
    EXPECT_NEAR(inner.nz, n.z, 1e-4f);
    // n x (0, 1, 0) is longer than n x (0, 0, 1) here.
    EXPECT_NEAR(inner.tx, -n.z, 1e-4f);
    // n x (0, 1, 0) is (-n.z, 0, n.x) with length 1, while n x (0, 0, 1) is only 0.447 long. On
    // flat ground the same choice gives the (-1, 0, 0) seen in the grid test.
    EXPECT_NEAR(inner.tz, n.x, 1e-4f);
}

TEST_F(DecalTest, TextureSetsTheSizeAndThePictures) {
    // Both pictures must exist before SetTexture, which gets only the _c name and finds the _n
    // picture from it.
    tgawriter::Write(mod.Path("Decals/oil_c.tga"), tgawriter::Tga32(256, 128, [](int, int) {
                         return tgawriter::Bgra{10, 20, 30, 255};
                     }));
    tgawriter::Write(mod.Path("Decals/oil_n.tga"), tgawriter::Tga32(256, 128, [](int, int) {
                         return tgawriter::Bgra{255, 127, 127, 255};
                     }));
    EDecal d;
    // The engine reads textures by path.
    d.SetTexture(BLWString(mod.Path("Decals/oil_c.tga").string().c_str()));
    // The decal is two units wide for each texel: 256 x 128 texels give 512 x 256 units.
    EXPECT_FLOAT_EQ(d.mWidth, 512.0f);
    EXPECT_FLOAT_EQ(d.mHeight, 256.0f);
    ASSERT_NE(d.mDiffuseImage, nullptr);
    EXPECT_EQ(d.mDiffuseImage->GetWidth(), 256);
    ASSERT_NE(d.mNormalImage, nullptr);
    EXPECT_EQ(d.mNormalImage->GetHeight(), 128);

    BLString diffuse, normal;
    // A name without the _c suffix gets it added, and the extension is replaced by .tga for both
    // pictures.
    EDecal::GetTexturePaths(BLString("base:/Textures/Decals/skid.dds"), diffuse, normal);
    EXPECT_STREQ(diffuse.GetText(), "base:/Textures/Decals/skid_c.tga");
    EXPECT_STREQ(normal.GetText(), "base:/Textures/Decals/skid_n.tga");
}

TEST_F(DecalTest, PaintOrderAndCloneAndVisibility) {
    ScopedGround ground(groundworld::Flat(0.0f));
    EDecal d;
    // The sub order is -1649 minus the paint order, so a decal raised higher has a smaller number.
    EXPECT_EQ(d.GetSubOrder(), -1649);
    EXPECT_EQ(d.GetMeshObject()->GetVisibleBitmask(), 1u);
    // Seventy steps stop at the upper limit of 50: -1649 - 50 = -1699.
    for (int i = 0; i < 70; ++i) d.RaisePaintOrder();
    EXPECT_EQ(d.GetSubOrder(), -1699);
    // From 50, 140 steps down would reach -90, but the lower limit is -49: -1649 + 49 = -1600.
    for (int i = 0; i < 140; ++i) d.LowerPaintOrder();
    EXPECT_EQ(d.GetSubOrder(), -1600);
    d.SetPaintOrder(5);
    EXPECT_EQ(d.GetSubOrder(), -1654);
    // Hidden before it is cloned, so the clone's full mask below shows that visibility is not
    // taken over.
    d.SetVisible(false);
    EXPECT_EQ(d.GetMeshObject()->GetVisibleBitmask(), 0u);

    d.SetTexture(BLWString(u"mod:missing_c.tga"));
    // Gives the original a real mesh, a size and a position away from the origin, so that the
    // clone's empty mesh and zero position mean something.
    Place(d, 300.0f, 100.0f, {50, 60, 0}, 0.25f);
    EDecal clone(d);
    EXPECT_EQ(clone.mPaintOrder, 5);
    EXPECT_EQ(clone.GetSubOrder(), -1654);
    EXPECT_EQ(clone.GetMeshObject()->GetVisibleBitmask(), 0xFFFFFFFFu);
    EXPECT_TRUE(clone.mTextureName == d.mTextureName);
    EXPECT_FLOAT_EQ(clone.mWidth, 300.0f);
    EXPECT_FLOAT_EQ(clone.mHeight, 100.0f);
    EXPECT_FLOAT_EQ(clone.mRotation, 0.25f);
    EXPECT_EQ(clone.GetMeshBuffer()->GetVertexCount(), 0) << "the mesh is not copied";
    EXPECT_NE(clone.GetMeshBuffer(), d.GetMeshBuffer());
    EXPECT_TRUE(clone.mPosition == VisVector_cl(0, 0, 0));
}

TEST_F(DecalTest, OversizedOrUndefinedDecalsKeepTheirMesh) {
    ScopedGround ground(groundworld::Flat(0.0f));
    EDecal d;
    Place(d, 128.0f, 128.0f, {0, 0, 0});
    // Two by two cells have 3 x 3 corners. This count is the mark by which the next steps tell
    // whether the mesh was kept.
    ASSERT_EQ(d.GetMeshBuffer()->GetVertexCount(), 9);
    // Cleared so that the last line can only come from the build that follows.
    GetConsole()->Clear();
    // 300 x 300 cells would need 301 x 301 = 90601 vertices, more than 16-bit indices can address.
    // The build reports this and leaves the mesh as it was.
    Place(d, 64.0f * 300, 64.0f * 300, {0, 0, 0});
    EXPECT_EQ(d.GetMeshBuffer()->GetVertexCount(), 9);
    EXPECT_EQ(scenetest::LastConsoleLine().substr(0, 1), "!");
    Place(d, 128.0f, 128.0f, {0, 0, 0}, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(d.GetMeshBuffer()->GetVertexCount(), 9);
    // No size: no cells.
    Place(d, 0.0f, 128.0f, {0, 0, 0});
    // A size without cells is not an error like the cases above: the old mesh is replaced by an
    // empty one.
    EXPECT_EQ(d.GetMeshBuffer()->GetVertexCount(), 0);
    EXPECT_EQ(d.mPrimitiveCount, 0);
    Place(d, -50.0f, -50.0f, {0, 0, 0});
    EXPECT_EQ(d.GetMeshBuffer()->GetIndexCount(), 0);
}

TEST_F(DecalTest, MapChunkIsWrittenExactly) {
    EDecal d;
    ASSERT_TRUE(ReadChunk(d, ChunkBody(260)));
    const std::vector<uint8_t> got = WriteChunk(d);
    // Guards the iterator arithmetic below, which steps over the actor part.
    ASSERT_GE(got.size(), actorPart.size());
    // After the actor part (whose box is now the decal's own).
    EXPECT_EQ(std::vector<uint8_t>(got.begin() + long(actorPart.size()), got.end()), ChunkBody(260));
}

TEST_F(DecalTest, OlderMapVersionsAreReadThroughTheirGates) {
    // 261 has the same body as 260 here and is accepted, so a newer version number alone does not
    // make a decal chunk fail.
    for (int version : {256, 257, 258, 259, 260, 261}) {
        SCOPED_TRACE(version);
        EDecal d;
        ASSERT_TRUE(ReadChunk(d, ChunkBody(version)));
        EXPECT_TRUE(d.mTextureName == BLWString(u"mod:oil_c.tga"));
        EXPECT_FLOAT_EQ(d.mRotation, 0.5f);
        EXPECT_FLOAT_EQ(d.mWidth, 128.0f) << "the stored size wins over the texture's";
        EXPECT_FLOAT_EQ(d.mHeight, 64.0f);
        EXPECT_TRUE(d.mPosition == VisVector_cl(10, 20, 30));
        EXPECT_EQ(d.mPaintOrder, version >= 260 ? 7 : 0);
        // The sub order has to follow the paint order that was read: 7 gives -1656, and versions
        // without the field stay at -1649.
        EXPECT_EQ(d.GetSubOrder(), -1649 - d.mPaintOrder);
        EXPECT_EQ(d.mPrimitiveCount, 4);
        const auto v = d.GetVertices();
        ASSERT_EQ(v.size(), 6u);
        EXPECT_EQ(v[3].x, 3.0f);
        EXPECT_EQ(v[3].tx, version >= 259 ? -1.0f : 0.0f) << "older records carry no tangent";
        if (version >= 258) {
            EXPECT_TRUE(d.mMeshBoxMin == VisVector_cl(-64, -32, 1));
            EXPECT_TRUE(d.mMeshBoxMax == VisVector_cl(64, 32, 9));
        } else {
            // Below 258 no box is stored and one is made from the size. It reaches 64, half the
            // width of 128, along both x and y, although the decal is only 64 high, and lies flat
            // at 8 above the position.
            EXPECT_TRUE(d.mMeshBoxMin == VisVector_cl(-64, -64, 8));
            EXPECT_TRUE(d.mMeshBoxMax == VisVector_cl(64, 64, 8));
        }
        // For version 258 and later this is (-64, -32, 1) + (10, 20, 30) = (-54, -12, 31).
        EXPECT_TRUE(d.mBoxMin == d.mMeshBoxMin + d.mPosition);
    }
}

TEST_F(DecalTest, DamagedChunksAreRefused) {
    EDecal d;
    EXPECT_FALSE(ReadChunk(d, ChunkBody(260, 6))) << "an index past the vertices";
    const std::vector<uint8_t> good = ChunkBody(260);
    // Tries every length short of the whole body, starting with the actor part alone. A new decal
    // each time makes the vertex count show that a failed read leaves no partial mesh.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        EDecal damaged;
        EXPECT_FALSE(ReadChunk(damaged, std::vector<uint8_t>(good.begin(), good.begin() + long(cut))))
            << "cut at " << cut;
        EXPECT_EQ(damaged.GetMeshBuffer()->GetVertexCount(), 0);
    }
    ByteBuilder huge;
    huge.I32(260).Wide(u"x", true).F32(0).F32(1).F32(1).F32(0).F32(0).F32(0).I32(0);
    // The counts promise a million vertices, but the chunk ends right after them.
    huge.I32(1000000).I32(3).I32(1);
    EXPECT_FALSE(ReadChunk(d, huge.bytes));
}

TEST_F(DecalTest, SaveFormRoundTripsByteForByte) {
    ScopedGround ground(groundworld::Flat(12.0f));
    EDecal d;
    d.SetTexture(BLWString(u"mod:tar_c.tga"));
    d.SetPaintOrder(-3);
    Place(d, 200.0f, 90.0f, {5, 6, 7}, 0.3f);
    auto save = [](EDecal& decal) {
        return worldtest::StoredBytes([&](EArchive& a) {
            // Version 291 is set for writing and again for reading; the two must match, because
            // the archive version belongs to the form being tested.
            a.SetVersion(291);
            EXPECT_TRUE(decal.SerializeTo(a));
        });
    };
    const std::vector<uint8_t> first = save(d);
    EDecal copy;
    ASSERT_TRUE(worldtest::ReadStored(first, [&](EArchive& a) {
        a.SetVersion(291);
        return copy.SerializeFrom(a);
    }));
    EXPECT_EQ(copy.mPaintOrder, -3);
    // A negative paint order raises the number: -1649 + 3 = -1646.
    EXPECT_EQ(copy.GetSubOrder(), -1646);
    EXPECT_FLOAT_EQ(copy.mWidth, 200.0f);
    EXPECT_EQ(copy.GetMeshBuffer()->GetVertexCount(), d.GetMeshBuffer()->GetVertexCount());
    // Comparing a second save finds any field that was lost or changed, without naming each one.
    EXPECT_EQ(save(copy), first);
    // Steps of five keep the number of full reads down while still cutting in many different
    // places.
    for (size_t cut = 0; cut < first.size(); cut += 5) {
        EDecal damaged;
        EXPECT_FALSE(worldtest::ReadStored(std::vector<uint8_t>(first.begin(), first.begin() + long(cut)),
                                           [&](EArchive& a) {
                                               a.SetVersion(291);
                                               return damaged.SerializeFrom(a);
                                           }))
            << "cut at " << cut;
    }
}

// After a read, each decal in the grid takes the decals within 500 units into its
// visibility box and they join its visibility object; a decal far from the others keeps
// its own box and object.
TEST_F(DecalTest, NeighbouringDecalsAreCulledTogetherAfterARead) {
    ScopedGround ground(groundworld::Flat(0.0f));
    scenetest::ScopedScene scene;
    auto* a = new EDecal();
    auto* b = new EDecal();
    auto* far = new EDecal();
    for (EDecal* d : {a, b, far}) scene->AddActor(d, false);
    // a and b are 400 units apart, inside the 500 that count as neighbours, and the third decal is
    // well outside.
    Place(*a, 128, 128, {0, 0, 0});
    Place(*b, 128, 128, {400, 0, 0});
    Place(*far, 128, 128, {5000, 0, 0});
    VisVisibilityObject_cl zoneA, zoneFar;
    a->SetVisibilityObject(&zoneA);
    far->SetVisibilityObject(&zoneFar);
    // Cleared here so that the check after the merge proves the merge itself asked for an update.
    zoneA.SetNeedsUpdate(false);
    EXPECT_EQ(zoneA.GetObject3DCount(), 1);
    const VisBoundingBox_cl farBefore = far->GetMeshObject()->GetLocalBoundingBox();

    scene->MergeDecalBounds();

    const VisBoundingBox_cl boxA = a->GetMeshObject()->GetLocalBoundingBox();
    EXPECT_NEAR(boxA.m_vMin.x, -64.0f, 1e-3f);
    // Boxes are relative to their own decal. b's right edge is at 400 + 64 = 464 as seen from a,
    // and a's left edge is at -64 - 400 = -464 as seen from b.
    EXPECT_NEAR(boxA.m_vMax.x, 464.0f, 1e-3f) << "a's box reaches over b";
    const VisBoundingBox_cl boxB = b->GetMeshObject()->GetLocalBoundingBox();
    EXPECT_NEAR(boxB.m_vMin.x, -464.0f, 1e-3f) << "b's box, relative to b, reaches back over a";
    EXPECT_EQ(b->GetVisibilityObject(), &zoneA) << "b joins the object of its neighbour a";
    EXPECT_EQ(a->GetVisibilityObject(), &zoneA) << "b has none to hand a";
    EXPECT_EQ(zoneA.GetObject3DCount(), 2);
    EXPECT_TRUE(zoneA.GetNeedsUpdate());
    const VisBoundingBox_cl farAfter = far->GetMeshObject()->GetLocalBoundingBox();
    EXPECT_TRUE(farAfter.m_vMin.IsEqual(farBefore.m_vMin, 1e-3f) &&
                farAfter.m_vMax.IsEqual(farBefore.m_vMax, 1e-3f));
    EXPECT_EQ(far->GetVisibilityObject(), &zoneFar);
    EXPECT_EQ(zoneFar.GetObject3DCount(), 1);
    // The zones are locals declared after the scene, so they are destroyed before it. The mesh
    // objects are taken out of both first, whichever zone each one ended up in.
    for (EDecal* d : {a, b, far}) {
        zoneA.RemoveObject3D(d->GetMeshObject());
        zoneFar.RemoveObject3D(d->GetMeshObject());
    }
}
