/*
 * Draws the turning scan disc under a drone, and the glow and warning sign of a scanned object,
 * using sizes, timings and colours from an XML file. DroneScanEffect::Update fades the disc, turns
 * the sweep and refills three vertex buffers; UpdateSound acts on the visibility it leaves behind.
 * DroneScanSign::Update takes a sweep angle, works out the object's state and derives the glow and
 * the blinking from it. Both classes remember objects by id and look them up when needed, and they
 * share the settings and one vertex layout.
 */
#include "Game/effects/DroneScanEffect.h"

#include "Game/effects/EFireObject.h"
#include "Game/mission/EMission.h"
#include "Game/particles/RendererParticleHooks.h"
#include "Game/scene/gameobjectbase.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "Game/scene/scenegrid.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/AppView.h"
#include "Game/state/GameVariables.h"
#include "audio/helper.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vshader.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/xml.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr const char16_t* kSettingsFile = u"mod:Specs/firedroneeffects.xml";
constexpr const char16_t* kScanSound = u"mod:Audio/FX/vehicles/firedrone_scan.wav";
constexpr float kUnitsPerMetre = 50.0f;
constexpr float kTwoPi = 6.2831853f;

const char* const kTextures[3] = {"base:textures/DroneScan_BG.dds", "base:textures/DroneScan_ScanLines.dds",
                                  "base:textures/DroneScan_RayDown.dds"};
constexpr int kVertexCounts[3] = {DroneScanEffect::kBackgroundVertices, DroneScanEffect::kScanVertices,
                                  DroneScanEffect::kRayVertices};
constexpr int kPrimitiveTypes[3] = {MB_PRIMTYPE_TRISTRIP, MB_PRIMTYPE_TRILIST, MB_PRIMTYPE_TRILIST};

// Scaled by the game speed, so fade and sweep slow down with the game. Without an application view
// the step is 0 and both stand still.
float ApplicationFrameStep() {
    const EAppView* app = EAppView::Current();
    return app ? app->GetFrameTime() * GetGameSpeed() : 0.0f;
}

// One source for all effects, used by the Update that takes no argument.
DroneScanEffect::TimeSource s_frameStep = ApplicationFrameStep;

// ASCII case folded.
bool Same(const char16_t* a, const char* b) {
    // A null text equals nothing, so an element without the attribute matches none of the names
    // tested.
    if (!a || !b) return false;
    for (; *a && *b; ++a, ++b) {
        char16_t x = *a, y = char16_t(uint8_t(*b));
        if (x >= u'A' && x <= u'Z') x = char16_t(x + 32);
        if (y >= u'A' && y <= u'Z') y = char16_t(y + 32);
        if (x != y) return false;
    }
    // Both have to end together: "scan" against "scanner" leaves the loop with one text
    // unfinished.
    return *a == 0 && *b == 0;
}

// out keeps its value when the attribute is missing, unreadable or not finite, so defaults survive
// an incomplete file. With the metre scale a radius of 20 is stored as 20 * 50 = 1000 units.
void ReadFloat(const BLXmlElement& e, const char* name, float& out, float scale = 1.0f) {
    float v = 0.0f;
    if (e.QueryFloatAttribute(name, &v) && std::isfinite(v)) out = v * scale;
}

// Channels are 0 to 255 in the file and 0 to 1 in memory: 51 becomes 0.2, and 300 is clamped to
// 255 and becomes 1. An absent channel keeps its value.
void ReadColor(const BLXmlElement& e, DroneScanColor& out) {
    int v = 0;
    if (e.QueryIntAttribute("r", &v)) out.r = float(std::clamp(v, 0, 255)) / 255.0f;
    if (e.QueryIntAttribute("g", &v)) out.g = float(std::clamp(v, 0, 255)) / 255.0f;
    if (e.QueryIntAttribute("b", &v)) out.b = float(std::clamp(v, 0, 255)) / 255.0f;
    if (e.QueryIntAttribute("a", &v)) out.a = float(std::clamp(v, 0, 255)) / 255.0f;
}

