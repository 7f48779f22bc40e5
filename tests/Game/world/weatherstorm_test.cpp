// The fog's hand-over to the application, the lightning's thunder and the storm layer's
// haze under the main camera.
#include "Game/scene/visualrandom.h"
#include "Game/scene/weatherlayers.h"
#include "Game/state/Game.h"
#include "app/EngineApp.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vrender.h"
#include "platform/os/time.h"
#include "re_dodeziz/command.h"

#include "support/audio/recordedsounds.h"
#include "support/bytebuilder.h"
#include "tests/Game/scene/scenefixture.h"
#include "worldarchive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Distances as the application gets them, 10000 times the layer's own: start is the layer's start,
// and end is its start plus its depth. Start 0 with depth 0.5 arrives as 0 and 5000.
struct FogCall {
    bool enabled;
    uint32_t colour;
    float start, end;
};

// Records what the fog hands to the application.
class FogRecorder {
public:
    // The observer holds a pointer to this recorder and is shared by the whole program. Don't copy
    // the recorder or run two at once; the destructor must clear the observer before `calls` goes
    // away.
    FogRecorder() {
        EngineApp::SetFogObserver([this](bool on, uint32_t colour, float start, float end) {
            calls.push_back({on, colour, start, end});
        });
    }
    ~FogRecorder() { EngineApp::SetFogObserver(nullptr); }
    std::vector<FogCall> calls;
};

TEST(EWeatherFog, DensityAppliesThreeTimesAndEndsWithTheFogRange) {
    EngineApp app;
    // Made before the layer, otherwise the call from the layer's constructor would be missed.
    FogRecorder fog;
    EWeatherFog layer;
    ASSERT_EQ(fog.calls.size(), 1u) << "the fog applies itself when made";
    EXPECT_FALSE(fog.calls[0].enabled);
    EXPECT_EQ(fog.calls[0].colour, 0xFFFFFFFFu);
    EXPECT_EQ(fog.calls[0].end, 10000.0f) << "start 0, depth 1";

    // A start other than 0 makes the order inside SetDensity visible: the first call still carries
    // 30000, the next ones 0. Clearing the record afterwards leaves just the calls of SetDensity.
    layer.SetStart(3.0f);
    fog.calls.clear();
    layer.SetDensity(1.0f);
    ASSERT_EQ(fog.calls.size(), 3u);
    EXPECT_TRUE(fog.calls[0].enabled);
    EXPECT_EQ(fog.calls[0].start, 30000.0f) << "the switch goes first, the old start still set";
    EXPECT_EQ(fog.calls[1].start, 0.0f);
    EXPECT_EQ(fog.calls[2].start, 0.0f);
    EXPECT_EQ(fog.calls[2].end, 5000.0f);
}

TEST(EWeatherFog, DensityTable) {
    // The depths follow 0.5 / density, held to 10: density 2 gives 0.25, 0.05 gives 10, and 0.01
    // would give 50 but stops at 10. The density itself is held to 0 to 2, and NaN ends at the
    // upper bound. The fog is off at 0.004 and already on at 0.01.
    const struct {
        float density, stored;
        bool enabled;
        float depth;
    } cases[] = {
        {0.004f, 0.004f, false, 10.0f},
        {1.0f, 1.0f, true, 0.5f},
        {2.5f, 2.0f, true, 0.25f},
        {0.05f, 0.05f, true, 10.0f},
        {0.01f, 0.01f, true, 10.0f},
        {-1.0f, 0.0f, false, 10.0f},
        {std::numeric_limits<float>::quiet_NaN(), 2.0f, true, 0.25f},
        {std::numeric_limits<float>::infinity(), 2.0f, true, 0.25f},
    };
    for (const auto& c : cases) {
        EWeatherFog fog;
        // Moved away from 0 so that the start of 0 checked below can come from SetDensity alone.
        fog.SetStart(4.0f);
        fog.SetDensity(c.density);
        EXPECT_FLOAT_EQ(fog.GetDensity(), c.stored) << c.density;
        EXPECT_EQ(fog.IsEnabled(), c.enabled) << c.density;
        EXPECT_EQ(fog.GetStart(), 0.0f) << c.density;
        EXPECT_FLOAT_EQ(fog.GetDepth(), c.depth) << c.density;
    }
}

