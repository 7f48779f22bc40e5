/*
 * Two door actions: one lets a unit open a door of an open house, the other runs on the house
 * itself and breaks the door down. Opening is decided in a single Update, which finishes whether
 * the door opens or not. Splintering does its work on the first Update, while the timer is still
 * 0, and then only counts time so that the particle effect stays alive until the action is
 * destroyed. Both save their fields after the base part, and loading must read them in the same
 * order.
 */
#include "Game/actions/equipment/Doors.h"

#include "Game/actions/PushAction.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/scene/scene.h"
#include "Game/sound/soundplayer.h"
#include "re_dodeziz/console/console.h"

#include <vector>

const char EActionOpenDoor::kClassName[] = "EActionOpenDoor";
const char EActionDoorSplinter::kClassName[] = "EActionDoorSplinter";

namespace {

// The manager is asked first whether it still holds the effect, so a pointer to one it has already
// dropped is not destroyed again. The caller's pointer ends up null either way, which makes a
// second call harmless.
void DoorsDestroyEffect(ParticleEffect*& effect) {
    if (effect && ParticleManager::Exists() && ParticleManager::Instance().HoldsEffect(effect))
        ParticleManager::Instance().DestroyEffect(effect);
    effect = nullptr;
}

} // namespace

// ---- EActionOpenDoor ----

bool EActionOpenDoor::Init(EGenericObject* owner, EGenericObject* house, int32_t door) {
    if (!EAction::Init(owner) || !house) return false;
    // The id is kept instead of the pointer: it can be saved, and a house that has disappeared by
    // the time of Update simply is not found.
    mHouseId = house->mID;
    mDoor = door;
    return true;
}

int32_t EActionOpenDoor::Update() {
    EScene* scene = GetScene();
    auto* house = scene ? dynamic_cast<EOpenHouse*>(scene->FindOpenHouse(mHouseId)) : nullptr;
    if (!house || !mOwner) return kActionFinished;
    // Measured to the centre of the chosen door, not to the house, so a unit beside a large house
    // can still be too far away.
    const float distance = mOwner->GetDistanceToPoint(house->GetDoorCenter(mDoor));
    if (distance > kMaxDistance) {
        ConPrint("?door is too far away (%.2f)!", double(distance));
        return kActionFinished;
    }
    if (house->IsDoorLocked(mDoor)) {
        ConPrint("door is locked!");
        return kActionFinished;
    }
    house->OpenDoor(mDoor);
    return kActionFinished;
}

EActionInfo& EActionOpenDoor::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mHouseId);
    info.Data1.SetInt(mDoor);
    return info;
}

bool EActionOpenDoor::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mHouseId);
    archive.Write(mDoor);
    return true;
}

bool EActionOpenDoor::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && archive.Read(mHouseId) > 0 && archive.Read(mDoor) > 0;
}

EAction* EGenericObject::PushActionOpenDoor(int32_t mode, EGenericObject* house, int32_t door) {
    return PushActionOf<EActionOpenDoor>(*this, mode, PushPhysics::kRefuse, house, door);
}

// ---- EActionDoorSplinter ----

EActionDoorSplinter::~EActionDoorSplinter() {
    DoorsDestroyEffect(mEffect);
}

bool EActionDoorSplinter::Init(EGenericObject* owner, int32_t door) {
    if (!EAction::Init(owner)) return false;
    mDoor = door;
    mTimer = 0.0f;
    return true;
}

int32_t EActionDoorSplinter::Update() {
    // A timer of exactly 0 marks the first update. An action loaded with a later time therefore
    // does not break the door or play the crash again.
    if (mTimer == 0.0f) {
        auto* house =
            mOwner && mOwner->GetType() == kActorOpenHouse ? static_cast<EOpenHouse*>(mOwner) : nullptr;
        if (!house) {
            ConPrintAndLog("?door splinter action on object that is no open house!");
            return kActionFinished;
        }
        // Taken before DestroyDoor, and used for both the splinters and the sound.
        const VisVector_cl at = house->GetDoorCenter(mDoor);
        if (!mEffect && ParticleManager::Exists())
            mEffect = ParticleManager::Instance().CreateEffect(BLString("doorsplints01"));
        if (mEffect) {
            mEffect->SetPosition(at);
            BroadcastParticleEffect(mEffect);
        }
        house->DestroyDoor(mDoor);
        ESoundPlayer::PlaySample3d(BLWString(u"mod:Audio/FX/destruction/doordown01.wav"), at.x, at.y, at.z,
                                   false);
    }
    // Tested before the tick is added. With a tick of 1 the timer reads 4 at the fifth update,
    // which still continues; the sixth reads 5 and finishes.
    if (mTimer > kLingerTime) return kActionFinished;
    mTimer += GetTickLength();
    return kActionContinue;
}

EActionInfo& EActionDoorSplinter::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mDoor);
    return info;
}

bool EActionDoorSplinter::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mDoor);
    archive.Write(mTimer);
    // The flag tells the loader whether an effect state follows, so it must stay directly in front
    // of it.
    archive.Write(mEffect != nullptr);
    if (mEffect) archive.Write(*mEffect);
    return true;
}

bool EActionDoorSplinter::SerializeFrom(EArchive& archive) {
    bool present = false;
    if (!EAction::SerializeFrom(archive) || archive.Read(mDoor) <= 0 || archive.Read(mTimer) <= 0 ||
        archive.Read(present) <= 0)
        return false;
    // An effect already held is released first, or creating the loaded one would overwrite its
    // pointer.
    DoorsDestroyEffect(mEffect);
    if (!present) return true;
    if (ParticleManager::Exists())
        mEffect = ParticleManager::Instance().CreateEffect(BLString("doorsplints01"));
    if (mEffect) return archive.Read(*mEffect) > 0;
    // No effect to read into: the state is skipped as a blob.
    std::vector<uint8_t> skipped;
    return archive.Read(skipped) > 0;
}
