#pragma once
// Map paths handed to units, and crossings over laid bridges.
//
// EActionUsePath gives its owner a path actor to follow by its own update (or takes the
// assignment away) and finishes at once.
// EActionCrossBridge takes a vehicle or person over the bridge laid at an install point:
// from the nearer end, holding the bridge busy while it is in the owner's list, in a
// straight line at the owner's speed, halting while the far end is taken.
//
// Saved forms after the base part:
//   EActionUsePath     int32 path id | bool node-set flag | float speed | bool clear
//   EActionCrossBridge float x, y, z end | int32 bridge point id | float x, y, z direction
//                      | float end plane | 3 x 3 crossing rotation | float speed
//                      | bool approaching | bool blocked | 3 x 3 bridge rotation

#include "Game/objects/EAction.h"
#include "platform/engine/vmath.h"

class EBridgeInstallPoint;
class EPath;

class EActionUsePath : public EAction {
    Q4_ACTION_CLASS(EActionUsePath)
public:
    using EAction::Init;
    // A null name takes the assignment away; an unknown one assigns nothing (path id -1).
    bool InitByName(EGenericObject* owner, const char* pathName, float speed, bool nodeSet);
    // A null path takes the assignment away.
    bool Init(EGenericObject* owner, EPath* path, bool nodeSet, float speed);
    // Assigns (or clears) and finishes: 1.
    int32_t Update() override;
    // Owner; Data0 path id, Data1 node-set flag, Data2 clear.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mPathId = -1;
    bool mNodeSet = true;
    float mSpeed = 5.0f;
    bool mClear = true;
};

class EActionCrossBridge : public EAction {
    Q4_ACTION_CLASS(EActionCrossBridge)
public:
    EActionCrossBridge();

    using EAction::Init;
    // Refuses a null bridge point.
    bool Init(EGenericObject* owner, EBridgeInstallPoint* bridge);
    int32_t Update() override;
    // Stops the crossing and frees the bridge (also when the action simply finishes).
    void Abort(bool interrupted) override;
    // Owner; Data0/1 the end point's x and y, Data2 the crossing speed.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    // From the nearer end when the bridge is laid and free and the owner stands at an end;
    // true when the crossing started.
    bool StartCrossing();
    void StopCrossing();
    // The speed the crossing moves at now.
    float GetCrossingSpeed();

    EBridgeInstallPoint* mBridge = nullptr;
    VisVector_cl mEnd{0, 0, 0, 1};
    VisVector_cl mDirection{0, 0, 0, 1};
    VisMatrix3x3_cl mCrossingRotation;
    VisMatrix3x3_cl mBridgeRotation;
    float mEndPlane = 0.0f;
    float mSpeed = 0.0f;
    bool mApproaching = true;
    bool mBlocked = false;
};
