#pragma once
// The map's general outline shape: an ordered list of 3-D points forming a closed
// polygon or an open polyline. Streets, triggers, virtual objects, stopping-point
// areas, ambient polygons, paths, the map bounds and editor tools own polygons for
// area tests, distances to the outline, segment crossings and drawing. The area tests
// work in the ground plane (x, y); z is height.
//
// File form (little-endian):
//   u32 version 258 | i32 n | n x (x, y, z) f32 | u8 closed | u8 r, g, b |
//   bounds min x, y, z f32 | bounds max x, y, z f32              = 36 + 12n bytes
// (versions up to 257 lack the closed byte, versions up to 256 the bounds).
// Archive form: unsigned n | n x 3 floats | bool closed | 3 unsigned chars | 2 vectors.

#include "platform/engine/vmath.h"
#include "re_dodeziz/array.h"
#include "re_dodeziz/list.h"

#include <vector>

class BLFile;
class EArchive;
class EPolygon;

struct EPolygonPoint {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    bool mSelected = false; // the editor's selection mark
    int mPointID = 0;       // identifier within the polygon

    VisVector_cl GetPosition() const { return VisVector_cl(x, y, z); }
};

// Records an undoable editing step of a polygon before it changes. The editor installs
// one while it runs; without one (in the game) nothing is recorded.
using EPolygonUndoRecorder = void (*)(EPolygon* polygon, const char* action);

class EPolygon {
public:
    // The newest file form version; newer ones are refused.
    static constexpr uint32_t kFileVersion = 258;

    EPolygon();
    virtual ~EPolygon();
    EPolygon(const EPolygon&) = delete;
    EPolygon& operator=(const EPolygon&) = delete;

    // The outline, with each point's index as text; markers adds a box per point.
    virtual void DebugRender(bool markers);
    // A new point at the back (or the front with atFront).
    virtual EPolygonPoint* AddPoint(float x, float y, float z, bool atFront);
    virtual EPolygonPoint* AddPoint(const VisVector_cl& position, bool atFront);
    // With two or more points: a new point into the nearest edge, behind the edge's first
    // point; else AddPoint at the back.
    virtual EPolygonPoint* InsertPoint(float x, float y, float z);
    virtual EPolygonPoint* InsertPoint(const VisVector_cl& position);
    // A new point directly behind after; null when after is not one of this polygon's.
    virtual EPolygonPoint* InsertPointAfter(EPolygonPoint* after, float x, float y, float z);
    virtual EPolygonPoint* InsertPointAfter(EPolygonPoint* after, const VisVector_cl& position);
    virtual bool WriteToFile(BLFile* file);
    // Appends the stored points. False for a newer version ("Invalid polygon version",
    // nothing changed), a point count the file cannot hold, or a file cut short.
    virtual bool ReadFromFile(BLFile* file);
    virtual bool SerializeTo(EArchive& archive);
    // Appends the stored points; false when the archive ends early.
    virtual bool SerializeFrom(EArchive& archive);

    // Releases every point; bounds, next identifier, closed flag and colour stay.
    void Clear();
    // Replaces the points by copies of source's (positions, marks, identifiers) and takes
    // its bounds; closed flag, colour, undo switch and next identifier stay.
    void CopyPoints(const EPolygon& source);
    void SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    void SetPointSelected(EPolygonPoint* point, bool selected);
    void ClearPointMarks();

