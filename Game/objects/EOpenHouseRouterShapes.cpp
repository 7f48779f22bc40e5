// The route finder's boxes of an open house: its own geometry (or its entity's box), its
// enabled walls, its closed doors and its other children with physics geometry.

#include "Game/objects/EOpenHouse.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/routefinder/environment.h"
#include "re_dodeziz/console/console.h"

#include <memory>
#include <vector>

namespace {

const EPrototypeChild* FindHouseRecord(const std::vector<std::unique_ptr<EPrototypeChild>>& records,
                                       int32_t id) {
    // Empty slots are skipped. The record found still belongs to the prototype.
    for (const auto& r : records)
        if (r && r->mId == id) return r.get();
    return nullptr;
}

} // namespace

void ERouterEnvironment::BuildOpenHouseShapes(EOpenHouse* house, std::vector<ECollisionBox*>& out) {
    EPrototype* prototype = house->mPrototype;
    if (!prototype) return;
    // The prototype's own geometry is preferred; the box of the entity stands in when there is
    // none.
    if (prototype->HasPhysicsGeometry())
        ShapesFromGeometry(house, nullptr, prototype->GetPhysics(), out);
    else if (ECollisionBox* box = BoxFromEntity(house, house->mEntity))
        out.push_back(box);
    const auto* typed = dynamic_cast<const EPrototypeHouse*>(prototype);
    const VisVector_cl& p = house->GetLogicalPosition();
    for (auto& [id, state] : house->mWallParts) {
        // A disabled wall gives no box, so it does not block the route.
        if (!state.mEnabled) continue;
        // For a prototype that is not a house, or has no such wall, the record is null and the
        // wall's entity is the remaining source.
        const EPrototypeChild* record = typed ? FindHouseRecord(typed->mWalls, id) : nullptr;
        const EPrototype* proto = record ? record->mPrototype : nullptr;
        if (proto && proto->HasPhysicsGeometry()) {
            ShapesFromGeometry(house, nullptr, proto->GetPhysics(), out);
        } else if (state.mEntity) {
            if (ECollisionBox* box = BoxFromChildEntity(house, record, state.mEntity)) out.push_back(box);
        } else {
            ConPrintAndLog("?Open house wall has no entity (%.0f, %.0f)", double(p.x), double(p.y));
        }
    }
    for (auto& [id, state] : house->mDoorParts) {
        // An open door leaves a gap in the shapes. They therefore have to be built again whenever
        // a door opens or closes, as ReadNetState does through UpdateObject.
        if (!state.mEnabled || house->IsDoorOpen(id)) continue;
        const EPrototypeChild* record = typed ? FindHouseRecord(typed->mDoors, id) : nullptr;
        // Unlike a wall, a door without a record is left out even if it has an entity.
        if (!record) continue;
        const EPrototype* proto = record->mPrototype;
        if (proto && proto->HasPhysicsGeometry()) {
            ShapesFromGeometry(house, record, proto->GetPhysics(), out);
        } else if (state.mEntity) {
            if (ECollisionBox* box = BoxFromChildEntity(house, record, state.mEntity)) out.push_back(box);
        } else {
            ConPrintAndLog("?Open house door has no entity (%.0f, %.0f)", double(p.x), double(p.y));
        }
    }
    for (auto& [id, state] : house->mChildModels) {
        if (!state.mEnabled) continue;
        const EPrototypeChild* record = prototype->FindChildByID(id);
        // Children marked mInstantiate give no shape here.
        if (!record || record->mInstantiate) continue;
        const EPrototype* proto = record->mPrototype;
        // Other children have no fallback to an entity box: without physics geometry they do not
        // block.
        if (!proto || proto->mIsParticle || !proto->HasPhysicsGeometry()) continue;
        ShapesFromGeometry(house, record, proto->GetPhysics(), out);
        // Set just for children whose geometry has been handed over, so those skipped above keep
        // the value they had.
        state.mRouterRepresented = true;
    }
}
