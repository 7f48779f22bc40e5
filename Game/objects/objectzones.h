#pragma once
// The land areas of the scene grid as the movement planning reads them: the label of a
// point's cell (255 outside the grid or without a scene), and the nearest land label for
// points on water or beyond the map. Labels from 253 on are no land area.

#include "platform/engine/vmath.h"

namespace objectzones {

constexpr int kFirstNonZone = 253;

int ZoneAt(const VisVector_cl& point);
int NearestZoneAt(const VisVector_cl& point);

} // namespace objectzones