TEST(EWeatherFog, StartAndDepthAreHeldToTenAndHandedOver) {
    EngineApp app;
    FogRecorder fog;
    EWeatherFog layer;
    const struct {
        float in, stored;
    } cases[] = {
        {12.0f, 10.0f}, {-1.0f, 0.0f}, {2.5f, 2.5f}, {std::numeric_limits<float>::quiet_NaN(), 10.0f}};
    for (const auto& c : cases) {
        layer.SetStart(c.in);
        EXPECT_EQ(layer.GetStart(), c.stored) << c.in;
        EXPECT_EQ(fog.calls.back().start, c.stored * 10000.0f) << c.in;
        // Start already holds the same value, so the end is twice the stored one times 10000: 2.5
        // gives a start of 25000 and an end of 50000.
        layer.SetDepth(c.in);
        EXPECT_EQ(layer.GetDepth(), c.stored) << c.in;
        EXPECT_EQ(fog.calls.back().end, c.stored * 20000.0f) << c.in;
    }
}

TEST(EWeatherFog, ColourIsPackedBlueLowestWithFullAlpha) {
    EngineApp app;
    FogRecorder fog;
    EWeatherFog layer;
    layer.SetColorComponent(0, 0x12);
    layer.SetColorComponent(1, 0x34);
    layer.SetColorComponent(2, 0x56);
    layer.SetEnabled(true);
    EXPECT_EQ(fog.calls.back().colour, 0xFF123456u);
    EXPECT_TRUE(fog.calls.back().enabled);
    const size_t calls = fog.calls.size();
    // Index 3 would be alpha, which can't be set: the packed colour keeps 0xFF there. Reading
    // outside 0 to 2 gives 0 instead of touching memory beyond the components.
    layer.SetColorComponent(3, 0x99);
    EXPECT_EQ(fog.calls.size(), calls) << "an index beyond blue changes nothing";
    EXPECT_EQ(layer.GetColorComponent(3), 0);
    EXPECT_EQ(layer.GetColorComponent(-1), 0);
}

TEST(EWeatherFog, ConsoleCommandSetsTheScenesDensityAndAlwaysSucceeds) {
    BLCommand* command = GetCommandManager()->Find("weather_setfogintensity");
    ASSERT_NE(command, nullptr);
    // Run before the scene exists, so the command has to cope with having no fog layer to set.
    EXPECT_TRUE(command->Run(BLString("1"))) << "no scene: nothing to do, still a success";
    scenetest::ScopedScene scene;
    EXPECT_TRUE(command->Run(BLString("1")));
    EXPECT_EQ(scene->mFog->GetDensity(), 1.0f);
    EXPECT_TRUE(scene->mFog->IsEnabled());
    // Unlike a NaN density, which is stored as 2, unreadable text becomes 0 and so clears the fog.
    EXPECT_TRUE(command->Run(BLString("rubbish")));
    EXPECT_EQ(scene->mFog->GetDensity(), 0.0f) << "text that is no number reads as 0";
}

// Near 1e30 neighbouring floats lie much further apart than 360, so subtracting 360 in a loop
// would never finish. The remainder of an infinity is NaN, so that case needs its own handling.
TEST(EWeatherWind, HugeAndEndlessDirectionsStillLandInZeroTo360) {
    for (float degrees : {1e30f, -1e30f, 3.4e38f, -3.4e38f, std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()}) {
        EWeatherWind wind;
        wind.SetDirection(degrees);
        // Comparisons with NaN are false, so a NaN left in the direction fails here as well.
        EXPECT_GE(wind.GetDirection(), 0.0f) << degrees;
        EXPECT_LT(wind.GetDirection(), 360.0f) << degrees;
        const VisVector_cl v = wind.GetVector();
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << degrees;
    }
}

// Lightning at the highest frequency with a seeded visual generator: the frame of the
// first flash and the thunder's number follow from the seed alone.
int FramesUntilFlash(EWeatherLightning& lightning) {
    // Returns the frame index counted from 0, or -1 if 5000 updates bring no flash. The limit
    // keeps a lightning that can't flash, such as one in a paused game, from looping for ever.
    for (int frame = 0; frame < 5000; ++frame) {
        lightning.Update();
        if (lightning.IsFlashing()) return frame;
    }
    return -1;
}

