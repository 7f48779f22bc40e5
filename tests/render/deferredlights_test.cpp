// The deferred light pass headless: its variables, construction, technique choice with the
// shadow-quality fallback, saved form, and what it draws for each light through the render
// recorder (skips, inside test, meshes, registers and textures per stage).

#include "light_fixture.h"

#include "platform/engine/varchive.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vrecorder.h"
#include "platform/engine/vrenderernode.h"
#include "platform/engine/vrenderloophelper.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "platform/engine/vtimer.h"
#include "render/lights/deferredshadinglights.h"
#include "render/postprocess/simplecopypostprocess.h"
#include "render/postprocess/tonemapping.h"
#include "render/renderpipelinemodule.h"
#include "render/shadows/depthshadowmapgenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Checks the light pass by what it leaves in the render recorder, so no picture is needed.
// MakeLights() puts a pass on the renderer, the test adds its lights, and Frame() empties the
// recorder, renews visibility and renders the pass's context. The tests then look up a recorded
// pass by its technique's name and compare its constants, textures, draws and stencil value. Other
// tests call the static geometry functions directly or feed the component saved bytes. The pass is
// attached to the renderer it is built with: tests that are done with it early call
// RemoveComponent and none of them deletes it.
class DeferredLightsTest : public LightTest {
protected:
    VDeferredShadingLights* lights = nullptr;
    // The first sample radius (2) and the sun size (3) differ on purpose, so a test can tell from
    // ShadowParameters which of them reached the shader. An existing renderer is reused, and an
    // earlier pass stays attached to it: remove that one before calling this again in the same
    // test.
    void MakeLights(int quality = VDeferredShadingLights::PCF16, bool ignoreStatic = false) {
        if (!renderer) Make();
        lights = new VDeferredShadingLights(renderer.get(), quality, ignoreStatic, 2.0f, 3.0f);
    }
    // The light pass's own frame: visibility of the G-buffer view, then the pass's context.
    void Frame() {
        // Emptied first, so that FindLast and the event counts see this frame alone and not the
        // one drawn for the previous case.
        Vision::Recorder.Clear();
        // The pass's context shares this collector and does not fill it itself, so lights added or
        // moved since the last frame are only sorted into visible and hidden by this call. It has
        // to come before Render.
        if (VisVisibilityCollector_cl* v = renderer->GetGBufferContext()->GetVisibilityCollector())
            v->PerformVisibilityDetermination();
        Render(lights->GetTargetContext());
    }
    // The pointers refer to the recorder's own events. Use them before the next Frame(), which
    // clears the recorder.
    static std::vector<const VisRecordedEvent_t*> Passes() {
        std::vector<const VisRecordedEvent_t*> out;
        for (const VisRecordedEvent_t& e : Vision::Recorder.GetEvents())
            if (e.kind == VREC_PASS) out.push_back(&e);
        return out;
    }
    static std::vector<float> V(float a, float b, float c, float d) { return {a, b, c, d}; }
    // A null pointer means that the pass never set the constant. The size is checked before the
    // elements are indexed. A failed ASSERT leaves this helper but not the calling test, and a
    // tolerance of 0 asks for exactly equal values.
    static void ExpectNear(const std::vector<float>* got, const std::vector<float>& want, float tol,
                           const char* what) {
        ASSERT_NE(got, nullptr) << what;
        ASSERT_EQ(got->size(), want.size()) << what;
        for (size_t k = 0; k < want.size(); ++k)
            EXPECT_NEAR((*got)[k], want[k], tol) << what << " [" << k << "]";
    }
};

// Rows are compared by index, so the order of the variables counts as much as their texts. A new
// variable needs a row at its place here and a higher count below.
TEST_F(DeferredLightsTest, VariableTableAsTheEditorShowsIt) {
    const VType* type = &VDeferredShadingLights::classVDeferredShadingLights;
    struct Row {
        const char* key;
        int type;
        const char* def;
        const char* description;
        const char* hint;
    } rows[] = {
        {"ShadowQuality", VULPTYPE_ENUM, "PCF4", "Shadow Quality", "PCF4,PCF8,PCF16,PCSS16,CHS"},
        {"IgnoreStaticSceneLights", VULPTYPE_BOOL, "FALSE",
         "Set to false to treat static lights as dynamic lights.\nSet to true to ignore them (e.g. when they "
         "are "
         "already baked into lightmaps)",
         ""},
        {"SampleRadius[0]", VULPTYPE_FLOAT, "2.0",
         "Sample radius for shadow filtering (for Cascaded Shadow Maps: Inner Cascade) ", "Slider(0,128)"},
        {"SampleRadius[1]", VULPTYPE_FLOAT, "0.7",
         "Sample radius for shadow filtering (for Cascaded Shadow Maps: Outer Cascade. Used for PCSS shadows "
         "only.)",
         "Slider(0,16)"},
        {"SunSize", VULPTYPE_FLOAT, "2.0",
         "Sun Size (for soft shadow computation; contact-hardening shadows only)", "Slider(0,16)"},
    };
    const auto& vars = type->GetOwnVariables();
    ASSERT_EQ(vars.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(vars[i].name, rows[i].key);
        EXPECT_EQ(vars[i].type, rows[i].type) << rows[i].key;
        EXPECT_EQ(vars[i].defaultValue, rows[i].def) << rows[i].key;
        EXPECT_EQ(vars[i].description, rows[i].description) << rows[i].key;
        EXPECT_EQ(vars[i].editorHint, rows[i].hint) << rows[i].key;
    }
    // Built without an owner, so it holds its defaults but is not initialised. The second radius
    // starts at 0.6666, a third of the first, while the table's text for the same variable says
    // 0.7; the two are checked separately.
    VDeferredShadingLights plain;
    EXPECT_EQ(plain.GetRequiredBufferFlags(), 14);
    EXPECT_EQ(plain.GetPriority(), 10000000.0f);
    EXPECT_EQ(plain.SampleRadius[0], 2.0f);
    EXPECT_EQ(plain.SampleRadius[1], 0.6666f);
    EXPECT_FALSE(plain.IsInitialized());
}

