/*
 * Writes the mission's state as one flat run of values and reads it back. Nothing in the run is
 * labelled, so the reader must ask for the same kinds of value in the same order as the writer
 * puts them; a field added, dropped or moved on one side needs the same change on the other. Both
 * directions hand over to EMission first, and the mission's own fields follow. A damaged archive
 * makes the read fail, with the fields read up to then already overwritten. After a load,
 * OnSaveLoaded pushes on a cutscene that was saved during a camera move.
 */
#include "Game/common/archive.h"
#include "Game/mission/missions/addons/EMissionD03.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "Game/objects/EGenericObject.h"
#include "Game/scene/scene.h"

using namespace missionkit;

bool EMissionD03::SerializeTo(EArchive& a) {
    if (!EMission::SerializeTo(a)) return false;
    a.Write(mFailReason);
    WriteBools(a, {mObjectivesAdded, mW01Rescued, mW02Rescued, mW03Rescued});
    WriteInts(a, {mInjuredAtStart, mFailedNumDeadPersons, mCutsceneState});
    WriteFloats(a, {mCutSceneMissionStartCamSpeed, mCutSceneMissionStartWaitOnStart});
    // The four camera-move times go twice: readers of this form expect them so.
    for (int twice = 0; twice < 2; ++twice)
        WriteFloats(a, {mCutSceneW01TransitionTime, mCutSceneW02TransitionTime, mCutSceneW03TransitionTime,
                        mCutSceneTramTransitionTime});
    WriteFloats(a, {mCutSceneW01Duration, mCutSceneW02Duration, mCutSceneW03Duration, mCutSceneTramDuration});
    // The 31 flags are told apart by position alone. mSpareFlag keeps the eighth place: taking it
    // out would shift the 23 flags after it by one.
    WriteBools(a, {mSquadInjuredHintGiven,
                   mWreckHintGiven,
                   mArrivalHintGiven,
                   mW01PickUpDone,
                   mScientistFireFought,
                   mJumpPadUsed,
                   mJumpPadRescueDone,
                   mSpareFlag,
                   mInstallDone,
                   mS01DummyPickedUp,
                   mSendDogDone,
                   mLiftWithCraneDone,
                   mShearsUsed,
                   mLiftWithRopeDone,
                   mExtinguishDone,
                   mLifeLowHintGiven,
                   mDeathsHintGiven,
                   mTramShearsUsed,
                   mDiverPickUpDone,
                   mDiveDone,
                   mSupply01Given,
                   mSupply02Given,
                   mSupply03Given,
                   mSupply04Given,
                   mSupply05Given,
                   mSupply06Given,
                   mDoctorSupplyGiven,
                   mParamedicSupplyGiven,
                   mDogSupplyGiven,
                   mFirefighterSupplyGiven,
                   mDiverSupplyGiven});
    WriteInts(a, {mStartVehicleCount, mHint16NumOfPersonsKilled});
    // Twenty-two floats in the same order as in SerializeFrom, where the rows break differently;
    // compare the two by name, not by row.
    WriteFloats(a,
                {mWs01Time,         mWs02Time,         mHint03Time,       mHint04Time,       mHint05Time,
                 mHint06Time,       mHint08Time,       mHint09Time,       mHint10Time,       mHint11Time,
                 mHint12Time,       mHint13Time,       mHint14Time,       mHint17Time,       mHint18Time,
                 mHint19Time,       mHint11RepeatTime, mHint12RepeatTime, mHint19RepeatTime, mTramFallsTime,
                 mTramLoopAnimTime, mTramPlaySoundTime});
    WriteInts(a, {mNumDoctorsInjuredCounterToCallSupply, mNumParamedicsInjuredCounterToCallSupply,
                  mNumFirefightersInjuredCounterToCallSupply});
    // A lone flag between two groups of ints; the reader fetches it with a one-element ReadBools.
    a.Write(mDiverCrewPending);
    WriteInts(a, {mW01PersonId, mW02PersonId, mW03PersonId});
    WriteIdList(a, mScientistHouseIds);
    WriteInts(a, {mW02OpenHouseId, mW03AreaId, mS01DummyId});
    WriteIdList(a, mHePersonIds);
    WriteInts(a, {mTramId, mTramSplashAreaId});
    // The order of the pointers is the order in the save, so the loop in SerializeFrom must name
    // the four lists the same way.
    for (const std::vector<int32_t>* list : {&mSite1AreaIds, &mSite2AreaIds, &mSite3AreaIds, &mHeAreaIds})
        WriteIdList(a, *list);
    WriteBools(a, {mTramFallen, mTramDoorsOpen, mTramWreckModel, mTramCutInProgress});
    // The single writes go unchecked; the archive is asked about failure once, here at the end.
    return !a.HasWriteFailed();
}

