#pragma once
// The script handle over one game object of the scene (plain object, house, vehicle,
// person, open house). Commands receive their unit as one; missions and events get
// them from the facade's lists. Every operation tests validity first and answers a
// neutral value otherwise (false, 0, 0.0, the zero vector, an empty handle, no effect);
// the comments name the exceptions. Name comparisons ignore case.
//
// The typed variants (persons, vehicles, open houses) derive from it and replace only
// the destructor and IsValid.

#include "Game/scene/actorref.h"

#include <cstdint>

class EGenericObject;
class FireObjectRef;
class GameObjectList;
class PathObject;
class Actor;
class EAction;

// 1 plain object (type 2), 2 person (16), 3 house (4), 4 vehicle (8), 5 open house
// (8192), 0 any other type.
int GetObjectKindOfType(uint32_t type);

class GameObject : public EActorRef {
public:
    GameObject() = default;
    explicit GameObject(EGenericObject* object);
    // Copies identifier, pointers and serial; the other's object is not read.
    GameObject(const GameObject& other);
    // Takes the handle's actor as the game object when its type is a game-object type
    // (2, 4, 8, 16, 8192); any other leaves the handle invalid.
    explicit GameObject(const EActorRef& other);
    GameObject& operator=(const GameObject& other) = default;
    ~GameObject() override = default;

    // ---- the handle's slots, in their order ----
    // z is the height offset while the placement mode is 0.
    VisVector_cl& GetPosition(VisVector_cl& out) override;
    // With placement mode 0 the z also becomes the height offset.
    void SetPosition(const VisVector_cl& position) override;
    bool IsValid() const override;
    virtual void UpdatePlacement();
    virtual void ClearPlacementMode();
    virtual void SetPlacementMode(int mode);
    // Where the object would stand at (x, y, z) with its rotation, by its placement mode
    // (the class's own placement for mode 6): z in and out; the rotation it computes is
    // dropped. False when invalid.
    virtual bool ComputePlacement(float x, float y, float& z);
    virtual void CopyPlacement(const GameObject* other);
    // The 3 x 3 matrix row by row.
    virtual void SetRotation(float m00, float m01, float m02, float m10, float m11, float m12, float m20,
                             float m21, float m22);
    virtual void CopyRotation(const GameObject* other);
    // Keeps only the heading of the matrix: the object stands upright.
    virtual void SetUprightRotation(float m00, float m01, float m02, float m10, float m11, float m12,
                                    float m20, float m21, float m22);
    // Row by row; prints the nine values on every call.
    virtual void GetRotation(float& m00, float& m01, float& m02, float& m10, float& m11, float& m12,
                             float& m20, float& m21, float& m22);
    virtual void GetDirection(float& x, float& y, float& z);
    virtual VisVector_cl GetDirectionVector();
    virtual void SetDirectionVector(const VisVector_cl& direction);
    // Looks from the origin toward (x, y, z) with z up.
    virtual void SetDirection(float x, float y, float z);
    virtual void GetModelPosition(float& x, float& y, float& z);
    virtual float GetHeightOffset();

    // Replaces only the typed pointer (the typed variants use it).
    void SetObject(EGenericObject* object) { mObject = object; }
    EGenericObject* GetObject() const { return IsValid() ? mObject : nullptr; }

    // ---- identity, kind, prototype ----
    int GetObjectKind() const;
    // The prototype's texts, held by the prototype until the next call; null when invalid.
    const char* GetPrototypeName();
    const char* GetPrototypeFileName();
    const char* GetModelName();
    int GetParentID() const;
    bool IsHydrant() const;
    bool IsJumpPad() const;
    bool IsRoadBlock() const;
    bool IsBarrierTape() const;
    // Multiplayer only: the owning player; -1 otherwise and when invalid.
    int GetOwnerPlayer() const;
    // Multiplayer only, and only for 0 <= player < the connected players.
    void SetOwnerPlayer(int player);

