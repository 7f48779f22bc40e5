// The second campaign mission's save-game block: any bytes read answer true or false without reading
// past what they hold; whatever reads writes again, and that form reads back to the same
// bytes.
// fuzz-link: q4_Game
#include "fuzz/missionsave.h"

#include "Game/mission/missions/campaign/EMission02.h"

q4fuzz::Seeds Q4FuzzSeeds() {
    EMission02 fresh;
    EMission02 busy;
    busy.mFinalStarted = busy.mCatLost = busy.mSparkStarted[3] = true;
    busy.mCutsceneState = EMission02::kAfterConvoy;
    busy.mSupply[2] = 1;
    busy.mRuinParts = {13, 14, 15};
    busy.mRoof = {{20, BLWString(u"06_persononroof01"), 21}};
    busy.mIll = {{30, true}, {31, false}};
    busy.GetObjectives().AddWithCounts(BLString("M02_OBJECTIVE_02"), 1, 2);
    busy.GetTimers().AddTimer(BLString("Timer_Sparks04"), 1, 10.0f);
    return {{"fresh.mission02", q4fuzz::WriteMissionBlock(fresh)},
            {"busy.mission02", q4fuzz::WriteMissionBlock(busy)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return q4fuzz::CheckMissionBlock<EMission02>(data, size);
}
