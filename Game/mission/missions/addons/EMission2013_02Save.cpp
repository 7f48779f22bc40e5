/*
 * Turns the mission's state into a flat run of values and back, with no field names between them,
 * so both directions must list the same fields in the same order. SerializeTo writes the single
 * values as they come and puts a count before each of the three lists. SerializeFrom fills the
 * single values at once but gathers the lists aside until the whole archive has read well, then
 * sets the supply hints and the truck wait anew. OnSaveLoaded takes up a camera flight that was
 * under way in the saved game.
 */
#include "Game/common/archive.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionInfo.h"
#include "Game/mission/missions/addons/EMission2013_02.h"

using namespace missionkit;

namespace m1302s {

// A record count, refused (false) when its records cannot fit in what remains.
bool ReadCount1302(EArchive& a, int64_t recordBytes, uint32_t& count) {
    count = 0;
    if (a.IsDamaged()) return false;
    a.Read(count);
    // The product is taken in 64 bits, so even the largest count cannot wrap round to a small
    // number. With 20 bytes left, two cloud pairs (16 bytes) pass and three (24) are refused. The
    // callers size a vector by this count, so the test also bounds what they allocate.
    return !a.IsDamaged() && int64_t(count) * recordBytes <= int64_t(a.GetRemainingBytes());
}

// The least bytes a cloud pair and a spark record take (a string is at least its length).
constexpr int64_t kCloudBytes = 4 + 4;
constexpr int64_t kIdBytes = 4;
// Three empty strings and the flag make 13 bytes: 100 bytes left admit at most 7 records (91), as
// 8 would need 104.
constexpr int64_t kSparkBytes = 4 + 4 + 4 + 1;

} // namespace m1302s

using namespace m1302s;

bool EMission2013_02::SerializeTo(EArchive& a) {
    if (!EMission::SerializeTo(a)) return false;
    WriteInts(a, {mStepOneToTwo, mPhase});
    a.Write(mThirdPhaseDelay);
    WriteInts(a, {mDiggingFiresBurning, mCampFiresBurning, mInjuredFirefighterCount, mSpareCounters[0],
                  mSpareCounters[1]});
    // Shakes, flights and lava times go out without a count, so a change to the length of one of
    // these arrays shifts everything read after it.
    for (const Shake& s : mShakes) {
        WriteFloats(a, {s.mDuration, s.mStrength, s.mStart});
        a.Write(s.mActive);
    }
    a.Write(mFirePlaneReady);
    a.Write(mFirePlaneReadyTime);
    for (const EMissionFlightPath& f : mFlights) {
        WriteBools(a, {f.mDisabled, f.mSecondFlag});
        a.WriteString(f.mPathName);
        a.Write(f.mSpeed);
    }
    WriteInts(a, {mCutsceneState, mFailReason, mMaxDiggingFires, mMaxCampFires, mMaxInjuredCivilians});
    WriteBools(a, {mCivilianDied, mSquadMemberDied, mHealersGone, mRescueVehiclesLost});
    for (float t : mLavaTimes) a.Write(t);
    WriteFloats(a, {mCloudDistance, mCloudDelay, mCloudLifeDrain, mCloudPersonLife});
    a.Write(uint32_t(mClouds.size()));
    for (const auto& [cloud, path] : mClouds) WriteInts(a, {cloud, path});
    a.Write(uint32_t(mContaminatedIds.size()));
    for (int32_t id : mContaminatedIds) a.Write(id);
    a.Write(mAllDeliveredMessageGiven);
    a.Write(mContaminatedCount);
    a.Write(mRescueObjectiveAdded);
    a.Write(mInjuredCivilians);
    WriteBools(a, {mLastDeliveredWasVictim, mRescueDone, mWorkFireIgnited, mCampFireIgnited,
                   mDiggingFireIgnited, mLavaFireSeen});
    WriteBools(a, {mHint00Given, mHint01Given, mHint02Given, mHint03Given, mHint04Done, mHint05Given,
                   mHint06Given, mHint07Given, mHint08Done});
    WriteFloats(a, {mHint04Time, mSparkTime});
    a.Write(uint32_t(mSparkEffects.size()));
    for (const EMissionSparkEffect& s : mSparkEffects) {
        a.WriteString(s.mName);
        a.WriteString(s.mEffectName);
        a.WriteString(s.mTargetName);
        a.Write(s.mActive);
    }
    a.Write(mSucceeded);
    // The single writes are not tested; the archive is asked once, at the end.
    return !a.HasWriteFailed();
}

