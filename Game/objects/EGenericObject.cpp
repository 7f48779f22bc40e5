#include "Game/objects/EGenericObject.h"

bool EGenericObject::PrototypeHasAnimations() const {
    // Prototypes carry no animation tables yet: none defines any.
    return false;
}
