// Construction of actors by type bit (maps, save games, network events) and of game
// objects by prototype class. Nothing here files the actor in the scene except
// AddObjectFromPrototype.
//
// A type's row is added together with its class; until then the type gives null, so
// reading a map or save game that holds it fails.

#include "Game/effects/EFireObject.h"
#include "Game/objects/EHouse.h"
#include "Game/objects/EObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/objects/prototype.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/actor.h"
#include "Game/scene/scene.h"
#include "Game/shapes/ambientpolygon.h"
#include "Game/shapes/path.h"
#include "Game/shapes/spawnpoint.h"
#include "Game/shapes/startentrypoint.h"
#include "Game/shapes/stoppingpoint.h"
#include "Game/shapes/street.h"
#include "Game/shapes/trigger.h"
#include "Game/shapes/virtualobject.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/world/bridgeinstallpoint.h"
#include "Game/world/decal.h"
#include "Game/world/detailpolygon.h"
#include "Game/world/forcefield.h"
#include "Game/world/liquid.h"

#include <new>

namespace {

struct TypeRow {
    uint32_t type;
    const char* name;
    bool copyable;
};

constexpr TypeRow kTypeRows[] = {
    {kActorUnknown, "Unknown actor type", false},
    {kActorObject, "Object", true},
    {kActorHouse, "House", true},
    {kActorVehicle, "Vehicle", true},
    {kActorPerson, "Person", true},
    {kActorLiquid, "Liquid", true},
    {kActorVirtualObject, "Virtual object", true},
    {kActorFireObject, "Fire object", true},
    {kActorPath, "Path", true},
    {kActorForceField, "Force field", false},
    {kActorForceVolume, "Force volume", false},
    {kActorTrigger, "Trigger", false},
    {kActorStreet, "Street", false},
    {kActorOpenHouse, "Open house", true},
    {kActorSpawnPoint, "Spawn", false},
    {kActorDetailPolygon, "Detailpoly", false},
    {kActorWaitingPoint, "Waitpoint", false},
    {kActorAmbientPolygon, "Ambientpoly", false},
    {kActorBridgeInstallPoint, "Brigdeinstall", false},
    {kActorStoppingPoint, "Stoppingpoint", false},
    {kActorDecal, "Decal", false},
    {kActorStartEntryPoint, "StartEntrypoint", false},
};

const TypeRow* FindRow(uint32_t type) {
    for (const TypeRow& row : kTypeRows)
        if (row.type == type) return &row;
    return nullptr;
}

// The class of a type bit; null while the class does not exist yet.
Actor* ConstructOfType(uint32_t type) {
    switch (type) {
        case kActorVirtualObject: return new (std::nothrow) EVirtualObject();
        case kActorPath: return new (std::nothrow) EPath();
        case kActorStreet: return new (std::nothrow) EStreet();
        case kActorAmbientPolygon: return new (std::nothrow) EAmbientPolygon();
        case kActorObject: return new (std::nothrow) EObject();
        case kActorHouse: return new (std::nothrow) EHouse();
        case kActorOpenHouse: return new (std::nothrow) EOpenHouse();
        case kActorPerson: return new (std::nothrow) EPerson(false);
        case kActorVehicle: return new (std::nothrow) EVehicle(false);
        case kActorTrigger: return new (std::nothrow) ETrigger();
        case kActorSpawnPoint: return new (std::nothrow) ESpawnPoint();
        case kActorWaitingPoint: return new (std::nothrow) EWaitingPoint();
        case kActorStoppingPoint: return new (std::nothrow) EStoppingPoint();
        case kActorStartEntryPoint: return new (std::nothrow) EStartEntryPoint();
        case kActorFireObject: return new (std::nothrow) EFireObject();
        case kActorDetailPolygon: return new (std::nothrow) EDetailPolygon();
        case kActorDecal: return new (std::nothrow) EDecal();
        case kActorForceField: return new (std::nothrow) EForceField();
        case kActorForceVolume: return new (std::nothrow) EForceVolume();
        case kActorBridgeInstallPoint: return new (std::nothrow) EBridgeInstallPoint();
        case kActorLiquid: return new (std::nothrow) ELiquid();
        default: return nullptr;
    }
}

} // namespace

const char* EScene::GetActorTypeName(uint32_t type) {
    const TypeRow* row = FindRow(type);
    return row ? row->name : kTypeRows[0].name;
}

bool EScene::IsKnownActorType(uint32_t type) {
    return FindRow(type) != nullptr;
}

bool EScene::IsCopyableType(uint32_t type) {
    const TypeRow* row = FindRow(type);
    return row && row->copyable;
}

Actor* EScene::CreateActorOfType(uint32_t type, int32_t id, bool copy) {
    if (!FindRow(type)) return nullptr;
    if (copy && !IsCopyableType(type)) return nullptr;
    Actor* actor = ConstructOfType(type);
    if (!actor) return nullptr;
    actor->mID = id;
    if (copy) actor->mIsNetCopy = true;
    return actor;
}

EGenericObject* EScene::CreateObjectOfClassCode(int classCode, int32_t id) {
    EGenericObject* object = nullptr;
    switch (classCode) {
        case EPrototype::kPerson: object = new (std::nothrow) EPerson(); break;
        case EPrototype::kVehicle: object = new (std::nothrow) EVehicle(); break;
        case EPrototype::kOpenHouse: object = new (std::nothrow) EOpenHouse(); break;
        case EPrototype::kObject:
        case EPrototype::kVehiclePart:
        case EPrototype::kOpenHousePart: object = new (std::nothrow) EObject(); break;
        case EPrototype::kHouse: object = new (std::nothrow) EHouse(); break;
        default: break;
    }
    if (!object) return nullptr;
    if (id >= 0) {
        object->mID = id;
        mNextActorID = id;
    }
    return object;
}

EGenericObject* EScene::CreateObjectFromPrototype(EPrototype* prototype, int32_t id) {
    if (!prototype) return nullptr;
    if (prototype->GetClassCode() == EPrototype::kPerson ||
        prototype->GetClassCode() == EPrototype::kVehicle) {
        // Persons take their role, resistances and voice from the prototype, vehicles
        // their type code, seats and places.
        EGenericObject* object = nullptr;
        if (prototype->GetClassCode() == EPrototype::kPerson)
            object = new (std::nothrow) EPerson(prototype, false);
        else
            object = new (std::nothrow) EVehicle(prototype, false);
        if (object && id >= 0) {
            object->mID = id;
            mNextActorID = id;
        }
        return object;
    }
    EGenericObject* object = CreateObjectOfClassCode(prototype->GetClassCode(), id);
    if (object) object->mPrototype = prototype;
    return object;
}

Actor* EScene::AddObjectFromPrototype(EPrototype* prototype, int32_t id) {
    EGenericObject* object = CreateObjectFromPrototype(prototype, id);
    return object ? AddActor(object, false) : nullptr;
}
