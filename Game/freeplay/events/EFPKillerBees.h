#pragma once
// The killer bee incidents: a swarm (single player, one) or several swarms (multiplayer)
// fly along the map's bee paths and attack the persons they pass. Only what the swarm
// observers call back is here yet: the attack radius they share, and the swarm's end.

#include "Game/freeplay/events/EFPEventStub.h"

class EGenericObject;

class EFPKillerBees : public EFPEventStub {
public:
    EFPKillerBees() : EFPEventStub(BLWString(u"EFPKillerBees")) {}
    // The swarm reached the end of its path: the incident is over once it is gone.
    void OnSwarmGone() { mSwarmGone = 1; }

    // World units (the parameter file gives metres).
    float mAttackRadius = 100.0f;
    uint8_t mSwarmGone = 0;
};

class EMPKillerBees : public EFPEventStub {
public:
    EMPKillerBees() : EFPEventStub(BLWString(u"EMPKillerBees")) {}
    // One of the swarms is done; the incident counts the ones still flying.
    void OnSwarmGone(EGenericObject* /*swarm*/) {
        if (mLiveSwarms > 0) --mLiveSwarms;
    }

    float mAttackRadius = 100.0f;
    int32_t mLiveSwarms = 0;
};
