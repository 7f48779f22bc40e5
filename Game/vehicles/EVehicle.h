#pragma once
// A vehicle (type 8): fire engines, ambulances, police and relief vehicles, boats,
// helicopters, drones, civil cars, buses and trains. What all of them share lives here:
// seats and transport places holding persons by identifier, health and the wreck state,
// the own fire object, doors, wheels and superstructures as child models, the nod of
// the body after a stop, and the vehicle-kind controller (kinds/EVehicleKind.h) that
// gives a type code its special behaviour.
//
// Bodies by aspect: EVehicleObject.cpp (construction, type, seats, update, the
// object's operations), EVehicleParts.cpp (doors, wheels, placement and the nod),
// EVehicleDamage.cpp (damage, smoke, explosion and wrecks), EVehicleSignals.cpp
// (sirens, lights, the number badge and health bar, trains), EVehicleCrew.cpp (crew,
// arrival, return and approach positions), EVehicleStored.cpp (map chunk, save part and
// sync record).

#include "Game/objects/EGenericObject.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

class EAnimationController;
class EAnimationInfo;
class EFireObject;
class EPartAnimation;
class EPerson;
class EPrototypeChild;
class EPrototypeDoor;
class EPrototypeVehicle;
class EVehicleKind;
class EScreenMask;
class ParticleEffect;

class EVehicle : public EGenericObject {
public:
    // Object flag 0x1: a person is trapped inside (named by mEnclosedPersonName).
    static constexpr uint32_t kFlagEnclosedPerson = 0x1;
    // The most seats (and, apart, transport places) a vehicle can have.
    static constexpr int32_t kMaxPlaces = 256;

    // From a vehicle prototype; flag marks a copy that runs no game side effects.
    EVehicle(EPrototype* prototype, bool flag);
    // The factory's form, before a stored form fills it in.
    explicit EVehicle(bool flag = false);
    ~EVehicle() override;

    // Vehicles alive in the program.
    static int32_t GetLivingCount();

    // ---- type and controller ----
    // Creates the base controller, then the prototype's one; seats, places and the
    // values the prototype gives.
    virtual void InitVehicle();
    // Installs the controller of a type code (see EVehicleKind::Create). The present code
    // changes nothing; a code without a class of its own keeps the controller under the
    // new code.
    void SetVehicleType(int32_t code);
    int32_t GetVehicleType() const final;
    EVehicleKind* GetKind() const { return mKind.get(); }
    bool HasVehicleKind() const final { return mKind != nullptr; }
    // Codes 0 and 25 to 29 (traffic, taxis, buses, driver and getaway cars, the TV
    // helicopter).
    bool IsCivilVehicle() const;
    bool IsSquadUnit() final { return !IsCivilVehicle(); }
    // A squad vehicle, neither wrecked nor down to a tenth of its health.
    bool IsOcclusionTestable() override;
    static bool IsCivilCode(int32_t code) { return code == 0 || (code >= 25 && code <= 29); }
    bool IsHelicopter() const final;
    bool IsDrone() const final;
    // A boat transporter (13) with its boat on board.
    bool CarriesItsBoat() const;
    // A bridge layer that is neither at work on an install point nor done with its one
    // bridge (false for every other vehicle).
    bool IsFreeBridgeLayer() const;
    bool IsHistoricTLF() const { return GetVehicleType() == 30; }

    // Standing on the floor: the floor under the vehicle is at least the bottom of its box
    // less 15 (a landed helicopter). The scene's floor height, or the ground's outside a
    // scene. The controller's IsOnGround asks this.
    bool IsOnGround() const final;
    bool AreLightsOff() const { return mLightsOff; }

