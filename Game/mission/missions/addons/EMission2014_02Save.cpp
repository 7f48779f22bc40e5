/*
 * Puts the mission's running state into an archive and takes it out again as one flat run of
 * values without names. Both directions therefore list the same values in the same order and
 * types, base mission first, closing integer last. Reading fills local variables, checks counts
 * against the bytes left, and assigns this class's members only once nothing can fail any more.
 * What can be worked out from a stored value, such as whether a cutscene is running, is set while
 * loading.
 */
#include "Game/common/archive.h"
#include "Game/mission/missions/addons/EMission2014_02.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "Game/objects/EGenericObject.h"

using namespace missionkit;

// The base state has to come first because SerializeFrom hands the archive to the base before it
// reads anything else. A value added, dropped or moved here needs the same change there, or the
// values after it are read from the wrong place. False comes back only when the base refuses.
bool EMission2014_02::SerializeTo(EArchive& a) {
    if (!EMission::SerializeTo(a)) return false;
    for (EMissionCameraFlight& path : mCameraPaths) path.SerializeTo(a);
    // Only the state's number is stored; mCutsceneRunning is worked out from it on load.
    a.WriteInt(mCutsceneState);
    WriteFloats(a, {mMeteor.mGotoWaitTime, mMeteor.mShowStageTwoTime});
    // The times and the id lists carry separate counts, so the two vectors may differ in length
    // and the reader sizes each on its own.
    a.WriteInt(int32_t(mMeteor.mActionTimes.size()));
    for (float seconds : mMeteor.mActionTimes) a.WriteFloat(seconds);
    a.WriteInt(int32_t(mMeteor.mActionObjectIds.size()));
    for (const std::vector<int32_t>& ids : mMeteor.mActionObjectIds) WriteIdList(a, ids);
    WriteIdList(a, mMeteor.mRunnerIds);
    WriteFloats(a, {mMeteor.mShakeStart, mMeteor.mShakeDuration, mMeteor.mShakeStrength, mMeteor.mWaitTime,
                    mMeteor.mSound1Time, mMeteor.mSound2Time, mMeteor.mSound3Time, mMeteor.mBurnStartTime});
    WriteIdList(a, mMeteor.mFireStarterIds);
    WriteIdList(a, mWaveOneIds);
    WriteIdList(a, mWaveTwoIds);
    WriteInts(a, {mSpecialRwId, mImpactZoneId, mToxicZoneId, mFactoryId});
    WriteIdList(a, mStageOneIds);
    WriteIdList(a, mStageTwoIds);
    a.WriteInt(int32_t(mClouds.size()));
    for (const EMissionToxicCloud& cloud : mClouds) {
        // Name, member ids, start time and trigger: the reader's least size of 16 bytes per cloud
        // rests on these four parts and must change with them.
        a.WriteString(BLString(cloud.mName.c_str()));
        WriteIdList(a, cloud.mMemberIds);
        a.WriteFloat(cloud.mStartTime);
        a.WriteInt(cloud.mTriggerId);
    }
    WriteFloats(a, {mCloudGrowTime, mCloudShrinkTime});
    WriteBools(a, {mCloudsStarted, mCloudsGrowing, mCloudsShrinking});
    a.WriteInt(int32_t(mHeldLifeLoss.size()));
    // An id and a rate make 8 bytes, the entry size the reader checks this count against.
    for (const auto& [id, rate] : mHeldLifeLoss) {
        a.WriteInt(id);
        a.WriteFloat(rate);
    }
    WriteBools(a, {mSucceeded, mMeteorStarted, mWaveTwoReleased});
    mSparkGroups.SerializeTo(a);
    WriteInts(a, {mHint03BurningObjects, mHint04BurningObjects, mMaxBurningObjects, mStageTwoTrigger});
    a.WriteBool(mMeteorDone);
    a.WriteFloat(mToxicHintTime);
    a.WriteBool(mNoContamination);
    // The position of each number counts here: the reader takes these twelve into an array and
    // hands them out by index.
    WriteInts(a, {mContaminatedTotal, mDecontaminatedCount, mInitialInjured, mStageTwoPersons, mSquadCarsLost,
                  mMaxSquadCarsLost, mImpactLifePercentPersons, mImpactLifePercentVehicles,
                  mInjuredFirefighters, mSupplyInjuredFF, mInjuredAbcFirefighters, mSupplyInjuredFFABC});
    WriteBools(a, {mSpecialRwReleased, mObjectivesSet});
    a.WriteFloat(mContaminationLifeDrain);
    WriteBools(a, {mRainFading, mRainFadeDone});
    WriteFloats(a, {mRainStartIntensity, mRainIntensity, mRainFadeDuration, mRainFadeElapsed});
    a.WriteInt(kSaveEnd);
    return true;
}

