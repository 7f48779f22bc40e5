#pragma once
// One view of a prototype file element in either of its two encodings: the text XML
// document (every value an attribute text) or the typed binary document (integers,
// floats and texts). The prototype readers and writers go through it so that one
// routine serves both forms; where the forms differ the routine asks IsBinary().
// Internal to the prototype code.

#include "re_dodeziz/document.h"
#include "re_dodeziz/string.h"
#include "re_dodeziz/xml.h"

namespace protoxml {

// The leading decimal integer of a text (0 when there is none), as the C runtime's
// wide atoi reads it.
int LeadingInt(const char16_t* text);
// The leading decimal number of a text (0 when there is none), in the C locale.
float LeadingFloat(const char16_t* text);
// Up to count numbers separated by blanks or commas; answers how many were read.
int ReadFloats(const char16_t* text, float* out, int count);

class In {
public:
    In() = default;
    explicit In(const BLXmlElement* text) : mText(text) {}
    explicit In(const BLBinXmlElement* binary) : mBinary(binary) {}

    explicit operator bool() const { return mText || mBinary; }
    bool IsBinary() const { return mBinary != nullptr; }
    const BLXmlElement* Text() const { return mText; }
    const BLBinXmlElement* Binary() const { return mBinary; }

    bool Has(const char* name) const;
    // Each is true and sets out only when the attribute is present.
    bool Int(const char* name, int& out) const;
    bool Float(const char* name, float& out) const;
    bool Bool(const char* name, bool& out) const; // not 0
    bool WStr(const char* name, BLWString& out) const;
    bool Str(const char* name, BLString& out) const;
    // The attribute's raw text (text form; binary texts); false for a missing one or a
    // binary number.
    bool RawText(const char* name, BLWString& out) const;

    In Child(const char* name) const;
    In Next(const char* name) const;

private:
    const BLXmlElement* mText = nullptr;
    const BLBinXmlElement* mBinary = nullptr;
};

class Out {
public:
    Out() = default;
    explicit Out(BLXmlElement* text) : mText(text) {}
    explicit Out(BLBinXmlElement* binary) : mBinary(binary) {}

    explicit operator bool() const { return mText || mBinary; }
    bool IsBinary() const { return mBinary != nullptr; }
    BLXmlElement* Text() const { return mText; }
    BLBinXmlElement* Binary() const { return mBinary; }

    void Int(const char* name, int value);
    void Bool(const char* name, bool value) { Int(name, value ? 1 : 0); }
    // Text: the value printed with format; binary: a float.
    void Float(const char* name, float value, const char* format);
    // Both forms: text printed with format.
    void FloatText(const char* name, float value, const char* format);
    void WStr(const char* name, const BLWString& value);
    void Str(const char* name, const BLString& value);
    // Both forms: the given text.
    void Text(const char* name, const char* value);

    Out AddChild(const char* name);
    // The first child element of that name, or none.
    Out Child(const char* name) const;

private:
    BLXmlElement* mText = nullptr;
    BLBinXmlElement* mBinary = nullptr;
};

} // namespace protoxml
