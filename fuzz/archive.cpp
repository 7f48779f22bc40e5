// Archive files (the save game's container): any file opens or is refused, and values of
// every kind read from it or fail without reading past it.
#include "fuzz/archive_values.h"
#include "fuzz/fuzz.h"

#include "Game/common/archive.h"

q4fuzz::Seeds Q4FuzzSeeds() {
    const std::string path = q4fuzz::TempFolder() + "/seed.sav";
    {
        const char header[] = "header";
        EArchive out;
        out.OpenWrite(path.c_str(), header, int(sizeof header));
        out.SetVersion(291);
        out.Write(int32_t(291));
        out.Write(1.5f);
        out.Write(BLString("Feuerwehr"));
        out.Write(BLWString(u"Stra\u00dfe"));
        out.Write(VisVector_cl(1, 2, 3));
        out.Write("blob", 4);
        out.Write(VisMatrix3x3_cl());
    }
    return {{"values.sav", q4fuzz::ReadFile(path)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = q4fuzz::WriteTemp("in.sav", data, size);
    EArchive in;
    std::vector<uint8_t> header;
    if (!in.OpenRead(path.c_str(), &header)) return 0;
    in.SetVersion(291);
    q4fuzz::ReadEveryKind(in);
    return 0;
}
