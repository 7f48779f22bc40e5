#pragma once
// Two orders that send a unit to a building: the turntable ladder's rescue of the persons
// on an upper floor ("Save") and, in campaign mission 12 only, a person's walk to the
// entry point of one of the mission's rooms ("M12EnterRoom").

#include "Game/objects/ECommand.h"
#include "platform/engine/vmath.h"

#include <cstdint>

class ECommandSave : public ECommand {
public:
    ECommandSave();
    bool CheckTarget(EGenericObject* unit, Actor* target, int part) override;
    bool IsAvailableFor(EGenericObject* unit) override;
    void Execute(EGenericObject* unit, Actor* target, int part) override;
    bool CheckGroupVisibility(EGenericObject*) override { return false; }

    // Where the ladder reaches the building from, of the last check or step.
    VisVector_cl mApproachPosition{0, 0, 0, 1.0f};
    int32_t mVehicleType = 0;
};

class ECommandM12EnterRoom : public ECommand {
public:
    ECommandM12EnterRoom();
    bool CheckTarget(EGenericObject* unit, Actor* target, int part) override;
    bool IsAvailableFor(EGenericObject* unit) override;
    void Execute(EGenericObject* unit, Actor* target, int part) override;
    bool CheckGroupVisibility(EGenericObject*) override { return false; }
};
