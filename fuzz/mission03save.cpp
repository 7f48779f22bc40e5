// The third campaign mission's save-game block: any bytes read answer true or false
// without reading past what they hold; whatever reads writes again, and that form reads
// back to the same bytes.
// fuzz-link: q4_Game
#include "fuzz/missionsave.h"

#include "Game/mission/missions/campaign/EMission03.h"

q4fuzz::Seeds Q4FuzzSeeds() {
    EMission03 fresh;
    EMission03 busy;
    busy.mObjectivesReady = busy.mGasOff = busy.mCabinRunning = true;
    busy.mCutsceneState = EMission03::kHotelMove;
    busy.mFarSide = {11, 12, 13};
    busy.mBlockedArea = {14};
    busy.mPieces[1] = {15, 16};
    busy.mWaves[4] = {17};
    busy.mGuards[EMission03::kGuard17] = true;
    busy.mSupply[EMission03::kSupplyRTW] = 1;
    busy.GetObjectives().AddWithCounts(BLString("M03_OBJECTIVE_01"), 1, 2);
    busy.GetTimers().AddTimer(BLString("Timer_CSPhase2"), 1, 0.5f);
    return {{"fresh.mission03", q4fuzz::WriteMissionBlock(fresh)},
            {"busy.mission03", q4fuzz::WriteMissionBlock(busy)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return q4fuzz::CheckMissionBlock<EMission03>(data, size);
}
