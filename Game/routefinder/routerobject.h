#pragma once
// What the route finder needs to know of a game object, as an obstacle and as a mover:
// its prototype and child models (the boxes it blocks with), the flags and physics state
// that decide whether those boxes count, the terrain class it is filed under, how it is
// placed on the ground, and the questions it asks of persons (seated, idle in a squad,
// bystander, diver) and vehicles (helicopter, on the ground). Every game object is one:
// ERouterObject (Game/objects/) answers the object questions, EPerson and EVehicle their
// own; the other kinds keep the answers below. The route finder reads game objects only
// through this.

#include "Game/scene/childstate.h"
#include "Game/scene/gameobjectbase.h"

#include <cstdint>
#include <map>

class EOpenHouse;
class EPrototype;

class ERouterObject : public EGameObjectBase {
public:
    explicit ERouterObject(uint32_t type) : EGameObjectBase(type) {}

    // The actor as a game object when its type is one of the game object kinds (objects,
    // houses, vehicles, persons, open houses); null for anything else.
    static ERouterObject* Of(Actor* actor) {
        return actor && (actor->GetType() & kGameObjectKinds) ? static_cast<ERouterObject*>(actor) : nullptr;
    }
    static const ERouterObject* Of(const Actor* actor) {
        return actor && (actor->GetType() & kGameObjectKinds) ? static_cast<const ERouterObject*>(actor)
                                                              : nullptr;
    }
    // A game object the scene found by its identifier (FindGameObject): always one of these.
    static ERouterObject* Of(EGameObjectBase* object) { return static_cast<ERouterObject*>(object); }

    // The actor when it is exactly of kind type (a person, a vehicle), else null.
    static ERouterObject* OfKind(Actor* actor, uint32_t type) {
        return actor && actor->GetType() == type ? static_cast<ERouterObject*>(actor) : nullptr;
    }
    static const ERouterObject* OfKind(const Actor* actor, uint32_t type) {
        return actor && actor->GetType() == type ? static_cast<const ERouterObject*>(actor) : nullptr;
    }

    // ---- the object (ERouterObject answers) ----
    virtual EPrototype* GetRouterPrototype() const = 0;
    virtual std::map<int32_t, EChildState>& GetChildModels() = 0;
    virtual uint32_t GetObjectFlags() const = 0;
    virtual bool IsPhysicsActive() const = 0;
    virtual bool IsPhysicsSettled() const = 0;
    // It carries fire objects of its own.
    virtual bool CarriesFireObjects() const = 0;
    virtual bool IsHydrant() const = 0;
    virtual bool IsRoadBlock() const = 0;
    virtual bool IsJumpPad() const = 0;
    // Marked as one of the player's squad (the mark, not the role).
    virtual bool HasSquadFlag() const = 0;
    virtual int32_t GetCarriedPersonId() const = 0;
    virtual int32_t GetTerrainClass() const = 0;
    virtual float GetSpeed() = 0;
    virtual bool IsMoving() const = 0;
    virtual bool IsPathFindingActive() const = 0;
    virtual bool IsIdle() = 0;
    // Registered with the route finder, and whether its one box gave the bounding sphere.
    virtual void SetRouterRegistration(bool registered, bool sphere) = 0;
    virtual void SetBoundingSphere(const VisVector_cl& centre, float radius, float radius2D,
                                   float height) = 0;
    virtual int GetPlacementMode() const = 0;
    virtual void ComputePlacement(VisVector_cl& position, VisMatrix3x3_cl& rotation) = 0;
    virtual void ApplyPlacement(VisVector_cl& position, VisMatrix3x3_cl& rotation) = 0;
    virtual void SetPositionVector(const VisVector_cl& position) = 0;

    // ---- persons (EPerson answers) ----
    virtual bool IsSeatedInVehicle() const { return false; }
    virtual bool IsHealthy() const { return false; }
    virtual bool IsDrowning() const { return false; }
    virtual bool IsPassableBystander() const { return false; }
    // Dives, or drowns as its role: water areas do not keep it out.
    virtual bool IgnoresWaterAreas() const { return false; }
    virtual int32_t GetOpponentId() const { return -1; }
    // In the middle of a jump.
    virtual bool IsJumping() const { return false; }
    virtual EOpenHouse* GetContainingHouse() const { return nullptr; }
    // The share of the route finder's work its searches get: 5 for units and most
    // persons, less for civilians and animals.
    virtual int32_t GetRouterWeight() const { return 5; }

    // ---- open houses (EOpenHouse answers) ----
    // Shows the house open (with its entrance door) or closed again.
    virtual void ShowOpenHouse(bool /*open*/) {}

    // ---- vehicles (EVehicle answers) ----
    virtual bool IsHelicopter() const { return false; }
    virtual bool IsDrone() const { return false; }
    // It has the behaviour of its vehicle kind.
    virtual bool HasVehicleKind() const { return false; }
    virtual bool IsOnGround() const { return true; }

private:
    static constexpr uint32_t kGameObjectKinds =
        kActorObject | kActorHouse | kActorVehicle | kActorPerson | kActorOpenHouse;
};

// The open house whose model a trace straight down at the point meets (from 50 above to
// 100 below; 500 and 500 with wide), else null.
EOpenHouse* FindOpenHouseAt(const VisVector_cl& point, bool wide);
