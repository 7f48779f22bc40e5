// The media generator's committed source tables and layouts: any text either parses into
// entries that keep the table's rules (a layout: is written again as UTF-16 XML) or is
// refused with the file and line it stops at.
// fuzz-link: q4_mediagen_core
#include "fuzz/fuzz.h"

#include "tools/mediagen/layouts.h"
#include "tools/mediagen/sources.h"

#include <cstdlib>

q4fuzz::Seeds Q4FuzzSeeds() {
    const std::string texts = "# comment\nID_A\tOne\\ntwo\nID_B\tPrice \xE2\x82\xAC 5\n";
    const std::string table = "gui/x\t4\t4\tflat\tFFFFFF\n";
    const std::string layout =
        "<dialog id=\"d\" version=\"1\">\n<StaticBitmap id=\"b\" image=\"base:gui/a.dds\"/>\n"
        "<Button id=\"k\"><normal font=\"base:Fonts/default\" text=\"ID_A\"/></Button>\n</dialog>\n";
    return {{"en.tsv", q4fuzz::Bytes(texts)},
            {"images.tsv", q4fuzz::Bytes(table)},
            {"layout.xml", q4fuzz::Bytes(layout)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::vector<mediagen::TextEntry> texts;
    if (mediagen::ParseTexts("f", text, texts, error)) {
        for (const mediagen::TextEntry& t : texts)
            if (t.id.empty()) std::abort();
        (void)mediagen::WriteStringTable(texts);
    } else if (error.rfind("f:", 0) != 0) {
        std::abort();
    }
    std::vector<mediagen::TableRow> rows;
    error.clear();
    if (mediagen::ParseTable("f", text, 2, 6, rows, error)) {
        for (const mediagen::TableRow& row : rows)
            if (row.cells.size() < 2 || row.cells.size() > 6 || row.line < 1) std::abort();
    } else if (error.rfind("f:", 0) != 0) {
        std::abort();
    }
    static const mediagen::LayoutNames names = [] {
        mediagen::LayoutNames n;
        n.AddFile("gui/a.dds");
        n.AddFile("Fonts/default.fnt");
        n.AddText("ID_A");
        return n;
    }();
    std::vector<uint8_t> saved;
    error.clear();
    if (mediagen::CheckLayout("f", text, names, saved, error)) {
        if (saved.size() < 2 || saved[0] != 0xFF || saved[1] != 0xFE) std::abort();
    } else if (error.rfind("f:", 0) != 0) {
        std::abort();
    }
    return 0;
}
