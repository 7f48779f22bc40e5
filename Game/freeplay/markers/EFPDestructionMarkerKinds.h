#pragma once
// The kinds of trace a destruction marker clears (the killed person has its own file):
// each knows how its object is looked up, when it must wait (1) or start its wait anew
// (2), what its cleanup does and what it adds to the saved form. A kind whose object is
// gone answers 0 to both checks and its cleanup leaves the missing object alone, so the
// marker ends quietly.

#include "Game/freeplay/markers/EFPDestructionMarker.h"
#include "Game/routefinder/collisionshapes.h"
#include "re_dodeziz/string.h"

#include <memory>
#include <vector>

class EGenericObject;
class EVehicle;
class EVirtualObject;

// Boxes a marker keeps of its object's old place; saved as a count and each box.
using EFPMarkerBoxes = std::vector<std::unique_ptr<ECollisionBox>>;

// A felled tree comes back at its old place once nobody stands there.
class EFPDestructionMarkerChoppedTree : public EFPDestructionMarker {
public:
    static constexpr int32_t kTypeId = 0;
    EFPDestructionMarkerChoppedTree() : EFPDestructionMarker(kTypeId) {}
    EFPDestructionMarkerChoppedTree(EGenericObject* tree, const VisVector_cl& position,
                                    const VisMatrix3x3_cl& rotation);
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int CheckSurroundings() override;
    void Execute() override;

    BLWString mPrototypeFile;
    VisMatrix3x3_cl mRotation;
    EFPMarkerBoxes mBoxes;
    float mBoxRadius = 0.0f;
};

class EFPDestructionMarkerDeleteObject : public EFPDestructionMarker {
public:
    static constexpr int32_t kTypeId = 2;
    EFPDestructionMarkerDeleteObject() : EFPDestructionMarker(kTypeId) {}
    explicit EFPDestructionMarkerDeleteObject(EGenericObject* object);
    int CheckObject() override;
    int CheckSurroundings() override;
    void Execute() override;
    bool RemovesObject() override { return true; }
};

// A wreck goes with everything it carries; unless told to keep it, it waits while it
// (or a vehicle near it) still keeps a linked person.
class EFPDestructionMarkerDeleteWreck : public EFPDestructionMarker {
public:
    static constexpr int32_t kTypeId = 3;
    // Archives before this version carry no keep flag.
    static constexpr int kKeepFlagVersion = 275;
    EFPDestructionMarkerDeleteWreck() : EFPDestructionMarker(kTypeId) {}
    EFPDestructionMarkerDeleteWreck(EVehicle* vehicle, bool keepLinkedPerson);
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int CheckObject() override;
    int CheckSurroundings() override;
    void Execute() override;
    bool RemovesObject() override { return true; }

    bool mKeepLinkedPerson = false;
};

class EFPDestructionMarkerUnburnObject : public EFPDestructionMarker {
public:
    static constexpr int32_t kTypeId = 4;
    EFPDestructionMarkerUnburnObject() : EFPDestructionMarker(kTypeId) {}
    explicit EFPDestructionMarkerUnburnObject(EGenericObject* object);
    int CheckObject() override;
    int CheckSurroundings() override;
    void Execute() override;
};

// An object moved out of its place is put back, or recreated there when it is gone or
// (a vehicle) burnt since.
class EFPDestructionMarkerRestorePosition : public EFPDestructionMarker {
public:
    static constexpr int32_t kTypeId = 5;
    EFPDestructionMarkerRestorePosition() : EFPDestructionMarker(kTypeId) {}
    explicit EFPDestructionMarkerRestorePosition(EGenericObject* object);
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int CheckObject() override;
    int CheckSurroundings() override;
    void Execute() override;

    BLWString mPrototypeFile;
    BLWString mObjectName;
    VisMatrix3x3_cl mRotation;
    EFPMarkerBoxes mBoxes;
    int32_t mTypeBit = 0;
    float mObjectRadius = 0.0f;
    int32_t mBurnState = 1;
};

