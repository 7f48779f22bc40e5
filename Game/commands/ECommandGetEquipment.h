#pragma once
// Fetching one piece of equipment: the unit walks to a vehicle or object that provides
// it (a firefighter dragging a connected hose brings it back first), turns to it and
// takes it. Button commands of the equipment group: a click on the button names the
// unit itself, which the dispatch turns into the nearest source object.

#include "Game/objects/ECommand.h"

#include <cstdint>

class ECommandGetEquipmentBase : public ECommand {
public:
    int GetDefaultOrderLevel() const override { return -1; }

    // What the unit holds afterwards.
    int32_t TakenEquipment() const { return mTaken; }

protected:
    ECommandGetEquipmentBase(const char* name, const char* icon, int32_t taken, int32_t requirements,
                             int32_t source);
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
    bool IsAvailable(GameObject& unit) override;

    // "GetFirehose" and "GetRoadBlock": the unit must hold no hose, and no hose is walked
    // back before the fetch.
    bool mRefusesHose = false;
    int32_t mTaken = 0;
};

class ECommandGetAxe : public ECommandGetEquipmentBase {
public:
    ECommandGetAxe();
};

class ECommandGetChainsaw : public ECommandGetEquipmentBase {
public:
    ECommandGetChainsaw();
};

class ECommandGetExtinguisher : public ECommandGetEquipmentBase {
public:
    ECommandGetExtinguisher();
};

class ECommandGetFirehose : public ECommandGetEquipmentBase {
public:
    ECommandGetFirehose();

protected:
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
};

class ECommandGetJumppad : public ECommandGetEquipmentBase {
public:
    ECommandGetJumppad();
};

class ECommandGetRoadBlock : public ECommandGetEquipmentBase {
public:
    ECommandGetRoadBlock();

protected:
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
};

class ECommandGetShears : public ECommandGetEquipmentBase {
public:
    ECommandGetShears();
};

// Takes a grenade out of the unit's own kit where it stands.
class ECommandGetFlashgrenade : public ECommand {
public:
    ECommandGetFlashgrenade();
    int GetDefaultOrderLevel() const override { return -1; }

protected:
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
    bool IsAvailable(GameObject& unit) override;
};

// The equipment-source statistic ("nb Objects with fireextinguisher", ...) of the
// running mission above 0. Until the statistics pass stores these counters, a counter
// the mission has never stored is counted from the scene by the same rule: objects with
// the flag that are neither hidden nor burnt.
bool CommandSourceStatisticAboveZero(uint32_t sourceFlag);

// Whether the command bar has an object under the mouse cursor; the interface installs
// the query (none: no object).
void SetCommandBarPointedObjectQuery(bool (*query)());
bool CommandBarHasPointedObject();
