#include "Game/objects/EOpenHouse.h"

#include "Game/objects/prototypechild.h"
#include "Game/objects/prototypetypes.h"
#include "Game/scene/scene.h"
#include "app/Game.h"
#include "app/Helpers.h"
#include "platform/engine/vcollision.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/file.h"

bool EOpenHouse::WriteMapChunk(BLFile* file) {
    return EGenericObject::WriteMapChunk(file) && file->WriteU32(kMapChunkVersion);
}

bool EOpenHouse::ReadMapChunk(BLFile* file) {
    SerializeScope scope("OpenHouse");
    if (!EGenericObject::ReadMapChunk(file)) return false;
    uint32_t version = 0;
    if (!file->ReadU32(version)) version = 0;
    if (version > kMapChunkVersion) {
        ConPrintAndLog("?Invalid open house version");
        return false;
    }
    LoadModel(nullptr);
    if (EScene* scene = GetScene()) scene->AddActor(this, false);
    // The entrance follows the house's lock: locked doors open again when it is lifted.
    const bool locked = (mObjectFlags & kFlagLocked) != 0;
    if (const auto* prototype = dynamic_cast<const EPrototypeHouse*>(mPrototype)) {
        for (const auto& child : prototype->mDoors) {
            const auto* door = dynamic_cast<const EPrototypeDoor*>(child.get());
            if (!door || !door->mEntrance) continue;
            auto it = mDoorStates.find(door->mId);
            if (it == mDoorStates.end()) continue;
            if (locked)
                it->second = kDoorLocked;
            else if (it->second == kDoorLocked)
                it->second = kDoorClosed;
        }
    }
    const Game* game = Game::Current();
    if (game && game->IsFreeplay() && !(mObjectFlags & kFlagAccessible) && !locked)
        ConPrintAndLog("?Inaccessible open house at (%.0f / %.0f)", double(mPosition.x), double(mPosition.y));
    return true;
}

void EOpenHouse::EvictAll() {
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
        if (auto* person = dynamic_cast<EGenericObject*>(n->GetValue()))
            if (person->mContainingHouseId == mID) person->mContainingHouseId = -1;
}

void EOpenHouse::Open(bool withEntranceDoor) {
    if (mShownOpen) return;
    mShownOpen = true;
    (void)withEntranceDoor; // the entrance door opens with the door animations
}

void EOpenHouse::Close() {
    mShownOpen = false;
}

namespace {

const EPrototypeDoor* EntranceDoor(const EPrototype* prototype) {
    const auto* house = dynamic_cast<const EPrototypeHouse*>(prototype);
    int index = 0;
    return house ? house->GetEntranceDoor(index) : nullptr;
}

} // namespace

int32_t EOpenHouse::GetEntranceDoorId() const {
    const EPrototypeDoor* door = EntranceDoor(mPrototype);
    return door ? door->mId : 0;
}

bool EOpenHouse::IsEntranceLow() const {
    const EPrototypeDoor* door = EntranceDoor(mPrototype);
    return !door || door->mPosition.z < 100.0f;
}

bool EOpenHouse::IsEntranceLocked() const {
    const EPrototypeDoor* door = EntranceDoor(mPrototype);
    if (!door) return false;
    auto it = mDoorStates.find(door->mId);
    return it != mDoorStates.end() && it->second == kDoorLocked;
}

VisVector_cl EOpenHouse::GetEntrancePosition(bool outside) {
    const EPrototypeDoor* door = EntranceDoor(mPrototype);
    if (!door) {
        ConPrintAndLog("?open house has NO entrance door! (%.0f / %.0f)", double(mPosition.x),
                       double(mPosition.y));
        return VisVector_cl(mPosition.x, mPosition.y, mPosition.z, 1.0f);
    }
    return GetDoorFrontPosition(door->mId, outside);
}

VisVector_cl EOpenHouse::GetDoorPosition(int32_t id, const VisVector_cl& offset) {
    const auto* house = dynamic_cast<const EPrototypeHouse*>(mPrototype);
    const EPrototypeDoor* door = house ? house->FindDoorByID(id) : nullptr;
    if (!door) {
        ConPrintAndLog("?door not found in EOpenHouse::GetDoorPosition()");
        return VisVector_cl(0, 0, 0, 1.0f);
    }
    // The door centres come from the door parts' models; until the parts are built every
    // door turns about its record's origin.
    const VisVector_cl centre(0, 0, 0);
    VisVector_cl sum(0, 0, 0);
    int count = 0;
    for (const auto& child : house->mDoors) {
        const auto* member = dynamic_cast<const EPrototypeDoor*>(child.get());
        if (!member || (member != door && (door->mGroupId == 0 || member->mGroupId != door->mGroupId)))
            continue;
        if (!mDoorStates.count(member->mId)) continue;
        sum += member->mRotation * (offset + centre) + member->mPosition;
        ++count;
    }
    if (count == 0) return VisVector_cl(mPosition.x, mPosition.y, mPosition.z, 1.0f);
    const VisVector_cl local = sum / float(count);
    VisVector_cl world = mRotation * local + mPosition;
    world.w = 1.0f;
    return world;
}

EOpenHouse* FindOpenHouseAt(const VisVector_cl& point, bool wide) {
    EScene* scene = GetScene();
    if (!scene || scene->mOpenHouses.GetCount() == 0) return nullptr;
    const float up = wide ? 500.0f : 50.0f, down = wide ? 500.0f : 100.0f;
    VisCollisionToolkit_cl toolkit;
    toolkit.TraceLine(VisVector_cl(point.x, point.y, point.z + up),
                      VisVector_cl(point.x, point.y, point.z - down), 0xFFFFFFFFu, 0u);
    // Every hit, nearest first: the first open house's model wins.
    for (const VisTraceLineInfo_t& hit : toolkit.GetTraceInfoTable()) {
        if (!hit.detected || !hit.colliderEntity) continue;
        if (auto* house = dynamic_cast<EOpenHouse*>(scene->FindObjectByEntity(hit.colliderEntity)))
            return house;
    }
    return nullptr;
}