// The "level" attribute when it names one of the three levels, else -1.
int Level(const BLXmlElement& e) {
    int level = -1;
    if (!e.QueryIntAttribute("level", &level)) return -1;
    return level >= 0 && level < DroneScanSettings::kLevels ? level : -1;
}

template <typename F>
void ForEachChild(const BLXmlElement& parent, F&& f) {
    for (BLXmlElement* c = parent.FirstChildElement(); c; c = c->NextSiblingElement()) f(*c);
}

// Walks sections, then their entries. Unknown names are skipped, and of a value given twice the
// later one stays. The name "radar" has two meanings: inside "general" it carries the radius, as a
// section of its own the duration and the colours.
void ReadSettings(const BLXmlElement& root, DroneScanSettings& s) {
    ForEachChild(root, [&](const BLXmlElement& section) {
        const char16_t* name = section.Value();
        if (Same(name, "general")) {
            ForEachChild(section, [&](const BLXmlElement& e) {
                if (Same(e.Value(), "radar")) ReadFloat(e, "radius", s.radarRadius, kUnitsPerMetre);
            });
        } else if (Same(name, "radar")) {
            ForEachChild(section, [&](const BLXmlElement& e) {
                if (Same(e.Value(), "timing")) {
                    ReadFloat(e, "duration", s.radarDuration);
                } else if (Same(e.Value(), "color")) {
                    const char16_t* element = e.Attribute("element");
                    if (Same(element, "bg"))
                        ReadColor(e, s.background);
                    else if (Same(element, "scan"))
                        ReadColor(e, s.scan);
                    else if (Same(element, "raydown"))
                        ReadColor(e, s.rayDown);
                }
            });
        } else if (Same(name, "highlighting")) {
            ForEachChild(section, [&](const BLXmlElement& e) {
                if (Same(e.Value(), "angle")) {
                    ReadFloat(e, "before", s.angleBefore);
                    ReadFloat(e, "after", s.angleAfter);
                } else if (Same(e.Value(), "color")) {
                    const char16_t* state = e.Attribute("state");
                    if (Same(state, "cool"))
                        ReadColor(e, s.cool);
                    else if (Same(state, "warn"))
                        ReadColor(e, s.warn);
                    else if (Same(state, "burn"))
                        ReadColor(e, s.burn);
                } else if (Same(e.Value(), "intensity")) {
                    ReadFloat(e, "min", s.minIntensity);
                }
            });
        } else if (Same(name, "signs")) {
            ForEachChild(section, [&](const BLXmlElement& e) {
                if (Same(e.Value(), "size")) {
                    ReadFloat(e, "width", s.signWidth, kUnitsPerMetre);
                    ReadFloat(e, "height", s.signHeight, kUnitsPerMetre);
                } else if (Same(e.Value(), "blinklevels")) {
                    ReadFloat(e, "step1", s.blinkStep1);
                    ReadFloat(e, "step2", s.blinkStep2);
                } else if (Same(e.Value(), "blinking")) {
                    const int level = Level(e);
                    // Leaves the lambda, so this entry is skipped and the walk goes on with the
                    // next.
                    if (level < 0) return;
                    ReadFloat(e, "duration", s.blinkDuration[level]);
                    ReadFloat(e, "intensity", s.blinkIntensity[level]);
                } else if (Same(e.Value(), "color")) {
                    const int level = Level(e);
                    if (level >= 0) ReadColor(e, s.signColor[level]);
                }
            });
        }
    });
}

// The half rounds to the nearest step. Clamping comes before the cast because converting an
// out-of-range float to uint8_t is undefined: 0.5 gives 128, 1.2 gives 255.
uint8_t Byte(float v) {
    return uint8_t(std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f));
}

