#pragma once
// A person or animal of the map (actor type 16): a generic object with a life model
// (health, life, injury reason, contamination, bleeding, resistances), a role object
// that holds its part in the world (PersonRoleInfo and its subclasses), links to the
// vehicle, open house, leader or patient it is bound to, and its own fire object through
// which fire reaches it.
//
// Bodies by aspect: EPersonObject.cpp (construction, prototype, roles, fleeing, links,
// queries), EPersonInjury.cpp (damage, death, contamination, ragdoll fall),
// EPersonStretcher.cpp (splitting a stretcher team), EPersonUpdate.cpp (the step and
// dangers), EPersonAnimations.cpp, EPersonEquipment.cpp, EPersonLifecycle.cpp,
// EPersonStored.cpp (map chunk and save part), EPersonNet.cpp (sync record) and
// EPersonCare.cpp (injury progress, idle behaviour, harm from others).

#include "Game/objects/EGenericObject.h"

#include <cstdint>
#include <memory>
#include <vector>

class EFireObject;
struct EMessagePool;
class EOpenHouse;
class EPrototype;
class EScreenMask;
class EVehicle;
class ParticleEffect;
class VisAnimConfig_cl;
class VisModel_cl;
class PersonRoleInfo;

// One hit a person received: its strength as counted, the unit vector it pushed the person
// away from its source (zero when it did not push), its kind (2 shot, 5 a vehicle's
// impact) and its source's identifier (-1 none).
struct EInjuryRecord {
    float strength = 0.0f;
    VisVector_cl direction{0, 0, 0};
    int32_t kind = 0;
    int32_t cause = -1;
};

// One danger that reached the person during a fire cycle.
struct DangerRecord {
    float mStrength = 0.0f;
    VisVector_cl mDirection{0, 0, 0};
    float mWeight = 1.0f;
    int32_t mKind = 0;
    int32_t mSourceId = -1;
};

class EPerson : public EGenericObject {
public:
    // Role type codes.
    enum RoleType : int32_t {
        kRoleNone = 0,
        kRoleCivilian = 1,
        kRoleSquad = 2,
        kRoleGangster = 3,
        kRoleDrowning = 4,
        kRoleAnimal = 5,
    };
    // Life states.
    enum LifeState : int32_t { kHealthy = 0, kInjured = 1, kDying = 2, kDead = 3 };
    // Injury reasons; a contamination's reason is its kind plus 5.
    enum InjuryReason : int32_t {
        kReasonUnknown = 0,
        kReasonFire = 1,
        kReasonShot = 2,
        kReasonEnergy = 3,
        kReasonDrown = 4,
        kReasonAtomic = 5,
        kReasonChemical = 6,
        kReasonBiological = 7,
    };
    static constexpr int kResistanceCount = 8;
    static constexpr int kContaminationKinds = 3;
    // Object flag of a gangster.
    static constexpr uint32_t kFlagGangster = 0x100;
    // A dying person is dead at this life.
    static constexpr float kDeadLife = -30.0f;

    // The factory's person (the map and save readers fill it in).
    explicit EPerson(bool flag = false);
    // A person from a person prototype.
    EPerson(EPrototype* prototype, bool flag);
    ~EPerson() override;

    // ---- set-up ----
    void InitDefaults();
    void ApplyPrototype(EPrototype* prototype);
    void OnAddedToScene() override;
    // The map form (EPersonStored.cpp): the generic part, then class version 269 with the
    // person's fields and its role's chunk. Newer versions fail with
    // "?Invalid person version.".
    bool WriteMapChunk(BLFile* file) override;
    bool ReadMapChunk(BLFile* file) override;
    // The save-game part: equipment and save value, the generic part, then the person's
    // values, its role's part and its danger records. A failing part fails the whole.
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    // The sync record (EPersonNet.cpp): mode 0 ranks the changes against the last-sent
    // copy (0 none, 1 may wait, 2 at once); other modes write each value's change bit
    // and, when set, the value.
    int WriteNetState(EArchive& archive, int mode) override;
    void ReadNetState(EArchive& archive) override;
    // Replaces the role by one of the type code; survive matters for drowning only.
    void SetRole(int32_t type, bool survive);
    // The role's behaviour code, squad type or animal kind; false when out of range.
    bool SetBehaviour(int32_t code);
    int32_t GetRoleType() const;
    PersonRoleInfo* GetRole() const { return mRole.get(); }
    // Civilians 2, animals 1, every other role 5.
    int32_t GetRouterWeight() const final;
    // Splits a stretcher team into a medic, a stretcher and (when its prototype exists)
    // a second medic returned through secondMedic. False for any other person.
    bool SplitStretcherTeam(EPerson** secondMedic, EForceField* field);

