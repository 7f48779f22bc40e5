/*
 * Writes the mission's state to an archive and reads it back. The archive holds bare values
 * without names or tags, so SerializeTo and SerializeFrom must go through the same fields in the
 * same order and with the same types, after the base class has handled its own part. Single values
 * are read straight into the members, while the lists are gathered in locals and taken over only
 * when the whole read has succeeded. World objects are stored as ids, never as pointers.
 */
#include "Game/common/archive.h"
#include "Game/mission/missions/campaign/EMission09.h"

using namespace missionkit;

namespace m09s {

// A count of records of that many bytes each, refused (false) when the bytes left cannot
// hold them, before anything is made for it.
bool ReadCount09(EArchive& a, uint32_t& count, int64_t recordBytes) {
    // Guards the allocation that follows from a damaged count. With records of 8 bytes, a count of
    // 100 needs 800 bytes and is refused when only 200 are left. The product is formed in 64 bits,
    // since a large count would overflow 32.
    count = 0;
    if (a.IsDamaged()) return false;
    a.Read(count);
    return !a.IsDamaged() && int64_t(count) * recordBytes <= int64_t(a.GetRemainingBytes());
}

} // namespace m09s

using namespace m09s;

// A new field must be added here and in SerializeFrom at the same position, otherwise everything
// behind it is read shifted.
bool EMission09::SerializeTo(EArchive& a) {
    if (!EMission::SerializeTo(a)) return false;
    a.Write(mRainFinished);
    // Read back in two calls, first the two intensities and then the rest. The grouping may differ
    // between the two methods, the sequence may not.
    WriteFloats(a, {mRainStartIntensity, mRainIntensity, mRainDuration, mRainTime, mHint04Time, mHint08Time,
                    mHint11Time, mSparkleHouseTime});
    // Written without a count, as the array has a fixed length. Changing the number of clouds
    // therefore changes the layout, here and at mCloudDone.
    for (float seconds : mCloudStartTimes) a.Write(seconds);
    WriteBools(a, {mNewUnitHintPlayed, mSquadInjuredHintPlayed, mWreckHintPlayed, mCloudMovedHintPlayed,
                   mCloudsDoneHintPlayed, mMedicReserveSent});
    a.Write(mHint05Count);
    a.Write(mHint05Played);
    a.Write(mHint06Count);
    WriteBools(a, {mHint06Played, mHint07Played, mHint09Played, mHint10Played, mCarDriverLeft});
    a.Write(mHint15Count);
    a.Write(mHint15Played);
    a.Write(mHint16Count);
    a.Write(mHint16Played);
    // Two names of the same type swapped in one of these lists would raise no error on loading;
    // each value would merely land in the other's member.
    WriteInts(a, {mSupplyCountNEF, mSupplyCountRTW, mSupplyCountSTW, mSupplyCountTLF, mSupplyCountGTF,
                  mSupplyCountFMB, mSupplyCountDEKONP, mSupplyCountABCFirefighter, mSupplyCountDoctor1,
                  mSupplyCountDoctor2, mSupplyCountParamedicTeam1, mSupplyCountParamedicTeam2,
                  mSupplyCountPolicemen});
    WriteBools(a, {mDecontaminationReserveSent, mCommandCarReserveSent});
    WriteInts(a, {mFailReason, mMaxContaminatedPerson, mMaxDeadCivilian, mMaxDeadSquads, mMaxBurningHouses});
    WriteBools(a, {mObjective02Set, mObjective03Set, mObjective04Set, mObjective05Set, mObjective05Fresh});
    a.Write(mCutsceneState);
    WriteBools(a, {mOpeningStarted, mShipCutsceneRunning});
    WriteFloats(a, {mCutscene01TransitionTime, mCutscene01WaitingTime});
    WriteBools(a, {mShipCutsceneStarted, mTruckCutsceneRunning});
    a.Write(mTruckMoveTime);
    a.Write(mTruckPhase);
    WriteFloats(a, {mTruckCrashWait, mTruckExplodeRadius, mNoInjuredDockworkerTime, mNoExtinguishTime,
                    mCutsceneCameraSpeed});
    WriteInts(a, {mSpareCount1, mSpareCount2, mShipPersonCount, mShipPersonsRescued, mContaminatedCount,
                  mDecontaminatedCount, mVehicleContaminationProbability});
    WriteFloats(a, {mCloudRadius, mPersonLifeDrain});
    WriteBools(a, {mBoatRescueDone, mTruckCrashed, mSpareFlag, mCloudReachedTruck, mHarbourEntered,
                   mDockworkerTreated, mExtinguishGiven, mDecontaminationDone});
    WriteInts(a, {mContaminatedDeaths, mCivilFleeChance});
    for (bool done : mCloudDone) a.Write(done);
    WriteBools(a, {mStopContamination, mAchievementWindowClosed, mAchievementShown});
    a.Write(mSpareCount3);
    WriteBools(a, {mShipJumpDone, mShipPersonSeen});
    a.Write(mShipJumpDelay);
    WriteInts(
        a, {mTruckVictim1Id, mTruckVictim2Id, mTruckId, mAccidentHouseId, mSparksEffectId, mSparksObjectId});
    a.Write(uint32_t(mBoatLoads.size()));
    // The count goes before the boat's id, the reverse of the order in which OnActionFinished
    // fills the record. The reading loop follows the order used here.
    for (const EMission09BoatLoad& load : mBoatLoads) WriteInts(a, {load.mCount, load.mBoatId});
    WriteIdList(a, mCloudObjectIds);
    WriteIdList(a, mCheckedCarIds);
    WriteIdList(a, mContaminationEffectIds);
    a.Write(uint32_t(mCivilGroups.size()));
    for (const auto& [number, ids] : mCivilGroups) {
        // Each group is its number followed by its ids, so empty groups survive as well.
        a.Write(number);
        WriteIdList(a, ids);
    }
    WriteIdList(a, mDecontaminatedIds);
    // Failures are asked for once at the end, which covers all the writes above.
    return !a.HasWriteFailed();
}

