// String tables: any file adds what entries it holds or is refused.
// fuzz-link: q4_re_dodeziz
#include "fuzz/fuzz.h"

#include "re_dodeziz/stringtable.h"
#include "re_dodeziz/xml.h"

// Loads each input as a string table file and, if that succeeds, looks up one ID. The seeds carry
// one table in two forms, as the document saves it and as literal text.
q4fuzz::Seeds Q4FuzzSeeds() {
    BLXmlDocument doc;
    const char text[] =
        "<Q4Strings Version=\"1\"><String Id=\"ID_GAME_IS_SAVED\" Text=\"Spiel gespeichert\"/>"
        "<String Id=\"ID_EMPTY\" Text=\"\"/><String Id=\"id_game_is_saved\" Text=\"second\"/>"
        "</Q4Strings>";
    // The size leaves out the literal's terminating zero.
    doc.Parse(text, sizeof text - 1);
    return {{"strings.xml", doc.SaveToMemory()}, {"narrow.xml", q4fuzz::Bytes(text)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = q4fuzz::WriteTemp("strings.xml", data, size);
    BLStringTable table;
    if (table.Load(BLWString(path.c_str()))) table.Lookup(u"ID_GAME_IS_SAVED");
    return 0;
}
