#include "Game/objects/objectactortypes.h"

#include "Game/objects/EHouse.h"
#include "Game/objects/EObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/objects/prototype.h"
#include "Game/scene/actorfactory.h"

#include <new>

namespace {

// The classes without a constructor of their own for prototypes take theirs afterwards.
template <class T>
Actor* Make(EPrototype* prototype, int32_t id) {
    T* object = new (std::nothrow) T();
    if (!object) return nullptr;
    if (id >= 0) object->mID = id;
    if (prototype) object->mPrototype = prototype;
    return object;
}

} // namespace

void InstallObjectActorTypes(ActorFactory& factory) {
    factory.InstallActorType(kActorObject, []() -> Actor* { return new (std::nothrow) EObject(); });
    factory.InstallActorType(kActorHouse, []() -> Actor* { return new (std::nothrow) EHouse(); });
    factory.InstallActorType(kActorOpenHouse, []() -> Actor* { return new (std::nothrow) EOpenHouse(); });
    // Parts of vehicles and open houses are plain objects.
    factory.InstallObjectClass(EPrototype::kObject, Make<EObject>);
    factory.InstallObjectClass(EPrototype::kVehiclePart, Make<EObject>);
    factory.InstallObjectClass(EPrototype::kOpenHousePart, Make<EObject>);
    factory.InstallObjectClass(EPrototype::kHouse, Make<EHouse>);
    factory.InstallObjectClass(EPrototype::kOpenHouse, Make<EOpenHouse>);
    factory.InstallClassCodeOf([](const EPrototype* prototype) { return prototype->GetClassCode(); });
}