TEST_F(DeferredLightsTest, SecondSampleRadiusFollowsTheFirstWhenNegative) {
    MakeLights();
    EXPECT_FLOAT_EQ(lights->SampleRadius[1], 2.0f * 0.3333f) << "construction";
    // The rows build on one another, all on the same component. Raising the first radius to 6
    // leaves an explicit second radius of 0.5 alone; only a negative value derives it again, as 6
    // x 0.3333 = 1.9998. The size of the negative number does not matter, as -0.001 shows.
    struct Case {
        const char* key;
        const char* value;
        float r0, r1;
    } cases[] = {{"SampleRadius[1]", "0.5", 2.0f, 0.5f},
                 {"SampleRadius[0]", "6", 6.0f, 0.5f},
                 {"SampleRadius[1]", "-1", 6.0f, 6.0f * 0.3333f},
                 {"SampleRadius[1]", "-0.001", 6.0f, 6.0f * 0.3333f}};
    for (const Case& k : cases) {
        EXPECT_TRUE(lights->SetVariable(k.key, k.value)) << k.key << "=" << k.value;
        EXPECT_FLOAT_EQ(lights->SampleRadius[0], k.r0) << k.key << "=" << k.value;
        EXPECT_FLOAT_EQ(lights->SampleRadius[1], k.r1) << k.key << "=" << k.value;
        EXPECT_TRUE(lights->IsInitialized()) << "re-initialised";
    }
}

// Pins what the constructor alone sets up: the context with its targets, the inputs, the three
// light textures and one technique for each kind of light, with nothing reported on the way.
TEST_F(DeferredLightsTest, ConstructionKeepsTheGBufferCollectorAndLoadsItsMedia) {
    Make();
    Vision::Recorder.Clear();
    MakeLights();
    EXPECT_TRUE(lights->IsInitialized());
    EXPECT_EQ(lights->GetOwner(), renderer.get());
    VisRenderContext_cl* c = lights->GetTargetContext();
    ASSERT_NE(c, nullptr);
    // The pass has to see the same lights as the G-buffer's view, so it borrows that view's
    // collector instead of owning one.
    EXPECT_EQ(c->GetVisibilityCollector(), renderer->GetGBufferContext()->GetVisibilityCollector());
    EXPECT_EQ(c->GetRenderFlags(), 0);
    EXPECT_EQ(c->GetPriority(), 10000000.0f);
    EXPECT_EQ(c->GetRenderTarget(0), renderer->GetAccumulationTarget());
    EXPECT_EQ(c->GetDepthStencilTarget(), renderer->GetDepthStencilTarget());
    EXPECT_TRUE(renderer->GetContextContainer()->Contains(c));
    EXPECT_EQ(lights->GetNumSourceTextures(), 3);
    // Source i is G-buffer target i + 1: albedo, normal and depth with specular at stages 0 to 2.
    // Target 0 is not among the inputs.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(lights->GetSourceTexture(i), renderer->GetGBufferTarget(i + 1));
    int w = 0, h = 0;
    lights->GetTargetSize(w, h);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    ASSERT_NE(lights->GetAttenuationTexture(), nullptr);
    EXPECT_FALSE(lights->GetAttenuationTexture()->IsMissing());
    EXPECT_EQ(lights->GetAttenuationTexture()->GetTextureWidth(), lighttest::kRampSize);
    ASSERT_NE(lights->GetDefaultSpotTexture(), nullptr);
    EXPECT_FALSE(lights->GetDefaultSpotTexture()->IsMissing());
    ASSERT_NE(lights->GetFadeTexture(), nullptr);
    EXPECT_FALSE(lights->GetFadeTexture()->IsMissing());
    for (int i = 0; i < VDeferredShadingLights::TECHNIQUE_COUNT; ++i) {
        VCompiledTechnique* t = lights->GetTechnique(i);
        ASSERT_NE(t, nullptr) << VDeferredShadingLights::kTechniqueNames[i];
        EXPECT_STREQ(t->GetName(), VDeferredShadingLights::kTechniqueNames[i]);
        // The debug technique is the one exception: the test does not require a quality tag of it.
        if (i != VDeferredShadingLights::DEBUG_LIGHT) {
            EXPECT_TRUE(t->GetConfig().HasTag("PCF16")) << t->GetName();
        }
        EXPECT_NE(dynamic_cast<VDeferredLightShader*>(t->GetShader(0)), nullptr) << "built by its class name";
    }
    EXPECT_TRUE(g_reports.empty()) << g_reports.front();

    renderer->RemoveComponent(lights);
    EXPECT_FALSE(renderer->GetContextContainer()->Contains(c)) << "leaves with its context";
}

// Each case offers a library with certain tags and asks for one quality. The search starts at the
// wanted tag and goes down: PCSS16 asked of a library with PCF4 and PCF8 passes PCSS16 and PCF16
// and ends at PCF8. CHS starts at PCSS16, since it has no tag of its own.
TEST_F(DeferredLightsTest, TechniquesFallBackThroughTheQualityTags) {
    const std::vector<std::string> all(std::begin(VDeferredShadingLights::kTechniqueNames),
                                       std::end(VDeferredShadingLights::kTechniqueNames));
    struct Case {
        std::vector<std::string> tags; // offered by the library ("" untagged)
        int quality;
        const char* chosen; // tag of the technique made, "" untagged, null none
    } cases[] = {
        {{"PCF4", "PCF8", "PCF16", "PCSS16"}, VDeferredShadingLights::PCF8, "PCF8"},
        {{"PCF4", "PCF8", "PCF16", "PCSS16"}, VDeferredShadingLights::PCSS16, "PCSS16"},
        {{"PCF4", "PCF8", "PCF16", "PCSS16"}, VDeferredShadingLights::CHS, "PCSS16"},
        {{"PCF4", "PCF8"}, VDeferredShadingLights::PCSS16, "PCF8"},
        {{"PCF4"}, VDeferredShadingLights::PCF16, "PCF4"},
        {{"PCF16"}, VDeferredShadingLights::PCF8, ""}, // a higher tag is never tried: the first one made
        {{""}, VDeferredShadingLights::PCF16, ""},
        {{}, VDeferredShadingLights::PCF16, nullptr},
    };
    Make();
    for (const Case& k : cases) {
        // The loaded library has to go first. Otherwise the pass would take its techniques from
        // the previous case's library and not from the file put in its place below.
        Vision::Shaders.UnloadShaderLibrary(VDeferredShadingLights::kLibrary);
        streams.Put(
            "shaders/DeferredShadingLights.ShaderLib",
            lighttest::LightLibrary(k.tags.empty() ? std::vector<std::string>{} : all, k.tags).c_str());
        g_reports.clear();
        MakeLights(k.quality);
        // The wish is kept even when a lower tag was taken, so the setting and the technique in
        // use may differ.
        EXPECT_EQ(lights->ShadowQuality, k.quality);
        for (int i = 0; i < VDeferredShadingLights::TECHNIQUE_COUNT; ++i) {
            VCompiledTechnique* t = lights->GetTechnique(i);
            const std::string name = VDeferredShadingLights::kTechniqueNames[i];
            // With an empty library the pass is still built. Its techniques stay null and each one
            // is reported by name, so code that draws has to expect a null technique.
            if (!k.chosen) {
                EXPECT_EQ(t, nullptr) << name;
                EXPECT_TRUE(Reported("Could not create technique " + name)) << name;
                continue;
            }
            ASSERT_NE(t, nullptr) << name << " quality " << k.quality;
            // An empty tag means that some technique has to exist, whichever it is. This covers
            // the untagged library and the one offering only a tag above the wanted quality.
            if (*k.chosen) {
                EXPECT_TRUE(t->GetConfig().HasTag(k.chosen)) << name << " quality " << k.quality;
            }
        }
        if (k.chosen) {
            EXPECT_TRUE(g_reports.empty()) << g_reports.front();
        }
        // The renderer lives on through the loop, so without this the passes of earlier cases
        // would pile up on it.
        renderer->RemoveComponent(lights);
    }
}

