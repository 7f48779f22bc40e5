// The serial string table's reader: texts by index or in full, from any archive bytes.
#include "fuzz/forms.h"

#include "Game/common/serialstringtable.h"

// The seed is written by the string table itself, once with a text already in the table and then
// with new ones. The table is a shared object, so seeds and runs both start from a reset table
// holding the same single entry; an index saved in the seed then means the same text when read.
q4fuzz::Seeds Q4FuzzSeeds() {
    const std::string path = q4fuzz::TempFolder() + "/strings.sav";
    {
        EArchive out;
        out.OpenWrite(path.c_str(), nullptr, 0);
        out.SetVersion(q4fuzz::kArchiveVersion);
        ESerialStringTable* t = ESerialStringTable::Get();
        t->Reset();
        t->AddString("Feuerwehr");
        t->WriteString(out, "Feuerwehr");
        t->WriteString(out, "Notarzt");
        t->WriteWideString(out, u"Stra\u00dfe");
        t->Reset();
    }
    std::vector<unsigned char> bytes = q4fuzz::ReadFile(path);
    bytes.insert(bytes.begin(), 0);
    return {{"strings.bin", bytes}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ESerialStringTable* t = ESerialStringTable::Get();
    t->Reset();
    t->AddString("Feuerwehr");
    q4fuzz::ReadForms(
        data, size,
        [&](EArchive& in) {
            // Narrow and wide reads alternate, starting with narrow, until one returns zero or
            // less; 64 reads bound the run.
            for (int i = 0; i < 64; ++i) {
                BLString narrow;
                BLWString wide;
                if ((i % 2 ? t->ReadWideStringObject(in, wide) : t->ReadStringObject(in, narrow)) <= 0) break;
            }
        },
        [](BLFile*) {});
    // Clears what this input added, so it cannot affect the next one.
    t->Reset();
    return 0;
}
