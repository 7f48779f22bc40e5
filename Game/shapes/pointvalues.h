#pragma once
// One float per polygon point (a path's lane offsets, a street's half widths), kept by
// the point's identifier so that it survives the point list being copied or rebuilt.

#include "Game/scene/polygon.h"

#include <map>

using EPointValues = std::map<int, float>;

// The entry under a point's identifier; null for no point or no entry.
inline const float* FindPointValue(const EPointValues& values, const EPolygonPoint* point) {
    if (!point) return nullptr;
    auto it = values.find(point->mPointID);
    return it == values.end() ? nullptr : &it->second;
}

// The point's own entry, 0 without one (as the stored forms carry it).
inline float GetPointValue(const EPointValues& values, const EPolygonPoint* point) {
    const float* v = FindPointValue(values, point);
    return v ? *v : 0.0f;
}

// Gives a point without an entry its neighbour's: the one before, else the one after,
// else the fallback. False when the point had an entry already.
inline bool FillPointValue(EPointValues& values, const EPolygonPoint* point, const EPolygonPoint* before,
                           const EPolygonPoint* after, float fallback) {
    if (!point || FindPointValue(values, point)) return false;
    const float* b = FindPointValue(values, before);
    const float* a = FindPointValue(values, after);
    values[point->mPointID] = b ? *b : a ? *a : fallback;
    return true;
}
