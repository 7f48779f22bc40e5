#pragma once
// Campaign mission 12. So far only its rooms: each room of the main house is covered by
// a plain object that the player clicks to send a unit in ("M12EnterRoom"); the unit
// walks to the room's entry point. The rest of the mission comes with the campaign.

#include "Game/mission/EMission.h"

#include <vector>

class Actor;
class EGenericObject;

class EMission12 : public EMission {
public:
    // The scene actors of one room; none of them is owned by the mission.
    struct Room {
        EGenericObject* mCover = nullptr; // the plain object clicked to enter the room
        Actor* mTrigger = nullptr;        // the room's trigger
        Actor* mEntry = nullptr;          // the room's entry point (may be absent)
    };

    EMission12() { SetMissionIndex(12); }

    // The object is a plain object covering one of the rooms; false for null.
    bool IsRoomCover(const EGenericObject* object) const;
    // Where a unit enters the room the object covers: the entry point's position, else the
    // trigger's; for any other object its own position; lifted onto the floor from 150
    // above. The origin for null.
    VisVector_cl GetRoomEntryPosition(const EGenericObject* object) const;

    std::vector<Room> mRooms;
};
