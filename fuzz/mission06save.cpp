// The sixth campaign mission's save-game block: any bytes read answer true or false
// without reading past what they hold; whatever reads writes again, and that form reads
// back to the same bytes.
// fuzz-link: q4_Game
#include "fuzz/missionsave.h"

#include "Game/mission/missions/campaign/EMission06.h"

q4fuzz::Seeds Q4FuzzSeeds() {
    EMission06 fresh;
    EMission06 busy;
    busy.mEscalated = busy.mFireRaisersRecruited = busy.mPlunderersFlee = true;
    busy.mGuards[EMission06::kHint17] = busy.mGuards[EMission06::kTutorial08] = true;
    busy.mRingleaders = {11, 12};
    busy.mDemonstrators = {13};
    busy.mSignDemonstrators = {14, 15};
    busy.mMolotovCars = {16};
    busy.mPlunderers = {17, 18, 19};
    busy.mFireRaisers = {20};
    busy.mTargets.push_back({20, 16});
    busy.mShopTrips = 9;
    busy.mSupply[EMission06::kSupplyPolice] = -1;
    busy.GetObjectives().AddWithCounts(BLString("M06_OBJECTIVE_01"), 1, 2);
    busy.GetTimers().AddTimer(BLString("Timer_SPVF"), 1, 20.0f);
    return {{"fresh.mission06", q4fuzz::WriteMissionBlock(fresh)},
            {"busy.mission06", q4fuzz::WriteMissionBlock(busy)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return q4fuzz::CheckMissionBlock<EMission06>(data, size);
}
