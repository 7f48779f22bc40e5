// The push of the repair action. Its action class does not exist yet: like every push
// whose class is missing, it answers null and queues nothing; the request is logged with
// the vehicle's identifier.

#include "Game/actions/pendingpush.h"
#include "Game/objects/EGenericObject.h"

EAction* EGenericObject::PushActionRepair(int32_t mode, EGenericObject* object) {
    if (mPhysicsActive) return nullptr;
    RecordPendingPush(mID, "PushActionRepair", mode, VisVector_cl(0, 0, 0),
                      object ? float(object->mID) : -1.0f);
    return nullptr;
}
