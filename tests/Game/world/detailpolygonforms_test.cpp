// The stored forms of detail polygons: the map chunk written exactly, every older map
// version read through its gates, the save form's round trip, and damaged input.

#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "Game/world/detailpolygon.h"
#include "platform/engine/vmeshbuffer.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/variable.h"
#include "tests/Game/scene/scenetestutil.h"
#include "tests/Game/world/worldarchive.h"
#include "tests/support/bytebuilder.h"
#include "tests/support/world/groundworld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using groundworld::ScopedGround;

namespace {

// A triangle whose first vertex marks it as the stored one.
EDetailPolygonTriangle MarkedTriangle() {
    // Each field gets its own value, so two fields swapped or skipped in a stored form show up as
    // a mismatch.
    EDetailPolygonTriangle t;
    for (int k = 0; k < 3; ++k) {
        EDetailPolygonVertex& v = t.v[k];
        // An x of 12345 to 12347 lies far outside the outline's 0 to 300, so a triangle built from
        // the outline can't be mistaken for this one.
        v.x = 12345.0f + float(k);
        v.y = -7.5f;
        v.z = 3.25f;
        // Adding k carries through the whole word: 0x80FFFFFF, 0x81000000, 0x81000001. The three
        // colours therefore differ in their high byte too.
        v.color = 0x80FFFFFFu + uint32_t(k);
        v.u = 0.25f;
        v.v = 0.75f;
        // The normal has unit length, since 0.6 squared plus 0.8 squared is 1.
        v.nx = 0.0f;
        v.ny = 0.6f;
        v.nz = 0.8f;
    }
    return t;
}

// Writes the nine fields of a vertex as 36 bytes, so a triangle takes 108. The order is the stored
// one and must not follow a reordering of the struct.
void AddTriangleBytes(ByteBuilder& b, const EDetailPolygonTriangle& t) {
    for (const EDetailPolygonVertex& v : t.v)
        b.F32(v.x).F32(v.y).F32(v.z).U32(v.color).F32(v.u).F32(v.v).F32(v.nx).F32(v.ny).F32(v.nz);
}

// The outline (0, 0), (300, 0), (300, 300) in the polygon's file form.
void AddOutlineBytes(ByteBuilder& b, bool closed, uint32_t version = 258) {
    // The outline takes 72 bytes: version and count 8, points 36, the closed flag with three more
    // bytes 4, and six floats 24. The damaged outline test skips exactly this much, so a change
    // here must be made there too.
    b.U32(version).U32(3);
    b.F32(0).F32(0).F32(0).F32(300).F32(0).F32(0).F32(300).F32(300).F32(0);
    b.U8(closed ? 1 : 0).U8(255).U8(255).U8(255);
    // These six floats are the least and greatest corners of the three points, (0, 0, 0) and (300,
    // 300, 0); moving a point means changing them as well.
    b.F32(0).F32(0).F32(0).F32(300).F32(300).F32(0);
}

// The chunk body (after the actor part) as a map of this version stores it.
std::vector<uint8_t> DetailpolygonformsChunkBody(int version, int mode = 0, int triangles = 1) {
    // Fields are not self-describing, so one wrong gate shifts everything after it.
    ByteBuilder b;
    b.I32(version);
    // Mode 0 stores a closed outline and any other mode an open one; the same mode is stored again
    // after the two widths.
    AddOutlineBytes(b, mode == 0);
    if (version >= 259) b.I32(4);
    b.F32(120.0f).F32(30.0f).I32(mode).I32(1);
    // Present only below 260. No test looks at the value itself, but a reader that doesn't consume
    // it finds the texture name four bytes too late.
    if (version < 260) b.I32(777);
    b.Narrow("road_c.tga", true);
    if (version >= 257) {
        b.F32(2.5f);
        // Stored by versions 257 to 259 only: 256 has neither this byte nor the float before it,
        // and 260 has just the float.
        if (version <= 259) b.U8(9);
    }
    // File order is not version order here: the flags of 262 and 263 stand before the four floats
    // that came with 260. Sorting these lines by version would break the layout.
    if (version >= 262) b.U8(1);
    if (version >= 263) b.U8(1);
    if (version >= 260) b.F32(3.0f).F32(5.0f).F32(6.0f).F32(45.0f);
    if (version >= 261) b.U8(1);
    if (version >= 258) {
        b.I32(triangles);
        for (int i = 0; i < triangles; ++i) AddTriangleBytes(b, MarkedTriangle());
    }
    return b.bytes;
}

// Chunks are composed of two parts: the actor part, taken from what a plain actor writes, and a
// body built by hand. Tests thus pin only the polygon's own bytes and follow changes in the
// actor's form.
class DetailPolygonFormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The actor part a detail polygon begins with.
        Actor actor(kActorDetailPolygon);
        actorPart = WriteChunk(actor);
    }

    std::vector<uint8_t> WriteChunk(Actor& actor) {
        const std::string path = dir.File("written.map");
        BLFile* file = BLFileSystem::Open(BLWString(path.c_str()), BLFM_WRITE, true, 0);
        // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and can't be
        // used in a function that returns one.
        EXPECT_TRUE(actor.WriteMapChunk(file));
        // The file is closed before it is read back, so that the bytes compared are the finished
        // file.
        BLFileSystem::Close(&file);
        return scenetest::ReadFileBytes(path);
    }

    bool ReadChunk(EDetailPolygon& d, const std::vector<uint8_t>& body) {
        std::vector<uint8_t> bytes = actorPart;
        bytes.insert(bytes.end(), body.begin(), body.end());
        const std::string path = dir.File("chunk.map");
        scenetest::WriteFileBytes(path, bytes);
        BLFile* file = BLFileSystem::Open(BLWString(path.c_str()), BLFM_READ, true, 0);
        const bool ok = d.ReadMapChunk(file);
        BLFileSystem::Close(&file);
        return ok;
    }

    scenetest::TempDir dir;
    std::vector<uint8_t> actorPart;
    // Members are constructed before SetUp runs, so the ground is already there when the first
    // element is made.
    ScopedGround ground{groundworld::Flat(0.0f)};
};

} // namespace

