#pragma once
// The orders that send a unit somewhere: "MoveTo" (the plain right click on the ground,
// an object or a building), "SendPeople" (bystanders around a point are sent away), the
// four training orders that send a unit to a named training object, and "GoHomeButton"
// (a vehicle goes back to its base).
//
// The target test and the step of one order run back to back for each unit: the test
// keeps the plan (or the training object's position) in the shared command object and
// the step carries it out.

#include "Game/facade/MoveToPlan.h"
#include "Game/objects/ECommand.h"

class ECommandMoveTo : public ECommand {
public:
    ECommandMoveTo();
    int GetDefaultOrderLevel() const override { return 1; }

    // The plan of the last target test.
    MoveToPlan mPlan;

protected:
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
    bool IsAvailable(GameObject& unit) override;
};

class ECommandSendPeople : public ECommand {
public:
    ECommandSendPeople();

    MoveToPlan mPlan;

protected:
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
    bool IsAvailable(GameObject& unit) override;
};

// A training order: the target must be the training object of its name.
class ECommandMoveToField : public ECommand {
public:
    ECommandMoveToField(const char* name, const char* objectName);

    // The training object's position found by the last target test.
    VisVector_cl mFieldPosition{0, 0, 0};

protected:
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;

    const char* mObjectName;
};

class ECommandMoveToFieldFire : public ECommandMoveToField {
public:
    ECommandMoveToFieldFire() : ECommandMoveToField("MoveToFieldFire", "field_fire") {}
};

class ECommandMoveToFieldSmoke : public ECommandMoveToField {
public:
    ECommandMoveToFieldSmoke() : ECommandMoveToField("MoveToFieldSmoke", "field_smoke") {}

protected:
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

class ECommandMoveToFieldDummy : public ECommandMoveToField {
public:
    ECommandMoveToFieldDummy() : ECommandMoveToField("MoveToFieldDummy", "field_dummy") {}

protected:
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

class ECommandMoveToFieldHouse : public ECommandMoveToField {
public:
    ECommandMoveToFieldHouse() : ECommandMoveToField("MoveToFieldHouse", "field_house") {}

protected:
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

class ECommandGoHomeButton : public ECommand {
public:
    ECommandGoHomeButton();
    int GetDefaultOrderLevel() const override { return -1; }

    // Set by the last availability test when the vehicle folds its equipment away first.
    bool mUndeployFirst = false;

protected:
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
    bool IsAvailable(GameObject& unit) override;
};

// The squad specialty of a person from the commands its prototype gives it: 0 not a
// squad member, 1 none of the specialties, 3-5 fire fighters that extinguish (3 and 4
// with shears, 4 fire resistant), 7 diver ... (see the definition).
int GetSquadSpecialtyOf(const EGenericObject* unit);
