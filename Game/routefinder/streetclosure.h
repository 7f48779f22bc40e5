#pragma once
// A lane of the streets found closed for good: where a vehicle driving the heading (radians)
// was held by something that will not move by itself (a wreck, a parked car, a fallen
// tree). A street search told of it takes the lane there only when no other way leads to
// the target.

#include "platform/engine/vmath.h"

struct EStreetClosure {
    VisVector_cl mPosition{0, 0, 0, 1};
    float mHeading = 0.0f;
};
