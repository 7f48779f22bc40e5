#pragma once
// The script handle over a spawn point (actor type 0x4000): its position, its switch
// and spawning one of its objects by weight.

#include "Game/scene/actorref.h"

class ESpawnPoint;
class GameObject;

class SpawnPointObject : public EActorRef {
public:
    SpawnPointObject() = default;
    // Without a type test: valid while the scene knows the actor.
    explicit SpawnPointObject(Actor* actor);
    SpawnPointObject(const SpawnPointObject& other) = default;
    // The actor becomes the spawn point only when this copy is valid and the actor's
    // type is 0x4000.
    explicit SpawnPointObject(const EActorRef& other);
    SpawnPointObject& operator=(const SpawnPointObject& other) = default;
    ~SpawnPointObject() override = default;

    // The spawn point's own position.
    VisVector_cl& GetPosition(VisVector_cl& out) override;
    bool IsValid() const override;
    virtual void GetPositionXYZ(float& x, float& y, float& z);

    // Sets only the spawn-point pointer: the actor when its type is 0x4000, else null.
    void AttachSpawnPoint(Actor* actor);
    // A point switched on restarts its timer.
    void SetActive(bool active);
    // One entry chosen by weight is made into a new object of the scene with the name;
    // an empty handle when invalid or without entries.
    GameObject Spawn(const char* name);

    ESpawnPoint* mSpawnPoint = nullptr;
};
