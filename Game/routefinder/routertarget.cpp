/*
 * Tests whether an owner standing at a position has arrived at a routing target, and estimates how
 * far any point still is from it, for five kinds of target. A target is either built with its data
 * or made empty by Create and then filled by SerializeFrom, which takes the fields in the order
 * SerializeTo wrote them. The object kinds copy an object's position and collision boxes when they
 * are built and measure against those copies. They go back to the scene by identifier for a clone
 * or a sight test. The sight kind reuses the object kind's data and distance test and adds an
 * unblocked line to the object.
 */
#include "Game/routefinder/routertarget.h"
#include "Game/routefinder/routerobject.h"

#include "Game/common/Rotation.h"
#include "Game/common/archive.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/scene/scene.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/geometry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kTenDegrees = 0.17453294f;
// The smallest saved collision box: the base with an empty outline.
constexpr int kMinBoxBytes = 101;

float Distance3(const VisVector_cl& a, const VisVector_cl& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Serves as the vertical tolerance of the point kinds. Without an owner it is 0, so only a
// position at exactly the target's z can pass.
float OwnerHeight(const Actor* owner) {
    return owner ? owner->mBoxMax.z - owner->mBoxMin.z : 0.0f;
}

// The difference must be below ten degrees; a heading exactly ten degrees off does not match.
bool HeadingMatches(const VisMatrix3x3_cl& rotation, float heading) {
    return AbsAngleDifference(HeadingFromMatrix(rotation), heading) < kTenDegrees;
}

// The estimate of a point target: 10 times the height difference added beyond 100.
float PointEstimate(const VisVector_cl& target, const VisVector_cl& point) {
    const float d = Distance3(target, point);
    const float h = std::fabs(target.z - point.z);
    // The whole height difference counts, not just the part above 100, so the estimate jumps
    // there: a point 100 straight above gives 100, one 150 above gives 150 + 1500 = 1650.
    return h > 100.0f ? d + 10.0f * h : d;
}

// Radius and object targets: the distance less the radius, the height added beyond 100
// and twice the radius; never below 0.
float RadiusEstimate(const VisVector_cl& target, float radius, const VisVector_cl& point) {
    float d = Distance3(target, point) - radius;
    const float h = std::fabs(target.z - point.z);
    // A large radius puts off the height penalty. Straight above by 120, a radius of 80 gives 120
    // - 80 = 40, because 120 is not above 160; a radius of 50 gives 70 + 1200 = 1270.
    if (h > 100.0f && h > 2.0f * radius) d += 10.0f * h;
    return std::max(d, 0.0f);
}

// A vector takes 12 bytes in the archive, three floats without w, so w is set to 1 here. The
// caller's vector is written only after a complete read.
bool ReadVector(EArchive& archive, VisVector_cl& v) {
    VisVector_cl read(0, 0, 0, 1);
    if (archive.Read(read) != 12) return false;
    read.w = 1.0f;
    v = read;
    return true;
}

// A count read from the archive that what remains can hold (each element at least size bytes).
bool ReadTargetCount(EArchive& archive, int32_t& n, int size) {
    // The bound keeps a damaged count from starting a huge loop: with 100 bytes left and 12 per
    // element, at most 8 are accepted. The division also avoids the overflow that n * size could
    // run into.
    return archive.Read(n) == 4 && n >= 0 && n <= archive.GetRemainingBytes() / size;
}

// An identifier of -1 stands for no object and is not looked up. The result is also null while
// there is no scene.
ERouterObject* LookUp(int32_t id) {
    EScene* scene = GetScene();
    return id != -1 && scene ? ERouterObject::Of(scene->FindGameObject(id)) : nullptr;
}

} // namespace

// ---- base ----

std::unique_ptr<ERouterTarget> ERouterTarget::Create(int32_t kind) {
    // The new target still reads the kind itself, so its SerializeFrom must start with the archive
    // at the kind, not behind it.
    switch (kind) {
        case kPoint: return std::make_unique<EPointTarget>();
        case kRadius: return std::make_unique<ERadiusTarget>();
        case kPointList: return std::make_unique<EPointListTarget>();
        case kObject: return std::make_unique<EObjectTarget>();
        case kObjectSight: return std::make_unique<EObjectSightTarget>();
        default: return nullptr;
    }
}

