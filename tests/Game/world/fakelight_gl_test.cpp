// Object lights and highlight rings on real GL: batches of the quad batcher drawn with
// their techniques over a dark picture and read back. A lightmap quad adds its texture
// times its colour where it lies and nowhere else, two lights of one texture cost one
// draw, a corona keeps its size on screen at any distance, and a ring lies over the
// picture at its screen position with the opacity it was given; a ground mark lays its
// texture over the picture by its own opacity.

#include "Game/prototypes/lightdefinition.h"
#include "Game/scene/EBloodSpot.h"
#include "Game/scene/EDirtSpot.h"
#include "Game/scene/quadbatcher.h"
#include "Game/world/highlightring.h"
#include "Game/world/lightsource.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vrenderloophelper.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "re_dodeziz/variable.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/platform/engine/gl_fixture.h"
#include "tests/platform/engine/media_fixture.h"
#include "tests/support/filebytes.h"

#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

std::vector<uint8_t> SourceMedia(const char* name) {
    std::ifstream f(std::string(Q4_SOURCE_MEDIA) + "/" + name, std::ios::binary);
    return ReadStreamAs<std::vector<uint8_t>>(f);
}

constexpr int kWidth = 64, kHeight = 48;
constexpr uint8_t kDark = 20; // the night picture's grey

// One colour all over, so that filtering leaves it exact.
VTextureObject* Plain(const char* name, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    uint8_t texels[4 * 4 * 4];
    for (int i = 0; i < 16; ++i)
        texels[i * 4] = r, texels[i * 4 + 1] = g, texels[i * 4 + 2] = b, texels[i * 4 + 3] = a;
    VTextureObject* t = Vision::TextureManager.Create2DTextureObject(name, 4, 4, 1, VTF_R8G8B8A8, 0);
    t->AddRef();
    EXPECT_TRUE(t->UpdateRect(0, 0, 0, 4, 4, 16, texels));
    return t;
}

class FakeLightGL : public MediaTest {
protected:
    VisionApp_cl app;
    OffscreenGL gl;

    void SetUp() override {
        MediaTest::SetUp();
        Vision::Shaders.ResetProgramCache();
        for (const char* f :
             {"shaders/MapElements.ShaderLib", "shaders/glsl/terrain.vert", "shaders/glsl/terrain.frag",
              "shaders/glsl/fakelight.vert", "shaders/glsl/fakelight.frag", "shaders/glsl/highlighting.vert"})
            streams.Put(f, SourceMedia(f));
        // Read afresh: a library loaded by another test without these files is kept
        // with passes that cannot draw.
        Vision::Shaders.UnloadShaderLibrary("shaders/MapElements");
        ASSERT_TRUE(Vision::Shaders.LoadShaderLibrary("shaders/MapElements"));
        gl.Start(app, kWidth, kHeight);
        if (!gl.Started()) return;
        detail = GetVariableManager()->Find("start_lightingdetail");
        oldDetail = detail ? detail->GetInt() : 0;
        if (detail) detail->SetInt(1);
        for (auto& r : resolution) {
            BLVariable* v = GetVariableManager()->Find(r.name);
            if (!v) {
                r.own = std::make_unique<BLVariable>(r.name, 0);
                v = r.own.get();
            }
            r.old = v->GetInt();
            v->SetInt(r.value);
        }
        scene = std::make_unique<scenetest::ScopedScene>();
        (*scene)->SetTimeOfDay(0, 0, 0); // night: lights at full brightness
        (*scene)->mQuadBatcher->SetEnabled(true);
        target = MakeTarget();
        camera = Vision::Contexts.GetMainRenderContext()->GetCamera();
        oldPosition = camera->GetPosition();
        oldRotation = camera->GetRotationMatrix();
        g_reports.clear();
    }
    void TearDown() override {
        if (gl.Started()) {
            lights.clear();
            scene.reset();
            target->Release();
            for (VTextureObject* t : textures) t->Release();
            camera->SetPosition(oldPosition);
            camera->SetRotationMatrix(oldRotation);
            if (detail) detail->SetInt(oldDetail);
            for (auto& r : resolution) {
                GetVariableManager()->Find(r.name)->SetInt(r.old);
                r.own.reset();
            }
        }
        Vision::Shaders.UnloadShaderLibrary("shaders/MapElements");
        if (app.IsEngineInitialized()) app.DeInitEngine();
        MediaTest::TearDown();
    }
    static VisRenderableTexture_cl* MakeTarget() {
        VisRenderableTexture_cl* t = nullptr;
        VisRenderableTextureConfig_t cfg;
        cfg.m_iWidth = kWidth, cfg.m_iHeight = kHeight, cfg.m_eFormat = VTF_R8G8B8A8;
        t = Vision::TextureManager.CreateRenderableTexture("<light probe>", cfg);
        t->AddRef();
        return t;
    }
    void Texture(const char* name, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        textures.push_back(Plain(name, r, g, b, a));
    }

