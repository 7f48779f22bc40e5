// The ground grid mesher: a closed outline cut along the 128-unit grid, each cell's piece
// fanned into triangles whose corners sit on the ground. Fully covered flat cells are
// merged along a row, so a large area over flat ground costs two triangles per run.

#include "Game/world/detailpolygon.h"

#include "re_dodeziz/enginehelpers.h"

#include <cmath>

namespace {

constexpr float kCell = EDetailPolygon::kCellSize;
// Beyond this the grid walk would not fit an int (and no map is that large).
constexpr float kMaxCoordinate = 1.0e8f;
// The cells one outline may span: sixteen times the scene's whole world. A box beyond it
// (only a damaged or hostile file gives one) would keep the walk busy for hours.
constexpr long long kMaxCells = 1LL << 20;

void Emit(BLArray<VisVector_cl>& out, float x, float y, float z) {
    out.Add(VisVector_cl(x, y, z, 1.0f));
}

// The run's two triangles, closed at x with the heights hb (y0) and ht (y1) there.
void EmitRun(BLArray<VisVector_cl>& out, float rx, float r, float x, float y0, float y1, float hb, float ht) {
    Emit(out, rx, y0, r);
    Emit(out, rx, y1, r);
    Emit(out, x, y0, hb);
    Emit(out, rx, y1, r);
    Emit(out, x, y1, ht);
    Emit(out, x, y0, hb);
}

} // namespace

// Truncation toward zero, one cell further out for negative values: a minimum of exactly
// -256 starts with an empty column at -384.
void EDetailPolygon::GetGridRange(float lo, float hi, int& first, int& end) {
    first = int(lo / kCell) - (lo < 0.0f ? 1 : 0);
    end = int(hi / kCell) + 1;
}

float EDetailPolygon::GroundHeightAt(float x, float y) {
    TraceHitRecord hit;
    if (!TraceRay(VisVector_cl(x, y, 10000.0f), VisVector_cl(x, y, -30000.0f), TRACE_PHYSICS, hit))
        return 0.0f;
    return hit.point.z;
}

VisVector_cl EDetailPolygon::GroundNormalAt(const VisVector_cl& p) {
    TraceHitRecord hit;
    if (!TraceRay(VisVector_cl(p.x, p.y, 32000.0f), VisVector_cl(p.x, p.y, -32000.0f), TRACE_PHYSICS, hit))
        return VisVector_cl(0, 0, 0, 1);
    return VisVector_cl(hit.normal.x, hit.normal.y, hit.normal.z, 1.0f);
}

bool EDetailPolygon::OrderCellPoints(BLArray<VisVector_cl>& points) {
    const int n = points.GetCount();
    if (n < 2) return true;
    BLArray<VisVector_cl> ordered;
    BLArray<bool> used;
    for (int i = 0; i < n; ++i) used.Add(false);
    ordered.Add(points[0]);
    int current = 0, previous = n - 1;
    for (;;) {
        VisVector_cl back = points[previous] - points[current];
        back.Normalize();
        used[current] = true;
        int chosen = -1;
        float best = 0.0f;
        for (int i = 0; i < n; ++i) {
            if (used[i] || i == previous) continue;
            VisVector_cl dir = points[i] - points[current];
            dir.Normalize();
            // Rounding can take the dot product just past 1.
            const float dot = std::fmax(-1.0f, std::fmin(1.0f, back.Dot(dir)));
            const float angle = std::acos(dot);
            if (angle > best) {
                best = angle;
                chosen = i;
            }
        }
        if (chosen < 0) return false;
        ordered.Add(points[chosen]);
        if (ordered.GetCount() == n) {
            for (int i = 0; i < n; ++i) points[i] = ordered[i];
            return true;
        }
        previous = current;
        current = chosen;
    }
}

