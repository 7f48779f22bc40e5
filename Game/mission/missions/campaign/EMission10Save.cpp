/*
 * Saves and restores the state of one campaign mission as a flat run of values. SerializeTo and
 * SerializeFrom each let the base class go first and then walk the same members in the same order,
 * so a value is matched to its member by position alone. Lists of pairs go through two small
 * templates that put a count in front. Once all values are back, SerializeFrom ends by starting
 * the looping sounds anew, choosing them from the restored flags and lists. A member added,
 * removed or moved in one method needs the same change at the same place in the other.
 */
#include "Game/common/archive.h"
#include "Game/mission/EMissionTimers.h"
#include "Game/mission/missions/campaign/EMission10.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/objects/EGenericObject.h"

#include <algorithm>

using namespace missionkit;

namespace m10s {

// A count of pairs, then each pair's identifier and its second member; reading refuses a
// count beyond what remains (each pair takes at least the given bytes) before anything
// is made for it, and a damaged archive.
template <class Second>
void WritePairs10(EArchive& a, const std::vector<std::pair<int32_t, Second>>& pairs) {
    // The count is stored as 32 bits whatever the width of size_t, matching the uint32_t that
    // ReadPairs10 reads first.
    a.Write(uint32_t(pairs.size()));
    for (const auto& [id, second] : pairs) {
        a.Write(id);
        a.Write(second);
    }
}

// Fills a local list and hands it over only at the end, so a false return leaves the caller's list
// as it was. An empty list is a valid result and replaces the old content.
template <class Second>
bool ReadPairs10(EArchive& a, std::vector<std::pair<int32_t, Second>>& out) {
    uint32_t count = 0;
    a.Read(count);
    // Four bytes for the identifier plus the in-memory size of the second member: a one-byte flag
    // gives 5, a four-byte float gives 8. The product below is formed in 64 bits, since a count
    // near 4 billion times 8 would wrap in 32 bits and slip past the test.
    const int64_t pairBytes = 4 + int64_t(sizeof(Second));
    // With 8 bytes per pair and 100 bytes remaining, a count of 12 needs 96 and passes, while 13
    // needs 104 and is refused. The damage test comes first because a count from a failed read
    // means nothing.
    if (a.IsDamaged() || int64_t(count) * pairBytes > int64_t(a.GetRemainingBytes())) return false;
    std::vector<std::pair<int32_t, Second>> pairs(count);
    for (auto& [id, second] : pairs) {
        a.Read(id);
        a.Read(second);
    }
    // The size test covers only the start of the loop, so a read that failed on the way is caught
    // here, before the half-filled list can replace the old one.
    if (a.IsDamaged()) return false;
    out = std::move(pairs);
    return true;
}

} // namespace m10s

using namespace m10s;