    // ---- damage, smoke, explosion and wrecks (EVehicleDamage.cpp) ----
    // Damage by type (1 direct, 2 shot, 3 and 7 heat, 4 halt, 10 killing shot); outside
    // the map boundary only heat counts.
    void ApplyEffect(int kind, float amount, Actor* source) override;
    // Positive amounts take health (cause 1: direct damage); negative ones are water on
    // the smoke of a defective vehicle.
    void ChangeHealth(float amount, int cause);
    void ApplyPendingDamage();
    // Defective: no commands, occupants leave, the smoke starts; off only stops the smoke.
    void SetDefective(bool on);
    void StartSmoke();
    void StopSmoke();
    void UpdateSmokeEffect();
    // Burns while defective or while a fire child burns.
    bool IsBurning() { return IsAnyFireChildBurning(); }
    // The full explosion; false when the mission refuses it or for a wreck.
    bool Explode() override;
    // What a client shows of its host's explosion.
    bool ExplodeOnClient();
    // A wreck at once: no effect, sound, jump or blast.
    void MakeWreck();
    bool IsWreck() const override { return mWreck; }
    int32_t GetVoiceNumber() const final { return mVoiceNumber; }
    bool IsQueuedOnPath(const EPath* path) const final;
    bool NeedsRepair() const final {
        return !mDefective && !mRepairing && !IsCivilVehicle() && mMaxHealth > mHealth &&
               mHealth > 0.1f * mMaxHealth;
    }
    void LoadWreckModel();
    void SetWreckInEditor(bool on);
    // The historic engine's watch over being hurt while standing still.
    void WatchEndangered(float amount);
    bool IsEndangeredDelayOver() const;
    void PlayEndangeredHint();
    void StartHistoricBreakdown();
    bool IsJumping() const final { return mJumping; }

    // ---- sirens, lights, badge and trains (EVehicleSignals.cpp) ----
    void PlaySiren(float seconds);
    void PlaySirenOnce() { PlaySiren(0.0f); }
    void UpdateSirenSound();
    // Lights switched off: such a vehicle does not count as queued traffic on a path.
    void SetLightsOff(bool off);
    // The turntable ladder's basket cannon (6) or the water cannon's search for fires by
    // itself (8, 10, 11, 30); nothing for other kinds.
    void SetCannonEnabled(bool on);
    void SetBrakeLights(bool on) override;
    void UpdateBrakeLights();
    void SetHazardLights(bool on);
    void SetVoiceNumber(int32_t number);
    // The scene's next number for this vehicle, badge and all; and the number given back.
    void TakeVoiceNumber();
    void GiveBackVoiceNumber();
    // Called by the scene once per frame: the badge, the health bar and the progress bar.
    void DrawOverlay();
    // The badge, the health bar and the progress bar put away, for a frame that shows
    // nothing of the world.
    void HideOverlay();
    EScreenMask* GetNumberMask(int index) const { return mNumberMasks[index].get(); }
    EScreenMask* GetHealthBar() const { return mHealthBar.get(); }
    EScreenMask* GetHealthBarFrame() const { return mHealthBarFrame.get(); }
    EScreenMask* GetBadgeLine() const { return mBadgeLine.get(); }
    bool AttachWagon(EGenericObject* object);
    bool DetachWagon(EGenericObject* object);
    int32_t GetWagonCount() const { return int32_t(mWagons.size()); }
    void StopTrain();

    // ---- seats and transport places (person identifiers, 0 = free) ----
    // Hides the person and makes this its vehicle; false when all seats are taken.
    bool AddPassenger(EGenericObject* person);
    // Shows the person again and clears its vehicle; false when it holds no seat.
    bool RemovePassenger(EGenericObject* person);
    int32_t GetPassengerSeat(const EGenericObject* person) const;
    int32_t GetPassengerCount() const;
    int32_t GetFreePassengerCount() const { return mPassengerCapacity - GetPassengerCount(); }
    // As the seats; the running mission hears of the person first.
    bool AddTransport(EGenericObject* person);
    bool RemoveTransport(EGenericObject* person);
    int32_t GetTransportCount() const;
    int32_t GetFreeTransportCount() const { return mTransportCapacity - GetTransportCount(); }
    // New number of zeroed entries (0 to kMaxPlaces); unless clear, the first identifiers
    // that fit stay.
    void SetPassengerCapacity(int32_t count, bool clear);
    void SetTransportCapacity(int32_t count, bool clear);
    int32_t GetPassengerCapacity() const { return mPassengerCapacity; }
    int32_t GetTransportCapacity() const { return mTransportCapacity; }
    bool HasHealerPassenger() const;
    bool HasRescueDogTransport() const;
    // The trapped person, while flag 0x1 is set and a person of that name exists.
    EPerson* GetEnclosedPerson() const;
    bool HasEnclosedPerson() const {
        return (mObjectFlags & kFlagEnclosedPerson) && !mEnclosedPersonName.IsEmpty();
    }

