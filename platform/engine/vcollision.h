#pragma once
// Line traces against entity boxes, entity triangles and static world geometry.

#include "platform/engine/vmath.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class VisBaseEntity_cl;
class VisGame_cl;

// Triangles on the CPU, in object space, with a bounding volume hierarchy for traces.
// The model loader fills one per model; the program may build its own (the ground).
class VisTraceMesh_cl {
public:
    std::vector<VisVector_cl> m_vertices;
    std::vector<uint32_t> m_indices; // three per triangle
    // The collision box box traces use; when left empty, Finish() sets it to the
    // vertices' box.
    VisBoundingBox_cl m_collisionBox;

    void AddTriangle(const VisVector_cl& a, const VisVector_cl& b, const VisVector_cl& c);
    int GetTriangleCount() const { return int(m_indices.size() / 3); }
    // Builds the hierarchy; call after filling (traces call it when needed).
    void Finish();
    // The first crossing of the segment start + t (end - start), t in 0..1, with a
    // triangle (either side): t, the unit normal facing the start, the triangle index.
    bool IntersectSegment(const VisVector_cl& start, const VisVector_cl& end, float& t, VisVector_cl& normal,
                          int& triangle) const;

private:
    struct Node {
        VisBoundingBox_cl box;
        int left = -1, right = -1; // children; -1 in a leaf
        int first = 0, count = 0;  // triangle range of a leaf (into m_order)
    };
    int Build(int first, int count, std::vector<VisVector_cl>& centres, int depth);
    mutable bool m_built = false;
    std::vector<Node> m_nodes;
    std::vector<int> m_order;
};

// What a trace hit.
enum VisTraceHitType_e {
    VIS_TRACETYPE_NONE = 0,
    VIS_TRACETYPE_ENTITYBOX = 1,
    VIS_TRACETYPE_ENTITYPOLY = 2,
    VIS_TRACETYPE_STATICGEOMETRY = 3,
};

struct VisTraceLineInfo_t {
    bool detected = false;
    float distance = 0.0f;        // from the start, in world units
    VisVector_cl touchPoint;      // where the line met the surface
    VisVector_cl normal{0, 0, 1}; // surface normal there, facing the start
    int hitType = VIS_TRACETYPE_NONE;
    VisBaseEntity_cl* colliderEntity = nullptr; // the entity hit (null for static geometry)
    int staticGeometryId = -1;                  // the static geometry hit (-1 for entities)
    int hitTriangleIndex = -1;                  // for triangle hits
};

// Spatial index of entity trace boxes: a grid of square cells over x and y.
class VisEntityIndex_cl {
public:
    explicit VisEntityIndex_cl(float cellSize = 1000.0f) : m_fCellSize(cellSize) {}
    void Update(VisBaseEntity_cl* e);
    void Remove(VisBaseEntity_cl* e);
    void Clear();
    // Every entity registered in a cell the segment passes, once each (a superset of the
    // entities whose boxes the segment crosses).
    void CollectAlongSegment(const VisVector_cl& a, const VisVector_cl& b,
                             std::vector<VisBaseEntity_cl*>& out);
    int GetEntryCount() const { return int(m_records.size()); }

private:
    struct Record {
        int x0, y0, x1, y1; // cell range (inclusive)
        bool large;         // spans too many cells: kept in m_large instead
        uint32_t stamp;     // last collection that returned it
    };
    static uint64_t Key(int x, int y) { return uint64_t(uint32_t(x)) << 32 | uint32_t(y); }
    int Cell(float v) const;
    void CollectCell(int x, int y, std::vector<VisBaseEntity_cl*>& out);
    void WalkCells(const VisVector_cl& a, const VisVector_cl& b, std::vector<VisBaseEntity_cl*>& out);

    float m_fCellSize;
    std::unordered_map<VisBaseEntity_cl*, Record> m_records;
    std::unordered_map<uint64_t, std::vector<VisBaseEntity_cl*>> m_cells;
    std::vector<VisBaseEntity_cl*> m_large;
    uint32_t m_stamp = 0;
    VisBoundingBox_cl m_bounds; // all boxes ever filed in cells (only grows)
};

class VisCollisionToolkit_cl {
public:
    // Traces against the entities of game (the engine's game when null).
    explicit VisCollisionToolkit_cl(VisGame_cl* game = nullptr) : m_pGame(game) {}

    // Traces the line from start to end. Returns TRUE WHEN THE LINE IS FREE and false on
    // a hit. Entities take part by their trace accuracy (0 never, 1 and 2 by the custom
    // trace box or else the model's collision box, 7 by the model's triangles) when their
    // collision bitmask shares a bit with entityMask; static geometry when its filter
    // bits share a bit with traceFlags. ignore is a null-terminated list of entities to
    // pass through (may be null). A line that starts inside an entity's box hits it at
    // distance 0. info, when given, receives the nearest hit; GetTraceInfoTable() holds
    // every hit of the last trace, nearest first.
    bool TraceLine(const VisVector_cl& start, const VisVector_cl& end, unsigned int entityMask = 0xFFFFFFFFu,
                   unsigned int traceFlags = 0xFFFFFFFFu, const VisBaseEntity_cl* const* ignore = nullptr,
                   VisTraceLineInfo_t* info = nullptr);
    const std::vector<VisTraceLineInfo_t>& GetTraceInfoTable() const { return m_hits; }

    // Static world geometry (the ground, until the terrain provides it): a mesh placed with
    // rot and pos, traced when its filter bits meet the trace flags. Returns its id.
    int AddStaticGeometry(std::shared_ptr<const VisTraceMesh_cl> mesh, const VisMatrix3x3_cl& rot,
                          const VisVector_cl& pos, unsigned int filterBits = 0xFFFFFFFFu);
    bool RemoveStaticGeometry(int id);
    void RemoveAllStaticGeometry();
    int GetStaticGeometryCount() const { return int(m_static.size()); }

    // With the index off every entity is tested (for comparison and as a fallback).
    void SetUseSpatialIndex(bool on) { m_bUseIndex = on; }
    bool GetUseSpatialIndex() const { return m_bUseIndex; }

private:
    struct StaticGeometry {
        int id;
        std::shared_ptr<const VisTraceMesh_cl> mesh;
        VisMatrix3x3_cl rot;
        VisVector_cl pos;
        VisBoundingBox_cl worldBox;
        unsigned int filter;
    };
    void TestEntity(VisBaseEntity_cl* e, const VisVector_cl& start, const VisVector_cl& end, float length,
                    unsigned int entityMask, const VisBaseEntity_cl* const* ignore);

    VisGame_cl* m_pGame;
    bool m_bUseIndex = true;
    std::vector<VisBaseEntity_cl*> m_candidates;
    int m_iNextStaticId = 1;
    std::vector<StaticGeometry> m_static;
    std::vector<VisTraceLineInfo_t> m_hits;
};

namespace Vision {
// The engine's collision toolkit for the engine's game.
extern VisCollisionToolkit_cl CollisionToolkit;
} // namespace Vision
