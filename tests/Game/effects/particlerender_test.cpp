/*
 * Checks how a particle layer turns its settings and live particles into a mesh buffer, a draw
 * path, a render order and, for luminous layers, a point light. A test fills ParticleLayerSettings
 * from Still(), hands them to Make(), which builds a one-layer effect through a template, then
 * runs Update() or FillVertices() and reads the result back from the mesh. Update() brings
 * particles to life, while FillVertices() rebuilds the vertices from the state they already have.
 * The r_fastparticles variable and the installed renderer hooks are shared by the whole process,
 * so they have to be set before the layer that depends on them is made.
 */
#include "particletestutil.h"

#include "platform/engine/vlight.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/variable.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

using fxtest::FullRenderer;
using fxtest::ParticleTest;

namespace {

// A renderer with both collections and its two lit techniques.
class LitRenderer : public FullRenderer {
public:
    // The member initialisers have run by now, so both techniques exist. The reference taken here
    // keeps them alive while layers come and go, and the destructor gives it back.
    LitRenderer() {
        alpha->AddRef();
        additive->AddRef();
    }
    ~LitRenderer() override {
        alpha->Release();
        additive->Release();
    }
    VCompiledTechnique* alpha = new VCompiledTechnique();
    VCompiledTechnique* additive = new VCompiledTechnique();
    VCompiledTechnique* GetParticleAlphaTechnique() override { return alpha; }
    VCompiledTechnique* GetParticleAdditiveTechnique() override { return additive; }
};

// Still particles of edge 20 at the layer's place, white with alpha 0.1 x 255.
ParticleLayerSettings Still() {
    // With direction and lifetime variation at zero and a speed curve of 1 x 0, particles stay
    // where they were born, so corners can be compared with exact numbers. The size curve is 20 x
    // 1 over the whole life. The birth rate is far above the particle limits used here: a frame of
    // 0.01 s asks for 1000, so one Update() fills a layer up to mMaxParticles.
    ParticleLayerSettings s;
    s.mDirectionVariation.Set(0, 0, 0);
    s.mLifetimeVariation = 0;
    s.mLifetime = 100;
    s.mSpeed.Set(1.0f, {0.0f, 0.0f});
    s.mSize.Set(20.0f, {1.0f, 1.0f});
    s.mBirthRate = 100000;
    return s;
}

// One vertex of the 24-byte plain layout: 12 bytes of position, 8 of texture coordinates and 4 of
// colour.
struct Vertex {
    VisVector_cl pos;
    float u, v;
    uint8_t color[4];
};

// Reads by byte offset, so it fits the 24-byte stride and not the 56-byte one of lit layers.
// Particle k owns vertices 4k to 4k + 3. The index is not checked, so the caller keeps it inside
// the buffer. memcpy avoids reading floats through a byte pointer.
Vertex PlainVertex(const VisMeshBuffer_cl& mesh, int i) {
    const uint8_t* at = mesh.GetVertexData() + size_t(i) * 24;
    float f[5];
    std::memcpy(f, at, 20);
    Vertex v{{f[0], f[1], f[2]}, f[3], f[4], {}};
    std::memcpy(v.color, at + 20, 4);
    return v;
}

void ExpectNear(const VisVector_cl& a, const VisVector_cl& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

class ParticleRenderTest : public ParticleTest {
protected:
    // Replaces the effect of an earlier call, so a layer or mesh reference from that call must not
    // be used after this one. The settings go into the template here, and a later change to s
    // needs another Make(). The effect starts at the origin, which is why expected corners are
    // often plain R and U sums.
    ParticleLayer& Make(const ParticleLayerSettings& s, bool soft = false) {
        mEffect = std::make_unique<ParticleEffect>();
        mEffect->SetPosition(VisVector_cl(0, 0, 0));
        ParticleEffectTemplate t(BLString("fx"));
        t.SetSoft(soft);
        t.AddLayer()->Assign(s);
        mEffect->InitFromTemplate(t);
        return *mEffect->GetLayer(0);
    }
    std::unique_ptr<ParticleEffect> mEffect;
};

} // namespace

// Covers both index forms, a triangle strip and a triangle list, chosen by r_fastparticles.
TEST_F(ParticleRenderTest, IndexFormsAndPrimitiveCounts) {
    BLVariable* fast = GetVariableManager()->Find("r_fastparticles");
    ASSERT_NE(fast, nullptr);
    EXPECT_TRUE(fast->GetBool());
    EXPECT_FALSE(fast->IsPersistent());
    struct Case {
        bool strip;
        int max, indices, primitives;
    };
    // A strip takes 4 indices per particle and 2 to join neighbours, so n particles need 6n - 2: 4
    // for one, 58 for ten. Its primitive count is the index count less 2, hence 2 and 56. A list
    // takes 6 per particle, so ten give 60 indices and 60 / 3 = 20 triangles.
    for (const Case& c : {Case{true, 1, 4, 2}, Case{true, 10, 58, 56}, Case{false, 10, 60, 20}}) {
        // Set before Make(), because the indices are laid down when the layer is created.
        fast->SetBool(c.strip);
        ParticleLayerSettings s = Still();
        s.mMaxParticles = c.max;
        ParticleLayer& layer = Make(s);
        layer.Update();
        const VisMeshBuffer_cl& mesh = *layer.GetMeshBuffer();
        EXPECT_EQ(mesh.GetIndexCount(), c.indices) << c.max;
        EXPECT_EQ(mesh.GetPrimitiveCount(), c.primitives) << c.max;
        EXPECT_EQ(mesh.GetPrimitiveType(),
                  c.strip ? MB_PRIMTYPE_INDEXED_TRISTRIP : MB_PRIMTYPE_INDEXED_TRILIST);
        EXPECT_EQ(mesh.GetVertexDescriptor().m_iStride, 24);
    }
    fast->SetBool(true);
    ParticleLayerSettings s = Still();
    s.mMaxParticles = 3;
    // No Update() is needed here: the indices depend on the particle limit and not on what is
    // alive. They are copied into a vector so that the comparison does not lean on the life of the
    // mesh.
    const std::vector<uint16_t> strip = [&] {
        const VisMeshBuffer_cl& mesh = *Make(s).GetMeshBuffer();
        return std::vector<uint16_t>(mesh.GetIndexData(), mesh.GetIndexData() + mesh.GetIndexCount());
    }();
    // Particle k gives 4k, 4k + 1, 4k + 3, 4k + 2. Between two particles the last index and the
    // next first one are doubled, as in 2, 2, 4, 4. The triangles across that join have two equal
    // corners and cover no area, so the quads stay separate in one strip.
    EXPECT_EQ(strip, (std::vector<uint16_t>{0, 1, 3, 2, 2, 4, 4, 5, 7, 6, 6, 8, 8, 9, 11, 10}));
    fast->SetBool(false);
    s.mMaxParticles = 2;
    const VisMeshBuffer_cl& list = *Make(s).GetMeshBuffer();
    EXPECT_EQ(std::vector<uint16_t>(list.GetIndexData(), list.GetIndexData() + list.GetIndexCount()),
              (std::vector<uint16_t>{1, 2, 3, 0, 1, 3, 5, 6, 7, 4, 5, 7}));
    // The variable outlives this test, so it goes back to the value found at the start.
    fast->SetBool(true);
}

TEST_F(ParticleRenderTest, QuadCornersFollowTheAlignment) {
    VisMatrix3x3_cl turned; // the layer turned a quarter round z
    turned.SetColumns(VisVector_cl(0, 1, 0), VisVector_cl(-1, 0, 0), VisVector_cl(0, 0, 1));
    struct Case {
        int alignment;
        // Corner 0 is enough to tell the alignments apart, since it mixes both axes with opposite
        // signs.
        VisVector_cl first; // c + R - U
    };
    // Edge 20: R and U are the two axes times 10. Alignments 0 and 1 use (0,0,1) and (0,1,0)
    // of the camera (unturned) or of the layer; 2 uses (0,0,1) and (-1,0,0); 3 the layer's
    // heading alone with (1,0,0) and (0,1,0); others the unturned axes.
    for (const Case& c : {Case{0, {0, -10, 10}}, Case{1, {10, 0, 10}}, Case{2, {0, 10, 10}},
                          Case{3, {10, -10, 0}}, Case{7, {0, -10, 10}}}) {
        ParticleLayerSettings s = Still();
        s.mAlignment = c.alignment;
        s.mMaxParticles = 1;
        ParticleLayer& layer = Make(s);
        // Turned after the layer is made but before Update(), so the vertices are built with the
        // new heading.
        mEffect->SetOrientation(turned);
        layer.Update();
        const VisMeshBuffer_cl& mesh = *layer.GetMeshBuffer();
        if (c.alignment == 3) {
            // (1,0,0) and (0,1,0) turned by the heading: (0,1,0) and (-1,0,0).
            ExpectNear(PlainVertex(mesh, 0).pos, VisVector_cl(0, 10, 0) - VisVector_cl(-10, 0, 0),
                       "alignment 3");
            continue;
        }
        // Alignment 1 as an example: the quarter turn leaves (0,0,1) alone and takes (0,1,0) to
        // (-1,0,0), so R = (0,0,10), U = (-10,0,0) and R - U = (10,0,10). Alignment 0 ignores the
        // turn and gives (0,-10,10).
        ExpectNear(PlainVertex(mesh, 0).pos, c.first, std::to_string(c.alignment).c_str());
    }
}

TEST_F(ParticleRenderTest, VerticesCarryCornersTextureAndColourAndTheBoxFollows) {
    ParticleLayerSettings s = Still();
    s.mMaxParticles = 1;
    s.mFlipV = 1;
    ParticleLayer& layer = Make(s);
    // Moved before the first Update(), in which the particle is born, so its centre is (5, 6, 7).
    mEffect->SetPosition(VisVector_cl(5, 6, 7));
    layer.Update();
    const VisMeshBuffer_cl& mesh = *layer.GetMeshBuffer();
    const VisVector_cl c(5, 6, 7), r(0, 0, 10), u(0, 10, 0);
    const Vertex v[4] = {PlainVertex(mesh, 0), PlainVertex(mesh, 1), PlainVertex(mesh, 2),
                         PlainVertex(mesh, 3)};
    ExpectNear(v[0].pos, c + r - u, "0");
    ExpectNear(v[1].pos, c + r + u, "1");
    ExpectNear(v[2].pos, c - r + u, "2");
    ExpectNear(v[3].pos, c - r - u, "3");
    // u end, v start / u start, v start / u start, v end / u end, v end; v flipped.
    const float uv[4][2] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(v[i].u, uv[i][0]) << i;
        EXPECT_FLOAT_EQ(v[i].v, uv[i][1]) << i;
        EXPECT_EQ(std::vector<int>(v[i].color, v[i].color + 4), (std::vector<int>{255, 255, 255, 25})) << i;
    }
    // The box is the centre plus and minus half the edge on the three axes. That includes x, where
    // this quad is flat: 5 - 10 = -5 and 5 + 10 = 15.
    ExpectNear(layer.GetBoundingBox().m_vMin, VisVector_cl(-5, -4, -3), "box min");
    ExpectNear(layer.GetBoundingBox().m_vMax, VisVector_cl(15, 16, 17), "box max");

