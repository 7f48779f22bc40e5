#pragma once
// "Lift": a rescuer lifts and carries an injured person, a diver takes a drowning one in
// tow, a stretcher team shoulders a treated patient. A unit in a turntable ladder's
// basket lifts only persons in the building the ladder stands at.

#include "Game/objects/ECommand.h"

class ECommandLift : public ECommand {
public:
    ECommandLift();

protected:
    bool IsGroupVisible(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};
