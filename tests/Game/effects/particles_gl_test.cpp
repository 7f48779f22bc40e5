// Particle effects on real GL: a fire (added flames, a soft blended smoke) and a water jet
// drawn with the techniques of our particle shader library, looked at from the side over
// a dark background and read back. Each must change the pixels where it stands; the
// combined picture is left in Q4_SHOTS_DIR (when set) for a person to look at.

#include "particletestutil.h"

#include "Game/effects/EWaterJet.h"
#include "Game/routefinder/ERouteFinder.h"
#include "platform/engine/vapp.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vrenderloophelper.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "tests/platform/engine/gl_fixture.h"
#include "tests/support/filebytes.h"
#include "tests/support/pngwriter.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using fxtest::ParticleTest;

namespace {

// Small enough to read back quickly. At 600 x 400 world units, one pixel covers a little under two
// units.
constexpr int kWidth = 320, kHeight = 240;
constexpr uint8_t kBackground[3] = {20, 24, 32};

// The test's media, and the shader library and its programs from the source media.
class ShaderStreams : public fxtest::AnyTextureStreams {
public:
    // Names are brought to one form first: the device is stripped, backslashes are turned and
    // leading slashes are cut, so \shaders\x.vert becomes shaders/x.vert. Names containing a
    // shader extension are read from the source media and the rest go to the base class. The match
    // is case-sensitive. A shader file that cannot be opened returns false.
    bool ReadFile(const char* name, std::vector<uint8_t>& out) override {
        std::string n = VisFile_cl::StripDevice(name);
        for (char& c : n)
            if (c == '\\') c = '/';
        while (!n.empty() && n[0] == '/') n.erase(0, 1);
        const bool shader = n.find(".ShaderLib") != std::string::npos ||
                            n.find(".vert") != std::string::npos || n.find(".frag") != std::string::npos;
        if (!shader) return AnyTextureStreams::ReadFile(name, out);
        std::ifstream f(std::string(Q4_SOURCE_MEDIA) + "/" + n, std::ios::binary);
        if (!f) return false;
        AssignStream(out, f);
        return true;
    }
    // Reads the whole file to answer, so Exists() and ReadFile() cannot disagree about a name.
    bool Exists(const char* name) override {
        std::vector<uint8_t> bytes;
        return ReadFile(name, bytes);
    }
};

// The renderer's picture so far as the water jet sees it: a plain texture.
class NodeTextureHooks : public RendererParticleHooks {
public:
    // Borrowed: the reference is held by the fixture's textures list, which releases it in
    // TearDown().
    VTextureObject* node = nullptr;
    VTextureObject* GetRenderNodeTexture() override { return node; }
};

// Nothing stands in a jet's way.
class OpenSky : public ERouteFinder::ObstacleQueries {
public:
    // Reports no hit and leaves both output pointers untouched.
    bool FindFirstHit(const VisVector_cl&, const VisVector_cl&, int, int, uint32_t, Actor**, VisVector_cl*,
                      Actor*, Actor*) override {
        return false;
    }
};

// The jet's clock. It stands at namespace scope so that the time source, a lambda without
// captures, can read it, and a test moves time on by adding to it.
float gGameTime = 0.0f;

// Sets up an offscreen GL picture and offers MakeFire(), MakeJet(), Draw() and Picture() for use
// in that order. Without GL, SetUp() stops early with target null and the lists empty, so tests
// and TearDown() ask gl.Started() before they touch them.
class ParticlesGL : public ParticleTest {
protected:
    VisionApp_cl app;
    OffscreenGL gl;
    ShaderStreams shaderStreams;
    NodeTextureHooks hooks;
    OpenSky sky;