// ShadowParameters has two meanings. For the PCF16 quality it carries the two sample radii, 2 and
// 0.6666; for CHS it carries the sun size twice, 3 and 3. CHS and PCSS16 share their shaders, so
// the quality setting, not the technique's tag, has to decide which values are sent.
TEST_F(DeferredLightsTest, ShadowParametersCarryTheSunSizeForContactHardening) {
    EXPECT_STREQ(VDeferredShadingLights::GetQualityTag(0), "PCF4");
    EXPECT_STREQ(VDeferredShadingLights::GetQualityTag(1), "PCF8");
    EXPECT_STREQ(VDeferredShadingLights::GetQualityTag(2), "PCF16");
    EXPECT_STREQ(VDeferredShadingLights::GetQualityTag(3), "PCSS16");
    EXPECT_STREQ(VDeferredShadingLights::GetQualityTag(4), "PCSS16");
    MakeLights();
    VisLightSource_cl* sun = Light(VIS_LIGHT_DIRECTED, VisVector_cl(0, 0, 0), 1.0f);
    sun->SetDirection(VisVector_cl(0, 0, -1));
    Frame();
    ExpectNear(
        Vision::Recorder.FindLast(VREC_PASS, "Deferred_DirectionalLight")->FindConstant("ShadowParameters"),
        V(2.0f, 2.0f * 0.3333f, 0, 0), 1e-6f, "PCF16: the sample radii");
    // Setting the variable initialises the pass again, so techniques fetched earlier must not be
    // reused. The setting stays 4 although the new technique is tagged PCSS16.
    EXPECT_TRUE(lights->SetVariable("ShadowQuality", "CHS"));
    EXPECT_EQ(lights->ShadowQuality, 4) << "kept";
    EXPECT_TRUE(lights->GetTechnique(0)->GetConfig().HasTag("PCSS16"));
    Frame();
    ExpectNear(
        Vision::Recorder.FindLast(VREC_PASS, "Deferred_DirectionalLight")->FindConstant("ShadowParameters"),
        V(3.0f, 3.0f, 0, 0), 0, "CHS: the sun size");
}

TEST_F(DeferredLightsTest, SavedFormRoundTripsAndOldFormsDeriveTheSecondRadius) {
    MakeLights(VDeferredShadingLights::PCF8, true);
    // 0.25 is not a third of 2, so a loader that derived the second radius instead of reading it
    // would be caught.
    lights->SetVariable("SampleRadius[1]", "0.25");
    VArchive out;
    // The renderer is written before its component, and both into one archive, so that the owner
    // stored with the component comes back as the very node read first.
    out.WriteObject(renderer.get());
    out.WriteObject(lights);
    const std::vector<uint8_t> saved = out.GetData();
    renderer->RemoveComponent(lights);
    VArchive in(saved);
    auto* node = static_cast<VDeferredRenderingSystem*>(in.ReadObject());
    auto* back = static_cast<VDeferredShadingLights*>(in.ReadObject());
    ASSERT_FALSE(in.HasError());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetOwner(), node) << "owner re-attached";
    EXPECT_TRUE(back->IsInitialized());
    EXPECT_EQ(back->ShadowQuality, VDeferredShadingLights::PCF8);
    EXPECT_TRUE(back->IgnoreStaticSceneLights);
    EXPECT_EQ(back->SampleRadius[0], 2.0f);
    EXPECT_EQ(back->SampleRadius[1], 0.25f);
    EXPECT_EQ(back->SunSize, 3.0f);
    // Writing the loaded pair in the same order has to give the same bytes, which also covers
    // fields that are not compared one by one above.
    VArchive again;
    again.WriteObject(node);
    again.WriteObject(back);
    EXPECT_EQ(again.GetData(), saved);
    // The loaded node belongs to this test. Its component is detached before the node is deleted.
    node->RemoveComponent(back);
    delete node;

    // The component's own bytes: version 1 with both radii; version 0 without the second.
    VArchive v1;
    // The order of the fields is the format: version byte, first radius, second radius, sun size,
    // quality, the flag for static lights, then the owner. Here the second radius is negative,
    // which on loading means derive it: 4 x 0.3333 = 1.3332.
    v1 << uint8_t(1) << 4.0f << -2.0f << 1.5f << int32_t(3) << int32_t(0);
    v1.WriteObject(nullptr);
    VArchive v0;
    // Without the second radius each later field sits four bytes earlier, so the version has to be
    // looked at before the fields are read. If it were not, 1.5 would land in the radius and the
    // rest would shift.
    v0 << uint8_t(0) << 4.0f << 1.5f << int32_t(3) << int32_t(1);
    v0.WriteObject(nullptr);
    for (VArchive* form : {&v1, &v0}) {
        VDeferredShadingLights fresh;
        fresh.AddRef();
        VArchive read(form->GetData());
        fresh.Serialize(read);
        ASSERT_FALSE(read.HasError());
        // Nothing may be left over: a field too few or too many would show here even if the values
        // happened to match.
        EXPECT_EQ(read.GetRemaining(), 0u);
        EXPECT_EQ(fresh.SampleRadius[0], 4.0f);
        EXPECT_FLOAT_EQ(fresh.SampleRadius[1], 4.0f * 0.3333f) << "negative or absent: a third of the first";
        EXPECT_EQ(fresh.SunSize, 1.5f);
        EXPECT_EQ(fresh.ShadowQuality, 3);
        EXPECT_FALSE(fresh.IsInitialized()) << "no owner";
    }
}