namespace {

// A count read from the archive that the bytes left can hold at the least size per entry.
bool ReadCount1402(EArchive& a, int32_t& count, int minBytes) {
    // The caller uses one variable for several lists, so it is cleared lest a failed read leave
    // the previous list's count in it.
    count = 0;
    a.ReadInt(count);
    // Dividing the bytes left, rather than multiplying the count, cannot overflow. With 100 bytes
    // left and 16 per entry, 100 / 16 gives 6, so 6 entries pass and 7 do not. This keeps an
    // absurd count from reaching a resize.
    return !a.IsDamaged() && count >= 0 && count <= a.GetRemainingBytes() / minBytes;
}

} // namespace

bool EMission2014_02::SerializeFrom(EArchive& a) {
    if (!EMission::SerializeFrom(a)) return false;
    // Read into a copy first: a cut or damaged save leaves the running mission as it was.
    EMissionCameraFlight paths[3];
    for (EMissionCameraFlight& path : paths)
        if (!path.SerializeFrom(a)) return false;
    int32_t cutscene = 0;
    a.ReadInt(cutscene);
    EMeteorSequence meteor;
    ReadFloats(a, {&meteor.mGotoWaitTime, &meteor.mShowStageTwoTime});
    int32_t count = 0;
    if (!ReadCount1402(a, count, 4)) return false;
    meteor.mActionTimes.resize(size_t(count));
    for (float& seconds : meteor.mActionTimes) a.ReadFloat(seconds);
    // Here 4 bytes is the size of an empty inner list, which still has its count.
    if (!ReadCount1402(a, count, 4)) return false;
    meteor.mActionObjectIds.resize(size_t(count));
    for (std::vector<int32_t>& ids : meteor.mActionObjectIds)
        if (!ReadIdList(a, ids)) return false;
    if (!ReadIdList(a, meteor.mRunnerIds)) return false;
    ReadFloats(a, {&meteor.mShakeStart, &meteor.mShakeDuration, &meteor.mShakeStrength, &meteor.mWaitTime,
                   &meteor.mSound1Time, &meteor.mSound2Time, &meteor.mSound3Time, &meteor.mBurnStartTime});
    if (!ReadIdList(a, meteor.mFireStarterIds)) return false;
    std::vector<int32_t> waveOne, waveTwo, stageOne, stageTwo;
    if (!ReadIdList(a, waveOne) || !ReadIdList(a, waveTwo)) return false;
    int32_t specialRw = -1, impactZone = -1, toxicZone = -1, factory = -1;
    ReadInts(a, {&specialRw, &impactZone, &toxicZone, &factory});
    if (!ReadIdList(a, stageOne) || !ReadIdList(a, stageTwo)) return false;
    // A cloud takes at least its name's length, its member count, its time and trigger.
    if (!ReadCount1402(a, count, 16)) return false;
    std::vector<EMissionToxicCloud> clouds(static_cast<size_t>(count));
    for (EMissionToxicCloud& cloud : clouds) {
        BLString name;
        a.ReadString(name);
        if (a.IsDamaged() || !ReadIdList(a, cloud.mMemberIds)) return false;
        cloud.mName = name.GetText();
        a.ReadFloat(cloud.mStartTime);
        a.ReadInt(cloud.mTriggerId);
    }
    float growTime = -1.0f, shrinkTime = -1.0f;
    bool started = false, growing = false, shrinking = false;
    ReadFloats(a, {&growTime, &shrinkTime});
    ReadBools(a, {&started, &growing, &shrinking});
    if (!ReadCount1402(a, count, 8)) return false;
    std::vector<std::pair<int32_t, float>> held(static_cast<size_t>(count));
    for (auto& [id, rate] : held) {
        a.ReadInt(id);
        a.ReadFloat(rate);
    }
    bool succeeded = false, meteorStarted = false, waveTwoReleased = false;
    ReadBools(a, {&succeeded, &meteorStarted, &waveTwoReleased});
    // The values since the last check are read without a test each; damage among them is caught
    // here, before the spark list takes over the archive.
    if (a.IsDamaged()) return false;
    EMissionObjectGroupList sparks;
    if (!sparks.SerializeFrom(a)) return false;
    int32_t ints[16] = {};
    ReadInts(a, {&ints[0], &ints[1], &ints[2], &ints[3]});
    bool meteorDone = false, noContamination = true;
    float toxicHint = 1.0f;
    a.ReadBool(meteorDone);
    a.ReadFloat(toxicHint);
    a.ReadBool(noContamination);
    int32_t counts[12] = {};
    ReadInts(a, {&counts[0], &counts[1], &counts[2], &counts[3], &counts[4], &counts[5], &counts[6],
                 &counts[7], &counts[8], &counts[9], &counts[10], &counts[11]});
    bool specialReleased = false, objectivesSet = false, rainFading = false, rainDone = false;
    float drain = 1.0f, rain[4] = {};
    ReadBools(a, {&specialReleased, &objectivesSet});
    a.ReadFloat(drain);
    ReadBools(a, {&rainFading, &rainDone});
    ReadFloats(a, {&rain[0], &rain[1], &rain[2], &rain[3]});
    int32_t end = 0;
    a.ReadInt(end); // its value carries no meaning
    // Last way out: from here on nothing returns false, so the assignments below happen all
    // together or not at all.
    if (a.IsDamaged()) return false;

    for (int i = 0; i < 3; ++i) mCameraPaths[i] = paths[i];
    mCutsceneState = cutscene;
    // Not in the archive: any state other than kNoCutscene means a running cutscene.
    mCutsceneRunning = cutscene != kNoCutscene;
    mMeteor = std::move(meteor);
    mWaveOneIds = std::move(waveOne);
    mWaveTwoIds = std::move(waveTwo);
    mSpecialRwId = specialRw;
    mImpactZoneId = impactZone;
    mToxicZoneId = toxicZone;
    mFactoryId = factory;
    mStageOneIds = std::move(stageOne);
    mStageTwoIds = std::move(stageTwo);
    mClouds = std::move(clouds);
    mCloudGrowTime = growTime;
    mCloudShrinkTime = shrinkTime;
    mCloudsStarted = started;
    mCloudsGrowing = growing;
    mCloudsShrinking = shrinking;
    mHeldLifeLoss = std::move(held);
    mSucceeded = succeeded;
    mMeteorStarted = meteorStarted;
    mWaveTwoReleased = waveTwoReleased;
    mSparkGroups = std::move(sparks);
    mHint03BurningObjects = ints[0];
    mHint04BurningObjects = ints[1];
    mMaxBurningObjects = ints[2];
    mStageTwoTrigger = ints[3];
    mMeteorDone = meteorDone;
    mToxicHintTime = toxicHint;
    mNoContamination = noContamination;
    // The table must follow the order in SerializeTo: counts[0] goes to mContaminatedTotal,
    // counts[7] to mImpactLifePercentVehicles, counts[11] to mSupplyInjuredFFABC. As all twelve
    // share one type, a swapped pair would compile and load without complaint.
    int32_t* fields[12] = {
        &mContaminatedTotal,   &mDecontaminatedCount, &mInitialInjured,           &mStageTwoPersons,
        &mSquadCarsLost,       &mMaxSquadCarsLost,    &mImpactLifePercentPersons, &mImpactLifePercentVehicles,
        &mInjuredFirefighters, &mSupplyInjuredFF,     &mInjuredAbcFirefighters,   &mSupplyInjuredFFABC};
    for (int i = 0; i < 12; ++i) *fields[i] = counts[i];
    mSpecialRwReleased = specialReleased;
    mObjectivesSet = objectivesSet;
    mContaminationLifeDrain = drain;
    mRainFading = rainFading;
    mRainFadeDone = rainDone;
    mRainStartIntensity = rain[0];
    mRainIntensity = rain[1];
    mRainFadeDuration = rain[2];
    mRainFadeElapsed = rain[3];
    // The first step's effect must not flare up again after the meteor has come.
    if (mMeteorStarted && !mMeteor.mActionObjectIds.empty() && !mMeteor.mActionObjectIds[0].empty())
        if (auto* object = Resolve<EGenericObject>(mMeteor.mActionObjectIds[0][0]))
            object->StopParticleEffect();
    // Success does not depend on the effect above: an id that finds no object is passed over.
    return true;
}
