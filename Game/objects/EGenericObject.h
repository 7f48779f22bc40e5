#pragma once
// The common base of every game object on the map: plain objects, houses, open houses,
// persons and vehicles. It joins an actor to a prototype and an engine entity, and
// carries what such objects share: transform and placement on the ground, the action
// list, object flags, burn state, per-player selection, links to other objects by
// identifier, children (child models, fire children, lights), assigned commands, shader
// effects, sounds and the bookkeeping of multiplayer synchronisation.
//
// The bodies are split by aspect: EGenericObject.cpp (construction, flags, the update
// step, selection), EGenericObjectTransform.cpp (setters, smoothing, client following),
// EGenericObjectPlacement.cpp (placement modes), EGenericObjectCommands.cpp (assigned
// commands), EGenericObjectLights.cpp, EGenericObjectTraffic.cpp (traffic lights and
// object kinds), EGenericObjectChildren.cpp (child models, prototype changes, attached
// objects), EGenericObjectAnimations.cpp (animations, attached sounds, prints),
// EGenericObjectLinks.cpp (links and small operations) and EGenericObjectPending.cpp
// (the operations whose behaviour arrives with later work: they keep their members and
// give neutral answers).

#include "Game/objects/ERouteLeg.h"
#include "Game/routefinder/routerobject.h"
#include "Game/scene/animationcontroller.h"
#include "Game/scene/childstate.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class EAction;
class EActionDeleteOwner;
class EActionDisappear;
class EActionEvade;
class EActionFindPath;
class EActionList;
class EActionNOP;
class EActionSwitchAnim;
class EActionTag;
class EActionTurnTo;
class EActionMoveToPoint;
class EActionWait;
class EArchive;
class EAnimationInfo;
class EBridgeInstallPoint;
class ECommand;
class EFireHose;
class EFireObject;
class EFPEvent;
class EHighlightRing;
class ParticleEffect;
class EForceField;
class EMaterial;
class ELightSource;
class EOpenHouse;
class EPath;
class EPerson;
class EPrototype;
class EPrototypeChild;
struct EShootRocketParameters;
struct EPhysicsContact;
class SwPhysXEntity;
class ERouterPath;
class ERouterTarget;
class EStoppingPoint;
class EWaitingPoint;
class VCompiledTechnique;
class VisBaseEntity_cl;
class VisMeshBuffer_cl;
class VisMeshBufferObject_cl;
class VisScreenMask_cl;
struct ERouterPathNode;

// The engine entity's animation state as the saved form carries it: the animation's
// identifier, a vector, four flags, an integer, two flags, an integer, then the records
// of the running blends (each a vector, a four-component vector and two vectors).
struct EEntityAnimationState {
    int32_t mAnimationId = -1;
    VisVector_cl mVector{0, 0, 0};
    bool mFlags[4] = {false, false, false, false};
    int32_t mValue = 0;
    bool mFlags2[2] = {false, false};
    int32_t mValue2 = 0;
    struct Record {
        VisVector_cl mA{0, 0, 0};
        VisQuaternion_cl mB;
        VisVector_cl mC{0, 0, 0};
        VisVector_cl mD{0, 0, 0};
    };
    std::vector<Record> mRecords;
    bool SerializeTo(EArchive& archive) const;
    bool SerializeFrom(EArchive& archive);
};

class EGenericObject : public ERouterObject {
public:
    // Object flag bits with a meaning of their own here.
    static constexpr uint32_t kFlagHidden = 0x2000;
    static constexpr uint32_t kFlagNotSelectable = 0x40000000;
    static constexpr uint32_t kFlagEnclosed = 0x80000000;

    // Placement modes.
    enum Placement : int32_t {
        kPlaceNone = 0,
        kPlaceAxisAligned = 1,
        kPlaceBoxEdges = 2,
        kPlaceAlignedCorners = 3,
        kPlaceSampled = 4,
        kPlacePhysics = 5,
        kPlaceCustom = 6,
        kPlaceFloorCorners = 7,
    };

    // The newest map chunk of the class; older ones from 256 on are read.
    static constexpr uint32_t kObjectChunkVersion = 284;

    // Made from a prototype (the derived classes' constructor).
    EGenericObject(uint32_t type, EPrototype* prototype, bool flag);
    // Made by the scene's factory before a stored form fills it in; no prototype.
    explicit EGenericObject(uint32_t type, bool flag = false);
    ~EGenericObject() override;
    EGenericObject(const EGenericObject&) = delete;
    EGenericObject& operator=(const EGenericObject&) = delete;

    // ---- the 85 operations, in their fixed order (the first ones are Actor's) ----
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void OnAddedToScene() override;
    EGenericObject* AsGameObject() override { return this; }
    void SetRouteTerrainClass(int32_t terrainClass) override { mTerrainClass = terrainClass; }
    float GetBoundingRadius() override { return mBoundingRadius; }
    float GetRadius() override { return mRadius; }
    // What the route finder reads of the object (Game/routefinder/routerobject.h).
    EPrototype* GetRouterPrototype() const final { return mPrototype; }
    std::map<int32_t, EChildState>& GetChildModels() final { return mChildModels; }
    uint32_t GetObjectFlags() const final { return mObjectFlags; }
    bool IsPhysicsActive() const final { return mPhysicsActive; }
    bool IsPhysicsSettled() const final { return mPhysicsSettled; }
    bool CarriesFireObjects() const final { return !mFireChildren.empty(); }
    bool IsHydrant() const final { return mIsHydrant; }
    bool IsRoadBlock() const final { return mIsRoadBlock; }
    bool IsJumpPad() const final { return mIsJumpPad; }
    bool HasSquadFlag() const final { return mIsSquadUnit; }
    BLWString GetPrototypeFile() const final;
    std::vector<Actor*> TakeFireChildren() final;
    bool IsInRouteFinder() const final { return mInRouteFinder; }
    int32_t GetCarriedPersonId() const final { return mCarriedPersonId; }
    void SetRouterRegistration(bool registered, bool sphere) final {
        mInRouteFinder = registered;
        mRouteFinderSphere = sphere;
    }
    VisVector_cl& GetPosition(VisVector_cl& out) override;
    bool WriteMapChunk(BLFile* file) override;
    bool ReadMapChunk(BLFile* file) override;
    void Hide() override;
    void Show() override;
    // Hide without asking whether the object is hidden already: everything it shows is
    // switched off again.
    virtual void ForceHide();
    // Only the model goes out of sight; the object, its fire children and its place in
    // the world stay (a prepared installation that must not show on the map).
    virtual void HideModel();
    bool mModelHidden = false;
    VisVector_cl& GetApproachPosition(VisVector_cl& out, Actor* other, int kind, VisVector_cl* hint) override;
    void SetBurning(bool burning) override;
    void UpdateBurning() override;
    void ClearNameChanged() override;
    int WriteNetState(EArchive& archive, int mode) override;
    void ReadNetState(EArchive& archive) override;
    void InterpolateNetState() override;
    virtual void LoadModelWide(const char16_t* name);
    virtual bool LoadModel(const char* name);
    virtual void InitChildren();
    virtual void RefreshChildStates();
    virtual void UpdateMarkerEntity();
    virtual void SetupAnimations();
    virtual bool IsStandalone();
    virtual void InitPhysXEntity(VisBaseEntity_cl* entity);
    // A house's or open house's child model with "Collision": its physics entity is bound
    // to the child prototype's description (from the entity's box when empty) at the
    // transform, unsimulated and frozen, reporting contacts as the object does.
    void AttachChildPhysics(VisBaseEntity_cl* entity, EChildState& state, const VisVector_cl& position,
                            const VisMatrix3x3_cl& rotation);
    virtual void UpdateFromPhysics();
    virtual void EnablePhysics();
    virtual void DisablePhysics();
    virtual void SetInWater(bool inWater) { mInWater = inWater; }
    virtual void SetKinematic(bool kinematic);
    virtual void MakeInvisible();
    virtual void GetLeadOffset(VisVector_cl& out);
    // The bounds the object answers with: centre, radius, ground radius and height.
    void SetBoundingSphere(const VisVector_cl& centre, float radius, float radius2D, float height) override;
    float GetBoundsHeight() const { return mBoundsHeight; }
    virtual void DestroyEntity(bool keepWaitingPoint);
    virtual void GetChildPosition(VisVector_cl& out, int childId);
    virtual bool GetChildStateFlag(int childId);
    // Selection by player index: one bit per player (index mod 32) in mSelectionMask.
    // Deselecting asks the running mission first, which may keep the unit selected.
    virtual void SelectForPlayer(int player);
    virtual void Select();
    virtual void DeselectForPlayer(int player);
    virtual void Deselect();
    virtual void DeselectAll();
    virtual void CreateMarkerEntity(EPrototype* prototype);
    virtual void DestroyMarkerEntity();
    bool IsAnyFireChildBurning() override;
    virtual bool IsInsideFireBurning();
    virtual bool IsOutsideFireBurning();
    // One of the object's fire objects is switched on and burning (the suicide at a
    // window asks it of the house).
    virtual bool HasBurningFireObject();
    // The object placed at the position with its own rotation would collide.
    bool CollidesAt(const VisVector_cl& position);
    virtual bool ApplyShaderEffects(std::vector<VCompiledTechnique*>& techniques, const char* technique);
    // The class's own placement (mode 6); nothing for generic objects.
    void ApplyPlacement(VisVector_cl& position, VisMatrix3x3_cl& rotation) override;
    // The step of a server or single-player game; true when the object asks to be removed.
    virtual bool Update();
    // The step of a multiplayer client; always false.
    virtual bool UpdateOnClient();
    virtual int GetChildIdOfEntity(VisBaseEntity_cl* entity);
    virtual void SetBrakeLights(bool on);
    virtual void PlayAnimation(const BLString& name, bool loop, bool restart, bool wait);
    virtual void PauseAnimations();
    // Every running animation of the object and of its child models plays to its end
    // and stops there (a looping one ends its present round).
    virtual void StopAnimations();
    virtual void ResumeAnimations();
    virtual void UpdateChildTransforms(const VisVector_cl& delta);
    virtual void UpdateSmoothedTransform(float frameTime);
    // Per rendered frame: persons and vehicles advance their water jets.
    virtual void AdvanceWaterJets() {}
    virtual bool ReturnFalse() { return false; }
    virtual void Vanish();
    virtual bool HasFireChildren();
    void ApplyEffect(int kind, float amount, Actor* source) override;
    virtual float GetMaxFireLevel();
    bool IsHeating() override;
    float GetHeatRatio() const override;
    virtual void RemoveAttachedObjects();
    // Rebuilds the lights when the prototype's count changed and steps them; in a game
    // only while the object is in view, unless forced.
    virtual void RefreshLights(bool force = false);
    virtual void SetSwayFlag() { mSwayFlag = true; }
    virtual void ClearSwayFlag() { mSwayFlag = false; }
    virtual bool Explode();
    virtual void IgniteFireChildren();
    // SetPath with the scene's path of that name (none for no or an unknown name); forward
    // follows the path towards its last node.
    virtual void SetPathByNameW(const char16_t* name, bool forward, float speed);
    virtual void SetPathByName(const char* name, bool forward, float speed);
    // The narrow-name form the freeplay's scripts use; an empty name stops following.
    virtual void SetPathByNameA(const char* name, bool forward, float speed);
    virtual void SetPath(EPath* path, bool forward, float speed, bool clear);
    virtual void ApplyForceFieldForce(EForceField* field);
    virtual void ApplyForce(int body, const VisVector_cl& force, const VisVector_cl& position);
    // The bodies of the prototype's physics model (0 without a prototype).
    int GetPhysicsBodyCount() const;
    // Simulation steps the physics entity has run since its simulation last started (0
    // without one, and for particle sources).
    int GetPhysicsStepCount() const;
    virtual void ApplyForceToEntity(const VisVector_cl& force);
    // A blast of the force and radius at the object's foot: persons and vehicles in range
    // are thrown (a person not yet simulated drops what it does and goes limp first) and
    // the simulated objects around are pushed.
    void PushSurroundings(float force, float radius);
    // The same with a fire material's explosion push and radius; nothing for null.
    void ApplyMaterialForce(const EMaterial* material);
    // The total mass of the physics bodies; 0 without any.
    float GetMass() const;
    void ApplyForceField(EForceField* field);
    virtual void ChangePrototype(const char16_t* path);
    // Per rendered frame: debug drawing of persons and vehicles.
    virtual void DrawDebugOverlay() {}
    // While the application renders into a collection (sRenderCollection) and the object
    // is marked for it (mRenderPushMarked): the entity goes in when the actor box meets
    // the main view's frustum; each fire child pushes its soot mesh.
    virtual void RenderPush();
    static inline std::vector<VisBaseEntity_cl*>* sRenderCollection = nullptr;
    bool mRenderPushMarked = false;
    float GetSpeed() override { return mSpeed; }
    virtual void SetSpeed(float speed) { mSpeed = speed; }

