#pragma once
// The street graphs the street search runs over: one for car streets, one for water
// streets. A graph holds the centre-line segments of its streets as they delivered them;
// a build cuts them into straight pieces (none longer than 1000), splits them where two
// cross in one plane, welds piece ends lying close together into nodes and turns every
// piece into an edge each way. There is no incremental update: every change with the
// rebuild option builds the whole graph again.
//
// Streets are kept ordered by their actor identifier so that node numbers repeat from run
// to run; a node's number is its index in the node array (the order nodes were made in).

#include "Game/prototypes/terraintype.h"
#include "platform/engine/vmath.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class Actor;
class ERouterGrid;
class EStreet;

struct ERouterStreetSegment {
    VisVector_cl mStart{0, 0, 0, 1};
    VisVector_cl mEnd{0, 0, 0, 1};
    float mWidth = 0.0f;
    // The street's terrain type (a copy: the street may go while a piece still has it).
    ETerrainType mTerrain;
};

class ERouterStreetEdge {
public:
    // Target, width and terrain as given; from and to the two node positions; the speed
    // factors are the mean area factors sampled every 50 units (1 where none counted).
    void Init(int32_t target, float width, const ETerrainType& terrain, const VisVector_cl& from,
              const VisVector_cl& to, ERouterGrid* areas);
    void ComputeSpeedFactors(ERouterGrid* areas);

    // The street's terrain lets the class pass.
    bool IsPassable(int terrainClass) const { return mTerrain.GetFactor(terrainClass) > 0.0f; }
    float GetTravelTime(int terrainClass) const { return mLength / mSpeedFactors.GetFactor(terrainClass); }
    float GetLength() const { return mLength; }

    int32_t mTarget = -1;
    float mWidth = 0.0f;
    float mLength = 0.0f;
    ETerrainType mTerrain;
    VisVector_cl mFrom{0, 0, 0, 1};
    VisVector_cl mTo{0, 0, 0, 1};
    ETerrainType mSpeedFactors;
};

class ERouterStreetNode {
public:
    explicit ERouterStreetNode(const VisVector_cl& position) : mPosition(position) {}
    // Nothing when the node has an edge to that target already (the first piece wins).
    void AddEdge(int32_t target, float width, const ETerrainType& terrain, const VisVector_cl& to,
                 ERouterGrid* areas);

    VisVector_cl mPosition;
    std::vector<ERouterStreetEdge> mEdges;
};

// One edge of the search form: its target (-1 when the edge cannot be taken) and the cost
// of taking it.
struct ERouterStreetStep {
    int32_t mTarget = -1;
    float mCost = 0.0f;
};

class ERouterStreetGraph {
public:
    // kind 0: car streets ("ST_CARSTREET"), 1: water streets ("ST_WATERSTREET").
    explicit ERouterStreetGraph(int kind);
    ~ERouterStreetGraph();
    ERouterStreetGraph(const ERouterStreetGraph&) = delete;
    ERouterStreetGraph& operator=(const ERouterStreetGraph&) = delete;

    // The grid whose volumes give the edges' speed factors (none: factor 1 everywhere).
    void SetAreaGrid(ERouterGrid* areas) { mAreas = areas; }

    bool HasStreet(const Actor* street) const;
    // A street already held keeps its stored segments. An actor of the street type that is
    // no EStreet is held without segments.
    void AddStreet(Actor* street, bool rebuild);
    // The stored segments are replaced by fresh ones (added when absent).
    void UpdateStreet(Actor* street, bool rebuild);
    void RemoveStreet(const Actor* street, bool rebuild);
    void Build();
    void Clear();
    // Every street of the scene of this graph's kind, then one build (the same graph as a
    // build after each street).
    void RebuildFromScene();
    // Every node reachable from node 0 over any edge; true without nodes.
    bool CheckConnected() const;
    void DebugDraw() const;

    // The segments of a street in centre-line order; none below two points. Points that are
    // not finite numbers end a street's segments there.
    static std::vector<ERouterStreetSegment> GetStreetSegments(const EStreet& street);
    static std::vector<ERouterStreetSegment> GetStreetSegments(const Actor* street);

