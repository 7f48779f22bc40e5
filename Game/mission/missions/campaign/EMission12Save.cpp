/*
 * Saves and restores the state of one campaign mission as a run of unlabelled values, so both
 * directions must name the same fields in the same order and width. Each lets the base class
 * handle its part first. Plain values go straight into the members as they are read, while records
 * and identifier lists wait in local vectors until the whole archive has been read. Objects are
 * stored by identifier or name and looked up again in the current scene. At the end, what the
 * archive cannot carry, such as a running generator's looping sound, is set up anew.
 */
#include "Game/common/archive.h"
#include "Game/mission/missions/campaign/EMission12.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/objects/EGenericObject.h"
#include "Game/scene/scene.h"
#include "Game/scene/weatherlayers.h"
#include "platform/engine/ventity.h"

using namespace missionkit;

namespace m12s {

// The least bytes a record takes: a count beyond what remains is refused before anything
// is made for it.
constexpr int64_t kShooterBytes = 4 + 4 + 12;
// Identifier, three floats of the post and one byte for the sent flag make 17, so 50 bytes left
// can hold at most 2 guards.
constexpr int64_t kGuardBytes = 4 + 12 + 1;
constexpr int64_t kDogBytes = 4 + 12;
// Entry identifier, the least a cover's name takes, and trigger identifier. A longer name only
// makes the record larger, so 12 stays a lower bound.
constexpr int64_t kRoomBytes = 4 + 4 + 4;

void WriteVector(EArchive& a, const VisVector_cl& v) {
    WriteFloats(a, {v.x, v.y, v.z});
}

void ReadVector(EArchive& a, VisVector_cl& v) {
    // Only x, y and z are stored; the fourth component is set to 1 here because the archive
    // carries none.
    v = VisVector_cl(0, 0, 0, 1);
    ReadFloats(a, {&v.x, &v.y, &v.z});
}

// A record count, refused (false) when its records cannot fit in what remains.
bool ReadCount(EArchive& a, int64_t recordBytes, uint32_t& count) {
    // Zeroed before the damage check, so a refusal does not leave the previous list's count in the
    // variable the callers share.
    count = 0;
    if (a.IsDamaged()) return false;
    a.Read(count);
    // The product is taken in 64 bits, since a count near 4 billion times 20 would wrap in 32.
    // With 100 bytes left, 5 shooters of 20 bytes pass and 6 are refused.
    return !a.IsDamaged() && int64_t(count) * recordBytes <= int64_t(a.GetRemainingBytes());
}

} // namespace m12s

using namespace m12s;

// A value added, dropped or moved here needs the same change at the same place in SerializeFrom,
// or the values after it are read from the wrong bytes.
bool EMission12::SerializeTo(EArchive& a) {
    if (!EMission::SerializeTo(a)) return false;
    a.Write(mFogLifted);
    WriteFloats(a, {mTimeFogDuration, mFogStartAtLoad, mFogStart});
    a.Write(mFailReason);
    a.Write(mSecondObjectiveAdded);
    WriteInts(a, {mMaxDeadGangsters, mMaxDeadSquads});
    WriteFloats(a,
                {mHint04Time, mHint05Time, mHint07Time, mHint09Time, mHint10Time, mOpenDogPoundDoorDuration,
                 mUseSwitchboxDuration, mUseGenerator1Duration, mUseGenerator2Duration});
    WriteBools(a, {mSupplyHintGiven, mNewUnitHintGiven, mHint00Given, mHint01Given, mHint03Given,
                   mHint04Given, mHint05Given, mHint07Given, mHint08Given, mHint09Given, mHint10Given,
                   mHint13Given, mDogDoorOpened, mLeaderInLimousine, mHint18Given, mHint19Given});
    WriteInts(a, {mSupplyCountDoctor, mSupplyCountParamedicTeam, mSupplyCountShooter,
                  mSupplyCountSharpshooter, mSupplyCountEngineer});
    a.Write(mPoliceReserveCalled);
    a.Write(mCutsceneState);
    a.Write(mIntroCameraSpeed);
    WriteBools(a, {mLeaderEscaped, mLeaderHarmed, mLeaderDelivered, mMainGateOpen, mHint06Given, mDroneSent,
                   mGenerator1Off, mGenerator2Off, mDogDoorOrdered, mSupplyMusicSet});
    WriteFloats(a, {mHiddenShooterInterval, mHurtFactorDog});
    a.Write(mSquadsToRevealShooters);
    WriteFloats(a, {mGuardReactionRange, mGuardTransferCountdown, mGuardTransferInterval});
    WriteBools(a, {mStoreroomEntered, mGuardroomEntered, mEscapeStarted, mMembersScattered,
                   mLeaderWaitsForDoor1, mLeaderWaitsForDoor2});
    a.Write(mDroneFoundPersonId);
    a.Write(mSkipInjuredRecount);
    WriteFloats(a, {mTimeSinceSquadInjuryHint, mMaxFogStartDistance});
    WriteInts(a, {mSwitchboxId, mGenerator1SwitchId, mGenerator2SwitchId, mGenerator1SoundId,
                  mGenerator2SoundId, mDogDoorSwitchId, mDogKeeperId, mDogDoorAreaId, mDogDoorId,
                  mGangsterHouseId, mMainGateId, mLeaderId, mLimousineId});
    // The record lists go out as an unsigned 32-bit count followed by the records, which is the
    // form ReadCount expects.
    a.Write(uint32_t(mHiddenShooters.size()));
    for (const HiddenShooter& r : mHiddenShooters) {
        a.Write(r.mPersonId);
        a.Write(r.mTimer);
        WriteVector(a, r.mPosition);
    }
    a.Write(uint32_t(mGuards.size()));
    for (const Guard& r : mGuards) {
        a.Write(r.mPersonId);
        WriteVector(a, r.mPost);
        a.Write(r.mSent);
    }
    a.Write(uint32_t(mDogs.size()));
    for (const GuardDog& r : mDogs) {
        a.Write(r.mPersonId);
        WriteVector(a, r.mHome);
    }
    // Their order is all that tells these eight lists apart in the archive; the targets array in
    // SerializeFrom repeats it.
    for (const std::vector<int32_t>* list :
         {&mStreetlampIds, &mTowerLightIds, &mSpareIds, &mDogAttackActorIds, &mStoreroomGangsterIds,
          &mGuardroomGangsterIds, &mMemberIds, &mTowerIds})
        WriteIdList(a, *list);
    a.Write(uint32_t(mRooms.size()));
    for (const Room& room : mRooms) {
        // A room without its entry point keeps -1 for it, and reads back without one.
        a.Write(int32_t(room.mEntry ? room.mEntry->GetID() : -1));
        // A missing cover is written as an empty name, so a room keeps its three parts whatever it
        // lacks.
        a.Write(room.mCover ? room.mCover->GetName() : BLWString());
        a.Write(int32_t(room.mTrigger ? room.mTrigger->GetID() : -1));
    }
    // Single writes are not checked; the archive is asked once, after the last of them.
    return !a.HasWriteFailed();
}