    // ---- links and small setters ----
    void SetContainingHouse(EOpenHouse* house) final;
    bool IsSquadUnit() final { return GetRoleType() == kRoleSquad; }
    // A squad member marked as a unit that is not waiting for its hit animation.
    bool IsOcclusionTestable() override;
    void OnEnclosureReleased() final;
    bool LeavesGroundMarks() const final { return !(IsAnimal() && mLifeState == kDead); }
    void ResolveContainingHouse();
    EOpenHouse* GetContainingHouse() const final;
    void SetTargetObject(Actor* object) { mTargetObjectId = object ? object->mID : -1; }
    int32_t GetFollowTarget() const { return mFollowTargetId; }
    void SetFollowTarget(int32_t id);
    void SetUpgradeLevel(int32_t level) { mUpgradeLevel = level; }
    void SetFleeing(bool flag, bool clearActions, bool walk);
    bool Flee();
    void ShowEscapeIcon(bool show);
    // Hides (true) or shows the escape marker of a fleeing gangster.
    void SetEscapeIconHidden(bool hidden) { mHideEscapeIcon = hidden ? 1 : 0; }
    // The hits recorded since the list was last emptied, oldest first. GetInjury leaves
    // out alone for an index outside the list.
    int32_t GetInjuryCount() const { return int32_t(mInjuries.size()); }
    void GetInjury(int32_t index, EInjuryRecord& out) const {
        if (index >= 0 && index < GetInjuryCount()) out = mInjuries[size_t(index)];
    }
    void SetBeingTreated(bool flag);
    void SetRepairTarget(int32_t id) { mRepairTargetId = id; }
    void ClearRepairTarget() { mRepairTargetId = -1; }
    bool IsRepairing() const { return mRepairTargetId >= 0; }
    int32_t GetRepairTarget() const { return mRepairTargetId; }
    void SetTreatTarget(int32_t id) { mTreatTargetId = id; }
    void ClearTreatTarget() { mTreatTargetId = -1; }
    bool IsTreating() const { return mTreatTargetId >= 0; }
    int32_t GetTreatTarget() const { return mTreatTargetId; }
    void RemoveEquipment();
    // Removes the equipment model from the engine (the value stays).
    void ReleaseEquipmentEntity();
    void HideEquipmentModel();
    void ShowEquipmentModel();
    void RemoveTwoHandedObject();

    // ---- queries ----
    float GetLifeFraction() const;
    // The interface's name for the same: life / maximum, or 1 + life / 30 while dying.
    float GetVitalFraction() const { return GetLifeFraction(); }
    bool HasMessages() const { return mHasMessages != 0; }
    bool CanRepair() const { return HasCommand("Repair"); }
    bool CanUseRoadBlock() const { return HasCommand("UseRoadBlock"); }
    bool IsFirefighter() const;
    bool IsFirefighterWithoutShears() const;
    bool IsStandardFirefighter() const;
    bool IsFireResistantFirefighter() const;
    bool IsHistoricFirefighter() const;
    bool CanBark() const;
    bool CanHeal() const;
    bool CanAimedShot() const;
    bool CanGetFlashgrenade() const;
    bool IsStretcherBearer() const;
    bool CanDive() const;
    bool IgnoresWaterAreas() const final { return CanDive() || GetRoleType() == kRoleDrowning; }
    bool CanCallDog() const;
    bool CanNegotiate() const;
    bool IsDrowning() const final;
    // A civilian or animal that is busy with nothing (not carried, not in a vehicle, not
    // drowning): others may walk through it.
    bool IsPassableBystander() const final;
    int32_t GetOpponentId() const final { return mOpponentId; }
    bool IsJumping() const final { return mJumpCounter != 0; }
    bool IsSeatedInVehicle() const final { return mInVehicle != 0; }
    bool IsTakenAlong() const final { return mInVehicle != 0 || mTakerId != -1; }
    int32_t GetTakerId() const final { return mTakerId; }
    bool IsHostage() const;
    // Locking clears the person's actions, and no push takes while it lasts.
    void SetLocked(bool locked);
    bool IsLocked() const { return mLocked != 0; }
    bool IsAnimal() const { return GetRoleType() == kRoleAnimal; }
    EPerson* GetLedPerson() const;
    bool ShouldRun() const;
    bool MayEnableCommands() const;
    bool IsHealthy() const final { return mLifeState == kHealthy; }
    // Injured or worse by fire, a shot or energy, with the wound still bleeding (what
    // keeps a blood spot under the person in the editor).
    bool IsBleedingFromInjury() const override {
        return mLifeState >= kInjured && mBleeding && mInjuryReason >= kReasonFire &&
               mInjuryReason <= kReasonEnergy;
    }
    VisBaseEntity_cl* GetEquipmentEntity() const override { return mEquipmentEntity; }
    // A healthy squad person, in no vehicle, held by nobody and not physically simulated.
    bool CanTakeCommands() const;
    // Whether the person answers when questioned, and one of its answers (a random line
    // of its message pool; empty without one).
    // A person answers when questioned while its message pool holds something to say.
    bool IsAskable() const { return HasMessages(); }
    const BLWString& GetRandomAnswerText() const { return GetRandomMessage(); }