// Loading is all or nothing. The good form holds a radius of 5 and a quality of 1 where a new
// component has 2 and 0, so a single field taken over from a damaged form would show.
TEST_F(DeferredLightsTest, DamagedFormsChangeNothing) {
    VArchive good;
    good << uint8_t(1) << 5.0f << 1.0f << 0.5f << int32_t(1) << int32_t(1);
    good.WriteObject(nullptr);
    const std::vector<uint8_t>& bytes = good.GetData();
    VDeferredShadingLights target;
    // The form is cut at every length from empty to one byte short, inside numbers as well as
    // between them. The same target is used throughout, so a change made by one cut would also
    // fail the later ones. Serialize therefore has to read and check everything before it assigns
    // anything.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        VArchive ar(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)));
        target.Serialize(ar);
        EXPECT_TRUE(ar.HasError()) << cut;
        EXPECT_EQ(target.SampleRadius[0], 2.0f) << cut;
        EXPECT_EQ(target.ShadowQuality, 0) << cut;
    }
    std::vector<uint8_t> newer = bytes;
    // The first byte is the version. The rest of the form is intact, so it is the unknown version
    // alone that has to be refused.
    newer[0] = VDeferredShadingLights::kArchiveVersion + 1;
    VArchive ahead(newer);
    target.Serialize(ahead);
    EXPECT_TRUE(ahead.HasError());
    EXPECT_EQ(target.SampleRadius[0], 2.0f);
    // The undamaged bytes do take effect on the same target, which proves that the refusals above
    // came from the damage and that an earlier failure does not block a later load.
    VArchive whole(bytes);
    target.Serialize(whole);
    EXPECT_FALSE(whole.HasError());
    EXPECT_EQ(target.SampleRadius[0], 5.0f);
    EXPECT_TRUE(target.IgnoreStaticSceneLights);
}

// One light at a time, so the expected count is 1 or 0. A radius of exactly 0.0001 is still too
// small. A multiplier that is not a number fails every comparison, so the pass has to ask whether
// it is large enough to draw, not whether it is small enough to skip. Mask 3 shares a bit with the
// context and mask 2 does not.
TEST_F(DeferredLightsTest, WhichLightsAreDrawn) {
    MakeLights(VDeferredShadingLights::PCF16, true);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        int type;
        VisVector_cl at;
        float radius, multiplier;
        bool dynamic;
        unsigned int mask;
        bool drawn;
    } cases[] = {
        {"point in view", VIS_LIGHT_POINT, {300, 0, 0}, 100, 1, true, 1, true},
        {"radius at the threshold", VIS_LIGHT_POINT, {300, 0, 0}, 0.0001f, 1, true, 1, false},
        {"negative radius", VIS_LIGHT_POINT, {300, 0, 0}, -50, 1, true, 1, false},
        {"multiplier 0", VIS_LIGHT_POINT, {300, 0, 0}, 100, 0, true, 1, false},
        {"multiplier not a number", VIS_LIGHT_POINT, {300, 0, 0}, 100, nan, true, 1, false},
        {"static while ignoring statics", VIS_LIGHT_POINT, {300, 0, 0}, 100, 1, false, 1, false},
        {"point behind the camera", VIS_LIGHT_POINT, {-3000, 0, 0}, 100, 1, true, 1, false},
        {"directional sharing the mask", VIS_LIGHT_DIRECTED, {0, 0, 0}, 1, 1, true, 3, true},
        {"directional of another mask", VIS_LIGHT_DIRECTED, {0, 0, 0}, 1, 1, true, 2, false},
    };
    for (const auto& k : cases) {
        VisLightSource_cl* l = Light(k.type, k.at, k.radius, k.multiplier);
        l->SetDynamic(k.dynamic);
        l->SetVisibleBitmask(k.mask);
        Frame();
        EXPECT_EQ(lights->GetDrawnLightCount(), k.drawn ? 1 : 0) << k.what;
        // The counter and the recorded draws have to agree: a light that is counted but not drawn,
        // or drawn but not counted, fails here.
        EXPECT_EQ(Vision::Recorder.CountEvents(VREC_DRAW) > 0, k.drawn) << k.what;
        // Taken out of the world before the next case, or its draw would be counted there too.
        l->Remove();
    }
    // With statics lit, the static light is drawn.
    lights->SetVariable("IgnoreStaticSceneLights", "FALSE");
    VisLightSource_cl* s = Light(VIS_LIGHT_POINT, VisVector_cl(300, 0, 0), 100);
    s->SetDynamic(false);
    Frame();
    EXPECT_EQ(lights->GetDrawnLightCount(), 1);
}

