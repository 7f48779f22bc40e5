/*
 * Loads one mission's XML file and answers typed lookups in it. Load keeps the document and a
 * pointer to its top element; the getters go from there to the first child named by the key,
 * mostly through Find, and convert its attribute text. Because every lookup resets the error flag,
 * HasError must be asked before the next one.
 */
#include "Game/mission/EMissionInfo.h"

#include "re_dodeziz/xml.h"

#include <cstdlib>
#include <string>

namespace {

// Each wide character's low byte.
BLString Narrow(const char16_t* text) {
    std::string out;
    // U+0141 becomes 0x41, the letter A, so only characters up to U+00FF keep their value.
    for (const char16_t* p = text; p && *p; ++p) out.push_back(char(uint8_t(*p & 0xFF)));
    return BLString(out.c_str());
}

} // namespace

// Defined here and not in the header, where the document class is only declared: the unique_ptr
// needs the complete type to destroy it.
EMissionInfo::EMissionInfo() = default;
EMissionInfo::~EMissionInfo() = default;

bool EMissionInfo::Load(const char* fileName) {
    if (mLoaded) return false;
    // A document left by a failed attempt goes first.
    mDocument.reset();
    mRoot = nullptr;
    BLString path("base:specs/missions/");
    path += fileName ? fileName : "";
    auto document = std::make_unique<BLXmlDocument>(path.GetText());
    if (!document->LoadFile()) {
        mDocument = std::move(document);
        return false;
    }
    BLXmlElement* root = document->RootElement();
    // The move hands over ownership only; the document stays where it is, so the root pointer
    // taken before remains good as long as mDocument lives.
    mDocument = std::move(document);
    if (!root || BLWString(root->Value()).Compare(u"missioninfo") != 0) return false;
    mRoot = root;
    mLoaded = true;
    return true;
}

const char16_t* EMissionInfo::Find(const char* key, const char* attribute) {
    mError = false;
    const BLXmlElement* element = mLoaded && mRoot && key ? mRoot->FirstChildElement(key) : nullptr;
    const char16_t* value = element ? element->Attribute(attribute) : nullptr;
    if (!value) mError = true;
    return value;
}

int32_t EMissionInfo::GetInt(const char* key) {
    mError = false;
    const BLXmlElement* element = mLoaded && mRoot && key ? mRoot->FirstChildElement(key) : nullptr;
    int value = 0;
    if (!element || !element->Attribute("value", &value)) {
        mError = true;
        return 0;
    }
    return value;
}

float EMissionInfo::GetFloat(const char* key) {
    // The error flag tells only of a missing value. Text that holds no number, such as "abc",
    // gives 0.0 with the flag clear.
    const char16_t* value = Find(key, "value");
    if (!value) return 0.0f;
    // Characters outside ASCII end the number, as they would for the wide conversion.
    std::string text;
    for (const char16_t* p = value; *p && *p < 0x80; ++p) text.push_back(char(*p));
    return float(std::strtod(text.c_str(), nullptr));
}

BLString EMissionInfo::GetString(const char* key) {
    const char16_t* value = Find(key, "value");
    return value ? Narrow(value) : BLString();
}

BLString EMissionInfo::GetAttribute(const char* key, const char* attribute) {
    const char16_t* value = Find(key, attribute ? attribute : "");
    return value ? Narrow(value) : BLString();
}
