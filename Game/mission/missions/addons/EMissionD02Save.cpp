/*
 * Writes the mission's state to an archive and reads it back, the base class's part first. No
 * names are passed along, so a value is known only by its place: a member added, dropped or moved
 * in one method needs the same change in the other. Both methods return false when the archive
 * reports a failure.
 */
#include "Game/common/archive.h"
#include "Game/mission/missions/addons/EMissionD02.h"
#include "Game/mission/missions/common/MissionKit.h"

using namespace missionkit;

bool EMissionD02::SerializeTo(EArchive& a) {
    if (!EMission::SerializeTo(a)) return false;
    // The reserved flags are written as well, which keeps the values after them in place.
    WriteBools(a, {mHint00Given,   mHint01Done,    mTargetCoolOrdered, mHint03Done,     mHint04Given,
                   mReservedFlag1, mReservedFlag2, mHint07Done,        mHint08Done,     mHint09Given,
                   mHint10Given,   mPickUpOrdered, mHint12Given,       mHint13Given,    mHint14Given,
                   mHint15Given,   mHint16Given,   mBoatSupplySent,    mHeliSupplySent, mFireBoatSupplySent,
                   mReservedFlag3});
    // Single values written with Write are read back through one-element ReadInts or ReadBools
    // lists, so the type must match as well as the place.
    a.Write(mFailReason);
    a.Write(mObjectivesAdded);
    WriteInts(a, {mInjuredAtStart, mMaxPersonsKilled, mHubFiresForAbort});
    WriteFloats(a, {mRainFadeInTime, mRainFadeOutTime, mRainChangeStart});
    a.Write(mRainState);
    a.Write(mReservedFlag4);
    a.Write(mCutsceneState);
    a.Write(mCutsceneRunning);
    WriteFloats(a, {mOpeningFlightSpeed, mOpeningFlightDelay, mRainStopDelay});
    a.Write(mHubId);
    WriteIdList(a, mBm1Ids);
    WriteIdList(a, mBm2Ids);
    WriteInts(a, {mLandingStageId, mHeliZone1Id, mHeliZone2Id});
    // Losses and totals belong together, as OnVehicleWrecked compares them: one wreck out of 2
    // helicopters must still be one out of 2 after loading.
    WriteInts(a, {mWreckedHelicopters, mWreckedFireBoats, mHelicopterCount, mFireBoatCount});
    return !a.HasWriteFailed();
}

// Members are filled along the way, so a false return can leave some of them already replaced.
bool EMissionD02::SerializeFrom(EArchive& a) {
    if (!EMission::SerializeFrom(a)) return false;
    ReadBools(a,
              {&mHint00Given,   &mHint01Done,    &mTargetCoolOrdered, &mHint03Done,     &mHint04Given,
               &mReservedFlag1, &mReservedFlag2, &mHint07Done,        &mHint08Done,     &mHint09Given,
               &mHint10Given,   &mPickUpOrdered, &mHint12Given,       &mHint13Given,    &mHint14Given,
               &mHint15Given,   &mHint16Given,   &mBoatSupplySent,    &mHeliSupplySent, &mFireBoatSupplySent,
               &mReservedFlag3});
    ReadInts(a, {&mFailReason});
    ReadBools(a, {&mObjectivesAdded});
    ReadInts(a, {&mInjuredAtStart, &mMaxPersonsKilled, &mHubFiresForAbort});
    ReadFloats(a, {&mRainFadeInTime, &mRainFadeOutTime, &mRainChangeStart});
    ReadInts(a, {&mRainState});
    ReadBools(a, {&mReservedFlag4});
    ReadInts(a, {&mCutsceneState});
    ReadBools(a, {&mCutsceneRunning});
    ReadFloats(a, {&mOpeningFlightSpeed, &mOpeningFlightDelay, &mRainStopDelay});
    ReadInts(a, {&mHubId});
    // Each list is emptied first and its count refused beyond the bytes left.
    mBm1Ids.clear();
    // Cleared before the first list is read, so a failure there does not leave old ids in the
    // second.
    mBm2Ids.clear();
    // A list that cannot be read ends the loading at once, because the place of everything after
    // it depends on its length.
    if (a.IsDamaged() || !ReadIdList(a, mBm1Ids)) return false;
    if (a.IsDamaged() || !ReadIdList(a, mBm2Ids)) return false;
    ReadInts(a, {&mLandingStageId, &mHeliZone1Id, &mHeliZone2Id});
    ReadInts(a, {&mWreckedHelicopters, &mWreckedFireBoats, &mHelicopterCount, &mFireBoatCount});
    return !a.IsDamaged();
}