    // ---- position and geometry ----
    bool IsInsideMapBounds() const;
    // Corner bits: x maximum for 1, 2, 5, 6; y maximum for 2, 3, 6, 7; z maximum for 4-7.
    // Outputs unchanged when invalid or for a corner outside 0..7.
    void GetBoxCorner(int corner, float& x, float& y, float& z) const;
    void DrawBoxCorners(int red, int green, int blue);
    // 1e30 when either handle is missing or invalid.
    float GetDistance3D(const GameObject* other);
    float GetDistance2D(const GameObject* other);
    float GetDistanceToPoint(float x, float y, float z);
    // True when invalid.
    bool IsPositionBlocked(const VisVector_cl& position);
    float GetSpeedFactorAt(const VisVector_cl& position);
    // Game objects from the scene-grid cells the widened box covers, the object itself
    // left out, in the order collected; no distance test beyond the cells.
    GameObjectList GetObjectsNear(float radius, uint32_t typeMask);
    GameObjectList GetObjectsNearNamed(float radius, const char* name, uint32_t typeMask);
    // The smallest ground distance less both radii; the first collected on ties.
    GameObject GetNearestObject(float radius, uint32_t typeMask);
    GameObject GetNearestObjectBeyond(float radius, float minDistance, uint32_t typeMask);
    // The last prototype child of that name; zero vector when none.
    VisVector_cl GetChildPositionByName(const char* name);
    void PrintTransform(const char* name);

    // ---- visibility, flags, selection ----
    void Show();
    void Hide();
    uint32_t GetFlags() const;
    bool HasFlags(uint32_t mask) const;
    void SetFlags(uint32_t bits);
    void AddFlags(uint32_t bits);
    void RemoveFlags(uint32_t bits);
    void ToggleFlags(uint32_t bits);
    void ClearFlags();
    bool IsSelected() const;
    // True also when it was selected already.
    bool Select();
    // False when it was not selected.
    bool Deselect();
    bool IsControllable() const;

    // ---- animations and commands ----
    // Prints "set animation <name>" also for an invalid handle.
    void PlayAnimation(const char* name);
    bool HasAnimation(const char* name) const;
    // True when invalid.
    bool IsAnimationFinished();
    bool IsPlayingAnimation(const char* name) const;
    bool AssignCommand(const char* name);
    void RemoveCommand(const char* name);
    bool HasCommand(const char* name) const;
    bool IsCommandEnabled(const char* name) const;
    void SetCommandEnabled(const char* name, bool enabled);
    void SetCommandsEnabled(bool enabled);
    // Every assigned command disabled; the object-wide switch stays as it is.
    void DisableAllCommands();

    // ---- lights ----
    void SetBlueLights(bool on);
    void SetHeadlights(bool on);
    bool AreBlueLightsOn() const;
    bool AreBrakeLightsOn() const;

    // ---- fire ----
    bool IsBurning();
    bool HasFireObjects();
    int GetFireObjectCount() const;
    FireObjectRef GetFireObject(int index) const;
    FireObjectRef GetFireObjectByName(const char* name) const;
    // A vehicle: 1, or 0 once destroyed; others: the active fire objects.
    int GetNumActiveFireObjects() const;
    void IgniteFireObjects();
    void ExtinguishFireObjects();
    void IgniteFireObjectsNamed(const char* name);
    bool IsFireObjectBurning(const char* name) const;
    // False once fully burnt; else every fire object burns or has no fuel (also none).
    bool AreAllFireObjectsBurning() const;
    // 1 when invalid.
    int GetBurnState() const;

    // ---- actions ----
    void ClearActions();
    // A multiplayer client reads the replicated current-action type.
    bool HasActions() const;
    bool HasNoActions() const;
    int GetActionCount() const;
    bool IsCurrentAction(const char* className) const;
    bool IsWaiting() const;
    bool HasInterruptibleAction();

    // ---- equipment and hoses ----
    int GetEquipment() const;
    // Anything but 0, 4096 and 0x200000.
    bool HasEquipment() const;
    void SetEquipment(int equipment);
    int GetHoseID() const;
    bool IsMoving() const;

