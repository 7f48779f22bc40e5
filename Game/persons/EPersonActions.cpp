// The push of the stand-up action. Its action class does not exist yet: like every push
// whose class is missing, it answers null and queues nothing.

#include "Game/actions/pendingpush.h"
#include "Game/objects/EGenericObject.h"

EAction* EGenericObject::PushActionStandUp(int32_t /*mode*/, float /*seconds*/) {
    return nullptr;
}
