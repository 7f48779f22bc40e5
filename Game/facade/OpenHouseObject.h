#pragma once
// The script handle over an open house (actor type 8192): its doors and entrance, the
// opened view, the persons inside, the jump-pad place and the fires burning inside.
// Invalid handles answer the neutral values (0, false, -1 for FindDoorByGroup, the zero
// vector, empty lists); unknown door identifiers are the house's to handle.

#include "Game/facade/GameObject.h"

class EOpenHouse;
class FireObjectRefList;
class PersonObjectList;

class OpenHouseObject : public GameObject {
public:
    OpenHouseObject() = default;
    OpenHouseObject(const OpenHouseObject& other) = default;
    // The open house only when the other is valid and one.
    explicit OpenHouseObject(const GameObject& other);
    explicit OpenHouseObject(const EActorRef& other);
    // No type test.
    explicit OpenHouseObject(EGenericObject* object);
    OpenHouseObject& operator=(const OpenHouseObject& other) = default;
    ~OpenHouseObject() override = default;

    bool IsValid() const override;
    void AttachOpenHouse(Actor* actor);
    EOpenHouse* GetOpenHouse() const { return IsValid() ? mOpenHouse : nullptr; }

    // ---- doors and entrance ----
    int GetEntranceDoorId() const;
    bool IsEntranceLocked() const;
    bool IsEntranceLow() const;
    int OpenDoor(int door);
    int CloseDoor(int door);
    bool IsDoorLocked(int door) const;
    bool HasDoorState(int door) const;
    bool GetPrototypeDoorFlag(int door) const;
    int FindDoorByGroup(int group) const;
    // Offset 0: 60 along the entrance door's x axis (outside) or -60; any other offset:
    // that far along the same axis.
    VisVector_cl GetEntrancePosition(bool outside, float offset);
    void GetEntrancePositionXYZ(bool outside, float& x, float& y, float& z);
    VisVector_cl GetDoorSidePosition(int door, bool outside);
    void GetDoorSidePositionXYZ(int door, bool outside, float& x, float& y, float& z);

    // ---- the opened view ----
    bool IsShownOpen() const;
    bool GetShownOpenFlag() const;
    // Held (not release): shown open, with door the entrance opened too. Released with
    // close: shown closed (and the entrance closed with door).
    void SetViewHold(bool release, bool door, bool close);
    // Shown closed with the entrance closed, unless the view is held or not shown open.
    int CloseView();
    void RefreshOpenState();

    // ---- persons inside ----
    int GetSquadInsideCount() const;
    int GetOthersInsideCount() const;
    PersonObjectList GetSquadInside() const;
    PersonObjectList GetOthersInside() const;

    // ---- jump pad and fire objects ----
    bool HasJumpPadPlace() const;
    VisVector_cl GetJumpPadPosition() const;
    void GetJumpPadPositionXYZ(float& x, float& y, float& z) const;
    // The pad position plus (-200, 200, 0) turned by the pad's rotation.
    VisVector_cl GetJumpPadApproachPoint() const;
    bool HasJumpPadState() const;
    bool IsJumpPadState1() const;
    bool IsJumpPadState2() const;
    bool IsJumpPadState3() const;
    int GetJumpPadValue() const;
    // The house's fires burning inside, in order; none: false and the list untouched.
    bool GetInHouseFireObjects(FireObjectRefList& list) const;
    // Hooks an open house leaves empty: 0.
    int CallHouseHookA(int value);
    int CallHouseHookB(int a, int b);

    EOpenHouse* mOpenHouse = nullptr;
};