bool EMissionD03::SerializeFrom(EArchive& a) {
    if (!EMission::SerializeFrom(a)) return false;
    // The one-element ReadInts is the counterpart of the plain Write of mFailReason.
    ReadInts(a, {&mFailReason});
    ReadBools(a, {&mObjectivesAdded, &mW01Rescued, &mW02Rescued, &mW03Rescued});
    ReadInts(a, {&mInjuredAtStart, &mFailedNumDeadPersons, &mCutsceneState});
    ReadFloats(a, {&mCutSceneMissionStartCamSpeed, &mCutSceneMissionStartWaitOnStart});
    // Both copies land in the same four fields, so the second is what stays. Reading once would
    // leave four floats over, and the durations would be filled with transition times.
    for (int twice = 0; twice < 2; ++twice)
        ReadFloats(a, {&mCutSceneW01TransitionTime, &mCutSceneW02TransitionTime, &mCutSceneW03TransitionTime,
                       &mCutSceneTramTransitionTime});
    ReadFloats(a,
               {&mCutSceneW01Duration, &mCutSceneW02Duration, &mCutSceneW03Duration, &mCutSceneTramDuration});
    ReadBools(a, {&mSquadInjuredHintGiven,
                  &mWreckHintGiven,
                  &mArrivalHintGiven,
                  &mW01PickUpDone,
                  &mScientistFireFought,
                  &mJumpPadUsed,
                  &mJumpPadRescueDone,
                  &mSpareFlag,
                  &mInstallDone,
                  &mS01DummyPickedUp,
                  &mSendDogDone,
                  &mLiftWithCraneDone,
                  &mShearsUsed,
                  &mLiftWithRopeDone,
                  &mExtinguishDone,
                  &mLifeLowHintGiven,
                  &mDeathsHintGiven,
                  &mTramShearsUsed,
                  &mDiverPickUpDone,
                  &mDiveDone,
                  &mSupply01Given,
                  &mSupply02Given,
                  &mSupply03Given,
                  &mSupply04Given,
                  &mSupply05Given,
                  &mSupply06Given,
                  &mDoctorSupplyGiven,
                  &mParamedicSupplyGiven,
                  &mDogSupplyGiven,
                  &mFirefighterSupplyGiven,
                  &mDiverSupplyGiven});
    ReadInts(a, {&mStartVehicleCount, &mHint16NumOfPersonsKilled});
    ReadFloats(a, {&mWs01Time,         &mWs02Time,         &mHint03Time,       &mHint04Time,
                   &mHint05Time,       &mHint06Time,       &mHint08Time,       &mHint09Time,
                   &mHint10Time,       &mHint11Time,       &mHint12Time,       &mHint13Time,
                   &mHint14Time,       &mHint17Time,       &mHint18Time,       &mHint19Time,
                   &mHint11RepeatTime, &mHint12RepeatTime, &mHint19RepeatTime, &mTramFallsTime,
                   &mTramLoopAnimTime, &mTramPlaySoundTime});
    ReadInts(a, {&mNumDoctorsInjuredCounterToCallSupply, &mNumParamedicsInjuredCounterToCallSupply,
                 &mNumFirefightersInjuredCounterToCallSupply});
    ReadBools(a, {&mDiverCrewPending});
    ReadInts(a, {&mW01PersonId, &mW02PersonId, &mW03PersonId});
    // Each list is emptied first and its count refused beyond the bytes left.
    mScientistHouseIds.clear();
    // IsDamaged is asked first, so ReadIdList is not called on an archive that has already gone
    // wrong. The early return leaves the later fields as they were.
    if (a.IsDamaged() || !ReadIdList(a, mScientistHouseIds)) return false;
    ReadInts(a, {&mW02OpenHouseId, &mW03AreaId, &mS01DummyId});
    mHePersonIds.clear();
    if (a.IsDamaged() || !ReadIdList(a, mHePersonIds)) return false;
    ReadInts(a, {&mTramId, &mTramSplashAreaId});
    for (std::vector<int32_t>* list : {&mSite1AreaIds, &mSite2AreaIds, &mSite3AreaIds, &mHeAreaIds}) {
        // Emptied before the damage test, so even a refused read does not leave the old ids
        // behind.
        list->clear();
        if (a.IsDamaged() || !ReadIdList(a, *list)) return false;
    }
    ReadBools(a, {&mTramFallen, &mTramDoorsOpen, &mTramWreckModel, &mTramCutInProgress});
    // Catches damage in the last flags, which no list read follows.
    if (a.IsDamaged()) return false;
    ReadTramSoundDelays();
    // The fallen car lies where its fall left it.
    EScene* scene = GetScene();
    // Needs mTramFallen and mTramId from the save, so it comes after the reads. With no scene, or
    // no fitting object under that id, the step is skipped and the load still succeeds.
    if (mTramFallen && scene)
        if (auto* tram = dynamic_cast<EGenericObject*>(scene->FindVehicle(mTramId)))
            tram->SetAnimationPosition(1.0f);
    return true;
}

// Takes the camera's part when the save was made during a move: a save in state 4, say, calls
// OnCameraPathEnded at once, as if that move had just arrived. The other states are left as
// loaded. mCutsceneState must already have been read, so this belongs after SerializeFrom.
void EMissionD03::OnSaveLoaded() {
    EMission::OnSaveLoaded();
    // Without this the cutscene would wait for the end of a move that no longer runs.
    switch (mCutsceneState) {
        case 1:
        case 2:
        case 4:
        case 6:
        case 8: OnCameraPathEnded(); break;
        default: break;
    }
}
