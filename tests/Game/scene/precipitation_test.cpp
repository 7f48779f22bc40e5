// Rain, hail, meteors and snow: visibility and shown counts, the box that follows the
// camera, respawns and wrapping, triangles, splashes, the snow's extras and the weather
// sounds.
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/scene/visualrandom.h"
#include "Game/scene/weatherlayers.h"
#include "Game/state/Game.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vrender.h"
#include "platform/os/keys.h"

#include "support/audio/recordedsounds.h"
#include "tests/Game/scene/scenefixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

// The main camera at the origin looking along +x, a pinned frame time, a fresh scatter.
class PrecipitationTest : public ::testing::Test {
protected:
    // The camera pose and the ambient colour belong to the renderer, not to the fixture, so both
    // are read before anything changes them and TearDown can put them back for later tests.
    void SetUp() override {
        camera = Vision::GetMainCamera();
        ASSERT_NE(camera, nullptr);
        savedPosition = camera->GetPosition();
        savedRotation = camera->GetRotationMatrix();
        Vision::Renderer.GetGlobalAmbientColor(savedAmbient);
        camera->Set(VisMatrix3x3_cl(), VisVector_cl(0, 0, 0));
        // The lambda reads the member through this, so a test that assigns frameTime changes the
        // step of its next Update without installing anything again.
        weather::SetFrameTimeSource([this] { return frameTime; });
        // A kind of layer scatters its particles only once per run. Without this reset, whichever
        // test ran second would find its particles still at zero.
        EWeatherPrecipitation::ResetScatterForTest();
        visualrandom::Seed(1);
        // The splashes are read from a folder that holds no effects, so each is the bare
        // stand-in whatever media an earlier test's application left reachable.
        ParticleManager::DestroyInstance();
        ParticleManager::Instance().SetBasePath(BLString("base:no_effects_here/"));
    }
    void TearDown() override {
        camera->Set(savedRotation, savedPosition);
        Vision::Renderer.SetGlobalAmbientColor(savedAmbient[0], savedAmbient[1], savedAmbient[2],
                                               savedAmbient[3]);
        // The installed source holds a pointer to this fixture, so it has to go before the fixture
        // is destroyed.
        weather::SetFrameTimeSource(nullptr);
        // Key state outlives a test, and a key left down would freeze the snow in the tests that
        // follow.
        os::SetKeyDown(os::VK_INSERT, false);
        ParticleManager::DestroyInstance();
    }

    // Unpacked copy of one mesh vertex: five floats (20 bytes), then four colour bytes at offsets
    // 20 to 23.
    struct Vertex {
        float x, y, z, u, v;
        uint8_t r, g, b, a;
    };
    // Index i counts vertices, not particles. Each particle owns three in a row, so particle n
    // starts at 3 * n. The bytes are copied out, so the result stays as it was when a later Update
    // rewrites the buffer.
    static Vertex VertexAt(const EWeatherPrecipitation& layer, int i) {
        Vertex out;
        const uint8_t* p = layer.GetMeshBuffer()->GetVertexData() + i * EWeatherPrecipitation::kVertexBytes;
        std::memcpy(&out.x, p, 20);
        out.r = p[20], out.g = p[21], out.b = p[22], out.a = p[23];
        return out;
    }

    VisContextCamera_cl* camera = nullptr;
    VisVector_cl savedPosition;
    VisMatrix3x3_cl savedRotation;
    float savedAmbient[4] = {};
    // Zero means an Update places and draws the particles without advancing them. Tests that need
    // motion raise it after the first, scattering Update.
    float frameTime = 0.0f;
};

