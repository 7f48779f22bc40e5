// The info bar's portrait table: any file gives a table (empty when it is no XML) with at
// most one entry per "portrait" element, whose name and tooltip ids are built from the
// element's own values.
#include "fuzz/fuzz.h"

#include "GUI/hud/CSw3Infos.h"
#include "re_dodeziz/xml.h"

#include <cstdlib>
#include <string>

q4fuzz::Seeds Q4FuzzSeeds() {
    const char text[] = "<?xml version=\"1.0\"?><portraits>"
                        "<portrait prototype=\"medic\" unit=\"Medic\" big=\"face\" text=\"DOC\"/>"
                        "<portrait prototype=\"MEDIC\" big=\"base:gui/x.dds\"/>"
                        "<portrait unit=\"nokey\"/>"
                        "<portrait prototype=\"tape\" big=\"../../etc/passwd\" text=\"BARRIERTAPE\"/>"
                        "<other prototype=\"skipped\"/>"
                        "</portraits>";
    BLXmlDocument doc;
    doc.Parse(text, sizeof text - 1);
    return {{"portraits.xml", q4fuzz::Bytes(text)}, {"wide.xml", doc.SaveToMemory()}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = q4fuzz::WriteTemp("portraits.xml", data, size);
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t elements = 0;
    for (size_t at = text.find("portrait"); at != std::string::npos; at = text.find("portrait", at + 1))
        ++elements;
    CSw3Infos bar;
    bar.LoadPortraits(BLWString(path.c_str()));
    // One entry per element at most (a UTF-16 file spells its names apart: not counted).
    if (size_t(bar.GetPortraitCount()) > elements && text.find('\0') == std::string::npos) std::abort();
    const CSw3Infos::Portrait* p = bar.FindPortrait(BLWString(u"medic"));
    if (p && !p->nameId.IsEmpty() && p->nameId.Left(8) != BLWString(u"ID_NAME_")) std::abort();
    if (p && !p->tooltipId.IsEmpty() && p->tooltipId.Left(11) != BLWString(u"ID_TOOLTIP_")) std::abort();
    return 0;
}
