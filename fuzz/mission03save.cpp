// The third campaign mission's save-game block: any bytes read answer true or false
// without reading past what they hold; whatever reads writes again, and that form reads
// back to the same bytes.
// fuzz-link: q4_Game
#include "fuzz/fuzz.h"

#include "Game/mission/missions/campaign/EMission03.h"
#include "Game/scene/archive.h"

#include <cstdlib>

namespace {

constexpr int kMission03SaveVersion = 291;

std::vector<unsigned char> WriteMission03(EMission& mission) {
    const std::string path = q4fuzz::TempFolder() + "/out.sav";
    {
        EArchive archive;
        if (!archive.OpenWrite(path.c_str(), nullptr, 0)) std::abort();
        archive.SetVersion(kMission03SaveVersion);
        if (!mission.SerializeTo(archive)) std::abort();
    }
    std::vector<unsigned char> bytes = q4fuzz::ReadFile(path);
    // The archive's flag byte and empty header.
    return std::vector<unsigned char>(bytes.begin() + 5, bytes.end());
}

bool ReadMission03(EMission& mission, const uint8_t* data, size_t size) {
    std::vector<unsigned char> file = {0, 0, 0, 0, 0};
    file.insert(file.end(), data, data + size);
    const std::string path = q4fuzz::WriteTemp("in.sav", file.data(), file.size());
    EArchive archive;
    std::vector<uint8_t> header;
    if (!archive.OpenRead(path.c_str(), &header)) return false;
    archive.SetVersion(kMission03SaveVersion);
    return mission.SerializeFrom(archive);
}

} // namespace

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
    return {{"fresh.mission03", WriteMission03(fresh)}, {"busy.mission03", WriteMission03(busy)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EMission03 first;
    if (!ReadMission03(first, data, size)) return 0;
    const std::vector<unsigned char> written = WriteMission03(first);
    EMission03 second;
    if (!ReadMission03(second, written.data(), written.size())) std::abort();
    if (WriteMission03(second) != written) std::abort();
    return 0;
}
