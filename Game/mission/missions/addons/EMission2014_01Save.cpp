/*
 * Writes and reads the mission's own fields after those of the base class. The stream has no field
 * names, so both methods must go through the same fields in the same order and with the same
 * types.
 */
#include "Game/common/archive.h"
#include "Game/mission/missions/addons/EMission2014_01.h"
#include "Game/mission/missions/common/MissionKit.h"

using namespace missionkit;

bool EMission2014_01::SerializeTo(EArchive& a) {
    if (!EMission::SerializeTo(a)) return false;
    mCameraPath.SerializeTo(a);
    a.WriteInt(mCutsceneState);
    // The count goes ahead of the ids, so that the reader knows how many texts follow.
    a.WriteInt(int32_t(mWatchedCityFires.size()));
    for (const std::string& id : mWatchedCityFires) a.WriteString(BLString(id.c_str()));
    WriteFloats(a, {mCityFireTime, mAxeUseTime});
    WriteBools(a, {mGameStarted, mSecondStageFire});
    WriteFloats(a, {mFFRunBackTime, mLookAroundRadius, mTLFRunBackTime});
    WriteBools(a, {mEndTimerExpired, mNoAxeTaken});
    WriteFloats(a, {mMessageTimer, mMessageInterval, mSymbolDelay});
    a.WriteInt(kSaveEnd);
    return true;
}

bool EMission2014_01::SerializeFrom(EArchive& a) {
    if (!EMission::SerializeFrom(a)) return false;
    if (!mCameraPath.SerializeFrom(a)) return false;
    a.ReadInt(mCutsceneState);
    int32_t count = 0;
    // The count is checked before the loop trusts it: with 40 bytes left, at most 10 texts can
    // follow.
    a.ReadInt(count);
    // A text takes at least its 4-byte length.
    if (a.IsDamaged() || count < 0 || count > a.GetRemainingBytes() / 4) return false;
    // Collected in a local list, so a text that cannot be read leaves mWatchedCityFires as it was.
    std::vector<std::string> watched;
    for (int32_t i = 0; i < count; ++i) {
        BLString id;
        a.ReadString(id);
        if (a.IsDamaged()) return false;
        watched.push_back(id.GetText());
    }
    mWatchedCityFires = std::move(watched);
    ReadFloats(a, {&mCityFireTime, &mAxeUseTime});
    ReadBools(a, {&mGameStarted, &mSecondStageFire});
    ReadFloats(a, {&mFFRunBackTime, &mLookAroundRadius, &mTLFRunBackTime});
    ReadBools(a, {&mEndTimerExpired, &mNoAxeTaken});
    ReadFloats(a, {&mMessageTimer, &mMessageInterval, &mSymbolDelay});
    int32_t end = 0;
    a.ReadInt(end);
    if (a.IsDamaged()) return false;
    // Not in the stream; it follows from the state just read.
    mCutsceneRunning = mCutsceneState == 1;
    return true;
}
