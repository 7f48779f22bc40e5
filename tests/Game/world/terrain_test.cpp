// The ground: tile meshes and the collision height field from the height grid, tile
// materials, the visibility pass with its texture borrowing, the tile store streaming
// tiles out of the floor file, and the floor file's bad forms.

#include "../physics/physicstestutil.h"
#include "Game/physics/PhysicsWorld.h"
#include "Game/scene/planevolume.h"
#include "Game/scene/scene.h"
#include "Game/world/terrain.h"
#include "platform/engine/vcallback.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vrecorder.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "platform/os/process.h"
#include "platform/physics/nx.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/variable.h"
#include "tests/Game/prototypes/prototypetestutil.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/support/filebytes.h"
#include "tests/support/world/floorfile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

using scenetest::TempMod;

namespace {

// This matches one vertex of a tile mesh byte for byte, 11 floats in the order position, normal,
// texture coordinate, tangent. The offsets 0, 12, 24 and 32 are the ones the layout test expects
// from the mesh's vertex descriptor, so a change there has to be made here too.
struct Vertex {
    float pos[3], normal[3], uv[2], tangent[3];
};
// Padding or an added field would shift each vertex read by GetVertex, so the size is pinned to
// the 44 byte stride.
static_assert(sizeof(Vertex) == 44);

// Copies the vertex in column i and row j of a tile out of the raw buffer. A tile has 17 x 17
// vertices stored row by row, so (5, 9) is vertex 9 * 17 + 5 = 158. Both numbers must lie in
// 0..16, as nothing here checks them. The position is relative to the tile's mesh object.
Vertex GetVertex(const ETerrainTileMesh& m, int i, int j) {
    Vertex v;
    std::memcpy(&v, m.GetMeshBuffer()->GetVertexData() + size_t(j * 17 + i) * 44, sizeof v);
    return v;
}

// A volume of four planes around the world rectangle x0..x1, y0..y1.
EPlaneVolume Rect(float x0, float y0, float x1, float y1) {
    // A point is inside a plane when normal * point <= distance, so the lower bound x >= x0 is
    // written as -x <= -x0. No plane limits z, which makes the volume a column of endless height.
    EPlaneVolume v;
    v.AddPlane({VisVector_cl(-1, 0, 0), -x0});
    v.AddPlane({VisVector_cl(1, 0, 0), x1});
    v.AddPlane({VisVector_cl(0, -1, 0), -y0});
    v.AddPlane({VisVector_cl(0, 1, 0), y1});
    return v;
}

// Exactly the tiles of columns c0..c1 and rows r0..r1 (edges kept 1 unit inside).
EPlaneVolume Tiles(int c0, int r0, int c1, int r1) {
    // A tile is 2048 units wide and the ground starts at -16384, so Tiles(8, 8, 8, 8) covers
    // 1..2047 on both axes. Without the margin of 1 the volume would touch the next tiles, and
    // touching counts as overlapping.
    return Rect(float(c0) * 2048 - 16384 + 1, float(r0) * 2048 - 16384 + 1, float(c1 + 1) * 2048 - 16384 - 1,
                float(r1 + 1) * 2048 - 16384 - 1);
}

// Tiles are numbered row by row, 16 to a row, with row 0 at the south edge: (8, 8) is 136 and (15,
// 15) is 255.
int Index(int c, int r) {
    return r * 16 + c;
}

// A file that cannot be opened gives an empty string, the same as a file of 0 bytes.
// LibraryStreams::ReadFile relies on this to tell that there is nothing to serve.
std::string ReadText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Serves the project's shader library from the source media folder.
class LibraryStreams : public IVFileStreamManager {
public:
    // Turns an engine path into one below the media folder: the device is stripped, backslashes
    // become slashes and leading slashes go, so that joining with the folder gives a single clean
    // path. An empty file is reported as missing, and out is left untouched on failure.
    bool ReadFile(const char* name, std::vector<uint8_t>& out) override {
        std::string key = VisFile_cl::StripDevice(name);
        for (char& c : key)
            if (c == '\\') c = '/';
        while (!key.empty() && key[0] == '/') key.erase(0, 1);
        const std::string text = ReadText(std::string(Q4_SOURCE_MEDIA) + "/" + key);
        if (text.empty()) return false;
        out.assign(text.begin(), text.end());
        return true;
    }
    // Reads the file in full, so that the answer agrees with ReadFile in each case, the empty file
    // included.
    bool Exists(const char* name) override {
        std::vector<uint8_t> d;
        return ReadFile(name, d);
    }
};

// Each test gets its own mod folder and shader source. The editor flag, the stream manager and the
// shader library are global, so SetUp puts them into a known state and TearDown takes them back,
// even when an ASSERT has ended the test early.
class TerrainTest : public ::testing::Test {
protected:
    void SetUp() override {
        EScene::SetEditorRunning(false);
        // The passes read their sources when a technique is made.
        Vision::File.SetStreamManager(&streams);
        // This has to follow SetStreamManager, because the library is read through the manager set
        // there.
        Vision::Shaders.LoadShaderLibrary("\\shaders\\MapElements");
    }
    void TearDown() override {
        // The library read from this test's own few sources goes with it: a test after it
        // reads the whole library again.
        Vision::Shaders.UnloadShaderLibrary("\\shaders\\MapElements");
        // The manager is a member of this fixture, so the engine must let go of the pointer before
        // the fixture is destroyed. It goes after the unload, which still runs with the manager in
        // place.
        Vision::File.SetStreamManager(nullptr);
        EScene::SetEditorRunning(false);
    }

