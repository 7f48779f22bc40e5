/*
 * Builds the shapes that obstacles have for the route finder: boxes that follow their owner's
 * pose, and volumes raised from a virtual object's polygon. The shared base takes terrain factors
 * and a kind from the owner, and the derived constructors add the geometry and a flat outline.
 * Moving a box can mark its outline as out of date, and GetOutline then rebuilds it on demand.
 * Saving writes the base part before the derived part, and loading reads in the same order. Ids
 * come from one counter for all shapes.
 */
#include "Game/routefinder/collisionshapes.h"

#include "Game/common/archive.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/routerobject.h"
#include "Game/scene/scene.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/GameState.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vvideo.h"
#include "re_dodeziz/console/console.h"

#include <cmath>

namespace {

int32_t g_lastShapeID = 0;

bool IsDrone(Actor* owner) {
    const ERouterObject* vehicle = ERouterObject::OfKind(owner, kActorVehicle);
    return vehicle && (vehicle->GetVehicleType() == 303 || vehicle->GetVehicleType() == 411);
}

VColorRef Colour(int r, int g, int b, int a = 255) {
    return VColorRef(uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a));
}

// A volume's line shows unless both ends lie beyond one screen edge, or one end does not
// project and the other lies off screen.
bool IsLineVisible(const VisVector_cl& a, const VisVector_cl& b) {
    float ax = 0, ay = 0, bx = 0, by = 0;
    const bool pa = Vision::Game.Project2D(a, ax, ay);
    const bool pb = Vision::Game.Project2D(b, bx, by);
    const float w = float(VVideo::GetXRes());
    const float h = float(VVideo::GetYRes());
    // The width and height themselves are already off screen.
    auto onScreen = [&](float x, float y) { return x >= 0 && x < w && y >= 0 && y < h; };
    if (pa && pb)
        return !((ax < 0 && bx < 0) || (ax >= w && bx >= w) || (ay < 0 && by < 0) || (ay >= h && by >= h));
    if (pa) return onScreen(ax, ay);
    if (pb) return onScreen(bx, by);
    return false;
}

} // namespace

// ---- ECollisionObject ----

int32_t ECollisionObject::NextID() {
    return ++g_lastShapeID;
}

int32_t ECollisionObject::GetLastID() {
    return g_lastShapeID;
}

// Keeps new ids clear of loaded ones. With the counter at 12, loading id 40 makes the next new id
// 41; loading id 7 changes nothing.
void ECollisionObject::RaiseIDCounter(int32_t id) {
    if (id > g_lastShapeID) g_lastShapeID = id;
}

ECollisionObject::ECollisionObject() = default;

// The owner and the detached flag must be set before the body runs, since SetupAreas and
// UpdateKind depend on them.
ECollisionObject::ECollisionObject(Actor* owner, bool detached)
    : mID(NextID()), mDetached(detached), mOwner(owner) {
    SetupAreas(owner, nullptr);
    UpdateKind();
    Touch();
}

// Records the game clock's tick as the time of the last change, or 0 when no game is running.
void ECollisionObject::Touch() {
    const GameState* game = GameState::Current();
    mStamp = game ? game->GetClock().GetTickCount() : 0;
}

// A type passed in wins over the owner's. Without one, an attached shape asks its owner, and if
// that yields nothing, as for a detached shape, all factors stay 0 and the name is empty.
void ECollisionObject::SetupAreas(Actor* owner, const ETerrainType* type) {
    Touch();
    for (float& f : mFactors) f = 0.0f;
    if (!type && owner && !mDetached) {
        const uint32_t ownerType = owner->GetType();
        if (ownerType == kActorVehicle && IsDrone(owner)) {
            type = GetTerrainTypes()->Find("No helicopter landing");
        } else if (ownerType == kActorVehicle || ownerType == kActorObject || ownerType == kActorHouse ||
                   ownerType == kActorPerson || ownerType == kActorOpenHouse) {
            const auto* object = static_cast<const ERouterObject*>(owner);
            if (const EPrototype* prototype = object->GetRouterPrototype()) {
                // Burn state 1 selects entry 0 and state 2 entry 1; any other value, 0 included,
                // selects entry 2.
                const int state = object->mBurnState == 1 ? 0 : object->mBurnState == 2 ? 1 : 2;
                type = prototype->mTerrainTypes[state];
            }
        } else if (ownerType == kActorVirtualObject) {
            type = &static_cast<const EVirtualObject*>(owner)->mTerrainType;
        }
    }
    if (!type) {
        mTerrainTypeName = BLString();
        return;
    }
    for (int i = 0; i < kFactorCount; ++i) mFactors[i] = type->mFactors[i];
    mTerrainTypeName = type->GetName();
}

