#include "Game/objects/objectactortypes.h"

#include "Game/objects/EHouse.h"
#include "Game/objects/EObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/objects/objectfloors.h"
#include "Game/prototypes/prototype.h"
#include "Game/scene/actorfactory.h"
#include "Game/scene/scenegrid.h"

#include <new>

namespace {

// The open house has no constructor of its own for prototypes: it takes its prototype afterwards.
template <class T>
Actor* Make(EPrototype* prototype, int32_t id) {
    T* object = new (std::nothrow) T();
    if (!object) return nullptr;
    if (id >= 0) object->mID = id;
    if (prototype) object->mPrototype = prototype;
    return object;
}

// Plain objects and houses are made with the prototype's own constructor: the object takes
// the prototype's placement, commands, flags and lights as it is made.
template <class T>
Actor* Identified(T* object, int32_t id) {
    if (object && id >= 0) object->mID = id;
    return object;
}
Actor* MakeObject(EPrototype* prototype, int32_t id) {
    return Identified(prototype ? new (std::nothrow) EObject(prototype, false) : new (std::nothrow) EObject(),
                      id);
}
Actor* MakeHouse(EPrototype* prototype, int32_t id) {
    return Identified(prototype ? new (std::nothrow) EHouse(prototype) : new (std::nothrow) EHouse(), id);
}

} // namespace

void InstallObjectActorTypes(ActorFactory& factory) {
    factory.InstallActorType(kActorObject, []() -> Actor* { return new (std::nothrow) EObject(); });
    factory.InstallActorType(kActorHouse, []() -> Actor* { return new (std::nothrow) EHouse(); });
    factory.InstallActorType(kActorOpenHouse, []() -> Actor* { return new (std::nothrow) EOpenHouse(); });
    // Parts of vehicles and open houses are plain objects.
    factory.InstallObjectClass(EPrototype::kObject, MakeObject);
    factory.InstallObjectClass(EPrototype::kVehiclePart, MakeObject);
    factory.InstallObjectClass(EPrototype::kOpenHousePart, MakeObject);
    factory.InstallObjectClass(EPrototype::kHouse, MakeHouse);
    factory.InstallObjectClass(EPrototype::kOpenHouse, Make<EOpenHouse>);
    factory.InstallClassCodeOf([](const EPrototype* prototype) { return prototype->GetClassCode(); });
    // Open houses and floored objects give the grid their walkable floors.
    ESceneGrid::SetFloorTriangleSource(&GetObjectFloorTriangles);
}