    // Writes a floor file with data for the given tile indices and returns the "mod:" name the
    // loaders take. Tests that cut or compare the file reach the same file through mod.Path(name).
    std::string Floor(const std::vector<int>& tiles, const char* name = "floor.eft") {
        floortest::WriteFile(mod.Path(name).string(), floortest::FloorBytes(tiles));
        // The file was written behind the path cache's back, so the cache is dropped before anyone
        // looks the name up.
        os::InvalidatePathCache();
        return std::string("mod:") + name;
    }
    TempMod mod;
    LibraryStreams streams;
};

// ---------------------------------------------------------------------------------------

TEST(PlaneVolumeTest, BoxAgainstPlanes) {
    // A box overlaps when, for each plane, at least one of its points satisfies normal * point <=
    // distance.
    const VisBoundingBox_cl box(VisVector_cl(0, 0, 0), VisVector_cl(10, 10, 10));
    struct Case {
        VisVector_cl normal;
        float dist;
        bool overlaps;
    };
    // With the box 0..10 on each axis, the first plane asks for x <= -1, which no corner meets.
    // The second asks for x >= 10, which the face at 10 just meets, while 10.5 is out of reach.
    // For the diagonal normal the corners run from 0 to 14.142, so distance 14.2 holds the whole
    // box and -0.1 none of it.
    for (const Case& c :
         {Case{{1, 0, 0}, -1, false},  // all corners beyond x = -1 outwards... x > -1
          Case{{-1, 0, 0}, -10, true}, // touching at x = 10
          Case{{-1, 0, 0}, -10.5f, false}, Case{{0, 0, 1}, 5, true}, // crossing
          Case{{0.7071f, 0.7071f, 0}, 14.2f, true}, Case{{0.7071f, 0.7071f, 0}, -0.1f, false}}) {
        EPlaneVolume v;
        v.AddPlane({c.normal, c.dist});
        EXPECT_EQ(v.OverlapsBox(box), c.overlaps) << c.normal.x << "," << c.normal.y << " " << c.dist;
    }
    EXPECT_TRUE(EPlaneVolume().OverlapsBox(box)) << "no planes";

    // One more than the capacity of 32, to try both ways of going over it. Adding a 33rd plane is
    // refused, and building from 33 planes gives an invalid volume with none of them rather than
    // the first 32.
    EPlaneVolume::Plane planes[33];
    EPlaneVolume full(planes, 32);
    EXPECT_TRUE(full.IsValid());
    EXPECT_FALSE(full.AddPlane({}));
    EPlaneVolume refused(planes, 33);
    EXPECT_FALSE(refused.IsValid());
    EXPECT_EQ(refused.GetPlaneCount(), 0);

    // A camera at the origin looking along +x sees a box ahead, not one behind.
    VisFrustum_cl f;
    // The near and far distances are 10 and 10000, so the box at x 500..600 lies well between them
    // and only the direction separates it from the box at -600..-500.
    f.Set(VisVector_cl(0, 0, 0), VisMatrix3x3_cl(), 90, 60, 10, 10000);
    EPlaneVolume view;
    view.SetFromFrustum(f);
    EXPECT_TRUE(view.OverlapsBox(VisBoundingBox_cl(VisVector_cl(500, -10, -10), VisVector_cl(600, 10, 10))));
    EXPECT_FALSE(
        view.OverlapsBox(VisBoundingBox_cl(VisVector_cl(-600, -10, -10), VisVector_cl(-500, 10, 10))));
}

// ---------------------------------------------------------------------------------------
// Meshes

TEST_F(TerrainTest, TileMeshLayoutAndFlatGround) {
    // The NoThread tag builds the terrain without a streaming thread. Nothing is then read behind
    // the test's back, and tests that need tile data drive the reading themselves.
    ETerrain t{ETerrainTiles::NoThread{}};
    // Without a height grid the surface is flat at local height 1280, the same as a grid filled
    // with 20000, since a sample counts 0.064 units.
    t.BuildSurface(nullptr, 0, 0);
    for (int i : {0, 17, 255}) {
        const ETerrainTileMesh* m = t.GetTileMesh(i);
        EXPECT_EQ(m->GetColumn(), i % 16);
        EXPECT_EQ(m->GetRow(), i / 16);
    }
    const ETerrainTileMesh* m = t.GetTileMesh(Index(3, 5));
    VisMeshBuffer_cl* mb = m->GetMeshBuffer();
    EXPECT_STREQ(mb->GetFilename(), "<baseterrain_mesh_3_5>");
    EXPECT_EQ(mb->GetVertexCount(), 289);
    // 16 x 16 quads of two triangles each give 256 * 6 = 1536 indices.
    EXPECT_EQ(mb->GetIndexCount(), 1536);
    EXPECT_EQ(mb->GetPrimitiveType(), MB_PRIMTYPE_INDEXED_TRILIST);
    const VisMBVertexDescriptor_t& d = mb->GetVertexDescriptor();
    EXPECT_EQ(d.m_iStride, 44);
    EXPECT_EQ(d.m_iPosOfs, 0);
    EXPECT_EQ(d.m_iNormalOfs, 12);
    EXPECT_EQ(d.m_iTexCoordOfs[0], 24);
    EXPECT_EQ(d.m_iTexCoordOfs[1], 32);
    EXPECT_EQ(d.m_iTexCoordDims[1], 3);
    VisMeshBufferObject_cl* o = m->GetMeshObject();
    // The object sits at the tile's centre, -16384 + 1024 = -15360 for column 0, and its vertices
    // run from -1024 to 1024 around it. The z offset of -2062 turns the local height 1280 into
    // -782 in the world.
    EXPECT_EQ(o->GetPosition(), VisVector_cl(3 * 2048 - 15360, 5 * 2048 - 15360, -2062));
    EXPECT_EQ(o->GetOrder(), 8u);
    EXPECT_EQ(o->GetSubOrder(), 0);

    for (auto [i, j] : {std::pair{0, 0}, std::pair{16, 0}, std::pair{5, 9}, std::pair{16, 16}}) {
        Vertex v = GetVertex(*m, i, j);
        EXPECT_FLOAT_EQ(v.pos[0], -1024.0f + 128 * i);
        EXPECT_FLOAT_EQ(v.pos[1], -1024.0f + 128 * j);
        EXPECT_FLOAT_EQ(v.pos[2], 1280.0f) << "world -782";
        EXPECT_FLOAT_EQ(v.uv[0], i / 16.0f);
        // The second coordinate runs against j, so the texture's first line lies on the north edge
        // of the tile, j = 16.
        EXPECT_FLOAT_EQ(v.uv[1], 1.0f - j / 16.0f);
        EXPECT_EQ((VisVector_cl{v.normal[0], v.normal[1], v.normal[2]}), VisVector_cl(0, 0, 1));
        EXPECT_EQ((VisVector_cl{v.tangent[0], v.tangent[1], v.tangent[2]}), VisVector_cl(-1, 0, 0));
    }
    const uint16_t* idx = mb->GetIndexData();
    const int k = 2 * 17 + 3; // quad (3, 2) is the 2 * 16 + 3rd
    const uint16_t* q = idx + (2 * 16 + 3) * 6;
    // Here k is 2 * 17 + 3 = 37, which makes the triangles (38, 54, 37) and (55, 54, 38). Both use
    // 38 and 54, the shared diagonal, and both keep the same winding.
    const uint16_t expected[6] = {uint16_t(k + 1),  uint16_t(k + 17), uint16_t(k),
                                  uint16_t(k + 18), uint16_t(k + 17), uint16_t(k + 1)};
    for (int n = 0; n < 6; ++n) EXPECT_EQ(q[n], expected[n]) << n;
    const VisBoundingBox_cl box = o->GetLocalBoundingBox();
    // On flat ground the box has no height. It is in the object's local space, so the heights are
    // 1280 and not -782.
    EXPECT_EQ(box.m_vMin, VisVector_cl(-1024, -1024, 1280));
    EXPECT_EQ(box.m_vMax, VisVector_cl(1024, 1024, 1280));
}

// A grid of 513 gives a tile 32 steps of 64 units, and a vertex stands on each second sample. The
// east edge of tile 7 and the west edge of tile 8 therefore both read column 256. The normals must
// agree as well, or the light would show a seam, so they have to come from the grid and not from
// one tile's own vertices.
TEST_F(TerrainTest, NeighbouringTilesShareEdgeVerticesOn513Grid) {
    std::vector<uint16_t> grid(513 * 513);
    for (int y = 0; y < 513; ++y)
        for (int x = 0; x < 513; ++x)
            grid[size_t(y) * 513 + size_t(x)] =
                uint16_t(20000 + 3000 * std::sin(x * 0.05) * std::cos(y * 0.07));
    ETerrain t{ETerrainTiles::NoThread{}};
    t.BuildSurface(grid.data(), 513, 513);
    // Local positions of the two tiles differ by a tile width, so the object position is added
    // before they are compared. The normal needs no such change.
    auto world = [&](int c, int r, int i, int j) {
        const ETerrainTileMesh* m = t.GetTileMesh(Index(c, r));
        Vertex v = GetVertex(*m, i, j);
        return std::pair{m->GetMeshObject()->GetPosition() + VisVector_cl(v.pos[0], v.pos[1], v.pos[2]),
                         VisVector_cl(v.normal[0], v.normal[1], v.normal[2])};
    };
    for (auto [c, r] : {std::pair{0, 0}, std::pair{7, 3}, std::pair{14, 15}})
        for (int j : {0, 7, 16}) {
            // The east edge of one tile is set against the west edge of its neighbour. The columns
            // chosen stop at 14 so that c + 1 is still a tile.
            auto a = world(c, r, 16, j), b = world(c + 1, r, 0, j);
            EXPECT_EQ(a.first, b.first) << c << "," << r << " j " << j;
            EXPECT_EQ(a.second, b.second) << c << "," << r << " j " << j;
        }
    // Vertex 16 of tile column 15 reads the last grid column; vertex (i, 0) of tile row 0
    // the last grid row (row 0 of the grid is the north edge).
    EXPECT_FLOAT_EQ(GetVertex(*t.GetTileMesh(Index(15, 0)), 16, 0).pos[2], grid[512 * 513 + 512] * 0.064f);
    EXPECT_FLOAT_EQ(GetVertex(*t.GetTileMesh(Index(0, 15)), 0, 16).pos[2], grid[0] * 0.064f);
}

TEST_F(TerrainTest, RampNormalsAndSmallGrids) {
    // A ramp rising by 1000 per column towards +x: the normal leans towards -x.
    std::vector<uint16_t> ramp(513 * 513);
    // The remainder keeps the heights at 59000 or less, where 1000 * 512 would not fit in 16 bits.
    // The wrap at column 60 is far from the samples read here, columns 0 to 9.
    for (int y = 0; y < 513; ++y)
        for (int x = 0; x < 513; ++x) ramp[size_t(y) * 513 + size_t(x)] = uint16_t(1000 * (x % 60));
    // The normal is (west - east, south/north difference, 4 / width) with heights scaled to 0..1,
    // then brought to length 1. Vertex (4, 4) stands on column 8, between 7000 and 9000. The
    // length of (-0.030518, 0, 0.0077973) is 0.031498, which gives -0.96888 and 0.24755.
    struct Case {
        const uint16_t* grid;
        int w, h, c, r, i, j;
        float nx, ny, nz;
    };
    // With one sample each neighbour falls back to the centre, so all differences are 0 and the
    // normal points straight up.
    const uint16_t one[1] = {30000};
    // The first column is 0 and the second 65535, so the vertex at the west edge sees a difference
    // of -1. With 4 / 2 = 2 for z, (-1, 0, 2) divided by the root of 5 gives -0.44721 and 0.89443.
    const uint16_t two[4] = {0, 65535, 0, 65535};
    for (const Case& k : {
             // inside: (hW - hE, 0, 4/513) = (-2000/65535, 0, 0.0077973)
             Case{ramp.data(), 513, 513, 0, 0, 4, 4, -0.96888f, 0, 0.24755f},
             // west edge: the missing west sample is the centre sample itself
             Case{ramp.data(), 513, 513, 0, 0, 0, 4, -0.89048f, 0, 0.45503f},
             Case{one, 1, 1, 5, 5, 3, 3, 0, 0, 1},
             // 2 x 2: every neighbour outside but the other column
             Case{two, 2, 2, 0, 0, 0, 0, -0.44721f, 0, 0.89443f},
         }) {
        // A new terrain for each case, so that no vertex of the case before can pass for a result.
        ETerrain t{ETerrainTiles::NoThread{}};
        t.BuildSurface(k.grid, k.w, k.h);
        Vertex v = GetVertex(*t.GetTileMesh(Index(k.c, k.r)), k.i, k.j);
        EXPECT_NEAR(v.normal[0], k.nx, 2e-4f) << k.w << " " << k.i;
        EXPECT_NEAR(v.normal[1], k.ny, 2e-4f) << k.w << " " << k.i;
        EXPECT_NEAR(v.normal[2], k.nz, 2e-4f) << k.w << " " << k.i;
    }
}

// Build needs the vertex and the index lock together. Whichever one it fails to get, it must leave
// the buffers as they were and hold no lock when it returns.
TEST_F(TerrainTest, LockFailureWritesNothingAndReleasesTheOtherLock) {
    ETerrain t{ETerrainTiles::NoThread{}};
    ETerrainTileMesh* m = t.GetTileMesh(0);
    VisMeshBuffer_cl* mb = m->GetMeshBuffer();
    // Vertices held elsewhere: nothing written, the box empty.
    ASSERT_NE(mb->LockVertices(), nullptr);
    m->Build(nullptr, 0, 0);
    mb->UnLockVertices();
    EXPECT_FALSE(m->GetMeshObject()->GetLocalBoundingBox().IsValid());
    // A build would have put -1024 + 128 = -896 here and 1 into the first index, so the zeros show
    // that neither buffer was written.
    EXPECT_EQ(GetVertex(*m, 1, 1).pos[0], 0.0f);
    EXPECT_EQ(mb->GetIndexData()[0], 0);
    // Indices held elsewhere: the vertex lock taken by the build is given back.
    ASSERT_NE(mb->LockIndices(), nullptr);
    m->Build(nullptr, 0, 0);
    mb->UnLockIndices();
    EXPECT_EQ(GetVertex(*m, 1, 1).pos[0], 0.0f);
    EXPECT_NE(mb->LockVertices(), nullptr) << "vertex lock released";
    // The lock just taken for the check has to be given back, or the last build would fail like
    // the first.
    mb->UnLockVertices();
    // With both locks free the same mesh builds normally, so the failed attempts left nothing
    // behind that blocks it.
    m->Build(nullptr, 0, 0);
    EXPECT_TRUE(m->GetMeshObject()->GetLocalBoundingBox().IsValid());
}

// ---------------------------------------------------------------------------------------
// Collision

float GroundAt(float x, float y) {
    // Height of the physics ground below a point, found by a ray straight down from 5000 to -5000.
    // A miss returns 1e9, far from any height expected here, so the comparison fails instead of
    // passing on a leftover value.
    VisVector_cl p;
    float d = 0;
    VisBaseEntity_cl* e = nullptr;
    if (!TraceRay(VisVector_cl(x, y, 5000), VisVector_cl(x, y, -5000), TRACE_PHYSICS, p, d, e)) return 1e9f;
    return p.z;
}

TEST_F(TerrainTest, CollisionMatchesTheMeshAndIsReplaced) {
    // The terrain makes its collision actor in its constructor and so needs a physics world first.
    // Declared before the terrain, the world is also destroyed after it.
    phystest::WorldScope w(false);
    NxScene* scene = EPhysicsWorld::GetScene();
    // Actors are counted against this number, so the test does not depend on what else the scene
    // holds.
    const uint32_t before = scene->getNbActors();
    ETerrain t{ETerrainTiles::NoThread{}};
    ASSERT_NE(t.GetCollisionActor(), nullptr);
    EXPECT_EQ(scene->getNbActors(), before + 1);
    // Flat collision before the first grid: 12768/780 - 15.64 m.
    EXPECT_NEAR(GroundAt(100, 100), (12768.0f / 780 - 15.64f) * 50, 0.1f);

    // The sample 20000 is the level where mesh and collision meet: 20000 * 0.064 - 2062 = -782 for
    // the mesh, and -15.64 m * 50 = -782 for the collision.
    std::vector<uint16_t> grid(513 * 513, 20000);
    t.BuildSurface(grid.data(), 513, 513);
    EXPECT_EQ(scene->getNbActors(), before + 1) << "the previous actor is released";
    // At grid points (64 units apart) the ground is the mesh's -782.
    for (auto [x, y] :
         {std::pair{0.0f, 0.0f}, std::pair{-16384.0f + 128, 16384.0f - 128}, std::pair{640.0f, -1280.0f}})
        EXPECT_NEAR(GroundAt(x, y), -782.0f, 0.1f) << x << "," << y;
    // Vertex (0, 0) of tile (8, 8) stands at the world origin, 1024 - 1024 = 0 on both axes, which
    // is one of the points the rays above have probed.
    const Vertex v = GetVertex(*t.GetTileMesh(Index(8, 8)), 0, 0);
    EXPECT_FLOAT_EQ(v.pos[2] - 2062.0f, -782.0f);

    // A step: the east half higher by 780 samples = 1 m = 50 units.
    for (int y = 0; y < 513; ++y)
        for (int x = 257; x < 513; ++x) grid[size_t(y) * 513 + size_t(x)] = 20780;
    // Only the collision is built again here; the mesh keeps the flat ground.
    t.BuildCollision(grid.data(), 513, 513);
    // Column 256 lies at x = 0 and column 257 at x = 64, so the slope of the step lies between
    // them. The probes at 8000 and -8000 are far from it, on level ground.
    EXPECT_NEAR(GroundAt(8000, 0), -732.0f, 0.1f);
    EXPECT_NEAR(GroundAt(-8000, 0), -782.0f, 0.1f);
    EXPECT_EQ(scene->getNbActors(), before + 1);
}

// ---------------------------------------------------------------------------------------
// Construction and materials

TEST_F(TerrainTest, ConstructionTechniquesDefaultsAndCallbacks) {
    // Other objects may be registered too, so the counts are compared with their values from
    // before. They must rise by one with the terrain and return when it is destroyed, or a
    // callback would reach a dead object.
    const int lost = Vision::Callbacks.OnGraphicsResourcesLost.GetCallbackCount();
    const int restored = Vision::Callbacks.OnGraphicsResourcesRestored.GetCallbackCount();
    // The techniques are made inside the constructor, so recording has to start before it. It
    // stops right after, which leaves only the construction in the record.
    Vision::Recorder.Clear();
    Vision::Recorder.SetEnabled(true);
    {
        ETerrain t{ETerrainTiles::NoThread{}};
        Vision::Recorder.SetEnabled(false);
        EXPECT_EQ(Vision::Callbacks.OnGraphicsResourcesLost.GetCallbackCount(), lost + 1);
        EXPECT_EQ(Vision::Callbacks.OnGraphicsResourcesRestored.GetCallbackCount(), restored + 1);
        EXPECT_TRUE(Vision::Callbacks.OnGraphicsResourcesLost.IsRegistered(&t));
        // The index is made of two bits, 1 for mirrored in x and 2 for mirrored in y. The
        // borrowing tests count on this order.
        const char* names[4] = {"terrain", "terrain_mirror_x", "terrain_mirror_y", "terrain_mirror_xy"};
        for (int i = 0; i < 4; ++i) {
            ASSERT_NE(t.GetTechnique(i), nullptr) << names[i];
            EXPECT_STREQ(t.GetTechnique(i)->GetName(), names[i]);
            EXPECT_STREQ(t.GetTechnique(i)->GetParamText(), "specexp=0.0000;specmul=1.0000");
            const VisRecordedEvent_t* e = Vision::Recorder.FindLast(VREC_TECHNIQUE, names[i]);
            ASSERT_NE(e, nullptr) << names[i];
            EXPECT_EQ(e->text, "specexp=0.0000;specmul=1.0000");
        }
        EXPECT_NE(t.GetDefaultDiffuse(), nullptr);
        EXPECT_EQ(t.GetDefaultNormal(), Vision::TextureManager.GetNeutralNormalMapTexture());
        // A tile that shows the neutral normal map draws without reading it.
        EXPECT_EQ(t.GetTileMesh(40)->GetMeshBuffer()->GetDefaultTechnique(), t.GetFlatTechnique(0));
    }
    EXPECT_EQ(Vision::Callbacks.OnGraphicsResourcesLost.GetCallbackCount(), lost);
    EXPECT_EQ(Vision::Callbacks.OnGraphicsResourcesRestored.GetCallbackCount(), restored);
}

TEST_F(TerrainTest, SceneSpecularSettingsRenewMaterialsOnlyInTheEditor) {
    // Unlike a terrain on its own, which starts with a multiplier of 1, the scene's terrain takes
    // its specular values from the scene.
    scenetest::ScopedScene scene;
    ETerrain* t = scene->GetTerrain();
    t->UpdateMaterials(); // as the map reader does
    EXPECT_STREQ(t->GetTechnique(0)->GetParamText(), "specexp=0.0000;specmul=0.1000");
    scene->SetTerrainSpecularExponent(12.5f);
    EXPECT_STREQ(t->GetTechnique(0)->GetParamText(), "specexp=0.0000;specmul=0.1000") << "game: kept";
    EScene::SetEditorRunning(true);
    // Techniques are renewed only while the editor runs. The exponent 12.5 set earlier in game
    // mode shows up now as well, so the setter had stored it and had only left the materials
    // alone. Looking at technique 3 shows that the mirrored variants are renewed too.
    scene->SetTerrainSpecularMultiplier(0.25f);
    EXPECT_STREQ(t->GetTechnique(3)->GetParamText(), "specexp=12.5000;specmul=0.2500");
}

// ---------------------------------------------------------------------------------------
// Requests and borrowing

TEST_F(TerrainTest, RequestTileTexturesTable) {
    // Walks through the answers of RequestTileTextures one after another; each step builds on the
    // slots left by the one before, so the order of the calls matters.
    ETerrainTiles tiles{ETerrainTiles::NoThread{}};
    VTextureObject *d = nullptr, *n = nullptr;
    EXPECT_FALSE(tiles.RequestTileTextures(8, 8, true, d, n)) << "no floor file";
    ASSERT_TRUE(tiles.LoadFloorFile(BLString(Floor({Index(8, 8), Index(9, 8)}).c_str())));

    // The file has no data for this tile. The call still returns true, with a null diffuse, so
    // that the caller takes away whatever the tile showed.
    EXPECT_TRUE(tiles.RequestTileTextures(0, 0, true, d, n)) << "offset 0";
    EXPECT_EQ(d, nullptr);
    EXPECT_FALSE(tiles.RequestTileTextures(8, 8, false, d, n)) << "unslotted, invisible";
    ASSERT_TRUE(tiles.RequestTileTextures(8, 8, true, d, n)) << "first free slot";
    // Tile and slot point at each other: the tile holds the slot's address and the slot the tile's
    // column and row. Both sides have to change together.
    EXPECT_EQ(tiles.GetTile(Index(8, 8)).mSlot.load(), &tiles.GetSlot(0));
    EXPECT_EQ(tiles.GetSlot(0).mState, ETerrainTiles::kRequested);
    EXPECT_EQ(tiles.GetSlot(0).mColumn, 8);
    EXPECT_EQ(tiles.GetSlot(0).mRow, 8);
    EXPECT_EQ(d, tiles.GetSlot(0).mDiffuse);
    // The texture object exists as soon as the slot is requested, before any of its data has been
    // read.
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->GetFilename(), "floor_diffuse_TODO");
    EXPECT_EQ(d->GetTextureFormat(), VTF_DXT5);
    // Nothing has changed for a visible tile that already holds a slot, so the caller has nothing
    // to apply.
    EXPECT_FALSE(tiles.RequestTileTextures(8, 8, true, d, n)) << "slotted, visible";
    ASSERT_TRUE(tiles.RequestTileTextures(9, 8, true, d, n));
    EXPECT_EQ(tiles.GetTile(Index(9, 8)).mSlot.load(), &tiles.GetSlot(1));
    ASSERT_TRUE(tiles.RequestTileTextures(8, 8, false, d, n)) << "slotted, invisible";
    EXPECT_EQ(d, nullptr);
    // Leaving the view breaks the link on both sides and clears the position. The call returns
    // true with a null diffuse so that the mesh stops showing a texture that will soon serve
    // another tile.
    EXPECT_EQ(tiles.GetTile(Index(8, 8)).mSlot.load(), nullptr);
    EXPECT_EQ(tiles.GetSlot(0).mState, ETerrainTiles::kFree);
    EXPECT_EQ(tiles.GetSlot(0).mColumn, 0);
    EXPECT_EQ(tiles.GetSlot(0).mRow, 0);
    // The freed slot is the first free one again and keeps its textures.
    VTextureObject* kept = tiles.GetSlot(0).mDiffuse;
    ASSERT_TRUE(tiles.RequestTileTextures(8, 8, true, d, n));
    EXPECT_EQ(d, kept);

