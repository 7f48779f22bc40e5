// The renderer's particle passes through the render recorder: which lights a lit layer
// gets, where the translucency loop draws lit layers among the other particles, and how
// the heat-haze pass takes and gives back its layers.

#include "particle_fixture.h"
#include "renderer_fixture.h"

#include "platform/engine/vcallback.h"
#include "platform/engine/vlight.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vshader.h"
#include "render/deferred/deferredparticles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using particletest::kHazeBit;
using particletest::kLitBit;
using particletest::MakeObject;
using particletest::MakeQuads;
using particletest::Quad;

// Exercises the particle passes in two ways: by calling their static helpers on hand-built boxes
// and meshes, and by rendering the translucency context and reading what Vision::Recorder noted.
// Light and Object make the scene pieces and keep them in the fixture's vectors for TearDown to
// free. Tests that need a renderer call Make first, then hand objects to a component through its
// collection and render or end a frame. The recorder is cleared just before a render under test,
// so DrawOwners lists that render alone.
class ParticlePassesTest : public RendererTest {
protected:
    std::vector<VisLightSource_cl*> lights;
    std::vector<VisMeshBufferObject_cl*> objects;
    std::vector<VisMeshBuffer_cl*> meshes;
    void SetUp() override {
        RendererTest::SetUp();
        streams.Put("shaders/Particles.ShaderLib", rendertest::ReadSource("shaders/Particles.ShaderLib"));
        // Drops a library left loaded by an earlier test, so the next technique lookup has to use
        // the source just put into the streams.
        Vision::Shaders.UnloadShaderLibrary("\\shaders\\Particles");
    }
    void TearDown() override {
        // Objects go first because they point at the meshes; each mesh then gives up the reference
        // the fixture holds.
        for (VisMeshBufferObject_cl* o : objects) delete o;
        for (VisMeshBuffer_cl* m : meshes) m->Release();
        for (VisLightSource_cl* l : lights) l->Remove();
        Vision::Shaders.UnloadShaderLibrary("\\shaders\\Particles");
        RendererTest::TearDown();
    }
    VisLightSource_cl* Light(int type, VisVector_cl at, float radius) {
        VisLightSource_cl* l = VisLightSource_cl::Create(at, type, radius);
        lights.push_back(l);
        return l;
    }
    VisMeshBufferObject_cl* Object(bool lit, std::vector<Quad> quads, int sortKey, unsigned int bit,
                                   VCompiledTechnique* technique = nullptr) {
        VisMeshBuffer_cl* m = MakeQuads(lit, quads);
        // A null technique suits the haze layers, which are drawn with the pass's own one; the lit
        // test sets its technique afterwards through GetMeshBuffer.
        m->SetDefaultTechnique(technique);
        meshes.push_back(m);
        objects.push_back(MakeObject(m, sortKey, bit));
        return objects.back();
    }
    // The draws of the last render as "owner" names, in order.
    static std::vector<std::string> DrawOwners() {
        std::vector<std::string> out;
        // Other kinds of event are skipped, so a name stands for one draw and repeats when the
        // same technique draws twice.
        for (const VisRecordedEvent_t& e : Vision::Recorder.GetEvents())
            if (e.kind == VREC_DRAW) out.push_back(e.name);
        return out;
    }
};

TEST_F(ParticlePassesTest, ALitLayerGetsTheLightsThatReachItDirectionalFirstThenTheDeepestInside) {
    const VisBoundingBox_cl box(VisVector_cl(0, 0, 0), VisVector_cl(100, 100, 100));
    // Depth is the radius less the distance to the nearest point of the box: x = 250 lies 150 from
    // the face at x = 100, so a radius of 200 leaves 50 inside. The light at x = 400 is 300 away,
    // more than its 250.
    VisLightSource_cl* far = Light(VIS_LIGHT_POINT, VisVector_cl(250, 50, 50), 200); // 50 inside
    VisLightSource_cl* near = Light(VIS_LIGHT_POINT, VisVector_cl(50, 50, 50), 100); // all inside
    VisLightSource_cl* sun = Light(VIS_LIGHT_DIRECTED, VisVector_cl(0, 0, 1000), 0); // everywhere
    Light(VIS_LIGHT_POINT, VisVector_cl(400, 50, 50), 250);                          // falls short
    Light(VIS_LIGHT_SPOTLIGHT, VisVector_cl(50, 50, 50), 100)->SetStatus(false);     // off
    Light(VIS_LIGHT_POINT, VisVector_cl(50, 50, 50), 100)->SetMultiplier(0.0f);      // no light
    VisLightSource_cl* out[8] = {};
    // The lights were created as far, near, sun, so the reversed result below shows a ranking and
    // not the order of creation.
    ASSERT_EQ(VDeferredParticleComponent::ChooseLights(box, nullptr, out, 8), 3);
    EXPECT_EQ(out[0], sun);
    EXPECT_EQ(out[1], near);
    EXPECT_EQ(out[2], far);
    // Fewer places keep the first ones; an empty box gets none.
    ASSERT_EQ(VDeferredParticleComponent::ChooseLights(box, nullptr, out, 2), 2);
    EXPECT_EQ(out[1], near);
    EXPECT_EQ(VDeferredParticleComponent::ChooseLights(VisBoundingBox_cl(), nullptr, out, 8), 0);

    // A collector leaves out what it does not see: here the lights of another bit.
    VisVisibilityCollector_cl collector;
    // Bits 1 and 2 do not overlap, so near and sun drop out although they rank ahead of far. Far
    // must then move up to the first place, with no gap left for them.
    collector.SetFilterBitmask(1);
    near->SetVisibleBitmask(2);
    sun->SetVisibleBitmask(2);
    ASSERT_EQ(VDeferredParticleComponent::ChooseLights(box, &collector, out, 8), 1);
    EXPECT_EQ(out[0], far);
}

