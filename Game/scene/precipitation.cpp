// The precipitation layers' particles, meshes and splashes, and the weather sounds.
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/scene/visualrandom.h"
#include "Game/scene/weatherlayers.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/GameState.h"
#include "audio/helper.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vshader.h"
#include "platform/os/keys.h"
#include "re_dodeziz/string.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kActorOpenHouseMask = 0x2000;

// Whether each kind has scattered its particles in this run.
bool gScattered[4] = {false, false, false, false};

// The result is exactly 1 when Next returns 32767, so callers treat the range as closed at both
// ends.
float Rand01() {
    return float(visualrandom::Next()) / 32767.0f;
}

// Runs from 1500 at a draw of 0 down to -1500 at a draw of 1, which spans the width of the box
// that Wrap keeps.
float RandomAcross() {
    return 1500.0f - 3000.0f * Rand01();
}

// PutVertex writes these offsets by hand: three position floats at 0, two texture floats at 12 and
// four colour bytes at 20. The two must change together.
VisMBVertexDescriptor_t PrecipitationLayout() {
    VisMBVertexDescriptor_t d;
    d.m_iStride = EWeatherPrecipitation::kVertexBytes;
    d.m_iPosOfs = 0;
    d.m_iTexCoordOfs[0] = 12;
    d.m_iColorOfs = 20;
    return d;
}

void PutVertex(uint8_t* at, float x, float y, float z, float u, float v, const uint8_t rgba[4]) {
    const float f[5] = {x, y, z, u, v};
    std::memcpy(at, f, sizeof f);
    std::memcpy(at + 20, rgba, 4);
}

// Built on floor rather than truncation, so negative input also lands in [0, 1): -0.25 gives 0.75.
float Frac(float v) {
    return v - std::floor(v);
}

// Into [-1500, 1500): the box repeats every 3000 units.
float Wrap(float v) {
    // A value already inside is returned untouched and picks up no rounding. Otherwise 1600
    // becomes 1.0333 after the division and shift, 0.0333 after Frac, and finally -1400.
    if (v >= -EWeatherPrecipitation::kHalfBox && v < EWeatherPrecipitation::kHalfBox) return v;
    return (Frac(v / 3000.0f + 0.5f) - 0.5f) * 3000.0f;
}

// The ambient colour a channel at a time moved half way to white.
void AmbientHalfWhite(uint8_t out[3]) {
    // An ambient of 0.2 is 51 of 255 and comes out as 153. The clamp matters for ambient values
    // above 1: 2.0 would give 382.5, which does not fit a byte.
    float ambient[4] = {0, 0, 0, 1};
    Vision::Renderer.GetGlobalAmbientColor(ambient);
    for (int k = 0; k < 3; ++k) {
        const float c = ambient[k] * 255.0f;
        out[k] = uint8_t(std::clamp(c + (255.0f - c) * 0.5f, 0.0f, 255.0f));
    }
}

// Having no game state counts as running, so the particles still move then. EWeatherRain::Update
// decides the opposite for the sounds.
bool GameRunsUnpaused() {
    const GameState* game = GameState::Current();
    return !game || !game->IsPaused();
}

// Without a scene or a wind layer the result is zero, and precipitation falls straight down.
VisVector_cl WindVector() {
    EScene* scene = GetScene();
    return scene && scene->mWind ? scene->mWind->GetVector() : VisVector_cl(0, 0, 0);
}

// Remaps a strength so that anything up to 0.4 is 0 and anything from 0.8 is 1, with a straight
// ramp between: 0.6 gives 0.5.
float Cleared(float value) {
    return std::clamp((value - 0.4f) / 0.4f, 0.0f, 1.0f);
}

} // namespace

// The flags belong to the file and not to a layer, so they outlive any layer object. Clearing them
// makes the next Simulate of each kind scatter its particles again.
void EWeatherPrecipitation::ResetScatterForTest() {
    for (bool& flag : gScattered) flag = false;
}

