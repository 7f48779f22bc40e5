#include "Game/routefinder/ERouteFinder.h"

#include "Game/objects/EGenericObject.h"

ERouteFinder& ERouteFinder::Get() {
    static ERouteFinder finder;
    return finder;
}

void ERouteFinder::AddObject(Actor* object) {
    if (!object) return;
    mObjects.insert(object);
    if (auto* generic = dynamic_cast<EGenericObject*>(object)) generic->mInRouteFinder = true;
}

void ERouteFinder::RemoveObject(Actor* object) {
    if (!object) return;
    mObjects.erase(object);
    if (auto* generic = dynamic_cast<EGenericObject*>(object)) {
        generic->mInRouteFinder = false;
        generic->mRouteFinderSphere = false;
    }
}
