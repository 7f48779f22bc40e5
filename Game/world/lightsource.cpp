/*
 * Runs one light of a placed object: whether it is lit, how bright it is, and whether its corona
 * shows. Construction takes over the definition's settings and registers quad, polygons and corona
 * with the scene's batcher, beside an optional engine light. Update then follows definition
 * changes in the editor, decides the lit state, runs the flash wave and settles colour and corona.
 * mLit is the result these steps share, and mRegistrations records what the batcher was given so
 * that it can be taken back. The definition is held by pointer and must outlive the light.
 */
#include "Game/world/lightsource.h"

#include "Game/prototypes/lightdefinition.h"
#include "Game/scene/daylight.h"
#include "Game/scene/gameobjectbase.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "Game/scene/visualrandom.h"
#include "Game/state/AppView.h"
#include "Game/state/GameState.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vlight.h"
#include "re_dodeziz/variable.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float kFloatMax = 3.4028235e38f;

// Both hooks may be null: time then comes from the application view, and the camera is the main
// one.
ELightSource::TimeSource gRunningTime = nullptr;
ELightSource::EditorCameraQuery gEditorUsesSceneCamera = nullptr;

// (h, m, s) compared as one number of seconds.
int Seconds(const int32_t t[3]) {
    // 20:30:15 gives (20 * 60 + 30) * 60 + 15 = 73815.
    return (t[0] * 60 + t[1]) * 60 + t[2];
}

int StartLightingDetail() {
    BLVariable* v = GetVariableManager()->Find("start_lightingdetail");
    return v ? v->GetInt() : 0;
}

// One simulation step in seconds: the running game's, else one tick of the configured rate.
float StepTime() {
    if (GameState* game = GameState::Current()) return game->GetStepTime();
    BLVariable* v = GetVariableManager()->Find("q4_tickspersecond");
    const int ticks = v ? v->GetInt() : 20;
    // A rate of zero or less gets the same 0.05 seconds as the default of 20 ticks, which avoids a
    // division by zero.
    return ticks > 0 ? 1.0f / float(ticks) : 0.05f;
}

double RunningTime() {
    if (gRunningTime) return gRunningTime();
    EAppView* app = EAppView::Current();
    return app ? app->GetRunningTime() : 0.0;
}

EQuadBatcher* LightBatcher() {
    EScene* scene = GetScene();
    return scene ? scene->mQuadBatcher.get() : nullptr;
}

bool SameName(const BLString& a, const BLString& b) {
    return a.Compare(b.GetText()) == 0;
}

BLString Prefixed(const char* prefix, const BLString& name) {
    BLString s(prefix);
    s += name;
    return s;
}

// A random countdown of 60 to 159 seconds.
float NewCountdown() {
    return 60.0f + float(visualrandom::Next() % 100);
}

} // namespace

void ELightSource::SetRunningTimeSource(TimeSource source) {
    gRunningTime = source;
}

void ELightSource::SetEditorUsesSceneCamera(EditorCameraQuery query) {
    gEditorUsesSceneCamera = query;
}

ELightSource::ELightSource(EGameObjectBase* owner) : mOwner(owner) {
    // Even entries start at the largest float and odd ones at the smallest, which makes each pair
    // an inverted, empty box.
    for (int i = 0; i < 4; ++i)
        mReservedBoxes[i] = (i % 2 == 0) ? VisVector_cl(kFloatMax, kFloatMax, kFloatMax)
                                         : VisVector_cl(-kFloatMax, -kFloatMax, -kFloatMax);
    mRandomCountdown = NewCountdown();
}

