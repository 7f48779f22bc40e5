#pragma once
// The common base of every game object on the map (plain objects, houses, open houses,
// persons, vehicles). For now it holds only the members that decide how a multiplayer
// server watches a plain object; the generic object's own work completes the class.

#include "Game/scene/actor.h"

#include <cstdint>
#include <vector>

class EFireObject;
class ELightSource;
class EPath;
class EPrototype;

class EGenericObject : public Actor {
public:
    explicit EGenericObject(uint32_t type) : Actor(type) {}

    // True when the object's prototype defines animations.
    bool PrototypeHasAnimations() const;

    EPrototype* mPrototype = nullptr;
    uint32_t mObjectFlags = 0;
    bool mIsHydrant = false;
    bool mPhysicsActive = false;
    std::vector<EFireObject*> mFireChildren;
    int32_t mContainingHouseId = -1;
    bool mHasEnclosedPerson = false;
    EPath* mPath = nullptr;
    std::vector<ELightSource*> mLights;
    int32_t mTrafficGroup = -1;
};
