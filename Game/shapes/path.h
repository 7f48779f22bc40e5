#pragma once
// A named polyline drawn in the editor along which traffic and scripted objects drive
// (actor type 256). From its centre line it derives two lanes, one to each side, offset
// per segment; from a lane (or the centre line) it builds route paths of straight
// pieces and rounded corners for the movement code. It answers nearest-point questions,
// counts queued traffic on it, and stores itself in maps and save games.
//
// Map chunk (after the actor's): i32 version 263 | polygon file form | i32 type |
// f32 lane offset per point that starts a segment (not the last) | f32 speed |
// Loop paths with points: f32 lane offset of the last point | u8 delete at end |
// f32 corner cut | i32 collision mode. Older versions stop earlier (see the reader).

#include "Game/scene/actor.h"
#include "Game/scene/polygon.h"
#include "Game/shapes/pointvalues.h"

#include <map>
#include <vector>

class ERouterPath;

class EPath : public Actor {
public:
    static constexpr int32_t kMapChunkVersion = 263;

    enum PathType : int32_t {
        kForward = 0,
        kBackward = 1,
        kLoop = 2,
        kPingPong = 3,
    };
    enum CollisionMode : int32_t {
        kCollisionUnknown = -1, // maps older than the collision setting
        kCollisionIgnore = 0,
        kCollisionStop = 1,
        kCollisionUseRouter = 2,
    };
    // The lists FindNearestPoint and GetRoutePath measure against.
    enum NodeListKind : int {
        kCentreLine = 0,
        kOtherNodeSet = 1,
        kNodeSet = 2,
    };

    EPath();
    ~EPath() override;

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    bool WriteMapChunk(BLFile* file) override;
    bool ReadMapChunk(BLFile* file) override;
    // The editor's list of them: told of every one a map reader reads (null: nobody).
    using EditorListSink = void (*)(EPath* path);
    static void SetEditorListSink(EditorListSink sink);

    // ---- lanes ----
    // The lane that runs in path order and the other one (the route finder's
    // side-of-road setting decides which is which).
    EPolygon& GetNodeSet();
    EPolygon& GetOtherNodeSet();
    // Forward gives the node set, backward the other one; swapped for Backward paths.
    EPolygon& GetNodeSetForDirection(bool forward);
    // The offset of the segment that starts at point; a non-Loop path's last point
    // answers with its predecessor's. 0 without an entry.
    float GetLaneOffset(const EPolygonPoint* point) const;
    void SetLaneOffset(const EPolygonPoint* point, float offset);
    bool HasLaneOffset(const EPolygonPoint* point) const;

    // ---- points of the travel lane (zero vector when it is empty) ----
    VisVector_cl GetStartPoint();
    VisVector_cl GetEndPoint();
    // The n-th point counting from 1; the last one when n exceeds the count; the zero
    // vector for n < 1.
    VisVector_cl GetPointAt(int n);

    // ---- nearest queries ----
    // The centre point nearest in 3-D (the first on ties); -1 without points.
    int GetNearestPointIndex(const VisVector_cl& point);
    VisVector_cl GetNearestCentrePoint(const VisVector_cl& point);
    VisVector_cl GetNearestNodeSetPoint(const VisVector_cl& point, bool forward);
    // The point of the node set (with otherDirection the other node set) nearest to point,
    // segment by segment, with w = 1; the origin and a console line for an empty set.
    VisVector_cl GetClosestPoint(const VisVector_cl& point, bool otherDirection);
    // Distance to the centre line, other node set or node set (kind 0/1/2); 1e30 for
    // another kind.
    float FindNearestPoint(const VisVector_cl& point, int kind, VisVector_cl& direction, int& node);
    // Distance to the nearest segment of list (Loop paths include the closing one):
    // direction receives that segment's vector, node its end point's index. 1e30 and a
    // console line for an empty list; 1e30 when the list has no segment.
    float GetDistanceToNodeList(const EPolygon& list, const VisVector_cl& point, VisVector_cl& direction,
                                int& node);
    // The longest queue of traffic vehicles following this path along its node set;
    // position receives its front vehicle's position (see the source).
    int FindVehicleQueue(VisVector_cl& position);

    // ---- route paths (nodes with curves) ----
    void GetRoutePath(ERouterPath& routePath, int kind);
    void GetRoutePathFrom(ERouterPath& routePath, const VisVector_cl& position, bool forward);
    void BuildCurvePath(ERouterPath& routePath, const EPolygon& list, bool stopBeforeEnd, bool closed,
                        bool firstCorner);

    // ---- maintenance ----
    void RebuildNodeSets();
    // Rebuilds when the centre line changed (or with force) and gives every point that
    // starts a segment and has no lane offset its predecessor's, else its successor's,
    // else 200.
    void Refresh(bool force);
    void SetPathType(int type);
    void SetPoints(const EPolygon& points);
    // Editor drawing: the centre line, both lanes' route paths and point markers.
    void Draw(bool selected);

    EPolygon mPoints;
    EPolygon mLeftLane;
    EPolygon mRightLane;
    int32_t mPathType = kForward;
    int32_t mCollisionMode = kCollisionUseRouter;
    float mTravelSpeed = 5.0f;
    float mBezierOffset = 200.0f;
    bool mDeleteAtEnd = true;
    bool mPreferred = false;
    int mLastPointsChange;
    EPointValues mLaneOffsets;

private:
    // Reads the fields after the actor part; false when the chunk is cut short.
    bool ReadOwnChunk(BLFile* file);
    static std::vector<EPolygonPoint*> GetPointArray(const EPolygon& polygon);
    // The predecessor and successor of points[index] (wrapping for Loop paths); null
    // when missing.
    EPolygonPoint* GetPredecessor(const std::vector<EPolygonPoint*>& points, size_t index) const;
    EPolygonPoint* GetSuccessor(const std::vector<EPolygonPoint*>& points, size_t index) const;
    // Splits every segment longer than 4000 at its midpoint until none is (not the
    // closing one); true when a point was inserted.
    bool SplitLongSegments();
    VisVector_cl NearestOnList(const EPolygon& list, const VisVector_cl& point);
};

// The scene's path of that name nearest to position (by its centre line), letter case
// ignored; with prefix the name need only begin the path's name. Null and a console line
// when none has points.
EPath* FindNearestPath(const BLWString& name, const VisVector_cl& position, bool prefix);
EPath* FindNearestPath(const char* name, const VisVector_cl& position, bool prefix);
