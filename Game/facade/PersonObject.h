#pragma once
// The script handle over a person (actor type 16). Commands, missions and events ask it
// about life, role, equipment, carrying and vehicles; every operation answers its
// neutral value when the person is gone (0, false, -1 for identifiers and the drain and
// gain values, an empty handle). Index arguments outside their range (injury reasons
// 0..7, contamination kinds 0..2) answer the neutral value and write nothing.
//
// Bodies: PersonObject.cpp (construction, life, role, carrying, houses, ladders, the
// person's values), PersonObjectUnits.cpp (the squad specialty, the nearby-unit scans
// and the approach point).

#include "Game/facade/GameObject.h"

class EPerson;
class EVehicle;
class OpenHouseObject;
class PersonObjectList;

class PersonObject : public GameObject {
public:
    PersonObject() = default;
    PersonObject(const PersonObject& other) = default;
    // The person only when the other is valid and a person.
    explicit PersonObject(const GameObject& other);
    // Identifier and actor taken untested; the actor is the person when its type is 16.
    explicit PersonObject(const EActorRef& other);
    // No type test: the validity test decides later.
    explicit PersonObject(EGenericObject* object);
    PersonObject& operator=(const PersonObject& other) = default;
    ~PersonObject() override = default;

    bool IsValid() const override;
    // Only the person pointer: the actor when its type is 16, else null.
    void AttachPerson(Actor* actor);
    EPerson* GetPerson() const { return IsValid() ? mPerson : nullptr; }

    // ---- life, health and injuries ----
    int GetLifeState() const;
    bool IsInjured() const;
    bool IsDying() const;
    bool IsDead() const;
    float GetHealth() const;
    void SetHealth(float value);
    float GetMaxHealth() const;
    void SetMaxHealth(float value);
    float GetLife() const;
    void SetLife(float value);
    float GetMaxLife() const;
    void SetMaxLife(float value);
    // -1 when invalid; the setters store 0 for values not above 0.
    float GetInjuredLifeDrain() const;
    void SetInjuredLifeDrain(float value);
    float GetMedicateLifeGain() const;
    void SetMedicateLifeGain(float value);
    int GetInjuryReason() const;
    float GetResistance(int reason) const;
    bool SetResistance(int reason, float value);
    // 1 for a squad member below its maximum health that cannot bark.
    int NeedsHealthCare() const;
    int Injure(int reason, float damage);
    void Kill(int reason, int keepAnimation);
    void KillByAttacker(int reason);
    // True until the maximum is reached.
    bool Medicate(float amount);
    void Revive();
    void SetBleeding(bool on);

    // ---- contamination (kinds 0 atomic, 1 chemical, 2 biological) ----
    int Contaminate(int kind);
    int TryContaminate(int kind);
    int Decontaminate(int kind);
    bool IsContaminated() const;
    bool IsContaminatedWith(int kind) const;

    // ---- role, abilities and behaviour ----
    int GetRoleType() const;
    int SetRole(int type);
    // Civilian and gangster behaviour, squad type, animal kind; 0 for other roles.
    int GetBehaviour() const;
    void SetBehaviour(int code);
    bool IsHostage() const;
    // A gazer standing at its waiting point.
    bool IsGazing() const;
    bool IsAnimalKind12() const;
    bool IsFleeing() const;
    void SetFleeing(bool flag, bool clearActions);
    bool CanHeal() const;
    bool IsStretcherBearer() const;
    bool CanBark() const;
    bool CanCallDog() const;
    bool CanGetFlashgrenade() const;
    bool CanNegotiate() const;
    bool CanDive() const;
    bool CanUseRoadBlock() const;
    bool CanRepair() const;
    bool IsFirefighter() const;
    bool IsFirefighterWithoutShears() const;
    bool CanBeAsked() const;
    // The prototype's gender when 1, 2 or 3, else 0.
    int GetGender() const;

    // ---- gangster, squad and dog values (each only for its role) ----
    void SetShootPower(float value);
    void SetShootRange(float value);
    void SetSpread(float value);
    void SetSightAngle(float value);
    void SetCivilsFleeRange(float value);
    // Stored truncated to an integer.
    void SetShootFrequency(float value);
    void SetGangsterParamA(float value);
    void SetGangsterFlagA(int value);
    void SetGangsterFlagB(int value);
    void SetGangsterTarget(const GameObject& target);
    bool CanGangsterSee(int objectId) const;
    int ReactToPerson(const PersonObject& other);
    bool GetHoseFlag() const;
    void SetHoseFlag(bool on);
    float GetDogValue() const;
    bool SetDogValue(float value);

