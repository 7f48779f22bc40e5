/*
 * Saves and restores the mission's state as a plain sequence of values after the base class's own.
 * Nothing in the stream names a field, so the position alone tells what a value is, and
 * SerializeTo and SerializeFrom must list the same fields in the same order and widths. Lists
 * carry their length in front and are checked against the bytes left. Loading can fail partway, in
 * which case the fields read so far keep their new values and the caller gets false.
 */
#include "Game/common/archive.h"
#include "Game/mission/missions/campaign/EMission11.h"

using namespace missionkit;

namespace m11s {

// A count of identifiers and then each; a flag list likewise with one byte a flag.
void WriteIds11(EArchive& a, const std::vector<int32_t>& ids) {
    // The count is written as 32 bits and must stay so, since the reader takes a uint32_t. An
    // empty list is just a count of 0.
    a.Write(uint32_t(ids.size()));
    for (int32_t id : ids) a.Write(id);
}

void WriteFlags11(EArchive& a, const std::vector<bool>& flags) {
    a.Write(uint32_t(flags.size()));
    for (bool flag : flags) a.Write(flag);
}

// Reading refuses a count beyond the bytes left before anything is made for it; the list
// is replaced only by a whole one.
bool ReadIds11(EArchive& a, std::vector<int32_t>& ids) {
    uint32_t count = 0;
    // An archive that is already damaged is not read from; this also catches damage from the
    // unchecked scalar reads that come before a list.
    if (a.IsDamaged()) return false;
    a.Read(count);
    // The product is taken in 64 bits. In 32 bits a count of 0x40000000 times 4 would wrap to 0,
    // pass the test and lead to a huge allocation.
    if (a.IsDamaged() || int64_t(count) * 4 > int64_t(a.GetRemainingBytes())) return false;
    std::vector<int32_t> read(count);
    for (int32_t& id : read) a.Read(id);
    if (a.IsDamaged()) return false;
    // Only now is the caller's list touched, so a read that failed above leaves its old content in
    // place.
    ids = std::move(read);
    return true;
}

bool ReadFlags11(EArchive& a, std::vector<bool>& flags) {
    uint32_t count = 0;
    if (a.IsDamaged()) return false;
    a.Read(count);
    // A flag takes one byte, so the count is compared directly: 10 flags with 8 bytes left are
    // refused.
    if (a.IsDamaged() || int64_t(count) > int64_t(a.GetRemainingBytes())) return false;
    std::vector<bool> read(count);
    for (size_t i = 0; i < read.size(); ++i) {
        // The elements of a vector<bool> are not real bool objects and cannot be passed by
        // reference as one, so each value goes through a local.
        bool flag = false;
        a.Read(flag);
        read[i] = flag;
    }
    if (a.IsDamaged()) return false;
    flags = std::move(read);
    return true;
}

} // namespace m11s

using namespace m11s;

