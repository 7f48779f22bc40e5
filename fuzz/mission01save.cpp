// The first campaign mission's save-game block: any bytes read answer true or false without reading
// past what they hold; whatever reads writes again, and that form reads back to the same
// bytes.
// fuzz-link: q4_Game
#include "fuzz/missionsave.h"

#include "Game/mission/missions/campaign/EMission01.h"

q4fuzz::Seeds Q4FuzzSeeds() {
    EMission01 fresh;
    EMission01 busy;
    busy.mActive = busy.mCrossStarted = busy.mCarSwapped = true;
    busy.mCutsceneState = 5;
    busy.mBurningCar = 12;
    busy.mPanic = {13, 14, 15};
    busy.mInjured = {20};
    busy.mRain.mElapsed = 4.5f;
    busy.GetObjectives().AddWithCounts(BLString("M01_OBJECTIVE_06"), 1, 2);
    busy.GetTimers().AddTimer(BLString("cutscene_cross_3"), 1, 3.0f);
    return {{"fresh.mission01", q4fuzz::WriteMissionBlock(fresh)},
            {"busy.mission01", q4fuzz::WriteMissionBlock(busy)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return q4fuzz::CheckMissionBlock<EMission01>(data, size);
}
