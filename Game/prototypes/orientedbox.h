#pragma once
// Oriented bounding box: a centre, three half sizes and a rotation whose columns are
// the box's axes in the world. A local point l is the world point centre + M l; a world
// point p has the local coordinates Mᵀ (p - centre).
//
// It is the geometric core of the route finder's box collision shape, of bridge
// install points and of the "which open house floor holds this object" test. Owners
// embed one of its two stored forms (archive or file, the same fields, no version):
//   extents x, y, z | centre x, y, z | 9 matrix floats in storage order |
//   bounds min x, y, z | bounds max x, y, z | bounding radius      (88 bytes in a file)

#include "Game/common/archive.h"
#include "platform/engine/vmath.h"

class BLFile;

class EOrientedBox : public ESerializable {
public:
    // The file form's size in bytes.
    static constexpr int kFileSize = 88;

    EOrientedBox();
    EOrientedBox(const VisVector_cl& extents, const VisVector_cl& centre, const VisMatrix3x3_cl& orientation);
    EOrientedBox(const EOrientedBox&) = default;
    EOrientedBox& operator=(const EOrientedBox&) = default;
    ~EOrientedBox() override = default;

    bool SerializeTo(EArchive& archive) override;
    // False when the archive ends before every field was read.
    bool SerializeFrom(EArchive& archive) override;
    // False when the file ends before every field was read (the fields read so far stay).
    virtual bool ReadFromFile(BLFile* file);
    virtual bool WriteToFile(BLFile* file);

    // Setters; each makes the cached world bounds stale.
    void SetCenter(const VisVector_cl& centre);
    void SetOrientation(const VisMatrix3x3_cl& orientation);
    void SetPose(const VisVector_cl& centre, const VisMatrix3x3_cl& orientation);
    // Also recomputes both bounding radii.
    void SetExtents(const VisVector_cl& extents);

    const VisVector_cl& GetExtents() const { return mExtents; }
    const VisVector_cl& GetCenter() const { return mCenter; }
    const VisMatrix3x3_cl& GetOrientation() const { return mOrientation; }
    float GetBoundingRadius() const { return mBoundingRadius; }
    float GetBoundingRadiusXY() const { return mBoundingRadiusXY; }
    bool AreBoundsValid() const { return mBoundsValid; }
    // The world bounds; callers run UpdateBounds first while they are stale.
    const VisVector_cl& GetBoundsMin() const { return mBoundsMin; }
    const VisVector_cl& GetBoundsMax() const { return mBoundsMax; }

    // Separating-axis test with a bounding-sphere pre-test; touching counts as overlap.
    bool Intersects(const EOrientedBox& other) const;
    // Inside, with 0.0001 of tolerance outward on each axis.
    bool Contains(const VisVector_cl& point) const;
    // The same over the first two axes only.
    bool ContainsXY(const VisVector_cl& point) const;
    // Within 0.01 of a face and within its rectangle (grown by 0.01).
    bool IsOnSurface(const VisVector_cl& point) const;
    // Distance from the box, 0 inside.
    float GetDistance(const VisVector_cl& point) const;
    // The world vector from the nearest point of the box to the point; zero inside.
    VisVector_cl& GetOutsideOffset(VisVector_cl& out, const VisVector_cl& point) const;
    // Does the segment touch the box? With hit given, also the entry point seen from
    // 'from' (from itself when it lies inside); false when no face plane is crossed.
    bool IntersectSegment(const VisVector_cl& from, const VisVector_cl& to, VisVector_cl* hit) const;
    // The world axis-aligned bounds of the eight corners.
    void UpdateBounds();
    // The face that points up (see ClassifyUpFace) and its area (-1 when none).
    int GetUpFace(float threshold) const;
    float GetUpFaceArea(float threshold) const;
    // The route finder's names for the same two questions.
    int GetUpAxis(float threshold) const { return GetUpFace(threshold); }
    float GetFootprintArea(float threshold) const { return GetUpFaceArea(threshold); }
    // GetOutsideOffset by the route finder's name.
    VisVector_cl GetExcessVector(const VisVector_cl& point) const {
        VisVector_cl out;
        return GetOutsideOffset(out, point);
    }
    // The twelve edges as debug lines.
    void DebugRender(int red, int green, int blue, float width) const;
    // Corner i (0..7) in the order the bounds and the drawing use.
    VisVector_cl GetCorner(int i) const;

    VisVector_cl mExtents;
    VisVector_cl mCenter;
    VisMatrix3x3_cl mOrientation;
    VisVector_cl mBoundsMin;
    VisVector_cl mBoundsMax;
    bool mBoundsValid = false;
    float mBoundingRadius = 0.0f;
    float mBoundingRadiusXY = 0.0f;

private:
    VisVector_cl ToLocal(const VisVector_cl& p) const {
        return mOrientation.TransformTransposed(p - mCenter);
    }
    void ComputeRadii();
};

// Which face of a box with this orientation points up: the axis whose world z is
// largest in size decides when it exceeds threshold (ties go to the earlier axis).
// 0 = +third axis up, 5 = -third, 1 = +second, 3 = -second, 4 = +first, 2 = -first;
// -1 when no axis is steep enough.
int ClassifyUpFace(const VisMatrix3x3_cl& orientation, float threshold);

// Where the segment a-b crosses a plane, given the ends' signed distances from it. Both
// ends must lie strictly on opposite sides: an end on the plane does not count.
bool SegmentPlaneCrossing(float distanceA, float distanceB, VisVector_cl a, VisVector_cl b,
                          VisVector_cl* out);