// Position, texture coordinates, colour (r, g, b, a).
void PutVertex(uint8_t* at, float x, float y, float z, float u, float v, const DroneScanColor& c,
               float alpha) {
    // 12 bytes of position, 8 of texture coordinates and 4 of colour, matching the offsets 0, 12
    // and 20 in both vertex descriptors. The alpha comes separately because it carries the fade;
    // c.a is not read here.
    const float data[5] = {x, y, z, u, v};
    std::memcpy(at, data, 20);
    const uint8_t colour[4] = {Byte(c.r), Byte(c.g), Byte(c.b), Byte(alpha)};
    std::memcpy(at + 20, colour, 4);
}

} // namespace

// ---- settings ----

DroneScanSettings& DroneScanSettings::Get() {
    static DroneScanSettings settings;
    return settings;
}

void DroneScanSettings::Reset() {
    // Assigns over the one object, so references obtained from Get stay valid and see the
    // defaults.
    Get() = DroneScanSettings();
}

// Does its work until it has succeeded once. After a failure the next effect, sign or radius query
// tries again; the callers here ignore the result and go on with the values already in the object.
bool DroneScanSettings::Load() {
    DroneScanSettings& s = Get();
    if (s.loaded) return true;
    BLXmlDocument doc;
    if (!BLFileSystem::Exists(BLWString(kSettingsFile)) || !doc.LoadFile(kSettingsFile)) {
        ConPrintAndLog("?Could not load firedroneeffects.xml");
        return false;
    }
    const BLXmlElement* root = doc.RootElement();
    if (!root) {
        ConPrintAndLog("?No root element found in firedroneeffects.xml");
        return false;
    }
    ReadSettings(*root, s);
    s.loaded = true;
    return true;
}

float GetDroneScanRadius() {
    DroneScanSettings::Load();
    return DroneScanSettings::Get().radarRadius;
}

// ---- scan effect ----

void DroneScanEffect::SetFrameStepSource(TimeSource source) {
    // Null brings back the application's frame step.
    s_frameStep = source ? source : ApplicationFrameStep;
}

// Builds the background, the scan lines and the ray as three hidden meshes, which Update fills and
// shows. The effect holds a reference to the technique and to each mesh until its destructor.
DroneScanEffect::DroneScanEffect(const EGameObjectBase* drone) : mDroneId(drone ? drone->GetID() : -1) {
    DroneScanSettings::Load();
    const VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    // Composed once, here, as text such as "gScreenResolution=1280,720;".
    mTechniqueParams.Format("gScreenResolution=%d,%d;", main ? main->GetWidth() : 0,
                            main ? main->GetHeight() : 0);
    mTechnique = Vision::Shaders.CreateTechnique("dronescan", mTechniqueParams.GetText());
    if (mTechnique) {
        mTechnique->AddRef();
        // The scan reads the picture the renderer drew so far.
        VTextureObject* rendered = RendererParticleHooks::Get().GetRenderNodeTexture();
        if (rendered && mTechnique->GetShaderCount() > 0 && mTechnique->GetShader(0)->GetSamplerCount() > 0)
            mTechnique->GetShader(0)->SetSamplerTexture(0, rendered);
    }
    VisMBVertexDescriptor_t desc;
    desc.m_iStride = kVertexSize;
    desc.m_iPosOfs = 0;
    desc.m_iTexCoordOfs[0] = 12;
    desc.m_iColorOfs = 20;
    for (int i = 0; i < 3; ++i) {
        mMeshes[i] = new VisMeshBuffer_cl(desc, kVertexCounts[i], kPrimitiveTypes[i]);
        mMeshes[i]->AddRef();
        mMeshes[i]->SetChannelTexture(kTextures[i], 0);
        mMeshes[i]->SetDefaultTechnique(mTechnique);
        mObjects[i] = new VisMeshBufferObject_cl(mMeshes[i]);
        // The three share a main order and differ in the second value: 0, -1 and -2.
        mObjects[i]->SetOrder(kRenderOrder, -i);
        mObjects[i]->SetVisibleBitmask(0);
    }
}

