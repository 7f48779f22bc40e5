// The ground tiles' shaders on real GL: three flat tiles drawn into the four G-buffer
// targets, seen from straight above through an orthographic projection, and their texels
// read back: the diffuse target shows the tile texture's cells where they belong, the
// mirrored variant shows them flipped along x, and the normal target holds straight up.

#include "Game/world/terrain.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vrenderloophelper.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "tests/platform/engine/gl_fixture.h"
#include "tests/platform/engine/media_fixture.h"
#include "tests/support/filebytes.h"

#include <array>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

std::vector<uint8_t> TerrainSourceMedia(const char* name) {
    std::ifstream f(std::string(Q4_SOURCE_MEDIA) + "/" + name, std::ios::binary);
    return ReadStreamAs<std::vector<uint8_t>>(f);
}

using Rgb = std::array<uint8_t, 3>;
const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0}, kWhite{255, 255, 255};

// 4 x 4 texels in 2 x 2 cells: the first two rows (v < 0.5) red | green, the last two
// blue | yellow. Cell centres fall between two texels of the same colour, so filtering
// leaves the colours exact.
VTextureObject* Checker(const char* name, const Rgb (&cells)[4]) {
    uint8_t texels[4 * 4 * 4];
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const Rgb& c = cells[(y / 2) * 2 + x / 2];
            uint8_t* t = texels + (y * 4 + x) * 4;
            t[0] = c[0], t[1] = c[1], t[2] = c[2], t[3] = 255;
        }
    VTextureObject* t = Vision::TextureManager.Create2DTextureObject(name, 4, 4, 1, VTF_R8G8B8A8, 0);
    t->AddRef();
    EXPECT_TRUE(t->UpdateRect(0, 0, 0, 4, 4, 16, texels));
    return t;
}

class TerrainShadersGL : public MediaTest {
protected:
    VisionApp_cl app;
    OffscreenGL gl;

    void SetUp() override {
        MediaTest::SetUp();
        Vision::Shaders.ResetProgramCache();
        for (const char* f :
             {"shaders/MapElements.ShaderLib", "shaders/glsl/terrain.vert", "shaders/glsl/terrain.frag"})
            streams.Put(f, TerrainSourceMedia(f));
        ASSERT_TRUE(Vision::Shaders.LoadShaderLibrary("shaders/MapElements"));
        gl.Start(app, 64, 48);
        if (!gl.Started()) return;
        g_reports.clear();
    }
    void TearDown() override {
        if (app.IsEngineInitialized()) app.DeInitEngine();
        MediaTest::TearDown();
    }
    static VisRenderableTexture_cl* Target(const char* name, int format) {
        VisRenderableTextureConfig_t cfg;
        cfg.m_iWidth = 96, cfg.m_iHeight = 32, cfg.m_eFormat = format;
        VisRenderableTexture_cl* t = Vision::TextureManager.CreateRenderableTexture(name, cfg);
        t->AddRef();
        return t;
    }
};

