#pragma once
// The helicopters' orders: lifting an injured person on the rope ("LiftWithRope"),
// letting the engineer down ("LetDownEngineer") and the person on the rope go once landed
// ("UnfastenPerson"); the rope and special-forces let-downs and the fire-fighting
// aircraft, each started by a button and placed by a second click.

#include "Game/objects/ECommand.h"
#include "platform/engine/vmath.h"

class EVehicle;

// A helicopter with a person or a load hanging on its rope.
bool CommandHasRopeLoad(const EGenericObject* object);

class ECommandLiftWithRope : public ECommand {
public:
    ECommandLiftWithRope();

protected:
    bool IsAvailable(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

class ECommandLetDownEngineer : public ECommand {
public:
    ECommandLetDownEngineer();
    VisVector_cl mPoint{0, 0, 0, 1.0f}; // the point of the last target test
    float mTurnAngle = -1.0f;

protected:
    bool IsAvailable(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

class ECommandUnfastenPerson : public ECommand {
public:
    ECommandUnfastenPerson();

protected:
    bool IsAvailable(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

// The buttons that start a pick: the unit keeps only the pick's command.
class ECommandLetDownOnRope : public ECommand {
public:
    ECommandLetDownOnRope();
    bool CheckTarget(EGenericObject* unit, Actor* target, int part) override;
    bool IsAvailableFor(EGenericObject* unit) override;
    void Execute(EGenericObject* unit, Actor* target, int part) override;
    bool CheckGroupVisibility(EGenericObject*) override { return false; }
};

class ECommandLetDownPolice : public ECommand {
public:
    ECommandLetDownPolice();
    bool CheckTarget(EGenericObject* unit, Actor* target, int part) override;
    bool IsAvailableFor(EGenericObject* unit) override;
    void Execute(EGenericObject* unit, Actor* target, int part) override;
    bool CheckGroupVisibility(EGenericObject*) override { return false; }
};

// Sends the first idle fire-fighting aircraft (types 9 and 203, identifier order) over
// the picked point and on out of the map, where it hides.
class ECommandSendFirePlane : public ECommand {
public:
    ECommandSendFirePlane();
    bool CheckTarget(EGenericObject* unit, Actor* target, int part) override;
    bool IsAvailableFor(EGenericObject* unit) override;
    void Execute(EGenericObject* unit, Actor* target, int part) override;
    bool CheckGroupVisibility(EGenericObject*) override { return false; }
};

class ECommandPickLetDownOnRopePosition : public ECommand {
public:
    ECommandPickLetDownOnRopePosition();
    bool CheckTarget(EGenericObject* unit, Actor* target, int part) override;
    bool IsAvailableFor(EGenericObject* unit) override;
    void Execute(EGenericObject* unit, Actor* target, int part) override;
    bool CheckGroupVisibility(EGenericObject*) override { return false; }
};

class ECommandPickLetDownPolicePosition : public ECommand {
public:
    ECommandPickLetDownPolicePosition();
    bool CheckTarget(EGenericObject* unit, Actor* target, int part) override;
    bool IsAvailableFor(EGenericObject* unit) override;
    void Execute(EGenericObject* unit, Actor* target, int part) override;
    bool CheckGroupVisibility(EGenericObject*) override { return false; }
};

class ECommandPickSendFirePlanePosition : public ECommand {
public:
    ECommandPickSendFirePlanePosition();
    bool CheckTarget(EGenericObject* unit, Actor* target, int part) override;
    bool IsAvailableFor(EGenericObject* unit) override;
    void Execute(EGenericObject* unit, Actor* target, int part) override;
    bool CheckGroupVisibility(EGenericObject*) override { return false; }
};

// The first fire-fighting aircraft with nothing to do, in identifier order; null when none.
EVehicle* CommandFindIdleFirePlane();
// Where the aircraft leaves the map flying from the start over the point: past the map's
// outer boundary grown by margin, else clamped at ±32000 on the axis that overflows first.
VisVector_cl CommandFirePlaneExit(const VisVector_cl& start, const VisVector_cl& point, float margin);