    // Stretched along the distortion, and turned about the normal.
    s.mDistortionEnabled = 1;
    // Start and end are equal, so the stretch does not depend on the particle's age. The new
    // effect stands at the origin again, so the (5, 6, 7) from above plays no part in the expected
    // corner.
    s.mDistortionStart.Set(0, 0, 5), s.mDistortionEnd.Set(0, 0, 5);
    ParticleLayer& stretched = Make(s);
    stretched.Update();
    ExpectNear(PlainVertex(*stretched.GetMeshBuffer(), 0).pos, VisVector_cl(0, 20, -5), "distortion");
    s.mDistortionEnabled = 0;
    s.mRotationEnabled = 1;
    s.mRandomStartAngle = 0;
    ParticleLayer& turned = Make(s);
    turned.Update();
    // The angle is written straight into the particle and FillVertices() is called alone, so no
    // frame step comes between the two. A quarter turn takes the corner from (0, -10, 10) to (0,
    // 10, 10).
    turned.GetParticle(0).mAngle = 3.1415927f / 2;
    turned.FillVertices();
    ExpectNear(PlainVertex(*turned.GetMeshBuffer(), 0).pos, VisVector_cl(0, 10, 10), "rotation");
}

// The corners turn by the particle's angle in every quarter, on both sides of zero, far
// out and past the range where the turn is reduced by quarters.
TEST_F(ParticleRenderTest, CornersTurnByTheAngleInEveryQuarter) {
    ParticleLayerSettings s = Still();
    s.mMaxParticles = 1;
    s.mRotationEnabled = 1;
    s.mRandomStartAngle = 0;
    ParticleLayer& layer = Make(s);
    layer.Update();
    for (const float angle : {0.0f, 0.3f, 1.5707964f, 2.0f, 3.1415927f, 4.0f, 5.5f, -0.7f, -2.5f, -4.2f, 7.0f,
                              123.4f, -987.65f, 8191.0f, 20000.5f}) {
        layer.GetParticle(0).mAngle = angle;
        layer.FillVertices();
        // The corner r - u with r (0, 0, 10) and u (0, 10, 0) turned about (-1, 0, 0).
        const double c = std::cos(double(angle)), sn = std::sin(double(angle));
        const VisVector_cl expected(0, float(10 * sn - 10 * c), float(10 * c + 10 * sn));
        const VisVector_cl got = PlainVertex(*layer.GetMeshBuffer(), 0).pos;
        EXPECT_NEAR(got.y, expected.y, 1e-4f) << angle;
        EXPECT_NEAR(got.z, expected.z, 1e-4f) << angle;
        EXPECT_NEAR(got.x, 0.0f, 1e-4f) << angle;
    }
}

