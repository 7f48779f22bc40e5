#pragma once
// Switches a unit gives itself: the light mast, the special lights (searchlights), and
// the water of the water-cannon truck. Each pair is the two states of one button.

#include "Game/objects/ECommand.h"

class EGenericObject;

// The light mast's lamps of a light-mast vehicle (code 7); false for every other object.
bool CommandIsLightMastOn(const EGenericObject* object);
// The water of a water-cannon truck (code 18); false for every other object.
bool CommandIsWaterRunning(const EGenericObject* object);
// The special lights of a helicopter (codes 16, 22, 102); false for every other object.
bool CommandAreHelicopterLightsOn(const EGenericObject* object);
// A helicopter (codes 16, 22, 102, 301) standing on the ground.
bool CommandIsHelicopterOnGround(const EGenericObject* object);

// The base of the self-targeted switches: vehicles, the unit itself.
class ECommandSelfSwitch : public ECommand {
protected:
    ECommandSelfSwitch(const char* name, int marker, int group, bool groupDefault, int priority);
    // The target is the unit itself and a vehicle.
    static EGenericObject* SelfVehicle(GameObject& unit, EActorRef& target);
};

class ECommandLightOn : public ECommandSelfSwitch {
public:
    ECommandLightOn();
    int GetDefaultOrderLevel() const override { return -1; }
    bool IsButtonOnly() const override { return true; }

protected:
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
    bool IsGroupVisible(GameObject& unit) override;
};

class ECommandLightOff : public ECommandSelfSwitch {
public:
    ECommandLightOff();
    int GetDefaultOrderLevel() const override { return -1; }
    bool IsButtonOnly() const override { return true; }

protected:
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
    bool IsGroupVisible(GameObject& unit) override;
};

class ECommandSearchLightOn : public ECommandSelfSwitch {
public:
    ECommandSearchLightOn();

protected:
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
    bool IsGroupVisible(GameObject& unit) override;
    bool IsAvailable(GameObject& unit) override;
};

class ECommandSearchLightOff : public ECommandSelfSwitch {
public:
    ECommandSearchLightOff();

protected:
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
    bool IsGroupVisible(GameObject& unit) override;
};

class ECommandWaterOn : public ECommandSelfSwitch {
public:
    ECommandWaterOn();

protected:
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
    bool IsGroupVisible(GameObject& unit) override;
};

class ECommandWaterOff : public ECommandSelfSwitch {
public:
    ECommandWaterOff();

protected:
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
    bool IsGroupVisible(GameObject& unit) override;
};
