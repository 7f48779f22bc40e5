#pragma once
// A reference to a scene actor by identifier and pointer that knows whether the actor
// still exists: it asks the scene for the identifier before every use of the pointer.
// Script and command handles derive from it, so a handle to a unit removed from the map
// turns invalid instead of dangling.
//
// Every operation tests validity first (the handle's own IsValid, so a typed handle
// tests its type too) and answers a neutral value otherwise: false, 0, 0.0, the zero
// vector, no effect. The exceptions: GetType 1, IsHidden true.

#include <cstdint>

class Actor;
class VisVector_cl;

class EActorRef {
public:
    EActorRef() = default;
    explicit EActorRef(Actor* actor);
    EActorRef(const EActorRef& other) = default;
    EActorRef& operator=(const EActorRef& other) = default;
    virtual ~EActorRef() = default;

    // (0, 0, 0, 1) when not valid, else the actor's position.
    virtual VisVector_cl& GetPosition(VisVector_cl& out);
    // A plain reference cannot move its actor: nothing.
    virtual void SetPosition(const VisVector_cl& position);
    // The actor's box in the colour components when valid; nothing otherwise.
    virtual void DrawBoundingBox(int c1, int c2, int c3);
    // An actor is set and the scene still holds an actor of the identifier.
    virtual bool IsValid() const;

    // Re-targets the handle (null: the empty handle).
    void SetActor(Actor* actor);
    // A handle to the scene's actor of that identifier; empty when there is none.
    static EActorRef FromID(int32_t id);

    int32_t GetID() const;
    // The actor's type bit; 1 ("Unknown") when invalid.
    int32_t GetType() const;
    // The actor's narrow name when valid, else "".
    const char* GetName() const;
    // Name comparisons ignore case; a null text gives false.
    bool HasName(const char* name) const;
    bool NameStartsWith(const char* prefix) const;
    // True when invalid.
    bool IsHidden() const;
    void Hide();
    void Show();
    float GetBoundingRadius() const;
    float GetRadius() const;
    float GetHeight() const;
    // Ground-plane distance less both radii; 0.0 also when the other is missing or invalid.
    float GetDistance(const EActorRef* other) const;
    VisVector_cl GetApproachPosition(const EActorRef* from, int kind) const;
    // Game objects only (types 2, 4, 8, 16, 8192): stores the terrain class and moves the
    // route finder's shapes along; false for other types.
    bool SetTerrainClass(int32_t terrainClass);
    bool RemoveFromRouteFinder();
    // Virtual objects only (type 64).
    bool SetAreaTerrainType(const char* name);
    bool AreaContainsPoint(float x, float y) const;
    // The actor's free integer, saved with it.
    void SetUserValue(int32_t value);
    int32_t GetUserValue() const;

    int32_t mID = 0;
    Actor* mActor = nullptr;
    // The actor's serial: a new actor at a freed one's address under the same identifier
    // is another actor.
    uint64_t mSerial = 0;
};
