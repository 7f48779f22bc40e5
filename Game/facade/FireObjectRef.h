#pragma once
// A script handle over one fire object (actor type 128). Valid while the scene still
// holds the actor and the typed pointer is set; made from a plain handle it keeps the
// actor as a fire object only when its type is 128. Every operation is silent on an
// invalid handle (GetFuel then answers 1.0).

#include "Game/scene/actorref.h"

class EFireObject;

class FireObjectRef : public EActorRef {
public:
    FireObjectRef() = default;
    explicit FireObjectRef(EFireObject* fire);
    FireObjectRef(const FireObjectRef& other) = default;
    explicit FireObjectRef(const EActorRef& other);
    FireObjectRef& operator=(const FireObjectRef& other) = default;
    ~FireObjectRef() override = default;

    VisVector_cl& GetPosition(VisVector_cl& out) override;
    // Moves the fire object and keeps its rotation.
    void SetPosition(const VisVector_cl& position) override;
    bool IsValid() const override;

    // Re-targets only the typed pointer: kept when the actor's type is 128, else null.
    void SetFireObject(Actor* actor);

    void Ignite();
    void SetMaterial(const char* name);
    // True activates; false clears the active flag and nothing else.
    void SetActive(bool active);
    void StartSmallFire();
    void StopSmallFire();
    void StartLargeFire();
    void StopLargeFire();
    // Stops both effect lists and cools far below any ignition heat.
    void Extinguish();
    // Heat and pending heat 0, fuel 1.0, not burning, not exploded, effects stopped.
    void Reset();
    void SetHeat(float heat);
    void SetFuel(float fuel);
    float GetFuel() const;
    bool IsBurning() const;
    bool IsBurntOut() const;
    // The material's "maxtemp"; 0.0 without a material.
    float GetMaxTemperature() const;

    EFireObject* mFireObject = nullptr;
};
