/*
 * Saves and restores the progress of the EMission02 mission as one flat stream of values, with no
 * names or tags between them. SerializeTo and SerializeFrom walk the same members in the same
 * order, so a value is known by its position alone, and a member that is added, dropped or moved
 * has to change in both. Fixed arrays go through small templates that store no length; the roof
 * and ill lists carry a count, which CountFits checks before memory is set aside. Those two lists
 * are read into locals and handed to the mission once the whole stream has proved readable.
 */
#include "Game/common/archive.h"
#include "Game/mission/missions/campaign/EMission02.h"

using namespace missionkit;

namespace m02 {

// The length N comes from the array's type and is not written. Resizing a member array therefore
// shifts whatever follows it in the stream, and saves made with the old size no longer line up.
template <size_t N>
void WriteArray(EArchive& a, const int32_t (&values)[N]) {
    for (int32_t v : values) a.Write(v);
}

// Makes one ReadInts call per element, because that helper takes a list of addresses and not an
// array.
template <size_t N>
void ReadArray(EArchive& a, int32_t (&values)[N]) {
    for (int32_t& v : values) ReadInts(a, {&v});
}

template <size_t N>
void WriteFlags(EArchive& a, const bool (&values)[N]) {
    for (bool v : values) a.Write(v);
}

// Flags need their own pair of templates: a bool array does not bind to a reference to an int32_t
// array.
template <size_t N>
void ReadFlags(EArchive& a, bool (&values)[N]) {
    for (bool& v : values) ReadBools(a, {&v});
}

// Each roof entry takes at least its two identifiers and the name's length.
constexpr int64_t kRoofEntryBytes = 12;
// Four bytes for the person's identifier and one for the flag. Nothing in this entry varies in
// length, so this is its exact size and not just a minimum.
constexpr int64_t kIllEntryBytes = 5;

// Tells whether the stream can still hold the number of entries it announces. The product is
// formed in 64 bits, since 2,000,000,000 entries of 12 bytes would overflow an int32_t. With 30
// bytes left, 2 roof entries (24 bytes) pass and 3 (36 bytes) do not; a count of 0 passes even at
// the very end.
bool CountFits(EArchive& a, int32_t count, int64_t entryBytes) {
    return !a.IsDamaged() && count >= 0 && int64_t(count) * entryBytes <= int64_t(a.GetRemainingBytes());
}

} // namespace m02

using namespace m02;