    // ---- movement (what the movement actions ask of a person) ----
    // ---- animations (EPersonAnimations.cpp) ----
    // The standing, moving and lying looks by state, equipment and gender; a person in
    // deep water always walks.
    void PlayIdleAnimation();
    void PlayMoveAnimation(bool forceWalk, bool forceRun = false);
    void PlayInjuredAnimation();
    // Entering deep water while crossing a bridge is ignored; a change replays the look.
    void SetInDeepWater(bool flag);
    // The water test's answer (EGenericObject::UpdateInWater): a person in a water area is
    // in deep water, and the generic water flag follows what the switch kept.
    void SetInWater(bool inWater) override;
    // While waiting for the hit animation: lies down once it has ended.
    void UpdateHitAnimationWait();
    // The animal role's sound when hurt (EPersonCare.cpp).
    void PlayAnimalHurtSound();
    // Whether the person's status list holds the kind.
    bool HasStatus(int32_t kind) const;
    // Path finding may ask this person to step aside: a healthy civilian or animal,
    // seated nowhere, no hostage, not falling, not drowning, held by nothing and of a
    // movement class that may be pushed.
    bool CanStepAside() const;
    // The person's entry for harm and requests from others (kind 5 with a distance: step
    // aside from source). The reactions come with the person's behaviour; until then the
    // last request is kept.
    void Hurt(int32_t kind, float amount, EGenericObject* source);
    int32_t mLastHurtKind = 0;
    float mLastHurtAmount = 0.0f;
    int32_t mLastHurtSource = -1;

    // ---- injuries, contamination and death ----
    void Injure(int32_t reason, float damage, int32_t eventId, bool collapse);
    void Kill(int32_t reason, bool keepAnimation, int32_t eventId);
    void KillByAttacker(int32_t reason, EGenericObject* attacker);
    // An injured or dead civilian or squad member (no zombie) harmed by a squad person:
    // counted against the attacker's player on a multiplayer server (counter 19).
    void NotifyHarmedBySquad(EGenericObject* attacker);
    void Revive();
    void SetBleeding(bool flag);
    bool IsContaminated() const;
    void Contaminate(int32_t kind);
    void Decontaminate(int32_t kind);
    void TryContaminate(int32_t kind, int32_t eventId);
    void ShowThirdIcon(bool show);
    void SpreadContamination();
    void UpdateContamination(int32_t voice);
    void UpdateDying();
    void PenalizeSquadKill(EGenericObject* shooter);
    // The freeplay's rule: a visible person outside the active map boundary.
    bool IsOutsideActiveBoundary() const;

