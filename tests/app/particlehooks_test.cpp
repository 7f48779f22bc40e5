// What the particle layers learn of the deferred renderer through the application's
// hooks: the lit pass only once its techniques can be made (else lit layers would get a
// collection nobody can draw, and stay undrawn), the haze pass only while it is on.

#include "tests/render/renderer_fixture.h"

#include "app/ParticleRendererHooks.h"
#include "platform/engine/vshader.h"
#include "render/deferred/deferredparticles.h"

#include <gtest/gtest.h>

namespace {

class ParticleHooksTest : public RendererTest {
protected:
    void TearDown() override {
        Vision::Shaders.UnloadShaderLibrary("\\shaders\\Particles");
        RendererTest::TearDown();
    }
};

TEST_F(ParticleHooksTest, LitLayersGetThePassOnceItsTechniquesExistAndHazeWhileItsPassIsOn) {
    Make();
    ParticleRendererHooks hooks(renderer.get());
    Vision::Shaders.UnloadShaderLibrary("\\shaders\\Particles");
    // No particle library: the lit layers keep to the plain path.
    EXPECT_EQ(hooks.GetParticleCollection(), nullptr);

    streams.Put("shaders/Particles.ShaderLib", rendertest::ReadSource("shaders/Particles.ShaderLib"));
    VDeferredParticleComponent* lit = renderer->GetParticleComponent();
    EXPECT_EQ(hooks.GetParticleCollection(), &lit->GetCollection());
    ASSERT_NE(hooks.GetParticleAlphaTechnique(), nullptr);
    EXPECT_EQ(hooks.GetParticleAlphaTechnique(), lit->GetAlphaTechnique());
    EXPECT_EQ(hooks.GetParticleAdditiveTechnique(), lit->GetAdditiveTechnique());
    EXPECT_NE(hooks.GetParticleAlphaTechnique(), hooks.GetParticleAdditiveTechnique());
    EXPECT_STREQ(hooks.GetParticleAdditiveTechnique()->GetShader(0)->GetBlendMode().c_str(), "additive");

    VDeferredDistortionComponent* haze = renderer->GetDistortionComponent();
    EXPECT_EQ(hooks.GetDistortionCollection(), &haze->GetCollection());
    haze->SetEnabled(false);
    EXPECT_EQ(hooks.GetDistortionCollection(), nullptr);

    // A rebuild keeps both passes.
    renderer->Rebuild();
    EXPECT_EQ(renderer->GetParticleComponent(), lit);
    EXPECT_EQ(renderer->GetDistortionComponent(), haze);

    ParticleRendererHooks none(nullptr);
    EXPECT_EQ(none.GetParticleCollection(), nullptr);
    EXPECT_EQ(none.GetDistortionCollection(), nullptr);
    EXPECT_EQ(none.GetParticleAlphaTechnique(), nullptr);
}

} // namespace
