#include "Game/world/lightsource.h"

#include "Game/objects/EGenericObject.h"
#include "Game/scene/archive.h"
#include "Game/scene/scene.h"
#include "Game/world/lightdefinition.h"
#include "platform/os/random.h"

namespace {

constexpr float kFloatMax = 3.4028235e38f;

// (h, m, s) compared as one number of seconds.
int Seconds(const int32_t t[3]) {
    return (t[0] * 60 + t[1]) * 60 + t[2];
}

bool ReadVectorTo(EArchive& archive, VisVector_cl& v) {
    return archive.Read(v) > 0;
}

bool WriteDefinition(EArchive& a, const ELightDefinition& d) {
    a.Write(int32_t(d.mId));
    a.Write(d.mRadiate);
    a.Write(d.mCorona);
    a.Write(d.mBillboard);
    a.Write(d.mFlashFrequency);
    a.Write(d.mFlashOffset);
    a.Write(d.mCoronaSize);
    a.Write(d.mColor);
    a.Write(d.mOffset);
    for (const VisVector_cl& corner : d.mCorners) a.Write(corner);
    a.Write(d.mLightmap);
    a.Write(d.mCoronaTexture);
    a.Write(d.mCapIntensity);
    a.Write(d.mIntensityLimit);
    a.Write(int32_t(d.mLightType));
    a.Write(int32_t(d.mVisibility));
    a.Write(d.mPolygonsOn);
    a.Write(uint32_t(d.mPolygons.size()));
    for (const ELightPolygon& polygon : d.mPolygons) {
        a.Write(uint32_t(polygon.mPoints.size()));
        for (const VisVector_cl& point : polygon.mPoints) a.Write(point);
        a.Write(polygon.mColor);
        a.Write(polygon.mTextured);
        a.Write(polygon.mTexture);
    }
    a.Write(d.mBrightLight);
    a.Write(d.mDarkLight);
    return true;
}

// A count read from the archive, refused when fewer than minBytes per entry remain.
bool ReadCount(EArchive& a, uint32_t& count, uint32_t minBytes) {
    if (a.Read(count) <= 0) return false;
    return minBytes == 0 || uint64_t(count) * minBytes <= uint64_t(a.GetRemainingBytes());
}

bool ReadDefinition(EArchive& a, ELightDefinition& d) {
    int32_t id = 0, type = 0, visibility = 0;
    a.Read(id);
    a.Read(d.mRadiate);
    a.Read(d.mCorona);
    a.Read(d.mBillboard);
    a.Read(d.mFlashFrequency);
    a.Read(d.mFlashOffset);
    a.Read(d.mCoronaSize);
    a.Read(d.mColor);
    a.Read(d.mOffset);
    for (VisVector_cl& corner : d.mCorners) a.Read(corner);
    a.Read(d.mLightmap);
    a.Read(d.mCoronaTexture);
    a.Read(d.mCapIntensity);
    a.Read(d.mIntensityLimit);
    a.Read(type);
    a.Read(visibility);
    a.Read(d.mPolygonsOn);
    d.mId = id;
    d.mLightType = type;
    d.mVisibility = visibility;
    uint32_t count = 0;
    // A polygon takes at least its point count, colour, flag and text length.
    if (!ReadCount(a, count, 13)) return false;
    d.mPolygons.clear();
    d.mPolygons.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        ELightPolygon polygon;
        polygon.mTexture = "rectangle2.tga";
        uint32_t points = 0;
        if (!ReadCount(a, points, 12)) return false;
        polygon.mPoints.resize(points, VisVector_cl(0, 0, 0, 1));
        for (VisVector_cl& point : polygon.mPoints) a.Read(point);
        a.Read(polygon.mColor);
        a.Read(polygon.mTextured);
        a.Read(polygon.mTexture);
        d.mPolygons.push_back(std::move(polygon));
    }
    a.Read(d.mBrightLight);
    a.Read(d.mDarkLight);
    return !a.IsDamaged();
}

} // namespace