    // ---- crew, arrival and return (EVehicleCrew.cpp) ----
    // Mans the vehicle from its catalogue unit's crew (the mission may change the list).
    void CreateCrew();
    bool IsCrewCreated() const { return mCrewCreated; }
    // At mission start: from the start or entry point to the home position.
    void EnterFromStartPoint();
    void ReturnToBase();
    // The path the map or a spawn point stored (mStandardPath) taken up again; such a
    // vehicle then moves in the class of spawned traffic unless it is a boat's (5 or 6).
    void RestoreSpawnPath();
    // The prototype file tried when a crew member's is missing: "_upgraded2" before a
    // trailing "_m" or "_f" of the name, else before the extension.
    static BLWString UpgradedCrewPrototype(const BLWString& path);
    bool IsReturningToBase() const { return mReturningToBase; }
    const VisVector_cl& GetDestination() const { return mHomePosition; }
    // Where a unit stands to carry out a command of the kind on the vehicle: at a door of
    // the kind's action type, at the front, beside it, at the rear, at a free hose
    // connector, at the controller's object or point; other kinds as any object. A person
    // takes the nearest free spot there. The direction is (0, 1, 0), towards the front for
    // kind 7.
    VisVector_cl& GetApproachPosition(VisVector_cl& out, Actor* unit, int kind,
                                      VisVector_cl* direction) override;

    // ---- driving (told by the movement actions) ----
    // Engine and driving state on as a movement action starts the vehicle.
    void OnStartDriving() { mDriving = true; }
    // ... and off as it stops it; helicopters, drones, types 10, 12 and 30 and vehicles of
    // the water classes (boat 5, ship 6) keep driving.
    void OnStopDriving() {
        const int32_t t = GetVehicleType();
        const int32_t c = GetTerrainClass();
        if (IsHelicopter() || IsDrone() || t == 10 || t == 12 || t == 30 || c == 5 || c == 6) return;
        mDriving = false;
    }
    bool IsDriving() const { return mDriving; }
    // The siren on as a movement starts: one pass of the sample, left alone while it still
    // plays (a vehicle that keeps re-routing does not restart it).
    void StartSiren() {
        ++mSirenRequests;
        PlaySiren(0.0f);
    }
    int32_t GetSirenRequests() const { return mSirenRequests; }

    // ---- the object's operations ----
    void OnAddedToScene() override;
    void Hide() override;
    void Show() override;
    void OnSaveGameLoaded() override;
    // The map form (EVehicleStored.cpp): the generic part, then class version 272 and the
    // vehicle's own fields. Older versions read what they carry; only the generic part
    // fails the read.
    bool WriteMapChunk(BLFile* file) override;
    bool ReadMapChunk(BLFile* file) override;
    // The save part (no class version; the siren file from archive version 279) and the
    // sync record of change flags and values; counts are bounded by what remains.
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int WriteNetState(EArchive& archive, int mode) override;
    void ReadNetState(EArchive& archive) override;
    void InterpolateNetState() override;
    void InitChildren() override;
    void RefreshChildStates() override;
    void UpdateFromPhysics() override;
    void EnablePhysics() override;
    void DestroyEntity(bool keepWaitingPoint) override;
    void GetChildPosition(VisVector_cl& out, int childId) override;
    bool IsAnyFireChildBurning() override;
    void ApplyPlacement(VisVector_cl& position, VisMatrix3x3_cl& rotation) override;
    bool Update() override;
    bool UpdateOnClient() override;
    int GetChildIdOfEntity(VisBaseEntity_cl* entity) override;
    void UpdateChildTransforms(const VisVector_cl& delta) override;
    void UpdateSmoothedTransform(float frameTime) override;
    void AdvanceWaterJets() override;
    void Vanish() override;
    bool HasFireChildren() override { return true; }
    float GetMaxFireLevel() override;
    void RemoveAttachedObjects() override;
    void RefreshLights(bool force = false) override;
    void SetSwayFlag() override;
    void ClearSwayFlag() override;
    void SetPathByNameW(const char16_t* name, bool forward, float speed) override;
    void SetPathByName(const char* name, bool forward, float speed) override;
    void SetPath(EPath* path, bool forward, float speed, bool clear) override;
    void ChangePrototype(const char16_t* path) override;
    void DrawDebugOverlay() override;
    float GetSpeed() override;