bool ERouterTarget::SerializeTo(EArchive& archive) {
    return archive.Write(mKind) == 4;
}

// The kind is set by the constructor and only compared here, never replaced. On a mismatch the
// four bytes are already consumed; the archive is not moved back.
bool ERouterTarget::SerializeFrom(EArchive& archive) {
    int32_t kind = 0;
    if (archive.Read(kind) != 4) return false;
    // A form of another kind cannot be read into this one.
    return kind == mKind;
}

// ---- kind 1 ----

EPointTarget::EPointTarget() : ERouterTarget(kPoint) {}
EPointTarget::EPointTarget(const VisVector_cl& position) : ERouterTarget(kPoint), mPosition(position) {}
EPointTarget::EPointTarget(const VisVector_cl& position, float heading)
    : ERouterTarget(kPoint), mPosition(position), mHasHeading(true), mHeading(heading) {}

// The order of the writes is the saved form. Any change here has to be made in SerializeFrom as
// well, or the fields are read shifted.
bool EPointTarget::SerializeTo(EArchive& archive) {
    ERouterTarget::SerializeTo(archive);
    archive.Write(mPosition);
    archive.Write(mHasHeading);
    archive.Write(mHeading);
    archive.Write(mTolerance);
    return true;
}

// Everything is read into locals and taken over at the end, so a short or foreign form leaves the
// target as it was.
bool EPointTarget::SerializeFrom(EArchive& archive) {
    VisVector_cl position;
    bool hasHeading = false;
    float heading = 0, tolerance = 0;
    // The || chain runs from left to right and stops at the first failure, so the order of these
    // conditions is the order of the fields in the archive.
    if (!ERouterTarget::SerializeFrom(archive) || !ReadVector(archive, position) ||
        archive.Read(hasHeading) != 1 || archive.Read(heading) != 4 || archive.Read(tolerance) != 4)
        return false;
    mPosition = position;
    mHasHeading = hasHeading;
    mHeading = heading;
    mTolerance = tolerance;
    return true;
}

// Height, heading and ground-plane distance are tested apart, and all must pass. A slope or step
// within the owner's height therefore does not prevent arrival.
bool EPointTarget::IsReached(Actor* owner, const VisVector_cl& position, const VisMatrix3x3_cl& rotation) {
    if (std::fabs(mPosition.z - position.z) > OwnerHeight(owner)) return false;
    if (mHasHeading && !HeadingMatches(rotation, mHeading)) return false;
    const float dx = mPosition.x - position.x, dy = mPosition.y - position.y;
    // The tolerance is already squared, so no root is taken: with 25, an offset of 3 and 4 gives 9
    // + 16 = 25 and still counts as reached.
    return dx * dx + dy * dy <= mTolerance;
}

float EPointTarget::GetEstimate(const VisVector_cl& point) const {
    return PointEstimate(mPosition, point);
}

// ---- kind 2 ----

ERadiusTarget::ERadiusTarget() : ERouterTarget(kRadius) {}
ERadiusTarget::ERadiusTarget(const VisVector_cl& position, float radius)
    : ERouterTarget(kRadius), mPosition(position), mRadius(radius) {}

bool ERadiusTarget::SerializeTo(EArchive& archive) {
    ERouterTarget::SerializeTo(archive);
    archive.Write(mPosition);
    archive.Write(mRadius);
    return true;
}

bool ERadiusTarget::SerializeFrom(EArchive& archive) {
    VisVector_cl position;
    float radius = 0;
    if (!ERouterTarget::SerializeFrom(archive) || !ReadVector(archive, position) || archive.Read(radius) != 4)
        return false;
    mPosition = position;
    mRadius = radius;
    return true;
}

// Unlike the point kinds this measures in three dimensions and ignores the heading. The comparison
// is strict: with radius 100 and an owner radius of 20, a distance of 119 is reached and 120 is
// not. A zero radius without an owner is never reached.
bool ERadiusTarget::IsReached(Actor* owner, const VisVector_cl& position, const VisMatrix3x3_cl&) {
    const float r = owner ? owner->GetRadius() : 0.0f;
    return Distance3(mPosition, position) < r + mRadius;
}