ELightSource::ELightSource(EGenericObject* owner) : mOwner(owner) {
    for (int i = 0; i < 4; ++i)
        mReservedBoxes[i] = (i % 2 == 0) ? VisVector_cl(kFloatMax, kFloatMax, kFloatMax)
                                         : VisVector_cl(-kFloatMax, -kFloatMax, -kFloatMax);
    mRandomCountdown = 60.0f + float(os::rand() % 100);
}

ELightSource::ELightSource(EGenericObject* owner, const ELightDefinition* definition) : ELightSource(owner) {
    mDefinition = definition;
    if (!definition) return;
    mApplied[0] = definition->mRadiate;
    mApplied[1] = definition->mCorona;
    mApplied[2] = definition->mBillboard;
    mApplied[3] = definition->mPolygonsOn;
    mAppliedEngineIntensity = definition->mVisionLightIntensity;
    mAppliedColor = definition->mColor;
    mCoronaOffset = mAppliedOffset = definition->mOffset;
    mPolygonBounds.assign(definition->mPolygons.size(), {VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0)});
}

ELightSource::~ELightSource() = default;

int ELightSource::GetLightType() const {
    return mDefinition ? mDefinition->mLightType : -1;
}

int ELightSource::GetId() const {
    return mDefinition ? mDefinition->mId : 0;
}

void ELightSource::SetEnabled(bool enabled) {
    if (enabled == mEnabled) return;
    mEnabled = enabled;
    if (enabled)
        UpdateState();
    else
        mLit = false;
}

void ELightSource::SetOrientation(const VisMatrix3x3_cl& orientation) {
    mOrientation = orientation;
    mEulerAngles = VisMath_cl::MatrixToEuler(orientation);
    mEulerAngles.w = 1.0f;
    if (mDefinition && mDefinition->mCorona) mCoronaOffset = orientation * mDefinition->mOffset;
}

void ELightSource::SetFlashSettings(int period1, int phase1, int period2, int phase2, float value) {
    mFlashPeriods[0] = period1;
    mFlashPhases[0] = phase1;
    mFlashPeriods[1] = period2;
    mFlashPhases[1] = phase2;
    mFlashCounters[0] = mFlashCounters[1] = 0;
    mFlashValue = value;
}

bool ELightSource::IsNight() const {
    EScene* scene = GetScene();
    if (!scene) return false;
    const ETimeOfDay& time = scene->GetTimeOfDay();
    const int32_t now[3] = {time.mHours, time.mMinutes, time.mSeconds};
    const bool day = Seconds(now) < Seconds(mSwitchOn) && Seconds(now) > Seconds(mSwitchOff);
    return !day;
}

void ELightSource::UpdateState() {
    if (!mDefinition) return;
    int lit = -1; // -1: unchanged
    switch (mDefinition->mLightType) {
        case ELightDefinition::kStandard:
            if (mDefinition->mVisibility == 0) lit = 1;
            if (mDefinition->mVisibility == 1) lit = IsNight();
            if (mDefinition->mVisibility == 2 && !IsNight()) lit = 0;
            break;
        case ELightDefinition::kBrakeLight: lit = mBrakeSwitch; break;
        case ELightDefinition::kBlueLight: lit = mBlueSwitch; break;
        case ELightDefinition::kHeadlight: lit = mHeadlightSwitch && IsNight(); break;
        case ELightDefinition::kSpecialLight: lit = mSpecialSwitch; break;
        case ELightDefinition::kTrafficGreen: lit = mTrafficPhase == 1; break;
        case ELightDefinition::kTrafficYellow: lit = mTrafficPhase == 2; break;
        case ELightDefinition::kTrafficRed: lit = mTrafficPhase == 3; break;
        case ELightDefinition::kBlinkerLeft: lit = mBlinkerState == 1 || mBlinkerState == 3; break;
        case ELightDefinition::kBlinkerRight: lit = mBlinkerState == 2 || mBlinkerState == 3; break;
        default: break;
    }
    if (lit >= 0) mLit = lit != 0;
}

void ELightSource::Update() {
    if (!mEnabled || !mDefinition) return;
    UpdateState();
}

