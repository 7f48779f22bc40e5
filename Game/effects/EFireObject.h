#pragma once
// The scene actor through which anything in the world burns (actor type 128). For now
// its kind, whether it sits in the scene's list of fire objects being heated or burning
// (which the scene checks when the fire object is removed), and as a fire child of an
// object: its record, parent, record id, active switch, place, burning switch, fuel and
// scorch level, which the object's stored forms, burn states and approach positions use.
// A person's own fire object also keeps its material name, its two parent links, its
// transform and its two radii.

#include "Game/scene/actor.h"

class EFireChild;
class EGenericObject;

class EFireObject : public Actor {
public:
    EFireObject() : Actor(kActorFireObject) {}
    ~EFireObject() override = default;

    bool mInActiveFireList = false;
    int32_t mFireChildId = -1;
    bool mActive = true;

    void SetMaterial(const char* name) { mMaterial = name ? name : ""; }
    void SetTransform(const VisVector_cl& position, const VisMatrix3x3_cl& rotation) {
        mFirePosition = VisVector_cl(position.x, position.y, position.z, 1.0f);
        mFireRotation = rotation;
    }
    // Takes the record's settings (radii, material, inside flag, id, name).
    void SetFromRecord(const EFireChild* record);
    VisVector_cl& GetPosition(VisVector_cl& out) override;
    // Sets the burning switch and tells the parent object.
    void Ignite();
    bool IsBurning() const { return mBurning; }
    bool IsInHouse() const { return mInHouse; }

    BLString mMaterial{"Standard"};
    int32_t mParentObjectId = -1;
    int32_t mParentPersonId = -1;
    VisVector_cl mFirePosition{0, 0, 0, 1};
    VisMatrix3x3_cl mFireRotation;
    float mOuterRadius = 0.0f;
    float mInnerRadius = 0.0f;
    const EFireChild* mRecord = nullptr;
    EGenericObject* mParent = nullptr;
    bool mInHouse = false;
    bool mBurning = false;
    float mFuel = 1.0f;
    float mScorchLevel = 0.0f;
};