    EScene::SetEditorRunning(true);
    // In the editor the textures come from the tile's own fields and not from a slot. The answer
    // is false, yet d is still filled in.
    EXPECT_FALSE(tiles.RequestTileTextures(9, 8, true, d, n)) << "editor";
    EXPECT_EQ(d, tiles.GetTile(Index(9, 8)).mDiffuse);
}

TEST_F(TerrainTest, NormalTexturesOnlyFromLightingDetailFour) {
    BLVariable* detail = GetVariableManager()->Find("start_lightingdetail");
    ASSERT_NE(detail, nullptr);
    // The variable is global, so its value is put back at the end for the tests that follow.
    const int old = detail->GetInt();
    const std::string floor = Floor({Index(8, 8)});
    for (int level : {3, 4}) {
        detail->SetInt(level);
        // A slot keeps the textures it once made, so each level gets a new terrain whose slots are
        // filled under that level.
        ETerrain t{ETerrainTiles::NoThread{}};
        t.LoadFloor(BLString(floor.c_str()));
        t.UpdateVisibility(Tiles(8, 8, 8, 8));
        VisMeshBuffer_cl* mb = t.GetTileMesh(Index(8, 8))->GetMeshBuffer();
        // If the library had no separate flat variant, both branches below would compare against
        // the same technique and prove nothing.
        ASSERT_NE(t.GetFlatTechnique(0), t.GetTechnique(0)) << "the library's flat-ground variant";
        if (level < 4) {
            EXPECT_EQ(mb->GetChannelTexture(1), t.GetDefaultNormal());
            EXPECT_EQ(t.GetTiles().GetSlot(0).mNormal, nullptr);
            EXPECT_EQ(mb->GetDefaultTechnique(), t.GetFlatTechnique(0)) << "nothing to read in the map";
        } else {
            ASSERT_NE(mb->GetChannelTexture(1), nullptr);
            EXPECT_STREQ(mb->GetChannelTexture(1)->GetFilename(), "floor_normal_TODO");
            EXPECT_EQ(mb->GetChannelTexture(1)->GetTextureFormat(), VTF_DXT1);
            EXPECT_EQ(mb->GetDefaultTechnique(), t.GetTechnique(0)) << "the tile's own normal map";
        }
    }
    detail->SetInt(old);
}

