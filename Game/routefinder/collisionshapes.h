#pragma once
// How the route finder sees the world: every registered game object as one or more
// oriented boxes (ECollisionBox) and every virtual object as a polygon volume
// (ECollisionVObject). The base carries what the obstacle queries filter on: the owner,
// a kind, and the owner's terrain factors, one per terrain class (above 0: passable at
// that speed factor; 0, below or not a number: blocking).
//
// Kinds: 0 static obstacle (objects, houses, open houses, no owner, detached), 1 unit
// at rest, 2 unit in motion (vehicles and persons), 3 volume (virtual objects).
//
// Saved forms (archive values, owner by actor identifier, -1 none):
//   ECollisionObject: i32 id | i32 kind | i32 owner | outline | 19 x f32 factors |
//                     bool detached | i32 stamp
//   ECollisionVObject: base | vec3 bounds min | vec3 bounds max | bool concave
//   ECollisionBox: base | oriented box (88 bytes) | vec3 local offset | 3x3 local
//                  rotation | bool outline dirty | bool upright | i32 volume-test mode
// The terrain type name is a debug label only and is not saved.

#include "Game/prototypes/orientedbox.h"
#include "Game/prototypes/terraintype.h"
#include "Game/routefinder/routergeometry.h"
#include "re_dodeziz/string.h"

#include <cstdint>

class Actor;
class EArchive;
class ETerrainType;
class EVirtualObject;

class ECollisionObject {
public:
    static constexpr int kFactorCount = ETerrainType::kClassCount;
    enum Kind : int32_t { kStatic = 0, kUnitAtRest = 1, kUnitMoving = 2, kVolume = 3 };

    // A filled shape: a fresh id, the owner's terrain factors and kind.
    ECollisionObject(Actor* owner, bool detached);
    // An empty shape (id 0) for reading or copying into.
    ECollisionObject();
    virtual ~ECollisionObject() = default;
    ECollisionObject(const ECollisionObject&) = default;
    ECollisionObject& operator=(const ECollisionObject&) = default;

    virtual bool SerializeTo(EArchive& archive);
    virtual bool SerializeFrom(EArchive& archive);
    virtual void Refresh() { UpdateKind(); }
    virtual void UpdateKind();
    virtual const ERouterOutline& GetOutline() { return mOutline; }
    virtual bool IsConcave() const = 0;
    virtual bool IntersectSegment(const VisVector_cl& /*a*/, const VisVector_cl& /*b*/,
                                  VisVector_cl* /*hit*/) {
        return false;
    }
    virtual bool ContainsPoint(const VisVector_cl& /*point*/) { return false; }
    virtual VisVector_cl GetBoundsMin() = 0;
    virtual VisVector_cl GetBoundsMax() = 0;
    // Stamp = the running game's tick count, 0 without a game.
    virtual void Touch();
    virtual int32_t GetStamp() const { return mStamp; }
    virtual void DebugDraw(bool /*highlight*/) {}

    // The factors of the terrain type (or, without one, of the owner's type); a missing
    // type leaves every factor 0, so the shape blocks every class.
    void SetupAreas(Actor* owner, const ETerrainType* type);
    // The factor for the actor's terrain class; 0 for null and for actors that are not
    // objects, houses, vehicles or persons.
    float GetFactorFor(Actor* actor) const;
    // Distance to the stored outline (as it is, even when a box's is stale); 0 inside.
    float DistanceTo(const VisVector_cl& point, VisVector_cl* closest);
    float DistanceToSegment(const VisVector_cl& a, const VisVector_cl& b);
    static bool HasSameFactors(const ECollisionObject& a, const ECollisionObject& b);
    // Whether the box merging may take this shape (a plain static prop named "unnamed").
    bool IsMergeable() const;

    int32_t GetID() const { return mID; }
    int32_t GetKind() const { return mKind; }
    Actor* GetOwner() const { return mOwner; }
    float GetFactor(int terrainClass) const {
        return terrainClass >= 0 && terrainClass < kFactorCount ? mFactors[terrainClass] : 0.0f;
    }
    const BLString& GetTerrainTypeName() const { return mTerrainTypeName; }

    // The program-wide id counter: the last id given (the next shape gets one more).
    static int32_t GetLastID();
    // Takes the next id from the counter.
    static int32_t NextID();

