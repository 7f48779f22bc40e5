#include "editor/xgui/XDialogFile.h"

void XKeyNameMap::Add(const char* name, int code) {
    mCodes.try_emplace(BLString(name), code);
}

bool XKeyNameMap::Find(const BLString& name, int& code) const {
    auto it = mCodes.find(name);
    if (it == mCodes.end()) return false;
    code = it->second;
    return true;
}

void XKeyNameMap::AddStandardNames() {
    Add("esc", 89);
    for (int i = 0; i < 12; ++i) Add(BLString("f%d", i + 1).GetText(), 172 + i);
    for (int i = 0; i < 10; ++i) {
        const char name[2] = {char('0' + i), 0};
        Add(name, 110 + i);
    }
    for (int i = 0; i < 26; ++i) {
        const char name[2] = {char('a' + i), 0};
        Add(name, 127 + i);
    }
    Add(",", 95);
    Add(".", 96);
    Add("-", 155);
    Add("+", 156);
    Add("enter", 75);
}

XKeyNameMap& GetXKeyNameMap() {
    static XKeyNameMap map;
    return map;
}