// Undoes the constructor backwards: the buffer objects go before the meshes they were built on,
// the technique last.
DroneScanEffect::~DroneScanEffect() {
    if (mSound != -1) ESoundPlayer::StopSampleLocal(mSound);
    for (int i = 0; i < 3; ++i) {
        delete mObjects[i];
        if (mMeshes[i]) mMeshes[i]->Release();
    }
    if (mTechnique) mTechnique->Release();
}

EGameObjectBase* DroneScanEffect::FindDrone() const {
    EScene* scene = GetScene();
    // Null without a scene or with an id of 0 or below, so callers have to test the result.
    return scene && mDroneId > 0 ? scene->FindGameObject(mDroneId) : nullptr;
}

void DroneScanEffect::Show(bool shown) {
    for (VisMeshBufferObject_cl* object : mObjects)
        if (object) object->SetVisibleBitmask(shown ? 0xFFFFFFFFu : 0u);
}

// Places the disc once, when it is switched on. Update does not move it afterwards, whereas the
// sound follows the drone. A call while active changes nothing.
void DroneScanEffect::Activate() {
    if (mActive) return;
    if (EGameObjectBase* drone = FindDrone()) {
        const VisVector_cl& at = drone->mPosition;
        VisVector_cl disc = at;
        if (EScene* scene = GetScene()) disc.z = scene->GetGrid().GetTopHeight(disc) + 5.0f;
        // Kept relative to the disc, as the vertices are: a drone at height 900 over a disc at 305
        // gives 595 for the upper corner of the ray.
        mDroneHeight = at.z - disc.z;
        for (VisMeshBufferObject_cl* object : mObjects) object->SetPosition(disc);
    }
    mActive = 1;
}

void DroneScanEffect::Update() {
    Update(s_frameStep());
}