// What a tile's mesh shows: its diffuse texture and the mirroring as 0 to 3.
struct Shown {
    VTextureObject* diffuse;
    int technique;
};

// The plain and the flat technique of the same index count as equal, because only the mirroring
// matters to the borrowing tests. A technique from neither set gives -1, which no test expects.
Shown ShownBy(const ETerrain& t, int c, int r) {
    VisMeshBuffer_cl* mb = t.GetTileMesh(Index(c, r))->GetMeshBuffer();
    int tech = -1;
    for (int i = 0; i < 4; ++i)
        if (mb->GetDefaultTechnique() == t.GetTechnique(i) ||
            mb->GetDefaultTechnique() == t.GetFlatTechnique(i))
            tech = i;
    return {mb->GetChannelTexture(0), tech};
}

TEST_F(TerrainTest, BorrowingMirrorsTheNearestLoadedTile) {
    ETerrain t{ETerrainTiles::NoThread{}};
    t.LoadFloor(BLString(Floor({Index(5, 5)}).c_str()));
    // Layout 1: rows 4..6, columns 3..8 visible; only (5, 5) has data.
    t.UpdateVisibility(Tiles(3, 4, 8, 6));
    // Nothing has been streamed at this point. A tile can lend its texture as soon as it holds a
    // slot, so a borrower shows the picture at the moment the upload fills it.
    VTextureObject* own = t.GetTiles().GetSlot(0).mDiffuse;
    ASSERT_NE(own, nullptr);
    struct Case {
        int c, r, technique;
    };
    // The column distance to the donor sets bit 1 when odd, and the row distance sets bit 2. (4,
    // 4) is one away on both axes and gives 3, while (3, 6) is two columns and one row away and
    // gives 2. Mirroring at each odd step makes the edges of neighbours meet in the same texels.
    for (const Case& k : {Case{5, 5, 0}, Case{4, 5, 1}, Case{3, 5, 0}, Case{6, 5, 1}, Case{8, 5, 1},
                          Case{5, 4, 2}, Case{5, 6, 2}, Case{4, 4, 3}, Case{6, 6, 3}, Case{3, 6, 2}}) {
        const Shown s = ShownBy(t, k.c, k.r);
        EXPECT_EQ(s.diffuse, own) << k.c << "," << k.r;
        EXPECT_EQ(s.technique, k.technique) << k.c << "," << k.r;
    }
    // Column 9 and row 7 lie just outside the visible rectangle, next to tiles that do borrow.
    EXPECT_EQ(ShownBy(t, 9, 5).diffuse, t.GetDefaultDiffuse()) << "invisible takes nothing";
    EXPECT_EQ(ShownBy(t, 5, 7).diffuse, t.GetDefaultDiffuse());

    // Layout 2: the loaded tile out of view: nobody has a donor, all show the defaults.
    t.UpdateVisibility(Tiles(0, 0, 2, 2));
    EXPECT_EQ(ShownBy(t, 1, 1).diffuse, t.GetDefaultDiffuse());
    EXPECT_EQ(t.GetTiles().GetSlot(0).mState, ETerrainTiles::kFree) << "left the view: slot freed";

    // Layout 3: a single column through the loaded tile: mirrored in y by row distance.
    t.UpdateVisibility(Tiles(5, 2, 5, 9));
    EXPECT_EQ(ShownBy(t, 5, 5).technique, 0);
    EXPECT_EQ(ShownBy(t, 5, 2).technique, 2);
    EXPECT_EQ(ShownBy(t, 5, 3).technique, 0);
    EXPECT_EQ(ShownBy(t, 5, 9).technique, 0);
    EXPECT_EQ(ShownBy(t, 5, 8).technique, 2);
    EXPECT_EQ(ShownBy(t, 5, 8).diffuse, t.GetTiles().GetSlot(0).mDiffuse);
}