float ERadiusTarget::GetEstimate(const VisVector_cl& point) const {
    return RadiusEstimate(mPosition, mRadius, point);
}

VisVector_cl ERadiusTarget::GetApproachPoint(const VisVector_cl& p, float ownerRadius) const {
    if (mRadius == 0.0f) return mPosition;
    const float e = Distance3(p, mPosition);
    // Stopping at 0.8 of the radius plus the owner's radius leaves the point well inside what
    // IsReached accepts. With radius 100, owner radius 20 and p 200 away, keep is 100 and t is
    // 0.5, so the result lies halfway.
    const float keep = 0.8f * mRadius + ownerRadius;
    // Written as a negation so that a distance that is no number also ends here. Past this line e
    // is above keep, so with radii of 0 or more the division by e cannot be by zero.
    if (!(e - keep > 0.0f)) return mPosition;
    const float t = keep / e;
    return VisVector_cl(mPosition.x + (p.x - mPosition.x) * t, mPosition.y + (p.y - mPosition.y) * t,
                        mPosition.z + (p.z - mPosition.z) * t, 1.0f);
}

// ---- kind 3 ----

EPointListTarget::EPointListTarget() : ERouterTarget(kPointList) {}

// Each point gets its own squared tolerance, 25 to begin with; the headings stay empty, which
// means that no point asks for one.
EPointListTarget::EPointListTarget(const std::vector<VisVector_cl>& points)
    : ERouterTarget(kPointList), mPoints(points), mTolerances(points.size(), 25.0f) {}

// The lengths of the headings and flags are not checked against the points here, which is why the
// methods below test the index against each list before using it.
EPointListTarget::EPointListTarget(const std::vector<VisVector_cl>& points,
                                   const std::vector<float>& headings, const std::vector<bool>& headingFlags)
    : ERouterTarget(kPointList), mPoints(points), mHeadings(headings), mHeadingFlags(headingFlags),
      mTolerances(points.size(), 25.0f) {}

std::unique_ptr<ERouterTarget> EPointListTarget::Clone() const {
    // Flags are not carried over when there are no headings; IsReached does not look at them in
    // that case either.
    auto copy = mHeadings.empty() ? std::make_unique<EPointListTarget>(mPoints)
                                  : std::make_unique<EPointListTarget>(mPoints, mHeadings, mHeadingFlags);
    // The constructors set every tolerance back to 25, so the changed ones must be copied
    // afterwards.
    copy->mTolerances = mTolerances;
    return copy;
}

// An index out of range gives the origin instead of failing, so the caller cannot tell it from a
// real point at the origin.
VisVector_cl EPointListTarget::GetPoint(int32_t i) const {
    return i >= 0 && i < int32_t(mPoints.size()) ? mPoints[size_t(i)] : VisVector_cl(0, 0, 0, 1);
}

void EPointListTarget::SetPoint(int32_t i, const VisVector_cl& position) {
    if (i >= 0 && i < int32_t(mPoints.size())) mPoints[size_t(i)] = position;
}

// There must be exactly one heading per point: a list of 3 points with 2 headings reports none for
// any of them.
bool EPointListTarget::HasHeading(int32_t i) const {
    return mHeadings.size() == mPoints.size() && i >= 0 && size_t(i) < mHeadingFlags.size() &&
           mHeadingFlags[size_t(i)];
}

float EPointListTarget::GetHeading(int32_t i) const {
    return i >= 0 && size_t(i) < mHeadings.size() ? mHeadings[size_t(i)] : 0.0f;
}

void EPointListTarget::SetTolerance(int32_t i, float tolerance) {
    if (i >= 0 && size_t(i) < mTolerances.size()) mTolerances[size_t(i)] = tolerance;
}

void EPointListTarget::SetAllTolerances(float tolerance) {
    for (float& t : mTolerances) t = tolerance;
}