    // ---- overrides of the generic object ----
    void Hide() override;
    void SetupAnimations() override;
    bool IsStandalone() override;
    void UpdateFromPhysics() override;
    void EnablePhysics() override;
    void DisablePhysics() override;
    void GetLeadOffset(VisVector_cl& out) override;
    void DestroyEntity(bool keep) override;
    void ApplyPlacement(VisVector_cl& position, VisMatrix3x3_cl& rotation) override;
    void PlayAnimation(const BLString& name, bool loop, bool restart, bool wait) override;
    void AdvanceWaterJets() override;
    bool IsHeating() override;
    void RemoveAttachedObjects() override;
    void ApplyForceFieldForce(EForceField* field) override;
    void ChangePrototype(const char16_t* path) override;
    float GetSpeed() override;
    void InterpolateNetState() override;

    // ---- the overhead display (EPersonOverhead.cpp) ----
    // Once a frame: the health bar and its background for persons whose state the player
    // knows, and the contamination, escape and third icons over the person.
    void UpdateOverheadDisplay();
    // The bars and icons over the person put away, for a frame that shows nothing of the
    // world.
    void HideOverheadDisplay();
    // The escape icon over the person, or over the vehicle it rides in.
    void PlaceEscapeIcon();
    // The third icon over a person nobody carries and no vehicle takes along.
    void PlaceThirdIcon();
    // In the editor, once a frame: the contamination icon over the person.
    void PlaceEditorIcon();
    void DrawDebugOverlay() override;
    // The point above the person in screen pixels: x over its position at its box's top,
    // y the topmost of the box's four top corners. False when the position does not
    // project onto the screen (behind the camera or outside the picture).
    bool GetOverheadPoint(float& x, float& y) const;

    // ---- the step and dangers (EPersonUpdate.cpp) ----
    // The generic update, then timers, dying, contamination, role behaviour, the danger
    // reaction and the water, idle and aiming steps. True when the object has finished.
    bool Update() override;
    void UpdateTimedBlock();
    void UpdateCarriedScream(int32_t voice);
    void UpdateWaterEffect();
    void UpdateAimMarker();
    // Persons take every effect as a danger.
    void ApplyEffect(int kind, float amount, Actor* source) override;
    // A danger of the kind (0-11) reaches the person: it may be injured at once, keeps a
    // record for this fire cycle and may step away or turn.
    void ReactToDanger(int32_t kind, float strength, Actor* source);
    // The hit itself, once the entry tests let it through: the injury, the danger record,
    // the injury record (GetInjury) and the step away from the source or the turn.
    void TakeHit(int32_t kind, float strength, Actor* source);
    // Once per fire cycle: fire damage from the records, then flight or calming down.
    void UpdateDangerReaction();
    void ClearDangerReaction();
    int GetDangerRecordCount() const { return int(mDangerRecords.size()); }
    // Copies the record; an index outside the list leaves out untouched.
    void GetDangerRecord(int index, DangerRecord& out) const;
    bool HasDangerFromSource(int32_t id) const;
    // The heat of the burning fires this person can feel at the point; 0 without an own
    // fire object.
    float GetFireHeatAt(const VisVector_cl& point) const;
    struct RetreatTimer {
        float mUnused = 0.0f;
        float mStart = 0.0f;
        float mDuration = 2.0f;
    };
    bool IsHistoricRetreatDue(const RetreatTimer& timer) const;
    // "ID_HISTORIC_FIREFIGHTER_ENDANGERED_01" through the mission, once per game time.
    void ShowHistoricEndangeredHint();
    // Injury progress and idle behaviour steps (EPersonCare.cpp). The variant is the
    // person's voice number for the scream tables.
    void UpdateInjured(int32_t variant);
    void UpdateIdleBehaviour();
    // One treatment step of amount: life for the injured and dying, health for a
    // healthy squad member or a biologically contaminated person. True while the person
    // still needs treatment.
    bool Medicate(float amount);
    // The nearest person within the search radius a medic may treat (none standing in
    // fire heat; one without a health bar before a nearer one with it), or null.
    EPerson* FindNearestPatient(bool untreatedOnly);
    // The nearest damaged squad vehicle within 1000 units that nobody repairs, or null.
    EVehicle* FindNearestDamagedVehicle();
    // Three injured screams play at once at most; the slots keep their sounds.
    static constexpr int kScreamSlotCount = 3;
    static int32_t GetScreamSlot(int index);
    static void SetScreamSlot(int index, int32_t handle);
    // Empties the slots; stillPlaying (null: the sound layer) tells whether a handle
    // still plays where it is heard from (the point the scene camera looks at; zero
    // without a camera: anywhere).
    using ScreamPlayingQuery = bool (*)(int32_t handle, const VisVector_cl& heardAt);
    static void ResetScreamSlots(ScreamPlayingQuery stillPlaying = nullptr);