bool EDetailPolygon::ClipToGrid(const EPolygon& polygon, BLArray<VisVector_cl>& out) {
    const VisVector_cl& lo = polygon.GetBoundsMin();
    const VisVector_cl& hi = polygon.GetBoundsMax();
    for (float v : {lo.x, lo.y, hi.x, hi.y})
        if (!(std::fabs(v) < kMaxCoordinate)) return false;
    int firstColumn, endColumn, firstRow, endRow;
    GetGridRange(lo.x, hi.x, firstColumn, endColumn);
    GetGridRange(lo.y, hi.y, firstRow, endRow);
    if ((long long)(endColumn - firstColumn) * (endRow - firstRow) > kMaxCells) return false;

    auto inside = [&polygon](float x, float y) { return polygon.ContainsPoint(x, y); };
    BLArray<VisVector_cl> cell;
    BLArray<float> params;
    BLArray<int> edges;
    // A point the cell already holds (a polygon corner on a grid corner or side, a
    // repeated outline point) would leave the walk of the cell's points without a way on.
    auto add = [&cell](float x, float y) {
        for (const VisVector_cl& q : cell)
            if (q.x == x && q.y == y) return;
        cell.Add(VisVector_cl(x, y, 0.0f, 1.0f));
    };
    auto crosses = [&](float ax, float ay, float bx, float by) {
        params.RemoveAll();
        edges.RemoveAll();
        return polygon.CollectEdgeCrossings(ax, ay, bx, by, params, edges);
    };
    // The crossings of one cell side, in ascending parameter, as points along it.
    auto addSide = [&](float ax, float ay, float bx, float by) {
        if (!crosses(ax, ay, bx, by)) return;
        for (int i = 0; i < params.GetCount(); ++i) {
            const float t = params[i];
            add(ax + (bx - ax) * t, ay + (by - ay) * t);
        }
    };

    for (int row = firstRow; row < endRow; ++row) {
        const float y0 = float(row) * kCell, y1 = y0 + kCell;
        bool runOpen = false;
        float runX = 0.0f, runHeight = 1e-30f;
        for (int column = firstColumn; column < endColumn; ++column) {
            const float x0 = float(column) * kCell, x1 = x0 + kCell;
            const bool c = inside(x0, y0), f = inside(x1, y0), i = inside(x0, y1), j = inside(x1, y1);
            // A notch between two inside corners cannot be cut by a fan.
            if (f && i && crosses(x1, y0, x0, y1)) return false;
            if (c && j && crosses(x0, y0, x1, y1)) return false;

            cell.RemoveAll();
            if (f) add(x1, y0);
            if (i) add(x0, y1);
            if (c) add(x0, y0);
            if (j) add(x1, y1);
            addSide(x1, y0, x0, y0);
            addSide(x0, y0, x0, y1);
            addSide(x0, y1, x1, y1);
            addSide(x1, y1, x1, y0);
            for (auto* node = polygon.mPointList.GetHead(); node; node = node->next) {
                const EPolygonPoint& p = *node->value;
                if (p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1) add(p.x, p.y);
            }

            if (cell.GetCount() == 4 && c && f && i && j) {
                const float h00 = GroundHeightAt(x0, y0), h10 = GroundHeightAt(x1, y0);
                const float h01 = GroundHeightAt(x0, y1), h11 = GroundHeightAt(x1, y1);
                const bool flat = h00 == h10 && h00 == h01 && h00 == h11;
                if (flat && !runOpen) {
                    runOpen = true;
                    runX = x0;
                    runHeight = h00;
                    continue;
                }
                if (runOpen && flat && h00 == runHeight) continue;
                if (runOpen) {
                    EmitRun(out, runX, runHeight, x0, y0, y1, h00, h01);
                    runOpen = false;
                }
                Emit(out, x0, y0, h00);
                Emit(out, x0, y1, h01);
                Emit(out, x1, y0, h10);
                Emit(out, x0, y1, h01);
                Emit(out, x1, y1, h11);
                Emit(out, x1, y0, h10);
                continue;
            }

            if (runOpen) {
                EmitRun(out, runX, runHeight, x0, y0, y1, GroundHeightAt(x0, y0), GroundHeightAt(x0, y1));
                runOpen = false;
            }
            const int n = cell.GetCount();
            // Fewer than three points enclose nothing (an outline running along a grid line
            // touches the cells beside it in two points); ordering them would fail the cut.
            if (n < 3) continue;
            if (!OrderCellPoints(cell)) return false;
            for (VisVector_cl& p : cell) p.z = GroundHeightAt(p.x, p.y);
            for (int k = 1; k + 1 < n; ++k) {
                const VisVector_cl& a = cell[0];
                const VisVector_cl& b = cell[k];
                const VisVector_cl& d = cell[k + 1];
                if (!inside((a.x + b.x + d.x) / 3.0f, (a.y + b.y + d.y) / 3.0f)) return false;
                out.Add(a);
                out.Add(b);
                out.Add(d);
            }
        }
    }
    return true;
}