// On false the single values may already be partly overwritten, so the mission must not be played
// on from there. The lists still hold what they held before the call.
bool EMission09::SerializeFrom(EArchive& a) {
    if (!EMission::SerializeFrom(a)) return false;
    ReadBools(a, {&mRainFinished});
    ReadFloats(a, {&mRainStartIntensity, &mRainIntensity});
    // Tested at this point because the intensity takes effect on the next line, and a value from a
    // damaged archive should not reach the weather.
    if (a.IsDamaged()) return false;
    // The rain falls as it did when the game was saved.
    SetWeatherIntensity(Weather::kRain, mRainIntensity);
    ReadFloats(a, {&mRainDuration, &mRainTime, &mHint04Time, &mHint08Time, &mHint11Time, &mSparkleHouseTime});
    for (float& seconds : mCloudStartTimes) ReadFloats(a, {&seconds});
    ReadBools(a, {&mNewUnitHintPlayed, &mSquadInjuredHintPlayed, &mWreckHintPlayed, &mCloudMovedHintPlayed,
                  &mCloudsDoneHintPlayed, &mMedicReserveSent});
    ReadInts(a, {&mHint05Count});
    ReadBools(a, {&mHint05Played});
    ReadInts(a, {&mHint06Count});
    ReadBools(a, {&mHint06Played, &mHint07Played, &mHint09Played, &mHint10Played, &mCarDriverLeft});
    ReadInts(a, {&mHint15Count});
    ReadBools(a, {&mHint15Played});
    ReadInts(a, {&mHint16Count});
    ReadBools(a, {&mHint16Played});
    ReadInts(a, {&mSupplyCountNEF, &mSupplyCountRTW, &mSupplyCountSTW, &mSupplyCountTLF, &mSupplyCountGTF,
                 &mSupplyCountFMB, &mSupplyCountDEKONP, &mSupplyCountABCFirefighter, &mSupplyCountDoctor1,
                 &mSupplyCountDoctor2, &mSupplyCountParamedicTeam1, &mSupplyCountParamedicTeam2,
                 &mSupplyCountPolicemen});
    ReadBools(a, {&mDecontaminationReserveSent, &mCommandCarReserveSent});
    ReadInts(a,
             {&mFailReason, &mMaxContaminatedPerson, &mMaxDeadCivilian, &mMaxDeadSquads, &mMaxBurningHouses});
    ReadBools(a,
              {&mObjective02Set, &mObjective03Set, &mObjective04Set, &mObjective05Set, &mObjective05Fresh});
    ReadInts(a, {&mCutsceneState});
    ReadBools(a, {&mOpeningStarted, &mShipCutsceneRunning});
    ReadFloats(a, {&mCutscene01TransitionTime, &mCutscene01WaitingTime});
    ReadBools(a, {&mShipCutsceneStarted, &mTruckCutsceneRunning});
    ReadFloats(a, {&mTruckMoveTime});
    ReadBools(a, {&mTruckPhase});
    ReadFloats(a, {&mTruckCrashWait, &mTruckExplodeRadius, &mNoInjuredDockworkerTime, &mNoExtinguishTime,
                   &mCutsceneCameraSpeed});
    ReadInts(a, {&mSpareCount1, &mSpareCount2, &mShipPersonCount, &mShipPersonsRescued, &mContaminatedCount,
                 &mDecontaminatedCount, &mVehicleContaminationProbability});
    ReadFloats(a, {&mCloudRadius, &mPersonLifeDrain});
    ReadBools(a, {&mBoatRescueDone, &mTruckCrashed, &mSpareFlag, &mCloudReachedTruck, &mHarbourEntered,
                  &mDockworkerTreated, &mExtinguishGiven, &mDecontaminationDone});
    ReadInts(a, {&mContaminatedDeaths, &mCivilFleeChance});
    for (bool& done : mCloudDone) ReadBools(a, {&done});
    ReadBools(a, {&mStopContamination, &mAchievementWindowClosed, &mAchievementShown});
    ReadInts(a, {&mSpareCount3});
    ReadBools(a, {&mShipJumpDone, &mShipPersonSeen});
    ReadFloats(a, {&mShipJumpDelay});
    ReadInts(a, {&mTruckVictim1Id, &mTruckVictim2Id, &mTruckId, &mAccidentHouseId, &mSparksEffectId,
                 &mSparksObjectId});
    uint32_t count = 0;
    // A boat record is two 32-bit numbers, hence 8 bytes. The vector is sized only after this
    // test.
    if (!ReadCount09(a, count, 8)) return false;
    std::vector<EMission09BoatLoad> loads(count);
    for (EMission09BoatLoad& load : loads) ReadInts(a, {&load.mCount, &load.mBoatId});
    if (a.IsDamaged()) return false;
    std::vector<int32_t> clouds, checked, effects, decontaminated;
    if (!ReadIdList(a, clouds) || !ReadIdList(a, checked) || !ReadIdList(a, effects)) return false;
    // Groups vary in length, so 8 bytes serve as a lower bound for each. The test stops absurd
    // counts, and the loop still checks for damage at every group.
    if (!ReadCount09(a, count, 8)) return false;
    std::map<int32_t, std::vector<int32_t>> groups;
    for (uint32_t i = 0; i < count; ++i) {
        int32_t number = 0;
        ReadInts(a, {&number});
        std::vector<int32_t> ids;
        if (a.IsDamaged() || !ReadIdList(a, ids)) return false;
        // Groups with the same number are merged: two records numbered 3 with the ids 5 and 8 give
        // one group holding both.
        std::vector<int32_t>& group = groups[number];
        group.insert(group.end(), ids.begin(), ids.end());
    }
    if (!ReadIdList(a, decontaminated) || a.IsDamaged()) return false;
    // From here on nothing can be refused any more. The id lists and boat loads are appended to
    // what the members already hold, while the civilian groups are replaced outright.
    mBoatLoads.insert(mBoatLoads.end(), loads.begin(), loads.end());
    mCloudObjectIds.insert(mCloudObjectIds.end(), clouds.begin(), clouds.end());
    mCheckedCarIds.insert(mCheckedCarIds.end(), checked.begin(), checked.end());
    mContaminationEffectIds.insert(mContaminationEffectIds.end(), effects.begin(), effects.end());
    mCivilGroups = std::move(groups);
    mDecontaminatedIds.insert(mDecontaminatedIds.end(), decontaminated.begin(), decontaminated.end());
    // Not stored in the archive but derived: the units count as called exactly when the fifth
    // objective was set.
    mFireUnitsCalled = mObjective05Set;
    return true;
}
