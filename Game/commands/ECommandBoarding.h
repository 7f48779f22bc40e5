#pragma once
// Getting people into and out of vehicles: "EnterCar" (a person boards; the implicit
// order of a right click on a vehicle) and "EmptyCar" (everybody leaves).

#include "Game/objects/ECommand.h"
#include "platform/engine/vmath.h"

class ECommandEnterCar : public ECommand {
public:
    ECommandEnterCar();
    int GetDefaultOrderLevel() const override { return 1; }
    // Whether the unit may board the vehicle's type, by its commands and state; the
    // vehicle's own tests (health, room, ground) are made before.
    static bool MayBoardType(GameObject& unit, int type, int freeSeats, int freeTransport);

protected:
    bool IsAvailable(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;

public:
    // The motor boat's boarding point at its waiting point, and whether none was found
    // (then only divers board, swimming to it).
    VisVector_cl mBoatBoardingPoint{0, 0, 0, 1};
    bool mBoatWaitingPointMissing = false;
};

class ECommandEmptyCar : public ECommand {
public:
    ECommandEmptyCar();

protected:
    bool IsAvailable(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};
