// The first campaign mission's save-game block: any bytes read answer true or false without reading
// past what they hold; whatever reads writes again, and that form reads back to the same
// bytes.
// fuzz-link: q4_Game
#include "fuzz/fuzz.h"

#include "Game/mission/missions/campaign/EMission01.h"
#include "Game/scene/archive.h"

#include <cstdlib>

namespace {

constexpr int kMission01SaveVersion = 291;

std::vector<unsigned char> WriteMission01(EMission& mission) {
    const std::string path = q4fuzz::TempFolder() + "/out.sav";
    {
        EArchive archive;
        if (!archive.OpenWrite(path.c_str(), nullptr, 0)) std::abort();
        archive.SetVersion(kMission01SaveVersion);
        if (!mission.SerializeTo(archive)) std::abort();
    }
    std::vector<unsigned char> bytes = q4fuzz::ReadFile(path);
    // The archive's flag byte and empty header.
    return std::vector<unsigned char>(bytes.begin() + 5, bytes.end());
}

bool ReadMission01(EMission& mission, const uint8_t* data, size_t size) {
    std::vector<unsigned char> file = {0, 0, 0, 0, 0};
    file.insert(file.end(), data, data + size);
    const std::string path = q4fuzz::WriteTemp("in.sav", file.data(), file.size());
    EArchive archive;
    std::vector<uint8_t> header;
    if (!archive.OpenRead(path.c_str(), &header)) return false;
    archive.SetVersion(kMission01SaveVersion);
    return mission.SerializeFrom(archive);
}

} // namespace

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
    return {{"fresh.mission01", WriteMission01(fresh)}, {"busy.mission01", WriteMission01(busy)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EMission01 first;
    if (!ReadMission01(first, data, size)) return 0;
    const std::vector<unsigned char> written = WriteMission01(first);
    EMission01 second;
    if (!ReadMission01(second, written.data(), written.size())) std::abort();
    if (WriteMission01(second) != written) std::abort();
    return 0;
}
