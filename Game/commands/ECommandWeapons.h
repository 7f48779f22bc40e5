#pragma once
// The police's weapons: the sniper's aiming sequence ("Aim", the shot "AimedShot", "AimEnd"),
// drawing and holstering the pistol ("DrawWeapon", "HolsterWeapon") and throwing the flash
// grenade ("Throw", and "TutThrow" at the training target of the tutorial).

#include "Game/objects/ECommand.h"

#include <cstdint>

class EGenericObject;

// The equipment the scene's person of that identifier held before drawing the pistol,
// given back when it is holstered (0: none kept, or no such person). Kept in the person
// (`EPerson::mEquipmentBeforeWeapon`); not part of a saved game.
int32_t CommandStoredEquipment(int32_t person);
void CommandSetStoredEquipment(int32_t person, int32_t equipment);

class ECommandAim : public ECommand {
public:
    ECommandAim();

protected:
    bool IsAvailable(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

// Shoots while aiming; stays armed for the next shot. The reach is the running mission's
// for the unit and target, or mRange when the mission gives none.
class ECommandAimedShot : public ECommand {
public:
    ECommandAimedShot();
    float mRange = 2048.0f;

protected:
    bool IsAvailable(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

class ECommandAimEnd : public ECommand {
public:
    ECommandAimEnd();

protected:
    bool IsAvailable(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

class ECommandDrawWeapon : public ECommand {
public:
    ECommandDrawWeapon();

protected:
    bool IsGroupVisible(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

class ECommandHolsterWeapon : public ECommand {
public:
    ECommandHolsterWeapon();

protected:
    bool IsGroupVisible(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

// A throw from further than 1300 walks to 950 before the point first.
class ECommandThrow : public ECommand {
public:
    ECommandThrow();

protected:
    explicit ECommandThrow(const char* name);
    bool IsAvailable(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

// Says "CheckTarget" on the console at every test, the pointer's moves included.
class ECommandTutThrow : public ECommandThrow {
public:
    ECommandTutThrow();

protected:
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
};