// Returns false if the base class fails or if the archive reports a failed write at the end.
// Nothing in the mission is changed by saving.
bool EMission10::SerializeTo(EArchive& a) {
    if (!EMission::SerializeTo(a)) return false;
    WriteInts(a, {mFailState, mMaxDeadCivilians, mMaxDeadSquads});
    // These 25 times and delays are read back as 25 floats in this order. Two swapped entries
    // would still load without an error but exchange their values, so compare both lists name by
    // name after an edit.
    WriteFloats(a, {mHint02Time,
                    mHint03Time,
                    mHint04Time,
                    mHint07Time1,
                    mHint07Time2,
                    mHint09Time1,
                    mHint09Time2,
                    mHint10Time1,
                    mHint10Time2,
                    mHint14Time1,
                    mHint14Time2,
                    mHint19Time,
                    mDamCutsceneTime,
                    mHint20Delay,
                    mHint22Time,
                    mHint23Time,
                    mCollapsingBuildingTime,
                    mHint24Delay,
                    mHint25Time,
                    mHint27Time,
                    mMissionEndTime,
                    mHint29Delay,
                    mHint30Delay,
                    mDamEffect2Time,
                    mDamEffect3Time});
    // Integers, floats and flags alternate from here on because each helper takes one type.
    // Merging two groups of the same type would move the values between them and break the match
    // with the reader.
    WriteBools(a, {mSquadInjuredHintGiven, mVehicleWreckedHintGiven, mChemicalZoneHintGiven,
                   mAcidHintTimerStarted, mContaminationHintGiven, mSnowVictimHintGiven});
    WriteInts(a, {mSupplyCountNef, mSupplyCountRtw, mSupplyCountRw, mSupplyCountTlf, mSupplyCountDekonp,
                  mSupplyCountBkf, mSupplyCountBh});
    WriteBools(a, {mMedicalSupplyDone, mDogSupplyDone});
    WriteInts(a, {mSupplyCountDoctors1, mSupplyCountDoctors2, mSupplyCountParamedicTeams1,
                  mSupplyCountParamedicTeams2, mSupplyCountDogLeaders1, mSupplyCountDogLeaders2,
                  mSupplyCountDogs, mSupplyCountFirefighters, mSupplyCountAbcFirefighters1,
                  mSupplyCountAbcFirefighters2, mSupplyCountEngineers, mSupplyCountPolicemen});
    WriteBools(a, {mRwSupplyDone, mDekonSupplyDone});
    WriteInts(a, {mCutsceneState});
    WriteFloats(a, {mIntroCameraSpeed, mDamCameraTransitionTime, mDamCutsceneLength, mPhysicsPush1Time,
                    mPhysicsPush2Time, mHouseCameraTransitionTime, mHouseCutsceneLength,
                    mSnowslideCameraTransitionTime, mSnowslideCutsceneLength});
    WriteBools(a, {mHouseCollapsing,   mHouseCollapseDone, mDamCutsceneStarted,    mDogUnlinked,
                   mExtinguishUsed,    mSnowVictimFound,   mDebrisVictimFound,     mDecontaminationDone,
                   mAcidTargeted,      mEvacuationStarted, mDrowningVictimRescued, mDiveUsed,
                   mResultChecked,     mValveClosed,       mAcidPoolDrained,       mSecondScene,
                   mDamStageThreeDone, mDamEffect2Running, mDamEffect3Running,     mDamEffect4Running,
                   mFloodRising,       mLoopSoundsStarted, mSceneChangeRunning,    mMissionTimeOver,
                   mDebrisCleared,     mDamBreakStarted,   mSnowslideRunning,      mDiverVictimsDone,
                   mBaselinePending,   mBaselineTaken});
    WriteInts(a, {mContaminatedCount, mDecontaminatedCount, mSnowVictimCount, mSnowVictimsFound, mSpareCount,
                  mHouseCollapseStep, mInitialInjured, mSecondSceneBaseline, mArrivedSecondVehicles,
                  mCollapseInjuredCount, mSnowslideStep, mFloodDeaths, mBaselineCountdown});
    // The interval of the snow slide comes before the two clocks.
    WriteFloats(a, {mEnergyPercent, mFleeHealthPercent, mAcidTankUseTime, mBubbleStopInterval,
                    mDamEffect2Interval, mDamEffect3Interval, mDamEffect4Interval, mHousePartInterval,
                    mSnowslideInterval, mHousePartTimer, mSnowslideTimer, mDamObjectsForce});
    a.Write(mDiverZoneTerrain);
    a.Write(mDiverVictimZoneTerrain);
    // The five sound handles at the end keep their places in the layout, although the reader drops
    // their values.
    WriteInts(a, {mChemicalZoneId, mAcidPoolZoneId, mValveId, mDamHouseId, mDestroyedHouseId, mAcidTankId,
                  mFloodSoundId, mAcidSoundId, mDamLightSoundId, mDamMiddleSoundId, mDamHeavySoundId});
    // Stands at the eleventh of the sixteen places below, where the reader has its own throwaway
    // list. Leaving it out on one side only would shift the five lists after it.
    IdList none;
    for (const IdList* list :
         {&mContamObjectIds, &mChemicalFloodIds, &mPuddleIds, &mCoolerIds, &mChemicalLiquidIds,
          &mSaveSpotLiquidIds, &mBuildingPersonIds, &mPhysicsGroup1Ids, &mPhysicsGroup2Ids, &mTargetStoneIds,
          &none, &mDrowningVictimIds, &mDiverVictimIds, &mSplashIds, &mSecondVehicleIds, &mDebrisIds})
        WriteIdList(a, *list);
    WritePairs10(a, mHousePartIds);
    WritePairs10(a, mHouseEffectIds);
    for (const FlagList* stage : {&mDamEffect1Ids, &mDamEffect2Ids, &mDamEffect3Ids, &mDamEffect4Ids})
        WritePairs10(a, *stage);
    WritePairs10(a, mSnowslideEffectIds);
    WritePairs10(a, mSuspendedLifeLoss);
    // The single writes above are not checked one by one; this one query decides the result for
    // all of them.
    return !a.HasWriteFailed();
}