void DroneScanEffect::Update(float dt) {
    const DroneScanSettings& s = DroneScanSettings::Get();
    // Runs on while the disc is hidden, so the sweep reappears at whatever angle the time has
    // reached.
    mScanTime += dt;
    // A full fade takes kFadeTime seconds in either direction, and a reversal midway goes on from
    // the present value.
    if (mActive)
        mVisibility = std::min(mVisibility + dt / kFadeTime, 1.0f);
    else
        mVisibility = std::max(mVisibility - dt / kFadeTime, 0.0f);
    if (mVisibility <= 0.0f) {
        Show(false);
        return;
    }
    if (!FindDrone()) return;

    const float v = mVisibility * 255.0f;
    // The root makes the disc open quickly and then slow down: at visibility 0.25 the radius is
    // already half its full size, while the alpha is a quarter.
    const float radius = std::sqrt(mVisibility) * s.radarRadius;
    // A settings file without a duration leaves the sweep standing.
    float turn = 0.0f;
    if (s.radarDuration > 0.0f) {
        const float t = mScanTime / s.radarDuration;
        // The fraction of the current turn: 5 seconds at 4 per turn are 1.25 turns, so 0.25.
        turn = t - std::floor(t);
    }
    // The angle falls as time passes: a quarter turn gives 270 degrees. DroneScanSign::Update
    // depends on this direction when it takes slightly larger angles as just swept.
    mSweepAngle = (1.0f - turn) * kTwoPi;

    // A lock that yields null skips this mesh for the frame; the other two are still tried.
    if (auto* out = static_cast<uint8_t*>(mMeshes[0]->LockVertices())) {
        // Strip order: the middle two corners belong to both triangles. The same numbers serve as
        // texture coordinates, with 0 at the centre.
        const float corners[4][2] = {{-1, 1}, {-1, -1}, {1, 1}, {1, -1}};
        for (const auto& c : corners) {
            PutVertex(out, c[0] * radius, c[1] * radius, 0.0f, c[0], c[1], s.background,
                      s.background.a * v / 255.0f);
            out += kVertexSize;
        }
        mMeshes[0]->UnLockVertices();
    }
    if (auto* out = static_cast<uint8_t*>(mMeshes[1]->LockVertices())) {
        // Two triangles for a cell of one sector and one ring, sharing the edge from (1, 0) to (0,
        // 1).
        static constexpr int kCorners[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {0, 1}, {1, 1}};
        // Writes kRings * kSectors * 6 vertices, which have to fit the kScanVertices the buffer
        // was created with.
        for (int i = 0; i < kRings; ++i)
            for (int j = 0; j < kSectors; ++j)
                for (const auto& c : kCorners) {
                    // 0 at the leading edge and 1 at the tail, over kSweepShare of a circle; the
                    // factor 1 - u below fades the tail to nothing.
                    const float u = float(j + c[0]) / float(kSectors);
                    const float w = float(i + c[1]) * 0.25f;
                    const float angle = u * kSweepShare * kTwoPi + mSweepAngle;
                    // The inner tenth stays free: w of 0 lies at 0.1 of the radius, 0.25 at 0.325
                    // and 1 at the rim.
                    const float r = radius * (0.1f + 0.9f * w);
                    PutVertex(out, r * std::cos(angle), r * std::sin(angle), 0.0f, u, w, s.scan,
                              s.scan.a * v * (1.0f - u) / 255.0f);
                    out += kVertexSize;
                }
        mMeshes[1]->UnLockVertices();
    }
    if (auto* out = static_cast<uint8_t*>(mMeshes[2]->LockVertices())) {
        const float c = std::cos(mSweepAngle), sn = std::sin(mSweepAngle);
        const float alpha = s.rayDown.a * v / 255.0f;
        // An upright triangle along the leading edge: the rim, the inner end at a tenth of the
        // radius, and the point straight above that end at the drone's height.
        PutVertex(out, radius * c, radius * sn, 0.0f, 1.0f, 1.0f, s.rayDown, alpha);
        PutVertex(out + kVertexSize, 0.1f * radius * c, 0.1f * radius * sn, 0.0f, 1.0f, 0.0f, s.rayDown,
                  alpha);
        PutVertex(out + 2 * kVertexSize, 0.1f * radius * c, 0.1f * radius * sn, mDroneHeight, 0.0f, 0.0f,
                  s.rayDown, alpha);
        mMeshes[2]->UnLockVertices();
    }
    Show(true);
}

// Starts the sample once the disc is visible, moves it with the drone and stops it when the fade
// has reached 0. Call it after Update, so that it sees the current visibility.
void DroneScanEffect::UpdateSound() {
    EGameObjectBase* drone = mVisibility > 0.0f ? FindDrone() : nullptr;
    if (!drone) {
        if (mVisibility <= 0.0f && mSound != -1) {
            ESoundPlayer::StopSampleLocal(mSound);
            mSound = -1;
        }
        return;
    }
    const VisVector_cl& p = drone->mPosition;
    if (mSound == -1) {
        const int32_t handle = ESoundPlayer::PlaySample3dLocal(BLWString(kScanSound), p.x, p.y, p.z, true);
        // A handle of 0 or below is not kept: mSound stays -1 and the next call tries again.
        if (handle > 0) mSound = handle;
        return;
    }
    if (AHelper* helper = AHelper::GetInstance()) helper->SetSamplePosition(mSound, p.x, p.y, p.z, false);
}

// ---- scan sign ----

namespace {

// 1 at the leading edge, fading over "after" degrees behind it and "before" degrees
// ahead of it; a zero angle fades at once.
float EdgeFactor(float degrees, float before, float after) {
    // degrees counts from the edge back over what was swept, so a value near 360 is about to be
    // reached. With before 30 and after 90, 45 gives 1 - 45 / 90 = 0.5, and 345 gives 1 - 15 / 30
    // = 0.5.
    const float behind = after > 0.0f ? 1.0f - degrees / after : (degrees == 0.0f ? 1.0f : 0.0f);
    const float ahead = before > 0.0f ? 1.0f - (360.0f - degrees) / before : 0.0f;
    return std::max({behind, ahead, 0.0f});
}

} // namespace

