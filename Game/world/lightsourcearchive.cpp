// The save-game form of a light source: its state and its own copy of its definition
// (the definition without its engine-light settings, revision and burn states).

#include "Game/common/archive.h"
#include "Game/prototypes/lightdefinition.h"
#include "Game/scene/gameobjectbase.h"
#include "Game/scene/scene.h"
#include "Game/world/lightsource.h"

#include <memory>

namespace {

bool ReadVectorTo(EArchive& archive, VisVector_cl& v) {
    return archive.Read(v) > 0;
}

// Fields are matched by order alone, so ReadDefinition has to read the same ones in the same order
// and width. A field added here needs its counterpart at the same place there, or everything
// behind it shifts.
bool WriteDefinition(EArchive& a, const ELightDefinition& d) {
    // The casts pin the width in the archive to 32 bits; the reader takes these values into
    // int32_t locals before it assigns them.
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
    // Multiplied in 64 bits because a damaged count can exceed 32: 400,000,000 entries of 13 bytes
    // are 5,200,000,000, which would wrap to 905,032,704 and might pass. Callers size their
    // containers only after this test.
    return minBytes == 0 || uint64_t(count) * minBytes <= uint64_t(a.GetRemainingBytes());
}

// Single reads go unchecked and IsDamaged answers for them all at the end. The two counts are
// tested at once, because they decide how much is allocated and how often the loops run.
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
    for (uint32_t i = 0; i < count; ++i) {
        ELightPolygon polygon;
        polygon.mTexture = "rectangle2.tga";
        uint32_t points = 0;
        // Twelve bytes are three floats, so 100 points need at least 1200 bytes left. The test
        // stands before the resize, so a broken count cannot ask for a huge block of memory.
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

// Writes the state in the order SerializeFrom expects. The flash periods, phases, counters and
// value and the editor override are not part of the form. Neither are the texture names or the
// registrations, which loading makes again from the definition.
bool ELightSource::SerializeTo(EArchive& a) const {
    a.Write(mEnabled);
    // Tells the reader whether a definition follows; without the flag it could not know if the
    // next bytes are a definition or the base intensity.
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
    // The four boxes are stored in two pairs, the second one after the flash time offset. The
    // reader splits them in the same way, so they cannot be joined into one loop on one side
    // alone.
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
    // The owner goes out as its ID, since a pointer means nothing in a later session; -1 stands
    // for no owner.
    a.Write(mOwner ? mOwner->mID : int32_t(-1));
    return true;
}

bool ELightSource::SerializeFrom(EArchive& a) {
    a.Read(mEnabled);
    bool hasDefinition = false;
    a.Read(hasDefinition);
    // The light reads into a copy of its own, made with the defaults: the prototype's
    // definition may be shared by other lights, and the engine-light settings are not
    // part of the form.
    std::unique_ptr<ELightDefinition> definition;
    if (hasDefinition) {
        definition = std::make_unique<ELightDefinition>();
        if (!ReadDefinition(a, *definition)) return false;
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
    // A pair of bounds takes 24 bytes: two vectors of three 4-byte floats.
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
    // The ID is resolved right here, so the owner must already be findable in the scene when its
    // light is read. An ID of -1 or a missing scene gives no owner.
    mOwner = (owner != -1 && scene) ? scene->FindGameObject(owner) : nullptr;
    if (a.IsDamaged()) return false;

    // The old registrations and the old engine light go before the definition changes, because the
    // assignment below destroys a copy the light owned until now.
    UnregisterAll();
    RemoveEngineLight();
    if (definition) {
        mOwnDefinition = std::move(definition);
        mDefinition = mOwnDefinition.get();
    }
    if (!mDefinition) {
        // Nothing to draw it with: it stays dark.
        mLit = false;
        return true;
    }
    mAppliedRevision = 0;
    mAppliedEngineHeight = mDefinition->mVisionLightZOffset;
    // The definition holds bare file names, so the folder is put in front here for the lightmap
    // and the corona alike.
    mLightmapName = "Lightmaps/";
    mLightmapName += mDefinition->mLightmap;
    mCoronaName = "Coronas/";
    mCoronaName += mDefinition->mCoronaTexture;
    BuildPolygonNames("Lightmaps/");
    mReplacedByEngineLight = ComputeReplacedByEngineLight();
    // Set aside because RegisterGeometry runs in between and may give mPolygonBounds new contents.
    std::vector<std::pair<VisVector_cl, VisVector_cl>> bounds = mPolygonBounds;
    RegisterGeometry();
    // The saved bounds stand until the polygons are built again.
    mPolygonBounds = std::move(bounds);
    // The members already hold this placement; it is passed through the setters again once the
    // registrations exist, and Refresh comes last.
    SetPosition(mPosition);
    SetOrientation(mOrientation);
    Refresh();
    return true;
}