    // ---- flags ----
    // Each changes mObjectFlags and then calls OnFlagsChanged(new, old).
    void AddFlags(uint32_t bits);
    void RemoveFlags(uint32_t bits);
    void ToggleFlags(uint32_t bits);
    void SetFlags(uint32_t value);
    void ClearFlags();
    // Hides the entity from drawing and traces when 0x2000 comes on, restores it when it
    // goes off; nothing for other bits.
    void OnFlagsChanged(uint32_t newFlags, uint32_t oldFlags);

    // ---- transform ----
    void SetPosition(float x, float y, float z);
    void SetPositionVector(const VisVector_cl& p) final { SetPosition(p.x, p.y, p.z); }
    void SetRotation(const VisMatrix3x3_cl& rotation);
    void SetTransform(const VisVector_cl& position, const VisMatrix3x3_cl& rotation) final;
    void SetTransformAndUpdate(const VisVector_cl& position, const VisMatrix3x3_cl& rotation);
    void SetTransformAndPlace(const VisVector_cl& position, const VisMatrix3x3_cl& rotation);
    // Sets the logical transform now and lets the entity glide there from where it shows.
    void SetTransformSmoothed(const VisVector_cl& position, const VisMatrix3x3_cl& rotation, bool place);
    void OnTransformChanged();
    void UpdateEntityTransform();
    // The actor box from the model's collision box in the world.
    void UpdateBounds();
    void UpdateInWater();
    // The flat shadow under the object: a soft square of 0.7 times the larger box side,
    // scaled by the intensity (limited to 0..1); made with its two draw objects on first
    // use and hidden while the object is hidden or still at the origin.
    void ApplyFakeShadow(float intensity);
    // Whether the object casts the flat shadow (detail level, the switch, its prototype).
    bool UsesFakeShadow() const;
    // After reading a stored form: the shadow's strength from the height above the floor,
    // hidden when sunk deeper than the object is tall (or, for saved games, while hidden).
    void PlaceFakeShadow(bool hideWhenHidden);

    // ---- placement ----
    void SetPlacementMode(int mode);
    int GetPlacementMode() const final { return mPlacementMode; }
    void SetHeightOffset(float offset);
    void PlaceIfMoved();
    void UpdatePlacement() override;
    // Where the object would rest at the candidate transform; the object is untouched.
    void ComputePlacement(VisVector_cl& position, VisMatrix3x3_cl& rotation) final;

    // ---- model, burn states and children (EGenericObjectModel.cpp) ----
    // The burn states (kBurnNormal, kBurnHalf, kBurnFull) are EGameObjectBase's.
    // Destroys the children, loads the model and sets its animations up again.
    void ChangeModel(const char* name);
    void ChangeModelWide(const char16_t* name);
    // Switches between the normal, half-burned and full-burned look; force also changes
    // the fire children's fuel. Nothing for an unchanged state without force, nor for
    // particle prototypes.
    void SetBurnState(int32_t state, bool force);
    // Makes the instantiated children as scene objects and the others as child models;
    // outside a game also drops the states of children the prototype no longer has.
    void CreateChildren(bool createMissing);
    // Creates, places, shows or removes one child model's entity.
    void CreateChildModel(const EPrototypeChild& child, EChildState& state);
    // Removes the entities of the child models; the states stay.
    void RemoveChildEntities();
    // Takes one child model's entity out of the engine and the record and answers it
    // (null when there is none).
    VisBaseEntity_cl* RemoveChildModelEntity(int32_t childId);
    void SetChildEnabled(int32_t childId, bool enabled);
    void SetChildEnabledByRecord(const EPrototypeChild* child, bool enabled);
    bool IsChildEnabled(const EPrototypeChild* child) const;
    // Fire objects for the prototype's fire-child records when their number differs.
    void RecreateFireChildren();
    // Every fire child at the object's transform plus its record's offset.
    void PlaceFireChildren();
    // Debugging aid: from each fire point a square fan of rays toward the ground below
    // it; the hits on the object's own model become the fire's surface samples, and the
    // rays are drawn (hits green, misses red).
    void SampleFireChildSurfaces(int raysPerSide = 8);
    // The child models, then the fire children (removed from the scene).
    void DestroyChildren();

    // ---- scene entry and physics (EGenericObjectPhysics.cpp) ----
    // The object's entity as a physics entity; null when it has none.
    SwPhysXEntity* GetPhysXEntity() const;
    // The body of the object's entity comes to rest (nothing without one).
    void FreezePhysicsBody();
    void ReleasePhysicsActors();
    void SetPhysicsDriven(bool driven);
    // Contact reports of the entity's bodies (without a threshold) and of the child
    // models (with it, when it is 0 or more).
    void SetContactReporting(bool on, float threshold = -1.0f);
    // A reported contact: marks the touched objects and tells the running mission.
    static void OnPhysicsContact(const EPhysicsContact* contact);