    // ---- equipment (EPersonEquipment.cpp) ----
    // The model file of an equipment value under "mod:/Models/Objects/Equipment/"; null
    // for values without a model, "" for the gloves.
    static const char* GetEquipmentModel(int32_t value, bool historic, bool hoseConnected);
    // Stores the value and shows its model in the right hand.
    void SetEquipment(int32_t equipment);
    // A hand's world point (10 along the hand bone) and rotation; without a skeleton the
    // entity's, without an entity the object's own.
    void GetRightHandPosition(VisVector_cl& position, VisMatrix3x3_cl* rotation);
    void GetLeftHandPosition(VisVector_cl& position, VisMatrix3x3_cl* rotation);
    void UpdateEquipmentTransform();
    // Replaces the object held in both hands ("mod:/Models/Objects/" + name).
    void SetTwoHandedObject(const char16_t* name);
    // The object carried in the hands by its model name (empty for none), and letting it go.
    const BLWString& GetCarriedObjectName() const { return mTwoHandedModelName; }
    void ClearCarriedObject() { RemoveTwoHandedObject(); }
    void UpdateTwoHandedObjectTransform();
    // In the editor the equipment model comes back on the new model; bleeding is applied
    // again.
    bool LoadModel(const char* name) override;

    // ---- lifecycle and links (EPersonLifecycle.cpp) ----
    bool UpdateOnClient() override;
    // The entity's trace box lying on the ground (unless forced: once, and not for an
    // enclosed person); standing or, when running faster than 1.8, stretched in x.
    void SetLyingTraceBox(bool force);
    void RefreshTraceBox();
    // Riding along with a vehicle or a leader (the first taker stays until cleared).
    void SetInVehicle(bool flag, EGenericObject* taker);
    void ReleaseLedPerson();
    // Lets go of hose, equipment, carried, led and dragged objects and splits a stretcher
    // team before a fall.
    void ReleaseAll();
    // The open house at the position takes the person and its companions.
    EOpenHouse* UpdateContainingHouse();
    void RefreshMessagePoolFlag();
    // A random line of the person's pool; the shared empty text without one.
    const BLWString& GetRandomMessage() const;
    // Waits up to 4 seconds, then walks the escape path when fleeing, else the standard.
    void StartPathWalk();
    // While fire hurts a historic fire fighter standing still: after 2 seconds it walks
    // to its path's end and the mission shows the endangered hint.
    void UpdateHistoricRetreat(float damage);

    // A historic fire fighter whose health ran out: during a mission the camera turns to
    // it from 2000 away (steeply near the map's edge) unless it is already there.
    void FocusCameraOnPerson();
    // The dead look (EPersonCare.cpp).
    void PlayDeadAnimation();

    // ---- fields, in their declared order ----
    // Read by every step of a person, however idle it is: kept together, first, so that a
    // step of many persons touches few cache lines of each (the members may move freely;
    // the stored forms name each one).
    std::unique_ptr<PersonRoleInfo> mRole;
    ParticleEffect* mWaterEffect = nullptr;
    std::vector<DangerRecord> mDangerRecords;
    int32_t mLifeState = kHealthy;
    int32_t mEquipment = 0;
    float mScreamTimer = 0.0f;
    float mIdleTimer = -10.0f;
    float mHelpTimer = 0.0f;
    float mScreamDelay = -1.0f;
    int32_t mTransportVehicleId = -1; // by identifier, looked up at each use
    float mFleeStrength = 0.0f;
    int32_t mDangerReactionState = 0;
    uint8_t mContaminated[kContaminationKinds] = {0, 0, 0};
    uint8_t mInVehicle = 0;
    uint8_t mBeingTreated = 0;
    uint8_t mWaitForHitAnimation = 0;
    uint8_t mTimedBlock = 0;
    uint8_t mStatusFlag = 0;
    uint8_t mNoReact = 0;
    uint8_t mAiming = 0;
    // Blinded by a flash grenade: set by the stun action, cleared by it or, should the
    // action go early, by the person's own update once the game time passes mStunnedUntil
    // (seconds). Not saved: a loaded stun action sets them again.
    bool mStunned = false;
    float mStunnedUntil = 0.0f;

