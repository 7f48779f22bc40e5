// The collision boxes of game objects: one upright box per person, one merged box per
// vehicle, a box per counting physics geometry for other objects and houses, and for open
// houses their own geometry, walls, closed doors and other children.

#include "Game/physics/PhysicsObjectDesc.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/routefinder/environment.h"
#include "Game/routefinder/routerobject.h"
#include "Game/scene/scene.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/console/console.h"

#include <algorithm>
#include <cmath>

namespace {

// The local bounding box of an engine entity; false when it has none.
bool EntityBox(VisBaseEntity_cl* entity, VisVector_cl& centre, VisVector_cl& half) {
    VisBoundingBox_cl box;
    VisPhysics_cl::GetEntityBoundingBox(entity, box);
    // On false, centre and half are left as they were, so callers must not read them.
    if (!box.IsValid()) return false;
    centre = (box.m_vMin + box.m_vMax) * 0.5f;
    half = (box.m_vMax - box.m_vMin) * 0.5f;
    return true;
}

} // namespace

// Appends one box for each geometry that counts for the router, and with no child given goes on to
// the object's child models. The boxes are made with new and pass to whoever holds out.
void ERouterEnvironment::ShapesFromGeometry(ERouterObject* object, const EPrototypeChild* child,
                                            const EPhysicsObjectDesc& desc,
                                            std::vector<ECollisionBox*>& out) {
    const VisVector_cl& P = object->GetLogicalPosition();
    const VisMatrix3x3_cl& O = object->GetRotation();
    for (int i = 0; i < desc.GetBodyCount(); ++i) {
        const EPhysicsBodyDesc* body = desc.GetBody(i);
        if (!body) continue;
        for (int j = 0; j < int(body->mGeoms.size()); ++j) {
            // The flag belongs to a geometry within a body, so one body can have some parts that
            // block and others that do not.
            if (!desc.GetRouterCollision(i, j)) continue;
            const EPhysicsGeomDesc& g = *body->mGeoms[size_t(j)];
            VisVector_cl half;
            // Round shapes get the box that encloses them, with their length along z. A capsule's
            // caps lie beyond its length: length 100 and radius 20 give a half height of 70. Any
            // other class is skipped and yields no box.
            switch (g.mClass) {
                case PHYS_GEOM_BOX: half = VisVector_cl(g.mSize.x / 2, g.mSize.y / 2, g.mSize.z / 2); break;
                case PHYS_GEOM_SPHERE: half = VisVector_cl(g.mRadius, g.mRadius, g.mRadius); break;
                case PHYS_GEOM_CYLINDER: half = VisVector_cl(g.mRadius, g.mRadius, g.mLength / 2); break;
                case PHYS_GEOM_CAPSULE:
                    half = VisVector_cl(g.mRadius, g.mRadius, g.mLength / 2 + g.mRadius);
                    break;
                default: continue;
            }
            VisVector_cl p = g.mPosition + desc.mModelTranslation;
            p.w = 0.0f;
            VisMatrix3x3_cl L = g.mRotation;
            // A child's geometry is first brought into the object's frame. The box then receives
            // both this local placement and the world placement worked out from it.
            if (child) {
                p = child->mRotation * p + child->mPosition;
                L = L * child->mRotation;
            }
            VisVector_cl localOffset(p.x, p.y, p.z);
            out.push_back(new ECollisionBox(half, P + O * localOffset, O * L, localOffset, L, object, false));
        }
    }
    const EPrototype* prototype = object->GetRouterPrototype();
    // The call for a child ends here, so the recursion goes one level deep and children of
    // children are not visited.
    if (child || !prototype) return;
    for (auto& [id, state] : object->GetChildModels()) {
        if (!state.mEnabled) continue;
        const EPrototypeChild* record = prototype->FindChildByID(id);
        // Children that are instantiated or not marked for a collision box add nothing to the
        // parent's shapes.
        if (!record || record->mInstantiate || !record->mWithCollisionBox) continue;
        const EPrototype* proto = record->mPrototype;
        if (!proto || proto->mIsParticle || !proto->HasPhysicsGeometry()) continue;
        ShapesFromGeometry(object, record, proto->GetPhysics(), out);
        state.mRouterRepresented = true;
    }
}

