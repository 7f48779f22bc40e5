// The fourth campaign mission's save-game block: any bytes read answer true or false
// without reading past what they hold; whatever reads writes again, and that form reads
// back to the same bytes.
// fuzz-link: q4_Game
#include "fuzz/missionsave.h"

#include "Game/mission/missions/campaign/EMission04.h"

q4fuzz::Seeds Q4FuzzSeeds() {
    EMission04 fresh;
    EMission04 busy;
    busy.mFirstWolfShown = busy.mSnowbankCleared = busy.mFrozen = true;
    busy.mDanger = {11, 12};
    busy.mRescue = {13};
    busy.mPackWolves.push_back({14, BLWString(u"wolf_pack1"), VisVector_cl(1, 2, 3), true, 1.5f});
    busy.mPathWolves.push_back({15, 16, 17, VisVector_cl(4, 5, 6), false, 0.0f});
    busy.mDogPairs.push_back({18, 19});
    busy.mNoSelection.push_back({20, BLWString(u"nowolf")});
    busy.mUnits[EMission04::kDogLeader] = 1;
    busy.mCountdown = 612.5f;
    busy.mBuriedFound = 2, busy.mBuriedTotal = 5;
    busy.GetObjectives().AddWithCounts(BLString("M04_OBJECTIVE_01"), 2, 5);
    busy.GetTimers().AddTimer(BLString("Timer_Freeze"), 1, 2.0f);
    return {{"fresh.mission04", q4fuzz::WriteMissionBlock(fresh)},
            {"busy.mission04", q4fuzz::WriteMissionBlock(busy)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return q4fuzz::CheckMissionBlock<EMission04>(data, size);
}
