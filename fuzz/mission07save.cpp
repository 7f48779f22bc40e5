// The seventh campaign mission's save-game block: any bytes read answer true or false
// without reading past what they hold; whatever reads writes again, and that form reads
// back to the same bytes.
// fuzz-link: q4_Game
#include "fuzz/missionsave.h"

#include "Game/mission/missions/campaign/EMission07.h"

q4fuzz::Seeds Q4FuzzSeeds() {
    EMission07 fresh;
    EMission07 busy;
    busy.mTowerOnePartIds[0] = 11, busy.mTowerTwoPartIds[2] = 12, busy.mBridgeIds[1] = 13;
    busy.mWalkFireIds[3] = 14;
    busy.mMeltT1P1Ids = {15, 16};
    busy.mMeltB2Ids = {17};
    busy.mIgnitedObjectIds = {11, 12};
    busy.mHintFlags[EMission07::kTutorial03] = busy.mHintFlags[EMission07::kTutorial12] = true;
    busy.mObjectivesSet = busy.mCutsceneRunning = true;
    busy.mSupplyCountRTW = 0;
    busy.GetObjectives().AddWithCounts(BLString("M07_OBJECTIVE_02"), 1, 3);
    busy.GetTimers().AddTimer(BLString("Timer_Hint13"), 1, 360.0f);
    return {{"fresh.mission07", q4fuzz::WriteMissionBlock(fresh)},
            {"busy.mission07", q4fuzz::WriteMissionBlock(busy)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return q4fuzz::CheckMissionBlock<EMission07>(data, size);
}
