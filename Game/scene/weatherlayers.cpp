/*
 * Turns weather settings into what is seen and heard: fog distances for the application, a dust
 * haze laid on a ground plane, a wind vector, and lightning flashes with thunder. Setters clamp
 * most inputs, and the fog setters pass their result on at once. The haze moves by the scene's
 * wind and the frame time, while lightning runs on the tick count and the visual random sequence.
 * The Update methods of both first derive shown or enabled from the stored value again, which is
 * how a loaded lightning frequency takes effect.
 */
#include "Game/scene/weatherlayers.h"

#include "Game/scene/scene.h"
#include "Game/scene/visualrandom.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/AppView.h"
#include "Game/state/GameState.h"
#include "audio/helper.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vmath.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "platform/os/time.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/string.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::function<float()> gFrameTimeSource;

// Text that is not a number reads as 0, which switches the fog off. The answer is true even when
// there is no scene or fog to change.
bool SetFogIntensity(const BLCommand& command) {
    if (EScene* scene = GetScene(); scene && scene->mFog)
        scene->mFog->SetDensity(float(std::atof(command.GetArgs().GetText())));
    return true;
}

BLCommand gSetFogIntensity("weather_setfogintensity", SetFogIntensity);

void WeatherlayersPutF32(uint8_t* at, float f) {
    std::memcpy(at, &f, 4);
}

} // namespace

namespace weather {

float ClampUpperFirst(float value, float lo, float hi) {
    // Every comparison with NaN is false, so the negated test catches it and stores hi; the plain
    // form value >= hi would let NaN through.
    if (!(value < hi)) value = hi;
    if (!(value > lo)) value = lo;
    return value;
}

void SetFrameTimeSource(std::function<float()> source) {
    gFrameTimeSource = std::move(source);
}

float GetFrameTime() {
    if (gFrameTimeSource) return gFrameTimeSource();
    const EAppView* app = EAppView::Current();
    return app ? app->GetFrameTime() : 0.0f;
}

} // namespace weather

void EWeatherLayer::SetIntensity(float intensity) {
    mIntensity = weather::ClampUpperFirst(intensity, 0.0f, 1.0f);
    SetVisible(mIntensity > 0.01f);
}

// ---- fog ----

EWeatherFog::EWeatherFog() {
    // Hands over the defaults: fog off, white, from 0 to 10000 world units.
    Apply();
}

uint32_t EWeatherFog::GetPackedColor() const {
    // Red 16, green 32, blue 48 give 0xFF102030.
    return 0xFF000000u | uint32_t(mColor[0]) << 16 | uint32_t(mColor[1]) << 8 | uint32_t(mColor[2]);
}

void EWeatherFog::Apply() const {
    if (EAppView* app = EAppView::Current())
        app->SetFog(mEnabled, GetPackedColor(), mStart * 10000.0f, (mStart + mDepth) * 10000.0f);
}

void EWeatherFog::SetDensity(float density) {
    mDensity = weather::ClampUpperFirst(density, 0.0f, 2.0f);
    mEnabled = mDensity > 0.005f;
    Apply();
    mStart = 0.0f;
    Apply();
    // Density 0.5 gives depth 1, so the fog ends at 10000 world units; density 2 gives 0.25 and
    // ends at 2500. The floor of 0.005 keeps density 0 from dividing by zero: the quotient 100 is
    // then cut to 10.
    mDepth = std::clamp(0.5f / std::max(mDensity, 0.005f), 0.0f, 10.0f);
    Apply();
}

void EWeatherFog::SetStart(float start) {
    // The far end moves too, because Apply sends start + depth: start 1 with depth 1 covers 10000
    // to 20000.
    mStart = weather::ClampUpperFirst(start, 0.0f, 10.0f);
    Apply();
}

void EWeatherFog::SetDepth(float depth) {
    mDepth = weather::ClampUpperFirst(depth, 0.0f, 10.0f);
    Apply();
}

void EWeatherFog::SetEnabled(bool enabled) {
    mEnabled = enabled;
    Apply();
}

void EWeatherFog::SetColorComponent(int index, uint8_t value) {
    if (index < 0 || index >= 3) return;
    mColor[index] = value;
    Apply();
}

// ---- storm layer ----

