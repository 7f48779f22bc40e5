// Mission blocks of save games: whatever reads writes again, and that form reads back
// and writes the same bytes.
// fuzz-link: q4_Game
#include "fuzz/fuzz.h"

#include "Game/common/archive.h"
#include "Game/mission/EMission.h"

#include <cstdlib>

namespace {

constexpr int kSaveVersion = 291;

// A mission with flag lists of the lengths a mission class would give them.
struct Mission : EMission {
    Mission() {
        GetFlagList().resize(2);
        GetFailList().resize(1);
    }
};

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
    Mission fresh;
    fresh.OnMapLoaded();
    Mission busy;
    busy.OnMapLoaded();
    busy.AddStatistic("Fire", 3);
    busy.SetStatistic("Burnt Houses", 2);
    busy.GetObjectives().AddWithCounts("ID_SAVE", 1, 4)->SetMessageWhenDone("MSG_DONE");
    busy.GetObjectives().SetDone("ID_SAVE", true);
    busy.GetTimers().AddTimer("T1", 0, 2.5f);
    busy.GetTimers().StartTimer("T1");
    busy.StartCountdown(60);
    busy.GetFlagList()[1].mSet = true;
    busy.GetFailList()[0].mValue = -3;
    return {{"fresh.mission", Write(fresh)}, {"busy.mission", Write(busy)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Mission first;
    if (!Read(first, data, size)) return 0;
    const std::vector<unsigned char> written = Write(first);
    Mission second;
    if (!Read(second, written.data(), written.size())) std::abort();
    if (Write(second) != written) std::abort();
    return 0;
}
