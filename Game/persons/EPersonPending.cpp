// Person operations whose behaviour arrives with the person's animations, equipment,
// lifecycle and historic fire fighters. Until then each keeps the person's state as it
// is (or sets the one value it owns) so that callers can already rely on calling them.

#include "Game/persons/EPerson.h"

void EPerson::Hurt(int32_t kind, float amount, EGenericObject* source) {
    mLastHurtKind = kind;
    mLastHurtAmount = amount;
    mLastHurtSource = source ? source->mID : -1;
    ReactToDanger(kind, amount, source);
}

bool EPerson::HasStatus(int32_t kind) const {
    for (int32_t k : mStatusKinds)
        if (k == kind) return true;
    return false;
}

void EPerson::PlayDeadAnimation() {
    if (mWaitForHitAnimation) return;
    mIdleAnimationPlaying = 0;
}

void EPerson::FocusCameraOnPerson() {}

// The stand-up and repair actions do not exist yet: like every push whose class is
// missing, these answer null and queue nothing.
EAction* EGenericObject::PushActionStandUp(int32_t /*mode*/, float /*seconds*/) {
    return nullptr;
}

EAction* EGenericObject::PushActionRepair(int32_t /*mode*/, EGenericObject* /*object*/) {
    if (mPhysicsActive) return nullptr;
    return nullptr;
}