    // ---- fire (EGenericObjectFire.cpp) ----
    // Every fire child of that name (case ignored) is ignited.
    void IgniteFireChildByName(const BLWString& name);
    bool IsFireChildBurningByName(const BLWString& name);
    // The active children's heat over the number of all fire children (0 without any).
    float GetAverageFireTemperature() const;
    // The materials' "maxtemp" averaged over all fire children; 0 when the sum is 0.1
    // or less.
    float GetAverageFireMaxTemp() const;
    // The bar over an object being cooled, per frame; hidden while nothing is cooled.
    void DrawExtinguishingBar();
    // The bar put away (kept for the next frame that draws it).
    void HideExtinguishingBar();
    void RemoveExtinguishingBar();
    // Open houses only: the "FireSignal" particle children follow the flag.
    void SetFireSignal(bool on);
    // The object's traffic group blinks, or returns to its cycle with light 1 green;
    // markMembers also sets or clears "Flag: Usable" (0x4) on every member.
    void SetTrafficGroupBlinking(bool blinking, bool markMembers);
    // The services the traffic incidents use: the object is a light of a traffic group;
    // the group out of service (blinking; markMembers also flags its lights 4); repaired
    // (false: the cycle again, flag 4 cleared); the lamp phase (0 dark, 2 yellow, 3 red).
    bool HasTrafficLights() const { return mTrafficGroup != -1; }
    void SetTrafficLightGroupOut(bool out, bool markMembers) { SetTrafficGroupBlinking(out, markMembers); }
    void SetTrafficGroupFailed(bool failed) { SetTrafficGroupBlinking(failed, true); }
    void SetTrafficLightsEnabled(int32_t state) { SetTrafficLightPhase(state); }
    // False when a unit the player may command (or one following a path) stands where
    // the object would stand.
    bool IsPlaceFreeOfUnits(const VisVector_cl& position, const VisMatrix3x3_cl& rotation);
    // The model, effects, lights and placement made again from the prototype.
    void ResetModelState();

    // ---- effects and visibility (EGenericObjectVisibility.cpp) ----
    // The entity casts shadows as the prototype says; then the techniques are rebuilt.
    void RefreshShadowAndEffects();
    // The unit visibility behind houses (EGenericObjectVisibility.cpp): the occlusion
    // counter steps by the answer for the object's turned box in the world; at 4 the
    // object shows the occlusion glow only.
    void UpdateOcclusion(EAppView& app, bool unitsHidden) override;
    void ClearOcclusion() override;
    // Whether the object may be tested at all: persons and vehicles of the squad answer.
    virtual bool IsOcclusionTestable() { return false; }
    void SetShaderEffect(const BLString& name);
    void SetMouseOverHighlight(bool on);
    void SetTutorialHighlight(bool on);
    void SetDroneHighlight(bool on) override;
    // The darkening shown is 0.8 of the amount.
    void SetDarken(float amount);
    // Frees an enclosed (trapped) object: the enclosure bit goes and a person gets its
    // picking box back.
    void ReleaseEnclosure();
    // After the enclosure's end a person's trace box stands again (or lies, for one hurt);
    // nothing for the other kinds.
    virtual void OnEnclosureReleased() {}
    // Persons file themselves in the open house's own lists; the other kinds keep only
    // mContainingHouseId, which their callers set.
    virtual void SetContainingHouse(EOpenHouse* /*house*/) {}
    // The equipment bits a person carries (extinguisher, hose, ...); none for the others.
    virtual int32_t GetEquipmentBits() const { return 0; }
    // Inside a house whose fire kills its occupants: a civilian or an animal that is on its
    // feet and unhurt dies of the fire; nothing else does.
    virtual void DieInHouseFire() {}
    // A squad vehicle a mechanic should repair: damaged, above a tenth of its health, not
    // defective and not being repaired; nothing else needs one.
    virtual bool NeedsRepair() const { return false; }

    // ---- update helpers (later work fills the ones that are empty here) ----
    bool IsAnimationFinished();
    void UpdateSelectionMarker();
    void EvaluateFireChildren();
    // True when the object removed itself.
    bool FollowPath();
    // A person riding along with a vehicle or led by somebody (either of its two links to
    // the one taking it along is set); it goes where it is taken, not along its path.
    virtual bool IsTakenAlong() const { return false; }
    // The identifier of the vehicle or person taking this person along; -1 none.
    virtual int32_t GetTakerId() const { return -1; }
    // The followers at the object's own transform, and at a given one.
    void UpdateCarriedPerson() { UpdateCarriedPerson(mPosition, mRotation); }
    void UpdateTrailingObject() { UpdateTrailingObject(mPosition, mRotation); }
    void UpdateLedObject() { UpdateLedObject(mPosition, mRotation); }
    void UpdateCarriedPerson(const VisVector_cl& position, const VisMatrix3x3_cl& rotation);
    void UpdateTrailingObject(const VisVector_cl& position, const VisMatrix3x3_cl& rotation);
    void UpdateLedObject(const VisVector_cl& position, const VisMatrix3x3_cl& rotation);
    // ---- traffic lights and object kinds (EGenericObjectTraffic.cpp) ----
    // After a map read in a game: an object named "traffic_<group>_<index>_<seconds>"
    // becomes a light of that group (group 0 blinks), finds its stop area
    // "traffic_<group>_<index>" and joins its group in the scene.
    void SetupTrafficLight();
    // One step of the light's cycle (clients only blink).
    void UpdateTrafficLight();
    void StartTrafficGreen();
    void StartTrafficRed();
    void StartTrafficBlinking();
    // The client's step: the lamp flips every 0.85 s while blinking.
    void UpdateTrafficBlinking();
    bool HasTrafficStopArea() const;
    // Road block, jump pad, hydrant, area light and barrier tape, by the prototype.
    void UpdateKindFlags();
    // Whether the object never needs multiplayer state updates; unchanged while the
    // scene makes its network copies.
    void UpdateStaticMark();
    void SetStatic(bool isStatic) { mIsStatic = isStatic; }
    bool IsStatic() const { return mIsStatic; }
    // Defined with the persons it reaches (Game/persons/EPersonContamination.cpp).
    void SpreadContamination();
    bool IsIdle() final;
    void UpdateAttachedSounds();
    void DrawDebugBox();
    // A footprint or skid mark towards the new position, once 128 units from the last.
    void LayGroundMark(const VisVector_cl& direction, const VisVector_cl& position);
    // A dead animal leaves no more ground marks; every other object does.
    virtual bool LeavesGroundMarks() const { return true; }
    void RefreshShaderEffects();
    // The techniques rebuilt with the named one in front (a name with "fade" or "alpha" in
    // it is a see-through look, drawn on the object's entity alone in place of its
    // surfaces); the first technique built, with a reference for the caller, or null.
    VCompiledTechnique* RefreshShaderEffects(const char* technique);
    void SetInSceneGrid(bool on);
    EOpenHouse* FindContainingOpenHouse();
    // Appends the registered command of that name under its ordering key; nothing when it
    // is assigned already; a message when no command has that name.
    void AssignCommand(const char* name, bool enabled);
    // Removes the first entry of that name (keys ascending); a message when none has it.
    void RemoveCommand(const char* name);
    bool HasCommand(const char* name) const;
    bool IsCommandEnabled(const char* name) const;
    // Enables or disables every assigned command; while disabled the unit stays
    // selectable when keepSelectable is set.
    void SetCommandsEnabled(bool on, uint8_t keepSelectable = 0);
    void RemoveAllCommands();
    // The first entry of that name; marks the states changed when its switch changes.
    void SetCommandEnabled(const char* name, bool on);
    bool HasCommandObject(const ECommand* command) const;
    // The object's part index for an engine entity a trace hit: the id of the child (a
    // house's door or wall, a vehicle's door) whose entity it is, 0 for the object's own
    // entity and any other.
    int32_t GetEntityPart(VisBaseEntity_cl* entity);
    bool IsCommandObjectEnabled(const ECommand* command) const;
    // Every entry disabled.
    void ResetCommandStates();
    // While a command waits for a pick in the world: every other enabled command (names
    // compared exactly) is disabled and remembered; the command bar is rebuilt.
    void DisableCommandsExcept(const char* a, const char* b, const char* c);
    void DisableCommandsExceptTwo(const char* a, const char* b);
    void DisableCommandsExceptOne(const char* a);
    // After a selection change: pending picks are cancelled and the remembered commands
    // enabled again, unless the unit waits in a pick mode (force overrides).
    void CancelPickCommands(bool force);
    // The number of command keys that hold entries.
    size_t GetCommandKeyCount() const;
    // Held while mCommands is walked: a key emptied meanwhile stays (empty, not counted)
    // until the last walk ends.
    class CommandWalk {
    public:
        explicit CommandWalk(EGenericObject& object) : mObject(object) { ++object.mCommandWalks; }
        ~CommandWalk();
        CommandWalk(const CommandWalk&) = delete;
        CommandWalk& operator=(const CommandWalk&) = delete;

