// Binary documents: a document that loads saves back to exactly its own bytes.
// fuzz-link: q4_re_dodeziz
#include "fuzz/fuzz.h"

#include "re_dodeziz/document.h"

#include <cstdlib>

// The first seed covers text outside ASCII, each kind of attribute, a negative number and a nested
// child without content; the second has no root at all.
q4fuzz::Seeds Q4FuzzSeeds() {
    BLBinXmlDocument doc;
    BLBinXmlElement* root = doc.AddChild("Prototype");
    root->SetString("Name", u"L\u00f6schfahrzeug \u20ac");
    root->SetInt("Version", 260);
    root->SetFloat("Mass", 1250.75f);
    root->SetBool("Editable", true);
    BLBinXmlElement* part = root->AddChild("Part");
    part->SetInt("Id", -4);
    part->AddChild("Empty");
    BLBinXmlDocument empty;
    return {{"document.q4p", doc.SaveToMemory()}, {"empty.q4p", empty.SaveToMemory()}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BLBinXmlDocument doc;
    if (!doc.Parse(data, size)) return 0;
    std::vector<unsigned char> back = doc.SaveToMemory();
    // The sizes are compared first because std::equal takes its length from back alone and would
    // otherwise run past a shorter data.
    if (back.size() != size || !std::equal(back.begin(), back.end(), data)) std::abort();
    return 0;
}
