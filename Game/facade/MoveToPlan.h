#pragma once
// How a unit reaches the point of a move order, as the move planner decides it
// (Game::PlanMoveTo) and the "MoveTo" and "SendPeople" commands carry it out. A plain
// value: copying it copies the house handles as handles, which refer to the houses by
// identifier and are tested again when the plan is carried out.

#include "Game/facade/GameObject.h"
#include "platform/engine/vmath.h"

#include <cstdint>

struct MoveToPlan {
    enum Kind : int32_t {
        kNoMove = 0,
        kStraight = 1,    // straight to the target point
        kEnterHouse = 2,  // enter an open house, then to the point inside
        kChangeHouse = 3, // leave the open house the unit is in and enter another
        kLeaveHouse = 4,  // leave the open house the unit is in
    };

    int32_t mKind = kNoMove;
    VisVector_cl mTargetPosition{0, 0, 0};
    // Kind 2: in front of the entrance of the house to enter; kinds 3 and 4: at the
    // entrance of the house to leave. z is the floor below the point.
    VisVector_cl mDoorPosition{0, 0, 0};
    // Kind 3: in front of the entrance of the house to enter, z on the floor.
    VisVector_cl mNextDoorPosition{0, 0, 0};
    // A vehicle whose equipment is deployed folds it away first.
    bool mUndeployFirst = false;
    // A turntable ladder whose basket is up lowers it first.
    bool mLowerBasketFirst = false;
    GameObject mHouseToEnter; // kinds 2 and 3
    GameObject mHouseToLeave; // kinds 3 and 4
};
