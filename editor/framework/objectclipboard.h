#pragma once
// The editor's object clipboard: copies of the selected objects' editable state, pasted
// as new objects around the ground point at the centre of the view.
//
// A copy is a snapshot, not a reference: it outlives the copied objects and can be pasted
// any number of times, each paste making a set of its own with new identifiers. The
// prototype is kept by its file path and looked up again at paste, so that a
// modification switch (which reloads the prototypes) leaves no dangling pointer; a
// prototype no longer there is skipped with a console line.

#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class EGenericObject;
class PersonRoleInfo;

// One copied object.
struct EObjectCopy {
    explicit EObjectCopy(const EGenericObject& object);
    ~EObjectCopy();
    EObjectCopy(const EObjectCopy&) = delete;
    EObjectCopy& operator=(const EObjectCopy&) = delete;

    VisVector_cl mPosition{0, 0, 0, 1};
    float mHeightOffset = 0.0f;
    VisMatrix3x3_cl mRotation;
    BLWString mPrototypePath;
    int32_t mPlacementMode = 0;
    // (light definition id, enabled), one per light of the object.
    std::vector<std::pair<int32_t, uint8_t>> mLightStates;
    // (child id, enabled), in the order of the ids.
    std::vector<std::pair<int32_t, uint8_t>> mChildStates;
    std::vector<BLString> mCommandNames;
    BLString mAnimationName{"none"};
    uint8_t mFlagByte = 0;
    bool mCommandsEnabled = false;
    uint32_t mFlags = 0;
    int32_t mBurnState = 1;
    bool mBurning = false;
    bool mPhysicsEnabled = false;
    uint8_t mMapByte = 0;
    uint32_t mType = 0;
    BLWString mName;

    // Persons: the role, and the state their map chunk keeps.
    int32_t mRoleType = 0;
    std::unique_ptr<PersonRoleInfo> mRole;
    struct PersonData {
        float mHealth = 0, mLife = 0;
        int32_t mLifeState = 0, mInjuryReason = 0;
        uint8_t mContaminated[3] = {0, 0, 0};
        float mDrains[3] = {0, 0, 0}; // injured and contamination drain, medication gain
        bool mBleeding = false;
        int32_t mEquipment = 0;
        BLWString mStandardPath, mEscapePath;
    };
    // Vehicles: the lights switch and the state their map chunk keeps.
    struct VehicleData {
        bool mLightsOff = true;
        bool mWreck = false;
        float mHealth = 0, mMaxHealth = 0;
        BLWString mStandardPath, mEscapePath;
    };
    std::unique_ptr<PersonData> mPerson;
    std::unique_ptr<VehicleData> mVehicle;
};

class EObjectClipboard {
public:
    EObjectClipboard();
    ~EObjectClipboard();
    EObjectClipboard(const EObjectClipboard&) = delete;
    EObjectClipboard& operator=(const EObjectClipboard&) = delete;

    // The current player's selection, in its order, replaces what the clipboard held.
    void Copy();
    // New objects from the copies, shifted so that their centre lands on the ground under
    // the view's centre (where there is no ground: at the copied places), selected alone;
    // one undo step "Paste Objects". The result of the history's push.
    int Paste();
    void Clear();

    int GetCount() const { return int(mCopies.size()); }
    const EObjectCopy& GetCopy(int index) const { return *mCopies[size_t(index)]; }

private:
    std::vector<std::unique_ptr<EObjectCopy>> mCopies;
};
