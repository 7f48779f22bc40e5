/*
 * Turns mouse events in the view into edits of the scene's 16-bit height grid. OnEvent picks the
 * cell under the pointer, and ApplyBrush changes the cells around it with the dialog's brush,
 * size, strength and mode. A press opens an undo group, ApplyBrush pushes the old heights of its
 * rectangle into it, and the release closes it. NotifyRegionChanged follows height changes from
 * brush and undo alike and updates the stroke extent, which RefitDetails reads later to rebuild
 * detail polygons and decals. While the masks are shown, view events go to the polygon tool
 * instead.
 */
#include "editor/tools/terraintool.h"

#include "Game/objects/EGenericObject.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/world/decal.h"
#include "Game/world/detailpolygon.h"
#include "editor/framework/editor.h"
#include "editor/framework/viewutil.h"
#include "editor/tools/polygontool.h"
#include "editor/tools/terraindialog.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The world is a square centred on the origin: x and y run from -16384 to 16384 whatever the size
// of the height grid.
constexpr float kWorldSide = 32768.0f;
constexpr float kWorldHalf = 16384.0f;
constexpr int kLeftUp = 1;
// Actors of these kinds get their transform marked dirty when the heights near them change.
constexpr uint32_t kPlacedKinds = kActorObject | kActorHouse | kActorVehicle | kActorPerson | kActorOpenHouse;

const char* GroupName(int mode) {
    switch (mode) {
        case ETerrainTool::kLower: return "Lower Terrain";
        case ETerrainTool::kRaise: return "Raise Terrain";
        case ETerrainTool::kSet: return "Set Terrain";
        default: return "Soften Terrain";
    }
}

} // namespace

// ---- undo entry ----

ETerrainUndoEntry::ETerrainUndoEntry(const uint16_t* heights, int gridWidth, int x, int y, int w, int h)
    : mX(x), mY(y), mW(std::max(w, 0)), mH(std::max(h, 0)) {
    mDescription.Format("Edit terrain: %i %i %i %i", x, y, w, h);
    // The extra element keeps the array non-empty for a rectangle without cells, so taking the
    // address of its first element stays valid.
    mSaved = std::make_unique<uint16_t[]>(size_t(mW) * size_t(mH) + 1);
    // The rectangle is not clipped here, so the caller must pass one that lies inside the grid,
    // and must do so before it changes the heights.
    for (int row = 0; row < mH; ++row)
        std::memcpy(&mSaved[size_t(row) * size_t(mW)],
                    heights + size_t(y + row) * size_t(gridWidth) + size_t(x), size_t(mW) * sizeof(uint16_t));
}

// Swaps the saved heights with the grid's, so the entry then holds the state it replaced and a
// second call brings that back.
void ETerrainUndoEntry::Undo() {
    EScene* scene = GetScene();
    if (!scene || !scene->mHeights) return;
    const int gw = scene->mHeightFieldWidth, gh = scene->mHeightFieldHeight;
    // A grid of another size than the entry's (a map of its own read since) is left alone.
    if (mX < 0 || mY < 0 || mX + mW > gw || mY + mH > gh) return;
    for (int row = 0; row < mH; ++row)
        for (int column = 0; column < mW; ++column)
            std::swap(mSaved[size_t(row) * size_t(mW) + size_t(column)],
                      scene->mHeights[size_t(mY + row) * size_t(gw) + size_t(mX + column)]);
    if (ETerrainTool* tool = g_pEditor ? g_pEditor->GetTerrainTool() : nullptr) {
        tool->NotifyRegionChanged(mX, mY, mW, mH);
        // The refit waits for the next tick, so undoing a group of many entries rebuilds the
        // details once and not once per entry.
        tool->SetRefitPending();
    }
}

// ---- the tool ----

ETerrainTool::ETerrainTool() : EEditorSeam("ETerrainTool"), mDialog(std::make_unique<ETerrainDialog>()) {}

ETerrainTool::~ETerrainTool() = default;

void ETerrainTool::Activate() {
    Note("Activate");
    mDialog->Activate();
}