namespace {

// Simulate writes its vertices by these same byte offsets, so the two must change together.
VisMBVertexDescriptor_t DustVertexLayout() {
    VisMBVertexDescriptor_t d;
    d.m_iStride = EWeatherDust::kVertexBytes;
    d.m_iPosOfs = 0;
    d.m_iTexCoordOfs[0] = 12;
    d.m_iTexCoordOfs[1] = 20;
    d.m_iColorOfs = 28;
    return d;
}

} // namespace

EWeatherDust::EWeatherDust() {
    mMesh = new VisMeshBuffer_cl(DustVertexLayout(), 4, MB_PRIMTYPE_TRISTRIP, 0, -1, 0, true, true);
    mMesh->AddRef();
    mMesh->SetFilename("<EWeatherDust_mesh>");
    mMesh->SetChannelTexture("base:textures/weather/dustmap_layer0.tga", 0);
    mMesh->SetChannelTexture("base:textures/weather/dustmap_layer1.tga", 1);
    mTechnique = Vision::Shaders.CreateTechnique("weather_storm");
    if (mTechnique) mTechnique->AddRef();
    mMesh->SetDefaultTechnique(mTechnique);
    mMeshObject = new VisMeshBufferObject_cl(mMesh);
    mMeshObject->SetOrder(kRenderOrder);
    // The haze covers the view wherever the camera looks: never culled.
    mMeshObject->SetUseVisibilityTest(false);
    // Shown until the first update finds the intensity too low.
    SetVisible(true);
}

EWeatherDust::~EWeatherDust() {
    // The mesh object was built on the mesh, so it goes before the layer gives up its reference to
    // the mesh.
    delete mMeshObject;
    if (mMesh) mMesh->Release();
    if (mTechnique) mTechnique->Release();
}

void EWeatherDust::SetIntensity(float intensity) {
    mIntensity = weather::ClampUpperFirst(intensity, 0.0f, 1.0f);
    SetVisible(mIntensity > 0.01f);
}

void EWeatherDust::SetSecondLayerSpeed(float speed) {
    mSecondLayerSpeed = weather::ClampUpperFirst(speed, 1.0f, 3.0f);
}

void EWeatherDust::SetVisible(bool visible) {
    mVisible = visible;
    if (!mMeshObject) return;
    const unsigned mask = visible ? weather::kVisibleBit : 0u;
    // The engine keeps no visibility objects for mesh objects, so the object's own mask
    // is the only one.
    mMeshObject->SetVisibleBitmask(mask);
}

void EWeatherDust::Update() {
    // Decided anew on every call, so visibility set from elsewhere lasts only until the next
    // Update.
    SetVisible(mIntensity >= 0.01f);
    if (mVisible) Simulate();
}

