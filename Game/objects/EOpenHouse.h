#pragma once
// A house that persons can enter (type 8192), built from an open-house prototype: its
// floor model with the ordinary children, one ceiling, walls and doors as part models.
// It keeps a state per door (closed, open, always open, locked) and turns its doors,
// knows who is inside, shows itself open (ceiling, upper storeys and their lights
// hidden, entrance open) while the player has reason to look in, carries the marks the
// rescue actions leave on it and can light its entrance.
//
// Bodies: EOpenHouse.cpp (parts, doors, positions), EOpenHouseDisplay.cpp (occupants,
// the open display, house lights, the update), EOpenHouseStored.cpp (map, save-game and
// network forms).

#include "Game/objects/EGenericObject.h"
#include "Game/objects/EPartAnimation.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

class EAnimationInfo;
class EObject;
class EPrototypeDoor;
class EPrototypeHouse;

// The state of one door of an open house.
struct EOpenHouseDoor {
    int32_t mDoorId = -1;
    int32_t mState = 1; // 1 closed, 2 open, 3 always open, 4 locked
    // x and y: the middle of the door model's box (door space); z 0.
    VisVector_cl mCentre{0, 0, 0, 1};
    // The turn of a door of type 0.
    EPartAnimation mAnimation;
};

class EOpenHouse : public EGenericObject {
public:
    explicit EOpenHouse(bool flag = false);
    ~EOpenHouse() override;

    static constexpr uint32_t kMapChunkVersion = 257;
    // Object flags: the entrance is locked; persons can get in.
    static constexpr uint32_t kFlagLocked = 0x2;
    static constexpr uint32_t kFlagAccessible = 0x40;
    // Persons with this flag never leave over a jump pad.
    static constexpr uint32_t kFlagStaysInside = 0x80000000u;
    // Approach kinds of the house: its entrance door, the parking place before a
    // window, the point outside the entrance, the nearest outside fire.
    static constexpr int kApproachEntranceDoor = 14;
    static constexpr int kApproachWindowParking = 18;
    static constexpr int kApproachOutsideEntrance = 22;
    static constexpr int kApproachOutsideFire = 26;
    // Door states.
    enum DoorState : int32_t { kDoorClosed = 1, kDoorOpen = 2, kDoorAlwaysOpen = 3, kDoorLocked = 4 };
    // Jump pad states.
    enum JumppadState : int32_t { kJumppadNone = 0, kJumppadPlaced = 1, kJumppadBlown = 2 };
    // Extinguishing keeps a burning house open for this many updates.
    static constexpr int32_t kExtinguishHold = 5;

    // ---- replaced operations ----
    // Save game: the generic part, then the parts, door states, persons inside and marks.
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    // The generic part, then the class version.
    bool WriteMapChunk(BLFile* file) override;
    // Versions from 258 on fail with "?Invalid open house version"; the house loads its
    // model, joins the scene and sets its entrance doors from its lock flag.
    bool ReadMapChunk(BLFile* file) override;
    void Hide() override;
    void Show() override;
    // The generic unconditional hide, then the parts and upper parts as Hide does.
    void ForceHide() override;
    // Kinds 14, 18, 22 and 26 are the house's own; the others the generic object's.
    VisVector_cl& GetApproachPosition(VisVector_cl& out, Actor* other, int kind, VisVector_cl* hint) override;
    void SetBurning(bool burning) override;
    int WriteNetState(EArchive& archive, int mode) override;
    void ReadNetState(EArchive& archive) override;
    // The generic children, then the door, wall and ceiling parts placed.
    void InitChildren() override;
    // The ordinary children again, then InitDoors.
    void RefreshChildStates() override;
    void MakeInvisible() override;
    // The generic removal, then the part entities.
    void DestroyEntity(bool keepWaitingPoint) override;
    void GetChildPosition(VisVector_cl& out, int childId) override;
    bool ApplyShaderEffects(std::vector<VCompiledTechnique*>& techniques, const char* technique) override;
    bool Update() override;
    bool UpdateOnClient() override;
    // The ordinary children, then the door parts, then the wall parts; 0 when none.
    int GetChildIdOfEntity(VisBaseEntity_cl* entity) override;