    private:
        EGenericObject& mObject;
    };
    // ---- lights (EGenericObjectLights.cpp) ----
    // One light per prototype light of the current burn state, each switched off unless
    // its id is on in mLightStates (which first follows the prototype's ids).
    void RebuildLights();
    // The typed switches of types 1 (brake) to 4 (special) on every light of that type;
    // a host records the switch for its clients. Other types change nothing.
    void SetLightTypeEnabled(int type, bool on);
    void SetBlueLights(bool on);
    void SetHeadlights(bool on);
    void SetSpecialLights(bool on);
    bool AreBlueLightsOn() const;
    bool AreBrakeLightsOn() const;
    bool AreSpecialLightsOn() const;
    // Shifts the lightmap quad of the first special light (type 4, the one
    // AreSpecialLightsOn reads) by a world-space offset: a searchlight puts its spot where
    // it looks while the head and brake lights stay. Nothing without such a light.
    void SetSpecialLightAim(const VisVector_cl& offset);
    // The blink state (0 off, 1 left, 2 right, 3 both) of the blinker lights.
    int32_t AreBlinkersOn() const;
    void SetBlinkers(int32_t state);
    void SetLightsVisible(bool visible);
    // Switches the lights of that id and keeps the state by id.
    void SetLightEnabled(int32_t id, bool on);
    void SetAllLightsOn();
    void SetAllLightsOff();
    // Hands the traffic phase (0 dark, 1 green, 2 yellow, 3 red) to the traffic lamps;
    // answers the type of the last light looked at (-1 without lights).
    int SetTrafficLightPhase(int32_t phase);
    // Every light goes; every stored state becomes off.
    void DestroyLights();
    void DestroyChildModels();
    // A person picks up a person (carried, placed by the carrier); anything else rides
    // along as an attached object.
    void AttachObject(EGenericObject* object);
    void DetachObject(EGenericObject* object);
    // The per-step dispatch: UpdateOnClient on passive game types, Update elsewhere.
    bool DoUpdate();

    // ---- links, queries and small operations (EGenericObjectLinks.cpp) ----
    // False while hidden (or flag 0x2000); else whether the camera's footprint on the
    // scene grid covers the object's position.
    bool IsInCameraView() const;
    // Whether the sphere of the radius plus 500 around the object reaches into the main
    // camera's frustum; unless strict, in a multiplayer game also while some player has
    // the object near its view point.
    bool IsNearCameraView(bool strict);
    // True when this object is among the objects registered in the given one (an open
    // house's contained objects).
    bool IsListedIn(Actor* actor) const;
    // The prototype's child record at the index; null without prototype or past the end.
    EPrototypeChild* GetChildEntry(int index) const;
    // The record the move actions fill for the entity's glide to a received transform.
    auto& GetNetInterpolation() { return mSmoothing; }
    // Both route distances of the client's route following take the value.
    void SetRouteProgressPair(float value) { mLocalPathDistance = mNetPathDistance = value; }
    // Child entities lose their shadow bit (bit 2 of the visible mask) while the object
    // is out of the camera's view.
    void HideChildShadowBit();
    // Child entities cast shadows as the prototype says, then HideChildShadowBit.
    void RefreshChildShadows();
    // The object this one is attached to (mAttachedToId; 0 none).
    EGenericObject* GetParentObject() const;
    bool SetParentObject(EGenericObject* parent);
    // With a holder: held (hidden when asked, else shown and no obstacle, its waiting
    // point off). Without: free again, an obstacle unless hidden, shown.
    void SetHolder(EGenericObject* holder, bool hide);
    // Tows the object of that id: its offset and rotation relative to this one are kept.
    void SetTrailingObject(int32_t id);
    // In a game: the object's own waiting point, made on first use around it.
    EWaitingPoint* GetOrCreateWaitingPoint();
    bool ReleaseWaitingPoint();
    // A step other than 0 ramps the path speed towards speed by step per path step.
    void SetPathSpeed(float speed, float step);
    void UpdatePathSpeed();
    void SetPathFlagA(uint8_t value) { mPathFlagA = value; }
    void SetPathFlagB(uint8_t value) { mPathFlagB = value; }
    bool UpdateRouterObject();
    bool HasCollisionAt(const VisVector_cl& position, const VisMatrix3x3_cl& rotation);
    bool HasCollisionAtPosition(const VisVector_cl& position);
    float GetSpeedFactor(const VisVector_cl& position);
    float GetFloorHeightAt(const VisVector_cl& point) const;
    // The terrain type of the burn state: its factor for the unit's class (1 while the
    // object is no route-finder obstacle; 0 without a type).
    float GetTerrainFactorFor(EGenericObject* unit);
    float GetTerrainValue(int classIndex);
    bool HasContainerVolume() const;
    // Inside the active map bound (the second polygon with three or more points, else
    // the first); true without one.
    bool IsInsideMapBounds() const;
    VisVector_cl GetDirection() const;
    void SetOwnerPlayer(int32_t player) { mOwnerPlayer = player; }
    void MoveBy(const VisVector_cl& offset);
    // Persons around (within the radius, same house, free) are offered contamination.
    void SetContaminationSource(int32_t kind, float radius, int32_t tag);
    void ClearContaminationSource() { mContaminating = false; }
    // Corner 0-7 of the actor box turned about the position (0-3 bottom, 4-7 top).
    VisVector_cl GetBoxCorner(int index) const;
    void DrawBoxCorners(uint32_t colour);
    // The debug display of object boxes: DrawDebugBox draws the actor box in red.
    static inline bool sDrawObjectBoxes = false;
    void SetTargetVector(const VisVector_cl& target) { mTargetVector = target; }
    void StopAttachedSounds();
    // The person named as enclosed in (trapped by) this object, while the flag is set.
    EPerson* GetEnclosedPerson() const;
    // A second person is linked: the name is set and the link's flag is on.
    bool HasSecondLinkedPerson() const { return mHasSecondPerson && !mSecondPersonName.IsEmpty(); }
    EPerson* GetSecondLinkedPerson() const;
    void ChangePrototypeNarrow(const char* name);

    // ---- movement marks (set by the movement actions) ----
    // The moving flag (mNetMoving: saved and replicated); nothing when unchanged. Starting
    // also marks the object as having moved.
    void SetMoving(bool on) {
        if (mNetMoving == on) return;
        mNetMoving = on;
        if (on) mHasMoved = true;
    }
    bool IsMoving() const final { return mNetMoving; }
    // The state flag: on while a movement action drives the object.
    void SetStateFlag() { mStateFlag = 1; }
    void ResetStateFlag() { mStateFlag = 0; }
    // The path-finding mark (mNetFindingPath) and the route-following mark, which other
    // units' collision checks read.
    void SetPathFindingActive(bool on) { mNetFindingPath = on; }
    bool IsPathFindingActive() const final { return mNetFindingPath; }
    void SetRouteActive(bool on) { mRouteActive = on; }
    bool IsRouteActive() const { return mRouteActive; }
    // Whether the owner player counts this object's movement (multiplayer statistics).
    bool CountsForPlayer() const { return mCountsForPlayer; }
    // A movement step: the direction of travel and the new position. Ground marks follow
    // it once the terrain grid keeps tracks; until then it only remembers the direction.
    void OnMoved(const VisVector_cl& direction, const VisVector_cl& position) {
        mLastMoveDirection = direction;
        mLastMovePosition = position;
    }
    // The last place the object stood on sound ground (where a stuck unit is put back).
    void RememberGoodPosition() { mLastGoodPosition = mPosition; }
    // Ends a running smoothed glide with the entity at the logical transform.
    void StopSmoothing() { EndSmoothedMove(); }

    // ---- child models and techniques (EGenericObjectChildren.cpp) ----
    // Puts the techniques on the entity's model surfaces (the first replaces unless add
    // is set, the others are added); no shader set when nothing was built.
    static void ApplyTechniques(VisBaseEntity_cl* entity, const std::vector<VCompiledTechnique*>& techniques,
                                bool add);
    // The same for the object's entity and every enabled model child.
    void ApplyTechniquesToAll(const std::vector<VCompiledTechnique*>& techniques, bool add);
    // A child's animation: the given name, else the object's, else the child's default.
    void PlayChildAnimation(EChildState& state, const char* name);

    // ---- animations, attached sounds and ground marks (EGenericObjectAnimations.cpp) ----
    bool HasAnimation(const char* name) const;
    // Clears mWaitForAnimation once every animation has finished.
    void ClearWaitForAnimation();
    void SetAnimationTime(float time, bool keepPaused);
    void SetAnimationPosition(float position);
    float GetAnimationTime() const;
    // The length of the animation playing now (1 without one).
    float GetAnimationLength() const;
    float GetAnimationSpeed() const;
    // A sound that follows the object; a host tells its clients about even numbers.
    void AttachSound(int32_t sound);
    void DetachSound(int32_t sound);
    // Records where the object stands when the ground there takes marks (after a jump).
    void MarkGroundPosition(const VisVector_cl& position);

