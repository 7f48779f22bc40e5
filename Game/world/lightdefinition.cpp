/*
 * Gives a new light definition a flat 200 by 200 square of corners around its origin.
 */
#include "Game/world/lightdefinition.h"

ELightDefinition::ELightDefinition() {
    mCorners[0] = VisVector_cl(-100, -100, 0);
    mCorners[1] = VisVector_cl(100, -100, 0);
    mCorners[2] = VisVector_cl(100, 100, 0);
    mCorners[3] = VisVector_cl(-100, 100, 0);
}

ELightDefinition::~ELightDefinition() = default;