// Values are read straight into the members, so a false return can leave the mission partly
// overwritten. The caller must not go on playing with that state.
bool EMission10::SerializeFrom(EArchive& a) {
    if (!EMission::SerializeFrom(a)) return false;
    ReadInts(a, {&mFailState, &mMaxDeadCivilians, &mMaxDeadSquads});
    ReadFloats(a, {&mHint02Time,
                   &mHint03Time,
                   &mHint04Time,
                   &mHint07Time1,
                   &mHint07Time2,
                   &mHint09Time1,
                   &mHint09Time2,
                   &mHint10Time1,
                   &mHint10Time2,
                   &mHint14Time1,
                   &mHint14Time2,
                   &mHint19Time,
                   &mDamCutsceneTime,
                   &mHint20Delay,
                   &mHint22Time,
                   &mHint23Time,
                   &mCollapsingBuildingTime,
                   &mHint24Delay,
                   &mHint25Time,
                   &mHint27Time,
                   &mMissionEndTime,
                   &mHint29Delay,
                   &mHint30Delay,
                   &mDamEffect2Time,
                   &mDamEffect3Time});
    ReadBools(a, {&mSquadInjuredHintGiven, &mVehicleWreckedHintGiven, &mChemicalZoneHintGiven,
                  &mAcidHintTimerStarted, &mContaminationHintGiven, &mSnowVictimHintGiven});
    ReadInts(a, {&mSupplyCountNef, &mSupplyCountRtw, &mSupplyCountRw, &mSupplyCountTlf, &mSupplyCountDekonp,
                 &mSupplyCountBkf, &mSupplyCountBh});
    ReadBools(a, {&mMedicalSupplyDone, &mDogSupplyDone});
    ReadInts(a, {&mSupplyCountDoctors1, &mSupplyCountDoctors2, &mSupplyCountParamedicTeams1,
                 &mSupplyCountParamedicTeams2, &mSupplyCountDogLeaders1, &mSupplyCountDogLeaders2,
                 &mSupplyCountDogs, &mSupplyCountFirefighters, &mSupplyCountAbcFirefighters1,
                 &mSupplyCountAbcFirefighters2, &mSupplyCountEngineers, &mSupplyCountPolicemen});
    ReadBools(a, {&mRwSupplyDone, &mDekonSupplyDone});
    ReadInts(a, {&mCutsceneState});
    ReadFloats(a, {&mIntroCameraSpeed, &mDamCameraTransitionTime, &mDamCutsceneLength, &mPhysicsPush1Time,
                   &mPhysicsPush2Time, &mHouseCameraTransitionTime, &mHouseCutsceneLength,
                   &mSnowslideCameraTransitionTime, &mSnowslideCutsceneLength});
    ReadBools(a, {&mHouseCollapsing,   &mHouseCollapseDone, &mDamCutsceneStarted,    &mDogUnlinked,
                  &mExtinguishUsed,    &mSnowVictimFound,   &mDebrisVictimFound,     &mDecontaminationDone,
                  &mAcidTargeted,      &mEvacuationStarted, &mDrowningVictimRescued, &mDiveUsed,
                  &mResultChecked,     &mValveClosed,       &mAcidPoolDrained,       &mSecondScene,
                  &mDamStageThreeDone, &mDamEffect2Running, &mDamEffect3Running,     &mDamEffect4Running,
                  &mFloodRising,       &mLoopSoundsStarted, &mSceneChangeRunning,    &mMissionTimeOver,
                  &mDebrisCleared,     &mDamBreakStarted,   &mSnowslideRunning,      &mDiverVictimsDone,
                  &mBaselinePending,   &mBaselineTaken});
    ReadInts(a,
             {&mContaminatedCount, &mDecontaminatedCount, &mSnowVictimCount, &mSnowVictimsFound, &mSpareCount,
              &mHouseCollapseStep, &mInitialInjured, &mSecondSceneBaseline, &mArrivedSecondVehicles,
              &mCollapseInjuredCount, &mSnowslideStep, &mFloodDeaths, &mBaselineCountdown});
    ReadFloats(a, {&mEnergyPercent, &mFleeHealthPercent, &mAcidTankUseTime, &mBubbleStopInterval,
                   &mDamEffect2Interval, &mDamEffect3Interval, &mDamEffect4Interval, &mHousePartInterval,
                   &mSnowslideInterval, &mHousePartTimer, &mSnowslideTimer, &mDamObjectsForce});
    // Stops before the terrain values and lists are touched if any of the plain values above could
    // not be read.
    if (a.IsDamaged()) return false;
    a.Read(mDiverZoneTerrain);
    a.Read(mDiverVictimZoneTerrain);
    // Takes up the five stored sound handles so that the read position stays right for the lists
    // that follow. The values are not used again.
    int32_t sounds[5] = {};
    ReadInts(a, {&mChemicalZoneId, &mAcidPoolZoneId, &mValveId, &mDamHouseId, &mDestroyedHouseId,
                 &mAcidTankId, &sounds[0], &sounds[1], &sounds[2], &sounds[3], &sounds[4]});
    if (a.IsDamaged()) return false;
    IdList spare;
    for (IdList* list :
         {&mContamObjectIds, &mChemicalFloodIds, &mPuddleIds, &mCoolerIds, &mChemicalLiquidIds,
          &mSaveSpotLiquidIds, &mBuildingPersonIds, &mPhysicsGroup1Ids, &mPhysicsGroup2Ids, &mTargetStoneIds,
          &spare, &mDrowningVictimIds, &mDiverVictimIds, &mSplashIds, &mSecondVehicleIds, &mDebrisIds})
        if (!ReadIdList(a, *list)) return false;
    // This list is not stored under its own name, so it starts empty after a load instead of
    // keeping identifiers from before it.
    mSpareIds.clear();
    // The pair lists come back in the order they were written: house parts, house effects, the
    // four dam stages, snow slide effects, suspended life loss. The first one refused ends the
    // load, because the position of the rest is then unknown.
    if (!ReadPairs10(a, mHousePartIds) || !ReadPairs10(a, mHouseEffectIds)) return false;
    for (FlagList* stage : {&mDamEffect1Ids, &mDamEffect2Ids, &mDamEffect3Ids, &mDamEffect4Ids})
        if (!ReadPairs10(a, *stage)) return false;
    if (!ReadPairs10(a, mSnowslideEffectIds) || !ReadPairs10(a, mSuspendedLifeLoss)) return false;
    // Has to come last: it reads the valve and scene flags, the tank identifier and the effect
    // lists, all of which must already hold their restored values.
    RestartLoopingSounds();
    return true;
}