TEST_F(TerrainTest, TheTwentySeventhVisibleTileBorrowsAndEditorKeepsOwnTextures) {
    // One tile more than there are texture slots. The pass goes row by row from the lowest, so the
    // last tile, (12, 8), is the one left without a slot although it has data in the file.
    std::vector<int> tiles;
    for (int r = 6; r <= 8; ++r)
        for (int c = 4; c <= 12; ++c) tiles.push_back(Index(c, r)); // 27 tiles
    ETerrain t{ETerrainTiles::NoThread{}};
    t.LoadFloor(BLString(Floor(tiles).c_str()));
    t.UpdateVisibility(Tiles(4, 6, 12, 8));
    ETerrainTiles& s = t.GetTiles();
    EXPECT_EQ(s.GetTile(Index(12, 8)).mSlot.load(), nullptr);
    EXPECT_NE(s.GetTile(Index(11, 8)).mSlot.load(), nullptr);
    // It borrows from its west neighbour (odd distance: mirrored in x).
    EXPECT_EQ(ShownBy(t, 12, 8).diffuse, s.GetTile(Index(11, 8)).mSlot.load()->mDiffuse);
    EXPECT_EQ(ShownBy(t, 12, 8).technique, 1);

    // In the editor the pass does nothing.
    EScene::SetEditorRunning(true);
    // The pause serves as a probe. A pass that ran would have let streaming go on again, and would
    // have freed the slot of (4, 6), which is no longer in view.
    s.Pause();
    t.UpdateVisibility(Tiles(0, 0, 0, 0));
    EXPECT_TRUE(s.IsPaused()) << "the pass did not run";
    EXPECT_NE(s.GetTile(Index(4, 6)).mSlot.load(), nullptr);
}

// ---------------------------------------------------------------------------------------
// Streaming

TEST_F(TerrainTest, StreamingStepsReadAndUploadTheTilesBlocks) {
    // A slot goes from kRequested to kRead in a stream step and to kUploaded in UploadReadyTiles.
    // A step looks at one tile, so a lap takes 256 steps, and at most 16 read jobs can wait for
    // their upload.
    ETerrain t{ETerrainTiles::NoThread{}};
    ETerrainTiles& s = t.GetTiles();
    ASSERT_FALSE(s.HasThread());
    std::vector<int> tiles;
    // Row 3 fills all 16 jobs, and the one tile in row 4 comes after it in the ring and finds none
    // free.
    for (int c = 0; c < 16; ++c) tiles.push_back(Index(c, 3));
    tiles.push_back(Index(0, 4)); // 17 tiles
    t.LoadFloor(BLString(Floor(tiles).c_str()));
    t.UpdateVisibility(Tiles(0, 3, 15, 4));
    for (int i = 0; i < 17; ++i) EXPECT_EQ(s.GetSlot(i).mState, ETerrainTiles::kRequested) << i;
    // One lap of the ring: 16 jobs read, the 17th tile stays requested.
    for (int i = 0; i < 256; ++i) ASSERT_TRUE(s.StreamStep());
    EXPECT_FALSE(s.IsResting()) << "a lap that read goes straight on";
    EXPECT_EQ(s.GetJobCount(), 16);
    EXPECT_EQ(s.GetJobBufferCount(), 16);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(s.GetSlot(i).mState, ETerrainTiles::kRead) << i;
    EXPECT_EQ(s.GetTile(Index(0, 4)).mSlot.load()->mState, ETerrainTiles::kRequested);
    // The upload frees the jobs and their buffers. Without it the next lap could not read the 17th
    // tile.
    t.UploadReadyTiles();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(s.GetSlot(i).mState, ETerrainTiles::kUploaded) << i;
    EXPECT_EQ(s.GetJobBufferCount(), 0) << "every read buffer goes with its upload";
    for (int i = 0; i < 256; ++i) ASSERT_TRUE(s.StreamStep());
    t.UploadReadyTiles();
    ETerrainTiles::TextureSlot* last = s.GetTile(Index(0, 4)).mSlot;
    EXPECT_EQ(last->mState, ETerrainTiles::kUploaded) << "read on the next lap";
    // A lap with nothing requested rests the thread, until a lap reads again.
    for (int i = 0; i < 255; ++i) ASSERT_TRUE(s.StreamStep());
    // The thread may rest only if a complete lap found nothing to read. After 255 steps a request
    // could still be waiting at the last tile, so the decision falls on step 256.
    EXPECT_FALSE(s.IsResting()) << "only a whole lap tells";
    ASSERT_TRUE(s.StreamStep());
    EXPECT_TRUE(s.IsResting());

    // The slot textures hold exactly the tile's blocks.
    const std::vector<uint8_t> bytes = floortest::TileBytes(Index(0, 4));
    const std::vector<uint8_t>& diffuse = last->mDiffuse->GetCompressedTopLevel();
    ASSERT_EQ(diffuse.size(), size_t(floortest::kDiffuse));
    // A tile's data is stored as base image, diffuse blocks, normal blocks. The slots hold only
    // the last two, so the comparison starts behind the base image.
    EXPECT_EQ(std::memcmp(diffuse.data(), bytes.data() + floortest::kBase, diffuse.size()), 0);
    // A tile from the first lap is compared as well, to show that jobs running side by side do not
    // mix up their data.
    ETerrainTiles::TextureSlot* first = s.GetTile(Index(3, 3)).mSlot;
    const std::vector<uint8_t> other = floortest::TileBytes(Index(3, 3));
    EXPECT_EQ(std::memcmp(first->mDiffuse->GetCompressedTopLevel().data(), other.data() + floortest::kBase,
                          size_t(floortest::kDiffuse)),
              0);
}

TEST_F(TerrainTest, LoadVisibleTilesNowWithoutThreadReadsEveryRequestedTile) {
    BLVariable* detail = GetVariableManager()->Find("start_lightingdetail");
    const int old = detail->GetInt();
    // Normal textures are made only from this level on, and the test compares them below.
    detail->SetInt(4);
    ETerrain t{ETerrainTiles::NoThread{}};
    t.LoadFloor(BLString(Floor({Index(2, 2), Index(3, 2)}).c_str()));
    t.UpdateVisibility(Tiles(2, 2, 3, 2));
    // With no thread to wait for, the call itself makes the stream steps and the uploads before it
    // returns.
    t.LoadVisibleTilesNow();
    ETerrainTiles& s = t.GetTiles();
    for (int c : {2, 3}) {
        ETerrainTiles::TextureSlot* slot = s.GetTile(Index(c, 2)).mSlot;
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->mState, ETerrainTiles::kUploaded);
        const std::vector<uint8_t> bytes = floortest::TileBytes(Index(c, 2));
        ASSERT_NE(slot->mNormal, nullptr);
        EXPECT_EQ(std::memcmp(slot->mNormal->GetCompressedTopLevel().data(),
                              bytes.data() + floortest::kBase + floortest::kDiffuse,
                              size_t(floortest::kNormal)),
                  0);
    }
    detail->SetInt(old);
}

