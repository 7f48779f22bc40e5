#include "Game/vehicles/kinds/EVehicleKindWater.h"

#include "Game/effects/EFireObject.h"
#include "Game/objects/EGenericObject.h"

#include <cmath>

bool EVehicleKindGTF::IsConnectorFree(int index) const {
    const EGenericObject* connector = GetConnector(index);
    return connector && !connector->mHose && connector->mHoseConnected <= 0;
}

bool EVehicleKindGTF::HasFreeConnector() const {
    for (int i = 0; i < kConnectors; ++i)
        if (IsConnectorFree(i)) return true;
    return false;
}

int EVehicleKindGTF::FindNearestFreeConnector(const VisVector_cl& point) const {
    int best = -1;
    float bestDistance = 0.0f;
    for (int i = 0; i < kConnectors; ++i) {
        if (!IsConnectorFree(i)) continue;
        const VisVector_cl d = mConnectors[i]->mPosition - point;
        const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

EGenericObject* EVehicleKindGTF::GetConnector(int index) const {
    return index >= 0 && index < kConnectors ? mConnectors[index] : nullptr;
}
