/*
 * Casts rays against the engine's collision and an installable physics cast, and builds ground
 * heights, screen picking and a ground-following circle on them. EngineTrace and PhysicsTrace fill
 * the same record in engine units, so TraceRay and FirstGroundHit can keep the nearer hit. The
 * screen functions first obtain their ray from ScreenToWorldRay. The two cast pointers are shared
 * state: SetPhysicsRaycast clears the ground cast, so it must be called before
 * SetPhysicsGroundRaycast.
 */
#include "re_dodeziz/enginehelpers.h"

#include "platform/engine/vcollision.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"

#include <cmath>

namespace {
PhysicsRaycastFn g_physicsRaycast = nullptr;
PhysicsRaycastFn g_physicsGroundRaycast = nullptr;
// Fifty engine units make one metre. The two factors must stay reciprocal: 150 units go out as 3 m
// and come back as 150.
constexpr float kToMetres = 0.02f;
constexpr float kToUnits = 50.0f;
} // namespace

void SetPhysicsRaycast(PhysicsRaycastFn fn) {
    g_physicsRaycast = fn;
    // The ground cast belongs to the scene whose cast it was installed beside: a cast put in
    // its place (another scene, a stand-in, none) answers for the ground too.
    g_physicsGroundRaycast = nullptr;
}

void SetPhysicsGroundRaycast(PhysicsRaycastFn fn) {
    g_physicsGroundRaycast = fn;
}

namespace {

// The engine trace with an entity mask; static geometry always takes part.
bool EngineTrace(const VisVector_cl& start, const VisVector_cl& end, unsigned int entityMask,
                 const VisBaseEntity_cl* ignore, TraceHitRecord& out) {
    // The list ends with a null entry; without an entity to ignore, no list is passed at all.
    const VisBaseEntity_cl* ignoreList[] = {ignore, nullptr};
    VisTraceLineInfo_t info;
    if (Vision::CollisionToolkit.TraceLine(start, end, entityMask, 0xFFFFFFFFu, ignore ? ignoreList : nullptr,
                                           &info))
        return false; // the line is free
    out.point = VisVector_cl(info.touchPoint.x, info.touchPoint.y, info.touchPoint.z, 1.0f);
    out.normal = info.normal;
    out.hit = 1.0f;
    out.distance = info.distance;
    out.object = info.colliderEntity;
    return true;
}

bool PhysicsTrace(const VisVector_cl& start, const VisVector_cl& end, int32_t filter, TraceHitRecord& out,
                  bool ground = false) {
    // A ground request falls back to the general cast when no ground cast is installed; with
    // neither, physics reports no hit.
    const PhysicsRaycastFn cast =
        ground && g_physicsGroundRaycast ? g_physicsGroundRaycast : g_physicsRaycast;
    if (!cast) return false;
    VisVector_cl p, n;
    float d = 0.0f;
    if (!cast(start * kToMetres, end * kToMetres, filter, p, n, d)) return false;
    const VisVector_cl u = p * kToUnits;
    out.point = VisVector_cl(u.x, u.y, u.z, 1.0f);
    // The normal is a direction, so unlike the point and distance it is not scaled.
    out.normal = n;
    out.hit = 1.0f;
    out.distance = d * kToUnits;
    // Physics hits carry no entity, so callers must expect a null object even when a trace
    // succeeds.
    out.object = nullptr;
    return true;
}

} // namespace

bool TraceRay(const VisVector_cl& start, const VisVector_cl& end, const int32_t* flags, TraceHitRecord* hit,
              const int32_t* filter, const VisBaseEntity_cl* ignore) {
    // Null flags mean the engine only; a null filter becomes -1, which has every bit set, for both
    // traces. The ignored entity affects only the engine trace.
    const int32_t f = flags ? *flags : TRACE_ENGINE;
    const int32_t mask = filter ? *filter : -1;
    TraceHitRecord best, candidate;
    bool found = false;
    if ((f & TRACE_ENGINE) && EngineTrace(start, end, unsigned(mask), ignore, candidate)) {
        best = candidate;
        found = true;
    }
    // The strict comparison keeps the engine's hit on a tie. With an engine hit at 120 and a
    // physics hit at 100, the physics record replaces it.
    if ((f & TRACE_PHYSICS) && PhysicsTrace(start, end, mask, candidate, (f & TRACE_GROUND) != 0) &&
        (!found || candidate.distance < best.distance)) {
        best = candidate;
        found = true;
    }
    // On a miss the caller's record is left untouched.
    if (found && hit) *hit = best;
    return found;
}

bool TraceRay(const VisVector_cl& start, const VisVector_cl& end, int32_t flags, TraceHitRecord& hit,
              float* distance, const VisBaseEntity_cl* ignore) {
    if (!TraceRay(start, end, &flags, &hit, nullptr, ignore)) return false;
    if (distance) *distance = hit.distance;
    return true;
}

bool TraceRay(const VisVector_cl& start, const VisVector_cl& end, int32_t flags, VisVector_cl& point,
              float& distance, VisBaseEntity_cl*& object) {
    TraceHitRecord hit;
    if (!TraceRay(start, end, &flags, &hit, nullptr, nullptr)) return false;
    point = hit.point;
    distance = hit.distance;
    object = hit.object;
    return true;
}

namespace {

// The ray's first hit on the land: the engine's static world geometry (entity mask 0) or
// the physics bodies of the groups given (-1: every body); false when it meets neither.
bool FirstGroundHit(const VisVector_cl& start, const VisVector_cl& end, int32_t physicsGroups,
                    TraceHitRecord& best) {
    TraceHitRecord candidate;
    bool found = false;
    if (EngineTrace(start, end, 0u, nullptr, candidate)) {
        best = candidate;
        found = true;
    }
    // The ground argument stays false, so this uses the general cast even when a ground cast is
    // installed.
    if (PhysicsTrace(start, end, physicsGroups, candidate) &&
        (!found || candidate.distance < best.distance)) {
        best = candidate;
        found = true;
    }
    return found;
}

} // namespace

