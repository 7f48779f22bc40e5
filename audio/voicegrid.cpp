/*
 * Builds a triangle strip mesh over a grid of cells, plus 26 by 26 cell records that hold a centre
 * point and hidden overlays for a label. The constructor leaves an empty, hidden mesh, Build fills
 * mesh and records, and Empty takes both back to that state. Visibility is separate: Build never
 * touches it, so a grid that was shown stays shown through a rebuild. The usage flag fixed at
 * construction goes into all allocations of the mesh.
 */
#include "audio/voicegrid.h"

#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vscreenmask.h"
#include "platform/engine/vtexture.h"
#include "re_dodeziz/console/console.h"

#include <cstdio>
#include <cstring>
#include <map>

namespace {

// The label widths by column letter; nothing draws the labels, so all are alike.
constexpr uint16_t kVoiceGridLabelWidth = 64;
// Drawn late among the world's meshes, after the ground.
constexpr unsigned kVoiceGridOrder = 8;
constexpr int kVoiceGridSubOrder = 1998;
constexpr int kVoiceGridMaskOrder = -3;

// The offsets must match the bytes Build copies: 12 of position, 4 of colour from 12, 8 of texture
// coordinates from 16, which together make the stride of 24.
VisMBVertexDescriptor_t VoiceGridVertexLayout() {
    VisMBVertexDescriptor_t layout;
    layout.m_iStride = EVoiceGrid::kVertexStride;
    layout.m_iPosOfs = 0;
    layout.m_iColorOfs = 12;
    layout.m_iTexCoordOfs[0] = 16;
    return layout;
}

// Returns a bare new object, so the caller has to put it in a smart pointer at once, as Build does
// with the record's fields.
VisScreenMask_cl* VoiceGridMask(VTextureObject* texture) {
    auto* mask = new VisScreenMask_cl();
    mask->SetTextureObject(texture);
    mask->SetVisibleBitmask(0);
    mask->SetOrder(kVoiceGridMaskOrder);
    return mask;
}

} // namespace

// The mesh object is made from mMesh, so mMesh has to stay declared before mMeshObject in the
// class; destruction then runs the other way, object first.
EVoiceGrid::EVoiceGrid(bool editorRunning)
    : mMesh(new VisMeshBuffer_cl()), mMeshObject(std::make_unique<VisMeshBufferObject_cl>(mMesh)) {
    mUsage = editorRunning ? 2 : 0;
    mMesh->SetFilename("<EVoiceGrid_mesh>");
    mMesh->AllocateVertices(VoiceGridVertexLayout(), 0, mUsage);
    mMesh->SetPrimitiveType(MB_PRIMTYPE_INDEXED_TRISTRIP);
    mMeshObject->SetOrder(kVoiceGridOrder, kVoiceGridSubOrder);
    mMeshObject->SetVisibleBitmask(0);
}

// Defined here because the header only forward-declares the mesh object's class, and unique_ptr
// needs the complete type to delete it.
EVoiceGrid::~EVoiceGrid() = default;

void EVoiceGrid::Empty() {
    SetVisible(false);
    mMesh->AllocateIndexList(0, mUsage);
    mMesh->AllocateVertices(VoiceGridVertexLayout(), 0, mUsage);
    // Assigning a fresh record drops its references to the overlays, so the next Build finds null
    // fields and makes them anew.
    for (CellRecord& record : mRecords) record = CellRecord();
    mLabelsBuilt = false;
}

void EVoiceGrid::SetVisible(bool visible) {
    mMeshObject->SetVisibleBitmask(visible ? 0xFFFFFFFFu : 0u);
}

bool EVoiceGrid::IsVisible() const {
    return mMeshObject->GetVisibleBitmask() != 0;
}

