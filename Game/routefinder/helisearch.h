#pragma once
// The helicopter's flight plan (search type 3): planar Bezier curves at cruise height
// round the flight obstacles (airborne helicopters and "noflight" areas), with a climbing
// curve when it stands on the ground and a landing curve when an arrival heading is
// wanted. Curve heights are heights above the terrain. Planned in one Compute; the graph
// is not kept, so a loaded search that was still computing plans afresh.
//
// Flags besides the base's: 0x40 an arrival heading is given, 0x80 no obstacles,
// 0x100 cruise at 1300 instead of 1000.
//
// Saved form: the common part, then vec3 start position | float start heading |
// float arrival heading | float clearance | bool arrival wanted | float start height |
// bool no-flight zone seen.

#include "Game/routefinder/routersearch.h"
#include "Game/scene/curve.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

class ECollisionObject;

struct ERouterHeliNode {
    int32_t mId = 0;
    std::set<int32_t> mSuccessors;
    const ECollisionObject* mShape = nullptr;
    int32_t mVertex = -1;
    VisVector_cl mPosition{0, 0, 0, 1};
    float mHeading = 0.0f;
};

class ERouterHeliSearch : public ERouterSearch {
public:
    enum Flag : int32_t {
        kArrivalHeading = 0x40,
        kNoObstacles = 0x80,
        kHighCruise = 0x100,
    };
    // Where the test hook is called: before the search loop, before the curve chain is
    // read back and before the path is assembled.
    enum Stage { kBeforeLoop, kBeforeChain, kBeforeBuild };
    struct QueueEntry {
        int32_t mFrom, mTo, mCurve, mParent;
    };

    ERouterHeliSearch(ERouterObject* owner, const VisVector_cl& startPosition,
                      const VisMatrix3x3_cl& startRotation, const ERouterTarget* target, int32_t flags,
                      float arrivalHeading);
    // For reading a saved search.
    ERouterHeliSearch();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    // The whole flight at once; the budget is not looked at, the work is kWholeSearchWork.
    int64_t Compute(int64_t budget) override;
    // The path for state 3; a failed search that met a no-flight zone answers 2.
    int32_t GetPath(ERouterPath& out) override;

    // Ground-plane distance of the curve's control polygon to the outline: 0 when a
    // control point but the last lies inside.
    static float CurveToOutlineDistance(const ECurve& curve, const class ERouterOutline& outline);

    float GetCruiseHeight() const { return (mFlags & kHighCruise) ? 1300.0f : 1000.0f; }
    float GetStartHeight() const { return mStartHeight; }
    float GetClearance() const { return mClearance; }
    bool HasSeenNoFlightZone() const { return mNoFlightSeen; }
    bool IsArrivalHeadingWanted() const { return mArrivalWanted; }
    float GetArrivalHeading() const { return mArrivalHeading; }
    // The chain of search curves the path was built from, in flight order.
    const std::vector<int32_t>& GetChain() const { return mChain; }
    // How many transition curves were tried before one fitted (take-off, landing).
    int GetTakeOffTries() const { return mTakeOffTries; }
    // The last computation's work: the curves taken from the queue, and the (curve,
    // obstacle) pairs where the obstacle blocked the curve. Every blocking obstacle of a
    // curve adds its detours, so the second grows with the curves times the obstacles
    // each one crosses.
    int GetCurvesTaken() const { return mCurvesTaken; }
    int GetBlockings() const { return mBlockings; }

    // Tests corrupt the search's maps through this hook.
    static std::function<void(ERouterHeliSearch&, Stage)>& TestHook();
    std::map<int32_t, ECurve>& Curves() { return mCurves; }
    std::map<int32_t, int32_t>& Parents() { return mParents; }
    std::map<int32_t, ERouterHeliNode>& Nodes() { return mNodes; }

private:
    void Plan();
    ERouterHeliNode& NewNode(const VisVector_cl& position, float heading, const ECollisionObject* shape,
                             int32_t vertex);
    int32_t AddCurve(const ECurve& curve);
    void AddDetours(const QueueEntry& entry, ECollisionObject* shape);
    // A take-off (from the start) or landing curve fitted to the curve: false when ten
    // ever shorter tries all collide.
    bool FitTransitionCurve(const ECurve& on, bool takeOff, float length, ECurve& out);
    ECurve MakeTransitionCurve(const ECurve& on, bool takeOff, float length) const;
    bool CheckTransitionCurve(const ECurve& curve, bool takeOff);
    bool BuildPath(int32_t last);
    void Finish(int32_t state);

    VisVector_cl mStart{0, 0, 0, 1};
    float mStartHeading = 0.0f;
    float mArrivalHeading = -1.0f;
    float mClearance = 0.0f;
    bool mArrivalWanted = false;
    float mStartHeight = 0.0f;
    bool mNoFlightSeen = false;

    // Planning state, emptied when the planning ends.
    std::map<int32_t, ERouterHeliNode> mNodes;
    std::map<int32_t, ECurve> mCurves;
    std::map<int32_t, int32_t> mParents;
    std::deque<QueueEntry> mQueue;
    std::set<std::pair<int32_t, int32_t>> mUsedCorners; // (shape id, vertex)
    std::vector<ECollisionObject*> mObstacles;
    // Each obstacle's outline box in the ground plane (min x, min y, max x, max y; none for
    // an outline without points), beside mObstacles, and the target's distance from the
    // outline once a curve asked for it.
    struct OutlineBox {
        float minX, minY, maxX, maxY;
        bool empty;
        bool targetKnown;
        float targetDistance;
    };
    std::vector<OutlineBox> mObstacleBoxes;
    int32_t mNextCurve = 0;
    float mMargin = 0.0f;
    VisVector_cl mT{0, 0, 0, 1};
    std::vector<int32_t> mChain;
    int mTakeOffTries = 0;
    int mCurvesTaken = 0, mBlockings = 0;
};
