/*
 * Writes the mission's state to a save archive and reads it back. SerializeTo and SerializeFrom
 * pass through the same fields in the same order, so a field added, moved or dropped in one needs
 * the same change in the other. Plain fields are read straight into the mission, while the lists
 * are gathered in local vectors and joined to the members only when everything has been read. A
 * false result from reading can therefore come after plain fields have already changed.
 */
#include "Game/common/archive.h"
#include "Game/mission/missions/campaign/EMission04.h"
#include "Game/scene/scene.h"
#include "Game/scene/weatherlayers.h"

using namespace missionkit;

namespace m04s {

// All four components are stored, w included; the size constants below count on these 16 bytes.
void WritePosition(EArchive& a, const VisVector_cl& p) {
    WriteFloats(a, {p.x, p.y, p.z, p.w});
}

void ReadPosition(EArchive& a, VisVector_cl& p) {
    ReadFloats(a, {&p.x, &p.y, &p.z, &p.w});
}

// The least bytes each entry takes: a count beyond what remains is refused before
// anything is made for it.
constexpr int64_t kPairBytes = 8;
// In the order written: position 16, at least 4 for the name, flag 1, retreat time 4, wolf id 4,
// which makes 29. A field added to the entry belongs in this sum too.
constexpr int64_t kPackBytes = 16 + 4 + 1 + 4 + 4;
// Three ids take 12 bytes, the position 16, the flag 1 and the retreat time 4, together 33.
constexpr int64_t kPathBytes = 12 + 16 + 1 + 4;
constexpr int64_t kNoSelectionBytes = 4 + 4;

// The start value of -1 makes a count that was never filled in fail like a negative one. The
// product is taken in 64 bits because a large count times the entry size can exceed 32. With 100
// bytes left and 29 per entry, 3 passes (87) and 4 is refused (116). The output is set only on
// success.
bool ReadCount(EArchive& a, int64_t entryBytes, size_t& count) {
    int32_t n = -1;
    ReadInts(a, {&n});
    if (a.IsDamaged() || n < 0 || int64_t(n) * entryBytes > int64_t(a.GetRemainingBytes())) return false;
    count = size_t(n);
    return true;
}

} // namespace m04s

using namespace m04s;

bool EMission04::SerializeTo(EArchive& a) {
    // The base mission's part comes first in the archive, in both directions.
    if (!EMission::SerializeTo(a)) return false;
    WriteFloats(a, {mFreezePart[0], mFreezePart[1], mFreezePart[2], mFreezePart[3], mHint07Time, mHint08Time,
                    mHint10Time, mHint11Time, mHint14Time});
    for (bool g : mGuards) a.Write(g);
    for (int32_t s : mSupply) a.Write(s);
    WriteInts(a, {mFailReason, mCutsceneState});
    WriteFloats(a, {mIntroCameraSpeed, mTransitionTime, mWaitingTime});
    a.Write(mFirstWolfShown);
    for (int32_t id : mSpawnPoints) a.Write(id);
    WriteBools(a, {mSnowbankCleared, mDogUnleashed});
    // The unit counts are listed one by one, so a new kind has to be added here and in the
    // matching read.
    WriteInts(a, {mBuriedFound, mBuriedTotal, mCiviliansInjured, mHint17Count, mMaxDeadCivilian,
                  mUnits[kShooter], mUnits[kSharpshooter], mUnits[kHealer], mUnits[kBearer],
                  mUnits[kDogLeader]});
    a.Write(mFrozen);
    WriteInts(a, {mDangerCount, mRescueTotal});
    WriteFloats(a, {mAttackRadiusWolf, mAttackRadiusSharpShooter, mBarkOnVehicleRadius, mHurtFactorWolf,
                    mShootPower, mDisappearTime});
    a.Write(mEvacuationCount);
    for (bool used : mTriggerUsed) a.Write(used);
    a.Write(mCountdown);
    WriteBools(a, {mAchievementWindowClosed, mAchievementGiven, mSnowFinished});
    WriteFloats(a, {mSnowStart, mSnowCurrent, mSnowDuration, mSnowElapsed});
    // Each list that ReadCount later reads starts with its number of entries as a 32-bit value.
    a.Write(int32_t(mDogPairs.size()));
    for (const DogPair& p : mDogPairs) WriteInts(a, {p.mDog, p.mLeader});
    WriteIdList(a, mDanger);
    WriteIdList(a, mRescue);
    a.Write(int32_t(mPackWolves.size()));
    for (const PackWolf& w : mPackWolves) {
        WritePosition(a, w.mHome);
        a.Write(w.mName);
        a.Write(w.mRetreating);
        a.Write(w.mRetreatTime);
        a.Write(w.mWolf);
    }
    a.Write(int32_t(mPathWolves.size()));
    for (const PathWolf& w : mPathWolves) {
        WriteInts(a, {w.mTriggerPerson, w.mSpawnPoint, w.mWolf});
        WritePosition(a, w.mPosition);
        a.Write(w.mRetreating);
        a.Write(w.mRetreatTime);
    }
    a.Write(int32_t(mNoSelection.size()));
    for (const NoSelection& n : mNoSelection) {
        a.Write(n.mActor);
        a.Write(n.mArea);
    }
    // Single writes are not checked; the archive's failure state is asked once, at the end.
    return !a.HasWriteFailed();
}