// Copies the drone's position as the centre from which the object's heading is measured. The
// object's highlight is switched on here and off in the destructor.
DroneScanSign::DroneScanSign(EGameObjectBase* object, const VisVector_cl& dronePosition)
    : mObjectId(object ? object->GetID() : -1) {
    DroneScanSettings::Load();
    mAnchor[0] = dronePosition.x;
    mAnchor[1] = dronePosition.y;
    mAnchor[2] = dronePosition.z;
    VisMBVertexDescriptor_t desc;
    desc.m_iStride = DroneScanEffect::kVertexSize;
    desc.m_iPosOfs = 0;
    desc.m_iTexCoordOfs[0] = 12;
    desc.m_iColorOfs = 20;
    mMesh = new VisMeshBuffer_cl(desc, 4, MB_PRIMTYPE_TRISTRIP);
    mMesh->AddRef();
    mMesh->SetChannelTexture("base:textures/DroneScan_TextBox.dds", 0);
    mTechnique = Vision::Shaders.CreateTechnique("dronesign", "");
    if (mTechnique) mTechnique->AddRef();
    mMesh->SetDefaultTechnique(mTechnique);
    mObject = new VisMeshBufferObject_cl(mMesh);
    mObject->SetOrder(kRenderOrder, 0);
    mObject->SetVisibleBitmask(0xFFFFFFFFu);
    if (object) {
        object->SetDroneHighlight(true);
        mHeatTimer = 0.0f;
    }
}

DroneScanSign::~DroneScanSign() {
    // The object may have left the scene before its sign, so it is looked up again here.
    if (EScene* scene = GetScene())
        if (EGameObjectBase* object = mObjectId > 0 ? scene->FindGameObject(mObjectId) : nullptr)
            object->SetDroneHighlight(false);
    delete mObject;
    if (mMesh) mMesh->Release();
    if (mTechnique) mTechnique->Release();
}

bool DroneScanSign::IsShown() const {
    return mObject && mObject->GetVisibleBitmask() != 0;
}

