#pragma once
// Leading a bystander away ("LeadAway"), pulling a person or object free ("Pull") and
// letting go of it ("StopPull"). A fire fighter dragging a hose takes it back to its
// coupling first; one who carries the gloves command puts them on before touching anybody.

#include "Game/objects/ECommand.h"

class EGenericObject;

// The hose hand-over before an order with the hands: a person dragging a hose walks it
// back to its coupling and puts it down there (the order's part, 10 s). False when the
// coupling is a vehicle without an approach for the hose: the order ends there.
// handedOver tells whether the hand-over was pushed.
bool CommandHandHoseBack(EGenericObject* unit, int part, bool& handedOver);

class ECommandLeadAway : public ECommand {
public:
    ECommandLeadAway();

protected:
    bool IsGroupVisible(GameObject& unit) override;
    bool IsAvailable(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

class ECommandPull : public ECommand {
public:
    ECommandPull();
    // Only something holding a trapped person is worth the cursor.
    bool CheckTargetForCursor(EGenericObject* unit, Actor* target, int part) override;

protected:
    bool IsGroupVisible(GameObject& unit) override;
    bool IsAvailable(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

class ECommandStopPull : public ECommand {
public:
    ECommandStopPull();

protected:
    bool IsGroupVisible(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};
