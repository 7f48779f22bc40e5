#include "Game/shapes/trigger.h"

#include "Game/scene/scene.h"

int ETrigger::Evaluate(int typeMask) {
    mInside.clear();
    if ((mTriggerMode == 0 && mTriggerCount > 0) || (mTriggerMode == 2 && mTriggerCount >= mMaxTriggers))
        return 0;
    EScene* scene = GetScene();
    if (!scene) return 0;
    for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n)) {
        Actor* actor = n->value;
        if (!actor || !(actor->GetType() & uint32_t(typeMask))) continue;
        // The corner of the actor's box with the smallest x and y lies over the area.
        if (mPolygon.ContainsPoint(actor->mBoxMin.x, actor->mBoxMin.y)) mInside.push_back(actor);
    }
    if (!mInside.empty()) ++mTriggerCount;
    return 0;
}
