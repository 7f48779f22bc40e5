#pragma once
// The search over a street graph (search type 2): the start and the target are attached
// to the nearest place on the graph, the shortest node chain between them is found, its
// points are moved to the driving side and a path of straight pieces joined by corner
// curves is made. It finishes in the first Compute.
//
// Flags besides the base's: 0x20000 the exact start and target positions begin and end
// the point list; 0x40000 the path cost (travel time) is worked out.
//
// Saved form: the common part, then i32 start attachment kind | i32 start node A |
// i32 start node B | i32 target attachment kind | i32 target node A | i32 target node B |
// i32 graph kind | i32 cost mode | float path cost.

#include "Game/routefinder/routersearch.h"
#include "Game/routefinder/streetclosure.h"

#include <vector>

class ERouterStreetGraph;

class ERouterStreetSearch : public ERouterSearch {
public:
    enum Flag : int32_t {
        kExactEnds = 0x20000,
        kPathCost = 0x40000,
    };
    enum Attachment : int32_t { kNone = 0, kAtNode = 1, kOnEdge = 2 };
    // Where a point meets the graph: a node (A) or an edge from A to B.
    struct Place {
        int32_t mKind = kNone;
        int32_t mA = -1;
        int32_t mB = -1;
    };

    ERouterStreetSearch(ERouterObject* owner, const VisVector_cl& startPosition,
                        const VisMatrix3x3_cl& startRotation, const ERouterTarget* target, int32_t flags,
                        int32_t graphKind, int32_t costMode);
    // For reading a saved search.
    ERouterStreetSearch();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    // The whole search at once; the budget is not looked at, the work is kWholeSearchWork.
    int64_t Compute(int64_t budget) override;
    int32_t GetPath(ERouterPath& out) override;
    void DebugDraw() override;

    // The place of the graph nearest to the point: the edge whose closest point scores
    // least (its 3-D distance, plus ten times the height difference above 100).
    static Place AttachToGraph(const ERouterStreetGraph& graph, const VisVector_cl& point);
    // The offset of the street point at an inner node P between Q and R by the street
    // mode (q4_rf_streetmode): 0 crossing of the offset lines in the ground plane, 1 the
    // same by the direction form, 2 the mean side, 3 the outgoing side, others none.
    VisVector_cl GetCornerOffset(int mode, const VisVector_cl& q, const VisVector_cl& p,
                                 const VisVector_cl& r, float widthIn, float widthOut, float widthNext) const;
    // The side vector of a direction: left of it with left-hand traffic, else right.
    VisVector_cl Side(const VisVector_cl& direction) const;

    // The lanes found closed: an edge whose direction is within 45 degrees of a closure's
    // heading and whose carriageway holds its place costs kClosedLaneCost more. Not saved (a
    // loaded search plans as if nothing were closed).
    void SetClosures(std::vector<EStreetClosure> closures) { mClosures = std::move(closures); }
    bool IsClosed(const ERouterStreetGraph& graph, int32_t from, int32_t to) const;
    static constexpr float kClosedLaneCost = 1.0e6f;

    const Place& GetStartPlace() const { return mStart; }
    const Place& GetTargetPlace() const { return mTargetPlace; }
    const std::vector<int32_t>& GetChain() const { return mChain; }
    const std::vector<VisVector_cl>& GetPoints() const { return mPoints; }
    float GetPathCost() const { return mPathCost; }
    int32_t GetGraphKind() const { return mGraphKind; }
    int32_t GetCostMode() const { return mCostMode; }

private:
    void Search();
    // The width of the edge from node a to node b; 0 (and a console line) without one.
    float EdgeWidth(const ERouterStreetGraph& graph, int32_t a, int32_t b) const;
    bool FindChain(const ERouterStreetGraph& graph);
    void MakePoints(const ERouterStreetGraph& graph);
    void BuildPath();

    Place mStart;
    Place mTargetPlace;
    int32_t mGraphKind = 0;
    int32_t mCostMode = 0;
    float mPathCost = 0.0f;
    bool mLeftHandTraffic = false;
    std::vector<int32_t> mChain;
    std::vector<VisVector_cl> mPoints;
    std::vector<EStreetClosure> mClosures;
};