EWeatherPrecipitation::EWeatherPrecipitation(Kind kind, int count, const char* texture, const char* technique,
                                             const char* splash, int splashCount)
    : mKind(kind), mSplashName(splash), mSplashTotal(splashCount), mParticles(size_t(count)) {
    // Each particle owns three consecutive vertices, one triangle, and its slot never moves.
    // Simulate relies on this when it computes write offsets.
    mMesh = new VisMeshBuffer_cl(PrecipitationLayout(), count * 3, MB_PRIMTYPE_TRILIST, 0, -1, 2, true, true);
    mMesh->AddRef();
    mMesh->SetChannelTexture(texture, 0);
    mTechnique = Vision::Shaders.CreateTechnique(technique);
    if (mTechnique) mTechnique->AddRef();
    mMesh->SetDefaultTechnique(mTechnique);
    mMeshObject = new VisMeshBufferObject_cl(mMesh);
    mMeshObject->SetOrder(kRenderOrder, 0);
    // The box follows the camera: never culled.
    mMeshObject->SetUseVisibilityTest(false);
    // The zero mask and the false mVisible must agree, because SetVisible does nothing when the
    // requested state equals mVisible.
    mMeshObject->SetVisibleBitmask(0);
    mVisible = false;
}

// Hiding first hands the splash effects back to the particle manager. The mesh object goes before
// the mesh it was built on, and the two Release calls pair with the AddRef calls in the
// constructor.
EWeatherPrecipitation::~EWeatherPrecipitation() {
    SetVisible(false);
    delete mMeshObject;
    if (mMesh) mMesh->Release();
    if (mTechnique) mTechnique->Release();
}

// Rounds down, so a small layer can be visible and still draw nothing: intensity 0.04 with 20
// meteors is 0.8, which gives 0.
int EWeatherPrecipitation::GetShownCount() const {
    return int(std::floor(mIntensity * float(mParticles.size())));
}

void EWeatherPrecipitation::SetIntensity(float intensity) {
    mIntensity = weather::ClampUpperFirst(intensity, 0.0f, 1.0f);
    SetVisible(mIntensity > 0.01f);
}

// Splash effects exist only while the layer is visible, so they are made and destroyed on a change
// of state and not on repeated calls.
void EWeatherPrecipitation::SetVisible(bool visible) {
    if (visible == mVisible) return;
    if (mMeshObject) mMeshObject->SetVisibleBitmask(visible ? weather::kVisibleBit : 0u);
    if (visible)
        CreateSplashes();
    else
        DestroySplashes();
    mVisible = visible;
}

// Simulate calls this on every step, so it must return at once when the list is filled. A failed
// creation leaves a null slot, and the list still counts as filled, so creation is not retried
// until DestroySplashes empties it.
void EWeatherPrecipitation::CreateSplashes() {
    if (!mSplashName || !mSplashes.empty()) return;
    mSplashes.assign(size_t(mSplashTotal), nullptr);
    for (ParticleEffect*& effect : mSplashes) {
        effect = ParticleManager::Instance().CreateEffect(BLString(mSplashName));
        if (!effect) continue;
        // Idle until a drop lands.
        effect->SetLayerMode(0);
        effect->SetFinished();
    }
}

// The manager may already be gone. The pointers are then dropped without a call, since asking for
// the instance is only done once Exists has confirmed it.
void EWeatherPrecipitation::DestroySplashes() {
    if (ParticleManager::Exists())
        for (ParticleEffect* effect : mSplashes)
            if (effect) ParticleManager::Instance().DestroyEffect(effect);
    mSplashes.clear();
}