// A point that fails a test is only passed over, and the first one that passes them all decides.
// An empty list is never reached.
bool EPointListTarget::IsReached(Actor* owner, const VisVector_cl& position,
                                 const VisMatrix3x3_cl& rotation) {
    const float height = OwnerHeight(owner);
    for (size_t i = 0; i < mPoints.size(); ++i) {
        const VisVector_cl& p = mPoints[i];
        if (std::fabs(p.z - position.z) > height) continue;
        if (!mHeadings.empty() && i < mHeadingFlags.size() && mHeadingFlags[i] && i < mHeadings.size() &&
            !HeadingMatches(rotation, mHeadings[i]))
            continue;
        const float dx = p.x - position.x, dy = p.y - position.y;
        // A list read from an archive may hold fewer tolerances than points, since each count is
        // stored separately; the rest fall back to the default of 25.
        const float tolerance = i < mTolerances.size() ? mTolerances[i] : 25.0f;
        if (dx * dx + dy * dy <= tolerance) return true;
    }
    return false;
}

float EPointListTarget::GetEstimate(const VisVector_cl& point) const {
    // This start value is also the result for an empty list, which so appears immensely far away
    // rather than already reached.
    float best = 1e30f;
    for (const VisVector_cl& p : mPoints) best = std::min(best, PointEstimate(p, point));
    return best;
}

// Each of the four lists is preceded by its own count, because their lengths may differ: a list
// without headings writes a 0 there.
bool EPointListTarget::SerializeTo(EArchive& archive) {
    ERouterTarget::SerializeTo(archive);
    archive.Write(int32_t(mPoints.size()));
    for (const VisVector_cl& p : mPoints) archive.Write(p);
    archive.Write(int32_t(mHeadings.size()));
    for (float h : mHeadings) archive.Write(h);
    archive.Write(int32_t(mHeadingFlags.size()));
    for (bool f : mHeadingFlags) archive.Write(f);
    archive.Write(int32_t(mTolerances.size()));
    for (float t : mTolerances) archive.Write(t);
    return true;
}

bool EPointListTarget::SerializeFrom(EArchive& archive) {
    if (!ERouterTarget::SerializeFrom(archive)) return false;
    int32_t n = 0;
    std::vector<VisVector_cl> points;
    // The size passed with each count is what one element takes in the archive: 12 for a vector, 4
    // for a float, 1 for a flag.
    if (!ReadTargetCount(archive, n, 12)) return false;
    for (int32_t i = 0; i < n; ++i) {
        VisVector_cl p;
        if (!ReadVector(archive, p)) return false;
        points.push_back(p);
    }
    std::vector<float> headings;
    if (!ReadTargetCount(archive, n, 4)) return false;
    for (int32_t i = 0; i < n; ++i) {
        float h = 0;
        if (archive.Read(h) != 4) return false;
        headings.push_back(h);
    }
    std::vector<bool> flags;
    if (!ReadTargetCount(archive, n, 1)) return false;
    for (int32_t i = 0; i < n; ++i) {
        bool f = false;
        if (archive.Read(f) != 1) return false;
        flags.push_back(f);
    }
    std::vector<float> tolerances;
    if (!ReadTargetCount(archive, n, 4)) return false;
    for (int32_t i = 0; i < n; ++i) {
        float t = 0;
        if (archive.Read(t) != 4) return false;
        tolerances.push_back(t);
    }
    // The members are replaced only now that all four lists are complete, so a failure part of the
    // way through leaves the old lists in place.
    mPoints = std::move(points);
    mHeadings = std::move(headings);
    mHeadingFlags = std::move(flags);
    mTolerances = std::move(tolerances);
    return true;
}

// ---- kinds 4 and 5 ----

EObjectTarget::EObjectTarget() : ERouterTarget(kObject) {}
// Lets the derived sight target carry its own kind, which the check on reading compares with the
// saved one. No object is taken here; the derived constructor has to call TakeObject.
EObjectTarget::EObjectTarget(int32_t kind) : ERouterTarget(kind) {}
// Defined here because the header only declares ECollisionBox, and destroying the owned boxes
// needs the complete type.
EObjectTarget::~EObjectTarget() = default;

EObjectTarget::EObjectTarget(ERouterObject* object, float distance, float factor)
    : ERouterTarget(kObject), mDistance(distance), mFactor(factor) {
    TakeObject(object);
}

