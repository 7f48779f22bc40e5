// The pushes a mission's script makes itself, with the usual push rules
// (Game/actions/PushAction.h): a show or hide with all three of its values, and a molotov
// throw whose spread is always 250.
#include "Game/actions/PushAction.h"
#include "Game/actions/units/ShowHide.h"
#include "Game/mission/EMission.h"

EAction* EMission::PushShowHide(EGenericObject& object, int32_t mode, bool hide, bool placeFree,
                                int32_t searchFlags) {
    return PushActionWith<EActionShowHide>(object, mode, PushPhysics::kAllow, [&](EActionShowHide& a) {
        return a.Init(&object, hide, placeFree, searchFlags);
    });
}

EAction* EMission::PushThrowMolotov(EGenericObject& object, int32_t mode, const VisVector_cl& point,
                                    float strength) {
    return object.PushActionThrowMolotov(mode, point, strength);
}
