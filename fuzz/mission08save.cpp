// The eighth campaign mission's save-game block: any bytes read answer true or false
// without reading past what they hold; whatever reads writes again, and that form reads
// back to the same bytes.
// fuzz-link: q4_Game
#include "fuzz/missionsave.h"

#include "Game/mission/missions/campaign/EMission08.h"

q4fuzz::Seeds Q4FuzzSeeds() {
    EMission08 fresh;
    EMission08 busy;
    busy.mHintFlags[EMission08::kPlaneLessonDone] = busy.mCoolUsed = busy.mTouristLed = true;
    busy.mFirePlaneReady = false;
    busy.mSupplyCountFirefighter = 3;
    busy.mLostInHouses = 1;
    busy.mHouses.push_back({11, BLWString(u"bighouse02"), true, 12});
    busy.mHouses.push_back({13, BLWString(u"bighouse05"), false, -1});
    busy.GetObjectives().AddWithCounts(BLString("M08_OBJECTIVE_01"), 1, 4);
    busy.GetTimers().AddTimer(BLString("IsFirePlaneReadyTime"), 1, 30.0f);
    return {{"fresh.mission08", q4fuzz::WriteMissionBlock(fresh)},
            {"busy.mission08", q4fuzz::WriteMissionBlock(busy)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return q4fuzz::CheckMissionBlock<EMission08>(data, size);
}
