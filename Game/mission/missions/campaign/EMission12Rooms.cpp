/*
 * Answers which scene objects are covers of this mission's rooms and where a unit should go to
 * enter one, using the same mRooms list whose covers the room triggers hide.
 */
#include "Game/mission/missions/campaign/EMission12.h"

#include "Game/objects/EGenericObject.h"
#include "Game/scene/actor.h"
#include "Game/state/Game.h"
#include "platform/engine/vmath.h"

bool EMission12::IsRoomCover(const EGenericObject* object) const {
    if (!object || object->GetType() != kActorObject) return false;
    for (const Room& room : mRooms)
        if (room.mCover == object) return true;
    return false;
}

VisVector_cl EMission12::GetRoomEntryPosition(const EGenericObject* object) const {
    if (!object) return VisVector_cl(0, 0, 0, 1.0f);
    VisVector_cl at = object->mPosition;
    if (object->GetType() == kActorObject) {
        for (const Room& room : mRooms) {
            if (room.mCover != object) continue;
            // The entry point wins over the trigger. With neither, or for an object that covers no
            // room, the object's own position is used.
            if (room.mEntry)
                room.mEntry->GetPosition(at);
            else if (room.mTrigger)
                room.mTrigger->GetPosition(at);
            break;
        }
    }
    // The floor below a point 150 above it.
    Game::PutOnFloor(at);
    at.w = 1.0f;
    return at;
}
