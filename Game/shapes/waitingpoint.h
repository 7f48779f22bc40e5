#pragma once
// A spot where civilians wait, gather or sit (actor type 0x10000). For now its kind and
// the list of units that wait there, by identifier.

#include "Game/scene/actor.h"

#include <algorithm>
#include <vector>

class EWaitingPoint : public Actor {
public:
    EWaitingPoint() : Actor(kActorWaitingPoint) {}
    ~EWaitingPoint() override = default;

    void AddWaitingUnit(Actor* unit) {
        if (unit && !HasWaitingUnit(unit)) mWaitingUnits.push_back(unit->mID);
    }
    void RemoveWaitingUnit(Actor* unit) {
        if (!unit) return;
        mWaitingUnits.erase(std::remove(mWaitingUnits.begin(), mWaitingUnits.end(), unit->mID),
                            mWaitingUnits.end());
    }
    bool HasWaitingUnit(const Actor* unit) const {
        return unit &&
               std::find(mWaitingUnits.begin(), mWaitingUnits.end(), unit->mID) != mWaitingUnits.end();
    }

    std::vector<int32_t> mWaitingUnits;
};
