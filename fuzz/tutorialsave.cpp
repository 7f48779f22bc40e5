// The training's save-game block: any bytes read answer true or false without reading
// past what they hold; whatever reads writes again, and that form reads back to the same
// bytes.
// fuzz-link: q4_Game
#include "fuzz/fuzz.h"

#include "Game/mission/missions/EMissionTutorial.h"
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
    return {{"fresh.tutorial", Write(fresh)}, {"busy.tutorial", Write(busy)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EMissionTutorial first;
    if (!Read(first, data, size)) return 0;
    const std::vector<unsigned char> written = Write(first);
    EMissionTutorial second;
    if (!Read(second, written.data(), written.size())) std::abort();
    if (Write(second) != written) std::abort();
    return 0;
}