// The type of the third argument picks the constructor: 2 is an approach mode, 2.0f would be a
// factor. With an approach mode the factor is fixed at 0.75.
EObjectTarget::EObjectTarget(ERouterObject* object, float distance, int32_t approachMode)
    : ERouterTarget(kObject), mDistance(distance), mApproachMode(approachMode), mFactor(0.75f) {
    TakeObject(object);
}

EObjectTarget::EObjectTarget(const EObjectTarget& other)
    : ERouterTarget(other.mKind), mObjectId(other.mObjectId), mObject(other.mObject),
      mPosition(other.mPosition), mDistance(other.mDistance), mApproachMode(other.mApproachMode),
      mFactor(other.mFactor) {
    // The boxes are held by unique_ptr and cannot be shared, so each copy gets boxes of its own.
    // The kind is copied too, which keeps a copied sight target a sight target.
    for (const auto& box : other.mBoxes) mBoxes.push_back(std::make_unique<ECollisionBox>(*box));
}

// Takes a snapshot: later movement of the object does not change the position or boxes held here.
// With a null object the boxes are emptied, no substitute is made, and the identifier and position
// keep their values.
void EObjectTarget::TakeObject(ERouterObject* object) {
    mObject = object;
    mBoxes.clear();
    if (!object) return;
    mObjectId = object->mID;
    mPosition = object->GetLogicalPosition();
    mPosition.w = 1.0f;
    if (const auto* shapes = ERouteFinder::Get().GetObjectShapes(object))
        for (ECollisionObject* shape : *shapes) {
            // Shapes that are not boxes fail the cast and are left out, as are volumes; an object
            // with nothing else gets the substitute box below.
            auto* box = dynamic_cast<ECollisionBox*>(shape);
            if (box && shape->GetKind() != ECollisionObject::kVolume) {
                mBoxes.push_back(std::make_unique<ECollisionBox>(*box));
                // The object is held by identifier: a copy must not keep its address,
                // which outlives the object when it leaves the scene.
                mBoxes.back()->mOwner = nullptr;
            }
        }
    // IsReached loops over the boxes, so without this substitute an object that has no usable
    // shape could never be reached. The outline is refreshed last, once extents and position are
    // set.
    if (mBoxes.empty()) {
        auto box = std::make_unique<ECollisionBox>();
        box->SetExtents(VisVector_cl(5, 5, 5), true);
        box->SetPosition(mPosition, true);
        box->RefreshOutline();
        mBoxes.push_back(std::move(box));
    }
}

std::unique_ptr<ERouterTarget> EObjectTarget::Clone() const {
    // With a scene the identifier decides, so an object that has left it gives null instead of an
    // old address. The stored pointer is used only while there is no scene.
    ERouterObject* object = GetScene() ? LookUp(mObjectId) : mObject;
    // Without the object the boxes and the position as they were taken.
    if (!object) return std::make_unique<EObjectTarget>(*this);
    // Building from the object again takes its present position and boxes, so a clone may differ
    // from its source when the object has moved.
    if (mApproachMode != 0) return std::make_unique<EObjectTarget>(object, mDistance, mApproachMode);
    return std::make_unique<EObjectTarget>(object, mDistance, mFactor);
}

// A rough test with bounding radii skips boxes that are too far away before the costlier ones. A
// box then counts as reached by the owner's radius or, failing that, by the distance of the
// owner's shape.
bool EObjectTarget::IsReached(Actor* owner, const VisVector_cl& position, const VisMatrix3x3_cl& rotation) {
    const float ownerBounding = owner ? owner->GetBoundingRadius() : 0.0f;
    const float ownerRadius = owner ? owner->GetRadius() : 0.0f;
    for (const auto& box : mBoxes) {
        const EOrientedBox& b = box->mBox;
        if (!(ownerBounding + mDistance + b.GetBoundingRadius() > Distance3(b.GetCenter(), position)))
            continue;
        const VisVector_cl v = b.GetExcessVector(position);
        // Only the ground plane counts here: with distance 50 and an owner radius of 20, a
        // position 69 from the box is reached and one at 70 is not.
        if (ownerRadius + mDistance > std::sqrt(v.x * v.x + v.y * v.y)) return true;
        // The excess vector leads from the box to the position, so subtracting it gives the point
        // of the box nearest to the position. The shape test measures to that point and catches an
        // owner whose shape reaches further than its radius.
        const VisVector_cl closest(position.x - v.x, position.y - v.y, position.z - v.z, 1.0f);
        float d = 0.0f;
        if (ERouteFinder::Get().GetShapeDistanceAt(owner, position, rotation, closest, nullptr, &d) &&
            mDistance > d)
            return true;
    }
    return false;
}

