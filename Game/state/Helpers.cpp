/*
 * Independent helpers that keep no state between calls: names for codes and model files, angle and
 * direction arithmetic, entity visibility and camera limits. Angles go in and come out in degrees,
 * and the direction and camera functions calculate in double before narrowing the result.
 * Degenerate input, such as a null entity, a zero direction or a polygon without area, ends early
 * with nothing done or a zero result.
 */
#include "Game/state/Helpers.h"

#include "platform/engine/ventity.h"
#include "platform/engine/vmath.h"
#include "platform/os/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

const char* GetGenderName(int gender) {
    static const char* const kNames[] = {"Man", "Woman", "Kid", "Animal", "noGender"};
    return gender >= 0 && gender < 5 ? kNames[gender] : kNames[4];
}

bool FixModelFileExtension(std::u16string& name) {
    // Just these two spellings are looked for, so a mixed one such as ".V3o" leaves the name alone
    // and returns false.
    std::size_t at = name.find(u".v3o");
    if (at == std::u16string::npos) at = name.find(u".V3O");
    if (at == std::u16string::npos) return false;
    std::printf("Warning! trying to load V3O (%s), replacing extension.\n", os::WideToUtf8(name).c_str());
    name.replace(at, std::u16string::npos, u".MODEL");
    return true;
}

float AngleDifference(float a, float b) {
    // Bringing both angles within one turn first keeps the difference within 720 either way, so
    // the loops below take at most two steps. For a = 350 and b = 10, d starts at -340 and becomes
    // 20; an exact -180 becomes 180.
    if (a > 360.0f || a < -360.0f) a = std::fmod(a, 360.0f);
    if (b > 360.0f || b < -360.0f) b = std::fmod(b, 360.0f);
    float d = b - a;
    while (d > 180.0f) d -= 360.0f;
    while (d <= -180.0f) d += 360.0f;
    return d;
}

WholeAngles DirectionToAngles(const VisVector_cl& dir) {
    // The same factor as everywhere else in the game's angle code (not quite 180 / pi).
    constexpr double kDegrees = 57.30659;
    WholeAngles out;
    double len = std::sqrt(double(dir.x) * dir.x + double(dir.y) * dir.y + double(dir.z) * dir.z);
    if (len <= 0.0) return out;
    // Pitch as the Euler component about y: a direction that rises has a negative pitch.
    double sz = std::clamp(double(dir.z) / len, -1.0, 1.0);
    out.pitch = int(std::lround(-std::asin(sz) * kDegrees));
    double h = std::sqrt(double(dir.x) * dir.x + double(dir.y) * dir.y);
    // A vertical direction has no heading, so yaw stays 0 and the division by h is avoided.
    if (h > 0.0) {
        double yaw = std::asin(std::clamp(double(dir.y) / h, -1.0, 1.0)) * kDegrees;
        // The arcsine covers just -90 to 90, so directions with negative x are mirrored into the
        // other half: (-1, 1) gives 45 and then 135, (-1, -1) gives -45 and then -135.
        if (dir.x < 0.0f) yaw = (yaw >= 0.0 ? 180.0 : -180.0) - yaw;
        int whole = int(std::lround(yaw));
        // Rounding can land on -180, which is turned into 180 so that one heading has one value.
        if (whole <= -180) whole += 360;
        out.yaw = whole;
    }
    return out;
}

void SetEntityVisibleAndShadows(VisBaseEntity_cl* entity, bool visible) {
    if (!entity) return;
    constexpr unsigned int kBit31 = 0x80000000u;
    unsigned int mask = entity->GetVisibleBitmask();
    entity->SetVisibleBitmask(visible ? (mask | kBit31) : (mask & ~kBit31));
    entity->SetCastShadows(visible);
}

float CameraElevation(float halfFovDegrees, float distance) {
    constexpr double kRadians = 3.14159265358979323846 / 180.0;
    double h = halfFovDegrees * kRadians;
    // The clamp keeps the arcsine defined at long distances. With a half angle of 30, distance
    // 3000 gives 0.5 and so 30 + 30 = 60; from 6000 on the result stays at 120.
    double s = std::min(1.0, std::sin(h) * double(distance) / 3000.0);
    s = std::max(-1.0, s);
    return float((h + std::asin(s)) / kRadians);
}

VisVector_cl CameraBoundaryPush(const VisVector_cl& point, const std::vector<VisVector_cl>& polygon) {
    constexpr double kMargin = 1500.0;
    VisVector_cl offset(0.0f, 0.0f, 0.0f);
    const std::size_t n = polygon.size();
    if (n < 3) return offset;
    // Sums the cross products of neighbouring corners, which is twice the signed area; just its
    // sign is used, to tell the winding.
    double area = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const VisVector_cl& a = polygon[i];
        const VisVector_cl& b = polygon[(i + 1) % n];
        area += double(a.x) * b.y - double(b.x) * a.y;
    }
    if (area == 0.0) return offset;
    const double side = area > 0.0 ? 1.0 : -1.0; // inside lies left of counter-clockwise edges
    double ox = 0.0, oy = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const VisVector_cl& a = polygon[i];
        const VisVector_cl& b = polygon[(i + 1) % n];
        double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
        double len = std::sqrt(dx * dx + dy * dy);
        // Repeated corners make an edge without length, which has no normal and would divide by
        // zero.
        if (len <= 0.0) continue;
        double nx = -dy / len * side, ny = dx / len * side; // inward normal
        double inside = (double(point.x) - a.x) * nx + (double(point.y) - a.y) * ny;
        // The distance is negative beyond the edge, so the push grows the further out the point
        // is. On a counter-clockwise square from 0 to 10000, x = 500 is pushed by 1000 and x =
        // -200 by 1700; near a corner both edges add their share.
        if (inside < kMargin) {
            ox += nx * (kMargin - inside);
            oy += ny * (kMargin - inside);
        }
    }
    offset.x = float(ox);
    offset.y = float(oy);
    return offset;
}
