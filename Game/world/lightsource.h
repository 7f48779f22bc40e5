#pragma once
// One light of one placed object, made from a light definition of the object's
// prototype. The owner switches it (enabled, the typed switches, the traffic phase and
// the blinker state), moves and turns it with itself and steps it once per frame; the
// light decides from its type and the time of day whether it shines, flickers along its
// flash wave and dims with the hour.
//
// It is drawn without the engine's lighting: as up to three kinds of fake-light geometry
// that the quad batcher collects by texture (kind 4 the lightmap quad, kind 1 the corona
// sprite, kind 2 one registration per lit polygon), and optionally with a real engine
// point light. It keeps its own state for save games, with a copy of its definition.

#include "Game/scene/quadbatcher.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <memory>
#include <vector>

class EArchive;
class EGameObjectBase;
class ELightDefinition;
class VisLightSource_cl;

class ELightSource final : public EBatchClient {
public:
    // Registration kinds with the batcher.
    enum Kind { kKindCorona = 1, kKindPolygon = 2, kKindQuad = 4 };

    // An empty light that a save game fills in; registers nothing.
    explicit ELightSource(EGameObjectBase* owner);
    // A light of the definition (not owned), registered with the batcher at once.
    ELightSource(EGameObjectBase* owner, const ELightDefinition* definition);
    // Takes every registration out of the batcher and removes the engine light; never
    // deletes a definition it does not own.
    ~ELightSource();
    ELightSource(const ELightSource&) = delete;
    ELightSource& operator=(const ELightSource&) = delete;

    // Nothing for the current value; switching off darkens the light at once.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return mEnabled; }
    void SetPosition(const VisVector_cl& position);
    // Degrees, as the engine's Euler angles; the fourth component is kept.
    void SetEulerAngles(const VisVector_cl& angles);
    void SetOrientation(const VisMatrix3x3_cl& orientation);
    // Extra world-space shift of the lightmap quad (special vehicles aim their lights).
    void SetQuadOffset(const VisVector_cl& offset) { mQuadOffset = offset; }
    void SetOwnerFlag(bool flag) {
        if (flag != mOwnerFlag) mOwnerFlag = flag;
    }
    // The two flash counters (periods and phases) and the per-vehicle value.
    void SetFlashSettings(int period1, int phase1, int period2, int phase2, float value);
    // The per-frame step: nothing while disabled or without a definition; else the lit
    // state follows the type, the flicker wave and the hour set the brightness and the
    // corona's visibility is decided.
    void Update();
    // Whether the light shines by its type now (the switches, the phase, the time of day);
    // a visibility-2 standard light counts down one step and may toggle.
    void UpdateState(bool force = false);
    // Brings the light up to date with its definition (textures, revision, flags, offset,
    // colour, engine light); the editor's per-frame step and a loaded light call it.
    void Refresh();

    const ELightDefinition* GetDefinition() const { return mDefinition; }
    int GetLightType() const;
    int GetId() const;
    bool IsLit() const { return mLit; }
    EGameObjectBase* GetOwner() const { return mOwner; }
    VisLightSource_cl* GetEngineLight() const { return mEngineLight; }
    bool IsQuadReplacedByEngineLight() const { return mReplacedByEngineLight; }
    const BLString& GetLightmapName() const { return mLightmapName; }
    const BLString& GetCoronaName() const { return mCoronaName; }
    const std::vector<BLString>& GetPolygonNames() const { return mPolygonNames; }
    int GetAppliedRevision() const { return mAppliedRevision; }
    float GetAppliedEngineHeight() const { return mAppliedEngineHeight; }
    // The daylight value this light follows now: the day brightness for bright lights,
    // else the night brightness (255 without a scene daylight).
    int GetDaylightBrightness() const;

    // The save-game form: the state and a copy of the definition. Reading restores the
    // registrations; a light saved without a definition reads the rest and stays dark.
    bool SerializeTo(EArchive& archive) const;
    bool SerializeFrom(EArchive& archive);

    // Batch client: kind 1 the corona, kind 2 the polygon of the index, kind 4 the
    // lightmap quad. Never writes more than GetVertexCount(kind).
    int BuildVertices(void* vertices, int kind, int index, int& primitiveCount) override;
    // Enabled, lit, and one of its corona, polygon or quad spheres inside the G-buffer
    // view's frustum (no frustum to test: visible).
    bool IsVisible() override;
    void GetVertexDescriptor(VisMBVertexDescriptor_t& descriptor) override;
    int GetRenderOrder() override { return 32768; }
    int GetRenderOrderType() override { return 0; }
    int GetBatchFlags() override { return 1; }
    const char* GetTechniqueParams() override { return nullptr; }
    int GetVertexCount(int kind) override;

