#pragma once
// The toolkit's key names: the words a text's hotkey part and access-key marker may use,
// mapped to engine key codes. One global map, filled when the toolkit starts.

#include "re_dodeziz/string.h"

#include <map>

class XKeyNameMap {
public:
    // Adds the entry only when the name (letter case ignored) is not there yet.
    void Add(const char* name, int code);
    // False when the name is unknown; letter case is ignored.
    bool Find(const BLString& name, int& code) const;
    int GetCount() const { return int(mCodes.size()); }
    void Clear() { mCodes.clear(); }
    // The 54 standard names: "esc", "f1" to "f12", "0" to "9", "a" to "z", ",", ".",
    // "-", "+" and "enter"; names already present keep their codes.
    void AddStandardNames();

private:
    std::map<BLString, int> mCodes; // BLString orders without regard to case
};

XKeyNameMap& GetXKeyNameMap();