// A field added, removed or moved here needs the same change at the same place in SerializeFrom;
// otherwise each later value is read from the wrong bytes.
bool EMission11::SerializeTo(EArchive& a) {
    if (!EMission::SerializeTo(a)) return false;
    // The lists go out in this fixed order, each with its own length, so their sizes may differ
    // from one save to the next.
    for (const std::vector<int32_t>* list : {&mPuddleFireObjectIDs, &mPersonIds, &mLoaderBarricadeIds,
                                             &mCraneBarricadeIds, &mTvCarIds, &mTvCrewIds, &mTreeWarningIds})
        WriteIds11(a, *list);
    WriteInts(a, {mWindowPersonId, mWindowHouseId, mHouseWarningId, mHouseEndId, mBarricadeAreaId,
                  mTempBlockadeId, mTvTargetId, mBarricadeCheckAreaId, mEscapePathId});
    WriteFloats(a, {mHint03Time, mHint12Time, mHint13Time, mHint14Time, mHint15Time, mHint16Time,
                    mTimeStopRainAfterStart, mTimeStopRainAfterPuddleFireExtinguished,
                    mTimeStartSunshineAfterRainHasStopped, mSpareTime, mTimeStartRaining, mTimeStopRaining,
                    mWeatherStateStart});
    // Written alone but read back through ReadInts as a list of one, which works only while both
    // forms lay out a value alike and put no count in front.
    a.Write(mWeatherState);
    a.Write(mRainRestarted);
    WriteFloats(a, {mTimeStartSunshine, mSunStartIntensity, mFinalSunIntensity});
    // The hint flags are saved so that a hint already spoken stays silent after loading.
    WriteBools(
        a, {mNewUnitHintGiven,        mSquadFireInjuryHintGiven, mWreckHintGiven,       mSquadInjuryHintGiven,
            mHouseBurningHintGiven,   mBasketRescueDone,         mSpareFlag1,           mJumpHintGiven,
            mHouseExtinguishedDone,   mHouseWarningHintGiven,    mTreeWarningHintGiven, mTvCarDefectHintGiven,
            mTvCarExplosionHintGiven, mPuddleExtinguishOrdered,  mSpareFlag2,           mEnclosedLiftOrdered,
            mBarricadeHint15Done,     mBarricadeHint16Done,      mDyingCivilHintGiven,  mCivilDeathsHintGiven,
            mMedicSupplyHintGiven,    mRescueHeliCalled});
    WriteInts(a, {mSupplyCountDoctorsPart2, mSupplyCountDoctorsPart1, mSupplyCountParamedicTeamsPart2,
                  mSupplyCountParamedicTeamsPart1, mSupplyCountBKF, mSupplyCountRL, mSupplyCountTLF,
                  mSupplyCountRW});
    WriteBools(a, {mCraneTruckLost, mLoaderLost, mLastFireEngineLost, mEquipmentTruckLost,
                   mHoseTruckHintGiven, mFireEngineHintGiven});
    WriteInts(a, {mSupplyCountFirefighterToPlayHint, mSupplyCountFirefighterToCallSupply, mFailReason});
    a.Write(mObjectivesShown);
    WriteInts(a,
              {mInjuredAtStart, mFailedNumDeadPersons, mResultDeadPeople, mResultBurntHouses, mCameraStage});
    a.Write(mCutsceneRunning);
    WriteFloats(a, {mCutSceneMissionStartCamSpeed, mCutSceneMissionStartWaitOnStart,
                    mCutSceneExplosionTransitionTime, mSavedGameSpeed, mSlowMoGameSpeed,
                    mCutSceneExplosionSlowMoDuration});
    a.Write(mDogHandlerUnlinked);
    // These flags belong by position to the barricade id lists written at the start, so the order
    // within both must be kept.
    WriteFlags11(a, mLoaderBarricadesDropped);
    WriteFlags11(a, mCraneBarricadesDropped);
    WriteBools(a, {mBarricadesCleared, mWindowPersonGone});
    WriteFlags11(a, mPersonsFound);
    WriteInts(a, {mDoctorsLeft, mStretcherBearersLeft, mFirefightersLeft, mDeadCivilsForHint18});
    a.Write(mTvCarExploded);
    a.Write(mDogFoundCount);
    a.Write(mTimeToFindPersons);
    // The found ids go along with the count: without them a person found before saving would be
    // counted a second time after loading.
    WriteIds11(a, mDogFoundIds);
    a.Write(mPuddleFireObjectsBurnsAtStart);
    // No single write above is checked; the result rests on the archive's failure state once
    // everything has been written.
    return !a.HasWriteFailed();
}

