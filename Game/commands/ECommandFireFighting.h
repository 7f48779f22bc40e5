#pragma once
// The orders of fire fighting: "AttachFireHose" (a fire fighter carrying a hose couples
// it to a hydrant or a hose connector truck), "Extinguish" (put out a burning object) and
// "Cool" (cool a hot object that does not burn yet). Units are fire fighters with an
// extinguisher or a hose and the fire engines with a water cannon.

#include "Game/objects/ECommand.h"

class EGenericObject;
class EVehicle;

class ECommandAttachFireHose : public ECommand {
public:
    ECommandAttachFireHose();

protected:
    bool IsGroupVisible(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

// What "Extinguish" and "Cool" share: the target test and the water source of a fire
// fighter with a hose.
class ECommandWaterOrder : public ECommand {
public:
    ECommandWaterOrder(const char* name, bool cooling);

    // Written by the target test for the unit under test, read by the step after it.
    bool mHoseFlag = false;   // a fire fighter with a fire hose
    bool mLadderFlag = false; // works from the turntable ladder's basket

    // The source a hose would be coupled to for a fire at target: the unit's present
    // coupling when it lies less than 1600 from the target, else the free hydrant or
    // hose connector truck of the least 2 x (distance to target) + (distance to unit),
    // the first found on a tie; null when there is none.
    static EGenericObject* FindWaterSource(EGenericObject* unit, EGenericObject* target);

protected:
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    // The hose's source part of the step: true when it pushed actions (the moves after it
    // are appended then).
    bool PrepareWaterSource(GameObject& unit, EGenericObject* target, int part);
    // The person in the ladder's basket works the basket's cannon: extinguishing, or
    // cooling (the cannon keeps its target though it does not burn).
    static void PushBasketCannon(GameObject& unit, EActorRef& target, float strength, bool cooling);
    // A turntable ladder whose mission lets it use the ladder's cannon: from out of reach it
    // drives up (approach kind 9) and sets up, set up or not it turns its base to the
    // target; true when it pushed that and the cannon's action follows. False for every
    // other vehicle, which works as a water-cannon vehicle.
    static bool PrepareLadderCannon(GameObject& unit, EVehicle* vehicle, EActorRef& target, int mode);

    bool mCooling;
};

class ECommandExtinguish : public ECommandWaterOrder {
public:
    ECommandExtinguish();

protected:
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

class ECommandCool : public ECommandWaterOrder {
public:
    ECommandCool();
    // Refuses for the cursor targets whose fire is all but cold, unless the mission
    // allows cooling them.
    bool CheckTargetForCursor(EGenericObject* unit, Actor* target, int part) override;

protected:
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};