TEST_F(TerrainTest, ShortTileDataEndsTheStepWithAnError) {
    // The file is cut after the table was checked, while the floor is open.
    ETerrain t{ETerrainTiles::NoThread{}};
    const std::string name = Floor({Index(1, 1)});
    t.LoadFloor(BLString(name.c_str()));
    // The offset passed the check at load, so the failure that follows comes from the read and not
    // from a refused table entry.
    ASSERT_NE(t.GetTiles().GetOffset(Index(1, 1)), 0u);
    // The table takes 4 + 256 * 4 = 1028 bytes and the only tile follows it. What remains holds
    // the base image and 100 bytes of the diffuse blocks, so the read of the diffuse ends short.
    std::filesystem::resize_file(mod.Path("floor.eft"), 1028 + floortest::kBase + 100);
    t.UpdateVisibility(Tiles(1, 1, 1, 1));
    bool ok = true;
    // 256 steps reach each tile once, so the loop is sure to come to tile (1, 1). It ends at the
    // first step that reports an error.
    for (int i = 0; i < 256 && ok; ++i) ok = t.GetTiles().StreamStep();
    EXPECT_FALSE(ok);
    // The slot does not move on to kRead, so half-read data never gets uploaded.
    EXPECT_EQ(t.GetTiles().GetTile(Index(1, 1)).mSlot.load()->mState, ETerrainTiles::kRequested);
}

TEST_F(TerrainTest, RealThreadStreamsTheVisibleTiles) {
    // Set before the terrain is made, since its constructor decides whether to start the thread.
    e_terrainthread.SetBool(true);
    ETerrain t;
    ETerrainTiles& s = t.GetTiles();
    if (!s.HasThread()) GTEST_SKIP() << "one processor: no streaming thread";
    // The fourth tile in view, (7, 7), has no data. The wait must leave it out, or it would never
    // end.
    t.LoadFloor(BLString(Floor({Index(6, 6), Index(7, 6), Index(6, 7)}).c_str()));
    t.UpdateVisibility(Tiles(6, 6, 7, 7));
    // The wait returns once the visible slotted tiles are uploaded and then pauses.
    auto done = std::async(std::launch::async, [&] { t.LoadVisibleTilesNow(); });
    // The wait runs in a second thread so that a hang shows up as a failure. The destructor of the
    // future would itself wait for that thread, which is why the process is ended instead of
    // returning.
    if (done.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "the wait for the visible tiles did not end";
        std::abort(); // the waiting thread cannot be taken back
    }
    EXPECT_TRUE(s.IsPaused());
    for (int i : {Index(6, 6), Index(7, 6), Index(6, 7)})
        EXPECT_EQ(s.GetTile(i).mSlot.load()->mState, ETerrainTiles::kUploaded) << i;
}

TEST_F(TerrainTest, ThreadReadErrorLeavesTheReadingToTheMainThread) {
    e_terrainthread.SetBool(true);
    ETerrain t;
    ETerrainTiles& s = t.GetTiles();
    if (!s.HasThread()) GTEST_SKIP() << "one processor: no streaming thread";
    t.LoadFloor(BLString(Floor({Index(1, 1), Index(2, 1)}).c_str()));
    // Cut the file while streaming is paused: the thread's next read fails.
    s.Pause();
    // The table stays whole and 100 bytes of tile data remain, so the floor still counts as open
    // while any read of a tile fails.
    std::filesystem::resize_file(mod.Path("floor.eft"), 1028 + 100);
    t.UpdateVisibility(Tiles(1, 1, 1, 1));
    // The thread fails at some moment after the pass, so the test polls for it, with a limit that
    // keeps it from hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!s.HasThreadFailed() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    ASSERT_TRUE(s.HasThreadFailed());
    EXPECT_EQ(s.GetThreadExitCode(), -1);
    t.LoadVisibleTilesNow(); // returns: the main thread tries itself
    // The main thread's own read fails on the same short file. The point is that the call comes
    // back, with the tile still requested, and does not wait for a thread that has ended.
    EXPECT_EQ(s.GetTile(Index(1, 1)).mSlot.load()->mState, ETerrainTiles::kRequested);
}

TEST_F(TerrainTest, DeviceResourcesLostAndRestored) {
    // A whole scene is needed here, because the scene supplies the heights when the resources are
    // restored.
    scenetest::ScopedScene scene;
    ETerrain& t = *scene->GetTerrain();
    t.LoadFloor(BLString(Floor({Index(4, 4)}).c_str()));
    t.UpdateVisibility(Tiles(4, 4, 4, 4));
    t.LoadVisibleTilesNow();
    VTextureObject* slotTexture = t.GetTiles().GetSlot(0).mDiffuse;
    ASSERT_NE(slotTexture, nullptr);
    // The test's own reference keeps the texture alive, so that its count can still be read after
    // the terrain has dropped its references.
    slotTexture->AddRef();
    const int refs = slotTexture->GetRefCount();
    VisCallbackManager_cl& cb = Vision::Callbacks;
    IVisCallbackDataObject_cl lost(&cb.OnGraphicsResourcesLost);
    cb.OnGraphicsResourcesLost.TriggerCallbacks(&lost);
    // On loss the terrain gives up the mesh contents, the slots and the slot textures, and the
    // tiles go back to the default texture, so that nothing points at a released one.
    EXPECT_EQ(t.GetTileMesh(Index(4, 4))->GetMeshBuffer()->GetVertexCount(), 0);
    EXPECT_EQ(ShownBy(t, 4, 4).diffuse, t.GetDefaultDiffuse());
    EXPECT_EQ(t.GetTiles().GetSlot(0).mState, ETerrainTiles::kFree);
    EXPECT_EQ(t.GetTiles().GetSlot(0).mDiffuse, nullptr);
    EXPECT_LT(slotTexture->GetRefCount(), refs) << "released";
    slotTexture->Release();

    // Changed while the resources are gone, so the height 64 found afterwards can only come from
    // building the surface anew. Sample 0 is the north-west corner, vertex (0, 16) of tile (0,
    // 15).
    scene->mHeights[0] = 1000;
    IVisCallbackDataObject_cl back(&cb.OnGraphicsResourcesRestored);
    cb.OnGraphicsResourcesRestored.TriggerCallbacks(&back);
    EXPECT_EQ(t.GetTileMesh(Index(4, 4))->GetMeshBuffer()->GetVertexCount(), 289);
    EXPECT_FLOAT_EQ(GetVertex(*t.GetTileMesh(Index(0, 15)), 0, 16).pos[2], 1000 * 0.064f)
        << "the scene rebuilt the surface";
    // The textures come back through the next pass.
    t.UpdateVisibility(Tiles(4, 4, 4, 4));
    t.LoadVisibleTilesNow();
    EXPECT_EQ(t.GetTiles().GetSlot(0).mState, ETerrainTiles::kUploaded);
}

// ---------------------------------------------------------------------------------------
// Floor file

TEST_F(TerrainTest, FloorFileBadFormsKeepTilesWithoutData) {
    // Replaces the file under the same name each time; the path cache is dropped so that the new
    // file is seen.
    auto put = [&](std::vector<uint8_t> bytes) {
        floortest::WriteFile(mod.Path("bad.eft").string(), bytes);
        os::InvalidatePathCache();
    };
    ETerrainTiles s{ETerrainTiles::NoThread{}};
    const BLString name("mod:bad.eft");

    put(floortest::FloorBytes({3}, 513));
    EXPECT_FALSE(s.LoadFloorFile(name)) << "magic";
    EXPECT_FALSE(s.HasFloorFile());
    put({});
    EXPECT_FALSE(s.LoadFloorFile(name)) << "0 bytes";
    EXPECT_FALSE(s.LoadFloorFile(BLString("mod:missing.eft")));

    // Tiles 3 and 4 have data. The cases below spoil only the entry of tile 5 and watch that tile
    // 3 is unaffected.
    std::vector<uint8_t> good = floortest::FloorBytes({3, 4});
    struct Case {
        const char* what;
        uint32_t offset; // for tile 5
    };
    // An offset counts only if it lies behind the table and the whole tile fits before the end of
    // the file. Otherwise the tile is treated as having no data, offset 0, and the load still
    // succeeds. The last two values also guard against a sum that overflows or a signed
    // comparison.
    for (const Case& c : {Case{"past the end", uint32_t(good.size())}, Case{"inside the table", 16},
                          Case{"tile cut short", uint32_t(good.size() - 100)}, Case{"all ones", 0xFFFFFFFFu},
                          Case{"negative", 0x80000000u}}) {
        std::vector<uint8_t> b = good;
        // The table starts after the 4 byte magic with 4 bytes per tile, so the entry of tile 5 is
        // at byte 24.
        floortest::PutU32(b, 4 + 5 * 4, c.offset);
        put(b);
        ASSERT_TRUE(s.LoadFloorFile(name)) << c.what;
        EXPECT_EQ(s.GetOffset(5), 0u) << c.what;
        EXPECT_NE(s.GetOffset(3), 0u) << c.what;
        EXPECT_FALSE(s.IsPaused());
    }
    // A table cut short: the tiles it does not reach have no data.
    std::vector<uint8_t> cut(good.begin(), good.begin() + 4 + 10 * 4 + 2);
    // The cut leaves the entries of tiles 0 to 9 and half of the next one. Tiles 3 and 4 keep
    // their entries, but their data is gone, so they end at 0 like the rest.
    put(cut);
    ASSERT_TRUE(s.LoadFloorFile(name));
    for (int i = 0; i < 256; ++i) EXPECT_EQ(s.GetOffset(i), 0u) << i;
}