TEST(EWeatherLightning, ThunderOnlyWhileAGameRuns) {
    audiotest::RecordedSounds sounds;
    visualrandom::Seed(3);
    {
        EWeatherLightning editor;
        editor.SetFrequency(1.0f);
        // The flash has to be certain first; without it an empty list of sounds would prove
        // nothing.
        ASSERT_GE(FramesUntilFlash(editor), 0);
        EXPECT_TRUE(sounds.Plays2dLocal().empty()) << "no game: a silent flash";
    }
    Game game;
    // The same seed as above, so the same flash comes again and the running game is the one
    // difference between the two halves.
    visualrandom::Seed(3);
    EWeatherLightning lightning;
    lightning.SetFrequency(1.0f);
    ASSERT_GE(FramesUntilFlash(lightning), 0);
    const auto plays = sounds.Plays2dLocal();
    ASSERT_EQ(plays.size(), 1u);
    const std::string file = plays[0].file.ToNarrow().GetText();
    EXPECT_TRUE(file == "mod:Audio/Ambient/Thunder01.wav" || file == "mod:Audio/Ambient/Thunder02.wav")
        << file;
    EXPECT_FALSE(plays[0].loop);
}

TEST(EWeatherLightning, ThunderNumberAndFlashFrameComeFromTheVisualGenerator) {
    audiotest::RecordedSounds sounds;
    Game game;
    // The program-wide sequence is left alone: the simulation must not see weather draws.
    visualrandom::Seed(11);
    std::vector<int> expect;
    // Takes the numbers the lightning will see in advance. After the generator is seeded again
    // below, it delivers the same sequence from the start.
    for (int i = 0; i < 5000; ++i) expect.push_back(visualrandom::Next());
    // The lightning takes one number per frame until it flashes, so the index of the first number
    // below the threshold is also the frame. At frequency 1 the threshold is 327.67: a draw of 327
    // flashes, 328 doesn't.
    int frame = -1;
    for (int i = 0; i < 5000; ++i)
        if (1.0f * 32767.0f / 100.0f > float(expect[size_t(i)])) {
            frame = i;
            break;
        }
    // Must hold before `frame` is used as an index: -1 turned into size_t would point far outside
    // the vector.
    ASSERT_GE(frame, 0);
    // The number right after the one that set off the flash picks the file: an even one gives
    // Thunder01, an odd one Thunder02. One more draw in between would shift this choice.
    const std::string want =
        "mod:Audio/Ambient/Thunder0" + std::to_string(1 + expect[size_t(frame) + 1] % 2) + ".wav";

    visualrandom::Seed(11);
    EWeatherLightning lightning;
    lightning.SetFrequency(1.0f);
    EXPECT_EQ(FramesUntilFlash(lightning), frame);
    ASSERT_EQ(sounds.Plays2dLocal().size(), 1u);
    EXPECT_EQ(std::string(sounds.Plays2dLocal()[0].file.ToNarrow().GetText()), want);
}

TEST(EWeatherLightning, APausedGameStartsNoFlash) {
    Game game;
    game.Pause();
    ASSERT_TRUE(game.IsPaused());
    // Seed 3 does flash in a running game, as the thunder test above shows, so -1 here comes from
    // the pause and not from an unlucky sequence.
    visualrandom::Seed(3);
    EWeatherLightning lightning;
    lightning.SetFrequency(1.0f);
    EXPECT_EQ(FramesUntilFlash(lightning), -1);
}

// ---- storm layer ----

