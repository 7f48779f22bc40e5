#include "Game/vehicles/kinds/EVehicleKindWater.h"

#include "Game/effects/EFireObject.h"
#include "Game/objects/EGenericObject.h"

#include <cmath>

void EVehicleKindDLK::SetRescueTarget(EGenericObject* target) {
    mHouseId = target ? target->mID : -1;
}

void EVehicleKindDLK::PlayBasketAnimation(const BLString& name) {
    if (mBasket) mBasket->PlayAnimation(name, true, false, false);
    if (mCannon) mCannon->PlayAnimation(name, true, false, false);
}
