// The area map: every grid cell labelled with the land area it belongs to, so that a
// unit can tell whether its way to a target crosses water and needs a bridge. Areas are
// numbered from the bridge install points' banks outward; blocked pockets that only one
// area surrounds join it. Computed when the editor writes a map, read everywhere else. The
// computation reads the static objects' collision shapes, so it stands with the objects.

#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/terraintype.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/scene/polygon.h"
#include "Game/scene/routerservice.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/virtualobject.h"
#include "Game/world/bridgeinstallpoint.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t kObjectKinds = kActorObject | kActorHouse | kActorVehicle | kActorPerson | kActorOpenHouse;

bool IgnoredByName(Actor* actor) {
    return actor->GetNarrowName().Left(8).Compare("ign_area") == 0;
}

// What a virtual object makes of a cell: 0 nothing, else water or blocked.
uint8_t VirtualObjectMark(EVirtualObject* area) {
    const ETerrainType& type = area->mTerrainType;
    if (type.GetFactor(ETerrainType::kOffroad) != 0.0f || type.GetFactor(ETerrainType::kCivilian) != 0.0f)
        return 0;
    if (IgnoredByName(area)) return 0;
    const bool water =
        type.GetFactor(ETerrainType::kCar) <= 0.0f &&
        (type.GetFactor(ETerrainType::kBoat) > 0.0f || type.GetFactor(ETerrainType::kShip) > 0.0f ||
         type.GetFactor(ETerrainType::kDiver) > 0.0f);
    return water ? ESceneGrid::kAreaWater : ESceneGrid::kAreaBlocked;
}

// A static obstacle that no walker passes whose shapes reach into the cell at (x, y).
bool BlocksCell(EGenericObject* object, float x, float y) {
    if (!object->mIsStatic || object->GetTerrainValue(ETerrainType::kOffroad) != 0.0f ||
        object->GetTerrainValue(ETerrainType::kCivilian) != 0.0f || object->HasContainerVolume() ||
        IgnoredByName(object))
        return false;
    const std::vector<ECollisionObject*>* shapes = GetRouter().GetObjectShapes(object);
    if (!shapes) return false;
    const float height = object->mBoxMax.z - object->mBoxMin.z;
    const VisMatrix3x3_cl upright;
    ECollisionBox cell(VisVector_cl(32.0f, 32.0f, height * 0.5f), VisVector_cl(x, y, object->mPosition.z),
                       upright, VisVector_cl(0, 0, 0), upright, nullptr, true);
    for (ECollisionObject* shape : *shapes)
        if (shape && cell.Intersects(*shape)) return true;
    return false;
}

} // namespace

bool ESceneGrid::BuildAreas() {
    EScene* scene = GetScene();
    uint8_t* areas = mAreas.get();
    std::fill(areas, areas + W * W, kAreaUnassigned);

    // Marks: outside the boundary, water and blocked cells.
    const EPolygon* boundary = scene ? scene->mMapOuterBoundaries.get() : nullptr;
    const bool bounded = boundary && boundary->GetPointCount() > 0;
    for (int row = 0; row < W; ++row)
        for (int col = 0; col < W; ++col) {
            const float x = NodeCoord(col), y = NodeCoord(row);
            uint8_t& cell = areas[CellIndex(col, row)];
            if (bounded && !boundary->ContainsPoint(x, y)) {
                cell = kAreaOutside;
                continue;
            }
            for (Actor* actor : mCells[CellIndex(col, row)]) {
                if (!actor) continue;
                if (actor->GetType() == kActorVirtualObject) {
                    const uint8_t mark = VirtualObjectMark(static_cast<EVirtualObject*>(actor));
                    if (mark == kAreaWater) {
                        cell = kAreaWater;
                        break;
                    }
                    if (mark == kAreaBlocked) cell = kAreaBlocked;
                } else if (actor->GetType() & kObjectKinds) {
                    if (BlocksCell(static_cast<EGenericObject*>(actor), x, y)) cell = kAreaBlocked;
                }
            }
        }

    // Numbering from the banks of the bridge install points.
    int next = 1;
    if (scene)
        for (auto* n = scene->mBridgeInstallPoints.First(); n && next <= kAreaLast;
             n = scene->mBridgeInstallPoints.Next(n)) {
            auto* point = static_cast<EBridgeInstallPoint*>(n->GetValue());
            if (!point) continue;
            for (int side = 0; side < 2; ++side) {
                VisVector_cl at;
                point->GetApproachPosition(at, nullptr,
                                           side == 0 ? EBridgeInstallPoint::kApproachEndA
                                                     : EBridgeInstallPoint::kApproachEndB,
                                           nullptr);
                const int col = ToIndex(at.x), row = ToIndex(at.y);
                if (!InGrid(col, row)) continue;
                const uint8_t value = areas[CellIndex(col, row)];
                if (value >= kAreaWater) continue;
                uint8_t& bank = side == 0 ? point->mBankAreaA : point->mBankAreaB;
                if (value != kAreaUnassigned) {
                    bank = value;
                    continue;
                }
                bank = uint8_t(next);
                FillArea(col, row, uint8_t(next));
                ++next;
            }
        }
    for (int i = 0; i < W * W; ++i)
        if (areas[i] == kAreaUnassigned) areas[i] = kAreaBlocked;

    // Blocked pockets that border a single area join it.
    std::vector<uint8_t> visited(size_t(W) * W, 0);
    std::vector<int> region;
    for (int start = 0; start < W * W; ++start) {
        if (areas[start] != kAreaBlocked || visited[size_t(start)]) continue;
        region.clear();
        mFillTop = 0;
        visited[size_t(start)] = 1;
        PushFill(start);
        int label = -1; // -1 none seen, -2 more than one
        int index = 0;
        bool full = false;
        while (!full && PopFill(index)) {
            region.push_back(index);
            const int x = index % W, y = index / W;
            const int neighbours[4][2] = {{x, y - 1}, {x, y + 1}, {x - 1, y}, {x + 1, y}};
            for (const auto& nb : neighbours) {
                if (!InGrid(nb[0], nb[1])) continue;
                const int k = CellIndex(nb[0], nb[1]);
                const uint8_t value = areas[k];
                if (value == kAreaBlocked) {
                    if (visited[size_t(k)]) continue;
                    visited[size_t(k)] = 1;
                    if (!PushFill(k)) {
                        full = true;
                        break;
                    }
                } else if (value != kAreaWater && value != kAreaOutside) {
                    if (label == -1)
                        label = value;
                    else if (label != value)
                        label = -2;
                }
            }
        }
        if (label > 0)
            for (int k : region) areas[k] = uint8_t(label);
    }
    mFillTop = 0;
    return true;
}