// Control runs from visibility through the camera to the simulation and then the mesh position. A
// hidden layer stops early, so its particles stay where they were until it is shown again.
void EWeatherPrecipitation::Update() {
    SetVisible(mIntensity >= 0.01f);
    if (!mVisible) return;
    const VisContextCamera_cl* camera = Vision::GetMainCamera();
    if (!camera) return;
    const VisVector_cl q = camera->GetPosition();
    const VisVector_cl f = camera->GetDirection();
    // A camera that is nowhere leaves the layer as it was.
    for (float c : {q.x, q.y, q.z, f.x, f.y, f.z})
        if (!std::isfinite(c)) return;
    if (mKind == kSnow) {
        // Snow has a second threshold. Between 0.01 and 0.02 the layer stays active and its flakes
        // keep moving, but the mesh is masked out.
        const bool below = mIntensity < 0.02f;
        if (below)
            mMeshObject->SetVisibleBitmask(0);
        else if (mMeshObject->GetVisibleBitmask() == 0)
            mMeshObject->SetVisibleBitmask(0xFFFFFFFFu);
    }
    // The box centre lies 2000 units ahead of the camera and 500 above that point. A camera at (0,
    // 0, 100) looking along +x gives (2000, 0, 600).
    const float c[3] = {q.x + f.x * 2000.0f, q.y + f.y * 2000.0f, q.z + f.z * 2000.0f + 500.0f};
    const bool frozen = mKind == kSnow && os::IsKeyDown(os::VK_INSERT);
    // Skipping the simulation leaves the vertices as they are, but the mesh still moves below, so
    // paused or frozen particles travel with the camera.
    if (GameRunsUnpaused() && !frozen) Simulate(c);
    std::memcpy(mCentre, c, sizeof c);
    mMeshObject->SetPosition(VisVector_cl(c[0], c[1], c[2]));
}

// Positions are relative to the box centre, not to the world. The flag separates the initial
// scatter from the return of a landed particle.
void EWeatherPrecipitation::Respawn(Particle& particle, bool first) {
    particle.p[0] = RandomAcross();
    particle.p[1] = RandomAcross();
    // The scatter spreads drops from the centre down to 2500 below it, so a shower is already
    // under way when it first appears. Later respawns of these kinds start 0 to 500 above the
    // centre. Snow uses the 4000 units below in both cases.
    if (first)
        particle.p[2] = (mKind == kSnow ? -4000.0f : -2500.0f) * Rand01();
    else
        particle.p[2] = mKind == kSnow ? -4000.0f * Rand01() : 500.0f * Rand01();
    switch (mKind) {
        case kRain:
        case kHail: {
            // The scattered start uses a wider jitter than a respawn.
            const int base = first ? 12 : -4;
            // The mask leaves 0 to 7, so the scatter yields 5 to 12 and a respawn -4 to 3.
            for (int k = 0; k < 2; ++k)
                particle.j[k] =
                    float(first ? base - (visualrandom::Next() & 7) : (visualrandom::Next() & 7) + base);
            break;
        }
        case kMeteor:
            // One factor from 1 to 3 drives both size and fall speed, so bigger meteors drop
            // faster: 1800 to 5400 units a second.
            particle.s = 1.0f + 2.0f * Rand01();
            particle.v[0] = 1200.0f - 2400.0f * Rand01();
            particle.v[1] = 1200.0f - 2400.0f * Rand01();
            particle.v[2] = -1800.0f * particle.s;
            break;
        case kSnow: {
            for (int k = 0; k < 2; ++k) particle.j[k] = float((visualrandom::Next() & 7) - 3);
            float x = 0, y = 0;
            // Draws points in a square until one falls inside the unit circle, which keeps the
            // drift directions even. (0.8, 0.8) sums to 1.28 and is drawn again; (0.6, 0.6) sums
            // to 0.72 and becomes a drift of (300, 300).
            do {
                x = 2.0f * Rand01() - 1.0f;
                y = 2.0f * Rand01() - 1.0f;
            } while (x * x + y * y > 1.0f);
            particle.d[0] = x * 500.0f;
            particle.d[1] = y * 500.0f;
            particle.d[2] = 2.0f * Rand01() - 1.0f;
            particle.s = 1.5f + 1.5f * Rand01();
            break;
        }
    }
}

