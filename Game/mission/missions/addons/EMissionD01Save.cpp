/*
 * Stores and restores the mission's state as a plain sequence of values after the base mission's
 * part. Nothing written here names a value, so position alone tells which field it belongs to. The
 * two methods must therefore list the same fields with the same types in the same order, and a
 * field added to one needs its place in the other.
 */
#include "Game/common/archive.h"
#include "Game/mission/missions/addons/EMissionD01.h"
#include "Game/mission/missions/common/MissionKit.h"

using namespace missionkit;

// The mission's part follows the base's, without a version of its own; the confirmation of
// the progress window is not kept (the window opens again at the next check).
bool EMissionD01::SerializeTo(EArchive& a) {
    // When the base part fails, nothing of this mission is written.
    if (!EMission::SerializeTo(a)) return false;
    a.Write(mObjectivesAdded);
    a.Write(mFailState);
    WriteBools(a, {mLabExploded, mTerminalExploded});
    WriteInts(a, {mMaxBurningHouses, mMaxDeadCivilians, mMaxDeadSquads});
    WriteFloats(a, {mHint02Time, mHint07Time, mHint08Time, mHint13Time, mHint14Time, mHint15Time,
                    mFirePlaneReadyTime});
    // mSpareFlag holds its place among the thirteen; without it the ten flags after it would each
    // be read one position off.
    WriteBools(a, {mSquadInjuredHintGiven, mSpareFlag, mContaminationHintGiven, mChemicalInjuryHintGiven,
                   mBurningLabHintGiven, mBurningTerminalHintGiven, mLabHintGiven, mBurningHousesHint10Given,
                   mBurningHousesHint11Given, mVehicleWreckedHintGiven, mLowLifeHintGiven, mDeathsHintGiven,
                   mTerminalHintGiven});
    WriteInts(a, {mSupplyCountRtw, mSupplyCountLfkf, mSupplyCountTlf, mSupplyCountLpf, mSupplyCountDekonp,
                  mSupplyCountDoctors, mSupplyCountParamedicTeams, mSupplyCountFirefighters,
                  mSupplyCountAbcFirefighters, mSupplyCountEngineers});
    WriteBools(a, {mAmbulanceSupplyDone, mDekonSupplyDone, mDecontaminationDone, mEquipmentUsed,
                   mFirePlaneSent, mRopeRescueDone, mLabEntered, mFirePlaneReady});
    WriteInts(a, {mBurningHousesHint10, mBurningHousesHint11, mDeathsForHint17});
    a.Write(mTerminalUseTime);
    // This order differs from the declarations in the class: the engineers come right after the
    // standard firefighters. The reader follows this one.
    WriteInts(a,
              {mTerminalCount, mTerminalsUsed, mInitialInjured, mContaminatedCount, mDecontaminatedCount,
               mFirefighterCount, mEngineerCount, mAbcFirefighterCount, mHealerCount, mStretcherBearerCount});
    WriteBools(a, {mTerminalUsed[0], mTerminalUsed[1], mTerminalUsed[2]});
    // Identifiers are stored rather than pointers; the hooks compare them or resolve them when
    // needed.
    WriteInts(a, {mLabIds[0], mLabIds[1], mLabIds[2], mTerminalIds[0], mTerminalIds[1], mTerminalIds[2],
                  mChemicalAreaId});
    // May be 1 when saved during the opening flight; OnSaveLoaded then calls OnCameraPathEnded.
    a.Write(mCutsceneState);
    a.Write(mIntroCameraSpeed);
    // Failures are not checked value by value; the archive is asked once, after the last.
    return !a.HasWriteFailed();
}

bool EMissionD01::SerializeFrom(EArchive& a) {
    // The base must read first, as its part stands before this one in the archive.
    if (!EMission::SerializeFrom(a)) return false;
    // Values written singly are read through lists of one, so both forms must take the same room
    // in the archive.
    ReadBools(a, {&mObjectivesAdded});
    ReadInts(a, {&mFailState});
    ReadBools(a, {&mLabExploded, &mTerminalExploded});
    ReadInts(a, {&mMaxBurningHouses, &mMaxDeadCivilians, &mMaxDeadSquads});
    ReadFloats(a, {&mHint02Time, &mHint07Time, &mHint08Time, &mHint13Time, &mHint14Time, &mHint15Time,
                   &mFirePlaneReadyTime});
    ReadBools(a, {&mSquadInjuredHintGiven, &mSpareFlag, &mContaminationHintGiven, &mChemicalInjuryHintGiven,
                  &mBurningLabHintGiven, &mBurningTerminalHintGiven, &mLabHintGiven,
                  &mBurningHousesHint10Given, &mBurningHousesHint11Given, &mVehicleWreckedHintGiven,
                  &mLowLifeHintGiven, &mDeathsHintGiven, &mTerminalHintGiven});
    ReadInts(a, {&mSupplyCountRtw, &mSupplyCountLfkf, &mSupplyCountTlf, &mSupplyCountLpf, &mSupplyCountDekonp,
                 &mSupplyCountDoctors, &mSupplyCountParamedicTeams, &mSupplyCountFirefighters,
                 &mSupplyCountAbcFirefighters, &mSupplyCountEngineers});
    ReadBools(a, {&mAmbulanceSupplyDone, &mDekonSupplyDone, &mDecontaminationDone, &mEquipmentUsed,
                  &mFirePlaneSent, &mRopeRescueDone, &mLabEntered, &mFirePlaneReady});
    ReadInts(a, {&mBurningHousesHint10, &mBurningHousesHint11, &mDeathsForHint17});
    ReadFloats(a, {&mTerminalUseTime});
    ReadInts(a, {&mTerminalCount, &mTerminalsUsed, &mInitialInjured, &mContaminatedCount,
                 &mDecontaminatedCount, &mFirefighterCount, &mEngineerCount, &mAbcFirefighterCount,
                 &mHealerCount, &mStretcherBearerCount});
    ReadBools(a, {&mTerminalUsed[0], &mTerminalUsed[1], &mTerminalUsed[2]});
    ReadInts(a, {&mLabIds[0], &mLabIds[1], &mLabIds[2], &mTerminalIds[0], &mTerminalIds[1], &mTerminalIds[2],
                 &mChemicalAreaId});
    ReadInts(a, {&mCutsceneState});
    ReadFloats(a, {&mIntroCameraSpeed});
    // The values go straight into the fields, so by the time false is returned some of them may
    // already be overwritten.
    return !a.IsDamaged();
}
