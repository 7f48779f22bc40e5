#pragma once
// The scene's drawable voice grid: a mesh over the grid of lettered columns and numbered
// rows (its texture coordinates flipping from cell to cell), shown only while the voice
// location editor is open, and 26 × 26 cell records with a label of overlays each
// (letter, one or two digits, a backdrop), made hidden at the first build; nothing shows
// the labels. The grid's parameters belong to the scene, which builds the grid after each
// map or save game it reads and owns it for as long as it lives.

#include "platform/engine/vmath.h"
#include "platform/engine/vresource.h"

#include <cstdint>
#include <functional>
#include <memory>

class VisMeshBuffer_cl;
class VisMeshBufferObject_cl;
class VisScreenMask_cl;

class EVoiceGrid {
public:
    static constexpr int kRecordColumns = 26;
    static constexpr int kRecordRows = 26;
    // Bytes of a vertex: position, colour, texture coordinates.
    static constexpr int kVertexStride = 24;

    struct CellRecord {
        VisVector_cl position{0, 0, 0, 1};
        uint16_t labelWidth = 64;
        VSmartPtr<VisScreenMask_cl> letter, firstDigit, secondDigit, backdrop;
    };
    // The surface height at a point of the map.
    using HeightAt = std::function<float(float x, float y)>;

    // The mesh is made empty and the object hidden; with the editor running the mesh is
    // made for frequent rewrites (usage 2).
    explicit EVoiceGrid(bool editorRunning = false);
    virtual ~EVoiceGrid();
    EVoiceGrid(const EVoiceGrid&) = delete;
    EVoiceGrid& operator=(const EVoiceGrid&) = delete;

    // Rebuilds the mesh and the cell records from the grid's corner, cell size and counts.
    // A grid whose vertices do not fit 16-bit indices, or without a cell, gets no mesh.
    void Build(const VisVector_cl& origin, float cellSize, int32_t columns, int32_t rows,
               const HeightAt& height);
    // Back to the state of a new grid (an empty, hidden mesh and no labels), as the ended
    // map leaves it: the labels' 2,000 overlays hold their pictures until the next build.
    void Empty();
    // The mesh object's visibility: every bit or none.
    void SetVisible(bool visible);
    bool IsVisible() const;
    // Per frame: nothing to do.
    bool Update() { return true; }

    VisMeshBuffer_cl* GetMesh() const { return mMesh; }
    VisMeshBufferObject_cl* GetMeshObject() const { return mMeshObject.get(); }
    // Row and column 0..25.
    const CellRecord& GetRecord(int row, int column) const { return mRecords[row * kRecordColumns + column]; }
    bool AreLabelsBuilt() const { return mLabelsBuilt; }
    // The mesh's usage flags: 2 when made for the editor.
    int GetUsage() const { return mUsage; }

private:
    int mUsage = 0;
    VSmartPtr<VisMeshBuffer_cl> mMesh;
    std::unique_ptr<VisMeshBufferObject_cl> mMeshObject;
    CellRecord mRecords[kRecordColumns * kRecordRows];
    bool mLabelsBuilt = false;
};