ELightSource::ELightSource(EGameObjectBase* owner, const ELightDefinition* definition) : ELightSource(owner) {
    // With a null definition the light stays inert: nothing is registered, and the other methods
    // check for it.
    mDefinition = definition;
    if (!definition) return;
    // The order has to match the flags array in Refresh, which compares the two as one block of
    // memory.
    mApplied[0] = definition->mRadiate;
    mApplied[1] = definition->mCorona;
    mApplied[2] = definition->mBillboard;
    mApplied[3] = definition->mPolygonsOn;
    mAppliedEngineIntensity = definition->mVisionLightIntensity;
    mAppliedEngineHeight = definition->mVisionLightZOffset;
    mAppliedColor = definition->mColor;
    mLightmapName = Prefixed("Lightmaps/", definition->mLightmap);
    mCoronaName = Prefixed("Coronas/", definition->mCoronaTexture);
    BuildPolygonNames("Lightmaps/");
    // The corona offset starts unrotated; ApplyPlacement later turns it by the orientation.
    mCoronaOffset = mAppliedOffset = definition->mOffset;
    mCoronaVisibility = 0.0f;
    // A definition whose revision is already above 0 therefore gets its polygons rebuilt by the
    // first Refresh.
    mAppliedRevision = 0;
    // Must come before RegisterGeometry, which leaves the quad out when an engine light replaces
    // it.
    mReplacedByEngineLight = ComputeReplacedByEngineLight();
    RegisterGeometry();
}

ELightSource::~ELightSource() {
    // Both the engine light and the batcher entries are tied to this object, so they have to go
    // before it does.
    RemoveEngineLight();
    UnregisterAll();
}

int ELightSource::GetLightType() const {
    // -1 matches none of the light types, so a light without a definition is never taken for a
    // standard one.
    return mDefinition ? mDefinition->mLightType : -1;
}

int ELightSource::GetId() const {
    return mDefinition ? mDefinition->mId : 0;
}

int ELightSource::GetDaylightBrightness() const {
    EScene* scene = GetScene();
    const EDaylight* sun = scene ? scene->mSun.get() : nullptr;
    // Without a sun the result is 255, which leaves the light's own intensity unscaled in
    // UpdateLightColor.
    if (!sun) return 255;
    return (mDefinition && mDefinition->mBrightLight) ? sun->mDayBrightness : sun->mNightBrightness;
}

void ELightSource::BuildPolygonNames(const char* prefix) {
    // Names keep the order of the definition's polygons, because RegisterPolygons hands the
    // position in this list to the batcher as the index.
    mPolygonNames.clear();
    if (!mDefinition) return;
    for (const ELightPolygon& polygon : mDefinition->mPolygons)
        mPolygonNames.push_back(Prefixed(prefix, polygon.mTexture));
}

// ---- registrations ----

void ELightSource::Register(const BLString& texture, const char* technique, int kind, int index) {
    EQuadBatcher* batcher = LightBatcher();
    // Nothing is recorded without a batcher, so HasRegistration stays false and a later Refresh or
    // SetEnabled can try again.
    if (!batcher) return;
    EBatchRegistration r;
    r.client = this;
    r.texture = texture;
    r.technique = technique;
    r.kind = kind;
    r.index = index;
    batcher->AddClient(r);
    // Removal reads the texture from this record, so mLightmapName or mCoronaName may change
    // before the old entry is withdrawn.
    mRegistrations.push_back({texture, kind, index});
}

void ELightSource::Unregister(int kind) {
    EQuadBatcher* batcher = LightBatcher();
    for (size_t i = 0; i < mRegistrations.size();) {
        if (mRegistrations[i].kind != kind) {
            ++i;
            continue;
        }
        if (batcher) batcher->RemoveClient(this, mRegistrations[i].texture);
        // Erasing moves the next entry to position i, so i is advanced just for the entries that
        // stay.
        mRegistrations.erase(mRegistrations.begin() + long(i));
    }
}

void ELightSource::UnregisterAll() {
    EQuadBatcher* batcher = LightBatcher();
    if (batcher)
        for (const Registration& r : mRegistrations) batcher->RemoveClient(this, r.texture);
    // The record is cleared even when the batcher is already gone, since there is nothing left to
    // withdraw from.
    mRegistrations.clear();
}