    void SetUp() override {
        ParticleTest::SetUp();
        // Comes after the base set-up, so these streams are the ones in place when the shader
        // library is loaded.
        Vision::File.SetStreamManager(&shaderStreams);
        // Programs and a library left by an earlier test would otherwise be reused, so both are
        // dropped and the library is read again through the streams above.
        Vision::Shaders.ResetProgramCache();
        Vision::Shaders.UnloadShaderLibrary("shaders/Particles");
        ASSERT_TRUE(Vision::Shaders.LoadShaderLibrary("shaders/Particles"));
        gl.Start(app, kWidth, kHeight);
        if (!gl.Started()) return;
        VisRenderableTextureConfig_t cfg;
        cfg.m_iWidth = kWidth, cfg.m_iHeight = kHeight, cfg.m_eFormat = VTF_R8G8B8A8;
        target = Vision::TextureManager.CreateRenderableTexture("<particle probe>", cfg);
        // The fixture's own reference, given back in TearDown().
        target->AddRef();
        // A soft white spot for flames and smoke, the stream's pale blue, and a picture
        // behind the jet that is the background's own colour.
        textures.push_back(Spot("base:/textures/particles/flame.dds"));
        textures.push_back(Plain("base:Textures/wstream.tga", 190, 215, 255, 220));
        textures.push_back(Plain("<node picture>", kBackground[0], kBackground[1], kBackground[2], 255));
        // Takes the last texture pushed, so the node picture has to stay at the end of the list.
        hooks.node = textures.back();
        RendererParticleHooks::Install(&hooks);
        gGameTime = 10.0f;
        EWaterJet::SetTimeSources([] { return gGameTime; }, [] { return 0.0f; });
        ERouteFinder::Get().SetObstacleQueries(&sky);
        WriteLayer("splash", "<birthrate value=\"50\"/>");
        WriteLayer("waterjet01", "<birthrate value=\"50\"/>");
    }
    void TearDown() override {
        // The jet goes first, while its clock, the obstacle queries and the hooks are still in
        // place. The manager follows, after which the pointers in fire must not be used. The hooks
        // are then cleared before the members they point to are destroyed, and the textures are
        // released while the engine is still up.
        jet.reset();
        ParticleManager::DestroyInstance();
        ERouteFinder::Get().SetObstacleQueries(nullptr);
        EWaterJet::SetTimeSources(nullptr, nullptr);
        RendererParticleHooks::Install(nullptr);
        if (gl.Started()) {
            target->Release();
            for (VTextureObject* t : textures) t->Release();
        }
        Vision::Shaders.UnloadShaderLibrary("shaders/Particles");
        // Checked on its own, because the engine may not have been initialised when GL did not
        // start.
        if (app.IsEngineInitialized()) app.DeInitEngine();
        ParticleTest::TearDown();
    }

    // A 4 x 4 texture of one colour: 16 texels of 4 bytes, so 16 bytes to a row. It is returned
    // with a reference that the caller must release.
    static VTextureObject* Plain(const char* name, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        std::vector<uint8_t> texels;
        for (int i = 0; i < 16; ++i) texels.insert(texels.end(), {r, g, b, a});
        VTextureObject* t = Vision::TextureManager.Create2DTextureObject(name, 4, 4, 1, VTF_R8G8B8A8, 0);
        t->AddRef();
        EXPECT_TRUE(t->UpdateRect(0, 0, 0, 4, 4, 16, texels.data()));
        return t;
    }
    static VTextureObject* Spot(const char* name) {
        constexpr int n = 16;
        std::vector<uint8_t> texels;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                // The squared distance from the centre, 1 at the rim of the circle. It is capped
                // because the corners lie further out: texel (0, 0) gives about 1.76, which would
                // make the alpha negative. Texel (7, 7) gives about 0.008 and an alpha of 253.
                const float r2 = std::min(1.0f, dx * dx + dy * dy);
                texels.insert(texels.end(), {255, 255, 255, uint8_t((1 - r2) * 255)});
            }
        VTextureObject* t = Vision::TextureManager.Create2DTextureObject(name, n, n, 1, VTF_R8G8B8A8, 0);
        t->AddRef();
        EXPECT_TRUE(t->UpdateRect(0, 0, 0, n, n, n * 4, texels.data()));
        return t;
    }

