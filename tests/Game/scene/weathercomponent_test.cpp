// The weather component on a deferred renderer: its own context after the translucent
// objects, what it gathers each frame, and its removal with the scene.
#include "Game/scene/weathercomponent.h"
#include "Game/scene/weatherlayers.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vrecorder.h"

#include "tests/Game/scene/scenefixture.h"
#include "tests/render/renderer_fixture.h"

#include <gtest/gtest.h>

namespace {

// Adds nothing to the renderer fixture. Its Make() creates the deferred renderer, and a test that
// skips it runs without a renderer node.
class WeatherComponentTest : public RendererTest {};

TEST_F(WeatherComponentTest, WithoutANodeTheSceneMakesNone) {
    scenetest::ScopedScene scene;
    EXPECT_EQ(scene->mWeather, nullptr);
    // A component can also be built by hand on no node; it must then get by without a target
    // context.
    EWeatherComponent alone(nullptr);
    EXPECT_EQ(alone.GetRendererNode(), nullptr);
    EXPECT_EQ(alone.GetTargetContext(), nullptr);
}

TEST_F(WeatherComponentTest, TheScenesComponentRunsItsOwnContextOnTheNode) {
    // Has to come before the scene, because the scene creates its weather component while it is
    // constructed and needs the node by then.
    Make();
    // Declared outside the block so that it can still be checked once the scene is gone.
    VisRenderContext_cl* context = nullptr;
    {
        scenetest::ScopedScene scene;
        EWeatherComponent* weather = scene->mWeather;
        ASSERT_NE(weather, nullptr);
        EXPECT_EQ(weather->GetRendererNode(), renderer.get());
        EXPECT_EQ(weather->GetPriority(), 10002570.0f);
        EXPECT_EQ(weather->GetNumSourceTextures(), 1);
        EXPECT_EQ(weather->GetSourceTexture(0), nullptr) << "the slot stays empty";
        EXPECT_TRUE(weather->IsInitialized());
        context = weather->GetTargetContext();
        ASSERT_NE(context, nullptr);
        EXPECT_TRUE(renderer->GetContextContainer()->Contains(context));
        EXPECT_EQ(context->GetRenderFilterMask(), weather::kVisibleBit);
        EXPECT_EQ(context->GetRenderFlags(), 0);
        EXPECT_EQ(context->GetPriority(), 10002570.0f);
        EXPECT_EQ(context->GetUserData(), weather);
        // The context draws into the renderer's own colour and depth targets and shares the
        // G-buffer's camera, so the weather lands in the same picture and is hidden by what stands
        // before it.
        EXPECT_EQ(context->GetRenderTarget(0), renderer->GetAccumulationTarget());
        EXPECT_EQ(context->GetDepthStencilTarget(), renderer->GetDepthStencilTarget());
        EXPECT_EQ(context->GetCamera(), renderer->GetGBufferContext()->GetCamera());

        weather->SetActive(false);
        EXPECT_TRUE(weather->IsActive()) << "switching off is not offered";
        // This extra reference keeps the context alive beyond the scene; without it the pointer
        // could dangle in the check below. It is given back at the end.
        context->AddRef();
    }
    EXPECT_FALSE(renderer->GetContextContainer()->Contains(context)) << "the scene took its component away";
    context->Release();
}

TEST_F(WeatherComponentTest, ExecuteGathersOnlyShownLayersAndDrawsNothingWhenAllAreHidden) {
    Make();
    scenetest::ScopedScene scene;
    EWeatherComponent* weather = scene->mWeather;
    ASSERT_NE(weather, nullptr);
    scene->mStorm->SetIntensity(0.0f);
    // Cleared after the scene was set up, so that the draw count covers Execute() alone.
    Vision::Recorder.Clear();
    weather->Execute();
    EXPECT_EQ(weather->GetCollection()->GetNumEntries(), 0);
    EXPECT_EQ(Vision::Recorder.CountEvents(VREC_DRAW), 0);

    scene->mStorm->SetIntensity(0.5f);
    weather->Execute();
    // Asserted and not just expected, because the next line reads entry 0. The single entry also
    // shows that the other layers are hidden at this point.
    ASSERT_EQ(weather->GetCollection()->GetNumEntries(), 1);
    EXPECT_EQ(weather->GetCollection()->GetEntry(0), scene->mStorm->GetMeshObject());
    scene->mStorm->SetIntensity(0.0f);
    weather->Execute();
    EXPECT_EQ(weather->GetCollection()->GetNumEntries(), 0) << "emptied every frame";
}

} // namespace