    // Rebuilds the batches and draws the stage of every batch over the dark picture, seen
    // through the given camera (or straight down through an orthographic view of x
    // -200..200, y -150..150 when none). Answers the draw calls the stage cost.
    int Draw(unsigned int stage, bool ortho) {
        (*scene)->mQuadBatcher->Rebuild();
        VisMeshBufferObjectCollection_cl drawn;
        for (const char* t : batchNames)
            if (const EQuadBatch* b = (*scene)->mQuadBatcher->FindBatch(t))
                drawn.AppendEntry(b->GetMeshObject());
        VisRenderContext_cl context(ortho ? nullptr : camera, 90, 0, kWidth, kHeight);
        context.SetName("Probe");
        context.SetPriority(-10);
        context.SetClipPlanes(10.0f, 50000.0f);
        context.SetRenderTarget(0, target);
        context.SetClearColor(VColorRef(kDark, kDark, kDark, 255));
        int draws = -1;
        context.SetRenderHook([&](VisRenderContext_cl&) {
            if (ortho) {
                VisMatrix4x4_cl projection;
                projection(0, 0) = 1.0f / 200, projection(1, 1) = 1.0f / 150;
                projection(2, 2) = 1.0f / 2000, projection(2, 3) = 0.5f;
                Vision::Renderer.SetViewMatrix(VisMatrix4x4_cl());
                Vision::Renderer.SetProjectionMatrix(projection);
            }
            const int before = Vision::Renderer.GetDrawCallCount();
            Vision::RenderLoopHelper.RenderMeshBufferObjects(drawn, stage);
            draws = Vision::Renderer.GetDrawCallCount() - before;
        });
        Vision::Contexts.AddContext(&context);
        EXPECT_TRUE(app.RunFrame());
        Vision::Contexts.RemoveContext(&context);
        context.SetRenderTarget(0, nullptr);
        return draws;
    }
    // The probe's colour, 0..255 per channel; rows from the top.
    std::array<float, 3> Pixel(int x, int y) {
        float v[4] = {};
        EXPECT_TRUE(target->ReadTexel(x, kHeight - 1 - y, v));
        return {v[0] * 255.0f, v[1] * 255.0f, v[2] * 255.0f};
    }
    ELightSource& Light(const ELightDefinition& d) {
        lights.push_back(std::make_unique<ELightSource>(nullptr, &d));
        lights.back()->Update();
        EXPECT_TRUE(lights.back()->IsLit());
        return *lights.back();
    }

    BLVariable* detail = nullptr;
    int oldDetail = 0;
    struct Setting {
        const char* name;
        int value, old;
        std::unique_ptr<BLVariable> own;
    } resolution[2] = {{"r_xres", kWidth, 0, nullptr}, {"r_yres", kHeight, 0, nullptr}};
    std::unique_ptr<scenetest::ScopedScene> scene;
    VisRenderableTexture_cl* target = nullptr;
    std::vector<VTextureObject*> textures;
    std::vector<const char*> batchNames;
    std::vector<std::unique_ptr<ELightSource>> lights;
    VisContextCamera_cl* camera = nullptr;
    VisVector_cl oldPosition;
    VisMatrix3x3_cl oldRotation;
};