    // ---- paths and waiting points ----
    // Prints "setpath <name> (<path>) forward|backward" first.
    void SetPath(const char* name, float speed, bool forward);
    void SetPathByHandle(const PathObject* path, float speed, bool forward);
    void ClearPath();
    bool IsOnPath(const char* name) const;
    // True when invalid.
    bool IsPathForward() const;
    float GetPathSpeed() const;
    // The coordinates of the path point the object heads for; unchanged without one.
    void GetPathTarget(float& x, float& y, float& z) const;
    bool UsesWaitingPoint() const;
    void SetUsesWaitingPoint(bool uses);
    bool HasWaitingPoint() const;
    bool CreateWaitingPoint();
    bool SetWaitingPointRadii(float radius, float catchmentRadius);
    bool RemoveWaitingPoint();

    // ---- triggers and areas ----
    // The other handle's actor must be a trigger; it is recounted for objects, vehicles
    // and persons first.
    bool IsInTrigger(const EActorRef* trigger);
    bool IsInTriggerNamed(const char* name);
    // The trigger's last count, not recounted.
    bool IsInTriggerArea(const char* name);
    bool IsInVirtualObjectNamed(const char* name);
    // The 2-D distance to the first node of the node set the object would start on.
    bool IsNearPathStart(const char* pathName, float distance);
    // Only on a trigger's handle: switches it and answers true.
    bool EnableTrigger();
    bool DisableTrigger();

    // ---- engine, physics ----
    void SetTraceAccuracy0();
    void SetTraceAccuracy1();
    void SetTraceAccuracy2();
    void SetTraceAccuracy7();
    // The same for every enabled child of that name that has an entity.
    void SetChildTraceAccuracy0(const char* name);
    void SetChildTraceAccuracy1(const char* name);
    void SetChildTraceAccuracy2(const char* name);
    void SetChildTraceAccuracy7(const char* name);
    void SetPhysicsDriven(bool driven);
    bool IsPhysicsDriven() const;
    bool IsPhysicsEnabled() const;
    void SetContactReporting(bool on);
    void ApplyForce(int body, const VisVector_cl& force, const VisVector_cl& position);
    bool IsInCameraView() const;

    // ---- prototype, model, particles, sounds, lights ----
    void SetPrototype(const char* fileName);
    void ChangeModel(const char* fileName);
    bool HasContainmentVolume() const;
    void SetAnimationTime(float time, bool keepPaused);
    // Every running animation of the object and its child models plays out and stops.
    bool StopAnimations();
    // The mark missions set on objects they deal with for themselves.
    void SetMissionMark(int mark);
    void StartParticleEffect();
    void StopParticleEffect();
    void StopParticleEmission();
    void ResumeParticleEffect();
    // Particle prototypes only (false otherwise): each layer's value as it was when the
    // object entered the scene, times the factor.
    bool ScaleParticleBirthRate(float factor);
    bool ScaleParticleSpeed(float factor);
    bool ScaleParticleSize(float factor);
    bool SetParticleDirection(float x, float y, float z);
    bool IsParticleEffectFinished() const;
    void AttachSound(int handle);
    void DetachSound(int handle);
    void SetSpecialLights(bool on);
    void SetBlinkers(int state);
    // The traffic lights of a crossing object: the phase to switch to (see EGenericObject).
    void SetTrafficLightsEnabled(int state);
    void SetBrakeLights(bool on);
    void SetLightEnabled(int id, bool on);
    bool AreSpecialLightsOn() const;
    // 0 when the object has no blinker.
    int GetBlinkerState() const;

    // ---- child models ----
    VisVector_cl GetChildPosition(int childId);
    bool HasEnabledChildNamed(const char* name) const;
    bool IsChildEnabledByName(const char* name) const;
    bool IsChildEnabled(int childId) const;
    // Null when no child has the id; the text stays until 16 further such calls.
    const char* GetChildName(int childId) const;
    void SetChildEnabledByName(const char* name, bool enabled);
    // The first child of that name, when created: its particles stop being born and the
    // live ones run out.
    void StopChildParticleEffect(const char* name);

    // ---- fire, water, contamination ----
    bool IsBurningInside();
    bool IsBurningOutside();
    bool Explode();
    // The blast of the named fire material at the object; nothing for an unknown name.
    void ApplyBlast(const char* material);
    bool IsInWater() const;
    void SetInWater(bool inWater);
    void SetContaminationSource(int kind, float radius);
    void ClearContaminationSource();