    // ---- doors (by the id of a prototype door record) ----
    // 1 → 2 with the opening turn (1.0 s) and the route finder told; other states stay.
    void OpenDoor(int32_t door);
    // 2 → 1 with the closing turn (0.8 s) and the route finder told.
    void CloseDoor(int32_t door);
    // The door and its group lose their models for good and stay open.
    void BreakDoor(int32_t door);
    // Opens (1 → 2) or closes (2 → 1) the door or its group and starts the turns.
    void PlayDoorAnim(int32_t door, bool open, float duration);
    bool IsDoorOpen(int32_t door) const;
    bool IsDoorAlwaysOpen(int32_t door) const;
    bool IsDoorLocked(int32_t door) const;
    // No door of the group (with a state) is turning; true for an unknown id.
    bool IsDoorIdle(int32_t door) const;
    // The door's turn has ended (the entering and leaving persons wait for it); a door
    // part without a model has nothing to turn and counts as finished.
    bool IsDoorAnimationFinished(int32_t door) const;
    // The first prototype door of the group; -1 when none.
    int32_t FindDoorByGroup(int32_t group) const;
    bool IsEntranceDoor(int32_t door) const;
    bool HasDoorChild(int32_t childId) const { return mDoorParts.count(childId) != 0; }
    bool HasWallChild(int32_t childId) const { return mWallParts.count(childId) != 0; }
    bool HasEntranceDoorChild() const;
    // The state of the door; 0 for a door without one.
    int32_t GetDoorState(int32_t door) const;
    // The door's point with the local offset in the world; a grouped door answers the
    // mean over the group's doors that have a state. A door without a state gives the
    // house position; an unknown id the origin, with a message.
    VisVector_cl GetDoorPosition(int32_t door, const VisVector_cl& offset);
    VisVector_cl GetDoorFrontPosition(int32_t door, bool outside) {
        return GetDoorPosition(door, VisVector_cl(outside ? 60.0f : -60.0f, 0, 0));
    }

    // The door's own middle (no offset), for the work done at it.
    VisVector_cl GetDoorCenter(int32_t door) { return GetDoorPosition(door, VisVector_cl(0, 0, 0)); }
    // The house's prototype has a door of that id.
    bool HasDoor(int32_t door) const;
    // Whether the value (a clicked part) names one of the house's doors; kinds of house
    // with doors of their own answer for those.
    virtual bool QueryDoor(int32_t value) const { return HasDoor(value); }
    // Broken down for good: BreakDoor.
    void DestroyDoor(int32_t door) { BreakDoor(door); }

    // The entrance: the prototype's first door with the entrance flag (id 0 when none).
    int32_t GetEntranceDoorId() const;
    // True without an entrance door or when it lies below height 100 in the house.
    bool IsEntranceLow() const;
    bool IsEntranceLocked() const;
    // 60 in front of (outside) or behind the entrance door; the house's own position, with
    // a message, for a prototype without one.
    VisVector_cl GetEntrancePosition(bool outside);

    // ---- parts ----
    // The door and wall parts made from the prototype's records, the ceiling made, and a
    // state for every door that has a part (the open ones opened at once).
    void InitDoors();
    void RemovePartEntities();
    // After loading: the upper parts hidden again when shown open, open doors snapped open.
    void RestoreDoorAnimations();
    // Every door's turn advanced by one step.
    void UpdateDoorAnimations();
    // In the editor with s_debug: the doors' outlines and the approach cross.
    void DebugDraw();
    static inline bool s_debug = false;

    // ---- persons inside (called by EPerson::SetContainingHouse) ----
    void AddSquadPerson(EGenericObject* person) { AddTo(mSquadPersons, person); }
    void RemoveSquadPerson(EGenericObject* person) { RemoveFrom(mSquadPersons, person); }
    void AddOtherPerson(EGenericObject* person) { AddTo(mOtherPersons, person); }
    void RemoveOtherPerson(EGenericObject* person) { RemoveFrom(mOtherPersons, person); }
    bool HasSquadInside() const { return !mSquadPersons.empty(); }
    bool HasNonSquadInside() const { return !mOtherPersons.empty(); }
    // Somebody injured waits at a window: the house names its window person (the second
    // person link) and keeps the link switched on.
    bool HasWindowInjured() const { return mHasSecondPerson && !mSecondPersonName.IsEmpty(); }
    // Every person inside is outside again (the scene removes the house).
    void EvictAll();
    void OnLeavingScene() final { EvictAll(); }
    // The persons that are not squad members leave over the jump pad, unless they may
    // not be interrupted, are simulated or carry kFlagStaysInside.
    void LeaveByJumppad(EGenericObject* jumppad);
    // Burning down: the healthy civilians and animals inside die.
    void KillOccupantsByFire();