// The shown count follows the stored intensity even while the layer is hidden: 0.005 x 1000 gives
// 5 drops, yet nothing is visible. Input above 1 or below 0 is clamped, and NaN is stored as 1.
TEST_F(PrecipitationTest, IntensityShowsAShareOfTheParticles) {
    const struct {
        float in, stored;
        bool visible;
        int rainShown;
    } cases[] = {{0.005f, 0.005f, false, 5},
                 {0.5f, 0.5f, true, 500},
                 {1.5f, 1.0f, true, 1000},
                 {std::numeric_limits<float>::quiet_NaN(), 1.0f, true, 1000},
                 {-1.0f, 0.0f, false, 0}};
    // A new layer per case, so no row depends on the visibility left by the row before it.
    for (const auto& c : cases) {
        EWeatherRain rain;
        rain.SetIntensity(c.in);
        EXPECT_FLOAT_EQ(rain.GetIntensity(), c.stored) << c.in;
        EXPECT_EQ(rain.IsVisible(), c.visible) << c.in;
        EXPECT_EQ(rain.GetMeshObject()->GetVisibleBitmask(), c.visible ? weather::kVisibleBit : 0u) << c.in;
        EXPECT_EQ(rain.GetShownCount(), c.rainShown) << c.in;
    }
    // The table owns the layers. The loop body uses only non-fatal checks, so no early return can
    // skip the delete at its end.
    const struct {
        EWeatherPrecipitation* layer;
        int particles;
    } kinds[] = {{new EWeatherRain, 1000},
                 {new EWeatherHail, 400},
                 {new EWeatherMeteor, 20},
                 {new EWeatherSnow, 1000}};
    for (const auto& k : kinds) {
        EXPECT_EQ(k.layer->GetParticleCount(), k.particles);
        // One triangle per particle, sized for the full count: 60 vertices for 20 meteors.
        // Intensity changes only how many triangles are drawn, so half intensity draws 10 of them.
        EXPECT_EQ(k.layer->GetMeshBuffer()->GetVertexCount(), k.particles * 3);
        EXPECT_EQ(k.layer->GetMeshObject()->GetOrder(), 0x10000000u);
        EXPECT_FALSE(k.layer->IsVisible()) << "hidden when made";
        k.layer->SetIntensity(0.5f);
        k.layer->Update();
        EXPECT_EQ(k.layer->GetMeshBuffer()->GetPrimitiveCount(), k.particles / 2);
        delete k.layer;
    }
}

TEST_F(PrecipitationTest, RainAndHailOwnTheirSplashEffectsWhileShown) {
    const int before = ParticleManager::Instance().GetEffectCount();
    {
        EWeatherRain rain;
        EWeatherHail hail;
        rain.SetIntensity(0.5f);
        hail.SetIntensity(0.5f);
        ASSERT_EQ(rain.GetSplashCount(), 100);
        ASSERT_EQ(hail.GetSplashCount(), 200);
        // The 100 rain and 200 hail effects are all registered as soon as the intensities are set,
        // before any Update.
        EXPECT_EQ(ParticleManager::Instance().GetEffectCount(), before + 300);
        ASSERT_NE(rain.GetSplash(0), nullptr);
        EXPECT_TRUE(rain.GetSplash(0)->IsFinished()) << "idle until a drop lands";
        // Dropping below the visible range gives back the rain's 100 effects at once, while the
        // hail's 200 stay.
        rain.SetIntensity(0.005f);
        EXPECT_EQ(rain.GetSplashCount(), 0);
        EXPECT_EQ(ParticleManager::Instance().GetEffectCount(), before + 200);
    }
    EXPECT_EQ(ParticleManager::Instance().GetEffectCount(), before) << "destroyed with the layer";
}

