// The injured person's progress, the idle behaviour of a standing person, the dead
// look and the entry for harm from others. The steps run from the person's update; their
// bodies come with the treatment and role-service work: until then an injured person
// keeps its state, an idle one keeps standing and harm from others goes to the danger
// reaction with the last request kept.

#include "Game/persons/EPerson.h"

void EPerson::UpdateInjured() {}

void EPerson::UpdateIdleBehaviour() {}

void EPerson::PlayAnimalHurtSound() {}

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