    // ---- parts: doors, wheels, superstructures ----
    void PlaceWheels();
    void ClearPartStates();
    void SetDoorModels(const char* modelName);
    // Opens (closes) the door of that action type nearest to near (the first without
    // one), with its whole group; a console message when no door has that type.
    // Whether the prototype has a door of the action type (1 equipment, 2 crew, 3 back).
    bool HasDoorOfType(int32_t actionType) const { return FindDoor(actionType, nullptr, nullptr) != nullptr; }
    void PlayAnimOpenDoor(int32_t actionType, float speed, EGenericObject* near);
    void PlayAnimCloseDoor(int32_t actionType, float speed, EGenericObject* near);
    void PlayAnimOpenDoorByName(const BLWString& name, float speed, EGenericObject* near);
    void PlayAnimCloseDoorByName(const BLWString& name, float speed, EGenericObject* near);
    // The nod of the body after a stop.
    void StartNod();
    void EndNod();
    bool IsNodding() const { return mNodding; }
    // The vehicle as it was last moved by UpdateChildTransforms: its controller's answer.
    bool GetLastChildTransformResult() const { return mLastChildTransformResult; }

    // ---- members ----
    std::map<int32_t, EChildState> mDoorStates;
    std::map<int32_t, EChildState> mWheelStates;
    std::map<int32_t, EChildState> mSuperstructureStates;
    std::vector<int32_t> mPassengers;
    int32_t mPassengerCapacity = 0;
    std::vector<int32_t> mTransports;
    int32_t mTransportCapacity = 0;
    int32_t mTrainSound = -1;
    int32_t mFireObjectId = -1;
    float mHealth = 5000.0f;
    float mMaxHealth = 5000.0f;
    // Seconds a repair takes as the scripts set it (never below 0.01, so the repair
    // progress never divides by zero) and the scripts' sound switch (saved from
    // kKeptValuesVersion on).
    float mRepairDuration = 1.0f;
    int32_t mSoundFlag = 1;
    float mShotResistance = 0.0f;
    // Seconds since the vehicle became a wreck (the damage work counts it; 0 until then).
    float mWreckTime = 0.0f;
    // The door models' own "open", "close" and "closed" sequences, as playable records,
    // and the controllers that play them.
    std::map<int32_t, std::unique_ptr<EAnimationInfo>> mOpenSequences;
    std::map<int32_t, std::unique_ptr<EAnimationInfo>> mCloseSequences;
    std::map<int32_t, std::unique_ptr<EAnimationInfo>> mClosedSequences;
    std::map<int32_t, std::unique_ptr<EAnimationController>> mDoorControllers;
    // A door moved by its model's sequences keeps in its child state's value whether it
    // stands open: the saved form has that value but no place of a sequence, so a loaded
    // game poses such a door at the end of its "open" sequence again.
    static constexpr int32_t kSequenceDoorOpen = 1;
    float mNodTime = 0.0f;
    BLWString mStandardPath;
    BLWString mEscapePath;
    bool mLightsOff = true;
    bool mDefective = false;
    // A car the free play staged an accident with (the copy an accident or a fallen tree
    // works on); it is the event's, not the traffic's.
    bool mAccident = false;
    VisMatrix3x3_cl mWheelSpinPositive;
    VisMatrix3x3_cl mWheelSpinNegative;
    std::map<VisBaseEntity_cl*, uint8_t> mWheelClasses;
    bool mRemoveAfterExplosion = false;
    bool mOutOfService = false;
    float mSmokeLevel = 0.0f;
    float mSmokeLevelDuration = 1.5f;
    // Stores the duration; below 0.01 it is stored as 0.01.
    void SetSmokeLevelDuration(float value) { mSmokeLevelDuration = value < 0.01f ? 0.01f : value; }
    // The number the player calls the vehicle by (1 to 99), -1 none.
    int32_t mVoiceNumber = -1;
    VisVector_cl mHomePosition{0, 0, 0, 1};
    VisMatrix3x3_cl mHomeRotation;
    Actor* mStartEntryPoint = nullptr;
    int32_t mStartEntryPointId = -1;
    float mArrivalDelay = 0.0f;
    float mReturnDelay = 0.0f;
    // Waits hidden at its start point until the mission brings it in.
    bool mWaitForMission = false;
    // Brought in by the mission from its waiting (a replacement), not one that drove in
    // from its start point with the squad.
    bool mBroughtIn = false;
    float mMaxSteerAngle = 45.0f;
    float mEndangeredStart = 0.0f;
    float mEndangeredDelay = 2.0f;
    bool mHistoricBreakdown = false;
    bool mHistoricLost = false;
    int32_t mEventId = -1;
    // Offenders of the freeplay: damage leaves a vehicle with this flag untouched (a
    // saboteur passes it over), and the seconds a sabotaged vehicle has left before it
    // blows up (-1 none), counted down while it smokes. Saved from kIncidentMarksVersion on.
    bool mIgnoreDamage = false;
    float mExplosionCountdown = -1.0f;
    static constexpr int kIncidentMarksVersion = 293;
    static constexpr int kKeptValuesVersion = 297;
    // The damage smoke and the explosion that stays on the wreck, and their names.
    ParticleEffect* mSmokeEffect = nullptr;
    ParticleEffect* mExplosionEffect = nullptr;
    BLString mSmokeEffectName;
    BLString mExplosionEffectName;
    std::vector<float> mSmokeLayerRates;
    float mJumpBaseZ = 0.0f;
    float mJumpTime = 0.0f;
    float mSirenTime = 0.0f;
    BLWString mSirenFile;
    // First digit, second digit, voice icon, background.
    std::unique_ptr<EScreenMask> mNumberMasks[4];
    std::unique_ptr<EScreenMask> mHealthBar;
    std::unique_ptr<EScreenMask> mHealthBarFrame;
    // The thin line from the vehicle up to its badge: an overlay of the badge's own order,
    // so the interface and the cinema bars cover it as they cover the badge.
    std::unique_ptr<EScreenMask> mBadgeLine;