// Positions are relative to the box centre, so the bounds hold wherever the camera is. With a
// frame time of zero, what is read here is the scatter itself.
TEST_F(PrecipitationTest, TheFirstSimulationScattersOnceInTheBox) {
    // High above the ground: no scattered drop lands (and respawns) in this frame.
    camera->SetPosition(VisVector_cl(0, 0, 10000));
    EWeatherRain rain;
    rain.SetIntensity(1.0f);
    rain.Update();
    for (int i = 0; i < rain.GetParticleCount(); ++i) {
        const auto& p = rain.GetParticle(i);
        ASSERT_GE(p.p[0], -1500.0f);
        ASSERT_LE(p.p[0], 1500.0f);
        ASSERT_LE(p.p[2], 0.0f);
        ASSERT_GE(p.p[2], -2500.0f);
        // The masked value runs from 0 to 7, so the smallest jitter is 12 - 7 = 5.
        ASSERT_GE(p.j[0], 5.0f) << "the scattered jitter is 12 - (r & 7)";
    }
    const float x0 = rain.GetParticle(0).p[0];
    EWeatherRain again;
    again.SetIntensity(1.0f);
    again.Update();
    EXPECT_EQ(again.GetParticle(0).p[0], 0.0f) << "a kind scatters once per run";
    // Guards the check above: if the first layer had also sat at 0, the two layers would not
    // differ and the zero would prove nothing.
    EXPECT_NE(x0, 0.0f);
}

TEST_F(PrecipitationTest, ACameraJumpKeepsWorldPositionsAndWrapsIntoTheNewBox) {
    EWeatherSnow snow; // snow respawns only below -2000, so the move alone shows
    snow.SetIntensity(1.0f);
    snow.Update();
    // Particles store offsets from the box centre, so the centre is added back to get a world
    // position that can be compared across a camera move.
    const float before = snow.GetParticle(0).p[0] + snow.GetBoxCentre()[0];
    const float y = snow.GetParticle(0).p[1];
    camera->SetPosition(VisVector_cl(1000, 0, 0));
    snow.Update();
    const auto& p = snow.GetParticle(0);
    float world = p.p[0] + snow.GetBoxCentre()[0];
    if (before - 1000.0f < -1500.0f) world -= 3000.0f; // wrapped to the far side
    EXPECT_NEAR(world, before, 0.01f);
    // The camera moved along x only, so the offset in y must be untouched.
    EXPECT_EQ(p.p[1], y);
    // A jump of a whole box: every particle wraps into [-1500, 1500).
    camera->SetPosition(VisVector_cl(50000, -70000, 0));
    snow.Update();
    for (int i = 0; i < snow.GetParticleCount(); ++i) {
        ASSERT_GE(snow.GetParticle(i).p[0], -1500.0f) << i;
        ASSERT_LT(snow.GetParticle(i).p[0], 1500.0f) << i;
        ASSERT_GE(snow.GetParticle(i).p[1], -1500.0f) << i;
        ASSERT_LT(snow.GetParticle(i).p[1], 1500.0f) << i;
    }
    EXPECT_EQ(snow.GetBoxCentre()[0], 52000.0f) << "2000 ahead of the camera";
    EXPECT_EQ(snow.GetBoxCentre()[2], 500.0f);
    // The mesh object sits at the box centre, which is why the vertices can hold box-relative
    // positions.
    EXPECT_EQ(snow.GetMeshObject()->GetPosition().x, 52000.0f);
}