TEST_F(ParticleRenderTest, DeadParticlesLeaveTheLiveListByASwap) {
    ParticleLayerSettings s = Still();
    s.mMaxParticles = 3;
    s.mShape = 3;
    // Spreads the birth places. If the three shared one place, the centre check below could not
    // tell which of them moved to the front.
    s.mRadius.Set(100, 100, 100);
    ParticleLayer& layer = Make(s);
    layer.Update();
    ASSERT_EQ(layer.GetLiveListCount(), 3);
    // Copied before FillVertices() reorders the live list.
    const VisVector_cl third = layer.GetParticle(2).mPosition;
    layer.GetParticle(0).mExpired = 1;
    layer.FillVertices();
    EXPECT_EQ(layer.GetLiveListCount(), 2);
    // Two particles left: 6 x 2 - 2 = 10 strip indices, so 8 primitives. The count follows the
    // living particles, while the index buffer keeps its full size.
    EXPECT_EQ(layer.GetMeshBuffer()->GetPrimitiveCount(), 8);
    // Corners 0 and 2 are c + R - U and c - R + U, so their mean is the centre whatever the axes
    // are.
    const VisVector_cl centre =
        (PlainVertex(*layer.GetMeshBuffer(), 0).pos + PlainVertex(*layer.GetMeshBuffer(), 2).pos) * 0.5f;
    ExpectNear(centre, third, "the last took the first place");
    // No particle left: the box is the position plus and minus 1.
    layer.GetParticle(1).mExpired = layer.GetParticle(2).mExpired = 1;
    layer.FillVertices();
    EXPECT_EQ(layer.GetMeshBuffer()->GetPrimitiveCount(), 0);
    ExpectNear(layer.GetBoundingBox().m_vMin, VisVector_cl(-1, -1, -1), "empty box");
}