void ETerrainTool::Deactivate() {
    Note("Deactivate");
    // A stroke whose release the view never saw ends with the mode.
    if (mStrokeOpen) EndStroke();
    if (XDialogHolder* holder = mDialog->GetTerrainHolder())
        if (XDialog* window = holder->GetDialog()) window->SetVisible(false);
    mDialog->Deactivate();
}

void ETerrainTool::SetBatchMode(bool on) {
    Note(on ? "SetBatchMode 1" : "SetBatchMode 0");
    if (on == mBatchMode) return;
    mBatchMode = on;
    // The gathered rectangle is taken and reset first. When batch mode ends, mBatchMode is already
    // false, so the call below is not gathered again. A field of -1 means nothing was gathered.
    const PendingRect p = mPendingRect;
    mPendingRect = PendingRect();
    if (!on && p.minX != -1 && p.minY != -1 && p.maxX != -1 && p.maxY != -1)
        NotifyRegionChanged(p.minX, p.minY, p.maxX - p.minX, p.maxY - p.minY);
}

int ETerrainTool::GetBrushKind() const {
    return mBrushOverride ? mOverrideKind : mDialog->GetMode();
}

float ETerrainTool::GetBrushSize() const {
    return mBrushOverride ? mOverrideSize : float(mDialog->GetSize());
}

VTextureObject* ETerrainTool::GetBrushTexture() const {
    if (mBrushOverride) return mBrushTexture;
    ETerrainBrush* brush = mDialog->GetBrush();
    return brush ? brush->GetTexture() : nullptr;
}

// The override feeds the three getters above. ApplyBrush does not use it and takes its settings
// from the dialog.
void ETerrainTool::SetBrush(int kind, float size, VTextureObject* texture) {
    mBrushOverride = true;
    mOverrideKind = kind;
    mOverrideSize = size;
    mBrushTexture = texture;
}

// Grid rows run against world y: row 0 lies at y = 16384. On a 512 x 512 grid the origin gives
// cell 256, 256. The result is not clipped: y = -16384 gives row 512, one past the last.
// Truncation goes towards zero, so x = -16400 (-0.25 cells) still gives column 0.
void ETerrainTool::WorldToCell(float wx, float wy, int gridW, int gridH, int& x, int& y) {
    x = int(std::trunc((wx + kWorldHalf) / kWorldSide * float(gridW)));
    y = int(std::trunc((1.0f - (wy + kWorldHalf) / kWorldSide) * float(gridH)));
}

// Gives the centre of a cell rectangle and, in r, the full side of the square around it, taken
// from the longer edge. On a 512 x 512 grid the cells 0, 0, 2, 4 give the centre -16320, 16256 and
// r = 256.
void ETerrainTool::CellsToWorld(int x, int y, int w, int h, int gridW, int gridH, float& cx, float& cy,
                                float& r) {
    cx = -kWorldHalf + ((float(x) + float(w) / 2.0f) / float(gridW)) * kWorldSide;
    cy = -kWorldHalf + (1.0f - (float(y) + float(h) / 2.0f) / float(gridH)) * kWorldSide;
    r = (float(std::max(w, h)) / float(std::max(gridW, gridH))) * kWorldSide;
}

void ETerrainTool::BeginStroke() {
    // The last stroke's release happened outside the view: it is closed before this one.
    if (mStrokeOpen) EndStroke();
    // The group stays open until EndStroke, so all the brush steps of one drag are undone
    // together.
    EUndoDialog::BeginGroup(GroupName(mDialog->GetMode()));
    mStrokeOpen = true;
    mStrokeSeen = true;
    // A fresh extent marks that nothing has changed yet; RefitDetails recognises it by x being
    // INT_MAX.
    mStrokeExtent = Extent();
}

void ETerrainTool::EndStroke() {
    // Before the first stroke a release has nothing to finish. Later, a release without an open
    // stroke skips the undo group, which must be closed once per BeginGroup, but still refits.
    if (!mStrokeSeen) return;
    if (mStrokeOpen) {
        EndUndoGroup();
        EditorLog("terrain stroke over %d %d %d %d", mStrokeExtent.x, mStrokeExtent.y, mStrokeExtent.w,
                  mStrokeExtent.h);
    }
    mStrokeOpen = false;
    RefitDetails();
}

