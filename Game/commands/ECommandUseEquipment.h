#pragma once
// Orders that make a person use the equipment in the hand: the fire axe on a cutable
// object or a locked entrance, the chainsaw on an object, and putting the equipment away.

#include "Game/objects/ECommand.h"

class ECommandUseAxe : public ECommand {
public:
    ECommandUseAxe();

protected:
    // Also sets the cursor for the kind of target: "axe" cutable, "useaxe" locked.
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
    bool IsAvailable(GameObject& unit) override;
};

class ECommandUseChainSaw : public ECommand {
public:
    ECommandUseChainSaw();

protected:
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    // A second order on the object already being sawn pushes nothing.
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
    bool IsAvailable(GameObject& unit) override;
};

// The roadblock in the hand: the unit's commands are narrowed to picking its place.
class ECommandUseRoadBlock : public ECommand {
public:
    ECommandUseRoadBlock();

protected:
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
    bool IsAvailable(GameObject& unit) override;
};

class ECommandRemoveEquipment : public ECommand {
public:
    ECommandRemoveEquipment();

protected:
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
    bool IsAvailable(GameObject& unit) override;
};

// A counter of the running mission above 0; a counter it never stored is counted from the
// scene's objects with the flag that are neither hidden nor burnt (until the statistics
// pass stores it).
bool CommandStatisticAboveZero(const char* name, uint32_t flag);