// A main camera at a pinned place and a frame time of 1 s; restored afterwards.
class StormTest : public ::testing::Test {
protected:
    // The main context, its camera and the ambient light belong to the whole engine, so their
    // values are kept here and put back in TearDown. Otherwise one test's view would leak into the
    // next.
    void SetUp() override {
        VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
        ASSERT_NE(main, nullptr);
        camera = main->GetCamera();
        ASSERT_NE(camera, nullptr);
        savedPosition = camera->GetPosition();
        savedRotation = camera->GetRotationMatrix();
        main->GetFOV(savedFovX, savedFovY);
        Vision::Renderer.GetGlobalAmbientColor(savedAmbient);
        // The function reads the member anew at each call, so a test changes the time step by
        // assigning frameTime before Update.
        weather::SetFrameTimeSource([this] { return frameTime; });
    }
    void TearDown() override {
        camera->Set(savedRotation, savedPosition);
        Vision::Contexts.GetMainRenderContext()->SetFOV(savedFovX, savedFovY);
        Vision::Renderer.SetGlobalAmbientColor(savedAmbient[0], savedAmbient[1], savedAmbient[2],
                                               savedAmbient[3]);
        // The source set in SetUp points into this fixture and must not outlive it.
        weather::SetFrameTimeSource(nullptr);
    }

    // Mirrors one vertex of the buffer: position and two sets of texture coordinates, seven floats
    // in 28 bytes, then four colour bytes.
    struct Vertex {
        float x, y, z, u0, v0, u1, v1;
        uint8_t r, g, b, a;
    };
    // Steps by the layer's own kVertexBytes and copies the parts out, so the raw bytes are never
    // read through a float pointer. The 28 bytes fill x to v1, which must stay seven floats in a
    // row in this struct.
    static Vertex VertexAt(const EWeatherDust& dust, int i) {
        const uint8_t* p = dust.GetMeshBuffer()->GetVertexData() + i * EWeatherDust::kVertexBytes;
        Vertex v;
        std::memcpy(&v.x, p, 28);
        v.r = p[28], v.g = p[29], v.b = p[30], v.a = p[31];
        return v;
    }

    VisContextCamera_cl* camera = nullptr;
    VisVector_cl savedPosition;
    VisMatrix3x3_cl savedRotation;
    float savedFovX = 0, savedFovY = 0;
    float savedAmbient[4] = {};
    float frameTime = 1.0f;
};

// Nothing sets an intensity here, so the first Update finds no storm to draw. The mask of the mesh
// must change together with IsVisible, since the mask is what the renderer goes by.
TEST_F(StormTest, VisibleWhenMadeHiddenByTheFirstQuietUpdate) {
    EWeatherDust dust;
    EXPECT_TRUE(dust.IsVisible());
    EXPECT_EQ(dust.GetMeshObject()->GetVisibleBitmask(), weather::kVisibleBit);
    EXPECT_EQ(dust.GetMeshObject()->GetOrder(), 0x10000000u);
    // Four corners drawn as a strip make the two triangles of one quad.
    EXPECT_EQ(dust.GetMeshBuffer()->GetVertexCount(), 4);
    EXPECT_EQ(dust.GetMeshBuffer()->GetPrimitiveType(), int(MB_PRIMTYPE_TRISTRIP));
    dust.Update();
    EXPECT_FALSE(dust.IsVisible());
    EXPECT_EQ(dust.GetMeshObject()->GetVisibleBitmask(), 0u);
}

TEST_F(StormTest, IntensityAndSecondLayerSpeedAreHeld) {
    // The limit for being visible lies above 0.01, so exactly 0.01 stays hidden, while the fog is
    // already on at that value. NaN ends at the upper bound of 1.
    const struct {
        float in, intensity;
        bool visible;
    } cases[] = {{0.005f, 0.005f, false}, {0.01f, 0.01f, false},
                 {0.5f, 0.5f, true},      {1.5f, 1.0f, true},
                 {-2.0f, 0.0f, false},    {std::numeric_limits<float>::quiet_NaN(), 1.0f, true}};
    for (const auto& c : cases) {
        EWeatherDust dust;
        dust.SetIntensity(c.in);
        EXPECT_FLOAT_EQ(dust.GetIntensity(), c.intensity) << c.in;
        EXPECT_EQ(dust.IsVisible(), c.visible) << c.in;
        EXPECT_EQ(dust.GetMeshObject()->GetVisibleBitmask(), c.visible ? weather::kVisibleBit : 0u) << c.in;
    }
    EWeatherDust dust;
    // Held to 1 to 3, so the second layer is never slower than the first.
    for (const auto& [in, stored] : {std::pair{0.5f, 1.0f}, {2.5f, 2.5f}, {7.0f, 3.0f}}) {
        dust.SetSecondLayerSpeed(in);
        EXPECT_EQ(dust.GetSecondLayerSpeed(), stored) << in;
    }
}

