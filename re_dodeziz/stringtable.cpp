/*
 * Keeps localised texts in a map from identifier to text, ordered without regard to case. Load
 * checks the XML root and its version, then passes each usable entry to Add, which leaves an
 * identifier that is already present alone. Find gives null for an unknown identifier, and the
 * Lookup forms build on it and fall back to the identifier itself.
 */
#include "re_dodeziz/stringtable.h"

#include "platform/os/text.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/xml.h"

#include <map>
#include <string>

namespace {
struct StringtableNoCaseLess16 {
    bool operator()(const std::u16string& a, const std::u16string& b) const {
        return os::CompareNoCase(std::u16string_view(a), std::u16string_view(b)) < 0;
    }
};
const int kVersion = 1;
} // namespace

struct BLStringTable::Impl {
    std::map<std::u16string, std::u16string, StringtableNoCaseLess16> texts;
};

BLStringTable::BLStringTable() : mImpl(new Impl) {}
BLStringTable::~BLStringTable() {
    delete mImpl;
}

void BLStringTable::Clear() {
    mImpl->texts.clear();
}

int BLStringTable::GetCount() const {
    return static_cast<int>(mImpl->texts.size());
}

bool BLStringTable::Add(const char16_t* id, const char16_t* text) {
    if (!id || !*id) return false;
    // emplace changes nothing when the key exists, so pointers handed out by Find stay good until
    // Clear or the table's destruction.
    return mImpl->texts.emplace(id, text ? text : u"").second;
}

bool BLStringTable::Load(const BLWString& fileName) {
    BLXmlDocument doc(fileName.GetText());
    if (!doc.LoadFile()) {
        if (!doc.Error() || doc.ErrorId() == BLXmlDocument::kErrorOpen)
            ConPrintAndLog("?BLStringTable::Load(\"%S\"): cannot read the file", fileName.GetText());
        return false;
    }
    BLXmlElement* root = doc.RootElement();
    int version = 0;
    if (!root || os::wcsicmp(root->Value(), u"Q4Strings") != 0 || !root->Attribute("Version", &version) ||
        version != kVersion) {
        ConPrintAndLog("?BLStringTable::Load(\"%S\"): not a string table of version %d", fileName.GetText(),
                       kVersion);
        return false;
    }
    int bad = 0;
    for (BLXmlElement* e = root->FirstChildElement("String"); e; e = e->NextSiblingElement("String")) {
        const char16_t* id = e->Attribute("Id");
        const char16_t* text = e->Attribute("Text");
        // An empty Text is a valid entry; only a missing one counts as bad.
        if (!id || !*id || !text)
            ++bad;
        else
            Add(id, text);
    }
    if (bad) ConPrintAndLog("!BLStringTable::Load(\"%S\"): %d entries ignored", fileName.GetText(), bad);
    return true;
}

const char16_t* BLStringTable::Find(const char16_t* id) const {
    if (!id) return nullptr;
    auto it = mImpl->texts.find(id);
    return it == mImpl->texts.end() ? nullptr : it->second.c_str();
}

const char16_t* BLStringTable::Lookup(const char16_t* id) const {
    if (!id) return u"";
    const char16_t* t = Find(id);
    return t ? t : id;
}

BLWString BLStringTable::Lookup(const char* id) const {
    BLWString w(id ? id : "");
    // The inner Lookup may return w's own buffer, so the result must be copied before w goes away.
    return BLWString(Lookup(w.GetText()));
}

BLStringTable* GetStringTable() {
    static BLStringTable* table = new BLStringTable;
    return table;
}

std::u16string FillInTextValues(std::u16string text, std::initializer_list<std::u16string> values) {
    size_t at = 0;
    for (const std::u16string& value : values) {
        at = text.find(u"%s", at);
        if (at == std::u16string::npos) break;
        text.replace(at, 2, value);
        // Stepping past the inserted value keeps a "%s" inside it from being filled: "%s has %s"
        // with "%s" and "3" gives "%s has 3".
        at += value.size();
    }
    return text;
}