TEST_F(DeferredLightsTest, InsideTestChoosesTheFullScreenMeshOrTheLightVolume) {
    MakeLights();
    // m = near / cos(45 degrees) x 1.5 with near 5 and a 90 x 90 view (64 x 48 gives fov y
    // below 90, so the larger is 90).
    const float m = 5.0f / std::cos(3.14159265f / 4) * 1.5f;
    VisRenderContext_cl* ctx = lights->GetTargetContext();
    // The camera stands at the origin and m is about 10.607, so a point light of radius 100
    // surrounds it up to a distance of 110.607. The first two rows lie 0.01 to either side of that
    // limit. The margin is there because the near plane would otherwise cut into the light volume
    // while the eye itself is still outside.
    struct Case {
        const char* what;
        int type;
        VisVector_cl at, dir;
        float radius, angle;
        bool inside;
    } cases[] = {
        {"point just inside the margin", VIS_LIGHT_POINT, {100 + m - 0.01f, 0, 0}, {1, 0, 0}, 100, 90, true},
        {"point just outside the margin",
         VIS_LIGHT_POINT,
         {100 + m + 0.01f, 0, 0},
         {1, 0, 0},
         100,
         90,
         false},
        {"spot shining at the camera", VIS_LIGHT_SPOTLIGHT, {150, 0, 0}, {-1, 0, 0}, 200, 40, true},
        {"spot shining away", VIS_LIGHT_SPOTLIGHT, {150, 0, 0}, {1, 0, 0}, 200, 40, false},
        {"spot too short to reach", VIS_LIGHT_SPOTLIGHT, {300, 0, 0}, {-1, 0, 0}, 200, 40, false},
        {"directional", VIS_LIGHT_DIRECTED, {9000, 0, 0}, {0, 0, -1}, 1, 90, true},
    };
    for (const auto& k : cases) {
        VisLightSource_cl* l = Light(k.type, k.at, k.radius);
        l->SetDirection(k.dir);
        l->SetProjectionAngle(k.angle);
        // The decision is checked directly and then by its effects in the frame: the TransformType
        // sign, the projection calls and the mesh. They have to change together, since the shader
        // reads the sign to know which kind of mesh it is given.
        EXPECT_EQ(VDeferredShadingLights::IsCameraInside(*l, *ctx), k.inside) << k.what;
        Frame();
        const VisRecordedEvent_t* pass = Passes().empty() ? nullptr : Passes().back();
        ASSERT_NE(pass, nullptr) << k.what;
        ExpectNear(pass->FindConstant("TransformType"), V(k.inside ? -1.0f : 1.0f, 0, 0, 0), 0, k.what);
        // The full-screen mesh needs a projection of its own, and it has to be reset afterwards,
        // or the next light volume would be drawn with it. Light volumes leave the projection
        // alone.
        const std::vector<std::string> projections = Vision::Recorder.GetLines(VREC_PROJECTION);
        EXPECT_EQ(projections, k.inside ? (std::vector<std::string>{"projection", "projection reset"})
                                        : std::vector<std::string>{})
            << k.what;
        VRendererNodeHelper* helper = renderer->GetRendererNodeHelper();
        VisMeshBuffer_cl* mesh = k.inside                        ? helper->GetFullScreenMesh()
                                 : k.type == VIS_LIGHT_SPOTLIGHT ? helper->GetUnitConeMesh()
                                                                 : helper->GetUnitSphereMesh();
        const std::vector<std::string> draws = Vision::Recorder.GetLines(VREC_DRAW);
        ASSERT_EQ(draws.size(), 1u) << k.what;
        // The mesh is recognised by its primitive count in the recorded line, so the helper's
        // three meshes need counts of which none is the beginning of another.
        EXPECT_NE(draws[0].find(" " + std::to_string(mesh->GetCalcPrimitiveCount())), std::string::npos)
            << k.what << ": " << draws[0];
        l->Remove();
    }
}

// A light pays only for the pixels its sphere can reach: the rectangle encloses every point
// of the sphere that lies on the screen and little more, is clamped to the screen, and is
// refused (the whole screen) when the sphere reaches behind the eye.
TEST_F(DeferredLightsTest, ScreenRectangleEnclosesTheSphereAndNoMore) {
    MakeLights();
    VisRenderContext_cl* ctx = lights->GetTargetContext();
    int w = 0, h = 0;
    ctx->GetSize(w, h);
    // The rectangle is x, y, width and height. The first sphere reaches 100 / 1000 x 32 = 3.2
    // pixels to each side of the centre and so covers about 8 x 8 pixels, well below the 120
    // allowed. A light off the screen is still limited, to an empty rectangle; a refusal means
    // something else, namely that the whole screen has to be drawn.
    struct Case {
        const char* what;
        int type;
        VisVector_cl at;
        float radius;
        bool limited;
        int maxArea; // of the rectangle, in pixels
    } cases[] = {
        {"small and far ahead", VIS_LIGHT_POINT, {1000, 0, 0}, 100, true, 120},
        {"off to the left half", VIS_LIGHT_POINT, {1000, 600, 0}, 200, true, 400},
        {"wholly off the screen", VIS_LIGHT_POINT, {1000, 3000, 0}, 100, true, 0},
        {"spot ahead", VIS_LIGHT_SPOTLIGHT, {500, 0, 100}, 100, true, 600},
        {"around the camera", VIS_LIGHT_POINT, {50, 0, 0}, 100, false, 0},
        {"behind the eye plane", VIS_LIGHT_POINT, {-300, 0, 0}, 100, false, 0},
        {"directional", VIS_LIGHT_DIRECTED, {9000, 0, 0}, 1, false, 0},
    };
    for (const auto& k : cases) {
        VisLightSource_cl* l = Light(k.type, k.at, k.radius);
        // Filled with -1, so a function that returned true without writing the rectangle would
        // fail the range checks below.
        int rect[4] = {-1, -1, -1, -1};
        const bool limited = VDeferredShadingLights::GetLightScreenRect(*l, *ctx, rect);
        ASSERT_EQ(limited, k.limited) << k.what;
        if (!limited) {
            l->Remove();
            continue;
        }
        EXPECT_GE(rect[0], 0) << k.what;
        EXPECT_GE(rect[1], 0) << k.what;
        EXPECT_LE(rect[0] + rect[2], w) << k.what;
        EXPECT_LE(rect[1] + rect[3], h) << k.what;
        EXPECT_LE(rect[2] * rect[3], k.maxArea) << k.what;
        // Points over the sphere's surface and inside it that fall on the screen fall in
        // the rectangle.
        int seen = 0;
        // A fixed spread of points, the same in every run: a goes round the sphere, b runs from
        // -1.6 to 1.44, nearly pole to pole, and f puts the points at a third, two thirds and the
        // whole of the radius.
        for (int i = 0; i < 400; ++i) {
            const float a = float(i) * 0.7f, b = float(i % 20) * 0.16f - 1.6f, f = float(i % 3 + 1) / 3.0f;
            const VisVector_cl p =
                k.at + VisVector_cl(std::cos(a) * std::cos(b), std::sin(a) * std::cos(b), std::sin(b)) *
                           (k.radius * f);
            float x = 0, y = 0;
            // Points that do not project or that fall beside the screen are passed over, since the
            // clamped rectangle is not meant to hold them.
            if (!ctx->Project2D(p, x, y) || x < 0 || y < 0 || x >= float(w) || y >= float(h)) continue;
            ++seen;
            EXPECT_TRUE(x >= float(rect[0]) && x <= float(rect[0] + rect[2]) && y >= float(rect[1]) &&
                        y <= float(rect[1] + rect[3]))
                << k.what << " at " << x << ", " << y;
        }
        // Guards the loop itself: a visible light has to have had points to check, and the one off
        // the screen must have had none.
        EXPECT_EQ(seen > 0, k.maxArea > 0) << k.what;
        l->Remove();
    }
}

