#include "Game/vehicles/kinds/EVehicleKindSupport.h"

void EVehicleKindLF::SetTarget(const VisVector_cl& point) {
    mTarget = VisVector_cl(point.x, point.y, 0.0f, 1.0f);
    mDropped = false;
    OnTargetSet();
}
