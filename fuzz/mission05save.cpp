// The fifth campaign mission's save-game block: any bytes read answer true or false
// without reading past what they hold; whatever reads writes again, and that form reads
// back to the same bytes.
// fuzz-link: q4_Game
#include "fuzz/missionsave.h"

#include "Game/mission/missions/campaign/EMission05.h"

q4fuzz::Seeds Q4FuzzSeeds() {
    EMission05 fresh;
    EMission05 busy;
    busy.mActive = busy.mShipSinking = busy.mCollisionHappened = true;
    busy.mSunkenCars.push_back({11, BLWString(u"sunkencar1"), 12, true});
    busy.mCrew.push_back({13, BLWString(u"SCHIFFertrunkener2")});
    busy.mHighrise.push_back({14, 15});
    busy.mTriggerPersons = {16};
    busy.mMapVehicles = {17, 18};
    busy.mDivers = {19};
    busy.mLostBoats = {20};
    busy.mExplosions = {21};
    busy.mShipEffects = {22};
    busy.mCollidedBoat = 18;
    busy.mRain.mElapsed = 12.5f;
    busy.GetObjectives().AddWithCounts(BLString("M05_OBJECTIVE_01"), 1, 4);
    busy.GetTimers().AddTimer(BLString("SinkingShipTime"), 1, 360.0f);
    return {{"fresh.mission05", q4fuzz::WriteMissionBlock(fresh)},
            {"busy.mission05", q4fuzz::WriteMissionBlock(busy)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return q4fuzz::CheckMissionBlock<EMission05>(data, size);
}
