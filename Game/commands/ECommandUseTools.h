#pragma once
// Orders that make a person work on a target with a tool or by hand: the jaws of life on
// a car with a trapped person, the jump pad at a building, using an object, and repairing
// a vehicle. A refused test refuses the order for that unit without a message.

#include "Game/objects/ECommand.h"

class ECommandUseShears : public ECommand {
public:
    ECommandUseShears();

protected:
    bool IsAvailable(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

// Sets the pad up at the house's pad place and steps 500 units on, away from the pad.
class ECommandUseJumppad : public ECommand {
public:
    ECommandUseJumppad();

protected:
    bool IsAvailable(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

class ECommandUse : public ECommand {
public:
    ECommandUse();

protected:
    bool IsAvailable(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

// A vehicle that is damaged but not beyond repair (more than a tenth of its health left).
class ECommandRepair : public ECommand {
public:
    ECommandRepair();

protected:
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};
