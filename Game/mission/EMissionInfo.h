#pragma once
// A mission's tuning values, read from its own file "base:specs/missions/<name>" whose
// top element is "missioninfo": each value is a child element named by its key with the
// value in its "value" attribute (other attributes read by name). Every lookup clears
// the error flag first and sets it when nothing is loaded, the key has no element or the
// element lacks the attribute; the answer is then 0, 0.0 or an empty text.

#include "re_dodeziz/string.h"

#include <cstdint>
#include <memory>

class BLXmlDocument;
class BLXmlElement;

class EMissionInfo {
public:
    EMissionInfo();
    ~EMissionInfo();
    EMissionInfo(const EMissionInfo&) = delete;
    EMissionInfo& operator=(const EMissionInfo&) = delete;

    // Loads only while nothing is loaded: true when the file reads and its top element
    // is "missioninfo". A failed attempt may be followed by another name; once loaded,
    // further calls answer false and change nothing.
    bool Load(const char* fileName);
    bool IsLoaded() const { return mLoaded; }

    // Leading decimal digits of the value ("12abc" gives 12 without an error).
    int32_t GetInt(const char* key);
    float GetFloat(const char* key);
    // The value with each wide character narrowed to its low byte.
    BLString GetString(const char* key);
    BLString GetAttribute(const char* key, const char* attribute);
    // Set by the last lookup that found nothing.
    bool HasError() const { return mError; }

private:
    // The attribute's text of the key's first element; null (error set) when absent.
    const char16_t* Find(const char* key, const char* attribute);

    bool mLoaded = false;
    std::unique_ptr<BLXmlDocument> mDocument;
    BLXmlElement* mRoot = nullptr;
    bool mError = false;
};
