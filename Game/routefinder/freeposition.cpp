// Free positions: a lattice of 25 candidates around the wanted point, nearest first; the
// first candidate where the mover's grown boxes touch no obstacle wins.

#include "Game/prototypes/terraintype.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/routefinder/environment.h"
#include "Game/routefinder/routergrid.h"
#include "Game/routefinder/routerobject.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/shapes/virtualobject.h"

#include <cmath>

namespace {

// Offsets along the two lattice axes, counted in half steps and sorted by distance from the wanted
// point: the centre, then 1, 1.41, 2, 2.24 and 2.83 half steps. The order decides the result,
// because both walks take the first free entry. With a step of 40 the pair {-2, 1} lies 40 units
// out on the first axis and 20 on the second.
constexpr int kPairs[25][2] = {{0, 0},   {0, -1}, {0, 1},  {-1, 0},  {1, 0},  {-1, -1}, {1, -1},
                               {-1, 1},  {1, 1},  {0, -2}, {0, 2},   {-2, 0}, {2, 0},   {-1, -2},
                               {1, -2},  {-1, 2}, {1, 2},  {-2, -1}, {-2, 1}, {2, -1},  {2, 1},
                               {-2, -2}, {2, -2}, {-2, 2}, {2, 2}};

bool IsFinite(const VisVector_cl& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

float HeightOf(const Actor* actor) {
    return actor->mBoxMax.z - actor->mBoxMin.z;
}

// A person that dives or drowns is not kept out of water areas.
bool IgnoresWater(Actor* mover) {
    const ERouterObject* person = ERouterObject::OfKind(mover, kActorPerson);
    return person && person->IgnoresWaterAreas();
}

// Outside the zone a candidate is only allowed beside it along its local x axis.
bool OutsideZoneSlab(const EOrientedBox& zone, const VisVector_cl& c) {
    if (zone.Contains(c)) return false;
    // The vector a reaches from the centre to the zone's face along its local y axis, so t
    // measures the candidate in units of that reach. With a y extent of 200, a point 150 along y
    // gives 0.75 and passes however far away it is along x, while one at 300 gives 1.5 and is
    // outside.
    const VisVector_cl a = zone.GetOrientation() * VisVector_cl(0, zone.GetExtents().y, 0);
    const float aa = a.x * a.x + a.y * a.y + a.z * a.z;
    // A zone without any y extent has no strip beside it and would divide by zero below, so
    // whatever lies outside its box is refused.
    if (aa <= 0.0f) return true;
    const VisVector_cl d = c - zone.GetCenter();
    const float t = (d.x * a.x + d.y * a.y + d.z * a.z) / aa;
    return t < -1.0f || t > 1.0f;
}

// The inner boundary counts once it has three points and so encloses something; otherwise the
// outer one is used. The result may be null or have no points, and the callers have to test for
// both.
const EPolygon* MapBoundary(EScene* scene) {
    if (!scene) return nullptr;
    if (scene->mMapInnerBoundaries && scene->mMapInnerBoundaries->GetPointCount() >= 3)
        return scene->mMapInnerBoundaries.get();
    return scene->mMapOuterBoundaries.get();
}

} // namespace

// A factor above zero means the mover may stand in the shape, which therefore is no obstacle to
// it. For a helicopter with kHeliLandingPasses the factor for landing ground decides instead of
// the one for the mover itself.
bool ERouterEnvironment::IsPassable(const ECollisionObject& shape, Actor* mover, int32_t flags) const {
    const ERouterObject* vehicle = ERouterObject::OfKind(mover, kActorVehicle);
    if ((flags & kHeliLandingPasses) && vehicle && vehicle->IsHelicopter())
        return shape.GetFactor(ETerrainType::kHeliLanding) > 0.0f;
    return shape.GetFactorFor(mover) > 0.0f;
}

bool ERouterEnvironment::FindFreePositionNear(Actor* mover, VisVector_cl& position,
                                              const VisVector_cl& reference, float step, int32_t flags) {
    if (!mover || !IsFinite(position)) return false;
    const uint32_t type = mover->GetType();
    const float margin = type == kActorPerson ? 3.0f : 8.0f;
    std::vector<std::unique_ptr<ECollisionBox>> boxes;
    if (type == kActorPerson || type == kActorVehicle)
        GetShapesEnlarged2D(boxes, mover, margin);
    else
        GetShapesEnlarged(boxes, mover, margin);
    // A mover without shapes can collide with nothing, so the wanted position stands unchanged and
    // counts as free.
    if (boxes.empty()) return true;
    const float e = mover->GetRadius() + step;
    ECollisionSet obstacles;
    // One query round the wanted point serves all 25 candidates; the walk then filters the same
    // set for each of them.
    mObstacleGrid->QueryBox(position - VisVector_cl(e, e, e), position + VisVector_cl(e, e, e), obstacles, 0);
    return WalkCandidatesNear(mover, position, reference, step, boxes, obstacles, flags, 1);
}

// The lattice is turned to the line from the mover to the wanted point, and the tests compare
// bounding circles with outline distances, so the boxes need not be placed at the candidate. The
// position is changed only in mode 1 and on success. Mode 0 fills the log and ends with false
// whatever it finds.
bool ERouterEnvironment::WalkCandidatesNear(Actor* mover, VisVector_cl& position,
                                            const VisVector_cl& reference, float step,
                                            std::vector<std::unique_ptr<ECollisionBox>>& boxes,
                                            ECollisionSet& obstacles, int32_t flags, int mode) {
    VisVector_cl moverPosition(0, 0, 0, 1);
    mover->GetPosition(moverPosition);
    if (auto* object = dynamic_cast<ERouterObject*>(mover)) moverPosition = object->GetLogicalPosition();
    VisVector_cl d(position.x - moverPosition.x, position.y - moverPosition.y, 0.0f);
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // When the mover already stands at the wanted point in the ground plane, both axes are zero
    // and all candidates fall together on that point.
    d = length > 0.0f ? VisVector_cl(d.x / length, d.y / length, 0.0f) : VisVector_cl(0, 0, 0);
    // This is d turned a quarter clockwise. With the mover at (0, 0), the wanted point at (100, 0)
    // and a step of 40, the pair {0, -1} gives (100, 20) and {-1, 0} gives (80, 0). Among equally
    // distant points the sideways ones thus come first, then the one nearer the mover, then the
    // one beyond.
    const VisVector_cl n(d.y, -d.x, 0.0f);
    if (mode == 0) mNearLog.clear();

    const ERouterObject* person = ERouterObject::OfKind(mover, kActorPerson);
    EOpenHouse* house = person ? person->GetContainingHouse() : nullptr;
    // The zone is taken at the reference point, not at the wanted position, so the candidates are
    // held to the zone the caller refers to.
    const EOrientedBox* zone = GetZone(FindZoneAt(reference));
    const ERouterObject* vehicle = ERouterObject::OfKind(mover, kActorVehicle);
    auto* moverObject = dynamic_cast<ERouterObject*>(mover);
    const int terrainClass = moverObject ? moverObject->GetTerrainClass() : 0;
    const bool boat = vehicle && (terrainClass == ETerrainType::kBoat || terrainClass == ETerrainType::kShip);
    const VisMatrix3x3_cl rotation = moverObject ? moverObject->GetRotation() : VisMatrix3x3_cl();

    // With no step every candidate is the wanted point: only the last pair is tried.
    const int first = step == 0.0f ? 24 : 0;
    for (int k = first; k < 25; ++k) {
        const float f = float(kPairs[k][0]), l = float(kPairs[k][1]);
        VisVector_cl c = position + (d * f + n * l) * (step / 2.0f);
        c.w = position.w;
        // These tests need no obstacles and spare the loop below when one of them fails. A person
        // inside an open house must stay in that same house, and a boat or ship must keep enough
        // of its outline in its volumes.
        bool rejected = (house && FindOpenHouseAt(c, false) != house) ||
                        (zone && OutsideZoneSlab(*zone, c)) ||
                        (boat && !IsInsideVolumes(mover, c, rotation, 0.0f, true)) ||
                        ((flags & kNoOpenHouse) && FindOpenHouseAt(c, false));
        bool blocked = rejected;
        if (!rejected) {
            for (ECollisionObject* C : obstacles) {
                Actor* owner = C->GetOwner();
                // Without this the mover's shapes at its present place would block positions close
                // to it.
                if (!(flags & kOwnShapesCount) && owner == mover) continue;
                const ERouterObject* ownerPerson = ERouterObject::OfKind(owner, kActorPerson);
                if (ownerPerson && ownerPerson->IsSeatedInVehicle()) continue;
                if (IsPassable(*C, mover, flags)) continue;
                if ((flags & ERouterGrid::kIgnoreMoving) && C->GetKind() == ECollisionObject::kUnitMoving)
                    continue;
                bool hit = false;
                if (C->GetKind() == ECollisionObject::kVolume) {
                    if (IgnoresWater(mover) && ERouterGrid::IsWaterVolume(*C)) continue;
                    auto* area = dynamic_cast<EVirtualObject*>(owner);
                    if (!area || area->mPolygon.GetPointCount() == 0) continue;
                    const float distance = area->mPolygon.GetDistance(c, false, nullptr);
                    for (const auto& b : boxes) {
                        // The height band reaches one bounding radius below the volume and 5 units
                        // above it. For a volume from 0 to 100 and a radius of 50, candidates
                        // between -50 and 105 can be hit.
                        if (b->mBox.GetBoundingRadiusXY() >= distance &&
                            C->GetBoundsMin().z - b->mBox.GetBoundingRadius() <= c.z &&
                            c.z <= C->GetBoundsMax().z + 5.0f) {
                            hit = true;
                            break;
                        }
                    }
                } else {
                    const float bottom = C->GetBoundsMin().z, top = C->GetBoundsMax().z;
                    // The signed vertical gap is negative below the obstacle, positive above it
                    // and zero in between. A mover 180 high at height 100 under an obstacle
                    // starting at 300 has g = -200, which is below -185, so it fits underneath; at
                    // height 120 the gap is -180 and it hits.
                    const float g = bottom > c.z ? -(bottom - c.z) : (c.z > top ? c.z - top : 0.0f);
                    const float height = HeightOf(mover);
                    for (const auto& b : boxes) {
                        if (b->mBox.GetBoundingRadiusXY() >= C->GetOutline().DistanceTo2D(c, nullptr) &&
                            -height - 5.0f <= g && g <= 5.0f) {
                            hit = true;
                            break;
                        }
                    }
                }
                if (hit) {
                    blocked = true;
                    break;
                }
            }
        }
        if (mode == 0) mNearLog.push_back({c, blocked ? 1 : 0});
        if (mode == 1 && !blocked) {
            position = c;
            return true;
        }
    }
    return false;
}

bool ERouterEnvironment::FindFreePosition(Actor* mover, VisVector_cl& position, float step, float margin,
                                          int32_t flags, const EOrientedBox* zone) {
    // A position that is not a number has no lattice around it.
    if (!mover || !IsFinite(position)) return false;
    const uint32_t type = mover->GetType();
    std::vector<std::unique_ptr<ECollisionBox>> boxes;
    if (type == kActorPerson || type == kActorVehicle)
        GetShapesEnlarged2D(boxes, mover, margin);
    else
        GetShapesEnlarged(boxes, mover, margin);
    if (boxes.empty()) return true;
    const float e = mover->GetRadius() + step;
    // The flags steer the open-house tests in WalkCandidates. A mover that is no person skips the
    // comparison with its containing house, and a vehicle is in addition refused any candidate
    // inside an open house.
    if (type != kActorPerson) flags |= kNotAPerson;
    if (type == kActorVehicle) flags |= kNotAPerson | kNoOpenHouse;
    ECollisionSet obstacles;
    mObstacleGrid->QueryBox(position - VisVector_cl(e, e, e), position + VisVector_cl(e, e, e), obstacles, 0);
    // A zone given by the caller takes precedence; null means the zone around the wanted position.
    if (!zone) zone = GetZone(FindZoneAt(position));
    return WalkCandidates(mover, position, step, boxes, obstacles, zone, flags, 3);
}

// Unlike WalkCandidatesNear this walk keeps its lattice on the world axes and intersects the real
// boxes at the candidate's placement. The boxes are moved by it, so afterwards they stand wherever
// they were last tried.
bool ERouterEnvironment::WalkCandidates(Actor* mover, VisVector_cl& position, float step,
                                        std::vector<std::unique_ptr<ECollisionBox>>& boxes,
                                        ECollisionSet& obstacles, const EOrientedBox* zone, int32_t flags,
                                        int mode) {
    EScene* scene = GetScene();
    const EPolygon* boundary = MapBoundary(scene);
    // The map boundary binds the candidates only if the wanted point itself is within it; a search
    // that begins outside is not held back by it.
    const bool inside =
        boundary && boundary->GetPointCount() > 0 && boundary->ContainsPoint(position.x, position.y);
    const ERouterObject* person = ERouterObject::OfKind(mover, kActorPerson);
    EOpenHouse* house = !(flags & kNotAPerson) && person ? person->GetContainingHouse() : nullptr;
    if (mode == 2) mFreeLog.clear();
    auto* object = dynamic_cast<ERouterObject*>(mover);

    for (int k = 0; k < 25; ++k) {
        VisVector_cl c =
            position + VisVector_cl(float(kPairs[k][0]), -float(kPairs[k][1]), 0.0f) * (step / 2.0f);
        c.w = position.w;
        VisMatrix3x3_cl R = object ? object->GetRotation() : VisMatrix3x3_cl();
        // The tests below and the returned position use the candidate as ComputePlacement leaves
        // it, so this must come before them.
        if (object) object->ComputePlacement(c, R);
        const EPolygon* b = MapBoundary(scene);
        bool blocked = (inside && b && b->GetPointCount() > 0 && !b->ContainsPoint(c.x, c.y)) ||
                       (!(flags & (kNotAPerson | kNoOpenHouse)) && FindOpenHouseAt(c, false) != house) ||
                       (zone && OutsideZoneSlab(*zone, c)) ||
                       ((flags & kNoOpenHouse) && FindOpenHouseAt(c, false));
        if (!blocked) {
            // The mover's shapes stand at the candidate once, whatever they are tried
            // against.
            bool placed = false;
            for (ECollisionObject* C : obstacles) {
                Actor* owner = C->GetOwner();
                if (!(flags & kOwnShapesCount) && owner == mover) continue;
                const ERouterObject* ownerPerson = ERouterObject::OfKind(owner, kActorPerson);
                if (ownerPerson && ownerPerson->IsSeatedInVehicle()) continue;
                if (IsPassable(*C, mover, flags)) continue;
                if (C->GetKind() == ECollisionObject::kVolume && ERouterGrid::IsWaterVolume(*C) &&
                    ((flags & ERouterGrid::kIgnoreWater) || IgnoresWater(mover)))
                    continue;
                if (!placed) {
                    for (const auto& box : boxes) {
                        box->SetPlacement(c, R, false);
                        box->RefreshOutline();
                    }
                    placed = true;
                }
                for (const auto& box : boxes) {
                    if (box->Intersects(*C)) {
                        blocked = true;
                        break;
                    }
                }
                if (blocked) break;
            }
        }
        if (mode == 2) mFreeLog.push_back({c, blocked ? 1 : 0});
        if (mode == 3 && !blocked) {
            position = c;
            return true;
        }
    }
    return false;
}
