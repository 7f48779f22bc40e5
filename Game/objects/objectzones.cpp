#include "Game/objects/objectzones.h"

#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"

#include <cstdint>

namespace objectzones {

int ZoneAt(const VisVector_cl& p) {
    EScene* scene = GetScene();
    const uint8_t* areas = scene ? scene->GetGrid().GetAreas() : nullptr;
    const int col = ESceneGrid::ToIndex(p.x), row = ESceneGrid::ToIndex(p.y);
    if (!areas || col < 0 || col >= ESceneGrid::W || row < 0 || row >= ESceneGrid::W) return 255;
    return areas[col + row * ESceneGrid::W];
}

// The point's own land area, else the first land cell of the rings around it (sides
// before diagonals); the cell's own label when none lies within 50 rings.
int NearestZoneAt(const VisVector_cl& p) {
    const int own = ZoneAt(p);
    if (own < kFirstNonZone) return own;
    EScene* scene = GetScene();
    const uint8_t* areas = scene ? scene->GetGrid().GetAreas() : nullptr;
    if (!areas) return own;
    const int c = ESceneGrid::ToIndex(p.x), r = ESceneGrid::ToIndex(p.y);
    for (int i = 0; i < 50; ++i) {
        const int cells[8][2] = {{c + i, r},     {c - i, r},     {c, r + i},     {c, r - i},
                                 {c - i, r - i}, {c - i, r + i}, {c + i, r - i}, {c + i, r + i}};
        for (const auto& cell : cells) {
            if (cell[0] < 0 || cell[0] >= ESceneGrid::W || cell[1] < 0 || cell[1] >= ESceneGrid::W) continue;
            const int v = areas[cell[0] + cell[1] * ESceneGrid::W];
            if (v < kFirstNonZone) return v;
        }
    }
    return own;
}

} // namespace objectzones