TEST_F(DetailPolygonFormsTest, MapChunkIsWrittenInItsNewestForm) {
    EDetailPolygon d;
    // The points, in order, are those of AddOutlineBytes. The mode is left untouched, as the
    // expected body is built with mode 0 and a closed outline.
    for (float x : {0.0f, 300.0f}) d.mOutline.AddPoint(x, 0, 0, false);
    d.mOutline.AddPoint(300, 300, 0, false);
    d.mPaintOrder = 4;
    d.mWidth = 120.0f;
    d.mBorderWidth = 30.0f;
    d.mBlendMode = 1;
    d.mTextureName = BLString("road_c.tga");
    d.mHeightOffset = 2.5f;
    d.mUseOnlyNormalMap = d.mIgnoreSpecular = d.mGlobalOffset = true;
    d.mTextureScale = 3.0f;
    d.mTextureOffsetX = 5.0f;
    d.mTextureOffsetY = 6.0f;
    d.mRotation = 45.0f;
    d.mTriangles.Add(MarkedTriangle());
    // This holds only while the test leaves the actor's own fields alone, since the expected start
    // comes from a default actor.
    std::vector<uint8_t> want = actorPart;
    const std::vector<uint8_t> body = DetailpolygonformsChunkBody(263);
    want.insert(want.end(), body.begin(), body.end());
    EXPECT_EQ(WriteChunk(d), want);
}

