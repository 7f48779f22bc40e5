// Object light sources: what they register with the quad batcher, when they shine by
// type, switches and clock, the flicker wave, the engine light they may own, and how
// Refresh follows an edited definition.

#include "Game/scene/daylight.h"
#include "Game/state/Game.h"
#include "platform/engine/vlight.h"
#include "platform/engine/vresource.h"
#include "platform/engine/vtexture.h"
#include "re_dodeziz/command.h"
#include "tests/Game/world/lighttestkit.h"

#include <cstring>
#include <string>
#include <tuple>

namespace {

using lighttest::LightTest;

// Builds light sources on definitions made in the tests and compares what they register, whether
// they shine and what engine light they own. The constructor registers quad, polygons and corona
// under their texture names and decides on the engine light; Update then settles the lit state,
// intensity and engine light colour, and Refresh applies later edits of the definition. The inputs
// are shared state outside the light: the scene's clock, the lighting detail, lighttest::gNow for
// the flicker and the seed of visualrandom. A test therefore sets the detail before it makes a
// light, and the clock or seed before the call that reads it.
TEST_F(LightTest, ALightRegistersItsQuadPolygonsAndCoronaAndTakesThemAllBack) {
    ELightDefinition& d = Def();
    d.mRadiate = d.mCorona = true;
    d.mLightmap = "beam.tga";
    d.mCoronaTexture = "glow.tga";
    d.mPolygonsOn = true;
    d.mPolygons.resize(2);
    d.mPolygons[0].mTexture = "Rectangle2.TGA"; // the window texture, whatever its case
    d.mPolygons[1].mTexture = "pane.tga";
    d.mColor = 0xFF102030u;
    d.mVisionLightIntensity = 900.0f;
    d.mVisionLightZOffset = 40.0f;
    {
        // Lives in a block of its own so that its destructor has run before the counts after the
        // block.
        ELightSource light(nullptr, &d);
        // The definition holds bare file names. The light puts Lightmaps/ before those of the quad
        // and the polygons, and Coronas/ before the corona's.
        EXPECT_EQ(light.GetLightmapName(), "Lightmaps/beam.tga");
        EXPECT_EQ(light.GetCoronaName(), "Coronas/glow.tga");
        ASSERT_EQ(light.GetPolygonNames().size(), 2u);
        EXPECT_TRUE(light.GetPolygonNames()[1].EqualsExact("Lightmaps/pane.tga"));
        EXPECT_EQ(light.mAppliedColor, 0xFF102030u);
        EXPECT_EQ(light.mAppliedEngineIntensity, 900.0f);
        EXPECT_EQ(light.GetAppliedEngineHeight(), 40.0f);
        EXPECT_TRUE(light.mApplied[0] && light.mApplied[1] && !light.mApplied[2] && light.mApplied[3]);
        EXPECT_EQ(light.mCoronaVisibility, 0.0f);

        // Kind 4 is the quad, 2 a polygon and 1 the corona. The index is the polygon's number, or
        // -1 for the two kinds a light has just once. The window texture alone changes the
        // technique, here in spite of its odd case.
        const struct {
            const char* texture;
            const char* technique;
            int kind, index;
        } want[] = {{"Lightmaps/beam.tga", "fakelight", 4, -1},
                    {"Lightmaps/Rectangle2.TGA", "fakelight_window", 2, 0},
                    {"Lightmaps/pane.tga", "fakelight", 2, 1},
                    {"Coronas/glow.tga", "light_corona", 1, -1}};
        for (const auto& w : want) {
            const EQuadBatch* batch = Batcher().FindBatch(w.texture);
            ASSERT_NE(batch, nullptr) << w.texture;
            ASSERT_EQ(batch->GetClientCount(), 1) << w.texture;
            EXPECT_EQ(batch->GetClient(0), &light) << w.texture;
            EXPECT_EQ(batch->GetKind(0), w.kind) << w.texture;
            EXPECT_EQ(batch->GetIndex(0), w.index) << w.texture;
            EXPECT_EQ(batch->GetTechniqueName(), w.technique) << w.texture;
        }
        // The batcher's keys ignore case: a removal naming "coronas/" takes the corona.
        Batcher().RemoveClient(&light, "coronas/glow.tga");
        EXPECT_EQ(Count("Coronas/glow.tga"), 0);
    }
    for (const char* texture : {"Lightmaps/beam.tga", "Lightmaps/rectangle2.tga", "Lightmaps/pane.tga"})
        EXPECT_EQ(Count(texture), 0) << texture << " left behind by a destroyed light";
    EXPECT_EQ(d.mPolygons.size(), 2u) << "the definition outlives its lights";

    // Nothing to draw, nothing registered; an empty light registers nothing either.
    ELightSource& bare = Light(Def());
    (void)bare;
    // Without a definition the names fall back to the default files, yet nothing is registered
    // under them.
    ELightSource empty(nullptr);
    // The four batches of the destroyed light remain, empty; a fifth would mean that one of the
    // two lights here had registered something.
    EXPECT_EQ(Batcher().GetBatchCount(), 4);
    EXPECT_EQ(empty.GetLightmapName(), "Lightmaps/lightmap0_nos3tc.tga");
    EXPECT_EQ(empty.GetCoronaName(), "Coronas/corona0.tga");
}

TEST_F(LightTest, LightTypesSwitchesAndTheClockDecideWhetherALightShines) {
    using D = ELightDefinition;
    // One light and one Update. The field before is put into mLit first, and lit is expected
    // afterwards. The two differ in each row except the four that keep their state, so a row
    // cannot pass because Update left the flag alone.
    struct Case {
        int type, visibility;
        bool brake, blue, special, head;
        int phase, blinker;
        int h, m, s;
        bool before, lit;
    };
    // Visibility 1 shines from 20:00:00 to 8:00:00, both ends included: 19:59:59 and 8:00:01 are
    // dark. The blinker state is a pair of bits, 1 for left and 2 for right, so 3 lights both
    // sides. Brake, blue and special lights heed their own switch only, which is why the dark rows
    // turn the other two on.
    const Case cases[] = {
        {D::kStandard, 1, 0, 0, 0, 1, 0, 0, 20, 0, 0, false, true},
        {D::kStandard, 1, 0, 0, 0, 1, 0, 0, 8, 0, 0, false, true},
        {D::kStandard, 1, 0, 0, 0, 1, 0, 0, 8, 0, 1, true, false},
        {D::kStandard, 1, 0, 0, 0, 1, 0, 0, 19, 59, 59, true, false},
        {D::kStandard, 0, 0, 0, 0, 1, 0, 0, 12, 0, 0, false, true},
        {D::kStandard, 3, 0, 0, 0, 1, 0, 0, 22, 0, 0, true, true}, // unknown visibility keeps
        {D::kStandard, 3, 0, 0, 0, 1, 0, 0, 22, 0, 0, false, false},
        {D::kHeadlight, 0, 0, 0, 0, 1, 0, 0, 22, 0, 0, false, true},
        {D::kHeadlight, 0, 0, 0, 0, 1, 0, 0, 12, 0, 0, true, false},
        {D::kHeadlight, 0, 0, 0, 0, 0, 0, 0, 22, 0, 0, true, false},
        {D::kBrakeLight, 0, 1, 0, 0, 1, 0, 0, 12, 0, 0, false, true},
        {D::kBrakeLight, 0, 0, 1, 1, 1, 0, 0, 12, 0, 0, true, false},
        {D::kBlueLight, 0, 0, 1, 0, 1, 0, 0, 12, 0, 0, false, true},
        {D::kBlueLight, 0, 1, 0, 1, 1, 0, 0, 22, 0, 0, true, false},
        {D::kSpecialLight, 0, 0, 0, 1, 1, 0, 0, 12, 0, 0, false, true},
        {D::kSpecialLight, 0, 1, 1, 0, 1, 0, 0, 12, 0, 0, true, false},
        {D::kBlinkerLeft, 0, 0, 0, 0, 1, 0, 0, 12, 0, 0, true, false},
        {D::kBlinkerLeft, 0, 0, 0, 0, 1, 0, 1, 12, 0, 0, false, true},
        {D::kBlinkerLeft, 0, 0, 0, 0, 1, 0, 2, 12, 0, 0, true, false},
        {D::kBlinkerLeft, 0, 0, 0, 0, 1, 0, 3, 12, 0, 0, false, true},
        {D::kBlinkerRight, 0, 0, 0, 0, 1, 0, 1, 12, 0, 0, true, false},
        {D::kBlinkerRight, 0, 0, 0, 0, 1, 0, 2, 12, 0, 0, false, true},
        {D::kBlinkerRight, 0, 0, 0, 0, 1, 0, 3, 12, 0, 0, false, true},
        {12, 0, 1, 1, 1, 1, 1, 3, 22, 0, 0, true, true}, // no type: keeps its state
        {12, 0, 1, 1, 1, 1, 1, 3, 22, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        scene->SetTimeOfDay(c.h, c.m, c.s);
        ELightSource& light = Light(Def(c.type, c.visibility));
        light.mBrakeSwitch = c.brake, light.mBlueSwitch = c.blue, light.mSpecialSwitch = c.special;
        light.mHeadlightSwitch = c.head;
        light.mTrafficPhase = c.phase;
        light.mBlinkerState = c.blinker;
        light.mLit = c.before;
        light.Update();
        EXPECT_EQ(light.IsLit(), c.lit) << "type " << c.type << " visibility " << c.visibility << " at "
                                        << c.h << ":" << c.m << ":" << c.s << " blinker " << c.blinker;
    }
    // Traffic lights: exactly one colour per phase 1, 2, 3 and none for 0.
    for (int phase = 0; phase <= 3; ++phase)
        for (int type : {D::kTrafficGreen, D::kTrafficYellow, D::kTrafficRed}) {
            ELightSource& light = Light(Def(type));
            light.mTrafficPhase = phase;
            // Lit beforehand, so that the phases which do not match have to switch the light off.
            light.mLit = true;
            light.Update();
            // The three types are consecutive numbers starting at green. In phase 2 yellow gives 1
            // + 1 = 2 and shines, while green gives 1 and red 3. Phase 0 matches none of them.
            EXPECT_EQ(light.IsLit(), type - D::kTrafficGreen + 1 == phase)
                << "type " << type << " phase " << phase;
        }
}

TEST_F(LightTest, ARandomLightIsDarkByDayAndTogglesWhenItsCountdownRunsOutAtNight) {
    // Visibility 2 makes the light random.
    ELightSource& light = Light(Def(ELightDefinition::kStandard, 2));
    light.mLit = true;
    // Less than one simulation step, so a countdown that ran by day would be used up by this
    // single call.
    light.mRandomCountdown = 0.01f;
    scene->SetTimeOfDay(12, 0, 0);
    light.UpdateState();
    EXPECT_FALSE(light.IsLit());
    EXPECT_FLOAT_EQ(light.mRandomCountdown, 0.01f) << "the countdown rests by day";

    scene->SetTimeOfDay(22, 0, 0);
    // One step takes off 0.05 seconds: 0.07 becomes 0.02, still above zero, so the light does not
    // toggle yet.
    light.mRandomCountdown = 0.07f;
    light.UpdateState();
    // One simulation step of 1 / q4_tickspersecond (no game runs).
    EXPECT_NEAR(light.mRandomCountdown, 0.02f, 1e-6f);
    EXPECT_FALSE(light.IsLit());
    // The same seed goes to the game's generator and to the test's own copy in state, so the next
    // draw can be predicted. The step below takes 0.02 to -0.03, which toggles the light and draws
    // a new countdown of 60 to 159 seconds.
    visualrandom::Seed(77);
    uint32_t state = 77;
    light.UpdateState();
    EXPECT_TRUE(light.IsLit());
    EXPECT_EQ(light.mRandomCountdown, 60.0f + float(lighttest::MsvcRand(state) % 100));
    light.mRandomCountdown = -1.0f;
    light.UpdateState();
    EXPECT_FALSE(light.IsLit()) << "toggles back";
}

TEST_F(LightTest, TheFlickerWaveSetsTheIntensityAndBlinksACappedLight) {
    ELightDefinition& capped = Def();
    // With the cap on, the light shines only while the wave is at or above the limit of 0.5. The
    // second light has no cap and stays lit through the whole wave, with only its intensity
    // changing.
    capped.mFlashFrequency = 1.0f;
    capped.mCapIntensity = true;
    capped.mIntensityLimit = 0.5f;
    ELightDefinition& free = Def();
    free.mFlashFrequency = 1.0f;
    ELightSource& a = Light(capped);
    ELightSource& b = Light(free);
    // One period is two seconds; the wave is at least 0.5 in its first half.
    for (double t : {0.05, 0.5, 0.95, 1.05, 1.5, 1.95, 2.2, 3.7}) {
        lighttest::gNow = t;
        // At t = 0.5 the wave is 1 and the intensity 255; at t = 1.5 it is 0, so the capped light
        // is dark while the free one is still lit with intensity 0. The times keep clear of whole
        // seconds, where the wave crosses 0.5 and rounding would decide.
        const double w = 0.5 + 0.5 * std::sin(VisMath_cl::kPi * t);
        a.Update();
        b.Update();
        EXPECT_EQ(a.IsLit(), w >= 0.5) << t;
        EXPECT_TRUE(b.IsLit()) << t;
        // One unit of tolerance, since the product is cut to an integer and a tiny difference in
        // the wave can move it to the next number.
        EXPECT_NEAR(b.mIntensity, int(w * 255.0), 1) << t;
        // The capped light's intensity is checked in its lit half only; nothing is asked of the
        // value it holds while dark.
        if (w >= 0.5) {
            EXPECT_NEAR(a.mIntensity, int(w * 255.0), 1) << t;
        }
    }
    // A steady light keeps its base intensity.
    ELightSource& steady = Light(Def());
    // A value that Update has to overwrite, so the 255 below cannot be a leftover.
    steady.mIntensity = 3;
    steady.Update();
    EXPECT_EQ(steady.mIntensity, 255);
    // An absurd frequency still gives a wave between 0 and 1.
    free.mFlashFrequency = 1e30f;
    // Only the range is checked. Neighbouring floats near 1e30 lie about 7.6e22 apart, far more
    // than a period, so the phase of the wave means nothing here.
    for (double t : {0.3, 17.0, 12345.678}) {
        lighttest::gNow = t;
        b.Update();
        EXPECT_GE(b.mIntensity, 0) << t;
        EXPECT_LE(b.mIntensity, 255) << t;
    }
}

TEST_F(LightTest, EnablingWithTheSameValueChangesNothingAndDisablingDarkensTheEngineLight) {
    // At detail 5 a brake light with mVisionLight set gets an engine light, whose status the test
    // watches beside IsLit.
    detail->SetInt(5);
    ELightDefinition& d = Def(ELightDefinition::kBrakeLight);
    d.mVisionLight = true;
    ELightSource& light = Light(d);
    light.mBrakeSwitch = true;
    // A new light is already enabled, so this call returns without looking at the brake switch set
    // just before. The Update further down is what notices it.
    light.SetEnabled(true);
    EXPECT_FALSE(light.IsLit()) << "the same value does not re-decide the state";
    light.Update();
    ASSERT_TRUE(light.IsLit());
    ASSERT_NE(light.GetEngineLight(), nullptr);
    EXPECT_TRUE(light.GetEngineLight()->GetStatus());
    // A real change acts at once: the light and its engine light go dark without an Update.
    light.SetEnabled(false);
    EXPECT_FALSE(light.IsLit());
    EXPECT_FALSE(light.GetEngineLight()->GetStatus());
    // The brake switch is still on, so this Update would light the lamp again if it stepped
    // disabled lights.
    light.Update();
    EXPECT_FALSE(light.IsLit()) << "a disabled light is not stepped";
    // Switching back on decides the state immediately from the brake switch, again with no Update.
    light.SetEnabled(true);
    EXPECT_TRUE(light.IsLit());
    EXPECT_TRUE(light.GetEngineLight()->GetStatus());
}

TEST_F(LightTest, TheEditorsOverrideSwitchesEveryLightOffOrOnWhileTheEditorRuns) {
    ELightSource& on = Light(Def());
    ELightSource& off = Light(Def(ELightDefinition::kBrakeLight));
    // Override 1 forces a light off and 2 forces it on. Each light gets the value that contradicts
    // its natural state: the standard light would shine, and the brake light has its switch off.
    on.mEditorOverride = 1;
    off.mEditorOverride = 2;
    on.Update();
    off.Update();
    EXPECT_TRUE(on.IsLit()) << "no editor, no override";
    EXPECT_FALSE(off.IsLit());
    // The overrides were set long before; only this flag makes the next Update heed them.
    EScene::SetEditorRunning(true);
    on.Update();
    off.Update();
    EXPECT_FALSE(on.IsLit());
    EXPECT_TRUE(off.IsLit());
}

TEST_F(LightTest, EngineLightsFollowTheLightingDetailTheFlagAndTheIntensity) {
    using D = ELightDefinition;
    // At detail 3 the blue light gets an engine light and the standard one does not; at 5 standard
    // lights and headlights get one as well. The flag must be set and the intensity must exceed 1:
    // exactly 1.0 makes none, while 2 is enough.
    const struct {
        int detail, type;
        bool flag;
        float intensity;
        bool made;
    } cases[] = {
        {3, D::kBlueLight, true, 1200, true},  {3, D::kStandard, true, 1200, false},
        {3, D::kBlueLight, true, 1.0f, false}, {3, D::kBlueLight, false, 1200, false},
        {2, D::kBlueLight, true, 1200, false}, {4, D::kHeadlight, true, 1200, false},
        {5, D::kStandard, true, 1200, true},   {5, D::kHeadlight, true, 2, true},
        {5, D::kStandard, true, 1.0f, false},  {5, D::kStandard, false, 1200, false},
    };
    for (const auto& c : cases) {
        // Set before the light is made, because the constructor is what creates the engine light
        // or leaves it out.
        detail->SetInt(c.detail);
        ELightDefinition& d = Def(c.type);
        d.mVisionLight = c.flag;
        d.mVisionLightIntensity = c.intensity;
        ELightSource& light = Light(d);
        EXPECT_EQ(light.GetEngineLight() != nullptr, c.made)
            << "detail " << c.detail << " type " << c.type << " intensity " << c.intensity;
    }
}

TEST_F(LightTest, AnEngineLightIsAPointLightPlacedColouredAndSwitchedAsTheLight) {
    detail->SetInt(5);
    ELightDefinition& d = Def();
    d.mVisionLight = true;
    d.mVisionLightIntensity = 1500.0f;
    d.mVisionLightZOffset = 40.0f;
    d.mOffset = VisVector_cl(10, 0, 5);
    d.mColor = 0xFF804020u;
    // The attenuation ramp as the media would give it. A light of an earlier test looked it
    // up already and left what it found, the missing file's stand-in, under its name: the
    // ramp made here takes that place.
    if (VManagedResource* earlier = Vision::TextureManager.FindResource("atten/smooth.dds")) {
        // Deleting a texture that a light still holds would leave that light with a dangling
        // pointer, so the test stops here instead.
        ASSERT_EQ(earlier->GetRefCount(), 0) << "no light of an earlier test holds it";
        delete earlier;
    }
    // Must exist before the light is made, since the light looks the ramp up by this name.
    VTextureObject* ramp =
        Vision::TextureManager.Create2DTextureObject("atten/smooth.dds", 4, 1, 1, VTF_R8G8B8A8, 0);
    // The test's own reference keeps the ramp alive after the light has let go of it; the Release
    // at the end gives it back.
    ramp->AddRef();
    // Compared as a difference, so engine lights that already exist do not disturb the test.
    const int before = VisLightSource_cl::GetLightCount();
    {
        ELightSource& light = Light(d);
        VisLightSource_cl* e = light.GetEngineLight();
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(VisLightSource_cl::GetLightCount(), before + 1);
        EXPECT_EQ(e->GetType(), int(VIS_LIGHT_POINT));
        // The definition's intensity becomes the radius in world units, while the multiplier stays
        // at 1.
        EXPECT_EQ(e->GetRadius(), 1500.0f);
        EXPECT_EQ(e->GetMultiplier(), 1.0f);
        EXPECT_FALSE(e->HasCorona());
        EXPECT_FALSE(e->HasLensFlares());
        EXPECT_EQ(e->GetLightInfluenceBitMasks(), 0u);
        EXPECT_EQ(e->GetAttenuationType(), 1);
        EXPECT_EQ(e->GetAttenuationTexture(), ramp);
        EXPECT_TRUE(e->GetStatus());

        // The turn by 90 degrees takes the offset (10, 0, 5) to (0, 10, 5). Added to the position
        // this gives (100, 210, 305), and the engine light's height of 40 lifts z to 345.
        light.SetOrientation(VisMath_cl::EulerToMatrix(90, 0, 0));
        light.SetPosition(VisVector_cl(100, 200, 300));
        const VisVector_cl at = e->GetPosition();
        EXPECT_NEAR(at.x, 100.0f, 1e-3f);
        EXPECT_NEAR(at.y, 210.0f, 1e-3f) << "the offset turned by the orientation";
        EXPECT_NEAR(at.z, 345.0f, 1e-3f) << "and the engine light's height on top";

        // Noon: night brightness 51 for an ordinary light; k = 51 x 255 / 255.
        light.Update();
        // Integer division cuts the fractions: 128 x 51 / 255 gives 25, 64 gives 12 and 32 gives
        // 6.
        EXPECT_EQ(e->GetColor().r, 128 * 51 / 255);
        EXPECT_EQ(e->GetColor().g, 64 * 51 / 255);
        EXPECT_EQ(e->GetColor().b, 32 * 51 / 255);
        EXPECT_EQ(e->GetColor().a, 255);
        scene->SetTimeOfDay(0, 0, 0);
        light.Update();
        EXPECT_EQ(e->GetColor().r, 128) << "full brightness at midnight";
        // Destroys the light and its engine light, so light and e dangle from here on. It has to
        // come before the count below and before the ramp is released.
        lights.clear();
    }
    EXPECT_EQ(VisLightSource_cl::GetLightCount(), before) << "removed with its light";
    ramp->Release();
}

TEST_F(LightTest, InARunningGameAPlainObjectsEngineLightTakesThePlaceOfItsQuad) {
    detail->SetInt(5);
    ELightDefinition& d = Def();
    d.mRadiate = true;
    d.mVisionLight = true;
    d.mLightmap = "lamp.tga";
    // Made before a Game exists, so its quad is registered although detail 5 gives it an engine
    // light as well.
    ELightSource& outsideGame = Light(d, Owner());
    EXPECT_FALSE(outsideGame.IsQuadReplacedByEngineLight());
    EXPECT_EQ(Count("Lightmaps/lamp.tga"), 1);
    // From here to the end of the test a game is running, and the lights made below decide about
    // their quads under that condition.
    Game game;
    ELightSource& plain = Light(d, Owner(kActorObject));
    ELightSource& vehicle = Light(d, Owner(kActorVehicle));
    ELightSource& ownerless = Light(d);
    EXPECT_TRUE(plain.IsQuadReplacedByEngineLight());
    EXPECT_FALSE(vehicle.IsQuadReplacedByEngineLight());
    EXPECT_FALSE(ownerless.IsQuadReplacedByEngineLight());
    // The three are the light made outside the game, the vehicle's and the ownerless one.
    EXPECT_EQ(Count("Lightmaps/lamp.tga"), 3) << "the plain object's quad is not registered";
    detail->SetInt(4);
    // At detail 4 this standard light gets no engine light, so there is nothing to take the place
    // of its quad.
    ELightSource& lowDetail = Light(d, Owner(kActorObject));
    EXPECT_FALSE(lowDetail.IsQuadReplacedByEngineLight());
    // The fixture holds the lights and would otherwise destroy them only after the local game is
    // gone.
    lights.clear();
}

TEST_F(LightTest, RefreshFollowsTheEditedDefinition) {
    detail->SetInt(5);
    ELightDefinition& d = Def();
    d.mRadiate = d.mCorona = true;
    d.mPolygonsOn = true;
    d.mPolygons.resize(1);
    d.mPolygons[0].mPoints = lighttest::Circle(4, 10);
    d.mVisionLight = true;
    ELightSource& light = Light(d);
    light.SetOrientation(VisMath_cl::EulerToMatrix(90, 0, 0));
    // Nothing was edited, so the registrations must be neither dropped nor doubled.
    light.Refresh();
    EXPECT_EQ(Count("Lightmaps/lightmap0_nos3tc.tga"), 1) << "the same names in lower case are the same";

    d.mLightmap = "other.tga";
    d.mCoronaTexture = "star.tga";
    light.Refresh();
    EXPECT_EQ(Count("Lightmaps/lightmap0_nos3tc.tga"), 0);
    EXPECT_EQ(Count("lightmaps/other.tga"), 1);
    EXPECT_EQ(Count("Coronas/corona0.tga"), 0);
    EXPECT_EQ(Count("coronas/star.tga"), 1);
    // Refresh writes the folder in lower case where the constructor wrote Lightmaps/. EqualsExact
    // minds the case; the batcher's keys do not, so the counts work with either spelling.
    EXPECT_TRUE(light.GetLightmapName().EqualsExact("lightmaps/other.tga"));

    // A new revision builds the polygons anew.
    d.mPolygons.resize(2);
    d.mPolygons[1].mTexture = "pane.tga";
    d.mRevision = 3;
    light.Refresh();
    EXPECT_EQ(light.GetAppliedRevision(), 3);
    // The first polygon names no texture and falls back to the window texture. A count of 1 shows
    // that its old registration was taken back before the rebuild added it again.
    EXPECT_EQ(Count("Lightmaps/rectangle2.tga"), 1);
    EXPECT_EQ(Count("lightmaps/pane.tga"), 1);
    // The bounds are rebuilt with the polygons, one entry for each.
    EXPECT_EQ(light.mPolygonBounds.size(), 2u);

    // Flags re-applied, and the registrations follow them.
    d.mCorona = false;
    d.mRadiate = false;
    light.Refresh();
    EXPECT_FALSE(light.mApplied[1]);
    EXPECT_EQ(Count("coronas/star.tga"), 0);
    EXPECT_EQ(Count("lightmaps/other.tga"), 0);
    // The way back works too: a flag set again registers the corona on the same light.
    d.mCorona = true;
    light.Refresh();
    EXPECT_EQ(Count("coronas/star.tga"), 1);

    // The offset moves the corona, turned by the orientation.
    d.mOffset = VisVector_cl(5, 0, 0);
    // The light is still turned by 90 degrees, so the offset (5, 0, 0) becomes (0, 5, 0).
    light.Refresh();
    EXPECT_NEAR(light.mCoronaOffset.x, 0.0f, 1e-4f);
    EXPECT_NEAR(light.mCoronaOffset.y, 5.0f, 1e-4f);

    // Colour, engine light wish, intensity and height.
    VisLightSource_cl* e = light.GetEngineLight();
    ASSERT_NE(e, nullptr);
    // At midnight the brightness is full, so the engine light shows the definition's colour
    // unscaled; at noon the green below would come out as 51.
    scene->SetTimeOfDay(0, 0, 0);
    light.Update();
    d.mColor = 0xFF00FF00u;
    // Refresh passes the new colour on to the engine light itself, with no Update in between.
    light.Refresh();
    EXPECT_EQ(e->GetColor().r, 0);
    EXPECT_EQ(e->GetColor().g, 255);
    d.mVisionLightIntensity = 700.0f;
    d.mVisionLightZOffset = 10.0f;
    light.Refresh();
    EXPECT_EQ(e->GetRadius(), 700.0f);
    // The light was not moved and its offset has no z part, so the height of 10 is all that
    // remains.
    EXPECT_NEAR(e->GetPosition().z, 10.0f, 1e-4f);
    d.mVisionLight = false;
    // Destroys the engine light; e must not be used after this. Setting the flag again below makes
    // a new one.
    light.Refresh();
    EXPECT_EQ(light.GetEngineLight(), nullptr);
    d.mVisionLight = true;
    light.Refresh();
    EXPECT_NE(light.GetEngineLight(), nullptr);
}

TEST_F(LightTest, ARandomLightStartsInARandomStateAtNightWithoutTouchingItsEngineLight) {
    detail->SetInt(5);
    // The same seed by night and by day, so only the hour makes the difference.
    for (const auto& [hour, seed, random] : {std::tuple{22, 5u, true}, {12, 5u, false}}) {
        scene->SetTimeOfDay(hour, 0, 0);
        ELightDefinition& d = Def(ELightDefinition::kStandard, 2);
        d.mVisionLight = true;
        ELightSource& light = Light(d);
        ASSERT_NE(light.GetEngineLight(), nullptr);
        const bool status = light.GetEngineLight()->GetStatus();
        // Seeded after the light is made, so that the first numbers drawn belong to Refresh.
        visualrandom::Seed(seed);
        uint32_t state = seed;
        light.Refresh();
        EXPECT_FALSE(light.mRandomStartPending);
        if (random) {
            // The order of the draws matters: the first gives the countdown, 60 to 159 seconds,
            // and the second the state, lit when it is above 0x4000.
            const float countdown = 60.0f + float(lighttest::MsvcRand(state) % 100);
            EXPECT_EQ(light.mRandomCountdown, countdown);
            EXPECT_EQ(light.IsLit(), lighttest::MsvcRand(state) > 0x4000);
        } else {
            EXPECT_FALSE(light.IsLit());
        }
        // The lit state may have changed above, but the engine light keeps the status it had
        // before Refresh.
        EXPECT_EQ(light.GetEngineLight()->GetStatus(), status);
        light.mRandomStartPending = true;
    }
}

TEST_F(LightTest, MeshBufferInfoIsAConsoleCommandThatSucceeds) {
    // Only the command's success is checked, not what it reports.
    EXPECT_TRUE(GetCommandManager()->Execute("meshbufferinfo"));
}

} // namespace
