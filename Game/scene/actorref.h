#pragma once
// A reference to a scene actor by identifier and pointer that knows whether the actor
// still exists: it asks the scene for the identifier before every use of the pointer.
// Script and command handles derive from it, so a handle to a unit removed from the map
// turns invalid instead of dangling.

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
    // The actor's box in the colour components when valid; nothing otherwise.
    virtual void DrawBoundingBox(int c1, int c2, int c3);
    // An actor is set and the scene still holds an actor of the identifier.
    virtual bool IsValid() const;

    // The actor's narrow name when valid, else "".
    const char* GetName() const;

    int32_t mID = 0;
    Actor* mActor = nullptr;
    // The actor's serial: a new actor at a freed one's address under the same identifier
    // is another actor.
    uint64_t mSerial = 0;
};
