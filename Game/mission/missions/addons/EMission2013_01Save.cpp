// The first 2013 mission's saved form: the base's part, then the mission's own fields in
// their fixed order, without a version of their own. Counts are checked against the bytes
// left before anything is made for them.

#include "Game/mission/missions/addons/EMission2013_01.h"

#include "Game/common/archive.h"
#include "Game/mission/missions/common/MissionKit.h"

using missionkit::ReadBools;
using missionkit::ReadIdList;
using missionkit::ReadInts;
using missionkit::WriteBools;
using missionkit::WriteIdList;
using missionkit::WriteInts;

namespace m13aSave {

// Reads into a list of its own and hands it over only when all pairs arrived, so a damaged archive
// leaves the caller's list as it was.
bool ReadLifeLoss(EArchive& a, std::vector<std::pair<int32_t, float>>& out) {
    int32_t count = 0;
    // The product is taken in 64 bits because a count of 1073741824 times 8 would not fit in 32. A
    // count of 100 with 500 bytes left is refused, since it needs 800.
    a.Read(count);
    // Each pair is an identifier and a float: at least eight bytes.
    if (a.IsDamaged() || count < 0 || int64_t(count) * 8 > int64_t(a.GetRemainingBytes())) return false;
    std::vector<std::pair<int32_t, float>> pairs(static_cast<size_t>(count));
    for (auto& [id, rate] : pairs) {
        a.Read(id);
        a.Read(rate);
    }
    // The reads in the loop are not checked one by one; this test catches damage in any of them
    // before the list is handed over.
    if (a.IsDamaged()) return false;
    out = std::move(pairs);
    return true;
}

} // namespace m13aSave

// The values carry no labels, so any field added, removed or moved here needs the same change at
// the same place in SerializeFrom. Otherwise everything after it is misread.
bool EMission2013_01::SerializeTo(EArchive& a) {
    if (!EMission::SerializeTo(a)) return false;
    // These three lists are not written in the order of their declaration; the reader names them
    // in this same sequence.
    for (const std::vector<int32_t>* list : {&mHeldVehicleIds, &mDrillingFireIds, &mW1Ids})
        WriteIdList(a, *list);
    a.Write(mPlatformObjectId);
    WriteIdList(a, mShipCrewIds);
    WriteIdList(a, mCampFireIds);
    WriteInts(a, {mTeleportAwayId, mTeleportToId});
    WriteIdList(a, mHotelGroupOneIds);
    WriteIdList(a, mHotelGroupTwoIds);
    // A fixed array goes out without a count, so changing its size changes the saved form.
    for (int32_t id : mHotelActorIds) a.Write(id);
    WriteIdList(a, mSceneTwoFireIds);
    // The count comes first as 32 bits, then identifier and rate for each pair, as ReadLifeLoss
    // expects.
    a.Write(int32_t(mSuspendedLifeLoss.size()));
    for (const auto& [id, rate] : mSuspendedLifeLoss) {
        a.Write(id);
        a.Write(rate);
    }
    for (const std::vector<int32_t>& list : mActionEffectIds) WriteIdList(a, list);
    for (const std::vector<int32_t>& list : mBlackSmokerIds) WriteIdList(a, list);
    WriteBools(a, {mNewUnitHintGiven, mDroneHelpShown, mSquadInjuredHintGiven, mWreckHintGiven,
                   mDrillingFireHintGiven, mExtinguishDone, mPlatformIgnited, mShipDropWaterDone,
                   mShipCrewHintGiven, mLiftWithCraneDone, mPullDone, mHotelPersonHintGiven,
                   mCampFireHintGiven, mBlackSmokerHintGiven});
    a.Write(mCampFireHintCount);
    WriteBools(a, {mRescueBonusGiven, mNoDrowningBonusGiven, mFiresOutBonusGiven, mSpareFlag,
                   mRescueDoneMessageGiven, mRescueUndoneMessageGiven});
    WriteBools(a, {mSucceeded, mFailPlatformBurnt, mFailCampFires, mFailShipCrewDied, mFailHotelPersonDied,
                   mFailSquadMemberDied, mFailReasonFive, mFailNoStretcherBearer, mFailNoHealer});
    a.Write(mFailReason);
    WriteBools(a, {mSecondPhase, mBlackSmokerShutdown});
    WriteInts(a, {mProgressPercent, mMaxCampFiresBurning});
    a.Write(mPlatformBurnTime);
    a.Write(mInjuredFirefighterCount);
    a.Write(mAmbulanceReinforced);
    for (EMissionCameraFlight& flight : mCameraPaths)
        if (!flight.SerializeTo(a)) return false;
    a.Write(mCutsceneState);
    for (const BLString& file : mSoundFiles) a.Write(file);
    // Single writes are not checked on the way; a failure among them shows up in this answer.
    return !a.HasWriteFailed();
}

