/*
 * Declares the police orders as subclasses of ECommand that add no fields of their own. Each sets
 * itself up in its constructor and overrides hooks for availability, target and execution, which
 * read what they need from the unit and target passed in. Settings such as the priority live in
 * the base class.
 */
#pragma once
// The police and dog-handler orders: shoot ("Shoot"), direct traffic ("Redirect"), stop
// traffic ("HaltVehicle"), end either ("Stop"), release a led person ("ReleaseArrested"),
// negotiate ("Negotiate") and send the led dog ("SendDog").

#include "Game/objects/ECommand.h"

// AcceptsTarget rewrites the priority, so its value belongs to the target judged last.
class ECommandShoot : public ECommand {
public:
    ECommandShoot();

protected:
    bool IsAvailable(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

class ECommandRedirect : public ECommand {
public:
    ECommandRedirect();
    int GetDefaultOrderLevel() const override { return -1; }
    bool IsButtonOnly() const override { return true; }

protected:
    bool IsAvailable(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

// For a person with empty hands; ECommandHalt is the variant that needs the barrier tape.
class ECommandHaltVehicle : public ECommand {
public:
    ECommandHaltVehicle();

protected:
    bool IsAvailable(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

// Lays barrier tape: the unit's commands narrow to the pick of the tape's direction.
class ECommandHalt : public ECommand {
public:
    ECommandHalt();

protected:
    bool IsAvailable(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

// Needs a running redirect or halt action and takes only the unit itself as target.
class ECommandStop : public ECommand {
public:
    ECommandStop();

protected:
    bool IsAvailable(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

// Overrides the cursor test so that it refuses the unit itself, which remains a valid target for
// the order.
class ECommandReleaseArrested : public ECommand {
public:
    ECommandReleaseArrested();
    bool CheckTargetForCursor(EGenericObject* unit, Actor* target, int part) override;

protected:
    bool IsGroupVisible(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

// Overrides neither availability nor group visibility, so the base class's versions apply and the
// choice is made in AcceptsTarget.
class ECommandNegotiate : public ECommand {
public:
    ECommandNegotiate();

protected:
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

// Releases the dog and plays the handler's gesture; choosing a place is the task of
// ECommandPickSendDogPosition.
class ECommandSendDog : public ECommand {
public:
    ECommandSendDog();

protected:
    bool IsGroupVisible(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};
