#pragma once
// What the entering, leaving and linking actions share: the services of neighbours that
// do not exist yet (each keeps the name of what it stands for), the walk through a
// house door, the free-position searches in steps and the program-wide hint throttle.

#include "platform/engine/vmath.h"

#include <cstdint>

class EAction;
class EGenericObject;
class EOpenHouse;
class EVehicle;

namespace entering {

// The unit information bar shows the object (the HUD's info bar selection).
void ShowInInfoBar(EGenericObject* object);
// The decontamination vehicle's controller starts cleaning those inside.
void StartDecontamination(EVehicle& vehicle);

// One radius/clearance/flags try of a free-position search.
struct FreeTry {
    float radius;
    float clearance;
    int32_t flags;
};
// Tries each search in turn at the point with the object placed there; true with point
// moved to the first position found. The object is left where it was before.
bool FindFreeInSteps(EGenericObject& object, VisVector_cl& point, const FreeTry* tries, int count);

// Turns the person to face the point about the vertical axis (nothing closer than 0.01).
// With checkRoom the turned person must find a free spot where it stands (radius 10,
// clearance 0.5, flags 1024) and moves there; without one it keeps its old rotation.
void FacePoint(EGenericObject& person, const VisVector_cl& point, bool checkRoom);
// One step of the walk through a door towards the target (height kept): the step
// length is speed × (1000 / ticks per second) × step length × speed factor; the person
// lands exactly on the target when the step reaches it. Children move along and the
// current move speed is the step in metres per second.
void StepTowards(EGenericObject& person, const VisVector_cl& target);

// A hint shown at most once every 10 seconds of engine time across all persons, each
// hint with its own time (a clock that went backwards lets it through again). True when
// it may be shown now; it then counts as shown.
enum class Hint { kDoorClosed, kHouseNoGo };
bool TakeHint(Hint hint, float now);
// Forgets every hint's last time (tests and a new game).
void ResetHints();

// The moving state switched off, the idle animation and a move speed of 0, unless the
// action finished and the owner's next action moves it on.
void StopWalking(EGenericObject* owner, bool interrupted);

// Registers the person, whom he leads and carries and what he drags inside the house,
// or outside with none (what the walk through a door queues behind itself).
void RegisterEntered(EGenericObject& owner, EOpenHouse* house);
// The walk's end moved off its target (someone stood there on arrival): the registration
// queued behind the walk checks the person against the spot he was put on instead, or it
// would refuse him as too far away and leave him counted on the side he came from.
void MoveQueuedRegistration(EGenericObject& owner, const VisVector_cl& spot);
// The point lies on the outer side of the entrance door: past the middle between the
// house's inner and outer entrance points.
bool IsOutsideDoor(EOpenHouse& house, const VisVector_cl& point);
// Whether interrupting the running action settles on which side of a house door the
// person counts: true for a walk through the door (in or out) that has started, with
// house set to where the interrupt registers him (none: outside). The walks' Abort
// applies it, and an order that interrupts plans its way from there.
bool DoorSideOnInterrupt(const EAction& running, EGenericObject& owner, EOpenHouse*& house);

} // namespace entering

class EPerson;
namespace entering {
// The link in the led person (the persons' SetLedBy): linked, its commands off and its
// actions cleared; unlinked, commands back on and the idle animation.
void SetLedBy(EPerson& person, bool linked, EGenericObject* leader);
// The person is being led by another person.
bool IsLed(const EPerson& person);
// The person sits in a vehicle (a seat, a transport place or a vehicle as its parent).
bool SitsInVehicle(const EPerson& person);
} // namespace entering

namespace entering {
// The person's stunned flag (a flash grenade's), and its hold-pose flag (a person
// overpowered in a fight holds still until it plays another animation).
bool IsStunned(const EGenericObject& person);
bool HoldsPose(const EGenericObject& person);
void SetHoldPose(EGenericObject& person, bool hold);
} // namespace entering