// Snow ignores the ground and ends at a fixed depth under the box centre. The other kinds are
// compared in world space with the grid's floor height, or with 0 when there is no scene.
bool EWeatherPrecipitation::Lands(const Particle& particle, const float centre[3]) const {
    if (mKind == kSnow) return particle.p[2] < -2000.0f;
    const VisVector_cl world(centre[0] + particle.p[0], centre[1] + particle.p[1], centre[2] + particle.p[2]);
    EScene* scene = GetScene();
    const float floor = scene ? scene->GetGrid().GetFloorHeight(world) : 0.0f;
    // Meteors must sink 1000 units below the floor before they count as landed, so they pass
    // through the ground instead of vanishing at it.
    return (mKind == kMeteor ? floor - 1000.0f : floor) > world.z;
}

// Effects are reused in rotation. While the next one is still playing, the drop gets no splash and
// the index stays put.
void EWeatherPrecipitation::Splash(const float at[3]) {
    if (mSplashes.empty()) return;
    if (EScene* scene = GetScene();
        scene && scene->GetGrid().FindActorsInSquare(at[0], at[1], at[2], 1.0f, kActorOpenHouseMask))
        return; // under a roof
    ParticleEffect* effect = mSplashes[size_t(mSplashIndex)];
    if (!effect || !effect->IsFinished()) return;
    effect->SetPosition(VisVector_cl(at[0], at[1], at[2]));
    effect->Start();
    // At least 1: rain at exactly 0.01 would otherwise have no modulus at all.
    const int modulus = std::max(1, int(std::floor(mIntensity * float(mSplashTotal))));
    // Intensity limits how many effects take part: 0.5 with 100 effects rotates through the first
    // 50. If the intensity has just dropped, an index beyond the limit is brought back here: 80
    // becomes 81 % 50 = 31.
    mSplashIndex = (mSplashIndex + 1) % modulus;
}