TEST_F(ParticleRenderTest, PathsLayoutsTexturesAndTechniques) {
    LitRenderer renderer;
    // Installed before the layers are made, since the path and technique are settled at creation.
    // The checks below run without an Update().
    RendererParticleHooks::Install(&renderer);
    struct Case {
        const char* texture;
        int haze, lighting, blending;
        bool soft;
        ParticleLayer::Path path;
        int stride;
        const char* technique; // plain path: the name asked for
        const char* normalMap; // lit path
    };
    // The rows show the order of the choices. Haze wins over lighting: heat.dds has both and takes
    // the distortion path. Lighting type 2 gives the lit path, and type 1 stays on the plain path
    // with ambient switched on. On the plain path the effect's soft flag picks the first half of
    // the name and blending the second, 0 for add and 1 for alpha. A texture ending in _c finds
    // its _n partner, and one without that ending gets the test normal map. An empty name falls
    // back to default.dds.
    for (const Case& c :
         {Case{"", 0, 0, 0, false, ParticleLayer::kPlainPath, 24, "hardparticle_add", nullptr},
          Case{"smoke.dds", 0, 1, 1, false, ParticleLayer::kPlainPath, 24, "hardparticle_alpha", nullptr},
          Case{"smoke.dds", 0, 0, 1, true, ParticleLayer::kPlainPath, 24, "softparticle_alpha", nullptr},
          Case{"smoke.dds", 0, 0, 0, true, ParticleLayer::kPlainPath, 24, "softparticle_add", nullptr},
          Case{"flame_c.dds", 0, 2, 0, false, ParticleLayer::kLitPath, 56, "", "flame_n.dds"},
          Case{"flame.dds", 0, 2, 1, false, ParticleLayer::kLitPath, 56, "", "_testnormal.tga"},
          Case{"heat.dds", 1, 2, 0, false, ParticleLayer::kDistortionPath, 24, "", nullptr}}) {
        ParticleLayerSettings s = Still();
        s.mTexture = c.texture;
        s.mHaze = uint8_t(c.haze);
        s.mLightingType = c.lighting;
        s.mBlending = c.blending;
        ParticleLayer& layer = Make(s, c.soft);
        const VisMeshBuffer_cl& mesh = *layer.GetMeshBuffer();
        EXPECT_EQ(layer.GetPath(), c.path) << c.texture;
        EXPECT_EQ(mesh.GetVertexDescriptor().m_iStride, c.stride) << c.texture;
        ASSERT_NE(mesh.GetChannelTexture(0), nullptr);
        const std::string base = mesh.GetChannelTexture(0)->GetFilename();
        EXPECT_NE(base.find(c.texture[0] ? c.texture : "textures/particles/default.dds"), std::string::npos)
            << base;
        // The lit and distortion rows expect an empty name here, because they do not ask for a
        // technique by name.
        EXPECT_STREQ(layer.GetTechniqueName().GetText(), c.technique) << c.texture;
        if (c.path == ParticleLayer::kPlainPath) {
            // The size is read from the main context, so the check holds at whatever resolution
            // the test runs.
            EXPECT_STREQ(layer.GetTechniqueParams().GetText(),
                         BLString("enable_ambient=%d;gScreenResolution=%d,%d;", c.lighting == 1 ? 1 : 0,
                                  Vision::Contexts.GetMainRenderContext()->GetWidth(),
                                  Vision::Contexts.GetMainRenderContext()->GetHeight())
                             .GetText());
        }
        if (c.path == ParticleLayer::kLitPath) {
            EXPECT_EQ(layer.GetTechnique(), c.blending ? renderer.alpha : renderer.additive);
            EXPECT_EQ(mesh.GetDefaultTechnique(), layer.GetTechnique());
            ASSERT_NE(mesh.GetChannelTexture(1), nullptr);
            EXPECT_NE(std::string(mesh.GetChannelTexture(1)->GetFilename()).find(c.normalMap),
                      std::string::npos);
        } else {
            EXPECT_EQ(mesh.GetChannelTexture(1), nullptr);
        }
        if (c.path == ParticleLayer::kDistortionPath) {
            EXPECT_EQ(mesh.GetDefaultTechnique(), nullptr);
        }
    }
    // The effect goes while its renderer is still installed. The hooks are then cleared so that
    // the next layer is made with no renderer.
    mEffect.reset();
    RendererParticleHooks::Install(nullptr);
    // Without the deferred renderer a lit layer is drawn on the plain path.
    ParticleLayerSettings s = Still();
    s.mLightingType = 2;
    EXPECT_EQ(Make(s).GetPath(), ParticleLayer::kPlainPath);
}

