#pragma once
// The turntable ladder's basket orders ("BasketDown", "BasketUp", "EnterBasket", the last
// also the rescue of the person at an upper window through the basket), the check of a
// dead person while the radioactive cloud drifts ("CheckVictim") and the diver's order
// ("Dive").

#include "Game/objects/ECommand.h"
#include "platform/engine/vmath.h"

class ECommandBasketDown : public ECommand {
public:
    ECommandBasketDown();

protected:
    bool IsGroupVisible(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

class ECommandBasketUp : public ECommand {
public:
    ECommandBasketUp();

protected:
    bool IsGroupVisible(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

class ECommandEnterBasket : public ECommand {
public:
    ECommandEnterBasket();
    // How the last target test found the ladder: it was the target, the ladder of the
    // target house, or the ladder of the house the target person is in.
    bool mTargetIsLadder = false;
    bool mTargetIsHouse = false;
    bool mTargetIsWindowPerson = false;

protected:
    bool IsGroupVisible(GameObject& unit) override;
    bool IsAvailable(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

class ECommandCheckVictim : public ECommand {
public:
    ECommandCheckVictim();

protected:
    bool IsAvailable(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

class ECommandDive : public ECommand {
public:
    ECommandDive();
    VisVector_cl mPoint{0, 0, 0, 1.0f}; // the order's point of the last target test

protected:
    bool IsAvailable(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};