TEST_F(FakeLightGL, ALightmapQuadAddsItsTextureTimesItsColourAndTwoLightsCostOneDraw) {
    if (!gl.Started()) return;
    Texture("base:Textures/Lightmaps/lightmap0_nos3tc.tga", 200, 100, 50);
    ELightDefinition d;
    d.mCorona = d.mBillboard = false;
    d.mColor = 0xFF80FF40u;
    ELightSource& left = Light(d);
    ELightSource& right = Light(d);
    left.SetPosition(VisVector_cl(-100, 0, 0));  // covers x -200..0
    right.SetPosition(VisVector_cl(100, 50, 0)); // x 0..200, y -50..150
    batchNames = {"Lightmaps/lightmap0_nos3tc.tga"};
    EXPECT_EQ(Draw(32768, true), 1) << "one texture, one draw";
    for (const std::string& r : g_reports) ADD_FAILURE() << r;

    // Twin: background + texel x vertex colour (colour channel x k / 255, k = 255 at night).
    const float want[3] = {kDark + 200.0f * 0x80 / 255, kDark + 100.0f * 0xFF / 255,
                           kDark + 50.0f * 0x40 / 255};
    struct Probe {
        int x, y;
        bool lit;
    } probes[] = {
        {16, 24, true},  // inside the left quad
        {48, 10, true},  // inside the right quad (its upper part)
        {48, 44, false}, // below the right quad
        {8, 4, false},   // above the left quad
    };
    for (const Probe& p : probes) {
        const auto c = Pixel(p.x, p.y);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(c[size_t(k)], p.lit ? want[k] : kDark, 2.0f)
                << p.x << ", " << p.y << " channel " << k;
    }
}

TEST_F(FakeLightGL, AWindowPaneIsTintedWarm) {
    if (!gl.Started()) return;
    Texture("base:Textures/Lightmaps/rectangle2.tga", 200, 200, 200);
    ELightDefinition d;
    d.mCorona = d.mRadiate = d.mBillboard = false;
    d.mPolygonsOn = true;
    d.mDarkLight = true;
    d.mPolygons.resize(1);
    d.mPolygons[0].mPoints = {VisVector_cl(-100, -100, 0), VisVector_cl(100, -100, 0),
                              VisVector_cl(100, 100, 0), VisVector_cl(-100, 100, 0)};
    Light(d);
    batchNames = {"Lightmaps/rectangle2.tga"};
    EXPECT_EQ(Draw(32768, true), 1);
    const auto c = Pixel(32, 24);
    EXPECT_NEAR(c[0], kDark + 200.0f * 1.0f, 2.0f);
    EXPECT_NEAR(c[1], kDark + 200.0f * 0.9f, 2.0f);
    EXPECT_NEAR(c[2], kDark + 200.0f * 0.72f, 2.0f);
    const auto outside = Pixel(2, 2);
    EXPECT_NEAR(outside[0], kDark, 2.0f);
}

TEST_F(FakeLightGL, ACoronaKeepsItsSizeOnScreenAtAnyDistance) {
    if (!gl.Started()) return;
    Texture("base:Textures/Coronas/corona0.tga", 255, 255, 255);
    ELightDefinition d;
    d.mRadiate = d.mBillboard = false;
    d.mCoronaSize = 1000.0f;
    ELightSource& light = Light(d);
    light.mCoronaVisibility = 1.0f;
    batchNames = {"Coronas/corona0.tga"};
    int widths[2] = {};
    int i = 0;
    for (float distance : {1500.0f, 4000.0f}) {
        // Along the diagonal x = -y the sprite's turn stays the same.
        const VisVector_cl at(-distance / std::sqrt(2.0f), distance / std::sqrt(2.0f), 0);
        camera->SetPosition(at);
        camera->SetRotationMatrix(VisMath_cl::LookAt(at, VisVector_cl(0, 0, 0)));
        EXPECT_EQ(Draw(32768, false), 1);
        int lit = 0;
        for (int x = 0; x < kWidth; ++x)
            if (Pixel(x, kHeight / 2)[0] > kDark + 100) ++lit;
        widths[i++] = lit;
        EXPECT_NEAR(Pixel(kWidth / 2, kHeight / 2)[0], 255.0f, 2.0f) << "full intensity at the centre";
        EXPECT_NEAR(Pixel(2, 2)[0], kDark, 2.0f);
    }
    EXPECT_GT(widths[0], 10);
    EXPECT_LT(widths[0], kWidth - 8);
    EXPECT_NEAR(widths[0], widths[1], 1);
}