// Relies on Update having found a main camera. Moves every particle, shown or not, and rewrites
// the mesh in the same pass.
void EWeatherPrecipitation::Simulate(const float centre[3]) {
    CreateSplashes();
    const VisContextCamera_cl* camera = Vision::GetMainCamera();
    const VisVector_cl now = camera->GetPosition();
    // Particles are stored relative to a box that follows the camera, so the camera's own movement
    // is taken off again: 10 units forward in x shifts them by -10. Only the position counts;
    // turning the view carries the particles along with the box.
    float d[3] = {mLastCamera[0] - now.x, mLastCamera[1] - now.y, mLastCamera[2] - now.z};
    mLastCamera[0] = now.x, mLastCamera[1] = now.y, mLastCamera[2] = now.z;
    if (!gScattered[mKind]) {
        gScattered[mKind] = true;
        for (Particle& particle : mParticles) Respawn(particle, true);
        // The scatter is already placed around the current box, and the stored camera position
        // does not come from an earlier step of it, so no shift applies.
        d[0] = d[1] = d[2] = 0.0f;
    }
    // A negative or absurd frame time moves nothing.
    float dt = weather::GetFrameTime();
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    const VisVector_cl w = WindVector();
    float motion[3] = {0, 0, 0};
    switch (mKind) {
        // Horizontal speed is the wind times the same 2000 as the fall speed, which WriteTriangle
        // depends on for the slant of the streaks.
        case kRain: motion[0] = w.x * 2000.0f, motion[1] = w.y * 2000.0f, motion[2] = -2000.0f; break;
        case kHail: motion[0] = w.x * 2000.0f, motion[1] = w.y * 2000.0f, motion[2] = -5000.0f; break;
        case kSnow: motion[0] = w.x * 800.0f, motion[1] = w.y * 800.0f, motion[2] = -300.0f; break;
        case kMeteor: break;
    }

    uint8_t colour[4] = {255, 255, 255, 255};
    if (mKind == kRain || mKind == kHail) {
        AmbientHalfWhite(colour);
        if (mKind == kHail) {
            // Red and green are cut more than blue, which turns hail bluish: a grey of 153 becomes
            // (107, 122, 153).
            colour[0] = uint8_t(float(colour[0]) * 0.7f);
            colour[1] = uint8_t(float(colour[1]) * 0.8f);
        }
        colour[3] = mKind == kRain ? 96 : 128;
    }
    // Must be stored before the loop, because WriteTriangle reads mColour for the shown particles.
    mColour[0] = colour[0], mColour[1] = colour[1], mColour[2] = colour[2], mColour[3] = colour[3];

    const int shown = GetShownCount();
    // The lock can yield null. The particles still move and land in that case; only the writing
    // and the unlock are left out.
    auto* bytes = static_cast<uint8_t*>(mMesh->LockVertices(1, 0, -1));
    for (size_t i = 0; i < mParticles.size(); ++i) {
        Particle& particle = mParticles[i];
        // Taken before the move so that a splash appears where the drop was above the ground. Hail
        // covers about 83 units in a sixtieth of a second and would otherwise splash well below
        // it.
        const float before[3] = {particle.p[0] + centre[0], particle.p[1] + centre[1],
                                 particle.p[2] + centre[2]};
        const float* own = mKind == kMeteor ? particle.v : motion;
        for (int k = 0; k < 3; ++k) particle.p[k] += d[k] + own[k] * dt;
        // Each flake adds its own drift, scaled by the turbulence. At zero turbulence the flakes
        // all follow the shared motion.
        if (mKind == kSnow)
            for (int k = 0; k < 3; ++k) particle.p[k] += mTurbulence * particle.d[k] * dt;
        if (Lands(particle, centre)) {
            if (int(i) < shown && (mKind == kRain || mKind == kHail)) Splash(before);
            Respawn(particle, false);
        } else {
            // Only the horizontal axes wrap, which keeps the box filled while the camera or the
            // wind moves. Height is left alone because landing ends the fall.
            particle.p[0] = Wrap(particle.p[0]);
            particle.p[1] = Wrap(particle.p[1]);
        }
        if (bytes) WriteTriangle(bytes + i * 3 * kVertexBytes, particle, int(i) < shown);
    }
    if (bytes) mMesh->UnLockVertices();
    // Draws just the leading triangles. The rest stay simulated, so a rising intensity reveals
    // particles that are already spread out.
    mMesh->SetPrimitiveCount(shown);
}