TEST_F(StormTest, OffsetsMoveAgainstTheWindAndKeepTheirFraction) {
    scenetest::ScopedScene scene;
    scene->mWind->SetStrength(1.0f);
    scene->mWind->SetDirection(0.0f);
    EWeatherDust dust;
    dust.SetIntensity(1.0f);
    dust.SetSecondLayerSpeed(3.0f);
    // Strength 1 in direction 0 for half a second gives a wind path of 0.5 along x. The first
    // layer moves by 0.4 of it, the second by three times as much.
    frameTime = 0.5f;
    dust.Update();
    // G = (0.5, 0): layer 0 moves by -0.2, layer 1 by -0.6, both wrapped into 0..1.
    EXPECT_NEAR(dust.GetOffset(0)[0], 0.8f, 1e-5f);
    EXPECT_NEAR(dust.GetOffset(1)[0], 0.4f, 1e-5f);
    EXPECT_EQ(dust.GetOffset(0)[1], 0.0f);
    // A second step starts from the wrapped offsets: 0.8 - 0.2 is 0.6, and 0.4 - 0.6 is -0.2,
    // which wraps to 0.8.
    dust.Update();
    EXPECT_NEAR(dust.GetOffset(0)[0], 0.6f, 1e-5f);
    EXPECT_NEAR(dust.GetOffset(1)[0], 0.8f, 1e-5f);
}

TEST_F(StormTest, CornersLieOnTheGroundPlaneUnderTheView) {
    // Looking straight down from 1400 above the plane (column 0 = facing -z).
    camera->Set(VisMatrix3x3_cl(0, 0, 1, 0, 1, 0, -1, 0, 0), VisVector_cl(100, 200, 800));
    Vision::Contexts.GetMainRenderContext()->SetFOV(90.0f, 90.0f);
    Vision::Renderer.SetGlobalAmbientColor(0.0f, 0.5f, 1.0f);
    EWeatherDust dust;
    dust.SetIntensity(0.5f);
    // With no time passing the texture offsets stay at 0, so the coordinates checked below are the
    // ground position times a fixed scale.
    frameTime = 0.0f;
    dust.Update();
    float fx = 0, fy = 0;
    // The angles are read back and not taken as the 90 set above, because the corners follow the
    // final ones.
    Vision::Contexts.GetMainRenderContext()->GetFinalFOV(fx, fy);
    const float tx = std::tan(fx * 0.5f * 3.1415927f / 180.0f),
                ty = std::tan(fy * 0.5f * 3.1415927f / 180.0f);
    // Facing -z, local y is world y, local z is world x: corner (1, -tx, ty) lands at
    // (x + 1400 ty, y - 1400 tx).
    const float expect[4][2] = {{100 + 1400 * ty, 200 - 1400 * tx},
                                {100 + 1400 * ty, 200 + 1400 * tx},
                                {100 - 1400 * ty, 200 - 1400 * tx},
                                {100 - 1400 * ty, 200 + 1400 * tx}};
    // Corners 0 and 1 are the upper edge of the view, 2 and 3 the lower. Within each pair the side
    // with negative local y comes first, which is the order the strip needs.
    for (int i = 0; i < 4; ++i) {
        const Vertex v = VertexAt(dust, i);
        EXPECT_NEAR(v.x, expect[i][0], 0.05f) << i;
        EXPECT_NEAR(v.y, expect[i][1], 0.05f) << i;
        EXPECT_EQ(v.z, -600.0f) << i;
        EXPECT_NEAR(v.u0, 0.0005f * v.x, 1e-4f) << i;
        EXPECT_NEAR(v.v1, 0.0007f * v.y, 1e-4f) << i;
        // Ambient 0, 127.5, 255 a fifth of the way to white.
        EXPECT_EQ(v.r, 51) << i;
        // 127.5 plus a fifth of the remaining 127.5 is 153; in the same way 0 becomes 51, and 255
        // stays.
        EXPECT_EQ(v.g, 153) << i;
        EXPECT_EQ(v.b, 255) << i;
        // The upper edge is fainter than the lower one: 100 against 127 at half intensity.
        EXPECT_EQ(v.a, i < 2 ? 100 : 127) << i;
    }
}

