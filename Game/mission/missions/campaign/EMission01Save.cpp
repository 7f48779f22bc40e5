/*
 * Writes the first campaign mission's progress to an archive and reads it back. SerializeTo and
 * SerializeFrom each let the base mission handle its part first, then go through the same sequence
 * of values: weather fades, object ids, timers, flags, cutscene state and finally the injured
 * list. The stream is positional, with no names beside the values, so a field added, moved or
 * dropped on one side needs the same change on the other. Both return false when the archive
 * reports trouble.
 */
#include "Game/common/archive.h"
#include "Game/mission/missions/campaign/EMission01.h"

using namespace missionkit;

namespace {

// The flag goes first, then the four floats, the order ReadFade takes them in. Three fades are
// stored back to back, so a slip here would shift everything after the first.
void WriteFade(EArchive& a, const LayerFade& f) {
    a.Write(f.mFinished);
    WriteFloats(a, {f.mStart, f.mCurrent, f.mDuration, f.mElapsed});
}

void ReadFade(EArchive& a, LayerFade& f) {
    ReadBools(a, {&f.mFinished});
    ReadFloats(a, {&f.mStart, &f.mCurrent, &f.mDuration, &f.mElapsed});
}

} // namespace

// The injured list is not part of the mission's own fields; it follows them, so that a
// loaded game still knows whom it waits for.
bool EMission01::SerializeTo(EArchive& a) {
    // The base part must come first because the reader expects it there. After that, write errors
    // are not checked step by step; the return value at the end covers them all.
    if (!EMission::SerializeTo(a)) return false;
    a.Write(mActive);
    WriteFade(a, mRain);
    WriteFade(a, mStorm);
    WriteFade(a, mLightning);
    WriteInts(a, {mBurningCar, mCarEnter, mCarSmash, mCarSlice, mSmallAmbulance, mAmbulance, mFireEngine,
                  mVictim, mCrashSoundPoint});
    WriteIntList(a, mPanic);
    // The constant 0.0f holds a place in the stream. The reader takes it into a local and drops
    // it, so removing it on one side alone would put the wrong value into mAchievementTime and
    // shift all that follows.
    WriteFloats(a, {mHint04Time, mHint05Time, mHint07Time, 0.0f, mAchievementTime});
    WriteBools(a, {mExtinguishGiven, mShearsGiven, mHint04Played, mHint05Played, mFailTimerFired, mAllArrived,
                   mHint02, mHint03, mExtinguisherTaken, mHint05, mHint06, mHint07, mHint08, mCuttingHint});
    a.Write(mFailReason);
    a.Write(mMissionFail01Time);
    a.Write(mAchievementWindowOpen);
    a.Write(mCutsceneState);
    a.Write(mOpeningRunning);
    WriteFloats(a, {mCutscene01ActivateTime, mCutscene01CameraSpeed, mCutscene01WaitingTime, mExplosionTime,
                    mExplosionTransitionTime});
    a.Write(mExplosionStarted);
    for (float f : mCrossTransition) a.Write(f);
    for (float f : mCrossDuration) a.Write(f);
    WriteFloats(a, {mCrossDustEffectsTime, mCrossCarReplaceTime});
    WriteBools(a, {mCrossStarted, mCrossJustEnded});
    a.Write(mInjuredAtStart);
    WriteBools(a, {mObjective01Done, mVehicleEmptied[0], mVehicleEmptied[1], mVehicleEmptied[2],
                   mObjective03Added, mObjective06Added, mObjective07Added, mObjective08Added,
                   mObjective05Done, mTreatmentStarted, mBearerHighlightArmed});
    // The reader fetches this value together with the two camera ids in one ReadInts call.
    // Grouping may differ between the two sides as long as the sequence of values and their types
    // agree.
    a.Write(mVehiclesToArrive);
    WriteInts(a, {mCameraman, mCameramanPath});
    WriteBools(a, {mCarSwapped, mPanicStarted});
    WriteFloats(a, {mWreckPosition.x, mWreckPosition.y, mWreckPosition.z, mStopPanicAfter});
    WriteBools(a, {mPanicFlee, mVictimDelivered, mCarExtinguished});
    WriteIdList(a, mInjured);
    return !a.HasWriteFailed();
}

// Values go straight into the members, so after a false return the mission can be partly
// overwritten and should not be played on.
bool EMission01::SerializeFrom(EArchive& a) {
    if (!EMission::SerializeFrom(a)) return false;
    ReadBools(a, {&mActive});
    ReadFade(a, mRain);
    ReadFade(a, mStorm);
    ReadFade(a, mLightning);
    ReadInts(a, {&mBurningCar, &mCarEnter, &mCarSmash, &mCarSlice, &mSmallAmbulance, &mAmbulance,
                 &mFireEngine, &mVictim, &mCrashSoundPoint});
    // The damage test runs before the list is read, so a list is not taken from an archive already
    // known to be bad. The same guard stands before the injured list.
    if (a.IsDamaged() || !ReadIntList(a, mPanic)) return false;
    float reserved = 0.0f;
    ReadFloats(a, {&mHint04Time, &mHint05Time, &mHint07Time, &reserved, &mAchievementTime});
    ReadBools(a, {&mExtinguishGiven, &mShearsGiven, &mHint04Played, &mHint05Played, &mFailTimerFired,
                  &mAllArrived, &mHint02, &mHint03, &mExtinguisherTaken, &mHint05, &mHint06, &mHint07,
                  &mHint08, &mCuttingHint});
    ReadInts(a, {&mFailReason});
    ReadFloats(a, {&mMissionFail01Time});
    ReadBools(a, {&mAchievementWindowOpen});
    ReadInts(a, {&mCutsceneState});
    ReadBools(a, {&mOpeningRunning});
    ReadFloats(a, {&mCutscene01ActivateTime, &mCutscene01CameraSpeed, &mCutscene01WaitingTime,
                   &mExplosionTime, &mExplosionTransitionTime});
    ReadBools(a, {&mExplosionStarted});
    for (float& f : mCrossTransition) ReadFloats(a, {&f});
    for (float& f : mCrossDuration) ReadFloats(a, {&f});
    ReadFloats(a, {&mCrossDustEffectsTime, &mCrossCarReplaceTime});
    ReadBools(a, {&mCrossStarted, &mCrossJustEnded});
    ReadInts(a, {&mInjuredAtStart});
    ReadBools(a, {&mObjective01Done, &mVehicleEmptied[0], &mVehicleEmptied[1], &mVehicleEmptied[2],
                  &mObjective03Added, &mObjective06Added, &mObjective07Added, &mObjective08Added,
                  &mObjective05Done, &mTreatmentStarted, &mBearerHighlightArmed});
    ReadInts(a, {&mVehiclesToArrive, &mCameraman, &mCameramanPath});
    ReadBools(a, {&mCarSwapped, &mPanicStarted});
    ReadFloats(a, {&mWreckPosition.x, &mWreckPosition.y, &mWreckPosition.z, &mStopPanicAfter});
    ReadBools(a, {&mPanicFlee, &mVictimDelivered, &mCarExtinguished});
    if (a.IsDamaged() || !ReadIdList(a, mInjured)) return false;
    // The command bar's highlighting starts over.
    mSelectionHappened = mExtinguisherPending = mShearsPending = false;
    return true;
}
