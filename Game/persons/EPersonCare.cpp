// The injured person's progress and the idle behaviour of a standing person. Both steps
// run from the person's update; their bodies come with the treatment work, until then
// an injured person keeps its state and an idle one keeps standing.

#include "Game/persons/EPerson.h"

void EPerson::UpdateInjured() {}

void EPerson::UpdateIdleBehaviour() {}

void EPerson::PlayAnimalHurtSound() {}
