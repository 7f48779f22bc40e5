#include "Game/world/liquid.h"

ELiquid::ELiquid() : Actor(kActorLiquid) {}

ELiquid::~ELiquid() = default;
