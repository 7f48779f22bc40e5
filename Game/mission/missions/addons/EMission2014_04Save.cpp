/*
 * Writes the mission's state to a save game and reads it back as one unlabelled sequence of
 * values. SerializeTo and SerializeFrom must therefore list the same fields with the same types in
 * the same order; a field added to one alone shifts everything after it. Both start with the base
 * mission's data and close with an end marker. Reading gives up with false as soon as a check
 * finds the archive damaged, and by then earlier fields may already hold loaded values, so a
 * failed load leaves the mission half changed.
 */
#include "Game/common/archive.h"
#include "Game/mission/missions/addons/EMission2014_04.h"
#include "Game/mission/missions/common/MissionKit.h"

#include <algorithm>

using namespace missionkit;

bool EMission2014_04::SerializeTo(EArchive& a) {
    if (!EMission::SerializeTo(a)) return false;
    // No count is written for the camera paths, nor for the bomb sites and their waves further
    // down. Their number is part of the save format and must be the same when loading.
    for (EMissionCameraFlight& flight : mCameraPaths) flight.SerializeTo(a);
    a.WriteFloat(mSlowMotionSpeed);
    a.WriteInt(mBombCarrierId);
    WriteBools(a, {mRocketLaunchActive, mRocketIgnitionPending, mRocketRising});
    a.WriteFloat(mRocketAcceleration);
    WriteInts(a, {mRocketLaunchAreaId, mRocketTowerId});
    WriteFloats(a, {mShakeDelay, mShakeDuration, mShakeStrength});
    a.WriteInt(mCutsceneState);
    WriteBools(a, {mGatesExploded, mNoFanaticInjured, mFanaticWarningGiven, mFireHeliReady});
    a.WriteFloat(mFireHeliReadyTime);
    for (const std::vector<int32_t>* list :
         {&mWaveOneIds, &mWaveTwoIds, &mStageOneIds, &mStageTwoIds, &mFireStarterIds})
        WriteIdList(a, *list);
    // The gate groups vary in number, so their count goes first; the reader needs it to size its
    // vector.
    a.WriteInt(int32_t(mGateGroups.size()));
    for (const GateGroup& group : mGateGroups) {
        a.WriteString(group.mName);
        for (const std::vector<int32_t>* list :
             {&group.mGateIds, &group.mExplosionIds, &group.mDebrisIds, &group.mBurnIds})
            WriteIdList(a, *list);
    }
    WriteIdList(a, mFanaticIds);
    WriteInts(a, {mFanaticWarningTriggerId, mExplosionAreaId});
    for (const BombSite& site : mBombSites) {
        a.WriteBool(site.mTriggered);
        for (const std::vector<int32_t>& wave : site.mWaveIds) WriteIdList(a, wave);
    }
    WriteInts(a, {mConstant1, mConstant2, mConstant3, mInitialInjured});
    a.WriteFloat(mFanaticMoveSpeed);
    a.WriteBool(mFanaticMessageArmed);
    a.WriteInt(mFanaticsDown);
    WriteBools(a, {mNewUnitAnnounced, mFireHeliHelpShown});
    WriteFloats(a, {mCountdown, mFanaticMessageInterval});
    WriteInts(a, {mInjuredFirefighters, mSupplyInjuredFF, mInjuredShooters, mSupplyInjuredShooter,
                  mShooterVehicleId});
    a.WriteBool(mShooterVehicleReleased);
    WriteInts(a, {mInjuredSharpShooters, mSupplyInjuredSharpShooter, mSharpShooterVehicleId});
    WriteBools(a, {mSharpShooterVehicleReleased, mDoctorInjured, mStretcherBearerInjured});
    WriteInts(a, {mRescueHelisLost, mMaxRescueHelisLost});
    WriteBools(a, {mSpareFlag, mWaveTwoReleased, mObjectivesSet});
    a.WriteInt(kSaveEnd);
    return true;
}