// Vertices are relative to the box centre, since Update moves the whole mesh object there.
void EWeatherPrecipitation::WriteTriangle(uint8_t* out, const Particle& particle, bool shown) const {
    static const uint8_t kNone[4] = {0, 0, 0, 0};
    const uint8_t* colour = shown ? mColour : kNone;
    const float* p = particle.p;
    switch (mKind) {
        case kRain: {
            // The lower tip is shifted by the wind over the streak's 580 units of height, so the
            // streak lies along its path. A wind of 0.5 in x shifts it 290, matching 1000 across
            // for 2000 down.
            const VisVector_cl w = WindVector();
            PutVertex(out, p[0] + particle.j[0], p[1] + particle.j[1], p[2] + 580.0f, 0.0f, 0.0f, colour);
            // The extra 4 keeps the streak 4 units wide when both jitters are 0.
            PutVertex(out + kVertexBytes, p[0] - particle.j[0] + 4.0f, p[1] - particle.j[1], p[2] + 580.0f,
                      1.0f, 0.0f, colour);
            PutVertex(out + 2 * kVertexBytes, p[0] + 580.0f * w.x, p[1] + 580.0f * w.y, p[2], 0.5f, 1.0f,
                      colour);
            break;
        }
        case kHail: {
            const VisMatrix3x3_cl& r = Vision::GetMainCamera()->GetRotationMatrix();
            // Offsets of 16 units along two axes turned by the camera's rotation, so the hailstone
            // turns with the view.
            const VisVector_cl a = r * VisVector_cl(0, 16, 0), b = r * VisVector_cl(0, 0, 16);
            PutVertex(out, p[0] + a.x, p[1] + a.y, p[2] + a.z, 1.0f, 0.0f, colour);
            PutVertex(out + kVertexBytes, p[0] + b.x, p[1] + b.y, p[2] + b.z, 0.0f, 1.0f, colour);
            PutVertex(out + 2 * kVertexBytes, p[0], p[1], p[2], 0.0f, 0.0f, colour);
            break;
        }
        case kMeteor: {
            VisVector_cl v(particle.v[0], particle.v[1], particle.v[2]);
            v.Normalize();
            const VisVector_cl f = Vision::GetMainCamera()->GetDirection();
            // The cross product of flight and view directions is at right angles to both, so the
            // width of the trail is laid out across the line of sight. For a size of 2 the head is
            // 72 wide and the tail reaches 576 back.
            VisVector_cl side(v.y * f.z - v.z * f.y, v.z * f.x - v.x * f.z, v.x * f.y - v.y * f.x);
            side.Normalize();
            const float s = particle.s;
            PutVertex(out, p[0] + side.x * 36.0f * s, p[1] + side.y * 36.0f * s, p[2] + side.z * 36.0f * s,
                      2.0f, 1.0f, colour);
            PutVertex(out + kVertexBytes, p[0] - v.x * 288.0f * s, p[1] - v.y * 288.0f * s,
                      p[2] - v.z * 288.0f * s, 0.0f, -1.0f, colour);
            PutVertex(out + 2 * kVertexBytes, p[0], p[1], p[2], 0.0f, 1.0f, colour);
            break;
        }
        case kSnow: {
            // The size factor scales jitter and height alike: 1.5 to 3 gives flakes 22.5 to 45
            // units high.
            const float s = particle.s, jx = particle.j[0] * s, jy = particle.j[1] * s;
            PutVertex(out, p[0] + jx, p[1] + jy, p[2] + 15.0f * s, 0.0f, 1.0f, colour);
            PutVertex(out + kVertexBytes, p[0] - jx, p[1] - jy, p[2] + 15.0f * s, 1.0f, 1.0f, colour);
            PutVertex(out + 2 * kVertexBytes, p[0] + jx, p[1] + jy, p[2], 0.5f, 0.0f, colour);
            break;
        }
    }
}

// ---- the four layers ----

EWeatherRain::EWeatherRain()
    : EWeatherPrecipitation(kRain, 1000, "base:textures/weather/rainmap.tga", "weather_rain",
                            "rainslpash_2emit", 100) {}

EWeatherRain::~EWeatherRain() = default;

// Shares the rain technique; its look comes from its own texture, the tint in Simulate and the
// triangle shape.
EWeatherHail::EWeatherHail()
    : EWeatherPrecipitation(kHail, 400, "base:textures/hailmap.tga", "weather_rain", "hailsplash_2emit",
                            200) {}

// A null splash name makes CreateSplashes return at once, so the splash list stays empty.
EWeatherMeteor::EWeatherMeteor()
    : EWeatherPrecipitation(kMeteor, 20, "base:textures/weather/meteor.tga", "weather_meteor", nullptr, 0) {}

EWeatherSnow::EWeatherSnow()
    : EWeatherPrecipitation(kSnow, 1000, "base:textures/weather/snowmap.dds", "weather_snow", nullptr, 0) {}

// Scales the per-flake drift in Simulate, which reaches 500 units a second sideways at full
// turbulence.
void EWeatherSnow::SetTurbulence(float turbulence) {
    mTurbulence = weather::ClampUpperFirst(turbulence, 0.0f, 1.0f);
}