// False means that the archive ran out or held a count that cannot fit. Plain members may then
// already hold new values, while the record and identifier lists are still as they were.
bool EMission12::SerializeFrom(EArchive& a) {
    if (!EMission::SerializeFrom(a)) return false;
    EScene* scene = GetScene();
    ReadBools(a, {&mFogLifted});
    ReadFloats(a, {&mTimeFogDuration, &mFogStartAtLoad, &mFogStart});
    // The fog takes its saved start only if the values up to here were read whole, so a broken
    // number does not reach the scene.
    if (!a.IsDamaged() && scene && scene->mFog) scene->mFog->SetStart(mFogStart);
    ReadInts(a, {&mFailReason});
    ReadBools(a, {&mSecondObjectiveAdded});
    ReadInts(a, {&mMaxDeadGangsters, &mMaxDeadSquads});
    ReadFloats(a, {&mHint04Time, &mHint05Time, &mHint07Time, &mHint09Time, &mHint10Time,
                   &mOpenDogPoundDoorDuration, &mUseSwitchboxDuration, &mUseGenerator1Duration,
                   &mUseGenerator2Duration});
    ReadBools(a, {&mSupplyHintGiven, &mNewUnitHintGiven, &mHint00Given, &mHint01Given, &mHint03Given,
                  &mHint04Given, &mHint05Given, &mHint07Given, &mHint08Given, &mHint09Given, &mHint10Given,
                  &mHint13Given, &mDogDoorOpened, &mLeaderInLimousine, &mHint18Given, &mHint19Given});
    ReadInts(a, {&mSupplyCountDoctor, &mSupplyCountParamedicTeam, &mSupplyCountShooter,
                 &mSupplyCountSharpshooter, &mSupplyCountEngineer});
    ReadBools(a, {&mPoliceReserveCalled});
    ReadInts(a, {&mCutsceneState});
    ReadFloats(a, {&mIntroCameraSpeed});
    ReadBools(a, {&mLeaderEscaped, &mLeaderHarmed, &mLeaderDelivered, &mMainGateOpen, &mHint06Given,
                  &mDroneSent, &mGenerator1Off, &mGenerator2Off, &mDogDoorOrdered, &mSupplyMusicSet});
    ReadFloats(a, {&mHiddenShooterInterval, &mHurtFactorDog});
    ReadInts(a, {&mSquadsToRevealShooters});
    ReadFloats(a, {&mGuardReactionRange, &mGuardTransferCountdown, &mGuardTransferInterval});
    ReadBools(a, {&mStoreroomEntered, &mGuardroomEntered, &mEscapeStarted, &mMembersScattered,
                  &mLeaderWaitsForDoor1, &mLeaderWaitsForDoor2});
    ReadInts(a, {&mDroneFoundPersonId});
    ReadBools(a, {&mSkipInjuredRecount});
    ReadFloats(a, {&mTimeSinceSquadInjuryHint, &mMaxFogStartDistance});
    ReadInts(a, {&mSwitchboxId, &mGenerator1SwitchId, &mGenerator2SwitchId, &mGenerator1SoundId,
                 &mGenerator2SoundId, &mDogDoorSwitchId, &mDogKeeperId, &mDogDoorAreaId, &mDogDoorId,
                 &mGangsterHouseId, &mMainGateId, &mLeaderId, &mLimousineId});
    uint32_t count = 0;
    if (!ReadCount(a, kShooterBytes, count)) return false;
    // Sizing the vector in one go relies on ReadCount having bounded the count by the bytes left.
    std::vector<HiddenShooter> shooters(count);
    for (HiddenShooter& r : shooters) {
        ReadInts(a, {&r.mPersonId});
        ReadFloats(a, {&r.mTimer});
        ReadVector(a, r.mPosition);
    }
    if (!ReadCount(a, kGuardBytes, count)) return false;
    std::vector<Guard> guards(count);
    for (Guard& r : guards) {
        ReadInts(a, {&r.mPersonId});
        ReadVector(a, r.mPost);
        ReadBools(a, {&r.mSent});
    }
    if (!ReadCount(a, kDogBytes, count)) return false;
    std::vector<GuardDog> dogs(count);
    for (GuardDog& r : dogs) {
        ReadInts(a, {&r.mPersonId});
        ReadVector(a, r.mHome);
    }
    // Filled in the order SerializeTo wrote them; the index is what later leads each list to its
    // member.
    std::vector<int32_t> lists[8];
    for (std::vector<int32_t>& list : lists)
        if (a.IsDamaged() || !ReadIdList(a, list)) return false;
    if (!ReadCount(a, kRoomBytes, count)) return false;
    std::vector<Room> rooms;
    for (uint32_t i = 0; i < count; ++i) {
        int32_t entry = -1, trigger = -1;
        BLWString cover;
        ReadInts(a, {&entry});
        // Checked before the name is read, so that no string is taken from an archive already
        // damaged.
        if (a.IsDamaged()) return false;
        a.Read(cover);
        ReadInts(a, {&trigger});
        if (a.IsDamaged()) return false;
        Room room;
        // Without a scene the room is still kept and the archive read on; only the lookups are
        // left out. A saved -1 gives a null pointer without a search, and a cover that is no
        // EGenericObject becomes null through the cast.
        if (scene) {
            room.mCover =
                dynamic_cast<EGenericObject*>(scene->FindPlainObjectByName(cover.ToNarrow().GetText()));
            room.mTrigger = trigger >= 0 ? scene->FindTrigger(trigger) : nullptr;
            room.mEntry = entry >= 0 ? scene->FindVirtualObject(entry) : nullptr;
        }
        rooms.push_back(room);
    }
    // Nothing is read after this point, so the lists below are filled all together or not at all.
    if (a.IsDamaged()) return false;
    // Records go behind what a list already holds: 2 guards present and 3 read make 5. The result
    // equals what was saved only if the lists were empty before.
    mHiddenShooters.insert(mHiddenShooters.end(), shooters.begin(), shooters.end());
    mGuards.insert(mGuards.end(), guards.begin(), guards.end());
    mDogs.insert(mDogs.end(), dogs.begin(), dogs.end());
    std::vector<int32_t>* targets[8] = {
        &mStreetlampIds,        &mTowerLightIds,        &mSpareIds,  &mDogAttackActorIds,
        &mStoreroomGangsterIds, &mGuardroomGangsterIds, &mMemberIds, &mTowerIds};
    for (int i = 0; i < 8; ++i) targets[i]->insert(targets[i]->end(), lists[i].begin(), lists[i].end());
    mRooms.insert(mRooms.end(), rooms.begin(), rooms.end());
    // The tower is no obstacle to the shots that aim at its gunman.
    for (int32_t id : mTowerIds)
        if (auto* house = scene ? dynamic_cast<EGenericObject*>(scene->FindHouse(id)) : nullptr;
            house && house->mEntity)
            house->mEntity->SetTraceAccuracy(0);
    // The hums saved are the numbers of sounds of the game that saved: a generator still
    // running hums again.
    const struct {
        bool off;
        int32_t switchId;
        // Points at the member itself, so that a new handle replaces the number read from the
        // archive.
        int32_t* sound;
    } hums[] = {{mGenerator1Off, mGenerator1SwitchId, &mGenerator1SoundId},
                {mGenerator2Off, mGenerator2SwitchId, &mGenerator2SoundId}};
    for (const auto& hum : hums) {
        auto* generator = Resolve<EGenericObject>(hum.switchId);
        // A generator switched off stays silent, and so does one whose switch is not found, since
        // the sound needs its position.
        if (hum.off || !generator) continue;
        *hum.sound = GetMissionScriptDisplay()->PlayLoopingSample3d(u"mod:Audio/FX/misc/generator01.wav",
                                                                    generator->mPosition);
    }
    return true;
}