// Each call counts as one game tick, so extra calls would speed up the blinking and shorten the
// warning. sweepAngle is in radians, as DroneScanEffect computes it.
void DroneScanSign::Update(float sweepAngle) {
    EScene* scene = GetScene();
    EGameObjectBase* object = scene && mObjectId > 0 ? scene->FindGameObject(mObjectId) : nullptr;
    if (!object) return;
    const DroneScanSettings& s = DroneScanSettings::Get();
    // The minimum of 1 keeps the division defined for a tick rate of 0.
    const float tick = 1.0f / float(std::max(GetTicksPerSecond(), 1));
    mHeatTimer -= tick;

    // What the object is going through: a running mission may say (1 to 4; anything
    // else leaves it to the sign).
    EMission* mission = GetRunningMission();
    const int prescribed = mission ? mission->GetDroneScanState(object->GetID()) : 0;
    if (prescribed >= 1 && prescribed <= kBurning) {
        mState = prescribed;
    } else if (object->IsAnyFireChildBurning()) {
        mState = kBurning;
    } else {
        // Refilled while the object is being heated, so the warning holds for about a second after
        // the heat stops, some 30 calls at 30 ticks per second, and does not flicker between
        // bursts.
        if (object->IsBeingHeated()) mHeatTimer = 1.0f;
        if (mHeatTimer > 0.0f)
            mState = object->mType == kActorPerson ? 3 : (object->GetHeatRatio() > s.blinkStep2 ? 2 : 1);
        else
            mState = 0;
    }

    // The glow, strongest where the sweep's leading edge points.
    const DroneScanColor& colour = mState == 0 ? s.cool : mState == kBurning ? s.burn : s.warn;
    float heading = std::atan2(object->mPosition.y - mAnchor[1], object->mPosition.x - mAnchor[0]);
    if (heading < 0.0f) heading += kTwoPi;
    // How far the sweep has moved past the object. fmod keeps the sign of its first argument,
    // hence the correction below: heading 10 and sweep 350 give -340, then 20 degrees.
    float degrees = std::fmod((heading - sweepAngle) * 57.29578f, 360.0f);
    if (degrees < 0.0f) degrees += 360.0f;
    const float factor = EdgeFactor(degrees, s.angleBefore, s.angleAfter);
    mGlow = colour;
    // minIntensity is what remains away from the sweep: 0.2 with a factor of 0.5 gives 0.2 + 0.8 *
    // 0.5 = 0.6 of the colour's own alpha.
    mGlow.a = (s.minIntensity + (1.0f - s.minIntensity) * factor) * colour.a;
    if (VCompiledTechnique* glow = object->mDroneTechnique; glow && glow->GetShaderCount() > 0) {
        const float values[4] = {mGlow.r, mGlow.g, mGlow.b, mGlow.a};
        glow->GetShader(0)->GetConstantBuffer().SetSingleParameterF("GlowColor", values, 4);
    }

    // The sign: hidden when cool or burning, else blinking by its level.
    if (mState == 0 || mState == kBurning) {
        mObject->SetVisibleBitmask(0);
        return;
    }
    // States 1 to 3 become the indices 0 to 2; cool and burning have already returned.
    const int level = mState - 1;
    float brightness = 255.0f;
    // The phase wraps at 1 and moves by 1/15 a call for 0.5 seconds at 30 ticks per second.
    // Brightness is 255 at phase 0 and lowest at 0.5, where an intensity of 0.6 leaves 255 * 0.4 =
    // 102. Without a positive duration the sign is steady.
    if (s.blinkDuration[level] > 0.0f) {
        const float phase = mBlinkPhase + tick / s.blinkDuration[level];
        mBlinkPhase = phase - std::floor(phase);
        brightness =
            255.0f * (1.0f - (1.0f - std::cos(kTwoPi * mBlinkPhase)) * 0.5f * s.blinkIntensity[level]);
    }
    DroneScanColor c = s.signColor[level];
    const float alpha = c.a * brightness / 255.0f;
    // Its lower edge on the top of the object's box, turned towards the camera.
    VisVector_cl top = object->mPosition;
    // With an empty box the object's own position has to serve.
    if (!object->mBoxEmpty) {
        top.x = (object->mBoxMin.x + object->mBoxMax.x) * 0.5f;
        top.y = (object->mBoxMin.y + object->mBoxMax.y) * 0.5f;
        top.z = object->mBoxMax.z;
    }
    // Stands in when the scene has no camera.
    VisVector_cl side(0, 1, 0);
    if (ECamera* camera = scene->GetCamera()) {
        VisMatrix3x3_cl r;
        camera->GetRotationMatrix(r);
        // The second column of the camera's matrix gives the direction of the width. The height is
        // added along the world's z axis, so the sign stays upright when the camera tilts.
        side = VisVector_cl(r(0, 1), r(1, 1), r(2, 1));
    }
    const float hw = s.signWidth * 0.5f;
    if (auto* out = static_cast<uint8_t*>(mMesh->LockVertices())) {
        const float corners[4][4] = {
            {-1, 0, 0, 1}, {-1, 1, 0, 0}, {1, 0, 1, 1}, {1, 1, 1, 0}}; // side, up, u, v
        for (const auto& k : corners) {
            // Relative to top, which becomes the position of the buffer object below.
            PutVertex(out, side.x * hw * k[0], side.y * hw * k[0], side.z * hw * k[0] + s.signHeight * k[1],
                      k[2], k[3], c, alpha);
            out += DroneScanEffect::kVertexSize;
        }
        mMesh->UnLockVertices();
    }
    mObject->SetPosition(top);
    // Brings the sign back after a cool or burning spell has hidden it.
    mObject->SetVisibleBitmask(0xFFFFFFFFu);
}