    // ---- selection helpers ----
    bool IsSelected() const;
    bool IsSelectedBy(int player) const { return (mSelectionMask >> (unsigned(player) % 32u)) & 1u; }
    // Whether the local player may give the unit orders: never while its commands are
    // disabled; in a multiplayer game only the owner may.
    bool IsControllable() const;
    bool AreCommandsEnabled() const { return mCommandsEnabled; }
    // True when the object's prototype defines animations.
    bool PrototypeHasAnimations() const;
    // ---- selection marker, highlighting icon, emitters (EGenericObjectMarker.cpp) ----
    // The ground marker of a squad unit (made once, only while a game runs).
    void CreateSelectionMarker();
    void SetMarkerColour(float r, float g, float b, float a);
    void PlaceSelectionMarker(const VisVector_cl& position);
    // The icon the command bar arms: frame -1 shows frame 35.
    void SetHighlightIcon(int32_t frame);
    void RemoveHighlightIcon();
    void UpdateHighlightIcon();
    // Particle emitters: only particle prototypes have an effect; the others change
    // nothing and send nothing. A server tells its clients (events 34, 35, 96, 97).
    void StartParticleEffect(bool restart);
    void StopParticleEffect();
    // Emission paused and resumed without ending the effect.
    void StopParticleEmission();
    void ResumeParticleEmission();
    bool IsParticleEffectFinished() const;
    // False for non-emitters; true when the effect is finished or no layer still runs.
    bool IsParticleEffectIdle() const;
    // Each layer's values as cached when the object entered the scene, times the scale.
    void SetParticleBirthRateScale(float scale);
    void SetParticleSpeedScale(float scale);
    void SetParticleSizeScale(float scale);
    // Every layer's direction becomes the vector (four components).
    void SetParticleDirection(const VisVector_cl& direction);
    // The emission of the enabled child model made from that record stops.
    void StopChildParticleEmission(const EPrototypeChild* child);
    // The emitter's effect of a particle prototype (null otherwise).
    ParticleEffect* GetEmitterEffect() const;
    // The prototype's grid byte ("Collision") and particle flag; false without one.
    bool PrototypeInGrid() const;
    bool IsParticlePrototype() const;
    // The terrain (passability) class 0..18: the object's own, or its prototype's while
    // its own is 0.
    int32_t GetTerrainClass() const final;

    // ---- the action list (bodies in Game/actions/EGenericObjectActions.cpp) ----
    EActionList* GetActionList() const { return mActions.get(); }
    int GetActionCount() const;
    bool HasActions() const;
    // Whether an action of that class name (letter case ignored) is anywhere in the list.
    bool HasAction(const char* name) const;
    // Whether the first / the second action is of that class name.
    bool IsCurrentAction(const char* name) const;
    bool IsNextAction(const char* name) const;
    // Whether the replicated type id of the current action is id (clients see no list).
    bool IsCurrentActionType(uint8_t id) const { return mNetActionType == id; }
    // Whether any action's parameter equals tag, letter case ignored.
    bool HasTagAction(const char* tag) const;
    // Interrupts the list (asking the mission) and clears it; while the list is stepping,
    // the clear is carried out when the step ends.
    void ClearActions();
    // Writes the record of a successful push to the recording archive; without one, one
    // console line and nothing written.
    void RecordPush(EAction& action, int32_t mode);
    // The game's recording: sets or clears the flag and the archive the pushes write to,
    // and restarts the step counter.
    void SetRecording(bool on, EArchive* archive);
    // One recorded step: the position, the rotation and the text "---".
    void WriteRecordingStep(EArchive& archive);

    // ---- more list queries and the movement orders (Game/actions/EGenericObjectMovement.cpp) ----
    EAction* GetCurrentAction() const;
    // Null with fewer than two actions.
    EAction* GetSecondAction() const;
    // The first action of that class name (letter case ignored), or null.
    EAction* FindAction(const char* name) const;
    // The running action is an "EActionWait".
    bool IsWaiting() const;
    // A multiplayer client has no list: these read the replicated type id.
    bool HasNoActions() const;
    bool HasNoReplicatedAction() const { return mNetActionType == 0; }
    bool HasReplicatedAction() const { return mNetActionType != 0; }
    bool IsCurrentActionTypeName(const char* name) const;
    bool IsCurrentActionWait() const;
    // How far the running movement action has come along its route; 0 for other actions.
    float GetPathProgress();
    void KeepOnlyCurrentAction();
    // Where a new plan starts: the object's position, or with mode 0 behind queued
    // movement the target point of the last queued path action (and, with moves, of
    // the last "EActionMove", whichever comes last).
    VisVector_cl GetPlanStart(int32_t mode, bool withMoves) const;
    // Sends the unit to the point (and the object standing there) by a planned route.
    void MoveTo(int32_t mode, EGenericObject* target, const VisVector_cl& point, bool direct);
    // Sends the unit to where it should stand to work on target; the last leg hands the
    // kind and the three values to the path action.
    void MoveToObject(int32_t mode, EGenericObject* target, int32_t kind, float p1, float p2, float p3);
    // Plans only the bridge crossings from where the queued movement ends.
    void MoveToPointAcrossZones(int32_t mode, const VisVector_cl& point, bool direct);
    // Like MoveToPosition; the walk to exactly that point carries nearValue to its path
    // action's initialisation flags.
    void MoveToPointAt(int32_t mode, const VisVector_cl& point, float nearValue, bool direct);
    // Fills legs (when given; emptied first) with the route to point; true when the route
    // is complete. False with legs present: a locked target house or a missing bridge.
    bool PlanRoute(EGenericObject* target, const VisVector_cl& point, int32_t mode, ERouteLegList* legs);
    // One push per leg in the order that leaves them in plan order in the list.
    void PushRouteLegs(const ERouteLegList& legs, int32_t mode, bool nearFlag, const VisVector_cl& nearPoint,
                       float nearValue, bool direct);
    void PushRouteLegsDefault(const ERouteLegList& legs, int32_t mode, bool direct);
    // Appends the bridge crossings from start's zone to end's and a walk to end; false
    // (crossing legs kept) when no chain of usable bridges joins the zones.
    bool PlanZoneCrossing(const VisVector_cl& start, const VisVector_cl& end, ERouteLegList* legs);
    // Leads the person of that id (-1 none); the leader steps aside to a free spot.
    void SetLedObject(int32_t id);
    void SetAnchorPosition(const VisVector_cl& point) { mAnchorPosition = point; }