// Each channel is the mean of ambient and white, cut to a whole number: 0 gives 127.5 and so 127,
// 0.5 gives 191.25 and so 191, and 1 gives 255.
TEST_F(PrecipitationTest, RainStreaksAreHalfWayToWhiteWithAlpha96AndHiddenOnesBlank) {
    Vision::Renderer.SetGlobalAmbientColor(0.0f, 0.5f, 1.0f);
    EWeatherRain rain;
    rain.SetIntensity(0.5f);
    rain.Update();
    const auto& p = rain.GetParticle(0);
    const Vertex a = VertexAt(rain, 0), b = VertexAt(rain, 1), c = VertexAt(rain, 2);
    // The streak is a thin triangle standing on its tip: two upper corners 580 above the particle,
    // spread by the jitter, and the third at the particle's own height.
    EXPECT_FLOAT_EQ(a.x, p.p[0] + p.j[0]);
    EXPECT_FLOAT_EQ(a.z, p.p[2] + 580.0f);
    EXPECT_FLOAT_EQ(b.x, p.p[0] - p.j[0] + 4.0f);
    EXPECT_FLOAT_EQ(c.z, p.p[2]);
    EXPECT_EQ(c.u, 0.5f);
    EXPECT_EQ(c.v, 1.0f);
    EXPECT_EQ(a.r, 127);
    EXPECT_EQ(a.g, 191);
    EXPECT_EQ(a.b, 255);
    EXPECT_EQ(a.a, 96);
    // At 0.5 the first 500 drops are shown, so particle 999 is hidden. Its vertices stay in the
    // buffer with colour and alpha zeroed.
    const Vertex hidden = VertexAt(rain, 3 * 999);
    EXPECT_EQ(hidden.a, 0);
    EXPECT_EQ(hidden.r, 0);
}

TEST_F(PrecipitationTest, HailStonesFaceTheCameraAndAreTinted) {
    // Black ambient makes the halfway-to-white base 127 in each channel, so the differences below
    // come from the tint alone. Products are cut, not rounded: 88.9 becomes 88 and 101.6 becomes
    // 101.
    Vision::Renderer.SetGlobalAmbientColor(0.0f, 0.0f, 0.0f);
    EWeatherHail hail;
    hail.SetIntensity(1.0f);
    hail.Update();
    const auto& p = hail.GetParticle(0);
    const Vertex a = VertexAt(hail, 0), b = VertexAt(hail, 1), c = VertexAt(hail, 2);
    // Looking along +x: camera y is world y, camera z world z.
    EXPECT_FLOAT_EQ(a.y, p.p[1] + 16.0f);
    EXPECT_FLOAT_EQ(b.z, p.p[2] + 16.0f);
    // The corners are offset only along the camera's side and up axes, so depth along the view
    // stays that of the particle.
    EXPECT_FLOAT_EQ(c.x, p.p[0]);
    EXPECT_EQ(a.r, 88) << "127 x 0.7";
    EXPECT_EQ(a.g, 101) << "127 x 0.8";
    EXPECT_EQ(a.b, 127);
    EXPECT_EQ(a.a, 128);
}

TEST_F(PrecipitationTest, APausedGameDrawsButDoesNotMove) {
    EWeatherSnow snow;
    snow.SetIntensity(1.0f);
    snow.Update();
    const float z = snow.GetParticle(0).p[2];
    // The snow is never handed this object; it finds the game's state by itself during Update.
    Game game;
    game.Pause();
    // Raised only after the scatter, so a full second of fall would show if the pause did not hold
    // it. The same step after Resume proves that the pause was the cause.
    frameTime = 1.0f;
    snow.Update();
    EXPECT_EQ(snow.GetParticle(0).p[2], z);
    EXPECT_TRUE(snow.IsVisible());
    game.Resume();
    snow.Update();
    EXPECT_LT(snow.GetParticle(0).p[2], z);
}

TEST_F(PrecipitationTest, HoldingInsertFreezesTheSnow) {
    EWeatherSnow snow;
    snow.SetIntensity(1.0f);
    snow.Update();
    const float z = snow.GetParticle(0).p[2];
    frameTime = 1.0f;
    os::SetKeyDown(os::VK_INSERT, true);
    snow.Update();
    EXPECT_EQ(snow.GetParticle(0).p[2], z);
    os::SetKeyDown(os::VK_INSERT, false);
    snow.Update();
    // Only a difference is asked for. No Game exists in this test, so snow moves without one; it
    // is the key that held it.
    EXPECT_NE(snow.GetParticle(0).p[2], z);
}