bool ELightSource::HasRegistration(int kind) const {
    for (const Registration& r : mRegistrations)
        if (r.kind == kind) return true;
    return false;
}

void ELightSource::RegisterPolygons() {
    static const BLString kWindow("Lightmaps/rectangle2.tga");
    for (size_t i = 0; i < mPolygonNames.size(); ++i) {
        const char* technique = SameName(mPolygonNames[i], kWindow) ? "fakelight_window" : "fakelight";
        Register(mPolygonNames[i], technique, kKindPolygon, int(i));
    }
}

void ELightSource::RegisterGeometry() {
    mPolygonBounds.clear();
    // Runs ahead of the checks below because it makes its own and first removes an earlier engine
    // light.
    CreateEngineLight();
    if (!mDefinition || !mEnabled) return;
    if (mDefinition->mRadiate && !mReplacedByEngineLight) Register(mLightmapName, "fakelight", kKindQuad, -1);
    if (mDefinition->mPolygonsOn) {
        // One pair of bounds per polygon, zero at first, so that a polygon's index is valid here
        // too.
        mPolygonBounds.assign(mDefinition->mPolygons.size(), {VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0)});
        RegisterPolygons();
    }
    if (mDefinition->mCorona) Register(mCoronaName, "light_corona", kKindCorona, -1);
}

// ---- engine light ----

bool ELightSource::ComputeReplacedByEngineLight() const {
    // An engine light stands in for the quad just on actor objects in a running game, and at
    // lighting detail 5. Elsewhere the quad stays, even if an engine light is created as well.
    if (!GameState::Current() || !mOwner || !(mOwner->GetType() & kActorObject) || !mDefinition) return false;
    return mDefinition->mRadiate && mDefinition->mVisionLight && mDefinition->mVisionLightIntensity > 1.0f &&
           StartLightingDetail() == 5;
}

void ELightSource::RemoveEngineLight() {
    if (!mEngineLight) return;
    mEngineLight->Remove();
    // A null pointer is how the other methods know that there is no engine light, so it has to
    // follow the removal at once.
    mEngineLight = nullptr;
}

void ELightSource::CreateEngineLight() {
    RemoveEngineLight();
    // The intensity test is negated so that NaN also gives no light.
    if (!mEnabled || !mDefinition || !mDefinition->mVisionLight ||
        !(mDefinition->mVisionLightIntensity > 1.0f))
        return;
    const int detail = StartLightingDetail();
    // Detail 5 admits a light of any type; other levels above 2 admit blue lights alone, so a
    // headlight at detail 3 gets none.
    if (!(detail == 5 || (detail > 2 && mDefinition->mLightType == ELightDefinition::kBlueLight))) return;
    mEngineLight = Vision::Game.CreateLight(mPosition, VIS_LIGHT_POINT, mDefinition->mVisionLightIntensity);
    if (!mEngineLight) return;
    UpdateLightColor();
    mEngineLight->SetMultiplier(1.0f);
    mEngineLight->SetCorona(false);
    mEngineLight->SetLensFlares(false);
    mEngineLight->SetCastShadows(false, false);
    mEngineLight->SetRotationMatrix(VisMatrix3x3_cl());
    mEngineLight->SetAttenuation(1, "atten/smooth.dds");
    mEngineLight->SetStatus(mEnabled);
    UpdateLightPosition();
}

void ELightSource::UpdateLightColor() {
    if (!mEngineLight) return;
    // Daylight and intensity are both 0 to 255 scales. Daylight 128 and intensity 127 give k = 63,
    // and a channel of 200 then becomes 200 * 63 / 255 = 49.
    const int k = GetDaylightBrightness() * mIntensity / 255;
    const uint32_t c = mAppliedColor;
    auto channel = [&](int shift) { return uint8_t(int((c >> shift) & 0xFF) * k / 255); };
    mEngineLight->SetColor(VColorRef(channel(16), channel(8), channel(0), 255));
}