// A cut-open accident car and its driver, made again hidden for the next accident (only
// read from saves).
class EFPDestructionMarkerSliceableCar : public EFPDestructionMarker {
public:
    static constexpr int32_t kTypeId = 6;
    EFPDestructionMarkerSliceableCar();
    // The cars an accident event reuses: the prefix ("mp_" in multiplayer) and "ccar",
    // but not "ccard" or "ccars".
    static bool IsAccidentCarName(const BLWString& name, bool multiplayer);
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int CheckObject() override;
    int CheckSurroundings() override;
    void Execute() override;

    BLWString mVehiclePrototype;
    BLWString mVehicleName;
    BLWString mPersonPrototype;
    BLWString mPersonName;
    int32_t mVehiclePlacement = 0;
    int32_t mPersonPlacement = 0;
    float mVehicleHeightOffset = 0.0f;
    float mPersonHeightOffset = 0.0f;
    VisVector_cl mPersonPosition{0, 0, 0, 1};
    VisMatrix3x3_cl mVehicleRotation;
    VisMatrix3x3_cl mPersonRotation;
    int32_t mVehicleFlags = 0;
    EFPMarkerBoxes mBoxes;
    float mVehicleRadius = 0.0f;
    bool mSecondVariant = false;
    int32_t mCountdown = 0;
};

class EFPDestructionMarkerHideObject : public EFPDestructionMarker {
public:
    static constexpr int32_t kTypeId = 7;
    EFPDestructionMarkerHideObject() : EFPDestructionMarker(kTypeId) {}
    explicit EFPDestructionMarkerHideObject(EGenericObject* object);
    int CheckObject() override;
    int CheckSurroundings() override;
    void Execute() override;
};

// A flooded area dries: the liquid is hidden, its waiting point switched off and the
// area freely accessible again (optionally cleared of what stands in it).
class EFPDestructionMarkerLiquidArea : public EFPDestructionMarker {
public:
    static constexpr int32_t kTypeId = 8;
    EFPDestructionMarkerLiquidArea() : EFPDestructionMarker(kTypeId) {}
    EFPDestructionMarkerLiquidArea(Actor* liquid, Actor* area, Actor* waitingPoint, bool clearContents);
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int CheckSurroundings() override;
    void Execute() override;

    int32_t mVirtualObjectId = -1;
    int32_t mWaitingPointId = -1;
    bool mClearContents = false;
};

class EFPDestructionMarkerRecreatePerson : public EFPDestructionMarker {
public:
    static constexpr int32_t kTypeId = 9;
    EFPDestructionMarkerRecreatePerson() : EFPDestructionMarker(kTypeId) {}
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void Execute() override;

    VisVector_cl mPersonPosition{0, 0, 0, 1};
    VisMatrix3x3_cl mRotation;
    BLWString mPrototypeFile;
    int32_t mPersonId = -1; // not saved
};

class EFPDestructionMarkerShowObject : public EFPDestructionMarker {
public:
    static constexpr int32_t kTypeId = 10;
    EFPDestructionMarkerShowObject() : EFPDestructionMarker(kTypeId) {}
    int CheckSurroundings() override;
    void Execute() override;
};

// Removes its object and hides the plain objects of a name with it.
class EFPDestructionMarkerDeleteNamed : public EFPDestructionMarker {
public:
    static constexpr int32_t kTypeId = 11;
    EFPDestructionMarkerDeleteNamed() : EFPDestructionMarker(kTypeId) {}
    EFPDestructionMarkerDeleteNamed(EGenericObject* object, const BLString& name);
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int CheckSurroundings() override;
    void Execute() override;

    BLString mName;
};

class EFPDestructionMarkerFreeArea : public EFPDestructionMarker {
public:
    static constexpr int32_t kTypeId = 12;
    EFPDestructionMarkerFreeArea() : EFPDestructionMarker(kTypeId) {}
    explicit EFPDestructionMarkerFreeArea(Actor* area);
    int CheckSurroundings() override;
    void Execute() override;
};