// The layer's own visibility and its mesh's bitmask are separate: at 0.015 the layer counts as
// visible while its mesh is switched off. The mesh state is read after Update.
TEST_F(PrecipitationTest, FaintSnowHidesItsMesh) {
    EWeatherSnow snow;
    snow.SetIntensity(0.015f);
    snow.Update();
    EXPECT_TRUE(snow.IsVisible());
    EXPECT_EQ(snow.GetMeshObject()->GetVisibleBitmask(), 0u);
    snow.SetIntensity(0.5f);
    snow.Update();
    EXPECT_NE(snow.GetMeshObject()->GetVisibleBitmask() & weather::kVisibleBit, 0u);
    snow.SetTurbulence(4.0f);
    EXPECT_EQ(snow.GetTurbulence(), 1.0f);
}

TEST_F(PrecipitationTest, ALandingDropStartsTheNextSplashWhereItWas) {
    scenetest::ScopedScene scene;
    // High above the ground, so no scattered drop lands before the one below.
    camera->SetPosition(VisVector_cl(0, 0, 10000));
    EWeatherRain rain;
    rain.SetIntensity(1.0f);
    rain.Update(); // scattered
    // Confirms that no drop landed during the scatter frame, so the landing below must use slot 0.
    ASSERT_EQ(rain.GetSplashIndex(), 0);
    // Every drop high in the air but one far below the ground; nothing moves (dt 0).
    for (int i = 0; i < rain.GetParticleCount(); ++i) rain.GetParticle(i).p[2] = 0.0f;
    auto& drop = rain.GetParticle(7);
    drop.p[0] = 100.0f, drop.p[1] = -200.0f, drop.p[2] = -20000.0f;
    rain.Update();
    EXPECT_EQ(rain.GetSplashIndex(), 1);
    ASSERT_NE(rain.GetSplash(0), nullptr);
    const VisVector_cl at = rain.GetSplash(0)->GetPosition();
    EXPECT_EQ(at.x, 2100.0f) << "box centre 2000 ahead plus the drop's place";
    EXPECT_EQ(at.y, -200.0f);
    // The box centre is 500 above the camera, at 10500, and 10500 - 20000 = -9500. The splash
    // takes the drop's own height.
    EXPECT_EQ(at.z, -9500.0f);
    EXPECT_GE(rain.GetParticle(7).p[2], 0.0f) << "respawned above";

    // A hidden drop (beyond the shown count) lands without a splash.
    rain.SetIntensity(0.5f);
    rain.GetParticle(900).p[2] = -20000.0f;
    rain.Update();
    EXPECT_EQ(rain.GetSplashIndex(), 1);
}

TEST_F(PrecipitationTest, RainAtExactlyTheLowestIntensityKeepsItsSplashIndexInRange) {
    scenetest::ScopedScene scene;
    EWeatherRain rain;
    rain.SetIntensity(0.01f); // hidden here, shown by Update's test; floor(0.01 x 100) is 0
    frameTime = 0.05f;
    // Forty steps of 0.05 make two seconds of rain. The index is checked after each one, so a
    // single bad frame cannot be hidden by a later one.
    for (int frame = 0; frame < 40; ++frame) {
        rain.Update();
        ASSERT_GE(rain.GetSplashIndex(), 0);
        ASSERT_LT(rain.GetSplashIndex(), 100);
    }
}

// ---- sounds ----

class WeatherSoundsTest : public PrecipitationTest {
protected:
    // dt-sized frames of the rain's sound update.
    void Run(EWeatherRain& rain, float seconds, float dt = 0.05f) {
        for (float t = 0; t < seconds; t += dt) rain.UpdateSounds(dt);
    }
    audiotest::RecordedSounds sounds;
};