// The kind is stored, so this has to run again whenever the owner or its physics state changes.
// Shapes without an owner and detached ones count as static.
void ECollisionObject::UpdateKind() {
    if (!mOwner || mDetached) {
        mKind = kStatic;
        return;
    }
    const uint32_t type = mOwner->GetType();
    if (type == kActorVehicle || type == kActorPerson) {
        const auto* unit = static_cast<const ERouterObject*>(mOwner);
        // A unit is at rest only when its physics is both inactive and settled; either one alone
        // still counts as moving.
        mKind = unit->IsPhysicsActive() || !unit->IsPhysicsSettled() ? kUnitMoving : kUnitAtRest;
    } else if (type == kActorVirtualObject) {
        mKind = kVolume;
    } else {
        mKind = kStatic;
    }
}

float ECollisionObject::GetFactorFor(Actor* actor) const {
    if (!actor) return 0.0f;
    const uint32_t type = actor->GetType();
    // The cast below is valid only for these types; other actors get factor 0.
    if (type != kActorObject && type != kActorHouse && type != kActorVehicle && type != kActorPerson)
        return 0.0f;
    return GetFactor(static_cast<const ERouterObject*>(actor)->GetTerrainClass());
}

float ECollisionObject::DistanceTo(const VisVector_cl& point, VisVector_cl* closest) {
    return mOutline.DistanceTo(point, closest);
}

// Measures in the ground plane, ignoring height. A segment with an end inside the outline has
// distance 0, and an outline of fewer than two points gives 1e30, which reads as far away.
float ECollisionObject::DistanceToSegment(const VisVector_cl& a, const VisVector_cl& b) {
    const ERouterOutline& outline = GetOutline();
    if (outline.ContainsPoint(a) || outline.ContainsPoint(b)) return 0.0f;
    const int n = outline.GetPointCount();
    float best = 1e30f;
    for (int i = 0; i < n && n >= 2; ++i) {
        // The remainder closes the ring: with four points, edge 3 runs from point 3 back to point
        // 0.
        const float d = router::SegmentDistance2D(a, b, outline.GetPoint(i), outline.GetPoint((i + 1) % n));
        if (d < best) best = d;
    }
    return best;
}

// Compares exactly, without tolerance: a merged box carries one set of factors, so both originals
// must agree on it.
bool ECollisionObject::HasSameFactors(const ECollisionObject& a, const ECollisionObject& b) {
    for (int i = 0; i < kFactorCount; ++i)
        if (a.mFactors[i] != b.mFactors[i]) return false;
    return true;
}

// A merged box follows a single owner and keeps its factors, so only static boxes of plain objects
// and houses qualify, and any condition that ties a box to its particular owner rules it out.
bool ECollisionObject::IsMergeable() const {
    if (mKind != kStatic || !mOwner) return false;
    const uint32_t type = mOwner->GetType();
    if (type != kActorObject && type != kActorHouse) return false;
    const auto* object = static_cast<const ERouterObject*>(mOwner);
    constexpr uint32_t kExcluded = 0x1 | 0x4 | 0x8 | 0x10 | 0x20 | 0x200 | 0x800 | 0x1000 | 0x8000;
    if (object->GetObjectFlags() & kExcluded) return false;
    const EPrototype* prototype = object->GetRouterPrototype();
    if (prototype && (prototype->mFlags & 0x4000)) return false;
    if (object->IsPhysicsActive()) return false;
    if (object->CarriesFireObjects() && prototype) {
        // The burn state selects among these three types. If they differ, burning would change the
        // factors, which a merged box couldn't follow for one of its parts.
        ETerrainType* const* t = prototype->mTerrainTypes;
        if (t[0] != t[1] || t[0] != t[2]) return false;
    }
    if (object->mContainingHouseId != -1 || object->IsHydrant()) return false;
    // "unnamed" without regard to case, on the wide name.
    const BLWString& name = object->GetName();
    static constexpr char kUnnamed[] = "unnamed";
    // The length is checked first, so the loop never reads past the end of the name; sizeof counts
    // the terminator, hence the minus 1.
    if (name.GetLength() != int(sizeof(kUnnamed) - 1)) return false;
    for (int i = 0; kUnnamed[i]; ++i) {
        char16_t c = name.GetText()[i];
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
        if (c != char16_t(kUnnamed[i])) return false;
    }
    return true;
}

