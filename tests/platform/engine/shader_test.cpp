/*
 * Checks, without starting a GL context, how the engine reads a shader library, picks a technique
 * by tags, fills constants and samplers, and assigns shaders to model surfaces. One library text
 * feeds the tests: the Shaders fixture stores it as an in-memory stream and loads it before each
 * test, while the provider test stores it under the effect's name and leaves the loading to the
 * provider. Techniques are reached through the global Vision objects and counted by reference, so
 * the tests pair AddRef with Release. Expected values come straight from the library text, so a
 * change there has to be followed in the assertions.
 */
#include "media_fixture.h"

#include "platform/engine/vshader.h"

#include <cstring>
#include <string>

namespace {

const char* kShaderLibrary = R"(<?xml version="1.0"?>
<ShaderLibrary>
  <Effect name="vmDiffuse">
    <Param name="MaterialParams" value="0.5,0.5,0.5,1"/>
    <Technique name="vmDiffuse_Lightgrid" tags="Lightgrid">
      <Pass type="0" vertex="vm.vert" fragment="vm.frag">
        <Constant name="MaterialParams" count="1" default="1,1,1,1"/>
        <Constant name="fAlphaTestThreshold" count="1" default="0.25"/>
        <Sampler name="BaseTexture" default="Textures/box.dds"/>
        <Sampler name="NormalMap"/>
      </Pass>
    </Technique>
    <Technique name="vmDiffuse_LightmapAlphaTest" tags="Lightmap;AlphaTest">
      <Pass type="2" vertex="vm.vert" fragment="vm_at.frag" blend="alpha" depthwrite="0">
        <Constant name="MaterialParams" count="2" default="1,1,1,1"/>
      </Pass>
    </Technique>
  </Effect>
</ShaderLibrary>
)";

class Shaders : public MediaTest {
protected:
    // The stream is stored with forward slashes and an extension but asked for with backslashes
    // and none, so a pass here also proves that the loader normalises the path and adds the
    // extension.
    void SetUp() override {
        MediaTest::SetUp();
        streams.Put("shaders/Test.ShaderLib",
                    std::vector<uint8_t>(kShaderLibrary, kShaderLibrary + std::strlen(kShaderLibrary)));
        ASSERT_TRUE(Vision::Shaders.LoadShaderLibrary("\\shaders\\Test"));
    }
};

TEST_F(Shaders, TechniqueChosenByInclusionTags) {
    struct Case {
        const char* tags;
        const char* technique; // null: none fits
    };
    // Empty tags fit the first technique in file order. Tags match without regard to case or
    // order, and LightmapDot3 is not taken for Lightmap although it begins with it.
    for (const Case& c :
         {Case{"", "vmDiffuse_Lightgrid"}, Case{"Lightgrid", "vmDiffuse_Lightgrid"},
          Case{"lightmap", "vmDiffuse_LightmapAlphaTest"},
          Case{"AlphaTest;Lightmap", "vmDiffuse_LightmapAlphaTest"}, Case{"LightmapDot3", nullptr}}) {
        VTechniqueConfig cfg(c.tags);
        VCompiledTechnique* t = Vision::Shaders.CreateTechnique("VMDIFFUSE", nullptr, &cfg);
        if (!c.technique) {
            EXPECT_EQ(t, nullptr) << c.tags;
            continue;
        }
        ASSERT_NE(t, nullptr) << c.tags;
        t->AddRef();
        EXPECT_STREQ(t->GetName(), c.technique);
        t->Release();
    }
    VCompiledEffect* fx = Vision::Shaders.CreateEffect("vmDiffuse");
    ASSERT_NE(fx, nullptr);
    fx->AddRef();
    EXPECT_EQ(fx->GetTechniqueCount(), 2);
    // AlphaTest is just one of the second technique's two tags. The technique still fits, because
    // it only has to include the tags asked for, not equal them.
    VTechniqueConfig at("AlphaTest");
    EXPECT_EQ(fx->FindCompatibleTechnique(&at), fx->GetTechnique(1));
    EXPECT_EQ(fx->GetTechnique(1)->GetShader(0)->GetPassType(), VPT_TransparentPass);
    fx->Release();
    EXPECT_EQ(Vision::Shaders.CreateTechnique("NoSuchEffect"), nullptr);
}