    // Flames (added, orange to red) and smoke (blended grey, a soft effect) rising from
    // (0, 150, -120), seen on the left of the picture.
    void MakeFire() {
        // Both effects are saved as emitter files and then created by name, so the picture also
        // depends on saving and loading the settings.
        ParticleEffectTemplate flames(BLString("testfire"));
        ParticleLayerSettings* f = flames.AddLayer();
        f->mBlending = 0;
        f->mTexture = "base:/textures/particles/flame.dds";
        // At 30 births a second and a life of about 1.2 s some 36 flames are alive, so the limit
        // of 60 does not cut the stream short. For the smoke, 12 x 2.5 = 30 stays below 40 in the
        // same way.
        f->mBirthRate = 30, f->mMaxParticles = 60;
        f->mLifetime = 1.2f, f->mLifetimeVariation = 0.3f;
        f->mSpeedStart = 90, f->mSpeedEnd = 40;
        f->mSizeStart = 45, f->mSizeEnd = 15;
        f->mDirectionVariation.Set(0.35f, 0.35f, 0.1f);
        // Colours over the particle's life: yellow-orange to dark red, fading out.
        f->mRed.Set(255.0f, {1.0f, 0.8f});
        f->mGreen.Set(255.0f, {0.5f, 0.1f});
        f->mBlue.Set(255.0f, {0.1f, 0.0f});
        f->mAlpha.Set(255.0f, {0.45f, 0.0f});
        ASSERT_TRUE(flames.Save(BLString("base:Emitters/testfire.xml")));
        ParticleEffectTemplate smoke(BLString("testsmoke"));
        smoke.SetSoft(true);
        ParticleLayerSettings* s = smoke.AddLayer();
        s->mBlending = 1;
        s->mTexture = "base:/textures/particles/flame.dds";
        s->mBirthRate = 12, s->mMaxParticles = 40;
        s->mLifetime = 2.5f, s->mLifetimeVariation = 0.5f;
        s->mSpeedStart = 110, s->mSpeedEnd = 60;
        s->mSizeStart = 60, s->mSizeEnd = 140;
        s->mRed.Set(255.0f, {0.3f, 0.25f});
        s->mGreen.Set(255.0f, {0.3f, 0.25f});
        s->mBlue.Set(255.0f, {0.33f, 0.27f});
        // Three points over the life: invisible at birth, half opaque in the middle and invisible
        // again at death, so puffs do not pop in or out.
        s->mAlpha.Set(255.0f, {0.0f, 0.5f, 0.0f});
        ASSERT_TRUE(smoke.Save(BLString("base:Emitters/testsmoke.xml")));
        for (const char* name : {"testfire", "testsmoke"}) {
            ParticleEffect* effect = Manager().CreateEffect(BLString(name));
            ASSERT_NE(effect, nullptr) << name;
            // The fifth letter tells the names apart: f for testfire, s for testsmoke. The smoke
            // starts 80 units above the flames.
            effect->SetPosition(VisVector_cl(0, 150, name[4] == 'f' ? -120.0f : -40.0f));
            // The manager owns the effect, and this list just remembers it for FireMeshes().
            fire.push_back(effect);
        }
        // Runs the particles on, so that both layers have something to draw when the picture is
        // taken.
        Frames(150);
    }

    // A grown jet from (0, -40, -120) towards -y, seen on the right of the picture.
    void MakeJet() {
        jet = std::make_unique<EWaterJet>(nullptr);
        jet->SetNozzle(VisVector_cl(0, -40, -120));
        // The target lies 250 units from the nozzle at the same height, well inside the 300 units
        // between the middle and the edge of the picture.
        jet->SetTarget(VisVector_cl(0, -290, -120));
        jet->SetElevation(20);
        jet->SetActive(true);
        // The clock jumps 100 s ahead between activation and the single Update(), so the jet is
        // seen at full length and not while it grows.
        gGameTime += 100.0f;
        jet->Update();
    }