// Appends at most one box. No geometry leaves out untouched, and a single box is handed on as it
// is. A separate list is used so that boxes already in out are not drawn into the merge.
void ERouterEnvironment::MergedShapeFromGeometry(ERouterObject* object, const EPrototypeChild* child,
                                                 const EPhysicsObjectDesc& desc,
                                                 std::vector<ECollisionBox*>& out) {
    std::vector<ECollisionBox*> boxes;
    ShapesFromGeometry(object, child, desc, boxes);
    if (boxes.empty()) return;
    if (boxes.size() == 1) {
        out.push_back(boxes[0]);
        return;
    }
    ECollisionBox* merged = MergeBoxes(*boxes[0], *boxes[1]);
    for (size_t i = 2; i < boxes.size(); ++i) {
        // Each merge makes a new box, so the previous result is freed once the next has been built
        // from it. For A, B and C: AB is made, then ABC, AB is deleted, and after the loop A, B
        // and C.
        ECollisionBox* next = MergeBoxes(*merged, *boxes[i]);
        delete merged;
        merged = next;
    }
    for (ECollisionBox* b : boxes) delete b;
    out.push_back(merged);
}

// Returns a new box that the caller owns, or null without an entity or a valid bounding box.
ECollisionBox* ERouterEnvironment::BoxFromEntity(ERouterObject* object, VisBaseEntity_cl* entity) {
    VisVector_cl c, half;
    if (!entity || !EntityBox(entity, c, half)) return nullptr;
    const VisMatrix3x3_cl& O = object->GetRotation();
    const VisMatrix3x3_cl& E = entity->GetRotationMatrix();
    // The transpose of a rotation is its inverse, so the last product takes the object's rotation
    // out of the entity's and leaves the local one.
    return new ECollisionBox(half, entity->GetPosition() + O * c, E, c, E * O.GetTransposed(), object, false);
}

ECollisionBox* ERouterEnvironment::BoxFromChildEntity(ERouterObject* object, const EPrototypeChild* child,
                                                      VisBaseEntity_cl* entity) {
    if (!child) return BoxFromEntity(object, entity);
    VisVector_cl c, half;
    if (!entity || !EntityBox(entity, c, half)) return nullptr;
    // With a child record the rotation is built from the record and the object, and only the
    // position is read from the entity.
    const VisMatrix3x3_cl Q = child->mRotation * object->GetRotation();
    VisVector_cl offset = child->mPosition + child->mRotation * c;
    offset.w = 0.0f;
    return new ECollisionBox(half, entity->GetPosition() + Q * c, Q, offset, child->mRotation, object, false);
}

// Appends the actor's boxes to out and returns how many were added. A null actor, one that is no
// router object, or a prototype without collision gives 0 before the type is read.
int ERouterEnvironment::BuildShapes(Actor* actor, std::vector<ECollisionBox*>& out) {
    const size_t before = out.size();
    auto* object = dynamic_cast<ERouterObject*>(actor);
    EPrototype* prototype = object ? object->GetRouterPrototype() : nullptr;
    if (!prototype || !prototype->mCollision) return 0;
    const uint32_t type = actor->GetType();
    if (type == kActorPerson) {
        if (EPerson* person = Actor::AsPerson(actor)) out.push_back(CreatePersonBox(person));
    } else if (type == kActorOpenHouse) {
        if (EOpenHouse* house = Actor::AsOpenHouse(actor)) BuildOpenHouseShapes(house, out);
    } else if (type == kActorVehicle && object->GetVehicleType() != 400) {
        MergedShapeFromGeometry(object, nullptr, prototype->GetPhysics(), out);
        // The size check proves that the merge added a box. Without it, a helicopter with no
        // geometry would have out.back() change some earlier actor's box, or read an empty list.
        if (object->IsHelicopter() && out.size() == before + 1) {
            // A helicopter turns on the spot: its box is square in plan.
            ECollisionBox* box = out.back();
            const VisVector_cl e = box->mBox.GetExtents();
            // The x extent replaces y, whichever is larger: 200 by 900 by 300 becomes 200 by 200
            // by 300.
            box->SetExtents(VisVector_cl(e.x, e.x, e.z), true);
        }
    } else {
        ShapesFromGeometry(object, nullptr, prototype->GetPhysics(), out);
    }
    return int(out.size() - before);
}