    // ---- push methods: each makes its action, queues it by mode (EActionPushMode) and
    // runs its Init; null when refused (Game/actions/PushAction.h tells the steps) ----
    EActionWait* PushActionWait(int32_t mode, float seconds);
    // Path finding to a point (with init flags: bit 0 ignores the hose length, bit 1 asks
    // for search flag 0x8000), to a point with a heading to arrive at, to an object for an
    // interaction kind (the short form stops at 50 and warns at 200), and to a given
    // route-finder target (copied; null is refused).
    EActionFindPath* PushActionFindPathToPoint(int32_t mode, float x, float y, float z);
    EActionFindPath* PushActionFindPathToPointWithFlags(int32_t mode, float x, float y, float z,
                                                        int32_t flags);
    EActionFindPath* PushActionFindPathToPointWithHeading(int32_t mode, float x, float y, float z,
                                                          float heading);
    EActionFindPath* PushActionFindPathToObject(int32_t mode, EGenericObject* target, int32_t kind,
                                                float kindValue, float stopDistance, float warnDistance);
    EActionFindPath* PushActionFindPathToObject(int32_t mode, EGenericObject* target, int32_t kind,
                                                float kindValue);
    EActionFindPath* PushActionFindPathToTarget(int32_t mode, ERouterTarget* target);
    // Turning on the spot (turn time: seconds for half a turn, 0 at once), evading a squad
    // vehicle, and the straight glide (works on physically simulated objects too).
    EActionTurnTo* PushActionTurnToObject(int32_t mode, EGenericObject* target, float turnTime);
    EActionTurnTo* PushActionTurnToPoint(int32_t mode, float x, float y, float z, float turnTime);
    EActionEvade* PushActionEvade(int32_t mode, EGenericObject* other);
    EActionMoveToPoint* PushActionMoveToPoint(int32_t mode, const VisVector_cl& position,
                                              const VisMatrix3x3_cl& rotation, float endSpeed,
                                              float duration);
    EActionNOP* PushActionNOP(int32_t mode);
    EActionDeleteOwner* PushActionDeleteOwner(int32_t mode);
    EActionDisappear* PushActionDisappear(int32_t mode, float duration, float delay, bool fade);
    EActionSwitchAnim* PushActionSwitchAnim(int32_t mode, const char* animation, bool wait);
    EActionSwitchAnim* PushActionSwitchAnim(int32_t mode, const char* animation);
    EActionTag* PushActionTag(int32_t mode, const char* tag);
    // Rescue work (Game/actions/rescue): extinguishing with a power in heat per second,
    // cooling, the ladder's cannon (keep target: stay on this object, ten times the power),
    // the cannon and water switches, moves around a held hose and the check at the hose
    // connector truck.
    EAction* PushActionExtinguish(int32_t mode, EGenericObject* target, float value);
    EAction* PushActionCool(int32_t mode, EGenericObject* object);
    EAction* PushActionCannonExtinguish(int32_t mode, EGenericObject* target, float value, bool flag);
    EAction* PushActionUseCannon(int32_t mode);
    EAction* PushActionStopUseCannon(int32_t mode);
    EAction* PushActionWaterOn(int32_t mode);
    EAction* PushActionWaterOff(int32_t mode);
    EAction* PushActionMoveWithHose(int32_t mode, float x, float y, float z);
    EAction* PushActionMoveWithHoseToObject(int32_t mode, EGenericObject* target);
    EAction* PushActionCheckFreeConnector(int32_t mode, EGenericObject* object);
    // Equipment work (Game/actions/equipment): taking equipment directly or out of a
    // vehicle (direct: at once, without the doors), putting it down, an object following
    // the equipment in the hand, using it on an object (door: the open house's door, 0
    // for the entrance) or at a point for the duration, the wheel loader's bulldozing, a
    // door opened, and the light mast.
    EAction* PushActionGetEquipment(int32_t mode, int32_t equipment);
    EAction* PushActionGetEquipmentFromObject(int32_t mode, EGenericObject* vehicle, int32_t equipment);
    EAction* PushActionGetEquipmentFromObject(int32_t mode, EGenericObject* vehicle, int32_t equipment,
                                              bool direct);
    EAction* PushActionRemoveEquipment(int32_t mode);
    EAction* PushActionEquipmentToObject(int32_t mode, EGenericObject* object);
    EAction* PushActionUseEquipmentOnObject(int32_t mode, EGenericObject* target, int32_t door,
                                            float duration);
    EAction* PushActionUseEquipmentAtPoint(int32_t mode, VisVector_cl point, float duration);
    EAction* PushActionPlanate(int32_t mode, EGenericObject* bush);
    EAction* PushActionOpenDoor(int32_t mode, EGenericObject* house, int32_t door);
    EAction* PushActionLightOn(int32_t mode, bool on);
    // Classes not built yet: these answer null, as for an action that cannot be created
    // (Game/actions/PushPending.cpp); each class replaces its lines with the real push.
    EAction* PushActionPull(int32_t mode, EGenericObject* object);
    EAction* PushActionStopPulling(int32_t mode);
    EAction* PushActionLeaveCar(int32_t mode, EGenericObject* car, int32_t value1, int32_t value2);
    EAction* PushActionPickUp(int32_t mode, EGenericObject* object);
    EAction* PushActionPush(int32_t mode, EGenericObject* object, float value);
    EAction* PushActionDrop(int32_t mode);
    EAction* PushActionLoadUp(int32_t mode, EGenericObject* object);
    EAction* PushActionUnload(int32_t mode, int32_t value);
    EAction* PushActionMoveBucket(int32_t mode, EGenericObject* object, bool flag);
    EAction* PushActionUnloadPerson(int32_t mode);
    // A squad member picks the person up (Game/actions/rescue/Lift.h).
    EAction* PushActionLiftPerson(int32_t mode, EGenericObject* person);
    // A motor boat at a landing stage sets everybody down (Game/actions/rescue/Boats.cpp).
    EAction* PushActionEmptyBoat(int32_t mode);
    // The scripting facade's form: no chaining to the next patient.
    EAction* PushActionTreatPerson(int32_t mode, EGenericObject* patient, bool firstAidOnly);
    EAction* PushActionTreatPerson(int32_t mode, EGenericObject* patient, bool firstAidOnly, bool chain);
    EAction* PushActionArrestPerson(int32_t mode, EGenericObject* person, bool flag = false);
    EAction* PushActionAskPerson(int32_t mode, EGenericObject* person);
    EAction* PushActionAim(int32_t mode, EGenericObject* target, float value);
    EAction* PushActionPrepareAim(int32_t mode);
    EAction* PushActionThrow(int32_t mode, float x, float y, float z);
    EAction* PushActionRedirect(int32_t mode);
    EAction* PushActionRedirectCar(int32_t mode, bool flag1, bool flag2);
    EAction* PushActionNegotiate(int32_t mode, EGenericObject* partner);
    EAction* PushActionUsePath(int32_t mode, const char* path, float value, bool flag);
    EAction* PushActionFlyAlongPath(int32_t mode, EPath* path, bool reverse);
    EAction* PushActionInstall(int32_t mode, EGenericObject* object);
    // The bridge layer's bridge at an install point (Game/actions/rescue/Install.cpp).
    EAction* PushActionInstallAtBridgePoint(int32_t mode, EBridgeInstallPoint* point);
    // A drone back onto its carrier (Game/actions/rescue/Loading.cpp).
    EAction* PushActionLoadUpIntoVehicle(int32_t mode, EGenericObject* carrier);
    EAction* PushActionEmitParticles(int32_t mode, const char* effect, float seconds);
    EAction* PushActionMoveWithDog(int32_t mode, float x, float y, float z);
    // The handler whistles the dog to his side (himself as the dog: the nearest free one).
    EAction* PushActionCallDog(int32_t mode, EGenericObject* dog);
    EAction* PushActionPutInCar(int32_t mode, EGenericObject* vehicle);
    EAction* PushActionEnterHouse(int32_t mode, EOpenHouse* house);
    EAction* PushActionTurnBase(int32_t mode, EGenericObject* target);
    EAction* PushActionInterruptAnim(int32_t mode, const char* animation, bool flag = false);
    EAction* PushActionInterruptAnimWithTime(int32_t mode, const char* animation, float value, bool flag);
    EAction* PushActionEvacuate(int32_t mode, EGenericObject* object);
    EAction* PushActionLiftWithRope(int32_t mode, EGenericObject* object);
    EAction* PushActionUse(int32_t mode, EGenericObject* object, float duration);
    EAction* PushActionUse(int32_t mode, EGenericObject* object);
    EAction* PushActionRotateTarget(int32_t mode, EGenericObject* target, float a, float b, float c, float d);
    EAction* PushActionHeliFollow(int32_t mode, EGenericObject* object);
    EAction* PushActionThrowStone(int32_t mode, float a, float b, float c, float stay);
    EAction* PushActionDogDig(int32_t mode, float value);
    EAction* PushActionFistFightWithFlag(int32_t mode, EGenericObject* opponent, bool flag);
    EAction* PushActionCrossBridge(int32_t mode, EBridgeInstallPoint* bridge);
    EAction* PushActionExamineVehicle(int32_t mode, EGenericObject* vehicle);
    EAction* PushActionWolfpackWait(int32_t mode, Actor* area, int32_t value);
    EAction* PushActionPutInBase(int32_t mode);
    // The seat check inside a civilian's sit-down sequence.
    EAction* PushActionCheckSeat(int32_t mode, Actor* waitingPoint);
    EAction* PushActionExecuteCommand(int32_t mode, const char* command, EGenericObject* target,
                                      int32_t value, bool check);
    EAction* PushActionExecuteCommandAtPoint(int32_t mode, const char* command, VisVector_cl point);
    EAction* PushActionScoutObject(int32_t mode, EGenericObject* object);
    EAction* PushActionScout(int32_t mode);
    EAction* PushActionEvacuatePerson(int32_t mode, EGenericObject* object);
    EAction* PushActionLetDownEngineer(int32_t mode);
    EAction* PushActionUnfastenPerson(int32_t mode);
    EAction* PushActionUnloadTransEvac(int32_t mode);
    EAction* PushActionSendPeople(int32_t mode, float value, VisVector_cl point);
    EAction* PushActionContaminationByObject(int32_t mode, EGenericObject* object, int32_t value,
                                             float amount);
    EAction* PushActionContaminationByVehicle(int32_t mode, EGenericObject* vehicle, int32_t kind,
                                              float radius);
    EAction* PushActionLiftDown(int32_t mode, float a, float b, bool flag);
    EAction* PushActionAppear(int32_t mode, float value);
    EAction* PushActionThrowMolotov(int32_t mode, VisVector_cl point, float heat, float radius);
    EAction* PushActionThrowMolotov(int32_t mode, VisVector_cl point, float heat);
    EAction* PushActionThrowMolotov(int32_t mode, VisVector_cl point, float heat, float radius,
                                    int32_t originator);
    EAction* PushActionCheckVictim(int32_t mode, EGenericObject* victim, float duration);
    // The arrival report; the second form carries a value for the report.
    EAction* PushActionUnitArrived(int32_t mode);
    EAction* PushActionUnitArrived(int32_t mode, int32_t value);
    EAction* PushActionDive(int32_t mode, float value);
    EAction* PushActionLiftWithCrane(int32_t mode, EGenericObject* object);
    EAction* PushActionDropWithCrane(int32_t mode, float x, float y, float z);
    EAction* PushActionShoot(int32_t mode, EGenericObject* target);
    // The same with a power above 0 replacing the shooter's.
    EAction* PushActionShootWithPower(int32_t mode, EGenericObject* target, float power);
    EAction* PushActionEnterCar(int32_t mode, EGenericObject* car);
    // Persons: stand up after a fall; repair an object (null while physics is active).
    EAction* PushActionStandUp(int32_t mode, float seconds);
    EAction* PushActionRepair(int32_t mode, EGenericObject* object);
    // Push methods that come with their classes' own descriptions; also pending until
    // those classes are built.
    EAction* PushActionUpdateEnteredHouse(int32_t mode, const VisVector_cl& position, EOpenHouse* house);
    EAction* PushActionLeaveHouse(int32_t mode, EOpenHouse* house);
    // A person leaves the open house over the jump pad placed at it.
    EAction* PushActionLeaveHouseByJumppad(int32_t mode, EOpenHouse* house, EGenericObject* jumppad);
    EAction* PushActionJumpOnPad(int32_t mode, EGenericObject* pad);
    EAction* PushActionFlyTo(int32_t mode, float x, float y, float z, bool land, float heading);
    EAction* PushActionLinkPerson(int32_t mode, EGenericObject* person, bool ignoreDistance = false);
    EAction* PushActionPutFollowerInCar(int32_t mode, EGenericObject* vehicle);
    EAction* PushActionUnlinkPerson(int32_t mode);
    EAction* PushActionWolfAttack(int32_t mode, EGenericObject* victim, bool dog, bool harmless,
                                  float damageFactor);
    EAction* PushActionZombieBite(int32_t mode, EGenericObject* victim);
    // A straight move; collision mode -1 picks the owner's kind's mode.
    EAction* PushActionMove(int32_t mode, const VisVector_cl& position, int32_t collisionMode = -1,
                            int32_t stopMode = 0);
    EAction* PushActionMoveAlongPath(int32_t mode, EPath* path, bool pathOption);
    EAction* PushActionMoveToCoords(int32_t mode, float x, float y, float z);
    EAction* PushActionBusWait(int32_t mode, EStoppingPoint* stop);
    EAction* PushActionReturnToBase(int32_t mode);
    EAction* PushActionBasketDown(int32_t mode, float x, float y, float z);
    EAction* PushActionBasketUp(int32_t mode);
    EAction* PushActionStartFWDrone(int32_t mode);
    EAction* PushActionStartFlightWithCar(int32_t mode, EGenericObject* car, EPath* path, EFPEvent* event);
    EAction* PushActionAimEnd(int32_t mode);
    // Not a street fight, strength 1 (PushActionFistFightWithFlag says whether it is one).
    EAction* PushActionFistFight(int32_t mode, EGenericObject* opponent);
    EAction* PushActionFightPerson(int32_t mode, EGenericObject* victim, bool alwaysStrikeBack);
    EAction* PushActionSetStunned(int32_t mode);
    EAction* PushActionBecomeInjured(int32_t mode, int32_t injuryKind, float factor);
    EAction* PushActionBecomeDead(int32_t mode, int32_t injuryKind);
    // With walk, the person takes up his escape path (fleeing) or his own path; a thief
    // who is to drive off in a car walks none.
    EAction* PushActionBecomeGangster(int32_t mode, int32_t behaviour, bool flee, bool walk = true);
    EAction* PushActionHalt(int32_t mode, float radius, int32_t haltMode);
    EAction* PushActionUsePathActor(int32_t mode, EPath* path, bool nodeSet, float speed);
    EAction* PushActionWaveHelp(int32_t mode, float duration);
    EAction* PushActionShowHide(int32_t mode, bool hide);
    EAction* PushActionShowIfNotColliding(int32_t mode);
    // Movement orders: a planned route to the destination arriving at the heading, appended;
    // a route to whatever stands at the point.
    EAction* PushMoveTo(const VisVector_cl& destination, float heading);
    void MoveToPosition(int32_t mode, const VisVector_cl& point, bool direct);
    // The same to a place the player named: a vehicle's last walk looks for where its own
    // boxes fit there (EActionFindPath::kFitOwnBoxes).
    void MoveToPlace(int32_t mode, const VisVector_cl& point);
    // A planned route to the point that arrives turned to the heading (radians).
    void MoveToPositionWithHeading(int32_t mode, const VisVector_cl& point, float heading);
    EAction* PushActionEquipWeapon(int32_t mode, bool draw);
    EAction* PushActionEnablePhysXActor(int32_t mode);
    EAction* PushActionSetInitialPosition(int32_t mode, const VisVector_cl& position);
    EAction* PushActionSetPlacement(int32_t mode, int32_t placementMode);
    // A mission's scripted rocket shot (Game/actions/units/ScriptedEffects.h).
    EAction* PushActionShootRocket(int32_t mode, float waitTime, const EShootRocketParameters& parameters);
    EAction* PushActionJump(int32_t mode, float x, float y, float z, bool freeSpot = false);
    EAction* PushActionGetDog(int32_t mode, EGenericObject* vehicle);
    // Other names for forms above (Game/actions/PushForms.cpp): the object search with the
    // kind value 0 and the default distances, the flight along a path.
    EAction* PushActionFindPathToObjectForKind(int32_t mode, EGenericObject* target, int32_t kind);
    EAction* PushActionFlyToObject(int32_t mode, EPath* path, bool reverse);
    // The orders of the player's commands and the facade: the helicopter's rope and
    // police drops, fetching equipment (initialised with the value and 0), taking an
    // installed device down, the ladder rescue from a building, and climbing into a
    // turntable ladder's basket.
    EAction* PushActionLetDownOnRope(int32_t mode, float x, float y, float z);
    EAction* PushActionLetDownPolice(int32_t mode);
    EAction* PushActionDeinstall(int32_t mode);
    EAction* PushActionInstallAndSaveWithDLK(int32_t mode, int32_t buildingId);
    EAction* PushActionEnterBasket(int32_t mode, EGenericObject* ladder);