bool EMission2013_02::SerializeFrom(EArchive& a) {
    if (!EMission::SerializeFrom(a)) return false;
    // Single values go straight into the members, so a false return further down leaves those
    // already read in place.
    ReadInts(a, {&mStepOneToTwo, &mPhase});
    ReadFloats(a, {&mThirdPhaseDelay});
    ReadInts(a, {&mDiggingFiresBurning, &mCampFiresBurning, &mInjuredFirefighterCount, &mSpareCounters[0],
                 &mSpareCounters[1]});
    for (Shake& s : mShakes) {
        ReadFloats(a, {&s.mDuration, &s.mStrength, &s.mStart});
        ReadBools(a, {&s.mActive});
    }
    ReadBools(a, {&mFirePlaneReady});
    ReadFloats(a, {&mFirePlaneReadyTime});
    for (EMissionFlightPath& f : mFlights) {
        ReadBools(a, {&f.mDisabled, &f.mSecondFlag});
        if (!a.IsDamaged()) a.ReadString(f.mPathName);
        ReadFloats(a, {&f.mSpeed});
    }
    ReadInts(a, {&mCutsceneState, &mFailReason, &mMaxDiggingFires, &mMaxCampFires, &mMaxInjuredCivilians});
    ReadBools(a, {&mCivilianDied, &mSquadMemberDied, &mHealersGone, &mRescueVehiclesLost});
    for (float& t : mLavaTimes) ReadFloats(a, {&t});
    ReadFloats(a, {&mCloudDistance, &mCloudDelay, &mCloudLifeDrain, &mCloudPersonLife});
    uint32_t count = 0;
    if (!ReadCount1302(a, kCloudBytes, count)) return false;
    // Kept apart from mClouds, which the early returns below therefore leave untouched.
    std::vector<std::pair<int32_t, int32_t>> clouds(count, {-1, -1});
    for (auto& [cloud, path] : clouds) ReadInts(a, {&cloud, &path});
    if (!ReadCount1302(a, kIdBytes, count)) return false;
    std::vector<int32_t> contaminated(count, -1);
    for (int32_t& id : contaminated) ReadInts(a, {&id});
    ReadBools(a, {&mAllDeliveredMessageGiven});
    ReadInts(a, {&mContaminatedCount});
    ReadBools(a, {&mRescueObjectiveAdded});
    ReadInts(a, {&mInjuredCivilians});
    ReadBools(a, {&mLastDeliveredWasVictim, &mRescueDone, &mWorkFireIgnited, &mCampFireIgnited,
                  &mDiggingFireIgnited, &mLavaFireSeen});
    ReadBools(a, {&mHint00Given, &mHint01Given, &mHint02Given, &mHint03Given, &mHint04Done, &mHint05Given,
                  &mHint06Given, &mHint07Given, &mHint08Done});
    ReadFloats(a, {&mHint04Time, &mSparkTime});
    if (!ReadCount1302(a, kSparkBytes, count)) return false;
    std::vector<EMissionSparkEffect> sparks(count);
    for (EMissionSparkEffect& s : sparks) {
        for (BLString* text : {&s.mName, &s.mEffectName, &s.mTargetName})
            if (!a.IsDamaged()) a.ReadString(*text);
        ReadBools(a, {&s.mActive});
    }
    ReadBools(a, {&mSucceeded});
    // The last gate before the lists are replaced: damage found by now, even in the final flag,
    // ends the load here.
    if (a.IsDamaged()) return false;
    mClouds = std::move(clouds);
    mContaminatedIds = std::move(contaminated);
    mSparkEffects = std::move(sparks);
    // The wait of trucks in "truck_wait" is the game's, not saved with it: it is read
    // again from the parameter file.
    SetUpSupplyHints(false);
    EMissionInfo& info = GetInfo();
    // When the file is neither loaded nor loadable, the saved game still counts as read and the
    // truck wait is not set here.
    if (info.IsLoaded() || info.Load(kParameterFile)) {
        float truckWait = 0.0f;
        ReadFloat(info, "TimeTruckWaitTime", truckWait);
        SetTruckWaitTime(truckWait);
    }
    return true;
}

void EMission2013_02::OnSaveLoaded() {
    // There is a flight to resume only from kOpening to kMagmaFountains; a new flight state must
    // lie within that range to be taken up again.
    if (mCutsceneState < kOpening || mCutsceneState > kMagmaFountains) return;
    if (ECutscene* cutscene = GetCutscene(); cutscene && !cutscene->IsRunning())
        cutscene->Start(true, mCutsceneState == kOpening);
    BeginLetterbox(0.0f);
    // The state less one is the flight's number, so state 2 starts flight 1 and the two
    // enumerations must stay in step.
    StartFlight(Flight(mCutsceneState - 1));
}