// The base part must be read first, as it was written first. If it fails, none of this class's
// fields are touched.
bool EMission11::SerializeFrom(EArchive& a) {
    if (!EMission::SerializeFrom(a)) return false;
    for (std::vector<int32_t>* list : {&mPuddleFireObjectIDs, &mPersonIds, &mLoaderBarricadeIds,
                                       &mCraneBarricadeIds, &mTvCarIds, &mTvCrewIds, &mTreeWarningIds})
        if (!ReadIds11(a, *list)) return false;
    // Scalar reads are not checked one by one. Damage shows at the next list read, which tests the
    // archive before anything else, or in the final return.
    ReadInts(a, {&mWindowPersonId, &mWindowHouseId, &mHouseWarningId, &mHouseEndId, &mBarricadeAreaId,
                 &mTempBlockadeId, &mTvTargetId, &mBarricadeCheckAreaId, &mEscapePathId});
    ReadFloats(a, {&mHint03Time, &mHint12Time, &mHint13Time, &mHint14Time, &mHint15Time, &mHint16Time,
                   &mTimeStopRainAfterStart, &mTimeStopRainAfterPuddleFireExtinguished,
                   &mTimeStartSunshineAfterRainHasStopped, &mSpareTime, &mTimeStartRaining, &mTimeStopRaining,
                   &mWeatherStateStart});
    ReadInts(a, {&mWeatherState});
    ReadBools(a, {&mRainRestarted});
    ReadFloats(a, {&mTimeStartSunshine, &mSunStartIntensity, &mFinalSunIntensity});
    ReadBools(a, {&mNewUnitHintGiven,
                  &mSquadFireInjuryHintGiven,
                  &mWreckHintGiven,
                  &mSquadInjuryHintGiven,
                  &mHouseBurningHintGiven,
                  &mBasketRescueDone,
                  &mSpareFlag1,
                  &mJumpHintGiven,
                  &mHouseExtinguishedDone,
                  &mHouseWarningHintGiven,
                  &mTreeWarningHintGiven,
                  &mTvCarDefectHintGiven,
                  &mTvCarExplosionHintGiven,
                  &mPuddleExtinguishOrdered,
                  &mSpareFlag2,
                  &mEnclosedLiftOrdered,
                  &mBarricadeHint15Done,
                  &mBarricadeHint16Done,
                  &mDyingCivilHintGiven,
                  &mCivilDeathsHintGiven,
                  &mMedicSupplyHintGiven,
                  &mRescueHeliCalled});
    ReadInts(a, {&mSupplyCountDoctorsPart2, &mSupplyCountDoctorsPart1, &mSupplyCountParamedicTeamsPart2,
                 &mSupplyCountParamedicTeamsPart1, &mSupplyCountBKF, &mSupplyCountRL, &mSupplyCountTLF,
                 &mSupplyCountRW});
    ReadBools(a, {&mCraneTruckLost, &mLoaderLost, &mLastFireEngineLost, &mEquipmentTruckLost,
                  &mHoseTruckHintGiven, &mFireEngineHintGiven});
    ReadInts(a, {&mSupplyCountFirefighterToPlayHint, &mSupplyCountFirefighterToCallSupply, &mFailReason});
    ReadBools(a, {&mObjectivesShown});
    ReadInts(a, {&mInjuredAtStart, &mFailedNumDeadPersons, &mResultDeadPeople, &mResultBurntHouses,
                 &mCameraStage});
    ReadBools(a, {&mCutsceneRunning});
    ReadFloats(a, {&mCutSceneMissionStartCamSpeed, &mCutSceneMissionStartWaitOnStart,
                   &mCutSceneExplosionTransitionTime, &mSavedGameSpeed, &mSlowMoGameSpeed,
                   &mCutSceneExplosionSlowMoDuration});
    ReadBools(a, {&mDogHandlerUnlinked});
    // The second list is read only if the first succeeded, which keeps the reads in the written
    // order and stops at the first damaged list.
    if (!ReadFlags11(a, mLoaderBarricadesDropped) || !ReadFlags11(a, mCraneBarricadesDropped)) return false;
    ReadBools(a, {&mBarricadesCleared, &mWindowPersonGone});
    if (!ReadFlags11(a, mPersonsFound)) return false;
    ReadInts(a, {&mDoctorsLeft, &mStretcherBearersLeft, &mFirefightersLeft, &mDeadCivilsForHint18});
    ReadBools(a, {&mTvCarExploded});
    ReadInts(a, {&mDogFoundCount});
    ReadFloats(a, {&mTimeToFindPersons});
    if (!ReadIds11(a, mDogFoundIds)) return false;
    ReadInts(a, {&mPuddleFireObjectsBurnsAtStart});
    // A flag list shorter than its identifier list (a hand-made save) is kept as it is:
    // the hooks set flags only below a list's length.
    return !a.IsDamaged();
}
