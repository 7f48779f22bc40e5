// XML documents: whatever parses prints, and the printed form parses to the same print.
// fuzz-link: q4_re_dodeziz
#include "fuzz/fuzz.h"

#include "re_dodeziz/xml.h"

#include <cstdlib>

// The seeds cover entities and a comment in UTF-8, a single-byte letter in Latin-1, and a document
// in the form SaveToMemory writes.
q4fuzz::Seeds Q4FuzzSeeds() {
    return {
        {"plain.xml", q4fuzz::Bytes("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "<Settings a=\"1\" b='x &amp; y'>\n  <Item Name=\"\xc3\xa4\"/>\n"
                                    "  <Text>some &lt;text&gt;</Text>\n  <!-- note -->\n</Settings>\n")},
        {"latin.xml", q4fuzz::Bytes("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><R v=\"\xe4\"/>")},
        {"wide.xml",
         [] {
             BLXmlDocument doc;
             // 44 is the length of the text without its closing zero.
             doc.Parse("<Root><Child Value=\"3.5\">text</Child></Root>", 44);
             return doc.SaveToMemory();
         }()},
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BLXmlDocument doc;
    if (!doc.Parse(data, size)) return 0;
    std::vector<unsigned char> saved = doc.SaveToMemory();
    BLXmlDocument back;
    // Input may be refused, but our own output may not.
    if (!back.Parse(saved.data(), saved.size())) std::abort();
    // The two prints are compared, not the input, whose spacing and encoding may differ from what
    // is written.
    if (back.Print() != doc.Print()) std::abort();
    return 0;
}