bool EMission04::SerializeFrom(EArchive& a) {
    if (!EMission::SerializeFrom(a)) return false;
    ReadFloats(a, {&mFreezePart[0], &mFreezePart[1], &mFreezePart[2], &mFreezePart[3], &mHint07Time,
                   &mHint08Time, &mHint10Time, &mHint11Time, &mHint14Time});
    for (bool& g : mGuards) ReadBools(a, {&g});
    for (int32_t& s : mSupply) ReadInts(a, {&s});
    ReadInts(a, {&mFailReason, &mCutsceneState});
    ReadFloats(a, {&mIntroCameraSpeed, &mTransitionTime, &mWaitingTime});
    ReadBools(a, {&mFirstWolfShown});
    for (int32_t& id : mSpawnPoints) ReadInts(a, {&id});
    ReadBools(a, {&mSnowbankCleared, &mDogUnleashed});
    ReadInts(a, {&mBuriedFound, &mBuriedTotal, &mCiviliansInjured, &mHint17Count, &mMaxDeadCivilian,
                 &mUnits[kShooter], &mUnits[kSharpshooter], &mUnits[kHealer], &mUnits[kBearer],
                 &mUnits[kDogLeader]});
    ReadBools(a, {&mFrozen});
    ReadInts(a, {&mDangerCount, &mRescueTotal});
    ReadFloats(a, {&mAttackRadiusWolf, &mAttackRadiusSharpShooter, &mBarkOnVehicleRadius, &mHurtFactorWolf,
                   &mShootPower, &mDisappearTime});
    ReadInts(a, {&mEvacuationCount});
    for (bool& used : mTriggerUsed) ReadBools(a, {&used});
    ReadFloats(a, {&mCountdown});
    ReadBools(a, {&mAchievementWindowClosed, &mAchievementGiven, &mSnowFinished});
    ReadFloats(a, {&mSnowStart});
    // Tested before the start value is handed to the scene's snow, so that a damaged archive does
    // not change what is shown.
    if (a.IsDamaged()) return false;
    // The snow shows its start value until the next step sets the current one.
    if (EScene* scene = GetScene(); scene && scene->mSnow) scene->mSnow->SetIntensity(mSnowStart);
    ReadFloats(a, {&mSnowCurrent, &mSnowDuration, &mSnowElapsed});
    size_t count = 0;
    if (!ReadCount(a, kPairBytes, count)) return false;
    std::vector<DogPair> pairs(count);
    for (DogPair& p : pairs) ReadInts(a, {&p.mDog, &p.mLeader});
    std::vector<int32_t> danger, rescue;
    // Damage among the dog pairs is caught here too, before the id lists are read.
    if (a.IsDamaged() || !ReadIdList(a, danger) || !ReadIdList(a, rescue)) return false;
    if (!ReadCount(a, kPackBytes, count)) return false;
    std::vector<PackWolf> pack(count);
    for (PackWolf& w : pack) {
        ReadPosition(a, w.mHome);
        // The name is read only while the archive is still sound, hence a test inside the loop and
        // not just after it.
        if (a.IsDamaged()) return false;
        a.Read(w.mName);
        ReadBools(a, {&w.mRetreating});
        ReadFloats(a, {&w.mRetreatTime});
        ReadInts(a, {&w.mWolf});
    }
    if (!ReadCount(a, kPathBytes, count)) return false;
    std::vector<PathWolf> path(count);
    for (PathWolf& w : path) {
        ReadInts(a, {&w.mTriggerPerson, &w.mSpawnPoint, &w.mWolf});
        ReadPosition(a, w.mPosition);
        ReadBools(a, {&w.mRetreating});
        ReadFloats(a, {&w.mRetreatTime});
    }
    if (!ReadCount(a, kNoSelectionBytes, count)) return false;
    std::vector<NoSelection> areas(count);
    for (NoSelection& n : areas) {
        ReadInts(a, {&n.mActor});
        // As with the pack names, the area name is not read once damage has shown.
        if (a.IsDamaged()) return false;
        a.Read(n.mArea);
    }
    // The last test before the list members change: damage in any entry above leaves them without
    // the entries just read.
    if (a.IsDamaged()) return false;
    // Each list read appends its entries.
    mDogPairs.insert(mDogPairs.end(), pairs.begin(), pairs.end());
    mDanger.insert(mDanger.end(), danger.begin(), danger.end());
    mRescue.insert(mRescue.end(), rescue.begin(), rescue.end());
    mPackWolves.insert(mPackWolves.end(), pack.begin(), pack.end());
    mPathWolves.insert(mPathWolves.end(), path.begin(), path.end());
    mNoSelection.insert(mNoSelection.end(), areas.begin(), areas.end());
    return true;
}
