#pragma once
// The scene's spatial index and ground model. The square world (x and y from -16384 to
// +16384) is cut into W x W cells of 128 units (W = 256). Each cell lists the actors
// whose boxes touch it; queries list the actors of given kinds near a place, each once.
// A lattice of (W + 1) x (W + 1) nodes, one at each cell's lower-left corner, holds
// surface heights (vertical ray casts against the world, raised by liquids), obstacle
// heights (virtual floors) and flags; walkable floor triangles of object models, one
// ambient-sound mask per cell and the per-cell area labels complete it.
//
// Map chunk "SceneGrid": u32 version 256 | u32 W | W x W area bytes (row-major).
// Save form: int W | blob (int32 W x W, the area bytes) | int query counter.
//
// The query results live in one shared list that the next query replaces: callers
// that query again while walking a result copy it first.

#include "platform/engine/vmath.h"
#include "re_dodeziz/array.h"
#include "re_dodeziz/list.h"

#include <cstdint>
#include <memory>
#include <vector>

class Actor;
class BLFile;
class BLString;
class EArchive;
class EPolygon;

// The floor triangles of an actor that carries walkable floors (open houses, plain
// objects whose prototype asks for it): three world-space corners per triangle. False
// when the actor has none. Installed by the object code; without one no floors register.
using EFloorTriangleSource = bool (*)(Actor* actor, std::vector<VisVector_cl>& corners);

class ESceneGrid {
public:
    static constexpr float kWorldSize = 32768.0f;
    static constexpr float kHalfWorld = 16384.0f;
    static constexpr float kCellSize = 128.0f;
    static constexpr int W = int(kWorldSize / kCellSize);
    static constexpr uint32_t kMapChunkVersion = 256;

    // Node flags.
    enum : uint8_t {
        kFootprint = 0x01,
        kStale = 0x02,
        kVisible = 0x04,
        kWater = 0x08,
        kDust = 0x10,
    };

    struct Node {
        VisVector_cl normal{0, 0, 1, 1};
        float surfaceHeight = -780.0f;
        float obstacleHeight = -1e30f;
        uint8_t flags = kStale;
    };

    struct FloorTriangle {
        VisVector_cl p[3];
    };

    ESceneGrid();
    ~ESceneGrid();
    ESceneGrid(const ESceneGrid&) = delete;
    ESceneGrid& operator=(const ESceneGrid&) = delete;

    // ---- registration ----
    void AddActor(Actor* actor);
    // False only when the actor is registered, force is clear and its cells did not change.
    bool RemoveActor(Actor* actor, bool force);

    // ---- actor queries (results in GetResult / GetResultCount) ----
    bool FindActorsNearActor(Actor* actor, float margin, uint32_t mask);
    bool FindActorsInSquare(float x, float y, float z, float r, uint32_t mask);
    // The dust effect a moving unit raises at the point: the file of the first area within
    // 10 of it that carries dust, empty when the areas there carry none. False when no area
    // lies there at all (a unit keeps what it raised). Needs the point's dust flag first.
    bool FindAreaDustEffect(const VisVector_cl& position, BLString& effectFile);
    bool FindActorsInRect(float x, float y, float width, float height, uint32_t mask);
    bool FindVisibleActors(uint32_t mask);
    bool FindFirstActorInSquare(float x, float y, float z, float r, uint32_t mask);
    int GetResultCount() const { return mResultCount; }
    Actor* GetResult(int index) const { return mResults[index]; }
    Actor* const* GetResults() const { return mResults.GetData(); }
    int GetResultCapacity() const { return mResults.GetCapacity(); }

    // ---- ground ----
    float GetSurfaceHeight(float x, float y);
    float GetObstacleHeight(float x, float y);
    float GetTopHeight(const VisVector_cl& p);
    float GetFloorHeight(const VisVector_cl& p);
    const Node& GetNodeAt(float x, float y);
    uint8_t GetNodeFlags(float x, float y) const;
    bool IsVisibleAt(const VisVector_cl& p) const;
    bool InvalidateHeights(float x, float y, float z, float r);
    void RecomputeHeights();
    void RecomputeHeightsInSquare(float x, float y, float z, float r);
    void RecomputeHeightsInCells(int minCol, int minRow, int maxCol, int maxRow);
    bool IsInsideVirtualObject(float x, float y, float z, bool ignoreHeight);
    // 0 dry, 1 all water, 2 mixed (or a cell holding more than one actor).
    int GetWaterState(float x, float y, float r);
    void RefreshWaterFlags();
    void MarkWaterFlags();

    // ---- visible area ----
    // 0 when no corner moved by 128 units or more since the last call.
    int SetVisibleArea(const VisVector_cl& p1, const VisVector_cl& p2, const VisVector_cl& p3,
                       const VisVector_cl& p4);
    // Over the visible nodes: their count, those whose cell holds a burning fire object,
    // and per ambient bit k the number whose cell's mask has k (counts has 32 entries).
    void CountVisible(int* counts, int& visibleCells, int& burningCells) const;

