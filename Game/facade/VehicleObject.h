#pragma once
// The script handle over a vehicle (actor type 8): type groups, health and wrecks, seats
// and transport places, the linked person, doors, the kind controllers' states and the
// points near the vehicle (waiting points, bridge install points). Kind-specific
// operations answer only for their type codes; for every other kind (and for an invalid
// handle) they give the neutral value of the comment (false, 0, -1, an empty handle).
// IsCivilVehicle is the exception: an invalid handle is civil.

#include "Game/facade/GameObject.h"

#include <string>

class EVehicle;
class FireObjectRef;
class OpenHouseObject;
class PersonObject;
class PersonObjectList;

class VehicleObject : public GameObject {
public:
    VehicleObject() = default;
    VehicleObject(const VehicleObject& other) = default;
    explicit VehicleObject(const GameObject& other);
    explicit VehicleObject(const EActorRef& other);
    // No type test.
    explicit VehicleObject(EGenericObject* object);
    VehicleObject& operator=(const VehicleObject& other) = default;
    ~VehicleObject() override = default;

    bool IsValid() const override;
    void AttachVehicle(Actor* actor);
    EVehicle* GetVehicle() const { return IsValid() ? mVehicle : nullptr; }

    // ---- type, state and damage ----
    int GetVehicleType() const;
    void SetVehicleType(int code);
    bool IsCivilVehicle() const;
    // 5..13 and 200.
    bool IsFireDepartmentVehicle() const;
    // 20..24 and 400.
    bool IsAmbulanceVehicle() const;
    // 1..4 and 100..102.
    bool IsTechnicalReliefVehicle() const;
    // 14..19 and 300.
    bool IsPoliceVehicle() const;
    float GetHealth() const;
    void SetHealth(float value);
    float GetMaxHealth() const;
    void SetMaxHealth(float value);
    int ChangeHealth(float amount);
    bool IsDefective() const;
    void SetDefective(int on);
    bool IsWreck() const;
    void MakeWreck();
    // At least 0.01.
    int SetRepairDuration(float seconds);
    bool AreLightsOff() const;
    int SetLightsOff(bool off);
    int GetSoundFlag() const;
    // Null when invalid; held by the handle until the next call.
    const char* GetStandardPathName();
    // Null: the default siren of the type code.
    void SetSirenSound(const char* file);

    // ---- seats, transport places and attached objects ----
    int GetPassengerCount() const;
    int GetFreePassengerCount() const;
    int SetPassengerCapacity(int count, bool clear);
    bool AddPassenger(const PersonObject& person);
    bool RemovePassenger(const PersonObject& person);
    // The seated persons in seat order; an empty handle for one the scene lost.
    PersonObjectList GetPassengers() const;
    int GetTransportCount() const;
    int GetFreeTransportCount() const;
    void SetTransportCapacity(int count, bool clear);
    bool AddTransport(const GameObject& object);
    bool RemoveTransport(const GameObject& object);
    PersonObjectList GetTransported() const;
    bool HasRepairCrew() const;
    bool AttachObject(const GameObject& object);
    // False when the object is not attached.
    bool DetachObject(const GameObject& object);

    // ---- linked person ----
    bool HasLinkedPerson() const;
    bool ClearLinkedPerson();
    // Refused while one is linked; kills and hides every person of the name (none: false).
    bool SetLinkedPerson(const char* name);

    // ---- doors ----
    int PlayAnimOpenDoor(int doorType, float speed, GameObject* near);
    void PlayAnimCloseDoor(int doorType, float speed, GameObject* near);
    int PlayAnimOpenDoorByName(const char* name, float speed, GameObject* near);
    int PlayAnimCloseDoorByName(const char* name, float speed, GameObject* near);

