// The second campaign mission's save-game block: any bytes read answer true or false without reading
// past what they hold; whatever reads writes again, and that form reads back to the same
// bytes.
// fuzz-link: q4_Game
#include "fuzz/fuzz.h"

#include "Game/mission/missions/campaign/EMission02.h"
#include "Game/scene/archive.h"

#include <cstdlib>

namespace {

constexpr int kSaveVersion = 291;

std::vector<unsigned char> Write(EMission& mission) {
    const std::string path = q4fuzz::TempFolder() + "/out.sav";
    {
        EArchive archive;
        if (!archive.OpenWrite(path.c_str(), nullptr, 0)) std::abort();
        archive.SetVersion(kSaveVersion);
        if (!mission.SerializeTo(archive)) std::abort();
    }
    std::vector<unsigned char> bytes = q4fuzz::ReadFile(path);
    // The archive's flag byte and empty header.
    return std::vector<unsigned char>(bytes.begin() + 5, bytes.end());
}

bool Read(EMission& mission, const uint8_t* data, size_t size) {
    std::vector<unsigned char> file = {0, 0, 0, 0, 0};
    file.insert(file.end(), data, data + size);
    const std::string path = q4fuzz::WriteTemp("in.sav", file.data(), file.size());
    EArchive archive;
    std::vector<uint8_t> header;
    if (!archive.OpenRead(path.c_str(), &header)) return false;
    archive.SetVersion(kSaveVersion);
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
    return {{"fresh.mission02", Write(fresh)}, {"busy.mission02", Write(busy)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EMission02 first;
    if (!Read(first, data, size)) return 0;
    const std::vector<unsigned char> written = Write(first);
    EMission02 second;
    if (!Read(second, written.data(), written.size())) std::abort();
    if (Write(second) != written) std::abort();
    return 0;
}
