// The soot patches of the fire-child preview: a fire child's soot is cast from its centre
// towards its target; rays across that direction find where the model lies, and a square
// grid of cells laid on the hit points becomes the patch the fire objects draw.

#include "Game/prototypes/EFireChild.h"
#include "Game/prototypes/prototype.h"
#include "editor/tools/firechildview.h"
#include "platform/engine/vcollision.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

VisVector_cl SAdd(const VisVector_cl& a, const VisVector_cl& b) {
    return VisVector_cl(a.x + b.x, a.y + b.y, a.z + b.z);
}
VisVector_cl SSub(const VisVector_cl& a, const VisVector_cl& b) {
    return VisVector_cl(a.x - b.x, a.y - b.y, a.z - b.z);
}
VisVector_cl SScale(float s, const VisVector_cl& v) {
    return VisVector_cl(s * v.x, s * v.y, s * v.z);
}
float SDot(const VisVector_cl& a, const VisVector_cl& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
VisVector_cl SCross(const VisVector_cl& a, const VisVector_cl& b) {
    return VisVector_cl(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
// A zero vector gives zero instead of a division by 0. Grid corners whose neighbours coincide get
// a zero normal this way.
VisVector_cl SUnit(const VisVector_cl& v) {
    const float len = std::sqrt(SDot(v, v));
    return len > 0.0f ? VisVector_cl(v.x / len, v.y / len, v.z / len) : VisVector_cl(0, 0, 0);
}

// Floats go in and out of a cell by memcpy, which keeps their bits exact. Slots 0 to 2 hold the
// position, 4 to 6 the normal, 8 and 9 the texture coordinates.
float CellFloat(const ESootCell& cell, int i) {
    float f;
    std::memcpy(&f, &cell.mValues[i], 4);
    return f;
}
void SetCellFloat(ESootCell& cell, int i, float f) {
    std::memcpy(&cell.mValues[i], &f, 4);
}
VisVector_cl CellPosition(const ESootCell& cell) {
    return VisVector_cl(CellFloat(cell, 0), CellFloat(cell, 1), CellFloat(cell, 2));
}

// The direction soot is cast in, the ray ends and the two axes across it.
struct CastingFrame {
    VisVector_cl d, start, end, right, up;
    int steps = 0; // the ray radius in 64-unit steps
};

// d points from the target back to the centre. With the two 50 apart, rays start 150 behind the
// centre (length + 100) and end 200 on its other side (2 * length + 100), which is 150 past the
// target. Adding origin puts both ends in world space.
CastingFrame Frame(const EFireChild& fire, const VisVector_cl& origin) {
    CastingFrame f;
    const VisVector_cl toCentre = SSub(fire.mSootCenter, fire.mSootTarget);
    f.d = SUnit(toCentre);
    const float length = std::sqrt(SDot(toCentre, toCentre));
    f.start = SAdd(origin, SAdd(fire.mSootCenter, SScale(length + 100.0f, f.d)));
    f.end = SAdd(origin, SSub(fire.mSootCenter, SScale(2.0f * length + 100.0f, f.d)));
    f.right = SUnit(SCross(f.d, VisVector_cl(-1, 0, 0)));
    f.up = SUnit(SCross(f.d, f.right));
    // Ray radii beyond what an int holds (or not numbers) cast no soot.
    const float steps = fire.mRayRadius / 64.0f;
    // A radius of 640 gives 10 steps. The range test comes before the cast because converting a
    // float that an int can't hold is undefined.
    f.steps = std::isfinite(steps) && steps < 1e6f && steps > 0.0f ? int(steps) : 0;
    return f;
}

// The nearest hit of the ray, or false.
bool Trace(const VisVector_cl& a, const VisVector_cl& b, VisTraceLineInfo_t& hit) {
    // Only entities: the preview stands in the map's world, whose ground is no part of it.
    return !Vision::CollisionToolkit.TraceLine(a, b, 0xFFFFFFFFu, 0u, nullptr, &hit) && hit.detected;
}

constexpr float kNoSample = 1e10f;

} // namespace

// The object goes first because it was built on the mesh, then the mesh, then the texture and
// technique the mesh was given. The pointers are nulled, so a second call does nothing. The
// Release calls answer the AddRef calls in PreviewSmutPatch.
void EFireChildPreviewView::ReleaseSmutPreview() {
    delete mSmutObject;
    mSmutObject = nullptr;
    if (mSmutMesh) mSmutMesh->Release();
    mSmutMesh = nullptr;
    if (mSmutTexture) mSmutTexture->Release();
    mSmutTexture = nullptr;
    if (mSmutTechnique) mSmutTechnique->Release();
    mSmutTechnique = nullptr;
}

// Finds the part of each fire child's casting square that meets an entity, by casting rays along
// the square's diagonal from both ends. One range of step indices then serves rows and columns
// alike. MakeGrid reads these ranges, so this has to run before it.
void EFireChildPreviewView::ScanSmutRanges() {
    if (!mPrototype) return;
    // 1.
    if (VisBaseEntity_cl* e = mModel.GetModelEntity() ? mModel.GetModelEntity()->GetEngineEntity() : nullptr)
        e->SetTraceAccuracy(7);
    const size_t count = mPrototype->mFireChildren.size();
    mRangeFirst.assign(count, 0);
    mRangeEnd.assign(count, 0);
    const VisVector_cl o = Origin();
    for (size_t i = 0; i < count; ++i) {
        const EFireChild* fire =
            mPrototype->mFireChildren[i] ? mPrototype->mFireChildren[i]->GetDescription() : nullptr;
        if (!fire) continue;
        // 2.
        const CastingFrame f = Frame(*fire, o);
        const bool selected = fire == mSelected;
        const bool shown = selected && mMode == kModeSmut;
        if (shown) Vision::Game.DrawSingleLine(f.start, f.end, VColorRef(0, 255, 255, 255), 1.0f);
        // 3. A fire child whose scan finds nothing gets no patch (its range stays empty).
        if (f.steps < 3) continue;
        const int k = std::min(f.steps, kMaxCells);
        const VisVector_cl diagonal = SAdd(f.right, f.up);
        auto ray = [&](int j, VisVector_cl& a, VisVector_cl& b) {
            // Adding right and up moves one step of 64 units along both axes at once. With k = 10,
            // j = 0 lies at -320, j = 5 in the middle and j = 10 at +320.
            const VisVector_cl offset = SScale(64.0f * (float(j) - float(k) / 2.0f), diagonal);
            a = SAdd(f.start, offset), b = SAdd(f.end, offset);
        };
        // 4.
        VisVector_cl cornerA(0, 0, 0), cornerB(0, 0, 0);
        bool forward = false, backward = false;
        int first = 0, end = 0;
        for (int j = 0; j < k; ++j) {
            VisVector_cl a, b;
            ray(j, a, b);
            VisTraceLineInfo_t hit;
            if (!Trace(a, b, hit)) continue;
            cornerA = SAdd(hit.touchPoint, SScale(24.0f, f.d));
            if (selected) Vision::Game.DrawSingleLine(a, b, VColorRef(0, 0, 255, 255), 1.0f);
            first = j, forward = true;
            break;
        }
        // 5.
        for (int j = k; j >= 1; --j) {
            VisVector_cl a, b;
            ray(j, a, b);
            VisTraceLineInfo_t hit;
            if (!Trace(a, b, hit)) continue;
            cornerB = SAdd(hit.touchPoint, SScale(24.0f, f.d));
            if (selected) Vision::Game.DrawSingleLine(a, b, VColorRef(0, 255, 0, 255), 1.0f);
            // The range's end is exclusive: a first hit at 3 and a last one at 7 give 3 to 8, five
            // cells.
            end = j + 1, backward = true;
            break;
        }
        // Both passes must have hit; otherwise the range stays 0 to 0, which MakeGrid takes as no
        // patch.
        if (forward && backward) mRangeFirst[i] = first, mRangeEnd[i] = end;
        // 6.
        const VisVector_cl lo(std::min(cornerA.x, cornerB.x), std::min(cornerA.y, cornerB.y),
                              std::min(cornerA.z, cornerB.z));
        const VisVector_cl hi(std::max(cornerA.x, cornerB.x), std::max(cornerA.y, cornerB.y),
                              std::max(cornerA.z, cornerB.z));
        if (shown) {
            Vision::Game.DrawSimpleBox(lo, hi, VColorRef(255, 0, 0, 255), 1.0f);
            const VisVector_cl c = SAdd(o, fire->mSootCenter), t = SAdd(o, fire->mSootTarget);
            const VisVector_cl r(20, 20, 20);
            Vision::Game.DrawSimpleBox(SSub(c, r), SAdd(c, r), VColorRef(0, 255, 255, 255), 1.0f);
            Vision::Game.DrawSimpleBox(SSub(t, r), SAdd(t, r), VColorRef(255, 0, 255, 255), 1.0f);
        } else {
            Vision::Game.DrawSimpleBox(lo, hi, VColorRef(255, 255, 255, 255), 1.0f);
        }
    }
}

// Casts an n by n grid over the scanned range and fills in positions, texture coordinates and
// normals. Cells are stored row by row; rows step along right, columns along up. With no range of
// at least three cells, n comes back 0 and the vector empty.
std::vector<ESootCell> EFireChildPreviewView::MakeGrid(int index, int& n) {
    n = 0;
    std::vector<ESootCell> cells;
    if (!mPrototype || index < 0 || size_t(index) >= mPrototype->mFireChildren.size()) return cells;
    if (size_t(index) >= mRangeFirst.size()) return cells;
    const EFireChild* fire = mPrototype->mFireChildren[size_t(index)]->GetDescription();
    if (!fire) return cells;
    // 1.
    n = std::min(mRangeEnd[size_t(index)] - mRangeFirst[size_t(index)], kMaxCells);
    // The scan's last index can be k itself, which makes k + 1 cells possible, hence the cap
    // above. With fewer than three cells a side there would be no inner cell.
    if (n < 3) {
        n = 0;
        return cells;
    }
    const VisVector_cl o = Origin();
    const CastingFrame f = Frame(*fire, o);
    // The grid centres on the same steps as the scan, so that a large radius keeps the
    // patch over the scanned range.
    const float half = float(std::min(f.steps, kMaxCells)) / 2.0f;
    const VisBaseEntity_cl* model =
        mModel.GetModelEntity() ? mModel.GetModelEntity()->GetEngineEntity() : nullptr;
    // For this prototype class a hit on any entity counts; for the others only a hit on the model
    // itself does.
    const bool anyEntity = mPrototype->GetClassCode() == EPrototype::kOpenHouse;
    const int first = mRangeFirst[size_t(index)];
    // 2.
    cells.resize(size_t(n) * size_t(n));
    ESootCell previous;
    for (int i = 0; i < 10; ++i) previous.mValues[i] = 0;
    SetCellFloat(previous, 3, 1.0f);
    SetCellFloat(previous, 7, 1.0f);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const float fr = float(first + r) - half, fc = float(first + c) - half;
            const bool borderColumn = c == 0 || c == n - 1, borderRow = r == 0 || r == n - 1;
            // Inner cells cast 4 by 4 rays, 16 units apart, and keep the nearest hit. A border
            // cell takes one sample across its border, so the grid's edges stay straight, and a
            // corner casts a single ray.
            const int columnSamples = borderColumn ? 1 : 4, rowSamples = borderRow ? 1 : 4;
            // Inner points stand 18 units off the surface and border points 6, so the patch lies
            // closer to it at the rim.
            const float push = !borderRow && !borderColumn ? 18.0f : 6.0f;
            float best = kNoSample;
            VisVector_cl chosen;
            float u = 0, v = 0;
            for (int b = 0; b < rowSamples; ++b)
                for (int a = 0; a < columnSamples; ++a) {
                    const float pc = fc + 0.25f * float(a), pr = fr + 0.25f * float(b);
                    const VisVector_cl offset = SAdd(SScale(64.0f * pr, f.right), SScale(64.0f * pc, f.up));
                    VisTraceLineInfo_t hit;
                    if (!Trace(SAdd(f.start, offset), SAdd(f.end, offset), hit)) continue;
                    if (!anyEntity && hit.colliderEntity != model) continue;
                    const VisVector_cl sample = SAdd(hit.touchPoint, SScale(push, f.d));
                    const VisVector_cl away = SSub(sample, SAdd(f.start, offset));
                    const float distance = std::sqrt(SDot(away, away));
                    if (distance < best) {
                        best = distance, chosen = sample;
                        // The texture coordinates follow the sample taken, not the cell's corner.
                        // With n = 5, c = 2 and a = 2 this is 2.5 / 4 = 0.625. The last column
                        // takes one sample, so u ends at exactly 1.
                        u = (float(c) + 0.25f * float(a)) / float(n - 1);
                        v = (float(r) + 0.25f * float(b)) / float(n - 1);
                    }
                }
            ESootCell& cell = cells[size_t(r) * size_t(n) + size_t(c)];
            const bool atOrigin = chosen.x == 0.0f && chosen.y == 0.0f && chosen.z == 0.0f;
            if (best < kNoSample && !atOrigin) {
                const VisVector_cl p = SSub(chosen, o);
                SetCellFloat(cell, 0, p.x), SetCellFloat(cell, 1, p.y), SetCellFloat(cell, 2, p.z);
                SetCellFloat(cell, 3, 1.0f);
                SetCellFloat(cell, 8, u), SetCellFloat(cell, 9, v);
                previous = cell;
            } else {
                // A cell without a hit repeats the last good one in row order, position and
                // texture coordinates included, so triangles among such equal cells have no area.
                cell = previous;
            }
        }
    // 3. The step to the next row crossed with the step to the next column, in every corner.
    std::vector<VisVector_cl> positions(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) positions[i] = CellPosition(cells[i]);
    auto at = [&](int r, int c) { return positions[size_t(r) * size_t(n) + size_t(c)]; };
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const VisVector_cl p = at(r, c);
            VisVector_cl a, b;
            // The last row and column have no next neighbour, so they step back and reorder the
            // pair to keep the normal on the same side: one column back crossed with one row
            // forward equals one row forward crossed with one column forward. On a flat surface
            // square to the rays the normal comes out as d, towards their start.
            const bool lastRow = r == n - 1, lastColumn = c == n - 1;
            if (!lastRow && !lastColumn)
                a = SSub(at(r + 1, c), p), b = SSub(at(r, c + 1), p);
            else if (lastColumn && !lastRow)
                a = SSub(at(r, c - 1), p), b = SSub(at(r + 1, c), p);
            else if (lastRow && !lastColumn)
                a = SSub(at(r, c + 1), p), b = SSub(at(r - 1, c), p);
            else
                a = SSub(at(r - 1, c), p), b = SSub(at(r, c - 1), p);
            const VisVector_cl normal = SUnit(SCross(a, b));
            ESootCell& cell = cells[size_t(r) * size_t(n) + size_t(c)];
            SetCellFloat(cell, 4, normal.x), SetCellFloat(cell, 5, normal.y), SetCellFloat(cell, 6, normal.z);
            SetCellFloat(cell, 7, 0.0f);
        }
    return cells;
}

