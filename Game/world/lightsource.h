#pragma once
// One light of one placed object, made from a light definition of the object's
// prototype. The owner switches it (enabled, the typed switches, the traffic phase and
// the blinker state), moves and turns it with itself and steps it once per frame; the
// light decides from its type and the time of day whether it shines. It keeps its own
// state for save games, with a copy of its definition when it was read from one.
//
// The lit decision and the stored form are whole; the drawn geometry (lightmap quad,
// corona, lit polygons), the engine light and the flicker wave come with the map
// elements' light drawing.

#include "platform/engine/vmath.h"

#include <cstdint>
#include <memory>
#include <vector>

class EArchive;
class EGenericObject;
class ELightDefinition;

class ELightSource {
public:
    // An empty light that a save game fills in.
    explicit ELightSource(EGenericObject* owner);
    // A light of the definition (not owned).
    ELightSource(EGenericObject* owner, const ELightDefinition* definition);
    ~ELightSource();
    ELightSource(const ELightSource&) = delete;
    ELightSource& operator=(const ELightSource&) = delete;

    // Nothing for the current value; switching off darkens the light at once.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return mEnabled; }
    void SetPosition(const VisVector_cl& position) { mPosition = position; }
    void SetOrientation(const VisMatrix3x3_cl& orientation);
    void SetOwnerFlag(bool flag) { mOwnerFlag = flag; }
    // The two flash counters (periods and phases) and the per-vehicle value.
    void SetFlashSettings(int period1, int phase1, int period2, int phase2, float value);
    // The per-frame step: nothing while disabled or without a definition; else the lit
    // state follows the type.
    void Update();
    // Whether the light shines by its type now (the switches, the phase, the time of day).
    void UpdateState();

    const ELightDefinition* GetDefinition() const { return mDefinition; }
    int GetLightType() const;
    int GetId() const;
    bool IsLit() const { return mLit; }
    EGenericObject* GetOwner() const { return mOwner; }

    // The save-game form: the state and a copy of the definition.
    bool SerializeTo(EArchive& archive) const;
    bool SerializeFrom(EArchive& archive);

    // Set directly by the owner.
    bool mBrakeSwitch = false;
    bool mBlueSwitch = false;
    bool mSpecialSwitch = false;
    bool mHeadlightSwitch = true;
    int32_t mTrafficPhase = 0; // 0 none, 1 green, 2 yellow, 3 red
    int32_t mBlinkerState = 0; // 0 off, 1 left, 2 right, 3 both
    int32_t mEditorOverride = 0;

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
    // Whether the scene clock is at night (from the switch-on to the switch-off time).
    bool IsNight() const;

    EGenericObject* mOwner = nullptr;
    const ELightDefinition* mDefinition = nullptr;
    std::unique_ptr<ELightDefinition> mOwnDefinition; // read from a save game
};
