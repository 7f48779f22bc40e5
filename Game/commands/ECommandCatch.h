#pragma once
// A police officer with the megaphone gathers persons who then follow him as a group
// ("CatchPerson") and lets them go again ("UncatchPerson"); and the fire fighter in the
// turntable ladder's basket gives its cannon up ("StopUseCannon").

#include "Game/objects/ECommand.h"

class EGenericObject;

// A person standing in the basket of a turntable ladder whose cannon is in use.
bool CommandUsesLadderCannon(const EGenericObject* object);

// While catching, the officer can only put a caught person into a car, release the group
// or move; a change of selection does not end it.
class ECommandCatchPerson : public ECommand {
public:
    ECommandCatchPerson();

protected:
    bool IsAvailable(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

// Ends catching: the officer's commands come back, every member of his group is let go,
// and members that only walk or wait stop.
class ECommandUncatchPerson : public ECommand {
public:
    ECommandUncatchPerson();

protected:
    bool IsAvailable(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

class ECommandStopUseCannon : public ECommand {
public:
    ECommandStopUseCannon();

protected:
    bool IsAvailable(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};
