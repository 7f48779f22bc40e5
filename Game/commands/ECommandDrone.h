#pragma once
// The drones' launch and recall: the police special-forces vehicle launches its search
// drone (type 303, "SendDrone") and calls it back ("CallDrone"); the fire brigade's drone
// vehicle (410) launches and recalls its reconnaissance drone (411, "SendDroneFW",
// "CallDroneFW"). A carried drone is the carrier's attached object and shows as the
// carrier's child model "drone".

#include "Game/objects/ECommand.h"

class EVehicle;

// The nearest vehicle to the unit that the test takes (three-dimensional distance; the
// first in the scene's identifier order wins a tie); null when none.
EVehicle* CommandNearestVehicle(EGenericObject* unit, bool (*accept)(EVehicle*));

class ECommandSendDrone : public ECommand {
public:
    ECommandSendDrone();
    bool CheckTarget(EGenericObject* unit, Actor* target, int part) override;
    bool IsAvailableFor(EGenericObject* unit) override;
    void Execute(EGenericObject* unit, Actor* target, int part) override;
};

class ECommandCallDrone : public ECommand {
public:
    ECommandCallDrone();
    bool CheckTarget(EGenericObject* unit, Actor* target, int part) override;
    bool IsAvailableFor(EGenericObject* unit) override;
    void Execute(EGenericObject* unit, Actor* target, int part) override;
};

class ECommandSendDroneFW : public ECommand {
public:
    ECommandSendDroneFW();
    bool CheckTarget(EGenericObject* unit, Actor* target, int part) override;
    bool IsAvailableFor(EGenericObject* unit) override;
    void Execute(EGenericObject* unit, Actor* target, int part) override;
};

// May be given to the carrier or to the drone itself; locks both partners' commands
// until the loading ends.
class ECommandCallDroneFW : public ECommand {
public:
    ECommandCallDroneFW();
    bool CheckTarget(EGenericObject* unit, Actor* target, int part) override;
    bool IsAvailableFor(EGenericObject* unit) override;
    void Execute(EGenericObject* unit, Actor* target, int part) override;
};