    // Even-odd rule in x-y, half-open edges: a point on a left or lower edge is inside,
    // one on a right or upper edge outside. An open polyline contains nothing.
    bool ContainsPoint(float x, float y) const;
    // The x of every place where the outline crosses the line at y, sorted, with the same
    // edge rule as ContainsPoint: a point (x, y) is inside when an odd number of them lie
    // above x. A painter asks once per row instead of once per point.
    void RowCrossings(float y, std::vector<float>& out) const;
    // 2-D distance to the outline (the closing edge always counts); 0 inside unless
    // outlineOnly. nearest receives the nearest outline point (z 0).
    float GetDistance(const VisVector_cl& position, bool outlineOnly, VisVector_cl* nearest) const;
    // As GetDistance, with the nearest edge's start, the side of it the position lies on
    // and its index. Without wrap the closing edge is left out and the ends of the line
    // do not attract (1,000,000 beyond them).
    float GetEdgeDistance(const float* position, VisVector_cl& edgeStart, bool& leftSide, bool outlineOnly,
                          bool wrap, unsigned* edgeIndex) const;
    // The first edge (list order) within 'within' of the position, else the nearest.
    bool FindEdgeWithin(const VisVector_cl& position, EPolygonPoint& first, EPolygonPoint& second,
                        float within) const;
    bool FindNearestEdgeIndex(const VisVector_cl& position, int& first, int& second, float within) const;
    bool FindNearestEdge(const VisVector_cl& position, float& distance, EPolygonPoint& first,
                         EPolygonPoint& second) const;
    // The point nearest to the segment from-to within maxDistance (3-D), or null.
    EPolygonPoint* PickPoint(const VisVector_cl& from, const VisVector_cl& to, float maxDistance) const;
    EPolygonPoint* PickPoint(const VisVector_cl& from, const VisVector_cl& to) const {
        return PickPoint(from, to, 40.0f);
    }
    EPolygonPoint* FindNearestPointExcept(const VisVector_cl& position, const EPolygonPoint* skip) const;
    EPolygonPoint* FindNearestPointExcept(const VisVector_cl& position, const EPolygonPoint* skip1,
                                          const EPolygonPoint* skip2) const;
    // The nearest point within 20 units, or null.
    EPolygonPoint* FindPointNear(float x, float y, float z) const;
    // The nearest crossing (parameter t along the segment) with an edge; the closing edge
    // always counts.
    bool FindFirstEdgeCrossing(float x1, float y1, float x2, float y2, float& t, int& edge) const;
    // Appends every crossing and sorts all entries by parameter; true when edges grew.
    bool CollectEdgeCrossings(float x1, float y1, float x2, float y2, BLArray<float>& params,
                              BLArray<int>& edges) const;
    VisVector_cl& GetCenter(VisVector_cl& out) const;
    bool IsCounterClockwise() const;
    // Sum of the 3-D distances of consecutive points, without the closing edge.
    float GetLength() const;
    void GetExtentXY(float& width, float& depth) const;
    void UpdateBounds();
    // After the points were moved from outside: the bounds anew and one change more, so
    // that what is built from the outline rebuilds.
    void Update();
    // Refill target with this outline moved inwards / outwards along each corner's
    // bisector by distance.
    void ShrinkInto(float distance, EPolygon* target) const;
    void GrowInto(float distance, EPolygon* target) const;

    int GetPointCount() const { return mPointList.GetCount(); }
    // The point at a list index, null outside.
    EPolygonPoint* GetPoint(int index) const;
    bool IsClosed() const { return mClosed; }
    void SetClosed(bool closed) { mClosed = closed; }
    int GetChangeCount() const { return mChangeCount; }
    int GetNextPointID() const { return mNextPointID; }
    const VisVector_cl& GetBoundsMin() const { return mBoundsMin; }
    const VisVector_cl& GetBoundsMax() const { return mBoundsMax; }
    // The highest z of the points (-1e30 without points).
    float GetHighestZ() const;

    // ---- the editor's steps (each records its undo entry first) ----
    // Removes that record; the change count rises even when it is not one of ours.
    void RemovePoint(EPolygonPoint* point);
    // Removes the point nearest to the position when it lies within 20 units.
    void RemovePointNear(const VisVector_cl& position);
    void RemovePointNear(float x, float y, float z);
    void Move(float dx, float dy, float dz);
    // About the centre, counter-clockwise seen from above for positive angles.
    void Rotate(float degrees);
    void MovePoint(EPolygonPoint* point, float dx, float dy, float dz);
    // A midpoint into every edge (the closing one when closed); smooth bends each midpoint
    // outwards by the turn of its neighbouring edges.
    void Subdivide(bool smooth);
    // Drops every point closer than about 5.5 units to the line between its neighbours
    // (the first point stays).
    void Optimize();
    // Each point onto the highest floor of the scene's grid below 32000, plus offset.
    void ToFloor(float offset);
    // Each point onto the first collision a vertical line through it meets, plus offset;
    // points over nothing stay.
    void ToGround(float offset);
    // Every point to the centre's height.
    void Flatten();

    // A recorder that replaces the editor's undo entries (tests); null: while the editor
    // runs each step pushes an EPolygonUndoEntry onto the undo history.
    static void SetUndoRecorder(EPolygonUndoRecorder recorder);
    static EPolygonUndoRecorder GetUndoRecorder();

    BLList<EPolygonPoint*> mPointList;
    bool mClosed = true;
    bool mRecordUndo = true;
    VColorRef mColor{255, 255, 255, 255};
    VisVector_cl mBoundsMin;
    VisVector_cl mBoundsMax;
    int mChangeCount = 0;
    int mNextPointID = 0;

protected:
    // Records the step under the action name when the editor runs and recording is on.
    void RecordUndo(const char* action);

private:
    static bool IsEditorRunning();
    void PushUndoEntry(const char* action);
    void ForgetUndoEntries();
    void UnlinkPoint(BLListNode<EPolygonPoint*>* node);
    void WidenBoundsZ(float z);
    EPolygonPoint* MakePoint(const VisVector_cl& position);
    void WidenBounds(const EPolygonPoint& p);
    void ResetBounds();
    void ReleasePoints();
    // New positions along the corners' bisectors (shrink or grow), then refill target.
    void OffsetInto(float distance, bool shrink, EPolygon* target) const;
};

// The 3-D distance of two points; 1e30 when either is null.
float PointDistance(const VisVector_cl* a, const VisVector_cl* b);
// True when c lies left of (or on) the line a-b in x-y; false when any pointer is null.
bool IsPointLeftOfLine(const float* a, const float* b, const float* c);