TEST_F(ParticleRenderTest, SoftTechniqueGetsTheDepthTexture) {
    // A library with the additive soft technique alone, whose single pass names both samplers, so
    // the test can see which one receives the depth texture.
    const char* library = R"(<ShaderLibrary><Effect name="softparticle_add"><Technique name="t">)"
                          R"(<Pass type="2" vertex="p.vert" fragment="p.frag"><Sampler name="BaseTexture"/>)"
                          R"(<Sampler name="DepthTexture"/></Pass></Technique></Effect></ShaderLibrary>)";
    {
        // The inner block closes the stream, so the text is on disk before the library is loaded.
        std::ofstream out(Disk("particles_test.ShaderLib"), std::ios::binary);
        out << library;
    }
    // The file has just been written, so earlier path lookups are dropped before the loader
    // searches for it.
    os::InvalidatePathCache();
    ASSERT_TRUE(Vision::Shaders.LoadShaderLibrary(Disk("particles_test.ShaderLib").c_str()));
    class DepthRenderer : public RendererParticleHooks {
    public:
        // The neutral normal map stands in for a depth buffer. Just the pointer is compared, so
        // its texels do not matter.
        VTextureObject* depth = Vision::TextureManager.GetNeutralNormalMapTexture();
        VTextureObject* GetDepthTexture() override { return depth; }
    } renderer;
    RendererParticleHooks::Install(&renderer);
    // Still() leaves the blending at its default. The technique is found because a soft layer with
    // that default asks for softparticle_add, the one effect in this library.
    ParticleLayer& layer = Make(Still(), true);
    ASSERT_NE(layer.GetTechnique(), nullptr);
    VCompiledShaderPass* pass = layer.GetTechnique()->GetShader(0);
    EXPECT_EQ(pass->GetSamplerTexture(pass->GetSamplerIndexByName("DepthTexture")), renderer.depth);
    EXPECT_NE(pass->GetSamplerTexture(pass->GetSamplerIndexByName("BaseTexture")), renderer.depth);
    // The effect belongs to the fixture and would outlive the local renderer, so it is dropped
    // first.
    mEffect.reset();
}