// A stored sound handle belongs to the session that saved it: the loops that the state
// says still play are started again, and the handles of this session kept instead.
void EMission10::RestartLoopingSounds() {
    // Here -1 means that no loop is running. All five are reset before the first return, so a
    // stored handle cannot survive on a path that starts nothing.
    mFloodSoundId = mAcidSoundId = mDamLightSoundId = mDamMiddleSoundId = mDamHeavySoundId = -1;
    if (!mLoopSoundsStarted) return;
    EMissionScriptDisplay* display = GetMissionScriptDisplay();
    // Starts a loop at the place of the given object and returns its handle, or -1 if the
    // identifier no longer resolves to an object.
    auto play = [&](const char16_t* file, int32_t id) {
        auto* at = Resolve<EGenericObject>(id);
        return at ? display->PlayLoopingSample3d(file, at->mPosition) : -1;
    };
    // The flood loop needs an open valve, and the test for an empty list also guards the call to
    // front().
    if (!mValveClosed && !mChemicalFloodIds.empty())
        mFloodSoundId = play(u"base:Audio/FX/misc/dam_light_m10.wav", mChemicalFloodIds.front());
    // The acid loop stays silent only when the valve is closed and no puddle is left. With the
    // valve closed and two puddles remaining it still plays, at the tank.
    if (!mValveClosed || !mPuddleIds.empty())
        mAcidSoundId = play(u"base:Audio/FX/misc/acid_m10.wav", mAcidTankId);
    // The three dam loops belong to the first scene. The flood and acid loops are handled above
    // this line because they do not depend on the scene.
    if (mSecondScene || mSceneChangeRunning) return;
    // all_of gives true for an empty list, which is why the test for stage 2 also asks that the
    // list is not empty. With three of four emitters started the result is false and the light
    // loop is still the right one.
    const auto allStarted = [](const FlagList& stage) {
        return std::all_of(stage.begin(), stage.end(), [](const auto& e) { return e.second; });
    };
    // The middle loop replaced the light one when stage 2 had started all its emitters,
    // the heavy loop the middle one when stage 3 had.
    const bool stageTwoOver = !mDamEffect2Running && !mDamEffect2Ids.empty() && allStarted(mDamEffect2Ids);
    // At most one dam loop is started, and the latest stage is asked first. Once stage 3 is done,
    // an empty emitter list means no dam loop at all, not a step back to the middle or light one.
    if (mDamStageThreeDone) {
        if (!mDamEffect3Ids.empty())
            mDamHeavySoundId = play(u"base:Audio/FX/misc/dam_heavy_m10.wav", mDamEffect3Ids.front().first);
    } else if (stageTwoOver) {
        // front() is valid here because stageTwoOver already implies a list with at least one
        // emitter.
        mDamMiddleSoundId = play(u"base:Audio/FX/misc/dam_middle_m10.wav", mDamEffect2Ids.front().first);
    } else if (!mDamEffect1Ids.empty()) {
        // Covers each earlier state, including a stage 2 that is still running, and places the
        // loop at the first emitter of stage 1.
        mDamLightSoundId = play(u"base:Audio/FX/misc/dam_light_m10.wav", mDamEffect1Ids.front().first);
    }
}
