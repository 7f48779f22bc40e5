#pragma once
// A house that persons can enter (type 8192). For now its kind, the eviction of its
// occupants when it leaves the scene and the persons it was told about, by identifier
// (squad members and others apart); the occupant display arrives with open houses.

#include "Game/objects/EGenericObject.h"

#include <algorithm>
#include <map>
#include <vector>

class EOpenHouse : public EGenericObject {
public:
    EOpenHouse() : EGenericObject(kActorOpenHouse) {}

    static constexpr uint32_t kMapChunkVersion = 257;
    // Object flags: the entrance is locked; persons can get in.
    static constexpr uint32_t kFlagLocked = 0x2;
    static constexpr uint32_t kFlagAccessible = 0x40;
    // The generic part, then the class version.
    bool WriteMapChunk(BLFile* file) override;
    // Newer versions fail with "?Invalid open house version"; the house loads its model,
    // joins the scene and sets its entrance doors from its lock flag.
    bool ReadMapChunk(BLFile* file) override;

    // Every person of the scene recorded as inside this house is outside again
    // (containing house -1). The house keeps no occupant lists of its own yet, so the
    // persons' own records are the ones cleared.
    void EvictAll();

    void AddSquadPerson(EGenericObject* person) { AddTo(mSquadPersons, person); }
    void RemoveSquadPerson(EGenericObject* person) { RemoveFrom(mSquadPersons, person); }
    void AddOtherPerson(EGenericObject* person) { AddTo(mOtherPersons, person); }
    void RemoveOtherPerson(EGenericObject* person) { RemoveFrom(mOtherPersons, person); }

    // Doors: 1 closed, 2 open, 3 always open, 4 locked. Open: 2 or 3; false for a door
    // without a state.
    enum DoorState : int32_t { kDoorClosed = 1, kDoorOpen = 2, kDoorAlwaysOpen = 3, kDoorLocked = 4 };
    bool IsDoorOpen(int32_t door) const {
        auto it = mDoorStates.find(door);
        return it != mDoorStates.end() && (it->second == kDoorOpen || it->second == kDoorAlwaysOpen);
    }
    // The entrance: the prototype's first door with the entrance flag (id 0 when none).
    int32_t GetEntranceDoorId() const;
    // True without an entrance door or when it lies below height 100 in the house.
    bool IsEntranceLow() const;
    bool IsEntranceLocked() const;
    // 60 in front of (outside) or behind the entrance door; the house's own position, with
    // a message, for a prototype without one.
    VisVector_cl GetEntrancePosition(bool outside);
    // The door's point with the local offset in the world; a grouped door answers the
    // mean over the group's doors that have a state. A door without a state gives the
    // house position; an unknown id the origin, with a message.
    VisVector_cl GetDoorPosition(int32_t door, const VisVector_cl& offset);
    VisVector_cl GetDoorFrontPosition(int32_t door, bool outside) {
        return GetDoorPosition(door, VisVector_cl(outside ? 60.0f : -60.0f, 0, 0));
    }

    // Shows the house open for viewing (once; with the entrance door when asked), and
    // closed again.
    void Open(bool withEntranceDoor);
    void Close();
    // Asked when persons or dragged objects move in or out; the open look that depends on
    // them comes with the open houses' display, until then the requests are counted.
    void RefreshOpenState() { ++mOpenStateRefreshes; }
    int mOpenStateRefreshes = 0;

    std::vector<int32_t> mSquadPersons;
    std::vector<int32_t> mOtherPersons;
    // The wall and door parts by child id (the part models are made with the open-house
    // structure) and the door states by door id.
    std::map<int32_t, EChildState> mWallParts;
    std::map<int32_t, EChildState> mDoorParts;
    std::map<int32_t, int32_t> mDoorStates;
    bool mShownOpen = false;

private:
    static void AddTo(std::vector<int32_t>& list, EGenericObject* person) {
        if (person && std::find(list.begin(), list.end(), person->mID) == list.end())
            list.push_back(person->mID);
    }
    static void RemoveFrom(std::vector<int32_t>& list, EGenericObject* person) {
        if (person) list.erase(std::remove(list.begin(), list.end(), person->mID), list.end());
    }
};

// The open house whose model a trace straight down at the point meets (from 50 above to
// 100 below; 500 and 500 with wide), else null.
EOpenHouse* FindOpenHouseAt(const VisVector_cl& point, bool wide);
