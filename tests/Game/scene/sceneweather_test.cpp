/*
 * Checks what a freshly built scene already owns and what EScene::Clear does to it: the fog layer,
 * the quad batcher and a set crosshair survive, while the voice grid is hidden and loses its
 * labels. Each test sets up a temporary mod first and a scene after it, then reads the scene's own
 * pointers. The clock is also followed from the scene through to the sun.
 */
#include "Game/scene/crosshair.h"
#include "Game/scene/daylight.h"
#include "Game/scene/quadbatcher.h"
#include "Game/scene/weatherlayers.h"
#include "audio/voicegrid.h"
#include "tests/Game/scene/scenefixture.h"

#include <gtest/gtest.h>

#include <memory>

TEST(SceneWeather, ANewSceneHasEveryWeatherLayerAndClearKeepsThem) {
    scenetest::TempMod mod;
    scenetest::ScopedScene scene;
    // Raw pointers are noted before Clear, so that comparing the fog pointer afterwards proves the
    // same object survived, which a null check alone would not.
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
    EXPECT_FALSE(scene->mVoiceGrid->IsVisible());
    // Labels and visibility are two separate states. Both are switched on before Clear, otherwise
    // the checks after it would pass without proving anything.
    scene->BuildVoiceGrid();
    EXPECT_TRUE(scene->mVoiceGrid->AreLabelsBuilt());
    scene->mVoiceGrid->SetVisible(true);
    EXPECT_TRUE(scene->mVoiceGrid->IsVisible());
    scene->Clear();
    EXPECT_FALSE(scene->mVoiceGrid->IsVisible()) << "clearing the scene hides it";
    EXPECT_FALSE(scene->mVoiceGrid->AreLabelsBuilt()) << "and lets go of the ended map's labels";
}

TEST(SceneSubObjects, ANewSceneHasItsSunWindLightningBatcherAndAmbientSoundsButNoCrosshair) {
    scenetest::TempMod mod;
    scenetest::ScopedScene scene;
    ASSERT_NE(scene->mSun, nullptr);
    EXPECT_NE(scene->mFlash, nullptr);
    EXPECT_NE(scene->mWind, nullptr);
    EXPECT_NE(scene->mQuadBatcher, nullptr);
    ASSERT_NE(scene->mAmbientSounds, nullptr);
    EXPECT_EQ(scene->mCrosshair, nullptr) << "made when a person first aims";
    EXPECT_EQ(scene->mWeather, nullptr) << "headless: there is no renderer node to draw the weather on";

    // The sun follows the clock, whichever way the clock is set.
    scene->SetTimeOfDay(18, 30, 15);
    EXPECT_EQ(scene->mSun->GetHours(), 18);
    EXPECT_EQ(scene->mSun->GetMinutes(), 30);
    EXPECT_EQ(scene->mSun->GetSeconds(), 15);
    // 15 + 50 makes 65 seconds, so one minute is carried: 18:30:15 becomes 18:31:05.
    scene->AdvanceTimeOfDay(50.0f);
    EXPECT_EQ(scene->mSun->GetMinutes(), 31);
    EXPECT_EQ(scene->mSun->GetSeconds(), 5);
    // The target reaches the sun at once; no time is advanced between this call and the check.
    scene->SetTimeOfDayTarget(19, 0, 0);
    EXPECT_EQ(scene->mSun->GetHours(), 19);

    // A set crosshair is the scene's and goes with it (ASan reports a leak otherwise).
    scene->mCrosshair = std::make_unique<ECrosshair>();
    // Clearing the map keeps the sub-objects.
    EQuadBatcher* batcher = scene->mQuadBatcher.get();
    scene->Clear();
    EXPECT_EQ(scene->mQuadBatcher.get(), batcher);
    EXPECT_NE(scene->mCrosshair, nullptr);
}