TEST_F(ParticleRenderTest, DrawOrderFilterBitsAndVisibility) {
    LitRenderer renderer;
    RendererParticleHooks::Install(&renderer);
    struct Case {
        int haze, lighting;
        unsigned int bit;
    };
    // Plain, lit and haze layers show themselves under different visibility bits, so separate
    // render passes can pick them out.
    for (const Case& c : {Case{0, 0, 1u}, Case{0, 2, 1u << 29}, Case{1, 0, 1u << 30}}) {
        ParticleLayerSettings s = Still();
        s.mPriority = 3;
        s.mHaze = uint8_t(c.haze);
        s.mLightingType = c.lighting;
        ParticleLayer& layer = Make(s);
        VisMeshBufferObject_cl& object = *layer.GetMeshObject();
        layer.Show();
        EXPECT_EQ(object.GetOrder(), 0x10000u);
        // The sub-order is the order value negated. With the effect's default priority it is -(3 x
        // 100) = -300.
        EXPECT_EQ(object.GetSubOrder(), -300);
        EXPECT_EQ(object.GetVisibleBitmask(), c.bit);
        layer.Hide();
        EXPECT_EQ(object.GetVisibleBitmask(), 0u);
        layer.Update(); // the first frame step starts the layer and shows it again
        EXPECT_EQ(object.GetVisibleBitmask(), c.bit);
    }
    // An owner with its own scale and offset (a child of a sub-effect layer).
    ParticleLayerSettings s = Still();
    s.mPriority = 3;
    ParticleLayer& layer = Make(s);
    mEffect->SetPriority(10.0f, -50);
    layer.SetRenderOrder();
    // 3 x 10 - 50 = -20, negated to 20.
    EXPECT_EQ(layer.GetMeshObject()->GetSubOrder(), 20);
    // A layer without an owning effect has no scale or offset, so its order is the bare priority.
    ParticleLayer lone;
    lone.Init(s);
    EXPECT_EQ(lone.GetOrderValue(), 3);
    // Scales read from a stored effect can be anything: the order stays in range.
    const struct {
        float scale;
        int offset;
        int order;
    } extremes[] = {
        {1e30f, 0, 2147483647},          {-1e30f, -5, -2147483647},
        {1e30f, 2000000000, 2147483647}, {NAN, 7, 3},
        {INFINITY, 0, 2147483647},       {0.5f, 0, 1},
    };
    // The order is priority x scale + offset, held between -2147483647 and 2147483647. The lowest
    // int is left out so that the negation for the sub-order cannot overflow. A scale that is not
    // a number drops the offset as well and leaves the priority, 3 and not 10. A scale of 0.5
    // gives 1.5, cut to 1.
    for (const auto& e : extremes) {
        mEffect->SetPriority(e.scale, e.offset);
        EXPECT_EQ(layer.GetOrderValue(), e.order) << e.scale << " " << e.offset;
        layer.SetRenderOrder();
        EXPECT_EQ(layer.GetMeshObject()->GetSubOrder(), -e.order);
    }
    // So may the priority: the lowest int has no negation and takes the one above it.
    s.mPriority = std::numeric_limits<int>::min();
    ParticleLayer lowest;
    lowest.Init(s);
    EXPECT_EQ(lowest.GetOrderValue(), -2147483647);
    ParticleLayer& owned = Make(s);
    // Not a number again, so the bare priority counts: it is raised by one to -2147483647 and then
    // negated.
    mEffect->SetPriority(NAN, 0);
    owned.SetRenderOrder();
    EXPECT_EQ(owned.GetMeshObject()->GetSubOrder(), 2147483647);
}

