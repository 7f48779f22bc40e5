#pragma once
// One leg of a movement plan: the movement orders turn a destination into a short list
// of legs (walk to a point, walk to an object, enter or leave an open house, cross a
// bridge), and each leg becomes one pushed action. Plans live only while an order is
// being given; nothing stores them.

#include "platform/engine/vmath.h"

#include <cstdint>
#include <vector>

class Actor;

struct ERouteLeg {
    enum Type : int32_t {
        kNone = 0,
        kWalkToPoint = 1,
        kWalkToObject = 2,
        kEnterHouse = 3,
        kLeaveHouse = 4,
        kCrossBridge = 5,
    };

    ERouteLeg() = default;
    // The target point and object of a type; kind and parameters 0.
    ERouteLeg(int32_t legType, const VisVector_cl& point, Actor* target)
        : type(legType), x(point.x), y(point.y), z(point.z), w(point.w), object(target) {}

    VisVector_cl GetPoint() const { return VisVector_cl(x, y, z, w); }

    int32_t type = kNone;
    // The target point; for house legs the door position.
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
    // The target object (type 2), the open house (3, 4) or the bridge install point (5).
    Actor* object = nullptr;
    // The work kind and the three values a type 2 leg hands to its path action.
    int32_t kind = 0;
    float p1 = 0.0f, p2 = 0.0f, p3 = 0.0f;
};

using ERouteLegList = std::vector<ERouteLeg>;