TEST_F(WeatherSoundsTest, RainFadesInOverAboutFourThirdsOfASecond) {
    scenetest::ScopedScene scene;
    EWeatherRain& rain = *scene->mRain;
    rain.SetIntensity(0.4f);
    // A zero step starts the loop at volume 0, so the fade can be measured from a known start.
    rain.UpdateSounds(0.0f);
    auto plays = sounds.Plays2dLocal();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(std::string(plays[0].file.ToNarrow().GetText()), "mod:Audio/Ambient/Rain02.wav");
    EXPECT_TRUE(plays[0].loop);
    EXPECT_EQ(rain.GetChannelVolume(1), 0.0f);
    // A target of 0.4 reached in about 4/3 s means roughly 0.3 per second: near 0.36 after 1.2 s,
    // and held at 0.4 by 1.4 s.
    Run(rain, 1.2f);
    EXPECT_LT(rain.GetChannelVolume(1), 0.4f);
    Run(rain, 0.2f);
    EXPECT_FLOAT_EQ(rain.GetChannelVolume(1), 0.4f);
    EXPECT_EQ(sounds.Plays2dLocal().size(), 1u) << "started once";

    // The lower intensity selects channel 0 in place of 1, and the two cross-fade. The new channel
    // also settles at 0.4, so intensity picks the channel here rather than scaling its volume.
    rain.SetIntensity(0.2f);
    Run(rain, 0.5f);
    EXPECT_GT(rain.GetChannelVolume(0), 0.0f) << "channel 0 fades in";
    EXPECT_LT(rain.GetChannelVolume(1), 0.4f) << "while channel 1 fades out";
    Run(rain, 1.5f);
    EXPECT_EQ(rain.GetChannelVolume(1), 0.0f);
    // Once faded out, the channel gives up its sound, and the handle reads 0.
    EXPECT_EQ(rain.GetChannelHandle(1), 0);
    EXPECT_FLOAT_EQ(rain.GetChannelVolume(0), 0.4f);
}

// The rain layer drives the sounds of the other weather too, so only its update is run. With wind
// and storm at 0.8, channel 7 plays without snow and channel 8 replaces it when snow is at 0.8.
TEST_F(WeatherSoundsTest, WindStormAndSnowShareTheStormChannels) {
    const struct {
        float snow;
        float v6, v7, v8;
    } cases[] = {{0.0f, 0.0f, 0.4f, 0.0f}, {0.8f, 0.0f, 0.0f, 0.4f}};
    for (const auto& c : cases) {
        scenetest::ScopedScene scene;
        scene->mWind->SetStrength(0.8f);
        scene->mStorm->SetIntensity(0.8f);
        scene->mSnow->SetIntensity(c.snow);
        // Three seconds is well past the fade time, so the volumes have settled and can be
        // compared with their targets.
        Run(*scene->mRain, 3.0f);
        EXPECT_FLOAT_EQ(scene->mRain->GetChannelVolume(6), c.v6) << c.snow;
        EXPECT_FLOAT_EQ(scene->mRain->GetChannelVolume(7), c.v7) << c.snow;
        EXPECT_FLOAT_EQ(scene->mRain->GetChannelVolume(8), c.v8) << c.snow;
        for (int ch = 0; ch < 6; ++ch) EXPECT_EQ(scene->mRain->GetChannelVolume(ch), 0.0f) << ch;
    }
}

TEST_F(WeatherSoundsTest, NothingSoundsWithoutARunningGame) {
    scenetest::ScopedScene scene;
    scene->mRain->SetIntensity(0.4f);
    // A real time step, so the silence below is not just the result of a zero-length frame.
    // Intensity and step stay the same throughout; only the game's state changes between the three
    // updates.
    frameTime = 0.5f;
    scene->mRain->Update();
    EXPECT_TRUE(sounds.Plays2dLocal().empty()) << "no game";
    Game game;
    game.Pause();
    scene->mRain->Update();
    EXPECT_TRUE(sounds.Plays2dLocal().empty()) << "paused";
    game.Resume();
    scene->mRain->Update();
    EXPECT_EQ(sounds.Plays2dLocal().size(), 1u);
}

} // namespace
