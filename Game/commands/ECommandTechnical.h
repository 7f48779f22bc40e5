#pragma once
// The technical vehicles' orders: the crane lifts an object or wreck ("LiftWithCrane"), a
// vehicle loads an object onto itself and sets it down again ("LoadUp", "Unload"), the
// wheel loader, the motor boat and persons pick things up ("PickUp"), the wheel loader
// levels ground ("Planate") and drives onto and off its transporter ("UploadVehicle",
// "UnloadVehicle"), the turntable ladder and the bridge-laying boat set up their equipment
// ("Install"), and the boat transporter and the motor boat use the water's waiting points
// ("ShipDropWater", "ShipUpWater", "ShipAnchor").

#include "Game/facade/VehicleObject.h"
#include "Game/objects/ECommand.h"
#include "platform/engine/vmath.h"

#include <cstdint>

class EVehicle;

// The wreck condition: worn down to a tenth of its health and not merely defective, or a
// wreck. The liftable-wreck test also takes a vehicle whose lights are off.
bool CommandIsWreckCondition(EVehicle* vehicle);
bool CommandIsLiftableWreck(EVehicle* vehicle);
// Every load of the vehicle can be set down behind it: each load's drop point (the
// vehicle's approach position for it, kind 21) is free for the load turned about. False
// for a vehicle without loads.
bool CommandCanUnloadAll(EVehicle* vehicle);

class ECommandLiftWithCrane : public ECommand {
public:
    ECommandLiftWithCrane();
    VisVector_cl mPosition{0, 0, 0, 1.0f}; // where the crane drives to lift
    uint8_t mReposition = 1;

protected:
    bool IsGroupVisible(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

class ECommandLoadUp : public ECommand {
public:
    ECommandLoadUp();

protected:
    bool IsAvailable(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

class ECommandUnload : public ECommand {
public:
    ECommandUnload();

protected:
    bool IsAvailable(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

class ECommandPickUp : public ECommand {
public:
    ECommandPickUp();

protected:
    bool IsAvailable(GameObject& unit) override;
    bool IsGroupVisible(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

class ECommandPlanate : public ECommand {
public:
    ECommandPlanate();

protected:
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

// Given to either the wheel loader or its transporter; the loader always drives.
class ECommandUploadVehicle : public ECommand {
public:
    ECommandUploadVehicle();
    VehicleObject mLoader; // the loader of the last step

protected:
    bool IsGroupVisible(GameObject& unit) override;
    bool IsAvailable(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

class ECommandUnloadVehicle : public ECommand {
public:
    ECommandUnloadVehicle();

protected:
    bool IsGroupVisible(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

class ECommandInstall : public ECommand {
public:
    ECommandInstall();
    bool CheckTargetForCursor(EGenericObject* unit, Actor* target, int part) override;
    VisVector_cl mApproach{0, 0, 0, 1.0f}; // the bridge install point's approach point
    int32_t mInstallPointId = -1;
    int32_t mVehicleType = 0; // of the last unit tested

protected:
    bool IsGroupVisible(GameObject& unit) override;
    bool IsAvailable(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

class ECommandShipDropWater : public ECommand {
public:
    ECommandShipDropWater();
    int32_t mWaitingPointId = -1;

protected:
    bool IsGroupVisible(GameObject& unit) override;
    bool IsAvailable(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

class ECommandShipUpWater : public ECommand {
public:
    ECommandShipUpWater();
    int32_t mWaitingPointId = -1;
    uint8_t mGivenToBoat = 0;

protected:
    bool IsGroupVisible(GameObject& unit) override;
    bool IsAvailable(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

class ECommandShipAnchor : public ECommand {
public:
    ECommandShipAnchor();
    VisVector_cl mPoint{0, 0, 0, 1.0f}; // the anchoring point

protected:
    bool IsAvailable(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};
