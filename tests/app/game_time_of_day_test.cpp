// The game's time of day and sun: gradients read by the day time, the daylight's sun state,
// the fog the weather sets, and the application's sun set-up and per-frame sun light
// (gradient colour and factor, lightning flash).

#include "Game/scene/daylight.h"
#include "Game/scene/scene.h"
#include "Game/state/GameTimeOfDay.h"
#include "app/EngineApp.h"

#include "Game/particles/RendererParticleHooks.h"
#include "platform/engine/media_fixture.h"
#include "platform/engine/vbitmap.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vlight.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vrenderernode.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vworld.h"
#include "platform/os/files.h"
#include "re_dodeziz/variable.h"
#include "render/deferred/deferredparticles.h"
#include "render/deferred/deferredrenderingsystem.h"
#include "render/lights/deferredshadinglights.h"
#include "render/postprocess/antialias.h"
#include "render/postprocess/depthoffield.h"
#include "render/postprocess/gbuffereffects.h"
#include "render/postprocess/glow.h"
#include "render/postprocess/ssao.h"
#include "tests/support/filebytes.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// An uncompressed 32-bit TGA, rows stored from the bottom; pixel(x, y) with y from the top.
template <class Pixel>
std::vector<uint8_t> Tga(int w, int h, Pixel pixel) {
    // The zeroed header says there is no image name and no colour table, so the pixels begin right
    // after its 18 bytes. Width and height go in low byte first: a width of 256 becomes the bytes
    // 0 and 1.
    std::vector<uint8_t> t(18, 0);
    t[2] = 2;
    t[12] = uint8_t(w), t[13] = uint8_t(w >> 8), t[14] = uint8_t(h), t[15] = uint8_t(h >> 8);
    // 32 bits a pixel, 8 of them alpha. The bit that would place the first row at the top stays
    // clear, which is why the loop writes row h - 1 first.
    t[16] = 32, t[17] = 8;
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            const VColorRef c = pixel(x, y);
            // TGA stores blue first; in red-first order a reader would swap red and blue, and the
            // column that Where keeps in red would be lost.
            t.insert(t.end(), {c.b, c.g, c.r, c.a});
        }
    return t;
}

// Each texel says where it is: red = column, green = 60 x row.
VColorRef Where(int x, int y) {
    // Unique only while both products fit a byte: up to 256 columns, and up to 5 rows (60 x 4 =
    // 240). Column 64 of row 2 reads (64, 120, 7).
    return VColorRef(uint8_t(x), uint8_t(60 * y), 7, 255);
}

// Serves the gradients from memory, so these tests need neither the game's media nor a running
// application. The handler is made by each test itself.
class GameTimeOfDayTest : public ::testing::Test {
protected:
    MemoryStreams streams;
    void SetUp() override {
        // 256 columns give each day time step of 1/256 a texel of its own, and 4 rows let a test
        // tell which height is read.
        streams.Put("textures/ambientgradients/day.tga", Tga(256, 4, Where));
        streams.Put("textures/ambientgradients/narrow.tga",
                    Tga(1, 1, [](int, int) { return VColorRef(9, 8, 7); }));
        Vision::File.SetStreamManager(&streams);
    }
    // The file system holds a plain pointer to the fixture's streams, so it is cleared before that
    // member is destroyed.
    void TearDown() override { Vision::File.SetStreamManager(nullptr); }
};

