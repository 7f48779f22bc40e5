/*
 * Writes the mission's state into an archive and reads it back into the same members, with the
 * base class's part first in both directions. No field is named or tagged here, so a value is
 * recognised by its position alone, and both methods have to walk the same members in the same
 * order. Variable-length records go out behind their count, which ReadRecordCount checks on the
 * way back before memory is reserved for them. Either method returns false once the archive is
 * damaged, and after a failed read the members are a mix of old and new values.
 */
#include "Game/common/archive.h"
#include "Game/mission/missions/addons/EMission2013_03.h"

using namespace missionkit;

namespace m1303s {

// A record count, refused (false) when its records cannot fit in what remains.
bool ReadRecordCount(EArchive& a, int64_t recordBytes, int32_t& count) {
    // Cleared first, so the caller sees 0 when the archive is already damaged. After a later
    // refusal it may hold the number that was read, so the count means something only when the
    // result is true.
    count = 0;
    if (a.IsDamaged()) return false;
    a.Read(count);
    // The product is formed in 64 bits because a large count times the record size would overflow
    // 32. With 12-byte records and 100 bytes left, a count of 8 passes (96 bytes) and 9 is refused
    // (108); 0 passes and a negative count does not.
    return !a.IsDamaged() && count >= 0 && int64_t(count) * recordBytes <= int64_t(a.GetRemainingBytes());
}

} // namespace m1303s

using namespace m1303s;

// A field added, dropped or moved here needs the same change at the same place in SerializeFrom,
// because one value out of step shifts everything behind it. Such a change also makes saves
// written before it unreadable.
bool EMission2013_03::SerializeTo(EArchive& a) {
    if (!EMission::SerializeTo(a)) return false;
    for (const std::vector<int32_t>* list : {&mW1Ids, &mW2VehicleIds, &mW3VehicleIds, &mConvoyIds,
                                             &mSceneOneIds, &mSceneTwoIds, &mSceneTwoFireIds})
        WriteIntList(a, *list);
    // The count goes ahead of the records so that the reader can size its vector. Three values
    // follow for each attacker, and they are the 12 bytes per record that SerializeFrom passes to
    // ReadRecordCount; a fourth value here would need that number raised.
    a.Write(int32_t(mAttackers.size()));
    for (const AttackerRecord& r : mAttackers) {
        a.Write(r.mPersonId);
        a.Write(r.mWaitTime);
        a.Write(r.mPathId);
    }
    for (const std::vector<int32_t>* list : {&mCampFireIds, &mDrillingFireIds, &mCivilWorkerIds})
        WriteIntList(a, *list);
    WriteInts(a, {mTeleportAwayId, mTeleportToId});
    WriteIntList(a, mFreeAccessIds);
    WriteIntList(a, mBarricadeIds);
    // Each entry is an id and the rate kept for it, 8 bytes together, again behind a count of
    // entries.
    a.Write(int32_t(mSuspendedLifeLoss.size()));
    for (const auto& [id, rate] : mSuspendedLifeLoss) {
        a.Write(id);
        a.Write(rate);
    }
    const RocketSceneObjects& r = mRocketScene;
    WriteInts(a, {mBombIds[0], mBombIds[1], mBombIds[2], mBombIds[3], mTechnicianIds[0], mTechnicianIds[1],
                  mRevealedPersonId, mReservedId, mStartCutsceneTriggerId, mEscapeTriggerId, r.mShooterId,
                  r.mShooterPathId, r.mRocketId, r.mRocketPathId, r.mLauncherId});
    for (const std::vector<int32_t>* list : {&r.mTrailIds, &r.mSecondTrailIds, &r.mTargetExplosionIds,
                                             &r.mWheelBeforeIds, &r.mWheelActionIds, &r.mWheelAfterIds})
        WriteIntList(a, *list);
    // This single id stands between two groups of lists and splits what would otherwise be one
    // loop; the reader is split at the same point.
    a.Write(r.mHouseActionId);
    for (const std::vector<int32_t>* list : {&r.mCarActionIds, &r.mCarAfterIds, &r.mTreeBeforeIds,
                                             &r.mTreeActionIds, &r.mFleeingWorkerIds, &r.mDebrisIds})
        WriteIntList(a, *list);
    // The number of lists is not written, so saving and loading both rely on mEffectIds having the
    // same number of elements.
    for (const std::vector<int32_t>& list : r.mEffectIds) WriteIntList(a, list);
    WriteFloats(a, {mShooterIdleTime, mShooterAimTime, mSlowMotionSpeed, mWheelSlowMotionSpeed,
                    mBlackScreenTime, mWheelAnimationDelay, mHouseAnimationDelay, mHint02Time, mHint03Time,
                    mHint04Time, mHint05Time});
    a.Write(mHint09InjuredWorkers);
    WriteFloats(a, {mHint11Time, mHint12Time, mHint16Time});
    WriteInts(a, {mHint17CampFires, mHint19DrillingFires});
    WriteFloats(a, {mBombFailTime, mBombDefuseTime, mAttackerStartTime, mAttackInterval, mCountdownLeft,
                    mShooterIdleHintTime});
    // The state bytes; the pending voice of a defusing is not kept.
    WriteBools(a, {mHint00Given,
                   mHint01Given,
                   mUseOrdered,
                   mHint03Given,
                   mHint04Given,
                   mDroneSent,
                   mDroneRevealed,
                   mSpareFlag1,
                   mHint08Given,
                   mHint09Given,
                   mHint10Given,
                   mCraneUsed,
                   mHealOrdered,
                   mLowLifeHintGiven,
                   mHint14Given,
                   mHint15Given,
                   mExtinguishOrdered,
                   mHint17Given,
                   mHint18Given,
                   mHint19Given,
                   mSpareFlag2,
                   mSpareFlag3,
                   mSpareFlag4,
                   mSpareFlag5,
                   mSpareFlag6,
                   mObjective03Bonus,
                   mObjective05Bonus,
                   mObjective03DoneSaid,
                   mObjective03ReopenedSaid,
                   mSucceeded,
                   mSecondPhase,
                   mAttackStarted,
                   mConvoyShown,
                   mReleaseW3,
                   mConvoyPhase});
    WriteInts(a, {mFailReason, mDefusedBombs, mInjuredWorkers, mAttackersToStop, mObjective02Count});
    a.Write(mDamageAgainstWorker);
    WriteBools(a, {mObjective03Added, mCivilDied, mSquadDied, mAchievementChance});
    WriteInts(a, {mBlockedConvoyIndex, mProgressPercent});
    WriteBools(a, {mObjective05Added, mBombExploded});
    WriteInts(a, {mMaxBurningCampFires, mMaxBurningDrillingFires});
    WriteBools(a, {mCampFiresLost, mDrillingFiresLost, mNoMedicsLeft, mMedicalVehicleLost, mShooterEscaped,
                   mShooterArrested});
    WriteInts(a, {mFailedInjuredWorkers, mSpareCount, mFailedInjuredCivil});
    a.Write(mAmbulanceReinforced);
    a.Write(mInjuredFirefighters);
    // The loop variable is a non-const reference because each flight writes itself through its own
    // SerializeTo. The first flight that fails ends the save at once.
    for (EMissionCameraFlight& path : mCameraPaths)
        if (!path.SerializeTo(a)) return false;
    a.Write(mCutsceneState);
    WriteFloats(a, {mShakeDuration, mShakePower});
    // Most writes above are not checked one by one; the archive's state at the end answers for
    // them.
    return !a.IsDamaged();
}