TEST_F(ParticlePassesTest, TheDrawnBoxCoversOnlyTheQuadsTheMeshDrawsNow) {
    // Both quads share one strip, 500 apart in y, so the full box ends at 500 + 10 = 510 and a box
    // that ignores the primitive count is easy to tell apart.
    VisMeshBuffer_cl* strip =
        MakeQuads(true, {Quad{VisVector_cl(300, 0, 0), 10}, Quad{VisVector_cl(300, 500, 0), 10}}, true);
    meshes.push_back(strip);
    VisBoundingBox_cl box = VDeferredParticleComponent::GetDrawnBox(*strip);
    EXPECT_FLOAT_EQ(box.m_vMax.y, 510);
    // Two triangles make up the first quad, so y has to shrink to -10 to 10 although the second
    // quad's vertices are still in the buffer.
    strip->SetPrimitiveCount(2); // one particle's strip
    box = VDeferredParticleComponent::GetDrawnBox(*strip);
    EXPECT_FLOAT_EQ(box.m_vMin.y, -10);
    EXPECT_FLOAT_EQ(box.m_vMax.y, 10);
    EXPECT_FLOAT_EQ(box.m_vMin.z, -10);
    // With nothing to draw the box must stay invalid, the kind of box for which ChooseLights
    // returns no lights.
    strip->SetPrimitiveCount(0);
    EXPECT_FALSE(VDeferredParticleComponent::GetDrawnBox(*strip).IsValid());
}

TEST_F(ParticlePassesTest, LitLayersAreDrawnAmongThePlainOnesByTheirSortKeysWithTheirLights) {
    Make();
    Vision::World.SetSceneLoaded(true);
    VDeferredParticleComponent* lit = renderer->GetParticleComponent();
    ASSERT_NE(lit, nullptr);
    VCompiledTechnique* alpha = lit->GetAlphaTechnique();
    ASSERT_NE(alpha, nullptr);
    ASSERT_NE(lit->GetAdditiveTechnique(), nullptr);
    VCompiledTechnique* plain = Vision::Shaders.CreateTechnique("hardparticle_add");
    ASSERT_NE(plain, nullptr);
    // The test holds its own reference while objects and meshes use the technique, and gives it
    // back at the end.
    plain->AddRef();
    // Keys -1, -3 and -5 put the lit layer between the two plain ones whichever end the loop
    // starts from, so a lit layer drawn before or after all the others would show.
    Object(false, {Quad{VisVector_cl(300, 0, 0), 20}}, -1, 1, plain);
    VisMeshBufferObject_cl* litObject = Object(true, {Quad{VisVector_cl(300, 0, 0), 20}}, -3, kLitBit);
    litObject->GetMeshBuffer()->SetDefaultTechnique(alpha);
    Object(false, {Quad{VisVector_cl(300, 0, 0), 20}}, -5, 1, plain);
    // Not handed to the pass: the lit bit alone keeps it out of the loop's own gathering.
    Object(true, {Quad{VisVector_cl(300, 0, 0), 20}}, -4, kLitBit, alpha);
    // 20 units from the quad's centre and reaching 100, so this light must be chosen. Its colour
    // bytes become 255 / 255 x 2 = 2.0 and 51 / 255 x 2 = 0.4 in the constants; values above 1
    // must not be clamped.
    VisLightSource_cl* light = Light(VIS_LIGHT_POINT, VisVector_cl(280, 0, 0), 100);
    light->SetColor(VColorRef(255, 51, 0, 255));
    light->SetMultiplier(2.0f);
    lit->GetCollection().AppendEntry(litObject);

    Vision::Recorder.Clear();
    Render(renderer->GetTranslucencyContext());
    // One litparticle_alpha stands for the object handed over; the one with key -4 would add a
    // second.
    const std::vector<std::string> want = {
        "Sky",     "hardparticle_add", "litparticle_alpha", "hardparticle_add",
        "Coronas", "LensFlares",       "Profiling"};
    EXPECT_EQ(DrawOwners(), want);
    EXPECT_EQ(lit->GetLastLightCount(), 1);
    const VisRecordedEvent_t* pass = Vision::Recorder.FindLast(VREC_PASS, "litparticle_alpha");
    ASSERT_NE(pass, nullptr);
    const std::vector<float>* count = pass->FindConstant("LightCount");
    const std::vector<float>* colour = pass->FindConstant("LightColor");
    const std::vector<float>* position = pass->FindConstant("LightPos");
    ASSERT_TRUE(count && colour && position);
    EXPECT_FLOAT_EQ((*count)[0], 1);
    // Colour times multiplier, radius; position and kind (1 point).
    EXPECT_FLOAT_EQ((*colour)[0], 2.0f);
    EXPECT_FLOAT_EQ((*colour)[1], 0.4f);
    EXPECT_FLOAT_EQ((*colour)[2], 0.0f);
    EXPECT_FLOAT_EQ((*colour)[3], 100.0f);
    EXPECT_FLOAT_EQ((*position)[0], 280.0f);
    EXPECT_FLOAT_EQ((*position)[3], 1.0f);
    // Drawn once: the pass is emptied for the next frame.
    EXPECT_EQ(lit->GetCollection().GetNumEntries(), 0);
    plain->Release();
}

