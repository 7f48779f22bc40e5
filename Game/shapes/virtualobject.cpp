#include "Game/shapes/virtualobject.h"

EVirtualObject::EVirtualObject() : Actor(kActorVirtualObject) {}

EVirtualObject::~EVirtualObject() = default;

bool EVirtualObject::IsWater() const {
    const ETerrainType& t = mTerrainType;
    return t.GetFactor(ETerrainType::kCar) <= 0.0f &&
           (t.GetFactor(ETerrainType::kBoat) > 0.0f || t.GetFactor(ETerrainType::kShip) > 0.0f ||
            t.GetFactor(ETerrainType::kDiver) > 0.0f);
}

bool EVirtualObject::IsVirtualFloor() const {
    return mTerrainType.GetFactor(ETerrainType::kVirtualFloor) > 0.0f;
}