    float mHealth = 1000.0f;
    float mMaxHealth = 1000.0f;
    float mDangerHealthThreshold = 700.0f;
    float mLife = 1000.0f;
    float mMaxLife = 1000.0f;
    int32_t mInjuryReason = kReasonUnknown;
    float mResistance[kResistanceCount] = {};
    float mInjuredLifeDrain = 2.0f;
    float mContaminationLifeDrain = 2.0f;
    float mMedicateLifeGain = 10.0f;
    uint8_t mBleeding = 0;
    EFireObject* mFireObject = nullptr; // owned by the scene
    int32_t mFireObjectId = -1;
    uint8_t mUseDefaultMessagePool = 1;
    BLString mCustomMessagePool;
    VisBaseEntity_cl* mEquipmentEntity = nullptr;
    VisBaseEntity_cl* mTwoHandedEntity = nullptr;
    BLWString mTwoHandedModelName;
    // The vertex animation started on the equipment model ("closed" or "default") and
    // the configuration playing it (one reference; null when the model lacks it).
    BLString mEquipmentAnimation;
    VisAnimConfig_cl* mEquipmentAnimConfig = nullptr;
    // The hand bones "hand_r", "hand_l" of mHandBoneModel (-1 none).
    const VisModel_cl* mHandBoneModel = nullptr;
    int mHandBones[2] = {-1, -1};
    std::unique_ptr<EScreenMask> mContaminationIcon;
    std::unique_ptr<EScreenMask> mEscapeIcon;
    std::unique_ptr<EScreenMask> mThirdIcon;
    BLWString mStandardPathName;
    BLWString mEscapePathName;
    uint8_t mTreatmentAssigned = 0;
    uint8_t mTreated = 0;
    int32_t mTreatingPerson = 0;
    float mScreamInterval = 5.0f;
    // The containing open house by identifier (-1 none); the map reader leaves the read
    // identifier here for ResolveContainingHouse.
    int32_t mContainingHouseLink = -1;
    uint8_t mRagdollBloodSpotDone = 0;
    int32_t mTargetObjectId = -1;
    BLString mVoiceName;
    uint8_t mFoundByDog = 0;
    VisVector_cl mFleeDirection{0, 0, 0, 1.0f};
    int32_t mMovementClass = 2;
    float mTimedBlockEnd = 0.0f;
    std::unique_ptr<EScreenMask> mHealthBar;
    std::unique_ptr<EScreenMask> mHealthBarBackground;
    int32_t mTakerId = -1;
    int32_t mSpareCounter = 0;
    uint8_t mIsRescueDog = 0;
    int32_t mHoldCounter = 0;
    uint8_t mIdleAnimationPlaying = 0;
    // The next move animation starts from its beginning even when it is the one playing
    // (set when the person lets go of what it dragged). Not saved.
    bool mMoveAnimationAfresh = false;
    // What the hands held when the pistol was drawn, given back when it is holstered (0:
    // nothing to give back). Saved from kKeptValuesVersion on.
    int32_t mEquipmentBeforeWeapon = 0;
    bool mPlayAfresh = false;
    int32_t mUpgradeLevel = 0;
    uint8_t mHideEscapeIcon = 0;
    int32_t mRepairTargetId = -1;
    int32_t mTreatTargetId = -1;
    float mPatientSearchRadius = 1333.0f;
    // Set on a person overpowered in a fist fight while it stands still facing its
    // captor; every new animation it plays ends the pose. Saved, and in the sync record.
    uint8_t mHoldPose = 0;
    uint8_t mLyingBox = 0;
    uint8_t mHasMessages = 0;
    int32_t mFollowTargetId = -1;
    // The person this one is linked to (leads or is led by; 0 or less none) and its
    // status kinds; the link and status work fills them.
    int32_t mLinkedPersonId = -1;
    std::vector<int32_t> mStatusKinds;
    uint8_t mSavedNoReact = 0;
    RetreatTimer mRetreatTimer;
    uint8_t mCameraFocused = 0;
    uint8_t mHistoricDownReady = 0;
    // The person fighting this one (-1 none): it does not block its opponent's moves.
    int32_t mOpponentId = -1;
    // The freeplay mode's mark on the person (12: one of a riot's persons); 0 none. Saved
    // from kKeptValuesVersion on.
    int32_t mFreeplayMarker = 0;
    // Raised while a jump pad moves the person; never below 0.
    int32_t mJumpCounter = 0;
    // Raised by each rope, lifting or jump move that holds the person; never below 0.
    int32_t mSpecialMoveCounter = 0;
    void EndJump() { mJumpCounter = mJumpCounter > 0 ? mJumpCounter - 1 : 0; }
    void EndSpecialMove() { mSpecialMoveCounter = mSpecialMoveCounter > 0 ? mSpecialMoveCounter - 1 : 0; }
    // 1 while a helicopter's winch takes the person up, 2 once aboard (scripts may set
    // others, such as 5); 0 before. Saved from kKeptValuesVersion on.
    int32_t mEvacuationState = 0;
    // The hits recorded since the start of the fire cycle (GetInjury); not saved.
    std::vector<EInjuryRecord> mInjuries;
    // The last name played through the person's animation slot that its prototype has.
    BLString mAnimationName;
    // Set once the person came out of a map file.
    uint8_t mMapLoaded = 0;
    // A dying person (life state 2) with this mark still counts as living.
    uint8_t mRevival = 0;
    // The placeholder passenger a boat takes on with a towed object: no one to show or
    // to let out.
    uint8_t mPlaceholder = 0;
    // Values the scripts keep on the person and read back unchanged (saved from
    // kKeptValuesVersion on, with both counters, the evacuation state and the equipment
    // to give back after the pistol): value A,
    // the toggle state (1 on, 2 off, 0 never set), the phase, the reference identifier,
    // the speed factor and value B.
    int32_t mScriptValueA = 0;
    int32_t mToggleState = 0;
    int32_t mPhase = 0;
    int32_t mReferenceId = -1;
    float mSpeedFactor = 1.0f;
    int32_t mScriptValueB = 0;
    // Freeplay incidents of suicides, dogs and contamination: 1 while an incident drives
    // the person (2 once it let it go), the state the unit information bar shows (16: a
    // person at a window), the person's flags (1: lying on a railway track), and the
    // mark of a dog that an incident let loose. Saved from kIncidentMarksVersion on, with
    // the treatment time and the culprit mark below.
    int32_t mEventEngaged = 0;
    int32_t mInformationState = 0;
    int32_t mPersonFlags = 0;
    uint8_t mDogFlag = 0;
    // The seconds of treatment at the medication rate a wound still needs once the life is
    // full (a harmless animal bite sets it to 5); a treatment counts it down by its own rate
    // over that one and does not go on to the next patient before it reaches 0.
    float mTreatmentTime = 0.0f;
    // The culprit mark a crime event sets on its offender while he acts (the incidents'
    // event-engaged mark is mEventEngaged above).
    uint8_t mCulprit = 0;
    // The save body version from which a person's save part ends with the incidents' marks.
    static constexpr int kIncidentMarksVersion = 293;
    // The save body version from which the part ends with the values kept for moves,
    // scripts and the holstered pistol.
    static constexpr int kKeptValuesVersion = 297;
    // The save body version from which the part ends with the injury records of the hits
    // since their list was last emptied.
    static constexpr int kInjuryRecordsVersion = 299;
    // A hit of the kind (2 shot, 5 a vehicle's impact) with that strength from the
    // source. Outside the map bounds only kinds 3, 7 and 8 reach the person; the mission
    // hears of every hit first; a negative strength or a hurt person ends it there; kinds
    // 0, 2 and 3 injure.
    void ApplyImpact(int32_t kind, float strength, EGenericObject* source);

private:
    bool IsAimingAction() const;
    const EMessagePool* FindMessagePool() const;
    bool IsHistoricSquadMember() const;
    void GetHandPosition(int hand, VisVector_cl& position, VisMatrix3x3_cl* rotation);
    void Play(const char* name);
    void Play(const char* run, const char* walk, bool running);
    void PlayDrowning();
    void PlayPlainMove(bool running);
    void PlayPlainIdle();
    void ReleaseFollowers();
    void EndOwnFollow();
    void CountStatistic(bool died);
    // The persons' damage for a kill: more than the person can take.
    float KillDamage(int32_t reason) const;
};