// Casts straight down from 32000 to -32000, so the topmost surface wins, whichever physics body it
// belongs to. A result of 0 may also mean that nothing was hit.
float GetGroundHeight(float x, float y) {
    TraceHitRecord best;
    return FirstGroundHit(VisVector_cl(x, y, 32000.0f), VisVector_cl(x, y, -32000.0f), -1, best)
               ? best.point.z
               : 0.0f;
}

float GetGroundHeight(const VisVector_cl& p) {
    return GetGroundHeight(p.x, p.y);
}

const char* EngineEntityClassName(int kind) {
    static const char* const names[] = {"SwPhysXEntity", "Emitter_cl", "BaseGameEntity_cl"};
    // The bound is written out separately from the table, so a new name needs both changed.
    return kind >= 0 && kind < 3 ? names[kind] : nullptr;
}

VisBaseEntity_cl* CreateEngineEntity(int kind, const VisVector_cl& pos, const char* modelFile,
                                     const char* params) {
    const char* cls = EngineEntityClassName(kind);
    if (!cls) return nullptr;
    return Vision::Game.CreateEntity(cls, pos, modelFile, params);
}

void DrawGroundCircle(const VisVector_cl& centre, float radius, int segments, int r, int g, int b,
                      float width) {
    // Also protects the division by segments in pointAt.
    if (segments < 1) return;
    // Clamps before narrowing: 300 becomes 255, where a plain cast would wrap to 44.
    auto clampByte = [](int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); };
    const VColorRef colour(clampByte(r), clampByte(g), clampByte(b), 255);
    auto pointAt = [&](int i) {
        const double a = 2.0 * 3.14159265358979323846 * double(i) / double(segments);
        const float x = centre.x + radius * float(std::cos(a)), y = centre.y + radius * float(std::sin(a));
        // Each corner gets its own ground height, raised by 2.5 units; between corners the line is
        // straight, so few segments can cut through uneven ground.
        return VisVector_cl(x, y, GetGroundHeight(x, y) + 2.5f);
    };
    VisVector_cl prev = pointAt(0);
    for (int i = 1; i <= segments; ++i) {
        // The last corner reuses angle 0 instead of a full turn, so rounding in sin and cos cannot
        // leave a gap. Four segments visit 0, 1, 2, 3, 0.
        const VisVector_cl next = i == segments ? pointAt(0) : pointAt(i);
        Vision::Game.DrawSingleLine(prev, next, colour, width);
        prev = next;
    }
}

void ScreenToWorldRay(float sx, float sy, VisVector_cl& start, VisVector_cl& end) {
    VisVector_cl dir;
    Vision::Contexts.GetMainRenderContext()->GetTraceDirFromScreenPos(sx, sy, dir, 100000.0f, &start);
    end = start + dir * 100000.0f;
}

bool TraceFromScreen(float sx, float sy, int32_t flags, VisVector_cl& point, float& distance,
                     VisBaseEntity_cl*& object) {
    VisVector_cl start, end;
    ScreenToWorldRay(sx, sy, start, end);
    return TraceRay(start, end, flags, point, distance, object);
}

// Tries the land first and falls back to the plane z = 0, so success does not prove that any
// surface was hit.
bool PickGroundPoint(float sx, float sy, VisVector_cl& point) {
    VisVector_cl start, end;
    ScreenToWorldRay(sx, sy, start, end);
    TraceHitRecord best;
    if (FirstGroundHit(start, end, -1, best)) {
        point = VisVector_cl(best.point.x, best.point.y, best.point.z, 1.0f);
        return true;
    }
    // No ground under the ray: the plane z = 0, when the ray goes down to it.
    const VisVector_cl dir = end - start;
    // Level and rising rays never come down to the plane; the negated test also rejects a NaN.
    if (!(dir.z < 0.0f) || start.z < 0.0f) return false;
    // The direction is not normalised here, so t is a fraction of the ray: start.z 500 and dir.z
    // -50000 give 0.01.
    const float t = -start.z / dir.z;
    point = VisVector_cl(start.x + dir.x * t, start.y + dir.y * t, 0.0f, 1.0f);
    return true;
}

// Unlike PickGroundPoint this has no fallback plane; on a miss it returns false and leaves point
// unchanged.
bool PickTerrainPoint(float sx, float sy, VisVector_cl& point) {
    VisVector_cl start, end;
    ScreenToWorldRay(sx, sy, start, end);
    // The terrain's body has the default group 0; the bodies of entities have 1 (static)
    // and 2 (moving).
    constexpr int32_t kTerrainGroups = 1 << 0;
    TraceHitRecord best;
    if (!FirstGroundHit(start, end, kTerrainGroups, best)) return false;
    point = VisVector_cl(best.point.x, best.point.y, best.point.z, 1.0f);
    return true;
}

bool IntersectRayWithHeight(float sx, float sy, float height, VisVector_cl& point) {
    VisVector_cl start, end;
    ScreenToWorldRay(sx, sy, start, end);
    VisVector_cl dir = end - start;
    dir.Normalize();
    // Nearly level rays are refused, since dividing by a tiny dir.z would throw the point
    // extremely far away.
    if (std::fabs(dir.z) < 0.0001f) return false;
    // With a unit direction t is a distance: from start.z 300 to height 100 at dir.z -0.5 it is
    // 400.
    const float t = (height - start.z) / dir.z;
    point = start + dir * t;
    return true;
}