TEST_F(ParticlePassesTest, HazeIsDrawnLastOverACopyOfThePictureAndOnlyWhenThereIsSome) {
    Make();
    Vision::World.SetSceneLoaded(true);
    VDeferredDistortionComponent* haze = renderer->GetDistortionComponent();
    ASSERT_NE(haze, nullptr);
    ASSERT_NE(haze->GetTechnique(), nullptr);
    VCompiledTechnique* plain = Vision::Shaders.CreateTechnique("hardparticle_add");
    ASSERT_NE(plain, nullptr);
    plain->AddRef();
    Object(false, {Quad{VisVector_cl(300, 0, 0), 20}}, -1, 1, plain);
    // Made now but not yet appended, so the first render also shows that the haze bit alone draws
    // nothing.
    VisMeshBufferObject_cl* hazy = Object(false, {Quad{VisVector_cl(300, 0, 0), 20}}, -2, kHazeBit);

    // No haze: no copy, nothing drawn.
    Vision::Recorder.Clear();
    Render(renderer->GetTranslucencyContext());
    // The copy target must not exist until some haze needs it.
    EXPECT_EQ(haze->GetSceneCopy(), nullptr);
    for (const std::string& owner : DrawOwners()) EXPECT_NE(owner, "heathaze");

    haze->GetCollection().AppendEntry(hazy);
    Vision::Recorder.Clear();
    Render(renderer->GetTranslucencyContext());
    // Haze comes after the plain particles, so they are part of the picture it distorts, but
    // before the coronas and lens flares, which stay undistorted.
    const std::vector<std::string> want = {"Sky",     "hardparticle_add", "heathaze",
                                           "Coronas", "LensFlares",       "Profiling"};
    EXPECT_EQ(DrawOwners(), want);
    ASSERT_NE(haze->GetSceneCopy(), nullptr);
    const VisRenderableTextureConfig_t& copy = haze->GetSceneCopy()->GetConfig();
    EXPECT_EQ(copy.m_iWidth, renderer->GetAccumulationTarget()->GetConfig().m_iWidth);
    EXPECT_EQ(copy.m_eFormat, renderer->GetAccumulationTarget()->GetConfig().m_eFormat);
    const VisRecordedEvent_t* pass = Vision::Recorder.FindLast(VREC_PASS, "heathaze");
    ASSERT_NE(pass, nullptr);
    // The pass binds two textures, and the second has to be the scene copy: a target cannot be
    // sampled reliably while it is being drawn into.
    ASSERT_EQ(pass->textures.size(), 2u);
    EXPECT_EQ(pass->textures[1], haze->GetSceneCopy()->GetFilename());
    EXPECT_EQ(haze->GetCollection().GetNumEntries(), 0);
    plain->Release();
}

TEST_F(ParticlePassesTest, AFrameEndEmptiesBothPassesWhetherTheyDrewOrNot) {
    Make();
    VisMeshBufferObject_cl* o = Object(false, {Quad{VisVector_cl(300, 0, 0), 20}}, -2, kHazeBit);
    renderer->GetDistortionComponent()->GetCollection().AppendEntry(o);
    renderer->GetParticleComponent()->GetCollection().AppendEntry(o);
    // Nothing has been rendered here, so the callback alone must empty the collections. Entries
    // left behind would carry object pointers into the next frame, when the objects may be gone.
    Vision::Callbacks.OnFinishFrame.TriggerCallbacks();
    EXPECT_EQ(renderer->GetDistortionComponent()->GetCollection().GetNumEntries(), 0);
    EXPECT_EQ(renderer->GetParticleComponent()->GetCollection().GetNumEntries(), 0);
}

} // namespace
