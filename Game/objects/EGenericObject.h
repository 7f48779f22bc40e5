#pragma once
// The common base of every game object on the map (plain objects, houses, open houses,
// persons, vehicles). For now it holds the members that decide how a multiplayer server
// watches a plain object, its engine entity, and its selection by the players; the
// generic object's own work completes the class.

#include "Game/scene/actor.h"

#include <cstdint>
#include <vector>

class EFireObject;
class ELightSource;
class EPath;
class EPrototype;
class VisBaseEntity_cl;

class EGenericObject : public Actor {
public:
    explicit EGenericObject(uint32_t type) : Actor(type) {}

    // True when the object's prototype defines animations.
    bool PrototypeHasAnimations() const;

    // Selection by player index: one bit per player (index mod 32) in mSelectionMask.
    // Deselecting asks the running mission first, which may keep the unit selected.
    virtual void SelectForPlayer(int player);
    virtual void Select();
    virtual void DeselectForPlayer(int player);
    virtual void Deselect();
    virtual void DeselectAll();
    bool IsSelected() const;
    bool IsSelectedBy(int player) const { return (mSelectionMask >> (unsigned(player) % 32u)) & 1u; }

    // Whether the local player may give the unit orders: never while its commands are
    // disabled; in a multiplayer game only the owner may.
    bool IsControllable() const;
    bool AreCommandsEnabled() const { return mCommandsEnabled; }
    // A vehicle that is not civil, or a person of the squad role.
    bool IsSquadUnit();

    // Particle emitters: only particle prototypes have an effect to start or stop, and
    // no prototype makes one yet, so both do nothing until the particle system exists.
    void StartParticleEffect(bool restart);
    void StopParticleEffect();

    // The engine entity of the model (null until the model is loaded). Its user data
    // points back to the object as an Actor and its user type is the object's type bit.
    VisBaseEntity_cl* mEntity = nullptr;
    uint32_t mSelectionMask = 0;
    bool mIsSquadUnit = false;
    int32_t mOwnerPlayer = 0;
    // Kept by the route finder: the object's obstacle shapes are registered there, and
    // its bounding sphere was set from its single obstacle shape.
    bool mInRouteFinder = false;
    bool mRouteFinderSphere = false;
    bool mCommandsEnabled = false;
    // Kept while the commands are disabled: the unit may still be selected.
    uint8_t mSelectableWhileDisabled = 0;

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
