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
