/*
 * Holds named, typed settings whose one value can be read as float, int, bool or text, and finds
 * them by name for the console and the XML configuration file. The number and text setters first
 * pass VariableAccepts, which checks the value against an optional range or type kept in a side
 * table keyed by the variable's address. Apply then asks the handler, refreshes the views and
 * tells the handler again. Constructors set the default without calling the handler and enter the
 * variable in the manager; the destructor takes it out. Both tables are created at first use, so
 * static variables may register during start-up.
 */
#include "re_dodeziz/variable.h"
#include "re_dodeziz/variablerange.h"

#include "platform/os/convert.h"
#include "platform/os/text.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/xml.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Orders variables and configuration entries alike, so names that differ only in case share one
// key.
struct NoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const { return os::CompareNoCase(a, b) < 0; }
};

// The interface reads a few variables by name for every picture it draws and every hit it
// tests: a hash of the name with its letters' case ignored finds them without walking the
// ordered map's case-blind comparisons.
struct VariableNameHash {
    size_t operator()(std::string_view name) const {
        size_t h = 1469598103934665603ull;
        // The folding must match VariableNameEqual, or equal names could get different hashes. The
        // cast keeps bytes above 127 from being sign-extended into the upper bits.
        for (char c : name) h = (h ^ static_cast<unsigned char>(os::FoldCase(c))) * 1099511628211ull;
        return h;
    }
};
struct VariableNameEqual {
    bool operator()(std::string_view a, std::string_view b) const {
        // The loop below indexes b by a's length, so unequal lengths must leave here.
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (os::FoldCase(a[i]) != os::FoldCase(b[i])) return false;
        return true;
    }
};

std::u16string W(const std::string& s) {
    return os::NarrowToWide(s);
}

std::u16string IntText(int v) {
    return W(std::to_string(v));
}

// Shortest text that reads back as the same float.
std::u16string FloatText(float v) {
    char buf[64];
    // to_chars ignores the locale and writes no terminating zero, so the text is cut at r.ptr.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return W(std::string(buf, r.ptr));
}