// ---------------------------------------------------------------------------------------
// Dirty marks

TEST_F(TerrainTest, DirtyMarksClampPerAxisAndCommitIntoRegenerateFlags) {
    ETerrain t{ETerrainTiles::NoThread{}};
    ETerrainTiles& s = t.GetTiles();
    // Columns are (x + 16384) / 2048 rounded down and held within 0..15. Here x runs from below 0
    // up to 0.67 and y up to 8.14, which marks column 0 in rows 0 to 8.
    t.MarkDirtyInBox(VisBoundingBox_cl(VisVector_cl(-20000, -20000, 0), VisVector_cl(-15000, 300, 0)));
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            EXPECT_EQ(s.GetDirtyMark(Index(c, r)), c == 0 && r <= 8 ? 1 : 0) << c << "," << r;
    // 16000 falls into tile 15 and 90000 is pulled back to 15, so the mark lands on the corner
    // tile and not outside the table.
    t.MarkDirtyInBox(VisBoundingBox_cl(VisVector_cl(16000, 16000, 0), VisVector_cl(90000, 90000, 0)));
    EXPECT_EQ(s.GetDirtyMark(255), 1);
    // The commit turns each mark into bit 0 of the tile's flags and clears the mark, so a second
    // commit would not repeat it.
    s.CommitDirtyMarks();
    EXPECT_EQ(s.GetDirtyMark(0), 0);
    EXPECT_EQ(s.GetTile(0).mFlags & 1u, 1u);
    EXPECT_EQ(s.GetTile(Index(0, 9)).mFlags & 1u, 0u);
    t.ClearDirtyMarks();
    // Sets the flag on all 256 tiles, whether they were marked or not.
    t.RegenerateAll();
    for (int i = 0; i < 256; ++i) EXPECT_EQ(s.GetTile(i).mFlags & 1u, 1u) << i;
}

} // namespace

namespace {

std::vector<uint8_t> ReadBytes(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return ReadStreamAs(f);
}

TEST_F(TerrainTest, EditorLoadKeepsEveryTileResidentAndDropsTilesWithoutData) {
    // This must come before the load, which decides by the flag whether tiles get images and
    // textures of their own or wait for streaming slots.
    EScene::SetEditorRunning(true);
    ETerrainTiles s{ETerrainTiles::NoThread{}};
    ASSERT_TRUE(s.LoadFloorFile(BLString(Floor({Index(2, 3), Index(5, 0)}, "a.eft").c_str())));
    const ETerrainTiles::Tile& t = s.GetTile(Index(2, 3));
    ASSERT_NE(t.mBaseImage, nullptr);
    ASSERT_NE(t.mBase, nullptr);
    ASSERT_NE(t.mDiffuse, nullptr);
    ASSERT_NE(t.mNormal, nullptr);
    struct Tex {
        VTextureObject* t;
        const char* name;
        int size, format;
    };
    // In the editor a tile holds three textures at once: the uncompressed base at 512 and the two
    // compressed ones at 1024.
    for (const Tex& x : {Tex{t.mBase, "floor_basediffuse_TODO", 512, VTF_R8G8B8A8},
                         Tex{t.mDiffuse, "floor_diffuse_TODO", 1024, VTF_DXT5},
                         Tex{t.mNormal, "floor_normal_TODO", 1024, VTF_DXT1}}) {
        EXPECT_STREQ(x.t->GetFilename(), x.name);
        EXPECT_EQ(x.t->GetTextureWidth(), x.size);
        EXPECT_EQ(x.t->GetTextureFormat(), x.format) << x.name;
    }
    const std::vector<uint8_t> bytes = floortest::TileBytes(Index(2, 3));
    EXPECT_EQ(std::memcmp(t.mBaseImage->mPixels.get(), bytes.data(), size_t(floortest::kBase)), 0);
    EXPECT_EQ(std::memcmp(t.mNormal->GetCompressedTopLevel().data(),
                          bytes.data() + floortest::kBase + floortest::kDiffuse, size_t(floortest::kNormal)),
              0);
    // The base texture shows the pixel at (x 7, y 9): blue 7, green 9, red = tile index.
    EXPECT_EQ(t.mBase->GetTexel(7, 9), uint32_t(Index(2, 3)) << 24 | 9u << 16 | 7u << 8 | 255u);
    // A second file without (2, 3): the tile loses image and textures.
    ASSERT_TRUE(s.LoadFloorFile(BLString(Floor({Index(5, 0)}, "b.eft").c_str())));
    // The editor load starts from the new file alone. Keeping the old image would carry a tile
    // over from another floor into the next save.
    EXPECT_EQ(s.GetTile(Index(2, 3)).mBaseImage, nullptr);
    EXPECT_EQ(s.GetTile(Index(2, 3)).mDiffuse, nullptr);
    EXPECT_NE(s.GetTile(Index(5, 0)).mDiffuse, nullptr);
}

TEST_F(TerrainTest, SaveLoadSaveIsByteIdenticalAndAFailedSaveKeepsTheOldFile) {
    EScene::SetEditorRunning(true);
    ETerrainTiles s{ETerrainTiles::NoThread{}};
    const std::string a = Floor({Index(1, 1), Index(9, 12)}, "a.eft");
    ASSERT_TRUE(s.LoadFloorFile(BLString(a.c_str())));
    ASSERT_TRUE(s.SaveFloorFile(BLString("mod:b.eft")));
    os::InvalidatePathCache();
    const std::vector<uint8_t> original = ReadBytes(mod.Path("a.eft"));
    // Compares the saved file with one laid out by the test's own helper, so the order of the
    // tiles, the offsets and the size must all agree.
    EXPECT_EQ(ReadBytes(mod.Path("b.eft")), original) << "the writer's own layout";
    // The save writes into a .tmp file beside the target and then puts it in place, so none may be
    // left over.
    EXPECT_FALSE(std::filesystem::exists(mod.Path("b.eft.tmp")));

    // Over the open floor file: it stays open for reading.
    ASSERT_TRUE(s.SaveFloorFile(BLString(a.c_str())));
    EXPECT_TRUE(s.HasFloorFile());
    EXPECT_EQ(ReadBytes(mod.Path("a.eft")), original);
    // Reads the images back from the file that was just replaced, which shows that the floor file
    // in use is the new one.
    s.ReloadFloorFile();
    EXPECT_NE(s.GetTile(Index(9, 12)).mBaseImage, nullptr);

    // A write that fails half-way: the old file stays whole, composition paused.
    ETerrainTiles::SetSaveWriteLimit(1028 + floortest::kTile + 100);
    // The limit lets the table, the first tile and 100 bytes of the second through. By then a save
    // straight into the target would already have destroyed the old floor.
    EXPECT_FALSE(s.SaveFloorFile(BLString(a.c_str())));
    // The limit is static and would also cut the saves of later tests, so it is taken off at once.
    ETerrainTiles::SetSaveWriteLimit(-1);
    EXPECT_TRUE(s.IsPaused());
    EXPECT_EQ(ReadBytes(mod.Path("a.eft")), original);
    EXPECT_FALSE(std::filesystem::exists(mod.Path("a.eft.tmp")));

    EScene::SetEditorRunning(false);
    EXPECT_FALSE(s.SaveFloorFile(BLString("mod:c.eft"))) << "editor only";
}

} // namespace