bool EMission2014_04::SerializeFrom(EArchive& a) {
    if (!EMission::SerializeFrom(a)) return false;
    for (EMissionCameraFlight& flight : mCameraPaths)
        if (!flight.SerializeFrom(a)) return false;
    a.ReadFloat(mSlowMotionSpeed);
    a.ReadInt(mBombCarrierId);
    ReadBools(a, {&mRocketLaunchActive, &mRocketIgnitionPending, &mRocketRising});
    a.ReadFloat(mRocketAcceleration);
    ReadInts(a, {&mRocketLaunchAreaId, &mRocketTowerId});
    ReadFloats(a, {&mShakeDelay, &mShakeDuration, &mShakeStrength});
    a.ReadInt(mCutsceneState);
    ReadBools(a, {&mGatesExploded, &mNoFanaticInjured, &mFanaticWarningGiven, &mFireHeliReady});
    a.ReadFloat(mFireHeliReadyTime);
    // Checked before the first list, so that no list is read from an archive already known to be
    // damaged.
    if (a.IsDamaged()) return false;
    for (std::vector<int32_t>* list :
         {&mWaveOneIds, &mWaveTwoIds, &mStageOneIds, &mStageTwoIds, &mFireStarterIds}) {
        // Each list is read into a temporary and moved over only when complete, so a broken list
        // leaves the old one in place.
        std::vector<int32_t> read;
        if (!ReadIdList(a, read)) return false;
        *list = std::move(read);
    }
    int32_t groups = 0;
    // The count is checked before it sizes anything: with 100 bytes left, at most 100 / 20 = 5
    // groups are accepted, which keeps a damaged number from asking for huge memory.
    a.ReadInt(groups);
    // A group takes at least its name's length and four list counts.
    if (a.IsDamaged() || groups < 0 || groups > a.GetRemainingBytes() / 20) return false;
    // Starts from copies of the present groups, so members that are not saved survive in groups of
    // the same index. With 3 groups present and 5 saved, 3 are copied and resize adds 2 fresh
    // ones; with 2 saved, only the first 2 are kept.
    std::vector<GateGroup> read(mGateGroups.begin(),
                                mGateGroups.begin() + std::min<size_t>(mGateGroups.size(), groups));
    read.resize(size_t(groups));
    for (GateGroup& group : read) {
        a.ReadString(group.mName);
        if (a.IsDamaged()) return false;
        for (std::vector<int32_t>* list :
             {&group.mGateIds, &group.mExplosionIds, &group.mDebrisIds, &group.mBurnIds})
            if (!ReadIdList(a, *list)) return false;
    }
    mGateGroups = std::move(read);
    if (!ReadIdList(a, mFanaticIds)) return false;
    ReadInts(a, {&mFanaticWarningTriggerId, &mExplosionAreaId});
    // Read in place, unlike the gate groups: a failure midway leaves the earlier sites already
    // replaced.
    for (BombSite& site : mBombSites) {
        a.ReadBool(site.mTriggered);
        if (a.IsDamaged()) return false;
        for (std::vector<int32_t>& wave : site.mWaveIds)
            if (!ReadIdList(a, wave)) return false;
    }
    ReadInts(a, {&mConstant1, &mConstant2, &mConstant3, &mInitialInjured});
    a.ReadFloat(mFanaticMoveSpeed);
    a.ReadBool(mFanaticMessageArmed);
    a.ReadInt(mFanaticsDown);
    ReadBools(a, {&mNewUnitAnnounced, &mFireHeliHelpShown});
    ReadFloats(a, {&mCountdown, &mFanaticMessageInterval});
    ReadInts(a, {&mInjuredFirefighters, &mSupplyInjuredFF, &mInjuredShooters, &mSupplyInjuredShooter,
                 &mShooterVehicleId});
    a.ReadBool(mShooterVehicleReleased);
    ReadInts(a, {&mInjuredSharpShooters, &mSupplyInjuredSharpShooter, &mSharpShooterVehicleId});
    ReadBools(a, {&mSharpShooterVehicleReleased, &mDoctorInjured, &mStretcherBearerInjured});
    ReadInts(a, {&mRescueHelisLost, &mMaxRescueHelisLost});
    ReadBools(a, {&mSpareFlag, &mWaveTwoReleased, &mObjectivesSet});
    int32_t end = 0;
    // Reading the marker moves the archive past this mission's data, and the damage check after it
    // covers all the plain values read since the last list.
    a.ReadInt(end);
    if (a.IsDamaged()) return false;
    // The cutscene in progress is flown again once the game has loaded (OnSaveLoaded).
    mCutsceneRunning = mCutsceneState != kNoCutscene;
    return true;
}