TEST_F(DeferredLightsTest, LightVolumeMatrices) {
    VisLightSource_cl* point = Light(VIS_LIGHT_POINT, VisVector_cl(10, 20, 30), 50);
    point->SetDirection(VisVector_cl(0, 1, 0));
    const VisMatrix4x4_cl pm = VDeferredShadingLights::GetLightVolumeMatrix(*point);
    // The unit sphere's (1, 0, 0) lands 50 along the light's first axis (its direction).
    const VisVector_cl a = pm.TransformPoint(VisVector_cl(1, 0, 0));
    EXPECT_NEAR(a.x, 10, 1e-4f);
    EXPECT_NEAR(a.y, 70, 1e-4f);
    EXPECT_NEAR(a.z, 30, 1e-4f);
    VisLightSource_cl* spot = Light(VIS_LIGHT_SPOTLIGHT, VisVector_cl(0, 0, 100), 80);
    spot->SetDirection(VisVector_cl(0, 0, -1));
    // The opening is capped at 179 degrees because the cone's rim lies at radius x tan(angle / 2):
    // at 180 degrees the tangent has no finite value, and at 300 it turns negative. For 60 degrees
    // the rim is 80 x tan(30) = 46.19 from the axis.
    struct Case {
        float angle, used;
    } cases[] = {{60, 60}, {179, 179}, {180, 179}, {300, 179}};
    for (const Case& k : cases) {
        spot->SetProjectionAngle(k.angle);
        EXPECT_EQ(spot->GetProjectionAngle(), k.used) << k.angle;
        const VisMatrix4x4_cl sm = VDeferredShadingLights::GetLightVolumeMatrix(*spot);
        // The cone's base centre (1, 0, 0) at the radius along the direction; a rim point
        // (1, 1, 0) radius x tan(angle / 2) to the side.
        const VisVector_cl tip = sm.TransformPoint(VisVector_cl(0, 0, 0));
        const VisVector_cl base = sm.TransformPoint(VisVector_cl(1, 0, 0));
        const VisVector_cl rim = sm.TransformPoint(VisVector_cl(1, 1, 0));
        EXPECT_NEAR(tip.z, 100, 1e-4f);
        EXPECT_NEAR(base.z, 20, 1e-3f);
        EXPECT_NEAR((rim - base).GetLength(), 80 * std::tan(k.used * 3.14159265f / 360), 1e-2f) << k.angle;
        EXPECT_TRUE(std::isfinite(rim.x)) << k.angle;
    }
    // A directional light has no volume: it gets the default matrix, and its position (5, 5, 5)
    // must not show in it.
    VisLightSource_cl* sun = Light(VIS_LIGHT_DIRECTED, VisVector_cl(5, 5, 5), 1);
    EXPECT_TRUE(VDeferredShadingLights::GetLightVolumeMatrix(*sun).IsEqual(VisMatrix4x4_cl(), 0));
}

// The pass has to read the light's current colour in each frame, not a copy kept from when the
// light was made.
TEST_F(DeferredLightsTest, AFlickeringLightShinesWithItsCurvesColour) {
    MakeLights();
    // A two-texel curve: full, then a quarter.
    VTextureObject* curve =
        Vision::TextureManager.CreateEmpty2DTextureObject("Textures/q4_flicker_test.dds", 2, 1);
    // Two texels of four bytes, hence the row length of 8 passed to UpdateRect. The second texel
    // gives 64 / 255, about 0.251.
    const uint8_t texels[8] = {255, 255, 255, 255, 64, 64, 64, 255};
    curve->UpdateRect(0, 0, 0, 2, 1, 8, texels);
    VisLightSource_cl* l = Light(VIS_LIGHT_POINT, VisVector_cl(400, 30, -20), 200, 1.0f);
    l->SetColor(VColorRef(255, 255, 255, 255));
    l->SetColorCurve("Textures/q4_flicker_test.dds", 2.0f, 0.0f);
    l->SetColorAnimationEnabled(true);
    l->StartColorAnimation();
    // The frames themselves must not move the curve: the game stands still.
    struct StillGame {
        // Initialised before the constructor's body sets the scale to 0, so it holds the old
        // value. The destructor puts that back even when an ASSERT leaves the test early, which
        // keeps later tests from running with time stopped.
        float scale = Vision::Timer.GetTimeScale();
        StillGame() { Vision::Timer.SetTimeScale(0.0f); }
        ~StillGame() { Vision::Timer.SetTimeScale(scale); }
    } still;
    Frame();
    const VisRecordedEvent_t* pass = Vision::Recorder.FindLast(VREC_PASS, "Deferred_PointLight");
    ASSERT_NE(pass, nullptr);
    ExpectNear(pass->FindConstant("LightColor"), V(1, 1, 1, 1), 1e-5f, "the curve's first texel");
    // Moves the animation directly, whatever the time scale. On a curve of length 2 a step of 1.5
    // lands at 0.75, the middle of the second texel, so blending between texels cannot blur the
    // result.
    VisLightSource_cl::AdvanceColorAnimations(1.5f);
    Frame();
    pass = Vision::Recorder.FindLast(VREC_PASS, "Deferred_PointLight");
    ASSERT_NE(pass, nullptr);
    const float q = 64.0f / 255.0f;
    ExpectNear(pass->FindConstant("LightColor"), V(q, q, q, 1), 1e-5f, "the curve's second texel");
}

