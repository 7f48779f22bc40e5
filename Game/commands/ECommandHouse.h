#pragma once
// Entering a building on foot ("EnterHouse", the implicit order of a right click on a
// building one can walk into), and the aircraft's evacuations: of a building
// ("Evacuate") and of a person ("EvacuatePerson").

#include "Game/objects/ECommand.h"
#include "platform/engine/vmath.h"

#include <cstdint>

// A person inside another building walks out of it first; one in the raised ladder
// basket at the building goes in from the basket.
class ECommandEnterHouse : public ECommand {
public:
    ECommandEnterHouse();

    // Written by the target test for the unit under test, read by the step after it.
    VisVector_cl mLeavePoint{0, 0, 0, 1.0f};
    bool mLeaveFirst = false;
    bool mViaLadder = false;
    int32_t mLeaveHouseId = -1;

protected:
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

class ECommandEvacuate : public ECommand {
public:
    ECommandEvacuate();

protected:
    bool IsAvailable(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};

class ECommandEvacuatePerson : public ECommand {
public:
    ECommandEvacuatePerson();

protected:
    bool IsAvailable(GameObject& unit) override;
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override;
    void OnExecute(GameObject& unit, EActorRef& target, int part) override;
};
