#pragma once
// The spatial index of the collision shapes: a fixed lattice of 513 x 513 cells, 64
// units square, over x and y from -16384 to 16448. Every shape is filed in each cell its
// bounds cover; coordinates outside the lattice fall into the border cells. The queries
// filter as much as they search: they decide, shape by shape, whether a shape is an
// obstacle for a given mover.
//
// Results come in the order the shapes are met (rows ascending, columns ascending,
// cell order), and result sets are ordered by shape id so that runs repeat exactly.

#include "re_dodeziz/array.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

class Actor;
class ECollisionBox;
class ECollisionObject;
class VisVector_cl;

// Shapes ordered by id (never by address).
struct ECollisionObjectLess {
    bool operator()(const ECollisionObject* a, const ECollisionObject* b) const;
};
using ECollisionSet = std::set<ECollisionObject*, ECollisionObjectLess>;

// The environment's registered shapes: owner -> its shapes, ordered by the owner's
// actor identifier; and shape id -> shape.
struct ERouterOwnerLess {
    bool operator()(const Actor* a, const Actor* b) const;
};
using ERouterOwnerMap = std::map<Actor*, std::vector<ECollisionObject*>, ERouterOwnerLess>;
using ERouterShapeIdMap = std::map<int32_t, ECollisionObject*>;

class ERouterGrid {
public:
    static constexpr int kWidth = 513;
    static constexpr int kHeight = 513;
    static constexpr int kOffset = 16384;
    static constexpr int kShift = 6;

    // Filter flags of the queries.
    enum Flags : int32_t {
        kOnlyStatic = 0x1,
        kIgnoreMoving = 0x2,
        kIgnoreRoadBlocks = 0x4,
        kIgnoreWater = 0x8,
        kIgnoreBystanders = 0x10,
        kFlightMode = 0x20,
        kIgnoreFlagged = 0x800,
        kIgnoreCarriers = 0x10000,
        kIgnoreOpponents = 0x100000,
        // Squad persons standing idle: a crew mate steps aside for another who has to pass.
        kIgnoreIdleSquad = 0x200000,
    };

    struct CellRange {
        int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool operator==(const CellRange& o) const {
            return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1;
        }
    };

    ERouterGrid();
    ~ERouterGrid();
    ERouterGrid(const ERouterGrid&) = delete;
    ERouterGrid& operator=(const ERouterGrid&) = delete;

    // The column (or row) of a coordinate, clamped into the lattice; NaN goes to 0.
    static int32_t GetCell(float c);
    // a gives the first column and row, b the last (inverted corners: an empty range).
    static CellRange GetCellRange(const VisVector_cl& a, const VisVector_cl& b);
    static int32_t GetCellIndex(float x, float y);

    void Insert(ECollisionObject* shape);
    // Outside the editor only the cells the outline touches get the volume (and, when it
    // touches none, the cell of its first point).
    void InsertVolume(ECollisionObject* shape);
    void Update(ECollisionObject* shape);
    void Remove(ECollisionObject* shape);
    // Empties every cell; storage and the shapes' stored ranges stay.
    void Clear();
    // Gives the cells themselves back when every one is empty (between maps: the next
    // shape filed makes them again); false, and nothing changes, while any holds a shape.
    bool ReleaseCells();

    bool TestShape(Actor* mover, ECollisionBox& shape, int32_t flags, bool useClass, int32_t terrainClass);
    bool FindShapeCollisions(Actor* mover, ECollisionBox& shape, ECollisionSet& result, int32_t flags,
                             bool useClass, int32_t terrainClass);
    void QueryBox(const VisVector_cl& a, const VisVector_cl& b, ECollisionSet& result, int32_t flags);
    void QueryLine(const VisVector_cl& start, const VisVector_cl& end, ECollisionSet& result, int32_t flags);
    // The area grid's speed factors: the least factor of the volumes holding the point.
    float GetSpeedFactor(Actor* actor, const VisVector_cl& point);
    float GetClassSpeedFactor(const VisVector_cl& point, int32_t terrainClass);
    // Forgets the speed-factor cache (a stale actor key across maps would hit).
    void ResetSpeedCache();

