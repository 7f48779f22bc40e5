// The pushes of the stand-up and repair actions. Their action classes do not exist
// yet: like every push whose class is missing, these answer null and queue nothing; the
// repair request is logged with the vehicle's identifier.

#include "Game/actions/pendingpush.h"
#include "Game/objects/EGenericObject.h"

EAction* EGenericObject::PushActionStandUp(int32_t /*mode*/, float /*seconds*/) {
    return nullptr;
}

EAction* EGenericObject::PushActionRepair(int32_t mode, EGenericObject* object) {
    if (mPhysicsActive) return nullptr;
    RecordPendingPush(mID, "PushActionRepair", mode, VisVector_cl(0, 0, 0),
                      object ? float(object->mID) : -1.0f);
    return nullptr;
}
