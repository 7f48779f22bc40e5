#pragma once
// One-step switches of water equipment. A fire fighter in the turntable ladder's basket
// takes over its cannon (EActionUseCannon) or gives it up (EActionStopUseCannon): both end
// the person's whole list when they work, so a follow-up order is pushed after them. The
// police water-cannon truck (code 18) opens (EActionWaterOn) or closes (EActionWaterOff)
// its water. None keeps a field of its own: the saved form is the base part alone.

#include "Game/objects/EAction.h"

class EActionUseCannon : public EAction {
    Q4_ACTION_CLASS(EActionUseCannon)
public:
    int32_t Update() override;
};

class EActionStopUseCannon : public EAction {
    Q4_ACTION_CLASS(EActionStopUseCannon)
public:
    int32_t Update() override;
};

class EActionWaterOn : public EAction {
    Q4_ACTION_CLASS(EActionWaterOn)
public:
    int32_t Update() override;
};

class EActionWaterOff : public EAction {
    Q4_ACTION_CLASS(EActionWaterOff)
public:
    int32_t Update() override;
};
