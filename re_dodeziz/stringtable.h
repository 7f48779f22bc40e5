#pragma once
// Localised texts by identifier ("ID_GAME_IS_SAVED"). Loaded from XML files:
//   <Q4Strings Version="1">
//       <String Id="ID_GAME_IS_SAVED" Text="Spiel gespeichert" />
//   </Q4Strings>
// Identifiers are found without regard to case; when several files or entries give
// the same identifier, the first one loaded wins.

#include "re_dodeziz/string.h"

#include <initializer_list>
#include <string>

class BLStringTable {
public:
    BLStringTable();
    ~BLStringTable();
    BLStringTable(const BLStringTable&) = delete;
    BLStringTable& operator=(const BLStringTable&) = delete;

    // Adds the entries of a file; false (with a console error naming it) when it
    // cannot be read or is not a string table.
    bool Load(const BLWString& fileName);
    void Clear();
    // Adds one entry unless the identifier is present; false when it was.
    bool Add(const char16_t* id, const char16_t* text);
    int GetCount() const;

    // The text, or null.
    const char16_t* Find(const char16_t* id) const;
    // The text; the identifier itself when there is no entry; "" for an empty one.
    const char16_t* Lookup(const char16_t* id) const;
    BLWString Lookup(const BLWString& id) const { return BLWString(Lookup(id.GetText())); }
    BLWString Lookup(const char* id) const;

private:
    struct Impl;
    Impl* mImpl;
};

// The program's table ("mod:Specs/metastrings.xml", loaded during start-up).
BLStringTable* GetStringTable();

// A table text with each "%s" in turn replaced by the next of the values; values beyond
// the text's places are left out.
std::u16string FillInTextValues(std::u16string text, std::initializer_list<std::u16string> values);