bool ECollisionObject::SerializeTo(EArchive& archive) {
    archive.Write(mID);
    archive.Write(mKind);
    // The owner is stored by id, with -1 for none, since a pointer means nothing after loading.
    archive.Write(int32_t(mOwner ? mOwner->GetID() : -1));
    mOutline.SerializeTo(archive);
    for (float f : mFactors) archive.Write(f);
    archive.Write(mDetached);
    archive.Write(mStamp);
    return true;
}

// Everything is read into locals first, so a failed read leaves the shape unchanged.
bool ECollisionObject::SerializeFrom(EArchive& archive) {
    int32_t id = 0, kind = 0, ownerID = -1, stamp = 0;
    ERouterOutline outline;
    float factors[kFactorCount] = {};
    bool detached = false;
    bool ok = archive.Read(id) == 4 && archive.Read(kind) == 4 && archive.Read(ownerID) == 4 &&
              outline.SerializeFrom(archive);
    for (int i = 0; ok && i < kFactorCount; ++i) ok = archive.Read(factors[i]) == 4;
    ok = ok && archive.Read(detached) == 1 && archive.Read(stamp) == 4;
    if (!ok) {
        ConPrintAndLog("ECollisionObject::SerializeFrom failed");
        return false;
    }
    mID = id;
    mKind = kind;
    EScene* scene = GetScene();
    // An owner that the scene can't find becomes null.
    mOwner = ownerID != -1 && scene ? scene->FindActor(ownerID) : nullptr;
    mOutline = outline;
    for (int i = 0; i < kFactorCount; ++i) mFactors[i] = factors[i];
    RaiseIDCounter(id);
    mDetached = detached;
    mStamp = stamp;
    return true;
}

// ---- ECollisionVObject ----

ECollisionVObject::ECollisionVObject(EVirtualObject* object) : ECollisionObject(object, false) {
    // Without an object the shape keeps an empty outline.
    if (!object) return;
    bool first = true;
    const float h = object->mHeight;
    for (EPolygonPoint* point : object->mPolygon.mPointList) {
        const VisVector_cl p = point->GetPosition();
        // The first point starts both bounds, so each later point can widen only one side per
        // axis, and the else below is enough.
        if (first) {
            mBoundsMin = mBoundsMax = p;
            first = false;
        }
        for (int axis = 0; axis < 3; ++axis) {
            if (p[axis] < mBoundsMin[axis])
                mBoundsMin[axis] = p[axis];
            else if (p[axis] > mBoundsMax[axis])
                mBoundsMax[axis] = p[axis];
        }
        // The outline lies at half the volume's height, so its points are neither at the floor nor
        // at the top.
        mOutline.AddPoint(VisVector_cl(p.x, p.y, p.z + h / 2.0f, 1.0f));
    }
    // A negative area means the points run the other way round; reversing them gives all volumes
    // the same direction. With four points, new point 0 is old point 3.
    if (mOutline.GetArea() < 0.0f) {
        const int n = mOutline.GetPointCount();
        BLArray<VisVector_cl> reversed;
        reversed.SetSize(n);
        for (int i = 0; i < n; ++i) reversed[i] = mOutline.GetPoint(n - 1 - i);
        mOutline.SetPoints(reversed);
    }
    mConcave = mOutline.IsConcave();
    // The height is added once, after the loop: points between z 10 and 12 with height 300 give
    // bounds from 10 to 312.
    mBoundsMax.z += h;
}

// Inside means within the outline seen from above and between floor and top, both included.
bool ECollisionVObject::ContainsPoint(const VisVector_cl& point) {
    return mOutline.ContainsPoint(point) && point.z >= mBoundsMin.z && point.z <= mBoundsMax.z;
}

