/*
 * Writes and restores the mission's own state after that of its base class. SerializeTo and
 * SerializeFrom mirror each other: the calls pass values without names, so a member added, dropped
 * or moved in one must change at the same place in the other. The house records come last, as a
 * count followed by that many records, and the count is checked against the archive before room is
 * made for them.
 */
#include "Game/common/archive.h"
#include "Game/mission/missions/campaign/EMission08.h"

using namespace missionkit;

namespace m08s {

// The least bytes a house record takes (person, house, an empty name's length, the hint
// flag): a count beyond what remains is refused before anything is made for it.
constexpr int64_t kHouseRecordBytes = 4 + 4 + 4 + 1;

} // namespace m08s

using namespace m08s;

bool EMission08::SerializeTo(EArchive& a) {
    if (!EMission::SerializeTo(a)) return false;
    WriteFloats(a, {mHint04Time, mHint13Time, mHint14Time, mHint17Time, mFirePlaneReadyTime, mFireJumpTime});
    // SerializeFrom loops over the same array, so its length is part of the saved layout.
    for (bool flag : mHintFlags) a.Write(flag);
    WriteInts(a, {mSupplyCountNEF, mSupplyCountRTW, mSupplyCountDLK, mSupplyCountLFKF, mSupplyCountRW,
                  mSupplyCountTLF, mSupplyCountGTW, mSupplyCountGTF, mSupplyCountBH, mSupplyCountDoctor,
                  mSupplyCountParamedicTeam, mSupplyCountFirefighter, mSupplyCountPolice});
    WriteBools(a, {mDoctorReserveSent, mAmbulanceReserveSent, mEquipmentTruckReserveSent});
    WriteInts(a, {mFailReason, mCutsceneState});
    a.Write(mCutsceneCameraSpeed);
    WriteBools(a, {mSpareFlag, mCoolUsed});
    WriteInts(a, {mHint11BurntHouses, mHint12BurntHouses, mHint16Deaths});
    WriteBools(a, {mChainsawUsed, mRopeRescueDone});
    WriteInts(a, {mStartVehicleCount, mArrivedVehicleCount});
    a.Write(mTouristLed);
    WriteInts(a, {mMaxDeadCivilian, mMaxDeadSquads, mMaxBurntHouses, mInitialInjured, mFirefighterCount,
                  mDoctorCount, mStretcherBearerCount, mPoliceCount, mLostInHouses});
    WriteBools(a, {mFirePlaneReady, mAchievementWindowClosed, mAchievementShown});
    a.Write(uint32_t(mHouses.size()));
    for (const EMission08HouseRecord& record : mHouses) {
        WriteInts(a, {record.mPersonId, record.mHouseId});
        a.Write(record.mHouseName);
        a.Write(record.mHintHouse);
    }
    // The single writes above go unchecked; a failure among them is reported here, once for all.
    return !a.HasWriteFailed();
}

bool EMission08::SerializeFrom(EArchive& a) {
    if (!EMission::SerializeFrom(a)) return false;
    ReadFloats(
        a, {&mHint04Time, &mHint13Time, &mHint14Time, &mHint17Time, &mFirePlaneReadyTime, &mFireJumpTime});
    for (bool& flag : mHintFlags) ReadBools(a, {&flag});
    ReadInts(a, {&mSupplyCountNEF, &mSupplyCountRTW, &mSupplyCountDLK, &mSupplyCountLFKF, &mSupplyCountRW,
                 &mSupplyCountTLF, &mSupplyCountGTW, &mSupplyCountGTF, &mSupplyCountBH, &mSupplyCountDoctor,
                 &mSupplyCountParamedicTeam, &mSupplyCountFirefighter, &mSupplyCountPolice});
    ReadBools(a, {&mDoctorReserveSent, &mAmbulanceReserveSent, &mEquipmentTruckReserveSent});
    ReadInts(a, {&mFailReason, &mCutsceneState});
    ReadFloats(a, {&mCutsceneCameraSpeed});
    ReadBools(a, {&mSpareFlag, &mCoolUsed});
    ReadInts(a, {&mHint11BurntHouses, &mHint12BurntHouses, &mHint16Deaths});
    ReadBools(a, {&mChainsawUsed, &mRopeRescueDone});
    ReadInts(a, {&mStartVehicleCount, &mArrivedVehicleCount});
    ReadBools(a, {&mTouristLed});
    ReadInts(a, {&mMaxDeadCivilian, &mMaxDeadSquads, &mMaxBurntHouses, &mInitialInjured, &mFirefighterCount,
                 &mDoctorCount, &mStretcherBearerCount, &mPoliceCount, &mLostInHouses});
    ReadBools(a, {&mFirePlaneReady, &mAchievementWindowClosed, &mAchievementShown});
    uint32_t count = 0;
    if (!a.IsDamaged()) a.Read(count);
    // With 100 bytes left, a count of 7 (91 bytes) goes on and 8 (104 bytes) is refused. The
    // product is taken in 64 bits because a large 32-bit count times 13 could wrap round to a
    // small number and pass.
    if (a.IsDamaged() || int64_t(count) * kHouseRecordBytes > int64_t(a.GetRemainingBytes())) return false;
    // Filled apart from mHouses, so an archive that breaks off midway leaves that list as it was.
    // The plain members above have been overwritten by then.
    std::vector<EMission08HouseRecord> houses(count);
    for (EMission08HouseRecord& record : houses) {
        ReadInts(a, {&record.mPersonId, &record.mHouseId});
        if (a.IsDamaged()) return false;
        a.Read(record.mHouseName);
        ReadBools(a, {&record.mHintHouse});
    }
    // Catches damage in the last record's name or flag, which the check inside the loop would only
    // notice at a following record.
    if (a.IsDamaged()) return false;
    mHouses.insert(mHouses.end(), houses.begin(), houses.end());
    return true;
}
