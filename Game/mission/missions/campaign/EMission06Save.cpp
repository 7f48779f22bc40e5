/*
 * Writes the state of a campaign mission to an archive, reads it back in the same order, and
 * restarts a looping sound after a load. The archive stores bare values with no names, so the
 * write sequence in SerializeTo is the format and SerializeFrom has to mirror it step by step.
 * Both let the base class go first and stop if it fails. OnSaveLoaded works on the restored
 * members, so it needs a finished SerializeFrom before it.
 */
#include "Game/common/archive.h"
#include "Game/mission/missions/campaign/EMission06.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/persons/EPerson.h"

using namespace missionkit;

namespace m06s {

// A pair of identifiers takes 8 bytes: a count beyond what remains is refused before
// anything is made for it.
constexpr int64_t kTargetBytes = 8;

} // namespace m06s

// A value added, removed or moved here needs the same change at the same place in SerializeFrom.
// Otherwise every later value is read from the wrong position.
bool EMission06::SerializeTo(EArchive& a) {
    if (!EMission::SerializeTo(a)) return false;
    // The guard flags are stored in two runs with mEscalated between them. Joining the two loops
    // would change the layout, even though the same values would be written.
    for (int i = 0; i < kGuardsBeforeEscalation; ++i) a.Write(mGuards[i]);
    a.Write(mEscalated);
    for (int i = kGuardsBeforeEscalation; i < kGuards; ++i) a.Write(mGuards[i]);
    for (int32_t s : mSupply) a.Write(s);
    WriteInts(a, {mFailReason, mMaxBurningHouses, mMaxCivilDeaths, mMaxSquadDeaths});
    WriteBools(a, {mObjective02Added, mObjective03Added, mObjective04Added, mObjective04Done,
                   mObjective05Added, mObjective05Done, mRingleadersEscaped, mPlunderersEscaped});
    a.Write(mCutsceneState);
    WriteBools(a, {mPlundererCutsceneStarted, mPlundererCutsceneJustEnded, mVanArrived, mVanSentToShop});
    WriteFloats(a, {mCutscene01Transition, mCutscene01Waiting, mMolotovTransition, mMolotovWaiting,
                    mIntroCameraSpeed});
    WriteInts(a, {mMolotovStep, mRingleadersCaught, mFireRaisersCaught, mPlunderersTotal, mRingleadersTotal,
                  mPlunderersCaught, mMaxHooligans, mFireRaisersWanted});
    WriteBools(a, {mReservedE, mFireRaisersRecruited, mReservedF});
    a.Write(mFireRaiserWait);
    a.Write(mBurningMolotovCars);
    a.Write(mTimeInShop);
    WriteInts(a, {mShopTrips, mMaxShopTrips, mHint17Trip});
    WriteBools(a, {mPlunderersFlee, mPlunderersInShop, mShopEquipmentTaken, mPlunderPhaseStarted});
    a.Write(mMolotovStrength);
    a.Write(mPlunderersToBoard);
    WriteFloats(a, {mThrowDistance, mHint13Percent, mAttackDistance, mFlashRadius});
    WriteBools(a, {mFlashGrenadeTaken, mSecondEquipmentTaken, mVanWaiting, mVanLeft});
    a.Write(mHint14Cars);
    a.Write(mVanFleeingTime);
    a.Write(mResistanceStarted);
    a.Write(mVanSpeed);
    WriteBools(a, {mAchievementPossible, mInjuryThisStep});
    WriteInts(a,
              {mVan, mShopEntrance, mResistanceSound, mPermanentFire, mFlashTarget, mSquadVehiclesToArrive});
    for (const std::vector<int32_t>* list : {&mRingleaders, &mDemonstrators, &mSignDemonstrators,
                                             &mMolotovCars, &mPlunderers, &mReservedList, &mFireRaisers})
        WriteIdList(a, *list);
    // The pair count goes ahead of the pairs because the reader needs it to size its vector. The
    // cast fixes its width to the int32_t that SerializeFrom reads.
    a.Write(int32_t(mTargets.size()));
    for (const Target& t : mTargets) WriteInts(a, {t.mRaiser, t.mCar});
    return !a.HasWriteFailed();
}

