/*
 * Helpers that place, turn, step and stop a person, throttle two hints and answer questions about
 * a person's state. The movement helpers work straight on the object passed in and keep nothing
 * between calls. TakeHint and ResetHints share one pair of timestamps for the whole program. IsLed
 * and SitsInVehicle belong together: mInVehicle can be set both for a led person and for a seated
 * one, and the taker's id decides between them.
 */
#include "Game/actions/entering/EnteringSupport.h"

#include "Game/actions/EActionTurnTo.h"
#include "Game/actions/rescue/CareSupport.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/state/GameVariables.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKind.h"

#include <cmath>

namespace entering {

void ShowInInfoBar(EGenericObject* object) {
    // The info bar follows the selection on its own updates until it takes a unit.
    rescue::RefreshInfoBar(object);
}

void StartDecontamination(EVehicle& vehicle) {
    if (EVehicleKind* kind = vehicle.GetKind()) kind->StartDecontamination();
}

// Each try starts again from the caller's point, so a failed search cannot shift the start of the
// next. Order the tries by preference, because the first success ends the loop. On failure, or
// with a count of 0, point keeps its value.
bool FindFreeInSteps(EGenericObject& object, VisVector_cl& point, const FreeTry* tries, int count) {
    const VisVector_cl before = object.GetLogicalPosition();
    bool found = false;
    for (int i = 0; i < count && !found; ++i) {
        VisVector_cl candidate = point;
        object.SetPositionVector(candidate);
        if (ERouteFinder::Get().FindFreePosition(&object, candidate, tries[i].radius, tries[i].clearance,
                                                 tries[i].flags)) {
            point = candidate;
            found = true;
        }
    }
    object.SetPositionVector(before);
    return found;
}

void FacePoint(EGenericObject& person, const VisVector_cl& point, bool checkRoom) {
    const VisVector_cl p = person.GetLogicalPosition();
    const float dx = point.x - p.x, dy = point.y - p.y;
    // Almost on the point there is no usable direction: atan2(0, 0) yields 0 and would swing the
    // person to an unrelated heading.
    if (std::hypot(dx, dy) < 0.01f) return;
    const VisMatrix3x3_cl before = person.GetRotation();
    person.SetRotation(HeadingRotation(std::atan2(dy, dx)));
    if (!checkRoom) return;
    VisVector_cl spot = p;
    if (ERouteFinder::Get().FindFreePosition(&person, spot, 10.0f, 0.5f, 1024))
        person.SetPositionVector(spot);
    else
        person.SetRotation(before);
}

void StepTowards(EGenericObject& person, const VisVector_cl& target) {
    const float step = EAction::GetTickLength();
    const int ticks = GetTicksPerSecond() > 0 ? GetTicksPerSecond() : 20;
    const VisVector_cl p = person.GetLogicalPosition();
    // With 20 ticks per second the factor is 50, so speed 2, step 0.1 and speed factor 1 give 2 *
    // 50 * 0.1 = 10 units.
    float distance = person.GetSpeed() * (1000.0f / float(ticks)) * step * person.GetSpeedFactor(p);
    // A NaN or infinite step would otherwise end up in the person's position; here it becomes
    // standing still.
    if (!std::isfinite(distance) || distance < 0.0f) distance = 0.0f;
    const float dx = target.x - p.x, dy = target.y - p.y;
    const float remaining = std::hypot(dx, dy);
    if (distance >= remaining) {
        distance = remaining;
        person.SetPositionVector(target);
    } else if (remaining > 0.0f) {
        person.SetPosition(p.x + dx / remaining * distance, p.y + dy / remaining * distance, p.z);
    }
    person.mCurrentSpeed = step > 0.0f ? distance / (step * 50.0f) : 0.0f;
}

namespace {
float s_enteringHintTimes[2] = {-1.0f, -1.0f};
}

bool TakeHint(Hint hint, float now) {
    float& last = s_enteringHintTimes[hint == Hint::kDoorClosed ? 0 : 1];
    // A negative time means not shown yet. After a hint at 100, calls at 105 and 110 are refused
    // and one at 110.5 passes; a call at 3 passes too, since the clock has gone back.
    if (last >= 0.0f && now >= last && now - last <= 10.0f) return false;
    last = now;
    return true;
}

void ResetHints() {
    s_enteringHintTimes[0] = s_enteringHintTimes[1] = -1.0f;
}

void StopWalking(EGenericObject* owner, bool interrupted) {
    if (!owner) return;
    // When another walking action follows directly, stopping here would make the person drop into
    // the idle pose between the two.
    if (!interrupted && (owner->IsNextAction("EActionFindPath") || owner->IsNextAction("EActionMove")))
        return;
    owner->SetMoving(false);
    if (EPerson* person = Actor::AsPerson(owner)) person->PlayIdleAnimation();
    owner->mCurrentSpeed = 0.0f;
}

} // namespace entering

#include "Game/scene/scene.h"

namespace entering {

void SetLedBy(EPerson& person, bool linked, EGenericObject* leader) {
    person.SetInVehicle(linked, leader);
    // An overpowered person taken along (or let go) no longer holds its pose.
    SetHoldPose(person, false);
}

bool IsLed(const EPerson& person) {
    if (!person.mInVehicle || person.mTakerId < 0) return false;
    EScene* scene = GetScene();
    return scene && Actor::AsPerson(scene->FindPerson(person.mTakerId));
}

bool SitsInVehicle(const EPerson& person) {
    if (person.mTransportVehicleId >= 0) return true;
    if (Actor::AsVehicle(person.GetParentObject())) return true;
    // Someone whose taker is not found as a person counts as seated here, because IsLed is then
    // false.
    return person.mInVehicle && !IsLed(person);
}

} // namespace entering

namespace entering {

bool IsStunned(const EGenericObject& person) {
    const auto* p = dynamic_cast<const EPerson*>(&person);
    return p && p->mStunned;
}

bool HoldsPose(const EGenericObject& person) {
    const auto* p = dynamic_cast<const EPerson*>(&person);
    return p && p->mHoldPose;
}

void SetHoldPose(EGenericObject& person, bool hold) {
    if (auto* p = dynamic_cast<EPerson*>(&person)) p->mHoldPose = hold ? 1 : 0;
}

} // namespace entering