void ELightSource::UpdateLightPosition() {
    if (!mEngineLight || !mDefinition) return;
    VisVector_cl at = mPosition + mOrientation * mDefinition->mOffset;
    // The height is added after the rotation, so it stays vertical however the object is turned.
    // With no rotation, an offset of 20 in z and a height of 100 put the light 120 above
    // mPosition.
    at.z += mAppliedEngineHeight;
    mEngineLight->SetPosition(at);
}

// ---- switching ----

void ELightSource::SetLit(bool lit) {
    // The engine light is touched on a change alone, so calling this every frame costs nothing.
    if (mLit == lit) return;
    mLit = lit;
    if (mEngineLight) mEngineLight->SetStatus(lit);
}

void ELightSource::SwitchOn() {
    if (mLit) return;
    mLit = true;
    if (mEngineLight) mEngineLight->SetStatus(true);
}

void ELightSource::SwitchOff() {
    if (!mLit) return;
    mLit = false;
    if (mEngineLight) mEngineLight->SetStatus(false);
}

void ELightSource::SetEnabled(bool enabled) {
    if (enabled == mEnabled) return;
    mEnabled = enabled;
    // Placement is applied again on either change, so a light switched back on stands where its
    // object is now.
    UpdateLightPosition();
    SetEulerAngles(mEulerAngles);
    if (enabled) {
        // A light that was off when it was made or read has nothing registered yet.
        if (mRegistrations.empty() && mDefinition) RegisterGeometry();
        UpdateState();
    } else {
        // Disabling keeps the registrations and just darkens the light. Enabling it again then
        // finds the list filled and does not register twice.
        mLit = false;
        if (mEngineLight) mEngineLight->SetStatus(false);
    }
}

void ELightSource::SetPosition(const VisVector_cl& position) {
    mPosition = position;
    UpdateLightPosition();
}

void ELightSource::SetEulerAngles(const VisVector_cl& angles) {
    mEulerAngles = angles;
    mOrientation = VisMath_cl::EulerToMatrix(angles);
    ApplyPlacement();
}

void ELightSource::SetOrientation(const VisMatrix3x3_cl& orientation) {
    mOrientation = orientation;
    // Angles and matrix are kept as a pair, because SetEnabled and Refresh place the light again
    // from the angles.
    mEulerAngles = VisMath_cl::MatrixToEuler(orientation);
    mEulerAngles.w = 1.0f;
    ApplyPlacement();
}

void ELightSource::ApplyPlacement() {
    // Done for lights with a corona; the engine light turns the definition's offset itself in
    // UpdateLightPosition.
    if (mDefinition && mDefinition->mCorona) mCoronaOffset = mOrientation * mDefinition->mOffset;
    if (mEngineLight) mEngineLight->SetRotationMatrix(mOrientation);
    UpdateLightPosition();
}

void ELightSource::SetFlashSettings(int period1, int phase1, int period2, int phase2, float value) {
    mFlashPeriods[0] = period1;
    mFlashPhases[0] = phase1;
    mFlashPeriods[1] = period2;
    mFlashPhases[1] = phase2;
    // New periods start counting from zero, not from wherever the old ones stood.
    mFlashCounters[0] = mFlashCounters[1] = 0;
    mFlashValue = value;
}

bool ELightSource::IsNight() const {
    EScene* scene = GetScene();
    // Without a scene there is no clock, and the light counts it as day.
    if (!scene) return false;
    const ETimeOfDay& time = scene->GetTimeOfDay();
    const int32_t now[3] = {time.mHours, time.mMinutes, time.mSeconds};
    // Day lies strictly between the morning switch-off and the evening switch-on. With 6:00 and
    // 20:00, noon (43200) lies between 21600 and 72000 and is day, while 6:00:00 sharp is still
    // night. Switch-off must come earlier in the day than switch-on, or no time counts as day.
    const bool day = Seconds(now) < Seconds(mSwitchOn) && Seconds(now) > Seconds(mSwitchOff);
    return !day;
}