// Finds the crossing with the outline in the ground plane, then works out the segment's height
// there. From z 0 to z 100, a crossing a quarter of the way along lies at z 25. The hit is written
// before the height test, so it means something only when the result is true.
bool ECollisionVObject::IntersectSegment(const VisVector_cl& a, const VisVector_cl& b, VisVector_cl* hit) {
    float x = 0.0f, y = 0.0f;
    if (!mOutline.IntersectsSegment(a.x, a.y, b.x, b.y, &x, &y)) return false;
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len2 = dx * dx + dy * dy;
    // A vertical segment has no length in the plane; 0 avoids the division and takes the height of
    // a.
    const float t = len2 > 0.0f ? ((x - a.x) * dx + (y - a.y) * dy) / len2 : 0.0f;
    const float z = a.z + (b.z - a.z) * t;
    if (hit) *hit = VisVector_cl(x, y, z, 1.0f);
    return z >= mBoundsMin.z && z <= mBoundsMax.z;
}

bool ECollisionVObject::ContainsBox(const EOrientedBox& box) {
    for (int i = 0; i < 8; ++i)
        if (!ContainsPoint(box.GetCorner(i))) return false;
    return true;
}

bool ECollisionVObject::SerializeTo(EArchive& archive) {
    ECollisionObject::SerializeTo(archive);
    archive.Write(mBoundsMin);
    archive.Write(mBoundsMax);
    archive.Write(mConcave);
    return true;
}

bool ECollisionVObject::SerializeFrom(EArchive& archive) {
    if (!ECollisionObject::SerializeFrom(archive)) {
        ConPrintAndLog("ECollisionVObject::SerializeFrom failed");
        return false;
    }
    VisVector_cl mn(0, 0, 0, 1), mx(0, 0, 0, 1);
    bool concave = false;
    // A stored vector is three floats, 12 bytes. If this part fails, the bounds stay as they were
    // but the base fields are already replaced, so the object is half loaded.
    if (archive.Read(mn) != 12 || archive.Read(mx) != 12 || archive.Read(concave) != 1) {
        ConPrintAndLog("ECollisionVObject::SerializeFrom failed");
        return false;
    }
    mBoundsMin = mn;
    mBoundsMax = mx;
    mConcave = concave;
    return true;
}

void ECollisionVObject::DebugDraw(bool highlight) {
    const int n = mOutline.GetPointCount();
    // Two points or fewer enclose no area, and the average below would divide by zero for none.
    if (n <= 2) return;
    const VColorRef frame = highlight ? Colour(128, 128, 255) : Colour(200, 230, 255);
    const float width = highlight ? 5.0f : 1.0f;
    auto line = [](const VisVector_cl& a, const VisVector_cl& b, VColorRef c, float w) {
        if (IsLineVisible(a, b)) Vision::Game.DrawSingleLine(a, b, c, w);
    };
    VisVector_cl sum(0, 0, 0);
    for (int i = 0; i < n; ++i) {
        const VisVector_cl& p = mOutline.GetPoint(i);
        const VisVector_cl& q = mOutline.GetPoint((i + 1) % n);
        const VisVector_cl pb(p.x, p.y, mBoundsMin.z), qb(q.x, q.y, mBoundsMin.z);
        const VisVector_cl pt(p.x, p.y, mBoundsMax.z), qt(q.x, q.y, mBoundsMax.z);
        line(pb, qb, frame, width);
        line(pt, qt, frame, width);
        line(pb, pt, frame, width);
        sum += p;
    }
    for (int i = 0; i < n; ++i)
        line(mOutline.GetPoint(i), mOutline.GetPoint((i + 1) % n), Colour(0, 255, 255), 1.0f);
    // The label sits at the average of the corners, halfway between floor and top.
    VisVector_cl centre = sum / float(n);
    centre.z = 0.5f * (mBoundsMin.z + mBoundsMax.z);
    float sx = 0, sy = 0;
    if (Vision::Game.Project2D(centre, sx, sy))
        Vision::Game.DrawMessage3D(mTerrainTypeName.GetText(), centre);
}

// ---- ECollisionBox ----

ECollisionBox::ECollisionBox() = default;

// People and the vehicles IsDrone picks out get upright boxes, which keep their own orientation
// when the owner turns. The outline is built here because the base constructor runs before mBox
// exists.
ECollisionBox::ECollisionBox(const VisVector_cl& halfExtents, const VisVector_cl& centre,
                             const VisMatrix3x3_cl& orientation, const VisVector_cl& localOffset,
                             const VisMatrix3x3_cl& localRotation, Actor* owner, bool detached)
    : ECollisionObject(owner, detached), mBox(halfExtents, centre, orientation), mLocalOffset(localOffset),
      mLocalRotation(localRotation), mUpright(owner && (owner->GetType() == kActorPerson || IsDrone(owner))) {
    RefreshOutline();
}