TEST_F(Shaders, ParameterTextAndConstantsOverEffectDefaults) {
    // Unknown names no constant of the pass; the entry is passed over and the technique is still
    // made.
    VCompiledTechnique* t =
        Vision::Shaders.CreateTechnique("vmDiffuse", "fAlphaTestThreshold=0.600;Unknown=1;");
    ASSERT_NE(t, nullptr);
    t->AddRef();
    VCompiledShaderPass* p = t->GetShader(0);
    IVConstantBuffer& cb = p->GetConstantBuffer();
    // The effect's default (0.5) over the pass's (1); the creation text over both.
    EXPECT_FLOAT_EQ(cb.GetParameterF("MaterialParams")[0], 0.5f);
    EXPECT_FLOAT_EQ(cb.GetParameterF("fAlphaTestThreshold")[0], 0.6f);
    // Values set at creation do not count as modified. The mask has one bit per register:
    // MaterialParams takes register 0, so writing fAlphaTestThreshold in register 1 gives 1 << 1 =
    // 2.
    EXPECT_EQ(cb.GetModifiedMask(), 0u);
    const float alpha[4] = {0.25f, 0, 0, 0};
    EXPECT_TRUE(cb.SetSingleParameterF("fAlphaTestThreshold", alpha, 1));
    EXPECT_EQ(cb.GetModifiedMask(), 2u);
    EXPECT_FALSE(cb.SetSingleParameterF("gFadeAlpha", alpha, 1));     // not declared
    EXPECT_FALSE(cb.SetSingleParameterF("MaterialParams", alpha, 2)); // one register only
    EXPECT_EQ(cb.FindByName("fAlphaTestThreshold"), 1);
    // Samplers: by name, the declared default texture until the caller sets one.
    EXPECT_EQ(p->GetSamplerIndexByName("normalmap"), 1);
    EXPECT_EQ(p->GetSamplerIndexByName("DiffuseBuffer"), -1);
    ASSERT_NE(p->GetSamplerTexture(0), nullptr);
    EXPECT_EQ(p->GetSamplerTexture(0)->GetTextureWidth(), 8);
    EXPECT_EQ(p->GetSamplerTexture(1), nullptr);
    VTextureObject* nrm = Vision::TextureManager.GetNeutralNormalMapTexture();
    p->SetSamplerTexture(1, nrm);
    EXPECT_EQ(p->GetSamplerTexture(1), nrm);
    t->Release();
}

TEST_F(Shaders, BuiltInsAndBrokenLibraries) {
    VCompiledTechnique* t = Vision::Shaders.CreateTechnique("PositionColor");
    ASSERT_NE(t, nullptr);
    t->AddRef();
    EXPECT_NE(t->GetShader(0)->GetConstantBuffer().GetParameterF("gFadeAlpha"), nullptr);
    t->Release();

    EXPECT_FALSE(Vision::Shaders.LoadShaderLibrary("shaders/Missing.ShaderLib"));
    EXPECT_TRUE(Reported("Shader library not found: shaders/Missing.ShaderLib"));
    // The first 200 characters end inside the first Pass tag, so no element is ever closed. The
    // load has to fail as a whole and leave nothing listed.
    const std::string cut(kShaderLibrary, kShaderLibrary + 200);
    streams.Put("shaders/Cut.ShaderLib", std::vector<uint8_t>(cut.begin(), cut.end()));
    EXPECT_FALSE(Vision::Shaders.LoadShaderLibrary("shaders/Cut"));
    EXPECT_TRUE(Reported("Shader library shaders/Cut.ShaderLib is damaged"));
    EXPECT_FALSE(Vision::Shaders.IsLibraryLoaded("shaders/Cut"));
}