bool EMission02::SerializeTo(EArchive& a) {
    if (!EMission::SerializeTo(a)) return false;
    WriteFloats(a, {mHint03Time, mHint04Time, mHint09Time, mHint10Time, mHint13Time, mHint14Time, mHint24Time,
                    mJumper01WaitingTime, mJumper02WaitingTime, mHangingPersonRescueTime,
                    mHangingPersonFallDownTime, mCatMeowsInterval, mMinContaminationTime,
                    mMaxContaminationTime});
    // WriteArray accepts int32_t elements only, so this float array is written by a plain loop,
    // which SerializeFrom mirrors.
    for (float f : mSparkTime) a.Write(f);
    a.Write(mMissionFinishedTime);
    WriteBools(a, {mFirstCutsceneHandled, mSquadInjuryHint, mVehicleLossHint, mLifeHint, mContaminationHint,
                   mCivilInjuryHint, mCivilDeathHint, mBecomeInjuredHint, mHealHintDone, mEvacuationMusic,
                   mLinkedPersonMusic});
    WriteArray(a, mSupply);
    a.Write(mType24Sent);
    a.Write(mFailReason);
    WriteArray(a, mRoles);
    WriteInts(a, {mMaxDeadCivilians, mMaxDeadSquads});
    WriteArray(a, mVehicles);
    a.Write(mCutsceneState);
    WriteFloats(a, {mIntroCameraSpeed, mStation9TransitionTime, mStation9WaitingTime, mStation9VisibleTime,
                    mFinalTransitionTime});
    WriteBools(a, {mFinalStarted, mMissionFinished});
    WriteFloats(a, {mExplodingTransitionTime, mExplodingWaitingTime, mExplodingBlackTime});
    WriteBools(a, {mPendingHint19, mPendingHint20});
    WriteInts(a,
              {mRoofHouse[0], mRoofHouse[1], mMaxlib2, mMaxlib, mCat, mTree, mCatHouse, mLadder, mInjured04,
               mBuilding04, mConvoySpawn, mHanging[0], mHanging[1], mHangingHouse[0], mHangingHouse[1],
               mStation9House[0], mStation9House[1], mStation9Explosion[0], mStation9Explosion[1]});
    WriteArray(a, mEvakHouse);
    WriteArray(a, mEvakSpawn);
    WriteInts(a, {mBeforeSecond, mBank});
    WriteArray(a, mSparkEmitter);
    WriteArray(a, mSparkSource);
    WriteArray(a, mSparkTarget);
    WriteInts(a, {mBefore, mAfter, mGlass1, mGlass2, mLetsBurn, mToBarricade});
    WriteArray(a, mExplosion08);
    WriteIdList(a, mIntactParts);
    WriteIdList(a, mRuinParts);
    WriteArray(a, mHiddenVictim);
    WriteInts(a, {mCivilInjuryHintAt, mCivilDeathHintAt, mInjuredAtStart});
    WriteBools(a, {mJawsTaken, mRoofPersonEvacuated, mMaxlibBurns, mCatRescued, mLadderAt04, mHangingSaved[0],
                   mHangingSaved[1]});
    WriteFlags(a, mEvacuated);
    WriteArray(a, mEvakCount);
    a.Write(mCountPeopleInEvakHouse);
    a.Write(mHint04Started);
    WriteInts(a, {mContaminatedCount, mConvoyCount, mTrucksToPlayHint, mTrucksToFadeOut});
    a.Write(mIllLifeDrain);
    a.Write(mContaminationChanged);
    // The cast fixes the count's width at 32 bits, which is what SerializeFrom reads back; size_t
    // differs between platforms.
    a.Write(int32_t(mRoof.size()));
    for (const RoofEntry& e : mRoof) {
        a.Write(e.mPerson);
        a.Write(e.mName);
        a.Write(e.mHouse);
    }
    a.Write(int32_t(mIll.size()));
    for (const IllEntry& e : mIll) {
        a.Write(e.mPerson);
        a.Write(e.mIll);
    }
    WriteBools(a, {mCatLost, mBuilding04Burning, mStation9Burning[0], mStation9Burning[1]});
    WriteFlags(a, mEvakBurning);
    WriteBools(a, {mBeforeSecondBurning, mBankBurning});
    WriteFlags(a, mSparkStarted);
    a.Write(mBeforeBurning);
    // Single writes are not checked on the way; the archive is asked once, after the last of them.
    return !a.HasWriteFailed();
}