void EVoiceGrid::Build(const VisVector_cl& origin, float cellSize, int32_t columns, int32_t rows,
                       const HeightAt& height) {
    // An empty function would throw when called; without a height source the grid lies flat at 0.
    const auto heightAt = [&](float x, float y) { return height ? height(x, y) : 0.0f; };
    // Maps come from modifications: a grid of no cells, or one whose vertices do not fit
    // 16-bit indices, is left undrawn rather than drawn wrong.
    const int64_t vertexCount = (int64_t(columns) + 1) * (int64_t(rows) + 1);
    // The counts are tested on their own because two negative ones could multiply to a positive
    // product. 254 x 254 cells give 65025 vertices and pass; 255 x 255 give 65536 and are refused.
    // The cell records below are filled in either case.
    if (columns < 1 || rows < 1 || vertexCount > 65535) {
        ConPrint("!EVoiceGrid::Build(): grid of %d x %d cells not drawn", columns, rows);
        mMesh->AllocateIndexList(0, mUsage);
        mMesh->AllocateVertices(VoiceGridVertexLayout(), 0, mUsage);
    } else {
        // A row takes 2 * (columns + 1) indices, and a join between two rows takes 2 more. For 2 x
        // 2 cells that is 2 * 2 * 4 - 2 = 14.
        const int indexCount = 2 * rows * (columns + 2) - 2;
        mMesh->AllocateIndexList(indexCount, mUsage);
        uint16_t* index = mMesh->LockIndices();
        int n = 0, k = 0;
        for (int r = 0; r < rows; ++r) {
            // Repeating the last index of one row and the first of the next makes triangles
            // without area, which join the rows into one strip. With 2 x 2 cells: 0 3 1 4 2 5, 5,
            // 3, 3 6 4 7 5 8.
            if (r > 0) index[k++] = uint16_t(n);
            for (int i = 0; i <= columns; ++i, ++n) {
                index[k++] = uint16_t(n);
                index[k++] = uint16_t(n + columns + 1);
            }
            if (r < rows - 1) index[k++] = uint16_t(n - 1 + columns + 1);
        }
        mMesh->UnLockIndices();

        mMesh->AllocateVertices(VoiceGridVertexLayout(), int(vertexCount), mUsage);
        auto* vertex = static_cast<uint8_t*>(mMesh->LockVertices());
        for (int j = 0; j <= rows; ++j)
            for (int i = 0; i <= columns; ++i, vertex += kVertexStride) {
                // The corner's z is not used; height comes from the callback alone.
                const float position[3] = {
                    origin.x + float(i) * cellSize, origin.y + float(j) * cellSize,
                    heightAt(origin.x + float(i) * cellSize, origin.y + float(j) * cellSize)};
                const float uv[2] = {float(i & 1), float(j & 1)};
                std::memcpy(vertex, position, sizeof position);
                std::memset(vertex + 12, 255, 4);
                std::memcpy(vertex + 16, uv, sizeof uv);
            }
        mMesh->UnLockVertices();
    }

    // Each picture is asked for once a build: 36 files serve 2,000 overlays.
    std::map<int, VTextureObject*> letters, digits;
    // The reference points into the map, so the assignment fills the cache; a null result is asked
    // for again next time.
    const auto picture = [](std::map<int, VTextureObject*>& cache, const char* format, int number) {
        VTextureObject*& texture = cache[number];
        if (!texture) {
            char file[64];
            std::snprintf(file, sizeof file, format, number);
            texture = Vision::TextureManager.Load2DTexture(file);
        }
        return texture;
    };
    for (int row = 0; row < kRecordRows; ++row)
        for (int column = 0; column < kRecordColumns; ++column) {
            // The records always cover 26 x 26 cells, whatever columns and rows say, in the order
            // GetRecord reads them.
            CellRecord& record = mRecords[row * kRecordColumns + column];
            const float x = float(column) * cellSize + origin.x + cellSize * 0.5f;
            const float y = float(row) * cellSize + origin.y + cellSize * 0.5f;
            record.position = VisVector_cl(x, y, heightAt(x, y), 1.0f);
            record.labelWidth = kVoiceGridLabelWidth;
            // Overlays from an earlier build are kept, since a label depends on row and column and
            // not on the grid's place or size.
            if (!record.letter)
                record.letter = VoiceGridMask(picture(letters, "mod:Textures/letter%d.dds", column + 1));
            // Rows count from 1: row 0 shows 1, row 9 shows 1 and 0, row 25 shows 2 and 6.
            const int number = row + 1;
            if (!record.firstDigit)
                record.firstDigit = VoiceGridMask(
                    picture(digits, "mod:Textures/number%d.dds", number < 10 ? number : number / 10));
            if (number >= 10 && !record.secondDigit)
                record.secondDigit = VoiceGridMask(picture(digits, "mod:Textures/number%d.dds", number % 10));
            // The backdrop is the engine's own plain white.
            if (!record.backdrop)
                record.backdrop = VoiceGridMask(Vision::TextureManager.GetPlainWhiteTexture());
        }
    mLabelsBuilt = true;
}