// Values go straight into the members, so a false answer can leave the mission half filled and it
// should not be played on.
bool EMission2013_01::SerializeFrom(EArchive& a) {
    if (!EMission::SerializeFrom(a)) return false;
    for (std::vector<int32_t>* list : {&mHeldVehicleIds, &mDrillingFireIds, &mW1Ids})
        if (!ReadIdList(a, *list)) return false;
    // Plain reads like this one report nothing themselves; damage in them is found by a later
    // check, at the latest the one after the sound names.
    a.Read(mPlatformObjectId);
    if (!ReadIdList(a, mShipCrewIds) || !ReadIdList(a, mCampFireIds)) return false;
    ReadInts(a, {&mTeleportAwayId, &mTeleportToId});
    if (!ReadIdList(a, mHotelGroupOneIds) || !ReadIdList(a, mHotelGroupTwoIds)) return false;
    for (int32_t& id : mHotelActorIds) a.Read(id);
    if (!ReadIdList(a, mSceneTwoFireIds) || !m13aSave::ReadLifeLoss(a, mSuspendedLifeLoss)) return false;
    for (std::vector<int32_t>& list : mActionEffectIds)
        if (!ReadIdList(a, list)) return false;
    for (std::vector<int32_t>& list : mBlackSmokerIds)
        if (!ReadIdList(a, list)) return false;
    ReadBools(a, {&mNewUnitHintGiven, &mDroneHelpShown, &mSquadInjuredHintGiven, &mWreckHintGiven,
                  &mDrillingFireHintGiven, &mExtinguishDone, &mPlatformIgnited, &mShipDropWaterDone,
                  &mShipCrewHintGiven, &mLiftWithCraneDone, &mPullDone, &mHotelPersonHintGiven,
                  &mCampFireHintGiven, &mBlackSmokerHintGiven});
    a.Read(mCampFireHintCount);
    ReadBools(a, {&mRescueBonusGiven, &mNoDrowningBonusGiven, &mFiresOutBonusGiven, &mSpareFlag,
                  &mRescueDoneMessageGiven, &mRescueUndoneMessageGiven});
    ReadBools(a,
              {&mSucceeded, &mFailPlatformBurnt, &mFailCampFires, &mFailShipCrewDied, &mFailHotelPersonDied,
               &mFailSquadMemberDied, &mFailReasonFive, &mFailNoStretcherBearer, &mFailNoHealer});
    a.Read(mFailReason);
    ReadBools(a, {&mSecondPhase, &mBlackSmokerShutdown});
    ReadInts(a, {&mProgressPercent, &mMaxCampFiresBurning});
    a.Read(mPlatformBurnTime);
    a.Read(mInjuredFirefighterCount);
    a.Read(mAmbulanceReinforced);
    // Damage is tested before each flight, so none is read from an archive already known to be
    // bad.
    for (EMissionCameraFlight& flight : mCameraPaths)
        if (a.IsDamaged() || !flight.SerializeFrom(a)) return false;
    a.Read(mCutsceneState);
    // An empty name reads as nothing: the constructor's name must not stay in its place.
    for (BLString& file : mSoundFiles) {
        file = BLString();
        a.Read(file);
    }
    if (a.IsDamaged()) return false;
    // The supply list's hints are not part of the base's saved form: without them no
    // reserve would come after loading.
    SetupSupplyHints();
    mShownPercent = -1;
    return true;
}
