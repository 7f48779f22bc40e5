// The area map's readers: every grid cell labelled with the land area it belongs to, so
// that a unit can tell whether its way to a target crosses water and needs a bridge. The
// labels are computed with the objects they read (Game/objects/scenearea.cpp).

#include "Game/scene/scenegrid.h"

uint8_t ESceneGrid::GetArea(int col, int row) const {
    return InGrid(col, row) ? mAreas[CellIndex(col, row)] : kAreaOutside;
}

uint8_t ESceneGrid::GetAreaAt(const VisVector_cl& p) const {
    return GetArea(ToIndex(p.x), ToIndex(p.y));
}

uint8_t ESceneGrid::FindNearestArea(const VisVector_cl& p) const {
    const int c = ToIndex(p.x), r = ToIndex(p.y);
    const uint8_t own = GetArea(c, r);
    if (own < kAreaWater) return own;
    for (int i = 0; i < 50; ++i) {
        const int cells[8][2] = {{c + i, r},     {c - i, r},     {c, r + i},     {c, r - i},
                                 {c - i, r - i}, {c - i, r + i}, {c + i, r - i}, {c + i, r + i}};
        for (const auto& cell : cells)
            if (InGrid(cell[0], cell[1]) && mAreas[CellIndex(cell[0], cell[1])] < kAreaWater)
                return mAreas[CellIndex(cell[0], cell[1])];
    }
    return own;
}

void ESceneGrid::FillArea(int col, int row, uint8_t label) {
    mFillTop = 0;
    mAreas[CellIndex(col, row)] = label;
    PushFill(CellIndex(col, row));
    int index = 0;
    while (PopFill(index)) {
        const int x = index % W, y = index / W;
        const int next[4][2] = {{x, y - 1}, {x, y + 1}, {x - 1, y}, {x + 1, y}};
        for (const auto& n : next) {
            if (!InGrid(n[0], n[1]) || mAreas[CellIndex(n[0], n[1])] != kAreaUnassigned) continue;
            mAreas[CellIndex(n[0], n[1])] = label;
            if (!PushFill(CellIndex(n[0], n[1]))) return;
        }
    }
}