// Scrolls the texture offsets, then follows a ray through each corner of the view down to the
// plane and writes the four hit points as vertices. An early return leaves the vertices as they
// were.
void EWeatherDust::Simulate() {
    const VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    const VisContextCamera_cl* camera = main ? main->GetCamera() : nullptr;
    if (!camera || !mMesh) return;
    const VisVector_cl q = camera->GetPosition();
    // A camera that is nowhere gives no ground to lay the haze on: keep the last frame.
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z)) return;

    VisVector_cl g(0, 0, 0);
    if (EScene* scene = GetScene(); scene && scene->mWind) g = scene->mWind->GetVector();
    const float dt = weather::GetFrameTime();
    const float gv[3] = {g.x * dt, g.y * dt, g.z * dt};
    for (int k = 0; k < 3; ++k) {
        // Lowering the offset moves the pattern along with the wind. With wind x = 1 and dt = 0.05
        // the first layer's offset falls by 0.02, which is 40 world units at 0.0005 per unit.
        mOffset[0][k] -= gv[k] * 0.4f;
        mOffset[1][k] -= gv[k] * 0.4f * mSecondLayerSpeed;
    }
    // Keeps only the fraction, so -0.25 becomes 0.75; offsets that grew without limit would lose
    // float precision.
    for (float* offset : mOffset)
        for (int k = 0; k < 2; ++k) offset[k] -= std::floor(offset[k]);

    float fovX = 90.0f, fovY = 90.0f;
    main->GetFinalFOV(fovX, fovY);
    // Half the view's width at distance 1: a field of view of 90 degrees gives 1.
    const float tx = std::tan(fovX * 0.5f * 3.1415927f / 180.0f);
    const float ty = std::tan(fovY * 0.5f * 3.1415927f / 180.0f);
    const VisMatrix3x3_cl& r = camera->GetRotationMatrix();
    const VisVector_cl local[4] = {{1, -tx, ty}, {1, tx, ty}, {1, -tx, -ty}, {1, tx, -ty}};

    float ambient[4] = {0, 0, 0, 1};
    Vision::Renderer.GetGlobalAmbientColor(ambient);
    uint8_t rgb[3];
    for (int k = 0; k < 3; ++k) {
        const float c = ambient[k] * 255.0f;
        // Lifts the ambient colour a fifth of the way to white: 0.5 becomes 153, and black becomes
        // 51.
        rgb[k] = uint8_t(std::clamp(c + (255.0f - c) * 0.2f, 0.0f, 255.0f));
    }

    auto* bytes = static_cast<uint8_t*>(mMesh->LockVertices());
    if (!bytes) return;
    for (int i = 0; i < 4; ++i) {
        VisVector_cl d = r * local[i];
        d.Normalize();
        // A ray level with the horizon or above it would never meet the plane. Tilted just below,
        // it lands at most about 50 times the camera's height above the plane away.
        if (d.z > -0.02f) {
            d.z = -0.02f;
            d.Normalize();
        }
        const float t = -(q.z - kPlaneZ) / d.z;
        const float px = q.x + d.x * t, py = q.y + d.y * t;
        uint8_t* v = bytes + i * kVertexBytes;
        WeatherlayersPutF32(v + 0, px);
        WeatherlayersPutF32(v + 4, py);
        WeatherlayersPutF32(v + 8, kPlaneZ);
        // Coordinates come from the world position, so the haze does not slide along with a moving
        // camera. The first layer's coordinate grows by 1 every 2000 units, the second's about
        // every 1429.
        WeatherlayersPutF32(v + 12, 0.0005f * px + mOffset[0][0]);
        WeatherlayersPutF32(v + 16, 0.0005f * py + mOffset[0][1]);
        WeatherlayersPutF32(v + 20, 0.0007f * px + mOffset[1][0]);
        WeatherlayersPutF32(v + 24, 0.0007f * py + mOffset[1][1]);
        // Colour bytes in memory order red, green, blue, alpha; the far edge (0, 1) is
        // fainter than the near one.
        v[28] = rgb[0];
        v[29] = rgb[1];
        v[30] = rgb[2];
        // At intensity 0.5 the far corners get alpha 100 and the near ones 127.
        v[31] = uint8_t(std::clamp(mIntensity * (i < 2 ? 200.0f : 255.0f), 0.0f, 255.0f));
    }
    mMesh->UnLockVertices();
}

bool EWeatherDust::SerializeTo(EArchive& archive) {
    archive.Write(mIntensity);
    return true;
}

bool EWeatherDust::SerializeFrom(EArchive& archive) {
    // Read into a local first, so a failed read leaves the layer unchanged; SetIntensity then
    // clamps the value and sets the visibility.
    float intensity = 0.0f;
    if (!archive.Read(intensity)) return false;
    SetIntensity(intensity);
    return true;
}

void EWeatherWind::SetStrength(float strength) {
    mStrength = weather::ClampUpperFirst(strength, 0.0f, 1.0f);
}

void EWeatherWind::SetDirection(float degrees) {
    // The remainder is taken exactly: x - 360 floor(x / 360) in floats leaves huge
    // angles far outside [0, 360).
    double d = std::fmod(double(degrees), 360.0);
    // An infinite or NaN angle leaves NaN here and is stored as 0.
    if (!std::isfinite(d)) d = 0.0;
    // fmod keeps the sign of its input: -90 stays -90 and becomes 270.
    if (d < 0.0) d += 360.0;
    // A tiny negative angle can round up to 360 itself.
    float stored = float(d);
    if (stored >= 360.0f) stored = 0.0f;
    mDirection = stored;
}

VisVector_cl EWeatherWind::GetVector() const {
    const float radians = mDirection * 3.1415927f / 180.0f;
    return VisVector_cl(mStrength * std::cos(radians), mStrength * std::sin(radians), 0.0f, 1.0f);
}

void EWeatherLightning::SetFlashBrightness(float brightness) {
    if (EAppView* app = EAppView::Current()) app->SetFlashBrightness(brightness);
}

