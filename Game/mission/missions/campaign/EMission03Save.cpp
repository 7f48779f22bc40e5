/*
 * Writes the mission's state to an archive, reads it back and restarts the looping gas sound after
 * a load. SerializeTo and SerializeFrom mirror each other: the fields are told apart by position
 * alone, so a change to the order or type in one method needs the same change in the other. Both
 * let the base mission go first and stop if it fails. OnSaveLoaded relies on the pipe id and the
 * gas state that SerializeFrom has restored, so it has to run after it.
 */
#include "Game/common/archive.h"
#include "Game/mission/missions/campaign/EMission03.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/objects/EGenericObject.h"

using namespace missionkit;

bool EMission03::SerializeTo(EArchive& a) {
    if (!EMission::SerializeTo(a)) return false;
    a.Write(mObjectivesReady);
    WriteInts(a,
              {mBlockingCar, mGasSwitch, mGasPipe, mGasSound, mPowerSwitch, mSparks, mCabin, mCabinPerson});
    WriteIdList(a, mFarSide);
    WriteIdList(a, mBlockedArea);
    WriteInts(a, {mHiddenHotel, mBurningHotel, mRuin});
    // SerializeFrom walks these eleven lists in the same sequence; swapping two here alone would
    // put their ids into the wrong members after a load.
    for (const std::vector<int32_t>* list :
         {&mStartDust, &mDebris, &mDust, &mPieces[0], &mPieces[1], &mPieces[2], &mWaves[0], &mWaves[1],
          &mWaves[2], &mWaves[3], &mWaves[4]})
        WriteIdList(a, *list);
    WriteFloats(a, {mHint02Time, mHint03Time, mHint04Time, mHint05Time, mHint07Time, mHint08Time, mHint09Time,
                    mHint10Time, mHint11Time, mHint12Time, mHint13Time, mHint17Time, mHint17bTime,
                    mHint19Time, mHint20Time, mHint21Time, mCountdownCabinPerson, mHotelMinDustRestart,
                    mHotelMaxDustRestart});
    // Just the elements are written, with no count, so the length of mGuards and mSupply is part
    // of the format: one more element shifts everything behind it.
    for (bool guard : mGuards) a.Write(guard);
    for (int32_t supply : mSupply) a.Write(supply);
    WriteInts(a, {mFailReason, mFailedNumDeadPersons, mInjuredAtStart, mCutsceneState});
    a.Write(mOpeningRunning);
    WriteFloats(a, {mOpeningWait, mOpeningCameraSpeed});
    a.Write(mCabinRunning);
    WriteFloats(a, {mCabinTransitionTime, mCabinDropTime, mCabinDuration});
    a.Write(mHotelRunning);
    WriteFloats(a, {mHotelTransitionTime, mHotelEndBlackTime});
    for (float phase : mHotelPhaseTime) a.Write(phase);
    WriteFloats(a, {mUseTimeGas, mUseTimePower});
    WriteBools(a, {mGasOff, mPowerOff, mCabinPersonSafe});
    a.Write(mCabinPersonInjureEnergy);
    WriteInts(a, {mTrappedTotal, mTrappedLeft, mHealers, mStretcherBearers, mDogLeaders, mFirefighters,
                  mEngineers, mFireEngines});
    // The writes above go unchecked one by one; this question to the archive decides the result
    // for them.
    return !a.HasWriteFailed();
}

// A list read appends to what the list holds.
bool EMission03::SerializeFrom(EArchive& a) {
    // Values go straight into the members as they are read, so a false result leaves the mission
    // partly filled.
    if (!EMission::SerializeFrom(a)) return false;
    ReadBools(a, {&mObjectivesReady});
    ReadInts(a, {&mBlockingCar, &mGasSwitch, &mGasPipe, &mGasSound, &mPowerSwitch, &mSparks, &mCabin,
                 &mCabinPerson});
    // The ids go into a local list first, so a failed read adds nothing to the member. The number
    // reads before a list are unchecked, hence the question about damage first. A list holding 4
    // and 7 that reads 9 ends up as 4, 7, 9.
    auto appendList = [&a](std::vector<int32_t>& list) {
        std::vector<int32_t> read;
        if (a.IsDamaged() || !ReadIdList(a, read)) return false;
        list.insert(list.end(), read.begin(), read.end());
        return true;
    };
    if (!appendList(mFarSide) || !appendList(mBlockedArea)) return false;
    ReadInts(a, {&mHiddenHotel, &mBurningHotel, &mRuin});
    for (std::vector<int32_t>* list : {&mStartDust, &mDebris, &mDust, &mPieces[0], &mPieces[1], &mPieces[2],
                                       &mWaves[0], &mWaves[1], &mWaves[2], &mWaves[3], &mWaves[4]})
        if (!appendList(*list)) return false;
    ReadFloats(a, {&mHint02Time, &mHint03Time, &mHint04Time, &mHint05Time, &mHint07Time, &mHint08Time,
                   &mHint09Time, &mHint10Time, &mHint11Time, &mHint12Time, &mHint13Time, &mHint17Time,
                   &mHint17bTime, &mHint19Time, &mHint20Time, &mHint21Time, &mCountdownCabinPerson,
                   &mHotelMinDustRestart, &mHotelMaxDustRestart});
    for (bool& guard : mGuards) ReadBools(a, {&guard});
    for (int32_t& supply : mSupply) ReadInts(a, {&supply});
    ReadInts(a, {&mFailReason, &mFailedNumDeadPersons, &mInjuredAtStart, &mCutsceneState});
    ReadBools(a, {&mOpeningRunning});
    ReadFloats(a, {&mOpeningWait, &mOpeningCameraSpeed});
    ReadBools(a, {&mCabinRunning});
    ReadFloats(a, {&mCabinTransitionTime, &mCabinDropTime, &mCabinDuration});
    ReadBools(a, {&mHotelRunning});
    ReadFloats(a, {&mHotelTransitionTime, &mHotelEndBlackTime});
    for (float& phase : mHotelPhaseTime) ReadFloats(a, {&phase});
    ReadFloats(a, {&mUseTimeGas, &mUseTimePower});
    ReadBools(a, {&mGasOff, &mPowerOff, &mCabinPersonSafe});
    ReadFloats(a, {&mCabinPersonInjureEnergy});
    ReadInts(a, {&mTrappedTotal, &mTrappedLeft, &mHealers, &mStretcherBearers, &mDogLeaders, &mFirefighters,
                 &mEngineers, &mFireEngines});
    // Catches damage met by the number reads after the last list.
    return !a.IsDamaged();
}

void EMission03::OnSaveLoaded() {
    // The sound's handle belonged to the game that was saved.
    mGasSound = -1;
    // With the gas off the handle stays -1, as it does when the pipe's id no longer resolves.
    if (mGasOff) return;
    if (auto* pipe = Resolve<EGenericObject>(mGasPipe))
        mGasSound = GetMissionScriptDisplay()->PlayLoopingSample3d(kGasSample, pipe->mPosition);
}
