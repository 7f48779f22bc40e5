/*
 * Stores the mission's state as a run of bare values and reads it back by position. Both
 * directions let the base class go first and then visit the same members in the same order, so a
 * member added, dropped or moved in one must be changed alike in the other. After a load,
 * OnSaveLoaded starts the opening flight again if the save was made while it ran.
 */
#include "Game/common/archive.h"
#include "Game/mission/missions/campaign/EMission07.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "Game/scene/scene.h"

using namespace missionkit;

// The fail reason and the segment name are not saved: the first is set again by the
// check that ends the mission, the second is read by no hook.
bool EMission07::SerializeTo(EArchive& a) {
    if (!EMission::SerializeTo(a)) return false;
    a.Write(mTutorialSegmentId);
    // The id arrays go out without a count, so their lengths are part of the saved form; the melt
    // lists further down vary in length and go through WriteIntList instead.
    for (int32_t id : mWalkFireIds) a.Write(id);
    for (int32_t id : mBridgeIds) a.Write(id);
    for (int32_t id : mTowerOnePartIds) a.Write(id);
    for (int32_t id : mTowerTwoPartIds) a.Write(id);
    for (const std::vector<int32_t>* list :
         {&mMeltT1P1Ids, &mMeltT1P2Ids, &mMeltB1Ids, &mMeltT2P1Ids, &mMeltT2P2Ids, &mMeltB2Ids})
        WriteIntList(a, *list);
    WriteFloats(a, {mHintTutorial01Time, mHint13Time});
    a.Write(mInitialInjured);
    for (bool flag : mHintFlags) a.Write(flag);
    WriteInts(a, {mSupplyCountDoctor, mSupplyCountParamedicTeam, mSupplyCountPolicemen,
                  mSupplyCountFirefighter, mSupplyCountRTW, mCutsceneState});
    WriteFloats(a, {mCutsceneCameraSpeed, mCutsceneStartDelay});
    a.Write(mCutsceneRunning);
    WriteInts(a, {mStartVehicleCount, mArrivedVehicleCount});
    a.Write(mMaxLadderRange);
    a.Write(mObjectivesSet);
    a.Write(mMaxPersonsKilled);
    WriteIntList(a, mIgnitedObjectIds);
    a.Write(mAchievementTime);
    // The single writes above are not tested one by one; a failure among them is reported here.
    return !a.HasWriteFailed();
}

bool EMission07::SerializeFrom(EArchive& a) {
    if (!EMission::SerializeFrom(a)) return false;
    ReadInts(a, {&mTutorialSegmentId});
    for (int32_t& id : mWalkFireIds) ReadInts(a, {&id});
    for (int32_t& id : mBridgeIds) ReadInts(a, {&id});
    for (int32_t& id : mTowerOnePartIds) ReadInts(a, {&id});
    for (int32_t& id : mTowerTwoPartIds) ReadInts(a, {&id});
    // Damage met so far ends the read before a list is filled from it.
    if (a.IsDamaged()) return false;
    // Each list is emptied and read whole; a count beyond the bytes left ends the read.
    for (std::vector<int32_t>* list :
         {&mMeltT1P1Ids, &mMeltT1P2Ids, &mMeltB1Ids, &mMeltT2P1Ids, &mMeltT2P2Ids, &mMeltB2Ids})
        if (!ReadIntList(a, *list)) return false;
    ReadFloats(a, {&mHintTutorial01Time, &mHint13Time});
    ReadInts(a, {&mInitialInjured});
    for (bool& flag : mHintFlags) ReadBools(a, {&flag});
    ReadInts(a, {&mSupplyCountDoctor, &mSupplyCountParamedicTeam, &mSupplyCountPolicemen,
                 &mSupplyCountFirefighter, &mSupplyCountRTW, &mCutsceneState});
    ReadFloats(a, {&mCutsceneCameraSpeed, &mCutsceneStartDelay});
    ReadBools(a, {&mCutsceneRunning});
    ReadInts(a, {&mStartVehicleCount, &mArrivedVehicleCount});
    ReadFloats(a, {&mMaxLadderRange});
    ReadBools(a, {&mObjectivesSet});
    ReadInts(a, {&mMaxPersonsKilled});
    if (a.IsDamaged() || !ReadIntList(a, mIgnitedObjectIds)) return false;
    ReadFloats(a, {&mAchievementTime});
    return !a.IsDamaged();
}

void EMission07::OnSaveLoaded() {
    if (mCutsceneState != kCutsceneFlight) return;
    EScene* scene = GetScene();
    // A camera flight that is still running is left alone, so it is not started a second time.
    if (scene && scene->IsCameraFlightRunning()) return;
    StartOpeningFlight();
}