    int GetKind() const { return mKind; }
    const char* GetKindName() const { return mKind == 0 ? "ST_CARSTREET" : "ST_WATERSTREET"; }
    bool IsConnected() const { return mConnected; }
    int GetNodeCount() const { return int(mNodes.size()); }
    const ERouterStreetNode& GetNode(int i) const { return *mNodes[size_t(i)]; }
    const std::vector<ERouterStreetSegment>& GetPieces() const { return mPieces; }
    int GetStreetCount() const { return int(mStreets.size()); }
    // The end-point table's size (it grows past 10000 points for large graphs).
    size_t GetEndPointCapacity() const { return mEndPoints.size(); }

    // The search form: the edges of node n are the steps GetFirstStep(n) up to
    // GetFirstStep(n + 1), in the order of its mEdges. A step list holds, for one terrain
    // class, each edge's length (cost mode 0, any mode but 1) or travel time (mode 1), with
    // target -1 where the class cannot pass or the target is no node. Made on first use after
    // each build; null for a class outside the classes.
    int32_t GetFirstStep(int node) const { return mFirstStep[size_t(node)]; }
    const std::vector<ERouterStreetStep>* GetSteps(int terrainClass, int costMode) const;

    // The edge grid: square cells of GetEdgeCellSize() in the ground plane, each listing the
    // edges (node, index in its mEdges) whose bounding boxes meet it. GetEdgeCell gives the
    // cell of a point (a point off the grid takes the nearest cell) and how far the point
    // lies inside it from its nearest side (0 off the grid); every cell at ring r around it
    // (r cells away in x or y) lies at least (r - 1) * size + that margin from the point.
    // No cells without nodes.
    int GetEdgeCellsX() const { return mEdgeCellsX; }
    int GetEdgeCellsY() const { return mEdgeCellsY; }
    void GetEdgeCell(const VisVector_cl& point, int& x, int& y, float& margin) const;
    // The edges of cell (x, y); none outside the grid.
    std::pair<const std::pair<int32_t, int32_t>*, const std::pair<int32_t, int32_t>*>
    GetCellEdges(int x, int y) const {
        if (x < 0 || y < 0 || x >= mEdgeCellsX || y >= mEdgeCellsY) return {nullptr, nullptr};
        const size_t cell = size_t(y) * size_t(mEdgeCellsX) + size_t(x);
        return {mCellEdges.data() + mFirstCellEdge[cell], mCellEdges.data() + mFirstCellEdge[cell + 1]};
    }
    float GetEdgeCellSize() const { return mEdgeCell; }

private:
    struct StreetLess {
        bool operator()(const Actor* a, const Actor* b) const;
    };
    void SplitSegments();
    void BuildNodes();
    void BuildSearchForm();

    int mKind = 0;
    std::map<const Actor*, std::vector<ERouterStreetSegment>, StreetLess> mStreets;
    std::vector<ERouterStreetSegment> mPieces;
    std::vector<std::unique_ptr<ERouterStreetNode>> mNodes;
    bool mConnected = false;
    ERouterGrid* mAreas = nullptr;
    // Reused by every build; filled with (0, 0, 0, 1) once.
    std::vector<VisVector_cl> mEndPoints;

    std::vector<int32_t> mFirstStep{0};
    // Per cost mode (0 length, 1 travel time) and terrain class; empty until asked for.
    mutable std::vector<ERouterStreetStep> mSteps[2][ETerrainType::kClassCount];
    mutable bool mStepsMade[2][ETerrainType::kClassCount] = {};
    // The edge grid: mEdgeCellsX x mEdgeCellsY cells from (mEdgeOriginX, mEdgeOriginY),
    // each a run of mCellEdges from mFirstCellEdge.
    float mEdgeOriginX = 0.0f, mEdgeOriginY = 0.0f, mEdgeCell = 1.0f;
    int mEdgeCellsX = 0, mEdgeCellsY = 0;
    std::vector<int32_t> mFirstCellEdge;
    std::vector<std::pair<int32_t, int32_t>> mCellEdges;
};
