#pragma once
// The search over open ground: a best-first search over a graph it grows while it runs.
// Nodes are the start, the target points, points just outside the corners of obstacles
// that blocked a move (approach points), door points of zone boxes and points inside
// water areas for boats. A candidate move between two nodes (a straight line, one curve
// or two curves with a change of gear) waits in the open list and is swept for
// collisions only when it comes out; a move that passes becomes a validated move, and the
// path is the chain of validated moves that ends at the target (or nearest to it).
//
// Flags besides the obstacle filter: 0x200 no detours (no approach, door or water
// points, no change of gear, one curve per change of heading); 0x1000 no turning model;
// 0x8000 no one-curve moves towards nodes without an arrival heading.

#include "Game/routefinder/collisionshapes.h"
#include "Game/routefinder/routersearch.h"
#include "Game/scene/curve.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

class Actor;
class EArchive;
class ECollisionObject;
class ERouterLocalSearch;

// Where the owner is at a point of the search.
struct SearchPose {
    VisVector_cl mPosition{0, 0, 0, 1};
    float mHeading = 0.0f;
    uint8_t mGear = 0; // 0 start, 1 forward, 2 reverse
};

struct SearchNode {
    virtual ~SearchNode() = default;

    int32_t mId = 0;
    std::set<int32_t> mNeighbours;
    ECollisionObject* mShape = nullptr; // the obstacle at whose corner the node lies
    int32_t mShapeId = 0;               // its shape id: the node's identity even after the shape is gone
    bool mSide = false;                 // walk direction: false to index + 1, true to index - 1
    int32_t mIndex = -1;                // corner index, or the door kind of door nodes
    int32_t mWalkCount = 0;             // corners walked to reach this one
    VisVector_cl mPosition{0, 0, 0, 1};
    float mArrivalHeading = 0.0f;
    bool mHasArrivalHeading = false;
    Actor* mZoneObject = nullptr; // the zone a door node belongs to
    int32_t mZoneId = -1;         // its actor id, -1 for none

    // id | neighbour count and ids | shape id | side | index | walk count | position |
    // arrival heading | has arrival heading | zone object id
    void SerializeTo(EArchive& archive) const;
    // The shape and the zone object are looked up by their ids (null when gone).
    bool SerializeFrom(EArchive& archive);
};

// The identity of a node for the approach-point map and the reached set. Plain nodes and
// nodes with an arrival heading all share (0, -1, -1, false). Shapes and zones are keyed
// by their ids, so the order repeats from run to run and survives saving.
struct ApproachPointKey {
    int32_t mShapeId = 0;
    int32_t mIndex = -1;
    int32_t mZoneId = -1;
    bool mSide = false;

    ApproachPointKey() = default;
    explicit ApproachPointKey(const SearchNode& node)
        : mShapeId(node.mShapeId), mIndex(node.mIndex), mZoneId(node.mZoneId), mSide(node.mSide) {}
    bool operator<(const ApproachPointKey& o) const;
    // shape id | index | side | zone object id
    void SerializeTo(EArchive& archive) const;
    bool SerializeFrom(EArchive& archive);
};

// A corner is probed once per key: per 80-unit cell and 0.2-radian heading step for
// vehicles, per 4-unit cell for other owners.
struct CornerProbeKey {
    VisVector_cl mPosition{0, 0, 0, 1};
    float mHeading = 0.0f;
    int32_t mShapeId = 0;
    int32_t mIndex = 0;
    bool mVehicle = false;
    bool operator<(const CornerProbeKey& o) const;
};

struct SearchItem {
    enum Type : int32_t { kStraight = 0, kOneCurve = 1, kTwoCurves = 2, kProbe = 3 };

    int32_t mType = kStraight;
    SearchPose mPose;
    int32_t mParent = 0; // the validated move this one continues; 0 from the start
    SearchNode* mStart = nullptr;
    SearchNode* mTarget = nullptr;
    int32_t mDepth = 0;
    float mCostBefore = 0.0f;
    float mCost = 0.0f;
    float mPriority = 0.0f;
    uint8_t mGear = 1;
    ECurve mCurve1;
    ECurve mCurve2;

    void SerializeTo(EArchive& archive) const;
    // The start and target nodes are resolved through the search's nodes.
    bool SerializeFrom(EArchive& archive, const ERouterLocalSearch& search);
};

struct SearchMove {
    uint8_t mGear = 1;
    ECurve mCurve;
    SearchPose mStart;
    SearchPose mEnd;

    void SerializeTo(EArchive& archive) const;
    bool SerializeFrom(EArchive& archive);
};

class ERouterLocalSearch : public ERouterSearch {
public:
    enum Flag : int32_t {
        kNoDetours = 0x200,
        kNoTurningModel = 0x1000,
        kNoOneCurveToFreeNodes = 0x8000,
    };