    // The given mesh objects (all of their stage) drawn from x = -1000 looking along +x:
    // screen right is world -y, up is z; 600 x 400 units on the picture.
    void Draw(const std::vector<VisMeshBufferObject_cl*>& objects) {
        VisMeshBufferObjectCollection_cl drawn;
        for (VisMeshBufferObject_cl* o : objects) drawn.AppendEntry(o);
        VisRenderContext_cl context(nullptr, 90, 0, kWidth, kHeight);
        context.SetName("Probe");
        context.SetPriority(-10);
        context.SetClipPlanes(10.0f, 50000.0f);
        context.SetRenderTarget(0, target);
        context.SetClearColor(VColorRef(kBackground[0], kBackground[1], kBackground[2], 255));
        // The hook captures locals by reference. It runs inside RunFrame() below, and the context
        // is removed before this function returns, so those locals are still alive when it is
        // called.
        context.SetRenderHook([&](VisRenderContext_cl&) {
            VisMatrix4x4_cl view;
            // The rows are right = -y, up = z and depth = -x - 1000. The fire's place (0, 150,
            // -120) becomes (-150, -120, -1000).
            view(0, 0) = 0, view(0, 1) = -1, view(0, 2) = 0;
            view(1, 0) = 0, view(1, 1) = 0, view(1, 2) = 1;
            view(2, 0) = -1, view(2, 1) = 0, view(2, 2) = 0, view(2, 3) = -1000;
            VisMatrix4x4_cl projection;
            // A parallel projection, so size does not change with distance. The fire's (-150,
            // -120) becomes (-0.5, -0.6), which is pixel 80 from the left and row 192 from the
            // top. The jet runs from about pixel 181 to 315.
            projection(0, 0) = 1.0f / 300, projection(1, 1) = 1.0f / 200;
            // Depth -2000 maps to 0 and 2000 to 1, so the scene's -1000 lands at 0.25, inside the
            // range.
            projection(2, 2) = 1.0f / 4000, projection(2, 3) = 0.5f;
            Vision::Renderer.SetViewMatrix(view);
            Vision::Renderer.SetProjectionMatrix(projection);
            // Draws just the meshes registered for the particle stage, so a caller may pass in
            // objects of other stages too.
            Vision::RenderLoopHelper.RenderMeshBufferObjects(drawn, ParticleLayer::kRenderHook);
        });
        Vision::Contexts.AddContext(&context);
        EXPECT_TRUE(app.RunFrame());
        Vision::Contexts.RemoveContext(&context);
        // Lets go of the target before the local context is destroyed, because the fixture uses it
        // again for the next picture.
        context.SetRenderTarget(0, nullptr);
    }
    // The picture as bytes, rows from the top.
    std::vector<uint8_t> Picture() {
        std::vector<float> texels;
        EXPECT_TRUE(target->ReadBack(texels));
        std::vector<uint8_t> out(size_t(kWidth) * kHeight * 4);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                for (int k = 0; k < 4; ++k) {
                    // The read-back has its bottom row first, so row y from the top is found at
                    // kHeight - 1 - y.
                    const float v = texels[(size_t(kHeight - 1 - y) * kWidth + size_t(x)) * 4 + size_t(k)];
                    // Clamped first, since a value outside 0 to 1 would not fit the byte. Adding
                    // 0.5 rounds to the nearest step, so the background's 20 comes back as 20.
                    out[(size_t(y) * kWidth + size_t(x)) * 4 + size_t(k)] =
                        uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
                }
        return out;
    }
    // Pixels of the left or right half that are not the background.
    static int Changed(const std::vector<uint8_t>& picture, bool left, bool warm = false) {
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = left ? 0 : kWidth / 2; x < (left ? kWidth / 2 : kWidth); ++x) {
                const uint8_t* p = &picture[(size_t(y) * kWidth + size_t(x)) * 4];
                bool differs = false;
                // A channel has to be off by more than 12 to count, so small rounding differences
                // are not taken for drawing. Alpha is left out.
                for (int k = 0; k < 3; ++k) differs |= std::abs(int(p[k]) - int(kBackground[k])) > 12;
                // Warm means red is more than 40 above blue. That keeps the flames and leaves out
                // the smoke, whose grey has slightly more blue than red.
                if (differs && (!warm || p[0] > p[2] + 40)) ++n;
            }
        return n;
    }
    // Layers without a mesh object are skipped, so the caller checks the size to learn whether
    // both effects arrived.
    std::vector<VisMeshBufferObject_cl*> FireMeshes() const {
        std::vector<VisMeshBufferObject_cl*> out;
        for (ParticleEffect* effect : fire)
            for (int i = 0; i < effect->GetLayerCount(); ++i)
                if (ParticleLayer* layer = effect->GetLayer(i); layer && layer->GetMeshObject())
                    out.push_back(layer->GetMeshObject());
        return out;
    }

    VisRenderableTexture_cl* target = nullptr;
    std::vector<VTextureObject*> textures;
    // Borrowed from the particle manager and not deleted here.
    std::vector<ParticleEffect*> fire;
    std::unique_ptr<EWaterJet> jet;
};