// Puts the box where its owner's pose demands. An upright box follows only the position and
// ignores rotation; any other turns its offset too, so with the owner at (100, 0, 0) turned a
// quarter about z, offset (10, 0, 0) gives centre (100, 10, 0). Passing dirty as false leaves the
// outline marked as it was.
void ECollisionBox::SetPlacement(const VisVector_cl& position, const VisMatrix3x3_cl& rotation, bool dirty) {
    Touch();
    if (mUpright) {
        mBox.SetCenter(position + mBox.mOrientation * mLocalOffset);
    } else {
        mBox.SetPose(position + rotation * mLocalOffset, rotation * mLocalRotation);
    }
    if (dirty) mOutlineDirty = true;
}

// Writes the centre and orientation directly. The stamp and mOutlineDirty don't change, and
// SetCenter and SetPose don't run, so nothing derived from the pose follows.
void ECollisionBox::SetPlacementFast(const VisVector_cl& position, const VisMatrix3x3_cl& rotation) {
    if (mUpright) {
        mBox.mCenter = position + mBox.mOrientation * mLocalOffset;
    } else {
        mBox.mCenter = position + rotation * mLocalOffset;
        mBox.mOrientation = rotation * mLocalRotation;
    }
}

// Moves the box without turning it, whether upright or not.
void ECollisionBox::SetPosition(const VisVector_cl& position, bool dirty) {
    Touch();
    mBox.SetCenter(position + mBox.mOrientation * mLocalOffset);
    if (dirty) mOutlineDirty = true;
}

void ECollisionBox::SetLocalOffset(const VisVector_cl& offset, bool dirty) {
    Touch();
    // Only the change of offset moves the centre, along the box's own axes: going from 10 to 15
    // shifts it by 5. The old offset is needed for this, so it is replaced afterwards.
    mBox.SetCenter(mBox.mCenter + mBox.mOrientation * (offset - mLocalOffset));
    mLocalOffset = offset;
    if (dirty) mOutlineDirty = true;
}

void ECollisionBox::SetLocalRotation(const VisMatrix3x3_cl& rotation, bool dirty) {
    Touch();
    // The world orientation is the owner's rotation times the local one, so undoing the local part
    // recovers the owner's pose. This must happen before mLocalRotation is replaced. The centre
    // ends where it was; only the orientation changes.
    const VisMatrix3x3_cl owner = mBox.mOrientation * mLocalRotation.GetTransposed();
    const VisVector_cl position = mBox.mCenter - owner * mLocalOffset;
    mLocalRotation = rotation;
    mBox.SetPose(position + owner * mLocalOffset, owner * rotation);
    if (dirty) mOutlineDirty = true;
}

void ECollisionBox::SetExtents(const VisVector_cl& halfExtents, bool dirty) {
    Touch();
    mBox.SetExtents(halfExtents);
    if (dirty) mOutlineDirty = true;
}

// The outline is the convex hull of the eight corners seen from above. A box standing straight has
// its corners in pairs above each other, which leaves four points; a tilted one can have more.
void ECollisionBox::RefreshOutline() {
    mOutlineDirty = false;
    VisVector_cl corners[8];
    for (int i = 0; i < 8; ++i) {
        corners[i] = mBox.GetCorner(i);
        corners[i].w = 1.0f;
    }
    VisVector_cl hull[8];
    const int n = router::ConvexHull2D(corners, 8, hull);
    mOutline.SetPoints(hull, n);
}

// Rebuilding on demand lets a box move many times at the cost of one hull. Code that needs the
// current outline must come through here, since mOutline itself may be out of date.
const ERouterOutline& ECollisionBox::GetOutline() {
    if (mOutlineDirty) RefreshOutline();
    return mOutline;
}

bool ECollisionBox::ContainsPoint(const VisVector_cl& point) {
    return mBox.Contains(point);
}

bool ECollisionBox::IntersectSegment(const VisVector_cl& a, const VisVector_cl& b, VisVector_cl* hit) {
    return mBox.IntersectSegment(a, b, hit);
}

// The bounds are worked out only when asked for and reused while they remain valid.
VisVector_cl ECollisionBox::GetBoundsMin() {
    if (!mBox.AreBoundsValid()) mBox.UpdateBounds();
    return mBox.GetBoundsMin();
}

VisVector_cl ECollisionBox::GetBoundsMax() {
    if (!mBox.AreBoundsValid()) mBox.UpdateBounds();
    return mBox.GetBoundsMax();
}