    ERouterLocalSearch(ERouterObject* owner, const VisVector_cl& startPosition,
                       const VisMatrix3x3_cl& startRotation, const ERouterTarget* target, int32_t flags);
    // For reading a saved search.
    ERouterLocalSearch();
    ~ERouterLocalSearch() override;

    // A work unit is an item validated, a piece of a move whose obstacles were gathered or a
    // pose tested against them: what a call costs follows those three. The budget is read
    // after every validated item, so a call validates at least one.
    int64_t Compute(int64_t budget) override;
    int32_t GetPath(ERouterPath& out) override;
    void DebugDraw() override;
    // The base form, then (only while computing) the graph, the open list, the moves and
    // the scalars; the chunk length, the corner probes and the blocking shape are not kept.
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    // The shape is about to be freed: nodes at its corners keep their place and key but
    // no longer walk round it; a search kept to it as its water area fails.
    void ForgetShape(const ECollisionObject* shape) override;
    void ForgetActor(const Actor* actor) override;

    // ---- graph (manoeuvres) ----
    // One node per target point, each a neighbour of the node; with connect, moves to
    // them from the start pose at once.
    void AddTargetNodes(SearchNode* node, bool connect);
    void Connect(SearchNode* from, SearchNode* to, const SearchPose& pose, int32_t parent, int32_t depth,
                 float cost, bool probe);

    // ---- validation ----
    int32_t ValidateMove(const SearchItem& item, SearchPose& end);
    // 0 an obstacle to test near the move, 1 ignore, 2 always keep.
    int ClassifyObstacle(ECollisionObject* shape) const;
    int32_t AddMove(int32_t parent, const SearchMove& move);

    // ---- approach and door points ----
    void AddApproachPoints(const SearchItem& item, ECollisionObject* shape);
    bool LinkApproachNode(const SearchItem& item, SearchNode* node, SearchNode* from, SearchNode* to);
    bool CheckWaterArea(const SearchItem& item, ECollisionBox& box,
                        const std::vector<ECollisionObject*>& shapes);
    bool RouteThroughDoor(SearchNode* from, SearchNode* to, const SearchPose& pose, int32_t parent,
                          int32_t depth, float cost);

    // ---- what tests and the debug drawing look at ----
    const std::vector<SearchItem>& GetOpenList() const { return mOpen; }
    const std::map<int32_t, std::unique_ptr<SearchNode>>& GetNodes() const { return mNodes; }
    SearchNode* GetStartNode() const { return mStartNode; }
    SearchNode* FindNode(int32_t id) const;
    const std::map<int32_t, SearchMove>& GetMoves() const { return mMoves; }
    const std::map<int32_t, int32_t>& GetParents() const { return mParents; }
    const ECollisionBox& GetCollisionBox() const { return mCollisionBox; }
    bool HasTurningModel() const { return mTurningModel; }
    bool TurnsOnTheSpot() const { return mTurnsOnSpot; }
    bool UsesCurves() const { return mUsesCurves; }
    bool HasTwoCurveManoeuvres() const { return mTwoCurves; }
    float GetManoeuvreLength() const { return mManoeuvreLength; }
    float GetBoxRadius() const { return mBoxRadius; }
    float GetCornerClearance() const { return mCornerClearance; }
    float GetCornerTolerance() const { return mCornerTolerance; }
    int32_t GetBlockingShape() const { return mBlockingShape; }
    int32_t GetBestMove() const { return mBestMove; }
    float GetBestDistance() const { return mBestDistance; }
    int32_t GetIterations() const { return mIterations; }
    // The work units done since the search started (not kept in a save game).
    int64_t GetWork() const { return mWork; }
    int32_t GetLargestOpenList() const { return mLargestOpen; }
    int32_t GetLargestNodeCount() const { return mLargestNodes; }
    const ECollisionObject* GetWaterArea() const { return mWaterArea; }
    float GetSampleStep() const { return mSampleStep; }
    float GetChunkLength() const { return mChunkLength; }
    // How often the owner was placed for a tested position (all searches together).
    static int64_t GetPlacementCount();

    // The node's key: the approach-point map's and the reached set's.
    static ApproachPointKey KeyOf(const SearchNode& node) { return ApproachPointKey(node); }
    // The program-wide node counter (the last id given).
    static int32_t GetLastNodeId();
    // Ids read from a save game are never handed out again.
    static void RaiseNodeCounter(int32_t id);

private:
    SearchNode* NewNode(const VisVector_cl& position);
    SearchNode* NewNode(const VisVector_cl& position, float arrivalHeading);
    SearchNode* NewDoorNode(const VisVector_cl& position, int32_t kind, Actor* zone);
    SearchNode* NewCornerNode(ECollisionObject* shape, bool side, int32_t index,
                              const VisVector_cl& position);
    SearchNode* NewWalkedNode(ECollisionObject* shape, bool side, int32_t index, int32_t walk,
                              const VisVector_cl& position);
    SearchNode* File(std::unique_ptr<SearchNode> node);
    void ReleaseNodes();
    void BuildPath(const std::vector<int32_t>& chain);

