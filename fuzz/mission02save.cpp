// The second campaign mission's save-game block: any bytes read answer true or false without reading
// past what they hold; whatever reads writes again, and that form reads back to the same
// bytes.
// fuzz-link: q4_Game
#include "fuzz/fuzz.h"

#include "Game/mission/missions/campaign/EMission02.h"
#include "Game/scene/archive.h"

#include <cstdlib>

namespace {

constexpr int kMission02SaveVersion = 291;

std::vector<unsigned char> WriteMission02(EMission& mission) {
    const std::string path = q4fuzz::TempFolder() + "/out.sav";
    {
        EArchive archive;
        if (!archive.OpenWrite(path.c_str(), nullptr, 0)) std::abort();
        archive.SetVersion(kMission02SaveVersion);
        if (!mission.SerializeTo(archive)) std::abort();
    }
    std::vector<unsigned char> bytes = q4fuzz::ReadFile(path);
    // The archive's flag byte and empty header.
    return std::vector<unsigned char>(bytes.begin() + 5, bytes.end());
}

bool ReadMission02(EMission& mission, const uint8_t* data, size_t size) {
    std::vector<unsigned char> file = {0, 0, 0, 0, 0};
    file.insert(file.end(), data, data + size);
    const std::string path = q4fuzz::WriteTemp("in.sav", file.data(), file.size());
    EArchive archive;
    std::vector<uint8_t> header;
    if (!archive.OpenRead(path.c_str(), &header)) return false;
    archive.SetVersion(kMission02SaveVersion);
    return mission.SerializeFrom(archive);
}

} // namespace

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
    return {{"fresh.mission02", WriteMission02(fresh)}, {"busy.mission02", WriteMission02(busy)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EMission02 first;
    if (!ReadMission02(first, data, size)) return 0;
    const std::vector<unsigned char> written = WriteMission02(first);
    EMission02 second;
    if (!ReadMission02(second, written.data(), written.size())) std::abort();
    if (WriteMission02(second) != written) std::abort();
    return 0;
}