// Plain members are overwritten as the stream is read. When this returns false part-way, the
// mission holds a mix of old and loaded values, so the caller should not go on playing with it.
bool EMission02::SerializeFrom(EArchive& a) {
    if (!EMission::SerializeFrom(a)) return false;
    ReadFloats(a, {&mHint03Time, &mHint04Time, &mHint09Time, &mHint10Time, &mHint13Time, &mHint14Time,
                   &mHint24Time, &mJumper01WaitingTime, &mJumper02WaitingTime, &mHangingPersonRescueTime,
                   &mHangingPersonFallDownTime, &mCatMeowsInterval, &mMinContaminationTime,
                   &mMaxContaminationTime});
    for (float& f : mSparkTime) ReadFloats(a, {&f});
    ReadFloats(a, {&mMissionFinishedTime});
    ReadBools(a, {&mFirstCutsceneHandled, &mSquadInjuryHint, &mVehicleLossHint, &mLifeHint,
                  &mContaminationHint, &mCivilInjuryHint, &mCivilDeathHint, &mBecomeInjuredHint,
                  &mHealHintDone, &mEvacuationMusic, &mLinkedPersonMusic});
    ReadArray(a, mSupply);
    ReadBools(a, {&mType24Sent});
    ReadInts(a, {&mFailReason});
    ReadArray(a, mRoles);
    ReadInts(a, {&mMaxDeadCivilians, &mMaxDeadSquads});
    ReadArray(a, mVehicles);
    ReadInts(a, {&mCutsceneState});
    ReadFloats(a, {&mIntroCameraSpeed, &mStation9TransitionTime, &mStation9WaitingTime, &mStation9VisibleTime,
                   &mFinalTransitionTime});
    ReadBools(a, {&mFinalStarted, &mMissionFinished});
    ReadFloats(a, {&mExplodingTransitionTime, &mExplodingWaitingTime, &mExplodingBlackTime});
    ReadBools(a, {&mPendingHint19, &mPendingHint20});
    ReadInts(a, {&mRoofHouse[0], &mRoofHouse[1], &mMaxlib2, &mMaxlib, &mCat, &mTree, &mCatHouse, &mLadder,
                 &mInjured04, &mBuilding04, &mConvoySpawn, &mHanging[0], &mHanging[1], &mHangingHouse[0],
                 &mHangingHouse[1], &mStation9House[0], &mStation9House[1], &mStation9Explosion[0],
                 &mStation9Explosion[1]});
    ReadArray(a, mEvakHouse);
    ReadArray(a, mEvakSpawn);
    ReadInts(a, {&mBeforeSecond, &mBank});
    ReadArray(a, mSparkEmitter);
    ReadArray(a, mSparkSource);
    ReadArray(a, mSparkTarget);
    ReadInts(a, {&mBefore, &mAfter, &mGlass1, &mGlass2, &mLetsBurn, &mToBarricade});
    ReadArray(a, mExplosion08);
    // The damage test stands first so that neither list is read from a stream that has already
    // failed.
    if (a.IsDamaged() || !ReadIdList(a, mIntactParts) || !ReadIdList(a, mRuinParts)) return false;
    ReadArray(a, mHiddenVictim);
    ReadInts(a, {&mCivilInjuryHintAt, &mCivilDeathHintAt, &mInjuredAtStart});
    ReadBools(a, {&mJawsTaken, &mRoofPersonEvacuated, &mMaxlibBurns, &mCatRescued, &mLadderAt04,
                  &mHangingSaved[0], &mHangingSaved[1]});
    ReadFlags(a, mEvacuated);
    ReadArray(a, mEvakCount);
    ReadInts(a, {&mCountPeopleInEvakHouse});
    ReadBools(a, {&mHint04Started});
    ReadInts(a, {&mContaminatedCount, &mConvoyCount, &mTrucksToPlayHint, &mTrucksToFadeOut});
    ReadFloats(a, {&mIllLifeDrain});
    ReadBools(a, {&mContaminationChanged});
    // Starts at -1 so that a read which leaves it untouched cannot pass for an empty list:
    // CountFits rejects negative counts.
    int32_t count = -1;
    ReadInts(a, {&count});
    if (!CountFits(a, count, kRoofEntryBytes)) return false;
    std::vector<RoofEntry> roof(static_cast<size_t>(count));
    for (RoofEntry& e : roof) {
        ReadInts(a, {&e.mPerson});
        a.Read(e.mName);
        // The name has no fixed length, so damage may show up here although the count looked
        // plausible. Leaving at once saves walking through the remaining entries.
        if (a.IsDamaged()) return false;
        ReadInts(a, {&e.mHouse});
    }
    count = -1;
    ReadInts(a, {&count});
    if (!CountFits(a, count, kIllEntryBytes)) return false;
    std::vector<IllEntry> ill(static_cast<size_t>(count));
    for (IllEntry& e : ill) {
        ReadInts(a, {&e.mPerson});
        ReadBools(a, {&e.mIll});
    }
    ReadBools(a, {&mCatLost, &mBuilding04Burning, &mStation9Burning[0], &mStation9Burning[1]});
    ReadFlags(a, mEvakBurning);
    ReadBools(a, {&mBeforeSecondBurning, &mBankBurning});
    ReadFlags(a, mSparkStarted);
    ReadBools(a, {&mBeforeBurning});
    // Covers every read since the last check, including the ill entries, whose loop has no test of
    // its own. It must come before the moves below, which replace the mission's current lists.
    if (a.IsDamaged()) return false;
    mRoof = std::move(roof);
    mIll = std::move(ill);
    return true;
}