TEST_F(DeferredLightsTest, RegistersAndTexturesOfAPointAndASpotLight) {
    MakeLights();
    VisLightSource_cl* l = Light(VIS_LIGHT_POINT, VisVector_cl(400, 30, -20), 200, 1.5f);
    l->SetColor(VColorRef(255, 102, 51, 255));
    Frame();
    const VisRecordedEvent_t* pass = Vision::Recorder.FindLast(VREC_PASS, "Deferred_PointLight");
    ASSERT_NE(pass, nullptr);
    ExpectNear(pass->FindConstant("LightPos"), V(400, 30, -20, 1), 0, "position");
    // The radius, its inverse, its square and the inverse of that: 200, 0.005, 40000 and 0.000025.
    // The shader can then work without dividing.
    ExpectNear(pass->FindConstant("LightRadius"), V(200, 1.0f / 200, 40000, 1.0f / 40000), 1e-6f, "radius");
    // 102 / 255 x 1.5 = 0.6 and 51 / 255 x 1.5 = 0.3. The multiplier scales the three colours and
    // leaves the fourth component at 1.
    ExpectNear(pass->FindConstant("LightColor"), V(1.5f, 0.6f, 0.3f, 1), 1e-5f, "colour x multiplier");
    ExpectNear(pass->FindConstant("InvTexSizeMask"), V(1.0f / 64, 1.0f / 48, 0, 0), 0, "inverse size");
    // The screen corners: camera at the origin looking along +x, far 1000, fov 90 x fov y.
    float fx = 0, fy = 0;
    // The angles come from the context, because the vertical one follows from the screen's shape.
    // Left is +y and up is +z here, so the corner plus RightDir is the upper right one, and a
    // shader can rebuild the far-plane point of a pixel from the corner and the two full-length
    // edges.
    lights->GetTargetContext()->GetFinalFOV(fx, fy);
    const float hx = 1000 * std::tan(fx * 3.14159265f / 360), hy = 1000 * std::tan(fy * 3.14159265f / 360);
    ExpectNear(pass->FindConstant("UpperLeftCorner"), V(1000, hx, hy, 0), 0.05f, "upper left");
    ExpectNear(pass->FindConstant("RightDir"), V(0, -2 * hx, 0, 0), 0.05f, "to the right");
    ExpectNear(pass->FindConstant("DownDir"), V(0, 0, -2 * hy, 0), 0.05f, "downwards");
    ExpectNear(pass->FindConstant("TransformType"), V(1, 0, 0, 0), 0, "outside");
    ExpectNear(pass->FindConstant("ShadowParameters"), V(2.0f, 2.0f * 0.3333f, 0, 0), 1e-6f, "radii");
    const std::vector<std::string> stages = {"DiffuseBuffer", "NormalBuffer", "DepthSpecBuffer",
                                             "atten\\smooth.dds"};
    ASSERT_GE(pass->textures.size(), 4u);
    for (size_t i = 0; i < stages.size(); ++i) EXPECT_EQ(pass->textures[i], stages[i]) << "stage " << i;
    EXPECT_EQ(Vision::RenderLoopHelper.GetBoundSamplerGroup(0), 2) << "G-buffer reads point/clamp";
    // Removed before the spot light is added, so the next frame draws that one alone.
    l->Remove();

    VisLightSource_cl* spot = Light(VIS_LIGHT_SPOTLIGHT, VisVector_cl(300, 0, 100), 400);
    spot->SetDirection(VisVector_cl(0, 0, -1));
    spot->SetProjectionAngle(60);
    Frame();
    pass = Vision::Recorder.FindLast(VREC_PASS, "Deferred_SpotLight");
    ASSERT_NE(pass, nullptr);
    ASSERT_GE(pass->textures.size(), 5u);
    EXPECT_EQ(pass->textures[4], "defaultSpotlight.dds") << "the fallback projection";
    VisPlane_cl s, t, q;
    spot->GetProjectionPlanes(s, t, q);
    // The plane is sent with its distance negated, so a four-component dot product with (x, y, z,
    // 1) gives the signed distance without a subtraction. LightDir carries the same term in its
    // last component.
    ExpectNear(pass->FindConstant("ProjPlaneQ"), V(q.m_vNormal.x, q.m_vNormal.y, q.m_vNormal.z, -q.m_fDist),
               1e-5f, "depth plane");
    ExpectNear(pass->FindConstant("LightDir"), V(0, 0, -1, -q.m_fDist), 1e-5f, "direction and plane term");
    // A point 100 below the light on its axis lies in the middle of the projection.
    const VisVector_cl p(300, 0, 0);
    // The projection divides s by q, so the middle of the texture, 0.5, is where s is half of q.
    EXPECT_NEAR(s.m_vNormal.Dot(p) - s.m_fDist, 0.5f * (q.m_vNormal.Dot(p) - q.m_fDist), 1e-3f);
}