    int32_t mStamp = 0;
    int32_t mID = 0;
    int32_t mKind = kStatic;
    bool mDetached = false;
    Actor* mOwner = nullptr;
    ERouterOutline mOutline;
    float mFactors[kFactorCount] = {};
    int32_t mQueryStamp = 0;
    int32_t mCellRange[4] = {0, 0, 0, 0};
    BLString mTerrainTypeName;

protected:
    // Shapes read with a larger id move the counter on.
    static void RaiseIDCounter(int32_t id);
};

class ECollisionVObject : public ECollisionObject {
public:
    explicit ECollisionVObject(EVirtualObject* object);
    ECollisionVObject() = default;

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    bool IsConcave() const override { return mConcave; }
    // The outline's ground-plane crossing with the height taken along the segment; true
    // when that height lies between the bounds' bottom and top.
    bool IntersectSegment(const VisVector_cl& a, const VisVector_cl& b, VisVector_cl* hit) override;
    bool ContainsPoint(const VisVector_cl& point) override;
    VisVector_cl GetBoundsMin() override { return mBoundsMin; }
    VisVector_cl GetBoundsMax() override { return mBoundsMax; }
    void DebugDraw(bool highlight) override;
    // Every corner of the box lies inside.
    bool ContainsBox(const EOrientedBox& box);

    VisVector_cl mBoundsMin{0, 0, 0, 1};
    VisVector_cl mBoundsMax{0, 0, 0, 1};
    bool mConcave = false;
};

class ECollisionBox : public ECollisionObject {
public:
    ECollisionBox(const VisVector_cl& halfExtents, const VisVector_cl& centre,
                  const VisMatrix3x3_cl& orientation, const VisVector_cl& localOffset,
                  const VisMatrix3x3_cl& localRotation, Actor* owner, bool detached);
    ECollisionBox();
    ECollisionBox(const ECollisionBox&) = default;
    // Copies every field of both levels (id, owner, cell range too); the copy is filed
    // nowhere and serves as a scratch box.
    ECollisionBox& operator=(const ECollisionBox&) = default;

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    const ERouterOutline& GetOutline() override;
    bool IsConcave() const override { return false; }
    bool IntersectSegment(const VisVector_cl& a, const VisVector_cl& b, VisVector_cl* hit) override;
    bool ContainsPoint(const VisVector_cl& point) override;
    VisVector_cl GetBoundsMin() override;
    VisVector_cl GetBoundsMax() override;
    void DebugDraw(bool highlight) override;

    // Placement from the owner's pose: an upright box only moves, others turn with R.
    void SetPlacement(const VisVector_cl& position, const VisMatrix3x3_cl& rotation, bool dirty);
    // The same centre and orientation written straight into the box: no stamp, no dirty
    // flag, cached bounds left alone. For the searches' inner loops.
    void SetPlacementFast(const VisVector_cl& position, const VisMatrix3x3_cl& rotation);
    void SetPosition(const VisVector_cl& position, bool dirty);
    void SetLocalOffset(const VisVector_cl& offset, bool dirty);
    void SetLocalRotation(const VisMatrix3x3_cl& rotation, bool dirty);
    void SetExtents(const VisVector_cl& halfExtents, bool dirty);
    // The outline from the box's eight corners (their convex hull in the ground plane).
    void RefreshOutline();
    // Against a box: the oriented-box test; against a volume by the volume-test mode.
    bool Intersects(ECollisionObject& other);

    EOrientedBox mBox;
    VisVector_cl mLocalOffset{0, 0, 0, 1};
    VisMatrix3x3_cl mLocalRotation;
    bool mOutlineDirty = true;
    int32_t mVolumeTestMode = 0;
    bool mUpright = false;
};

// The volume of the box MergeBoxes would make of a and b, with its half extents and
// (when the merge frame has an up axis) its footprint area.
float MergedBoxVolume(const ECollisionBox& a, const ECollisionBox& b, VisVector_cl& halfExtents,
                      float& footprint);
// A new box (the caller's) enclosing a and b, belonging to a's owner with a's factors; a
// and b stay as they are.
ECollisionBox* MergeBoxes(const ECollisionBox& a, const ECollisionBox& b);
