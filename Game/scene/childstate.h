#pragma once
// The state of one prototype child model of a game object as the object keeps it: which
// child, whether it is on and shown, its own transform and values, its engine entity and
// animations, and whether the route finder has boxes for it. Open houses keep their walls
// and doors in the same form.

#include "platform/engine/vmath.h"

#include <cstdint>
#include <memory>

class EAnimationController;
class EAnimationInfo;
class EArchive;
class VisBaseEntity_cl;

// The state of one prototype child model of an object.
struct EChildState {
    // The saved form: child id, enabled, rotation, position, mValue, mFlag, visible.
    bool SerializeTo(EArchive& archive) const;
    bool SerializeFrom(EArchive& archive);

    // Shows or hides the child model (its drawing and its traces); nothing without one.
    void SetVisible(bool visible);

    int32_t mChildId = -1;
    bool mEnabled = false;
    bool mFlag = false;
    bool mVisible = false;
    int32_t mValue = 0;
    VisMatrix3x3_cl mRotation;
    VisVector_cl mPosition{0, 0, 0};
    int32_t mValue2 = 0;
    bool mFlag2 = false;
    const EAnimationInfo* mAnimation = nullptr;
    VisBaseEntity_cl* mEntity = nullptr; // the child model's entity, when made
    bool mRouterRepresented = false;     // the route finder has boxes for it (not saved)
    bool mParticle = false;              // the entity is an emitter
    // The child's own animations, bound to its entity on first use.
    std::shared_ptr<EAnimationController> mController;
};