    // ---- links, hoses, speed ----
    bool IsPreparingAim() const;
    bool HasHoseConnected() const;
    GameObject GetHoseEndObject() const;
    // Outputs unchanged without a hose.
    void GetHoseCornerData(int corner, VisVector_cl& behind, VisVector_cl& ahead) const;
    int GetHoseSegmentAt(float x, float y) const;
    bool HasAttachedObjects() const;
    // Coupled to another object whose position and rotation it keeps relative to (a
    // pulled object, a hooked load).
    bool IsCoupled() const;
    // A water-cannon truck (code 18) with its water running; false for every other object.
    bool IsWaterRunning() const;
    // The load a vehicle's equipment holds (the crane's hooked load): whether there is one,
    // its identifier (-1 none or invalid) and its burn state (0 none, 1 invalid).
    bool HasLoad() const;
    int GetLoadID() const;
    int GetLoadBurnState() const;
    // One handle per attached identifier, in order; an invalid one for an identifier the
    // scene no longer has.
    GameObjectList GetAttachedObjects() const;
    bool IsHeld() const;
    bool IsLeadingObject() const;
    void SetLedObject(Actor* object);
    // -1 when the object is in no open house (also when invalid).
    int GetContainingHouseID() const;
    float GetSpeed();
    void SetSpeed(float speed);
    void SetPathSpeed(float speed, float step);
    PathObject GetPath() const;
    // 1.0 when the prototype has no terrain type for the burn state.
    float GetTerrainFactorFor(const GameObject* other);
    // The terrain type of the burn state is "Barricade".
    bool IsBarricade() const;
    // The point turned by the entity's rotation and moved by its position; unchanged
    // when invalid.
    VisVector_cl LocalToWorld(const VisVector_cl& point) const;
    bool IsNearCommandPosition(float radius);

    // ---- equipment, carrying, contamination ----
    // The object's own hose leaves the scene and a person puts the equipment away. (The
    // connectors of a hose-connector truck come with its controller.)
    void RemoveEquipmentAndHoses();
    bool HasEnclosedPerson() const;
    // Carries a person or has attached objects.
    bool IsCarrying() const;
    // An effect of kind 2 or 10 reached it inside the map bounds.
    bool WasAffected() const;
    // At once: every person whose 3-D distance is at most the radius gets a chance to be
    // contaminated with the kind (0..2; others do nothing).
    void ContaminatePersonsInRadius(int kind, float radius);
    // The argument is ignored.
    bool Explode(int unused);