bool ECollisionBox::Intersects(ECollisionObject& other) {
    // The kind alone decides the cast, so every shape that isn't kVolume must be an ECollisionBox.
    if (other.GetKind() != kVolume) return mBox.Intersects(static_cast<ECollisionBox&>(other).mBox);
    auto& volume = static_cast<ECollisionVObject&>(other);
    // Mode 1 also looks for outline points inside the box, which finds a volume narrower than the
    // box. Mode 0 goes straight to the corner tests, and any other mode never meets a volume.
    if (mVolumeTestMode == 1) {
        const ERouterOutline& outline = volume.GetOutline();
        for (int i = 0; i < outline.GetPointCount(); ++i)
            if (mBox.Contains(outline.GetPoint(i))) return true;
    } else if (mVolumeTestMode != 0) {
        return false;
    }
    for (int i = 0; i < 8; ++i)
        if (volume.ContainsPoint(mBox.GetCorner(i))) return true;
    // The centre catches a box that reaches across a volume with all its corners outside.
    return volume.ContainsPoint(mBox.mCenter);
}

bool ECollisionBox::SerializeTo(EArchive& archive) {
    ECollisionObject::SerializeTo(archive);
    mBox.SerializeTo(archive);
    archive.Write(mLocalOffset);
    archive.Write(mLocalRotation);
    archive.Write(mOutlineDirty);
    archive.Write(mUpright);
    archive.Write(mVolumeTestMode);
    return true;
}

bool ECollisionBox::SerializeFrom(EArchive& archive) {
    if (!ECollisionObject::SerializeFrom(archive)) {
        ConPrintAndLog("ECollisionBox::SerializeFrom failed 1");
        return false;
    }
    EOrientedBox box;
    VisVector_cl offset(0, 0, 0, 1);
    VisMatrix3x3_cl rotation;
    bool dirty = false, upright = false;
    int32_t mode = 0;
    // The sizes are those of three floats, nine floats, two flags and an integer; a short read
    // fails the whole box.
    if (!box.SerializeFrom(archive) || archive.Read(offset) != 12 || archive.Read(rotation) != 36 ||
        archive.Read(dirty) != 1 || archive.Read(upright) != 1 || archive.Read(mode) != 4) {
        ConPrintAndLog("ECollisionBox::SerializeFrom failed 2");
        return false;
    }
    // The kind chooses how other shapes treat this one: a box stored as a volume is damaged.
    if (mKind == kVolume) {
        ConPrintAndLog("ECollisionBox::SerializeFrom failed 2");
        // Intersects casts by kind, so even a rejected box must not keep the kind of a volume.
        mKind = kStatic;
        return false;
    }
    // The box's own fields are replaced together, after all reads have succeeded.
    mBox = box;
    mLocalOffset = offset;
    mLocalRotation = rotation;
    mOutlineDirty = dirty;
    mUpright = upright;
    mVolumeTestMode = mode;
    // The flag is saved too, so an outline that was out of date when saved is rebuilt from the
    // loaded box.
    if (mOutlineDirty) RefreshOutline();
    return true;
}

void ECollisionBox::DebugDraw(bool highlight) {
    if (highlight) {
        mBox.DebugRender(255, 0, 0, 5.0f);
    } else {
        // Static boxes draw white and all others grey; a zoned box keeps only the blue part.
        const int g = mKind == kStatic ? 255 : 128;
        // A game object's box whose centre lies in a zone (inside a container) draws blue.
        const bool zoned = mOwner && mOwner->mType != kActorVirtualObject &&
                           ERouteFinder::Get().FindZoneAt(mBox.mCenter) != nullptr;
        mBox.DebugRender(zoned ? 0 : g, zoned ? 0 : g, g, 1.0f);
    }
    // Draws mOutline itself instead of calling GetOutline, which would rebuild it: an outline out
    // of date shows blue where it was last built, and a current one cyan.
    const VColorRef edge = mOutlineDirty ? Colour(0, 0, 255) : Colour(0, 255, 255);
    const int n = mOutline.GetPointCount();
    for (int i = 0; i < n; ++i)
        Vision::Game.DrawSingleLine(mOutline.GetPoint(i), mOutline.GetPoint((i + 1) % n), edge, 1.0f);
    Vision::Game.DrawMessage3D(mTerrainTypeName.GetText(), mBox.mCenter);
}