    // A neighbour that shape may be merged with: its cell index and index in the cell.
    bool FindMergePartner(ECollisionBox& shape, int32_t& cellIndex, int32_t& indexInCell);
    // The merging pass over this (the obstacle) grid; the maps are the environment's.
    // The released handler, when set, hears of every merged-away shape before it is freed.
    void OptimizeBoxes(ERouterOwnerMap& owners, ERouterShapeIdMap& shapeIds,
                       const std::function<void(ECollisionObject*)>& released = {});

    const BLArray<ECollisionObject*>& GetCellShapes(int32_t index) const { return CellAt(index); }
    int32_t GetQueryCounter() const { return mQueryCounter; }

    // Water areas: impassable for cars, passable for boats, ships or divers.
    static bool IsWaterVolume(const ECollisionObject& shape);

private:
    enum class Filter { kTest, kFind };
    bool Collide(Actor* mover, ECollisionBox& shape, ECollisionSet* result, int32_t flags, bool useClass,
                 int32_t terrainClass, Filter mode);
    void File(ECollisionObject* shape, const CellRange& range);
    void Unfile(ECollisionObject* shape, const CellRange& range);
    static void StoreRange(ECollisionObject* shape, const CellRange& range);
    static CellRange StoredRange(const ECollisionObject* shape);

    // The cells come in blocks of 16 x 16, each made when a shape is first filed in it: a
    // town covers a few dozen of the lattice's 33 x 33 blocks, and the whole lattice's
    // cells took 6 MiB a grid. None until a shape is filed and again after ReleaseCells,
    // so that the menus between maps do not hold a grid's worth of cells.
    static constexpr int kBlockShift = 4;
    static constexpr int kBlockSide = 1 << kBlockShift;
    static constexpr int kBlocksX = (kWidth + kBlockSide - 1) / kBlockSide;
    static constexpr int kBlocksY = (kHeight + kBlockSide - 1) / kBlockSide;
    struct Block {
        BLArray<ECollisionObject*> cells[kBlockSide * kBlockSide];
    };
    static int32_t BlockOf(int32_t x, int32_t y) {
        return (x >> kBlockShift) + (y >> kBlockShift) * kBlocksX;
    }
    static int32_t InBlock(int32_t x, int32_t y) {
        return (x & (kBlockSide - 1)) + (y & (kBlockSide - 1)) * kBlockSide;
    }
    const BLArray<ECollisionObject*>& CellAt(int32_t x, int32_t y) const {
        const Block* b = mBlocks ? mBlocks[BlockOf(x, y)] : nullptr;
        return b ? b->cells[InBlock(x, y)] : kNoShapes;
    }
    const BLArray<ECollisionObject*>& CellAt(int32_t index) const {
        return CellAt(index % kWidth, index / kWidth);
    }
    BLArray<ECollisionObject*>& WritableCell(int32_t x, int32_t y);
    BLArray<ECollisionObject*>& WritableCell(int32_t index) {
        return WritableCell(index % kWidth, index / kWidth);
    }
    // The cell if its block exists (a shape was filed near it), else null.
    BLArray<ECollisionObject*>* ExistingCell(int32_t x, int32_t y) {
        Block* b = mBlocks ? mBlocks[BlockOf(x, y)] : nullptr;
        return b ? &b->cells[InBlock(x, y)] : nullptr;
    }
    void ReleaseBlocks();
    static const BLArray<ECollisionObject*> kNoShapes;
    Block** mBlocks = nullptr;
    int32_t mQueryCounter = 0;
    // Speed-factor cache: one entry (cell, actor, value).
    int32_t mSpeedCell = -1;
    Actor* mSpeedActor = nullptr;
    float mSpeedValue = 1.0f;
    // Boat rule marks, one per outline point of the tested shape.
    std::vector<uint8_t> mBoatMarks;
};
