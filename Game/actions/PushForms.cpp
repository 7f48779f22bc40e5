// Push methods that are other names for a form of another push method: they take the same
// path, so a refusal, the recording and the returned action are that form's.

#include "Game/actions/EActionFindPath.h"
#include "Game/objects/EGenericObject.h"

EAction* EGenericObject::PushActionFindPathToObjectForKind(int32_t mode, EGenericObject* target,
                                                           int32_t kind) {
    return PushActionFindPathToObject(mode, target, kind, 0.0f);
}

EAction* EGenericObject::PushActionFlyToObject(int32_t mode, EPath* path, bool reverse) {
    return PushActionFlyAlongPath(mode, path, reverse);
}