TEST_F(ParticlesGL, AFireAndAWaterJetPutTheirPixelsOnTheScreen) {
    // Without GL there is nothing to draw, so the test ends here and passes.
    if (!gl.Started()) return;
    MakeFire();
    MakeJet();
    ASSERT_NE(jet->GetMeshObject(), nullptr);
    ASSERT_NE(jet->GetTechnique(), nullptr) << "the water stream's technique";
    // The stream's shader must sample the very texture that the installed hooks return, so the
    // pointers are compared.
    EXPECT_EQ(jet->GetTechnique()->GetShader(0)->GetSamplerTexture(
                  jet->GetTechnique()->GetShader(0)->GetSamplerIndexByName("RenderNodeTexture")),
              hooks.node);
    const std::vector<VisMeshBufferObject_cl*> fireMeshes = FireMeshes();
    // One layer from each of the two effects. This also stops the test when MakeFire() gave up
    // early, since a failed ASSERT there returns from that helper alone.
    ASSERT_EQ(fireMeshes.size(), 2u);
    for (VisMeshBufferObject_cl* mesh : fireMeshes) {
        ASSERT_NE(mesh->GetMeshBuffer()->GetDefaultTechnique(), nullptr) << "a technique of the library";
        EXPECT_GT(mesh->GetMeshBuffer()->GetPrimitiveCount(), 0);
    }

    Draw(fireMeshes);
    const std::vector<uint8_t> fireOnly = Picture();
    EXPECT_GT(Changed(fireOnly, true, true), 200) << "warm flame pixels on the left";
    // Together with the check on the left this shows that the view is the right way round: a
    // mirrored picture would fail both.
    EXPECT_EQ(Changed(fireOnly, false), 0) << "nothing of the fire on the right";

    Draw({jet->GetMeshObject()});
    // Draw() clears the target to the background, so nothing of the fire is left in this picture.
    const std::vector<uint8_t> jetOnly = Picture();
    EXPECT_GT(Changed(jetOnly, false), 150) << "the stream on the right";
    EXPECT_EQ(Changed(jetOnly, true), 0) << "nothing of the jet on the left";

    // Every mesh of the scene's particle stage: the fire, the stream and its sprays.
    std::vector<VisMeshBufferObject_cl*> all;
    for (int i = 0; i < VisMeshBufferObject_cl::GetObjectCount(); ++i)
        all.push_back(VisMeshBufferObject_cl::GetObject(i));
    // The sprays now add to the stream, so the counts below may grow but must not fall under those
    // of the separate pictures.
    Draw(all);
    const std::vector<uint8_t> both = Picture();
    EXPECT_GE(Changed(both, true), Changed(fireOnly, true));
    EXPECT_GE(Changed(both, false), Changed(jetOnly, false));
    // The picture is written when the variable is set, and a failed write then fails the test.
    if (const char* shots = std::getenv("Q4_SHOTS_DIR")) {
        EXPECT_TRUE(testsupport::WritePng(std::string(shots) + "/97-particles.png", kWidth, kHeight, both));
    }
}

} // namespace