    // ---- members, in their declared order ----
    // Read by every step of every object, however idle it is: kept together, before the
    // rest, so that a step of many objects touches few cache lines of each (the members
    // may move freely; the stored forms name each one).
    // Model and animation.
    // (mEntity, first of them, is EGameObjectBase's last member.)
    EPrototype* mPrototype = nullptr;
    const EAnimationInfo* mCurrentAnimation = nullptr;
    // Actions and movement.
    std::unique_ptr<EActionList> mActions;
    EPath* mPath = nullptr;
    // Selection and highlights.
    VisMeshBufferObject_cl* mMarkerObject = nullptr;
    VisMeshBufferObject_cl* mMarkerObjectTop = nullptr;
    // Children.
    std::vector<EFireObject*> mFireChildren;
    // Flags and states.
    // The transport-wreck trait: a tow truck keeps such a load; the object traits editor
    // sets it on any object, the vehicle's map form keeps it.
    bool mTransportWreck = false;
    float mRadius = 0.0f;
    int32_t mTrafficState = 0;
    uint32_t mSelectionMask = 0;
    // Links to other objects (identifiers; -1 none).
    int32_t mHolderId = -1;
    int32_t mCarriedPersonId = -1;
    int32_t mTrailingObjectId = -1;
    int32_t mLedObjectId = -1;
    // Children.
    int32_t mBarCountdown = 0;
    // Flags and states.
    bool mWaitForAnimation = false;
    bool mTransformDirty = false;
    // The editor is turning it (from the gesture's first step to its release).
    bool mBeingRotated = false;
    bool mIdle = true;
    // A person stands in deep water (set only through EPerson::SetInDeepWater).
    bool mInDeepWater = false;
    bool mPhysicsActive = false;
    bool mCommandsEnabled = false;
    bool mContaminating = false;
    bool mConstructFlag = false;
    // A smoothed move (its flag first: an idle step reads only that).
    struct Smoothing {
        bool mActive = false;
        bool mPositionUnchanged = false;
        VisVector_cl mDirection{0, 0, 0};
        float mLength = 0.0f;
        VisVector_cl mStartPosition{0, 0, 0, 1};
        VisQuaternion_cl mStartRotation;
        VisQuaternion_cl mTargetRotation;
        float mProgress = 0.0f;
    } mSmoothing;
    // Commands: by ordering key, each list in assignment order.
    struct CommandEntry {
        ECommand* mCommand = nullptr;
        bool mEnabled = false;
    };
    std::map<int32_t, std::vector<CommandEntry>> mCommands;

    // Model and animation.
    EAnimationController mAnimController;
    BLString mPendingAnimation;
    bool mAnimLoop = true;
    bool mAnimRestart = false;
    BLString mDeferredAnimation;
    float mCyclePosition = -1.0f;

    // Transform and placement.
    // (mPosition and mRotation are EGameObjectBase's.)
    VisVector_cl mBoundsCentre{0, 0, 0, 1};
    float mBoundsHeight = 0.0f; // kept in memory only; the saved forms carry the two radii
    float mBoundingRadius = 0.0f;
    float mHeightOffset = 0.0f;
    // The point scripts and freeplay events read back as where the object belongs (the
    // crash site of a helicopter crash); moving the object leaves it as it is.
    VisVector_cl mInitialPosition{0, 0, 0, 1};
    // What a getaway car drives into and through with its tyres burst: a laid police
    // roadblock (it carries the roadblock mark), which is what the roadblock is there for.
    bool IsBreakable() const { return mIsRoadBlock; }
    int32_t mPlacementMode = kPlaceNone;
    float mPhysicsHeightAccum = 0.0f;
    bool mPhysicsPlaced = false;
    bool mManualRotation = false;
    VisVector_cl mStoredPosition{0, 0, 0};
    VisMatrix3x3_cl mStoredRotation;
    VisVector_cl mPositionBeforeHide{0, 0, 0};
    VisVector_cl mLastMarkPosition{-65500.0f, 65500.0f, -65500.0f};

    // Actions and movement.
    uint8_t mNetActionType = 0;
    bool mNetMoving = false;
    bool mNetFindingPath = false;
    float mSpeed = 10.0f;
    float mCurrentSpeed = 0.0f;
    // Metres per second upwards while an action raises the object (0 otherwise).
    float mVerticalSpeed = 0.0f;
    void* mPathNode = nullptr;
    bool mPathForward = true;
    int32_t mPathNodeToRestore = -1;
    float mPathSpeed = 5.0f;
    float mPathSpeedStep = 0.0f;
    float mPathSpeedTarget = 0.0f;
    std::unique_ptr<ERouterPath> mRouterPath;
    float mLocalPathDistance = -1.0f;
    float mNetPathDistance = -1.0f;
    float mRouteSentDistance = -1.0f;
    float mPathSpeedFactor = 1.0f;
    int32_t mNetUpdateSkips = 0;
    float mSteerAngle = 0.0f;
    // The object drives backwards (the movement actions set it with each step).
    bool mReversing = false;
    bool mInWater = false;
    bool mKinematic = false;