TEST_F(FakeLightGL, ARingLiesOverThePictureAtItsPlaceWithItsOpacity) {
    if (!gl.Started()) return;
    Texture("base:Textures/../gui/icons/highlighting/highlighting_01.dds", 255, 0, 0);
    EHighlightRing ring;
    ring.Show();
    ring.mOpacity = 0.5f;
    ring.mScreenX = 20, ring.mScreenY = 16;
    ring.mSize = 16;
    EHighlightRing::SetCursorSource([](int& x, int& y) {
        x = -1000, y = -1000;
        return true;
    });
    batchNames = {"../gui/icons/highlighting/highlighting_01.dds"};
    EXPECT_EQ(Draw(8388608, true), 1);
    EHighlightRing::SetCursorSource(nullptr);
    const auto inside = Pixel(20, 16);
    EXPECT_NEAR(inside[0], 0.5f * 255 + 0.5f * kDark, 2.0f);
    EXPECT_NEAR(inside[1], 0.5f * kDark, 2.0f);
    for (const auto& [x, y] : {std::pair{14, 10}, {25, 21}})
        EXPECT_GT(Pixel(x, y)[0], 100.0f) << x << ", " << y;
    for (const auto& [x, y] : {std::pair{10, 16}, {30, 16}, {20, 6}, {20, 26}})
        EXPECT_NEAR(Pixel(x, y)[0], kDark, 2.0f) << x << ", " << y;
}

TEST_F(FakeLightGL, AGroundMarkLiesOverThePictureByItsOpacity) {
    if (!gl.Started()) return;
    // Whichever of its three pictures a mark draws, it is one colour here.
    for (int i = 1; i <= 3; ++i) {
        Texture(("base:Textures/bloodspot0" + std::to_string(i) + ".dds").c_str(), 200, 0, 0);
        Texture(("base:Textures/burned_spot0" + std::to_string(i) + ".dds").c_str(), 0, 0, 200);
    }
    // The marks test themselves against the main view: it looks straight down at them.
    camera->SetPosition(VisVector_cl(0, 0, 1000));
    VisMatrix3x3_cl down;
    down.SetColumns(VisVector_cl(0, 0, -1), VisVector_cl(0, 1, 0), VisVector_cl(1, 0, 0));
    camera->SetRotationMatrix(down);
    struct Case {
        bool blood;
        float alpha;
        float want[3];
    };
    const Case cases[] = {
        {true, 0.5f, {kDark + (200 - kDark) * 0.5f, kDark * 0.5f, kDark * 0.5f}},
        {true, 0.0f, {kDark, kDark, kDark}},
        {false, 1.0f, {0, 0, 200}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<EBloodSpot> blood;
        std::unique_ptr<EDirtSpot> scorch;
        if (c.blood) {
            blood = std::make_unique<EBloodSpot>();
            blood->Init(nullptr, VisVector_cl(0, 0, 0, 1), 32, 60, true); // half-width 80
            blood->mAlpha = c.alpha;
            batchNames = {blood->mTexture.GetText()};
        } else {
            scorch = std::make_unique<EDirtSpot>();
            scorch->Init(nullptr, VisVector_cl(0, 0, 0, 1), 80, 180);
            scorch->mAlpha = c.alpha;
            batchNames = {scorch->mTexture.GetText()};
        }
        EXPECT_EQ(Draw(128, true), 1) << c.alpha;
        for (const std::string& r : g_reports) ADD_FAILURE() << r;
        const auto middle = Pixel(kWidth / 2, kHeight / 2);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(middle[size_t(k)], c.want[k], 3.0f) << c.blood << " " << k;
        // Far outside the mark the picture is untouched.
        EXPECT_NEAR(Pixel(1, 1)[0], kDark, 2.0f);
        EXPECT_NEAR(Pixel(1, 1)[2], kDark, 2.0f);
    }
}

} // namespace