void ELightSource::UpdateState(bool force) {
    (void)force; // the outcome is the same either way
    if (!mDefinition) return;
    // Three outcomes: 1 and 0 switch the light at the end, while -1 leaves it alone, as for an
    // unknown type or visibility.
    int lit = -1; // -1: unchanged
    switch (mDefinition->mLightType) {
        case ELightDefinition::kStandard:
            if (mDefinition->mVisibility == 0) lit = 1;
            if (mDefinition->mVisibility == 1) lit = IsNight();
            if (mDefinition->mVisibility == 2) {
                if (!IsNight()) {
                    lit = 0;
                } else {
                    // The countdown runs at night alone and loses one step per call: at 0.05
                    // seconds, 60 seconds take about 1200 calls. The flip goes through SetLit
                    // here, so lit stays -1 and the end of the method does not undo it.
                    mRandomCountdown -= StepTime();
                    if (mRandomCountdown < 0.0f) {
                        SetLit(!mLit);
                        mRandomCountdown = NewCountdown();
                    }
                }
            }
            break;
        case ELightDefinition::kBrakeLight: lit = mBrakeSwitch; break;
        case ELightDefinition::kBlueLight: lit = mBlueSwitch; break;
        // The switch alone is not enough: headlights stay dark by day.
        case ELightDefinition::kHeadlight: lit = mHeadlightSwitch && IsNight(); break;
        case ELightDefinition::kSpecialLight: lit = mSpecialSwitch; break;
        case ELightDefinition::kTrafficGreen: lit = mTrafficPhase == 1; break;
        case ELightDefinition::kTrafficYellow: lit = mTrafficPhase == 2; break;
        case ELightDefinition::kTrafficRed: lit = mTrafficPhase == 3; break;
        // State 1 lights the left side, 2 the right, and 3 both.
        case ELightDefinition::kBlinkerLeft: lit = mBlinkerState == 1 || mBlinkerState == 3; break;
        case ELightDefinition::kBlinkerRight: lit = mBlinkerState == 2 || mBlinkerState == 3; break;
        default: break;
    }
    if (lit == 1) SwitchOn();
    if (lit == 0) SwitchOff();
}

// ---- keeping up with the definition ----