bool ELightSource::SerializeTo(EArchive& a) const {
    a.Write(mEnabled);
    a.Write(mDefinition != nullptr);
    if (mDefinition) WriteDefinition(a, *mDefinition);
    a.Write(mBaseIntensity);
    a.Write(mIntensity);
    a.Write(mCoronaVisibility);
    for (bool applied : mApplied) a.Write(applied);
    a.Write(mBrakeSwitch);
    a.Write(mBlueSwitch);
    a.Write(mSpecialSwitch);
    a.Write(mHeadlightSwitch);
    a.Write(mTrafficPhase);
    a.Write(mPosition);
    a.Write(mEulerAngles);
    a.Write(mCoronaOffset);
    a.Write(mAppliedOffset);
    a.Write(mOrientation);
    a.Write(mFacing);
    a.Write(mReservedBoxes[0]);
    a.Write(mReservedBoxes[1]);
    a.Write(mDaylight);
    for (int32_t v : mSwitchOff) a.Write(v);
    for (int32_t v : mSwitchOn) a.Write(v);
    a.Write(mRandomCountdown);
    a.Write(mLit);
    a.Write(mRandomStartPending);
    a.Write(uint32_t(mPolygonBounds.size()));
    for (const auto& [min, max] : mPolygonBounds) {
        a.Write(min);
        a.Write(max);
    }
    a.Write(mFlashTimeOffset);
    a.Write(mReservedBoxes[2]);
    a.Write(mReservedBoxes[3]);
    a.Write(mQuadOffset);
    a.Write(mBlinkerState);
    a.Write(mOwnerFlag);
    a.Write(mAppliedColor);
    for (float r : mRadii) a.Write(r);
    a.Write(mAppliedEngineIntensity);
    a.Write(mOwner ? mOwner->mID : int32_t(-1));
    return true;
}

bool ELightSource::SerializeFrom(EArchive& a) {
    a.Read(mEnabled);
    bool hasDefinition = false;
    a.Read(hasDefinition);
    if (hasDefinition) {
        // The light keeps its own copy: the prototype may be gone or changed.
        auto definition = std::make_unique<ELightDefinition>();
        if (!ReadDefinition(a, *definition)) return false;
        mOwnDefinition = std::move(definition);
        mDefinition = mOwnDefinition.get();
    }
    a.Read(mBaseIntensity);
    a.Read(mIntensity);
    a.Read(mCoronaVisibility);
    for (bool& applied : mApplied) a.Read(applied);
    a.Read(mBrakeSwitch);
    a.Read(mBlueSwitch);
    a.Read(mSpecialSwitch);
    a.Read(mHeadlightSwitch);
    a.Read(mTrafficPhase);
    ReadVectorTo(a, mPosition);
    ReadVectorTo(a, mEulerAngles);
    ReadVectorTo(a, mCoronaOffset);
    ReadVectorTo(a, mAppliedOffset);
    a.Read(mOrientation);
    a.Read(mFacing);
    ReadVectorTo(a, mReservedBoxes[0]);
    ReadVectorTo(a, mReservedBoxes[1]);
    a.Read(mDaylight);
    for (int32_t& v : mSwitchOff) a.Read(v);
    for (int32_t& v : mSwitchOn) a.Read(v);
    a.Read(mRandomCountdown);
    a.Read(mLit);
    a.Read(mRandomStartPending);
    uint32_t count = 0;
    if (!ReadCount(a, count, 24)) return false;
    mPolygonBounds.assign(count, {VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0)});
    for (auto& [min, max] : mPolygonBounds) {
        ReadVectorTo(a, min);
        ReadVectorTo(a, max);
    }
    a.Read(mFlashTimeOffset);
    ReadVectorTo(a, mReservedBoxes[2]);
    ReadVectorTo(a, mReservedBoxes[3]);
    ReadVectorTo(a, mQuadOffset);
    a.Read(mBlinkerState);
    a.Read(mOwnerFlag);
    a.Read(mAppliedColor);
    for (float& r : mRadii) a.Read(r);
    a.Read(mAppliedEngineIntensity);
    int32_t owner = -1;
    a.Read(owner);
    EScene* scene = GetScene();
    mOwner = (owner != -1 && scene) ? scene->FindObject(owner) : nullptr;
    if (a.IsDamaged()) return false;
    SetOrientation(mOrientation);
    return true;
}
