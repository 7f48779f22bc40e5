// The planned move that arrives at a heading: what missions use to bring vehicles in
// and send them home. The route is planned from where the queued movement ends, and
// its last walk arrives turned to the heading.

#include "Game/actions/EActionFindPath.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/ERouteLeg.h"

EAction* EGenericObject::PushMoveTo(const VisVector_cl& destination, float heading) {
    const VisVector_cl point(destination.x, destination.y, destination.z, 1.0f);
    ERouteLegList legs;
    PlanRoute(nullptr, point, kPushAppend, &legs);
    if (legs.empty()) legs.emplace_back(ERouteLeg::kWalkToPoint, point, nullptr);
    const ERouteLeg last = legs.back();
    if (last.type == ERouteLeg::kWalkToPoint) legs.pop_back();
    if (!legs.empty()) PushRouteLegsDefault(legs, kPushAppend, false);
    if (last.type == ERouteLeg::kWalkToPoint)
        return PushActionFindPathToPointWithHeading(kPushAppend, last.x, last.y, last.z, heading);
    return GetActionList()->GetLast();
}