// Goes through the ways a light can be shadowed: by maps with and without cascades, by a generator
// that has no maps, and by stencil shadows. The light stays the same throughout, so each part
// takes off what it set before the next one begins.
TEST_F(DeferredLightsTest, ShadowedLightsUseTheirGeneratorsMapsAndConstants) {
    MakeLights();
    VisLightSource_cl* sun = Light(VIS_LIGHT_DIRECTED, VisVector_cl(4000, 4000, 8000), 1);
    sun->SetDirection(VisVector_cl(-0.4f, -0.4f, -0.8f));
    const float primary[4] = {1, 0, 0, 0};
    for (bool cascaded : {false, true}) {
        auto* g = new DepthShadowMapGenerator(renderer->GetGBufferContext(), 128, primary,
                                              "\\shaders\\Shadow.ShaderLib", cascaded, true, false);
        sun->SetShadowMapGenerator(g);
        // Read just before the frame, as creating and attaching the generator may already have
        // counted. The frame itself has to add exactly one update.
        const int updates = g->GetViewFrustumUpdates();
        Frame();
        const char* name =
            cascaded ? "Deferred_DirectionalLight_Shadow_Cascaded" : "Deferred_DirectionalLight_Shadow";
        const VisRecordedEvent_t* pass = Vision::Recorder.FindLast(VREC_PASS, name);
        ASSERT_NE(pass, nullptr) << name;
        EXPECT_EQ(g->GetViewFrustumUpdates(), updates + 1);
        ASSERT_GE(pass->textures.size(), 8u);
        EXPECT_EQ(pass->textures[5], "fadeOutCircle.dds");
        EXPECT_EQ(pass->textures[6], "<DepthShadowBuffer>");
        // Stage 6 holds the first shadow map and stage 7 the second, which exists only with
        // cascades and otherwise stays empty. Stages 0 to 4 keep the places they have for
        // unshadowed lights.
        EXPECT_EQ(pass->textures[7], cascaded ? "<DepthShadowBuffer2>" : "");
        float n = 0, f = 0;
        g->GetClipPlanes(n, f);
        ExpectNear(pass->FindConstant("clipPlanes"), V(n, f, f - n, 0), 0, "receiver constants");
        // This is the shadow map's texel, 1 / 128. The similarly named InvTexSizeMask holds that
        // of the screen.
        ExpectNear(pass->FindConstant("InvTexSize"), V(1.0f / 128, 1.0f / 128, 0, 0), 0, "map size");
        sun->SetShadowMapGenerator(nullptr);
    }
    // A generator whose shadow library is missing has no maps: the light is drawn unshadowed.
    Vision::Shaders.UnloadShaderLibrary("\\shaders\\Shadow.ShaderLib");
    // Unloading alone would not do, as the generator could load the library again. With the file
    // hidden too, it ends up without maps, which the ASSERT below confirms before the light is
    // drawn.
    Hide("Shadow");
    auto* broken = new DepthShadowMapGenerator(renderer->GetGBufferContext(), 128, primary,
                                               "\\shaders\\Shadow.ShaderLib", false, true, false);
    ASSERT_FALSE(broken->HasShadowMaps());
    sun->SetShadowMapGenerator(broken);
    Frame();
    // Both halves matter: the light still has to shine, and it must not use the shadow technique,
    // which would read maps that do not exist.
    EXPECT_NE(Vision::Recorder.FindLast(VREC_PASS, "Deferred_DirectionalLight"), nullptr);
    EXPECT_EQ(Vision::Recorder.FindLast(VREC_PASS, "Deferred_DirectionalLight_Shadow"), nullptr);
    sun->SetShadowMapGenerator(nullptr);
    // Engine shadow casters asked for: drawn all the same, only outside the stencil's
    // shadow volumes; the lights after it test no stencil.
    sun->SetCastShadows(true, true);
    Frame();
    EXPECT_EQ(lights->GetDrawnLightCount(), 1);
    const VisRecordedEvent_t* shadowed = Vision::Recorder.FindLast(VREC_PASS, "Deferred_DirectionalLight");
    ASSERT_NE(shadowed, nullptr);
    // A recorded pass keeps the stencil state it was drawn with. The check after it makes sure the
    // state was set back, or every later draw would be masked by this light's shadows.
    EXPECT_EQ(shadowed->value, VIS_STENCIL_OUTSIDE_SHADOW);
    EXPECT_EQ(Vision::Renderer.GetStencilState(), VIS_STENCIL_NONE);
    sun->SetCastShadows(false, false);
    Frame();
    EXPECT_EQ(Vision::Recorder.FindLast(VREC_PASS, "Deferred_DirectionalLight")->value, VIS_STENCIL_NONE);
}

// An incomplete library costs only the lights it lacks. The spot light is left out without
// stopping the point light, and a register the pass does not have is skipped while the others are
// still set.
TEST_F(DeferredLightsTest, LightsWithoutTheirTechniqueAreSkippedAndMissingRegistersIgnored) {
    Vision::Shaders.UnloadShaderLibrary(VDeferredShadingLights::kLibrary);
    // Only the point light, and with a pass of the plain class lacking most registers.
    streams.Put("shaders/DeferredShadingLights.ShaderLib",
                lighttest::LightLibrary({"Deferred_PointLight"}, {""}, "").c_str());
    MakeLights();
    Light(VIS_LIGHT_POINT, VisVector_cl(300, 0, 0), 100);
    VisLightSource_cl* spot = Light(VIS_LIGHT_SPOTLIGHT, VisVector_cl(300, 0, 0), 100);
    spot->SetDirection(VisVector_cl(-1, 0, 0));
    Frame();
    EXPECT_EQ(lights->GetDrawnLightCount(), 1) << "the spot light has no technique";
    const VisRecordedEvent_t* pass = Vision::Recorder.FindLast(VREC_PASS, "Deferred_PointLight");
    ASSERT_NE(pass, nullptr);
    ExpectNear(pass->FindConstant("LightPos"), V(300, 0, 0, 1), 0, "set by name");
    // The library's pass has no such register, so nothing is recorded for it, although LightPos in
    // the same pass was set.
    EXPECT_EQ(pass->FindConstant("LightRadius"), nullptr);
}

} // namespace

namespace {

// Bit 4 brings the light pass and bit 64 the tone mapping, each on its own, as the four rows show.
// Whatever the flags, the chain has a last component: tone mapping if it was asked for, a simple
// copy if not.
TEST_F(DeferredLightsTest, DefaultPostProcessorsBringTheLightPassByItsBit) {
    struct Case {
        int flags;
        bool lightmaps;
        bool lights;
        bool toneMapping;
    } cases[] = {{4 | 64, false, true, true},
                 {4, true, true, false},
                 {64, false, false, true},
                 {0, false, false, false}};
    for (const Case& k : cases) {
        Make();
        // Set before the components are added, since the light pass takes its flag for static
        // lights from it when it is created.
        renderer->SetUseLightmaps(k.lightmaps);
        VPostProcessingBaseComponent* last = renderer->AddDefaultPostProcessors(k.flags);
        auto* l = static_cast<VDeferredShadingLights*>(
            renderer->FindComponentOfType(&VDeferredShadingLights::classVDeferredShadingLights));
        ASSERT_EQ(l != nullptr, k.lights) << k.flags;
        if (l) {
            EXPECT_EQ(l->ShadowQuality, VDeferredShadingLights::PCF16);
            EXPECT_EQ(l->IgnoreStaticSceneLights, k.lightmaps) << "statics are in the light maps";
            EXPECT_EQ(l->SampleRadius[0], 2.0f);
            EXPECT_EQ(l->SunSize, 2.0f);
            EXPECT_TRUE(l->IsInitialized());
        }
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->IsOfType(&VPostProcessToneMapping::classVPostProcessToneMapping), k.toneMapping)
            << k.flags;
        EXPECT_EQ(last->IsOfType(&VSimpleCopyPostprocess::classVSimpleCopyPostprocess), !k.toneMapping)
            << k.flags;
        // The node is unregistered before it is released, so that the engine keeps no pointer to
        // it while the next row makes a new renderer.
        VisRenderer_SetRendererNode(0, nullptr);
        renderer.reset();
    }
}

} // namespace
