/*
 * Writes the mission's own state to an archive and reads it back, after the base class has handled
 * its part. Both methods go through the fields in the same order, so a field added, dropped or
 * moved in one must change in the other. Reading tests for damage before the camera flights, the
 * id lists and the spark groups, and gives up with false.
 */
#include "Game/common/archive.h"
#include "Game/mission/missions/addons/EMission2014_03.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "Game/objects/EGenericObject.h"

using namespace missionkit;

bool EMission2014_03::SerializeTo(EArchive& a) {
    if (!EMission::SerializeTo(a)) return false;
    for (EMissionCameraFlight& path : mCameraPaths) path.SerializeTo(a);
    WriteFloats(a, {mShakeDuration, mShakeStrength});
    a.WriteInt(mCutsceneState);
    WriteBools(a, {mMeteorApproachStarted, mMeteorWarningGiven, mMeteorStruck, mNoPersonCritical});
    for (const std::vector<int32_t>* list : {&mWaveOneIds, &mWaveTwoIds, &mStageOneIds, &mStageTwoIds})
        WriteIdList(a, *list);
    WriteInts(a, {mMeteorWarningId, mMeteorImpactId, mMeteorSmokeId, mMeteorBlockId, mMeteorBlockAreaId});
    WriteIdList(a, mFireStarterIds);
    WriteInts(a, {mHint02BurningHouses, mHint03BurningHouses, mMaxBurningHouses, mInitialInjured,
                  mBlockedRemaining, mBlockedTotal});
    WriteBools(a, {mFireWarningGiven, mSparkHintGiven});
    a.WriteFloat(mMeteorCountdown);
    WriteInts(a, {mInjuredFirefighters, mSupplyInjuredFF, mSquadCarsLost, mMaxSquadCarsLost});
    WriteBools(a, {mSucceeded, mWaveTwoReleased, mObjectivesSet});
    // The fire chains go with the game, so a loaded game still carries fire along them.
    mSparkGroups.SerializeTo(a);
    a.WriteInt(kSaveEnd);
    // The single writes above are not checked; this one test speaks for them all.
    return !a.HasWriteFailed();
}

// Fields are overwritten as they are read, so a false return can leave the mission partly filled.
bool EMission2014_03::SerializeFrom(EArchive& a) {
    if (!EMission::SerializeFrom(a)) return false;
    for (EMissionCameraFlight& path : mCameraPaths)
        if (a.IsDamaged() || !path.SerializeFrom(a)) return false;
    ReadFloats(a, {&mShakeDuration, &mShakeStrength});
    a.ReadInt(mCutsceneState);
    ReadBools(a, {&mMeteorApproachStarted, &mMeteorWarningGiven, &mMeteorStruck, &mNoPersonCritical});
    // The damage test stands before the read, so no list is taken from an archive that already
    // failed in the values above.
    for (std::vector<int32_t>* list : {&mWaveOneIds, &mWaveTwoIds, &mStageOneIds, &mStageTwoIds})
        if (a.IsDamaged() || !ReadIdList(a, *list)) return false;
    ReadInts(a, {&mMeteorWarningId, &mMeteorImpactId, &mMeteorSmokeId, &mMeteorBlockId, &mMeteorBlockAreaId});
    if (a.IsDamaged() || !ReadIdList(a, mFireStarterIds)) return false;
    ReadInts(a, {&mHint02BurningHouses, &mHint03BurningHouses, &mMaxBurningHouses, &mInitialInjured,
                 &mBlockedRemaining, &mBlockedTotal});
    ReadBools(a, {&mFireWarningGiven, &mSparkHintGiven});
    a.ReadFloat(mMeteorCountdown);
    ReadInts(a, {&mInjuredFirefighters, &mSupplyInjuredFF, &mSquadCarsLost, &mMaxSquadCarsLost});
    ReadBools(a, {&mSucceeded, &mWaveTwoReleased, &mObjectivesSet});
    if (a.IsDamaged() || !mSparkGroups.SerializeFrom(a)) return false;
    int32_t end = 0;
    a.ReadInt(end);
    if (a.IsDamaged()) return false;
    // The recoverable lists are used up at set-up.
    mRecoverableAIds.clear();
    mRecoverableBIds.clear();
    mRecoverableCIds.clear();
    // Not stored in the save but derived from the state, so the two agree after loading.
    mCutsceneRunning = mCutsceneState != kNoCutscene;
    // OnMeteorApproachEnd starts this effect; a loaded game leaves it stopped.
    if (mMeteorApproachStarted)
        if (auto* impact = Resolve<EGenericObject>(mMeteorImpactId)) impact->StopParticleEffect();
    return true;
}