// A library is unloaded by the key it is listed under, and is no longer listed.
TEST_F(Shaders, ALibrarysListedKeyUnloadsIt) {
    const int count = Vision::Shaders.GetLibraryCount();
    // At least the built-in library and the one from SetUp. The built-in one stands at index 0 and
    // the newest at the end; an index equal to the count gives an empty key instead of failing.
    ASSERT_GE(count, 2);
    EXPECT_EQ(Vision::Shaders.GetLibraryKey(0), "") << "the built-in one has none";
    EXPECT_EQ(Vision::Shaders.GetLibraryKey(count), "");
    const std::string key = Vision::Shaders.GetLibraryKey(count - 1);
    EXPECT_EQ(key, "shaders/test.shaderlib");
    ASSERT_TRUE(Vision::Shaders.UnloadShaderLibrary(key.c_str()));
    EXPECT_FALSE(Vision::Shaders.IsLibraryLoaded("\\shaders\\Test"));
    ASSERT_EQ(Vision::Shaders.GetLibraryCount(), count - 1);
    for (int i = 0; i < count - 1; ++i) EXPECT_NE(Vision::Shaders.GetLibraryKey(i), key) << i;
}

} // namespace

#include "platform/engine/vcallback.h"
#include "platform/engine/vshaderprovider.h"

namespace {

// Records the model of each call. The cast is unchecked, so register it only on callbacks that
// pass a VisObjectDataObject_cl, as OnReassignShaders does.
class CountReassign : public IVisCallbackHandler_cl {
public:
    std::vector<void*> models;
    void OnHandleCallback(IVisCallbackDataObject_cl* d) override {
        models.push_back(static_cast<VisObjectDataObject_cl*>(d)->m_pObject);
    }
};

// The provider picks the effect from the surface and the technique from its lighting
// and transparency; the library of a forward effect is found under the effect's name.
TEST_F(MediaTest, ShaderProviderAssignsBySurfaceSettings) {
    streams.Put("shaders/vmDiffuse.ShaderLib",
                std::vector<uint8_t>(kShaderLibrary, kShaderLibrary + std::strlen(kShaderLibrary)));
    VisModel_cl* door = Vision::Models.LoadModel(VisStockMedia::kDoorModel);
    door->AddRef();
    VisSurface_cl* s = door->GetSurface(0);
    struct Case {
        int lighting;
        float specMul;
        const char* effect;
    };
    // Lighting mode 0 gives vmFullbright even with a specular multiplier of 0.5; in the lit modes
    // the multiplier decides between vmDiffuse and vmSpecular.
    for (const Case& c :
         {Case{0, 0.5f, "vmFullbright"}, Case{2, 0.0f, "vmDiffuse"}, Case{1, 0.5f, "vmSpecular"}}) {
        s->SetLightingMode(c.lighting);
        s->SetSpecularMultiplier(c.specMul);
        EXPECT_STREQ(VisShaderProvider_cl::GetEffectNameForSurface(*s), c.effect);
    }

    VisShaderProvider_cl provider;
    s->SetSpecularMultiplier(0.0f);
    s->SetLightingMode(2);
    provider.CreateModelShaders(door);
    ASSERT_NE(s->GetEffect(), nullptr);
    ASSERT_NE(s->GetTechnique(), nullptr);
    EXPECT_STREQ(s->GetTechnique()->GetName(), "vmDiffuse_Lightgrid");

    // The prototype's alpha-test settings: light-mapped, alpha test at 0.7.
    s->SetLightingMode(1);
    s->SetTransparencyType(4);
    s->SetAlphaTestThreshold(0.7f);
    CountReassign counter;
    Vision::Callbacks.OnReassignShaders.RegisterCallback(&counter);
    provider.ReassignAllModelShaders();
    // The counter is a local object, so it has to leave the callback list before the test returns.
    Vision::Callbacks.OnReassignShaders.DeregisterCallback(&counter);
    EXPECT_EQ(counter.models.size(), size_t(Vision::Models.GetResourceCount()));
    EXPECT_STREQ(s->GetTechnique()->GetName(), "vmDiffuse_LightmapAlphaTest");
    // The threshold is read from technique 0, not from the one now assigned, because only the
    // Lightgrid pass declares fAlphaTestThreshold. Finding 0.7 there instead of the library's 0.25
    // shows that the surface's value went to the whole effect.
    const VCompiledTechnique* lg = s->GetEffect()->GetTechnique(0);
    EXPECT_FLOAT_EQ(lg->GetShader(0)->GetConstantBuffer().GetParameterF("fAlphaTestThreshold")[0], 0.7f);

    door->Release();
    Vision::Models.PurgeUnusedResources(true);
}

} // namespace
