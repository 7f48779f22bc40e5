#pragma once
// A list of vehicle handles; filled from the scene's vehicles.

#include "Game/facade/HandleList.h"
#include "Game/facade/VehicleObject.h"

struct VehicleObjectListTraits {
    static const EScene::ActorMap* Map(EScene& scene) { return &scene.mVehicles; }
    static VehicleObject* Make(Actor* actor) { return new VehicleObject(EActorRef(actor)); }
};

class VehicleObjectList : public HandleList<VehicleObject, VehicleObjectListTraits> {
public:
    using HandleList::HandleList;
    // The scene's vehicles whose type code lies in first..last, in identifier order.
    void FillByTypeRange(int first, int last);
};