// The estimate uses the object's position with the distance as radius; the boxes play no part,
// unlike in IsReached.
float EObjectTarget::GetEstimate(const VisVector_cl& point) const {
    return RadiusEstimate(mPosition, mDistance, point);
}

VisVector_cl EObjectTarget::GetApproachPoint(const VisVector_cl& p, float ownerRadius) const {
    if (mDistance == 0.0f || mBoxes.empty()) return mPosition;
    const ECollisionBox* nearest = nullptr;
    float best = 0.0f;
    VisVector_cl v;
    for (const auto& box : mBoxes) {
        const VisVector_cl e = box->mBox.GetExcessVector(p);
        const float d = e.GetLength();
        // The nearest box is chosen by the length in three dimensions, while the gap to keep is
        // measured below in the ground plane only.
        if (!nearest || d < best) {
            nearest = box.get();
            best = d;
            v = e;
        }
    }
    const float g = std::sqrt(v.x * v.x + v.y * v.y);
    // h is how far p has to move towards the box. With a gap g of 100, factor 0.75, distance 40
    // and owner radius 10, h is 100 - 30 - 10 = 60, which leaves 40 to the box.
    const float h = g - mFactor * mDistance - ownerRadius;
    if (!(h > 0.0f)) return mPosition;
    // All three axes move by the same share h / g, so the result stays on the line from p to the
    // box. With a distance, factor and radius of 0 or more, g is above 0 whenever h is.
    return VisVector_cl(p.x - v.x * h / g, p.y - v.y * h / g, p.z - v.z * h / g, 1.0f);
}

// Shared by both object kinds, so that the sight form is this one with a byte added. A box that
// fails to write ends it with the earlier fields already in the archive.
bool EObjectTarget::SerializeObjectPart(EArchive& archive) {
    ERouterTarget::SerializeTo(archive);
    archive.Write(mObjectId);
    archive.Write(int32_t(mBoxes.size()));
    for (const auto& box : mBoxes)
        if (!box->SerializeTo(archive)) return false;
    archive.Write(mPosition);
    archive.Write(mDistance);
    archive.Write(mApproachMode);
    archive.Write(mFactor);
    return true;
}

bool EObjectTarget::ReadObjectPart(EArchive& archive) {
    int32_t id = -1, n = 0;
    // The smallest box size bounds the count: with 1000 bytes left, at most 9 boxes of 101 bytes
    // are accepted.
    if (!ERouterTarget::SerializeFrom(archive) || archive.Read(id) != 4 ||
        !ReadTargetCount(archive, n, kMinBoxBytes))
        return false;
    std::vector<std::unique_ptr<ECollisionBox>> boxes;
    for (int32_t i = 0; i < n; ++i) {
        auto box = std::make_unique<ECollisionBox>();
        if (!box->SerializeFrom(archive)) {
            ConPrintAndLog("EObjectTarget::SerializeFrom failed (2)");
            return false;
        }
        box->mOwner = nullptr;
        boxes.push_back(std::move(box));
    }
    VisVector_cl position;
    float distance = 0, factor = 0;
    int32_t mode = 0;
    if (!ReadVector(archive, position) || archive.Read(distance) != 4 || archive.Read(mode) != 4 ||
        archive.Read(factor) != 4)
        return false;
    mObjectId = id;
    // The object need not be in the scene when the target is read. The pointer is then null, but
    // the identifier is kept, so a later lookup can still find it.
    mObject = LookUp(id);
    mBoxes = std::move(boxes);
    mPosition = position;
    mDistance = distance;
    mApproachMode = mode;
    mFactor = factor;
    return true;
}

bool EObjectTarget::SerializeTo(EArchive& archive) {
    return SerializeObjectPart(archive);
}

