#pragma once
// The flight orders of the helicopters ("FlyTo", "FlyToLanding", "Follow") and of the
// drone ("DroneFlyTo"), the return to the base building ("GoHome") and three load orders
// of vehicles and carriers ("Drop", "Deinstall", "DropWithCrane").

#include "Game/objects/ECommand.h"
#include "platform/engine/vmath.h"

class ECommandFlyTo : public ECommand {
public:
    ECommandFlyTo();

protected:
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

class ECommandFlyToLanding : public ECommand {
public:
    ECommandFlyToLanding();
    VisVector_cl mPoint{0, 0, 0, 1.0f}; // the order's point of the last target test
    float mLandingValue = -1.0f;        // the helicopter's landing value found there

protected:
    bool IsAvailable(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

// An order may name any acceptable target, but the cursor offers it only over gangsters
// and getaway cars.
class ECommandFollow : public ECommand {
public:
    ECommandFollow();
    bool CheckTargetForCursor(EGenericObject* unit, Actor* target, int part) override;

protected:
    bool IsAvailable(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

class ECommandDroneFlyTo : public ECommand {
public:
    ECommandDroneFlyTo();
    // The drone's flight height; a target taller than this less 25 is in its way.
    static constexpr float kFlightHeight = 1000.0f;

protected:
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

class ECommandGoHome : public ECommand {
public:
    ECommandGoHome();
    bool mUndeploy = false; // the set-up equipment folds away first

protected:
    bool IsAvailable(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

class ECommandDrop : public ECommand {
public:
    ECommandDrop();

protected:
    bool IsGroupVisible(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

// Shown for every vehicle with set-up equipment; only a turntable ladder with its basket
// down, still and empty takes it.
class ECommandDeinstall : public ECommand {
public:
    ECommandDeinstall();

protected:
    bool IsGroupVisible(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

class ECommandDropWithCrane : public ECommand {
public:
    ECommandDropWithCrane();
    VisVector_cl mPoint{0, 0, 0, 1.0f}; // the order's point of the last target test

protected:
    bool IsGroupVisible(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};