    // ---- ambient masks ----
    void ClearAmbientBits();
    // ORs bits into / clears them from every cell of the outline's bounding rectangle
    // whose lower-left corner lies inside it.
    void AddAmbientPolygon(const EPolygon& polygon, uint32_t bits);
    void RemoveAmbientPolygon(const EPolygon& polygon, uint32_t bits);
    uint32_t GetAmbientBits(int col, int row) const {
        return InGrid(col, row) ? mAmbientBits[CellIndex(col, row)] : 0;
    }

    // ---- floors ----
    // The highest registered floor at or below p.z under (x, y); -1e30 when none.
    float GetRegisteredFloorHeight(float x, float y, float z) const;
    bool HasFloors(Actor* actor) const;
    // The registered (enlarged) floor triangles of an actor; empty when none.
    std::vector<FloorTriangle> GetFloorTriangles(Actor* actor) const;
    static void SetFloorTriangleSource(EFloorTriangleSource source);
    static EFloorTriangleSource GetFloorTriangleSource();

    // ---- stored forms ----
    bool WriteMapChunk(BLFile* file);
    bool ReadMapChunk(BLFile* file);
    bool SerializeTo(EArchive& archive);
    bool SerializeFrom(EArchive& archive);
    void Reset();
    void DrawDebug() const;

    // ---- areas and their fill stack ----
    // Cell labels: 1..250 land areas, 253 water, 254 blocked (or land no area claimed),
    // 255 outside the map's outer boundary (and outside the grid).
    uint8_t* GetAreas() { return mAreas.get(); }
    // Recomputes every label from the map's boundary, water, static obstacles and the
    // bridge install points' banks (which take their area numbers); always true.
    bool BuildAreas();
    uint8_t GetArea(int col, int row) const;
    uint8_t GetAreaAt(const VisVector_cl& p) const;
    // The land area of p's cell, else of the nearest land cell within 50 rings (greater
    // column, smaller column, greater row, smaller row, then the diagonals); else the
    // cell's own label.
    uint8_t FindNearestArea(const VisVector_cl& p) const;
    bool PushFill(int value);
    bool PopFill(int& value);

    // ---- cells and nodes ----
    // Truncated toward zero; positions far outside the world (or not numbers) give an index
    // well outside the grid instead of an undefined conversion.
    static int ToIndex(float v) { return TruncateIndex((v + kHalfWorld) * 0.0078125f); }
    static int TruncateIndex(float f) {
        return f > -1e6f && f < 1e6f ? int(f) : (f >= 1e6f ? 1000000 : -1000000);
    }
    static float NodeCoord(int index) { return float(index) * kCellSize - kHalfWorld; }
    const BLList<Actor*>& GetCell(int col, int row) const { return mCells[CellIndex(col, row)]; }
    Node& GetNode(int col, int row) { return mNodes[NodeIndex(col, row)]; }
    int GetQueryCounter() const { return mQueryCounter; }
    const VisVector_cl& GetVisibleQuadPoint(int i) const { return mVisibleQuad[i]; }
    void GetVisibleRange(int& minCol, int& minRow, int& maxCol, int& maxRow) const {
        minCol = mVisibleMinCol, minRow = mVisibleMinRow, maxCol = mVisibleMaxCol, maxRow = mVisibleMaxRow;
    }
    bool IsTestingVirtualObjects() const { return mTestingVirtualObjects; }

private:
    struct CellRange {
        int minCol, minRow, maxCol, maxRow;
    };
    struct FloorEntry {
        Actor* actor;
        std::vector<std::unique_ptr<FloorTriangle>> triangles;
    };

    static int CellIndex(int col, int row) { return col + row * W; }
    static int NodeIndex(int col, int row) { return col + row * (W + 1); }
    static bool InGrid(int col, int row) { return col >= 0 && col < W && row >= 0 && row < W; }
    // Clamped cell range of [minX..maxX] x [minY..maxY]; false when empty.
    static bool GetCellRange(float minX, float minY, float maxX, float maxY, CellRange& out);
    void CastNode(int col, int row);
    void RefreshCell(int col, int row);
    void ResetNodes();
    void BeginQuery();
    void AppendResult(Actor* actor);
    bool QueryRange(const CellRange& range, uint32_t mask);
    void ApplyAmbient(const EPolygon& polygon, uint32_t bits, bool add);
    // Gives the 4-connected unassigned cells around (col, row) the label.
    void FillArea(int col, int row, uint8_t label);
    void MarkWater();
    void AddFloors(Actor* actor);
    void RemoveFloors(Actor* actor);
    static int BucketIndex(float v);

    std::unique_ptr<BLList<Actor*>[]> mCells;
    std::unique_ptr<Node[]> mNodes;
    std::unique_ptr<uint32_t[]> mAmbientBits;
    std::unique_ptr<uint8_t[]> mAreas;
    std::vector<std::vector<FloorTriangle*>> mFloorBuckets;
    std::vector<FloorEntry> mFloorEntries;
    std::unique_ptr<int[]> mFillStack;
    int mFillTop = 0;
    BLArray<Actor*> mResults;
    int mResultCount = 0;
    bool mTestingVirtualObjects = false;
    int32_t mQueryCounter = 0;
    VisVector_cl mVisibleQuad[4];
    int32_t mVisibleMinRow = 0, mVisibleMinCol = 0, mVisibleMaxRow = 0, mVisibleMaxCol = 0;
};