    // The vertex every light writes: position, texture coordinate, colour (r, g, b, a).
    struct Vertex {
        float x, y, z;
        float u, v;
        uint8_t r, g, b, a;
    };
    static_assert(sizeof(Vertex) == 24);

    // Time sources the light reads: the application's running time (seconds) for the
    // flicker; null goes back to the application's own.
    using TimeSource = double (*)();
    static void SetRunningTimeSource(TimeSource source);
    // Whether the editor's view looks through the scene camera (null: it does not).
    using EditorCameraQuery = bool (*)();
    static void SetEditorUsesSceneCamera(EditorCameraQuery query);

    // Set directly by the owner.
    bool mBrakeSwitch = false;
    bool mBlueSwitch = false;
    bool mSpecialSwitch = false;
    bool mHeadlightSwitch = true;
    int32_t mTrafficPhase = 0;   // 0 none, 1 green, 2 yellow, 3 red
    int32_t mBlinkerState = 0;   // 0 off, 1 left, 2 right, 3 both
    int32_t mEditorOverride = 0; // 0 none, 1 all off, 2 all on (editor only)

    int32_t mFlashPeriods[2] = {0, 0};
    int32_t mFlashPhases[2] = {0, 0};
    int32_t mFlashCounters[2] = {0, 0};
    float mFlashValue = 0.0f;

    // The state the save game keeps.
    bool mEnabled = true;
    int32_t mBaseIntensity = 255;
    int32_t mIntensity = 255;
    float mCoronaVisibility = 0.0f;
    bool mApplied[4] = {false, false, false, false}; // radiate, corona, billboard, polygons
    bool mLit = false;
    bool mRandomStartPending = true;
    VisVector_cl mPosition{0, 0, 0, 1};
    VisVector_cl mEulerAngles{0, 0, 0, 1};
    VisVector_cl mCoronaOffset{0, 0, 0, 1};
    VisVector_cl mAppliedOffset{0, 0, 0, 1};
    VisMatrix3x3_cl mOrientation;
    VisMatrix3x3_cl mFacing;
    VisVector_cl mReservedBoxes[4];
    int32_t mDaylight = 0;
    int32_t mSwitchOff[3] = {8, 0, 0};
    int32_t mSwitchOn[3] = {20, 0, 0};
    float mRandomCountdown = 60.0f;
    std::vector<std::pair<VisVector_cl, VisVector_cl>> mPolygonBounds;
    float mFlashTimeOffset = 0.0f;
    VisVector_cl mQuadOffset{0, 0, 0, 1};
    bool mOwnerFlag = false;
    uint32_t mAppliedColor = 0xFFFFFFFFu;
    float mRadii[3] = {1.0f, 1.0f, 1.0f}; // corona, polygons, quad
    float mAppliedEngineIntensity = 1200.0f;

private:
    struct Registration {
        BLString texture;
        int kind;
        int index;
    };

    // Whether the scene clock is at night (from the switch-on to the switch-off time).
    bool IsNight() const;
    void SetLit(bool lit);
    void SwitchOn();
    void SwitchOff();
    // Engine light: made when the settings allow one, coloured, placed and switched.
    void CreateEngineLight();
    void RemoveEngineLight();
    void UpdateLightColor();
    void UpdateLightPosition();
    bool ComputeReplacedByEngineLight() const;
    // Registrations with the scene's batcher, remembered so that exactly these go again.
    void RegisterGeometry();
    void Register(const BLString& texture, const char* technique, int kind, int index);
    void Unregister(int kind);
    void UnregisterAll();
    bool HasRegistration(int kind) const;
    void RegisterPolygons();
    void BuildPolygonNames(const char* prefix);
    void ApplyPlacement();
    // The corona occlusion answer and the corona's visibility for this frame.
    void UpdateCoronaVisibility(bool occluded);

    int BuildCorona(Vertex* out, int& triangles);
    int BuildLightmapQuad(Vertex* out, int& triangles);
    int BuildPolygon(Vertex* out, int index, int& triangles);
    // A finite vertex position: anything else is replaced by the light's position.
    VisVector_cl Sane(const VisVector_cl& v) const;

    EGameObjectBase* mOwner = nullptr;
    const ELightDefinition* mDefinition = nullptr;
    std::unique_ptr<ELightDefinition> mOwnDefinition; // read from a save game
    bool mReplacedByEngineLight = false;
    int mAppliedRevision = 0;
    float mAppliedEngineHeight = 100.0f;
    BLString mLightmapName{"Lightmaps/lightmap0_nos3tc.tga"};
    BLString mCoronaName{"Coronas/corona0.tga"};
    std::vector<BLString> mPolygonNames;
    VisLightSource_cl* mEngineLight = nullptr;
    std::vector<Registration> mRegistrations;
};