// atoi/atof in the C locale on wide text.
int TextToInt(const std::u16string& t) {
    std::string s = os::WideToNarrow(t);
    const char* p = s.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    // strtoll stops at the first character that is no digit and saturates on overflow, so the
    // clamps below cover any length: "12abc" gives 12, "abc" gives 0 and "99999999999" gives
    // 2147483647.
    long long v = std::strtoll(p, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

float TextToFloat(const std::u16string& t) {
    std::string s = os::WideToNarrow(t);
    return static_cast<float>(std::strtod(s.c_str(), nullptr));
}

bool TextToBool(const std::u16string& t) {
    std::u16string_view v = t;
    while (!v.empty() && (v.front() == u' ' || v.front() == u'\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == u' ' || v.back() == u'\t')) v.remove_suffix(1);
    for (auto yes : {u"true", u"yes", u"on"})
        if (os::CompareNoCase(v, std::u16string_view(yes)) == 0) return true;
    for (auto no : {u"false", u"no", u"off"})
        if (os::CompareNoCase(v, std::u16string_view(no)) == 0) return false;
    // Text that is none of the words is read as a number: "0.5" is on, "0" and "abc" are off.
    return TextToFloat(std::u16string(v)) != 0.0f;
}

} // namespace

// ---- BLVariable ----

void BLVariable::Init(const char* name, Type type, int flags, BLVariableHandler handler) {
    // Must run before SetViews, which switches on mType, and before Register, which reads the
    // name.
    mName = name;
    mType = type;
    mFlags = flags;
    mHandler = handler;
}

BLVariable::BLVariable(const char* name, bool value, int flags, BLVariableHandler handler) {
    Init(name, kBool, flags, handler);
    // The default is stored in the spelling SetViews produces, so an untouched variable's text
    // equals its default.
    mDefault = value ? u"1" : u"0";
    SetViews(mDefault.GetText());
    GetVariableManager()->Register(this);
}

BLVariable::BLVariable(const char* name, int value, int flags, BLVariableHandler handler) {
    Init(name, kInt, flags, handler);
    mDefault = IntText(value).c_str();
    SetViews(mDefault.GetText());
    GetVariableManager()->Register(this);
}

BLVariable::BLVariable(const char* name, float value, int flags, BLVariableHandler handler) {
    Init(name, kFloat, flags, handler);
    mDefault = FloatText(value).c_str();
    SetViews(mDefault.GetText());
    GetVariableManager()->Register(this);
}

BLVariable::BLVariable(const char* name, double value, int flags, BLVariableHandler handler)
    : BLVariable(name, static_cast<float>(value), flags, handler) {}

BLVariable::BLVariable(const char* name, const char* value, int flags, BLVariableHandler handler) {
    Init(name, kString, flags, handler);
    mDefault = BLWString(value ? value : "");
    SetViews(mDefault.GetText());
    GetVariableManager()->Register(this);
}

BLVariable::BLVariable(const char* name, const char16_t* value, int flags, BLVariableHandler handler) {
    Init(name, kWString, flags, handler);
    mDefault = value ? value : u"";
    SetViews(mDefault.GetText());
    GetVariableManager()->Register(this);
}

namespace {

// A checked variable: its range when it has one, and whether a refusal of it was logged.
struct VariableRange {
    // The limits are inclusive and count only while ranged is set; an entry without them still
    // holds texts to the variable's type.
    double min = 0.0, max = 0.0;
    bool ranged = false;
    bool refusalLogged = false;
};

// Never destroyed: variables are static objects whose destructors may run after it.
std::map<const BLVariable*, VariableRange>& VariableRanges() {
    static auto* ranges = new std::map<const BLVariable*, VariableRange>;
    return *ranges;
}

// The whole text (blanks around it aside) as a number of the type: "abc", "12abc" and an
// empty text are none.
bool ParseWholeNumber(const std::u16string& text, bool integer, double& out) {
    std::string s = os::WideToNarrow(text);
    size_t begin = s.find_first_not_of(" \t");
    size_t end = s.find_last_not_of(" \t");
    if (begin == std::string::npos) return false;
    s = s.substr(begin, end - begin + 1);
    // from_chars takes a minus sign but no plus, so "+5" must lose its sign first.
    if (!s.empty() && s[0] == '+') s.erase(0, 1);
    const char* first = s.data();
    const char* last = s.data() + s.size();
    if (integer) {
        long long v = 0;
        const auto r = std::from_chars(first, last, v);
        // Reaching last proves that the whole text was used: "12abc" stops at the a and "3.5" at
        // the point. A number too large for long long sets ec.
        if (r.ec != std::errc() || r.ptr != last) return false;
        out = double(v);
        return true;
    }
    double v = 0.0;
    const auto r = std::from_chars(first, last, v);
    // from_chars also reads "inf" and "nan", which isfinite turns away.
    if (r.ec != std::errc() || r.ptr != last || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// A switch's words, or a number (0 is off).
bool IsSwitchText(const std::u16string& text) {
    std::u16string_view v = text;
    while (!v.empty() && (v.front() == u' ' || v.front() == u'\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == u' ' || v.back() == u'\t')) v.remove_suffix(1);
    for (auto word : {u"true", u"yes", u"on", u"false", u"no", u"off"})
        if (os::CompareNoCase(v, std::u16string_view(word)) == 0) return true;
    double number = 0.0;
    // Fractions count too, as they do in TextToBool.
    return ParseWholeNumber(text, false, number);
}

} // namespace

void SetVariableRange(BLVariable& variable, double min, double max) {
    // Replaces an earlier entry and lets the next refusal be logged again. The value the variable
    // holds now is not checked, and VariableAccepts uses the limits for int and float variables
    // only.
    VariableRanges()[&variable] = VariableRange{min, max, true, false};
}

void SetVariableTyped(BLVariable& variable) {
    VariableRanges()[&variable] = VariableRange{};
}

void ResetVariableRefusal(BLVariable& variable) {
    auto it = VariableRanges().find(&variable);
    // A variable without an entry is never refused by VariableAccepts, so there is nothing to
    // reset.
    if (it != VariableRanges().end()) it->second.refusalLogged = false;
}

namespace {

// False, and the first time named in the log, for a text a checked variable cannot take:
// not wholly a number of an integer or float variable's type (nor a switch's word or a
// number for a boolean one), or outside its range. Values the code sets (fromText false)
// are held to a range only: their type is the variable's by construction.
bool VariableAccepts(const BLVariable& variable, const std::u16string& text, bool fromText) {
    auto it = VariableRanges().find(&variable);
    // Variables given neither a range nor a type check take everything here; the setters convert
    // or clamp what they get.
    if (it == VariableRanges().end()) return true;
    VariableRange& entry = it->second;
    const BLVariable::Type type = variable.GetType();
    char reason[96] = "";
    if (type == BLVariable::kInt || type == BLVariable::kFloat) {
        if (!entry.ranged && !fromText) return true;
        const bool integer = type == BLVariable::kInt;
        // Without a range the type's own limits apply, so the text "3000000000" is refused for an
        // int variable instead of being clamped to INT_MAX.
        const double min = entry.ranged ? entry.min : integer ? double(INT_MIN) : -double(FLT_MAX);
        const double max = entry.ranged ? entry.max : integer ? double(INT_MAX) : double(FLT_MAX);
        double value = 0.0;
        // The decimal text is compared, not the widened float: 0.1f widens to slightly more than
        // 0.1, but its text "0.1" parses to exactly a limit of 0.1.
        if (ParseWholeNumber(text, integer, value) && value >= min && value <= max) return true;
        if (entry.ranged)
            std::snprintf(reason, sizeof(reason), "valid: %g to %g", min, max);
        else if (integer)
            std::snprintf(reason, sizeof(reason), "valid: whole numbers %d to %d", INT_MIN, INT_MAX);
        else
            std::snprintf(reason, sizeof(reason), "not a number");
    } else if (type == BLVariable::kBool) {
        if (!fromText || IsSwitchText(text)) return true;
        std::snprintf(reason, sizeof(reason), "valid: 1, 0, on, off, yes, no, true, false");
    } else {
        return true;
    }
    // One line per variable until the flag is reset, so a setter called over and over does not
    // fill the log. The return value stays false each time.
    if (!entry.refusalLogged) {
        entry.refusalLogged = true;
        ConPrintAndLog("!Variable %s: \"%S\" refused (%s), %S kept", variable.GetName().GetText(),
                       BLWString(text.c_str()).GetText(), reason, variable.GetWString().GetText());
    }
    return false;
}

} // namespace

BLVariable::~BLVariable() {
    // The table is keyed by address, so a stale entry would pass its limits to a later variable
    // built in the same place.
    VariableRanges().erase(this);
    GetVariableManager()->Unregister(this);
}

// Derives all views from one text so that they cannot disagree. Number types rebuild the text from
// the parsed value: a float given "0.50" shows "0.5".
void BLVariable::SetViews(const std::u16string& text) {
    switch (mType) {
        case kFloat:
            mFloat = TextToFloat(text);
            mInt = bl::ToIntClamped(mFloat); // "1e10", "inf" and "nan" come from the console and files
            mBool = mFloat != 0.0f;
            mWText = FloatText(mFloat).c_str();
            break;
        case kInt:
            mInt = TextToInt(text);
            mFloat = static_cast<float>(mInt);
            mBool = mInt != 0;
            mWText = IntText(mInt).c_str();
            break;
        case kBool:
            mBool = TextToBool(text);
            mInt = mBool ? 1 : 0;
            mFloat = mBool ? 1.0f : 0.0f;
            mWText = mBool ? u"1" : u"0";
            break;
        case kString:
        case kWString:
            // String types keep the text as given and the numbers are only read from it: "12abc"
            // stays, with int 12, float 12 and bool true.
            mWText = text.c_str();
            mFloat = TextToFloat(text);
            mInt = TextToInt(text);
            mBool = TextToBool(text);
            break;
    }
    // Comes last because the narrow text is made from the wide one set in the switch.
    mText = mWText.ToNarrow();
}

bool BLVariable::Apply(const std::u16string& newText) {
    // The setters all end here, so an overridden variable keeps its value and each of them returns
    // false.
    if (mOverridden) return false;
    // The handler sees the value as the variable will hold it.
    std::u16string canonical = newText;
    // The round trip drops what narrow text cannot hold, so the wide and narrow views agree.
    if (mType == kString) canonical = os::NarrowToWide(os::WideToNarrow(newText));
    // The first call, with true, can refuse the change while the old value is still in place.
    if (mHandler && !mHandler(this, true, BLWString(canonical.c_str()))) return false;
    SetViews(canonical);
    // By now the views hold the new value; the result of this second call is ignored.
    if (mHandler) mHandler(this, false, mWText);
    return true;
}

bool BLVariable::SetFloat(float value) {
    // On an int variable with a range 2.5 is refused, since "2.5" is no whole number; without a
    // range it passes and is converted below.
    if (!VariableAccepts(*this, FloatText(value), false)) return false;
    if (mType == kInt) return Apply(IntText(bl::ToIntClamped(value)));
    if (mType == kBool) return Apply(value != 0.0f ? u"1" : u"0");
    return Apply(FloatText(value));
}

bool BLVariable::SetInt(int value) {
    if (!VariableAccepts(*this, IntText(value), false)) return false;
    if (mType == kBool) return Apply(value ? u"1" : u"0");
    // Going through float first shows the handler the value that will be held: 16777217 becomes
    // 16777216.
    if (mType == kFloat) return Apply(FloatText(static_cast<float>(value)));
    return Apply(IntText(value));
}

bool BLVariable::SetBool(bool value) {
    return Apply(value ? u"1" : u"0");
}

bool BLVariable::SetString(const char* value) {
    return SetFromText(BLWString(value ? value : ""));
}

bool BLVariable::SetWString(const char16_t* value) {
    return SetFromText(BLWString(value ? value : u""));
}

bool BLVariable::SetFromText(const BLWString& text) {
    std::u16string t(text.View());
    if (!VariableAccepts(*this, t, true)) return false;
    // Brings the text into the type's own spelling before Apply, so an int variable given " 007 "
    // passes "7" to its handler.
    switch (mType) {
        case kFloat: return Apply(FloatText(TextToFloat(t)));
        case kInt: return Apply(IntText(TextToInt(t)));
        case kBool: return Apply(TextToBool(t) ? u"1" : u"0");
        default: return Apply(t);
    }
}

// The assignment operators drop the setter's result: a refused value leaves the variable as it was
// without notice to the caller. Call the setters where that matters.
BLVariable& BLVariable::operator=(bool value) {
    SetBool(value);
    return *this;
}
BLVariable& BLVariable::operator=(int value) {
    SetInt(value);
    return *this;
}
BLVariable& BLVariable::operator=(float value) {
    SetFloat(value);
    return *this;
}
BLVariable& BLVariable::operator=(const char* value) {
    SetString(value);
    return *this;
}
BLVariable& BLVariable::operator=(const char16_t* value) {
    SetWString(value);
    return *this;
}

bool BLVariable::DiffersFrom(const char16_t* text) const {
    // Compares spelling, not numbers, and ignores case: "1.0" differs from a float variable
    // holding "1", while "ABC" and "abc" are the same.
    return mWText.Compare(text ? text : u"") != 0;
}

// ---- BLVariableManager ----

struct BLVariableManager::Impl {
    // Owns the name strings. Map nodes do not move, so views of the keys stay valid until their
    // entry is erased.
    std::map<std::string, BLVariable*, NoCaseLess> vars;
    // The same variables by their names (views of the map's keys) for the lookups.
    std::unordered_map<std::string_view, BLVariable*, VariableNameHash, VariableNameEqual> byName;
    // Follows the map's case-blind name order, so registering or removing a variable can shift the
    // indexes that At takes.
    std::vector<BLVariable*> order; // rebuilt on demand for index walks
    bool orderValid = false;
    // Entries of the configuration file that name no registered variable.
    std::map<std::string, std::u16string, NoCaseLess> unknown;
    // Variables whose value in the configuration file was refused at the last load.
    std::vector<std::string> refused;

    void Rebuild() {
        if (orderValid) return;
        order.clear();
        for (auto& kv : vars) order.push_back(kv.second);
        orderValid = true;
    }
};

BLVariableManager::BLVariableManager() : mImpl(new Impl) {}

BLVariableManager* GetVariableManager() {
    // Never destroyed: static variables unregister during shut-down in any order.
    static BLVariableManager* manager = new BLVariableManager;
    return manager;
}

void BLVariableManager::Register(BLVariable* variable) {
    std::string name(variable->GetName().View());
    if (mImpl->vars.count(name)) {
        ConPrint("!BLVariable: variable %s registered twice", name.c_str());
        // The first variable keeps the name. The second still works through its own object, but
        // Find and the configuration file do not reach it.
        return;
    }
    auto added = mImpl->vars.emplace(name, variable).first;
    // The view must be of the key inside the map; one of the local name would dangle after the
    // return.
    mImpl->byName[std::string_view(added->first)] = variable;
    mImpl->orderValid = false;
}

void BLVariableManager::Unregister(BLVariable* variable) {
    auto it = mImpl->vars.find(std::string(variable->GetName().View()));
    // The pointer test keeps a variable that lost a double registration from removing the one that
    // owns the name.
    if (it == mImpl->vars.end() || it->second != variable) return;
    // Goes before the erase from vars, which frees the characters this view points to.
    mImpl->byName.erase(std::string_view(it->first));
    mImpl->vars.erase(it);
    mImpl->orderValid = false;
}

BLVariable* BLVariableManager::Find(const char* name) const {
    auto it = mImpl->byName.find(std::string_view(name ? name : ""));
    return it == mImpl->byName.end() ? nullptr : it->second;
}

int BLVariableManager::Count() const {
    return static_cast<int>(mImpl->vars.size());
}

BLVariable* BLVariableManager::At(int index) const {
    mImpl->Rebuild();
    return index >= 0 && index < static_cast<int>(mImpl->order.size()) ? mImpl->order[index] : nullptr;
}

// The first word is the name and the rest, trimmed, is the value, so it may contain blanks:
// s_debug 1 2 sets "1 2". A name alone prints the current value.
bool BLVariableManager::HandleSet(const char* text) {
    std::string t = text ? text : "";
    size_t b = t.find_first_not_of(" \t");
    if (b == std::string::npos) {
        ConPrint("?Usage: set [name] [value]");
        return false;
    }
    size_t e = t.find_first_of(" \t", b);
    std::string name = t.substr(b, e == std::string::npos ? std::string::npos : e - b);
    std::string value;
    if (e != std::string::npos) {
        size_t vb = t.find_first_not_of(" \t", e);
        if (vb != std::string::npos) value = t.substr(vb);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
        // One enclosing pair of quotes is removed, which lets a value begin or end with blanks.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
    }
    BLVariable* v = Find(name.c_str());
    if (!v) {
        ConPrint("?variable %s not found", name.c_str());
        return false;
    }
    // Looks at the raw text, not at value: a name followed by "" also leaves value empty, but
    // means to set an empty text rather than to print.
    if (e == std::string::npos || t.find_first_not_of(" \t", e) == std::string::npos) {
        ConPrint("%s = \"%s\"", v->GetName().GetText(), v->GetString().GetText());
        return true;
    }
    // Apply does not look at the read-only flag, so code can still set such a variable.
    if (v->IsReadOnly()) {
        ConPrint("?variable %s is read-only", v->GetName().GetText());
        return false;
    }
    // False can come from a range or type check, an override or the handler.
    if (!v->SetString(value.c_str())) {
        ConPrint("?variable %s refused the value \"%s\"", v->GetName().GetText(), value.c_str());
        return false;
    }
    return true;
}

// The configuration file is XML (saved as UTF-16 with a byte-order mark):
//   <Q4Config Version="1">
//       <Var Name="s_debug" Value="0" />
//   </Q4Config>
// The root's name and version mark the format; other files are refused.
static const char* const kConfigRoot = "Q4Config";
static const int kConfigVersion = 1;

bool BLVariableManager::LoadConfig(const BLWString& fileName) {
    BLXmlDocument doc(fileName.GetText());
    if (!doc.LoadFile()) return false;
    BLXmlElement* root = doc.RootElement();
    int version = 0;
    if (!root || os::wcsicmp(root->Value(), u"Q4Config") != 0 || !root->Attribute("Version", &version)) {
        ConPrintAndLog("?Configuration file \"%S\" is not a configuration file", fileName.GetText());
        return false;
    }
    if (version != kConfigVersion) {
        ConPrintAndLog("?Configuration file \"%S\" has unknown version %d", fileName.GetText(), version);
        return false;
    }
    int bad = 0;
    // Done only once the file has proved to be a configuration file, so a failed load leaves the
    // earlier list in place.
    mImpl->refused.clear();
    for (BLXmlElement* e = root->FirstChildElement("Var"); e; e = e->NextSiblingElement("Var")) {
        const char16_t* name = e->Attribute("Name");
        const char16_t* value = e->Attribute("Value");
        if (!name || !*name || !value) {
            ++bad;
            continue;
        }
        std::string n = os::WideToNarrow(name);
        BLVariable* v = Find(n.c_str());
        if (!v) {
            // Kept so that SaveConfig writes it back and a setting this run does not know is not
            // lost. A repeated name takes the last value.
            mImpl->unknown[n] = value;
            continue;
        }
        // Skipped without being counted as bad or kept as unknown, so the next save leaves the
        // entry out.
        if (!v->IsPersistent()) continue;
        if (!v->SetFromText(BLWString(value))) {
            // Counts both malformed entries and refused values; only the latter have a variable to
            // name in the list.
            ++bad;
            mImpl->refused.push_back(v->GetName().GetText());
        }
    }
    if (bad) ConPrintAndLog("!Configuration file \"%S\": %d entries ignored", fileName.GetText(), bad);
    return true;
}

std::vector<std::string> BLVariableManager::TakeRefusedConfigEntries() {
    std::vector<std::string> refused;
    // The swap empties the stored list, so a second call gives nothing until another load refuses
    // a value.
    refused.swap(mImpl->refused);
    return refused;
}

bool BLVariableManager::SaveConfig(const BLWString& fileName) {
    BLXmlDocument doc;
    doc.LinkEndChild(new BLXmlDeclaration("1.0", "", ""));
    auto* root = static_cast<BLXmlElement*>(doc.LinkEndChild(new BLXmlElement(kConfigRoot)));
    root->SetAttribute("Version", kConfigVersion);
    // Starts from the unknown entries and lays the persistent variables over them, so a variable
    // registered since the load wins with its current value. The shared map also writes the
    // entries sorted by name.
    std::map<std::string, std::u16string, NoCaseLess> entries = mImpl->unknown;
    for (auto& kv : mImpl->vars)
        if (kv.second->IsPersistent()) entries[kv.first] = std::u16string(kv.second->GetWString().View());
    for (auto& kv : entries) {
        auto* e = static_cast<BLXmlElement*>(root->LinkEndChild(new BLXmlElement("Var")));
        e->SetAttribute("Name", kv.first.c_str());
        e->SetAttribute("Value", kv.second.c_str());
    }
    // The file system writes beside the old file and replaces it only when the new one
    // is whole.
    if (!doc.SaveFile(fileName.GetText())) {
        ConPrintAndLog("?Configuration file \"%S\" could not be written", fileName.GetText());
        return false;
    }
    return true;
}

void BLVariableManager::ClearUnknownConfig() {
    // After this SaveConfig writes registered persistent variables only.
    mImpl->unknown.clear();
}