// A cell inside any active including mask is editable, even if an excluding mask covers it too.
// Failing that, it is editable if there are active excluding masks and it lies outside them all.
// With including mask A and excluding mask B, a cell outside both is therefore editable; with A
// alone it is not. No masks, or only inactive ones, leave the whole grid editable.
bool ETerrainTool::IsCellEditable(int x, int y) const {
    const auto& masks = mDialog->GetMasks();
    if (masks.empty()) return true;
    const float fx = float(x), fy = float(y);
    int inactive = 0;
    for (const auto& [row, mask] : masks) {
        if (!mask->active) {
            ++inactive;
            continue;
        }
        if (!mask->exclude && mask->gridOutline.ContainsPoint(fx, fy)) return true;
    }
    bool anyExclude = false, outsideAll = true;
    for (const auto& [row, mask] : masks)
        if (mask->active && mask->exclude) {
            anyExclude = true;
            if (mask->gridOutline.ContainsPoint(fx, fy)) outsideAll = false;
        }
    return (anyExclude && outsideAll) || inactive == int(masks.size());
}

void ETerrainTool::ApplyBrush(int cx, int cy) {
    EScene* scene = GetScene();
    const ETerrainBrush* brush = mDialog->GetBrush();
    if (!scene || !scene->mHeights || !brush || !brush->HasWeights()) return;
    uint16_t* heights = scene->mHeights.get();
    const int gw = scene->mHeightFieldWidth, gh = scene->mHeightFieldHeight;
    const int s = mDialog->GetSize(), half = s / 2;
    int x0 = cx - half, x1 = cx + half, y0 = cy - half, y1 = cy + half;
    // The span is s + 1 cells either way: size 10 covers cx - 5 to cx + 5, which is 11 cells, and
    // size 5 covers cx - 2 to cx + 3, which is 6.
    if (s % 2 != 0) ++x1, ++y1;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, gw - 1);
    y1 = std::min(y1, gh - 1);
    const int bw = brush->width, bh = brush->height;
    // Brush pixels per grid cell. A 64-pixel brush at size 10 steps 64 / 11 = 5.82 pixels, so the
    // last cell, at offset 10, reads near pixel 58.2 and stays inside the picture.
    const float gx = float(bw) / float(s + 1), gy = float(bh) / float(s + 1);
    const int mode = mDialog->GetMode();
    const float strength = float(mDialog->GetStrength());
    if (mode != kSoften) {
        // A centre far enough outside the grid leaves nothing after clipping.
        if (x1 < x0 || y1 < y0) return;
        // The entry copies the heights as they are now, so it has to be made before the loop
        // writes to them. The bounds are inclusive here, hence the + 1.
        EUndoDialog::Push(std::make_unique<ETerrainUndoEntry>(heights, gw, x0, y0, x1 - x0 + 1, y1 - y0 + 1));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                if (!IsCellEditable(x, y)) continue;
                const float fx = float(x - x0) * gx, fy = float(y - y0) * gy;
                const int ix = std::min(int(fx), bw - 1), iy = std::min(int(fy), bh - 1);
                const float tx = fx - float(ix), ty = fy - float(iy);
                // At the last column or row the neighbour is the pixel itself, so the bilinear
                // blend never reads past the weights.
                const int ix1 = std::min(ix + 1, bw - 1), iy1 = std::min(iy + 1, bh - 1);
                const float top = tx * brush->At(ix1, iy) + (1 - tx) * brush->At(ix, iy);
                const float bottom = tx * brush->At(ix1, iy1) + (1 - tx) * brush->At(ix, iy1);
                const float weight = ty * bottom + (1 - ty) * top;
                // The fraction is dropped, so a product below 1 changes nothing when lowering or
                // raising. Weight 0.5 at strength 300 gives 150: raising adds it, lowering
                // subtracts it, and set mode writes 150 whatever the height was. Weight 0 in set
                // mode thus writes 0.
                const int amount = int(weight * strength);
                uint16_t& cell = heights[size_t(y) * size_t(gw) + size_t(x)];
                int value = mode == kLower   ? int(cell) - amount
                            : mode == kRaise ? int(cell) + amount
                                             : amount;
                // Clamped while still an int, since a plain cast would wrap: 100 lowered by 150
                // must become 0, not 65486.
                cell = uint16_t(std::clamp(value, 0, 65535));
            }
    } else {
        // Every visited cell has all eight neighbours.
        x0 = std::max(x0, 1);
        y0 = std::max(y0, 1);
        // From here x1 and y1 are exclusive: the last column visited is gw - 2, which still has a
        // neighbour to its right. The entry's size therefore has no + 1.
        x1 = std::min(x1, gw - 1);
        y1 = std::min(y1, gh - 1);
        if (x1 <= x0 || y1 <= y0) return;
        EUndoDialog::Push(std::make_unique<ETerrainUndoEntry>(heights, gw, x0, y0, x1 - x0, y1 - y0));
        const float k0 = strength / 65535.0f;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                if (!IsCellEditable(x, y)) continue;
                const int bx = std::min(int(float(x - x0) * gx), bw - 1);
                const int by = std::min(int(float(y - y0) * gy), bh - 1);
                // The share of the mean in the new height, from 0 to 1. At weight 1 and strength
                // 300 it is about 0.0046, so a cell of 1000 among eight zeros (mean 111.1) becomes
                // 996; strength 65535 would give the full mean.
                const float k = brush->At(bx, by) * k0;
                uint16_t& cell = heights[size_t(y) * size_t(gw) + size_t(x)];
                const float c = float(cell) / 65535.0f;
                float sum = 0.0f;
                // The mean includes the cell itself and is read from the grid being written, so
                // the neighbours above and to the left may already be softened. Neighbours that
                // the masks protect still count.
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        sum += float(heights[size_t(y + dy) * size_t(gw) + size_t(x + dx)]) / 65535.0f;
                const float a = sum / 9.0f;
                // Rounded, not cut: the single-precision mean of equal heights can fall a
                // hair below them, and cutting would sink flat ground by one at every step.
                cell = uint16_t(std::clamp(int(std::lround(65535.0f * (a * k + c * (1.0f - k)))), 0, 65535));
            }
    }
    NotifyRegionChanged(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

void ETerrainTool::NotifyRegionChanged(int x, int y, int w, int h) {
    ++mNotifyCount;
    if (mBatchMode) {
        auto widen = [](int& field, int value, bool smaller) {
            if (field == -1)
                field = value;
            else
                field = smaller ? std::min(field, value) : std::max(field, value);
        };
        // The maxima are exclusive, so max minus min gives the size back: columns 10 to 14 joined
        // with 8 to 12 give 8 to 14, a width of 6.
        widen(mPendingRect.minX, x, true);
        widen(mPendingRect.minY, y, true);
        widen(mPendingRect.maxX, x + w, false);
        widen(mPendingRect.maxY, y + h, false);
    }
    mStrokeExtent.x = std::min(mStrokeExtent.x, x);
    mStrokeExtent.y = std::min(mStrokeExtent.y, y);
    mStrokeExtent.w = std::max(mStrokeExtent.w, w);
    mStrokeExtent.h = std::max(mStrokeExtent.h, h);
    EScene* scene = GetScene();
    if (!scene) return;
    float cx = 0, cy = 0, r = 0;
    CellsToWorld(x, y, w, h, scene->mHeightFieldWidth, scene->mHeightFieldHeight, cx, cy, r);
    ESceneGrid& grid = scene->GetGrid();
    grid.InvalidateHeights(cx, cy, 0.0f, r);
    scene->RefreshTerrainHeights(x, y, w, h);
    grid.FindActorsInSquare(cx, cy, 0.0f, r, 0xFFFFFFFFu);
    for (int i = 0; i < grid.GetResultCount(); ++i) {
        Actor* actor = grid.GetResult(i);
        if (!actor || (actor->GetType() & kPlacedKinds) == 0) continue;
        // Objects are only flagged here, at every brush step; detail polygons and decals are left
        // for RefitDetails.
        if (auto* object = dynamic_cast<EGenericObject*>(actor)) object->mTransformDirty = true;
    }
}

void ETerrainTool::RefitDetails() {
    EScene* scene = GetScene();
    if (!scene || mStrokeExtent.x == INT_MAX) return;
    float cx = 0, cy = 0, r = 0;
    CellsToWorld(mStrokeExtent.x, mStrokeExtent.y, mStrokeExtent.w, mStrokeExtent.h, scene->mHeightFieldWidth,
                 scene->mHeightFieldHeight, cx, cy, r);
    for (auto& node : scene->mDetailPolygons) {
        auto* polygon = dynamic_cast<EDetailPolygon*>(node.value);
        if (!polygon) continue;
        VisVector_cl c;
        polygon->mOutline.GetCenter(c);
        const float reach = (polygon->mOutline.GetBoundsMax() - c).GetLength();
        // Compares circles in the ground plane. As r is a full side, half of it counts: a polygon
        // reaching 300 from its centre and r = 256 are rebuilt up to 428 apart.
        if (std::hypot(c.x - cx, c.y - cy) <= reach + r / 2) polygon->Rebuild();
    }
    for (auto& node : scene->mDecals) {
        auto* decal = dynamic_cast<EDecal*>(node.value);
        if (!decal) continue;
        const float reach = std::hypot(decal->mWidth, decal->mHeight);
        if (std::hypot(decal->mPosition.x - cx, decal->mPosition.y - cy) <= reach + r / 2) decal->Build();
    }
}

// On success the cell can still lie outside the grid, so callers must clip or check it. On failure
// x and y are left untouched.
bool ETerrainTool::PickCell(const XEvent* event, int& x, int& y) const {
    EScene* scene = GetScene();
    if (!scene) return false;
    float px = event->mA.f, py = event->mB.f;
    // Converting a cell number that is not finite to int would be undefined.
    if (!std::isfinite(px) || !std::isfinite(py)) return false;
    ViewToRenderPixels(px, py);
    VisVector_cl ground;
    if (!PickViewGroundPoint(px, py, ground)) return false;
    WorldToCell(ground.x, ground.y, scene->mHeightFieldWidth, scene->mHeightFieldHeight, x, y);
    return true;
}

bool ETerrainTool::OnEvent(const XEvent* event) {
    if (!event) return false;
    // Ticks are handled before the mask and sender checks, so a refit left by an undo also runs
    // while the masks are shown.
    if (event->mType == XN_TICK) {
        for (const auto& [row, mask] : mDialog->GetMasks()) mask->outline.DebugRender(true);
        if (mRefitPending) {
            RefitDetails();
            mRefitPending = false;
        }
        return true;
    }
    // While the masks are edited the view's events draw outlines, not terrain.
    if (mDialog->AreMasksShown()) return PassToOutlineTool(event);
    if (event->mSender != g_pXDesktop) return false;
    int x = 0, y = 0;
    switch (event->mType) {
        case kLeftUp: EndStroke(); return true;
        case XN_ACTIVATED:
        case XN_LDRAG:
            // A press or drag that misses the ground is still consumed, but opens no undo group
            // and changes nothing.
            if (!PickCell(event, x, y)) return true;
            if (event->mType == XN_ACTIVATED) BeginStroke();
            ApplyBrush(x, y);
            return true;
        case XN_RDOWN: {
            EScene* scene = GetScene();
            // The height is read directly, without the clipping that ApplyBrush does, so the cell
            // is checked first. Its height becomes the strength: picking 1200 lets set mode write
            // 1200 where the brush weighs 1.
            if (scene && scene->mHeights && PickCell(event, x, y) && x >= 0 && y >= 0 &&
                x < scene->mHeightFieldWidth && y < scene->mHeightFieldHeight)
                mDialog->SetStrength(
                    scene->mHeights[size_t(y) * size_t(scene->mHeightFieldWidth) + size_t(x)]);
            return true;
        }
        case XN_RDRAG: return true;
        default: return false;
    }
}

bool ETerrainTool::PassToOutlineTool(const XEvent* event) {
    // The shared polygon tool edits the mask outlines; it takes what it can use.
    EPolygonTool* tool = g_pEditor ? g_pEditor->GetPolygonTool() : nullptr;
    // True only if the polygon tool took the event; otherwise the caller reports it as unhandled.
    return tool && event->mSender == g_pXDesktop && tool->IsDialogShown() && tool->OnEvent(event);
}
