// The tenth campaign mission's save-game block: any bytes read answer true or false
// without reading past what they hold; whatever reads writes again, and that form reads
// back to the same bytes.
// fuzz-link: q4_Game
#include "fuzz/missionsave.h"

#include "Game/mission/missions/campaign/EMission10.h"

q4fuzz::Seeds Q4FuzzSeeds() {
    EMission10 fresh;
    EMission10 busy;
    busy.mSecondScene = busy.mBaselineTaken = busy.mValveClosed = true;
    busy.mFailState = EMission10::kCaughtByFlood;
    busy.mDiverZoneTerrain = BLString("Diver");
    busy.mCoolerIds = {11, 12};
    busy.mDiverVictimIds = {13};
    busy.mHousePartIds = {{21, 0}, {22, 1}};
    busy.mDamEffect2Ids = {{31, true}, {32, false}};
    busy.mSuspendedLifeLoss = {{41, 2.0f}};
    busy.GetObjectives().AddWithCounts(BLString("M10_OBJECTIVE_01"), 1, 2);
    busy.GetTimers().AddTimer(BLString("CBT"), 1, 180.0f);
    return {{"fresh.mission10", q4fuzz::WriteMissionBlock(fresh)},
            {"busy.mission10", q4fuzz::WriteMissionBlock(busy)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return q4fuzz::CheckMissionBlock<EMission10>(data, size);
}