// The order matters: the grids need the ranges of the scan and are cast against the model, so the
// model is hidden only after the last of them. A fire child without a usable grid is given an
// empty one.
void EFireChildPreviewView::BakeSmutPatches() {
    if (!mPrototype) return;
    // 1.
    ScanSmutRanges();
    // 2.
    mModel.SetPosition(Origin());
    // 3.
    for (size_t i = 0; i < mPrototype->mFireChildren.size(); ++i) {
        EFireChild* fire = mPrototype->mFireChildren[i]->GetDescription();
        if (!fire) continue;
        int n = 0;
        std::vector<ESootCell> cells = MakeGrid(int(i), n);
        if (n >= 3)
            fire->SetSmutGrid(std::move(cells), n, n);
        else
            fire->SetSmutGrid({}, 0, 0);
    }
    // 4.
    mModel.Hide();
}

void EFireChildPreviewView::PreviewSmutPatch() {
    if (!mPrototype || !mSelected) return;
    // 1.
    ReleaseSmutPreview();
    // 2.
    ScanSmutRanges();
    mModel.SetPosition(Origin());
    // MakeGrid refuses -1, so a selection that is not among the prototype's fire children ends at
    // the n < 3 test, with the earlier preview already released.
    int index = -1;
    for (size_t i = 0; i < mPrototype->mFireChildren.size(); ++i)
        if (mPrototype->mFireChildren[i]->GetDescription() == mSelected) index = int(i);
    int n = 0;
    const std::vector<ESootCell> cells = MakeGrid(index, n);
    if (n < 3) return;
    mModel.Hide();
    // 3.
    BLString file("base:/Textures/Smut/");
    file += mSelected->mSootTexture;
    mSmutTexture = Vision::TextureManager.Load2DTexture(file.GetText());
    if (mSmutTexture) mSmutTexture->AddRef();
    // 4.
    VisMBVertexDescriptor_t desc;
    // Must match what put writes: 12 bytes of position, 12 of normal, 8 of texture coordinates and
    // 4 of colour make 36.
    desc.m_iStride = 36;
    desc.m_iPosOfs = 0;
    desc.m_iNormalOfs = 12;
    desc.m_iTexCoordOfs[0] = 24;
    desc.m_iColorOfs = 32;
    // One strip covers n - 1 bands of 2 * n vertices. Each band repeats its last vertex, and each
    // after the first also repeats its first: 2 * n * (n - 1) + (n - 1) + (n - 2) = 2 * n * n - 3.
    // For n = 3 that is 7 + 8 = 15.
    const int vertexCount = 2 * n * n - 3;
    mSmutMesh = new VisMeshBuffer_cl(desc, vertexCount, MB_PRIMTYPE_TRISTRIP);
    mSmutMesh->AddRef();
    mSmutMesh->SetFilename("<SmutPatchPreview>");
    for (int channel = 0; channel < 16; ++channel) mSmutMesh->SetChannelTexture(mSmutTexture, channel);
    mSmutTechnique = Vision::Shaders.CreateTechnique("PositionTexture");
    if (mSmutTechnique) mSmutTechnique->AddRef();
    mSmutMesh->SetDefaultTechnique(mSmutTechnique);
    mSmutMesh->SetDefaultRenderState(VSimpleRenderState_t(2, 0));
    mSmutObject = new VisMeshBufferObject_cl(mSmutMesh);
    // 5.
    auto* out = static_cast<uint8_t*>(mSmutMesh->LockVertices());
    int written = 0;
    auto put = [&](int r, int c) {
        if (!out || written >= vertexCount) return;
        const ESootCell& cell = cells[size_t(r) * size_t(n) + size_t(c)];
        uint8_t* v = out + size_t(written) * 36;
        const float values[8] = {CellFloat(cell, 0), CellFloat(cell, 1), CellFloat(cell, 2),
                                 CellFloat(cell, 4), CellFloat(cell, 5), CellFloat(cell, 6),
                                 CellFloat(cell, 8), CellFloat(cell, 9)};
        std::memcpy(v, values, sizeof values);
        const uint8_t colour[4] = {255, 255, 255, 180};
        std::memcpy(v + 32, colour, 4);
        ++written;
    };
    for (int r = 0; r + 1 < n; ++r) {
        // The repeated vertices join the bands by triangles without area. Band 0 writes 2 * n + 1
        // vertices and this repeat makes the count even, so the real triangles of each band begin
        // at an even index and keep the same winding.
        if (r > 0) put(r, 0);
        for (int c = 0; c < n; ++c) put(r, c), put(r + 1, c);
        put(r + 1, n - 1);
    }
    if (out) mSmutMesh->UnLockVertices();
    // 6.
    mSmutObject->SetPosition(Origin());
}