    // ---- objects moving along with persons inside (their ids in mContainedIds) ----
    // Appended once; the list's storage grows by half its size when full.
    void AddObject(int32_t id) {
        if (std::find(mContainedIds.begin(), mContainedIds.end(), id) != mContainedIds.end()) return;
        if (mContainedIds.size() == mContainedIds.capacity())
            mContainedIds.reserve(mContainedIds.size() + std::max<size_t>(1, mContainedIds.size() / 2));
        mContainedIds.push_back(id);
    }
    void RemoveObject(int32_t id) {
        auto it = std::find(mContainedIds.begin(), mContainedIds.end(), id);
        if (it != mContainedIds.end()) mContainedIds.erase(it);
    }

    // ---- the open display ----
    bool IsOpenForPlayer(int player);
    // In active-player mode whether it is open for the current player, else shown open.
    bool IsShownOpen();
    // Shown open (upper parts hidden, entrance opened) while open for the local player,
    // else closed.
    void RefreshOpenState();
    void ShowOpen(bool openEntrance);
    void ShowClosed(bool closeEntrance);
    void ShowOpenHouse(bool open) final {
        if (open)
            ShowOpen(true);
        else
            ShowClosed(true);
    }
    void SetForcedOpen(bool forced, bool entrance, bool apply);
    // A scout's view into the house: open shows it opened; closing (close set) shows it
    // closed again unless the stored scan flag still holds it open.
    void SetScanView(bool open, bool scanFlag, bool close);
    // The ceiling, the children above the entrance storey and the lights high up.
    void SetUpperPartsVisible(bool visible);
    void RefreshIfShownOpen();
    // 0 off, 1 and 2 the two house lights at the entrance; other modes only stored.
    void SetHouseLight(int32_t mode);
    // Water on the house holds its opened view a few steps more while a fire still burns
    // in it (in a match or on a free map, where the view opens only for a reason).
    void KeepOpen() { mExtinguishCounter = kExtinguishHold; }

    // ---- the jump pad target of the prototype ----
    bool HasJumppadTarget() const;
    VisVector_cl GetJumppadTargetPosition() const;
    VisMatrix3x3_cl GetJumppadTargetRotation() const;

    // ---- members ----
    std::map<int32_t, EChildState> mWallParts;
    std::map<int32_t, EChildState> mDoorParts;
    EChildState mCeiling;
    bool mShownOpen = false;
    bool mLastRoofState = false;
    std::map<int32_t, EOpenHouseDoor> mDoorStates;
    bool mDoorsChanged = false;
    // The animations named "open", "close" and "closed" of the first animated door.
    std::unique_ptr<EAnimationInfo> mOpenAnimation;
    std::unique_ptr<EAnimationInfo> mCloseAnimation;
    std::unique_ptr<EAnimationInfo> mClosedAnimation;
    // Persons inside by identifier (squad members apart), looked up at each use.
    std::vector<int32_t> mSquadPersons;
    std::vector<int32_t> mOtherPersons;
    bool mForcedOpen = false;
    // The flag of the last SetScanView (not saved: a loaded scan sets it again).
    bool mScanView = false;
    bool mLadderInstalled = false;
    bool mBasketAtHouse = false;
    int32_t mLadderVehicle = -1;
    int32_t mJumppadState = kJumppadNone;
    int32_t mJumppadObject = 0;
    int32_t mHouseLightMode = 0;
    std::unique_ptr<EObject> mHouseLights[2];
    int32_t mExtinguishCounter = 0;

private:
    static void AddTo(std::vector<int32_t>& list, EGenericObject* person) {
        if (person && std::find(list.begin(), list.end(), person->mID) == list.end())
            list.push_back(person->mID);
    }
    static void RemoveFrom(std::vector<int32_t>& list, EGenericObject* person) {
        if (!person) return;
        auto it = std::find(list.begin(), list.end(), person->mID);
        if (it != list.end()) list.erase(it);
    }
    const EPrototypeHouse* HousePrototype() const;
    // The door record and the records of its group with a state, in record order.
    std::vector<const EPrototypeDoor*> DoorGroup(const EPrototypeDoor& door) const;
    // Makes or places the part entities of one record list.
    void CreatePartModels(const std::vector<std::unique_ptr<EPrototypeChild>>& records,
                          std::map<int32_t, EChildState>& parts);
    void PlacePartModels(const std::vector<std::unique_ptr<EPrototypeChild>>& records,
                         std::map<int32_t, EChildState>& parts);
    void BuildCeiling(bool create);
    // The door's turn (or its model's animation) towards open or closed.
    void MoveDoor(const EPrototypeDoor& door, EOpenHouseDoor& state, bool open, float duration);
    // Each door's turn holds its part's entity (none for a broken door).
    void BindDoorEntities();
    void SetPartsVisible(bool visible);
    EObject* MakeHouseLight(int index);
};
