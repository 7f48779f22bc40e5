#include "Game/vehicles/kinds/EVehicleKindWater.h"

#include "Game/effects/EFireObject.h"
#include "Game/objects/EGenericObject.h"

#include <cmath>