TEST_F(StormTest, RaysAboveTheHorizonAreBentDownToReachThePlane) {
    // Looking level along +x: the upper corners point above the horizon.
    camera->Set(VisMatrix3x3_cl(), VisVector_cl(0, 0, 400));
    Vision::Contexts.GetMainRenderContext()->SetFOV(90.0f, 60.0f);
    EWeatherDust dust;
    dust.SetIntensity(1.0f);
    frameTime = 0.0f;
    dust.Update();
    for (int i = 0; i < 4; ++i) {
        const Vertex v = VertexAt(dust, i);
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << i;
        EXPECT_GT(v.x, 0.0f) << "in front of the camera " << i;
        EXPECT_EQ(v.z, -600.0f) << i;
    }
    // The upper corner (1, -1, tan 30°) keeps its ground heading with z = -0.02: it lies
    // 1000 / 0.02 times its horizontal share away on the ground.
    const float t30 = std::tan(30.0f * 3.1415927f / 180.0f);
    // The ray is brought to length 1 before its z is replaced: t30 is 0.577, so the horizontal
    // share is 1.414 / 1.528 = 0.926, and the corner lands about 46300 away.
    const float horizontal = std::sqrt(2.0f) / std::sqrt(2.0f + t30 * t30);
    const Vertex upper = VertexAt(dust, 0);
    EXPECT_NEAR(std::hypot(upper.x, upper.y), 50000.0f * horizontal, 50.0f);
    // The corner has local y of -1 for x of 1, so both coordinates must keep the same size with
    // opposite signs; bending changes the slope, not the direction over the ground.
    EXPECT_NEAR(upper.x, -upper.y, 1.0f) << "heading kept";
    // A lower corner already points down and isn't bent: 1000 / 0.577 puts it at x of about 1730.
    EXPECT_LT(VertexAt(dust, 2).x, 5000.0f);
}

TEST_F(StormTest, ACameraAtNaNSkipsTheFrame) {
    EWeatherDust dust;
    dust.SetIntensity(1.0f);
    frameTime = 0.0f;
    camera->Set(VisMatrix3x3_cl(), VisVector_cl(0, 0, 400));
    // Fills the buffer from a valid view first, so that there are known vertices to compare with.
    dust.Update();
    const Vertex before = VertexAt(dust, 3);
    camera->SetPosition(VisVector_cl(std::numeric_limits<float>::quiet_NaN(), 0, 400));
    dust.Update();
    const Vertex after = VertexAt(dust, 3);
    // NaN is unequal to itself, so this fails if the bad position reached the buffer, and also if
    // the corners were computed anew from some other place.
    EXPECT_EQ(after.x, before.x);
    EXPECT_TRUE(std::isfinite(after.x));
}

// The haze follows the frame time and not the game's steps, so a pause doesn't stop it, in
// contrast to the lightning, which starts no flash then.
TEST_F(StormTest, RunsWhileTheGameIsPaused) {
    scenetest::ScopedScene scene;
    scene->mWind->SetStrength(0.5f);
    Game game;
    game.Pause();
    EWeatherDust dust;
    dust.SetIntensity(1.0f);
    dust.Update();
    // Strength 0.5 for a full second is again a path of 0.5, so the offset goes to -0.2 and wraps
    // to 0.8.
    EXPECT_NEAR(dust.GetOffset(0)[0], 0.8f, 1e-5f);
}

TEST_F(StormTest, StoredFormIsTheIntensity) {
    EWeatherDust dust;
    dust.SetIntensity(0.75f);
    const std::vector<uint8_t> bytes = worldtest::StoredBytes([&](EArchive& out) { dust.SerializeTo(out); });
    // Four bytes in all: the offsets and the second layer's speed aren't saved. 0.75 is exact in
    // binary, so the value read back can be compared without a tolerance.
    EXPECT_EQ(bytes, ByteBuilder().F32(0.75f).bytes);
    EWeatherDust back;
    EXPECT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back.SerializeFrom(in); }));
    EXPECT_EQ(back.GetIntensity(), 0.75f);
    EXPECT_TRUE(back.IsVisible());
}

} // namespace
