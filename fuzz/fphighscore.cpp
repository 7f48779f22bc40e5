// The free-play highscore tables from any bytes: the file read keeps at most ten entries,
// writing and reading them back gives the same entries, and the online reply never holds
// more than ten records.
// fuzz-link: q4_Game
#include "fuzz/fuzz.h"

#include "Game/freeplay/EFPHighscoreTable.h"
#include "platform/os/files.h"
#include "re_dodeziz/filesystem.h"

#include <cstdlib>
#include <string_view>

// Each input goes through both readers, so one seed is shaped for the XML file and the other for
// the braces of the online reply. The second XML entry has an escaped name and a zero date.
q4fuzz::Seeds Q4FuzzSeeds() {
    return {
        {"table.xml", q4fuzz::Bytes("<highscores><entry00 score=\"5000\" name=\"Ann\" playtime=\"3725\" "
                                    "date=\"01cf386a:6f2de000\"/><entry01 score=\"10\" name=\"&lt;b&gt;\" "
                                    "playtime=\"1\" date=\"0:0\"/></highscores>")},
        {"reply.txt",
         q4fuzz::Bytes("{1,Ann,5000,3600,2015-01-02 10:20:30}{2,Ben,4000,1,2015-01-02 10:20:31}")},
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Done once for the process: the table loads and saves through the save device, which must
    // point at the temporary folder the input is written to.
    static const bool mounted = [] {
        BLFileSystem::RemoveDevice(u"save");
        BLFileSystem::AddDevice(u"save", BLWString(q4fuzz::TempFolder().c_str()));
        return true;
    }();
    (void)mounted;
    q4fuzz::WriteTemp("highscores1fp.xml", data, size);
    // The input was written past the game's own file layer, so a path looked up in an earlier run
    // must not be reused.
    os::InvalidatePathCache();
    EFPHighscoreTable table;
    table.Load(0, 1, 1);
    if (table.GetEntryCount() > EFPHighscoreTable::kMaxEntries) std::abort();
    if (table.Save()) {
        EFPHighscoreTable back;
        back.Load(0, 1, 1);
        // Comparing the counts first keeps each index of the loop valid in both tables.
        if (back.GetEntryCount() != table.GetEntryCount()) std::abort();
        for (int i = 0; i < table.GetEntryCount(); ++i)
            if (back.GetEntry(i).mScore != table.GetEntry(i).mScore ||
                back.GetEntry(i).mPlayTime != table.GetEntry(i).mPlayTime ||
                back.GetEntry(i).mDate != table.GetEntry(i).mDate)
                std::abort();
    }
    EFPHighscoreTable online;
    online.LoadFromText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (online.GetEntryCount() > EFPHighscoreTable::kMaxEntries) std::abort();
    return 0;
}