void EWeatherLightning::Thunder() {
    char file[64];
    // The draw is never negative, so the remainder is 0 or 1 and picks Thunder01 or Thunder02.
    std::snprintf(file, sizeof file, "mod:Audio/Ambient/Thunder0%i.wav", 1 + visualrandom::Next() % 2);
    const int32_t handle = ESoundPlayer::PlaySample2dLocal(BLWString(file), false);
    if (AHelper* audio = AHelper::GetInstance()) {
        audio->SetSampleVolumeFactor(handle, 0.4f);
        audio->ApplySampleVolume(handle);
    }
}

void EWeatherLightning::SetFrequency(float frequency) {
    mFrequency = weather::ClampUpperFirst(frequency, 0.0f, 1.0f);
    SetEnabled(mFrequency > 0.01f);
}

void EWeatherLightning::SetEnabled(bool enabled) {
    // Update calls this every frame; the early return limits the switching-off work to a real
    // change.
    if (enabled == mEnabled) return;
    mEnabled = enabled;
    if (!enabled) {
        mFlashing = false;
        SetFlashBrightness(0.0f);
    }
}

// Restarts a flash that is already running, and makes no thunder: that comes only with the flashes
// Update starts.
void EWeatherLightning::TriggerFlash(uint32_t milliseconds) {
    mEnabled = true;
    mFlashing = true;
    mFlashStart = os::GetTickCount();
    mFlashDuration = milliseconds;
}

float EWeatherLightning::Update() {
    // A flash triggered by hand while the frequency is this low ends here.
    SetEnabled(mFrequency >= 0.01f);
    if (!mEnabled) return 0.0f;

    const uint32_t now = os::GetTickCount();
    if (mFlashing) {
        // The unsigned difference survives a wrap of the tick count: start 0xFFFFFFF0 and now 0x10
        // give 32 ms. A start later than now, possible after loading, comes out negative and ends
        // the flash.
        const int32_t elapsed = int32_t(now - mFlashStart);
        if (elapsed < 0 || uint32_t(elapsed) >= mFlashDuration) {
            mFlashing = false;
            // A triggered length holds for one flash; the next random one gets the default.
            mFlashDuration = kDefaultFlashDuration;
        }
    } else if (mFrequency > 0.01f) {
        const GameState* game = GameState::Current();
        // A pause only stops new flashes from starting; a running one goes on fading with the tick
        // count.
        if (!game || !game->IsPaused()) {
            // Frequency 0.5 gives about 163.8, so the draws 0 to 163 out of 32768 start a flash,
            // roughly one frame in 200.
            if (mFrequency * 32767.0f / 100.0f > float(visualrandom::Next())) {
                mFlashing = true;
                mFlashStart = now;
                if (game) Thunder();
            }
        }
    }

    float brightness = 0.0f;
    if (mFlashing && mFlashDuration > 0) {
        const float x = std::clamp(float(int32_t(now - mFlashStart)) / float(mFlashDuration), 0.0f, 1.0f);
        // Falls in a straight line from 10 to 0: 75 ms into a flash of 150 ms gives 5.
        brightness = (1.0f - x) * 10.0f;
    }
    // Sent even when 0, so that the last value of an ended flash does not stay on.
    SetFlashBrightness(brightness);
    return brightness;
}

// The enabled switch is not stored, since Update derives it from the frequency.
bool EWeatherLightning::SerializeTo(EArchive& archive) {
    archive.WriteFloat(mFrequency);
    archive.WriteBool(mFlashing);
    archive.WriteInt(int32_t(mFlashStart));
    archive.WriteInt(int32_t(mFlashDuration));
    return true;
}

bool EWeatherLightning::SerializeFrom(EArchive& archive) {
    float frequency = 0.0f;
    bool flashing = false;
    // All four values go into locals first, so an archive that ends early changes nothing.
    int32_t start = 0, duration = 0;
    if (archive.ReadFloat(frequency) == 0 || archive.ReadBool(flashing) == 0 || archive.ReadInt(start) == 0 ||
        archive.ReadInt(duration) == 0)
        return false;
    mFrequency = frequency;
    mFlashing = flashing;
    mFlashStart = uint32_t(start);
    mFlashDuration = uint32_t(duration);
    return true;
}