bool EObjectTarget::SerializeFrom(EArchive& archive) {
    return ReadObjectPart(archive);
}

EObjectSightTarget::EObjectSightTarget() : EObjectTarget(kObjectSight) {}

// The kind-only base constructor takes no object, so it is done here. The factor of 0.8 makes the
// approach point for a distance of 100 lie 80 plus the owner's radius from the box; with an
// approach mode it is 75.
EObjectSightTarget::EObjectSightTarget(ERouterObject* object, uint8_t sightClass, float distance)
    : EObjectTarget(kObjectSight), mSightClass(sightClass) {
    mDistance = distance;
    mFactor = 0.8f;
    TakeObject(object);
}

EObjectSightTarget::EObjectSightTarget(ERouterObject* object, uint8_t sightClass, float distance,
                                       int32_t approachMode)
    : EObjectTarget(kObjectSight), mSightClass(sightClass) {
    mDistance = distance;
    mApproachMode = approachMode;
    mFactor = 0.75f;
    TakeObject(object);
}

std::unique_ptr<ERouterTarget> EObjectSightTarget::Clone() const {
    ERouterObject* object = GetScene() ? LookUp(mObjectId) : mObject;
    if (!object) return std::make_unique<EObjectSightTarget>(*this);
    if (mApproachMode != 0)
        return std::make_unique<EObjectSightTarget>(object, mSightClass, mDistance, mApproachMode);
    // The factor is not passed on: the constructors set the same 0.8 or 0.75 again, depending on
    // whether there is an approach mode.
    return std::make_unique<EObjectSightTarget>(object, mSightClass, mDistance);
}

// Both ends of the line are reference points, moved along with the position they belong to. The
// owner and the object are handed to the search too, since the line starts and ends at them.
bool EObjectSightTarget::IsInSight(Actor* owner, const VisVector_cl& position) const {
    VisVector_cl from = position;
    if (auto* o = dynamic_cast<ERouterObject*>(owner)) {
        VisVector_cl centre(0, 0, 0, 1);
        o->GetPosition(centre);
        // Keeps the offset between the owner's reference point and its logical position: with the
        // reference at z 90, the logical position at 0 and the tested position at 200, the line
        // starts at 290. An owner that is no router object starts at the position itself.
        from = centre + (position - o->GetLogicalPosition());
    }
    VisVector_cl to = mPosition;
    ERouterObject* object = GetScene() ? LookUp(mObjectId) : mObject;
    if (object) {
        VisVector_cl centre(0, 0, 0, 1);
        object->GetPosition(centre);
        to = centre + (mPosition - object->GetLogicalPosition());
    }
    from.w = to.w = 1.0f;
    // Objects, houses, vehicles, persons, virtual objects and open houses block the sight.
    return !ERouteFinder::Get().FindFirstHit(from, to, mSightClass, 0, 8286u, nullptr, nullptr, owner,
                                             object);
}

bool EObjectSightTarget::IsReached(Actor* owner, const VisVector_cl& position,
                                   const VisMatrix3x3_cl& rotation) {
    // The distance is tested first, so the line of sight is searched only for positions that are
    // already close enough.
    return EObjectTarget::IsReached(owner, position, rotation) && IsInSight(owner, position);
}

// Takes the owner as an extra argument and so does not override the object target's method but
// hides it; the sight test needs to know who is looking.
VisVector_cl EObjectSightTarget::GetApproachPoint(Actor* owner, const VisVector_cl& p,
                                                  float ownerRadius) const {
    const VisVector_cl q = EObjectTarget::GetApproachPoint(p, ownerRadius);
    return IsInSight(owner, q) ? q : mPosition;
}

bool EObjectSightTarget::SerializeTo(EArchive& archive) {
    if (!SerializeObjectPart(archive)) return false;
    archive.Write(static_cast<unsigned char>(mSightClass));
    return true;
}

bool EObjectSightTarget::SerializeFrom(EArchive& archive) {
    unsigned char sight = 0;
    // The sight class comes after the whole object part, matching SerializeTo, so it can be read
    // only once that part has succeeded.
    if (!ReadObjectPart(archive) || archive.Read(sight) != 1) return false;
    mSightClass = sight;
    return true;
}
