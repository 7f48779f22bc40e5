// The training's save-game block: any bytes read answer true or false without reading
// past what they hold; whatever reads writes again, and that form reads back to the same
// bytes.
// fuzz-link: q4_Game
#include "fuzz/missionsave.h"

#include "Game/mission/missions/EMissionTutorial.h"

q4fuzz::Seeds Q4FuzzSeeds() {
    EMissionTutorial fresh;
    EMissionTutorial busy;
    busy.mCameraStage = 6;
    busy.mFireCarArrived = busy.mShearsAllowed = true;
    busy.mNamed[EMissionTutorial::kFireCar] = 12;
    busy.mHelis[2].mId = 40;
    busy.mFireCarCrew = {13, 14};
    busy.mStreetHeliCrew = {20};
    busy.mShooters = {{1, 2, 3}};
    busy.mPassengers[0] = {{5, VisVector_cl(1, 2, 3)}};
    busy.GetObjectives().Add(BLString("TUT_OBJECTIVE_12"));
    busy.GetTimers().AddTimer(BLString("Timer_RepeatHint17"), 0, 21.0f);
    return {{"fresh.tutorial", q4fuzz::WriteMissionBlock(fresh)},
            {"busy.tutorial", q4fuzz::WriteMissionBlock(busy)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return q4fuzz::CheckMissionBlock<EMissionTutorial>(data, size);
}