TEST_F(DetailPolygonFormsTest, EveryOlderVersionIsReadThroughItsGates) {
    // A field the version lacks must keep its default: height offset 1, scale 2, and zero or false
    // for the others. The row for 264 has the same layout as 263 under a higher number and must
    // still be read.
    struct Case {
        int version;
        int paintOrder;
        float heightOffset;
        bool onlyNormal, ignoreSpecular;
        float scale, offsetX, rotation;
        bool global;
        bool storedMesh;
    } cases[] = {
        {256, 0, 1.0f, false, false, 2.0f, 0.0f, 0.0f, false, false},
        {257, 0, 2.5f, false, false, 2.0f, 0.0f, 0.0f, false, false},
        {258, 0, 2.5f, false, false, 2.0f, 0.0f, 0.0f, false, true},
        {259, 4, 2.5f, false, false, 2.0f, 0.0f, 0.0f, false, true},
        {260, 4, 2.5f, false, false, 3.0f, 5.0f, 45.0f, false, true},
        {261, 4, 2.5f, false, false, 3.0f, 5.0f, 45.0f, true, true},
        {262, 4, 2.5f, true, false, 3.0f, 5.0f, 45.0f, true, true},
        {263, 4, 2.5f, true, true, 3.0f, 5.0f, 45.0f, true, true},
        {264, 4, 2.5f, true, true, 3.0f, 5.0f, 45.0f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        EDetailPolygon d;
        ASSERT_TRUE(ReadChunk(d, DetailpolygonformsChunkBody(c.version)));
        EXPECT_EQ(d.mPaintOrder, c.paintOrder);
        EXPECT_FLOAT_EQ(d.mWidth, 120.0f);
        EXPECT_FLOAT_EQ(d.mBorderWidth, 30.0f);
        EXPECT_EQ(d.mBlendMode, 1);
        EXPECT_STREQ(d.mTextureName.GetText(), "road_c.tga");
        EXPECT_FLOAT_EQ(d.mHeightOffset, c.heightOffset);
        EXPECT_EQ(d.mUseOnlyNormalMap, c.onlyNormal);
        EXPECT_EQ(d.mIgnoreSpecular, c.ignoreSpecular);
        EXPECT_FLOAT_EQ(d.mTextureScale, c.scale);
        EXPECT_FLOAT_EQ(d.mTextureOffsetX, c.offsetX);
        // Both offsets arrive together in 260, so the y offset follows from the x column: 0 with
        // 0, 6 with 5.
        EXPECT_FLOAT_EQ(d.mTextureOffsetY, c.offsetX == 0.0f ? 0.0f : 6.0f);
        EXPECT_FLOAT_EQ(d.mRotation, c.rotation);
        EXPECT_EQ(d.mGlobalOffset, c.global);
        EXPECT_EQ(d.mOutline.GetPointCount(), 3);
        EXPECT_TRUE(d.mOutline.IsClosed());
        // ASSERT, because the next check indexes the first triangle.
        ASSERT_GT(d.mTriangles.GetCount(), 0);
        // From 258 on the stored triangles are uploaded; older maps are built anew.
        EXPECT_EQ(d.mTriangles[0].v[0].x == 12345.0f, c.storedMesh);
        EXPECT_EQ(d.GetMeshBuffer()->GetVertexCount(), d.GetVertexCount());
        EXPECT_TRUE(d.IsVisible());
    }
}

TEST_F(DetailPolygonFormsTest, OpenPathsStayOpenAfterReading) {
    EDetailPolygon d;
    ASSERT_TRUE(ReadChunk(d, DetailpolygonformsChunkBody(263, 1)));
    EXPECT_FALSE(d.mOutline.IsClosed());
    EXPECT_EQ(d.GetSubOrder(), -1553) << "a strip's key is not lowered";
    EDetailPolygon old;
    ASSERT_TRUE(ReadChunk(old, DetailpolygonformsChunkBody(256, 1)));
    EXPECT_FALSE(old.mOutline.IsClosed());
}

TEST_F(DetailPolygonFormsTest, DamagedChunksFailWithoutChangingTheElement) {
    const std::vector<uint8_t> good = DetailpolygonformsChunkBody(263);
    // Tries every proper prefix, from the actor part alone to a body one byte short. In the late
    // cuts the outline is complete in the stream, yet the element must still end up empty.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        EDetailPolygon d;
        const std::vector<uint8_t> shorter(good.begin(), good.begin() + long(cut));
        EXPECT_FALSE(ReadChunk(d, shorter)) << "cut at " << cut;
        EXPECT_EQ(d.mTriangles.GetCount(), 0);
        EXPECT_EQ(d.mOutline.GetPointCount(), 0);
    }
    // A triangle count beyond what follows.
    {
        std::vector<uint8_t> body = DetailpolygonformsChunkBody(263, 0, 0);
        // With no triangles the count is the last field. Its bytes become FF FF FF 7F, which is
        // 2147483647 in little-endian order: positive, so a check for negative counts alone won't
        // catch it.
        const size_t at = body.size() - 4;
        body[at] = body[at + 1] = body[at + 2] = 0xFF;
        body[at + 3] = 0x7F;
        EDetailPolygon d;
        EXPECT_FALSE(ReadChunk(d, body));
        EXPECT_EQ(d.mTriangles.GetCount(), 0);
    }
    {
        ByteBuilder b;
        b.I32(263);
        AddOutlineBytes(b, true, 300); // an outline of a newer form than we read
        const std::vector<uint8_t> rest = DetailpolygonformsChunkBody(263);
        // Skips the good body's version (4 bytes) and outline (72 bytes), so that only the
        // outline's version number differs from a valid chunk.
        b.Raw(std::vector<uint8_t>(rest.begin() + 4 + 36 + 36, rest.end()));
        EDetailPolygon d;
        EXPECT_FALSE(ReadChunk(d, b.bytes)) << "the stream is no longer aligned";
    }
}