// Goes through the handler's states in order: no gradient, a failed load, a wide gradient, then
// one of a single texel. The colour comes from the gradient, while the three sky values still come
// from the base class.
TEST_F(GameTimeOfDayTest, DayColourIsTheGradientTexelOfTheDayTime) {
    VSmartPtr<GameTimeOfDay> tod(new GameTimeOfDay());
    VColorRef c;
    float s1, s2, s3;
    tod->GetDayColors(1.0f, c, s1, s2, s3);
    EXPECT_EQ(c, VColorRef(128, 128, 128, 255)) << "grey without a gradient";
    EXPECT_FALSE(tod->LoadAmbientGradient("missing.tga"));
    ASSERT_TRUE(tod->LoadAmbientGradient("day.tga"));
    const struct {
        float t;
        // The column is the day time times the width, cut to a whole number and held at the last
        // one: 0.25 x 256 = 64, 0.999 x 256 = 255.7 gives 255, and 1.0 would give 256, one past
        // the end, so 255 again.
        int x;
    } cases[] = {{0.25f, 64}, {0.0f, 0}, {0.5f, 128}, {0.999f, 255}, {1.0f, 255}};
    for (auto k : cases) {
        tod->SetDayTime(k.t);
        // The blend value must not reach the colour: the same texel is expected at 0, 0.1 and 1.
        for (float blend : {0.0f, 0.1f, 1.0f}) {
            tod->GetDayColors(blend, c, s1, s2, s3);
            EXPECT_EQ(c, Where(k.x, 2)) << "day time " << k.t << ", half the height";
        }
    }
    // The last case left the day time at 1.0, hence column 255; this getter must agree with
    // GetDayColors.
    EXPECT_EQ(tod->GetAmbientColor(), Where(255, 2));
    // The sky values are the base curves' (18:00: sky curve 1 at its peak).
    tod->SetDayTime(0.75f);
    tod->GetDayColors(1.0f, c, s1, s2, s3);
    VTimeOfDay base(0.75f);
    float b1, b2, b3;
    // This overwrites the gradient colour in c, so from here only the sky values are compared.
    base.GetDayColors(1.0f, c, b1, b2, b3);
    EXPECT_EQ(s1, b1);
    EXPECT_EQ(s2, b2);
    EXPECT_EQ(s3, b3);
    EXPECT_EQ(s1, 1.0f);
    // A gradient of one texel is that texel all day.
    ASSERT_TRUE(tod->LoadAmbientGradient("narrow.tga"));
    tod->GetDayColors(1.0f, c, s1, s2, s3);
    EXPECT_EQ(c, VColorRef(9, 8, 7, 255));
}

// The handler computes neither sun nor fog here: it stores what it is given, apart from reducing
// the day time to one day and turning the sun's direction round for one of its getters.
TEST_F(GameTimeOfDayTest, SunStateAndFogComeFromOutside) {
    VSmartPtr<GameTimeOfDay> tod(new GameTimeOfDay());
    tod->SetSunState(1.25f, VisVector_cl(1, 2, 3), VisVector_cl(0, 0.6f, -0.8f), 6, 30, 15);
    // Whole days are dropped: 1.25 becomes 0.25.
    EXPECT_EQ(tod->GetDayTime(), 0.25f);
    // Two opposite conventions. The direction passed in is the way the light travels;
    // GetSunDirection answers its negative, towards the sun, and GetSunLightDirection keeps the
    // way of travel. Mixing them up would light the scene from below.
    const VisVector_cl towards = tod->GetSunDirection(), travels = tod->GetSunLightDirection();
    EXPECT_EQ(towards.y, -0.6f);
    EXPECT_EQ(towards.z, 0.8f);
    EXPECT_NEAR(travels.z, -0.8f, 1e-6f);
    EXPECT_EQ(tod->GetSunPosition().z, 3.0f);
    int h, m, s;
    tod->GetClock(h, m, s);
    // Hour, minute and second packed into one number: 6:30:15 gives 60000 + 3000 + 15. A day time
    // of 0.25 alone would be 6:00:00, so the clock has to come from the values handed in.
    EXPECT_EQ(h * 10000 + m * 100 + s, 63015);
    tod->SetFogValues(VColorRef(1, 2, 3, 4), 50, 700);
    VColorRef fog;
    float start, end;
    tod->GetFog(fog, start, end);
    EXPECT_EQ(fog, VColorRef(1, 2, 3, 4));
    EXPECT_EQ(start, 50.0f);
    EXPECT_EQ(end, 700.0f);
}