    // Flags and states.
    uint32_t mObjectFlags = 0;
    int32_t mTerrainClass = 0;
    bool mInSceneGrid = true;
    bool mPhysicsFrozenAtStart = true;
    bool mPhysicsSettled = true;
    bool mPhysicsStatic = true;
    bool mContactReporting = false;
    bool mTouched = false;
    VisVector_cl mDriftTarget{-65500.0f, 65500.0f, -65500.0f};
    bool mPhysicsDriven = false;
    // Kept while the commands are disabled: the unit may still be selected.
    uint8_t mSelectableWhileDisabled = 0;
    // Whether the player may select the unit (a script clears it on units the player only
    // watches). Unlike the object flag 0x40000000, it leaves the orders aimed at the object
    // as they are: a truck nobody may select still hands out its hoses. Saved from
    // kSelectableSaveVersion on.
    uint8_t mSelectable = 1;
    static constexpr int kSelectableSaveVersion = 296;
    // From this save body on the part ends with the anchor position.
    static constexpr int kAnchorSaveVersion = 299;
    bool mInvisible = false;
    bool mIsRoadBlock = false;
    bool mIsJumpPad = false;
    bool mIsHydrant = false;
    bool mIsAreaLight = false;
    bool mIsBarrierTape = false;
    bool mIsStatic = false;
    bool mSeeThrough = false;
    int32_t mTrafficStopArea = -1;
    float mTrafficTimer = 0.0f;
    float mTrafficDuration = 0.0f;
    int32_t mTrafficGroup = -1;
    int32_t mTrafficIndex = 0;
    bool mTrafficBlinkOn = false;
    int32_t mContaminationKind = 0;
    float mContaminationRadius = 0.0f;
    int32_t mContaminationTag = -1;
    uint8_t mHeatingFlag = 0;
    uint8_t mHitByEffect = 0;
    bool mIsSquadUnit = false;
    bool mCanDive = false;
    int32_t mHoseConnected = -1;
    // Kept by the route finder: the object's obstacle shapes are registered there, and
    // its bounding sphere was set from its single obstacle shape.
    bool mInRouteFinder = false;
    bool mRouteFinderSphere = false;
    int32_t mObserverType = -1;
    bool mSwayFlag = false;
    // Values only the saved form carries.
    bool mSavedBools[2] = {false, false};
    int32_t mSavedInts[2] = {-1, 0};
    VisVector_cl mSavedFarVector{-1e30f, -1e30f, -1e30f};
    float mSavedFloat = 100.0f;
    uint8_t mSavedBytes[1] = {0};

    // Selection and highlights.
    bool mMouseOverHighlight = false;
    bool mTutorialHighlight = false;
    // Set by mission scripts on objects they hold for themselves (the tutorial sets it
    // with its highlight and marks what it has dealt with): the drone recall leaves such
    // a drone alone. Saved as a flag, so a loaded object's mark is 0 or 1.
    int32_t mMissionFlag = 0;
    // The object keeps a waiting point (persons and vehicles allow it when made); the
    // scripts read and switch it, and both stored forms carry it.
    bool mMayUseWaitingPoints = false;
    bool mDroneHighlight = false;
    float mDarken = 0.0f;
    // The scene's unit visibility: frames in a row (0..4) that the unit's box was hidden
    // behind the scene, and where it stood when last found hidden (the unset position
    // while it is seen). At 4 the unit is drawn with the occlusion glow only.
    int32_t mOcclusionCounter = 0;
    VisVector_cl mLastHiddenPosition{-65500.0f, 65500.0f, -65500.0f};
    EHighlightRing* mHighlightIcon = nullptr;
    int32_t mHighlightFrame = -1;
    BLString mShaderEffect;
    VisMeshBuffer_cl* mMarkerMesh = nullptr; // one reference, released with the objects
    // The marker mesh's look (the mesh does not hold it): one reference, released with it.
    VCompiledTechnique* mMarkerTechnique = nullptr;
    int32_t mMarkerState = 0;
    VisBaseEntity_cl* mMarkerEntity = nullptr;
    VisMeshBufferObject_cl* mFakeShadow[2] = {nullptr, nullptr};
    VisMeshBuffer_cl* mFakeShadowMesh = nullptr; // one reference, released with the objects

    // Links to other objects (identifiers; -1 none, 0 also none for mAttachedToId).
    int32_t mAttachedToId = 0;
    std::vector<int32_t> mAttachedIds;
    VisVector_cl mTrailingOffset{0, 0, 0};
    VisMatrix3x3_cl mTrailingRotation;
    // A position kept with the object: a buoy keeps the place of the object it marks.
    // Saved from kAnchorSaveVersion on.
    VisVector_cl mAnchorPosition{0, 0, 0, 1};
    std::vector<int32_t> mContainedIds;
    EBridgeInstallPoint* mBridgeInstallPoint = nullptr;
    EWaitingPoint* mWaitingPoint = nullptr;
    std::vector<EForceField*> mForceFields;
    BLWString mEnclosedPersonName;
    bool mHasEnclosedPerson = false;
    BLWString mSecondPersonName;
    bool mHasSecondPerson = false;
    int32_t mOwnerPlayer = 0;

    // Children.
    std::map<int32_t, EChildState> mChildModels;
    std::map<int32_t, std::pair<uint8_t, uint8_t>> mFireChildStates; // active, burning
    float mFireLevel = 0.0f;
    float mBarMaximum = 0.0f;
    VisScreenMask_cl* mBarMasks[2] = {nullptr, nullptr};
    float mLastDarkenFuel = 1e30f;
    bool mFireSignal = false;
    std::vector<ELightSource*> mLights;
    std::map<int32_t, uint8_t> mLightStates;
    std::vector<std::pair<int32_t, bool>> mLightEvents;
    bool mHasLights = false;
    std::vector<std::array<float, 5>> mEmitterLayers;

    // Commands.
    bool mCommandsChanged = false;
    bool mCommandStatesChanged = false;
    std::vector<BLString> mPickDisabledCommands;
    int32_t mCommandWalks = 0;

    // Sounds that follow the object.
    std::vector<int32_t> mAttachedSounds;
    // Ground marks: the foot of the next footprint.
    bool mMarkFoot = false;
    // Set by the path-finding and move actions on their owner.
    uint8_t mPathFlagA = 0;
    uint8_t mPathFlagB = 0;
    // Kept for an action to read back.
    VisVector_cl mTargetVector{0, 0, 0, 0};

    // Progress bar and multiplayer.
    float mProgress = -1.0f;
    VisScreenMask_cl* mProgressMasks[2] = {nullptr, nullptr};
    int32_t mUserId = 0;

    // Other.
    // The children are set up (cleared while a map chunk rebuilds the child states).
    bool mChildrenReady = false;
    // The entity's animation state as last read or given by the engine.
    EEntityAnimationState mEntityAnimationState;
    BLWString mMissingPrototype;
    BLString mSavedText1;
    BLString mSavedText2;

    // While set no action may be pushed (see EPerson::SetLocked); not saved: the scripts
    // that lock an object set it again after a load.
    uint8_t mLocked = 0;

    // Recording: while set, every successful push is written to the archive (the game's
    // recording sets and clears both; neither is saved).
    bool mRecording = false;
    EArchive* mRecordingArchive = nullptr;
    int32_t mRecordingSteps = 0; // steps written since the recording started

    // Movement marks (see SetMoving); none of them is saved.
    bool mHasMoved = false;
    uint8_t mStateFlag = 0;
    bool mRouteActive = false;
    bool mCountsForPlayer = false;
    VisVector_cl mLastMoveDirection{0, 0, 0};
    VisVector_cl mLastMovePosition{0, 0, 0};
    VisVector_cl mLastGoodPosition{0, 0, 0};

protected:
    // The synchronisation class of a plain object: watched while anything of its state
    // can change (flags, physics, fire, a house, a name, animations, a path, lamps).
    int32_t ClassifyObject() const override;

private:
    void Construct(bool flag);
    // What Hide and ForceHide switch off.
    void HideBody();
    // One step of the action list; its result (3: the running action asks for the owner
    // to be deleted).
    int RunActions();
    // Ends a running smoothed move with the entity on the logical transform.
    void EndSmoothedMove();
    void RegisterInSceneGrid();
    // The entity of a model file (null: the prototype's model or emitter) with the
    // object's settings; the empty model when the file gives nothing.
    VisBaseEntity_cl* CreateModelEntity(const char* name);
    // Fire objects for the prototype's records from index first on.
    void RecreateFireChildrenFrom(size_t first);
    // A child model's entity at the object's transform plus the child's offset.
    void PlaceChildEntity(const EPrototypeChild& child, EChildState& state);
    // Moves the child entities along; the first disabled one loses its entity and ends it.
    void PlaceChildModels();
    // The placement of one mode for a transform; false when nothing could be placed.
    void PlaceTransform(int mode, VisVector_cl& position, VisMatrix3x3_cl& rotation, bool forObject);
};