// Plain values go straight into the members, while the lists and targets wait in locals until
// everything has been read. A false return therefore leaves the member lists and mTargets as they
// were.
bool EMission06::SerializeFrom(EArchive& a) {
    if (!EMission::SerializeFrom(a)) return false;
    for (int i = 0; i < kGuardsBeforeEscalation; ++i) ReadBools(a, {&mGuards[i]});
    ReadBools(a, {&mEscalated});
    for (int i = kGuardsBeforeEscalation; i < kGuards; ++i) ReadBools(a, {&mGuards[i]});
    for (int32_t& s : mSupply) ReadInts(a, {&s});
    ReadInts(a, {&mFailReason, &mMaxBurningHouses, &mMaxCivilDeaths, &mMaxSquadDeaths});
    ReadBools(a, {&mObjective02Added, &mObjective03Added, &mObjective04Added, &mObjective04Done,
                  &mObjective05Added, &mObjective05Done, &mRingleadersEscaped, &mPlunderersEscaped});
    ReadInts(a, {&mCutsceneState});
    ReadBools(a, {&mPlundererCutsceneStarted, &mPlundererCutsceneJustEnded, &mVanArrived, &mVanSentToShop});
    ReadFloats(a, {&mCutscene01Transition, &mCutscene01Waiting, &mMolotovTransition, &mMolotovWaiting,
                   &mIntroCameraSpeed});
    ReadInts(a, {&mMolotovStep, &mRingleadersCaught, &mFireRaisersCaught, &mPlunderersTotal,
                 &mRingleadersTotal, &mPlunderersCaught, &mMaxHooligans, &mFireRaisersWanted});
    ReadBools(a, {&mReservedE, &mFireRaisersRecruited, &mReservedF});
    ReadFloats(a, {&mFireRaiserWait});
    ReadInts(a, {&mBurningMolotovCars});
    ReadFloats(a, {&mTimeInShop});
    ReadInts(a, {&mShopTrips, &mMaxShopTrips, &mHint17Trip});
    ReadBools(a, {&mPlunderersFlee, &mPlunderersInShop, &mShopEquipmentTaken, &mPlunderPhaseStarted});
    ReadFloats(a, {&mMolotovStrength});
    ReadInts(a, {&mPlunderersToBoard});
    ReadFloats(a, {&mThrowDistance, &mHint13Percent, &mAttackDistance, &mFlashRadius});
    ReadBools(a, {&mFlashGrenadeTaken, &mSecondEquipmentTaken, &mVanWaiting, &mVanLeft});
    ReadInts(a, {&mHint14Cars});
    ReadFloats(a, {&mVanFleeingTime});
    ReadBools(a, {&mResistanceStarted});
    ReadFloats(a, {&mVanSpeed});
    ReadBools(a, {&mAchievementPossible, &mInjuryThisStep});
    ReadInts(a, {&mVan, &mShopEntrance, &mResistanceSound, &mPermanentFire, &mFlashTarget,
                 &mSquadVehiclesToArrive});
    // Damage among the plain values is checked once here, before any list is read.
    if (a.IsDamaged()) return false;
    std::vector<int32_t> lists[7];
    for (std::vector<int32_t>& list : lists)
        if (!ReadIdList(a, list)) return false;
    // Starting at -1 means a read that stores nothing is caught by the negative test below.
    int32_t count = -1;
    ReadInts(a, {&count});
    // The product is formed in 64 bits so that a huge count cannot overflow and slip under the
    // limit. With 39 bytes left, a count of 5 needs 40 and is refused, while 4 needs 32 and
    // passes.
    if (a.IsDamaged() || count < 0 || int64_t(count) * m06s::kTargetBytes > int64_t(a.GetRemainingBytes()))
        return false;
    std::vector<Target> targets(static_cast<size_t>(count));
    for (Target& t : targets) ReadInts(a, {&t.mRaiser, &t.mCar});
    if (a.IsDamaged()) return false;
    // Each list read appends its entries.
    std::vector<int32_t>* own[7] = {&mRingleaders, &mDemonstrators, &mSignDemonstrators, &mMolotovCars,
                                    &mPlunderers,  &mReservedList,  &mFireRaisers};
    // The order of own must match the list order in SerializeTo, since lists[i] is paired with its
    // member by position alone. Entries already in a member stay in front of the loaded ones.
    for (int i = 0; i < 7; ++i) own[i]->insert(own[i]->end(), lists[i].begin(), lists[i].end());
    mTargets.insert(mTargets.end(), targets.begin(), targets.end());
    return true;
}

void EMission06::OnSaveLoaded() {
    EMission::OnSaveLoaded();
    // The loop the saved game played is not this game's: it starts again when it was
    // playing there (a handle was kept), at the first sign demonstrator.
    const bool playing = mResistanceStarted && mResistanceSound >= 0;
    // The saved handle has served as a yes or no by now. It is cleared before the early return, so
    // a stale number never remains when no new loop starts.
    mResistanceSound = -1;
    if (!playing || mSignDemonstrators.empty()) return;
    // If the first sign demonstrator no longer resolves, the handle stays at -1 and no sound
    // plays.
    if (auto* first = Resolve<EPerson>(mSignDemonstrators.front()))
        mResistanceSound = GetMissionScriptDisplay()->PlayLoopingSample3d(kResistanceSound, first->mPosition);
}