TEST_F(ParticleRenderTest, LuminousLayersCarryAPointLight) {
    ParticleLayerSettings s = Still();
    s.mMaxParticles = 50;
    s.mBirthRate = 4000; // 40 in a frame of 0.01 s, the last 10 in the next
    // The vector (3, 4, 0) has length 5, and the light's radius below is a hundred times that,
    // 500.
    s.mRadius.Set(3, 4, 0);
    s.mCenterOffset.Set(0, 0, 25);
    s.mLuminanceType = 2;
    s.mLuminanceColor[0] = 10, s.mLuminanceColor[1] = 20, s.mLuminanceColor[2] = 30; // B, G, R
    ParticleLayer& layer = Make(s);
    mEffect->SetPosition(VisVector_cl(100, 0, 0));
    VisLightSource_cl* light = layer.GetLight();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->GetType(), VIS_LIGHT_POINT);
    EXPECT_FLOAT_EQ(light->GetRadius(), 500.0f);
    EXPECT_FLOAT_EQ(light->GetMultiplier(), 1.0f);
    // The settings hold blue first and the light names its channels, so byte 2 comes out as red,
    // 30, and byte 0 as blue, 10.
    EXPECT_EQ(light->GetColor().r, 30);
    EXPECT_EQ(light->GetColor().b, 10);
    EXPECT_FALSE(light->HasCorona());
    EXPECT_FALSE(light->HasLensFlares());
    EXPECT_EQ(light->GetLightInfluenceBitMasks(), 0u);
    EXPECT_EQ(light->GetAttenuationType(), 1);
    ASSERT_NE(light->GetAttenuationTexture(), nullptr);
    EXPECT_NE(std::string(light->GetAttenuationTexture()->GetFilename()).find("atten/quad.dds"),
              std::string::npos);
    ASSERT_NE(light->GetColorCurve(), nullptr);
    EXPECT_NE(std::string(light->GetColorCurve()->GetFilename()).find("fire_light_flicker00.dds"),
              std::string::npos);
    EXPECT_FLOAT_EQ(light->GetColorCurveDuration(), 4.0f);
    EXPECT_FLOAT_EQ(light->GetColorCurveOffset(), 0.0f);
    EXPECT_TRUE(light->IsColorAnimationRunning());
    EXPECT_FALSE(light->GetStatus()) << "dark while nothing lives";
    layer.Update(); // 40 born; a frame counts the particles that were alive when it began
    EXPECT_EQ(layer.GetLiveCount(), 0);
    layer.Update();
    // 40 and not 50, although the last 10 are born in this same frame: they were not alive when it
    // began.
    EXPECT_EQ(layer.GetLiveCount(), 40);
    EXPECT_TRUE(light->GetStatus());
    // The effect's place (100, 0, 0) plus the layer's centre offset (0, 0, 25).
    ExpectNear(light->GetPosition(), VisVector_cl(100, 0, 25), "light place");

    // The luminance type picks the colour curve: 2 flickers, 3 pulses and 1 is steady, with no
    // curve.
    s.mLuminanceType = 3;
    EXPECT_NE(std::string(Make(s).GetLight()->GetColorCurve()->GetFilename()).find("fire_light_pulse00.dds"),
              std::string::npos);
    s.mLuminanceType = 1;
    EXPECT_EQ(Make(s).GetLight()->GetColorCurve(), nullptr) << "steady";
    // Counted while the last layer still has its light, so the drop of one after the reset belongs
    // to that light.
    const int lights = VisLightSource_cl::GetLightCount();
    mEffect.reset();
    EXPECT_EQ(VisLightSource_cl::GetLightCount(), lights - 1) << "removed with the layer";
}

// Runs without the particle fixture, because the command has to be known before a particle manager
// or effect is set up.
TEST(ParticleConsole, MeshBufferInfoSucceedsAndDoesNothing) {
    EXPECT_NE(GetCommandManager()->Find("meshbufferinfo"), nullptr);
    EXPECT_TRUE(GetCommandManager()->Execute("meshbufferinfo"));
}