void ELightSource::Refresh() {
    // Each step compares the definition with the value last applied and acts on a difference, so
    // an unchanged definition causes little work. The order matters: texture names come first, so
    // that the flag step registers under the new ones.
    if (!mDefinition) return;
    const ELightDefinition& d = *mDefinition;

    // 1.-2. Textures.
    const BLString lightmap = Prefixed("lightmaps/", d.mLightmap);
    if (!SameName(lightmap, mLightmapName)) {
        Unregister(kKindQuad);
        mLightmapName = lightmap;
        if (d.mRadiate && !mReplacedByEngineLight) Register(mLightmapName, "fakelight", kKindQuad, -1);
    }
    const BLString corona = Prefixed("coronas/", d.mCoronaTexture);
    if (!SameName(corona, mCoronaName)) {
        Unregister(kKindCorona);
        mCoronaName = corona;
        if (d.mCorona) Register(mCoronaName, "light_corona", kKindCorona, -1);
    }

    // 3. The editor changed the definition: polygons anew.
    if (mAppliedRevision != d.mRevision) {
        // The polygon count may have changed, so names, registrations and bounds are all rebuilt
        // together; an old index could otherwise point past the new list.
        mPolygonBounds.clear();
        Unregister(kKindPolygon);
        BuildPolygonNames("lightmaps/");
        if (d.mPolygonsOn) RegisterPolygons();
        mPolygonBounds.assign(d.mPolygons.size(), {VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0)});
        SetPosition(mPosition);
        SetEulerAngles(mEulerAngles);
        UpdateState(true);
        mAppliedRevision = d.mRevision;
    }

    // 4. Flags: applied, and the registrations follow them so that no registration asks
    // for geometry its definition no longer has.
    const bool flags[4] = {d.mRadiate, d.mCorona, d.mBillboard, d.mPolygonsOn};
    if (std::memcmp(flags, mApplied, sizeof flags) != 0) {
        std::memcpy(mApplied, flags, sizeof flags);
        // Has to be worked out again before wantQuad, since the radiate flag takes part in it.
        mReplacedByEngineLight = ComputeReplacedByEngineLight();
        const bool wantQuad = d.mRadiate && !mReplacedByEngineLight;
        // Asks what is really registered, because the texture step above may already have added or
        // dropped the entry. Going by the flag alone could register it twice.
        if (wantQuad != HasRegistration(kKindQuad)) {
            if (wantQuad)
                Register(mLightmapName, "fakelight", kKindQuad, -1);
            else
                Unregister(kKindQuad);
        }
        if (d.mCorona != HasRegistration(kKindCorona)) {
            if (d.mCorona)
                Register(mCoronaName, "light_corona", kKindCorona, -1);
            else
                Unregister(kKindCorona);
        }
        if (d.mPolygonsOn != HasRegistration(kKindPolygon)) {
            // Clears first, so that the polygons are never registered on top of older entries.
            Unregister(kKindPolygon);
            if (d.mPolygonsOn) RegisterPolygons();
        }
        SetPosition(mPosition);
        SetEulerAngles(mEulerAngles);
        UpdateState(true);
    }

    // 5. Offset.
    if (mApplied[1] && !(d.mOffset == mAppliedOffset)) {
        // While the corona is off the applied offset stays old, so the difference is still noticed
        // once the corona comes back.
        mAppliedOffset = d.mOffset;
        mCoronaOffset = mOrientation * d.mOffset;
    }

    // 6. Colour.
    if (d.mColor != mAppliedColor) {
        mAppliedColor = d.mColor;
        UpdateLightColor();
    }

    // 7. A light lit at random starts in a random state at night.
    if (d.mVisibility == 2 && mRandomStartPending) {
        // Cleared before the time is looked at, so the random start is tried once per light.
        mRandomStartPending = false;
        EScene* scene = GetScene();
        if (scene) {
            const ETimeOfDay& time = scene->GetTimeOfDay();
            const int32_t now[3] = {time.mHours, time.mMinutes, time.mSeconds};
            if (Seconds(now) > Seconds(mSwitchOn) || Seconds(now) < Seconds(mSwitchOff)) {
                mRandomCountdown = NewCountdown();
                mLit = visualrandom::Next() > 0x4000;
            }
        }
    }

    // 8.-10. Engine light.
    if (d.mVisionLight && !mEngineLight)
        CreateEngineLight();
    else if (!d.mVisionLight && mEngineLight)
        RemoveEngineLight();
    // Passed on to an existing engine light; without one the value is just remembered, as
    // CreateEngineLight reads the definition itself.
    if (d.mVisionLightIntensity != mAppliedEngineIntensity) {
        mAppliedEngineIntensity = d.mVisionLightIntensity;
        if (mEngineLight) mEngineLight->SetIntensity(mAppliedEngineIntensity);
    }
    // A light created just above was placed with the old height, and this moves it to the new one.
    if (d.mVisionLightZOffset != mAppliedEngineHeight) {
        mAppliedEngineHeight = d.mVisionLightZOffset;
        UpdateLightPosition();
    }
}

// ---- the frame ----