namespace {

// Title and text of each message box, in the order shown. It is global because the handler is a
// plain function.
std::vector<std::pair<std::string, std::string>> g_boxes;
// Stands in for the real message box and answers OK, so that an import error does not stop the
// test run at a dialog.
int RecordBox(const std::string& text, const std::string& title, unsigned) {
    g_boxes.emplace_back(title, text);
    return os::IDOK;
}

// A 32-bit TGA header (pixels written separately).
std::vector<uint8_t> TgaHeader(int w, int h, int type = 2, int bits = 32, int idLength = 0,
                               uint8_t descriptor = 0) {
    // The 18 byte header stores width and height with the low byte first. Type 2 is uncompressed
    // true colour and type 10 the run-length packed form. The ID bytes after the header are filled
    // with 0xAB, so a reader that does not skip them gets visibly wrong pixels.
    std::vector<uint8_t> b(18, 0);
    b[0] = uint8_t(idLength);
    b[2] = uint8_t(type);
    b[12] = uint8_t(w), b[13] = uint8_t(w >> 8);
    b[14] = uint8_t(h), b[15] = uint8_t(h >> 8);
    b[16] = uint8_t(bits);
    b[17] = descriptor;
    b.resize(b.size() + size_t(idLength), 0xAB);
    return b;
}

class TerrainImportTest : public TerrainTest {
protected:
    void SetUp() override {
        TerrainTest::SetUp();
        // After the base SetUp, which turns the editor off.
        EScene::SetEditorRunning(true);
        g_boxes.clear();
        os::SetMessageBoxHandler(RecordBox);
        GetConsole()->Clear();
    }
    void TearDown() override {
        os::SetMessageBoxHandler(nullptr);
        TerrainTest::TearDown();
    }
    // A picture whose pixel (x, y from the top) is (x & 255, y & 255, x >> 8, y >> 8).
    std::string Picture(int w, int h, int idLength = 0, bool topFirst = false, int cutBytes = 0) {
        // Bit 0x20 of the descriptor says that the first line in the file is the top one; without
        // it the lines run from the bottom up. The pixel values follow the picture and not the
        // file, so both forms must import alike.
        std::vector<uint8_t> b = TgaHeader(w, h, 2, 32, idLength, topFirst ? 0x20 : 0);
        for (int line = 0; line < h; ++line) {
            const int y = topFirst ? line : h - 1 - line;
            for (int x = 0; x < w; ++x) {
                b.push_back(uint8_t(x));
                b.push_back(uint8_t(y));
                b.push_back(uint8_t(x >> 8));
                b.push_back(uint8_t(y >> 8));
            }
        }
        // Cutting at the end takes away what was written last, which in a bottom-first file are
        // the top lines.
        b.resize(b.size() - size_t(cutBytes));
        floortest::WriteFile(mod.Path("pic.tga").string(), b);
        os::InvalidatePathCache();
        return "mod:pic.tga";
    }
};

// The four bytes of a Picture pixel as one little-endian number. The low bytes repeat after 256
// pixels, so the high bytes are what tells x = 3 from x = 515.
uint32_t Px(int x, int y) {
    return uint32_t(x & 255) | uint32_t(y & 255) << 8 | uint32_t(x >> 8) << 16 | uint32_t(y >> 8) << 24;
}

TEST_F(TerrainImportTest, RefusalsShowTheirMessagesAndLeaveNoBaseImages) {
    ETerrainTiles s{ETerrainTiles::NoThread{}};
    // A good import comes first, so that there is an image whose removal can be seen. A picture of
    // 512 x 512 lands on tile (8, 7).
    ASSERT_TRUE(s.RebuildFromImport(BLString(Picture(512, 512).c_str())));
    ASSERT_NE(s.GetTile(Index(8, 7)).mBaseImage, nullptr);
    struct Case {
        std::vector<uint8_t> bytes;
        const char* text;
    };
    // An empty byte list stands for a file that does not exist. The others are headers without
    // pixels, so the refusal has to come from the header. A width of 0 divides by 512 but is
    // refused as well, and 65535 is one short of 128 * 512.
    for (const Case& c :
         {Case{{}, "Failed to open floor texture file"},
          Case{TgaHeader(1000, 512), "Floor texture width and height must be a multiple of 512"},
          Case{TgaHeader(0, 512), "Floor texture width and height must be a multiple of 512"},
          Case{TgaHeader(65535, 65535), "Floor texture width and height must be a multiple of 512"},
          Case{TgaHeader(512, 512, 10), "Floor texture is packed or not in 32 bit format"},
          Case{TgaHeader(512, 512, 2, 24), "Floor texture is packed or not in 32 bit format"}}) {
        g_boxes.clear();
        const char* name = "mod:missing.tga";
        if (!c.bytes.empty()) {
            floortest::WriteFile(mod.Path("bad.tga").string(), c.bytes);
            os::InvalidatePathCache();
            name = "mod:bad.tga";
        }
        EXPECT_FALSE(s.RebuildFromImport(BLString(name))) << c.text;
        ASSERT_EQ(g_boxes.size(), 1u) << c.text;
        EXPECT_EQ(g_boxes[0].first, "Import error");
        EXPECT_EQ(g_boxes[0].second, c.text);
        // The old images are freed before the new file is looked at, so a refused import leaves
        // the floor without them, with composition paused.
        EXPECT_EQ(s.GetTile(Index(8, 7)).mBaseImage, nullptr) << "freed before the import";
        EXPECT_TRUE(s.IsPaused());
    }
}

TEST_F(TerrainImportTest, PicturesAreCentredOnTheTileSquare) {
    ETerrain t{ETerrainTiles::NoThread{}};
    ETerrainTiles& s = t.GetTiles();
    // The picture covers two tiles by one. Centred in the 16 columns it takes 7 and 8, since (16 -
    // 2) / 2 = 7.
    ASSERT_TRUE(t.ImportFloor(BLString(Picture(1024, 512).c_str())));
    EXPECT_FALSE(s.IsPaused());
    int withImage = 0;
    for (int i = 0; i < 256; ++i) {
        withImage += s.GetTile(i).mBaseImage != nullptr;
        // Tiles outside the picture are flagged too, because the import replaces the whole floor
        // and they have to lose what they showed.
        EXPECT_EQ(s.GetTile(i).mFlags & 1u, 1u) << "regenerate " << i;
    }
    EXPECT_EQ(withImage, 2);
    const ETerrainTiles::Tile& left = s.GetTile(Index(7, 7));
    const ETerrainTiles::Tile& right = s.GetTile(Index(8, 7));
    ASSERT_NE(left.mBaseImage, nullptr);
    ASSERT_NE(right.mBaseImage, nullptr);
    // The log counts the rows differently: it prints 8 where the tile's row is 7. The src numbers
    // are the pixel in the picture where the tile begins.
    EXPECT_TRUE(prototest::ConsoleHas("processing tile 7.8 (src 0.0)"));
    EXPECT_TRUE(prototest::ConsoleHas("processing tile 8.8 (src 512.0)"));
    // Line k of a block is picture line k from the top.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{511, 0}, std::pair{3, 300}, std::pair{511, 511}}) {
        EXPECT_EQ(left.mBaseImage->mPixels[size_t(y) * 512 + size_t(x)], Px(x, y)) << x << "," << y;
        EXPECT_EQ(right.mBaseImage->mPixels[size_t(y) * 512 + size_t(x)], Px(512 + x, y)) << x << "," << y;
    }
    // The meshes show the tiles' own textures.
    EXPECT_EQ(t.GetTileMesh(Index(8, 7))->GetMeshBuffer()->GetChannelTexture(0), right.mDiffuse);
    EXPECT_EQ(t.GetTileMesh(Index(0, 0))->GetMeshBuffer()->GetChannelTexture(0), t.GetDefaultDiffuse());
}

// Three forms of the same picture on one tile set, each import replacing the one before.
TEST_F(TerrainImportTest, ImageIdOriginAndShortFiles) {
    ETerrainTiles s{ETerrainTiles::NoThread{}};
    struct Case {
        int idLength;
        bool topFirst;
        int cut;
    };
    for (const Case& c : {Case{5, false, 0}, Case{0, true, 0}, Case{0, false, 4 * 512 * 10 + 8}}) {
        ASSERT_TRUE(s.ImportFloorTexture(BLString(Picture(512, 512, c.idLength, c.topFirst, c.cut).c_str())));
        const ERawImage& img = *s.GetTile(Index(8, 7)).mBaseImage;
        EXPECT_EQ(img.mPixels[size_t(200) * 512 + 17], Px(17, 200)) << c.idLength << c.topFirst << c.cut;
        // A bottom-first file cut short lacks the picture's top lines: they read as zeros.
        EXPECT_EQ(img.mPixels[size_t(5) * 512 + 17], c.cut ? 0u : Px(17, 5))
            << c.idLength << c.topFirst << c.cut;
    }
}

TEST_F(TerrainImportTest, ApplyEditorTexturesKeepsOrEndsThePause) {
    ETerrain t{ETerrainTiles::NoThread{}};
    ETerrainTiles& s = t.GetTiles();
    // The mark is held back while the editor keeps the pause and becomes the regenerate flag only
    // when the pause ends, so the tile is composed once and not at each step in between.
    s.MarkDirty(3, 3);
    t.ApplyEditorTextures(true);
    EXPECT_TRUE(s.IsPaused());
    EXPECT_EQ(s.GetTile(Index(3, 3)).mFlags & 1u, 0u);
    t.ApplyEditorTextures(false);
    EXPECT_FALSE(s.IsPaused());
    EXPECT_EQ(s.GetTile(Index(3, 3)).mFlags & 1u, 1u);
    EXPECT_EQ(s.GetDirtyMark(Index(3, 3)), 0);
}

} // namespace
