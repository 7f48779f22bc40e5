// The freeplay's outside data: a map's base file (its unit list) and the event base's
// saved form. Whatever reads must not crash; an event form that reads writes again, and
// that form reads back and writes the same bytes.
// fuzz-link: q4_Game
#include "fuzz/fuzz.h"

#include "Game/common/archive.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEventStub.h"

#include <cstdlib>

namespace {

constexpr int kSaveVersion = 291;

std::vector<unsigned char> Write(EFPEvent& event) {
    const std::string path = q4fuzz::TempFolder() + "/out.sav";
    {
        EArchive archive;
        if (!archive.OpenWrite(path.c_str(), nullptr, 0)) std::abort();
        archive.SetVersion(kSaveVersion);
        if (!event.SerializeTo(archive)) std::abort();
    }
    std::vector<unsigned char> bytes = q4fuzz::ReadFile(path);
    return std::vector<unsigned char>(bytes.begin() + 5, bytes.end());
}

bool Read(EFPEvent& event, const uint8_t* data, size_t size) {
    std::vector<unsigned char> file = {0, 0, 0, 0, 0};
    file.insert(file.end(), data, data + size);
    const std::string path = q4fuzz::WriteTemp("in.sav", file.data(), file.size());
    EArchive archive;
    std::vector<uint8_t> header;
    if (!archive.OpenRead(path.c_str(), &header)) return false;
    archive.SetVersion(kSaveVersion);
    return event.SerializeFrom(archive);
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    EFPEventStub hail(u"EFPHail");
    EFPEventStub busy(u"EFPRandomFire");
    busy.mDisplayName = u"ID_FIRE";
    busy.mSupervisorStart = u"SUP_START";
    busy.mRunning = true;
    busy.mSequenceNumber = 3;
    busy.mDeathCountdown = 2.0f;
    return {
        {"hail.event", Write(hail)},
        {"busy.event", Write(busy)},
        {"base.xml",
         q4fuzz::Bytes(R"(<freeplaybase><vehicle prototype="mod:LF.q4p" count="3"/>)"
                       R"(<vehicle prototype="mod:RW.q4p"/><vehicle count="2"/></freeplaybase>)")},
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // As a base file.
    q4fuzz::MountTemp();
    q4fuzz::WriteTemp("freeplaybase.xml", data, size);
    {
        EFreeplay freeplay;
        freeplay.LoadBaseFile(u"mod:freeplaybase.xml");
        for (const auto& [prototype, count] : freeplay.mBaseVehicles)
            if (freeplay.FindUnit(prototype) != count) std::abort();
    }
    // As an event's saved form.
    EFPEventStub first(u"E");
    if (!Read(first, data, size)) return 0;
    const std::vector<unsigned char> written = Write(first);
    EFPEventStub second(u"E");
    if (!Read(second, written.data(), written.size())) std::abort();
    if (Write(second) != written) std::abort();
    return 0;
}