    // ---- orders and movement (GameObjectOrders.cpp) ----
    // The push mode comes first (EActionPushMode). A missing or invalid unit or target,
    // or a target the scene no longer finds (looked up again by identifier, with the
    // type where one is named), drops the order: nothing is pushed and the answer is
    // null. Otherwise the unit's push method answers (null when it refuses).
    //
    // The standard move: a hose holder drags its hose there whatever planLegs says;
    // without planLegs the unit moves to whatever stands at the point; with it the route
    // is planned as legs through houses and over bridges from where the queued movement
    // ends.
    void MoveTo(int mode, const VisVector_cl& point, bool planLegs);
    // To where the unit works on the target for the command kind (a hose holder drags
    // its hose to the target).
    void MoveToObject(int mode, const GameObject* target, int kind, int unused);
    void MoveToObjectByID(int mode, int targetId, int kind, int unused);
    EAction* PushActionFindPathToObject(int mode, const EActorRef* target, float stopDistance,
                                        float warnDistance);
    EAction* PushActionNOP(int mode);
    EAction* PushActionWait(int mode, float seconds);
    EAction* PushActionSwitchAnim(int mode, const char* animation);
    EAction* PushActionShowHide(int mode, bool hide);
    EAction* PushActionTag(int mode, const char* tag);
    EAction* PushActionEnterCar(int mode, const EActorRef* vehicle);
    EAction* PushActionLeaveCar(int mode, const EActorRef* vehicle, int value1, int value2);
    EAction* PushActionPull(int mode, const EActorRef* target);
    EAction* PushActionStopPulling(int mode);
    EAction* PushActionPickUp(int mode, const EActorRef* target);
    EAction* PushActionDrop(int mode);
    // From the source object when it is found, else from the unit's vehicle.
    EAction* PushActionGetEquipment(int mode, const EActorRef* source, int equipment);
    // The unit's own hose leaves the scene first.
    EAction* PushActionRemoveEquipment(int mode);
    EAction* PushActionExtinguish(int mode, const EActorRef* target, float strength);
    EAction* PushActionCool(int mode, const EActorRef* target);
    EAction* PushActionCannonExtinguish(int mode, const EActorRef* target, float strength, bool keepTarget);
    EAction* PushActionTurnBase(int mode, const EActorRef* target);
    EAction* PushActionUseCannon(int mode);
    EAction* PushActionStopUseCannon(int mode);
    EAction* PushActionWaterOn(int mode);
    EAction* PushActionWaterOff(int mode);
    EAction* PushActionUseEquipmentOnObject(int mode, const EActorRef* target, int part, float value);
    EAction* PushActionUseEquipmentAtPoint(int mode, const VisVector_cl& point, float value);
    EAction* PushActionTurnToObject(int mode, const EActorRef* target, float turnTime);
    EAction* PushActionTurnToPoint(int mode, const VisVector_cl& point, float turnTime);
    EAction* PushActionMoveWithHose(int mode, const VisVector_cl& point);
    EAction* PushActionCheckFreeConnector(int mode, const EActorRef* target);
    EAction* PushActionEnterHouse(int mode, const EActorRef* house);
    EAction* PushActionEnterHouseByID(int mode, int houseId);
    EAction* PushActionLeaveHouse(int mode, const EActorRef* house);
    EAction* PushActionCrossBridge(int mode, int bridgePointId);
    EAction* PushActionUnloadPerson(int mode);
    EAction* PushActionTreatPerson(int mode, const EActorRef* person, bool firstAidOnly);
    // Only while the unit leads someone: that person is marked out of any vehicle first.
    EAction* PushActionUnlinkPerson(int mode);
    // No target or an empty handle: an evacuation without a target; a target the scene
    // no longer finds: nothing.
    EAction* PushActionEvacuate(int mode, const EActorRef* target);
    EAction* PushActionReturnToBase(int mode);
    EAction* PushActionInstall(int mode, const EActorRef* target);
    // Only a vehicle of kind code 2 (the bridge layer).
    EAction* PushActionInstallAtBridgePoint(int mode, int bridgePointId);
    EAction* PushActionDeinstall(int mode);
    EAction* PushActionBasketDown(int mode, const VisVector_cl& point);
    EAction* PushActionBasketUp(int mode);
    EAction* PushActionLightOn(int mode, bool on);
    EAction* PushActionSendPeople(int mode, float radius, const VisVector_cl& point);
    EAction* PushActionLoadUp(int mode, const EActorRef* target);
    EAction* PushActionUnload(int mode, int value);
    EAction* PushActionMoveBucket(int mode, const EActorRef* target, bool flag);
    EAction* PushActionPlanate(int mode, const EActorRef* target);
    EAction* PushActionArrestPerson(int mode, const EActorRef* target, bool flag);
    EAction* PushActionAskPerson(int mode, const EActorRef* target);
    EAction* PushActionAim(int mode, const EActorRef* target, float value);
    EAction* PushActionPrepareAim(int mode);
    EAction* PushActionAimEnd(int mode);
    EAction* PushActionThrow(int mode, const VisVector_cl& point);
    EAction* PushActionEquipWeapon(int mode, bool draw);
    EAction* PushActionShoot(int mode, const EActorRef* target);
    EAction* PushActionRedirect(int mode);
    EAction* PushActionRedirectCar(int mode, bool flag1, bool flag2);
    EAction* PushActionNegotiate(int mode, const EActorRef* target);
    EAction* PushActionRepair(int mode, const EActorRef* target);
    EAction* PushActionUsePath(int mode, const char* path, float speed, bool flag);
    EAction* PushActionFlyTo(int mode, const VisVector_cl& point, bool land, float heading);
    EAction* PushActionDeleteOwner(int mode);
    EAction* PushActionEmitParticles(int mode, const char* effect, float seconds);
    EAction* PushActionMoveWithDog(int mode, const VisVector_cl& point);
    EAction* PushActionPutInCar(int mode, const EActorRef* target);
    EAction* PushActionOpenDoor(int mode, const EActorRef* target, int value);
    EAction* PushActionEnterBasket(int mode, const EActorRef* target);
    EAction* PushActionHalt(int mode, float radius, int haltMode);
    EAction* PushActionDive(int mode, float value);
    EAction* PushActionInterruptAnim(int mode, const char* animation);
    EAction* PushActionInterruptAnimWithTime(int mode, const char* animation, float seconds, bool flag);
    EAction* PushActionLiftWithRope(int mode, const EActorRef* target);
    EAction* PushActionLetDownOnRope(int mode, const VisVector_cl& point);
    EAction* PushActionLiftWithCrane(int mode, const EActorRef* target);
    EAction* PushActionDropWithCrane(int mode, const VisVector_cl& point);
    EAction* PushActionUse(int mode, const EActorRef* target);
    EAction* PushActionRotateTarget(int mode, const EActorRef* target, float a, float b, float c, float d);
    EAction* PushActionHeliFollow(int mode, const EActorRef* target);
    EAction* PushActionThrowStone(int mode, const VisVector_cl& point, float stay);
    EAction* PushActionDogDig(int mode, float seconds);
    EAction* PushActionJumpOnPad(int mode, const EActorRef* target);
    EAction* PushActionExamineVehicle(int mode, const EActorRef* target);
    EAction* PushActionJump(int mode, const VisVector_cl& point, bool freeSpot);
    EAction* PushActionDisappear(int mode, float duration, float delay, bool fade);
    EAction* PushActionPutInBase(int mode);
    EAction* PushActionExecuteCommandAtPoint(int mode, const char* command, const VisVector_cl& point);
    EAction* PushActionScout(int mode);
    EAction* PushActionScoutHouse(int mode, const EActorRef* target);
    EAction* PushActionEvacuatePerson(int mode, const EActorRef* target);
    EAction* PushActionLetDownEngineer(int mode);
    EAction* PushActionUnfastenPerson(int mode);
    EAction* PushActionUnloadTransEvac(int mode);
    EAction* PushActionLiftDown(int mode, float a, float b, bool flag);
    EAction* PushActionAppear(int mode, float value);
    EAction* PushActionThrowMolotov(int mode, const VisVector_cl& point, float heat, float radius);
    EAction* PushActionPush(int mode, const EActorRef* target, float value);
    // The target must be a person.
    EAction* PushActionLiftPerson(int mode, const EActorRef* person);
    EAction* PushActionShootAtID(int mode, int targetId);
    // Along the path the handle names, forwards or (reverse not 0) backwards.
    EAction* PushActionFlyToObject(int mode, const EActorRef* path, int reverse);
    EAction* PushActionCallDog(int mode, const EActorRef* dog);
    // The value is the scripts' own and not used.
    EAction* PushActionFistFight(int mode, const EActorRef* opponent, int value);
    EAction* PushActionEmptyBoat(int mode);
    EAction* PushActionWolfpackWait(int mode, const EActorRef* area, int value);
    // The target may be none; check not 0 tests the command's target first.
    EAction* PushActionExecuteCommand(int mode, const char* command, const EActorRef* target, int value,
                                      int check);
    EAction* PushActionEquipmentToObject(int mode, const EActorRef* target);
    // A target that is none or not found contaminates from no object.
    EAction* PushActionContaminationByObject(int mode, const EActorRef* source, int value, float amount);
    EAction* PushActionLinkPerson(int mode, const EActorRef* person);
    // To the marker's position (its height offset as z while it is placed freely) and
    // rotation, arriving at the speed within the time.
    EAction* PushActionMoveToPoint(int mode, const EActorRef* marker, float endSpeed, float duration);
    EAction* PushActionCheckVictim(int mode, const EActorRef* victim, float duration);

    EGenericObject* mObject = nullptr;
};