// Values go straight into the members instead of into a temporary copy, so a mission whose load
// returned false must not be played on. The lists are checked one at a time, which stops the load
// at the first bad one.
bool EMission2013_03::SerializeFrom(EArchive& a) {
    if (!EMission::SerializeFrom(a)) return false;
    for (std::vector<int32_t>* list : {&mW1Ids, &mW2VehicleIds, &mW3VehicleIds, &mConvoyIds, &mSceneOneIds,
                                       &mSceneTwoIds, &mSceneTwoFireIds})
        if (!ReadIntList(a, *list)) return false;
    int32_t count = 0;
    // Asks for 12 bytes per attacker: a count of 3 is accepted only with at least 36 bytes left,
    // so a corrupt number cannot cause a huge allocation in the assign below.
    if (!ReadRecordCount(a, 12, count)) return false;
    // Zeroed records: the walk's end is not kept.
    mAttackers.assign(size_t(count), AttackerRecord{0, 0.0f, 0, false});
    // The vector already has its final size, so the loop fills records in place. The fourth member
    // is not in the save and stays false.
    for (AttackerRecord& r : mAttackers) {
        a.Read(r.mPersonId);
        a.Read(r.mWaitTime);
        a.Read(r.mPathId);
    }
    for (std::vector<int32_t>* list : {&mCampFireIds, &mDrillingFireIds, &mCivilWorkerIds})
        if (!ReadIntList(a, *list)) return false;
    // Not checked on the spot; ReadRecordCount tests the archive for damage before it reads the
    // next count.
    ReadInts(a, {&mTeleportAwayId, &mTeleportToId});
    if (!ReadIntList(a, mFreeAccessIds) || !ReadIntList(a, mBarricadeIds)) return false;
    // The same variable is used again for the second record table, this time with 8 bytes for an
    // id and a rate.
    if (!ReadRecordCount(a, 8, count)) return false;
    mSuspendedLifeLoss.assign(size_t(count), {0, 0.0f});
    // The binding is by reference, so the reads land in the stored entries and not in copies.
    for (auto& [id, rate] : mSuspendedLifeLoss) {
        a.Read(id);
        a.Read(rate);
    }
    RocketSceneObjects& r = mRocketScene;
    ReadInts(a,
             {&mBombIds[0], &mBombIds[1], &mBombIds[2], &mBombIds[3], &mTechnicianIds[0], &mTechnicianIds[1],
              &mRevealedPersonId, &mReservedId, &mStartCutsceneTriggerId, &mEscapeTriggerId, &r.mShooterId,
              &r.mShooterPathId, &r.mRocketId, &r.mRocketPathId, &r.mLauncherId});
    for (std::vector<int32_t>* list : {&r.mTrailIds, &r.mSecondTrailIds, &r.mTargetExplosionIds,
                                       &r.mWheelBeforeIds, &r.mWheelActionIds, &r.mWheelAfterIds})
        if (!ReadIntList(a, *list)) return false;
    a.Read(r.mHouseActionId);
    for (std::vector<int32_t>* list : {&r.mCarActionIds, &r.mCarAfterIds, &r.mTreeBeforeIds,
                                       &r.mTreeActionIds, &r.mFleeingWorkerIds, &r.mDebrisIds})
        if (!ReadIntList(a, *list)) return false;
    for (std::vector<int32_t>& list : r.mEffectIds)
        if (!ReadIntList(a, list)) return false;
    ReadFloats(a, {&mShooterIdleTime, &mShooterAimTime, &mSlowMotionSpeed, &mWheelSlowMotionSpeed,
                   &mBlackScreenTime, &mWheelAnimationDelay, &mHouseAnimationDelay, &mHint02Time,
                   &mHint03Time, &mHint04Time, &mHint05Time});
    ReadInts(a, {&mHint09InjuredWorkers});
    ReadFloats(a, {&mHint11Time, &mHint12Time, &mHint16Time});
    ReadInts(a, {&mHint17CampFires, &mHint19DrillingFires});
    ReadFloats(a, {&mBombFailTime, &mBombDefuseTime, &mAttackerStartTime, &mAttackInterval, &mCountdownLeft,
                   &mShooterIdleHintTime});
    // Two flags exchanged in this list would still load without an error, only with their values
    // swapped, so compare it name by name with the list in SerializeTo. The spare flags hold their
    // places and cannot be left out on one side.
    ReadBools(a, {&mHint00Given,
                  &mHint01Given,
                  &mUseOrdered,
                  &mHint03Given,
                  &mHint04Given,
                  &mDroneSent,
                  &mDroneRevealed,
                  &mSpareFlag1,
                  &mHint08Given,
                  &mHint09Given,
                  &mHint10Given,
                  &mCraneUsed,
                  &mHealOrdered,
                  &mLowLifeHintGiven,
                  &mHint14Given,
                  &mHint15Given,
                  &mExtinguishOrdered,
                  &mHint17Given,
                  &mHint18Given,
                  &mHint19Given,
                  &mSpareFlag2,
                  &mSpareFlag3,
                  &mSpareFlag4,
                  &mSpareFlag5,
                  &mSpareFlag6,
                  &mObjective03Bonus,
                  &mObjective05Bonus,
                  &mObjective03DoneSaid,
                  &mObjective03ReopenedSaid,
                  &mSucceeded,
                  &mSecondPhase,
                  &mAttackStarted,
                  &mConvoyShown,
                  &mReleaseW3,
                  &mConvoyPhase});
    ReadInts(a, {&mFailReason, &mDefusedBombs, &mInjuredWorkers, &mAttackersToStop, &mObjective02Count});
    // A lone value goes through the list helper here, while SerializeTo writes it directly; the
    // position in the order is what has to agree.
    ReadFloats(a, {&mDamageAgainstWorker});
    ReadBools(a, {&mObjective03Added, &mCivilDied, &mSquadDied, &mAchievementChance});
    ReadInts(a, {&mBlockedConvoyIndex, &mProgressPercent});
    ReadBools(a, {&mObjective05Added, &mBombExploded});
    ReadInts(a, {&mMaxBurningCampFires, &mMaxBurningDrillingFires});
    ReadBools(a, {&mCampFiresLost, &mDrillingFiresLost, &mNoMedicsLeft, &mMedicalVehicleLost,
                  &mShooterEscaped, &mShooterArrested});
    ReadInts(a, {&mFailedInjuredWorkers, &mSpareCount, &mFailedInjuredCivil});
    ReadBools(a, {&mAmbulanceReinforced});
    ReadInts(a, {&mInjuredFirefighters});
    // Damage is tested before each flight, so none of them starts reading from an archive that has
    // already failed, including one that failed in the unchecked reads above.
    for (EMissionCameraFlight& path : mCameraPaths)
        if (a.IsDamaged() || !path.SerializeFrom(a)) return false;
    ReadInts(a, {&mCutsceneState});
    ReadFloats(a, {&mShakeDuration, &mShakePower});
    // A cut or damaged save is refused rather than played with half its values.
    return !a.IsDamaged();
}
