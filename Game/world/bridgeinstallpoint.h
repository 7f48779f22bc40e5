#pragma once
// A place where a bridge-laying vehicle can lay a bridge across a gap (actor type
// 0x40000). For now only its kind.

#include "Game/scene/actor.h"

class EBridgeInstallPoint : public Actor {
public:
    EBridgeInstallPoint() : Actor(kActorBridgeInstallPoint) {}
    ~EBridgeInstallPoint() override = default;
};
