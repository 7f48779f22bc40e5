#include "Game/world/weatherlayers.h"
#include "audio/voicegrid.h"
#include "tests/Game/scene/scenefixture.h"

#include <gtest/gtest.h>

TEST(SceneWeather, ANewSceneHasEveryWeatherLayerAndClearKeepsThem) {
    scenetest::TempMod mod;
    scenetest::ScopedScene scene;
    const EWeatherLayer* layers[] = {scene->mRain.get(), scene->mHail.get(), scene->mMeteor.get(),
                                     scene->mSnow.get(), scene->mFog.get(),  scene->mStorm.get()};
    for (const EWeatherLayer* layer : layers) EXPECT_NE(layer, nullptr);
    EXPECT_NE(dynamic_cast<const EWeatherDust*>(layers[5]), nullptr) << "the storm layer is the dust layer";
    scene->Clear();
    EXPECT_EQ(scene->mFog.get(), layers[4]) << "the layers live as long as the scene";
}

TEST(SceneVoiceGrid, ANewSceneHasAHiddenVoiceGridOverlay) {
    scenetest::TempMod mod;
    scenetest::ScopedScene scene;
    ASSERT_NE(scene->mVoiceGrid, nullptr);
    EXPECT_FALSE(scene->mVoiceGrid->IsShown());
    scene->mVoiceGrid->Show(true);
    EXPECT_TRUE(scene->mVoiceGrid->IsShown());
}
