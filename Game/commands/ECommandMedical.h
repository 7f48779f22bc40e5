#pragma once
// The medical orders of the rescue chain: treat a person ("Heal"), put a carried or led
// person into a vehicle ("PutInCar") and set a carried person down ("UnloadPerson").
// Refused tests refuse the order for that unit without a message; the only message is
// the classification hint of "PutInCar".

#include "Game/objects/ECommand.h"

class ECommandHeal : public ECommand {
public:
    ECommandHeal();

protected:
    bool IsAvailable(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

class ECommandPutInCar : public ECommand {
public:
    ECommandPutInCar();
    // The command kind (4 or 5) with which the last accepted step approaches the vehicle.
    int GetApproachKind() const { return mApproachKind; }

protected:
    bool IsAvailable(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;

private:
    int mApproachKind = 5;
};

class ECommandUnloadPerson : public ECommand {
public:
    ECommandUnloadPerson();

protected:
    bool IsGroupVisible(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};
