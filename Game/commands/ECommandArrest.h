#pragma once
// Police orders on persons: taking a gangster with the handcuffs ("Arrest"), questioning
// a witness ("AskPerson"), taking a person away from the scene ("DriveAwayPerson", a
// gangster by force), and calling a free rescue dog ("CallDog").

#include "Game/objects/ECommand.h"

#include <cstdint>

class ECommandArrest : public ECommand {
public:
    ECommandArrest();

protected:
    bool IsGroupVisible(GameObject& unit) override;
    bool IsAvailable(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

class ECommandAskPerson : public ECommand {
public:
    ECommandAskPerson();

protected:
    bool IsAvailable(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

// From the raised ladder basket the unit reaches only persons in the building the ladder
// stands against, and enters it first.
class ECommandDriveAwayPerson : public ECommand {
public:
    ECommandDriveAwayPerson();
    int GetDefaultOrderLevel() const override { return 4; }
    bool mViaLadder = false;

protected:
    bool IsGroupVisible(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

class ECommandCallDog : public ECommand {
public:
    ECommandCallDog();

protected:
    bool IsGroupVisible(GameObject& unit) override;
    bool IsAvailable(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};