    // Items of the three shapes (costs and priority by the item rules) pushed on the heap.
    void PushStraight(SearchNode* from, SearchNode* to, const SearchPose& pose, int32_t parent, int32_t depth,
                      float cost, uint8_t gear, bool probe = false);
    void PushOneCurve(SearchNode* from, SearchNode* to, const SearchPose& pose, int32_t parent, int32_t depth,
                      float cost, uint8_t gear, const ECurve& curve);
    void PushTwoCurves(SearchNode* from, SearchNode* to, const SearchPose& pose, int32_t parent,
                       int32_t depth, float cost, uint8_t gear, const ECurve& first, const ECurve& second);
    void PushItem(SearchItem& item);
    // The fields every item shape shares; its cost starts at the cost before it, plus the
    // change penalty when the gear differs from the pose's.
    static SearchItem NewItem(int32_t type, SearchNode* from, SearchNode* to, const SearchPose& pose,
                              int32_t parent, int32_t depth, float cost, uint8_t gear);
    void ConnectForward(SearchNode* from, SearchNode* to, const SearchPose& pose, int32_t parent,
                        int32_t depth, float cost, bool probe, float a);
    void ConnectBackward(SearchNode* from, SearchNode* to, const SearchPose& pose, int32_t parent,
                         int32_t depth, float cost, bool probe, float a);
    void ConnectTurning(SearchNode* from, SearchNode* to, const SearchPose& pose, int32_t parent,
                        int32_t depth, float cost, bool probe, float a, float delta);
    void SideStepProbes(SearchNode* from, SearchNode* to, const SearchPose& pose, int32_t parent,
                        int32_t depth, float cost, float h);

    int32_t ValidateStraight(const SearchItem& item, SearchPose& end, bool probe);
    // One curve driven in the gear from pose (in: start, out: end); false on a collision.
    bool SweepCurve(const SearchItem& item, const ECurve& curve, uint8_t gear, SearchPose& pose);
    // The shapes near the piece from a to b, classified and thinned.
    void GatherPiece(const VisVector_cl& a, const VisVector_cl& b, float reach, const VisVector_cl* segA,
                     const VisVector_cl* segB, const ECurve* curve, std::vector<ECollisionObject*>& kept);
    // The owner placed at the pose, the box moved there and tested; false on a collision.
    bool TestPose(const SearchItem& item, SearchPose& pose, const std::vector<ECollisionObject*>& kept,
                  bool probe);

    VisVector_cl CornerPoint(ECollisionObject* shape, int32_t corner, float distance) const;
    // The point may be used: not outside the outer map boundary while the node and the
    // owner (where it stood when the search started) are inside it.
    bool InsideMapRule(const VisVector_cl& point, const VisVector_cl& node) const;
    bool ProbeOnce(const SearchPose& pose, const ECollisionObject* shape, int32_t index);
    bool IsVehicle() const;

    float mChunkLength = 100.0f;
    std::map<int32_t, std::unique_ptr<SearchNode>> mNodes;
    SearchNode* mStartNode = nullptr;
    std::vector<SearchItem> mOpen;
    std::map<ApproachPointKey, SearchNode*> mApproachPoints;
    SearchPose mStartPose;
    // The owner's place when the search started (when it was read back, for a saved one):
    // an owner that moves while its search runs must not change what the search finds, or
    // the path would depend on how the search was sliced over frames.
    VisVector_cl mOwnerStart{0, 0, 0, 1};
    std::map<int32_t, SearchMove> mMoves;
    std::map<int32_t, int32_t> mParents;
    std::set<ApproachPointKey> mReached;
    std::set<CornerProbeKey> mCornerProbes;
    int32_t mBlockingShape = -1;
    float mCornerClearance = 0.0f;
    float mCornerTolerance = 0.0f;
    int32_t mBestMove = 0;
    float mBestDistance = 1e30f;
    int32_t mBestDepth = 0;
    bool mTurningModel = false;
    bool mTurnsOnSpot = false;
    bool mUsesCurves = false;
    bool mTwoCurves = false;
    float mManoeuvreLength = 80.0f;
    float mBoxRadius = 0.0f;
    float mBoxHeightRadius = 0.0f;
    ECollisionBox mCollisionBox;
    ECollisionObject* mWaterArea = nullptr;
    float mSampleStep = 5.0f;
    int32_t mIterations = 0;
    int64_t mWork = 0;
    int32_t mLargestOpen = 0;
    int32_t mLargestNodes = 0;
};