TEST_F(TerrainShadersGL, DiffuseCellsMirroredVariantAndNormalsInTheGBuffer) {
    ETerrain terrain{ETerrainTiles::NoThread{}};
    terrain.BuildSurface(nullptr, 0, 0); // flat
    VTextureObject* checker = Checker("<checker>", {kRed, kGreen, kBlue, kYellow});
    VTextureObject* white = Checker("<white>", {kWhite, kWhite, kWhite, kWhite});

    // Tiles (8, 7), (9, 7) and (10, 7) lie side by side over x 0..6144, y -2048..0. The
    // middle one shows its neighbour's texture mirrored in x, as a borrowing tile does;
    // the last one has a texture of its own after two tiles drew with other textures. The
    // middle one draws with the variant for tiles without a normal map of their own, which
    // must write what the neutral map gives.
    struct Tile {
        int column;
        VTextureObject* texture;
        int mirror;
        bool flat;
    };
    const Tile tiles[3] = {{8, checker, 0, false}, {9, checker, 1, true}, {10, white, 0, false}};
    VisMeshBufferObjectCollection_cl drawn;
    for (const Tile& t : tiles) {
        ETerrainTileMesh* m = terrain.GetTileMesh(7 * 16 + t.column);
        ASSERT_NE(m, nullptr);
        m->GetMeshBuffer()->SetChannelTexture(t.texture, 0);
        m->GetMeshBuffer()->SetChannelTexture(terrain.GetDefaultNormal(), 1); // as the visibility pass does
        ASSERT_NE(terrain.GetFlatTechnique(t.mirror), terrain.GetTechnique(t.mirror));
        m->GetMeshBuffer()->SetDefaultTechnique(t.flat ? terrain.GetFlatTechnique(t.mirror)
                                                       : terrain.GetTechnique(t.mirror));
        drawn.AppendEntry(m->GetMeshObject());
    }

    VisRenderableTexture_cl* accumulation = Target("AccumulationBuffer", VTF_R8G8B8A8);
    VisRenderableTexture_cl* diffuse = Target("DiffuseBuffer", VTF_R8G8B8A8);
    VisRenderableTexture_cl* normal = Target("NormalBuffer", VTF_R8G8B8A8);
    VisRenderableTexture_cl* depthSpec = Target("DepthSpecBuffer", VTF_DEPTH_SPEC);
    VisRenderContext_cl context(nullptr, 90, 0, 96, 32);
    VisRenderContext_cl* gbuffer = &context;
    gbuffer->SetName("GBuffer");
    gbuffer->SetPriority(-10);
    gbuffer->SetRenderTarget(0, accumulation);
    gbuffer->SetRenderTarget(1, diffuse);
    gbuffer->SetRenderTarget(2, normal);
    gbuffer->SetRenderTarget(3, depthSpec);
    gbuffer->SetClearColor(VColorRef(0, 0, 0, 0));
    gbuffer->SetRenderHook([&](VisRenderContext_cl&) {
        // From straight above: world x 0..6144 and y -2048..0 fill the target; the flat
        // ground at z -782 lands in the middle of the depth range.
        VisMatrix4x4_cl projection;
        projection(0, 0) = 1.0f / 3072, projection(0, 3) = -1.0f;
        projection(1, 1) = 1.0f / 1024, projection(1, 3) = 1.0f;
        projection(2, 2) = 1.0f / 2000, projection(2, 3) = 782.0f / 2000;
        Vision::Renderer.SetViewMatrix(VisMatrix4x4_cl());
        Vision::Renderer.SetProjectionMatrix(projection);
        Vision::RenderLoopHelper.RenderMeshBufferObjects(drawn, VIS_ALL_STAGES);
    });
    Vision::Contexts.AddContext(gbuffer);
    ASSERT_TRUE(app.RunFrame());
    Vision::Contexts.RemoveContext(gbuffer);
    for (const std::string& r : g_reports)
        EXPECT_NE(r.find("default_terrain"), std::string::npos) << r; // no ground texture here

    // Texel rows count from the bottom: the upper half of a tile is its v < 0.5 half.
    struct Probe {
        int x, y;
        Rgb want;
        const char* where;
    };
    const Probe probes[] = {
        {8, 24, kRed, "own tile, upper left"},           {24, 24, kGreen, "own tile, upper right"},
        {8, 8, kBlue, "own tile, lower left"},           {24, 8, kYellow, "own tile, lower right"},
        {32 + 8, 24, kGreen, "mirrored, upper left"},    {32 + 24, 24, kRed, "mirrored, upper right"},
        {32 + 8, 8, kYellow, "mirrored, lower left"},    {32 + 24, 8, kBlue, "mirrored, lower right"},
        {64 + 8, 24, kWhite, "third tile, own texture"}, {64 + 24, 8, kWhite, "third tile, own texture"},
    };
    for (const Probe& p : probes) {
        float v[4];
        ASSERT_TRUE(diffuse->ReadTexel(p.x, p.y, v));
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(v[k], p.want[size_t(k)] / 255.0f, 2.0f / 255) << p.where << " channel " << k;
        ASSERT_TRUE(normal->ReadTexel(p.x, p.y, v));
        // Straight up, packed to 0..1; the neutral normal map's 128 is a hair over half.
        EXPECT_NEAR(v[0], 0.5f, 2.0f / 255) << p.where;
        EXPECT_NEAR(v[1], 0.5f, 2.0f / 255) << p.where;
        EXPECT_NEAR(v[2], 1.0f, 2.0f / 255) << p.where;
    }

    gbuffer->SetRenderHook(nullptr);
    for (int i = 0; i < 4; ++i) gbuffer->SetRenderTarget(i, nullptr);
    for (const Tile& t : tiles)
        terrain.GetTileMesh(7 * 16 + t.column)
            ->GetMeshBuffer()
            ->SetChannelTexture(terrain.GetDefaultDiffuse(), 0);
    for (VisRenderableTexture_cl* t : {accumulation, diffuse, normal, depthSpec}) t->Release();
    checker->Release();
    white->Release();
}

} // namespace