// Starts a whole application without a window for each test, with a saved data folder of its own.
// The stream manager is left alone at first; a test that needs files from memory sets it after the
// start.
class SunSetUpApp : public ::testing::Test {
protected:
    // Declared before the application, so it is destroyed after it.
    MemoryStreams streams;
    EngineApp app;
    fs::path folder;
    void SetUp() override {
        // The process id keeps test programs that run side by side out of each other's folder.
        folder = fs::temp_directory_path() / ("q4_sun_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        os::InvalidatePathCache();
        ::setenv("XDG_RUNTIME_DIR", folder.string().c_str(), 1);
        EngineAppOptions options;
        options.savedDataFolder = folder.string();
        options.moduleName = "q4suntest";
        options.changeDirectory = false;
        options.frameSleepMs = 0;
        options.headless = true;
        // A fatal failure here makes the test framework skip the test's body, but TearDown still
        // runs.
        ASSERT_EQ(app.Init(options), EngineApp::kInitOk);
    }
    // Also runs after a test that has shut the application down itself, so DeInit has to stand
    // being called a second time.
    void TearDown() override {
        Vision::File.SetStreamManager(nullptr);
        app.DeInit();
        fs::remove_all(folder);
    }
};

// Follows the sun light from the start through repeated set-ups to the shutdown. The light's
// address and the count of lights together show whether a sun was kept, replaced or left behind.
TEST_F(SunSetUpApp, StartInstallsTheHandlerAndSetsTheSunUpOnlyOnChange) {
    GameTimeOfDay* tod = app.GetTimeOfDay();
    ASSERT_NE(tod, nullptr);
    EXPECT_EQ(Vision::Renderer.GetTimeOfDayHandler(), tod);
    VDeferredRenderingSystem* r = app.GetRenderer();
    VisLightSource_cl* sun = r->GetSunLight();
    ASSERT_NE(sun, nullptr) << "the start-up sets the sun up";
    EXPECT_EQ(r->ShadowTextureSize, 1024) << "the default level's map";
    EXPECT_EQ(r->ShadowRange, app.GetSunShadowRange());
    EXPECT_EQ(r->ShadowOffset, 6.0f) << "r_shadowoffs";
    EXPECT_EQ(r->GetBackLight(), nullptr);
    EXPECT_EQ(r->GetCoronaLight(), nullptr);

    // Counted once the start has made its sun. A replacement must leave this number unchanged: one
    // more would mean that the old light is still there.
    const int lights = VisLightSource_cl::GetLightCount();
    app.SetUpSun(app.GetSunIntensity());
    app.SetUpSun(app.GetSunIntensity());
    EXPECT_EQ(r->GetSunLight(), sun) << "equal values keep the sun";
    // A changed intensity goes through the set-up by itself, with no SetUpSun call from the test.
    // The renderer's sun pointer has to be read again after it.
    app.SetSunIntensity(2.5f);
    ASSERT_NE(r->GetSunLight(), nullptr);
    EXPECT_EQ(r->SunIntensity, 2.5f);
    EXPECT_EQ(VisLightSource_cl::GetLightCount(), lights) << "the old sun went";
    sun = r->GetSunLight();
    BLVariable* offset = GetVariableManager()->Find("r_shadowoffs");
    ASSERT_NE(offset, nullptr);
    offset->SetFloat(9.0f);
    EXPECT_NE(r->GetSunLight(), nullptr);
    EXPECT_EQ(r->ShadowOffset, 9.0f) << "a new offset makes the sun again";
    // Settings belong to the process, not to the application, so the start-up value is put back
    // for the tests that follow.
    offset->SetFloat(6.0f);

    app.DeInit();
    EXPECT_EQ(Vision::Renderer.GetTimeOfDayHandler(), nullptr);
    EXPECT_EQ(app.GetTimeOfDay(), nullptr);
}

// The scene keeps only names; loading happens in the application's handler, as soon as the scene
// is made or a name is set. The widths 8 and 4 tell the two images apart.
TEST_F(SunSetUpApp, TheScenesGradientNamesLoadIntoTheHandler) {
    streams.Put("textures/ambientgradients/default.tga", Tga(8, 2, Where));
    streams.Put("textures/sungradients/dusk.tga", Tga(4, 1, Where));
    Vision::File.SetStreamManager(&streams);
    // Bitmaps are kept by name once read: the shipped default gradient an earlier scene of
    // this process read (when the media lie where the tests run) would answer instead.
    VisBitmap_cl::GetManager().PurgeUnusedResources(true);
    // Stops the test if the cached bitmap survived the purge, since the width checked below would
    // then be another image's.
    ASSERT_EQ(VisBitmap_cl::GetManager().FindResource("base:textures/ambientgradients/default.tga"), nullptr);
    GameTimeOfDay* tod = app.GetTimeOfDay();
    {
        EScene scene;
        ASSERT_NE(tod->GetAmbientGradient(), nullptr) << "the scene's default ambient gradient";
        EXPECT_EQ(tod->GetAmbientGradient()->GetWidth(), 8);
        EXPECT_EQ(tod->GetSunGradient(), nullptr);
        scene.SetSunGradient("dusk.tga");
        ASSERT_NE(tod->GetSunGradient(), nullptr);
        EXPECT_EQ(tod->GetSunGradient()->GetWidth(), 4);
        scene.SetAmbientGradient("none.tga");
        // A failed load drops the gradient that was there before, rather than keeping the old one.
        EXPECT_EQ(tod->GetAmbientGradient(), nullptr) << "a gradient that is not there: the grey default";
    }
}

// SetTime on the daylight is enough to fill the running application's handler; the test passes
// nothing to the handler itself.
TEST_F(SunSetUpApp, TheDaylightHandsItsSunToTheHandler) {
    EDaylight daylight;
    daylight.SetTime(13, 0, 59);
    GameTimeOfDay* tod = app.GetTimeOfDay();
    // 13 / 24 = 0.5417. The 59 seconds do not count in the day time: with them it would be 0.5423,
    // outside the tolerance. The clock below does keep them.
    EXPECT_NEAR(tod->GetDayTime(), 0.5417f, 1e-4f);
    int h, m, s;
    tod->GetClock(h, m, s);
    EXPECT_EQ(h * 10000 + m * 100 + s, 130059);
    EXPECT_EQ(tod->GetSunPosition().z, daylight.mSunPosition.z);
    // The daylight's direction runs from the sun to the ground; the handler answers the way
    // towards the sun, and the renderer's sun light shines the daylight's way.
    EXPECT_EQ(tod->GetSunDirection().z, -daylight.mSunDirection.z);
    // The light's direction is read only after this call, which carries the handler's sun over to
    // the renderer's light.
    app.GetRenderer()->UpdateSun();
    const VisVector_cl light = app.GetRenderer()->GetSunLight()->GetDirection();
    // Compared with a tolerance, as the direction is read back from the light and not from the
    // handler.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(light[k], daylight.mSunDirection[k], 1e-5f);
}

// One SetFog call has to keep three switches in step: the application's flag, the fog component
// and the world's linear fog. Its colour and distances go to the time of day handler.
TEST_F(SunSetUpApp, StartMakesTheDepthFogSwitchedOffAndSetFogSwitchesIt) {
    VDeferredRenderingSystem* r = app.GetRenderer();
    VDeferredShadingDepthFog* fog = app.GetDepthFog();
    ASSERT_NE(fog, nullptr);
    EXPECT_EQ(r->FindComponentOfType(&VDeferredShadingDepthFog::classVDeferredShadingDepthFog), fog);
    ASSERT_NE(fog->GetTargetContext(), nullptr);
    EXPECT_EQ(fog->GetTargetContext()->GetPriority(), 10002555.0f) << "after the translucent objects";
    EXPECT_TRUE(r->GetContextContainer()->Contains(fog->GetTargetContext()));
    EXPECT_FALSE(fog->IsActive());
    EXPECT_FALSE(Vision::World.IsLinearDepthFogEnabled());
    EXPECT_FALSE(app.IsFogEnabled());

    // The packed colour holds alpha in the top byte, then red, green and blue: 0xff336699 is red
    // 0x33, green 0x66, blue 0x99, alpha 0xff.
    app.SetFog(true, 0xff336699u, 1000.0f, 5000.0f);
    EXPECT_TRUE(app.IsFogEnabled());
    EXPECT_TRUE(fog->IsActive());
    EXPECT_TRUE(Vision::World.IsLinearDepthFogEnabled());
    VColorRef colour;
    float start = 0, end = 0;
    app.GetTimeOfDay()->GetFog(colour, start, end);
    EXPECT_EQ(colour, VColorRef(0x33, 0x66, 0x99, 0xff));
    EXPECT_EQ(start, 1000.0f);
    EXPECT_EQ(end, 5000.0f);
    r->UpdateSun();
    Vision::World.GetLinearDepthFog(start, end, colour);
    EXPECT_EQ(start, 1000.0f) << "the sun update hands the handler's fog to the world";
    EXPECT_EQ(end, 5000.0f);
    EXPECT_EQ(colour.g, 0x66);

    app.SetFog(false, 0, 0, 0);
    EXPECT_FALSE(fog->IsActive());
    EXPECT_FALSE(Vision::World.IsLinearDepthFogEnabled());
}

TEST_F(SunSetUpApp, StartMakesTheAntiAliasWithItsSettingsStrength) {
    VDeferredShadingAntiAlias* aa = app.GetAntiAlias();
    ASSERT_NE(aa, nullptr);
    EXPECT_EQ(
        app.GetRenderer()->FindComponentOfType(&VDeferredShadingAntiAlias::classVDeferredShadingAntiAlias),
        aa);
    BLVariable* strength = GetVariableManager()->Find("r_aa_strength");
    ASSERT_NE(strength, nullptr);
    EXPECT_EQ(aa->Strength, strength->GetFloat());
    EXPECT_EQ(strength->GetFloat(), 0.25f);
    strength->SetFloat(0.8f);
    EXPECT_EQ(aa->Strength, 0.8f) << "a change reaches it at once";
    // Back to the start-up value, which the check above expects of a fresh application in the same
    // process.
    strength->SetFloat(0.25f);
}

// The particle hooks hand out the haze's own collection, by address, and only while the component
// is enabled. A caller therefore has to expect null and ask again after the setting changes.
TEST_F(SunSetUpApp, TheParticleLayersFindTheHeatHazeWhichItsSwitchTurnsOffAndOnAtOnce) {
    VDeferredDistortionComponent* haze = app.GetRenderer()->GetDistortionComponent();
    ASSERT_NE(haze, nullptr);
    EXPECT_TRUE(haze->IsEnabled()) << "the middle post-processing level keeps it";
    EXPECT_EQ(RendererParticleHooks::Get().GetDistortionCollection(), &haze->GetCollection());
    BLVariable* on = GetVariableManager()->Find("r_heathaze");
    ASSERT_NE(on, nullptr);
    on->SetBool(false);
    EXPECT_FALSE(haze->IsEnabled());
    EXPECT_EQ(RendererParticleHooks::Get().GetDistortionCollection(), nullptr);
    // Turns the haze on again and also leaves the process-wide setting as it was found.
    on->SetBool(true);
    EXPECT_TRUE(haze->IsEnabled());
}

// The two effects take their values differently: the occlusion follows its setting, but only from
// the first change on, while the glow gets everything from SetGlow.
TEST_F(SunSetUpApp, StartMakesTheOcclusionAndAGlowThatWaitsForTheMap) {
    VPostProcessSSAO* ssao = app.GetAmbientOcclusion();
    ASSERT_NE(ssao, nullptr);
    EXPECT_EQ(app.GetRenderer()->FindComponentOfType(&VPostProcessSSAO::classVPostProcessSSAO), ssao);
    EXPECT_EQ(ssao->GetRange(), 48.0f) << "its own range, not the setting's";
    EXPECT_EQ(ssao->GetSamplesIndex(), 1) << "16 samples at the middle detail";
    EXPECT_EQ(ssao->GetBlurPasses(), 2);
    EXPECT_TRUE(ssao->GetHalfResolutionBlur());
    BLVariable* range = GetVariableManager()->Find("r_ssao_range");
    ASSERT_NE(range, nullptr);
    // The setting says 8 while the component runs with 48, so the start does not apply it. Setting
    // it to 20 does, which shows that the change itself carries the value over.
    EXPECT_EQ(range->GetFloat(), 8.0f);
    range->SetFloat(20.0f);
    EXPECT_EQ(ssao->GetRange(), 20.0f) << "a change reaches it at once";
    range->SetFloat(8.0f);

    VPostProcessGlow* glow = app.GetGlow();
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(app.GetRenderer()->FindComponentOfType(&VPostProcessGlow::classVPostProcessGlow), glow);
    EXPECT_FALSE(glow->IsActive()) << "off until a map asks for it";
    EXPECT_EQ(glow->GetDownscaleMode(), VPostProcessGlow::DOWNSCALE_2X);
    // The glow's techniques, wherever the media lie when the test runs.
    for (const char* file :
         {"shaders/PostProcess.ShaderLib", "shaders/glsl/glow.frag", "shaders/glsl/postprocess.vert"}) {
        // Read straight from the source media folder and put into memory under the names the
        // engine asks for, so the current folder does not matter.
        std::ifstream f(std::string(Q4_SOURCE_MEDIA) + "/" + file, std::ios::binary);
        streams.Put(file, ReadStreamAs<std::vector<uint8_t>>(f));
    }
    Vision::File.SetStreamManager(&streams);
    // Loaded before the glow is switched on, from the files just put into memory.
    Vision::Shaders.LoadShaderLibrary("\\shaders\\PostProcess.ShaderLib");
    app.SetGlow(true, 0.1f, 2.0f, 0.5f, 1.5f);
    EXPECT_TRUE(glow->IsActive());
    float bias = 0, exponent = 0, scale = 0;
    glow->GetGlowParameters(bias, exponent, scale);
    EXPECT_EQ(bias, 0.1f);
    EXPECT_EQ(exponent, 2.0f);
    EXPECT_EQ(scale, 0.5f);
    EXPECT_EQ(glow->GetBlurWidth(), 1.5f) << "the map's blur offset";
    // Each value differs from the first call's, so a bias still at 0.1 proves that the values
    // passed while switching off are ignored.
    app.SetGlow(false, 0.3f, 3.0f, 0.7f, 2.5f);
    EXPECT_FALSE(glow->IsActive());
    glow->GetGlowParameters(bias, exponent, scale);
    EXPECT_EQ(bias, 0.1f) << "switching off hands nothing over";
}

// The cache returns the same texture for the same width, height, format and index. Asking with the
// effect's own working size must therefore give the very targets it holds.
TEST_F(SunSetUpApp, EffectsTakeTheirWorkingTargetsFromTheScratchCache) {
    auto* dof = new VPostProcessDepthOfField(app.GetRenderer(), 1);
    const int w = dof->GetWorkingWidth(), h = dof->GetWorkingHeight();
    ASSERT_GT(w, 0);
    EXPECT_EQ(EngineApp::GetScratchTexture(w, h, 2, 0), dof->GetColorTarget());
    EXPECT_EQ(EngineApp::GetScratchTexture(w, h, 60, 0), dof->GetDepthFactorTarget());
    // Same size and format as the colour target, so only the last number, 1 in place of 0, keeps
    // the two from being one texture.
    EXPECT_EQ(EngineApp::GetScratchTexture(w, h, 2, 1), dof->GetBlurredTarget());
    // Taken off the renderer again before the application shuts down.
    app.GetRenderer()->RemoveComponent(dof);
}

// Each RunFrame works the sun out anew from the handler's gradient, the set intensity and the
// flash, so a value set here shows only after the next frame.
TEST_F(SunSetUpApp, FrameTakesTheSunFromItsGradientAndTheFlash) {
    // A sun gradient whose alpha (the intensity factor) is 255 all day.
    streams.Put("textures/sungradients/sun.tga",
                Tga(4, 2, [](int x, int) { return VColorRef(uint8_t(40 * x + 10), 100, 200, 255); }));
    Vision::File.SetStreamManager(&streams);
    GameTimeOfDay* tod = app.GetTimeOfDay();
    ASSERT_TRUE(tod->LoadSunGradient("sun.tga"));
    // Day time 0.5 on a gradient of 4 columns reads column 0.5 x 4 = 2, whose red is 40 x 2 + 10 =
    // 90.
    tod->SetSunState(0.5f, VisVector_cl(0, 0, 0), VisVector_cl(0, 0, -1), 12, 0, 0);
    app.SetSunIntensity(1.0f);
    app.SetFlashBrightness(0.0f);
    ASSERT_TRUE(app.RunFrame());
    // Fetched after the intensity was set, since a new intensity can replace the light. The flash
    // only alters this one, so the pointer serves for the frames that follow.
    VisLightSource_cl* sun = app.GetRenderer()->GetSunLight();
    EXPECT_EQ(sun->GetColor(), VColorRef(90, 100, 200, 255)) << "texel 2 of 4 at noon";
    EXPECT_EQ(sun->GetMultiplier(), 1.0f) << "intensity x factor";
    // A flash of 5: total 6, colour 5/6 of the way to white.
    app.SetFlashBrightness(5.0f);
    ASSERT_TRUE(app.RunFrame());
    // Intensity 1 x factor 255 / 255, plus the flash of 5.
    EXPECT_EQ(sun->GetMultiplier(), 6.0f);
    EXPECT_EQ(app.GetRenderer()->SunIntensity, 6.0f);
    const VColorRef c = sun->GetColor();
    // Each channel moves 5/6 of its distance to 255 and is cut, not rounded: red 90 + 137.5 gives
    // 227, green 100 + 129.2 gives 229, blue 200 + 45.8 gives 245.
    EXPECT_EQ(c.r, uint8_t(int(90 + 165 * (5.0f / 6))));
    EXPECT_EQ(c.g, uint8_t(int(100 + 155 * (5.0f / 6))));
    EXPECT_EQ(c.b, uint8_t(int(200 + 55 * (5.0f / 6))));
    // Without a sun gradient the flash adds to what the renderer's update made.
    tod->LoadSunGradient("");
    app.SetFlashBrightness(0.0f);
    ASSERT_TRUE(app.RunFrame());
    // The value without a flash is measured, not assumed; the next frame has to be exactly the
    // flash higher.
    const float updated = sun->GetMultiplier();
    app.SetFlashBrightness(1.0f);
    ASSERT_TRUE(app.RunFrame());
    EXPECT_NEAR(sun->GetMultiplier(), updated + 1.0f, 1e-5f);
}

// The detail is read while the application starts, so each case sets it first and then starts an
// application of its own. That is also why the fixture above, which starts one before the test's
// body, is not used.
TEST(SunSetUpByDetail, ShadowDetailChoosesTheLightFilterAndTheSunShadowRange) {
    struct Case {
        int detail;
        int quality;
        float range;
        // Only detail 1 goes without sun shadows, though it keeps the filter and range of details
        // 0 and 2. Detail 6, past the last step, gets that same filter and range, with shadows.
        bool shadows;
    } cases[] = {
        {0, VDeferredShadingLights::PCF4, 2500, true},  {1, VDeferredShadingLights::PCF4, 2500, false},
        {2, VDeferredShadingLights::PCF4, 2500, true},  {3, VDeferredShadingLights::PCF8, 3000, true},
        {4, VDeferredShadingLights::PCF16, 3500, true}, {5, VDeferredShadingLights::PCSS16, 4500, true},
        {6, VDeferredShadingLights::PCF4, 2500, true}};
    const fs::path folder = fs::temp_directory_path() / ("q4_lights_" + std::to_string(::getpid()));
    for (const Case& k : cases) {
        // Emptied for each case, so that no start finds files left by the one before.
        fs::remove_all(folder);
        fs::create_directories(folder);
        os::InvalidatePathCache();
        ::setenv("XDG_RUNTIME_DIR", folder.string().c_str(), 1);
        BLVariable* detail = GetVariableManager()->Find("start_shadowdetail");
        ASSERT_NE(detail, nullptr);
        const int before = detail->GetInt();
        detail->SetInt(k.detail);
        {
            // The inner block ends the application's life before the setting is put back.
            EngineApp app;
            EngineAppOptions options;
            options.savedDataFolder = folder.string();
            options.moduleName = "q4lightstest";
            options.changeDirectory = false;
            options.frameSleepMs = 0;
            options.headless = true;
            ASSERT_EQ(app.Init(options), EngineApp::kInitOk) << k.detail;
            VDeferredShadingLights* lights = app.GetDeferredLights();
            ASSERT_NE(lights, nullptr) << k.detail;
            EXPECT_EQ(lights->GetOwner(), app.GetRenderer());
            EXPECT_EQ(lights->ShadowQuality, k.quality) << k.detail;
            EXPECT_FALSE(lights->IgnoreStaticSceneLights);
            EXPECT_EQ(lights->SampleRadius[0], 2.0f);
            EXPECT_EQ(lights->SunSize, 2.0f);
            EXPECT_TRUE(lights->IsInitialized());
            // The light passes are built by their class name: the render classes are known.
            ASSERT_NE(lights->GetTechnique(0), nullptr) << k.detail;
            EXPECT_NE(dynamic_cast<VDeferredLightShader*>(lights->GetTechnique(0)->GetShader(0)), nullptr);
            EXPECT_EQ(app.GetSunShadowRange(), k.range) << k.detail;
            EXPECT_EQ(app.GetRenderer()->GetSunShadowsEnabled(), k.shadows) << k.detail;
            // Shut down by hand so that the next line can still ask the application whether its
            // lights are gone.
            app.DeInit();
            EXPECT_EQ(app.GetDeferredLights(), nullptr);
        }
        detail->SetInt(before);
    }
    fs::remove_all(folder);
}

} // namespace