TEST_F(DetailPolygonFormsTest, SaveFormRoundTripsByteForByte) {
    EDetailPolygon d;
    ASSERT_TRUE(ReadChunk(d, DetailpolygonformsChunkBody(263, 0, 2)));
    // One point here against three in the outline, so the two polygons can't be exchanged
    // unnoticed.
    d.mSparePolygon.AddPoint(1, 2, 3, false);
    const std::vector<uint8_t> first = worldtest::StoredBytes([&](EArchive& a) {
        a.SetVersion(291);
        EXPECT_TRUE(d.SerializeTo(a));
    });
    EDetailPolygon copy;
    ASSERT_TRUE(worldtest::ReadStored(first, [&](EArchive& a) {
        a.SetVersion(291);
        return copy.SerializeFrom(a);
    }));
    EXPECT_EQ(copy.mTriangles.GetCount(), 2);
    EXPECT_EQ(copy.mTriangles[1].v[2].x, 12347.0f);
    EXPECT_EQ(copy.mTriangles[1].v[2].color, 0x80FFFFFFu + 2);
    EXPECT_EQ(copy.mSparePolygon.GetPointCount(), 1);
    EXPECT_EQ(copy.mOutline.GetPointCount(), 3);
    EXPECT_TRUE(copy.mIgnoreSpecular);
    EXPECT_EQ(copy.mPaintOrder, 4);
    EXPECT_EQ(copy.GetMeshBuffer()->GetVertexCount(), 6);
    const std::vector<uint8_t> second = worldtest::StoredBytes([&](EArchive& a) {
        a.SetVersion(291);
        EXPECT_TRUE(copy.SerializeTo(a));
    });
    EXPECT_EQ(first, second);

    // Steps of 7 keep the loop short and still cut at every offset within a four-byte field: 0, 7,
    // 14 and 21 leave remainders 0, 3, 2 and 1.
    for (size_t cut = 0; cut < first.size(); cut += 7) {
        EDetailPolygon damaged;
        const std::vector<uint8_t> shorter(first.begin(), first.begin() + long(cut));
        EXPECT_FALSE(worldtest::ReadStored(shorter,
                                           [&](EArchive& a) {
                                               a.SetVersion(291);
                                               return damaged.SerializeFrom(a);
                                           }))
            << "cut at " << cut;
    }
}

TEST_F(DetailPolygonFormsTest, StoredMeshesStayHiddenInAGameBelowDetailLevelTwo) {
    Game game;
    const int old = q4_detaillevel.GetInt();
    // The level is set before the read, and each level gets a fresh element, so the second result
    // owes nothing to the first.
    q4_detaillevel.SetInt(1);
    EDetailPolygon low;
    ASSERT_TRUE(ReadChunk(low, DetailpolygonformsChunkBody(263)));
    EXPECT_FALSE(low.IsVisible());
    EXPECT_EQ(low.GetMeshObject()->GetVisibleBitmask(), 0u);
    EXPECT_EQ(low.GetMeshBuffer()->GetVertexCount(), 0);
    EXPECT_EQ(low.mTriangles.GetCount(), 1) << "kept for the save game";
    q4_detaillevel.SetInt(2);
    EDetailPolygon high;
    ASSERT_TRUE(ReadChunk(high, DetailpolygonformsChunkBody(263)));
    EXPECT_TRUE(high.IsVisible());
    EXPECT_EQ(high.GetMeshBuffer()->GetVertexCount(), 3);
    q4_detaillevel.SetInt(old);
}
