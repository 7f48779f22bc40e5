#pragma once
// The base library's helpers on top of the 3D engine: collision rays, ground height,
// engine entity creation by kind, pick rays from the screen and a ground circle for
// debugging.

#include "platform/engine/vmath.h"

#include <cstdint>

class VisBaseEntity_cl;

// Trace flag bits of TraceRay.
inline constexpr int32_t TRACE_ENGINE = 1;  // the engine's collision geometry (entities, static geometry)
inline constexpr int32_t TRACE_PHYSICS = 2; // the physics scene (the terrain lives there)
// With TRACE_PHYSICS: the ray passes through the bodies of what moves about (vehicles,
// persons), as the ground's heights must: a car standing where they are taken would stay
// a bump in the ground after it drove away.
inline constexpr int32_t TRACE_GROUND = 4;

// The first hit of a TraceRay.
struct TraceHitRecord {
    VisVector_cl point{0, 0, 0, 1};     // (x, y, z, 1)
    VisVector_cl normal{0, 0, 1};       // surface normal
    float hit = 0.0f;                   // 1 when the record was filled by a hit
    float distance = 0.0f;              // along the ray from its start
    VisBaseEntity_cl* object = nullptr; // the engine entity hit; null for static geometry and physics hits
};

// Physics-scene ray cast, in metres, installed by the physics layer: true on a hit with
// the point, the unit normal and the distance (metres) filled.
using PhysicsRaycastFn = bool (*)(const VisVector_cl& startMetres, const VisVector_cl& endMetres,
                                  int32_t filter, VisVector_cl& pointMetres, VisVector_cl& normal,
                                  float& distanceMetres);
void SetPhysicsRaycast(PhysicsRaycastFn fn);
// The same cast through the bodies of movers, for TRACE_GROUND, installed after the plain
// one (which drops it); without one the plain cast answers.
void SetPhysicsGroundRaycast(PhysicsRaycastFn fn);

// The full form: flags (null = engine only) choose the engine trace (bit 1) and the
// physics scene (bit 2; the ray goes in as metres, x 0.02, and the hit comes back x 50);
// with both the nearer hit wins. filter (null or -1 = everything) is the engine trace's
// entity mask and the physics ray's filter. ignore is passed through by the engine trace.
// True when something was hit; hit (may be null) then holds the first hit.
bool TraceRay(const VisVector_cl& start, const VisVector_cl& end, const int32_t* flags, TraceHitRecord* hit,
              const int32_t* filter, const VisBaseEntity_cl* ignore);
// (start, end, flags, out hit; optional out distance and ignored entity).
bool TraceRay(const VisVector_cl& start, const VisVector_cl& end, int32_t flags, TraceHitRecord& hit,
              float* distance = nullptr, const VisBaseEntity_cl* ignore = nullptr);
// (start, end, flags; out point, distance, entity). Flags 2 traces the terrain only.
bool TraceRay(const VisVector_cl& start, const VisVector_cl& end, int32_t flags, VisVector_cl& point,
              float& distance, VisBaseEntity_cl*& object);

// z of the first ground hit of a vertical ray from 32000 down to -32000 (the engine's
// static geometry and the physics scene; entities are not ground); 0 when nothing is hit.
float GetGroundHeight(float x, float y);
float GetGroundHeight(const VisVector_cl& p);

// Creates an engine entity of the program's class with this index (0 "SwPhysXEntity",
// 1 "Emitter_cl", 2 "BaseGameEntity_cl") at pos, with a model file (may be null) and a
// parameter text (may be null; particle entities get EmitterFile="..."). Null for an
// unknown index or when the engine refuses.
VisBaseEntity_cl* CreateEngineEntity(int kind, const VisVector_cl& pos, const char* modelFile,
                                     const char* params);
// The class name of an entity kind; null for an unknown index.
const char* EngineEntityClassName(int kind);

// A debug circle of segments lines around centre, each point at the ground height there
// plus 2.5. Nothing for fewer than one segment.
void DrawGroundCircle(const VisVector_cl& centre, float radius, int segments, int r, int g, int b,
                      float width);

// The pick ray through a screen point of the main view: start at the camera, end 100000
// units along the view ray.
void ScreenToWorldRay(float sx, float sy, VisVector_cl& start, VisVector_cl& end);
// The pick ray traced with TraceRay.
bool TraceFromScreen(float sx, float sy, int32_t flags, VisVector_cl& point, float& distance,
                     VisBaseEntity_cl*& object);
// The ground under a screen point: the first hit of the pick ray on the static world
// geometry or the physics scene (entities are not ground), else where the ray meets the
// plane z = 0 going down; false when it never does.
bool PickGroundPoint(float sx, float sy, VisVector_cl& point);
// The same ray's first hit on the land itself: the static world geometry or the terrain's
// body (physics group 0), not the bodies of objects, units or houses; false when it meets
// neither.
bool PickTerrainPoint(float sx, float sy, VisVector_cl& point);
// The pick ray through the screen point met with the plane z = height; false, with point
// untouched, when the ray's unit direction has a z below 0.0001 in magnitude.
bool IntersectRayWithHeight(float sx, float sy, float height, VisVector_cl& point);
