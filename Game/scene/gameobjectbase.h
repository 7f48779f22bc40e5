#pragma once
// The part of a game object the rooms below the objects read: where it stands (position
// and rotation), its engine entity, the open house that contains it, its burn state, the
// technique its drone-scan glow draws with, the hose it holds, and the questions the
// lights, the cutscene camera, the drone scan, the water jets, the hoses and the ground
// and blood marks ask of it. EGenericObject
// (Game/objects/) derives from it and answers the questions; persons and vehicles add
// their own answers. Every game object is one, so a game object's identifier found in
// the scene is always this kind.

#include "Game/scene/actor.h"
#include "platform/engine/vmath.h"

#include <cstdint>

class EAppView;
class EFireHose;
class VCompiledTechnique;
class VisBaseEntity_cl;

class EGameObjectBase : public Actor {
public:
    // Burn states: single bits, so that a child's burn mask can be tested against them.
    static constexpr int32_t kBurnNormal = 1;
    static constexpr int32_t kBurnHalf = 2;
    static constexpr int32_t kBurnFull = 4;

    explicit EGameObjectBase(uint32_t type) : Actor(type) {}

    const VisVector_cl& GetLogicalPosition() const { return mPosition; }
    const VisMatrix3x3_cl& GetRotation() const { return mRotation; }

    // One of the fire objects the object carries is burning.
    virtual bool IsAnyFireChildBurning() = 0;
    // A switched-on fire object of the object takes in heat (a person's own rule
    // included), and the largest share of its material's combustion heat among them (0
    // without one): what the drone scan reads of the fire state.
    virtual bool IsHeating() = 0;
    bool IsBeingHeated() { return IsHeating(); }
    virtual float GetHeatRatio() const = 0;
    // The drone scan's highlight on the object's model.
    virtual void SetDroneHighlight(bool on) = 0;
    // What touches the object (kind 1: a fire's heat, by amount) from source.
    virtual void ApplyEffect(int kind, float amount, Actor* source) = 0;
    // A vehicle burned out to a wreck; nothing else is one.
    virtual bool IsWreck() const { return false; }
    // A vehicle's type code; -1 for anything that is not a vehicle.
    virtual int32_t GetVehicleType() const { return -1; }
    // The model a person holds in its hand (the hose's nozzle end follows it); none for
    // the other kinds.
    virtual VisBaseEntity_cl* GetEquipmentEntity() const { return nullptr; }
    // A person's wound that still bleeds onto a blood spot; no other kind bleeds.
    virtual bool IsBleedingFromInjury() const { return false; }
    // Places the object and its entity at the position, turned by the rotation.
    virtual void SetTransform(const VisVector_cl& position, const VisMatrix3x3_cl& rotation) = 0;
    // The scene's unit visibility behind houses, once a drawn frame for each person and
    // vehicle: a squad unit in view that may be tested has its box tested by the
    // application's occlusion queries (not while the units count as hidden everywhere);
    // the others lose the occlusion glow. Clearing takes the glow away when the test is
    // switched off. Nothing for the kinds that are no game object's.
    virtual void UpdateOcclusion(EAppView& /*app*/, bool /*unitsHidden*/) {}
    virtual void ClearOcclusion() {}

    // ---- members, in their declared order ----
    // Transform.
    VisVector_cl mPosition{-65500.0f, 65500.0f, -65500.0f, 1.0f};
    VisMatrix3x3_cl mRotation;
    // Burn state (one of kBurn*).
    int32_t mBurnState = kBurnNormal;
    // The open house the object stands in (-1 none).
    int32_t mContainingHouseId = -1;
    VCompiledTechnique* mDroneTechnique = nullptr;
    // The hose the object holds or is coupled to (not owned).
    EFireHose* mHose = nullptr;
    // Last, next to the members every step of a game object reads first.
    VisBaseEntity_cl* mEntity = nullptr; // its user data points back to the object
};