void ELightSource::Update() {
    if (!mEnabled || !mDefinition) return;
    const ELightDefinition& d = *mDefinition;

    // The box is submitted before the test of mLit, so a dark light with a corona still submits
    // one each frame.
    bool occluded = false;
    if (d.mCorona)
        if (EAppView* app = EAppView::Current(); app && app->GetOcclusionTable())
            occluded = app->SubmitOcclusionBox(this, mPosition + mCoronaOffset);

    const bool editor = EScene::IsEditorRunning();
    // Comes before UpdateState, so the lit state rests on the definition as it is now.
    if (editor) Refresh();
    UpdateState(false);
    if (editor) {
        // Applied after UpdateState so that it wins: 1 forces the light off, 2 forces it on, and
        // other values leave the decision alone.
        if (mEditorOverride == 1) {
            mLit = false;
            if (mEngineLight) mEngineLight->SetStatus(false);
        } else if (mEditorOverride == 2) {
            mLit = true;
            if (mEngineLight) mEngineLight->SetStatus(true);
        }
    }
    // A dark light skips the rest, so its intensity, daylight and corona values stay as they were.
    if (!mLit) return;

    bool colourDue = false;
    if (d.mFlashFrequency > 0.001f) {
        const double phase =
            (RunningTime() + double(mFlashTimeOffset)) * double(d.mFlashFrequency) + double(d.mFlashOffset);
        // The wave runs from 0 to 1 and repeats every 2 units of phase: phase 0 gives 0.5, phase
        // 0.5 gives 1 and phase 1.5 gives 0. An infinite phase makes the sine NaN, which the
        // negated test below turns into 1.
        double w = 0.5 + 0.5 * std::sin(3.14159265358979323846 * phase);
        // A wave of absurd speed still stays a wave.
        if (!(w >= 0.0)) w = w < 0.0 ? 0.0 : 1.0;
        if (w > 1.0) w = 1.0;
        // The low part of the wave is cut to darkness: with a limit of 0.3, a wave value of 0.2
        // turns the light off for this frame.
        if (d.mCapIntensity && w < double(d.mIntensityLimit)) {
            mLit = false;
            if (mEngineLight) mEngineLight->SetStatus(false);
            return;
        }
        // Cut to a whole number, so small moves of the wave often leave it unchanged and save a
        // colour update. Half of a base of 255 is 127.
        const int intensity = int(w * double(mBaseIntensity));
        if (intensity != mIntensity) colourDue = true;
        mIntensity = intensity;
    } else {
        mIntensity = mBaseIntensity;
    }

    const int b = GetDaylightBrightness();
    // mDaylight dates from the last frame that got this far, so a change of daylight while the
    // light was dark is caught here when it is lit again.
    if (b != mDaylight) colourDue = true;
    mDaylight = b;

    // The origin stands in when there is no main camera. In the editor the scene's camera replaces
    // either one if the query asks for it.
    VisVector_cl camera(0, 0, 0);
    if (VisContextCamera_cl* main = Vision::GetMainCamera()) camera = main->GetPosition();
    if (editor && gEditorUsesSceneCamera && gEditorUsesSceneCamera())
        if (EScene* scene = GetScene(); scene && scene->GetCamera()) scene->GetCamera()->GetPosition(camera);
    if (d.mBillboard) VisMath_cl::MatrixLookAt(mFacing, camera, mPosition);
    if (d.mCorona) UpdateCoronaVisibility(occluded);

    // Left to the end so that changes of intensity and daylight together cost one update.
    if (colourDue) UpdateLightColor();
}

void ELightSource::UpdateCoronaVisibility(bool occluded) {
    bool shown = IsVisible();
    if (shown && mOwner) {
        const VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
        // The test uses the owner's position, not the light's. With no owner, main view or camera
        // it is skipped, and the corona is not hidden on that account.
        if (main && main->GetCamera() && !main->GetViewFrustum().Overlaps(mOwner->mPosition, 50.0f))
            shown = false;
    }
    // All or nothing: occlusion hides the corona at once, without a fade.
    mCoronaVisibility = (shown && !occluded) ? 1.0f : 0.0f;
}
