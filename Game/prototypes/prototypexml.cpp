/*
 * Turns attribute texts into numbers and implements In and Out, the views that read and write one
 * element in text or binary form. The readers of In look at the text element first, then at the
 * binary one, where the stored attribute type decides how the value is converted; text found there
 * runs through the same LeadingInt and LeadingFloat as the text form. A reader that finds nothing
 * usable answers false, which lets callers keep their defaults. A view holding neither element
 * reads as absent and writes nothing.
 */
#include "Game/prototypes/prototypexml.h"

#include "platform/os/convert.h"
#include "re_dodeziz/format.h"

#include <charconv>
#include <climits>
#include <cstring>
#include <string>

namespace protoxml {

namespace {
// The terminating 0 is not a blank, so the loop cannot run past the end of the text.
const char16_t* SkipBlanks(const char16_t* p) {
    while (*p == u' ' || *p == u'\t' || *p == u'\n' || *p == u'\r') ++p;
    return p;
}

// The ASCII part of a number at p, narrowed.
std::string NumberText(const char16_t* p, const char16_t** end) {
    std::string out;
    // Collects by character set only, not by number syntax: "1-2" is taken whole, and from_chars
    // later stops after the 1. The set is pure ASCII, so the narrowing loses nothing.
    while (
        *p && *p < 128 &&
        ((*p >= u'0' && *p <= u'9') || *p == u'.' || *p == u'-' || *p == u'+' || *p == u'e' || *p == u'E')) {
        out.push_back(char(*p));
        ++p;
    }
    if (end) *end = p;
    return out;
}
} // namespace

int LeadingInt(const char16_t* text) {
    if (!text) return 0;
    const char16_t* p = SkipBlanks(text);
    bool negative = false;
    // Takes at most one sign; a second one ends the number before its first digit and the result
    // is 0.
    if (*p == u'-' || *p == u'+') negative = *p++ == u'-';
    long long value = 0;
    while (*p >= u'0' && *p <= u'9') {
        value = value * 10 + (*p++ - u'0');
        // Clamping at each digit keeps value from overflowing however long the text is. The limit
        // is 2147483648, one above INT_MAX, so that "-3000000000" ends at INT_MIN while
        // "3000000000" is cut to 2147483647 below.
        if (value > 0x80000000LL) value = 0x80000000LL;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return int(value);
}

float LeadingFloat(const char16_t* text) {
    if (!text) return 0.0f;
    const char16_t* p = SkipBlanks(text);
    // from_chars does not accept a leading plus sign, so it is skipped here.
    if (*p == u'+') ++p;
    std::string number = NumberText(p, nullptr);
    float value = 0.0f;
    // A number beyond the range of a float counts as an error too: "1e99" gives 0, not infinity.
    if (std::from_chars(number.data(), number.data() + number.size(), value).ec != std::errc()) return 0.0f;
    return value;
}

// Stops at the first thing that is no number and leaves the rest of out untouched: "1, 2.5 x" with
// a count of 4 fills two entries and answers 2.
int ReadFloats(const char16_t* text, float* out, int count) {
    if (!text) return 0;
    const char16_t* p = text;
    int n = 0;
    while (n < count) {
        while (*p == u' ' || *p == u'\t' || *p == u',' || *p == u'\n' || *p == u'\r') ++p;
        if (*p == u'+') ++p;
        const char16_t* end = p;
        std::string number = NumberText(p, &end);
        float value = 0.0f;
        auto res = std::from_chars(number.data(), number.data() + number.size(), value);
        if (res.ec != std::errc() || number.empty()) break;
        out[n++] = value;
        // Each narrowed character stands for one char16_t, so the length from_chars used is also
        // the step in the wide text. "1-2" therefore gives 1 and then -2.
        p += (res.ptr - number.data());
    }
    return n;
}

bool In::Has(const char* name) const {
    if (mText) return mText->Attribute(name) != nullptr;
    // Type 0 is how the binary element reports a missing attribute.
    if (mBinary) return mBinary->GetAttributeType(name) != 0;
    return false;
}

bool In::Int(const char* name, int& out) const {
    if (mText) {
        const char16_t* v = mText->Attribute(name);
        if (!v) return false;
        out = LeadingInt(v);
        return true;
    }
    if (!mBinary) return false;
    switch (mBinary->GetAttributeType(name)) {
        case BLBinXmlElement::kInt: return mBinary->GetInt(name, out);
        case BLBinXmlElement::kFloat: {
            // NaN or a number beyond an integer is refused: the key counts as absent.
            float f = 0.0f;
            mBinary->GetFloat(name, f);
            return bl::ToInt(f, out);
        }
        case BLBinXmlElement::kString: {
            BLWString s;
            mBinary->GetString(name, s);
            out = LeadingInt(s.GetText());
            return true;
        }
        // A missing attribute or one of another type leaves out as it was.
        default: return false;
    }
}

bool In::Float(const char* name, float& out) const {
    if (mText) {
        const char16_t* v = mText->Attribute(name);
        if (!v) return false;
        out = LeadingFloat(v);
        return true;
    }
    if (!mBinary) return false;
    switch (mBinary->GetAttributeType(name)) {
        case BLBinXmlElement::kFloat: return mBinary->GetFloat(name, out);
        case BLBinXmlElement::kInt: {
            int i = 0;
            mBinary->GetInt(name, i);
            // Whole numbers beyond 16777216 may be rounded here, since a float has 24 bits of
            // precision.
            out = float(i);
            return true;
        }
        case BLBinXmlElement::kString: {
            BLWString s;
            mBinary->GetString(name, s);
            out = LeadingFloat(s.GetText());
            return true;
        }
        default: return false;
    }
}

bool In::Bool(const char* name, bool& out) const {
    int v = 0;
    // Goes through Int, so a text counts by its leading integer: "2" is true, while "0.5" and
    // "true" both read as 0 and give false.
    if (!Int(name, v)) return false;
    out = v != 0;
    return true;
}

bool In::RawText(const char* name, BLWString& out) const {
    if (mText) {
        const char16_t* v = mText->Attribute(name);
        if (!v) return false;
        out = v;
        return true;
    }
    return mBinary && mBinary->GetString(name, out);
}

bool In::WStr(const char* name, BLWString& out) const {
    if (RawText(name, out)) return true;
    // RawText has already failed, so an attribute that does exist is not a text.
    if (mBinary && mBinary->GetAttributeType(name) != 0) {
        // A number where a text belongs: its digits.
        float f = 0.0f;
        Float(name, f);
        // %g prints no needless decimals: an integer 12 passes through Float and comes out as
        // "12".
        out = BLWString(bl::FormatNarrow("%g", double(f)).c_str());
        return true;
    }
    return false;
}

bool In::Str(const char* name, BLString& out) const {
    BLWString w;
    if (!WStr(name, w)) return false;
    out = w.ToNarrow();
    return true;
}

// A child that is not found gives a view on null, which tests false, so a loop of Child and Next
// ends by itself.
In In::Child(const char* name) const {
    if (mText) return In(mText->FirstChildElement(name));
    if (mBinary) return In(mBinary->FirstChildElement(name));
    return In();
}

In In::Next(const char* name) const {
    if (mText) return In(mText->NextSiblingElement(name));
    if (mBinary) return In(mBinary->NextSiblingElement(name));
    return In();
}

void Out::Int(const char* name, int value) {
    // A view holds at most one of the two elements, so only one of these writes takes place, and
    // none on an empty view.
    if (mText) mText->SetAttribute(name, value);
    if (mBinary) mBinary->SetInt(name, value);
}

void Out::Float(const char* name, float value, const char* format) {
    if (mText) mText->SetAttribute(name, bl::FormatNarrow(format, double(value)).c_str());
    if (mBinary) mBinary->SetFloat(name, value);
}

void Out::FloatText(const char* name, float value, const char* format) {
    // The binary form gets a string here instead of a float; In::Float reads it back through its
    // string case.
    Text(name, bl::FormatNarrow(format, double(value)).c_str());
}

void Out::WStr(const char* name, const BLWString& value) {
    if (mText) mText->SetAttribute(name, value.GetText());
    if (mBinary) mBinary->SetString(name, value.GetText());
}

void Out::Str(const char* name, const BLString& value) {
    if (mText) mText->SetAttribute(name, value.GetText());
    if (mBinary) mBinary->SetString(name, value.GetText());
}

void Out::Text(const char* name, const char* value) {
    if (mText) mText->SetAttribute(name, value);
    if (mBinary) mBinary->SetString(name, value);
}

Out Out::AddChild(const char* name) {
    if (mText) return Out(static_cast<BLXmlElement*>(mText->LinkEndChild(new BLXmlElement(name))));
    if (mBinary) return Out(mBinary->AddChild(name));
    return Out();
}

Out Out::Child(const char* name) const {
    if (mText) return Out(mText->FirstChildElement(name));
    if (mBinary) return Out(mBinary->FirstChildElement(name));
    return Out();
}

} // namespace protoxml
