// The pushes of the stand-up and repair actions. Their action classes do not exist
// yet: like every push whose class is missing, these answer null and queue nothing.

#include "Game/objects/EGenericObject.h"

EAction* EGenericObject::PushActionStandUp(int32_t /*mode*/, float /*seconds*/) {
    return nullptr;
}

EAction* EGenericObject::PushActionRepair(int32_t /*mode*/, EGenericObject* /*object*/) {
    if (mPhysicsActive) return nullptr;
    return nullptr;
}