// Sounds come first and do not depend on the rain being visible, because this layer also plays the
// hail, wind, storm and snow channels. During a pause the volumes hold.
void EWeatherRain::Update() {
    if (const GameState* game = GameState::Current(); game && !game->IsPaused())
        UpdateSounds(weather::GetFrameTime());
    EWeatherPrecipitation::Update();
}

void EWeatherRain::UpdateSounds(float dt) {
    EScene* scene = GetScene();
    const float rain = mIntensity;
    const float hail = scene && scene->mHail ? scene->mHail->GetIntensity() : 0.0f;
    const float fw = Cleared(scene && scene->mWind ? scene->mWind->GetStrength() : 0.0f);
    const float fs = Cleared(scene && scene->mStorm ? scene->mStorm->GetIntensity() : 0.0f);
    const float fn = Cleared(scene && scene->mSnow ? scene->mSnow->GetIntensity() : 0.0f);
    // The ranges do not overlap, so at most one of three channels has a target. Going from 0.3 to
    // 0.4 fades the first out while the second fades in.
    auto band = [](float v, int which) {
        switch (which) {
            case 0: return v >= 0.01f && v < 0.33f ? 1.0f : 0.0f;
            case 1: return v >= 0.33f && v < 0.66f ? 1.0f : 0.0f;
            default: return v >= 0.66f ? 1.0f : 0.0f;
        }
    };
    // The last three targets divide the wind share and add up to fw: with fw 1, fs 0.5 and fn 0.5
    // they are 0.5, 0.25 and 0.25. Without wind, storm and snow stay silent.
    const float targets[kChannels] = {band(rain, 0), band(rain, 1),          band(rain, 2),
                                      band(hail, 0), band(hail, 1),          band(hail, 2),
                                      fw - fw * fs,  fw * fs - fw * fs * fn, fw * fs * fn};
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    for (int c = 0; c < kChannels; ++c) {
        const float t = 0.4f * targets[c];
        float& v = mVolumes[c];
        if (v == t) continue;
        bool started = false;
        // A start that failed is not tried again every frame (the file would be looked for
        // each time); the channel tries again once its target has fallen silent.
        if (t <= 0.001f) mStartFailed[c] = false;
        if (t > 0.001f && mHandles[c] == 0 && !mStartFailed[c]) {
            char file[64];
            if (c < 6)
                std::snprintf(file, sizeof file, "mod:Audio/Ambient/Rain0%i.wav", c % 3 + 1);
            else
                std::snprintf(file, sizeof file, "%s",
                              c == 6   ? "mod:Audio/Ambient/Storm02.wav"
                              : c == 7 ? "mod:Audio/Ambient/Storm01.wav"
                                       : "mod:Audio/Ambient/snowstorm.wav");
            mHandles[c] = ESoundPlayer::PlaySample2dLocal(BLWString(file), true);
            // Anything not positive is stored as 0, the value that the rest of the loop reads as
            // no sample.
            if (mHandles[c] <= 0) {
                mHandles[c] = 0;
                mStartFailed[c] = true;
            }
            v = 0.0f;
            // The first step may leave the volume at or below 0.001, as 0.0006 after 2 ms. The
            // flag keeps the new sample from being stopped in the same pass.
            started = true;
        }
        // Full volume is 0.4, so a complete fade takes about 1.3 seconds.
        const float step = 0.3f * dt;
        v = v < t ? std::min(t, v + step) : std::max(t, v - step);
        // The volume has already moved even without a sample. After a failed start it therefore
        // differs from a target that falls to 0, and the equality test above lets the failure flag
        // be cleared.
        if (mHandles[c] == 0) continue;
        if (v > 0.001f || started) {
            if (AHelper* audio = AHelper::GetInstance()) {
                audio->SetSampleVolumeFactor(mHandles[c], v);
                audio->ApplySampleVolume(mHandles[c]);
            }
        } else {
            ESoundPlayer::StopSample(mHandles[c]);
            mHandles[c] = 0;
            v = 0.0f;
        }
    }
}
