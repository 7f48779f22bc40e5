// The ninth campaign mission's save-game block: any bytes read answer true or false
// without reading past what they hold; whatever reads writes again, and that form reads
// back to the same bytes.
// fuzz-link: q4_Game
#include "fuzz/missionsave.h"

#include "Game/mission/missions/campaign/EMission09.h"

q4fuzz::Seeds Q4FuzzSeeds() {
    EMission09 fresh;
    EMission09 busy;
    busy.mTruckPhase = busy.mCarDriverLeft = busy.mCloudDone[2] = true;
    busy.mContaminatedCount = 4;
    busy.mBoatLoads.push_back({21, 2});
    busy.mCloudObjectIds = {31, 32};
    busy.mCheckedCarIds = {41};
    busy.mCivilGroups[1] = {51, 52};
    busy.mCivilGroups[3] = {53};
    busy.mDecontaminatedIds = {61};
    busy.GetObjectives().AddWithCounts(BLString("M09_OBJECTIVE_02"), 1, 4);
    busy.GetTimers().AddTimer(BLString("Cloud03StartTime"), 1, 6.0f);
    return {{"fresh.mission09", q4fuzz::WriteMissionBlock(fresh)},
            {"busy.mission09", q4fuzz::WriteMissionBlock(busy)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return q4fuzz::CheckMissionBlock<EMission09>(data, size);
}
