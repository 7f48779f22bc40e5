/*
 * Tests an actor's box against an extruded polygon, cheapest check first: heights, then edge
 * crossings on the ground, then one corner.
 */
#include "Game/shapes/areatest.h"

#include "Game/scene/actor.h"
#include "Game/scene/polygon.h"
#include "re_dodeziz/geometry.h"

#include <cmath>

namespace {

// Where on the segment a-b the point (x, y) of its line lies: 0 at a, 1 at b.
double ParameterOnSegment(double ax, double ay, double bx, double by, double x, double y) {
    // Dividing by the longer extent keeps vertical and horizontal segments usable. Both must not
    // be zero, which the caller ensures by skipping zero-length edges.
    const double dx = bx - ax, dy = by - ay;
    return std::fabs(dx) >= std::fabs(dy) ? (x - ax) / dx : (y - ay) / dy;
}

bool BoxCrossesOutline(const EPolygon& area, const Actor& actor) {
    const double x0 = actor.mBoxMin.x, y0 = actor.mBoxMin.y, x1 = actor.mBoxMax.x, y1 = actor.mBoxMax.y;
    const double box[4][4] = {{x0, y0, x1, y0}, {x1, y0, x1, y1}, {x1, y1, x0, y1}, {x0, y1, x0, y0}};
    for (auto* node = area.mPointList.GetHead(); node; node = node->next) {
        const EPolygonPoint& a = *node->value;
        const EPolygonPoint& b = node->next ? *node->next->value : *area.mPointList.GetHead()->value;
        if (a.x == b.x && a.y == b.y) continue;
        for (const auto& e : box) {
            if (e[0] == e[2] && e[1] == e[3]) continue;
            double x = 0.0, y = 0.0;
            if (!IntersectLines2D(e[0], e[1], e[2], e[3], a.x, a.y, b.x, b.y, &x, &y)) continue;
            const double s = ParameterOnSegment(e[0], e[1], e[2], e[3], x, y);
            const double t = ParameterOnSegment(a.x, a.y, b.x, b.y, x, y);
            // The crossing was found on endless lines, so it counts only within both segments: s =
            // 0.5, t = 1.2 lies beyond b. Ends count as hits.
            if (s >= 0.0 && s <= 1.0 && t >= 0.0 && t <= 1.0) return true;
        }
    }
    return false;
}

} // namespace

bool IsActorInArea(const EPolygon& area, const Actor& areaActor, const Actor& actor) {
    const bool heightsOverlap =
        actor.mBoxMin.z < areaActor.mBoxMax.z && areaActor.mBoxMin.z < actor.mBoxMax.z;
    if (!heightsOverlap) return false;
    // Without a crossing, the rectangle's outline lies entirely on one side of the polygon's, so
    // one corner answers for all four.
    return BoxCrossesOutline(area, actor) || area.ContainsPoint(actor.mBoxMin.x, actor.mBoxMin.y);
}