    // ---- carrying, leading and holding ----
    bool IsCarryingPerson() const;
    PersonObject GetCarriedPerson() const;
    bool IsCarriedPersonContaminated() const;
    bool IsLeading() const;
    int GetLedObjectId() const;
    PersonObject GetLedPerson() const;
    bool IsLedPersonContaminated() const;
    // With attach and a holder: held by it and in its attached list; otherwise no
    // holder, and a given holder lets go of the person.
    void SetHeldBy(bool attach, bool hide, GameObject* holder);
    bool IsInVehicleFlag() const;
    void SetInVehicle(bool flag, GameObject* vehicle);

    // ---- vehicles, houses and the turntable ladder ----
    int GetVehicleId() const;
    int GetOpenHouseId() const;
    // -1 takes the person out of its house; an identifier no open house has: false.
    bool SetContainingHouse(int houseId);
    bool IsHouseEntranceLow() const;
    VisVector_cl GetHouseEntrancePosition(bool outside) const;
    void GetHouseEntrancePositionXYZ(bool outside, float& x, float& y, float& z) const;
    int GetLadderTargetId() const;
    bool IsLadderBasketOccupant() const;
    bool IsLadderBasketUp() const;
    bool IsLadderCannonActive() const;
    bool IsLadderTargetBurningOrNone() const;
    bool IsLadderAt(const OpenHouseObject& house) const;
    // From the raised basket: 350..850 horizontally, 100..1400 for a point more than 150
    // above the vehicle; true at once while the ladder is set against something.
    bool CanReachFromLadder(const GameObject& target) const;

    // ---- animations, models and appearance ----
    int StopAndIdle();
    int PlayIdleAnimation();
    int PlayInjuredAnimation();
    bool IsDrowning() const;
    // A model of "mod:/Models/Objects/" in the person's hands.
    void SetHeldModel(const char* name);
    int RemoveHeldModel();
    bool IsEscapeMarkerHidden() const;
    void SetEscapeMarkerHidden(bool hidden);
    // Puts the object where the person's equipment is (or the person, with ownTransform).
    bool PlaceAtEquipment(GameObject& object, bool ownTransform);
    int ApplyEffect(int kind, float amount, const EActorRef* source);

    // ---- voice message pool and paths ----
    void UseDefaultMessagePool();
    void SetMessagePool(const char* name);
    // Null when invalid; held by the person.
    const char* GetMessagePoolName() const;
    bool HasMessagePool() const;
    // Prints "escapepath <name>" ("(none)" for null) to the console and the log.
    int SetEscapePath(const char* name);
    void SetStandardPath(const char* name);

    // ---- treatment and other person values ----
    bool IsTreatmentBlocked() const;
    bool IsTreatmentStarted() const;
    bool IsTreated() const;
    bool IsUnderCare() const;
    void SetUnderCare(bool on);
    int SetUpgradeLevel(int level);
    int GetTargetObjectId() const;
    // The test "EnterCar" applies for the decontamination vehicle.
    bool MayEnterDecontaminationVehicle() const;
    bool IsVictim() const;
    void SetPersonValueA(int value);
    // Stored 1 for true, 2 for false; read as bit 0.
    int GetToggleState() const;
    void SetToggleState(bool on);
    bool IsPhaseOneOrTwo() const;
    // Never below 0.
    void IncrementCounter();
    void DecrementCounter();
    int GetReferenceId() const;
    void SetSpeedFactor(float factor);
    void ClearValueB();

    // ---- squad specialty and nearby units (PersonObjectUnits.cpp) ----
    // 1 invalid, 0 no squad member, else the specialist code 1..15.
    int GetSquadSpecialty() const;
    bool IsSquadUnitNear(float radius) const;
    bool IsPoliceUnitNear(float radius) const;
    bool IsSquadVehicleNear(float radius) const;
    bool FindVehicleNearByName(float radius, const char* prefix, int& id) const;
    // From 1300 away on: the point moves 950 toward the person; else false and unchanged.
    bool GetApproachPoint(VisVector_cl& point) const;
    bool GetApproachPointXYZ(float& x, float& y, float& z) const;

    EPerson* mPerson = nullptr;

private:
    EVehicle* LadderVehicle() const;
};