    // ---- kind controllers ----
    bool IsInstalled() const;
    bool IsLadderBasketUp() const;
    bool IsLadderBasketMoving() const;
    bool IsLadderBasketEmpty() const;
    bool IsLadderCannonActive() const;
    int GetLadderTargetId() const;
    bool IsBoatTransporterLoaded() const;
    bool IsLoaderTransporterLoaded() const;
    bool GetDecontaminationFlag() const;
    bool GetPontoonFlag() const;
    bool GetLoaderFlagA() const;
    bool GetLoaderFlagB() const;
    bool CanLoaderReach(const GameObject& object) const;
    bool IsLightMastOn() const;
    int SetCannonEnabled(bool on);
    // The type code, also for kinds without a cannon.
    int SetCannonValue(int value);
    float GetCannonPartValueA() const;
    int SetCannonPartValueA(float value);
    float GetCannonPartValueB() const;
    int SetCannonPartValueB(float value);
    // Within the cannon's range of one of the target's fires.
    bool CanCoolFrom(const GameObject& target) const;
    bool GetGetawayStateFlag() const;
    bool IsGetawayRifleOut() const;
    bool AddGetawayRifle();
    void TakeOutGetawayRifle(const GameObject& target, float value);
    bool GetGetawayShootFlag() const;
    bool SetGetawayShootFlag(bool on);
    bool IsHelicopterOnGround() const;
    bool AreHelicopterLightsOn() const;
    bool HasRopeLoad() const;
    // -1 when no landing is possible (also for other kinds); the XYZ form answers 0.
    float GetLandingValue(const GameObject* object, const VisVector_cl& point) const;
    float GetLandingValueXYZ(const GameObject* object, float x, float y, float z) const;
    bool CanRopeOperate(const EActorRef* object, const VisVector_cl& point) const;
    bool CanRopeOperateXYZ(const EActorRef* object, float x, float y, float z) const;
    bool CanLetDownEngineer(const GameObject* object, const VisVector_cl& point) const;
    bool IsCraneArmParked() const;
    bool GetCraneLiftPosition(const GameObject& object, VisVector_cl& out) const;
    bool GetCraneLiftPositionXYZ(const GameObject& object, float& x, float& y, float& z) const;
    bool CanCraneDropAt(const VisVector_cl& point) const;
    bool CanCraneDropAtXYZ(float x, float y, float z) const;
    // False on every path.
    bool PrepareCraneLift(const GameObject& object);
    bool HasUnusedHoseConnector() const;
    int GetUsedHoseConnectorCount() const;
    // The connector carrying the user's hose: its approach point for the user (kind 37).
    bool GetHoseConnectorPosition(const GameObject& user, VisVector_cl& out) const;
    bool IsOnHoseConnector(const GameObject& object) const;
    bool HasEvacuees() const;
    bool AddEvacuee(const PersonObject& person);
    GameObject GetFollowTarget() const;

    // ---- positions near the vehicle ----
    bool CanPlaceReversed(const GameObject& object, const VisVector_cl& point) const;
    bool CanPlaceReversedXYZ(const GameObject& object, float x, float y, float z) const;
    // Kind 6 (true) or 7 (false): the nearest enabled waiting point of the point's cell
    // whose catchment reaches it; the point becomes its position plus its direction times
    // radius x fraction. Its identifier, -1 for none.
    int FindWaitingPoint(bool largeStage, VisVector_cl& point, float fraction) const;
    int FindWaitingPointXYZ(bool largeStage, float& x, float& y, float& z, float fraction) const;
    // The nearer of both kinds; kind 6 on a tie.
    bool FindNearestWaitingPoint(VisVector_cl& point, float fraction) const;
    bool FindNearestWaitingPointXYZ(float& x, float& y, float& z, float fraction) const;
    // The first point under the vehicle's box whose radius reaches the vehicle.
    int FindWaitingPointNearVehicle(bool largeStage, VisVector_cl& out, float fraction) const;
    int FindWaitingPointNearVehicleXYZ(bool largeStage, float& x, float& y, float& z, float fraction) const;
    // In identifier order, the first free and switched-on install point whose radius
    // exceeds the distance: the point becomes its approach point (kind 23).
    int FindBridgeInstallPoint(VisVector_cl& point) const;
    int FindBridgeInstallPointXYZ(float& x, float& y, float& z) const;
    using GameObject::GetFireObject;
    FireObjectRef GetFireObject() const;

    EVehicle* mVehicle = nullptr;

private:
    std::string mPathText;
};