    // Steps of the update.
    void UpdateTrain();
    void UpdateSmoke();
    void UpdateHazardLights();
    void UpdateRepair();

    // Read by every step of a vehicle, however idle it is: kept together, last, beside its
    // kind (the first member after them), so that a step of many vehicles touches few
    // cache lines of each (the members may move freely; the stored forms name each one).
    std::vector<std::pair<int32_t, VisVector_cl>> mWagons;
    EFireObject* mFireObject = nullptr;
    std::map<int32_t, std::unique_ptr<EPartAnimation>> mDoorAnimations;
    float mPendingDamage = 0.0f;
    float mBrakeLightTime = 0.0f;
    int32_t mSirenSound = -1;
    bool mRepairing = false;
    // Set when the vehicle has exploded: a burnt-out wreck.
    bool mWreck = false;
    bool mNodding = false;
    bool mSmoking = false;
    bool mHazardLights = false;
    bool mJumping = false;

private:
    // The smoke's place: 0.4 of the box length ahead, at the box top.
    VisVector_cl SmokePosition() const;
    // The entity's model box about the vehicle's position (the world box moved there when
    // the entity has none).
    VisBoundingBox_cl LocalBox() const;
    // The steps Explode, ExplodeOnClient and MakeWreck share.
    void BecomeWreck(bool client);
    void FreeWreckParts();
    void CountOccupantsLost(bool hooks);
    void LeaveScorchMark();
    void UpdateJump(float frameTime);
    // The prototype as a vehicle prototype; null for another class or none.
    EPrototypeVehicle* VehiclePrototype() const;
    void SetDefaults();
    // The unit catalogue's speed for the prototype (divided by 9) in a running game for
    // a vehicle of a non-zero code, else 15.
    void ApplyCatalogueSpeed();
    // Removes the persons of one list from the scene (slot 68).
    void RemoveOccupants(std::vector<int32_t>& ids, bool transported);
    // Children of one record list into their states.
    void SyncPartStates(const std::vector<std::unique_ptr<EPrototypeChild>>& records,
                        std::map<int32_t, EChildState>& states);
    void PlacePartStates(const std::vector<std::unique_ptr<EPrototypeChild>>& records,
                         std::map<int32_t, EChildState>& states);
    void SetPartsVisible(bool visible);
    void FitFireObject();
    EPrototypeDoor* FindDoor(int32_t actionType, const BLWString* name, EGenericObject* near) const;
    void PlayDoor(EPrototypeDoor* door, float speed, bool open);
    // The sequence doors a loaded game had open shown open again.
    void RestoreSequenceDoors();
    void QueueDoorEvent(int32_t type, int32_t actionType, const BLWString* name, float speed,
                        EGenericObject* near);

    std::unique_ptr<EVehicleKind> mKind;
    bool mDriving = false;
    int32_t mSirenRequests = 0;
    bool mReturningToBase = false;
    bool mCrewCreated = false;
    bool mLastChildTransformResult = true;
};
