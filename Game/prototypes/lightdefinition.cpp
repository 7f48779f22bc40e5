/*
 * Starts each light with a 200 x 200 square of corners around the origin and edits its polygon
 * list.
 */
#include "Game/prototypes/lightdefinition.h"

ELightDefinition::ELightDefinition() {
    mCorners[0] = VisVector_cl(-100, -100, 0);
    mCorners[1] = VisVector_cl(100, -100, 0);
    mCorners[2] = VisVector_cl(100, 100, 0);
    mCorners[3] = VisVector_cl(-100, 100, 0);
}

ELightDefinition::~ELightDefinition() = default;

ELightPolygon* ELightDefinition::AddPolygon(const ELightPolygon& polygon) {
    return &mPolygons.Append(polygon)->value;
}

bool ELightDefinition::RemovePolygon(const ELightPolygon* polygon) {
    // An equal copy held elsewhere is not found, nor is null.
    auto* node = mPolygons.NodeOf(polygon);
    return node && mPolygons.RemoveNode(node);
}
