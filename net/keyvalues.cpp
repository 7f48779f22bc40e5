/*
 * Turns text into a sorted map of pairs and back, and compares or combines two such maps. Parse
 * builds the map one character at a time and gives up everything at the first error. Diff and
 * Merge fit together: one finds what another record adds or changes, the other applies it.
 */
#include "net/keyvalues.h"

bool NetKeyValues::Parse(const std::string& text) {
    Clear();
    // 0: reading a key, 1: reading a value. The text ends as if by a terminating zero,
    // which in a key is an error and after a value ends the last pair.
    std::string key;
    std::string value;
    bool inValue = false;
    auto fail = [this] {
        Clear();
        return false;
    };
    // The extra turn past the end supplies the closing zero: "a=1;b=2" stores a at the ";" and b
    // at that zero. After "a=1;" the zero comes while a key is expected, so the parse fails.
    for (size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : '\0';
        if (!inValue) {
            if (c == ';' || c == '\0') return fail();
            if (c == '=') {
                if (key.empty()) return fail();
                inValue = true;
            } else {
                key += c;
            }
        } else {
            if (c == ';' || c == '\0') {
                mPairs[key] = value;
                key.clear();
                value.clear();
                inValue = false;
            } else if (c == '=') {
                return fail();
            } else {
                value += c;
            }
        }
    }
    return true;
}

void NetKeyValues::ToText(std::string& out) const {
    out.clear();
    for (const auto& [key, value] : mPairs) {
        if (!out.empty()) out += ';';
        out += key;
        out += '=';
        out += value;
    }
}

std::string NetKeyValues::ToText() const {
    std::string out;
    ToText(out);
    return out;
}

bool NetKeyValues::Set(const std::string& key, const std::string& value) {
    if (key.empty() || value.empty()) return false;
    mPairs[key] = value;
    return true;
}

bool NetKeyValues::Get(const std::string& key, std::string& value) const {
    auto it = mPairs.find(key);
    if (it == mPairs.end()) return false;
    value = it->second;
    return true;
}

bool NetKeyValues::Remove(const std::string& key) {
    return mPairs.erase(key) > 0;
}

void NetKeyValues::Merge(const NetKeyValues& other) {
    for (const auto& [key, value] : other.mPairs) mPairs[key] = value;
}

// Keys found only in this record are not reported. With a=1;b=2 here and b=3;c=4 in the other, the
// result is b=3;c=4, and merging that into this record gives a=1;b=3;c=4.
std::unique_ptr<NetKeyValues> NetKeyValues::Diff(const NetKeyValues& other) const {
    std::unique_ptr<NetKeyValues> out;
    for (const auto& [key, value] : other.mPairs) {
        auto it = mPairs.find(key);
        if (it != mPairs.end() && it->second == value) continue;
        if (!out) out = std::make_unique<NetKeyValues>();
        out->mPairs[key] = value;
    }
    return out;
}
